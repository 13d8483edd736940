#include "LottoZahlen.h"

#include "Dialogs.h"
#include "LanguageSupport.h"
#include "LoEingab.h"
#include "SettingsBinding.h"
#include "SpinEdit.h"
#include "StatisticsChart.h"
#include "Online.h"
#include "Scriptwahl.h"
#include "WinSound.h"
#include "Zahlenwahl.h"
#include "ui_LottoZahlen.h"

#include "history/DrawDate.h"
#include "history/DrawFile.h"
#include "storage/Settings.h"
#include "storage/SettingsStore.h"
#include "storage/TipFile.h"
#include "storage/TipPrintout.h"
#include "statistics/TipSearch.h"
#include "generation/LuckyNumber.h"
#include "i18n/LanguageFiles.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QMutexLocker>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QSpinBox>
#include <QStatusBar>
#include <QUrlQuery>

using namespace zahlora;

namespace {

// The product's pages on the maker's web site.
const QString homePageAddress = QStringLiteral("https://www.tessmar.example/zahlora");
const QString shopPartnerAddress = QStringLiteral("https://www.lottobay.example/partner");
const QString shopPartnerNumber = QStringLiteral("100472");

const QColor lockColour(Qt::red);
const QColor hitColour(0, 255, 0);         // lime
const QColor supplementaryColour(Qt::yellow);

// Spin buttons and the edit fields that show their positions: the edit is the spin box's own
// line edit, named after the edit so that hints and language entries find it.
const std::pair<const char *, const char *> spinEdits[] = {
    {"UpDown1", "Edit37"},  {"UpDown2", "Edit38"},  {"UpDown3", "Edit39"},  {"UpDown4", "Edit40"},
    {"UpDown5", "Edit41"},  {"UpDown6", "Edit42"},  {"UpDown7", "Edit55"},  {"UpDown8", "Edit80"},
    {"UpDown9", "Edit88"},  {"UpDown10", "Edit83"}, {"UpDown11", "Edit84"}, {"UpDown12", "Edit85"},
    {"UpDown13", "Edit86"}, {"UpDown14", "Edit87"}, {"UpDown15", "Edit89"}, {"UpDown16", "Edit90"},
    {"UpDown17", "Edit91"}, {"UpDown18", "Edit92"},
};

// Controls whose hint shows in the status bar while the mouse is over them.
const char *const hintControls[] = {
    // row labels, side banners, ticket number
    "Label28", "Label30", "Label31", "Label32", "Label33", "Label34", "Label46", "Label48", "Label62", "Label61",
    "Label63", "Label64", "Label43", "Label44", "Losnummer",
    // buttons
    "SpeedButton4", "SpeedButton5", "SpeedButton6", "SpeedButton7", "SpeedButton8", "SpeedButton10",
    "SpeedButton11", "SpeedButton13", "SpeedButton15", "SpeedButton16", "SpeedButton200", "SpeedButton900",
    "Tipp1Edit", "Tipp2Edit", "Tipp3Edit", "Tipp4Edit", "Tipp5Edit", "Tipp6Edit", "Tipp7Edit", "Tipp8Edit",
    "Tipp9Edit", "Tipp10Edit", "Tipp11Edit", "Tipp12Edit", "OnlineTipp", "Button6", "BitBtn7", "BitBtn1",
    "BitBtn2", "BitBtn4", "BitBtn6", "BitBtn8", "BitBtn9", "Warenkorb", "Button2", "Button3", "Button4", "Button5",
    // check boxes
    "CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5", "CheckBox6", "CheckBox7", "CheckBox8",
    "CheckBox9", "CheckBox10", "CheckBox11", "CheckBox12", "CheckBox13", "CheckBox14", "CheckBox16", "CheckBox17",
    "CheckBox18", "CheckBox23", "CheckBox24", "CheckBox27", "CheckBox28", "CheckBox33",
    // edit fields of spin buttons
    "Edit40", "Edit41", "Edit42", "Edit84", "Edit85", "Edit86", "Edit87", "Edit91", "Edit92",
};

void setBaseColour(QLineEdit *field, const QColor &colour)
{
    QPalette p = field->palette();
    p.setColor(QPalette::Base, colour.isValid() ? colour : QApplication::palette(field).color(QPalette::Base));
    field->setPalette(p);
}

void setTextColour(QLabel *label, const QColor &colour)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour.isValid() ? colour : QApplication::palette(label).color(QPalette::WindowText));
    label->setPalette(p);
}

} // namespace

LottoZahlen::LottoZahlen(StartOptions options, QWidget *parent)
    : QMainWindow(parent)
    , m_ui(new Ui::TForm1)
    , m_options(std::move(options))
{
    m_ui->setupUi(this);
    // The other windows of the program, created once and reused.
    m_form3 = new LoEingab(this);
    m_form6 = new Zahlenwahl(this);
    m_tksForm = new Scriptwahl(this);
    m_abgabeForm = new Online(this);
    m_sound = new WinSound(this);
    m_form6->setRandom(&m_random);
    m_form6->setClock([this] { return today(); });
    m_chart = new StatisticsChart(m_ui->Chart1);

    setupControls();
    connectHandlers();
    installHints();
}

LottoZahlen::~LottoZahlen()
{
    // A computation still running reports to this window: stop it and let it end first.
    m_stopRequested = true;
    m_computation.waitForFinished();
}

QList<QWidget *> LottoZahlen::windows() const
{
    return {const_cast<LottoZahlen *>(this), m_form3, m_form6, m_tksForm, m_abgabeForm};
}

