// Point Set Alignment's command: the pick rules of each mode, the numbered
// point labels, the registration under its own mark, and the toolbar's
// Preview, OK and Cancel.
#include "earlier_release/solids/cpm_ui.h"

#include <algorithm>
#include <string>

#include "earlier_release/solids/om_class_methods.h"
#include "earlier_release/solids/undo_step.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxdialog/git_snap.h"
#include "hxdialog/gwif.h"
#include "hxdialog/infer_pt.h"
#include "hxdialog/sel.h"
#include "hxdialog/sel_std_types.h"
#include "hxdialog/uipos.h"
#include "hxdisplay/dss_layout.h"
#include "hxdisplay/dss_regen.h"
#include "hxdisplay/dss_temp.h"
#include "hxdisplay/dss_view.h"
#include "hxfeature/cmerr.h"
#include "hxmesh/facet_body.h"
#include "hxmesh/icp.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/update.h"
#include "hxundo/undo.h"
#include "sheet_editing/futil_selection.h"

namespace {

// The same text names the mark when it is set, undone to, deleted and kept, so every call speaks
// of one mark.
constexpr const char* kMarkName = "Point Set Xform";
constexpr const char* kSource = "cpm_ui";
// These values are both the indexes into the items array of build_toolbar and the item numbers
// given to mtChangeItemSensitivity, so a new item goes before TB_COUNT, which sizes the array.
enum ToolbarItem { TB_FACETS, TB_SOURCE, TB_REFERENCE, TB_CONSTRAINT, TB_PREVIEW, TB_OK, TB_CANCEL, TB_POSTCONSTRUCTOR, TB_COUNT };

// The labels' counters, the group their displays join, and the mark of the
// last registration.
struct Module {
    // The last number given out. It is raised before use, so the first source point is S1.
    int source_labels = 0;
    int reference_labels = 0;
    // Taken afresh at each start of the command; 0 means there is no group for OK to delete.
    int group_label = 0;
    // 0 means no registration is pending. Undoing and keeping both zero it before they act, so one
    // registration is settled only once.
    int registration_mark = 0;
};

// The static outlives a single run of the command, which is why CPM_UI_create resets the counters
// and the mark at its start.
Module& module() {
    static Module m;
    return m;
}

// The cast holds only because each registration in this file passes a CPM_UI_appl_data_s pointer
// as its client.
CPM_UI_appl_data_s* data_of(void* client) { return static_cast<CPM_UI_appl_data_s*>(client); }

// Turns a typed callback into the untyped signature the dialog items take. The callback is a
// template argument, so each instance is a plain function with no state of its own.
template <int (*Callback)(DLG_cb_data_s*, CPM_UI_appl_data_s*, QJUI_value_cb_s*)>
int through(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    return Callback(dialog, data_of(client), value);
}

// Preview and OK follow CPM_UI_complete, so this runs after each change to the picks. Without a
// toolbar there is nothing to set.
void update_toolbar(CPM_UI_appl_data_s* d) {
    if (d->toolbar == nullptr) return;
    const bool complete = CPM_UI_complete(d);
    mtChangeItemSensitivity(d->toolbar, TB_PREVIEW, complete);
    mtChangeItemSensitivity(d->toolbar, TB_OK, complete);
}

// The pointer is dropped first so that update_toolbar does nothing from here on. The box is found
// by its id and not by the pointer, so a repeated call, or one with no toolbar stored, does no
// harm.
void delete_toolbar(CPM_UI_appl_data_s* d) {
    d->toolbar = nullptr;
    if (DLG_cb_data_s* box = MT_gwif_ask_dialog_data(CPM_UI_TOOLBAR_ID)) MT_gwif_delete(box);
}

// The absolute position of a pick: the snapped point, or the cursor in the
// active view.
void CPM_UI_get_abs_pnt(QJUI_selection_s* selection, bool snapped, double point[3], SEL_selected_object_s* picked) {
    point[0] = point[1] = point[2] = 0;
    // Only this branch fills picked->object; a free cursor position leaves it as the caller set
    // it.
    if (snapped) {
        GIT_snap_data_s snap{};
        GIT_ask_snap_data(selection, &snap);
        INFER_PT_ask_rectified_pos(&snap, point);
        tag_t second = NULL_TAG;
        INFER_PT_ask_snap_objects(&snap, &picked->object, &second);
        return;
    }
    // The screen position is first brought into the current view and then mapped to absolute
    // coordinates through the active view.
    GIT_pick_s pick{};
    GIT_ask_gesture_data(selection, &pick);
    const UIPOS_position_s at{pick.screen[0], pick.screen[1], pick.view};
    double in_view[3] = {0, 0, 0};
    UIPOS_in_current_view(&at, in_view);
    MAP_view_to_abs(DISPLAY_ask_tag_of_active_vseq(), in_view, point);
}

// A marker and its label "S<n>" or "R<n>", each a protected display of its own.
void show_point(const double point[3], const std::string& text) {
    const int marker = DSS_TEMP_new_label();
    {
        // The guard ends the marker's label at the close of this block, before the text opens its
        // own, and also when the display call throws.
        const brevel::ScopeExit end_label([marker] { DSS_TEMP_end_label(marker); });
        DSS_TEMP_set_protect_status(marker, true);
        DSS_TEMP_display_markers(-1, 1, 3, 3, 1, point);
    }
    const int label = DSS_TEMP_new_label();
    const brevel::ScopeExit end_label([label] { DSS_TEMP_end_label(label); });
    DSS_TEMP_set_protect_status(label, true);
    DSS_TEMP_view_spec_s view{};
    DSS_TEMP_get_view_spec_from_opt(-1, &view);
    DSS_TEMP_display_text(&view, 0, 3, point, text.c_str(), 0.125, 3);
}

// Picks count only while a point set is being defined. After a preview or in facet mode they are
// ignored, so the sets can't change unnoticed.
void add_point(CPM_UI_appl_data_s* d, QJUI_selection_s* selection, bool snapped) {
    if (d->mode != CPM_UI_SOURCE && d->mode != CPM_UI_REFERENCE) return;
    std::array<double, 3> point{};
    SEL_selected_object_s picked{};
    CPM_UI_get_abs_pnt(selection, snapped, point.data(), &picked);
    Module& m = module();
    const bool source = d->mode == CPM_UI_SOURCE;
    // Points are added only here, and the counters and sets are cleared together in clean_up, so
    // the label follows the index: with two source points stored, the next is S3 and sits at
    // source[2].
    const int number = source ? ++m.source_labels : ++m.reference_labels;
    show_point(point.data(), (source ? "S" : "R") + std::to_string(number));
    (source ? d->source : d->reference).push_back(point);
    // A free position has no object to show as selected; a snapped one joins the selection list.
    if (snapped && picked.object != NULL_TAG) SEL_add_to_list(selection, &picked);
}

// Bodies change only in facet mode. A release removes the first matching entry, and the test
// against end() is needed because erasing end() is undefined.
void take_body_pick(CPM_UI_appl_data_s* d, tag_t object, bool selected) {
    if (d->mode != CPM_UI_FACETS || object == NULL_TAG) return;
    if (selected) {
        d->bodies.push_back(object);
        return;
    }
    const auto at = std::find(d->bodies.begin(), d->bodies.end(), object);
    if (at != d->bodies.end()) d->bodies.erase(at);
}

// Copies the host's array into a vector and frees the array on the way out. A failed extraction
// gives an empty list, and a negative count is raised to 0 so that the range never runs backwards.
std::vector<tag_t> pick_list(QJUI_selection_s* selection) {
    int count = 0;
    tag_t* objects = nullptr;
    if (SEL_extract_objects(selection, &count, &objects) != 0) return {};
    const brevel::ScopeExit free_objects([objects] { SM_free(objects); });
    return std::vector<tag_t>(objects, objects + std::max(count, 0));
}

int gesture_cb(void* client, QJUI_selection_s* selection) {
    CPM_UI_appl_data_s* d = data_of(client);
    const int gesture = SEL_ask_gesture(selection);
    switch (gesture) {
    case GIT_GESTURE_POSITION:
    case GIT_GESTURE_SNAP_POSITION:
        add_point(d, selection, gesture == GIT_GESTURE_SNAP_POSITION);
        break;
    case GIT_GESTURE_SELECT: {
        const std::vector<tag_t> list = pick_list(selection);
        // The last entry of the list is taken as the new pick.
        if (!list.empty()) take_body_pick(d, list.back(), true);
        break;
    }
    case GIT_GESTURE_RECT_SELECT:
        if (d->mode == CPM_UI_FACETS)
            for (tag_t t : pick_list(selection)) d->bodies.push_back(t);
        break;
    case GIT_GESTURE_RECT_DESELECT:
        d->bodies.clear();
        // The remaining bodies are read afresh from the whole list, where the rectangle select
        // above appends to what is there.
        if (d->mode == CPM_UI_FACETS) d->bodies = pick_list(selection);
        break;
    default:
        // Other gestures change no pick, so the toolbar needs no update.
        return 0;
    }
    update_toolbar(d);
    return 0;
}

// A pick or release on the main dialog's selection item.
int selection_item_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    CPM_UI_appl_data_s* d = data_of(client);
    // A nonzero integer is a pick and zero a release; take_body_pick checks the mode.
    take_body_pick(d, value->object, value->integer != 0);
    update_toolbar(d);
    return 0;
}

