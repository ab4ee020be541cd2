// Duvuda Vodurod's dialog: the item list as data, the rules that make items
// sensitive and visible, the dialog loop, the preview that follows every
// change, the checks before a surface is built, the report of an Apply and
// OK, Apply and Cancel (see ss_ui_dlg.h).
#include "earlier_release/freeform/ss_ui_dlg.h"
#include "earlier_release/freeform/ss_ui_dlg_internal.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "frame/item_builders.h"
#include "frame/rebuild_options.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxdialog/git.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxdisplay/dss_temp.h"
#include "hxeval/evcrv.h"
#include "hxfeature/cmerr.h"
#include "hxmessages/messages.h"
#include "hxmodel/ffu_list.h"
#include "hxmodel/k43_errors.h"
#include "hxmodelgeom/gensurf_calls.h"
#include "hxmodelgeom/rebuild.h"
#include "hxmodelgeom/stysweep.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxsteps/sc_collector.h"
#include "hxundo/undo.h"
#include "surfaces_from_curves/ui_message_box.h"

namespace {

// Also the name of the undo mark: apply_cb sets the mark under this text, and end_without_feature
// undoes to and deletes it under the same text, so the uses must stay identical.
constexpr const char* kTitle = "Duvuda Vodurod";
constexpr const char* kCue = "Select section(s) or re-select starting entity of any section.";
// Attribute numbers handed to MT_init_attributes for each showing: this one for a new surface, the
// next one when data->edit is set.
constexpr int kCreateAttributes = 5649;
constexpr int kEditAttributes = 5650;
constexpr int kAccelerator = 2048;
// Position of "By Points" in kAlignments. sensitivity_cb uses it to switch that single entry on
// and off, so reordering the alignment names means changing this number too.
constexpr int kByPoints = 2;

using ss_ui_dlg::by_points;
using ss_ui_dlg::error_dialog;
using ss_ui_dlg::guide_count;
using ss_ui_dlg::hide_display_body;
using ss_ui_dlg::section_count;
using ss_ui_dlg::set_alignment;
using ss_ui_dlg::show_int;
using ss_ui_dlg::side_has_string;
using ss_ui_dlg::work;

// ---- the items ---------------------------------------------------------------

constexpr const char* kSteps[] = {"Section (Primary)", "Guide (Cross)"};
// Runs parallel to kSteps, one bitmap per step; build_items passes both arrays with a single count
// of 2, so they must keep the same length.
constexpr const char* kStepBitmaps[] = {"mui_ui_surf_nxn.zbm", "mui_ui_surf_nxn.zbm"};
// The position is the stored continuity: G0 is 0, G1 is 1, G2 is 2. The rules below compare with
// these numbers, such as "> 0" for anything above G0 and "== 2" for G2.
constexpr const char* kContinuities[] = {"G0", "G1", "G2"};
constexpr const char* kDirections[] = {"Not Specified", "Isoparametric", "Normal"};
constexpr const char* kAlignments[] = {"Parameter", "Arc Length", "By Points"};
// Order matters: entries 0 and 1 are offered without guides, entries 2 and 3 with guides.
// transition_entries moves a choice between the pairs by adding or subtracting 2.
constexpr const char* kTransitions[] = {"Normal to End Sections", "Normal to All Sections", "Cubic",
                                        "Linear and Blend"};
// The position is what goes into rebuild_type: 0 None, 1 Manual, 2 Automatic. visibility_cb shows
// the degree for 1 and the two maxima for 2.
constexpr const char* kRebuildModes[] = {"None", "Manual", "Automatic"};
constexpr const char* kRebuildBitmaps[] = {"rebuild_none_lc.bmp", "rebuild_manual_lc.bmp",
                                           "rebuild_automatic_lc.bmp"};

// What an item's value is bound to.
enum class Bound {
    // int_of and text_of turn these names into addresses. A new integer or text value needs a case
    // there as well, otherwise its item is built with a null pointer.
    none, selection, shown_step, single, section_list, all, start_section, start_section_face, end_section,
    end_section_face, guide_list, start_guide, start_guide_face, end_guide, end_guide_face, direction, alignment,
    specify_points, transition, preview, section_mode, section_degree, section_max_degree, section_max_segments,
    guide_mode, guide_degree, guide_max_degree, guide_max_segments, g0_text, g1_text, g2_text, intersection_text,
    navigation,
};

// Picks the shared range in DialogFrame: degree runs from 2 to 24, segments from 1 to 1000.
// value_typed clamps to the same limits, so a changed range has to be changed in both places.
enum class Spin { none, degree, segments };

// Declared ahead because kItems stores their addresses. ok_cb and apply_cb return 0 to keep the
// dialog open, and ok_cb returns 1 to let it close; the sensitivity and visibility callbacks
// return the answer for one item.
int option_changed(DLG_cb_data_s*, void*, QJUI_value_cb_s*);
int button_pressed(DLG_cb_data_s*, void*, QJUI_value_cb_s*);
int value_typed(DLG_cb_data_s*, void*, QJUI_value_cb_s*);
int sensitivity_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s*);
int visibility_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s*);
int open_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s*);
int ok_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s*);
int apply_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s*);

// One line of the constant item table. It holds no addresses of live data, only a Bound name,
// since the values and the frame exist only once a dialog is shown; build_items joins the two.
struct ItemRow {
    // Selects the case in build_items and with it the argument list of mtVaAddItems. Kinds below
    // 18 with a callback get it attached to the finished item; from 18 on it is passed as an
    // argument instead.
    int kind;
    // A null label is for kinds built without one; other labels, the blank ones included, go
    // through nat110 first.
    const char* label;
    const char* bitmap;
    Bound value;
    int choice_count;
    const char* const* choices;
    const char* const* choice_bitmaps;
    // Only number fields of kind 1 name a range here; Spin::none leaves the item's spin pointer as
    // MT_initialize_item set it.
    Spin spin;
    MT_callback_t callback;  // the item's own callback (value changes, presses) or the entry's
};

