#include "storage/Settings.h"

#include "history/DrawDate.h"
#include "sheet/TipSheet.h"

#include <QtEndian>

#include <cmath>
#include <cstring>

namespace zahlora::settings {

QByteArray encodeDate(const QDate &date)
{
    const double days = drawdate::fromDate(date);
    quint64 bits = 0;
    std::memcpy(&bits, &days, sizeof bits);
    bits = qToLittleEndian(bits);
    return QByteArray(reinterpret_cast<const char *>(&bits), sizeof bits);
}

std::optional<QDate> decodeDate(const QByteArray &bytes)
{
    if (bytes.size() != 8)
        return std::nullopt;
    quint64 bits = 0;
    std::memcpy(&bits, bytes.constData(), sizeof bits);
    bits = qFromLittleEndian(bits);
    double days = 0.0;
    std::memcpy(&days, &bits, sizeof days);
    const QDate date = drawdate::toDate(days);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QString wrongTypeMessage(const QString &valueName)
{
    return QStringLiteral("Invalid data type for '%1'").arg(valueName);
}

namespace {

enum class ReadStatus { Absent, Ok, WrongType };

struct ReadOutcome
{
    ReadStatus status = ReadStatus::Absent;
    QVariant value;
};

// A typed read: the stored type must be the one the value is kept as.
ReadOutcome read(const SettingsKey &key, const ValueEntry &entry)
{
    const StoredValue *v = key.value(entry.name);
    if (!v)
        return {};
    switch (entry.kind) {
    case Kind::Bool:
        if (!v->isInteger())
            return {ReadStatus::WrongType, {}};
        return {ReadStatus::Ok, QVariant(v->toInteger() != 0)};
    case Kind::Integer:
        if (!v->isInteger())
            return {ReadStatus::WrongType, {}};
        return {ReadStatus::Ok, QVariant(int(v->toInteger()))};
    case Kind::String:
        if (!v->isString())
            return {ReadStatus::WrongType, {}};
        return {ReadStatus::Ok, QVariant(v->toString())};
    case Kind::Date: {
        if (!v->isBinary())
            return {ReadStatus::WrongType, {}};
        const std::optional<QDate> date = decodeDate(v->toBinary());
        if (!date)
            return {ReadStatus::WrongType, {}};
        return {ReadStatus::Ok, QVariant(*date)};
    }
    }
    return {};
}

bool isSheetField(const ValueEntry &entry)
{
    return entry.group == Group::C && entry.mirror == Mirror::Text;
}

// The value as the control ends up holding it: spin buttons keep their range, sheet fields run
// their input check when their text is set.
QVariant asApplied(const ValueEntry &entry, const QVariant &value)
{
    if (entry.mirror == Mirror::SpinPosition)
        return QVariant(qBound(entry.minimum, value.toInt(), entry.maximum));
    if (isSheetField(entry))
        return QVariant(sheet::normalizeField(value.toString()));
    return value;
}

class Loader
{
public:
    Loader(const SettingsKey &key, LoadResult &result)
        : m_key(key)
        , m_r(result)
    {
    }

    void set(const QString &name, const QVariant &value) { m_r.values.set(name, value); }

    // The control's state after what was applied so far: the applied value or its design.
    QVariant current(const QString &name) const
    {
        if (m_r.values.contains(name))
            return m_r.values.value(name);
        const ValueEntry *entry = findValue(name);
        return entry ? entry->defaultValue : QVariant();
    }

    // Reads one value of a guarded group; false ends the group.
    bool readInto(const ValueEntry &entry)
    {
        const ReadOutcome o = read(m_key, entry);
        switch (o.status) {
        case ReadStatus::Absent:
            if (entry.appliedWhenAbsent)
                set(entry.name, entry.defaultValue);
            return true;
        case ReadStatus::WrongType:
            m_r.endedGroups << entry.name;
            return false;
        case ReadStatus::Ok:
            set(entry.name, asApplied(entry, o.value));
            return true;
        }
        return true;
    }

    // A guarded group: values in table order until the first that cannot be read. `before`
    // runs ahead of each read and `after` behind it, for the group's special rules.
    template<typename Before, typename After>
    void guardedGroup(Group group, Before &&before, After &&after)
    {
        for (const ValueEntry *entry : groupValues(group)) {
            before(*entry);
            if (!readInto(*entry))
                return;
            after(*entry);
        }
    }
    void guardedGroup(Group group)
    {
        guardedGroup(group, [](const ValueEntry &) {}, [](const ValueEntry &) {});
    }

    // Group A: not guarded, a wrong type stops the start-up.
    bool unguarded(const QString &name)
    {
        const ValueEntry &entry = *findValue(name);
        const ReadOutcome o = read(m_key, entry);
        if (o.status == ReadStatus::WrongType) {
            m_r.error = LoadError{entry.name, wrongTypeMessage(entry.name)};
            return false;
        }
        set(entry.name, o.status == ReadStatus::Ok ? o.value : entry.defaultValue);
        return true;
    }

private:
    const SettingsKey &m_key;
    LoadResult &m_r;
};

QVariant initialFieldValue(const ValueEntry &entry)
{
    switch (entry.kind) {
    case Kind::Bool:
        return QVariant(false);
    case Kind::Integer:
        return QVariant(0);
    case Kind::String:
        return QVariant(QString());
    case Kind::Date:
        return QVariant(QDate());
    }
    return {};
}

} // namespace

LoadResult load(const SettingsKey &key, const QDate &today)
{
    LoadResult r;
    Loader loader(key, r);

    // The main window's fields hold 0 or empty until the load sets them. The slip-positioning
    // record only exists from step 3 on.
    for (const ValueEntry &entry : valueTable())
        if (entry.mirror == Mirror::Field && entry.group != Group::D)
            loader.set(entry.name, initialFieldValue(entry));

    // 1. Group A.
    if (!loader.unguarded(QStringLiteral("Losnummer")))
        return r;
    const QString losNr = r.values.value(QStringLiteral("Losnummer")).toString();
    r.losnummerCaption = losNr.isEmpty() ? QStringLiteral("Scheinnummer?") : QStringLiteral("ScheinNr: ") + losNr;
    if (!loader.unguarded(QStringLiteral("NeuerSchein")))
        return r;

    // 2. Group B.
    loader.guardedGroup(
        Group::B,
        [&](const ValueEntry &entry) {
            if (entry.name == QLatin1String("TippTop")) {
                loader.set(QStringLiteral("TippTop"), 39);
                loader.set(QStringLiteral("TippLeft"), 47);
            }
        },
        [&](const ValueEntry &entry) {
            // At least one of the two main draw days stays selected ("Montag" plays no part).
            if (entry.name == QLatin1String("Chekcbox17")
                && !loader.current(QStringLiteral("Chekcbox16")).toBool()
                && !loader.current(QStringLiteral("Chekcbox17")).toBool()) {
                loader.set(QStringLiteral("Chekcbox16"), true);
                loader.set(QStringLiteral("Chekcbox17"), true);
            }
        });

    // The window's geometry, when a newer program stored it; a value of another type is
    // skipped like any value that cannot be read.
    if (const StoredValue *geometry = key.value(windowGeometryName()); geometry && geometry->isBinary())
        r.values.windowGeometry = geometry->toBinary();

    // 3. A fresh slip-positioning record.
    for (const ValueEntry *entry : groupValues(Group::D))
        loader.set(entry->name, entry->defaultValue);

    // 4. Group C, then 5. the language.
    loader.guardedGroup(Group::C);
    r.language = r.values.value(QStringLiteral("Sprache")).toInt();
    if (const StoredValue *stored = key.value(QStringLiteral("Sprache")); stored && stored->isInteger())
        r.languageStored = r.language;

    // 6., 7. Groups D and E.
    loader.guardedGroup(Group::D);
    loader.guardedGroup(Group::E);

    // 8. Group F: "Browser" may have been stored as a text by an older version; a non-empty
    // text means "off". Anything else that is not an integer stops the start-up.
    {
        const ValueEntry &entry = *findValue(QStringLiteral("Browser"));
        const StoredValue *stored = key.value(entry.name);
        if (stored && stored->isInteger()) {
            loader.set(entry.name, stored->toInteger() != 0);
        } else if (stored && stored->isString()) {
            if (!stored->toString().isEmpty())
                loader.set(entry.name, false);
        } else if (stored) {
            r.error = LoadError{entry.name, wrongTypeMessage(entry.name)};
            return r;
        }
    }

    // 9. From here on leaving a sheet field evaluates the sheet.
    r.sortieren = true;

    // 10. Group G.
    loader.guardedGroup(Group::G);

    // 11. Group H: a start date that cannot be read becomes the earliest date of the pickers;
    // a start date within the last week would leave too few draws and is reset as well. A start
    // before the pickers' designed first date stays: the history begins before it, and the
    // pickers reach back to its first draw (a date outside the draws' calendar is no start).
    {
        const ValueEntry &entry = *findValue(QStringLiteral("DateTimePicker2"));
        const ReadOutcome o = read(key, entry);
        QDate date = startDateDesign();
        if (o.status == ReadStatus::Ok)
            date = o.value.toDate() < drawdate::firstDrawDate() ? pickerMinimumDate() : o.value.toDate();
        else if (o.status == ReadStatus::WrongType) {
            r.endedGroups << entry.name;
            date = pickerMinimumDate();
        }
        if (date > today.addDays(-7))
            date = pickerMinimumDate();
        loader.set(entry.name, date);
    }

    // 12. Derived values.
    r.laufMax = loader.current(QStringLiteral("UpDown7")).toInt() * 1000;
    if (loader.current(QStringLiteral("ProxyHostEdit")).toString().isEmpty())
        loader.set(QStringLiteral("ProxyPortEdit"), QStringLiteral("80"));
    return r;
}

QStringList save(SettingsKey &key, const SettingsSnapshot &snapshot)
{
    QStringList unusable;
    for (const QString &name : saveOrder()) {
        if (!snapshot.contains(name))
            continue;
        const ValueEntry &entry = *findValue(name);
        if ((entry.mirror == Mirror::WindowHeight || entry.mirror == Mirror::WindowWidth) && !snapshot.windowNormal)
            continue;
        const QVariant v = snapshot.value(name);
        switch (entry.kind) {
        case Kind::Bool: {
            bool ok = v.typeId() == QMetaType::Bool;
            bool on = v.toBool();
            if (!ok)
                on = v.toInt(&ok) != 0;
            if (!ok) {
                unusable << name;
                continue;
            }
            key.setValue(entry.name, StoredValue::integer(on ? 1 : 0));
            break;
        }
        case Kind::Integer: {
            bool ok = false;
            const int i = v.toInt(&ok);
            if (!ok) {
                unusable << name;
                continue;
            }
            key.setValue(entry.name, StoredValue::integer(i));
            break;
        }
        case Kind::String:
            if (!v.canConvert<QString>()) {
                unusable << name;
                continue;
            }
            key.setValue(entry.name, StoredValue::string(v.toString()));
            break;
        case Kind::Date: {
            const QDate d = v.toDate();
            if (!d.isValid()) {
                unusable << name;
                continue;
            }
            key.setValue(entry.name, StoredValue::binary(encodeDate(d)));
            break;
        }
        }
    }
    if (!snapshot.windowGeometry.isEmpty())
        key.setValue(windowGeometryName(), StoredValue::binary(snapshot.windowGeometry));
    return unusable;
}

LoadResult loadFromFile(const QString &path, const QDate &today, QStringList *problems, SettingsKey *stored)
{
    SettingsStore store(path);
    store.load();
    if (problems)
        *problems = store.problems();
    const SettingsKey *key = store.findKey(SettingsStore::zahloraKeyPath());
    if (stored)
        *stored = key ? *key : SettingsKey();
    return load(key ? *key : SettingsKey(), today);
}

void mergeInto(SettingsKey &current, const SettingsKey &mine, const SettingsKey &shownAtLoad, const SettingsKey &storedAtLoad)
{
    auto same = [](const StoredValue *a, const StoredValue *b) { return a == b || (a && b && *a == *b); };
    auto changedHere = [&](const QString &name) { return !same(mine.value(name), shownAtLoad.value(name)); };
    auto changedElsewhere = [&](const QString &name) { return !same(current.value(name), storedAtLoad.value(name)); };
    auto onSheet = [](const QString &name) {
        const ValueEntry *entry = findValue(name);
        return entry && isSheetField(*entry);
    };

    // The tip sheet is one value: its rows are tips, and a row put together from two windows
    // is a tip neither of them showed. The window that changed the sheet writes all of it;
    // one that left it alone keeps what another copy stored meanwhile.
    const QStringList names = mine.names();
    bool sheetChangedHere = false;
    bool sheetChangedElsewhere = false;
    for (const ValueEntry &entry : valueTable()) {
        if (!isSheetField(entry))
            continue;
        sheetChangedHere = sheetChangedHere || (mine.contains(entry.name) && changedHere(entry.name));
        sheetChangedElsewhere = sheetChangedElsewhere || changedElsewhere(entry.name);
    }
    const bool writeSheet = sheetChangedHere || !sheetChangedElsewhere;

    for (const QString &name : names) {
        const bool write = onSheet(name) ? writeSheet : (changedHere(name) || !changedElsewhere(name));
        if (write)
            current.setValue(name, *mine.value(name));
    }
}

bool saveToFile(const QString &path, const SettingsSnapshot &snapshot, QString *error, const SaveBase *base)
{
    SettingsStore store(path);
    SettingsKey mine;
    save(mine, snapshot);
    SettingsKey shown;
    if (base && base->valid)
        save(shown, base->shown);
    const bool saved = store.update([&](SettingsStore &s) {
        SettingsKey &current = s.key(SettingsStore::zahloraKeyPath());
        if (base && base->valid) {
            mergeInto(current, mine, shown, base->stored);
        } else {
            for (const QString &name : mine.names())
                current.setValue(name, *mine.value(name));
        }
    });
    if (!saved) {
        if (error)
            *error = store.errorString();
        return false;
    }
    return true;
}

QMap<QString, QVariant> effectiveValues(const SettingsKey &key, const QDate &today)
{
    const LoadResult r = load(key, today);
    QMap<QString, QVariant> map;
    for (const ValueEntry &entry : valueTable()) {
        if (entry.mirror == Mirror::WindowHeight || entry.mirror == Mirror::WindowWidth)
            continue;
        map.insert(entry.target, r.values.contains(entry.name) ? r.values.value(entry.name) : entry.defaultValue);
    }
    return map;
}

QMap<QString, QVariant> effectiveValuesFromFile(const QString &path, const QDate &today, QStringList *problems)
{
    SettingsStore store(path);
    store.load();
    if (problems)
        *problems = store.problems();
    const SettingsKey *key = store.findKey(SettingsStore::zahloraKeyPath());
    return effectiveValues(key ? *key : SettingsKey(), today);
}

} // namespace zahlora::settings
