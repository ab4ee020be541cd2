// Through Curve Mesh's dialog: the 59 items as one table, the sensitivity
// and visibility rules as data, the value callbacks, OK and Apply, and the
// dialog loop (see tcm_ui_dlg.h).
#include "earlier_release/surfaces/tcm_ui_dlg.h"

#include <cstdio>
#include <vector>

#include "earlier_release/surfaces/tc_ui.h"
#include "frame/item_builders.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxdialog/git.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxdisplay/dss_temp.h"
#include "hxfeature/cmerr.h"
#include "hxmodel/ffu_list.h"
#include "hxmodel/ffu_update.h"
#include "hxmodelgeom/rebuild.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxsteps/sc_collector.h"
#include "hxundo/undo.h"
#include "surfaces_from_curves/ui_message_box.h"

namespace {

constexpr const char* kCue = "Select primary string";
constexpr int kCreateAttributes = 5643;
constexpr int kEditAttributes = 5644;
constexpr int kAccelerator = 2048;
// The spin options and clamp_cb share these limits, so the arrows and a typed number obey the same
// range.
constexpr int kMinDegree = 2, kMaxDegree = 24, kMinSegments = 1, kMaxSegments = 1000;
constexpr int kAttachTop = 0;

// Names and bitmaps are matched by position and the table row below gives their number as 5, so a
// new step has to be added to both arrays and to that count.
constexpr const char* kSteps[] = {"Primary String", "Cross String", "Spine String", "Primary Template String",
                                  "Cross Template String"};
constexpr const char* kStepBitmaps[] = {"guide_string_lc.bmp", "section_string_lc.bmp", "spinecurve.bmp",
                                        "template_spline.bmp", "template_spline.bmp"};
// The position of a choice is the number stored as an end's continuity: G0 is 0, G1 is 1, G2 is 2.
// Checks for a constraint rely on this by testing for a value above 0.
constexpr const char* kContinuities[] = {"G0", "G1", "G2"};
// Unlike the other choices, these positions are not what the record stores. TCM_UI_emphasis_code
// and TCM_UI_emphasis_option translate between the two.
constexpr const char* kEmphases[] = {"Both", "Primary", "Cross"};
// The position goes unchanged into values->construction, and the positions of the rebuild modes
// below go unchanged into rebuild_type, so reordering either array changes what a choice means.
constexpr const char* kConstructions[] = {"Normal", "Spline Points", "Simple"};
constexpr const char* kRebuildModes[] = {"None", "Manual", "Automatic"};
constexpr const char* kRebuildBitmaps[] = {"rebuild_none_lc.bmp", "rebuild_manual_lc.bmp", "rebuild_automatic_lc.bmp"};
constexpr const char* kFaceBitmap = "select_sheet_sc.bmp";

inline TCM_UI_data_t* work(void* client) { return static_cast<TCM_UI_data_t*>(client); }

// What an item's value is bound to.
enum class Bound {
    // value_of turns each name into an address. A name added here without a case there falls to
    // its default and gives the item a null value.
    none, selection, step, primary_list, cross_list, all, first_primary, first_primary_face, last_primary,
    last_primary_face, first_cross, first_cross_face, last_cross, last_cross_face, emphasis, construction,
    primary_mode, primary_degree, primary_max_degree, primary_max_segments, cross_mode, cross_degree,
    cross_max_degree, cross_max_segments, g0, g1, g2, intersection, navigation,
};

// Picks which of the frame's two shared spin option blocks an item points to.
enum class Spin { none, degree, segments };

// Declared ahead because the item table needs its address; the body follows in the second unnamed
// namespace below.
int button_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s*);

// One row holds all that build_items needs to make an item. kind is the toolkit's item number and
// selects the argument list; fields a kind does not use stay null or 0.
struct ItemRow {
    int kind;
    const char* label;
    const char* bitmap;
    Bound value;
    int choice_count;
    const char* const* choices;
    const char* const* choice_bitmaps;
    MT_callback_t callback;
    Spin spin;
};

// These macros only fill in the unused columns. This one is for items without a callback, and
// TCM_VALUE adds the common value callback to the same columns.
#define TCM_ROW(kind, label, bound) {kind, label, nullptr, Bound::bound, 0, nullptr, nullptr, nullptr, Spin::none}
#define TCM_VALUE(kind, label, bound) \
    {kind, label, nullptr, Bound::bound, 0, nullptr, nullptr, TCM_UI_value_cb, Spin::none}
// The number of choices is fixed at 3 here, so each array given to this macro must have exactly
// three entries.
#define TCM_CHOICE(kind, label, bound, choices, bitmaps) \
    {kind, label, nullptr, Bound::bound, 3, choices, bitmaps, TCM_UI_value_cb, Spin::none}
#define TCM_FACE(bound) {7, "Constraint Face", kFaceBitmap, Bound::bound, 0, nullptr, nullptr, TCM_UI_value_cb, Spin::none}
#define TCM_BUTTON(label, bitmap) {10, label, bitmap, Bound::none, 0, nullptr, nullptr, button_cb, Spin::none}
#define TCM_SPIN(label, bound, spin) {1, label, nullptr, Bound::bound, 0, nullptr, nullptr, TCM_UI_value_cb, Spin::spin}
// For the items that stand for a dialog event instead of a control: they have neither label nor
// value, and their callback goes in with the item itself.
#define TCM_CALL(kind, callback) {kind, nullptr, nullptr, Bound::none, 0, nullptr, nullptr, callback, Spin::none}

