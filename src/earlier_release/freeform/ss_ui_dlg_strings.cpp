// Duvuda Vodurod's strings: picking a section or guide string with the
// host's section collector, completing, re-selecting and reversing it, its
// row and drawing, the list buttons, Switch Strings, the sides' "Constraint
// Face" toggles and the alignment points that follow the sections (see
// ss_ui_dlg.h).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "earlier_release/freeform/ss_ui_dlg.h"
#include "earlier_release/freeform/ss_ui_dlg_internal.h"
#include "earlier_release/freeform/general_surf_ui_method_internal.h"
#include "earlier_release/freeform/general_surf_ui_method_parms.h"
#include "earlier_release/surfaces/section_collector_settings.h"
#include "frame/scope_guards.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity.h"
#include "hxeval/curve_enquiry.h"
#include "hxeval/evc.h"
#include "hxeval/evcrv.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeature/eref.h"
#include "hxmessages/messages.h"
#include "hxfeature/cmerr.h"
#include "hxmodel/ffu_list.h"
#include "hxmodel/modl_query.h"
#include "hxpartdoc/part.h"
#include "hxsteps/sc_collector.h"
#include "hxsteps/sc_section_query.h"
#include "styled_surfaces/general_surf_ui_method.h"
#include "surfaces_from_curves/ui_message_box.h"

