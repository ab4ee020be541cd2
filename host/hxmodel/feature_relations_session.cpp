// Session lines for how features relate: declared parents, suppression (by
// the user or by an expression), feature groups and instance arrays, and
// the expectations on the part's feature order and a feature's parents.
//
//   parents hole block
//   suppress hole by show_hole
//   group pocket_set hole slot [embedded]
//   array holes hole circular 4
//   update
//   expect feature-order block hole holes holes.1 holes.2 holes.3 pocket_set
//   expect parents holes.1 holes
#include <algorithm>
#include <string>
#include <vector>

#include "hxentity/entity.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/frec_relations.h"
#include "hxmodel/cmcp_references.h"
#include "hxmodel/iset.h"
#include "hxcore/tag.h"
#include "hxpartdoc/part.h"
#include "hxsteps/sc_collector.h"
#include "hxpartdoc/update.h"
#include "standin/session.h"

namespace hx::session {
namespace {

// A name can stay bound after its feature is deleted, so the record is checked as well as the
// binding. Lines that act on a feature go through here and stop with the name the script used, not
// with a status code from a later call.
tag_t live_feature(const Replay& replay, const std::string& name) {
    const auto feature = static_cast<tag_t>(replay.lookup(name, "feature"));
    if (hx::feature::record(feature) == nullptr) throw SessionError("\"" + name + "\" no longer exists");
    return feature;
}

std::string refused(const std::string& what, int status) { return what + " refused with " + std::to_string(status); }

// The features' names as the session bound them, joined by blanks.
std::string names_of(const Replay& replay, const std::vector<tag_t>& tags) {
    // Turns tags back into script names so that a failed expectation reads like the line that was
    // written; an empty list reads "none" instead of leaving the message blank.
    std::string out;
    for (tag_t t : tags) out += (out.empty() ? "" : " ") + replay.name_of(t);
    return out.empty() ? "none" : out;
}

const KeywordRegistrar parents_kw{{
    "parents", "parents FEATURE PARENT|FACE...", 2, 64,
    [](Replay& replay, const Line& line) {
        // All names are resolved and sorted into parents and placement objects before anything is
        // set, so a wrong name at the end of the line leaves the feature as it was.
        const tag_t feature = live_feature(replay, line.arg(0));
        std::vector<tag_t> parents, faces;
        for (std::size_t i = 1; i < line.arg_count(); ++i) {
            // A face (a `face` line's name) or a section or collector (a
            // `collector` line's) is one the feature is placed on.
            if (replay.kind_of(line.arg(i)) == "tag") {
                const auto object = static_cast<tag_t>(replay.lookup(line.arg(i), "tag"));
                const hx::entity::Entity* e = hx::entity::find(object);
                const bool face = e != nullptr && e->type == ENTITY_TYPE_SOLID && e->subtype == ENTITY_SUBTYPE_FACE;
                // The entity test covers faces, while sections and collectors are recognised by
                // their tag class. An object that is none of the three ends the line.
                if (!face && !OM_check_tag_class(object, SC_collector_c) && !OM_check_tag_class(object, SC_section_c))
                    throw SessionError("\"" + line.arg(i) + "\" is no face, section or collector");
                faces.push_back(object);
                continue;
            }
            parents.push_back(live_feature(replay, line.arg(i)));
        }
        // Called even when the line names only faces, and then with an empty parent list. The
        // placement faces follow only once the parents are accepted, so a refused line does not
        // change them.
        if (int status = hx::feature::set_parents(feature, parents); status != 0)
            throw SessionError(refused("parents of \"" + line.arg(0) + "\"", status));
        // Without a face on the line the placement faces set earlier are kept; they are not
        // cleared.
        if (!faces.empty()) hx::cmcp::set_placement_faces(feature, faces);
    },
}};

// One argument suppresses by the user's own flag, three tie the suppression to an expression. In
// "suppress hole by show_hole" argument 0 is the feature, 1 the word "by" and 2 the expression.
const KeywordRegistrar suppress_kw{{
    "suppress", "suppress FEATURE [by EXPRESSION]", 1, 3,
    [](Replay& replay, const Line& line) {
        const tag_t feature = live_feature(replay, line.arg(0));
        if (line.arg_count() == 1) {
            // Sets just the manual reason and returns, so no expression is looked up for the short
            // form.
            hx::feature::set_suppress_reason(feature, SUP_FLAG_MANUAL, true);
            return;
        }
        const auto exp = static_cast<tag_t>(replay.lookup(line.arg(2), "tag"));
        if (int status = hx::feature::set_suppress_expression(feature, exp); status != 0)
            throw SessionError(refused("suppression of \"" + line.arg(0) + "\" by \"" + line.arg(2) + "\"", status));
    },
    [](const Line& line) {
        // Two arguments fit neither form: "suppress hole by" lacks the expression and "suppress
        // hole show_hole" lacks the "by". The handler reads argument 2 whenever there is more than
        // one, so it depends on this check.
        if (line.arg_count() == 2 || (line.arg_count() == 3 && line.arg(1) != "by"))
            throw SessionError("expected \"suppress FEATURE\" or \"suppress FEATURE by EXPRESSION\"");
    },
}};

const KeywordRegistrar group_kw{{
    "group", "group NAME FEATURE... [embedded]", 1, 64,
    [](Replay& replay, const Line& line) {
        // Checked before the group is made, so a name already in use does not leave behind a group
        // that no script name reaches.
        if (replay.has(line.arg(0))) throw SessionError("\"" + line.arg(0) + "\" is bound already");
        std::size_t last = line.arg_count();
        // Only the last word counts as the option, and never the group's own name. "group
        // pocket_set hole slot embedded" has four arguments; `last` drops to 3 and the members are
        // arguments 1 and 2. A feature bound as "embedded" would be read as the option if it stood
        // last.
        const bool embedded = last > 1 && line.arg(last - 1) == "embedded";
        if (embedded) --last;
        // May stay empty, since the keyword needs no more than a name; make_group then decides
        // whether to accept it.
        std::vector<tag_t> members;
        for (std::size_t i = 1; i < last; ++i) members.push_back(live_feature(replay, line.arg(i)));
        tag_t group = NULL_TAG;
        const tag_t part = CONTEXT_ask_work_part();
        if (int status = hx::feature::make_group(part, line.arg(0), members, embedded, &group); status != 0)
            throw SessionError(refused("group \"" + line.arg(0) + "\"", status));
        // Bound as a feature, so later lines can use the group wherever they take a feature name,
        // as in "expect feature-order".
        replay.bind(line.arg(0), "feature", group);
    },
}};

// The instances are bound to NAME.1, NAME.2, ... in the order made. A
// linear array may be spaced by two expressions (XC and YC offsets), a
// circular one by one (its angle).
std::size_t spacing_count(const std::string& kind) { return kind == "linear" ? 2 : kind == "circular" ? 1 : 0; }

const KeywordRegistrar array_kw{{
    "array", "array NAME MASTER linear|circular|transform COUNT [SPACING...]", 4, 6,
    [](Replay& replay, const Line& line) {
        if (replay.has(line.arg(0))) throw SessionError("\"" + line.arg(0) + "\" is bound already");
        const tag_t master = live_feature(replay, line.arg(1));
        // Any word other than the first two becomes a transform array here; the check below is
        // what refuses a misspelt kind.
        const int kind = line.arg(2) == "linear" ? ISET_KIND_LINEAR
                         : line.arg(2) == "circular" ? ISET_KIND_CIRCULAR
                                                     : ISET_KIND_TRANSFORM;
        const long long count = line.integer(3);
        // Tested on the long long value, before the cast to int below, so a huge number is refused
        // and not cut down to one that happens to fit.
        if (count < 2 || count > 1000) throw SessionError("an array counts 2 to 1000 copies, not " + line.arg(3));
        // Every name is looked up before anything is made.
        std::vector<tag_t> spacing;
        for (std::size_t i = 4; i < line.arg_count(); ++i)
            spacing.push_back(static_cast<tag_t>(replay.lookup(line.arg(i), "tag")));
        const tag_t iset = hx::iset::create_array(master, kind, static_cast<int>(count), line.arg(0));
        if (iset == NULL_TAG) throw SessionError("array \"" + line.arg(0) + "\" refused");
        // The order on the line matters: the first expression becomes the XC offset and the second
        // the YC offset. Without spacing neither this nor the circular case applies, and the array
        // keeps what create_array gave it.
        if (kind == ISET_KIND_LINEAR && spacing.size() == 2) hx::iset::set_offsets(iset, spacing[0], spacing[1]);
        if (kind == ISET_KIND_CIRCULAR && spacing.size() == 1) hx::iset::set_angle(iset, spacing[0]);
        replay.bind(line.arg(0), "feature", iset);
        // The names follow the list of instances and not COUNT, as the two need not be equal: the
        // sample above asks for 4 and goes on to name holes.1 to holes.3. Numbering starts at 1,
        // so instances[0] is NAME.1.
        const auto& instances = hx::iset::find_array(iset)->instances;
        for (std::size_t i = 0; i < instances.size(); ++i)
            replay.bind(line.arg(0) + "." + std::to_string(i + 1), "feature", instances[i]);
    },
    [](const Line& line) {
        const std::string& kind = line.arg(2);
        if (kind != "linear" && kind != "circular" && kind != "transform")
            throw SessionError("expected linear, circular or transform, got \"" + kind + "\"");
        // Called for its check alone, the value being dropped; the range of 2 to 1000 is tested
        // when the line runs.
        line.integer(3);
        // Four arguments are fixed, the rest are spacing. "array holes hole circular 4" leaves 0
        // and passes; one more expression makes 1, which circular takes, while linear needs 2 and
        // transform accepts none.
        const std::size_t spacing = line.arg_count() - 4;
        if (spacing != 0 && spacing != spacing_count(kind))
            throw SessionError("a " + kind + " array is spaced by " + std::to_string(spacing_count(kind)) +
                               " expressions, not " + std::to_string(spacing));
    },
}};

// The user asks the host to bring the model up to date.
const KeywordRegistrar update_kw{{
    "update", "update", 0, 0,
    [](Replay&, const Line&) { UPDATE_do_update(); },
}};

// The line has to name the part's complete feature list in order; a missing, extra or swapped
// feature fails it. An empty answer means the expectation holds, any other text is the message
// shown.
const ExpectationRegistrar feature_order_kind{{
    "feature-order", "feature-order FEATURE...", 1, 1000,
    [](Replay& replay, const Line& line) -> std::string {
        std::vector<tag_t> expected;
        // Uses the plain lookup and not live_feature, so a name whose feature was deleted shows up
        // as a difference in the order, with the actual list in the message.
        for (std::size_t i = 0; i < line.arg_count(); ++i)
            expected.push_back(static_cast<tag_t>(replay.lookup(line.arg(i), "feature")));
        const hx::part::PartRecord* p = hx::part::find_part(CONTEXT_ask_work_part());
        // Without a work part the order is empty. Since the line names at least one feature, the
        // expectation then fails and the message ends in "none".
        const std::vector<tag_t> order = p ? p->features : std::vector<tag_t>{};
        return order == expected ? "" : "the work part's features in order: " + names_of(replay, order);
    },
    {"feature.created", "feature.deleted", "feature.reordered"},
}};

// Compares the parents without regard to order, unlike feature-order. With no PARENT on the line
// it expects the feature to have none.
const ExpectationRegistrar parents_kind{{
    "parents", "parents FEATURE [PARENT...]", 1, 64,
    [](Replay& replay, const Line& line) -> std::string {
        const tag_t feature = live_feature(replay, line.arg(0));
        std::vector<tag_t> expected;
        for (std::size_t i = 1; i < line.arg_count(); ++i)
            expected.push_back(static_cast<tag_t>(replay.lookup(line.arg(i), "feature")));
        std::vector<tag_t> parents = hx::feature::parents_of(feature);
        std::vector<tag_t> sorted_expected = expected;
        // Both lists are sorted by tag, so "parents slot hole block" and "parents slot block hole"
        // are the same expectation. Duplicates still count: a parent named twice does not match
        // one held once. The message lists the parents in tag order, not in the order the feature
        // keeps them.
        std::sort(parents.begin(), parents.end());
        std::sort(sorted_expected.begin(), sorted_expected.end());
        return parents == sorted_expected ? "" : "the parents of \"" + line.arg(0) + "\": " + names_of(replay, parents);
    },
}};

}  // namespace
}  // namespace hx::session
