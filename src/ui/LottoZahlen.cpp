#include "LottoZahlen.h"

#include "AccessibleNames.h"
#include "AnalysisPage.h"
#include "ComputationController.h"
#include "DateTyping.h"
#include "Dialogs.h"
#include "DrawNavigator.h"
#include "DrawUpdatePage.h"
#include "HandoverPage.h"
#include "GapSentence.h"
#include "LabelClick.h"
#include "Languages.h"
#include "LoEingab.h"
#include "MainContext.h"
#include "Online.h"
#include "PageScaler.h"
#include "ParameterPage.h"
#include "ReportNotice.h"
#include "ResultsImport.h"
#include "Scriptwahl.h"
#include "SettingsBinding.h"
#include "SheetPage.h"
#include "SheetUndo.h"
#include "SiteOptions.h"
#include "SpinEdit.h"
#include "StatisticsPage.h"
#include "StatusHints.h"
#include "TipFiles.h"
#include "WebLinks.h"
#include "Zahlenwahl.h"
#include "ui_LottoZahlen.h"

#include "history/DrawFile.h"
#include "i18n/DesktopLanguage.h"
#include "i18n/LanguageFiles.h"
#include "i18n/MessageIndex.h"
#include "i18n/UserGuide.h"
#include "sheet/TipSheet.h"
#include "storage/Settings.h"
#include "storage/SettingsStore.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLayout>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProcessEnvironment>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>

#include <utility>

#include <algorithm>

using namespace zahlora;

namespace {

// Spin buttons and the edit fields that show their positions: the edit is the spin box's own
// line edit, named after the edit so that hints and language entries find it.
const std::pair<const char *, const char *> spinEdits[] = {
    {"UpDown1", "Edit37"},  {"UpDown2", "Edit38"},  {"UpDown3", "Edit39"},  {"UpDown4", "Edit40"},
    {"UpDown5", "Edit41"},  {"UpDown6", "Edit42"},  {"UpDown7", "Edit55"},  {"UpDown8", "Edit80"},
    {"UpDown9", "Edit88"},  {"UpDown10", "Edit83"}, {"UpDown11", "Edit84"}, {"UpDown12", "Edit85"},
    {"UpDown13", "Edit86"}, {"UpDown14", "Edit87"}, {"UpDown15", "Edit89"}, {"UpDown16", "Edit90"},
    {"UpDown17", "Edit91"}, {"UpDown18", "Edit92"},
};

// A tip file by its name: FILE.tlt, in any letter case.
bool isTipFileName(const QString &path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("tlt"), Qt::CaseInsensitive) == 0;
}

} // namespace

QKeySequence LottoZahlen::standardKey(QKeySequence::StandardKey key)
{
    const QKeySequence desktop(key);
    if (!desktop.isEmpty())
        return desktop;
    switch (key) {
    case QKeySequence::Open:
        return QKeySequence(Qt::CTRL | Qt::Key_O);
    case QKeySequence::Save:
        return QKeySequence(Qt::CTRL | Qt::Key_S);
    case QKeySequence::Print:
        return QKeySequence(Qt::CTRL | Qt::Key_P);
    case QKeySequence::Quit:
        return QKeySequence(Qt::CTRL | Qt::Key_Q);
    case QKeySequence::HelpContents:
        return QKeySequence(Qt::Key_F1);
    default:
        return desktop;
    }
}