// The 68 items; positions are the SS_UI_item_t numbers.
constexpr ItemRow kItems[SS_UI_ITEM_COUNT] = {
    {20, "", nullptr, Bound::selection, 0, nullptr, nullptr, Spin::none, nullptr},
    {12, "Selection Steps", nullptr, Bound::shown_step, 2, kSteps, kStepBitmaps, Spin::none, option_changed},
    {7, "Single Selection", nullptr, Bound::single, 0, nullptr, nullptr, Spin::none, option_changed},
    {6, nullptr, nullptr, Bound::none, 0, nullptr, nullptr, Spin::none, nullptr},
    {5, "Section (Primary)", nullptr, Bound::none, 0, nullptr, nullptr, Spin::none, nullptr},
    {36, nullptr, nullptr, Bound::none, 0, nullptr, nullptr, Spin::none, nullptr},
    {13, "", nullptr, Bound::section_list, 0, nullptr, nullptr, Spin::none, option_changed},
    {5, "Continuity", nullptr, Bound::none, 0, nullptr, nullptr, Spin::none, nullptr},
    {7, "All", nullptr, Bound::all, 0, nullptr, nullptr, Spin::none, option_changed},
    {48, "", nullptr, Bound::none, 2, nullptr, nullptr, Spin::none, nullptr},
    {8, "Start", nullptr, Bound::start_section, 3, kContinuities, nullptr, Spin::none, option_changed},
    {7, "Constraint Face", "select_sheet_sc.bmp", Bound::start_section_face, 0, nullptr, nullptr, Spin::none,
     option_changed},
    {8, "End", nullptr, Bound::end_section, 3, kContinuities, nullptr, Spin::none, option_changed},
    {7, "Constraint Face", "select_sheet_sc.bmp", Bound::end_section_face, 0, nullptr, nullptr, Spin::none,
     option_changed},
    {49, nullptr, nullptr, Bound::none, 0, nullptr, nullptr, Spin::none, nullptr},
    {37, nullptr, nullptr, Bound::none, 0, nullptr, nullptr, Spin::none, nullptr},
    {10, "Insert Before", "surface_general_insert_lc.bmp", Bound::none, 0, nullptr, nullptr, Spin::none,
     button_pressed},
    {10, "Move String Up", "arrowup.bmp", Bound::none, 0, nullptr, nullptr, Spin::none, button_pressed},
    {10, "Move String Down", "arrowdown.bmp", Bound::none, 0, nullptr, nullptr, Spin::none, button_pressed},
    {10, "Remove String", "delete.bmp", Bound::none, 0, nullptr, nullptr, Spin::none, button_pressed},
    {10, "Switch Strings", "rotate_lc.bmp", Bound::none, 0, nullptr, nullptr, Spin::none, button_pressed},
    {5, "Guide (Cross)", nullptr, Bound::none, 0, nullptr, nullptr, Spin::none, nullptr},
    {36, nullptr, nullptr, Bound::none, 0, nullptr, nullptr, Spin::none, nullptr},
    {13, "", nullptr, Bound::guide_list, 0, nullptr, nullptr, Spin::none, option_changed},
    {5, "Continuity", nullptr, Bound::none, 0, nullptr, nullptr, Spin::none, nullptr},
    {48, "", nullptr, Bound::none, 2, nullptr, nullptr, Spin::none, nullptr},
    {8, "Start", nullptr, Bound::start_guide, 3, kContinuities, nullptr, Spin::none, option_changed},
    {7, "Constraint Face", "select_sheet_sc.bmp", Bound::start_guide_face, 0, nullptr, nullptr, Spin::none,
     option_changed},
    {8, "End", nullptr, Bound::end_guide, 3, kContinuities, nullptr, Spin::none, option_changed},
    {7, "Constraint Face", "select_sheet_sc.bmp", Bound::end_guide_face, 0, nullptr, nullptr, Spin::none,
     option_changed},
    {49, nullptr, nullptr, Bound::none, 0, nullptr, nullptr, Spin::none, nullptr},
    {37, nullptr, nullptr, Bound::none, 0, nullptr, nullptr, Spin::none, nullptr},
    {8, "Direction", nullptr, Bound::direction, 3, kDirections, nullptr, Spin::none, option_changed},
    {6, nullptr, nullptr, Bound::none, 0, nullptr, nullptr, Spin::none, nullptr},
    {8, "Alignment", nullptr, Bound::alignment, 3, kAlignments, nullptr, Spin::none, option_changed},
    {7, "Specify Alignment Points", nullptr, Bound::specify_points, 0, nullptr, nullptr, Spin::none,
     option_changed},
    {10, "Reset", nullptr, Bound::none, 0, nullptr, nullptr, Spin::none, button_pressed},
    {8, "Transition Control", nullptr, Bound::transition, 4, kTransitions, nullptr, Spin::none, option_changed},
    {7, "Preview Body", nullptr, Bound::preview, 0, nullptr, nullptr, Spin::none, option_changed},
    {10, "More or Less", "options_more_small_lc.bmp", Bound::none, 0, nullptr, nullptr, Spin::none, button_pressed},
    {58, "Rebuild", nullptr, Bound::none, 0, nullptr, nullptr, Spin::none, nullptr},
    {9, "Section", nullptr, Bound::section_mode, 3, kRebuildModes, kRebuildBitmaps, Spin::none, option_changed},
    {1, "Degree:", nullptr, Bound::section_degree, 0, nullptr, nullptr, Spin::degree, value_typed},
    {48, "", nullptr, Bound::none, 1, nullptr, nullptr, Spin::none, nullptr},
    {1, "Max degree", nullptr, Bound::section_max_degree, 0, nullptr, nullptr, Spin::degree, value_typed},
    {1, "Max segments", nullptr, Bound::section_max_segments, 0, nullptr, nullptr, Spin::segments, value_typed},
    {49, nullptr, nullptr, Bound::none, 0, nullptr, nullptr, Spin::none, nullptr},
    {6, nullptr, nullptr, Bound::none, 0, nullptr, nullptr, Spin::none, nullptr},
    {9, "Guide", nullptr, Bound::guide_mode, 3, kRebuildModes, kRebuildBitmaps, Spin::none, option_changed},
    {1, "Degree:", nullptr, Bound::guide_degree, 0, nullptr, nullptr, Spin::degree, value_typed},
    {48, "", nullptr, Bound::none, 1, nullptr, nullptr, Spin::none, nullptr},
    {1, "Max degree", nullptr, Bound::guide_max_degree, 0, nullptr, nullptr, Spin::degree, value_typed},
    {1, "Max segments", nullptr, Bound::guide_max_segments, 0, nullptr, nullptr, Spin::segments, value_typed},
    {49, nullptr, nullptr, Bound::none, 0, nullptr, nullptr, Spin::none, nullptr},
    {59, nullptr, nullptr, Bound::none, 0, nullptr, nullptr, Spin::none, nullptr},
    {48, "", nullptr, Bound::none, 3, nullptr, nullptr, Spin::none, nullptr},
    {3, "G0", nullptr, Bound::g0_text, 0, nullptr, nullptr, Spin::none, value_typed},
    {3, "G1", nullptr, Bound::g1_text, 0, nullptr, nullptr, Spin::none, value_typed},
    {3, "G2", nullptr, Bound::g2_text, 0, nullptr, nullptr, Spin::none, value_typed},
    {49, nullptr, nullptr, Bound::none, 0, nullptr, nullptr, Spin::none, nullptr},
    {6, nullptr, nullptr, Bound::none, 0, nullptr, nullptr, Spin::none, nullptr},
    {3, "Intersection Tolerance", nullptr, Bound::intersection_text, 0, nullptr, nullptr, Spin::none, value_typed},
    {52, nullptr, nullptr, Bound::none, 0, nullptr, nullptr, Spin::none, sensitivity_cb},
    {53, nullptr, nullptr, Bound::none, 0, nullptr, nullptr, Spin::none, visibility_cb},
    {21, nullptr, nullptr, Bound::navigation, 0, nullptr, nullptr, Spin::none, nullptr},
    {31, nullptr, nullptr, Bound::none, 0, nullptr, nullptr, Spin::none, open_cb},
    {26, nullptr, nullptr, Bound::none, 0, nullptr, nullptr, Spin::none, ok_cb},
    {18, nullptr, nullptr, Bound::none, 0, nullptr, nullptr, Spin::none, apply_cb},
};

