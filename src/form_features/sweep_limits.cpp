// How an existing sweep is placed and bounded: the extrusion direction, the
// revolution axis and its point, the trimming faces with their extension
// options, the body of "Trim to Body", the region point that keeps one side
// of a cut, and the direction a sweep runs around a closed guide. Changed
// values go into the feature's parameters while the record edits a feature,
// each write after logging the parameters for undo.
#include <cmath>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "form_features/sweep_edit.h"
#include "frame/scope_guards.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxdialog/gt.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel_ftn.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_refresh.h"
#include "hxdisplay/dss_temp.h"
#include "hxdisplay/dss_view.h"
#include "hxdisplay/legacy_marks.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/cmp_profile_edit.h"
#include "hxfeature/frec.h"
#include "hxgeom/smart_direction.h"
#include "hxgeom/smart_object.h"
#include "hxmath/math_records.h"
#include "hxmath/vec3.h"
#include "hxmessages/messages.h"
#include "hxmodel/iset.h"
#include "hxmodel/modl_query.h"
#include "hxmodel/skin_alignment.h"
#include "hxmodel/udf.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxsteps/feat_point_dialog.h"
#include "hxuihelp/ui_dirr.h"

namespace {

// Runs the dialogs that change the placement and limits of a sweep, with the application record as
// the state they share. A dialog's answer, plus 5 where it is negative, becomes a classic
// response, and accepted values go into the record first. In edit mode edited_parms also yields
// the feature's stored parameters, which then receive the change; while creating it yields null
// and those writes are skipped. The direction dialog serves both the extrusion and the axis edit,
// each of which unitizes the result before using it. The region point edit intersects a line of
// sight with the section's surface and rebuilds the cut sheet from the hit.
constexpr double kUnitizeTolerance = 1e-10;
// Compared with the squared length, so the shortest direction accepted is 0.001 long: a length of
// 0.002 gives 4e-6 and passes, 0.0005 gives 2.5e-7 and is refused.
constexpr double kShortestSquared = 1e-6;
// Lowest parameter version for which the direction dialog's extra answer, response 4, may reverse
// the default extrusion direction.
constexpr int kReverseVersion = 4;
constexpr int kSolidBodyType = 70;
constexpr int kRegionMissed = 1070058;
constexpr int kKernelFailure = 999;
constexpr int kCutErrorFirst = 13401, kCutErrorSecond = 17001;
// The region point edit passes the number of these codes as a literal 4, so adding or removing one
// means changing that call too.
constexpr int kExpectedKernelErrors[] = {157, 999, 67, 941};
constexpr double kLineHalfLength = 10;
constexpr double kBoxHalfSize = 495;

// What the trim-body pick remembers between calls.
struct TrimBodyPick {
    int selection_option = 0;
};
TrimBodyPick& trim_body_pick() {
    static TrimBodyPick pick;
    return pick;
}

// Null means there are no stored parameters to update, either because the record is not editing or
// because the feature has none. Callers test for null before writing, which lets the same dialog
// code serve creation.
Norvik::SWEEP_based_parms* edited_parms(const SWEEP__ap_s* r) {
    return r->mode == SWEEP_MODE_EDIT ? SWEEP_parms_of(r->feature) : nullptr;
}

void log_parms(Norvik::SWEEP_based_parms* parms) { Norvik::OM::OM__log(parms); }

// The smart-direction attribute of an extruded or revolved feature's parameters.
const Norvik::OM::AttributeId* smart_dir_attribute(const Norvik::SWEEP_based_parms* parms) {
    // The two parameter classes hold the smart direction under different attributes, so the class
    // has to be tested before the tag is set. Other classes give null, and store_direction then
    // writes only the plain vector.
    if (OM_check_ptr_class(parms, Norvik::SWEEP_extruded_parmsClassId))
        return &Norvik::SWEEP_extruded_parms::smart_dirAttId;
    if (OM_check_ptr_class(parms, Norvik::SWEEP_revolved_parmsClassId))
        return &Norvik::SWEEP_revolved_parms::smart_dirAttId;
    return nullptr;
}

void store_direction(Norvik::SWEEP_based_parms* parms, tag_t tag, const double vector[3]) {
    if (const Norvik::OM::AttributeId* att = smart_dir_attribute(parms)) OM_set_tag(parms, *att, tag);
    log_parms(parms);
    for (int i = 0; i < 3; ++i) parms->direction[i] = vector[i];
}

// The unit vector of the record's direction object; false for a zero one,
// which is shown and refused with the command's error dialog.
bool unit_direction(SWEEP__ap_s* r, const char* title, const char* invalid, double unit[3]) {
    // Leaves the record's own direction untouched and fills only the unit vector. Both callers
    // copy that into the record after a true answer and go back to the direction dialog after a
    // false one, so a degenerate vector never replaces r->direction.
    double vector[3] = {0, 0, 0}, length = 0;
    DIRR_ask_direction(r->direction_tag, vector);
    VEC3_unitize(vector, kUnitizeTolerance, unit, &length);
    if (length * length >= kShortestSquared) return true;
    b601(r->axis_point, vector);
    const char* lines[] = {invalid, "A zero length direction vector has been defined."};
    mtErrorDialog(title, lines, 2, true, nullptr);
    return false;
}

// Covers the one-face trim as well as the trim between two faces, in spite of the name. The
// revolved trim types are not included.
bool is_trim_between(int type) { return type == SWEEP_TYPE_TRIM_TO_FACE || type == SWEEP_TYPE_TRIM_BETWEEN; }

// The default and the explicit direction flag exclude each other, so they are switched together.
// Callers apply this to the record's flags and to the stored ones separately.
void explicit_direction_flags(std::uint32_t* flags) {
    *flags &= ~SWEEP_LIM_DEFAULT_DIR;
    *flags |= SWEEP_LIM_EXPLICIT_DIR;
}

// The face of the first face reference of the section, or of a planar
// sheet made from the section; NULL_TAG with *error set when that fails.
tag_t section_surface(SWEEP__ap_s* r, tag_t* first_list, int* error) {
    *first_list = NULL_TAG;
    // Prefers geometry that already exists: the first face reference in the first list of the
    // profile's faces. List positions count from 1. An empty list or a null reference at any stage
    // falls through to building a planar sheet instead of failing.
    const CMP_profile_s* profile = r->section_profile;
    if (profile != NULL && profile->faces != NULL_TAG) {
        int lists = 0;
        KI_colist(profile->faces, &lists);
        if (lists > 0) KI_gtinli(profile->faces, 1, first_list);
        int count = 0;
        if (*first_list != NULL_TAG) KI_colist(*first_list, &count);
        tag_t fref = NULL_TAG;
        if (count > 0) KI_gtinli(*first_list, 1, &fref);
        if (fref != NULL_TAG) return FREF_ask_face_of_fref(fref);
    }
    tag_t sheet = NULL_TAG;
    int sheet_error = 0;
    SWEEP__create_planar_sheet(r, &sheet, &sheet_error);
    if (sheet_error != 0) {
        *error = SWEEP_ask_cm_error(sheet_error, kCutErrorFirst, kCutErrorSecond);
        return NULL_TAG;
    }
    // The sheet is also kept in the cut data when the record has any. The caller receives the tag
    // either way.
    if (r->cut_data) r->cut_data->face = sheet;
    return sheet;
}

// The indicated screen position as a kernel point and the view's depth axis.
void view_line(const double position[3], double point[3], double axis[3]) {
    // Starts as the identity matrix, and the view's matrix is then read into it. Both the position
    // and the matrix are taken from context 0 to context 1 before use, so the point and the axis
    // belong to the same coordinate system.
    double matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    DSS_VIEW_ask_3x3(NULL_TAG, matrix);
    double model[3] = {position[0], position[1], position[2]};
    double adjusted_matrix[9];
    CONTEXT_adjust_point(0, model, 1, model);
    CONTEXT_adjust_matrix(0, matrix, 1, adjusted_matrix);
    for (int i = 0; i < 3; ++i) {
        // Only the point is scaled to kernel units. The axis is a direction, taken from elements 6
        // to 8, the third row of the matrix, and must not be scaled.
        point[i] = model[i] * qxsfac.part_to_kernel;
        axis[i] = adjusted_matrix[6 + i];
    }
}

}  // namespace

