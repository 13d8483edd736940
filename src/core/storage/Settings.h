#pragma once

#include "storage/SettingsStore.h"
#include "storage/SettingsTable.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QVariant>

#include <optional>

namespace zahlora::settings {

// The values the settings move between the store and the window, keyed by value name (the
// table maps each name to its control or field). Types: bool, int, QString, QDate by the
// value's Kind. A name that is missing means "not applied" on load and "not written" on save.
struct SettingsSnapshot
{
    QMap<QString, QVariant> values;
    // The main window was neither maximised nor minimised when it was read; only then is its
    // size written, otherwise the stored size stays as it was.
    bool windowNormal = true;
    // The main window's geometry as the window system keeps it (its frame, screen and maximised
    // state), stored beside "height" and "width" as the binary value windowGeometryName(); empty
    // when an older store has only those two.
    QByteArray windowGeometry;

    bool contains(const QString &name) const { return values.contains(name); }
    QVariant value(const QString &name) const { return values.value(name); }
    void set(const QString &name, const QVariant &value) { values.insert(name, value); }
};

// A value of an unguarded group stored with a wrong type: the start-up sequence stops and
// shows `message`.
struct LoadError
{
    QString valueName;
    QString message;
};

// What the start-up's settings load decided.
struct LoadResult
{
    // To apply in table order. Controls appear only when a stored value is applied (or a rule
    // sets them); every field of the main window appears with its value after the load
    // (initial 0 or empty, the defaults set when absent, or the stored value).
    SettingsSnapshot values;

    // Set when the load stopped the start-up sequence; the values read before stay applied.
    std::optional<LoadError> error;

    // The caption of the label `Losnummer` after group A: "ScheinNr: 4711" or "Scheinnummer?".
    std::optional<QString> losnummerCaption;

    // The language index to apply after group C (any index outside 0..5 applies no language);
    // empty when the load stopped before.
    std::optional<int> language;
    // The language index as the store held it; empty on a first start (or when the value could
    // not be read), when the desktop's language is taken instead.
    std::optional<int> languageStored;

    bool sortieren = false;      // the sheet evaluation is enabled (load step 9 was reached)
    int laufMax = 100000;        // maximum computation runs after the load

    // The values that ended their group (wrong type), for diagnostics only: the load is silent.
    QStringList endedGroups;
};

// Load steps 1..12 over one key of the store. `today` decides the start-date rule.
LoadResult load(const SettingsKey &key, const QDate &today);

// Writes every value of the snapshot into the key in save order, with the table's types.
// Values the snapshot does not hold are not written (the stored ones stay), and so are height
// and width when the window was not in its normal state. The window geometry follows the
// table's values when the snapshot holds one. Returns the names whose snapshot value
// could not be converted to the value's type (those are not written either).
QStringList save(SettingsKey &key, const SettingsSnapshot &snapshot);

// What a window's save is merged against: the program's key as the file held it when the window
// loaded it, and the values the window showed right after the load.
struct SaveBase
{
    SettingsKey stored;
    SettingsSnapshot shown;
    bool valid = false;
};

// The whole round trip against the file: loading reads the program's key (a missing or
// damaged file simply has fewer values); *stored gets that key as it was read.
LoadResult loadFromFile(const QString &path, const QDate &today, QStringList *problems = nullptr,
                        SettingsKey *stored = nullptr);
// Saving re-reads the file under its lock (SettingsStore::update), so that other keys and values
// this program does not write stay, updates the program's key and replaces the file atomically.
// With a valid `base` a value is written when this window changed it since the load (the
// snapshot differs from base->shown) or when nobody else changed it (the file still holds what
// base->stored held, so single windows save exactly as before); a value that another copy of the
// program stored meanwhile and this window left alone stays. Without a base every value of the
// snapshot is written.
bool saveToFile(const QString &path, const SettingsSnapshot &snapshot, QString *error = nullptr,
                const SaveBase *base = nullptr);
// The merge of saveToFile() on keys: the values of `mine` (the snapshot saved into an empty key)
// that go into `current` (the key as the file holds it now).
void mergeInto(SettingsKey &current, const SettingsKey &mine, const SettingsKey &shownAtLoad, const SettingsKey &storedAtLoad);

// The value every mirrored control and field would have after a start-up load, keyed by
// the table's target (control objectName or field name, e.g. "CheckBox16", "UpDown7",
// "DateTimePicker2", "LosNr"): the loaded value, or the design value where the load applies
// none. The window size is left out. For commands that run the computation from the stored
// parameters without a window.
QMap<QString, QVariant> effectiveValues(const SettingsKey &key, const QDate &today);
// The same from the store file (a missing or damaged file gives the design values).
QMap<QString, QVariant> effectiveValuesFromFile(const QString &path, const QDate &today,
                                                QStringList *problems = nullptr);

// Date values as the store keeps them: an 8-byte little-endian IEEE double of days since
// 30.12.1899. Decoding fails (nullopt) on any other size or a value that is no date.
QByteArray encodeDate(const QDate &date);
std::optional<QDate> decodeDate(const QByteArray &bytes);

// The registry-style error text of a value read as the wrong type.
QString wrongTypeMessage(const QString &valueName);

} // namespace zahlora::settings
