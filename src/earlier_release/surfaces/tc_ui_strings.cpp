// Through Curves' strings: entering a step of the section collector,
// completing a string into the ordered list (appended, inserted, re-selected
// or turned round by a re-pick of its start), the list buttons, the list
// texts and the on-screen names and direction markers (see tc_ui_dlg.h).
#include <cstdio>
#include <utility>
#include <vector>

#include "earlier_release/surfaces/tc_ui_dlg.h"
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
#include "hxeval/evcrv.h"
#include "hxfeature/cmp_profile.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxmodel/ffu_list.h"
#include "hxmodel/modl_query.h"
#include "hxmodelgeom/stysweep.h"
#include "hxpartdoc/part.h"
#include "hxsteps/sc_collector.h"
#include "hxsteps/sc_section_query.h"
#include "styled_surfaces/general_surf_ui_method.h"

namespace {

// The step numbers serve as values of the steps item, as the stored current_step and as indexes
// into kStepPrompts, so the three must stay 0, 1 and 2.
constexpr int kStepSections = 0, kStepSpine = 1, kStepTemplate = 2;
constexpr int kStringSetting = 111, kStringPicks = 5;

constexpr const char* kStepPrompts[] = {TC_UI_PROMPT_STEP0, "Select spine string", "Select section template string"};
constexpr const char* kCurvePrompt =
    "Select curves/edges to add to current string, or use MB2 to complete the string";
constexpr const char* kPointPrompt = "Snap to another point, or use MB2 to complete the string";

inline TC_UI_data_t* work(void* client) { return static_cast<TC_UI_data_t*>(client); }

// The entity and sense arrays are freed here whatever the query returned, so callers get a plain
// copy they own. A null profile, a missing section or a failed query all give an empty vector,
// which callers treat as a string without objects.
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

bool is_point(tag_t object) { return RM_ask_entity_type(object) == TCM_UI_POINT_ENTITY_TYPE; }

// Any step other than spine or template falls back to the section string being collected, so the
// result may be null when data->current is.
TCM_UI_profile_t* step_profile(TC_UI_data_t* data, int step) {
    return step == kStepSpine ? data->spine : step == kStepTemplate ? data->template_string : data->current;
}

// A listed profile is still held by data->strings, so only the pointer is dropped before
// constructing. Otherwise the construction would be handed the address of a string that belongs to
// the list.
void new_current(TC_UI_data_t* data) {
    if (TC_UI_is_listed(data, data->current)) data->current = nullptr;
    TC_UI_construct_profile_data(&data->current, data);
}

void clear_list_selection(TC_UI_data_t* data) {
    if (data->dialog) mtDeselectAllListItems(data->dialog, TC_UI_ITEM_LIST);
}

// While strings are being collected the default action points at the steps item. The template step
// counts as collecting only under simple construction; in the remaining cases the default goes to
// OK.
void default_action(TC_UI_data_t* data, int step) {
    if (data->dialog == nullptr) return;
    const bool step_item = step == kStepSections || step == kStepSpine ||
                           (step == kStepTemplate && data->values->construction == TC_UI_CONSTRUCT_SIMPLE);
    if (step_item)
        MT_set_default_action(data->dialog, TC_UI_ITEM_STEPS, step);
    else
        MT_set_default_action(data->dialog, MT_OK_RESPONSE, 0);
}

// The string as one curve of its section's profile, at parameter 0 its
// point and first derivative; false when the curve cannot be had.
bool string_start(TC_UI_data_t* data, TCM_UI_profile_t* p, double at[6]) {
    // Two tolerance pairs are in play: the section is built into a profile with those of srfc1,
    // and the profile is turned into a curve with the dialog's own.
    const double tolerances[2] = {srfc1.distance_tolerance, srfc1.angle_tolerance};
    CM_profile* profile = nullptr;
    if (CMP_build_cm_profile_from_section_builder(OM_ask_object_tag(p->section), p->direction, 0, tolerances, 0, 1,
                                                  &profile) != 0 ||
        profile == nullptr)
        return false;
    // The profile is needed only until the curve has been made; the guard deletes it on each
    // return below, failures included.
    brevel::ScopeExit delete_profile([profile] { TCM_UI_del_cmp_profile(profile); });
    const double own[2] = {data->distance_tolerance, data->angle_tolerance};
    int error = 0;
    QF_CURVE_struct_s* curve = STYSWEEP__cnvt_prof_2_cv(nullptr, profile, own, &error);
    if (curve == nullptr) return false;
    // The profile keeps one curve at a time. The old one is freed only after the new one exists,
    // so a failed conversion leaves p->curve as it was.
    if (p->curve) evcrvf(p->curve);
    p->curve = curve;
    double range[2] = {0, 0};
    // Evaluation uses the start of the range filled in by evcrvp, with one derivative: at[0..2]
    // receives the point and at[3..5] the derivative.
    return evcrvp(curve, range) == 0 && evcrve(curve, range[0], 1, at) == 0;
}

void show_direction_marker(TC_UI_data_t* data, TCM_UI_profile_t* p) {
    double at[6] = {};
    if (p->section == nullptr || !string_start(data, p, at)) return;
    TCM_UI_show_direction_cone(p, at);
}

// The string re-picked at its start: turned round when picked in its far
// half; a re-pick is no new string.
bool repicked(TC_UI_data_t* data) {
    TCM_UI_profile_t* again = nullptr;
    bool reversed = false, is_new = true;
    TCM_UI_is_section_reverse(data->strings, &again, &reversed, &is_new);
    if (is_new) return false;
    if (reversed && again) {
        again->direction = again->direction ? 0 : 1;
        TCM_UI_clear_profile_display(again);
        // Set after the clear and before the drawing, because TC_UI_show_string_decorations
        // returns at once for a string that is not complete.
        again->complete = true;
        TC_UI_show_string_decorations(data, again, "Section ");
        // Positions count from 1 and the alignment sections from 0, so the string at position 3 is
        // section 2.
        if (DPAL_is_loaded(&data->dpal)) DPAL_reverse_nth_section(&data->dpal, again->position - 1);
    }
    return true;
}

// Takes data->current through one of three ways: a new string enters the list, a re-pick changes
// the string already there, or a listed string that was edited is refreshed. Each of them ends
// with a fresh current string, except that an empty string returns early with nothing changed.
void complete_section_string(TC_UI_data_t* data) {
    TCM_UI_profile_t* p = data->current;
    const std::vector<tag_t> members = members_of(p);
    const bool listed = TC_UI_is_listed(data, p);
    if (members.empty()) {
        if (listed) {
            mtStatusArea("Cannot leave section empty");
            return;
        }
        return;
    }
    bool was_repick = false;
    if (!listed) {
        was_repick = repicked(data);
        if (!was_repick) {
            // insert_position counts from 1, and 0 means append. With the second row selected for
            // insertion k is 2: the string becomes number 2, the former number 2 moves to 3, and
            // the alignment is added at index 1.
            const int k = data->insert_position;
            p->complete = true;
            const int status = k > 0 ? FFU_list_insert_at(data->strings, k, p) : FFU_list_append(data->strings, p);
            if (status != 0) {
                // The list refused the string: it goes, nothing half-listed.
                TCM_UI_clean_profile_data(p);
                SM_free(p);
                data->current = nullptr;
                TC_UI_construct_profile_data(&data->current, data);
                return;
            }
            // Reset only once the list has taken the string, so after a refusal the next string
            // still goes to the chosen place.
            data->insert_position = 0;
            if (k > 0) {
                // An insertion shifts the strings behind it, so the whole list is renumbered and
                // redrawn; this is also where the new string gets its position.
                TC_UI_refresh_string_list(data);
                TC_UI_add_section_alignment(data, k - 1);
            } else {
                // Appending moves no other string, so one row is enough. If the list now holds 3
                // strings, the position is 3 and the row index 2.
                p->position = TC_UI_string_count(data);
                char text[128];
                TC_UI_string_item_text(p, text, sizeof text);
                const char* rows[] = {text};
                if (data->dialog) mtInsertListItems(data->dialog, TC_UI_ITEM_LIST, p->position - 1, 1, rows);
                TC_UI_show_string_decorations(data, p, "Section ");
                TC_UI_add_section_alignment(data, -1);
            }
        }
    } else {
        // A listed string is redrawn only if its name is not on screen or a point is pending;
        // otherwise the existing display stays. The alignment is updated in both cases.
        const bool redraw = p->name_label == 0 || data->pending_point != NULL_TAG;
        p->complete = true;
        if (redraw) {
            TCM_UI_clear_profile_display(p);
            p->complete = true;
            TC_UI_show_string_decorations(data, p, "Section ");
        }
        TC_UI_update_section_alignment(data, p->position - 1);
    }
    // After a re-pick the collected string goes; in every case a new one starts.
    if (was_repick) {
        // The pointer is detached before the memory goes, so data->current never refers to a freed
        // profile. The contents are cleaned first, and the guard frees the structure itself at the
        // end of the block.
        TCM_UI_profile_t* collected = data->current;
        data->current = nullptr;
        if (collected) {
            brevel::ScopeExit free_it([collected] { SM_free(collected); });
            TCM_UI_clean_profile_data(collected);
        }
    }
    new_current(data);
    clear_list_selection(data);
    // A string made of one point is finished now. Without this reset TC_UI_object_filter_cb would
    // go on answering 0 and block the picks for the next string.
    if (members.size() == 1 && is_point(members.front())) data->pending_point = NULL_TAG;
}

}  // namespace

