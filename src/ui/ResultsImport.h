#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <optional>

class DrawUpdatePage;
class MainContext;

// "Ziehungen importieren…" and "Rückgängig: Import" in the Datei menu: a results file as a
// player downloads it is read (resultsfile), what it holds is shown before anything is written,
// and on Yes the new draws are stored in date order under the draw file's lock; stored draws
// that differ stay unless the player chooses to replace them. The draw file as it was stays as
// "ZahlenAU.dat.bak", and one step takes the import back while the draws are as it left them.
class ResultsImport : public QObject
{
    Q_OBJECT

public:
    ResultsImport(MainContext &context, DrawUpdatePage &updates, QObject *parent = nullptr);

    void importFile();
    // The file chosen; empty asks with the open dialog.
    void importFile(const QString &path);
    void undo();
    bool canUndo() const { return m_written.has_value(); }

private:
    void setUndoable(std::optional<QByteArray> written);

    MainContext &m_context;
    DrawUpdatePage &m_updates;
    std::optional<QByteArray> m_written;   // the draw file as the last import wrote it
};
