/*
 * Keeps the environment as one map from names to texts, shared by the ENV functions,
 * EnvironmentVariable and the hx setters, and cleared on a host reset. ENV_expand_name replaces
 * references from that map in a single pass over the text. An EnvironmentVariable holds a
 * snapshot, so later changes to the map reach it only through Refresh.
 */
#include "hxcore/environment.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string>

#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

std::map<std::string, std::string>& variables() {
    static std::map<std::string, std::string> vars;
    return vars;
}

const hx::StateRegistrar reset_environment{"environment", [] { variables().clear(); }};

}  // namespace

// The text belongs to the map entry, so the pointer holds only until the variable is set again or
// removed, or the host is reset.
const char* ENV_translate_variable(const char* name) {
    hx::HostCall call(HX_CALL_SITE(__func__), name);
    if (name == nullptr) return nullptr;
    auto it = variables().find(name);
    return it == variables().end() ? nullptr : it->second.c_str();
}

int ENV_set_variable(const char* name, const char* value) {
    hx::HostCall call(HX_CALL_SITE(__func__), name, value);
    if (call.programmed()) return call.result<int>();
    if (name == nullptr || name[0] == '\0' || value == nullptr) return ENV_ERR_BAD_NAME;
    variables()[name] = value;
    return 0;
}

int ENV_expand_name(const char* name, char* expanded) {
    hx::HostCall call(HX_CALL_SITE(__func__), name, expanded);
    // Emptied before the checks, so an early return cannot leave an old text in the buffer.
    if (expanded) expanded[0] = '\0';
    if (call.programmed()) return call.result<int>();
    if (name == nullptr || expanded == nullptr) return ENV_ERR_BAD_NAME;
    std::string out;
    const std::string text = name;
    const auto is_name_char = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    // Each branch moves i on by itself. With A set to "x", "${A}/$A.prt" gives "x/x.prt", since
    // the dot ends the unbraced name.
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] != '$') {
            out += text[i++];
            continue;
        }
        std::string variable;
        if (i + 1 < text.size() && text[i + 1] == '{') {
            const std::size_t close = text.find('}', i + 2);
            if (close == std::string::npos) return ENV_ERR_BAD_NAME;
            variable = text.substr(i + 2, close - i - 2);
            i = close + 1;
        } else {
            std::size_t end = i + 1;
            while (end < text.size() && is_name_char(text[end])) ++end;
            variable = text.substr(i + 1, end - i - 1);
            i = end;
        }
        // A "$" without a name after it stays as text, so "a$/b" is unchanged; "${}" becomes "$".
        if (variable.empty()) {
            out += '$';
            continue;
        }
        auto it = variables().find(variable);
        if (it == variables().end()) return ENV_ERR_UNSET;
        // The value is not scanned again, so a "$" inside it stays as it is.
        out += it->second;
    }
    // Checked before the copy: 256 characters still fit, with the terminator at index 256.
    if (out.size() > static_cast<std::size_t>(ENV_MAX_EXPANDED)) return ENV_ERR_TOO_LONG;
    std::copy(out.begin(), out.end(), expanded);
    expanded[out.size()] = '\0';
    return 0;
}

namespace Norvik::System {

EnvironmentVariable::EnvironmentVariable(const char* name) : name_(name ? name : "") { Refresh(); }

void EnvironmentVariable::Refresh() {
    auto it = variables().find(name_);
    set_ = it != variables().end();
    // An unset variable and one set to an empty text both have an empty value; only set_ tells
    // them apart.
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
