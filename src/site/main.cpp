// zahlora-site: the maker's web site as a program of ours. It serves draw results, the basket
// address and page, and click scripts to the program (or to a household or a club).

#include "SiteListener.h"
#include "SiteServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QHostAddress>
#include <QHostInfo>
#include <QTextStream>

namespace {

// The address to listen on: a literal address, or a name looked up once at start (an IPv4
// address of it when there is one).
QHostAddress listenAddress(const QString &text, QString *error)
{
    const QHostAddress literal(text);
    if (!literal.isNull())
        return literal;
    // A blocking lookup, done once before the event loop starts.
    const QHostInfo info = QHostInfo::fromName(text);
    QHostAddress chosen;
    // The first IPv4 address wins at once; otherwise the first address of any family is kept, and
    // only when there is none is the lookup's error passed back.
    for (const QHostAddress &a : info.addresses()) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            return a;
        if (chosen.isNull())
            chosen = a;
    }
    if (chosen.isNull())
        *error = info.errorString();
    return chosen;
}

QString hostPart(const QString &host)
{
    // An IPv6 literal must be bracketed inside a URL, e.g. "::1" becomes "[::1]"; host names and
    // IPv4 addresses contain no colon and stay as they are.
    return host.contains(QLatin1Char(':')) ? QStringLiteral("[%1]").arg(host) : host;
}

bool readNumber(const QCommandLineParser &parser, const QCommandLineOption &option, int minimum, int maximum, int *value,
                QTextStream &err)
{
    bool ok = false;
    // toInt() fails on text that is not a whole number or does not fit an int; e.g. "--port 70000"
    // passes toInt but fails the range check and prints "--port: "70000" is not a number from 0 to
    // 65535.".
    const int n = parser.value(option).toInt(&ok);
    if (!ok || n < minimum || n > maximum) {
        err << "--" << option.names().first() << ": \"" << parser.value(option) << "\" is not a number from " << minimum
            << " to " << maximum << ".\n";
        return false;
    }
    *value = n;
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    // The application object must exist before the parser processes its arguments.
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
    const QCommandLineOption listen(QStringLiteral("listen"),
                                    QStringLiteral("Address or host name to listen on (default 127.0.0.1)."),
                                    QStringLiteral("ADDR"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption draws(QStringLiteral("draws"),
                                   QStringLiteral("The draws to serve: a CSV (date,n1..n6,s1,s2) or a draw file; read again "
                                                  "when it changes (replace it by rename)."),
                                   QStringLiteral("FILE"));
    const QCommandLineOption basket(QStringLiteral("basket"),
                                    QStringLiteral("Basket address prefix answered by /lotto/lotto.asp (default: this site's "
                                                   "/lotto/warenkorb2.asp? at the --listen address)."),
                                    QStringLiteral("URL"));
    const QCommandLineOption scripts(QStringLiteral("scripts"), QStringLiteral("Folder of the click scripts served as /scripts/NAME.txt."),
                                     QStringLiteral("DIR"));
    const QCommandLineOption answers(QStringLiteral("answers"),
                                     QStringLiteral("Folder of prepared answers yyyymmdd.txt (first line \"CODE REASON\", then the body)."),
                                     QStringLiteral("DIR"));
    const QCommandLineOption connections(QStringLiteral("max-connections"),
                                         QStringLiteral("Open connections at most (default 256): at the limit the connection idle longest "
                                                        "makes room, and only when all are answering is a new one refused "
                                                        "with 503."),
                                         QStringLiteral("N"), QStringLiteral("256"));
    const QCommandLineOption idle(QStringLiteral("idle-timeout"),
                                  QStringLiteral("Seconds a connection may wait for a request, take to send one, or leave an "
                                                 "answer untaken (default 15)."),
                                  QStringLiteral("SECONDS"), QStringLiteral("15"));
    parser.addOptions({port, listen, draws, basket, scripts, answers, connections, idle});
    parser.addHelpOption();
    parser.addVersionOption();
    // Ends the process itself for --help, --version and unknown options.
    parser.process(app);

    // --draws has no default, so it is required; exit code 2 marks a wrong command line, 1 a
    // failure while starting.
    if (!parser.positionalArguments().isEmpty() || !parser.isSet(draws)) {
        err << "usage: zahlora-site [--port 8045] [--listen ADDR] --draws FILE [--basket URL] [--scripts DIR] [--answers DIR]\n"
               "                    [--max-connections N] [--idle-timeout SECONDS]\n";
        return 2;
    }
    int portNumber = 0;
    ListenerLimits limits;
    // The checks short-circuit, so only the first bad number is reported.
    if (!readNumber(parser, port, 0, 65535, &portNumber, err) || !readNumber(parser, connections, 1, 100000, &limits.connections, err)
        || !readNumber(parser, idle, 1, 3600, &limits.idleSeconds, err))
        return 2;
    QString lookupError;
    const QString listenText = parser.value(listen);
    const QHostAddress address = listenAddress(listenText, &lookupError);
    if (address.isNull()) {
        err << "--listen: \"" << listenText << "\" is not an address or a known host name"
            << (lookupError.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(lookupError)) << ".\n";
        return 2;
    }
    // Only folders that were given are checked, and only for existence; their contents are read
    // later by the site.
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
    SiteServer site(options);
    // The report callback holds err by reference, which lasts until main returns, after the event
    // loop ends; the flush shows each problem at once.
    site.setReport([&err](const QString &problem) { err << "zahlora-site: " << problem << '\n' << Qt::flush; });
    QString error;
    // Draws are loaded before listening, so an unreadable file stops the start without ever
    // opening the port.
    if (!site.loadDraws(&error)) {
        err << error << '\n';
        return 1;
    }
    // Every request the listener completes is answered by the site's respond(); site outlives
    // listener because it is declared first.
    SiteListener listener([&site](const SiteRequest &request) { return site.respond(request); }, limits, err);
    // The listener's tick reloads the draws, which is how a replaced draws file gets served again
    // without a restart.
    listener.setTick([&site] { site.refreshDraws(); });
    if (!listener.listen(address, quint16(portNumber))) {
        err << "Cannot listen on " << address.toString() << " port " << portNumber << ": " << listener.errorString() << ".\n";
        return 1;
    }
    // With --port 0 the system picks the port, so the real one is asked for after listening.
    const quint16 actual = listener.serverPort();
    // The basket address names the site as it was configured, never as a client calls it; a
    // site that listens on every address names the machine.
    QString ownHost = listenText;
    // On a wildcard address the typed text names no reachable host, so the machine's name is used;
    // otherwise the text as given, host name included, is kept.
    if (address == QHostAddress::AnyIPv4 || address == QHostAddress::AnyIPv6 || address == QHostAddress::Any)
        ownHost = QHostInfo::localHostName();
    site.setOwnAddress(QStringLiteral("http://%1:%2/").arg(hostPart(ownHost)).arg(actual));
    // This line shows the resolved address, which for a host name differs from the basket address
    // set above.
    out << "zahlora-site listening on http://" << hostPart(address.toString()) << ':' << actual << "/\n" << Qt::flush;
    // Runs the event loop; the listener and the tick work only from here on.
    return app.exec();
}
