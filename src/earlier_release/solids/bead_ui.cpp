// The Bead dialog: six selection steps (the secondary face only for a U
// bead), the section items of the chosen shape, and the record the
// customer defaults seed. OK/Apply, the directions and editing are
// bead_apply's.
#include "earlier_release/solids/bead_ui.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "earlier_release/solids/bead_dialog.h"
#include "frame/scope_guards.h"
#include "frame/steps_engine_link.h"
#include "hxcore/sm.h"
#include "hxdefaults/cd.h"
#include "hxdialog/gt.h"
#include "hxdisplay/dss_refresh.h"
#include "hxentity/entity.h"
#include "hxentity/qx.h"
#include "hxfeature/fmi.h"
#include "hxgeom/dplane_geometry.h"
#include "hxmath/math_records.h"
#include "hxmath/wcs_axis.h"
#include "hxmodel/gen_pktpad.h"
#include "hxpartdoc/part.h"

namespace brevel::bead {
namespace {

constexpr const char* kTitle = "Bead";
// Each action id is the number of the item that starts it. The item callbacks pass the id to
// mtEndEventLoop and kActions maps the same id to its sub-dialog, so both sides must keep using
// these constants.
constexpr int kVectorAction = DIRECTION, kTranslateAction = TRANSLATE, kLawAction = LAW;
constexpr int kEntityPlane = 46, kEntityDatumPlane = 197;
constexpr int kHostCommandEvent = 2059;  // the host is about to run a command
constexpr int kDatumAxisMask = 0x400;  // the host's selection triple {196, 0, -1}

// run_dialog passes the length of this list as a literal 6, so a name added here needs that number
// changed too.
const char* const kFilterNames[] = {"All", "Curves", "Faces", "Datum Planes", "Planes", "Datum Axis"};
const UI_STEPS_sel_filter_s kFaceFilter[] = {{"Faces", UI_STEPS_MASK_FACES, nullptr, nullptr}};
const UI_STEPS_sel_filter_s kCurveFilter[] = {{"Curves", UI_STEPS_MASK_CURVES, nullptr, nullptr}};
const UI_STEPS_sel_filter_s kAxisFilter[] = {{"Datum Axis", kDatumAxisMask, nullptr, nullptr}};
const UI_STEPS_sel_filter_s kPlaneFilters[] = {{"Planes", UI_STEPS_MASK_PLANES, nullptr, nullptr},
                                               {"Datum Planes", UI_STEPS_MASK_DATUM_PLANES, nullptr, nullptr}};
const UI_STEPS_sel_filter_s kSecondaryFilters[] = {
    {"All", UI_STEPS_MASK_FACES | UI_STEPS_MASK_DATUM_PLANES | UI_STEPS_MASK_PLANES, nullptr, nullptr},
    {"Faces", UI_STEPS_MASK_FACES, nullptr, nullptr},
    {"Datum Planes", UI_STEPS_MASK_DATUM_PLANES, nullptr, nullptr},
    {"Planes", UI_STEPS_MASK_PLANES, nullptr, nullptr}};

// Row order is step order. The filter arguments of UI_STEPS_setup_steps and the preload lists of
// run_dialog follow the same order, so a step moved here must be moved there as well.
const UI_STEPS_sel_step_s kSteps[STEP_COUNT] = {
    {"Placement Face", "Select Placement Face of Bead", "Faces", 129, nullptr},
    {"Centerline", "Select Centerline Curves", "Curves", 129, nullptr},
    {"Centerline Projection Vector", "Specify Centerline Projection Vector", "Datum Axis", 72, nullptr},
    {"Orientation Plane", "Select Orientation Plane", "Planes", 72, nullptr},
    {"Section Axis", "Specify Section Axis", "Datum Axis", 72, nullptr},
    {"Secondary Face Definition", "Specify Secondary Face", "Faces", 65, nullptr},
};

// The position of a label is the value the menu reports, and that value is stored as the step's
// choice. The order therefore has to follow the choice constants from SELECTED_DIRECTION to
// SPECIFY_NEW_PLANE.
const char* const kDirections[DIRECTION_COUNT] = {
    "Selected Direction", "Selected Plane", "+XC Axis", "+YC Axis", "+ZC Axis", "Normal to String", "Face Normals",
    "Reversed Face Normals", "Specified Vector", "Specify New Vector...", "Specified Plane", "Specify New Plane..."};
const char* const kShapes[] = {"U-AWH,AwH,WwH", "V-AW,Ah", "Circular-R,RH"};
const char* const kShapeBitmaps[] = {"bead_3types.zbm", "bead_3types.zbm", "bead_3types.zbm"};
const char* const kAxisOrNormals[] = {"Axis", "Normals"};
const char* const kIntersectOrTangent[] = {"Intersect", "Tangent"};
// "Height" has to stay first: height_label treats a value above DEF_HEIGHT as a distance measured
// from a face.
const char* const kDefinitions[] = {"Height", "Offset Placement Face", "Offset Selected Face",
                                    "Translate Placement Face", "Translate Selected Face"};
const char* const kLawOptions[] = {"Constant", "Law Controlled"};
const char* const kTranslates[] = {"+XC-Axis", "+YC-Axis", "+ZC-Axis", "Specified Vector", "Specify New Vector..."};

// The items of 11 to 31 each shape shows.
struct ShapeItems {
    int shape;
    std::vector<int> shown;
};
// item_visible looks up just the items from U_RADIUS to TRANSLATE here. A shape without a row
// would lose that whole range, while the items outside it stay visible.
const ShapeItems kShapeItems[] = {
    {BEAD_SHAPE_U, {11, 13, 14, 15, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 30, 31}},
    {BEAD_SHAPE_V, {11, 13, 14, 16, 18, 19, 20, 28}},
    {BEAD_SHAPE_CIRCULAR, {12, 13, 14, 28}},
};

// The choices item 8 offers per step (others insensitive); the kept-vector
// or kept-plane entry only once one was given.
struct StepChoices {
    int step;
    std::vector<int> offered;
};
const StepChoices kStepChoices[] = {
    {PROJECTION_STEP, {SELECTED_DIRECTION, PLUS_XC, PLUS_YC, PLUS_ZC, NORMAL_TO_STRING, SPECIFIED_VECTOR, SPECIFY_NEW_VECTOR}},
    {ORIENTATION_STEP, {SELECTED_PLANE, NORMAL_TO_STRING, SPECIFIED_PLANE, SPECIFY_NEW_PLANE}},
    {SECTION_STEP, {SELECTED_DIRECTION, PLUS_XC, PLUS_YC, PLUS_ZC, FACE_NORMALS, REVERSED_FACE_NORMALS, SPECIFIED_VECTOR,
                    SPECIFY_NEW_VECTOR}},
};

// The customer defaults of the texts: key, whether it has a unit variant, the text it fills.
struct TextDefault {
    const char* key;
    bool unit_dependent;
    // The function returns an address inside the state it is given, so the table itself points at
    // no particular BeadState.
    char* (*text)(BeadState& s);
};
// The circular radius and the V angle go to buffers of their own in BeadState. The defaults of the
// U bead's radius and angle in the record are thus not overwritten by those of the other shapes.
const TextDefault kTextDefaults[] = {
    {"Solids_beadCircularRadius", true, [](BeadState& s) { return s.circular_radius; }},
    {"Solids_beadRadius", true, [](BeadState& s) { return s.record.texts[BEAD_TEXT_RADIUS]; }},
    {"Solids_beadUAngle", false, [](BeadState& s) { return s.record.texts[BEAD_TEXT_ANGLE]; }},
    {"Solids_beadVAngle", false, [](BeadState& s) { return s.v_angle; }},
    {"Solids_beadPlaceWidth", true, [](BeadState& s) { return s.record.texts[BEAD_TEXT_PLACEMENT_WIDTH]; }},
    {"Solids_beadSecondWidth", true, [](BeadState& s) { return s.record.texts[BEAD_TEXT_SECONDARY_WIDTH]; }},
    {"Solids_beadHeight", true, [](BeadState& s) { return s.record.texts[BEAD_TEXT_HEIGHT]; }},
};

bool is_u(const BeadState& s) { return s.record.shape == BEAD_SHAPE_U; }
// The shape has to be tested too, because secondary_definition keeps its last value when the user
// moves from U to another shape.
bool translating(const BeadState& s) {
    return is_u(s) && (s.record.secondary_definition == TRANSLATE_PLACEMENT ||
                       s.record.secondary_definition == TRANSLATE_SELECTED);
}

// Item 8's value for a step: the choice the record keeps for it.
int* step_choice(BeadState& s, int step) {
    switch (step) {
    case PROJECTION_STEP: return &s.record.direction_choice;
    case ORIENTATION_STEP: return &s.record.orientation_choice;
    case SECTION_STEP: return &s.record.section_axis_choice;
    default: return nullptr;
    }
}

// Sets the sensitivity of each menu entry from the step's row, then shows the choice the record
// holds. With no vector kept, the projection step offers "+XC Axis" but greys "Specified Vector",
// although its row lists both. A step without a row leaves the direction menu as it was.
void offer_choices(BeadState& s, int step) {
    if (s.dialog == nullptr) return;
    for (const StepChoices& c : kStepChoices) {
        if (c.step != step) continue;
        for (int choice = 0; choice < DIRECTION_COUNT; ++choice) {
            bool offered = std::find(c.offered.begin(), c.offered.end(), choice) != c.offered.end();
            // The projection and section steps keep separate vectors. The orientation step also
            // reaches the section branch, but its row does not list SPECIFIED_VECTOR, so offered
            // is already false there.
            if (choice == SPECIFIED_VECTOR)
                offered = offered && (step == PROJECTION_STEP ? s.projection_vector.kept : s.section_vector.kept);
            if (choice == SPECIFIED_PLANE) offered = offered && s.record.plane_specified != 0;
            mtChangeOptionMenuSens(s.dialog, DIRECTION, choice, offered);
        }
        // One menu serves three steps through the single variable direction_value, so it has to be
        // loaded again from the choice of the step now shown.
        s.direction_value = *step_choice(s, step);
        show_value(s, DIRECTION, s.direction_value);
    }
    // This stands outside the loop because the translate menu belongs to no step; its kept-vector
    // entry is refreshed whichever step is current.
    mtChangeOptionMenuSens(s.dialog, TRANSLATE, TRANSLATE_SPECIFIED, s.translate_vector.kept);
}

// Item 28 reads "Distance" for a U bead measured from a face, else "Height".
const char* height_label(const BeadState& s) {
    return is_u(s) && s.record.secondary_definition > DEF_HEIGHT ? "Distance" : "Height";
}

void label_height(BeadState& s) {
    if (s.dialog != nullptr) mtChangeItemLabel(s.dialog, HEIGHT, height_label(s));
}

// The normal of the first selected object of steps 1 and 6, at its point.
bool first_normal(UI_STEPS_data_p data, double point[3], double normal[3]) {
    const int step = UI_STEPS_ask_step(data);
    if (step != PLACEMENT_STEP && step != SECONDARY_STEP) return false;
    const std::vector<tag_t> objects = step_objects(data, step);
    if (objects.empty()) return false;
    const tag_t first = objects.front();
    const int type = RM_ask_entity_type(first);
    if (type == kEntityDatumPlane) return DPLANE_ask_point(first, point) == 0 && DPLANE_ask_direction(first, normal) == 0;
    if (type == kEntityPlane) return GEN_PKTPAD_qj_plane_info(first, point, normal) == 0;
    logical reversed = false;
    if (QX_ask_face_normal_at_midpoint(first, point, normal, &reversed) != 0) return false;
    // A face the host reports as reversed gets its normal turned round, so (0.6, 0.8, 1) would
    // become (-0.6, -0.8, -1). The planes above return before this point and keep their direction.
    if (reversed)
        for (int i = 0; i < 3; ++i) normal[i] = -normal[i];
    return true;
}

void show_first_normal(UI_STEPS_data_p data) {
    double point[3], normal[3];
    if (first_normal(data, point, normal)) show_arrow(point, normal);
}

// Before the step's selection changes or the step is left: the arrows go,
// to be drawn again for what follows.
void erase_arrows(UI_STEPS_data_p data) { erase_directions(state_of(data)); }

// ---- callbacks of the items ----

int shape_changed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    MT_update_dialog_data(dialog);
    auto& s = *static_cast<BeadState*>(client);
    erase_directions(s);
    s.record.shape = value->integer;
    if (is_u(s)) {
        // This changes just a value below DEF_HEIGHT. A face definition chosen earlier survives a
        // visit to another shape and is in force again when U comes back.
        if (s.record.secondary_definition <= DEF_HEIGHT) s.record.secondary_definition = DEF_HEIGHT;
    } else if (s.record.shape == BEAD_SHAPE_CIRCULAR) {
        // item_sensitive greys the thicken toggle for a circular bead, so the user could not clear
        // a set toggle; it is cleared here, in the record and on screen.
        s.record.thicken = 0;
        show_value(s, THICKEN, 0);
    }
    label_height(s);
    show_directions(s);
    if (s.engine != nullptr) UI_STEPS_control_menu(s.engine);
    return 1;
}

// Keeps the same order as shape_changed: erase, store, label, draw, refresh. The label depends on
// the stored value, so going from "Height" to "Offset Placement Face" turns the item's label from
// "Height" to "Distance".
int definition_changed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    MT_update_dialog_data(dialog);
    auto& s = *static_cast<BeadState*>(client);
    erase_directions(s);
    s.record.secondary_definition = value->integer;
    label_height(s);
    show_directions(s);
    if (s.engine != nullptr) UI_STEPS_control_menu(s.engine);
    return 1;
}

