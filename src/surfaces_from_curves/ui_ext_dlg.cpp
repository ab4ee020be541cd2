// The law extension dialog: its 34 items and five selection steps, the
// reaction to each item and step, the navigation access and the loop that
// runs the dialog until the user ends it.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "form_features/ui_util_return_null.h"
#include "frame/item_builders.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/om_error.h"
#include "hxcore/sm.h"
#include "hxdialog/mt_accelerator.h"
#include "hxdialog/mt_selection_lists.h"
#include "hxdialog/sel.h"
#include "hxdialog/sel_gesture_lists.h"
#include "hxdialog/sel_options.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_refresh.h"
#include "hxentity/entity.h"
#include "hxentity/rm_state.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeature/curve_features.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxfeature/topology_refs.h"
#include "hxmessages/messages.h"
#include "hxmodel/modl_query.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "surfaces_from_curves/ui_ext_dlg.h"
#include "surfaces_from_curves/ui_ext_services.h"

namespace {

constexpr int steps_item = UI_EXT_ITEM_STEPS;
constexpr int attach_top = 1;
constexpr int direction_construct_result = 6;
constexpr int sketch_type = 134;
constexpr int curve_feature_type = 205;

// The values the dialog's choice items show. Bound apart from the option
// record, so a callback still sees the value before the user's change.
struct ShownChoices {
    int reference_method = 0;
    int law_method = 0;
    int step = 0;
};

// The option record's values the items bind, with the toolkit's records.
struct DialogItems {
    // The toolkit's items point into this record, to the steps, spin limits and shown choices. It
    // therefore has to outlive the dialog, and UI_EXT__create_dialog keeps it on its stack around
    // the whole loop.
    MT_item_s items[UI_EXT_ITEM_COUNT];
    MT_step_s steps[UI_EXT_STEP_COUNT];
    MT_spin_options_s degree_spin, segment_spin;
    MT_button_layout_s law_buttons;
    int navigation[4] = {0, 0, 0, 1};
    ShownChoices shown;
};

// ---- steps and filters ---------------------------------------------------------

const char* const curve_filters[] = {"Any", "Edge", "Curve", "Edges of face", "Sketch"};
const char* const face_filters[] = {"Face", "##33Sheet"};
const int face_filter_types[] = {2, 16};
const char* const vector_filters[] = {"Vector"};
const char* const none_filters[] = {"None"};

// Shared by the filters that accept sketches, curve features, wires and edges together. The answer
// is 1 in each case; what may be picked is decided by the types enabled on the selection.
int select_curves(QJUI_selection_s* selection, bool with_faces, bool inherit) {
    const int types[] = {sketch_type, curve_feature_type};
    SEL_enable_rm_types(selection, 2, types);
    SEL_enable_all_wires(selection, true);
    SEL_enable_all_edges(selection, true);
    if (with_faces) SEL_enable_all_faces(selection, true);
    if (inherit) SEL_inherit_persistent_list(0, 0, selection);
    return 1;
}

UI_EXT_data_t* record_of(void* client) { return static_cast<UI_EXT_data_t*>(client); }

int filter_any(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    UI_EXT_data_t* data = record_of(client);
    // Faces are offered only in classic mode, where faces_to_edges turns a picked face into its
    // edges. Smart mode skips that conversion. The persistent list is inherited for the base curve
    // but not for the spine.
    return select_curves(data->selection, !data->smart_mode, data->current_step == UI_EXT_STEP_BASE_CURVE);
}
int filter_edge(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    return SEL_enable_all_edges(record_of(client)->selection, true), 1;
}
int filter_curve(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    const int types[] = {curve_feature_type};
    SEL_enable_rm_types(record_of(client)->selection, 1, types);
    return SEL_enable_all_wires(record_of(client)->selection, true), 1;
}
int filter_faces(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    return SEL_enable_all_faces(record_of(client)->selection, true), 1;
}
int filter_sketch(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    const int types[] = {sketch_type};
    return SEL_enable_rm_types(record_of(client)->selection, 1, types), 1;
}

// The order has to match curve_filters, entry by entry: "Edges of face" is fourth there and
// filter_faces is fourth here. A new filter needs a place in both arrays, and the count of 5 in
// fill_steps must grow with them.
MT_callback_t classic_curve_callbacks[] = {filter_any, filter_edge, filter_curve, filter_faces, filter_sketch};
MT_callback_t smart_curve_callbacks[] = {filter_any};
MT_callback_t smart_face_callbacks[] = {filter_faces};
MT_callback_t nothing_callbacks[] = {UI_UTIL_return_null};

struct StepRow {
    const char* label;
    const char* cue;
    int settings[3];
};

// Indexed by UI_EXT_step_t, so the rows must keep the order of that enumeration.
// UI_EXT__update_for_selection_step_change reads the cue from the same rows when a step is
// entered.
constexpr StepRow step_rows[UI_EXT_STEP_COUNT] = {
    {"Base Curve String", "Select base curve string", {0, 1, 1}},
    {"Reference Face", "Select reference faces", {32, 0, 1}},
    {"Reference Vector", "Define reference vector", {0, 0, 1}},
    {"Spine String", "Select spine string", {0, 1, 1}},
    {"Define Law", "Drag handles or enter value to specify length and angle at keypoints", {0, 0, 1}},
};

// Smart mode gives a step one filter called "None", since the section and collector rules decide
// what is gathered there. Classic mode offers real choices. In either case filter_name repeats the
// first entry of the step's list.
void fill_steps(DialogItems& d, bool smart) {
    for (int s = 0; s < UI_EXT_STEP_COUNT; ++s) {
        MT_step_s& step = d.steps[s];
        step = MT_step_s{};
        step.label = step_rows[s].label;
        step.cue = step_rows[s].cue;
        step.mode = step_rows[s].settings[0];
        step.flag1 = step_rows[s].settings[1];
        step.flag2 = step_rows[s].settings[2];
    }
    for (int s : {UI_EXT_STEP_BASE_CURVE, UI_EXT_STEP_SPINE}) {
        if (smart)
            MT_init_step_filter_definition(&d.steps[s].filter, none_filters, 1, nullptr, smart_curve_callbacks);
        else
            MT_init_step_filter_definition(&d.steps[s].filter, curve_filters, 5, nullptr, classic_curve_callbacks);
        d.steps[s].filter_name = smart ? "None" : "Any";
    }
    if (smart)
        MT_init_step_filter_definition(&d.steps[1].filter, none_filters, 1, nullptr, smart_face_callbacks);
    else
        MT_init_step_filter_definition(&d.steps[1].filter, face_filters, 2, face_filter_types, nullptr);
    d.steps[1].filter_name = smart ? "None" : "Face";
    MT_init_step_filter_definition(&d.steps[2].filter, vector_filters, 1, nullptr, nothing_callbacks);
    d.steps[2].filter_name = "Vector";
    MT_init_step_filter_definition(&d.steps[4].filter, none_filters, 1, nullptr, nothing_callbacks);
    d.steps[4].filter_name = "None";
}

// ---- what the user picked --------------------------------------------------------

std::vector<tag_t> step_objects(UI_EXT_data_t* data, int step) {
    tag_t* objects = nullptr;
    int count = 0;
    std::vector<tag_t> held;
    // No dialog yet, an error from the toolkit and an empty step all give an empty vector. The
    // toolkit's array is copied and freed here, so callers have nothing to release.
    if (data->dialog && MT_steps_ask_selected_array(data->dialog, step, &objects, &count) == 0 && objects)
        held.assign(objects, objects + count);
    SM_free(objects);
    return held;
}

// Complete means a base curve with at least one entity, plus the reference that the current method
// asks for: picked faces, or a direction. The laws are not looked at;
// UI_EXT__update_navigation_access judges those separately.
bool inputs_complete(UI_EXT_data_t* data) {
    int base = 0;
    UI_EXT__get_profile_entities(data, 0, &base, nullptr);
    if (base == 0) return false;
    if (data->options->reference_method == UI_EXT_REFERENCE_FACES) return data->reference_object_count > 0;
    return data->reference_direction != NULL_TAG;
}

void refresh(UI_EXT_data_t* data) {
    MT_control_menu(data->dialog);
    UI_EXT__update_navigation_access(data);
}

void show_int(DLG_cb_data_s* dialog, int item, int value) {
    QJUI_value_cb_s v{};
    v.item_index = item;
    v.integer = value;
    mtSetItemValue(dialog, item, &v);
}

void update_filter_sensitivity(UI_EXT_data_t* data) {
    // The filter can be changed in classic mode only. On the reference face step it is also locked
    // as soon as something is picked, so the choice between faces and sheets holds for the whole
    // set until that set is emptied.
    const bool sensitive =
        !data->smart_mode && !(data->current_step == UI_EXT_STEP_REFERENCE_FACES && data->reference_object_count > 0);
    MT_steps_change_filter_sens(data->dialog, data->current_step, -1, sensitive);
}

// The objects of a step become the reference objects.
void take_reference_objects(UI_EXT_data_t* data) {
    // The step is read first; then the old array is freed and the pointer and count are cleared
    // before anything new is allocated. Leaving early, on an empty step or by the error below,
    // thus leaves a consistent record with no reference objects.
    const std::vector<tag_t> objects = step_objects(data, UI_EXT_STEP_REFERENCE_FACES);
    SM_free(data->reference_objects);
    data->reference_objects = nullptr;
    data->reference_object_count = 0;
    if (objects.empty()) return;
    data->reference_objects = static_cast<tag_t*>(SM_alloc(objects.size() * sizeof(tag_t)));
    if (data->reference_objects == nullptr)  // the record holds no reference objects then
        ERROR_raise(__FILE__, __LINE__, OM_ERR_NO_MEMORY, "no memory for the %zu reference objects", objects.size());
    std::copy(objects.begin(), objects.end(), data->reference_objects);
    data->reference_object_count = static_cast<int>(objects.size());
}

// Every picked face of a curve step becomes its edges.
void faces_to_edges(UI_EXT_data_t* data, int step) {
    // A smart section describes its own curves by rules, so nothing is converted there.
    if (data->smart_mode) return;
    const std::vector<tag_t> picked = step_objects(data, step);
    std::vector<tag_t> result;
    bool replaced = false;
    for (tag_t object : picked) {
        int type = 0, subtype = 0;
        RM_ask_entity_type_and_subtype(object, &type, &subtype);
        if (subtype != ENTITY_SUBTYPE_FACE) {
            result.push_back(object);
            continue;
        }
        replaced = true;
        int n_edges = 0;
        tag_t* edges = nullptr;
        // The edges come from the modeler as its own tags and are translated before use. Ones
        // without a counterpart are dropped, and an edge already in the result is not added again:
        // two picked faces with four edges each and one in common give seven edges. The list is
        // the modeler's memory, hence JQ_MEMORY_free.
        if (JQ_FACE_ask_edges(ES_solid_ask_keldon_tag(object), &n_edges, &edges) == 0)
            for (int e = 0; e < n_edges; ++e) {
                const tag_t edge = QX_look_checking(edges[e]);
                if (edge != NULL_TAG && std::find(result.begin(), result.end(), edge) == result.end()) result.push_back(edge);
            }
        JQ_MEMORY_free(edges);
    }
    // The step is written back only if a face was really replaced; a selection of plain curves and
    // edges is left untouched.
    if (replaced) MT_steps_set_selected_array(data->dialog, step, static_cast<int>(result.size()), result.data());
}

// Grows the list by one slot per entity; the count is both its length and the next free index.
// UI_EXT__sleep_sleepy_entities reads this list to know what has to go back to sleep.
void add_woken(UI_EXT_data_t* data, tag_t entity) {
    tag_t* grown = static_cast<tag_t*>(SM_realloc(data->woken_entities, (data->woken_entity_count + 1) * sizeof(tag_t)));
    if (grown == nullptr) return;
    data->woken_entities = grown;
    data->woken_entities[data->woken_entity_count++] = entity;
}

// Classic edit: the feature's strings and references shown in the steps;
// sleeping entities are woken to be seen selected.
void load_profile_step(UI_EXT_data_t* data, CM_profile* profile, int step) {
    if (profile == nullptr) return;
    int count = 0;
    tag_t* entities = nullptr;
    // The guard is set before the entities are asked for and refers to the pointer itself, so it
    // frees whatever the pointer holds on leaving, including when waking or redrawing an entity
    // raises an error.
    brevel::ScopeExit free_entities([&entities] { SM_free(entities); });
    if (SKIN_assign_skin_profile_p(profile, &count, &entities) != 0) count = 0;
    for (int e = 0; e < count; ++e)
        if (RM_ask_sleep_state(entities[e])) {
            RM_set_sleep_state(entities[e], false);
            add_woken(data, entities[e]);  // put to sleep again whatever follows
            DSS_REGEN_regen_object(entities[e]);
        }
    // The step is filled after the loop, when its sleeping entities have been woken and can be
    // shown as selected.
    if (count > 0) MT_steps_set_selected_array(data->dialog, step, count, entities);
}

void put_direction_in_step(UI_EXT_data_t* data) {
    if (data->reference_direction == NULL_TAG) return;
    MT_steps_set_selected_array(data->dialog, UI_EXT_STEP_REFERENCE_VECTOR, 1, &data->reference_direction);
}

void load_selection_steps(UI_EXT_data_t* data) {
    // A new feature has no stored strings or references to show, so only a direction kept in the
    // record is put into its step. In an edit the steps are filled from the feature, by collector
    // rules in smart mode and by profiles in classic mode.
    if (data->creation_mode) {
        MT_steps_clear_selected_array(data->dialog, UI_EXT_STEP_REFERENCE_VECTOR);
        put_direction_in_step(data);
        return;
    }
    if (data->smart_mode) {
        int n_rules = 0;
        SC_rule_s* rules = nullptr;
        SEL_list_p list = SEL_ask_list(data->selection);
        // The stored rules are turned into a selection list, which becomes the content of the
        // step. take_reference_objects then reads the picked objects back from the step, so the
        // record and the screen agree.
        if (SC_collector_ask_rules(data->face_collector, &n_rules, &rules) == 0 &&
            UI_SC_ask_selection_list_from_rules(n_rules, rules, list) == 0)
            MT_steps_set_step_data(data->dialog, UI_EXT_STEP_REFERENCE_FACES, list);
        SM_free(rules);
        take_reference_objects(data);
        for (int r = 0; r < data->reference_object_count; ++r)
            if (ES_solid_ask_keldon_tag(data->reference_objects[r]) == NULL_TAG) data->flags[UI_EXT_FLAG_MISSING_FACE] = 1;
        // A reference object without a modeler tag no longer has a face behind it. The loop only
        // sets the flag, so the user sees one message however many faces are missing.
        if (data->flags[UI_EXT_FLAG_MISSING_FACE]) UI_EXT__raise_message(13, 2);
    } else {
        load_profile_step(data, data->base_profile, UI_EXT_STEP_BASE_CURVE);
        load_profile_step(data, data->spine_profile, UI_EXT_STEP_SPINE);
        if (data->reference_object_count > 0)
            MT_steps_set_selected_array(data->dialog, UI_EXT_STEP_REFERENCE_FACES, data->reference_object_count,
                                        data->reference_objects);
    }
    put_direction_in_step(data);
}

// ---- the reference direction ------------------------------------------------------

void take_direction(UI_EXT_data_t* data, tag_t direction) {
    // Shared by a direction selected in the dialog and one constructed after result 6. The inputs
    // are marked changed, so they are checked and the handles placed again, and the version level
    // rises because the feature's input is no longer the stored one.
    data->reference_direction = direction;
    UI_EXT__mark_inputs_changed(data);
    data->version_level = UI_EXT_VERSION_LEVEL;
    put_direction_in_step(data);
}

void direction_selected(void* client, tag_t direction) {
    UI_EXT_data_t* data = record_of(client);
    take_direction(data, direction);
    if (data->dialog) refresh(data);
}

// ---- smart sections ------------------------------------------------------------------

// A change of the base curve or spine section: the inputs are to be checked
// and the law systems placed again.
int section_changed(SC_section*, void*, logical, void* client) {
    UI_EXT_data_t* data = record_of(client);
    UI_EXT__mark_inputs_changed(data);
    data->version_level = UI_EXT_VERSION_LEVEL;
    if (data->dialog) refresh(data);
    return 0;
}

// Completing the section asks nothing more of the dialog.
int section_complete(void*, void*) { return 0; }

// Smart mode, steps 0 and 3: the user collects the section of the step with
// the step's stored rule (in edit mode the rule the section suggests).
void collect_section(UI_EXT_data_t* data, int step) {
    SC_section* section = step == UI_EXT_STEP_BASE_CURVE ? data->base_section : data->spine_section;
    int rule = step == UI_EXT_STEP_BASE_CURVE ? data->options->base_curve_rule : data->options->spine_rule;
    // In an edit the rule comes from the existing section, so the user carries on with the kind of
    // rule it was built with. Only the local value changes; the rule kept in the options for later
    // commands is not overwritten.
    if (!data->creation_mode && section) {
        int flag1 = 0, flag2 = 0;
        UI_SC_section_ask_suggested_type(section, &rule, &flag1, &flag2, nullptr, nullptr);
    }
    data->collector_data.curve_rule = rule;
    data->collector_data.option = 103;
    data->collector_data.curve_rule_mask = 5;
    data->collector_data.flags = 1;
    UI_SC_enable_collectors(&data->collector_data);
    // Without a section the collectors are enabled but there is nothing to complete. Otherwise
    // section_changed is called back on changes with the record as its client.
    if (section) UI_SC_complete_section(data->selection, section, section_changed, 0, section_complete, data);
}

// ---- the law handles' second length -----------------------------------------------

}  // namespace

