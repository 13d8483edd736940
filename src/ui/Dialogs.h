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

enum class Answer { Yes, No, YesToAll };

// A Yes/No box; `defaultAnswer` is the button Enter presses (No where a Yes loses something).
Answer question(QWidget *parent, const QString &caption, const QString &text, Answer defaultAnswer = Answer::Yes);
// A Yes/Yes to all/No box (one question of many alike): Yes to all answers every later one.
Answer questionWithYesToAll(QWidget *parent, const QString &caption, const QString &text);
void information(QWidget *parent, const QString &caption, const QString &text);
// An information box with a second button beside OK that offers one action on what it reports
// ("Rückgängig"); true when that button was pressed. Scripted, Yes presses it.
bool informationWithAction(QWidget *parent, const QString &caption, const QString &text, const QString &action);
void error(QWidget *parent, const QString &text);
// The answer, or nullopt when the user cancels.
std::optional<QString> input(QWidget *parent, const QString &caption, const QString &prompt, const QString &preset);
// An empty string when the user cancels.
QString openFileName(QWidget *parent, const QString &caption, const QString &directory, const QString &filter);
QString saveFileName(QWidget *parent, const QString &caption, const QString &proposed, const QString &filter);

// Runs one of the program's own dialogs modally; true when it ends with OK. A dialog may refuse
// OK (its accept() keeps it open): then the user goes on in it. Scripted, each answer is an
// Answer (Yes: OK, No: Abort) or a QVariantMap of control names and values (a spin box's number,
// an edit's text, a date edit's date) that are set in the dialog before OK; a refused OK takes
// the next answer, and none left cancels with the dialog's fields as they are.
bool runDialog(QDialog *dialog);

// Runs a print preview modally. Scripted, it is not shown: a scripted answer that is a file name
// saves the pages there as PDF with `saveAsPdf`, as the preview's own button does; no answer
// closes it unprinted.
void printPreview(QDialog *preview, const std::function<void(const QString &)> &saveAsPdf);

// The words of the message boxes' buttons in the language chosen (Qt's own translation has none
// for some languages); an empty text keeps Qt's.
struct ButtonTexts
{
    QString yes, no, yesToAll, ok, cancel;
};
void setButtonTexts(const ButtonTexts &texts);

// Opens an address or a local file with the desktop's handler; false when no program took it.
// Scripted, an answer `false` stands for no program.
bool openUrl(const QUrl &url);

// Test seam. In scripted mode no window is shown: each call takes the next scripted answer
// (an Answer, a QString, or an invalid QVariant for "cancel") and records what it was asked.
// A call with no answer left cancels (No for questions).
void setScripted(bool scripted);
void scriptAnswers(const QVariantList &answers);
QStringList shown();       // "kind: caption | text" of every dialog (and opened address) since the last clear
void clearShown();
// The default button of the last question asked.
Answer lastQuestionDefault();

} // namespace Dialogs