// Thickening needs an attached bead, so detaching parks its value. With thicken at 1, switching
// attach off stores 1 in remembered_thicken and shows 0; switching it on again brings the 1 back.
int attach_changed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    MT_update_dialog_data(dialog);
    auto& s = *static_cast<BeadState*>(client);
    s.record.attach = value->integer;
    if (s.record.attach != 0) {
        s.record.thicken = s.remembered_thicken;
    } else {
        s.remembered_thicken = s.record.thicken;
        s.record.thicken = 0;
    }
    show_value(s, THICKEN, s.record.thicken);
    if (s.engine != nullptr) UI_STEPS_control_menu(s.engine);
    return 1;
}

// The two "Specify New" entries are requests, not choices, and are not passed to direction_chosen;
// they end the event loop so that a sub-dialog can run. Other entries go to direction_chosen,
// after which offer_choices reads the record again and shows what it now holds.
int direction_item_changed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    MT_update_dialog_data(dialog);
    auto& s = *static_cast<BeadState*>(client);
    const int step = UI_STEPS_ask_step(s.engine);
    if (step_choice(s, step) == nullptr) return 1;
    if (value->integer == SPECIFY_NEW_VECTOR || value->integer == SPECIFY_NEW_PLANE) {
        mtEndEventLoop(dialog, kVectorAction);  // the sub-dialog runs, then the dialog again
        return 1;
    }
    direction_chosen(s, step, value->integer);
    offer_choices(s, step);
    return 1;
}

