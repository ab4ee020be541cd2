// The stand-in's datum constraints: placement of datum planes and axes on a
// path, their solver and the datum features made from them.
#include "hxmodelgeom/datum_constr.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>

#include "hxentity/entity.h"
#include "hxentity/rm_state.h"
#include "hxentity/topology.h"
#include "hxeval/evc.h"
#include "hxeval/evcrv.h"
#include "hxfeature/frec.h"
#include "hxfeature/parms_classes.h"
#include "hxgeom/smart_object.h"
#include "hxmodel/modl_query.h"
#include "hxmodel/sheet_body_queries.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/exp.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

// The datum-constraint record a command hands the host, by field: where on
// which path it places the datum, through what, and what the solver
// answered last.
namespace hx {
// Renders the record's contents for the host call text in place of its address; a null pointer
// becomes the word null.
template <>
struct ArgText<const CONSTR_MNGMT_data_t*> {
    static std::string render(const CONSTR_MNGMT_data_t* d) {
        if (d == nullptr) return "null";
        FieldText text;
        text.field("kind", d->kind).field("mode", d->mode).array("settings", d->settings, 2);
        text.field("closing_word", d->closing_word).field("solution", d->solution).field("curve", d->curve);
        text.field("percentage", d->percentage).field("through", d->through).field("through_kind", d->through_kind);
        text.field("sense", d->sense).field("flag", static_cast<int>(d->flag));
        // The length is bounded by the buffer, so a text that fills it without a terminator is not
        // read past its end.
        text.field("exp_text", std::string_view(d->exp_text, strnlen(d->exp_text, sizeof d->exp_text)));
        text.field("created_exp", d->created_exp).array("origin", d->origin, 3).array("normal", d->normal, 3);
        return text.array("x_direction", d->x_direction, 3).text();
    }
};
// Calls that take the record as non-const render it the same way.
template <>
struct ArgText<CONSTR_MNGMT_data_t*> {
    static std::string render(const CONSTR_MNGMT_data_t* d) { return ArgText<const CONSTR_MNGMT_data_t*>::render(d); }
};
}  // namespace hx

