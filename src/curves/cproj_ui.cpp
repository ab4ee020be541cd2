// Project Curve dialog: the curves and targets steps, the direction method
// with its sub-dialogs (a point, a line, a vector, the arclength reference),
// the fit, join and tolerance items, the facet-body rule, the OK check and
// the settings the create dialog remembers from run to run.
#include "curves/cproj_ui.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "frame/expression_field.h"
#include "frame/scope_guards.h"
#include "frame/steps_engine_link.h"
#include "frame/step_objects.h"
#include "hxcore/error.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxdefaults/cd.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_components.h"
#include "hxdialog/sel.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "hxentity/qx.h"
#include "hxfeature/frec_query.h"
#include "hxgeom/dplane.h"
#include "hxgeom/smart_direction.h"
#include "hxmath/toler.h"
#include "hxmessages/app.h"
#include "hxmessages/messages.h"
#include "hxmesh/facet_body.h"
#include "hxmodel/modl_query.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxcore/object_class.h"
#include "hxmath/math_records.h"
#include "hxsteps/ui_steps_lists.h"
#include "hxsteps/ui_steps_options.h"
#include "hxundo/undo.h"
#include "hxsteps/sc_section_mapping.h"
#include "hxmodelgeom/cproj_parms.h"

namespace brevel::curves::cproj {
namespace {

constexpr const char* kCreateTitle = "Project Curve";
constexpr const char* kEditTitle = "Edit Projection Curve Feature";
constexpr int kTempPlaneListType = 10002;
// The codes under which kCreateActions registers plane_action and direction_action. The item
// callbacks end the event loop with these same codes, so a code changed in one place must change
// in the other.
constexpr int kPlaneAction = 7;
constexpr int kDirectionAction = 10;
constexpr int kPlaneEntity = 46;
constexpr int kFacetAssociative = 0;  // the "Associate" entry of "Copy Method"

// The row order is the numbering of the direction methods, because direction_row indexes this
// table with the method itself. The number inside a row follows another order ("Toward a Line" is
// the third row but holds 5), so neither can stand in for the other.
const DirectionRow kDirections[] = {
    {"Along Face Normals", 1, &Norvik::CPROJ_normal_feature_parmsClassId},
    {"Toward a Point", 2, &Norvik::CPROJ_point_feature_parmsClassId},
    {"Toward a Line", 5, &Norvik::CPROJ_line_feature_parmsClassId},
    {"Along Vector", 3, &Norvik::CPROJ_vector_feature_parmsClassId},
    {"Angle to Vector", 4, &Norvik::CPROJ_angvec_feature_parmsClassId},
    {"Equal Arclength", 6, &Norvik::CPROJ_arclen_feature_parmsClassId},
};
// Must keep the order of kDirections: the position picked in the option menu is stored unchanged
// as direction_method.
const char* const kDirectionLabels[] = {"Along Face Normals", "Toward a Point", "Toward a Line",
                                        "Along Vector",       "Angle to Vector", "Equal Arclength"};
const char* const kArclengthLabels[] = {"Both X and Y", "First X, then Y", "First Y, then X", "X Only", "Y Only"};
const char* const kPlaneLabels[] = {"Select Plane", "Set to XY Plane", "Set to YZ Plane", "Set to XZ Plane", "Plane"};
const char* const kPlaneBitmaps[] = {"select_plane", "plane_xcyc_2_lc", "plane_yczc_2_lc", "plane_xczc_2_lc",
                                     "datumplane_dialog_lc"};
// Choice 0 is one direction and choice 1 is two, while the record holds 1 or 2. build_items
// subtracts one on the way in and directions_changed converts back.
const char* const kDirectionsLabels[] = {"Single", "##02Both"};
const char* const kCopyLabels[] = {"Associate", "Copy", "Move"};
const char* const kFitLabels[] = {"Cubic", "Quintic", "##15Advanced"};
const char* const kJoinLabels[] = {"None", "Cubic", "General", "Quintic"};

// Where each item of a mode's dialog sits; -1 for an item the mode lacks.
struct ItemMap {
    int count, plane, direction_label, direction, directions, arclength_label, arclength, angle, copy, fit, degree,
        segments, join, tolerance;
};
constexpr ItemMap kCreateItems{kCreateItemCount, kPlaneMethodItem, kDirectionLabel, kDirectionItem, kDirectionsItem,
                               kArclengthLabel, kArclengthItem, kAngleItem, kCopyMethodItem, kCurveFitItem,
                               kMaxDegreeItem, kMaxSegmentsItem, kJoinItem, kToleranceItem};
// An existing feature offers neither a plane method nor a copy method, hence the two -1 entries.
// Index 12 is missing from the map because build_items puts a separator there, and the last index,
// 18, gives the count of 19.
constexpr ItemMap kEditItems{19, -1, 7, 8, 9, 10, 11, 13, -1, 14, 15, 16, 17, 18};

// The mode is asked anew on each call, which lets the create and edit dialogs share the same
// callbacks although their items sit at different indexes.
const ItemMap& items_of(UI_STEPS_data_p engine) {
    return UI_STEPS_ask_mode(engine) == UI_STEPS_EDIT ? kEditItems : kCreateItems;
}

// The values the items show are copies; the join and tolerance items are
// bound to the record itself.
struct ItemCells {
    int directions = 0, arclength = 0, direction = 0, copy = 0, fit = 0, degree = 0, segments = 0;
    int plane = 0;
    MT_spin_options_s degree_spin{}, segment_spin{};
};
// The items keep pointers to these cells after build_items has returned, so the cells have static
// storage. There is one set for both modes, and each build overwrites it from the record.
ItemCells& cells() {
    static ItemCells c;
    return c;
}

// The dialog's data is the caller's: the engine holds it through a link.
using EngineLink = brevel::StepsEngineLink<CPROJ_UI_data_t>;

CPROJ_UI_data_t& data_of(UI_STEPS_data_p engine) { return EngineLink::record(UI_STEPS_ask_appl_data(engine)); }
bool creating(UI_STEPS_data_p engine) { return UI_STEPS_ask_mode(engine) == UI_STEPS_CREATE; }
UI_STEPS_data_p engine_of(void* client) { return static_cast<UI_STEPS_data_p>(client); }

// Answers -1 when the query fails, which the callers treat as a type that matches nothing. The
// subtype is then left as the caller set it, so callers start it at 0.
int entity_type(tag_t object, int* subtype = nullptr) {
    int type = 0, sub = 0;
    if (RM_ask_entity_type_and_subtype(object, &type, &sub) != 0) return -1;
    if (subtype) *subtype = sub;
    return type;
}

// Tolerates a missing dialog and an index of -1, so callers can pass an ItemMap entry without
// first asking whether this mode has the item.
void set_choice(DLG_cb_data_s* dialog, int item, int choice) {
    if (dialog == nullptr || item < 0) return;
    QJUI_value_cb_s value{};
    value.integer = choice;
    mtSetItemValue(dialog, item, &value);
}

void refresh_menu(UI_STEPS_data_p engine, bool with_cue) {
    if (with_cue) UI_STEPS_update_cue(engine, nullptr);
    UI_STEPS_control_menu(engine);
}

// Fit and join exclude each other: an Advanced fit takes no cubic or quintic join.
bool join_blocks_advanced(int join) { return join == kJoinCubic || join == kJoinQuintic; }

// Greys out the entries on both sides of the exclusion. With a Quintic join the Advanced fit is
// disabled; with an Advanced fit the Cubic and Quintic joins are disabled, while None and General
// stay open.
void show_fit_join_exclusion(DLG_cb_data_s* dialog, const ItemMap& items, const CPROJ_UI_data_t& d) {
    if (dialog == nullptr) return;
    mtChangeSensWithinItem(dialog, items.fit, kAdvanced, !join_blocks_advanced(d.join_method));
    mtChangeSensWithinItem(dialog, items.join, kJoinCubic, d.curve_fit != kAdvanced);
    mtChangeSensWithinItem(dialog, items.join, kJoinQuintic, d.curve_fit != kAdvanced);
}

// Unhighlights and forgets the reference object.
void forget_reference(CPROJ_UI_data_t& d) {
    // Without a reference there is nothing to unhighlight, so this can be called repeatedly, as
    // the picks and the end of the command do.
    if (d.reference == NULL_TAG) return;
    DSS_HILT_unhighlight_object(d.reference);
    d.reference = NULL_TAG;
}

// Only objects older than the edited feature may be chosen; drop curves never.
bool passes_time_stamp(const CPROJ_UI_data_t& d, tag_t object) {
    // While creating there is no feature yet, so every object passes. Drop curves are not tested
    // here; sc_filter and object_filter do that themselves.
    return d.feature == nullptr || MODL_check_eid_time_stamp(d.feature, object, 0);
}

int sub_selection_filter(tag_t object, QJUI_selection_s*, void* client) {
    const auto& d = *static_cast<CPROJ_UI_data_t*>(client);
    if (d.feature != nullptr) return MODL_check_eid_time_stamp(d.feature, object, 0) ? 1 : 0;
    return DROP_is_curve_a_drop(object) ? 0 : 1;
}

// The client pointer is the dialog record that fill_selection_data stored as filter_data. The
// answer is 1 to accept an object and 0 to refuse it.
int sc_filter(tag_t object, void*, void*, void* client) {
    const auto* d = static_cast<CPROJ_UI_data_t*>(client);
    if (d == nullptr) return 1;
    if (DROP_is_curve_a_drop(object)) return 0;
    return passes_time_stamp(*d, object) ? 1 : 0;
}

// A single pick of a reference object; -2 picked (or answered OK), -4 Back, -3 Cancel.
int pick_reference(CPROJ_UI_data_t& d, const char* cue, const int (*triples)[3], int triple_count, bool points_only) {
    // The old reference goes before the user picks, so a pick that yields nothing leaves no
    // reference behind rather than the previous one. Callers must not count on the old object
    // after Back or Cancel.
    forget_reference(d);
    QJUI_selection_s selection{};
    SEL_set_defaults(&selection, 4, 0, &sub_selection_filter, nullptr, &d);
    SEL_enable_filter_triples(&selection, triple_count, triples);
    SEL_list_p list = nullptr;
    const int picked = SEL_select_single(cue, kCreateTitle, &selection, &list);
    // The lambda copies the list pointer, so this guard has to come after the selection call that
    // fills it in. From here on the list is freed on each way out.
    brevel::ScopeExit free_list([list] { SEL_free_list(list); });
    if (list != nullptr && list->count > 0) {
        const tag_t object = list->objects[0].object;
        // With points_only the type is tested again after the pick. An object of another type is
        // unhighlighted and dropped, and the answer can still be OK with the reference empty, so
        // OK alone does not prove that a point was chosen.
        if (!points_only || entity_type(object) == ENTITY_TYPE_POINT) d.reference = object;
        else DSS_HILT_unhighlight_object(object);
    }
    if (picked == 1) return UI_STEPS_BACK;
    if (picked == 2) return UI_STEPS_CANCEL;
    return UI_STEPS_OK;
}

constexpr int kPointTriples[1][3] = {{ENTITY_TYPE_POINT, 0, 0}};
constexpr int kLineTriples[2][3] = {{ENTITY_TYPE_LINE, 0, 0}, {ENTITY_TYPE_DATUM_AXIS, 0, 0}};

int pick_point(CPROJ_UI_data_t& d, const char* cue) { return pick_reference(d, cue, kPointTriples, 1, true); }

// The direction sub-dialog; on success the new direction replaces `*held`
// and its vector goes to `vector`. Its response.
int construct_direction(const char* cue, tag_t* held, double vector[3]) {
    UI_DIRR_options_s options{};
    UI_DIRR_init_options(&options);
    // The option structure has a cue buffer of fixed size; a longer cue is cut off at its end
    // rather than written past it.
    std::snprintf(options.cue, sizeof options.cue, "%s", cue);
    UI_POINT_init_options(&options.point_options);
    // An existing direction supplies the starting vector, so that reopening the sub-dialog begins
    // from the present choice.
    if (*held != NULL_TAG) DIRR_ask_direction(*held, options.vector);
    int response = UI_DIRR_CANCEL;
    const tag_t made = UI_DIRR_construct(&options, -2, &response);
    if (response != UI_DIRR_OK || made == NULL_TAG) return response;
    // The old direction has to be logged for deletion before its tag is overwritten, since `*held`
    // is the tag at hand for it here.
    if (*held != NULL_TAG) UPDATE_log_entity_to_delete(*held);
    *held = made;
    // The vector is read before the branch below, which may log the new object for deletion. After
    // that branch the vector can be all that remains of the direction.
    DIRR_ask_direction(made, vector);
    if (APP_is_current_application(1)) {
        // That application keeps no direction objects: only the vector stays.
        UPDATE_log_entity_to_delete(made);
        *held = NULL_TAG;
    }
    return response;
}

void show_message(const char* text) {
    const char* lines[] = {text};
    mtMessage(1, lines, 1);
}

// The X vector of "Equal Arclength": -4 sends the user back to the
// reference point, -2 otherwise.
int arclength_x_vector(CPROJ_UI_data_t& d, tag_t target) {
    // The target must be a face, not a whole body, and the reference point must project onto it
    // along the projection vector. The foot point itself is not used; the return code of
    // CPROJ_arclength_point is the answer wanted.
    int subtype = 0;
    double foot[3] = {};
    if (entity_type(target, &subtype) != ENTITY_TYPE_SOLID || subtype != ENTITY_SUBTYPE_FACE ||
        CPROJ_arclength_point(d.reference, target, d.projection_vector, foot) != 0) {
        show_message("Unable to project the point");
        return UI_STEPS_BACK;
    }
    double x[3] = {};
    // Leaving this sub-dialog without a direction is not an error: the X vector held so far stays
    // and the action still ends with OK.
    if (construct_direction("Specify X vector corresponding to U vector", &d.x_direction, x) != UI_DIRR_OK)
        return UI_STEPS_OK;
    // Two cross products make X perpendicular to the projection vector p: y = p × x, then X = y ×
    // p. With p = (0,0,1) and a picked x = (1,0,1), y is (0,1,0) and X becomes (1,0,0), so the
    // part along p has gone. The operand order matters, as swapping one product would reverse X.
    const double* p = d.projection_vector;
    const double y[3] = {p[1] * x[2] - p[2] * x[1], p[2] * x[0] - p[0] * x[2], p[0] * x[1] - p[1] * x[0]};
    d.x_vector[0] = y[1] * p[2] - y[2] * p[1];
    d.x_vector[1] = y[2] * p[0] - y[0] * p[2];
    d.x_vector[2] = y[0] * p[1] - y[1] * p[0];
    return UI_STEPS_OK;
}

int arclength_action(UI_STEPS_data_p engine, CPROJ_UI_data_t& d) {
    // Targets come first because the reference point is later projected onto one of them. The
    // first target alone is examined and used; with no target, `first` is -1 and the message
    // depends on the count.
    const StepObjects targets(engine, kFaceStep);
    const int first = targets.count > 0 ? entity_type(targets.tags[0]) : -1;
    if (targets.count == 0 || first == kPlaneEntity || first == ENTITY_TYPE_DATUM_PLANE) {
        show_message(targets.count == 0 ? "You must first select a face" : "Cannot do arclength projection on a plane");
        return UI_STEPS_BACK;
    }
    const tag_t target = targets.tags[0];
    // Asks for the point, the projection vector and the X vector in that order, since each later
    // question relies on the earlier answers. A point that cannot be projected starts the round
    // again; any other outcome leaves the loop with its response.
    for (;;) {
        if (const int r = pick_point(d, "Select reference point"); r != UI_STEPS_OK) return r;
        // The direction sub-dialog has its own response codes, so they are translated here: its
        // Cancel becomes the engine's Cancel, and anything else that is not OK becomes Back.
        if (const int r = construct_direction("Specify a projection vector", &d.projection_direction,
                                              d.projection_vector);
            r != UI_DIRR_OK)
            return r == UI_DIRR_CANCEL ? UI_STEPS_CANCEL : UI_STEPS_BACK;
        const int r = arclength_x_vector(d, target);
        if (r != UI_STEPS_BACK) return r;
        forget_reference(d);
    }
}

// Runs the sub-dialog that belongs to the direction method already stored in the record, so
// direction_changed must set the method before it ends the event loop. Along Face Normals needs no
// further input and answers OK at once.
int direction_action(UI_STEPS_data_p engine) {
    CPROJ_UI_data_t& d = data_of(engine);
    switch (d.direction_method) {
        case kTowardPoint: return pick_point(d, "Select point");
        case kTowardLine: return pick_reference(d, "Select line", kLineTriples, 2, false);
        case kAlongVector:
        case kAngleToVector:
            // The response is not passed on. If the user leaves the sub-dialog,
            // construct_direction has kept the former direction and vector, and the dialog goes on
            // with those.
            construct_direction("Specify a projection vector", &d.projection_direction, d.projection_vector);
            return UI_STEPS_OK;
        case kEqualArclength: return arclength_action(engine, d);
        default: return UI_STEPS_OK;
    }
}

int plane_action(UI_STEPS_data_p engine) {
    tag_t plane = NULL_TAG;
    FEATURE_RECORD_p_t feature = nullptr;
    // The plane method is taken from the remembered settings, not from an argument, so
    // plane_method_changed stores the new choice before it gets here. Success without a feature
    // adds nothing to the step.
    if (UI_DPLANE_CONSTR_create_plane_or_dplane(remembered().plane_method, CONTEXT_ask_work_part(), 1, &plane,
                                                &feature, true) == UI_STEPS_OK &&
        feature != nullptr) {
        const tag_t body = FREC_ask_body_eid_p(feature);
        // The step highlights what it holds, and takes the highlight back with it.
        if (body != NULL_TAG) UI_STEPS_add_object_to_sel_list(engine, kFaceStep, body);
    }
    return UI_STEPS_OK;
}

// Item callbacks.

int plane_method_changed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    UI_STEPS_data_p engine = engine_of(client);
    remembered().plane_method = value->integer;
    // Entry 4, "Plane", ends the event loop with the code registered for plane_action. The other
    // entries build their plane straight away, inside this callback, and then refresh the menu.
    if (value->integer == 4) {
        mtEndEventLoop(dialog, kPlaneAction);
        return 1;
    }
    plane_action(engine);
    UI_STEPS_control_menu(engine);
    return 1;
}

int direction_changed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    UI_STEPS_data_p engine = engine_of(client);
    CPROJ_UI_data_t& d = data_of(engine);
    // A value outside the known methods falls back to Along Face Normals, which keeps
    // direction_method usable as an index.
    d.direction_method = value->integer >= kNormals && value->integer <= kEqualArclength ? value->integer : kNormals;
    if (d.direction_method != kNormals) {
        // The edit dialog registers its direction action under the item's own index, 8, whereas
        // the create dialog uses kDirectionAction, 10. The code sent has to match the table of the
        // current mode.
        mtEndEventLoop(dialog, creating(engine) ? kDirectionAction : kEditItems.direction);
        return 1;
    }
    refresh_menu(engine, true);
    return 1;
}