// What one showing of the dialog keeps on the stack.
struct DialogFrame {
    // Items keep pointers to the selection, the spin options and the navigation array beside them,
    // so the frame must stay alive and in place for the whole mtDialogExtended call.
    MT_item_s items[SS_UI_ITEM_COUNT];
    QJUI_selection_s selection{};
    MT_spin_options_s degree_spin{}, segment_spin{};
    int navigation[4] = {0, 0, 0, 1};
    MT_attributes_s attributes{};
};

// Gives the address an item reads and writes, so the dialog works directly on the values and the
// rebuild data. In the rebuild arrays index 0 is the section direction and index 1 the guide
// direction. Names without an integer, such as the texts, give null.
int* int_of(SS_UI_data_t* data, DialogFrame& f, Bound b) {
    SS_UI_values_t& v = *data->values;
    REBUILD_data_s& r = *data->rebuild;
    switch (b) {
    case Bound::shown_step: return &v.shown_step;
    case Bound::single: return &v.single_selection;
    case Bound::section_list: return &v.section_list_value;
    case Bound::all: return &v.all_sides;
    case Bound::start_section: return &v.start_section_continuity;
    case Bound::start_section_face: return &v.start_section_face;
    case Bound::end_section: return &v.end_section_continuity;
    case Bound::end_section_face: return &v.end_section_face;
    case Bound::guide_list: return &v.guide_list_value;
    case Bound::start_guide: return &v.start_guide_continuity;
    case Bound::start_guide_face: return &v.start_guide_face;
    case Bound::end_guide: return &v.end_guide_continuity;
    case Bound::end_guide_face: return &v.end_guide_face;
    case Bound::direction: return &v.direction;
    case Bound::alignment: return &v.alignment;
    case Bound::specify_points: return &v.specify_points;
    case Bound::transition: return &v.transition;
    case Bound::preview: return &v.preview;
    case Bound::section_mode: return &r.rebuild_type[0];
    case Bound::section_degree: return &r.degree[0];
    case Bound::section_max_degree: return &r.max_degree[0];
    case Bound::section_max_segments: return &r.max_segments[0];
    case Bound::guide_mode: return &r.rebuild_type[1];
    case Bound::guide_degree: return &r.degree[1];
    case Bound::guide_max_degree: return &r.max_degree[1];
    case Bound::guide_max_segments: return &r.max_segments[1];
    case Bound::navigation: return f.navigation;
    default: return nullptr;
    }
}

// The three tolerance texts belong to the rebuild data and may be absent, which gives null; the
// intersection text sits in the dialog values. Each buffer must hold SS_UI_TEXT_SIZE characters,
// because build_items announces that size to the text item.
char* text_of(SS_UI_data_t* data, Bound b) {
    char** texts = data->rebuild->tolerance_text;
    switch (b) {
    case Bound::g0_text: return texts ? texts[0] : nullptr;
    case Bound::g1_text: return texts ? texts[1] : nullptr;
    case Bound::g2_text: return texts ? texts[2] : nullptr;
    case Bound::intersection_text: return data->values->intersection_text;
    default: return nullptr;
    }
}