namespace {

// With By Points alignment and points loaded, a section that was added
// (appended last) or picked again gets one point per set: the sections go
// into a renewed builder profile first, whose corners the points follow.
void points_follow_section(SS_UI_data_t* data, SS_UI_profile_t* p, bool added) {
    // Points exist only for By Points alignment and once they have been loaded; in the other cases
    // the builder profile is left as it is.
    if (!ss_ui_dlg::by_points(data) || !DPAL_is_loaded(&data->dpal)) return;
    SS_UI_reset_section_cmp(data);
    if (SS_UI_load_profile_to_builder(data->sections, data->builder, data->builder_profile, 0) != 0) return;
    data->builder_profile_loaded = true;
    int n = 0;
    SC_section** list = nullptr;
    SS_UI_ask_sections(data->sections, &n, &list);
    brevel::ScopeExit free_list([list] { SM_free(list); });
    // A single section has nothing to be aligned with, so points are touched from the second
    // section on. The guard above frees the array on this return too.
    if (n < 2) return;
    // An update names the section by its place counted from 0, while the list counts from 1: the
    // third listed section is passed as 2. An added section needs no place and is passed as -1.
    if (added)
        DPAL_add_alignment_points(&data->dpal, data->builder_profile, n, list, -1);
    else
        DPAL_update_alignment_points(&data->dpal, data->builder_profile, n, list,
                                     FFU_list_index_of(data->sections, p) - 1);
}

constexpr int kPointEntityType = 2;
constexpr int kAllViews = -3;
constexpr int kStringRulesOffered = 103, kStringPicks = 5;

using ss_ui_dlg::by_points;
using ss_ui_dlg::error_dialog;
using ss_ui_dlg::face_toggle;
using ss_ui_dlg::kFaceItems;
using ss_ui_dlg::listed;
using ss_ui_dlg::members_of;
using ss_ui_dlg::show_int;
using ss_ui_dlg::stop_point_editing;
using ss_ui_dlg::work;

// The list is looked up at each call, because SS_UI_switch_strings exchanges the two pointers; one
// kept across a switch would name the other kind of string.
FFU_list_s* list_of(SS_UI_data_t* data, bool sections) { return sections ? data->sections : data->guides; }

// The type counts only when the query answered 0, so an object that cannot be queried is treated
// as no point.
bool is_point(tag_t object) {
    int type = 0, subtype = 0;
    return RM_ask_entity_type_and_subtype(object, &type, &subtype) == 0 && type == kPointEntityType;
}

// The callers see to it that the string in `current` is already in a list or already freed, so no
// string hangs on this pointer alone when it is filled anew.
void new_current(SS_UI_data_t* data) { SS_UI_construct_profile_data(data, &data->current); }

// `current` is null afterwards in every case. A listed string still belongs to its list and is
// left alone; an unlisted one has no other owner, so its contents are cleaned and then the record
// itself is freed by the guard.
void drop_unlisted_current(SS_UI_data_t* data) {
    SS_UI_profile_t* current = data->current;
    const bool keep = current == nullptr || listed(data, current);
    data->current = nullptr;
    if (keep) return;
    brevel::ScopeExit free_current([current] { SM_free(current); });
    SS_UI_clean_profile_data(current);
}

void deselect_lists(SS_UI_data_t* data) {
    if (data->dialog == nullptr) return;
    mtDeselectAllListItems(data->dialog, SS_UI_ITEM_SECTION_LIST);
    mtDeselectAllListItems(data->dialog, SS_UI_ITEM_GUIDE_LIST);
}

// The stored toggle and the dialog item are cleared together, because toolbar_cb reads the stored
// one to decide whether a rule change is meant for faces or for the current string.
void faces_off(SS_UI_data_t* data) {
    for (int side = 0; side < SS_UI_SIDES; ++side) {
        *face_toggle(data, side) = 0;
        show_int(data, kFaceItems[side], 0);
    }
}

// ---- collector callbacks -------------------------------------------------------

int filter_cb(tag_t object, void*, void*, void* client) {
    SS_UI_data_t* data = work(client);
    if (data->pending_point != NULL_TAG) return 0;
    // With a feature record at hand, an object must also pass that feature's time stamp check;
    // without a record the check is skipped.
    if (data->frec && !MODL_check_eid_time_stamp(data->frec, object, 0)) return 0;
    return 1;
}

// One toolbar serves faces and strings. With a face toggle on, the method's flags become the face
// rule, and zero flags leave the last face rule standing. With both off, the method is stored in
// the current string as well as in the collector data, so that SS_UI_start_step can offer the same
// rule again when that string is reopened.
void toolbar_cb(void* client) {
    SS_UI_data_t* data = work(client);
    UI_SC_toolbar_method_data_s method{};
    if (UI_SC_ask_toolbar_method(&method) != 0) return;
    bool faces = false;
    for (int side = 0; side < SS_UI_SIDES; ++side) faces = faces || *face_toggle(data, side) != 0;
    if (faces) {
        if (method.flags != 0) {
            data->sc_data->face_rule = method.flags;
            data->face_rule_type = method.flags;
        }
    } else if (data->current) {
        data->current->rule_type = method.method;
        data->sc_data->curve_rule = method.method;
    }
}

// The string the pick re-selected: a complete listed string one of whose
// curves (or edges of its references) is the seed of the pick; null for none.
SS_UI_profile_t* reselected(SS_UI_data_t* data, bool sections, double point[3]) {
    tag_t seed = NULL_TAG;
    const double help[3] = {0, 0, 0};
    // The call fills `point` along with the seed; complete_in_step uses it afterwards to find out
    // which half of the string was picked.
    if (UI_SC_ask_seed_entity(&seed, help, point) != 0 || seed == NULL_TAG) return nullptr;
    FFU_list_s* list = list_of(data, sections);
    for (int i = 1; i <= SS_UI_list_count(list); ++i) {
        SS_UI_profile_t* p = SS_UI_list_at(list, i);
        for (tag_t m : members_of(p)) {
            // A member matches directly or through an edge reference standing for the picked edge.
            // The class tests come first, so that only a real edge reference is asked for its
            // edge.
            const bool match = m == seed || (Norvik::EDGE_REFERENCEClassId != 0 &&
                                             OM_check_tag_class(m, Norvik::EDGE_REFERENCEClassId) &&
                                             EREF_ask_qj_eid_of_eref(m) == seed);
            // The first string holding the seed decides. If it is incomplete the answer is null at
            // once, and later strings are not looked at.
            if (match) return p->complete ? p : nullptr;
        }
    }
    return nullptr;
}

// The curve a string is drawn with, made from its section's profile.
QF_CURVE_struct_s* curve_of(SS_UI_data_t* data, SS_UI_profile_t* p) {
    if (p->section == nullptr) return nullptr;
    CM_profile* profile = nullptr;
    const double tolerances[2] = {data->g0_tolerance, data->g1_tolerance};
    if (CMP_build_cm_profile_from_section_builder(OM_ask_object_tag(p->section), p->forward ? 1 : 0, 0, tolerances, 0,
                                                  0, &profile) != 0 ||
        profile == nullptr)
        return nullptr;
    brevel::ScopeExit free_profile([profile] { CMP_delete_profile(profile); });
    double tol[2] = {data->g0_tolerance, data->g1_tolerance};
    int error = 0;
    QF_CURVE_struct_s* curve = SS_UI_convert_profile_to_curve(data->frec, profile, tol, &error);
    // The curve is the caller's only once the profile is gone.
    brevel::ScopeExit free_curve([curve] {
        if (curve) evcrvf(curve);
    });
    // The profile goes while free_curve still holds the curve, so a throw here frees the curve as
    // well. After the release the caller owns it and must free it with evcrvf, as
    // SS_UI_display_string does with the one it replaces.
    free_profile.end();
    free_curve.release();
    return curve;
}

// A complete new string goes into its list (at the insert position, else
// last) and is drawn.
// A string the list refused is dropped (reported), so that no string is
// left in neither the list nor `current`.
bool list_new_string(SS_UI_data_t* data, bool sections, SS_UI_profile_t* p) {
    FFU_list_s* list = list_of(data, sections);
    // Set before the refresh below, since SS_UI_refresh_list gives an incomplete string neither a
    // row nor a drawing.
    p->complete = true;
    const int position = data->insert_position;
    const int status = position > 0 ? FFU_list_insert_at(list, position, p) : FFU_list_append(list, p);
    // An insert position serves one string only. It is cleared even when the list refuses the
    // string, so the next one is appended.
    data->insert_position = 0;
    if (status != 0) {
        // `current` lets go of the string before it is freed, so that the drop and start routines
        // cannot come across a freed record. The inner block ends, and the string with it, before
        // the error is printed.
        data->current = nullptr;
        {
            brevel::ScopeExit free_string([p] { SM_free(p); });
            SS_UI_clean_profile_data(p);
        }
        CMERR_print_error(status);
        return false;
    }
    if (position == 0) p->index = SS_UI_list_count(list);
    SS_UI_refresh_list(data, sections);
    return true;
}

// Ends the string in `current`. An empty new string moves to the other step, an empty listed one
// is refused, a new one started on a listed string gives way to that string, and the rest are
// listed or redrawn. SS_UI_complete_string sets `completing` around this, which keeps
// SS_UI_section_changed from acting on changes made here until SS_UI_start_step clears the flag.
void complete_in_step(SS_UI_data_t* data, bool sections) {
    SS_UI_profile_t* p = data->current;
    const std::vector<tag_t> members = members_of(p);
    const bool is_new = !listed(data, p);
    if (members.empty()) {
        // A listed string that lost its last curve stays `current`, so the next picks can fill it
        // again.
        if (!is_new) {
            mtStatusArea("Cannot leave section empty");
            return;
        }
        // An empty new string moves on to the other step.
        data->step = sections ? 1 : 0;
        show_int(data, SS_UI_ITEM_STEPS, data->step);
        data->values->shown_step = data->step;
        if (!sections && SS_UI_strings_complete(data))
            MT_set_default_action(data->dialog, -2, 0);
        else
            MT_set_default_action(data->dialog, SS_UI_ITEM_STEPS, data->step);
        SS_UI_start_step(data, data->step);
        return;
    }
    if (is_new) {
        double point[3] = {0, 0, 0};
        if (SS_UI_profile_t* again = reselected(data, sections, point)) {
            // A re-selected start picked in its far half turns the string round.
            if (again->curve == nullptr) again->curve = curve_of(data, again);
            double range[2] = {0, 1}, closest[3] = {}, t = 0;
            // The closest point answers 1 for a foot on the curve, 2 for an end.
            const auto found = [&] {
                const int status = EVC_ask_closest_point(again->curve, point, &t, closest);
                return status == 1 || status == 2;
            };
            // The parameter is scaled to the curve's range: with a range of 2 to 6, a foot at 5
            // gives 0.75 and turns the string round, while one at 3 gives 0.25 and leaves it. A
            // range without length is divided by 1 instead. The null test must stay first, since
            // both calls after it use the curve.
            if (again->curve && evcrvp(again->curve, range) == 0 && found() &&
                (t - range[0]) / (range[1] - range[0] > 0 ? range[1] - range[0] : 1) > 0.5) {
                // The host's section, the `forward` flag and the section's alignment points have
                // to turn together; the drawing is made from the flag, so the string is redrawn
                // last. The points count sections from 0, hence the -1.
                SC_section_reverse(again->section);
                again->forward = !again->forward;
                if (sections && DPAL_is_loaded(&data->dpal))
                    DPAL_reverse_nth_section(&data->dpal, FFU_list_index_of(data->sections, again) - 1);
                SS_UI_display_string(data, again, sections);
            }
            // The new string served only to carry the pick that named the listed one, so it is
            // thrown away and a fresh one takes its place.
            drop_unlisted_current(data);
            new_current(data);
            SS_UI_start_step(data, data->step);
            return;
        }
        list_new_string(data, sections, p);
        if (sections) points_follow_section(data, p, true);
    } else {
        // The flag must be up before the redraw, because SS_UI_display_string returns at once for
        // an incomplete string. The string keeps its place in the list, so only it is drawn again.
        p->complete = true;
        SS_UI_display_string(data, p, sections);
        if (sections) points_follow_section(data, p, false);
    }
    new_current(data);
    deselect_lists(data);
    // `members` was read before the string was listed, so it still describes the finished string
    // although `current` is already a new one. After a string made of a lone point, the step
    // returns to sections once there are two guides, and the point stops being pending.
    if (members.size() == 1 && is_point(members.front())) {
        if (SS_UI_list_count(data->guides) > 1) data->step = 0;
        data->pending_point = NULL_TAG;
    }
    SS_UI_start_step(data, data->step);
}

}  // namespace

