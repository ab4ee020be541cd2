// Spherical Corner dialog: three wall steps of the selection-step engine, a
// radius and a reverse button. Every change of the walls or the radius
// recomputes the preview body and shows what the corner computation reports;
// editing a feature never previews and applies only what changed.
#include "sheet_editing/sph_corner_ui.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "frame/scope_guards.h"
#include "frame/steps_engine_link.h"
#include "hxcore/error.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxdefaults/cd.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxdialog/sel_scope.h"
#include "hxdisplay/dss_attr.h"
#include "hxdisplay/dss_refresh.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity.h"
#include "hxentity/rm_state.h"
#include "hxfeature/fmi.h"
#include "hxfeature/parms_classes.h"
#include "hxgeom/smart_point.h"
#include "hxmessages/messages.h"
#include "hxmodel/modl_query.h"
#include "hxmodel/preview_body.h"
#include "hxmath/toler.h"
#include "hxmodelcore/sph_corner.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxprefs/pman.h"
#include "hxsteps/ui_steps_lists.h"

namespace brevel::sheet_editing::sph_corner {
namespace {

using Data = UI_SPH_CORNER_data_t;

constexpr int kWalls = 3;
// The radius takes item 7 and the reverse button item 8, which is why init_items asks for at least
// 9 items.
constexpr int kRadiusItem = 7;
constexpr int kItemCount = 9;
constexpr int kFaceMask = 16777216;
constexpr int kEntityFace = 70, kSubtypeFace = 2, kSubtypeBody = 0, kEntityFeature = 205;
constexpr int kCollectorContextWalls = 17;
// Counts the terminating zero: a text of 255 characters fits, one of 256 does not.
constexpr int kCornerTextSize = 256;

// What the process keeps between runs.
struct Remembered {
    double radius[2] = {5.0, 0.25};  // metric parts, inch parts
    bool first_radius = true;
    bool first_rule = true;
    int rules[kWalls] = {};
    bool confirm_upon_apply = false;
};

// Built at the first call and kept until the process ends, so every run of the dialog shares one
// copy.
Remembered& remembered() {
    static Remembered kept;
    return kept;
}

// Index into Remembered::radius: units code 0 picks the metric value, and any other code the inch
// value.
int unit_index() { return PART_ask_units(CONTEXT_ask_work_part()) == 0 ? 0 : 1; }

Data* data_of(UI_STEPS_data_p engine) { return static_cast<Data*>(UI_STEPS_ask_appl_data(engine)); }

// A step's faces, owned.
struct Faces {
    tag_t* tags = nullptr;
    int count = 0;
    Faces(UI_STEPS_data_p engine, int step) {
        // After a failed query the count is 0, so the loops over the faces do nothing.
        if (UI_STEPS_ask_selected_array(engine, step, &tags, &count) != 0) count = 0;
    }
    ~Faces() { SM_free(tags); }
    // A copy would free the same array twice.
    Faces(const Faces&) = delete;
    Faces& operator=(const Faces&) = delete;
    bool contains(tag_t object) const {
        for (int i = 0; i < count; ++i)
            if (tags[i] == object) return true;
        return false;
    }
};

// Asks the engine afresh at each call; the temporary frees its array before the function returns.
bool wall_is_empty(UI_STEPS_data_p engine, int wall) { return Faces(engine, wall).count == 0; }

void show_status(int code) { mtStatusAreaImmediate(status_text(code)); }

void delete_preview(Data& d) {
    if (d.preview_body != NULL_TAG) ASSO_delete_preview_body(d.preview_body);
    // Clearing the tag makes a second call harmless, which matters because apply() and the
    // dialog's clean-up both delete the preview.
    d.preview_body = NULL_TAG;
}

void delete_cone(Data& d) {
    // Label 0 stands for no cone drawn.
    if (d.cone_label == 0) return;
    DSS_TEMP_delete_by_label({0, -1}, d.cone_label, true);
    d.cone_label = 0;
}

// The normal of the current wall's first awake face, reversed with the wall.
void show_normal(Data& d, UI_STEPS_data_p engine) {
    // While the orientation is still to be found by the corner computation, the reverse flags are
    // only starting values, so no direction is shown.
    if (d.orient_pending) return;
    delete_cone(d);
    d.cone_label = DSS_TEMP_new_label();
    // The host wants every label it began ended, a host error on the way
    // included.
    const int label = d.cone_label;
    brevel::ScopeExit end_label([label] { DSS_TEMP_end_label(label); });
    const int step = UI_STEPS_ask_step(engine);
    {
        Faces faces(engine, step);
        for (int i = 0; i < faces.count; ++i) {
            // Sleeping faces are passed over and the first awake one decides. If its normal cannot
            // be read, the loop stops without trying the next face.
            if (RM_ask_sleep_state(faces.tags[i])) continue;
            double point[3] = {}, normal[3] = {};
            if (QX_face_ask_normal_at_midpoint(faces.tags[i], point, normal) != 0) break;
            // The flag turns the face's own normal round: (0, 0, 1) is drawn as (0, 0, -1) when
            // the wall is reversed.
            if (step >= 0 && step < kWalls && d.reverse[step])
                for (double& n : normal) n = -n;
            DSS_TEMP_display_coneheads(-1, 0, 1, 0, 0.6, 1.0, 0.075, 4, 1, point, normal);
            break;
        }
    }
    end_label.end();
}

// Recomputes the preview; the code of the corner computation (0 when a wall
// is still empty).
int preview(UI_STEPS_data_p engine) {
    Data& d = *data_of(engine);
    // An edit run ends here with 0, so ready() then depends on the walls having faces and not on a
    // computed corner.
    if (d.feature != nullptr) return 0;
    // The old body goes before any check, so a bad radius or an emptied wall leaves no preview of
    // earlier input on the screen.
    delete_preview(d);
    SPH_CORNER_qj_data_t input{};
    for (int wall = 0; wall < kWalls; ++wall) {
        input.walls[wall] = d.wall_bodies[wall];
        input.reverse[wall] = d.reverse[wall];
    }
    input.distance_tolerance = d.distance_tolerance;
    input.help_point[0] = d.help_point.x;
    input.help_point[1] = d.help_point.y;
    input.help_point[2] = d.help_point.z;
    input.orient_pending = d.orient_pending;
    // The radius is kept as expression text and evaluated at each preview. This comes before the
    // test for empty walls, so its error code is returned even when a wall has no faces yet.
    int code = EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), d.radius, &input.radius);
    if (code != 0) return code;
    for (int wall = 0; wall < kWalls; ++wall)
        if (wall_is_empty(engine, wall)) return 0;
    tag_t body = NULL_TAG;
    code = SPH_CORNER_create_corner_from_qj_data(&input, &body);
    // The preview tag is filled only after both the corner computation and the hand-over succeed;
    // until then it stays null from delete_preview.
    if (code == 0 && ASSO_reassign_priview_body(NULL_TAG, body, &d.preview_body) == 0) {
        DSS_ATTR_set_show_through(d.preview_body, 1, true);
        DSS_REGEN_regen_object(d.preview_body);
    }
    // The input record also carries answers: the orientation state and the reverse flags are taken
    // back from it even when the code is not 0, so the next preview and the cone start from them.
    d.orient_pending = input.orient_pending;
    for (int wall = 0; wall < kWalls; ++wall) d.reverse[wall] = input.reverse[wall];
    return code;
}

