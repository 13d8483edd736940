/*
 * Moves the tip sheet to and from files and paper. Saving and loading go through tipfile, and
 * loading writes the file's rows into the unlocked rows. The text printout comes from
 * printout::lines and is written to the reader folder. The printed page is built once as HTML by
 * printHtml. paintSheet lays that HTML onto any paged device, both the preview's printer and the
 * PDF writer in savePdf. The heading date for every output comes from targetDate, that is, from
 * the draw the navigator currently shows.
 */
#include "TipFiles.h"

#include "Dialogs.h"
#include "DrawNavigator.h"
#include "MainContext.h"
#include "ReportNotice.h"
#include "SheetPage.h"
#include "SheetUndo.h"
#include "ui_LottoZahlen.h"

#include "files/AtomicFile.h"
#include "history/DrawDate.h"
#include "history/DrawFile.h"
#include "i18n/MessageIndex.h"
#include "storage/TipFile.h"
#include "storage/TipPrintout.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextDocument>
#include <QToolBar>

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
    // The proposed name is built from today and the date chosen on the form. It sits in the dialog
    // folder, which the code joins by plain concatenation.
    const QString proposed = tipfile::proposedName(m_context.today(), m_context.form().DateTimePicker1->date());
    QString path = Dialogs::saveFileName(m_context.window(), QString(), m_context.dialogFolder() + proposed,
                                         tipfile::dialogFilter(m_context.messages()));
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    // The default extension, added to a name given without one (the load filter shows only it).
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + tipfile::extension();
    // The draw file is compared as a file, not by its name text, so another spelling of the same
    // path is caught too.
    if (DrawFile(m_context.drawFilePath()).isSameFile(path)) {
        Dialogs::error(m_context.window(),
                       m_context.messages()
                           .message(message::tipsNotOverDrawFile,
                                    QStringLiteral("%1 ist die Datei der Ziehungen; Tipps werden nicht darüber gespeichert."))
                           .arg(path));
        return;
    }
    QString error;
    // On failure, tipfile::save fills `error` with a text already in the chosen language.
    if (!tipfile::save(path, m_sheet.tipSheet(), &error, m_context.messages()))
        Dialogs::error(m_context.window(), error);
}

void TipFiles::loadTipsAndEvaluate()
{
    const QString path = Dialogs::openFileName(m_context.window(), QString(), m_context.dialogFolder(), tipfile::dialogFilter(m_context.messages()));
    // Loading is one step of the sheet's undo history, the evaluation that sorts the rows included.
    m_sheet.undo().begin(SheetUndo::Action::Load);
    if (!path.isEmpty())
        loadTipFile(path);
    m_draws.showDrawOfChosenDate();
    m_sheet.undo().end();
}

bool TipFiles::loadTipFile(const QString &path, QString *failure)
{
    // The file is read and checked first: one that cannot be read changes nothing on the sheet.
    QString error;
    const auto rows = tipfile::read(path, &error, m_context.messages());
    if (!rows) {
        if (failure)
            *failure = error;
        else
            Dialogs::error(m_context.window(), error);
        return false;
    }
    // The rows are applied to a copy of the sheet. The unlocked rows are then cleared, and the
    // copy's texts are written back into the fields.
    TipSheet sheet = m_sheet.tipSheet();
    tipfile::apply(sheet, *rows);
    m_sheet.clearUnlockedRows();
    m_sheet.setFieldTexts(sheet);
    return true;
}

QDate TipFiles::targetDate() const
{
    const Ui::TForm1 &form = m_context.form();
    // Besides the date of the draw on display, the result depends on two check boxes of the main
    // form.
    return printout::targetDate(drawdate::toDate(m_draws.current().datum1), form.CheckBox16->isChecked(),
                                form.CheckBox17->isChecked());
}

void TipFiles::writePrintout()
{
    Ui::TForm1 &form = m_context.form();
    QString error;
    // A row that holds a number twice is no tip: it is left out, and the status bar says so.
    const auto lines = printout::lines(m_sheet.usableTipSheet(), targetDate(), QLocale(), &error, m_context.messages());
    if (!lines) {
        Dialogs::error(m_context.window(), error);
        return;
    }
    form.Memo1->setPlainText(lines->join(QLatin1Char('\n')));
    QString written;
    if (!printout::write(m_context.readerFolder(), *lines, &written, &error, m_context.messages())) {
        Dialogs::error(m_context.window(), error);
        return;
    }
    // The report notice gets the path that printout::write actually used.
    m_context.reports().written(written);
}