// The 59 items; positions are the TCM_UI_item_t numbers.
constexpr ItemRow kItems[TCM_UI_ITEM_COUNT] = {
    TCM_ROW(20, "", selection),
    {12, "Selection Steps", nullptr, Bound::step, 5, kSteps, kStepBitmaps, TCM_UI_value_cb, Spin::none},
    TCM_ROW(5, "Primary Strings", none),
    TCM_ROW(36, nullptr, none),
    TCM_VALUE(13, "", primary_list),
    TCM_ROW(5, "Continuity", none),
    TCM_VALUE(7, "All", all),
    TCM_ROW(48, "", none),
    TCM_CHOICE(8, "Start", first_primary, kContinuities, nullptr),
    TCM_FACE(first_primary_face),
    TCM_CHOICE(8, "End", last_primary, kContinuities, nullptr),
    TCM_FACE(last_primary_face),
    TCM_ROW(49, nullptr, none),
    TCM_ROW(37, nullptr, none),
    TCM_BUTTON("Insert Before", "surface_general_insert_lc.bmp"),
    TCM_BUTTON("Move String Up", "arrowup.bmp"),
    TCM_BUTTON("Move String Down", "arrowdown.bmp"),
    TCM_BUTTON("Remove String", "delete.bmp"),
    TCM_ROW(5, "Cross Strings", none),
    TCM_ROW(36, nullptr, none),
    TCM_VALUE(13, "", cross_list),
    TCM_ROW(5, "Continuity", none),
    TCM_ROW(48, "", none),
    TCM_CHOICE(8, "Start", first_cross, kContinuities, nullptr),
    TCM_FACE(first_cross_face),
    TCM_CHOICE(8, "End", last_cross, kContinuities, nullptr),
    TCM_FACE(last_cross_face),
    TCM_ROW(49, nullptr, none),
    TCM_ROW(37, nullptr, none),
    TCM_CHOICE(8, "Emphasis", emphasis, kEmphases, nullptr),
    TCM_CHOICE(8, "Construction Options", construction, kConstructions, nullptr),
    TCM_ROW(58, "Rebuild", none),
    TCM_CHOICE(9, "Primary", primary_mode, kRebuildModes, kRebuildBitmaps),
    TCM_SPIN("Degree:", primary_degree, degree),
    TCM_ROW(48, "", none),
    TCM_SPIN("Max degree", primary_max_degree, degree),
    TCM_SPIN("Max segments", primary_max_segments, segments),
    TCM_ROW(49, nullptr, none),
    TCM_ROW(6, nullptr, none),
    TCM_CHOICE(9, "Cross", cross_mode, kRebuildModes, kRebuildBitmaps),
    TCM_SPIN("Degree:", cross_degree, degree),
    TCM_ROW(48, "", none),
    TCM_SPIN("Max degree", cross_max_degree, degree),
    TCM_SPIN("Max segments", cross_max_segments, segments),
    TCM_ROW(49, nullptr, none),
    TCM_ROW(59, nullptr, none),
    TCM_ROW(48, "", none),
    TCM_VALUE(3, "G0", g0),
    TCM_VALUE(3, "G1", g1),
    TCM_VALUE(3, "G2", g2),
    TCM_ROW(49, nullptr, none),
    TCM_ROW(6, nullptr, none),
    TCM_VALUE(2, "Intersection Tolerance", intersection),
    TCM_CALL(52, TCM_UI_item_sensitivity_cb),
    TCM_CALL(53, TCM_UI_item_visibility_cb),
    TCM_ROW(21, nullptr, navigation),
    TCM_CALL(31, TCM_UI_dialog_start_cb),
    TCM_CALL(26, TCM_UI_ok_cb),
    TCM_CALL(18, TCM_UI_apply_cb),
};

#undef TCM_ROW
#undef TCM_VALUE
#undef TCM_CHOICE
#undef TCM_FACE
#undef TCM_BUTTON
#undef TCM_SPIN
#undef TCM_CALL

// What one showing of the dialog keeps on the stack.
struct DialogFrame {
    // The items hold addresses of the other members, such as the selection and the spin blocks.
    // The frame must therefore stay where it is, uncopied, until the dialog has returned.
    MT_item_s items[TCM_UI_ITEM_COUNT];
    QJUI_selection_s selection{};
    int navigation[4] = {0, 0, 0, 1};
    int emphasis_option = 0;  // the option the stored emphasis code shows
    MT_spin_options_s degree_spin{};
    MT_spin_options_s segment_spin{};
    MT_attributes_s attributes{};
};

// Items of the four ends, in end order.
constexpr int kContinuityItems[TCM_UI_END_COUNT] = {TCM_UI_ITEM_FIRST_PRIMARY, TCM_UI_ITEM_LAST_PRIMARY,
                                                    TCM_UI_ITEM_FIRST_CROSS, TCM_UI_ITEM_LAST_CROSS};
// Indexed like kContinuityItems and values->ends, so one end number serves the face item, the
// continuity item and the stored end together.
constexpr int kFaceItems[TCM_UI_END_COUNT] = {TCM_UI_ITEM_FIRST_PRIMARY_FACE, TCM_UI_ITEM_LAST_PRIMARY_FACE,
                                              TCM_UI_ITEM_FIRST_CROSS_FACE, TCM_UI_ITEM_LAST_CROSS_FACE};

// Gives the end an item belongs to, or -1 for an item outside the array. With the continuity
// items, the last cross item gives TCM_UI_LAST_CROSS's position in that order.
int end_of_item(const int (&items)[TCM_UI_END_COUNT], int item) {
    for (int e = 0; e < TCM_UI_END_COUNT; ++e)
        if (items[e] == item) return e;
    return -1;
}

