// Skin edit services: working data read from and written to the skin
// feature's parameters and the strings its record keeps, change tracking of
// one edit, and the recorded display and query calls.
#include "hxmodel/skin_edit.h"

#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "hxcore/om_attribute.h"
#include "hxcore/sm.h"
#include "hxfeaturebuilders/mesh_builder.h"
#include "hxpartdoc/exp.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

using Strings = std::vector<std::vector<tag_t>>;

// Used by position for a tolerance without an expression: distance, angle, intersection.
constexpr double kDefaultTolerances[3] = {0.001, 0.5, 0.02};

// Owns copies of the values and string tags, so the caller's arrays and profiles may change or go
// away between the phases.
struct Snapshot {
    std::array<double, 3> tolerances{};
    std::array<int, SKIN_PARAMETER_COUNT> parameters{};
    std::array<Strings, 5> strings;
};

// Null arrays are taken as zeros and null profiles as empty strings. Null tolerances therefore
// compare equal to {0, 0, 0}, and a caller should pass the same arrays in both phases.
Snapshot snapshot_of(const double tolerances[3], const int parameters[], const CMP_profile_s profiles[5]) {
    Snapshot s;
    for (int i = 0; i < 3; ++i) s.tolerances[i] = tolerances ? tolerances[i] : 0;
    for (int i = 0; i < SKIN_PARAMETER_COUNT; ++i) s.parameters[i] = parameters ? parameters[i] : 0;
    for (int i = 0; i < 5; ++i) s.strings[i] = profiles ? hx::profile::strings_of(&profiles[i]) : Strings{};
    return s;
}

// Exact comparison, without a tolerance for the doubles. The order of strings and of tags within a
// string counts too, so reordering is a change.
bool operator==(const Snapshot& a, const Snapshot& b) {
    return a.tolerances == b.tolerances && a.parameters == b.parameters && a.strings == b.strings;
}

// There is one snapshot for the whole process, not one per feature: a second phase 1 replaces the
// first. The empty optional stands for nothing taken, which a zeroed Snapshot could not show.
std::optional<Snapshot>& tracked() {
    static std::optional<Snapshot> s;
    return s;
}
const hx::StateRegistrar reset_tracking{"skin edit tracking", [] { tracked().reset(); }};

// Sets *n to 0 when the array has no storage, whatever its length says, so a loop bounded by *n
// never reads through null. T must be the type the array really holds, as the cast is unchecked.
template <typename T>
const T* elements(const Norvik::OM::VariableArray& a, int* n) {
    *n = a.elements ? a.length : 0;
    return static_cast<const T*>(a.elements);
}

int count_strings(const CMP_profile_s profiles[5]) {
    int n = 0;
    for (int i = 0; profiles && i < 5; ++i) n += static_cast<int>(hx::profile::strings_of(&profiles[i]).size());
    return n;
}

}  // namespace

