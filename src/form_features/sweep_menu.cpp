// The edit menu of extruded, revolved, swept and tube features: a choice
// menu of the edit operations that suit the feature, shown again after each
// operation until the user leaves it. Everything the operations change lies
// under the undo mark "Edit Sweep": Back and Cancel roll back to it, a good
// end keeps the changes and hands the feature to the update.
#include <cstdio>
#include <cstring>
#include <utility>

#include "feature_editing/edit_feature_sketch.h"
#include "form_features/sweep_create.h"
#include "form_features/sweep_edit.h"
#include "form_features/sweep_replace_dialog.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxcore/str.h"
#include "hxdialog/gt.h"
#include "hxdialog/uifw.h"
#include "hxdisplay/dss_refresh.h"
#include "hxdisplay/legacy_marks.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/feature_data.h"
#include "hxfeature/frec_display.h"
#include "hxfeature/editf.h"
#include "hxmessages/messages.h"
#include "hxmodel/divide.h"
#include "hxmodel/iset.h"
#include "hxmodel/iset_ui.h"
#include "hxmodel/modl_redef.h"
#include "hxmodel/skin_edit.h"
#include "hxpartdoc/update.h"
#include "hxsketch/sket.h"
#include "hxsteps/curve_ui.h"
#include "hxsteps/feat_dialogs.h"
#include "hxundo/undo.h"
#include "feature_editing/ui_clock_instance.h"

