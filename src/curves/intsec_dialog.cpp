// Section Curve in the classic selection steps: the dialog's items and
// their callbacks, the engine's callbacks that keep steps, items and the
// section record consistent, the plane made from the Plane Method item, and
// the run itself with its menu and edit entries of the earlier release.
#include "curves/intsec_ui.h"

#include "brevel_release.h"

#include <algorithm>
#include <iterator>

#include "curves/intsec_run.h"
#include "curves/intsec_steps.h"
#include "frame/item_values.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxcore/wf.h"
#include "hxdefaults/cd.h"
#include "hxdialog/mt.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_object.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "hxentity/rm_state.h"
#include "hxgeom/dplane.h"
#include "hxgeom/smart_object.h"
#include "hxassemblyref/occ.h"
#include "hxmath/toler.h"
#include "hxmodel/modl_query.h"
#include "hxmodelgeom/intsec_parms.h"
#include "hxmodelgeom/intsec_section.h"
#include "hxpartdoc/part.h"
#include "hxsteps/ui_steps_lists.h"
#include "hxuihelp/ui_dirr.h"
#include "hxuihelp/ui_point.h"

namespace brevel::curves::intsec {
namespace {

constexpr int kPlaneAction = 10;  // the code item 10 ends the event loop with
constexpr int kPlaneType = 46;

const char* const kMethodLabels[] = {"Select Planes", "Parallel Planes", "Radial Planes",
                                     "Planes Perpendicular to Curve"};
const char* const kMethodBitmaps[] = {"mui_intsec_plane_method.zbm", "mui_intsec_plane_method.zbm",
                                      "mui_intsec_plane_method.zbm", "mui_intsec_plane_method.zbm"};
// The index is the value kept in Module::plane_option. Entries 0 to 3 create a plane at once,
// while entry 4 goes through the plane dialog. A change in order or number must be matched by the
// test in plane_method_changed and by the count of 5 in build_items.
const char* const kPlaneLabels[] = {"Select Plane", "Set to XY Plane", "Set to YZ Plane", "Set to XZ Plane", "Plane"};
const char* const kPlaneBitmaps[] = {"select_plane", "plane_xcyc_2_lc", "plane_yczc_2_lc", "plane_xczc_2_lc",
                                     "datumplane_dialog_lc"};
const char* const kSpacingLabels[] = {"Equal Arc Length", "Equal Parameters", "Geometric Progression",
                                      "Chordal Tolerance", "Incremental Arc Length"};
// The index is the join type. Entries 1 and 3 are the ones set_entry_sensitivities greys out under
// the advanced fit, so the order must not change by itself.
const char* const kJoinLabels[] = {"##01No", "Polynomial Cubic", "General Spline", "Polynomial Quintic"};
// The index is the fit method; INTSEC_UI_run clamps a stored default to 0 to 2 so that it names
// one of these three entries.
const char* const kFitLabels[] = {"Cubic", "Quintic", "##16Advanced"};

// The step's direction and point methods.
constexpr int kDirectionMethods[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
constexpr int kPointMethods[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

// What the process keeps from run to run.
struct Module {
    int plane_option = 0;
    bool defaults_read = false;
    bool confirm = false;
    // These initial values last only until the first run, which replaces them with the customer
    // defaults and the rebuild preferences. After that they follow the user's choices in create
    // runs.
    int fit_method = 0, max_degree = 7, max_segments = 1;
    MT_spin_options_s degree_spin{3, 24, 1};
    MT_spin_options_s segment_spin{1, 999, 1};
};
// Dialog items are given the addresses of plane_option and the spin options, so the object has to
// outlive each dialog. A function-local static does, and it is built on first use.
Module& module() {
    static Module m;
    return m;
}

// The callbacks receive the engine as an untyped client pointer, as build_items registers it.
// Another kind of pointer registered there would be cast wrongly here.
UI_STEPS_data_p engine_of(void* client) { return static_cast<UI_STEPS_data_p>(client); }

void refresh_menu(UI_STEPS_data_p engine, bool cue) {
    if (cue) UI_STEPS_update_cue(engine, nullptr);
    UI_STEPS_control_menu(engine);
}

// The entries of Join and Curve Fit Method that exclude each other.
void set_entry_sensitivities(DLG_cb_data_s* dialog, const INTSEC_data_s& d) {
    if (dialog == nullptr) return;
    // The exclusion is applied from both sides: the advanced fit greys out joins 1 and 3, and a
    // polynomial join greys out the advanced fit. It has to be repeated after a change to either
    // value, which is why the callbacks and refresh both call it.
    const bool advanced = d.fit_method == kAdvancedFit;
    mtChangeSensWithinItem(dialog, kJoinItem, 1, !advanced);
    mtChangeSensWithinItem(dialog, kJoinItem, 3, !advanced);
    mtChangeSensWithinItem(dialog, kFitMethodItem, kAdvancedFit, !polynomial_join(d.join_type));
}

bool is_plane(tag_t object) {
    const int type = RM_ask_entity_type(object);
    return type == kPlaneType || type == ENTITY_TYPE_DATUM_PLANE;
}

// Null and already known planes are ignored. The record only borrows the vector's storage, and
// push_back may move it, so pointer and count are set again after each addition. The planes listed
// here are the ones term hides when the run ends.
void remember_plane(Run& run, tag_t plane) {
    if (plane == NULL_TAG || std::find(run.made_planes.begin(), run.made_planes.end(), plane) != run.made_planes.end())
        return;
    run.made_planes.push_back(plane);
    run.data->made_planes = run.made_planes.data();
    run.data->n_made_planes = static_cast<int>(run.made_planes.size());
}

// A base plane excludes the other plane sources, so the axis, point and curve are cleared along
// with the old plane count and the temporary display before the planes are computed. The code of
// that computation is returned, and create_plane turns a nonzero one into a cancel.
int set_base_plane(Run& run, tag_t plane) {
    INTSEC_data_s& d = *run.data;
    d.base_plane = plane;
    d.n_plane_list = 0;
    d.radial_axis = d.reference_point = d.perpendicular.curve = NULL_TAG;
    DSS_TEMP_erase_temp_display(0);
    return INTSEC_planes(&d, 1);
}

// The plane the Plane Method makes; in the plane steps it joins the step's
// objects, in the base-plane step it becomes the base plane. A base plane
// stays out of the section planes' step: the apply cuts with every plane
// that step holds, so it would add a section at the base plane itself.
int create_plane(UI_STEPS_data_p engine) {
    Run& run = run_of(engine);
    // Rollback is requested before the first plane exists, so that a cancel can take that plane
    // back too. The flag keeps it to one request per run.
    if (!run.rollback_set) {
        UI_STEPS_set_rollback_if_cancel(engine, true);
        run.rollback_set = true;
    }
    tag_t plane = NULL_TAG;
    UI_DPLANE_CONSTR_create_plane_or_dplane(module().plane_option, CONTEXT_ask_work_part(), 1, &plane, nullptr, true);
    remember_plane(run, plane);
    const int step = UI_STEPS_ask_step(engine);
    // In the other steps the plane is only remembered and joins no selection. The input check
    // still counts remembered planes for the Select Planes method, through n_made_planes.
    if (plane == NULL_TAG || (step != kSectionPlaneStep && step != kBasePlaneStep)) return UI_STEPS_OK;
    tag_t* held = nullptr;
    int count = 0;
    UI_STEPS_ask_selected_array(engine, step, &held, &count);
    // The held objects are copied so that the host's array can be freed at once. The count is
    // ignored when no array came back.
    std::vector<tag_t> objects(held, held + (held ? count : 0));
    SM_free(held);
    if (step == kBasePlaneStep) objects.clear();  // a one-object step
    objects.push_back(plane);
    // The call takes the step's whole selection, so the objects already held are passed along with
    // the new plane. With two section planes held, three are passed; in the base-plane step only
    // the new one is.
    UI_STEPS_set_selected_array(engine, step, objects.data(), static_cast<int>(objects.size()));
    DSS_regenerate_object(plane);
    if (step == kBasePlaneStep && set_base_plane(run, plane) != 0) return UI_STEPS_CANCEL;
    return UI_STEPS_OK;
}

// Ties the code that ends the event loop to create_plane, so the plane dialog opens from the
// engine and not from within an item callback.
const UI_STEPS_appl_action_s kActions[] = {{kPlaneAction, nullptr, &create_plane}};

// Item callbacks.

int section_method_changed(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    UI_STEPS_data_p engine = engine_of(client);
    const tag_t released = choose_section_method(*run_of(engine).data, value->integer);
    if (released != NULL_TAG) UI_STEPS_draw_object(released, 1);
    refresh_menu(engine, true);
    return 1;
}

int plane_method_changed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    // The value indexes the label table and is stored for later runs, so one outside 0 to 4 is
    // dropped before it reaches the module.
    if (value->integer < 0 || value->integer >= static_cast<int>(std::size(kPlaneLabels))) return 1;
    module().plane_option = value->integer;
    // The option must already be stored at this point, because create_plane reads it from the
    // module whether it is called directly or by the engine afterwards.
    if (value->integer == 4)
        mtEndEventLoop(dialog, kPlaneAction);  // the engine runs the item's action: the plane dialog
    else
        create_plane(engine_of(client));
    refresh_menu(engine_of(client), true);
    return 1;
}

int spacing_changed(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    choose_spacing(*run_of(engine_of(client)).data, value->integer);
    refresh_menu(engine_of(client), true);
    return 1;
}

int join_changed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    INTSEC_data_s& d = *run_of(engine_of(client)).data;
    // When the choice is refused, the item already shows what the user picked, so the value still
    // in the record is written back to it.
    if (!choose_join(d, value->integer)) brevel::show_item_integer(dialog, kJoinItem, d.join_type);
    set_entry_sensitivities(dialog, d);
    refresh_menu(engine_of(client), true);
    return 1;
}

int fit_method_changed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    UI_STEPS_data_p engine = engine_of(client);
    Run& run = run_of(engine);
    INTSEC_data_s& d = *run.data;
    if (value->integer < kCubicFit || value->integer > kAdvancedFit) return 1;
    // The item is bound to run.fit_method and not to the record. After a refusal the item is set
    // back, and the line below brings the run's copy into step with the record.
    if (!choose_fit_method(d, value->integer)) brevel::show_item_integer(dialog, kFitMethodItem, d.fit_method);
    run.fit_method = d.fit_method;
    // Only a create run changes the remembered default; editing an old feature must not alter what
    // the next new section starts with.
    if (!editing(engine)) module().fit_method = d.fit_method;
    set_entry_sensitivities(dialog, d);
    refresh_menu(engine, true);
    return 1;
}

// Serves both limits, with degree choosing between them. The clamped value goes to the record, to
// the run's copy that the item is bound to and, in a create run, to the module as the next
// default. The item is rewritten only if clamping changed the number.
int limit_changed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value, bool degree) {
    UI_STEPS_data_p engine = engine_of(client);
    Run& run = run_of(engine);
    const int limit = degree ? clamp_max_degree(value->integer) : clamp_max_segments(value->integer);
    if (limit != value->integer) brevel::show_item_integer(dialog, degree ? kMaxDegreeItem : kMaxSegmentsItem, limit);
    (degree ? run.data->max_degree : run.data->max_segments) = limit;
    (degree ? run.max_degree : run.max_segments) = limit;
    if (!editing(engine)) (degree ? module().max_degree : module().max_segments) = limit;
    refresh_menu(engine, true);
    return 1;
}
int degree_changed(DLG_cb_data_s* d, void* c, QJUI_value_cb_s* v) { return limit_changed(d, c, v, true); }
int segments_changed(DLG_cb_data_s* d, void* c, QJUI_value_cb_s* v) { return limit_changed(d, c, v, false); }