namespace {

using Vec = std::array<double, 3>;

// A programmed solver answer. The vectors are kept as given and brought to unit length when
// evaluate() uses them.
struct Solution {
    Vec plane_normal;
    Vec axis_direction;
};

// What the calls share: programmed answers by solution number, the record each datum feature was
// made with, and the end points last set on a datum, by its tag. Planes and axes use the same
// corners map.
struct State {
    std::map<int, Solution> solutions;
    std::map<const Norvik::FEATURE_PARMS*, CONSTR_MNGMT_data_t> records;  // by the datum feature's parameters
    std::map<tag_t, std::pair<Vec, Vec>> corners;
};

using Evaluator = hx::eval::OpenEvaluator;

State& datum_constr_state() {
    static State s;
    return s;
}

// Assigning a fresh State empties all three maps together, so a map added to State is reset
// without further code.
const hx::StateRegistrar reset_datum_constr{"datum constraints", [] { datum_constr_state() = State{}; }};

Vec cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// A zero vector comes back as exact zeros instead of NaN; DAXIS_set_end_points relies on that to
// recognize coinciding end points.
Vec unit(const Vec& v) {
    const double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return n > 0 ? Vec{v[0] / n, v[1] / n, v[2] / n} : Vec{0, 0, 0};
}

// Point and unit tangent of the curve at a percentage of its length.
bool point_and_tangent(tag_t curve, double percent, Vec& point, Vec& tangent) {
    Evaluator evaluator;
    if (!evaluator.open(curve)) return false;
    double range[2] = {0, 1};
    // The point comes first, then the first derivative.
    double out[6] = {};
    // The percentage is spread linearly over the parameter limits: with limits 2 and 6, 25 percent
    // evaluates at parameter 3.
    if (EVC_ask_curve_limits(evaluator.handle, range) != 0 ||
        evcrve(evaluator.handle, range[0] + (range[1] - range[0]) * percent / 100.0, 1, out) != 0)
        return false;
    point = {out[0], out[1], out[2]};
    tangent = unit({out[3], out[4], out[5]});
    return true;
}

// A unit vector at right angles to `v`.
Vec perpendicular(const Vec& v) {
    // The helper must not lie near v, or the cross product shrinks towards zero, so x replaces z
    // once v leans to z. The 0.9 threshold expects a unit vector. For v = (1, 0, 0) the result is
    // (0, 1, 0), for v = (0, 0, 1) it is (0, -1, 0).
    const Vec helper = std::fabs(v[2]) < 0.9 ? Vec{0, 0, 1} : Vec{1, 0, 0};
    return unit(cross(helper, v));
}

void copy(const Vec& v, double* out) {
    // Skipping a null target is what lets callers of the evaluate calls leave out results they do
    // not want.
    if (out != nullptr) std::memcpy(out, v.data(), sizeof(double) * 3);
}

// The solver: the tangent for solutions 1 and 4 (4 reversed), a programmed
// answer for the others; the flag byte reverses what it finds.
bool evaluate(CONSTR_MNGMT_data_t* data, Vec& origin, Vec& normal, Vec& axis) {
    Vec tangent{};
    // The curve is evaluated even when a programmed solution replaces the directions, since the
    // origin comes from it. On failure the record keeps its earlier origin and directions.
    if (data == nullptr || !point_and_tangent(data->curve, data->percentage, origin, tangent)) return false;
    normal = data->solution == 4 ? Vec{-tangent[0], -tangent[1], -tangent[2]} : tangent;
    // Built from the tangent, not from the normal just chosen, so solutions 1 and 4 share the same
    // x direction.
    axis = perpendicular(tangent);
    // A programmed entry wins over the built-in directions, for solutions 1 and 4 as well.
    if (auto it = datum_constr_state().solutions.find(data->solution); it != datum_constr_state().solutions.end()) {
        normal = unit(it->second.plane_normal);
        axis = unit(it->second.axis_direction);
    }
    // Applied last so that it also reverses programmed answers. With both vectors negated, their
    // cross product, the plane's y direction, stays as it was.
    if (data->flag != 0) {
        for (double& c : normal) c = -c;
        for (double& c : axis) c = -c;
    }
    // The results also go back into the record, where the plane and axis size calls read them;
    // those calls therefore need an evaluation first.
    copy(origin, data->origin);
    copy(normal, data->normal);
    copy(axis, data->x_direction);
    return true;
}

// Null for an unknown tag and for an entity of another type, so one test covers both.
const hx::entity::Entity* datum_of(tag_t datum, int type) {
    const auto* e = hx::entity::find(datum);
    return e != nullptr && e->type == type ? e : nullptr;
}

// Makes the expression if one is needed, then the feature, and finally files a copy of the record
// under the feature's parameters, where the constraint data calls look it up. Null means that no
// feature was made.
Norvik::FEATURE_RECORD* create_datum_feature(CONSTR_MNGMT_data_t* data, tag_t datum, int type,
                                             Norvik::OM::ClassId class_id, const char* name) {
    const auto* e = datum_of(datum, type);
    if (data == nullptr || e == nullptr) return nullptr;
    tag_t exp = data->created_exp;
    // An expression the record already names is reused; with neither an expression nor a text, the
    // feature is made without one.
    const bool new_exp = exp == NULL_TAG && data->exp_text[0] != '\0';
    if (new_exp && EXP_create_system_exp(e->part, data->exp_text, &exp) != 0) return nullptr;
    const tag_t feature = hx::feature::create_feature(e->part, {class_id, name, {datum}});
    if (feature == NULL_TAG) {
        // Only an expression made by this call is removed again; one the caller brought along
        // stays.
        if (new_exp) EXP_delete_exp(exp);
        return nullptr;
    }
    // Set before the copy is filed, so that both the caller's record and the stored one name the
    // expression. A second creation from the same record then reuses it.
    data->created_exp = exp;
    datum_constr_state().records[hx::feature::parms_of(feature)] = *data;
    return hx::feature::record(feature);
}

}  // namespace

int CONSTR_MNGMT_init_data(CONSTR_MNGMT_data_t* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr) return 1;
    *data = CONSTR_MNGMT_data_t{};
    // Set after the reset above, which would otherwise overwrite it.
    data->sense = -1;
    return 0;
}

int CONSTR_MNGMT_init_qj_solver() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    return call.programmed() ? call.result<int>() : 0;
}

int CONSTR_MNGMT_ask_curve_parameter(tag_t curve, const double point[3], double* fraction) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve, point, fraction);
    if (call.programmed()) return call.result<int>();
    if (point == nullptr || fraction == nullptr) return 1;
    Evaluator evaluator;
    if (!evaluator.open(curve)) return 1;
    double t = 0, foot[3] = {}, unit_t = 0;
    // Only the answer 3 counts as a failed search; after any other, t is normalized and used.
    if (EVC_ask_closest_point(evaluator.handle, point, &t, foot) == 3 ||
        EVC_normalize_parameter(evaluator.handle, t, &unit_t) != 0)
        return 1;
    *fraction = std::clamp(unit_t, 0.0, 1.0);
    return 0;
}

