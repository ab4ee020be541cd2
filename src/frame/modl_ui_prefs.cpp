// The "Modeling Preferences" dialog: six property pages of the host's
// modeling preferences. Display and animation settings act at once and are
// put back when the user leaves without OK; the others are written on OK,
// after the tolerance check, which shows the dialog again until it passes.
#include "frame/modl_ui_prefs.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>

#include "frame/item_builders.h"
#include "frame/scope_guards.h"
#include "hxassemblyref/occ.h"
#include "hxcore/sm.h"
#include "hxdefaults/cd.h"
#include "hxdialog/mb.h"
#include "hxdialog/mt.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_refresh.h"
#include "hxentity/entity.h"
#include "hxentity/world.h"
#include "hxfeature/frec.h"
#include "hxmath/math_records.h"
#include "hxmath/number_tolerance.h"
#include "hxmessages/messages.h"
#include "hxmodel/anim_obj.h"
#include "hxmodel/modl_prefs.h"
#include "hxmodelcore/surf_pole.h"
#include "hxmodelgeom/rebuild.h"
#include "hxnavigator/model_mode.h"
#include "hxpartdoc/context_callbacks.h"
#include "hxpartdoc/part.h"
#include "hxprefs/pman.h"
#include "hxsteps/curve_ui.h"
#include "hxundo/kernel_interface.h"
#include "studio_curves/vellmar_prefs.h"
#include "styled_surfaces/general_surf_ui_method.h"

