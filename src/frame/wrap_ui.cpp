// Wrap/unwrap curve. Three selection steps collect the conical or
// cylindrical wrap faces, the wrap plane and the curves; the host's input
// check routes each of its codes back to the step or item concerned. Edit
// mode shows replaced curves by their profile snapshots and maps them back
// before the check and the update.
#include "frame/wrap_ui.h"

#include <cstring>
#include <exception>

#include "frame/expression_field.h"
#include "frame/host_exceptions.h"
#include "frame/scope_guards.h"
#include "frame/steps_engine_link.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdefaults/cd.h"
#include "hxdialog/mt_components.h"
#include "hxdialog/uifw.h"
#include "hxentity/entity.h"
#include "hxfeature/fmi.h"
#include "hxfeature/parms_classes.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxmodel/divide.h"
#include "hxsteps/ui_steps.h"

namespace {

constexpr const char* kTitle = "Wrap/Unwrap Curve";
constexpr int kCreateDialog = 5334, kEditDialog = 5335;
constexpr int kConeFaceType = 4003;
constexpr int kResponseOffset = 5;           // the component expects the classic response numbering
constexpr int kBackToPlaneStep = 1395040;    // the apply's answer that sends the user back to the plane
constexpr int kSnapshotShow = 1, kSnapshotErase = 2;
constexpr int kCurveEntity = 70;             // entity type whose replaced objects show as snapshots
constexpr int kWrapFaceStep = 0, kPlaneStep = 1, kCurveStep = 2;

// The dialog's own items after the engine's seven: the choice and the cut
// line; editing adds the "Tolerances" group with its two fields, which runs
// to the end of the dialog. The engine is told 9 items when creating and 12
// when editing.
enum Item { CHOICE, CUT_LINE, TOLERANCE_GROUP, DISTANCE, ANGLE };
constexpr int kCreateItemCount = 9;
constexpr int kEditItemCount = 12;
static_assert(kCreateItemCount == UI_STEPS_ENGINE_ITEMS + CUT_LINE + 1);
static_assert(kEditItemCount == UI_STEPS_ENGINE_ITEMS + ANGLE + 1);

// Where the dialog's own items start in the engine's array.
MT_item_s* own_items(UI_STEPS_data_p data, int* own_count) {
    MT_item_s* items = nullptr;
    int count = 0;
    UI_STEPS_ask_items(data, &items, &count);
    *own_count = count - UI_STEPS_ENGINE_ITEMS;
    return items + count - *own_count;
}

// Remembered from the first run after load.
struct WrapSettings {
    bool read = false;
    bool confirm_upon_apply = false;
};

WrapSettings& settings() {
    static WrapSettings s;
    return s;
}

struct WrapDialog {
    WRAP_data_s record{};
    int mode = UI_STEPS_CREATE;
    double own_distance = 0, own_angle = 0;  // tolerances when there is no component
    double* distance = &own_distance;        // the component's tolerances, edited in place
    double* angle = &own_angle;
};

const char* const kChoices[] = {"Wrap", "Unwrap"};

WRAP_data_s& record_of(UI_STEPS_data_p data) { return static_cast<WrapDialog*>(UI_STEPS_ask_appl_data(data))->record; }

void free_arrays(WRAP_data_s& r) {
    SM_free(r.faces), r.faces = nullptr, r.n_faces = 0;
    SM_free(r.curves), r.curves = nullptr, r.n_curves = 0;
}

void free_snapshots(WRAP_data_s& r) {
    SM_free(r.snapshots), r.snapshots = nullptr;
    SM_free(r.replaced), r.replaced = nullptr;
    r.n_snapshots = 0;
}

void show_snapshots(const WRAP_data_s& r, int mode) {
    for (int i = 0; i < r.n_snapshots; ++i) CMP_display_snapshot(mode, 0, r.snapshots[i]);
}

// The snapshot standing for `object`, or the object itself.
tag_t shown_as(const WRAP_data_s& r, tag_t object) {
    for (int i = 0; i < r.n_snapshots; ++i)
        if (r.replaced[i] == object) return r.snapshots[i];
    return object;
}

// The object a selected snapshot stands for, or the object itself.
tag_t stands_for(const WRAP_data_s& r, tag_t object) {
    for (int i = 0; i < r.n_snapshots; ++i)
        if (r.snapshots[i] == object) return r.replaced[i];
    return object;
}

// The kernel face types each face step takes: wrap faces are cylindrical or
// conical, the wrap plane a planar face. The engine's filter entries carry
// entity masks only, so the face kinds of the step's filters are checked here.
bool face_kind_fits(int step, tag_t face) {
    if (step != kWrapFaceStep && step != kPlaneStep) return true;
    int kind = 0;
    if (get_face_data(face, &kind) != 0) return false;
    return step == kWrapFaceStep ? kind == JQ_SURF_CYLINDER || kind == JQ_SURF_CONE : kind == JQ_SURF_PLANE;
}

// Faces of the first two steps must be of the step's kinds; lines, circles,
// conics and splines must be longer than the distance tolerance.
logical accept_object(UI_STEPS_data_p data, tag_t object) {
    int type = 0, subtype = 0;
    if (RM_ask_entity_type_and_subtype(object, &type, &subtype) == 0 && type == ENTITY_TYPE_SOLID &&
        subtype == ENTITY_SUBTYPE_FACE)
        return face_kind_fits(UI_STEPS_ask_step(data), object);
    if (type != ENTITY_TYPE_LINE && type != ENTITY_TYPE_ARC && type != ENTITY_TYPE_CONIC && type != ENTITY_TYPE_SPLINE) return true;
    double length = 0;
    if (em7013c(object, &length) != 0) return false;
    return length > record_of(data).distance_tolerance;
}

// Takes the three steps' selections into the record, snapshots mapped back.
void take_selections(UI_STEPS_data_p data) {
    WRAP_data_s& r = record_of(data);
    free_arrays(r);
    UI_STEPS_ask_selected_array(data, kWrapFaceStep, &r.faces, &r.n_faces);
    tag_t* plane = nullptr;
    int n_plane = 0;
    UI_STEPS_ask_selected_array(data, kPlaneStep, &plane, &n_plane);
    r.plane = n_plane > 0 ? plane[0] : NULL_TAG;
    SM_free(plane);
    UI_STEPS_ask_selected_array(data, kCurveStep, &r.curves, &r.n_curves);
    for (int i = 0; i < r.n_curves; ++i) r.curves[i] = stands_for(r, r.curves[i]);
}

// The wrap-face check before an apply: the first wrap face must be a cone
// (a record already checked, or no face yet, passes).
bool wrap_face_is_cone(UI_STEPS_data_p data) {
    WRAP_data_s& r = record_of(data);
    if (r.check_flag) return true;
    free_arrays(r);
    UI_STEPS_ask_selected_array(data, kWrapFaceStep, &r.faces, &r.n_faces);
    if (r.n_faces == 0) return true;
    int type = 0;
    return get_face_data(r.faces[0], &type) == 0 && type == kConeFaceType;
}

struct Route {
    int code;
    int step;
    int item;
};
// Where each answer of the input check sends the user (-1: nowhere).
constexpr Route kRoutes[] = {
    {1395043, 1, -1}, {1395050, 0, -1}, {1395051, 2, -1}, {1395053, -1, 10}, {1395054, -1, 11},
};
constexpr Route kOtherRoute = {0, -1, 8};

logical input_check(UI_STEPS_data_p data, int* step, int* item, const char** message, int* value) {
    if (!wrap_face_is_cone(data)) {
        *step = kWrapFaceStep;
        return false;
    }
    take_selections(data);
    int code = WRAP_validate_input(&record_of(data));
    if (code == 0) return true;
    Route route = kOtherRoute;
    for (const Route& r : kRoutes)
        if (r.code == code) route = r;
    *step = route.step;
    *item = route.item;
    *message = ERROR_decode(code);
    *value = code;
    return false;
}

int apply(UI_STEPS_data_p data) {
    WRAP_data_s& r = record_of(data);
    int code = 0;
    if (UI_STEPS_ask_mode(data) == UI_STEPS_CREATE) {
        r.create_flag = false;
        code = WRAP_create_frec(&r);
    } else {
        show_snapshots(r, kSnapshotErase);
        code = WRAP_update_frec(&r);
        if (code == 0) free_snapshots(r);
        else show_snapshots(r, kSnapshotShow);
    }
    if (code == kBackToPlaneStep) UI_STEPS_set_step(data, kPlaneStep);
    return code;
}

int item_changed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    auto* data = static_cast<UI_STEPS_data_p>(client);
    if (UI_STEPS_ask_mode(data) == UI_STEPS_CREATE) {
        QJUI_value_cb_s value{};
        if (mtAskItemValue(dialog, UI_STEPS_ENGINE_ITEMS + CHOICE, &value) == 0) record_of(data).choice = value.integer;
    }
    UI_STEPS_update_cue(data, nullptr);
    UI_STEPS_control_menu(data);
    return 1;
}