// Returns the address of the live field and not a copy, so values, the rebuild record and the
// frame have to outlast the items. The type behind the address must be the one build_items casts
// to for the row's kind: double for kind 2, characters for kind 3 and int for the plain controls.
void* value_of(TCM_UI_data_t* data, DialogFrame& f, Bound b) {
    TCM_UI_values_t& v = *data->values;
    REBUILD_data_s& r = *data->rebuild;
    char** texts = r.tolerance_text;
    switch (b) {
    case Bound::selection: return &f.selection;
    case Bound::step: return &v.step;
    case Bound::primary_list: return &v.primary_list_value;
    case Bound::cross_list: return &v.cross_list_value;
    case Bound::all: return &v.all;
    case Bound::first_primary: return &v.ends[TCM_UI_FIRST_PRIMARY].continuity;
    case Bound::first_primary_face: return &v.ends[TCM_UI_FIRST_PRIMARY].face;
    case Bound::last_primary: return &v.ends[TCM_UI_LAST_PRIMARY].continuity;
    case Bound::last_primary_face: return &v.ends[TCM_UI_LAST_PRIMARY].face;
    case Bound::first_cross: return &v.ends[TCM_UI_FIRST_CROSS].continuity;
    case Bound::first_cross_face: return &v.ends[TCM_UI_FIRST_CROSS].face;
    case Bound::last_cross: return &v.ends[TCM_UI_LAST_CROSS].continuity;
    case Bound::last_cross_face: return &v.ends[TCM_UI_LAST_CROSS].face;
    // The emphasis item works on the frame's option number, because the stored code is a different
    // number. TCM_UI_value_cb converts the choice back when it changes.
    case Bound::emphasis: return &f.emphasis_option;
    case Bound::construction: return &v.construction;
    case Bound::primary_mode: return &r.rebuild_type[0];
    case Bound::primary_degree: return &r.degree[0];
    case Bound::primary_max_degree: return &r.max_degree[0];
    case Bound::primary_max_segments: return &r.max_segments[0];
    case Bound::cross_mode: return &r.rebuild_type[1];
    case Bound::cross_degree: return &r.degree[1];
    case Bound::cross_max_degree: return &r.max_degree[1];
    case Bound::cross_max_segments: return &r.max_segments[1];
    // Without a text array these three items get a null value instead of an address computed from
    // a null pointer.
    case Bound::g0: return texts ? texts[0] : nullptr;
    case Bound::g1: return texts ? texts[1] : nullptr;
    case Bound::g2: return texts ? texts[2] : nullptr;
    case Bound::intersection: return &v.intersection_tolerance;
    case Bound::navigation: return f.navigation;
    default: return nullptr;
    }
}

void build_items(TCM_UI_data_t* data, DialogFrame& f) {
    // Both blocks are prepared before the loop because the items only keep pointers to them. One
    // block serves all degree items and the other all segment items.
    MT_init_spin_options_extended(&f.degree_spin, kMinDegree, kMaxDegree, 1, 0);
    MT_init_spin_options_extended(&f.segment_spin, kMinSegments, kMaxSegments, 1, 0);
    f.emphasis_option = TCM_UI_emphasis_option(data->values->emphasis);
    for (int i = 0; i < TCM_UI_ITEM_COUNT; ++i) {
        const ItemRow& row = kItems[i];
        MT_item_s& item = f.items[i];
        MT_initialize_item(&item);
        void* value = value_of(data, f, row.value);
        // mtVaAddItems takes a variable argument list, so the compiler cannot check it against the
        // kind. Each case must pass exactly the arguments of its kind, with the pointer cast to
        // the right type and a 0 at the end.
        switch (row.kind) {
        case 1: case 7: case 13: mtVaAddItems(row.kind, &item, static_cast<int*>(value), row.label, 0); break;
        case 2: mtVaAddItems(row.kind, &item, static_cast<double*>(value), row.label, 0); break;
        case 3: mtVaAddItems(row.kind, &item, static_cast<char*>(value), TCM_UI_TEXT_SIZE, row.label, 0); break;
        case 5: case 48: case 58: mtVaAddItems(row.kind, &item, row.label, 0); break;
        case 6: case 37: case 49: case 59: mtVaAddItems(row.kind, &item, 0); break;
        // The first 0 is this kind's own argument and the second ends the list.
        case 36: mtVaAddItems(row.kind, &item, 0, 0); break;
        case 8: case 9:
            mtVaAddItems(row.kind, &item, static_cast<int*>(value), row.label, row.choice_count, row.choices, 0);
            // Kinds 8 and 9 have no bitmap argument in the call, so the array is set on the item
            // afterwards. It stays null for rows without bitmaps. Kind 12 below passes its bitmaps
            // in the call.
            item.choice_bitmaps = row.choice_bitmaps;
            break;
        case 12:
            mtVaAddItems(row.kind, &item, static_cast<int*>(value), row.label, row.choice_count, row.choices,
                         row.choice_bitmaps, 0);
            break;
        case 10: mtVaAddItems(row.kind, &item, row.label, row.bitmap, 0); break;
        case 20: mtVaAddItems(row.kind, &item, &f.selection, row.label, 0); break;
        case 21: mtVaAddItems(row.kind, &item, f.navigation, 0); break;
        // Here come the event rows made by TCM_CALL. Their callback and the client data are part
        // of the call itself.
        default: mtVaAddItems(row.kind, &item, row.callback, static_cast<void*>(data), 0); break;
        }
        if (row.kind == 7 && row.bitmap) item.bitmap = row.bitmap;
        if (row.spin == Spin::degree) item.spin = &f.degree_spin;
        if (row.spin == Spin::segments) item.spin = &f.segment_spin;
        // The event rows have kinds of 18 and above and already carry their callback, so the limit
        // keeps them from being registered a second time. Controls get the same callback for a
        // changed value and for activation.
        if (row.callback && row.kind < 18) {
            brevel::add_item_callback(item, MT_REASON_VALUE_CHANGED, row.callback, data);
            brevel::add_item_callback(item, MT_REASON_ACTIVATE, row.callback, data);
        }
    }
}

// ---- sensitivity and visibility rules ------------------------------------------

