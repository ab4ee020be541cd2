// The preferences manager: named preferences of the session, each of one
// kind (integer, logical or string). Tests set them with hx::set_preference,
// session files with "preference".
#pragma once

#include <string>

#include "hxcore/types.h"
#include "standin/settings.h"

// Error codes of the queries below.
inline constexpr int PMAN_ERR_UNKNOWN = 1750001;     // no preference of this name
inline constexpr int PMAN_ERR_WRONG_KIND = 1750002;  // the preference holds another kind of value

// Each returns 0 and writes the value, or an error code and leaves it alone.
int PMAN_ask_int(const char* name, int* value);
int PMAN_ask_logical(const char* name, logical* value);
// The text is a copy from the host allocator; the caller frees it with SM_free.
int PMAN_ask_string(const char* name, char** value);
// Each sets the preference, creating it when it is new; 0, or
// PMAN_ERR_WRONG_KIND when it exists with another kind of value.
int PMAN_set_int(const char* name, int value);
int PMAN_set_logical(const char* name, logical value);
int PMAN_set_string(const char* name, const char* value);

// Decides whether the preferences dialog shows a preference.
typedef logical (*PMAN_visibility_cb_t)();
// Registers the visibility callback of a preference for the session (it
// survives a host reset). Returns 0, or 1 for a null name or callback.
int PMAN_add_visibility_cb(const char* name, PMAN_visibility_cb_t callback);

namespace hx {
// Whether the preferences dialog shows the preference: its visibility
// callback's answer, true without one.
bool preference_visible(const std::string& name);
// Logicals are stored as the integers 0 and 1.
void set_preference(const std::string& name, SettingValue value);
void unset_preference(const std::string& name);
}  // namespace hx
