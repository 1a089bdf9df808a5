#include "platform/AssertionHandler.h"
#include "platform/Exception.h"
#include "platform/ExceptionFunnel.h"
#include "platform/Log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>

TEST(Exception, RaiseFormatsTheReasonAsGeneric)
{
    try {
        Exception::raise("Couldn't bind UDP socket to %s:%u: %s", "0.0.0.0", 27961u, "Address in use");
        FAIL() << "no exception";
    } catch (const Exception& exception) {
        EXPECT_EQ(exception.name(), Exception::GenericException);
        EXPECT_EQ(exception.reason(), "Couldn't bind UDP socket to 0.0.0.0:27961: Address in use");
    }
}

TEST(Exception, FailedAssertionRaisesInternalInconsistencyAndLogsThePlace)
{
    std::vector<std::string> lines;
    setLogSink([&](const std::string& line) { lines.push_back(line); });
    try {
        HK_ASSERT(1 + 1 == 3, "Snoop", 405, "You setSnoopSpeed incorrectly");
        FAIL() << "no exception";
    } catch (const Exception& exception) {
        EXPECT_EQ(exception.name(), Exception::InternalInconsistencyException);
        EXPECT_EQ(exception.reason(), "You setSnoopSpeed incorrectly");
    }
    setLogSink({});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Snoop:405"), std::string::npos);
}

TEST(ExceptionFunnel, LogsUntilASinkIsInstalledThenHandsOver)
{
    std::vector<std::string> lines;
    setLogSink([&](const std::string& line) { lines.push_back(line); });
    postExceptionToApplication(Exception("Odd", "100% broken"));
    setLogSink({});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Odd: 100% broken");

    std::vector<std::string> reasons;
    setExceptionSink([&](const Exception& exception) { reasons.push_back(exception.reason()); });
    postExceptionToApplication(Exception(Exception::FatalException, "gone"));
    setExceptionSink({});
    EXPECT_EQ(reasons, std::vector<std::string> { "gone" });
}

// Threads the program never stops may log or post while static objects are destroyed at
// exit: the installed sinks must still be there. This handler is registered before any
// other static object of the program is made, so it runs after all of them are
// destroyed; the sinks below hold their text on the heap, so a destroyed one is a use
// after free (reported by the address sanitizer) or a sink that is gone (exit code 5).
namespace {

std::atomic<bool> s_useSinksAtExit { false };

struct ExitHandlerFirst {
    ExitHandlerFirst()
    {
        std::atexit(+[] {
            if (!s_useSinksAtExit)
                return;
            logMessage("bye");
            postExceptionToApplication(Exception("Odd", "late"));
            std::_Exit(5);
        });
    }
};
__attribute__((init_priority(101))) ExitHandlerFirst s_exitHandlerFirst;

}

TEST(SinksAtExit, OutliveTheProgramsStaticObjects)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string prefix(200, 'x');
            static std::atomic<bool> logged { false };
            setLogSink([prefix](const std::string& line) { logged = prefix.size() == 200 && line == "bye"; });
            setExceptionSink([prefix](const Exception& exception) {
                std::_Exit(logged && prefix.size() == 200 && exception.reason() == "late" ? 0 : 4);
            });
            s_useSinksAtExit = true;
            std::exit(1);
        },
        ::testing::ExitedWithCode(0), "");
}
