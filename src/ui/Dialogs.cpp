/*
 * Wraps the program's message boxes, input, file, print-preview and custom dialogs behind one set
 * of calls. A process-wide script can turn off every real dialog. In scripted mode each call
 * appends "kind: caption | text" to a log and takes its answer from the front of a queue. An empty
 * queue yields an invalid answer, which each call maps to its own cancel or default. Button texts
 * set for the chosen language apply to the real message boxes.
 */
#include "Dialogs.h"

#include <QAbstractButton>
#include <QDateEdit>
#include <QDesktopServices>
#include <QDialog>
#include <QLineEdit>
#include <QSpinBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace Dialogs {

namespace {

// The shared state of scripted mode and of the localised button texts.
struct Script
{
    bool scripted = false;
    // Answers are consumed front first, one per dialog call, plus extra ones inside runDialog.
    QVariantList answers;
    QStringList shown;
    // The default button of the most recent question, recorded even when the call is scripted.
    Answer lastDefault = Answer::Yes;
    ButtonTexts buttons;
};

Script &script()
{
    // A single instance for the whole process, created on first use.
    static Script s;
    return s;
}

// Returns true when the call is scripted; `answer` then holds the scripted answer.
bool scripted(const QString &kind, const QString &caption, const QString &text, QVariant &answer)
{
    Script &s = script();
    if (!s.scripted)
        return false;
    s.shown.append(kind + QStringLiteral(": ") + caption + QStringLiteral(" | ") + text);
    // An empty queue yields an invalid QVariant: question becomes No, input becomes a cancel, open
    // and save become an empty file name, and openUrl becomes true.
    answer = s.answers.isEmpty() ? QVariant() : s.answers.takeFirst();
    return true;
}

// A message box whose buttons speak the language chosen.
int ask(QWidget *parent, QMessageBox::Icon icon, const QString &caption, const QString &text,
        QMessageBox::StandardButtons buttons, QMessageBox::StandardButton preset)
{
    QMessageBox box(icon, caption, text, buttons, parent);
    box.setDefaultButton(preset);
    const ButtonTexts &t = script().buttons;
    // Only these five standard buttons are renamed; an empty text keeps the label the style gives.
    const std::pair<QMessageBox::StandardButton, QString> words[] = {{QMessageBox::Yes, t.yes},
                                                                   {QMessageBox::No, t.no},
                                                                   {QMessageBox::YesToAll, t.yesToAll},
                                                                   {QMessageBox::Ok, t.ok},
                                                                   {QMessageBox::Cancel, t.cancel}};
    for (const auto &[which, word] : words)
        if (QAbstractButton *b = box.button(which); b && !word.isEmpty())
            b->setText(word);
    return box.exec();
}

} // namespace

void setButtonTexts(const ButtonTexts &texts)
{
    script().buttons = texts;
}

Answer question(QWidget *parent, const QString &caption, const QString &text, Answer defaultAnswer)
{
    // Stored before the scripted check so tests can read the preset through lastQuestionDefault.
    script().lastDefault = defaultAnswer;
    QVariant answer;
    if (scripted(QStringLiteral("question"), caption, text, answer))
        return answer.isValid() && answer.value<Answer>() == Answer::Yes ? Answer::Yes : Answer::No;
    const QMessageBox::StandardButton preset = defaultAnswer == Answer::No ? QMessageBox::No : QMessageBox::Yes;
    return ask(parent, QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, preset) == QMessageBox::Yes
               ? Answer::Yes
               : Answer::No;
}

Answer questionWithYesToAll(QWidget *parent, const QString &caption, const QString &text)
{
    script().lastDefault = Answer::Yes;
    QVariant answer;
    if (scripted(QStringLiteral("question"), caption, text, answer))
        return answer.isValid() ? answer.value<Answer>() : Answer::No;
    // Any result other than Yes or YesToAll, such as closing the box, counts as No.
    switch (ask(parent, QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No,
                QMessageBox::Yes)) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::YesToAll:
        return Answer::YesToAll;
    default:
        return Answer::No;
    }
}

