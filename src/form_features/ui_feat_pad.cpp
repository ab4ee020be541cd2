// Pad and Pocket: the type menus open the general pad or pocket, or run a
// fixed-shape flow (Rectangular Pad, Cylindrical Pocket, Rectangular
// Pocket) through the host's classic menus. Each attempt runs under its
// own mark "Pad" or "Pocket", taken back on a failure, Back from the
// positioning and Cancel; the values typed are kept for the next run.
#include "form_features/ui_feat_pad.h"

#include <cstring>

#include "form_features/gen_pktpad_ui.h"
#include "frame/scope_guards.h"
#include "hxcore/str.h"
#include "hxdialog/gt.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_refresh.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/cmerr.h"
#include "hxmath/wcs.h"
#include "hxmessages/messages.h"
#include "hxmodel/form_feature_create.h"
#include "hxmodel/udf.h"
#include "hxmodelcore/thd.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxsteps/feat_dialogs.h"
#include "hxundo/undo.h"
#include "hxuihelp/help.h"

namespace {

// Drives each fixed-shape pad or pocket as a five-state loop: run_flow holds one FlowRun and calls
// one step function per state, and the step's answer moves the state forward or back. Face,
// direction and reference gathered by the early steps stay in the FlowRun, are turned into texts,
// and are handed to the shape's create function. What differs between shapes comes from constant
// tables, and the values and placements live in one static module record. Order matters: the
// target is noted before parameters, the mark is set before creation, and the creation option is
// set just before the feature is finished.
constexpr int kBack = 1, kCancel = 2, kOk = 3, kFlip = 4, kPick = 5;
constexpr int kSheetBody = 5602;
constexpr int kMaxValues = 6;

// One fixed shape of the pad and pocket menus.
struct FixedShape {
    const char* title;
    const char* prompt;
    const char* mark;
    const char* cue;
    int face_mode;
    bool horizontal_reference;
    bool flips;  // the parameter dialog's response 4 turns the length direction
    int value_count;
    // The order of labels is shared by units, by the remembered values in PadPocketModule and by
    // the texts given to create, so a change in one needs the same change in the others. For the
    // cylindrical pocket the defaults 1.0, 0.5, 0, 0 are diameter, depth, floor radius and taper
    // angle.
    const char* labels[kMaxValues];
    int units[kMaxValues];
    int plain_option, deform_option;
    // Takes the origin, direction and horizontal direction texts, then the parameter texts, and
    // reports failure through the last argument; the return value is not used. The horizontal text
    // is null for a shape without a horizontal reference.
    int (*create)(char*, char*, char*, char*, int*);
    bool pocket;
};

constexpr int L = EXP_LENGTH, A = EXP_ANGLE;

const FixedShape kRectangularPad{"Rectangular Pad", "Rectangular Pad*Select planar placement face", "Pad",
                                 "Enter Pad parameters", 1, true, false, 5,
                                 {"Length", "Width", "Height", "Corner Radius", "Taper Angle"}, {L, L, L, L, A},
                                 1, 8, &ui_create_rect_pad, false};
// With no horizontal reference, state 1 is passed through, and the horizontal direction prepared
// in placement_face goes straight into the placement matrix.
const FixedShape kCylindricalPocket{"Cylindrical Pocket", "Cylindrical Pocket*Select planar placement face",
                                    "Pocket", "Enter Pocket parameters", 4, false, false, 4,
                                    {"Pocket Diameter", "Depth", "Floor Radius", "Taper Angle"}, {L, L, L, A},
                                    2, 9, &ui_create_cyl_pocket, true};
const FixedShape kRectangularPocket{"##02Rectangular Pocket", "##02Rectangular Pocket*Select planar placement face",
                                    "Pocket", "Enter Pocket parameters", 4, true, true, 6,
                                    {"Length", "Width", "Depth", "Corner Radius", "Floor Radius", "Taper Angle"},
                                    {L, L, L, L, L, A}, 2, 9, &ui_create_rect_pocket, true};

// Remembered for the life of the library.
struct Placement {
    double point[3] = {0, 0, 0};
    double direction[3];
    double horizontal[3] = {1, 0, 0};
    int last_type = 1;
};
// Flows work on these arrays and placements through pointers and references, so a run changes them
// in place, even one that is later cancelled. Both pocket shapes share pocket_place but keep
// separate values.
struct PadPocketModule {
    double pad[kMaxValues] = {1.0, 1.0, 1.0, 0.0, 0.0};
    double cylindrical_pocket[kMaxValues] = {1.0, 0.5, 0.0, 0.0};
    double rectangular_pocket[kMaxValues] = {1.0, 1.0, 1.0, 0.0, 0.0, 0.0};
    Placement pad_place{{0, 0, 0}, {0, 0, 1}};
    Placement pocket_place{{0, 0, 0}, {0, 0, -1}};
    int positioning_code = 1;
};
PadPocketModule& module() {
    static PadPocketModule m;
    return m;
}

// One run of a fixed-shape flow.
struct FlowRun {
    const FixedShape& shape;
    double* values;
    Placement& place;
    tag_t face_list = NULL_TAG;
    tag_t target = NULL_TAG;
    logical reversible = false;
    tag_t reference = NULL_TAG;
    int mark = 0;
    int option = 0;
    char texts[3][3][UI_FEAT_TEXT_SIZE] = {};  // origin, direction, horizontal direction
    char parameters[kMaxValues][UI_FEAT_TEXT_SIZE] = {};