int SWEEP_extension_state(std::uint32_t flags, int face) {
    // The try-both flag is shared by the two faces, so it is tested first and outranks the flag of
    // the single face.
    if (flags & SWEEP_LIM_TRY_BOTH) return 2;
    const std::uint32_t own = face == 0 ? SWEEP_LIM_EXTEND_FIRST : SWEEP_LIM_EXTEND_SECOND;
    return (flags & own) ? 1 : 0;
}

std::uint32_t SWEEP_with_extension_state(std::uint32_t flags, int face, int state) {
    const std::uint32_t own = face == 0 ? SWEEP_LIM_EXTEND_FIRST : SWEEP_LIM_EXTEND_SECOND;
    switch (state) {
        // Trying both belongs to the pair of faces, so the two single extension flags are cleared
        // along with setting it. SWEEP_extension_state then reads 2 for either face.
        case 2: return (flags | SWEEP_LIM_TRY_BOTH) & ~(SWEEP_LIM_EXTEND_FIRST | SWEEP_LIM_EXTEND_SECOND);
        // Sets only this face's flag and leaves the other's alone. Starting from no flags, state 1
        // for face 0 and then for face 1 ends with both extension flags set.
        case 1: return (flags & ~SWEEP_LIM_TRY_BOTH) | own;
        default: return flags & ~(SWEEP_LIM_TRY_BOTH | SWEEP_LIM_EXTEND_FIRST | SWEEP_LIM_EXTEND_SECOND);
    }
}

