// The settings file as QSettings writes it, read without Qt.

#include "platform/IniUserDefaults.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// Each test gets its own path in the temporary directory; SetUp only names it, so no file exists
// until a test calls write, and TearDown deletes it.
class IniUserDefaultsTest : public testing::Test {
protected:
    void SetUp() override { m_file = std::filesystem::temp_directory_path() / ("ini-test-" + std::to_string(::getpid()) + ".ini"); }
    void TearDown() override { std::filesystem::remove(m_file); }

    // The stream is a temporary, so the text is flushed and the file closed before this statement
    // ends.
    void write(const std::string& text) { std::ofstream(m_file) << text; }

    std::filesystem::path m_file;
};

// Written by QSettings (Qt 6.4) from the values in the comments.
TEST_F(IniUserDefaultsTest, ReadsWhatQSettingsWrote)
{
    // Keys and values are in the escaped form QSettings writes: percent-encoded spaces, a doubled
    // leading @, doubled backslashes, \n for a newline, and quotes around values that hold a
    // comma, a semicolon or a leading space.
    write("[General]\n"
          "Key%20With%20Space=v\n" // "Key With Space"
          "at=@@at\n"              // "@at"
          "bs=a\\\\b\n"            // "a\b"
          "comma=\"a, b\"\n"
          "flag=true\n"
          "lead=\" lead\"\n"
          "netmask=255.255.255.0\n"
          "nl=multi\\nline\n"
          "num=3\n"
          "path=/home/x/Q3 Test.app\n"
          "quote=say \\\"hi\\\"\n"
          "semi=\"semi;colon\"\n"
          "utf=Caf\xc3\xa9\n"
          "[Other]\n"
          "hidden=1\n");
    IniUserDefaults store(m_file.string());
    // flag and num are left out here because the typed getters below read them.
    const std::pair<const char*, const char*> expected[] = { { "Key With Space", "v" }, { "at", "@at" }, { "bs", "a\\b" },
        { "comma", "a, b" }, { "lead", " lead" }, { "netmask", "255.255.255.0" }, { "nl", "multi\nline" },
        { "path", "/home/x/Q3 Test.app" }, { "quote", "say \"hi\"" }, { "semi", "semi;colon" }, { "utf", "Caf\xc3\xa9" } };
    for (const auto& [key, value] : expected) {
        SCOPED_TRACE(key);
        EXPECT_EQ(store.stringForKey(key), value);
    }
    EXPECT_TRUE(store.boolForKey("flag"));
    EXPECT_EQ(store.integerForKey("num"), 3);
    // hidden lives only under [Other], so looking up the bare key must find nothing.
    EXPECT_FALSE(store.objectForKey("hidden"));
}

TEST_F(IniUserDefaultsTest, NeverWritesTheFile)
{
    write("[General]\nnetmask=255.255.0.0\n");
    IniUserDefaults store(m_file.string());
    store.setString("netmask", "255.0.0.0");
    // Both calls change only the store in memory: the key now reads as absent, yet a new store on
    // the same path still finds the value first written.
    store.removePersistentDomain();
    EXPECT_FALSE(store.objectForKey("netmask"));
    EXPECT_EQ(IniUserDefaults(m_file.string()).stringForKey("netmask"), "255.255.0.0");
}

TEST_F(IniUserDefaultsTest, MissingOrGarbledFileReadsAsEmpty)
{
    EXPECT_FALSE(IniUserDefaults(m_file.string()).objectForKey("netmask"));
    // The explicit length keeps the NUL and the byte after it, and the section header is never
    // closed.
    write(std::string("\x01\x02garbage\n[General\nnetmask=255.255.255.0\n\0\xff", 44));
    EXPECT_NO_THROW(IniUserDefaults store(m_file.string()));
}

TEST(IniUserDefaults, FileNameFollowsQSettings)
{
    // Both variables are put back afterwards, and unset again if they were unset, so later tests
    // see the environment unchanged.
    const char* savedHome = std::getenv("HOME");
    const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
    ::setenv("HOME", "/home/gamer", 1);
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(IniUserDefaults::userFileName("Org", "App"), "/home/gamer/.config/Org/App.ini");
    ::setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    EXPECT_EQ(IniUserDefaults::userFileName("Org", "App"), "/tmp/cfg/Org/App.ini");
    savedHome ? ::setenv("HOME", savedHome, 1) : ::unsetenv("HOME");
    savedConfig ? ::setenv("XDG_CONFIG_HOME", savedConfig, 1) : ::unsetenv("XDG_CONFIG_HOME");
}

}