// Splits the entries as direction_item_changed does: "Specify New Vector..." ends the event loop
// with its action, and the rest are handed straight to translate_chosen.
int translate_item_changed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    MT_update_dialog_data(dialog);
    auto& s = *static_cast<BeadState*>(client);
    if (value->integer == TRANSLATE_NEW) {
        mtEndEventLoop(dialog, kTranslateAction);
        return 1;
    }
    translate_chosen(s, value->integer);
    return 1;
}

// Going back to "Constant" releases the law together with its flag, so no law stays behind a
// constant height. The other entry just ends the event loop, and kActions leads on to
// run_law_dialog.
int law_item_changed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    MT_update_dialog_data(dialog);
    auto& s = *static_cast<BeadState*>(client);
    if (value->integer == 0) {
        free_law(s);
        s.law_controlled = 0;
    } else {
        mtEndEventLoop(dialog, kLawAction);
    }
    return 1;
}

// run_dialog clears the dialog pointer before each run, and the functions that show values or
// labels do nothing while it is null. It is therefore stored first, before the label and the menu
// are brought up to date.
int dialog_mapped(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    auto& s = *static_cast<BeadState*>(client);
    s.dialog = dialog;
    label_height(s);
    if (s.engine != nullptr) UI_STEPS_control_menu(s.engine);
    return 1;
}