// Builds every item of the table.
void build_items(SS_UI_data_t* data, DialogFrame& f) {
    // Both ranges must be filled before the loop, though items only take their addresses: one
    // degree range serves four fields and one segment range serves two.
    MT_init_spin_options_extended(&f.degree_spin, 2, 24, 1, 0);
    MT_init_spin_options_extended(&f.segment_spin, 1, 1000, 1, 0);
    // The loop index is at once the table row, the frame item and the item number the callbacks
    // switch on. Inserting a row shifts all later numbers, including the bare ones in
    // sensitivity_cb.
    for (int i = 0; i < SS_UI_ITEM_COUNT; ++i) {
        const ItemRow& row = kItems[i];
        MT_item_s& item = f.items[i];
        MT_initialize_item(&item);
        const char* label = row.label ? nat110(row.label) : nullptr;
        switch (row.kind) {
        case 1: case 7: case 13: mtVaAddItems(row.kind, &item, int_of(data, f, row.value), label, 0); break;
        case 3: mtVaAddItems(row.kind, &item, text_of(data, row.value), SS_UI_TEXT_SIZE, label, 0); break;
        case 5: case 44: case 48: case 58: mtVaAddItems(row.kind, &item, label, 0); break;
        case 6: case 37: case 49: case 59: mtVaAddItems(row.kind, &item, 0); break;
        case 36: mtVaAddItems(row.kind, &item, 0, 0); break;
        case 8: case 9:
            mtVaAddItems(row.kind, &item, int_of(data, f, row.value), label, row.choice_count, row.choices, 0);
            // These kinds take no bitmaps in the call above, so the array is set on the item
            // afterwards. It is null for the plain option menus of kind 8 and filled for the
            // rebuild modes of kind 9.
            item.choice_bitmaps = row.choice_bitmaps;
            break;
        case 12:
            mtVaAddItems(row.kind, &item, int_of(data, f, row.value), label, row.choice_count, row.choices,
                         row.choice_bitmaps, 0);
            break;
        case 10: mtVaAddItems(row.kind, &item, label, row.bitmap, 0); break;
        case 20: mtVaAddItems(row.kind, &item, &f.selection, label, 0); break;
        case 21: mtVaAddItems(row.kind, &item, f.navigation, 0); break;
        case 18:
            // No Apply when editing: what follows an Apply (a new surface in
            // the same dialog) is a creation's. The edit's item keeps its
            // place as a separator.
            if (data->edit)
                mtVaAddItems(6, &item, 0);
            else
                mtVaAddItems(row.kind, &item, row.callback, static_cast<void*>(data), 0);
            break;
        default: mtVaAddItems(row.kind, &item, row.callback, static_cast<void*>(data), 0); break;
        }
        // The call for a toggle has no bitmap argument, unlike that for a button of kind 10, so
        // the constraint face toggles get their picture here.
        if (row.kind == 7 && row.bitmap) item.bitmap = row.bitmap;
        if (row.spin == Spin::degree) item.spin = &f.degree_spin;
        if (row.spin == Spin::segments) item.spin = &f.segment_spin;
        // The limit of 18 keeps out the entry callbacks already passed in the switch. It tests the
        // row's kind, not the built item's, so the Apply row that became a separator in an edit
        // gets no callback either.
        if (row.callback && row.kind < 18)
            brevel::add_item_callback(item, {MT_REASON_VALUE_CHANGED, MT_REASON_ACTIVATE}, row.callback, data);
    }
}

// ---- shared state ------------------------------------------------------------

// By Points needs two sections and at most one guide.
bool by_points_possible(SS_UI_data_t* data) { return section_count(data) >= 2 && guide_count(data) <= 1; }

// A side without a string is skipped, because its stored continuity can be a leftover choice: an
// end guide still set to G1 does not count once there are no guides.
bool any_side_above_g0(SS_UI_data_t* data) {
    for (int side = 0; side < SS_UI_SIDES; ++side)
        if (side_has_string(data, side) && *SS_UI_side_continuity(data, side) > 0) return true;
    return false;
}

// Indexed by side: 0 start section, 1 end section, 2 start guide, 3 end guide. option_changed
// passes the same numbers, and SS_UI_side_continuity must agree with them.
constexpr int kSideItems[SS_UI_SIDES] = {SS_UI_ITEM_START_SECTION, SS_UI_ITEM_END_SECTION, SS_UI_ITEM_START_GUIDE,
                                         SS_UI_ITEM_END_GUIDE};

// ---- callbacks -----------------------------------------------------------------

void continuity_changed(SS_UI_data_t* data, int side, int value) {
    *SS_UI_side_continuity(data, side) = value;
    // With "All" on, the choice is copied to the three other sides and their menus are brought in
    // line. Choosing G2 for the start section writes 2 to sides 1, 2 and 3 as well, whether or not
    // they have a string yet.
    if (data->values->all_sides)
        for (int other = 0; other < SS_UI_SIDES; ++other) {
            if (other == side) continue;
            *SS_UI_side_continuity(data, other) = value;
            show_int(data, kSideItems[other], value);
        }
    // Comes after all sides are written, since Direction, Alignment and the G2 field depend on the
    // continuities and would otherwise be judged on a half-made change.
    MT_control_menu(data->dialog);
    SS_UI_update_preview(data);
}

// Stores the mode first, because the visibility of the degree and maximum fields is decided from
// it. A guide mode chosen without guides is kept for later but changes no surface, so it triggers
// no preview.
void rebuild_mode_changed(SS_UI_data_t* data, int direction, int mode) {
    data->rebuild->rebuild_type[direction] = mode;
    MT_control_menu(data->dialog);
    if (direction == 0 || guide_count(data) > 0) SS_UI_update_preview(data);
}

