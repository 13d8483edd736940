/*
 * Works on the field texts of a tip sheet and names its controls. rowNumbers and repeatedNumber
 * read a row's texts as integers. withoutRepeatedRows empties rows in a copy, and clearUnlocked
 * empties them in place. The sheet functions map row and field indexes to object names through
 * fixed per-row tables.
 */
#include "sheet/TipSheet.h"

namespace zahlora {

void TipSheet::clearUnlocked()
{
    for (int r = 0; r < Rows; ++r)
        if (!locked[r])
            fields[r].fill(QString());
}

bool TipSheet::rowNumbers(int row, std::array<int, Fields> &out) const
{
    for (int f = 0; f < Fields; ++f) {
        bool ok = false;
        // Unlike repeatedNumber, this does not trim the text, and any integer is accepted,
        // including 0 or values above 45.
        out[f] = fields[row][f].toInt(&ok);
        if (!ok)
            return false;
    }
    return true;
}

int TipSheet::repeatedNumber(int row) const
{
    int repeated = 0;
    for (int f = 0; f < Fields; ++f) {
        bool ok = false;
        const int n = fields[row][f].trimmed().toInt(&ok);
        if (!ok)
            continue;
        for (int g = f + 1; g < Fields; ++g) {
            bool same = false;
            // Each field is compared only with the fields after it, and fields that do not parse
            // are skipped. With 7, 3, 7, 3 both 7 and 3 repeat, and the smaller, 3, is kept.
            if (fields[row][g].trimmed().toInt(&same) == n && same && (repeated == 0 || n < repeated))
                repeated = n;
        }
    }
    return repeated;
}

TipSheet TipSheet::withoutRepeatedRows(QList<int> *leftOut) const
{
    TipSheet out = *this;
    for (int r = 0; r < Rows; ++r) {
        if (repeatedNumber(r) == 0)
            continue;
        out.fields[r].fill(QString());
        if (leftOut)
            leftOut->append(r);
    }
    return out;
}

namespace sheet {

namespace {
// First field number of each row.
constexpr int firstField[TipSheet::Rows] = {1, 7, 13, 19, 25, 31, 43, 49, 56, 62, 68, 74};
constexpr int rowLabel[TipSheet::Rows] = {28, 30, 31, 32, 33, 34, 46, 48, 62, 61, 63, 64};
constexpr int hitsLabel[TipSheet::Rows] = {22, 23, 24, 25, 26, 27, 45, 47, 65, 66, 69, 70};
constexpr int sumLabel[TipSheet::Rows] = {36, 37, 38, 39, 40, 41, 49, 50, 67, 68, 71, 72};

QString name(const char *prefix, int number)
{
    return QLatin1String(prefix) + QString::number(number);
}
} // namespace

QString fieldName(int row, int field)
{
    // Field numbers run on from the row's first field: row 6 starts at 43, so its field 2 is
    // "Edit45".
    return name("Edit", firstField[row] + field);
}

QString rowLabelName(int row)
{
    return name("Label", rowLabel[row]);
}

QString hitsLabelName(int row)
{
    return name("Label", hitsLabel[row]);
}

QString sumLabelName(int row)
{
    return name("Label", sumLabel[row]);
}

QString editButtonName(int row)
{
    // Rows are counted from 1 here, so row 0 gives "Tipp1Edit".
    return QStringLiteral("Tipp%1Edit").arg(row + 1);
}

QString normalizeField(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    // A parsed value is written back without leading zeros, so "07" becomes "7". "0", "46" and
    // text that is not a number give an empty field.
    if (!ok || value < 1 || value > 45)
        return QString();
    return QString::number(value);
}

} // namespace sheet
} // namespace zahlora
