// The reference search of expressions: which features, sketches and mating
// constraints use an expression, the records it makes, their printing and
// their deletion, and what the object manager counts as an expression's
// references.
#include <string>
#include <vector>

#include "hxcore/object_class.h"
#include "hxcore/om_class.h"
#include "hxcore/om_reference.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxfeature/feature_data.h"
#include "hxfeature/frec.h"
#include "hxmessages/listing.h"
#include "hxmodel/modl_query.h"
#include "hxmodel/rpo.h"
#include "hxmodelcore/exp_refs.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxsketch/sket.h"
#include "standin/host_call.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Builds small parts whose expressions drive features, sketch dimensions and matings, then checks
// which users the reference search finds. Each search adds to the four list heads held by the
// fixture, so a test can search several expressions in turn and look at the combined records. The
// same lists are then printed to the listing window or deleted in teardown. Further tests cover
// the object manager's counts, the lookup from a curve to its sketch and from a sketch to its
// feature, and a failed allocation.
constexpr int kDimensionType = 26;

// Flattens a linked chain in link order, so comparisons check order as well as content; a null
// chain gives an empty vector.
std::vector<tag_t> chain(const EXP_ref_chain_s* c) {
    std::vector<tag_t> tags;
    for (; c != nullptr; c = c->next) tags.push_back(c->exp);
    return tags;
}

// The members are initialised in the order they are declared, so the part exists before its
// expressions. The formula of area names width and depth, which makes area itself a user of both.
class ExpRefsTest : public HostTest {
protected:
    FixturePart part{"base"};
    tag_t width = part.expression("width", "10");
    tag_t depth = part.expression("depth", "4");
    tag_t area = part.expression("area", "width*depth");

    // The heads start null and are passed by address, so a search can start a list or extend the
    // one an earlier search left.
    feature_ref_list* features = nullptr;
    sketch_ref_list* sketches = nullptr;
    UDE_REF_LIST* udes = nullptr;
    mat_ref_list* matings = nullptr;

    // Runs even when an ASSERT has ended the test early, so the records are deleted on that path
    // too, ahead of the base class's own teardown.
    void TearDown() override {
        INFO_EXP_delete_list(&features);
        INFO_EXP_skt_delete_list(&sketches);
        INFO_EXP_ude_delete_list(&udes);
        INFO_EXP_mat_delete_list(&matings);
        HostTest::TearDown();
    }

    // The error starts at -1, so a search that never writes it cannot pass for a success, which is
    // 0.
    int search(tag_t exp, int mode = 1) {
        int error = -1;
        find_feature_info(&features, &sketches, &udes, &matings, exp, mode, &error);
        return error;
    }
    // All expressions get the same label, since the tests tell them apart by tag and not by label.
    tag_t block_driven_by(const std::vector<tag_t>& exps) {
        const tag_t f = part.feature(Norvik::BLOCK_PARMSClassId, "Block");
        std::vector<hx::rpo::LabelledExp> labelled;
        for (tag_t e : exps) labelled.push_back({e, "Length"});
        hx::rpo::set_expressions(f, labelled);
        return f;
    }
    // Makes one dimension object for each expression, in the order given; an empty list gives a
    // sketch without dimensions.
    tag_t sketch_with_dimensions(const std::string& name, const std::vector<tag_t>& exps) {
        const tag_t s = hx::entity::create_object(part.tag(), ENTITY_TYPE_SKETCH, ENTITY_SUBTYPE_SKETCH);
        hx::sketch::declare(s, name);
        for (tag_t e : exps) hx::sketch::add_dimension(s, hx::entity::create_object(part.tag(), kDimensionType, 0), e);
        return s;
    }
};

