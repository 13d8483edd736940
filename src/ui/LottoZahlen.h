#pragma once

#include "history/CurrentDraw.h"
#include "history/DrawRecord.h"
#include "history/DrawWindow.h"
#include "i18n/MessageTable.h"
#include "sheet/Evaluation.h"
#include "sheet/TipSheet.h"
#include "statistics/Statistics.h"
#include "statistics/TipSearch.h"
#include "generation/ComputationRun.h"
#include "generation/Random.h"

#include <QDate>
#include <QFutureWatcher>
#include <QMutex>
#include <QMainWindow>
#include <QScopedPointer>
#include <QStringList>
#include <QVector>

#include <array>
#include <atomic>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class LoEingab;
class Zahlenwahl;
class Scriptwahl;
class Online;
class WinSound;
class StatisticsChart;
class QTimer;

namespace Ui {
class TForm1;
}

// What the process hands the main window at start: its folder, its arguments and its clock.
struct StartOptions
{
    QString home;                          // program folder; empty: the folder of the executable
    QStringList arguments;                 // command-line arguments after the program name
    std::function<QDate()> today;          // empty: the system clock
    bool runDrawUpdate = true;             // the automatic draw update at the end of the start-up
    QString settingsFile;                  // empty: the user's settings store
};

// The main window. It owns the state of the program; the logic lives in the core and the
// handlers here read the controls into core values and write the results back.
class LottoZahlen : public QMainWindow
{
    Q_OBJECT
    // Fields of the window that the settings store keeps under these names.
    Q_PROPERTY(QString LosNr MEMBER m_losNr)
    Q_PROPERTY(int Sprache MEMBER m_sprache)

public:
    explicit LottoZahlen(StartOptions options = {}, QWidget *parent = nullptr);
    ~LottoZahlen() override;

    // The start-up sequence; runs once, when the window is first shown.
    void FormShow();

    // The current draw.
    void SpeedButton5Click();   // the draw of the date in DateTimePicker1
    void SpeedButton6Click();   // previous included draw
    void SpeedButton7Click();   // next included draw

    // The tip sheet.
    int Komplettcheck();
    void Loeschendertipp();
    void SpeedButton11Click();
    void LosnummerClick();
    void Label30Click(int row);

    // The tip computation.
    void Label28Click();        // "Tipps berechnen": start, or stop the running computation
    void TippEditClick(int row);  // the editor buttons Tipp1Edit..Tipp12Edit beside the rows
    void SpeedButton13Click();  // "Glückszahl setzen"
    bool berechnunglaeuft() const { return m_berechnunglaeuft; }
    int laufMax() const { return m_laufMax; }
    zahlora::GenerationParameters generationParameters() const;
    zahlora::Random &random() { return m_random; }
    // Waits until a running computation has ended and its result is on the sheet (for tests).
    void waitForComputation();

    // Tip files and the printout.
    void SpeedButton15Click();  // save the sheet as a tip file
    void SpeedButton16Click();  // load a tip file, then evaluate
    bool Textladen(const QString &dateiname);
    void BitBtn7Click();        // the printout "Tipp.txt"
    QString settingsFile() const;
    bool startUpStopped() const { return m_startUpStopped; }

    // Statistics on the "Diagramm" page.
    void SpeedButton2Click();   // distribution of drawn numbers
    void Button5Click();        // overdue numbers
    void Button2Click();        // pairs
    void Button3Click();        // triples
    void Button4Click();        // quads
    void SpeedButton9Click();   // number sums
    void Button9Click();        // primes per draw
    void Button10Click();       // odd numbers per draw
    void Button11Click();       // even numbers per draw
    void Button6Click();        // tip distribution
    void SpeedButton4Click();   // tip search in the draw history
    StatisticsChart *chart() const { return m_chart; }

    // Languages: applies the language files to every window.
    void DateiLaden1Click(const QString &dateiname, const QString &sprache);
    void selectLanguage(int index);   // what the six language menu items do
    void Deutsch1Click() { selectLanguage(0); }
    void Englisch1Click() { selectLanguage(1); }
    void Franzsisch1Click() { selectLanguage(2); }
    void Spanisch1Click() { selectLanguage(3); }
    void Trkisch1Click() { selectLanguage(4); }
    void Russisch1Click() { selectLanguage(5); }
    int sprache() const { return m_sprache; }
    QString languageBasePath() const;

