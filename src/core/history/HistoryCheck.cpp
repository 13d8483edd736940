#include "history/HistoryCheck.h"

#include "history/DrawDate.h"
#include "history/DrawRecord.h"

#include <QDate>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace zahlora::historycheck {

namespace {

QString iso(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

QString recordLabel(qint64 index, const QDate &date)
{
    return date.isValid() ? QStringLiteral("record %1 (%2)").arg(index).arg(iso(date)) : QStringLiteral("record %1").arg(index);
}

bool isStandIn(const QDate &d)
{
    return d.month() == 12 && d.day() == 31 && d.dayOfWeek() == Qt::Friday;
}

QString englishDay(const QDate &d)
{
    static const char *const names[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    return QString::fromLatin1(names[d.dayOfWeek() - 1]);
}

} // namespace

Report check(const QByteArray &bytes)
{
    Report report;
    const qint64 count = bytes.size() / DrawRecord::Size;
    report.records = count;
    auto add = [&report](Finding::Kind kind, const QString &text) { report.findings.append({kind, text}); };

    QHash<qint64, qint64> firstOfDay;   // day -> first record index
    QSet<qint64> drawDays;
    qint64 firstDay = 0, lastDay = 0;
    bool anyDay = false;
    double previous = 0.0;
    bool havePrevious = false;

    for (qint64 i = 0; i < count; ++i) {
        const DrawRecord r = DrawRecord::decode(bytes.constData() + i * DrawRecord::Size);
        const QDate date = drawdate::toDate(r.date);
        const bool goodDate = std::isfinite(r.date) && r.date > 0 && std::floor(r.date) == r.date && date.isValid();
        if (!goodDate) {
            add(Finding::Kind::Damaged, QStringLiteral("record %1: damaged date").arg(i));
        } else if (!drawdate::isDrawDate(r.date)) {
            // Every reader skips it: it takes no part in the order or the Saturdays.
            add(Finding::Kind::Damaged, QStringLiteral("%1: date outside %2 .. %3")
                                            .arg(recordLabel(i, date), iso(drawdate::firstDrawDate()),
                                                 iso(drawdate::lastDrawDate())));
        } else {
            const qint64 day = static_cast<qint64>(r.date);
            if (havePrevious && r.date < previous)
                add(Finding::Kind::OutOfOrder, QStringLiteral("%1: out of order, after %2")
                                                   .arg(recordLabel(i, date), iso(drawdate::toDate(previous))));
            if (firstOfDay.contains(day))
                add(Finding::Kind::RepeatedDate,
                    QStringLiteral("%1: repeated date, also record %2").arg(recordLabel(i, date)).arg(firstOfDay.value(day)));
            else
                firstOfDay.insert(day, i);
            previous = r.date;
            havePrevious = true;
            drawDays.insert(day);
            firstDay = anyDay ? qMin(firstDay, day) : day;
            lastDay = anyDay ? qMax(lastDay, day) : day;
            anyDay = true;

            const int wd = date.dayOfWeek();
            if (wd == Qt::Tuesday || wd == Qt::Thursday || wd == Qt::Friday) {
                QString text = QStringLiteral("%1: draw on a %2").arg(recordLabel(i, date), englishDay(date));
                if (isStandIn(date))
                    text += QStringLiteral(", in place of Saturday %1").arg(iso(date.addDays(1)));
                add(Finding::Kind::OffDay, text);
            }
        }

        for (int a = 0; a < 6; ++a)
            for (int b = a + 1; b < 6; ++b)
                if (r.numbers[a] == r.numbers[b] && r.numbers[a] != 0) {
                    add(Finding::Kind::Damaged, QStringLiteral("%1: main number %2 appears twice")
                                                    .arg(recordLabel(i, date)).arg(r.numbers[a]));
                    a = b = 6;
                }
        const quint8 z1 = r.numbers[6];
        const quint8 z2 = r.numbers[7];
        if (z1 == z2 && z1 >= 1 && z1 <= 45) {
            add(Finding::Kind::Implausible,
                QStringLiteral("%1: supplementary number %2 appears twice").arg(recordLabel(i, date)).arg(z1));
        } else {
            for (const quint8 z : {z1, z2}) {
                if (z >= 1 && z <= 45 && std::find(r.numbers.begin(), r.numbers.begin() + 6, z) != r.numbers.begin() + 6)
                    add(Finding::Kind::Implausible,
                        QStringLiteral("%1: supplementary number %2 is also a main number").arg(recordLabel(i, date)).arg(z));
            }
        }
        QStringList bad;
        for (int n = 0; n < 8; ++n) {
            if (r.numbers[n] < 1 || r.numbers[n] > 45)
                bad << QStringLiteral("number %1 is %2").arg(n + 1).arg(r.numbers[n]);
        }
        for (int d = 0; d < 6; ++d)
            if (r.super66[d] > 9)
                bad << QStringLiteral("Super 66 digit %1 is %2").arg(d + 1).arg(r.super66[d]);
        if (!bad.isEmpty())
            add(Finding::Kind::OutOfRange, QStringLiteral("%1: %2").arg(recordLabel(i, date), bad.join(QStringLiteral(", "))));
    }
    if (bytes.size() % DrawRecord::Size != 0)
        add(Finding::Kind::Damaged, QStringLiteral("a fragment of %1 bytes after the last record").arg(bytes.size() % DrawRecord::Size));

    if (anyDay) {
        const QDate first = drawdate::toDate(double(firstDay));
        const QDate last = drawdate::toDate(double(lastDay));
        QDate s = first.addDays((Qt::Saturday - first.dayOfWeek() + 7) % 7);
        for (; s <= last; s = s.addDays(7)) {
            const qint64 day = static_cast<qint64>(drawdate::fromDate(s));
            if (drawDays.contains(day) || drawDays.contains(day + 1))
                continue;
            if (s.month() == 1 && s.day() == 1 && drawDays.contains(day - 1))
                continue;
            add(Finding::Kind::MissingSaturday, QStringLiteral("%1: Saturday without a draw").arg(iso(s)));
        }
    }
    return report;
}

QStringList summary(const Report &report)
{
    QStringList lines{QStringLiteral("records: %1").arg(report.records)};
    for (const Finding &f : report.findings)
        lines << f.text;
    return lines;
}

} // namespace zahlora::historycheck