bool normal(const TCM_UI_data_t* d) { return d->values->construction == TCM_UI_CONSTRUCT_NORMAL; }
// Direction 0 is the primary rebuild and 1 the cross rebuild, as in all the paired arrays of the
// rebuild record.
int mode(const TCM_UI_data_t* d, int direction) { return d->rebuild->rebuild_type[direction]; }

// One rule per range of items that has one; every other item is always
// sensitive (or visible).
struct ItemRule {
    // Both ends of the range belong to it, and the numbers are positions in kItems. Inserting a
    // row in that table shifts every later range in both rule tables.
    int first, last;
    bool (*holds)(TCM_UI_data_t* data, int item);
};

// Spline Points greys out the continuity and face items, and anything but Normal greys out the
// rebuild block from 31 to 45. The single degree items also need Manual: item 40 is sensitive only
// with Normal and Manual in the cross direction. The string buttons 14 to 17 ask the list code.
constexpr ItemRule kSensitivity[] = {
    {5, 6, [](TCM_UI_data_t* d, int) { return d->values->construction != TCM_UI_CONSTRUCT_SPLINE_POINTS; }},
    {8, 11, [](TCM_UI_data_t* d, int) { return d->values->construction != TCM_UI_CONSTRUCT_SPLINE_POINTS; }},
    {21, 21, [](TCM_UI_data_t* d, int) { return d->values->construction != TCM_UI_CONSTRUCT_SPLINE_POINTS; }},
    {23, 26, [](TCM_UI_data_t* d, int) { return d->values->construction != TCM_UI_CONSTRUCT_SPLINE_POINTS; }},
    {14, 17, [](TCM_UI_data_t* d, int item) { return TCM_UI_list_button_sensitive(d, item); }},
    {31, 32, [](TCM_UI_data_t* d, int) { return normal(d); }},
    {33, 33, [](TCM_UI_data_t* d, int) { return normal(d) && mode(d, 0) == REBUILD_MANUAL; }},
    {34, 39, [](TCM_UI_data_t* d, int) { return normal(d); }},
    {40, 40, [](TCM_UI_data_t* d, int) { return normal(d) && mode(d, 1) == REBUILD_MANUAL; }},
    {41, 45, [](TCM_UI_data_t* d, int) { return normal(d); }},
};

// Visibility depends on the rebuild modes alone and not on the construction. Manual shows the
// single degree, 33 or 40, Automatic shows the maximum degree and segments, 35 and 36 or 42 and
// 43, and the G2 tolerance, item 49, appears once either direction is rebuilt.
constexpr ItemRule kVisibility[] = {
    {33, 33, [](TCM_UI_data_t* d, int) { return mode(d, 0) == REBUILD_MANUAL; }},
    {35, 36, [](TCM_UI_data_t* d, int) { return mode(d, 0) == REBUILD_ADVANCED; }},
    {40, 40, [](TCM_UI_data_t* d, int) { return mode(d, 1) == REBUILD_MANUAL; }},
    {42, 43, [](TCM_UI_data_t* d, int) { return mode(d, 1) == REBUILD_ADVANCED; }},
    {49, 49, [](TCM_UI_data_t* d, int) { return mode(d, 0) != REBUILD_NONE || mode(d, 1) != REBUILD_NONE; }},
};

// The array size is deduced, so a rule can be added without a count to maintain. The first range
// that contains the item decides, so overlapping ranges would depend on their order. Item 29, for
// instance, is in no range and gives 1 from both tables.
template <std::size_t N>
int apply_rules(const ItemRule (&rules)[N], TCM_UI_data_t* data, int item) {
    for (const ItemRule& rule : rules)
        if (item >= rule.first && item <= rule.last) return rule.holds(data, item) ? 1 : 0;
    return 1;
}

// ---- value callbacks --------------------------------------------------------------

void continuity_cb(TCM_UI_data_t* data, int end) {
    // With All on, the changed end is copied to every end. If the ends are 0, 0, 1, 0 and end 0 is
    // set to 2, all become 2. The caller must have stored the new value in that end first.
    TCM_UI_values_t& v = *data->values;
    if (!v.all) return;
    for (int e = 0; e < TCM_UI_END_COUNT; ++e) {
        v.ends[e].continuity = v.ends[end].continuity;
        // The item the user changed shows its value already, so only the other three are written.
        if (e != end) TCM_UI_show_int(data, kContinuityItems[e], v.ends[e].continuity);
    }
}

// Both template steps can be chosen only with Simple. This is set on the entries of the steps
// item, which the rules above cannot reach because they work on whole items. Before the start
// callback there is no dialog, and the call does nothing.
void template_steps(TCM_UI_data_t* data) {
    if (data->dialog == nullptr) return;
    const bool simple = data->values->construction == TCM_UI_CONSTRUCT_SIMPLE;
    mtChangeSensWithinItem(data->dialog, TCM_UI_ITEM_STEPS, TCM_UI_STEP_PRIMARY_TEMPLATE, simple);
    mtChangeSensWithinItem(data->dialog, TCM_UI_ITEM_STEPS, TCM_UI_STEP_CROSS_TEMPLATE, simple);
}

// When the primary direction is Automatic, the cross block hangs below the end of the primary
// grid, which is then visible. In the other modes it hangs directly below the primary mode item.
// The cross mode has no say in this.
void attach_cross_block(TCM_UI_data_t* data) {
    if (data->dialog == nullptr) return;
    const bool automatic = data->rebuild->rebuild_type[0] == REBUILD_ADVANCED;
    MT_set_attachments(data->dialog, TCM_UI_ITEM_CROSS_LAYOUT, kAttachTop,
                       automatic ? TCM_UI_ITEM_PRIMARY_GRID_END : TCM_UI_ITEM_PRIMARY_REBUILD);
}

