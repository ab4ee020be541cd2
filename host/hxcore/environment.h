// Environment variables as the host sees them: a map that tests and session
// files set (the process environment is never read).
#pragma once

#include <string>

// The value of the variable, or null when it is not set. The text is the host's.
const char* ENV_translate_variable(const char* name);

namespace Norvik::System {

// One named variable, read when the object is built and again on Refresh.
class EnvironmentVariable {
public:
    explicit EnvironmentVariable(const char* name);
    void Refresh();
    bool IsUnset() const { return !set_; }
    // Set to a value that switches a feature off: "0", "no", "off" or "false", in any case.
    bool IsDisabled() const;
    const std::string& Value() const { return value_; }
    const std::string& Name() const { return name_; }

private:
    std::string name_;
    std::string value_;
    bool set_ = false;
};

}  // namespace Norvik::System

namespace hx {
void set_environment(const std::string& name, const std::string& value);
void unset_environment(const std::string& name);
}  // namespace hx