// Brings the second length of the handles in line with the symmetry option and renews the preview.
// For the asymmetric choice the second lengths are set from the symmetric ones first, so the
// handles start from the present shape; the call with false follows.
void UI_EXT__update_length2_law(UI_EXT_data_t* data) {
    if (data->options->symmetry == UI_EXT_ASYMMETRIC) {
        GLS_set_symmetric_length2_all(&data->law_handles);
        GLS_enable_length2_law(&data->law_handles, false);
    } else {
        GLS_enable_length2_law(&data->law_handles, true);
    }
    UI_EXT__services().do_animation(data);
}

namespace {

// ---- item callbacks ---------------------------------------------------------------

void update_reference_layout(UI_EXT_data_t* data) {
    const bool vector = data->options->reference_method == UI_EXT_REFERENCE_VECTOR;
    // The vector menu and its separator are visible for the vector method only. The law method
    // item is attached below the separator then, and directly below the steps otherwise. Of the
    // two reference steps just the one that fits the method can be entered.
    MT_set_attachments(data->dialog, UI_EXT_ITEM_LAW_METHOD, attach_top,
                       vector ? UI_EXT_ITEM_VECTOR_SEPARATOR : UI_EXT_ITEM_STEPS);
    MT_set_step_sensitivity(data->dialog, UI_EXT_STEP_REFERENCE_FACES, !vector);
    MT_set_step_sensitivity(data->dialog, UI_EXT_STEP_REFERENCE_VECTOR, vector);
}

int reference_method_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    UI_EXT_data_t* data = record_of(client);
    UI_EXT_services_t& services = UI_EXT__services();
    // The start values are cached before the method changes, because the record keeps one set per
    // method and the present handle values belong to the old one.
    services.cache_start_law_values(data);
    UI_EXT_options_t& o = *data->options;
    // The item writes to the shown copy, so the option record still holds the earlier choice and
    // the comparison detects a real change. Binding the item to the option itself would make this
    // test succeed each time, and the method would never switch.
    if (value->integer == o.reference_method) return 1;
    o.reference_method = value->integer;
    // The set of the new method goes to the handles, so Faces and Vector each return with their
    // own lengths and angle. After that the matching reference step is opened, through the same
    // routine as a step change by the user.
    const UI_EXT_start_values_t& start = o.start_values[o.reference_method];
    GLS_set_start_value(&data->law_handles, start.length, start.angle, start.length2, true);
    const int step = o.reference_method == UI_EXT_REFERENCE_VECTOR ? UI_EXT_STEP_REFERENCE_VECTOR : UI_EXT_STEP_REFERENCE_FACES;
    MT_set_active_step(data->dialog, steps_item, step);
    UI_EXT__update_for_selection_step_change(data, step, 0);
    update_reference_layout(data);
    refresh(data);
    return 1;
}

