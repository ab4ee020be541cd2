// Customer defaults: site-wide settings read by key. A key may hold one value
// for every unit system or separate metric and inch values. Tests set them
// with hx::set_customer_default, session files with "customer-default".
#pragma once

#include <string>

#include "standin/settings.h"

// Kinds of value cdUIgetDefault reads.
enum cdUI_value_kind_t { cdUI_INT = 0, cdUI_REAL = 1, cdUI_STRING = 2 };
// Unit variants: the value for any unit system, or for metric or inch parts.
enum cdUI_unit_variant_t { cdUI_ANY_UNITS = 0, cdUI_METRIC = 1, cdUI_INCH = 2 };

inline constexpr int CDUI_ERR_UNKNOWN = 1760001;     // no default of this key
inline constexpr int CDUI_ERR_WRONG_KIND = 1760002;  // the default holds another kind of value

// Reads the default `key` into `value`: an int for cdUI_INT, a double for
// cdUI_REAL, a char* copy from the host allocator (freed with SM_free) for
// cdUI_STRING. The variant's own value wins over the one for any units.
// Returns 0, or an error code and leaves `value` alone.
int cdUIgetDefault(const char* key, int kind, int unit_variant, void* value);

// The defaults commands ask by function. Each leaves the out-value alone when
// the default is not set.
void cdUIaskConfirmUponApply(bool* confirm);  // "Solids_Confirm_upon_Apply"
void cdUIaskoutput_quintic(int* quintic);     // "Model_Curve_Output_Quintic"
void cdUIaskoutput_editff_assoc(int* assoc);  // "Model_EditFreeForm_Associative"
void cdUIaskInterpart(int* allowed);          // "Assemblies_AllowInterPart"

namespace hx {
void set_customer_default(const std::string& key, SettingValue value, int unit_variant = cdUI_ANY_UNITS);
}  // namespace hx

// The rebuild limits the modeling preferences keep for the rebuild options
// of the surface dialogs (defaults 24 and 1000).
void modl_prefs_rebuild_set_max_degree(int degree);
void modl_prefs_rebuild_set_max_segments(int segments);
int modl_prefs_rebuild_ask_max_degree();
int modl_prefs_rebuild_ask_max_segments();