    // Clearing the handle makes a repeated call harmless, which matters because a Cancel can reach
    // this from a step, from the end of run_flow and from its scope guard.
    void free_face_list() {
        if (face_list != NULL_TAG) KI_delist(face_list);
        face_list = NULL_TAG;
    }
    void roll_back() {
        if (mark != 0) CMERR_undo_and_delete_mark(&mark, shape.mark);
    }
    // Cancel: the attempt goes and nothing of it stays chosen.
    void abandon() {
        roll_back();
        null_horz_vert_refs();
        free_face_list();
        if (reference != NULL_TAG) DSS_HILT_unhighlight_object(reference);
    }
};

void note_target(FlowRun& r) {
    const tag_t kernel = ES_solid_ask_keldon_tag(r.target);
    BREF_set_current_target(CONTEXT_ask_work_part(), kernel);
    int body_type = 0;
    JQ_BODY_ask_type(kernel, &body_type);
    // The deforming option needs both a sheet body and the preference flag; otherwise the plain
    // one is used. A rectangular pad thus gets 8 or 1, a pocket 9 or 2. A body type that could not
    // be read stays 0 and counts as plain.
    r.option = body_type == kSheetBody && BDES_PREF_get_deform_flag() ? r.shape.deform_option : r.shape.plain_option;
}

int placement_face(FlowRun& r) {
    unlock_undo_button();
    const C_MSG_s prompt = C_MSG_title(r.shape.prompt);
    // Starting at kCancel means a menu that returns without writing a response ends the flow
    // instead of moving it on.
    int response = kCancel, error = 0;
    r.free_face_list();
    UI_MODL_lface_sel_menu(r.shape.face_mode, &prompt, 0, &r.face_list, &r.target, r.place.point,
                           r.place.direction, &r.reversible, &response, &error);
    if (error != 0) {
        cmerr(error);
        return kCancel;
    }
    // The later steps run with the button locked; coming back to this step unlocks it again.
    lock_undo_button();
    // Pockets note their target here because the cylindrical one never enters
    // horizontal_reference. Pads do it there.
    if (response == kPick && r.shape.pocket) {
        note_target(r);
        double origin[3], wcs[9];
        WCS_ask_origin(origin);
        WCS_ask_matrix(wcs);
        // The first three numbers of the WCS matrix are the starting horizontal direction,
        // replacing whatever the previous run left behind.
        std::memcpy(r.place.horizontal, wcs, sizeof r.place.horizontal);
        get_init_horz_dir(r.place.direction, 2, r.place.horizontal);
        null_horz_vert_refs();
    }
    return response;
}

// Answers the response, or -1 after an error (back to the placement face).
int horizontal_reference(FlowRun& r) {
    // Must happen before the reference menu's outcome is looked at, since this is the only place
    // where a pad sets its target and creation option.
    if (!r.shape.pocket) note_target(r);
    int response = kCancel, error = 0;
    r.reference = UI_MODL_dref_sel_menu(1, r.place.direction, r.place.horizontal, &response, &error);
    r.free_face_list();
    if (error != 0) {
        cmerr(error);
        return -1;
    }
    if (response == kPick) b601(r.place.point, r.place.horizontal);
    else if (r.reversible) b609(r.place.point, r.place.direction);
    return response;
}

int parameters(FlowRun& r) {
    null_horz_vert_refs();
    // Each entry to this step sets a fresh mark, so every path leading back here must have taken
    // the earlier one back first.
    r.mark = CMERR_set_undo_mark(r.shape.mark);
    CM_set_module_root_horz_reference(r.reference);
    UI_FEAT_parm_item_s items[kMaxValues];
    UI_FEAT__format_values(r.values, r.shape.value_count, r.parameters[0]);
    // Each item points into the run's text buffer and into the remembered value itself, so the
    // buffers must outlive the dialog. The texts are what create_and_position later passes to
    // create.
    for (int i = 0; i < r.shape.value_count; ++i)
        items[i] = {r.shape.labels[i], r.parameters[i], &r.values[i], r.shape.units[i]};
    mtStatusArea("Arrow shows Length orientation");
    int response = kCancel;
    for (;;) {
        UI_FEAT_parms_dialog(r.shape.cue, r.shape.title, nullptr, &response, r.shape.value_count, items);
        // Only a shape with flips set treats response 4 as a request: the length direction is
        // turned and the dialog opens again on the same items. Any other response leaves the loop.
        if (response != kFlip || !r.shape.flips) break;
        flip_length_dir(r.place.point, 1, r.place.direction, r.place.horizontal);
    }
    // Back drops the mark here; on Cancel it stays set until run_flow abandons the attempt.
    if (response == kBack) r.roll_back();
    b609(r.place.point, r.place.horizontal);
    if (r.reference != NULL_TAG) DSS_HILT_unhighlight_object(r.reference);
    if (r.reversible) b609(r.place.point, r.place.direction);
    return response;
}

// Answers the response; UI_FEAT_CREATE_FAILED back to the parameters,
// UI_FEAT_POSITION_FAILED back to the placement face.
int create_and_position(FlowRun& r) {
    double matrix[9];
    UI_FEAT__placement_matrix(r.place.direction, r.place.horizontal, matrix);
    save_users_x_dir(matrix);
    UI_FEAT__format_vector(r.place.point, 1, r.texts[0][0]);
    // Pockets hand over the opposite of the stored direction, while the matrix above is built from
    // the stored one.
    UI_FEAT__format_vector(r.place.direction, r.shape.pocket ? -1 : 1, r.texts[1][0]);
    UI_FEAT__format_vector(r.place.horizontal, 1, r.texts[2][0]);
    char* horizontal = r.shape.horizontal_reference ? r.texts[2][0] : nullptr;
    const int response = UI_FEAT__create_and_position(
        [&](int* error) { r.shape.create(r.texts[0][0], r.texts[1][0], horizontal, r.parameters[0], error); },
        module().positioning_code, matrix, r.place.point, &r.mark, r.shape.mark);
    // Only Back and Cancel still have a mark to take back. The negative failure codes arrive with
    // the rollback already done and pass through to run_flow.
    if (response == kBack && r.mark != 0) {
        cmerr(-1);
        r.roll_back();
        b601(r.place.point, r.place.horizontal);
    } else if (response == kCancel) {
        cmerr(-1);
        r.abandon();
    }
    return response;
}

int finish(FlowRun& r) {
    CM_GBL_set_creation_option(r.option);
    const int response = UI_FEAT__finish_feature(&r.mark, r.shape.mark);
    // A failed finish comes back as kCancel, so it ends the whole flow and not just this step.
    if (response != kOk) r.abandon();
    return response;
}

void run_flow(const FixedShape& shape, double* values, Placement& place, int* response) {
    FlowRun r{shape, values, place};
    // Covers early exits too: a cylindrical pocket holds its face list through all later steps, as
    // only horizontal_reference frees it sooner.
    brevel::ScopeExit end([&r] { r.free_face_list(); });
    int state = 0, done = 0;
    *response = 0;
    while (!done) {
        int answer = *response;
        switch (state) {
            case 0: answer = placement_face(r); break;
            // Without a reference step the previous answer is repeated, so a Back from the
            // parameters carries on back to the face and a pick carries on forward.
            case 1: answer = shape.horizontal_reference ? horizontal_reference(r) : *response; break;
            case 2: answer = parameters(r); break;
            case 3: answer = create_and_position(r); break;
            default: answer = finish(r); break;
        }
        if (answer < 0) {  // an error: back to the state it names
            // A failed creation (-2) reopens the parameters; any other negative code, such as -1
            // from positioning or the reference menu, restarts at the face. The jump skips
            // UI_FEAT_increment_index, which therefore gets no negative answer.
            state = answer == UI_FEAT_CREATE_FAILED ? 2 : 0;
            *response = kOk;
            continue;
        }
        *response = answer;
        UI_FEAT_increment_index(answer, &state, UI_FEAT_step_count{5}, &done);
    }
    if (*response == kCancel) r.abandon();
}

int type_menu(bool pad, Norvik::UIFW_Component* component) {
    brevel::UndoButtonSetting unlocked(true);
    Placement& place = pad ? module().pad_place : module().pocket_place;
    const C_MSG_s title = C_MSG_title(pad ? "Pad*Choose Pad type" : "Pocket*Choose Pocket type");
    const C_MSG_s options = C_MSG_entries(pad ? "Rectangular*General*" : "Cylindrical*Rectangular*General*");
    const int general = pad ? 6 : 7;
    int response = 0;
    for (;;) {
        int answer = 0, flags = 0;
        {
            brevel::HelpContext help(pad ? "DSN_pad_feature" : "DSN_pocket_feature");
            gt101(&title, &options, &place.last_type, &flags, &answer);
        }
        if (answer == kBack || answer == kCancel) return answer;
        // Menu entries answer from 5 upwards: for pockets 5 is cylindrical, 6 rectangular and 7
        // general, so subtracting 4 gives the entry's place in the list and also the
        // UI_FEAT_POCKET_ number. Anything outside the range shows the menu again.
        if (answer < 5 || answer > general) continue;
        place.last_type = answer - 4;
        // The casts are valid because each entry point passes its own component type together with
        // the matching pad flag.
        if (answer == general && pad) GEN_PKTPAD_pad_dialog(static_cast<Norvik::UICOMP_gen_pad*>(component), &response);
        else if (answer == general) GEN_PKTPAD_pocket_dialog(static_cast<Norvik::UICOMP_gen_pocket*>(component), &response);
        else if (pad) UI_FEAT__rect_pad_flow(&response);
        else UI_FEAT__pocket_flow(answer - 4, &response);
        // Only a Cancel closes the menu from inside a flow; after any other outcome the user can
        // choose another type.
        if (response == kCancel) return response;
    }
}

}  // namespace

