// The R-Odid dialog: its remembered settings, its 81 items as one table with
// their option lists and bitmaps, the selection context through which the
// user picks curves, faces and handles, and the build that runs it.
#include "earlier_release/freeform/xfm_ui_dlg.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "earlier_release/freeform/xfm_ui_engine.h"
#include "frame/item_builders.h"
#include "frame/scope_guards.h"
#include "hxdefaults/cd.h"
#include "hxdialog/git.h"
#include "hxdialog/infer_pt.h"

namespace {

// ---- Settings ---------------------------------------------------------------

struct SettingsState {
    // Cleared by the first dialog build; from then on the user's last values are kept and the
    // defaults are not applied again.
    bool first_use = true;
    XFM_SETTINGS_s settings{};
};

SettingsState& settings_state() {
    // One state serves the whole run of the program. The dialog's items write straight into it,
    // and pointers to its settings stay valid after a dialog has closed.
    static SettingsState state;
    return state;
}

void apply_first_use_defaults(XFM_SETTINGS_s& s) {
    // The whole structure is cleared first, so a setting not named below starts at zero: switches
    // off, option lists at their first entry.
    s = XFM_SETTINGS_s{};
    s.direction = XFM_DIRECTION_VIEW_PLANE;
    s.step = 1.0;
    s.u_degree = s.v_degree = 1;
    s.u_patches = s.v_patches = 1;
    s.knot_pos = 20;
    s.lock_start_u = s.lock_start_v = 20;
    // The build replaces these window values right afterwards with the ones the engine keeps,
    // through load_lock_settings.
    s.lock_end_u = s.lock_end_v = 80;
    // An index into the save methods, where 1 is "Relative".
    s.save_method = 1;
    // An index into the continuity list, where 2 is "G1".
    s.kc_umin = s.kc_umax = s.kc_vmin = s.kc_vmax = 2;
}

// The lock window and flexibility the engine keeps, into the session and
// the settings (whole percents).
void load_lock_settings(XFM_DATA_s* data, XFM_SETTINGS_s& s) {
    // The four slots hold U start, U end, V start and V end as fractions. The percents are cut and
    // not rounded: 0.255 gives 25.5 and is shown as 25.
    xfm_ask_lock_param_modal(data->lock_param);
    s.lock_start_u = std::trunc(data->lock_param[0] * 100);
    s.lock_end_u = std::trunc(data->lock_param[1] * 100);
    s.lock_start_v = std::trunc(data->lock_param[2] * 100);
    s.lock_end_v = std::trunc(data->lock_param[3] * 100);
    // The flexibilities are taken over unscaled, two for U and then two for V.
    xfm_ask_lock_flex_modal(data->lock_flex);
    s.lock_flex_u1 = data->lock_flex[0];
    s.lock_flex_u2 = data->lock_flex[1];
    s.lock_flex_v1 = data->lock_flex[2];
    s.lock_flex_v2 = data->lock_flex[3];
}

// ---- Option lists -----------------------------------------------------------

constexpr const char* move_types[] = {"Translate", "Rotate", "Scale", "Translate Normal to Face/Curve",
                                      "Translate along Control Polygon"};
// The setting stores the position of the label, so reordering this list changes what a remembered
// direction means. The bitmap list beside it must have the same number of entries.
constexpr const char* directions[] = {"Scale Uniformly", "View Plane",  "Plane of Curve", "X Direction",
                                      "Y Direction",     "Z Direction", "X-Z Plane",      "X-Y Plane",
                                      "Y-Z Plane",       "Arbitrary Direction", "Arbitrary Plane"};
constexpr const char* pivots[] = {"Rotate about WCS", "Rotate about Selected", "Rotate about Point",
                                  "Scale about Selected", "Scale about Point"};
// The setting holds the position in this list and not the rate itself: position 2 stands for 0.1.
constexpr const char* rates[] = {"0.5", "0.2", "0.1", "0.01", "0.001", "0.0001", "0.00001"};
constexpr const char* knot_directions[] = {"u", "v"};
constexpr const char* save_methods[] = {"Absolute", "Relative"};
// The four sides of Keep Continuity share this list, and their settings are positions in it.
constexpr const char* continuities[] = {"Free ", "G0", "G1", "G2", "G3"};

// One bitmap resource per option of an icon row.
template <std::size_t N>
struct Bitmaps {
    const char* names[N];
};
// Fills all N entries with the same resource name, since an icon row needs one name per option
// even when its icons come from one file.
template <std::size_t N>
constexpr Bitmaps<N> bitmaps_of(const char* resource) {
    Bitmaps<N> b{};
    for (const char*& name : b.names) name = resource;
    return b;
}
// These counts are written by hand and must follow the label lists. The options helper takes its
// count from the labels alone, so a label added without its bitmap would leave the bitmap list too
// short.
constexpr auto move_type_bitmaps = bitmaps_of<5>("xfm_dlg_buttons_1.zbm");
constexpr auto direction_bitmaps = bitmaps_of<11>("xfm_dlg_buttons_2.zbm");
constexpr auto pivot_bitmaps = bitmaps_of<5>("xfm_dlg_buttons_3.zbm");
constexpr auto knot_direction_bitmaps = bitmaps_of<2>("xfm_dlg_buttons_4.zbm");

// Holds bare pointers and owns nothing; the lists behind them are constants at namespace level and
// outlive any dialog.
struct Options {
    int count;
    const char* const* labels;
    const char* const* bitmaps;
};

template <std::size_t N>
constexpr Options options(const char* const (&labels)[N], const char* const* bitmaps = nullptr) {
    // The count is deduced from the label array, so it cannot drift from the labels. An item
    // without icons leaves the bitmaps null.
    return {static_cast<int>(N), labels, bitmaps};
}

// ---- Spin and scale ranges ----------------------------------------------------

enum class Range { none, degree, patches, fair_window, lock_flex, knot_scale, falloff_scale, lock_scale };

// The items point into this structure and do not copy it, so it has to live as long as the dialog
// runs; XFM__create_dialog keeps it in its own frame.
struct Ranges {
    MT_spin_options_s degree, patches, fair_window, lock_flex;
    MT_scale_options_s knot, falloff, lock;
};

void init_ranges(Ranges& r) {
    // The degree range matches the clamp of the degree callbacks. The patch range below stops at
    // 200, while its callback sets no such limit.
    MT_init_spin_options_extended(&r.degree, 1, 24, 1, 0);
    MT_init_spin_options_extended(&r.patches, 1, 200, 1, 0);
    MT_init_spin_options_extended(&r.fair_window, 0, 99, 1, 1);
    MT_init_spin_options_extended(&r.lock_flex, 0, 24, 1, 1);
    // The scale reaches 0 and 100, but the knot callbacks move a position at either end one
    // percent inside.
    MT_init_scale_options_extended(&r.knot, 0, 100, 0, 1, 0, 0, 1, 1, nullptr, nullptr);
    // Shared by the scales of Proportional Movement and Falloff. Its middle, 0, lies between the
    // concave and the convex side.
    MT_init_scale_options_extended(&r.falloff, -10, 10, 1, 1, 1, 0, 1, 1, "Concave", "Convex");
    MT_init_scale_options_extended(&r.lock, 0, 100, 0, 1, 0, 0, 0, 1, nullptr, nullptr);
}

// ---- Item callbacks ----------------------------------------------------------

// ---- Layout -------------------------------------------------------------------

// Attachment sides as the toolkit takes them: the item's top below another
// item, its left side right of another, its right side at the dialog's right
// edge (stretched). Offsets are in dialog units; -1: the dialog itself.
constexpr int kAttachTop = 1, kAttachLeft = 2, kAttachRight = 3;
constexpr int kDialog = -1;

struct Attachment {
    int item, side, other, offset;
};

// The dialog's rows and the panels below the separator; an item not listed
// keeps the toolkit's default place below the item before it.
constexpr Attachment layout_rows[] = {
    // First row: Movement Type, the Advanced group 4 units to its right with
    // its seven toggles in a row 6 units below its top, Revert further right.
    {3, kAttachLeft, 0, 4},
    {4, kAttachTop, 3, 6},
    {5, kAttachLeft, 4, 0}, {6, kAttachLeft, 5, 0}, {7, kAttachLeft, 6, 0}, {8, kAttachLeft, 7, 0},
    {9, kAttachLeft, 8, 0}, {10, kAttachLeft, 9, 0},
    {66, kAttachTop, kDialog, 25}, {66, kAttachLeft, 3, 10},
    // Second row, 6 units below the Advanced group.
    {12, kAttachTop, 3, 6},
    {15, kAttachTop, 3, 6}, {15, kAttachLeft, 12, 4},
    // Third row, 4 units below Translation Direction.
    {18, kAttachTop, 12, 4},
    {20, kAttachLeft, 19, 0}, {21, kAttachLeft, 20, 0},
    {23, kAttachTop, 12, 4}, {23, kAttachLeft, 18, 4},
    {25, kAttachLeft, 24, 0}, {26, kAttachLeft, 25, 0}, {27, kAttachLeft, 26, 0},
    {XFM_ITEM_SAVE_METHOD, kAttachTop, 12, 4}, {XFM_ITEM_SAVE_METHOD, kAttachLeft, 23, 0},
    {XFM_ITEM_PANEL_SEPARATOR, kAttachTop, 18, 0},
    // Proportional Movement: the window in one row, V 6 units after U; the
    // scale stretched to the right edge, Reset Linear below it.
    {30, kAttachTop, XFM_ITEM_PANEL_SEPARATOR, 0},
    {32, kAttachLeft, 31, 0}, {33, kAttachLeft, 32, 0}, {34, kAttachLeft, 33, 6},
    {35, kAttachLeft, 34, 0}, {36, kAttachLeft, 35, 0},
    {39, kAttachLeft, 38, 0}, {39, kAttachRight, kDialog, 0},
    {40, kAttachTop, 39, 0},
    // Falloff: its scale stretched, Reset Linear below.
    {42, kAttachTop, XFM_ITEM_PANEL_SEPARATOR, 0},
    {43, kAttachLeft, 42, 0}, {43, kAttachRight, kDialog, 0},
    {75, kAttachTop, 43, 0},
    // Degree row: U Patches 10 units after V Deg.
    {XFM_ITEM_U_DEGREE, kAttachTop, XFM_ITEM_PANEL_SEPARATOR, 0},
    {XFM_ITEM_V_DEGREE, kAttachLeft, XFM_ITEM_U_DEGREE, 0},
    {XFM_ITEM_U_PATCHES, kAttachLeft, XFM_ITEM_V_DEGREE, 10},
    {XFM_ITEM_V_PATCHES, kAttachLeft, XFM_ITEM_U_PATCHES, 0},
    // Knot row: the position scale stretched.
    {XFM_ITEM_KNOT_BUTTON, kAttachTop, XFM_ITEM_PANEL_SEPARATOR, 0},
    {XFM_ITEM_KNOT_DIRECTION, kAttachLeft, XFM_ITEM_KNOT_BUTTON, 0},
    {XFM_ITEM_KNOT_POS, kAttachLeft, XFM_ITEM_KNOT_DIRECTION, 0}, {XFM_ITEM_KNOT_POS, kAttachRight, kDialog, 0},
    // Lock window: Start and End rows, a separator, flexibility V 10 units after U.
    {51, kAttachTop, XFM_ITEM_PANEL_SEPARATOR, 0},
    {52, kAttachLeft, 51, 0}, {53, kAttachLeft, 52, 0}, {54, kAttachLeft, 53, 0}, {55, kAttachLeft, 54, 0},
    {56, kAttachTop, 51, 0},
    {57, kAttachLeft, 56, 0}, {58, kAttachLeft, 57, 0}, {59, kAttachLeft, 58, 0}, {60, kAttachLeft, 59, 0},
    {61, kAttachTop, 56, 0},
    {62, kAttachTop, 61, 0}, {63, kAttachLeft, 62, 0}, {64, kAttachLeft, 63, 10}, {65, kAttachLeft, 64, 0},
    // Keep Continuity: the four sides and All in a row.
    {68, kAttachTop, XFM_ITEM_PANEL_SEPARATOR, 0},
    {70, kAttachLeft, 69, 0}, {71, kAttachLeft, 70, 0}, {72, kAttachLeft, 71, 0}, {73, kAttachLeft, 72, 0},
};

void attach(MT_item_s& item, int index) {
    // Walks the whole table, because an item may have several entries. Item 39 gets two: its left
    // side to the right of item 38, and its right side at the dialog's edge.
    for (const Attachment& a : layout_rows) {
        // Entries beyond the toolkit's limit are dropped without a message, so an item that gains
        // attachments must stay within MT_max_attachments.
        if (a.item != index || item.attachment_count >= MT_max_attachments) continue;
        // Takes the next free slot and counts it in one step. The count must start from an
        // initialized item, which make_item provides.
        int* slot = item.attachments[item.attachment_count++];
        slot[0] = a.side, slot[1] = a.other, slot[2] = a.offset;
    }
}

// What an item does for a callback reason.
enum class Act {
    // Must stay the first value: a row that names fewer than two callbacks has the rest
    // zero-filled, and they count as unused because zero means none.
    none,
    store,          // copies the dialog's values only
    family,         // copies the values, then the option family's callback
    store_pending,  // copies the values and marks a typed degree or patch count
    lock_switch,    // the family's callback unless Move Points is on
};

// Pairs the toolkit's reason with the action, so one item can treat a finished entry and a mere
// change of value differently.
struct Callback {
    int reason;
    Act act;
};

// A binding to a settings field (an int or a real, by the item kind).
constexpr std::size_t no_field = static_cast<std::size_t>(-1);
// Stores where a setting lies and not its address, so the table can be constant while make_item
// binds it to the actual settings. The settings structure must stay simple enough for offsetof.
#define XFM_FIELD(name) offsetof(XFM_SETTINGS_s, name)

// An item's number is the position of its row, so inserting or moving a row shifts the items
// behind it and breaks the layout table, the panel spans and the item constants. Nothing checks
// that a bound field has the type its item kind writes.
struct ItemRow {
    int kind;
    const char* label;
    const char* bitmap;
    std::size_t field;
    Options choices;
    Range range;
    int width;
    Callback callbacks[2];
};

constexpr Options no_options{0, nullptr, nullptr};
// These helpers keep the reason and the action together in a row. Spin items use two of them:
// activation runs the family's callback, a change of value merely stores.
constexpr Callback on_activate(Act a) { return {MT_REASON_ACTIVATE, a}; }
constexpr Callback on_change(Act a) { return {MT_REASON_VALUE_CHANGED, a}; }
constexpr Callback on_drag(Act a) { return {MT_REASON_DRAGGED, a}; }

// The 81 items in order.
const ItemRow item_rows[XFM_ITEM_COUNT] = {
    /* 0 */ {58, "Movement Type", nullptr, no_field, no_options, Range::none, 0, {}},
    /* 1 */ {12, nullptr, nullptr, XFM_FIELD(move_type), options(move_types, move_type_bitmaps.names), Range::none, 0,
             {on_activate(Act::family)}},
    /* 2 */ {59, nullptr, nullptr, no_field, no_options, Range::none, 0, {}},
    /* 3 */ {58, "Advanced", nullptr, no_field, no_options, Range::none, 0, {}},
    /* 4 */ {7, "Change Degree", "changedegree", XFM_FIELD(change_degree), no_options, Range::none, 0,
             {on_change(Act::family)}},
    /* 5 */ {7, "Falloff", "falloff", XFM_FIELD(falloff), no_options, Range::none, 0, {on_change(Act::family)}},
    /* 6 */ {7, "Proportional Movement", "xform_prop_move", XFM_FIELD(prop_move), no_options, Range::none, 0,
             {on_change(Act::family)}},
    /* 7 */ {7, "Keep Continuity", "xform_lock_slope_curv", XFM_FIELD(keep_continuity), no_options, Range::none, 0,
             {on_change(Act::family)}},
    /* 8 */ {7, "Lock Region", "xform_lock_zone", XFM_FIELD(lock_region), no_options, Range::none, 0,
             {on_change(Act::lock_switch)}},
    /* 9 */ {7, "Insert Knot", "xform_insert_knotpoints", XFM_FIELD(insert_knot), no_options, Range::none, 0,
             {on_change(Act::family)}},
    /* 10 */ {7, "Move Points", "controlpoint", XFM_FIELD(edit_points), no_options, Range::none, 0,
              {on_change(Act::family)}},
    /* 11 */ {59, nullptr, nullptr, no_field, no_options, Range::none, 0, {}},
    /* 12 */ {58, "Translation Direction", nullptr, no_field, no_options, Range::none, 0, {}},
    /* 13 */ {12, nullptr, nullptr, XFM_FIELD(direction), options(directions, direction_bitmaps.names), Range::none, 0,
              {on_activate(Act::family)}},
    /* 14 */ {59, nullptr, nullptr, no_field, no_options, Range::none, 0, {}},
    /* 15 */ {58, "Rotation Pivot", nullptr, no_field, no_options, Range::none, 0, {}},
    /* 16 */ {12, nullptr, nullptr, XFM_FIELD(pivot), options(pivots, pivot_bitmaps.names), Range::none, 0,
              {on_activate(Act::family)}},
    /* 17 */ {59, nullptr, nullptr, no_field, no_options, Range::none, 0, {}},
    /* 18 */ {58, "Micro Positioning", nullptr, no_field, no_options, Range::none, 0, {}},
    /* 19 */ {7, nullptr, nullptr, XFM_FIELD(micro), no_options, Range::none, 0, {on_change(Act::family)}},
    /* 20 */ {5, "Rate", nullptr, no_field, no_options, Range::none, 0, {}},
    /* 21 */ {8, nullptr, nullptr, XFM_FIELD(micro_rate), options(rates), Range::none, 8, {on_activate(Act::family)}},
    /* 22 */ {59, nullptr, nullptr, no_field, no_options, Range::none, 0, {}},
    /* 23 */ {58, "Step", nullptr, no_field, no_options, Range::none, 0, {}},
    /* 24 */ {5, "Value", nullptr, no_field, no_options, Range::none, 0, {}},
    /* 25 */ {2, nullptr, nullptr, XFM_FIELD(step), no_options, Range::none, 6, {on_activate(Act::family)}},
    /* 26 */ {10, "-", nullptr, no_field, no_options, Range::none, 0, {on_activate(Act::family)}},
    /* 27 */ {10, "+", nullptr, no_field, no_options, Range::none, 0, {on_activate(Act::family)}},
    /* 28 */ {59, nullptr, nullptr, no_field, no_options, Range::none, 0, {}},
    /* 29 */ {6, nullptr, nullptr, no_field, no_options, Range::none, 0, {}},
    /* 30 */ {58, "Proportional Movement", nullptr, no_field, no_options, Range::none, 0, {}},
    /* 31 */ {1, "Before U", nullptr, XFM_FIELD(fair_before_u), no_options, Range::fair_window, 2,
              {on_activate(Act::family), on_change(Act::store)}},
    /* 32 */ {1, "After U", nullptr, XFM_FIELD(fair_after_u), no_options, Range::fair_window, 2,
              {on_activate(Act::family), on_change(Act::store)}},
    /* 33 */ {7, "All U", nullptr, XFM_FIELD(fair_all_u), no_options, Range::none, 0, {on_change(Act::family)}},
    /* 34 */ {1, "Before V", nullptr, XFM_FIELD(fair_before_v), no_options, Range::fair_window, 2,
              {on_activate(Act::family), on_change(Act::store)}},
    /* 35 */ {1, "After V", nullptr, XFM_FIELD(fair_after_v), no_options, Range::fair_window, 2,
              {on_activate(Act::family), on_change(Act::store)}},
    /* 36 */ {7, "All V", nullptr, XFM_FIELD(fair_all_v), no_options, Range::none, 0, {on_change(Act::family)}},
    /* 37 */ {6, nullptr, nullptr, no_field, no_options, Range::none, 0, {}},
    /* 38 */ {5, "Falloff Scale", nullptr, no_field, no_options, Range::none, 0, {}},
    /* 39 */ {17, nullptr, nullptr, XFM_FIELD(prop_value), no_options, Range::falloff_scale, 0,
              {on_drag(Act::family), on_change(Act::family)}},
    /* 40 */ {10, "Reset Linear", nullptr, no_field, no_options, Range::none, 0, {on_activate(Act::family)}},
    /* 41 */ {59, nullptr, nullptr, no_field, no_options, Range::none, 0, {}},
    /* 42 */ {5, "Falloff Scale", nullptr, no_field, no_options, Range::none, 0, {}},
    /* 43 */ {17, nullptr, nullptr, XFM_FIELD(falloff_value), no_options, Range::falloff_scale, 0,
              {on_drag(Act::family), on_change(Act::family)}},
    /* 44 */ {1, "U Deg", nullptr, XFM_FIELD(u_degree), no_options, Range::degree, 2,
              {on_activate(Act::family), on_change(Act::store_pending)}},
    /* 45 */ {1, "V Deg", nullptr, XFM_FIELD(v_degree), no_options, Range::degree, 2,
              {on_activate(Act::family), on_change(Act::store_pending)}},
    /* 46 */ {1, "U Patches", nullptr, XFM_FIELD(u_patches), no_options, Range::patches, 4,
              {on_activate(Act::family), on_change(Act::store_pending)}},
    /* 47 */ {1, "V Patches", nullptr, XFM_FIELD(v_patches), no_options, Range::patches, 4,
              {on_activate(Act::family), on_change(Act::store_pending)}},
    /* 48 */ {10, "Insert Knot", nullptr, no_field, no_options, Range::none, 0, {on_activate(Act::family)}},
    /* 49 */ {9, nullptr, nullptr, XFM_FIELD(knot_dir), options(knot_directions, knot_direction_bitmaps.names),
              Range::none, 0, {on_change(Act::family)}},
    /* 50 */ {17, nullptr, nullptr, XFM_FIELD(knot_pos), no_options, Range::knot_scale, 0,
              {on_drag(Act::family), on_change(Act::family)}},
    /* 51 */ {5, "Start", nullptr, no_field, no_options, Range::none, 0, {}},
    /* 52 */ {5, "U", nullptr, no_field, no_options, Range::none, 0, {}},
    /* 53 */ {17, nullptr, nullptr, XFM_FIELD(lock_start_u), no_options, Range::lock_scale, 0,
              {on_drag(Act::family), on_change(Act::family)}},
    /* 54 */ {5, "V", nullptr, no_field, no_options, Range::none, 0, {}},
    /* 55 */ {17, nullptr, nullptr, XFM_FIELD(lock_start_v), no_options, Range::lock_scale, 0,
              {on_drag(Act::family), on_change(Act::family)}},
    /* 56 */ {5, "End", nullptr, no_field, no_options, Range::none, 0, {}},
    /* 57 */ {5, "U", nullptr, no_field, no_options, Range::none, 0, {}},
    /* 58 */ {17, nullptr, nullptr, XFM_FIELD(lock_end_u), no_options, Range::lock_scale, 0,
              {on_drag(Act::family), on_change(Act::family)}},
    /* 59 */ {5, "V", nullptr, no_field, no_options, Range::none, 0, {}},
    /* 60 */ {17, nullptr, nullptr, XFM_FIELD(lock_end_v), no_options, Range::lock_scale, 0,
              {on_drag(Act::family), on_change(Act::family)}},
    /* 61 */ {6, nullptr, nullptr, no_field, no_options, Range::none, 0, {}},
    /* 62 */ {1, "U Flexibility", nullptr, XFM_FIELD(lock_flex_u1), no_options, Range::lock_flex, 3,
              {on_activate(Act::family), on_change(Act::store)}},
    /* 63 */ {1, nullptr, nullptr, XFM_FIELD(lock_flex_u2), no_options, Range::lock_flex, 3,
              {on_activate(Act::family), on_change(Act::store)}},
    /* 64 */ {1, "V Flexibility", nullptr, XFM_FIELD(lock_flex_v1), no_options, Range::lock_flex, 3,
              {on_activate(Act::family), on_change(Act::store)}},
    /* 65 */ {1, nullptr, nullptr, XFM_FIELD(lock_flex_v2), no_options, Range::lock_flex, 3,
              {on_activate(Act::family), on_change(Act::store)}},
    /* 66 */ {10, "Revert", "reset", no_field, no_options, Range::none, 0, {on_activate(Act::family)}},
    /* 67 */ {9, "Feature Save Method", nullptr, XFM_FIELD(save_method), options(save_methods), Range::none, 0,
              {on_change(Act::family)}},
    /* 68 */ {58, "Keep Continuity", nullptr, no_field, no_options, Range::none, 0, {}},
    /* 69 */ {8, "U-min", nullptr, XFM_FIELD(kc_umin), options(continuities), Range::none, 0,
              {on_activate(Act::family)}},
    /* 70 */ {8, "U-max", nullptr, XFM_FIELD(kc_umax), options(continuities), Range::none, 0,
              {on_activate(Act::family)}},
    /* 71 */ {8, "V-min", nullptr, XFM_FIELD(kc_vmin), options(continuities), Range::none, 0,
              {on_activate(Act::family)}},
    /* 72 */ {8, "V-max", nullptr, XFM_FIELD(kc_vmax), options(continuities), Range::none, 0,
              {on_activate(Act::family)}},
    /* 73 */ {7, "All", nullptr, XFM_FIELD(kc_all), no_options, Range::none, 0, {on_change(Act::family)}},
    /* 74 */ {59, nullptr, nullptr, no_field, no_options, Range::none, 0, {}},
    /* 75 */ {10, "Reset Linear", nullptr, no_field, no_options, Range::none, 0, {on_activate(Act::family)}},
    /* 76 */ {20, nullptr, nullptr, no_field, no_options, Range::none, 0, {}},
    /* 77 */ {31, nullptr, nullptr, no_field, no_options, Range::none, 0, {}},
    /* 78 */ {23, nullptr, nullptr, no_field, no_options, Range::none, 0, {}},
    /* 79 */ {18, nullptr, nullptr, no_field, no_options, Range::none, 0, {}},
    /* 80 */ {32, nullptr, nullptr, no_field, no_options, Range::none, 0, {}},
};
#undef XFM_FIELD

// The items an options panel is made of, hidden together.
struct ItemSpan {
    // Both ends belong to the span, so a single item has the same number twice.
    int first, last;
};
// Used twice, to hide the items at the build and to hide them again when a mode ends, so a new
// panel item has to be entered here to follow both.
constexpr ItemSpan panel_items[] = {{29, 29}, {30, 36}, {40, 40}, {42, 43}, {44, 50},
                                    {51, 65}, {68, 73}, {75, 75}};

bool is_panel_item(int item) {
    for (const ItemSpan& span : panel_items)
        if (item >= span.first && item <= span.last) return true;
    return false;
}

int item_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s* value) {
    auto* data = static_cast<XFM_DATA_s*>(client_data);
    // A missing value or an item number outside the table is ignored, which protects the table
    // access below.
    if (value == nullptr || value->item_index < 0 || value->item_index >= XFM_ITEM_COUNT) return 0;
    // One callback serves all table items. It looks for the row's entry with the reason that came
    // in: for U Deg, activation applies the change, while a change of value just marks it pending.
    for (const Callback& c : item_rows[value->item_index].callbacks) {
        if (c.act == Act::none || c.reason != value->reason) continue;
        // The dialog's values reach the settings before the action runs, because the engine and
        // the mode callbacks read the settings and not the items.
        MT_update_dialog_data(dialog);
        switch (c.act) {
        case Act::store:
        case Act::none:
            break;
        case Act::store_pending:
            // Remembers that a degree or patch count was typed but not yet activated;
            // XFM_finish_advanced_modes applies such a change before it ends the mode.
            data->degree_pending = 1;
            break;
        case Act::lock_switch:
            // With Move Points on, the new state of the toggle is stored, but the lock mode itself
            // is not started or ended.
            if (data->settings->edit_points) break;
            [[fallthrough]];
        case Act::family:
            // The engine gets the item number and chooses the family's callback, so this file
            // needs no knowledge of the single modes.
            XFM_engine().item_action(dialog, data, value->item_index, value);
            break;
        }
        // The first matching entry ends the search, so a row should not list the same reason
        // twice.
        return 0;
    }
    return 0;
}

