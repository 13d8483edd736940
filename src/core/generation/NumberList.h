#pragma once

#include "i18n/MessageIndex.h"
#include "i18n/MessageTable.h"

#include <QString>

#include <array>
#include <optional>

namespace zahlora {

// The 45 boxes of the number-pool dialog: whether number n is checked and the weight text it
// carries. It is what the dialog shows of a candidate pool, what its "Rechnen" turns back into a
// pool, and the content of a number-list file (".tlw").
struct NumberList
{
    static constexpr int Numbers = 45;
    // The largest weight a box may carry; a pool rebuilt from the boxes then stays below half a
    // million entries.
    static constexpr int MaxWeight = 9999;

    std::array<bool, Numbers> checked{};
    std::array<QString, Numbers> weights;   // decimal text, as the box holds it

    bool isChecked(int n) const { return n >= 1 && n <= Numbers && checked[static_cast<size_t>(n - 1)]; }
    QString weight(int n) const { return n >= 1 && n <= Numbers ? weights[static_cast<size_t>(n - 1)] : QString(); }
    void set(int n, bool on, const QString &weightText)
    {
        if (n < 1 || n > Numbers)
            return;
        checked[static_cast<size_t>(n - 1)] = on;
        weights[static_cast<size_t>(n - 1)] = weightText;
    }

    friend bool operator==(const NumberList &, const NumberList &) = default;
};

namespace numberlist {

inline QString fileSuffix() { return QStringLiteral("tlw"); }
inline QString fileFilter(const MessageTable &messages = {})
{
    return messages.message(message::filterNumberList, QStringLiteral("Werteliste (*.tlw)"));
}

// The weight of a box as a number: a whole number up to MaxWeight. nullopt for any other text
// (an empty weight included).
std::optional<int> weightValue(const QString &text);

// The file text: 45 lines ending in CR LF, line n the weight of number n when its box is checked
// and empty when not. A checked box without a weight is written as "1" (the dialog shows it so
// after saving).
QByteArray write(const NumberList &list);

// Saves atomically (the file is replaced whole or not at all). On failure returns false and
// sets *error.
bool save(const QString &path, const NumberList &list, QString *error = nullptr);

// Reads a number-list file: up to 45 lines, a missing line counts as empty. A non-empty line
// checks the box of its number and becomes its weight; an empty line unchecks it with weight
// "1". A file that is not such a list (more than 45 lines with content, a line that is not a
// weight 0..MaxWeight, binary content, more than 64 KiB) is refused with an error naming the
// line, and nothing is returned.
std::optional<NumberList> parse(const QByteArray &text, QString *error = nullptr);
std::optional<NumberList> load(const QString &path, QString *error = nullptr);

} // namespace numberlist
} // namespace zahlora