LottoZahlen::LottoZahlen(StartOptions options, QWidget *parent)
    : QMainWindow(parent)
    , m_ui(new Ui::TForm1)
    , m_options(std::move(options))
{
    m_ui->setupUi(this);
    m_designSize = size();
    setupControls();

    // The other windows of the program, created once and reused.
    m_form3 = new LoEingab(this);
    m_form6 = new Zahlenwahl(this);
    m_tksForm = new Scriptwahl(this);
    m_abgabeForm = new Online(this);

    // The pages of the subsystems; each one takes what it works with.
    m_context = std::make_unique<MainContext>(this, *m_ui, m_options.today);
    m_draws = std::make_unique<DrawNavigator>(*m_context);
    m_sheet = std::make_unique<SheetPage>(*m_context, *m_draws);
    m_parameters = std::make_unique<ParameterPage>(*m_context);
    m_statistics = std::make_unique<StatisticsPage>(*m_context, *m_sheet, *m_draws);
    m_computation =
        std::make_unique<ComputationController>(*m_context, *m_sheet, *m_parameters, *m_statistics, *m_draws, *m_form6);
    m_tipFiles = std::make_unique<TipFiles>(*m_context, *m_sheet, *m_draws);
    m_languages = std::make_unique<Languages>(
        *m_context, [this] { return windows(); },
        [this] {
            return QList<QLabel *>{m_ui->Label29, m_ui->Label35, m_ui->Label13, m_ui->SiteTryResult} + m_sheet->outputLabels();
        });
    m_drawUpdates = std::make_unique<DrawUpdatePage>(*m_context, *m_draws, *m_form3);
    m_siteOptions = std::make_unique<SiteOptions>(*m_context);
    m_resultsImport = std::make_unique<ResultsImport>(*m_context, *m_drawUpdates);
    m_handover = std::make_unique<HandoverPage>(*m_context, *m_sheet, *m_abgabeForm, *m_tksForm,
                                                [this] { return settingsFile(); });
    m_analysis = std::make_unique<AnalysisPage>(*m_context, *m_sheet, *m_parameters, *m_statistics, *m_draws,
                                                *m_computation, *m_languages);

    // "Hilfe" → About: made here, its text comes from the message table.
    m_about = m_ui->Hilfe1->addAction(QString());
    connect(m_about, &QAction::triggered, this, &LottoZahlen::showAbout);
    nameAboutItem();
    // A tip file dropped on the window loads as "Laden" loads one.
    setAcceptDrops(true);

    // Texts the program makes itself follow a language change.
    connect(m_languages.get(), &Languages::languageChanged, this, &LottoZahlen::showTextsInLanguage);

    m_form6->setRandom(&m_computation->random());
    m_form6->setClock([this] { return m_context->today(); });
    m_form6->setMessages([this] { return m_context->messages(); });

    connectControls();
    setupEditMenu();
    m_hints = std::make_unique<StatusHints>(*m_context, this);
    for (QWidget *w : windows())
        DateTyping::installOn(w);

    // Tab leaves a text view (the update's findings, a report) instead of typing into it.
    for (QWidget *w : windows()) {
        for (QPlainTextEdit *view : w->findChildren<QPlainTextEdit *>())
            view->setTabChangesFocus(true);
        for (QTextEdit *view : w->findChildren<QTextEdit *>())
            view->setTabChangesFocus(true);
    }

    // Every control has a name a screen reader can say, in the language shown.
    auto nameControls = [this] {
        m_sheet->nameFields();
        for (QWidget *w : windows())
            AccessibleNames::nameControls(w);
    };
    connect(m_languages.get(), &Languages::applied, this, nameControls);
    nameControls();

    // The pages scale with the window's height; the window opens at the size that shows the
    // desktop's font, inside the screen.
    m_scaler = new PageScaler(m_ui->PageControl1);
    installEventFilter(this);
    QList<QTabWidget *> tabControls = m_ui->PageControl1->findChildren<QTabWidget *>();
    tabControls << m_ui->PageControl1;
    for (QTabWidget *tabs : std::as_const(tabControls))
        connect(tabs, &QTabWidget::currentChanged, this, [this] {
            fitWidth();
            // What the page shown computes once it is laid out counts as well.
            QMetaObject::invokeMethod(this, &LottoZahlen::fitWidth, Qt::QueuedConnection);
        });
    // Texts of another length (a language) may need another width: the pages are scaled anew.
    connect(m_languages.get(), &Languages::applied, this, [this] {
        m_groesse = 0;
        scaleToHeight();
    });
    placeWindow([this] { resize(naturalSize()); });
    keepOnScreen(true);
}

LottoZahlen::~LottoZahlen() = default;

QList<QWidget *> LottoZahlen::windows() const
{
    return {const_cast<LottoZahlen *>(this), m_form3, m_form6, m_tksForm, m_abgabeForm};
}

void LottoZahlen::showTextsInLanguage()
{
    nameAboutItem();
    m_draws->redrawTexts();
    m_sheet->showTicketNumber();
    m_sheet->showColumnHeadings();
    m_sheet->showHitsInLanguage();
    m_statistics->redrawInLanguage();
    m_drawUpdates->showCheckInLanguage();
    m_siteOptions->check();
    m_context->reports().retranslate();
    m_sheet->undo().retranslate();
    const MessageTable m = m_context->messages();
    m_editMenu->setTitle(m.message(message::editMenu, QStringLiteral("B&earbeiten")));
    // The chosen date's hint and the analyses' stop button take their words from the table.
    const QString dateHint = m.message(message::chosenDateHint);
    if (!dateHint.isEmpty())
        m_ui->DateTimePicker1->setToolTip(dateHint);
    const QString stopCaption = m.message(16);
    if (!stopCaption.isEmpty())
        m_analysis->stopButton()->setText(stopCaption);
    Dialogs::setButtonTexts({m.message(message::buttonYes), m.message(message::buttonNo),
                             m.message(message::buttonYesToAll), m.message(message::buttonOk),
                             m.message(message::buttonCancel)});
}

void LottoZahlen::setupEditMenu()
{
    // Undo and Redo of the tip sheet, in a menu of their own and in the context menu of the tip
    // page. Before either is offered, what was typed into the sheet becomes a step of its own.
    SheetUndo &undo = m_sheet->undo();
    m_editMenu = new QMenu(this);
    m_editMenu->setTitle(m_context->messages().message(message::editMenu, QStringLiteral("B&earbeiten")));
    m_editMenu->addAction(undo.undoAction());
    m_editMenu->addAction(undo.redoAction());
    // Right after "Datei", where desktop programs keep it.
    menuBar()->insertMenu(m_ui->Aktualisieren1, m_editMenu);
    connect(m_editMenu, &QMenu::aboutToShow, &undo, &SheetUndo::takeUpTyping);
    m_ui->TabSheet1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_ui->TabSheet1, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        SheetUndo &undo = m_sheet->undo();
        undo.takeUpTyping();
        QMenu menu(this);
        menu.addAction(undo.undoAction());
        menu.addAction(undo.redoAction());
        menu.exec(m_ui->TabSheet1->mapToGlobal(at));
    });
}

