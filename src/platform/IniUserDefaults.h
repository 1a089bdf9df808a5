#pragma once

#include "platform/UserDefaults.h"

#include <map>
#include <string>

// The application's settings file (the INI file QSettings writes) read once, for tools
// that must follow the user's settings without linking Qt or ever changing the file.
// Only the top-level keys (QSettings' "General" section) are read; every value reads as
// text, which the typed reads of UserDefaults convert. Writes stay in this process.
class IniUserDefaults final : public UserDefaults {
public:
    // Reads the file; a missing or unreadable one gives an empty store.
    explicit IniUserDefaults(const std::string& fileName);

    // Where QSettings keeps the user's INI file of that organisation and application:
    // $XDG_CONFIG_HOME (or ~/.config)/ORGANIZATION/APPLICATION.ini.
    static std::string userFileName(const std::string& organization, const std::string& application);

    // A value as QSettings wrote it, unquoted and unescaped.
    static std::string unescapedValue(const std::string& raw);

    std::optional<Value> objectForKey(const std::string& key) const override;
    void setObject(const std::string& key, Value value) override;
    void removeObjectForKey(const std::string& key) override;
    void removePersistentDomain() override;

private:
    InMemoryUserDefaults m_values;
};
