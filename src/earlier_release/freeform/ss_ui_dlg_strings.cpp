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

constexpr int kPointEntityType = 2;
constexpr int kAllViews = -3;

SS_UI_data_t* work(void* client) { return static_cast<SS_UI_data_t*>(client); }

// The command's messages: error dialogs titled as the dialog, one button.
void error_dialog(const char* text) {
    const char* lines[] = {text};
    UI_show_message_box(QJUI_MESSAGE_BOX_ERROR, "Duvuda Vodurod", lines, 1);
}

FFU_list_s* list_of(SS_UI_data_t* data, bool sections) { return sections ? data->sections : data->guides; }

bool listed(SS_UI_data_t* data, const SS_UI_profile_t* p) {
    return p && ((data->sections && FFU_list_index_of(data->sections, p) > 0) ||
                 (data->guides && FFU_list_index_of(data->guides, p) > 0));
}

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

bool is_point(tag_t object) {
    int type = 0, subtype = 0;
    return RM_ask_entity_type_and_subtype(object, &type, &subtype) == 0 && type == kPointEntityType;
}

void new_current(SS_UI_data_t* data) { SS_UI_construct_profile_data(data, &data->current); }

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

void show_int(SS_UI_data_t* data, int item, int value) {
    if (data->dialog == nullptr) return;
    QJUI_value_cb_s v{};
    v.item_index = item;
    v.integer = value;
    mtSetItemValue(data->dialog, item, &v);
}

constexpr int kFaceItems[SS_UI_SIDES] = {SS_UI_ITEM_START_SECTION_FACE, SS_UI_ITEM_END_SECTION_FACE,
                                         SS_UI_ITEM_START_GUIDE_FACE, SS_UI_ITEM_END_GUIDE_FACE};

int* face_toggle(SS_UI_data_t* data, int side) {
    SS_UI_values_t& v = *data->values;
    int* toggles[SS_UI_SIDES] = {&v.start_section_face, &v.end_section_face, &v.start_guide_face, &v.end_guide_face};
    return toggles[side];
}

void faces_off(SS_UI_data_t* data) {
    for (int side = 0; side < SS_UI_SIDES; ++side) {
        *face_toggle(data, side) = 0;
        show_int(data, kFaceItems[side], 0);
    }
}

bool by_points(const SS_UI_data_t* data) { return data->values->alignment == 2; }

void stop_point_editing(SS_UI_data_t* data) {
    if (DPAL_deactivate && data->dpal_active) DPAL_deactivate(&data->dpal);
    data->dpal_active = false;
}

// ---- collector callbacks -------------------------------------------------------

