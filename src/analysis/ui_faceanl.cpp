// The Face Analysis dialog: one modal item dialog for the four analysis
// types, every item built in every run and the unused ones hidden by the
// per-type layout; the event loop that reopens the dialog after each of its
// sub-dialogs, and what happens when the dialog opens, on Apply and on OK.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "analysis/ui_faceanl.h"
#include "analysis/ui_faceanl_refl.h"
#include "analysis/ui_highlight.h"
#include "frame/item_values.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxdisplay/srfanl.h"
#include "hxmath/number_tolerance.h"
#include "hxmessages/messages.h"
#include "hxmodel/anim_obj.h"
#include "hxmodel/freeform_preview.h"

namespace {

// Item positions run from 0 to 76 without a gap, and the same numbers recur in kItems, kCallbacks,
// placed_under, is_separator and entry_callback. Inserting an item shifts every later position, so
// all of these have to change together with this count.
constexpr int kItemCount = 77;
constexpr int kAcrossParts = 3;
// Lies above the last item position, 76, so this response cannot be mistaken for the position of
// an item.
constexpr int kCustomizeResponse = 78;
constexpr int kResolutionLabel = 59;
// The answer by which the reference vector and reference plane dialogs report a cancel; respond
// compares theirs with this and not with MT_CANCEL_RESPONSE.
constexpr int kCancelled = 2;
constexpr int kTileSize = 48;

// ---- The per-type layout -------------------------------------------------------------

constexpr int kUnchanged = -1;

// The flags switch whole groups of items, and the three numbers below are item positions that
// placed_under hands to the host. They close the gap a hidden button leaves: Radius shows both
// reference buttons, so 16 goes under 15 and 17 under 16. Distance hides 15, so 16 moves up under
// 14; Slope hides 16, so 17 goes under 15.
struct TypeLayout {
    bool radius_type;
    bool range_items;  // the radius, slope and distance items
    bool legend;
    bool reflection;
    int plane_under;       // item 16 placed under
    int separator_under;   // item 17 placed under
    int resolution_under;  // items 60 to 62 placed under
};

// Types 1 Radius, 2 Reflection, 3 Slope, 4 Distance.
constexpr TypeLayout kTypeLayouts[4] = {
    {true, true, true, false, 15, 16, 20},
    {false, false, false, true, kUnchanged, kUnchanged, 58},
    {false, true, true, false, kUnchanged, 15, 20},
    {false, true, true, false, 14, 16, 20},
};

// The current layout outlives the run that set it, which is what gives kUnchanged its meaning. It
// starts with the values of the Radius row, so the placements hold usable positions even if the
// first run is a Reflection one.
TypeLayout& layout() {
    static TypeLayout l{true, true, true, false, 15, 16, 20};
    return l;
}

// Has to run before the items are built and placed, since shown and placed_under read the result.
// A type outside 1 to 4 leaves the previous layout in force. After a Distance run, a Slope run
// keeps plane_under at 14 and changes separator_under from 16 to 15.
void set_layout(UI_FA_dialog_t type) {
    if (type < UI_FA_RADIUS || type > UI_FA_DISTANCE) return;
    const TypeLayout& t = kTypeLayouts[type - 1];
    TypeLayout& l = layout();
    l.radius_type = t.radius_type, l.range_items = t.range_items, l.legend = t.legend, l.reflection = t.reflection;
    // The -1 marker is never copied into the layout; placed_under would otherwise return it and
    // the item would lose its placement.
    if (t.plane_under != kUnchanged) l.plane_under = t.plane_under;
    if (t.separator_under != kUnchanged) l.separator_under = t.separator_under;
    l.resolution_under = t.resolution_under;
}

// ---- What the dialog keeps between runs ------------------------------------------------

struct DialogStatics {
    // The position in kResolutions, counted from 0, so the menu first stands at Standard. Being
    // static, it carries the choice from one run to the next.
    int resolution_option = 1;
    // Counted from 1, unlike resolution_option. It is read from the menu when the dialog opens and
    // serves Apply as the value to compare with.
    int animation_resolution = 0;
    DLG_cb_data_s* dialog = nullptr;  // the open dialog, for the resolution sensitivity
    // Points at a local variable of UI_FACEANL_create_dialog, so it must be cleared before that
    // function returns; the forget_dialog guard there does so.
    UI_FA__data_ui_t* record = nullptr;  // the run whose dialog is open
    // Static because the scale is bound to its address, and a double because a scale writes a real
    // through that address.
    double reflectivity = 0.0;        // the scales' values (a scale holds a real)
    double move_amount = 0.0;
};
DialogStatics& statics() {
    static DialogStatics s;
    return s;
}

// A reference and not a copy: items bound to its fields write straight into the analysis settings,
// before Apply or OK is pressed.
UI_FA__state_t& settings() { return *UI_FACEANL__ask_faces_data(); }

// ---- The items -----------------------------------------------------------------------------

// Which layout flag shows an item.
enum class Shown { always, radius, range, legend, reflection, line_images, scene_images, user_image };

// The variable an item is bound to.
enum class Bound {
    none,
    radius_option,
    display_option,
    fixed_range,
    middle_slider,
    minimum,
    middle,
    maximum,
    scale_slider,
    spike,
    contours,
    category,
    line_count,
    orientation,
    thickness,
    reflectivity,
    move_type,
    move_amount,
    image_size,
    resolution,
    facet_edges,
    legend_mode,
    colour_count,
    selection,
    navigation
};

// Labels and bitmaps run in parallel, with count taken from the labels; bitmaps stays null for
// menus and radio boxes. The arrays are referred to and not copied, so they need static lifetime,
// as the tables below have.
struct Choices {
    int count;
    const char* const* labels;
    const char* const* bitmaps;
};

// The order is part of the contract, because the callback passes on the chosen position and not
// the text. Position 2, Minimum, is also used as a plain number in UI_FACEANL__post_construct.
constexpr const char* kRadiusTypes[] = {"Gaussian", "Maximum", "Minimum", "Mean", "##92Normal", "Sectional", "U", "V"};
constexpr const char* kDisplayTypes[] = {"Fringe", "Hedgehog", "Contour Lines"};
// The positions 0, 1 and 2 agree with the category numbers that shown derives from the image kind,
// so a reordering has to be made in both places.
constexpr const char* kCategories[] = {"Line Images", "Scene Images", "User Specified Image"};
constexpr const char* kCategoryBitmaps[] = {"reflection_black_lines", "reflection_photo_horizon", "user_image"};
constexpr const char* kLineCounts[] = {"1", "2", "4", "8", "16", "32", "64", "128", "256"};
constexpr const char* kOrientations[] = {"Horizontal", "Vertical", "Both"};
constexpr const char* kThicknesses[] = {"Thin", "##93Normal", "Thick"};
constexpr const char* kMoveTypes[] = {"Horizontal", "Vertical", "Rotate"};
constexpr const char* kMoveBitmaps[] = {"image_move_horiz", "image_move_vert", "image_rotate"};
constexpr const char* kImageSizes[] = {"Honor image size", "Reduce scale"};
// Positions count from 0 here, while resolution_of_item answers one more: Coarse gives 1 and
// Customize gives 7.
constexpr const char* kResolutions[] = {"Coarse",     "Standard",   "Fine",        "Extra Fine",
                                        "Super Fine", "Ultra Fine", "Customize..."};
constexpr const char* kLegendModes[] = {"Blend", "Sharp"};
constexpr const char* kColourCounts[] = {"3", "5", "7"};

// Takes the count from the array type, so it cannot drift from the labels. The bitmap array comes
// as a bare pointer and its length is not checked; it must have at least as many entries as the
// labels.
template <std::size_t N>
constexpr Choices choices(const char* const (&labels)[N], const char* const* bitmaps = nullptr) {
    return {static_cast<int>(N), labels, bitmaps};
}

// These limits serve just to build the item. When the dialog opens, set_up_range_items replaces
// them with the clamped ends of the legend range.
const MT_scale_options_s kMiddleScale{-0.01, 0.01, 7, 1, 1, 0, true, true, nullptr, nullptr};
const MT_scale_options_s kFactorScale{0.0001, 10, 1, 1, 1, 0, true, true, nullptr, nullptr};
const MT_scale_options_s kReflectivityScale{0, 100, 0, 1, 1, 0, true, true, nullptr, nullptr};
const MT_scale_options_s kMoveScale{-128, 128, 0, 1, 1, 0, true, true, nullptr, nullptr};

// One item, or a run of like items (first to last).
struct ItemSpec {
    // Both ends are included. The entry 25 to 27 makes three tiles with the same label, visibility
    // and binding, and a single item has first equal to last.
    int first, last;
    int kind;
    const char* label;
    Shown shown;
    Bound bound = Bound::none;
    Choices choices = {};
    const MT_scale_options_s* scale = nullptr;
    // Goes into the item's integer_option, with 0 leaving that field alone. The scene image group
    // asks for 4, which lays its 12 tiles out in three rows.
    int columns = 0;
    // Becomes the width attribute when above 0. Drawing areas ignore it and take kTileSize.
    int width = 0;
    // A button receives it as an argument when it is added; a toggle has it written into the item
    // afterwards.
    const char* bitmap = nullptr;
};

// The entries cover positions 0 to 76 once each, and the position comes from first and last, not
// from the place in this array. Within the image frames the begin items carry the visibility flag
// while their contents are marked always, so the contents rely on their frame or group to be
// hidden with it.
const ItemSpec kItems[] = {
    {0, 0, MT_OPTION_MENU_ITEM, "Radius Type", Shown::radius, Bound::radius_option, choices(kRadiusTypes)},
    {1, 1, MT_OPTION_MENU_ITEM, "Display Type", Shown::range, Bound::display_option, choices(kDisplayTypes)},
    {2, 2, MT_SEPARATOR_ITEM, nullptr, Shown::range},
    {3, 3, MT_TOGGLE_ITEM, "Maintain Fixed Data Range", Shown::range, Bound::fixed_range},
    {4, 4, MT_LABEL_ITEM, "Minimum", Shown::range},
    {5, 5, MT_LABEL_ITEM, "Middle", Shown::range},
    {6, 6, MT_LABEL_ITEM, "Maximum", Shown::range},
    {7, 7, MT_SCALE_ITEM, "", Shown::range, Bound::middle_slider, {}, &kMiddleScale},
    {8, 8, MT_REAL_ITEM, "", Shown::range, Bound::minimum, {}, nullptr, 0, 6},
    {9, 9, MT_REAL_ITEM, "", Shown::range, Bound::middle, {}, nullptr, 0, 6},
    {10, 10, MT_REAL_ITEM, "", Shown::range, Bound::maximum, {}, nullptr, 0, 6},
    {11, 11, MT_LABEL_ITEM, "Range Scale Factor", Shown::range},
    {12, 12, MT_SCALE_ITEM, "", Shown::range, Bound::scale_slider, {}, &kFactorScale},
    {13, 13, MT_BUTTON_ITEM, "Reset Data Range", Shown::range},
    {14, 14, MT_SEPARATOR_ITEM, nullptr, Shown::range},
    {15, 15, MT_BUTTON_ITEM, "Reference Vector", Shown::range},
    {16, 16, MT_BUTTON_ITEM, "Reference Plane", Shown::range},
    {17, 17, MT_SEPARATOR_ITEM, nullptr, Shown::range},
    {18, 18, MT_REAL_ITEM, "Hedgehog Spike Length", Shown::range, Bound::spike},
    {19, 19, MT_INTEGER_ITEM, "Number of Contour Lines", Shown::range, Bound::contours, {}, nullptr, 0, 4},
    {20, 20, MT_SEPARATOR_ITEM, nullptr, Shown::range},
    {21, 21, MT_BITMAP_CHOICE_ITEM, "Image Type", Shown::reflection, Bound::category,
     choices(kCategories, kCategoryBitmaps), nullptr, 3},
    {22, 22, MT_LABEL_ITEM, "Current Image: Black Lines", Shown::reflection},
    {23, 23, MT_FRAME_BEGIN_ITEM, nullptr, Shown::line_images},
    {24, 24, MT_GROUP_BEGIN_ITEM, "", Shown::line_images, Bound::none, {}, nullptr, 3},
    {25, 27, MT_DRAWING_AREA_ITEM, "", Shown::always},
    {28, 28, MT_GROUP_END_ITEM, nullptr, Shown::always},
    {29, 29, MT_OPTION_MENU_ITEM, "Number of Lines", Shown::always, Bound::line_count, choices(kLineCounts)},
    {30, 30, MT_OPTION_MENU_ITEM, "Line Orientation", Shown::always, Bound::orientation, choices(kOrientations)},
    {31, 31, MT_OPTION_MENU_ITEM, "Line Thickness", Shown::always, Bound::thickness, choices(kThicknesses)},
    {32, 32, MT_FRAME_END_ITEM, nullptr, Shown::always},
    {33, 33, MT_FRAME_BEGIN_ITEM, nullptr, Shown::scene_images},
    {34, 34, MT_GROUP_BEGIN_ITEM, "", Shown::scene_images, Bound::none, {}, nullptr, 4},
    {35, 46, MT_DRAWING_AREA_ITEM, "", Shown::always},
    {47, 47, MT_GROUP_END_ITEM, nullptr, Shown::always},
    {48, 48, MT_FRAME_END_ITEM, nullptr, Shown::always},
    {49, 49, MT_FRAME_BEGIN_ITEM, nullptr, Shown::user_image},
    {50, 50, MT_FRAME_END_ITEM, nullptr, Shown::always},
    {51, 51, MT_LABEL_ITEM, "Face Reflectivity", Shown::reflection},
    {52, 52, MT_SCALE_ITEM, "", Shown::reflection, Bound::reflectivity, {}, &kReflectivityScale},
    {53, 53, MT_BITMAP_CHOICE_ITEM, "", Shown::reflection, Bound::move_type, choices(kMoveTypes, kMoveBitmaps), nullptr,
     3},
    {54, 54, MT_LABEL_ITEM, "Move Image", Shown::reflection},
    {55, 55, MT_SCALE_ITEM, "", Shown::reflection, Bound::move_amount, {}, &kMoveScale},
    {56, 56, MT_LABEL_ITEM, "Image Size", Shown::reflection},
    {57, 57, MT_OPTION_MENU_ITEM, "", Shown::reflection, Bound::image_size, choices(kImageSizes)},
    {58, 58, MT_SEPARATOR_ITEM, nullptr, Shown::reflection},
    {59, 59, MT_LABEL_ITEM, "Display Surface Resolution", Shown::always},
    {60, 60, MT_OPTION_MENU_ITEM, "", Shown::always, Bound::resolution, choices(kResolutions)},
    {61,
     61,
     MT_TOGGLE_ITEM,
     "Show Facet Edges",
     Shown::always,
     Bound::facet_edges,
     {},
     nullptr,
     0,
     0,
     "shade_show_facet_edges.bmp"},
    {62,
     62,
     MT_BUTTON_ITEM,
     "Re-highlight Faces",
     Shown::always,
     Bound::none,
     {},
     nullptr,
     0,
     0,
     "face_analysis_rehighlight.bmp"},
    {63, 63, MT_SEPARATOR_ITEM, nullptr, Shown::always},
    {64, 64, MT_LABEL_ITEM, "Change Surface Normals", Shown::always},
    {65,
     65,
     MT_BUTTON_ITEM,
     "Reverse Face Normals",
     Shown::always,
     Bound::none,
     {},
     nullptr,
     0,
     0,
     "reversenormal.bmp"},
    {66,
     66,
     MT_BUTTON_ITEM,
     "Specify Interior Position",
     Shown::always,
     Bound::none,
     {},
     nullptr,
     0,
     0,
     "face_normals_interior_pos.bmp"},
    {67, 67, MT_SEPARATOR_ITEM, nullptr, Shown::legend},
    {68, 68, MT_LABEL_ITEM, "Color Legend Control", Shown::legend},
    {69, 69, MT_RADIO_BOX_ITEM, "", Shown::legend, Bound::legend_mode, choices(kLegendModes), nullptr, 2},
    {70, 70, MT_OPTION_MENU_ITEM, "Number of Colors", Shown::legend, Bound::colour_count, choices(kColourCounts)},
    {71, 71, MT_OPEN_CB_ITEM, nullptr, Shown::always},
    {72, 72, MT_ROLE50_CB_ITEM, nullptr, Shown::always},
    {73, 73, MT_APPLY_CB_ITEM, nullptr, Shown::always},
    {74, 74, MT_OK_CB_ITEM, nullptr, Shown::always},
    {75, 75, MT_SELECTION_ITEM, "", Shown::always, Bound::selection},
    {76, 76, MT_NAV_BUTTONS_ITEM, nullptr, Shown::always, Bound::navigation},
};

// ---- Item callbacks ------------------------------------------------------------------------

UI_FA__data_ui_t* run_record(void* client_data) { return static_cast<UI_FA__data_ui_t*>(client_data); }

// These small adapters pick the field of the host's value that fits the item, integer or real, and
// pass it to the function doing the work. The comma expression runs that function first and then
// answers 1 whatever happened in it; ok_cb is the exception and returns the answer of its own
// function.
int radius_type_cb(DLG_cb_data_s* d, void*, QJUI_value_cb_s* v) {
    return UI_FACEANL__edit_radius_type(v->integer, d), 1;
}
int display_type_cb(DLG_cb_data_s* d, void*, QJUI_value_cb_s* v) {
    return UI_FACEANL__edit_display_type(v->integer, d), 1;
}
int fixed_range_cb(DLG_cb_data_s* d, void*, QJUI_value_cb_s* v) {
    return UI_FACEANL__edit_fixed_datarange(v->integer, d), 1;
}
// Registered for dragging as well as for the final value, so it runs repeatedly while the slider
// moves.
int midvalue_cb(DLG_cb_data_s* d, void*, QJUI_value_cb_s* v) { return UI_FACEANL__edit_midvalue(v->real, d), 1; }
int minimum_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s* v) { return UI_FACEANL__edit_min_datarange(v->real), 1; }
int middle_cb(DLG_cb_data_s* d, void*, QJUI_value_cb_s* v) { return UI_FACEANL__edit_mid_datarange(v->real, d), 1; }
int maximum_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s* v) { return UI_FACEANL__edit_max_datarange(v->real), 1; }
int scale_factor_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s* v) { return UI_FACEANL__edit_scale_factor(v->real), 1; }
int reset_range_cb(DLG_cb_data_s* d, void*, QJUI_value_cb_s*) { return UI_FACEANL__reset_datarange(d), 1; }
int spike_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s* v) { return UI_FACEANL__edit_spike_length(v->real), 1; }
int contours_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s* v) { return UI_FACEANL__edit_num_contours(v->integer), 1; }
int category_cb(DLG_cb_data_s* d, void*, QJUI_value_cb_s* v) {
    return UI_FACEANL__set_refl_image_category(d, v->integer, false), 1;
}
// Serves all 15 tiles, the three line images and the twelve scene images; item_index tells which
// one was picked.
int tile_pick_cb(DLG_cb_data_s* d, void*, QJUI_value_cb_s* v) {
    return UI_FACEANL__activate_draw_box(d, v->item_index), 1;
}
// Drawing areas have no content of their own, so the tile is painted here whenever the host
// reports it exposed.
int tile_expose_cb(DLG_cb_data_s* d, void*, QJUI_value_cb_s* v) {
    return UI_FACEANL__expose_draw_box(d, v->item_index), 1;
}
int line_count_cb(DLG_cb_data_s* d, void*, QJUI_value_cb_s* v) {
    return UI_FACEANL__edit_num_refl_lines(v->integer, d), 1;
}
int orientation_cb(DLG_cb_data_s* d, void*, QJUI_value_cb_s* v) {
    return UI_FACEANL__edit_refl_line_orient(v->integer, d), 1;
}
int thickness_cb(DLG_cb_data_s* d, void*, QJUI_value_cb_s* v) {
    return UI_FACEANL__edit_refl_line_thick(v->integer, d), 1;
}
int reflectivity_cb(DLG_cb_data_s* d, void*, QJUI_value_cb_s* v) {
    return UI_FACEANL__edit_reflectivity(v->real, d), 1;
}
int move_type_cb(DLG_cb_data_s* d, void*, QJUI_value_cb_s* v) {
    return UI_FACEANL__edit_refl_move_type(v->integer, d), 1;
}
int move_cb(DLG_cb_data_s* d, void*, QJUI_value_cb_s* v) { return UI_FACEANL__move_refl_image(v->real, d), 1; }
int image_size_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s* v) { return UI_FACEANL__edit_refl_image_size(v->integer), 1; }
// Passes the position counted from 0 directly as the enumeration value, without the 1 that
// resolution_of_item adds.
int resolution_cb(DLG_cb_data_s* d, void*, QJUI_value_cb_s* v) {
    return UI_FACEANL__edit_display_res(static_cast<DISPLAY_ui_adv_vis_tol_t>(v->integer), d), 1;
}
int facet_edges_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s* v) { return UI_FACEANL__show_facet_edges(v->integer), 1; }
// Reads the run's record from the client data, so its row in kCallbacks must say Data::record;
// with Data::none the function it calls would receive a null record.
int rehighlight_cb(DLG_cb_data_s*, void* r, QJUI_value_cb_s*) {
    return UI_FACEANL__rehighlight_faces(run_record(r)), 1;
}
int legend_mode_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s* v) { return UI_FACEANL__edit_legend_color(v), 1; }
int colour_count_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s* v) {
    return UI_FACEANL__edit_num_of_legend_colors(v->integer), 1;
}
int post_construct_cb(DLG_cb_data_s* d, void* r, QJUI_value_cb_s*) {
    return UI_FACEANL__post_construct_cb(d, run_record(r)), 1;
}
int refresh_resolution_cb(DLG_cb_data_s* d, void* r, QJUI_value_cb_s* v) {
    return UI_FACEANL__refresh_resolution_cb(d, run_record(r), v), 1;
}
int apply_cb(DLG_cb_data_s* d, void* r, QJUI_value_cb_s*) { return UI_FACEANL__apply_cb(d, run_record(r)), 1; }
int ok_cb(DLG_cb_data_s* d, void* r, QJUI_value_cb_s*) { return UI_FACEANL__ok_cb(d, run_record(r)); }