// ---- collector callbacks -------------------------------------------------------

int TC_UI_object_filter_cb(tag_t object, void*, void*, void* client) {
    TC_UI_data_t* data = work(client);
    if (data->pending_point != NULL_TAG) return 0;
    if (data->feature && !MODL_check_eid_time_stamp(data->feature, object, 0)) return 0;
    return 1;
}

void TC_UI_toolbar_method_cb(void* client) {
    TC_UI_data_t* data = work(client);
    UI_SC_toolbar_method_data_s method{};
    if (UI_SC_ask_toolbar_method(&method) != 0) return;
    const TC_UI_values_t& v = *data->values;
    // With a start or end face switched on, a method with nonzero flags is taken as the face rule,
    // and the string's own curve rule is left alone.
    if ((v.start_face || v.end_face) && method.flags != 0) {
        data->face_rule = method.flags;
        data->sc_data->face_rule = method.flags;
        return;
    }
    if (TCM_UI_profile_t* p = step_profile(data, data->current_step)) {
        // Stored twice on purpose: the collector uses its copy now, while the profile's copy lets
        // TC_UI_enter_step restore the rule when the string is entered again.
        p->rule = method.method;
        data->sc_data->curve_rule = method.method;
    }
}

int TC_UI_section_changed_cb(SC_section*, void*, logical added, void* client) {
    TC_UI_data_t* data = work(client);
    TCM_UI_profile_t* p = step_profile(data, data->current_step);
    std::vector<tag_t> members = members_of(p);
    if (added) {
        // A pending point gives way to the next object. If P is pending and Q is added, the
        // section holds P and Q; P is dropped, the members are read again, and Q alone decides
        // what is pending now. The exchange clears pending_point before the drop is called.
        if (members.size() > 1 && data->pending_point != NULL_TAG) {
            TCM_UI_drop_pending_point(p, std::exchange(data->pending_point, NULL_TAG));
            members = members_of(p);
        }
        // The last object decides: a point is pending, a curve is not.
        const bool point = !members.empty() && is_point(members.back());
        if (point) data->pending_point = members.back();
        mtPromptArea(point ? kPointPrompt : kCurvePrompt);
    } else if (p) {
        // The name and marker on screen were drawn for the string as it was before the removal, so
        // they are taken down until it is completed again.
        TCM_UI_clear_profile_display(p);
        if (members.size() == 1 && members.front() == data->pending_point) data->pending_point = NULL_TAG;
    }
    TC_UI_refresh(data);
    TC_UI_refresh_navigation(data);
    return 0;
}

