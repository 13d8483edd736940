#include "history/DrawDate.h"

#include "i18n/MessageIndex.h"

#include <cmath>
#include <limits>

namespace zahlora::drawdate {

QDate epoch()
{
    return QDate(1899, 12, 30);
}

double fromDate(const QDate &date)
{
    if (!date.isValid())
        return 0.0;
    return static_cast<double>(epoch().daysTo(date));
}

QDate toDate(double days)
{
    // Dates beyond year 9999 or NaN from a damaged record are not dates.
    if (!std::isfinite(days) || std::fabs(days) > 3.0e6 || days == 0.0)
        return {};
    return epoch().addDays(static_cast<qint64>(std::floor(days)));
}

QDate firstDrawDate()
{
    return QDate(1900, 1, 1);
}

QDate lastDrawDate()
{
    return QDate(2100, 12, 31);
}

bool isDrawDate(double days)
{
    // Compared as numbers so that NaN and infinities fail every test.
    return days >= fromDate(firstDrawDate()) && days < fromDate(lastDrawDate()) + 1.0;
}

int weekdayNumber(const QDate &date)
{
    if (!date.isValid())
        return 0;
    // Qt counts Monday = 1 .. Sunday = 7.
    return date.dayOfWeek() % 7 + 1;
}

int weekdayNumber(double days)
{
    // As weekdayNumber(toDate(days)), without building the date: the window scans call this for
    // every record. Day 0 of the count, 30.12.1899, was a Saturday (7).
    if (!std::isfinite(days) || std::fabs(days) > 3.0e6 || days == 0.0)
        return 0;
    const qint64 day = static_cast<qint64>(std::floor(days));
    const int fromSaturday = static_cast<int>(((day % 7) + 7) % 7);
    return fromSaturday == 0 ? 7 : fromSaturday;
}

QString shortDayName(int weekdayNumber)
{
    static const char *const names[] = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
    if (weekdayNumber < 1 || weekdayNumber > 7)
        return {};
    return QString::fromLatin1(names[weekdayNumber - 1]);
}

QString drawTextDate(double days, const MessageTable &messages)
{
    const QDate date = toDate(days);
    if (!date.isValid())
        return QStringLiteral("?? 00.00.00");
    const int day = weekdayNumber(date);
    return messages.message(message::weekday(day), shortDayName(day)) + QLatin1Char(' ')
           + date.toString(QStringLiteral("dd.MM.yy"));
}

QString shortDate(const QDate &date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

QLocale germanLocale()
{
    return QLocale(QLocale::German, QLocale::Germany);
}

QString localDate(const QDate &date, const QLocale &locale, bool fourDigitYear)
{
    // The locale's pattern with every run of d, M and y widened; quoted text stays as it is.
    const QString pattern = locale.dateFormat(QLocale::ShortFormat);
    QString widened;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        if (c == u'\'') {
            const qsizetype end = pattern.indexOf(u'\'', i + 1);
            const qsizetype next = end < 0 ? pattern.size() : end + 1;
            widened += pattern.mid(i, next - i);
            i = next;
            continue;
        }
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c)
            ++run;
        if ((c == u'd' || c == u'M') && run <= 2)
            widened += QString(2, c);
        else if (c == u'y')
            widened += fourDigitYear || run > 2 ? QStringLiteral("yyyy") : QStringLiteral("yy");
        else
            widened += pattern.mid(i, run);
        i += run;
    }
    return locale.toString(date, widened);
}

QDate parseIso(const QString &text)
{
    if (text.size() != 10)
        return {};
    return QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
}

} // namespace zahlora::drawdate
