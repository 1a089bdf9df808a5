#pragma once

#include "hosts/HostInfo.h"

class StatusResponse;

// A game server's entry: the host attributes plus "InfoResponse", whose keys answer
// every lookup the entry's own attributes cannot. "Ping" (milliseconds) comes with the
// answers that could be timed, "Status" with the answers to a status query.
class ServerInfo : public HostInfo {
public:
    using HostInfo::HostInfo;

    static std::shared_ptr<ServerInfo> object() { return std::make_shared<ServerInfo>(); }

    // The entry's own attribute wins ("Hostname" is the reverse-lookup name even when
    // the server calls itself "hostname"); otherwise the info response's value.
    std::optional<AttributeValue> objectForKey(const std::string& key) const override;

    // Also takes over the info response when it differs on the required keys; a change
    // of other keys alone waits for the next change of a required one. A status answer
    // brings its player list and a ping, and an info response only to an entry that has
    // none (the status tells less than the info answer does).
    bool refreshYourselfWith(const HostInfo& other) override;

    std::shared_ptr<HostInfo> copy() const override;

    // What a player picks a server by.
    struct Headcount {
        std::int64_t humans = 0;
        std::int64_t bots = 0;
    };
    std::optional<std::int64_t> ping() const;
    std::shared_ptr<const StatusResponse> status() const;
    // From "g_humanplayers" where the server sends it, else from the status's player
    // list (bots have ping 0); nothing when neither is known.
    std::optional<Headcount> headcount() const;
    // "g_needpass" 1 in the info or the status.
    bool needsPassword() const;
    // The name of "gametype" (or the status's "g_gametype"); the value itself when unknown.
    std::optional<std::string> gameTypeName() const;

private:
    std::optional<std::string> infoValue(const std::string& key, const std::string& statusKey) const;
};