int TC_UI_string_complete_cb(void*, void* client) {
    TC_UI_data_t* data = work(client);
    // The lock keeps a completion raised during this work from being handled a second time. The
    // list callbacks set the same lock around TC_UI_enter_step, so a completion arriving while
    // they switch strings is ignored too.
    if (data->step_lock) return 0;
    data->step_lock = true;
    // The completion's default action holds after the step is entered anew.
    bool ok_default = false;
    switch (data->current_step) {
    case kStepSpine:
        if (TC_UI_member_count(data->spine) > 0) {
            data->spine->complete = true;
            TC_UI_show_string_decorations(data, data->spine, "Spine ");
        }
        // Under simple construction the spine leads on to the template step, and the item, the
        // stored value and current_step must change together. Otherwise the spine is the last
        // string and OK becomes the default.
        if (data->values->construction == TC_UI_CONSTRUCT_SIMPLE) {
            data->current_step = kStepTemplate;
            data->values->step = kStepTemplate;
            TC_UI_show_int(data, TC_UI_ITEM_STEPS, kStepTemplate);
        } else {
            ok_default = true;
        }
        break;
    case kStepTemplate:
        if (TC_UI_member_count(data->template_string) > 0) data->template_string->complete = true;
        ok_default = true;
        break;
    default:
        // Must be worked out before complete_section_string, which replaces data->current.
        // Completing an unlisted string without objects means there are no more sections to add,
        // so OK becomes the default.
        ok_default = data->current && TC_UI_member_count(data->current) == 0 && !TC_UI_is_listed(data, data->current);
        complete_section_string(data);
        break;
    }
    TC_UI_enter_step(data, data->current_step);
    if (ok_default && data->dialog) MT_set_default_action(data->dialog, MT_OK_RESPONSE, 0);
    data->step_lock = false;
    return 0;
}

