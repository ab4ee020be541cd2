// The stand-in's model digest: the same model gives the same digest, and a
// change of a feature, body, expression or attribute shows as the row it
// changed, which undo to a mark set before takes back.
#include <gmock/gmock.h>

#include <functional>
#include <string>

#include "hxentity/entity.h"
#include "hxentity/user_attribute.h"
#include "hxfeature/frec.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo.h"
#include "standin/model_digest.h"
#include "support/host_fixture.h"

namespace {

using ::testing::HasSubstr;

// Digests a small model of one feature, body, expression, point and text attribute, changes it,
// and compares the digests taken before and after. describe_changes turns two digests into text
// naming the rows that differ, and answers an empty string when none do. The members are public
// because the case lambdas get the fixture by reference and reach its tags through it.
class ModelDigestTest : public HostTest {
public:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("bracket");
        body = hx::entity::create_body(part, true, 3);
        feature = hx::feature::create_feature(part, {Norvik::FLIPNORMAL_feature_parmsClassId, "Reverse Normal", {body}});
        expression = hx::exp::create(part, "p3", "2");
        point = hx::entity::create_point(part, {1, 2, 3});
        ATTR_assign_attribute(point, ATTR_KIND_TEXT, "colour", "red");
    }

    tag_t part = NULL_TAG, body = NULL_TAG, feature = NULL_TAG, expression = NULL_TAG, point = NULL_TAG;
};

TEST_F(ModelDigestTest, TheSameModelGivesTheSameDigestWithoutAddresses) {
    const hx::model::Digest first = hx::model::digest_model();
    const std::string text = hx::model::digest_text(first);
    // A second digest of the untouched model must give the same text, which makes digests
    // comparable across calls.
    EXPECT_EQ(hx::model::digest_text(hx::model::digest_model()), text);
    EXPECT_THAT(text, HasSubstr("feature " + std::to_string(feature) + ": "));
    EXPECT_THAT(text, HasSubstr("body " + std::to_string(body) + ": "));
    EXPECT_THAT(text, HasSubstr("expression p3: "));
    EXPECT_THAT(text, HasSubstr("attribute " + std::to_string(point) + " \"colour\": \"red\""));
    // Rows are named by tag or name; a printed pointer would carry this prefix and could differ
    // from run to run.
    EXPECT_THAT(text, ::testing::Not(HasSubstr("0x")));
    EXPECT_EQ(hx::model::describe_changes(first, hx::model::digest_model()), "");
}

// Each change names its row; undo to the mark before it gives the digest back.
TEST_F(ModelDigestTest, EachChangeNamesItsRowAndUndoGivesTheDigestBack) {
    struct Case {
        const char* what;
        // The text is built by the change itself because a tag made during the change, as for the
        // added feature, is not known earlier.
        std::function<std::string(ModelDigestTest&)> change;  // answers the change named
    };
    const Case cases[] = {
        {"feature added", [](ModelDigestTest& t) {
             tag_t added = hx::feature::create_feature(t.part, {Norvik::FLIPNORMAL_feature_parmsClassId, "Second", {t.body}});
             return "feature " + std::to_string(added) + " added";
         }},
        {"feature suppressed", [](ModelDigestTest& t) {
             hx::feature::set_suppressed(t.feature, true);
             return "feature " + std::to_string(t.feature) + " changed";
         }},
        {"body deleted", [](ModelDigestTest& t) {
             hx::entity::delete_body(t.body);
             return "body " + std::to_string(t.body) + " deleted";
         }},
        {"point moved", [](ModelDigestTest& t) {
             hx::entity::move(t.point, {4, 5, 6});
             return "entity " + std::to_string(t.point) + " changed";
         }},
        {"expression edited", [](ModelDigestTest& t) {
             hx::exp::edit(t.expression, "p3=5");
             return std::string("expression p3 changed");
         }},
        {"attribute assigned", [](ModelDigestTest& t) {
             // The point already has a "colour" from the set-up, so this is reported as a changed
             // row, not an added one.
             ATTR_assign_attribute(t.point, ATTR_KIND_TEXT, "colour", "blue");
             return "attribute " + std::to_string(t.point) + " \"colour\" changed";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "change");
        // Taken after the mark and before the change, so it describes exactly the state that undo
        // has to give back.
        const hx::model::Digest before = hx::model::digest_model();
        const std::string named = c.change(*this);
        // A substring is enough, since one change may touch further rows as well.
        EXPECT_THAT(hx::model::describe_changes(before, hx::model::digest_model()), HasSubstr(named));
        // The cases share one model, so a failed undo would spoil the start of the next case;
        // ASSERT stops the test there.
        ASSERT_EQ(UNDO_QJ_undo_to_mark(mark, nullptr), 0);
        ASSERT_EQ(UNDO_QJ_delete_mark(mark, nullptr), 0);
        EXPECT_EQ(hx::model::describe_changes(before, hx::model::digest_model()), "");
    }
}

TEST_F(ModelDigestTest, ManyChangesAreCountedPastTheOnesNamed) {
    const hx::model::Digest before = hx::model::digest_model();
    for (int i = 0; i < 6; ++i) hx::exp::create(part, "q" + std::to_string(i), "1");
    // The limit of 2 names q0 and q1; the other 6 - 2 = 4 rows are given as a number.
    EXPECT_EQ(hx::model::describe_changes(before, hx::model::digest_model(), 2),
              "expression q0 added, expression q1 added and 4 more");
}

}  // namespace
