#pragma once

#include "history/DrawRecord.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVector>

// The draws the site serves: a CSV of the project's format or a draw file, read again whenever
// it changes (whoever runs the site adds draws by replacing the file).
//
// A new version is taken only when it is complete: it must have stayed unchanged (size and
// times) for SettleMs, must not change while it is read, and the reader must accept it whole (a
// CSV without a bad line that ends with a line feed, a draw file of whole records). Until then the draws read before are
// served, so a file rewritten in place is never served half-written. A file that cannot be read
// or parsed keeps the draws read before, and the problem is reported once per version.
class DrawSource
{
public:
    static constexpr qint64 SettleMs = 1000;
    // The largest draws file the site reads (the bundled history is about 50 KB).
    static constexpr qint64 MaxFileSize = 64 * 1024 * 1024;

    explicit DrawSource(QString path);

    // Loads the file when it changed since the last reading and has settled by `now` (the
    // first reading does not wait). False when no reading succeeded yet; *problem carries any
    // new problem (also when older draws are kept).
    bool refresh(QString *problem, const QDateTime &now = QDateTime::currentDateTimeUtc());

    // The draws of a day (days since 30.12.1899), in file order.
    QVector<zahlora::DrawRecord> drawsOn(qint64 day) const { return m_byDay.value(day); }
    qsizetype count() const { return m_count; }
    const QString &path() const { return m_path; }

private:
    struct Look
    {
        qint64 size = -1;
        QDateTime modified;
        QDateTime changed;
        bool operator==(const Look &o) const
        {
            return size == o.size && modified == o.modified && changed == o.changed;
        }
    };
    static std::optional<Look> look(const QString &path);
    bool load(const Look &before, QString *problem);

    QString m_path;
    Look m_loaded;                 // the version the served draws come from
    std::optional<Look> m_refused; // a version that was refused (reported once)
    bool m_missingReported = false;
    bool m_hasDraws = false;
    QHash<qint64, QVector<zahlora::DrawRecord>> m_byDay;
    qsizetype m_count = 0;
};