QString TipFiles::printHtml() const
{
    const MessageTable m = m_context.messages();
    // As in Tipp.txt, a row that holds a number twice is no tip and stays off the page.
    const TipSheet sheet = m_sheet.tipSheet().withoutRepeatedRows();
    // Every cell text is escaped, so a field containing `<` or `&` cannot break the table.
    auto cell = [](const QString &text, const char *align = "right") {
        return QStringLiteral("<td align=\"%1\">%2</td>").arg(QLatin1String(align), text.toHtmlEscaped());
    };
    QString html = QStringLiteral("<h2>%1</h2>").arg(printout::heading(targetDate(), QLocale(), m).toHtmlEscaped());
    if (!m_sheet.ticketNumber().isEmpty())
        html += QStringLiteral("<p>%1: %2</p>")
                    .arg(m.message(12, QStringLiteral("ScheinNr")).toHtmlEscaped(), m_sheet.ticketNumber().toHtmlEscaped());
    // The header row has an empty cell above the labels, one empty cell per field, then the sum
    // heading.
    html += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"6\"><tr><th></th>");
    for (int f = 0; f < TipSheet::Fields; ++f)
        html += QStringLiteral("<th></th>");
    html += QStringLiteral("<th align=\"right\">%1</th></tr>").arg(m.message(message::sumHeading, QStringLiteral("QS")).toHtmlEscaped());
    // Every row of the sheet, empty ones too, as on a paper slip; a row's sum once it holds six
    // numbers.
    for (int r = 0; r < TipSheet::Rows; ++r) {
        html += QStringLiteral("<tr>") + cell(printout::rowLabel(r, m).trimmed(), "left");
        int sum = 0;
        int numbers = 0;
        // Only texts that parse as whole numbers count. For example, a row of 3, 11, 17, 25, 38
        // and 42 gives numbers 6 and sum 136. A row with one empty field leaves the sum cell
        // blank.
        for (const QString &text : sheet.fields[r]) {
            bool ok = false;
            const int n = text.trimmed().toInt(&ok);
            if (ok) {
                sum += n;
                ++numbers;
            }
            html += cell(text.trimmed());
        }
        html += QStringLiteral("<td align=\"right\"><b>%1</b></td></tr>")
                    .arg(numbers == TipSheet::Fields ? QString::number(sum) : QString());
    }
    html += QStringLiteral("</table><p><small>%1</small></p>").arg(m_context.window()->windowTitle().toHtmlEscaped());
    return html;
}

void TipFiles::paintSheet(QPagedPaintDevice *device) const
{
    QTextDocument document;
    QFont font = QApplication::font();
    // A fixed point size keeps the printed text independent of the screen's font size.
    font.setPointSizeF(12);
    document.setDefaultFont(font);
    document.setHtml(printHtml());
    // QTextDocument::print paginates onto the device itself, whatever its resolution.
    document.print(device);
}

bool TipFiles::savePdf(const QString &path) const
{
    if (DrawFile(m_context.drawFilePath()).isSameFile(path)) {
        Dialogs::error(m_context.window(),
                       m_context.messages()
                           .message(message::pdfNotOverDrawFile,
                                    QStringLiteral("%1 ist die Datei der Ziehungen; die Seite wird nicht darüber gespeichert."))
                           .arg(path));
        return false;
    }
    // The PDF is built in memory first, so a painting step that fails leaves no partial file on
    // disk.
    QByteArray bytes;
    {
        // The inner block destroys the writer and the buffer before `bytes` is used, so the PDF is
        // complete by then.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setTitle(printout::heading(targetDate(), QLocale(), m_context.messages()));
        writer.setCreator(m_context.window()->windowTitle());
        paintSheet(&writer);
    }
    QString reason;
    // The bytes go to disk in one atomic step. `reason` holds the system's explanation when it
    // fails.
    if (!atomicfile::write(path, bytes, &reason)) {
        Dialogs::error(m_context.window(), m_context.messages()
                                               .message(message::reportCannotWrite, QStringLiteral("„%1“ lässt sich nicht schreiben: %2"))
                                               .arg(QDir::toNativeSeparators(path), reason));
        return false;
    }
    return true;
}

void TipFiles::printSheet()
{
    const MessageTable m = m_context.messages();
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(printout::heading(targetDate(), QLocale(), m));
    QPrintPreviewDialog preview(&printer, m_context.window());
    preview.setObjectName(QStringLiteral("PrintPreview"));
    // The preview's own caption comes from Qt's translations, which not every language has.
    preview.setWindowTitle(m.message(message::printPreviewTitle, QStringLiteral("Druckvorschau: %1")).arg(printer.docName()));
    // The preview asks for the page each time it re-renders, for example after a change of page
    // setup. Each request paints afresh.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter *p) { paintSheet(p); });

    // Beside the preview's own printing: the page as a PDF file.
    auto saveAsPdf = [this, &preview, m](const QString &chosen) {
        QString path = chosen;
        // With no path given, a file is proposed in the reader folder, named by the target date as
        // yyyyMMdd.pdf.
        if (path.isEmpty())
            path = Dialogs::saveFileName(&preview, QString(),
                                         m_context.readerFolder() + targetDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".pdf"),
                                         m.message(message::printPdfFilter, QStringLiteral("PDF-Dokument (*.pdf)")));
        if (path.isEmpty())
            return;
        if (QFileInfo(path).suffix().isEmpty())
            path += QStringLiteral(".pdf");
        savePdf(path);
    };
    // The button is added only if the preview has a tool bar. Without one, the lambda still goes
    // to Dialogs::printPreview.
    if (auto *bar = preview.findChild<QToolBar *>()) {
        bar->addSeparator();
        QAction *pdf = bar->addAction(m.message(message::printSavePdf, QStringLiteral("Als PDF speichern…")));
        pdf->setObjectName(QStringLiteral("SavePdf"));
        // Using the preview as the context ends the connection together with the dialog.
        connect(pdf, &QAction::triggered, &preview, [saveAsPdf] { saveAsPdf(QString()); });
    }
    Dialogs::printPreview(&preview, saveAsPdf);
}
