// Through Curve Mesh's constraint faces and navigation: the face collector
// of the boundary string whose "Constraint Face" toggle is on, filled and
// emptied by the selection's gestures, the OK and Apply sensitivity and the
// spine step's (see tcm_ui_dlg.h).
#include "earlier_release/surfaces/tcm_ui_dlg.h"
#include "earlier_release/surfaces/section_collector_settings.h"
#include "frame/scope_guards.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxdialog/git.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxfeature/cmp_profile.h"
#include "hxmessages/messages.h"
#include "hxmodel/ffu_list.h"
#include "hxmodel/skin_conditions.h"
#include "hxpartdoc/part.h"
#include "hxsteps/sc_collector.h"

namespace {

constexpr int kGestureMask = 132;
constexpr const char* kFacePrompt = "Select constraint faces and continuity level";

inline TCM_UI_data_t* work(void* client) { return static_cast<TCM_UI_data_t*>(client); }

// Turns the selection over from strings to the faces of one end. The string side is disabled and
// the list cleared first, then the settings and the end's stored rules go in, and collecting is
// enabled last, once all of that is in place. `end` indexes face_collectors directly, so it must
// be a valid end.
void start_face_collection(TCM_UI_data_t* data, int end) {
    UI_SC_data_s* sc = data->sc_data;
    sc->filter = &TCM_UI_filter_cb;
    sc->filter_data = data;
    sc->rule_callback = &TCM_UI_toolbar_cb;
    sc->rule_data = data;
    UI_SC_disable_collectors(data->selection);
    if (data->current && data->current->section) UI_SC_disable_section(data->current->section);
    if (data->selection) SEL_clear_list(data->selection);
    sc->curve_rule = 0;
    sc->face_rule = data->face_rule;
    data->current_face_collector = data->face_collectors[end];
    // An end with no faces yet has NULL_TAG here and keeps the command's own face rule; its
    // collector is made at the first pick. For an existing collector the suggested type replaces
    // that rule only when the query returns 0.
    if (data->current_face_collector != NULL_TAG) {
        int type = data->face_rule;
        if (UI_SC_collector_ask_suggested_type(data->current_face_collector, &type, nullptr) == 0) sc->face_rule = type;
        section_collector::put_rules_into_selection(data->selection, data->current_face_collector);
    }
    section_collector::set_face_picking(sc);
    UI_SC_enable_collectors(sc);
}

}  // namespace

// Returns the lowest end that is on, which is the right one only while at most one toggle is set;
// TCM_UI_face_toggle_cb keeps it so.
int TCM_UI_toggled_end(const TCM_UI_data_t* data) {
    for (int e = 0; e < TCM_UI_END_COUNT; ++e)
        if (data->values->ends[e].face) return e;
    return -1;
}

// ---- navigation and the spine step --------------------------------------------------

bool TCM_UI_mesh_complete(TCM_UI_data_t* data) {
    for (FFU_list_s* list : {data->primary_strings, data->cross_strings}) {
        const int n = TCM_UI_string_count(list);
        if (n < 2) return false;
        for (int i = 1; i <= n; ++i)
            if (const TCM_UI_profile_t* p = TCM_UI_string_at(list, i);
                p == nullptr || !p->complete || TCM_UI_member_count(p) == 0)
                return false;
    }
    return true;
}

void TCM_UI_update_nav_buttons(TCM_UI_data_t* data) {
    if (data->dialog == nullptr) return;
    mtStatusArea("");
    const bool ready = TCM_UI_mesh_complete(data);
    // Buttons 0 and 1 follow the completeness of the mesh, while button 2 stays usable whatever
    // the strings are.
    mtChangeNavButtonSensitivity(data->dialog, 0, ready);
    mtChangeNavButtonSensitivity(data->dialog, 1, ready);
    mtChangeNavButtonSensitivity(data->dialog, 2, true);
}