int law_method_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    UI_EXT_data_t* data = record_of(client);
    UI_EXT_options_t& o = *data->options;
    if (value->integer == o.law_method) return 1;
    o.law_method = value->integer;
    // The length and angle laws trade places with those of the other method, so going back to the
    // earlier method finds them again.
    for (int l = 0; l < 2; ++l) std::swap(data->laws[l], data->other_laws[l]);
    // Define Law belongs to the handles and the spine to general laws. A user standing on the step
    // that the new method does not have is moved to its counterpart: step 4 becomes 3 for General,
    // and 3 becomes 4 for Dynamic. On other steps the dialog is just refreshed.
    if (data->current_step == UI_EXT_STEP_DEFINE_LAW && o.law_method == UI_EXT_LAW_GENERAL) {
        MT_set_active_step(dialog, steps_item, UI_EXT_STEP_SPINE);
        UI_EXT__update_for_selection_step_change(data, UI_EXT_STEP_SPINE, 0);
    } else if (data->current_step == UI_EXT_STEP_SPINE && o.law_method == UI_EXT_LAW_DYNAMIC) {
        MT_set_active_step(dialog, steps_item, UI_EXT_STEP_DEFINE_LAW);
        UI_EXT__update_for_selection_step_change(data, UI_EXT_STEP_DEFINE_LAW, 1);
    } else {
        refresh(data);
    }
    if (o.law_method == UI_EXT_LAW_DYNAMIC) {
        data->version_level = UI_EXT_VERSION_LEVEL;
        mtChangeItemSensitivity(dialog, UI_EXT_ITEM_SYMMETRY, o.both_sides != 0);
    } else {
        // General laws have no asymmetric form in this dialog. The option itself is reset, the
        // item is made to show it, and it is greyed out; changing only the item would leave the
        // old choice in the record.
        o.symmetry = UI_EXT_SYMMETRIC;
        show_int(dialog, UI_EXT_ITEM_SYMMETRY, o.symmetry);
        mtChangeItemSensitivity(dialog, UI_EXT_ITEM_SYMMETRY, false);
        GLS_enable_length2_law(&data->law_handles, true);
    }
    return 1;
}

