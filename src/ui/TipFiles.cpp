#include "TipFiles.h"

#include "Dialogs.h"
#include "DrawNavigator.h"
#include "MainContext.h"
#include "SheetPage.h"
#include "ui_LottoZahlen.h"

#include "history/DrawDate.h"
#include "history/DrawFile.h"
#include "storage/TipFile.h"
#include "storage/TipPrintout.h"

#include <QFileInfo>
#include <QLocale>

using namespace zahlora;

TipFiles::TipFiles(MainContext &context, SheetPage &sheet, DrawNavigator &draws, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_sheet(sheet)
    , m_draws(draws)
{
}

void TipFiles::saveTips()
{
    const QString proposed = tipfile::proposedName(m_context.today(), m_context.form().DateTimePicker1->date());
    QString path = Dialogs::saveFileName(m_context.window(), QString(), m_context.dialogFolder() + proposed,
                                         tipfile::dialogFilter(m_context.messages()));
    if (path.isEmpty())
        return;
    // The default extension, added to a name given without one (the load filter shows only it).
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + tipfile::extension();
    if (DrawFile(m_context.drawFilePath()).isSameFile(path)) {
        Dialogs::error(m_context.window(),
                       QStringLiteral("%1 is the draw file of the program; tips are not saved over it.").arg(path));
        return;
    }
    QString error;
    if (!tipfile::save(path, m_sheet.tipSheet(), &error))
        Dialogs::error(m_context.window(), error);
}

void TipFiles::loadTipsAndEvaluate()
{
    const QString path = Dialogs::openFileName(m_context.window(), QString(), m_context.dialogFolder(), tipfile::dialogFilter(m_context.messages()));
    if (!path.isEmpty())
        loadTipFile(path);
    m_draws.showDrawOfChosenDate();
}

bool TipFiles::loadTipFile(const QString &path)
{
    // The file is read and checked first: one that cannot be read changes nothing on the sheet.
    QString error;
    const auto rows = tipfile::read(path, &error);
    if (!rows) {
        Dialogs::error(m_context.window(), error);
        return false;
    }
    TipSheet sheet = m_sheet.tipSheet();
    tipfile::apply(sheet, *rows);
    m_sheet.clearUnlockedRows();
    m_sheet.setFieldTexts(sheet);
    return true;
}

void TipFiles::writePrintout()
{
    Ui::TForm1 &form = m_context.form();
    const QDate target = printout::targetDate(drawdate::toDate(m_draws.current().datum1),
                                              form.CheckBox16->isChecked(), form.CheckBox17->isChecked());
    QString error;
    const auto lines = printout::lines(m_sheet.tipSheet(), target, QLocale(), &error, m_context.messages());
    if (!lines) {
        Dialogs::error(m_context.window(), error);
        return;
    }
    form.Memo1->setPlainText(lines->join(QLatin1Char('\n')));
    QString written;
    if (!printout::write(m_context.home(), *lines, &written, &error)) {
        Dialogs::error(m_context.window(), error);
        return;
    }
    Dialogs::openUrl(QUrl::fromLocalFile(written));
}