int skin_ask_cmp_from_cm(Norvik::FEATURE_RECORD* frec, double tolerances[3], char* const texts[3], int parameters[],
                         CMP_profile_s* p0, CMP_profile_s* p1, CMP_profile_s* p2, CMP_profile_s* p3,
                         CMP_profile_s* p4, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, tolerances, texts, parameters, p0, p1, p2, p3, p4, error);
    if (call.programmed()) return call.result<int>();
    const Norvik::SKIN_PARMS* parms = hx::skin::parms_of(frec);
    // Leaves before any output but *error is written, so the caller's data stays as it was.
    if (parms == nullptr) {
        if (error) *error = SKIN_ERR_NOT_A_SKIN;
        return SKIN_ERR_NOT_A_SKIN;
    }
    int n = 0;
    const tag_t* exps = elements<tag_t>(parms->tol_exps, &n);
    for (int i = 0; i < 3; ++i) {
        // The default stands when the feature has too few expressions or a null tag. With one
        // expression stored, positions 1 and 2 give 0.5 and 0.02.
        double value = kDefaultTolerances[i];
        char text[SKIN_TEXT_SIZE] = "";
        if (i < n && exps[i] != NULL_TAG && EXP_ask_value_of_exp(exps[i], &value) == 0) {
            char* formula = EXP_ask_exp_str_of_exp(exps[i]);
            // The expression's own text is kept, so a formula is shown as a formula and not as its
            // value. It is cut to fit the buffer and copied before the string is freed.
            if (formula) std::snprintf(text, sizeof text, "%s", formula);
            SM_free(formula);
        }
        // Still empty when there was no expression, its evaluation failed or it had no text; the
        // number is then formatted instead, so text and value agree.
        if (text[0] == '\0') EXP_format_value(value, text);
        if (tolerances) tolerances[i] = value;
        if (texts && texts[i]) std::snprintf(texts[i], SKIN_TEXT_SIZE, "%s", text);
    }
    const int* words = elements<int>(parms->params, &n);
    // Words the feature does not have read as 0: with 6 stored, positions 6 to 9 are cleared. The
    // caller's array must have room for SKIN_PARAMETER_COUNT.
    for (int i = 0; parameters && i < SKIN_PARAMETER_COUNT; ++i) parameters[i] = i < n ? words[i] : 0;
    const hx::builders::SkinRecord* record = hx::builders::skin_of(frec ? frec->Tag() : NULL_TAG);
    CMP_profile_s* profiles[] = {p0, p1, p2, p3, p4};
    // Strings are added to what a profile already holds, so loading twice into the same profile
    // would double them. Null profiles and empty slots are skipped.
    for (int s = 0; s < 5; ++s)
        if (record && profiles[s] && !record->slots[s].empty())
            hx::profile::append_strings(profiles[s], record->slots[s], "skin strings loaded");
    if (error) *error = 0;
    return 0;
}

int skin_ask_update_status(int phase, Norvik::FEATURE_RECORD* frec, const double tolerances[3], const int parameters[],
                           const CMP_profile_s profiles[5], logical* changed) {
    hx::HostCall call(HX_CALL_SITE(__func__), phase, frec, tolerances, parameters, profiles, changed);
    if (call.programmed()) return call.result<int>();
    switch (phase) {
        case 1:
            // frec is not stored with the snapshot, so the caller has to keep phases 1 and 2 on
            // the same feature.
            tracked() = snapshot_of(tolerances, parameters, profiles);
            return 0;
        case 2:
            // *changed is left untouched here, so the result has to be checked before it is read.
            if (!tracked()) return 1;
            // The snapshot is kept after the comparison, so phase 2 can be asked repeatedly, each
            // time against the state phase 1 took.
            if (changed) *changed = !(*tracked() == snapshot_of(tolerances, parameters, profiles));
            return 0;
        // Not only 3 but every phase other than 1 and 2 drops the snapshot; dropping when none is
        // held does no harm.
        default:
            tracked().reset();
            return 0;
    }
}

int SKIN_check_new_parms(Norvik::FEATURE_RECORD* frec, const int parameters[], const double tolerances[3],
                         const CMP_profile_s* p0, const CMP_profile_s* p1, const CMP_profile_s* p2,
                         const CMP_profile_s* p3, const CMP_profile_s* p4, const SKIN_law_set_s* laws, int* error) {
    // Cleared before the call object is built, so a programmed *error survives. Without
    // programming, any data is accepted.
    if (error) *error = 0;
    hx::HostCall call(HX_CALL_SITE(__func__), frec, parameters, tolerances, p0, p1, p2, p3, p4, laws, error);
    if (call.programmed()) return call.result<int>();
    return 0;
}
// The names stand in the order in which the function hands its arguments to the call object; keep
// the two in step when a parameter is added.
const hx::ParameterNames check_new_parms_names{
    "SKIN_check_new_parms", {"frec", "parameters", "tolerances", "p0", "p1", "p2", "p3", "p4", "laws", "error"}};