int law_button_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    UI_EXT_data_t* data = record_of(client);
    // The button's index says which law is defined, in the order of law_button_labels: 0 for
    // length, 1 for angle. Whether OK is available depends on both laws being there, so it is
    // worked out again afterwards.
    UI_EXT__services().general_law_dialog(data, value->integer);
    UI_EXT__update_navigation_access(data);
    return 1;
}

int both_sides_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    UI_EXT_data_t* data = record_of(client);
    // This toggle is bound to the option record directly, so the option already has the new value
    // here, unlike in law_method_cb. The preview is renewed on both branches; on the second one
    // UI_EXT__update_length2_law does it.
    const UI_EXT_options_t& o = *data->options;
    if (!o.both_sides || o.law_method == UI_EXT_LAW_GENERAL) {
        mtChangeItemSensitivity(dialog, UI_EXT_ITEM_SYMMETRY, false);
        GLS_enable_length2_law(&data->law_handles, true);
        UI_EXT__services().do_animation(data);
    } else {
        mtChangeItemSensitivity(dialog, UI_EXT_ITEM_SYMMETRY, true);
        UI_EXT__update_length2_law(data);
    }
    return 1;
}

int symmetry_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    UI_EXT__update_length2_law(record_of(client));
    return 1;
}

int redo_preview_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    UI_EXT__services().do_animation(record_of(client));
    return 1;
}

int lock_ends_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    UI_EXT_data_t* data = record_of(client);
    // The option locks the ends, while the call asks whether they may be edited, hence the
    // inverted test.
    GLS_allow_end_law_edit(&data->law_handles, data->options->lock_ends != 1);
    return 1;
}

int show_preview_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    UI_EXT_data_t* data = record_of(client);
    UI_EXT_services_t& services = UI_EXT__services();
    if (!data->options->show_preview) {
        services.end_animation(data);
    } else {
        // The preview has to be begun before it can be drawn, so the order of these two calls
        // matters. Switching it off ends the animation and draws nothing.
        services.begin_animation(data);
        services.do_animation(data);
    }
    return 1;
}

int rebuild_method_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    UI_EXT_data_t* data = record_of(client);
    // Element 0 is the entry used for the base curve's rebuild. The menu is then worked through
    // again, because visibility_cb shows the degree or the advanced items according to the method.
    if (data->rebuild) data->rebuild->rebuild_type[0] = data->options->rebuild_method;
    MT_control_menu(dialog);
    UI_EXT__services().do_animation(data);
    return 1;
}

// A rebuild value outside its limits becomes the nearest limit, shown in the item.
void clamp_rebuild_value(DLG_cb_data_s* dialog, QJUI_value_cb_s* value, int low, int high, int& option, int& rebuild) {
    // For a degree, with limits 2 and 24, an entry of 30 becomes 24 and an entry of 1 becomes 2.
    // The item is rewritten only when the value was changed, and the option and the rebuild record
    // receive the same number.
    const int clamped = std::clamp(value->integer, low, high);
    if (clamped != value->integer) show_int(dialog, value->item_index, clamped);
    option = clamped;
    rebuild = clamped;
}

int degree_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    UI_EXT_data_t* data = record_of(client);
    // Stands in for the rebuild record's field when there is no such record, so that the helper
    // can write through its reference either way.
    int unused = 0;
    clamp_rebuild_value(dialog, value, 2, 24, data->options->degree, data->rebuild ? data->rebuild->degree[0] : unused);
    UI_EXT__services().do_animation(data);
    return 1;
}

int max_degree_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    UI_EXT_data_t* data = record_of(client);
    int unused = 0;
    clamp_rebuild_value(dialog, value, 2, 24, data->options->max_degree, data->rebuild ? data->rebuild->max_degree[0] : unused);
    UI_EXT__services().do_animation(data);
    return 1;
}

int max_segments_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    UI_EXT_data_t* data = record_of(client);
    int unused = 0;
    clamp_rebuild_value(dialog, value, 1, 1000, data->options->max_segments,
                        data->rebuild ? data->rebuild->max_segments[0] : unused);
    UI_EXT__services().do_animation(data);
    return 1;
}

// A tolerance text that evaluates goes to the collectors and the rebuild
// options; one that does not changes nothing.
void tolerance_changed(UI_EXT_data_t* data, QJUI_value_cb_s* value, int index) {
    // Index 0 is the distance and 1 the angle, both here and in the rebuild record's arrays. The
    // text is read from the option record, to which the two text items are bound.
    const char* text = index == 0 ? data->options->distance_tolerance : data->options->angle_tolerance;
    double tolerance = 0;
    // The callback also runs while the user is still typing, when the text is often not a complete
    // expression yet. Such a text ends the change here and the last good tolerance stays in force.
    if (EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), text, &tolerance) != 0) return;
    if (data->smart_mode) {
        if (index == 0) {
            tag_t section = data->base_section ? data->base_section->askTag() : NULL_TAG;
            // The tolerances that did not change are passed as -1: a new distance fills the first
            // two and leaves the last at -1, a new angle does the reverse. Only the distance
            // change names the base section.
            UI_SC_process_tol_change(&data->collector_data, section ? 1 : 0, &section, 0, nullptr, tolerance, tolerance, -1);
        } else {
            UI_SC_process_tol_change(&data->collector_data, 0, nullptr, 0, nullptr, -1, -1, tolerance);
        }
    }
    if (data->rebuild) {
        // Value and text are stored together, so the rebuild record does not hold a number that
        // disagrees with its expression. The old text is freed before the copy replaces it.
        data->rebuild->tolerance[index] = tolerance;
        if (data->rebuild->tolerance_text) {
            SM_free(data->rebuild->tolerance_text[index]);
            data->rebuild->tolerance_text[index] = SM_string_copy(text);
        }
    }
    // The values follow each valid change of the text, but the preview is redrawn only when the
    // entry is confirmed, which spares a recalculation per keystroke.
    if (value->reason == MT_REASON_ACTIVATE) UI_EXT__services().do_animation(data);
}

int distance_tolerance_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    tolerance_changed(record_of(client), value, 0);
    return 1;
}

int angle_tolerance_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    tolerance_changed(record_of(client), value, 1);
    return 1;
}

int vector_method_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    // The item is registered with the dialog record as its client, while the direction menu wants
    // its own frame. The frame is fetched from the record at the time of the call.
    return UI_DIRR_option_menu_cb(dialog, record_of(client)->direction_frame, value);
}

// ---- sensitivity and visibility -------------------------------------------------------

