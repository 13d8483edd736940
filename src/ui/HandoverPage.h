#pragma once

#include "handover/BasketHandover.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class MainContext;
class Online;
class Scriptwahl;
class SheetPage;

namespace zahlora::net {
class HttpCall;
class HttpClient;
struct HttpResult;
} // namespace zahlora::net

// The two hand-overs of the "Lottotipp" page: "Warenkorb" sends the tips to the shop's basket in
// the browser, "Tipp abgeben" (and the menu item "Abgeben") to the click-script runner. The
// basket request runs asynchronously: the window keeps working while the site answers.
class HandoverPage : public QObject
{
    Q_OBJECT
public:
    HandoverPage(MainContext &context, SheetPage &sheet, Online &lotteryDialog, Scriptwahl &scriptDialog,
                 std::function<QString()> settingsFile, QObject *parent = nullptr);
    ~HandoverPage() override;

    // "Warenkorb": asks the maker's web site for the basket address and opens it with the tips.
    // A second click while the site has not answered yet is ignored.
    void sendToBasket();
    bool basketPending() const { return !m_basketCall.isNull(); }

    // "Tipp abgeben": the hand-over tip file, the lottery dialog, then the script dialog and the
    // runner (or the install question when the runner is missing).
    void handOverTips();

    zahlora::net::HttpClient &httpClient() const { return *m_client; }

signals:
    // The basket hand-over ended (opened, refused or failed).
    void basketFinished();
    // The click-script hand-over ended, whether the runner was started or not.
    void tipsHandedOver(bool runnerStarted);

private:
    zahlora::handover::basket::Input basketInput() const;
    void finishBasket(const zahlora::handover::basket::Input &input, const zahlora::net::HttpResult &result);
    void lotteryChosen(int result);
    void autoWebScript();
    void scriptChosen(int result);

    MainContext &m_context;
    SheetPage &m_sheet;
    Online &m_lotteryDialog;
    Scriptwahl &m_scriptDialog;
    std::function<QString()> m_settingsFile;
    zahlora::net::HttpClient *m_client;
    QPointer<zahlora::net::HttpCall> m_basketCall;
    QString m_runnerProgram;
};