// The dialog callback (item 78): copies the dialog values only.
int dialog_cb(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s*) {
    MT_update_dialog_data(dialog);
    return 0;
}

// The Apply item of a feature edit: the edit keeps no Apply, and the entry
// in its place accepts.
int feature_edit_entry_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s*) { return 1; }

// ---- Build ---------------------------------------------------------------------

void make_item(MT_item_s& item, const ItemRow& row, XFM_SETTINGS_s& settings, const Ranges& ranges,
               XFM_DATA_s* data, bool associative) {
    // Comes before everything else, since the steps below set just what differs from the toolkit's
    // defaults and append to counts that must start clean.
    MT_initialize_item(&item);
    item.kind = row.kind;
    item.label = row.label;
    item.bitmap = row.bitmap;
    // The address of the settings plus the row's offset, so the toolkit reads and writes the
    // remembered setting directly. Rows without a field, such as labels and separators, keep the
    // default value.
    if (row.field != no_field) item.value = reinterpret_cast<unsigned char*>(&settings) + row.field;
    item.choice_count = row.choices.count;
    item.choices = row.choices.labels;
    item.choice_bitmaps = row.choices.bitmaps;
    // A range fills either the spin or the scale pointer, to match the kind of item in the row.
    // The pointers lead into the caller's ranges.
    switch (row.range) {
    case Range::none: break;
    case Range::degree: item.spin = &ranges.degree; break;
    case Range::patches: item.spin = &ranges.patches; break;
    case Range::fair_window: item.spin = &ranges.fair_window; break;
    case Range::lock_flex: item.spin = &ranges.lock_flex; break;
    case Range::knot_scale: item.scale = &ranges.knot; break;
    case Range::falloff_scale: item.scale = &ranges.falloff; break;
    case Range::lock_scale: item.scale = &ranges.lock; break;
    }
    // A width of 0 means the row asks for none, and the item keeps the toolkit's own width.
    if (row.width > 0) {
        item.layout[item.layout_count][0] = MT_ATTR_WIDTH;
        item.layout[item.layout_count][1] = row.width;
        ++item.layout_count;
    }
    for (const Callback& c : row.callbacks) {
        if (c.act == Act::none) continue;
        // The session travels as client data; item_cb casts it back to XFM_DATA_s, so nothing else
        // may be registered with that callback.
        brevel::add_item_callback(item, c.reason, &item_cb, data);
    }
    // The number is worked out from the row's address, so the argument must be an element of
    // item_rows itself; a copy of a row would give a meaningless number.
    const int index = static_cast<int>(&row - item_rows);
    attach(item, index);
    // Panels start hidden, and the callback of a mode shows its own when the mode is switched on.
    if (is_panel_item(index)) item.hidden = true;
    // Revert and the save method are there only for associative edits.
    if (index == 66 || index == XFM_ITEM_SAVE_METHOD) item.hidden = !associative;
}

