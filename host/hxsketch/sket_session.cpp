// Session keywords of sketches and their dimensions:
//   sketch profile                    a sketch of the work part, bound to profile
//   sketch profile active view-type 3 members c1 c2
//                                     ... the active one, seen in a view of type 3,
//                                     with curves c1 and c2 as members
//   sketch profile feature sk1        ... whose sketch feature is sk1
//   sketch profile constraint 13 c1 constraint 1 p1 c1 members c1 p1
//                                     ... whose constraints of kinds 13 (on c1)
//                                     and 1 (between p1 and c1) tie its members
//   sketch-dimension dim1 profile d1  a dimension of it driven by expression d1
//   sketch-dimension loose profile    a dimension without expression
#include <algorithm>
#include <string>
#include <vector>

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

bool is_sketch_word(const std::string& word) {
    return word == "active" || word == "view-type" || word == "feature" || word == "constraint" || word == "members";
}

// A constraint of the line: its kind and one or two geometries.
struct ConstraintWords {
    long long kind;
    std::string first, second;
};

// The words after NAME: `active`, `view-type N`, `feature FEATURE`,
// `constraint KIND OBJECT [OBJECT]` (any number), then `members OBJECT...`
// last. The constraints come back in order.
std::vector<ConstraintWords> sketch_words(const Line& line) {
    std::vector<ConstraintWords> constraints;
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
        if (word == "constraint" && i + 2 < line.arg_count() && !is_sketch_word(line.arg(i + 2))) {
            ConstraintWords c{line.integer(i + 1), line.arg(i + 2), {}};
            if (c.kind < 1 || c.kind > 99) throw SessionError("a sketch constraint's kind runs from 1 to 99");
            i += 2;
            if (i + 1 < line.arg_count() && !is_sketch_word(line.arg(i + 1))) c.second = line.arg(++i);
            constraints.push_back(std::move(c));
            continue;
        }
        if (word == "members" && i + 1 < line.arg_count()) return constraints;
        throw SessionError(
            "sketch NAME takes active, view-type N, feature FEATURE, constraint KIND OBJECT [OBJECT] and members "
            "OBJECT..., not \"" + word + "\"");
    }
    return constraints;
}

void check_sketch_words(const Line& line) { sketch_words(line); }

// The object a constraint ties: a member of the sketch.
tag_t constrained(Replay& replay, tag_t sketch, const std::string& word) {
    const auto object = static_cast<tag_t>(replay.lookup(word, "tag"));
    if (hx::sketch::owner(object) != sketch)
        throw SessionError("\"" + word + "\" is no member of the sketch: list it after \"members\"");
    return object;
}

const KeywordRegistrar sketch_kw{{
    "sketch", "sketch NAME [active] [view-type N] [feature FEATURE] [constraint KIND OBJECT [OBJECT]]... [members OBJECT...]",
    1, 64,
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
        const std::vector<ConstraintWords> constraints = sketch_words(line);
        for (const ConstraintWords& c : constraints)
            for (const std::string& word : {c.first, c.second})
                if (!word.empty() && std::find(members.begin(), members.end(),
                                               static_cast<tag_t>(replay.lookup(word, "tag"))) == members.end())
                    throw SessionError("\"" + word + "\" is no member of the sketch: list it after \"members\"");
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
        for (const ConstraintWords& c : constraints)
            hx::sketch::add_constraint(sketch, static_cast<int>(c.kind), constrained(replay, sketch, c.first),
                                       c.second.empty() ? NULL_TAG : constrained(replay, sketch, c.second));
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