void TCM_UI_update_spine_step(TCM_UI_data_t* data, DLG_cb_data_s* dialog) {
    if (dialog == nullptr) return;
    // With no primary string there is nothing to build a profile from, so the step is switched off
    // without asking the host.
    if (TCM_UI_string_count(data->primary_strings) == 0) {
        mtChangeSensWithinItem(dialog, TCM_UI_ITEM_STEPS, TCM_UI_STEP_SPINE, false);
        return;
    }
    CMP_profile_s primary{};
    if (TCM_UI_primary_profile(data, &primary) != 0) return;  // left as it was
    // Armed only after success, because a failed TCM_UI_primary_profile leaves nothing to free.
    brevel::ScopeExit free_primary([&primary] { CMP_free_cmp_profile(&primary); });
    mtChangeSensWithinItem(dialog, TCM_UI_ITEM_STEPS, TCM_UI_STEP_SPINE, SKIN_ask_cvmesh_spine_condition(&primary) != 0);
}

// ---- constraint faces -------------------------------------------------------------

void TCM_UI_face_toggle_cb(TCM_UI_data_t* data, int end, bool on) {
    TCM_UI_values_t& v = *data->values;
    // Indexed by end, so the order must stay first primary, last primary, first cross, last cross.
    constexpr int items[TCM_UI_END_COUNT] = {TCM_UI_ITEM_FIRST_PRIMARY_FACE, TCM_UI_ITEM_LAST_PRIMARY_FACE,
                                             TCM_UI_ITEM_FIRST_CROSS_FACE, TCM_UI_ITEM_LAST_CROSS_FACE};
    v.ends[end].face = on ? 1 : 0;
    if (on) {
        // Clears the other ends in the values and on the dialog. If end 0 stayed on while end 2
        // was switched on, TCM_UI_toggled_end would return 0 and the picks would go to the first
        // primary string.
        for (int e = 0; e < TCM_UI_END_COUNT; ++e)
            if (e != end) {
                v.ends[e].face = 0;
                TCM_UI_show_int(data, items[e], 0);
            }
        if (data->selection) GIT_set_gesture_mask(data->selection, kGestureMask);
        start_face_collection(data, end);
        mtPromptArea(kFacePrompt);
    } else {
        // Only the working tag is dropped. The end's entry in face_collectors stays, so switching
        // the toggle on again resumes the same faces.
        data->current_face_collector = NULL_TAG;
        TCM_UI_set_string_selection(data);
        TCM_UI_enter_step(data, data->current_step);
    }
    TCM_UI_refresh(data);
}

// Brings the toggled end's collector into line with the whole selection list after each gesture,
// rather than adding or removing the single pick. It does nothing while no face toggle is on.
int TCM_UI_face_gesture_cb(DLG_cb_data_s*, void* client, SEL_pick_data_s* pick) {
    TCM_UI_data_t* data = work(client);
    const int end = TCM_UI_toggled_end(data);
    if (end < 0 || pick == nullptr || data->selection == nullptr) return 0;
    SEL_list_p list = SEL_ask_list(data->selection);
    brevel::ScopeExit free_list([list] { SEL_free_list(list); });
    const int count = list ? list->count : 0;
    if (pick->reason == SEL_REASON_SELECT) {
        if (count > 0) {
            // The first pick creates the collector in the work part; later picks replace the rules
            // inside it, so its tag stays the same.
            if (data->current_face_collector != NULL_TAG)
                UI_SC_replace_rules_from_selection_list(list, data->current_face_collector, 0, 1, 0);
            else
                data->current_face_collector =
                    UI_SC_create_collector_from_selection_list(list, CONTEXT_ask_work_part(), 0, 1, 0);
        }
        if (data->current_face_collector != NULL_TAG) data->face_collectors[end] = data->current_face_collector;
    } else if (pick->reason == SEL_REASON_DESELECT && data->current_face_collector != NULL_TAG) {
        if (count > 0) {
            UI_SC_replace_rules_from_selection_list(list, data->current_face_collector, 0, 1, 0);
        } else {
            // The last face was deselected. Both references are cleared before the object is
            // logged for deletion, so neither the working tag nor the end's entry still names it.
            const tag_t collector = data->current_face_collector;
            data->current_face_collector = NULL_TAG;
            data->face_collectors[end] = NULL_TAG;
            if (auto* c = static_cast<Norvik::OM::Object*>(TAG_ask_pointer_of_tag(collector)))
                FFU_ja_log_object_to_delete(c);
        }
    }
    return 0;
}