int filter_cb(tag_t object, void*, void*, void* client) {
    SS_UI_data_t* data = work(client);
    if (data->pending_point != NULL_TAG) return 0;
    if (data->frec && !MODL_check_eid_time_stamp(data->frec, object, 0)) return 0;
    return 1;
}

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
    if (UI_SC_ask_seed_entity(&seed, help, point) != 0 || seed == NULL_TAG) return nullptr;
    FFU_list_s* list = list_of(data, sections);
    for (int i = 1; i <= SS_UI_list_count(list); ++i) {
        SS_UI_profile_t* p = SS_UI_list_at(list, i);
        for (tag_t m : members_of(p)) {
            const bool match = m == seed || (Norvik::EDGE_REFERENCEClassId != 0 &&
                                             OM_check_tag_class(m, Norvik::EDGE_REFERENCEClassId) &&
                                             EREF_ask_qj_eid_of_eref(m) == seed);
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
    p->complete = true;
    const int position = data->insert_position;
    const int status = position > 0 ? FFU_list_insert_at(list, position, p) : FFU_list_append(list, p);
    data->insert_position = 0;
    if (status != 0) {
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

void complete_in_step(SS_UI_data_t* data, bool sections) {
    SS_UI_profile_t* p = data->current;
    const std::vector<tag_t> members = members_of(p);
    const bool is_new = !listed(data, p);
    if (members.empty()) {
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
            if (again->curve && evcrvp(again->curve, range) == 0 &&
                EVC_ask_closest_point(again->curve, point, &t, closest) == 0 &&
                (t - range[0]) / (range[1] - range[0] > 0 ? range[1] - range[0] : 1) > 0.5) {
                SC_section_reverse(again->section);
                again->forward = !again->forward;
                if (sections && DPAL_reverse_nth_section && DPAL_is_loaded && DPAL_is_loaded(&data->dpal))
                    DPAL_reverse_nth_section(&data->dpal, FFU_list_index_of(data->sections, again) - 1);
                SS_UI_display_string(data, again, sections);
            }
            drop_unlisted_current(data);
            new_current(data);
            SS_UI_start_step(data, data->step);
            return;
        }
        list_new_string(data, sections, p);
    } else {
        p->complete = true;
        SS_UI_display_string(data, p, sections);
    }
    new_current(data);
    deselect_lists(data);
    if (members.size() == 1 && is_point(members.front())) {
        if (SS_UI_list_count(data->guides) > 1) data->step = 0;
        data->pending_point = NULL_TAG;
    }
    SS_UI_start_step(data, data->step);
}

}  // namespace

int SS_UI_list_count(FFU_list_s* list) {
    const int n = list ? FFU_list_count(list) : 0;
    return n < 0 ? 0 : n;
}

SS_UI_profile_t* SS_UI_list_at(FFU_list_s* list, int position) {
    return list ? static_cast<SS_UI_profile_t*>(FFU_list_at(list, position)) : nullptr;
}

int SS_UI_member_count(const SS_UI_profile_t* profile) { return static_cast<int>(members_of(profile).size()); }

int SS_UI_chosen_row(SS_UI_data_t* data, bool sections) {
    if (data->dialog == nullptr) return -1;
    MT_list_query_s query{};
    if (mtQueryList(data->dialog, sections ? SS_UI_ITEM_SECTION_LIST : SS_UI_ITEM_GUIDE_LIST, &query) != 0) return -1;
    const int row = query.selected_count > 0 ? query.selected[0] : -1;
    mtFreeListQuery(&query);
    return row;
}

void SS_UI_start_step(SS_UI_data_t* data, int step) {
    UI_SC_disable_collectors(data->selection);
    if (data->selection) SEL_clear_list(data->selection);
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
        if (data->current && listed(data, data->current) && step != data->step) new_current(data);
        if (data->current == nullptr) new_current(data);
        SS_UI_profile_t* p = data->current;
        if (p && p->section) {
            sc->curve_rule = p->rule_type;
            if (listed(data, p)) {
                int type = p->rule_type, stop = 0, tangent = 0;
                if (UI_SC_section_ask_suggested_type(p->section, &type, &stop, &tangent, nullptr, nullptr) == 0)
                    sc->curve_rule = type;
            }
        }
        // The host's settings of string picking: its selection mode 103, five
        // picks, and the collector kept active between picks.
        sc->reserved_20[0] = 103;
        sc->reserved_20[1] = 5;
        sc->flags |= 1;
        UI_SC_enable_collectors(sc);
        if (p && p->section)
            UI_SC_complete_section(data->selection, p->section, &SS_UI_section_changed, 1, &SS_UI_complete_string,
                                   data);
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
                if (SC_section_ask_rule_of_entity(p->section, data->pending_point, &rule) == 0 && rule >= 0)
                    SC_section_remove_rule(p->section, rule);
                FFU_ja_log_entity_to_delete(data->pending_point);
                data->pending_point = NULL_TAG;
            }
            const std::vector<tag_t> now = members_of(p);
            if (!now.empty() && is_point(now.back())) {
                data->pending_point = now.back();
                cue = "Snap to another point, or use MB2 to complete the string";
            }
        }
        mtPromptArea(cue);
        if (data->values->single_selection) {
            SS_UI_complete_string(nullptr, data);
            return 0;
        }
    } else {
        if (p) SS_UI_erase_string(data, p);
        if (data->pending_point != NULL_TAG && members.size() <= 1) data->pending_point = NULL_TAG;
    }
    if (data->dialog) {
        MT_control_menu(data->dialog);
        SS_UI_refresh_navigation(data);
    }
    return 0;
}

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
    if (p->curve) evcrvf(p->curve);
    p->curve = nullptr;
    p->curve = curve_of(data, p);
    double range[2] = {0, 0}, at[6] = {};
    if (p->curve == nullptr || evcrvp(p->curve, range) != 0 || evcrve(p->curve, range[0], 1, at) != 0) return;
    const int label = DSS_TEMP_new_label();
    p->cone_label = static_cast<unsigned>(label);
    brevel::ScopeExit end_label([label] { DSS_TEMP_end_label(label); });
    DSS_TEMP_display_coneheads(kAllViews, DISPLAY_ask_pre_sel_color(), 1, 2, 0.6, 1, 0.075, 3, 1, at, at + 3);
}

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

