// Number lists (".tlw"): a list that is accepted is saved and loads back equal, and turns into
// a candidate pool of exactly its weights; a list that is refused is refused with a message, from
// memory and from disk alike.

#include "FuzzSupport.h"

#include "generation/CandidatePool.h"
#include "generation/NumberList.h"

using namespace zahlora;
using namespace zahlora::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    QString error;
    const auto list = numberlist::parse(text, &error);

    const QString path = scratchPath(QStringLiteral("list.tlw"));
    FUZZ_CHECK(writeFile(path, text), "cannot write the scratch list");
    QString loadError;
    const auto loaded = numberlist::load(path, &loadError);
    FUZZ_CHECK(loaded.has_value() == list.has_value(), "load and parse disagree: " + show(loadError));

    if (!list) {
        FUZZ_CHECK(!error.isEmpty() && !loadError.isEmpty(), "refused without a message");
        return 0;
    }
    FUZZ_CHECK(*loaded == *list, "load and parse give different lists");

    std::array<int, 46> expected{};
    for (int n = 1; n <= NumberList::Numbers; ++n) {
        if (!list->isChecked(n))
            continue;
        const auto weight = numberlist::weightValue(list->weight(n));
        FUZZ_CHECK(weight.has_value(), "an accepted list with a weight that is no weight: " + show(list->weight(n)));
        expected[n] = std::max(*weight, 1) + 1;
    }

    // Saved, it loads back equal.
    const QString savedPath = scratchPath(QStringLiteral("saved.tlw"));
    FUZZ_CHECK(numberlist::save(savedPath, *list, &error), error.toStdString());
    const auto back = numberlist::load(savedPath, &error);
    FUZZ_CHECK(back.has_value(), "a saved list is refused: " + error.toStdString());
    FUZZ_CHECK(*back == *list, "a saved list loads back different");

    // "Rechnen" builds a pool of exactly the weights.
    const auto pool = CandidatePool::fromNumberList(*list, &error);
    FUZZ_CHECK(pool.has_value(), "an accepted list gives no pool: " + error.toStdString());
    FUZZ_CHECK(pool->weights() == expected, "the pool does not follow the weights");
    return 0;
}
