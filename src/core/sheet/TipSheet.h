#pragma once

#include <QList>
#include <QString>

#include <array>

namespace zahlora {

// The twelve tip rows of six fields each. The field texts are the data: a field holds nothing
// or a number 1..45. A locked row is left alone by clearing and by the tip computation.
struct TipSheet
{
    static constexpr int Rows = 12;
    static constexpr int Fields = 6;

    using Row = std::array<QString, Fields>;

    std::array<Row, Rows> fields;
    std::array<bool, Rows> locked{};

    // Empties every field of each unlocked row.
    void clearUnlocked();

    // Row r as six numbers, when all six fields hold a number.
    bool rowNumbers(int row, std::array<int, Fields> &out) const;

    // A number that row r holds twice (the smallest such), 0 when none: such a row is no tip.
    // It is neither evaluated, printed nor handed over.
    int repeatedNumber(int row) const;
    // The sheet with every row that holds a number twice emptied; `leftOut` gets their
    // 0-based indexes.
    TipSheet withoutRepeatedRows(QList<int> *leftOut = nullptr) const;

    friend bool operator==(const TipSheet &, const TipSheet &) = default;
};

namespace sheet {

// The object names of the sheet's controls, row by row (the field numbering has gaps).
QString fieldName(int row, int field);      // "Edit1" .. "Edit79"
QString rowLabelName(int row);              // "Label28" ..
QString hitsLabelName(int row);             // "Label22" ..
QString sumLabelName(int row);              // "Label36" ..
QString editButtonName(int row);            // "Tipp1Edit" ..

// The input rule of a field: a number 1..45 in plain decimal, anything else empties it.
QString normalizeField(const QString &text);

} // namespace sheet
} // namespace zahlora
