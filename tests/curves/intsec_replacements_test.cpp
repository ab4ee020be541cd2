// Section curves in edit: single removals and additions of a step pair up
// into replacements; other changes and objects the step cannot replace are
// not recorded, and a full array takes nothing more.
#include "curves/intsec_replacements.h"

#include <gtest/gtest.h>

#include <vector>

#include "hxcore/cm_object.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_object.h"
#include "hxcore/om_registry.h"
#include "hxcore/tag.h"
#include "hxentity/entity.h"
#include "hxmodelgeom/intsec_parms.h"
#include "standin/host_call.h"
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
    // The second argument holds what left the step's selection and the third what came in; the
    // first is the step, 0 for objects and 1 for section planes.
    replacements.selection_changed(0, {a}, {});
    replacements.selection_changed(0, {}, {b});
    replacements.selection_changed(0, {c}, {d});  // one change: out and in
    // Pairs come from matching positions in the old and new lists: a and c went out in that order,
    // b and d came in, so the result is (a, b), (c, d).
    EXPECT_EQ(as_pairs(replacements.object_pairs()), (Pairs{{a, b}, {c, d}}));
    EXPECT_EQ(replacements.object_replacing(c), d);
    // A tag that was not taken out stands for itself, so callers can map a tag without asking
    // first whether it was replaced.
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
    // The face is recorded and waits as an old object without a partner. The plane added in step 1
    // does not fill that place, because objects and planes are kept apart.
    replacements.selection_changed(0, {face}, {});
    replacements.selection_changed(1, {}, {plane});
    EXPECT_TRUE(replacements.object_pairs().empty());
    replacements.selection_changed(0, {}, {a});
    // The pair starts with the face, so the refused removals before it left no entry: had the body
    // been recorded, it would stand first and a would have been paired with it.
    EXPECT_EQ(as_pairs(replacements.object_pairs()), (Pairs{{face, a}}));
    EXPECT_TRUE(replacements.plane_pairs().empty());
}

TEST_F(IntsecReplacementsTest, ARecordedTagMovesAndAFullArrayTakesNothing) {
    const tag_t a = line(), b = line(), c = line();
    intsec::Replacements replacements(1, 0);  // room for two objects
    replacements.selection_changed(0, {a}, {});
    replacements.selection_changed(0, {}, {a});  // put back: no longer old
    replacements.selection_changed(0, {b}, {});
    // Putting a back moved it from the old list to the new one, where it waits; the later removal
    // of b then completes the pair although the addition came first.
    EXPECT_EQ(as_pairs(replacements.object_pairs()), (Pairs{{b, a}}));

    replacements.selection_changed(0, {c}, {});
    replacements.selection_changed(0, {a}, {});  // old: b, c, full
    // Removing a takes it out of the new list, but the old list already holds b and c, so a is not
    // recorded there either and maps to itself.
    EXPECT_EQ(replacements.object_replacing(a), a);
    EXPECT_EQ(replacements.object_replacing(b), b);  // a left the new array
    const tag_t plane = datum_plane();
    replacements.selection_changed(1, {plane}, {});
    replacements.selection_changed(1, {}, {plane});
    EXPECT_TRUE(replacements.plane_pairs().empty());  // a feature without planes has no room
}

class IntsecLookupTableTest : public IntsecReplacementsTest {
protected:
    using Entry = Norvik::INTSEC_lookup_table;
    tag_t entry(tag_t object, tag_t plane, std::vector<tag_t> curves) {
        Norvik::OM::Object* o = CM_create_object(Norvik::INTSEC_lookup_tableClassId);
        EXPECT_NE(o, nullptr);
        EXPECT_EQ(OM_set_tag(o, Entry::input_entityAttId, object), 0);
        EXPECT_EQ(OM_set_tag(o, Entry::input_planeAttId, plane), 0);
        EXPECT_EQ(OM_replace_tag_elems(o, Entry::output_curvesAttId, static_cast<int>(curves.size()), curves.data()), 0);
        return OM_ask_object_tag(o);
    }
    struct Seen {
        tag_t object, plane;
        std::vector<tag_t> curves;
        bool operator==(const Seen&) const = default;
    };
    static Seen seen(tag_t t) {
        const auto* e = static_cast<const Entry*>(TAG_ask_pointer_of_tag(t));
        const auto* curves = static_cast<const tag_t*>(e->output_curves.elements);
        // An entry without curves may have no element array, so the length counts only when the
        // pointer is set; the empty range then gives an empty vector.
        return {e->input_entity, e->input_plane, {curves, curves + (curves ? e->output_curves.length : 0)}};
    }
    static int entries_alive() {
        int n = 0;
        for (const auto& o : hx::om::live_objects())
            if (o->cls == Norvik::INTSEC_lookup_tableClassId) ++n;
        return n;
    }
};

TEST_F(IntsecLookupTableTest, CopiesFollowTheReplacedObjectsAndPlanes) {
    const tag_t a = line(), b = line(), kept = line();
    const tag_t p = datum_plane(), q = datum_plane();
    const tag_t c1 = line(), c2 = line(), c3 = line();
    intsec::Replacements replacements(2, 2);
    replacements.selection_changed(0, {a}, {b});
    replacements.selection_changed(1, {p}, {q});
    const tag_t old_entries[] = {entry(a, p, {c1, c2}), entry(kept, p, {c3}), entry(kept, NULL_TAG, {})};
    std::vector<tag_t> made;
    ASSERT_EQ(intsec::copy_lookup_table(old_entries, 3, replacements, &made), 0);
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(seen(made[0]), (Seen{b, q, {c1, c2}}));
    EXPECT_EQ(seen(made[1]), (Seen{kept, q, {c3}}));
    EXPECT_EQ(seen(made[2]), (Seen{kept, NULL_TAG, {}}));
    EXPECT_EQ(seen(old_entries[0]), (Seen{a, p, {c1, c2}})) << "the old table stays as it was";
}

TEST_F(IntsecLookupTableTest, AFailedCopyLeavesNoNewEntry) {
    const tag_t a = line();
    const tag_t old_entries[] = {entry(a, NULL_TAG, {a}), entry(a, NULL_TAG, {})};
    // Counted once the old entries exist, so that an equal count later means the failed copy left
    // nothing behind.
    const int before = entries_alive();
    intsec::Replacements replacements(1, 1);
    std::vector<tag_t> made;
    // The first new entry gets its curves and the second fails, so the copy has to remove a
    // finished entry as well as the half-made one and pass the error code on.
    hx::fail_nth_call("OM_replace_tag_elems", 2, 1234);
    EXPECT_EQ(intsec::copy_lookup_table(old_entries, 2, replacements, &made), 1234);
    EXPECT_TRUE(made.empty());
    EXPECT_EQ(entries_alive(), before);

    // Here creation itself gives no object and no error code, so the copy reports a memory error
    // of its own.
    hx::program_next("CM_create_object").returns(0);
    EXPECT_EQ(intsec::copy_lookup_table(old_entries, 2, replacements, &made), FREC_ERR_NO_MEMORY);
    EXPECT_EQ(entries_alive(), before);
}

}  // namespace