// Setting a mode also leaves the previewed state, so the next OK registers again with the picks as
// they then stand.
void set_mode_prompt(CPM_UI_appl_data_s* d, int mode, const char* prompt) {
    d->mode = mode;
    mtPromptArea(prompt);
    update_toolbar(d);
}

// Stores the box it is handed, so the buttons can be set here without waiting for the assignment
// in build_toolbar.
int toolbar_postconstructor_cb(DLG_cb_data_s* box, void* client, QJUI_value_cb_s*) {
    CPM_UI_appl_data_s* d = data_of(client);
    d->toolbar = box;
    update_toolbar(d);
    return 1;
}

// The index is the constraint number, in the same order as the prompts of
// CPM_UI_set_constraint_cb. The radio box is told there are 4 entries, so both arrays must keep
// that length.
const char* const kConstraints[] = {"No Constraint", "X", "Y", "Z"};
const char* const kConstraintBitmaps[] = {"constraint.zbm", "constraint.zbm", "constraint.zbm", "constraint.zbm"};

void build_toolbar(CPM_UI_appl_data_s* d) {
    MT_item_s items[TB_COUNT];
    // The compiler can't check these variable arguments: each item gives its type, its slot and
    // then what that type expects, with 0 at the end. The radio box holds the address of
    // d->constraint, so d must outlive the toolbar.
    mtVaAddItems(MT_BUTTON_ITEM, &items[TB_FACETS], "Select Facet Bodies", "select_facet_bodies_lc.bmp",
                 MT_BUTTON_ITEM, &items[TB_SOURCE], "Define Source Point Set", "pointset_source_lc.bmp",
                 MT_BUTTON_ITEM, &items[TB_REFERENCE], "Define Reference Point Set", "pointset_reference_lc.bmp",
                 MT_RADIO_BOX_ITEM, &items[TB_CONSTRAINT], &d->constraint, "Constraint", 4, kConstraints,
                 MT_BUTTON_ITEM, &items[TB_PREVIEW], "Preview", "surface_shape_control_lc.bmp",
                 MT_BUTTON_ITEM, &items[TB_OK], "OK", "ok_lc.bmp",
                 MT_BUTTON_ITEM, &items[TB_CANCEL], "Cancel", "cancel_lc.bmp",
                 MT_OPEN_CB_ITEM, &items[TB_POSTCONSTRUCTOR], toolbar_postconstructor_cb, d, 0);
    items[TB_CONSTRAINT].choice_bitmaps = kConstraintBitmaps;
    // The constraint box sends both reasons to the same callback; the buttons send only their
    // activation.
    mtVaAddExtendedAttributes(-2,
        1, &items[TB_FACETS], 5, MT_REASON_ACTIVATE, through<CPM_UI_select_facet_cb>, d, 0, 0,
        1, &items[TB_SOURCE], 5, MT_REASON_ACTIVATE, through<CPM_UI_source_pts_cb>, d, 0, 0,
        1, &items[TB_REFERENCE], 5, MT_REASON_ACTIVATE, through<CPM_UI_reference_pts_cb>, d, 0, 0,
        1, &items[TB_CONSTRAINT], 5, MT_REASON_ACTIVATE, through<CPM_UI_set_constraint_cb>, d,
            MT_REASON_VALUE_CHANGED, through<CPM_UI_set_constraint_cb>, d, 0, 0,
        1, &items[TB_PREVIEW], 5, MT_REASON_ACTIVATE, through<CPM_UI_preview_cb>, d, 0, 0,
        1, &items[TB_OK], 5, MT_REASON_ACTIVATE, through<CPM_UI_ok_cb>, d, 0, 0,
        1, &items[TB_CANCEL], 5, MT_REASON_ACTIVATE, through<CPM_UI_cancel_cb>, d, 0, 0,
        0);
    MT_gwif_attributes_s attributes{};
    MT_gwif_init_attributes(&attributes, CPM_UI_TOOLBAR_ID);
    const int cursor[2] = {0, 0};
    MT_gwif_position_s position{};
    MT_gwif_init_pos_for_cursor(&position, cursor);
    d->toolbar = MT_gwif_create(TB_COUNT, items, &attributes, &position, true, d);
    update_toolbar(d);
}