// Handles every toggle, menu and list. Cases that alter the surface end in a preview, directly or
// through a helper; those that only steer the dialog, such as "Single Selection" and "All", just
// store the value.
int option_changed(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    SS_UI_data_t* data = work(client);
    const int v = value->integer;
    switch (value->item_index) {
    case SS_UI_ITEM_STEPS: SS_UI_choose_step(data, v); break;
    case SS_UI_ITEM_SINGLE: data->values->single_selection = v; break;
    case SS_UI_ITEM_ALL: data->values->all_sides = v; break;
    // The row comes from SS_UI_chosen_row rather than from the callback's integer; that function
    // also answers -1 or lower when no row is chosen, which the other rules rely on.
    case SS_UI_ITEM_SECTION_LIST: SS_UI_choose_row(data, true, SS_UI_chosen_row(data, true)); break;
    case SS_UI_ITEM_GUIDE_LIST: SS_UI_choose_row(data, false, SS_UI_chosen_row(data, false)); break;
    case SS_UI_ITEM_START_SECTION: continuity_changed(data, 0, v); break;
    case SS_UI_ITEM_END_SECTION: continuity_changed(data, 1, v); break;
    case SS_UI_ITEM_START_GUIDE: continuity_changed(data, 2, v); break;
    case SS_UI_ITEM_END_GUIDE: continuity_changed(data, 3, v); break;
    case SS_UI_ITEM_START_SECTION_FACE: SS_UI_constraint_face_toggled(data, 0, v != 0); break;
    case SS_UI_ITEM_END_SECTION_FACE: SS_UI_constraint_face_toggled(data, 1, v != 0); break;
    case SS_UI_ITEM_START_GUIDE_FACE: SS_UI_constraint_face_toggled(data, 2, v != 0); break;
    case SS_UI_ITEM_END_GUIDE_FACE: SS_UI_constraint_face_toggled(data, 3, v != 0); break;
    case SS_UI_ITEM_DIRECTION:
        if (data->values->direction != v) {
            data->values->direction = v;
            SS_UI_update_preview(data);
        }
        break;
    case SS_UI_ITEM_ALIGNMENT: SS_UI_alignment_changed(data, v); break;
    case SS_UI_ITEM_SPECIFY_POINTS:
        data->values->specify_points = v;
        SS_UI_specify_points(data, v != 0);
        // Only switching the points on asks for a new preview; switching them off leaves the
        // surface as it is.
        if (v) SS_UI_update_preview(data);
        break;
    case SS_UI_ITEM_TRANSITION:
        if (data->values->transition != v) {
            data->values->transition = v;
            SS_UI_update_preview(data);
        }
        break;
    case SS_UI_ITEM_PREVIEW:
        data->values->preview = v;
        // Switching the preview on builds it at once from the current input, so no further change
        // is needed to see it; switching it off takes the shown body away.
        if (v)
            SS_UI_update_preview(data);
        else
            hide_display_body(data);
        break;
    case SS_UI_ITEM_SECTION_MODE: rebuild_mode_changed(data, 0, v); break;
    case SS_UI_ITEM_GUIDE_MODE: rebuild_mode_changed(data, 1, v); break;
    default: break;
    }
    return 1;
}

// The string buttons leave their work to the list functions. sensitivity_cb decides when each may
// be pressed, so the cases here do not check for a chosen row.
int button_pressed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    SS_UI_data_t* data = work(client);
    switch (value->item_index) {
    case SS_UI_ITEM_INSERT: SS_UI_insert_before(data); break;
    case SS_UI_ITEM_MOVE_UP: SS_UI_move_string(data, true); break;
    case SS_UI_ITEM_MOVE_DOWN: SS_UI_move_string(data, false); break;
    case SS_UI_ITEM_REMOVE: SS_UI_remove_string(data); break;
    case SS_UI_ITEM_SWITCH: SS_UI_switch_strings(data); break;
    case SS_UI_ITEM_RESET:
        // The loaded points go first, then the section comparison is reset, and only then is point
        // specification started again, so that the restart and the preview do not work on the old
        // points.
        DPAL_unload(&data->dpal);
        data->builder_profile_loaded = true;  // renewed below
        SS_UI_reset_section_cmp(data);
        SS_UI_specify_points(data, true);
        SS_UI_update_preview(data);
        break;
    case SS_UI_ITEM_MORE: {
        int& more = data->values->more_options;
        // Only what is shown changes, so there is no preview. The button's picture and label name
        // what the next press does: with the extra items open it offers "Less Options".
        more = more ? 0 : 1;
        MT_change_pixmap(dialog, SS_UI_ITEM_MORE, more ? "options_less_small_lc" : "options_more_small_lc");
        mtChangeItemLabel(dialog, SS_UI_ITEM_MORE, more ? "Less Options" : "More Options");
        MT_control_menu(dialog);
        break;
    }
    default: break;
    }
    return 1;
}

