#pragma once

#include "history/DrawRecord.h"
#include "history/DrawWindow.h"
#include "i18n/MessageTable.h"
#include "storage/ProgramHome.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

class QLabel;
class QMainWindow;
class QWidget;
class ReportNotice;

namespace Ui {
class TForm1;
}

// What the pages of the main window share: the form with its controls, the program folder and
// the draw file in it, the clock, the status bar, the message table and the statistics window.
// The main window creates it first and hands it to every page.
class MainContext
{
public:
    MainContext(QMainWindow *window, Ui::TForm1 &form, std::function<QDate()> today);

    QWidget *window() const;              // the parent of every dialog
    Ui::TForm1 &form() const { return m_form; }

    // The program's Home (programhome::Home), ending in a slash; set by the start-up. Every file
    // the program writes and keeps lives here.
    const QString &home() const { return m_home; }
    void setHome(const QString &folder);
    void setHome(const zahlora::programhome::Home &home);
    zahlora::programhome::Mode homeMode() const { return m_homeMode; }
    // Read-only data ("land/Zahlora.txt", "yippee.wav", the user guides): the first of Home, the
    // program folder and the install's share folders that holds it.
    QString dataFile(const QString &relative) const;
    // The folders dataFile() looks in, in its order.
    const QStringList &dataFolders() const { return m_dataFolders; }
    // Where the file dialogs start: Home, or the user's documents folder when Home is the
    // per-user data folder (a folder the user does not look into).
    QString dialogFolder() const;
    // Where the printout, the reports and saved charts go (programhome::readerFolder): Home, or
    // "Zahlora" in the documents folder when Home is the per-user data folder, made when missing.
    QString readerFolder() const;
    // The documents folder; unset: the system's.
    void setDocumentsFolder(const QString &folder) { m_documentsFolder = folder; }
    void setDrawFileName(const QString &name) { m_drawFileName = name; }
    QString drawFilePath() const;
    // The draw file's records; on an error the error box shows it and nullopt comes back. Every
    // read sets the range of both date pickers: from earliestWindowDate() of the records to
    // the last date a picker takes.
    std::optional<QVector<zahlora::DrawRecord>> readHistory() const;

    QDate today() const;

    // The message table of the current language, held as the lines of its file (the hidden
    // memo `Memo2` only shows them; a plain-text widget would turn non-breaking spaces into
    // blanks). Until a language is applied, the memo's design lines.
    zahlora::MessageTable messages() const;
    void setMessages(zahlora::MessageTable messages) { m_messages = std::move(messages); }

    // The weekday boxes and the statistics window (DateTimePicker2 .. DateTimePicker1).
    zahlora::WeekdaySelection weekdays() const;
    zahlora::DrawWindow statisticsWindow() const;

    // Status bar: panel 0 for progress and states, panel 1 for hints and notices. The two share
    // the bar's width (panel 0 at least 150 pixels wide), so a whole message fits; one longer
    // than its panel ends in "…". Each panel's hint is its whole text; statusText() is always
    // the whole text.
    QString statusText(int panel) const;
    void setStatusText(int panel, const QString &text);
    void showNotice(const QString &text) { setStatusText(1, text); }
    QLabel *statusPanel(int panel) const;

    // A report or another file the user asked for was written: the status bar names it and
    // offers its folder, and the file is opened (see ReportNotice).
    ReportNotice &reports() const { return *m_reports; }

    // Brings a page of `PageControl1` to the front.
    void showPage(QWidget *page) const;

private:
    QMainWindow *m_window;
    Ui::TForm1 &m_form;
    std::function<QDate()> m_today;
    QString m_home;
    zahlora::programhome::Mode m_homeMode = zahlora::programhome::Mode::Given;
    QStringList m_dataFolders;
    std::optional<QString> m_documentsFolder;
    QString m_drawFileName;
    QLabel *m_panel0;
    QLabel *m_panel1;
    ReportNotice *m_reports;
    // The reason the draw file last could not be read: the same reason again (every reader of
    // the start-up meets it) goes to the status bar instead of another box.
    mutable QString m_unreadableHistory;
    zahlora::MessageTable m_messages;
};
