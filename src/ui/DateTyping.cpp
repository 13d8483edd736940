/*
 * Lets a whole date be typed into a date picker. A filter object is parented to each date picker
 * and watches its key presses, collecting digits and separators into a buffer. It hands the picker
 * the date once the buffer parses to one within the picker's range. Focus loss, other keys and
 * long pauses empty the buffer.
 */
#include "DateTyping.h"

#include <QDateEdit>
#include <QKeyEvent>

namespace {

// The longest gap, in milliseconds, between two keys of one typed date.
constexpr qint64 pauseMs = 2000;

} // namespace

void DateTyping::installOn(QWidget *window)
{
    // Only the pickers that exist when this runs are covered; each filter has its picker as parent
    // and is deleted with it.
    for (QDateEdit *picker : window->findChildren<QDateEdit *>())
        new DateTyping(picker);
}

DateTyping::DateTyping(QDateEdit *picker)
    : QObject(picker)
    , m_picker(picker)
{
    picker->installEventFilter(this);
}

QDate DateTyping::parse(const QString &typed)
{
    QString text = typed;
    // All four separators become '.', so "27/12/2025", "27-12-2025" and "27,12,2025" parse alike.
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    text.replace(QLatin1Char('/'), QLatin1Char('.'));
    text.replace(QLatin1Char('-'), QLatin1Char('.'));
    if (text.contains(QLatin1Char('.'))) {
        const QStringList parts = text.split(QLatin1Char('.'));
        // The year must have exactly four digits, so "27.12.202" is still incomplete; day and
        // month may have one digit, as in "1.2.2025".
        if (parts.size() != 3 || parts[2].size() != 4)
            return {};
        bool okDay = false, okMonth = false, okYear = false;
        const int day = parts[0].toInt(&okDay);
        const int month = parts[1].toInt(&okMonth);
        const int year = parts[2].toInt(&okYear);
        if (!okDay || !okMonth || !okYear)
            return {};
        // Out-of-range parts give an invalid QDate, e.g. 31.02.2025, which the filter treats as
        // not yet a date.
        return QDate(year, month, day);
    }
    // Digits only: ddMMyyyy.
    if (text.size() != 8)
        return {};
    // With no separator the format needs two-digit day and month, e.g. "01022025" for 1 February
    // 2025.
    return QDate::fromString(text, QStringLiteral("ddMMyyyy"));
}

bool DateTyping::eventFilter(QObject *watched, QEvent *event)
{
    // Losing focus starts the next date afresh; the event then goes on to the picker as usual.
    if (watched == m_picker && event->type() == QEvent::FocusOut)
        m_typed.clear();
    if (watched != m_picker || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const QString text = key->text();
    const bool dateCharacter = text.size() == 1
                               && (text[0].isDigit() || text == QLatin1String(".") || text == QLatin1String(",")
                                   || text == QLatin1String("/") || text == QLatin1String("-"));
    if (!dateCharacter) {
        m_typed.clear();
        return QObject::eventFilter(watched, event);
    }
    // A first key, or one after more than two seconds, starts a new buffer.
    if (!m_sinceLastKey.isValid() || m_sinceLastKey.elapsed() > pauseMs)
        m_typed.clear();
    m_sinceLastKey.start();
    m_typed += text;
    const QDate date = parse(m_typed);
    // A valid date outside the picker's minimum or maximum is not taken; the buffer keeps growing
    // until a later key or a pause clears it.
    if (date.isValid() && date >= m_picker->minimumDate() && date <= m_picker->maximumDate()) {
        // The typed date is complete: the picker shows it, and the keystroke is used up.
        m_picker->setDate(date);
        m_typed.clear();
        // Only the key that completes the date is consumed; every earlier key reached the picker
        // normally.
        return true;
    }
    return QObject::eventFilter(watched, event);
}