int DATUM_ask_para_from_perc_value(tag_t curve, double percent, double* parameter) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve, percent, parameter);
    if (call.programmed()) return call.result<int>();
    Evaluator evaluator;
    if (parameter == nullptr || !evaluator.open(curve)) return 1;
    // Uses the same linear spread as point_and_tangent(), so both agree on a percentage: limits 0
    // and 2 at 50 percent give 1. The percentage is not clamped, so 150 gives 3, beyond the upper
    // limit.
    double range[2] = {0, 1};
    if (EVC_ask_curve_limits(evaluator.handle, range) != 0) return 1;
    *parameter = range[0] + (range[1] - range[0]) * percent / 100.0;
    return 0;
}

int CONSTR_MNGMT_plane_evaluate(CONSTR_MNGMT_data_t* data, double origin[3], double normal[3], double x_direction[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, origin, normal, x_direction);
    if (call.programmed()) return call.result<int>();
    Vec o{}, n{}, x{};
    // Fills the record's origin, normal and x direction as well as the three outputs, any of which
    // may be null.
    if (!evaluate(data, o, n, x)) return 1;
    copy(o, origin);
    copy(n, normal);
    copy(x, x_direction);
    return 0;
}

int CONSTR_MNGMT_axis_evaluate(CONSTR_MNGMT_data_t* data, double origin[3], double direction[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, origin, direction);
    if (call.programmed()) return call.result<int>();
    Vec o{}, n{}, x{};
    if (!evaluate(data, o, n, x)) return 1;
    copy(o, origin);
    // An axis runs along the x direction, at right angles to the path for the built-in solutions;
    // the normal is left in the record only.
    copy(x, direction);
    return 0;
}

int DATUM_CONSTR_get_constr_dplane_size(const CONSTR_MNGMT_data_t* data, double start[3], double end[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, start, end);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr || start == nullptr || end == nullptr) return 1;
    // Gives two opposite corners of a square with side 10 centred on the origin. With origin (0,
    // 0, 0), normal (0, 0, 1) and x (1, 0, 0), y is (0, 1, 0) and the corners are (-5, -5, 0) and
    // (5, 5, 0).
    const Vec x = unit({data->x_direction[0], data->x_direction[1], data->x_direction[2]});
    const Vec y = unit(cross({data->normal[0], data->normal[1], data->normal[2]}, x));
    for (int k = 0; k < 3; ++k) {
        start[k] = data->origin[k] - 5.0 * (x[k] + y[k]);
        end[k] = data->origin[k] + 5.0 * (x[k] + y[k]);
    }
    return 0;
}

int DATUM_CONSTR_get_constr_daxis_size(const CONSTR_MNGMT_data_t* data, double start[3], double end[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, start, end);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr || start == nullptr || end == nullptr) return 1;
    // Reaches 5 times the direction to each side. The vector is not normalized here, so the length
    // is 10 only for the unit direction that an evaluation leaves in the record.
    for (int k = 0; k < 3; ++k) {
        start[k] = data->origin[k] - 5.0 * data->x_direction[k];
        end[k] = data->origin[k] + 5.0 * data->x_direction[k];
    }
    return 0;
}

Norvik::FEATURE_RECORD* DATUM_CONSTR_plane_create_feature(CONSTR_MNGMT_data_t* data, tag_t datum) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, datum);
    if (call.programmed()) return nullptr;  // a programmed answer is a failed creation
    return create_datum_feature(data, datum, ENTITY_TYPE_DATUM_PLANE, Norvik::DPLANE_CONSTR_PARMSClassId,
                                "DATUM_PLANE");
}

Norvik::FEATURE_RECORD* DATUM_CONSTR_axis_create_feature(CONSTR_MNGMT_data_t* data, tag_t datum) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, datum);
    if (call.programmed()) return nullptr;
    return create_datum_feature(data, datum, ENTITY_TYPE_DATUM_AXIS, Norvik::DAXIS_CONSTR_PARMSClassId,
                                "DATUM_AXIS");
}