int build_items(UI_STEPS_data_p data) {
    auto* dialog = static_cast<WrapDialog*>(UI_STEPS_ask_appl_data(data));
    WRAP_data_s& r = dialog->record;
    int own_count = 0;
    MT_item_s* own = own_items(data, &own_count);
    UI_STEPS_set_dialog_id(data, dialog->mode == UI_STEPS_CREATE ? kCreateDialog : kEditDialog);
    mtVaAddItems(MT_OPTION_MENU_ITEM, &own[CHOICE], &r.choice, "", 2, kChoices,
                 MT_ask_component_type(MT_EXPRESSION_FIELD_COMPONENT), &own[CUT_LINE], r.cut_line_angle, WRAP_ANGLE_SIZE,
                 "Cut Line Angle", 0);
    if (own_count > ANGLE)
        mtVaAddItems(MT_GROUP_BEGIN_ITEM, &own[TOLERANCE_GROUP], "Tolerances",
                     MT_REAL_ITEM, &own[DISTANCE], dialog->distance, "Distance",
                     MT_REAL_ITEM, &own[ANGLE], dialog->angle, "Angle", 0);
    for (int i = 0; i < own_count; ++i)
        mtVaAddExtendedAttributes(-2, 1, &own[i], 5, MT_REASON_VALUE_CHANGED, item_changed, data, 0, 0, 0);
    return 0;
}

