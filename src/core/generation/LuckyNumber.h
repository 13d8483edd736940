#pragma once

#include "generation/Random.h"
#include "i18n/MessageTable.h"

#include <QString>

#include <optional>

namespace zahlora::luckynumber {

// "Glückszahl setzen" (SpeedButton13Click). The window asks; these are the texts and the rule.

// Caption of the input box: message 30 followed by "(1-99999999)?".
QString caption(const MessageTable &messages);
// Prompt of the input box: message 31.
QString prompt(const MessageTable &messages);
// The preset answer: a random number below 99999 (one draw of the generator).
QString preset(Random &random);

// The answer as a lucky number: a whole number, blanks around it allowed.
std::optional<int> parse(const QString &answer);

// Takes the answer (the preset when the box was cancelled): a whole number becomes the seed as
// it is (no range check; a negative number wraps to 32 bits) and the status text is message 32,
// a blank and the number. Any other answer leaves the generator as it is and gives an empty
// status text: the window says it is no number and asks again with what was typed.
QString apply(Random &random, const QString &answer, const MessageTable &messages);

} // namespace zahlora::luckynumber