// A typed value: limits are clamped and written back, tolerances taken.
int value_typed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    // Numbers and texts share this callback. The integer fields use value->integer, while the
    // tolerance fields use value->text, which may be null and is then treated as an empty text.
    SS_UI_data_t* data = work(client);
    REBUILD_data_s& r = *data->rebuild;
    const int item = value->item_index;
    // Typing 30 as a degree stores 24 and puts 24 back into the field; typing 1 gives 2. A value
    // within the limits is not written back. Guide limits without a guide are stored but cause no
    // preview.
    const auto clamp_back = [&](int low, int high, int* field, bool guide) {
        const int clamped = std::clamp(value->integer, low, high);
        *field = clamped;
        if (clamped != value->integer) show_int(data, item, clamped);
        if (!guide || guide_count(data) > 0) SS_UI_update_preview(data);
    };
    // Tolerances are expressions evaluated in the work part, not plain numbers, so 0 from the
    // evaluator means success. The text is kept beside the number so that the field goes on
    // showing what was typed.
    const auto evaluate = [&](double* out) {
        return EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), value->text ? value->text : "", out) == 0;
    };
    double number = 0;
    switch (item) {
    case SS_UI_ITEM_SECTION_DEGREE: clamp_back(2, 24, &r.degree[0], false); break;
    case SS_UI_ITEM_SECTION_MAX_DEGREE: clamp_back(2, 24, &r.max_degree[0], false); break;
    case SS_UI_ITEM_SECTION_MAX_SEGMENTS: clamp_back(1, 1000, &r.max_segments[0], false); break;
    case SS_UI_ITEM_GUIDE_DEGREE: clamp_back(2, 24, &r.degree[1], true); break;
    case SS_UI_ITEM_GUIDE_MAX_DEGREE: clamp_back(2, 24, &r.max_degree[1], true); break;
    case SS_UI_ITEM_GUIDE_MAX_SEGMENTS: clamp_back(1, 1000, &r.max_segments[1], true); break;
    case SS_UI_ITEM_G0:
    case SS_UI_ITEM_G1:
    case SS_UI_ITEM_G2: {
        // The three items must be numbered in a row, as the distance from G0 is the index into the
        // tolerance arrays: 0, 1 or 2.
        const int k = item - SS_UI_ITEM_G0;
        if (r.tolerance_text) std::snprintf(r.tolerance_text[k], SS_UI_TEXT_SIZE, "%s", value->text ? value->text : "");
        // An expression that cannot be evaluated counts as 0, while its text stays in the field
        // for the user to correct.
        r.tolerance[k] = evaluate(&number) ? number : 0;
        // G0 and G1 are also copied into the dialog data, number and text alike; G2 lives in the
        // rebuild data only.
        if (k == 0) {
            data->g0_tolerance = r.tolerance[0];
            std::snprintf(data->tolerance_texts[0], SS_UI_TEXT_SIZE, "%s", r.tolerance_text ? r.tolerance_text[0] : "");
        } else if (k == 1) {
            data->g1_tolerance = r.tolerance[1];
            std::snprintf(data->tolerance_texts[1], SS_UI_TEXT_SIZE, "%s", r.tolerance_text ? r.tolerance_text[1] : "");
        }
        // The sections and guides already picked have to learn of a new G0 or G1 tolerance. Both
        // lists are gathered into one set of tags and passed on in a single call; G2 does not
        // concern them.
        if (k < 2) {
            int n = 0;
            SC_section** sections = nullptr;
            std::vector<tag_t> tags;
            for (FFU_list_s* list : {data->sections, data->guides}) {
                SS_UI_ask_sections(list, &n, &sections);
                // The array is freed at the end of each pass. The pointer is captured by value,
                // since the next pass overwrites the variable with the array of the other list.
                brevel::ScopeExit free_sections([sections] { SM_free(sections); });
                for (int i = 0; i < n; ++i)
                    if (sections[i]) tags.push_back(OM_ask_object_tag(sections[i]));
            }
            // The tolerance that did not change is passed as -1. A new G0 of 0.01 sends 0.01,
            // 0.01, -1; a new G1 of 0.5 sends -1, -1, 0.5.
            const double g = r.tolerance[k];
            UI_SC_process_tol_change(data->sc_data, static_cast<int>(tags.size()), tags.data(), 0, nullptr,
                                     k == 0 ? g : -1, k == 0 ? g : -1, k == 0 ? -1 : g);
        }
        SS_UI_update_preview(data);
        break;
    }
    case SS_UI_ITEM_INTERSECTION:
        std::snprintf(data->values->intersection_text, SS_UI_TEXT_SIZE, "%s", value->text ? value->text : "");
        // The shown buffer is copied on to the third of the dialog's tolerance texts, after G0 and
        // G1, so that text and number are kept together there.
        std::snprintf(data->tolerance_texts[2], SS_UI_TEXT_SIZE, "%s", data->values->intersection_text);
        data->intersection_tolerance = evaluate(&number) ? number : 0;
        SS_UI_update_preview(data);
        break;
    default: break;
    }
    (void)dialog;
    return 1;
}

// Rows count from 0, so a negative answer from both lists means that neither has a chosen row.
bool list_row_chosen(SS_UI_data_t* data) {
    return SS_UI_chosen_row(data, true) >= 0 || SS_UI_chosen_row(data, false) >= 0;
}

// The list of the chosen row is complete, and the chosen row is not its
// first (up) or last (down).
bool can_move(SS_UI_data_t* data, bool up) {
    // The first list with a chosen row decides, and without one nothing can move. Rows count from
    // 0 but list entries from 1: with three strings, row 2 can go up (2 > 0) but not down (2 < 2
    // is false).
    for (bool sections : {false, true}) {
        const int row = SS_UI_chosen_row(data, sections);
        if (row < 0) continue;
        FFU_list_s* list = sections ? data->sections : data->guides;
        const int n = SS_UI_list_count(list);
        for (int i = 1; i <= n; ++i)
            if (SS_UI_profile_t* p = SS_UI_list_at(list, i); p == nullptr || !p->complete) return false;
        return up ? row > 0 : row < n - 1;
    }
    return false;
}

// The transition entries a guide set offers, and the choice kept in them.
void transition_entries(SS_UI_data_t* data, DLG_cb_data_s* dialog) {
    // Two entries are open at a time. When the first guide arrives, choice 1 becomes 3; when the
    // last guide goes, 3 becomes 1 again, so the stored choice is never one that has just been
    // closed.
    const bool guides = guide_count(data) > 0;
    for (int entry = 0; entry < 4; ++entry) mtChangeSensWithinItem(dialog, SS_UI_ITEM_TRANSITION, entry, guides == (entry >= 2));
    int& t = data->values->transition;
    if (guides && t < 2) t += 2;
    else if (!guides && t >= 2) t -= 2;
}

