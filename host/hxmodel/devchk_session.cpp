// Session keyword of the edge-to-edge deviation computation:
//   edge-deviation f1 3 0.02 1.5 0 0.001 0.2
// what the next computations over a set of faces holding f1 find: one check
// point per KIND DISTANCE ANGLE triple, the n-th (from 0) at (n, 0, 0) on
// the first edge and DISTANCE away along Y on the second, both sides
// facing Z; no kernel edges and no transform.
#include <vector>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxmodel/devchk.h"
#include "standin/session.h"

namespace hx::session {
namespace {

const KeywordRegistrar edge_deviation_kw{{
    "edge-deviation", "edge-deviation FACE [KIND DISTANCE ANGLE]...", 1, 301,
    [](Replay& replay, const Line& line) {
        if ((line.arg_count() - 1) % 3 != 0) throw SessionError("each check point is KIND DISTANCE ANGLE");
        const tag_t face = tag_word(replay, line.arg(0));
        std::vector<DEVCHK_ee_info_s> points;
        for (std::size_t i = 1; i + 2 < line.arg_count(); i += 3) {
            const long long kind = line.integer(i);
            if (kind < 0 || kind > 3) throw SessionError("a kind is 0 adjacent, 1 step, 2 overlap or 3 gap");
            DEVCHK_ee_info_s p{};
            p.kind = static_cast<std::int32_t>(kind);
            p.distance = line.real(i + 1);
            p.angle = line.real(i + 2);
            p.point1[0] = p.point2[0] = static_cast<double>(points.size());
            p.point2[1] = p.distance;
            p.direction1[2] = p.direction2[2] = 1.0;
            points.push_back(p);
        }
        int count = 0;
        tag_t* edges = nullptr;
        JQ_FACE_ask_edges(ES_solid_ask_keldon_tag(face), &count, &edges);
        std::vector<int> kernel_edges(edges, edges + count);
        SM_free(edges);
        if (kernel_edges.empty()) throw SessionError("\"" + line.arg(0) + "\" is no face with edges");
        hx::devchk::program(face, std::move(kernel_edges), NULL_TAG, std::move(points));
    },
}};

}  // namespace
}  // namespace hx::session