void preview_and_show(UI_STEPS_data_p engine) { show_status(preview(engine)); }

// The body the current wall's faces lie on.
void update_wall_body(Data& d, UI_STEPS_data_p engine) {
    const int step = UI_STEPS_ask_step(engine);
    if (step < 0 || step >= kWalls) return;
    Faces faces(engine, step);
    // An emptied wall keeps its last body; it is replaced once faces of another body are chosen.
    if (faces.count == 0) return;
    tag_t& body = d.wall_bodies[step];
    if (body == NULL_TAG) {
        body = ES_solid_ask_parent_body(faces.tags[0]);
        return;
    }
    // The stored body stays as long as one chosen face lies on it. With body A stored and faces on
    // A and B, A stays; when only faces on B and C remain, the body of the last face in the array
    // is taken.
    for (int i = 0; i < faces.count; ++i)
        if (ES_solid_ask_parent_body(faces.tags[i]) == body) return;
    body = ES_solid_ask_parent_body(faces.tags[faces.count - 1]);
}

void init_collector_data(UI_SC_data_s& data, int rule, int mask, double distance, double angle) {
    // Read before UI_SC_init_sc_data resets the record and put back below, so collector_filter
    // still receives the engine.
    void* engine = data.filter_data;  // the dialog's, stored before the engine runs
    UI_SC_init_sc_data(&data);
    data.face_rule = rule;
    data.face_rule_mask = mask;
    data.reserved_8 = 16;
    data.distance_tolerance = distance;
    // A tenth of the distance tolerance: 0.01 gives 0.001.
    data.chaining_tolerance = distance / 10;
    data.angle_tolerance = angle;
    data.filter = &collector_filter;
    data.filter_data = engine;
    data.reported_face_rule = rule;
    data.reported_angle = angle;
    // Points into the same record. A copied record would still point at the original, so the data
    // has to stay where it was set up, in the dialog's own data.
    data.reported_rules = &data.reported_face_rule;
}