// In scripted mode the answer taken from the queue is discarded.
void information(QWidget *parent, const QString &caption, const QString &text)
{
    QVariant answer;
    if (scripted(QStringLiteral("information"), caption, text, answer))
        return;
    ask(parent, QMessageBox::Information, caption, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool informationWithAction(QWidget *parent, const QString &caption, const QString &text, const QString &action)
{
    QVariant answer;
    if (scripted(QStringLiteral("information"), caption, text, answer))
        return answer.isValid() && answer.value<Answer>() == Answer::Yes;
    // Built directly rather than through ask because it needs an extra ActionRole button; the
    // result is whether that button, not OK, was clicked.
    QMessageBox box(QMessageBox::Information, caption, text, QMessageBox::Ok, parent);
    box.setDefaultButton(QMessageBox::Ok);
    if (const QString &ok = script().buttons.ok; !ok.isEmpty())
        box.button(QMessageBox::Ok)->setText(ok);
    QAbstractButton *act = box.addButton(action, QMessageBox::ActionRole);
    box.exec();
    return box.clickedButton() == act;
}

void error(QWidget *parent, const QString &text)
{
    QVariant answer;
    if (scripted(QStringLiteral("error"), QString(), text, answer))
        return;
    // An error box has no caption; its log entry shows an empty caption too.
    ask(parent, QMessageBox::Critical, QString(), text, QMessageBox::Ok, QMessageBox::Ok);
}

std::optional<QString> input(QWidget *parent, const QString &caption, const QString &prompt, const QString &preset)
{
    QVariant answer;
    if (scripted(QStringLiteral("input"), caption, prompt, answer)) {
        if (!answer.isValid())
            return std::nullopt;
        return answer.toString();
    }
    bool ok = false;
    // The dialog clears ok when the user cancels, which becomes nullopt; the preset appears as the
    // initial text.
    const QString text = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, preset, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

QString openFileName(QWidget *parent, const QString &caption, const QString &directory, const QString &filter)
{
    QVariant answer;
    // The directory is logged in the text place; a scripted answer is used as the file name.
    if (scripted(QStringLiteral("open"), caption, directory, answer))
        return answer.toString();
    // A cancelled file dialog returns an empty string, which callers take as no file.
    return QFileDialog::getOpenFileName(parent, caption, directory, filter);
}

QString saveFileName(QWidget *parent, const QString &caption, const QString &proposed, const QString &filter)
{
    QVariant answer;
    if (scripted(QStringLiteral("save"), caption, proposed, answer))
        return answer.toString();
    return QFileDialog::getSaveFileName(parent, caption, proposed, filter);
}

void printPreview(QDialog *preview, const std::function<void(const QString &)> &saveAsPdf)
{
    QVariant answer;
    // Scripted, the preview is not shown; a non-empty string answer is the path handed to
    // saveAsPdf.
    if (scripted(QStringLiteral("print preview"), preview->windowTitle(), preview->objectName(), answer)) {
        if (answer.typeId() == QMetaType::QString && !answer.toString().isEmpty())
            saveAsPdf(answer.toString());
        return;
    }
    preview->exec();
}

bool openUrl(const QUrl &url)
{
    QVariant answer;
    // Only an explicit false fails; any other answer, including none, counts as an opened link.
    if (scripted(QStringLiteral("open url"), QString(), url.toString(), answer))
        return !(answer.typeId() == QMetaType::Bool && !answer.toBool());
    return QDesktopServices::openUrl(url);
}

bool runDialog(QDialog *dialog)
{
    QVariant answer;
    if (!scripted(QStringLiteral("dialog"), dialog->windowTitle(), dialog->objectName(), answer))
        return dialog->exec() == QDialog::Accepted;
    // Each answer is one press of OK (or Abort); an OK the dialog refuses leaves it open for the next.
    for (;;) {
        // A map sets child controls by object name before pressing OK; names that match no spin
        // box, date edit or line edit are ignored.
        if (answer.typeId() == QMetaType::QVariantMap) {
            const QVariantMap values = answer.toMap();
            for (auto it = values.begin(); it != values.end(); ++it) {
                QObject *control = dialog->findChild<QObject *>(it.key());
                if (auto *spin = qobject_cast<QSpinBox *>(control))
                    spin->setValue(it.value().toInt());
                else if (auto *date = qobject_cast<QDateEdit *>(control))
                    date->setDate(it.value().toDate());
                else if (auto *edit = qobject_cast<QLineEdit *>(control))
                    edit->setText(it.value().toString());
            }
        } else if (!answer.isValid() || answer.value<Answer>() != Answer::Yes) {
            return false;
        }
        // The result is reset first so that an accept() which refuses to close leaves it Rejected,
        // and that refusal can be detected.
        dialog->setResult(QDialog::Rejected);
        dialog->accept();
        if (dialog->result() == QDialog::Accepted)
            return true;
        Script &s = script();
        // A refused OK with no answers left ends the loop as a failure; further answers are taken
        // here without adding to the log.
        if (s.answers.isEmpty())
            return false;
        answer = s.answers.takeFirst();
    }
}

void setScripted(bool on)
{
    script().scripted = on;
}

void scriptAnswers(const QVariantList &answers)
{
    // Replaces the whole queue, dropping any answers left from before.
    script().answers = answers;
}

QStringList shown()
{
    // Returns a copy; clearShown empties the log between checks.
    return script().shown;
}

void clearShown()
{
    script().shown.clear();
}

Answer lastQuestionDefault()
{
    return script().lastDefault;
}

} // namespace Dialogs
