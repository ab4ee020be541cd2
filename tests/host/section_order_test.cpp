// A section's curves in chain order as picks and releases change it: the
// order a pick keeps up to date equals the one worked out whole from the
// section's rules, and both are the chain the curves' ends make. The ends
// near a point are found through a grid of cells; it finds exactly the ends
// a look at every end would.
#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxsteps/sc_collector.h"
#include "hxsteps/sc_end_grid.h"
#include "hxsteps/sc_section_query.h"
#include "section_fixture.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using section_fixture::Point;
using Listed = std::vector<std::pair<int, int>>;  // line number, sense

// The line number is an index into the case's lines, not a tag; the test swaps it for a tag once
// the curves exist. The flag goes to section_pick as it is: true picks the curve, false releases
// it.
struct Edit {
    int line;
    bool add;
};

// Lines are numbered by their place in the table, and edits and expected both use those numbers. A
// sense of 1 means the chain runs from the line's first point to its second, -1 the other way.
struct OrderCase {
    const char* what;
    double chaining;
    std::vector<std::pair<Point, Point>> lines;
    std::vector<Edit> edits;
    Listed expected;  // after the last edit
};

// Finite, but far beyond what a 64-bit integer holds, so a cell number can't be had by dividing
// and casting.
const double kFar = 1e300;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