int SWEEP__direction_filter_cb(tag_t object, void* feature_address) {
    // The argument is the address of a feature pointer, not the pointer itself, matching the
    // &r->feature that the direction dialog hands over. A null address is passed on as a null
    // feature.
    auto* const* feature = static_cast<Norvik::FEATURE_RECORD* const*>(feature_address);
    return MODL_check_eid_time_stamp(feature ? *feature : nullptr, object, 0) ? 1 : 0;
}

int SWEEP__direction_dialog(SWEEP__ap_s* r, std::uint8_t* changed, int* response) {
    *changed = 0;
    UI_DIRR_options_s options{};
    UI_DIRR_init_options(&options);
    std::snprintf(options.cue, sizeof options.cue, "%s", "Define direction");
    options.filter = SWEEP__direction_filter_cb;
    options.filter_data = &r->feature;
    tag_t direction = r->direction_tag;
    // A record without a direction object gets one built from its axis point and direction vector,
    // so the dialog opens on the present direction.
    if (direction == NULL_TAG) direction = DIRR_create_doubles(CONTEXT_ask_work_part(), 1, r->axis_point, r->direction);
    const int result = UI_DIRR_edit_dialog(&options, &direction, changed);
    if (response) *response = result;
    DSS_REFRSH_refresh_display();
    // Back, Cancel and an OK without a change end here, before the record's direction tag or its
    // guide is touched.
    if (result < UI_DIRR_OK || !*changed) return result;
    // While an update is running, a smart direction is evaluated at once, before the callers ask
    // it for its vector.
    if (UPDATE_is_update_in_progress() && SO_is_so(direction)) SO_evaluate(direction);
    Norvik::SWEEP_based_parms* parms = SWEEP_parms_of(r->feature);
    // A newly chosen direction replaces the guide that the parameters may still refer to. The
    // stored reference is deleted and the record's profile and curves are freed and set to null
    // with a zero count, so later steps such as the guide direction choice see no guide.
    if (parms != nullptr && parms->guide != 0) {
        OM_delete_referenced_object(parms, Norvik::SWEEP_based_parms::guideAttId);
        r->guide_count = 0;
        if (r->guide_profile) CMP_free_cmp_profile(r->guide_profile);
        // The profile's contents are released first and its own block second, because the contents
        // are reached through that block.
        SM_free(r->guide_profile);
        r->guide_profile = nullptr;
        SM_free(r->guide_curves);
        r->guide_curves = nullptr;
    }
    r->direction_tag = direction;
    return result;
}