// A toolbar still found under the fixed id is deleted before the new one is built, so two never
// share the id.
int CPM_UI_post_constructor(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    CPM_UI_appl_data_s* d = data_of(client);
    d->dialog = dialog;
    delete_toolbar(d);
    build_toolbar(d);
    return 1;
}

// Registered under three items of the main dialog, so it must bear being run more than once.
// Clearing d->dialog keeps OK and Cancel from ending the loop of a dialog that is gone.
int CPM_UI_destructor(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    CPM_UI_appl_data_s* d = data_of(client);
    delete_toolbar(d);
    d->dialog = nullptr;
    return 1;
}

// Allocates the selection once, zeroed; clean_up frees it. When the allocation fails the pointer
// stays null and CPM_UI_create gives up.
void CPM_UI_init_git_ctx(CPM_UI_appl_data_s* d) {
    if (d->selection == nullptr) d->selection = static_cast<QJUI_selection_s*>(SM_calloc(1, sizeof(QJUI_selection_s)));
    if (d->selection == nullptr) return;
    GIT_init_context(d->selection, d);
    GIT_debug_string(d->selection, "CPM_UI");
    GIT_set_gesture_mask(d->selection, 32);
    GIT_register_gesture_cb(d->selection, gesture_cb);
    SEL_enable_all_std_types(d->selection);
}

