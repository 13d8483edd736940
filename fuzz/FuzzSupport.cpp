/*
 * Shared helpers for the fuzz harnesses. The scratch folder is made once per process, under
 * /dev/shm when it is a writable folder and under the temp path otherwise, and scratchPath joins
 * names onto it. The file helpers read and write whole files. fail reports a broken property and
 * aborts. The show overloads turn inputs into text for those reports, and recordsOf and bytesOf
 * split draw-file bytes into DrawRecord::Size chunks and join records back.
 */
#include "FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace zahlora::fuzz {

namespace {
// Files are written and replaced on every input, and a replacement is synced to the disk: in
// memory that costs nothing, on a disk it would make every input take milliseconds.
QString scratchBase()
{
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    return shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
}
} // namespace

const QString &scratchFolder()
{
    // Both statics are set on the first call only; each later call checks the same folder and
    // returns the path built then.
    static QTemporaryDir dir(scratchBase() + QStringLiteral("/zahlora-fuzz-XXXXXX"));
    static const QString path = dir.path();
    // The check runs on every call, so no caller ever gets the path of a folder that could not be
    // made.
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot create a scratch folder\n");
        std::abort();
    }
    return path;
}

QString scratchPath(const QString &name)
{
    return QDir(scratchFolder()).filePath(name);
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Success needs all three steps: the open, a write of every byte, and the flush; a short write
    // counts as failure.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void fail(const char *file, int line, const std::string &what)
{
    std::fprintf(stderr, "\n==== property broken at %s:%d\n%s\n", file, line, what.c_str());
    // std::abort does not flush stdio, so the report is flushed first or it could be lost.
    std::fflush(stderr);
    std::abort();
}

std::string show(const QString &text)
{
    return '"' + text.toStdString() + '"';
}

std::string show(const QByteArray &bytes)
{
    // Up to 200 bytes are shown as spaced hex; longer inputs give only their size, e.g. 300 bytes
    // gives "300 bytes".
    return bytes.size() <= 200 ? "\"" + bytes.toHex(' ').toStdString() + "\""
                               : std::to_string(bytes.size()) + " bytes";
}

std::string show(const DrawRecord &record)
{
    return show(record.encode());
}

std::string show(const TipSheet &sheet)
{
    std::string text;
    for (int r = 0; r < TipSheet::Rows; ++r) {
        // A locked row is prefixed "L ", an unlocked one with two spaces, so the fields line up.
        text += sheet.locked[r] ? "L " : "  ";
        for (const QString &f : sheet.fields[r])
            text += '[' + f.toStdString() + ']';
        text += '\n';
    }
    return text;
}

QVector<DrawRecord> recordsOf(const QByteArray &bytes)
{
    QVector<DrawRecord> records;
    // A tail shorter than DrawRecord::Size is dropped, so bytesOf(recordsOf(b)) can be shorter
    // than b.
    for (qsizetype at = 0; at + DrawRecord::Size <= bytes.size(); at += DrawRecord::Size)
        records.append(DrawRecord::decode(bytes.constData() + at));
    return records;
}

QByteArray bytesOf(const QVector<DrawRecord> &records)
{
    QByteArray bytes;
    for (const DrawRecord &r : records)
        bytes += r.encode();
    return bytes;
}

} // namespace zahlora::fuzz
