// Session keywords of sketches and their dimensions:
//   sketch profile                    a sketch of the work part, bound to profile
//   sketch profile active view-type 3 members c1 c2
//                                     ... the active one, seen in a view of type 3,
//                                     with curves c1 and c2 as members
//   sketch profile feature sk1        ... whose sketch feature is sk1
//   sketch-dimension dim1 profile d1  a dimension of it driven by expression d1
//   sketch-dimension loose profile    a dimension without expression
#include "hxcore/object_class.h"
#include "hxentity/entity.h"
#include "hxmodel/modl_query.h"
#include "hxpartdoc/part.h"
#include "hxsketch/sket.h"
#include "standin/session.h"

namespace hx::session {
namespace {

constexpr int kDimensionType = 26;

// A new object of the work part bound to the line's first word as a tag.
void make_bound_object(Replay& replay, const Line& line, int type, int subtype = 0) {
    if (replay.has(line.arg(0))) throw SessionError("\"" + line.arg(0) + "\" is already bound");
    const tag_t part = CONTEXT_ask_work_part();
    if (part == NULL_TAG) throw SessionError("no work part: declare one with \"part NAME\" first");
    replay.bind(line.arg(0), "tag", hx::entity::create_object(part, type, subtype));
}

// The words after NAME: `active`, `view-type N`, `feature FEATURE`, then
// `members OBJECT...` last.
void check_sketch_words(const Line& line) {
    for (std::size_t i = 1; i < line.arg_count(); ++i) {
        const std::string& word = line.arg(i);
        if (word == "active") continue;
        if (word == "view-type" && i + 1 < line.arg_count()) {
            line.integer(++i);
            continue;
        }
        if (word == "feature" && i + 1 < line.arg_count()) {
            ++i;
            continue;
        }
        if (word == "members" && i + 1 < line.arg_count()) return;
        throw SessionError("sketch NAME takes active, view-type N, feature FEATURE and members OBJECT..., not \"" +
                           word + "\"");
    }
}

const KeywordRegistrar sketch_kw{{
    "sketch", "sketch NAME [active] [view-type N] [feature FEATURE] [members OBJECT...]", 1, 64,
    [](Replay& replay, const Line& line) {
        std::vector<tag_t> members;
        std::size_t i = 1;
        for (; i < line.arg_count() && line.arg(i) != "members"; ++i) {}
        for (++i; i < line.arg_count(); ++i) {
            const auto member = static_cast<tag_t>(replay.lookup(line.arg(i), "tag"));
            if (hx::sketch::owner(member) != NULL_TAG)
                throw SessionError("\"" + line.arg(i) + "\" is already a member of a sketch");
            members.push_back(member);
        }
        make_bound_object(replay, line, ENTITY_TYPE_SKETCH, ENTITY_SUBTYPE_SKETCH);
        const auto sketch = static_cast<tag_t>(replay.lookup(line.arg(0), "tag"));
        hx::sketch::declare(sketch, line.arg(0));
        hx::sketch::set_members(sketch, members);
        for (i = 1; i < line.arg_count() && line.arg(i) != "members"; ++i) {
            if (line.arg(i) == "active") hx::sketch::activate(sketch);
            if (line.arg(i) == "view-type") hx::sketch::set_view_type(sketch, static_cast<int>(line.integer(++i)));
            if (line.arg(i) == "feature")
                hx::model::set_dual(static_cast<tag_t>(replay.lookup(line.arg(++i), "feature")), sketch);
        }
    },
    check_sketch_words,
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