int wall_rule(int wall, Norvik::FEATURE_RECORD* feature) {
    // Walls are counted from 1 here, while the arrays and steps count from 0. Rule 4 is the answer
    // whenever the feature gives none.
    if (wall < 1 || wall > kWalls) return 4;
    QF_MODL_spherical_corner_s record{};
    SPH_CORNER_ask_frec_data(feature, &record);
    const tag_t collector = record.collectors[wall - 1];
    if (collector == NULL_TAG) return 4;
    // The suggested rule itself, not the status of asking for it.
    int type = 4;
    if (UI_SC_collector_ask_suggested_type(collector, &type, nullptr) != 0) return 4;
    return type;
}

// Engine callbacks.

int init_data(void* appl) {
    Data& d = *static_cast<Data*>(appl);
    ERROR_lprintf("UI_SPH_CORNER: init data\n");
    Remembered& kept = remembered();
    // The customer default is read once per process and only for the units of the current work
    // part. A first run in a metric part may replace the 5.0 and leaves the inch value at 0.25.
    if (kept.first_radius) {
        kept.first_radius = false;
        const int index = unit_index();
        double value = 0;
        if (cdUIgetDefault("Model_BlendRadius", cdUI_REAL, index == 0 ? cdUI_METRIC : cdUI_INCH, &value) !=
            CDUI_NOT_READ)
            kept.radius[index] = value;
        else
            ERROR_lprintf("Model_BlendRadius does not exist - please check qj_modeling.def\n");
    }
    // An edit run takes its rules from the feature's collectors and its tolerances from the dialog
    // function, which has already put them in d. Help point and orientation are stored with the
    // feature, so both flags are cleared.
    if (d.feature != nullptr) {
        for (int wall = 0; wall < kWalls; ++wall)
            init_collector_data(d.collector_data[wall], wall_rule(wall + 1, d.feature), 55, d.distance_tolerance,
                                d.angular_tolerance);
        d.need_help_point = 0;
        d.orient_pending = 0;
        return 0;
    }
    EXP_format_value(kept.radius[unit_index()], d.radius);
    d.distance_tolerance = TOLER_ask_distance_tol();
    d.angular_tolerance = TOLER_ask_angular_tol();
    // The three preferences are read at the first create run and kept for the later ones.
    if (kept.first_rule) {
        kept.first_rule = false;
        static const char* const keys[kWalls] = {"Solids_SpherCornerSet1FaceSIRule", "Solids_SpherCornerSet2FaceSIRule",
                                                 "Solids_SpherCornerSet3FaceSIRule"};
        for (int wall = 0; wall < kWalls; ++wall) PMAN_ask_int(keys[wall], &kept.rules[wall]);
    }
    for (int wall = 0; wall < kWalls; ++wall) {
        init_collector_data(d.collector_data[wall], kept.rules[wall], 55, d.distance_tolerance, d.angular_tolerance);
        // Starting value for the first computation; preview() overwrites it with what the
        // computation gives back.
        d.reverse[wall] = 1;
    }
    d.need_help_point = 1;
    d.orient_pending = 1;
    return 0;
}