void SWEEP__edit_extrude_direction(SWEEP__ap_s* r, std::uint8_t* changed, int* response) {
    Norvik::SWEEP_based_parms* parms = edited_parms(r);
    // Reversal by flag needs an edited feature of a sufficient version whose direction is still
    // the default one: either the default direction type, or a face trim carrying the default
    // direction flag.
    const bool reversible = parms != nullptr && parms->version >= kReverseVersion &&
                            (r->type == SWEEP_TYPE_EXTRUDE_DEFAULT_DIR ||
                             (is_trim_between(r->type) && (r->limit_flags & SWEEP_LIM_DEFAULT_DIR)));
    for (;;) {
        int result = 0;
        SWEEP__direction_dialog(r, changed, &result);
        *response = result + 5;
        if (*response == SWEEP_BACK) {
            r->trim_faces[0] = r->trim_faces[1] = NULL_TAG;
            b601(r->axis_point, r->direction);
            return;
        }
        if (*response == SWEEP_CANCEL) return;
        // Without a reversible feature this answer falls through to the test for OK below, and the
        // dialog simply opens again.
        if (*response == 4 && reversible) {
            // The reversal is held as an option flag. The record's direction vector keeps its
            // sign, and the negated copy below is local to this branch.
            r->option_flags |= SWEEP_OPT_DIR_REVERSED;
            log_parms(parms);
            parms->option_flags = r->option_flags;
            b609(r->axis_point, r->direction);
            const double reversed[3] = {-r->direction[0], -r->direction[1], -r->direction[2]};
            b601(r->axis_point, reversed);
            *changed = 1;
            return;
        }
        if (*response != SWEEP_OK) continue;
        *changed = 1;
        if (parms != nullptr && r->type == SWEEP_TYPE_THROUGH_ALL) {
            double vector[3] = {0, 0, 0};
            DIRR_ask_direction(r->direction_tag, vector);
            store_direction(parms, r->direction_tag, vector);
        }
        double unit[3];
        if (!unit_direction(r, "Extruded Body", "The extrusion direction is not valid.", unit)) continue;
        std::memcpy(r->direction, unit, sizeof unit);
        // Face trims keep their type and only change flags, and the through-bodies and
        // trim-to-body types stay as they are. The remaining types become an extrusion by
        // direction and distance.
        if (is_trim_between(r->type))
            explicit_direction_flags(&r->limit_flags);
        else if (r->type != SWEEP_TYPE_THROUGH_BODIES && r->type != SWEEP_TYPE_TRIM_TO_BODY)
            r->type = SWEEP_TYPE_EXTRUDE_DIR_DIST;
        if (parms == nullptr) return;
        // Tests the stored type rather than the record's, since the record's may just have been
        // rewritten above and would no longer show that the feature used the default direction.
        if (parms->type == SWEEP_TYPE_EXTRUDE_DEFAULT_DIR) {
            log_parms(parms);
            parms->type = SWEEP_TYPE_EXTRUDE_DIR_DIST;
        } else if (is_trim_between(parms->type)) {
            log_parms(parms);
            explicit_direction_flags(&parms->limit_flags);
        }
        return;
    }
}