void LottoZahlen::setupControls()
{
    for (const auto &[spinName, editName] : spinEdits)
        nameSpinEdit(findChild<QSpinBox *>(QLatin1String(spinName)), QLatin1String(editName));
    for (int r = 0; r < TipSheet::Rows; ++r) {
        for (int f = 0; f < TipSheet::Fields; ++f)
            m_fields[r][f] = findChild<QLineEdit *>(sheet::fieldName(r, f));
        m_rowLabels[r] = findChild<QLabel *>(sheet::rowLabelName(r));
        m_hitsLabels[r] = findChild<QLabel *>(sheet::hitsLabelName(r));
        m_sumLabels[r] = findChild<QLabel *>(sheet::sumLabelName(r));
        Q_ASSERT(m_rowLabels[r] && m_hitsLabels[r] && m_sumLabels[r]);
    }

    // Two pages are kept for their controls but never shown.
    m_ui->PageControl1->setTabVisible(m_ui->PageControl1->indexOf(m_ui->TabSheet2), false);
    m_ui->PageControl1->setTabVisible(m_ui->PageControl1->indexOf(m_ui->TabSheet11), false);
    m_ui->PageControl1->setCurrentWidget(m_ui->TabSheet1);

    // The two panels are not named: no language file addresses them.
    m_panel0 = new QLabel(this);
    m_panel0->setFixedWidth(150);
    m_panel1 = new QLabel(this);
    statusBar()->addWidget(m_panel0);
    statusBar()->addWidget(m_panel1, 1);

    m_baseFontSize = m_ui->PageControl1->font().pointSizeF();
}

void LottoZahlen::connectHandlers()
{
    connect(m_ui->SpeedButton5, &QPushButton::clicked, this, &LottoZahlen::SpeedButton5Click);
    connect(m_ui->SpeedButton6, &QPushButton::clicked, this, &LottoZahlen::SpeedButton6Click);
    connect(m_ui->SpeedButton7, &QPushButton::clicked, this, &LottoZahlen::SpeedButton7Click);
    connect(m_ui->SpeedButton11, &QPushButton::clicked, this, &LottoZahlen::Loeschendertipp);
    connect(m_ui->BitBtn4, &QPushButton::clicked, this, &LottoZahlen::Label28Click);
    connect(m_ui->Berechnen1, &QAction::triggered, this, &LottoZahlen::Label28Click);
    connect(m_ui->SpeedButton13, &QPushButton::clicked, this, &LottoZahlen::SpeedButton13Click);
    connect(&m_computation, &QFutureWatcher<ComputationResult>::finished, this, &LottoZahlen::computationEnded);
    // UpDown7Changing: the run limit follows the spin button.
    connect(m_ui->UpDown7, &QSpinBox::valueChanged, this, [this](int position) { m_laufMax = position * 1000; });
    // The linked spin buttons react to the mouse on their arrows.
    for (QSpinBox *spin : {m_ui->UpDown3, m_ui->UpDown9, m_ui->UpDown15, m_ui->UpDown16})
        spin->installEventFilter(this);
    m_candidateTimer = new QTimer(this);
    m_candidateTimer->setInterval(40);
    connect(m_candidateTimer, &QTimer::timeout, this, &LottoZahlen::showLatestCandidate);
    connect(m_ui->SpeedButton15, &QPushButton::clicked, this, &LottoZahlen::SpeedButton15Click);
    for (int r = 0; r < TipSheet::Rows; ++r) {
        auto *button = findChild<QPushButton *>(sheet::editButtonName(r));
        connect(button, &QPushButton::clicked, this, [this, r] { TippEditClick(r); });
    }
    connect(m_ui->SpeedButton16, &QPushButton::clicked, this, &LottoZahlen::SpeedButton16Click);
    connect(m_ui->BitBtn7, &QPushButton::clicked, this, &LottoZahlen::BitBtn7Click);
    connect(m_ui->SpeedButton10, &QPushButton::clicked, this, &LottoZahlen::KugelwerkClick);
    connect(m_ui->Aktualisieren1, &QAction::triggered, this, &LottoZahlen::KugelwerkClick);
    connect(m_ui->Dokumentationanzeigen1, &QAction::triggered, this, &LottoZahlen::Dokumentationanzeigen1Click);
    connect(m_ui->Schlieen1, &QAction::triggered, this, &QWidget::close);
    connect(m_ui->Deutsch1, &QAction::triggered, this, &LottoZahlen::Deutsch1Click);
    connect(m_ui->Englisch1, &QAction::triggered, this, &LottoZahlen::Englisch1Click);
    connect(m_ui->Franzsisch1, &QAction::triggered, this, &LottoZahlen::Franzsisch1Click);
    connect(m_ui->Spanisch1, &QAction::triggered, this, &LottoZahlen::Spanisch1Click);
    connect(m_ui->Trkisch1, &QAction::triggered, this, &LottoZahlen::Trkisch1Click);
    connect(m_ui->Russisch1, &QAction::triggered, this, &LottoZahlen::Russisch1Click);
    for (const language::Language &l : language::languages)
        findChild<QAction *>(QLatin1String(l.menuItem))->setCheckable(true);

    // Statistics: the buttons of the "Diagramm" and "Datenbank" pages run a statistic; the small
    // chart buttons and underlined lines of the "Berechnung" pages show the chart page first.
    auto bind = [this](QPushButton *button, void (LottoZahlen::*handler)(), bool showPageFirst = false) {
        connect(button, &QPushButton::clicked, this, [this, handler, showPageFirst] {
            if (showPageFirst)
                showChartPage();
            (this->*handler)();
        });
    };
    bind(m_ui->SpeedButton200, &LottoZahlen::SpeedButton2Click);
    bind(m_ui->SpeedButton26, &LottoZahlen::SpeedButton2Click, true);
    bind(m_ui->Button5, &LottoZahlen::Button5Click);
    bind(m_ui->SpeedButton9, &LottoZahlen::Button5Click);
    bind(m_ui->SpeedButton22, &LottoZahlen::Button5Click);
    bind(m_ui->Button2, &LottoZahlen::Button2Click);
    bind(m_ui->SpeedButton1, &LottoZahlen::Button2Click);
    bind(m_ui->SpeedButton21, &LottoZahlen::Button2Click);
    bind(m_ui->SpeedButton23, &LottoZahlen::Button2Click, true);
    bind(m_ui->Button3, &LottoZahlen::Button3Click);
    bind(m_ui->SpeedButton3, &LottoZahlen::Button3Click);
    bind(m_ui->SpeedButton27, &LottoZahlen::Button3Click);
    bind(m_ui->SpeedButton24, &LottoZahlen::Button3Click, true);
    bind(m_ui->Button4, &LottoZahlen::Button4Click);
    bind(m_ui->SpeedButton2, &LottoZahlen::Button4Click);
    bind(m_ui->SpeedButton28, &LottoZahlen::Button4Click);
    bind(m_ui->SpeedButton25, &LottoZahlen::Button4Click, true);
    bind(m_ui->SpeedButton900, &LottoZahlen::SpeedButton9Click);
    bind(m_ui->SpeedButton17, &LottoZahlen::SpeedButton9Click, true);
    bind(m_ui->Button9, &LottoZahlen::Button9Click);
    bind(m_ui->SpeedButton29, &LottoZahlen::Button9Click);
    bind(m_ui->Button10, &LottoZahlen::Button10Click);
    bind(m_ui->SpeedButton32, &LottoZahlen::Button10Click);
    bind(m_ui->Button11, &LottoZahlen::Button11Click);
    bind(m_ui->SpeedButton31, &LottoZahlen::Button11Click);
    bind(m_ui->Button6, &LottoZahlen::Button6Click);
    bind(m_ui->SpeedButton4, &LottoZahlen::SpeedButton4Click);

    for (auto &row : m_fields) {
        for (QLineEdit *field : row) {
            connect(field, &QLineEdit::textChanged, this, [this, field] { Edit1Change(field); });
            field->installEventFilter(this);
        }
    }
    for (QLabel *label : m_rowLabels) {
        label->setCursor(Qt::PointingHandCursor);
        label->installEventFilter(this);
    }
    for (QLabel *label : {m_ui->Losnummer, m_ui->Label43, m_ui->Label44, m_ui->Label52, m_ui->Label54, m_ui->Label56,
                          m_ui->Label88, m_ui->Label89, m_ui->Label90, m_ui->Label91}) {
        label->installEventFilter(this);
    }
}