// Answers for one item at a time, 0 for greyed and anything else for active. Some cases also
// repair state that no longer fits, so asking can change the alignment, the transition or the
// point specification.
int sensitivity_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    SS_UI_data_t* data = work(client);
    const int item = value->item_index;
    const bool points = by_points(data);
    const REBUILD_data_s& r = *data->rebuild;
    switch (item) {
    // The continuity, constraint face and rebuild items, with their labels and frames, are closed
    // while aligning by points. Items 42 and 49, the two degrees, are missing on purpose: they
    // have their own cases below.
    case 7: case 8: case 10: case 11: case 12: case 13: case 24: case 26: case 27: case 28: case 29: case 40:
    case 41: case 43: case 44: case 45: case 46: case 47: case 48: case 50: case 51: case 52: case 53: case 54:
        return !points;
    case SS_UI_ITEM_INSERT: case SS_UI_ITEM_MOVE_UP: case SS_UI_ITEM_MOVE_DOWN: case SS_UI_ITEM_REMOVE: {
        // Checked before the repair below, so that point specification is ended only when a row
        // really has been chosen for list work.
        if (!list_row_chosen(data)) return 0;
        // Working on the string list and specifying points exclude each other. The stored value,
        // the toggle and the point tool are all switched off together, so that none of them still
        // claims to be active.
        if (points && data->values->specify_points) {
            data->values->specify_points = 0;
            show_int(data, SS_UI_ITEM_SPECIFY_POINTS, 0);
            DPAL_deactivate(&data->dpal);
            data->dpal_active = false;
        }
        // Active only while no insert position is pending, so a second insert cannot be started on
        // top of the first.
        if (item == SS_UI_ITEM_INSERT) return data->insert_position == 0;
        if (item == SS_UI_ITEM_MOVE_UP) return can_move(data, true);
        if (item == SS_UI_ITEM_MOVE_DOWN) return can_move(data, false);
        return 1;
    }
    // Needs strings on both sides to exchange, and no chosen row, which would otherwise point into
    // a list whose content has just moved.
    case SS_UI_ITEM_SWITCH: return section_count(data) > 0 && guide_count(data) > 0 && !list_row_chosen(data);
    case SS_UI_ITEM_DIRECTION:
        // A direction only applies between two or more sections without guides, and only if the
        // first or last section asks for more than G0.
        return section_count(data) >= 2 && guide_count(data) == 0 &&
               (data->values->start_section_continuity > 0 || data->values->end_section_continuity > 0);
    case SS_UI_ITEM_ALIGNMENT: {
        const bool strings = section_count(data) + guide_count(data) > 0;
        // "By Points" requires some string, at least two sections with at most one guide, and G0
        // on each side that has a string. Two sections with a start at G1 therefore close the
        // entry.
        const bool offered = strings && by_points_possible(data) && !any_side_above_g0(data);
        mtChangeSensWithinItem(dialog, SS_UI_ITEM_ALIGNMENT, kByPoints, offered);
        // If "By Points" is the current choice when it stops being possible, the points are
        // dropped and the alignment falls back to entry 0, "Parameter". Otherwise the menu would
        // keep a choice it no longer offers.
        if (!offered && points) {
            DPAL_unload(&data->dpal);
            data->points_valid = false;
            set_alignment(data, 0);
        }
        return 1;
    }
    case SS_UI_ITEM_SPECIFY_POINTS: return by_points_possible(data) && points;
    case SS_UI_ITEM_RESET: return points && data->values->specify_points;
    case SS_UI_ITEM_TRANSITION:
        if (!points) return 0;
        // The transition menu is active only while aligning by points, so the entries are brought
        // in line with the guides just before it opens.
        transition_entries(data, dialog);
        return 1;
    case SS_UI_ITEM_SECTION_DEGREE: return r.rebuild_type[0] != 0;
    case SS_UI_ITEM_GUIDE_DEGREE: return r.rebuild_type[1] != 0;
    default: return 1;
    }
}

// Only the items from the rebuild group to the intersection tolerance can be hidden, and all of
// these need "More Options". Everything outside that range is shown at all times.
int visibility_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    SS_UI_data_t* data = work(client);
    const int item = value->item_index;
    if (item < SS_UI_ITEM_REBUILD_GROUP || item > SS_UI_ITEM_INTERSECTION) return 1;
    const bool more = data->values->more_options != 0;
    const REBUILD_data_s& r = *data->rebuild;
    switch (item) {
    case SS_UI_ITEM_SECTION_DEGREE: return more && r.rebuild_type[0] == 1;
    case SS_UI_ITEM_SECTION_MAX_DEGREE: case SS_UI_ITEM_SECTION_MAX_SEGMENTS: return more && r.rebuild_type[0] == 2;
    case SS_UI_ITEM_GUIDE_DEGREE: return more && r.rebuild_type[1] == 1;
    case SS_UI_ITEM_GUIDE_MAX_DEGREE: case SS_UI_ITEM_GUIDE_MAX_SEGMENTS: return more && r.rebuild_type[1] == 2;
    // A G2 tolerance has meaning only if something is rebuilt and some side asks for G2. With
    // modes None and Automatic and an end section at 2, the field appears; with both modes None it
    // does not.
    case SS_UI_ITEM_G2: {
        bool g2 = false;
        for (int side = 0; side < SS_UI_SIDES; ++side) g2 = g2 || *SS_UI_side_continuity(data, side) == 2;
        return more && (r.rebuild_type[0] != 0 || r.rebuild_type[1] != 0) && g2;
    }
    default: return more;
    }
}

int open_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    SS_UI_data_t* data = work(client);
    // Stored first, because the calls that follow receive only the data and have to reach the
    // dialog through it.
    data->dialog = dialog;
    // An edit starts with strings that the lists must show before the first step begins; a
    // creation has none at this point.
    if (data->edit) SS_UI_fill_lists(data);
    SS_UI_set_string_gestures(data);
    SS_UI_start_step(data, data->step);
    MT_add_dialog_accelerator(dialog, kAccelerator);
    return 1;
}

// Ends a dialog run that made no feature: Cancel or Back.
void end_without_feature(SS_UI_data_t* data) {
    // The collectors and the selection list are dealt with while the selection still exists;
    // SS_UI_create_dialog calls this before it forgets the frame's selection.
    UI_SC_disable_collectors(data->selection);
    if (data->selection) SEL_clear_list(data->selection);
    SS_UI_clean_client_data(data);
    DSS_TEMP_erase_temp_display(0);
    // Zero means that no mark was set, so there is nothing to roll back. Undoing has to come
    // before deleting the mark, and clearing the field keeps a later call from using a deleted
    // mark.
    if (data->undo_mark != 0) {
        UNDO_QJ_undo_to_mark(data->undo_mark, kTitle);
        UNDO_QJ_delete_mark(data->undo_mark, kTitle);
        data->undo_mark = 0;
    }
}

// Ends the work data after a successful OK or Apply.
void end_with_feature(SS_UI_data_t* data, bool update) {
    DSS_TEMP_erase_temp_display(0);
    // ok_cb asks for this update only for a new surface, apply_cb always does. The update runs
    // before the work data is cleaned up, and the pending deletes come last.
    if (update) UPDATE_do_update_no_message();
    SS_UI_clean_client_data(data);
    UPDATE_do_delete_no_update();
}