int sensitivity_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    // Answers for the items whose sensitivity depends on the current step or on an option; the
    // rest are sensitive. Changing such an option has to be followed by a call that makes the
    // toolkit ask again, or a direct change of the item.
    const UI_EXT_data_t* data = record_of(client);
    const UI_EXT_options_t& o = *data->options;
    switch (value->item_index) {
        case UI_EXT_ITEM_VECTOR_METHOD: return data->current_step == UI_EXT_STEP_REFERENCE_VECTOR;
        case UI_EXT_ITEM_LAW_BUTTONS: return o.law_method == UI_EXT_LAW_GENERAL;
        case UI_EXT_ITEM_SYMMETRY: return o.both_sides != 0;
        case UI_EXT_ITEM_SHOW_PREVIEW: return o.law_method != UI_EXT_LAW_GENERAL;
        default: return 1;
    }
}

int visibility_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    const UI_EXT_data_t* data = record_of(client);
    const UI_EXT_options_t& o = *data->options;
    switch (value->item_index) {
        case UI_EXT_ITEM_VECTOR_METHOD:
        case UI_EXT_ITEM_VECTOR_SEPARATOR: return o.reference_method == UI_EXT_REFERENCE_VECTOR;
        // Manual shows the single degree, Advanced shows the group with the maximum degree and
        // segments, and None shows neither. Without a rebuild record both sets are visible. The
        // last case, three items after the start of the group, is the group's end, which has to
        // appear and vanish with its start.
        case UI_EXT_ITEM_DEGREE: return data->rebuild == nullptr || o.rebuild_method == UI_EXT_REBUILD_MANUAL;
        case UI_EXT_ITEM_ADVANCED_GROUP:
        case UI_EXT_ITEM_MAX_DEGREE:
        case UI_EXT_ITEM_MAX_SEGMENTS:
        case UI_EXT_ITEM_ADVANCED_GROUP + 3: return data->rebuild == nullptr || o.rebuild_method == UI_EXT_REBUILD_ADVANCED;
        default: return 1;
    }
}

// ---- steps ---------------------------------------------------------------------------

int step_changed_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    UI_EXT_data_t* data = record_of(client);
    const int step = value->integer;
    // The record already stands on this step, so entering it again would only switch its selection
    // off and on.
    if (step == data->current_step) return 1;
    // Entering Define Law with handle laws forces the inputs to count as changed, so they are
    // formed again and the handles are placed on the current base curve.
    const int force = step == UI_EXT_STEP_DEFINE_LAW && data->options->law_method == UI_EXT_LAW_DYNAMIC;
    UI_EXT__update_for_selection_step_change(data, step, force);
    return 1;
}

int selection_changed_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    UI_EXT_data_t* data = record_of(client);
    switch (data->current_step) {
        case UI_EXT_STEP_BASE_CURVE:
            UI_EXT__mark_inputs_changed(data);
            // Faces are converted before the sleeping entities are dealt with, because that
            // routine compares its list with the step's selection, which must already have its
            // final content.
            faces_to_edges(data, UI_EXT_STEP_BASE_CURVE);
            UI_EXT__sleep_sleepy_entities(1, UI_EXT_STEP_BASE_CURVE, data);
            break;
        case UI_EXT_STEP_REFERENCE_FACES:
            UI_EXT__mark_inputs_changed(data);
            take_reference_objects(data);
            break;
        case UI_EXT_STEP_SPINE:
            // A new spine marks the inputs but not the handles: rebuild_handles is left alone
            // here, unlike in UI_EXT__mark_inputs_changed, since the handles run along the base
            // curve.
            data->inputs_changed = 1;
            data->spine_changed = 1;
            faces_to_edges(data, UI_EXT_STEP_SPINE);
            UI_EXT__sleep_sleepy_entities(1, UI_EXT_STEP_SPINE, data);
            break;
        default:
            break;
    }
    data->version_level = UI_EXT_VERSION_LEVEL;
    update_filter_sensitivity(data);
    refresh(data);
    return 1;
}

int steps_refresh_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    refresh(record_of(client));
    return 1;
}

// Base curve and spine: an entity younger than the edited feature, or a
// curve feature that is neither developed nor extracted, is refused.
int object_filter_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    const UI_EXT_data_t* data = record_of(client);
    const tag_t object = value->object;
    // The age test holds for each step, but only in an edit: a feature that took an input younger
    // than itself would depend on something built after it. The test for curve features below
    // concerns the two curve steps alone. An answer of 0 refuses the object.
    if (!data->creation_mode && !MODL_check_eid_time_stamp(data->feature, object, 0)) return 0;
    if (data->current_step != UI_EXT_STEP_BASE_CURVE && data->current_step != UI_EXT_STEP_SPINE) return 1;
    if (RM_ask_entity_type(object) != curve_feature_type) return 1;
    return DCRV_is_developed_curve_feature(object) || EXTRACT_is_curve_frec(object) ? 1 : 0;
}

// ---- created, OK, Apply, key ------------------------------------------------------------

int dialog_created_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    UI_EXT_data_t* data = record_of(client);
    const UI_EXT_options_t& o = *data->options;
    // The dialog is stored first because the helpers called below reach the toolkit through the
    // record. The handles and the direction frame need the same pointer.
    data->dialog = dialog;
    data->law_handles.snap_dialog_data = dialog;
    UI_DIRR_set_dialog_data(data->direction_frame, dialog);
    int step = data->current_step;
    int force = 0;
    // When the dialog opens on the reference vector step, the steps are not loaded from the
    // feature. Otherwise an edit with handle laws goes straight to Define Law, forced, so that the
    // handles appear at once.
    if (step != UI_EXT_STEP_REFERENCE_VECTOR) {
        load_selection_steps(data);
        if (!data->creation_mode && o.law_method == UI_EXT_LAW_DYNAMIC) {
            step = UI_EXT_STEP_DEFINE_LAW;
            force = 1;
        }
    }
    MT_set_active_step(dialog, steps_item, step);
    data->current_step = -1;  // the step is entered afresh
    UI_EXT__update_for_selection_step_change(data, step, force);
    if (!data->creation_mode && !data->smart_mode)
        MT_set_step_filter(dialog, UI_EXT_STEP_REFERENCE_FACES, data->flags[UI_EXT_FLAG_SHEET_REFERENCES] ? 6 : 5);
    update_reference_layout(data);
    MT_add_dialog_accelerator(dialog, UI_EXT_DELETE_KEY);
    mtChangeItemSensitivity(dialog, UI_EXT_ITEM_SYMMETRY, o.both_sides && o.law_method == UI_EXT_LAW_DYNAMIC);
    if (data->creation_mode) GLS_allow_end_law_edit(&data->law_handles, o.lock_ends != 1);
    return 1;
}

int ok_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    UI_EXT_data_t* data = record_of(client);
    // A nonzero answer means that the handles could not finish what they were doing, and the laws
    // read from them might be incomplete, so nothing is applied. The callback answers 1 only when
    // the feature has been made or changed.
    if (GLS_finish_tasks(&data->law_handles)) return 0;
    UI_SC_disable_collectors(data->selection);
    return UI_EXT__on_apply(data, 1) == 0 ? 1 : 0;
}

int apply_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    UI_EXT_data_t* data = record_of(client);
    if (GLS_finish_tasks(&data->law_handles)) return 0;
    // The answer is 1 whether or not the feature was created, so the dialog goes on in both cases.
    // The refresh is needed because a successful Apply hands the profiles and laws to the feature,
    // which can leave the inputs incomplete for the next one.
    UI_EXT__on_apply(data, 0);
    refresh(data);
    return 1;
}

int accelerator_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    if (value->integer == UI_EXT_DELETE_KEY) GLS_delete_current_system(&record_of(client)->law_handles);
    return 1;
}

// ---- building the items --------------------------------------------------------------