// Reads the mode from the record, so TCM_UI_value_cb stores the new one before it calls this.
// Switching the primary direction from Manual to Automatic hides the degree item, shows the grid
// and moves the cross block.
void rebuild_mode_cb(TCM_UI_data_t* data, int direction) {
    if (data->dialog) {
        const int m = data->rebuild->rebuild_type[direction];
        if (direction == 0) {
            mtChangeItemVisibility(data->dialog, TCM_UI_ITEM_PRIMARY_DEGREE, m == REBUILD_MANUAL);
            mtChangeItemVisibility(data->dialog, TCM_UI_ITEM_PRIMARY_GRID, m == REBUILD_ADVANCED);
            // Only the primary mode changes what the cross block is attached to, so the cross
            // branch has no such call.
            attach_cross_block(data);
        } else {
            mtChangeItemVisibility(data->dialog, TCM_UI_ITEM_CROSS_DEGREE, m == REBUILD_MANUAL);
            mtChangeItemVisibility(data->dialog, TCM_UI_ITEM_CROSS_GRID, m == REBUILD_ADVANCED);
        }
        MT_control_menu(data->dialog);
        MT_update_dialog_data(data->dialog);
    }
}

// A typed number brought into its range; written back when it was out.
void clamp_cb(TCM_UI_data_t* data, int item, int* value, int minimum, int maximum) {
    // The value points into the rebuild record, so the corrected number is stored there directly.
    // A degree of 30 becomes 24 and is shown again; 1 becomes 2; 12 stays and the item is not
    // rewritten.
    const int typed = *value;
    *value = typed < minimum ? minimum : typed > maximum ? maximum : typed;
    if (*value != typed) TCM_UI_show_int(data, item, *value);
    if (data->dialog) MT_update_dialog_data(data->dialog);
}

// The sections whose collector settings follow a tolerance: every listed
// string, and the spine and templates when they hold curves.
std::vector<tag_t> tolerance_sections(TCM_UI_data_t* data) {
    // List positions run from 1 to the count. An entry that is missing or has no section is
    // skipped, so no null tags go into the result.
    std::vector<tag_t> tags;
    for (FFU_list_s* list : {data->primary_strings, data->cross_strings})
        for (int i = 1; i <= TCM_UI_string_count(list); ++i)
            if (TCM_UI_profile_t* p = TCM_UI_string_at(list, i); p && p->section)
                tags.push_back(OM_ask_object_tag(p->section));
    for (TCM_UI_profile_t* p : {data->spine, data->primary_template, data->cross_template})
        if (p && p->section && TCM_UI_member_count(p) > 0) tags.push_back(OM_ask_object_tag(p->section));
    return tags;
}

// which is 0 for distance, 1 for angle and 2 for G2. The G2 number is only stored; the other two
// also go to the collectors and into the texts for the builder.
void tolerance_cb(TCM_UI_data_t* data, int which, const char* text) {
    REBUILD_data_s& r = *data->rebuild;
    if (r.tolerance_text == nullptr) return;
    // The text may come from the very buffer the item shows, and copying a buffer onto itself with
    // snprintf is undefined, hence the pointer comparison. Longer text is cut to fit
    // TCM_UI_TEXT_SIZE.
    if (text && text != r.tolerance_text[which]) std::snprintf(r.tolerance_text[which], TCM_UI_TEXT_SIZE, "%s", text);
    double value = 0;
    if (EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), r.tolerance_text[which], &value) != 0) value = 0;
    r.tolerance[which] = value;
    if (which < 2) {
        if (value <= 0) {
            // Leaving here keeps the last good distance or angle in data and in the collectors,
            // although the record already holds the refused number. TCM_UI_validate_input tests
            // the text again before a build.
            TCM_UI_error(TCM_UI_MSG_INVALID_TOLERANCE);
            return;
        }
        const std::vector<tag_t> tags = tolerance_sections(data);
        // A value of -1 stands in the places of the tolerance that is not changing. A new distance
        // is passed as value, value, -1 and a new angle as -1, -1, value.
        UI_SC_process_tol_change(data->sc_data, static_cast<int>(tags.size()), tags.data(), 0, nullptr,
                                 which == 0 ? value : -1, which == 0 ? value : -1, which == 0 ? -1 : value);
        (which == 0 ? data->distance_tolerance : data->angle_tolerance) = value;
        TCM_UI_write_tolerance_texts(data);
    }
    TCM_UI_refresh(data);
}

// ---- start, OK, Apply ----------------------------------------------------------------

void disable_collection(TCM_UI_data_t* data, bool collectors) {
    // OK turns off the collectors and the current section. Apply passes false and turns off only
    // the section, as its dialog goes on.
    if (collectors) UI_SC_disable_collectors(data->selection);
    if (data->current && data->current->section) UI_SC_disable_section(data->current->section);
}

// The smallest mesh is two strings each way; four primary strings and one cross string are not
// enough.
bool enough_strings(TCM_UI_data_t* data) {
    return TCM_UI_string_count(data->primary_strings) >= 2 && TCM_UI_string_count(data->cross_strings) >= 2;
}

// The strings' sections belong to the feature once it is built: cleaning
// must not delete them.
void keep_built_sections(TCM_UI_data_t* data) {
    // Must run after a successful build and before TCM_UI_clean_client_data. Only the pointers are
    // cleared, so the profiles themselves stay in their lists for the cleaning.
    for (FFU_list_s* list : {data->primary_strings, data->cross_strings})
        for (int i = 1; i <= TCM_UI_string_count(list); ++i)
            if (TCM_UI_profile_t* p = TCM_UI_string_at(list, i)) p->section = nullptr;
    // A spine or template without curves was not sent to the builder, so the feature did not take
    // its section. It keeps the pointer and is left to the cleaning.
    for (TCM_UI_profile_t* p : {data->spine, data->primary_template, data->cross_template})
        if (p && TCM_UI_member_count(p) > 0) p->section = nullptr;
}