void LottoZahlen::installHints()
{
    for (const char *name : hintControls) {
        if (QWidget *w = findChild<QWidget *>(QLatin1String(name))) {
            w->setMouseTracking(true);
            w->installEventFilter(this);
        }
    }
}

bool LottoZahlen::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
        const bool press = event->type() == QEvent::MouseButtonPress;
        if (watched == m_ui->UpDown3 && press) {            // UpDown3MouseDown
            m_ui->UpDown9->setMaximum(m_ui->UpDown3->value());
            m_ui->UpDown3->setMinimum(m_ui->UpDown9->value());
        } else if (watched == m_ui->UpDown9 && !press) {    // UpDown9MouseUp
            m_ui->UpDown3->setMinimum(m_ui->UpDown9->value());
        } else if (watched == m_ui->UpDown15) {             // UpDown15MouseDown / MouseUp
            m_ui->UpDown15->setMaximum(6 - m_ui->UpDown16->value());
        } else if (watched == m_ui->UpDown16) {             // UpDown16MouseDown / MouseUp
            m_ui->UpDown16->setMaximum(6 - m_ui->UpDown15->value());
        }
    }
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::MouseMove:
        if (widget && !widget->toolTip().isEmpty())
            m_panel1->setText(widget->toolTip());
        break;
    case QEvent::FocusOut:
        if (qobject_cast<QLineEdit *>(watched))
            Edit1Exit();
        break;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
            break;
        for (int r = 0; r < TipSheet::Rows; ++r) {
            if (watched == m_rowLabels[r]) {
                Label30Click(r);
                return true;
            }
        }
        if (watched == m_ui->Losnummer) {
            LosnummerClick();
            return true;
        }
        if (watched == m_ui->Label43 || watched == m_ui->Label44) {
            Label43Click();
            return true;
        }
        if (watched == m_ui->Label88 || watched == m_ui->Label89 || watched == m_ui->Label90
            || watched == m_ui->Label91) {
            showChartPage();
            if (watched == m_ui->Label88)
                SpeedButton9Click();
            else if (watched == m_ui->Label89)
                Button2Click();
            else if (watched == m_ui->Label90)
                Button4Click();
            else
                Button3Click();
            return true;
        }
        if (watched == m_ui->Label52 || watched == m_ui->Label54 || watched == m_ui->Label56) {
            Label52Click(static_cast<QLabel *>(watched));
            return true;
        }
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Start-up and shut-down

void LottoZahlen::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_started)
        FormShow();
}

