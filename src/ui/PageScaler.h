#pragma once

#include <QFont>
#include <QHash>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QSizePolicy>

class QLayout;
class QSpacerItem;
class QWidget;

// Scales a widget and everything on it by one factor: fonts, the minimum and maximum sizes
// the form gives its controls, the margins and spacings of the layouts and the sizes of fixed
// spacers. The values the form was laid out with are taken the first time a control is met, so
// controls added later (a heading, a sentence's fragments, a new label on a page) scale as well.
//
// Factor 1 is the form as designed, with its text 12 pixels high; the fonts are the root's font
// at the time the scaler was made (the desktop's font) in the size that gives 12 pixels times the
// factor on the screen (so a desktop font set larger in points or by its dots per inch gives the
// same pages at the same factor).
//
// Text stays inside its control: a designed minimum never falls below what the control needs to
// show its content, and a designed maximum only where the design itself gave less. Style metrics
// the scaler cannot reach (frames, indicators, the padding of a button) stay as they are.
class PageScaler : public QObject
{
    Q_OBJECT

public:
    // The size of the text the form was laid out for, in pixels (9 points at 96 dots per inch).
    static constexpr qreal designPixelSize = 12.0;
    // The pixel size of a font on the screen of `widget`.
    static qreal pixelSize(const QFont &font, const QWidget *widget);

    explicit PageScaler(QWidget *root);

    double factor() const { return m_factor; }
    // Scales to `factor` (clamped to a sensible range) and lays the root out again.
    void setFactor(double factor);
    // Applies the current factor again to controls that were added or replaced since.
    void refresh() { apply(); }

    static constexpr double minimumFactor = 0.45;
    static constexpr double maximumFactor = 4.0;

private:
    struct WidgetDesign
    {
        QSize minimum;
        QSize maximum;
        qreal fontRatio = 0;   // explicit font: its size against the parent's; 0: inherited
    };
    struct LayoutDesign
    {
        QMargins margins;
        int spacing = -1;
        int horizontalSpacing = -1;
        int verticalSpacing = -1;
    };
    struct SpacerDesign
    {
        QSize size;
        QSizePolicy::Policy horizontal;
        QSizePolicy::Policy vertical;
    };

    void apply();
    void scaleFont(QWidget *widget, const WidgetDesign &design);
    void scaleSizes(QWidget *widget, const WidgetDesign &design);
    void scaleLayout(QLayout *layout);
    int scaled(int designValue) const;

    QPointer<QWidget> m_root;
    QFont m_baseFont;
    double m_factor = 1.0;
    QHash<const QObject *, WidgetDesign> m_widgets;
    QHash<const QObject *, LayoutDesign> m_layouts;
    QHash<const QSpacerItem *, SpacerDesign> m_spacers;
};
