// Ruled Surface's three selection steps: each step's collector, curve rule,
// prompt and filters, the collector callbacks, the objects a step takes, and
// the navigation buttons and Alignment item that follow the strings (see
// ruled_ui.h).
#include "earlier_release/surfaces/ruled_ui.h"
#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxdialog/sel_gesture_lists.h"
#include "hxentity/entity.h"
#include "hxfeature/curve_features.h"
#include "hxmessages/messages.h"
#include "hxmodel/modl_query.h"
#include "hxsteps/sc_collector.h"

namespace {

// Arms the collector of one step at a time and reacts to what the user picks with it.
// RULED_UI_activate_step fills the shared sc_data with the filter, the curve rule and the gesture
// flags and enables the active step's collector. Offered objects then pass through
// RULED_UI_filter_object, and the section callbacks rebuild the string's profile, display, prompt
// and buttons. Completing a string moves active_step on and arms the next collector. The callbacks
// take the step from d->active_step, so it has to be set before a step is activated.
constexpr int kStepGestureMask = 188;
// The length is passed as the literal 2 in RULED_UI_step_filter_cb.
constexpr int kStepEntityTypes[] = {134, 205};
constexpr int kFeatureEntityType = 205;
constexpr int kCollectorSetting = 111;
constexpr int kGestureBit = 0x800000;
constexpr int kPointEntityType = 2;
constexpr const char* kEmptyPrompts[] = {"Select String 1", "Select String 2", "Select Spine String"};
constexpr const char* kCompletePrompts[] = {"Select curves/edges to add to String 1, or use MB2 to APPLY/OK",
                                            "Select curves/edges to add to String 2, or use MB2 to APPLY/OK",
                                            "Select curves/edges to add to Spline String, or use MB2 to APPLY/OK"};
constexpr const char* kAddPrompts[] = {
    "Select curves/edges to add to String 1, or use MB2 to complete the string",
    "Select curves/edges to add to String 2, or use MB2 to complete the string",
    "Select curves/edges to add to Spline String, or use MB2 to complete the string"};

inline RULED_UI_data_t* work(void* client) { return static_cast<RULED_UI_data_t*>(client); }

// Picks the rule from up to three sources, the later one winning: the default rule, the other
// section string's rule while this string is empty, and in edit mode the type suggested by the
// step's own section.
void RULED_UI_set_curve_rule(RULED_UI_data_t* d, int step) {
    int rule = RULED_UI_default_curve_rule();
    const int other = step == 0 ? 1 : 0;
    // With string 1 filled and string 2 empty, step 1 takes curve_rules[0]. For the spine step
    // other is 0 as well, but the step < 2 test keeps the section rules out of it.
    if (!RULED_UI_has_objects(d, step) && step < 2 && RULED_UI_has_objects(d, other)) rule = d->curve_rules[other];
    if (!d->mode && d->collectors[step]) {
        int type = rule, flag1 = 0, flag2 = 0;
        if (UI_SC_section_ask_suggested_type(d->collectors[step], &type, &flag1, &flag2, nullptr, nullptr) == 0) {
            rule = type;
            d->sc_data.reserved_20[2] = flag1;
            d->sc_data.reserved_20[3] = flag2;
        }
    }
    d->sc_data.curve_rule = rule;
}

// Writes the slot RULED_UI_activate_step also fills: 13 while string 1 is empty, 5 otherwise.
void update_snap_toolbar(RULED_UI_data_t* d, bool on) { d->sc_data.reserved_20[1] = on ? 13 : 5; }

// An object offered to a collector or a step.
bool RULED_UI_filter_object(RULED_UI_data_t* d, tag_t object) {
    if (d->feature && !MODL_check_eid_time_stamp(d->feature, object, 0)) return false;
    // Feature entities are decided here and do not reach the duplicate test below.
    if (RM_ask_entity_type(object) == kFeatureEntityType)
        return DCRV_is_developed_curve_feature(object) || EXTRACT_is_curve_frec(object);
    // Keeps one curve from serving in both section strings. The spine is exempt: its picks are not
    // compared, and its members are not searched.
    if (d->active_step < RULED_UI_STEP_SPINE) {
        for (int s = 0; s < 2; ++s) {
            SC_section* c = d->collectors[s];
            if (c == nullptr) continue;
            int n = 0;
            tag_t* members = nullptr;
            int* senses = nullptr;
            // A section that cannot be read is skipped and so does not block the pick.
            if (SC_section_ask_entities(c, &n, &members, &senses) != 0) continue;
            bool found = false;
            // The search has no early exit, so both arrays are freed below before the function can
            // return.
            for (int i = 0; i < n; ++i) found = found || members[i] == object;
            SM_free(members);
            SM_free(senses);
            // A curve of the step's own string is the user releasing it.
            if (found && s != d->active_step) return false;
        }
    }
    return true;
}

int RULED_UI_collector_filter_cb(tag_t object, void*, void*, void* client) { return RULED_UI_filter_object(work(client), object) ? 1 : 0; }

void RULED_UI_curve_rule_cb(void* client) {
    RULED_UI_data_t* d = work(client);
    UI_SC_toolbar_method_data_s method{};
    if (UI_SC_ask_toolbar_method(&method) != 0) return;
    // Remembers the rule for this string, from where RULED_UI_set_curve_rule can offer it to the
    // other one; the default changes even if the step has no collector.
    if (d->collectors[d->active_step]) d->curve_rules[d->active_step] = method.method;
    RULED_UI_set_default_curve_rule(method.method);
}

void RULED_UI_reset_point_alignment(RULED_UI_data_t* d) {
    // Set when point editing was switched on. Without it the chosen alignment survives a change of
    // the strings; with it the points belong to the old curves, so the alignment returns to
    // Parameter.
    if (!d->points_defined) return;
    d->points_defined = 0;
    d->settings->alignment = RULED_UI_ALIGN_PARAMETER;
    RULED_UI_show_int(d, RULED_UI_ITEM_ALIGNMENT, RULED_UI_ALIGN_PARAMETER);
    d->settings->specify_points = 0;
    RULED_UI_show_int(d, RULED_UI_ITEM_SPECIFY_POINTS, 0);
    if (d->dialog) mtChangeItemSensitivity(d->dialog, RULED_UI_ITEM_SPECIFY_POINTS, false);
}

int RULED_UI_section_updated_cb(SC_section*, void*, logical flag, void* client) {
    RULED_UI_data_t* d = work(client);
    const int step = d->active_step;
    d->algorithm_version = 44;
    if (d->dialog) MT_control_menu(d->dialog);
    // The spine carries no alignment points, so changing it keeps them.
    if (step < RULED_UI_STEP_SPINE) RULED_UI_reset_point_alignment(d);
    // Without a usable profile there is no string to draw, and prompt and buttons keep their
    // state.
    if (RULED_UI_update_string_profile(d, step) != 0) {
        if (step == 0) update_snap_toolbar(d, !RULED_UI_has_objects(d, 0));
        return 0;
    }
    RULED_UI_show_string(d, step);
    if (step == 0) {
        if (!RULED_UI_has_objects(d, 0)) {
            // String 1 has been emptied: activating the step again restores the settings for an
            // empty first string.
            if (flag) RULED_UI_activate_step(d);
        } else {
            // String 1 now holds something, so the bit and the toolbar slot get the values
            // RULED_UI_activate_step uses for a filled string.
            d->sc_data.flags &= ~kGestureBit;
            update_snap_toolbar(d, false);
        }
    }
    RULED_UI_update_nav_buttons(d);
    RULED_UI_show_step_prompt(d);
    return 0;
}

int RULED_UI_section_object_cb(void*, void* client) {
    RULED_UI_data_t* d = work(client);
    const int step = d->active_step;
    if (RULED_UI_update_string_profile(d, step) != 0) {
        update_snap_toolbar(d, step == 0 && !RULED_UI_has_objects(d, 0));
        // The completed collection ends: the step collects again.
        RULED_UI_activate_step(d);
        return 0;
    }
    RULED_UI_show_string(d, step);
    RULED_UI_update_alignment_item(d);
    if (step == 0 && d->collectors[0]) {
        int n = 0;
        tag_t* members = nullptr;
        int* senses = nullptr;
        // The count is tested before members[0] is read, so a failed query or an empty string does
        // not touch the array.
        if (SC_section_ask_entities(d->collectors[0], &n, &members, &senses) == 0 && n == 1 &&
            RM_ask_entity_type(members[0]) == kPointEntityType) {
            MT_steps_draw_object(members[0], 0);
            d->sc_data.flags &= ~kGestureBit;
            update_snap_toolbar(d, false);
            RULED_UI_update_nav_buttons(d);
        }
        SM_free(members);
        SM_free(senses);
    }
    // MB2 completes the string: the steps go on to the next string needed,
    // as the steps item does; the last one stays for Apply or OK.
    const int last = RULED_UI_is_spine_curve(d) ? RULED_UI_STEP_SPINE : RULED_UI_STEP_STRING_2;
    // Under Parameter alignment, completing string 1 moves to step 1 and completing string 2 stays
    // there; under Spine Curve string 2 leads on to the spine. An empty string does not advance.
    if (RULED_UI_has_objects(d, step) && step < last) {
        d->active_step = d->settings->active_step = step + 1;
        RULED_UI_activate_step(d);
    } else {
        // The collection ended with the completion: the step collects again.
        RULED_UI_activate_step(d);
    }
    return 0;
}

}  // namespace