// What an item's callback is handed as client data.
enum class Data { none, record, settings };

// One row registers one callback for a run of items. A second reason shares the callback and the
// data of the first; an item that needs different callbacks for different reasons takes several
// rows, as the tiles do for activate and expose.
struct ItemCallback {
    int first, last;
    int reason, second_reason;  // 0: none
    MT_callback_t callback;
    Data data;
};

// The reference vector, reference plane, reverse normals and interior position buttons have no
// row. Pressing them comes back as a response of mtDialogExtended, and respond opens their
// sub-dialogs. Among the callbacks listed here, rehighlight_cb alone reads its client data.
const ItemCallback kCallbacks[] = {
    {0, 0, MT_REASON_ACTIVATE, 0, radius_type_cb, Data::none},
    {1, 1, MT_REASON_ACTIVATE, 0, display_type_cb, Data::none},
    {3, 3, MT_REASON_VALUE_CHANGED, 0, fixed_range_cb, Data::none},
    {7, 7, MT_REASON_VALUE_CHANGED, MT_REASON_DRAGGED, midvalue_cb, Data::settings},
    {8, 8, MT_REASON_VALUE_CHANGED, 0, minimum_cb, Data::none},
    {9, 9, MT_REASON_ACTIVATE, 0, middle_cb, Data::none},
    {10, 10, MT_REASON_VALUE_CHANGED, 0, maximum_cb, Data::none},
    {12, 12, MT_REASON_VALUE_CHANGED, MT_REASON_DRAGGED, scale_factor_cb, Data::none},
    {13, 13, MT_REASON_ACTIVATE, 0, reset_range_cb, Data::none},
    {18, 18, MT_REASON_VALUE_CHANGED, 0, spike_cb, Data::none},
    {19, 19, MT_REASON_VALUE_CHANGED, 0, contours_cb, Data::none},
    {21, 21, MT_REASON_ACTIVATE, 0, category_cb, Data::none},
    {25, 25, MT_REASON_ACTIVATE, 0, tile_pick_cb, Data::none},
    {25, 25, MT_REASON_EXPOSE, 0, tile_expose_cb, Data::none},
    {26, 27, MT_REASON_ACTIVATE, 0, tile_pick_cb, Data::record},
    {26, 27, MT_REASON_EXPOSE, 0, tile_expose_cb, Data::record},
    {29, 29, MT_REASON_ACTIVATE, 0, line_count_cb, Data::none},
    {30, 30, MT_REASON_ACTIVATE, 0, orientation_cb, Data::none},
    {31, 31, MT_REASON_ACTIVATE, 0, thickness_cb, Data::none},
    {35, 46, MT_REASON_ACTIVATE, 0, tile_pick_cb, Data::record},
    {35, 46, MT_REASON_EXPOSE, 0, tile_expose_cb, Data::record},
    {52, 52, MT_REASON_VALUE_CHANGED, MT_REASON_DRAGGED, reflectivity_cb, Data::none},
    {53, 53, MT_REASON_ACTIVATE, 0, move_type_cb, Data::none},
    {55, 55, MT_REASON_VALUE_CHANGED, MT_REASON_DRAGGED, move_cb, Data::none},
    {57, 57, MT_REASON_ACTIVATE, 0, image_size_cb, Data::none},
    {60, 60, MT_REASON_ACTIVATE, 0, resolution_cb, Data::none},
    {61, 61, MT_REASON_VALUE_CHANGED, 0, facet_edges_cb, Data::none},
    {62, 62, MT_REASON_ACTIVATE, 0, rehighlight_cb, Data::record},
    {69, 69, MT_REASON_VALUE_CHANGED, 0, legend_mode_cb, Data::settings},
    {70, 70, MT_REASON_ACTIVATE, 0, colour_count_cb, Data::none},
};