int directions_changed(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    UI_STEPS_data_p engine = engine_of(client);
    // Turns the radio box position into the stored count: position 0 gives 1 and position 1,
    // "Both", gives 2.
    data_of(engine).directions = value->integer == 1 ? 2 : 1;
    refresh_menu(engine, true);
    return 1;
}

int arclength_changed(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    UI_STEPS_data_p engine = engine_of(client);
    data_of(engine).arclength_option = value->integer >= 0 && value->integer <= 4 ? value->integer : 0;
    refresh_menu(engine, true);
    return 1;
}

int angle_changed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    // The typed expression is not evaluated here. validate does that, so an unfinished entry
    // raises no complaint while the user is still typing.
    MT_update_dialog_data(dialog);
    UI_STEPS_control_menu(engine_of(client));
    return 1;
}

int copy_method_changed(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    UI_STEPS_data_p engine = engine_of(client);
    data_of(engine).copy_method = value->integer;
    // facet_mix is set by apply_facet_rule when facet bodies are selected together with other
    // targets. The message informs the user, and the choice already stored stands.
    if (remembered().facet_mix && value->integer == kFacetAssociative)
        show_message("Associative method not supported for facet body");
    refresh_menu(engine, true);
    return 1;
}

int fit_changed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    UI_STEPS_data_p engine = engine_of(client);
    CPROJ_UI_data_t& d = data_of(engine);
    const ItemMap& items = items_of(engine);
    if (value->integer < kCubic || value->integer > kAdvanced) return 1;
    // Refuses Advanced while the join is Cubic or Quintic and puts the item back to the fit in the
    // record. The record therefore changes only in the other branch, and the greyed entries are
    // recomputed in both cases.
    if (value->integer == kAdvanced && join_blocks_advanced(d.join_method)) {
        set_choice(dialog, items.fit, d.curve_fit);
    } else {
        d.curve_fit = value->integer;
    }
    show_fit_join_exclusion(dialog, items, d);
    // Settings are remembered from create runs alone, so editing an old feature does not alter the
    // defaults of the next new one.
    if (creating(engine)) remembered().curve_fit = d.curve_fit;
    refresh_menu(engine, true);
    return 1;
}