// Serves both Enter in the field and leaving it. A missing value is treated as empty text and goes
// through the same check as typed text.
int radius_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    auto* engine = static_cast<UI_STEPS_data_p>(client);
    Data& d = *data_of(engine);
    const char* text = value && value->text ? value->text : "";
    ERROR_lprintf("UI_SPH_CORNER: change rad   [%s]\n", text);
    double radius = 0;
    // The feature keeps the text in 256 characters: a longer one is refused, not cut.
    const bool fits = std::strlen(text) < kCornerTextSize;
    // The length is tested first, then the text must evaluate to a number above 0, so "0" is
    // refused. A refused text does not reach d.radius, which keeps the last accepted one.
    if (fits && EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), text, &radius) == 0 && radius > 0) {
        std::snprintf(d.radius, sizeof d.radius, "%s", text);
        preview_and_show(engine);
    } else {
        delete_preview(d);
        mtStatusAreaImmediate("Enter a valid radius");
    }
    UI_STEPS_control_menu(engine);
    d.changed = 1;
    return 0;
}

int reverse_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    auto* engine = static_cast<UI_STEPS_data_p>(client);
    Data& d = *data_of(engine);
    const int step = UI_STEPS_ask_step(engine);
    d.changed = 1;
    if (step >= 0 && step < kWalls) {
        ERROR_lprintf("UI_SPH_CORNER: reversing    [Face Set%d ]\n", step + 1);
        // The flag must be turned before show_normal below, which reads it to draw the cone in the
        // new direction.
        d.reverse[step] = d.reverse[step] ? 0 : 1;
    }
    UI_STEPS_control_menu(engine);
    show_normal(d, engine);
    return 0;
}

int init_items(UI_STEPS_data_p engine) {
    MT_item_s* items = nullptr;
    int count = 0;
    // The code below writes to items 7 and 8, so a shorter array is refused with 1.
    if (UI_STEPS_ask_items(engine, &items, &count) != 0 || count < kItemCount) return 1;
    Data& d = *data_of(engine);
    MT_initialize_item(&items[kRadiusItem]);
    MT_initialize_item(&items[kRadiusItem + 1]);
    // The field gets a buffer of its own. What the user types reaches d.radius only through
    // radius_cb, after the check.
    std::memcpy(d.radius_typed, d.radius, sizeof d.radius);
    mtVaAddItems(MT_TEXT_ITEM, &items[kRadiusItem], d.radius_typed, static_cast<int>(sizeof d.radius_typed), "Radius",
                 MT_BUTTON_ITEM, &items[kRadiusItem + 1], "Reverse Face Normal", nullptr, 0);
    void* client = static_cast<void*>(engine);
    mtVaAddExtendedAttributes(-2, 1, &items[kRadiusItem], 5, MT_REASON_ACTIVATE, &radius_cb, client,
                              MT_REASON_FIELD_LEFT, &radius_cb, client, 0, 0, 1, &items[kRadiusItem + 1], 5,
                              MT_REASON_ACTIVATE, &reverse_cb, client, 0, 0, 0);
    return 0;
}

logical item_sensitive(UI_STEPS_data_p engine, int item) {
    // The radius can be typed at any time. The reverse button needs a known orientation and at
    // least one face in the current step.
    if (item == kRadiusItem) return true;
    const Data& d = *data_of(engine);
    if (d.orient_pending) return false;
    return Faces(engine, UI_STEPS_ask_step(engine)).count > 0;
}

void step_exit(UI_STEPS_data_p engine) {
    Data& d = *data_of(engine);
    const int step = UI_STEPS_ask_step(engine);
    UI_SC_toolbar_method_data_s method{};
    // The face rule chosen in the toolbar is stored with the wall being left, so each wall keeps
    // its own rule. Outside the three wall steps nothing is stored.
    if (UI_SC_ask_toolbar_method(&method) == 0 && step >= 0 && step < kWalls)
        d.collector_data[step].face_rule = method.method;
    delete_cone(d);
}

// Counterpart of step_exit, which removes the cone of the wall just left.
void step_entry(UI_STEPS_data_p engine) { show_normal(*data_of(engine), engine); }

