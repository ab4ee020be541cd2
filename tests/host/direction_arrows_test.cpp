// Temporary direction arrows: an arrow a command draws must be erased (with
// the point and vector it was drawn with) or cleared away by the end, or the
// balance check "attention" reports it on the user's screen.
#include <gmock/gmock.h>

#include <functional>

#include "hxdialog/gt.h"
#include "hxdisplay/attention.h"
#include "hxdisplay/direction_arrows.h"
#include "hxdisplay/dss_refresh.h"
#include "support/host_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class DirectionArrowsTest : public HostTest {
protected:
    const double at[3] = {1, 2, 3};
    const double along[3] = {0, 0, 1};
    const double against[3] = {0, 0, -1};
    const tag_t curve = 4711;
};

TEST_F(DirectionArrowsTest, AnArrowIsGoneOnlyWhenErasedAsDrawnOrCleared) {
    struct Case {
        const char* what;
        std::function<void()> after_drawing;
        std::size_t left;
    };
    const Case cases[] = {
        {"b609 with the same point and vector", [&] { b609(at, along); }, 0},
        {"b601i with the same point and vector", [&] { b601i(at, along); }, 0},
        {"erased along the other way", [&] { b609(at, against); }, 1},
        {"erased at another point", [&] { b609(along, along); }, 1},
        {"erased twice, drawn once", [&] { b609(at, along); b609(at, along); }, 0},
        {"attention display cleared", [] { DSS_ATTN_clear_all(); }, 0},
        {"attention cleared by the display", [] { DSS_clear_attention_display(); }, 0},
        {"window refreshed", [] { DSS_REFRSH_refresh_display(); }, 0},
        {"a curve's arrow shown too", [&] { b609(at, along); b601c(curve, 1, 1); }, 1},
        {"a curve's arrow shown and removed", [&] { b609(at, along); b601c(curve, 1, 1); b601c(curve, 1, -1); }, 0},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(b601(at, along), 0) << c.what;
        c.after_drawing();
        EXPECT_EQ(hx::arrows::shown_count(), c.left) << c.what;
        hx::arrows::clear_all();
    }
}

TEST_F(DirectionArrowsTest, TheBalanceCheckNamesAnArrowLeftShownWhereAsked) {
    b601(at, along);
    b601(at, against);
    b609(at, against);
    b601c(curve, -1, 1);
    EXPECT_TRUE(hx::check_balance().empty()) << "not asked for";
    hx::arrows::check_leftovers(true);
    EXPECT_THAT(hx::check_balance(), ElementsAre(HasSubstr("direction arrow at 1 2 3 along 0 0 1 still shown"),
                                                 HasSubstr("direction arrow of curve 4711 still shown")));
    EXPECT_EQ(b601(nullptr, along), 1) << "no point, no arrow";
    DSS_ATTN_clear_all();
    EXPECT_TRUE(hx::check_balance().empty());
}

}  // namespace
