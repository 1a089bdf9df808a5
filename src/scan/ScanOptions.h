#pragma once

#include "snoop/AddedServer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the user asked harkener-scan for.
struct ScanOptions {
    static constexpr double MinSeconds = 0.1;
    static constexpr double MaxSeconds = 3600;

    // Nothing: the quick search, until the LAN has gone quiet.
    std::optional<double> seconds;
    std::int32_t speed = 2;
    bool json = false;
    bool verbose = false;
    bool help = false;
    bool version = false;
    // Ask every server for its status too, and list its players.
    bool players = false;
    // Servers beyond the broadcast's reach, asked directly.
    std::vector<AddedServer> added;

    // Raises a generic exception with a one-line message for the user on a bad argument.
    static ScanOptions parse(const std::vector<std::string>& arguments);
    static std::string usage();
};