QDate LottoZahlen::today() const
{
    return m_options.today ? m_options.today() : QDate::currentDate();
}

void LottoZahlen::FormShow()
{
    if (m_started)
        return;
    m_started = true;

    // 1. Dates and numbers follow the program's own formats, not the user's region.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

    // 2.
    m_bezeichnungsDatei = QStringLiteral("Zahlora.txt");
    m_groesse = height();

    // 3.
    m_home = m_options.home.isEmpty() ? QCoreApplication::applicationDirPath() : m_options.home;
    if (!m_home.endsWith(QLatin1Char('/')))
        m_home += QLatin1Char('/');

    // 4.
    m_soundName = QStringLiteral("yippee.wav");
    m_sound->setFile(m_home + m_soundName);
    m_form6->setFolder(m_home);
    m_laufMax = 100000;
    m_sortieren = false;
    m_berechnunglaeuft = false;

    // 5. The load also sets the run limit and the proxy port's fallback.
    if (!loadSettings()) {
        m_startUpStopped = true;
        return;
    }

    // 6.
    m_zahlenFile = DrawFile::defaultFileName();
    QString conversionError;
    if (DrawFile::convertLegacy(m_home, &conversionError) == DrawFile::Conversion::Failed)
        Dialogs::error(this, conversionError);

    // 7.
    m_random.seedFromClock();

    // 8. and 9. The statistics window is read from its two pickers whenever it is used.
    m_ui->DateTimePicker1->setDate(today());

    // 10.
    SpeedButton5Click();
    SpeedButton2Click();

    // 11.
    handleCommandLine();

    // 12.
    if (m_options.runDrawUpdate)
        KugelwerkClick();
}

QString LottoZahlen::settingsFile() const
{
    return m_options.settingsFile.isEmpty() ? SettingsStore::defaultFilePath() : m_options.settingsFile;
}

bool LottoZahlen::loadSettings()
{
    const settings::LoadResult loaded = settings::loadFromFile(settingsFile(), today());
    const SettingsBinding binding(this, windows().mid(1));
    binding.apply(loaded.values, settings::Group::A, settings::Group::C);
    if (loaded.losnummerCaption)
        m_ui->Losnummer->setText(*loaded.losnummerCaption);
    if (loaded.error) {
        // A value that the start-up cannot do without was stored with a wrong type.
        Dialogs::error(this, loaded.error->message);
        return false;
    }
    // The language comes after the tip sheet and before the slip positions; an index outside
    // 0..5 applies no language.
    m_sprache = loaded.language.value_or(m_sprache);
    selectLanguage(m_sprache);
    binding.apply(loaded.values, settings::Group::D, settings::Group::H);
    m_sortieren = loaded.sortieren;
    m_laufMax = loaded.laufMax;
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
    if (!Textladen(arguments.at(1)))
        return;
    close();
}

void LottoZahlen::KugelwerkClick()
{
    // The draw update from the maker's web site is not part of this version.
}

void LottoZahlen::closeEvent(QCloseEvent *event)
{
    FormClose();
    QMainWindow::closeEvent(event);
}

void LottoZahlen::FormClose()
{
    // Errors of the settings store are silent: the program ends either way.
    const SettingsBinding binding(this, windows().mid(1));
    settings::saveToFile(settingsFile(), binding.read());
}

void LottoZahlen::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

void LottoZahlen::FormResize()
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
// The current draw

QString LottoZahlen::drawFilePath() const
{
    return m_home + (m_zahlenFile.isEmpty() ? DrawFile::defaultFileName() : m_zahlenFile);
}

std::optional<QVector<DrawRecord>> LottoZahlen::readHistory()
{
    DrawFile file(drawFilePath());
    auto records = file.readAll();
    if (!records)
        Dialogs::error(this, file.errorString());
    return records;
}

void LottoZahlen::showCurrentDraw()
{
    m_ui->Label29->setText(m_current.text);
    m_ui->Label13->setText(m_current.sumText);
    const QDate date = drawdate::toDate(m_current.datum1);
    // A date before the picker's earliest date is not taken.
    if (date.isValid() && date >= m_ui->DateTimePicker1->minimumDate())
        m_ui->DateTimePicker1->setDate(date);
    m_ui->Label35->setText(m_ui->Label29->text());
}

void LottoZahlen::SpeedButton5Click()
{
    DrawFile file(drawFilePath());
    if (!file.exists()) {
        Dialogs::information(this, windowTitle(), QStringLiteral("Lesen Sie zuerst die Daten der Ziehungen ein"));
        if (!file.createEmpty())
            Dialogs::error(this, file.errorString());
        return;
    }
    const auto records = readHistory();
    if (!records)
        return;
    const QDate chosen = m_ui->DateTimePicker1->date();
    const int index = navigation::indexForDate(*records, chosen);
    if (index >= 0)
        m_current.show(records->at(index), index, navigation::chosenDateSeparator);
    showCurrentDraw();
    Komplettcheck();
}

void LottoZahlen::SpeedButton6Click()
{
    const auto records = readHistory();
    if (!records)
        return;
    if (!records->isEmpty()) {
        const int index = navigation::previousIndex(*records, m_current.position, weekdays());
        const int at = qBound(0, index, static_cast<int>(records->size()) - 1);
        m_current.show(records->at(at), at, navigation::stepSeparator);
        showCurrentDraw();
    }
    Komplettcheck();
}

