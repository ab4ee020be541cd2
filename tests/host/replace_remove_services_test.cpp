// What Replace Features and Remove Parameters ask of the host: which
// features may be replaced and by which, which make curves, which bodies
// share their parameters, and what the replace and the flattening do to
// the part model (undoably).
#include <gmock/gmock.h>

#include <algorithm>
#include <vector>

#include "hxcore/sm.h"
#include "hxdialog/sel_preselection.h"
#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxfeature/frec_relations.h"
#include "hxfeature/frec_replace.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/cmcp_references.h"
#include "hxmodel/modl_redef.h"
#include "hxmodel/remove_parms.h"
#include "hxcore/om_set.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo.h"
#include "support/host_fixture.h"

namespace replace_remove_services_test {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Three bodies with features on them, plus one curve feature on no body. Body a and body b are
// tied by a shared feature, while body c stands alone.
class ReplaceRemoveTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("replace");
        hx::part::set_work_part(part);
        body_a = hx::entity::create_body(part, false, 2);
        body_b = hx::entity::create_body(part, false, 2);
        body_c = hx::entity::create_body(part, false, 2);
        // The order of creation matters from here on, as the part lists its features in that order
        // and the tests compare against it: base, joined, lone, curve.
        base = feature({body_a});
        joined = feature({body_a, body_b});  // a feature on two bodies ties them
        lone = feature({body_c});
        curve = feature({}, Norvik::BCURVE_feature_parmsClassId);
    }
    tag_t feature(std::vector<tag_t> bodies, Norvik::OM::ClassId cls = Norvik::CYLINDER_PARMSClassId) {
        return hx::feature::create_feature(part, {cls, "F", std::move(bodies)});
    }
    static FEATURE_RECORD_p_t rec(tag_t feature) { return hx::feature::record(feature); }
    // Asks with the bodies' brefs, as the call does not take body tags. The answer is copied into
    // a vector and the array the call allocated is then freed with SM_free.
    std::vector<tag_t> bodies_removed_with(std::vector<tag_t> bodies) {
        std::vector<tag_t> brefs;
        for (tag_t body : bodies) brefs.push_back(BREF_ask_bref_of_eidbody(body));
        int count = -1;
        tag_t* found = nullptr;
        EXPECT_EQ(BREF_ask_bodies_to_remove_parms(static_cast<int>(brefs.size()), brefs.data(), &count, &found), 0);
        std::vector<tag_t> out(found, found + count);
        SM_free(found);
        return out;
    }
    tag_t part = NULL_TAG, body_a = NULL_TAG, body_b = NULL_TAG, body_c = NULL_TAG;
    tag_t base = NULL_TAG, joined = NULL_TAG, lone = NULL_TAG, curve = NULL_TAG;
};

TEST_F(ReplaceRemoveTest, ABodyTakesTheBodiesItsFeaturesLiveOnAlong) {
    // Body a was asked for alone, and body b comes along because joined lives on both.
    EXPECT_THAT(bodies_removed_with({body_a}), ElementsAre(body_a, body_b));
    EXPECT_THAT(bodies_removed_with({body_c}), ElementsAre(body_c));
    // The bodies keep the order they were asked in, and neither is listed twice although each one
    // brings the other along.
    EXPECT_THAT(bodies_removed_with({body_b, body_a}), ElementsAre(body_b, body_a));
    int count = 0;
    tag_t* found = nullptr;
    // A count of 1 without an array is refused with 1, and so is a missing count pointer in the
    // next call, even though no brefs are passed there.
    EXPECT_EQ(BREF_ask_bodies_to_remove_parms(1, nullptr, &count, &found), 1);
    EXPECT_EQ(BREF_ask_bodies_to_remove_parms(0, nullptr, nullptr, &found), 1);
    // A body tag passed where a bref belongs is no error: the call succeeds with a count of 0 and
    // a null array.
    const tag_t not_a_bref = body_a;
    EXPECT_EQ(BREF_ask_bodies_to_remove_parms(1, &not_a_bref, &count, &found), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(found, nullptr);
}

TEST_F(ReplaceRemoveTest, FlatteningDeletesTheBodiesFeaturesUndoably) {
    const tag_t on_c = feature({body_c});
    // The parent link crosses bodies: on_c lives on body c and stays, while its parent base lives
    // on body a and goes.
    hx::feature::set_parents(on_c, {base});
    // A copy of the list, because the flattening changes the part's own one and the undo is
    // compared with this state.
    const std::vector<tag_t> before = hx::part::find_part(part)->features;
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_visible, "flatten");
    // The flattening takes the kernel tags of the bodies, not their entity tags.
    const tag_t bodies[] = {hx::entity::find(body_a)->kernel, hx::entity::find(body_b)->kernel};
    ASSERT_EQ(CM__flatten_recipe_of_bodies(2, bodies), 0);
    // Base and joined lived on the flattened bodies and are gone. The three others keep their
    // order.
    EXPECT_THAT(hx::part::find_part(part)->features, ElementsAre(lone, curve, on_c));
    EXPECT_THAT(hx::feature::parents_of(on_c), IsEmpty()) << "a flattened parent is gone";
    EXPECT_NE(hx::entity::find(body_a), nullptr) << "the body keeps its geometry";
    UNDO_QJ_undo_to_mark(mark, "flatten");
    EXPECT_EQ(hx::part::find_part(part)->features, before);
    EXPECT_THAT(hx::feature::parents_of(on_c), ElementsAre(base));
}