logical sel_filter(UI_STEPS_data_p engine, tag_t object) {
    const Data& d = *data_of(engine);
    bool ok = true;
    // In an edit run an object must first pass the host's time stamp check against the edited
    // feature; a create run has no feature to check against.
    if (d.feature != nullptr) ok = MODL_check_eid_time_stamp(d.feature, object, 0);
    // The preview is a real body on the screen, so neither it nor its faces may be picked as a
    // wall.
    if (ok && d.preview_body != NULL_TAG) {
        if (object == d.preview_body) ok = false;
        int type = 0, subtype = 0;
        RM_ask_entity_type_and_subtype(object, &type, &subtype);
        if (type == kEntityFace && subtype == kSubtypeFace && ES_solid_ask_parent_body(object) == d.preview_body)
            ok = false;
    }
    // Looks through all three walls, the current one included: a face already in Wall 1 cannot be
    // picked again for Wall 2.
    for (int wall = 0; ok && wall < kWalls; ++wall)
        if (Faces(engine, wall).contains(object)) ok = false;
    ERROR_lprintf("UI_SPH_CORNER:  sel_filter_cb(%d) - %s\n", static_cast<int>(object), ok ? "TRUE" : "FALSE");
    return ok;
}

void select(UI_STEPS_data_p engine, tag_t object) {
    ERROR_lprintf("UI_SPH_CORNER: selecting    [%d]\n", static_cast<int>(object));
    data_of(engine)->changed = 1;
    preview_and_show(engine);
}

void deselect(UI_STEPS_data_p engine, tag_t object) {
    ERROR_lprintf("UI_SPH_CORNER: deselecting  [%d]\n", static_cast<int>(object));
    Data& d = *data_of(engine);
    d.changed = 1;
    // With Wall 1 empty the old help point has lost its basis, so the next faces chosen there
    // supply a new one.
    if (wall_is_empty(engine, 0)) d.need_help_point = 1;
    preview_and_show(engine);
}

void multi_select(UI_STEPS_data_p engine, SEL_list_p added, SEL_list_p) {
    ERROR_lprintf("UI_SPH_CORNER: multi-select\n");
    Data& d = *data_of(engine);
    d.changed = 1;
    // Has to come before the preview, which passes the wall bodies to the corner computation.
    update_wall_body(d, engine);
    // The help point comes from the first faces added to Wall 1; later additions leave it alone
    // until that wall has been emptied.
    if (added && SEL_ask_num_objects_in_list(added) > 0 && UI_STEPS_ask_step(engine) == 0 && d.need_help_point) {
        tag_t seed = NULL_TAG;
        const double help[3] = {d.help_point.x, d.help_point.y, d.help_point.z};
        // Starts from the present help point, which is also passed in as the reference. If the
        // query fails, the old point stays in use.
        double point[3] = {help[0], help[1], help[2]};
        if (UI_SC_ask_seed_entity(&seed, help, point) == 0) d.help_point = {point[0], point[1], point[2]};
        d.need_help_point = 0;
    }
    if (wall_is_empty(engine, 0)) d.need_help_point = 1;
    preview_and_show(engine);
}

// Decides whether OK can be pressed. In a create run each call with all walls filled rebuilds the
// preview and updates the status line, so this is more than a cheap test.
logical ready(UI_STEPS_data_p engine, int*, int*, const char**, int*) {
    for (int wall = 0; wall < kWalls; ++wall)
        if (wall_is_empty(engine, wall)) return false;
    const int code = preview(engine);
    show_status(code);
    return code == 0;
}

// The rules of a wall's selection, owned.
struct WallRules {
    SC_rule_s* rules = nullptr;
    int count = 0;
    WallRules(UI_STEPS_data_p engine, int wall) {
        SEL_list_p list = nullptr;
        if (UI_STEPS_ask_selection_list(engine, wall, &list) != 0 || list == nullptr) return;
        // The selection list belongs to this constructor, and the guard frees it on each way out,
        // after the rules have been drawn from it.
        brevel::ScopeExit free_list([list] { SEL_free_list(list); });
        if (UI_SC_ask_rules_from_selection_list(list, &count, &rules) != 0) count = 0;
    }
    ~WallRules() { SM_free(rules); }
    WallRules(const WallRules&) = delete;
    WallRules& operator=(const WallRules&) = delete;
};

