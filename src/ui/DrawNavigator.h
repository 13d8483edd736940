#pragma once

#include "history/CurrentDraw.h"
#include "history/DrawRecord.h"

#include <QObject>

class MainContext;

// The current draw (`Position`, `Datum1`, `Zahl`) and the three ways of choosing it: the draw
// of the date in `DateTimePicker1`, and the previous and next draw that the weekday boxes let
// through. The draw is shown in `Label29` and `Label35`, its sum in `Label13`.
class DrawNavigator : public QObject
{
    Q_OBJECT

public:
    explicit DrawNavigator(MainContext &context, QObject *parent = nullptr);

    const zahlora::CurrentDraw &current() const { return m_current; }

    // The draw of the date in DateTimePicker1, or the next one after it. A missing draw file is
    // created empty after telling the user to read the draws first.
    void showDrawOfChosenDate();
    void showPreviousDraw();
    void showNextDraw();

    // Shows a draw found by the tip search without taking over its place in the file, so that
    // previous and next continue from where they were. No evaluation follows.
    void showFoundDraw(const zahlora::DrawRecord &record, int recordIndex);

    // Shows the texts of the draw on display again in the language now chosen.
    void redrawTexts();

signals:
    // The end of each of the three choices above, also when an empty history left the draw as
    // it was: the sheet is evaluated against the current draw.
    void currentDrawChosen();

private:
    void step(bool forward);
    void showCurrent();
    void showRecord(const zahlora::DrawRecord &record, int recordIndex, const QString &separator);

    MainContext &m_context;
    zahlora::CurrentDraw m_current;
    zahlora::DrawRecord m_record;   // the draw the texts were made of
    QString m_separator;
};
