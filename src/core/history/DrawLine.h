#pragma once

#include "history/DrawRecord.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace zahlora::drawline {

// One line of the site's answer for a draw date:
//
//   anything,N1,N2,N3,N4,N5,N6,Z1,Z2;DDDDDD[;further text]
//
// The first field is ignored, the eight numbers are decimal, DDDDDD are the six Super 66
// digits. The date is not part of the line: the caller stores every line with the date it
// asked for.
struct ParsedLine
{
    enum class Kind {
        Draw,       // record holds the numbers and digits (date 0)
        Blank,      // an empty line (or only blanks): nothing to store
        Malformed,  // shown holds the text to show the user
    };
    Kind kind = Kind::Blank;
    DrawRecord record;
    // For a malformed line: the part of the line not yet consumed when the parsing stopped -
    // the whole line when it has no comma at all (the site sends plain messages that way).
    QString shown;
    // For a malformed line: why, in a few words (for logs and the command-line tool).
    QString reason;
};

// Parses one line (without its line break). Every number must lie in 1..45 and all eight must
// differ (the supplementary numbers are drawn from the balls left after the six); otherwise the
// line is malformed. A digit group of fewer than six
// characters or with a character that is not a digit gives the digits 0 0 0 0 0 0.
ParsedLine parse(QStringView line);

// The lines of an answer body: decoded as UTF-8, split at line feeds (a carriage return before
// one is dropped); a trailing line break does not add an empty line.
QStringList splitBody(const QByteArray &body);

// The line the site writes for a record: "yyyymmdd,N1,..,N6,Z1,Z2;DDDDDD" (digits 000000 when
// the record holds none). The inverse of parse() for every sound record.
QByteArray format(const DrawRecord &record);

} // namespace zahlora::drawline