void LottoZahlen::setupControls()
{
    for (const auto &[spinName, editName] : spinEdits)
        nameSpinEdit(findChild<QSpinBox *>(QLatin1String(spinName)), QLatin1String(editName));
    // Spin boxes that sit in the gaps of their sentence.
    new GapSentence(m_ui->CheckBox9, {m_ui->UpDown6});
    new GapSentence(m_ui->CheckBox28, {m_ui->UpDown17, m_ui->UpDown18});
    new GapSentence(m_ui->TxtQuersumme, {m_ui->UpDown1, m_ui->UpDown2});

    // Two pages are kept for their controls but never shown: hidden and disabled, so that
    // neither Ctrl+Tab nor the arrow keys on the tabs bring them to the front.
    for (QWidget *page : {m_ui->TabSheet2, m_ui->TabSheet11}) {
        const int index = m_ui->PageControl1->indexOf(page);
        m_ui->PageControl1->setTabVisible(index, false);
        m_ui->PageControl1->setTabEnabled(index, false);
    }
    m_ui->PageControl1->setCurrentWidget(m_ui->TabSheet1);
    // Ctrl+Tab goes round the window's pages from anywhere, also from inside a page's own tabs
    // (those keep Ctrl+PgUp, Ctrl+PgDown and the arrow keys on their tabs).
    for (QTabWidget *inner : m_ui->PageControl1->findChildren<QTabWidget *>())
        inner->installEventFilter(this);

    // The desktop's standard keys (the usual ones where a desktop names none, as some do for
    // Quit); the update also answers F5 beside the design's Ctrl+A.
    m_ui->TippsLaden1->setShortcut(standardKey(QKeySequence::Open));
    m_ui->TippsSpeichern1->setShortcut(standardKey(QKeySequence::Save));
    m_ui->Drucken1->setShortcut(standardKey(QKeySequence::Print));
    m_ui->Beenden1->setShortcut(standardKey(QKeySequence::Quit));
    m_ui->Dokumentationanzeigen1->setShortcut(standardKey(QKeySequence::HelpContents));
    m_ui->Aktualisieren1->setShortcuts({m_ui->Aktualisieren1->shortcut(), QKeySequence(Qt::Key_F5)});
}

// ---------------------------------------------------------------------------------------------
// The wiring: which control starts what.