namespace {

// The values are fixed codes for run_option's switch, not menu positions. Hidden entries shift the
// positions, so a pick is turned into an Option through SweepMenu::codes.
enum Option : int {
    kParameters = 0, kTolerances = 1, kDirection = 2, kSketchDimension = 3, kCurve = 4, kDefiningString = 5,
    kReplaceString = 6, kReattach = 7, kRegionPoint = 8, kInstanceArray = 9, kClock = 10, kUnclock = 11,
    kUnclockSet = 12, kTrimToFace = 13, kTrimToBody = 14,
};

// Each value names one visibility rule and has its own case in shown(). A new rule needs a case
// there, since a value without one falls through to false and hides its entry.
enum class Shown { parameters, always, direction, curves, no_deleted_parent, no_section_builders, sketch_dimensions,
                   instance, clockable, clocked, set_clocked, reattach, trim_to_face, trim_to_body, cut };

// One row of the menu table: the text that nat110 translates, the option that a pick runs, and the
// rule that decides whether the row appears.
struct MenuEntry {
    const char* text;
    Option code;
    Shown when;
};

// The order here is the order on screen. Rows can be moved freely because build_items records each
// shown row's code as it goes.
constexpr MenuEntry kEntries[] = {
    {"Feature Parameters", kParameters, Shown::parameters},
    {"Edit Tolerances", kTolerances, Shown::always},
    {"Edit Direction", kDirection, Shown::direction},
    {"Edit Curve", kCurve, Shown::curves},
    {"Edit Defining String", kDefiningString, Shown::no_deleted_parent},
    {"Replace Defining String", kReplaceString, Shown::no_section_builders},
    {"Edit Sketch Dimension", kSketchDimension, Shown::sketch_dimensions},
    {"Instance Array Dialog", kInstanceArray, Shown::instance},
    {"Clock Instance", kClock, Shown::clockable},
    {"Unclock Instance", kUnclock, Shown::clocked},
    {"Unclock Instance Set", kUnclockSet, Shown::set_clocked},
    {"Reattach", kReattach, Shown::reattach},
    {"Edit Trim to Face", kTrimToFace, Shown::trim_to_face},
    {"Edit Trim to Body", kTrimToBody, Shown::trim_to_body},
    {"Redefine Region Point", kRegionPoint, Shown::cut},
};
// Sizes SweepMenu::codes, so even a menu with every row shown has a slot for each code.
constexpr int kMaxEntries = sizeof kEntries / sizeof kEntries[0];

constexpr int kTitleSize = 133;
// The DIM_FEAT_feature errors that dimensions_shown treats as a refusal. With any other error the
// option still goes ahead.
constexpr int kDimensionsNotShown[] = {670269, 670305};
constexpr const char* kParametersTitle = "Edit Parameters";

// One run of the menu.
struct SweepMenu {
    // The feature the user picked. The instance commands and the highlighting use it, while most
    // edits go to master.
    Norvik::FEATURE_RECORD* frec = nullptr;
    Norvik::FEATURE_RECORD* iset = nullptr;
    // Falls back to frec when the picked feature has no separate master, so it can be used without
    // a null test once prepare has set it.
    Norvik::FEATURE_RECORD* master = nullptr;
    Norvik::SWEEP_based_parms* parms = nullptr;
    // The working copy the dialogs edit. It is owned by the run and set to null wherever it is
    // released, because a non-null value makes the scope guard in SWEEP_edit_menu clean up again.
    SWEEP__ap_s* record = nullptr;
    logical record_flag = false;
    int error = 0;
    // Zero means that no undo mark is held. The scope guard reads it that way too.
    int mark = 0;
    C_MSG_s title{};
    C_MSG_s items{};
    // Runs parallel to the items: codes[i] is the option behind the i-th shown entry, valid for i
    // below items.count.
    Option codes[kMaxEntries]{};
    int sketch_count = 0;
    Norvik::FEATURE_RECORD** sketches = nullptr;
    tag_t curve_strings = NULL_TAG;
    tag_t sketch_strings = NULL_TAG;
    Norvik::FEATURE_RECORD** instances = nullptr;
    int instance_count = 0;
    int trimmed_count = 0;
    // The feature needs an update. Once true it stays true, and several options then skip their
    // own check for changes.
    bool changed = false;
    bool strings_edited = false;
    // Set once an option that counts as an edit has run. The instance options leave it false, and
    // finish needs both this and changed before it logs an update.
    bool option_taken = false;
    bool unhighlighted = false;
};

bool has_offsets(const SweepMenu& m) { return m.record->offset_texts[0] != nullptr; }

// Offsets alone are enough to show the entry. Without them the guide, through-bodies and
// through-all types have no parameters to offer, and a trim between two faces has them only if
// both are planar or the version is below 3. For example, version 3 without SWEEP_LIM_BOTH_PLANAR
// hides the entry, and version 2 shows it.
bool parameters_shown(const SweepMenu& m) {
    const int type = m.record->type;
    if (has_offsets(m)) return true;
    if (type == SWEEP_TYPE_ALONG_GUIDE || type == SWEEP_TYPE_THROUGH_BODIES || type == SWEEP_TYPE_THROUGH_ALL)
        return false;
    const bool two_faces = type == SWEEP_TYPE_TRIM_BETWEEN || type == SWEEP_TYPE_REV_TRIM_BETWEEN;
    return !(two_faces && m.parms->version >= 3 && !(m.record->limit_flags & SWEEP_LIM_BOTH_PLANAR));
}

int list_count(tag_t list) {
    int count = 0;
    if (list != NULL_TAG) KI_colist(list, &count);
    return count;
}

// The cheap tests come first, so the sketch strings are queried only when there are some and the
// master is not the feature that CM_update_ask_edu_frec names.
bool sketch_dimensions_shown(SweepMenu& m) {
    if (CM_update_ask_edu_frec() == m.master || list_count(m.sketch_strings) == 0) return false;
    logical logged = false;
    CMP_ask_logged_by_strings(1, m.master, m.sketch_strings, &logged);
    return logged != 0;
}

// Version 50 divides two ways of editing trims. With version 49 and one trimmed object the user
// gets Reattach. With version 50 the same feature gets a trim entry instead, and Reattach then
// depends on its sketches alone.
bool trims_shown(const SweepMenu& m) {
    return m.parms->version >= 50 && (SWEEP_is_trim_type(m.record->type) || m.trimmed_count > 0);
}

// Evaluated once per row while the menu is built, so the set of entries does not change between
// rounds, even if an option alters what a rule looks at.
bool shown(SweepMenu& m, Shown when) {
    switch (when) {
        case Shown::parameters: return parameters_shown(m);
        case Shown::always: return true;
        case Shown::direction: return SWEEP_is_extrude_type(m.parms->type) || SWEEP_is_revolve_type(m.parms->type);
        case Shown::curves: return list_count(m.curve_strings) > 0;
        case Shown::no_deleted_parent: return !DELETE_CM_has_deleted_parent(m.master);
        case Shown::no_section_builders: return !SWEEP_has_section_builders(m.master);
        case Shown::sketch_dimensions: return sketch_dimensions_shown(m);
        case Shown::instance: return m.iset != nullptr;
        // The instance rules test iset first, so a feature outside an instance set never reaches
        // the ISET queries.
        case Shown::clockable: return m.iset != nullptr && ISET_is_instance_clockable(m.frec);
        case Shown::clocked: return m.iset != nullptr && ISET_is_instance_clocked(m.frec);
        case Shown::set_clocked: return m.iset != nullptr && ISET_is_iset_clocked(m.iset);
        case Shown::reattach: return m.sketch_count > 0 || (m.parms->version < 50 && m.trimmed_count > 0);
        // This rule and the next split on the record's type, so at most one of the two trim
        // entries is shown.
        case Shown::trim_to_face: return trims_shown(m) && m.record->type != SWEEP_TYPE_TRIM_TO_BODY;
        case Shown::trim_to_body: return trims_shown(m) && m.record->type == SWEEP_TYPE_TRIM_TO_BODY;
        case Shown::cut: return SWEEP_is_a_cut_frec(m.master);
    }
    return false;
}

// The translated title with the feature's name in place of its "%s": the
// translation is text, never a format.
void format_title(SweepMenu& m) {
    char* name = get_proper_feature_name(m.master);
    // The name is released on every way out, including an exception from the translation or the
    // fill.
    brevel::ScopeExit free_name{[&] { SM_free(name); }};
    m.title.count = SWEEP_fill_text(m.title.text, kTitleSize, nat110("Edit Parameters*Edit parameters for %s"), name);
}

// Joins the shown texts into one string with a '*' after each and stores their codes in the same
// order. Two shown entries "A" and "BC" give "A*BC*", a count of 2 and a length of 5.
void build_items(SweepMenu& m) {
    std::size_t length = 0;
    for (const MenuEntry& entry : kEntries) {
        if (!shown(m, entry.when)) continue;
        const char* text = nat110(entry.text);
        const std::size_t n = std::strlen(text);
        // Stops while there is still room for the closing null, which is already there because the
        // buffer starts zeroed. Text and code are added together, so a cut-off list still matches
        // its codes.
        if (length + n + 1 >= sizeof m.items.text) break;
        std::memcpy(m.items.text + length, text, n);
        m.items.text[length + n] = '*';
        length += n + 1;
        // The count serves as the next free index and goes up only for shown entries, which keeps
        // codes dense.
        m.codes[m.items.count++] = entry.code;
    }
}

// Preparation: the master's parameters and record, the strings the menu
// asks about.
bool prepare(SweepMenu& m) {
    UNDO_QJ_enable_redo_for_command(false);
    ui_get_iset_feature(m.frec, &m.iset);
    ui_get_master_feature(m.frec, &m.master);
    if (m.master == nullptr) m.master = m.frec;
    format_title(m);
    SKET_ask_asso_sket_frecs(m.master, &m.sketch_count, &m.sketches);
    m.record = SWEEP__ask_editing_ap(m.master, nullptr, &m.record_flag, &m.error);
    // The caller prints a message only if error is non-zero, so a missing record without an error
    // ends the command silently.
    if (m.record == nullptr) return false;
    m.parms = SWEEP_parms_of(m.master);
    if (m.parms == nullptr) return false;
    m.record->mode = SWEEP_MODE_EDIT;
    if (!m.record_flag && m.record->type != SWEEP_TYPE_TUBE) {
        SWEEP__set_default_profile(false, m.record, &m.error);
        if (m.record->type == SWEEP_TYPE_EXTRUDE_DEFAULT_DIR) SWEEP__check_default_ext_dir(m.record);
    }
    m.curve_strings = SWEEP__ask_parm_profiles(5, m.parms);
    m.sketch_strings = SWEEP__ask_parm_profiles(8, m.parms);
    // Only the count is wanted here, for the visibility rules. The tags themselves are dropped.
    tag_t trims[2] = {NULL_TAG, NULL_TAG};
    SWEEP_ask_trimmed_frefs(m.master, &m.trimmed_count, trims);
    build_items(m);
    if (m.iset != nullptr) {
        // A local error, so failing to list the instances does not count as an error of the edit
        // itself.
        int error = 0;
        ui_get_multiple_isets(m.iset, &m.instances, &m.instance_count, &error);
    }
    return true;
}

// Puts up the feature's dimensions and tells whether the option may go on. A refusal is reported
// and cleared here, so callers only have to return.
bool dimensions_shown(Norvik::FEATURE_RECORD* frec) {
    int error = 0;
    DIM_FEAT_feature(frec, 1, &error);
    for (int code : kDimensionsNotShown)
        if (error == code) {
            CMERR_print_error(error);
            DIM_FEAT_delete_all();
            return false;
        }
    return true;
}

// The parameter dialog of the record's type; its own changed mark joins
// the command's.
void run_parameter_dialog(SweepMenu& m, int* response) {
    // The dialogs report into this local byte, which is merged by setting changed and never
    // clearing it. A dialog left without edits thus cannot undo an earlier option's mark.
    std::uint8_t changed = 0;
    const int type = m.record->type;
    if (SWEEP_is_extrude_type(type)) {
        if (m.parms->version >= 3)
            SWEEP__extrude_parms_dialog(kParametersTitle, m.record, &changed, response);
        else
            SWEEP__old_extrude_parms_dialog(kParametersTitle, m.record, &changed, response);
    } else if (SWEEP_is_revolve_type(type)) {
        SWEEP__revolve_parms_dialog(kParametersTitle, m.record, &changed, response);
    } else if (type == SWEEP_TYPE_ALONG_GUIDE) {
        // This dialog takes no changed flag. For a guide sweep, edits to the offsets are noticed
        // by stored_values_differ instead.
        SWEEP__sweep_offsets_dialog(kParametersTitle, m.record, response);
    } else if (type == SWEEP_TYPE_TUBE) {
        SWEEP__tube_parms_dialog(kParametersTitle, m.record, &changed, response);
    }
    if (changed) m.changed = true;
}

// Compares what the feature still stores with what the record now holds, so it must run after the
// record is updated. Differences within tolerance do not count.
bool stored_values_differ(SweepMenu& m) {
    double taper = 0, offsets[2] = {0, 0};
    SWEEP_ask_taper(m.master, &taper, nullptr);
    SWEEP_ask_offsets(m.master, offsets, nullptr);
    const double angle_tolerance = m.record->tolerances[1], chaining = m.record->tolerances[0];
    // Two one-sided tests stand in for an absolute difference. With a tolerance of 0.5, a stored
    // taper of 10 against 10.3 counts as equal, and against 10.6 as changed.
    return taper - m.record->taper_angle > angle_tolerance || m.record->taper_angle - taper > angle_tolerance ||
           !SWEEP__values_equal_within_tol(offsets, m.record->offsets, chaining);
}

// Saves the record's values, runs the dialog, writes the result to the expressions and then
// refreshes the record from them. If either of the last two steps fails, the saved values go back
// into the record, so it does not keep values the feature did not accept.
void edit_parameters(SweepMenu& m, int* response) {
    SWEEP_saved_values_s saved{};
    SWEEP__save_values(m.record, &saved);
    // Set up right after the save, so each of the early returns below frees the saved values.
    brevel::ScopeExit free_saved{[&] { SWEEP__free_saved_values(&saved); }};
    if (!dimensions_shown(m.frec)) return;
    run_parameter_dialog(m, response);
    int error = 0;
    SWEEP__edit_exps(m.master, m.record, &error);
    if (error != 0) {
        CMERR_print_error(error);
        SWEEP__restore_values(m.record, &saved);
        DIM_FEAT_delete_all();
        return;
    }
    SWEEP__update_values(m.record, &error);
    if (error == 0 && stored_values_differ(m)) m.changed = true;
    DIM_FEAT_delete_all();
    if (error != 0) {
        CMERR_print_error(error);
        SWEEP__restore_values(m.record, &saved);
        return;
    }
    // The dimensions were deleted above and are drawn again after the refresh, so the menu comes
    // back with the new values on show. An error in this redraw is passed over.
    DSS_REFRSH_refresh_display();
    int ignored = 0;
    DIM_FEAT_feature(m.frec, 1, &ignored);
}

void edit_sketch_dimensions(SweepMenu& m, int* response) {
    edit_feature_sketch(m.sketch_strings, response);
    // The query can only turn changed on, so it is skipped when the flag is already set.
    if (m.changed) return;
    logical logged = false;
    CMP_ask_logged_by_strings(2, m.master, m.sketch_strings, &logged);
    m.changed = logged == 1;
}

void edit_curves(SweepMenu& m, int* response) {
    *response = CURVE_UI_edit_tool_no_update(FREC_ask_feature_tag(m.frec), true);
    // The curve tool has its own code for leaving. It is mapped to SWEEP_CANCEL because that is
    // the one answer run_menu tests for after an option.
    if (*response == -3) *response = SWEEP_CANCEL;
    if (m.changed) return;
    logical logged = false;
    CMP_ask_logged_by_strings(0, m.master, m.curve_strings, &logged);
    m.changed = logged == 1;
}

bool replace_strings(SweepMenu& m, int* response) {
    // The record is passed by address, so the call can put another one in its place. Read m.record
    // afresh afterwards and keep no earlier copy of the pointer.
    SWEEP_replace_str_object(&m.record, response);
    *response += 5;
    return true;
}

void run_instance_command(SweepMenu& m, int* response, bool clock) {
    // Clears dimensions left by an earlier option before new ones are drawn, and the call at the
    // end clears these in turn.
    DIM_FEAT_delete_all();
    if (!dimensions_shown(m.frec)) return;
    if (clock) {
        ui_clock_instance(m.frec);
        *response = -1;
    } else {
        *response = UIFW_edit_command("UICOMP_iset", m.iset, nullptr);
    }
    DIM_FEAT_delete_all();
}

void unclock_set(SweepMenu& m, int* response) {
    // The whole set is highlighted while the unclocking runs, to show that more than the picked
    // instance is affected.
    for (int i = 0; i < m.instance_count; ++i) MODL_highlight_frec(m.instances[i]);
    unclock_iset(m.frec);
    for (int i = 0; i < m.instance_count; ++i) MODL_unhighlight_frec(m.instances[i]);
    MODL_highlight_frec(m.frec);
    *response = -1;
}

void edit_trim_to_face(SweepMenu& m, int* response) {
    std::uint8_t changed = 0;
    *response = SWEEP__edit_trim_faces(m.record, m.parms->version, &changed);
    if (changed) m.changed = true;
    // The chosen faces go to the master at once, and the limit flags are copied below, so the
    // record and the stored parameters agree before the menu returns.
    SWEEP_set_trimmed_frefs(m.master, 2, m.record->trim_faces);
    Norvik::OM::OM__log(m.parms);
    m.parms->limit_flags = m.record->limit_flags;
}

void edit_trim_to_body(SweepMenu& m, int* response) {
    SWEEP__edit_trim_body(m.record, response);
    // The parameters are logged before their flags are written. Keep this order when adding
    // further writes to them.
    Norvik::OM::OM__log(m.parms);
    m.parms->limit_flags = m.record->limit_flags;
}

void redefine_region_point(SweepMenu& m, int* response) {
    // Marking the point again takes the old marker away (the marker the
    // region point was shown with).
    const int code = -1, kind = 3, work = 0;
    // The marker is drawn at the old point's coordinates, so this has to come before the call that
    // redefines the point.
    if (m.record->cut_data) gt502(&code, &kind, m.record->cut_data->region_point, &work);
    int error = 0;
    SWEEP__define_region_point(m.record, response, &error);
    if (error != 0) CMERR_print_error(error);
}

// Runs one option. False when it counts as no edit (the instance options).
bool run_option(SweepMenu& m, Option code, int* response) {
    std::uint8_t changed = 0;
    switch (code) {
        case kParameters: edit_parameters(m, response); return true;
        case kTolerances:
            SWEEP__tolerances_dialog(m.record, &changed, response);
            if (changed) m.changed = true;
            return true;
        case kDirection:
            // Any type that is not an extrusion is treated as a revolution here, which relies on
            // the visibility rule offering this entry to those two kinds only.
            if (SWEEP_is_extrude_type(m.record->type))
                SWEEP__edit_extrude_direction(m.record, &changed, response);
            else
                SWEEP__edit_revolve_axis(m.record, &changed, response);
            if (changed) m.changed = true;
            return true;
        case kSketchDimension: edit_sketch_dimensions(m, response); return true;
        case kCurve: edit_curves(m, response); return true;
        case kDefiningString:
            SWEEP_edit_str_object(&m.record, response);
            *response += 5;
            // Set whatever the dialog answered. If the menu is later accepted, finish then takes
            // the feature as changed.
            m.strings_edited = true;
            return true;
        case kReplaceString: return replace_strings(m, response);
        case kReattach: {
            logical reattached = false;
            MODL_REDEF_reattach(m.master, &reattached);
            // Reattaching can alter the trim objects, so the record's faces and the count are read
            // again from the master.
            SWEEP_ask_trimmed_frefs(m.master, &m.trimmed_count, m.record->trim_faces);
            return true;
        }
        case kRegionPoint: redefine_region_point(m, response); return true;
        case kInstanceArray: run_instance_command(m, response, false); return false;
        case kClock: run_instance_command(m, response, true); return false;
        case kUnclock:
            unclock_instance(m.frec);
            *response = -1;
            return false;
        case kUnclockSet: unclock_set(m, response); return false;
        case kTrimToFace: edit_trim_to_face(m, response); return true;
        case kTrimToBody: edit_trim_to_body(m, response); return true;
    }
    // Reached only by a code without a case above, such as a new Option that was added to the
    // table but not here.
    ERROR_internal("sweep_menu", __LINE__, "Unknown editing option %d", static_cast<int>(code));
    return false;
}

// Shows the menu, runs the picked option and shows it again until the answer is below
// SWEEP_FIRST_ENTRY. An option that answers SWEEP_CANCEL ends the whole menu, while its other
// answers just lead to the next round.
int run_menu(SweepMenu& m) {
    // The response starts as Cancel, so a menu call that leaves it untouched ends the command
    // instead of running an option.
    int initial = -1, style = 0, response = SWEEP_CANCEL;
    gt101(&m.title, &m.items, &initial, &style, &response);
    while (response >= SWEEP_FIRST_ENTRY) {
        const int position = response - SWEEP_FIRST_ENTRY;
        // A pick past the last entry runs nothing and the menu is simply shown again.
        if (position < m.items.count) {
            // With "Feature Parameters" hidden, for example, position 0 gives kTolerances, not
            // option 0.
            const Option code = m.codes[position];
            // These three options leave the highlight alone. The first of the others takes it off,
            // and the flag keeps that from being repeated in later rounds.
            if (code != kParameters && code != kTolerances && code != kReattach && !m.unhighlighted) {
                MODL_unhighlight_frec(m.frec);
                m.unhighlighted = true;
            }
            if (run_option(m, code, &response)) m.option_taken = true;
            if (response == SWEEP_CANCEL) return response;
        }
        initial = -1;
        response = SWEEP_CANCEL;
        gt101(&m.title, &m.items, &initial, &style, &response);
    }
    return response;
}

// What every end does: the instances, the string lists and the sketches go.
void release_lists(SweepMenu& m) {
    mtClearStatusArea();
    // The highlight has to come off before the array that names the instances is freed.
    for (int i = 0; i < m.instance_count; ++i) MODL_unhighlight_frec(m.instances[i]);
    SM_free(m.instances);
    m.instances = nullptr;
    m.instance_count = 0;
    for (tag_t list : {m.curve_strings, m.sketch_strings}) {
        int count = 0;
        // A list is deleted only if the kernel can still count it, so a tag that no longer names a
        // list is left alone.
        if (list != NULL_TAG && KI_colist(list, &count) == 0) KI_delist(list);
    }
    m.curve_strings = m.sketch_strings = NULL_TAG;
    SM_free(m.sketches);
    m.sketches = nullptr;
}

// The host's cleanup releases the record last, by a release it does not
// fail: a cleanup that failed, by its answer or by an exception, stopped
// before it, and what it left (the mark, the record) goes here instead.
void clean_up(SweepMenu& m) {
    // Taken out of m first, so if an exception leaves this function the outer guard cannot release
    // the same record a second time.
    SWEEP__ap_s* const record = std::exchange(m.record, nullptr);
    brevel::ScopeExit unfinished([&m, record] {
        brevel::end_all(
            [&m] {
                const int mark = std::exchange(m.mark, 0);  // refused, it stays the host's
                // The mark is deleted only after a successful undo.
                if (mark != 0 && UNDO_QJ_undo_to_mark(mark, nullptr) == 0) UNDO_QJ_delete_mark(mark, nullptr);
            },
            [record] { SWEEP__free_ap(0, 1, nullptr, record); });
    });
    if (sweep_edit_menu_cleanup(m.error, m.record_flag, m.master, m.parms, record, &m.mark, true) == 0)
        unfinished.release();
    // Run here and not at the closing brace, because the fallback reads m.mark, which the next
    // line clears.
    unfinished.end();
    m.mark = 0;  // a mark the host refused to undo to stays the host's
}

// The command's mark goes with its finished edit.
void delete_command_mark(SweepMenu& m) {
    SWEEP__delete_temp_mark(m.mark);
    m.mark = 0;
}

// A sweep along a guide: the guide is snapshot again toward the first
// section, and its direction is asked when the snapshot leaves it open.
// False when the user backed out of that question.
bool resnapshot_guide(SweepMenu& m) {
    SWEEP__ap_s* r = m.record;
    if (r->type != SWEEP_TYPE_ALONG_GUIDE || r->guide_count == 0) return true;
    // The mode is switched only for the snapshot calls and put back before the error test, so both
    // outcomes leave the record in its former mode.
    const int mode = r->mode;
    r->mode = SWEEP_MODE_GUIDE_SNAPSHOT;
    SKIN_toward_first_profile(r->tolerances[0], r->section_profile ? r->section_profile->strings : NULL_TAG,
                              m.master, r->guide_profile);
    SWEEP__ask_cmp_snapshot(m.master, r->guide_profile, 1, &r->loop_count, &r->guide_count, &r->guide_curves,
                            &r->guide_snapshot_flags, &m.error);
    r->mode = mode;
    if (m.error != 0) {
        cmerr(m.error);
        return false;
    }
    // The user is asked only if this flag is missing. Back or Cancel in that question then makes
    // finish fail, and the caller rolls the edit back.
    if (r->guide_snapshot_flags & SWEEP_GUIDE_DIRECTION_KNOWN) return true;
    int response = SWEEP_BACK;
    SWEEP__choose_guide_direction(r, &response);
    return response != SWEEP_BACK && response != SWEEP_CANCEL;
}

// Ends an edit with nothing to update. The parameters' profile list is deleted and its tag cleared
// together, so they do not keep the tag of a deleted list.
void drop_unchanged(SweepMenu& m) {
    if (m.parms->profile_data != NULL_TAG) {
        KI_delist(m.parms->profile_data);
        Norvik::OM::OM__log(m.parms);
        m.parms->profile_data = NULL_TAG;
    }
    SWEEP__free_ap(0, 1, nullptr, m.record);
    m.record = nullptr;
}

void clean_up_suppression(SweepMenu& m) {
    int error = 0;
    SWEEP__cleanup_suppress_frec(m.master, 1, &error);
}

// The end of a menu the user accepted. False when it went to the cleanup.
bool finish(SweepMenu& m) {
    DIM_FEAT_delete_all();
    if (!resnapshot_guide(m)) return false;
    // Some options, such as Reattach and the region point, set no flag of their own. The master's
    // update status is asked to cover them, unless a change is already known.
    if (m.error == 0 && !m.changed) m.changed = sweep_ask_update_status(m.master, &m.error);
    if (m.strings_edited) m.changed = true;
    if (m.error != 0) return false;
    const SWEEP__ap_s* r = m.record;
    // Copied out now because drop_unchanged frees the record, and these answers are needed again
    // further down.
    const bool has_sections = r->section_count > 0, has_guide = r->guide_count > 0;
    // A session that only clocked an instance has option_taken false and goes this way: no update
    // is logged, yet the undo mark is still deleted below, so the clocking stays.
    if (!m.changed || !m.option_taken) {
        drop_unchanged(m);
    } else {
        const bool needs_sections = SWEEP_is_extrude_type(r->type) || SWEEP_is_revolve_type(r->type) ||
                                    r->type == SWEEP_TYPE_ALONG_GUIDE;
        if (needs_sections && !has_sections) m.error = SWEEP_ERR_NO_SECTION;
        // Tested after the sections, so a guide sweep that lacks both ends with
        // SWEEP_ERR_NO_GUIDE.
        if ((r->type == SWEEP_TYPE_ALONG_GUIDE || r->type == SWEEP_TYPE_TUBE) && !has_guide)
            m.error = SWEEP_ERR_NO_GUIDE;
        if (m.error != 0) return false;
        UPDATE_log_object_to_update(FREC_ask_feature_tag(m.master));
        if (SUP_ask_suppress_frec(m.master) && !SUP_is_edu_suppressed_frec(m.master)) clean_up_suppression(m);
    }
    if (UI_EDITF_get_update_mode() == 2 && (has_sections || has_guide)) clean_up_suppression(m);
    delete_command_mark(m);
    // The record is already null if drop_unchanged ran, hence the test.
    if (m.record != nullptr) SWEEP__free_ap(0, 1, nullptr, m.record);
    m.record = nullptr;
    return true;
}

}  // namespace

