// Through Curves' constraint faces and the follow-ups of the alignment
// choice: face collectors for the first and last section picked in the
// dialog's selection, the alignment point sets kept in step with the string
// list, the Distance vector, the Angles axis and the Spine Curve step (see
// tc_ui_dlg.h).
#include <vector>

#include "earlier_release/surfaces/skin_cre_menu.h"
#include "earlier_release/surfaces/tc_ui_dlg.h"
#include "earlier_release/surfaces/section_collector_settings.h"
#include "frame/scope_guards.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxdialog/gt.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxdialog/ui_special.h"
#include "hxfeature/cmp_profile.h"
#include "hxmessages/messages.h"
#include "hxgeom/smart_direction.h"
#include "hxmodel/ffu_list.h"
#include "hxpartdoc/part.h"
#include "hxsteps/sc_collector.h"

namespace {

// Runs the two constraint-face toggles and whatever must follow a change of alignment. A toggle
// puts the dialog's selection into face picking; the picks then reach TC_UI_face_gesture_cb, which
// fills the collector of the side whose toggle is on. An alignment choice goes through
// TC_UI_alignment_cb, which first starts or stops the point editor, then settles conflicts with
// Preserve Shape, and last runs the follow-up of the value that remains. The point work shares
// data->section_profile with the build, so the profile is emptied before it is filled here and
// emptied again after use.
constexpr int kAngleMethod = 4;

inline TC_UI_data_t* work(void* client) { return static_cast<TC_UI_data_t*>(client); }

int accept_all(tag_t*, int, void*, QJUI_selection_s*) { return 1; }

// The side whose "Constraint Face" toggle is on: 0 start, 1 end, -1 none.
int face_side(const TC_UI_data_t* data) {
    // Start wins if both toggles are set, but face_toggle clears the other one whenever it
    // switches one on.
    return data->values->start_face ? 0 : data->values->end_face ? 1 : -1;
}

// Gives the address of the slot, not the tag, so that callers can store or clear it. Any side but
// 0 means the end, so the -1 of face_side has to be turned away first.
tag_t* side_collector(TC_UI_data_t* data, int side) {
    return side == 0 ? &data->start_face_collector : &data->end_face_collector;
}

void enter_face_selection(TC_UI_data_t* data, int side) {
    UI_SC_data_s* sc = data->sc_data;
    UI_SC_disable_collectors(data->selection);
    if (data->current && data->current->section) UI_SC_disable_section(data->current->section);
    if (data->selection) {
        // The gesture callback rebuilds a collector's rules from the whole selection list, so
        // picks left over from sections or the other side would end up in this side's collector.
        SEL_clear_list(data->selection);
        SEL_set_defaults(data->selection, 0, 0, &accept_all, &TC_UI_face_gesture_cb, data);
    }
    sc->face_rule = data->face_rule;
    // NULL_TAG here means that this side has no collector yet; the first pick then creates one.
    data->current_face_collector = *side_collector(data, side);
    if (data->current_face_collector != NULL_TAG) {
        // Starts from the dialog's own face rule, so that a failed query leaves that rule in
        // force.
        int type = data->face_rule;
        if (UI_SC_collector_ask_suggested_type(data->current_face_collector, &type, nullptr) == 0) sc->face_rule = type;
        // The faces already collected go back into the list; without them the next pick would
        // replace the rules with the new face alone.
        section_collector::put_rules_into_selection(data->selection, data->current_face_collector);
    }
    section_collector::set_face_picking(sc);
    UI_SC_enable_collectors(sc);
}

void face_toggle(TC_UI_data_t* data, int side, bool on) {
    TC_UI_values_t& v = *data->values;
    (side == 0 ? v.start_face : v.end_face) = on ? 1 : 0;
    // Only one side can take picks at a time. With Start on and End switched on, end_face becomes
    // 1, start_face becomes 0, the Start toggle is redrawn as off and side 1 is entered.
    if (on) {
        (side == 0 ? v.end_face : v.start_face) = 0;
        TC_UI_show_int(data, side == 0 ? TC_UI_ITEM_END_FACE : TC_UI_ITEM_START_FACE, 0);
        enter_face_selection(data, side);
        mtPromptArea("Select constraint faces and continuity level");
        return;
    }
    // Switching off keeps the side's collector in its slot; only the current one is let go before
    // the section step is entered again.
    if (data->selection) SEL_set_defaults(data->selection, 0, 0, &accept_all, &TC_UI_face_gesture_cb, data);
    data->current_face_collector = NULL_TAG;
    TC_UI_enter_step(data, data->current_step);
}

// The section profile filled now and its sections, for the alignment
// points; false (with the message) when there are not two.
bool sections_for_points(TC_UI_data_t* data, int* n, SC_section*** sections) {
    // TC_UI_load_cmp_profile skips a profile marked as built, so it is emptied first to make the
    // fill read the strings as they are now.
    TC_UI_unload_cmp_dpal(data, true, false);
    TC_UI_load_cmp_profile(data, true, false, false);
    TCM_UI_ask_sections(data->strings, n, sections);
    // On success the caller owns the array and frees it with SM_free. The load's status is not
    // kept; section_built tells whether the fill worked.
    if (data->section_built && *n > 1) return true;
    // The message may be left by a host error: the sections go first.
    SM_free(*sections);
    *sections = nullptr;
    *n = 0;
    TC_UI_error(TC_UI_MSG_TWO_SECTIONS);
    return false;
}

// The alignment point editor takes the section added or replaced; its
// answer is not examined (points that cannot be placed stay as they were).
void section_alignment(TC_UI_data_t* data, int index, bool add) {
    // An editor that has not been loaded holds no points to keep in step; TC_UI_specify_points
    // fills it later from all the sections.
    if (!DPAL_is_loaded(&data->dpal)) return;
    int n = 0;
    SC_section** sections = nullptr;
    const bool ok = sections_for_points(data, &n, &sections);
    brevel::ScopeExit free_sections([sections] { SM_free(sections); });
    if (ok) {
        if (add)
            DPAL_add_alignment_points(&data->dpal, data->section_profile, n, sections, index);
        else
            DPAL_update_alignment_points(&data->dpal, data->section_profile, n, sections, index);
    }
    TC_UI_unload_cmp_dpal(data, true, false);
}

void activate_points(TC_UI_data_t* data) {
    UI_SC_disable_collectors(data->selection);
    // While a face collector is current, enter_face_selection has already disabled the section.
    if (data->current_face_collector == NULL_TAG && data->current && data->current->section)
        UI_SC_disable_section(data->current->section);
    DPAL_activate(&data->dpal);
    data->dpal_active = true;
}

void deactivate_points(TC_UI_data_t* data) {
    if (data->dpal_active) DPAL_deactivate(&data->dpal);
    data->dpal_active = false;
}

int distance_follow_up(TC_UI_data_t* data) {
    // The old direction goes before the new one is asked for, so a dialog left without a direction
    // ends with NULL_TAG and not with a tag of a deleted object.
    if (data->alignment_direction != NULL_TAG) {
        if (auto* old = static_cast<Norvik::OM::Object*>(TAG_ask_pointer_of_tag(data->alignment_direction)))
            FFU_ja_log_object_to_delete(old);
        data->alignment_direction = NULL_TAG;
    }
    mtPromptArea("Select Direction Vector");
    int response = 0;
    qjUIbeginSpecial();
    tag_t direction = NULL_TAG;
    {
        // Ends the special mode when the block is left, also by an exception, so that begin and
        // end stay paired.
        brevel::ScopeExit end_special([] { qjUIendSpecial(); });
        direction = UI_DIRR_construct(&data->direction_options, -2, &response);
    }
    if (direction != NULL_TAG) {
        data->alignment_direction = direction;
        double vector[3] = {0, 0, 0};
        if (DIRR_ask_direction(direction, vector) == 0) {
            const VEC3_s v{vector[0], vector[1], vector[2]};
            JA_MESH_SURFACE_BUILDER_set_distance_alignment_vector(data->builder, &v);
        }
    }
    return response;
}

int angles_follow_up(TC_UI_data_t* data) {
    TC_UI_load_cmp_profile(data, true, false, false);
    // The fill can return 0 without building anything when there are no sections, so the flag is
    // tested and not the status.
    if (!data->section_built) {
        TC_UI_error(TC_UI_MSG_TWO_SECTIONS);
        return -2;
    }
    mtPromptArea("Through Curves * Select spine");
    // A spine profile filled earlier is emptied before the selection writes into it.
    if (data->spine_built) CMP_reset_cmp_profile(data->spine_profile);
    int response = 3;
    const double tolerances[3] = {data->distance_tolerance, data->angle_tolerance, data->distance_tolerance};
    const C_MSG_s title = C_MSG_title("Through Curves*Select spine");
    qjUIbeginSpecial();
    {
        brevel::ScopeExit end_special([] { qjUIendSpecial(); });
        SKIN_select_thru_spine(TC_UI_FEATURE_TYPE, kAngleMethod, &title, data->section_profile, tolerances,
                               data->spine_profile, data->axis_points, &response);
    }
    // axis_points holds two points in a row: entries 0 to 2 are x, y and z of the first, 3 to 5
    // those of the second.
    const PNT3_s first{data->axis_points[0], data->axis_points[1], data->axis_points[2]};
    const PNT3_s second{data->axis_points[3], data->axis_points[4], data->axis_points[5]};
    JA_MESH_SURFACE_BUILDER_set_angle_alignment_points(data->builder, &first, &second);
    data->spine_built = 1;
    return response;
}

int alignment_follow_up(TC_UI_data_t* data) {
    // Distance and Angles can hand back the response of the sub-dialog they open; the other
    // choices return -2.
    switch (data->values->alignment) {
    case TC_UI_ALIGN_DISTANCE: return distance_follow_up(data);
    case TC_UI_ALIGN_BY_POINTS:
        TC_UI_specify_points(data, true);
        // Shows what really happened: with fewer than two strings TC_UI_specify_points refuses and
        // dpal_active is false, so the toggle goes back to off.
        TC_UI_show_int(data, TC_UI_ITEM_SPECIFY_POINTS, data->dpal_active ? 1 : 0);
        TC_UI_refresh(data);
        return -2;
    case TC_UI_ALIGN_ANGLES: return angles_follow_up(data);
    case TC_UI_ALIGN_SPINE:
        data->values->step = 1;
        TC_UI_show_int(data, TC_UI_ITEM_STEPS, 1);
        TC_UI_enter_step(data, 1);
        return -2;
    default: return -2;
    }
}

}  // namespace