// The spine counts just under Spine Curve alignment. The navigation buttons and the prompt both
// depend on this answer.
bool RULED_UI_strings_complete(const RULED_UI_data_t* d) {
    return RULED_UI_has_objects(d, 0) && RULED_UI_has_objects(d, 1) &&
           (!RULED_UI_is_spine_curve(d) || RULED_UI_has_objects(d, RULED_UI_STEP_SPINE));
}

void RULED_UI_disable_collection(RULED_UI_data_t* d) {
    UI_SC_disable_collectors(d->selection);
    if (SC_section* c = d->collectors[d->active_step]) UI_SC_disable_section(c);
}

void RULED_UI_set_active_step_item(RULED_UI_data_t* d, int step) {
    if (d->dialog) MT_set_active_step(d->dialog, RULED_UI_ITEM_STEPS, step);
}

// A step outside 0 to 2 falls back to the text for string 1, as in RULED_UI_add_prompt.
const char* RULED_UI_empty_prompt(int step) { return kEmptyPrompts[step >= 0 && step < 3 ? step : 0]; }
const char* RULED_UI_add_prompt(int step) { return kAddPrompts[step >= 0 && step < 3 ? step : 0]; }

void RULED_UI_show_step_prompt(RULED_UI_data_t* d) {
    // Used as an array index without a range check, so active_step must be 0, 1 or 2 here.
    const int step = d->active_step;
    if (!RULED_UI_has_objects(d, step))
        mtPromptArea(kEmptyPrompts[step]);
    else if (RULED_UI_strings_complete(d))
        mtPromptArea(kCompletePrompts[step]);
    else
        mtPromptArea(kAddPrompts[step]);
}

