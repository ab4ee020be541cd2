// Styled blend selection steps: making a step current (its collectors or
// section, its gestures), what leaving and entering a step shows and hides,
// what a pick does in each step (the walls' faces, an adjacent blend's edge,
// a feature whose settings are taken over), which objects a step accepts,
// and the item sensitivities that follow the session.
#include <algorithm>
#include <vector>

#include "frame/scope_guards.h"
#include "handles/handle_client.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxdialog/git.h"
#include "hxcore/error.h"
#include "hxdisplay/disp_obj.h"
#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxmessages/messages.h"
#include "hxmodel/modl_query.h"
#include "hxmodelgeom/stybld_dialog.h"
#include "styled_surfaces/stybld_ui_dialog.h"
#include "styled_surfaces/stybld_ui_stages.h"

namespace {

// Runs the dialog's selection steps on the shared record. A step change goes through leave_step,
// STYBLD_UI__set_step and enter_step in that order, because the middle one makes the new step
// current. A pick reaches STYBLD_UI__selection_cb, which hands it to the wall, adjacent edge or
// preview handler by the current step, and these call the stages and the preview. The filters
// share one predicate, STYBLD_UI__accept_object. Picked wall faces live in a single static store
// that the record only points into, so STYBLD_UI__release_wall_lists must run before the host
// frees the record's lists.
constexpr StybldPath kPath = StybldPath::dialog;
constexpr int kFeatureType = 205;
constexpr int kDisplayObjectType = 23;
constexpr int kWallFaceRules = 31, kWallOption = 16, kWall2Option = 48;
constexpr int kCurveRules = 103, kCurveOption = 5;

STYBLD_data_s* data_of(void* client) { return static_cast<STYBLD_data_s*>(client); }

// Gives null while the record has no interaction record; the selection callback then takes the
// gesture as 0.
QJUI_selection_s* selection_of(STYBLD_data_s* data) {
    return data->interact != nullptr ? data->interact->selection : nullptr;
}

// The faces of each wall as the dialog's steps hold them. A wall list the
// host read from an edited feature is set aside and given back at the end,
// so that the host frees what it made.
struct WallLists {
    // The record's list pointers aim into these vectors, so changing a vector without resetting
    // the record's pointer and count leaves them stale.
    std::vector<tag_t> faces[2];
    // The list and count each wall had when the dialog first replaced them; null when the wall had
    // none.
    tag_t* host_lists[2] = {};
    int host_counts[2] = {};
    // The record the store serves. Work on another record makes the store start afresh.
    STYBLD_data_s* owner = nullptr;
};

// There is one store for the whole process, so it can serve one record at a time.
WallLists& wall_lists() {
    static WallLists lists;
    return lists;
}

// Makes the given faces the wall's list: the vector is moved into the store, and the record's
// pointer and count are set to match it.
void set_wall_faces(STYBLD_data_s* data, int w, std::vector<tag_t> faces) {
    WallLists& lists = wall_lists();
    tag_t*& list = w == 0 ? data->wall1_faces : data->wall2_faces;
    std::int32_t& count = w == 0 ? data->num_wall1_faces : data->num_wall2_faces;
    // This drops the former owner's vectors, so that record must have been released before, or its
    // pointers would be left hanging.
    if (lists.owner != data) lists = WallLists{}, lists.owner = data;
    // The host's list is saved once, at the first replacement. With a host list of 3 faces, the
    // first pick saves those 3; at the next pick the list is already the store's own and nothing
    // is saved. The test must come before the move below, which changes the vector's buffer.
    if (list != nullptr && list != lists.faces[w].data() && lists.host_lists[w] == nullptr) {
        lists.host_lists[w] = list;
        lists.host_counts[w] = count;
    }
    lists.faces[w] = std::move(faces);
    // An empty vector may still give a non-null data pointer, so null is set outright; the wall
    // stages test the pointer as well as the count.
    list = lists.faces[w].empty() ? nullptr : lists.faces[w].data();
    count = static_cast<std::int32_t>(lists.faces[w].size());
}

// Copies the step's selection into a vector. A failed query gives an empty one, which callers
// cannot tell from a step with nothing selected.
std::vector<tag_t> step_objects(DLG_cb_data_s* dialog, int step) {
    tag_t* objects = nullptr;
    int count = 0;
    if (MT_steps_ask_selected_array(dialog, step, &objects, &count) != 0) return {};
    // The guard frees the array even if building the vector throws. It takes the pointer by value,
    // so it must stand after the call that fills it.
    brevel::ScopeExit free_objects([objects] { SM_free(objects); });
    return std::vector<tag_t>(objects, objects + std::max(count, 0));
}

bool part_of_direction_handle(STYBLD_data_s* data, tag_t object, int index) {
    // Ownership is asked first, so that client data is only requested for an object that belongs
    // to a direction handle object. The index is 0 or 1 for the walls and 2 for the center curve.
    if (!DYNVEC_is_owner(object) || data->interact == nullptr) return false;
    return DYNVEC_get_client_data_by_object(object) == data->interact->direction_handles[index];
}

bool is_direction_handle_part(STYBLD_data_s* data, tag_t object) {
    return part_of_direction_handle(data, object, 0) || part_of_direction_handle(data, object, 1) ||
           part_of_direction_handle(data, object, 2);
}

// Turns a curve step into its section index: the first curve step gives 0, the next 1. A wall step
// would give a negative index, so callers must check the step first.
int section_of_step(int step) { return step - STYBLD_STEP_CURVE_SET1; }

// Sets up the shared collector settings for a wall or curve step and enables them. A step that is
// not a wall step is treated as a curve step, so blend and preview steps must not come here.
void set_collectors(STYBLD_data_s* data, int step) {
    UI_SC_data_s& settings = STYBLD_UI__dialog_values().collector_settings;
    QJUI_selection_s* selection = selection_of(data);
    settings.selection = selection;
    // One tolerance serves both distance and chaining; the angle tolerance is the third entry of
    // the array.
    settings.distance_tolerance = settings.chaining_tolerance = data->section_tolerances[0];
    settings.angle_tolerance = data->section_tolerances[2];
    settings.feature = data->feature;
    if (step == STYBLD_STEP_WALL1 || step == STYBLD_STEP_WALL2) {
        int rule = data->parms->face_rule;
        // The step number itself is the index here, which works because the wall steps are
        // numbered 0 and 1.
        const int collector = data->wall_collectors[step];
        // While a feature is edited, its collector may suggest the face rule; otherwise the rule
        // from the parameters stands.
        if (STYBLD_UI__is_editing(data) && collector != 0)
            UI_SC_collector_ask_suggested_type(static_cast<tag_t>(collector), &rule, nullptr);
        settings.face_rule = rule;
        settings.face_rule_mask = kWallFaceRules;
        settings.option = step == STYBLD_STEP_WALL1 ? kWallOption : kWall2Option;
        UI_SC_enable_collectors(&settings);
        return;
    }
    settings.curve_rule = data->parms->curve_rule;
    settings.curve_rule_mask = kCurveRules;
    settings.option = kCurveOption;
    UI_SC_enable_collectors(&settings);
    auto* section = static_cast<SC_section*>(data->section_builders[section_of_step(step)]);
    // Curve picks arrive through this callback, with the record as client data, and so the
    // selection callback leaves curve steps alone.
    if (section != nullptr)
        UI_SC_complete_section(
            selection, section, STYBLD_UI__section_changed, 0, [](void*, void*) { return 0; }, data);
}

int gesture_filter_cb(tag_t object, void*, void*, void* client) {
    // Type 0 makes the predicate skip its test for parts of direction handles, so such parts can
    // pass this filter. select_wall takes its own wall's handle parts out again.
    return STYBLD_UI__accept_object(data_of(client), object, 0) ? 1 : 0;
}

// The selection toolbar's rule is the step's: curves in a curve step, faces in a wall step.
void take_toolbar_rule(STYBLD_data_s* data) {
    UI_SC_toolbar_method_data_s method{};
    // When the toolbar cannot be asked, the rules in the record stay as they were.
    if (UI_SC_ask_toolbar_method(&method) != 0) return;
    // Curve rules come from the method field and face rules from the flags. Each is stored twice,
    // in the parameters and in the record, and the two copies must stay equal.
    if (STYBLD_UI__is_curve_step(data)) data->parms->curve_rule = data->curve_si_rule = method.method;
    if (STYBLD_UI__is_wall_step(data)) data->parms->face_rule = data->face_si_rule = method.flags;
}

void show_wall_direction(STYBLD_data_s* data, int w) {
    // With method 0 no direction is shown. Otherwise the handle follows only when the normal could
    // be drawn.
    if (data->parms->method != 0 && STYBLD_draw_face_normal(data, true) == 0)
        STYBLD_update_direction_handle(data, w, true);
}

// Takes down what enter_step and the work in the step put on display. Something newly shown in one
// step needs its counterpart here, or it stays visible in the next.
void leave_step(STYBLD_data_s* data, int step) {
    if (step == STYBLD_STEP_WALL1 || step == STYBLD_STEP_WALL2) {
        STYBLD_draw_face_normal(data, false);
        // Both wall handles are hidden whichever wall step is left.
        STYBLD_update_direction_handle(data, 0, false);
        STYBLD_update_direction_handle(data, 1, false);
    } else if (step >= STYBLD_STEP_CURVE_SET1 && step <= STYBLD_STEP_SPINE) {
        STYBLD_draw_temp_curve(data, section_of_step(step), false, false);
        if (step == STYBLD_STEP_CENTER) STYBLD_update_direction_handle(data, 2, false);
    } else if (step == STYBLD_STEP_PREVIEW) {
        STYBLD_UI__clear_preview_selection(data);
        STYBLD_UI__clear_active_handle(data);
        STYBLD_blank_direction_handles(data);
        if (data->parms->method != 0) STYBLD_draw_temp_curve(data, STYBLD_SECTION_CENTER, false, false);
    }
}

// Expects the step to be current already, since the stages and item updates it calls may read it
// from the record.
void enter_step(STYBLD_data_s* data, int step) {
    if (step == STYBLD_STEP_WALL1 || step == STYBLD_STEP_WALL2) {
        show_wall_direction(data, step);
    } else if (step >= STYBLD_STEP_CURVE_SET1 && step <= STYBLD_STEP_SPINE) {
        if (step == STYBLD_STEP_CENTER) {
            STYBLD_UI__update_center(data);
            // The extend stage is forced to run, even when neither the center nor the reverse
            // stage had anything to do. It comes last because it works on the curve those two
            // leave behind.
            data->status_extend = STYBLD_STATUS_OUT_OF_DATE;
            STYBLD_UI__update_reverse_center(data);
            STYBLD_UI__update_extend_center(data);
            STYBLD_UI__set_step_item_sens(data);
        }
        STYBLD_draw_temp_curve(data, section_of_step(step), true, true);
    } else if (step == STYBLD_STEP_PREVIEW) {
        // STYBLD_outdate_status passes the handle slots by, so this one is marked by hand before
        // the handles are shown.
        data->status_handles = STYBLD_STATUS_OUT_OF_DATE;
        STYBLD_preview(data);
        STYBLD_show_handles(data);
    }
}

// Takes over the wall's new selection: the faces are stored, the sheet is built, the direction
// display follows the result, and then the wall stage and the items that depend on it are updated.
void select_wall(STYBLD_data_s* data, DLG_cb_data_s* dialog, const QJUI_value_cb_s* value) {
    const int w = data->step;
    std::vector<tag_t> faces = step_objects(dialog, w);
    // The old count must be read before set_wall_faces overwrites it; one_left below needs it.
    const std::size_t before = (w == 0 ? data->num_wall1_faces : data->num_wall2_faces);
    // The wall's own direction handle can be picked along with faces, and its parts must not be
    // sewn into the sheet.
    faces.erase(std::remove_if(faces.begin(), faces.end(),
                               [data, w](tag_t f) { return part_of_direction_handle(data, f, w); }),
                faces.end());
    set_wall_faces(data, w, std::move(faces));
    if (w == 0) {
        STYBLD_UI__set_wall_1(data);
    } else {
        STYBLD_UI__set_wall_2(data);
        STYBLD_UI__set_continuity_items(data);
    }
    const int count = w == 0 ? data->num_wall1_faces : data->num_wall2_faces;
    const std::uint32_t sheet = w == 0 ? data->wall1_sheet : data->wall2_sheet;
    // The outcome is read from the record and not from the return value, because a refused datum
    // plane also returns 0.
    if (sheet == 0 || count == 0) {
        // A single face cannot lack continuity with another, so the message needs at least two.
        if (count > 1)
            mtStatusArea(nat110(w == 0 ? "Selected faces are not continuous !" : "Selected faces are not continuous"));
        STYBLD_draw_face_normal(data, false);
        STYBLD_update_direction_handle(data, w, false);
    } else if (data->parms->method != 0) {
        // When the list shrinks from several faces to one with the callback's integer at 0, say
        // from 3 to 1, the handle is updated without drawing the normal first. In other cases the
        // handle waits for the normal to succeed.
        const bool one_left = value->integer == 0 && before > 1 && count == 1;
        if (one_left || STYBLD_draw_face_normal(data, true) == 0) STYBLD_update_direction_handle(data, w, true);
    }
    // With the sheet in place, this outdates the wall's dependants if its slot is out of date. For
    // an emptied wall it only returns the "no faces" number, which is dropped here.
    if (w == 0)
        STYBLD_UI__update_wall_1(data, kPath);
    else
        STYBLD_UI__update_wall_2(data, kPath);
    STYBLD_UI__update_edit_lists(data);
    STYBLD_UI__check_trim_walls(data);
}

// The step keeps one edge: with two picked the second replaces the first.
void select_adjacent_edge(STYBLD_data_s* data, DLG_cb_data_s* dialog) {
    const int step = data->step;
    std::vector<tag_t> edges = step_objects(dialog, step);
    // The tag stays null for an empty selection and for more than two edges, and the blend is then
    // set with a null edge.
    tag_t edge = NULL_TAG;
    if (edges.size() == 1) edge = edges[0];
    if (edges.size() == 2) {
        edge = edges[1];
        // The step's own selection is cut to the one kept edge, so that the next pick again makes
        // two and not three.
        MT_steps_set_selected_array(dialog, step, 1, &edge);
    }
    STYBLD_set_adjacent_blend(data, step == STYBLD_STEP_BLEND1 ? 1 : 2, edge);
    // Settings are taken from the adjacent blends only when the compatibility code is 0. Of the
    // results that follow, only STYBLD_REFUSED leaves the items as they are.
    if (STYBLD_adjacent_compatible(data) == 0 && STYBLD_set_compatible_by_adjacent(data) != STYBLD_REFUSED)
        STYBLD_UI__update_adjacent_sens(data);
}

void select_in_preview(STYBLD_data_s* data, const QJUI_value_cb_s* value) {
    STYBLD_parms_s* p = data->parms;
    STYBLD_UI__check_trim_walls(data);
    // A pick is read as a feature to inherit from only while inherit is set; otherwise it just
    // rebuilds the preview.
    if (p->inherit != 0 && value->object != NULL_TAG && DISP_OBJ_ask_owner(value->object) < 0) {
        FEATURE_RECORD_p_t feature = FREC_ask_frec_of_tag(value->object);
        if (feature != nullptr) STYBLD_UI__inherit_feature(data, feature);
    }
    // The request serves one pick: it is cleared even when that pick led to no feature.
    p->inherit = 0;
    STYBLD_UI__clear_preview_selection(data);
    STYBLD_UI__push_dialog_values(data);
    // All slots except the two handle slots go out of date, so the preview does not rest on
    // results made with the former settings.
    STYBLD_outdate_status(data);
    STYBLD_preview(data);
    STYBLD_show_handles(data);
    if (p->method == 0) STYBLD_draw_temp_curve(data, STYBLD_SECTION_CENTER, false, false);
}

bool styled_blend_feature(tag_t object) {
    FEATURE_RECORD_p_t feature = FREC_ask_frec_of_tag(object);
    // An object without a feature record, or a record without parameters, counts as no styled
    // blend and is not an error.
    Norvik::FEATURE_PARMS* parms = feature != nullptr ? FREC_ask_parms_of_frec(feature) : nullptr;
    return parms != nullptr && parms->ClassId() == Norvik::STYBLD_feature_parmsClassId;
}

}  // namespace

