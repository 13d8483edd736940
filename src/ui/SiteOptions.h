#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class MainContext;

namespace zahlora::net {
class HttpCall;
class HttpClient;
} // namespace zahlora::net

// The site address on the "Internet-Optionen" page: `URLEdit` is checked as the player types
// (an http or https address with a host; empty means the address the program ships with), and
// `SiteTryButton` asks the site once for the last draw and shows in `SiteTryResult` what came
// back.
class SiteOptions : public QObject
{
    Q_OBJECT

public:
    explicit SiteOptions(MainContext &context, QObject *parent = nullptr);
    ~SiteOptions() override;

    // The address the update uses: the typed one, or the shipped one when the field is empty.
    QString address() const;
    bool isTrying() const;

    // Checks the typed address again (also after a change of language).
    void check();
    void tryAddress();

signals:
    void tried(const QString &result);

private:
    MainContext &m_context;
    std::unique_ptr<zahlora::net::HttpClient> m_client;
    QPointer<zahlora::net::HttpCall> m_call;
};
