/*
 * Core of the tip search: reading the threshold, the search's own window test, comparing every
 * sheet row with a draw, one pass that collects the hits, and the states the tip page shows during
 * and after the search. For each hit, tipSearch() records the searched draw before it, so
 * viewAtHit() can rebuild the mixed page in which the rows up to the hit show the new draw and the
 * later rows still show the previous one. Both views compute their comparisons again from the
 * records and the sheet, so they need the same records and sheet the search used.
 */
#include "statistics/TipSearch.h"

#include "history/DrawDate.h"

namespace zahlora::statistics {

std::optional<int> searchThreshold(const QString &answer, bool cancelled)
{
    // A cancelled box gives the preset 6.
    if (cancelled)
        return 6;
    bool ok = false;
    // Surrounding blanks are trimmed, so " 5 " gives 5 and "5a" gives nothing. Negative values are
    // accepted; a threshold of 0 or less reports every row.
    const int value = answer.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

bool searchesDraw(const DrawRecord &record, const DrawWindow &window)
{
    // Both ends are inclusive here, unlike the exclusive start of most statistics.
    if (!(window.from <= record.date && record.date <= window.to))
        return false;
    const int wd = drawdate::weekdayNumber(record.date);
    // The Saturday box accepts weekday numbers 7 and 1, the Monday box 2, and the Wednesday box 4;
    // any other weekday number is never searched.
    return (window.days.saturday && (wd == 7 || wd == 1)) || (window.days.monday && wd == 2)
           || (window.days.wednesday && wd == 4);
}

std::array<Comparison, TipSheet::Rows> compareRows(const TipSheet &sheet, const DrawRecord &record)
{
    std::array<Comparison, TipSheet::Rows> rows;
    // The draw's numbers and its prize rule are computed once and shared by all twelve rows.
    const std::array<int, 8> zahl = record.zahl();
    const PrizeRule rule = prize::ruleFor(record.date);
    for (int r = 0; r < TipSheet::Rows; ++r) {
        rows[r] = zettelcheck(sheet.fields[r], zahl);
        // The rule by draw date overwrites whatever zettelcheck() left in the field.
        rows[r].rule = rule;
    }
    return rows;
}

TipSearchResult tipSearch(const QVector<DrawRecord> &records, const DrawWindow &window, const TipSheet &sheet,
                          int threshold)
{
    TipSearchResult result;
    result.threshold = threshold;
    for (int i = 0; i < records.size(); ++i) {
        if (!searchesDraw(records[i], window))
            continue;
        const auto rows = compareRows(sheet, records[i]);
        for (int r = 0; r < TipSheet::Rows; ++r)
            if (rows[r].gewinn >= threshold)
                result.hits.append({i, result.lastRecordIndex, r, rows[r]});
        ++result.searchedDraws;
        // lastRecordIndex is updated only after the hits of this draw are stored, so each hit
        // holds the searched draw before it (-1 in the first searched draw).
        result.lastRecordIndex = i;
    }
    return result;
}

QString hitQuestion(const MessageTable &messages, const DrawRecord &record)
{
    // The date is followed by " ." with no blank before message 7.
    return messages.message(6) + drawdate::shortDate(drawdate::toDate(record.date)) + QStringLiteral(" .")
           + messages.message(7);
}

namespace {

bool validIndex(const QVector<DrawRecord> &records, int index)
{
    return index >= 0 && index < records.size();
}

} // namespace

TipSearchView viewAtHit(const QVector<DrawRecord> &records, const TipSheet &sheet, const TipSearchResult &result,
                        int hitIndex)
{
    TipSearchView view;
    // An unknown hit index or a record index out of range leaves the view at -1, so the page stays
    // unchanged.
    if (hitIndex < 0 || hitIndex >= result.hits.size())
        return view;
    const TipSearchHit &hit = result.hits[hitIndex];
    if (!validIndex(records, hit.recordIndex))
        return view;
    view.recordIndex = hit.recordIndex;
    const auto current = compareRows(sheet, records[hit.recordIndex]);
    // A hit in row 3 takes rows 0..3 from the hit's draw and rows 4..11 from the previous searched
    // draw. Without a previous one those rows stay nullopt and keep their earlier text.
    for (int r = 0; r <= hit.row; ++r)
        view.rows[r] = current[r];
    if (validIndex(records, hit.previousRecordIndex)) {
        const auto previous = compareRows(sheet, records[hit.previousRecordIndex]);
        for (int r = hit.row + 1; r < TipSheet::Rows; ++r)
            view.rows[r] = previous[r];
    }
    return view;
}

TipSearchView viewAtEnd(const QVector<DrawRecord> &records, const TipSheet &sheet, const TipSearchResult &result)
{
    TipSearchView view;
    // With no searched draw, lastRecordIndex is -1 and the page is left as it is.
    if (!validIndex(records, result.lastRecordIndex))
        return view;
    view.recordIndex = result.lastRecordIndex;
    const auto rows = compareRows(sheet, records[result.lastRecordIndex]);
    for (int r = 0; r < TipSheet::Rows; ++r)
        view.rows[r] = rows[r];
    return view;
}

} // namespace zahlora::statistics
