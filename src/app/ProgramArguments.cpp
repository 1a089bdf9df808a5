/*
 * Answers --version and --help straight from the raw argument list, before anything else starts;
 * any other argument, Qt's own options included, is skipped, so the program goes on to start
 * normally.
 */
#include "app/ProgramArguments.h"

#include <HarkenerVersion.h>

#include <string_view>

std::optional<std::string> ProgramArguments::immediateAnswer(int argc, char** argv)
{
    // Starts at 1 to skip the program's own name. The first matching argument decides the answer,
    // so "-h --version" prints the usage.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--version")
            return std::string("harkener ") + harkenerVersion + "\n";
        if (argument == "--help" || argument == "-h")
            return usage();
    }
    return std::nullopt;
}

std::string ProgramArguments::usage()
{
    return "Usage: harkener [--help] [--version] [Qt options such as -platform NAME]\n"
           "\n"
           "Finds the Quake III Arena (Test) servers of the local network, lists them\n"
           "in a window and starts the game connected to the server you pick.\n"
           "\n"
           "  --help       print this text\n"
           "  --version    print the version\n"
           "\n"
           "Exit status: 0 after a normal quit, 1 when there is no display.\n";
}
