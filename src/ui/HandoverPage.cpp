/*
 * Runs two hand-overs of the tip sheet from the main form. The basket path builds a request from
 * the form, sends it asynchronously with this object's own HTTP client and acts on
 * basket::finish's result when the call ends; m_basketCall marks the pending call and blocks a
 * second one. The script path writes the hand-over tip file, opens the lottery dialog, then the
 * script dialog, and starts the runner; each step goes on in a slot connected to a dialog's
 * finished signal. The basket path ends with basketFinished, and the script path ends with
 * tipsHandedOver on every branch that got past its guard.
 */
#include "HandoverPage.h"

#include "Dialogs.h"
#include "HandoverHttp.h"
#include "HttpClient.h"
#include "MainContext.h"
#include "Online.h"
#include "ReportNotice.h"
#include "Scriptwahl.h"
#include "SheetPage.h"
#include "ui_LottoZahlen.h"

#include "handover/ClickRunner.h"
#include "handover/ScriptHandover.h"
#include "handover/SiteAddress.h"
#include "i18n/MessageIndex.h"
#include "i18n/ShownText.h"
#include "storage/TipFile.h"

#include <QDir>

using namespace zahlora;
using namespace zahlora::handover;

HandoverPage::HandoverPage(MainContext &context, SheetPage &sheet, Online &lotteryDialog, Scriptwahl &scriptDialog,
                           std::function<QString()> settingsFile, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_sheet(sheet)
    , m_lotteryDialog(lotteryDialog)
    , m_scriptDialog(scriptDialog)
    , m_settingsFile(std::move(settingsFile))
    , m_client(new net::HttpClient(this))
{
    // The client is a child of this object and lives as long as it does.
    m_client->setUserAgent(net::handoverUserAgent());
    // Connected once, so each open() of a dialog resumes the chain; finished is emitted for accept
    // and reject alike, and the slots check the result.
    connect(&m_lotteryDialog, &QDialog::finished, this, &HandoverPage::lotteryChosen);
    connect(&m_scriptDialog, &QDialog::finished, this, &HandoverPage::scriptChosen);
}

HandoverPage::~HandoverPage()
{
    // Disconnecting before cancel keeps a finished signal of the cancelled call from reaching
    // finishBasket while this object is destroyed; the QPointer is null once the call object is
    // gone.
    if (m_basketCall) {
        disconnect(m_basketCall, nullptr, this, nullptr);
        m_basketCall->cancel();
    }
}

// ---------------------------------------------------------------------------------------------
// The shop basket

basket::Input HandoverPage::basketInput() const
{
    // Everything the request needs is read from the form at the moment of the click: site address,
    // tips per sheet and whether a link page is wanted.
    Ui::TForm1 &form = m_context.form();
    basket::Input input;
    input.home = m_context.home();
    input.site = form.URLEdit->text();
    input.sheet = m_sheet.usableTipSheet();
    input.tipsPerSheet = form.UpDown8->value();
    input.linkPage = form.CheckBox21->isChecked();
    return input;
}

void HandoverPage::sendToBasket()
{
    // A click while a call is pending does nothing and emits nothing.
    if (m_basketCall)
        return;
    Ui::TForm1 &form = m_context.form();
    QString error;
    // A proxy port that is not a number stops before any request.
    if (!m_client->setProxy({form.ProxyHostEdit->text(), form.ProxyPortEdit->text()}, &error)) {
        Dialogs::error(m_context.window(), error);
        emit basketFinished();
        return;
    }
    const basket::Input input = basketInput();
    const std::optional<QUrl> url = basket::request(input, &error);
    if (!url) {
        Dialogs::error(m_context.window(), error);
        emit basketFinished();
        return;
    }
    m_client->setMessages(m_context.messages());
    // The spin gives seconds and the client takes milliseconds: 30 becomes 30000.
    m_client->setDeadline(form.DeadlineSpin->value() * 1000);
    m_basketCall = m_client->get(*url);
    // The lambda keeps a copy of the input as it was sent, so finishBasket sees the request even
    // if the form changes meanwhile.
    connect(m_basketCall, &net::HttpCall::finished, this,
            [this, input](const net::HttpResult &result) { finishBasket(input, result); });
}

void HandoverPage::finishBasket(const basket::Input &requested, const net::HttpResult &httpResult)
{
    // Cleared first, so basketPending() is false and a new click is accepted while the answer is
    // handled.
    m_basketCall = nullptr;
    // The boxes carry the tip sheet as it is now, when the answer arrived.
    basket::Input input = requested;
    // Only the sheet is read again; site and the other fields stay as requested.
    input.sheet = m_sheet.usableTipSheet();
    const basket::Result result = basket::finish(input, net::toHandoverAnswer(httpResult));
    switch (result.action) {
    case basket::Result::Action::Nothing:
        // The words may carry what the site sent (a redirect's address): shown escaped.
        Dialogs::error(m_context.window(), shown::line(result.error));
        break;
    case basket::Result::Action::OpenFile:
        // The redirect page or the site's message page: named in the status bar, then opened.
        m_context.reports().written(result.target);
        break;
    case basket::Result::Action::OpenAddress: {
        // StrictMode gives an invalid QUrl for a target that is not a well-formed encoded address.
        Dialogs::openUrl(QUrl::fromEncoded(result.target.toLatin1(), QUrl::StrictMode));
        // Where the switch is that hands the basket over through a page of its own instead.
        Ui::TForm1 &form = m_context.form();
        // The tab caption and the check box text lose their '&' mnemonic markers, so the notice
        // names them as they read on screen.
        const QString page = form.PageControl1->tabText(form.PageControl1->indexOf(form.TabSheet3)).remove(QLatin1Char('&'));
        m_context.showNotice(m_context.messages()
                                 .message(message::basketLinkNotice,
                                          QStringLiteral("%1 nicht geöffnet? Dann schalten Sie auf der Seite „%2“ „%3“ ein."))
                                 .arg(basket::shopName(), page, QString(form.CheckBox21->text()).remove(QLatin1Char('&'))));
        break;
    }
    }
    // Reached from every branch of the switch.
    emit basketFinished();
}

// ---------------------------------------------------------------------------------------------
// The click-script runner

void HandoverPage::handOverTips()
{
    // An open dialog means a hand-over is already under way; the call is then ignored and emits
    // nothing.
    if (m_lotteryDialog.isVisible() || m_scriptDialog.isVisible())
        return;
    // 1. The hand-over tip file, named after the evaluation date plus a week.
    QString error;
    // A failed write ends the hand-over with false before any dialog opens.
    if (!tipfile::writeHandover(m_context.home(), m_sheet.usableTipSheet(), m_context.form().DateTimePicker1->date(),
                                nullptr, &error)) {
        Dialogs::error(m_context.window(), error);
        emit tipsHandedOver(false);
        return;
    }
    // 2. The lottery; lotteryChosen() goes on when the dialog closes.
    m_lotteryDialog.open();
}

void HandoverPage::lotteryChosen(int result)
{
    // Any result other than Accepted ends the hand-over.
    if (result != QDialog::Accepted) {
        emit tipsHandedOver(false);
        return;
    }
    autoWebScript();
}

void HandoverPage::autoWebScript()
{
    // The settings file name is asked for on every hand-over through the callback.
    const runner::Settings settings = runner::readFromStore(m_settingsFile());
    // Kept in a member because scriptChosen passes it on after the dialog has closed.
    m_runnerProgram = runner::programPath(settings.folder);
    const std::optional<QUrl> site = parseSiteAddress(m_context.form().URLEdit->text());
    // Whatever the answer, a missing runner ends the hand-over with false and the script dialog
    // never opens.
    if (!runner::isInstalled(m_runnerProgram)) {
        const MessageTable m = m_context.messages();
        if (Dialogs::question(m_context.window(), m.message(message::runnerInstallCaption, runner::installCaption()),
                              m.message(message::runnerInstallQuestion, runner::installQuestion()))
            == Dialogs::Answer::Yes) {
            if (site)
                Dialogs::openUrl(runner::installerUrl(*site));
            else
                Dialogs::error(m_context.window(),
                               m.message(message::siteNotHttp, QStringLiteral("Die Adresse der Seite „%1“ ist keine http-Adresse."))
                                   .arg(m_context.form().URLEdit->text()));
        }
        emit tipsHandedOver(false);
        return;
    }
    // An address that did not parse reaches the dialog as an empty QUrl.
    m_scriptDialog.prepare(m_context.home(), site.value_or(QUrl()), settings.script, settings.parameters);
    // scriptChosen() goes on when the dialog closes.
    m_scriptDialog.open();
}

void HandoverPage::scriptChosen(int result)
{
    if (result != QDialog::Accepted) {
        emit tipsHandedOver(false);
        return;
    }
    // Separators become '/' before the path is stored and passed on.
    const QString scriptPath = QDir::fromNativeSeparators(m_scriptDialog.script());
    const runner::Parameters parameters = m_scriptDialog.parameters();
    QString error;
    // Failing to store the choice is shown but does not stop the hand-over.
    if (!runner::writeChoiceToStore(m_settingsFile(), scriptPath, parameters, &error))
        Dialogs::error(m_context.window(), error);

    scripthandover::Input input;
    input.home = m_context.home();
    input.scriptPath = scriptPath;
    input.sheet = m_sheet.usableTipSheet();
    input.lottery = m_lotteryDialog.lottery();
    input.parameters = parameters;
    input.runnerProgram = m_runnerProgram;
    input.today = m_context.today();
    const scripthandover::Result prepared = scripthandover::prepare(input);
    if (!prepared.ok) {
        Dialogs::error(m_context.window(), prepared.error);
        emit tipsHandedOver(false);
        return;
    }
    // Started directly with its argument list, never through a shell.
    const bool started = runner::start(prepared.command, nullptr, &error);
    // The filled script is named in the status bar; the runner opens it.
    m_context.reports().written(prepared.filledScript, false);
    // The filled script is reported whether or not the runner started; a failed start shows as a
    // notice, not a dialog.
    if (!started)
        m_context.showNotice(error);
    emit tipsHandedOver(started);
}
