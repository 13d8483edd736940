/*
 * Turns a GET path and its raw query into a SiteServer::Response, with no connection involved. The
 * constructor builds a route table. respond percent-decodes the path and takes the first route
 * that matches it, either exactly or, for a route ending in '/', as a prefix; the handler gets the
 * rest of the path and the query still encoded. Draw answers come from a prepared file in
 * answersDir when one exists for the date, and otherwise from the DrawSource. Scripts and prepared
 * answers are returned as an open shared QFile plus a length, so the session streams the body
 * instead of holding it.
 */
#include "SiteServer.h"

#include "files/InputFile.h"
#include "handover/ClickScript.h"
#include "history/DrawDate.h"
#include "history/DrawLine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrlQuery>

#include <memory>

namespace {

// Sets only status, reason and body; every other field keeps its SiteResponse default.
SiteServer::Response plain(int status, const QByteArray &reason, const QByteArray &body)
{
    SiteServer::Response r;
    r.status = status;
    r.reason = reason;
    r.body = body;
    return r;
}

// The reason goes out as the body with a trailing newline, so a client reading plain text sees one
// line.
SiteServer::Response badRequest(const QByteArray &why)
{
    return plain(400, "Bad Request", why + '\n');
}

// The value of a query item as sent (decoded); null when absent.
QString queryValue(const QByteArray &rawQuery, const QString &name)
{
    // hasQueryItem separates an absent item (a null result) from a present but empty one, and
    // callers test the two cases apart with isNull.
    const QUrlQuery query(QString::fromUtf8(rawQuery));
    if (!query.hasQueryItem(name))
        return {};
    const QString value = query.queryItemValue(name, QUrl::FullyDecoded);
    // A present item whose value comes back null, such as a bare "Datum" with no '=', is still
    // reported as present, as an empty string.
    return value.isNull() ? QStringLiteral("") : value;
}

// Keeps only printable ASCII of a text that goes into a status line or a log line.
QByteArray printable(const QByteArray &text, qsizetype limit = 200)
{
    // Cuts to limit bytes first, then turns each control byte and each byte of 0x7f or above into
    // '?'. A CR or LF taken from a prepared file therefore cannot split the status line or the log
    // line.
    QByteArray out;
    for (char c : text.left(limit))
        out += (c >= 0x20 && c < 0x7f) ? c : '?';
    return out;
}

} // namespace

// A prepared answer is small; a larger file is refused.
constexpr qint64 MaxPreparedAnswer = 4 * 1024 * 1024;
// The longest first line read from a prepared answer. A longer line is read only in part, fails
// the whole-line test in draws, and gets a 500.
constexpr qint64 MaxStatusLine = 1024;

SiteServer::SiteServer(SiteOptions options)
    : m_options(std::move(options))
    , m_draws(m_options.drawsPath)
{
    // The order of the routes matters because the first match wins. The "/scripts/" route is a
    // prefix, so "/scripts/a.txt" hands "a.txt" to its handler.
    m_routes = {
        {QStringLiteral("/zahlen/lotto_neu.asp"), [this](const QString &, const QByteArray &q) { return draws(q); }},
        {QStringLiteral("/lotto/lotto.asp"), [this](const QString &, const QByteArray &q) { return basketAddress(q); }},
        {QStringLiteral("/lotto/warenkorb2.asp"), [this](const QString &, const QByteArray &q) { return basketPage(q); }},
        {QStringLiteral("/scripts/"),
         [this](const QString &rest, const QByteArray &) {
             // The rest is already percent-decoded, and chopping ".txt" leaves the bare name that
             // script checks. Anything not ending in ".txt" is 404.
             if (!rest.endsWith(QLatin1String(".txt")))
                 return plain(404, "Not Found", "Not found.\n");
             return script(rest.chopped(4));
         }},
    };
}

// *error is written only on failure, so on success it is left untouched.
bool SiteServer::loadDraws(QString *error)
{
    QString problem;
    const bool ok = m_draws.refresh(&problem);
    if (!ok)
        *error = problem;
    return ok;
}

// The return value of refresh is ignored, so the site keeps serving. Any non-empty problem text
// goes to the report callback when one is set.
void SiteServer::refreshDraws()
{
    QString problem;
    m_draws.refresh(&problem);
    if (!problem.isEmpty() && m_report)
        m_report(problem);
}