void STYBLD_UI__release_wall_lists(STYBLD_data_s* data) {
    WallLists& lists = wall_lists();
    // A record this store never served keeps its lists untouched.
    if (lists.owner != data) return;
    for (int w = 0; w < 2; ++w) {
        tag_t*& list = w == 0 ? data->wall1_faces : data->wall2_faces;
        std::int32_t& count = w == 0 ? data->num_wall1_faces : data->num_wall2_faces;
        // The host's list goes back only where the record holds the store's list or none; a list
        // set by other code since then stays. With a host list of 3 faces and 5 picked later, the
        // record ends with the 3 again. A wall that had no list ends with null and 0.
        if (list == lists.faces[w].data() || list == nullptr) {
            list = lists.host_lists[w];
            count = lists.host_counts[w];
        }
    }
    // The store is emptied last, since the comparison above needs its buffers.
    lists = WallLists{};
}

// Puts the record's stored faces and edges back into the dialog's steps. Without a dialog there is
// nothing to fill.
void STYBLD_UI__restore_steps(STYBLD_data_s* data) {
    DLG_cb_data_s* dialog = STYBLD_UI__dialog(data);
    if (dialog == nullptr) return;
    constexpr int kNoEntity[2] = {1395098, 1395102};
    for (int w = 0; w < 2; ++w) {
        const tag_t* faces = w == 0 ? data->wall1_faces : data->wall2_faces;
        const int n = w == 0 ? data->num_wall1_faces : data->num_wall2_faces;
        if (faces == nullptr || n <= 0) continue;
        // The wall index doubles as the step number, 0 or 1.
        MT_steps_set_selected_array(dialog, w, n, faces);
        for (int i = 0; i < n; ++i) {
            // A face without a kernel tag is reported once per wall, as the loop stops at the
            // first. A lone datum plane as second wall is exempt from this test.
            if (!(w == 1 && data->wall2_is_datum) && ES_solid_ask_keldon_tag(faces[i]) == NULL_TAG) {
                mtStatusArea(ERROR_decode(kNoEntity[w]));
                break;
            }
        }
    }
    for (int a = 0; a < 2; ++a) {
        const tag_t edge = data->adjacent[a].edge;
        // Adding the index relies on the two blend steps having consecutive numbers.
        if (edge != NULL_TAG) MT_steps_set_selected_array(dialog, STYBLD_STEP_BLEND1 + a, 1, &edge);
    }
}

