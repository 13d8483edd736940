#pragma once

#include <QString>
#include <QStringList>

namespace zahlora {

// The indexed texts of the current language: message n is line n of the messages file.
// A message the table does not hold reads as empty.
class MessageTable
{
public:
    MessageTable() = default;
    explicit MessageTable(QStringList lines)
        : m_lines(std::move(lines))
    {
    }

    QString message(int index) const { return index >= 0 && index < m_lines.size() ? m_lines[index] : QString(); }
    // The message, or `fallback` (the German text) when the table does not hold it: a table
    // without the line (an older language file, or none loaded) reads as the program always did.
    QString message(int index, const QString &fallback) const
    {
        const QString text = message(index);
        return text.isEmpty() ? fallback : text;
    }
    const QStringList &lines() const { return m_lines; }
    bool isEmpty() const { return m_lines.isEmpty(); }

private:
    QStringList m_lines;
};

} // namespace zahlora
