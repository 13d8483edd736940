#pragma once

#include "history/CurrentDraw.h"
#include "history/DrawRecord.h"
#include "history/DrawWindow.h"
#include "i18n/MessageTable.h"
#include "sheet/Evaluation.h"
#include "sheet/TipSheet.h"
#include "statistics/Statistics.h"
#include "statistics/TipSearch.h"

#include <QDate>
#include <QMainWindow>
#include <QScopedPointer>
#include <QStringList>
#include <QVector>

#include <array>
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
};

// The main window. It owns the state of the program; the logic lives in the core and the
// handlers here read the controls into core values and write the results back.
class LottoZahlen : public QMainWindow
{
    Q_OBJECT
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
    void selectLanguage(int index);   // the handlers of the six language menu items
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

private:
    void setupControls();
    void connectHandlers();
    void installHints();

    // Start-up hooks, in the order of the start-up sequence.
    void loadSettings();
    void seedRandom();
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
    QDate m_dfb;
    double m_aktDatum = 0;
    int m_laufMax = 100000;
    bool m_sortieren = false;
    bool m_berechnunglaeuft = false;
    bool m_started = false;

    zahlora::CurrentDraw m_current;
    zahlora::HitStatistics m_statistik{};
    zahlora::Comparison m_lastComparison;
};