void STYBLD_UI__clear_preview_selection(STYBLD_data_s* data) {
    if (DLG_cb_data_s* dialog = STYBLD_UI__dialog(data)) MT_steps_clear_selected_array(dialog, STYBLD_STEP_PREVIEW);
}

// Decides whether an object may be picked. The refusals that hold in all steps come first, then
// the rule of the current step; wall and curve steps add none of their own.
bool STYBLD_UI__accept_object(STYBLD_data_s* data, tag_t object, int type) {
    if (object == NULL_TAG || type == 134 || type == 196) return false;
    int kind = 0;
    const bool display_object = DISP_OBJ_ask_type(object, &kind) == 0;
    if (display_object && kind == kDisplayObjectType) return false;
    if (STYBLD_UI__is_editing(data) && data->feature != nullptr && !MODL_check_eid_time_stamp(data->feature, object, 1))
        return false;
    // Callers that know the object's type refuse handle parts here; the gesture filter passes 0
    // and lets them through.
    if (type != 0 && is_direction_handle_part(data, object)) return false;
    switch (data->step) {
    case STYBLD_STEP_BLEND1:
    case STYBLD_STEP_BLEND2: {
        const int edge_kind = STYBLD_get_feature_edge_from_eid(object);
        return edge_kind == 3 || edge_kind == 4;
    }
    case STYBLD_STEP_PREVIEW:
        // Display objects pass in the preview, while others pass only when a feature to inherit
        // from is awaited. Of those, an object of the feature type must be a styled blend; other
        // types pass and are sorted out in select_in_preview.
        if (display_object) return true;
        if (data->parms->inherit == 0) return false;
        return type != kFeatureType || styled_blend_feature(object);
    default: return true;
    }
}

