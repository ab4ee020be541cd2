// Through Curve Mesh's strings and constraint faces: entering a step of the
// section collector, completing a primary or cross string into its list
// (appended, inserted, re-edited or turned round by a re-pick of its
// start), the spine and templates, the list buttons, the list texts, the
// on-screen names and direction cones (see tcm_ui_dlg.h; the constraint
// faces and the navigation are tcm_ui_faces.cpp).
#include <cstdio>
#include <utility>
#include <vector>

#include "earlier_release/surfaces/tcm_ui_dlg.h"
#include "earlier_release/surfaces/section_collector_settings.h"
#include "frame/scope_guards.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxdialog/git.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_temp.h"
#include "hxdisplay/entity_hide.h"
#include "hxentity/entity.h"
#include "hxeval/curve_enquiry.h"
#include "hxeval/evcrv.h"
#include "hxfeature/cmp_profile.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxmodel/ffu_list.h"
#include "hxmodel/modl_query.h"
#include "hxmodel/skin_conditions.h"
#include "hxmodelgeom/stysweep.h"
#include "hxpartdoc/part.h"
#include "hxsteps/sc_collector.h"
#include "hxsteps/sc_section_query.h"
#include "styled_surfaces/general_surf_ui_method.h"

namespace {

// Drives the section collector step by step and turns what is picked into numbered primary and
// cross strings, a spine and templates. Entering a step arms the collector on that step's profile;
// picks come back through the select callback, and completing the section files the string, starts
// a new one and enters the step again. The current string is either unlisted, and then owned by
// the work data, or an entry of a list being edited again, and nearly every operation depends on
// that difference. Positions count from 1 in the lists and from 0 in dialog rows, and the step
// lock keeps callbacks from completing a string while a step is being entered.
constexpr int kGestureMask = 132;
// The point setting applies on the primary step and while a point is pending; the string setting
// applies on the other steps.
constexpr int kStringSetting = 111, kPointPicks = 13, kStringPicks = 5;

// Indexed by the step number, so the order must follow the TCM_UI_STEP values.
constexpr const char* kStepPrompts[] = {
    "Select primary string(s) or reselect starting entity of any string", "Select cross string(s)",
    "Select spine string", "Select primary template string", "Select cross template string"};
constexpr const char* kCurvePrompt =
    "Select curves/edges to add to current string, or use MB2 to complete the string";
constexpr const char* kPointPrompt = "Snap to another point, or use MB2 to complete the string";
constexpr const char* kReselect = "Previously de-selected string requires re-selection.";

// Callbacks must be registered with the work data itself as client pointer, since the cast cannot
// check it.
inline TCM_UI_data_t* work(void* client) { return static_cast<TCM_UI_data_t*>(client); }

// A copy of the section's entities, so it is not updated when the section changes and must be
// taken again after a pick is dropped. Null profiles and failed queries give an empty vector.
std::vector<tag_t> members_of(const TCM_UI_profile_t* p) {
    std::vector<tag_t> out;
    if (p == nullptr || p->section == nullptr) return out;
    int n = 0;
    tag_t* entities = nullptr;
    int* senses = nullptr;
    if (SC_section_ask_entities(p->section, &n, &entities, &senses) == 0 && entities) out.assign(entities, entities + n);
    SM_free(entities);
    SM_free(senses);
    return out;
}

// An object whose type cannot be asked counts as no point.
bool is_point(tag_t object) {
    int type = 0, subtype = 0;
    return RM_ask_entity_type_and_subtype(object, &type, &subtype) == 0 && type == TCM_UI_POINT_ENTITY_TYPE;
}

// Primary and cross steps share the current string; the spine and templates have fixed records.
// The result can be null when there is no current string.
TCM_UI_profile_t* step_profile(TCM_UI_data_t* data, int step) {
    switch (step) {
    case TCM_UI_STEP_SPINE: return data->spine;
    case TCM_UI_STEP_PRIMARY_TEMPLATE: return data->primary_template;
    case TCM_UI_STEP_CROSS_TEMPLATE: return data->cross_template;
    default: return data->current;
    }
}

// Every item other than the primary list means the cross list.
FFU_list_s* list_of(TCM_UI_data_t* data, int list_item) {
    return list_item == TCM_UI_ITEM_PRIMARY_LIST ? data->primary_strings : data->cross_strings;
}

int list_item_of_step(int step) { return step == TCM_UI_STEP_CROSS ? TCM_UI_ITEM_CROSS_LIST : TCM_UI_ITEM_PRIMARY_LIST; }

// A new current string; a listed one stays with its list.
void new_current(TCM_UI_data_t* data) {
    // A listed record is dropped from the pointer first, so the construction starts from an empty
    // pointer and not from a string that a list owns.
    if (TCM_UI_is_listed(data, data->current)) data->current = nullptr;
    TCM_UI_construct_profile_data(&data->current, data);
}

// The current string that sits in no list, cleaned and freed.
void drop_current(TCM_UI_data_t* data) {
    TCM_UI_profile_t* p = data->current;
    if (p == nullptr || TCM_UI_is_listed(data, p)) return;
    data->current = nullptr;
    // The guard is set before the cleaning, so the record is freed even when the cleaning throws.
    brevel::ScopeExit free_it([p] { SM_free(p); });
    TCM_UI_clean_profile_data(p);
}

void deselect_lists(TCM_UI_data_t* data) {
    if (data->dialog == nullptr) return;
    mtDeselectAllListItems(data->dialog, TCM_UI_ITEM_PRIMARY_LIST);
    mtDeselectAllListItems(data->dialog, TCM_UI_ITEM_CROSS_LIST);
}

// Up to the spine, and for each step of a simple construction, the default action stays on the
// steps item. On the template steps of other constructions it is OK.
void default_action(TCM_UI_data_t* data, int step) {
    if (data->dialog == nullptr) return;
    const bool simple = data->values->construction == TCM_UI_CONSTRUCT_SIMPLE;
    if (step <= TCM_UI_STEP_SPINE || simple)
        MT_set_default_action(data->dialog, TCM_UI_ITEM_STEPS, step);
    else
        MT_set_default_action(data->dialog, MT_OK_RESPONSE, 0);
}

// Keeps the work data, the remembered values and the dialog on the same step. It does not arm the
// collector; for that TCM_UI_enter_step has to follow.
void set_step(TCM_UI_data_t* data, int step) {
    data->current_step = step;
    data->values->step = step;
    TCM_UI_show_int(data, TCM_UI_ITEM_STEPS, step);
}

// Refuses nothing. The restriction on string picks is made by TCM_UI_filter_cb, which
// TCM_UI_enter_step sets on the collector.
int accept_all(tag_t*, int, void*, QJUI_selection_s*) { return 1; }

// ---- decorations ---------------------------------------------------------------

// At parameter 0 of the string as one curve its point and first derivative;
// false when the curve cannot be had.
bool string_start(TCM_UI_data_t* data, TCM_UI_profile_t* p, double at[6]) {
    // The section must not be null. The result holds the point in at[0] to at[2] and the
    // derivative in at[3] to at[5]. The profile is built with the modelling tolerances, while the
    // conversion to one curve uses the run's own.
    const double tolerances[2] = {srfc1.distance_tolerance, srfc1.angle_tolerance};
    CM_profile* profile = nullptr;
    if (CMP_build_cm_profile_from_section_builder(OM_ask_object_tag(p->section), p->direction, 0, tolerances, 0, 1,
                                                  &profile) != 0 ||
        profile == nullptr)
        return false;
    brevel::ScopeExit delete_profile([profile] { TCM_UI_del_cmp_profile(profile); });
    const double own[2] = {data->distance_tolerance, data->angle_tolerance};
    int error = 0;
    QF_CURVE_struct_s* curve = STYSWEEP__cnvt_prof_2_cv(nullptr, profile, own, &error);
    if (curve == nullptr) return false;
    // The old curve is freed only once its replacement exists, so a failed conversion leaves the
    // string with the curve it had.
    if (p->curve) evcrvf(p->curve);
    p->curve = curve;
    double range[2] = {0, 0};
    if (evcrvp(curve, range) != 0 || evcrve(curve, range[0], 1, at) != 0) return false;
    // Into the work part's space when working in an assembly context.
    double point[3] = {at[0], at[1], at[2]}, direction[3] = {at[3], at[4], at[5]};
    if (CONTEXT_adjust_point(4, point, 3, at) != 0) return true;
    CONTEXT_adjust_direction(4, direction, 3, at + 3);
    return true;
}

// A string without a section or a usable start simply gets no cone; no error is raised.
void show_direction_marker(TCM_UI_data_t* data, TCM_UI_profile_t* p) {
    double at[6] = {};
    if (p->section == nullptr || !string_start(data, p, at)) return;
    TCM_UI_show_direction_cone(p, at);
}

// The string turned round by a re-pick of its start in its far half is
// shown again; a re-pick is no new string.
bool repicked(TCM_UI_data_t* data) {
    TCM_UI_profile_t* again = nullptr;
    // is_new starts as true, so a pick counts as a new string unless the check says otherwise. A
    // result of true from this function makes complete_string throw the current picks away,
    // whether or not the string was reversed.
    bool reversed = false, is_new = true;
    TCM_UI_is_section_reverse(data->primary_strings, &again, &reversed, &is_new);
    if (is_new) return false;
    if (reversed && again) {
        // Clearing removes both labels, so the name and the cone are drawn again for the new
        // direction. The complete flag is set afterwards because TCM_UI_show_string returns at
        // once without it.
        TCM_UI_clear_profile_display(again);
        again->complete = true;
        TCM_UI_show_string(again, TCM_UI_STEP_PRIMARY, data);
    }
    return true;
}

void append_row(TCM_UI_data_t* data, int list_item, TCM_UI_profile_t* p) {
    if (data->dialog == nullptr) return;
    char text[160];
    TCM_UI_string_item_text(p, list_item == TCM_UI_ITEM_PRIMARY_LIST, text, sizeof text);
    const char* rows[] = {text};
    // The row comes from the position, so the position must be set before the call: position 3
    // goes in as row 2.
    mtInsertListItems(data->dialog, list_item, p->position - 1, 1, rows);
}

// ---- completion -----------------------------------------------------------------

// A primary (step 0) or cross (step 1) string completed.
void complete_string(TCM_UI_data_t* data, int step) {
    TCM_UI_profile_t* p = data->current;
    const bool primary = step == TCM_UI_STEP_PRIMARY;
    FFU_list_s* list = primary ? data->primary_strings : data->cross_strings;
    const int list_item = list_item_of_step(step);
    const std::vector<tag_t> members = members_of(p);
    const bool listed = TCM_UI_is_listed(data, p);
    // An empty string is never listed. Emptying a listed one is refused; completing an empty new
    // one means the user is done with this kind, so primary goes on to cross, and cross makes OK
    // the default.
    if (members.empty()) {
        if (listed) {
            mtStatusArea("Cannot leave section empty");
            return;
        }
        if (primary) {
            set_step(data, TCM_UI_STEP_CROSS);
            TCM_UI_update_spine_step(data, data->dialog);
        } else if (data->dialog) {
            MT_set_default_action(data->dialog, MT_OK_RESPONSE, 0);
        }
        return;
    }
    bool dropped = false;
    if (!listed) {
        // Only primary strings can be re-picked by their start. The check applies to new picks,
        // not to a listed string being edited again.
        dropped = primary && repicked(data);
        if (!dropped) {
            const int k = data->insert_position;
            // Marked complete before it is listed, because the refill after an insertion skips
            // incomplete strings.
            p->complete = true;
            // A position of 2 in a list of three puts the new string second and moves the old
            // second and third to 3 and 4. That needs a full refill; an append adds only its own
            // row and name.
            const int status = k > 0 ? FFU_list_insert_at(list, k, p) : FFU_list_append(list, p);
            if (status != 0) {
                // The list refused the string: it goes, nothing half-listed.
                p->complete = false;
                dropped = true;
            } else if (k > 0) {
                // Used up, so the following string is appended again. When the list refused the
                // string, the position is kept.
                data->insert_position = 0;
                TCM_UI_refill_list_item(data, list_item);
            } else {
                p->position = TCM_UI_string_count(list);
                append_row(data, list_item, p);
                TCM_UI_show_string(p, step, data);
            }
        }
    } else {
        // An edited listed string is already in its row. It is drawn again only when its
        // decorations were removed by a deselection or when a point is pending.
        const bool decorated = p->name_label != 0 || p->marker_label != 0;
        p->complete = true;
        if (!decorated || data->pending_point != NULL_TAG) {
            TCM_UI_clear_profile_display(p);
            p->complete = true;
            TCM_UI_show_string(p, step, data);
        }
    }
    // A refused or re-picked string is still unlisted, so this frees it; a string that was listed
    // is left alone by new_current.
    if (dropped) drop_current(data);
    new_current(data);
    deselect_lists(data);
    // A lone point makes a whole primary string. The first one keeps the primary step; with a
    // second string in the list, completing a point moves on to the cross strings.
    if (primary && members.size() == 1 && is_point(members.front())) {
        data->pending_point = NULL_TAG;
        if (TCM_UI_string_count(data->primary_strings) > 1) {
            TCM_UI_update_spine_step(data, data->dialog);
            set_step(data, TCM_UI_STEP_CROSS);
        }
    }
}

// The spine or a template completed: the action after it, -2 for OK.
int complete_single(TCM_UI_data_t* data, int step) {
    // A simple construction walks on from spine to primary template to cross template, and then
    // OK. Others go to OK straight after the spine or a template. -1 means that the spine was
    // refused and nothing changed.
    const bool simple = data->values->construction == TCM_UI_CONSTRUCT_SIMPLE;
    switch (step) {
    case TCM_UI_STEP_SPINE:
        // The spine is optional: without members it is passed over unchecked and stays incomplete.
        if (TCM_UI_member_count(data->spine) > 0) {
            if (!TCM_UI_check_spine(data)) return -1;
            data->spine->complete = true;
            TCM_UI_show_string(data->spine, step, data);
        }
        if (!simple) return MT_OK_RESPONSE;
        set_step(data, TCM_UI_STEP_PRIMARY_TEMPLATE);
        return TCM_UI_STEP_PRIMARY_TEMPLATE;
    case TCM_UI_STEP_PRIMARY_TEMPLATE:
        // Completing the step without a pick leaves the template incomplete, so an empty template
        // is not taken for a chosen one.
        if (TCM_UI_member_count(data->primary_template) > 0) data->primary_template->complete = true;
        if (!simple) return MT_OK_RESPONSE;
        set_step(data, TCM_UI_STEP_CROSS_TEMPLATE);
        return TCM_UI_STEP_CROSS_TEMPLATE;
    default:
        if (TCM_UI_member_count(data->cross_template) > 0) data->cross_template->complete = true;
        return MT_OK_RESPONSE;
    }
}

}  // namespace

