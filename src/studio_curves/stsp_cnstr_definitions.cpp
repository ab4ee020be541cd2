// One position of a studio spline: its G0 point and the constraints the user
// attached there (G1 direction and magnitude, G2, G3, or a symmetry), each a
// smart object replaced in place so that it keeps its identity, its marker
// and constraint symbol on screen, and what it reads off its specify-
// constraint tool. The changes made in answer to drags, snaps and commands
// are in stsp_cnstr_updates.
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "frame/persistent_class.h"
#include "handles/handle_client.h"
#include "handles/handle_records.h"
#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_set.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_view.h"
#include "hxdialog/git.h"
#include "hxentity/entity.h"
#include "hxentity/face_eval.h"
#include "hxentity/face_trim.h"
#include "hxeval/curve_scale.h"
#include "hxeval/ev_routines.h"
#include "hxeval/evcrv.h"
#include "hxgeom/smart_builder_calls.h"
#include "hxgeom/smart_direction.h"
#include "hxgeom/smart_object.h"
#include "hxgeom/smart_on_face.h"
#include "hxgeom/smart_point.h"
#include "hxgeom/smart_scalar.h"
#include "hxdisplay/view_query.h"
#include "hxmath/math_records.h"
#include "hxmath/vec3.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxsketch/sket.h"
#include "studio_curves/stsp_classes.h"
#include "studio_curves/stsp_cnstr_internal.h"
#include "studio_curves/stsp_status.h"
#include "studio_curves/stsp_ui.h"
#include "studio_curves/stsp_ui_geometry.h"

// Writes a printf-style line to standard output and flushes after each call, so reports appear at
// once and in step with other output. The format and its arguments must match as for printf, since
// nothing here checks them.
void stsp_report(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(stdout, format, args);
    va_end(args);
    std::fflush(stdout);
}

namespace {

constexpr const char* kSource = "stsp_cnstr_definitions";
// Message that require_tool raises when a method needs the specify-constraint tool while
// cnstr_tool is null.
constexpr const char* kNoTool = "STSP_cnstr is not initialized to update the constraint tool.";
constexpr int kMarkerOwner = 32;
// Kinds given to DISP_OBJ_create_object for the three display objects of a position: the root,
// then the marker and the symbol that have the root as parent.
constexpr int kRootKind = 1, kMarkerKind = 2, kSymbolKind = 3;
// The kAttr values are masks for DISP_OBJ_object_attr_s. Each call sets the mask together with the
// fields it fills, so a new field needs its bit as well.
constexpr int kAttrBlank = 512;
// Holds the kAttrBlank bit (512) plus 16, so a symbol's number and its visibility change in one
// call.
constexpr int kAttrBlankAndSymbol = 528;
constexpr int kAttrOwnerRef = 0x80000;
constexpr int kAttrGeometry = 0x40000;
constexpr int kAttrView = 0x8000;
// Contains the bits of kAttrOwnerRef, kAttrGeometry and kAttrBlankAndSymbol, so creation sets
// owner, position, visibility and size together. The kAttrView bit is not in it; the view goes on
// the root alone.
constexpr int kAttrCreate = 0xC2630;
// Compared with a squared distance, so it stands for a distance of 1e-10.
constexpr double kTiny2 = 1e-20;
constexpr double kUnitTolerance = 1e-10;

// Tool parts of the specify-constraint tool per kind (-1: the kind has none).
constexpr int kToolPartOfKind[] = {-1, brevel::stsp::kToolTangent, brevel::stsp::kToolMagnitude, brevel::stsp::kToolCurvature, -1,
                                   brevel::stsp::kToolMagnitude};

// Accepts the whole range from G0 to SYMMETRIC. It guards the tables indexed by kind, but
// SYMMETRIC has no tag attribute of its own and must be handled before raw_tag is used.
bool is_kind(int kind) { return kind >= STSP_UI_CNSTR_G0 && kind <= STSP_UI_CNSTR_SYMMETRIC; }

void zero(double* v, int n) {
    for (int i = 0; i < n; ++i) v[i] = 0.0;
}

}  // namespace

namespace brevel::stsp {

// A display point from work-part coordinates, and back.
void to_absolute(const double in[3], double out[3]) {
    CONTEXT_adjust_point(CONTEXT_WORK_PART, in, CONTEXT_DISPLAYED_PART, out);
}
void to_work(const double in[3], double out[3]) {
    // Outside a context the coordinates are copied unchanged. The result is written to out in both
    // cases, so callers need not test for a context themselves.
    if (CONTEXT_ask_in_context())
        CONTEXT_adjust_point(CONTEXT_DISPLAYED_PART, in, CONTEXT_WORK_PART, out);
    else
        for (int i = 0; i < 3; ++i) out[i] = in[i];
}

// Walks from constraint to spline to client record and gives null as soon as one link is absent,
// so callers must test the result. The pointer belongs to the record and must not be freed.
const STSP_UI_settings* settings_of(Norvik::STSP_cnstr* constraint) {
    Norvik::STSP* spline = constraint ? constraint->get_spline() : nullptr;
    const STSP_UI_data_t* record = spline ? spline->get_client_data() : nullptr;
    return record ? record->settings : nullptr;
}

// Prefers the view in which the user made the last pick, and falls back to the work view when
// there is no record, no selection, no gesture data or no view in the pick.
tag_t active_view(const STSP_UI_data_t* record) {
    if (record != nullptr && record->selection != nullptr) {
        GIT_pick_s pick{};
        if (GIT_ask_gesture_data(record->selection, &pick) == 0 && pick.view != NULL_TAG) return pick.view;
    }
    return DSS_VIEW_ask_work_view();
}

}  // namespace brevel::stsp

