/*
 * Reads and writes the click-script runner's settings key and builds and starts its process.
 * read() and writeChoice() work on a loaded key. readFromStore() and writeChoiceToStore() wrap
 * them around a settings file, the write running inside the store's update. programPath() and
 * isInstalled() locate the program. command() builds the argument list and refuses over-long or
 * NUL-bearing input, and its result is what start() launches detached.
 */
#include "handover/ClickRunner.h"

#include "handover/SiteAddress.h"
#include "storage/SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace zahlora::handover::runner {

namespace {

QString text(const SettingsKey *key, const QString &name)
{
    // A missing key or value reads as empty text, whatever the value's type.
    if (!key)
        return QString();
    const StoredValue *v = key->value(name);
    return v ? v->toString() : QString();
}

} // namespace

void Parameters::fillEmptyNumbers()
{
    // Only the two number parameters receive a default. Empty texts stay empty.
    if (zahl1.isEmpty())
        zahl1 = QStringLiteral("0");
    if (zahl2.isEmpty())
        zahl2 = QStringLiteral("0");
}

Settings read(const SettingsKey *key)
{
    Settings s;
    // The folder is read here, but writeChoice() never writes it.
    s.folder = text(key, ValueNames::folder());
    s.script = text(key, ValueNames::script());
    s.parameters.zahl1 = text(key, ValueNames::zahl1());
    s.parameters.text1 = text(key, ValueNames::text1());
    s.parameters.zahl2 = text(key, ValueNames::zahl2());
    s.parameters.text2 = text(key, ValueNames::text2());
    return s;
}

void writeChoice(SettingsKey &key, const QString &script, const Parameters &parameters)
{
    key.setValue(ValueNames::script(), StoredValue::string(script));
    key.setValue(ValueNames::zahl1(), StoredValue::string(parameters.zahl1));
    key.setValue(ValueNames::text1(), StoredValue::string(parameters.text1));
    key.setValue(ValueNames::zahl2(), StoredValue::string(parameters.zahl2));
    key.setValue(ValueNames::text2(), StoredValue::string(parameters.text2));
}

Settings readFromStore(const QString &storePath)
{
    SettingsStore store(storePath);
    // The result of load() is not checked. findKey's result goes to read(), which treats nullptr
    // as every value being empty.
    store.load();
    return read(store.findKey(keyPath()));
}

bool writeChoiceToStore(const QString &storePath, const QString &script, const Parameters &parameters, QString *error)
{
    SettingsStore store(storePath);
    // Under the store's lock, on what the file holds now: the window's own values stay.
    if (store.update([&](SettingsStore &s) { writeChoice(s.key(keyPath()), script, parameters); }))
        return true;
    if (error)
        *error = store.errorString();
    return false;
}

QString programPath(const QString &folder, Platform platform)
{
    // The folder is used exactly as stored, with no separator added or removed before the program
    // name.
    return folder + (platform == Platform::Windows ? QStringLiteral("\\Tastomat.exe") : QStringLiteral("/Tastomat"));
}

bool isInstalled(const QString &program)
{
    const QFileInfo info(program);
    // A directory or a non-executable file both count as not installed.
    return info.isFile() && info.isExecutable();
}

QUrl installerUrl(const QUrl &site)
{
    return siteUrl(site, QStringLiteral("/klickwerk/"));
}

QString parameterText(const QString &filledScript, const Parameters &parameters)
{
    QString line = QStringLiteral("START");
    // Each value adds one blank, a quotation mark, the value and a closing mark. Script "a.txt"
    // with the default parameters gives 'START "a.txt" "0" "Login" "0" "Passwort"', 40 characters.
    for (const QString &value : {filledScript, parameters.zahl1, parameters.text1, parameters.zahl2, parameters.text2})
        line += QStringLiteral(" \"") + value + QLatin1Char('"');
    return line;
}

std::optional<Command> command(const QString &program, const QString &filledScript, const Parameters &parameters,
                               QString *error)
{
    const auto refuse = [&](const QString &why) -> std::optional<Command> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (program.size() > MaxTextLength)
        return refuse(QStringLiteral("The runner's path is longer than %1 characters; the runner was not started.")
                          .arg(MaxTextLength));
    // The length is measured with the script as given. toNativeSeparators only swaps one character
    // for another, so the argument built below has the same length.
    if (parameterText(filledScript, parameters).size() > MaxTextLength)
        return refuse(QStringLiteral("The runner's parameters are longer than %1 characters; the runner was not "
                                     "started.")
                          .arg(MaxTextLength));
    Command c{program,
              {QStringLiteral("START"), QDir::toNativeSeparators(filledScript), parameters.zahl1, parameters.text1,
               parameters.zahl2, parameters.text2}};
    // Every argument is checked, including "START" and the script path.
    for (const QString &argument : std::as_const(c.arguments))
        if (argument.contains(QChar(u'\0')))
            return refuse(QStringLiteral("A runner parameter holds a NUL character; the runner was not started."));
    return c;
}

bool start(const Command &command, qint64 *pid, QString *error)
{
    QProcess process;
    process.setProgram(command.program);
    process.setArguments(command.arguments);
    // startDetached fills *pid only when a pointer is given. errorString() then explains a failed
    // start.
    if (process.startDetached(pid))
        return true;
    if (error)
        *error = QStringLiteral("Cannot start the runner '%1': %2")
                     .arg(QDir::toNativeSeparators(command.program), process.errorString());
    return false;
}

} // namespace zahlora::handover::runner
