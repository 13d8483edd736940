/*
 * Implements a typed settings value, a key holding case-insensitively named values, and the store
 * that reads and writes them as one line-based text file. load() reads at most MaxFileSize bytes
 * and passes them to parse(), which checks the header line, opens keys through key() and fills
 * them with SettingsKey::setValue, noting every skipped line in m_problems. serialize() writes the
 * same format back, using escape() and displayText(), and save() hands the bytes to
 * atomicfile::write. update() holds a FileLock while it reloads, applies the caller's change and
 * saves, so the in-memory keys are replaced by the file's current content first. m_error holds the
 * reason for the last failed save or update.
 */
#include "storage/SettingsStore.h"

#include "files/AtomicFile.h"
#include "files/FileLock.h"
#include "files/InputFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <limits>

namespace zahlora {

// ---- StoredValue --------------------------------------------------------------------------

StoredValue StoredValue::integer(qint32 value)
{
    StoredValue v;
    // Assigning a qint32 selects the first variant alternative, so type() reports Integer through
    // the variant's index.
    v.m_data = value;
    return v;
}

StoredValue StoredValue::string(QString value)
{
    StoredValue v;
    v.m_data = std::move(value);
    return v;
}

StoredValue StoredValue::binary(QByteArray value)
{
    StoredValue v;
    v.m_data = std::move(value);
    return v;
}

qint32 StoredValue::toInteger() const
{
    // get_if gives null when another alternative is held, so a string value read with toInteger()
    // yields 0 rather than failing.
    const qint32 *p = std::get_if<qint32>(&m_data);
    return p ? *p : 0;
}

QString StoredValue::toString() const
{
    const QString *p = std::get_if<QString>(&m_data);
    return p ? *p : QString();
}

QByteArray StoredValue::toBinary() const
{
    const QByteArray *p = std::get_if<QByteArray>(&m_data);
    return p ? *p : QByteArray();
}

QString StoredValue::typeName(Type type)
{
    switch (type) {
    case Type::Integer:
        return QStringLiteral("int");
    case Type::String:
        return QStringLiteral("string");
    case Type::Binary:
        return QStringLiteral("binary");
    }
    // Reached only for a Type value outside the three enumerators, for example one made by a cast.
    return QString();
}

namespace {

// Backslash, \n, \r and \t get their own escapes so unescape() can reverse them. Other control
// characters and DEL become \x with two lower-case hex digits. With isName, '=' is escaped
// anywhere, and '[', ';' or '#' only at the start. For example, the name "[a=b" becomes
// "\x5ba\x3db".
QString escape(QStringView text, bool isName)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        if (u == u'\\')
            out += QLatin1String("\\\\");
        else if (u == u'\n')
            out += QLatin1String("\\n");
        else if (u == u'\r')
            out += QLatin1String("\\r");
        else if (u == u'\t')
            out += QLatin1String("\\t");
        // In a name, '=' would end the name and a leading '[', ';' or '#' would make the line
        // a key or a comment.
        else if (u < 0x20 || u == 0x7f
                 || (isName && (u == u'=' || (i == 0 && (u == u'[' || u == u';' || u == u'#')))))
            out += QStringLiteral("\\x%1").arg(int(u), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

// On failure it returns false and leaves a partial result in out. That happens for a lone trailing
// backslash, an unknown escape letter, or \x without two following hex characters. For example,
// "a\x3db" gives "a=b", and "a\q" fails.
bool unescape(QStringView text, QString &out)
{
    out.clear();
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\\') {
            out += c;
            continue;
        }
        if (++i >= text.size())
            return false;
        switch (text[i].unicode()) {
        case u'\\':
            out += u'\\';
            break;
        case u'n':
            out += u'\n';
            break;
        case u'r':
            out += u'\r';
            break;
        case u't':
            out += u'\t';
            break;
        case u'x': {
            // i is at the 'x', so both i+1 and i+2 must lie inside the text.
            if (i + 2 >= text.size())
                return false;
            bool ok = false;
            const uint code = text.mid(i + 1, 2).toUInt(&ok, 16);
            if (!ok)
                return false;
            out += QChar(char16_t(code));
            // This skips the two hex digits; the loop's ++i then moves past the second one.
            i += 2;
            break;
        }
        default:
            return false;
        }
    }
    return true;
}

// Any number of leading and trailing backslashes is stripped, so "\SOFTWARE\X\" and "SOFTWARE\X"
// name one key. "\" alone becomes the empty root path, and inner backslashes stay.
QString normalizedKeyPath(const QString &path)
{
    QString p = path;
    while (p.startsWith(u'\\'))
        p.remove(0, 1);
    while (p.endsWith(u'\\'))
        p.chop(1);
    return p;
}

bool isHex(QByteArrayView text)
{
    // Empty input passes. parse() also requires an even length, so "binary:" gives an empty block.
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

} // namespace

QString StoredValue::displayText() const
{
    switch (type()) {
    case Type::Integer:
        return QString::number(toInteger());
    case Type::String:
        // '=' and ':' stay unescaped in value text. parse() splits at the first '=' and then at
        // the first ':' after it, so the rest of the line is taken whole.
        return escape(toString(), false);
    case Type::Binary:
        return QString::fromLatin1(toBinary().toHex());
    }
    return QString();
}

// ---- SettingsKey --------------------------------------------------------------------------

qsizetype SettingsKey::indexOf(QStringView name) const
{
    // setValue() never appends a name that already matches, so at most one entry can match.
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        if (QStringView(m_entries[i].name).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const StoredValue *SettingsKey::value(QStringView name) const
{
    const qsizetype i = indexOf(name);
    return i >= 0 ? &m_entries[i].value : nullptr;
}

void SettingsKey::setValue(const QString &name, const StoredValue &value)
{
    // When the name already exists, the value is replaced and the stored spelling kept. Setting
    // "losnummer" after "Losnummer" leaves the name "Losnummer".
    const qsizetype i = indexOf(name);
    if (i >= 0)
        m_entries[i].value = value;
    else
        m_entries.append({name, value});
}

bool SettingsKey::remove(QStringView name)
{
    const qsizetype i = indexOf(name);
    if (i < 0)
        return false;
    m_entries.removeAt(i);
    return true;
}

// Insertion order; serialize() writes the values in this order.
QStringList SettingsKey::names() const
{
    QStringList list;
    list.reserve(m_entries.size());
    for (const Entry &e : m_entries)
        list << e.name;
    return list;
}

// ---- SettingsStore ------------------------------------------------------------------------

QString SettingsStore::defaultFilePath()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // Used when the platform reports no config location.
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Tessmar/settings.conf");
}

SettingsStore::SettingsStore(QString filePath)
    : m_path(std::move(filePath))
{
}

qsizetype SettingsStore::indexOfKey(const QString &path) const
{
    // Stored paths are already normalized, so only the request needs normalizing before the
    // case-insensitive compare.
    const QString wanted = normalizedKeyPath(path);
    for (qsizetype i = 0; i < m_keys.size(); ++i)
        if (m_keys[i].path.compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The returned reference stays valid only until another key is appended, since appending may move
// the vector's storage.
SettingsKey &SettingsStore::key(const QString &path)
{
    qsizetype i = indexOfKey(path);
    if (i < 0) {
        m_keys.append({normalizedKeyPath(path), SettingsKey()});
        i = m_keys.size() - 1;
    }
    return m_keys[i].key;
}

const SettingsKey *SettingsStore::findKey(const QString &path) const
{
    const qsizetype i = indexOfKey(path);
    return i >= 0 ? &m_keys[i].key : nullptr;
}

QStringList SettingsStore::keyPaths() const
{
    QStringList list;
    for (const KeyEntry &k : m_keys)
        list << QLatin1Char('\\') + k.path;
    return list;
}

void SettingsStore::load()
{
    // All state is reset first, so a missing file leaves an empty store with no problem noted.
    m_keys.clear();
    m_problems.clear();
    m_error.clear();
    if (!QFileInfo::exists(m_path))
        return;
    QFile file;
    QString reason;
    // Only a regular file is read: a FIFO or device put in its place must not hang the start-up.
    if (!inputfile::open(file, m_path, std::numeric_limits<qint64>::max(), &reason)) {
        m_problems << QStringLiteral("cannot open the settings file: %1").arg(reason);
        return;
    }
    const QByteArray text = file.read(MaxFileSize);
    if (file.error() != QFileDevice::NoError) {
        m_problems << QStringLiteral("cannot read the settings file: %1").arg(file.errorString());
        return;
    }
    // If bytes remain after MaxFileSize, the file was larger. The prefix is still parsed, and its
    // cut-off last line is skipped as unterminated.
    const bool tooLarge = !file.atEnd();
    parse(text);
    // This note is added after parse(), because parse() clears m_problems.
    if (tooLarge)
        m_problems << QStringLiteral("the settings file is larger than %1 bytes; the rest was not read").arg(MaxFileSize);
}

void SettingsStore::parse(const QByteArray &input)
{
    m_keys.clear();
    m_problems.clear();

    QByteArray text = input;
    // Drops a UTF-8 byte order mark so the header check sees the magic text.
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.mid(3);
    QList<QByteArray> lines;
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype end = text.indexOf('\n', start);
        if (end < 0) {
            // The writer ends every line; a line without its end was cut off.
            m_problems << QStringLiteral("line %1: cut off, skipped").arg(lines.size() + 1);
            break;
        }
        QByteArray line = text.mid(start, end - start);
        if (line.endsWith('\r'))
            line.chop(1);
        lines << line;
        start = end + 1;
    }

    static const QByteArray magic("ZahloraSettings ");
    if (lines.isEmpty() || !lines.first().startsWith(magic)) {
        // An empty file counts as an empty store without a note.
        if (!text.isEmpty())
            m_problems << QStringLiteral("not a settings file of this program; nothing was read");
        return;
    }
    bool versionOk = false;
    // The text after the magic must be a whole number of at least 1. "1" passes; "1 x" or "0"
    // stops parsing.
    const int version = lines.first().mid(magic.size()).toInt(&versionOk);
    if (!versionOk || version < 1) {
        m_problems << QStringLiteral("line 1: unknown format; nothing was read");
        return;
    }
    // A newer format is still read; lines it cannot understand are skipped one by one.
    if (version > FormatVersion)
        m_problems << QStringLiteral("written by a newer version (format %1); values that this version understands are read").arg(version);

    qsizetype currentKey = -1;
    for (qsizetype n = 1; n < lines.size(); ++n) {
        const QByteArray &line = lines[n];
        auto skip = [&](const QString &why) {
            m_problems << QStringLiteral("line %1: %2, skipped").arg(n + 1).arg(why);
        };
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            // size < 3 rejects "[]". The root key is written as "[\]", which normalizes to the
            // empty path.
            if (!line.endsWith(']') || line.size() < 3) {
                skip(QStringLiteral("damaged key line"));
                currentKey = -1; // values below a damaged key line belong to no known key
                continue;
            }
            const QString path = QString::fromUtf8(line.mid(1, line.size() - 2));
            // A repeated key line reopens the existing key, and its values merge into it.
            key(path);
            currentKey = indexOfKey(path);
            continue;
        }
        if (currentKey < 0) {
            skip(QStringLiteral("value outside a key"));
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        // eq == 0 means an empty raw name. The first '=' ends the name, which is why escape()
        // writes '=' in names as \x3d.
        if (eq <= 0) {
            skip(QStringLiteral("not a value line"));
            continue;
        }
        QString name;
        if (!unescape(QString::fromUtf8(line.left(eq)), name) || name.isEmpty()) {
            skip(QStringLiteral("damaged value name"));
            continue;
        }
        const QByteArray rest = line.mid(eq + 1);
        const qsizetype colon = rest.indexOf(':');
        if (colon < 0) {
            skip(QStringLiteral("value without a type"));
            continue;
        }
        const QByteArray type = rest.left(colon);
        const QByteArray data = rest.mid(colon + 1);
        StoredValue value;
        if (type == "int") {
            bool ok = false;
            const qlonglong v = data.toLongLong(&ok);
            // The explicit empty and leading-space checks reject "int:" and "int: 5". The range
            // check rejects "int:2147483648", which the 64-bit parse would accept.
            if (!ok || data.isEmpty() || data.front() == ' ' || v < std::numeric_limits<qint32>::min()
                || v > std::numeric_limits<qint32>::max()) {
                skip(QStringLiteral("'%1' is not a 32-bit integer").arg(name));
                continue;
            }
            value = StoredValue::integer(qint32(v));
        } else if (type == "string") {
            QString s;
            if (!unescape(QString::fromUtf8(data), s)) {
                skip(QStringLiteral("damaged text of '%1'").arg(name));
                continue;
            }
            value = StoredValue::string(s);
        } else if (type == "binary") {
            // The hex check is needed because QByteArray::fromHex skips invalid characters
            // silently instead of failing.
            if (data.size() % 2 != 0 || !isHex(data)) {
                skip(QStringLiteral("damaged binary value '%1'").arg(name));
                continue;
            }
            value = StoredValue::binary(QByteArray::fromHex(data));
        } else {
            // An unknown type skips only this line, so types from a newer format cost just that
            // value.
            skip(QStringLiteral("unknown type of '%1'").arg(name));
            continue;
        }
        // A name repeated under the same key overwrites the earlier line, so the last one wins.
        m_keys[currentKey].key.setValue(name, value);
    }
}

QByteArray SettingsStore::serialize() const
{
    // Every line is written with its line feed, so the reader never sees a cut-off last line.
    QString text = QStringLiteral("ZahloraSettings %1\n").arg(FormatVersion);
    for (const KeyEntry &k : m_keys) {
        // The root key has the empty path; it is written as the reader takes it back, "[\]",
        // since "[]" is no key line.
        text += QStringLiteral("[%1]\n").arg(k.path.isEmpty() ? QStringLiteral("\\") : k.path);
        for (const QString &name : k.key.names()) {
            // Not null, since the name came from names() of the same key.
            const StoredValue *v = k.key.value(name);
            text += escape(name, true) + QLatin1Char('=') + StoredValue::typeName(v->type()) + QLatin1Char(':')
                    + v->displayText() + QLatin1Char('\n');
        }
    }
    return text.toUtf8();
}

bool SettingsStore::update(const std::function<void(SettingsStore &)> &change)
{
    m_error.clear();
    const QFileInfo info(m_path);
    // The folder must exist before the lock file beside the settings file can be created.
    if (!QDir().mkpath(info.absolutePath())) {
        m_error = QStringLiteral("Cannot create the folder '%1'").arg(QDir::toNativeSeparators(info.absolutePath()));
        return false;
    }
    FileLock lock(m_path);
    switch (lock.acquire()) {
    case FileLock::Result::Held:
        break;
    case FileLock::Result::Busy:
        m_error = QStringLiteral("The settings file '%1' is busy: another copy of the program is saving it.")
                      .arg(QDir::toNativeSeparators(m_path));
        return false;
    case FileLock::Result::Failed:
        m_error = QStringLiteral("Cannot lock the settings file '%1': %2").arg(QDir::toNativeSeparators(m_path), lock.failureReason());
        return false;
    }
    // The lock is held across load, change and save. load() discards any in-memory edits not yet
    // saved, so every wanted change must be made inside change.
    load();
    change(*this);
    return save();
}

bool SettingsStore::save()
{
    m_error.clear();
    const QFileInfo info(m_path);
    // Repeated here because save() can also be called on its own, outside update().
    if (!QDir().mkpath(info.absolutePath())) {
        m_error = QStringLiteral("Cannot create the folder '%1'").arg(QDir::toNativeSeparators(info.absolutePath()));
        return false;
    }
    QString reason;
    // The whole store is serialized; the previous file stays whole if the write fails.
    if (!atomicfile::write(m_path, serialize(), &reason)) {
        m_error = QStringLiteral("Cannot write the settings file '%1': %2").arg(QDir::toNativeSeparators(m_path), reason);
        return false;
    }
    return true;
}

} // namespace zahlora