// Writes a clamped count back into its item.
int clamp_into(DLG_cb_data_s* dialog, int item, int value, int low, int high) {
    // For the degree limits 3 and 24, an entry of 30 comes back as 24 and an entry of 2 as 3. The
    // item is rewritten only when the value had to change, so a valid entry is not disturbed.
    const int clamped = value < low ? low : value > high ? high : value;
    if (clamped != value) set_choice(dialog, item, clamped);
    return clamped;
}

int degree_changed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    UI_STEPS_data_p engine = engine_of(client);
    CPROJ_UI_data_t& d = data_of(engine);
    // The limits repeat those of the degree spin control in build_items; change both together or
    // the control and the record will disagree.
    d.max_degree = clamp_into(dialog, items_of(engine).degree, value->integer, 3, 24);
    if (creating(engine)) remembered().max_degree = d.max_degree;
    refresh_menu(engine, true);
    return 1;
}

int segments_changed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    UI_STEPS_data_p engine = engine_of(client);
    CPROJ_UI_data_t& d = data_of(engine);
    // Zero or a negative count becomes 1, and the next line then corrects the number the user
    // sees.
    d.max_segments = value->integer >= 1 ? value->integer : 1;
    if (d.max_segments != value->integer) set_choice(dialog, items_of(engine).segments, d.max_segments);
    if (creating(engine)) remembered().max_segments = d.max_segments;
    refresh_menu(engine, true);
    return 1;
}

