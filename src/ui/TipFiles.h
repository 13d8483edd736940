#pragma once

#include <QDate>
#include <QObject>
#include <QString>

class DrawNavigator;
class MainContext;
class QPagedPaintDevice;
class SheetPage;

// The tip sheet in files and on paper: saving it as a tip file (.tlt), loading one into the
// unlocked rows, printing it through the system's printing with a preview (or as a PDF file),
// and the printout "Tipp.txt" opened in the system's viewer.
class TipFiles : public QObject
{
    Q_OBJECT

public:
    TipFiles(MainContext &context, SheetPage &sheet, DrawNavigator &draws, QObject *parent = nullptr);

    // Asks for a file name and saves the sheet.
    void saveTips();
    // Asks for a tip file, loads it and evaluates the sheet against the draw of the chosen date.
    void loadTipsAndEvaluate();
    // Loads a tip file into the sheet (Textladen): the unlocked rows are cleared only once the
    // file was read and found to be a tip file; otherwise the sheet stays as it was and the
    // error box names the fault. Returns whether it was read. With `failure` no box is shown:
    // *failure gets the fault instead.
    bool loadTipFile(const QString &path, QString *failure = nullptr);
    // Writes the printout of the sheet for the next draw day and opens it ("Als Text speichern").
    void writePrintout();

    // "Drucken": the print preview of the sheet, with the system's printing and a button that
    // saves the page as a PDF file.
    void printSheet();
    // The printed page, one page: the heading with the date of the next draw, the ticket number,
    // the twelve rows with their sums and the program's name.
    QString printHtml() const;
    void paintSheet(QPagedPaintDevice *device) const;
    // Saves the printed page as a PDF file, replaced atomically; on failure the error box says why.
    bool savePdf(const QString &path) const;

private:
    QDate targetDate() const;

    MainContext &m_context;
    SheetPage &m_sheet;
    DrawNavigator &m_draws;
};
