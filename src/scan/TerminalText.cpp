/*
 * Turns untrusted server bytes into text for a terminal. codePoints reads the bytes as strict
 * UTF-8, or as Latin-1 byte by byte when any sequence is invalid. cell counts visible characters,
 * leaving out colour codes when asked, and cuts at maxWidth with an ellipsis. It turns control
 * characters into U+FFFD and either emits ANSI colours, closed by a reset, or drops the codes.
 * decode makes the same UTF-8-or-Latin-1 choice but keeps control characters as they are.
 */
#include "scan/TerminalText.h"
#include "platform/Format.h"

#include <unistd.h>

#include <cstdlib>
#include <optional>

namespace TerminalText {

namespace {

constexpr char32_t Placeholder = 0xFFFD;
constexpr std::string_view Ellipsis = "\u2026";
constexpr std::string_view Reset = "\x1b[0m";

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
std::optional<std::u32string> utf8CodePoints(std::string_view bytes)
{
    std::u32string text;
    for (std::size_t at = 0; at < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[at]);
        // Leads 0x80 to 0xC1 (continuation bytes and overlong two-byte leads) and 0xF5 up get
        // length 0 and are rejected.
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
            : lead >= 0xF0 && lead < 0xF5                                                       ? 4
                                                                                                : 0;
        if (length == 0 || at + length > bytes.size())
            return std::nullopt;
        // For length 3 the mask 0x7F >> 3 = 0x0F keeps the lead's four payload bits.
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t i = 1; i < length; ++i) {
            const auto next = static_cast<unsigned char>(bytes[at + i]);
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            code = (code << 6) | (next & 0x3F);
        }
        // Indexed by length. E0 80 80 decodes to 0, below 0x800, so it is rejected as overlong.
        constexpr char32_t smallest[] = { 0, 0, 0x80, 0x800, 0x10000 };
        if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return std::nullopt;
        text += code;
        at += length;
    }
    return text;
}

std::u32string codePoints(std::string_view bytes)
{
    if (auto text = utf8CodePoints(bytes))
        return *text;
    // One bad sequence anywhere makes the whole string Latin-1.
    std::u32string text; // Latin-1: each byte is its code point
    for (unsigned char byte : bytes)
        text += byte;
    return text;
}

// C0, DEL, C1, and the marks and separators that reorder or break a line.
bool isControl(char32_t code)
{
    return code < 0x20 || (code >= 0x7F && code <= 0x9F) || (code >= 0x200E && code <= 0x200F)
        || (code >= 0x2028 && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069) || code == 0xFEFF;
}

bool isColourCode(const std::u32string& text, std::size_t at)
{
    return text[at] == U'^' && at + 1 < text.size() && text[at + 1] >= U'0' && text[at + 1] <= U'9';
}

// The game's colour (digit & 7) as an ANSI foreground; ^7, the game's white, is the
// terminal's own colour so that light terminals stay legible, ^0 black a dark grey.
std::string_view ansiColour(char32_t digit)
{
    constexpr std::string_view colours[] = { "\x1b[90m", "\x1b[31m", "\x1b[32m", "\x1b[33m", "\x1b[34m", "\x1b[36m",
        "\x1b[35m", "\x1b[39m" };
    // "^8" maps to 0 (grey) and "^9" to 1 (red).
    return colours[(digit - U'0') & 7];
}

}

std::string decode(std::string_view bytes)
{
    if (utf8CodePoints(bytes))
        return std::string(bytes);
    std::string text;
    for (unsigned char byte : bytes)
        appendUtf8(text, byte);
    return text;
}

Cell cell(std::string_view bytes, std::size_t maxWidth, bool quakeColours, Colours colours)
{
    const std::u32string text = codePoints(bytes);
    std::size_t visible = text.size();
    for (std::size_t at = 0; quakeColours && at < text.size(); ++at) {
        if (isColourCode(text, at)) {
            visible -= 2;
            ++at;
        }
    }
    // Room for the ellipsis when the text does not fit.
    const std::size_t shown = visible > maxWidth ? (maxWidth > 0 ? maxWidth - 1 : 0) : visible;
    Cell result;
    bool coloured = false;
    // Colour codes past the cut are never emitted.
    for (std::size_t at = 0; at < text.size() && result.width < shown; ++at) {
        if (quakeColours && isColourCode(text, at)) {
            if (colours == Colours::Ansi) {
                result.text += ansiColour(text[at + 1]);
                coloured = true;
            }
            ++at;
            continue;
        }
        // A replaced control character still counts one character of width.
        appendUtf8(result.text, isControl(text[at]) ? Placeholder : text[at]);
        ++result.width;
    }
    if (shown < visible && maxWidth > 0) {
        result.text += Ellipsis;
        ++result.width;
    }
    // The reset is added only after an emitted colour, so Strip output holds no escapes.
    if (coloured)
        result.text += Reset;
    return result;
}

Colours coloursForStandardOutput()
{
    const char* noColour = std::getenv("NO_COLOR");
    return ::isatty(STDOUT_FILENO) && !(noColour && *noColour) ? Colours::Ansi : Colours::Strip;
}

}
