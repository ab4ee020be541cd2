// The alignment-point editor's rules: how far a handle may move, dragged
// and typed parameters, where a new set goes on every section, corners and
// how sections share the default sets' corner places.
#include "brevel_release.h"

#include <gtest/gtest.h>

#include <vector>

#include "earlier_release/surfaces/dpal_points.h"

namespace {

using dpal::Insertion;
using dpal::Limits;
using dpal::SectionHandles;

// Sections here read as range start, range end, closed or not, then the handles in ascending
// order; positions in the tests count from 1.
const SectionHandles kOpenThree{0, 1, false, {0.2, 0.5, 0.8}};
// On this closed section 0 and 1 are the same place, so the handle at 0 sits on the seam and has
// the handle at 0.7 as its previous neighbour.
const SectionHandles kClosedThree{0, 1, true, {0, 0.4, 0.7}};

// On an open section a handle with no neighbour on one side gets that end of the range. On a
// closed one the search wraps, so the first handle gets 0.7 and 0.4: a lower limit above the upper
// one means the interval runs across the seam. A position past the last handle gives the whole
// range instead of an error.
TEST(DpalPoints, LimitsAreTheNeighboursAndWrapOnClosedSections) {
    const struct {
        const char* what;
        SectionHandles section;
        int position;
        double lower, upper;
    } cases[] = {
        {"open, first", kOpenThree, 1, 0, 0.5},
        {"open, middle", kOpenThree, 2, 0.2, 0.8},
        {"open, last", kOpenThree, 3, 0.5, 1},
        {"open, no such handle", kOpenThree, 4, 0, 1},
        {"closed, first wraps across the seam", kClosedThree, 1, 0.7, 0.4},
        {"closed, middle", kClosedThree, 2, 0, 0.7},
        {"closed with two handles keeps the range", {0, 1, true, {0, 0.5}}, 1, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Limits limits = dpal::parameter_limits(c.section, c.position);
        EXPECT_DOUBLE_EQ(limits.lower, c.lower);
        EXPECT_DOUBLE_EQ(limits.upper, c.upper);
    }
}

// Each row runs the two steps of a drag, rounding to the step of 0.0001 and then holding the
// result between the limits. The free modifier skips only the rounding.
TEST(DpalPoints, DraggedParameters) {
    const Limits middle{0.2, 0.8};
    // With lower above upper the allowed places are 0.7 to 1 and 0 to 0.4, and the gap between 0.4
    // and 0.7 is closed. A drag to 0.62 is 0.08 from 0.7 and 0.22 from 0.4, so it lands on 0.7.
    const Limits seam{0.7, 0.4};  // the closed section's first handle
    const struct {
        const char* what;
        double t;
        bool free;  // the free-drag modifier held
        Limits limits;
        double result;
    } cases[] = {
        {"quantised to the drag step", 0.41234, false, middle, 0.4123},
        {"rounded to the nearest step", 0.41236, false, middle, 0.4124},
        {"the free modifier leaves it", 0.41234, true, middle, 0.41234},
        {"past the next neighbour stops at it", 0.93, false, middle, 0.8},
        {"before the previous neighbour stops at it", 0.05, false, middle, 0.2},
        {"within a tolerance of the neighbour stands", 0.8 + 5e-11, true, middle, 0.8 + 5e-11},
        {"across the seam after the last handle", 0.95, false, seam, 0.95},
        {"across the seam before the second handle", 0.1, false, seam, 0.1},
        {"between the second and last handle: the nearer", 0.62, false, seam, 0.7},
        {"equally near: the upper", 0.5, true, Limits{0.75, 0.25}, 0.25},
    };
    // The tie row uses quarters, which binary fractions hold exactly: 0.5 is precisely 0.25 away
    // from both limits, so the rule for ties decides and not a rounding error.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Rounding comes before the limits, so a value rounded past a neighbour is still brought
        // back to it.
        const double t = c.free ? c.t : dpal::quantised(c.t);
        // The margin of 1e-12 is finer than the 5e-11 overshoot in the table, so that row fails if
        // the value is pulled back to 0.8.
        EXPECT_NEAR(dpal::within_limits(t, c.limits), c.result, 1e-12);
    }
}

// A typed value is accepted or refused, not moved to the nearest limit as a dragged one is.
// Neighbours are kept clear by a margin: 49.95 % is too close to the handle at 50 %, while 20.2 %
// is far enough from the one at 20 %. The ends of an open range need no margin, so 0 and 100 fit.
TEST(DpalPoints, TypedPercentagesKeepClearOfNeighbours) {
    const struct {
        const char* what;
        SectionHandles section;
        int position;
        double percent;
        bool fits;
    } cases[] = {
        {"the previous neighbour's percentage", kOpenThree, 2, 20, false},
        {"the next neighbour's percentage", kOpenThree, 2, 80, false},
        {"just clear of a neighbour", kOpenThree, 2, 20.2, true},
        {"a first handle may reach the start", kOpenThree, 1, 0, true},
        {"but not its neighbour", kOpenThree, 1, 49.95, false},
        {"a last handle may reach the end", kOpenThree, 3, 100, true},
        {"a closed first handle after the last", kClosedThree, 1, 90, true},
        {"a closed first handle before the second", kClosedThree, 1, 10, true},
        {"a closed first handle between them", kClosedThree, 1, 50, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Limits limits = dpal::parameter_limits(c.section, c.position);
        const double t = dpal::parameter_of_percent(c.section, c.percent);
        // A limit by itself does not say what it stands for: 0 is the range start for the open
        // section's first handle, but a neighbour for the closed section's second.
        EXPECT_EQ(dpal::typed_parameter_fits(t, c.section, limits, c.position,
                                             static_cast<int>(c.section.parameters.size())),
                  c.fits);
    }
}

// A range that neither starts at 0 nor has length 1 shows up a missing offset or scale: (3 - 2) /
// 4 is 25 %, and 2 + 0.25 * 4 is 3 again.
TEST(DpalPoints, PercentOfAShiftedRange) {
    const SectionHandles section{2, 6, false, {}};
    EXPECT_DOUBLE_EQ(dpal::percent_of_parameter(section, 3), 25);
    EXPECT_DOUBLE_EQ(dpal::parameter_of_percent(section, 25), 3);
}

// A place is kept as the gap it falls in and the fraction of the way through that gap, with the
// range ends closing the outer gaps. After the only set, 0.75 is halfway from 0.5 to 1; on the
// other section the gap is 0.2 to 1, whose middle is 0.6.
TEST(DpalPoints, ANewSetTakesTheSamePlaceOnEverySection) {
    const struct {
        const char* what;
        SectionHandles picked;
        double t;
        int position;
        double fraction;
        SectionHandles other;
        double other_t;
    } cases[] = {
        {"no set yet: the fraction of each range", {0, 1, false, {}}, 0.3, 1, 0.3, {0, 2, false, {}}, 0.6},
        {"before the only set", {0, 1, false, {0.5}}, 0.25, 1, 0.5, {0, 1, false, {0.2}}, 0.1},
        {"after the only set", {0, 1, false, {0.5}}, 0.75, 2, 0.5, {0, 1, false, {0.2}}, 0.6},
        {"between two sets", {0, 1, false, {0.2, 0.6}}, 0.4, 2, 0.5, {0, 1, false, {0.1, 0.3}}, 0.2},
        {"before the first of two", {0, 1, false, {0.2, 0.6}}, 0.1, 1, 0.5, {0, 1, false, {0.1, 0.3}}, 0.05},
        {"after the last of two", {0, 1, false, {0.2, 0.6}}, 0.8, 3, 0.5, {0, 1, false, {0.1, 0.3}}, 0.65},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The insertion is worked out once on the picked section and then applied to another. The
        // position names the same gap on both only if they hold the same number of handles, as in
        // every row here.
        const Insertion insertion = dpal::insertion_of(c.picked, c.t);
        EXPECT_EQ(insertion.position, c.position);
        EXPECT_NEAR(insertion.fraction, c.fraction, 1e-12);
        EXPECT_NEAR(dpal::parameter_on_section(c.other, insertion), c.other_t, 1e-12);
    }
}

// The vectors are the directions at the end of one curve and the start of the next. Their lengths
// do not matter for going straight on, and opposite directions count as no turn.
TEST(DpalPoints, CornersOfJunctions) {
    // The tolerance is not the smallest angle that counts: a turn of 0.05 degree is about 0.00087
    // radian, well above 1e-4, and is still no corner. The degenerate row's vector, 1e-5 long, is
    // shorter than it.
    const double kTolerance = 1e-4;
    const struct {
        const char* what;
        double end[3], start[3];
        bool corner;
    } cases[] = {
        {"straight on", {1, 0, 0}, {2, 0, 0}, false},
        {"a reversal is no turn", {1, 0, 0}, {-1, 0, 0}, false},
        {"a right angle", {1, 0, 0}, {0, 1, 0}, true},
        {"a degenerate end", {1e-5, 0, 0}, {0, 1, 0}, true},
        {"a turn of 0.05 degree", {1, 0, 0}, {1, 0.000872665, 0}, false},
        {"a turn of 0.2 degree", {1, 0, 0}, {1, 0.00349066, 0}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(dpal::is_corner(c.end, c.start, kTolerance), c.corner);
    }
}

// With no more corners than slots, each corner looks for a slot; with more, each slot looks for a
// corner. The values are compared exactly because places are passed through, not calculated.
TEST(DpalPoints, SectionsShareTheReferenceCornerPlaces) {
    // Sections of 2, 2 and 1 corners: two sets; the one-corner section puts
    // its corner in the nearer slot and keeps the reference's other place.
    EXPECT_EQ(dpal::slots_taking_corners({0.3, 0.7}, {0.65}), (std::vector<double>{0.3, 0.65}));
    EXPECT_EQ(dpal::slots_taking_corners({0.3, 0.7}, {0.2}), (std::vector<double>{0.2, 0.7}));
    EXPECT_EQ(dpal::slots_taking_corners({0.25, 0.75}, {0.5}), (std::vector<double>{0.5, 0.75})) << "a tie: the lower slot";
    // The corner at 0.72 takes the slot at 0.7. The one at 0.75 is also nearest to that slot,
    // finds it taken and goes to 0.3, which leaves 0.75 before 0.72 until the sort.
    EXPECT_EQ(dpal::slots_taking_corners({0.3, 0.7}, {0.72, 0.75}), (std::vector<double>{0.72, 0.75}))
        << "a taken slot is not taken again, and the slots come back sorted";
    // A section with more corners than sets: each set takes its nearest free corner.
    EXPECT_EQ(dpal::slots_taking_nearest_corners({0.3, 0.7}, {0.1, 0.35, 0.9}), (std::vector<double>{0.35, 0.9}));
    // Slots choose in order: 0.3 takes 0.35, so 0.4, just as near to it, is left with 0.8.
    EXPECT_EQ(dpal::slots_taking_nearest_corners({0.3, 0.4}, {0.35, 0.8}), (std::vector<double>{0.35, 0.8}));
}

}  // namespace