int CPM_UI__create_dialog(CPM_UI_appl_data_s* d) {
    MT_item_s items[5];
    mtVaAddItems(MT_SELECTION_ITEM, &items[0], d->selection, "",
                 MT_OPEN_CB_ITEM, &items[1], CPM_UI_post_constructor, d,
                 MT_CLOSE_CB_ITEM, &items[2], CPM_UI_destructor, d,
                 MT_ROLE25_CB_ITEM, &items[3], CPM_UI_destructor, d,
                 MT_ROLE33_CB_ITEM, &items[4], CPM_UI_destructor, d, 0);
    mtVaAddExtendedAttributes(-2, 1, &items[0], 5, MT_REASON_SELECTION_CHANGED, selection_item_cb, d, 0, 0, 0);
    MT_attributes_s attributes{};
    MT_init_attributes(&attributes, 0);
    int response = 0;
    // A response of 0 shows the dialog again. The special mode is entered and left on each pass,
    // so it is never held across two showings.
    while (response == 0) {
        brevel::SpecialUiMode special;
        response = mtDialogExtended("Select facets, point sets and contraints to map source point set to reference",
                                    "Point Set to Point Set Mapping", 5, items, &attributes);
    }
    // An unexpected response is reported only when checking is on, and is still returned to the
    // caller.
    if (response != MT_OK_RESPONSE && response != MT_CANCEL_RESPONSE && MACH__checking_level > 0)
        ERROR_assertion_failed("cpm_ui_dlg", __LINE__, "FALSE");
    return response;
}