// ---- selection ------------------------------------------------------------------

void TCM_UI_set_string_selection(TCM_UI_data_t* data) {
    if (data->selection == nullptr) return;
    SEL_set_defaults(data->selection, 0, 0, &accept_all, &TCM_UI_face_gesture_cb, data);
    GIT_set_gesture_mask(data->selection, kGestureMask);
    GIT_set_snap_toolbar(data->selection, 1);
}

int TCM_UI_filter_cb(tag_t object, void*, void*, void* client) {
    TCM_UI_data_t* data = work(client);
    // While a point is pending, no object passes this filter. On an edit an object must also pass
    // the time stamp check against the edited feature; a creation has no feature and skips it.
    if (data->pending_point != NULL_TAG) return 0;
    if (data->feature && !MODL_check_eid_time_stamp(data->feature, object, 0)) return 0;
    return 1;
}

void TCM_UI_toolbar_cb(void* client) {
    TCM_UI_data_t* data = work(client);
    UI_SC_toolbar_method_data_s method{};
    if (UI_SC_ask_toolbar_method(&method) != 0) return;
    // The face rule is taken over only while an end's face selection is toggled on, and a zero
    // rule is ignored so that the last one remains.
    if (TCM_UI_toggled_end(data) >= 0 && method.flags != 0) {
        data->sc_data->face_rule = method.flags;
        data->face_rule = method.flags;
    }
    if (TCM_UI_profile_t* p = step_profile(data, data->current_step)) {
        // Stored with the string too, because TCM_UI_enter_step clears the collector's rule and
        // sets it again from the profile.
        p->rule = method.method;
        data->sc_data->curve_rule = method.method;
    }
}