int join_changed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    UI_STEPS_data_p engine = engine_of(client);
    CPROJ_UI_data_t& d = data_of(engine);
    const ItemMap& items = items_of(engine);
    if (d.curve_fit == kAdvanced && join_blocks_advanced(value->integer)) {
        set_choice(dialog, items.join, d.join_method);
    } else {
        d.join_method = value->integer;
        // A new join can affect the Advanced entry of the fit, and nothing in the join's own list,
        // so this one entry is updated instead of the whole exclusion.
        if (dialog) mtChangeSensWithinItem(dialog, items.fit, kAdvanced, !join_blocks_advanced(d.join_method));
        if (creating(engine)) remembered().join_method = d.join_method;
    }
    refresh_menu(engine, true);
    return 1;
}

int tolerance_changed(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    UI_STEPS_data_p engine = engine_of(client);
    CPROJ_UI_data_t& d = data_of(engine);
    d.tolerance[0] = value->real;
    if (creating(engine)) remembered().tolerance = d.tolerance[0];
    // The section chains its curves with 95 percent of the curve tolerance, the same share that
    // fill_selection_data uses: a tolerance of 0.01 gives 0.0095. A new tolerance must therefore
    // be passed on to a section that already exists. Features edited without a section skip this.
    if (d.section != NULL_TAG)
        UI_SC_process_tol_change(&d.curve_sc, 1, &d.section, 0, nullptr, 0.95 * d.tolerance[0], 0.95 * d.tolerance[0],
                                 -1);
    return 1;
}

// Engine callbacks.

int build_items(UI_STEPS_data_p engine) {
    MT_item_s* items = nullptr;
    int count = 0;
    const ItemMap& at = items_of(engine);
    // Every index in the map must exist in the engine's array, so a shorter array ends the build
    // with an error before any item is touched.
    if (UI_STEPS_ask_items(engine, &items, &count) != 0 || count < at.count) return 1;
    CPROJ_UI_data_t& d = data_of(engine);
    ItemCells& c = cells();
    c.directions = d.directions - 1;
    c.arclength = d.arclength_option;
    c.direction = d.direction_method;
    c.copy = d.copy_method;
    c.fit = d.curve_fit;
    c.degree = d.max_degree;
    c.segments = d.max_segments;
    c.plane = remembered().plane_method;
    // The first UI_STEPS_ENGINE_ITEMS entries belong to the engine and are left as they are;
    // initialising starts with the dialog's own items.
    for (int i = UI_STEPS_ENGINE_ITEMS; i < at.count; ++i) MT_initialize_item(&items[i]);
    // The angle field is a component whose item type is asked for at run time. That is why
    // angle_kind stands among the constant item types in the argument list further down.
    const int angle_kind = MT_ask_component_type(MT_EXPRESSION_FIELD_COMPONENT);
    if (at.plane >= 0) {
        mtVaAddItems(MT_OPTION_MENU_ITEM, &items[at.plane], &c.plane, "Plane Method", 5, kPlaneLabels, 0);
        items[at.plane].choice_bitmaps = kPlaneBitmaps;
        mtVaAddItems(MT_SEPARATOR_ITEM, &items[kDirectionSeparator], 0);
    } else {
        mtVaAddItems(MT_SEPARATOR_ITEM, &items[12], 0);
    }
    // These are variable argument lists: the compiler checks neither the number nor the types of
    // the values, each item type expects its own set, and 0 ends the list. The cast to int of the
    // text size matters for that reason, as sizeof yields a size_t that may be wider.
    mtVaAddItems(MT_LABEL_ITEM, &items[at.direction_label], "Direction Method", MT_OPTION_MENU_ITEM,
                 &items[at.direction], &c.direction, "", 6, kDirectionLabels, MT_RADIO_BOX_ITEM,
                 &items[at.directions], &c.directions, "Directions", 2, kDirectionsLabels, MT_LABEL_ITEM,
                 &items[at.arclength_label], "Equal Arclength", MT_OPTION_MENU_ITEM, &items[at.arclength],
                 &c.arclength, "", 5, kArclengthLabels, angle_kind, &items[at.angle], d.angle_text,
                 static_cast<int>(sizeof d.angle_text), "Angle", 0);
    items[at.angle].application_data = d.component ? d.component->AskAngleEntry(1) : nullptr;
    if (at.copy >= 0) mtVaAddItems(MT_RADIO_BOX_ITEM, &items[at.copy], &c.copy, "Copy Method", 3, kCopyLabels, 0);
    MT_init_spin_options_extended(&c.degree_spin, 3, 24, 1, 0);
    MT_init_spin_options_extended(&c.segment_spin, 1, 999, 1, 0);
    // The join and tolerance items receive addresses inside the record, and the angle item above
    // does so for its text. The record must therefore stay in place for as long as the dialog is
    // up.
    mtVaAddItems(MT_RADIO_BOX_ITEM, &items[at.fit], &c.fit, "Curve Fit Method", 3, kFitLabels, MT_INTEGER_ITEM,
                 &items[at.degree], &c.degree, "Max Degree", MT_INTEGER_ITEM, &items[at.segments], &c.segments,
                 "Max Segments", MT_RADIO_BOX_ITEM, &items[at.join], &d.join_method, "Curve Join Method", 4,
                 kJoinLabels, MT_REAL_ITEM, &items[at.tolerance], &d.tolerance[0], "Tolerance", 0);
    // The spin settings are attached after the items have been added, and they point into the
    // static cells, so they outlive this function.
    items[at.degree].spin = &c.degree_spin;
    items[at.segments].spin = &c.segment_spin;
    // Sets the first appearance by the same tests that item_visible applies later. Keep the two in
    // step when a direction method is added.
    items[at.directions].hidden = d.direction_method != kAlongVector;
    items[at.angle].hidden = d.direction_method != kAngleToVector;
    void* client = engine;
    constexpr int V = MT_REASON_VALUE_CHANGED;
    // Each item has a group that starts with 1 and names its callback and client, and a final 0
    // closes the list. A new item has to be inserted as a whole group. The client is the engine,
    // which engine_of casts back in the callbacks.
    mtVaAddExtendedAttributes(-2, 1, &items[at.direction], 5, V, &direction_changed, client, 0, 0, 1,
                              &items[at.directions], 5, V, &directions_changed, client, 0, 0, 1, &items[at.arclength],
                              5, V, &arclength_changed, client, 0, 0, 1, &items[at.angle], 5, V, &angle_changed,
                              client, 0, 0, 1, &items[at.fit], 5, V, &fit_changed, client, 0, 0, 1, &items[at.degree],
                              5, V, &degree_changed, client, 0, 0, 1, &items[at.segments], 5, V, &segments_changed,
                              client, 0, 0, 1, &items[at.join], 5, V, &join_changed, client, 0, 0, 1,
                              &items[at.tolerance], 5, V, &tolerance_changed, client, 0, 0, 0);
    // One test covers both items, because the plane and copy methods are present together in the
    // create map and absent together in the edit map.
    if (at.plane >= 0)
        mtVaAddExtendedAttributes(-2, 1, &items[at.plane], 5, V, &plane_method_changed, client, 0, 0, 1,
                                  &items[at.copy], 5, V, &copy_method_changed, client, 0, 0, 0);
    return 0;
}

