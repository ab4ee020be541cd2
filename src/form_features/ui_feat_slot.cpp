// Slot and Groove. The slot type dialog chooses one of five shapes and the
// Thru Slot toggle; the groove type menu one of three shapes. Each shape is
// made by the host create function of the loaded tables, under its own mark
// "Slot" or "Groove", taken back on a failure, Back from the positioning
// and Cancel. Shape values stay for the life of the library; the groove's
// start values come from the customer defaults, read once.
#include "form_features/ui_feat_slot.h"

#include <cmath>
#include <cstring>

#include "form_features/groove_slot_create.h"
#include "form_features/ui_feat_default.h"
#include "form_features/ui_feat_pad.h"
#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxdialog/gt.h"
#include "hxdialog/mt.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_refresh.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/topology_refs.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxmodel/form_feature_create.h"
#include "hxmodel/hole_edit.h"
#include "hxmodel/udf.h"
#include "hxmodelcore/thd.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/part_file.h"
#include "hxsteps/feat_dialogs.h"
#include "hxundo/undo.h"
#include "hxuihelp/help.h"

namespace {

// Two menus each start a flow, a loop over numbered steps in which a step's answer moves the step
// index through UI_FEAT_increment_index until it reports done. The module structs keep values,
// directions and the target between runs, while a run struct holds the lists, texts and undo mark
// of one pass. The steps depend on their order: selection fills the module's point and direction,
// the parameter step sets the mark and formats the values, and the create step uses both. Failure
// codes bypass the index and jump straight back to selection or parameters.
constexpr int kBack = 1, kCancel = 2, kOk = 3, kFlip = 4, kPick = 5;
constexpr int kPlanarFace = 4001, kCylindricalFace = 4002, kConicalFace = 4003, kSphericalFace = 4004;
constexpr double kParallelTolerance = 1e-7;
constexpr int kMaxSlotValues = 5;
constexpr int L = EXP_LENGTH, A = EXP_ANGLE;

// ------------------------------------------------------------------ slot

struct SlotShape {
    const char* option;
    const char* title;
    const char* prompts[3];  // placement, starting thru face, ending thru face
    int value_count;
    double initial[kMaxSlotValues];
    const char* labels[kMaxSlotValues];  // in value order
    int units[kMaxSlotValues];
    int thru_count;                      // the leading values shown with Thru Slot
};

// The row number is the shape index for SlotModule::values, kSlotOptions and SLOT_create_functions
// alike, so a reordered row must move in each of them. Length comes last in each row, which lets
// thru_count leave it out by taking one value fewer: the T-Slot has five values and shows four.
const SlotShape kSlotShapes[5] = {
    {"Rectangular", "Rectangular Slot",
     {"Rectangular Slot*Select planar placement face", "Rectangular Slot*Select starting thru face",
      "Rectangular Slot*Select ending thru face"},
     3, {0.5, 0.5, 1.0}, {"Width", "Depth", "Length"}, {L, L, L}, 2},
    {"Ball-End", "Ball Slot",
     {"Ball Slot*Select planar placement face", "Ball Slot*Select starting thru face",
      "Ball Slot*Select ending thru face"},
     3, {0.5, 0.5, 1.0}, {"Ball Diameter", "Depth", "Length"}, {L, L, L}, 2},
    {"U-Slot", "U Slot",
     {"U Slot*Select planar placement face", "U Slot*Select starting thru face", "U Slot*Select ending thru face"},
     4, {0.5, 0.5, 0.1, 1.0}, {"Width", "Depth", "Corner Radius", "Length"}, {L, L, L, L}, 3},
    {"T-Slot", "T Slot",
     {"T Slot*Select planar placement face", "T Slot*Select starting thru face", "T Slot*Select ending thru face"},
     5, {0.25, 0.25, 0.5, 0.25, 1.0}, {"Top Width", "Top Depth", "Bottom Width", "Bottom Depth", "Length"},
     {L, L, L, L, L}, 4},
    {"Dove-Tail", "Dove Tail Slot",
     {"Dove Tail Slot*Select planar placement face", "Dove Tail Slot*Select starting thru face",
      "Dove Tail Slot*Select ending thru face"},
     4, {0.25, 0.5, 45.0, 1.0}, {"Width", "Depth", "Angle", "Length"}, {L, L, A, L}, 3},
};
constexpr const char* kSlotOptions[5] = {"Rectangular", "Ball-End", "U-Slot", "T-Slot", "Dove-Tail"};

// The Thru Slot flag and the slot's target live here, never in the
// create-function table: its entries are function pointers, and a flag
// written over one would call through a number.
struct SlotModule {
    // One row per shape, so a width typed for a U-Slot leaves the Rectangular one as it was.
    double values[5][kMaxSlotValues];
    double point[3] = {0, 0, 0};
    double direction[3] = {0, 0, 1};
    double horizontal[3] = {1, 0, 0};
    int last_shape = 0;
    int thru = 0;
    tag_t target = NULL_TAG;
    int positioning_code = 1;
    SlotModule() {
        for (int s = 0; s < 5; ++s) std::memcpy(values[s], kSlotShapes[s].initial, sizeof values[s]);
    }
};
SlotModule& slot_module() {
    static SlotModule m;
    return m;
}

void clear_slot_lists() {
    CM_misc_set_link_fref_list(0);
    CM_misc_set_thru_fref_list1(0);
    CM_misc_set_thru_fref_list2(0);
}

struct SlotRun {
    // A null tag or a zero mark in this struct means there is nothing to release, which lets the
    // cleanup methods below be called from several exits.
    int shape;  // 0 to 4
    tag_t face_list = NULL_TAG;
    logical reversible = false;
    tag_t reference = NULL_TAG;
    tag_t thru_faces[2] = {NULL_TAG, NULL_TAG};
    int mark = 0;
    char texts[3][3][UI_FEAT_TEXT_SIZE] = {};
    char parameters[kMaxSlotValues][UI_FEAT_TEXT_SIZE] = {};