// A checked downcast: null for a null feature, for one without parameters and for parameters of
// another class, so callers need only one null test.
Norvik::SWEEP_based_parms* SWEEP_parms_of(Norvik::FEATURE_RECORD* frec) {
    Norvik::FEATURE_PARMS* parms = frec ? FREC_ask_parms_of_frec(frec) : nullptr;
    if (parms == nullptr || !OM_check_ptr_class(parms, Norvik::SWEEP_based_parmsClassId)) return nullptr;
    return static_cast<Norvik::SWEEP_based_parms*>(parms);
}

// Tests two separate ranges, so it depends on the numeric order of the SWEEP_TYPE constants. A new
// type placed inside a range joins that family. The trim types in the second range count as
// extrusions as well as trims.
bool SWEEP_is_extrude_type(int type) {
    return (type >= SWEEP_TYPE_EXTRUDE_UNSET && type <= SWEEP_TYPE_EXTRUDE_OTHER) ||
           (type >= SWEEP_TYPE_TRIM_TO_FACE && type <= SWEEP_TYPE_TRIM_TO_BODY);
}
bool SWEEP_is_revolve_type(int type) { return type >= SWEEP_TYPE_REVOLVE_UNSET && type <= SWEEP_TYPE_REV_TRIM_LAST; }
bool SWEEP_is_trim_type(int type) {
    return type == SWEEP_TYPE_TRIM_TO_FACE || type == SWEEP_TYPE_TRIM_BETWEEN || type == SWEEP_TYPE_TRIM_TO_BODY ||
           (type >= SWEEP_TYPE_REV_TRIM_TO_FACE && type <= SWEEP_TYPE_REV_TRIM_LAST);
}

// Prepares the run, sets the undo mark, loops through the menu, and then either finishes the edit
// or rolls it back. A caller may pass a null response if the answer does not matter.
void SWEEP_edit_menu(Norvik::FEATURE_RECORD* frec, int* response) {
    int ignored = 0;
    if (response == nullptr) response = &ignored;
    *response = SWEEP_CANCEL;
    SweepMenu m;
    m.frec = frec;
    // A host error inside the menu leaves nothing of the command behind.
    brevel::ScopeExit on_error{[&m] {
        release_lists(m);
        if (m.record != nullptr || m.mark != 0) clean_up(m);
    }};
    if (!prepare(m)) {
        if (m.error != 0) CMERR_print_error(m.error);
        return;
    }
    // Set only after prepare has succeeded, so what prepare does lies before the mark and is not
    // rolled back with the edit.
    CMERR_set_temp_undo_mark(&m.mark, "Edit Sweep");
    *response = run_menu(m);
    release_lists(m);
    // The order of the tests matters: finish runs only for an accepted menu, and its failure leads
    // to the same rollback as Back or Cancel.
    if (*response == SWEEP_BACK || *response == SWEEP_CANCEL || !finish(m)) clean_up(m);
}