// Facet bodies take no associative projection and only the normal and
// vector directions; mixed with other targets, Associate stays offered.
void apply_facet_rule(UI_STEPS_data_p engine) {
    CPROJ_UI_data_t& d = data_of(engine);
    const StepObjects targets(engine, kFaceStep);
    // Temporary planes are not in the target step's list, so any number of them counts as one
    // other target. Two facet bodies and one face give facets = 2 and others = 1: a mix, for which
    // Associate stays available. Without the face, others is 0 and Associate is withdrawn.
    int facets = 0, others = d.temp_plane_count > 0 ? 1 : 0;
    for (int i = 0; i < targets.count; ++i)
        (entity_type(targets.tags[i]) == RM_facet_topology_type ? facets : others) += 1;
    remembered().facet_mix = facets > 0 && others > 0;
    DLG_cb_data_s* dialog = UI_STEPS_ask_dialog_data(engine);
    const ItemMap& at = items_of(engine);
    const bool only_facets = facets > 0 && others == 0;
    // The record and the remembered setting are changed before the check for a missing dialog, so
    // the rule holds for the data even when there is nothing on screen to update. set_choice copes
    // with the null dialog.
    if (only_facets && d.copy_method == kAssociate) {
        d.copy_method = kCopy;
        remembered().copy_method = kCopy;
        set_choice(dialog, at.copy, kCopy);
    }
    if (dialog == nullptr) return;
    if (at.copy >= 0) mtChangeSensWithinItem(dialog, at.copy, kAssociate, !only_facets);
    // Here a single facet body is enough to disable these methods, whether or not other targets
    // are selected. This is stricter than the test for Associate.
    for (int method : {kTowardPoint, kTowardLine, kAngleToVector, kEqualArclength})
        mtChangeOptionMenuSens(dialog, at.direction, method, facets == 0);
}

logical item_sensitive(UI_STEPS_data_p engine, int item) {
    const CPROJ_UI_data_t& d = data_of(engine);
    const ItemMap& at = items_of(engine);
    // The facet rule is tied to the query for one particular item, so that asking about the whole
    // dialog does not run it again for each item. It needs the current targets, which is why it is
    // evaluated at this point and not when the items are built.
    if (item == at.tolerance && creating(engine)) apply_facet_rule(engine);
    if (item == at.plane) return UI_STEPS_ask_step(engine) == kFaceStep;
    // Two directions make sense along a vector alone. An edited feature must also be of version 2
    // or later, while a new one has no such condition.
    if (item == at.directions)
        return d.direction_method == kAlongVector && (creating(engine) || d.version >= 2);
    if (item == at.arclength_label || item == at.arclength) return d.direction_method == kEqualArclength;
    if (item == at.angle) return d.direction_method == kAngleToVector;
    return true;
}

logical item_visible(UI_STEPS_data_p engine, int item) {
    const CPROJ_UI_data_t& d = data_of(engine);
    const ItemMap& at = items_of(engine);
    if (item == at.directions) return d.direction_method == kAlongVector;
    if (item == at.arclength_label || item == at.arclength) return d.direction_method == kEqualArclength;
    if (item == at.angle) return d.direction_method == kAngleToVector;
    // Degree and segment limits belong to the Advanced fit, so they disappear for Cubic and
    // Quintic. Their values stay in the record and return when Advanced is chosen again.
    if (item == at.degree || item == at.segments) return d.curve_fit == kAdvanced;
    return true;
}

logical object_filter(UI_STEPS_data_p engine, tag_t object) {
    const CPROJ_UI_data_t& d = data_of(engine);
    // A feature qualifies through its curves, so one that yields none is refused. The array is
    // needed for nothing but its count and is freed before the count is tested, which covers both
    // outcomes.
    if (entity_type(object) == ENTITY_TYPE_FEATURE) {
        int n = 0;
        tag_t* curves = nullptr;
        CMP_RT__get_curves_of_frec(frec_by_eid(object), &n, &curves);
        SM_free(curves);
        if (n == 0) return false;
    }
    if (!passes_time_stamp(d, object)) return false;
    return !DROP_is_curve_a_drop(object);
}

void step_changed(UI_STEPS_data_p engine) {
    const CPROJ_UI_data_t& d = data_of(engine);
    // With no section, or with nothing in the curve step, there is no display to switch. Otherwise
    // the section is shown on the curve step and hidden on the target step.
    if (d.section == NULL_TAG || StepObjects(engine, kCurveStep).count == 0) return;
    auto* section = d.section_data.section;
    if (UI_STEPS_ask_step(engine) == kCurveStep) UI_SC_section_show(section, false);
    else UI_SC_section_hide(section, false);
}

void refresh(DLG_cb_data_s* dialog, UI_STEPS_data_p engine) {
    CPROJ_UI_data_t& d = data_of(engine);
    const ItemMap& at = items_of(engine);
    // The callbacks prevent this pair when the user makes a choice, but the record may arrive with
    // it already set. The fit wins and the join falls back to None, before the greyed entries are
    // worked out from the result.
    if (d.curve_fit == kAdvanced && join_blocks_advanced(d.join_method)) {
        d.join_method = kJoinNone;
        set_choice(dialog, at.join, kJoinNone);
    }
    show_fit_join_exclusion(dialog, at, d);
    if (d.projection_direction != NULL_TAG && d.direction_method != kEqualArclength)
        UI_DIRR_display_temp_dirr(d.projection_direction);
}

int start_create(void* appl) {
    auto& d = EngineLink::record(appl);
    // A list left from an earlier start is released before a new one is created, because its tag
    // is about to be overwritten. The count goes back to zero with it, since apply_facet_rule and
    // validate rely on the temporary planes.
    if (d.temp_plane_list != NULL_TAG) KI_delist(d.temp_plane_list);
    d.temp_plane_list = NULL_TAG;
    d.temp_plane_count = 0;
    if (const int code = KI_crlist(kTempPlaneListType, &d.temp_plane_list); code != 0) return code;
    // The chaining tolerance must already be in curve_sc, so prepare_selection_data has to run
    // before the dialog starts. A section that could not be made leaves NULL_TAG, which the other
    // functions read as no section.
    SC_section* section = SC_sectionFactory::object(CONTEXT_ask_work_part(), TOLER_ask_distance_tol(),
                                                    d.curve_sc.chaining_tolerance, TOLER_ask_angular_tol());
    d.section = section ? OM_ask_object_tag(section) : NULL_TAG;
    d.section_data.section = section;
    d.face_collector = NULL_TAG;
    // The item callbacks write their changes to the remembered settings, so a fresh start takes
    // the latest values from there and not those the record had when the command began.
    const Remembered& kept = remembered();
    d.tolerance[0] = kept.tolerance;
    d.curve_fit = kept.curve_fit;
    d.max_degree = kept.max_degree;
    d.max_segments = kept.max_segments;
    d.join_method = kept.join_method;
    return 0;
}

