#pragma once

#include <string>
#include <string_view>

// The name of a game type as servers send it ("gametype" of an info answer, "g_gametype"
// of a status): "Free For All" for "0", and so on for the values of the game and of
// OpenArena. Mods reuse numbers for their own types, so an unknown value is shown as sent.
std::string gameTypeName(std::string_view value);
