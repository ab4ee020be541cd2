/*
 * Answers the host's customer defaults from one settings store that set_customer_default and the
 * customer-default session keyword fill. A default may be held for one unit variant or for any
 * units, and lookup prefers the first. The general readers pass the value through write_value,
 * which checks the kind asked for; the fixed-key ones mostly go through ask_int and differ in what
 * they do when a default is missing. The thread options are split from texts into arrays that this
 * code keeps for the caller.
 */
#include "hxdefaults/cd.h"

#include <algorithm>
#include <vector>

#include "hxdefaults/cd_thd.h"

#include "hxcore/sm.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/session.h"

namespace {

hx::Settings& defaults() {
    static hx::Settings settings;
    return settings;
}

const hx::StateRegistrar reset_defaults{"customer defaults", [] { defaults().clear(); }};

// The any-units value sits under the plain key, a variant's under the key, "#" and the variant's
// number. The two are separate entries, so setting one leaves the other alone.
std::string variant_key(const std::string& key, int unit_variant) {
    return unit_variant == cdUI_ANY_UNITS ? key : key + "#" + std::to_string(unit_variant);
}

// The value of `key` for the unit variant: its own value, else the one for
// any units; `own` tells which was found.
const hx::SettingValue* lookup(const char* key, int unit_variant, bool* own) {
    *own = true;
    if (key == nullptr) return nullptr;
    if (unit_variant != cdUI_ANY_UNITS) {
        // *own turns false only when the variant has no entry of its own. It says nothing about
        // whether the any-units entry exists, so callers must test the pointer first.
        if (auto* v = defaults().find(variant_key(key, unit_variant))) return v;
        *own = false;
    }
    return defaults().find(key);
}

// Reads an integer default as the cdUIaskX functions do; true when read.
bool ask_int(const char* key, int* out) {
    bool own = true;
    const hx::SettingValue* v = lookup(key, cdUI_ANY_UNITS, &own);
    // Strict about the kind: a default held as a real or a text counts as missing, and *out keeps
    // what the caller had in it.
    if (v == nullptr || !std::holds_alternative<int>(*v)) return false;
    *out = std::get<int>(*v);
    return true;
}

// Writes the value in the kind asked; false when the default holds another kind.
bool write_value(const hx::SettingValue& v, int kind, void* value) {
    // A null value pointer is allowed: the kind is still checked, so a caller can ask whether a
    // default is readable without fetching it.
    switch (kind) {
    case cdUI_INT:
        if (!std::holds_alternative<int>(v)) return false;
        if (value) *static_cast<int*>(value) = std::get<int>(v);
        return true;
    case cdUI_REAL:
        // An integer default reads as a real too ("Model_BlendRadius 5").
        if (auto* i = std::get_if<int>(&v)) {
            if (value) *static_cast<double*>(value) = *i;
            return true;
        }
        if (!std::holds_alternative<double>(v)) return false;
        if (value) *static_cast<double*>(value) = std::get<double>(v);
        return true;
    case cdUI_STRING:
        if (!std::holds_alternative<std::string>(v)) return false;
        // The caller receives a copy made by SM_string_copy, not a pointer into the settings.
        if (value) *static_cast<char**>(value) = SM_string_copy(std::get<std::string>(v).c_str());
        return true;
    default:
        return false;
    }
}

}  // namespace

// Three answers: the variant's own value, the any-units value standing in for it, or not read,
// which covers both a missing key and a value of another kind. A variant entry of the wrong kind
// does not fall back to the any-units one.
int cdUIgetDefault(const char* key, int kind, int unit_variant, void* value) {
    hx::HostCall call(HX_CALL_SITE(__func__), key, kind, unit_variant, value);
    if (call.programmed()) return call.result<int>();
    bool own = true;
    const hx::SettingValue* v = lookup(key, unit_variant, &own);
    if (v == nullptr || !write_value(*v, kind, value)) return CDUI_NOT_READ;
    return own ? CDUI_READ : CDUI_READ_FOR_ANY_UNITS;
}

// Looks only at the any-units entry, so a default set just for metric or inch is not read.
int cdUIgetDefaultByPlatform(const char* key, int kind, void* value) {
    hx::HostCall call(HX_CALL_SITE(__func__), key, kind, value);
    if (call.programmed()) return call.result<int>();
    bool own = true;
    const hx::SettingValue* v = lookup(key, cdUI_ANY_UNITS, &own);
    return v != nullptr && write_value(*v, kind, value) ? CDUI_READ : CDUI_NOT_READ;
}

// Without an integer default *confirm keeps its value, so the caller should set its own fallback
// before the call.
void cdUIaskConfirmUponApply(bool* confirm) {
    hx::HostCall call(HX_CALL_SITE(__func__), confirm);
    int v = 0;
    if (confirm && ask_int("Solids_Confirm_upon_Apply", &v)) *confirm = v != 0;
}

void cdUIaskoutput_quintic(int* quintic) {
    hx::HostCall call(HX_CALL_SITE(__func__), quintic);
    if (quintic) ask_int("Model_Curve_Output_Quintic", quintic);
}

void cdUIaskoutput_editff_assoc(int* assoc) {
    hx::HostCall call(HX_CALL_SITE(__func__), assoc);
    if (assoc) ask_int("Model_EditFreeForm_Associative", assoc);
}