void LottoZahlen::connectControls()
{
    Ui::TForm1 &f = *m_ui;

    // The current draw; each choice ends with the evaluation of the sheet.
    connect(f.SpeedButton5, &QPushButton::clicked, m_draws.get(), &DrawNavigator::showDrawOfChosenDate);
    connect(f.SpeedButton6, &QPushButton::clicked, m_draws.get(), &DrawNavigator::showPreviousDraw);
    connect(f.SpeedButton7, &QPushButton::clicked, m_draws.get(), &DrawNavigator::showNextDraw);
    connect(m_draws.get(), &DrawNavigator::currentDrawChosen, m_sheet.get(), [this] { m_sheet->evaluate(); });

    // The tip sheet (the ticket number's label is the sheet's own).
    connect(f.SpeedButton11, &QPushButton::clicked, m_sheet.get(), &SheetPage::askAndClear);

    // The computation.
    connect(m_languages.get(), &Languages::applied, m_computation.get(), &ComputationController::retranslateCaption);
    connect(m_languages.get(), &Languages::applied, this, [this] { GapSentence::refreshAll(this); });
    connect(f.BitBtn4, &QPushButton::clicked, m_computation.get(), &ComputationController::startOrStopComputation);
    connect(f.Berechnen1, &QAction::triggered, m_computation.get(), &ComputationController::startOrStopComputation);
    connect(f.SpeedButton13, &QPushButton::clicked, m_computation.get(), &ComputationController::setLuckyNumber);
    for (int r = 0; r < TipSheet::Rows; ++r) {
        auto *button = findChild<QPushButton *>(sheet::editButtonName(r));
        connect(button, &QPushButton::clicked, m_computation.get(), [this, r] { m_computation->editRowInPoolDialog(r); });
    }

    // Tip files, printing and the printout "Tipp.txt".
    connect(f.SpeedButton15, &QPushButton::clicked, m_tipFiles.get(), &TipFiles::saveTips);
    connect(f.TippsSpeichern1, &QAction::triggered, m_tipFiles.get(), &TipFiles::saveTips);
    connect(f.SpeedButton16, &QPushButton::clicked, m_tipFiles.get(), &TipFiles::loadTipsAndEvaluate);
    connect(f.TippsLaden1, &QAction::triggered, m_tipFiles.get(), &TipFiles::loadTipsAndEvaluate);
    connect(f.BitBtn7, &QPushButton::clicked, m_tipFiles.get(), &TipFiles::printSheet);
    connect(f.Drucken1, &QAction::triggered, m_tipFiles.get(), &TipFiles::printSheet);
    connect(f.AlsTextSpeichern1, &QAction::triggered, m_tipFiles.get(), &TipFiles::writePrintout);

    connectStatistics();

    // The draw update, the manual entry, the deletion and the rebuild.
    DrawUpdatePage *updates = m_drawUpdates.get();
    for (QPushButton *b : {f.BitBtn1, f.SpeedButton10})
        connect(b, &QPushButton::clicked, updates, &DrawUpdatePage::updateOnDemand);
    connect(f.Aktualisieren1, &QAction::triggered, updates, &DrawUpdatePage::updateOnDemand);
    connect(f.SpeedButton8, &QPushButton::clicked, updates, &DrawUpdatePage::stopUpdate);
    connect(f.BitBtn8, &QPushButton::clicked, updates, &DrawUpdatePage::enterDraw);
    connect(f.BitBtn6, &QPushButton::clicked, updates, &DrawUpdatePage::deleteChosenDate);
    connect(f.BitBtn2, &QPushButton::clicked, updates, &DrawUpdatePage::rebuildFromChosenDate);

    // The hand-overs to the shop's basket and to the click-script runner.
    connect(f.Warenkorb, &QPushButton::clicked, m_handover.get(), &HandoverPage::sendToBasket);
    connect(f.OnlineTipp, &QPushButton::clicked, m_handover.get(), &HandoverPage::handOverTips);
    connect(f.Abgeben1, &QAction::triggered, m_handover.get(), &HandoverPage::handOverTips);

    // The analyses of the "Datenbank" page.
    connect(f.BitBtn9, &QPushButton::clicked, m_analysis.get(), &AnalysisPage::startBacktest);
    connect(f.BitBtn19, &QPushButton::clicked, m_analysis.get(), &AnalysisPage::runReplay);
    connect(f.FilterCostButton, &QPushButton::clicked, m_analysis.get(), &AnalysisPage::startFilterCost);
    // The live shares of the parameter page: a click opens the same report; the shares follow
    // the language.
    connect(m_parameters.get(), &ParameterPage::filterCostRequested, m_analysis.get(), &AnalysisPage::startFilterCost);
    connect(m_languages.get(), &Languages::applied, m_parameters.get(), &ParameterPage::updateFilterCost);
    m_parameters->setLanguageCode([this] {
        const int index = languageIndex();
        return index >= 0 && index < language::languageCount ? QLatin1String(language::languages[index].code)
                                                              : QStringLiteral("de");
    });

    // The languages.
    for (const language::Language &l : language::languages) {
        auto *item = findChild<QAction *>(QLatin1String(l.menuItem));
        const int index = l.index;
        connect(item, &QAction::triggered, m_languages.get(), [this, index] { m_languages->select(index); });
    }

    // Help, links and closing.
    connect(f.Dokumentationanzeigen1, &QAction::triggered, this, [this] {
        // The guide is read-only data: beside the program or in the install's share folder. A
        // guide that is not there, or that no program opens, is named with where to look.
        const QString name = language::userGuideFileName(languageIndex());
        const QFileInfo guide(m_context->dataFile(name));
        const MessageTable m = m_context->messages();
        if (!guide.isFile()) {
            QStringList folders;
            for (const QString &folder : m_context->dataFolders())
                folders << QDir::toNativeSeparators(QDir::cleanPath(folder));
            folders.removeDuplicates();
            Dialogs::information(this, name,
                                 m.message(message::guideMissing, QStringLiteral("Die Anleitung „%1“ ist nicht installiert. Gesucht in: %2"))
                                     .arg(name, folders.join(QStringLiteral(", "))));
            return;
        }
        if (!WebLinks::openDocumentation(guide.absolutePath() + QLatin1Char('/'), languageIndex()))
            Dialogs::information(this, name,
                                 m.message(message::noProgramOpens,
                                           QStringLiteral("Kein Programm öffnet „%1“. Die Datei liegt im Ordner %2."))
                                     .arg(name, QDir::toNativeSeparators(guide.absolutePath())));
    });
    connect(f.Schlieen1, &QAction::triggered, this, &QWidget::close);
    connect(f.Beenden1, &QAction::triggered, this, &QWidget::close);
    for (QLabel *banner : {f.Label43, f.Label44})
        connectClick(banner, &WebLinks::openHomePage);
    for (QLabel *link : {f.Label52, f.Label54, f.Label56})
        connectClick(link, [link] { WebLinks::openLinkLabel(link); });
}

