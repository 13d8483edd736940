#pragma once

#include "i18n/MessageTable.h"
#include "storage/ProgramHome.h"
#include "storage/Settings.h"

#include <QDate>
#include <QKeySequence>
#include <QMainWindow>
#include <QScopedPointer>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class AnalysisPage;
class ComputationController;
class DrawNavigator;
class DrawUpdatePage;
class ResultsImport;
class SiteOptions;
class HandoverPage;
class Languages;
class LoEingab;
class MainContext;
class Online;
class PageScaler;
class ParameterPage;
class QAction;
class QMenu;
class QPushButton;
class Scriptwahl;
class SheetPage;
class StatisticsPage;
class StatusHints;
class TipFiles;
class Zahlenwahl;

namespace Ui {
class TForm1;
}

// What the process hands the main window at start: its folder, its arguments and its clock.
struct StartOptions
{
    QString home;                          // Home given as it is (tests); empty: programHome
    // Home as the start chose it (programhome::choose); empty with an empty `home`: chosen at
    // start-up from the system's places.
    std::optional<zahlora::programhome::Home> programHome;
    QStringList arguments;                 // the positional arguments: "D" FILE, or tip files
    std::function<QDate()> today;          // empty: the system clock
    bool runDrawUpdate = true;             // the automatic draw update at the end of the start-up
    QString settingsFile;                  // empty: the user's settings store
    // The desktop's locale ("de_DE.UTF-8"), whose language a first start takes; unset: read
    // from the environment (LC_ALL, LC_MESSAGES, LANG, LANGUAGE).
    std::optional<QString> desktopLocale;
    // The documents folder, where the texts a player reads go in the per-user mode; unset: the
    // system's.
    std::optional<QString> documentsFolder;
};

// The main window (`TForm1`). It owns the form and the dialogs, runs the start-up and the
// shut-down, scales the pages with the window's height, and connects the controls and the menu
// to the pages. What each control does lives in the page of its subsystem:
//
//   DrawNavigator          the current draw and its navigation
//   SheetPage              the tip sheet and its evaluation
//   ParameterPage          the generation parameters of the "Berechnung" tabs
//   StatisticsPage         the chart, the statistics and the tip search
//   ComputationController  "Tipps berechnen", the lucky number, the number-pool dialog
//   TipFiles               tip files and the printout
//   DrawUpdatePage         the draw update, manual entry, deletion and rebuild
//   AnalysisPage           the backtest, the history replay and the filter cost
//   HandoverPage           the hand-overs to the shop's basket and to the click-script runner
//   Languages              the language menu and the language files
//   StatusHints, WebLinks  the hints in the status bar, the web links and the documentation
class LottoZahlen : public QMainWindow
{
    Q_OBJECT
    // Fields of the window that the settings store keeps under these names.
    Q_PROPERTY(QString LosNr READ ticketNumber WRITE setTicketNumber)
    Q_PROPERTY(int Sprache READ languageIndex WRITE setLanguageIndex)

public:
    explicit LottoZahlen(StartOptions options = {}, QWidget *parent = nullptr);
    ~LottoZahlen() override;

    // The start-up sequence; runs once, when the window is first shown.
    void startUp();
    // The start-up ended early: a value it cannot do without was stored with a wrong type.
    bool startUpStopped() const { return m_startUpStopped; }
    // The status-bar notice that the settings are not saved after a start-up that stopped.
    static QString settingsNotSavedNotice(const zahlora::MessageTable &messages = {});
    QString settingsFile() const;
    QString desktopLocale() const;
    QString packageNotice(const zahlora::programhome::Home &home) const;

    // The pages of the subsystems.
    MainContext &context() const { return *m_context; }
    DrawNavigator &drawNavigator() const { return *m_draws; }
    SheetPage &sheetPage() const { return *m_sheet; }
    ParameterPage &parameterPage() const { return *m_parameters; }
    StatisticsPage &statisticsPage() const { return *m_statistics; }
    ComputationController &computation() const { return *m_computation; }
    TipFiles &tipFiles() const { return *m_tipFiles; }
    Languages &languages() const { return *m_languages; }
    DrawUpdatePage &drawUpdates() const { return *m_drawUpdates; }
    SiteOptions &siteOptions() const { return *m_siteOptions; }
    ResultsImport &resultsImport() const { return *m_resultsImport; }
    HandoverPage &handover() const { return *m_handover; }
    AnalysisPage &analysis() const { return *m_analysis; }

    zahlora::MessageTable messages() const;
    QString statusText(int panel) const;

