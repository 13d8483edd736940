#pragma once

#include <QObject>
#include <QString>

class DrawNavigator;
class MainContext;
class SheetPage;

// The tip sheet in files: saving it as a tip file (.tlt), loading one into the unlocked rows,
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
    // error box names the fault. Returns whether it was read.
    bool loadTipFile(const QString &path);
    // Writes the printout of the sheet for the next draw day and opens it.
    void writePrintout();

private:
    MainContext &m_context;
    SheetPage &m_sheet;
    DrawNavigator &m_draws;
};