namespace {

// The thread options cdUIaskTHDoptions last answered: the texts and the
// null-ended pointer arrays over them, kept until the next call.
struct ThreadOptions {
    // The pointers lead into the strings' own characters, so the texts must not change without the
    // pointer arrays being rebuilt.
    std::vector<std::string> methods, forms;
    std::vector<const char*> method_ptrs, form_ptrs;
};

ThreadOptions& thread_options() {
    static ThreadOptions options;
    return options;
}

const hx::StateRegistrar reset_thread_options{"thread options", [] { thread_options() = {}; }};

// Splits a text default at semicolons and drops empty entries. The fallback serves only a missing
// or non-text default; a text without entries gives an empty list.
std::vector<std::string> option_list(const char* key, std::vector<std::string> fallback) {
    bool own = true;
    const hx::SettingValue* v = lookup(key, cdUI_ANY_UNITS, &own);
    if (v == nullptr || !std::holds_alternative<std::string>(*v)) return fallback;
    std::vector<std::string> entries;
    const std::string& text = std::get<std::string>(*v);
    std::size_t start = 0;
    while (start <= text.size()) {
        // find answers npos after the last semicolon, and min turns that into the text's end.
        // "A;;B" gives A from 0 to 1, nothing at 2 and B from 3 to 4; start then becomes 5 and the
        // loop ends.
        const std::size_t end = std::min(text.find(';', start), text.size());
        if (end > start) entries.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return entries;
}

// Takes the texts by reference because the pointers must lead into the caller's lasting strings,
// not into a copy that ends here.
std::vector<const char*> pointers_of(const std::vector<std::string>& texts) {
    std::vector<const char*> pointers;
    for (const std::string& t : texts) pointers.push_back(t.c_str());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

// Each call rereads the defaults and replaces the held arrays, so pointers from an earlier call
// must not be used after the next one or after a reset.
int cdUIaskTHDoptions(THD_cd_opts_t* options) {
    hx::HostCall call(HX_CALL_SITE(__func__), options);
    if (call.programmed()) return call.result<int>();
    if (options == nullptr) return 1;
    ThreadOptions& held = thread_options();
    held.methods = option_list("Solids_Thread_Methods", {"Rolled", "Cut", "Milled", "Ground"});
    held.forms = option_list("Solids_Thread_Forms", {"Unified", "Metric", "Trapezoidal", "Acme", "Buttress"});
    // Built only after both lists are in their final place in held; pointers taken earlier would
    // dangle.
    held.method_ptrs = pointers_of(held.methods);
    held.form_ptrs = pointers_of(held.forms);
    options->methods = held.method_ptrs.data();
    options->forms = held.form_ptrs.data();
    return 0;
}

void cdUIaskInterpart(int* allowed) {
    hx::HostCall call(HX_CALL_SITE(__func__), allowed);
    if (allowed) ask_int("Assemblies_AllowInterPart", allowed);
}

// Unlike the other integer readers, a missing default writes 0 here instead of leaving the
// caller's value. Each count is handled alone, and either pointer may be null.
void cdUIaskTMPGRIDdefaults(int* u_count, int* v_count) {
    hx::HostCall call(HX_CALL_SITE(__func__), u_count, v_count);
    if (u_count && !ask_int("Model_TemporaryGrid_U", u_count)) *u_count = 0;
    if (v_count && !ask_int("Model_TemporaryGrid_V", v_count)) *v_count = 0;
}

namespace hx {
// Stores under the key lookup builds for the same variant.
void set_customer_default(const std::string& key, SettingValue value, int unit_variant) {
    defaults().set(variant_key(key, unit_variant), std::move(value));
}
}  // namespace hx

namespace hx::session {
namespace {
const KeywordRegistrar default_kw{{
    "customer-default", "customer-default KEY int|real|logical|string VALUE [metric|inch]", 3, 4,
    [](Replay&, const Line& line) {
        // Without a fourth argument the value counts for any units. A wrong unit word throws
        // before anything is stored.
        int variant = cdUI_ANY_UNITS;
        if (line.arg_count() == 4) {
            if (line.arg(3) == "metric")
                variant = cdUI_METRIC;
            else if (line.arg(3) == "inch")
                variant = cdUI_INCH;
            else
                throw SessionError("expected metric or inch, got \"" + line.arg(3) + "\"");
        }
        hx::set_customer_default(line.arg(0), hx::parse_setting(line.arg(1), line.arg(2)), variant);
    },
}};
}  // namespace
}  // namespace hx::session

int cdUIgetAssemblyCDvalues(cdUI_assembly_values_s* values) {
    hx::HostCall call(HX_CALL_SITE(__func__), values);
    if (call.programmed()) return call.result<int>();
    if (values == nullptr) return 1;
    bool own = true;
    const hx::SettingValue* v = lookup("Assemblies_WeightAccuracy", cdUI_ANY_UNITS, &own);
    double accuracy = 0.99;
    // write_value also accepts an integer default, so 1 reads as 1.0. A missing default or one of
    // another kind gives 0.99.
    if (v == nullptr || !write_value(*v, cdUI_REAL, &accuracy)) accuracy = 0.99;
    values->weight_accuracy = accuracy;
    return 0;
}
