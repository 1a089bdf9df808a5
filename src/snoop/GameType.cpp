/*
 * Turns a game type value into its display name by matching the text against each table index
 * written in decimal; text that matches no index comes back as sent.
 */
#include "snoop/GameType.h"

#include <array>

namespace {

constexpr std::array<std::string_view, 13> names = {
    "Free For All", "Tournament", "Single Player", "Team Deathmatch", "Capture the Flag",
    "One Flag CTF", "Overload", "Harvester", "Elimination", "CTF Elimination",
    "Last Man Standing", "Double Domination", "Domination",
};

}

std::string gameTypeName(std::string_view value)
{
    // Only the plain decimal forms: "03" or " 3" are some mod's own spelling.
    for (std::size_t index = 0; index < names.size(); ++index) {
        // E.g. "4" equals std::to_string(4), so it yields "Capture the Flag".
        if (value == std::to_string(index))
            return std::string(names[index]);
    }
    return std::string(value);
}
