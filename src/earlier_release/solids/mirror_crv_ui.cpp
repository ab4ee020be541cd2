// Mirror Curve: two selection steps, the curves (a section the collector
// fills) and the mirror plane (a planar face or datum plane, or a temporary
// datum plane the Plane Method makes). Associate makes a mirror-curve
// feature that can be edited later; Copy makes unassociated mirrored copies;
// Move mirrors wireframe curves in place and copies what cannot move. The
// edit dialog gives the feature new parameters: its section, and the plane
// and matrix of a new plane when one was picked.
#include "earlier_release/solids/mirror_crv_ui.h"
#include "earlier_release/solids/mirror_crv_ui_data.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "frame/feature_launch_ui.h"
#include "frame/scope_guards.h"
#include "frame/steps_engine_link.h"
#include "hxassemblyref/occ.h"
#include "hxcore/error.h"
#include "hxcore/object_class.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxdefaults/cd.h"
#include "hxdisplay/dss_refresh.h"
#include "hxdialog/mt.h"
#include "hxdrafting/drafting_query.h"
#include "hxentity/entity.h"
#include "hxfeature/cm_part_stamp.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec_query.h"
#include "hxgeom/dplane.h"
#include "hxmath/math_records.h"
#include "hxmath/toler.h"
#include "hxmessages/messages.h"
#include "hxmodel/modl_query.h"
#include "hxmodelcore/thd.h"
#include "hxmodelgeom/cproj_feature.h"
#include "hxmodelgeom/mirror_crv.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxpartdoc/update_log.h"
#include "hxsketch/sket.h"
#include "hxsteps/cmp_rt.h"
#include "hxsteps/sc_collector.h"
#include "hxsteps/sc_section_mapping.h"
#include "hxsteps/sc_section_query.h"
#include "hxsteps/ui_steps.h"
#include "hxsteps/ui_steps_lists.h"
#include "hxsteps/ui_steps_options.h"
#include "hxundo/undo.h"

