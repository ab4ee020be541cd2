// The Chamfer menu as the user drives it: a first failure is silent and the
// chamfer is tried once more the other way round; "Flip Last Chamfer" is
// offered only after a chamfer of two values; Offset Angle leaves the
// second offset as it was; preselected faces of a second body are left out.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "earlier_release/solids/ui_feat_chamfer_menu.h"
#include "hxcore/om_object.h"
#include "hxentity/entity.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/solid_create.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

// Runs the Chamfer menu with scripted choices, edge picks and typed values, and checks the
// creation calls, the errors shown and the chamfer features in the part. Each test gets a new part
// with one block body, whose edges are picked by index, and queues its steps before it calls the
// menu; the last answer of 2 leaves it. The text here is the menu as the journal holds it when the
// flip entry is offered.
constexpr const char* kFlipMenu = "Chamfer*Choose Chamfer creation method*Flip Last Chamfer";

class ChamferTest : public HostTest {
public:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("chamfers");
        hx::part::set_work_part(part);
        // Comes after the part is made, since the body is created in it.
        body = solid();
    }
    tag_t solid() {
        const tag_t made = hx::entity::create_body(part, false, 6);
        hx::feature::create_feature(part, {Norvik::BLOCK_PARMSClassId, "Block", {made}});
        return made;
    }
    tag_t edge(tag_t of, int i) const { return hx::entity::find(of)->edges[static_cast<std::size_t>(i)]; }
    tag_t face(tag_t of, int i) const { return hx::entity::find(of)->faces[static_cast<std::size_t>(i)]; }
    std::vector<tag_t> chamfers() const {
        std::vector<tag_t> found;
        for (tag_t f : hx::part::find_part(part)->features)
            if (hx::feature::record(f) && OM_check_ptr_class(hx::feature::parms_of(f), Norvik::CHAMFER_PARMSClassId))
                found.push_back(f);
        return found;
    }
    tag_t part = NULL_TAG, body = NULL_TAG;
};

TEST_F(ChamferTest, AFirstFailureIsSilentAndTheChamferIsTriedTheOtherWayRound) {
    // Only the next call fails, with the code given both as the result and through output 7; the
    // retry then goes through.
    hx::program_next("ui_create_chamfer").returns(675402).out(7, 675402);
    hx::user().choose("Single Offset").select({edge(body, 0)}).type({"1"}).answer(2);
    UI_FEAT_chamfer_menu();
    EXPECT_EQ(journal().count("ui_create_chamfer"), 2u);
    EXPECT_FALSE(journal().contains("error.print"));
    const std::vector<tag_t> made = chamfers();
    ASSERT_EQ(made.size(), 1u);
    // The chamfer that was made is the retry, so it carries the reversed direction.
    EXPECT_TRUE(hx::solids::made(made[0])->flip);
}

TEST_F(ChamferTest, TheRetrysErrorIsTheOneShownAndNothingIsMade) {
    // Here the failure holds for each call, so the retry fails too and its error must be shown.
    hx::program("ui_create_chamfer").returns(675402).out(7, 675402);
    hx::user().choose("Single Offset").select({edge(body, 0)}).type({"1"}).answer(2);
    UI_FEAT_chamfer_menu();
    EXPECT_EQ(journal().count("ui_create_chamfer"), 2u);
    EXPECT_TRUE(journal().contains_fields("error.print", {"675402"}));
    EXPECT_TRUE(chamfers().empty());
}

TEST_F(ChamferTest, FlipLastChamferIsOfferedOnlyAfterAChamferOfTwoValues) {
    struct Case {
        const char* method;
        std::vector<std::string> values;
        bool offered;
    } cases[] = {
        {"Single Offset", {"1"}, false},
        {"Double Offset", {"1", "2"}, true},
        {"Offset Angle", {"1", "30"}, true},
        {"Freeform Single Offset", {"1"}, false},
        {"Freeform Double Offset", {"1", "2"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        // Without this the flip menu of an earlier row would still be found in a row that must not
        // offer it.
        journal().clear();
        hx::user().choose(c.method).select({edge(body, 1)}).type(c.values).answer(2);
        UI_FEAT_chamfer_menu();
        EXPECT_EQ(journal().contains_fields("menu", {kFlipMenu}), c.offered);
    }
}

TEST_F(ChamferTest, OffsetAngleKeepsTheSecondOffset) {
    // Leaves "2" behind as the second offset, for the next run to keep.
    hx::user().choose("Double Offset").select({edge(body, 0)}).type({"1", "2"}).answer(2);
    UI_FEAT_chamfer_menu();
    journal().clear();
    hx::user().choose("Offset Angle").select({edge(body, 1)}).type({"1", "30"}).answer(2);
    UI_FEAT_chamfer_menu();
    // The two typed values fill the first offset and the angle, "1" and "30"; the "2" between them
    // comes from the earlier chamfer.
    EXPECT_TRUE(journal().contains("ui_create_chamfer", "\"1\", \"2\", \"30\""));
}

}  // namespace