// ---- steps ---------------------------------------------------------------------

void TC_UI_enter_step(TC_UI_data_t* data, int step) {
    UI_SC_data_s* sc = data->sc_data;
    sc->filter = &TC_UI_object_filter_cb;
    sc->filter_data = data;
    sc->rule_callback = &TC_UI_toolbar_method_cb;
    sc->rule_data = data;
    sc->feature = data->feature;
    UI_SC_disable_collectors(data->selection);
    if (data->current && data->current->section) UI_SC_disable_section(data->current->section);
    sc->face_rule = 0;
    if (data->selection) SEL_clear_list(data->selection);
    // The section step needs a profile to collect into; spine and template are used as they are,
    // and without a section no collection is started.
    if (step == kStepSections && data->current == nullptr) TC_UI_construct_profile_data(&data->current, data);
    TCM_UI_profile_t* p = step_profile(data, step);
    if (p && p->section) {
        sc->curve_rule = p->rule;
        // When an existing feature is edited, a listed string may suggest a rule of its own, which
        // then replaces the stored one. The stored rule stays in force if the query fails.
        if (!data->creating && TC_UI_is_listed(data, p)) {
            int type = p->rule, flag1 = 0, flag2 = 0;
            if (UI_SC_section_ask_suggested_type(p->section, &type, &flag1, &flag2, nullptr, nullptr) == 0)
                sc->curve_rule = type;
        }
        section_collector::set_string_picking(sc, kStringSetting, kStringPicks);
        UI_SC_enable_collectors(sc);
        // From here on each change of the section arrives in TC_UI_section_changed_cb and its
        // completion in TC_UI_string_complete_cb, both with the same data.
        UI_SC_complete_section(data->selection, p->section, &TC_UI_section_changed_cb, 1, &TC_UI_string_complete_cb,
                               data);
    }
    data->current_step = step;
    TC_UI_refresh(data);
    TC_UI_refresh_navigation(data);
    default_action(data, step);
    mtPromptArea(kStepPrompts[step >= 0 && step <= 2 ? step : 0]);
}

void TC_UI_step_cb(TC_UI_data_t* data, int step) {
    clear_list_selection(data);
    if (step == data->current_step) TC_UI_show_int(data, TC_UI_ITEM_STEPS, step);
    TC_UI_enter_step(data, step);
    data->step_lock = false;
}

