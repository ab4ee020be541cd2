// Linked Exterior: the selection-step command that creates and edits the
// feature copying the faces of candidate bodies that can be seen from
// outside. Step 0 holds the candidate bodies, step 1 the exterior faces;
// steps 2 and 3 the hidden-line direction and the ray origin. The faces are
// found by hidden lines from a set of view directions or by rays
// (linked_exterior_search.cpp) and kept in step with the host's visibility
// information, one row per candidate body.
#include "feature_editing/linked_exterior.h"

#include <algorithm>
#include <cstdio>

#include "feature_editing/linked_exterior_data.h"
#include "frame/scope_guards.h"
#include "frame/steps_engine_link.h"
#include "hxassemblyref/occ.h"
#include "hxassemblyref/xform.h"
#include "hxcore/error.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxdefaults/cd.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxdisplay/dss_view.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity.h"
#include "hxentity/ki_ray.h"
#include "hxentity/qx.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec.h"
#include "hxmath/toler.h"
#include "hxmessages/messages.h"
#include "hxmodel/extract_link.h"
#include "hxmodelgeom/cproj_feature.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxsteps/ui_steps_lists.h"
#include "hxuihelp/help.h"

namespace brevel::linked_exterior {

// Runs the create and edit commands of the feature around one step dialog. XX_UI_dialog and
// xx_ui_edit each fill the module's data afresh, then run_step_dialog sets up the engine, its
// steps and callbacks and waits for the user. During the run, selection_changed records picks,
// step_refreshed brings the candidate rows up to date on the face step, and the item actions
// search or select. All callbacks share the one static object returned here, so a single run can
// be active at a time. The run's data are freed at the end, while tolerances and the confirmation
// default stay for the session.
LinkedExteriorModule& module() {
    static LinkedExteriorModule m;
    return m;
}

namespace {

constexpr const char* kTitle = "Linked Exterior";
constexpr int kCreateDialogId = 5530;
constexpr int kEditDialogId = 5531;
constexpr int kStepCount = 4;

// The names the steps refer to: the third string of each entry in kSteps must be one of these. The
// count 4 is given separately to UI_STEPS_init_ui_data.
const char* const kFilterNames[] = {"Face", "Body", "Point", "Vector"};
// The position in the array is the step number, so the order must match enum Step: entry 1 is
// kFaceStep.
const UI_STEPS_sel_step_s kSteps[kStepCount] = {
    {"Candidate Bodies", "Select candidate bodies from which to extract faces", "Body", 129, nullptr},
    {"Exterior Faces", "Select exterior faces to extract", "Face", 1, nullptr},
    {"Hidden Line Direction", "Define direction for hidden lines", "Vector", 8, nullptr},
    {"Ray Origin", "Define the ray origin", "Point", 8, nullptr},
};
const UI_STEPS_sel_filter_s kBodyFilter[] = {{"Body", 24, nullptr, nullptr}};
const UI_STEPS_sel_filter_s kFaceFilter[] = {{"Face", 2, nullptr, nullptr}};
const UI_STEPS_sel_filter_s kVectorFilter[] = {{"Vector", 32768, nullptr, nullptr}};
const UI_STEPS_sel_filter_s kPointFilter[] = {{"Point", 16384, nullptr, nullptr}};
// Fifteen methods here and eleven in the point list below. The two counts are written as literals
// in run_step_dialog and must change with the lists.
const int kDirectionMethods[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 19};
const int kPointMethods[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 15};

// In these choice lists the position is the stored value, so the order must match the enums; entry
// 1 here is kRaysMethod. Their lengths are repeated as literals in build_items.
const char* const kSelectUsingChoices[] = {"Hidden Lines", "Rays"};
const char* const kResolutions[] = {"Coarse", "##118Normal", "Fine", "Very Fine"};
const char* const kViewChoices[] = {"Six Standard", "Eight Isometric", "All Fourteen Views", "Current View",
                                    "Specified Direction"};
const char* const kRayChoices[] = {"Along Face Normals", "Above Face Normals", "Specified Origin"};
const char* const kGroupChoices[] = {"None", "One Group", "By Component"};

// The previews show these when a step is empty. They must equal the fallbacks in select_faces, or
// the user would see a different direction or origin from the one searched with.
constexpr double kDefaultOrigin[3] = {0, 0, 0};
constexpr double kDefaultDirection[3] = {0, 0, 1};
constexpr int kPreviewLabel = 5530;

// The engine argument is ignored because the module holds one run's data; callbacks use this
// instead of casting engine data.
XX_UI_appl_data_s& data_of(UI_STEPS_data_p) { return module().data; }

// Returns a copy and frees the engine's array, so callers may change the selection while they go
// through the result.
std::vector<tag_t> step_objects(UI_STEPS_data_p engine, int step) {
    tag_t* objects = nullptr;
    int count = 0;
    UI_STEPS_ask_selected_array(engine, step, &objects, &count);
    std::vector<tag_t> out(objects, objects + (objects ? count : 0));
    SM_free(objects);
    return out;
}

// Changes of a step's selection the command makes itself are no user's
// picks: the selection callbacks pass them over.
class CommandSelecting {
public:
    // Remembers the previous flag so that guards can be nested without the inner one ending the
    // outer one's effect.
    CommandSelecting() : was_(module().syncing) { module().syncing = true; }
    CommandSelecting(const CommandSelecting&) = delete;
    CommandSelecting& operator=(const CommandSelecting&) = delete;
    ~CommandSelecting() { module().syncing = was_; }

private:
    bool was_;
};

// Timestamps: an object newer than the edited feature cannot be selected.
void check_timestamps(XX_UI_appl_data_s& d, int step, std::vector<tag_t>& objects) {
    // Without an edited feature there is no timestamp to compare with, so creation accepts
    // everything. When editing, the vector is reduced in place and the caller goes on with the
    // valid objects.
    if (d.feature == nullptr) return;
    bool removed = false;
    for (auto it = objects.begin(); it != objects.end();) {
        if (XX_is_valid_time_stamp(*it, d.feature)) {
            ++it;
            continue;
        }
        if (module().engine) {
            CommandSelecting selecting;
            UI_STEPS_remove_object_from_sel_list(module().engine, step, *it);
        }
        // erase returns the next element, so the iterator is not advanced in this branch.
        // Advancing it as well would skip the object after each rejected one.
        it = objects.erase(it);
        removed = true;
    }
    // The message comes after the loop, so several rejected objects produce one dialog.
    if (!removed) return;
    const char* lines[] = {"Object references a feature which is newer than the current feature."};
    mtErrorDialog(kTitle, lines, 1, false, nullptr);
}

// Previews of the direction or origin of the search.

void show_direction_preview(UI_STEPS_data_p engine) {
    // Shows the user's direction if the step has one, otherwise an arrow along +Z at the origin,
    // which is what the search would use.
    const tag_t direction = UI_STEPS_ask_selected_object(engine, kDirectionStep);
    if (direction != NULL_TAG) {
        UI_DIRR_display_temp_dirr(direction);
        return;
    }
    DSS_TEMP_view_spec_s spec{};
    DSS_TEMP_get_view_spec_from_opt(-1, &spec);
    DSS_TEMP_display_simple_conehead(&spec, kPreviewLabel, kDefaultOrigin, kDefaultDirection, 1);
}

void show_origin_preview(UI_STEPS_data_p engine) {
    const tag_t origin = UI_STEPS_ask_selected_object(engine, kOriginStep);
    if (origin != NULL_TAG) {
        UI_DIRR_display_temp_point(origin);
        return;
    }
    DSS_TEMP_display_markers(-1, 1, 0, 1, 1, kDefaultOrigin);
}

// The chosen value is not stored here; the engine is asked to redo its menu, and step_refreshed
// reads the value from the dialog item.
int method_chosen(DLG_cb_data_s*, void*, QJUI_value_cb_s*) {
    if (module().engine) UI_STEPS_control_menu(module().engine);
    return 0;
}

int views_chosen(DLG_cb_data_s*, void*, QJUI_value_cb_s* value) {
    // The choice is taken from the event itself, not from d.views, so the preview does not depend
    // on whether the field has been updated yet.
    if (value && value->integer == kSpecifiedDirection && module().engine) show_direction_preview(module().engine);
    return 0;
}

int rays_chosen(DLG_cb_data_s*, void*, QJUI_value_cb_s* value) {
    if (value && value->integer == kSpecifiedOrigin && module().engine) show_origin_preview(module().engine);
    return 0;
}

int build_items(UI_STEPS_data_p engine) {
    XX_UI_appl_data_s& d = data_of(engine);
    MT_item_s* items = nullptr;
    int count = 0;
    // Items are addressed up to index 30 below, so an engine with fewer than kItemCount items is
    // refused with 1 before anything is written.
    if (UI_STEPS_ask_items(engine, &items, &count) != 0 || count < kItemCount) return 1;
    UI_STEPS_set_dialog_id(engine, d.feature ? kEditDialogId : kCreateDialogId);
    for (int i = kSelectUsing; i < kItemCount; ++i) MT_initialize_item(&items[i]);
    // The items receive the addresses of fields in the module's data, so that object must not move
    // or be replaced while the dialog is open. Each item type fixes the number and types of the
    // arguments after it, and the final 0 ends the list; the compiler checks neither.
    mtVaAddItems(MT_OPTION_MENU_ITEM, &items[kSelectUsing], &d.method, "Select Using", 2, kSelectUsingChoices,
                 MT_FRAME_BEGIN_ITEM, &items[kStepArea], 0,
                 MT_BUTTON_ITEM, &items[kSelectAll], "Select All", nullptr,
                 MT_LABEL_ITEM, &items[10], " ", MT_LABEL_ITEM, &items[11], " ", MT_LABEL_ITEM, &items[12], " ",
                 MT_LABEL_ITEM, &items[13], " ", MT_LABEL_ITEM, &items[14], " ",
                 MT_TEXT_ITEM, &items[kLineTolerance], d.line_tolerance_text, kToleranceTextSize, "Chordal Tolerance",
                 MT_OPTION_MENU_ITEM, &items[kResolution], &d.resolution, "Resolution", 4, kResolutions,
                 MT_OPTION_MENU_ITEM, &items[kViews], &d.views, "Views", 5, kViewChoices,
                 MT_BUTTON_ITEM, &items[kLineSelectFaces], "Select Faces", nullptr,
                 MT_BUTTON_ITEM, &items[kLineAllButSelected], "All But Selected", nullptr,
                 MT_TEXT_ITEM, &items[kRayTolerance], d.ray_tolerance_text, kToleranceTextSize, "Chordal Tolerance",
                 MT_OPTION_MENU_ITEM, &items[kRays], &d.rays, "Rays", 3, kRayChoices,
                 MT_BUTTON_ITEM, &items[kRaySelectFaces], "Select Faces", nullptr,
                 MT_BUTTON_ITEM, &items[kRayAllButSelected], "All But Selected", nullptr,
                 MT_FRAME_END_ITEM, &items[kStepAreaEnd],
                 MT_OPTION_MENU_ITEM, &items[kGroup], &d.group, "Group", 3, kGroupChoices,
                 MT_TOGGLE_ITEM, &items[kMassProperties], &d.mass_properties, "Mass Properties",
                 MT_TOGGLE_ITEM, &items[kDeleteOpenings], &d.delete_openings, "Delete Openings",
                 MT_TOGGLE_ITEM, &items[kAtTimestamp], &d.at_timestamp, "At Timestamp",
                 MT_TOGGLE_ITEM, &items[kHideOriginal], &d.hide_original, "Hide Original",
                 MT_TOGGLE_ITEM, &items[kNonAssociative], &d.create_non_associative, "Create Non-Associative", 0);
    // Just the three menus whose choice changes the display straight away get a callback. The
    // other items are bound to their fields above or run through kActions.
    mtVaAddExtendedAttributes(-2,
                              1, &items[kSelectUsing], 5, MT_REASON_VALUE_CHANGED, &method_chosen, nullptr, 0, 0,
                              1, &items[kViews], 5, MT_REASON_VALUE_CHANGED, &views_chosen, nullptr, 0, 0,
                              1, &items[kRays], 5, MT_REASON_VALUE_CHANGED, &rays_chosen, nullptr, 0, 0, 0);
    return 0;
}

logical item_shown(UI_STEPS_data_p engine, int item) {
    const XX_UI_appl_data_s& d = data_of(engine);
    // Hiding the original and creating without links are choices for creation, so neither is shown
    // when a feature is edited.
    if (item == kHideOriginal || item == kNonAssociative) return d.feature == nullptr;
    // Items outside 9 to 23 do not depend on the step. Those inside share the step area and are
    // shown according to the current step.
    if (item < kSelectAll || item > kRayAllButSelected) return true;
    switch (UI_STEPS_ask_step(engine)) {
        case kBodyStep: return item <= kLastLabel;
        case kFaceStep:
            // The rays group is 20 to 23 and the hidden-line group 15 to 19. The upper end of the
            // rays group needs no test because larger items have already returned.
            return d.method == kRaysMethod ? item >= kRayTolerance : item >= kLineTolerance && item <= kLineAllButSelected;
        default: return false;
    }
}

logical item_available(UI_STEPS_data_p engine, int item) {
    const XX_UI_appl_data_s& d = data_of(engine);
    // The search method can be changed on the face step alone, where its items are shown.
    if (item == kSelectUsing) return UI_STEPS_ask_step(engine) == kFaceStep;
    if (item == kNonAssociative) return !d.non_associative_fixed;
    return true;
}

// The result is the reverse of the name: true means the selection is complete, false that
// something is missing. In the second case the step, item and message tell the engine what is
// needed.
logical selection_missing(UI_STEPS_data_p engine, int* step, int* item, const char** message, int* value) {
    const XX_UI_appl_data_s& d = data_of(engine);
    if (value) *value = 0;
    // Each output pointer may be null, so each is tested before it is written.
    const auto refuse = [&](int at_step, const char* text) {
        if (step) *step = at_step;
        if (item) *item = 0;
        if (message) *message = text;
        return false;
    };
    // Bodies count as missing just when both the step's list and the candidate rows are empty; for
    // faces the step's list alone decides.
    if (step_objects(engine, kBodyStep).empty() && d.candidates.empty()) return refuse(kBodyStep, "Body not selected");
    if (step_objects(engine, kFaceStep).empty()) return refuse(kFaceStep, "Faces not selected");
    return true;
}

// A null list gives an empty vector, so selection_changed can pass either of its lists unchecked.
std::vector<tag_t> tags_of(SEL_list_p list) {
    std::vector<tag_t> out;
    for (int i = 0; list && i < list->count; ++i) out.push_back(list->objects[i].object);
    return out;
}

void selection_changed(UI_STEPS_data_p engine, SEL_list_p added, SEL_list_p removed) {
    // Changes the command makes itself are already reflected in the rows by the code that makes
    // them. Handling them again would, for example, re-enter mark_face from its own addition of a
    // body.
    if (module().syncing) return;
    XX_UI_appl_data_s& d = data_of(engine);
    const int step = UI_STEPS_ask_step(engine);
    std::vector<tag_t> picked = tags_of(added);
    if (step == kBodyStep) {
        check_timestamps(d, kBodyStep, picked);
        // Rows are not changed at once. update_candidates later compares the whole selection with
        // the candidates, so several picks cost one update and the removed list is not needed
        // here.
        d.bodies_changed = true;
    } else if (step == kFaceStep) {
        // Newer faces are dropped from picked first, so the loop below does not flag a face that
        // has left the step's list. Removed faces need no such check.
        check_timestamps(d, kFaceStep, picked);
        for (tag_t face : picked) mark_face(d, face, true);
        for (tag_t face : tags_of(removed)) mark_face(d, face, false);
    }
}

void step_refreshed(DLG_cb_data_s* dialog, UI_STEPS_data_p engine) {
    if (UI_STEPS_ask_step(engine) != kFaceStep) return;
    XX_UI_appl_data_s& d = data_of(engine);
    // The rows must match the body step before faces can be flagged or searched, and arriving at
    // the face step is where bodies picked earlier take effect.
    update_candidates(d);
    QJUI_value_cb_s value{};
    // d.method changes just when the item can be read; otherwise the earlier method stays and
    // decides which group is shown.
    if (dialog && mtAskItemValue(dialog, kSelectUsing, &value) == 0) d.method = value.integer;
    const bool rays = d.method == kRaysMethod;
    // An item is visible when its group matches the method. With hidden lines, item 16 gives false
    // == false and is shown, while item 21 gives true == false and is hidden.
    for (int item = kLineTolerance; item <= kRayAllButSelected; ++item)
        if (dialog) mtChangeItemVisibility(dialog, item, (item >= kRayTolerance) == rays);
    if (!rays && d.views == kSpecifiedDirection) show_direction_preview(engine);
    if (rays && d.rays == kSpecifiedOrigin) show_origin_preview(engine);
}

// Adds everything the work view's selection finds to the bodies already chosen. The timestamp
// check comes first so that newer objects are not added when editing.
int select_all(UI_STEPS_data_p engine) {
    XX_UI_appl_data_s& d = data_of(engine);
    int count = 0;
    tag_t* objects = nullptr;
    SEL_process_all_selection(DSS_VIEW_ask_work_view(), &count, &objects);
    std::vector<tag_t> found(objects, objects + (objects ? count : 0));
    SM_free(objects);
    check_timestamps(d, kBodyStep, found);
    CommandSelecting selecting;
    for (tag_t object : found) UI_STEPS_add_object_to_sel_list(engine, kBodyStep, object);
    // The additions above are made under the guard, so the callback does not set this flag;
    // without it the new bodies would get no rows.
    d.bodies_changed = true;
    return -2;
}

const UI_STEPS_appl_action_s kActions[] = {
    {kSelectAll, nullptr, &select_all},
    {kLineSelectFaces, nullptr, &select_faces},
    {kLineAllButSelected, nullptr, &all_but_selected},
    {kRaySelectFaces, nullptr, &select_faces},
    {kRayAllButSelected, nullptr, &all_but_selected},
};

// Runs several times around one command: before new data are set up, from the engine's free
// callback and from FreeOnExit. That is why feature_data is set to null once freed. The arrays
// inside it go before the structure that holds them.
void free_appl_data(XX_UI_appl_data_s& d) {
    free_facet_cache();
    XX_free_vis_info_data(&d.visibility);
    if (d.feature_data) {
        SM_free(d.feature_data->bodies);
        SM_free(d.feature_data->xforms);
        SM_free(d.feature_data->faces);
        SM_free(d.feature_data->face_rows);
        SM_free(d.feature_data);
        d.feature_data = nullptr;
    }
    d.candidates.clear();
    d.body_keys.clear();
}

// The engine's free callback: never lets a host error out.
void free_callback(void*) {
    try {
        free_appl_data(module().data);
    } catch (...) {
        brevel::log_dropped_host_error();
    }
    // Cleared whether or not freeing raised an error, so that helpers testing module().engine do
    // not use an engine that has ended.
    module().engine = nullptr;
}

UI_STEPS_functions_s engine_functions() {
    UI_STEPS_functions_s f;
    f.apply_cb = &apply;
    f.create_dialog_cb = &build_items;
    f.free_data_cb = &free_callback;
    f.item_sensitivity_cb = &item_available;
    f.ok_sensitivity_cb = &selection_missing;
    f.multi_select_cb = &selection_changed;
    f.dialog_update_cb = &step_refreshed;
    f.item_visibility_cb = &item_shown;
    return f;
}

// Initialising the application data.

void initialise_tolerances(XX_UI_appl_data_s& d) {
    // Tolerances are remembered per unit system and per method, since a length in one unit system
    // would mean something else in the other.
    LinkedExteriorModule& m = module();
    const int units = PART_ask_units(m.work_part) != 0 ? 1 : 0;
    if (!m.tolerances_initialised[units]) {
        m.tolerances[units][0] = m.tolerances[units][1] = TOLER_ask_distance_tol();
        m.tolerances_initialised[units] = true;
    }
    // The data point into the module's table, so tolerance_of_text stores a valid entry for later
    // runs. If 0.5 is entered for rays in a part whose units value is 0, tolerances[0][1] becomes
    // 0.5 and the next run in that system starts with it; the hidden-line value is untouched.
    d.line_tolerance = &m.tolerances[units][0];
    d.ray_tolerance = &m.tolerances[units][1];
    EXP_format_value(*d.line_tolerance, d.line_tolerance_text);
    EXP_format_value(*d.ray_tolerance, d.ray_tolerance_text);
}

void read_feature_data(XX_UI_appl_data_s& d) {
    // An edited feature keeps its links setting: the option is off and cannot be changed.
    d.create_non_associative = 0;
    d.non_associative_fixed = true;
    d.feature_data = static_cast<QF_MODL_linked_ext_s*>(SM_alloc(sizeof(QF_MODL_linked_ext_s)));
    // feature_data stays null here and body_keys stays empty; the readers of both test for that.
    if (d.feature_data == nullptr) return;
    *d.feature_data = QF_MODL_linked_ext_s{};
    XX_ask_feature_data(d.feature, d.feature_data);
    const QF_MODL_linked_ext_s& data = *d.feature_data;
    d.delete_openings = data.delete_openings;
    d.group = data.group_type;
    d.mass_properties = data.mass_props;
    d.at_timestamp = data.at_timestamp;
    for (int i = 0; i < data.body_count; ++i) {
        const tag_t body = data.bodies ? data.bodies[i] : NULL_TAG;
        const bool usable = body != NULL_TAG && QX_ask_ptag_of_qj_eid(body) != NULL_TAG;
        // An entry is added for every stored body, 0 for one that is unavailable. Skipping it
        // would shift the later ones and break the match with bodies, xforms and the rows named in
        // face_rows.
        d.body_keys.push_back(usable ? display_occurrence(body, data.xforms ? data.xforms[i] : NULL_TAG) : NULL_TAG);
    }
}

// Starts a run from clean data; a null feature means creation. The module's remembered values lie
// outside m.data and survive the reset.
void initialise_appl_data(Norvik::FEATURE_RECORD* feature) {
    LinkedExteriorModule& m = module();
    // Must come before the assignment below, which overwrites the pointers to the old run's
    // memory.
    free_appl_data(m.data);
    m.data = XX_UI_appl_data_s{};
    XX_UI_appl_data_s& d = m.data;
    d.feature = feature;
    // The work part, work occurrence and root part are set before read_feature_data, which needs
    // them through display_occurrence. The work part is also needed for the unit system of the
    // tolerances.
    m.work_part = CONTEXT_ask_work_part();
    m.work_occurrence = CONTEXT_ask_work_occ();
    // Without a work occurrence in the context, the root occurrence of the work part is used
    // instead, so that occurrences can still be looked up below it.
    if (m.work_occurrence == NULL_TAG)
        m.work_occurrence = OCC_ask_root_of_occ_part(PART_ask_occ_part_of_part(m.work_part));
    d.root_part = CONTEXT_ask_root_part();
    XX_init_vis_info_data(0, nullptr, nullptr, &d.visibility);
    initialise_tolerances(d);
    if (d.feature != nullptr) read_feature_data(d);
}

// A work part without such a record counts as false. XX_UI_dialog uses the result to force
// creation without links.
void read_work_part_state(XX_UI_appl_data_s& d) {
    const PART_cm_part_s* cm = PART_ask_cm_part_of_part_p(CONTEXT_ask_work_part());
    d.work_part_state = cm != nullptr && cm->work_part_flag != 0;
}

// Running the step dialog.

void preload_selections(UI_STEPS_data_p engine, XX_UI_appl_data_s& d) {
    // Unavailable bodies are left out of what the engine gets, so positions in this list can
    // differ from those in body_keys.
    std::vector<tag_t> bodies;
    for (tag_t key : d.body_keys)
        if (key != NULL_TAG) bodies.push_back(key);
    UI_STEPS_set_selected_array(engine, kBodyStep, bodies.data(), static_cast<int>(bodies.size()));
    // The rows must exist before the faces are marked below, so the update is forced here rather
    // than left to the first refresh of the face step.
    d.bodies_changed = true;
    update_candidates(d);
    std::vector<tag_t> faces;
    const QF_MODL_linked_ext_s* data = d.feature_data;
    for (int i = 0; data && i < data->face_count; ++i) {
        // face_rows refers to the feature's bodies, not to the candidate rows. With keys A, 0, C a
        // face of row 2 belongs to C, which is candidate row 1; mark_face finds that row itself.
        const int row = data->face_rows ? data->face_rows[i] : -1;
        if (row < 0 || row >= static_cast<int>(d.body_keys.size()) || d.body_keys[row] == NULL_TAG) continue;
        const tag_t face = display_occurrence(data->faces[i], data->xforms ? data->xforms[row] : NULL_TAG);
        if (face == NULL_TAG) continue;
        mark_face(d, face, true);
        faces.push_back(face);
    }
    // The face list is set once as a whole, after the flags, and holds just the faces that could
    // be displayed.
    UI_STEPS_set_selected_array(engine, kFaceStep, faces.data(), static_cast<int>(faces.size()));
}

int run_step_dialog() {
    LinkedExteriorModule& m = module();
    XX_UI_appl_data_s& d = m.data;
    // The default is read on the first run and kept for the session; just the value 1 turns
    // confirmation on.
    if (!m.confirm_read) {
        int confirm = 0;
        cdUIgetDefault("Solids_Confirm_upon_Apply", cdUI_INT, cdUI_ANY_UNITS, &confirm);
        m.confirm_upon_apply = confirm == 1;
        m.confirm_read = true;
    }
    const UI_STEPS_functions_s functions = engine_functions();
    brevel::StepsSetup setup([] {});
    // A reference into setup, so the engine created by the next call is the one setup looks after.
    UI_STEPS_data_p& engine = setup.engine;
    int code = UI_STEPS_init_ui_data(d.feature ? UI_STEPS_EDIT : UI_STEPS_CREATE, kTitle, kItemCount, kFilterNames,
                                     4, &functions, "Extract exterior faces", m.confirm_upon_apply ? 1 : 0, &d, &engine);
    if (code != 0 || engine == nullptr) return code != 0 ? code : UI_STEPS_ERR_BAD_DATA;
    free_facet_cache();
    // From here the search functions and guards reach the engine through the module. free_callback
    // clears the pointer again.
    m.engine = engine;
    const int saved_scope = SEL_ask_default_scope();
    // Declared before the scope is changed, so the user's scope comes back on every way out,
    // including an exception. The wider scope lets bodies and faces of other parts be picked.
    brevel::ScopeExit restore_scope([saved_scope] { SEL_set_default_scope(saved_scope); });
    SEL_set_default_scope(SEL_scope_across_parts);
    code = UI_STEPS_setup_steps(engine, kBodyStep, kSteps, kStepCount, nullptr, "xx.zbm", kBodyFilter, 1, kFaceFilter, 1,
                                kVectorFilter, 1, kPointFilter, 1);
    // Steps set: from here a host error leaves the engine to the host's
    // command boundary; the module's data outlives the command.
    setup.run();
    if (code == 0) {
        // The options refer to steps and items, so they are set after the steps and just when that
        // succeeded.
        UI_STEPS_setup_appl_actions(engine, kActions, 5);
        UI_DIRR_options_s directions{};
        UI_DIRR_init_options(&directions);
        UI_STEPS_opt_set_dirr_options(engine, kDirectionStep, 15, kDirectionMethods, &directions);
        UI_POINT_options_s points{};
        UI_POINT_init_options(&points);
        points.repeat = 1;
        UI_STEPS_opt_set_point_options(engine, kOriginStep, 11, kPointMethods, &points);
        // Each call names the first and last item of a step's scrolling area. The direction and
        // origin steps have no items of their own there, so they get the last blank label alone.
        UI_STEPS_opt_init_scroll_win_items(engine, kBodyStep, kSelectAll, kLastLabel);
        UI_STEPS_opt_init_scroll_win_items(engine, kFaceStep, kLineTolerance, kRayAllButSelected);
        UI_STEPS_opt_init_scroll_win_items(engine, kDirectionStep, kLastLabel, kLastLabel);
        UI_STEPS_opt_init_scroll_win_items(engine, kOriginStep, kLastLabel, kLastLabel);
        // The stored selection comes last because it fills the body and face steps, which must be
        // set up by then.
        if (d.feature != nullptr) preload_selections(engine, d);
    }
    brevel::HelpContext help("ASY_linked_exterior");
    const int response = UI_STEPS_run_application(engine);
    help.end();
    // A setup error takes precedence over the dialog's response.
    return code != 0 ? code : response;
}

// The empty string is a line of its own and counts towards the 4.
void warn_interpart_disabled() {
    const char* lines[] = {"Associative Geometry Linking is currently disabled in your customer defaults file.",
                           "Interpart Modeling operations are controlled by the Assemblies_AllowInterPart default.",
                           "", "Links created in this session will be non-associative."};
    mtWarningDialog(kTitle, lines, 4, false, nullptr);
}

// Frees the run's data on every way out of a command.
struct FreeOnExit {
    FreeOnExit() = default;
    FreeOnExit(const FreeOnExit&) = delete;
    FreeOnExit& operator=(const FreeOnExit&) = delete;
    // noexcept(false) lets an error raised while freeing reach the caller instead of ending the
    // process.
    ~FreeOnExit() noexcept(false) {
        end.run([] { free_appl_data(module().data); });
    }
    brevel::GuardEnd end;
};

}  // namespace
}  // namespace brevel::linked_exterior