int SS_UI_list_count(FFU_list_s* list) {
    // A negative count is taken as 0, so loops over the list simply do not run.
    const int n = list ? FFU_list_count(list) : 0;
    return n < 0 ? 0 : n;
}

// Positions count from 1 while dialog rows count from 0, which is why callers holding a row pass
// row + 1. Without a list the answer is null.
SS_UI_profile_t* SS_UI_list_at(FFU_list_s* list, int position) {
    return list ? static_cast<SS_UI_profile_t*>(FFU_list_at(list, position)) : nullptr;
}

int SS_UI_member_count(const SS_UI_profile_t* profile) { return static_cast<int>(members_of(profile).size()); }

// Answers the first selected row, counted from 0, or -1 when there is no dialog, the query fails
// or nothing is selected. The row is copied out before the query's storage is freed.
int SS_UI_chosen_row(SS_UI_data_t* data, bool sections) {
    if (data->dialog == nullptr) return -1;
    MT_list_query_s query{};
    if (mtQueryList(data->dialog, sections ? SS_UI_ITEM_SECTION_LIST : SS_UI_ITEM_GUIDE_LIST, &query) != 0) return -1;
    const int row = query.selected_count > 0 ? query.selected[0] : -1;
    mtFreeListQuery(&query);
    return row;
}