void TC_UI_start_face_cb(TC_UI_data_t* data, bool on) { face_toggle(data, 0, on); }
void TC_UI_end_face_cb(TC_UI_data_t* data, bool on) { face_toggle(data, 1, on); }

int TC_UI_face_gesture_cb(DLG_cb_data_s*, void* client, SEL_pick_data_s* pick) {
    TC_UI_data_t* data = work(client);
    const int side = face_side(data);
    if (side < 0 || pick == nullptr || data->selection == nullptr) return 0;
    SEL_list_p list = SEL_ask_list(data->selection);
    // The list is a copy to be released by the caller, and the guard covers each way out below.
    brevel::ScopeExit free_list([list] { SEL_free_list(list); });
    const int count = list ? list->count : 0;
    if (pick->reason == SEL_REASON_SELECT && count > 0) {
        const bool refilled = data->current_face_collector != NULL_TAG;
        if (refilled) {
            // An existing collector is refilled in place, so the tag held in the side's slot stays
            // valid.
            UI_SC_replace_rules_from_selection_list(list, data->current_face_collector, 0, 0, 0);
        } else {
            data->current_face_collector =
                UI_SC_create_collector_from_selection_list(list, CONTEXT_ask_work_part(), 0, 0, 0);
            *side_collector(data, side) = data->current_face_collector;
        }
    } else if (pick->reason == SEL_REASON_DESELECT && data->current_face_collector != NULL_TAG) {
        // Faces remain after the deselection, so the rules are rebuilt from what is left; an empty
        // list removes the collector altogether.
        if (count > 0) {
            UI_SC_replace_rules_from_selection_list(list, data->current_face_collector, 0, 0, 0);
        } else {
            // Both places that hold the tag are cleared before the object is logged for deletion,
            // so neither is left pointing at it.
            const tag_t collector = data->current_face_collector;
            data->current_face_collector = NULL_TAG;
            *side_collector(data, side) = NULL_TAG;
            if (auto* c = static_cast<Norvik::OM::Object*>(TAG_ask_pointer_of_tag(collector)))
                FFU_ja_log_object_to_delete(c);
        }
    }
    return 0;
}

