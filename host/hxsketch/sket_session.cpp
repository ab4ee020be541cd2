// Session keywords of sketches and their dimensions:
//   sketch profile                    a sketch of the work part, bound to profile
//   sketch-dimension dim1 profile d1  a dimension of it driven by expression d1
//   sketch-dimension loose profile    a dimension without expression
#include "hxentity/entity.h"
#include "hxpartdoc/part.h"
#include "hxsketch/sket.h"
#include "standin/session.h"

namespace hx::session {
namespace {

constexpr int kSketchType = 100, kDimensionType = 26;

// A new object of the work part bound to the line's first word as a tag.
void make_bound_object(Replay& replay, const Line& line, int type) {
    if (replay.has(line.arg(0))) throw SessionError("\"" + line.arg(0) + "\" is already bound");
    const tag_t part = CONTEXT_ask_work_part();
    if (part == NULL_TAG) throw SessionError("no work part: declare one with \"part NAME\" first");
    replay.bind(line.arg(0), "tag", hx::entity::create_object(part, type, 0));
}

const KeywordRegistrar sketch_kw{{
    "sketch", "sketch NAME", 1, 1,
    [](Replay& replay, const Line& line) { make_bound_object(replay, line, kSketchType); },
}};

const KeywordRegistrar sketch_dimension_kw{{
    "sketch-dimension", "sketch-dimension NAME SKETCH [EXPRESSION]", 2, 3,
    [](Replay& replay, const Line& line) {
        const auto sketch = static_cast<tag_t>(replay.lookup(line.arg(1), "tag"));
        const auto exp = line.arg_count() == 3 ? static_cast<tag_t>(replay.lookup(line.arg(2), "tag")) : NULL_TAG;
        make_bound_object(replay, line, kDimensionType);
        hx::sketch::add_dimension(sketch, static_cast<tag_t>(replay.lookup(line.arg(0), "tag")), exp);
    },
}};

}  // namespace
}  // namespace hx::session