TEST_F(ExpRefsTest, EachUserGetsOneRecordWithEachExpressionOnce) {
    const tag_t block = block_driven_by({width, depth});
    const tag_t sketch = sketch_with_dimensions("SKETCH_000", {width});
    hx::exp_refs::add_mating(NULL_TAG, "bolt", {width}, {depth});
    // Searching width a second time must add nothing: the feature still counts two expressions and
    // the sketch one.
    for (tag_t exp : {width, depth, width}) ASSERT_EQ(search(exp), 0);
    ASSERT_NE(features, nullptr);
    EXPECT_EQ(features->frec, hx::feature::record(block));
    EXPECT_EQ(chain(features->exps), (std::vector<tag_t>{width, depth}));
    EXPECT_EQ(features->num_exps, 2);
    EXPECT_EQ(features->next, nullptr);
    ASSERT_NE(sketches, nullptr);
    EXPECT_EQ(sketches->sketch, sketch);
    EXPECT_STREQ(sketches->name, "SKETCH_000");
    EXPECT_EQ(chain(sketches->exps), std::vector<tag_t>{width});
    EXPECT_EQ(sketches->next, nullptr);
    ASSERT_NE(matings, nullptr);
    // A mating keeps its two groups apart: width was given in the first and depth in the second,
    // so each chain holds one tag and the counts add up to 2.
    EXPECT_EQ(chain(matings->exps), std::vector<tag_t>{width});
    EXPECT_EQ(chain(matings->second_exps), std::vector<tag_t>{depth});
    EXPECT_EQ(matings->num_exps + matings->num_second_exps, 2);
    EXPECT_EQ(udes, nullptr);
}