TEST_F(ReplaceRemoveTest, FlatteningTakesBodiesOnly) {
    const tag_t bodies[] = {hx::entity::find(body_a)->kernel, hx::entity::find(body_b)->kernel};
    EXPECT_EQ(CM__flatten_recipe_of_bodies(2, bodies), 0);
    const tag_t face = hx::entity::find(body_a)->faces[0];
    // A face of a flattened body is refused, and a missing array gets the same code.
    EXPECT_EQ(CM__flatten_recipe_of_bodies(1, &face), CM_ERR_NOT_A_BODY);
    EXPECT_EQ(CM__flatten_recipe_of_bodies(1, nullptr), CM_ERR_NOT_A_BODY);
}

TEST_F(ReplaceRemoveTest, AReplacementIsAnotherReplaceableFeatureNotBuiltOnTheOriginal) {
    // Makes lone a child of base, which the third case below needs to be refused.
    ASSERT_EQ(hx::feature::set_parents(lone, {base}), 0);
    const tag_t other_part = hx::part::create_part("other");
    const tag_t foreign = hx::feature::create_feature(other_part, {Norvik::CYLINDER_PARMSClassId, "G", {}});
    const tag_t suppressed = feature({body_c});
    ASSERT_TRUE(hx::feature::set_suppressed(suppressed, true));
    struct Case {
        const char* what;
        tag_t original, candidate;
        bool valid;
    };
    // The first row is the one valid pair. It also shows that a curve feature on no body may
    // replace a feature that lives on two.
    const Case cases[] = {
        {"another feature of the part", joined, curve, true},
        {"the original itself", joined, joined, false},
        {"a child of the original", base, lone, false},
        {"a feature of another part", base, foreign, false},
        {"a suppressed feature", base, suppressed, false},
        {"no original", NULL_TAG, curve, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FREC_is_valid_replacement(rec(c.original), rec(c.candidate)) != 0, c.valid);
    }
    EXPECT_TRUE(FREC_is_replaceable(rec(base)));
    EXPECT_FALSE(FREC_is_replaceable(rec(suppressed)));
    EXPECT_FALSE(FREC_is_replaceable(nullptr));
}

TEST_F(ReplaceRemoveTest, ACurveFeatureMakesCurvesAndLivesOnNoBody) {
    EXPECT_TRUE(FREC_is_curve_frec(rec(curve)));
    EXPECT_FALSE(FREC_is_curve_frec(rec(base)));
    // The curve class alone is not enough: the same class on body c does not count as a curve
    // feature.
    EXPECT_FALSE(FREC_is_curve_frec(rec(feature({body_c}, Norvik::BCURVE_feature_parmsClassId))));
    EXPECT_FALSE(FREC_is_curve_frec(nullptr));
}

TEST_F(ReplaceRemoveTest, SuperHighlightingTakesLiveObjects) {
    EXPECT_EQ(SEL_set_superhilite(body_a), 0);
    EXPECT_EQ(SEL_set_superhilite(NULL_TAG), 1);
    // Body a is the only entry, so the refused NULL_TAG added nothing.
    EXPECT_THAT(hx::sel::superhighlighted(), ElementsAre(body_a));
}

