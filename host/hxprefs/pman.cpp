/*
 * Keeps the session's named preferences in one settings table and answers the PMAN ask and set
 * calls from it. Each of those calls first opens a HostCall and returns a programmed result if
 * there is one, so the table is reached only without one. The typed work sits in the templates ask
 * and set, which refuse a value of another kind, while hx::set_preference and the session keyword
 * write without that check. Visibility callbacks live in a separate map that the registered reset
 * leaves alone.
 */
#include "hxprefs/pman.h"

#include <map>

#include "hxcore/sm.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/session.h"

namespace {

hx::Settings& preferences() {
    static hx::Settings settings;
    return settings;
}

const hx::StateRegistrar reset_preferences{"preferences", [] { preferences().clear(); }};

// The stored kind must be exactly T, with no conversion: a preference holding the integer 5 asked
// for as a string gives PMAN_ERR_WRONG_KIND. *out is written last, so both error returns leave it
// as it was.
template <typename T>
int ask(const char* name, T* out) {
    if (name == nullptr || out == nullptr) return PMAN_ERR_UNKNOWN;
    const hx::SettingValue* v = preferences().find(name);
    if (v == nullptr) return PMAN_ERR_UNKNOWN;
    const T* typed = std::get_if<T>(v);
    if (typed == nullptr) return PMAN_ERR_WRONG_KIND;
    *out = *typed;
    return 0;
}

template <typename T>
int set(const char* name, T value) {
    if (name == nullptr) return PMAN_ERR_UNKNOWN;
    // The kind is compared only for a name that exists, so a new name takes the kind of its first
    // value and later calls here must match it.
    const hx::SettingValue* v = preferences().find(name);
    if (v != nullptr && !std::holds_alternative<T>(*v)) return PMAN_ERR_WRONG_KIND;
    preferences().set(name, std::move(value));
    return 0;
}

}  // namespace

int PMAN_ask_int(const char* name, int* value) {
    hx::HostCall call(HX_CALL_SITE(__func__), name, value);
    if (call.programmed()) return call.result<int>();
    return ask(name, value);
}

int PMAN_ask_logical(const char* name, logical* value) {
    hx::HostCall call(HX_CALL_SITE(__func__), name, value);
    if (call.programmed()) return call.result<int>();
    // Logicals are stored as int, so the query asks for an int and maps non-zero to true: an
    // integer preference of 7 reads as true.
    int v = 0;
    int status = ask(name, &v);
    if (status == 0 && value) *value = v != 0;
    return status;
}

int PMAN_ask_string(const char* name, char** value) {
    hx::HostCall call(HX_CALL_SITE(__func__), name, value);
    if (call.programmed()) return call.result<int>();
    std::string text;
    int status = ask(name, &text);
    // The copy is made only on success, so after an error the caller has nothing to free.
    if (status == 0 && value) *value = SM_string_copy(text.c_str());
    return status;
}

int PMAN_set_int(const char* name, int value) {
    hx::HostCall call(HX_CALL_SITE(__func__), name, value);
    if (call.programmed()) return call.result<int>();
    return set(name, value);
}

int PMAN_set_logical(const char* name, logical value) {
    hx::HostCall call(HX_CALL_SITE(__func__), name, value);
    if (call.programmed()) return call.result<int>();
    return set(name, value ? 1 : 0);
}

int PMAN_set_string(const char* name, const char* value) {
    hx::HostCall call(HX_CALL_SITE(__func__), name, value);
    if (call.programmed()) return call.result<int>();
    return set(name, std::string(value ? value : ""));
}

namespace hx {
void set_preference(const std::string& name, SettingValue value) { preferences().set(name, std::move(value)); }
void unset_preference(const std::string& name) { preferences().unset(name); }
}  // namespace hx

namespace hx::session {
namespace {
const KeywordRegistrar preference_kw{{
    "preference", "preference NAME int|real|logical|string VALUE", 3, 3,
    [](Replay&, const Line& line) {
        hx::set_preference(line.arg(0), hx::parse_setting(line.arg(1), line.arg(2)));
    },
}};
}  // namespace
}  // namespace hx::session

namespace {
std::map<std::string, PMAN_visibility_cb_t>& visibility_callbacks() {
    static std::map<std::string, PMAN_visibility_cb_t> callbacks;
    return callbacks;
}
}  // namespace

int PMAN_add_visibility_cb(const char* name, PMAN_visibility_cb_t callback) {
    hx::HostCall call(HX_CALL_SITE(__func__), name, callback);
    if (call.programmed()) return call.result<int>();
    if (name == nullptr || callback == nullptr) return 1;
    // Registering again for the same name replaces the earlier callback.
    visibility_callbacks()[name] = callback;
    return 0;
}

bool hx::preference_visible(const std::string& name) {
    auto it = visibility_callbacks().find(name);
    return it == visibility_callbacks().end() || it->second() != 0;
}