// Takes back the last registration (a preview) and forgets its mark.
void undo_registration() {
    // The mark is copied and zeroed before the undo, so a second call, from a scope guard for
    // example, returns at once.
    Module& m = module();
    const int mark = m.registration_mark;
    m.registration_mark = 0;
    if (mark == 0) return;
    brevel::end_all([mark] { UNDO_QJ_undo_to_mark(mark, kMarkName); }, [mark] { UNDO_QJ_delete_mark(mark, kMarkName); });
}

// The registration kept: its mark becomes the designer's undo step.
void keep_registration() {
    // Zeroing the mark is what stops the drop_preview guard of CPM_UI_create from undoing a
    // registration that was accepted.
    Module& m = module();
    const int mark = m.registration_mark;
    m.registration_mark = 0;
    undo_step::keep(mark, kMarkName);
}

// The order matters: the highlight is removed while the list of bodies still exists, and the
// selection is freed only after the toolbar whose callbacks use it.
void clean_up(CPM_UI_appl_data_s* d) {
    Module& m = module();
    brevel::end_all(
        [d] {
            if (!d->bodies.empty()) DSS_HILT_highlight_list(static_cast<int>(d->bodies.size()), d->bodies.data(), false);
        },
        [d] { delete_toolbar(d); },
        [d, &m] {
            d->bodies.clear();
            d->source.clear();
            d->reference.clear();
            SM_free(d->selection);
            d->selection = nullptr;
            m.source_labels = m.reference_labels = 0;
        });
}

}  // namespace

// Needs a body and at least three points in each set. Equal sizes are not asked for here: three
// source and four reference points enable the buttons, and CPM_UI_register then answers 1.
bool CPM_UI_complete(const CPM_UI_appl_data_s* d) {
    return !d->bodies.empty() && d->source.size() > 2 && d->reference.size() > 2;
}

// Returns 0 on success, 1 for sets of unequal size, 2 for no body, 3 when the methods or the
// object can't be had, and otherwise the code of the transform. Codes 1 and 2 return before the
// undo, so they leave an earlier preview in place.
int CPM_UI_register(CPM_UI_appl_data_s* d) {
    if (d->source.size() != d->reference.size()) return 1;
    if (d->bodies.empty()) return 2;
    // A new registration starts from the bodies as they were before the last preview.
    undo_registration();
    ICP_init_schema();
    ICP_cpreg_methods_s methods{};
    if (!om_methods::read(ICP_cpreg_c, &methods)) return 3;
    om_methods::Owned<ICP_cpreg_s> registration(static_cast<ICP_cpreg_s*>(OM_create_object(ICP_cpreg_c)));
    if (registration.get() == nullptr) return 3;
    // Points pair by order of picking: S1 goes with R1, S2 with R2.
    for (std::size_t i = 0; i < d->source.size(); ++i)
        methods.add_pair(registration.get(), 1, d->source[i].data(), 0, d->reference[i].data(), 0);
    const std::vector<tag_t> bodies = d->bodies;
    Module& m = module();
    int status = 0;
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, kMarkName, &status);
    // If the mark could not be set, 0 is stored and there is nothing to undo to.
    m.registration_mark = status == 0 ? mark : 0;
    // An error leaving the registration takes back what it moved.
    brevel::ScopeExit take_back([] { undo_registration(); });
    const int code =
        methods.register_and_transform(registration.get(), static_cast<int>(bodies.size()), bodies.data(), d->constraint);
    registration.release_and_delete();
    // Past this point no exception can come from the transform, so the guard is disarmed; a
    // failure code is undone on the next line instead.
    take_back.release();
    if (code != 0) undo_registration();
    // Runs after a failure too, since the undo has then just changed the model.
    UPDATE_do_update();
    return code;
}

