// Customer defaults: site-wide settings read by key. A key may hold one value
// for every unit system or separate metric and inch values. Tests set them
// with hx::set_customer_default, session files with "customer-default".
#pragma once

#include <string>

#include "standin/settings.h"

// Kinds of value cdUIgetDefault reads.
enum cdUI_value_kind_t { cdUI_INT = 0, cdUI_REAL = 1, cdUI_STRING = 2 };
using QJUI_CD_t = cdUI_value_kind_t;
// Unit variants: the value for any unit system, or for metric or inch parts.
enum cdUI_unit_variant_t { cdUI_ANY_UNITS = 0, cdUI_METRIC = 1, cdUI_INCH = 2 };

// Answers of cdUIgetDefault: the value was read (the one set for the unit
// variant asked, or for any units when any units were asked); it was read
// from the value for any units because the variant has none of its own; it
// was not read (no such key, or it holds another kind of value).
inline constexpr int CDUI_READ = 1;
inline constexpr int CDUI_READ_FOR_ANY_UNITS = -1;
inline constexpr int CDUI_NOT_READ = 0;

// Reads the default `key` into `value`: an int for cdUI_INT, a double for
// cdUI_REAL, a char* copy from the host allocator (freed with SM_free) for
// cdUI_STRING. The variant's own value wins over the one for any units.
// Answers CDUI_READ, CDUI_READ_FOR_ANY_UNITS, or CDUI_NOT_READ and leaves
// `value` alone.
int cdUIgetDefault(const char* key, int kind, int unit_variant, void* value);
// The default as set for the platform the host runs on (the stand-in runs
// on one: the value set for any units); answers as cdUIgetDefault.
int cdUIgetDefaultByPlatform(const char* key, int kind, void* value);

// The defaults commands ask by function. Each leaves the out-value alone when
// the default is not set.
void cdUIaskConfirmUponApply(bool* confirm);  // "Solids_Confirm_upon_Apply"
void cdUIaskoutput_quintic(int* quintic);     // "Model_Curve_Output_Quintic"
void cdUIaskoutput_editff_assoc(int* assoc);  // "Model_EditFreeForm_Associative"
void cdUIaskInterpart(int* allowed);          // "Assemblies_AllowInterPart"
// The U and V counts of the grid a ruled surface shows for a while after it
// is made ("Model_TemporaryGrid_U", "Model_TemporaryGrid_V"); 0 and 0, no
// temporary grid, for a count not set. A null out-value is left alone.
void cdUIaskTMPGRIDdefaults(int* u_count, int* v_count);

namespace hx {
void set_customer_default(const std::string& key, SettingValue value, int unit_variant = cdUI_ANY_UNITS);
}  // namespace hx

// The rebuild limits the modeling preferences keep for the rebuild options
// of the surface dialogs (defaults 24 and 1000).
void modl_prefs_rebuild_set_max_degree(int degree);
void modl_prefs_rebuild_set_max_segments(int segments);
int modl_prefs_rebuild_ask_max_degree();
int modl_prefs_rebuild_ask_max_segments();

// The assembly customer defaults as one record. Of the host's record the
// stand-in keeps the fields its commands read.
struct cdUI_assembly_values_s {
    double weight_accuracy;  // "Assemblies_WeightAccuracy" (0.99 unless set)
};
// Fills the record. 0, or 1 for no record.
int cdUIgetAssemblyCDvalues(cdUI_assembly_values_s* values);
