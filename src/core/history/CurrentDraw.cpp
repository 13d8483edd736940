/*
 * Fills the header's current draw and walks the draw history. show copies a record and builds its
 * texts through drawText. indexForDate picks the record for a chosen date. previousIndex and
 * nextIndex step over records whose weekday is excluded, give up after walkLimit steps and keep
 * the old position.
 */
#include "history/CurrentDraw.h"

#include "history/DrawDate.h"
#include "i18n/MessageIndex.h"

namespace zahlora {

void CurrentDraw::show(const DrawRecord &record, int recordIndex, const QString &separator,
                       const MessageTable &messages)
{
    position = recordIndex;
    datum1 = record.date;
    zahl = record.zahl();
    // The shape is date + separator + "  a  b  c  d  e  f Z:g Z:h". The "Z" label and "QS:" come
    // from the table, with German fallbacks.
    text = navigation::drawText(record, separator, messages);
    sumText = messages.message(message::sumLabel, QStringLiteral("QS:")) + QLatin1Char(' ')
              + QString::number(record.mainSum());
}

namespace navigation {

QString drawText(const DrawRecord &record, const QString &separator, const MessageTable &messages)
{
    QString text = drawdate::drawTextDate(record.date, messages) + separator;
    for (int i = 0; i < 6; ++i)
        text += QStringLiteral("  ") + QString::number(record.numbers[i]);
    const QString supplementary = QLatin1Char(' ') + messages.message(message::drawSupplementary, QStringLiteral("Z"))
                                  + QLatin1Char(':');
    text += supplementary + QString::number(record.numbers[6]);
    text += supplementary + QString::number(record.numbers[7]);
    return text;
}

QString mainNumbersText(const DrawRecord &record)
{
    QStringList numbers;
    for (int i = 0; i < 6; ++i)
        numbers << QString::number(record.numbers[i]);
    return numbers.join(QStringLiteral(", "));
}

int indexForDate(const QVector<DrawRecord> &records, const QDate &date)
{
    if (records.isEmpty())
        return -1;
    // Compared as drawdate day numbers. The first record in file order dated on or after the day
    // wins.
    const double day = drawdate::fromDate(date);
    for (int i = 0; i < records.size(); ++i)
        if (records[i].date >= day)
            return i;
    return static_cast<int>(records.size()) - 1;
}

namespace {
// Walks of more steps than this cannot come to rest any more (every record has been seen from
// both directions): the caller keeps its current draw.
int walkLimit(const QVector<DrawRecord> &records)
{
    // For example, 10 records allow 33 steps.
    return static_cast<int>(records.size()) * 3 + 3;
}

int clampIndex(const QVector<DrawRecord> &records, int index)
{
    return qBound(0, index, static_cast<int>(records.size()) - 1);
}
} // namespace

int previousIndex(const QVector<DrawRecord> &records, int position, const WeekdaySelection &days)
{
    if (records.isEmpty())
        return position;
    int pos = position;
    for (int step = 0; step < walkLimit(records); ++step) {
        // Once at record 0, an excluded record resets pos to 1, so the next round retries 0 again.
        // An excluded first record therefore runs into the limit and returns the unchanged
        // position.
        pos = qMax(pos - 1, 0);
        // Reading beyond the end yields the last record.
        const int at = clampIndex(records, pos);
        if (!days.excludesFromNavigation(records[at].date))
            return at;
        // Keep the repeated step from going below record 0.
        if (pos == 0)
            pos = 1;
    }
    return position;
}

int nextIndex(const QVector<DrawRecord> &records, int position, const WeekdaySelection &days)
{
    if (records.isEmpty())
        return position;
    const int last = static_cast<int>(records.size()) - 1;
    int pos = position;
    for (int step = 0; step < walkLimit(records); ++step) {
        // Moving forward, an excluded newest record turns the walk back: with last 5 excluded, pos
        // drops to 3 and the next step tries 4.
        pos = pos + 1;
        if (pos > last)
            pos = last;
        const int at = clampIndex(records, pos);
        if (!days.excludesFromNavigation(records[at].date))
            return at;
        // This produces the bounce. If 4 is excluded as well, the walk alternates between 5 and 4
        // until the limit.
        if (at == last)
            pos -= 2;
    }
    return position;
}

} // namespace navigation
} // namespace zahlora
