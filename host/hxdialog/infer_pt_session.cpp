// Session line for point inference: a point the cursor snaps to.
//
//   snap-candidate 10 0 0
#include "hxdialog/infer_pt.h"
#include "standin/session.h"

namespace hx::session {
namespace {

const KeywordRegistrar snap_candidate_kw{{
    "snap-candidate", "snap-candidate X Y Z", 3, 3,
    [](Replay&, const Line& line) {
        const double point[3] = {line.real(0), line.real(1), line.real(2)};
        hx::infer::add_candidate(point);
    },
}};

}  // namespace
}  // namespace hx::session
