#include "platform/Log.h"
#include "platform/Format.h"
#include "platform/Guarded.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

// Never destroyed: threads the program never stops (the engine, the name worker) may
// still log while static objects are destroyed at exit.
Guarded<LogSink>& installedSink()
{
    static auto* sink = new Guarded<LogSink>;
    return *sink;
}

std::string timeStamp()
{
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t seconds = system_clock::to_time_t(now);
    auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local {};
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return stringWithFormat("%s.%03lld", text, static_cast<long long>(millis));
}

}

void setLogSink(LogSink sink)
{
    installedSink().withLocked([&](LogSink& current) { current = std::move(sink); });
}

void logMessage(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string message = stringWithFormatV(format, arguments);
    va_end(arguments);

    installedSink().withLocked([&](const LogSink& current) {
        if (current) {
            current(message);
            return;
        }
        std::string line = stringWithFormat("%s %s[%d] %s\n", timeStamp().c_str(),
            program_invocation_short_name, static_cast<int>(getpid()), message.c_str());
        std::fwrite(line.data(), 1, line.size(), stderr);
    });
}