void LottoZahlen::connectStatistics()
{
    Ui::TForm1 &f = *m_ui;
    StatisticsPage *page = m_statistics.get();
    using Statistic = void (StatisticsPage::*)();
    // The buttons of the "Diagramm" and "Datenbank" pages and of the tip sheet.
    auto show = [this, page](QPushButton *button, Statistic statistic) {
        connect(button, &QPushButton::clicked, page, statistic);
    };
    // The small chart buttons and the underlined lines of the "Berechnung" tabs bring the chart
    // page to the front first.
    auto onChartPage = [page](Statistic statistic) {
        return [page, statistic] {
            page->showChartPage();
            (page->*statistic)();
        };
    };
    auto showOnChartPage = [this, page, onChartPage](QPushButton *button, Statistic statistic) {
        connect(button, &QPushButton::clicked, page, onChartPage(statistic));
    };

    show(f.SpeedButton200, &StatisticsPage::showDistribution);
    showOnChartPage(f.SpeedButton26, &StatisticsPage::showDistribution);
    for (QPushButton *b : {f.Button5, f.SpeedButton9, f.SpeedButton22})
        show(b, &StatisticsPage::showOverdue);
    for (QPushButton *b : {f.Button2, f.SpeedButton1, f.SpeedButton21})
        show(b, &StatisticsPage::showPairs);
    showOnChartPage(f.SpeedButton23, &StatisticsPage::showPairs);
    for (QPushButton *b : {f.Button3, f.SpeedButton3, f.SpeedButton27})
        show(b, &StatisticsPage::showTriples);
    showOnChartPage(f.SpeedButton24, &StatisticsPage::showTriples);
    for (QPushButton *b : {f.Button4, f.SpeedButton2, f.SpeedButton28})
        show(b, &StatisticsPage::showQuads);
    showOnChartPage(f.SpeedButton25, &StatisticsPage::showQuads);
    show(f.SpeedButton900, &StatisticsPage::showSums);
    showOnChartPage(f.SpeedButton17, &StatisticsPage::showSums);
    for (QPushButton *b : {f.Button9, f.SpeedButton29})
        show(b, &StatisticsPage::showPrimes);
    for (QPushButton *b : {f.Button10, f.SpeedButton32})
        show(b, &StatisticsPage::showOdd);
    for (QPushButton *b : {f.Button11, f.SpeedButton31})
        show(b, &StatisticsPage::showEven);
    show(f.Button6, &StatisticsPage::showTipDistribution);
    show(f.SpeedButton4, &StatisticsPage::searchTips);

    connectClick(f.Label88, onChartPage(&StatisticsPage::showSums));
    connectClick(f.Label89, onChartPage(&StatisticsPage::showPairs));
    connectClick(f.Label90, onChartPage(&StatisticsPage::showQuads));
    connectClick(f.Label91, onChartPage(&StatisticsPage::showTriples));
}

// ---------------------------------------------------------------------------------------------
// Start-up and shut-down

void LottoZahlen::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_started)
        startUp();
}

void LottoZahlen::startUp()
{
    if (m_started)
        return;
    m_started = true;

    // 1. Dates and numbers follow the program's own formats, not the user's region.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

    // 2. The language base file's name is the Languages page's own. The pages are scaled for
    // the height the window has now (m_groesse).

    // 3. Home: as the start chose it (programhome::choose), the folder given as it is, or
    // chosen now from the system's places.
    programhome::Home chosen;
    if (m_options.programHome) {
        chosen = *m_options.programHome;
    } else if (!m_options.home.isEmpty()) {
        chosen.folder = m_options.home;
        chosen.mode = programhome::Mode::Given;
        chosen.dataFolders = {m_options.home};
    } else {
        chosen = programhome::choose(programhome::standardPlaces());
        if (!chosen.ok()) {
            Dialogs::error(this, chosen.error);
            chosen.folder = QCoreApplication::applicationDirPath();
            chosen.mode = programhome::Mode::Portable;
            chosen.dataFolders = {chosen.folder};
        }
    }
    m_context->setHome(chosen);
    if (m_options.documentsFolder)
        m_context->setDocumentsFolder(*m_options.documentsFolder);
    const QString &home = m_context->home();

    // 4. The sound is read-only data; the number lists' and scripts' dialogs start where the
    // user keeps files.
    m_sheet->setSoundFile(m_context->dataFile(QStringLiteral("yippee.wav")));
    m_form6->setFolder(home);
    m_form6->setDialogFolder(m_context->dialogFolder());
    m_tksForm->setSampleFolders(chosen.dataFolders.mid(1));
    m_parameters->setRunLimit(100000);
    m_sheet->setEvaluating(false);

    // 5. The load also sets the run limit and the proxy port's fallback.
    if (!loadSettings()) {
        m_startUpStopped = true;
        return;
    }

    // 6.
    m_context->setDrawFileName(DrawFile::defaultFileName());
    QString conversionError;
    if (DrawFile::convertLegacy(home, &conversionError, m_context->messages()) == DrawFile::Conversion::Failed)
        Dialogs::error(this, conversionError);

    // 7.
    m_computation->random().seedFromClock();

    // 8. and 9. The statistics window is read from its two pickers whenever it is used.
    m_ui->DateTimePicker1->setDate(m_context->today());

    // 10.
    m_draws->showDrawOfChosenDate();
    m_statistics->showDistribution();

    // 11. "D" FILE, or tip files to open. "D" without a file that loads stops the start-up
    // after its error box: the window stays open and asks nothing of the site.
    const bool goOn = handleCommandLine();
    // The sheet as the start-up left it is where its undo history begins.
    m_sheet->undo().reset();
    if (!goOn)
        return;

    // A newer package brought draws into the per-user history (programhome::choose): the status
    // bar says how many, also after the start-up's update has shown its own texts.
    const QString package = packageNotice(chosen);
    if (!package.isEmpty()) {
        m_context->showNotice(package);
        connect(m_drawUpdates.get(), &DrawUpdatePage::updateFinished, this,
                [this, package] { m_context->showNotice(package); }, Qt::SingleShotConnection);
    }

    // 12.
    if (m_options.runDrawUpdate)
        updateDraws();
}