UI_STEPS_functions_s callbacks() {
    UI_STEPS_functions_s f;
    f.apply_cb = apply;
    f.create_dialog_cb = build_items;
    f.sel_filter_cb = accept_object;
    f.ok_sensitivity_cb = input_check;
    return f;
}

const char* const kFilterLabels[] = {"Any", "Curve", "Edge", "Face", "Datum Plane"};
const UI_STEPS_sel_filter_s kFaceFilters[] = {{"Face", UI_STEPS_MASK_FACES, nullptr, nullptr}};
const UI_STEPS_sel_filter_s kPlaneFilters[] = {
    {"Any", UI_STEPS_MASK_FACES | UI_STEPS_MASK_DATUM_PLANES, nullptr, nullptr},
    {"Face", UI_STEPS_MASK_FACES, nullptr, nullptr},
    {"Datum Plane", UI_STEPS_MASK_DATUM_PLANES, nullptr, nullptr},
};
const UI_STEPS_sel_filter_s kCurveFilters[] = {
    {"Any", UI_STEPS_MASK_FACES | UI_STEPS_MASK_EDGES | UI_STEPS_MASK_CURVES, nullptr, nullptr},
    {"Curve", UI_STEPS_MASK_CURVES, nullptr, nullptr},
    {"Edge", UI_STEPS_MASK_EDGES, nullptr, nullptr},
    {"Face", UI_STEPS_MASK_FACES, nullptr, nullptr},
};

int setup_steps(UI_STEPS_data_p data, bool edit) {
    const UI_STEPS_sel_step_s create[] = {
        {"Wrap Face", "Select the conical or cylindrical wrap face(s)", "Face", 129, nullptr},
        {"Wrap Plane", "Select a datum plane or planar face tangent to the wrap face", "Any", 136, nullptr},
        {"Curves", "Select curves to wrap/unwrap", "Any", 193, nullptr},
    };
    const UI_STEPS_sel_step_s editing[] = {
        {"Wrap Face", "Reselect the conical or cylindrical wrap face(s)", "Face", 129, nullptr},
        {"Wrap Plane", "Reselect a datum plane or planar face tangent to the wrap face", "Any", 136, nullptr},
        {"Curves", "Reselect curves to wrap/unwrap", "Any", 129, nullptr},
    };
    return UI_STEPS_setup_steps(data, edit ? kCurveStep : kWrapFaceStep, edit ? editing : create, 3, nullptr, "wrap.zbm",
                                kFaceFilters, 1, kPlaneFilters, 3, kCurveFilters, 4);
}

