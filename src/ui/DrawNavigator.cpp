/*
 * Keeps the current draw and shows it on the main form. Each choice reads the history through the
 * context, picks a record and passes it to showRecord, which fills m_current and keeps the record
 * and separator so that redrawTexts can rebuild the same texts later. showCurrent then writes
 * m_current's texts to the labels and moves the date picker. The date and step choices emit
 * currentDrawChosen once the history read succeeds; showFoundDraw never does.
 */
#include "DrawNavigator.h"

#include "Dialogs.h"
#include "MainContext.h"
#include "ui_LottoZahlen.h"

#include "history/DrawDate.h"
#include "history/DrawFile.h"
#include "i18n/MessageIndex.h"

#include <QFileInfo>

using namespace zahlora;

DrawNavigator::DrawNavigator(MainContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
{
}

void DrawNavigator::showCurrent()
{
    Ui::TForm1 &form = m_context.form();
    form.Label29->setText(m_current.text);
    form.Label13->setText(m_current.sumText);
    const QDate date = drawdate::toDate(m_current.datum1);
    // A date before the picker's earliest date is not taken.
    if (date.isValid() && date >= form.DateTimePicker1->minimumDate())
        form.DateTimePicker1->setDate(date);
    form.Label35->setText(form.Label29->text());
}

void DrawNavigator::showDrawOfChosenDate()
{
    DrawFile file(m_context.drawFilePath(), m_context.messages());
    // Only where nothing is is a draw file made; something else there (a FIFO, a folder) is
    // what the reader names, once.
    if (!file.exists() && !QFileInfo(m_context.drawFilePath()).isSymLink() && !QFileInfo::exists(m_context.drawFilePath())) {
        QWidget *window = m_context.window();
        Dialogs::information(window, window->windowTitle(), m_context.messages().message(message::drawsReadFirst, QStringLiteral("Lesen Sie zuerst die Daten der Ziehungen ein")));
        // Whether creation works or fails, the method returns without showing a draw or emitting
        // the signal.
        if (!file.createIfMissing(m_context.messages()))
            Dialogs::error(window, file.errorString());
        return;
    }
    const auto records = m_context.readHistory();
    if (!records)
        return;
    // A negative index means no draw on or after the date; m_current is then left as it was but is
    // still shown and signalled.
    const int index = navigation::indexForDate(*records, m_context.form().DateTimePicker1->date());
    if (index >= 0)
        showRecord(records->at(index), index, navigation::chosenDateSeparator);
    showCurrent();
    emit currentDrawChosen();
}

void DrawNavigator::showPreviousDraw()
{
    step(false);
}

void DrawNavigator::showNextDraw()
{
    step(true);
}

void DrawNavigator::step(bool forward)
{
    const auto records = m_context.readHistory();
    if (!records)
        return;
    if (!records->isEmpty()) {
        const WeekdaySelection days = m_context.weekdays();
        const int index = forward ? navigation::nextIndex(*records, m_current.position, days)
                                  : navigation::previousIndex(*records, m_current.position, days);
        // Clamps past-the-end results, e.g. with 10 records an index of 10 becomes 9 and -1
        // becomes 0; the emptiness check above keeps the upper bound at least 0.
        const int at = qBound(0, index, static_cast<int>(records->size()) - 1);
        showRecord(records->at(at), at, navigation::stepSeparator);
        showCurrent();
    }
    emit currentDrawChosen();
}

void DrawNavigator::showRecord(const DrawRecord &record, int recordIndex, const QString &separator)
{
    // Kept only so that redrawTexts can make the texts again.
    m_record = record;
    m_separator = separator;
    m_current.show(record, recordIndex, separator, m_context.messages());
}

void DrawNavigator::redrawTexts()
{
    if (m_separator.isEmpty())
        return; // no draw shown yet
    const int position = m_current.position;
    // Only the labels are redone; the date picker is not moved.
    m_current.show(m_record, position, m_separator, m_context.messages());
    Ui::TForm1 &form = m_context.form();
    form.Label29->setText(m_current.text);
    form.Label35->setText(m_current.text);
    form.Label13->setText(m_current.sumText);
}

void DrawNavigator::showFoundDraw(const DrawRecord &record, int recordIndex)
{
    const int position = m_current.position;
    showRecord(record, recordIndex, navigation::stepSeparator);
    // showRecord set position to recordIndex; the old value goes back so that m_current's texts
    // describe the found draw while its position stays where stepping left it. The picker is not
    // moved either.
    m_current.position = position;
    Ui::TForm1 &form = m_context.form();
    form.Label29->setText(m_current.text);
    form.Label35->setText(m_current.text);
    form.Label13->setText(m_current.sumText);
}
