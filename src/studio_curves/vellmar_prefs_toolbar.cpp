// The free-form preference toolbar and menubar entries: the preview
// resolution combo, the toggles for trimmed animation, the triangular mesh,
// associative free-form editing and the skeleton grid, and the object-display
// action that recolours the objects the user selects.
#include <exception>
#include <iterator>
#include <vector>

#include "frame/modl_ui_prefs.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdefaults/cd.h"
#include "hxdialog/mb.h"
#include "hxdialog/mb_toggle.h"
#include "hxdialog/mt_toolbar.h"
#include "hxdialog/mt_toolbar_sensitivity.h"
#include "hxdialog/sel.h"
#include "hxdialog/sel_class.h"
#include "hxdialog/sel_gesture_lists.h"
#include "hxdialog/ui_interaction.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_refresh.h"
#include "hxentity/entity_display.h"
#include "hxentity/entity_true_color.h"
#include "hxentity/uico.h"
#include "hxfeature/frec.h"
#include "hxfeature/frec_faces.h"
#include "hxmodel/divide.h"
#include "hxmodel/modl_prefs.h"
#include "hxpartdoc/context_work_part.h"
#include "hxpartdoc/part.h"
#include "hxprefs/pman.h"
#include "hxsketch/sketch_wcs.h"
#include "hxsketch/skeleton_grid.h"
#include "studio_curves/vellmar_prefs.h"