// The buffers the dialog's items show take the texts of the record's new
// ones, which go; the record keeps the shown ones.
void keep_shown_texts(REBUILD_data_s* r, char** shown) {
    // With no shown buffers there is nothing to preserve, and the record keeps the array it made.
    if (shown == nullptr) return;
    char** made = r->tolerance_text;
    for (int i = 0; i < TCM_UI_REBUILD_TEXTS; ++i) {
        // The text is copied into the old buffer because the dialog items hold that address. Where
        // the new run has no text, the old one stays as it is.
        if (made && made[i]) std::snprintf(shown[i], TCM_UI_TEXT_SIZE, "%s", made[i]);
        if (made) SM_free(made[i]);
    }
    // The new array goes after its strings, and then the record owns the shown array again.
    // Without that last assignment the next cleaning would not find those buffers.
    SM_free(made);
    r->tolerance_text = shown;
}

// A built feature: 0, or -2 and -3 (made, with a note).
bool built(int status) { return status == 0 || status == -2 || status == -3; }

// Returns 1 only after a built feature. Each return of 0 keeps the dialog open, and once
// collection has been turned off the current step is entered again so that selecting can go on.
int ok_impl(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    TCM_UI_data_t* data = work(client);
    // The values are brought up to date before they are checked, so a number still being typed
    // takes part in this build.
    MT_update_dialog_data(dialog);
    // The check has already shown its message, and nothing has been disabled yet, so there is no
    // step to enter again.
    if (!TCM_UI_validate_input(data)) return 0;
    disable_collection(data, true);
    // Fewer than two strings of either kind build nothing: the dialog stays
    // open to collect them rather than report a surface it never made.
    if (!enough_strings(data)) {
        TCM_UI_error(TCM_UI_MSG_UNABLE);
        TCM_UI_enter_step(data, data->current_step);
        return 0;
    }
    int status = 0, made = 0;
    TCM_UI_apply_tcm(data, 1, &status, &made);
    TCM_UI_report_result(data, status);
    if (!built(status)) {
        TCM_UI_enter_step(data, data->current_step);
        return 0;
    }
    // The feature owns these sections now. Cleaning first would still find them in the profiles.
    keep_built_sections(data);
    DSS_TEMP_erase_temp_display(0);
    TCM_UI_clean_client_data(data);
    if (data->creating) FFU_ja_update_do_update();
    return 1;
}

// Returns 0 on every path, so the dialog stays open. After a successful build it releases the
// finished run, sets a new undo mark, makes fresh client data and starts again at the first step.
int apply_impl(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    TCM_UI_data_t* data = work(client);
    MT_update_dialog_data(dialog);
    if (!TCM_UI_validate_input(data)) return 0;
    disable_collection(data, false);
    // This stops as in ok_impl but without a message: the user returns to the step they were in.
    if (!enough_strings(data)) {
        TCM_UI_enter_step(data, data->current_step);
        return 0;
    }
    int status = 0, made = 0;
    TCM_UI_apply_tcm(data, 0, &status, &made);
    TCM_UI_report_result(data, status);
    if (!built(status)) {
        TCM_UI_enter_step(data, data->current_step);
        return 0;
    }
    keep_built_sections(data);
    // The list items are emptied by hand because the dialog stays open and would go on showing the
    // strings of the finished run.
    mtDeleteAllListItems(dialog, TCM_UI_ITEM_PRIMARY_LIST);
    mtDeleteAllListItems(dialog, TCM_UI_ITEM_CROSS_LIST);
    DSS_TEMP_erase_temp_display(0);
    FFU_ja_update_do_update();
    // The G0, G1 and G2 items show the rebuild texts: their buffers stay
    // while the dialog is open and take the texts of the next run.
    char** shown = data->rebuild->tolerance_text;
    // With the pointer cleared, the cleaning below cannot free the buffers on the screen.
    // keep_shown_texts gives them back to the record after the new data is made.
    data->rebuild->tolerance_text = nullptr;
    TCM_UI_clean_client_data(data);
    int mark_status = 0;
    // Each run has its own visible mark, so a later Cancel undoes only what came after this Apply.
    // If the mark cannot be set, 0 is stored, and end_without_feature then undoes nothing.
    data->undo_mark = UNDO_QJ_set_mark(UNDO_QJ_visible, TCM_UI_MARK_NAME, &mark_status);
    if (mark_status != 0 || data->undo_mark == 0) {
        CMERR_print_error(mark_status);
        data->undo_mark = 0;
    }
    // This has to follow the cleaning and precede keep_shown_texts, which moves the new texts into
    // the shown buffers. An error is reported, and the dialog goes on.
    if (int error = TCM_UI_init_client_data(data); error != 0) CMERR_print_error(error);
    keep_shown_texts(data->rebuild, shown);
    // The new run must work with the selection of the frame that is still open, so the link is set
    // again.
    data->sc_data->selection = data->selection;
    // The record and the steps item are both put back to the first step, to agree with the step
    // entered at the end.
    data->values->step = 0;
    TCM_UI_show_int(data, TCM_UI_ITEM_STEPS, 0);
    MT_update_dialog_data(dialog);
    if (!data->creating) TCM_UI_show_all_strings(data);
    TCM_UI_set_string_selection(data);
    TCM_UI_enter_step(data, 0);
    return 0;
}

int start_impl(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    TCM_UI_data_t* data = work(client);
    // This comes first because the helpers below do their work through data->dialog, and
    // TCM_UI_show_int and TCM_UI_refresh do nothing while it is null.
    data->dialog = dialog;
    // The attachments are fixed here for the mode the dialog opens with, as no mode change has
    // called rebuild_mode_cb yet.
    attach_cross_block(data);
    if (!data->creating) TCM_UI_show_all_strings(data);
    TCM_UI_set_string_selection(data);
    // The same holds for the template steps: the construction may already be Simple when the
    // dialog opens, for instance on an edit.
    template_steps(data);
    TCM_UI_update_spine_step(data, dialog);
    TCM_UI_enter_step(data, data->current_step);
    return MT_add_dialog_accelerator(dialog, kAccelerator);
}

