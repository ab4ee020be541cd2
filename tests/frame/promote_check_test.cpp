// The promote-body gate: promotions off stop the command unless a developer
// chooses "Enable Now"; a work part that is no assembly is refused.
#include <gmock/gmock.h>

#include <functional>

#include "frame/promote_check.h"
#include "hxcore/error.h"
#include "hxmodel/promote.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

class PromoteCheckTest : public HostTest {
protected:
    FixturePart part{"assembly"};
    void SetUp() override {
        HostTest::SetUp();
        hx::set_error_text(674851, "Promotions are not allowed.");
        hx::set_error_text(674852, "The work part is not an assembly.");
        hx::program("OCC_ask_root_of_occ_part").returns(part.tag());
    }
    void TearDown() override {
        MACH__checking_level = 0;
        HostTest::TearDown();
    }
};

// Only an explicit "Enable Now" switches promotions on: OK, or the box
// closed any other way (the window's close answers neither OK nor Enable
// Now), leaves them off and refuses.
TEST_F(PromoteCheckTest, OnlyEnableNowSwitchesPromotionsOn) {
    struct Case {
        const char* name;
        int checking_level;
        std::function<void()> user;
        int answer;
        bool enabled;
    };
    const Case cases[] = {
        {"OK without developer button", 0, [] { hx::user().answer(1); }, 0, false},
        {"OK with developer button", 1, [] { hx::user().answer(1); }, 0, false},
        {"box closed", 1, [] { hx::program_next("mtErrorDialog").returns(-1); }, 0, false},
        {"close answered like Enable Now without the button", 0,
         [] { hx::program_next("mtErrorDialog").returns(-3); }, 0, false},
        {"Enable Now", 1, [] { hx::user().answer(3); }, 1, true},  // last: promotions stay on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        journal().clear();
        MACH__checking_level = c.checking_level;
        c.user();
        EXPECT_EQ(AllowPromotionsCheck(), c.answer);
        EXPECT_EQ(PROM_allow_promotions() != 0, c.enabled);
        EXPECT_EQ(journal().contains("promotions.enabled"), c.enabled);
    }
}

TEST_F(PromoteCheckTest, MessagesAndButtonsOfTheRefusal) {
    MACH__checking_level = 1;
    hx::user().answer(1);
    EXPECT_EQ(AllowPromotionsCheck(), 0);
    EXPECT_TRUE(journal().contains_fields("message", {"error", "Promote Body", "Promotions are not allowed."}));
    EXPECT_FALSE(journal().contains("message", "not an assembly"));
}

TEST_F(PromoteCheckTest, WorkPartMustBeAnAssembly) {
    PROM_enable_promotions();
    EXPECT_EQ(AllowPromotionsCheck(), 1);

    hx::program("OCC_ask_root_of_occ_part").returns(NULL_TAG);
    hx::user().answer(1);
    EXPECT_EQ(AllowPromotionsCheck(), 0);
    EXPECT_TRUE(journal().contains_fields("message", {"error", "Promote Body", "The work part is not an assembly."}));
}

}  // namespace