// Uses the same test as RULED_UI_collector_filter_cb, so the steps item and the collector accept
// the same objects.
int RULED_UI_step_select_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    return RULED_UI_filter_object(work(client), value->object) ? 1 : 0;
}

int RULED_UI_step_filter_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    RULED_UI_data_t* d = work(client);
    QJUI_selection_s* selection = d->selection;
    if (selection == nullptr) return 0;
    GIT_set_gesture_mask(selection, kStepGestureMask);
    // Everything is switched off first, so types enabled by an earlier filter do not linger beside
    // the ones added below.
    SEL_disable_all_types(&selection->type_filter);
    SEL_enable_rm_types(selection, 2, kStepEntityTypes);
    SEL_enable_all_wires_and_edges(&selection->type_filter, false);
    if (d->active_step == RULED_UI_STEP_STRING_1) SEL_inherit_persistent_list(0, 0, selection);
    return 0;
}

void RULED_UI_update_alignment_item(RULED_UI_data_t* d) {
    // After OK the item is left as it is, even if clearing the strings has made them empty.
    if (d->ok_pressed || d->dialog == nullptr) return;
    mtChangeItemSensitivity(d->dialog, RULED_UI_ITEM_ALIGNMENT, RULED_UI_has_objects(d, 0) && RULED_UI_has_objects(d, 1));
}