// The engine ends every run from its own clean-up, a host error leaving the
// run included: nothing may be thrown out of here, so hiding the section is
// best-effort and its host error is dropped.
void end_dialog(void* appl) {
    CPROJ_UI_data_t* data = EngineLink::freeing(appl);
    if (data == nullptr) return;  // the command is gone
    auto& d = *data;
    try {
        // The plane list is released first, so that neither a missing section nor an error while
        // hiding one can keep it from being dropped.
        if (d.temp_plane_list != NULL_TAG) KI_delist(d.temp_plane_list);
        d.temp_plane_list = NULL_TAG;
        if (d.section == NULL_TAG) return;
        UI_SC_section_hide(d.section_data.section, false);
        gt316(d.section);
    } catch (const Norvik::Error::Exception&) {
    }
}

logical ok_check(UI_STEPS_data_p engine, int* step, int* item, const char** message, int*) {
    return validate(engine, step, item, message);
}

UI_STEPS_functions_s create_functions() {
    UI_STEPS_functions_s f{};
    f.apply_cb = &apply;
    f.create_dialog_cb = &build_items;
    f.init_data_cb = &start_create;
    f.free_data_cb = &end_dialog;
    f.item_sensitivity_cb = &item_sensitive;
    f.sel_filter_cb = &object_filter;
    f.ok_sensitivity_cb = &ok_check;
    f.dialog_update_cb = nullptr;
    f.enter_step_cb = &step_changed;
    f.dialog_refresh_cb = &refresh;
    f.item_visibility_cb = &item_visible;
    return f;
}
const UI_STEPS_functions_s kCreateFunctions = create_functions();

const char* const kCreateFilterNames[] = {"Any", "Section", "Point", "Face", "Plane", "Datum Plane", "Faceted Models"};
const UI_STEPS_sel_filter_s kSectionFilters[] = {{"Section", 0x1000000, nullptr, nullptr}};
// The mask of "Any" is the sum of the entries below it: 0x1000000 + 0x80 + 0x100 + 0x800000 =
// 0x1800180. An added entry must be added to this mask too, to kCreateFilterNames, and to the
// counts passed in run_create and run_edit.
const UI_STEPS_sel_filter_s kTargetFilters[] = {{"Any", 0x1800180, nullptr, nullptr},
                                                {"Face", 0x1000000, nullptr, nullptr},
                                                {"Plane", 0x80, nullptr, nullptr},
                                                {"Datum Plane", 0x100, nullptr, nullptr},
                                                {"Faceted Models", 0x800000, nullptr, nullptr}};
const UI_STEPS_sel_step_s kCreateSteps[] = {
    {"Curves/Edges/Points", "Select curves, edges and points or change options", "Section", 0x81, nullptr},
    {"Faces/Planes", "Select faces, planes or facet body to project", "Any", 1, nullptr},
};
const UI_STEPS_appl_action_s kCreateActions[] = {{kPlaneAction, nullptr, &plane_action},
                                                 {kDirectionAction, nullptr, &direction_action}};

// The rules last chosen on the selection toolbar start the next run.
void keep_toolbar(Remembered& kept) {
    UI_SC_toolbar_method_data_s method{};
    // If the toolbar cannot be read, the rules of the previous run stay. The same holds for each
    // half separately: a zero method keeps the old curve rule, and zero flags keep the old face
    // rule.
    if (UI_SC_ask_toolbar_method(&method) != 0) return;
    if (method.method != 0) kept.curve_toolbar = method;
    if (method.flags != 0) kept.face_toolbar = method;
}

void fill_selection_data(CPROJ_UI_data_t& d) {
    Remembered& kept = remembered();
    for (UI_SC_data_s* sc : {&d.curve_sc, &d.face_sc}) {
        UI_SC_init_sc_data(sc);
        sc->distance_tolerance = TOLER_ask_distance_tol();
        sc->angle_tolerance = TOLER_ask_angular_tol();
        sc->filter = &sc_filter;
        // The filter receives the address of the record, so `d` must not be copied or moved
        // between this call and the end of the dialog.
        sc->filter_data = &d;
        sc->feature = d.feature;
    }
    if (kept.curve_toolbar.method != 0) {
        d.curve_sc.curve_rule = kept.curve_toolbar.method;
    } else {
        kept.curve_toolbar.method = 512;
        d.curve_sc.curve_rule = 128;
    }
    if (kept.face_toolbar.flags != 0) {
        d.face_sc.face_rule = kept.face_toolbar.flags;
    } else {
        d.face_sc.face_rule = 0x8000;
    }
    d.curve_sc.curve_rule_mask = 255;
    d.curve_sc.option = 73;
    d.curve_sc.reserved_8 = 13;
    d.face_sc.face_rule_mask = 63;
    d.face_sc.option = 48;
    // Derived from the curve tolerance, which the caller must therefore have set before preparing
    // the selection data. tolerance_changed later applies the same factor.
    d.curve_sc.chaining_tolerance = 0.95 * d.tolerance[0];
    UI_SC_init_section_data(&d.section_data);
    d.section_data.flags = 1;
    d.section_data.feature = d.feature;
}

int run_create(CPROJ_UI_data_t& d) {
    Remembered& kept = remembered();
    // The confirmation preference is read once and then kept for later runs; run_edit uses the
    // kept value without reading it itself.
    if (!kept.confirm_read) {
        kept.confirm_read = true;
        cdUIaskConfirmUponApply(&kept.confirm);
    }
    // A host error before the run gives the engine back while `d` is alive.
    EngineLink link(d);
    // The callback refers to `link`, which is declared first and so is destroyed after `setup`.
    // Swapping the two declarations would leave the callback with a dead reference.
    brevel::StepsSetup setup([] {}, [&link] { link.given_back(); });
    UI_STEPS_data_p& engine = setup.engine;
    int code = UI_STEPS_init_ui_data(UI_STEPS_CREATE, kCreateTitle, kCreateItemCount, kCreateFilterNames, 7,
                                     &kCreateFunctions, "Performing curve projection . . .", kept.confirm ? 1 : 0,
                                     link.data(), &engine);
    // Depends on the engine and not on the return code, since the engine may hold the link's data
    // even when the call reports an error.
    if (engine != nullptr) link.held_by_engine();
    if (code != 0 || engine == nullptr) return code != 0 ? code : UI_STEPS_ERR_BAD_DATA;
    code = UI_STEPS_setup_steps(engine, kCurveStep, kCreateSteps, 2, nullptr, "mui_crv_projection.zbm",
                                kSectionFilters, 1, kTargetFilters, 5);
    // Steps set: from here a host error leaves the engine to the host's
    // command boundary, whose free callback finds the link detached.
    setup.run();
    if (code == 0) {
        // A collector takes precedence over a plain array of faces, so the step is filled from one
        // source and never from both.
        if (d.face_collector != NULL_TAG) UI_STEPS_set_step_data_from_collector(engine, kFaceStep, d.face_collector);
        else if (d.face_count > 0) UI_STEPS_set_selected_array(engine, kFaceStep, d.faces, d.face_count);
        if (d.curve_count > 0) UI_STEPS_set_selected_array(engine, kCurveStep, d.curves, d.curve_count);
        UI_STEPS_setup_appl_actions(engine, kCreateActions, 2);
        UI_STEPS_set_rollback_if_cancel(engine, true);
        UI_STEPS_set_collector_data(engine, kCurveStep, &d.curve_sc);
        UI_STEPS_set_collector_data(engine, kFaceStep, &d.face_sc);
        UI_STEPS_set_section_data(engine, kCurveStep, &d.curve_sc, &d.section_data);
        UI_STEPS_set_dialog_resize_policy(engine, true);
        UI_STEPS_hide_back_button(engine);
    }
    // A run set up is always run, so the engine releases it.
    const int response = UI_STEPS_run_application(engine);
    mtClearStatusArea();
    keep_toolbar(kept);
    // A failure while setting up the steps outranks the response, so the caller learns of it
    // although the run took place.
    return code != 0 ? code : response;
}

