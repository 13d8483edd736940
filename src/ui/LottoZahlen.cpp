#include "LottoZahlen.h"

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
#include "ParameterPage.h"
#include "Scriptwahl.h"
#include "SettingsBinding.h"
#include "SheetPage.h"
#include "SpinEdit.h"
#include "StatisticsPage.h"
#include "StatusHints.h"
#include "TipFiles.h"
#include "WebLinks.h"
#include "Zahlenwahl.h"
#include "ui_LottoZahlen.h"

#include "history/DrawFile.h"
#include "i18n/LanguageFiles.h"
#include "sheet/TipSheet.h"
#include "storage/Settings.h"
#include "storage/SettingsStore.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLocale>
#include <QSpinBox>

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

} // namespace

LottoZahlen::LottoZahlen(StartOptions options, QWidget *parent)
    : QMainWindow(parent)
    , m_ui(new Ui::TForm1)
    , m_options(std::move(options))
{
    m_ui->setupUi(this);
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
        [this] { return QList<QLabel *>{m_ui->Label29, m_ui->Label35, m_ui->Label13} + m_sheet->outputLabels(); });
    m_drawUpdates = std::make_unique<DrawUpdatePage>(*m_context, *m_draws, *m_form3);
    m_handover = std::make_unique<HandoverPage>(*m_context, *m_sheet, *m_abgabeForm, *m_tksForm,
                                                [this] { return settingsFile(); });
    m_analysis = std::make_unique<AnalysisPage>(*m_context, *m_sheet, *m_parameters, *m_statistics, *m_draws,
                                                *m_computation, *m_languages);

    // Texts the program makes itself follow a language change.
    connect(m_languages.get(), &Languages::languageChanged, this, [this] {
        m_draws->redrawTexts();
        m_sheet->showTicketNumber();
        m_sheet->showColumnHeadings();
        m_sheet->showHitsInLanguage();
        m_statistics->redrawInLanguage();
    });

    m_form6->setRandom(&m_computation->random());
    m_form6->setClock([this] { return m_context->today(); });
    m_form6->setMessages([this] { return m_context->messages(); });

    connectControls();
    m_hints = std::make_unique<StatusHints>(*m_context, this);
    for (QWidget *w : windows())
        DateTyping::installOn(w);
}

LottoZahlen::~LottoZahlen() = default;

QList<QWidget *> LottoZahlen::windows() const
{
    return {const_cast<LottoZahlen *>(this), m_form3, m_form6, m_tksForm, m_abgabeForm};
}

void LottoZahlen::setupControls()
{
    for (const auto &[spinName, editName] : spinEdits)
        nameSpinEdit(findChild<QSpinBox *>(QLatin1String(spinName)), QLatin1String(editName));
    // Spin boxes that sit in the gaps of their sentence.
    new GapSentence(m_ui->CheckBox9, {m_ui->UpDown6});
    new GapSentence(m_ui->CheckBox28, {m_ui->UpDown17, m_ui->UpDown18});
    new GapSentence(m_ui->TxtQuersumme, {m_ui->UpDown1, m_ui->UpDown2});

    // Two pages are kept for their controls but never shown.
    m_ui->PageControl1->setTabVisible(m_ui->PageControl1->indexOf(m_ui->TabSheet2), false);
    m_ui->PageControl1->setTabVisible(m_ui->PageControl1->indexOf(m_ui->TabSheet11), false);
    m_ui->PageControl1->setCurrentWidget(m_ui->TabSheet1);

    m_baseFontSize = m_ui->PageControl1->font().pointSizeF();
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

    // The tip sheet.
    connect(f.SpeedButton11, &QPushButton::clicked, m_sheet.get(), &SheetPage::askAndClear);
    connectClick(f.Losnummer, [this] { m_sheet->askTicketNumber(); });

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

    // Tip files and the printout.
    connect(f.SpeedButton15, &QPushButton::clicked, m_tipFiles.get(), &TipFiles::saveTips);
    connect(f.SpeedButton16, &QPushButton::clicked, m_tipFiles.get(), &TipFiles::loadTipsAndEvaluate);
    connect(f.BitBtn7, &QPushButton::clicked, m_tipFiles.get(), &TipFiles::writePrintout);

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
    connect(f.Dokumentationanzeigen1, &QAction::triggered, this, [this] { WebLinks::openDocumentation(m_context->home(), languageIndex()); });
    connect(f.Schlieen1, &QAction::triggered, this, &QWidget::close);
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

    // 2. The language base file's name is the Languages page's own.
    m_groesse = height();

    // 3.
    m_context->setHome(m_options.home.isEmpty() ? QCoreApplication::applicationDirPath() : m_options.home);
    const QString &home = m_context->home();

    // 4.
    m_sheet->setSoundFile(home + QStringLiteral("yippee.wav"));
    m_form6->setFolder(home);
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
    if (DrawFile::convertLegacy(home, &conversionError) == DrawFile::Conversion::Failed)
        Dialogs::error(this, conversionError);

    // 7.
    m_computation->random().seedFromClock();

    // 8. and 9. The statistics window is read from its two pickers whenever it is used.
    m_ui->DateTimePicker1->setDate(m_context->today());

    // 10.
    m_draws->showDrawOfChosenDate();
    m_statistics->showDistribution();

    // 11.
    handleCommandLine();

    // 12.
    if (m_options.runDrawUpdate)
        updateDraws();
}

