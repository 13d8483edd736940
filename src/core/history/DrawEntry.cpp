#include "history/DrawEntry.h"

#include "history/DrawDate.h"
#include "history/DrawFile.h"
#include "i18n/MessageIndex.h"

#include <algorithm>

namespace zahlora::drawentry {

Prefill prefill(const QVector<DrawRecord> &records, const QDate &chosen)
{
    Prefill p;
    p.date = chosen;
    p.returnDate = chosen;
    if (records.isEmpty())
        return p;
    const double day = drawdate::fromDate(chosen);
    const DrawRecord *hit = &records.last();
    for (const DrawRecord &r : records) {
        if (r.date == day) {
            hit = &r;
            p.found = true;
            break;
        }
    }
    const QDate hitDate = drawdate::toDate(hit->date);
    p.date = hitDate.isValid() ? hitDate : chosen;
    p.returnDate = p.date;
    for (int i = 0; i < 8; ++i)
        p.numbers[i] = hit->numbers[i];
    for (int i = 0; i < 6; ++i)
        p.digits[i] = QString::number(hit->super66[i]);
    return p;
}

std::optional<DrawRecord> makeRecord(const Entry &entry, QString *error, const MessageTable &messages)
{
    auto refuse = [error](const QString &text) -> std::optional<DrawRecord> {
        if (error)
            *error = text;
        return std::nullopt;
    };
    if (!entry.date.isValid() || entry.date <= drawdate::epoch())
        return refuse(messages.message(message::entryBadDate, QStringLiteral("The draw date is not a valid date.")));
    DrawRecord r;
    r.date = drawdate::fromDate(entry.date);
    for (int i = 0; i < 8; ++i) {
        // Every number of a draw, the second supplementary one included, lies within 1..45;
        // the readers skip a record with anything else.
        const int n = entry.numbers[i];
        if (n < 1 || n > 45) {
            const QString text
                = i < 6 ? messages.message(message::entryMainOutOfRange,
                                           QStringLiteral("Main number %1 is %2; it must lie within 1..45."))
                        : messages.message(message::entrySupplementaryOutOfRange,
                                           QStringLiteral("Supplementary number %1 is %2; it must lie within 1..45."));
            return refuse(text.arg(QString::number(i < 6 ? i + 1 : i - 5), QString::number(n)));
        }
        r.numbers[i] = static_cast<quint8>(n);
    }
    for (int i = 0; i < 6; ++i)
        for (int j = i + 1; j < 6; ++j)
            if (r.numbers[i] == r.numbers[j])
                return refuse(messages.message(message::entryMainTwice, QStringLiteral("The main number %1 is entered twice."))
                                  .arg(r.numbers[i]));
    std::sort(r.numbers.begin(), r.numbers.begin() + 6);
    for (int i = 0; i < 6; ++i) {
        const QString text = entry.digits[i].trimmed();
        if (text.isEmpty())
            continue;
        bool ok = false;
        const int d = text.toInt(&ok);
        if (!ok || d < 0 || d > 9)
            return refuse(messages.message(message::entryBadDigit, QStringLiteral("Super 66 digit %1 is \"%2\", not a digit 0..9."))
                              .arg(QString::number(i + 1), entry.digits[i]));
        r.super66[i] = static_cast<quint8>(d);
    }
    return r;
}

Merge merge(const QVector<DrawRecord> &records, const DrawRecord &entered)
{
    Merge m;
    if (records.isEmpty() || entered.date > records.last().date) {
        m.records = records;
        m.records.append(entered);
        m.placement = Placement::Appended;
        return m;
    }
    const double wednesdayLimit = drawdate::fromDate(QDate(1986, 6, 4));
    bool written = false;
    bool replaced = false;
    m.records.reserve(records.size() + 1);
    for (const DrawRecord &r : records) {
        if (r.date < wednesdayLimit && drawdate::weekdayNumber(r.date) == 4)
            continue;
        if (!written && r.date >= entered.date) {
            m.records.append(entered);
            written = true;
        }
        if (r.date == entered.date) {
            replaced = true;
            continue;
        }
        m.records.append(r);
    }
    // A history out of order may hold no kept draw after the new one: the entry is not lost.
    if (!written)
        m.records.append(entered);
    m.placement = replaced ? Placement::Replaced : Placement::Inserted;
    return m;
}

bool enter(const QString &drawFilePath, const DrawRecord &entered, Placement *placement, QString *error)
{
    DrawFile file(drawFilePath);
    QVector<DrawRecord> records;
    if (file.exists()) {
        const auto read = file.readAll();
        if (!read) {
            *error = file.errorString();
            return false;
        }
        records = *read;
    }
    const Merge m = merge(records, entered);
    if (placement)
        *placement = m.placement;
    const bool ok = m.placement == Placement::Appended ? file.append({entered}) : file.rewrite(m.records);
    if (!ok)
        *error = file.errorString();
    return ok;
}

bool deleteDate(const QString &drawFilePath, const QDate &date, int *removed, QString *error)
{
    DrawFile file(drawFilePath);
    const auto read = file.readAll();
    if (!read) {
        *error = file.errorString();
        return false;
    }
    const double day = drawdate::fromDate(date);
    QVector<DrawRecord> kept;
    kept.reserve(read->size());
    for (const DrawRecord &r : *read)
        if (r.date != day)
            kept.append(r);
    *removed = int(read->size() - kept.size());
    if (*removed == 0)
        return true;
    if (!file.rewrite(kept)) {
        *error = file.errorString();
        return false;
    }
    return true;
}

QString rebuildCaption(const MessageTable &messages)
{
    return messages.message(message::rebuildCaption, QStringLiteral("Ziehungsdaten l\u00f6schen?"));
}

QString rebuildQuestion(const QDate &from, const MessageTable &messages, const QLocale &locale)
{
    return messages
        .message(message::rebuildQuestion,
                 QStringLiteral("Wollen Sie wirklich alle Ziehungsdaten l\u00f6schen und dies ab dem %1 aus dem Internet neu aufbauen??"))
        .arg(drawdate::localDate(from, locale, true));
}

QString notStoredText(const MessageTable &messages)
{
    return messages.message(message::entryNotStored, QStringLiteral("Es wurde nichts gespeichert."));
}

} // namespace zahlora::drawentry
