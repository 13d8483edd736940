/*
 * Looks up a header with a linear, case-insensitive search and returns the first match's value, or
 * empty bytes when none matches.
 */
#include "handover/HttpAnswer.h"

namespace zahlora::handover {

QByteArray HttpAnswer::header(QByteArrayView name) const
{
    for (const auto &[key, value] : headers)
        if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return QByteArray();
}

} // namespace zahlora::handover