// The dependents' parents among the originals become the parent entries of
// the replace, each once; a replacement built on a feature newer than the
// original is refused and that feature named.
TEST_F(ReplaceRemoveTest, TheReplaceAsksParentsOfTheDependentsAndRefusesLateParents) {
    const tag_t child = feature({body_a});
    const tag_t other_child = feature({body_a});
    hx::feature::set_parents(child, {base});
    // Base is now a parent of both dependents and has to be reported once. Lone is a parent too,
    // but is not among the originals and must be left out, so the count is 1.
    hx::feature::set_parents(other_child, {base, lone});
    Norvik::OM::Set* originals = OM_create_set();
    OM_insert_into_set(originals, rec(base));
    FEATURE_RECORD_p_t dependents[2] = {rec(child), rec(other_child)};
    CMCP_parent_select_c* parents = nullptr;
    int count = 0;
    Norvik::OM::Set* implied = nullptr;
    ASSERT_EQ(MODL_REDEF_ask_ext_parents_of_frec(originals, dependents, 2, &parents, &count, &implied, nullptr), 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(parents[0].reference, base);
    // With nothing implied the call still hands out a set, an empty one, which the test has to
    // delete.
    ASSERT_NE(implied, nullptr);
    EXPECT_EQ(OM_sizeof_set(implied), 0);
    CMCP_free_cmcp_parent_select_array(parents, count);
    OM_delete_object(implied);
    OM_delete_object(originals);

    // Late and rib are both made after base, and rib is built on late. In base's place rib would
    // come before its own parent, so the replace is refused, and it names late rather than rib.
    const tag_t late = feature({body_c});
    const tag_t rib = feature({body_c});
    hx::feature::set_parents(rib, {late});
    FEATURE_RECORD_p_t original = rec(base), replacement = rec(rib);
    FEATURE_RECORD_p_t* named = nullptr;
    int named_count = 0;
    EXPECT_EQ(MODL_REDEF_replace_frecs(1, &original, 1, &replacement, 0, nullptr, nullptr, nullptr, 0, 2, false, &named,
                                       &named_count),
              MODL_REDEF_ERR_PARENTS_AFTER_ORIGINAL);
    ASSERT_EQ(named_count, 1);
    EXPECT_EQ(named[0], rec(late));
    SM_free(named);
    // Lone has no parents here, so nothing stands in the way. The pointer still holds the freed
    // list's address before this call, so the null check below shows that a successful replace
    // resets it.
    FEATURE_RECORD_p_t lone_rec = rec(lone);
    EXPECT_EQ(MODL_REDEF_replace_frecs(1, &original, 1, &lone_rec, 0, nullptr, nullptr, nullptr, 0, 2, false, &named,
                                       &named_count),
              0);
    EXPECT_EQ(named, nullptr);
}

// The replace of `base` (one child) by a pad of a body of its own made after
// the child, as Replace Features calls it.
class ReplaceModelTest : public ReplaceRemoveTest {
public:
    // After this the part lists base, joined, lone, curve, child, pad, pad_child. The pad comes
    // after the child, so it has to move forward before the child can be built on it.
    void SetUp() override {
        ReplaceRemoveTest::SetUp();
        child = feature({body_a});
        hx::feature::set_parents(child, {base});
        body_d = hx::entity::create_body(part, false, 1);
        pad = feature({body_d});
        pad_child = feature({body_d});
        hx::feature::set_parents(pad_child, {pad});
    }
    // Replaces base by the pad with the child as the only dependent, and pairs the old parent base
    // with new_parent. The tests use it for successes and refusals alike, and in none of them may
    // a feature be named.
    int replace(int mode, bool retain, tag_t new_parent) {
        FEATURE_RECORD_p_t original = rec(base), replacement = rec(pad), dependent = rec(child);
        tag_t old_object = base;
        FEATURE_RECORD_p_t* named = nullptr;
        int named_count = 0;
        const int code = MODL_REDEF_replace_frecs(1, &original, 1, &replacement, 1, &dependent, &old_object,
                                                  &new_parent, 1, mode, retain, &named, &named_count);
        EXPECT_EQ(named, nullptr);
        return code;
    }
    std::vector<tag_t> order() const { return hx::part::find_part(part)->features; }
    tag_t child = NULL_TAG, body_d = NULL_TAG, pad = NULL_TAG, pad_child = NULL_TAG;
};

TEST_F(ReplaceModelTest, TheReplacementsTakeTheOriginalsPlaceAndTheChildFollowsItsPair) {
    struct Case {
        const char* what;
        int mode;
        bool retain;
        bool original_stays;
        bool copies;
        bool paired;
    };
    // Mode 2 puts the pad itself in place and mode 1 a copy of it. The last row passes NULL_TAG as
    // the new parent, which leaves the child with no parents at all.
    const Case cases[] = {
        {"own, retained", 2, true, true, false, true},
        {"own, removed", 2, false, false, false, true},
        {"copies, retained", 1, true, true, true, true},
        {"copies, removed", 1, false, false, true, true},
        {"paired with nothing: the parent is dropped", 2, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<tag_t> before = order();
        const int mark = UNDO_QJ_set_mark(UNDO_QJ_visible, "replace");
        ASSERT_EQ(replace(c.mode, c.retain, c.paired ? pad : NULL_TAG), 0);
        const std::vector<tag_t> after = order();
        // Gives the position of a feature in the new order. A tag that is not found gives the size
        // of the list, which is past every real position.
        const auto at = [&after](tag_t t) { return std::find(after.begin(), after.end(), t) - after.begin(); };
        EXPECT_EQ(hx::feature::record(base) != nullptr, c.original_stays);
        // What stands for the pad now: the pad, or its copy, right where the
        // base was.
        const auto taker_at = std::find(before.begin(), before.end(), base) - before.begin();
        ASSERT_LT(static_cast<std::size_t>(taker_at), after.size());
        // Base is first in the old order, at index 0, so the feature now at index 0 has to be the
        // pad or its copy. That holds even when base is retained.
        const tag_t taker = after[static_cast<std::size_t>(taker_at)];
        EXPECT_EQ(taker == pad, !c.copies);
        EXPECT_EQ(hx::feature::name_of(rec(taker)), "F");
        // The pair names the pad, but in the copy mode the child has to end up on the copy.
        EXPECT_EQ(hx::feature::parents_of(child), c.paired ? std::vector<tag_t>{taker} : std::vector<tag_t>{});
        EXPECT_LT(at(taker), at(child));
        // By the pad itself the rest of its body goes, as the delete
        // confirmation said; copies leave the pad's body alone.
        EXPECT_EQ(hx::feature::record(pad_child) != nullptr, c.copies);
        // Undoing at the end of each pass gives the next row the same model to start from, and the
        // checks below confirm that it does.
        UNDO_QJ_undo_to_mark(mark, "replace");
        EXPECT_EQ(order(), before);
        EXPECT_THAT(hx::feature::parents_of(child), ElementsAre(base));
    }
}

TEST_F(ReplaceModelTest, ARefusedReplaceChangesNothing) {
    struct Case {
        const char* what;
        int mode;
        tag_t ReplaceModelTest::*new_parent;
        int code;
    };
    // Both the pad and pad_child come after the child. The pad is accepted as a new parent because
    // it moves to base's place, while pad_child is not a replacement and would stay behind the
    // child.
    const Case cases[] = {
        {"a mode the host does not know", 3, &ReplaceModelTest::pad, MODL_REDEF_ERR_BAD_MODE},
        {"a new parent after the child", 1, &ReplaceModelTest::pad_child, FREC_ERR_NOT_OLDER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<tag_t> before = order();
        // Called without retaining the original, so a replace that went through would delete base,
        // and the check on its record below would fail.
        EXPECT_EQ(replace(c.mode, false, this->*c.new_parent), c.code);
        EXPECT_EQ(order(), before);
        EXPECT_NE(hx::feature::record(base), nullptr);
        EXPECT_THAT(hx::feature::parents_of(child), ElementsAre(base));
    }
    // Base is passed as its own replacement. The call also gets null pointers for the named
    // features and their count, and still answers with a code.
    FEATURE_RECORD_p_t original = rec(base), dependent_too = rec(base);
    EXPECT_EQ(MODL_REDEF_replace_frecs(1, &original, 1, &dependent_too, 0, nullptr, nullptr, nullptr, 0, 2, false,
                                       nullptr, nullptr),
              FREC_ERR_NO_FEATURE)
        << "a replacement among the originals";
}

}  // namespace replace_remove_services_test