    void free_face_list() {
        if (face_list != NULL_TAG) KI_delist(face_list);
        face_list = NULL_TAG;
    }
    void release_thru_faces() {
        for (tag_t& f : thru_faces)
            if (f != NULL_TAG) qm9008(f), f = NULL_TAG;
    }
    void roll_back() {
        if (mark != 0) CMERR_undo_and_delete_mark(&mark, "Slot");
    }
    // A Cancel from the positioning runs this in slot_create_and_position and again at the end of
    // UI_FEAT__slot_flow. The faces and the list are released once, since their tags are set to
    // null the first time.
    void abandon() {
        roll_back();
        null_horz_vert_refs();
        release_thru_faces();
        free_face_list();
        if (reference != NULL_TAG) DSS_HILT_unhighlight_object(reference);
    }
};

// Answers the response of the thru-face menu; a refused face asks again.
int thru_face(SlotRun& r, int which) {
    SlotModule& m = slot_module();
    const C_MSG_s prompt = C_MSG_title(kSlotShapes[r.shape].prompts[1 + which]);
    for (;;) {
        int response = kCancel;
        if (which == 0) CM_misc_set_thru_fref_list1(1);
        else CM_misc_set_thru_fref_list2(1);
        UI_MODL_mrpo_refs_sel_menu(&prompt, &response);
        if (response != kPick) return response;
        tag_t face = NULL_TAG;
        CM_gtcmtgli(&face);
        int type = 0;
        double normal[3] = {0, 0, 0};
        get_face_ref_data(face, &type, normal);
        // A dot product near 0 means the plane runs along the slot's length, so the slot would not
        // cross it. With horizontal (1, 0, 0), a normal of (0, 1, 0) gives 0 and is refused, while
        // (1, 0, 0) gives 1 and passes. Faces that are not planar pass whatever the product is.
        const double dot = normal[0] * m.horizontal[0] + normal[1] * m.horizontal[1] + normal[2] * m.horizontal[2];
        if (type == kPlanarFace && std::fabs(dot) < kParallelTolerance) {
            const char* line = "Selected face parallel with horizontal direction";
            mtMessage(MT_MESSAGE_ERROR, &line, 1);
            // The refused tag has not been stored in thru_faces, so release_thru_faces would not
            // reach it.
            qm9008(face);
            continue;
        }
        r.thru_faces[which] = face;
        return response;
    }
}

// Opens a new undo mark, then shows the values and repeats the dialog for as long as the user
// flips the length direction. Back undoes the mark here, Cancel leaves that to abandon at the end
// of the flow, and otherwise the mark stays open for the create step.
int slot_parameters(SlotRun& r) {
    SlotModule& m = slot_module();
    const SlotShape& shape = kSlotShapes[r.shape];
    double* values = m.values[r.shape];
    null_horz_vert_refs();
    r.mark = CMERR_set_undo_mark("Slot");
    CM_set_module_root_horz_reference(r.reference);
    // Texts are made for the full value count, also with Thru Slot, because the create function is
    // given the whole array while the dialog then shows just the leading part of it.
    UI_FEAT__format_values(values, shape.value_count, r.parameters[0]);
    UI_FEAT_parm_item_s items[kMaxSlotValues];
    int shown = 0;
    if (m.thru) {
        for (int i = 0; i < shape.thru_count; ++i) items[shown++] = {shape.labels[i], r.parameters[i], &values[i], shape.units[i]};
    } else if (r.shape == 0) {
        // The rectangular slot shows Length first; the texts stay in value order.
        for (int i : {2, 0, 1}) items[shown++] = {shape.labels[i], r.parameters[i], &values[i], shape.units[i]};
    } else {
        for (int i = 0; i < shape.value_count; ++i) items[shown++] = {shape.labels[i], r.parameters[i], &values[i], shape.units[i]};
    }
    mtStatusArea("Arrow shows Length orientation");
    int response = kCancel;
    for (;;) {
        UI_FEAT_parms_dialog("Enter Slot parameters", shape.title, nullptr, &response, shown, items);
        if (response != kFlip) break;
        flip_length_dir(m.point, 1, m.direction, m.horizontal);
    }
    if (response == kBack) {
        r.roll_back();
        return response;
    }
    if (m.thru) r.release_thru_faces();
    b609(m.point, m.horizontal);
    if (r.reference != NULL_TAG) DSS_HILT_unhighlight_object(r.reference);
    if (r.reversible) b609(m.point, m.direction);
    return response;
}

// UI_FEAT_POSITION_FAILED back to the placement face, UI_FEAT_CREATE_FAILED
// back to the parameters.
int slot_create_and_position(SlotRun& r) {
    SlotModule& m = slot_module();
    double matrix[9];
    // The matrix and the texts are built anew on each entry, since a flip or a new placement face
    // may have changed the point or the directions since the last try.
    UI_FEAT__placement_matrix(m.direction, m.horizontal, matrix);
    save_users_x_dir(matrix);
    UI_FEAT__format_vector(m.point, 1, r.texts[0][0]);
    UI_FEAT__format_vector(m.direction, 1, r.texts[1][0]);
    UI_FEAT__format_vector(m.horizontal, 1, r.texts[2][0]);
    // The lambda picks the create function by shape index and passes it the texts held in r. The
    // mark goes to the helper by address, so the branches below test it again before undoing
    // anything.
    const int response = UI_FEAT__create_and_position(
        [&](int* error) {
            SLOT_create_functions[r.shape](r.texts[0][0], r.texts[1][0], r.texts[2][0], r.parameters[0], error);
        },
        m.positioning_code, matrix, m.point, &r.mark, "Slot");
    if (response == kBack && r.mark != 0) {
        cmerr(-1);
        r.roll_back();
        b601(m.point, m.horizontal);
    } else if (response == kCancel && r.mark != 0) {
        r.abandon();
    }
    return response;
}

// ---------------------------------------------------------------- groove

struct GrooveShape {
    const char* title;
    const char* prompt;
    int value_count;
    const char* labels[3];
};
const GrooveShape kGrooveShapes[3] = {
    {"Rectangular Groove", "Rectangular Groove*Select placement face", 2, {"Groove Diameter", "Width"}},
    {"Ball End Groove", "Ball End Groove*Select placement face", 2, {"Groove Diameter", "Ball Diameter"}},
    {"U Groove", "U Groove*Select placement face", 3, {"Groove Diameter", "Width", "Corner Radius"}},
};

struct GrooveDefault {
    const char* metric_key;
    double metric;
    const char* english_key;
    double english;
};
// The row is the value's place in the dialog, not its name: the Ball End shape shows row 1, the
// width default, as Ball Diameter.
constexpr GrooveDefault kGrooveDefaults[3] = {
    {"Model_GrooveDiameter_MU", 25.0, "Model_GrooveDiameter_EU", 1.0},
    {"Model_GrooveWidth_MU", 13.0, "Model_GrooveWidth_EU", 0.5},
    {"Model_GrooveCornerRadius_MU", 2.5, "Model_GrooveCornerRadius_EU", 0.1},
};

// The target body lives here, not in the create-function table.
struct GrooveModule {
    bool defaults_read = false;
    // Filled by read_groove_defaults, which the menu calls before it starts a flow. Unlike the
    // slot values these are shared by the three shapes, so a diameter typed for one comes up for
    // the next.
    double metric[3], english[3];
    double axis[3] = {0, 0, 1};
    double origin[3] = {0, 0, 0};
    int last_option = 1;
    int positioning_code = 1;
    tag_t target = NULL_TAG;
};
GrooveModule& groove_module() {
    static GrooveModule m;
    return m;
}

// Metric and English parts keep separate numbers, chosen by the part's units on each call; a value
// typed in one set is not converted for the other.
double* groove_values() {
    GrooveModule& m = groove_module();
    return acom.metric_part ? m.metric : m.english;
}

// The built-in numbers go in first, so UI_FEAT_get_default is handed variables that already hold a
// usable value. The flag is set at the end; later calls then return at once and keep what the user
// has typed since.
void read_groove_defaults() {
    GrooveModule& m = groove_module();
    if (m.defaults_read) return;
    for (int i = 0; i < 3; ++i) {
        m.metric[i] = kGrooveDefaults[i].metric;
        m.english[i] = kGrooveDefaults[i].english;
        UI_FEAT_get_default(kGrooveDefaults[i].metric_key, cdUI_REAL, &m.metric[i], true);
        UI_FEAT_get_default(kGrooveDefaults[i].english_key, cdUI_REAL, &m.english[i], true);
    }
    m.defaults_read = true;
}

struct GrooveRun {
    int shape;
    tag_t face_list = NULL_TAG;
    double face_point[3] = {0, 0, 0};
    int mark = 0;
    char texts[2][3][UI_FEAT_TEXT_SIZE] = {};
    char parameters[3][UI_FEAT_TEXT_SIZE] = {};