int host_event(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    if (value != nullptr && value->integer == kHostCommandEvent) host_command_notified(*static_cast<BeadState*>(client));
    return 1;
}

// ---- callbacks of the engine ----

int build_items(UI_STEPS_data_p data) {
    BeadState& s = state_of(data);
    BEAD_data_s& r = s.record;
    MT_item_s* items = nullptr;
    int count = 0;
    // Without the engine's items there is no dialog to build.
    if (const int code = UI_STEPS_ask_items(data, &items, &count); code != 0) return code;
    // The calls below index items by their constants, so an array shorter than BEAD_ITEM_COUNT
    // would be written past its end.
    if (items == nullptr || count < BEAD_ITEM_COUNT) return UI_STEPS_ERR_BAD_DATA;
    static const char blank[] = " ";
    // The argument list is variadic and the compiler does not check it. Each item kind needs
    // exactly its own arguments in this order, option counts such as 3 or 5 must equal the lengths
    // of their label arrays, and the closing 0 ends the list.
    mtVaAddItems(MT_LABEL_ITEM, &items[DEFINE_DIRECTION], "Define Direction",
                 MT_OPTION_MENU_ITEM, &items[DIRECTION], &s.direction_value, "", DIRECTION_COUNT, kDirections,
                 MT_BITMAP_CHOICE_ITEM, &items[SHAPE], &r.shape, "", 3, kShapes, kShapeBitmaps,
                 MT_GROUP_BEGIN_ITEM, &items[GROUP], "",
                 MT_TEXT_ITEM, &items[U_RADIUS], r.texts[BEAD_TEXT_RADIUS], BEAD_TEXT_SIZE, "Radius",
                 MT_TEXT_ITEM, &items[CIRCULAR_RADIUS], s.circular_radius, BEAD_TEXT_SIZE, "Radius",
                 MT_SEPARATOR_ITEM, &items[SEPARATOR_1],
                 MT_LABEL_ITEM, &items[BLANK_1], blank,
                 MT_TEXT_ITEM, &items[U_ANGLE], r.texts[BEAD_TEXT_ANGLE], BEAD_TEXT_SIZE, "Angle",
                 MT_TEXT_ITEM, &items[V_ANGLE], s.v_angle, BEAD_TEXT_SIZE, "Angle",
                 MT_RADIO_BOX_ITEM, &items[AXIS_OR_NORMALS], &r.axis_or_normals, "", 2, kAxisOrNormals,
                 MT_SEPARATOR_ITEM, &items[SEPARATOR_2],
                 MT_LABEL_ITEM, &items[BLANK_2], blank,
                 MT_TEXT_ITEM, &items[PLACEMENT_WIDTH], r.texts[BEAD_TEXT_PLACEMENT_WIDTH], BEAD_TEXT_SIZE, "placement Width",
                 MT_SEPARATOR_ITEM, &items[SEPARATOR_3],
                 MT_TEXT_ITEM, &items[SECONDARY_WIDTH], r.texts[BEAD_TEXT_SECONDARY_WIDTH], BEAD_TEXT_SIZE, "secondary width",
                 MT_RADIO_BOX_ITEM, &items[INTERSECT_OR_TANGENT], &r.intersect_or_tangent, "", 2, kIntersectOrTangent,
                 MT_SEPARATOR_ITEM, &items[SEPARATOR_4],
                 MT_LABEL_ITEM, &items[BLANK_3], blank,
                 MT_LABEL_ITEM, &items[SECONDARY_LABEL], "Secondary Face Definition",
                 MT_OPTION_MENU_ITEM, &items[SECONDARY_DEFINITION], &r.secondary_definition, "", 5, kDefinitions,
                 MT_TEXT_ITEM, &items[HEIGHT], r.texts[BEAD_TEXT_HEIGHT], BEAD_TEXT_SIZE,
                 height_label(s),
                 MT_OPTION_MENU_ITEM, &items[LAW], &s.law_controlled, "", 2, kLawOptions,
                 MT_LABEL_ITEM, &items[TRANSLATE_LABEL], "Translate Direction",
                 MT_OPTION_MENU_ITEM, &items[TRANSLATE], &r.translate_direction, "", 5, kTranslates,
                 MT_GROUP_END_ITEM, &items[GROUP_END],
                 MT_TOGGLE_ITEM, &items[ATTACH], &r.attach, "Attach Bead",
                 MT_TOGGLE_ITEM, &items[THICKEN], &r.thicken, "Thicken Bead",
                 MT_OPEN_CB_ITEM, &items[MAPPED], dialog_mapped, &s,
                 MT_ROLE32_CB_ITEM, &items[NOTIFIED], host_event, &s, 0);
    // Each item's reason, callback and client entries end with the pair 0, 0, and one more 0 ends
    // the whole list. Without a terminator the call would read on past its arguments.
    mtVaAddExtendedAttributes(-2, 1, &items[DIRECTION], 5, MT_REASON_VALUE_CHANGED, direction_item_changed, &s, 0, 0,
                              1, &items[SHAPE], 5, MT_REASON_VALUE_CHANGED, shape_changed, &s, 0, 0,
                              1, &items[SECONDARY_DEFINITION], 5, MT_REASON_VALUE_CHANGED, definition_changed, &s, 0, 0,
                              1, &items[LAW], 5, MT_REASON_VALUE_CHANGED, law_item_changed, &s, 0, 0,
                              1, &items[TRANSLATE], 5, MT_REASON_VALUE_CHANGED, translate_item_changed, &s, 0, 0,
                              1, &items[ATTACH], 5, MT_REASON_VALUE_CHANGED, attach_changed, &s, 0, 0, 0);
    return 0;
}