int TC_UI_alignment_cb(TC_UI_data_t* data, int alignment) {
    TC_UI_values_t& v = *data->values;
    // The toolkit has written the new value: the old one is the builder's.
    static_cast<void>(alignment);
    // v.alignment already holds the new value, so the running point editor is the sign that By
    // Points was chosen before; -1 stands for every other choice.
    const int previous = data->dpal_active ? TC_UI_ALIGN_BY_POINTS : -1;
    if (v.alignment != TC_UI_ALIGN_SPINE) JA_MESH_SURFACE_BUILDER_remove_spine_alignment(data->builder);
    if (v.alignment == TC_UI_ALIGN_BY_POINTS && previous != TC_UI_ALIGN_BY_POINTS) {
        activate_points(data);
    } else if (v.alignment != TC_UI_ALIGN_BY_POINTS && data->dpal_active) {
        deactivate_points(data);
        mtPromptArea(TC_UI_PROMPT_STEP0);
    }
    // Preserve Shape goes only with Parameter and By Points. Choosing Angles with it on gives the
    // message and falls back to Parameter, and because this comes before the follow-up, no spine
    // is asked for.
    if (v.alignment != TC_UI_ALIGN_PARAMETER && v.alignment != TC_UI_ALIGN_BY_POINTS && v.preserve_shape) {
        TC_UI_error(TC_UI_MSG_PRESERVE);
        v.alignment = TC_UI_ALIGN_PARAMETER;
        TC_UI_show_int(data, TC_UI_ITEM_ALIGNMENT, v.alignment);
    }
    if (data->dialog)
        mtChangeSensWithinItem(data->dialog, TC_UI_ITEM_STEPS, 1, v.alignment == TC_UI_ALIGN_SPINE);
    TC_UI_refresh(data);
    return alignment_follow_up(data);
}