// Restarts picking for a step, also when the step stays the same. The old collectors and selection
// go first, the collector data is then filled from the current string, and only after that are the
// collectors enabled and the string's section handed to them. A step other than 0 or 1 gets no
// collectors.
void SS_UI_start_step(SS_UI_data_t* data, int step) {
    UI_SC_disable_collectors(data->selection);
    if (data->selection) SEL_clear_list(data->selection);
    // Point editing and string picking do not run together, so under By Points the toggle is
    // cleared and the editing stopped before the collectors come back.
    if (by_points(data)) {
        data->values->specify_points = 0;
        show_int(data, SS_UI_ITEM_SPECIFY_POINTS, 0);
        stop_point_editing(data);
    }
    if (step == 0 || step == 1) {
        UI_SC_data_s* sc = data->sc_data;
        sc->face_rule = 0;
        sc->filter = &filter_cb;
        sc->filter_data = data;
        sc->rule_callback = &toolbar_cb;
        sc->rule_data = data;
        sc->feature = data->frec;
        // Only a real change of step leaves a listed string behind. SS_UI_choose_row sets
        // `data->step` before calling, so the string it has just chosen stays current.
        if (data->current && listed(data, data->current) && step != data->step) new_current(data);
        if (data->current == nullptr) new_current(data);
        SS_UI_profile_t* p = data->current;
        if (p && p->section) {
            sc->curve_rule = p->rule_type;
            // A listed string may be reopened with a rule its section suggests. When the section
            // gives none, the rule stored by toolbar_cb, set just above, stands.
            if (listed(data, p)) {
                int type = p->rule_type, stop = 0, tangent = 0;
                if (UI_SC_section_ask_suggested_type(p->section, &type, &stop, &tangent, nullptr, nullptr) == 0)
                    sc->curve_rule = type;
            }
        }
        // String picking: the curve rules 103 offered, five picks.
        section_collector::set_string_picking(sc, kStringRulesOffered, kStringPicks);
        UI_SC_enable_collectors(sc);
        if (p && p->section)
            UI_SC_complete_section(data->selection, p->section, &SS_UI_section_changed, 1, &SS_UI_complete_string,
                                   data);
        // Cleared only after the section has gone to the collectors, so a caller that raised the
        // flag, such as SS_UI_choose_row, keeps SS_UI_section_changed quiet meanwhile.
        data->completing = false;
    }
    data->step = step;
    data->values->shown_step = step == 1 ? 1 : 0;
    if (data->dialog) {
        MT_control_menu(data->dialog);
        SS_UI_refresh_navigation(data);
        MT_set_default_action(data->dialog, SS_UI_ITEM_STEPS, step);
    }
    mtPromptArea(step == 0 ? "Select section(s) or re-select starting entity of any section."
                           : step == 1 ? "Select guide(s)" : "");
    SS_UI_update_preview(data);
}