const char* const reference_methods[] = {"Faces", "Vector"};
const char* const reference_bitmaps[] = {"ui_ext_ref_method.zbm", "ui_ext_ref_method.zbm"};
const char* const law_methods[] = {"Dynamic   ", "General"};
const char* const law_button_labels[] = {"Length", "Angle"};
const char* const symmetries[] = {"Symmetrically", "Asymmetrically"};
const char* const rebuild_methods[] = {"None", "Manual", "##27Advanced"};
const char* const rebuild_bitmaps[] = {"none", "rebuild_manual", "rebuild_automatic"};
// Method 19 stands apart from the run 0 to 13, and construct_direction treats it separately too.
// The count is taken from the array, so an added method needs no other change here, as long as the
// options have room for it.
constexpr int direction_methods[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 19};

// Direction constructor options: the title, the 15 methods, the steps' filter.
int direction_filter(tag_t object, void* client) {
    // Gives the direction constructor the same rules as the dialog's own selection by wrapping the
    // object in a callback value. The dialog argument can be null because object_filter_cb does
    // not use it.
    QJUI_value_cb_s value{};
    value.object = object;
    return object_filter_cb(nullptr, client, &value);
}

void prepare_direction_options(UI_EXT_data_t* data) {
    // The defaults are set first and then overridden; the other way round they would wipe these
    // settings. The record is passed as client data, which direction_selected and direction_filter
    // cast back.
    UI_DIRR_init_options(&data->direction_options);
    UI_DIRR_options_s& d = data->direction_options;
    std::snprintf(d.cue, sizeof d.cue, "%s", "Define reference direction for law extension");
    d.method_count = static_cast<int>(std::size(direction_methods));
    std::copy(std::begin(direction_methods), std::end(direction_methods), d.methods);
    d.filter = direction_filter;
    d.filter_data = data;
    d.client_data = data;
}

void build_items(DialogItems& d, UI_EXT_data_t* data) {
    UI_EXT_options_t& o = *data->options;
    MT_item_s* it = d.items;
    // Each item is initialized before any is filled, since the calls below set only some of the
    // fields and a few items are completed by hand.
    for (MT_item_s& item : d.items) MT_initialize_item(&item);
    fill_steps(d, data->smart_mode != 0);
    // These limits are the same as those in degree_cb, max_degree_cb and max_segments_cb, which
    // clamp typed values. A change of range has to be made in both places.
    MT_init_spin_options_extended(&d.degree_spin, 2, 24, 1, 0);
    MT_init_spin_options_extended(&d.segment_spin, 1, 1000, 1, 0);
    MT_init_button_layout_options(&d.law_buttons, 2, law_button_labels, -1, 2, nullptr, false);
    // The shown choices start out equal to the options, so the first callback that sees a
    // difference is caused by the user.
    d.shown.reference_method = o.reference_method;
    d.shown.law_method = o.law_method;
    d.shown.step = data->current_step;

    mtVaAddItems(MT_BITMAP_CHOICE_ITEM, &it[0], &d.shown.reference_method, "Reference Method", 2, reference_methods,
                 reference_bitmaps,
                 MT_SEPARATOR_ITEM, &it[1],
                 MT_SELECTION_ITEM, &it[2], data->selection, "",
                 MT_STEPS_ITEM, &it[3], "Selection Steps", "ui_ext_ss.zbm", d.steps, int(UI_EXT_STEP_COUNT), data,
                 &d.shown.step,
                 MT_SENSITIVITY_CB_ITEM, &it[4], sensitivity_cb, data,
                 MT_VISIBILITY_CB_ITEM, &it[5], visibility_cb, data,
                 0);
    prepare_direction_options(data);
    // Item 6 is built by the direction menu, which also creates the direction frame. This is why
    // the items are added in two calls, one ending at item 5 and one starting at item 7, each
    // closed by a 0.
    UI_DIRR_add_menu(UI_EXT_ITEM_VECTOR_METHOD, it, nullptr, 0, nullptr, "Vector Method", &data->direction_options,
                     &data->direction_frame);
    // The toggles, radio box and text items are bound to the option record itself, so their
    // callbacks find the new value already stored. The law method goes through the shown copy
    // because its callback needs the old value.
    mtVaAddItems(MT_SEPARATOR_ITEM, &it[7],
                 MT_OPTION_MENU_ITEM, &it[8], &d.shown.law_method, "Law Specification Method", 2, law_methods,
                 MT_BUTTON_ROW_ITEM, &it[9], "", d.law_buttons.count, d.law_buttons.labels,
                 MT_TOGGLE_ITEM, &it[10], &o.both_sides, "Extend on Both Sides",
                 MT_RADIO_BOX_ITEM, &it[11], &o.symmetry, "", 2, symmetries,
                 MT_TOGGLE_ITEM, &it[12], &o.merge_faces, "Merge Faces if Possible",
                 MT_TOGGLE_ITEM, &it[13], &o.lock_ends, "Lock End Length/Angle Handles",
                 MT_SEPARATOR_ITEM, &it[14],
                 MT_TOGGLE_ITEM, &it[15], &o.show_preview, "Show Preview",
                 MT_SEPARATOR_ITEM, &it[16],
                 MT_CONTAINER_BEGIN_ITEM, &it[17], "Rebuild",
                 MT_OPTION_MENU_ITEM, &it[18], &o.rebuild_method, "Base Curve", 3, rebuild_methods,
                 MT_INTEGER_ITEM, &it[19], &o.degree, "Degree",
                 MT_GROUP_BEGIN_ITEM, &it[20], "",
                 MT_INTEGER_ITEM, &it[21], &o.max_degree, "Max Degree",
                 MT_INTEGER_ITEM, &it[22], &o.max_segments, "Max Segments",
                 MT_GROUP_END_ITEM, &it[23],
                 MT_CONTAINER_END_ITEM, &it[24],
                 MT_GROUP_BEGIN_ITEM, &it[25], "",
                 MT_TEXT_ITEM, &it[26], o.distance_tolerance, UI_EXT_EXPRESSION_SIZE, "G0",
                 MT_TEXT_ITEM, &it[27], o.angle_tolerance, UI_EXT_EXPRESSION_SIZE, "G1",
                 MT_GROUP_END_ITEM, &it[28],
                 MT_NAV_BUTTONS_ITEM, &it[29], d.navigation,
                 MT_OPEN_CB_ITEM, &it[30], dialog_created_cb, data,
                 data->creation_mode ? MT_APPLY_CB_ITEM : MT_CANCEL_CB_ITEM, &it[31],
                 data->creation_mode ? apply_cb : nullptr, data,
                 MT_OK_CB_ITEM, &it[32], ok_cb, data,
                 0);
    it[31].kind = data->creation_mode ? MT_APPLY_CB_ITEM : MT_CANCEL_CB_ITEM;
    // The accelerator item is filled in directly, without the item list above. Its key is
    // registered in dialog_created_cb, once the dialog exists.
    it[33].kind = MT_ACCELERATOR_KEY_CB_ITEM;
    it[33].callback = accelerator_cb;
    it[33].client_data = data;
    it[18].choice_bitmaps = rebuild_bitmaps;
    it[19].spin = &d.degree_spin;
    it[21].spin = &d.degree_spin;
    it[22].spin = &d.segment_spin;
    it[20].integer_option = 1;
    it[25].integer_option = 2;

    brevel::add_item_callback(it[0], {MT_REASON_VALUE_CHANGED}, reference_method_cb, data);
    brevel::add_item_callback(it[3], {MT_REASON_STEP_CHANGED}, step_changed_cb, data);
    brevel::add_item_callback(it[3], {MT_REASON_SELECTION_CHANGED}, selection_changed_cb, data);
    brevel::add_item_callback(it[3], {MT_REASON_REFRESH}, steps_refresh_cb, data);
    brevel::add_item_callback(it[3], {MT_REASON_OBJECT_FILTER}, object_filter_cb, data);
    // Item 6 gets its callback here although the direction menu built it; this has to come after
    // UI_DIRR_add_menu.
    brevel::add_item_callback(it[6], {MT_REASON_ACTIVATE}, vector_method_cb, data);
    brevel::add_item_callback(it[8], {MT_REASON_VALUE_CHANGED}, law_method_cb, data);
    brevel::add_item_callback(it[9], {MT_REASON_ACTIVATE}, law_button_cb, data);
    brevel::add_item_callback(it[10], {MT_REASON_VALUE_CHANGED}, both_sides_cb, data);
    brevel::add_item_callback(it[11], {MT_REASON_ACTIVATE}, symmetry_cb, data);
    brevel::add_item_callback(it[12], {MT_REASON_VALUE_CHANGED}, redo_preview_cb, data);
    brevel::add_item_callback(it[13], {MT_REASON_VALUE_CHANGED}, lock_ends_cb, data);
    brevel::add_item_callback(it[15], {MT_REASON_VALUE_CHANGED}, show_preview_cb, data);
    brevel::add_item_callback(it[18], {MT_REASON_VALUE_CHANGED}, rebuild_method_cb, data);
    // Typed numbers are taken over on confirmation and also on leaving the field, so a value
    // entered without pressing Enter is clamped and stored as well.
    brevel::add_item_callback(it[19], {MT_REASON_ACTIVATE, MT_REASON_FIELD_LEFT}, degree_cb, data);
    brevel::add_item_callback(it[21], {MT_REASON_ACTIVATE, MT_REASON_FIELD_LEFT}, max_degree_cb, data);
    brevel::add_item_callback(it[22], {MT_REASON_ACTIVATE, MT_REASON_FIELD_LEFT}, max_segments_cb, data);
    brevel::add_item_callback(it[26], {MT_REASON_ACTIVATE, MT_REASON_VALUE_CHANGED}, distance_tolerance_cb, data);
    brevel::add_item_callback(it[27], {MT_REASON_ACTIVATE, MT_REASON_VALUE_CHANGED}, angle_tolerance_cb, data);
}

