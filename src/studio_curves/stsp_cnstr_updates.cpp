// How a position's constraints change in answer to the user: one drag step
// or snap on its marker or on a part of its specify-constraint tool, a
// symmetry taken from a datum, a G1 direction turned to an arrow of the uv
// tool, automatic inference switched on or off, the inference method read
// back from a stored curve, and deleting constraints. New values are made
// as smart objects by the command's geometry services and attached with
// set_constraint, which keeps the attached objects' identities.
#include <cmath>

#include "handles/handle_client.h"
#include "handles/handle_records.h"
#include "hxassemblyref/occ.h"
#include "hxcore/om_attribute.h"
#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxdialog/infer_pt.h"
#include "hxdialog/sel.h"
#include "hxentity/entity.h"
#include "hxgeom/smart_direction.h"
#include "hxgeom/smart_object.h"
#include "hxgeom/smart_point.h"
#include "hxgeom/smart_scalar.h"
#include "hxmath/math_records.h"
#include "hxmath/vec3.h"
#include "hxmessages/messages.h"
#include "hxmodelgeom/crvanl.h"
#include "hxpartdoc/part.h"
#include "studio_curves/stsp_classes.h"
#include "studio_curves/stsp_cnstr_internal.h"
#include "studio_curves/stsp_status.h"
#include "studio_curves/stsp_ui.h"
#include "studio_curves/stsp_ui_geometry.h"

namespace {

// Compared with squared lengths, so it stands for a length of 1e-10.
constexpr double kTiny2 = 1e-20;
// Smallest dot product that counts as lying on the forward side of a direction; values at or
// around zero count as not forward.
constexpr double kSideTolerance = 1e-10;
// Largest difference at which two curve or surface parameters are taken as the same.
constexpr double kParameterTolerance = 1e-10;
constexpr double kDegreesPerRadian = 57.29577951308235;
constexpr int kAngleDimensionality = 5;
constexpr const char* kOtherPart = "G1, G2 or G3 constraint from an object in a different part is not yet supported.";
// Lies below 200, so the tests for failure in this file, > 199 and >= 200, let it pass as success.
constexpr int kStatusChanged = 107;

double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
// Squared distance. Callers compare it with kTiny2 directly and take the root themselves where
// they need a length.
double distance2(const double a[3], const double b[3]) {
    const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return dot(d, d);
}

// Methods 0, 1 and 2 infer from an object. The specified method and -1, which stands for none,
// fall outside.
bool inferred_method(int method) { return method >= 0 && method <= 2; }

// The continuity an inferred method asks for: 0 G1, 1 G1 and G2, else up to G3.
int request_kind_of_method(int method) {
    // Whatever is neither 0 nor 1 ends up as G3, including -1, so a caller that needs an inferred
    // method must check it with inferred_method first.
    return method == 0 ? STSP_UI_CNSTR_G1 : (method == 1 ? STSP_UI_CNSTR_G2 : STSP_UI_CNSTR_G3);
}

using brevel::stsp::same_part;

// The command's creation context for new smart objects.
struct Creation {
    // These defaults are what is used when the spline has no client record.
    tag_t collection = NULL_TAG;
    int update_option = 0;
};

Creation creation_of(const STSP_UI_data_t* record) {
    return record ? Creation{record->point_client.collection, record->point_client.update_option} : Creation{};
}

// New scalars holding the values of the given parameter scalars (a G0
// point's or a direction's), so the inferred objects do not share them.
void copy_parameters(const Creation& c, const tag_t in[2], tag_t out[2]) {
    // Each input keeps its slot. A missing or unreadable scalar leaves NULL_TAG there, so a curve
    // parameter alone gives a first copy and an empty second one.
    for (int i = 0; i < 2; ++i) {
        out[i] = NULL_TAG;
        double value = 0.0;
        if (in[i] != NULL_TAG && SCALAR_ask_double(in[i], &value) == 0)
            out[i] = JA_SCALAR_COLLECTION_create_scalar(c.collection, c.update_option, value, 0);
    }
}

}  // namespace

// Takes the object in and out through the pointer. An object that is not an occurrence is left
// alone; an occurrence in the work part is replaced by its prototype; one elsewhere gives a status
// message, false and an unchanged tag.
bool brevel::stsp::same_part(tag_t* object) {
    if (!OCC_is_occurrence(*object)) return true;
    if (OCC_ask_part_occurrence(*object) != CONTEXT_ask_work_occ()) {
        mtStatusArea(kOtherPart);
        return false;
    }
    *object = OCC_ask_prototype_of_occ(*object);
    return true;
}

