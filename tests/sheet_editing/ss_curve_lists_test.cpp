// Curve-list editing of meshes and single lists: which curves may be
// indicated, where an added curve goes, the refusals and their cues, and
// arrays that stay as they were on every Back and Cancel.
#include "sheet_editing/ss_curve_lists.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "hxcore/wf.h"
#include "hxdisplay/classic_view.h"
#include "hxentity/entity.h"
#include "hxmodelgeom/skin_profile.h"
#include "sheet_editing/ss_curve_pick_list.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

class CurveListTest : public HostTest {
protected:
    FixturePart part{"mesh"};
    // The three lists are handles filled in by SetUp. build carries over from call to call: 1 asks
    // for the pick lists to be built from the arrays, and the mesh rebuild sets it to 0. changed
    // starts at -1, a value no test expects, so a routine that forgets to write it is noticed.
    int primary_list = 0, cross_list = 0, scratch_list = 0, build = 1, changed = -1, answer = 0;

    // The base class is set up first because the lists are made through the host. TearDown goes
    // the other way round and releases the lists before the base class closes.
    void SetUp() override {
        HostTest::SetUp();
        ASSERT_EQ(wf101("PRIMEC", 1, &primary_list), 0);
        ASSERT_EQ(wf101("CROSSC", 1, &cross_list), 0);
        ASSERT_EQ(wf101("SCRATC", 1, &scratch_list), 0);
    }
    void TearDown() override {
        wf131(primary_list);
        wf131(cross_list);
        wf131(scratch_list);
        HostTest::TearDown();
    }
    // A straight spline (the filter takes splines) ten units along +Y
    // (primary) or +X (cross).
    tag_t line(double x, double y, bool along_y) {
        const tag_t curve = hx::entity::create_curve(part.tag(), ENTITY_TYPE_SPLINE);
        // The two points are ten units apart. line(15, 0, true) runs from (15, 0, 0) to (15, 10,
        // 0), and line(0, 4, false) from (0, 4, 0) to (10, 4, 0). The label positions expected
        // below follow from this length and from which end is the start.
        hx::skin::set_curve_points(curve, {{x, y, 0}, {along_y ? x : x + 10, along_y ? y + 10 : y, 0}});
        return curve;
    }
    // Start points lie at x = 0, 10, 20 and so on, all at y = 0, so a test can indicate curve k by
    // pointing at x = 10(k - 1).
    std::vector<tag_t> primaries(int n) {
        std::vector<tag_t> c;
        for (int i = 0; i < n; ++i) c.push_back(line(10.0 * i, 0, true));
        return c;
    }
    std::vector<tag_t> crosses(int n) {
        std::vector<tag_t> c;
        // Start points lie at y = 1, 4, 7 and so on. The offset of 1 keeps them away from the
        // start points of the primary curves on y = 0.
        for (int i = 0; i < n; ++i) c.push_back(line(0, 3.0 * i + 1, false));
        return c;
    }
    // The user points at a model point on the screen.
    static void point_at(double x, double y, double z) {
        int vseq = 0;
        ASSERT_EQ(dsp599(&vseq), 0);
        const double model[3] = {x, y, z};
        double screen[3];
        // Indications are given in screen coordinates, so the model point goes through the current
        // view first. A failed ASSERT leaves just this helper; the test goes on without a queued
        // position.
        ASSERT_EQ(map501(&vseq, model, screen), 0);
        hx::user().position(screen[0], screen[1], screen[2]);
    }
    // Counts over the whole journal of the test, not since the last call. A test that loops over
    // cases has to take the count before and after and compare the difference.
    int error_cues(const std::string& text) {
        int n = 0;
        for (const hx::JournalEntry& e : journal().named("message"))
            if (e.args().find(text) != std::string::npos) ++n;
        return n;
    }
};