namespace brevel::mirror_crv {

// One record for the whole session, shared by the create and edit dialogs and by the applies. It
// is created at the first call and its address stays the same, which matters because build_items
// hands the dialog a pointer to its plane_method.
Remembered& remembered() {
    static Remembered kept;
    return kept;
}

SC_section* section_object(const MIRROR_CRV_UI_data_t& d) { return d.section_data.section; }

// Returns the section's entities as a vector of its own, and an empty one when there is no section
// or the query fails. The guard captures the two pointers by reference because it is set up before
// the query fills them, so it frees whatever they hold at the return.
std::vector<tag_t> section_objects(const MIRROR_CRV_UI_data_t& d) {
    int n = 0;
    tag_t* entities = nullptr;
    int* senses = nullptr;
    const brevel::ScopeExit free_arrays([&entities, &senses] {
        SM_free(entities);
        SM_free(senses);
    });
    if (section_object(d) == nullptr || SC_section_ask_entities(section_object(d), &n, &entities, &senses) != 0)
        return {};
    return entities ? std::vector<tag_t>(entities, entities + n) : std::vector<tag_t>{};
}

namespace {

using Norvik::CM_matrix;
using Norvik::MIRROR_CRV_feature_parms;
using Norvik::MIRROR_CRV_lookup_table;

constexpr const char* kSource = "mirror_crv_ui";
// The engine's own items take indices 0 to 6, which is why the edit dialog asks for 7 items. The
// create dialog adds these three at 7, 8 and 9 and so needs 10; a new item has to raise
// kCreateItems too.
enum Item { PLANE_METHOD_ITEM = 7, SEPARATOR_ITEM = 8, COPY_METHOD_ITEM = 9 };
constexpr int kCreateItems = 10;
constexpr int kEditItems = 7;
constexpr int kPlaneAction = 7;      // the engine runs the plane creation
constexpr int kPlaneDialogMethod = 4;  // "Plane": the constructor's own dialog
constexpr int kSectionFlag = 1;
constexpr int kCurveRuleDefault = 128;
constexpr int kCurveRuleSet = 239;
constexpr int kFurtherRuleSet = 73;
constexpr int kCollectorKinds = 5;

const char* const kTypeNames[] = {"Any", "Collector", "Curve", "Edge", "Point", "Sketch", "Feature", "Face",
                                  "Datum Plane"};
// The position in this list is the value the radio box stores, so kPlaneDialogMethod (4) has to
// stay the index of "Plane". The bitmaps below are matched by the same position.
const char* const kPlaneMethods[] = {"Select Plane", "Set to XY Plane", "Set to YZ Plane", "Set to XZ Plane", "Plane"};
const char* const kPlaneBitmaps[] = {"select_plane", "plane_xcyc_2_lc", "plane_yczc_2_lc", "plane_xczc_2_lc",
                                     "datumplane_dialog_lc"};
const char* const kCopyMethods[] = {"Associate", "Copy", "Move"};

// Filter records of the steps: the collector of the curves; planar faces
// or datum planes, planar faces alone, or datum planes alone (the host's
// face mask with its filter option 140 takes planar faces only).
const UI_STEPS_sel_filter_s kCurveFilters[] = {{"Collector", UI_STEPS_MASK_ANY, nullptr, nullptr}};
const UI_STEPS_sel_filter_s kPlaneFilters[] = {
    {"Any", UI_STEPS_MASK_FACES | UI_STEPS_MASK_DATUM_PLANES, nullptr, nullptr},
    {"Face", UI_STEPS_MASK_FACES, nullptr, nullptr},
    {"Datum Plane", UI_STEPS_MASK_DATUM_PLANES, nullptr, nullptr},
};
// The rows are in the order of the step numbers, since copy_method_chosen uses a step as the index
// here. The third field names the filter a step starts with: "Collector" is found in kCurveFilters
// and "Any" in kPlaneFilters.
const UI_STEPS_sel_step_s kSteps[] = {
    {"Curves", "Select curve, edge, curve feature, or sketch", "Collector", 640, nullptr},
    {"Faces/Datum Planes", "Select face, or datum plane", "Any", 137, nullptr},
};

using EngineLink = brevel::StepsEngineLink<MIRROR_CRV_UI_data_t>;
MIRROR_CRV_UI_data_t& record_of(UI_STEPS_data_p engine) { return EngineLink::record(UI_STEPS_ask_appl_data(engine)); }

std::vector<tag_t> step_objects(UI_STEPS_data_p engine, int step) {
    tag_t* objects = nullptr;
    int count = 0;
    UI_STEPS_ask_selected_array(engine, step, &objects, &count);
    const brevel::ScopeExit free_objects([objects] { SM_free(objects); });
    return objects ? std::vector<tag_t>(objects, objects + count) : std::vector<tag_t>{};
}

// --- collector settings -----------------------------------------------------

int older_than_feature(tag_t object, void*, void*, void* data) {
    return MODL_check_eid_time_stamp(static_cast<MIRROR_CRV_UI_data_t*>(data)->feature, object, 0) != 0;
}

// Runs as the collector's rule callback and keeps the toolbar's current method, which
// build_settings then offers as the preset of the next run. If the toolbar cannot be asked, the
// previous choice stays.
void remember_toolbar_method(void*) {
    UI_SC_toolbar_method_data_s method{};
    if (UI_SC_ask_toolbar_method(&method) != 0) return;
    remembered().toolbar_method = method;
    remembered().has_toolbar_method = true;
}

// Fills the collector settings from the remembered toolbar method, or from the default curve rule
// when there is none yet. The settings keep pointers into d itself (preset, filter data, rule
// data), so d must not be copied or moved afterwards and has to outlive the run. d.feature has to
// be set before the call, because the filter that holds back objects by their time stamp is
// installed only for an edit.
void build_settings(MIRROR_CRV_UI_data_t& d) {
    UI_SC_data_s& s = d.settings;
    UI_SC_init_sc_data(&s);
    s.face_rule = 0;
    s.face_rule_mask = 0;
    if (remembered().has_toolbar_method) {
        d.toolbar_method = remembered().toolbar_method;
        s.curve_rule = d.toolbar_method.method;
        s.preset = &d.toolbar_method;
    } else {
        s.curve_rule = kCurveRuleDefault;
    }
    s.curve_rule_mask = kCurveRuleSet;
    s.reserved_8 = kFurtherRuleSet;
    s.option = kCollectorKinds;
    s.flags = 1;
    s.selection = nullptr;  // the engine's
    if (d.feature != nullptr) {
        s.filter = &older_than_feature;
        s.filter_data = &d;
    }
    s.feature = d.feature;
    s.rule_callback = &remember_toolbar_method;
    s.rule_data = &d;
}

void fill_tolerances(MIRROR_CRV_UI_data_t& d) {
    d.tolerances[0] = MODL_ask_distance_tol();
    // The chaining tolerance is stored squared, so a stored 0.0001 becomes a distance of 0.01
    // here.
    d.tolerances[1] = std::sqrt(acom.chaining_tolerance_squared);
    d.tolerances[2] = MODL_ask_distance_tol();
    d.tolerances[3] = MODL_ask_angular_tol();
}

// --- temporary plane --------------------------------------------------------

// Takes the temporary plane out of the plane step and deletes its feature.
void discard_temp_plane(UI_STEPS_data_p engine, MIRROR_CRV_UI_data_t& d) {
    // The body's tag is fetched first, because it is needed to take the plane out of the selection
    // list and off the screen before its feature is deleted. The deletion is only logged and takes
    // place in the update below, after which the part's time stamp is set back to the latest
    // remaining feature. With no temporary plane nothing happens, so callers need not check.
    if (!d.has_temp_plane) return;
    const tag_t entity = d.temp_plane ? FREC_ask_body_eid_p(d.temp_plane) : NULL_TAG;
    if (entity != NULL_TAG) {
        UI_STEPS_remove_object_from_sel_list(engine, PLANE_STEP, entity);
        UI_STEPS_draw_object(entity, 1);
    }
    if (d.temp_plane) UPDATE_log_object_to_delete(d.temp_plane->Tag());
    d.temp_plane = nullptr;
    d.has_temp_plane = false;
    if (d.mirror_plane == entity) d.mirror_plane = NULL_TAG;
    UPDATE_do_update();
    CM_part_reset_time_stamp_to_latest_frec(CONTEXT_ask_work_part());
}

// The constructor's own "Datum Plane" step would stay in the undo list.
void drop_datum_plane_mark() {
    int mark = 0;
    const char* name = nullptr;
    // Only the latest mark is looked at, and it is deleted only if its name matches exactly, so a
    // user's earlier step stays in the undo list.
    if (UNDO_QJ_ask_latest_mark(&mark) != 0 || mark == 0) return;
    if (UNDO_QJ_ask_mark_name(mark, &name) == 0 && name != nullptr && std::strcmp(name, "Datum Plane") == 0)
        UNDO_QJ_delete_mark(mark, name);
}

// Replaces the temporary plane by one built with the remembered method and selects it in the plane
// step. The previous one is discarded before the constructor runs, so a cancelled construction
// leaves no temporary plane; it still returns MT_OK_RESPONSE. It is called directly for the fixed
// methods and as an engine action for the "Plane" dialog.
int create_plane(UI_STEPS_data_p engine) {
    MIRROR_CRV_UI_data_t& d = record_of(engine);
    discard_temp_plane(engine, d);
    FEATURE_RECORD_s* plane = nullptr;
    if (UI_DPLANE_CONSTR_create_plane_or_dplane(remembered().plane_method, CONTEXT_ask_work_part(), 1, nullptr, &plane,
                                                true) != MT_OK_RESPONSE ||
        plane == nullptr)
        return MT_OK_RESPONSE;
    d.temp_plane = plane;
    d.has_temp_plane = true;
    d.mirror_plane = FREC_ask_body_eid_p(plane);
    UI_STEPS_add_object_to_sel_list(engine, PLANE_STEP, d.mirror_plane);
    UI_STEPS_draw_object(d.mirror_plane, 0);
    drop_datum_plane_mark();
    return MT_OK_RESPONSE;
}

// --- items --------------------------------------------------------------------

int plane_method_chosen(DLG_cb_data_s* dialog, void* engine, QJUI_value_cb_s* value) {
    remembered().plane_method = value->integer;
    // The constructor's own dialog is not opened from inside this callback. Ending the event loop
    // with kPlaneAction makes the engine call create_plane through the action that run registers;
    // the other methods are carried out right here and the menu is refreshed afterwards.
    if (value->integer == kPlaneDialogMethod) {
        mtEndEventLoop(dialog, kPlaneAction);
        return 0;
    }
    create_plane(static_cast<UI_STEPS_data_p>(engine));
    UI_STEPS_control_menu(static_cast<UI_STEPS_data_p>(engine));
    return 0;
}

int copy_method_chosen(DLG_cb_data_s*, void* engine, QJUI_value_cb_s* value) {
    auto* steps = static_cast<UI_STEPS_data_p>(engine);
    record_of(steps).copy_method = value->integer;
    // A step other than the plane step takes the cue of the curve step, which keeps the index
    // within the two rows of kSteps.
    UI_STEPS_update_cue(steps, kSteps[UI_STEPS_ask_step(steps) == PLANE_STEP ? PLANE_STEP : CURVE_STEP].cue);
    UI_STEPS_control_menu(steps);
    return 0;
}

int build_items(UI_STEPS_data_p engine) {
    MIRROR_CRV_UI_data_t& d = record_of(engine);
    if (d.feature != nullptr) return 0;  // the edit dialog has the engine's items only
    // Each create dialog starts on "Select Plane", whatever method the last one ended with; unlike
    // the copy method, this choice does not carry over.
    remembered().plane_method = 0;
    MT_item_s* items = nullptr;
    int count = 0;
    if (const int code = UI_STEPS_ask_items(engine, &items, &count); code != 0) return code;
    // The highest index written below is 9, so fewer than 10 items would mean writing past the end
    // of the engine's array.
    if (items == nullptr || count < kCreateItems) return UI_STEPS_ERR_BAD_INPUT;
    mtVaAddItems(MT_RADIO_BOX_ITEM, &items[PLANE_METHOD_ITEM], &remembered().plane_method, "Plane Method", 5,
                 kPlaneMethods, MT_SEPARATOR_ITEM, &items[SEPARATOR_ITEM], MT_OPTION_MENU_ITEM,
                 &items[COPY_METHOD_ITEM], &d.copy_method, "Copy Method", 3, kCopyMethods, 0);
    items[PLANE_METHOD_ITEM].choice_bitmaps = kPlaneBitmaps;
    mtVaAddExtendedAttributes(-2, 1, &items[PLANE_METHOD_ITEM], 5, MT_REASON_VALUE_CHANGED, &plane_method_chosen,
                              engine, 0, 0, 1, &items[COPY_METHOD_ITEM], 5, MT_REASON_VALUE_CHANGED,
                              &copy_method_chosen, engine, 0, 0, 0);
    return 0;
}

// Greys out the plane methods outside the plane step, where a new plane would have no selection
// list to go to. Other items stay sensitive.
logical item_sensitive(UI_STEPS_data_p engine, int item) {
    if (item != PLANE_METHOD_ITEM) return true;
    return record_of(engine).feature == nullptr && UI_STEPS_ask_step(engine) == PLANE_STEP;
}

// --- selection ------------------------------------------------------------------

logical object_filter(UI_STEPS_data_p engine, tag_t object) {
    // Decides whether an object may be picked. An occurrence is replaced by its prototype first,
    // so both checks look at the object itself. A feature passes only if it yields at least one
    // curve; the curve array is freed at once because only its count matters. During an edit the
    // object must also pass the time stamp check against the edited feature, so that the feature
    // does not come to depend on something later than itself.
    const MIRROR_CRV_UI_data_t& d = record_of(engine);
    if (OCC_is_occurrence(object)) object = OCC_ask_prototype_of_occ(object);
    if (RM_ask_entity_type(object) == ENTITY_TYPE_FEATURE) {
        int n = 0;
        tag_t* curves = nullptr;
        CMP_RT_get_curves_of_frec(frec_by_eid(object), &n, &curves);
        SM_free(curves);
        if (n == 0) return false;
    }
    return d.feature == nullptr || MODL_check_eid_time_stamp(d.feature, object, 0) == 1;
}

// Picking another object in the plane step makes the temporary plane superfluous, so it is
// deleted. Picking the temporary plane itself leaves it alone, as does a pick in the curve step.
void object_picked(UI_STEPS_data_p engine, tag_t object) {
    MIRROR_CRV_UI_data_t& d = record_of(engine);
    if (UI_STEPS_ask_step(engine) != PLANE_STEP) return;
    if (d.has_temp_plane && (d.temp_plane == nullptr || object != FREC_ask_body_eid_p(d.temp_plane)))
        discard_temp_plane(engine, d);
}

// Shows the section while the user is choosing curves and hides it in the plane step, where the
// collectors are switched off as well. Without a section or curves there is nothing to show and it
// returns early.
void selection_updated(UI_STEPS_data_p engine) {
    const MIRROR_CRV_UI_data_t& d = record_of(engine);
    const bool has_curves = !step_objects(engine, CURVE_STEP).empty() || !section_objects(d).empty();
    if (section_object(d) == nullptr || !has_curves) return;
    if (UI_STEPS_ask_step(engine) == CURVE_STEP) {
        UI_SC_section_show(section_object(d), false);
    } else {
        UI_SC_section_hide(section_object(d), false);
        UI_SC_disable_collectors(UI_STEPS_ask_selected_rec(engine));
    }
}

// Checks the curves before the plane and, on a failure, names the step and the message to show.
// With neither picked, the user is therefore asked for a curve first.
logical ready_to_apply(UI_STEPS_data_p engine, int* step, int*, const char** message, int*) {
    const MIRROR_CRV_UI_data_t& d = record_of(engine);
    if (section_objects(d).empty()) {
        *step = CURVE_STEP;
        *message = "You must have at least one curve";
        return false;
    }
    // The curves live in the section, not in the step's own list, so the section's tag is added to
    // that list once it is known to have content.
    UI_STEPS_add_object_to_sel_list(engine, CURVE_STEP, d.section);
    if (step_objects(engine, PLANE_STEP).empty()) {
        *step = PLANE_STEP;
        *message = "You must one face or plane";
        return false;
    }
    return true;
}

// --- start and end of a run ----------------------------------------------------

int make_section(void* appl) {
    // Runs at the start of a create and makes an empty section in the work part from the distance,
    // chaining and angular tolerances, so fill_tolerances must have run. Its tag is stored beside
    // the pointer because the feature, the selection list and the final deletion all use the tag.
    MIRROR_CRV_UI_data_t& d = EngineLink::record(appl);
    SC_section* section =
        SC_sectionFactory::object(CONTEXT_ask_work_part(), d.tolerances[0], d.tolerances[1], d.tolerances[3]);
    d.section_data.section = section;
    d.section = section ? OM_ask_object_tag(section) : NULL_TAG;
    d.temp_plane = nullptr;
    d.has_temp_plane = false;
    return 0;
}

// The engine ends every run here, a host error included: nothing leaves.
void end_run(void* appl) {
    MIRROR_CRV_UI_data_t* d = EngineLink::freeing(appl);
    if (d == nullptr || d->section_data.section == nullptr) return;
    try {
        UI_SC_section_hide(d->section_data.section, true);
    } catch (const Norvik::Error::Exception& error) {
        ERROR_note(kSource, __LINE__, "hiding the section: error %d", error.askCode());
    }
}

// Reads the curves and the first selected plane, then branches: an edit replaces the feature's
// parameters, Associate creates a feature from the section, and Copy and Move work on the single
// curves. An edit may arrive with NULL_TAG as the plane, which apply_edit takes as keeping the old
// one. The copy method is remembered only on a create, since an edit sets it to Associate.
int apply(UI_STEPS_data_p engine) {
    MIRROR_CRV_UI_data_t& d = record_of(engine);
    const std::vector<tag_t> objects = section_objects(d);
    const std::vector<tag_t> planes = step_objects(engine, PLANE_STEP);
    const tag_t plane = planes.empty() ? NULL_TAG : planes.front();
    d.mirror_plane = plane;
    if (d.feature != nullptr) return apply_edit(d, plane);
    remembered().copy_method = d.copy_method;
    if (d.copy_method == ASSOCIATE) {
        FEATURE_RECORD_s* feature = nullptr;
        int code = 0;
        MIRROR_CRV_create_feature(d.section, plane, &feature, &code);
        return code;
    }
    // A host exception during copying or moving is noted and turned into a return code, so it does
    // not pass through the engine.
    try {
        return apply_copy_or_move(d, objects, plane);
    } catch (Norvik::Error::Exception& error) {
        ERROR_note(kSource, __LINE__, "mirroring curves: error %d", error.askCode());
        return kNothingMirrored;
    }
}

// The two tables differ in one entry: an edit gets no init callback, because make_section would
// replace the feature's section with an empty one.
UI_STEPS_functions_s functions(bool create) {
    UI_STEPS_functions_s f;
    f.apply_cb = &apply;
    f.create_dialog_cb = &build_items;
    if (create) f.init_data_cb = &make_section;
    f.free_data_cb = &end_run;
    f.item_sensitivity_cb = &item_sensitive;
    f.sel_filter_cb = &object_filter;
    f.select_cb = &object_picked;
    f.ok_sensitivity_cb = &ready_to_apply;
    f.enter_step_cb = &selection_updated;
    return f;
}
const UI_STEPS_functions_s kCreateFunctions = functions(true);
const UI_STEPS_functions_s kEditFunctions = functions(false);

// --- the run ----------------------------------------------------------------------

int run(MIRROR_CRV_UI_data_t& d) {
    Remembered& kept = remembered();
    // The default is read once per session and then reused. The flag is set before the call, so it
    // is not asked again even if the call throws.
    if (!kept.confirm_read) {
        kept.confirm_read = true;
        cdUIaskConfirmUponApply(&kept.confirm);
    }
    const bool edit = d.feature != nullptr;
    const brevel::HelpContext help("DSN_mirror_curve");
    UI_SC_init_section_data(&d.section_data);
    d.section_data.flags = kSectionFlag;
    d.section_data.feature = d.feature;
    // An edit works on the feature's existing section, found by its tag; a create leaves the
    // pointer to make_section.
    if (edit) d.section_data.section = static_cast<SC_section*>(TAG_ask_pointer_of_tag(d.section));

    EngineLink link(d);
    brevel::StepsSetup setup([] {}, [&link] { link.given_back(); });
    UI_STEPS_data_p& engine = setup.engine;
    int code = UI_STEPS_init_ui_data(edit ? UI_STEPS_EDIT : UI_STEPS_CREATE,
                                     edit ? "Edit Mirror Curve Feature" : "Mirror Curve", edit ? kEditItems : kCreateItems,
                                     kTypeNames, 9, edit ? &kEditFunctions : &kCreateFunctions,
                                     edit ? "Updating mirror curve feature. . ." : "Performing mirror curve . . .",
                                     kept.confirm ? 1 : 0, link.data(), &engine);
    if (engine != nullptr) link.held_by_engine();
    if (code != 0 || engine == nullptr) return code != 0 ? code : UI_STEPS_ERR_BAD_DATA;
    UI_STEPS_set_allow_selection_toolbar(engine, true);
    UI_STEPS_set_show_filter_menu(engine, false);
    code = UI_STEPS_setup_steps(engine, CURVE_STEP, kSteps, 2, nullptr, "mui_mirror_crv.zbm", kCurveFilters, 1,
                                kPlaneFilters, 3);
    setup.run();
    if (code == 0) {
        if (!edit) {
            static const UI_STEPS_appl_action_s actions[] = {{kPlaneAction, nullptr, &create_plane}};
            UI_STEPS_setup_appl_actions(engine, actions, 1);
        } else {
            // The edit opens with the feature's present section and plane already selected, so
            // pressing OK without a new pick has both steps filled.
            if (d.section != NULL_TAG) UI_STEPS_set_selected_array(engine, CURVE_STEP, &d.section, 1);
            if (d.mirror_plane != NULL_TAG) UI_STEPS_set_selected_array(engine, PLANE_STEP, &d.mirror_plane, 1);
        }
        UI_STEPS_set_collector_data(engine, CURVE_STEP, &d.settings);
        UI_STEPS_set_section_data(engine, CURVE_STEP, &d.settings, &d.section_data);
        UI_STEPS_set_rollback_if_cancel(engine, true);
    }
    // Mapping data has to be prepared before the user can change the section, since it is compared
    // afterwards. It is applied only for the two results tested below but cleaned up after either
    // outcome.
    if (edit) UI_SC_section_prepare_mapping_data(1, d.section_data.section);
    const int result = UI_STEPS_run_application(engine);
    if (edit) {
        if (result == UI_STEPS_OK || result == -5)
            UI_SC_section_mapping(1, d.section_data.section, nullptr, nullptr, d.feature, true, true);
        UI_SC_section_clean_mapping_data(1, d.section_data.section);
    }
    // Copies and moves keep no section.
    if (!edit && d.copy_method != ASSOCIATE && d.section != NULL_TAG) UPDATE_log_object_to_delete(d.section);
    mtClearStatusArea();
    // A failure in setting up the steps takes precedence over the result of the run.
    return code != 0 ? code : result;
}

// Adapts the edit dialog to the signature the feature class expects. The outcome travels through
// exit_code alone; the return value is 0 in each case.
int edit_dialog(FEATURE_RECORD_s* feature, int* exit_code) {
    int status = 0;
    MIRROR_CRV_edit_ui(feature, &status, exit_code);
    return 0;
}

}  // namespace
}  // namespace brevel::mirror_crv

