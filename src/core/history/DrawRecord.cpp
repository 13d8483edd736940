#include "history/DrawRecord.h"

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

QByteArray DrawRecord::encode() const
{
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