int TCM_UI_section_select_cb(SC_section*, void*, logical added, void* client) {
    TCM_UI_data_t* data = work(client);
    TCM_UI_profile_t* p = step_profile(data, data->current_step);
    std::vector<tag_t> members = members_of(p);
    if (added) {
        // A new pick replaces a pending point. With A pending and B picked, the members are A and
        // B; A is dropped, the members are read again, and B alone remains. The pending tag is
        // cleared before the drop.
        if (members.size() > 1 && data->pending_point != NULL_TAG) {
            TCM_UI_drop_pending_point(p, std::exchange(data->pending_point, NULL_TAG));
            members = members_of(p);
        }
        // The last entity decides: a point is pending, a curve is not.
        const bool point = !members.empty() && is_point(members.back());
        data->pending_point = point ? members.back() : NULL_TAG;
        mtPromptArea(point ? kPointPrompt : kCurvePrompt);
    } else if (p) {
        // The decorations no longer match the changed string. complete_string notices the missing
        // labels and draws them again.
        TCM_UI_clear_profile_display(p);
        if (data->pending_point != NULL_TAG && members.size() == 1 && members.front() == data->pending_point)
            data->pending_point = NULL_TAG;
    }
    TCM_UI_refresh(data);
    TCM_UI_update_nav_buttons(data);
    return 0;
}