// Result 6: the direction constructor asked to construct a direction.
void construct_direction(UI_EXT_data_t* data) {
    int response = 0;
    // Method 19 has its own constructor, which works from the options; the other methods use the
    // frame. A null answer, for instance when the user gives up, leaves the earlier direction in
    // place.
    const tag_t direction = UI_DIRR_ask_method(data->direction_frame) == 19
                                ? UI_DIRR_construct(&data->direction_options, -2, &response)
                                : UI_DIRR_create(data->direction_frame, -2, &response);
    if (direction != NULL_TAG) take_direction(data, direction);
}

// A profile's entities that cannot be handed out: none are, and the caller
// hears why.
[[noreturn]] void no_memory_for_entities(int* count, int wanted) {
    *count = 0;
    // The number wanted comes by value, so the message can still name it after the caller's count,
    // from which it was taken, has been set to zero.
    ERROR_raise(__FILE__, __LINE__, OM_ERR_NO_MEMORY, "no memory for the %d entities of a profile", wanted);
}

}  // namespace

void UI_EXT__mark_inputs_changed(UI_EXT_data_t* data) {
    // Sets two marks: the inputs have to be checked and formed again, and the handles placed
    // again. A change that leaves the handles where they are, such as a new spine, sets
    // inputs_changed alone.
    data->inputs_changed = 1;
    data->rebuild_handles = 1;
}

// Index 0 means the base curve, any other the spine. Smart mode reads the section, classic mode
// the step's selection. The count is set in each case; the list is optional, and a caller that
// passes a pointer for it must free the result with SM_free. A caller that only wants to know
// whether something is there passes null.
void UI_EXT__get_profile_entities(UI_EXT_data_t* data, int index, int* count, tag_t** objects) {
    *count = 0;
    if (objects) *objects = nullptr;
    if (data->smart_mode) {
        SC_section* section = index == 0 ? data->base_section : data->spine_section;
        tag_t* entities = nullptr;
        int* senses = nullptr;
        if (section && SC_section_ask_entities(section, count, &entities, &senses) != 0) *count = 0;
        // Releases the section's two arrays on each way out, also when the copy cannot be
        // allocated and no_memory_for_entities raises its error.
        brevel::ScopeExit free_answers([&entities, &senses] {
            SM_free(entities);
            SM_free(senses);
        });
        if (*count > 0 && entities == nullptr) *count = 0;  // a count without a list: nothing to read
        if (objects && *count > 0) {
            *objects = static_cast<tag_t*>(SM_alloc(*count * sizeof(tag_t)));
            if (*objects == nullptr) no_memory_for_entities(count, *count);
            std::copy(entities, entities + *count, *objects);
        }
        return;
    }
    const std::vector<tag_t> held = step_objects(data, index == 0 ? UI_EXT_STEP_BASE_CURVE : UI_EXT_STEP_SPINE);
    *count = static_cast<int>(held.size());
    if (objects && !held.empty()) {
        *objects = static_cast<tag_t*>(SM_alloc(held.size() * sizeof(tag_t)));
        if (*objects == nullptr) no_memory_for_entities(count, *count);
        std::copy(held.begin(), held.end(), *objects);
    }
}

void UI_EXT__sleep_sleepy_entities(int check, int step, UI_EXT_data_t* data) {
    if (data->woken_entity_count == 0) return;
    // With check set, an entity that is still selected in the step stays awake; without it the
    // comparison list is empty and the whole list goes back to sleep.
    const std::vector<tag_t> selected = check ? step_objects(data, step) : std::vector<tag_t>{};
    int kept = 0;
    for (int e = 0; e < data->woken_entity_count; ++e) {
        const tag_t entity = data->woken_entities[e];
        if (check && std::find(selected.begin(), selected.end(), entity) != selected.end()) {
            // Kept entities move to the front of the same array. From a, b, c with only b
            // selected, b moves to slot 0, a and c are put to sleep, and the count becomes 1. The
            // write index never passes the read index, so no unread entry is overwritten.
            data->woken_entities[kept++] = entity;
            continue;
        }
        // The highlight is removed while the entity is still awake.
        DSS_HILT_unhighlight_object(entity);
        RM_set_sleep_state(entity, true);
    }
    data->woken_entity_count = kept;
    if (kept == 0) {
        SM_free(data->woken_entities);
        data->woken_entities = nullptr;
    }
}