int associative_changed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    INTSEC_data_s& d = *run_of(engine_of(client)).data;
    choose_associative(d, value->integer != 0);
    // Turning associative output on shows Output Points as off, so the dialog does not present the
    // two as chosen together.
    if (d.associative) brevel::show_item_integer(dialog, kOutputPointsItem, 0);
    refresh_menu(engine_of(client), true);
    return 1;
}

int output_points_changed(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    run_of(engine_of(client)).data->output_points = value->integer != 0;
    refresh_menu(engine_of(client), true);
    return 1;
}

// Typed values reach the record; nothing else changes.
int value_typed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    MT_update_dialog_data(dialog);
    // The cue is left alone because a typed number does not change what the user is asked to do
    // next; only the menu's state may depend on it.
    refresh_menu(engine_of(client), false);
    return 1;
}

// Engine callbacks.

int build_items(UI_STEPS_data_p engine) {
    MT_item_s* items = nullptr;
    int count = 0;
    // The code below addresses items by fixed index, so a shorter array would be written past its
    // end. The nonzero return reports the failure to the engine.
    if (UI_STEPS_ask_items(engine, &items, &count) != 0 || count < kItemCount) {
        ERROR_note(__FILE__, __LINE__, "Bad item in %s", __func__);
        return 1;
    }
    Run& run = run_of(engine);
    INTSEC_data_s& d = *run.data;
    Module& m = module();
    // The last three items are bound to the run's copies, which therefore have to be filled before
    // the items are added. Both limits are clamped in the record as well, so an edited feature
    // with a value outside the range starts with one the callbacks would accept.
    run.fit_method = d.fit_method;
    run.max_degree = d.max_degree = clamp_max_degree(d.max_degree);
    run.max_segments = d.max_segments = clamp_max_segments(d.max_segments);
    // Items 2 to 8 are left as the engine delivered them.
    for (int i = 0; i < count; ++i)
        if (i < 2 || i > 8) MT_initialize_item(&items[i]);
    INTSEC_perp_planes_s& pp = d.perpendicular;
    // Each item is bound to the address of a field, so the record, the run and the module must
    // stay in place while the dialog is up. The list is variadic and ends with 0: the compiler
    // checks neither order nor types, and the counts 4, 5 and 5 must match the label tables. The
    // frame opened at item 9 is closed at item 27.
    mtVaAddItems(MT_BITMAP_CHOICE_ITEM, &items[kMethodItem], &d.method, "Section Method", 4, kMethodLabels,
                 kMethodBitmaps, MT_SEPARATOR_ITEM, &items[1], MT_FRAME_BEGIN_ITEM, &items[9], 0,
                 MT_BITMAP_CHOICE_ITEM, &items[kPlaneMethodItem], &m.plane_option, "Plane Method", 5, kPlaneLabels,
                 kPlaneBitmaps, MT_REAL_ITEM, &items[11], &d.step_distance, "Step Distance", MT_REAL_ITEM, &items[12],
                 &d.start_distance, "Start Distance", MT_REAL_ITEM, &items[13], &d.end_distance, "End Distance",
                 MT_LABEL_ITEM, &items[14], "", MT_LABEL_ITEM, &items[15], "", MT_REAL_ITEM, &items[16],
                 &d.step_angle, "Step Angle", MT_REAL_ITEM, &items[17], &d.start_angle, "Start Angle", MT_REAL_ITEM,
                 &items[18], &d.end_angle, "End Angle", MT_LABEL_ITEM, &items[19], "Spacing Along Curve",
                 MT_OPTION_MENU_ITEM, &items[kSpacingItem], &pp.spacing, "", 5, kSpacingLabels, MT_INTEGER_ITEM,
                 &items[21], &pp.number, "##18Number", MT_REAL_ITEM, &items[22], &pp.start_percentage,
                 "Start Percentage", MT_REAL_ITEM, &items[23], &pp.end_percentage, "End Percentage", MT_REAL_ITEM,
                 &items[24], &pp.ratio, "Ratio", MT_REAL_ITEM, &items[25], &pp.chordal_tolerance,
                 "Chordal Tolerance", MT_REAL_ITEM, &items[26], &pp.arc_length, "Arc Length", MT_FRAME_END_ITEM,
                 &items[27], 0);
    mtVaAddItems(MT_TOGGLE_ITEM, &items[kAssociativeItem], &d.associative, "Associative Output", MT_TOGGLE_ITEM,
                 &items[kGroupItem], &d.group_objects, "Group Section Objects", MT_OPTION_MENU_ITEM,
                 &items[kJoinItem], &d.join_type, "Join", 4, kJoinLabels, MT_SEPARATOR_ITEM, &items[31],
                 MT_TOGGLE_ITEM, &items[kOutputPointsItem], &d.output_points, "Output Points", MT_REAL_ITEM,
                 &items[kSampleDistanceItem], &d.sample_distance, "Sample Distance", MT_SEPARATOR_ITEM, &items[34],
                 MT_REAL_ITEM, &items[kToleranceItem], &d.tolerance, "Tolerance", MT_OPTION_MENU_ITEM,
                 &items[kFitMethodItem], &run.fit_method, "Curve Fit Method", 3, kFitLabels, MT_INTEGER_ITEM,
                 &items[kMaxDegreeItem], &run.max_degree, "Max Degree", MT_INTEGER_ITEM, &items[kMaxSegmentsItem],
                 &run.max_segments, "Max Segments", 0);
    items[kMaxDegreeItem].spin = &m.degree_spin;
    items[kMaxSegmentsItem].spin = &m.segment_spin;
    void* client = engine;
    constexpr int V = MT_REASON_VALUE_CHANGED;
    // The engine is passed as the client of each callback, and engine_of casts it back. These
    // items have rules of their own to apply on a change; the numeric items are registered
    // separately below.
    mtVaAddExtendedAttributes(
        -2, 1, &items[kMethodItem], 5, V, &section_method_changed, client, 0, 0, 1, &items[kPlaneMethodItem], 5, V,
        &plane_method_changed, client, 0, 0, 1, &items[kSpacingItem], 5, V, &spacing_changed, client, 0, 0, 1,
        &items[kJoinItem], 5, V, &join_changed, client, 0, 0, 1, &items[kFitMethodItem], 5, V, &fit_method_changed,
        client, 0, 0, 1, &items[kMaxDegreeItem], 5, V, &degree_changed, client, 0, 0, 1, &items[kMaxSegmentsItem], 5,
        V, &segments_changed, client, 0, 0, 1, &items[kAssociativeItem], 5, V, &associative_changed, client, 0, 0, 1,
        &items[kOutputPointsItem], 5, V, &output_points_changed, client, 0, 0, 0);
    // These are numeric entries that share one callback. The gaps at 14, 15 and 19 are labels,
    // which have no value to change.
    for (int item : {11, 12, 13, 16, 17, 18, 21, 22, 23, 24, 25, 26, 33, 35})
        mtVaAddExtendedAttributes(-2, 1, &items[item], 5, V, &value_typed, client, 0, 0, 0);
    return 0;
}