// The dialog-up, notification, Apply and OK entries take their callback as the item's own.
MT_callback_t entry_callback(int item) {
    // The cases are the positions of the four callback entries in kItems and must move with them.
    // build_item asks for those four kinds alone, so the null answer is not used as long as both
    // agree.
    switch (item) {
        case 71: return post_construct_cb;
        case 72: return refresh_resolution_cb;
        case 73: return apply_cb;
        case 74: return ok_cb;
        default: return nullptr;
    }
}

// ---- Building the items ---------------------------------------------------------------------

struct Dialog {
    // The host is given the address of navigation and of fields in the record, so this object has
    // to stay in place, neither copied nor moved, from build_items until the last showing of the
    // dialog has ended.
    MT_item_s items[kItemCount];
    int navigation[4] = {1, 1, 0, 1};
    UI_FA__data_ui_t* record;
};

// Gives the address an item reads and writes, in one of four places: the run's record, the lasting
// analysis settings, the statics, or the dialog itself. The void pointer hides the type, so the
// variable must match what the item kind holds, such as a double for a scale. d.record must be set
// beforehand.
void* bound_value(Bound bound, Dialog& d) {
    UI_FA__data_ui_t& r = *d.record;
    UI_FA__state_t& s = settings();
    DialogStatics& st = statics();
    switch (bound) {
        case Bound::none: return nullptr;
        case Bound::radius_option: return &r.radius_option;
        case Bound::display_option: return &r.display_option;
        case Bound::fixed_range: return &s.fixed_data_range;
        case Bound::middle_slider: return &r.middle_slider;
        case Bound::minimum: return &s.minimum_field;
        case Bound::middle: return &s.middle_field;
        case Bound::maximum: return &s.maximum_field;
        case Bound::scale_slider: return &r.scale_slider;
        case Bound::spike: return &s.host.spike_length;
        case Bound::contours: return &s.host.contour_lines;
        case Bound::category: return &r.image_category;
        case Bound::line_count: return &r.line_count_option;
        case Bound::orientation: return &s.host.reflection[FA_REFL_ORIENTATION];
        case Bound::thickness: return &s.host.reflection[FA_REFL_THICKNESS];
        case Bound::reflectivity: return &st.reflectivity;
        case Bound::move_type: return &s.host.reflection[FA_REFL_MOVE_TYPE];
        case Bound::move_amount: return &st.move_amount;
        case Bound::image_size: return &r.image_size_option;
        case Bound::resolution: return &st.resolution_option;
        case Bound::facet_edges: return &r.show_facet_edges;
        case Bound::legend_mode: return &r.legend_mode;
        case Bound::colour_count: return &r.colour_count_option;
        case Bound::selection: return &r.selection;
        case Bound::navigation: return d.navigation;
    }
    return nullptr;
}