int DATUM_CONSTR_get_constraint_data_ui(Norvik::FEATURE_PARMS* parms, CONSTR_MNGMT_data_t* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), parms, data);
    if (call.programmed()) return call.result<int>();
    // Only parameters of features made by the two creation calls above have a record; for others
    // the caller's data stays unchanged.
    auto it = datum_constr_state().records.find(parms);
    if (it == datum_constr_state().records.end() || data == nullptr) return 1;
    *data = it->second;
    return 0;
}

int DATUM_CONSTR_replace_constraint_data(Norvik::FEATURE_RECORD* feature, const CONSTR_MNGMT_data_t* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature, data);
    if (call.programmed()) return call.result<int>();
    Norvik::FEATURE_RECORD* live = hx::feature::live(feature);
    if (live == nullptr || data == nullptr) return 1;
    // Looked up through the live record's tag, the same key the creation filed it under. A feature
    // without a record is refused, not given a new one.
    auto it = datum_constr_state().records.find(hx::feature::parms_of(live->Tag()));
    if (it == datum_constr_state().records.end()) return 1;
    it->second = *data;
    return 0;
}

int UI_DATUM_CONSTR_ask_curve_snapshot(tag_t edge_reference, tag_t* curve) {
    hx::HostCall call(HX_CALL_SITE(__func__), edge_reference, curve);
    if (call.programmed()) return call.result<int>();
    if (curve == nullptr) return 1;
    *curve = NULL_TAG;
    const tag_t edge = MOD_UI_disp_entity_of_ref(edge_reference);
    const auto* e = hx::entity::find(edge);
    // The reference must lead to an edge; faces, bodies and plain curves leave the output
    // NULL_TAG.
    if (e == nullptr || e->type != ENTITY_TYPE_SOLID || e->subtype != ENTITY_SUBTYPE_EDGE) return 1;
    *curve = hx::entity::create_curve(e->part, ENTITY_TYPE_LINE);
    // The points are copied into a new line entity, so the snapshot does not follow later changes
    // of the edge. An edge without stored points still gives a curve, with none set.
    if (const auto* points = hx::skin::curve_points(edge)) hx::skin::set_curve_points(*curve, *points);
    RM_set_sleep_state(*curve, true);
    return 0;
}

tag_t DPLANE_create_doubles(tag_t part, int update_option, const double origin[3], const double x_axis[3],
                            const double y_axis[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, update_option, origin, x_axis, y_axis);
    if (call.programmed()) return call.result<tag_t>();
    if (origin == nullptr || x_axis == nullptr || y_axis == nullptr) return NULL_TAG;
    // The normal follows the right-hand rule, so x (2, 0, 0) and y (0, 3, 0) give (0, 0, 1); the
    // lengths of the axes do not matter. Only origin and normal are handed on, not the axes
    // themselves.
    const Vec n = unit(cross({x_axis[0], x_axis[1], x_axis[2]}, {y_axis[0], y_axis[1], y_axis[2]}));
    return hx::entity::create_datum(part, ENTITY_TYPE_DATUM_PLANE, {origin[0], origin[1], origin[2]},
                                    {n[0], n[1], n[2]});
}

int update_qj_datum_plane_data(tag_t plane, const double origin[3], const double normal[3], const double x_direction[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), plane, origin, normal, x_direction);
    if (call.programmed()) return call.result<int>();
    // The type check comes before the move, so an axis or other entity passed by mistake stays
    // where it is.
    if (origin == nullptr || normal == nullptr || datum_of(plane, ENTITY_TYPE_DATUM_PLANE) == nullptr) return 1;
    return hx::entity::move(plane, {origin[0], origin[1], origin[2]}, {normal[0], normal[1], normal[2]}) ? 0 : 1;
}

namespace {
// Shared by planes and axes; the type keeps each call to its own kind of datum. Setting the
// corners again replaces the earlier pair.
int set_corners(tag_t datum, int type, const double start[3], const double end[3]) {
    if (start == nullptr || end == nullptr || datum_of(datum, type) == nullptr) return 1;
    datum_constr_state().corners[datum] = {Vec{start[0], start[1], start[2]}, Vec{end[0], end[1], end[2]}};
    return 0;
}
}  // namespace

int DPLANE_set_end_points(tag_t plane, const double start[3], const double end[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), plane, start, end);
    if (call.programmed()) return call.result<int>();
    return set_corners(plane, ENTITY_TYPE_DATUM_PLANE, start, end);
}

