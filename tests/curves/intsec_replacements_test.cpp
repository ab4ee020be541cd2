// Section curves in edit: single removals and additions of a step pair up
// into replacements; other changes and objects the step cannot replace are
// not recorded, and a full array takes nothing more.
#include "curves/intsec_replacements.h"

#include <gtest/gtest.h>

#include <vector>

#include "hxentity/entity.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace intsec = brevel::curves::intsec;

namespace {

class IntsecReplacementsTest : public HostTest {
protected:
    FixturePart part{"edit"};
    tag_t line() { return hx::entity::create_curve(part.tag(), ENTITY_TYPE_LINE); }
    tag_t datum_plane() { return hx::entity::create_datum(part.tag(), ENTITY_TYPE_DATUM_PLANE, {}, {0, 0, 1}); }
};

using Pairs = std::vector<std::pair<tag_t, tag_t>>;
Pairs as_pairs(const std::vector<intsec::Replacements::Pair>& pairs) {
    Pairs out;
    for (const auto& p : pairs) out.emplace_back(p.old_tag, p.new_tag);
    return out;
}

TEST_F(IntsecReplacementsTest, OneOutThenOneInMakesAPair) {
    const tag_t a = line(), b = line(), c = line(), d = line();
    intsec::Replacements replacements(2, 1);
    replacements.selection_changed(0, {a}, {});
    replacements.selection_changed(0, {}, {b});
    replacements.selection_changed(0, {c}, {d});  // one change: out and in
    EXPECT_EQ(as_pairs(replacements.object_pairs()), (Pairs{{a, b}, {c, d}}));
    EXPECT_EQ(replacements.object_replacing(c), d);
    EXPECT_EQ(replacements.object_replacing(b), b);
    EXPECT_TRUE(replacements.plane_pairs().empty());
}

TEST_F(IntsecReplacementsTest, WhatIsNotRecorded) {
    const tag_t a = line(), b = line();
    const tag_t body = part.solid(2);
    const tag_t face = hx::entity::find(body)->faces.front();
    const tag_t plane = datum_plane();
    intsec::Replacements replacements(4, 4);
    replacements.selection_changed(0, {a, b}, {});    // two at once
    replacements.selection_changed(0, {body}, {});    // a body is sectioned whole
    replacements.selection_changed(1, {a}, {});       // a curve is no section plane
    replacements.selection_changed(3, {plane}, {});   // the radial steps keep no pairs
    replacements.selection_changed(0, {face}, {});
    replacements.selection_changed(1, {}, {plane});
    EXPECT_TRUE(replacements.object_pairs().empty());
    replacements.selection_changed(0, {}, {a});
    EXPECT_EQ(as_pairs(replacements.object_pairs()), (Pairs{{face, a}}));
    EXPECT_TRUE(replacements.plane_pairs().empty());
}

TEST_F(IntsecReplacementsTest, ARecordedTagMovesAndAFullArrayTakesNothing) {
    const tag_t a = line(), b = line(), c = line();
    intsec::Replacements replacements(1, 0);  // room for two objects
    replacements.selection_changed(0, {a}, {});
    replacements.selection_changed(0, {}, {a});  // put back: no longer old
    replacements.selection_changed(0, {b}, {});
    EXPECT_EQ(as_pairs(replacements.object_pairs()), (Pairs{{b, a}}));

    replacements.selection_changed(0, {c}, {});
    replacements.selection_changed(0, {a}, {});  // old: b, c, full
    EXPECT_EQ(replacements.object_replacing(a), a);
    EXPECT_EQ(replacements.object_replacing(b), b);  // a left the new array
    const tag_t plane = datum_plane();
    replacements.selection_changed(1, {plane}, {});
    replacements.selection_changed(1, {}, {plane});
    EXPECT_TRUE(replacements.plane_pairs().empty());  // a feature without planes has no room
}

}  // namespace
