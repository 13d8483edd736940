/*
 * Supplies the texts and the seeding rule of the lucky-number prompt. apply parses the answer
 * through parse, and only on success does it reseed the generator and build the status text.
 */
#include "generation/LuckyNumber.h"

namespace zahlora::luckynumber {

QString caption(const MessageTable &messages)
{
    return messages.message(30) + QStringLiteral("(1-99999999)?");
}

QString prompt(const MessageTable &messages)
{
    return messages.message(31);
}

QString preset(Random &random)
{
    return QString::number(random.below(99999));
}

std::optional<int> parse(const QString &answer)
{
    bool ok = false;
    const int number = answer.trimmed().toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

QString apply(Random &random, const QString &answer, const MessageTable &messages)
{
    const auto number = parse(answer);
    if (!number)
        return {};
    // The cast wraps a negative answer: "-1" gives the seed 4294967295.
    random.setSeed(static_cast<quint32>(*number));
    return messages.message(32) + QLatin1Char(' ') + QString::number(*number);
}

} // namespace zahlora::luckynumber