    // Values the rest of the program reads.
    const QString &home() const { return m_home; }
    QString drawFilePath() const;
    const zahlora::CurrentDraw &currentDraw() const { return m_current; }
    const zahlora::HitStatistics &statistik() const { return m_statistik; }
    const zahlora::Comparison &lastComparison() const { return m_lastComparison; }
    bool sortieren() const { return m_sortieren; }
    zahlora::MessageTable messages() const;
    zahlora::TipSheet tipSheet() const;
    void setTipSheet(const zahlora::TipSheet &sheet);
    bool rowLocked(int row) const;
    zahlora::WeekdaySelection weekdays() const;
    zahlora::DrawWindow statisticsWindow() const;
    QString statusText(int panel) const;
    void setStatusText(int panel, const QString &text);
    int winSoundCount() const;
    QDate today() const;

    // The windows of the program in creation order.
    QList<QWidget *> windows() const;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void computationFinished();

private:
    void setupControls();
    void computationProgress(const zahlora::ComputationProgress &progress);
    void computationEnded();
    void showLatestCandidate();
    zahlora::PoolDialogAnswer poolDialog(const zahlora::NumberList &shown);
    void writeRow(int row, const zahlora::Tip &numbers);
    void connectHandlers();
    void installHints();

    // Start-up hooks, in the order of the start-up sequence.
    bool loadSettings();
    void handleCommandLine();
    void KugelwerkClick();
    void FormClose();
    void FormResize();

    void Edit1Change(QLineEdit *field);
    void Edit1Exit();
    void Label43Click();
    void Label52Click(QLabel *label);
    void Dokumentationanzeigen1Click();

    std::optional<QVector<zahlora::DrawRecord>> readHistory();
    void showCurrentDraw();
    void setLocked(int row, bool locked);
    void runStatistic(zahlora::statistics::Kind kind);
    void showChartPage();
    void showSearchView(const QVector<zahlora::DrawRecord> &records, const zahlora::statistics::TipSearchView &view);
    void setRadioGroup3Items(const QStringList &items);

    QScopedPointer<Ui::TForm1> m_ui;
    StartOptions m_options;

    LoEingab *m_form3 = nullptr;
    Zahlenwahl *m_form6 = nullptr;
    Scriptwahl *m_tksForm = nullptr;
    Online *m_abgabeForm = nullptr;
    WinSound *m_sound = nullptr;
    StatisticsChart *m_chart = nullptr;
    QLabel *m_panel0 = nullptr;
    QLabel *m_panel1 = nullptr;

    std::array<std::array<QLineEdit *, zahlora::TipSheet::Fields>, zahlora::TipSheet::Rows> m_fields{};
    std::array<QLabel *, zahlora::TipSheet::Rows> m_rowLabels{};
    std::array<QLabel *, zahlora::TipSheet::Rows> m_hitsLabels{};
    std::array<QLabel *, zahlora::TipSheet::Rows> m_sumLabels{};

    // Fields of the window.
    QString m_home;
    QString m_zahlenFile;
    QString m_bezeichnungsDatei;
    QString m_soundName;
    QString m_losNr;
    int m_sprache = 1;
    int m_groesse = 0;
    double m_fontScale = 1.0;
    qreal m_baseFontSize = 0;
    int m_laufMax = 100000;
    bool m_sortieren = false;
    bool m_berechnunglaeuft = false;
    bool m_started = false;
    bool m_startUpStopped = false;

    zahlora::Random m_random;
    std::atomic_bool m_stopRequested{false};
    QString m_idleCaption;               // the start button's caption before the computation
    QFutureWatcher<zahlora::ComputationResult> m_computation;
    QTimer *m_candidateTimer = nullptr;
    QMutex m_candidateMutex;
    QString m_latestCandidate;           // guarded by m_candidateMutex
    bool m_candidateShown = true;        // guarded by m_candidateMutex

    zahlora::CurrentDraw m_current;
    zahlora::HitStatistics m_statistik{};
    zahlora::Comparison m_lastComparison;
};