logical step_in_use(UI_STEPS_data_p data, int step) { return step != SECONDARY_STEP || is_u(state_of(data)); }

// Item 12, for example, is listed in the circular row alone, while 11 is in the U and V rows.
// Changing the shape therefore swaps one radius item for the other.
logical item_visible(UI_STEPS_data_p data, int item) {
    const BeadState& s = state_of(data);
    if (item < U_RADIUS || item > TRANSLATE) return true;
    for (const ShapeItems& row : kShapeItems)
        if (row.shape == s.record.shape) return std::find(row.shown.begin(), row.shown.end(), item) != row.shown.end();
    return false;
}

// The direction items work in steps 3 to 5, which relies on PROJECTION_STEP, ORIENTATION_STEP and
// SECTION_STEP being consecutive numbers. Attach and thicken are locked while a bead is edited,
// and thicken also needs attach to be on, which agrees with attach_changed.
logical item_sensitive(UI_STEPS_data_p data, int item) {
    const BeadState& s = state_of(data);
    const int step = UI_STEPS_ask_step(data);
    switch (item) {
    case DEFINE_DIRECTION:
    case DIRECTION: return step >= PROJECTION_STEP && step <= SECTION_STEP;
    case LAW: return !is_u(s) || s.record.secondary_definition <= DEF_HEIGHT;
    case TRANSLATE_LABEL:
    case TRANSLATE: return translating(s);
    case ATTACH: return !s.editing;
    case THICKEN: return !s.editing && s.record.shape != BEAD_SHAPE_CIRCULAR && s.record.attach != 0;
    default: return true;
    }
}