// Makes the chosen row the current string for re-selection. Whatever was being collected is
// settled first: an emptied listed string blocks the change, and an unlisted one is thrown away.
// Row entries count from 0 and list strings from 1, so entry 0 fetches string 1.
void TC_UI_list_select_cb(TC_UI_data_t* data, int entry) {
    if (entry < 0) return;
    // Specifying points and picking strings exclude each other here, so the point mode is ended
    // before the string is entered.
    if (data->values->specify_points) {
        data->values->specify_points = 0;
        TC_UI_show_int(data, TC_UI_ITEM_SPECIFY_POINTS, 0);
        if (data->dpal_active) DPAL_deactivate(&data->dpal);
        data->dpal_active = false;
        mtPromptArea(TC_UI_PROMPT_STEP0);
    }
    data->insert_position = 0;
    data->current_step = kStepSections;
    data->values->step = 0;
    TC_UI_show_int(data, TC_UI_ITEM_STEPS, 0);
    TCM_UI_profile_t* chosen = TC_UI_string_at(data, entry + 1);
    if (data->current && TC_UI_member_count(data->current) == 0) {
        if (TC_UI_is_listed(data, data->current)) {
            // An emptied listed string must be picked again first.
            if (chosen && chosen->name_label != 0) TC_UI_error("Previously de-selected string requires re-selection.");
            return;
        }
        TCM_UI_profile_t* empty = data->current;
        data->current = nullptr;
        brevel::ScopeExit free_it([empty] { SM_free(empty); });
        TCM_UI_clean_profile_data(empty);
    }
    if (chosen == nullptr) return;
    // This string has objects but was never completed into the list, so nothing else would release
    // it once data->current moves on.
    if (data->current && !TC_UI_is_listed(data, data->current)) {
        TCM_UI_profile_t* unlisted = data->current;
        data->current = nullptr;
        brevel::ScopeExit free_it([unlisted] { SM_free(unlisted); });
        TCM_UI_clean_profile_data(unlisted);
    }
    data->current = chosen;
    const std::vector<tag_t> members = members_of(chosen);
    // Restores the state the point had when it was first picked, so that an object added next
    // replaces it instead of joining it.
    if (members.size() == 1 && is_point(members.front())) data->pending_point = members.front();
    data->step_lock = true;
    TC_UI_enter_step(data, kStepSections);
    data->step_lock = false;
}

// Only notes the place; the insertion happens when the string is completed. Entry 2 gives
// insert_position 3, and no selection gives 0, which appends.
void TC_UI_insert_before_cb(TC_UI_data_t* data) {
    const int entry = TC_UI_selected_entry(data);
    data->insert_position = entry >= 0 ? entry + 1 : 0;
    // Completing a listed string would only update it in place, so a new one is started. An
    // unlisted string already being collected is kept and will go to the chosen place.
    if (data->insert_position > 0 && TC_UI_is_listed(data, data->current)) {
        data->current = nullptr;
        TC_UI_construct_profile_data(&data->current, data);
        data->step_lock = true;
        TC_UI_enter_step(data, data->current_step);
        data->step_lock = false;
    }
    TC_UI_refresh(data);
}

namespace {

void move_entry(TC_UI_data_t* data, bool up) {
    const int e = TC_UI_selected_entry(data);
    const int other = up ? e - 1 : e + 1;
    // The ends do not wrap: moving entry 0 up gives other = -1 and returns, as does moving the
    // last entry down.
    if (e < 0 || other < 0 || other >= TC_UI_string_count(data)) return;
    // The alignment sections and the strings must change order together. The lower index is passed
    // first: moving entry 2 up swaps sections 1 and 2 and exchanges list strings 3 and 2.
    DPAL_swap_sections(&data->dpal, up ? other : e, up ? e : other);
    FFU_list_exchange(data->strings, e + 1, other + 1);
    TC_UI_refresh_string_list(data);
    // Rebuilding the list deletes its rows and the selection with them, so the moved string is
    // selected again at its new row, ready for another move.
    if (data->dialog) mtSelectFromListItem(data->dialog, TC_UI_ITEM_LIST, other);
    TC_UI_refresh(data);
}

}  // namespace

void TC_UI_move_up_cb(TC_UI_data_t* data) { move_entry(data, true); }
void TC_UI_move_down_cb(TC_UI_data_t* data) { move_entry(data, false); }

void TC_UI_remove_string_cb(TC_UI_data_t* data) {
    const int e = TC_UI_selected_entry(data);
    if (e < 0 || e >= TC_UI_string_count(data)) return;
    // The alignment section goes along with its string; otherwise the later sections would no
    // longer match the strings by index.
    if (DPAL_is_loaded(&data->dpal)) DPAL_delete_nth_section(&data->dpal, e);
    TCM_UI_profile_t* removed = TC_UI_string_at(data, e + 1);
    if (removed && removed->section) UI_SC_section_hide(removed->section, true);
    TCM_UI_clear_profile_display(removed);
    // Cleared while the pointer can still be compared, so that new_current starts a fresh string
    // rather than carrying on with the removed one.
    if (data->current == removed) data->current = nullptr;
    FFU_list_remove_at(data->strings, e + 1);
    TC_UI_refresh_string_list(data);
    new_current(data);
    data->step_lock = true;
    TC_UI_enter_step(data, data->current_step);
    data->step_lock = false;
}

