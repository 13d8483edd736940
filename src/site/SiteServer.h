#pragma once

#include "DrawSource.h"

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTextStream>

class QHttpServerRequest;
class QTcpSocket;

struct SiteOptions
{
    QString drawsPath;
    QString basketPrefix;     // empty: this site's own "/lotto/warenkorb2.asp?"
    QString scriptsDir;       // empty: no scripts are served
    QString answersDir;       // empty: no prepared answers
};

// The maker's web site:
//   GET /zahlen/lotto_neu.asp?Programm=Zahlora&Datum=yyyymmdd  the draws of a date, 500 when none
//   GET /lotto/lotto.asp?...&Tipps=N                            the basket address prefix
//   GET /lotto/warenkorb2.asp?...                               a page listing the twelve boxes
//   GET /scripts/NAME.txt                                       click script NAME, with Last-Modified
// One log line per request on standard error.
class SiteServer : public QAbstractHttpServer
{
public:
    struct Response
    {
        int status = 200;
        QByteArray reason = "OK";
        QByteArray contentType = "text/plain; charset=utf-8";
        QByteArray body;
        QDateTime lastModified;   // UTC; invalid: no header
    };

    SiteServer(SiteOptions options, QTextStream &log, QObject *parent = nullptr);

    // Reads the draws once; false with *error when they cannot be served at all.
    bool loadDraws(QString *error);
    void setOwnAddress(const QString &hostAndPort) { m_ownAddress = hostAndPort; }

    // The answer to one request (method, the request target's path and its query as sent).
    Response respond(const QByteArray &method, const QString &path, const QByteArray &rawQuery,
                     const QByteArray &hostHeader);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    Response draws(const QByteArray &rawQuery);
    Response basketAddress(const QByteArray &rawQuery, const QByteArray &hostHeader);
    Response basketPage(const QByteArray &rawQuery);
    Response script(const QString &name);

    SiteOptions m_options;
    QTextStream &m_log;
    DrawSource m_draws;
    QString m_ownAddress;
};

// "Sun, 06 Nov 1994 08:49:37 GMT"
QByteArray httpDate(const QDateTime &utc);
