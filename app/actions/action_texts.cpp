/*
 * Builds the report sentence, choosing the preposition and the noun to suit the count.
 */
#include "action_texts.h"

namespace tilvar {

const std::string& numberWordForm(std::uint64_t count, const std::string& one, const std::string& few,
                                  const std::string& many) {
    const auto units = count % 10;
    const auto tens = (count / 10) % 10;
    // Tested before the units: 11 and 111 end in 1 but take the many form.
    if (tens == 1) return many;
    if (units == 1) return one;
    if (units >= 2 && units <= 4) return few;
    return many;
}

std::string reportSentence(const std::string& donePrefix, std::uint64_t count) {
    // Gives "об 1" but "о 2", as the preposition follows the number.
    static const std::string ob = "об", o = "о";
    static const std::string single = "информационной базе", plural = "информационных базах";
    return donePrefix + numberWordForm(count, ob, o, o) + " " + std::to_string(count) + " " +
           numberWordForm(count, single, plural, plural);
}

}  // namespace tilvar