// Arrays with room to grow; the counts are the live parts.
struct Mesh {
    // The vectors own the storage, and the routines get raw pointers into it. They must not be
    // resized after construction while a routine may still hold those pointers.
    std::vector<tag_t> primary, cross;
    int n_primary, n_cross;
    Mesh(std::vector<tag_t> p, std::vector<tag_t> c)
        : primary(std::move(p)), cross(std::move(c)), n_primary(int(primary.size())), n_cross(int(cross.size())) {
        // The counts were taken in the initialiser list, before this growth, so they still give
        // the number of real curves. The two added slots are zero and leave an insertion room
        // without writing past the end.
        primary.resize(primary.size() + 2);
        cross.resize(cross.size() + 2);
    }
    std::vector<tag_t> live_primary() const { return {primary.begin(), primary.begin() + n_primary}; }
    std::vector<tag_t> live_cross() const { return {cross.begin(), cross.begin() + n_cross}; }
};

TEST_F(CurveListTest, MeshRebuildLabelsEndsInsideTheCurveAndShowsThemOnRequest) {
    Mesh m(primaries(3), crosses(2));
    for (int show_ends : {0, 1}) {
        SCOPED_TRACE(show_ends);
        // The first pass leaves build at 0, so it has to be set again or the second pass would not
        // ask for a rebuild with the new show_ends.
        build = 1;
        j4380d(&primary_list, &cross_list, &m.n_primary, m.primary.data(), &m.n_cross, m.cross.data(), &show_ends,
               &build);
        EXPECT_EQ(build, 0);
        const auto entries = sscurve::read_pick_list(primary_list);
        ASSERT_EQ(entries.size(), 3u);
        // One hundredth of the ten-unit length is 0.1. The first and last curves are labelled
        // there, while the interior curve keeps its start point.
        EXPECT_DOUBLE_EQ(entries[0].point[1], 0.1) << "0.01 of the length into the first curve";
        EXPECT_DOUBLE_EQ(entries[1].point[1], 0.0) << "an interior curve at its start";
        EXPECT_DOUBLE_EQ(entries[2].point[1], 0.1);
        // End curves follow show_ends; the interior curve is shown in both passes. A hidden entry
        // stays in the list with its position, which is why the size is 3 either way.
        EXPECT_EQ(entries[0].shown, show_ends);
        EXPECT_EQ(entries[1].shown, 1);
        EXPECT_EQ(entries[2].position, 3);
        EXPECT_EQ(sscurve::read_pick_list(cross_list).size(), 2u);
    }
}

TEST_F(CurveListTest, RemoveOffersInteriorCurvesOnlyAndNeedsMoreThanTwo) {
    Mesh m(primaries(3), crosses(2));
    // Both tags are saved before the call because removal shifts the array: afterwards primary[1]
    // holds what used to be the third curve.
    const tag_t middle = m.primary[1], first = m.primary[0];
    // Pointing at the first curve's end still finds the only interior one.
    point_at(0, 0.1, 0);
    j4380b(&m.n_primary, m.primary.data(), &m.n_cross, m.cross.data(), &primary_list, &cross_list, &scratch_list,
           &build, &changed, &answer);
    EXPECT_EQ(answer, 5);
    EXPECT_EQ(changed, 1);
    // The expected vector reads primary[1] itself, so this line proves the count and the first
    // curve. The next check adds that the middle curve is gone from that slot.
    EXPECT_EQ(m.live_primary(), (std::vector<tag_t>{first, m.primary[1]}));
    EXPECT_NE(m.primary[1], middle);
    const auto entries = sscurve::read_pick_list(primary_list);
    ASSERT_EQ(entries.size(), 2u) << "the host recorded the removal";
    EXPECT_EQ(entries[1].tag, m.primary[1]);
    // The entry of the former third curve moved from position 3 to 2, so positions stay
    // consecutive after a removal.
    EXPECT_EQ(entries[1].position, 2);

    // Now two and two.
    j4380b(&m.n_primary, m.primary.data(), &m.n_cross, m.cross.data(), &primary_list, &cross_list, &scratch_list,
           &build, &changed, &answer);
    // Both lists are down to two curves, so no interior curve is left to offer. The routine gives
    // answer 1 by itself, with no user step queued.
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(error_cues("Too Few Curves - Cannot Delete"), 1);
    EXPECT_EQ(m.n_primary, 2);
}