QString LottoZahlen::packageNotice(const programhome::Home &home) const
{
    if (!home.packageError.isEmpty())
        return home.packageError;
    if (home.packageDraws <= 0)
        return {};
    return m_context->messages()
        .message(message::packageDrawsMerged, QStringLiteral("Neuere Ziehungen aus dem installierten Programm übernommen: %1."))
        .arg(home.packageDraws);
}

QString LottoZahlen::desktopLocale() const
{
    return m_options.desktopLocale ? *m_options.desktopLocale
                                   : language::desktopLocaleName(QProcessEnvironment::systemEnvironment());
}

QString LottoZahlen::settingsFile() const
{
    return m_options.settingsFile.isEmpty() ? SettingsStore::defaultFilePath() : m_options.settingsFile;
}

bool LottoZahlen::loadSettings()
{
    m_settingsBase = {};
    const settings::LoadResult loaded
        = settings::loadFromFile(settingsFile(), m_context->today(), nullptr, &m_settingsBase.stored);
    const SettingsBinding binding(this, windows().mid(1));
    // The stored size or geometry (group B) scales the pages; the window's minimum is that of
    // the pages in the language the load applies, and the window stays on the screen.
    placeWindow([&] {
        binding.apply(loaded.values, settings::Group::A, settings::Group::C);
        if (loaded.losnummerCaption)
            m_ui->Losnummer->setText(*loaded.losnummerCaption);
        // The language comes after the tip sheet and before the slip positions; an index outside
        // 0..5 applies no language. A load that stopped in group A has no language yet; one that
        // stopped later (group F) still applies the language and the values read before the stop.
        if (!loaded.error || loaded.language) {
            // A first start speaks the desktop's language; a stored choice wins.
            if (loaded.language)
                m_languages->setIndex(language::startLanguage(loaded.languageStored, desktopLocale()));
            m_languages->select(m_languages->index());
            binding.apply(loaded.values, settings::Group::D, settings::Group::H);
        }
    });
    keepOnScreen(false);
    if (loaded.error) {
        // A value that the start-up cannot do without was stored with a wrong type. The store
        // is left as it is at shut-down: saving the window's values now would replace every
        // value it still holds.
        Dialogs::error(this, loaded.error->message);
        m_context->showNotice(settingsNotSavedNotice(m_context->messages()));
        return false;
    }
    m_sheet->setEvaluating(loaded.sortieren);
    m_parameters->setRunLimit(loaded.laufMax);
    // What the window shows now is what its save compares with: only what changes from here
    // on, or what no other copy of the program stored meanwhile, is written back.
    m_settingsBase.shown = binding.read();
    m_settingsBase.valid = true;
    return true;
}

bool LottoZahlen::handleCommandLine()
{
    // "D" and a tip file: load the tips into the sheet and end; closing saves them.
    const QStringList &arguments = m_options.arguments;
    if (arguments.isEmpty())
        return true;
    if (arguments.first() != QLatin1String("D")) {
        // A tip file named first on the command line (zahlora FILE.tlt, the desktop's "open
        // with") loads into the sheet and the window stays open; other arguments ("d" FILE
        // included) are ignored as before.
        if (isTipFileName(arguments.first()))
            openTipFile(arguments.first());
        return true;
    }
    if (arguments.size() < 2) {
        Dialogs::error(this, m_context->messages().message(message::commandLineNeedsFile,
                                                            QStringLiteral("Der Aufruf mit D braucht den Namen einer Tippdatei.")));
        return false;
    }
    if (!m_tipFiles->loadTipFile(arguments.at(1)))
        return false;
    close();
    return true;
}

bool LottoZahlen::openTipFile(const QString &path)
{
    if (!m_tipFiles->loadTipFile(path))
        return false;
    m_draws->showDrawOfChosenDate();
    return true;
}

void LottoZahlen::handleRequest(const QStringList &tipFiles)
{
    // A file that does not load is gathered into one notice: many later starts at once (or
    // while the notice is open) must not stack a box each.
    constexpr int listed = 20;
    for (const QString &path : tipFiles) {
        QString failure;
        if (m_tipFiles->loadTipFile(path, &failure))
            m_draws->showDrawOfChosenDate();
        else if (m_handOverFailures.size() < listed)
            m_handOverFailures << failure;
        else
            ++m_handOversNotListed;
    }
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    if ((!m_handOverFailures.isEmpty() || m_handOversNotListed > 0) && !m_handOverNoticeDue) {
        m_handOverNoticeDue = true;
        QTimer::singleShot(0, this, &LottoZahlen::showHandOverFailures);
    }
}