SiteServer::Response SiteServer::respond(const QByteArray &path, const QByteArray &rawQuery)
{
    // Matching uses the decoded path, so an escaped form of a route path reaches the same handler.
    const QString decoded = QString::fromUtf8(QByteArray::fromPercentEncoding(path));
    for (const Route &route : m_routes) {
        if (route.path.endsWith(QLatin1Char('/')) ? decoded.startsWith(route.path) : decoded == route.path)
            return route.answer(decoded.mid(route.path.size()), rawQuery);
    }
    return plain(404, "Not Found", "Not found.\n");
}

SiteServer::Response SiteServer::draws(const QByteArray &rawQuery)
{
    const QString datum = queryValue(rawQuery, QStringLiteral("Datum"));
    static const QRegularExpression eightDigits(QStringLiteral("^[0-9]{8}$"));
    // The value must be exactly eight digits before QDate parses it. One with month 13 passes the
    // pattern but fails isValid and gets its own 400.
    if (datum.isNull() || !eightDigits.match(datum).hasMatch())
        return badRequest("The query needs Datum=yyyymmdd.");
    const QDate date = QDate::fromString(datum, QStringLiteral("yyyyMMdd"));
    if (!date.isValid())
        return badRequest("Datum is not a date.");

    if (!m_options.answersDir.isEmpty()) {
        const QString prepared = QDir(m_options.answersDir).filePath(datum + QStringLiteral(".txt"));
        auto file = std::make_shared<QFile>();
        // The file named after the value is used only if it exists and opens within
        // MaxPreparedAnswer. Otherwise the answer falls through to the DrawSource.
        if (QFileInfo::exists(prepared) && zahlora::inputfile::open(*file, prepared, MaxPreparedAnswer)) {
            // The status line is read; the body follows from the file as the client takes it.
            QByteArray statusLine = file->readLine(MaxStatusLine);
            // A line is whole when it ended in a newline or the file held nothing more. A first
            // line cut short by the MaxStatusLine read is neither.
            const bool wholeLine = statusLine.endsWith('\n') || file->atEnd();
            statusLine = statusLine.trimmed();
            const qsizetype blank = statusLine.indexOf(' ');
            bool ok = false;
            // The code is the text before the first space, or the whole line when there is no
            // space. "404 Not Found" gives 404 with reason "Not Found", and "200" alone gives 200
            // with an empty reason.
            const int code = statusLine.left(blank < 0 ? statusLine.size() : blank).toInt(&ok);
            if (!wholeLine || !ok || code < 200 || code > 599)
                return plain(500, "Internal Server Error", "The prepared answer for this date has no status line.\n");
            const QByteArray reason = blank < 0 ? QByteArray() : printable(statusLine.mid(blank + 1));
            Response r = plain(code, reason, QByteArray());
            // The body is whatever follows the status line. For a 120-byte file whose first line
            // took 16 bytes, fileLength is 104, streamed from the current position.
            r.fileLength = file->size() - file->pos();
            r.file = std::move(file);
            return r;
        }
    }

    // One formatted line is written per draw on that date. When there is none, the answer is a 500
    // carrying the short date.
    const auto found = m_draws.drawsOn(static_cast<qint64>(zahlora::drawdate::fromDate(date)));
    if (found.isEmpty())
        return plain(500, "Internal Server Error", "Keine Ziehung am " + zahlora::drawdate::shortDate(date).toLatin1() + ".\n");
    QByteArray body;
    for (const zahlora::DrawRecord &r : found)
        body += zahlora::drawline::format(r) + '\n';
    return plain(200, "OK", body);
}

SiteServer::Response SiteServer::basketAddress(const QByteArray &rawQuery)
{
    const QString tips = queryValue(rawQuery, QStringLiteral("Tipps"));
    bool ok = false;
    const int n = tips.toInt(&ok);
    // Tipps is only range-checked. The answer is the configured prefix, or else the configured own
    // address plus the basket path, and never anything taken from the request.
    if (tips.isNull() || !ok || n < 1 || n > 12)
        return badRequest("The query needs Tipps=1..12.");
    if (!m_options.basketPrefix.isEmpty())
        return plain(200, "OK", m_options.basketPrefix.toUtf8());
    return plain(200, "OK", m_ownAddress.toUtf8() + "lotto/warenkorb2.asp?");
}