    // The windows of the program in creation order.
    QList<QWidget *> windows() const;

    // A tip file handed over by the command line, a later start or a drop: loaded as "Laden"
    // loads one (the same checks; a file that is not a tip file changes nothing) and evaluated
    // against the draw of the chosen date.
    bool openTipFile(const QString &path);
    // A later start's request (SingleInstance): opens its tip files and comes to the front.
    void handleRequest(const QStringList &tipFiles);
    // Whether a drop of these files would be taken: exactly one local file ending in ".tlt".
    static bool isTipFileDrop(const QList<QUrl> &urls);

    // The text of the About box: version, Home and how it was chosen, settings file, licence.
    QString aboutText() const;
    // The factor the pages are scaled by: the window's height against the form's design height
    // (1: the form as designed, with the design font of PageScaler), or less where the window is
    // too narrow for the pages at that factor.
    double pageScale() const;
    // The size the window opens at when no geometry is stored: the form's design size, grown
    // with the desktop's font so that the pages show that font; never larger than the screen.
    QSize naturalSize() const;

    // The desktop's key for a standard command, or the usual one where the desktop has none.
    static QKeySequence standardKey(QKeySequence::StandardKey key);
    // "Bearbeiten": Undo and Redo of the tip sheet.
    QMenu *editMenu() const { return m_editMenu; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void setupControls();
    void connectControls();
    void connectStatistics();
    void setupEditMenu();
    void showTextsInLanguage();

    // Steps of the start-up and the shut-down.
    bool loadSettings();
    // False when "D" names no tip file that loads: the start-up stops there.
    bool handleCommandLine();
    void updateDraws();
    void saveSettings();
    void scaleToHeight();
    void showAbout();
    void nameAboutItem();
    // Scales the pages down when they need more width than the window has now (a page shown for
    // the first time, a text that changed).
    void fitWidth();
    // Places the window with `place` (a resize, a stored geometry) while the pages' minimum
    // does not hold it, scales the pages for the new height, then lets the scaled pages set the
    // window's minimum again.
    void placeWindow(const std::function<void()> &place);
    // Keeps a window in its normal state inside the available screen: no larger than it, and a
    // height whose scaled pages fit the width too. `centre` also centres it.
    void keepOnScreen(bool centre);

    QString ticketNumber() const;
    void setTicketNumber(const QString &number);
    int languageIndex() const;
    void setLanguageIndex(int index);

    QScopedPointer<Ui::TForm1> m_ui;
    StartOptions m_options;

    LoEingab *m_form3 = nullptr;
    Zahlenwahl *m_form6 = nullptr;
    Scriptwahl *m_tksForm = nullptr;
    Online *m_abgabeForm = nullptr;

    // Declared in the order they are built; destroyed the other way round, so a running
    // computation stops before anything it reports to goes.
    std::unique_ptr<MainContext> m_context;
    std::unique_ptr<DrawNavigator> m_draws;
    std::unique_ptr<SheetPage> m_sheet;
    std::unique_ptr<ParameterPage> m_parameters;
    std::unique_ptr<StatisticsPage> m_statistics;
    std::unique_ptr<ComputationController> m_computation;
    std::unique_ptr<TipFiles> m_tipFiles;
    std::unique_ptr<Languages> m_languages;
    std::unique_ptr<HandoverPage> m_handover;
    std::unique_ptr<AnalysisPage> m_analysis;
    std::unique_ptr<StatusHints> m_hints;
    std::unique_ptr<DrawUpdatePage> m_drawUpdates;
    std::unique_ptr<SiteOptions> m_siteOptions;
    std::unique_ptr<ResultsImport> m_resultsImport;

    QAction *m_about = nullptr;    // "Hilfe" → About; its text comes from the message table
    // The settings as the store held them at start-up and as the window showed them then: the
    // save writes back what this window changed and keeps what another one stored meanwhile.
    zahlora::settings::SaveBase m_settingsBase;

    QSize m_designSize;             // the form's size, the height the scale rule starts from
    PageScaler *m_scaler = nullptr;
    QMenu *m_editMenu = nullptr;
    int m_groesse = 0;              // the height the pages were last scaled for
    int m_scaledWidth = 0;          // the width then
    bool m_widthLimited = false;    // that width held the pages below the height's factor
    bool m_started = false;
    bool m_startUpStopped = false;
    // What later starts handed over and did not load, shown together in one notice.
    QStringList m_handOverFailures;
    int m_handOversNotListed = 0;
    bool m_handOverNoticeDue = false;
    void showHandOverFailures();
};