void TC_UI_specify_points(TC_UI_data_t* data, bool on) {
    // Points run across sections, so fewer than two strings turn a request for "on" into the
    // switch-off branch, with a message.
    const bool two = TC_UI_string_count(data) >= 2;
    data->values->specify_points = on && two ? 1 : 0;
    if (on && two) {
        if (!data->dpal_active) {
            if (data->dialog) mtDeselectAllListItems(data->dialog, TC_UI_ITEM_LIST);
            // The lock stays set while the points are edited; the switch-off branch clears it once
            // the step has been entered.
            data->step_lock = true;
            activate_points(data);
        }
        // An editor that still holds points only shows them again, which keeps the user's placing;
        // an empty one is filled from the sections.
        if (DPAL_is_loaded(&data->dpal)) {
            DPAL_blank(&data->dpal, false);
        } else {
            int n = 0;
            SC_section** sections = nullptr;
            const bool ok = sections_for_points(data, &n, &sections);
            brevel::ScopeExit free_sections([sections] { SM_free(sections); });
            if (ok) TC_UI_specify_alignment_points(data, data->section_profile, n, sections);
            TC_UI_unload_cmp_dpal(data, true, false);
        }
    } else {
        deactivate_points(data);
        data->step_lock = true;
        TC_UI_enter_step(data, data->current_step);
        data->step_lock = false;
        mtPromptArea(TC_UI_PROMPT_STEP0);
        if (!two) TC_UI_error(TC_UI_MSG_TWO_SECTIONS);
        TC_UI_show_int(data, TC_UI_ITEM_SPECIFY_POINTS, 0);
    }
    TC_UI_refresh(data);
}

void TC_UI_reset_points_cb(TC_UI_data_t* data) {
    // Unloading the alignment too makes TC_UI_specify_points find an empty editor and place the
    // points afresh instead of showing the old ones.
    TC_UI_unload_cmp_dpal(data, true, true);
    TC_UI_specify_points(data, true);
}

void TC_UI_add_section_alignment(TC_UI_data_t* data, int index) { section_alignment(data, index, true); }
void TC_UI_update_section_alignment(TC_UI_data_t* data, int index) { section_alignment(data, index, false); }