TEST_F(CurveListTest, AddedCurveTakesTheLargerOfTheTwoPositions) {
    // The five curves start at x = 0, 10, 20, 30 and 40, and the new one at x = 15. The
    // indications name positions 2 and 3; the larger is 3, so the new curve lands at index 2 and
    // the old third to fifth curves move up one.
    Mesh m(primaries(5), crosses(2));
    const std::vector<tag_t> old = m.live_primary();
    const tag_t added = line(15, 0, true);
    hx::user().select({added});
    point_at(10, 0, 0);  // curve 2
    point_at(20, 0, 0);  // curve 3
    // The capacities are the real array sizes, 5 + 2 and 2 + 2. They tell the routine how far it
    // may grow the caller's arrays, which it cannot find out from the pointers.
    const int capacity[2] = {7, 4};
    j4380a(&m.n_primary, m.primary.data(), &m.n_cross, m.cross.data(), &primary_list, &cross_list, &scratch_list,
           &build, &changed, &answer, &capacity[0], &capacity[1]);
    EXPECT_EQ(answer, 5);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(m.live_primary(), (std::vector<tag_t>{old[0], old[1], added, old[2], old[3], old[4]}));
    const auto entries = sscurve::read_pick_list(primary_list);
    ASSERT_EQ(entries.size(), 6u) << "the host recorded the insertion";
    EXPECT_EQ(entries[2].tag, added);
    EXPECT_DOUBLE_EQ(entries[2].point[0], 15) << "at the new curve's start, no shift";
    EXPECT_DOUBLE_EQ(entries[2].point[1], 0);
}

