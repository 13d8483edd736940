/*
 * Decides at start-up which folder holds everything the program writes, and which read-only data
 * folders are searched after it. standardPlaces collects this system's candidate folders into
 * Places. choose picks the Given, Portable or PerUser mode from them and builds Home::dataFolders
 * with Home first and duplicates dropped. In the per-user mode it either copies the first
 * installed draw file into a folder without a history, or merges newer installed draws into the
 * existing one. Failures are reported through Home::error or Home::packageError, not thrown.
 */
#include "storage/ProgramHome.h"

#include "files/FileLock.h"
#include "files/InputFile.h"
#include "history/DrawFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

#include <unistd.h>

namespace zahlora::programhome {

namespace {

// Gives an absolute, cleaned path ending in '/', so that choose's duplicate check compares like
// with like and file names can be appended directly; "x/../y" under "/opt" becomes "/opt/y/".
QString asFolder(const QString &path)
{
    QString folder = QDir::cleanPath(QDir(path).absolutePath());
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

bool writableByThisUser(const QString &folder)
{
    // Both rights are asked for because making files in a folder needs write and search
    // permission.
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

// Gives a per-user folder without a history the installed draw file.
bool copyInstalledDrawFile(Home &home)
{
    DrawFile target(home.folder + DrawFile::defaultFileName());
    // An older legacy file also counts as an existing history, so a fresh copy never sits beside
    // it.
    if (target.exists() || QFileInfo::exists(home.folder + DrawFile::legacyFileName()))
        return true;
    QString source;
    // mid(1) skips the first data folder, which is Home itself.
    for (const QString &folder : home.dataFolders.mid(1)) {
        if (QFileInfo(folder + DrawFile::defaultFileName()).isFile()) {
            source = folder + DrawFile::defaultFileName();
            break;
        }
    }
    if (source.isEmpty())
        return true;   // nothing installed: the start-up asks for the draws as without a file
    // The existence check is repeated after taking the lock, so that of two simultaneous first
    // starts only one copies.
    const auto lock = target.lockForChange();
    if (!lock) {
        home.error = target.errorString();
        return false;
    }
    if (target.exists())
        return true;   // another first start copied it a moment ago
    QString reason;
    const auto bytes = inputfile::read(source, inputfile::MaxSize, &reason);
    if (!bytes) {
        home.error = QStringLiteral("Cannot read the installed draw file '%1': %2").arg(QDir::toNativeSeparators(source), reason);
        return false;
    }
    if (!target.writeBytes(*bytes)) {
        home.error = target.errorString();
        return false;
    }
    home.copiedDrawFile = true;
    return true;
}

// The first installed draw file of the data folders after Home; empty when there is none.
QString installedDrawFile(const Home &home)
{
    for (const QString &folder : home.dataFolders.mid(1))
        if (QFileInfo(folder + DrawFile::defaultFileName()).isFile())
            return folder + DrawFile::defaultFileName();
    return {};
}

} // namespace

std::optional<int> mergePackageDraws(const QString &installed, const QString &history, QString *error)
{
    DrawFile source(installed);
    const auto offered = source.readAll();
    // An unreadable or empty installed file is no error: nothing is offered, so none is added.
    if (!offered || offered->isEmpty())
        return 0;
    DrawFile target(history);
    // A missing history is not created here; choose calls this only when no copy was made this
    // start.
    if (!target.exists())
        return 0;
    const auto lock = target.lockForChange();
    if (!lock) {
        *error = target.errorString();
        return std::nullopt;
    }
    const auto stored = target.readAll();
    if (!stored) {
        *error = target.errorString();
        return std::nullopt;
    }
    // Starting at 0.0 lets an empty history accept every offered record with a positive date.
    double newest = 0.0;
    for (const DrawRecord &r : *stored)
        newest = std::max(newest, r.date);
    QVector<DrawRecord> newer;
    for (const DrawRecord &r : *offered)
        if (r.date > newest && (newer.isEmpty() || r.date > newer.last().date))
            newer.append(r);
    if (newer.isEmpty())
        return 0;
    if (!target.append(newer)) {
        *error = target.errorString();
        return std::nullopt;
    }
    return int(newer.size());
}

QString Home::dataFile(const QString &relative) const
{
    for (const QString &folder : dataFolders)
        if (QFileInfo::exists(folder + relative))
            return folder + relative;
    // When no data folder holds the file, the path in Home is returned even though it does not
    // exist yet.
    return folder + relative;
}

QString perUserFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Falls back to the usual XDG location when Qt reports none.
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/Tessmar/Zahlora");
}

Places standardPlaces(const QString &given)
{
    Places places;
    places.given = given;
    places.programFolder = QCoreApplication::applicationDirPath();
    places.perUserFolder = perUserFolder();
    // Beside the program (the portable mode and the build), then the install the program belongs
    // to (bin/../share), then the system's data folders. The guides are data like the rest: a
    // system may leave out share/doc.
    places.dataFolders << places.programFolder << places.programFolder + QStringLiteral("/../share/zahlora");
    places.dataFolders += QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("zahlora"),
                                                    QStandardPaths::LocateDirectory);
    return places;
}

Home choose(const Places &places)
{
    Home home;
    // An injected test replaces the file-system check, so that choose can be exercised without
    // real permissions.
    const auto writable = places.writable ? places.writable : writableByThisUser;
    const QString program = asFolder(places.programFolder);
    if (!places.given.isEmpty()) {
        home.mode = Mode::Given;
        if (!QFileInfo(places.given).isDir()) {
            home.error = QStringLiteral("The program folder '%1' does not exist.").arg(places.given);
            return home;
        }
        home.folder = asFolder(places.given);
    } else if (writable(program) && QFileInfo(program + DrawFile::defaultFileName()).isFile()) {
        home.mode = Mode::Portable;
        home.folder = program;
    } else {
        home.mode = Mode::PerUser;
        home.folder = asFolder(places.perUserFolder);
        // mkpath also succeeds when the folder already exists, so later starts pass here.
        if (!QDir().mkpath(home.folder)) {
            home.error = QStringLiteral("Cannot make the data folder '%1'.").arg(QDir::toNativeSeparators(home.folder));
            home.folder.clear();
            return home;
        }
    }
    home.dataFolders << home.folder;
    // A --home folder is a whole program folder, as it always was: its data is its own.
    for (const QString &folder : home.mode == Mode::Given ? QStringList() : places.dataFolders) {
        const QString f = asFolder(folder);
        if (!home.dataFolders.contains(f))
            home.dataFolders << f;
    }
    // copyInstalledDrawFile has already set error, so ok() is false; clearing folder keeps the
    // rule that folder is empty on error.
    if (home.mode == Mode::PerUser && !copyInstalledDrawFile(home)) {
        home.folder.clear();
        return home;
    }
    // A newer package brings its draws into a history that an older one started.
    if (home.mode == Mode::PerUser && !home.copiedDrawFile) {
        const QString installed = installedDrawFile(home);
        if (!installed.isEmpty())
            home.packageDraws = mergePackageDraws(installed, home.folder + DrawFile::defaultFileName(), &home.packageError).value_or(0);
    }
    return home;
}

QString readerFolder(const QString &home, Mode mode, const QString &documentsFolder, const QString &homeFolder)
{
    // For example, PerUser with documents "/home/a/Documents" gives "/home/a/Documents/Zahlora/";
    // an empty documents folder uses homeFolder instead.
    auto slashed = [](QString folder) { return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'); };
    if (mode != Mode::PerUser)
        return slashed(home);
    const QString base = documentsFolder.isEmpty() ? homeFolder : documentsFolder;
    return slashed(slashed(base) + QStringLiteral("Zahlora"));
}

QString modeName(Mode mode)
{
    // PerUser, and any value outside the enum, falls through to "per-user".
    switch (mode) {
    case Mode::Given:
        return QStringLiteral("given");
    case Mode::Portable:
        return QStringLiteral("portable");
    case Mode::PerUser:
        break;
    }
    return QStringLiteral("per-user");
}

} // namespace zahlora::programhome
