// Named, typed settings of the host (preferences, customer defaults): what
// tests and session files set, and what the host's query functions read.
#pragma once

#include <map>
#include <string>
#include <variant>

namespace hx {

using SettingValue = std::variant<int, double, std::string>;

class Settings {
public:
    void set(const std::string& name, SettingValue value) { values_[name] = std::move(value); }
    void unset(const std::string& name) { values_.erase(name); }
    void clear() { values_.clear(); }
    const SettingValue* find(const std::string& name) const {
        auto it = values_.find(name);
        return it == values_.end() ? nullptr : &it->second;
    }

private:
    std::map<std::string, SettingValue> values_;
};

// Reads a session word as a setting: "int 3", "real 2.5", "logical true",
// "string text". Throws hx::session::SessionError on a bad kind or value.
SettingValue parse_setting(const std::string& kind, const std::string& text);

}  // namespace hx