QString LottoZahlen::settingsFile() const
{
    return m_options.settingsFile.isEmpty() ? SettingsStore::defaultFilePath() : m_options.settingsFile;
}

bool LottoZahlen::loadSettings()
{
    const settings::LoadResult loaded = settings::loadFromFile(settingsFile(), m_context->today());
    const SettingsBinding binding(this, windows().mid(1));
    binding.apply(loaded.values, settings::Group::A, settings::Group::C);
    if (loaded.losnummerCaption)
        m_ui->Losnummer->setText(*loaded.losnummerCaption);
    // The language comes after the tip sheet and before the slip positions; an index outside
    // 0..5 applies no language. A load that stopped in group A has no language yet; one that
    // stopped later (group F) still applies the language and the values read before the stop.
    if (!loaded.error || loaded.language) {
        m_languages->setIndex(loaded.language.value_or(m_languages->index()));
        m_languages->select(m_languages->index());
        binding.apply(loaded.values, settings::Group::D, settings::Group::H);
    }
    if (loaded.error) {
        // A value that the start-up cannot do without was stored with a wrong type. The store
        // is left as it is at shut-down: saving the window's values now would replace every
        // value it still holds.
        Dialogs::error(this, loaded.error->message);
        m_context->showNotice(settingsNotSavedNotice());
        return false;
    }
    m_sheet->setEvaluating(loaded.sortieren);
    m_parameters->setRunLimit(loaded.laufMax);
    return true;
}

void LottoZahlen::handleCommandLine()
{
    // "D" and a tip file: load the tips into the sheet and end; closing saves them.
    const QStringList &arguments = m_options.arguments;
    if (arguments.isEmpty() || arguments.first() != QLatin1String("D"))
        return;
    if (arguments.size() < 2) {
        Dialogs::error(this, QStringLiteral("The command line mode D needs the name of a tip file."));
        return;
    }
    if (!m_tipFiles->loadTipFile(arguments.at(1)))
        return;
    close();
}

void LottoZahlen::updateDraws()
{
    // The start-up's update: an unreachable site is a status text, not a box.
    m_drawUpdates->updateAtStartUp();
}

void LottoZahlen::closeEvent(QCloseEvent *event)
{
    // A running analysis ends first, so the settings keep CheckBox20 as the user left it.
    m_analysis->stopAndWait();
    saveSettings();
    QMainWindow::closeEvent(event);
}

QString LottoZahlen::settingsNotSavedNotice()
{
    return QStringLiteral("The settings were not saved: the stored settings could not be read and are kept as they are.");
}

void LottoZahlen::saveSettings()
{
    // After a start-up that stopped, the store keeps what it holds.
    if (m_startUpStopped) {
        m_context->showNotice(settingsNotSavedNotice());
        return;
    }
    // Errors of the settings store are silent: the program ends either way.
    const SettingsBinding binding(this, windows().mid(1));
    settings::saveToFile(settingsFile(), binding.read());
}

void LottoZahlen::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    scaleToHeight();
}

void LottoZahlen::scaleToHeight()
{
    // Only a change of height scales the pages (the width alone never does); the layouts follow
    // the font, so scaling the font scales positions and sizes with it.
    if (!m_started || m_groesse <= 0 || height() == m_groesse)
        return;
    m_fontScale *= static_cast<double>(height()) / m_groesse;
    m_groesse = height();
    QFont font = m_ui->PageControl1->font();
    font.setPointSizeF(qMax<qreal>(1.0, m_baseFontSize * m_fontScale));
    m_ui->PageControl1->setFont(font);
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