using namespace brevel::mirror_crv;

void MIRROR_CRV_create_ui() {
    MIRROR_CRV_UI_data_t d;
    d.copy_method = remembered().copy_method;
    build_settings(d);
    fill_tolerances(d);
    // The lock answers whether Undo was locked already: only a lock of ours
    // is taken back, after the exception was noted and before it goes on.
    const logical was_locked = lock_undo_button();
    const brevel::ScopeExit unlock([was_locked] {
        if (!was_locked) unlock_undo_button();
    });
    try {
        run(d);
    } catch (Norvik::Error::Exception& error) {
        ERROR_note(kSource, __LINE__, "Mirror Curve: error %d (level 8)", error.askCode());
        throw;
    }
}

// Loads the section and plane tags from the feature's parameters and runs the dialog on them. If
// the parameters are absent or of another class, both tags keep their initial values. d.feature is
// set first, because build_settings and run both use it to tell an edit from a create.
void MIRROR_CRV_edit_ui(FEATURE_RECORD_s* feature, int* status, int* exit_code) {
    if (status != nullptr) *status = 0;
    MIRROR_CRV_UI_data_t d;
    d.feature = feature;
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(feature);
    if (parms != nullptr && OM_check_ptr_class(parms, Norvik::MIRROR_CRV_feature_parmsClassId)) {
        OM_ask_tag(parms, MIRROR_CRV_feature_parms::inputAttId, &d.section);
        // The plane's reference is the planar face or datum plane itself.
        OM_ask_tag(parms, MIRROR_CRV_feature_parms::planeAttId, &d.mirror_plane);
    }
    d.copy_method = ASSOCIATE;
    build_settings(d);
    fill_tolerances(d);
    const int result = run(d);
    // Translates the engine's result for the caller: Back gives 1, OK gives 3 and any other
    // result, errors included, gives 2.
    if (exit_code != nullptr) *exit_code = result == UI_STEPS_BACK ? 1 : result == UI_STEPS_OK ? 3 : 2;
}

// The earlier release edits mirror-curve features with the dialog above (the
// current one starts the host's command, frame/feature_launch_ui.cpp).
void MIRROR_CRV_init_ui_method() {
    // Registration goes by the class of the parameters, so it has to run before a mirror-curve
    // feature is opened for editing.
    FMI_set_do_edit_dialog(Norvik::MIRROR_CRV_feature_parmsClassId, &edit_dialog);
}
