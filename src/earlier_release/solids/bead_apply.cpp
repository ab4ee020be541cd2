// What the Bead dialog does behind its items: the readiness test before OK
// and Apply, the direction, plane and translate choices with their
// sub-dialogs, the law-controlled height, OK/Apply for a new or an edited
// bead, and the edit entry that fills the dialog from a bead feature.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "earlier_release/solids/bead_dialog.h"
#include "frame/scope_guards.h"
#include "hxcore/om_class.h"
#include "hxcore/om_object.h"
#include "hxcore/om_reference.h"
#include "hxcore/sm.h"
#include "hxdialog/gt.h"
#include "hxdisplay/dss_refresh.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeature/feature_body_prep.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec.h"
#include "hxgeom/dplane_geometry.h"
#include "hxgeom/smart_direction.h"
#include "hxmath/math_records.h"
#include "hxmath/wcs_axis.h"
#include "hxmessages/messages.h"
#include "hxmodel/gen_pktpad.h"
#include "hxmodel/varoff.h"
#include "hxmodelgeom/law.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxsteps/law_ui.h"

namespace brevel::bead {
namespace {

constexpr int kEntityPlane = 46, kEntityDatumPlane = 197;
constexpr int kVectorAccepted = 3;
constexpr int kBack = 1, kCancel = 2;
constexpr int kPlaneAccepted = 3, kPlaneAcceptedToo = 5;
constexpr double kPlaneSize = 0.3;

void copy3(const double from[3], double to[3]) { std::copy(from, from + 3, to); }
// The test is on the squared length, so a vector counts from a length of about 1e-10 up. A length
// of 1e-11 squares to 1e-22 and is taken as no vector at all.
bool nonzero(const double v[3]) { return v[0] * v[0] + v[1] * v[1] + v[2] * v[2] > 1e-20; }

// The arrows and the plane on the screen now, so that each is erased once.
struct Shown {
    // Elements 0 to 2 are the point and 3 to 5 the vector, in the order show_arrow gave them to
    // b601, so that erase_directions can pass the same pair to b609.
    std::vector<std::array<double, 6>> arrows;
};
// There is one list for the whole process and not one for each BeadState, which is why
// erase_directions has no use for its argument.
Shown& shown() {
    static Shown s;
    return s;
}

// The work-coordinate axis of "+XC", "+YC" or "+ZC" (offset from the first of them).
void wcs_axis(int offset, double vector[3]) { b602(2 * offset + 1, vector); }

// A plane's point and matrix (rows X, Y, normal) from its normal and point.
void plane_of_normal(const double normal[3], const double point[3], double plane[12]) {
    double z[3] = {0, 0, 1};
    qxnrm2(normal, z);
    // The seed must not lie along the normal, or the cross product below would shrink to nothing.
    // A normal within about 26 degrees of the X axis (a component of 0.9 or more, either sign)
    // takes Y as its seed, any other takes X.
    const bool along_x = std::fabs(z[0]) >= 0.9;
    const double seed[3] = {along_x ? 0.0 : 1.0, along_x ? 1.0 : 0.0, 0.0};
    double x[3] = {seed[1] * z[2] - seed[2] * z[1], seed[2] * z[0] - seed[0] * z[2], seed[0] * z[1] - seed[1] * z[0]};
    qxnrm2(x, x);
    // Y is normal cross X, which makes the three rows right-handed. For the normal (0,0,1) the
    // seed is (1,0,0), X comes out as (0,-1,0) and Y as (1,0,0).
    const double y[3] = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
    // The twelve numbers are the point at 0, the X row at 3, the Y row at 6 and the normal at 9.
    // show_directions relies on this when it passes the array and the array plus 3.
    copy3(point, plane);
    copy3(x, plane + 3);
    copy3(y, plane + 6);
    copy3(z, plane + 9);
}

// The translate vector's origin: the record keeps none.
const double kOrigin[3] = {0, 0, 0};

// The value of a text as a temporary system expression of the work part; false when it is none.
bool text_value(const char* text, double* value) {
    tag_t exp = NULL_TAG;
    if (EXP_create_system_exp(CONTEXT_ask_work_part(), text, &exp) != 0 || exp == NULL_TAG) return false;
    // The outcome of the read is kept until the expression is deleted, so a failed read leaves no
    // temporary expression in the part either.
    const bool read = EXP_ask_value_of_exp(exp, value) == 0;
    EXP_delete_exp(exp);
    return read;
}

// ---- readiness ----

struct Readiness {
    // `missing` answers true when the row blocks OK and Apply; `step` is then the step the user
    // still has to fill.
    const char* message;
    int step;
    bool (*missing)(UI_STEPS_data_p data, const BeadState& s);
};
bool empty_step(UI_STEPS_data_p data, int step) { return step_objects(data, step).empty(); }
// The order of the rows matters: ready() stops at the first row that is missing something, so with
// neither a placement face nor a centerline the user is asked for the face first.
const Readiness kReadiness[] = {
    {"Must select a placement face", PLACEMENT_STEP,
     [](UI_STEPS_data_p, const BeadState& s) { return s.placement.empty(); }},
    {"Must select at least one centerline", CENTERLINE_STEP,
     [](UI_STEPS_data_p d, const BeadState&) { return empty_step(d, CENTERLINE_STEP); }},
    {"Must select a datum axis or choose a direction option", PROJECTION_STEP,
     [](UI_STEPS_data_p d, const BeadState& s) {
         return s.record.direction_option == DIRECTION_DATUM_AXIS && empty_step(d, PROJECTION_STEP);
     }},
    {"Must select a plane or choose a direction option", ORIENTATION_STEP,
     [](UI_STEPS_data_p d, const BeadState& s) {
         // Both plane options are tested, because a selected plane starts as ORIENT_PLANE in
         // direction_chosen and may become ORIENT_DATUM_PLANE in take_directions after an Apply.
         const int o = s.record.orientation_option;
         return (o == ORIENT_DATUM_PLANE || o == ORIENT_PLANE) && empty_step(d, ORIENTATION_STEP);
     }},
    {"Must select a datum axis or choose a direction option", SECTION_STEP,
     [](UI_STEPS_data_p d, const BeadState& s) {
         return s.record.section_axis_option == SECTION_DATUM_AXIS && empty_step(d, SECTION_STEP);
     }},
    {"Must select a face or change secondary definition option", SECONDARY_STEP,
     [](UI_STEPS_data_p d, const BeadState& s) {
         const int def = s.record.secondary_definition;
         // The shape is tested too, since the record keeps a U bead's definition while another
         // shape is chosen. Either stored face references or objects in the step, such as a plane,
         // satisfy the row.
         return s.record.shape == BEAD_SHAPE_U && (def == OFFSET_SELECTED || def == TRANSLATE_SELECTED) &&
                s.secondary.empty() && empty_step(d, SECONDARY_STEP);
     }},
};

// ---- apply ----

int count_of(const std::vector<tag_t>& v) { return static_cast<int>(v.size()); }

// The secondary face kind and its plane from step 6's objects; 0 or BEAD_ERR_TWO_PLANES.
int take_secondary(BeadState& s, int def, const std::vector<tag_t>& objects) {
    BEAD_data_s& r = s.record;
    const bool on_placement = def == OFFSET_PLACEMENT || def == TRANSLATE_PLACEMENT;
    const bool on_selected = def == OFFSET_SELECTED || def == TRANSLATE_SELECTED;
    // Cleared before any case is chosen, so that a plane taken by an earlier Apply does not
    // outlive a change of definition.
    r.secondary_plane = NULL_TAG;
    if (on_placement) {
        r.secondary_kind = SECONDARY_PLACEMENT;
        return 0;
    }
    if (!on_selected) {
        r.secondary_kind = SECONDARY_NONE;
        return 0;
    }
    // The kind starts as faces and changes when a plane turns up among the objects. Two faces give
    // SECONDARY_FACES, one datum plane gives SECONDARY_DATUM_PLANE, and a second plane of either
    // type ends the search with the error.
    r.secondary_kind = SECONDARY_FACES;
    int planes = 0;
    for (tag_t object : objects) {
        const int type = RM_ask_entity_type(object);
        if (type != kEntityDatumPlane && type != kEntityPlane) continue;
        if (++planes > 1) return BEAD_ERR_TWO_PLANES;
        r.secondary_kind = type == kEntityDatumPlane ? SECONDARY_DATUM_PLANE : SECONDARY_PLANE;
        r.secondary_plane = object;
    }
    return 0;
}

// The datum axes and the orientation plane the steps hold.
void take_directions(BeadState& s, const std::vector<tag_t>& axis, const std::vector<tag_t>& planes,
                     const std::vector<tag_t>& section) {
    BEAD_data_s& r = s.record;
    // The option is tested along with the step, because an axis may still sit in the step after
    // the user has moved to another direction option; it is then left out.
    if (!axis.empty() && r.direction_option == DIRECTION_DATUM_AXIS) {
        r.projection_axis = axis.front();
        // The axis tag is stored whether or not its direction can be read; the vector is passed
        // through qxnrm2 only after a successful read.
        if (DAXIS_ask_direction(axis.front(), r.projection_vector) == 0) qxnrm2(r.projection_vector, r.projection_vector);
    }
    if (!section.empty() && r.section_axis_option == SECTION_DATUM_AXIS) {
        r.section_axis = section.front();
        if (DAXIS_ask_direction(section.front(), r.section_vector) == 0) qxnrm2(r.section_vector, r.section_vector);
    }
    const int o = r.orientation_option;
    // For the other options orientation_plane stays as direction_chosen left it, for instance as
    // the copy of the specified plane.
    if (planes.empty() || (o != ORIENT_DATUM_PLANE && o != ORIENT_PLANE)) return;
    const tag_t plane = planes.front();
    double point[3] = {0, 0, 0}, normal[3] = {0, 0, 1};
    // The type of the object decides here, not the option: direction_chosen records ORIENT_PLANE
    // for any selected plane, and the two types are read through different host calls.
    if (RM_ask_entity_type(plane) == kEntityDatumPlane) {
        r.orientation_option = ORIENT_DATUM_PLANE;
        DPLANE_ask_point(plane, point);
        DPLANE_ask_direction(plane, normal);
    } else {
        r.orientation_option = ORIENT_PLANE;
        GEN_PKTPAD_qj_plane_info(plane, point, normal);
    }
    r.orientation_object = plane;
    plane_of_normal(normal, point, r.orientation_plane);
}

// The record as the host reads it: the arrays of the steps, and the texts of the shape.
BEAD_data_s written_record(BeadState& s) {
    // The copy is shallow. Its three array pointers lead into the vectors of `s`, so those vectors
    // must not change or go away while `out` is in use, and the arrays must not be freed through
    // it.
    BEAD_data_s out = s.record;
    out.placement_frefs = s.placement.empty() ? nullptr : s.placement.data();
    out.n_placement_faces = count_of(s.placement);
    out.secondary_frefs = s.secondary.empty() ? nullptr : s.secondary.data();
    out.n_secondary_faces = count_of(s.secondary);
    out.centerlines = s.centerlines.empty() ? nullptr : s.centerlines.data();
    out.n_centerlines = count_of(s.centerlines);
    // For these two definitions the dialog's height text also serves as the distance from the
    // selected faces, so the host finds it under both indices.
    if (out.shape == BEAD_SHAPE_U &&
        (out.secondary_definition == OFFSET_SELECTED || out.secondary_definition == TRANSLATE_SELECTED))
        std::strcpy(out.texts[BEAD_TEXT_SELECTED_DISTANCE], out.texts[BEAD_TEXT_HEIGHT]);
    // The circular radius and the V angle live outside the record, so that the U texts in s.record
    // survive a change of shape. They replace the U texts in this copy alone.
    if (out.shape == BEAD_SHAPE_CIRCULAR) std::strcpy(out.texts[BEAD_TEXT_RADIUS], s.circular_radius);
    if (out.shape == BEAD_SHAPE_V) std::strcpy(out.texts[BEAD_TEXT_ANGLE], s.v_angle);
    return out;
}

// A U or V bead needs a width above zero (a V bead may leave it at zero and
// give a height): the user reads the text, nothing is made.
int check_width(const BEAD_data_s& out) {
    if (out.shape == BEAD_SHAPE_CIRCULAR) return 0;
    const char* text = out.texts[BEAD_TEXT_PLACEMENT_WIDTH];
    double width = 0;
    if (!text_value(text, &width)) return 0;  // the host's check names a text that is no value
    // A width of 0 passes for a V bead and is refused for a U bead; a width of -1 is refused for
    // both.
    if (width > 0 || (out.shape == BEAD_SHAPE_V && width == 0)) return 0;
    const char* lines[] = {"Width must be greater than zero", text};
    mtMessage(MT_MESSAGE_ERROR, lines, 2);
    return BEAD_ERR_REPORTED;
}

// Informs without changing the record or stopping the command. A V bead with width 5 and height 3
// brings the message; with width 0 and height 3, or with a text that has no value, nothing is
// shown.
void warn_v_height(const BEAD_data_s& out) {
    double width = 0, height = 0;
    if (!text_value(out.texts[BEAD_TEXT_PLACEMENT_WIDTH], &width) || !text_value(out.texts[BEAD_TEXT_HEIGHT], &height))
        return;
    if (width == 0 || height == 0) return;
    const char* lines[] = {"Specified height will be ignored when width is given"};
    mtMessage(MT_MESSAGE_INFORMATION, lines, 1);
}

// Writes the edited bead: expressions for the texts that have none, the
// check, the update, the log; temporary expressions nothing took go again.
int write_edit(BEAD_data_s& out) {
    const tag_t part = CONTEXT_ask_work_part();
    // Holds just the expressions created in this call, so that the cleanup at the end does not
    // touch those the record already had.
    std::vector<tag_t> made;
    int code = 0;
    for (int i = 0; i < BEAD_TEXT_COUNT && code == 0; ++i) {
        // The radius copy is left out because it is made below from the evaluated radius and not
        // from a text of the dialog.
        if (out.expressions[i] != NULL_TAG || out.texts[i][0] == '\0' || i == BEAD_TEXT_RADIUS_COPY) continue;
        code = EXP_create_system_exp(part, out.texts[i], &out.expressions[i]);
        if (code == 0) made.push_back(out.expressions[i]);
    }
    if (code == 0 && out.shape == BEAD_SHAPE_CIRCULAR) {
        double radius = 0;
        code = EXP_ask_value_of_exp(out.expressions[BEAD_TEXT_RADIUS], &radius);
        if (code == 0) {
            // The copy takes the number and not the formula: a radius text of "2*3" gives a copy
            // text of "6". This has to follow the loop above, which creates the radius expression
            // that is evaluated here.
            std::snprintf(out.texts[BEAD_TEXT_RADIUS_COPY], BEAD_TEXT_SIZE, "%.15g", radius);
            code = EXP_create_system_exp(part, out.texts[BEAD_TEXT_RADIUS_COPY], &out.expressions[BEAD_TEXT_RADIUS_COPY]);
            if (code == 0) made.push_back(out.expressions[BEAD_TEXT_RADIUS_COPY]);
        }
    }
    // Each stage runs only if the ones before it succeeded, so a bead that fails the check is
    // neither updated nor logged.
    if (code == 0) code = BEAD_check_data(&out);
    if (code == 0) code = BEAD_update_frec(&out, 2, out.feature);
    if (code == 0) UPDATE_log_object_to_update(out.feature->Tag());
    // This runs after a failure as well. An expression that some object now refers to stays, and
    // the others are deleted, so a refused edit does not fill the part with leftovers.
    for (tag_t exp : made)
        if (OM_count_referencing_top_objects(exp, Norvik::OM::ObjectClassId) == 0) EXP_delete_exp(exp);
    return code;
}

// ---- law ----

// The law dialog's control list: the second and third law types are not offered.
struct LawTypes {
    C_MSG_s messages[8];
    LawTypes() {
        // The first entry names the list, so law type n stands at index n; the two NOOP entries at
        // 2 and 3 are the types held back.
        const char* texts[8] = {"CONTROL_LAW_TYPES", "ALLOW", "NOOP", "NOOP", "ALLOW", "ALLOW", "ALLOW", "ALLOW"};
        for (int m = 0; m < 8; ++m) messages[m] = C_MSG_title(texts[m]);
    }
};

// ---- editing ----

std::vector<tag_t> distinct_faces(const std::vector<tag_t>& frefs) {
    // Several face references may lead to the same face. It is listed once, at the place where it
    // was first met, and references that yield no face are dropped.
    std::vector<tag_t> faces;
    for (tag_t fref : frefs) {
        tag_t face = NULL_TAG;
        FREF_ask_face_of_fref_1(fref, 1, FREF_ask_top_target_of_fref(fref), &face);
        if (face != NULL_TAG && std::find(faces.begin(), faces.end(), face) == faces.end()) faces.push_back(face);
    }
    return faces;
}

// Takes over an array the host allocated: the items are copied, the array is freed, and the
// caller's pointer and count are cleared so that the record no longer refers to freed memory. A
// null pointer or a count of 0 gives an empty vector.
std::vector<tag_t> taken_array(tag_t*& items, int& count) {
    std::vector<tag_t> kept = items != nullptr && count > 0 ? std::vector<tag_t>(items, items + count) : std::vector<tag_t>{};
    SM_free(items);
    items = nullptr;
    count = 0;
    return kept;
}

// The steps of an edited bead and the choices of item 8 that go with them.
std::vector<std::vector<tag_t>> edit_steps(BeadState& s) {
    // This turns the stored options back into dialog choices, roughly the reverse of
    // direction_chosen. A fixed direction comes back as SPECIFIED_VECTOR even if it was once
    // picked as +XC, since the record holds the vector and not the way it was chosen.
    BEAD_data_s& r = s.record;
    std::vector<std::vector<tag_t>> steps(STEP_COUNT);
    steps[PLACEMENT_STEP] = distinct_faces(s.placement);
    steps[CENTERLINE_STEP] = s.centerlines;
    if (r.direction_option == DIRECTION_DATUM_AXIS && r.projection_axis != NULL_TAG) {
        steps[PROJECTION_STEP] = {r.projection_axis};
        r.direction_choice = SELECTED_DIRECTION;
    } else {
        r.direction_choice = r.direction_option == DIRECTION_FIXED ? SPECIFIED_VECTOR : NORMAL_TO_STRING;
    }
    if (r.section_axis_option == SECTION_DATUM_AXIS && r.section_axis != NULL_TAG) {
        steps[SECTION_STEP] = {r.section_axis};
        r.section_axis_choice = SELECTED_DIRECTION;
    } else {
        r.section_axis_choice = r.section_axis_option == SECTION_REVERSED_NORMALS ? REVERSED_FACE_NORMALS
                                : r.section_axis_option == SECTION_FACE_NORMALS  ? FACE_NORMALS
                                                                                 : SPECIFIED_VECTOR;
    }
    if ((r.orientation_option == ORIENT_DATUM_PLANE || r.orientation_option == ORIENT_PLANE) &&
        r.orientation_object != NULL_TAG) {
        steps[ORIENTATION_STEP] = {r.orientation_object};
        r.orientation_choice = SELECTED_PLANE;
    } else {
        r.orientation_choice = r.orientation_option == ORIENT_NORMAL_TO_STRING ? NORMAL_TO_STRING : SPECIFIED_PLANE;
    }
    // A plane is offered as the object itself, while faces have to be found again from their
    // references. take_secondary tells the two apart by entity type on the next Apply.
    if (r.secondary_kind == SECONDARY_DATUM_PLANE || r.secondary_kind == SECONDARY_PLANE)
        steps[SECONDARY_STEP] = {r.secondary_plane};
    else
        steps[SECONDARY_STEP] = distinct_faces(s.secondary);
    // The vectors the bead keeps are offered as "Specified Vector".
    if (r.direction_option == DIRECTION_FIXED) s.projection_vector.kept = true, copy3(r.projection_vector, s.projection_vector.vector);
    if (r.section_axis_option == SECTION_FIXED) s.section_vector.kept = true, copy3(r.section_vector, s.section_vector.vector);
    // Marking the vector as kept also settles what happens on cancel: run_translate_dialog then
    // returns to this vector and not to the XC axis.
    if (r.translate_direction == TRANSLATE_SPECIFIED) s.translate_vector.kept = true, copy3(r.translate_vector, s.translate_vector.vector);
    return steps;
}

}  // namespace

// A zero vector is neither drawn nor remembered. Directions that are not known yet, such as those
// direction_chosen sets to zero for a datum axis, therefore leave no arrow.
void show_arrow(const double point[3], const double vector[3]) {
    if (!nonzero(vector)) return;
    b601(point, vector);
    shown().arrows.push_back({point[0], point[1], point[2], vector[0], vector[1], vector[2]});
}

void show_directions(const BeadState& s) {
    const BEAD_data_s& r = s.record;
    if (r.direction_option == DIRECTION_FIXED) show_arrow(r.projection_point, r.projection_vector);
    if (r.section_axis_option == SECTION_FIXED) show_arrow(r.section_point, r.section_vector);
    const int def = r.secondary_definition;
    // The translate vector has a meaning for U beads with a translate definition only. The record
    // may still hold one from an earlier choice, so both are tested before it is drawn.
    if (r.shape == BEAD_SHAPE_U && (def == TRANSLATE_PLACEMENT || def == TRANSLATE_SELECTED))
        show_arrow(kOrigin, r.translate_vector);
    // Depends on a plane having been specified and not on the current orientation choice, so the
    // plane is also drawn while another choice is active.
    if (r.plane_specified != 0) {
        DSS_TEMP_view_spec_s work_view{};
        DSS_TEMP_get_view_spec_from_opt(-1, &work_view);
        DSS_TEMP_display_plane(&work_view, 3, r.specified_plane, r.specified_plane + 3, kPlaneSize, true);
    }
}

void erase_directions(const BeadState&) {
    std::vector<std::array<double, 6>> arrows;
    // The shared list is emptied before the first arrow is erased, so a call that breaks off
    // cannot lead to the same arrow being erased again later.
    arrows.swap(shown().arrows);
    brevel::end_each(arrows, [](const std::array<double, 6>& a) { b609(a.data(), a.data() + 3); });
}

// The out parameters are written only when the answer is false, so a caller must not read them
// after true.
logical ready(UI_STEPS_data_p data, int* step, int* item, const char** message, int* value) {
    const BeadState& s = state_of(data);
    for (const Readiness& r : kReadiness) {
        if (!r.missing(data, s)) continue;
        *step = r.step;
        *item = -1;
        *message = r.message;
        *value = 0;
        return false;
    }
    return true;
}

// Gathers what the steps hold into the record, makes the host's copy from it, and then creates or
// rewrites the bead. Any nonzero code ends the command before the part is changed by the later
// stages.
int apply(UI_STEPS_data_p data) {
    BeadState& s = state_of(data);
    BEAD_data_s& r = s.record;
    // Stored in the state and not in a local, because written_record hands the host a pointer to
    // this vector.
    s.centerlines = step_objects(data, CENTERLINE_STEP);
    const std::vector<tag_t> axis = step_objects(data, PROJECTION_STEP);
    const std::vector<tag_t> planes = step_objects(data, ORIENTATION_STEP);
    const std::vector<tag_t> section = step_objects(data, SECTION_STEP);
    const std::vector<tag_t> secondary = r.shape == BEAD_SHAPE_U ? step_objects(data, SECONDARY_STEP) : std::vector<tag_t>{};
    // A V or circular bead has no secondary face; the dialog keeps the
    // user's definition for a switch back to U.
    const int definition = r.shape == BEAD_SHAPE_U ? r.secondary_definition : NO_DEFINITION;
    if (const int code = take_secondary(s, definition, secondary); code != 0) return code;
    take_directions(s, axis, planes, section);
    // The copy must come after take_secondary and take_directions, which write to s.record; what
    // they set later would not reach `out`.
    BEAD_data_s out = written_record(s);
    out.secondary_definition = definition;
    if (const int code = check_width(out); code != 0) return code;
    if (out.shape == BEAD_SHAPE_V) warn_v_height(out);
    // A feature in the record marks an edit; reset and edit runs differ here in nothing else.
    if (out.feature == nullptr) {
        FEATURE_RECORD_s* made = nullptr;
        return BEAD_construct_frec(&out, &made);
    }
    return write_edit(out);
}

void direction_chosen(BeadState& s, int step, int choice) {
    BEAD_data_s& r = s.record;
    // The old arrows go first, while the list still matches the screen; the new ones are drawn at
    // the end from the changed record.
    erase_directions(s);
    if (step == PROJECTION_STEP) {
        r.direction_choice = choice;
        switch (choice) {
        // The zero vector stands until take_directions reads the axis on Apply, so no arrow of the
        // former choice is drawn in the meantime.
        case SELECTED_DIRECTION: r.direction_option = DIRECTION_DATUM_AXIS, std::fill_n(r.projection_vector, 3, 0.0); break;
        case PLUS_XC:
        case PLUS_YC:
        // The three axis entries are consecutive, so the difference is the axis offset: PLUS_YC is
        // 3 and PLUS_XC is 2, which gives 1, and wcs_axis then asks b602 for 3.
        case PLUS_ZC: r.direction_option = DIRECTION_FIXED, wcs_axis(choice - PLUS_XC, r.projection_vector); break;
        case SPECIFIED_VECTOR: r.direction_option = DIRECTION_FIXED, copy3(s.projection_vector.vector, r.projection_vector); break;
        default: r.direction_option = DIRECTION_NORMAL_TO_STRING, r.direction_choice = NORMAL_TO_STRING; break;
        }
    } else if (step == ORIENTATION_STEP) {
        r.orientation_choice = choice;
        switch (choice) {
        case SELECTED_PLANE: r.orientation_option = ORIENT_PLANE; break;
        case SPECIFIED_PLANE:
            r.orientation_option = ORIENT_SPECIFIED;
            // Copied and not shared, so specified_plane is still there when the user tries another
            // choice and comes back.
            std::copy(r.specified_plane, r.specified_plane + 12, r.orientation_plane);
            break;
        default: r.orientation_option = ORIENT_NORMAL_TO_STRING, r.orientation_choice = NORMAL_TO_STRING; break;
        }
    } else if (step == SECTION_STEP) {
        r.section_axis_choice = choice;
        switch (choice) {
        case SELECTED_DIRECTION: r.section_axis_option = SECTION_DATUM_AXIS, std::fill_n(r.section_vector, 3, 0.0); break;
        case PLUS_XC:
        case PLUS_YC:
        case PLUS_ZC: r.section_axis_option = SECTION_FIXED, wcs_axis(choice - PLUS_XC, r.section_vector); break;
        case FACE_NORMALS: r.section_axis_option = SECTION_FACE_NORMALS; break;
        case REVERSED_FACE_NORMALS: r.section_axis_option = SECTION_REVERSED_NORMALS; break;
        case SPECIFIED_VECTOR: r.section_axis_option = SECTION_FIXED, copy3(s.section_vector.vector, r.section_vector); break;
        default: r.section_axis_option = SECTION_FIXED; break;
        }
    }
    // Indexed by step from PROJECTION_STEP on, so the section step (4) takes entry 2. The record's
    // choice is shown and not the argument, since the default branches above may have replaced it
    // with NORMAL_TO_STRING.
    const int kept[] = {r.direction_choice, r.orientation_choice, r.section_axis_choice};
    if (step >= PROJECTION_STEP && step <= SECTION_STEP) {
        s.direction_value = kept[step - PROJECTION_STEP];
        show_value(s, DIRECTION, s.direction_value);
    }
    show_directions(s);
}

void translate_chosen(BeadState& s, int choice) {
    BEAD_data_s& r = s.record;
    erase_directions(s);
    r.translate_direction = choice;
    // TRANSLATE_XC is 0, so TRANSLATE_ZC gives offset 2. TRANSLATE_NEW matches neither test and
    // leaves the vector as it was.
    if (choice >= TRANSLATE_XC && choice <= TRANSLATE_ZC) wcs_axis(choice - TRANSLATE_XC, r.translate_vector);
    if (choice == TRANSLATE_SPECIFIED) copy3(s.translate_vector.vector, r.translate_vector);
    show_directions(s);
}

int run_vector_dialog(UI_STEPS_data_p data) {
    BeadState& s = state_of(data);
    BEAD_data_s& r = s.record;
    // Every step other than the projection step is treated as the section step, so this dialog
    // must be started from one of those two.
    const bool projection = UI_STEPS_ask_step(data) == PROJECTION_STEP;
    KeptVector& kept = projection ? s.projection_vector : s.section_vector;
    double* vector = projection ? r.projection_vector : r.section_vector;
    double* point = projection ? r.projection_point : r.section_point;
    const C_MSG_s cue = C_MSG_title(projection ? "Centerline Projection Vector" : "Section Axis Vector");
    int method = 0, option = 0, mode = 1, response = 0;
    // The dialog works on a copy of the vector, so a cancelled or zero answer does not reach the
    // record through it. The point is handed over directly.
    double given[3];
    copy3(vector, given);
    erase_directions(s);
    b600a(&cue, &method, &option, &mode, given, point, &response);
    const int step = projection ? PROJECTION_STEP : SECTION_STEP;
    if (response == kVectorAccepted && nonzero(given)) {
        if (!kept.kept) kept.kept = true, copy3(given, kept.vector);
        direction_chosen(s, step, SPECIFIED_VECTOR);
        copy3(given, vector);
    } else {
        // Without a usable answer the choice returns to the vector kept earlier, or to selecting
        // an axis if none was ever kept.
        direction_chosen(s, step, kept.kept ? SPECIFIED_VECTOR : SELECTED_DIRECTION);
    }
    // direction_chosen drew its arrows before the last change to the vector, so they are drawn
    // again from the record as it now stands.
    erase_directions(s);
    show_directions(s);
    return 0;
}

int run_plane_dialog(UI_STEPS_data_p data) {
    BeadState& s = state_of(data);
    BEAD_data_s& r = s.record;
    const C_MSG_s cue = C_MSG_title("Specify Plane");
    int option = 0, response = 0;
    V7040_plane_s plane{};
    double point[3] = {0, 0, 0};
    erase_directions(s);
    v7040(&cue, &option, &response, &plane, point);
    // The normal is tested as well as the response, because plane_of_normal cannot build a matrix
    // from a zero normal.
    if ((response == kPlaneAccepted || response == kPlaneAcceptedToo) && nonzero(plane.normal)) {
        plane_of_normal(plane.normal, point, r.specified_plane);
        r.plane_specified = 1;
    }
    // Runs after a cancel too: a plane specified earlier stays in force, and without one the
    // choice goes back to selecting a plane.
    direction_chosen(s, ORIENTATION_STEP, r.plane_specified != 0 ? SPECIFIED_PLANE : SELECTED_PLANE);
    return 0;
}

int run_translate_dialog(UI_STEPS_data_p data) {
    BeadState& s = state_of(data);
    BEAD_data_s& r = s.record;
    const C_MSG_s cue = C_MSG_title("Translation Vector");
    int method = 0, option = 0, mode = 1, response = 0;
    double given[3];
    copy3(r.translate_vector, given);
    double point[3] = {0, 0, 0};
    erase_directions(s);
    b600a(&cue, &method, &option, &mode, given, point, &response);
    if (response == kVectorAccepted && nonzero(given)) s.translate_vector.kept = true, copy3(given, s.translate_vector.vector);
    // After a cancel the vector kept earlier is used again; if there is none, the choice falls
    // back to the XC axis.
    translate_chosen(s, s.translate_vector.kept ? TRANSLATE_SPECIFIED : TRANSLATE_XC);
    return 0;
}

void free_law(BeadState& s) {
    // The record lets go first: a host error part-way frees nothing twice.
    MODL_law_t_data* law = s.record.law;
    s.record.law = nullptr;
    if (law == nullptr) return;
    // The two profiles are deleted one by one only for a bead being edited, so record.feature must
    // still be set when this is called. Each pointer is cleared before its profile is deleted, so
    // MODL_law_td_free below no longer meets it.
    if (s.record.feature != nullptr)
        for (CM_profile** profile : {&law->spine, &law->second_profile}) {
            CM_profile* kept = *profile;
            *profile = nullptr;
            if (kept != nullptr) CMP_delete_profile(kept);
        }
    MODL_law_td_free(law);
}

int run_law_dialog(UI_STEPS_data_p data) {
    static const LawTypes types;
    BeadState& s = state_of(data);
    // Starts as cancel, so a law dialog that ends without setting a response counts as cancelled.
    int response = kCancel;
    // A law that is already there is edited in place and stays whatever the response; the Back and
    // Cancel handling below concerns a newly created law.
    if (s.record.law != nullptr) {
        MODL_law_ui_td_edit(false, types.messages, 0, s.record.law, &response);
        s.law_controlled = 1;
        return 0;
    }
    s.record.law = MODL_law_cre_new_td(0);
    if (s.record.law == nullptr) {
        s.law_controlled = 0;
        return UI_STEPS_BACK;
    }
    s.record.law->feature = s.record.feature;
    logical keep = false;
    MODL_law_ui_td_cre(false, types.messages, 0, s.record.law, &response, &keep);
    if (response == kBack || response == kCancel) {
        // The unfinished law is dropped together with the toggle value, so that record.law and
        // law_controlled keep agreeing.
        free_law(s);
        s.law_controlled = 0;
        return UI_STEPS_BACK;
    }
    s.law_controlled = 1;
    return 0;
}

void host_command_notified(BeadState& s) {
    std::fill(std::begin(s.record.expressions), std::end(s.record.expressions), NULL_TAG);
    MODL_law_t_data* law = s.record.law;
    if (law == nullptr) return;
    bool stale = false;
    // Profiles that are no longer valid are set to null first, because free_law would otherwise
    // try to delete them. If one of the two is stale the whole law goes, including the profile
    // that is still valid.
    for (CM_profile** profile : {&law->spine, &law->second_profile})
        if (*profile != nullptr && !OM_valid_pointer(*profile)) *profile = nullptr, stale = true;
    if (!stale) return;
    free_law(s);
    s.law_controlled = 0;
    show_value(s, LAW, 0);
}

int edit_bead(Norvik::FEATURE_RECORD* feature, int* response) {
    BeadState& s = state();
    s.editing = true;
    reset_record(s);
    char u_radius[BEAD_TEXT_SIZE], u_angle[BEAD_TEXT_SIZE];
    // Saved after the reset and before the bead is read, because BEAD_read_frec fills the same
    // record whose texts the defaults are needed for.
    std::strcpy(u_radius, s.default_u_radius);
    std::strcpy(u_angle, s.default_u_angle);
    FMI_invoke_highlight(feature, false);
    const int read = BEAD_read_frec(feature, &s.record);
    int result = UI_STEPS_CANCEL;
    if (read == 0) {
        BEAD_data_s& r = s.record;
        // From here the state's vectors own the arrays and the record's pointers are null;
        // written_record sets the pointers again in its copy on Apply.
        s.placement = taken_array(r.placement_frefs, r.n_placement_faces);
        s.secondary = taken_array(r.secondary_frefs, r.n_secondary_faces);
        s.centerlines = taken_array(r.centerlines, r.n_centerlines);
        if (r.shape == BEAD_SHAPE_CIRCULAR) {
            // The host keeps the radius of either shape in one text, the dialog in two. A circular
            // bead of radius "5" shows 5 in the circular field, and the U field gets its default
            // back.
            std::strcpy(s.circular_radius, r.texts[BEAD_TEXT_RADIUS]);
            std::strcpy(r.texts[BEAD_TEXT_RADIUS], u_radius);
        } else if (r.shape == BEAD_SHAPE_V) {
            std::strcpy(s.v_angle, r.texts[BEAD_TEXT_ANGLE]);
            std::strcpy(r.texts[BEAD_TEXT_ANGLE], u_angle);
        }
        // A V or circular bead is written with NO_DEFINITION (-1). DEF_HEIGHT gives the dialog a
        // valid entry should the user switch the shape to U.
        if (r.secondary_definition < 0) r.secondary_definition = DEF_HEIGHT;
        // The edit writes expressions of the texts the user sees: links read
        // back with the bead would keep its old values.
        std::fill(std::begin(r.expressions), std::end(r.expressions), NULL_TAG);
        result = run_dialog(s, UI_STEPS_EDIT, edit_steps(s));
    }
    // The order counts: free_law looks at record.feature to decide about the law's profiles, so
    // the feature is cleared after it. This part also runs when the bead could not be read.
    free_arrays(s);
    free_law(s);
    s.record.feature = nullptr;
    s.editing = false;
    // The result starts as UI_STEPS_CANCEL, so a bead that could not be read answers 2 just as a
    // cancelled dialog does; any other result answers 3.
    if (response != nullptr) *response = result == UI_STEPS_CANCEL ? 2 : 3;
    // A bead the host cannot read is no edit: its code, not a silent success.
    return read;
}

}  // namespace brevel::bead
