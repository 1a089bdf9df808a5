/*
 * Checks ScanOptions::parse. --seconds is taken in both the spaced and the = form from 0.1 to
 * 3600, and anything else is refused by an Exception whose one-line reason begins with the option;
 * other mistakes get messages of their own.
 */
#include "platform/Exception.h"
#include "scan/ScanOptions.h"

#include <gtest/gtest.h>

namespace {

// Gives the reason of the Exception that parse throws, or an empty string when the arguments are
// accepted.
std::string failureOf(const std::vector<std::string>& arguments)
{
    try {
        ScanOptions::parse(arguments);
    } catch (const Exception& exception) {
        return exception.reason();
    }
    return {};
}

TEST(ScanOptions, SecondsWithinTheRangeAreTaken)
{
    for (const char* text : { "0.1", "1", "2.5", "3600", "1e1" }) {
        SCOPED_TRACE(text);
        auto options = ScanOptions::parse({ "--seconds", text });
        // The expected value is std::stod of the same text, so "1e1" must give exactly 10.
        EXPECT_EQ(options.seconds, std::stod(text));
        EXPECT_EQ(ScanOptions::parse({ std::string("--seconds=") + text }).seconds, std::stod(text));
    }
    EXPECT_FALSE(ScanOptions::parse({}).seconds.has_value());
}

// Each is refused with one line that names the option, never a clock overflow or a
// search that ends at once.
TEST(ScanOptions, SecondsOutsideTheRangeOrNotANumberAreRefused)
{
    const std::vector<std::string> refused { "1e300", "1e10", "3600.5", "0.09", "0", "-1", "-0", "nan", "NaN", "inf",
        "-inf", "2s", "1.5.2", "", " 1", "1 ", "0x10", std::string("1\0" "9", 3), "\x1b[31m5" };
    for (const std::string& text : refused) {
        SCOPED_TRACE(text);
        const std::string message = failureOf({ "--seconds", text });
        EXPECT_TRUE(message.starts_with("--seconds wants a number of seconds from 0.1 to 3600")) << message;
        // The three-byte search set is built with its length so that NUL is among the bytes that
        // must not appear.
        EXPECT_EQ(message.find_first_of(std::string("\n\x1b\0", 3)), std::string::npos) << message;
    }
}

TEST(ScanOptions, OtherMistakesNameWhatWasWrong)
{
    EXPECT_EQ(failureOf({ "--seconds" }), "--seconds wants a value");
    EXPECT_EQ(failureOf({ "--speed", "3" }), "--speed wants -1, 0, 1 or 2, not \"3\"");
    EXPECT_EQ(failureOf({ "--fast" }), "unknown argument \"--fast\" (try --help)");
    auto options = ScanOptions::parse({ "--json", "--verbose", "--speed=-1" });
    EXPECT_TRUE(options.json && options.verbose);
    EXPECT_EQ(options.speed, -1);
}

}
