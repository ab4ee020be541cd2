// Duvuda Vodurod's sides and points: the "Constraint Face" toggles with the
// faces picked for a side's collector and a string's implicit constraints,
// and the alignment points that By Points alignment gives the sections (see
// ss_ui_dlg.h).
#include <algorithm>
#include <iterator>
#include <vector>

#include "earlier_release/freeform/ss_ui_dlg.h"
#include "earlier_release/freeform/ss_ui_dlg_internal.h"
#include "earlier_release/surfaces/section_collector_settings.h"
#include "frame/scope_guards.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxdialog/git.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxdialog/sel_options.h"
#include "hxentity/entity.h"
#include "hxfeature/eref.h"
#include "hxmessages/messages.h"
#include "hxmodel/ffu_list.h"
#include "hxpartdoc/part.h"
#include "hxsteps/sc_collector.h"

namespace ss_ui_dlg {

// List positions start at 1, so a result above 0 means found. A null string or a null list counts
// as not listed.
bool listed(SS_UI_data_t* data, const SS_UI_profile_t* p) {
    return p && ((data->sections && FFU_list_index_of(data->sections, p) > 0) ||
                 (data->guides && FFU_list_index_of(data->guides, p) > 0));
}

// The result is a copy, and the arrays from the query are freed before returning. A null string, a
// string without a section and a failed query all give an empty vector.
std::vector<tag_t> members_of(const SS_UI_profile_t* p) {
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

// Points into data->values, in the side order that kFaceItems also follows, so one index serves
// both the value and its item.
int* face_toggle(SS_UI_data_t* data, int side) {
    SS_UI_values_t& v = *data->values;
    int* toggles[SS_UI_SIDES] = {&v.start_section_face, &v.end_section_face, &v.start_guide_face, &v.end_guide_face};
    return toggles[side];
}

// May be called when no editing is going on: the flag keeps DPAL_deactivate paired with the
// DPAL_activate in SS_UI_specify_points.
void stop_point_editing(SS_UI_data_t* data) {
    if (data->dpal_active) DPAL_deactivate(&data->dpal);
    data->dpal_active = false;
}

}  // namespace ss_ui_dlg

namespace {

using ss_ui_dlg::by_points;
using ss_ui_dlg::error_dialog;
using ss_ui_dlg::face_toggle;
using ss_ui_dlg::kFaceItems;
using ss_ui_dlg::members_of;
using ss_ui_dlg::show_int;
using ss_ui_dlg::stop_point_editing;
using ss_ui_dlg::work;

// The host's gestures of the dialog's selection, for strings and faces alike.
constexpr int kGestureMask = 132;
// The host's face-picking settings of the collector (its reserved words).

int accept_all(tag_t*, int, void*, QJUI_selection_s*) { return 1; }

// The side whose "Constraint Face" toggle is on, tested in the order start
// guide, end guide, start section, end section; -1 for none.
int face_side(SS_UI_data_t* data) {
    // SS_UI_constraint_face_toggled clears the other toggles when one goes on, so the order
    // matters only if several were set some other way.
    for (int side : {2, 3, 0, 1})
        if (*face_toggle(data, side) != 0) return side;
    return -1;
}

bool side_string_exists(SS_UI_data_t* data, int side) {
    const int n = SS_UI_list_count(side < 2 ? data->sections : data->guides);
    return side % 2 == 0 ? n >= 1 : n >= 2;
}

// A face picked or released while a side's toggle is on: the selection's
// faces become the rules of the side's collector.
int face_select_cb(DLG_cb_data_s*, void* client, SEL_pick_data_s* pick) {
    SS_UI_data_t* data = work(client);
    const int side = face_side(data);
    // With no toggle on, the pick belongs to a string and is left alone. This lets
    // SS_UI_set_string_gestures keep the same callback installed while strings are picked.
    if (side < 0 || pick == nullptr || data->selection == nullptr) return 0;
    SEL_list_p list = SEL_ask_list(data->selection);
    // The guard frees the list on every way out, after the rules have been taken from it.
    brevel::ScopeExit free_list([list] { SEL_free_list(list); });
    const int count = list ? list->count : 0;
    tag_t* collector = SS_UI_side_collector(data, side);
    if (pick->reason == SEL_REASON_SELECT && count > 0) {
        // An existing collector keeps its tag and gets the whole selection as its new rules. Only
        // the first pick on a side without a collector makes one, and its tag is then stored both
        // as the active collector and in the side's slot.
        if (data->active_collector != NULL_TAG) {
            UI_SC_replace_rules_from_selection_list(list, data->active_collector, 0, 0, 0);
        } else {
            data->active_collector = UI_SC_create_collector_from_selection_list(list, CONTEXT_ask_work_part(), 0, 0, 0);
            *collector = data->active_collector;
        }
    } else if (pick->reason == SEL_REASON_DESELECT && data->active_collector != NULL_TAG) {
        // While faces remain, the rules are rebuilt from them. When the last face is released, the
        // collector itself is given up.
        if (count > 0) {
            UI_SC_replace_rules_from_selection_list(list, data->active_collector, 0, 0, 0);
        } else {
            // The object is looked up while its tag is still held. Afterwards both the side's slot
            // and active_collector are cleared, so that neither refers to the discarded collector
            // and the next pick makes a new one.
            if (auto* c = static_cast<Norvik::OM::Object*>(TAG_ask_pointer_of_tag(data->active_collector)))
                FFU_ja_log_object_to_delete(c);
            *collector = NULL_TAG;
            data->active_collector = NULL_TAG;
        }
    }
    // One constrained side with a collector is enough to update the preview, and the loop then
    // ends, so a pick causes at most one update here. Guide sides must also have their string.
    for (int s = 0; s < SS_UI_SIDES; ++s)
        if (*SS_UI_side_collector(data, s) != NULL_TAG && *SS_UI_side_continuity(data, s) > 0 &&
            (s < 2 || side_string_exists(data, s))) {
            SS_UI_update_preview(data);
            break;
        }
    return 0;
}

}  // namespace

// Switching on turns the selection over to faces for this side's collector; switching off gives it
// back to the strings and restarts the current step.
void SS_UI_constraint_face_toggled(SS_UI_data_t* data, int side, bool on) {
    *face_toggle(data, side) = on ? 1 : 0;
    if (!on) {
        // Back to the strings: the selection picks through the section
        // collector again.
        SS_UI_set_string_gestures(data);
        // Only the active collector is dropped. The side's own slot keeps its tag, so switching
        // the toggle on again finds the faces picked before.
        data->active_collector = NULL_TAG;
        // While quiet is set, SS_UI_update_preview shows no build errors, so a restart of the step
        // does not bother the user with them.
        data->quiet = true;
        SS_UI_start_step(data, data->step);
        data->quiet = false;
        return;
    }
    // Only one toggle may be on, because face_select_cb finds its side from the toggles. With two
    // on, the picks would go to whichever comes first in face_side.
    for (int other = 0; other < SS_UI_SIDES; ++other)
        if (other != side) {
            *face_toggle(data, other) = 0;
            show_int(data, kFaceItems[other], 0);
        }
    // Picking for strings is switched off first, so that it does not compete with the picking of
    // faces set up below.
    UI_SC_disable_collectors(data->selection);
    if (data->current && data->current->section) UI_SC_disable_section(data->current->section);
    // Faces only: the selection's picks go to the side's collector.
    if (data->selection) {
        SEL_clear_list(data->selection);
        SEL_set_defaults(data->selection, 0, 0, SEL_candidate_filter_t{}, &face_select_cb, data);
        GIT_set_gesture_mask(data->selection, kGestureMask);
        // The type filter is emptied before faces are put into it; in the opposite order the faces
        // would be dropped again.
        SEL_disable_all_types(&data->selection->type_filter);
        SEL_enable_all_faces(data->selection, true);
    }
    data->sc_data->face_rule = data->face_rule_type;
    // The loop above cleared the other toggles, so face_side gives the side just switched on. If
    // its slot is NULL_TAG, the active collector is empty too and face_select_cb makes one at the
    // first pick.
    data->active_collector = *SS_UI_side_collector(data, face_side(data));
    if (data->active_collector != NULL_TAG) {
        // The stored rule type is the fallback; the type suggested for the existing collector
        // replaces it only if the query succeeds.
        int type = data->face_rule_type;
        if (UI_SC_collector_ask_suggested_type(data->active_collector, &type, nullptr) == 0)
            data->sc_data->face_rule = type;
        // The collector's rules are the selection again, so that a pick adds
        // to them rather than replacing them.
        section_collector::put_rules_into_selection(data->selection, data->active_collector);
    }
    section_collector::set_face_picking(data->sc_data);
    UI_SC_enable_collectors(data->sc_data);
    mtPromptArea("Select constraint faces and continuity level");
}

void SS_UI_set_string_gestures(SS_UI_data_t* data) {
    if (data->selection == nullptr) return;
    SEL_set_defaults(data->selection, 0, 0, &accept_all, &face_select_cb, data);
    GIT_set_gesture_mask(data->selection, kGestureMask);
    GIT_set_snap_toolbar(data->selection, 1);
    // Removes the faces-only setting that SS_UI_constraint_face_toggled put into the filter, which
    // would otherwise still apply to the picking of strings.
    SEL_disable_all_types(&data->selection->type_filter);
}

// A member that fails a test is skipped without an error, so curves and edges between two faces
// add nothing. The result may be empty, and SS_UI_check_inputs then leaves the side as it is.
std::vector<tag_t> SS_UI_implicit_faces(const SS_UI_profile_t* profile) {
    std::vector<tag_t> faces;
    for (tag_t member : members_of(profile)) {
        // A member may be a reference to an edge. It is replaced by the edge it stands for, since
        // the type test below accepts solid edges only. A class id of 0 is never tested against.
        tag_t edge = member;
        if (Norvik::EDGE_REFERENCEClassId != 0 && OM_check_tag_class(member, Norvik::EDGE_REFERENCEClassId))
            edge = EREF_ask_qj_eid_of_eref(member);
        int type = 0, subtype = 0;
        if (edge == NULL_TAG || RM_ask_entity_type_and_subtype(edge, &type, &subtype) != 0 ||
            type != ENTITY_TYPE_SOLID || subtype != ENTITY_SUBTYPE_EDGE)
            continue;
        const tag_t kernel = ES_solid_ask_keldon_tag(edge);
        if (kernel == NULL_TAG || !JQ_ENTITY_is(kernel)) continue;
        int count = 0;
        tag_t* kernel_faces = nullptr;
        if (JQ_EDGE_ask_faces(kernel, &count, &kernel_faces) != 0) continue;
        brevel::ScopeExit free_faces([kernel_faces] { JQ_MEMORY_free(kernel_faces); });
        if (count != 1) continue;  // a sheet's boundary edge bounds one face
        // The kernel's face is turned back into the tag that face rules use as their seed.
        const tag_t face = qxlook(kernel_faces[0]);
        // Neighbouring edges often bound the same face: three edges, two on one face and one on
        // another, give two faces, in the order they were met.
        if (face != NULL_TAG && std::find(faces.begin(), faces.end(), face) == faces.end()) faces.push_back(face);
    }
    return faces;
}

// Returns 0 on success. The faces are added to what the side already has, and a side without a
// collector gets a new one whose tag is stored in its slot.
int SS_UI_add_faces_to_side(SS_UI_data_t* data, int side, const std::vector<tag_t>& faces) {
    std::vector<SC_rule_s> rules;
    tag_t* collector = SS_UI_side_collector(data, side);
    if (*collector != NULL_TAG) {
        int n = 0;
        SC_rule_s* kept = nullptr;
        // The present rules are read first because the whole list is handed back below: two kept
        // rules and three faces make five rules. If they cannot be read, the collector is left
        // unchanged.
        if (int status = SC_collector_ask_rules(*collector, &n, &kept); status != 0) return status;
        brevel::ScopeExit free_kept([kept] { SM_free(kept); });
        // Copied here because the guard frees the queried array at the end of this block.
        rules.assign(kept, kept + n);
    }
    for (tag_t face : faces) {
        SC_rule_s rule{};
        rule.type = SC_RULE_FACES;
        rule.seed = face;
        rules.push_back(rule);
    }
    if (*collector != NULL_TAG) {
        logical changed = false;
        return SC_collector_set_rules(*collector, static_cast<int>(rules.size()), rules.data(), &changed);
    }
    SC_collector* made =
        SC_collectorFactory::from_rules(CONTEXT_ask_work_part(), static_cast<int>(rules.size()), rules.data());
    // On failure the side's slot stays NULL_TAG, so it never holds a half-made collector.
    if (made == nullptr) return SC_ERR_BAD_RULE;
    *collector = OM_ask_object_tag(made);
    return 0;
}

// By Points takes effect only with two or more sections; any other case ends the editing of points
// and returns to picking strings. Both ways finish with a preview update.
void SS_UI_alignment_changed(SS_UI_data_t* data, int alignment) {
    data->values->alignment = alignment;
    const bool two = SS_UI_list_count(data->sections) > 1;
    if (alignment == 2 && two) {
        // Set before the call below, because SS_UI_specify_points may itself switch the toggle
        // back to 0.
        data->values->specify_points = 1;
        show_int(data, SS_UI_ITEM_SPECIFY_POINTS, 1);
        SS_UI_specify_points(data, true);
        // By Points: no rebuild and G0 on every side.
        data->rebuild->rebuild_type[0] = data->rebuild->rebuild_type[1] = 0;
        show_int(data, SS_UI_ITEM_SECTION_MODE, 0);
        show_int(data, SS_UI_ITEM_GUIDE_MODE, 0);
        static constexpr int kSideItems[SS_UI_SIDES] = {SS_UI_ITEM_START_SECTION, SS_UI_ITEM_END_SECTION,
                                                        SS_UI_ITEM_START_GUIDE, SS_UI_ITEM_END_GUIDE};
        // With continuity 0 on all sides, SS_UI_check_inputs asks for no constraint faces.
        for (int side = 0; side < SS_UI_SIDES; ++side) {
            *SS_UI_side_continuity(data, side) = 0;
            show_int(data, kSideItems[side], 0);
        }
    } else {
        data->values->specify_points = 0;
        show_int(data, SS_UI_ITEM_SPECIFY_POINTS, 0);
        // Point editing ends before the step restarts, so that the selection is free for strings
        // again.
        stop_point_editing(data);
        data->quiet = true;
        SS_UI_start_step(data, data->step);
        data->quiet = false;
        if (alignment == 2) error_dialog("At least two sections are required for By Points alignment option.");
    }
    // By Points chosen with too few sections is undone here once the strings are complete: with
    // one section and one guide, the preview finds fewer than two sections and sets the alignment
    // to 0.
    SS_UI_update_preview(data);
}

// Switching on activates the point editing and shows the points or loads default ones. Switching
// off, or finding too few sections, ends the editing and restarts the string step.
void SS_UI_specify_points(SS_UI_data_t* data, bool on) {
    if (on) {
        if (!data->dpal_active) {
            UI_SC_disable_collectors(data->selection);
            DPAL_activate(&data->dpal);
            data->dpal_active = true;
        }
        // Points loaded earlier are only shown again, not replaced by defaults, so changes made to
        // them survive switching the toggle off and on.
        if (DPAL_is_loaded(&data->dpal)) {
            DPAL_blank(&data->dpal, false);
        } else {
            data->builder_profile_loaded = true;
            SS_UI_reset_section_cmp(data);
            if (SS_UI_load_profile_to_builder(data->sections, data->builder, data->builder_profile, 0) != 0) {
                error_dialog("Some Section is invalid.");
                return;
            }
            data->builder_profile_loaded = true;
            int n = 0;
            SC_section** sections = nullptr;
            SS_UI_ask_sections(data->sections, &n, &sections);
            // Frees only the array; the sections in it still belong to the strings.
            brevel::ScopeExit free_sections([sections] { SM_free(sections); });
            if (n < 2) {
                data->values->specify_points = 0;
                show_int(data, SS_UI_ITEM_SPECIFY_POINTS, 0);
                error_dialog("At least two sections are required for By Points alignment option.");
                // Clearing the flag skips the early return below, so the code for switching off
                // also undoes the activation made above.
                on = false;
            } else if (DPAL_load_default(&data->dpal, data->builder_profile, n, sections) != 0) {
                error_dialog("Some Section is invalid.");
            } else {
                // From here on SS_UI_check_inputs accepts By Points; before this it would refuse
                // and switch the toggle off.
                data->points_valid = true;
            }
        }
        if (on) {
            if (data->dialog) MT_control_menu(data->dialog);
            return;
        }
    }
    stop_point_editing(data);
    // Both flags are set only for the restart of the step and must be cleared right after it, or
    // later previews would stay without messages.
    data->completing = true;
    data->quiet = true;
    SS_UI_start_step(data, data->step);
    data->completing = false;
    data->quiet = false;
}

void SS_UI_dpal_cb(void* user_data, DPAL_point_change_reason_t reason, int) {
    // Loading is not a change by the user. A preview during DPAL_load_default would also come too
    // early, since points_valid is set only after that call returns.
    if (reason != 0 && reason != DPAL_POINTS_LOADED) SS_UI_update_preview(static_cast<SS_UI_data_t*>(user_data));
}