// Follows each change to the current string's section: it keeps track of a point that waits for a
// partner, sets the prompt, and with single selection completes the string at once. It does
// nothing while `completing` is set.
int SS_UI_section_changed(SC_section*, void*, logical added, void* client) {
    SS_UI_data_t* data = work(client);
    if (data->completing) return 0;
    SS_UI_profile_t* p = data->current;
    const std::vector<tag_t> members = members_of(p);
    if (added) {
        const char* cue = data->step == 1 ? "Select curves/edges to add to guide, or use MB2 to complete guide."
                                          : "Select curves/edges to add to section, or use MB2 to complete section.";
        if (members.size() == 1 && is_point(members.front())) {
            data->pending_point = members.front();
            cue = "Snap to another point, or use MB2 to complete the string";
        } else if (members.size() > 1) {
            if (data->pending_point != NULL_TAG) {
                // A curve after a point: the point is no part of the string.
                int rule = -1;
                // The point is removed through the rule that brought it in, so a rule must be
                // found first. The point itself is logged for deletion either way.
                if (SC_section_ask_rule_of_entity(p->section, data->pending_point, &rule) == 0 && rule >= 0)
                    SC_section_remove_rule(p->section, rule);
                FFU_ja_log_entity_to_delete(data->pending_point);
                data->pending_point = NULL_TAG;
            }
            // The members are read again because the removal above may have changed them. From a
            // point and an edge only the edge is left and nothing is pending; from two points the
            // second one is left and becomes the pending point.
            const std::vector<tag_t> now = members_of(p);
            if (!now.empty() && is_point(now.back())) {
                data->pending_point = now.back();
                cue = "Snap to another point, or use MB2 to complete the string";
            }
        }
        mtPromptArea(cue);
        // Completion restarts the step, and that already refreshes the menu and the navigation, so
        // the refresh at the end is passed over.
        if (data->values->single_selection) {
            SS_UI_complete_string(nullptr, data);
            return 0;
        }
    } else {
        // Erasing also clears `complete`, so the string has no row or drawing on the next refresh
        // until it is completed again.
        if (p) SS_UI_erase_string(data, p);
        if (data->pending_point != NULL_TAG && members.size() <= 1) data->pending_point = NULL_TAG;
    }
    if (data->dialog) {
        MT_control_menu(data->dialog);
        SS_UI_refresh_navigation(data);
    }
    return 0;
}