namespace {

// ---- Records -------------------------------------------------------------

struct UpdateRecord {
    // density_unit is at once the choice index in kDensityUnitsNames and the unit code passed to
    // the host, so the order of those names must not change. The two grid counts are written on OK
    // only when zero or more, and features_per_mark only when above zero.
    int density_unit, grid_u, grid_v, features_per_mark, dynamic_update, dynamic_children;
};

// Inherit-body-colour flag, colour and style of a pole or polyline display.
struct DisplaySetting {
    // read_display fills this by position, so the order of inherit, colour and style matters.
    int inherit, colour, style;
};

// Every field is a plain int, because the dialog items are bound straight to them and kFlags
// reaches them through int member pointers. kernel_param7 has no item of its own; it is read,
// normalised and written back with the rest.
struct ValueRecord {
    int solid_journal, kernel_param7, construction_result, notify_on_delete, curve_fit_method, associative_edit;
    int edit_pref, legacy_names, interrupt_errors, interrupt_warnings, interrupt_missing, make_current_on_error;
    int failure_report, datums_internal, sketches_internal, allow_internal_dimensions, sketch_default_action;
    int sketch_edit_option;
    // Polyline styles are held as the host's style minus 1 (the choice index).
    DisplaySetting pole_display, polyline_display, pole_edit, polyline_edit;
};

// The pole and polyline display as last applied to the host (host numbering).
struct AppliedDisplay {
    // read_values fills this record by position. The polyline style here is one higher than the
    // same style in ValueRecord: a host style of 3 is 3 here and 2 in the dialog. Comparisons
    // between the two must add that 1 back.
    unsigned char pole_inherit;
    int pole_colour, pole_style;
    unsigned char polyline_inherit;
    int polyline_colour, polyline_style;
};

// read_dialog_values fills this by position. font uses the host's number directly as the choice
// index, with index 0 kept for "No Change", so unlike the polyline styles it needs no offset.
struct FaceDisplay {
    int colour, font, use_body_colour, use_body_font;
};
// The order is shared by three places: these indices, the rows of kFace, and the groups of five
// items that start at kFaceFirst. on_face_display computes a column from an item position, so a
// change in one needs the same change in the others.
enum FaceColumn { kGridLine, kC0, kC1, kC2, kFaceColumns };

// What the dialog shows; the items are bound to `shown`, `opened` keeps the
// values read when the dialog was built.
struct Shown {
    // This must stay a plain group of ints and doubles at fixed offsets, since SHOWN takes each
    // field's offset and build_items turns it into the address the dialog item is bound to.
    UpdateRecord update;
    ValueRecord values;
    double density, distance_tolerance, angle_tolerance;
    int body_type, new_face_properties, boolean_face_properties, linked_geometry_properties;
    int max_degree, max_segments, preview_resolution, trim_animation, triangular_mesh, spline_action;
    FaceDisplay face[kFaceColumns];
    int modeling_mode, show_simulation;
};

// Sizes the item array of PrefsDialog and the loop in build_items; the static_assert after kItems
// makes a row added or removed without changing this number fail to compile.
constexpr int kItemCount = 125;

// The items hold addresses inside this same object, so it must stay where it is while the dialog
// runs. A copy would have items still pointing at the original. Copying shown to opened is
// harmless, as those parts hold values only.
struct PrefsDialog {
    Shown shown;
    Shown opened;
    AppliedDisplay applied;
    MT_item_s items[kItemCount];
};

// Remembered across openings for the library's lifetime.
struct PrefsModule {
    // Makes the first opening start on page 0; from then on on_open uses the page that on_close
    // stored.
    bool first_open = true;
    int remembered_page = 0;
    // Set by on_open and cleared by finish_any_response, so it is null whenever no dialog is
    // running. modl_pref_update_preview_resolution depends on that to know whether there is a
    // field to refresh.
    DLG_cb_data_s* open_dialog = nullptr;
    // The unit the density field is expressed in at the moment. The change callback receives only
    // the new unit, so the old one has to be kept here for the conversion.
    int previous_density_unit = 0;
};
PrefsModule prefs_module;

// ---- Constants -------------------------------------------------------------

constexpr int kToggleTrimmedAnimation = 48129;
constexpr int kToggleTriangularMesh = 48130;
constexpr int kToggleAssociativeEdit = 48131;
constexpr int kUiStateHistoryFree = 182;
constexpr int kUiStateNoAssociativeEdit = 228;
constexpr int kKernelJournal = 2;
constexpr int kKernelParam7 = 7;
constexpr int kKernelMinimumDistance = 1;
// run_once adds 5 to the dialog's answer, so an answer of -2 becomes 3. Anything below 3 is
// handled as leaving without OK.
constexpr int kResponseOk = 3;
// The index of the last entry of kPreview, which has seven choices numbered 0 to 6. Adding a
// resolution there means raising this as well.
constexpr int kMaxPreviewResolution = 6;
// An absolute difference, not a relative one: a density that moved by no more than this counts as
// unchanged and is not written again, unless its unit changed.
constexpr double kDensityEpsilon = 1e-10;

// ---- Item table ------------------------------------------------------------

const char* const kBodyTypes[] = {"Solid", "##15Sheet"};
const char* const kDensityUnitsNames[] = {"Lb/Cu In", "Lb/Cu Ft", "G/Cu Cm", "Kg/Cu M"};
const char* const kNewFaceFrom[] = {"Parent Body", "Part Default"};
const char* const kBooleanFaceFrom[] = {"##12Target Body", "Tool Body"};
const char* const kLinkedFrom[] = {"Parent Object", "Part Default"};
const char* const kCurveFit[] = {"Cubic", "Quintic", "##17Advanced"};
const char* const kConstruction[] = {"Plane", "B-surface"};
// The index is the resolution value itself, passed to the host without an offset, so choices can
// only be added at the end.
const char* const kPreview[] = {"None", "Coarse", "Standard", "Fine", "Extra Fine", "Super Fine", "Ultra Fine"};
const char* const kSplineAction[] = {"Studio Spline", "R-Odid"};
// These match kEditPoleStyles except at index 0, which is "None" here and "3D Sphere" there, so
// the two tables cannot be merged.
const char* const kPoleStyles[] = {"None", "Open Circle", "Filled Circle", "Plus Sign", "Cross"};
const char* const kEditPoleStyles[] = {"3D Sphere", "Open Circle", "Filled Circle", "Plus Sign", "Cross"};
const char* const kLineStyles[] = {"##01Solid", "Dashed", "Phantom", "Centerline", "Dotted", "Long Dashed", "Dotted Dashed"};
// Runs parallel to kLineStyles, entry by entry. ItemRow carries a single count for both, so the
// two arrays must keep the same length.
const char* const kLineBitmaps[] = {"line_solid_font",   "line_dashed_font",   "line_phantom_font", "line_centerline_font",
                                    "line_dotted_font",  "line_longdash_font", "line_dotdash_font"};
// Index 0 stands for leaving the font alone, so the real fonts begin at 1. on_face_display relies
// on this when it skips the write for a value of 0.
const char* const kFontsGrid[] = {"##35No Change", "##01Solid", "Dashed", "Phantom", "Centerline", "Dotted", "Long Dashed", "Dotted Dashed"};
const char* const kFontsC0[] = {"##36No Change", "##01Solid", "Dashed", "Phantom", "Centerline", "Dotted", "Long Dashed", "Dotted Dashed"};
const char* const kFontsC1[] = {"##37No Change", "##01Solid", "Dashed", "Phantom", "Centerline", "Dotted", "Long Dashed", "Dotted Dashed"};
const char* const kFontsC2[] = {"##38No Change", "##01Solid", "Dashed", "Phantom", "Centerline", "Dotted", "Long Dashed", "Dotted Dashed"};
// Parallel to the four font tables; the null at the front is the "No Change" entry, which has no
// picture.
const char* const kFontBitmaps[] = {nullptr,           "line_solid_font",    "line_dashed_font",  "line_phantom_font",
                                    "line_centerline_font", "line_dotted_font", "line_longdash_font", "line_dotdash_font"};
const char* const kModelingModeNames[] = {"History", "History-Free"};
const char* const kFeatureDoubleClickNames[] = {"Edit Parameters", "Edit with Rollback"};
const char* const kSketchDoubleClickNames[] = {"Edit with Rollback", "Edit"};
const char* const kSketchEdit[] = {"Task Environment", "Direct Edit"};
const char* const kDynamicUpdateNames[] = {"None", "Incremental", "Continuous"};
const char* const kDynamicChildrenNames[] = {"First Level", "All Level"};

// Declared ahead of their bodies because kItems stores their addresses, while the bodies need the
// item positions and host tables that come later.
int on_density_unit(DLG_cb_data_s*, void*, QJUI_value_cb_s*);
int on_max_degree(DLG_cb_data_s*, void*, QJUI_value_cb_s*);
int on_max_segments(DLG_cb_data_s*, void*, QJUI_value_cb_s*);
int on_preview_resolution(DLG_cb_data_s*, void*, QJUI_value_cb_s*);
int on_trimmed_animation(DLG_cb_data_s*, void*, QJUI_value_cb_s*);
int on_triangular_mesh(DLG_cb_data_s*, void*, QJUI_value_cb_s*);
int on_spline_action(DLG_cb_data_s*, void*, QJUI_value_cb_s*);
int on_pole_colour(DLG_cb_data_s*, void*, QJUI_value_cb_s*);
int on_polyline_colour(DLG_cb_data_s*, void*, QJUI_value_cb_s*);
int on_pole_style(DLG_cb_data_s*, void*, QJUI_value_cb_s*);
int on_polyline_style(DLG_cb_data_s*, void*, QJUI_value_cb_s*);
int on_edit_pole_inherit(DLG_cb_data_s*, void*, QJUI_value_cb_s*);
int on_edit_polyline_inherit(DLG_cb_data_s*, void*, QJUI_value_cb_s*);
int on_face_display(DLG_cb_data_s*, void*, QJUI_value_cb_s*);
int on_modeling_mode(DLG_cb_data_s*, void*, QJUI_value_cb_s*);
int on_dynamic_update(DLG_cb_data_s*, void*, QJUI_value_cb_s*);
int on_allow_internal_dimensions(DLG_cb_data_s*, void*, QJUI_value_cb_s*);
int on_show_simulation(DLG_cb_data_s*, void*, QJUI_value_cb_s*);
int on_open(DLG_cb_data_s*, void*, QJUI_value_cb_s*);
int on_close(DLG_cb_data_s*, void*, QJUI_value_cb_s*);

// Zero cannot mark an unbound item, because it is a real offset: shown, update and density_unit
// each come first in their struct, so SHOWN(update.density_unit) is 0.
constexpr std::size_t kNoValue = static_cast<std::size_t>(-1);
#define SHOWN(field) offsetof(PrefsDialog, shown.field)

// One row per dialog item. The address of the bound value is not known at compile time, so the row
// holds an offset and build_items adds the address of the running dialog's record to it.
struct ItemRow {
    int kind;
    const char* label;
    std::size_t value;  // offset of the bound variable in PrefsDialog, or kNoValue
    const char* const* choices = nullptr;
    int choice_count = 0;
    const char* const* bitmaps = nullptr;
    MT_callback_t callback = nullptr;  // value callback (reasons 1 and 13), or the entry of kinds 23 and 31
    const MT_spin_options_s* spin = nullptr;
};

// Takes the length from the array type, so a choice list and its count cannot drift apart;
// kPreview gives 7. It accepts real arrays only, which is why rows without choices spell out
// nullptr and 0.
template <std::size_t N>
constexpr int count(const char* const (&)[N]) { return static_cast<int>(N); }

// The range for the spin arrows only. store_limit applies its own bounds to typed values, 2 to 24
// for the degree and 1 to 1000 for the segments.
constexpr MT_spin_options_s kDegreeSpin{3, 24, 1};
constexpr MT_spin_options_s kSegmentSpin{1, 999, 1};

// Positions the callbacks use; the table below lists the items in this order.
enum Item : int {
    // These are plain indices into kItems. The static_assert checks the number of rows but not
    // their positions, so inserting, removing or moving a row means renumbering each constant
    // after it by hand. kFaceFirst, for example, is 74 because the "Grid Line" label is row 74,
    // counting from 0.
    kFirstSeparator = 1, kSolidJournal = 2, kDistanceTolerance = 8, kAngleTolerance = 9, kDensity = 11,
    kDensityUnits = 12, kAssociativeEdit = 44, kMaxDegree = 30, kMaxSegments = 31, kPreviewResolution = 37,
    kPoleInherit = 50, kPoleColour = 51, kPolylineInherit = 54, kPolylineColour = 55,
    kEditPoleInherit = 62, kEditPoleColour = 63, kEditPolylineInherit = 66, kEditPolylineColour = 67,
    kFaceFirst = 74,  // per column: label, use-body colour, use-body font, colour, font
    kModelingMode = 98, kFeatureDoubleClick = 100, kSketchDoubleClick = 101, kNotifyOnDelete = 104,
    kDynamicUpdate = 112, kDynamicChildren = 113, kErrors = 115, kWarnings = 116, kMissingReferences = 117,
    kMakeCurrent = 120, kFailureReport = 121,
};
// Rows per face column, the label included. It is the divisor that splits an item position into
// column and role, so each column must keep exactly this shape.
constexpr int kFaceColumnItems = 5;

// clang-format off
const ItemRow kItems[] = {
    // Page "General"
    {MT_PAGE_BEGIN_ITEM, "General", kNoValue},
    {MT_SEPARATOR_ITEM, nullptr, kNoValue},
    {MT_TOGGLE_ITEM, "Solid Journal", SHOWN(values.solid_journal)},
    {MT_SEPARATOR_ITEM, nullptr, kNoValue},
    {MT_TOGGLE_ITEM, "Display Legacy Feature Names", SHOWN(values.legacy_names)},
    {MT_SEPARATOR_ITEM, nullptr, kNoValue},
    {MT_OPTION_MENU_ITEM, "Body Type", SHOWN(body_type), kBodyTypes, count(kBodyTypes)},
    {MT_SEPARATOR_ITEM, nullptr, kNoValue},
    {MT_REAL_ITEM, "Distance Tolerance", SHOWN(distance_tolerance)},
    {MT_REAL_ITEM, "Angle Tolerance", SHOWN(angle_tolerance)},
    {MT_SEPARATOR_ITEM, nullptr, kNoValue},
    {MT_REAL_ITEM, "Density", SHOWN(density)},
    {MT_RADIO_BOX_ITEM, "Density Units", SHOWN(update.density_unit), kDensityUnitsNames, count(kDensityUnitsNames), nullptr, on_density_unit},
    {MT_SEPARATOR_ITEM, nullptr, kNoValue},
    {MT_LABEL_ITEM, "Display Properties for New Geometry", kNoValue},
    {MT_OPTION_MENU_ITEM, "New Face Properties from", SHOWN(new_face_properties), kNewFaceFrom, count(kNewFaceFrom)},
    {MT_OPTION_MENU_ITEM, "Boolean Face Properties from", SHOWN(boolean_face_properties), kBooleanFaceFrom, count(kBooleanFaceFrom)},
    {MT_OPTION_MENU_ITEM, "Extracted and Linked Geometry from", SHOWN(linked_geometry_properties), kLinkedFrom, count(kLinkedFrom)},
    {MT_SEPARATOR_ITEM, nullptr, kNoValue},
    {MT_LABEL_ITEM, "Grid Lines", kNoValue},
    {MT_INTEGER_ITEM, "U Count", SHOWN(update.grid_u)},
    {MT_INTEGER_ITEM, "V Count", SHOWN(update.grid_v)},
    {MT_SEPARATOR_ITEM, nullptr, kNoValue},
    {MT_TOGGLE_ITEM, "Automatically Make Datums Internal to Child Sketches", SHOWN(values.datums_internal)},
    {MT_TOGGLE_ITEM, "Automatically Make Sketches Internal to Child Features", SHOWN(values.sketches_internal)},
    {MT_PAGE_END_ITEM, nullptr, kNoValue},
    // Page "Freeform"
    {MT_PAGE_BEGIN_ITEM, "Freeform", kNoValue},
    {MT_OPTION_MENU_ITEM, "Curve Fit Method", SHOWN(values.curve_fit_method), kCurveFit, count(kCurveFit)},
    {MT_SEPARATOR_ITEM, nullptr, kNoValue},
    {MT_TITLED_GROUP_BEGIN_ITEM, "Advanced Rebuild Options", kNoValue},
    {MT_INTEGER_ITEM, "Maximum Degree", SHOWN(max_degree), nullptr, 0, nullptr, on_max_degree, &kDegreeSpin},
    {MT_INTEGER_ITEM, "Maximum Segments", SHOWN(max_segments), nullptr, 0, nullptr, on_max_segments, &kSegmentSpin},
    {MT_TITLED_GROUP_END_ITEM, nullptr, kNoValue},
    {MT_SEPARATOR_ITEM, nullptr, kNoValue},
    {MT_OPTION_MENU_ITEM, "Freeform Construction Result", SHOWN(values.construction_result), kConstruction, count(kConstruction)},
    {MT_SEPARATOR_ITEM, nullptr, kNoValue},
    {MT_TITLED_GROUP_BEGIN_ITEM, "Animation", kNoValue},
    {MT_RADIO_BOX_ITEM, "Preview Resolution", SHOWN(preview_resolution), kPreview, count(kPreview), nullptr, on_preview_resolution},
    {MT_TOGGLE_ITEM, "Enable Trimmed Animation", SHOWN(trim_animation), nullptr, 0, nullptr, on_trimmed_animation},
    {MT_TOGGLE_ITEM, "Use Triangular Mesh", SHOWN(triangular_mesh), nullptr, 0, nullptr, on_triangular_mesh},
    {MT_TITLED_GROUP_END_ITEM, nullptr, kNoValue},
    {MT_SEPARATOR_ITEM, nullptr, kNoValue},
    {MT_OPTION_MENU_ITEM, "Default Action on Spline", SHOWN(spline_action), kSplineAction, count(kSplineAction), nullptr, on_spline_action},
    {MT_SEPARATOR_ITEM, nullptr, kNoValue},
    {MT_TOGGLE_ITEM, "Associative Freeform Editing", SHOWN(values.associative_edit)},
    {MT_PAGE_END_ITEM, nullptr, kNoValue},
    // Page "Analysis"
    {MT_PAGE_BEGIN_ITEM, "Analysis", kNoValue},
    {MT_TITLED_GROUP_BEGIN_ITEM, "Pole and Polyline Display", kNoValue},
    {MT_GROUP_BEGIN_ITEM, nullptr, kNoValue},
    {MT_LABEL_ITEM, "Pole", kNoValue},
    {MT_TOGGLE_ITEM, "Body Color", SHOWN(values.pole_display.inherit), nullptr, 0, nullptr, on_pole_colour},
    {MT_COLOUR_ITEM, "Pole Color", SHOWN(values.pole_display.colour), nullptr, 0, nullptr, on_pole_colour},
    {MT_RADIO_BOX_ITEM, "Pole Style", SHOWN(values.pole_display.style), kPoleStyles, count(kPoleStyles), nullptr, on_pole_style},
    {MT_LABEL_ITEM, "Polyline", kNoValue},
    {MT_TOGGLE_ITEM, "Body Color", SHOWN(values.polyline_display.inherit), nullptr, 0, nullptr, on_polyline_colour},
    {MT_COLOUR_ITEM, "Polyline Color", SHOWN(values.polyline_display.colour), nullptr, 0, nullptr, on_polyline_colour},
    {MT_RADIO_BOX_ITEM, "Polyline Style", SHOWN(values.polyline_display.style), kLineStyles, count(kLineStyles), kLineBitmaps, on_polyline_style},
    {MT_GROUP_END_ITEM, nullptr, kNoValue},
    {MT_TITLED_GROUP_END_ITEM, nullptr, kNoValue},
    {MT_TITLED_GROUP_BEGIN_ITEM, "Edited Pole and Polyline Display", kNoValue},
    {MT_GROUP_BEGIN_ITEM, nullptr, kNoValue},
    {MT_LABEL_ITEM, "Pole", kNoValue},
    {MT_TOGGLE_ITEM, "Body Color", SHOWN(values.pole_edit.inherit), nullptr, 0, nullptr, on_edit_pole_inherit},
    {MT_COLOUR_ITEM, "Edited Pole Color", SHOWN(values.pole_edit.colour)},
    {MT_RADIO_BOX_ITEM, "Edited Pole Style", SHOWN(values.pole_edit.style), kEditPoleStyles, count(kEditPoleStyles)},
    {MT_LABEL_ITEM, "Polyline", kNoValue},
    {MT_TOGGLE_ITEM, "Body Color", SHOWN(values.polyline_edit.inherit), nullptr, 0, nullptr, on_edit_polyline_inherit},
    {MT_COLOUR_ITEM, "Edited Polyline Color", SHOWN(values.polyline_edit.colour)},
    {MT_RADIO_BOX_ITEM, "Edited Polyline Style", SHOWN(values.polyline_edit.style), kLineStyles, count(kLineStyles), kLineBitmaps},
    {MT_GROUP_END_ITEM, nullptr, kNoValue},
    {MT_TITLED_GROUP_END_ITEM, nullptr, kNoValue},
    {MT_TITLED_GROUP_BEGIN_ITEM, "Face Display", kNoValue},
    {MT_LABEL_ITEM, "Body Color|Font", kNoValue},
    {MT_GROUP_BEGIN_ITEM, nullptr, kNoValue},
    {MT_LABEL_ITEM, "Grid Line", kNoValue},
    {MT_TOGGLE_ITEM, nullptr, SHOWN(face[kGridLine].use_body_colour), nullptr, 0, nullptr, on_face_display},
    {MT_TOGGLE_ITEM, nullptr, SHOWN(face[kGridLine].use_body_font), nullptr, 0, nullptr, on_face_display},
    {MT_COLOUR_ITEM, "Grid Line Color", SHOWN(face[kGridLine].colour), nullptr, 0, nullptr, on_face_display},
    {MT_RADIO_BOX_ITEM, "Grid Line Font", SHOWN(face[kGridLine].font), kFontsGrid, count(kFontsGrid), kFontBitmaps, on_face_display},
    {MT_LABEL_ITEM, "C0 Knot Line", kNoValue},
    {MT_TOGGLE_ITEM, nullptr, SHOWN(face[kC0].use_body_colour), nullptr, 0, nullptr, on_face_display},
    {MT_TOGGLE_ITEM, nullptr, SHOWN(face[kC0].use_body_font), nullptr, 0, nullptr, on_face_display},
    {MT_COLOUR_ITEM, "C0 Knot Line Color", SHOWN(face[kC0].colour), nullptr, 0, nullptr, on_face_display},
    {MT_RADIO_BOX_ITEM, "C0 Knot Line Font", SHOWN(face[kC0].font), kFontsC0, count(kFontsC0), kFontBitmaps, on_face_display},
    {MT_LABEL_ITEM, "C1 Knot Line", kNoValue},
    {MT_TOGGLE_ITEM, nullptr, SHOWN(face[kC1].use_body_colour), nullptr, 0, nullptr, on_face_display},
    {MT_TOGGLE_ITEM, nullptr, SHOWN(face[kC1].use_body_font), nullptr, 0, nullptr, on_face_display},
    {MT_COLOUR_ITEM, "C1 Knot Line Color", SHOWN(face[kC1].colour), nullptr, 0, nullptr, on_face_display},
    {MT_RADIO_BOX_ITEM, "C1 Knot Line Font", SHOWN(face[kC1].font), kFontsC1, count(kFontsC1), kFontBitmaps, on_face_display},
    {MT_LABEL_ITEM, "C2 Knot Line", kNoValue},
    {MT_TOGGLE_ITEM, nullptr, SHOWN(face[kC2].use_body_colour), nullptr, 0, nullptr, on_face_display},
    {MT_TOGGLE_ITEM, nullptr, SHOWN(face[kC2].use_body_font), nullptr, 0, nullptr, on_face_display},
    {MT_COLOUR_ITEM, "C2 Knot Line Color", SHOWN(face[kC2].colour), nullptr, 0, nullptr, on_face_display},
    {MT_RADIO_BOX_ITEM, "C2 Knot Line Font", SHOWN(face[kC2].font), kFontsC2, count(kFontsC2), kFontBitmaps, on_face_display},
    {MT_GROUP_END_ITEM, nullptr, kNoValue},
    {MT_TITLED_GROUP_END_ITEM, nullptr, kNoValue},
    {MT_PAGE_END_ITEM, nullptr, kNoValue},
    // Page "Edit"
    {MT_PAGE_BEGIN_ITEM, "Edit", kNoValue},
    {MT_RADIO_BOX_ITEM, "Modeling Mode", SHOWN(modeling_mode), kModelingModeNames, count(kModelingModeNames), nullptr, on_modeling_mode},
    {MT_SEPARATOR_ITEM, nullptr, kNoValue},
    {MT_RADIO_BOX_ITEM, "Double-click Action (Features)", SHOWN(values.edit_pref), kFeatureDoubleClickNames, count(kFeatureDoubleClickNames)},
    {MT_RADIO_BOX_ITEM, "Double-click Action (Sketches)", SHOWN(values.sketch_default_action), kSketchDoubleClickNames, count(kSketchDoubleClickNames)},
    {MT_RADIO_BOX_ITEM, "Edit Sketch Action", SHOWN(values.sketch_edit_option), kSketchEdit, count(kSketchEdit)},
    {MT_SEPARATOR_ITEM, nullptr, kNoValue},
    {MT_TOGGLE_ITEM, "Notify on Delete", SHOWN(values.notify_on_delete)},
    {MT_TOGGLE_ITEM, "Allow Editing of Dimensions of Internal Sketch", SHOWN(values.allow_internal_dimensions), nullptr, 0, nullptr, on_allow_internal_dimensions},
    {MT_PAGE_END_ITEM, nullptr, kNoValue},
    // Page "Simulation"
    {MT_PAGE_BEGIN_ITEM, "Simulation", kNoValue},
    {MT_TOGGLE_ITEM, "Show Simulation-Specific Dialog Items in Modeling", SHOWN(show_simulation), nullptr, 0, nullptr, on_show_simulation},
    {MT_PAGE_END_ITEM, nullptr, kNoValue},
    // Page "Update"
    {MT_PAGE_BEGIN_ITEM, "Update", kNoValue},
    {MT_INTEGER_ITEM, "Features/Mark", SHOWN(update.features_per_mark)},
    {MT_RADIO_BOX_ITEM, "Dynamic Update", SHOWN(update.dynamic_update), kDynamicUpdateNames, count(kDynamicUpdateNames), nullptr, on_dynamic_update},
    {MT_RADIO_BOX_ITEM, "Dynamic Children", SHOWN(update.dynamic_children), kDynamicChildrenNames, count(kDynamicChildrenNames)},
    {MT_TITLED_GROUP_BEGIN_ITEM, "Edit During Update Dialog Appears on", kNoValue},
    {MT_TOGGLE_ITEM, "Errors", SHOWN(values.interrupt_errors)},
    {MT_TOGGLE_ITEM, "Warnings", SHOWN(values.interrupt_warnings)},
    {MT_TOGGLE_ITEM, "Missing References", SHOWN(values.interrupt_missing)},
    {MT_TITLED_GROUP_END_ITEM, nullptr, kNoValue},
    {MT_SEPARATOR_ITEM, nullptr, kNoValue},
    {MT_TOGGLE_ITEM, "Make Current Feature on Error", SHOWN(values.make_current_on_error)},
    {MT_TOGGLE_ITEM, "Generate Warning/Failure Report after Update", SHOWN(values.failure_report)},
    {MT_PAGE_END_ITEM, nullptr, kNoValue},
    {MT_OPEN_CB_ITEM, nullptr, kNoValue, nullptr, 0, nullptr, on_open},
    {MT_CLOSE_CB_ITEM, nullptr, kNoValue, nullptr, 0, nullptr, on_close},
};
// clang-format on
#undef SHOWN
static_assert(std::size(kItems) == kItemCount, "the preferences dialog has 125 items");

// ---- Host access tables ----------------------------------------------------

using IntGetter = int (*)(int*);
using IntSetter = int (*)(int);
using PartGetter = int (*)(tag_t, int*);
using PartSetter = int (*)(tag_t, int);

// The flags written on OK as (value == 1), each preset to `preset` before
// its getter is asked.
struct FlagPreference {
    int ValueRecord::*field;
    IntGetter get;
    IntSetter set;
    int preset;
};
// The order counts on writing: write_after_check walks the table from top to bottom and puts the
// legacy-name setting in just before datums_internal. Moving rows changes the order in which the
// host receives them.
const FlagPreference kFlags[] = {
    {&ValueRecord::notify_on_delete, JAX_MODL_PREFS_get_notify_on_delete, JA_MODL_PREFS_set_notify_on_delete, 0},
    {&ValueRecord::interrupt_errors, JAX_MODL_PREFS_get_interrupt_update_on_errors, JA_MODL_PREFS_set_interrupt_update_on_errors, 1},
    {&ValueRecord::interrupt_warnings, JAX_MODL_PREFS_get_interrupt_update_on_warnings, JA_MODL_PREFS_set_interrupt_update_on_warnings, 1},
    {&ValueRecord::interrupt_missing, JAX_MODL_PREFS_get_interrupt_update_on_missing_references, JA_MODL_PREFS_set_interrupt_update_on_missing_references, 1},
    {&ValueRecord::make_current_on_error, JAX_MODL_PREFS_get_make_current_feature_on_error, JA_MODL_PREFS_set_make_current_feature_on_error, 1},
    {&ValueRecord::failure_report, JAX_MODL_PREFS_get_generate_update_failure_report, JA_MODL_PREFS_set_generate_update_failure_report, 1},
    {&ValueRecord::datums_internal, JAX_MODL_PREFS_get_make_datums_internal, JA_MODL_PREFS_set_make_datums_internal, 1},
    {&ValueRecord::sketches_internal, JAX_MODL_PREFS_get_make_sketches_internal, JA_MODL_PREFS_set_make_sketches_internal, 1},
};

// The twelve pole and polyline settings.
struct DisplayPreference {
    // A pointer to member rather than an address, so that the same table entry can be applied to
    // the shown values and to the opening values.
    DisplaySetting ValueRecord::*setting;
    IntGetter get_inherit, get_colour, get_style;
    IntSetter set_inherit, set_colour, set_style;
    int style_offset;  // host style = choice index + offset
};
const DisplayPreference kPoleDisplay{&ValueRecord::pole_display,
    JAX_MODL_PREFS_get_pole_display_inherit_color, JAX_MODL_PREFS_get_pole_display_color, JAX_MODL_PREFS_get_pole_display_style,
    JA_MODL_PREFS_set_pole_display_inherit_color, JA_MODL_PREFS_set_pole_display_color, JA_MODL_PREFS_set_pole_display_style, 0};
// The offset of 1 exists because the host numbers line styles from 1 and the choice list from 0:
// host style 2 is shown as index 1, "Dashed", and written back as 2. Pole styles need no shift and
// use 0.
const DisplayPreference kPolylineDisplay{&ValueRecord::polyline_display,
    JAX_MODL_PREFS_get_polyline_display_inherit_color, JAX_MODL_PREFS_get_polyline_display_color, JAX_MODL_PREFS_get_polyline_display_style,
    JA_MODL_PREFS_set_polyline_display_inherit_color, JA_MODL_PREFS_set_polyline_display_color, JA_MODL_PREFS_set_polyline_display_style, 1};
const DisplayPreference kPoleEdit{&ValueRecord::pole_edit,
    JAX_MODL_PREFS_get_pole_edit_inherit_color, JAX_MODL_PREFS_get_pole_edit_color, JAX_MODL_PREFS_get_pole_edit_style,
    JA_MODL_PREFS_set_pole_edit_inherit_color, JA_MODL_PREFS_set_pole_edit_color, JA_MODL_PREFS_set_pole_edit_style, 0};
const DisplayPreference kPolylineEdit{&ValueRecord::polyline_edit,
    JAX_MODL_PREFS_get_polyline_edit_inherit_color, JAX_MODL_PREFS_get_polyline_edit_color, JAX_MODL_PREFS_get_polyline_edit_style,
    JA_MODL_PREFS_set_polyline_edit_inherit_color, JA_MODL_PREFS_set_polyline_edit_color, JA_MODL_PREFS_set_polyline_edit_style, 1};

// The grid-line and knot-line display of the root part, per column.
struct FacePreference {
    PartGetter get_colour, get_font, get_use_body_colour, get_use_body_font;
    PartSetter set_colour, set_font, set_use_body_colour, set_use_body_font;
};
// Rows follow FaceColumn. In each row the getters come first and the setters after, both in the
// order colour, font, use-body colour, use-body font. Getters share one type and setters another,
// so two swapped entries would still compile.
const FacePreference kFace[kFaceColumns] = {
    {JAX_MODELING_PREFS_get_grid_line_color, JAX_MODELING_PREFS_get_grid_line_font, JAX_MODELING_PREFS_get_grid_line_use_body_color, JAX_MODELING_PREFS_get_grid_line_use_body_font,
     JA_MODELING_PREFS_set_grid_line_color, JA_MODELING_PREFS_set_grid_line_font, JA_MODELING_PREFS_set_grid_line_use_body_color, JA_MODELING_PREFS_set_grid_line_use_body_font},
    {JAX_MODELING_PREFS_get_c0_knot_line_color, JAX_MODELING_PREFS_get_c0_knot_line_font, JAX_MODELING_PREFS_get_c0_knot_line_use_body_color, JAX_MODELING_PREFS_get_c0_knot_line_use_body_font,
     JA_MODELING_PREFS_set_c0_knot_line_color, JA_MODELING_PREFS_set_c0_knot_line_font, JA_MODELING_PREFS_set_c0_knot_line_use_body_color, JA_MODELING_PREFS_set_c0_knot_line_use_body_font},
    {JAX_MODELING_PREFS_get_c1_knot_line_color, JAX_MODELING_PREFS_get_c1_knot_line_font, JAX_MODELING_PREFS_get_c1_knot_line_use_body_color, JAX_MODELING_PREFS_get_c1_knot_line_use_body_font,
     JA_MODELING_PREFS_set_c1_knot_line_color, JA_MODELING_PREFS_set_c1_knot_line_font, JA_MODELING_PREFS_set_c1_knot_line_use_body_color, JA_MODELING_PREFS_set_c1_knot_line_use_body_font},
    {JAX_MODELING_PREFS_get_c2_knot_line_color, JAX_MODELING_PREFS_get_c2_knot_line_font, JAX_MODELING_PREFS_get_c2_knot_line_use_body_color, JAX_MODELING_PREFS_get_c2_knot_line_use_body_font,
     JA_MODELING_PREFS_set_c2_knot_line_color, JA_MODELING_PREFS_set_c2_knot_line_font, JA_MODELING_PREFS_set_c2_knot_line_use_body_color, JA_MODELING_PREFS_set_c2_knot_line_use_body_font},
};

// The getter's return code is ignored. The preset is therefore what the caller receives if the
// getter fails without touching the variable, which is why the flags in kFlags each carry their
// own.
int ask(IntGetter get, int preset = 0) {
    int value = preset;
    get(&value);
    return value;
}

int ask_part(PartGetter get, tag_t part) {
    int value = 0;
    get(part, &value);
    return value;
}

// Asks about the work part as it is now. This can differ from shown.modeling_mode, which holds the
// user's choice in the dialog and goes to the host only on OK.
bool history_free_work_part() {
    return CM_part_ask_no_history(PART_ask_cm_part_of_part(CONTEXT_ask_work_part())) != 0;
}

// Valid only for callbacks registered by build_items, which passes the address of the PrefsDialog
// as client data.
PrefsDialog* of(void* client) { return static_cast<PrefsDialog*>(client); }

// ---- Reading the preferences -----------------------------------------------

DisplaySetting read_display(const DisplayPreference& p) {
    return {ask(p.get_inherit), ask(p.get_colour), ask(p.get_style) - p.style_offset};
}

// Tolerances and density belong to the work part, grid counts to the root part, and most of the
// rest are asked without naming a part. write_after_check uses the same split, so a value moved
// from one part to the other has to move in both functions.
void read_values(PrefsDialog& d) {
    const tag_t work = CONTEXT_ask_work_part();
    const tag_t root = CONTEXT_ask_root_part();
    Shown& s = d.shown;
    ValueRecord& v = s.values;
    v.solid_journal = pswrld.solid_journal;
    // Kernel parameter 7 is a switch: anything but 1 is off, and the host
    // gets the normalised value back at once.
    int param7 = 0;
    KI_ouintp(kKernelParam7, &param7);
    v.kernel_param7 = param7 == 1 ? 1 : 0;
    KI_seintp(kKernelParam7, v.kernel_param7);
    v.construction_result = ask(JAX_MODL_PREFS_get_free_form_construction_result);
    v.curve_fit_method = ask(JAX_MODL_PREFS_get_curve_fit_method);
    v.associative_edit = ask(JAX_MODL_PREFS_get_associative_edit_free_form);
    JAX_MODELING_PREFS_get_distance_tolerance(work, &s.distance_tolerance);
    JAX_MODELING_PREFS_get_angle_tolerance(work, &s.angle_tolerance);
    JAX_MODELING_PREFS_get_density(work, &s.density);
    s.update.density_unit = ask_part(JAX_MODELING_PREFS_get_density_unit, work);
    // Must match the unit just read, otherwise the first unit change in the dialog would convert
    // the density from the unit of an earlier opening.
    prefs_module.previous_density_unit = s.update.density_unit;
    s.update.grid_u = ask_part(JAX_MODELING_PREFS_get_grid_line_u_count, root);
    s.update.grid_v = ask_part(JAX_MODELING_PREFS_get_grid_line_v_count, root);
    s.update.features_per_mark = ask(JAX_MODL_PREFS_get_pmark_frequency);
    CURVE_UI_ask_DynamicUpdate(&s.update.dynamic_update);
    CURVE_UI_ask_ImmediateChildren(&s.update.dynamic_children);
    MODL_ask_edit_pref(&v.edit_pref);
    FREC_ask_legacy_name_preference(&v.legacy_names);
    for (const FlagPreference& f : kFlags) v.*f.field = ask(f.get, f.preset);
    v.allow_internal_dimensions = ask(JAX_MODL_PREFS_get_allow_editing_of_dimension_of_internal_sketch, 1);
    v.sketch_default_action = ask(JAX_MODL_PREFS_get_sketch_default_action);
    v.sketch_edit_option = ask(JAX_MODL_PREFS_get_sketch_edit_option);
    for (const DisplayPreference* p : {&kPoleDisplay, &kPolylineDisplay, &kPoleEdit, &kPolylineEdit})
        v.*p->setting = read_display(*p);
    // Starts out equal to what the host holds, so that leaving or confirming without a change
    // finds no difference and calls no display setter. The 1 added at the end undoes the offset
    // taken off by read_display.
    d.applied = {static_cast<unsigned char>(v.pole_display.inherit), v.pole_display.colour, v.pole_display.style,
                 static_cast<unsigned char>(v.polyline_display.inherit), v.polyline_display.colour,
                 v.polyline_display.style + 1};
}

// The values only the dialog shows, read as it is built.
void read_dialog_values(PrefsDialog& d) {
    Shown& s = d.shown;
    const tag_t work = CONTEXT_ask_work_part();
    const tag_t root = CONTEXT_ask_root_part();
    s.spline_action = ask(JAX_MODL_PREFS_get_spline_default_action_type);
    JA_MODL_PREFS_set_spline_default_action_type(s.spline_action);
    s.max_degree = modl_prefs_rebuild_ask_max_degree();
    s.max_segments = modl_prefs_rebuild_ask_max_segments();
    s.body_type = ask(JAX_MODL_PREFS_get_body_type);
    int new_faces = 0, boolean_faces = 0, linked = 0;
    // The answers are reduced to 0 or 1 below, because they serve as indices into lists of two
    // choices.
    MODL_ask_inherit_face_display_prefs(&new_faces, &boolean_faces);
    MODL_ask_linked_and_extract_geometry_display_prefs(&linked);
    s.new_face_properties = new_faces != 0;
    s.boolean_face_properties = boolean_faces != 0;
    s.linked_geometry_properties = linked != 0;
    s.preview_resolution = ask(JAX_MODL_PREFS_get_preview_resolution);
    s.trim_animation = VELLMAR_prefs_ask_trim_anim();
    s.triangular_mesh = VELLMAR_prefs_ask_tri_mesh();
    for (int c = 0; c < kFaceColumns; ++c)
        s.face[c] = {ask_part(kFace[c].get_colour, root), ask_part(kFace[c].get_font, root),
                     ask_part(kFace[c].get_use_body_colour, root), ask_part(kFace[c].get_use_body_font, root)};
    // Preset to true, so a work part whose mode is not reported shows as "History". The choice
    // index is the reverse of the flag: history gives 0, history-free gives 1.
    logical history = true;
    JAX_MODELING_PREFS_get_history_mode(work, &history);
    s.modeling_mode = history ? 0 : 1;
    s.show_simulation = ask(JAX_MODL_PREFS_get_show_simuation_ui_in_modeling);
}

// ---- Regenerating faces ----------------------------------------------------

// Which faces a face-display change concerns: those drawn with grid lines
// or those drawn with knot lines (their pole display record says which).
enum class FaceLines { grid, knot };

// Surface previews of the part show knot lines too: they are redrawn with
// the knot-line faces.
void update_surface_previews(tag_t part) {
    int count = 0;
    tag_t* objects = nullptr;
    // Captures the pointer by reference because it is still null here and is filled in by the call
    // below; the guard then releases the array on the early return as well as at the end.
    brevel::ScopeExit free_objects([&objects] { SM_free(objects); });
    if (ANIMBB_ask_anim_objs(part, &count, &objects) != 0) return;
    for (int i = 0; i < count; ++i) {
        int kind = 0;
        tag_t display_object = NULL_TAG;
        // An object whose kind cannot be read is passed over like one of another kind, so one
        // failure does not stop the remaining previews from being redrawn.
        if (ANIM_OBJ_ask_kind(objects[i], &kind) != 0 || kind != ANIM_OBJ_KIND_SURFACE) continue;
        if (ANIM_OBJ_ask_display_object(objects[i], &display_object) == 0)
            DISP_OBJ_update_object_geometry(&display_object, 1, false);
    }
}

// Walks the faces of the root part and regenerates those whose stored flag matches: 1 for knot
// lines, 0 for grid lines. A face whose flag cannot be read belongs to neither group and is left
// alone. The cost grows with the number of faces, so callers ask only for the group they changed
// where they can.
void regenerate_faces(FaceLines lines) {
    const tag_t root = CONTEXT_ask_root_part();
    const int wanted_flag = lines == FaceLines::knot ? 1 : 0;
    tag_t entity = NULL_TAG;
    // The entity passed in is also the cursor: starting from the null tag gives the first face,
    // and a null tag coming back ends the walk. It must not be changed inside the loop, which is
    // why the prototype goes into a separate variable.
    while (ES_cycle_entities_by_subtype(root, ENTITY_TYPE_SOLID, ENTITY_SUBTYPE_FACE, &entity) == 0 &&
           entity != NULL_TAG) {
        // An occurrence stands for a face of a component part, and the flag is read from the
        // prototype, so that is the tag to test and regenerate.
        const tag_t face = OCC_is_occurrence(entity) ? OCC_ask_prototype_of_occ(entity) : entity;
        if (!RM_is_entity(face)) continue;  // its part is not loaded
        int flag = 0;
        if (SURF_POLE_read_knot_line_flag_from_BSSAPRecord(face, &flag) == 0 && flag == wanted_flag)
            DSS_REGEN_regen_object(face);
    }
    if (lines == FaceLines::knot) update_surface_previews(root);
}

// ---- Building the dialog ---------------------------------------------------

void build_items(PrefsDialog& d) {
    // Fills the items from the table anew for each showing. The bound values live in d.shown and
    // are not touched here, so a dialog shown again after a failed check starts with what the user
    // had entered.
    for (int i = 0; i < kItemCount; ++i) {
        const ItemRow& row = kItems[i];
        MT_item_s& item = d.items[i];
        MT_initialize_item(&item);
        item.kind = row.kind;
        item.label = row.label;
        // Offset plus base address gives the bound variable. For an unbound row the value pointer
        // stays as MT_initialize_item left it.
        if (row.value != kNoValue) item.value = reinterpret_cast<char*>(&d) + row.value;
        item.choice_count = row.choice_count;
        item.choices = row.choices;
        item.choice_bitmaps = row.bitmaps;
        item.spin = row.spin;
        // These two rows are not fields: their callback goes into the item directly instead of
        // being registered under a reason.
        if (row.kind == MT_OPEN_CB_ITEM || row.kind == MT_CLOSE_CB_ITEM) {
            item.callback = row.callback;
            item.client_data = &d;
        } else if (row.callback) {
            // Toggles, option menus and colours change under reason 1; radio
            // boxes and typed values under 13, spin fields also when left (11).
            const bool reason_one = row.kind == MT_TOGGLE_ITEM || row.kind == MT_OPTION_MENU_ITEM || row.kind == MT_COLOUR_ITEM;
            brevel::add_item_callback(item, reason_one ? MT_REASON_VALUE_CHANGED : MT_REASON_ACTIVATE, row.callback,
                                      &d);
            if (row.spin) brevel::add_item_callback(item, MT_REASON_FIELD_LEFT, row.callback, &d);
        }
    }
}

// ---- Sensitivity rules -----------------------------------------------------

void apply_history_free_rule(DLG_cb_data_s* dialog, const Shown& s) {
    // Follows the choice in the dialog and not the work part, so the fields react as soon as the
    // user switches the mode, before anything has been written.
    const bool history = s.modeling_mode == 0;
    for (int item : {kFeatureDoubleClick, kSketchDoubleClick, kDynamicUpdate, kErrors, kWarnings, kMissingReferences,
                     kMakeCurrent, kFailureReport, kNotifyOnDelete})
        mtChangeItemSensitivity(dialog, item, history);
    // Needs both conditions: the part keeps history and dynamic update is not "None" (index 0). It
    // is left out of the loop above because history alone would enable it with nothing to update.
    mtChangeItemSensitivity(dialog, kDynamicChildren, history && s.update.dynamic_update != 0);
}

// ---- Callbacks -------------------------------------------------------------

int on_open(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    PrefsDialog& d = *of(client);
    // Also takes effect when the dialog returns after a failed tolerance check: on_close has
    // stored the page by then, so the user comes back to the same one.
    MT_set_active_property_page(dialog, prefs_module.first_open ? 0 : prefs_module.remembered_page);
    prefs_module.first_open = false;
    mtChangeItemVisibility(dialog, kFirstSeparator, false);
    // The toggle is only hidden and stays bound, so OK still writes solid_journal with the value
    // that was read.
    if (!MODL_is_journal_on()) mtChangeItemVisibility(dialog, kSolidJournal, false);
    if (history_free_work_part()) {
        mtChangeItemSensitivity(dialog, kAssociativeEdit, false);
        smUIenterState(kUiStateHistoryFree);
    } else {
        mtChangeItemSensitivity(dialog, kAssociativeEdit, !smUIinState(kUiStateNoAssociativeEdit));
        smUIexitState(kUiStateHistoryFree);
    }
    prefs_module.open_dialog = dialog;
    apply_history_free_rule(dialog, d.shown);
    return 1;
}

int on_close(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s*) {
    MT_ask_active_property_page(dialog, &prefs_module.remembered_page);
    return 1;
}

int on_density_unit(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    PrefsDialog& d = *of(client);
    // The unit callback carries the unit, not the density, so the number now in the density field
    // is fetched separately, including anything typed since the dialog opened.
    QJUI_value_cb_s density{};
    mtAskItemValue(dialog, kDensity, &density);
    double converted = density.real;
    // The new unit comes first and the old one second. Going from "G/Cu Cm" (2) to "Kg/Cu M" (3),
    // the call gets 3, 2 and the number shown, and a density of 7.85 corresponds to 7850. The
    // result is taken over only when the call returns 0.
    if (JAUTL_MODELING_PREFS_convert_density_on_units_change(value->integer, prefs_module.previous_density_unit,
                                                             density.real, &converted) == 0) {
        density.real = converted;
        mtSetItemValue(dialog, kDensity, &density);
        // Keeps the bound variable in step with the field that was just set from code, since
        // write_after_check compares and writes this variable.
        d.shown.density = converted;
    }
    // The next change converts from the unit chosen now. Without this step, a second change would
    // start from the opening unit and scale an already converted number again.
    prefs_module.previous_density_unit = value->integer;
    return 1;
}

// A rebuild limit: typed values are clamped (the spin arrows stop earlier),
// shown and stored for the rebuild options at once.
void store_limit(DLG_cb_data_s* dialog, QJUI_value_cb_s* value, int item, int minimum, int maximum,
                 void (*store_default)(int), void (*store_refit)(int)) {
    // For the degree, with limits 2 and 24, a typed 30 becomes 24 and a typed 0 becomes 2, while 7
    // passes unchanged. The field is rewritten only if the number was altered.
    int clamped = std::clamp(value->integer, minimum, maximum);
    if (clamped != value->integer) {
        value->integer = clamped;
        mtSetItemValue(dialog, item, value);
    }
    // Uses value->integer, which holds the clamped number by now, so neither store receives a
    // value out of range.
    store_default(value->integer);
    store_refit(value->integer);
}

int on_max_degree(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* value) {
    store_limit(dialog, value, kMaxDegree, 2, 24, modl_prefs_rebuild_set_max_degree, modl_prefs_rb_set_max_degree);
    return 1;
}

int on_max_segments(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* value) {
    store_limit(dialog, value, kMaxSegments, 1, 1000, modl_prefs_rebuild_set_max_segments, modl_prefs_rb_set_max_segments);
    return 1;
}

// The stored preference and the grid count of the surface preview have to change together. The
// callback, the restore after leaving without OK and the refresh from outside all go through here
// so that neither is forgotten.
void apply_preview_resolution(int resolution) {
    JA_MODL_PREFS_set_preview_resolution(resolution);
    GENSURF_update_preview_grid_count(resolution);
}

int on_preview_resolution(DLG_cb_data_s*, void*, QJUI_value_cb_s* value) {
    apply_preview_resolution(value->integer);
    VELLMAR_prefs_update_preview_combo();
    return 1;
}

int on_trimmed_animation(DLG_cb_data_s*, void*, QJUI_value_cb_s* value) {
    JA_MODL_PREFS_set_enable_trimmed_animation(value->integer == 1);
    // The same switch exists in the main menu bar, so its toggle is set along with the preference;
    // otherwise the menu would show the old state.
    MB_set_toggle_state(MB_ask_main_menubar(), kToggleTrimmedAnimation, value->integer == 1);
    return 1;
}

int on_triangular_mesh(DLG_cb_data_s*, void*, QJUI_value_cb_s* value) {
    JA_MODL_PREFS_set_use_triangular_mesh(value->integer == 1);
    MB_set_toggle_state(MB_ask_main_menubar(), kToggleTriangularMesh, value->integer == 1);
    return 1;
}

int on_spline_action(DLG_cb_data_s*, void*, QJUI_value_cb_s* value) {
    JA_MODL_PREFS_set_spline_default_action_type(value->integer == 1 ? 1 : 0);
    return 1;
}

int on_allow_internal_dimensions(DLG_cb_data_s*, void*, QJUI_value_cb_s* value) {
    JA_MODL_PREFS_set_allow_editing_of_dimension_of_internal_sketch(value->integer == 1);
    return 1;
}

int on_show_simulation(DLG_cb_data_s*, void*, QJUI_value_cb_s* value) {
    JAX_MODL_PREFS_set_show_simuation_ui_in_modeling(value->integer == 1);
    return 1;
}

// Body-colour toggle and colour of the pole or polyline display: applied at
// once, remembered as applied, colour insensitive while the body's is used.
void apply_display_colour(DLG_cb_data_s* dialog, int toggle_item, int colour_item, const DisplayPreference& p,
                          unsigned char& applied_inherit, int& applied_colour) {
    // Both values are asked from the dialog because this serves the toggle and the colour item
    // alike, and the value passed to the callback belongs only to the one that changed.
    QJUI_value_cb_s toggle{}, colour{};
    mtAskItemValue(dialog, colour_item, &colour);
    mtAskItemValue(dialog, toggle_item, &toggle);
    // Recording what goes to the host is what lets restore_display undo it later and lets
    // write_after_check skip a setting that is already in force.
    applied_inherit = static_cast<unsigned char>(toggle.integer == 1);
    applied_colour = colour.integer;
    p.set_colour(colour.integer);
    p.set_inherit(toggle.integer == 1);
    mtChangeItemSensitivity(dialog, colour_item, toggle.integer != 1);
}

int on_pole_colour(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    AppliedDisplay& a = of(client)->applied;
    apply_display_colour(dialog, kPoleInherit, kPoleColour, kPoleDisplay, a.pole_inherit, a.pole_colour);
    return 1;
}

int on_polyline_colour(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    AppliedDisplay& a = of(client)->applied;
    apply_display_colour(dialog, kPolylineInherit, kPolylineColour, kPolylineDisplay, a.polyline_inherit, a.polyline_colour);
    return 1;
}

int on_pole_style(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    of(client)->applied.pole_style = value->integer;
    JA_MODL_PREFS_set_pole_display_style(value->integer);
    return 1;
}

int on_polyline_style(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    // The choice index turned into the host's style: choosing "Dashed", index 1, records and sets
    // 2. The record and the setter must get the same number, or the later comparisons would see a
    // change where there is none.
    of(client)->applied.polyline_style = value->integer + 1;
    JA_MODL_PREFS_set_polyline_display_style(value->integer + 1);
    return 1;
}

int on_edit_pole_inherit(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* value) {
    // Only the sensitivity changes here. The edited-pole settings are not applied live; they reach
    // the host in write_after_check, so there is nothing to put back when the user leaves without
    // OK.
    mtChangeItemSensitivity(dialog, kEditPoleColour, value->integer != 1);
    return 1;
}

int on_edit_polyline_inherit(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* value) {
    mtChangeItemSensitivity(dialog, kEditPolylineColour, value->integer != 1);
    return 1;
}

// Face display: the item's column and role decide what is applied to the root part.
int on_face_display(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* value) {
    // One callback serves all the face items and finds its target from the position. Item 82 gives
    // offset 8, so column 1 (C0) and role 3, the colour.
    const int offset = value->item_index - kFaceFirst;
    const int column = offset / kFaceColumnItems;
    const int role = offset % kFaceColumnItems;  // 1 use-body colour, 2 use-body font, 3 colour, 4 font
    if (column < 0 || column >= kFaceColumns) return 1;
    const FacePreference& p = kFace[column];
    const tag_t root = CONTEXT_ask_root_part();
    const int first = kFaceFirst + column * kFaceColumnItems;
    const FaceLines lines = column == kGridLine ? FaceLines::grid : FaceLines::knot;
    switch (role) {
    case 1:
    case 2:
        // Adding 2 to the role leads from a toggle to the field it governs: role 1 to the colour
        // at 3, role 2 to the font at 4. For the C0 colour toggle, item 80, that is 79 + 1 + 2 =
        // 82.
        mtChangeItemSensitivity(dialog, first + role + 2, value->integer != 1);
        if (role == 1) p.set_use_body_colour(root, value->integer > 0);
        else p.set_use_body_font(root, value->integer > 0);
        // A body-colour or body-font switch redraws faces of both kinds, whichever column it
        // belongs to, while a colour or font change redraws only the kind its column stands for.
        regenerate_faces(FaceLines::grid);
        regenerate_faces(FaceLines::knot);
        break;
    case 3:
        p.set_colour(root, value->integer);
        regenerate_faces(lines);
        break;
    case 4:
        if (value->integer != 0) p.set_font(root, value->integer);  // the first choice is "No Change"
        regenerate_faces(lines);
        break;
    default: break;
    }
    return 1;
}

int on_modeling_mode(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    // Reads the mode from the bound variable instead of the callback value, so it relies on the
    // dialog having stored the new choice before the callback runs.
    apply_history_free_rule(dialog, of(client)->shown);
    return 1;
}

int on_dynamic_update(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* value) {
    mtChangeItemSensitivity(dialog, kDynamicChildren, value->integer != 0);
    return 1;
}

// ---- After the dialog ------------------------------------------------------

// Leaving without OK: the pole and polyline display as it was at opening.
void restore_display(const PrefsDialog& d) {
    // Compares the opening values with the last applied ones and calls a setter only where they
    // differ. A user who changed a colour and then changed it back causes no call.
    const ValueRecord& v = d.opened.values;
    const AppliedDisplay& a = d.applied;
    if (v.pole_display.inherit != a.pole_inherit) kPoleDisplay.set_inherit(v.pole_display.inherit);
    if (v.pole_display.colour != a.pole_colour) kPoleDisplay.set_colour(v.pole_display.colour);
    if (v.pole_display.style != a.pole_style) kPoleDisplay.set_style(v.pole_display.style);
    if (v.polyline_display.inherit != a.polyline_inherit) kPolylineDisplay.set_inherit(v.polyline_display.inherit);
    if (v.polyline_display.colour != a.polyline_colour) kPolylineDisplay.set_colour(v.polyline_display.colour);
    if (v.polyline_display.style + 1 != a.polyline_style) kPolylineDisplay.set_style(v.polyline_display.style + 1);
}

// Leaving without OK: the live animation and face-display settings as they were at opening.
void restore_live_settings(const PrefsDialog& d) {
    const Shown& o = d.opened;
    // The present state is asked from the host here, unlike in restore_display, because the
    // callbacks for these settings keep no record of what they applied.
    if (ask(JAX_MODL_PREFS_get_preview_resolution) != o.preview_resolution) apply_preview_resolution(o.preview_resolution);
    int trim_type = 0;
    ANIM_OBJ_ask_animation_trim_type(&trim_type);
    if ((trim_type == 1) != (o.trim_animation != 0)) {
        ANIM_OBJ_enable_trim_animation(o.trim_animation);
        MB_set_toggle_state(MB_ask_main_menubar(), kToggleTrimmedAnimation, o.trim_animation);
    }
    logical mesh = false;
    ANIM_OBJ_ask_use_triangular_mesh(&mesh);
    if ((mesh != 0) != (o.triangular_mesh != 0)) {
        ANIM_OBJ_set_use_triangular_mesh(o.triangular_mesh);
        MB_set_toggle_state(MB_ask_main_menubar(), kToggleTriangularMesh, o.triangular_mesh);
    }
    VELLMAR_prefs_update_preview_combo();
    const tag_t root = CONTEXT_ask_root_part();
    bool face_display_written = false;
    // Writes only when the host's value differs from the opening one, and remembers that it did
    // so. Regenerating walks every face of the root part, so it is worth avoiding when nothing was
    // put back.
    auto put_back = [&](PartGetter get, PartSetter set, int opened) {
        if (ask_part(get, root) == opened) return;
        set(root, opened);
        face_display_written = true;
    };
    for (const FacePreference& p : kFace) {
        // The distance of the row from the start of kFace is the column, so this loop has to run
        // over the array itself by reference; a copied row would give a meaningless index.
        put_back(p.get_colour, p.set_colour, o.face[&p - kFace].colour);
        put_back(p.get_font, p.set_font, o.face[&p - kFace].font);
    }
    for (const FacePreference& p : kFace) {
        put_back(p.get_use_body_colour, p.set_use_body_colour, o.face[&p - kFace].use_body_colour);
        put_back(p.get_use_body_font, p.set_use_body_font, o.face[&p - kFace].use_body_font);
    }
    // One pass for each kind after all values are back, instead of one after each setter, so the
    // faces are redrawn once with the final settings.
    if (face_display_written) {
        regenerate_faces(FaceLines::knot);
        regenerate_faces(FaceLines::grid);
    }
}

// Whatever the response: body type and the associative-editing toggle,
// which a history-free work part forces on.
void finish_any_response(const PrefsDialog& d) {
    const Shown& s = d.shown;
    // Only the two indices of kBodyTypes are accepted, so any other value the getter may have
    // delivered is not written back.
    if (s.body_type == 0 || s.body_type == 1) JA_MODL_PREFS_set_body_type(s.body_type);
    MB_menubar_t menubar = MB_ask_main_menubar();
    MB_set_toggle_state(menubar, kToggleAssociativeEdit, s.values.associative_edit == 1);
    if (history_free_work_part()) {
        MB_set_toggle_state(menubar, kToggleAssociativeEdit, true);
        JA_MODL_PREFS_set_associative_edit_free_form(true);
        smUIenterState(kUiStateHistoryFree);
    } else {
        smUIexitState(kUiStateHistoryFree);
    }
    // Runs after the dialog routine has returned, so from here on a preview refresh no longer
    // tries to set a field in a closed dialog. If the dialog is shown again, on_open stores the
    // new pointer.
    prefs_module.open_dialog = nullptr;
}

// The settings OK writes before the tolerance check; they stay written when
// the check fails and the dialog shows again, as the host expects.
void write_before_check(const PrefsDialog& d) {
    const Shown& s = d.shown;
    const Shown& o = d.opened;
    if (s.update.dynamic_update != o.update.dynamic_update) JA_MODL_PREFS_set_dynamic_update(s.update.dynamic_update);
    if (s.update.dynamic_children != o.update.dynamic_children) JA_MODL_PREFS_set_immediate_children(s.update.dynamic_children);
    // The journal switch is held in two places, the world record and kernel parameter 2, and both
    // are set from the same value so they agree.
    pswrld.solid_journal = s.values.solid_journal;
    KI_seintp(kKernelJournal, s.values.solid_journal);
    KI_seintp(kKernelParam7, s.values.kernel_param7);
    JA_MODL_PREFS_set_free_form_construction_result(s.values.construction_result);
    JA_MODL_PREFS_set_curve_fit_method(s.values.curve_fit_method);
    JA_MODL_PREFS_set_associative_edit_free_form(s.values.associative_edit != 0);
}

// The tolerance check: false, after the message, when a tolerance is too small.
bool tolerances_valid(const Shown& s, double* minimum_distance) {
    // The minimum comes from the kernel in its own units and is scaled to part units before it is
    // compared with the entered tolerance. It is passed back to the caller because
    // write_after_check needs the same number.
    double kernel_minimum = 0;
    KI_oumodp(kKernelMinimumDistance, &kernel_minimum);
    *minimum_distance = kernel_minimum * qxsfac.kernel_to_part;
    const double number_tolerance = EQ_ask_number_tolerance();
    const char* first_line = nullptr;
    // The distance is checked first and the angle only if the distance passes, so one message
    // appears at a time. With a minimum of 0.001 and a number tolerance of 0.000001, an entry of
    // 0.0009995 passes and 0.0009 does not.
    if (s.distance_tolerance < *minimum_distance - number_tolerance) first_line = "Distance Tolerance:";
    else if (s.angle_tolerance < number_tolerance) first_line = "Angle Tolerance:";
    if (first_line == nullptr) return true;
    const char* lines[] = {first_line, "The value entered is too small.", "", "Enter a value greater than zero."};
    mtErrorDialog("Input Validation", lines, 4, false, nullptr);
    return false;
}

void write_after_check(const PrefsDialog& d, double minimum_distance) {
    const Shown& s = d.shown;
    const Shown& o = d.opened;
    const tag_t work = CONTEXT_ask_work_part();
    const tag_t root = CONTEXT_ask_root_part();
    // The check lets through a tolerance slightly below the minimum, and this lifts it to the
    // minimum: the 0.0009995 that passes against 0.001 is stored as 0.001.
    JA_MODELING_PREFS_set_distance_tolerance(work, std::max(s.distance_tolerance, minimum_distance));
    JA_MODELING_PREFS_set_angle_tolerance(work, s.angle_tolerance);
    JA_MODELING_PREFS_set_density_unit(work, s.update.density_unit);
    // A changed unit forces the write even when the number is the same, because the same number
    // then means another density. The unit itself is set just before, so the number always follows
    // its unit.
    if (std::fabs(s.density - o.density) > kDensityEpsilon || s.update.density_unit != o.update.density_unit)
        JA_MODELING_PREFS_set_density(work, s.density);
    // A negative count is dropped silently and the part keeps its old one; zero is accepted. The
    // features-per-mark count below must be at least 1 to be written.
    if (s.update.grid_u >= 0) JA_MODELING_PREFS_set_grid_line_u_count(root, s.update.grid_u);
    if (s.update.grid_v >= 0) JA_MODELING_PREFS_set_grid_line_v_count(root, s.update.grid_v);
    if (s.update.features_per_mark > 0) JA_MODL_PREFS_set_pmark_frequency(s.update.features_per_mark);
    const ValueRecord& v = s.values;
    JA_MODL_PREFS_set_notify_on_delete(v.notify_on_delete == 1);
    JA_MODL_PREFS_set_edit_with_rollback_upon_double_click(v.edit_pref == 1);
    MODL_set_edit_pref(v.edit_pref);
    JA_MODL_PREFS_set_sketch_default_action(v.sketch_default_action);
    JA_MODL_PREFS_set_sketch_edit_option(v.sketch_edit_option);
    // In the host's order: the legacy feature names go between the failure
    // report and making datums and sketches internal.
    for (const FlagPreference& f : kFlags) {
        // Already written above, ahead of the double-click settings, so the loop leaves it out to
        // avoid setting it twice.
        if (f.field == &ValueRecord::notify_on_delete) continue;
        // Hooked to the datums row of kFlags: if that row were removed, the legacy-name setting
        // would no longer be written at all.
        if (f.field == &ValueRecord::datums_internal) JA_MODL_PREFS_set_display_legacy_feature_name(v.legacy_names == 1);
        f.set(v.*f.field == 1);
    }
    // Display settings against what was applied live, edit settings against the opening values.
    const AppliedDisplay& a = d.applied;
    // The live callbacks have usually set these already, so the setters run only if the bound
    // value and the last applied one have come apart.
    if (v.pole_display.inherit != a.pole_inherit) kPoleDisplay.set_inherit(v.pole_display.inherit);
    if (v.pole_display.colour != a.pole_colour) kPoleDisplay.set_colour(v.pole_display.colour);
    if (v.pole_display.style != a.pole_style) kPoleDisplay.set_style(v.pole_display.style);
    if (v.polyline_display.inherit != a.polyline_inherit) kPolylineDisplay.set_inherit(v.polyline_display.inherit);
    if (v.polyline_display.colour != a.polyline_colour) kPolylineDisplay.set_colour(v.polyline_display.colour);
    if (v.polyline_display.style + 1 != a.polyline_style) kPolylineDisplay.set_style(v.polyline_display.style + 1);
    for (const DisplayPreference* p : {&kPoleEdit, &kPolylineEdit}) {
        const DisplaySetting& now = v.*p->setting;
        const DisplaySetting& then = o.values.*p->setting;
        // No callback applies these while the dialog is open, so the opening value is also what
        // the host holds. Both sides carry the same style offset, so they compare directly and it
        // is added only for the write: a polyline choice of 2, "Phantom", goes out as 3.
        if (now.inherit != then.inherit) p->set_inherit(now.inherit);
        if (now.colour != then.colour) p->set_colour(now.colour);
        if (now.style != then.style) p->set_style(now.style + p->style_offset);
    }
}

// Runs the dialog once; the response code (3 OK, 1 Back, 2 Cancel).
int run_once(PrefsDialog& d) {
    build_items(d);
    MT_attributes_s attributes;
    MT_init_attributes(&attributes, 0);
    int answer = mtDialogExtended("Edit modeling preferences", "Modeling Preferences", kItemCount, d.items, &attributes);
    // Shifts the dialog's negative answers to small positive codes: -4 becomes 1, -3 becomes 2 and
    // -2 becomes 3.
    return answer + 5;
}

void root_part_changed(void*) {
    const tag_t root = CONTEXT_ask_root_part();
    // With no root part there is nothing to take settings from, so the rebuild limits stay as they
    // are.
    if (root == NULL_TAG) return;
    int resolution = 0;
    MODELING_ask_anim_grid_resolution(root, &resolution);
    // The starting values are the upper bounds that store_limit enforces, and they hold if the
    // preference lookup does not replace them.
    int degree = 24, segments = 1000;
    PMAN_ask_int("Model_Rebuild_Maximum_Degree", &degree);
    PMAN_ask_int("Model_Rebuild_Maximum_Segment", &segments);
    modl_prefs_rebuild_set_max_degree(degree);
    modl_prefs_rebuild_set_max_segments(segments);
}

void read_rebuild_limits() {
    // Starts from the limits in force, unlike root_part_changed with its fixed numbers, so a
    // lookup that delivers nothing leaves them as they were.
    int degree = modl_prefs_rebuild_ask_max_degree(), segments = modl_prefs_rebuild_ask_max_segments();
    PMAN_ask_int("Model_Rebuild_Maximum_Degree", &degree);
    PMAN_ask_int("Model_Rebuild_Maximum_Segment", &segments);
    modl_prefs_rebuild_set_max_degree(degree);
    modl_prefs_rebuild_set_max_segments(segments);
}

// Asked through the visibility callback for "Solids_PropagateDelete", so the answer follows
// whichever part is the work part at that time.
logical propagate_delete_visible() { return !history_free_work_part(); }

}  // namespace