int SKIN_do_new_parms(int mode, Norvik::FEATURE_RECORD* frec, const int parameters[], const CMP_profile_s profiles[5]) {
    hx::HostCall call(HX_CALL_SITE(__func__), mode, frec, parameters, profiles);
    if (call.programmed()) return call.result<int>();
    Norvik::SKIN_PARMS* parms = hx::skin::parms_of(frec);
    if (parms == nullptr || parameters == nullptr || profiles == nullptr) return SKIN_ERR_NOT_A_SKIN;
    // The words go into the feature first, and a failure returns before the kept record is
    // touched, so the record never holds words the feature refused.
    if (const int status = OM_set_ints(parms, Norvik::SKIN_PARMS::paramsAttId, SKIN_PARAMETER_COUNT, parameters))
        return status;
    const hx::builders::SkinRecord* kept = hx::builders::skin_of(frec->Tag());
    // Starts from a copy of the kept record so that fields not set below survive the write-back; a
    // feature without one gets a fresh record.
    hx::builders::SkinRecord record = kept ? *kept : hx::builders::SkinRecord{};
    record.feature_type = parms->type;
    // Each slot is replaced, not merged: an empty profile clears its slot. This is what
    // skin_ask_cmp_from_cm loads at the next edit.
    for (int s = 0; s < 5; ++s) record.slots[s] = hx::profile::strings_of(&profiles[s]);
    for (int i = 0; i < SKIN_PARAMETER_COUNT; ++i) record.parameters[i] = parameters[i];
    hx::builders::put_skin(frec->Tag(), record);
    return 0;
}

int SKIN_toward_first_profile(double tolerance, tag_t first_strings, Norvik::FEATURE_RECORD* frec,
                              CMP_profile_s* profile) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), tolerance, first_strings, frec, profile);
}
int SKIN_update_parms_for_klink(Norvik::FEATURE_RECORD* frec) { return hx::recorded<int>(HX_CALL_SITE(__func__), frec); }

tag_t SKIN__ask_parm_profiles(int mode, const Norvik::SKIN_PARMS* parms) {
    return hx::recorded<tag_t>(HX_CALL_SITE(__func__), mode, parms);
}
logical SKIN_has_section_builders(Norvik::FEATURE_RECORD* frec) { return hx::recorded<logical>(HX_CALL_SITE(__func__), frec); }
logical SKIN_can_edit_curves(Norvik::FEATURE_RECORD* frec) { return hx::recorded<logical>(HX_CALL_SITE(__func__), frec); }
int CMP_ask_logged_by_strings(int mode, Norvik::FEATURE_RECORD* frec, tag_t list, logical* logged) {
    // Set to false first, so the caller has a defined answer even if the recorded call leaves it
    // alone.
    if (logged) *logged = false;
    return hx::recorded<int>(HX_CALL_SITE(__func__), mode, frec, list, logged);
}
const hx::ParameterNames logged_by_strings_names{"CMP_ask_logged_by_strings", {"mode", "frec", "list", "logged"}};

namespace {
// Positions of the alignment and fit words by skin type 1..5.
constexpr int kAlignmentIndex[] = {0, -1, 0, 0, -1};
// Indexed by type - 1: type 3 reads entry 2, which is word 5. Types 2, 4 and 5 have no fit word.
constexpr int kFitIndex[] = {5, -1, 5, -1, -1};

// Answers 0 for a negative index or one past the stored words, so 0 can mean either a stored 0 or
// no word at all. parms must not be null.
int word_of(const Norvik::SKIN_PARMS* parms, int index) {
    int n = 0;
    const int* words = elements<int>(parms->params, &n);
    return index >= 0 && index < n ? words[index] : 0;
}
}  // namespace

int SKIN_ask_alignment_index(int type) {
    hx::HostCall call(HX_CALL_SITE(__func__), type);
    if (call.programmed()) return call.result<int>();
    // The range check guards the table lookup; types outside 1 to 5 answer -1, the same as a type
    // without the word.
    return type >= 1 && type <= 5 ? kAlignmentIndex[type - 1] : -1;
}

int SKIN_ask_fit_index(int type) {
    hx::HostCall call(HX_CALL_SITE(__func__), type);
    if (call.programmed()) return call.result<int>();
    return type >= 1 && type <= 5 ? kFitIndex[type - 1] : -1;
}

