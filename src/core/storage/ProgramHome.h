#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zahlora::programhome {

// The program's Home: the folder of every file it writes and keeps (the draw file, "Tipps/",
// the reports, the printout, "Script/", the hand-over pages). It is chosen once at start-up,
// the same way by the window and by zahlora-cli:
//
//   1. the folder given with --home, a whole program folder (its read-only data included);
//   2. else the program folder, when it is writable and holds the draw file: the portable mode,
//      everything beside the program;
//   3. else the per-user data folder (~/.local/share/Tessmar/Zahlora, the window's
//      QStandardPaths::AppDataLocation), made on the first start and given a copy of the
//      installed draw file.
//
// Read-only data (the languages, the user guides, the win sound, the sample click script, the
// installed draw file) is looked up in Home, beside the program, in the install's share folders
// beside it (bin/../share/zahlora) and in the system's data folders ("zahlora/" under
// QStandardPaths::GenericDataLocation). The settings stay in the per-user configuration folder.

enum class Mode {
    Given,      // --home DIR
    Portable,   // the program folder
    PerUser,    // the per-user data folder
};

struct Places
{
    QString given;             // --home DIR; empty when not given
    QString programFolder;     // the folder of the running program
    QString perUserFolder;     // the per-user data folder
    QStringList dataFolders;   // read-only data after Home, in search order
    // Whether the program may write in a folder; empty: the file system's answer for this user.
    std::function<bool(const QString &folder)> writable;
};

struct Home
{
    QString folder;                 // absolute, ending in '/'; empty when error is set
    Mode mode = Mode::Portable;
    QStringList dataFolders;        // Home first, then Places::dataFolders (each ending in '/')
    bool copiedDrawFile = false;    // this start gave the per-user folder the installed draw file
    // Draws of the installed draw file newer than the per-user history's newest, which this start
    // appended to it (a newer package brings its draws); packageError says why that failed (the
    // history then stays as it was).
    int packageDraws = 0;
    QString packageError;
    QString error;                  // why no Home could be had (a --home folder that is missing,
                                    // a per-user folder that cannot be made)

    bool ok() const { return error.isEmpty(); }
    // The first of dataFolders that holds `relative` ("land/Zahlora.txt", "yippee.wav"); when
    // none does, the path in Home (which then does not exist).
    QString dataFile(const QString &relative) const;
};

// The places of this system: the program folder of the running executable, the per-user data
// folder and the read-only data folders named above.
Places standardPlaces(const QString &given = QString());

// The per-user data folder: <GenericDataLocation>/Tessmar/Zahlora, the same for the window
// (whose organisation and application names make it its AppDataLocation) and zahlora-cli.
QString perUserFolder();

// Chooses Home as described above. In the per-user mode a folder without a draw file (and
// without an older "Zahlen.dat") gets a copy of the first installed draw file found in the data
// folders, under the draw file's lock, so that two first starts copy it once; a folder with one
// gets the installed draws that are newer than its newest (mergePackageDraws).
Home choose(const Places &places);

// Appends the draws of `installed` dated after the newest draw of `history` to `history`, in
// date order, under its lock; every record already there stays byte for byte. Returns how many;
// a missing or unreadable installed file adds none. nullopt with *error when the history cannot
// be read or written.
std::optional<int> mergePackageDraws(const QString &installed, const QString &history, QString *error);

// Where the texts a player reads go (the printout "Tipp.txt", the reports "Test.txt", "Test.rtf",
// "Filter.txt", saved charts): with Home in the per-user data folder, a folder the player does
// not look into, the folder "Zahlora" in the documents folder (in the home folder when there is
// no documents folder); otherwise Home itself. Ends in '/'.
QString readerFolder(const QString &home, Mode mode, const QString &documentsFolder, const QString &homeFolder);

// "portable", "per-user", "given": how zahlora-cli names the mode.
QString modeName(Mode mode);

} // namespace zahlora::programhome