// A face picked in step 1 or 6 adds its reference, a released one removes it.
std::vector<tag_t>* face_list(BeadState& s, int step) {
    if (step == PLACEMENT_STEP) return &s.placement;
    if (step == SECONDARY_STEP) return &s.secondary;
    return nullptr;
}

// Whatever is neither kind of plane counts as a face. That holds because the filters of the two
// steps using it admit faces, planes and datum planes.
bool is_face(tag_t object) {
    const int type = RM_ask_entity_type(object);
    return type != kEntityDatumPlane && type != kEntityPlane;
}

// Stores the face's reference rather than the picked object. Planes are skipped here and remain in
// the engine's own selection, where step_objects finds them.
void object_picked(UI_STEPS_data_p data, tag_t object) {
    std::vector<tag_t>* list = face_list(state_of(data), UI_STEPS_ask_step(data));
    if (list == nullptr || !is_face(object)) return;
    const tag_t fref = FREF_ask_fref_of_face(ES_solid_ask_keldon_tag(object));
    // A face without a reference is left out, and a reference already listed is not added again.
    // Each reference therefore appears once, and one release is enough to remove it.
    if (fref != NULL_TAG && std::find(list->begin(), list->end(), fref) == list->end()) list->push_back(fref);
}

void object_released(UI_STEPS_data_p data, tag_t object) {
    std::vector<tag_t>* list = face_list(state_of(data), UI_STEPS_ask_step(data));
    if (list == nullptr || !is_face(object)) return;
    // The reference is derived just as in object_picked, so it matches the stored one. If it is
    // not in the list, nothing changes.
    std::erase(*list, FREF_ask_fref_of_face(ES_solid_ask_keldon_tag(object)));
}

// The menu is loaded for the new step before the arrows are drawn. Erasing first keeps a second
// set from being drawn over one still on screen. The normal of the first object follows last and
// appears just in the placement and secondary steps.
void step_entered(UI_STEPS_data_p data) {
    BeadState& s = state_of(data);
    offer_choices(s, UI_STEPS_ask_step(data));
    erase_directions(s);
    show_directions(s);
    show_first_normal(data);
}

// The pointer has to be stored before the two calls that follow, since both return or skip their
// work while the state has no dialog.
void dialog_shown(DLG_cb_data_s* dialog, UI_STEPS_data_p data) {
    BeadState& s = state_of(data);
    s.dialog = dialog;
    label_height(s);
    offer_choices(s, UI_STEPS_ask_step(data));
}

// Reset: the arrows, the face references, the law and the centerlines go.
// The engine's free callback: a host error of the erase must not leave it.
void reset_run(void* client) {
    auto& s = *static_cast<BeadState*>(client);
    try {
        erase_directions(s);
    } catch (...) {
        brevel::log_dropped_host_error();
    }
    try {
        free_law(s);
    } catch (...) {
        brevel::log_dropped_host_error();
    }
    free_arrays(s);
    s.law_controlled = 0;
    // With engine and dialog null, the item callbacks skip their menu refresh and show_value does
    // nothing until run_dialog sets up the next run.
    s.engine = nullptr;
    s.dialog = nullptr;
}

UI_STEPS_functions_s callbacks() {
    UI_STEPS_functions_s f;
    f.apply_cb = apply;
    f.create_dialog_cb = build_items;
    f.free_data_cb = reset_run;
    f.item_sensitivity_cb = item_sensitive;
    f.exit_step_cb = erase_arrows;
    f.enter_step_cb = step_entered;
    f.select_cb = object_picked;
    f.ok_sensitivity_cb = ready;
    f.dialog_update_cb = dialog_shown;
    f.item_visibility_cb = item_visible;
    f.deselect_cb = object_released;
    f.step_in_use_cb = step_in_use;
    return f;
}

