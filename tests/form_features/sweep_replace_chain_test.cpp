// The chains of the replace-defining-objects dialog: where each pick lands,
// which way round, and where a removal leaves a gap.
#include <array>
#include <string>
#include <vector>

#include "form_features/sweep_replace_chain.h"
#include "hxcore/error.h"
#include "hxentity/entity.h"
#include "hxmessages/messages.h"
#include "hxentity/kernel_interface.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "support/host_fixture.h"

namespace {

// Checks how curves picked in the replace dialog are gathered into ordered, directed chains. The
// fixture holds a record and the dialog data with its lists; a pick is classified first and then
// either undoes an earlier pick or moves the curve into a chain. The chain helper prints the
// objects with the x values of their ends and their join marks, so one string shows order,
// direction and gaps. Lists are created before the first pick and deleted at the end.
struct Segment {
    double x0, y0, x1, y1;
};

class SweepReplaceChainTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("chains");
        hx::part::set_work_part(part);
        record.tolerances[0] = 0.01;
        // The data only points at the record, so both are members of the fixture and last as long
        // as the lists do.
        data.record = &record;
        SWEEP__create_chain_lists(&data);
    }
    void TearDown() override {
        SWEEP__delete_chain_lists(&data);
        HostTest::TearDown();
    }

    tag_t curve(const Segment& s) {
        const tag_t c = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
        hx::skin::set_curve_points(c, {{s.x0, s.y0, 0}, {s.x1, s.y1, 0}});
        return c;
    }
    // A member of the section string.
    void member(tag_t c) {
        // A section member stands in two lists. A pick takes it out of the members list, so the
        // list of all objects is entered separately.
        KI_ptinli(data.all_objects[0], c);
        KI_ptinli(data.members[0], c);
    }
    // One pick as the dialog's selection callback applies it; false when refused.
    bool pick(tag_t c, bool selecting) {
        // The direction of the pick must be set before classifying, because the same curve means
        // different things when selected and when deselected.
        data.selecting = selecting ? 1 : 0;
        if (!SWEEP__classify_pick(&data, c)) return false;
        // Classifying has set pick_class, and the branch relies on the order of the enumerators:
        // those up to SWEEP_PICK_DROP_NEW_GUIDE undo a pick, those after it move a curve.
        if (data.pick_class <= SWEEP_PICK_DROP_NEW_GUIDE)
            SWEEP__undo_list_pick(&data, c);
        else
            SWEEP__move_to_replace_list(&data, c);
        return true;
    }
    // The chain as "name:x0>x1:mark" per object, with the curves' names.
    std::string chain(int index, const std::vector<tag_t>& curves) {
        const SWEEP_chain_s& ch = data.chains[index];
        std::string text;
        // The kernel lists count from 1, hence the start at 1 and the inclusive end.
        for (int i = 1; i <= ch.count; ++i) {
            tag_t object = NULL_TAG, mark = NULL_TAG;
            KI_gtinli(ch.objects, i, &object);
            KI_gtinli(ch.joined, i, &mark);
            double reals[6] = {};
            // An object takes six numbers, the start point and then the end point, so object 2
            // begins at (2 - 1) * 6 + 1 = 7. Numbers 0 and 3 read here are the two x values.
            KI_gtrlli(ch.end_points, (i - 1) * 6 + 1, 6, reals);
            // The question mark remains when the chain holds an object the test did not make, so
            // the comparison fails visibly.
            std::string name = "?";
            for (std::size_t k = 0; k < curves.size(); ++k)
                if (curves[k] == object) name = "c" + std::to_string(k);
            text += name + ":" + std::to_string(static_cast<int>(reals[0])) + ">" +
                    std::to_string(static_cast<int>(reals[3])) + ":" + std::to_string(static_cast<int>(mark)) + " ";
        }
        return text;
    }

    tag_t part = NULL_TAG;
    SWEEP__ap_s record{};
    SWEEP_replace_data_s data{};
};

