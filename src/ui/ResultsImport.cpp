/*
 * Connects the import and undo menu actions to a flow that reads a results file, compares it with
 * the stored draw file, asks the user and writes through resultsfile::apply. The bytes the last
 * import wrote are kept in m_written. Their presence enables the undo action, and undo() hands
 * them to resultsfile::undo and then drops them. Import and undo are both refused while
 * DrawUpdatePage reports an update, and both end by telling it the history changed.
 */
#include "ResultsImport.h"

#include "Dialogs.h"
#include "DrawUpdatePage.h"
#include "MainContext.h"
#include "ui_LottoZahlen.h"

#include "files/InputFile.h"
#include "history/DrawFile.h"
#include "history/ResultsFile.h"
#include "i18n/MessageIndex.h"
#include "i18n/ShownText.h"

using namespace zahlora;

ResultsImport::ResultsImport(MainContext &context, DrawUpdatePage &updates, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_updates(updates)
{
    Ui::TForm1 &form = m_context.form();
    // A lambda picks the overload without a path, the one that asks with the open dialog.
    connect(form.ZiehungenImportieren1, &QAction::triggered, this, [this] { importFile(); });
    connect(form.RueckgaengigImport1, &QAction::triggered, this, &ResultsImport::undo);
    // Undo starts disabled: nothing has been imported yet.
    setUndoable(std::nullopt);
}

void ResultsImport::setUndoable(std::optional<QByteArray> written)
{
    m_written = std::move(written);
    // The action's enabled state always follows whether bytes are kept.
    m_context.form().RueckgaengigImport1->setEnabled(m_written.has_value());
}

void ResultsImport::importFile()
{
    const MessageTable m = m_context.messages();
    const QString path = Dialogs::openFileName(m_context.window(), m.message(message::importCaption, QStringLiteral("Ziehungen importieren")),
                                               m_context.readerFolder(),
                                               m.message(message::importFilter, QStringLiteral("Ergebnisdateien (*.csv *.CSV *.txt *.tsv)")));
    // A cancelled dialog gives an empty path, and nothing happens.
    if (!path.isEmpty())
        importFile(path);
}

void ResultsImport::importFile(const QString &path)
{
    // Returns silently while an update runs, so two writers never touch the draw file at once.
    if (m_updates.isUpdating())
        return;
    QWidget *window = m_context.window();
    const MessageTable m = m_context.messages();
    const QString caption = m.message(message::importCaption, QStringLiteral("Ziehungen importieren"));
    QString reason;
    // The read is limited to inputfile::MaxSize; on failure reason holds the cause shown with the
    // path.
    const auto bytes = inputfile::read(path, inputfile::MaxSize, &reason);
    if (!bytes) {
        Dialogs::error(window, QStringLiteral("%1: %2").arg(path, reason));
        return;
    }
    const resultsfile::Parsed parsed = resultsfile::parse(*bytes, m);
    // The refusal text comes from the file's content, so it is escaped before it is shown.
    if (parsed.refusal) {
        Dialogs::error(window, shown::line(*parsed.refusal));
        return;
    }
    // What the file holds against the draws as they are now; nothing is written before the Yes.
    DrawFile file(m_context.drawFilePath());
    QByteArray stored;
    // A missing draw file counts as empty stored bytes, so the plan compares the file against no
    // draws at all.
    if (file.exists()) {
        const auto contents = file.read();
        if (!contents) {
            Dialogs::error(window, file.errorString());
            return;
        }
        stored = contents->bytes;
    }
    const resultsfile::Plan plan = resultsfile::plan(stored, parsed);
    // The file's lines are shown escaped: they may hold anything.
    QStringList lines;
    for (const QString &line : resultsfile::summary(plan, m))
        lines << shown::line(line);
    const QString summary = lines.join(QLatin1Char('\n'));
    // With nothing added and nothing differing there is nothing to write; only the summary is
    // shown.
    if (plan.added.isEmpty() && plan.differing.isEmpty()) {
        Dialogs::information(window, caption,
                             summary + QStringLiteral("\n\n") + m.message(message::importNothingNew, QStringLiteral("Die Datei bringt keine neue Ziehung.")));
        return;
    }
    // New draws are asked about first, with Yes as the default; any other answer ends the import.
    if (!plan.added.isEmpty()
        && Dialogs::question(window, caption,
                             m.message(message::importQuestion, QStringLiteral("%1 Die neuen Ziehungen speichern?"))
                                 .arg(summary + QStringLiteral("\n\n"))
                                 .replace(QStringLiteral("\n\n "), QStringLiteral("\n\n")),
                             Dialogs::Answer::Yes)
               != Dialogs::Answer::Yes)
        return;
    bool replace = false;
    // Replacing stored draws is asked separately, with No as the default answer.
    if (!plan.differing.isEmpty()) {
        const QString text = m.message(message::importReplaceQuestion,
                                       QStringLiteral("%1 gespeicherte Ziehungen weichen von der Datei ab. Sie durch die Ziehungen der Datei ersetzen?"))
                                 .arg(plan.differing.size());
        // When nothing is new the first question was skipped, so the summary has not been seen yet
        // and is put before this one.
        replace = Dialogs::question(window, caption, plan.added.isEmpty() ? summary + QStringLiteral("\n\n") + text : text,
                                    Dialogs::Answer::No)
                  == Dialogs::Answer::Yes;
        // Only differing draws, and the user keeps them: there is nothing to write.
        if (plan.added.isEmpty() && !replace)
            return;
    }
    QString error;
    const auto applied = resultsfile::apply(file.path(), parsed, replace, &error, m);
    if (!applied) {
        Dialogs::error(window, error);
        return;
    }
    // Only a write that changed the file becomes undoable; otherwise the kept bytes of an earlier
    // import stay as they were.
    if (applied->written != stored)
        setUndoable(applied->written);
    // The replaced count is 0 unless the user chose to replace.
    m_context.setStatusText(0, m.message(message::importDone, QStringLiteral("Importiert: %1 neue Ziehungen, %2 ersetzt."))
                                   .arg(applied->plan.added.size())
                                   .arg(replace ? applied->plan.differing.size() : 0));
    m_updates.historyChanged();
}

void ResultsImport::undo()
{
    if (!m_written || m_updates.isUpdating())
        return;
    const MessageTable m = m_context.messages();
    QString error;
    if (!resultsfile::undo(m_context.drawFilePath(), *m_written, &error, m)) {
        Dialogs::error(m_context.window(), error);
        // After a failed undo the kept bytes are dropped, so the action turns off rather than
        // failing again.
        setUndoable(std::nullopt);
        return;
    }
    setUndoable(std::nullopt);
    m_context.setStatusText(0, m.message(message::importUndone, QStringLiteral("Der Import ist rückgängig gemacht.")));
    m_updates.historyChanged();
}
