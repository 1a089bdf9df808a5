#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The one way from text a server (or a name server) sent to a terminal. The bytes are
// decoded as UTF-8 where they are valid UTF-8 and as Latin-1 otherwise; every control
// character (C0, DEL, C1 and the ones that reorder text) becomes a visible U+FFFD, so
// nothing from the network can move the cursor, retitle the window or start a line.
namespace TerminalText {

enum class Colours { Ansi, Strip };

// UTF-8 if the bytes are valid UTF-8, else each byte read as Latin-1.
std::string decode(std::string_view bytes);

struct Cell {
    std::string text;
    std::size_t width = 0; // in characters, escape sequences not counted
};

// A table cell of at most maxWidth characters (longer text ends in "…"). With
// quakeColours, "^" and a digit is a colour code: an ANSI colour or nothing.
Cell cell(std::string_view bytes, std::size_t maxWidth, bool quakeColours, Colours colours);

// Whether standard output wants colours: a terminal, and NO_COLOR unset or empty.
Colours coloursForStandardOutput();

}