TEST_F(CurveListTest, MeshAddRefusalsAskTheIndicatorsAgain) {
    // Four primary curves labelled at (0, 0.1), (10, 0), (20, 0), (30, 0.1);
    // three cross curves at (0.1, 1), (0, 4), (0.1, 7).
    struct Case {
        // In each case the two indications either name neighbouring places in one list, which
        // gives an insertion, or they do not, which gives a refusal and a new prompt.
        const char* what;
        std::function<void()> program;
        double first[2], second[2];
        int primary_capacity;
        bool refused;
        std::vector<int> expect_primary;  // indices of the old curves, -1 the new one
        int expect_cross_count;
    };
    // In the closed case curve 1 counts as position 4, the neighbour of 3, so the larger position
    // is 4 and the new curve goes to index 3. In the last case the first indication is a primary
    // end curve, and the programmed reply turns it into position 1 of list 2. With cross curve 2
    // as the other indication, the new curve goes to index 1 of the cross array.
    const Case cases[] = {
        {"a gap between curves 1 and 3", [] {}, {0, 0.1}, {20, 0}, 6, true, {0, 1, 2, 3}, 3},
        {"a closed list: curve 1 stands for the last", [] { hx::program("j4380e").out("j4380e", "flag", 1); },
         {0, 0.1}, {20, 0}, 6, false, {0, 1, 2, -1, 3}, 3},
        {"a full list", [] {}, {0, 0.1}, {10, 0}, 4, true, {0, 1, 2, 3}, 3},
        {"an end curve the host cannot re-express", [] {}, {0, 0.1}, {0.1, 4}, 6, true, {0, 1, 2, 3}, 3},
        {"an end curve re-expressed in the cross list",
         [] { hx::program("j2425").out("j2425", "list_number", 2).out("j2425", "position", 1); }, {0, 0.1},
         {0.1, 4}, 6, false, {0, 1, 2, 3}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Programmed replies stay in force until cleared, so a closed flag or a re-expressed
        // position from one case would otherwise leak into the next.
        hx::clear_program("j4380e");
        hx::clear_program("j2425");
        c.program();
        Mesh m(primaries(4), crosses(3));
        const std::vector<tag_t> old = m.live_primary();
        const std::vector<tag_t> old_cross = m.live_cross();
        const tag_t added = line(5, 0, true);
        // Every case has new curves in new arrays, so the pick lists left by the previous case
        // have to be built again.
        build = 1;
        hx::user().select({added});
        point_at(c.first[0], c.first[1], 0);
        point_at(c.second[0], c.second[1], 0);
        // A refusal does not end the routine but prompts for the indicators again. The script
        // therefore needs one more answer, and Cancel makes the routine return 2.
        if (c.refused) hx::user().answer(2);
        const int errors_before = error_cues("Error-RESELECT Curves");
        // Four curves with a capacity of 4 make the full-list case, although the vector itself has
        // six slots. The limit tested is the number passed in, not the size of the storage.
        const int capacity[2] = {c.primary_capacity, 5};
        j4380a(&m.n_primary, m.primary.data(), &m.n_cross, m.cross.data(), &primary_list, &cross_list,
               &scratch_list, &build, &changed, &answer, &capacity[0], &capacity[1]);
        std::vector<tag_t> expect;
        for (int i : c.expect_primary) expect.push_back(i < 0 ? added : old[static_cast<std::size_t>(i)]);
        EXPECT_EQ(m.live_primary(), expect);
        EXPECT_EQ(m.n_cross, c.expect_cross_count);
        if (c.expect_cross_count == 4) {
            // Only the last case gets here. The new curve sits between the first and second old
            // cross curves and the primary array is unchanged.
            EXPECT_EQ(m.live_cross(), (std::vector<tag_t>{old_cross[0], added, old_cross[1], old_cross[2]}));
        }
        EXPECT_EQ(error_cues("Error-RESELECT Curves") - errors_before, c.refused ? 1 : 0);
        EXPECT_EQ(answer, c.refused ? 2 : 5);
        EXPECT_EQ(changed, c.refused ? 0 : 1);
    }
}

TEST_F(CurveListTest, BackAndCancelLeaveTheArrays) {
    enum Routine { add, remove, replace };
    struct Case {
        const char* what;
        Routine routine;
        std::function<void(CurveListTest&, tag_t added)> script;
        int answer;
    };
    // In the scripts answer 1 is Back and 2 is Cancel. Back goes one prompt up, so at a later
    // prompt it needs a further answer to end the routine; at the first prompt it ends it with 1.
    // Cancel ends the routine with 2 from whichever prompt it is given at.
    const Case cases[] = {
        {"add: Cancel at the selection", add, [](auto&, tag_t) { hx::user().answer(2); }, 2},
        {"add: Back at the first indicator, then Back at the selection", add,
         [](auto&, tag_t a) { hx::user().select({a}).answer(1).answer(1); }, 1},
        {"add: Back at the second indicator, Cancel at the first", add,
         [](auto&, tag_t a) {
             hx::user().select({a});
             point_at(10, 0, 0);
             hx::user().answer(1).answer(2);
         },
         2},
        {"add: Cancel at the second indicator", add,
         [](auto&, tag_t a) {
             hx::user().select({a});
             point_at(10, 0, 0);
             hx::user().answer(2);
         },
         2},
        {"remove: Back", remove, [](auto&, tag_t) { hx::user().answer(1); }, 1},
        {"replace: Back at the new curve, Cancel at the old one", replace,
         [](auto&, tag_t) {
             point_at(10, 0, 0);
             hx::user().answer(1).answer(2);
         },
         2},
        {"replace: Cancel at the new curve", replace,
         [](auto&, tag_t) {
             point_at(10, 0, 0);
             hx::user().answer(2);
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mesh m(primaries(3), crosses(3));
        const std::vector<tag_t> before = m.live_primary(), before_cross = m.live_cross();
        // The curve exists in the part in every case but is not in either array. If it turns up in
        // the live parts afterwards, the routine has written before the user was finished.
        const tag_t added = line(5, 0, true);
        build = 1;
        c.script(*this, added);
        // Filled with 9 so that the NULL_TAG expected after an abandoned replacement must have
        // been written by the routine.
        tag_t pair[2] = {9, 9};
        const int capacity[2] = {5, 5};
        switch (c.routine) {
        case add:
            j4380a(&m.n_primary, m.primary.data(), &m.n_cross, m.cross.data(), &primary_list, &cross_list,
                   &scratch_list, &build, &changed, &answer, &capacity[0], &capacity[1]);
            break;
        case remove:
            j4380b(&m.n_primary, m.primary.data(), &m.n_cross, m.cross.data(), &primary_list, &cross_list,
                   &scratch_list, &build, &changed, &answer);
            break;
        case replace:
            j4380c(&m.n_primary, m.primary.data(), &m.n_cross, m.cross.data(), &primary_list, &cross_list,
                   &scratch_list, &build, &changed, &answer, pair);
            EXPECT_EQ(pair[0], NULL_TAG);
            break;
        }
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(changed, 0);
        // The full contents are compared, not just the counts, so an insertion that was begun and
        // only had its count put back would be caught.
        EXPECT_EQ(m.live_primary(), before);
        EXPECT_EQ(m.live_cross(), before_cross);
    }
}

TEST_F(CurveListTest, ReplaceInteractivelyPutsTheNewCurveInTheOldPlace) {
    Mesh m(primaries(3), crosses(3));
    // cross[1] starts at (0, 4) and is the interior one of three. The new curve starts at y = 5
    // and enters the array through the selection, not through its position.
    const tag_t old = m.cross[1], inserted = line(0, 5, false);
    point_at(0, 4, 0);  // the middle cross curve
    hx::user().select({inserted});
    // On success the pair holds the new curve first and the replaced one second. j4380f takes its
    // pair in the same order, so a finished replacement can be handed to it as it stands.
    tag_t pair[2] = {};
    j4380c(&m.n_primary, m.primary.data(), &m.n_cross, m.cross.data(), &primary_list, &cross_list, &scratch_list,
           &build, &changed, &answer, pair);
    EXPECT_EQ(answer, 5);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(pair[0], inserted);
    EXPECT_EQ(pair[1], old);
    EXPECT_EQ(m.cross[1], inserted);
    EXPECT_EQ(m.n_cross, 3);
}

TEST_F(CurveListTest, ReplaceByPairTakesTheFirstShownEntry) {
    Mesh m(primaries(3), crosses(3));
    const tag_t new_curve = line(0, 9, false);
    const std::vector<tag_t> before = m.live_primary(), before_cross = m.live_cross();

    // 4242 serves as a tag that is in neither list. No entry matches, so done becomes 0 and both
    // arrays keep their contents.
    const tag_t unknown[2] = {new_curve, 4242};
    int done = -1;
    j4380f(&m.n_primary, m.primary.data(), &m.n_cross, m.cross.data(), &primary_list, &cross_list, &scratch_list,
           unknown, &build, &done);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(m.live_primary(), before);
    EXPECT_EQ(m.live_cross(), before_cross);

    // A cross end curve: the ends are shown for a replacement.
    const tag_t known[2] = {new_curve, before_cross[2]};
    j4380f(&m.n_primary, m.primary.data(), &m.n_cross, m.cross.data(), &primary_list, &cross_list, &scratch_list,
           known, &build, &done);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(m.live_primary(), before);
    EXPECT_EQ(m.live_cross(), (std::vector<tag_t>{before_cross[0], before_cross[1], new_curve}));
    EXPECT_EQ(sscurve::read_pick_list(cross_list)[2].tag, new_curve) << "the host recorded the replacement";
}

class SingleListTest : public CurveListTest {
protected:
    std::vector<tag_t> curves;
    // Runs parallel to curves: 1 for a curve taken from its start to its end, -1 for a reversed
    // one. The routines have to move both arrays together.
    std::vector<int> directions;
    int count = 0;
    void make(int n) {
        for (int i = 0; i < n; ++i) curves.push_back(line(10.0 * i, 0, true));
        directions.assign(curves.size(), 1);
        // The count is fixed at n before the arrays get one spare slot, so exactly one curve can
        // be added. The vectors are appended to, not cleared, so make() is meant to be called once
        // in a test.
        count = n;
        curves.resize(curves.size() + 1);
        directions.resize(curves.size());
    }
};

TEST_F(SingleListTest, ReversedCurveIsAddedWithItsLabelAtItsEnd) {
    make(3);
    const tag_t old1 = curves[1], old2 = curves[2];
    const tag_t added = line(15, 0, true);
    hx::user().select({added});
    // The reply holds for the next call only. The host's direction 2 comes back as -1 in the pick
    // and in the directions array.
    hx::program_next("em21").out("em21", "direction", 2);
    point_at(10, 0, 0);
    point_at(20, 0, 0);
    SS_curve_pick_s pick{};
    // Three curves plus the one spare slot. The first call fills the array, so the second one
    // below meets the limit.
    const int capacity = 4;
    j43ssa(&count, curves.data(), directions.data(), &primary_list, &scratch_list, &build, &changed, &pick, &answer,
           &capacity);
    EXPECT_EQ(answer, 5);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(build, 1) << "the caller rebuilds the list";
    EXPECT_EQ(pick.curve, added);
    EXPECT_EQ(pick.direction, -1);
    ASSERT_EQ(count, 4);
    // Positions 2 and 3 were indicated, so the new curve takes index 2 and the old third curve
    // moves to index 3, its direction slot moving with it.
    EXPECT_EQ(curves[2], added);
    EXPECT_EQ(directions[2], -1);
    EXPECT_EQ(curves[3], old2);
    EXPECT_EQ(curves[1], old1);
    const auto entries = sscurve::read_pick_list(primary_list);
    ASSERT_EQ(entries.size(), 4u);
    // The curve runs from (15, 0) to (15, 10). Taken in reverse it begins at y = 10, so its label
    // belongs there.
    EXPECT_DOUBLE_EQ(entries[2].point[1], 10) << "the end point of a reversed curve";
    EXPECT_TRUE(journal().contains("b601c", std::to_string(added) + ", -1, 1")) << "its arrow stays for the caller";

    // The list is now full.
    j43ssa(&count, curves.data(), directions.data(), &primary_list, &scratch_list, &build, &changed, &pick, &answer,
           &capacity);
    // The script is used up at this point. The routine has to notice that count equals capacity
    // and return 1 before it prompts.
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(count, 4);
}

TEST_F(SingleListTest, RemoveAndReplaceOneList) {
    make(3);
    const std::vector<tag_t> old(curves.begin(), curves.begin() + 3);
    // Halfway between the labels of curves 1 and 2 (both shown for a
    // replacement): the earlier one wins.
    point_at(5, 0, 0);
    const tag_t inserted = line(0, 20, true);
    hx::user().select({inserted});
    SS_curve_swap_s swap{};
    // The old curve is indicated first and the new one selected second, in the order in which the
    // script was queued.
    j43ssr(&count, curves.data(), directions.data(), &primary_list, &scratch_list, &build, &changed, &swap, &answer);
    EXPECT_EQ(answer, 5);
    EXPECT_EQ(swap.curve, inserted);
    EXPECT_EQ(swap.replaced, old[0]);
    EXPECT_EQ(curves[0], inserted);

    // Curve 1 has just been replaced, and a removal shows other entries than a replacement does,
    // so the list is built anew.
    build = 1;
    tag_t removed = NULL_TAG;
    point_at(0, 20, 0);  // only the interior curve can be indicated
    j43ssd(&count, curves.data(), directions.data(), &primary_list, &scratch_list, &build, &changed, &removed,
           &answer);
    EXPECT_EQ(answer, 5);
    EXPECT_EQ(removed, old[1]);
    ASSERT_EQ(count, 2);
    // With the middle curve gone the third one moves down to index 1. Index 0 still holds the
    // curve put there by the replacement.
    EXPECT_EQ(curves[1], old[2]);

    j43ssd(&count, curves.data(), directions.data(), &primary_list, &scratch_list, &build, &changed, &removed,
           &answer);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(error_cues("Too Few Curves - Cannot Delete"), 1);

    // A given pair, on a list built anew: found, or done 0.
    build = 1;
    // The direction is input here: it is stored with the new curve and shows up as directions[1]
    // below.
    int direction = -1, done = -1;
    // New curve first, curve to replace second. old[1] was removed above, so it can come back in
    // the place of old[2].
    const tag_t pair[2] = {old[1], old[2]};
    j43ssr2(&count, curves.data(), directions.data(), &primary_list, &scratch_list, pair, &direction, &build, &done);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(curves[1], old[1]);
    EXPECT_EQ(directions[1], -1);
    const tag_t absent[2] = {old[2], 4242};
    j43ssr2(&count, curves.data(), directions.data(), &primary_list, &scratch_list, absent, &direction, &build, &done);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(curves[1], old[1]);
}

}  // namespace
