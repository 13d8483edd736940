/*
 * Writes a whole file through QSaveFile, so the target is replaced only when commit() succeeds.
 * Each failure names its step and cancels the write, which leaves the old file as it was.
 */
#include "handover/AtomicFile.h"

#include <QDir>
#include <QSaveFile>

namespace zahlora::handover {

bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    const auto fail = [&](const char *what) {
        if (error)
            *error = QStringLiteral("Cannot %1 the file '%2': %3")
                         .arg(QLatin1String(what), QDir::toNativeSeparators(path), file.errorString());
        file.cancelWriting();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail("create");
    // A short write, a failed flush or any device error all count as a write failure.
    if (file.write(bytes) != bytes.size() || !file.flush() || file.error() != QFileDevice::NoError)
        return fail("write");
    if (!file.commit())
        return fail("write");
    return true;
}

} // namespace zahlora::handover