// Starts a create run with no planes of its own. The real-number list is made first, so a failure
// returns before other state is touched, and plane_list is null beforehand so that term can tell
// whether there is a list to delete.
int init_create(void* appl) {
    Run* run = &EngineLink::record(appl);
    INTSEC_data_s& d = *run->data;
    d.plane_list = NULL_TAG;
    if (const int code = KI_crlist(KI_LIST_TYPE_REALS, &d.plane_list); code != 0) return code;
    d.n_plane_list = 0;
    d.n_temporary_planes = 0;
    run->object_planes = 0;
    run->made_planes.clear();
    d.made_planes = nullptr;
    d.n_made_planes = 0;
    return 0;
}

// Planes the feature uses that are condemned (hidden with it) show while
// the feature is edited.
int init_edit(void* appl) {
    Run* run = &EngineLink::record(appl);
    INTSEC_data_s& d = *run->data;
    d.plane_list = NULL_TAG;
    d.n_plane_list = 0;
    run->made_planes.clear();
    d.made_planes = nullptr;
    d.n_made_planes = 0;
    for (int i = 0; d.planes && i < d.n_planes; ++i) {
        // Planes that are not condemned are passed over on purpose: remembering one would make
        // term hide a plane that was visible before the edit began.
        if (!RM_ask_condemned_state(d.planes[i])) continue;
        SO_set_visibility_option(d.planes[i], 1);
        DSS_regenerate_object(d.planes[i]);
        remember_plane(*run, d.planes[i]);
    }
    return 0;
}

