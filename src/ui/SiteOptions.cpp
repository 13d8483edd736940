/*
 * Lets the player check and try the site address. The constructor ties `URLEdit` changes to
 * check() and `SiteTryButton` to tryAddress(). check() turns the button on only when address() has
 * no problem and no call runs. tryAddress() sets the client's proxy, resolves the request path for
 * the probe date against the address, starts one GET and keeps it in `m_call`; the finished
 * handler clears `m_call` and shows the result. A non-null `m_call` is the "trying" state that
 * check(), tryAddress(), isTrying() and the destructor all read.
 */
#include "SiteOptions.h"

#include "MainContext.h"
#include "ui_LottoZahlen.h"

#include "HttpClient.h"

#include "handover/SiteAddress.h"
#include "handover/SiteProbe.h"
#include "history/DrawUpdate.h"
#include "i18n/ShownText.h"

#include <QLocale>

using namespace zahlora;

SiteOptions::SiteOptions(MainContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_client(std::make_unique<net::HttpClient>())
{
    Ui::TForm1 &form = m_context.form();
    // An empty field means the address the program ships with.
    form.URLEdit->setPlaceholderText(site::defaultAddress());
    connect(form.URLEdit, &QLineEdit::textChanged, this, &SiteOptions::check);
    connect(form.SiteTryButton, &QPushButton::clicked, this, &SiteOptions::tryAddress);
}

SiteOptions::~SiteOptions()
{
    // A request still pending when the options go is asked to cancel.
    if (m_call)
        m_call->cancel();
}

bool SiteOptions::isTrying() const
{
    // `m_call` is a QPointer, so this also reads false once the call object is destroyed, not only
    // after the finished handler clears it.
    return !m_call.isNull();
}

QString SiteOptions::address() const
{
    const QString typed = m_context.form().URLEdit->text().trimmed();
    return typed.isEmpty() ? site::defaultAddress() : typed;
}

void SiteOptions::check()
{
    Ui::TForm1 &form = m_context.form();
    const auto problem = siteprobe::addressProblem(address(), m_context.messages());
    // The button stays off while a call runs, so a check during a try cannot start a second one.
    form.SiteTryButton->setEnabled(!problem && !m_call);
    form.SiteTryResult->setText(problem.value_or(QString()));
}

void SiteOptions::tryAddress()
{
    // The same conditions as the button's, for a call that does not come through the button.
    if (m_call || siteprobe::addressProblem(address(), m_context.messages()))
        return;
    Ui::TForm1 &form = m_context.form();
    const MessageTable messages = m_context.messages();
    const QDate asked = siteprobe::probeDate(m_context.today());
    // `show` turns the button back on only when no call is pending; on the early error paths
    // `m_call` is still null, so it comes back on.
    auto show = [this](const QString &text) {
        m_context.form().SiteTryButton->setEnabled(!m_call);
        m_context.form().SiteTryResult->setText(text);
        emit tried(text);
    };
    QString error;
    if (!m_client->setProxy({form.ProxyHostEdit->text().trimmed(), form.ProxyPortEdit->text().trimmed()}, &error)) {
        show(siteprobe::resultText(asked, std::nullopt, error, messages, QLocale()));
        return;
    }
    const QUrl url = site::resolve(address(), DrawUpdate::requestPath(asked), &error);
    if (!url.isValid()) {
        show(siteprobe::resultText(asked, std::nullopt, error, messages, QLocale()));
        return;
    }
    m_client->setMessages(messages);
    // The spin box counts seconds and the client milliseconds: 10 becomes 10000.
    m_client->setDeadline(form.DeadlineSpin->value() * 1000);
    form.SiteTryButton->setEnabled(false);
    form.SiteTryResult->setText(DrawUpdate::loadingText(messages));
    m_call = m_client->get(url);
    connect(m_call, &net::HttpCall::finished, this, [this, asked, messages, show](const net::HttpResult &result) {
        // Cleared before `show`, so `show` sees no call and turns the button back on.
        m_call = nullptr;
        std::optional<ServerAnswer> answer;
        // Only an answered request carries a status and body; otherwise `answer` stays empty and
        // `result.error` says why.
        if (result.answered)
            answer = ServerAnswer{result.status, result.reason, result.body};
        // What the site sent (its reason text) is shown escaped.
        show(shown::line(siteprobe::resultText(asked, answer, result.error, messages, QLocale())));
    });
}