// The flag stops a second completion from starting inside the first. Any step but 1 is treated as
// the sections step.
int SS_UI_complete_string(void*, void* client) {
    SS_UI_data_t* data = work(client);
    if (data->completing || data->current == nullptr) return 0;
    data->completing = true;
    complete_in_step(data, data->step != 1);
    data->completing = false;
    return 0;
}

void SS_UI_display_string(SS_UI_data_t* data, SS_UI_profile_t* p, bool is_section) {
    if (p == nullptr || !p->complete) return;
    const std::vector<tag_t> members = members_of(p);
    char name[32];
    std::snprintf(name, sizeof name, "%s", is_section ? "Section " : "Guide ");
    GENSURF_STRING_display_one_name(p->forward ? 1 : 0, 1, true, DISPLAY_ask_pre_sel_color(),
                                    static_cast<int>(members.size()), members.data(), p->index - 1, name,
                                    &p->name_label);
    DSS_TEMP_view_spec_s views{};
    DSS_TEMP_get_view_spec_from_opt(kAllViews, &views);
    if (p->cone_label != 0) DSS_TEMP_delete_by_label(views, static_cast<int>(p->cone_label), true);
    p->cone_label = 0;
    // The old curve is freed and its pointer cleared before a new one is made, so a failing
    // curve_of leaves null and not a freed curve.
    if (p->curve) evcrvf(p->curve);
    p->curve = nullptr;
    p->curve = curve_of(data, p);
    double range[2] = {0, 0}, at[6] = {};
    // Up to here the name is already shown; a string whose curve cannot be made or evaluated keeps
    // the name, has no cone, and its cone label stays 0.
    if (p->curve == nullptr || evcrvp(p->curve, range) != 0 || evcrve(p->curve, range[0], 1, at) != 0) return;
    // `at` holds the start point in its first three numbers and the first derivative in the last
    // three. Both are changed in place before the cone is drawn from them.
    gensurf_internal::cone_into_work_occurrence(at, at + 3);
    const int label = DSS_TEMP_new_label();
    p->cone_label = static_cast<unsigned>(label);
    brevel::ScopeExit end_label([label] { DSS_TEMP_end_label(label); });
    DSS_TEMP_display_coneheads(kAllViews, DISPLAY_ask_pre_sel_color(), 1, 2, 0.6, 1, 0.075, 3, 1, at, at + 3);
}

// Removes the drawing and the curve but leaves the section and its members, so the string can
// still be picked further. A label of 0 means nothing is displayed, and zeroing both makes a
// second call harmless.
void SS_UI_erase_string(SS_UI_data_t*, SS_UI_profile_t* p) {
    if (p == nullptr) return;
    DSS_TEMP_view_spec_s views{};
    DSS_TEMP_get_view_spec_from_opt(kAllViews, &views);
    for (unsigned* label : {&p->name_label, &p->cone_label}) {
        if (*label != 0) DSS_TEMP_delete_by_label(views, static_cast<int>(*label), true);
        *label = 0;
    }
    if (p->curve) evcrvf(p->curve);
    p->curve = nullptr;
    p->complete = false;
}

// Rebuilds rows, numbers and drawings of one kind from its list, so it is called after each change
// of order or number. An incomplete string still gets its index but no row. The third string, for
// instance, is written as number 3 and inserted at row 2.
void SS_UI_refresh_list(SS_UI_data_t* data, bool sections) {
    FFU_list_s* list = list_of(data, sections);
    const int item = sections ? SS_UI_ITEM_SECTION_LIST : SS_UI_ITEM_GUIDE_LIST;
    if (data->dialog) mtDeleteAllListItems(data->dialog, item);
    const char* word = nat110(sections ? "Section" : "Guide");
    for (int i = 1; i <= SS_UI_list_count(list); ++i) {
        SS_UI_profile_t* p = SS_UI_list_at(list, i);
        if (p == nullptr) continue;
        p->index = i;
        if (!p->complete) continue;
        char row[64];
        std::snprintf(row, sizeof row, "%s %d ", word, i);
        const char* rows[] = {row};
        if (data->dialog) mtInsertListItems(data->dialog, item, i - 1, 1, rows);
        SS_UI_display_string(data, p, sections);
    }
}