void term(void* appl) {
    // The run is reached through the link because the engine may call this after the command has
    // ended. A null result then means that neither the run nor its record may be used.
    Run* run = EngineLink::freeing(appl);
    if (run == nullptr) return;  // the command is gone
    INTSEC_data_s& d = *run->data;
    int entries = 0;
    // The list is deleted only if its entries can still be counted, which guards against a tag
    // that no longer names a list.
    if (d.plane_list != NULL_TAG && KI_colist(d.plane_list, &entries) == 0) KI_delist(d.plane_list);
    d.plane_list = NULL_TAG;
    d.n_plane_list = 0;
    for (tag_t plane : run->made_planes) {
        // A remembered plane may have gone by now or may not be a smart object, and visibility is
        // set only on smart objects.
        if (!SO_is_so(plane)) continue;
        SO_set_visibility_option(plane, 0);
        DSS_regenerate_object(plane);
        gt316(plane);
    }
    run->made_planes.clear();
    // The record pointed into the vector's storage, so its pointer and count are dropped together
    // with the contents.
    d.made_planes = nullptr;
    d.n_made_planes = 0;
}

logical item_active(UI_STEPS_data_p engine, int item) {
    // The qualified name reaches the rule declared outside the unnamed namespace. Unqualified, it
    // would find this wrapper, which takes other arguments. The same holds for item_shown.
    return intsec::item_active(*run_of(engine).data, {UI_STEPS_ask_step(engine), editing(engine)}, item);
}

