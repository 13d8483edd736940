#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <variant>

namespace zahlora {

// One value of the settings store together with the type it was stored as. The store keeps the
// three types of the per-user store the program was designed for: 32-bit integers, texts and
// binary blocks. Reading a value as the wrong type is how the start-up finds damaged settings,
// so the type must survive the round trip through the file.
class StoredValue
{
public:
    enum class Type { Integer, String, Binary };

    StoredValue() = default;
    static StoredValue integer(qint32 value);
    static StoredValue string(QString value);
    static StoredValue binary(QByteArray value);

    Type type() const { return static_cast<Type>(m_data.index()); }
    bool isInteger() const { return type() == Type::Integer; }
    bool isString() const { return type() == Type::String; }
    bool isBinary() const { return type() == Type::Binary; }

    // The content; a value of another type gives 0, an empty text or an empty block.
    qint32 toInteger() const;
    QString toString() const;
    QByteArray toBinary() const;

    // "int", "string", "binary": the type names of the file and of `zahlora-cli settings`.
    static QString typeName(Type type);
    // One line of text: the decimal number, the text with line breaks and control characters
    // escaped, or the block as lower-case hex.
    QString displayText() const;

    friend bool operator==(const StoredValue &, const StoredValue &) = default;

private:
    std::variant<qint32, QString, QByteArray> m_data{qint32(0)};
};

// One key of the store: named values in the order they were first written. Names are compared
// without regard to case, as the Windows registry does; the spelling of the
// first write is kept.
class SettingsKey
{
public:
    bool contains(QStringView name) const { return indexOf(name) >= 0; }
    // nullptr when the key holds no value of that name.
    const StoredValue *value(QStringView name) const;
    // Replaces the value in place, or appends a new one.
    void setValue(const QString &name, const StoredValue &value);
    bool remove(QStringView name);

    QStringList names() const;
    int size() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.isEmpty(); }

    friend bool operator==(const SettingsKey &, const SettingsKey &) = default;

private:
    struct Entry
    {
        QString name;
        StoredValue value;
        friend bool operator==(const Entry &, const Entry &) = default;
    };
    qsizetype indexOf(QStringView name) const;

    QVector<Entry> m_entries;
};

// The per-user settings store, kept as one text file in the user's configuration folder:
//
//   ZahloraSettings 1
//   [SOFTWARE\Tessmar\Zahlora]
//   Losnummer=string:4711
//   NeuerSchein=int:0
//   DateTimePicker2=binary:0000000080e9de40
//
// The first line names the format and its version. A "[key path]" line opens a key (a path
// below the user's hive, compared without regard to case); each value is a line
// `name=type:value` with the type int (decimal 32-bit), string (UTF-8; backslash, line breaks
// and control characters escaped as \\ \n \r \t \xHH) or binary (hex). Blank lines and lines
// starting with ';' or '#' are comments. Every line, the last included, ends with a line feed.
//
// Reading never fails: a missing file is an empty store, a line that cannot be understood is
// skipped (the value is missing) and noted in problems(), a last line without its line feed
// was cut off and is skipped, a file without the first line is not ours and gives nothing.
// A file of a newer version is read as far as its lines follow this format.
class SettingsStore
{
public:
    static constexpr int FormatVersion = 1;
    // Files larger than this are damaged; only their beginning is read.
    static constexpr qint64 MaxFileSize = 16 * 1024 * 1024;

    // The program's own key.
    static QString zahloraKeyPath() { return QStringLiteral("\\SOFTWARE\\Tessmar\\Zahlora"); }
    // <user configuration folder>/Tessmar/settings.conf
    static QString defaultFilePath();

    explicit SettingsStore(QString filePath = defaultFilePath());

    const QString &filePath() const { return m_path; }

    // Replaces the content with what the file holds.
    void load();
    // Writes the whole store; the file is replaced atomically, so a failed write leaves the
    // previous file whole. The folder is created when missing.
    bool save();
    // One change of the file by one copy of the program at a time: under the store's lock
    // ("settings.conf.lock" beside it) the file is read again, `change` applied to what it holds
    // now and the whole store written. So a value that another copy (a second window,
    // zahlora-cli) stored since this one loaded stays unless `change` sets it. False with
    // errorString() when the lock cannot be had within FileLock::waitTime() or the write fails.
    bool update(const std::function<void(SettingsStore &)> &change);

    void parse(const QByteArray &text);
    QByteArray serialize() const;

    QString errorString() const { return m_error; }
    // What the last load skipped, one note per line or file problem.
    const QStringList &problems() const { return m_problems; }

    // The key at path (leading and trailing backslashes do not matter), created when missing.
    SettingsKey &key(const QString &path);
    const SettingsKey *findKey(const QString &path) const;
    QStringList keyPaths() const;

private:
    struct KeyEntry
    {
        QString path;   // without leading or trailing backslash
        SettingsKey key;
    };
    qsizetype indexOfKey(const QString &path) const;

    QString m_path;
    QVector<KeyEntry> m_keys;
    QString m_error;
    QStringList m_problems;
};

} // namespace zahlora
