#include "Dialogs.h"

#include <QDateEdit>
#include <QDesktopServices>
#include <QDialog>
#include <QLineEdit>
#include <QSpinBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace Dialogs {

namespace {

struct Script
{
    bool scripted = false;
    QVariantList answers;
    QStringList shown;
};

Script &script()
{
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
    answer = s.answers.isEmpty() ? QVariant() : s.answers.takeFirst();
    return true;
}

} // namespace

Answer question(QWidget *parent, const QString &caption, const QString &text)
{
    QVariant answer;
    if (scripted(QStringLiteral("question"), caption, text, answer))
        return answer.isValid() && answer.value<Answer>() == Answer::Yes ? Answer::Yes : Answer::No;
    return QMessageBox::question(parent, caption, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes
               ? Answer::Yes
               : Answer::No;
}

void information(QWidget *parent, const QString &caption, const QString &text)
{
    QVariant answer;
    if (scripted(QStringLiteral("information"), caption, text, answer))
        return;
    QMessageBox::information(parent, caption, text);
}

void error(QWidget *parent, const QString &text)
{
    QVariant answer;
    if (scripted(QStringLiteral("error"), QString(), text, answer))
        return;
    QMessageBox::critical(parent, QString(), text);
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
    const QString text = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, preset, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

QString openFileName(QWidget *parent, const QString &caption, const QString &directory, const QString &filter)
{
    QVariant answer;
    if (scripted(QStringLiteral("open"), caption, directory, answer))
        return answer.toString();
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
    if (scripted(QStringLiteral("print preview"), preview->windowTitle(), preview->objectName(), answer)) {
        if (answer.typeId() == QMetaType::QString && !answer.toString().isEmpty())
            saveAsPdf(answer.toString());
        return;
    }
    preview->exec();
}

void openUrl(const QUrl &url)
{
    QVariant answer;
    if (scripted(QStringLiteral("open url"), QString(), url.toString(), answer))
        return;
    QDesktopServices::openUrl(url);
}

bool runDialog(QDialog *dialog)
{
    QVariant answer;
    if (!scripted(QStringLiteral("dialog"), dialog->windowTitle(), dialog->objectName(), answer))
        return dialog->exec() == QDialog::Accepted;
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
        return true;
    }
    return answer.isValid() && answer.value<Answer>() == Answer::Yes;
}

void setScripted(bool on)
{
    script().scripted = on;
}

void scriptAnswers(const QVariantList &answers)
{
    script().answers = answers;
}

QStringList shown()
{
    return script().shown;
}

void clearShown()
{
    script().shown.clear();
}

} // namespace Dialogs