namespace {

// Carries values between the free-form preferences and their toolbar and menubar controls, and
// runs an interactive recolouring command. The combo handle and the object-display class filter
// live in one static record, and updating or unregistering the combo does nothing while that
// handle is null. A choice in the combo reaches the preference through the combo's callback, while
// a work-part change or a refill brings the preference back into the combo. The toggle handlers
// pass the menubar's state on. The recolouring command gathers objects from a preselection, a
// selection dialog or both, then writes one colour to them.
constexpr const char* kSource = "vellmar_prefs_toolbar";
constexpr const char* kComboId = "QJ_VELLMAR_PREVIEW_RESOLUTION";

// Entry i is preview resolution i.
constexpr const char* kResolutions[] = {"None", "Coarse", "Standard", "Fine", "Extra Fine", "Super Fine", "Ultra Fine"};
// Seven entries give valid values 0 to 6; 7 is the first value that the fallback check turns away.
constexpr int kResolutionCount = static_cast<int>(std::size(kResolutions));
constexpr int kDefaultResolution = 2;

constexpr int kToggleTrimmedAnimation = 48129;
constexpr int kToggleTriangularMesh = 48130;
constexpr int kToggleAssociativeFreeForm = 48131;

constexpr int kStateCommandActive = 6;
constexpr int kStateObjectDisplay = 58;
constexpr int kStateNoHistory = 182;

constexpr int kSelectionMode = (1 << 23) | (1 << 24);
constexpr int kObjectDisplayTypes[] = {14, 198, 191, 232, 237, 238, 134, 177, 248, 158, 87, 86, 88, 98, 90, 99, 145, 97, 154};
constexpr int kColourOk = -2;
constexpr int kColourUnset = -3;

// What the toolbar keeps for the host's lifetime.
struct ToolbarState {
    MT_toolbar_combobox_t combo = nullptr;
    // The object-display filter, built on first use and saved back after
    // every use, so the user's changes to it last.
    SEL_class_filter_s filter{};
    SEL_class_filter_s shadow{};
    bool filter_first_use = true;
};

// The record is built on the first call, so callers need no start-up order, and all of them share
// the same handle and filter.
ToolbarState& toolbar() {
    static ToolbarState state;
    return state;
}

// The objects a selection holds.
std::vector<tag_t> held_objects(const QJUI_selection_s* selection) {
    // The tags are copied out and the list is freed on return, so a caller can change the
    // selection while it walks the result.
    SEL_list_p list = SEL_ask_list(selection);
    brevel::ScopeExit free_list([list] {
        if (list != nullptr) SEL_free_list(list, false);
    });
    std::vector<tag_t> objects;
    int cursor = 0;
    for (tag_t object = SEL_find_next_in_list(list, &cursor); object != NULL_TAG;
         object = SEL_find_next_in_list(list, &cursor))
        objects.push_back(object);
    return objects;
}

// Only state 1 counts as on; any other answer from the menubar is stored as off.
bool toggle_on(int button) { return MB_ask_toggle_state(MB_ask_main_menubar(), button) == 1; }

// Starts from Standard (2), which is the answer if the host writes nothing; -1 from the host means
// the preference was never set.
int current_resolution() {
    int value = kDefaultResolution;
    JAX_MODL_PREFS_get_preview_resolution(&value);
    return value;
}

void select_resolution(int value) { MT_select_toolbar_combobox_value(toolbar().combo, value); }

void store_resolution(int value) {
    JA_MODL_PREFS_set_preview_resolution(value);
    modl_pref_update_preview_resolution();
}

// Items go in before a value is selected, since the selection refers to them. A stored 3 just
// selects "Fine" and leaves the preference alone; only a stored -1 goes on to choose and store a
// fallback.
void VELLMAR_prefs_fill_preview_combo() {
    MT_set_toolbar_combobox_items(toolbar().combo, kResolutionCount, kResolutions);
    const int value = current_resolution();
    if (value != -1) {
        select_resolution(value);
        return;
    }
    // Never set: the customer default becomes the preference. A default off
    // the combo's entries would leave a preference nothing can show.
    int fallback = kDefaultResolution;
    PMAN_ask_int("Model_Preview_Resolution_Settings", &fallback);
    // A customer default of 9 is past the last entry, 6, so it becomes 2, "Standard"; a negative
    // one ends the same way.
    if (fallback < 0 || fallback >= kResolutionCount) fallback = kDefaultResolution;
    select_resolution(fallback);
    store_resolution(fallback);
}

// Serves all three callback slots of the combo, so the reason decides what happens. A choice is
// only stored, because the combo already shows it; a refill rebuilds the items and the selection.
void VELLMAR_prefs_preview_combo_cb(MT_toolbar_combobox_t, void*, MT_toolbar_combobox_cb_data_s* callback_data) {
    if (callback_data == nullptr) {
        ERROR_assertion_failed(kSource, __LINE__, "callback_data != NULL");
        return;
    }
    switch (callback_data->reason) {
    case MT_COMBO_REASON_CHOSEN:
        store_resolution(callback_data->value);
        break;
    case MT_COMBO_REASON_REFILL:
        VELLMAR_prefs_fill_preview_combo();
        break;
    case MT_COMBO_REASON_ACTIVATED:
    case 5:
        break;
    default:
        ERROR_note(kSource, __LINE__, "Unknown callback reason");
        break;
    }
}

// The menubar's no-history state follows the work part.
void apply_work_part_state() {
    // With no work part the no-history state stays as it was.
    const tag_t work_part = CONTEXT_ask_work_part();
    if (work_part == NULL_TAG) return;
    const tag_t cm_part = PART_ask_cm_part_of_part(work_part);
    // A work part without a CM part counts as having history, so the state is left rather than
    // entered.
    if (cm_part != NULL_TAG && CM_part_ask_no_history(cm_part))
        smUIenterState(kStateNoHistory);
    else
        smUIexitState(kStateNoHistory);
}

void VELLMAR_prefs_work_part_changed_cb(void*) {
    VELLMAR_prefs_update_preview_combo();
    apply_work_part_state();
}

void VELLMAR_prefs_create_preview_combo() {
    MT_toolbar_combobox_data_s data{};
    MT_init_toolbar_combobox_data(&data, VELLMAR_prefs_preview_combo_cb, VELLMAR_prefs_preview_combo_cb,
                                  VELLMAR_prefs_preview_combo_cb);
    // The handle is kept even when null: a failed registration then leaves the record as if never
    // registered, and a later register call tries again.
    toolbar().combo = MT_register_toolbar_combobox(kComboId, &data);
    if (toolbar().combo == nullptr) {
        ERROR_assertion_failed(kSource, __LINE__, "combo_id != NULL");
        return;
    }
    MT_set_toolbar_combobox_sensitivity(toolbar().combo, CONTEXT_ask_root_part() != NULL_TAG);
    // Added only once the combo exists. From here each work-part change selects the new current
    // resolution and sets the no-history state again.
    CONTEXT_add_chg_work_part_cb(VELLMAR_prefs_work_part_changed_cb, nullptr);
}

// ---------------------------------------------------------------- object display

int VELLMAR_prefs_obj_disp_filter_cb(tag_t object, QJUI_selection_s*, void*) {
    return UI_ASSY_filter_members(object, false) ? 1 : 0;
}

// The shadow is copied last so that it starts out identical to the finished filter. Clearing the
// flag keeps later runs from rebuilding the filter over the user's changes.
void build_object_display_filter() {
    ToolbarState& t = toolbar();
    SEL_clear_class_filter(&t.filter);
    SEL_enable_standard_types(&t.filter);
    SEL_enable_class_types(&t.filter, static_cast<int>(std::size(kObjectDisplayTypes)), kObjectDisplayTypes);
    SEL_enable_all_faces(&t.filter, false);
    t.shadow = t.filter;
    t.filter_first_use = false;
}

// Moves the objects taken over from the preselection into the selection: a
// feature stands for its top faces.
void VELLMAR_prefs_convert_inherited_selection(QJUI_selection_s* inherited, QJUI_selection_s* selection,
                                               std::vector<tag_t>& lit) {
    // A copy is walked because the loop removes each object from the inherited list.
    const std::vector<tag_t> taken = held_objects(inherited);
    for (tag_t object : taken) {
        SEL_find_and_remove_from_list(inherited, object);
        FEATURE_RECORD_p_t feature = FREC_ask_frec_of_tag(object);
        if (feature == nullptr) {
            SEL_add_to_list(selection, object);
            continue;
        }
        // The feature's own highlight goes first, since its top faces are lit in its place.
        MODL_unhighlight_frec(feature);
        int count = 0;
        tag_t* faces = nullptr;
        FREC_ask_top_faces(feature, &count, &faces);
        brevel::ScopeExit free_faces([faces] { SM_free(faces); });
        for (int i = 0; i < count; ++i) {
            // A nonzero answer skips the face: it is neither lit here nor recorded, so the
            // clean-up will not unlight something this loop did not light.
            if (SEL_add_to_list(selection, faces[i]) != 0) continue;
            // Recorded before it is lit, so the caller's guard unlights it even if a later step
            // throws.
            lit.push_back(faces[i]);
            DSS_HILT_highlight_object(faces[i]);
        }
    }
}

void recolour(const std::vector<tag_t>& objects) {
    if (objects.empty()) return;
    int initial = 0;
    // The dialog opens on the first object's colour, even when the others differ.
    ES_ask_entity_true_color(objects.front(), &initial);
    int* colours = nullptr;
    logical free_colours = false;
    const int response = UICO_create_color_cube_dialog("Color", 1, &initial, nullptr, nullptr, &colours, &free_colours);
    // Covers the early return below as well, so a cancelled dialog still gives its array back when
    // the host says it must be freed.
    brevel::ScopeExit give_back([&] {
        if (free_colours) SM_free(colours);
    });
    // An answer other than OK, a missing array or an unset colour leaves all the objects as they
    // were.
    if (response != kColourOk || colours == nullptr || colours[0] == kColourUnset) return;
    for (tag_t object : objects) {
        ES_write_color(object, colours[0]);
        DSS_REGEN_regen_object(object);
    }
}

// Collects the objects and hands them to the recolouring step. The filter must be built before
// either selection is initialised from it, and a preselection must be converted before the dialog
// runs, so that the dialog opens with those objects already held.
void select_and_recolour() {
    ToolbarState& t = toolbar();
    SEL_set_default_scope(3);
    SEL_set_default_shadow_scope(2);
    if (t.filter_first_use) build_object_display_filter();

    QJUI_selection_s selection{};
    SEL_set_filter_proc(&selection, VELLMAR_prefs_obj_disp_filter_cb, nullptr);
    SEL_init_select_class(&selection, kSelectionMode, &t.filter, &t.shadow);
    // A second set-up that also takes features, for the preselection.
    SEL_class_filter_s with_features = t.filter;
    const int feature_type = SEL_type_feature;
    SEL_enable_class_types(&with_features, 1, &feature_type);
    QJUI_selection_s inherited{};
    SEL_set_filter_proc(&inherited, VELLMAR_prefs_obj_disp_filter_cb, nullptr);
    SEL_init_select_class(&inherited, kSelectionMode, &with_features, &t.shadow);
    // The faces lit here for a preselected feature are lit only while the
    // action runs; the host unlights what the user picked.
    std::vector<tag_t> lit;
    // Runs on normal return and on an exception. The face list and both selections are declared
    // earlier, so they still exist when it does.
    brevel::ScopeExit free_lists([&] {
        brevel::end_all(
            [&] {
                for (tag_t face : lit) DSS_HILT_unhighlight_object(face);
            },
            [&] { SEL_free_select_class(&inherited); }, [&] { SEL_free_select_class(&selection); });
    });

    // Neither 1 nor 2, the answers that end the command below, so a run that skips the dialog goes
    // straight on to the colour.
    int response = 3;
    const int taken = SEL_inherit_persistent_list(0, 0, &inherited);
    if (taken > 0) VELLMAR_prefs_convert_inherited_selection(&inherited, &selection, lit);
    int search_hierarchy = 0;
    cdUIgetDefault("QJ_searchObjectHierarchy", cdUI_INT, cdUI_ANY_UNITS, &search_hierarchy);
    // With 3 objects taken and the default at 0, the dialog is skipped and those objects are
    // recoloured at once. With nothing taken, or with the default nonzero, the user is asked; a
    // nonzero return then ends the command only when the default is 0.
    if (taken <= 0 || search_hierarchy != 0) {
        if (SEL_select_class_or_inherit("Select objects to edit", &selection, &response) != 0 && search_hierarchy == 0)
            response = 2;
    }
    // Read from the main selection, not the inherited one, so the feature type added to the copy
    // never reaches the saved filter. It comes before the response test so that filter changes
    // survive a cancelled dialog too.
    SEL_ask_class_filter(&selection, &t.filter);
    if (response == 1 || response == 2) return;
    recolour(held_objects(&selection));
}

}  // namespace