// The edit dialog starts with the temporary plane list empty; an "Equal
// Arclength" feature must still have its reference point on its face.
int start_edit(void* appl) {
    auto& d = EngineLink::record(appl);
    if (d.temp_plane_list != NULL_TAG) KI_delist(d.temp_plane_list);
    d.temp_plane_list = NULL_TAG;
    d.temp_plane_count = 0;
    if (d.direction_method != kEqualArclength) return 0;
    // The count is tested before faces[0] is read further down. The other direction methods have
    // already returned, so they may start with no faces.
    if (d.face_count == 0) {
        show_message("You must first select a face");
        return UI_STEPS_BACK;
    }
    int subtype = 0;
    double foot[3] = {};
    // The order of the tests matters: entity_type fills in the subtype that the next test reads,
    // and the projection is tried only with an existing reference and a real face.
    if (d.reference == NULL_TAG || entity_type(d.faces[0], &subtype) != ENTITY_TYPE_SOLID ||
        subtype != ENTITY_SUBTYPE_FACE || CPROJ_arclength_point(d.reference, d.faces[0], d.projection_vector, foot) != 0) {
        show_message("Unable to project the point");
        return UI_STEPS_BACK;
    }
    return 0;
}

UI_STEPS_functions_s edit_functions() {
    // Starts from the create table, so a callback added there serves the edit dialog as well
    // unless it is replaced here.
    UI_STEPS_functions_s f = create_functions();
    f.init_data_cb = &start_edit;
    f.multi_select_cb = &record_replacements;
    return f;
}
const UI_STEPS_functions_s kEditFunctions = edit_functions();

// Features without a section or a face collector pick their inputs as objects.
const char* const kEditFilterNames[] = {"Any",        "Curve", "Point",       "Sketch",        "Feature",
                                        "Sheet Body", "Face",  "Plane", "Datum Plane", "Faceted Models"};
// As with the create filters, "Any" is the sum of its entries: 0x40 + 0x20 + 0x200 + 0x100000 =
// 0x100260. The target filters below follow the same pattern and add up to 0x800192.
const UI_STEPS_sel_filter_s kEditCurveFilters[] = {{"Any", 0x100260, nullptr, nullptr},
                                                   {"Curve", 0x40, nullptr, nullptr},
                                                   {"Point", 0x20, nullptr, nullptr},
                                                   {"Sketch", 0x200, nullptr, nullptr},
                                                   {"Feature", 0x100000, nullptr, nullptr}};
const UI_STEPS_sel_filter_s kEditTargetFilters[] = {{"Any", 0x800192, nullptr, nullptr},
                                                    {"Sheet Body", 0x10, nullptr, nullptr},
                                                    {"Face", 0x2, nullptr, nullptr},
                                                    {"Plane", 0x80, nullptr, nullptr},
                                                    {"Datum Plane", 0x100, nullptr, nullptr},
                                                    {"Faceted Models", 0x800000, nullptr, nullptr}};
const UI_STEPS_sel_step_s kEditSteps[] = {
    {"Curves/Points", "Select curve, point, or sketch", "Any", 0x81, nullptr},
    {"Faces/Planes", "Select sheet body, facet body, face, or plane", "Any", 1, nullptr},
};
const UI_STEPS_appl_action_s kEditActions[] = {{kEditItems.direction, nullptr, &direction_action}};

int run_edit(CPROJ_UI_data_t& d) {
    // Both the section and the face collector are needed. If either is missing, the dialog treats
    // both steps as plain objects, with the wider filter lists and no section handling.
    const bool with_section = d.section != NULL_TAG && d.face_collector != NULL_TAG;
    EngineLink link(d);
    brevel::StepsSetup setup([] {}, [&link] { link.given_back(); });
    UI_STEPS_data_p& engine = setup.engine;
    int code = UI_STEPS_init_ui_data(UI_STEPS_EDIT, kEditTitle, kEditItems.count,
                                     with_section ? kCreateFilterNames : kEditFilterNames, with_section ? 7 : 10,
                                     &kEditFunctions, "Updating curve projection feature. . .",
                                     remembered().confirm ? 1 : 0, link.data(), &engine);
    if (engine != nullptr) link.held_by_engine();
    if (code != 0 || engine == nullptr) return code != 0 ? code : UI_STEPS_ERR_BAD_DATA;
    if (with_section) {
        code = UI_STEPS_setup_steps(engine, kCurveStep, kCreateSteps, 2, nullptr, "mui_crv_projection.zbm",
                                    kSectionFilters, 1, kTargetFilters, 5);
    } else {
        code = UI_STEPS_setup_steps(engine, kCurveStep, kEditSteps, 2, nullptr, "mui_crv_projection.zbm",
                                    kEditCurveFilters, 5, kEditTargetFilters, 6);
    }
    if (code == 0) {
        if (with_section) {
            UI_STEPS_set_step_data_from_collector(engine, kFaceStep, d.face_collector);
            // The section goes into the curve step as one object under its own tag, not as its
            // separate curves.
            UI_STEPS_set_selected_array(engine, kCurveStep, &d.section, 1);
            UI_STEPS_set_collector_data(engine, kCurveStep, &d.curve_sc);
            UI_STEPS_set_collector_data(engine, kFaceStep, &d.face_sc);
            UI_STEPS_set_section_data(engine, kCurveStep, &d.curve_sc, &d.section_data);
        } else {
            if (d.curve_count > 0) UI_STEPS_set_selected_array(engine, kCurveStep, d.curves, d.curve_count);
            if (d.face_count > 0) UI_STEPS_set_selected_array(engine, kFaceStep, d.faces, d.face_count);
        }
        UI_STEPS_setup_appl_actions(engine, kEditActions, 1);
        UI_STEPS_set_rollback_if_cancel(engine, true);
        UI_STEPS_set_dialog_resize_policy(engine, true);
        UI_STEPS_hide_back_button(engine);
    }
    SC_section* section = d.section_data.section;
    // The mapping data must be prepared before the run, while the section still has its old
    // contents. After the run the mapping is carried out for two of the responses only, but the
    // cleaning follows in either case, so the prepared data does not outlive the edit.
    if (with_section) UI_SC_section_prepare_mapping_data(1, section);
    const int response = UI_STEPS_run_application(setup.run());
    mtClearStatusArea();
    if (with_section) {
        if (response == UI_STEPS_OK || response == -5)
            UI_SC_section_mapping(1, section, nullptr, nullptr, d.feature, true, true);
        UI_SC_section_clean_mapping_data(1, section);
    }
    if (code != 0) return code;
    // For an edit, Cancel is reported as Back, the same answer run_dialog gives when the
    // expression field is missing.
    return response == UI_STEPS_CANCEL ? UI_STEPS_BACK : response;
}

}  // namespace