void RULED_UI_update_nav_buttons(RULED_UI_data_t* d) {
    if (d->dialog == nullptr) return;
    mtStatusArea("");
    const bool complete = RULED_UI_strings_complete(d);
    mtChangeNavButtonSensitivity(d->dialog, 0, complete);
    if (d->mode) mtChangeNavButtonSensitivity(d->dialog, 1, complete);
    mtChangeNavButtonSensitivity(d->dialog, 2, true);
    if (complete) {
        if (d->mode) {
            MT_set_default_action(d->dialog, -3, -3);
            mtChangeNavButtonSensitivity(d->dialog, 1, true);
        }
        MT_set_default_action(d->dialog, -2, 0);
    }
    RULED_UI_update_alignment_item(d);
}

void RULED_UI_activate_step(RULED_UI_data_t* d) {
    // Collection runs inside the dialog only.
    if (d->dialog == nullptr) return;
    // While points are being specified the point editor owns the selection, so collection stays
    // off and the spine step is highlighted without changing active_step.
    if (RULED_UI_is_by_points(d) && d->settings->specify_points) {
        RULED_UI_disable_collection(d);
        RULED_UI_set_active_step_item(d, RULED_UI_STEP_SPINE);
        return;
    }
    UI_SC_data_s& sc = d->sc_data;
    sc.filter = &RULED_UI_collector_filter_cb;
    sc.filter_data = d;
    sc.rule_callback = &RULED_UI_curve_rule_cb;
    sc.rule_data = d;
    sc.feature = d->feature;
    sc.selection = d->selection;
    // The running collection is ended before the shared sc_data is set up for this step and
    // enabled again.
    RULED_UI_disable_collection(d);
    const int step = d->active_step;
    d->settings->active_step = step;
    UI_SC_section_data_s section{};
    UI_SC_init_section_data(&section);
    SC_section* collector = d->collectors[step];
    // Writes curve_rule, and in edit mode two more slots, into sc_data, so it has to run before
    // UI_SC_enable_collectors receives that data.
    RULED_UI_set_curve_rule(d, step);
    sc.reserved_20[0] = kCollectorSetting;
    // False in one case: step String 1 with nothing in it yet. The slot is then 13 and the gesture
    // bit is left as it was.
    const bool quiet = step != RULED_UI_STEP_STRING_1 || RULED_UI_has_objects(d, 0);
    sc.reserved_20[1] = quiet ? 5 : 13;
    if (quiet) sc.flags &= ~kGestureBit;
    sc.flags |= 1;
    // A step without a collector still gets its prompt, highlight and button states.
    if (collector) {
        UI_SC_enable_collectors(&sc);
        UI_SC_complete_section(d->selection, collector, &RULED_UI_section_updated_cb, 1, &RULED_UI_section_object_cb, d);
    }
    RULED_UI_show_step_prompt(d);
    if (d->dialog) {
        RULED_UI_set_active_step_item(d, step);
        MT_steps_change_filter_sens(d->dialog, step, 0, false);
        MT_control_menu(d->dialog);
    }
    RULED_UI_update_nav_buttons(d);
}