// ---------------------------------------------------------------- combo

void VELLMAR_init_preview_resolution_combo() {
    MT_toolbar_combobox_attributes_s attributes{};
    MT_init_toolbar_combobox_attributes(&attributes, kComboId, "Preview Resolution",
                                        "Controls the resolution of the preview grid.");
    attributes.width = 10;
    attributes.list_rows = 10;
    attributes.editable = true;
    attributes.sorted = true;
    attributes.shown = false;
    MT_init_toolbar_combobox(&attributes);
}

void VELLMAR_register_preview_resolution_combo() {
    // A second call while registered would otherwise replace the handle and add another work-part
    // callback.
    if (toolbar().combo != nullptr) return;
    VELLMAR_prefs_create_preview_combo();
    if (toolbar().combo != nullptr) VELLMAR_prefs_fill_preview_combo();
}

void VELLMAR_unregister_preview_resolution_combo() {
    if (toolbar().combo == nullptr) return;
    MT_unregister_toolbar_combobox(toolbar().combo);
    // Without this reset, a later work-part change would select a value in a combo that is gone,
    // and registering again would return early.
    toolbar().combo = nullptr;
}

void VELLMAR_prefs_update_preview_combo() {
    if (toolbar().combo == nullptr) return;
    select_resolution(current_resolution());
}