SiteServer::Response SiteServer::basketPage(const QByteArray &rawQuery)
{
    // The boxes arrive as one percent-encoded list ("%26kasten1%3D1%2C2..."), or as plain items.
    const QString decoded = QString::fromUtf8(QByteArray::fromPercentEncoding(QByteArray(rawQuery).replace('+', ' ')));
    // Both arrays are sized 13 so a box number 1..12 indexes them directly; slot 0 stays unused.
    QString boxes[13];
    bool received[13] = {};
    QStringList other;
    static const QRegularExpression boxName(QStringLiteral("^kasten([0-9]{1,2})$"));
    for (const QString &item : decoded.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        const QString name = item.left(eq < 0 ? item.size() : eq);
        const QString value = eq < 0 ? QString() : item.mid(eq + 1);
        const auto m = boxName.match(name);
        // "kasten07" gives 7. "kasten0" and "kasten13" fall through to the other items, and a
        // repeated box keeps its last value.
        const int j = m.hasMatch() ? m.captured(1).toInt() : 0;
        if (j >= 1 && j <= 12) {
            boxes[j] = value;
            received[j] = true;
        } else if (other.size() < 50) {
            other << item;
        }
    }
    QString html = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Warenkorb</title></head>\n<body>\n"
                                  "<h1>Warenkorb</h1>\n<table>\n<tr><th>Kasten</th><th>Zahlen</th></tr>\n");
    for (int j = 1; j <= 12; ++j) {
        // A sent "1,2,3" shows as "1, 2, 3". A box never sent shows "-", while a box sent empty
        // shows an empty cell.
        QString shown = received[j] ? boxes[j].split(QLatin1Char(',')).join(QStringLiteral(", ")) : QStringLiteral("-");
        html += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>\n").arg(j).arg(shown.toHtmlEscaped());
    }
    html += QStringLiteral("</table>\n");
    if (!other.isEmpty()) {
        html += QStringLiteral("<p>Weitere Angaben:</p>\n<ul>\n");
        for (const QString &o : other)
            html += QStringLiteral("<li>%1</li>\n").arg(o.toHtmlEscaped());
        html += QStringLiteral("</ul>\n");
    }
    html += QStringLiteral("</body></html>\n");
    Response r = plain(200, "OK", html.toUtf8());
    r.contentType = "text/html; charset=utf-8";
    return r;
}

SiteServer::Response SiteServer::script(const QString &name)
{
    // A plain file name inside the scripts folder: no folders, no parent, no hidden files.
    static const QRegularExpression safeName(QStringLiteral("^[A-Za-z0-9_\\-][A-Za-z0-9_. \\-]{0,120}$"));
    // The pattern allows letters, digits, '_', '-', '.' and space, up to 121 characters, and no
    // leading '.' or space. ".." is tested apart because the pattern alone accepts "a..b".
    if (m_options.scriptsDir.isEmpty() || !safeName.match(name).hasMatch() || name.contains(QLatin1String("..")))
        return plain(404, "Not Found", "No such script.\n");
    const QDir dir(m_options.scriptsDir);
    const QFileInfo info(dir.filePath(name));
    // canonicalFilePath resolves links and is empty for a missing path. The script must resolve to
    // somewhere under the resolved folder, so a link leading outside it is answered 404.
    const QString folder = QFileInfo(dir.absolutePath()).canonicalFilePath();
    const QString file = info.canonicalFilePath();
    if (!info.isFile() || folder.isEmpty() || file.isEmpty() || !file.startsWith(folder + QLatin1Char('/')))
        return plain(404, "Not Found", "No such script.\n");
    // Sent from the open file as the client takes it: a script of megabytes is never held whole.
    auto opened = std::make_shared<QFile>();
    // Opening is bounded by MaxScriptSize; a failure looks to the client like a missing script.
    if (!zahlora::inputfile::open(*opened, file, zahlora::handover::script::MaxScriptSize))
        return plain(404, "Not Found", "No such script.\n");
    Response r = plain(200, "OK", QByteArray());
    // Last-Modified is the file's modification time converted to UTC.
    r.lastModified = opened->fileTime(QFileDevice::FileModificationTime).toUTC();
    r.fileLength = opened->size();
    r.file = std::move(opened);
    return r;
}