void make_run_items(MT_item_s* items, XFM_DATA_s* data, FEATURE_RECORD_p_t frec, MT_attributes_s& attributes) {
    // Takes the selection from the session, which must therefore be set before this call. These
    // items have no field or callbacks in the table and are completed here.
    items[76].value = data->selection;
    items[XFM_ITEM_POST_CONSTRUCTOR].callback = &XFM_post_constructor_cb;
    items[XFM_ITEM_POST_CONSTRUCTOR].client_data = data;
    items[78].callback = &dialog_cb;
    items[78].client_data = data;
    if (frec != nullptr) {
        // The item built from the table is thrown away and started afresh, so that the entry added
        // next is all it contains.
        MT_initialize_item(&items[XFM_ITEM_APPLY]);
        mtVaAddItems(MT_CANCEL_CB_ITEM, &items[XFM_ITEM_APPLY], &feature_edit_entry_cb, data, 0);
        // Set for a feature edit alone; otherwise the attributes stay as they were initialized.
        attributes.edit_flag = true;
    } else {
        items[XFM_ITEM_APPLY].callback = &XFM_apply_cb;
        items[XFM_ITEM_APPLY].client_data = data;
    }
    // Needed for a new operation and for a feature edit alike, so it stands outside the choice
    // above.
    items[XFM_ITEM_NOTIFICATION].callback = &XFM_host_command_cb;
    items[XFM_ITEM_NOTIFICATION].client_data = data;
}

