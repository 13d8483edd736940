#pragma once

#include "sheet/TipSheet.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <optional>

namespace zahlora::handover::script {

// Click scripts (".tks", in the folder "Script" beside the program) belong to the runner; the
// program only fills in the placeholders:
//   [Z<i>_<j>]        number i (1..6) of tip row j (1..12); an empty field removes it
//   [MELDUNGFERTIG]   readyMessage()
//   [SA]              "JA" for the Saturday lottery, otherwise "NEIN"
// Placeholders are matched without regard to letter case (ASCII letters only), and only whole:
// "[Z1_1]" is not found inside "[Z1_10]".

enum class Lottery { Saturday, Wednesday };
QString lotteryName(Lottery lottery);   // "Saturday Lotto", "Wednesday Lotto"

inline QString folderName() { return QStringLiteral("Script"); }
inline QString extension() { return QStringLiteral("tks"); }
inline QString dialogFilter() { return QStringLiteral("Tessmars Click Script (*.tks)"); }
QString readyMessage();

// Scripts larger than this are refused (a click script is a page of text).
inline constexpr qint64 MaxScriptSize = 4 * 1024 * 1024;

// The text each placeholder stands for; nullopt when the name (the text between the
// brackets) is no placeholder.
std::optional<QString> placeholderValue(QStringView name, const TipSheet &sheet, Lottery lottery);

// Replaces every placeholder in one pass over the text: what a replacement inserts is never
// searched again, and text around a removed placeholder never joins into a new one.
QString fill(QStringView script, const TipSheet &sheet, Lottery lottery);

// A script's bytes as text and back, keeping its encoding: UTF-8 (with or without its byte
// order mark) when the bytes are valid UTF-8, otherwise a single-byte code page (Latin-1).
struct Text
{
    enum class Encoding { Utf8, Utf8WithBom, Latin1 };
    QString text;
    Encoding encoding = Encoding::Utf8;
};
Text decode(const QByteArray &bytes);
// Characters that the Latin-1 form cannot hold become '?'.
QByteArray encode(const Text &text);

// Reads a script (at most MaxScriptSize bytes). nullopt and *error when it cannot be read.
std::optional<Text> read(const QString &path, QString *error = nullptr);

// The filled script: folder "Tipps" in home, named "yyyymmdd.tks" after today.
QString filledScriptPath(const QString &home, const QDate &today);

// Reads the script at scriptPath, fills it and writes it to outPath (replaced atomically, the
// folder created when missing). false and *error when reading or writing fails; then the
// runner must not be started.
bool writeFilled(const QString &scriptPath, const QString &outPath, const TipSheet &sheet, Lottery lottery,
                 QString *error = nullptr);

} // namespace zahlora::handover::script
