// Simple Interference as the user drives it: what each way of finding no
// interference tells, the host error that is undone, the pairs shown one at
// a time, and the interference solids that stay under their mark.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "earlier_release/solids/simple_analysis_menus.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

// The fixture supplies two solid bodies of two faces each, enough for two face pairs. What
// interferes is decided by the programmed replies of qxintf and not by the geometry of the bodies.
class InterferenceTest : public HostTest {
public:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("interference");
        hx::part::set_work_part(part);
        body1 = hx::entity::create_body(part, false, 2);
        body2 = hx::entity::create_body(part, false, 2);
    }
    tag_t face(tag_t body, int i) const { return hx::entity::find(body)->faces[static_cast<std::size_t>(i)]; }
    // A kernel list of the tags, as the interference hands them out.
    tag_t list_of(const std::vector<tag_t>& tags) {
        // The list must exist before it can be filled, and filling starts at position 1 because
        // list positions count from one.
        tag_t list = NULL_TAG;
        KI_crlist(KI_LIST_TYPE_TAGS, &list);
        KI_pttgli(list, 1, static_cast<int>(tags.size()), tags.data());
        return list;
    }
    // Runs the whole command and hands back its response. The user's script has to be queued
    // beforehand, since the command asks its questions inside this call.
    int run() {
        int response = 0;
        s7003(&response);
        return response;
    }
    // Compares whole fields, so a message that merely contains the text does not pass.
    bool told(const std::string& text) { return journal().contains_fields("message", {"message", "", text}); }
    tag_t part = NULL_TAG, body1 = NULL_TAG, body2 = NULL_TAG;
};

TEST_F(InterferenceTest, NoInterferenceSaysWhyAndLeavesNoMark) {
    struct Case {
        const char* name;
        std::vector<std::string> menus;  // the display method and, for faces, how
        // This count is what separates touching from disjoint solids: with no solid found, 1 face
        // pair gives "Only faces or edges interfere" and 0 gives "No interference between bodies".
        int face_pairs;                  // what a search for faces finds
        const char* text;
    };
    const Case cases[] = {
        {"disjoint solids", {"Create Interference Solid"}, 0, "No interference between bodies"},
        {"touching solids", {"Create Interference Solid"}, 1, "Only faces or edges interfere"},
        {"faces, none found", {"Highlight Faces", "Find All Pairs"}, 0, "There are no interfering faces"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal().clear();
        // Two replies are queued in order. The first search finds nothing; for solids, a second
        // search then looks for faces and gets the case's count.
        hx::program_next("qxintf").returns(0);
        hx::program_next("qxintf").returns(0).out("qxintf", "count", c.face_pairs);
        for (const std::string& entry : c.menus) hx::user().choose(entry);
        // After the two bodies, answer 1 closes the message and answer 2 ends the command, which
        // is why run() returns 2.
        hx::user().select({body1}).select({body2}).answer(1).answer(2);
        EXPECT_EQ(run(), 2);
        EXPECT_TRUE(told(c.text));
        EXPECT_TRUE(journal().contains("UNDO_QJ_set_mark", "Interference Solid"));
        EXPECT_TRUE(journal().contains("mark.deleted"));
        // Drops any reply the case did not use, so that it cannot answer the first search of the
        // next case.
        hx::clear_program("qxintf");
    }
}

TEST_F(InterferenceTest, HostErrorIsShownAndUndone) {
    // The search itself returns 0 and the error comes back through its output, so a command that
    // looked at the return value alone would miss it.
    hx::program("qxintf").returns(0).out("qxintf", "error", 77);
    hx::user().choose("Create Interference Solid").select({body1}).select({body2}).answer(1).answer(2);
    EXPECT_EQ(run(), 2);
    EXPECT_TRUE(journal().contains_fields("message", {"message", "", "Kernel error"}));
    EXPECT_TRUE(journal().contains("cmundo"));

    // The codes the command does not treat as errors go on to the result.
    journal().clear();
    // With error 546 the command carries on as if the search had succeeded. The count was not
    // programmed, so the outcome is the ordinary message for no faces, and nothing is undone.
    hx::program("qxintf").returns(0).out("qxintf", "error", 546);
    hx::user().choose("Highlight Faces").choose("Find All Pairs").select({body1}).select({body2}).answer(1).answer(2);
    run();
    EXPECT_TRUE(told("There are no interfering faces"));
    EXPECT_FALSE(journal().contains("cmundo"));
}

TEST_F(InterferenceTest, PairsShowOneAtATimeUntilTerminate) {
    // The two lists run in parallel: entry i of the first interferes with entry i of the second.
    // Here face 0 meets face 0 and face 1 meets face 1.
    const std::vector<tag_t> firsts{face(body1, 0), face(body1, 1)}, seconds{face(body2, 0), face(body2, 1)};
    hx::program_next("qxintf")
        .returns(0)
        .out("qxintf", "list1", list_of(firsts))
        .out("qxintf", "list2", list_of(seconds))
        .out("qxintf", "count", 2);
    // Terminate is chosen while the first of the two pairs is shown, so the second pair must not
    // bring up another menu. That leaves three gt101 calls: two for the choices and one for the
    // pair.
    hx::user().choose("Highlight Faces").choose("Find All Pairs").select({body1}).select({body2});
    hx::user().choose("Terminate").answer(2);
    EXPECT_EQ(run(), 2);
    EXPECT_EQ(journal().count("gt101"), 3u) << "the method, how, and one pair";
    EXPECT_TRUE(journal().contains("gt311"));
    skip_balance_check("undo marks");
}

TEST_F(InterferenceTest, SolidsStayUnderTheirMark) {
    const tag_t solid = hx::entity::create_body(part, false, 1);
    // One solid is found at the first search, so no search for faces follows and qxintf is called
    // once.
    hx::program_next("qxintf").returns(0).out("qxintf", "list1", list_of({solid})).out("qxintf", "count", 1);
    hx::user().choose("Create Interference Solid").select({body1}).select({body2}).answer(1).answer(1);
    EXPECT_EQ(run(), 1);
    EXPECT_TRUE(journal().contains("qxprc1"));
    EXPECT_TRUE(journal().contains("UPDATE_do_update_no_message"));
    EXPECT_FALSE(journal().contains("mark.deleted"));
    EXPECT_EQ(journal().count("qxintf"), 1u);
    // The solids remain as a result the user can undo, so their mark is still set when the test
    // ends and the fixture's check for leftover marks has to be skipped.
    skip_balance_check("undo marks");
}

}  // namespace