namespace Norvik {

// Entry point for a drag step or snap. G0, magnitude and symmetric have routines that attach their
// own results. G1, G2 and G3 share the path below: new tags are worked out by inference or by free
// dragging and then attached together by write_back.
int STSP_cnstr::update_constraint(int kind, tag_t tag, STSP_UI_drag_data_t* drag, bool snap) {
    switch (kind) {
    case STSP_UI_CNSTR_G0: return update_g0(tag, drag);
    case STSP_UI_CNSTR_G1_MAGNITUDE: return update_magnitude(drag);
    case STSP_UI_CNSTR_SYMMETRIC: return update_symmetric();
    case STSP_UI_CNSTR_G1:
    case STSP_UI_CNSTR_G2:
    case STSP_UI_CNSTR_G3: break;
    default: return STSP_DONE;
    }
    // Starts from the attached tags, in the order write_back expects. An entry that the branch
    // below does not replace, such as the magnitude under inference, is put back as it was.
    tag_t tags[4] = {slope_dir_tag, slope_mag_tag, curvature_tag, m_dCurvatureTag};
    int status = STSP_DONE;
    if (inferred_method(cnstr_method)) {
        if (m_autoConstraint) {
            // While constraints are automatic, a drag or snap on these kinds stores nothing: the
            // attached objects from G1 up to symmetric are dropped and the method is kept.
            for (int k = STSP_UI_CNSTR_G1; k <= STSP_UI_CNSTR_SYMMETRIC; ++k) set_constraint(k, NULL_TAG);
            return STSP_DONE;
        }
        tag_t inferred[3] = {};
        bool made = false;
        status = update_inferred(tag, snap, inferred, &made);
        // Without new objects nothing is written back, so the old constraints survive a failed
        // inference.
        if (!made) return status;
        // The inferred direction, curvature and derivative go to slots 0, 2 and 3. Slot 1, the
        // magnitude, is skipped because inference does not produce one.
        tags[0] = inferred[0];
        tags[2] = inferred[1];
        tags[3] = inferred[2];
    } else {
        // Free dragging is computed on the existing curve, so without one there is nothing to
        // change.
        if (spline_object == nullptr || spline_object->get_spline_tag() == NULL_TAG) return STSP_DONE;
        status = update_free(kind, drag, tags);
        if (status > 199) return status;
    }
    write_back(tags);
    return status;
}

void STSP_cnstr::write_back(const tag_t tags[4]) {
    // Relies on the kinds G1, G1 magnitude, G2 and G3 having consecutive values in the order of
    // the tags array. A NULL_TAG entry is passed on as well.
    for (int k = 0; k < 4; ++k) set_constraint(STSP_UI_CNSTR_G1 + k, tags[k]);
    SetCanJournalDeletion(true);
}

// Moves the position to a snapped point (tag given) or along with a drag. If the position is
// confined to a line, the target is first brought onto that line and may be refused; a refused
// step changes nothing.
int STSP_cnstr::update_g0(tag_t tag, const STSP_UI_drag_data_t* drag) {
    double p[3] = {};
    if (tag != NULL_TAG) {
        ES_ask_coordinates_of_point(tag, p);
    } else {
        // The translation is added to the position saved when the drag began, so it must be the
        // total since then. Adding it to the current position would count earlier steps again.
        for (int i = 0; i < 3; ++i) p[i] = m_beginDragPosition[i] + (drag ? drag->translation[i] : 0.0);
    }
    // The first three numbers are a point on the line of movement, the next three its direction. A
    // direction of practically zero length means movement is free.
    const double* origin = move_dir_info;
    const double* direction = move_dir_info + 3;
    const bool restricted = dot(direction, direction) > kTiny2;
    if (restricted) {
        if (is_c1_condition == STSP_UI_C1_FIXED) return STSP_DONE;
        const double from_origin[3] = {p[0] - origin[0], p[1] - origin[1], p[2] - origin[2]};
        // A forward-only position may not pass behind the origin. With the origin at (0,0,0) and
        // direction (1,0,0), a target of (-1,5,0) gives -1 and is dropped, while (2,5,0) gives 2
        // and goes on.
        if (is_c1_condition == STSP_UI_C1_FORWARD && dot(from_origin, direction) < kSideTolerance) return STSP_DONE;
        double marker[3];
        get_constr_handle_pos(STSP_UI_CNSTR_G0, marker);
        double foot[3];
        h430(p, marker, direction, foot);
        // Checked again for the point that would be stored: a forward-only position may not
        // coincide with the origin.
        if (is_c1_condition == STSP_UI_C1_FORWARD && distance2(foot, origin) <= kTiny2) return STSP_DONE;
        for (int i = 0; i < 3; ++i) p[i] = foot[i];
        const tag_t target = tag != NULL_TAG ? tag : pos_tag;
        // The parameters go before the coordinates are set, so that the point holds plain
        // coordinates of its own and is no longer defined by other objects.
        if (SO_is_so(target)) JA_SMART_OBJECT_remove_parameters(target);
        JA_POINT_set_coordinates(target, p);
        // Attached after the move, so the position receives the point with its corrected
        // coordinates.
        if (tag != NULL_TAG) set_constraint(STSP_UI_CNSTR_G0, tag);
    } else if (tag != NULL_TAG) {
        set_constraint(STSP_UI_CNSTR_G0, tag);
    } else if (pos_tag != NULL_TAG) {
        // In a free drag no new point is made: the attached one is changed in place and keeps its
        // identity.
        if (SO_is_so(pos_tag)) JA_SMART_OBJECT_remove_parameters(pos_tag);
        JA_POINT_set_coordinates(pos_tag, p);
    }
    // Follows the changes to the point so that the displayed marker is brought up to date. The
    // refusals above return before this because nothing moved.
    update_point_pole_geometry();
    return STSP_DONE;
}

// Drags the magnitude handle along the tangent line, turns its new distance from the position into
// a magnitude, attaches the result and then moves two handles of the tool to match.
int STSP_cnstr::update_magnitude(const STSP_UI_drag_data_t* drag) {
    const tag_t curve = spline_object ? spline_object->get_spline_tag() : NULL_TAG;
    if (curve == NULL_TAG || drag == nullptr) return STSP_DONE;
    double g[3], h[3];
    get_constr_handle_pos(STSP_UI_CNSTR_G0, g);
    get_constr_handle_pos(STSP_UI_CNSTR_G1, h);
    double q[3];
    for (int i = 0; i < 3; ++i) q[i] = drag->start[i] + drag->translation[i];
    const double qg[3] = {q[0] - g[0], q[1] - g[1], q[2] - g[2]};
    // Points from the G1 handle through the position and out the other side, which is the side the
    // magnitude handle is dragged on.
    const double gh[3] = {g[0] - h[0], g[1] - h[1], g[2] - h[2]};
    // A drag that reaches or crosses the position would give a zero or reversed magnitude, so the
    // step is dropped and the last good value stays.
    if (dot(qg, gh) < kSideTolerance) return STSP_DONE;
    double foot[3];
    h430(q, g, gh, foot);
    const double d0 = std::sqrt(distance2(drag->start, g));
    const double m0 = drag->magnitude;
    // Both are divisors below, so a drag that started at the position or with no magnitude is
    // ignored.
    if (d0 <= 0.0 || m0 <= 0.0) return STSP_DONE;
    const STSP_UI_data_t* record = spline_object->get_client_data();
    const double r = record ? STSP_UI__ask_micro_positioning_factor(record) : 1.0;
    // The magnitude grows in proportion to the handle distance, and r scales the change only. With
    // m0 = 2, d0 = 10 and foot 15 away, the full value is 3: r = 1 gives 3, r = 0.1 gives 2.1.
    const double m = m0 + r * (m0 * std::sqrt(distance2(foot, g)) / d0 - m0);
    double handle[3];
    // The same proportion backwards, so the handle shows the magnitude actually used and not the
    // pointer. In the example with r = 0.1 it sits 10 * 2.1 / 2 = 10.5 along the tangent.
    for (int i = 0; i < 3; ++i) handle[i] = g[i] + d0 * m / m0 * drag->tangent[i];

    double direction[3], magnitude = 0, curvature[3], derivative[3];
    get_constraint_info(direction, &magnitude, curvature, derivative);
    // Nine numbers in a fixed order: direction, curvature, derivative. The magnitude is not among
    // them and is passed on its own.
    const double current[9] = {direction[0], direction[1], direction[2], curvature[0], curvature[1],
                               curvature[2], derivative[0], derivative[1], derivative[2]};
    tag_t results[4] = {slope_dir_tag, slope_mag_tag, curvature_tag, m_dCurvatureTag};
    const Creation c = creation_of(record);
    const int status = STSP_UI__assign_constraint(STSP_UI_CNSTR_G1_MAGNITUDE, c.update_option, c.collection, curve, g,
                                                  current, m, drag->translation, drag->rotation_axis, results);
    // Any status but 0 stops here, before anything is attached; the G1 and G2 drags stop only
    // above 199.
    if (status != 0) return status;
    // Only the direction and the magnitude are taken from the results; curvature and derivative
    // stay attached as they were.
    set_constraint(STSP_UI_CNSTR_G1, results[STSP_UI_RESULT_G1]);
    set_constraint(STSP_UI_CNSTR_G1_MAGNITUDE, results[STSP_UI_RESULT_MAGNITUDE]);
    SetCanJournalDeletion(true);
    if (cnstr_tool == nullptr) return STSP_DONE;
    DYNCS_update_data_t update{};
    DYNCS_reset_update_data(&update);
    update.update_type = DYNCS_DRAG_X;
    for (int i = 0; i < 3; ++i) update.point[i] = handle[i];
    update.allow_negative[0] = true;
    // The first of two updates is deferred and the second is not, so the magnitude and curvature
    // handles are treated as one change.
    update.defer = true;
    DYNCS_update_system(cnstr_tool, NULL_TAG, &update);
    DYNCS_reset_update_data(&update);
    update.update_type = DYNCS_DRAG_Y;
    // The curvature handle is placed again as well, at the comb tip of the curve for this
    // position.
    STSP_UI__get_curvature_comb_tip(curve, g, update.point);
    update.defer = false;
    DYNCS_update_system(cnstr_tool, NULL_TAG, &update);
    return STSP_DONE;
}

// Takes the symmetry reference from the selection and attaches the direction inferred from it.
// With nothing selected no inference is made, and NULL_TAG is set, which leaves the position
// without a symmetric direction.
int STSP_cnstr::update_symmetric() {
    const STSP_UI_data_t* record = spline_object ? spline_object->get_client_data() : nullptr;
    tag_t reference = NULL_TAG;
    if (record != nullptr && record->selection != nullptr) {
        SEL_list_p list = SEL_ask_list(record->selection);
        // The last entry of the list is used, so of several selected objects the latest in the
        // list counts. The tag is copied out before the list is freed.
        if (list != nullptr && list->count > 0) reference = list->objects[list->count - 1].object;
        SEL_free_list(list);
    }
    // On success the tag may have been replaced by its prototype, and the request below must use
    // that one.
    if (reference != NULL_TAG && !same_part(&reference)) return STSP_OTHER_PART;
    STSP_UI_infer_data_t request{};
    request.kind = STSP_UI_CNSTR_SYMMETRIC;
    request.object = reference;
    calculate_help_dir(request.help_vector);
    const Creation c = creation_of(record);
    request.collection = c.collection;
    request.update_option = c.update_option;
    request.view = brevel::stsp::active_view(record);
    if (pos_tag != NULL_TAG) ES_ask_coordinates_of_point(pos_tag, request.position);
    tag_t direction = NULL_TAG, curvature = NULL_TAG, derivative = NULL_TAG;
    const int status = reference == NULL_TAG
                           ? 0
                           : STSP_UI__infer_constraint_at_pos(&request, &direction, &curvature, &derivative);
    // A failed inference leaves the existing symmetry as it is. Curvature and derivative are asked
    // for because the service returns them, but only the direction is attached.
    if (status >= 200) return status;
    set_constraint(STSP_UI_CNSTR_SYMMETRIC, direction);
    SetCanJournalDeletion(true);
    return kStatusChanged;
}

// Builds the inference request of an inferred method and asks the geometry
// services; *made when they answered with new objects (direction,
// curvature, derivative).
int STSP_cnstr::update_inferred(tag_t tag, bool snap, tag_t inferred[3], bool* made) {
    *made = false;
    const STSP_UI_data_t* record = spline_object ? spline_object->get_client_data() : nullptr;
    const Creation c = creation_of(record);
    STSP_UI_infer_data_t request{};
    request.kind = request_kind_of_method(cnstr_method);
    request.collection = c.collection;
    request.update_option = c.update_option;
    request.view = brevel::stsp::active_view(record);
    request.g1_direction = m_g1DirectionType;
    // A sectional direction needs an angle. The tag passed in is used as that scalar; without one
    // a new scalar is made from the stored section angle.
    if (m_g1DirectionType == STSP_UI_DIR_SECTIONAL)
        request.section = tag != NULL_TAG ? tag
                                          : JA_SCALAR_COLLECTION_create_scalar(c.collection, c.update_option,
                                                                               GetG1SectionAngle(), kAngleDimensionality);
    // Two sources for the object: a snap infers from what was snapped to, otherwise the object and
    // parameters come from the position's own point.
    if (snap) {
        GIT_snap_data_s data{};
        // No selection, no snap data or no object is not treated as an error: the status reads as
        // changed, but *made stays false, so the caller attaches nothing.
        if (record == nullptr || record->selection == nullptr || GIT_ask_snap_data(record->selection, &data) != 0 ||
            data.object == NULL_TAG)
            return kStatusChanged;
        tag_t object = data.object;
        if (!same_part(&object)) return STSP_OTHER_PART;
        request.object = object;
        INFER_PT_ask_rectified_pos(&data, request.position);
        // Converted in place; input and output are the same array.
        brevel::stsp::to_work(request.position, request.position);
        calculate_help_dir(request.help_vector);
    } else {
        tag_t parameters[2] = {};
        if (!get_infer_point_info(&request.object, parameters, request.position)) return kStatusChanged;
        // Copies are passed so that the inferred objects do not hang on the scalars of the
        // position's point.
        tag_t copies[2];
        copy_parameters(c, parameters, copies);
        request.u_scalar = copies[0];
        request.v_scalar = copies[1];
        // The first copy decides, so an object with a single parameter qualifies too.
        request.have_parameters = copies[0] != NULL_TAG;
    }
    const int status = STSP_UI__infer_constraint_at_pos(&request, &inferred[0], &inferred[1], &inferred[2]);
    // *made is still false here, so the caller returns the status and keeps its old constraints.
    if (status >= 200) return status;
    *made = true;
    return kStatusChanged;
}

// Computes a dragged tangent or curvature without an object to infer from. Of the kinds that
// update_constraint lets through, G3 has no free drag and returns at once; G1 is handled as a
// rotation and the rest as G2. The tags are replaced only on success.
int STSP_cnstr::update_free(int kind, const STSP_UI_drag_data_t* drag, tag_t tags[4]) {
    if (kind == STSP_UI_CNSTR_G3 || drag == nullptr) return STSP_DONE;
    const tag_t curve = spline_object->get_spline_tag();
    const STSP_UI_data_t* record = spline_object->get_client_data();
    const double r = record ? STSP_UI__ask_micro_positioning_factor(record) : 1.0;
    const Creation c = creation_of(record);
    double g[3];
    get_constr_handle_pos(STSP_UI_CNSTR_G0, g);
    double q[3];
    // Where the pointer is now: the start of the drag plus the whole translation since then.
    for (int i = 0; i < 3; ++i) q[i] = drag->start[i] + drag->translation[i];
    double direction[3], magnitude = 0, curvature[3], derivative[3];
    get_constraint_info(direction, &magnitude, curvature, derivative);
    const double current[9] = {direction[0], direction[1], direction[2], curvature[0], curvature[1],
                               curvature[2], derivative[0], derivative[1], derivative[2]};
    // Worked on as a copy, so that an early return on failure leaves the caller's tags unchanged.
    tag_t results[4] = {tags[0], tags[1], tags[2], tags[3]};
    int status = STSP_DONE;
    if (kind == STSP_UI_CNSTR_G1) {
        // Both vectors start at the position, so the angle is the turn of the handle about it,
        // measured around the drag's rotation axis.
        const double from[3] = {drag->start[0] - g[0], drag->start[1] - g[1], drag->start[2] - g[2]};
        const double to[3] = {q[0] - g[0], q[1] - g[1], q[2] - g[2]};
        double angle = 0.0;
        VEC3_angle_between(from, to, drag->rotation_axis, &angle);
        double degrees = angle * kDegreesPerRadian;
        // A turn of more than half a circle is read as a shorter one the other way, which matters
        // once r scales it. A turn of 350 degrees becomes -10, and r = 0.1 then gives -1 instead
        // of 35.
        if (degrees > 180.0) degrees -= 360.0;
        // The rotation service turns by radians (MTX4_rotation): the angle,
        // reckoned in degrees, goes back to radians there.
        status = STSP_UI__assign_constraint(STSP_UI_CNSTR_G1, c.update_option, c.collection, curve, g, current,
                                            degrees * r / kDegreesPerRadian, drag->translation, drag->rotation_axis,
                                            results);
        if (status > 199) return status;
    } else {
        double tip[3];
        get_constr_handle_pos(STSP_UI_CNSTR_G2, tip);
        // Curvature is dragged along the line from the position to its comb tip; movement across
        // that line is dropped by using foot in place of the pointer.
        const double along[3] = {tip[0] - g[0], tip[1] - g[1], tip[2] - g[2]};
        double foot[3];
        h430(q, g, along, foot);
        CRVANL_REC_s analysis{};
        CRVANL_read_CARecord(curve, &analysis);
        double s = acom.unit_length * acom.unit_length;
        if (analysis.analysis_off != 0 && std::fabs(analysis.comb_scale) > kSideTolerance) s = analysis.comb_scale;
        double change[3];
        // A length on the comb divided by s is a curvature. The sign is start minus foot because
        // the tip is drawn against the curvature vector, as the update below shows. With s = 100
        // and r = 1, pulling the tip 20 further out changes the curvature by -0.2 along that
        // direction.
        for (int i = 0; i < 3; ++i) change[i] = (drag->start[i] - foot[i]) * r / s;
        status = STSP_UI__assign_constraint(STSP_UI_CNSTR_G2, c.update_option, c.collection, curve, g, current, 0.0,
                                            change, drag->rotation_axis, results);
        if (status > 199) return status;
        // The handle is moved only when there is a tool to move and a curvature object to read
        // back.
        if (cnstr_tool != nullptr && results[STSP_UI_RESULT_G2] != NULL_TAG) {
            double k[3] = {};
            OFFSET_ask_offset(results[STSP_UI_RESULT_G2], k);
            DYNCS_update_data_t update{};
            DYNCS_reset_update_data(&update);
            update.update_type = DYNCS_DRAG_Y;
            // The tip lies at the position minus s times the curvature, so the handle shows the
            // value that was stored and not the pointer.
            for (int i = 0; i < 3; ++i) update.point[i] = g[i] - s * k[i];
            update.allow_negative[1] = true;
            DYNCS_update_system(cnstr_tool, NULL_TAG, &update);
        }
    }
    // Reached on success only; the caller hands these tags to write_back.
    for (int i = 0; i < 4; ++i) tags[i] = results[i];
    return status;
}

// ---- the G1 direction taken from a face or curve ----

namespace {

// Whether the direction already points along the chosen arrow (1 +u, 2 -u, 3 +v, 4 -v).
bool already_along(int object_type, tag_t direction, int arrow) {
    // A flipped direction answers for the minus arrow. On a curve only arrows 1 and 2 can match,
    // so arrows 3 and 4 give false there.
    const bool flipped = DIRR_is_flipped(direction);
    if (object_type == STSP_UI_OBJ_CURVE) return (arrow == 1 && !flipped) || (arrow == 2 && flipped);
    // On a surface, 0 is the u direction and 1 the v direction. An unflipped direction of type 1
    // matches arrow 3, a flipped one arrow 4; other types, such as a sectional direction, match no
    // arrow.
    int on_surface = -1;
    DIRR_ask_on_surface_type(direction, &on_surface);
    if (on_surface == 0) return (arrow == 1 && !flipped) || (arrow == 2 && flipped);
    if (on_surface == 1) return (arrow == 3 && !flipped) || (arrow == 4 && flipped);
    return false;
}

}  // namespace

// Infers direction, curvature and derivative again from a known parent and parameters, then
// attaches them in place of the old ones. It serves both a newly picked arrow and the switch from
// automatic to fixed. The magnitude is not touched.
int STSP_cnstr::infer_again(int direction_type, int request_kind, tag_t parent, const tag_t parameters[2],
                            bool was_auto) {
    const STSP_UI_data_t* record = spline_object ? spline_object->get_client_data() : nullptr;
    const Creation c = creation_of(record);
    STSP_UI_infer_data_t request{};
    request.kind = request_kind;
    request.object = parent;
    request.collection = c.collection;
    request.update_option = c.update_option;
    request.view = brevel::stsp::active_view(record);
    request.g1_direction = direction_type;
    request.u_scalar = parameters[0];
    request.v_scalar = parameters[1];
    request.have_parameters = parameters[0] != NULL_TAG;
    // Without a point the request keeps the zero position it was initialised with.
    if (pos_tag != NULL_TAG) ES_ask_coordinates_of_point(pos_tag, request.position);
    if (direction_type == STSP_UI_DIR_SECTIONAL)
        request.section =
            JA_SCALAR_COLLECTION_create_scalar(c.collection, c.update_option, GetG1SectionAngle(), kAngleDimensionality);
    tag_t direction = NULL_TAG, curvature = NULL_TAG, derivative = NULL_TAG;
    const int status = STSP_UI__infer_constraint_at_pos(&request, &direction, &curvature, &derivative);
    // Objects attached while the position was automatic are detached before the new ones go in.
    // Otherwise the new ones are set over the existing objects.
    if (was_auto)
        for (int k : {STSP_UI_CNSTR_G1, STSP_UI_CNSTR_G2, STSP_UI_CNSTR_G3}) set_constraint(k, NULL_TAG);
    set_constraint(STSP_UI_CNSTR_G1, direction);
    set_constraint(STSP_UI_CNSTR_G2, curvature);
    set_constraint(STSP_UI_CNSTR_G3, derivative);
    SetCanJournalDeletion(true);
    return status;
}

// Turns the G1 direction to an arrow of the uv tool, numbered 1 to 4. Picking an arrow is an
// explicit choice, so automatic inference goes off as soon as the part number is in range, also
// where no new direction has to be made.
int STSP_cnstr::adopt_g1_direction(int uv_part) {
    if (uv_part < 1 || uv_part > 4) return STSP_DONE;
    tag_t parent = NULL_TAG, parameters[2] = {};
    // Without a parent object there is nothing to infer from; only the automatic flag changes.
    if (!GetInferDirectionInfo(&parent, parameters)) {
        SetAutoConstraint(false);
        return STSP_DONE;
    }
    const STSP_UI_data_t* record = spline_object ? spline_object->get_client_data() : nullptr;
    tag_t copies[2];
    copy_parameters(creation_of(record), parameters, copies);
    // Arrow numbers are one higher than direction types, so arrow 3 is stored as type 2.
    SetG1DirectionType(uv_part - 1);
    // Read before the flag is cleared on the next line; infer_again needs the old value to decide
    // whether to detach the existing constraints.
    const bool was_auto = m_autoConstraint;
    SetAutoConstraint(false);
    if (already_along(STSP_UI__get_type(parent), slope_dir_tag, uv_part)) return STSP_DONE;
    return infer_again(uv_part - 1, request_kind_of_method(cnstr_method), parent, copies, was_auto);
}

// Switching on only sets the default direction type and the flag. Switching off makes the present
// state explicit: the direction type is read from the attached direction and the constraints are
// inferred again with it. Asking for the state already in force does nothing.
void STSP_cnstr::ChangeAutoProperty(bool on) {
    const STSP_UI_settings* s = brevel::stsp::settings_of(this);
    if (on) {
        if (m_autoConstraint) return;
        // The sectional direction is chosen only if the setting says so; without settings the
        // default is plus u.
        SetG1DirectionType(s && s->surface_direction == 1 ? STSP_UI_DIR_SECTIONAL : STSP_UI_DIR_PLUS_U);
        SetAutoConstraint(true);
        return;
    }
    if (!m_autoConstraint) return;
    tag_t parent = NULL_TAG, parameters[2] = {};
    if (!GetInferDirectionInfo(&parent, parameters)) {
        SetAutoConstraint(false);
        return;
    }
    const STSP_UI_data_t* record = spline_object ? spline_object->get_client_data() : nullptr;
    tag_t copies[2];
    copy_parameters(creation_of(record), parameters, copies);
    // The flip and surface type are read from the old direction now, because infer_again replaces
    // it.
    const bool flipped = DIRR_is_flipped(slope_dir_tag);
    // Stays sectional when the direction on a surface is neither u nor v.
    int type = STSP_UI_DIR_SECTIONAL;
    if (STSP_UI__get_type(parent) == STSP_UI_OBJ_CURVE) {
        type = flipped ? STSP_UI_DIR_MINUS_U : STSP_UI_DIR_PLUS_U;
    } else {
        int on_surface = -1;
        DIRR_ask_on_surface_type(slope_dir_tag, &on_surface);
        if (on_surface == 0) type = flipped ? STSP_UI_DIR_MINUS_U : STSP_UI_DIR_PLUS_U;
        else if (on_surface == 1) type = flipped ? STSP_UI_DIR_MINUS_V : STSP_UI_DIR_PLUS_V;
    }
    SetAutoConstraint(false);
    // The highest order attached decides how much is inferred again: a derivative asks for G3,
    // else a curvature for G2, else G1. Fixing the constraints thus neither drops nor adds an
    // order.
    const int request_kind = m_dCurvatureTag != NULL_TAG ? STSP_UI_CNSTR_G3
                             : curvature_tag != NULL_TAG ? STSP_UI_CNSTR_G2
                                                          : STSP_UI_CNSTR_G1;
    // The last argument is true because the function has already returned if the position was not
    // automatic.
    infer_again(type, request_kind, parent, copies, true);
}

// Restores method, direction type and automatic flag for a position read from a stored curve,
// either from an explicit type code or by examining the attached objects.
void STSP_cnstr::LoadConstrMethod(int ctype, int g1_dir_type) {
    // Codes 101 to 103 stand for automatic methods 0 to 2, so 102 becomes method 1.
    if (ctype >= 101 && ctype <= 103) {
        set_cnstr_method(ctype - 101);
        SetG1DirectionType(g1_dir_type == 1 ? STSP_UI_DIR_SECTIONAL : STSP_UI_DIR_PLUS_U);
        SetAutoConstraint(true);
    } else {
        // An attached direction without such a code is an explicit one, so the position is not
        // automatic. Without a direction the flag is left as it was.
        if (slope_dir_tag != NULL_TAG) SetAutoConstraint(false);
        int method = -1, type = -1;
        AskCnstrMethodAndG1DirType(&method, &type);
        // A method of -1 means the objects do not fit an inference at this position, and the
        // stored method and direction type stay as they are.
        if (inferred_method(method)) {
            set_cnstr_method(method);
            SetG1DirectionType(type);
        }
    }
    if (!m_autoConstraint) SetCanJournalDeletion(true);
}

// Works out whether the attached direction could have been inferred at the position's own point:
// both must lie on the same curve or face at the same parameters. If not, both outputs stay -1.
void STSP_cnstr::AskCnstrMethodAndG1DirType(int* method, int* type) {
    *method = *type = -1;
    if (pos_tag == NULL_TAG || slope_dir_tag == NULL_TAG) return;
    const int assigned = get_assigned_constr_type();
    // The method follows from the highest constraint assigned: G3 gives 2, G2 gives 1, and
    // anything else 0. It is the reverse of request_kind_of_method.
    const int on_object_method = assigned == STSP_UI_CNSTR_G3 ? 2 : (assigned == STSP_UI_CNSTR_G2 ? 1 : 0);
    const bool flipped = DIRR_is_flipped(slope_dir_tag);
    // Two missing scalars count as equal, but a missing one never equals one that is present.
    // Values 0.5 and 0.5 + 1e-11 are the same parameter; 0.5 and 0.5001 are not.
    auto same = [](tag_t a, tag_t b) {
        double x = 0, y = 0;
        if (a == NULL_TAG || b == NULL_TAG) return a == b;
        SCALAR_ask_double(a, &x);
        SCALAR_ask_double(b, &y);
        return std::fabs(x - y) <= kParameterTolerance;
    };
    tag_t point_curve = NULL_TAG, point_t = NULL_TAG, dir_curve = NULL_TAG, dir_t = NULL_TAG;
    if (POINT_ask_on_curve(pos_tag, &point_curve, &point_t) == 0 && point_curve != NULL_TAG &&
        DIRR_ask_on_curve(slope_dir_tag, &dir_curve, &dir_t) == 0) {
        // Point and direction both lie on curves, but on different ones or at different
        // parameters, so the answer stays -1 and the surface case is not tried.
        if (point_curve != dir_curve || !same(point_t, dir_t)) return;
        *method = on_object_method;
        *type = flipped ? STSP_UI_DIR_MINUS_U : STSP_UI_DIR_PLUS_U;
        return;
    }
    tag_t point_face = NULL_TAG, dir_face = NULL_TAG, dir_u = NULL_TAG, dir_v = NULL_TAG;
    double uv[2] = {};
    // The surface case needs both on the same face; a failed query or a different face leaves the
    // answer at -1.
    if (POINT_ask_surface_parms(pos_tag, &point_face, uv) != 0 || point_face == NULL_TAG ||
        DIRR_ask_on_surface(slope_dir_tag, &dir_face, &dir_u, &dir_v) != 0 || dir_face != point_face)
        return;
    double du = 0, dv = 0;
    SCALAR_ask_double(dir_u, &du);
    SCALAR_ask_double(dir_v, &dv);
    // Both parameters must agree. A direction taken elsewhere on the same face was not inferred at
    // this point.
    if (std::fabs(du - uv[0]) > kParameterTolerance || std::fabs(dv - uv[1]) > kParameterTolerance) return;
    *method = on_object_method;
    // The method is already set, so a surface type not listed below gives a valid method together
    // with direction type -1.
    int on_surface = -1;
    DIRR_ask_on_surface_type(slope_dir_tag, &on_surface);
    switch (on_surface) {
    case 0: *type = flipped ? STSP_UI_DIR_MINUS_U : STSP_UI_DIR_PLUS_U; break;
    case 1: *type = flipped ? STSP_UI_DIR_MINUS_V : STSP_UI_DIR_PLUS_V; break;
    case 3: *type = STSP_UI_DIR_SECTIONAL; break;
    default: *type = -1; break;
    }
}

// Deleting a constraint also removes those that build on it and lowers the inferred method to what
// is left. Deleting G2 under method 2 also removes G3 and leaves method 0; deleting G3 leaves
// method 1.
void STSP_cnstr::delete_constraint(int kind) {
    const int method_before = cnstr_method;
    const STSP_UI_settings* s = brevel::stsp::settings_of(this);
    int new_method = method_before;
    switch (kind) {
    case STSP_UI_CNSTR_G1:
        // The range runs over the magnitude as well, since no higher constraint is kept without a
        // direction.
        for (int k = STSP_UI_CNSTR_G1; k <= STSP_UI_CNSTR_G3; ++k) set_constraint(k, NULL_TAG);
        OM_set_int(this, symmetricAttId, 0);
        // Direction type and automatic flag go back to the defaults from the settings, so the
        // position is ready for a fresh inference. Automatic stays off only if the settings fix
        // the tangent.
        SetG1DirectionType(s && s->surface_direction == 1 ? STSP_UI_DIR_SECTIONAL : STSP_UI_DIR_PLUS_U);
        SetAutoConstraint(!(s && s->fix_tangent == 1));
        new_method = -1;
        break;
    case STSP_UI_CNSTR_G1_MAGNITUDE: set_constraint(STSP_UI_CNSTR_G1_MAGNITUDE, NULL_TAG); break;
    case STSP_UI_CNSTR_G2:
        set_constraint(STSP_UI_CNSTR_G2, NULL_TAG);
        set_constraint(STSP_UI_CNSTR_G3, NULL_TAG);
        new_method = 0;
        break;
    case STSP_UI_CNSTR_G3:
        set_constraint(STSP_UI_CNSTR_G3, NULL_TAG);
        new_method = 1;
        break;
    case STSP_UI_CNSTR_SYMMETRIC:
        // The symmetric direction is held as the G1 constraint, so removing that and clearing the
        // flag undoes the symmetry. The method is left alone.
        set_constraint(STSP_UI_CNSTR_G1, NULL_TAG);
        OM_set_int(this, symmetricAttId, 0);
        break;
    default: return;
    }
    // The method is lowered only if it was an inferred one, so a specified position keeps its
    // method and with it its tool.
    if (inferred_method(method_before) && new_method != method_before) set_cnstr_method(new_method);
}

// Cuts the position's point loose from the objects that define it, leaving it as a plain point.
void STSP_cnstr::make_g0_dumb() {
    if (pos_tag != NULL_TAG && SO_is_so(pos_tag)) JA_SMART_OBJECT_remove_parameters(pos_tag);
    // Constraints that were set explicitly stay. Automatic ones depended on the object the point
    // lay on, so they are dropped below together with the automatic flag and the method.
    if (!m_autoConstraint || !inferred_method(cnstr_method)) return;
    for (int k = STSP_UI_CNSTR_G1; k <= STSP_UI_CNSTR_SYMMETRIC; ++k) set_constraint(k, NULL_TAG);
    SetAutoConstraint(false);
    set_cnstr_method(-1);
}

}  // namespace Norvik