    void free_face_list() {
        if (face_list != NULL_TAG) KI_delist(face_list);
        face_list = NULL_TAG;
    }
    void roll_back() {
        if (mark != 0) CMERR_undo_and_delete_mark(&mark, "Groove");
    }
};

// Null means the face is accepted. A spherical face gets its own text and other types share the
// general one, so a planar face (4001) is answered with "Face must be cylinder or conical".
const char* refusal_of_face(int type) {
    if (type == kCylindricalFace || type == kConicalFace) return nullptr;
    return type == kSphericalFace ? "Spherical face not supported" : "Face must be cylinder or conical";
}

// The groove axis follows the face's feature, except a ball-end or U slot's.
void take_feature_axis(tag_t face) {
    FEATURE_RECORD_p_t owner = MODL_ask_feature_of_rm_entity(face);
    if (owner == nullptr) return;
    char* type = FREC_ask_type(owner);
    brevel::ScopeExit free_type([&type] { SM_free(type); });
    if (type && (std::strcmp(type, "BALL_END_SLOT") == 0 || std::strcmp(type, "U_SLOT") == 0)) return;
    double axis[3];
    // Read into a local first, so a failed inquiry leaves the module's axis with the value it had,
    // just as the early returns above do.
    if (get_feature_axis(owner, axis)) std::memcpy(groove_module().axis, axis, sizeof axis);
}

// Asks until a cylindrical or conical face is picked or the user leaves with another answer. The
// undo button is locked once a face is picked and unlocked again on a refusal, so it is free while
// the menu waits.
int groove_face(GrooveRun& r) {
    GrooveModule& m = groove_module();
    unlock_undo_button();
    const C_MSG_s prompt = C_MSG_title(kGrooveShapes[r.shape].prompt);
    for (;;) {
        int response = kCancel;
        // A refused face leaves its list behind, and the next turn of the loop frees it here
        // before the menu makes another.
        r.free_face_list();
        UI_MODL_frefs_sel_menu(&prompt, 0, 1, 1, &m.target, &r.face_list, &response);
        CM_misc_set_trim_fref_list(1);
        blank_rpo_dim(1);
        if (response != kPick) return response;
        lock_undo_button();
        BREF_set_current_bref(BREF_ask_bref_of_target(ES_solid_ask_keldon_tag(m.target)));
        tag_t face = NULL_TAG;
        KI_gtinli(r.face_list, 1, &face);
        int type = 0;
        double normal[3];
        get_face_ref_data(face, &type, normal);
        if (const char* text = refusal_of_face(type)) {
            mtMessage(MT_MESSAGE_ERROR, &text, 1);
            unlock_undo_button();
            continue;
        }
        take_feature_axis(face);
        // The face's point, in kernel lengths.
        get_init_origin(0, r.face_list, r.face_point);
        double to_part = 1, to_kernel = 1;
        PART_ask_keld_scale_factors(CONTEXT_ask_work_part(), &to_part, &to_kernel);
        for (double& c : r.face_point) c *= to_kernel;
        return response;
    }
}

// Sets the mark, shows the dialog and then works out m.origin whatever the answer was, while the
// face list it needs still exists; the list is freed right after. Back undoes the mark here,
// Cancel leaves that to the flow.
int groove_parameters(GrooveRun& r) {
    GrooveModule& m = groove_module();
    const GrooveShape& shape = kGrooveShapes[r.shape];
    double* values = groove_values();
    r.mark = CMERR_set_undo_mark("Groove");
    UI_FEAT__format_values(values, shape.value_count, r.parameters[0]);
    UI_FEAT_parm_item_s items[3];
    for (int i = 0; i < shape.value_count; ++i) items[i] = {shape.labels[i], r.parameters[i], &values[i], L};
    int response = kCancel;
    UI_FEAT_parms_dialog("Enter Groove parameters", shape.title, nullptr, &response, shape.value_count, items);
    // The origin: where the line through the face point along the axis
    // meets the plane through the host's origin at right angles to the axis.
    double origin[3] = {0, 0, 0};
    get_init_origin(1, r.face_list, origin);
    const double* a = m.axis;
    const double* p = r.face_point;
    // Dividing by the squared length of the axis makes the result independent of that length. With
    // axis (0, 0, 2), face point (2, 0, 5) and host origin (0, 0, 1), aa is 4 and t is -(2 * 4) /
    // 4 = -2, so m.origin becomes (2, 0, 1). A zero axis gives t = 0 and the face point itself.
    const double aa = a[0] * a[0] + a[1] * a[1] + a[2] * a[2];
    const double t = aa > 0 ? -(a[0] * (p[0] - origin[0]) + a[1] * (p[1] - origin[1]) + a[2] * (p[2] - origin[2])) / aa : 0;
    for (int i = 0; i < 3; ++i) m.origin[i] = p[i] + t * a[i];
    r.free_face_list();
    if (response == kBack) r.roll_back();
    return response;
}

// UI_FEAT_POSITION_FAILED back to the face, UI_FEAT_CREATE_FAILED back to
// the parameters.
int groove_create_and_position(GrooveRun& r) {
    GrooveModule& m = groove_module();
    CM_misc_set_link_fref_list(1);
    double horizontal[3] = {1, 0, 0}, matrix[9];
    get_init_horz_dir(m.axis, 2, horizontal);
    UI_FEAT__placement_matrix(m.axis, horizontal, matrix);
    rpo_rotate_csys_for_groove(matrix);
    save_users_x_dir(matrix);
    save_users_z_dir(1);
    UI_FEAT__format_vector(m.origin, 1, r.texts[0][0]);
    UI_FEAT__format_vector(m.axis, 1, r.texts[1][0]);
    const int response = UI_FEAT__create_and_position(
        [&](int* error) { GROOVE_create_functions[r.shape](r.texts[0][0], r.texts[1][0], r.parameters[0], error); },
        m.positioning_code, matrix, m.origin, &r.mark, "Groove");
    // Back acts just when there is a mark to undo; Cancel also frees the list and clears the
    // references, so it runs with or without a mark and roll_back tests the mark itself.
    if (response == kBack && r.mark != 0) {
        cmerr(-1);
        r.roll_back();
    } else if (response == kCancel) {
        cmerr(-1);
        r.roll_back();
        r.free_face_list();
        null_horz_vert_refs();
    }
    return response;
}

}  // namespace