int TCM_UI_section_complete_cb(void*, void* client) {
    TCM_UI_data_t* data = work(client);
    // Ignores a completion that arrives while another is running or while a list operation is
    // entering a step; both hold the lock.
    if (data->step_lock) return 0;
    data->step_lock = true;
    const int step = data->current_step;
    int action = step;  // the default action after the step is entered anew
    if (step <= TCM_UI_STEP_CROSS) {
        // Has to be asked beforehand: complete_string replaces the current string by a new empty
        // one, which would make every completion look empty.
        const bool empty_new = TCM_UI_member_count(data->current) == 0 && !TCM_UI_is_listed(data, data->current);
        complete_string(data, step);
        if (step == TCM_UI_STEP_CROSS && empty_new) action = MT_OK_RESPONSE;
    } else {
        action = complete_single(data, step);
        if (action == -1) {
            // The spine refused: nothing more.
            data->step_lock = false;
            return 0;
        }
    }
    // The completion may have moved to another step, so the step is read again from the work data.
    TCM_UI_enter_step(data, data->current_step);
    if (data->dialog) {
        // Entering a step sets its own default action, so the one decided here has to be set
        // afterwards or it would be lost. For primary and cross steps other than an empty cross
        // string, the entered step's default stands.
        if (action == MT_OK_RESPONSE)
            MT_set_default_action(data->dialog, MT_OK_RESPONSE, 0);
        else if (step >= TCM_UI_STEP_SPINE)
            MT_set_default_action(data->dialog, TCM_UI_ITEM_STEPS, action);
    }
    data->step_lock = false;
    return 0;
}