// ---- list texts and decorations ------------------------------------------------

void TC_UI_string_item_text(const TCM_UI_profile_t* p, char* text, int size) {
    const std::vector<tag_t> members = members_of(p);
    const char* name = " ";
    char object_name[64] = "";
    if (members.size() >= 2) {
        name = nat110("String");
    } else if (members.size() == 1) {
        name = nat110("String");
        if (ES_ask_entity_name(members.front(), object_name) == 0 && object_name[0] != '\0') name = object_name;
    }
    std::snprintf(text, static_cast<std::size_t>(size), "%s %d (%s)", nat110("Section"), p ? p->position : 0, name);
}

void TC_UI_show_string_decorations(TC_UI_data_t* data, TCM_UI_profile_t* p, const char* word) {
    if (p == nullptr || !p->complete) return;
    if (word) {
        const std::vector<tag_t> members = members_of(p);
        // The label goes in with its present value and the value that comes back is stored, which
        // is how the profile keeps track of its name on screen.
        unsigned label = static_cast<unsigned>(p->name_label);
        const bool numbered = TC_UI_is_listed(data, p);
        GENSURF_STRING_display_one_name(p->direction ? 1 : 0, 1, numbered, DISPLAY_ask_pre_sel_color(),
                                        static_cast<int>(members.size()), members.data(),
                                        numbered ? p->position - 1 : 0, word, &label);
        p->name_label = static_cast<int>(label);
    }
    // The marker is drawn only when none exists. After a change of direction or shape the display
    // must therefore be cleared first, or the old marker stays.
    if (p->marker_label == 0) show_direction_marker(data, p);
}

// Brings positions, rows and on-screen names back in line after the order of the list has changed.
// Every string gets its position, but an incomplete one gets neither row nor decorations.
void TC_UI_refresh_string_list(TC_UI_data_t* data) {
    if (data->dialog) mtDeleteAllListItems(data->dialog, TC_UI_ITEM_LIST);
    int shown = 0;
    for (int i = 1; i <= TC_UI_string_count(data); ++i) {
        TCM_UI_profile_t* p = TC_UI_string_at(data, i);
        if (p == nullptr) continue;
        p->position = i;
        if (!p->complete) continue;
        // A row is added only while its index equals the string's place in the list, since the
        // selected entry is used as that place. If string 2 of 3 is incomplete, string 3 gets no
        // row but is still drawn.
        if (i == shown + 1) {
            char text[128];
            TC_UI_string_item_text(p, text, sizeof text);
            const char* rows[] = {text};
            if (data->dialog) mtInsertListItems(data->dialog, TC_UI_ITEM_LIST, shown, 1, rows);
            ++shown;
        }
        // The name carries the string's number, which may have just changed, so it is redrawn even
        // if the string itself did not move.
        TCM_UI_clear_profile_display(p);
        p->complete = true;
        TC_UI_show_string_decorations(data, p, "Section ");
    }
}

// Fills the dialog from strings that are already complete. Unlike TC_UI_refresh_string_list it
// neither deletes rows nor clears displays first, so it suits a list that is still empty.
void TC_UI_show_feature_strings(TC_UI_data_t* data) {
    int shown = 0;
    for (int i = 1; i <= TC_UI_string_count(data); ++i) {
        TCM_UI_profile_t* p = TC_UI_string_at(data, i);
        if (p == nullptr || !p->complete) continue;
        p->position = i;
        char text[128];
        TC_UI_string_item_text(p, text, sizeof text);
        const char* rows[] = {text};
        if (data->dialog) mtInsertListItems(data->dialog, TC_UI_ITEM_LIST, shown++, 1, rows);
        TC_UI_show_string_decorations(data, p, "Section ");
    }
    if (data->spine && data->spine->complete) TC_UI_show_string_decorations(data, data->spine, "Spine ");
    // Alignment points exist only for this method; they are extracted after the strings have their
    // positions, and blanked if they were loaded.
    if (data->values->alignment == TC_UI_ALIGN_BY_POINTS) {
        TC_UI_extract_alignment_points(data);
        if (DPAL_is_loaded(&data->dpal)) DPAL_blank(&data->dpal, true);
    }
}
