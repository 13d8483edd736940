/*
 * Implements the 24-byte record: encode and decode translate between the struct and its
 * little-endian layout, and problem and isDraw apply the same rules, the first naming the fault,
 * the second giving only the verdict. decode builds on decodeLegacy, since the date and the eight
 * numbers sit at the same offsets in both layouts.
 */
#include "history/DrawRecord.h"

#include "history/DrawDate.h"

#include <QString>
#include <QtEndian>

#include <cstring>

namespace zahlora {

std::array<int, 8> DrawRecord::zahl() const
{
    std::array<int, 8> z{};
    for (size_t i = 0; i < numbers.size(); ++i)
        z[i] = numbers[i];
    return z;
}

int DrawRecord::mainSum() const
{
    int sum = 0;
    for (int i = 0; i < 6; ++i)
        sum += numbers[i];
    return sum;
}

bool DrawRecord::hasSuper66() const
{
    for (quint8 d : super66)
        if (d != 0)
            return true;
    return false;
}

QString DrawRecord::problem() const
{
    // The date is checked first, so a record with a bad date and bad numbers reports only the
    // date.
    if (!drawdate::isDrawDate(date))
        return QStringLiteral("the date is not a day from %1 to %2")
            .arg(drawdate::firstDrawDate().toString(Qt::ISODate), drawdate::lastDrawDate().toString(Qt::ISODate));
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (numbers[i] < 1 || numbers[i] > 45)
            return QStringLiteral("number %1 is %2, not a number from 1 to 45").arg(i + 1).arg(numbers[i]);
    }
    // Only the six main numbers are checked for repeats; supplementary numbers equal to one
    // another or to a main number pass.
    for (size_t i = 0; i < 6; ++i)
        for (size_t j = i + 1; j < 6; ++j)
            if (numbers[i] == numbers[j])
                return QStringLiteral("the main number %1 is drawn twice").arg(numbers[i]);
    for (size_t i = 0; i < super66.size(); ++i)
        if (super66[i] > 9)
            return QStringLiteral("Super 66 digit %1 is %2, not a digit").arg(i + 1).arg(super66[i]);
    return QString();
}

bool DrawRecord::isDraw() const
{
    if (!drawdate::isDrawDate(date))
        return false;
    quint64 seen = 0;
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (numbers[i] < 1 || numbers[i] > 45)
            return false;
        if (i < 6) {
            // The range check above runs before the shift, so the bit index stays within 1..45 of
            // the 64 bits.
            if (seen & (quint64(1) << numbers[i]))
                return false;
            seen |= quint64(1) << numbers[i];
        }
    }
    for (quint8 d : super66)
        if (d > 9)
            return false;
    return true;
}

QByteArray DrawRecord::encode() const
{
    // The zero-filled buffer leaves the reserved bytes 22 and 23 at 0.
    QByteArray bytes(Size, '\0');
    char *p = bytes.data();
    qToLittleEndian(date, p);
    std::memcpy(p + 8, numbers.data(), numbers.size());
    std::memcpy(p + 16, super66.data(), super66.size());
    return bytes;
}

DrawRecord DrawRecord::decode(const char *bytes)
{
    DrawRecord r = decodeLegacy(bytes);
    // The legacy layout ends at byte 16; only the newer one adds the six digits there.
    std::memcpy(r.super66.data(), bytes + 16, r.super66.size());
    return r;
}

DrawRecord DrawRecord::decodeLegacy(const char *bytes)
{
    DrawRecord r;
    r.date = qFromLittleEndian<double>(bytes);
    std::memcpy(r.numbers.data(), bytes + 8, r.numbers.size());
    return r;
}

} // namespace zahlora
