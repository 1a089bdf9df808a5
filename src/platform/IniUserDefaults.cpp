#include "platform/IniUserDefaults.h"
#include "platform/Format.h"
#include "platform/Log.h"

#include <ini.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

int hexDigit(char character)
{
    if (character >= '0' && character <= '9')
        return character - '0';
    if (character >= 'a' && character <= 'f')
        return character - 'a' + 10;
    if (character >= 'A' && character <= 'F')
        return character - 'A' + 10;
    return -1;
}

// QSettings escapes a key's characters outside [A-Za-z0-9_-.] as %XX.
std::string unescapedKey(const std::string& raw)
{
    std::string key;
    for (std::size_t at = 0; at < raw.size(); ++at) {
        if (raw[at] == '%' && at + 2 < raw.size() && hexDigit(raw[at + 1]) >= 0 && hexDigit(raw[at + 2]) >= 0) {
            key += static_cast<char>(hexDigit(raw[at + 1]) * 16 + hexDigit(raw[at + 2]));
            at += 2;
        } else {
            key += raw[at];
        }
    }
    return key;
}

std::string homeDirectory()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    const passwd* entry = ::getpwuid(::getuid());
    return entry && entry->pw_dir ? entry->pw_dir : "";
}

}

IniUserDefaults::IniUserDefaults(const std::string& fileName)
{
    auto handler = [](void* store, const char* section, const char* name, const char* value) -> int {
        if (std::strcmp(section, "General") == 0)
            static_cast<InMemoryUserDefaults*>(store)->setString(unescapedKey(name), unescapedValue(value));
        return 1;
    };
    // -1: no file, the store of a user who never changed a setting.
    if (int failure = ::ini_parse(fileName.c_str(), handler, &m_values); failure > 0)
        logMessage("Settings file %s: line %d could not be read", fileName.c_str(), failure);
}

std::string IniUserDefaults::userFileName(const std::string& organization, const std::string& application)
{
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    const std::string base = configHome && *configHome ? configHome : homeDirectory() + "/.config";
    return base + "/" + organization + "/" + application + ".ini";
}

std::string IniUserDefaults::unescapedValue(const std::string& raw)
{
    std::string_view text = raw;
    std::string value;
    bool quoted = false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char character = text[at];
        if (character == '"') {
            quoted = !quoted;
            continue;
        }
        if (character != '\\' || at + 1 == text.size()) {
            value += character;
            continue;
        }
        const char escaped = text[++at];
        switch (escaped) {
        case 'a': value += '\a'; break;
        case 'b': value += '\b'; break;
        case 'f': value += '\f'; break;
        case 'n': value += '\n'; break;
        case 'r': value += '\r'; break;
        case 't': value += '\t'; break;
        case 'v': value += '\v'; break;
        case 'x': {
            char32_t code = 0;
            while (at + 1 < text.size() && hexDigit(text[at + 1]) >= 0)
                code = code * 16 + static_cast<char32_t>(hexDigit(text[++at]));
            appendUtf8(value, code);
            break;
        }
        default: value += escaped; break;
        }
    }
    // "@@" stands for a leading "@" ("@Type(...)" would be a value that is not text).
    if (value.starts_with("@@"))
        value.erase(0, 1);
    return value;
}

std::optional<UserDefaults::Value> IniUserDefaults::objectForKey(const std::string& key) const
{
    return m_values.objectForKey(key);
}

void IniUserDefaults::setObject(const std::string& key, Value value) { m_values.setObject(key, std::move(value)); }

void IniUserDefaults::removeObjectForKey(const std::string& key) { m_values.removeObjectForKey(key); }

void IniUserDefaults::removePersistentDomain() { m_values.removePersistentDomain(); }
