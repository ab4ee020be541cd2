// The boundary definitions of the classic analyses: boundaries counted as
// they close, objects taken through the classic selection mask, chains
// picked by the user, and the step's boundary objects taken back.
#include <gmock/gmock.h>

#include "hxdialog/gt.h"
#include "hxmachining/boundary.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class BoundaryTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        be200(), be210(), be211(), be109();
    }
    FixturePart part{"plate"};
    tag_t line1 = hx::entity::create_curve(part.tag(), ENTITY_TYPE_LINE);
    tag_t line2 = hx::entity::create_curve(part.tag(), ENTITY_TYPE_LINE);
    tag_t line3 = hx::entity::create_curve(part.tag(), ENTITY_TYPE_LINE);
    tag_t arc = hx::entity::create_curve(part.tag(), ENTITY_TYPE_ARC);
    const double plane[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
};

// An empty boundary closed is dropped and not counted.
TEST_F(BoundaryTest, ClosedBoundariesAreCountedAndEmptyOnesDropped) {
    ASSERT_EQ(be101(line1, plane), 0);
    ASSERT_EQ(be101(line2, plane), 0);
    EXPECT_EQ(be104(), 1);
    EXPECT_EQ(be104(), 1);
    ASSERT_EQ(be101(arc, plane), 0);
    EXPECT_EQ(be108(), 2);
    EXPECT_THAT(hx::boundary::closed(), ElementsAre(ElementsAre(line1, line2), ElementsAre(arc)));

    be110();
    EXPECT_THAT(hx::boundary::closed(), IsEmpty());
    EXPECT_EQ(be104(), 0);
}

TEST_F(BoundaryTest, ObjectsTheMaskRefusesAreNotAdded) {
    b120();
    b123(ENTITY_TYPE_LINE);
    EXPECT_EQ(be101(arc, plane), BE_ERR_REFUSED);
    EXPECT_EQ(be130(arc), BE_ERR_REFUSED);
    EXPECT_EQ(be220(arc, 3), BE_ERR_REFUSED);
    EXPECT_EQ(be101(NULL_TAG, plane), BE_ERR_REFUSED);
    EXPECT_THAT(hx::boundary::open(), IsEmpty());
    ASSERT_EQ(be101(line1, plane), 0);
    EXPECT_THAT(hx::boundary::open(), ElementsAre(line1));
}

TEST_F(BoundaryTest, TakingBackRemovesTheStepsNewestBoundaryObject) {
    ASSERT_EQ(be220(line1, 3), 0);
    ASSERT_EQ(be220(line2, 3), 0);
    ASSERT_EQ(be230(), 0);
    EXPECT_THAT(hx::boundary::closed(), ElementsAre(ElementsAre(line1)));
    ASSERT_EQ(be230(), 0);
    EXPECT_EQ(be230(), BE_ERR_NOTHING_PICKED);
    EXPECT_THAT(hx::boundary::closed(), IsEmpty());
}

// The chain runs from the seed to the curve the user picks; on the way the
// mask leaves out the arc, and curves past the pick stay out.
TEST_F(BoundaryTest, ChainRunsToThePickedCurveThroughTheMask) {
    hx::boundary::set_chain(line1, {arc, line2, line3});
    b120();
    b123(ENTITY_TYPE_LINE);
    struct Case {
        const char* what;
        std::function<void(hx::ScriptedUser&)> script;
        int response;
        std::vector<tag_t> open;
    };
    const Case cases[] = {
        {"pick", [&](auto& u) { u.select({line2}); }, 5, {line1, line2}},
        {"OK: the seed alone", [](auto& u) { u.answer(3); }, 3, {line1}},
        {"Cancel", [](auto& u) { u.answer(2); }, 2, {}},
        {"Back", [](auto& u) { u.answer(1); }, 1, {}},
    };
    for (const Case& c : cases) {
        be109();
        c.script(hx::user());
        int response = 0;
        EXPECT_EQ(be106(line1, &response), 0) << c.what;
        EXPECT_EQ(response, c.response) << c.what;
        EXPECT_EQ(hx::boundary::open(), c.open) << c.what;
    }
}

}  // namespace