// Disarms whatever was being collected, then arms the profile of the given step. A step out of
// range leaves the collector disarmed.
void TCM_UI_enter_step(TCM_UI_data_t* data, int step) {
    UI_SC_data_s* sc = data->sc_data;
    sc->filter = &TCM_UI_filter_cb;
    sc->filter_data = data;
    sc->rule_callback = &TCM_UI_toolbar_cb;
    sc->rule_data = data;
    sc->feature = data->feature;
    // The old collectors and section are disabled and the selection cleared before anything new is
    // enabled, so picks cannot land in the string being left.
    UI_SC_disable_collectors(data->selection);
    if (data->current && data->current->section) UI_SC_disable_section(data->current->section);
    sc->face_rule = 0;
    sc->curve_rule = 0;
    if (data->selection) SEL_clear_list(data->selection);
    if (step >= TCM_UI_STEP_PRIMARY && step <= TCM_UI_STEP_CROSS_TEMPLATE) {
        // A listed string of the other list is left: a new string starts.
        const int other = step == TCM_UI_STEP_PRIMARY ? TCM_UI_STEP_CROSS : TCM_UI_STEP_PRIMARY;
        // This compares with the step being left, which is why current_step is updated only
        // further down. Callers that use set_step first show no change here, and that is how a
        // string chosen in a list stays current.
        if (step <= TCM_UI_STEP_CROSS && data->current_step == other && TCM_UI_is_listed(data, data->current))
            new_current(data);
        if (step <= TCM_UI_STEP_CROSS && data->current == nullptr) TCM_UI_construct_profile_data(&data->current, data);
        TCM_UI_profile_t* p = step_profile(data, step);
        if (p && p->section) {
            sc->curve_rule = p->rule;
            sc->face_rule = 0;
            if (!data->creating && TCM_UI_is_listed(data, p)) {
                // A listed string of an edited feature may suggest a better rule than the one
                // stored with it; if the query fails, the stored rule is used.
                int type = p->rule, flag1 = 0, flag2 = 0;
                if (UI_SC_section_ask_suggested_type(p->section, &type, &flag1, &flag2, nullptr, nullptr) == 0)
                    sc->curve_rule = type;
            }
            section_collector::set_string_picking(
                sc, kStringSetting,
                data->pending_point != NULL_TAG || step == TCM_UI_STEP_PRIMARY ? kPointPicks : kStringPicks);
            UI_SC_enable_collectors(sc);
            // Picks and the completion come back through these two callbacks, with the work data
            // as client.
            UI_SC_complete_section(data->selection, p->section, &TCM_UI_section_select_cb, 1,
                                   &TCM_UI_section_complete_cb, data);
        }
    }
    data->current_step = step;
    TCM_UI_refresh(data);
    TCM_UI_update_nav_buttons(data);
    default_action(data, step);
    mtPromptArea(kStepPrompts[step >= 0 && step <= 4 ? step : 0]);
}

