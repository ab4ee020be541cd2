// The on-path datum dialog "Vsweep": the user picks a path, slides a datum
// plane along it (with a datum axis as its horizontal reference), may make
// the plane or the axis pass through a picked edge or face, and cycles the
// solver's solutions. OK turns the two elements into datum features.
#include <cstring>

#include "feature_editing/ui_util_do_nothing.h"
#include "form_features/ui_util_return_false.h"
#include "form_features/vsweep_ui_classes.h"
#include "form_features/vsweep_ui_internal.h"
#include "frame/item_builders.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_error.h"
#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxdialog/gwif.h"
#include "hxdialog/mt.h"
#include "hxdialog/pscm.h"
#include "hxdialog/sel.h"
#include "hxdialog/sel_gesture_lists.h"
#include "hxdialog/sel_options.h"
#include "hxdisplay/disp_obj.h"
#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxfeature/frec_query.h"
#include "hxgeom/dplane_geometry.h"
#include "hxgeom/smart_direction.h"
#include "hxmath/toler.h"
#include "hxmodel/modl_query.h"
#include "hxmodel/sheet_body_queries.h"
#include "hxmodelgeom/datum_constr.h"
#include "hxpartdoc/exp.h"

namespace Norvik {

namespace {

// What the dialog hands the host and the host keeps while it runs.
struct OnPathModule {
    // The context lives in static storage, so one dialog at a time can use it. ask_dialog_items
    // registers the callbacks on it and stores its address in the selection attribute, while
    // constrain_through removes replaced objects from it directly.
    QJUI_selection_s selection{};
    int navigation[4] = {1, 1, 1, 1};
    // Value behind the radio box. create_static_gwif loads it from menu_option; after that
    // active_record goes by menu_option, which tool_option sets from the callback's value.
    int option = 0;
};
OnPathModule module;

constexpr int kGestureMask = 66948;
constexpr int kSelectionOption = 256;

// The cast is right only for client data stored as a VSWEEP_ui_on_path pointer, which is what
// ask_dialog_items and create_static_gwif pass as this. A callback registered with anything else
// must not use it.
VSWEEP_ui_on_path* dialog_of(void* client_data) { return static_cast<VSWEEP_ui_on_path*>(client_data); }

int open_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s*) {
    dialog_of(client_data)->post_constructor(dialog);
    return 0;
}

// Answers 1 when the dialog took the gesture, otherwise 0. A failed query or a pick without an
// object ends at the first test, so from here gesture is entered with a real object.
int gesture_cb(void* client_data, QJUI_selection_s* selection) {
    GIT_pick_s pick{};
    if (GIT_ask_gesture_data(selection, &pick) != 0 || pick.object == NULL_TAG) return 0;
    return dialog_of(client_data)->gesture(selection) ? 1 : 0;
}

logical drag_filter_cb(const GIT_pick_s* pick, void* client_data, int*) {
    return dialog_of(client_data)->drag_filter(pick, nullptr, nullptr);
}

// Registered with null client data, so the dialog is found through the application data that
// ask_dialog_items attaches to the context. With none attached the double click is refused.
logical double_click_cb(QJUI_selection_s* selection, tag_t object, void*) {
    auto* self = static_cast<VSWEEP_ui_on_path*>(GIT_ask_appl_data(selection));
    return self != nullptr && self->double_click_filter(selection, object);
}

void popup_cb(QJUI_selection_s* selection, GIT_popup_event_s* event, void* client_data, DYN_POP_manager_list_s** list) {
    dialog_of(client_data)->popup_menu(selection, event, list);
}

int filter_cb(tag_t object, QJUI_selection_s*, void* client_data) {
    return dialog_of(client_data)->filter(object) ? 1 : 0;
}

int nav_cb(DLG_cb_data_s* widget, void* client_data, QJUI_value_cb_s* value) {
    dialog_of(client_data)->gwif_nav(widget, value);
    return 0;
}

int option_cb(DLG_cb_data_s* widget, void* client_data, QJUI_value_cb_s* value) {
    dialog_of(client_data)->tool_option(widget, value);
    return 0;
}

// Cycle Solutions: the datums of the elements (0 for a missing element).
int cycle_cb(DLG_cb_data_s* widget, void* client_data, QJUI_value_cb_s* value) {
    // Either element can be null, for example in the sweep dialog before a sketch is picked, hence
    // the tests. VSWEEP_ui_parms::cycle disregards the plane datum found here and looks up that of
    // its default section.
    VSWEEP_ui_on_path* self = dialog_of(client_data);
    const tag_t axis_datum = self->ask_axis() != nullptr ? self->ask_axis()->ask_datum_tag() : NULL_TAG;
    const tag_t plane_datum = self->ask_plane() != nullptr ? self->ask_plane()->ask_datum_tag() : NULL_TAG;
    self->cycle(widget, value, axis_datum, plane_datum);
    return 0;
}

// Bound to the three quiet items in ask_dialog_items. Ending the dialog needs no work here,
// because InitCreate and InitEdit apply or cancel after the event loop has returned.
int do_nothing_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s* value) {
    return UI_UTIL_do_nothing(dialog, client_data, value);
}