// mtVaAddItems is variadic: the arguments it expects depend on the kind, a 0 closes the list, and
// the compiler checks neither number nor type. A new kind therefore needs its own case unless it
// takes no arguments, as separators and the ends of frames and groups do.
void build_item(MT_item_s* it, int position, const ItemSpec& spec, Dialog& d) {
    void* value = bound_value(spec.bound, d);
    const Choices& c = spec.choices;
    switch (spec.kind) {
        case MT_OPTION_MENU_ITEM:
        case MT_RADIO_BOX_ITEM: mtVaAddItems(spec.kind, it, value, spec.label, c.count, c.labels, 0); break;
        case MT_BITMAP_CHOICE_ITEM:
            mtVaAddItems(spec.kind, it, value, spec.label, c.count, c.labels, c.bitmaps, 0);
            break;
        case MT_TOGGLE_ITEM:
        case MT_INTEGER_ITEM:
        case MT_REAL_ITEM:
        case MT_SELECTION_ITEM: mtVaAddItems(spec.kind, it, value, spec.label, 0); break;
        case MT_SCALE_ITEM: mtVaAddItems(spec.kind, it, value, spec.label, spec.scale, 0); break;
        case MT_LABEL_ITEM:
        case MT_GROUP_BEGIN_ITEM:
        case MT_DRAWING_AREA_ITEM: mtVaAddItems(spec.kind, it, spec.label, 0); break;
        case MT_BUTTON_ITEM: mtVaAddItems(spec.kind, it, spec.label, spec.bitmap, 0); break;
        case MT_FRAME_BEGIN_ITEM: mtVaAddItems(spec.kind, it, 0, 0); break;
        case MT_NAV_BUTTONS_ITEM: mtVaAddItems(spec.kind, it, value, 0); break;
        case MT_OPEN_CB_ITEM:
        case MT_ROLE50_CB_ITEM:
        case MT_APPLY_CB_ITEM:
        case MT_OK_CB_ITEM: mtVaAddItems(spec.kind, it, entry_callback(position), d.record, 0); break;
        default: mtVaAddItems(spec.kind, it, 0); break;
    }
    // The argument list of a toggle has no place for a bitmap, so it is set on the item directly,
    // after mtVaAddItems has filled it in.
    if (spec.kind == MT_TOGGLE_ITEM && spec.bitmap != nullptr) it->bitmap = spec.bitmap;
    if (spec.columns > 0) it->integer_option = spec.columns;
}