namespace Norvik {

using brevel::stsp::to_absolute;

// The new object is set up by init_create inside create_object, so callers receive a constraint
// whose tags, marker and flags are already filled.
STSP_cnstr* STSP_cnstrFactory::create(STSP* spline) {
    return brevel::frame::create_object<STSP_cnstr>(STSP_cnstrClassId,
                                                    [&](STSP_cnstr* c) { c->init_create(spline); });
}

// Maps a kind to the attribute that stores its tag; the order of the table must follow the kind
// numbers. Kinds outside 0 to 4 give null, SYMMETRIC among them, because a symmetric constraint
// shares slope_dir_tag with G1 and is told apart by the symmetric flag.
Norvik::OM::AttributeId* STSP_cnstr_tag_attribute(int kind) {
    static Norvik::OM::AttributeId* const atts[] = {&STSP_cnstr::pos_tagAttId, &STSP_cnstr::slope_dir_tagAttId,
                                                    &STSP_cnstr::slope_mag_tagAttId, &STSP_cnstr::curvature_tagAttId,
                                                    &STSP_cnstr::m_dCurvatureTagAttId};
    return kind >= 0 && kind < 5 ? atts[kind] : nullptr;
}

void STSP_cnstr::init_create(STSP* spline) {
    OM_set_pointer(this, spline_objectAttId, spline);
    // The tags are cleared before create_point_pole runs, because that method reads pos_tag to
    // place the marker. With no point yet, the marker starts at the work part's origin.
    for (int kind = 0; kind < 5; ++kind) OM_set_tag(this, *STSP_cnstr_tag_attribute(kind), NULL_TAG);
    create_point_pole();
    OM_set_int(this, symmetricAttId, 0);
    OM_set_real(this, keyAttId, -1.0);
    OM_set_pointer(this, cnstr_toolAttId, nullptr);
    // A negative method makes GetAutoCnstrTypeDirection return false until set_cnstr_method has
    // been called with 0, 1 or 2.
    OM_set_int(this, cnstr_methodAttId, -1);
    OM_set_logical(this, need_cnstr_tool_updateAttId, false);
    const double zeros[6] = {};
    OM_set_reals(this, move_dir_infoAttId, 6, zeros);
    OM_set_int(this, is_c1_conditionAttId, 0);
    const STSP_UI_settings* s = brevel::stsp::settings_of(this);
    // Without settings the direction type is 0. The settings are found through the spline, which
    // is why the spline pointer is stored first.
    OM_set_int(this, m_g1DirectionTypeAttId, s && s->surface_direction != 0 ? STSP_UI_DIR_SECTIONAL : 0);
    // Automatic constraints are on unless the settings fix the tangent, and also on when there are
    // no settings at all.
    OM_set_logical(this, m_autoConstraintAttId, !(s && s->fix_tangent == 1));
}

void STSP_cnstr::implement_destroy() { delete_point_pole(); }

// ---- the constraint tags ----

tag_t STSP_cnstr::get_constraint(int kind) {
    if (kind == STSP_UI_CNSTR_SYMMETRIC) return symmetric ? slope_dir_tag : NULL_TAG;
    if (kind == STSP_UI_CNSTR_G0) return pos_tag;
    if (!is_kind(kind) || symmetric) return NULL_TAG;
    const tag_t tags[] = {pos_tag, slope_dir_tag, slope_mag_tag, curvature_tag, m_dCurvatureTag};
    return tags[kind];
}

namespace {

// Reads the stored tag whatever the symmetric flag says. The kind must be 0 to 4, as the attribute
// pointer is used without a test.
tag_t raw_tag(STSP_cnstr* c, int kind) {
    tag_t value = NULL_TAG;
    OM_ask_tag(c, *STSP_cnstr_tag_attribute(kind), &value);
    return value;
}

// The current object takes over the new one: its parameters when the new
// one is smart, else its value (the new object is then deleted).
void take_over(int kind, tag_t current, tag_t incoming) {
    if (SO_is_so(incoming)) {
        // Only the parameters move over, so the current tag stays valid for everything that refers
        // to it. The evaluation then brings its value in line with the new parameters.
        JA_SMART_OBJECT_replace_parameters(current, incoming);
        JA_SMART_OBJECT_evaluate(current);
        return;
    }
    // A smart object takes its value from its parameters, so these are removed before a plain
    // value is written; otherwise the next evaluation could overwrite that value.
    if (SO_is_so(current)) JA_SMART_OBJECT_remove_parameters(current);
    // Room for a point, direction or offset; a magnitude uses only v[0].
    double v[3] = {};
    switch (kind) {
    case STSP_UI_CNSTR_G0:
        ES_ask_coordinates_of_point(incoming, v);
        JA_POINT_set_coordinates(current, v);
        break;
    case STSP_UI_CNSTR_G1:
        DIRR_ask_direction(incoming, v);
        JA_DIRECTION_set_vector(current, v);
        break;
    case STSP_UI_CNSTR_G1_MAGNITUDE:
        SCALAR_ask_double(incoming, v);
        JA_SCALAR_set_value(current, v[0]);
        break;
    // G2 and G3 both land here, since curvature and its derivative are each stored as an offset
    // vector.
    default:
        OFFSET_ask_offset(incoming, v);
        JA_OFFSET_set_vector(current, v);
        break;
    }
    JA_UPDATE_add_to_delete_list(incoming);
}

}  // namespace

// Chooses the way an object is deleted. Points and magnitudes always go on the journalled delete
// list. Directions, curvatures and derivatives do so only while m_canJournalDeletion is set, and
// are otherwise logged for deletion without it. A null object is ignored, so callers may pass an
// empty slot.
void STSP_cnstr::delete_replaced(int kind, tag_t object) {
    if (object == NULL_TAG) return;
    const bool always_journalled = kind == STSP_UI_CNSTR_G0 || kind == STSP_UI_CNSTR_G1_MAGNITUDE;
    if (always_journalled || m_canJournalDeletion)
        JA_UPDATE_add_to_delete_list(object);
    else
        UPDATE_log_entity_to_delete(object);
}

// Sets, replaces or removes one constraint. An empty slot takes the given tag itself; a filled
// slot keeps its own tag and takes over the content, so after a replacement get_constraint still
// returns the old tag and not the one passed in. NULL_TAG removes the constraint, and an unknown
// kind does nothing.
void STSP_cnstr::set_constraint(int kind, tag_t tag) {
    if (kind == STSP_UI_CNSTR_SYMMETRIC) {
        set_symmetric_direction(tag);
        return;
    }
    if (!is_kind(kind)) return;
    Norvik::OM::AttributeId& att = *STSP_cnstr_tag_attribute(kind);
    const tag_t current = raw_tag(this, kind);
    // The same tag must not reach take_over, which could strip the object and queue it for
    // deletion as its own replacement.
    if (tag == current) return;
    if (tag == NULL_TAG) {
        delete_replaced(kind, current);
        OM_set_tag(this, att, NULL_TAG);
        // Permission to journal ends with the direction it was given for; SetCanJournalDeletion
        // must be called again before the next removal that needs it.
        if (kind == STSP_UI_CNSTR_G1) OM_set_logical(this, m_canJournalDeletionAttId, false);
    } else if (current == NULL_TAG) {
        OM_set_tag(this, att, tag);
    } else {
        take_over(kind, current, tag);
    }
    OM_set_int(this, symmetricAttId, 0);
}

// A symmetric constraint stands alone: magnitude, curvature and derivative go.
void STSP_cnstr::set_symmetric_direction(tag_t tag) {
    if (tag == slope_dir_tag) return;
    if (tag != NULL_TAG) {
        // A direction already present keeps its tag, so a G1 constraint can become symmetric
        // without a new object identity.
        if (slope_dir_tag != NULL_TAG)
            take_over(STSP_UI_CNSTR_G1, slope_dir_tag, tag);
        else
            OM_set_tag(this, slope_dir_tagAttId, tag);
        OM_set_int(this, symmetricAttId, 1);
    } else {
        // The slot is known to be filled here: tag is null and differs from slope_dir_tag, or the
        // first test would have returned.
        JA_UPDATE_add_to_delete_list(slope_dir_tag);
        OM_set_tag(this, slope_dir_tagAttId, NULL_TAG);
        OM_set_int(this, symmetricAttId, 0);
    }
    // Runs both when a symmetric direction is set and when it is removed, so neither path leaves a
    // magnitude behind.
    if (slope_mag_tag != NULL_TAG) JA_UPDATE_add_to_delete_list(slope_mag_tag);
    OM_set_tag(this, slope_mag_tagAttId, NULL_TAG);
    for (int kind : {STSP_UI_CNSTR_G2, STSP_UI_CNSTR_G3}) {
        delete_replaced(kind, raw_tag(this, kind));
        OM_set_tag(this, *STSP_cnstr_tag_attribute(kind), NULL_TAG);
    }
}

int STSP_cnstr::get_symmetric() { return symmetric; }
double STSP_cnstr::get_key() { return key; }
void STSP_cnstr::set_key(double value) { OM_set_real(this, keyAttId, value); }
tag_t STSP_cnstr::get_point_pole_handle() { return point_pole; }
// The null test matters: without it a null handle would match a marker that does not exist.
bool STSP_cnstr::is_point_pole_type(tag_t handle) { return handle != NULL_TAG && handle == point_pole; }

int STSP_cnstr::get_spec_tool_handle_type(tag_t handle) {
    return cnstr_tool ? DYNCS_get_object_type(cnstr_tool, handle) : DYNCS_NONE;
}

tag_t STSP_cnstr::get_spec_tool_handle(int part) {
    return cnstr_tool ? DYNCS_get_object(cnstr_tool, static_cast<DYNCS_disp_obj_type_t>(part)) : NULL_TAG;
}

// Turns a picked handle into a constraint kind. The marker is tested first because it does not
// belong to the tool. For a symmetric constraint both the tangent and the curvature handle stand
// for SYMMETRIC; the magnitude handle keeps its own kind. A foreign handle, or no tool, gives -1.
int STSP_cnstr::get_constr_type(tag_t handle) {
    if (is_point_pole_type(handle)) return STSP_UI_CNSTR_G0;
    switch (get_spec_tool_handle_type(handle)) {
    case brevel::stsp::kToolMagnitude: return STSP_UI_CNSTR_G1_MAGNITUDE;
    case brevel::stsp::kToolCurvature: return symmetric ? STSP_UI_CNSTR_SYMMETRIC : STSP_UI_CNSTR_G2;
    case brevel::stsp::kToolTangent: return symmetric ? STSP_UI_CNSTR_SYMMETRIC : STSP_UI_CNSTR_G1;
    default: return -1;
    }
}

void STSP_cnstr::require_tool() const {
    if (cnstr_tool == nullptr) ERROR_internal(kSource, __LINE__, "%s", kNoTool);
}

// Reads where a handle is on screen, which during a drag may differ from the constraint's stored
// value. G0 comes from the marker and is converted to work coordinates; other kinds come from the
// tool. On false the position is zero, unless the kind has a tool part and no tool exists, where
// require_tool raises an internal error.
bool STSP_cnstr::get_constr_handle_pos(int kind, double position[3]) {
    zero(position, 3);
    if (kind == STSP_UI_CNSTR_G0) {
        DISP_OBJ_object_attr_s attr{};
        attr.mask = kAttrGeometry;
        if (DISP_OBJ_ask_object_attr(point_pole, &attr) != 0) return false;
        brevel::stsp::to_work(attr.geometry.points[0], position);
        return true;
    }
    // G3 has no tool part, so it is refused here before the tool is required and raises no error.
    if (!is_kind(kind) || kToolPartOfKind[kind] < 0) return false;
    if (cnstr_tool == nullptr) {
        require_tool();
        return false;
    }
    DYNCS_get_object_geometry(cnstr_tool, static_cast<DYNCS_disp_obj_type_t>(kToolPartOfKind[kind]), position);
    return true;
}

int STSP_cnstr::get_num_constraints() {
    int n = 0;
    // The magnitude is left out, as it goes with the direction. A point with direction and
    // magnitude counts as 2, and adding a curvature makes it 3.
    for (tag_t t : {pos_tag, slope_dir_tag, curvature_tag, m_dCurvatureTag})
        if (t != NULL_TAG) ++n;
    return n;
}

int STSP_cnstr::get_cnstr_method() { return cnstr_method; }
void STSP_cnstr::set_cnstr_method(int method) { OM_set_int(this, cnstr_methodAttId, method); }
DYNCS* STSP_cnstr::get_cnstr_tool() { return cnstr_tool; }
void STSP_cnstr::set_cnstr_tool(DYNCS* tool) { OM_set_pointer(this, cnstr_toolAttId, tool); }
bool STSP_cnstr::get_cnstr_tool_update_flag() { return need_cnstr_tool_update; }
void STSP_cnstr::set_cnstr_tool_update_flag(bool value) { OM_set_logical(this, need_cnstr_tool_updateAttId, value); }

// Hands back only the first three of the six stored numbers, together with the condition.
void STSP_cnstr::get_move_dir_info(double origin[3], int* condition) {
    for (int i = 0; i < 3; ++i) origin[i] = move_dir_info[i];
    *condition = is_c1_condition;
}

void STSP_cnstr::set_move_dir_info(const double line[6], int condition) {
    OM_set_reals(this, move_dir_infoAttId, 6, line);
    OM_set_int(this, is_c1_conditionAttId, condition);
}

void STSP_cnstr::GetBeginDragPosition(Norvik::Math::Point3* position) {
    *position = {m_beginDragPosition[0], m_beginDragPosition[1], m_beginDragPosition[2]};
}

// Remembers the point's coordinates for GetBeginDragPosition. With no point yet it stores the
// origin, so it should be called when pos_tag is set.
void STSP_cnstr::SetBeginDragPosition() {
    double at[3] = {};
    if (pos_tag != NULL_TAG) ES_ask_coordinates_of_point(pos_tag, at);
    OM_set_reals(this, m_beginDragPositionAttId, 3, at);
}

int STSP_cnstr::GetG1DirectionType() { return m_g1DirectionType; }
void STSP_cnstr::SetG1DirectionType(int type) { OM_set_int(this, m_g1DirectionTypeAttId, type); }
bool STSP_cnstr::GetAutoConstraint() { return m_autoConstraint; }
void STSP_cnstr::SetAutoConstraint(bool value) { OM_set_logical(this, m_autoConstraintAttId, value); }
void STSP_cnstr::SetCanJournalDeletion(bool value) { OM_set_logical(this, m_canJournalDeletionAttId, value); }

bool STSP_cnstr::GetAutoCnstrTypeDirection(int* ctype, int* g1_dir_type) {
    *ctype = *g1_dir_type = 0;
    // The outputs are already 0 at this point, so a false result leaves defined values. A method
    // outside 0 to 2 counts as not set.
    if (!m_autoConstraint || cnstr_method < 0 || cnstr_method > 2) return false;
    *ctype = 101 + cnstr_method;
    *g1_dir_type = m_g1DirectionType == STSP_UI_DIR_SECTIONAL ? 1 : 0;
    // For example, method 1 with a sectional direction gives ctype 102 and g1_dir_type 1; with
    // another direction type the second value is 0.
    return true;
}

void STSP_cnstr::calculate_help_dir(double vector[3]) {
    zero(vector, 3);
    if (spline_object != nullptr) spline_object->get_help_dir(this, vector);
}

// Collects direction, magnitude, curvature and derivative at this position. It needs both a curve
// and a point; without either it returns false with all outputs zero. Curvature and derivative
// come from their own objects where they exist and are otherwise evaluated on the curve at the
// point.
bool STSP_cnstr::get_constraint_info(double direction[3], double* magnitude, double curvature[3],
                                     double derivative[3]) {
    zero(direction, 3);
    zero(curvature, 3);
    zero(derivative, 3);
    *magnitude = 0.0;
    const tag_t curve = spline_object ? spline_object->get_spline_tag() : NULL_TAG;
    if (curve == NULL_TAG || pos_tag == NULL_TAG) return false;
    double g[3] = {};
    ES_ask_coordinates_of_point(pos_tag, g);
    double length = 0.0;
    const bool from_tag = slope_dir_tag != NULL_TAG;
    if (from_tag)
        DIRR_ask_direction(slope_dir_tag, direction);
    else
        STSP_UI__ask_slope(curve, g, direction, &length);
    if (slope_mag_tag != NULL_TAG) {
        SCALAR_ask_double(slope_mag_tag, magnitude);
    } else {
        if (from_tag) STSP_UI__ask_slope(curve, g, direction, &length);
        double scale = 0.0;
        // The scale is the curve's own value when es0918i reports at least one, else the spline's
        // last parameter. A derivative length of 6 with scale 2 gives magnitude 3.
        if (es0918i(curve) >= 1)
            scale = es0918p(curve, 0);
        else if (const int n = spline_object->GetNumberOfParameters(); n > 0)
            scale = spline_object->GetParameter(n - 1);
        // A zero scale divides nothing: the derivative length stands.
        *magnitude = std::fabs(scale) > 0.0 ? length / scale : length;
    }
    // Only receives the curvature size that the call returns; the caller gets the vector alone.
    double k = 0.0;
    if (curvature_tag != NULL_TAG)
        OFFSET_ask_offset(curvature_tag, curvature);
    else
        STSP_UI__ask_curvature(curve, g, curvature, &k);
    if (m_dCurvatureTag != NULL_TAG)
        OFFSET_ask_offset(m_dCurvatureTag, derivative);
    else
        STSP_UI__ask_curvature_variation(curve, g, derivative);
    return true;
}

// Writes the marker's position back into the point, the reverse of update_point_pole_geometry. The
// point loses its smart parameters first, so it no longer follows the curve or face it was on.
void STSP_cnstr::sync_so_with_g0_handle() {
    double at[3];
    if (!get_constr_handle_pos(STSP_UI_CNSTR_G0, at) || pos_tag == NULL_TAG) return;
    if (SO_is_so(pos_tag)) JA_SMART_OBJECT_remove_parameters(pos_tag);
    JA_POINT_set_coordinates(pos_tag, at);
}

// Removes each constraint through set_constraint. A symmetric direction already goes at the G1
// step, which also clears the flag, so the last step finds no direction and returns. The G1 step
// turns journalling permission off as well, before G2 and G3 are handled.
void STSP_cnstr::LogAllObjectsToDelete() {
    for (int kind = STSP_UI_CNSTR_G0; kind <= STSP_UI_CNSTR_SYMMETRIC; ++kind) set_constraint(kind, NULL_TAG);
}

void STSP_cnstr::SwitchG1DirectionType() {
    // Any type other than sectional changes to sectional, so two calls do not always restore the
    // starting type.
    SetG1DirectionType(m_g1DirectionType == STSP_UI_DIR_SECTIONAL ? STSP_UI_DIR_PLUS_U : STSP_UI_DIR_SECTIONAL);
    SetAutoConstraint(true);
}

// Gives coordinates for G0 and the stored direction for the G1, magnitude and G2 kinds, since
// those handles all work along the tangent. SYMMETRIC answers only while the flag is set, and G3
// never does. The vector is zero when there is no object.
bool STSP_cnstr::get_g0_or_g1_value(int kind, double vector[3]) {
    zero(vector, 3);
    if (kind == STSP_UI_CNSTR_G0 && pos_tag != NULL_TAG) return ES_ask_coordinates_of_point(pos_tag, vector) == 0;
    const bool direction_kind = kind == STSP_UI_CNSTR_G1 || kind == STSP_UI_CNSTR_G1_MAGNITUDE ||
                                kind == STSP_UI_CNSTR_G2 || (kind == STSP_UI_CNSTR_SYMMETRIC && symmetric);
    if (!direction_kind || slope_dir_tag == NULL_TAG) return false;
    return DIRR_ask_direction(slope_dir_tag, vector) == 0;
}

bool STSP_cnstr::is_constraint_so(int kind) {
    // SYMMETRIC goes through get_constraint because it has no attribute for raw_tag. For the other
    // kinds the stored tag is read, so the direction of a symmetric constraint also answers for
    // G1.
    const tag_t t = kind == STSP_UI_CNSTR_SYMMETRIC ? get_constraint(kind) : (is_kind(kind) ? raw_tag(this, kind) : 0);
    return t != NULL_TAG && SO_is_so(t);
}

// The return value is wider than the flag: an extracted point gives true while on_object stays
// false. Callers who need a real curve or face must look at the flag.
bool STSP_cnstr::is_g0_on_object(bool* on_object) {
    *on_object = pos_tag != NULL_TAG && (POINT_is_on_curve(pos_tag) || POINT_is_on_surface(pos_tag));
    if (*on_object) return true;
    return pos_tag != NULL_TAG && POINT_is_extracted_point(pos_tag);
}

bool STSP_cnstr::IsG0OnSurface() { return pos_tag != NULL_TAG && POINT_is_on_surface(pos_tag); }

bool STSP_cnstr::is_g1_on_object() {
    return slope_dir_tag != NULL_TAG && (DIRR_is_on_curve(slope_dir_tag) || DIRR_is_on_surface(slope_dir_tag));
}

// Describes the local directions of the curve or face on which the point lies. The outputs are
// zeroed first, and the result is false for a point that is not on an object or whose parent is
// neither a curve nor a face.
bool STSP_cnstr::get_uv_direction(double position[3], double uv[2], double tangent[3], double second[3],
                                  bool* reversed) {
    zero(position, 3);
    zero(uv, 2);
    zero(tangent, 3);
    zero(second, 3);
    *reversed = false;
    tag_t parent = NULL_TAG, parameters[2] = {};
    if (!get_infer_point_info(&parent, parameters, position)) return false;
    switch (STSP_UI__get_type(parent)) {
    case STSP_UI_OBJ_CURVE: return curve_uv_direction(parent, uv, tangent, second);
    case STSP_UI_OBJ_FACE: return face_uv_direction(parent, uv, tangent, second, reversed);
    default: return false;
    }
}

bool STSP_cnstr::curve_uv_direction(tag_t curve, double uv[2], double tangent[3], double second[3]) {
    if (slope_dir_tag != NULL_TAG) {
        DIRR_ask_direction(slope_dir_tag, tangent);
        // A flipped direction is turned back, so the tangent follows the curve's own sense and not
        // the user's reversal.
        if (DIRR_is_flipped(slope_dir_tag))
            for (int i = 0; i < 3; ++i) tangent[i] = -tangent[i];
        DIRR_ask_curve_u_value(slope_dir_tag, &uv[0]);
    } else {
        tag_t on = NULL_TAG, scalar = NULL_TAG;
        if (POINT_ask_on_curve(pos_tag, &on, &scalar) == 0 && scalar != NULL_TAG) SCALAR_ask_double(scalar, &uv[0]);
        int form = 0;
        void* evaluator = nullptr;
        if (evcrvu(curve, &form, &evaluator) == 0 && evaluator != nullptr) {
            double range[2] = {0, 1}, d[6] = {};
            evcrvp(evaluator, range);
            // The scalar is a fraction of the curve's range and is mapped to a real parameter
            // here. With range 2 to 6 and a value of 0.25 the evaluation is at 3. One derivative
            // is asked for, so d holds the point and then the tangent.
            if (evcrve(evaluator, range[0] + uv[0] * (range[1] - range[0]), 1, d) == 0)
            {
                double size = 0.0;
                VEC3_unitize(d + 3, kUnitTolerance, tangent, &size);
            }
            // Releases the evaluator whether or not the evaluation worked.
            evcrvf(evaluator);
        }
    }
    // A curve has no second parameter direction, so a fixed x axis fills that output.
    second[0] = 1.0;
    second[1] = second[2] = 0.0;
    return true;
}

bool STSP_cnstr::face_uv_direction(tag_t face, double uv[2], double tangent[3], double second[3], bool* reversed) {
    // The direction's own parameters win over the point's, so the frame is taken where the
    // direction was defined.
    if (slope_dir_tag != NULL_TAG && DIRR_is_on_surface(slope_dir_tag))
        DIRR_ask_surf_uv_values(slope_dir_tag, uv);
    else {
        tag_t on = NULL_TAG;
        POINT_ask_surface_parms(pos_tag, &on, uv);
    }
    double box[4];
    const tag_t kernel = ES_solid_ask_keldon_tag(face);
    if (kernel != NULL_TAG && JQ_FACE_find_uvbox(kernel, box) == 0) {
        // Turns fractions into face parameters: with a u range of 10 to 30, 0.5 becomes 20. The
        // caller gets the mapped values back in uv. If the face has no kernel tag or no box, the
        // numbers are used as they are.
        uv[0] = box[0] + uv[0] * (box[1] - box[0]);
        uv[1] = box[2] + uv[1] * (box[3] - box[2]);
    }
    double out[12] = {};  // point, normal, d/du, d/dv
    // By now uv, and possibly nothing else, has been filled, so on false the tangents are still
    // zero from get_uv_direction.
    if (qxeval2(face, uv[0], uv[1], out) != 0) return false;
    double size = 0.0;
    VEC3_unitize(out + 6, kUnitTolerance, tangent, &size);
    VEC3_unitize(out + 9, kUnitTolerance, second, &size);
    const double* n = out + 3;
    const double cross[3] = {tangent[1] * second[2] - tangent[2] * second[1],
                             tangent[2] * second[0] - tangent[0] * second[2],
                             tangent[0] * second[1] - tangent[1] * second[0]};
    *reversed = std::fabs(n[0] * cross[0] + n[1] * cross[1] + n[2] * cross[2] + 1.0) <= kUnitTolerance;
    return true;
}

// Returns 0.0 both for a section angle of zero and for a direction that has no section, so the
// value alone does not tell the two apart.
double STSP_cnstr::GetG1SectionAngle() {
    tag_t section = NULL_TAG;
    double angle = 0.0;
    if (slope_dir_tag == NULL_TAG || DIRR_ask_on_surf_section(slope_dir_tag, &section) != 0 || section == NULL_TAG)
        return 0.0;
    SCALAR_ask_double(section, &angle);
    return angle;
}

// Reports the object under the point and a code for how the direction sits on it. True means only
// that the point has a parent; code stays -1 when the parent is of another type or the face
// direction is of a kind not listed.
bool STSP_cnstr::get_on_object_g1_info(tag_t* parent, int* type, int* code) {
    tag_t parameters[2] = {};
    double position[3];
    *code = -1;
    *type = STSP_UI_OBJ_NONE;
    if (!get_infer_point_info(parent, parameters, position)) return false;
    *type = STSP_UI__get_type(*parent);
    const bool flipped = slope_dir_tag != NULL_TAG && DIRR_is_flipped(slope_dir_tag);
    // Stays -1 when there is no direction yet, and that case is then treated like type 0 below.
    int on_surface = -1;
    if (*type == STSP_UI_OBJ_FACE && slope_dir_tag != NULL_TAG) DIRR_ask_on_surface_type(slope_dir_tag, &on_surface);
    // A face direction of type 1 gives 1024, or 2048 when flipped. A curve, or a face direction of
    // type 0, gives 256 or 512.
    if (*type == STSP_UI_OBJ_FACE && on_surface == 1)
        *code = flipped ? 2048 : 1024;
    else if (*type == STSP_UI_OBJ_CURVE || (*type == STSP_UI_OBJ_FACE && (on_surface == 0 || on_surface == -1)))
        *code = flipped ? 512 : 256;
    return true;
}

// Adds nothing to the set when the constraint is absent or is not a smart object.
void STSP_cnstr::get_constraint_parent(int kind, Norvik::OM::Set* parents) {
    const tag_t t = kind == STSP_UI_CNSTR_SYMMETRIC ? get_constraint(kind) : (is_kind(kind) ? raw_tag(this, kind) : 0);
    if (t != NULL_TAG && SO_is_so(t)) SO_ask_parents(t, 4, parents);
}

// Finds the curve or face that a smart point depends on. The position is written only on success,
// so a caller that uses it after a false result must have set it beforehand.
bool STSP_cnstr::get_infer_point_info(tag_t* parent, tag_t parameters[2], double position[3]) {
    *parent = parameters[0] = parameters[1] = NULL_TAG;
    if (pos_tag == NULL_TAG || !SO_is_so(pos_tag)) return false;
    if (POINT_is_on_curve(pos_tag)) {
        POINT_ask_on_curve(pos_tag, parent, &parameters[0]);
    } else if (POINT_is_on_surface(pos_tag)) {
        // A point on a face holds its (u, v) as values, not as scalar
        // objects: the parameters stay none and callers read the values.
        double uv[2];
        POINT_ask_surface_parms(pos_tag, parent, uv);
    }
    if (*parent == NULL_TAG) return false;
    ES_ask_coordinates_of_point(pos_tag, position);
    return true;
}

// The counterpart for the direction. On a curve only parameters[0] is filled; on a face both are.
bool STSP_cnstr::GetInferDirectionInfo(tag_t* parent, tag_t parameters[2]) {
    *parent = parameters[0] = parameters[1] = NULL_TAG;
    if (slope_dir_tag == NULL_TAG || !SO_is_so(slope_dir_tag)) return false;
    if (DIRR_is_on_curve(slope_dir_tag))
        DIRR_ask_on_curve(slope_dir_tag, parent, &parameters[0]);
    else if (DIRR_is_on_surface(slope_dir_tag))
        DIRR_ask_on_surface(slope_dir_tag, parent, &parameters[0], &parameters[1]);
    return *parent != NULL_TAG;
}

// Gives the strongest constraint present, tested from symmetric down through G3, G2, magnitude and
// direction. A position with both curvature and magnitude therefore reports G2. With nothing but a
// point, or not even that, the answer is G0.
int STSP_cnstr::get_assigned_constr_type() {
    if (slope_dir_tag != NULL_TAG && symmetric) return STSP_UI_CNSTR_SYMMETRIC;
    if (m_dCurvatureTag != NULL_TAG) return STSP_UI_CNSTR_G3;
    if (curvature_tag != NULL_TAG) return STSP_UI_CNSTR_G2;
    if (slope_mag_tag != NULL_TAG) return STSP_UI_CNSTR_G1_MAGNITUDE;
    if (slope_dir_tag != NULL_TAG) return STSP_UI_CNSTR_G1;
    return STSP_UI_CNSTR_G0;
}

// Gives a new constraint its key before it joins the spline. It does nothing for a constraint that
// is already a member or has no point, so existing keys are not disturbed.
void STSP_cnstr::assign_key(bool append) {
    if (spline_object == nullptr || pos_tag == NULL_TAG || spline_object->is_member(this)) return;
    const tag_t curve = spline_object->get_spline_tag();
    if (spline_object->get_type() == STSP_UI_TYPE_BY_POLES || curve == NULL_TAG) {
        // With poles, or with no curve to measure on, the current count serves as the key: a
        // spline with 3 members gives the new one 3.0.
        set_key(static_cast<double>(spline_object->get_size()));
        return;
    }
    if (append) {
        set_key(2.0);
        return;
    }
    double at[3] = {}, t = 0.0, foot[3];
    ES_ask_coordinates_of_point(pos_tag, at);
    int form = 0;
    void* evaluator = nullptr;
    bool projected = false;
    // The key is the curve parameter found by projecting the point on the curve. If the evaluator,
    // its B-curve data or the projection fails, the key becomes 0.0. The evaluator is freed in
    // each case where one was made.
    if (evcrvu(curve, &form, &evaluator) == 0 && evaluator != nullptr) {
        const BCURVE_DATA* bcurve = evcrv_ask_bcurve(evaluator);
        projected = bcurve != nullptr && em015a(bcurve, at, &t, foot) == 0;
        evcrvf(evaluator);
    }
    set_key(projected ? t : 0.0);
}

void STSP_cnstr::redraw_marker_and_symbol() {
    const tag_t objects[] = {point_pole, g_symbol};
    DISP_OBJ_update_object_geometry(objects, 2, true);
}

// Moves and resizes the tool after a change at this position. The steps depend on their order: the
// marker moves first because G0 is read back from it, the tool's changes are then applied one by
// one, and at the end the marker is set on the actual point again.
void STSP_cnstr::update_constr_tool(DYNCS_update_data_t* update) {
    if (update->update_type == DYNCS_UPDATE_ORIGIN || update->update_type == DYNCS_UPDATE_ORIGIN_AND_CSYS) {
        double absolute[3];
        to_absolute(update->point, absolute);
        OM_set_reals(this, point_pole_geometryAttId, 3, absolute);
        set_marker_geometry();
        redraw_marker_and_symbol();
    }
    // Without a tool the marker has still been moved, so dragging works before the tool exists.
    if (cnstr_tool == nullptr) return;
    double g[3];
    get_constr_handle_pos(STSP_UI_CNSTR_G0, g);
    double x = 0, y = 0, z = 0;
    DYNCS_get_lengths(cnstr_tool, &x, &y, &z);
    // Alters the caller's own record: the first tool update is deferred when the tool's x length
    // is not the unit length.
    if (std::fabs(x - acom.unit_length) > kUnitTolerance) update->defer = true;
    DYNCS_update_system(cnstr_tool, NULL_TAG, update);

    const tag_t curve = spline_object ? spline_object->get_spline_tag() : NULL_TAG;
    double tangent[3] = {}, speed = 0.0;
    if (curve != NULL_TAG) STSP_UI__ask_slope(curve, g, tangent, &speed);
    const int segments = curve != NULL_TAG ? STSP_UI__count_segments(curve) : 1;
    const int degree = spline_object ? spline_object->get_degree() : 1;
    DYNCS_update_data_t resize{};
    DYNCS_reset_update_data(&resize);
    resize.update_type = DYNCS_TRANSLATE_X;
    resize.defer = true;
    // The arrow length is the derivative length per segment and degree, made 2.5 percent longer. A
    // speed of 12 with 2 segments of degree 3 gives 12.3 / 6 = 2.05. A zero product gives length 0
    // and avoids the division.
    resize.value = segments * degree != 0 ? speed * 1.025 / (segments * degree) : 0.0;
    DYNCS_update_system(cnstr_tool, NULL_TAG, &resize);

    DYNCS_update_data_t comb{};
    DYNCS_reset_update_data(&comb);
    comb.update_type = DYNCS_DRAG_Y;
    // The last of the three updates is not deferred, whereas the resize before it is, so the tool
    // settles once with both changes in place.
    comb.defer = false;
    if (curve != NULL_TAG) STSP_UI__get_curvature_comb_tip(curve, g, comb.point);
    DYNCS_update_system(cnstr_tool, NULL_TAG, &comb);
    update_point_pole_geometry();
}

// Scales the tool in two updates, the first deferred and the second not. The x length is four
// thirds of the radius: a size of 30 gives 40.
void STSP_cnstr::update_constr_tool_size(double size) {
    if (cnstr_tool == nullptr) return;
    DYNCS_update_data_t update{};
    DYNCS_reset_update_data(&update);
    update.update_type = DYNCS_ARC_RADIUS;
    update.value = size;
    update.defer = true;
    DYNCS_update_system(cnstr_tool, NULL_TAG, &update);
    DYNCS_reset_update_data(&update);
    update.update_type = DYNCS_TRANSLATE_X;
    update.value = size * 1.3333333333333333;
    update.defer = false;
    DYNCS_update_system(cnstr_tool, NULL_TAG, &update);
}

void STSP_cnstr::blank_point_pole(bool hide) {
    DISP_OBJ_object_attr_s attr{};
    attr.mask = kAttrBlank;
    attr.blank = hide;
    DISP_OBJ_set_object_attr(point_pole, &attr);
}

// Builds the root, then the marker and the symbol under it. Geometry is held in display
// coordinates, so the work-part point is converted first and the result kept in
// point_pole_geometry.
void STSP_cnstr::create_point_pole() {
    double at[3] = {}, absolute[3] = {};
    if (pos_tag != NULL_TAG) ES_ask_coordinates_of_point(pos_tag, at);
    to_absolute(at, absolute);
    OM_set_reals(this, point_pole_geometryAttId, 3, absolute);
    const tag_t part = CONTEXT_ask_root_part();

    DISP_OBJ_object_attr_s root_attr{};
    // While a sketch is active in a drawing layout the root is tied to the work view; otherwise
    // the empty mask sets nothing.
    if (SKET_ask_active_sketch() != NULL_TAG && DSS_LYT_is_drawing()) {
        root_attr.mask = kAttrView;
        root_attr.view = DSS_VIEW_ask_work_view();
    }
    const tag_t root = DISP_OBJ_create_object(kMarkerOwner, part, kRootKind, 0, &root_attr);
    OM_set_tag(this, point_pole_rootAttId, root);

    DISP_OBJ_object_attr_s attr{};
    attr.mask = kAttrCreate;
    attr.color = DISP_OBJ_ask_handle_color();
    attr.blank = false;
    attr.parent = root;
    // Lets the display object lead back to this constraint. The pointer is not owned, so
    // delete_point_pole must clear it before the constraint goes away.
    attr.appl_data = this;
    attr.geometry.kind = DISP_OBJ_GEOM_POINT;
    attr.geometry.point_count = 1;
    for (int i = 0; i < 3; ++i) attr.geometry.points[0][i] = absolute[i];
    OM_set_tag(this, point_poleAttId, DISP_OBJ_create_object(kMarkerOwner, part, kMarkerKind, 0, &attr));
    // The symbol reuses the marker's attributes and changes only these two. It starts hidden until
    // update_constr_symbols_display decides whether to show it.
    attr.blank = true;
    attr.size = 101;  // the symbol of a position only
    OM_set_tag(this, g_symbolAttId, DISP_OBJ_create_object(kMarkerOwner, part, kSymbolKind, 0, &attr));
}

// Deletes the root with its display objects. If the marker still exists afterwards, its pointer to
// this constraint is cleared so that it cannot lead to a destroyed object. The pending deletions
// are then carried out without a model update.
void STSP_cnstr::delete_point_pole() {
    const tag_t root = point_pole_root, marker = point_pole;
    if (root != NULL_TAG) DISP_OBJ_delete_objects(root, true, false);
    if (marker != NULL_TAG && DISP_OBJ_is_display_object(marker)) {
        DISP_OBJ_object_attr_s attr{};
        attr.mask = kAttrOwnerRef;
        attr.appl_data = nullptr;
        DISP_OBJ_set_object_attr(marker, &attr);
    }
    UPDATE_do_delete_no_update();
}

// Marker and symbol show point_pole_geometry.
void STSP_cnstr::set_marker_geometry() {
    DISP_OBJ_object_attr_s attr{};
    attr.mask = kAttrGeometry;
    attr.geometry.kind = DISP_OBJ_GEOM_POINT;
    attr.geometry.point_count = 1;
    for (int i = 0; i < 3; ++i) attr.geometry.points[0][i] = point_pole_geometry[i];
    for (tag_t object : {point_pole, g_symbol})
        if (object != NULL_TAG) DISP_OBJ_set_object_attr(object, &attr);
}

// Puts the marker back on the real point and redraws it. It must follow any change to pos_tag's
// value, because the marker does not track the point by itself. With no point the marker stays
// where it is.
void STSP_cnstr::update_point_pole_geometry() {
    if (pos_tag == NULL_TAG) return;
    double at[3] = {}, absolute[3];
    ES_ask_coordinates_of_point(pos_tag, at);
    to_absolute(at, absolute);
    OM_set_reals(this, point_pole_geometryAttId, 3, absolute);
    set_marker_geometry();
    redraw_marker_and_symbol();
}

// Picks the symbol for the strongest constraint and decides whether it shows. Anything above G0
// always shows; a bare position shows only when its point lies on a curve or face.
void STSP_cnstr::update_constr_symbols_display() {
    const int kind = get_assigned_constr_type();
    // Indexed by kind, so it needs one entry for each kind from G0 to SYMMETRIC. Direction and
    // magnitude share 102.
    static constexpr int kSymbolOfKind[] = {101, 102, 102, 103, 104, 105};
    bool shown = true;
    if (kind == STSP_UI_CNSTR_G0) {
        bool on_object = false;
        is_g0_on_object(&on_object);
        shown = on_object;
        // For a spline by poles the marker may stand away from the point, and the symbol would
        // then be drawn in the wrong place. It shows only if the two agree within 1e-10.
        if (shown && spline_object != nullptr && spline_object->get_type() == STSP_UI_TYPE_BY_POLES) {
            double g[3] = {}, marker[3] = {};
            ES_ask_coordinates_of_point(pos_tag, g);
            get_constr_handle_pos(STSP_UI_CNSTR_G0, marker);
            double d2 = 0;
            for (int i = 0; i < 3; ++i) d2 += (g[i] - marker[i]) * (g[i] - marker[i]);
            shown = d2 <= kTiny2;
        }
    }
    DISP_OBJ_object_attr_s attr{};
    attr.mask = kAttrBlankAndSymbol;
    attr.size = kSymbolOfKind[kind];
    attr.blank = !shown;
    DISP_OBJ_set_object_attr(g_symbol, &attr);
    DISP_OBJ_update_object_geometry(&g_symbol, 1, true);
}

// Moves the point along its own curve or face to new parameters. A new point is made on the same
// parent and its parameters replace those of pos_tag, which keeps its tag. A point that lies on
// neither is left alone.
void STSP_cnstr::SetPointPoleUVGeometry(const double uv[2]) {
    if (pos_tag == NULL_TAG) return;
    const STSP_UI_data_t* record = spline_object ? spline_object->get_client_data() : nullptr;
    const tag_t collection = record ? record->point_client.collection : NULL_TAG;
    const int option = record ? record->point_client.update_option : 0;
    tag_t made = NULL_TAG, parent = NULL_TAG, scalar = NULL_TAG;
    if (POINT_is_on_surface(pos_tag)) {
        // Read only because the call that gives the parent face also returns the old parameters.
        double old_uv[2];
        POINT_ask_surface_parms(pos_tag, &parent, old_uv);
        const tag_t u = JA_SCALAR_COLLECTION_create_scalar(collection, option, uv[0], 0);
        const tag_t v = JA_SCALAR_COLLECTION_create_scalar(collection, option, uv[1], 0);
        made = JA_POINT_COLLECTION_create_point_on_surface(collection, option, parent, u, v);
    } else if (POINT_is_on_curve(pos_tag)) {
        POINT_ask_on_curve(pos_tag, &parent, &scalar);
        // A curve has one parameter, so uv[1] is ignored.
        const tag_t t = JA_SCALAR_COLLECTION_create_scalar(collection, option, uv[0], 0);
        made = JA_POINT_COLLECTION_create_point_on_curve(collection, option, parent, t);
    } else {
        return;
    }
    JA_SMART_OBJECT_replace_parameters(pos_tag, made);
    JA_SMART_OBJECT_evaluate(pos_tag);
    update_point_pole_geometry();
}

// Gives the origin and the nine-number plane in which a handle is dragged. A tool handle moves in
// the curve's Frenet frame. The marker moves in the spline's plane if it has one, else in the view
// plane. A null handle leaves both outputs untouched.
void STSP_cnstr::get_drag_plane(tag_t handle, double plane[9], double origin[3]) {
    if (handle == NULL_TAG) return;
    get_constr_handle_pos(STSP_UI_CNSTR_G0, origin);
    const tag_t curve = spline_object ? spline_object->get_spline_tag() : NULL_TAG;
    const tag_t view = brevel::stsp::active_view(spline_object ? spline_object->get_client_data() : nullptr);
    if (curve != NULL_TAG) {
        if (handle != point_pole) {
            if (cnstr_tool == nullptr) {
                require_tool();
                return;
            }
            STSP_UI__get_frenet_frame(curve, origin, view, plane);
            // Two of the three axes are reversed together, so the frame keeps its handedness.
            for (int i = 3; i < 9; ++i) plane[i] = -plane[i];
            return;
        }
        if (STSP_UI__get_spline_plane(curve, plane)) return;
    }
    double matrix[9];
    DSS_VIEW_ask_3x3(view, matrix);
    // The view matrix belongs to the displayed part, while the origin is in work coordinates, so
    // it is converted when working in context.
    if (CONTEXT_ask_in_context())
        CONTEXT_adjust_matrix(CONTEXT_DISPLAYED_PART, matrix, CONTEXT_WORK_PART, plane);
    else
        for (int i = 0; i < 9; ++i) plane[i] = matrix[i];
}

// Shows or hides marker, symbol and tool together. Switching on does not force the symbol to show;
// it follows the rule in update_constr_symbols_display. Switching off hides it without changing
// which symbol it holds.
void STSP_cnstr::Activate(bool on) {
    blank_point_pole(!on);
    if (on) {
        update_constr_symbols_display();
    } else {
        DISP_OBJ_object_attr_s attr{};
        attr.mask = kAttrBlank;
        attr.blank = true;
        DISP_OBJ_set_object_attr(g_symbol, &attr);
    }
    if (cnstr_tool != nullptr) DYNCS_blank(cnstr_tool, Norvik::STSP::GetSpecifyConstraintToolMask(), !on);
}

// Writes the stored tags and values to standard output for diagnosis. It reads the raw members, so
// slope_dir_tag is printed even for a symmetric constraint, and coordinates appear only when there
// is a point.
void STSP_cnstr::print() {
    stsp_report("   STSP_cnstr   : &%p\n", static_cast<void*>(this));
    stsp_report("   spline_object: &%p\n", static_cast<void*>(spline_object));
    stsp_report("   pos_tag      : %d\n", static_cast<int>(pos_tag));
    if (pos_tag != NULL_TAG) {
        double at[3] = {};
        ES_ask_coordinates_of_point(pos_tag, at);
        stsp_report("   pos_tag      : {%lf, %lf, %lf}\n", at[0], at[1], at[2]);
    }
    stsp_report("   slope_dir_tag           : %d\n", static_cast<int>(slope_dir_tag));
    stsp_report("   slope_mag_tag           : %d\n", static_cast<int>(slope_mag_tag));
    stsp_report("   curvature_tag           : %d\n", static_cast<int>(curvature_tag));
    stsp_report("   m_dCurvatureTag: %d\n", static_cast<int>(m_dCurvatureTag));
    stsp_report("   symmetric               : %d\n", symmetric);
    stsp_report("   key                     : %lf\n", key);
    if (cnstr_tool != nullptr) cnstr_tool->print();
}

}  // namespace Norvik