// Shared by creating and editing. It leaves the collectors and the help point alone, because the
// two cases handle those differently.
void fill_walls(const Data& d, QF_MODL_spherical_corner_s& record) {
    record.distance_tolerance = d.distance_tolerance;
    record.angular_tolerance = d.angular_tolerance;
    for (int wall = 0; wall < kWalls; ++wall) {
        record.reverse[wall] = d.reverse[wall];
        // Cleared first because an edit passes a record read from the feature: a wall without a
        // body must not keep the old reference.
        record.body_refs[wall] = NULL_TAG;
        if (d.wall_bodies[wall] == NULL_TAG) continue;
        record.body_refs[wall] = BREF_ask_bref_of_eidbody(d.wall_bodies[wall]);
    }
    // The radius callback keeps only texts that fit the record.
    const std::size_t length = std::min(std::strlen(d.radius), sizeof record.radius - 1);
    std::memcpy(record.radius, d.radius, length);
    record.radius[length] = '\0';
}

int apply(UI_STEPS_data_p engine) {
    Data& d = *data_of(engine);
    // The preview goes first, so it does not stand beside the body of the finished feature.
    delete_preview(d);
    const double help[3] = {d.help_point.x, d.help_point.y, d.help_point.z};
    if (d.feature == nullptr) {
        ERROR_lprintf("UI_SPH_CORNER: creating feature\n");
        QF_MODL_spherical_corner_s record{};
        const tag_t part = CONTEXT_ask_work_part();
        for (int wall = 0; wall < kWalls; ++wall) {
            const WallRules rules(engine, wall);
            // The rules have to live until the collector is built from them; they are freed at the
            // end of each turn of the loop.
            SC_collector* collector = SC_collectorFactory::from_rules(part, rules.count, rules.rules);
            record.collectors[wall] = collector ? OM_ask_object_tag(collector) : NULL_TAG;
        }
        fill_walls(d, record);
        record.help_point = ES_create_point_condemned(help);
        tag_t feature = NULL_TAG;
        SPH_CORNER_create_feature(&record, &feature);
        double radius = 0;
        // The value is remembered, not the expression: after "2*3" the next create run in a part
        // of the same units offers 6. An edit does not change the remembered radius.
        if (EXP_ask_value_of_exp_str(part, d.radius, &radius) == 0) remembered().radius[unit_index()] = radius;
        return 0;
    }
    // Without a change the feature is neither rewritten nor logged for update.
    if (!d.changed) return 0;
    ERROR_lprintf("UI_SPH_CORNER: editing      [%s]\n", "SPH_CORNER_parms");
    QF_MODL_spherical_corner_s record{};
    // Starting from the stored record keeps the feature's own collectors and help point, which are
    // then changed in place instead of being created anew.
    SPH_CORNER_ask_frec_data(d.feature, &record);
    for (int wall = 0; wall < kWalls; ++wall) {
        const WallRules rules(engine, wall);
        logical changed = false;
        if (record.collectors[wall] != NULL_TAG)
            SC_collector_set_rules(record.collectors[wall], rules.count, rules.rules, &changed);
    }
    fill_walls(d, record);
    if (record.help_point != NULL_TAG) POINT_set_coordinates(record.help_point, help);
    SPH_CORNER_edit_feature(d.feature, &record);
    // Logged after the edit, so that the update works with the new parameters.
    UPDATE_log_object_to_update(d.feature->Tag());
    return 0;
}

const UI_STEPS_functions_s kFunctions = [] {
    // Empty braces set every callback to null, so those not assigned below stay null.
    UI_STEPS_functions_s f{};
    f.apply_cb = &apply;
    f.create_dialog_cb = &init_items;
    f.init_data_cb = &init_data;
    f.item_sensitivity_cb = &item_sensitive;
    f.exit_step_cb = &step_exit;
    f.enter_step_cb = &step_entry;
    f.sel_filter_cb = &sel_filter;
    f.select_cb = &select;
    f.ok_sensitivity_cb = &ready;
    f.multi_select_cb = &multi_select;
    f.deselect_cb = &deselect;
    return f;
}();

const UI_STEPS_sel_filter_s kFaces[] = {{"Faces", kFaceMask, nullptr, nullptr}};
const char* const kFilterNames[] = {"All", "Faces"};

// Body of `object` for the wall test: itself for a body, its parent body for
// a face, none for anything else.
tag_t body_of(tag_t object) {
    int type = 0, subtype = 0;
    RM_ask_entity_type_and_subtype(object, &type, &subtype);
    // Only the subtype is tested, so the caller has to make sure of the entity type first;
    // collector_filter lets nothing but faces get this far.
    if (subtype == kSubtypeBody) return object;
    if (subtype == kSubtypeFace) return ES_solid_ask_parent_body(object);
    return NULL_TAG;
}

}  // namespace

