#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <array>

namespace zahlora {

// One draw as the draw file stores it (24 bytes, little-endian):
//   0  double  draw date, days since 30.12.1899
//   8  6 bytes main numbers in the order they were drawn
//  14  2 bytes supplementary numbers
//  16  6 bytes "Super 66" digits, all 0 when unknown
//  22  2 bytes reserved, written as 0
struct DrawRecord
{
    static constexpr int Size = 24;
    static constexpr int LegacySize = 16;

    double date = 0.0;
    std::array<quint8, 8> numbers{};   // [0..5] main numbers, [6] and [7] supplementary
    std::array<quint8, 6> super66{};

    // Numbers 1..8 widened as the current draw holds them (index 0 = first main number).
    std::array<int, 8> zahl() const;
    int mainSum() const;
    bool hasSuper66() const;

    // Why the record is not a draw, or an empty text when it is one: a date that is not a
    // finite day from drawdate::firstDrawDate() to lastDrawDate(), a number outside 1..45, a
    // main number twice, or a Super 66 digit above 9. Every reader of the draw file skips such
    // records (DrawFile::readAll), and the CSV import refuses them.
    QString problem() const;
    // problem() is empty; without building its text, since every reader asks it of every record.
    bool isDraw() const;

    QByteArray encode() const;
    // bytes must hold at least Size bytes (LegacySize for the older 16-byte layout).
    static DrawRecord decode(const char *bytes);
    static DrawRecord decodeLegacy(const char *bytes);

    friend bool operator==(const DrawRecord &, const DrawRecord &) = default;
};

} // namespace zahlora
