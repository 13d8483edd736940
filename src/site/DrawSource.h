#pragma once

#include "history/DrawRecord.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVector>

// The draws the site serves: a CSV of the project's format or a draw file, read again whenever
// it changes (whoever runs the site adds draws by replacing the file). A file that cannot be
// read or parsed after a change keeps the draws read before, and the problem is reported once.
class DrawSource
{
public:
    explicit DrawSource(QString path);

    // Loads the file when it changed since the last look. False when the first load failed;
    // *problem carries any new problem (also when older draws are kept).
    bool refresh(QString *problem);

    // The draws of a day (days since 30.12.1899), in file order.
    QVector<zahlora::DrawRecord> drawsOn(qint64 day) const { return m_byDay.value(day); }
    qsizetype count() const { return m_count; }
    const QString &path() const { return m_path; }

private:
    bool load(QString *problem);

    QString m_path;
    QDateTime m_modified;
    QDateTime m_changed;
    qint64 m_size = -1;
    bool m_loaded = false;
    QHash<qint64, QVector<zahlora::DrawRecord>> m_byDay;
    qsizetype m_count = 0;
};