// Codes outside 1 to 4 get the general text. The untranslated text stands in when formatting
// returns null, and the formatted one is freed only after the dialog call has returned.
void CPM_UI_show_error(int code) {
    const char* text = code == 1   ? "Invalid source set and/or reference set."
                       : code == 2 ? "No facet body selected."
                       : code == 3 ? "Registration operation failed."
                       : code == 4 ? "Error in tranforming entities."
                                   : "Undefined error in point set registration.";
    char* formatted = SM_sprintf("%s", nat110(text));
    const brevel::ScopeExit free_text([formatted] { SM_free(formatted); });
    const char* lines[] = {formatted != nullptr ? formatted : text};
    mtErrorDialog("Point Set Alignment", lines, 1, false, nullptr);
}

// Snapping is switched off and the old filter cleared before the facet type is enabled; otherwise
// the types of the previous mode would remain in the filter.
int CPM_UI_select_facet_cb(DLG_cb_data_s*, CPM_UI_appl_data_s* d, QJUI_value_cb_s*) {
    GIT_remove_gesture_bits(d->selection, futil::kSnapGestureBits);
    GIT_set_snap_toolbar(d->selection, 0);
    SEL_clear_filter(d->selection);
    const int facets[] = {RM_facet_topology_type};
    SEL_enable_rm_types(d->selection, 1, facets);
    set_mode_prompt(d, CPM_UI_FACETS, "Select Facet Bodies");
    return 1;
}

// The counterpart of the facet mode, shared by both point sets: snapping comes back on and the
// filter is replaced.
void point_mode(CPM_UI_appl_data_s* d, int mode, const char* prompt) {
    GIT_add_gesture_bits(d->selection, futil::kSnapGestureBits);
    GIT_set_snap_toolbar(d->selection, 1);
    INFER_PT_set_tb_toggles(2048);
    SEL_clear_filter(d->selection);
    const int points[] = {2};
    SEL_enable_rm_types(d->selection, 1, points);
    set_mode_prompt(d, mode, prompt);
}

int CPM_UI_source_pts_cb(DLG_cb_data_s*, CPM_UI_appl_data_s* d, QJUI_value_cb_s*) {
    point_mode(d, CPM_UI_SOURCE, "Define Source Point Set");
    return 1;
}

int CPM_UI_reference_pts_cb(DLG_cb_data_s*, CPM_UI_appl_data_s* d, QJUI_value_cb_s*) {
    point_mode(d, CPM_UI_REFERENCE, "Define Reference Point Set");
    return 1;
}

int CPM_UI_set_constraint_cb(DLG_cb_data_s*, CPM_UI_appl_data_s* d, QJUI_value_cb_s* value) {
    static const char* const kPrompts[] = {"Unconstrained point", "Point constrained to YZ plane",
                                           "Point constrained to XZ plane", "Point constrained to XY plane"};
    // Leaving the previewed state makes OK register again with the new constraint instead of
    // keeping a result made with the old one.
    d->mode = CPM_UI_CONSTRAINT;
    d->constraint = value->integer;
    // A value of 1 is X and prompts for the YZ plane; a value outside 0 to 3 gives an empty
    // prompt.
    mtPromptArea(value->integer >= 0 && value->integer <= 3 ? kPrompts[value->integer] : "");
    update_toolbar(d);
    return 1;
}