void LottoZahlen::SpeedButton7Click()
{
    const auto records = readHistory();
    if (!records)
        return;
    if (!records->isEmpty()) {
        const int index = navigation::nextIndex(*records, m_current.position, weekdays());
        const int at = qBound(0, index, static_cast<int>(records->size()) - 1);
        m_current.show(records->at(at), at, navigation::stepSeparator);
        showCurrentDraw();
    }
    Komplettcheck();
}

WeekdaySelection LottoZahlen::weekdays() const
{
    return {m_ui->CheckBox16->isChecked(), m_ui->CheckBox17->isChecked(), m_ui->CheckBox33->isChecked()};
}

DrawWindow LottoZahlen::statisticsWindow() const
{
    return {drawdate::fromDate(m_ui->DateTimePicker2->date()), drawdate::fromDate(m_ui->DateTimePicker1->date()),
            weekdays()};
}

// ---------------------------------------------------------------------------------------------
// The tip sheet

TipSheet LottoZahlen::tipSheet() const
{
    TipSheet sheet;
    for (int r = 0; r < TipSheet::Rows; ++r) {
        for (int f = 0; f < TipSheet::Fields; ++f)
            sheet.fields[r][f] = m_fields[r][f]->text();
        sheet.locked[r] = rowLocked(r);
    }
    return sheet;
}

void LottoZahlen::setTipSheet(const TipSheet &sheet)
{
    for (int r = 0; r < TipSheet::Rows; ++r) {
        for (int f = 0; f < TipSheet::Fields; ++f)
            m_fields[r][f]->setText(sheet.fields[r][f]);
        setLocked(r, sheet.locked[r]);
    }
}

bool LottoZahlen::rowLocked(int row) const
{
    // The lock is the red font of the row label.
    return m_rowLabels[row]->palette().color(QPalette::WindowText) == lockColour;
}

void LottoZahlen::setLocked(int row, bool locked)
{
    setTextColour(m_rowLabels[row], locked ? lockColour : QColor());
}

void LottoZahlen::Label30Click(int row)
{
    setLocked(row, !rowLocked(row));
}

void LottoZahlen::Edit1Change(QLineEdit *field)
{
    const QString normal = sheet::normalizeField(field->text());
    if (normal != field->text())
        field->setText(normal);
}

void LottoZahlen::Edit1Exit()
{
    if (m_sortieren)
        Komplettcheck();
}

int LottoZahlen::Komplettcheck()
{
    const SheetEvaluation evaluation = komplettcheck(tipSheet(), m_current.zahl, m_sortieren);
    m_statistik = evaluation.statistik;
    if (!m_sortieren)
        return 0;
    m_lastComparison = evaluation.last;
    bool won = false;
    for (int r = 0; r < TipSheet::Rows; ++r) {
        const RowEvaluation &row = evaluation.rows[r];
        if (!row.evaluated) {
            for (QLineEdit *field : m_fields[r])
                setBaseColour(field, QColor());
            m_hitsLabels[r]->clear();
            m_sumLabels[r]->clear();
            continue;
        }
        m_sumLabels[r]->setText(QString::number(row.sum));
        for (int f = 0; f < TipSheet::Fields; ++f) {
            QLineEdit *field = m_fields[r][f];
            const QString text = QString::number(row.sorted[f]);
            if (field->text() != text)
                field->setText(text);
            const int hit = row.comparison.treffer[f];
            setBaseColour(field, hit == 1 ? hitColour : hit == 2 ? supplementaryColour : QColor());
        }
        m_hitsLabels[r]->setText(row.comparison.hitsText());
        setTextColour(m_hitsLabels[r], row.comparison.wins() ? QColor(Qt::red) : QColor(Qt::black));
        won = won || row.comparison.wins();
    }
    // A later start replaces a sound still playing, so one start for the sheet is enough.
    if (won)
        m_sound->play();
    return evaluation.highest;
}

void LottoZahlen::Loeschendertipp()
{
    const MessageTable m = messages();
    if (Dialogs::question(this, m.message(51), m.message(50)) == Dialogs::Answer::Yes)
        SpeedButton11Click();
}

void LottoZahlen::SpeedButton11Click()
{
    for (int r = 0; r < TipSheet::Rows; ++r) {
        if (rowLocked(r))
            continue;
        for (QLineEdit *field : m_fields[r])
            field->clear();
        m_hitsLabels[r]->clear();
        m_sumLabels[r]->clear();
    }
}

void LottoZahlen::LosnummerClick()
{
    const MessageTable m = messages();
    const QString prompt = m.message(12) + QStringLiteral(": ");
    if (const auto answer = Dialogs::input(this, m.message(54), prompt, m_losNr))
        m_losNr = *answer;
    m_ui->Losnummer->setText(prompt + m_losNr);
}

int LottoZahlen::winSoundCount() const
{
    return m_sound->playCount();
}