void XX_UI_dialog() {
    using namespace brevel::linked_exterior;
    LinkedExteriorModule& m = module();
    // Declared before the data are initialised, so a failure part way through initialising is
    // cleaned up as well.
    FreeOnExit free_data;
    initialise_appl_data(nullptr);
    XX_UI_appl_data_s& d = m.data;
    read_work_part_state(d);
    int allowed = 1;
    cdUIaskInterpart(&allowed);
    // Two cases force creation without links and lock the option: the interpart default and the
    // state of the work part. Just the first one warns, and once per session.
    if (!allowed) {
        d.create_non_associative = 1;
        d.non_associative_fixed = true;
        if (!m.interpart_warning_shown) {
            m.interpart_warning_shown = true;
            warn_interpart_disabled();
        }
    } else if (d.work_part_state) {
        d.create_non_associative = 1;
        d.non_associative_fixed = true;
    }
    run_step_dialog();
}

namespace {

// Writes 2 to *result when the dialog's answer is -3 and 3 otherwise; the return value is 0 either
// way, so the caller has to look at *result.
int xx_ui_edit(Norvik::FEATURE_RECORD* frec, int* result) {
    using namespace brevel::linked_exterior;
    int answer = -2;
    // During an update the step dialog is not opened; the one choice offered is to break the
    // links. Its button is given the response -2, which is what the test after the dialog looks
    // for.
    if (UPDATE_is_in_update()) {
        const char* lines[] = {"The linked exterior feature cannot be edited during update.", "Only the links may be broken."};
        MT_BUTTONS_t buttons{};
        buttons.button[0] = {true, "&Break Links"};
        buttons.response[0] = -2;
        answer = mtInformationDialog("Edit Linked Exterior", lines, 2, false, &buttons);
        if (answer == -2) {
            Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(frec);
            // The class is checked before the cast, because static_cast itself does not verify
            // that the parameters are of this type.
            if (parms != nullptr && OM_check_ptr_class(parms, Norvik::XX_parmsClassId))
                static_cast<Norvik::XX_parms*>(parms)->BreakLinks();
        }
    } else {
        FMI_invoke_highlight(frec, false);
        // The data are loaded before initialise_appl_data, which reads the feature's bodies and
        // looks up their occurrences.
        XX_ensure_all_cmod_data_loaded(frec);
        FreeOnExit free_data;
        initialise_appl_data(frec);
        answer = run_step_dialog();
    }
    if (result) *result = answer == -3 ? 2 : 3;
    return 0;
}

}  // namespace

// The registration the feature-group chain calls (declared weak for it in
// linked_exterior_ui.h): the inquire hook, then the edit hook.
void XX_init_ui_method();
void XX_init_ui_method() {
    // Both hooks are registered under the class id of the feature's parameters, the same id
    // xx_ui_edit checks before it breaks links.
    FMI_set_inquire(Norvik::XX_parmsClassId, &xx_ui_inquire);
    FMI_set_do_edit_dialog(Norvik::XX_parmsClassId, &xx_ui_edit);
}