namespace {

// The alignment points a By Points surface keeps with its section
// profiles, loaded hidden. The profiles stand for the feature's strings in
// order: when a string could not be loaded (an older profile skipped) they
// no longer match the list, and nothing is loaded.
void load_feature_points(SS_UI_data_t* data) {
    std::vector<CM_profile_s*> profiles = gensurf_parms::read(data->frec).section_profiles;
    int n = 0;
    SC_section** sections = nullptr;
    SS_UI_ask_sections(data->sections, &n, &sections);
    brevel::ScopeExit free_sections([sections] { SM_free(sections); });
    if (n == 0 || static_cast<int>(profiles.size()) != n) return;
    int status = 0;
    DPAL_load_from_profile(&data->dpal, n, sections, profiles.data(), &status);
    if (status != 0 || !DPAL_is_loaded(&data->dpal)) return;
    DPAL_blank(&data->dpal, true);
    data->points_valid = true;
}

}  // namespace

// The points come last, since they are loaded against the sections in the list.
void SS_UI_fill_lists(SS_UI_data_t* data) {
    SS_UI_refresh_list(data, false);
    SS_UI_refresh_list(data, true);
    if (by_points(data)) load_feature_points(data);
}

void SS_UI_choose_step(SS_UI_data_t* data, int step) {
    deselect_lists(data);
    // With the face toggles off, a rule chosen on the toolbar in the new step goes to the string
    // again.
    faces_off(data);
    data->quiet = true;
    SS_UI_start_step(data, step);
    data->completing = false;
    data->quiet = false;
}

void SS_UI_choose_row(SS_UI_data_t* data, bool sections, int row) {
    if (row < 0) return;
    if (data->dialog) mtDeselectAllListItems(data->dialog, sections ? SS_UI_ITEM_GUIDE_LIST : SS_UI_ITEM_SECTION_LIST);
    data->insert_position = 0;
    data->step = sections ? 0 : 1;
    show_int(data, SS_UI_ITEM_STEPS, data->step);
    SS_UI_profile_t* chosen = SS_UI_list_at(list_of(data, sections), row + 1);
    // An empty current string needs a decision first. If it is listed, it must be filled before
    // another row can be chosen, and the message appears only when the chosen row holds a complete
    // string. If it is new, it is dropped.
    if (data->current && SS_UI_member_count(data->current) == 0) {
        if (listed(data, data->current)) {
            if (chosen && chosen->complete)
                error_dialog(sections ? "Deselected section must be replaced with new profile."
                                      : "Deselected guide must be replaced with new profile.");
            return;
        }
        drop_unlisted_current(data);
    }
    if (chosen == nullptr) return;
    // A new string with some curves picked but not completed is given up too, as `current` is
    // about to point elsewhere and nothing else would own it.
    if (data->current && !listed(data, data->current)) drop_unlisted_current(data);
    data->current = chosen;
    const std::vector<tag_t> members = members_of(chosen);
    if (!sections && members.size() == 1 && is_point(members.front())) data->pending_point = members.front();
    data->completing = true;
    data->quiet = true;
    SS_UI_start_step(data, data->step);
    data->completing = false;
    data->quiet = false;
}

void SS_UI_insert_before(SS_UI_data_t* data) {
    const int guide = SS_UI_chosen_row(data, false), section = SS_UI_chosen_row(data, true);
    // A chosen guide row goes before a chosen section row. Row 2 gives position 3, as list
    // positions start at 1, and 0 means that list_new_string appends.
    data->insert_position = guide >= 0 ? guide + 1 : section >= 0 ? section + 1 : 0;
    // While a listed string is current, the next picks would change that string; a new one is
    // started so that they make the string to insert.
    if (data->insert_position > 0 && listed(data, data->current)) {
        new_current(data);
        SS_UI_start_step(data, data->step);
    }
}