// Makes a step current without drawing its curves or preview; leave_step and enter_step do that
// around it. Everything before the assignment of data->step still deals with the old step.
void STYBLD_UI__set_step(STYBLD_data_s* data, int step) {
    QJUI_selection_s* selection = selection_of(data);
    UI_SC_disable_collectors(selection);
    // The section to disable is that of the old step, so this must run before data->step changes.
    if (STYBLD_UI__is_curve_step(data))
        if (auto* section = static_cast<SC_section*>(data->section_builders[section_of_step(data->step)]))
            UI_SC_disable_section(section);
    UI_SC_data_s& settings = STYBLD_UI__dialog_values().collector_settings;
    settings.filter = gesture_filter_cb;
    settings.filter_data = data;
    settings.reported_face_rule = settings.reported_curve_rule = 0;
    // Setting the preview step again while it is current keeps the handles visible.
    if (data->step == STYBLD_STEP_PREVIEW && step != STYBLD_STEP_PREVIEW) {
        STYBLD_blank_handles(data);
        STYBLD_blank_snap_center_curve(data);
    }
    // The step is held in two places, the record and the dialog values, and both must change
    // together.
    data->step = step;
    STYBLD_UI__dialog_values().step = step;
    // The step's gestures are set up as it becomes current, before it
    // enables what it selects (its filters set them up again).
    if (step == STYBLD_STEP_PREVIEW)
        STYBLD_UI__set_preview_gestures(data);
    else
        STYBLD_UI__set_step_gestures(data);
    // This leans on the numbering: walls and curve steps run up to the spine step. The blend steps
    // come after it and get no collectors.
    if (step <= STYBLD_STEP_SPINE) {
        set_collectors(data, step);
    } else if (step == STYBLD_STEP_PREVIEW) {
        STYBLD_UI__check_trim_walls(data);
        if (DLG_cb_data_s* dialog = STYBLD_UI__dialog(data)) MT_set_default_action(dialog, -2, -2);
    }
    if (DLG_cb_data_s* dialog = STYBLD_UI__dialog(data)) MT_control_menu(dialog);
    // The order matters: this call and STYBLD_UI__update_adjacent_sens both set the tube radius
    // and single wall items, and the later call decides.
    STYBLD_UI__update_item_sens(data);
    STYBLD_UI__show_transition_items(data);
    STYBLD_UI__set_step_items(data);
    STYBLD_UI__set_radius_items(data);
    STYBLD_UI__update_adjacent_sens(data);
    STYBLD_UI__highlight_walls_by_step(data);
    STYBLD_UI__set_nav_buttons(data);
}

