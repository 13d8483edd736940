#pragma once

#include "DrawSource.h"
#include "SiteSession.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

struct SiteOptions
{
    QString drawsPath;
    QString basketPrefix;     // empty: this site's own "/lotto/warenkorb2.asp?"
    QString scriptsDir;       // empty: no scripts are served
    QString answersDir;       // empty: no prepared answers
};

// The maker's web site, its answers apart from any connection:
//   GET /zahlen/lotto_neu.asp?Programm=Zahlora&Datum=yyyymmdd  the draws of a date, 500 when none
//   GET /lotto/lotto.asp?...&Tipps=N                            the basket address prefix
//   GET /lotto/warenkorb2.asp?...                               a page listing the twelve boxes
//   GET /scripts/NAME.txt                                       click script NAME, with Last-Modified
// Every other path is 404. SiteListener carries the answers over HTTP.
class SiteServer
{
public:
    using Response = SiteResponse;

    explicit SiteServer(SiteOptions options);

    // Reads the draws once; false with *error when they cannot be served at all.
    bool loadDraws(QString *error);
    // Looks at the draws file again (the listener does so four times a second); a problem with
    // a new version of it is reported once.
    void refreshDraws();
    void setReport(std::function<void(const QString &problem)> report) { m_report = std::move(report); }
    // The site's own address as it was configured ("http://localhost:8045/"): the default
    // basket address is built from it, never from what a client sends.
    void setOwnAddress(const QString &address) { m_ownAddress = address; }

    // The answer to a GET of a path (percent-encoded, as sent) with its query as sent.
    Response respond(const QByteArray &path, const QByteArray &rawQuery);
    Response respond(const SiteRequest &request) { return respond(request.path, request.query); }

private:
    struct Route
    {
        QString path;    // the whole path, or a prefix when it ends with '/'
        std::function<Response(const QString &rest, const QByteArray &rawQuery)> answer;
    };

    Response draws(const QByteArray &rawQuery);
    Response basketAddress(const QByteArray &rawQuery);
    Response basketPage(const QByteArray &rawQuery);
    Response script(const QString &name);

    SiteOptions m_options;
    DrawSource m_draws;
    QString m_ownAddress;
    QList<Route> m_routes;
    std::function<void(const QString &)> m_report;
};
