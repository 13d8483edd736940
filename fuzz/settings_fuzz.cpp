// The settings store: whatever the file holds, what was read is saved and loads back equal (the
// values, their types and the keys), reading the file and parsing its bytes agree, and the
// start-up's load of what was read, saved by the shut-down, loads back to the same controls.

#include "FuzzSupport.h"

#include "storage/Settings.h"
#include "storage/SettingsStore.h"

using namespace zahlora;
using namespace zahlora::fuzz;

namespace {

bool sameContent(const SettingsStore &a, const SettingsStore &b, std::string &why)
{
    const QStringList pathsA = a.keyPaths();
    const QStringList pathsB = b.keyPaths();
    if (pathsA.size() != pathsB.size()) {
        why = "key paths " + show(pathsA.join(u'|')) + " vs " + show(pathsB.join(u'|'));
        return false;
    }
    for (qsizetype k = 0; k < pathsA.size(); ++k) {
        if (pathsA[k].compare(pathsB[k], Qt::CaseInsensitive) != 0) {
            why = "key path " + show(pathsA[k]) + " vs " + show(pathsB[k]);
            return false;
        }
        const SettingsKey *ka = a.findKey(pathsA[k]);
        const SettingsKey *kb = b.findKey(pathsB[k]);
        if (!ka || !kb || !(*ka == *kb)) {
            why = "the values of key " + show(pathsA[k]);
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    SettingsStore parsed(scratchPath(QStringLiteral("unused.conf")));
    parsed.parse(text);

    // Reading the file gives what parsing its bytes gives. A load reserves a buffer of the
    // largest file size (16 MiB), which costs more than all the rest, so only every eighth input
    // (by its content, so that an input always does the same) is read from disk.
    const QString path = scratchPath(QStringLiteral("settings.conf"));
    FUZZ_CHECK(writeFile(path, text), "cannot write the scratch store");
    SettingsStore fromFile(path);
    std::string why;
    if (qHash(text) % 8 == 0) {
        fromFile.load();
        FUZZ_CHECK(sameContent(parsed, fromFile, why), "reading the file differs from parsing it: " + why);
    } else {
        fromFile.parse(text);
    }

    // Saved, the store loads back equal, and saving that again writes the same bytes.
    const QByteArray saved = parsed.serialize();
    SettingsStore back(path);
    back.parse(saved);
    FUZZ_CHECK(back.problems().isEmpty(), "a saved store has problems: " + show(back.problems().join(u'\n')) + "\n" + saved.toStdString());
    FUZZ_CHECK(sameContent(parsed, back, why), "a saved store loads back different: " + why + "\n" + saved.toStdString());
    FUZZ_CHECK(back.serialize() == saved, "saving twice gives different files");
    FUZZ_CHECK(fromFile.save(), fromFile.errorString().toStdString());
    FUZZ_CHECK(readFile(path) == saved, "the saved file is not what was serialized");

    // The program's key: the start-up's load, saved by the shut-down into a fresh key, gives the
    // same controls on the next start.
    const QDate today(2026, 1, 10);
    const SettingsKey *key = parsed.findKey(SettingsStore::zahloraKeyPath());
    const SettingsKey own = key ? *key : SettingsKey();
    const settings::LoadResult first = settings::load(own, today);
    if (!first.error) {
        SettingsKey written;
        const QStringList unusable = settings::save(written, first.values);
        FUZZ_CHECK(unusable.isEmpty(), "loaded values that cannot be saved: " + show(unusable.join(u',')));
        const auto before = settings::effectiveValues(own, today);
        const auto after = settings::effectiveValues(written, today);
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            FUZZ_CHECK(after.value(it.key()) == it.value(),
                       "the control " + show(it.key()) + " changes over a save and load: " + show(it.value().toString())
                           + " vs " + show(after.value(it.key()).toString()));
        const settings::LoadResult second = settings::load(written, today);
        FUZZ_CHECK(!second.error && second.laufMax == first.laufMax && second.language == first.language
                       && second.losnummerCaption == first.losnummerCaption,
                   "the start-up decides differently after a save");
        FUZZ_CHECK(second.values.windowGeometry == first.values.windowGeometry,
                   "the window's geometry changes over a save and load");
    }
    return 0;
}