logical item_shown(UI_STEPS_data_p engine, int item) {
    return intsec::item_shown(*run_of(engine).data, {UI_STEPS_ask_step(engine), editing(engine)}, item);
}

logical step_used(UI_STEPS_data_p engine, int step) { return step_in_use(run_of(engine).data->method, step); }

logical object_allowed(UI_STEPS_data_p engine, tag_t object) {
    const INTSEC_data_s& d = *run_of(engine).data;
    // While editing, the time stamp check alone decides, and any result other than 1 refuses the
    // object. The rules below apply to create runs.
    if (editing(engine)) return MODL_check_eid_time_stamp(d.frec, object, 1) == 1;
    if (!d.associative) return true;
    // Together with the search below, this covers both orders of picking: the perpendicular curve
    // cannot be picked again as an object, and a selected object cannot be picked as the curve.
    // The input check refuses the same combination for associative output.
    if (object == d.perpendicular.curve) return false;
    tag_t* objects = nullptr;
    int count = 0;
    UI_STEPS_ask_selected_array(engine, kObjectsStep, &objects, &count);
    const bool among = objects && std::find(objects, objects + count, object) != objects + count;
    SM_free(objects);
    return !among;
}

// An axis or point of the radial planes comes from a part of the model.
bool from_model_part(tag_t object) { return PART_ask_cm_part_of_part(PART_ask_part_of_object(object)) != NULL_TAG; }

void object_picked(UI_STEPS_data_p engine, tag_t object) {
    if (object == NULL_TAG) return;
    // Brings numbers typed but not yet confirmed into the record first, because the planes
    // computed below are worked out from it.
    if (DLG_cb_data_s* dialog = UI_STEPS_ask_dialog_data(engine)) MT_update_dialog_data(dialog);
    Run& run = run_of(engine);
    INTSEC_data_s& d = *run.data;
    const int step = UI_STEPS_ask_step(engine);
    switch (step) {
    case kBasePlaneStep:
        set_base_plane(run, object);
        break;
    case kRadialAxisStep:
    case kReferencePointStep: {
        // An object that fails the test leaves the record as it was, so an earlier axis or point
        // survives a bad pick.
        if (!from_model_part(object)) break;
        (step == kRadialAxisStep ? d.radial_axis : d.reference_point) = object;
        d.n_plane_list = 0;
        d.base_plane = d.perpendicular.curve = NULL_TAG;
        // The planes need both inputs. Picking an axis while no point is set computes nothing and
        // moves on to the point step; the point picked there completes the pair, so the planes are
        // computed and the step stays.
        if (d.radial_axis != NULL_TAG && d.reference_point != NULL_TAG) INTSEC_planes(&d, 1);
        const int other = step == kRadialAxisStep ? kReferencePointStep : kRadialAxisStep;
        if ((other == kRadialAxisStep ? d.radial_axis : d.reference_point) == NULL_TAG) UI_STEPS_set_step(engine, other);
        break;
    }
    case kCurveStep:
        d.perpendicular.curve = object;
        d.base_plane = d.radial_axis = d.reference_point = NULL_TAG;
        INTSEC_planes(&d, 1);
        break;
    case kObjectsStep:
    case kSectionPlaneStep:
        d.base_plane = d.radial_axis = d.reference_point = d.perpendicular.curve = NULL_TAG;
        break;
    default:
        break;
    }
}

// Copies the list so that callers can walk it more than once. The cursor carries the position
// between calls, a null tag ends the walk, and a null list gives an empty result.
std::vector<tag_t> objects_in(SEL_list_p list) {
    std::vector<tag_t> out;
    int cursor = 0;
    if (list == nullptr) return out;
    for (tag_t t = SEL_find_next_in_list(list, &cursor); t != NULL_TAG; t = SEL_find_next_in_list(list, &cursor))
        out.push_back(t);
    return out;
}