// Presets the steps with what the feature holds; replaced curves show as their snapshots.
void preset_edit_steps(UI_STEPS_data_p data, WRAP_data_s& r) {
    UI_STEPS_set_selected_array(data, kWrapFaceStep, r.faces, r.n_faces);
    if (r.plane != NULL_TAG) UI_STEPS_set_selected_array(data, kPlaneStep, &r.plane, 1);
    std::vector<tag_t> curves;
    for (int i = 0; i < r.n_curves; ++i) {
        tag_t shown = r.curves[i];
        if (RM_ask_entity_type(shown) == kCurveEntity && shown_as(r, shown) != shown) {
            shown = shown_as(r, shown);
            CMP_display_snapshot(kSnapshotShow, 0, shown);
        }
        curves.push_back(shown);
    }
    UI_STEPS_set_selected_array(data, kCurveStep, curves.data(), static_cast<int>(curves.size()));
    free_arrays(r);
}

}  // namespace

int WRAP_create_dialog(Norvik::UICOMP_wrap* component) {
    // The cut line angle is typed into the host's expression field.
    if (!brevel::expression_field_available("wrap_ui", __LINE__)) return UI_STEPS_CANCEL + kResponseOffset;
    WrapSettings& s = settings();
    if (!s.read) {
        cdUIaskConfirmUponApply(&s.confirm_upon_apply);
        s.read = true;
    }
    WrapDialog dialog;
    WRAP_data_s& r = dialog.record;
    r.component = component;
    r.frec = component ? component->AskFeature() : nullptr;
    if (component) dialog.distance = &component->distance_tolerance, dialog.angle = &component->angle_tolerance;
    brevel::ScopeExit release([&r] {
        show_snapshots(r, kSnapshotErase);
        free_snapshots(r);
        free_arrays(r);
    });
    const UI_STEPS_functions_s functions = callbacks();
    // The engine frees nothing of the dialog's (it has no free callback): a
    // set-up that stops before the run only gives the engine back.
    brevel::StepsSetup setup([] {});
    UI_STEPS_data_p& data = setup.engine;
    int status = 0;
    if (r.frec != nullptr) {
        dialog.mode = UI_STEPS_EDIT;
        try {
            WRAP_read_frec(r.frec, &r);
        } catch (const Norvik::Error::Exception& e) {
            if (e.askCode() == 0) throw;
            char text[128];
            UIERROR_decode_error(text, e.askCode());
            const char* lines[] = {text};
            return mtWarningDialog(kTitle, lines, 1, false, nullptr);
        }
        status = UI_STEPS_init_ui_data(UI_STEPS_EDIT, kTitle, kEditItemCount, kFilterLabels, 5, &functions,
                                       "Updating Wrap/Unwrap Curve...", false, &dialog, &data);
        if (status == 0) status = setup_steps(data, true);
        // Steps set: from here a host error leaves the engine to the host's
        // command boundary (it has no free callback to call).
        if (status == 0) setup.run();
        if (status == 0) preset_edit_steps(data, r);
    } else {
        status = UI_STEPS_init_ui_data(UI_STEPS_CREATE, kTitle, kCreateItemCount, kFilterLabels, 5,
                                       &functions, "Creating Wrap/Unwrap Curve...", s.confirm_upon_apply, &dialog, &data);
        std::strcpy(r.cut_line_angle, "180.");
        r.distance_tolerance = srfc1.distance_tolerance;
        if (status == 0) status = setup_steps(data, false);
        if (status == 0) setup.run();
    }
    if (status != 0) return status;
    UI_STEPS_set_allow_undo(data, true);
    return UI_STEPS_run_application(data) + kResponseOffset;
}

namespace {

constexpr const char* kWrapCommand = "Norvik::ModlFeatureUI::Wrap";
constexpr const char* kWrapComponent = "UICOMP_wrap";

// Both commands get the feature record; the component finds its feature there.
int wrap_edit_hook(Norvik::FEATURE_RECORD* frec, int* result) {
    try {
        MODL_unhighlight_frec(frec);
        const bool has_collector = WRAP_ask_curve_collector(FREC_ask_parms_of_frec(frec)) != NULL_TAG;
        const int answer = UIFW_edit_command(has_collector ? kWrapCommand : kWrapComponent, frec, nullptr);
        if (result) *result = answer;
        return 0;
    } catch (...) {
        brevel::rethrow_as_host(std::current_exception(), "wrap_ui_method", 1172);
    }
}

}  // namespace

void WRAP_init_ui_method() { FMI_set_do_edit_dialog(Norvik::WRAP_UNWRAP_feature_parmsClassId, wrap_edit_hook); }