MessageTable LottoZahlen::messages() const
{
    // An empty memo is an empty table, not a table of one empty message.
    const QString text = m_ui->Memo2->toPlainText();
    return MessageTable(text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n')));
}

QString LottoZahlen::statusText(int panel) const
{
    return panel == 0 ? m_panel0->text() : m_panel1->text();
}

void LottoZahlen::setStatusText(int panel, const QString &text)
{
    (panel == 0 ? m_panel0 : m_panel1)->setText(text);
}

// ---------------------------------------------------------------------------------------------
// The tip computation

GenerationParameters LottoZahlen::generationParameters() const
{
    GenerationParameters p;
    for (const parameters::Parameter &d : parameters::all()) {
        const QString name = d.controlName();
        if (d.isCheck()) {
            if (auto *box = findChild<QCheckBox *>(name))
                p.*d.check = box->isChecked();
        } else if (auto *spin = findChild<QSpinBox *>(name)) {
            p.*d.spin = spin->value();
        }
    }
    return p;
}

void LottoZahlen::Label28Click()
{
    const QString stopCaption = messages().message(16);
    if (m_berechnunglaeuft) {
        // The running computation sees the request before its next candidate.
        m_stopRequested = true;
        m_ui->BitBtn4->setText(m_idleCaption);
        return;
    }
    const TipSheet sheet = tipSheet();
    for (int r = 0; r < TipSheet::Rows; ++r) {
        std::array<int, TipSheet::Fields> numbers{};
        if (sheet.locked[r] && !sheet.rowNumbers(r, numbers)) {
            // A locked row is kept as it is, so it must hold six numbers.
            Dialogs::error(this, QStringLiteral("Row %1 (\"%2\") is locked but not complete. Fill in its six "
                                                "numbers or unlock it before computing tips.")
                                     .arg(r + 1)
                                     .arg(m_rowLabels[r]->text()));
            return;
        }
    }
    const auto records = readHistory();
    if (!records)
        return;

    ComputationInput input;
    input.records = *records;
    input.endDate = m_ui->DateTimePicker1->date();
    input.startDate = m_ui->DateTimePicker2->date();
    input.days = weekdays();
    input.parameters = generationParameters();
    input.sheet = sheet;
    input.random = m_random;
    input.messages = messages();

    // The button goes back to the caption of the current language when the computation ends.
    m_idleCaption = m_ui->BitBtn4->text();
    m_ui->BitBtn4->setText(stopCaption.isEmpty() ? QStringLiteral("Stop") : stopCaption);
    m_sortieren = false;
    m_laufMax = input.parameters.runLimit();
    m_berechnunglaeuft = true;
    m_stopRequested = false;
    SpeedButton11Click();
    setCursor(Qt::BusyCursor);
    m_candidateTimer->start();

    ComputationHooks hooks;
    hooks.stop = &m_stopRequested;
    hooks.progress = [this](const ComputationProgress &progress) {
        if (progress.kind == ComputationProgress::Kind::Candidate) {
            // Candidates come far faster than a screen can show them: keep the latest only.
            QMutexLocker lock(&m_candidateMutex);
            m_latestCandidate = candidateStatusText(progress.row, progress.numbers, progress.sum);
            m_candidateShown = false;
            return;
        }
        QMetaObject::invokeMethod(this, [this, progress] { computationProgress(progress); }, Qt::QueuedConnection);
    };
    hooks.poolDialog = [this](const NumberList &shown) {
        PoolDialogAnswer answer;
        QMetaObject::invokeMethod(this, [&] { answer = poolDialog(shown); }, Qt::BlockingQueuedConnection);
        return answer;
    };
    m_computation.setFuture(QtConcurrent::run([input = std::move(input), hooks] { return runComputation(input, hooks); }));
}

void LottoZahlen::showLatestCandidate()
{
    QMutexLocker lock(&m_candidateMutex);
    if (m_candidateShown)
        return;
    m_candidateShown = true;
    m_panel1->setText(m_latestCandidate);
}

void LottoZahlen::computationProgress(const ComputationProgress &progress)
{
    switch (progress.kind) {
    case ComputationProgress::Kind::Status:
        m_panel1->setText(progress.status);
        if (progress.status == computation::drawingStatus())
            m_ui->PageControl1->setCurrentWidget(m_ui->TabSheet1);
        break;
    case ComputationProgress::Kind::RowFinished:
        writeRow(progress.row - 1, progress.numbers);
        if (!progress.locked)
            m_sumLabels[progress.row - 1]->setText(QString::number(progress.sum));
        break;
    case ComputationProgress::Kind::Candidate:
        break;
    }
}

void LottoZahlen::writeRow(int row, const Tip &numbers)
{
    for (int f = 0; f < TipSheet::Fields; ++f)
        m_fields[row][f]->setText(numbers[f] == 0 ? QString() : QString::number(numbers[f]));
}

PoolDialogAnswer LottoZahlen::poolDialog(const NumberList &shown)
{
    m_ui->PageControl1->setCurrentWidget(m_ui->TabSheet1);
    unsetCursor();
    const PoolDialogAnswer answer = m_form6->showPool(shown);
    setCursor(Qt::BusyCursor);
    return answer;
}

void LottoZahlen::computationEnded()
{
    const ComputationResult result = m_computation.result();
    m_candidateTimer->stop();
    unsetCursor();
    m_random = result.random;
    m_ui->BitBtn4->setText(m_idleCaption);
    m_sortieren = true;
    switch (result.outcome) {
    case ComputationResult::Outcome::Refused:
    case ComputationResult::Outcome::Failed:
        Dialogs::error(this, result.error);
        break;
    case ComputationResult::Outcome::Cancelled:
        break;
    case ComputationResult::Outcome::Finished:
        for (int r = 0; r < TipSheet::Rows; ++r)
            for (int f = 0; f < TipSheet::Fields; ++f)
                m_fields[r][f]->setText(result.sheet.fields[r][f]);
        {
            QMutexLocker lock(&m_candidateMutex);
            m_candidateShown = true;
        }
        m_panel1->setText(result.status);
        if (result.chart)
            m_chart->show(*result.chart);
        // The end date's draw is current again and the whole sheet is evaluated against it.
        SpeedButton5Click();
        break;
    }
    m_berechnunglaeuft = false;
    emit computationFinished();
}

void LottoZahlen::waitForComputation()
{
    while (m_berechnunglaeuft)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void LottoZahlen::TippEditClick(int row)
{
    std::array<QString, TipSheet::Fields> fields;
    for (int f = 0; f < TipSheet::Fields; ++f)
        fields[f] = m_fields[row][f]->text();
    const auto picked = m_form6->TippEdit(row, fields);
    if (!picked)
        return;
    // The picked numbers fill the row from its first field; fields beyond them keep their text.
    for (int f = 0; f < TipSheet::Fields && f < picked->size(); ++f)
        m_fields[row][f]->setText(QString::number(picked->at(f)));
}

void LottoZahlen::SpeedButton13Click()
{
    const MessageTable m = messages();
    const QString preset = luckynumber::preset(m_random);
    const auto answer = Dialogs::input(this, luckynumber::caption(m), luckynumber::prompt(m), preset);
    const QString status = luckynumber::apply(m_random, answer.value_or(preset), m);
    if (!status.isEmpty())
        m_panel1->setText(status);
}

// ---------------------------------------------------------------------------------------------
// Tip files and the printout

void LottoZahlen::SpeedButton15Click()
{
    const QString proposed = tipfile::proposedName(today(), m_ui->DateTimePicker1->date());
    const QString path = Dialogs::saveFileName(this, QString(), m_home + proposed, tipfile::dialogFilter());
    if (path.isEmpty())
        return;
    QString error;
    if (!tipfile::save(path, tipSheet(), &error))
        Dialogs::error(this, error);
}

void LottoZahlen::SpeedButton16Click()
{
    const QString path = Dialogs::openFileName(this, QString(), m_home, tipfile::dialogFilter());
    if (!path.isEmpty())
        Textladen(path);
    SpeedButton5Click();
}

bool LottoZahlen::Textladen(const QString &dateiname)
{
    TipSheet sheet = tipSheet();
    QString error;
    const bool loaded = tipfile::load(dateiname, sheet, &error);
    // The unlocked rows are cleared even when the file cannot be read.
    SpeedButton11Click();
    for (int r = 0; r < TipSheet::Rows; ++r)
        for (int f = 0; f < TipSheet::Fields; ++f)
            m_fields[r][f]->setText(loaded ? sheet.fields[r][f] : m_fields[r][f]->text());
    if (!loaded)
        Dialogs::error(this, error);
    return loaded;
}

void LottoZahlen::BitBtn7Click()
{
    const QDate target = printout::targetDate(drawdate::toDate(m_current.datum1), m_ui->CheckBox16->isChecked(),
                                              m_ui->CheckBox17->isChecked());
    QString error;
    const auto lines = printout::lines(tipSheet(), target, QLocale(QLocale::German, QLocale::Germany), &error);
    if (!lines) {
        Dialogs::error(this, error);
        return;
    }
    m_ui->Memo1->setPlainText(lines->join(QLatin1Char('\n')));
    QString written;
    if (!printout::write(m_home, *lines, &written, &error)) {
        Dialogs::error(this, error);
        return;
    }
    Dialogs::openUrl(QUrl::fromLocalFile(written));
}

// ---------------------------------------------------------------------------------------------
// Statistics

void LottoZahlen::showChartPage()
{
    m_ui->PageControl1->setCurrentWidget(m_ui->TabSheet5);
}

void LottoZahlen::runStatistic(statistics::Kind kind)
{
    const auto records = readHistory();
    if (!records)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_chart->show(statistics::compute(kind, *records, statisticsWindow(), messages()));
    QApplication::restoreOverrideCursor();
    if (statistics::showsChartPage(kind))
        showChartPage();
}

void LottoZahlen::SpeedButton2Click()
{
    runStatistic(statistics::Kind::Distribution);
}

void LottoZahlen::Button5Click()
{
    runStatistic(statistics::Kind::Overdue);
}

void LottoZahlen::Button2Click()
{
    runStatistic(statistics::Kind::Pairs);
}

void LottoZahlen::Button3Click()
{
    runStatistic(statistics::Kind::Triples);
}

void LottoZahlen::Button4Click()
{
    runStatistic(statistics::Kind::Quads);
}

void LottoZahlen::SpeedButton9Click()
{
    runStatistic(statistics::Kind::NumberSums);
}

void LottoZahlen::Button9Click()
{
    runStatistic(statistics::Kind::Primes);
}

void LottoZahlen::Button10Click()
{
    runStatistic(statistics::Kind::Odd);
}

void LottoZahlen::Button11Click()
{
    runStatistic(statistics::Kind::Even);
}

void LottoZahlen::Button6Click()
{
    m_chart->show(statistics::tipDistribution(tipSheet()));
    showChartPage();
}

void LottoZahlen::SpeedButton4Click()
{
    const MessageTable m = messages();
    const auto answer = Dialogs::input(this, m.message(4), m.message(5), QStringLiteral("6"));
    const auto threshold = statistics::searchThreshold(answer.value_or(QString()), !answer.has_value());
    if (!threshold) {
        Dialogs::error(this, QStringLiteral("'%1' is not a valid integer value.").arg(answer.value_or(QString())));
        return;
    }
    const auto records = readHistory();
    if (!records)
        return;
    m_chart->show(Series{});
    const TipSheet sheet = tipSheet();
    const statistics::TipSearchResult result = statistics::tipSearch(*records, statisticsWindow(), sheet, *threshold);
    for (int i = 0; i < result.hits.size(); ++i) {
        showSearchView(*records, statistics::viewAtHit(*records, sheet, result, i));
        const DrawRecord &hit = records->at(result.hits[i].recordIndex);
        if (Dialogs::question(this, m.message(8), statistics::hitQuestion(m, hit)) != Dialogs::Answer::Yes)
            return;
    }
    showSearchView(*records, statistics::viewAtEnd(*records, sheet, result));
}

void LottoZahlen::showSearchView(const QVector<DrawRecord> &records, const statistics::TipSearchView &view)
{
    if (view.recordIndex < 0)
        return;
    // The searched draw is shown as the current draw; its place in the file is not taken over, so
    // previous and next continue from where they were.
    const int position = m_current.position;
    m_current.show(records.at(view.recordIndex), view.recordIndex, navigation::stepSeparator);
    m_current.position = position;
    m_ui->Label29->setText(m_current.text);
    m_ui->Label35->setText(m_current.text);
    m_ui->Label13->setText(m_current.sumText);
    for (int r = 0; r < TipSheet::Rows; ++r) {
        if (!view.rows[r])
            continue;
        m_hitsLabels[r]->setText(view.rows[r]->hitsText());
        setTextColour(m_hitsLabels[r], view.rows[r]->wins() ? QColor(Qt::red) : QColor(Qt::black));
    }
}

// ---------------------------------------------------------------------------------------------
// Languages

QString LottoZahlen::languageBasePath() const
{
    return m_home + QStringLiteral("land/") + m_bezeichnungsDatei;
}

void LottoZahlen::selectLanguage(int index)
{
    if (index < 0 || index >= language::languageCount)
        return;
    const language::Language &chosen = language::languages[index];
    DateiLaden1Click(languageBasePath(), QLatin1String(chosen.code));
    m_sprache = index;
    for (const language::Language &l : language::languages)
        findChild<QAction *>(QLatin1String(l.menuItem))->setChecked(l.index == index);
}

void LottoZahlen::DateiLaden1Click(const QString &dateiname, const QString &sprache)
{
    if (!QFileInfo::exists(dateiname))
        return;
    QString error;
    auto base = language::readLines(dateiname, &error);
    if (!base) {
        Dialogs::error(this, error);
        return;
    }
    std::optional<QStringList> translation;
    const QString translationPath = dateiname + QLatin1Char('.') + sprache;
    if (QFileInfo::exists(translationPath)) {
        translation = language::readLines(translationPath, &error);
        if (!translation) {
            Dialogs::error(this, error);
            return;
        }
    }
    language::Lookup lookup(std::move(*base), std::move(translation));
    // Labels that show the program's own output (the current draw, the hits and sums of the
    // rows, the ticket number) keep what they show; a language changes only their hints.
    QList<QLabel *> outputLabels{m_ui->Label29, m_ui->Label35, m_ui->Label13, m_ui->Losnummer};
    for (int r = 0; r < TipSheet::Rows; ++r)
        outputLabels << m_hitsLabels[r] << m_sumLabels[r];
    QStringList shown;
    for (QLabel *label : outputLabels)
        shown << label->text();
    LanguageSupport::apply(windows(), lookup);
    for (int i = 0; i < outputLabels.size(); ++i)
        outputLabels[i]->setText(shown[i]);

    const QString land = QFileInfo(dateiname).absolutePath() + QLatin1Char('/');
    const QString radioPath = land + QStringLiteral("Radio3.txt.") + sprache;
    if (QFileInfo::exists(radioPath)) {
        const auto items = language::readLines(radioPath, &error);
        if (!items) {
            Dialogs::error(this, error);
            return;
        }
        setRadioGroup3Items(*items);
    }
    const QString messagesPath = land + QStringLiteral("meldungen.txt.") + sprache;
    if (QFileInfo::exists(messagesPath)) {
        const auto lines = language::readLines(messagesPath, &error);
        if (!lines) {
            Dialogs::error(this, error);
            return;
        }
        m_ui->Memo2->setPlainText(lines->join(QLatin1Char('\n')));
        m_ui->SpeedButton900->setText(messages().message(14));
    }
}

void LottoZahlen::setRadioGroup3Items(const QStringList &items)
{
    QGroupBox *group = m_ui->RadioGroup3;
    qDeleteAll(group->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly));
    if (!group->layout())
        new QVBoxLayout(group);
    for (const QString &item : items)
        group->layout()->addWidget(new QRadioButton(item, group));
}

// ---------------------------------------------------------------------------------------------
// Links and help

void LottoZahlen::Label43Click()
{
    Dialogs::openUrl(QUrl(homePageAddress));
}

void LottoZahlen::Label52Click(QLabel *label)
{
    const QString caption = label->text().trimmed();
    if (caption.contains(QStringLiteral("lottobay"), Qt::CaseInsensitive)) {
        QUrl url(shopPartnerAddress);
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("ref"), shopPartnerNumber);
        query.addQueryItem(QStringLiteral("site"), QStringLiteral("zahlora"));
        query.addQueryItem(QStringLiteral("type"), QStringLiteral("lotto"));
        query.addQueryItem(QStringLiteral("tnb"), QStringLiteral("1"));
        url.setQuery(query);
        Dialogs::openUrl(url);
        return;
    }
    Dialogs::openUrl(QUrl::fromUserInput(caption));
}

void LottoZahlen::Dokumentationanzeigen1Click()
{
    Dialogs::openUrl(QUrl::fromLocalFile(m_home + QStringLiteral("Kugelwerk.pdf")));
}