// Takes the axis in two stages: its direction from the shared dialog, then its point from the
// direction object or from a point dialog. Back in the point dialog returns to the direction,
// while Cancel leaves the edit. A direction stored in the first stage is not taken back here, so
// *changed can be set even when the response is Cancel.
void SWEEP__edit_revolve_axis(SWEEP__ap_s* r, std::uint8_t* changed, int* response) {
    *changed = 0;
    Norvik::SWEEP_based_parms* parms = edited_parms(r);
    for (;;) {
        std::uint8_t dialog_changed = 0;
        int result = 0;
        SWEEP__direction_dialog(r, &dialog_changed, &result);
        *response = result + 5;
        if (*response == SWEEP_BACK || *response == SWEEP_CANCEL) return;
        double unit[3];
        if (!unit_direction(r, "Revolved Body", "The revolution direction is not valid.", unit)) continue;
        std::memcpy(r->direction, unit, sizeof unit);
        // The revolved trim types are bounded by faces and keep their type. Any other type becomes
        // a revolution by axis and angle.
        if (!SWEEP_is_trim_type(r->type)) r->type = SWEEP_TYPE_AXIS_ANGLE;
        b601(r->axis_point, r->direction);
        // The dialog reports into its own flag, so *changed is set only once a value has really
        // gone into the parameters of an edited feature.
        if (parms != nullptr && dialog_changed) {
            store_direction(parms, r->direction_tag, unit);
            *changed = 1;
        }
        double point[3];
        std::memcpy(point, r->axis_point, sizeof point);
        if (SWEEP_dir_has_point(r->direction_tag, point)) {
            // When editing with an unchanged direction, the recorded axis point wins over the one
            // taken from the direction object, so confirming the dialog does not move the axis.
            if (parms != nullptr && !*changed) std::memcpy(point, r->axis_point, sizeof point);
        } else {
            const C_MSG_s title = C_MSG_title("Define revolution point");
            int method = 0, point_response = 0;
            UI_FEAT_point_dialog(&method, &title, 0, &point_response, point);
            if (point_response == SWEEP_BACK) {
                b609(r->axis_point, r->direction);
                continue;
            }
            if (point_response == SWEEP_CANCEL) {
                b609(r->axis_point, r->direction);
                return;
            }
        }
        b609(r->axis_point, r->direction);
        // A point equal to the old one within the record's first tolerance is not stored and does
        // not count as a change. What is stored is scaled to kernel units, while the record keeps
        // the unscaled point.
        if (parms != nullptr && !CMP_is_equal(point, r->axis_point, r->tolerances[0])) {
            log_parms(parms);
            for (int i = 0; i < 3; ++i) parms->revolution_point[i] = point[i] * qxsfac.part_to_kernel;
            *changed = 1;
        }
        std::memcpy(r->axis_point, point, sizeof point);
        return;
    }
}

