#include "hxcore/environment.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

std::map<std::string, std::string>& variables() {
    static std::map<std::string, std::string> vars;
    return vars;
}

const hx::StateRegistrar reset_environment{"environment", [] { variables().clear(); }};

}  // namespace

const char* ENV_translate_variable(const char* name) {
    hx::HostCall call(HX_CALL_SITE(__func__), name);
    if (name == nullptr) return nullptr;
    auto it = variables().find(name);
    return it == variables().end() ? nullptr : it->second.c_str();
}

namespace Norvik::System {

EnvironmentVariable::EnvironmentVariable(const char* name) : name_(name ? name : "") { Refresh(); }

void EnvironmentVariable::Refresh() {
    auto it = variables().find(name_);
    set_ = it != variables().end();
    value_ = set_ ? it->second : std::string();
}

bool EnvironmentVariable::IsDisabled() const {
    if (!set_) return false;
    std::string v = value_;
    std::transform(v.begin(), v.end(), v.begin(), [](unsigned char c) { return std::tolower(c); });
    return v == "0" || v == "no" || v == "off" || v == "false";
}

}  // namespace Norvik::System

namespace hx {
void set_environment(const std::string& name, const std::string& value) { variables()[name] = value; }
void unset_environment(const std::string& name) { variables().erase(name); }
}  // namespace hx