int DAXIS_set_end_points(tag_t axis, const double start[3], const double end[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), axis, start, end);
    if (call.programmed()) return call.result<int>();
    // The corners are kept even when the points coincide; the call then succeeds without moving
    // the axis, as there is no direction to give it.
    if (set_corners(axis, ENTITY_TYPE_DATUM_AXIS, start, end) != 0) return 1;
    const Vec d = unit({end[0] - start[0], end[1] - start[1], end[2] - start[2]});
    if (d[0] == 0 && d[1] == 0 && d[2] == 0) return 0;
    // The axis is placed at the middle of its end points: (0, 0, 0) and (10, 0, 0) give the point
    // (5, 0, 0) and the direction (1, 0, 0).
    const Vec middle{(start[0] + end[0]) / 2, (start[1] + end[1]) / 2, (start[2] + end[2]) / 2};
    // A smart axis of its own geometry follows too (what DAXIS_ask_direction reads).
    if (hx::smart::find(axis) != nullptr) hx::smart::set_own(axis, &middle, &d, nullptr);
    hx::entity::move(axis, {middle[0], middle[1], middle[2]}, {d[0], d[1], d[2]});
    return 0;
}

int DMT_evaluate_pt_on_crv_handle_loc(tag_t curve, const double pick[3], tag_t view, double point[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve, pick, view, point);
    if (call.programmed()) return call.result<int>();
    Evaluator evaluator;
    if (pick == nullptr || point == nullptr || !evaluator.open(curve)) return 1;
    double t = 0;
    // The closest point goes straight into the caller's array; as in
    // CONSTR_MNGMT_ask_curve_parameter, only the answer 3 is an error.
    return EVC_ask_closest_point(evaluator.handle, pick, &t, point) == 3 ? 1 : 0;
}

int DPLANE_ask_matrix(tag_t plane, double matrix[9]) {
    hx::HostCall call(HX_CALL_SITE(__func__), plane, matrix);
    if (call.programmed()) return call.result<int>();
    const auto* e = datum_of(plane, ENTITY_TYPE_DATUM_PLANE);
    if (e == nullptr || matrix == nullptr) return 1;
    const Vec n = unit({e->normal.x, e->normal.y, e->normal.z});
    // The x direction is derived from the normal alone, so it need not match the x direction of a
    // constraint record. The rows x, y, n form a right-handed frame: normal (0, 0, 1) gives x (0,
    // -1, 0) and y (1, 0, 0).
    const Vec x = perpendicular(n);
    const Vec y = cross(n, x);
    copy(x, matrix);
    copy(y, matrix + 3);
    copy(n, matrix + 6);
    return 0;
}

logical EREF_is_linear(tag_t edge_reference) {
    hx::HostCall call(HX_CALL_SITE(__func__), edge_reference);
    if (call.programmed()) return call.result<logical>();
    const auto* e = hx::entity::find(MOD_UI_disp_entity_of_ref(edge_reference));
    if (e == nullptr || e->type != ENTITY_TYPE_SOLID || e->subtype != ENTITY_SUBTYPE_EDGE) return false;
    int type = 0;
    // An edge whose type cannot be asked counts as not linear.
    return JQ_EDGE_ask_type(e->kernel, &type) == 0 && type == JQ_EDGE_TYPE_LINEAR;
}

tag_t MOD_UI_ask_eref_of_disp_entity(tag_t entity) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity);
    if (call.programmed()) return call.result<tag_t>();
    const auto* e = hx::entity::find(entity);
    // Narrows the general reference query to edges; other entities give NULL_TAG even if they
    // could have a reference.
    if (e == nullptr || e->type != ENTITY_TYPE_SOLID || e->subtype != ENTITY_SUBTYPE_EDGE) return NULL_TAG;
    return MOD_UI_ask_ref_of_disp_entity(entity);
}

namespace hx::datum_constr {
// Programs the answer evaluate() gives for a solution number, replacing an earlier one for that
// number. It lasts until the datum constraint state is reset.
void set_solution(int solution, const double plane_normal[3], const double axis_direction[3]) {
    datum_constr_state().solutions[solution] = {Vec{plane_normal[0], plane_normal[1], plane_normal[2]},
                                   Vec{axis_direction[0], axis_direction[1], axis_direction[2]}};
}

// Reads back what the end point calls stored; an axis tag works too, as both kinds share the map.
// False leaves the outputs unchanged.
bool end_points(tag_t plane, double start[3], double end[3]) {
    auto it = datum_constr_state().corners.find(plane);
    if (it == datum_constr_state().corners.end()) return false;
    copy(it->second.first, start);
    copy(it->second.second, end);
    return true;
}
}  // namespace hx::datum_constr