int SWEEP__edit_trim_faces(SWEEP__ap_s* r, int version, std::uint8_t* changed) {
    *changed = 0;
    const int type = r->type;
    const bool one_face = type == SWEEP_TYPE_TRIM_TO_FACE || type == SWEEP_TYPE_TRIM_TO_BODY ||
                          type == SWEEP_TYPE_REV_TRIM_TO_FACE || type == SWEEP_TYPE_REV_TRIM_OTHER ||
                          type == SWEEP_TYPE_REV_TRIM_LAST;
    const bool two_faces = type == SWEEP_TYPE_TRIM_BETWEEN || type == SWEEP_TYPE_REV_TRIM_BETWEEN;
    // Types without trimming faces answer Back without showing a dialog.
    if (!one_face && !two_faces) return SWEEP_BACK;
    // A positive taper angle together with two trimming faces restricts the choice to planar
    // faces.
    const bool planar_only = two_faces && r->taper_angle > 0;
    const bool extrusion = SWEEP_is_extrude_type(type);
    tag_t body = NULL_TAG;
    // A master feature is looked up through its instance sets: the target body comes from the
    // first of them, and stays NULL_TAG when there are none. The array returned by the query is
    // freed here.
    if (ISET_is_a_master_frec(r->feature)) {
        int count = 0;
        FEATURE_RECORD_p_t* isets = nullptr;
        ISET_ask_isets_of_master(r->feature, &count, &isets);
        if (count > 0) body = BREF_ask_top_target_of_frec(isets[0]);
        SM_free(isets);
    } else {
        body = BREF_ask_top_target_of_frec(r->feature);
    }
    const int time_stamp = r->feature ? FREC_ask_time_stamp(r->feature) : 0;
    const char* prompts[2][2] = {{"Edit extension option on first trimming face", "Edit first trimming face"},
                                 {"Edit extension option on second trimming face", "Edit second trimming face"}};
    int result = MT_BACK_RESPONSE;
    // Shows the dialog once for each face. OK is -2 and moves on; Back, -4, returns 1 and Cancel,
    // -3, returns 2. Leaving at the second face keeps what was accepted for the first in the
    // record, with *changed telling whether it differed.
    for (int face = 0; face < (two_faces ? 2 : 1); ++face) {
        int state = SWEEP_extension_state(r->limit_flags, face);
        const int old_state = state;
        tag_t fref = r->trim_faces[face];
        tag_t face_body = body;
        result = SWEEP__select_trim_to_face_dialog(version, false, planar_only, prompts[face][extrusion ? 0 : 1],
                                                   extrusion, time_stamp, &face_body, &fref, &state);
        if (result != MT_OK_RESPONSE) return result + 5;
        r->limit_flags = SWEEP_with_extension_state(r->limit_flags, face, state);
        if (state != old_state || fref != r->trim_faces[face]) *changed = 1;
        r->trim_faces[face] = fref;
    }
    if (one_face) return result + 5;
    // The both-planar flag is worked out again from the final pair of faces. It needs two faces
    // that are each reported as planar, and is cleared otherwise, so a stale flag cannot outlast a
    // changed face.
    const bool planar = r->trim_faces[0] != NULL_TAG && r->trim_faces[1] != NULL_TAG &&
                        SWEEP__is_planar_face(r->trim_faces[0]) == 1 && SWEEP__is_planar_face(r->trim_faces[1]) == 1;
    if (planar)
        r->limit_flags |= SWEEP_LIM_BOTH_PLANAR;
    else
        r->limit_flags &= ~SWEEP_LIM_BOTH_PLANAR;
    if (Norvik::SWEEP_based_parms* parms = SWEEP_parms_of(r->feature)) {
        log_parms(parms);
        parms->limit_flags = r->limit_flags;
    }
    return result + 5;
}

int SWEEP__select_target_body(SWEEP__ap_s* r) {
    const tag_t old = r->target_body;
    // The present target stays highlighted during the pick so the user can see what is being
    // replaced. It is unhighlighted before the new pick is dealt with.
    if (old != NULL_TAG) DSS_HILT_highlight_object(old);
    b123(kSolidBodyType);
    const C_MSG_s title = C_MSG_title("##01Target Body");
    int response = 0;
    tag_t picked = NULL_TAG;
    for (;;) {
        double pick_point[3] = {0, 0, 0};
        picked = NULL_TAG;
        sel_ftn_select_no_menu_x(&title, trim_body_pick().selection_option, &response, &picked, pick_point);
        // Ends on an empty pick or on a body that passes the time stamp check against the feature.
        // A refused body is unhighlighted and the user is asked again.
        if (picked == NULL_TAG || MODL_check_eid_time_stamp(r->feature, picked, 0)) break;
        mtStatusArea(nat110("Select another body"));
        DSS_HILT_unhighlight_object(picked);
    }
    if (old != NULL_TAG) DSS_HILT_unhighlight_object(old);
    if (picked != NULL_TAG && response >= -2) {
        DSS_HILT_unhighlight_object(picked);
        BREF_set_current_bref(BREF_ask_bref_of_eidbody(picked));
        r->target_body = picked;
    }
    return response;
}