int STYBLD_UI__step_changed_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    STYBLD_data_s* data = data_of(client);
    const int step = value->integer;
    // A report of the step already current is ignored, so its display is not torn down and built
    // again.
    if (step == data->step) return 1;
    leave_step(data, data->step);
    STYBLD_UI__set_step(data, step);
    // The old temporary display is cleared before the walls and blends of the new step are shown.
    // The preview step skips this, as enter_step builds its own display.
    if (step != STYBLD_STEP_PREVIEW) {
        STYBLD_UI__blank_temp_display(data);
        STYBLD_UI__show_walls_for_step(data);
        STYBLD_UI__show_blends_for_step(data);
    }
    enter_step(data, step);
    return 1;
}

int STYBLD_UI__selection_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    STYBLD_data_s* data = data_of(client);
    QJUI_selection_s* selection = selection_of(data);
    const int gesture = selection != nullptr ? SEL_ask_gesture(selection) : 0;
    // These gestures go to the extended handler alone; the selection and the toolbar rules are not
    // read.
    if (gesture == 12 || gesture == 13 || gesture == 14 || gesture == 33) {
        STYBLD_extended_gesture_cb(data);
        return 1;
    }
    take_toolbar_rule(data);
    // A curve pick has its own route, the section callback registered in set_collectors, so only
    // the other steps are handled here.
    if (!STYBLD_UI__is_curve_step(data)) {
        switch (data->step) {
        case STYBLD_STEP_WALL1:
        case STYBLD_STEP_WALL2: select_wall(data, dialog, value); break;
        case STYBLD_STEP_BLEND1:
        case STYBLD_STEP_BLEND2: select_adjacent_edge(data, dialog); break;
        case STYBLD_STEP_PREVIEW: select_in_preview(data, value); break;
        default: break;
        }
    }
    // Runs after the handlers, so that it and the item updates below see the record as the pick
    // left it.
    STYBLD_extended_gesture_cb(data);
    STYBLD_UI__set_step_item_sens(data);
    MT_control_menu(dialog);
    return 1;
}

