#include "PageScaler.h"

#include <QGridLayout>
#include <QLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

constexpr int unlimited = QWIDGETSIZE_MAX;

} // namespace

PageScaler::PageScaler(QWidget *root)
    : QObject(root)
    , m_root(root)
    , m_baseFont(root->font())
{
}

qreal PageScaler::pixelSize(const QFont &font, const QWidget *widget)
{
    if (font.pixelSize() > 0)
        return font.pixelSize();
    return font.pointSizeF() * widget->logicalDpiY() / 72.0;
}

void PageScaler::setFactor(double factor)
{
    if (!std::isfinite(factor))
        return;
    m_factor = std::clamp(factor, minimumFactor, maximumFactor);
    apply();
}

int PageScaler::scaled(int designValue) const
{
    return static_cast<int>(std::lround(designValue * m_factor));
}

void PageScaler::apply()
{
    if (!m_root)
        return;
    QFont font = m_baseFont;
    font.setPointSizeF(designPixelSize * m_factor * 72.0 / m_root->logicalDpiY());
    m_root->setFont(font);

    // Parents come before their children, so an explicit font is scaled against a parent that
    // already has its new size.
    const QList<QWidget *> widgets = m_root->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        if (w->isWindow())
            continue;
        auto it = m_widgets.find(w);
        if (it == m_widgets.end()) {
            WidgetDesign design;
            design.minimum = w->minimumSize();
            design.maximum = w->maximumSize();
            // A push button is as wide as the style makes it at least (a width that does not
            // follow the font): that width scales too, so that buttons keep their proportions.
            if (qobject_cast<QPushButton *>(w) && design.minimum.width() <= 0)
                design.minimum.setWidth(static_cast<int>(std::lround(w->sizeHint().width() / m_factor)));
            const QWidget *parent = w->parentWidget();
            if (w->testAttribute(Qt::WA_SetFont) && parent && parent->font().pointSizeF() > 0
                && w->font().pointSizeF() > 0)
                design.fontRatio = w->font().pointSizeF() / parent->font().pointSizeF();
            // Met now, the control already carries the fonts of the current factor; its sizes
            // are those it was made with.
            it = m_widgets.insert(w, design);
            connect(w, &QObject::destroyed, this, [this](QObject *gone) { m_widgets.remove(gone); });
        }
        scaleFont(w, *it);
    }
    // Sizes after fonts: what a control needs to show its text depends on its font, and on its
    // style, which a control on a page not shown yet has not taken.
    for (QWidget *w : widgets)
        if (!w->isWindow())
            w->ensurePolished();
    for (QWidget *w : widgets)
        if (!w->isWindow())
            scaleSizes(w, m_widgets.value(w));
    const QList<QLayout *> layouts = m_root->findChildren<QLayout *>();
    for (QLayout *layout : layouts)
        scaleLayout(layout);
    // Controls not shown yet keep the sizes their layouts had computed: forget them all, up to the
    // window, so that the window's minimum is that of the new scale at once.
    for (QWidget *w : widgets)
        w->updateGeometry();
    for (QLayout *layout : layouts)
        layout->invalidate();
    for (QWidget *w = m_root; w; w = w->parentWidget()) {
        w->updateGeometry();
        if (w->layout())
            w->layout()->invalidate();
        if (w->isWindow())
            break;
    }
}

void PageScaler::scaleFont(QWidget *widget, const WidgetDesign &design)
{
    if (design.fontRatio <= 0 || !widget->parentWidget())
        return;
    const qreal wanted = widget->parentWidget()->font().pointSizeF() * design.fontRatio;
    if (wanted <= 0 || std::fabs(widget->font().pointSizeF() - wanted) < 0.01)
        return;
    QFont f = widget->font();
    f.setPointSizeF(wanted);
    widget->setFont(f);
}

void PageScaler::scaleSizes(QWidget *widget, const WidgetDesign &design)
{
    const QSize need = widget->minimumSizeHint();
    // A designed maximum scales; below factor 1 it stays at least what the content needs, unless
    // the design itself gave less (a check box that shows only its indicator).
    auto maximum = [this](int designValue, int needed) {
        if (designValue <= 0 || designValue >= unlimited)
            return designValue;
        return std::max(scaled(designValue), std::min(designValue, std::max(needed, 0)));
    };
    // A designed minimum scales and never holds a control below what its content needs: in a
    // tight window the layouts give a control its minimum, not its size hint.
    auto minimum = [this](int designValue, int needed) {
        if (designValue <= 0)
            return 0;
        return std::max(scaled(designValue), std::max(needed, 0));
    };
    const int maxW = maximum(design.maximum.width(), need.width());
    const int maxH = maximum(design.maximum.height(), need.height());
    const int minW = std::min(minimum(design.minimum.width(), need.width()), maxW);
    const int minH = std::min(minimum(design.minimum.height(), need.height()), maxH);
    if (widget->maximumSize() != QSize(maxW, maxH))
        widget->setMaximumSize(maxW, maxH);
    if (widget->minimumSize() != QSize(minW, minH))
        widget->setMinimumSize(minW, minH);
}

void PageScaler::scaleLayout(QLayout *layout)
{
    auto it = m_layouts.find(layout);
    if (it == m_layouts.end()) {
        LayoutDesign design;
        design.margins = layout->contentsMargins();
        if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
            design.horizontalSpacing = grid->horizontalSpacing();
            design.verticalSpacing = grid->verticalSpacing();
        } else {
            design.spacing = layout->spacing();
        }
        it = m_layouts.insert(layout, design);
        connect(layout, &QObject::destroyed, this, [this](QObject *gone) { m_layouts.remove(gone); });
    }
    const LayoutDesign &d = *it;
    const QMargins margins(scaled(d.margins.left()), scaled(d.margins.top()), scaled(d.margins.right()),
                           scaled(d.margins.bottom()));
    if (layout->contentsMargins() != margins)
        layout->setContentsMargins(margins);
    if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
        if (d.horizontalSpacing >= 0)
            grid->setHorizontalSpacing(scaled(d.horizontalSpacing));
        if (d.verticalSpacing >= 0)
            grid->setVerticalSpacing(scaled(d.verticalSpacing));
    } else if (d.spacing >= 0) {
        layout->setSpacing(scaled(d.spacing));
    }

    bool spacersChanged = false;
    for (int i = 0; i < layout->count(); ++i) {
        QSpacerItem *spacer = layout->itemAt(i)->spacerItem();
        if (!spacer)
            continue;
        auto s = m_spacers.find(spacer);
        if (s == m_spacers.end())
            s = m_spacers.insert(spacer, {spacer->sizeHint(), spacer->sizePolicy().horizontalPolicy(),
                                          spacer->sizePolicy().verticalPolicy()});
        const QSize size(scaled(s->size.width()), scaled(s->size.height()));
        if (spacer->sizeHint() != size) {
            spacer->changeSize(size.width(), size.height(), s->horizontal, s->vertical);
            spacersChanged = true;
        }
    }
    if (spacersChanged)
        layout->invalidate();
}