void SS_UI_fill_lists(SS_UI_data_t* data) {
    SS_UI_refresh_list(data, false);
    SS_UI_refresh_list(data, true);
    if (!by_points(data) || DPAL_load_from_profile == nullptr) return;
    // Points kept with the feature: the editor that reads them is not in the
    // library, so a By Points feature opens with its points not valid.
}

void SS_UI_choose_step(SS_UI_data_t* data, int step) {
    deselect_lists(data);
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
    data->insert_position = guide >= 0 ? guide + 1 : section >= 0 ? section + 1 : 0;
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
    const int other = up ? row - 1 : row + 1;
    if (other < 0 || other >= SS_UI_list_count(list)) return;
    FFU_list_exchange(list, row + 1, other + 1);
    if (sections && DPAL_swap_sections && DPAL_is_loaded && DPAL_is_loaded(&data->dpal))
        DPAL_swap_sections(&data->dpal, row, other);
    SS_UI_refresh_list(data, sections);
    if (data->dialog) mtSelectFromListItem(data->dialog, sections ? SS_UI_ITEM_SECTION_LIST : SS_UI_ITEM_GUIDE_LIST, other);
    SS_UI_update_preview(data);
}

void SS_UI_remove_string(SS_UI_data_t* data) {
    const int guide = SS_UI_chosen_row(data, false);
    const bool sections = guide < 0;
    const int row = sections ? SS_UI_chosen_row(data, true) : guide;
    if (row < 0) return;
    FFU_list_s* list = list_of(data, sections);
    if (sections && DPAL_delete_nth_section && DPAL_is_loaded && DPAL_is_loaded(&data->dpal))
        DPAL_delete_nth_section(&data->dpal, row);
    SS_UI_profile_t* p = SS_UI_list_at(list, row + 1);
    if (p && p->section) UI_SC_section_hide(p->section, true);
    SS_UI_erase_string(data, p);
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
    if (by_points(data)) {
        data->values->specify_points = 0;
        show_int(data, SS_UI_ITEM_SPECIFY_POINTS, 0);
        stop_point_editing(data);
        data->values->alignment = 0;
        show_int(data, SS_UI_ITEM_ALIGNMENT, 0);
    }
    const int n_sections = SS_UI_list_count(data->sections), n_guides = SS_UI_list_count(data->guides);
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
    std::swap(data->start_section_collector, data->start_guide_collector);
    std::swap(data->end_section_collector, data->end_guide_collector);
    SS_UI_refresh_navigation(data);
    SS_UI_update_preview(data);
}