// ---------------------------------------------------------------- toggles

int VELLMAR_prefs_trim_anim(int button, void*, MB_callback_info_t*) {
    VELLMAR_prefs_set_trim_anim(toggle_on(button));
    return 0;
}

int VELLMAR_prefs_tri_mesh(int button, void*, MB_callback_info_t*) {
    VELLMAR_prefs_set_tri_mesh(toggle_on(button));
    return 0;
}

int VELLMAR_prefs_asso_ff(int button, void*, MB_callback_info_t*) {
    JA_MODL_PREFS_set_associative_edit_free_form(MB_ask_toggle_state(MB_ask_main_menubar(), button));
    return 0;
}

int VELLMAR_prefs_show_grid(int button, void*, MB_callback_info_t*) {
    vellmar_update_grid_pref_toolbar(MB_ask_toggle_state(MB_ask_main_menubar(), button) != 0 ? 1 : 0);
    return 0;
}

void vellmar_update_grid_pref_toolbar(int on) {
    const tag_t grid = SKELETON_GRID_ask_grid_current_product_context();
    SKELETON_GRID_parameters_s parameters{};
    // The parameters are read first so that writing them back changes visibility alone; if they
    // cannot be read, the grid is left untouched.
    if (SKELETON_GRID_ask_grid_parameters(grid, &parameters) != 0) return;
    parameters.visible = on;
    SKELETON_GRID_set_grid_parameters(grid, &parameters);
    SKELETON_GRID_activate_grid(grid);
}