int STYBLD_UI__steps_menu_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    MT_control_menu(dialog);
    STYBLD_UI__set_nav_buttons(data_of(client));
    return 1;
}

int STYBLD_UI__steps_filter_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    return STYBLD_UI__accept_object(data_of(client), value->object, value->object_type) ? 1 : 0;
}

// The filters of the steps' filter definitions: each first sets up the
// step's gestures, then answers as the step's predicate does.
int STYBLD_UI__step_filter_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    STYBLD_data_s* data = data_of(client);
    if (data->step == STYBLD_STEP_PREVIEW)
        STYBLD_UI__set_preview_gestures(data);
    else
        STYBLD_UI__set_step_gestures(data);
    return STYBLD_UI__accept_object(data, value->object, value->object_type) ? 1 : 0;
}

void STYBLD_UI__update_item_sens(STYBLD_data_s* data) {
    STYBLD_parms_s* p = data->parms;
    STYBLD_set_shape_control_sens(data);
    const bool law = p->method == 1;
    STYBLD_UI__item_vis(data, STYBLD_ITEM_SINGLE_WALL, law);
    DLG_cb_data_s* dialog = STYBLD_UI__dialog(data);
    if (dialog != nullptr) {
        MT_change_vis_within_item(dialog, STYBLD_ITEM_CONTROL_TYPE, 0, law);
        MT_change_vis_within_item(dialog, STYBLD_ITEM_CONTROL_TYPE, 1, law);
    }
    // Control types 2 to 4 close both tube items. For other types the tube item is open, and its
    // radius only while no adjacent blend is set.
    if (p->control_type >= 2 && p->control_type <= 4) {
        STYBLD_UI__item_sens(data, STYBLD_ITEM_TUBE_RADIUS, false);
        STYBLD_UI__item_sens(data, STYBLD_ITEM_TUBE, false);
    } else {
        STYBLD_UI__item_sens(data, STYBLD_ITEM_TUBE, true);
        STYBLD_UI__item_sens(data, STYBLD_ITEM_TUBE_RADIUS, !STYBLD_UI__adjacent_set(data));
    }
    STYBLD_UI__choice_sens(data, STYBLD_ITEM_TRANSITION, 4, true);
    STYBLD_UI__set_continuity_items(data);
}

