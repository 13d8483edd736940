#pragma once

#include <QLabel>

// The share a filter rejects, beside the filter: the whole sentence ("verwirft 24,4 % aller
// Kombinationen") where the row leaves room for it, else only the brief form ("24,4 %"). The
// label's text, its hint and what a screen reader reads stay the whole sentence; a layout may
// shrink the label down to the brief form.
class ShareLabel : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

    void setShare(const QString &sentence, const QString &brief);
    // What the label paints now: the sentence, or the brief form where the sentence does not fit.
    QString shown() const;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int textWidth(const QString &text) const;

    QString m_brief;
};