// The texts are literals, so the caller must not free them. Code 0 gives an empty text, which
// clears an earlier message from the status line.
const char* status_text(int code) {
    struct Status {
        int code;
        const char* text;
    };
    static const Status table[] = {
        {0, ""},
        {671060, "Reverse the normal direction of Wall 1"},
        {671061, "Reverse the normal direction of Wall 2"},
        {671615, "Reverse the normal direction of Wall 3"},
        {671612, "Cannot sew Wall 1. Redefine the Wall"},
        {671613, "Cannot sew Wall 2. Redefine the Wall"},
        {671614, "Cannot sew Wall 3. Redefine the Wall"},
        {671617, "Enter a smaller radius or reverse wall directions"},
        {671618, "Enter a larger radius"},
    };
    for (const Status& s : table)
        if (s.code == code) return s.text;
    // Any code without a row ends here, including an error from evaluating the radius expression
    // in preview().
    return "Reverse wall directions or change the radius";
}

int collector_filter(tag_t object, void* context, void*, void* engine_data) {
    auto* engine = static_cast<UI_STEPS_data_p>(engine_data);
    // The engine is null until the dialog has stored it in the collector data; the filter then
    // works as if no feature were being edited.
    const Data* d = engine ? data_of(engine) : nullptr;
    Norvik::FEATURE_RECORD* feature = d ? d->feature : nullptr;
    int type = 0, subtype = 0;
    RM_ask_entity_type_and_subtype(object, &type, &subtype);
    if (type == kEntityFeature)
        return feature == nullptr || UPDATE_is_update_in_progress() || MODL_check_eid_time_stamp(feature, object, 0);
    if (type != kEntityFace) return 0;
    if (feature != nullptr && !MODL_check_eid_time_stamp(feature, object, 0)) return 0;
    // The context is a number carried in a pointer, hence the cast back. Outside the wall context
    // a face needs no further test.
    if (static_cast<int>(reinterpret_cast<std::intptr_t>(context)) != kCollectorContextWalls || engine == nullptr)
        return 1;
    const tag_t body = body_of(object);
    if (body == NULL_TAG) return 1;
    for (int wall = 0; wall < kWalls; ++wall) {
        Faces faces(engine, wall);
        // Compares bodies, not faces: once a wall holds a face of body A, the other faces of A
        // answer 0 here. A selected object may also be the body itself, which the first comparison
        // covers.
        for (int i = 0; i < faces.count; ++i)
            if (faces.tags[i] == body || ES_solid_ask_parent_body(faces.tags[i]) == body) return 0;
    }
    return 1;
}

double remembered_radius(int units) { return remembered().radius[units == 0 ? 0 : 1]; }

}  // namespace brevel::sheet_editing::sph_corner

namespace corner = brevel::sheet_editing::sph_corner;