// The vector and plane entries share one action id because they come from the same menu item. The
// current step tells them apart: a plane for the orientation step, a vector otherwise.
int run_vector_or_plane(UI_STEPS_data_p data) {
    return UI_STEPS_ask_step(data) == ORIENTATION_STEP ? run_plane_dialog(data) : run_vector_dialog(data);
}
const UI_STEPS_appl_action_s kActions[] = {{kVectorAction, nullptr, run_vector_or_plane},
                                           {kTranslateAction, nullptr, run_translate_dialog},
                                           {kLawAction, nullptr, run_law_dialog}};

// An unreadable default leaves the flag as it was. When it is read, the value 1 turns confirmation
// on and any other number turns it off.
void read_confirm_once(BeadState& s) {
    int confirm = 0;
    if (cdUIgetDefault("Solids_Confirm_upon_Apply", cdUI_INT, cdUI_ANY_UNITS, &confirm) != CDUI_NOT_READ)
        s.confirm_upon_apply = confirm == 1;
}

}  // namespace

// One state serves the command for as long as the library is loaded. The record therefore carries
// the last settings into the next run, while the lists and the law are released when BEAD_dialog_o
// ends.
BeadState& state() {
    static BeadState s;
    return s;
}

// Changes what the dialog shows and leaves the record alone; a caller has to store the value there
// itself.
void show_value(const BeadState& s, int item, int value) {
    if (s.dialog == nullptr) return;
    QJUI_value_cb_s v{};
    v.integer = value;
    mtSetItemValue(s.dialog, item, &v);
}

// Copies the engine's array and gives the original back through the guard, even if building the
// vector throws. The pointer starts as null, so a call that does not fill it yields an empty list.
std::vector<tag_t> step_objects(UI_STEPS_data_p data, int step) {
    tag_t* objects = nullptr;
    int count = 0;
    UI_STEPS_ask_selected_array(data, step, &objects, &count);
    const brevel::ScopeExit free_objects([objects] { SM_free(objects); });
    return objects ? std::vector<tag_t>(objects, objects + count) : std::vector<tag_t>{};
}

void format_default(char text[BEAD_TEXT_SIZE], double value) {
    const int written = std::snprintf(text, BEAD_TEXT_SIZE, "%f", value);
    // snprintf returns the length the full text would need, so a result of BEAD_TEXT_SIZE or more
    // means the number was cut off. 2.5 becomes "2.500000", but 1e300 needs over 300 characters in
    // this form; the exponent form takes at most 24.
    if (written < 0 || written >= BEAD_TEXT_SIZE) std::snprintf(text, BEAD_TEXT_SIZE, "%.17g", value);
}

// The lists and the law are released before the record is overwritten, because the assignment
// below replaces all its fields. Afterwards come the fixed values, then the customer defaults,
// then the copies taken from them.
void reset_record(BeadState& s) {
    free_arrays(s);
    free_law(s);
    BEAD_data_s& r = s.record;
    r = BEAD_data_s{};
    r.shape = BEAD_SHAPE_U;
    int shape = 0;
    // A default that is missing or outside the range from U to circular leaves the U shape set
    // above.
    if (cdUIgetDefault("Solids_beadShape", cdUI_INT, cdUI_ANY_UNITS, &shape) != CDUI_NOT_READ &&
        shape >= BEAD_SHAPE_U && shape <= BEAD_SHAPE_CIRCULAR)
        r.shape = shape;
    r.attach = 1;
    // Option and choice form a pair: one is the record's own code and the other the menu position.
    // They have to be set together, here and for orientation and section axis, or the dialog would
    // show something other than what the record says.
    r.direction_option = DIRECTION_NORMAL_TO_STRING;
    r.direction_choice = NORMAL_TO_STRING;
    r.secondary_kind = SECONDARY_PLACEMENT;
    r.secondary_definition = DEF_HEIGHT;
    r.translate_direction = TRANSLATE_XC;
    b602(1, r.translate_vector);
    r.orientation_option = ORIENT_NORMAL_TO_STRING;
    r.orientation_choice = NORMAL_TO_STRING;
    r.section_axis_option = SECTION_FACE_NORMALS;
    r.section_axis_choice = FACE_NORMALS;
    r.tolerance = srfc1.distance_tolerance;
    // The texts start as "0.0", so a default that cannot be read leaves a number in its field
    // rather than an empty text.
    for (char* text : r.texts) std::strcpy(text, "0.0");
    std::strcpy(s.circular_radius, "0.0");
    std::strcpy(s.v_angle, "0.0");
    // Lengths are read in the variant matching the units of the work part, with 0 taken as metric.
    // The two angles are marked as not unit dependent and use the common value.
    const int variant = PART_ask_units(CONTEXT_ask_work_part()) == 0 ? cdUI_METRIC : cdUI_INCH;
    for (const TextDefault& d : kTextDefaults) {
        double value = 0;
        if (cdUIgetDefault(d.key, cdUI_REAL, d.unit_dependent ? variant : cdUI_ANY_UNITS, &value) != CDUI_NOT_READ)
            format_default(d.text(s), value);
    }
    // For a circular bead the record also needs the radius that was read into the separate buffer,
    // so this has to follow the loop.
    if (r.shape == BEAD_SHAPE_CIRCULAR) std::strcpy(r.texts[BEAD_TEXT_RADIUS_COPY], s.circular_radius);
    // These remember the U bead's radius and angle as the defaults gave them, so they too must be
    // taken after the loop.
    std::strcpy(s.default_u_radius, r.texts[BEAD_TEXT_RADIUS]);
    std::strcpy(s.default_u_angle, r.texts[BEAD_TEXT_ANGLE]);
    // Clearing the kept vectors makes offer_choices grey the "Specified Vector" entries until a
    // new vector is given.
    s.projection_vector = s.section_vector = s.translate_vector = KeptVector{};
}

