// Environment variables as the host sees them: a map that tests and session
// files set (the process environment is never read).
#pragma once

#include <string>

// The value of the variable, or null when it is not set. The text is the host's.
const char* ENV_translate_variable(const char* name);
// Sets the variable to the value (an empty text is a value: the variable
// stays set). 0, or ENV_ERR_BAD_NAME for a null or empty name or a null
// value (nothing changed).
int ENV_set_variable(const char* name, const char* value);
// The name with each "${VAR}" and "$VAR" (VAR letters, digits and "_")
// replaced by the variable's value, into `expanded` (ENV_MAX_EXPANDED + 1
// characters). 0, ENV_ERR_BAD_NAME for a null name or output or a "${"
// without its "}", ENV_ERR_UNSET for a variable that is not set, or
// ENV_ERR_TOO_LONG; `expanded` is empty after an error.
int ENV_expand_name(const char* name, char* expanded);
inline constexpr int ENV_MAX_EXPANDED = 256;
inline constexpr int ENV_ERR_BAD_NAME = 1010001;
inline constexpr int ENV_ERR_UNSET = 1010002;
inline constexpr int ENV_ERR_TOO_LONG = 1010003;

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