void SS_UI_move_string(SS_UI_data_t* data, bool up) {
    const int guide = SS_UI_chosen_row(data, false);
    const bool sections = guide < 0;
    const int row = sections ? SS_UI_chosen_row(data, true) : guide;
    if (row < 0) return;
    FFU_list_s* list = list_of(data, sections);
    // Moving row 2 up gives row 1, which exchanges list positions 3 and 2. The first row cannot go
    // up nor the last one down.
    const int other = up ? row - 1 : row + 1;
    if (other < 0 || other >= SS_UI_list_count(list)) return;
    FFU_list_exchange(list, row + 1, other + 1);
    if (sections && DPAL_is_loaded(&data->dpal))
        DPAL_swap_sections(&data->dpal, row, other);
    SS_UI_refresh_list(data, sections);
    // The refresh deleted and rebuilt the rows, so the moved string is selected again at its new
    // row, ready for another move.
    if (data->dialog) mtSelectFromListItem(data->dialog, sections ? SS_UI_ITEM_SECTION_LIST : SS_UI_ITEM_GUIDE_LIST, other);
    SS_UI_update_preview(data);
}

void SS_UI_remove_string(SS_UI_data_t* data) {
    const int guide = SS_UI_chosen_row(data, false);
    const bool sections = guide < 0;
    const int row = sections ? SS_UI_chosen_row(data, true) : guide;
    if (row < 0) return;
    FFU_list_s* list = list_of(data, sections);
    // The alignment points lose the same section, by its row counted from 0, so that both keep the
    // same order.
    if (sections && DPAL_is_loaded(&data->dpal))
        DPAL_delete_nth_section(&data->dpal, row);
    SS_UI_profile_t* p = SS_UI_list_at(list, row + 1);
    if (p && p->section) UI_SC_section_hide(p->section, true);
    SS_UI_erase_string(data, p);
    // Must come before drop_unlisted_current: once removed, the string is no longer listed and
    // would be cleaned there a second time through `current`.
    if (data->current == p) data->current = nullptr;
    FFU_list_remove_at(list, row + 1);
    SS_UI_refresh_list(data, sections);
    drop_unlisted_current(data);
    new_current(data);
    SS_UI_start_step(data, data->step);
}

void SS_UI_switch_strings(SS_UI_data_t* data) {
    std::swap(data->sections, data->guides);
    SS_UI_refresh_list(data, true);
    SS_UI_refresh_list(data, false);
    // The loaded points belong to the strings that were sections until now, so editing stops and
    // the alignment goes back to 0.
    if (by_points(data)) {
        data->values->specify_points = 0;
        show_int(data, SS_UI_ITEM_SPECIFY_POINTS, 0);
        stop_point_editing(data);
        data->values->alignment = 0;
        show_int(data, SS_UI_ITEM_ALIGNMENT, 0);
    }
    const int n_sections = SS_UI_list_count(data->sections), n_guides = SS_UI_list_count(data->guides);
    // Judged on the counts after the exchange: three sections with one guide allow this alignment
    // choice, three sections with two guides do not, and no guides at all allow it.
    if (data->dialog)
        mtChangeSensWithinItem(data->dialog, SS_UI_ITEM_ALIGNMENT, 1,
                               (n_sections > 1 && n_guides <= 1) || n_guides == 0);
    SS_UI_values_t& v = *data->values;
    std::swap(v.start_section_continuity, v.start_guide_continuity);
    std::swap(v.end_section_continuity, v.end_guide_continuity);
    show_int(data, SS_UI_ITEM_START_SECTION, v.start_section_continuity);
    show_int(data, SS_UI_ITEM_START_GUIDE, v.start_guide_continuity);
    show_int(data, SS_UI_ITEM_END_SECTION, v.end_section_continuity);
    show_int(data, SS_UI_ITEM_END_GUIDE, v.end_guide_continuity);
    // The side collectors and the continuities above move with the strings, so that each
    // constraint stays with the curves it was given for.
    std::swap(data->start_section_collector, data->start_guide_collector);
    std::swap(data->end_section_collector, data->end_guide_collector);
    SS_UI_refresh_navigation(data);
    SS_UI_update_preview(data);
}