// The side whose "Constraint Face" toggle is on, tested in the order start
// guide, end guide, start section, end section; -1 for none.
int face_side(SS_UI_data_t* data) {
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
    if (side < 0 || pick == nullptr || data->selection == nullptr) return 0;
    SEL_list_p list = SEL_ask_list(data->selection);
    brevel::ScopeExit free_list([list] { SEL_free_list(list); });
    const int count = list ? list->count : 0;
    tag_t* collector = SS_UI_side_collector(data, side);
    if (pick->reason == SEL_REASON_SELECT && count > 0) {
        if (data->active_collector != NULL_TAG) {
            UI_SC_replace_rules_from_selection_list(list, data->active_collector, 0, 0, 0);
        } else {
            data->active_collector = UI_SC_create_collector_from_selection_list(list, CONTEXT_ask_work_part(), 0, 0, 0);
            *collector = data->active_collector;
        }
    } else if (pick->reason == SEL_REASON_DESELECT && data->active_collector != NULL_TAG) {
        if (count > 0) {
            UI_SC_replace_rules_from_selection_list(list, data->active_collector, 0, 0, 0);
        } else {
            if (auto* c = static_cast<Norvik::OM::Object*>(TAG_ask_pointer_of_tag(data->active_collector)))
                FFU_ja_log_object_to_delete(c);
            *collector = NULL_TAG;
            data->active_collector = NULL_TAG;
        }
    }
    for (int s = 0; s < SS_UI_SIDES; ++s)
        if (*SS_UI_side_collector(data, s) != NULL_TAG && *SS_UI_side_continuity(data, s) > 0 &&
            (s < 2 || side_string_exists(data, s))) {
            SS_UI_update_preview(data);
            break;
        }
    return 0;
}

void SS_UI_constraint_face_toggled(SS_UI_data_t* data, int side, bool on) {
    *face_toggle(data, side) = on ? 1 : 0;
    if (!on) {
        // Back to the strings: the selection picks through the section
        // collector again.
        if (data->selection) SEL_set_defaults(data->selection, 0, 0, nullptr, nullptr, data);
        data->active_collector = NULL_TAG;
        data->quiet = true;
        SS_UI_start_step(data, data->step);
        data->quiet = false;
        return;
    }
    for (int other = 0; other < SS_UI_SIDES; ++other)
        if (other != side) {
            *face_toggle(data, other) = 0;
            show_int(data, kFaceItems[other], 0);
        }
    UI_SC_disable_collectors(data->selection);
    if (data->current && data->current->section) UI_SC_disable_section(data->current->section);
    // Faces only: the selection's picks go to the side's collector.
    if (data->selection) SEL_set_defaults(data->selection, 0, 0, SEL_candidate_filter_t{}, &face_select_cb, data);
    data->sc_data->face_rule = data->face_rule_type;
    data->active_collector = *SS_UI_side_collector(data, face_side(data));
    if (data->active_collector != NULL_TAG) {
        int type = data->face_rule_type;
        if (UI_SC_collector_ask_suggested_type(data->active_collector, &type, nullptr) == 0)
            data->sc_data->face_rule = type;
        // The collector's faces are shown selected, so that a pick adds to
        // them rather than replacing them.
        int n = 0;
        tag_t* members = nullptr;
        if (SC_collector_ask_members(data->active_collector, &n, &members) == 0) {
            brevel::ScopeExit free_members([members] { SM_free(members); });
            if (data->dialog) mtSetSelectionData(data->dialog, SS_UI_ITEM_SELECTION, n, members);
        }
    }
    UI_SC_enable_collectors(data->sc_data);
    mtPromptArea("Select constraint faces and continuity level");
}

std::vector<tag_t> SS_UI_implicit_faces(const SS_UI_profile_t* profile) {
    std::vector<tag_t> faces;
    for (tag_t member : members_of(profile)) {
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
        const tag_t face = qxlook(kernel_faces[0]);
        if (face != NULL_TAG && std::find(faces.begin(), faces.end(), face) == faces.end()) faces.push_back(face);
    }
    return faces;
}