void TCM_UI_step_cb(TCM_UI_data_t* data, int step) {
    deselect_lists(data);
    // While the lock is held, a step change from the dialog is not followed: the dialog is set
    // back to the current step and that step is entered again. The lock is released at the end in
    // each case.
    if (data->step_lock) {
        set_step(data, data->current_step);
        TCM_UI_enter_step(data, data->current_step);
    } else if (step != data->current_step) {
        TCM_UI_enter_step(data, step);
    }
    data->step_lock = false;
}

// ---- the lists ---------------------------------------------------------------------

int TCM_UI_selected_entry(TCM_UI_data_t* data, int list_item) {
    if (data->dialog == nullptr) return -1;
    MT_list_query_s query{};
    if (mtQueryList(data->dialog, list_item, &query) != 0) return -1;
    // Only the first selected row counts, and it is copied out before the query is freed. No
    // dialog, a failed query and no selection all give -1.
    const int row = query.selected_count > 0 ? query.selected[0] : -1;
    mtFreeListQuery(&query);
    return row;
}

void TCM_UI_list_select_cb(TCM_UI_data_t* data, int list_item, int entry) {
    if (entry < 0) return;
    const bool primary = list_item == TCM_UI_ITEM_PRIMARY_LIST;
    // Keeps a selection in one list at a time, so that acted_list finds the list the user last
    // chose.
    if (data->dialog)
        mtDeselectAllListItems(data->dialog, primary ? TCM_UI_ITEM_CROSS_LIST : TCM_UI_ITEM_PRIMARY_LIST);
    // Choosing a string to edit cancels a waiting insertion.
    data->insert_position = 0;
    // Set before the step is entered, so that TCM_UI_enter_step sees no change of list and keeps
    // the chosen string as current.
    set_step(data, primary ? TCM_UI_STEP_PRIMARY : TCM_UI_STEP_CROSS);
    TCM_UI_profile_t* chosen = TCM_UI_string_at(list_of(data, list_item), entry + 1);
    if (data->current && TCM_UI_member_count(data->current) == 0) {
        if (TCM_UI_is_listed(data, data->current)) {
            // An emptied listed string must be picked again first.
            if (chosen && chosen->name_label != 0) TCM_UI_error(kReselect);
            return;
        }
        drop_current(data);
    }
    if (chosen == nullptr) return;
    // Picks of an unlisted string that was not completed are thrown away; a listed one stays in
    // its list.
    drop_current(data);
    data->current = chosen;
    const std::vector<tag_t> members = members_of(chosen);
    // A string of one point is treated as a pending point again, so that the next point picked
    // replaces it.
    if (primary && members.size() == 1 && is_point(members.front())) data->pending_point = members.front();
    // The lock makes TCM_UI_section_complete_cb ignore completions that arrive while the chosen
    // section is being armed.
    data->step_lock = true;
    TCM_UI_enter_step(data, data->current_step);
    data->step_lock = false;
}