// Evaluated once per run, when add_attributes sets the first visibility. A change of image
// category while the dialog is open does not pass through here.
bool shown(Shown s, const UI_FA__data_ui_t& record) {
    const TypeLayout& l = layout();
    const int kind = UI_FACEANL__ask_faces_data()->host.image_kind;
    // Kinds 0 to 2 are the three line image tiles and kinds 3 to 14 the twelve scene image tiles;
    // everything else, negative values included, counts as the user's image. Kind 5 gives category
    // 1, so the scene image frame is the one shown.
    const int category = kind >= 0 && kind <= 2 ? 0 : kind >= 3 && kind <= 14 ? 1 : 2;
    // The image kind is a setting that has a value in the other analysis types too, so the
    // category alone would show an image frame in a Slope run.
    const bool reflection_run = record.type == UI_FA_REFLECTION;
    switch (s) {
        case Shown::always: return true;
        case Shown::radius: return l.radius_type;
        case Shown::range: return l.range_items;
        case Shown::legend: return l.legend;
        case Shown::reflection: return l.reflection;
        case Shown::line_images: return reflection_run && category == 0;
        case Shown::scene_images: return reflection_run && category == 1;
        case Shown::user_image: return reflection_run && category == 2;
    }
    return true;
}

// The settings are looked up when the callbacks are registered, and the host keeps the resulting
// pointer, not the Data value.
void* callback_data(Data data, Dialog& d) {
    switch (data) {
        case Data::none: return nullptr;
        case Data::record: return d.record;
        case Data::settings: return &settings();
    }
    return nullptr;
}