void set_up_selection(QJUI_selection_s* selection, XFM_DATA_s* data) {
    // The lengths of this list and of the triples are passed as plain numbers below, 4 and 1, and
    // have to be changed along with them.
    static const int entity_types[] = {9, 70, 149, 205};
    static const int triples[][3] = {{70, 2, 26}};
    const XFM_engine_s& engine = XFM_engine();
    // The context is initialized before anything is registered with it, and the session goes in as
    // its client data.
    GIT_init_context(selection, data);
    GIT_set_gesture_mask(selection, XFM_GESTURES_AT_BUILD);
    GIT_register_gesture_cb(selection, engine.gesture);
    GIT_set_drag_gmods(selection, 3);
    GIT_set_trap_zone(selection, 0);
    GIT_register_popup_callback(selection, engine.popup, engine.popup_choice, data);
    // The engine's filter decides about picked objects with the session at hand, in addition to
    // the fixed entity types and triples enabled below.
    SEL_set_filter_proc(selection, engine.filter, data);
    SEL_enable_rm_types(selection, 4, entity_types);
    SEL_enable_filter_triples(selection, 1, triples);
    SEL_set_object_selection(selection, 2);
    GIT_register_snap_candidate_cb(selection, engine.snap_candidate);
}

}  // namespace

// Before the first dialog build this gives cleared settings, not the defaults, which
// XFM__create_dialog applies.
XFM_SETTINGS_s* XFM_ask_settings() { return &settings_state().settings; }