void UI_EXT__update_navigation_access(UI_EXT_data_t* data) {
    // Clears the old message first, so a hint disappears as soon as its cause is gone.
    mtClearStatusArea();
    const UI_EXT_options_t& o = *data->options;
    const int step = data->current_step;
    bool available = false;
    if (inputs_complete(data)) {
        if (o.law_method == UI_EXT_LAW_GENERAL) {
            // General laws need both a length and an angle law. The hint names the length first,
            // so a user who has neither is led through them one at a time, and it is shown on the
            // spine step only.
            available = data->laws[0] != nullptr && data->laws[1] != nullptr;
            if (!available && step == UI_EXT_STEP_SPINE)
                mtStatusArea(data->laws[0] == nullptr ? "Length law has not been specified."
                                                      : "Angle law has not been specified.");
        } else {
            // Handle laws can be applied from Define Law, or from another step once the handles
            // have been set up. Before that there are no handles to make laws from.
            available = step == UI_EXT_STEP_DEFINE_LAW || data->handles_set_up;
            if (step == UI_EXT_STEP_DEFINE_LAW &&
                (data->base_curve == nullptr || (data->reference_face_count == 0 && data->reference_direction == NULL_TAG)))
                mtStatusArea("Unable to determine local coordinate systems on the base curve.");
        }
    } else {
        int base = 0;
        UI_EXT__get_profile_entities(data, 0, &base, nullptr);
        const bool faces = o.reference_method == UI_EXT_REFERENCE_FACES;
        const bool reference = faces ? data->reference_object_count > 0 : data->reference_direction != NULL_TAG;
        const int reference_step = faces ? UI_EXT_STEP_REFERENCE_FACES : UI_EXT_STEP_REFERENCE_VECTOR;
        // A hint is given only away from the base curve and reference steps, and only if exactly
        // one of the two inputs is missing. With both missing, no hint is shown.
        if (step != UI_EXT_STEP_BASE_CURVE && step != reference_step) {
            if (reference && base == 0)
                mtStatusArea("Base curve string has not been specified");
            else if (base > 0 && !reference)
                mtStatusArea(faces ? "Reference faces have not been specified" : "A reference direction has not been specified");
        }
    }
    // Exactly one of these two steps is open for a given law method. Navigation buttons 0 and 1
    // then follow the availability found above, while button 2 stays usable.
    MT_set_step_sensitivity(data->dialog, UI_EXT_STEP_DEFINE_LAW, o.law_method == UI_EXT_LAW_DYNAMIC);
    MT_set_step_sensitivity(data->dialog, UI_EXT_STEP_SPINE, o.law_method == UI_EXT_LAW_GENERAL);
    mtChangeNavButtonSensitivity(data->dialog, 0, available);
    mtChangeNavButtonSensitivity(data->dialog, 1, available);
    mtChangeNavButtonSensitivity(data->dialog, 2, true);
}

void UI_EXT__update_for_selection_step_change(UI_EXT_data_t* data, int step, int force) {
    UI_EXT_services_t& services = UI_EXT__services();
    // The handles, the direction selection and the collectors of the old step are switched off
    // before the new step switches on its own, so two steps do not take the user's picks at once.
    services.manage_gls_deactivation(data);
    UI_DIRR_deactivate_selection(data->direction_frame);
    if (data->smart_mode) {
        UI_SC_disable_collectors(data->selection);
        if (data->base_section) UI_SC_disable_section(data->base_section);
        if (data->spine_section) UI_SC_disable_section(data->spine_section);
    }
    // The step being left is kept for the activation of the handles at the end, as current_step is
    // overwritten on the next line. Right after opening, it is -1.
    const int previous = data->current_step;
    data->current_step = step;
    const char* cue = step >= 0 && step < UI_EXT_STEP_COUNT ? step_rows[step].cue : "";
    switch (step) {
        case UI_EXT_STEP_BASE_CURVE:
        case UI_EXT_STEP_SPINE:
            if (data->smart_mode) collect_section(data, step);
            break;
        case UI_EXT_STEP_REFERENCE_FACES:
            if (data->smart_mode) {
                int rule = data->options->reference_face_rule;
                // In an edit the collector may suggest a rule that fits its present content. It
                // replaces only the local copy, so the rule stored in the options is unchanged.
                if (!data->creation_mode && data->face_collector != NULL_TAG)
                    UI_SC_collector_ask_suggested_type(data->face_collector, &rule, nullptr);
                data->collector_data.face_rule = rule;
                data->collector_data.option = 63;
                data->collector_data.face_rule_mask = 16;
                UI_SC_enable_collectors(&data->collector_data);
            }
            break;
        case UI_EXT_STEP_REFERENCE_VECTOR:
            // The direction menu returns to method 0 each time the step is entered, and
            // direction_selected receives the direction chosen there.
            UI_DIRR_set_method(data->direction_frame, 0);
            UI_DIRR_activate_selection(data->dialog, data->direction_frame, "Define direction vector", direction_selected);
            break;
        case UI_EXT_STEP_DEFINE_LAW:
            MT_set_default_action(data->dialog, MT_OK_RESPONSE, 1);
            break;
        default:
            break;
    }
    if (data->smart_mode) mtPromptArea(cue);
    // The marks have to be set before the check below, which would otherwise meet unchanged inputs
    // and have no reason to form them again.
    if (force) UI_EXT__mark_inputs_changed(data);
    const int result = services.validate_entities(data, (step == UI_EXT_STEP_SPINE || step == UI_EXT_STEP_DEFINE_LAW) && !force, 1);
    (void)result;  // the check shows its own messages
    update_filter_sensitivity(data);
    MT_control_menu(data->dialog);
    UI_EXT__update_navigation_access(data);
    // Comes last, when the inputs have been checked, because the handles are placed on the curve
    // and references formed from them.
    if (step == UI_EXT_STEP_DEFINE_LAW) services.manage_gls_activation(previous, data);
}

void UI_EXT__create_dialog(UI_EXT_data_t* data, int* result) {
    DialogItems items{};
    QJUI_selection_s selection{};
    // The selection lives on this function's stack. The record and the collector data point to it
    // only while the dialog runs, and the guard below clears both pointers before it goes out of
    // scope.
    data->selection = &selection;
    data->collector_data.selection = &selection;
    // The direction frame and the selection live as long as the dialog, on
    // every way out of it.
    brevel::ScopeExit release([data] {
        if (data->direction_frame) UI_DIRR_free(data->direction_frame);
        data->direction_frame = nullptr;
        data->selection = nullptr;
        data->collector_data.selection = nullptr;
    });
    // The items are built once, ahead of the loop. A dialog shown again after a direction was
    // constructed therefore uses the same items with the values they then hold.
    build_items(items, data);
    MT_attributes_s attributes{};
    MT_init_attributes(&attributes, UI_EXT__selection_list_id(data));
    attributes.edit_flag = data->creation_mode ? false : true;
    *result = 0;
    // A result of 0 means "show it again". Constructing a direction needs the dialog closed for a
    // while, so that case sets the result back to 0, and the others end the loop.
    while (*result == 0) {
        *result = mtDialogExtended("Select base curve string", "Law Extension", UI_EXT_ITEM_COUNT, items.items, &attributes);
        switch (*result) {
            case direction_construct_result:
                construct_direction(data);
                *result = 0;
                break;
            // Nothing is left to do after OK, because ok_cb has already applied the inputs. Result
            // -5 ends the loop likewise without a cancel.
            case MT_OK_RESPONSE:
            case -5:
                break;
            case MT_CANCEL_RESPONSE:
            case MT_BACK_RESPONSE:
                UI_EXT__cancel(data);
                break;
            default:
                // An unexpected end is taken as Cancel: the command's changes
                // are undone rather than left half made.
                if (MACH__checking_level > 0) ERROR_assertion_failed(__FILE__, __LINE__, "FALSE");
                UI_EXT__cancel(data);
                *result = MT_CANCEL_RESPONSE;
                break;
        }
    }
}
