// The N-sided surface dialog: five selection steps (boundary curves,
// boundary faces, and the spine, vector or area that orients the surface),
// the type and orientation options, the toggles and tolerances, and the
// Drag button that hands the feature to the crown drag between runs.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "frame/scope_guards.h"
#include "frame/steps_engine_link.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxfeature/cmp_profile.h"
#include "hxpartdoc/update.h"
#include "hxsteps/ui_steps_options.h"
#include "hxundo/undo.h"
#include "sheet_editing/nsidecrown_data.h"
#include "sheet_editing/nsidecrown_dialog.h"
#include "sheet_editing/nsidecrown_drag.h"
#include "sheet_editing/nsidecrown_edit.h"

namespace {

// Runs the N-sided surface dialog on one static record that is kept across several runs of the
// steps engine. UI_SURF_nsided__dialog loads the record from the feature and runs the engine in a
// loop; a press on Drag ends a run, the crown drag follows, and a new run starts from the same
// record. The callbacks reach the record through the current pointer, so UI_SURF_nsided__load has
// to come first. In edit mode a change to the record clears drag_allowed, which greys the Drag
// button. The strings and faces are freed once, when the loop is over.
constexpr int kDragAction = NSIDED_DRAG_ITEM;
// Result codes of a run or a drag: kAccepted ends the dialog loop when a run returns it, kLeft
// starts another run.
constexpr int kAccepted = -2, kLeft = -4;
constexpr const char* kMarkName = "N-Sided Surface";

// The module's state: the record, its rectangle, the string storage, the
// options the items show and the run-time record of the string steps.
struct NsidedModule {
    UI_SURF_NSIDED_data_t record{};
    UI_SURF_nsided_rectangle_s rectangle{};
    // Storage for the boundary and spine strings; load points record.curves at it after each reset
    // of the record.
    CMP_RT_string_s strings[2]{};
    // The two menus write here and not into the record, so their callbacks can compare the new
    // value with the record's and act only on a real change.
    int shown_type = 0, shown_orientation = 0;
    // Null until load sets it. Its address also goes into ui, so it has to stay a member of the
    // static module.
    UI_SURF_NSIDED_data_t* current = nullptr;
    CMP_RT_ui_data_s ui{};
};

NsidedModule& module() {
    static NsidedModule m;
    return m;
}

// The string steps: the boundary fills string 0, the spine string 1.
constexpr CMP_RT_step_s kStringSteps[] = {{NSIDED_BOUNDARY_STEP, -1, 65792}, {NSIDED_SPINE_STEP, -1, 65792}};

constexpr const char* kFilterNames[] = {"Any", "Curve", "Edge", "Face", "Sketch", "Vector", "Point"};
// The mask of Any is the sum of the other four, 64 + 4 + 2 + 512 = 582, so a kind added to the
// list has to be added to it as well.
const UI_STEPS_sel_filter_s kCurveFilters[] = {
    {"Any", 582, nullptr, nullptr}, {"Curve", 64, nullptr, nullptr}, {"Edge", 4, nullptr, nullptr},
    {"Face", 2, nullptr, nullptr}, {"Sketch", 512, nullptr, nullptr}};
const UI_STEPS_sel_filter_s kFaceFilters[] = {{"Face", 2, nullptr, nullptr}};
const UI_STEPS_sel_filter_s kVectorFilters[] = {{"Vector", 32768, nullptr, nullptr}};
const UI_STEPS_sel_filter_s kPointFilters[] = {{"Point", 16384, nullptr, nullptr}};
// The position in this table is the step number that the NSIDED_ step constants stand for, and
// run_engine lists the filters in the same order.
const UI_STEPS_sel_step_s kSteps[] = {
    {"Boundary Curves", "Select closed loop of curves/edges", "Any", 129, nullptr},
    {"Boundary Faces", "Select faces for boundary constraint", "Face", 1, nullptr},
    {"UV Orientation - Spine", "Define V orientation", "Any", 1, nullptr},
    {"UV Orientation - Vector", "Define V orientation", "Vector", 8, nullptr},
    {"UV Orientation - Area", "Define rectangle area", "Point", 8, nullptr},
};
constexpr int kDirectionMethods[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 19};
constexpr int kPointMethods[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 15};
constexpr const char* kTypes[] = {"Trimmed Single Sheet", "Multiple Triangular Patches"};
constexpr const char* kTypeBitmaps[] = {"nsided_type.zbm", "nsided_type.zbm"};
constexpr const char* kOrientations[] = {"Spine", "Vector", "Area"};

UI_SURF_NSIDED_data_t& record() { return *module().current; }
bool editing() { return record().mode == 1; }

int copy_text(char* target, const char* source) {
    // Null becomes an empty text. strncpy writes no terminator when the source fills the space, so
    // the next line sets the last byte; a longer text is cut to NCROWN_TEXT_SIZE - 1 characters.
    std::strncpy(target, source != nullptr ? source : "", NCROWN_TEXT_SIZE - 1);
    target[NCROWN_TEXT_SIZE - 1] = '\0';
    return 0;
}

void replace_faces(UI_SURF_NSIDED_data_t& r, tag_t* faces, int count) {
    // The record takes over the new array and frees the old one first, so the array it already
    // holds must not be passed in. A null array forces the count to 0.
    SM_free(r.faces);
    r.faces = faces;
    r.n_faces = faces != nullptr ? count : 0;
}

// Any change in edit mode: no Drag until the dialog runs again.
void changed(UI_STEPS_data_p engine) {
    if (!editing()) return;
    // Cleared before the menu is refreshed, so that the sensitivity callback reads the new value.
    record().drag_allowed = 0;
    if (UI_STEPS_ask_step(engine) != NSIDED_VECTOR_STEP) UI_STEPS_control_menu(engine);
}

UI_STEPS_data_p engine_of(void* client) { return static_cast<UI_STEPS_data_p>(client); }

int type_changed(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    UI_SURF_NSIDED_data_t& r = record();
    if (value->integer != r.type) {
        r.type = value->integer;
        if (editing()) r.drag_allowed = 0;
        // Refreshed in both modes, because the type decides which steps are open and which items
        // show.
        UI_STEPS_control_menu(engine_of(client));
    }
    return 1;
}

int orientation_changed(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    UI_SURF_NSIDED_data_t& r = record();
    if (value->integer != r.orientation) {
        r.orientation = value->integer;
        // String 1 is the spine. Replacing its entities with none empties it, so a curve picked
        // under the former orientation does not stay in the record.
        CMP_RT_replace_rm_entities(&r.curves, 1, 0, nullptr, nullptr);
        if (editing()) r.drag_allowed = 0;
        UI_STEPS_control_menu(engine_of(client));
    }
    return 1;
}

int trim_changed(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    // Stored before changed is called, which may refresh the menu from the record.
    record().trim_to_boundary = value->integer;
    changed(engine_of(client));
    return 1;
}

int match_changed(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    record().match_boundary_face = value->integer;
    changed(engine_of(client));
    return 1;
}

int merge_changed(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    // The toggle is bound to merge_faces directly, so only the Drag state is left to handle.
    changed(engine_of(client));
    return 1;
}

int tolerance_changed(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    if (editing()) record().drag_allowed = 0;
    // Unlike changed, this refreshes the menu in either mode and on every step.
    UI_STEPS_control_menu(engine_of(client));
    return 1;
}

int drag_pressed(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s*) {
    // The drag cannot run inside this callback: the event loop ends with the button's code,
    // run_engine returns it, and UI_SURF_nsided__dialog starts the drag once the engine is done.
    mtEndEventLoop(dialog, kDragAction);
    return 1;
}

int UI_SURF_nsided__init_items_cb(UI_STEPS_data_p engine) {
    MT_item_s* items = nullptr;
    int count = 0;
    if (UI_STEPS_ask_items(engine, &items, &count) != 0 || count < NSIDED_ITEM_COUNT) return 1;
    UI_STEPS_set_dialog_id(engine, 0);
    UI_SURF_NSIDED_data_t& r = record();
    NsidedModule& m = module();
    // Taken from the record at each run, so the menus show the last choice again after a drag.
    m.shown_type = r.type;
    m.shown_orientation = r.orientation;
    // Items 2 to 8 are left alone: with the offset of 2 set in run_engine, the engine's own items
    // lie between the first two of this dialog and the rest.
    for (int item : {0, 1, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}) MT_initialize_item(&items[item]);
    // The toggles and texts point straight into the record, so typing changes it in place and it
    // must not move while the dialog is up. The list is unchecked: each kind needs its exact
    // arguments, pointers need their type, and 0 ends it.
    mtVaAddItems(MT_BITMAP_CHOICE_ITEM, &items[NSIDED_TYPE_ITEM], &m.shown_type, "Type", 2, kTypes, kTypeBitmaps,
                 MT_SEPARATOR_ITEM, &items[NSIDED_TYPE_SEPARATOR], MT_FRAME_BEGIN_ITEM, &items[NSIDED_GROUP_BEGIN], 4,
                 MT_OPTION_MENU_ITEM, &items[NSIDED_ORIENTATION_ITEM], &m.shown_orientation, "UV Orientation", 3,
                 kOrientations, MT_SEPARATOR_ITEM, &items[NSIDED_ORIENTATION_SEPARATOR], MT_TOGGLE_ITEM,
                 &items[NSIDED_TRIM_ITEM], &r.trim_to_boundary, "Trim to Boundary", MT_TOGGLE_ITEM,
                 &items[NSIDED_MATCH_ITEM], &r.match_boundary_face, "Match Boundary Face", MT_TOGGLE_ITEM,
                 &items[NSIDED_MERGE_ITEM], &r.merge_faces, "Merge Faces if Possible", MT_FRAME_END_ITEM,
                 &items[NSIDED_GROUP_END], MT_TEXT_ITEM, &items[NSIDED_DISTANCE_ITEM], r.distance_tolerance,
                 NCROWN_TEXT_SIZE, "Distance Tolerance", MT_TEXT_ITEM, &items[NSIDED_ANGLE_ITEM], r.angle_tolerance,
                 NCROWN_TEXT_SIZE, "Angle Tolerance", MT_BUTTON_ITEM, &items[NSIDED_DRAG_ITEM], "Drag",
                 static_cast<const char*>(nullptr), 0);
    void* client = static_cast<void*>(engine);
    // The client is the engine for the callbacks that refresh the menu, passed as a void pointer
    // since variadic arguments are not converted. Drag gets null, as its callback works on the
    // dialog alone.
    mtVaAddExtendedAttributes(
        -2, 1, &items[NSIDED_TYPE_ITEM], 5, MT_REASON_VALUE_CHANGED, &type_changed, client, 0, 0, 1,
        &items[NSIDED_ORIENTATION_ITEM], 15, 1, 5, MT_REASON_VALUE_CHANGED, &orientation_changed, client, 0, 0, 1,
        &items[NSIDED_TRIM_ITEM], 5, MT_REASON_VALUE_CHANGED, &trim_changed, client, 0, 0, 1,
        &items[NSIDED_MATCH_ITEM], 5, MT_REASON_VALUE_CHANGED, &match_changed, client, 0, 0, 1,
        &items[NSIDED_MERGE_ITEM], 8, 1, NSIDED_GROUP_BEGIN, 9, 2, 9, 3, 17, 200, 5, MT_REASON_VALUE_CHANGED,
        &merge_changed, client, 0, 0, 1, &items[NSIDED_DISTANCE_ITEM], 5, MT_REASON_ACTIVATE, &tolerance_changed,
        client, 0, 0, 1, &items[NSIDED_ANGLE_ITEM], 5, MT_REASON_ACTIVATE, &tolerance_changed, client, 0, 0, 1,
        &items[NSIDED_DRAG_ITEM], 5, MT_REASON_ACTIVATE, &drag_pressed, nullptr, 0, 0, 0);
    return 0;
}

void UI_SURF_nsided__end_cb(void*) {
    // The record lives across the dialog's runs; the dialog releases it
    // when it ends (nsided_release).
}

logical UI_SURF_nsided__step_sensitive_cb(UI_STEPS_data_p, int step) {
    const UI_SURF_NSIDED_data_t& r = record();
    // Triangular patches have no UV orientation, so the orientation is not looked at and the three
    // steps for it stay closed.
    if (r.type == NSIDED_TRIANGULAR_PATCHES) return step == NSIDED_BOUNDARY_STEP || step == NSIDED_FACES_STEP;
    // The comparisons lean on the step order boundary, faces, spine. Spine opens those three,
    // vector opens the first two and its own, and area opens only the boundary and its own,
    // without boundary faces.
    switch (r.orientation) {
    case NSIDED_SPINE: return step <= NSIDED_SPINE_STEP;
    case NSIDED_VECTOR: return step <= NSIDED_FACES_STEP || step == NSIDED_VECTOR_STEP;
    default: return step == NSIDED_BOUNDARY_STEP || step == NSIDED_AREA_STEP;
    }
}

logical UI_SURF_nsided__item_visible_cb(UI_STEPS_data_p, int item) {
    const UI_SURF_NSIDED_data_t& r = record();
    // The tolerances and Drag must stay adjacent in the item numbering, because they are tested as
    // one range.
    if (item >= NSIDED_DISTANCE_ITEM && item <= NSIDED_DRAG_ITEM) return editing();
    // Everything outside the range from orientation to merge shows regardless of type; the tests
    // below decide about the rest.
    if (item < NSIDED_ORIENTATION_ITEM || item > NSIDED_MERGE_ITEM) return true;
    if (r.type == NSIDED_TRIANGULAR_PATCHES) return item == NSIDED_MERGE_ITEM;
    // These range tests need trim, match and merge numbered in that order. Area shows trim and
    // match, spine and vector stop at trim, and merge shows for triangular patches only.
    if (r.orientation == NSIDED_AREA) return item <= NSIDED_MATCH_ITEM;
    return item <= NSIDED_TRIM_ITEM;
}

logical UI_SURF_nsided__item_sensitive_cb(UI_STEPS_data_p, int item) {
    // Drag is the one item this callback ever disables.
    return item != NSIDED_DRAG_ITEM || record().drag_allowed != 0;
}

logical UI_SURF_nsided__filter_cb(UI_STEPS_data_p engine, tag_t object) {
    return CMP_RT_ui_filter(engine, object, 0);
}

void UI_SURF_nsided__select_cb(UI_STEPS_data_p engine, tag_t object) {
    const int step = UI_STEPS_ask_step(engine);
    // This callback handles the steps that deliver one object, vector and area; boundary, faces
    // and spine are handled in the multi-select callback.
    if (step == NSIDED_VECTOR_STEP) record().vector = object;
    if (step == NSIDED_AREA_STEP) nsided_pick_corner(object);
    changed(engine);
}

void UI_SURF_nsided__multi_select_cb(UI_STEPS_data_p engine, SEL_list_p added, SEL_list_p removed) {
    const int step = UI_STEPS_ask_step(engine);
    if (step == NSIDED_BOUNDARY_STEP || step == NSIDED_SPINE_STEP)
        CMP_RT_ui_process_multiple_select(engine, added, removed);
    if (step == NSIDED_FACES_STEP) {
        tag_t* faces = nullptr;
        int count = 0;
        // The whole selection is fetched anew instead of working in the added and removed objects.
        // The array becomes the record's, and the next replacement or the final release frees it.
        UI_STEPS_ask_selected_array(engine, NSIDED_FACES_STEP, &faces, &count);
        replace_faces(record(), faces, count);
    }
    changed(engine);
}

void UI_SURF_nsided__step_cb(DLG_cb_data_s*, UI_STEPS_data_p engine) {
    // A corner left over from an earlier visit to the area step must not be paired with the next
    // point.
    if (UI_STEPS_ask_step(engine) == NSIDED_AREA_STEP) nsided_rectangle().first_corner = 0;
}

// In edit mode this gives the code that ends the dialog loop; 0 is the value on which the loop
// starts another run.
int UI_SURF_nsided__finish_cb(UI_STEPS_data_p) { return editing() ? kAccepted : 0; }

UI_STEPS_functions_s callbacks() {
    // The braces set every member to null, so a callback not assigned below reads as absent and
    // not as garbage.
    UI_STEPS_functions_s f{};
    f.apply_cb = UI_SURF_nsided__apply_cb;
    f.create_dialog_cb = UI_SURF_nsided__init_items_cb;
    f.free_data_cb = UI_SURF_nsided__end_cb;
    f.step_sensitivity_cb = UI_SURF_nsided__step_sensitive_cb;
    f.item_sensitivity_cb = UI_SURF_nsided__item_sensitive_cb;
    f.sel_filter_cb = UI_SURF_nsided__filter_cb;
    f.select_cb = UI_SURF_nsided__select_cb;
    f.multi_select_cb = UI_SURF_nsided__multi_select_cb;
    f.dialog_update_cb = UI_SURF_nsided__step_cb;
    f.item_visibility_cb = UI_SURF_nsided__item_visible_cb;
    f.next_dialog_cb = UI_SURF_nsided__finish_cb;
    return f;
}

void set_up_options(UI_SURF_NSIDED_data_t& r) {
    UI_DIRR_init_options(&r.direction_options);
    r.direction_options.reverse_allowed = 1;
    r.direction_options.method_count = static_cast<int>(std::size(kDirectionMethods));
    // The target needs room for all fifteen methods; count and copy come from the same table, so
    // they cannot drift apart.
    std::copy(std::begin(kDirectionMethods), std::end(kDirectionMethods), r.direction_options.methods);
    r.direction_options.client_data = &r;
    UI_POINT_init_options(&r.point_options);
    r.point_options.inference = 1;
    r.point_options.associative = 1;
    r.point_options.client_data = &r;
    r.point_options.rubber_band = UI_SURF_nsided__rubber_band_cb;
}

// One run of the engine on the record. Its result.
int run_engine(UI_SURF_NSIDED_data_t& r) {
    NsidedModule& m = module();
    // Done before each run, so the options start afresh and point at the record again.
    set_up_options(r);
    const UI_STEPS_functions_s functions = callbacks();
    static const char confirm_upon_apply = 0;
    brevel::StepsSetup setup([] {});  // the dialog's data is the module's own
    UI_STEPS_data_p& engine = setup.engine;
    const int error = UI_STEPS_init_ui_data(r.mode, "N-Sided Surface", NSIDED_ITEM_COUNT, kFilterNames,
                                            static_cast<int>(std::size(kFilterNames)), &functions,
                                            "Creating N-Sided Surface", confirm_upon_apply, &m.ui, &engine);
    // A missing engine without an error is turned into an error code, because 0 would send the
    // dialog loop into another run.
    if (error != 0 || engine == nullptr) return error != 0 ? error : UI_STEPS_ERR_BAD_DATA;
    // After the bitmap come pairs of filter list and count, one for each step in the order of
    // kSteps. Boundary and spine share the curve filters.
    UI_STEPS_setup_steps(engine, 0, kSteps, 5, "Selection Steps", "nsided_steps.zbm", kCurveFilters, 5, kFaceFilters,
                         1, kCurveFilters, 5, kVectorFilters, 1, kPointFilters, 1);
    // Steps set: from here a host error leaves the engine to the host's
    // command boundary (the dialog's data is the module's own).
    setup.run();
    UI_STEPS_opt_set_dirr_options(engine, NSIDED_VECTOR_STEP, static_cast<int>(std::size(kDirectionMethods)),
                                  kDirectionMethods, &r.direction_options);
    UI_STEPS_opt_set_point_options(engine, NSIDED_AREA_STEP, static_cast<int>(std::size(kPointMethods)),
                                   kPointMethods, &r.point_options);
    UI_STEPS_set_confirm_vis(engine, false);
    // Drag has no handler here, since UI_SURF_nsided__dialog acts on the code after the run.
    static const UI_STEPS_appl_action_s actions[] = {{-999, nullptr, nullptr}, {kDragAction, nullptr, nullptr}};
    UI_STEPS_setup_appl_actions(engine, actions, 2);
    UI_STEPS_opt_set_item_offset(engine, 2);
    CMP_RT_ui_init(&m.ui, engine);
    // Each run gets an engine of its own, so the binding made above is undone on every way out, a
    // host error included.
    brevel::ScopeExit unbind([&m] { CMP_RT_ui_term(&m.ui); });
    // Puts the faces and the vector from the record back into the new engine, so that earlier
    // picks survive a drag.
    if (r.n_faces > 0) UI_STEPS_set_selected_array(engine, NSIDED_FACES_STEP, r.faces, r.n_faces);
    if (r.vector != NULL_TAG) UI_STEPS_set_selected_array(engine, NSIDED_VECTOR_STEP, &r.vector, 1);
    return UI_STEPS_run_application(engine);
}

// The Drag button: the crown drag under its own mark, kept when accepted.
int run_drag(UI_SURF_NSIDED_data_t& r) {
    // Set before the drag touches the feature, so that undoing to it takes back the drag and
    // nothing older.
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_visible, kMarkName);
    const int result = NSIDECROWN_drag(r.feature, 1);
    if (result == kAccepted) {
        // Deleting the mark without undoing keeps what the drag did.
        UNDO_QJ_delete_mark(mark, kMarkName);
        UI_SURF_nsided__refresh_snapshots(r.feature, &r.curves);
        return result;
    }
    // The undo has to come first, since it needs the mark that the next line deletes.
    UNDO_QJ_undo_to_mark(mark, kMarkName);
    UNDO_QJ_delete_mark(mark, kMarkName);
    r.undo_mark = 0;
    return result;
}

}  // namespace