constexpr bool is_separator(int position) {
    return position == 2 || position == 14 || position == 17 || position == 20 || position == 58 || position == 63;
}

// The item placed under another, by the layout; -1 where it stays.
int placed_under(int position) {
    // Items 16, 17 and 60 to 62 follow the layout of the type. The rest is fixed: the three range
    // labels go under the toggle 3 and their fields under the slider 7. In a Reflection run the
    // resolution items go under 58, as the separator 20 they otherwise follow is hidden.
    const TypeLayout& l = layout();
    if (position == 16) return l.plane_under;
    if (position == 17) return l.separator_under;
    if (position >= 60 && position <= 62) return l.resolution_under;
    if (position >= 4 && position <= 6) return 3;
    if (position >= 8 && position <= 10) return 7;
    if (position == 51 || position == 52) return 23;
    return -1;
}

// The attributes of every item: visibility, callbacks, placement, sizes.
void add_attributes(Dialog& d) {
    constexpr int kBefore = -2;
    for (const ItemSpec& spec : kItems)
        for (int i = spec.first; i <= spec.last; ++i)
            mtVaAddExtendedAttributes(kBefore, 1, &d.items[i], 2, shown(spec.shown, *d.record) ? 1 : 0, 0, 0);
    // Attributes accumulate on an item, so the two rows of item 25 register its pick and its
    // expose callback side by side.
    for (const ItemCallback& cb : kCallbacks)
        for (int i = cb.first; i <= cb.last; ++i) {
            void* data = callback_data(cb.data, d);
            // The callback list consists of triples of reason, callback and data and ends at a
            // zero reason. Passing an absent second reason through the longer call would put that
            // zero in the middle of the arguments, hence the separate call.
            if (cb.second_reason != 0)
                mtVaAddExtendedAttributes(kBefore, 1, &d.items[i], 5, cb.reason, cb.callback, data, cb.second_reason,
                                          cb.callback, data, 0, 0, 0);
            else
                mtVaAddExtendedAttributes(kBefore, 1, &d.items[i], 5, cb.reason, cb.callback, data, 0, 0, 0);
        }
    for (int i = 0; i < kItemCount; ++i) {
        // Position 0 is a valid item, so the test is for 0 or above; -1 leaves the item in its
        // normal sequence.
        if (const int under = placed_under(i); under >= 0)
            mtVaAddExtendedAttributes(kBefore, 1, &d.items[i], 8, 0, under, 0, 0);
        if (is_separator(i)) mtVaAddExtendedAttributes(kBefore, 1, &d.items[i], 15, 1, 19, 15, 0, 0);
    }
    for (const ItemSpec& spec : kItems)
        for (int i = spec.first; i <= spec.last; ++i) {
            // Tiles get a fixed square of 48 by 48. For other kinds a width is set if the table
            // gives one, 6 for the three range fields and 4 for the number of contour lines.
            if (spec.kind == MT_DRAWING_AREA_ITEM)
                mtVaAddExtendedAttributes(kBefore, 1, &d.items[i], MT_ATTR_WIDTH, kTileSize, MT_ATTR_HEIGHT, kTileSize,
                                          0, 0);
            else if (spec.width > 0)
                mtVaAddExtendedAttributes(kBefore, 1, &d.items[i], MT_ATTR_WIDTH, spec.width, 0, 0);
        }
}

// Initialises the whole array before filling it, and has to be complete before add_attributes,
// which extends the items made here.
void build_items(Dialog& d) {
    for (MT_item_s& it : d.items) MT_initialize_item(&it);
    for (const ItemSpec& spec : kItems)
        for (int i = spec.first; i <= spec.last; ++i) build_item(&d.items[i], i, spec, d);
}

// What a response of the event loop leads to.
enum class Next { show_again, cancel, leave };

// Turns one return of the dialog into the next step of the event loop. A sub-dialog that was
// cancelled cancels the whole analysis, and any other answer from it shows the main dialog again.
// Leave and cancel both end the loop, but cancel also takes back the edits.
Next respond(int response, UI_FA__data_ui_t* record) {
    switch (response) {
        case MT_OK_RESPONSE: return Next::leave;
        case MT_CANCEL_RESPONSE: return Next::cancel;
        case FA_ITEM_REFERENCE_VECTOR:
            return UI_FACEANL__edit_ref_vector(record) == kCancelled ? Next::cancel : Next::show_again;
        case FA_ITEM_REFERENCE_PLANE:
            return UI_FACEANL__edit_ref_plane() == kCancelled ? Next::cancel : Next::show_again;
        case FA_ITEM_REVERSE_NORMALS:
            return UI_FACEANL__reverse_face_normals(record) == MT_CANCEL_RESPONSE ? Next::cancel : Next::show_again;
        case FA_ITEM_INTERIOR_POSITION: {
            // Unlike the other sub-dialogs, this one can report a cancel by either of the two
            // codes, so both are tested.
            const int answer = UI_FACEANL__specify_normal_position(record);
            return answer == MT_CANCEL_RESPONSE || answer == kCancelled ? Next::cancel : Next::show_again;
        }
        case kCustomizeResponse:
            return UI_FACEANL__tolerance_dialog() == MT_CANCEL_RESPONSE ? Next::cancel : Next::show_again;
        default:
            // An unexpected response is reported when the checking level is above 0; in either
            // case the dialog is shown again, so the user's edits are not lost.
            if (MACH__checking_level > 0) ERROR_assertion_failed("ui_faceanl", 1586, "FALSE");
            return Next::show_again;
    }
}

// The host's flag that an analysis dialog is being launched, cleared on every way out.
class LaunchingAnalysisDialog {
public:
    // Copying is forbidden because each copy would clear the flag in its own destructor, while
    // another one still stands for an open launch.
    LaunchingAnalysisDialog() { SetLaunchingAnalysisDialog(true); }
    LaunchingAnalysisDialog(const LaunchingAnalysisDialog&) = delete;
    LaunchingAnalysisDialog& operator=(const LaunchingAnalysisDialog&) = delete;
    // May throw, since the clearing goes through end; without noexcept(false) an exception from
    // there would terminate the program.
    ~LaunchingAnalysisDialog() noexcept(false) { end(); }
    // Called explicitly on the normal way out and again by the destructor, so it relies on end_ to
    // let the clearing run once.
    void end() {
        end_.run([] { SetLaunchingAnalysisDialog(false); });
    }

private:
    brevel::GuardEnd end_;
};