TEST_F(ExpRefsTest, RefusedSearchesLeaveTheListsAlone) {
    block_driven_by({width});
    struct Case {
        const char* what;
        tag_t exp;
        int mode;
        int error;
    };
    // The null tag is tried with mode 0, which the search of area below accepts, so it is the tag
    // that is refused there and not the mode.
    const Case cases[] = {
        {"mode 2", width, 2, EXP_REFS_ERR_BAD_MODE},
        {"no expression", part.tag(), 1, EXP_ERR_NO_EXP},
        {"null tag", NULL_TAG, 0, EXP_ERR_NO_EXP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(search(c.exp, c.mode), c.error);
        EXPECT_EQ(features, nullptr);
    }
    // A search that finds no user is a success with no record, unlike the refusals above.
    EXPECT_EQ(search(area, 0), 0);  // used by no feature
    EXPECT_EQ(features, nullptr);
}

TEST_F(ExpRefsTest, SketchRecordsOfTheWorkPartHoldDimensionsThenTheSketchFeature) {
    const tag_t first = sketch_with_dimensions("FIRST", {depth, width});
    // With neither dimensions nor a feature tied to it, this sketch gets no record: the list goes
    // from FIRST straight to SECOND.
    sketch_with_dimensions("EMPTY", {});
    const tag_t second = sketch_with_dimensions("SECOND", {});
    const tag_t feature = block_driven_by({area});
    // Ties the block to SECOND, so area appears among that sketch's second expressions although
    // the sketch has no dimension.
    hx::model::set_dual(feature, second);
    FixturePart other{"other"};
    const tag_t elsewhere = hx::exp::create(other.tag(), "far", "1");
    const tag_t foreign = hx::entity::create_object(other.tag(), ENTITY_TYPE_SKETCH, ENTITY_SUBTYPE_SKETCH);
    hx::sketch::declare(foreign, "FOREIGN");
    hx::sketch::add_dimension(foreign, hx::entity::create_object(other.tag(), kDimensionType, 0), elsewhere);
    // The call below takes no part, so the work part decides which sketches are read; FOREIGN, in
    // the other part, must not appear.
    hx::part::set_work_part(part.tag());
    find_skt_exp_info(&sketches);
    ASSERT_NE(sketches, nullptr);
    EXPECT_EQ(sketches->sketch, first);
    EXPECT_EQ(chain(sketches->exps), (std::vector<tag_t>{depth, width}));
    EXPECT_EQ(sketches->second_exps, nullptr);
    ASSERT_NE(sketches->next, nullptr);
    EXPECT_EQ(sketches->next->sketch, second);
    EXPECT_EQ(sketches->next->exps, nullptr);
    EXPECT_EQ(chain(sketches->next->second_exps), std::vector<tag_t>{area});
    EXPECT_EQ(sketches->next->num_second_exps, 1);
    EXPECT_EQ(sketches->next->next, nullptr);
}

TEST_F(ExpRefsTest, ThePrintedListsNameEachUserAndItsExpressions) {
    // This feature is found by the search of depth but is the one handed to the printing call,
    // which leaves it out of the lines.
    const tag_t kept_out = block_driven_by({depth});
    const tag_t listed = block_driven_by({width});
    sketch_with_dimensions("PROFILE", {width});
    hx::exp_refs::add_mating(NULL_TAG, "bolt", {width}, {});
    // Both searches fill the same lists: depth brings in only the first block, width the other
    // block, the sketch and the mating.
    for (tag_t exp : {depth, width}) ASSERT_EQ(search(exp), 0);
    BASE_LISTWIN_open_device();
    int error = -1;
    do_format_list_exp(hx::feature::record(kept_out), features, sketches, udes, matings, &error);
    BASE_LISTWIN_close_device();
    EXPECT_EQ(error, 0);
    char* name = get_proper_feature_name(hx::feature::record(listed));
    const std::vector<std::string> expected{
        "Feature: " + std::string(name), "    width=10", "Sketch: PROFILE", "    width=10",
        "Mating Constraint: bolt",       "    width=10"};
    // The name is allocated for the caller; the expected lines already hold their own copy, so it
    // can be freed before the comparison.
    SM_free(name);
    EXPECT_EQ(hx::listing::lines(), expected);
}

TEST_F(ExpRefsTest, ReferencesOfAnExpressionCountEveryUser) {
    EXPECT_EQ(OM_count_referencing_top_objects(depth, Norvik::OM::ObjectClassId), 1);  // area
    const tag_t block = block_driven_by({depth});
    const tag_t sketch = sketch_with_dimensions("PROFILE", {depth});
    hx::exp_refs::add_mating(NULL_TAG, "bolt", {}, {depth});
    // The users are area, whose formula names depth, then the block and the sketch. The mating
    // adds to neither this list nor the count of 3.
    EXPECT_EQ(hx::exp_refs::users(depth), (std::vector<tag_t>{area, block, sketch}));
    EXPECT_EQ(OM_count_referencing_top_objects(depth, Norvik::OM::ObjectClassId), 3);
    // A class other than any object's counts only the references made.
    EXPECT_EQ(OM_count_referencing_top_objects(depth, Norvik::FEATURE_RECORDClassId), 0);
}

TEST_F(ExpRefsTest, SketchesAndFeaturesOfObjects) {
    const tag_t curve = hx::entity::create_curve(part.tag(), ENTITY_TYPE_LINE);
    const tag_t sketch = sketch_with_dimensions("PROFILE", {width});
    hx::sketch::set_members(sketch, {curve});
    const tag_t feature = part.feature(Norvik::BLOCK_PARMSClassId, "Sketch");
    // The link that lets the sketch's tag lead to the feature's record; the curve has no such link
    // and gets null.
    hx::model::set_dual(feature, sketch);
    EXPECT_EQ(ES_find_sketch_of_member(curve), sketch);
    EXPECT_EQ(ES_find_sketch_of_variable(curve), sketch);
    EXPECT_EQ(ES_find_sketch_of_member(part.tag()), NULL_TAG);
    EXPECT_EQ(get_feature_record_by_eid(sketch), hx::feature::record(feature));
    EXPECT_EQ(get_feature_record_by_eid(curve), nullptr);
}

TEST_F(ExpRefsTest, AnExpressionArrayWithoutMemoryListsNone) {
    // Armed right before the call, so that no other allocation uses up the failure. The part has
    // three expressions, yet the call answers 0 with a count of 0 and a null array.
    hx::fail_nth_allocation(1);  // the next one: the array
    int count = -1;
    tag_t* exps = nullptr;
    EXPECT_EQ(EXP_ask_exps(part.tag(), &count, &exps), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(exps, nullptr);
}

}  // namespace