void LottoZahlen::showHandOverFailures()
{
    // Requests that arrive while the notice is open add to the next one.
    while (!m_handOverFailures.isEmpty() || m_handOversNotListed > 0) {
        QStringList lines = std::exchange(m_handOverFailures, {});
        if (const int more = std::exchange(m_handOversNotListed, 0); more > 0)
            lines << m_context->messages().message(message::handOverMore, QStringLiteral("\u2026 und %1 weitere")).arg(more);
        Dialogs::error(this, m_context->messages()
                                 .message(message::handOverFailed,
                                          QStringLiteral("Diese Tippdateien, die ein weiterer Start \u00fcbergab, lie\u00dfen sich "
                                                         "nicht laden:%1"))
                                 .arg(QLatin1Char('\n') + lines.join(QLatin1Char('\n'))));
    }
    m_handOverNoticeDue = false;
}

bool LottoZahlen::isTipFileDrop(const QList<QUrl> &urls)
{
    return urls.size() == 1 && urls.first().isLocalFile() && isTipFileName(urls.first().toLocalFile());
}

void LottoZahlen::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls() && isTipFileDrop(event->mimeData()->urls()))
        event->acceptProposedAction();
}

void LottoZahlen::dropEvent(QDropEvent *event)
{
    if (!event->mimeData()->hasUrls() || !isTipFileDrop(event->mimeData()->urls()))
        return;
    event->acceptProposedAction();
    openTipFile(event->mimeData()->urls().first().toLocalFile());
}

void LottoZahlen::nameAboutItem()
{
    m_about->setText(messages().message(message::aboutMenuItem, QStringLiteral("\u00dcber Zahlora\u2026")));
}

QString LottoZahlen::aboutText() const
{
    const MessageTable m = messages();
    const QString home = QDir::toNativeSeparators(m_context->home());
    QString where;
    switch (m_context->homeMode()) {
    case programhome::Mode::Given:
        where = m.message(message::aboutHomeGiven, QStringLiteral("Daten (Home) im mit --home gew\u00e4hlten Ordner: %1")).arg(home);
        break;
    case programhome::Mode::Portable:
        where = m.message(message::aboutHomePortable, QStringLiteral("Daten (Home) im Programmordner (tragbare Installation): %1")).arg(home);
        break;
    case programhome::Mode::PerUser:
        where = m.message(message::aboutHomePerUser, QStringLiteral("Daten (Home) im Datenordner des Benutzers: %1")).arg(home);
        break;
    }
    return QStringList{
        QStringLiteral("Zahlora %1").arg(QCoreApplication::applicationVersion()).trimmed(),
        where,
        m.message(message::aboutSettings, QStringLiteral("Einstellungen: %1")).arg(QDir::toNativeSeparators(settingsFile())),
        m.message(message::aboutLicence, QStringLiteral("Lizenz: GNU General Public License, Version 3 oder sp\u00e4ter "
                                                        "(GPL-3.0-or-later). Ohne jede Gew\u00e4hr.")),
    }.join(QStringLiteral("\n\n"));
}

void LottoZahlen::showAbout()
{
    QString caption = m_about->text();
    caption.remove(QChar(0x2026));
    Dialogs::information(this, caption.trimmed(), aboutText());
}

void LottoZahlen::updateDraws()
{
    // The start-up's update: an unreachable site is a status text, not a box. The chart drawn at
    // start-up is drawn again when the update added draws.
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = connect(m_drawUpdates.get(), &DrawUpdatePage::updateFinished, this, [this, once](const UpdateEnd &end) {
        disconnect(*once);
        if (end.stored > 0)
            m_statistics->redraw();
    });
    m_drawUpdates->updateAtStartUp();
}

void LottoZahlen::closeEvent(QCloseEvent *event)
{
    // A running analysis ends first, so the settings keep CheckBox20 as the user left it.
    m_analysis->stopAndWait();
    saveSettings();
    QMainWindow::closeEvent(event);
}

QString LottoZahlen::settingsNotSavedNotice(const MessageTable &messages)
{
    return messages.message(message::settingsNotSaved,
                            QStringLiteral("Die Einstellungen wurden nicht gespeichert: die gespeicherten ließen sich nicht lesen "
                                           "und bleiben, wie sie sind."));
}

void LottoZahlen::saveSettings()
{
    // After a start-up that stopped, the store keeps what it holds.
    if (m_startUpStopped) {
        m_context->showNotice(settingsNotSavedNotice(m_context->messages()));
        return;
    }
    // Errors of the settings store are silent: the program ends either way.
    const SettingsBinding binding(this, windows().mid(1));
    settings::saveToFile(settingsFile(), binding.read(), nullptr, &m_settingsBase);
}