int UI_SPH_CORNER__dialog(Norvik::FEATURE_RECORD* feature) {
    // The engine and the collector data keep pointers into this record, so it must outlive the
    // run; the clean-up guard is declared after it and therefore ends before it.
    UI_SPH_CORNER_data_t d{};
    d.feature = feature;
    brevel::HelpContext help("DSN_spherical_corner", brevel::HelpContext::primary);
    const bool edit = feature != nullptr;
    bool confirm = false;
    if (edit) {
        QF_MODL_spherical_corner_s record{};
        SPH_CORNER_ask_frec_data(feature, &record);
        // Set before the engine gets the data, because init_data builds an edit run's collector
        // data from these tolerances.
        d.distance_tolerance = record.distance_tolerance;
        d.angular_tolerance = record.angular_tolerance;
    } else {
        cdUIaskConfirmUponApply(&confirm);
    }
    // A cancelled run, or one a host error ends, leaves no preview or cone;
    // so does an engine given back by a run of it.
    brevel::ScopeExit clean_up([&d] {
        corner::delete_cone(d);
        corner::delete_preview(d);
    });
    // The engine has no free callback: a set-up that stops before the run
    // only gives the engine back.
    brevel::StepsSetup setup([] {});
    // A reference to the guard's own pointer: the engine that UI_STEPS_init_ui_data stores is
    // known to the guard at once, also on the early return below.
    UI_STEPS_data_p& engine = setup.engine;
    int code = UI_STEPS_init_ui_data(edit ? UI_STEPS_EDIT : UI_STEPS_CREATE, "Spherical Corner", 9,
                                     corner::kFilterNames, 2, &corner::kFunctions, "...", confirm ? 1 : 0, &d, &engine);
    if (code != 0 || engine == nullptr) return code;
    UI_STEPS_sel_step_s steps[] = {
        {"Wall 1 Faces", "Select the face(s) for Wall 1, then MB2 to next step", "Faces", 640, nullptr},
        {"Wall 2 Faces", "Select the face(s) for Wall 2, then MB2 to next step", "Faces", 640, nullptr},
        {"Wall 3 Faces", "Select the face(s) for Wall 3, then MB2 to OK", "Faces", 640, nullptr},
    };
    UI_STEPS_setup_steps(engine, 0, steps, 3, nullptr, "sph_corner.zbm", corner::kFaces, 1, corner::kFaces, 1,
                         corner::kFaces, 1);
    // Steps set: from here a host error leaves the engine to the host's
    // command boundary (it has no free callback to call).
    setup.run();
    for (int wall = 0; wall < 3; ++wall) UI_STEPS_set_collector_data(engine, wall, &d.collector_data[wall]);
    SEL_push_default_sel_scope(1, nullptr, nullptr);
    // Pairs with the push above, so the default selection scope is restored on an early exit too.
    brevel::ScopeExit pop_scope([] { SEL_pop_default_scope(); });
    UI_STEPS_set_rollback_if_cancel(engine, true);
    if (edit) {
        QF_MODL_spherical_corner_s record{};
        SPH_CORNER_ask_frec_data(feature, &record);
        d.distance_tolerance = record.distance_tolerance;
        d.angular_tolerance = record.angular_tolerance;
        // The precision limits the read to the size of the record's field, so a text filling it
        // without a terminating zero is not read beyond its end.
        std::snprintf(d.radius, sizeof d.radius, "%.*s", static_cast<int>(sizeof record.radius), record.radius);
        bool any_body = false;
        for (int wall = 0; wall < 3; ++wall) {
            if (record.collectors[wall] != NULL_TAG)
                UI_STEPS_set_step_data_from_collector(engine, wall, record.collectors[wall]);
            if (record.body_refs[wall] != NULL_TAG) d.wall_bodies[wall] = BREF_ask_qjeid_of_bref(record.body_refs[wall]);
            any_body = any_body || d.wall_bodies[wall] != NULL_TAG;
            d.reverse[wall] = record.reverse[wall];
        }
        // A feature that gives no wall body counts as changed, so apply() does not take its early
        // return even if the user alters nothing.
        if (!any_body) d.changed = 1;
        double point[3] = {};
        if (record.help_point != NULL_TAG && ES_ask_coordinates_of_point(record.help_point, point) == 0)
            d.help_point = {point[0], point[1], point[2]};
        // Comes after the reverse flags have been loaded, since the cone is drawn with them.
        corner::show_normal(d, engine);
    }
    // Gives collector_filter its engine, through which it reaches the edited feature and the faces
    // of the walls. It has to be done before the run starts.
    for (UI_SC_data_s& data : d.collector_data) data.filter_data = engine;
    const int result = UI_STEPS_run_application(engine);
    // On the normal path preview and cone are removed first, then the selection scope is restored;
    // on an early exit the guards do this themselves.
    clean_up.end();
    pop_scope.end();
    return result;
}

void UI_SPH_CORNER_create_dialog() { UI_SPH_CORNER__dialog(nullptr); }

int UI_SPH_CORNER_edit_dialog(Norvik::FEATURE_RECORD* feature, int* result) {
    // The user's response goes out through result, which may be null; the returned 0 says only
    // that the hook has run.
    const int response = UI_SPH_CORNER__dialog(feature);
    if (result) *result = response;
    return 0;
}

void UI_SPH_CORNER_init_method() {
    // Registers the edit side alone; creating a corner goes through UI_SPH_CORNER_create_dialog,
    // which passes no feature.
    FMI_set_do_edit_dialog(Norvik::SPH_CORNER_parmsClassId, &UI_SPH_CORNER_edit_dialog);
}