const OrderCase kOrderCases[] = {
    {"lines apart, each pick put after the others", 0.01,
     {{{0, 0, 0}, {0.5, 0, 0}}, {{1, 0, 0}, {1.5, 0, 0}}, {{2, 0, 0}, {2.5, 0, 0}}},
     {{2, true}, {0, true}, {1, true}},
     {{2, 1}, {0, 1}, {1, 1}}},
    {"a chain picked out of its order", 0.01,
     {{{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {2, 0, 0}}, {{2, 0, 0}, {3, 0, 0}}, {{3, 0, 0}, {4, 0, 0}}},
     {{2, true}, {0, true}, {3, true}, {1, true}},
     {{0, 1}, {1, 1}, {2, 1}, {3, 1}}},
    {"a line running against the chain", 0.01,
     {{{0, 0, 0}, {1, 0, 0}}, {{2, 0, 0}, {1, 0, 0}}, {{2, 0, 0}, {3, 0, 0}}},
     {{0, true}, {1, true}, {2, true}},
     {{0, 1}, {1, -1}, {2, 1}}},
    {"the middle of a chain released: the rest follows in pick order", 0.01,
     {{{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {2, 0, 0}}, {{2, 0, 0}, {3, 0, 0}}, {{3, 0, 0}, {4, 0, 0}}},
     {{0, true}, {1, true}, {3, true}, {2, true}, {1, false}},
     {{0, 1}, {3, 1}, {2, 1}}},
    {"ends within the chaining tolerance join, ends beyond it do not", 0.01,
     {{{0, 0, 0}, {1, 0, 0}}, {{1.005, 0, 0}, {2, 0, 0}}, {{2.02, 0, 0}, {3, 0, 0}}, {{-1, 0, 0}, {-0.009, 0, 0}}},
     {{0, true}, {3, true}, {1, true}, {2, true}},
     {{3, 1}, {0, 1}, {1, 1}, {2, 1}}},
    {"a chain across the cells' borders, ends not quite equal", 0.5,
     {{{0.9999, 0, 0}, {1.9999, 0, 0}}, {{2.3, 0, 0}, {3.3, 0, 0}}, {{0.5, 0, 0}, {-0.5, 0, 0}}},
     {{0, true}, {1, true}, {2, true}},
     {{2, -1}, {0, 1}, {1, 1}}},
    {"no tolerance: only equal ends join", 0,
     {{{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {2, 0, 0}}, {{2.000001, 0, 0}, {3, 0, 0}}},
     {{1, true}, {0, true}, {2, true}},
     {{0, 1}, {1, 1}, {2, 1}}},
    {"ends too far out for a cell, and ends that are no number", 0.01,
     {{{kFar, 0, 0}, {kFar, 1, 0}}, {{kFar, 1, 0}, {kFar, 2, 0}}, {{kNaN, 0, 0}, {0, 0, 0}}, {{0, 0, 0}, {1, 0, 0}}},
     {{1, true}, {2, true}, {0, true}, {3, true}},
     {{0, 1}, {1, 1}, {2, 1}, {3, 1}}},
};

class SectionOrderTest : public HostTest {
protected:
    FixturePart part{"order"};

    // The qualified name is needed: inside the class a plain line would find this two-argument
    // member and not compile.
    tag_t line(const Point& from, const Point& to) { return section_fixture::line(part.tag(), from, to); }
    static std::vector<std::pair<tag_t, int>> listed(SC_section* section) { return section_fixture::listed(section); }
};

// Two checks work together here. After every edit the kept order is compared with a full rework,
// which catches a step that goes wrong on the way; after the last edit the order is compared with
// the list written by hand, which catches a rule that both ways get wrong alike.
TEST_F(SectionOrderTest, APickKeepsTheOrderThatWorkingItOutWholeGives) {
    for (const OrderCase& c : kOrderCases) {
        SCOPED_TRACE(c.what);
        // Filled in table order, so a tag's position here is its line number; the edits and the
        // translation at the end rely on that.
        std::vector<tag_t> lines;
        for (const auto& [from, to] : c.lines) lines.push_back(line(from, to));
        // Just the middle value, the chaining tolerance, changes from case to case.
        const double tolerances[3] = {0.001, c.chaining, 0.5};
        SC_section* section = hx::collectors::new_section(part.tag(), tolerances, {});
        for (std::size_t i = 0; i < c.edits.size(); ++i) {
            SCOPED_TRACE("after edit " + std::to_string(i));
            const Edit& e = c.edits[i];
            ASSERT_TRUE(hx::collectors::section_pick(section, lines[std::size_t(e.line)], SC_RULE_SINGLE, e.add));
            // Must be read before the geometry change that follows. Read after it, the list would
            // already be the reworked one and the comparison would hold whatever the pick had
            // done.
            const auto kept = listed(section);
            // A curve's geometry changed elsewhere: the order is worked out whole.
            hx::skin::set_curve_points(line({100, 100, 100}, {101, 100, 100}), {{100, 100, 100}, {102, 100, 100}});
            // The changed curve was never picked and lies far from the section, so it forces the
            // rework without altering the chain; any difference comes from how the order was kept.
            EXPECT_EQ(kept, listed(section));
        }
        Listed got;
        // A tag that isn't among the case's lines gets the number lines.size(), which no expected
        // list contains, so a stray curve fails the comparison.
        for (const auto& [curve, sense] : listed(section))
            got.emplace_back(int(std::find(lines.begin(), lines.end(), curve) - lines.begin()), sense);
        EXPECT_EQ(got, c.expected);
        OM_delete_object(section);
    }
}

// The grid's answers against a look at every end.
TEST(EndGridTest, FindsExactlyTheEndsWithinTheTolerance) {
    struct GridCase {
        const char* what;
        double tolerance;
        std::vector<Point> ends;
        std::vector<Point> queries;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Around (0.5, 0.5, 0) with 0.25 the ends 0, 1, 3 and 5 count: end 3 is 0.24 away and end 5
    // exactly 0.25, while ends 2 and 4 are 0.26 away. An infinite query doesn't find the infinite
    // end, as infinity less infinity is no number. In the last case 1e10 divided by 1e-300 is too
    // large for a double, yet both ends lie within the tolerance.
    const GridCase cases[] = {
        {"around a cell's corner", 0.25,
         {{0.49, 0.49, 0}, {0.51, 0.51, 0}, {0.5, 0.5, 0.26}, {0.74, 0.5, 0}, {0.76, 0.5, 0}, {0.25, 0.5, 0}},
         {{0.5, 0.5, 0}, {0, 0, 0}, {1, 1, 1}}},
        {"on the tolerance exactly, and negative coordinates", 1,
         {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {-1.0000001, 0, 0}, {-3, -3, -3}},
         {{0, 0, 0}, {-2, -2, -2}}},
        {"no tolerance, or a tolerance that is no number", 0, {{1, 2, 3}, {1, 2, 3.0000001}}, {{1, 2, 3}}},
        {"a tolerance below zero finds nothing", -1, {{1, 2, 3}}, {{1, 2, 3}}},
        {"far out, not finite and no number", 0.1,
         {{kFar, 0, 0}, {-kFar, 0, 0}, {inf, 0, 0}, {kNaN, 0, 0}, {0, 0, 0}},
         {{kFar, 0, 0}, {0.05, 0, 0}, {inf, 0, 0}, {kNaN, 0, 0}}},
        {"a tiny tolerance against large coordinates", 1e-300, {{1e10, 1e10, 0}, {1e10, 1e10, 1e-301}},
         {{1e10, 1e10, 0}}},
    };
    for (const GridCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A zero tolerance is tried again as NaN. Every comparison with NaN is false, so the scan
        // comes up empty and the grid must too.
        for (double tolerance : {c.tolerance, c.tolerance == 0 ? kNaN : c.tolerance}) {
            hx::collectors::EndGrid grid(tolerance);
            for (std::size_t i = 0; i < c.ends.size(); ++i) grid.add(c.ends[i], i);
            for (const Point& q : c.queries) {
                std::vector<std::size_t> scanned, found;
                for (std::size_t i = 0; i < c.ends.size(); ++i) {
                    const Point& p = c.ends[i];
                    // hypot keeps the distance between kFar and -kFar finite, where a plain sum of
                    // squares would overflow. The comparison includes the tolerance itself.
                    if (std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]) <= tolerance) scanned.push_back(i);
                }
                // The callback answers true for each end, so the search has to go on and hand over
                // the full set.
                grid.near(q, [&](std::size_t owner, const Point&) {
                    found.push_back(owner);
                    return true;
                });
                // The grid may report ends in the order of its cells, while the scan lists them by
                // index. Sorting evens that out but drops no duplicates, so an end reported twice
                // still fails.
                std::sort(found.begin(), found.end());
                EXPECT_EQ(found, scanned) << "query " << q[0] << " " << q[1] << " " << q[2];
                EXPECT_EQ(grid.any_near(q), !scanned.empty());
            }
        }
    }
}

}  // namespace
