// zahlora-site: the maker's web site as a program of ours. It serves draw results, the basket
// address and page, and click scripts to the program (or to a household or a club).

#include "SiteServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QHostAddress>
#include <QTextStream>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zahlora-site"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZAHLORA_VERSION));
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The maker's web site of the 6 aus 45 tip generator: draw results, "
                                                    "basket address and click scripts over HTTP."));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("TCP port (default 8045; 0 picks a free one)."),
                                  QStringLiteral("PORT"), QStringLiteral("8045"));
    const QCommandLineOption listen(QStringLiteral("listen"), QStringLiteral("Address to listen on (default 127.0.0.1)."),
                                    QStringLiteral("ADDR"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption draws(QStringLiteral("draws"),
                                   QStringLiteral("The draws to serve: a CSV (date,n1..n6,s1,s2) or a draw file; read again when it changes."),
                                   QStringLiteral("FILE"));
    const QCommandLineOption basket(QStringLiteral("basket"),
                                    QStringLiteral("Basket address prefix answered by /lotto/lotto.asp (default: this site's /lotto/warenkorb2.asp?)."),
                                    QStringLiteral("URL"));
    const QCommandLineOption scripts(QStringLiteral("scripts"), QStringLiteral("Folder of the click scripts served as /scripts/NAME.txt."),
                                     QStringLiteral("DIR"));
    const QCommandLineOption answers(QStringLiteral("answers"),
                                     QStringLiteral("Folder of prepared answers yyyymmdd.txt (first line \"CODE REASON\", then the body)."),
                                     QStringLiteral("DIR"));
    parser.addOptions({port, listen, draws, basket, scripts, answers});
    parser.addHelpOption();
    parser.addVersionOption();
    parser.process(app);

    if (!parser.positionalArguments().isEmpty() || !parser.isSet(draws)) {
        err << "usage: zahlora-site [--port 8045] [--listen ADDR] --draws FILE [--basket URL] [--scripts DIR] [--answers DIR]\n";
        return 2;
    }
    bool portOk = false;
    const uint portNumber = parser.value(port).toUInt(&portOk);
    if (!portOk || portNumber > 65535) {
        err << "--port: \"" << parser.value(port) << "\" is not a port number 0..65535.\n";
        return 2;
    }
    const QHostAddress address(parser.value(listen));
    if (address.isNull()) {
        err << "--listen: \"" << parser.value(listen) << "\" is not an address.\n";
        return 2;
    }
    for (const QCommandLineOption *dirOption : {&scripts, &answers}) {
        if (parser.isSet(*dirOption) && !QDir(parser.value(*dirOption)).exists()) {
            err << "--" << dirOption->names().first() << ": the folder '" << parser.value(*dirOption) << "' does not exist.\n";
            return 2;
        }
    }

    SiteOptions options;
    options.drawsPath = parser.value(draws);
    options.basketPrefix = parser.value(basket);
    options.scriptsDir = parser.value(scripts);
    options.answersDir = parser.value(answers);
    SiteServer server(options, err);
    QString error;
    if (!server.loadDraws(&error)) {
        err << error << '\n';
        return 1;
    }
    const quint16 actual = server.listen(address, static_cast<quint16>(portNumber));
    if (actual == 0) {
        err << "Cannot listen on " << address.toString() << " port " << portNumber << ".\n";
        return 1;
    }
    const QString host = address.protocol() == QAbstractSocket::IPv6Protocol ? QStringLiteral("[%1]").arg(address.toString())
                                                                              : address.toString();
    server.setOwnAddress(QStringLiteral("%1:%2").arg(host).arg(actual));
    out << "zahlora-site listening on http://" << host << ':' << actual << "/\n" << Qt::flush;
    return app.exec();
}