// The record's pointers and counts are cleared together with the vectors, so it does not go on
// describing lists that are now empty.
void free_arrays(BeadState& s) {
    s.placement.clear();
    s.secondary.clear();
    s.centerlines.clear();
    s.record.placement_frefs = s.record.secondary_frefs = s.record.centerlines = nullptr;
    s.record.n_placement_faces = s.record.n_secondary_faces = s.record.n_centerlines = 0;
}

// Runs one dialog to its end: create the engine data, set up the steps, load the given selection,
// register the sub-dialogs, then hand control to the engine, which calls back through callbacks().
// A nonzero status from either of the first two calls ends it early and is returned.
int run_dialog(BeadState& s, int mode, const std::vector<std::vector<tag_t>>& preload) {
    const UI_STEPS_functions_s functions = callbacks();
    brevel::StepsSetup setup([&s] { free_arrays(s); });
    int status = UI_STEPS_init_ui_data(mode, kTitle, BEAD_ITEM_COUNT, kFilterNames, 6, &functions,
                                       mode == UI_STEPS_CREATE ? "Creating Bead" : nullptr, s.confirm_upon_apply, &s,
                                       &setup.engine);
    if (status != 0) return status;
    s.engine = setup.engine;
    s.dialog = nullptr;
    // Filters come as pairs of array and count, one pair for each step in the order of kSteps. A
    // count must follow its array: kPlaneFilters has 2 entries and kSecondaryFilters 4.
    status = UI_STEPS_setup_steps(setup.engine, 0, kSteps, STEP_COUNT, nullptr, "beads_select.zbm", kFaceFilter, 1,
                                  kCurveFilter, 1, kAxisFilter, 1, kPlaneFilters, 2, kAxisFilter, 1, kSecondaryFilters, 4);
    if (status != 0) return status;
    UI_STEPS_data_p data = setup.run();
    // The index in preload is the step number. Two lists of sizes 2 and 1 fill the first two steps
    // and leave the others alone; empty lists are skipped and lists beyond STEP_COUNT ignored.
    for (std::size_t step = 0; step < preload.size() && step < STEP_COUNT; ++step)
        if (!preload[step].empty())
            UI_STEPS_set_selected_array(data, static_cast<int>(step), preload[step].data(),
                                        static_cast<int>(preload[step].size()));
    UI_STEPS_setup_appl_actions(data, kActions, 3);
    UI_STEPS_opt_set_item_offset(data, 0);
    UI_STEPS_set_allow_undo(data, true);
    UI_STEPS_set_dialog_id(data, mode == UI_STEPS_CREATE ? BEAD_DIALOG_CREATE : BEAD_DIALOG_EDIT);
    return UI_STEPS_run_application(data);
}

}  // namespace brevel::bead

// Customer defaults are read on the first use only, so later runs start from what the record last
// held. The lists and the law are released after the dialog whatever status it returned.
void BEAD_dialog_o() {
    using namespace brevel::bead;
    BeadState& s = state();
    if (s.first_use) {
        read_confirm_once(s);
        reset_record(s);
        s.first_use = false;
    }
    // The state outlives a run, so a feature left in the record from earlier use has to be cleared
    // before a new bead is made.
    s.record.feature = nullptr;
    run_dialog(s, UI_STEPS_CREATE, {});
    free_arrays(s);
    free_law(s);
}

void BEAD_init_ui_method_o() { FMI_set_do_edit_dialog(Norvik::BEAD_PARMSClassId, brevel::bead::edit_bead); }