// The output curves a removed plane cut in the edited feature no longer stand for it.
void release_outputs_of_plane(const INTSEC_data_s& d, tag_t plane) {
    Norvik::INTSEC_parms* parms = d.frec ? Norvik::intsec(FREC_ask_parms_of_frec(d.frec)) : nullptr;
    if (parms == nullptr) return;
    const auto* entries = static_cast<const tag_t*>(parms->lookup_table.elements);
    for (int i = 0; entries && i < parms->lookup_table.length; ++i) {
        auto* entry = static_cast<Norvik::OM::Object*>(TAG_ask_pointer_of_tag(entries[i]));
        // The table holds plain tags, so each entry's class is confirmed before the cast; entries
        // that do not resolve or are of another class are skipped.
        if (entry == nullptr || !OM_check_ptr_class(entry, Norvik::INTSEC_lookup_tableClassId)) continue;
        const auto* lookup = static_cast<const Norvik::INTSEC_lookup_table*>(entry);
        // The lookup entries store OM tags, so the plane is converted before it is compared. More
        // than one entry may match, so the walk goes on to the end of the table.
        if (lookup->input_plane != INTSEC_entity_ask_om_tag(plane)) continue;
        const auto* outputs = static_cast<const tag_t*>(lookup->output_curves.elements);
        for (int k = 0; outputs && k < lookup->output_curves.length; ++k) {
            UI_STEPS_draw_object(outputs[k], 1);
            DSS_regenerate_object(outputs[k]);
            gt316(outputs[k]);
        }
    }
}

void selection_changed(UI_STEPS_data_p engine, SEL_list_p added, SEL_list_p removed) {
    Run& run = run_of(engine);
    const int step = UI_STEPS_ask_step(engine);
    // Both lists are copied up front because they are used twice: for the counts here and for the
    // replacement record at the end.
    const std::vector<tag_t> out = objects_in(removed), in = objects_in(added);
    for (tag_t t : out) {
        if (OCC_is_occurrence(t)) --run.occurrences;
        // Only planes in the objects step are counted here; planes picked as section planes are
        // held by their own step.
        if (step == kObjectsStep && is_plane(t)) --run.object_planes;
        if (step == kSectionPlaneStep && editing(engine) && is_plane(t)) release_outputs_of_plane(*run.data, t);
    }
    for (tag_t t : in) {
        if (OCC_is_occurrence(t)) ++run.occurrences;
        if (step == kObjectsStep && is_plane(t)) ++run.object_planes;
    }
    // A removed object may never have been counted, which would take a count from 0 to -1. A
    // negative value would hide the next occurrence from the associative check, which tests for
    // more than 0.
    run.occurrences = std::max(run.occurrences, 0);
    run.object_planes = std::max(run.object_planes, 0);
    // Replacements exist only in an edit run, where selection changes have to be matched against
    // the feature's former inputs.
    if (run.replacements) run.replacements->selection_changed(step, out, in);
}

void refresh(DLG_cb_data_s* dialog, UI_STEPS_data_p engine) {
    INTSEC_data_s& d = *run_of(engine).data;
    const int step = UI_STEPS_ask_step(engine);
    if (step == kRadialAxisStep && d.reference_point == NULL_TAG)
        UI_STEPS_set_step(engine, kReferencePointStep);
    else if (step == kReferencePointStep && d.radial_axis == NULL_TAG)
        UI_STEPS_set_step(engine, kRadialAxisStep);
    // The old join is kept for comparison because settle_join may change the record by itself. The
    // item is rewritten only then, and the sensitivities follow from the settled value.
    const int join = d.join_type;
    settle_join(d);
    if (join != d.join_type) brevel::show_item_integer(dialog, kJoinItem, d.join_type);
    set_entry_sensitivities(dialog, d);
}

logical check(UI_STEPS_data_p engine, int* step, int* item, const char** message, int* value) {
    // The validator takes the value before the message, whereas the engine's callback has them the
    // other way round, so the two are swapped here.
    return INTSEC_UI_validate(engine, step, item, value, message);
}

// Value-initialised, so a callback not set here stays null. Create and edit runs differ only in
// how they prepare their data; the remaining behaviour is shared and asks editing() where it
// matters.
UI_STEPS_functions_s functions(bool edit) {
    UI_STEPS_functions_s f{};
    f.apply_cb = &INTSEC_UI_apply;
    f.create_dialog_cb = &build_items;
    f.init_data_cb = edit ? &init_edit : &init_create;
    f.free_data_cb = &term;
    f.item_sensitivity_cb = &item_active;
    f.sel_filter_cb = &object_allowed;
    f.select_cb = &object_picked;
    f.ok_sensitivity_cb = &check;
    f.multi_select_cb = &selection_changed;
    f.dialog_refresh_cb = &refresh;
    f.item_visibility_cb = &item_shown;
    f.step_in_use_cb = &step_used;
    return f;
}
const UI_STEPS_functions_s kCreateFunctions = functions(false);
const UI_STEPS_functions_s kEditFunctions = functions(true);

// Gives the starting value of Run::object_planes for objects already in the record before the
// dialog opens. selection_changed keeps the number up to date from then on.
int count_planes(const INTSEC_data_s& d) {
    int count = 0;
    for (int i = 0; d.objects && i < d.n_objects; ++i)
        if (is_plane(d.objects[i])) ++count;
    return count;
}

}  // namespace

Run& run_of(UI_STEPS_data_p engine) { return EngineLink::record(UI_STEPS_ask_appl_data(engine)); }
bool editing(UI_STEPS_data_p engine) { return UI_STEPS_ask_mode(engine) == UI_STEPS_EDIT; }

