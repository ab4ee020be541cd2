// Session lines for smart points and what a session can state about them:
//
//   curve rail 0 0 0 10 0 0
//   smart-point mid on-curve rail 0.5
//   smart-point fixed at 1 2 3
//   curve rail 0 0 0 0 10 0          # the curve is edited: mid follows
//   expect point mid 0 5 0
//   expect point on top 0.5 0.25     # a point lies on the face top at (u, v)
//   expect point on top 0.5 0.25 of last 3   # the newest spline's third defining point does
//   expect smart mid alive
#include <array>
#include <cmath>
#include <optional>
#include <sstream>
#include <vector>

#include "hxentity/entity.h"
#include "hxgeom/smart_object.h"
#include "hxmodelgeom/bcurve_general.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "standin/session.h"

namespace hx::session {
namespace {

std::string number(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

void check_smart_point_form(const Line& line) {
    const std::string& how = line.arg(1);
    if ((how == "on-curve" || how == "on-arc") && line.arg_count() == 4) return;
    if (how == "at" && line.arg_count() == 5) return;
    throw SessionError(
        "expected \"smart-point NAME on-curve CURVE T\", \"smart-point NAME on-arc ARC ANGLE\" or \"smart-point NAME at X Y Z\"");
}

const KeywordRegistrar smart_point_kw{{
    "smart-point", "smart-point NAME on-curve CURVE T | on-arc ARC ANGLE | at X Y Z", 4, 5,
    [](Replay& replay, const Line& line) {
        if (replay.has(line.arg(0))) throw SessionError("\"" + line.arg(0) + "\" is already bound");
        hx::smart::Definition d;
        tag_t scalar = NULL_TAG;
        int error = 0;
        if (line.arg(1) == "on-curve" || line.arg(1) == "on-arc") {
            const bool on_arc = line.arg(1) == "on-arc";
            const tag_t curve = tag_word(replay, line.arg(2));
            const double t = line.real(3);
            hx::smart::Definition s;
            s.kind = hx::smart::Kind::scalar;
            s.value = t;
            if (!on_arc && (t < 0 || t > 1))
                throw SessionError("the parameter " + line.arg(3) + " is off the curve's range 0 to 1");
            if (on_arc && (t < 0 || t > 360))
                throw SessionError("the angle " + line.arg(3) + " is off the arc's range 0 to 360");
            scalar = hx::smart::create(NULL_TAG, SO_update_within_modeling, s, &error);
            d.kind = on_arc ? hx::smart::Kind::point_on_arc_angle : hx::smart::Kind::point_on_curve;
            d.parents = {curve, scalar};
        } else {
            d.kind = hx::smart::Kind::point;
            d.point = {line.real(2), line.real(3), line.real(4)};
        }
        const tag_t point = error == 0 ? hx::smart::create(NULL_TAG, SO_update_within_modeling, d, &error) : NULL_TAG;
        if (point == NULL_TAG) {
            // Nothing half made: the parameter scalar goes again.
            if (scalar != NULL_TAG) {
                UPDATE_log_entity_to_delete(scalar);
                UPDATE_do_delete_no_update();
            }
            throw SessionError("no smart point: error " + std::to_string(error) + " (" +
                               (error == SO_ERR_BAD_PARENT ? "not a curve with points" : "smart-object error") + ")");
        }
        replay.bind(line.arg(0), "tag", point);
    },
    check_smart_point_form,
}};

// The (u, v) of a smart point on the face, none for a point not on it.
std::optional<std::array<double, 2>> uv_on_face(tag_t point, tag_t face) {
    const hx::smart::Record* r = hx::smart::find(point);
    if (r == nullptr || !r->has_parms || r->definition.kind != hx::smart::Kind::point_on_surface ||
        r->definition.parents.size() < 3 || r->definition.parents[0] != face)
        return std::nullopt;
    const hx::smart::Record* u = hx::smart::find(r->definition.parents[1]);
    const hx::smart::Record* v = hx::smart::find(r->definition.parents[2]);
    if (u == nullptr || v == nullptr) return std::nullopt;
    return std::array<double, 2>{u->value, v->value};
}

// The newest general B-curve of the work part, NULL_TAG for none.
tag_t last_general_bcurve() {
    const auto splines = hx::entity::entities_of(CONTEXT_ask_work_part(), ENTITY_TYPE_SPLINE);
    for (auto it = splines.rbegin(); it != splines.rend(); ++it)
        if (!hx::bcurve_general::points_of(*it).empty()) return *it;
    return NULL_TAG;
}

// `point on FACE U V of CURVE|last N`: the N-th defining point (from 1) of
// the general B-curve lies on the face at (U, V).
std::string defining_point_on_face(Replay& replay, const Line& line, tag_t face, const double want[2]) {
    const bool last = line.arg(5) == "last";
    const tag_t curve = last ? last_general_bcurve() : tag_word(replay, line.arg(5));
    if (curve == NULL_TAG) return "the work part has no general B-curve";
    const std::vector<tag_t> points = hx::bcurve_general::points_of(curve);
    const long long n = line.integer(6);
    if (points.empty()) return "\"" + line.arg(5) + "\" is no general B-curve";
    if (n > static_cast<long long>(points.size()))
        return "the curve has " + std::to_string(points.size()) + " defining points";
    const auto uv = uv_on_face(points[static_cast<std::size_t>(n - 1)], face);
    if (!uv) return "defining point " + line.arg(6) + " does not lie on the face";
    if (std::fabs((*uv)[0] - want[0]) <= 1e-6 && std::fabs((*uv)[1] - want[1]) <= 1e-6) return "";
    return "defining point " + line.arg(6) + " is at (u, v) " + number((*uv)[0]) + " " + number((*uv)[1]);
}

// `point on FACE U V`: a live point of the work part lies on the face at
// (U, V) (a smart point on the surface, whose parameters the face's box
// scales). The report lists the (U, V) of the points on the face.
std::string point_on_face(Replay& replay, const Line& line) {
    const tag_t face = tag_word(replay, line.arg(1));
    const double want[2] = {line.real(2), line.real(3)};
    if (line.arg_count() == 7) return defining_point_on_face(replay, line, face, want);
    std::string found;
    for (tag_t point : hx::entity::entities_of(CONTEXT_ask_work_part(), ENTITY_TYPE_POINT)) {
        const auto uv = uv_on_face(point, face);
        if (!uv) continue;
        if (std::fabs((*uv)[0] - want[0]) <= 1e-6 && std::fabs((*uv)[1] - want[1]) <= 1e-6) return "";
        found += (found.empty() ? "" : ", ") + number((*uv)[0]) + " " + number((*uv)[1]);
    }
    return found.empty() ? "no point lies on the face" : "the points on the face are at (u, v) " + found;
}

void check_point_form(const Line& line) {
    const std::size_t n = line.arg_count();
    if (n == 4) return;
    if (n == 7 && line.arg(0) == "on" && line.arg(4) == "of" && line.integer(6) >= 1) return;
    throw SessionError("expected \"point NAME X Y Z\", \"point on FACE U V\" or \"point on FACE U V of CURVE|last N\" (N from 1)");
}

const ExpectationRegistrar point_kind{{
    "point", "point NAME X Y Z | on FACE U V [of CURVE|last N]", 4, 7,
    [](Replay& replay, const Line& line) -> std::string {
        if (line.arg(0) == "on") return point_on_face(replay, line);
        const tag_t point = tag_word(replay, line.arg(0));
        const auto* e = hx::entity::find(point);
        if (e == nullptr || e->type != ENTITY_TYPE_POINT) return "\"" + line.arg(0) + "\" is no point now";
        const double want[3] = {line.real(1), line.real(2), line.real(3)};
        const double at[3] = {e->point.x, e->point.y, e->point.z};
        for (int k = 0; k < 3; ++k)
            if (std::fabs(at[k] - want[k]) > 1e-6)
                return "the point is at " + number(at[0]) + " " + number(at[1]) + " " + number(at[2]);
        return "";
    },
    {"smart.created", "smart.deleted"},
    check_point_form,
}};

const ExpectationRegistrar smart_kind{{
    "smart", "smart NAME alive|gone", 2, 2,
    [](Replay& replay, const Line& line) -> std::string {
        const tag_t object = tag_word(replay, line.arg(0));
        const hx::smart::Record* r = hx::smart::find(object);
        bool gone = r == nullptr;
        if (r != nullptr)
            for (tag_t p : r->definition.parents) gone = gone || !hx::smart::alive(p);
        const std::string now = r == nullptr ? "deleted" : gone ? "gone" : "alive";
        return (line.arg(1) == "gone") == gone ? "" : "the smart object is " + now;
    },
    {"smart.created", "smart.deleted"},
    [](const Line& line) {
        if (line.arg(1) != "alive" && line.arg(1) != "gone") throw SessionError("expected alive or gone");
    },
}};

}  // namespace
}  // namespace hx::session