// Steps: 0 placement face, 1 horizontal reference, 2 and 3 thru faces, 4 parameters, 5 create and
// position, 6 finish. shape runs from 1 to 5 and is held from 0 inside. *response ends as the last
// answer given.
void UI_FEAT__slot_flow(int shape, int* response) {
    SlotModule& m = slot_module();
    SlotRun r{shape - 1};
    brevel::ScopeExit end([&r] {
        r.free_face_list();
        r.release_thru_faces();
    });
    int state = 0, done = 0;
    *response = 0;
    while (!done) {
        // A skipped step keeps the previous answer. Without Thru Slot, a forward answer from step
        // 1 passes through 2 and 3 to the parameters, and a Back from step 4 passes through them
        // to the reference.
        int answer = *response;
        switch (state) {
            case 0: {
                const C_MSG_s prompt = C_MSG_title(kSlotShapes[r.shape].prompts[0]);
                int error = 0;
                r.free_face_list();
                UI_MODL_lface_sel_menu(4, &prompt, 0, &r.face_list, &m.target, m.point, m.direction, &r.reversible,
                                       &answer, &error);
                if (error != 0) {
                    cmerr(error);
                    answer = kCancel;
                }
                break;
            }
            case 1: {
                BREF_set_current_target(CONTEXT_ask_work_part(), ES_solid_ask_keldon_tag(m.target));
                lock_undo_button();
                int error = 0;
                r.reference = UI_MODL_dref_sel_menu(1, m.direction, m.horizontal, &answer, &error);
                r.free_face_list();
                if (error != 0) {
                    cmerr(error);
                    answer = UI_FEAT_POSITION_FAILED;  // back to the placement face
                } else if (answer == kPick) {
                    b601(m.point, m.horizontal);
                } else if (r.reversible) {
                    b609(m.point, m.direction);
                }
                break;
            }
            case 2:
                if (!m.thru) break;
                answer = thru_face(r, 0);
                if (answer != kPick && answer != kCancel) {
                    b609(m.point, m.horizontal);
                    b609(m.point, m.direction);
                }
                break;
            case 3:
                if (!m.thru) break;
                answer = thru_face(r, 1);
                if (answer != kPick) {
                    // A Back here leads to step 2, which asks for the first face again, so the tag
                    // held from the earlier pick is released now.
                    if (r.thru_faces[0] != NULL_TAG) qm9008(r.thru_faces[0]), r.thru_faces[0] = NULL_TAG;
                    if (answer == kCancel) b609(m.point, m.horizontal), b609(m.point, m.direction);
                }
                break;
            case 4: answer = slot_parameters(r); break;
            case 5: answer = slot_create_and_position(r); break;
            default: answer = UI_FEAT__finish_feature(&r.mark, "Slot"); break;
        }
        // A failure sets the step directly: a positioning failure goes to 0, another one to 4.
        // *response becomes OK, so the failure code is not carried into the next turn as the
        // previous answer.
        if (answer < 0) {
            state = answer == UI_FEAT_POSITION_FAILED ? 0 : 4;
            *response = kOk;
            continue;
        }
        *response = answer;
        UI_FEAT_increment_index(answer, &state, UI_FEAT_step_count{7}, &done);
    }
    if (*response == kCancel) r.abandon();
}