void SWEEP__edit_trim_body(SWEEP__ap_s* r, int* response) {
    // Remembered before the pick, because the selection overwrites the record's target body. The
    // feature is moved to another target only if it had one and the new one differs.
    const tag_t old = r->target_body;
    *response = SWEEP__select_target_body(r);
    if (*response < SWEEP_OK) return;
    r->target_body_ref = BREF_ask_bref_of_eidbody(r->target_body);
    if (old != NULL_TAG && old != r->target_body) BREF_change_target_body(r->feature, r->target_body);
    SWEEP_find_trim_body_limit(r);
}

void SWEEP__define_region_point(SWEEP__ap_s* r, int* response, int* error) {
    *error = 0;
    // Without a cut condition nothing is asked and *response keeps the caller's value, so the
    // caller should set it beforehand.
    if (!SWEEP__ask_cut_condition(r)) return;
    const C_MSG_s title = C_MSG_title("Indicate region point for cut section");
    const C_MSG_s none = C_MSG_title("");
    double position[3] = {0, 0, 0};
    gt1050(&title, &none, &none, 0, 0, nullptr, position, response);
    if (*response == SWEEP_BACK || *response == SWEEP_CANCEL) return;
    tag_t first_list = NULL_TAG;
    const tag_t surface = section_surface(r, &first_list, error);
    if (*error != 0) return;
    double point[3], axis[3];
    view_line(position, point, axis);
    tag_t line = NULL_TAG;
    // The screen point has no depth of its own, so a line through it along the view's depth axis
    // is intersected with the surface. The line's bounds are -10 and 10 about the point, in kernel
    // units.
    KI_crlicu(point, axis, -kLineHalfLength, kLineHalfLength, &line);
    KI_error_set_hit_list(4, kExpectedKernelErrors);
    const double box[6] = {-kBoxHalfSize, -kBoxHalfSize, -kBoxHalfSize, kBoxHalfSize, kBoxHalfSize, kBoxHalfSize};
    int count = 0;
    double* hits = nullptr;
    const int status = KI_incusu(line, surface, box, &count, &hits);
    // The hit array is freed on each way out from here on, including the error returns. The line
    // is deleted straight after the intersection for the same reason.
    brevel::ScopeExit free_hits{[&] { SM_free(hits); }};
    if (line != NULL_TAG) KI_delent(line);
    // Only code 999 is turned into a command error. Other codes go on to the count below and end
    // as a missed region when there is no hit.
    if (status == kKernelFailure) {
        *error = SWEEP_ask_cm_error(kKernelFailure, kCutErrorFirst, kCutErrorSecond);
        return;
    }
    if (count == 0 || hits == nullptr || r->cut_data == nullptr) {
        *error = kRegionMissed;
        return;
    }
    // Uses the first hit, the first three numbers of the array, scaled back from kernel to part
    // units. The cut sheet is built after the point has been stored.
    for (int i = 0; i < 3; ++i) r->cut_data->region_point[i] = hits[i] * qxsfac.kernel_to_part;
    int sheet_error = 0;
    SWEEP__create_cut_sheet(r, &sheet_error);
    if (sheet_error != 0) {
        *error = sheet_error;
        return;
    }
    if (first_list != NULL_TAG) CMP_hilite_glist(1, first_list);
    DSS_TEMP_view_spec_s view{};
    DSS_TEMP_get_view_spec_from_opt(-1, &view);
    DSS_TEMP_display_keldon(&view, r->temporary_display, 11, 1, 0);
    const int code = -1, kind = 3, work = 0;
    gt502(&code, &kind, r->cut_data->region_point, &work);
    if (r->mode == SWEEP_MODE_CREATE) {
        int profile_error = 0;
        SWEEP__set_default_profile(true, r, &profile_error);
    }
}

