#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace zahlora {
class SettingsKey;
}

namespace zahlora::handover::runner {

// The click-script runner is a program of its own (Tastomat). It keeps its folder in its own key
// of the settings store; this program keeps the script it last chose and the four parameters
// there too.
inline QString keyPath() { return QStringLiteral("\\SOFTWARE\\Tessmar\\Klickwerk\\Settings"); }

// The four parameters handed to the runner after the script.
struct Parameters
{
    QString zahl1 = QStringLiteral("0");
    QString text1 = QStringLiteral("Login");
    QString zahl2 = QStringLiteral("0");
    QString text2 = QStringLiteral("Passwort");

    // When the script dialog closes (OK or Cancel), an empty ZAHL1 or ZAHL2 becomes "0".
    void fillEmptyNumbers();

    friend bool operator==(const Parameters &, const Parameters &) = default;
};

// Values of the key, all texts; an absent value (or one of another type) reads as empty.
struct Settings
{
    QString folder;       // "Path": never written by this program
    QString script;       // "ZahloraScript"
    Parameters parameters;
};

// The value names, once.
struct ValueNames
{
    static QString folder() { return QStringLiteral("Path"); }
    static QString script() { return QStringLiteral("ZahloraScript"); }
    static QString zahl1() { return QStringLiteral("ZahloraZahl1"); }
    static QString text1() { return QStringLiteral("ZahloraText1"); }
    static QString zahl2() { return QStringLiteral("ZahloraZahl2"); }
    static QString text2() { return QStringLiteral("ZahloraText2"); }
};

// From the key (nullptr: the key does not exist, every value empty). The dialog's fields take
// these texts as they are, empty ones included.
Settings read(const SettingsKey *key);
// After OK in the script dialog: the chosen script and the four parameters.
void writeChoice(SettingsKey &key, const QString &script, const Parameters &parameters);

// The same against the store file (nullopt-free: a missing or damaged file reads as empty).
Settings readFromStore(const QString &storePath);
// Re-reads the file so that every other key and value stays, then replaces it atomically.
bool writeChoiceToStore(const QString &storePath, const QString &script, const Parameters &parameters,
                        QString *error = nullptr);

enum class Platform { Unix, Windows };
#ifdef Q_OS_WIN
inline constexpr Platform nativePlatform = Platform::Windows;
#else
inline constexpr Platform nativePlatform = Platform::Unix;
#endif

// "Path" + "/Tastomat" (Unix) or "Path" + "\Tastomat.exe" (Windows). An empty "Path" gives a
// program in the root folder, which is not there, so the install question follows.
QString programPath(const QString &folder, Platform platform = nativePlatform);

// The runner is there when its program is an executable file. When it is not, the window asks
// installQuestion() under installCaption() and on Yes opens installerUrl(site).
bool isInstalled(const QString &program);
inline QString installQuestion() { return QStringLiteral("Tessmars Klickwerk installieren?"); }
inline QString installCaption() { return QStringLiteral("Klickwerk jetzt installieren?"); }
QUrl installerUrl(const QUrl &site);

inline constexpr int MaxTextLength = 1024;

// The runner's command: the program and its argument list START, the filled script, ZAHL1,
// TEXT1, ZAHL2, TEXT2. The program is started directly, never through a shell, so a value
// holding quotation marks or blanks stays one argument.
struct Command
{
    QString program;
    QStringList arguments;
};

// The runner's parameter line as it would be written out: START followed by the five
// arguments, each in double quotation marks after one blank. Only its length is used: the
// runner accepts at most MaxTextLength characters.
QString parameterText(const QString &filledScript, const Parameters &parameters);

// nullopt and *error when the program path or the parameter text is longer than
// MaxTextLength characters, or an argument holds a NUL character (it cannot be passed on).
std::optional<Command> command(const QString &program, const QString &filledScript, const Parameters &parameters,
                               QString *error = nullptr);

// Starts the runner as a process of its own, without waiting for it. false and *error when it
// could not be started.
bool start(const Command &command, qint64 *pid = nullptr, QString *error = nullptr);

} // namespace zahlora::handover::runner
