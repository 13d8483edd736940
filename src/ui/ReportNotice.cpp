/*
 * Shows, in the main window's status bar, a label naming the last written file and a button that
 * opens its folder, and can also open the file with the desktop's program for it. written() stores
 * the absolute path, and retranslate() builds the texts and tooltips from it. openFolder() reads
 * the same stored path, so the button does nothing before the first written(). When the desktop
 * cannot open the file or folder, an information box gives the name and folder instead.
 */
#include "ReportNotice.h"

#include "Dialogs.h"
#include "MainContext.h"

#include "i18n/MessageIndex.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QToolButton>
#include <QUrl>

using namespace zahlora;

// Both widgets and the notice itself are children of the window, so the window's destruction also
// destroys them.
ReportNotice::ReportNotice(MainContext &context, QWidget *window)
    : QObject(window)
    , m_context(context)
    , m_label(new QLabel(window))
    , m_folder(new QToolButton(window))
{
    // No object names: the texts come from the message table, not from the language files.
    m_label->setProperty("reportNotice", true);
    m_folder->setProperty("reportNotice", true);
    m_folder->setAutoRaise(true);
    // Only a QMainWindow has a status bar; in any other window the widgets stay parented but are
    // placed nowhere.
    if (auto *main = qobject_cast<QMainWindow *>(window)) {
        main->statusBar()->addPermanentWidget(m_label);
        main->statusBar()->addPermanentWidget(m_folder);
    }
    // Hidden until the first written(), since before that there is no file to name.
    m_label->hide();
    m_folder->hide();
    connect(m_folder, &QToolButton::clicked, this, &ReportNotice::openFolder);
}

void ReportNotice::written(const QString &path, bool open)
{
    // Made absolute so the tooltips and the folder are right for a relative path too: "Test.txt"
    // becomes the file's full path under the current directory.
    m_path = QFileInfo(path).absoluteFilePath();
    // Texts are filled before showing, so the label never appears empty or naming the previous
    // file.
    retranslate();
    m_label->show();
    m_folder->show();
    // With open false the && stops before openUrl, so no program is started and no box appears.
    if (open && !Dialogs::openUrl(QUrl::fromLocalFile(m_path))) {
        const QFileInfo file(m_path);
        Dialogs::information(m_context.window(), file.fileName(),
                             m_context.messages()
                                 .message(message::noProgramOpens,
                                          QStringLiteral("Kein Programm öffnet „%1“. Die Datei liegt im Ordner %2."))
                                 .arg(file.fileName(), QDir::toNativeSeparators(file.absolutePath())));
    }
}

void ReportNotice::retranslate()
{
    const MessageTable m = m_context.messages();
    m_folder->setText(m.message(message::openFolder, QStringLiteral("Ordner öffnen")));
    // Before any file is written only the button's text is set; the label keeps no text.
    if (m_path.isEmpty())
        return;
    m_label->setText(m.message(message::reportWritten, QStringLiteral("Geschrieben: %1")).arg(QFileInfo(m_path).fileName()));
    m_label->setToolTip(QDir::toNativeSeparators(m_path));
    m_folder->setToolTip(QDir::toNativeSeparators(QFileInfo(m_path).absolutePath()));
}

void ReportNotice::openFolder()
{
    // Before the first written() there is no folder to open.
    if (m_path.isEmpty())
        return;
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!Dialogs::openUrl(QUrl::fromLocalFile(folder)))
        Dialogs::information(m_context.window(), QFileInfo(m_path).fileName(), QDir::toNativeSeparators(folder));
}