// Steps: 0 face, 1 parameters, 2 create and position, 3 finish. No step is skipped here, so each
// turn replaces the previous answer. shape runs from 1 to 3 and is held from 0 inside.
void UI_FEAT__groove_flow(int shape, int* response) {
    GrooveRun r{shape - 1};
    brevel::ScopeExit end([&r] { r.free_face_list(); });
    int state = 0, done = 0;
    *response = 0;
    while (!done) {
        int answer = *response;
        switch (state) {
            case 0: answer = groove_face(r); break;
            case 1: answer = groove_parameters(r); break;
            case 2: answer = groove_create_and_position(r); break;
            default: answer = UI_FEAT__finish_feature(&r.mark, "Groove"); break;
        }
        if (answer == UI_FEAT_POSITION_FAILED || answer == UI_FEAT_CREATE_FAILED) {
            state = answer == UI_FEAT_POSITION_FAILED ? 0 : 1;
            *response = kOk;
            continue;
        }
        *response = answer;
        UI_FEAT_increment_index(answer, &state, UI_FEAT_step_count{4}, &done);
    }
    if (*response == kCancel) {
        r.roll_back();
        r.free_face_list();
    }
}

void UI_FEAT_slot_menu() {
    SlotModule& m = slot_module();
    brevel::HelpContext help("DSN_slot_feature", brevel::HelpContext::primary);
    brevel::UndoButtonSetting unlocked(true);
    for (;;) {
        MT_item_s items[3];
        for (auto& item : items) MT_initialize_item(&item);
        mtVaAddItems(MT_OPTION_MENU_ITEM, &items[0], &m.last_shape, "", 5, kSlotOptions, MT_SEPARATOR_ITEM, &items[1],
                     MT_TOGGLE_ITEM, &items[2], &m.thru, "Thru Slot", 0);
        const int answer = mtDialog("Choose Slot type", "Slot", 3, items);
        // The dialog's answers lie 5 below the response codes used here: -4 becomes 1 (Back) and
        // -3 becomes 2 (Cancel).
        const int response = answer + 5;
        if (response == kBack || response == kCancel) {
            clear_slot_lists();
            m.thru = 0;
            return;
        }
        int shape = 0;
        // OK takes the shape from the option menu; an answer of 0 to 4 names it directly, so 2
        // starts shape 3, the U-Slot. Other answers show the dialog again.
        if (answer == MT_OK_RESPONSE) shape = m.last_shape + 1;
        else if (answer >= 0 && answer <= 4) shape = answer + 1;
        else continue;
        // thru_face sets two of these flags, so they are cleared before each flow to keep an
        // earlier slot's settings out of the next one.
        clear_slot_lists();
        int flow = 0;
        UI_FEAT__slot_flow(shape, &flow);
        if (flow == kBack || flow == kCancel) DSS_REFRSH_refresh_display();
        if (flow == kCancel) return;
    }
}

void UI_FEAT_groove_menu() {
    GrooveModule& m = groove_module();
    brevel::HelpContext help("DSN_groove_feature", brevel::HelpContext::primary);
    read_groove_defaults();
    m.target = qxlook(BREF_ask_current_target(CM_ask_current_part_ptr()));
    CM_misc_set_trim_fref_list(0);
    CM_misc_set_link_fref_list(0);
    null_horz_vert_refs();
    brevel::UndoButtonSetting unlocked(true);
    const C_MSG_s title = C_MSG_title("Groove*Choose Groove type");
    const C_MSG_s options = C_MSG_entries("Rectangular*Ball End*U Groove*");
    for (;;) {
        int answer = 0, flags = 0;
        gt101(&title, &options, &m.last_option, &flags, &answer);
        if (answer == kBack || answer == kCancel) return;
        // The three entries answer 5 to 7: 6 gives option 2, the Ball End groove, which GrooveRun
        // holds as shape 1. Anything else asks again.
        if (answer < 5 || answer > 7) continue;
        m.last_option = answer - 4;
        int flow = 0;
        UI_FEAT__groove_flow(answer - 4, &flow);
        if (flow == kCancel) return;
    }
}