TEST_F(SweepReplaceChainTest, NewCurvesJoinWhereTheyTouch) {
    struct Step {
        int curve;
        bool allowed;
    };
    struct Case {
        const char* what;
        std::vector<Segment> segments;
        std::vector<Step> picks;
        const char* expected;
    };
    // A second curve that meets the start of a single curve is not put in front. The single curve
    // 0>10 is turned to 10>0 and the new one follows as 0>-10. With three curves in the chain the
    // order is settled, so a curve at the start goes to the front and is turned to run into it.
    const Case cases[] = {
        {"curves in order go to the back", {{0, 0, 10, 0}, {10, 0, 20, 0}, {20, 0, 30, 0}}, {{0, true}, {1, true}, {2, true}},
         "c0:0>10:1 c1:10>20:1 c2:20>30:1 "},
        {"one touching only the start goes to the front, turned to meet it",
         {{0, 0, 10, 0}, {10, 0, 20, 0}, {20, 0, 30, 0}, {0, 0, -10, 0}},
         {{0, true}, {1, true}, {2, true}, {3, true}},
         "c3:-10>0:1 c0:0>10:1 c1:10>20:1 c2:20>30:1 "},
        {"one running toward the end goes to the back turned round",
         {{0, 0, 10, 0}, {10, 0, 20, 0}, {30, 0, 20, 0}},
         {{0, true}, {1, true}, {2, true}},
         "c0:0>10:1 c1:10>20:1 c2:20>30:1 "},
        {"a second curve meeting a single curve's start turns both round",
         {{0, 0, 10, 0}, {-10, 0, 0, 0}},
         {{0, true}, {1, true}},
         "c0:10>0:1 c1:0>-10:1 "},
        {"a second curve starting at a single curve's start turns the chain round",
         {{0, 0, 10, 0}, {0, 0, -10, 0}},
         {{0, true}, {1, true}},
         "c0:10>0:1 c1:0>-10:1 "},
        {"a curve touching nothing is refused", {{0, 0, 10, 0}, {10, 0, 20, 0}, {50, 0, 60, 0}},
         {{0, true}, {1, true}, {2, false}},
         "c0:0>10:1 c1:10>20:1 "},
        {"a closed curve is refused even first", {{5, 5, 5, 5}, {0, 0, 10, 0}}, {{0, false}, {1, true}},
         "c1:0>10:1 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp has already created lists, and the previous case filled them. Deleting before
        // creating gives an empty chain without losing the old lists.
        SWEEP__delete_chain_lists(&data);
        SWEEP__create_chain_lists(&data);
        std::vector<tag_t> curves;
        for (const Segment& s : c.segments) curves.push_back(curve(s));
        // A refused pick must also leave the chain alone, which the expected text after the loop
        // shows.
        for (const Step& step : c.picks) EXPECT_EQ(pick(curves[static_cast<std::size_t>(step.curve)], true), step.allowed);
        EXPECT_EQ(chain(SWEEP_NEW_SECTION, curves), c.expected);
    }
}

TEST_F(SweepReplaceChainTest, RemovingTheMiddleLeavesAGapThatOnlyTheRemovedCurveFills) {
    std::vector<tag_t> curves;
    // The fourth curve also starts at (10, 0), where the gap will open, but ends away from the
    // chain and is never made a member.
    for (const Segment& s : {Segment{0, 0, 10, 0}, Segment{10, 0, 20, 0}, Segment{20, 0, 30, 0}, Segment{10, 0, 15, 5}})
        curves.push_back(curve(s));
    for (int i = 0; i < 3; ++i) member(curves[static_cast<std::size_t>(i)]);
    // Deselecting a member takes it out of the string and puts it in the chain of original curves
    // to be replaced.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(pick(curves[static_cast<std::size_t>(i)], false));
    EXPECT_EQ(chain(SWEEP_ORIGINAL_SECTION, curves), "c0:0>10:1 c1:10>20:1 c2:20>30:1 ");
    int members = 0;
    KI_colist(data.members[0], &members);
    EXPECT_EQ(members, 0);

    ASSERT_TRUE(pick(curves[1], true));  // back into the string
    // The mark belongs to the link between an object and the next one. With c1 gone, c0 ends at 10
    // while c2 starts at 20, so the mark of c0 drops to 0.
    EXPECT_EQ(chain(SWEEP_ORIGINAL_SECTION, curves), "c0:0>10:0 c2:20>30:1 ");
    EXPECT_TRUE(SWEEP__chain_has_gap(&data.chains[SWEEP_ORIGINAL_SECTION]));

    EXPECT_FALSE(pick(curves[3], false)) << "not a member of the string";
    ASSERT_TRUE(pick(curves[1], false));
    // The removed curve goes back between its neighbours and not to the end, and the mark of c0
    // returns to 1.
    EXPECT_EQ(chain(SWEEP_ORIGINAL_SECTION, curves), "c0:0>10:1 c1:10>20:1 c2:20>30:1 ");
    EXPECT_FALSE(SWEEP__chain_has_gap(&data.chains[SWEEP_ORIGINAL_SECTION]));
}

TEST_F(SweepReplaceChainTest, PicksOutsideTheListsAreRefusedAndChangeNothing) {
    const tag_t member_curve = curve({0, 0, 10, 0}), stranger = curve({10, 0, 20, 0});
    member(member_curve);
    EXPECT_FALSE(pick(stranger, false)) << "deselecting what is neither a member nor new";
    EXPECT_FALSE(pick(member_curve, true)) << "selecting a member that was not chosen to go";
    // The loop covers the chains of the section and the guide alike, so a refused pick cannot have
    // landed in the wrong one.
    for (const SWEEP_chain_s& ch : data.chains) EXPECT_EQ(ch.count, 0);
    ASSERT_TRUE(pick(stranger, true));
    // Deselecting a new curve undoes its pick. It was never a member, so it leaves the new chain
    // and goes nowhere else.
    ASSERT_TRUE(pick(stranger, false));  // out of the new chain again
    EXPECT_EQ(data.chains[SWEEP_NEW_SECTION].count, 0);
    EXPECT_EQ(hx::messages::status_text(), "Remove section string from new list");
}

TEST_F(SweepReplaceChainTest, AMoveThatNoPickExplainsIsAnInternalError) {
    const tag_t c = curve({0, 0, 10, 0});
    // The class is set by hand and classifying is skipped, so there is no current object to go
    // with it.
    data.current = NULL_TAG;
    data.pick_class = SWEEP_PICK_NEW_SECTION;
    EXPECT_THROW(SWEEP__move_to_replace_list(&data, c), Norvik::Error::Exception);
    // The exception has to come before the chain is touched, so the count is still 0 afterwards.
    EXPECT_EQ(data.chains[SWEEP_NEW_SECTION].count, 0);
}

}  // namespace
