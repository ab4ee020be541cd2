// Session lines for model entities a command picks besides bodies and
// features: a point and a line of the work part, and a face of a body, each
// bound to a name as a tag.
//
//   point centre 1 2 3
//   line edge1 0 0 0 10 0 0
//   face top block 1
//   curve rail 0 0 0 5 0 0 10 2 0
//   type points.txt
//   curve spline fit 4 10
//   curve sketched fit 4 2 points 0 0 0 10 5 0 20 5 0 30 0 0 40 -2 0
//   curve trace on top 0.2 0.5 0.8 0.5
//   select centre top
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "hxentity/entity.h"
#include "hxfeature/frec_relations.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxeval/bcev.h"
#include "hxgeom/smart_object.h"
#include "hxgeom/smart_point.h"
#include "hxgeom/smart_scalar.h"
#include "hxmodelgeom/cos_curve.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "standin/journal.h"
#include "standin/session.h"

namespace hx::session {
namespace {

tag_t work_part(const Replay& replay, const Line& line) {
    if (replay.has(line.arg(0))) throw SessionError("\"" + line.arg(0) + "\" is already bound");
    const tag_t part = CONTEXT_ask_work_part();
    if (!hx::part::find_part(part)) throw SessionError("no work part: declare one with \"part NAME\" first");
    return part;
}

const KeywordRegistrar point_kw{{
    "point", "point NAME X Y Z", 4, 4,
    [](Replay& replay, const Line& line) {
        const double x = line.real(1), y = line.real(2), z = line.real(3);
        replay.bind(line.arg(0), "tag", hx::entity::create_point(work_part(replay, line), {x, y, z}));
    },
}};

// The position of the word `points` of a `curve NAME fit ...` line, 0 when
// the points come from a file.
std::size_t fit_points_word(const Line& line) {
    for (std::size_t i = 3; i < line.arg_count() && i <= 4; ++i)
        if (line.arg(i) == "points") return i;
    return 0;
}

const KeywordRegistrar line_kw{{
    "line", "line NAME X1 Y1 Z1 X2 Y2 Z2", 7, 7,
    [](Replay& replay, const Line& line) {
        std::array<double, 3> from{line.real(1), line.real(2), line.real(3)};
        std::array<double, 3> to{line.real(4), line.real(5), line.real(6)};
        const tag_t curve = hx::entity::create_curve(work_part(replay, line), ENTITY_TYPE_LINE);
        hx::skin::set_curve_points(curve, {from, to});
        replay.bind(line.arg(0), "tag", curve);
    },
}};

// A spline of the work part fitted through the points of a points file the
// host asks for (the scripted user's `type FILE` answers its file box), or
// through the points the line gives after `points`: of ORDER, by least
// squares on SEGMENTS spans, or through the points without. The spline keeps
// the fit's defining data, as a sketch's spline does.
void fit_curve(Replay& replay, const Line& line) {
    work_part(replay, line);  // refuses a bound name or no work part
    const std::size_t given = fit_points_word(line);
    const long long order = line.integer(2);
    const long long segments = given > 3 || (given == 0 && line.arg_count() > 3) ? line.integer(3) : 0;
    if (order < 2 || order > 32 || segments < 0 || segments > 100000)
        throw SessionError("a fitted curve takes an order of 2 to 32 and 0 to 100000 segments");
    std::vector<double> values;
    if (given != 0)
        for (std::size_t i = given + 1; i < line.arg_count(); ++i) values.push_back(line.real(i));
    std::string problem;
    tag_t spline = NULL_TAG;
    if (given == 0) {
        spline = hx::geom::fit_spline_from_points_file(static_cast<int>(order), static_cast<int>(segments), &problem);
    } else {
        auto* points = static_cast<double*>(SM_alloc(values.size() * sizeof(double)));
        if (points == nullptr) throw SessionError("no memory for the points");
        std::copy(values.begin(), values.end(), points);
        spline = hx::geom::fit_spline_through(points, static_cast<int>(values.size() / 3), static_cast<int>(order),
                                              static_cast<int>(segments), &problem);
    }
    if (spline == NULL_TAG) {
        hx::journal().add_event("curve.refused", std::vector<std::string>{line.arg(0), problem});
        return;
    }
    replay.bind(line.arg(0), "tag", spline);
}

// A curve on a surface of the work part through points on the face at the
// (U,V)s: cubic, free ends, the host's modelling tolerance.
void curve_on_surface(Replay& replay, const Line& line) {
    if (replay.has(line.arg(0))) throw SessionError("\"" + line.arg(0) + "\" is already bound");
    const auto face = static_cast<tag_t>(replay.lookup(line.arg(2), "tag"));
    const tag_t part = work_part(replay, line);
    std::vector<tag_t> points;
    for (std::size_t i = 3; i + 1 < line.arg_count(); i += 2) {
        const tag_t u = SCALAR_create_double(part, SO_update_within_modeling, line.real(i), 0);
        const tag_t v = SCALAR_create_double(part, SO_update_within_modeling, line.real(i + 1), 0);
        const tag_t point = POINT_create_on_surf(part, SO_update_within_modeling, face, u, v);
        if (point == NULL_TAG) throw SessionError("no point of the face at (U,V) word " + std::to_string(i + 1));
        points.push_back(point);
    }
    BCURVE_COS_data_t data{};
    data.face = face;
    data.n_points = static_cast<int>(points.size());
    data.points = points.data();
    data.tolerance = 0.001;
    data.degree = 3;
    try {
        replay.bind(line.arg(0), "tag", BCURVE_create_cos_v18(1, &data));
    } catch (const Norvik::Error::Exception& e) {
        throw SessionError(std::string("no curve on the surface: ") + e.what());
    }
}

// A polyline curve of the work part through two or more points (a line
// through two); naming a curve declared above gives it new points instead
// (an edit, undoable), which the smart objects on it follow. With `fit`, a
// spline fitted to a points file.
const KeywordRegistrar curve_kw{{
    "curve", "curve NAME X Y Z X Y Z... | curve NAME fit ORDER [SEGMENTS] [points X Y Z...] | curve NAME on FACE U V U V...", 3,
    3 * 1000 + 1,
    [](Replay& replay, const Line& line) {
        if (line.arg(1) == "fit") return fit_curve(replay, line);
        if (line.arg(1) == "on") return curve_on_surface(replay, line);
        std::vector<std::array<double, 3>> points;
        for (std::size_t i = 1; i + 2 < line.arg_count() + 1; i += 3)
            points.push_back({line.real(i), line.real(i + 1), line.real(i + 2)});
        if (replay.has(line.arg(0))) {
            const auto curve = static_cast<tag_t>(replay.lookup(line.arg(0), "tag"));
            if (hx::skin::curve_points(curve) == nullptr || hx::entity::find(curve) == nullptr)
                throw SessionError("\"" + line.arg(0) + "\" is not a curve");
            hx::skin::set_curve_points(curve, std::move(points));
            return;
        }
        const int type = points.size() == 2 ? ENTITY_TYPE_LINE : ENTITY_TYPE_SPLINE;
        const tag_t curve = hx::entity::create_curve(work_part(replay, line), type);
        hx::skin::set_curve_points(curve, std::move(points));
        replay.bind(line.arg(0), "tag", curve);
    },
    [](const Line& line) {
        if (line.arg(1) == "fit") {
            const std::size_t given = fit_points_word(line);
            if (given == 0 && line.arg_count() > 4)
                throw SessionError("usage: curve NAME fit ORDER [SEGMENTS] [points X Y Z X Y Z...]");
            if (given != 0 && ((line.arg_count() - given - 1) % 3 != 0 || line.arg_count() - given - 1 < 6))
                throw SessionError("a fit through given points takes two or more points, X Y Z each");
            return;
        }
        if (line.arg(1) == "on") {
            if (line.arg_count() < 7 || (line.arg_count() - 3) % 2 != 0)
                throw SessionError("a curve on a surface takes a face and two or more (U,V) pairs");
            return;
        }
        if (line.arg_count() < 7) throw SessionError("a curve takes two or more points");
        if ((line.arg_count() - 1) % 3 != 0) throw SessionError("curve points come in threes: X Y Z");
    },
}};

// The N-th face or edge (from 1) of a body declared above, for NAME.
tag_t nth_member(Replay& replay, const Line& line, const char* what,
                 const std::vector<tag_t> hx::entity::Entity::*members) {
    const auto body = static_cast<tag_t>(replay.lookup(line.arg(1), "body"));
    const long long n = line.integer(2);
    if (replay.has(line.arg(0))) throw SessionError("\"" + line.arg(0) + "\" is already bound");
    const auto* entity = hx::entity::find(body);
    if (entity == nullptr) throw SessionError("\"" + line.arg(1) + "\" no longer exists");
    const auto& list = entity->*members;
    if (n < 1 || n > static_cast<long long>(list.size()))
        throw SessionError("\"" + line.arg(1) + "\" has " + std::to_string(list.size()) + " " + what + "(s)");
    return list[static_cast<std::size_t>(n - 1)];
}

void bind_nth(Replay& replay, const Line& line, const char* what,
              const std::vector<tag_t> hx::entity::Entity::*members) {
    replay.bind(line.arg(0), "tag", nth_member(replay, line, what, members));
}

const KeywordRegistrar face_kw{{
    "face", "face NAME BODY N", 3, 3,
    [](Replay& replay, const Line& line) { bind_nth(replay, line, "face", &hx::entity::Entity::faces); },
}};

void check_edge_words(const Line& line) {
    if (line.arg_count() != 3 && (line.arg_count() != 5 || line.arg(3) != "made-by"))
        throw SessionError("usage: edge NAME BODY N [made-by FEATURE]");
}

// With `made-by`, a later feature of the body made the edge last: the
// host's time-stamp checks take it as old as that feature.
const KeywordRegistrar edge_kw{{
    "edge", "edge NAME BODY N [made-by FEATURE]", 3, 5,
    [](Replay& replay, const Line& line) {
        check_edge_words(line);
        const tag_t maker = line.arg_count() == 5 ? static_cast<tag_t>(replay.lookup(line.arg(4), "feature")) : NULL_TAG;
        const tag_t edge = nth_member(replay, line, "edge", &hx::entity::Entity::edges);
        if (maker != NULL_TAG && !hx::feature::set_maker(edge, maker))
            throw SessionError("\"" + line.arg(4) + "\" is no live feature on the body of \"" + line.arg(0) + "\"");
        replay.bind(line.arg(0), "tag", edge);
    },
    check_edge_words,
}};

}  // namespace
}  // namespace hx::session