// Hooks the preferences into the host: it registers the root-part callback, loads the two
// animation defaults and the rebuild limits, and ties the visibility of the delete-propagation
// preference to the history mode. It does not open a dialog.
void MODL_UI_PREFS__init_internal() {
    CONTEXT_add_chg_root_part_cb(root_part_changed, nullptr);
    // The host answers 1 or -1 when it read the value; anything else leaves
    // the preference as it is.
    auto read = [](int answer) { return answer == 1 || answer == -1; };
    int trimmed = 0, triangular = 0;
    if (read(cdUIgetDefault("Model_Enable_Trimmed_Animation", cdUI_INT, cdUI_ANY_UNITS, &trimmed)))
        VELLMAR_prefs_set_trim_anim(trimmed == 1);
    if (read(cdUIgetDefault("Model_Use_Triangular_Mesh", cdUI_INT, cdUI_ANY_UNITS, &triangular)))
        VELLMAR_prefs_set_tri_mesh(triangular == 1);
    read_rebuild_limits();
    PMAN_add_visibility_cb("Solids_PropagateDelete", propagate_delete_visible);
}

// Reads the preferences, keeps a copy as the opening state, then shows the dialog until it is left
// or passes the tolerance check. Leaving without OK restores the live settings and the display. OK
// writes in two stages around the check, so some settings are already with the host when the
// dialog has to be shown again.
void MODL__ui_preferences() {
    // Zeroed first because the tolerances and the density are read straight into it without a
    // preset; a getter that delivers nothing leaves 0 there and not a random number.
    PrefsDialog d{};
    read_values(d);
    read_dialog_values(d);
    // Must come after both read functions and before the loop. It is not refreshed when the dialog
    // is shown again, so leaving after a failed check still goes back to the state before the
    // first showing.
    d.opened = d.shown;
    for (;;) {
        const int response = run_once(d);
        if (response < kResponseOk) {
            restore_live_settings(d);
        } else {
            JA_MODL_PREFS_set_new_face_properties(d.shown.new_face_properties != 0);
            JA_MODL_PREFS_set_boolean_face_properties(d.shown.boolean_face_properties != 0);
            JA_MODL_PREFS_set_linked_and_extracted_geometry_properties(d.shown.linked_geometry_properties != 0);
            // Comes before finish_any_response, which asks the work part for its history mode
            // again and sets the menu and the interface state from the answer.
            Norvik::PARTNAV::ModelModeRoot::SetDirectModelingMode(d.shown.modeling_mode != 0);
        }
        finish_any_response(d);
        if (response < kResponseOk) {
            restore_display(d);
            return;
        }
        // Reached only on OK, as the other responses have returned above.
        write_before_check(d);
        double minimum_distance = 0;
        // Nothing is read again here: d keeps both the entered values and the record of applied
        // display settings, so a later OK or Cancel still compares against what the host really
        // has.
        if (!tolerances_valid(d.shown, &minimum_distance)) continue;  // shown again with the values as entered
        write_after_check(d, minimum_distance);
        return;
    }
}

// Pushes the stored preview resolution out to the surface preview and, if the preferences dialog
// is open, into its field. For callers that changed the preference elsewhere.
void modl_pref_update_preview_resolution() {
    const bool mesh = VELLMAR_prefs_ask_tri_mesh();
    const int resolution = ask(JAX_MODL_PREFS_get_preview_resolution);
    // A value above 6 has no entry in kPreview, so the whole refresh is skipped, including the
    // triangular-mesh setting.
    if (resolution > kMaxPreviewResolution) return;
    apply_preview_resolution(resolution);
    ANIM_OBJ_set_use_triangular_mesh(mesh);
    // Without an open dialog there is no field to update; the next opening reads the resolution
    // afresh.
    if (prefs_module.open_dialog) {
        QJUI_value_cb_s value{};
        value.integer = resolution;
        mtSetItemValue(prefs_module.open_dialog, kPreviewResolution, &value);
    }
}