int ok_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    SS_UI_data_t* data = work(client);
    // The checks run from left to right and stop at the first failure. A failed last preview also
    // blocks OK, since the same input would be used to build the surface.
    if (!SS_UI_check_inputs(data, true) || !SS_UI_strings_complete(data) || data->preview_failed) return 0;
    UI_SC_disable_collectors(data->selection);
    int error = 0;
    SS_UI_apply(data, false, &error);
    // Called for success as well, so the report itself has to cope with code 0.
    SS_UI_report_result(error, data);
    // Any code but 0 keeps the dialog open: with -2 and -3 the builder made
    // the surface (kept) and the report says what it warned of.
    if (error != 0) return 0;
    end_with_feature(data, !data->edit);
    return 1;
}

int apply_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    SS_UI_data_t* data = work(client);
    if (!SS_UI_check_inputs(data, true) || data->preview_failed) return 0;
    // The point tool and the current section's collector are stopped before building, so that
    // neither goes on picking into input that is about to be released.
    DPAL_deactivate(&data->dpal);
    data->dpal_active = false;
    if (data->current && data->current->section) UI_SC_disable_section(data->current->section);
    int error = 0;
    SS_UI_apply(data, false, &error);
    SS_UI_report_result(error, data);
    if (error != 0) return 0;
    // The sections are released while the lists still lead to them; emptying the lists first would
    // leave nothing to find them by.
    SS_UI_release_sections(data);
    if (data->sections) FFU_list_remove_all(data->sections);
    if (data->guides) FFU_list_remove_all(data->guides);
    // The G0, G1 and G2 items show the rebuild texts: their buffers stay
    // while the dialog is open and take the texts of the next run.
    char** shown = data->rebuild->tolerance_text;
    // Taken out of the rebuild data so that the cleanup in end_with_feature does not find the
    // buffers the open text fields still point to.
    data->rebuild->tolerance_text = nullptr;
    brevel::ScopeExit keep_shown([data, shown] { SS_UI_keep_shown_texts(data, shown); });
    end_with_feature(data, true);
    int status = 0;
    // A fresh mark, set after the finished surface: a later Cancel rolls back to here and keeps
    // what was applied. If it cannot be set, the error is printed and Cancel skips the rollback.
    data->undo_mark = UNDO_QJ_set_mark(UNDO_QJ_visible, kTitle, &status);
    if (data->undo_mark == 0) CMERR_print_error(status);
    // Without a feature record and with the edit flag at 0, the next OK or Apply makes another
    // surface instead of changing the one just built.
    data->frec = nullptr;
    data->edit = 0;
    if (int error = SS_UI_init_client_data(data); error != 0) CMERR_print_error(error);
    // Ended only after the client data has been set up again, because the shown buffers are to
    // take the texts of that new run.
    keep_shown.end();
    // The dialog is still open with the same selection item, so the newly set up collector data
    // has to be pointed at it again.
    data->sc_data->selection = data->selection;
    data->step = 0;
    data->dialog = dialog;
    SS_UI_refresh_list(data, true);
    SS_UI_refresh_list(data, false);
    SS_UI_start_step(data, 0);
    // Returning 0 after success is intended: the dialog stays open with empty lists at the section
    // step, ready for the next surface.
    return 0;
}

}  // namespace

void SS_UI_create_dialog(SS_UI_data_t* data, int* status) {
    // A new surface starts from the modeling preferences; an edit keeps the limits already in its
    // rebuild data.
    if (!data->edit) {
        data->rebuild->max_degree[0] = data->rebuild->max_degree[1] = modl_prefs_rb_ask_max_degree();
        data->rebuild->max_segments[0] = data->rebuild->max_segments[1] = modl_prefs_rb_ask_max_segments();
    }
    REBUILD_data_s& r = *data->rebuild;
    for (int k = 0; k < 3 && r.tolerance_text; ++k) {
        double value = 0;
        // Where a text cannot be evaluated, the number already stored stays. This differs from
        // value_typed, which sets 0 in that case.
        if (EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), r.tolerance_text[k], &value) == 0) r.tolerance[k] = value;
    }
    r.extra_tolerance[0] = r.extra_tolerance[1] = r.tolerance[0];
    int result = 0;
    // The frame lives on this stack: nothing may point into it after it goes.
    brevel::ScopeExit forget_frame([data] {
        // This guard is declared outside the loop, so it clears the pointers on every way out, an
        // exception included, and not only after a normal response.
        data->dialog = nullptr;
        data->selection = nullptr;
        if (data->sc_data) data->sc_data->selection = nullptr;
    });
    do {
        // Each showing gets a new frame, and the items are built again from the current values, so
        // a repeated dialog opens with what the user had set.
        DialogFrame frame;
        // The dialog data and the collector data must name the same selection, and both must do so
        // before the dialog opens, since open_cb already starts a step on it.
        data->selection = &frame.selection;
        GIT_init_context(&frame.selection, data);
        data->sc_data->selection = &frame.selection;
        build_items(data, frame);
        MT_init_attributes(&frame.attributes, data->edit ? kEditAttributes : kCreateAttributes);
        result = mtDialogExtended(kCue, kTitle, SS_UI_ITEM_COUNT, frame.items, &frame.attributes);
        // Has to run before the pointers are cleared below, as it still uses the selection. An OK
        // needs nothing here, because ok_cb has already finished the work.
        if (result == MT_CANCEL_RESPONSE || result == MT_BACK_RESPONSE) end_without_feature(data);
        data->dialog = nullptr;
        data->selection = nullptr;
        if (data->sc_data) data->sc_data->selection = nullptr;
        // A response of 0 shows the dialog again. Any other unexpected one is reported only when
        // checking is switched on, and it ends the loop and goes back to the caller in status.
        if (result != MT_OK_RESPONSE && result != MT_CANCEL_RESPONSE && result != MT_BACK_RESPONSE && result != 0)
            if (MACH__checking_level > 0) ERROR_assertion_failed("brevel/no/ind/ss_ui_dlg", __LINE__, "FALSE");
    } while (result == 0);
    if (status) *status = result;
}
