#include "MainContext.h"

#include "Dialogs.h"
#include "ReportNotice.h"
#include "ui_LottoZahlen.h"

#include "history/DrawDate.h"
#include "history/DrawFile.h"

#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QStatusBar>

using namespace zahlora;

namespace {

// A panel of the status bar: it keeps its whole text, shows as much as its width takes (ending
// in "…" when cut) and has the whole text as its hint.
class StatusPanel : public QLabel
{
public:
    explicit StatusPanel(QWidget *parent)
        : QLabel(parent)
    {
        // The bar's layout gives the width; the text never pushes the other panel away.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    }

    const QString &wholeText() const { return m_whole; }
    void setWholeText(const QString &text)
    {
        m_whole = text;
        setToolTip(text);
        // An empty panel keeps a small box and leaves the bar's room to the other one.
        const int widest = text.isEmpty() ? emptyWidth : QWIDGETSIZE_MAX;
        if (maximumWidth() != widest) {
            setMaximumWidth(widest);
            // The bar lays its panels out again now, so the text is fitted to the new width.
            if (QWidget *bar = parentWidget(); bar && bar->layout())
                bar->layout()->activate();
        }
        showFitting();
    }

    static constexpr int emptyWidth = 150;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        showFitting();
    }

private:
    void showFitting()
    {
        const QFontMetrics metrics = fontMetrics();
        // The room beside the frame and the label's indent of half an "x".
        const int room = contentsRect().width() - metrics.horizontalAdvance(QLatin1Char('x'));
        const bool fits = metrics.horizontalAdvance(m_whole) <= room;
        const QString shown = fits ? m_whole : metrics.elidedText(m_whole, Qt::ElideRight, std::max(room, 0));
        if (shown != text())
            setText(shown);
    }

    QString m_whole;
};

} // namespace

MainContext::MainContext(QMainWindow *window, Ui::TForm1 &form, std::function<QDate()> today)
    : m_window(window)
    , m_form(form)
    , m_today(std::move(today))
{
    // The two panels are not named: no language file addresses them. Each shows its edge, so
    // that panel 0 reads as a box of its own even when empty; they share the bar's width.
    m_panel0 = new StatusPanel(window);
    m_panel0->setMinimumWidth(150);
    m_panel0->setProperty("statusPanel", 0);
    m_panel1 = new StatusPanel(window);
    m_panel1->setProperty("statusPanel", 1);
    for (QLabel *panel : {m_panel0, m_panel1})
        panel->setMaximumWidth(StatusPanel::emptyWidth);
    window->statusBar()->addWidget(m_panel0, 1);
    window->statusBar()->addWidget(m_panel1, 1);
    m_reports = new ReportNotice(*this, window);

    // An empty memo is an empty table, not a table of one empty message.
    const QString text = m_form.Memo2->toPlainText();
    m_messages = MessageTable(text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n')));
}

QWidget *MainContext::window() const
{
    return m_window;
}

void MainContext::setHome(const QString &folder)
{
    m_home = folder;
    if (!m_home.endsWith(QLatin1Char('/')))
        m_home += QLatin1Char('/');
    m_dataFolders = {m_home};
}

void MainContext::setHome(const programhome::Home &home)
{
    setHome(home.folder);
    m_homeMode = home.mode;
    m_dataFolders = home.dataFolders.isEmpty() ? QStringList{m_home} : home.dataFolders;
}

QString MainContext::dataFile(const QString &relative) const
{
    for (const QString &folder : m_dataFolders) {
        const QString path = QDir(folder).filePath(relative);
        if (QFileInfo::exists(path))
            return path;
    }
    return m_home + relative;
}

QString MainContext::dialogFolder() const
{
    if (m_homeMode != programhome::Mode::PerUser)
        return m_home;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() + QLatin1Char('/') : documents + QLatin1Char('/');
}

QString MainContext::readerFolder() const
{
    const QString documents = m_documentsFolder ? *m_documentsFolder
                                                : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString folder = programhome::readerFolder(m_home, m_homeMode, documents, QDir::homePath());
    // Made on first use; a folder that cannot be made is reported by the write into it.
    QDir().mkpath(folder);
    return folder;
}

QString MainContext::drawFilePath() const
{
    return m_home + (m_drawFileName.isEmpty() ? DrawFile::defaultFileName() : m_drawFileName);
}

std::optional<QVector<DrawRecord>> MainContext::readHistory() const
{
    DrawFile file(drawFilePath(), messages());
    auto records = file.readAll();
    if (!records) {
        if (file.errorString() == m_unreadableHistory) {
            static_cast<StatusPanel *>(statusPanel(0))->setWholeText(file.errorString());
        } else {
            m_unreadableHistory = file.errorString();
            Dialogs::error(m_window, file.errorString());
        }
        return records;
    }
    m_unreadableHistory.clear();
    // The pickers reach the first draw of the file, also when it lies before their design range.
    const QDate earliest = earliestWindowDate(*records);
    for (QDateEdit *picker : {m_form.DateTimePicker1, m_form.DateTimePicker2})
        picker->setDateRange(earliest, drawdate::lastDrawDate());
    return records;
}

QDate MainContext::today() const
{
    return m_today ? m_today() : QDate::currentDate();
}

MessageTable MainContext::messages() const
{
    return m_messages;
}

WeekdaySelection MainContext::weekdays() const
{
    return {m_form.CheckBox16->isChecked(), m_form.CheckBox17->isChecked(), m_form.CheckBox33->isChecked()};
}

DrawWindow MainContext::statisticsWindow() const
{
    return {drawdate::fromDate(m_form.DateTimePicker2->date()), drawdate::fromDate(m_form.DateTimePicker1->date()),
            weekdays()};
}

QString MainContext::statusText(int panel) const
{
    return static_cast<StatusPanel *>(statusPanel(panel))->wholeText();
}

void MainContext::setStatusText(int panel, const QString &text)
{
    static_cast<StatusPanel *>(statusPanel(panel))->setWholeText(text);
}

QLabel *MainContext::statusPanel(int panel) const
{
    return panel == 0 ? m_panel0 : m_panel1;
}

void MainContext::showPage(QWidget *page) const
{
    m_form.PageControl1->setCurrentWidget(page);
}
