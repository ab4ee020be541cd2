// The host's section-string (profile) services of the step engine: a
// command's string set (CMP_RT_s), turned into stored profiles and back,
// and the run-time UI record the step engine's callbacks find it through.
#pragma once

#include "hxdialog/sel.h"
#include "hxfeature/cmp_profile.h"
#include "hxsteps/ui_steps.h"

// Answers the feature the profile of the running command edits.
using CMP_RT_get_feature_fn_t = int (*)(UI_STEPS_data_s* steps);

// A command's profile run-time record; the command hands it to the host's
// section-string UI when it starts.
struct CMP_RT_profile_rt_s {
    CMP_RT_get_feature_fn_t get_feature;  // the feature-inquiry callback
    void* reserved[3];
};

int CMP_RT_ui_get_feature(UI_STEPS_data_s* steps);

// One string of a set: the host's handle of its objects (NULL_TAG before
// CMP_RT_init and after CMP_RT_free).
struct CMP_RT_string_s {
    tag_t string;
    int reserved;
};

// A string set. The caller sets the count and points `strings` at storage
// of that many entries, then calls CMP_RT_init; every set initialised must
// be freed (balance check "section strings").
struct CMP_RT_s {
    int n_strings;             // word 0
    CMP_RT_string_s* strings;  // the caller's storage
    double distance_tolerance;
    double angle_tolerance;
};

// The checks a string may be asked to pass (CMP_RT_check, CMP_RT_to_om).
inline constexpr int CMP_RT_CHECK_CLOSED = 2;  // its curves run end to end and close
// One list of check kinds per string; kinds the stand-in does not judge pass.
struct CMP_RT_check_list_s {
    int n_checks;
    const int* checks;
};

// Answers of CMP_RT_planar_normal.
inline constexpr int CMP_RT_NOT_SELECTED = 1;
inline constexpr int CMP_RT_NOT_PLANAR = 2;
inline constexpr int CMP_RT_NOT_CONNECTED = 3;

// Each string of the set made empty (one already made is emptied). 0, or
// CMP_ERR_BAD_STRINGS for no count or no storage (nothing made).
int CMP_RT_init(CMP_RT_s* set);
// Lets go of the strings and clears their handles.
int CMP_RT_free(CMP_RT_s* set);
// String `string` (from 0) holds the given curves and edges from now on
// (`count` 0 empties it). CMP_ERR_BAD_STRINGS for no such string,
// CMP_ERR_NOT_A_CURVE for another object (the string unchanged). Undoable.
int CMP_RT_replace_rm_entities(CMP_RT_s* set, int string, int count, const tag_t* entities,
                               FEATURE_RECORD_p_t frec);
// The curves and edges of string `string` (from 0), as a host block the
// caller frees (null with a count of 0 for an empty string).
// CMP_ERR_BAD_STRINGS for no such string.
int CMP_RT_ask_rm_entities(const CMP_RT_s* set, int string, int* count, tag_t** entities);
// 0 when every string passes each check (CMP_ERR_CHECK_FAILED otherwise).
int CMP_RT_check(const CMP_RT_s* set, int n_checks, const int* checks);
// Stored profiles of the strings, one per string into `profiles` (null for
// an empty string); `checks` (null: none) one list per string. A string
// failing its checks answers CMP_ERR_CHECK_FAILED and makes none.
int CMP_RT_to_om(const CMP_RT_s* set, const CMP_RT_check_list_s* checks, FEATURE_RECORD_p_t frec,
                 CM_profile** profiles);
// The strings from stored profiles, one per string (null empties it).
int CMP_RT_from_om(CMP_RT_s* set, int option, CM_profile* const* profiles, FEATURE_RECORD_p_t frec);
// The first point of the string and the direction it leaves it in (unit);
// 1 for an empty string or a first curve without geometry.
int CMP_RT_first_point(const CMP_RT_s* set, int string, double point[3], double tangent[3]);
// The unit normal of the plane of a string: 0, CMP_RT_NOT_SELECTED,
// CMP_RT_NOT_PLANAR or CMP_RT_NOT_CONNECTED.
int CMP_RT_planar_normal(const CMP_RT_s* set, int string, double normal[3]);
// Recorded: the snapshots of the strings' edges for the feature go.
int CMP_RT_reset_snapshots(CMP_RT_s* set, FEATURE_RECORD_p_t frec);
// Recorded: the curves a feature made (none unless programmed).
int CMP_RT_get_curves_of_frec(FEATURE_RECORD_p_t frec, int* n_curves, tag_t** curves);

// Which engine step fills which string: the step index and the host's two
// values for it.
struct CMP_RT_step_s {
    int step;
    int value1;
    int value2;
};

// The run-time UI record of a command's string steps (the command's stack).
struct CMP_RT_ui_data_s {
    CMP_RT_s* strings;           // the string set the steps fill
    const CMP_RT_step_s* steps;  // step i fills string i
    int n_steps;
    void** current_record;       // where the command keeps its current record
    FEATURE_RECORD_p_t frec;     // the feature edited, null when creating
    void* appl_data;             // the command's own data
};

// Binds the record to the running engine until CMP_RT_ui_term (balance
// check "section string UIs"). 1 for a null record or engine.
int CMP_RT_ui_init(CMP_RT_ui_data_s* ui, UI_STEPS_data_s* steps);
int CMP_RT_ui_term(CMP_RT_ui_data_s* ui);
void* CMP_RT_ui_ask_appl_data(const CMP_RT_ui_data_s* ui);
// The engine's object filter: in a step that fills a string, true for a
// curve or edge only; in any other step true (its own filters decide);
// false for an engine no record is bound to.
logical CMP_RT_ui_filter(UI_STEPS_data_s* steps, tag_t object, int type);
// The engine's selection-changed callback: the current step's string gains
// the added objects (once each) and loses the removed ones.
int CMP_RT_ui_process_multiple_select(UI_STEPS_data_s* steps, SEL_list_p added, SEL_list_p removed);
// Recorded display and feature handling of the string steps.
int CMP_RT_ui_erase(CMP_RT_ui_data_s* ui);
int CMP_RT_ui_draw(CMP_RT_ui_data_s* ui);
int CMP_RT_ui_set_feature_handling(CMP_RT_ui_data_s* ui, int handling);

namespace hx::strings {
// The objects of a set's string (none for no such string), without journaling.
std::vector<tag_t> objects(const CMP_RT_s* set, int string);
}  // namespace hx::strings