// Only success sets the previewed state, which lets OK keep the result without registering twice.
// After a failure the mode stays as it was.
int CPM_UI_preview_cb(DLG_cb_data_s*, CPM_UI_appl_data_s* d, QJUI_value_cb_s*) {
    mtPromptArea("Preview");
    const int code = CPM_UI_register(d);
    if (code == 0)
        d->mode = CPM_UI_PREVIEWED;
    else
        CPM_UI_show_error(code);
    update_toolbar(d);
    return 1;
}

int CPM_UI_ok_cb(DLG_cb_data_s*, CPM_UI_appl_data_s* d, QJUI_value_cb_s*) {
    // A preview still current is kept as it stands; in other modes the registration runs now.
    if (d->mode != CPM_UI_PREVIEWED) {
        const int code = CPM_UI_register(d);
        if (code != 0) CPM_UI_show_error(code);
    }
    keep_registration();
    if (d->toolbar != nullptr) mtChangeItemSensitivity(d->toolbar, TB_OK, false);
    mtPromptArea("");
    // The destructor may already have cleared d->dialog, so it is tested before its loop is ended.
    if (d->dialog != nullptr) mtEndEventLoop(d->dialog, MT_OK_RESPONSE);
    if (!d->bodies.empty()) DSS_HILT_highlight_list(static_cast<int>(d->bodies.size()), d->bodies.data(), false);
    DSS_TEMP_view_spec_s view{};
    DSS_TEMP_get_view_spec_from_opt(-1, &view);
    if (module().group_label != 0) DSS_TEMP_delete_by_group_label(view, module().group_label, true);
    DSS_TEMP_erase_temp_display(0);
    delete_toolbar(d);
    return 1;
}

int CPM_UI_cancel_cb(DLG_cb_data_s*, CPM_UI_appl_data_s* d, QJUI_value_cb_s*) {
    // The model is updated only when a preview was in fact taken back.
    if (module().registration_mark != 0) {
        undo_registration();
        UPDATE_do_update();
    }
    mtPromptArea("");
    if (d->dialog != nullptr) mtEndEventLoop(d->dialog, MT_OK_RESPONSE);
    if (d->selection != nullptr) {
        SEL_list_p list = SEL_ask_list(d->selection);
        // The guard frees the list after the highlight is removed, at the end of this block.
        const brevel::ScopeExit free_list([list] { SEL_free_list(list); });
        if (list != nullptr) SEL_unhighlight_list(list);
    }
    delete_toolbar(d);
    return 1;
}

// The data lives on this stack frame while the dialog, toolbar and selection hold its address, so
// clean_up must take them down before the return. Guards run in reverse order: the pending preview
// is undone first, then the data is cleaned up.
void CPM_UI_create() {
    Module& m = module();
    CPM_UI_appl_data_s data;
    m.source_labels = m.reference_labels = 0;
    m.registration_mark = 0;
    const brevel::ScopeExit clean([&data] { clean_up(&data); });
    m.group_label = DSS_TEMP_new_group_label();
    CPM_UI_init_git_ctx(&data);
    // The clean guard is already set, so this early return still clears up.
    if (data.selection == nullptr) return;
    // A registration the designer did not keep is taken back whatever ends the command.
    const brevel::ScopeExit drop_preview([] { undo_registration(); });
    try {
        brevel::HelpContext help("DSN_point_set_alignment");
        CPM_UI__create_dialog(&data);
    } catch (Norvik::Error::Exception& error) {
        // The error is noted and shown here and goes no further; the guards above then run as on a
        // normal end.
        error.addLocation(kSource, __LINE__);
        ERROR_note(kSource, __LINE__, "Point Set Alignment: error %d", error.askCode());
        CMERR_print_error(error.askCode());
    }
}