int UI_FEAT__create_and_position(const std::function<void(int* error)>& create, int code, const double matrix[9],
                                 const double point[3], int* mark, const char* mark_name) {
    int error = 0;
    create(&error);
    if (error != 0) {
        cmerr(error);
        if (*mark != 0) CMERR_undo_and_delete_mark(mark, mark_name);
        return UI_FEAT_CREATE_FAILED;
    }
    int response = kCancel;
    create_rpo_dim_menu(code, matrix, point, &response, &error);
    if (error != 0) {
        cmerr(error);
        if (*mark != 0) CMERR_undo_and_delete_mark(mark, mark_name);
        return UI_FEAT_POSITION_FAILED;
    }
    // Back and Cancel return with the feature and its mark still in place, and the caller has to
    // take them back.
    return response;
}

int UI_FEAT__finish_feature(int* mark, const char* mark_name) {
    int error = 0;
    ui_create_feature(2, &error);
    if (error == 0) {
        *mark = 0;  // the finished feature keeps its mark as its undo step
        return kOk;
    }
    CMERR_clear_error_logs();
    cmerr(error);
    if (*mark != 0) CMERR_undo_and_delete_mark(mark, mark_name);
    return kCancel;
}

void UI_FEAT__placement_matrix(const double d[3], const double h[3], double matrix[9]) {
    // This is d x h, with no normalising, so d and h must already be perpendicular unit vectors
    // for a rotation. With d = (0,0,-1) and h = (1,0,0) it gives (0,-1,0), which keeps the matrix
    // right-handed.
    const double y[3] = {d[1] * h[2] - d[2] * h[1], d[2] * h[0] - d[0] * h[2], d[0] * h[1] - d[1] * h[0]};
    for (int i = 0; i < 3; ++i) {
        matrix[i] = h[i];
        matrix[3 + i] = y[i];
        matrix[6 + i] = d[i];
    }
}

