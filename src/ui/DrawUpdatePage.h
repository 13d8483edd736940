#pragma once

#include "history/DrawUpdate.h"
#include "history/UpdateOutcome.h"

#include <QDate>
#include <QObject>
#include <QStringList>

#include <memory>
#include <optional>

class DrawNavigator;
class LoEingab;
class MainContext;
class QPlainTextEdit;

namespace zahlora::net {
class DrawUpdateRun;
class HttpClient;
} // namespace zahlora::net

// The "Datenbank" page's upkeep of the draw file: the update from the maker's web site (the
// three update controls, the start-up's last step and the stop button), the manual entry with
// the `LoEingab` dialog, the deletion of a date and the rebuild from a date. The update runs
// asynchronously, one request at a time, so the window stays usable and the stop button is
// honoured before the next request. After each change the page shows the check of the history
// in `HistoryCheckMemo`.
class DrawUpdatePage : public QObject
{
    Q_OBJECT

public:
    DrawUpdatePage(MainContext &context, DrawNavigator &draws, LoEingab &entryDialog, QObject *parent = nullptr);
    ~DrawUpdatePage() override;

    // The update from the date after the newest stored draw up to today. On demand a request
    // without answer shows a box; at start-up it is a status text only.
    void updateOnDemand();
    void updateAtStartUp();
    // The stop button: the running update ends before its next request.
    void stopUpdate();
    bool isUpdating() const;

    // Manual entry of a draw for the chosen date.
    void enterDraw();
    // Deletes every draw of the chosen date.
    void deleteChosenDate();
    // After its question, builds the draw file anew from the chosen date. The old file stays
    // until the update ends and is kept when the update stored nothing.
    void rebuildFromChosenDate();

    // The draw file was changed elsewhere (an import): the current draw, the pickers' range and
    // the check follow it.
    void historyChanged() { showChangedHistory(); }

    // The lines the page shows for the check of the history.
    QStringList checkSummary() const;
    // Shows the check of the history again in the language now chosen.
    void showCheckInLanguage() { showCheck(); }
    // What the last update ended with, in words (also status panel 0 after it).
    const QString &resultText() const { return m_resultText; }

signals:
    // A request for the date is on its way.
    void requesting(const QDate &date);
    void updateFinished(const zahlora::UpdateEnd &end);

private:
    void startUpdate(zahlora::DrawUpdate::Origin origin);
    QString unreachableText(const zahlora::UpdateStep &step) const;
    QString endText(const zahlora::UpdateEnd &end) const;
    void showStep(const zahlora::UpdateStep &step);
    void endUpdate(const zahlora::UpdateEnd &end, zahlora::DrawUpdate::Origin origin);
    void setUpdateControls(bool running);
    // The end of every change: the chosen date's draw becomes current, the pickers follow the
    // file and the check of the history is shown.
    void showChangedHistory();
    void followFileRange();
    void showCheck();
    // "Rückgängig" after a rebuild: the draw file as it was before comes back.
    void undoRebuild();

    MainContext &m_context;
    DrawNavigator &m_draws;
    LoEingab &m_entryDialog;
    QPlainTextEdit *m_checkMemo;
    std::unique_ptr<zahlora::net::HttpClient> m_client;
    std::unique_ptr<zahlora::net::DrawUpdateRun> m_run;
    QString m_pendingMessage;      // the box of the running update, shown when it ends
    QString m_site;                // the address the running update asks
    std::optional<zahlora::UpdateStep> m_failure; // the step that ended the running update
    zahlora::updateoutcome::Tally m_tally;         // the running update's answers
    QString m_resultText;
};