// An object the entity lookup does not find counts as no face, so callers need no test of their
// own. filter and constrain_through rely on this.
bool is_face(tag_t object) {
    const auto* e = hx::entity::find(object);
    return e != nullptr && e->type == ENTITY_TYPE_SOLID && e->subtype == ENTITY_SUBTYPE_FACE;
}

bool is_edge(tag_t object) {
    const auto* e = hx::entity::find(object);
    return e != nullptr && e->type == ENTITY_TYPE_SOLID && e->subtype == ENTITY_SUBTYPE_EDGE;
}

}  // namespace

}  // namespace Norvik

// Sizes the array to count items in all, not count more. It may move, so item pointers taken
// earlier are void afterwards, and added items are raw until initialized. The caller's pointer
// changes only after the null test; do_edit starts with a null array, so the first call allocates
// it.
void brevel::vsweep::grow_items(MT_item_s** items, int count) {
    auto* grown = static_cast<MT_item_s*>(SM_realloc(*items, sizeof(MT_item_s) * static_cast<std::size_t>(count)));
    if (grown == nullptr) ERROR_raise("vsweep_ui_on_path", __LINE__, OM_ERR_NO_MEMORY, "no memory for the dialog items");
    *items = grown;
}

// Reduces what was selected before the command to one object: the first that wanted accepts, or
// simply the first when wanted is null. The context ends up holding just that object, or nothing
// when none fits, and NULL_TAG is returned then.
tag_t brevel::vsweep::take_preselection(QJUI_selection_s* selection, bool (*wanted)(tag_t object)) {
    if (selection == nullptr || SEL_inherit_persistent_list(0, 0, selection) <= 0) return NULL_TAG;
    // The list is fetched before the context is cleared, because the loop below still walks it.
    // The guard frees it on each way out, also when wanted raises an error.
    SEL_list_p inherited = SEL_ask_list(selection);
    brevel::ScopeExit free_inherited([inherited] { SEL_free_list(inherited); });
    SEL_clear_list(selection);
    tag_t first = NULL_TAG;
    int cursor = 0;
    for (tag_t object = SEL_find_next_in_list(inherited, &cursor); object != NULL_TAG && first == NULL_TAG;
         object = SEL_find_next_in_list(inherited, &cursor))
        if (wanted == nullptr || wanted(object)) first = object;
    if (first == NULL_TAG) return NULL_TAG;
    SEL_add_to_list(selection, first);
    // The object is also recorded as a select gesture with the pick point of the earlier
    // selection. The callers pass the context straight to gesture, which reads the object and the
    // gesture code from it as if the user had just picked.
    SEL_selected_object_s picked{};
    picked.object = first;
    tag_t view = NULL_TAG;
    SEL_PSCM_ask_persistent_pick(picked.pick_point, &view);
    GIT_set_picked_object(selection, &picked, view, GIT_GESTURE_SELECT);
    return first;
}

