#pragma once

#include <optional>
#include <string>

// The arguments harkener answers itself, before any window, display or engine exists:
// --version and --help. Qt's own options (-platform, -display, ...) go on to Qt.
class ProgramArguments {
public:
    // The text to print and exit with, if the arguments ask for one.
    static std::optional<std::string> immediateAnswer(int argc, char** argv);
    static std::string usage();
};