bool LottoZahlen::eventFilter(QObject *watched, QEvent *event)
{
    // A page shown for the first time, or a text that changed, may need more width than the
    // window has: the pages are scaled down before the window's layout would grow the window
    // past its width (and past the screen, when it is maximised).
    if (watched == this && event->type() == QEvent::LayoutRequest)
        fitWidth();
    if (event->type() == QEvent::KeyPress && qobject_cast<QTabWidget *>(watched) && watched != m_ui->PageControl1) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && (key->modifiers() & Qt::ControlModifier)) {
            QKeyEvent forwarded(QEvent::KeyPress, key->key(), key->modifiers(), key->text(), key->isAutoRepeat(), key->count());
            QCoreApplication::sendEvent(m_ui->PageControl1, &forwarded);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void LottoZahlen::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    scaleToHeight();
}

void LottoZahlen::scaleToHeight()
{
    // Only a change of height scales the pages (the width alone never does). The factor is
    // taken against the design height each time, so that many small steps add up to no drift.
    // A window too narrow for the pages at that factor (a square or an upright screen) scales
    // them only as far as its width allows, and widening it lifts that limit again.
    if (!m_scaler || m_designSize.height() <= 0)
        return;
    if (height() == m_groesse && !(m_widthLimited && width() != m_scaledWidth))
        return;
    m_groesse = height();
    m_scaledWidth = width();
    double factor = static_cast<double>(height()) / m_designSize.height();
    m_scaler->setFactor(factor);
    m_widthLimited = false;
    // Part of the width does not follow the factor (frames, indicators, rounding): each step
    // takes at least one per cent off, so that a few steps always reach a width that fits.
    for (int step = 0; step < 8; ++step) {
        const int needed = layout()->totalMinimumSize().width();
        if (needed <= width() || needed <= 0)
            break;
        factor = std::min(m_scaler->factor() * (width() - 1) / needed, m_scaler->factor() * 0.99);
        m_scaler->setFactor(factor);
        m_widthLimited = true;
    }
}

void LottoZahlen::fitWidth()
{
    if (m_scaler && layout() && m_groesse > 0 && layout()->totalMinimumSize().width() > width()) {
        m_groesse = 0;
        scaleToHeight();
    }
}

double LottoZahlen::pageScale() const
{
    return m_scaler ? m_scaler->factor() : 1.0;
}

QSize LottoZahlen::naturalSize() const
{
    const qreal desktop = PageScaler::pixelSize(QApplication::font(), this);
    const qreal ratio = desktop > 0 ? desktop / PageScaler::designPixelSize : 1.0;
    return (QSizeF(m_designSize) * ratio).toSize();
}

void LottoZahlen::placeWindow(const std::function<void()> &place)
{
    // While the window is placed, the pages' minimum of the old scale must not hold it: a
    // smaller stored height would otherwise be refused before the pages could shrink for it.
    QLayout *top = layout();
    top->setSizeConstraint(QLayout::SetNoConstraint);
    setMinimumSize(0, 0);   // (0, 0) also drops the explicit minimum
    place();
    scaleToHeight();
    top->setSizeConstraint(QLayout::SetDefaultConstraint);
    top->invalidate();
    top->activate();
}

void LottoZahlen::keepOnScreen(bool centre)
{
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
        return;
    const QScreen *s = screen();
    if (!s)
        return;
    const QRect available = s->availableGeometry();
    // The frame around the window is known once it is shown; before, leave room for a title bar.
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    const QMargins frame = outer != inner
        ? QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                   outer.bottom() - inner.bottom())
        : (isVisible() ? QMargins() : QMargins(8, 32, 8, 8));
    const QSize room = available.marginsRemoved(frame).size();
    if (room.isEmpty())
        return;
    if (width() > room.width() || height() > room.height())
        placeWindow([this, room] { resize(size().boundedTo(room)); });
    // Narrower than the scaled pages need: a lower window scales them down until they fit.
    for (int step = 0; step < 4 && minimumWidth() > room.width(); ++step) {
        const int h = std::max(1, static_cast<int>(height() * static_cast<double>(room.width()) / minimumWidth()));
        placeWindow([this, h, room] { resize(std::min(width(), room.width()), h); });
    }
    QRect placed = frameGeometry().marginsAdded(outer != inner ? QMargins() : frame);
    if (centre)
        placed.moveCenter(available.center());
    placed.moveLeft(std::clamp(placed.left(), available.left(), std::max(available.left(), available.right() - placed.width() + 1)));
    placed.moveTop(std::clamp(placed.top(), available.top(), std::max(available.top(), available.bottom() - placed.height() + 1)));
    move(placed.topLeft());
}

// ---------------------------------------------------------------------------------------------
// Values of the window

MessageTable LottoZahlen::messages() const
{
    return m_context->messages();
}

QString LottoZahlen::statusText(int panel) const
{
    return m_context->statusText(panel);
}

QString LottoZahlen::ticketNumber() const
{
    return m_sheet->ticketNumber();
}

void LottoZahlen::setTicketNumber(const QString &number)
{
    m_sheet->setTicketNumber(number);
}

int LottoZahlen::languageIndex() const
{
    return m_languages->index();
}

void LottoZahlen::setLanguageIndex(int index)
{
    m_languages->setIndex(index);
}
