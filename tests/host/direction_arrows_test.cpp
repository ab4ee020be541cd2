// Temporary direction arrows: an arrow a command draws must be erased (with
// the point and vector it was drawn with) or cleared away by the end, or the
// balance check "attention" reports it on the user's screen.
#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "hxdialog/gt.h"
#include "hxdisplay/attention.h"
#include "hxdisplay/direction_arrows.h"
#include "hxdisplay/dss_refresh.h"
#include "support/host_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Draws arrows with b601 and b601c, takes them away with b609, b601i or a clearing of the display,
// and compares what hx::arrows counts or check_balance reports with what should be left. The
// arrows live outside the fixture and outlast a table row, so the looping tests clear them between
// rows. The balance check speaks of arrows only after check_leftovers(true), which has to come
// before the report is read.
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
    // A point arrow is matched by both its point and its vector. The row for another point passes
    // along as the point, so it looks at 0 0 1 while the arrow stands at 1 2 3 and stays. A second
    // erasure finds nothing and does no harm.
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
        // Some rows leave an arrow on purpose; without this it would be counted in the next row.
        hx::arrows::clear_all();
    }
}

TEST_F(DirectionArrowsTest, TheBalanceCheckNamesAnArrowLeftShownWhereAsked) {
    b601(at, along);
    // Same point as the arrow before, opposite vector: erasing this one must leave the first,
    // which the report then names.
    b601(at, against);
    b609(at, against);
    b601c(curve, -1, 1);
    EXPECT_TRUE(hx::check_balance().empty()) << "not asked for";
    hx::arrows::check_leftovers(true);
    EXPECT_THAT(hx::check_balance(), ElementsAre(HasSubstr("direction arrow at 1 2 3 along 0 0 1 still shown"),
                                                 HasSubstr("direction arrow of curve 4711 still shown")));
    EXPECT_EQ(b601(nullptr, along), 1) << "no point, no arrow";
    // Reporting is still switched on here, so an empty report means that both the point arrow and
    // the curve's arrow are gone.
    DSS_ATTN_clear_all();
    EXPECT_TRUE(hx::check_balance().empty());
}

// Erasing many arrows, in the order drawn, backwards, from the middle or
// twice over, leaves what a plain list that drops the first arrow drawn
// with the erased point and vector leaves, in the same order.
TEST_F(DirectionArrowsTest, ManyErasuresLeaveWhatAPlainListOfTheArrowsLeaves) {
    using Drawn = std::array<double, 6>;
    // Every 60th arrow is drawn alike.
    const auto arrow = [](int i) { return Drawn{double(i % 20), double(i % 3), 0, 0, 0, 1}; };
    struct Case {
        const char* what;
        int drawn;
        std::vector<int> erased;  // arrows by the number they were drawn with
    };
    std::vector<int> in_order, backwards, middle_first, twice;
    for (int i = 0; i < 300; ++i) in_order.push_back(i);
    for (int i = 299; i >= 0; --i) backwards.push_back(i);
    // Even i goes below 150 and odd i above it: 149, 151, 147, 153 and so on to 1 and 299, which
    // erases the odd-numbered arrows.
    for (int i = 0; i < 150; ++i) middle_first.push_back(150 + (i % 2 ? i : -i - 1));
    // 7 and 200 share no factor, so the first 200 steps reach every arrow once and the next 200
    // repeat them, when nothing is left to erase.
    for (int i = 0; i < 400; ++i) twice.push_back((i * 7) % 200);
    const Case cases[] = {
        {"all, in the order drawn", 300, in_order},
        {"all, backwards", 300, backwards},
        {"the middle half, outwards", 300, middle_first},
        {"each twice", 200, twice},
        {"the front ones, then more drawn", 300, std::vector<int>(in_order.begin(), in_order.begin() + 250)},
    };
    const auto text = [](const Drawn& a) {
        char line[160];
        std::snprintf(line, sizeof line, "direction arrow at %.6g %.6g %.6g along %.6g %.6g %.6g still shown", a[0], a[1],
                      a[2], a[3], a[4], a[5]);
        return std::string(line);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hx::arrows::clear_all();
        hx::arrows::check_leftovers(true);
        std::vector<Drawn> plain;
        for (int i = 0; i < c.drawn; ++i) {
            plain.push_back(arrow(i));
            ASSERT_EQ(b601(plain.back().data(), plain.back().data() + 3), 0);
        }
        for (int i : c.erased) {
            const Drawn a = arrow(i);
            ASSERT_EQ(b609(a.data(), a.data() + 3), 0);
            // Takes the earliest equal arrow, not the one with number i: going backwards, erasing
            // 299 first drops 59, which was drawn alike.
            const auto at = std::find(plain.begin(), plain.end(), a);
            if (at != plain.end()) plain.erase(at);
        }
        // Drawing again after the erasures shows that new arrows line up behind the survivors.
        for (int i = 0; i < 5; ++i) {
            plain.push_back(arrow(1000 + i));
            b601(plain.back().data(), plain.back().data() + 3);
        }
        std::vector<std::string> expected;
        for (const Drawn& a : plain) expected.push_back(text(a));
        std::vector<std::string> left;
        // The report may hold other lines and text in front of the arrow's, so both are cut off
        // before comparing.
        for (const std::string& line : hx::check_balance())
            if (line.find("direction arrow") != std::string::npos) left.push_back(line.substr(line.find("direction arrow")));
        EXPECT_EQ(hx::arrows::shown_count(), plain.size());
        EXPECT_EQ(left, expected);
    }
    // The last row ends with 55 arrows shown, 50 survivors and 5 new ones.
    hx::arrows::clear_all();
}

}  // namespace