// Opens and closes items by whether an adjacent blend edge is set on either side. One edge is
// enough to close the wall continuities, the reset and the tube radius, while each blend's
// continuity item follows its own edge.
void STYBLD_UI__update_adjacent_sens(STYBLD_data_s* data) {
    STYBLD_parms_s* p = data->parms;
    const bool first = data->adjacent[0].edge != 0, second = data->adjacent[1].edge != 0;
    STYBLD_UI__item_sens(data, STYBLD_ITEM_BLEND1_CONTINUITY, first);
    if (first) STYBLD_UI__set_int(data, STYBLD_ITEM_BLEND1_CONTINUITY, p->continuities[2]);
    STYBLD_UI__item_sens(data, STYBLD_ITEM_BLEND2_CONTINUITY, second);
    if (second) STYBLD_UI__set_int(data, STYBLD_ITEM_BLEND2_CONTINUITY, p->continuities[3]);
    const bool any = first || second;
    STYBLD_UI__item_sens(data, STYBLD_ITEM_SINGLE_WALL, !any);
    for (int item : {STYBLD_ITEM_WALL1_CONTINUITY, STYBLD_ITEM_WALL2_CONTINUITY, STYBLD_ITEM_RESET_ALL,
                     STYBLD_ITEM_TUBE_RADIUS})
        STYBLD_UI__item_sens(data, item, !any);
    // This trim choice makes sense only with an adjacent blend, so it is open when at least one
    // edge is set.
    STYBLD_UI__choice_sens(data, STYBLD_ITEM_TRIM_METHOD, 3, any);
    STYBLD_UI__set_radius_choices_by_adjacent(data);
    STYBLD_UI__set_int(data, STYBLD_ITEM_RADIUS_TYPE, p->radius_constraint);
    STYBLD_UI__set_text(data, STYBLD_ITEM_RADIUS_VALUE, p->radius_value_text);
    if (any) {
        STYBLD_UI__set_int(data, STYBLD_ITEM_WALL1_CONTINUITY, p->continuities[0]);
        STYBLD_UI__set_int(data, STYBLD_ITEM_WALL2_CONTINUITY, p->continuities[1]);
        for (int item : {STYBLD_ITEM_WALL1_DIRECTION, STYBLD_ITEM_WALL2_DIRECTION, STYBLD_ITEM_RADIUS_VALUE,
                         STYBLD_ITEM_PARAMETER_LABEL})
            STYBLD_UI__item_sens(data, item, false);
        // The label is switched off in the parameters before the refresh, so the items are
        // refreshed from a record that agrees with the closed item.
        p->show_parameter_label = 0;
        STYBLD_UI__show_more_options(data);
        STYBLD_UI__refresh_items(data);
        // The item is closed again after the refresh, so it ends closed whatever the refresh did
        // to it.
        STYBLD_UI__item_sens(data, STYBLD_ITEM_PARAMETER_LABEL, false);
        STYBLD_UI__set_control_choices_by_adjacent(data);
        return;
    }
    // Without adjacent blends the label item is opened only in the preview step; in other steps
    // its state is left as it is.
    if (data->step == STYBLD_STEP_PREVIEW) STYBLD_UI__item_sens(data, STYBLD_ITEM_PARAMETER_LABEL, true);
    // These two control types are opened again here; with an adjacent blend set, the function
    // returns earlier and leaves the choice to the call above.
    STYBLD_UI__choice_sens(data, STYBLD_ITEM_CONTROL_TYPE, 2, true);
    STYBLD_UI__choice_sens(data, STYBLD_ITEM_CONTROL_TYPE, 3, true);
}