int SS_UI_add_faces_to_side(SS_UI_data_t* data, int side, const std::vector<tag_t>& faces) {
    std::vector<SC_rule_s> rules;
    tag_t* collector = SS_UI_side_collector(data, side);
    if (*collector != NULL_TAG) {
        int n = 0;
        SC_rule_s* kept = nullptr;
        if (int status = SC_collector_ask_rules(*collector, &n, &kept); status != 0) return status;
        brevel::ScopeExit free_kept([kept] { SM_free(kept); });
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
    if (made == nullptr) return SC_ERR_BAD_RULE;
    *collector = OM_ask_object_tag(made);
    return 0;
}

void SS_UI_alignment_changed(SS_UI_data_t* data, int alignment) {
    data->values->alignment = alignment;
    const bool two = SS_UI_list_count(data->sections) > 1;
    if (alignment == 2 && two) {
        data->values->specify_points = 1;
        show_int(data, SS_UI_ITEM_SPECIFY_POINTS, 1);
        SS_UI_specify_points(data, true);
        // By Points: no rebuild and G0 on every side.
        data->rebuild->rebuild_type[0] = data->rebuild->rebuild_type[1] = 0;
        show_int(data, SS_UI_ITEM_SECTION_MODE, 0);
        show_int(data, SS_UI_ITEM_GUIDE_MODE, 0);
        static constexpr int kSideItems[SS_UI_SIDES] = {SS_UI_ITEM_START_SECTION, SS_UI_ITEM_END_SECTION,
                                                        SS_UI_ITEM_START_GUIDE, SS_UI_ITEM_END_GUIDE};
        for (int side = 0; side < SS_UI_SIDES; ++side) {
            *SS_UI_side_continuity(data, side) = 0;
            show_int(data, kSideItems[side], 0);
        }
    } else {
        data->values->specify_points = 0;
        show_int(data, SS_UI_ITEM_SPECIFY_POINTS, 0);
        stop_point_editing(data);
        data->quiet = true;
        SS_UI_start_step(data, data->step);
        data->quiet = false;
        if (alignment == 2) error_dialog("At least two sections are required for By Points alignment option.");
    }
    SS_UI_update_preview(data);
}

void SS_UI_specify_points(SS_UI_data_t* data, bool on) {
    if (on) {
        if (DPAL_activate == nullptr || DPAL_load_default == nullptr) {
            // The alignment point editor is not in the library: no points.
            data->values->specify_points = 0;
            show_int(data, SS_UI_ITEM_SPECIFY_POINTS, 0);
            on = false;
        } else {
            if (!data->dpal_active) {
                UI_SC_disable_collectors(data->selection);
                DPAL_activate(&data->dpal);
                data->dpal_active = true;
            }
            if (DPAL_is_loaded && DPAL_is_loaded(&data->dpal)) {
                if (DPAL_blank) DPAL_blank(&data->dpal, false);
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
                brevel::ScopeExit free_sections([sections] { SM_free(sections); });
                if (n < 2) {
                    data->values->specify_points = 0;
                    show_int(data, SS_UI_ITEM_SPECIFY_POINTS, 0);
                    error_dialog("At least two sections are required for By Points alignment option.");
                    on = false;
                } else if (DPAL_load_default(&data->dpal, data->builder_profile, n, sections) != 0) {
                    error_dialog("Some Section is invalid.");
                } else {
                    data->points_valid = true;
                }
            }
            if (on) {
                if (data->dialog) MT_control_menu(data->dialog);
                return;
            }
        }
    }
    stop_point_editing(data);
    data->completing = true;
    data->quiet = true;
    SS_UI_start_step(data, data->step);
    data->completing = false;
    data->quiet = false;
}

void SS_UI_dpal_cb(void* user_data, DPAL_point_change_reason_t reason, int) {
    if (reason != 0 && reason != DPAL_POINTS_LOADED) SS_UI_update_preview(static_cast<SS_UI_data_t*>(user_data));
}