// Creates the three named lists or none. If the second fails, the loop releases names 0 and 1,
// since the failing one may have been created before its handle was asked for. The alive flag is
// set only once all three exist, so remove() does nothing after a failure.
int NamedLists::make() {
    remove();
    const char* const names[] = {INTSEC_ENTITY_TYPES_LIST, INTSEC_PLANES_LIST, INTSEC_SECTION_DATA_LIST};
    tag_t* cells[] = {&data_.entity_types_list, &data_.planes_list, &data_.section_data_list};
    for (int i = 0; i < 3; ++i) {
        int handle = 0;
        int code = wf100(names[i], "", "");
        if (code == 0) code = wf120(names[i], &handle);
        if (code != 0) {
            for (int k = 0; k <= i; ++k) {
                wf110(names[k]);
                *cells[k] = NULL_TAG;
            }
            return code;
        }
        *cells[i] = static_cast<tag_t>(handle);
    }
    alive_ = true;
    return 0;
}

void NamedLists::remove() {
    // Makes a second call harmless, and lets make() call this first even when no lists exist.
    if (!alive_) return;
    alive_ = false;
    for (const char* name : {INTSEC_ENTITY_TYPES_LIST, INTSEC_PLANES_LIST, INTSEC_SECTION_DATA_LIST}) wf110(name);
    data_.entity_types_list = data_.planes_list = data_.section_data_list = NULL_TAG;
}

// Puts the engine's current selections into the record for as long as the object lives, so code
// that reads the record sees what is selected now. The arrays belong to this object: copy what has
// to last longer, and let nested instances end in reverse order.
SelectionsInRecord::SelectionsInRecord(UI_STEPS_data_p engine)
    : data_(*run_of(engine).data),
      kept_objects_(data_.objects),
      kept_n_objects_(data_.n_objects),
      kept_planes_(data_.planes),
      kept_n_planes_(data_.n_planes) {
    UI_STEPS_ask_selected_array(engine, kObjectsStep, &objects_, &n_objects_);
    UI_STEPS_ask_selected_array(engine, kSectionPlaneStep, &planes_, &n_planes_);
    // A missing array must not keep a count, because readers of the record may loop by the count
    // alone.
    if (objects_ == nullptr) n_objects_ = 0;
    if (planes_ == nullptr) n_planes_ = 0;
    data_.objects = objects_;
    data_.n_objects = n_objects_;
    data_.planes = planes_;
    data_.n_planes = n_planes_;
}

SelectionsInRecord::~SelectionsInRecord() {
    // The former pointers go back before the arrays are freed, so the record is not left pointing
    // at released memory.
    data_.objects = kept_objects_;
    data_.n_objects = kept_n_objects_;
    data_.planes = kept_planes_;
    data_.n_planes = kept_n_planes_;
    SM_free(objects_);
    SM_free(planes_);
}

}  // namespace brevel::curves::intsec

namespace intsec = brevel::curves::intsec;