namespace Norvik {

// The whole dialog runs inside InitCreate, event loop included. When this returns, the answer and
// the two features have already been delivered through the pointers.
VSWEEP_ui_on_path* VSWEEP_ui_on_pathFactory::Create(FEATURE_RECORD** plane, FEATURE_RECORD** axis, int* response) {
    return brevel::vsweep::create_owned<VSWEEP_ui_on_path>(
        VSWEEP_ui_on_pathClassId, nullptr,
        [&](VSWEEP_ui_on_path* dialog) { dialog->InitCreate(plane, axis, response); });
}

VSWEEP_ui_on_path* VSWEEP_ui_on_pathFactory::Edit(CONSTR_MNGMT_data_t* plane_record, CONSTR_MNGMT_data_t* axis_record,
                                                  FEATURE_RECORD* plane, FEATURE_RECORD* axis, int* response) {
    return brevel::vsweep::create_owned<VSWEEP_ui_on_path>(
        VSWEEP_ui_on_pathClassId, nullptr, [&](VSWEEP_ui_on_path* dialog) {
            dialog->InitEdit(plane_record, axis_record, plane, axis, response);
        });
}

// Both feature outputs are cleared first, so a caller finds null in them after Cancel. Features
// are made only after the event loop has ended with OK, and the elements are then applied; each
// other ending cancels them.
void VSWEEP_ui_on_path::InitCreate(FEATURE_RECORD** plane_feature, FEATURE_RECORD** axis_feature, int* response) {
    if (plane_feature != nullptr) *plane_feature = nullptr;
    if (axis_feature != nullptr) *axis_feature = nullptr;
    brevel::vsweep::keep_pointer(this, plane_constr_dataAttId, brevel::vsweep::new_constraint_record(1), SM_free);
    brevel::vsweep::keep_pointer(this, axis_constr_dataAttId, brevel::vsweep::new_constraint_record(3), SM_free);
    // A null path is the state "nothing picked yet": post_constructor leaves the controls greyed,
    // and the first selected object becomes the path in gesture.
    OM_set_tag(this, pathAttId, NULL_TAG);
    OM_set_tag(this, plane_tagAttId, NULL_TAG);
    OM_set_tag(this, axis_tagAttId, NULL_TAG);
    OM_set_pointer(this, expAttId, nullptr);
    const int answer = do_edit();
    if (response != nullptr) *response = answer;
    // gwif_nav ends the loop with -2 for OK and -3 for Cancel, and any other answer is treated as
    // Cancel. The element tests matter because post_constructor makes them, so they exist only
    // once the dialog has opened.
    if (answer != -2 || plane == nullptr || axis == nullptr) {
        cancel();
        return;
    }
    // The plane's feature is made first, then the axis is handed the plane's expression before its
    // own feature is made. Both datums thus hang on one position expression, which is what
    // is_sketch_on_path in the sweep dialog looks for.
    FEATURE_RECORD* made_plane = plane->create_frec();
    axis->set_exp(plane->ask_exp());
    FEATURE_RECORD* made_axis = axis->create_frec();
    if (plane_feature != nullptr) *plane_feature = made_plane;
    if (axis_feature != nullptr) *axis_feature = made_axis;
    apply();
}

void VSWEEP_ui_on_path::InitEdit(CONSTR_MNGMT_data_t* plane_record, CONSTR_MNGMT_data_t* axis_record,
                                 FEATURE_RECORD* plane_feature, FEATURE_RECORD* axis_feature, int* response) {
    // Records are ours to free at the end: the caller's are copied.
    auto own_copy = [](CONSTR_MNGMT_data_t* given, FEATURE_RECORD* feature, int solution) {
        CONSTR_MNGMT_data_t* copy = brevel::vsweep::new_constraint_record(solution);
        // Covers the read from the feature: if it raises an error, the new record is freed. Once
        // filled, the record is released to the caller, which passes it on to keep_pointer.
        brevel::ScopeExit unread([copy] { SM_free(copy); });
        // A given record wins over the feature; the feature's parameters are read only without
        // one. With neither, the copy stays as new_constraint_record made it.
        if (given != nullptr)
            *copy = *given;
        else if (feature != nullptr)
            DATUM_CONSTR_get_constraint_data_ui(FREC_ask_parms_of_frec(feature), copy);
        unread.release();
        return copy;
    };
    // Path and position both come from the plane's record; the axis record is not asked for them.
    // They are read before the record is handed to keep_pointer, and plane_data is not touched
    // after that.
    CONSTR_MNGMT_data_t* plane_data = own_copy(plane_record, plane_feature, 1);
    const tag_t path_tag = plane_data->curve;
    const tag_t position = plane_data->created_exp;
    brevel::vsweep::keep_pointer(this, plane_constr_dataAttId, plane_data, SM_free);
    brevel::vsweep::keep_pointer(this, axis_constr_dataAttId, own_copy(axis_record, axis_feature, 3), SM_free);
    OM_set_tag(this, pathAttId, path_tag);
    // A missing feature leaves its tag null, and post_constructor passes that tag on when it makes
    // the element.
    OM_set_tag(this, plane_tagAttId, plane_feature != nullptr ? FREC_ask_body_eid_p(plane_feature) : NULL_TAG);
    OM_set_tag(this, axis_tagAttId, axis_feature != nullptr ? FREC_ask_body_eid_p(axis_feature) : NULL_TAG);
    OM_set_pointer(this, expAttId, EXP_ask_object_of_exp(position));
    const int answer = do_edit();
    if (response != nullptr) *response = answer;
    if (answer == -2)
        apply();
    else
        cancel();
}

// Runs the dialog from building its items to the end of its event loop and returns the code given
// to mtEndEventLoop. Applying or cancelling is left to the caller.
int VSWEEP_ui_on_path::do_edit() {
    MT_item_s* items = nullptr;
    // Captured by reference, since ask_dialog_items reallocates the array and changes the pointer;
    // a copy taken here would still be null at the end.
    brevel::ScopeExit free_items([&items] { SM_free(items); });
    // The guard that pops the selection scope is set up only after this call has succeeded. If the
    // call fails after pushing the scope, ask_dialog_items pops it itself, so push and pop stay
    // paired.
    const int count = ask_dialog_items(0, &items);
    // The scope the selection filter pushed ends with the dialog.
    brevel::ScopeExit end_scope([] { SEL_pop_default_scope(); });
    MT_attributes_s attributes{};
    MT_init_attributes(&attributes, 0);
    attributes.edit_flag = true;
    return mtDialogExtended("", "Vsweep", count, items, &attributes);
}

// Fills six items from first_index on and returns the index after them, so a derived dialog can
// append its own: from 0 it fills 0 to 5 and returns 6.
int VSWEEP_ui_on_path::ask_dialog_items(int first_index, MT_item_s** items) {
    OM_set_int(this, dialog_itemAttId, 0);
    constexpr int kCount = 6;
    brevel::vsweep::grow_items(items, first_index + kCount);
    MT_item_s* it = *items + first_index;
    // Needed before the fields are set, because grow_items does not initialize the items it adds.
    for (int i = 0; i < kCount; ++i) MT_initialize_item(&it[i]);
    it[0].kind = MT_SELECTION_ITEM;
    it[0].label = "";
    it[0].value = &module.selection;
    it[1].kind = MT_OPEN_CB_ITEM;
    it[1].callback = open_cb;
    it[1].client_data = this;
    const int quiet_kinds[3] = {MT_CLOSE_CB_ITEM, MT_ROLE25_CB_ITEM, MT_ROLE50_CB_ITEM};
    for (int i = 0; i < 3; ++i) {
        it[2 + i].kind = quiet_kinds[i];
        it[2 + i].callback = do_nothing_cb;
        it[2 + i].client_data = this;
    }
    it[5].kind = MT_NAV_BUTTONS_ITEM;
    it[5].value = module.navigation;

    // The callbacks are tied to the context before the loop starts. Most get the dialog as client
    // data; the gesture callback is registered without any, so GIT_init_context is the call that
    // names the dialog for it.
    QJUI_selection_s* selection = &module.selection;
    GIT_init_context(selection, this);
    GIT_set_gesture_mask(selection, kGestureMask);
    GIT_register_gesture_cb(selection, gesture_cb);
    GIT_register_drag_filter_cb(selection, drag_filter_cb, this);
    GIT_register_dbclick_filter_cb(selection, double_click_cb, nullptr);
    GIT_register_popup_callback(selection, popup_cb, nullptr, this);
    // The last act of sel_filter is to push a selection scope. From here until do_edit has its
    // guard, a failure has to pop it, which is why just the calls that follow stand in the try
    // block.
    sel_filter(selection);
    try {
        SEL_set_filter_proc(selection, filter_cb, this);
        GIT_set_appl_data(selection, this);
        SEL_add_to_options_mask(selection, kSelectionOption);
        OM_set_pointer(this, selectionAttId, selection);
    } catch (...) {
        // The dialog will not run: the scope the filter pushed ends here.
        brevel::ScopeExit end_scope([] { SEL_pop_default_scope(); });
        throw;
    }
    return first_index + kCount;
}

// All types are switched off first, then the wanted ones on. The scope is pushed last, so an error
// in an earlier call leaves nothing to pop.
void VSWEEP_ui_on_path::sel_filter(QJUI_selection_s* selection) {
    SEL_disable_all_types(&selection->type_filter);
    SEL_enable_all_wires(selection, false);
    SEL_set_object_selection(selection, 15);
    const int subtypes[2] = {73, 72};
    SEL_enable_rm_subtypes(selection, 2, subtypes);
    SEL_push_default_scope(1);
}

// Builds the tool widget with four items: 0 the radio box, 1 Cycle Solutions, 2 OK, 3 Cancel.
// gwif_nav and set_gwif_sensitivity use these positions as plain numbers, so a change of order
// must be made there too.
DLG_cb_data_s* VSWEEP_ui_on_path::create_static_gwif() {
    // The index of a choice is the value menu_option takes: 0 makes active_record choose the
    // plane's record, 1 the axis's.
    static const char* const options[2] = {"Point On Curve", "Horizontal Reference"};
    static const char* const option_bitmaps[2] = {"datum_plane_pt_on_crv", "constraint_horizontal"};
    MT_item_s items[4];
    for (auto& item : items) MT_initialize_item(&item);
    items[0].kind = MT_RADIO_BOX_ITEM;
    items[0].value = &module.option;
    items[0].choice_count = 2;
    items[0].choices = options;
    items[0].choice_bitmaps = option_bitmaps;
    items[0].callback_count = 1;
    items[0].callbacks[0] = {MT_REASON_VALUE_CHANGED, option_cb, this};
    const char* const labels[3] = {"Cycle Solutions", "OK", "Cancel"};
    const char* const bitmaps[3] = {"cycle_solutions", "ok_lc", "cancel_lc"};
    const MT_callback_t callbacks[3] = {cycle_cb, nav_cb, nav_cb};
    for (int i = 1; i < 4; ++i) brevel::button_item(items[i], labels[i - 1], bitmaps[i - 1], callbacks[i - 1], this);
    // Items 0 to 2 start greyed, as they mean nothing without a path. Cancel, item 3, stays usable
    // throughout.
    for (int i = 0; i < 3; ++i) items[i].insensitive = true;
    module.option = menu_option;
    MT_gwif_attributes_s attributes{};
    MT_gwif_init_attributes(&attributes, kWidgetId);
    return MT_gwif_create(4, items, &attributes, nullptr, true, this);
}

// Runs from the open callback, when the attributes set by InitCreate or InitEdit are in place. It
// makes the widget and both elements; the elements work on the dialog's own constraint records, so
// a change to a record reaches them at their next update.
void VSWEEP_ui_on_path::post_constructor(DLG_cb_data_s* dialog) {
    const auto delete_widget = [](void* widget) { MT_gwif_delete(static_cast<DLG_cb_data_s*>(widget)); };
    const auto delete_element = [](void* element) { OM_delete_object(static_cast<Norvik::OM::Object*>(element)); };
    brevel::vsweep::keep_pointer(this, gwifAttId, create_static_gwif(), delete_widget);
    OM_set_pointer(this, dialog_dataAttId, dialog);
    brevel::vsweep::keep_pointer(this, planeAttId,
                                 VSWEEP_ui_planeFactory::Create(plane_tag, exp, path, 0, this,
                                                                static_cast<CONSTR_MNGMT_data_t*>(plane_constr_data)),
                                 delete_element);
    brevel::vsweep::keep_pointer(this, axisAttId,
                                 VSWEEP_ui_axisFactory::Create(axis_tag, exp, path, 1, this,
                                                               static_cast<CONSTR_MNGMT_data_t*>(axis_constr_data), true),
                                 delete_element);
    // On an edit the path is already known and the controls wake up at once; on a create they wait
    // for the path pick in gesture.
    if (path != NULL_TAG) set_gwif_sensitivity(true);
    // A curve selected before the command becomes the path.
    if (brevel::vsweep::take_preselection(static_cast<QJUI_selection_s*>(selection), nullptr) != NULL_TAG)
        gesture(static_cast<QJUI_selection_s*>(selection));
}

bool VSWEEP_ui_on_path::filter(tag_t object) {
    // Before the path is known only faces are refused here, as sel_filter has already narrowed the
    // types.
    if (path == NULL_TAG) return !is_face(object);
    // The path stays selectable because deselecting it is how the user gives it up. Faces and
    // straight edges are what a datum can pass through; a curved edge other than the path is
    // refused.
    if (object == path || is_face(object)) return true;
    return is_edge(object) && EREF_is_linear(MOD_UI_ask_ref_of_disp_entity(object));
}

// Dragging is for handles only; a drag started on other geometry, or without a pick, is refused.
bool VSWEEP_ui_on_path::drag_filter(const GIT_pick_s* pick, QJUI_selection_s*, void*) {
    return pick != nullptr && DISP_OBJ_is_handle(pick->object);
}

bool VSWEEP_ui_on_path::double_click_filter(QJUI_selection_s*, tag_t) {
    return UI_UTIL_return_false(nullptr, nullptr, nullptr) != 0;
}

// Leaves the list null, so the plain on-path dialog offers no popup entries; the sweep dialog
// fills the list in its own popup_menu.
void VSWEEP_ui_on_path::popup_menu(QJUI_selection_s*, GIT_popup_event_s*, DYN_POP_manager_list_s** list) {
    if (list != nullptr) *list = nullptr;
}

// OK and Cancel share one callback and are told apart by their position in the widget, 2 and 3.
// The answer only ends the event loop; do_edit then returns it and its caller acts on it.
void VSWEEP_ui_on_path::gwif_nav(DLG_cb_data_s*, QJUI_value_cb_s* value) {
    if (value == nullptr || dialog_data == nullptr) return;
    if (value->item_index == 2) mtEndEventLoop(static_cast<DLG_cb_data_s*>(dialog_data), -2);
    if (value->item_index == 3) mtEndEventLoop(static_cast<DLG_cb_data_s*>(dialog_data), -3);
}

// Other values are ignored, so menu_option keeps its last valid choice.
void VSWEEP_ui_on_path::tool_option(DLG_cb_data_s*, QJUI_value_cb_s* value) {
    if (value != nullptr && (value->integer == 0 || value->integer == 1)) OM_set_int(this, menu_optionAttId, value->integer);
}

void VSWEEP_ui_on_path::set_gwif_sensitivity(bool sensitive) {
    if (gwif == nullptr) return;
    for (int item = 0; item < 3; ++item)
        mtChangeItemSensitivity(static_cast<DLG_cb_data_s*>(gwif), item, sensitive);
}

VSWEEP_ui_plane* VSWEEP_ui_on_path::ask_plane() { return plane; }

VSWEEP_ui_axis* VSWEEP_ui_on_path::ask_axis() { return axis; }

// The record that picks and Cycle Solutions work on. Any menu_option other than 1 means the plane.
// The result can be null when no record has been made yet, so callers test it.
CONSTR_MNGMT_data_t* VSWEEP_ui_on_path::active_record() {
    return static_cast<CONSTR_MNGMT_data_t*>(menu_option == 1 ? axis_constr_data : plane_constr_data);
}

// The tests run in a fixed order: first pick of a path, unpick of the path, gestures other than
// pick and unpick, then constraining objects. The path tests must come first, since the path may
// itself be an edge and would otherwise be taken as a constraint.
bool VSWEEP_ui_on_path::gesture(QJUI_selection_s* selection) {
    GIT_pick_s pick{};
    GIT_ask_gesture_data(selection, &pick);
    const tag_t object = pick.object;
    const int code = SEL_ask_gesture(selection);
    if (path == NULL_TAG && code == GIT_GESTURE_SELECT) {
        if (plane != nullptr) plane->set_path(object, selection);
        if (axis != nullptr) axis->set_path(object, selection);
        set_gwif_sensitivity(true);
        OM_set_tag(this, pathAttId, object);
        return true;
    }
    if (code == GIT_GESTURE_DESELECT && object == path) {
        if (plane != nullptr) plane->set_path(NULL_TAG, selection);
        if (axis != nullptr) axis->set_path(NULL_TAG, selection);
        OM_set_tag(this, pathAttId, NULL_TAG);
        set_gwif_sensitivity(false);
        return true;
    }
    // Both elements get the gesture. After a drag both are evaluated again, so that the axis
    // follows the plane's position and not just the element whose handle was moved.
    if (code != GIT_GESTURE_SELECT && code != GIT_GESTURE_DESELECT) {
        if (plane != nullptr) plane->gesture(selection);
        if (axis != nullptr) axis->gesture(selection);
        if (code == GIT_GESTURE_DRAG) update();
        return true;
    }
    return constrain_through(object, code == GIT_GESTURE_SELECT);
}

// Turns a pick into a pass-through constraint on the active record, or an unpick back into the
// default one, and re-evaluates. An object that is neither edge nor face, or has no reference,
// leaves the record alone and returns false.
bool VSWEEP_ui_on_path::constrain_through(tag_t object, bool pick) {
    const int kind = is_edge(object) ? 2 : is_face(object) ? 8 : 0;
    if (kind == 0 || MOD_UI_ask_ref_of_disp_entity(object) == NULL_TAG) return false;
    CONSTR_MNGMT_data_t* record = active_record();
    if (record == nullptr) return false;
    const bool plane_record = record == plane_constr_data;
    if (pick) {
        // The record holds one object, so a second pick replaces the first, which must lose its
        // highlight and its place in the selection. The stored tag may be a reference, so its
        // display entity is tried first and the tag itself is the fallback.
        if (record->kind == 2 && record->through != NULL_TAG) {
            tag_t shown = MOD_UI_disp_entity_of_ref(record->through);
            if (shown == NULL_TAG) shown = record->through;
            SEL_selected_object_s before{};
            before.object = shown;
            SEL_unhighlight_single(&before);
            SEL_find_and_remove_from_list(&module.selection, shown);
        }
        // A picked face, for example, gives kind 2, through_kind 8 and solution 7; an edge differs
        // only in through_kind 2. Solution 7 lies outside the cycled range 1 to 6, and cycle
        // leaves it alone while kind is 2.
        record->kind = 2;
        record->mode = 2;
        record->solution = 7;
        record->through = object;
        record->through_kind = kind;
        record->sense = 1;
    } else {
        record->kind = 1;
        record->mode = 1;
        record->through = NULL_TAG;
        record->sense = -1;
        record->flag = 0;
        // Back inside the cycled range, with a starting solution for each record: 1 for the plane,
        // 2 for the axis.
        record->solution = plane_record ? 1 : 2;
    }
    update();
    return true;
}

// A line, a datum axis, or an awake straight edge.
bool VSWEEP_ui_on_path::is_straight_path() {
    const auto* e = hx::entity::find(path);
    if (e == nullptr) return false;
    if (e->type == ENTITY_TYPE_LINE || e->type == ENTITY_TYPE_DATUM_AXIS) return true;
    return is_edge(path) && EREF_is_linear(MOD_UI_ask_ref_of_disp_entity(path));
}

void VSWEEP_ui_on_path::cycle(DLG_cb_data_s*, QJUI_value_cb_s*, tag_t axis_datum, tag_t plane_datum) {
    CONSTR_MNGMT_data_t* record = active_record();
    if (record == nullptr) return;
    // With a pass-through object the solution number stays fixed, and the two alternatives are the
    // values 0 and 1 of flag.
    if (record->kind == 2) {
        record->flag = record->flag != 0 ? 0 : 1;
        update();
        return;
    }
    // Up by one; 7 wraps to 1, so the solutions run 1 to 6.
    auto next = [](int solution) { return solution + 1 >= 7 ? 1 : solution + 1; };
    // For the plane on a straight path just solutions 1 and 4 alternate, and any other number goes
    // to 1. In all other cases the number steps up: 2 gives 3, and 6 gives 1.
    if (is_straight_path() && menu_option == 0)
        record->solution = record->solution == 1 ? 4 : 1;
    else
        record->solution = next(record->solution);
    // The datums must be moved to the new solution before their directions are read below;
    // otherwise the test would judge the previous one.
    update();
    // A solution that puts the axis along the plane normal is passed over.
    // The directions are the given datums' own: the sweep dialog's plane is
    // a section's, not an element of this dialog.
    double axis_direction[3] = {0, 0, 0}, normal[3] = {0, 0, 0};
    // Without both datums there is nothing to compare, and the new solution stands.
    if (axis_datum == NULL_TAG || plane_datum == NULL_TAG) return;
    DAXIS_ask_direction(axis_datum, axis_direction);
    DPLANE_ask_direction(plane_datum, normal);
    // The cross product vanishes when the two directions are parallel. Axis (0,0,1) with normal
    // (0,0,1) gives (0,0,0) and is passed over; axis (1,0,0) with that normal gives (0,-1,0),
    // squared length 1, and is kept.
    const double c[3] = {axis_direction[1] * normal[2] - axis_direction[2] * normal[1],
                         axis_direction[2] * normal[0] - axis_direction[0] * normal[2],
                         axis_direction[0] * normal[1] - axis_direction[1] * normal[0]};
    // One hundredth of the angular tolerance. Squared length is compared with the squared limit,
    // which saves the square root.
    const double limit = 0.01 * TOLER_ask_angular_tol();
    if (c[0] * c[0] + c[1] * c[1] + c[2] * c[2] <= limit * limit) {
        record->solution = next(record->solution);
        update();
    }
}

// The order matters: the plane is evaluated first, its position value is copied to the axis, and
// only then is the axis evaluated. The other way round the axis would lag one position behind.
int VSWEEP_ui_on_path::update() {
    if (plane != nullptr) plane->update();
    if (plane != nullptr && axis != nullptr) axis->set_exp_value(plane->ask_exp_value());
    if (axis != nullptr) axis->update();
    return 0;
}

// Missing elements are skipped, so this also works for a dialog whose elements were not made.
void VSWEEP_ui_on_path::apply() {
    if (axis != nullptr) axis->apply();
    if (plane != nullptr) plane->apply();
}

void VSWEEP_ui_on_path::cancel() {
    if (axis != nullptr) axis->cancel();
    if (plane != nullptr) plane->cancel();
}

// Every part is let go even when a host error stops another; the first
// error then passes on.
void VSWEEP_ui_on_path::release_records() {
    // All pointers are read before any part runs, so each part works from its own copy and does
    // not depend on what another part has already cleared.
    auto* widget = static_cast<DLG_cb_data_s*>(gwif);
    void* const records[2] = {plane_constr_data, axis_constr_data};
    auto* context = static_cast<QJUI_selection_s*>(selection);
    // The widget and the records are let go first and their attributes cleared afterwards. With
    // the attributes null, a later call, such as implement_destroy after on_undo_allocate, does
    // not free them again.
    brevel::end_all(
        [widget] {
            if (widget != nullptr) MT_gwif_delete(widget);
        },
        [this, widget] {
            if (widget != nullptr) OM_set_pointer(this, gwifAttId, nullptr);
        },
        // What the context holds goes with the dialog: the next run starts empty.
        [context] {
            if (context != nullptr) SEL_clear_list(context);
        },
        [&records] {
            for (void* record : records) SM_free(record);
        },
        [this, &records] {
            if (records[0] != nullptr) OM_set_pointer(this, plane_constr_dataAttId, nullptr);
        },
        [this, &records] {
            if (records[1] != nullptr) OM_set_pointer(this, axis_constr_dataAttId, nullptr);
        });
}

// Lets go of the widget, the records and the selection, but not of the two elements, which
// implement_destroy deletes.
void VSWEEP_ui_on_path::on_undo_allocate() { release_records(); }

// The dialog goes whatever happens: a host error while it lets go is logged,
// and its elements go one by one, each whatever the other's deletion meets.
void VSWEEP_ui_on_path::implement_destroy() {
    // Swallows the error of one part after logging it, so the parts after it still run and nothing
    // is thrown out of the destruction.
    const auto best_effort = [](auto&& part) {
        try {
            part();
        } catch (...) {
            brevel::log_dropped_host_error();
        }
    };
    best_effort([this] { release_records(); });
    best_effort([this] { brevel::vsweep::delete_element(this, axisAttId, axis); });
    best_effort([this] { brevel::vsweep::delete_element(this, planeAttId, plane); });
}

}  // namespace Norvik