namespace {

// The list the buttons act on: the primary list with a selection, else the
// cross list; its item and the selected entry (from 0).
int acted_list(TCM_UI_data_t* data, int* entry) {
    *entry = TCM_UI_selected_entry(data, TCM_UI_ITEM_PRIMARY_LIST);
    // With no selection in either list, the result is the cross list with entry -1, so callers
    // must test the entry before they use the list.
    if (*entry >= 0) return TCM_UI_ITEM_PRIMARY_LIST;
    *entry = TCM_UI_selected_entry(data, TCM_UI_ITEM_CROSS_LIST);
    return TCM_UI_ITEM_CROSS_LIST;
}

// An empty list counts as complete.
bool all_complete(FFU_list_s* list) {
    for (int i = 1; i <= TCM_UI_string_count(list); ++i)
        if (const TCM_UI_profile_t* p = TCM_UI_string_at(list, i); p == nullptr || !p->complete) return false;
    return true;
}

void move_entry(TCM_UI_data_t* data, bool up) {
    int e = -1;
    const int item = acted_list(data, &e);
    FFU_list_s* list = list_of(data, item);
    // Rows count from 0 and the list from 1. Moving row 2 up exchanges positions 3 and 2 and then
    // selects row 1. The first row cannot go up, nor the last one down.
    const int other = up ? e - 1 : e + 1;
    if (e < 0 || other < 0 || other >= TCM_UI_string_count(list)) return;
    FFU_list_exchange(list, e + 1, other + 1);
    TCM_UI_refill_list_item(data, item);
    // The refill rebuilt the rows, so the moved string is selected again at its new place and can
    // be moved further.
    if (data->dialog) mtSelectFromListItem(data->dialog, item, other);
    TCM_UI_refresh(data);
}

}  // namespace

bool TCM_UI_list_button_sensitive(TCM_UI_data_t* data, int item) {
    int e = -1;
    const int list_item = acted_list(data, &e);
    if (e < 0) return false;
    FFU_list_s* list = list_of(data, list_item);
    switch (item) {
    // One insertion can wait at a time. Moves need every string complete, because an incomplete
    // one gets no row and the row numbers would no longer match the list positions.
    case TCM_UI_ITEM_INSERT: return data->insert_position == 0;
    case TCM_UI_ITEM_MOVE_UP: return e > 0 && all_complete(list);
    case TCM_UI_ITEM_MOVE_DOWN: return e < TCM_UI_string_count(list) - 1 && all_complete(list);
    default: return true;
    }
}

void TCM_UI_insert_before_cb(TCM_UI_data_t* data) {
    int e = -1;
    acted_list(data, &e);
    // Selected row 1 gives position 2, so the next completed string takes the second place.
    // Without a selection the position is 0, which means append.
    data->insert_position = e >= 0 ? e + 1 : 0;
    // A listed current string is let go so that the next picks form a new string. An unlisted one
    // is kept with its picks and goes to this position when it is completed.
    if (data->insert_position > 0 && TCM_UI_is_listed(data, data->current)) {
        data->current = nullptr;
        TCM_UI_construct_profile_data(&data->current, data);
        data->step_lock = true;
        TCM_UI_enter_step(data, data->current_step);
        data->step_lock = false;
    }
    TCM_UI_refresh(data);
}

void TCM_UI_move_up_cb(TCM_UI_data_t* data) { move_entry(data, true); }
void TCM_UI_move_down_cb(TCM_UI_data_t* data) { move_entry(data, false); }

void TCM_UI_remove_string_cb(TCM_UI_data_t* data) {
    int e = -1;
    const int item = acted_list(data, &e);
    FFU_list_s* list = list_of(data, item);
    if (e < 0 || e >= TCM_UI_string_count(list)) return;
    TCM_UI_profile_t* removed = TCM_UI_string_at(list, e + 1);
    if (removed && removed->section) UI_SC_section_hide(removed->section, true);
    // The display is cleared and the current pointer dropped while the record still exists;
    // removing the entry comes after both.
    TCM_UI_clear_profile_display(removed);
    if (data->current == removed) data->current = nullptr;
    FFU_list_remove_at(list, e + 1);
    // Closes the gap in the numbers: removing the second of three strings makes the third one
    // number 2.
    TCM_UI_refill_list_item(data, item);
    new_current(data);
    data->step_lock = true;
    TCM_UI_enter_step(data, data->current_step);
    data->step_lock = false;
}