int INTSEC_UI_run(INTSEC_data_s* data) {
    if (data == nullptr) return UI_STEPS_ERR_BAD_INPUT;
    intsec::Module& m = intsec::module();
    // The feature record alone decides the mode: with one the run edits it, without one it
    // creates. Callers that insist on an edit have to check for it themselves, as INTSEC_edit_ui
    // does.
    const bool edit = data->frec != nullptr;
    // The defaults are read once per process. Later create runs start from the fit method and
    // limits last chosen, which the item callbacks write to the module.
    if (!m.defaults_read) {
        m.defaults_read = true;
        cdUIaskConfirmUponApply(&m.confirm);
        cdUIaskoutput_quintic(&m.fit_method);
        m.max_degree = modl_prefs_rebuild_ask_max_degree();
        m.max_segments = modl_prefs_rebuild_ask_max_segments();
    }
    if (!edit) {
        data->fit_method = std::clamp(m.fit_method, 0, 2);
        data->max_degree = m.max_degree;
        data->max_segments = m.max_segments;
    }
    // The declaration order matters. Lists, run, link and setup are destroyed in reverse, so the
    // link never outlives the run it refers to, and the lists outlast them all.
    intsec::NamedLists lists(*data);
    if (const int code = lists.make(); code != 0) return code;
    intsec::Run run;
    run.data = data;
    run.lists = &lists;
    run.object_planes = intsec::count_planes(*data);
    if (edit) {
        Norvik::INTSEC_parms* parms = Norvik::intsec(FREC_ask_parms_of_frec(data->frec));
        // The sizes come from the feature's stored inputs when its parameters can be read,
        // otherwise from the counts in the record.
        run.replacements = std::make_unique<intsec::Replacements>(
            parms ? parms->objects.length : data->n_objects, parms ? parms->planes.length : data->n_planes);
    }
    // A host error before the run gives the engine back while `run` is alive.
    intsec::EngineLink link(run);
    brevel::StepsSetup setup([] {}, [&link] { link.given_back(); });
    // A reference, so the engine written by the initialisation below lands in the setup object,
    // which can then give it back after an error.
    UI_STEPS_data_p& engine = setup.engine;
    const char* const* filters = intsec::kFilterNames;
    int code = edit ? UI_STEPS_init_ui_data(UI_STEPS_EDIT, "Edit Section Curve Feature", intsec::kItemCount, filters,
                                            13, &intsec::kEditFunctions, "Updating section curves feature. . .", 0,
                                            link.data(), &engine)
                    : UI_STEPS_init_ui_data(UI_STEPS_CREATE, "Section Curve", intsec::kItemCount, filters, 13,
                                            &intsec::kCreateFunctions, "Sectioning . . .", m.confirm ? 1 : 0,
                                            link.data(), &engine);
    // The link is told before the code is tested, because the initialisation may hand over an
    // engine and still report an error.
    if (engine != nullptr) link.held_by_engine();
    if (code != 0 || engine == nullptr) return code != 0 ? code : UI_STEPS_ERR_BAD_DATA;
    const auto filters_of = [](int step) { return intsec::filters_of(step); };
    code = UI_STEPS_setup_steps(engine, intsec::kObjectsStep, intsec::kSteps, intsec::kStepCount, nullptr,
                                "mui_intsec.zbm", filters_of(0).filters, filters_of(0).count, filters_of(1).filters,
                                filters_of(1).count, filters_of(2).filters, filters_of(2).count,
                                filters_of(3).filters, filters_of(3).count, filters_of(4).filters,
                                filters_of(4).count, filters_of(5).filters, filters_of(5).count);
    // Steps set: from here a host error leaves the engine to the host's
    // command boundary, whose free callback finds the link detached.
    setup.run();
    // From here each preparation runs only while the code is still 0, so the first error is the
    // one kept. Objects and planes given by the caller become the starting selections of their
    // steps.
    if (code == 0 && data->objects && data->n_objects > 0)
        code = UI_STEPS_set_selected_array(engine, intsec::kObjectsStep, data->objects, data->n_objects);
    if (code == 0 && data->planes && data->n_planes > 0)
        code = UI_STEPS_set_selected_array(engine, intsec::kSectionPlaneStep, data->planes, data->n_planes);
    if (code == 0) code = UI_STEPS_setup_appl_actions(engine, intsec::kActions, 1);
    if (code == 0) {
        UI_DIRR_options_s directions{};
        UI_DIRR_init_options(&directions);
        UI_POINT_options_s points{};
        UI_POINT_init_options(&points);
        code = UI_STEPS_opt_set_dirr_options(engine, intsec::kRadialAxisStep,
                                             static_cast<int>(std::size(intsec::kDirectionMethods)),
                                             intsec::kDirectionMethods, &directions);
        if (code == 0)
            code = UI_STEPS_opt_set_point_options(engine, intsec::kReferencePointStep,
                                                  static_cast<int>(std::size(intsec::kPointMethods)),
                                                  intsec::kPointMethods, &points);
    }
    if (code == 0) code = UI_STEPS_opt_set_item_offset(engine, 2);
    if (code == 0 && edit) code = UI_STEPS_set_rollback_if_cancel(engine, true);
    if (code == 0) code = UI_STEPS_hide_back_button(engine);
    // Widens selection to all parts for the run only. The guard restores the former scope on each
    // way out, including an exception.
    SEL_push_default_scope(SEL_scope_across_parts);
    brevel::ScopeExit scope([] { SEL_pop_default_scope(); });
    // A run set up is always run, so the engine releases it.
    const int result = UI_STEPS_run_application(engine);
    // A preparation error takes precedence over the run's own result, even though the run went
    // ahead.
    return code != 0 ? code : result;
}

#ifdef BREVEL_EARLIER_RELEASE
namespace brevel::curves::intsec {
namespace {
// The record the menu entry keeps from run to run: the last choices.
struct CreateRecord {
    bool reset = false;
    INTSEC_data_s data{};
};
CreateRecord& create_record() {
    static CreateRecord r;
    return r;
}
}  // namespace
}  // namespace brevel::curves::intsec

void INTSEC_ui() {
    intsec::CreateRecord& kept = intsec::create_record();
    INTSEC_data_s& d = kept.data;
    // The defaults are filled in once, on the first call; afterwards the user's last settings
    // stand. They describe a usable section from the start: distances from 0 to 10 in steps of 1,
    // and angles from 0 to 180 in steps of 30.
    if (!kept.reset) {
        kept.reset = true;
        d = INTSEC_data_s{};
        d.associative = 1;
        d.step_distance = 1.0;
        d.end_distance = 10.0;
        d.step_angle = 30.0;
        d.end_angle = 180.0;
        d.perpendicular.number = 10;
        d.perpendicular.end_percentage = 100.0;
        d.perpendicular.ratio = 1.0;
        d.perpendicular.chordal_tolerance = TOLER_ask_distance_tol();
        d.perpendicular.arc_length = 1.0;
        d.sample_distance = 1.0;
        d.tolerance = TOLER_ask_distance_tol();
    }
    // Selections do not outlive a run; the settings do.
    d.frec = nullptr;
    d.objects = d.planes = nullptr;
    d.n_objects = d.n_planes = 0;
    d.base_plane = d.radial_axis = d.reference_point = d.perpendicular.curve = NULL_TAG;
    INTSEC_UI_run(&d);
    // The record is static, so array pointers left in it would stay until the next call, long
    // after the run that filled them.
    d.objects = d.planes = nullptr;
    d.n_objects = d.n_planes = 0;
}

int INTSEC_edit_ui(INTSEC_data_s* data) {
    // Without this test a missing feature record would start a create run, because INTSEC_UI_run
    // tells the modes apart by that pointer alone. The parameters must also be those of a section
    // feature.
    if (data == nullptr || data->frec == nullptr || Norvik::intsec(FREC_ask_parms_of_frec(data->frec)) == nullptr)
        return UI_STEPS_ERR_BAD_INPUT;
    return INTSEC_UI_run(data);
}
#endif