void XFM_hide_all_panels(DLG_cb_data_s* dialog) {
    // Hides the items of all modes and not just those of the one that ended, so the caller need
    // not know which panel was open. The dialog must exist; the panel functions check that first.
    for (const ItemSpan& span : panel_items)
        for (int item = span.first; item <= span.last; ++item) mtChangeItemVisibility(dialog, item, false);
}

void XFM__create_dialog(XFM_DATA_s* data, FEATURE_RECORD_p_t frec) {
    SettingsState& state = settings_state();
    // The defaults must be in place before the items are bound, and the flag is cleared so that a
    // later dialog opens with the values the user left.
    if (state.first_use) {
        apply_first_use_defaults(state.settings);
        state.first_use = false;
    }
    XFM_SETTINGS_s& settings = state.settings;
    data->settings = &settings;

    int associative = 0;
    cdUIaskoutput_editff_assoc(&associative);
    // Editing an existing feature counts as associative whatever the default says, so Revert and
    // the save method are shown then as well.
    const bool is_associative = associative == 1 || frec != nullptr;

    // The ranges, the selection and the items live in this frame and point to one another, so they
    // have to be declared here, outside the helpers, and last until the dialog has run.
    Ranges ranges{};
    init_ranges(ranges);
    // Runs at each build, so the lock values of the engine win over those remembered from the last
    // dialog.
    load_lock_settings(data, settings);

    QJUI_selection_s selection{};
    // Set before the items are completed, because the selection item takes its value from the
    // session.
    data->selection = &selection;
    // The context lives in this frame only: the session forgets it on every way out.
    brevel::ScopeExit forget_selection([data] { data->selection = nullptr; });
    set_up_selection(&selection, data);

    MT_item_s items[XFM_ITEM_COUNT];
    // Each item gets the row of its own number, which is what ties the table's order to the item
    // constants.
    for (int i = 0; i < XFM_ITEM_COUNT; ++i) make_item(items[i], item_rows[i], settings, ranges, data, is_associative);
    MT_attributes_s attributes;
    MT_init_attributes(&attributes, 0);
    // Follows the loop, because it overrides items the loop has already initialized; in the other
    // order its callbacks would be lost.
    make_run_items(items, data, frec, attributes);

    XFM_engine().start(data);
    // The pointer is set again after the engine has started, so the session refers to this frame's
    // context whatever the start did to it.
    data->selection = &selection;
    if (frec != nullptr) {
        // The feature is loaded into a session that has already been started, so the start cannot
        // wipe what was loaded.
        XFM_load_feature(data, frec);
        settings.editing_feature = 1;
    } else {
        // The settings outlive the dialog, so the flag has to be cleared as well; otherwise a new
        // operation after a feature edit would still count as an edit.
        settings.editing_feature = 0;
    }
    // Registered separately from the other selection callbacks, after the start and the loading of
    // the feature.
    GIT_register_drag_filter_cb(&selection, XFM_engine().drag_filter, data);
    GIT_set_snap_toolbar(&selection, 1);
    INFER_PT_set_tb_toggles(0);
    XFM_reset_take_over();
    // The items, the attributes and the selection are passed or reachable by address, so the
    // dialog must be finished with them when this call returns.
    XFM_run_dialog(data, items, &attributes);
}