void UI_FEAT__format_vector(const double vector[3], double sign, char* texts) {
    // Adding 0.0 turns a negative zero into plain zero: (0,0,-1) with sign -1 gives 0, 0, 1 and
    // not -0, -0, 1.
    for (int i = 0; i < 3; ++i) percent_g(sign * vector[i] + 0.0, texts + i * UI_FEAT_TEXT_SIZE, UI_FEAT_TEXT_SIZE);
}

void UI_FEAT__format_values(const double* values, int count, char* texts) {
    for (int i = 0; i < count; ++i) percent_g(values[i], texts + i * UI_FEAT_TEXT_SIZE, UI_FEAT_TEXT_SIZE);
}

void UI_FEAT__rect_pad_flow(int* response) {
    run_flow(kRectangularPad, module().pad, module().pad_place, response);
}

void UI_FEAT__pocket_flow(int shape, int* response) {
    PadPocketModule& m = module();
    // Any number other than the cylindrical one runs the rectangular flow.
    if (shape == UI_FEAT_POCKET_CYLINDRICAL) run_flow(kCylindricalPocket, m.cylindrical_pocket, m.pocket_place, response);
    else run_flow(kRectangularPocket, m.rectangular_pocket, m.pocket_place, response);
}

int UI_FEAT_pad_menu(Norvik::UICOMP_gen_pad* component) { return type_menu(true, component); }

int UI_FEAT_pocket_menu(Norvik::UICOMP_gen_pocket* component) { return type_menu(false, component); }