// Greys out the resolution menu together with its label while the view is shaded and the update
// mode is 2; one condition alone leaves them usable. Without a stored dialog it does nothing, so
// statics().dialog has to be set first.
void set_resolution_sensitivity() {
    DLG_cb_data_s* dialog = statics().dialog;
    if (dialog == nullptr) return;
    const bool locked = DSS_DVC_is_shading() && DISPLAY_ask_adv_vis_update_mode() == 2;
    mtChangeItemSensitivity(dialog, kResolutionLabel, !locked);
    mtChangeItemSensitivity(dialog, FA_ITEM_RESOLUTION, !locked);
}

// Adds 1 to the menu position, so Standard at position 1 gives 2. If the item cannot be read, it
// answers the remembered value, which makes Apply see no change.
int resolution_of_item(DLG_cb_data_s* dialog) {
    QJUI_value_cb_s v{};
    if (mtAskItemValue(dialog, FA_ITEM_RESOLUTION, &v) != 0) return statics().animation_resolution;
    return v.integer + 1;
}

// Without a preview builder there is nothing to notify, and Apply and OK go on as usual.
void notify_preview_builder() {
    if (Norvik::ModlUtils::FreeFormPreviewBuilder* builder = GetFreeFormBuilder()) builder->Notify(true);
}

// Titles and prompts by type.
struct TypeTexts {
    // The table below is indexed by type minus 1, so its rows must keep the order Radius,
    // Reflection, Slope, Distance.
    const char* title;
    const char* prompt;
};
constexpr TypeTexts kTypeTexts[4] = {
    {"Face Analysis - Radius", "Select faces on which to display radius values"},
    {"Face Analysis - Reflection", "Select faces on which to display image reflection"},
    {"Face Analysis - Slope", "Select faces on which to display slope values"},
    {"Face Analysis - Distance", "Select faces on which to display distance values"},
};

// The range items of a Radius, Slope or Distance run.
void set_up_range_items(DLG_cb_data_s* dialog, UI_FA__data_ui_t* record) {
    // Takes the state from the host's display and the legend and puts it into the items, so it
    // belongs after anything that changes the analysis kind. The order inside matters too: the
    // current range is read first and then replaced if it turns out to be empty.
    UI_FA__state_t& state = settings();
    brevel::show_item_integer(dialog, FA_ITEM_RADIUS_TYPE,
                              record->type == UI_FA_RADIUS ? UI_FACEANL__radius_option_of_kind(state.host.kind) : 0);
    brevel::show_item_integer(dialog, FA_ITEM_DISPLAY_TYPE,
                              UI_FACEANL__display_option_of_code(DSS_SRF_get_display_by_type()));
    DISPLAY_ask_trans_scalar_data(&state.current_range[0], &state.current_range[1]);

    // The clamped ends serve both as limits of the middle slider and as the replacement range, and
    // the precision found with them is kept for the middle value.
    const UI_FA__legend_t legend = UI_FACEANL__kind_legend(state);
    const UI_FA__clamped_range_t clamped = UI_FACEANL__clamp_range(legend.range[0], legend.range[1]);
    state.middle_precision = clamped.precision;
    // Cleared on every opening, so that a request left from an earlier one does not survive when
    // the display already has a range.
    state.range_recompute = 0;
    const double tolerance = EQ_ask_number_tolerance();
    // Both ends at zero within the number tolerance mean that no range has been set. A range of 0
    // to 0 takes the clamped legend ends and asks for a recompute, while 0 to 3 is kept because
    // one end differs from zero.
    if (std::fabs(state.current_range[0]) <= tolerance && std::fabs(state.current_range[1]) <= tolerance) {
        state.current_range[0] = clamped.low, state.current_range[1] = clamped.high;
        state.range_recompute = 1;
    }
    // The limits are the clamped legend ends even when the display has a different current range;
    // the position is the legend's middle value.
    mtChangeScaleValueAndLimits(dialog, FA_ITEM_MIDDLE_SLIDER, legend.middle, clamped.low, clamped.high);
    UI_FACEANL__set_display_type_sensitivity(dialog);
    QJUI_value_cb_s slider{};
    // The legend stores a scale factor while the item shows a slider position, so the value is
    // converted before it is set.
    slider.real = UI_FACEANL__slider_of_scale(legend.scale);
    mtSetItemValue(dialog, FA_ITEM_SCALE_SLIDER, &slider);
}

}  // namespace

// ---- The entry and its callbacks -------------------------------------------------------------

bool UI_FACEANL__reflection_items_shown() { return layout().reflection; }

// Null outside a run, and also from the start of a run until its first dialog-up callback has
// finished constructing the dialog.
DLG_cb_data_s* UI_FACEANL__open_dialog() { return statics().dialog; }

// Available earlier than the dialog pointer, as it is set before the first showing. The record
// belongs to the run, so callers must not keep the pointer after the run.
UI_FA__data_ui_t* UI_FACEANL__open_record() { return statics().record; }

// Returns a copy, so a later set_layout does not change a view already taken.
UI_FA__layout_view_t UI_FACEANL__layout() {
    const TypeLayout& l = layout();
    return {l.radius_type, l.range_items, l.legend, l.reflection, l.plane_under, l.separator_under, l.resolution_under};
}

// Runs one analysis from start to finish and returns when the dialog has been left. The type and
// the layout are set first because the initialisation and the building of the items depend on
// them; after that the loop shows the same items until respond answers something other than
// show_again.
void UI_FACEANL_create_dialog(UI_FA_dialog_t type) {
    LaunchingAnalysisDialog launching;
    UI_FA__data_ui_t record;
    record.type = type;
    set_layout(type);
    UI_FACEANL__init_face_data(&record);
    // A non-zero answer ends the run before the dialog exists. The selection scope, help context
    // and images have not been started at that point, so the launching flag is all that has to be
    // undone, and its guard does it.
    if (UI_FACEANL__init_launch_plane_vector(&record)) return;

    brevel::SelectionScope scope(kAcrossParts);
    brevel::HelpContext help("gwy_analysisFace");
    // The image tiles and label go with the run on every way out; the
    // completion ends them first on the normal one.
    brevel::ScopeExit end_images([] { brevel::faceanl::end_refl_run(); });
    Dialog d{};
    // Must precede build_items, as bound_value and the callback entries use the record.
    d.record = &record;
    build_items(d);
    MT_attributes_s attributes{};
    MT_init_attributes(&attributes, 0);
    attributes.edit_flag = true;

    // The attributes are the host's once added: adding them for every showing
    // would give each item its callbacks again.
    add_attributes(d);
    statics().record = &record;
    brevel::ScopeExit forget_dialog([] { statics().dialog = nullptr, statics().record = nullptr; });
    // Sub-dialogs are opened by respond between two showings, not on top of the dialog. The items
    // stay bound to the same variables, so values entered before a sub-dialog are there again
    // afterwards.
    for (;;) {
        const int response =
            mtDialogExtended("Select faces to analyze", "Face Analysis", kItemCount, d.items, &attributes);
        const Next next = respond(response, &record);
        // The edits are taken back before the completion below, which runs after a cancel as well
        // as after OK.
        if (next == Next::cancel) UI_FACEANL__cancel_edits(&record);
        if (next != Next::show_again) break;
    }
    // The normal way out ends the guards by hand to fix the order: the dialog pointers are cleared
    // before the completion, so code it calls finds no open dialog, and the images end after it.
    // On an early exit by exception the destructors do the same releases without the completion.
    forget_dialog.end();
    UI_FACEANL__completion(&record);
    end_images.end();
    scope.end();
    help.end();
    launching.end();
}