void SWEEP__choose_guide_direction(SWEEP__ap_s* r, int* response) {
    *response = SWEEP_BACK;
    if (r->guide_count == 0 || r->guide_curves == nullptr) return;
    const C_MSG_s title = C_MSG_title("Choose sweep direction around the closed guide string loop");
    const C_MSG_s entries = C_MSG_entries("Shown Direction*Change Direction*");
    // The response starts as Back, so the menu appears at least once, and Back shows it again.
    // Entries answer from 5 upward: 5 accepts the shown direction and 6 changes it.
    while (*response == SWEEP_BACK) {
        double start[3] = {0, 0, 0}, end[3] = {0, 0, 0};
        SWEEP_ask_qj_endpoints(r->guide_curves[0], start, end);
        // The arrow runs from the start to the end of the first guide curve, so it shows the
        // present order of travel around the loop.
        const double toward[3] = {end[0] - start[0], end[1] - start[1], end[2] - start[2]};
        SWEEP__display_cone_head(0, 2, start, toward);
        int initial = 1, style = 4;
        gt101(&title, &entries, &initial, &style, response);
        SWEEP__display_cone_head(1, 2, start, toward);
    }
    if (*response != 6) return;
    // The order is held in the curve array and in the profile's first string list, so both are
    // reversed. While editing, the lists stored with the feature follow.
    SWEEP_reverse_array(r->guide_curves, r->guide_count);
    if (r->guide_profile && r->guide_profile->strings != NULL_TAG) {
        tag_t first = NULL_TAG;
        KI_gtinli(r->guide_profile->strings, 1, &first);
        if (first != NULL_TAG) SWEEP_reverse_int_list(first);
    }
    if (r->mode == SWEEP_MODE_EDIT) SWEEP__reverse_stored_guide(r);
    mtClearStatusArea();
}

void SWEEP__reverse_stored_guide(SWEEP__ap_s* r) {
    SWEEP_reverse_array(r->section_curves, r->section_count);
    if (r->section_profile && r->section_profile->strings != NULL_TAG) {
        tag_t first = NULL_TAG;
        KI_gtinli(r->section_profile->strings, 1, &first);
        if (first != NULL_TAG) SWEEP_reverse_int_list(first);
    }
    Norvik::SWEEP_based_parms* parms = SWEEP_parms_of(r->feature);
    if (parms == nullptr) return;
    // Reads the whole list into a local copy, reverses it and writes it back with the same length.
    // An absent or empty list is left untouched.
    const auto reverse_tags = [parms](const Norvik::OM::AttributeId& att, const Norvik::OM::VariableArray& member) {
        const int n = member.elements ? member.length : 0;
        if (n == 0) return;
        std::vector<tag_t> tags(n);
        OM_ask_tags(parms, att, tags.data());
        std::reverse(tags.begin(), tags.end());
        OM_set_tags(parms, att, n, tags.data());
    };
    reverse_tags(Norvik::SWEEP_based_parms::guide_grefAttId, parms->guide_gref);
    reverse_tags(Norvik::SWEEP_based_parms::section_grefAttId, parms->section_gref);
    // The lateral labels are plain integers rather than tags, so they need their own read and
    // write calls, but they are reversed in the same way as the two reference lists.
    const int labels = parms->latrl_labels.elements ? parms->latrl_labels.length : 0;
    if (labels > 0) {
        std::vector<int> values(labels);
        OM_ask_ints(parms, Norvik::SWEEP_based_parms::latrl_labelsAttId, values.data());
        std::reverse(values.begin(), values.end());
        OM_set_ints(parms, Norvik::SWEEP_based_parms::latrl_labelsAttId, labels, values.data());
    }
}