int SKIN_ask_alignment_method(const Norvik::SKIN_PARMS* parms) {
    hx::HostCall call(HX_CALL_SITE(__func__), parms);
    if (call.programmed()) return call.result<int>();
    // Checked before the table is read, because type - 1 is used as an index.
    if (parms == nullptr || parms->type < 1 || parms->type > 5) return 0;
    // Reads the table directly and not through SKIN_ask_alignment_index, so programming that call
    // does not change this answer.
    const int index = kAlignmentIndex[parms->type - 1];
    return index < 0 ? 0 : word_of(parms, index);
}

int SKIN_ask_fit_method(double distance_tolerance, int alignment_method) {
    hx::HostCall call(HX_CALL_SITE(__func__), distance_tolerance, alignment_method);
    if (call.programmed()) return call.result<int>();
    // The limit itself counts as exact: 1e-6 gives 1 and 0.001 gives 2. The alignment method does
    // not enter the default.
    return distance_tolerance <= 1e-6 ? 1 : 2;
}

int get_cvmesh_data(Norvik::FEATURE_RECORD* frec, SKIN_cvmesh_data_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, data);
    if (call.programmed()) return call.result<int>();
    const Norvik::SKIN_PARMS* parms = hx::skin::parms_of(frec);
    if (parms == nullptr || data == nullptr) return SKIN_ERR_NOT_A_SKIN;
    const auto* exps = static_cast<const tag_t*>(parms->tol_exps.elements);
    // Missing expressions leave 0 here, unlike skin_ask_cmp_from_cm, which falls back to
    // kDefaultTolerances.
    double values[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i)
        if (exps && i < parms->tol_exps.length) EXP_ask_value_of_exp(exps[i], &values[i]);
    *data = {values[0], values[1], values[2]};
    return 0;
}

int SKIN_ask_blend_method(const Norvik::SKIN_PARMS* parms) {
    hx::HostCall call(HX_CALL_SITE(__func__), parms);
    if (call.programmed()) return call.result<int>();
    // Only a swept skin (type 1) has its blending method in word 2; for other types that word is
    // not read as one.
    return parms && parms->type == 1 ? word_of(parms, 2) : 0;
}

int SKIN_ask_law_exist(const Norvik::SKIN_PARMS* parms, Norvik::MODL_law** orientation, Norvik::MODL_law** scaling) {
    if (orientation) *orientation = nullptr;
    if (scaling) *scaling = nullptr;
    hx::HostCall call(HX_CALL_SITE(__func__), parms, orientation, scaling);
    if (call.programmed()) return call.result<int>();
    if (parms == nullptr) return 0;
    int n = 0;
    Norvik::MODL_law* const* laws = elements<Norvik::MODL_law*>(parms->surf_laws, &n);
    // Position decides the kind, so a list of one law can only hold an orientation. A scaling law
    // alone needs a null in front of it.
    Norvik::MODL_law* o = n > 0 ? laws[0] : nullptr;
    Norvik::MODL_law* s = n > 1 ? laws[1] : nullptr;
    if (orientation) *orientation = o;
    if (scaling) *scaling = s;
    // Counted from the locals, so the answer is right even when the caller passes null
    // out-pointers. A scaling law alone gives 0 + 2 = 2.
    return (o ? 1 : 0) + (s ? 2 : 0);
}

int SKIN_display_params(Norvik::FEATURE_RECORD* frec, const int parameters[], const CMP_profile_s profiles[5]) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), frec, parameters, profiles);
}
int CMP_show_output_sections(logical show, int count, const CMP_profile_s* profiles) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), show, count, profiles);
}
int CMP_show_output_cmp_profile(logical show, logical output, const CMP_profile_s* profile, int position) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), show, output, profile, position);
}

int SKIN_display_string_name(Norvik::FEATURE_RECORD* frec, int mode, const CMP_profile_s profiles[5], int* count) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, mode, profiles, count);
    if (call.programmed()) return call.result<int>();
    // Counts the strings of all five profiles together, whatever the mode; null profiles give 0.
    if (count) *count = count_strings(profiles);
    return 0;
}

int SKIN_display_starting_direction(Norvik::FEATURE_RECORD* frec, const CMP_profile_s* first, int* count) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, first, count);
    if (call.programmed()) return call.result<int>();
    if (count) *count = first ? static_cast<int>(hx::profile::strings_of(first).size()) : 0;
    return 0;
}