// The end of a run that made no feature: Cancel or Back.
void end_without_feature(TCM_UI_data_t* data) {
    // Collection stops and the selection is emptied before the client data is cleaned, and only
    // then is the model taken back to the mark. This must run while data->selection still points
    // to the frame.
    brevel::end_all([&] { UI_SC_disable_collectors(data->selection); },
                    [&] { if (data->selection) SEL_clear_list(data->selection); },
                    [&] { TCM_UI_clean_client_data(data); }, [&] { DSS_TEMP_erase_temp_display(0); }, [&] {
                        // The mark is taken out of data before it is used, so a second call finds
                        // 0 and does not undo to the same mark again.
                        const int mark = data->undo_mark;
                        data->undo_mark = 0;
                        if (mark == 0) return;
                        // Undo comes before the deletion, since a deleted mark can no longer be
                        // returned to.
                        brevel::end_all([&] { UNDO_QJ_undo_to_mark(mark, TCM_UI_MARK_NAME); },
                                        [&] { TC_UI_delete_to_mark(mark, TCM_UI_MARK_NAME); });
                    },
                    [&] { if (data->creating) FFU_ja_update_do_update(); });
}

}  // namespace

// The toolkit asks about one item at a time, and the answer, 1 or 0, comes from the rule tables
// alone. To change when an item is sensitive, change its rule and not this function.
int TCM_UI_item_sensitivity_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    return apply_rules(kSensitivity, work(client), value->item_index);
}
int TCM_UI_item_visibility_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    return apply_rules(kVisibility, work(client), value->item_index);
}
int TCM_UI_dialog_start_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    return start_impl(dialog, client, value);
}
int TCM_UI_ok_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) { return ok_impl(dialog, client, value); }
int TCM_UI_apply_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    return apply_impl(dialog, client, value);
}

// Option 1 is Primary and 2 is Cross, the positions in kEmphases. Any other code shows as option
// 0, Both.
int TCM_UI_emphasis_option(int code) {
    return code == TCM_UI_EMPHASIS_PRIMARY ? 1 : code == TCM_UI_EMPHASIS_CROSS ? 2 : 0;
}
// The inverse of the function above. An option outside 1 and 2 gives the code for Both, so the
// record never receives an unknown number from here.
int TCM_UI_emphasis_code(int option) {
    return option == 1 ? TCM_UI_EMPHASIS_PRIMARY : option == 2 ? TCM_UI_EMPHASIS_CROSS : TCM_UI_EMPHASIS_BOTH;
}

// Takes the values of all controls except the string buttons. It stores the new value in the
// record first and then calls the helper for its consequences, as the helpers read the record and
// not the callback's value.
int TCM_UI_value_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    TCM_UI_data_t* data = work(client);
    TCM_UI_values_t& v = *data->values;
    REBUILD_data_s& r = *data->rebuild;
    const int item = value->item_index;
    // Continuity and face items are looked up by end, so one branch serves all four. The end found
    // is also the index into values->ends.
    if (const int end = end_of_item(kContinuityItems, item); end >= 0) {
        v.ends[end].continuity = value->integer;
        // With All on, this spreads the value to the other ends before the refresh evaluates the
        // item rules.
        continuity_cb(data, end);
        TCM_UI_refresh(data);
        return 1;
    }
    if (const int end = end_of_item(kFaceItems, item); end >= 0) {
        // The toggle arrives as an integer and is passed on as a yes or no with the end it belongs
        // to.
        TCM_UI_face_toggle_cb(data, end, value->integer != 0);
        return 1;
    }
    switch (item) {
    case TCM_UI_ITEM_STEPS: TCM_UI_step_cb(data, value->integer); break;
    case TCM_UI_ITEM_PRIMARY_LIST:
    case TCM_UI_ITEM_CROSS_LIST: TCM_UI_list_select_cb(data, item, TCM_UI_selected_entry(data, item)); break;
    // Turning All on changes no end by itself. The ends are made equal the next time one of them
    // is changed.
    case TCM_UI_ITEM_ALL: v.all = value->integer; break;
    case TCM_UI_ITEM_EMPHASIS: v.emphasis = TCM_UI_emphasis_code(value->integer); break;
    case TCM_UI_ITEM_CONSTRUCTION:
        // The construction must be stored first: the template steps and the sensitivity rules run
        // by the refresh both read it.
        v.construction = value->integer;
        template_steps(data);
        TCM_UI_refresh(data);
        break;
    case TCM_UI_ITEM_PRIMARY_REBUILD:
    case TCM_UI_ITEM_CROSS_REBUILD: {
        const int direction = item == TCM_UI_ITEM_PRIMARY_REBUILD ? 0 : 1;
        r.rebuild_type[direction] = value->integer;
        rebuild_mode_cb(data, direction);
        break;
    }
    case TCM_UI_ITEM_PRIMARY_DEGREE:
    case TCM_UI_ITEM_CROSS_DEGREE: {
        // The reference leads into the rebuild record, so clamp_cb corrects the stored number
        // itself. The maximum degree and segment cases below work the same way with their own
        // arrays and limits.
        int& degree = r.degree[item == TCM_UI_ITEM_PRIMARY_DEGREE ? 0 : 1];
        degree = value->integer;
        clamp_cb(data, item, &degree, kMinDegree, kMaxDegree);
        break;
    }
    case TCM_UI_ITEM_PRIMARY_MAX_DEGREE:
    case TCM_UI_ITEM_CROSS_MAX_DEGREE: {
        int& degree = r.max_degree[item == TCM_UI_ITEM_PRIMARY_MAX_DEGREE ? 0 : 1];
        degree = value->integer;
        clamp_cb(data, item, &degree, kMinDegree, kMaxDegree);
        break;
    }
    case TCM_UI_ITEM_PRIMARY_MAX_SEGMENTS:
    case TCM_UI_ITEM_CROSS_MAX_SEGMENTS: {
        int& segments = r.max_segments[item == TCM_UI_ITEM_PRIMARY_MAX_SEGMENTS ? 0 : 1];
        segments = value->integer;
        clamp_cb(data, item, &segments, kMinSegments, kMaxSegments);
        break;
    }
    case TCM_UI_ITEM_G0: tolerance_cb(data, 0, value->text); break;
    case TCM_UI_ITEM_G1: tolerance_cb(data, 1, value->text); break;
    case TCM_UI_ITEM_G2: tolerance_cb(data, 2, value->text); break;
    case TCM_UI_ITEM_INTERSECTION:
        // The number is stored even when it is refused. In that case the texts for the builder are
        // not rewritten, and TCM_UI_validate_input refuses the value again at OK or Apply.
        v.intersection_tolerance = value->real;
        if (v.intersection_tolerance <= 0)
            TCM_UI_error(TCM_UI_MSG_INVALID_TOLERANCE);
        else
            TCM_UI_write_tolerance_texts(data);
        break;
    default: break;
    }
    return 1;
}