// Returns the storage itself and so works before load, unlike record(), which goes through the
// current pointer.
UI_SURF_NSIDED_data_t& nsided_record() { return module().record; }
UI_SURF_nsided_rectangle_s& nsided_rectangle() { return module().rectangle; }

void UI_SURF_nsided__load(Norvik::FEATURE_RECORD* feature) {
    NsidedModule& m = module();
    m.current = &m.record;
    UI_SURF_NSIDED_data_t& r = m.record;
    // Overwrites the pointers without freeing them, so the former contents must have gone through
    // nsided_release.
    r = UI_SURF_NSIDED_data_t{};
    r.curves.n_strings = 2;
    r.curves.strings = m.strings;
    m.rectangle.have_rectangle = 0;
    m.rectangle.first_corner = 0;
    r.mode = 1;
    r.feature = feature;
    int error = 0;
    NsidecrownData crown = nsidecrown_read_data(feature, &error);
    // The tolerances come with the strings, so they are set before them.
    if (crown) {
        r.curves.distance_tolerance = crown->distance_tolerance;
        r.curves.angle_tolerance = crown->angle_tolerance;
    }
    CMP_RT_init(&r.curves);
    if (!crown) return;
    r.type = crown->type;
    if (crown->n_faces > 0 && crown->faces != nullptr) {
        // The crown frees its own array when this function returns, so the record needs a copy. It
        // is made with SM_alloc because replace_faces frees it with SM_free; if the allocation
        // fails the count is 0.
        r.faces = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * std::size_t(crown->n_faces)));
        if (r.faces != nullptr) std::copy_n(crown->faces, crown->n_faces, r.faces);
        r.n_faces = r.faces != nullptr ? crown->n_faces : 0;
    }
    // A spine profile decides first. Without one, only a trimmed single sheet with orientation
    // method 1 counts as area, and everything else counts as vector.
    if (crown->spine_profile != nullptr) {
        r.orientation = NSIDED_SPINE;
    } else if (crown->type != NSIDED_TRIMMED_SINGLE_SHEET || crown->orientation_method != 1) {
        r.orientation = NSIDED_VECTOR;
    } else {
        r.orientation = NSIDED_AREA;
        // Only this mode fills the rectangle: the nine shape values are split into triples, 0 to
        // 2, 3 to 5 and 6 to 8. In other modes have_rectangle stays 0 from the reset above.
        if (crown->area_mode == 2) {
            std::copy_n(crown->shape_values, 3, m.rectangle.a);
            std::copy_n(crown->shape_values + 3, 3, m.rectangle.b);
            std::copy_n(crown->shape_values + 6, 3, m.rectangle.d);
            m.rectangle.have_rectangle = 1;
        }
    }
    r.match_boundary_face = crown->match_boundary_face;
    // The host keeps one flag for both toggles. Setting both is harmless to the display, as trim
    // shows for the single sheet only and merge for triangular patches only.
    r.trim_to_boundary = r.merge_faces = crown->trim_or_merge;
    if (crown->tolerance_texts != nullptr) {
        copy_text(r.distance_tolerance, crown->tolerance_texts[0]);
        copy_text(r.angle_tolerance, crown->tolerance_texts[1]);
    }
    // The order gives the string numbers, boundary 0 and spine 1, which kStringSteps relies on.
    CM_profile* const profiles[2] = {crown->boundary_profile, crown->spine_profile};
    CMP_RT_from_om(&r.curves, 0, profiles, feature);
    r.vector = crown->vector;
    r.crown_count = crown->crown_count;
    // A spine feature with crown_count 0 starts with Drag enabled; with crown_count 2, or with
    // area orientation, it starts disabled.
    r.drag_allowed = r.orientation != NSIDED_AREA && r.crown_count <= 0 ? 1 : 0;
    r.undo_mark = 0;
    // Holds addresses inside the static module, which stay valid from run to run; run_engine binds
    // it to each new engine.
    m.ui = CMP_RT_ui_data_s{&r.curves, kStringSteps, 2, reinterpret_cast<void**>(&m.current), feature, &r};
}

void nsided_release(UI_SURF_NSIDED_data_t& r) {
    // Set up first, so the faces are freed even if releasing the strings raises.
    brevel::ScopeExit free_faces([&r] { replace_faces(r, nullptr, 0); });
    CMP_RT_free(&r.curves);
    UPDATE_do_delete_no_update();
}

int UI_SURF_nsided__dialog(Norvik::FEATURE_RECORD* feature) {
    brevel::HelpContext help("DSN_fff_nsided");
    UI_SURF_NSIDED_data_t& r = module().record;
    // A load that fails part-way gives back the strings it made too.
    brevel::ScopeExit release([&r] { nsided_release(r); });
    UI_SURF_nsided__load(feature);
    int result = 0;
    // A drag is never the last step: accepted it maps to 0, otherwise to kLeft, and both start
    // another run. The accepted code is not passed through, because kAccepted would end the loop.
    // A run that returns kAccepted or an error code other than these ends the dialog with that
    // result.
    do {
        result = run_engine(r);
        // Between runs the dialog is set up again from the record, so what
        // was typed before a drag stays.
        if (result == kDragAction) result = run_drag(r) == kAccepted ? 0 : kLeft;
    } while (result == kLeft || result == 0);
    return result;
}
