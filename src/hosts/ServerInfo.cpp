/*
 * Answers lookups on a game server's entry by layering three sources: the entry's own attributes,
 * then the stored info response, then the status answer's info. Attribute reads go through a
 * qualified HostInfo::objectForKey, so they see only the stored attributes and never fall through
 * to the override. refreshYourselfWith() decides which parts of a later announcement replace the
 * stored ones and reports whether anything changed, which the registry uses to decide on a
 * broadcast.
 */
#include "hosts/ServerInfo.h"
#include "snoop/GameType.h"
#include "snoop/InfoResponse.h"
#include "snoop/StatusResponse.h"

#include <charconv>

namespace {

template<typename Pointer>
Pointer attributeOf(const HostInfo& entry, const std::string& key)
{
    // The qualified call skips the ServerInfo override, so a missing key is not looked up in the
    // info response.
    auto value = entry.HostInfo::objectForKey(key);
    if (!value)
        return nullptr;
    auto pointer = value->get<Pointer>();
    return pointer ? *pointer : nullptr;
}

std::shared_ptr<const InfoResponse> infoResponseOf(const HostInfo& entry)
{
    return attributeOf<std::shared_ptr<const InfoResponse>>(entry, "InfoResponse");
}

std::shared_ptr<const StatusResponse> statusOf(const HostInfo& entry)
{
    return attributeOf<std::shared_ptr<const StatusResponse>>(entry, "Status");
}

// The whole text must be a decimal integer: "12" gives 12, while "", "12a" or " 12" give nothing.
std::optional<std::int64_t> numberOf(const std::optional<std::string>& text)
{
    std::int64_t number = 0;
    if (!text || text->empty())
        return std::nullopt;
    auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), number);
    if (error != std::errc() || end != text->data() + text->size())
        return std::nullopt;
    return number;
}

}

std::optional<AttributeValue> ServerInfo::objectForKey(const std::string& key) const
{
    if (auto own = HostInfo::objectForKey(key))
        return own;
    auto response = infoResponseOf(*this);
    if (!response)
        return std::nullopt;
    auto value = response->objectForKey(key);
    if (!value)
        return std::nullopt;
    return AttributeValue(std::move(*value));
}

bool ServerInfo::refreshYourselfWith(const HostInfo& other)
{
    bool changed = HostInfo::refreshYourselfWith(other);
    // A ping is taken only when the announcement has one that differs from the stored one.
    if (auto ping = other.HostInfo::objectForKey("Ping"); ping && ping != HostInfo::objectForKey("Ping")) {
        _setObject(*ping, "Ping");
        changed = true;
    }
    auto mine = infoResponseOf(*this);
    auto theirs = infoResponseOf(other);
    // A status always counts as a change; an entry that already has an info response keeps it and
    // returns here.
    if (auto status = statusOf(other)) {
        _setObject(AttributeValue(status), "Status");
        changed = true;
        if (mine)
            return changed;
    }
    // An announcement without an info response has nothing to take over.
    if (!theirs || (mine && mine->isEqual(*theirs)))
        return changed;
    _setObject(AttributeValue(theirs), "InfoResponse");
    return true;
}

std::shared_ptr<HostInfo> ServerInfo::copy() const
{
    return std::make_shared<ServerInfo>(*this);
}

std::optional<std::int64_t> ServerInfo::ping() const
{
    // Only a numeric "Ping" counts; any other kind of value gives nothing.
    auto value = HostInfo::objectForKey("Ping");
    if (!value || !value->get<std::int64_t>())
        return std::nullopt;
    return *value->get<std::int64_t>();
}

std::shared_ptr<const StatusResponse> ServerInfo::status() const
{
    return statusOf(*this);
}

std::optional<std::string> ServerInfo::infoValue(const std::string& key, const std::string& statusKey) const
{
    // The info response's key wins; the status's info is asked under its own key only when the
    // info response lacks it.
    if (auto response = infoResponseOf(*this)) {
        if (auto value = response->objectForKey(key))
            return value;
    }
    if (auto status = statusOf(*this))
        return status->info().objectForKey(statusKey);
    return std::nullopt;
}

std::optional<ServerInfo::Headcount> ServerInfo::headcount() const
{
    auto response = infoResponseOf(*this);
    auto humans = response ? numberOf(response->objectForKey("g_humanplayers")) : std::nullopt;
    auto clients = response ? numberOf(response->objectForKey("clients")) : std::nullopt;
    // With "g_humanplayers" 3 and "clients" 5 the result is 3 humans and 2 bots; 6 humans of 5
    // clients, or text that is not a whole number, falls back to the status.
    if (humans && clients && *humans >= 0 && *humans <= *clients)
        return Headcount { *humans, *clients - *humans };
    if (auto status = statusOf(*this))
        return Headcount { static_cast<std::int64_t>(status->humanCount()), static_cast<std::int64_t>(status->botCount()) };
    return std::nullopt;
}

bool ServerInfo::needsPassword() const
{
    // An absent value compares unequal to "1", so no answer means no password.
    return infoValue("g_needpass", "g_needpass") == "1";
}

std::optional<std::string> ServerInfo::gameTypeName() const
{
    auto value = infoValue("gametype", "g_gametype");
    if (!value)
        return std::nullopt;
    // The global function gives the name, or the value itself when unknown.
    return ::gameTypeName(*value);
}