// Called by the host each time the dialog comes up, so also after every sub-dialog. The dialog
// pointer has to be stored before the sensitivity is set, which reads it, and the resolution is
// read last, when the items have their values.
void UI_FACEANL__post_construct_cb(DLG_cb_data_s* dialog, UI_FA__data_ui_t* record) {
    SetLaunchingAnalysisDialog(true);
    UI_FACEANL__post_construct(dialog, record);
    statics().dialog = dialog;
    set_resolution_sensitivity();
    statics().animation_resolution = resolution_of_item(dialog);
}

// Brings the freshly opened dialog in line with the settings. It runs for every showing, so
// whatever it sets must hold on a return from a sub-dialog too; picked_reference marks the showing
// in which the display must be left alone.
void UI_FACEANL__post_construct(DLG_cb_data_s* dialog, UI_FA__data_ui_t* record) {
    UI_FA__module_t& m = UI_FACEANL__module();
    UI_FACEANL__init_selection(record);
    const int type = record->type;
    if (type >= UI_FA_RADIUS && type <= UI_FA_DISTANCE) {
        mtSetDialogTitle(dialog, kTypeTexts[type - 1].title);
        mtPromptArea(kTypeTexts[type - 1].prompt);
    }
    // Option 2 is Minimum in kRadiusTypes. The switch comes before set_up_range_items, which reads
    // the analysis kind and would otherwise show the previous radius type.
    if (type == UI_FA_RADIUS && settings().start_with_minimum == 1) UI_FACEANL__edit_radius_type(2, dialog);
    // The layout shows both reference buttons for all types with range items, so the one that does
    // not apply is hidden here. Radius keeps both.
    if (type == UI_FA_SLOPE) mtChangeItemVisibility(dialog, FA_ITEM_REFERENCE_PLANE, false);
    if (type == UI_FA_DISTANCE) mtChangeItemVisibility(dialog, FA_ITEM_REFERENCE_VECTOR, false);

    if (type == UI_FA_REFLECTION) {
        UI_FACEANL__setup_refl_items(dialog);
    } else {
        set_up_range_items(dialog, record);
    }
    MT_set_default_action(dialog, MT_OK_RESPONSE, 1);
    // With a newly picked reference the faces are not recomputed and the legend is not applied on
    // this opening.
    if (!m.picked_reference) {
        UI_FACEANL__update_face_display(dialog, record);
        UI_FACEANL__apply_color_legend();
    }
    // Both normal commands work on faces already analysed, so they stay greyed out while there are
    // none.
    mtChangeItemSensitivity(dialog, FA_ITEM_REVERSE_NORMALS, m.analysed.count > 0);
    mtChangeItemSensitivity(dialog, FA_ITEM_INTERIOR_POSITION, m.analysed.count > 0);
    // Current and last value start out equal; the toggle's callback changes the current one alone,
    // so a difference between them shows that the user has switched it.
    m.show_facet_edges = m.last_show_facet_edges = VISPREF_ask_show_facet_edges_setting();
    brevel::show_item_integer(dialog, FA_ITEM_FACET_EDGES, m.show_facet_edges);
    // Comes after the range items are set up, since that sets sensitivities of its own. Clearing
    // the flag limits the effect to one showing, and it must not happen earlier because the test
    // above reads it.
    if (m.picked_reference) {
        UI_FACEANL__disable_range_items(dialog);
        m.picked_reference = false;
    }
}

// Stores the dialog even for notifications it goes on to ignore; a null notification or a reason
// other than 1 changes nothing else.
void UI_FACEANL__refresh_resolution_cb(DLG_cb_data_s* dialog, UI_FA__data_ui_t*, QJUI_value_cb_s* notification) {
    statics().dialog = dialog;
    if (notification == nullptr || notification->reason != 1) return;
    UI_FA__state_t& state = settings();
    // The settings are read again first, because the tolerance may have been changed outside the
    // dialog and the menu would otherwise show the old one. The remembered animation resolution is
    // left as it was, so the next Apply notices the difference.
    SRFANL_read_rec(&state.host);
    brevel::show_item_integer(dialog, FA_ITEM_RESOLUTION,
                              DISPLAY_map_display_tol_to_ui_adv_vis_tol(state.host.tolerance_setting));
    set_resolution_sensitivity();
}

// Applies the edits first and then compares the menu with the remembered resolution, so repeated
// Apply presses with the same choice do not set the animation resolution again. The preview
// builder is notified last, when the changes are in place.
void UI_FACEANL__apply_cb(DLG_cb_data_s* dialog, UI_FA__data_ui_t* record) {
    UI_FACEANL__apply_edits(dialog, record, false);
    const int resolution = resolution_of_item(dialog);
    if (resolution != statics().animation_resolution) {
        statics().animation_resolution = resolution;
        ANIM_OBJ_set_resolution(resolution);
    }
    notify_preview_builder();
}

// Its answer goes back to the host unchanged through ok_cb. The clean-up is not done here but in
// UI_FACEANL_create_dialog, once the event loop has received the OK response.
int UI_FACEANL__ok_cb(DLG_cb_data_s* dialog, UI_FA__data_ui_t* record) {
    UI_FACEANL__apply_edits(dialog, record, false);
    notify_preview_builder();
    return 1;
}

// Works on a list obtained for the record's current selection. The list belongs to this function,
// and the guard frees it after the highlighting, also if that throws; without a list nothing is
// highlighted.
void UI_FACEANL__rehighlight_faces(UI_FA__data_ui_t* record) {
    SEL_list_p list = SEL_ask_list(&record->selection);
    if (list == nullptr) return;
    brevel::ScopeExit free_list([list] { SEL_free_list(list); });
    SEL_apply_to_list(list, UI_highlight_selected_object_cb, nullptr, 0);
}

// Just remembers the new value in the module; nothing is redrawn at this point.
void UI_FACEANL__show_facet_edges(int value) { UI_FACEANL__module().show_facet_edges = value; }