void prepare_selection_data(CPROJ_UI_data_t& d) { fill_selection_data(d); }

const DirectionRow& direction_row(int method) {
    // A method outside the table gets the row for Along Face Normals, so the reference returned is
    // valid for any number.
    return method >= kNormals && method <= kEqualArclength ? kDirections[method] : kDirections[0];
}

Remembered& remembered() {
    // Created on first use and kept until the program ends, which is how one run of the create
    // dialog hands its settings to the next.
    static Remembered kept;
    return kept;
}

bool validate(UI_STEPS_data_p engine, int* step, int* item, const char** message) {
    CPROJ_UI_data_t& d = data_of(engine);
    const ItemMap& at = items_of(engine);
    *step = -1;
    *item = -1;
    *message = nullptr;
    // Curves held in the section are entered in the curve step first, because the test that
    // follows counts the objects of that step and would otherwise miss them.
    if (section_curve_count(d) > 0) UI_STEPS_add_object_to_sel_list(engine, kCurveStep, d.section);
    if (StepObjects(engine, kCurveStep).count == 0) {
        *message = "You must have at least one curve or point";
        *step = kCurveStep;
        return false;
    }
    const StepObjects targets(engine, kFaceStep);
    // Planes may be held outside the target step, so both counts are added before the selection is
    // declared empty.
    if (targets.count + count_non_face_targets(d) == 0) {
        *message = "You must have at least one face or plane";
        *step = kFaceStep;
        return false;
    }
    if (d.direction_method == kEqualArclength && targets.count > 0) {
        int subtype = 0;
        const int type = entity_type(targets.tags[0], &subtype);
        if (type == kPlaneEntity || type == ENTITY_TYPE_DATUM_PLANE) {
            *message = "Cannot do arclength projection on a plane", *step = kFaceStep;
        } else if (type == ENTITY_TYPE_SOLID && subtype == ENTITY_SUBTYPE_BODY) {
            *message = "Cannot do arclength projection on a sheet body", *step = kFaceStep;
        } else if (d.reference == NULL_TAG) {
            *message = "Must have a valid projection point and vector", *step = kFaceStep;
        }
    }
    // Skipped when a step has already been reported, so that the earlier problem is shown first.
    if (d.direction_method == kAngleToVector && *step < 0) {
        double value = 0;
        const bool evaluates = EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), d.angle_text, &value) == 0;
        if (evaluates) d.angle = value;
        // Both limits are excluded: 89.9 passes and 90 does not. Writing the test as a negated
        // range also refuses a value that is not a number. The complaint goes to the status area,
        // and a valid angle clears it again.
        if (!evaluates || !(value > -90.0 && value < 90.0)) {
            mtStatusAreaImmediate("Angle must be less than 90 and greater than -90");
            *item = at.angle;
        } else {
            mtClearStatusArea();
        }
    }
    // The negated comparison catches zero, negative values and values that are not a number; the
    // second test also refuses positive values up to 1e-10. This check runs last and replaces an
    // earlier message with its own.
    if (!(d.tolerance[0] > 0) || std::fabs(d.tolerance[0]) <= 1e-10) {
        *message = "Tolerance too small";
        *item = at.tolerance;
    }
    return *step < 0 && *item < 0;
}

int run_dialog(int mode, CPROJ_UI_data_t& data) {
    // The angle is typed into the host's expression field; an edit answers
    // its Cancel as Back.
    if (!brevel::expression_field_available("cproj_ui", __LINE__))
        return mode == UI_STEPS_EDIT ? UI_STEPS_BACK : UI_STEPS_CANCEL;
    return mode == UI_STEPS_EDIT ? run_edit(data) : run_create(data);
}

int section_curve_count(const CPROJ_UI_data_t& d) {
    if (d.section == NULL_TAG) return 0;
    int n = 0;
    tag_t* entities = nullptr;
    int* senses = nullptr;
    // A failed query counts as no curves, whatever it may have written to `n`. Both arrays are
    // released on either outcome.
    if (SC_section_ask_entities(d.section_data.section, &n, &entities, &senses) != 0)
        n = 0;
    SM_free(entities);
    SM_free(senses);
    return n;
}

}  // namespace brevel::curves::cproj

namespace cproj = brevel::curves::cproj;

int CPROJ_create_ui(Norvik::UICOMP_cproj* component) {
    cproj::Remembered& kept = cproj::remembered();
    // The preferences are read on the first run alone; afterwards the user's last choices take
    // their place. Join and copy method are not read here and begin with the values Remembered
    // gives them.
    if (kept.first_use) {
        kept.first_use = false;
        kept.tolerance = srfc1.distance_tolerance;
        cdUIaskoutput_quintic(&kept.curve_fit);
        kept.max_degree = modl_prefs_rebuild_ask_max_degree();
        kept.max_segments = modl_prefs_rebuild_ask_max_segments();
    }
    CPROJ_UI_data_t d{};
    d.copy_method = kept.copy_method;
    d.version = CPROJ_latest_version();
    d.directions = 1;
    // The default projection runs along Z and the default X vector along X, so the two are
    // perpendicular before the user has defined either.
    d.projection_vector[2] = 1;
    d.x_vector[0] = 1;
    d.angle = 0;
    // The dialog shows and evaluates the text of the angle, not the number, so the text must be
    // given the matching zero.
    EXP_format_value(0, d.angle_text);
    d.tolerance[0] = kept.tolerance;
    d.tolerance[1] = srfc1.angle_tolerance;
    d.component = component;
    d.join_method = kept.join_method;
    d.curve_fit = kept.curve_fit;
    d.max_degree = kept.max_degree;
    d.max_segments = kept.max_segments;
    // Must come after the tolerance is set, because the chaining tolerance is computed from it.
    cproj::prepare_selection_data(d);
    // Remembers whether the button was locked on entry. Each way out unlocks it only if this call
    // did the locking, so a caller's own lock survives.
    const bool was_locked = lock_undo_button();
    try {
        cproj::run_dialog(UI_STEPS_CREATE, d);
    } catch (const Norvik::Error::Exception& e) {
        // The exception is caught as const, so the location is added to a copy, which is then
        // thrown on. The undo button and the reference highlight are restored first, because
        // control does not come back here after the throw.
        Norvik::Error::Exception copy = e;
        copy.addLocation("cproj_ui", 2231);
        if (!was_locked) unlock_undo_button();
        cproj::forget_reference(d);
        copy.reThrow();
    } catch (const std::exception& foreign) {
        // An ordinary C++ exception is wrapped in the host's own type, so callers receive one kind
        // of error with a location, after the same clean-up.
        Norvik::Error::Exception copy = Norvik::Error::Severe(foreign);
        copy.addLocation("cproj_ui", 2231);
        if (!was_locked) unlock_undo_button();
        cproj::forget_reference(d);
        copy.reThrow();
    }
    if (!was_locked) unlock_undo_button();
    cproj::forget_reference(d);
    return 0;
}
