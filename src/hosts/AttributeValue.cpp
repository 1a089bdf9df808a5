/*
 * Turns each kind of attribute into the text a table cell shows by visiting the variant with
 * Describer, and compares values: two info responses by their own isEqual(), every other pair by
 * plain variant equality.
 */
#include "hosts/AttributeValue.h"
#include "snoop/InfoResponse.h"
#include "snoop/StatusResponse.h"

#include <ctime>

namespace {

std::string describeDate(Date date)
{
    std::time_t seconds = std::chrono::system_clock::to_time_t(date);
    std::tm parts {};
    // gmtime_r breaks the time down in UTC, which is why the format can state "+0000" as a fixed
    // text.
    gmtime_r(&seconds, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S +0000", &parts);
    return text;
}

struct Describer {
    std::string operator()(const Ip& ip) const { return ip.description(); }
    std::string operator()(std::int64_t number) const { return std::to_string(number); }
    std::string operator()(const std::string& text) const { return text; }
    std::string operator()(Date date) const { return describeDate(date); }
    std::string operator()(const std::shared_ptr<const InfoResponse>& response) const
    {
        // A null response or status gives an empty cell text.
        return response ? response->description() : std::string();
    }
    std::string operator()(const std::shared_ptr<const StatusResponse>& status) const
    {
        return status ? status->description() : std::string();
    }
};

}

std::string AttributeValue::description() const
{
    return std::visit(Describer {}, m_value);
}

bool AttributeValue::operator==(const AttributeValue& other) const
{
    auto mine = get<std::shared_ptr<const InfoResponse>>();
    auto theirs = other.get<std::shared_ptr<const InfoResponse>>();
    // Taken only when both sides hold an info response; a null pointer on either side then makes
    // them unequal.
    if (mine && theirs)
        return *mine && *theirs && (*mine)->isEqual(**theirs);
    return m_value == other.m_value;
}