// Unlike the other two toggles, the associative one starts from a cdUI value rather than a
// preference getter. The last call runs the work-part handler by hand to set the initial
// no-history state; its combo half does nothing if the combo is not registered yet.
void VELLMAR_prefs_init_internal() {
    MB_menubar_t menubar = MB_ask_main_menubar();
    MB_set_toggle_state(menubar, kToggleTrimmedAnimation, VELLMAR_prefs_ask_trim_anim());
    MB_set_toggle_state(menubar, kToggleTriangularMesh, VELLMAR_prefs_ask_tri_mesh());
    int associative = 0;
    cdUIaskoutput_editff_assoc(&associative);
    MB_set_toggle_state(menubar, kToggleAssociativeFreeForm, associative != 0);
    VELLMAR_prefs_work_part_changed_cb(nullptr);
}

// ---------------------------------------------------------------- object display

int VELLMAR_prefs_obj_disp(int, void*, MB_callback_info_t*) {
    // Sampled once, before anything is entered, so the guard ends the same kind of interaction
    // that was begun even if the state changes while the user is selecting.
    const bool command_active = smUIinState(kStateCommandActive);
    smUIenterState(kStateObjectDisplay);
    if (command_active) {
        UI_begin_special_interaction();
        DSS_ATTN_enter_special_function();
    } else {
        UI_begin_exception_interaction();
    }
    // Undoes the steps in reverse order, and also when an exception leaves the function.
    brevel::ScopeExit end_interaction([command_active] {
        if (command_active) {
            DSS_ATTN_exit_special_function();
            UI_end_special_interaction();
        } else {
            UI_end_exception_interaction();
        }
        smUIexitState(kStateObjectDisplay);
    });
    try {
        select_and_recolour();
    } catch (const Norvik::Error::Exception& e) {
        // The error is noted here and still reaches the caller; the guard above ends the
        // interaction as it passes.
        ERROR_note(kSource, __LINE__, "%s", e.what());
        throw;
    }
    return 0;
}