// Gives, for example, "Primary 2 (String)" when nat110 returns its argument unchanged. A single
// named curve shows its own name, an empty string a blank, and the text is cut to the given size.
void TCM_UI_string_item_text(const TCM_UI_profile_t* p, bool primary, char* text, int size) {
    const std::vector<tag_t> members = members_of(p);
    const char* name = " ";
    char object_name[ES_NAME_SIZE + 1] = "";
    if (members.size() >= 2) {
        name = nat110("String");
    } else if (members.size() == 1) {
        name = nat110("String");
        tag_t source = members.front();
        if (p && p->section) {
            tag_t from = NULL_TAG;
            // The name is asked of the object the member came from, if the section knows one, and
            // otherwise of the member itself. Without a name the general word stays.
            if (SC_section_ask_source_object(p->section, members.front(), &from) == 0 && from != NULL_TAG)
                source = from;
        }
        if (ES_ask_entity_name(source, object_name) == 0 && object_name[0] != '\0') name = object_name;
    }
    std::snprintf(text, static_cast<std::size_t>(size), "%s %d (%s)", nat110(primary ? "Primary" : "Cross"),
                  p ? p->position : 0, name);
}

void TCM_UI_show_string(TCM_UI_profile_t* p, int step, TCM_UI_data_t* data) {
    // Templates and incomplete strings are not shown, so callers must set the complete flag first.
    if (p == nullptr || !p->complete || step > TCM_UI_STEP_SPINE) return;
    const char* word = step == TCM_UI_STEP_PRIMARY ? "Primary " : step == TCM_UI_STEP_CROSS ? "Cross " : "Spine ";
    const std::vector<tag_t> members = members_of(p);
    // A listed string is shown with its number, passed counting from 0; the unlisted spine passes
    // -1.
    const bool numbered = TCM_UI_is_listed(data, p);
    unsigned label = static_cast<unsigned>(p->name_label);
    GENSURF_STRING_display_one_name(p->direction ? 1 : 0, 2, numbered, DISPLAY_ask_pre_sel_color(),
                                    static_cast<int>(members.size()), members.data(),
                                    numbered ? p->position - 1 : -1, word, &label);
    p->name_label = static_cast<int>(label);
    // Cross strings get no cone. An existing cone is kept, so to turn it round the display must be
    // cleared first.
    if (step != TCM_UI_STEP_CROSS && p->marker_label == 0) show_direction_marker(data, p);
}

void TCM_UI_refill_list_item(TCM_UI_data_t* data, int list_item) {
    FFU_list_s* list = list_of(data, list_item);
    const int step = list_item == TCM_UI_ITEM_PRIMARY_LIST ? TCM_UI_STEP_PRIMARY : TCM_UI_STEP_CROSS;
    if (data->dialog) mtDeleteAllListItems(data->dialog, list_item);
    for (int i = 1; i <= TCM_UI_string_count(list); ++i) {
        TCM_UI_profile_t* p = TCM_UI_string_at(list, i);
        if (p == nullptr) continue;
        // Numbered before the test for completeness, so an incomplete string still takes up a
        // number although it gets no row.
        p->position = i;
        if (!p->complete) continue;
        append_row(data, list_item, p);
        // The number changed, the direction did not: the name is drawn
        // again, the cone stays.
        TCM_UI_delete_name_label(p);
        TCM_UI_show_string(p, step, data);
    }
}

// Adds rows without deleting any, so the dialog's lists must be empty when it is called.
// TCM_UI_refill_list_item is the one for lists already filled.
void TCM_UI_show_all_strings(TCM_UI_data_t* data) {
    for (int step : {TCM_UI_STEP_PRIMARY, TCM_UI_STEP_CROSS}) {
        FFU_list_s* list = step == TCM_UI_STEP_PRIMARY ? data->primary_strings : data->cross_strings;
        for (int i = 1; i <= TCM_UI_string_count(list); ++i) {
            TCM_UI_profile_t* p = TCM_UI_string_at(list, i);
            if (p == nullptr || !p->complete) continue;
            // Numbers follow the list order, which closes gaps left by lost sections: loaded
            // positions 1 and 3 become 1 and 2.
            p->position = i;
            append_row(data, list_item_of_step(step), p);
            TCM_UI_show_string(p, step, data);
        }
    }
    if (data->spine && data->spine->complete) TCM_UI_show_string(data->spine, TCM_UI_STEP_SPINE, data);
}
