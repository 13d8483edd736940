#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <optional>

class QDialog;
class QWidget;

// Every message box, input box and file dialog of the program goes through here, so that tests
// can answer them in advance instead of blocking on a modal window.
namespace Dialogs {

enum class Answer { Yes, No };

Answer question(QWidget *parent, const QString &caption, const QString &text);
void information(QWidget *parent, const QString &caption, const QString &text);
void error(QWidget *parent, const QString &text);
// The answer, or nullopt when the user cancels.
std::optional<QString> input(QWidget *parent, const QString &caption, const QString &prompt, const QString &preset);
// An empty string when the user cancels.
QString openFileName(QWidget *parent, const QString &caption, const QString &directory, const QString &filter);
QString saveFileName(QWidget *parent, const QString &caption, const QString &proposed, const QString &filter);

// Runs one of the program's own dialogs modally; true when it ends with OK. Scripted, the answer
// is an Answer (Yes: OK, No: Abort) or a QVariantMap of control names and values (a spin box's
// number, an edit's text, a date edit's date) that are set in the dialog before OK.
bool runDialog(QDialog *dialog);

// Runs a print preview modally. Scripted, it is not shown: a scripted answer that is a file name
// saves the pages there as PDF with `saveAsPdf`, as the preview's own button does; no answer
// closes it unprinted.
void printPreview(QDialog *preview, const std::function<void(const QString &)> &saveAsPdf);

// Opens an address or a local file with the desktop's handler; a failure is ignored.
void openUrl(const QUrl &url);

// Test seam. In scripted mode no window is shown: each call takes the next scripted answer
// (an Answer, a QString, or an invalid QVariant for "cancel") and records what it was asked.
// A call with no answer left cancels (No for questions).
void setScripted(bool scripted);
void scriptAnswers(const QVariantList &answers);
QStringList shown();       // "kind: caption | text" of every dialog (and opened address) since the last clear
void clearShown();

} // namespace Dialogs