namespace {

// Buttons carry no value, so the item position alone selects the action. The list code does the
// work on the strings.
int button_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    TCM_UI_data_t* data = work(client);
    switch (value->item_index) {
    case TCM_UI_ITEM_INSERT: TCM_UI_insert_before_cb(data); break;
    case TCM_UI_ITEM_MOVE_UP: TCM_UI_move_up_cb(data); break;
    case TCM_UI_ITEM_MOVE_DOWN: TCM_UI_move_down_cb(data); break;
    case TCM_UI_ITEM_REMOVE: TCM_UI_remove_string_cb(data); break;
    default: break;
    }
    return 1;
}

}  // namespace

void TCM_UI_error(const char* text) {
    const char* lines[] = {text};
    UI_show_message_box(QJUI_MESSAGE_BOX_ERROR, TCM_UI_TITLE, lines, 1);
}

// Writes a number into an item without storing it in the record; callers do that themselves.
// Without an open dialog it does nothing, so checks can call it at any time.
void TCM_UI_show_int(TCM_UI_data_t* data, int item, int value) {
    if (data->dialog == nullptr) return;
    QJUI_value_cb_s v{};
    v.item_index = item;
    v.integer = value;
    mtSetItemValue(data->dialog, item, &v);
}

// Lets the toolkit ask the sensitivity and visibility callbacks again, so it is to be called after
// the record has changed.
void TCM_UI_refresh(TCM_UI_data_t* data) {
    if (data->dialog) MT_control_menu(data->dialog);
}

void TCM_UI_create_dialog(TCM_UI_data_t* data, int* status) {
    REBUILD_data_s& r = *data->rebuild;
    // Covers an exception leaving the loop: the selection lives in a frame on the stack, and no
    // pointer to it may remain in data afterwards. sc_data is tested because it might be gone by
    // then.
    brevel::ScopeExit forget_frame([data] {
        data->dialog = nullptr;
        data->selection = nullptr;
        if (data->sc_data) data->sc_data->selection = nullptr;
    });
    int result = 0;
    // A response of 0 shows the dialog again with a new frame, and any other ends the loop. The
    // status handed back is therefore never 0.
    do {
        // A new feature takes its limits from the preferences on every pass. An edit keeps the
        // numbers already in the record.
        if (data->creating)
            for (int d = 0; d < 2; ++d) {
                r.max_degree[d] = modl_prefs_rb_ask_max_degree();
                r.max_segments[d] = modl_prefs_rb_ask_max_segments();
            }
        // Numbers are taken from the texts, which are what the user sees. A text that does not
        // evaluate leaves the number as it was.
        for (int t = 0; t < 3 && r.tolerance_text; ++t)
            if (double value = 0; EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), r.tolerance_text[t], &value) == 0)
                r.tolerance[t] = value;
        // Both extra tolerances follow the distance tolerance, so this has to come after the texts
        // have been read.
        r.extra_tolerance[0] = r.extra_tolerance[1] = r.tolerance[0];
        DialogFrame frame;
        // Both data and the section collector must point to this pass's selection before the items
        // are built and the dialog starts its callbacks.
        data->selection = &frame.selection;
        GIT_init_context(&frame.selection, data);
        data->sc_data->selection = &frame.selection;
        build_items(data, frame);
        MT_init_attributes(&frame.attributes, data->creating ? kCreateAttributes : kEditAttributes);
        frame.attributes.edit_flag = data->creating ? 0 : 1;
        result = mtDialogExtended(kCue, TCM_UI_TITLE, TCM_UI_ITEM_COUNT, frame.items, &frame.attributes);
        // Cancel and Back are handled before the pointers are cleared, because the ending still
        // needs the selection to empty it.
        if (result == MT_CANCEL_RESPONSE || result == MT_BACK_RESPONSE) end_without_feature(data);
        // The frame ends with this pass of the loop, so the pointers into it are dropped here and
        // set anew if the dialog is shown again.
        data->dialog = nullptr;
        data->selection = nullptr;
        data->sc_data->selection = nullptr;
        // A response outside the expected ones is reported only when checking is turned on.
        if (result != MT_OK_RESPONSE && result != MT_CANCEL_RESPONSE && result != MT_BACK_RESPONSE && result != 0 &&
            MACH__checking_level > 0)
            ERROR_assertion_failed("brevel/no/ind/tcm_ui_dlg", 1372, "FALSE");
    } while (result == 0);
    *status = result;
}
