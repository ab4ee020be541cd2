// Developer menus: tracing switches, debug utilities and the kernel API tests.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "frame/developer_menus.h"
#include "hxcore/clock.h"
#include "hxcore/debug_switches.h"
#include "hxfeature/parms_classes.h"
#include "hxdialog/mt_inspect.h"
#include "hxmessages/listing.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

using DeveloperMenusTest = HostTest;

// Returns one entry per showing of the menu with this title, in the order shown, each holding the
// item texts without the title. The empty check comes first because the title is read from field
// 0.
std::vector<std::vector<std::string>> menus_shown(hx::Journal& journal, const std::string& title) {
    std::vector<std::vector<std::string>> out;
    for (const auto& e : journal.named("menu"))
        if (!e.fields.empty() && e.fields[0] == title) out.emplace_back(e.fields.begin() + 1, e.fields.end());
    return out;
}

TEST_F(DeveloperMenusTest, WatchFeatureMethodTogglesTracingAndItsText) {
    // 5 switches attribute tracing and 6 method tracing, and the menu comes back after each. The
    // sequence therefore runs off/off, on/off, on/on, off/on, until 2 ends the menu and is
    // returned.
    hx::user().answer(5).answer(6).answer(5).answer(2);
    EXPECT_EQ(watch_feature_method(), 2);
    EXPECT_EQ(METH_ask_attribute_debug(), nullptr);  // chosen twice: as it was
    // A null pointer means that tracing is off; ASSERT stops the test here because the next line
    // reads through the pointer.
    ASSERT_NE(METH_ask_method_debug(), nullptr);
    EXPECT_EQ(METH_ask_method_debug()->stream, ERROR_ask_system_log_stream());
    EXPECT_THAT(menus_shown(journal(), "Watch Feature Method"),
                ElementsAre(ElementsAre("Ask Attribute OFF", "Invoke method OFF"),
                            ElementsAre("Ask attribute ON", "Invoke method OFF"),
                            ElementsAre("Ask attribute ON", "Invoke method ON"),
                            ElementsAre("Ask Attribute OFF", "Invoke method ON")));
    // The menu left method tracing on, so it is switched off to keep it out of later tests.
    METH_set_method_debug(nullptr);
}

TEST_F(DeveloperMenusTest, DebugControlAppliesOnOkOnlyAndCancelKeepsTheSwitches) {
    debug_set_state(true, false, false, false);
    // 6 and 8 turn on stdout and journal in the menu, the first 2 cancels it, and the second 2
    // leaves the main menu. The switches must still read as they were set above.
    hx::user().choose("Debug Control").answer(6).answer(8).answer(2).answer(2);
    showModeling();
    logical s[4];
    debug_ask_state(&s[0], &s[1], &s[2], &s[3]);
    EXPECT_THAT(s, ElementsAre(true, false, false, false));
    // The last showing before the cancel already displays the changed items, so the menu works on
    // its own copy until OK.
    EXPECT_THAT(menus_shown(journal(), "Debug Control").back(),
                ElementsAre("debug = ON", "to stdout = ON", "to syslog = OFF", "to journal = ON"));

    // 5 turns debug off, 7 turns syslog on, 3 accepts and 1 leaves the main menu. Starting from
    // on/off/off/off this gives off/off/on/off, which also shows that nothing of the cancelled run
    // was kept.
    hx::user().choose("Debug Control").answer(5).answer(7).answer(3).answer(1);
    showModeling();
    debug_ask_state(&s[0], &s[1], &s[2], &s[3]);
    EXPECT_THAT(s, ElementsAre(false, false, true, false));
}

TEST_F(DeveloperMenusTest, TimerControlReportsOtherAnswersAndShowsAgain) {
    // 6 turns the trace-back on, 4 is reported as an internal error and the menu is shown again, 3
    // accepts, and 2 leaves the main menu. That makes three showings and one error.
    hx::user().choose("Timer Control").answer(6).answer(4).answer(3).answer(2);
    showModeling();
    // Both start opposite to the expected values, so the checks fail if timer_ask_state does not
    // fill them in.
    logical timer = true, trace_back = false;
    timer_ask_state(&timer, &trace_back);
    EXPECT_FALSE(timer);
    EXPECT_TRUE(trace_back);
    EXPECT_EQ(journal().count("error.internal"), 1u);
    EXPECT_TRUE(journal().contains("error.internal", "weird response = -1"));
    EXPECT_EQ(menus_shown(journal(), "Timer Control").size(), 3u);
}

TEST_F(DeveloperMenusTest, CommentGoesToTheKernelJournalOnlyWhenEntered) {
    // The command is chosen twice: the first time a text is typed, the second time the entry is
    // cancelled with 2. The last 2 leaves the main menu.
    hx::user().choose("Add Comment to Journal File").type({"after blend"}).choose("Add Comment to Journal File").answer(2).answer(2);
    showModeling();
    EXPECT_EQ(journal().count("KI_coment"), 1u);
    // 11 is the length of "after blend", counting the space and no terminator.
    EXPECT_TRUE(journal().contains("KI_coment", "11, \"after blend\""));
}

TEST_F(DeveloperMenusTest, SolidsDumpFailureShowsTheLastErrorAndReturnsToTheMenu) {
    // The dump call throws, and the main menu must survive it: the answer 1 queued below is what
    // ends showModeling.
    hx::program("k7077").throws(1070001);
    hx::user().choose("Solids Dump").answer(1);
    showModeling();
    // Checks relative order, with other calls allowed in between.
    EXPECT_TRUE(journal().has_subsequence({"k7077", "UIERROR_display_last_error", "gt101"}));
    EXPECT_TRUE(journal().contains("syslog", "showmodeling"));
}

TEST_F(DeveloperMenusTest, MidsurfaceDumpOffersMidsurfaceFeaturesAndListsThePickedOne) {
    // The listing header takes its name from this path, without the folder and the extension:
    // "wing".
    FixturePart part("/parts/wing.prt");
    tag_t sheet = part.sheet(2);
    tag_t midsurface = part.feature(Norvik::MIDSRF_feature_parmsClassId, "MIDSRF", {sheet});
    // Wrong class, but its type name begins with MIDSRF, so it is offered in the menu and refused
    // once picked. The Reverse Normal feature has the same class and is not offered.
    tag_t look_alike = part.feature(Norvik::FLIPNORMAL_feature_parmsClassId, "MIDSRF_COPY", {sheet});
    part.feature(Norvik::FLIPNORMAL_feature_parmsClassId, "Reverse Normal", {sheet});
    // Right class and type, yet it must not be offered because it is suppressed.
    tag_t suppressed = part.feature(Norvik::MIDSRF_feature_parmsClassId, "MIDSRF", {sheet});
    hx::feature::set_suppressed(suppressed, true);
    // Fixes the time in the header: hour 9 is padded with a blank, not a zero, and the seconds are
    // dropped.
    hx::set_clock({2024, 3, 5, 9, 7, 30});

    // Chooses the dump tool in the main menu; the answers queued after it belong to the tool until
    // its Cancel.
    hx::user().answer(16);
    hx::user().select({look_alike}).answer(1);  // not a mid-surface feature: told so, asked again
    hx::user().select({midsurface});            // listed, asked again
    hx::user().answer(2);                       // Cancel ends the tool
    hx::user().answer(2);                       // and the main menu
    showModeling();

    auto offered = menus_shown(journal(), "Feature Selection");
    // Three showings: the refused pick, the accepted pick and the Cancel. ASSERT guards the index
    // on the next line.
    ASSERT_EQ(offered.size(), 3u);
    EXPECT_THAT(offered[0], ElementsAre("Select Midsurface Feature", "MIDSRF", "MIDSRF_COPY"));
    ASSERT_EQ(journal().named("message").size(), 1u);
    EXPECT_EQ(journal().named("message")[0].fields.back(), "Select Midsurface Feature Only");
    // The header, then the dump: the assembly holding the target body (none set: 0).
    EXPECT_THAT(hx::listing::lines(), ElementsAre("wing : 05-Mar-2024  9:07", " ", "( 0 )"));
    EXPECT_EQ(journal().count("LISTUI_flush_text"), 1u);
    // Both picked features lose their highlight.
    EXPECT_EQ(journal().count("MODL_unhighlight_frec"), 2u);
}

TEST_F(DeveloperMenusTest, ExportVersionTestListsTheVersionsThatTransmit) {
    // Version 21, 0, 0 appears as 2100 in the header and puts 210 at the end of the versions
    // listed.
    hx::program("JQ_SESSION_ask_kernel_version").out(0, 21).out(1, 0).out(2, 0);
    // A nonzero return means that the transmit failed. This is the standing answer; the three
    // zeros queued next are used up first.
    hx::program("JQ_PART_transmit").returns(1);
    for (int first_three = 0; first_three < 3; ++first_three) hx::program_next("JQ_PART_transmit").returns(0);
    hx::user().choose("Test Export Versions").answer(2);
    showModeling();
    // The first three checks succeed (versions 60, 61, 62), the rest fail; 210 is listed unchecked.
    EXPECT_EQ(journal().count("JQ_PART_transmit"), 150u);
    EXPECT_TRUE(journal().contains("JQ_PART_transmit", "{1, 18220, 0, 60}"));
    EXPECT_TRUE(journal().contains("JQ_PART_transmit", "{1, 18220, 0, 209}"));
    EXPECT_FALSE(journal().contains("JQ_PART_transmit", "{1, 18220, 0, 210}"));
    const auto& lines = hx::listing::lines();
    // Two lines must exist before the comparison below skips them; the second is not checked.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Keldon Export Test for version 2100");
    EXPECT_THAT(std::vector<std::string>(lines.begin() + 2, lines.end()),
                ElementsAre("version 60 can be exported", "version 61 can be exported", "version 62 can be exported",
                            "version 210 can be exported"));
    // A mark is set for every attempt, and none is undone, although 147 of the 150 attempts fail.
    EXPECT_EQ(journal().count("mark.set"), 150u);
    EXPECT_FALSE(journal().contains("mark.undone"));
}

class QxTestDialogTest : public HostTest {};

// Row sizes sit around the line break: 12 faces fill two lines, 7 spill one identifier onto a
// second line, and 6 fill one line with no empty line after it. Asking for the count alone lists
// no identifiers.
TEST_F(QxTestDialogTest, ListsTheIdentifiersSixToALine) {
    FixturePart part("block");
    struct Case {
        int faces;
        bool count_only;
        std::size_t id_lines;  // lines of identifiers after the header and the count
    } cases[] = {{12, false, 2}, {7, false, 2}, {6, false, 1}, {7, true, 0}};
    for (const Case& c : cases) {
        tag_t body = part.solid(c.faces);
        auto& u = hx::user();
        // The actions are queued here and played back when QX_test_dialog runs its dialog.
        u.choose("Body", {"QX_body_ask_faces_sm"});
        if (c.count_only) u.set("Return only count", "1");
        u.select({body}).press("Cancel");
        // Cancel ends the driver with -3; the next test leaves by Back and gets -4.
        EXPECT_EQ(QX_test_dialog(), -3);
        const auto& lines = hx::listing::lines();
        ASSERT_GE(lines.size(), 6u);
        EXPECT_EQ(lines[1], "                 QX API Test Driver");
        EXPECT_EQ(lines[0], std::string(58, '-'));
        EXPECT_EQ(lines[4], "QX_body_ask_faces_sm");
        EXPECT_EQ(lines[5], " num faces = " + std::to_string(c.faces));
        std::size_t extra = c.count_only ? 0 : 1;  // the " face eids =" line
        // Exact size, so lines of an earlier round must not remain. For 12 faces it is 6 + 1 + 2 =
        // 9, for the count alone 6.
        EXPECT_EQ(lines.size(), 6 + extra + c.id_lines) << c.faces;
        if (!c.count_only) {
            EXPECT_EQ(lines[6], " face eids =");
        }
        if (c.faces == 7 && !c.count_only) {
            EXPECT_EQ(lines[8], " " + std::to_string(hx::entity::find(body)->faces[6]) + " ");
        }
    }
}

TEST_F(QxTestDialogTest, ChoosingAnEdgeFunctionClearsTheBodyMenuAndFiltersEdges) {
    FixturePart part("block");
    tag_t body = part.solid(3);
    const auto* e = hx::entity::find(body);
    tag_t edge = e->edges[0];
    // The steps run in this order inside the open dialog. At first the Body menu has an item
    // chosen and Edge has none (-1); choosing an edge function must set Body to -1, so that one
    // function at most is active.
    hx::user()
        .inspect([] {
            auto d = hx::dialog::current();
            EXPECT_EQ(d.item("Body").value, "0");
            EXPECT_EQ(d.item("Edge").value, "-1");
        })
        .choose("Edge", {"QX_edge_ask_body_sm"})
        .inspect([] { EXPECT_EQ(hx::dialog::current().item("Body").value, "-1"); })
        .select({edge})
        .press("Back");
    EXPECT_EQ(QX_test_dialog(), -4);
    // Each pass frees what the last left, sets the selection up and runs the dialog.
    EXPECT_TRUE(journal().has_subsequence({"SEL_free_list", "SEL_set_defaults", "mtDialogExtended"}));
    EXPECT_TRUE(journal().contains("mtDialogExtended", "QX API Tests"));
    EXPECT_TRUE(journal().contains("SEL_enable_rm_subtypes", "73"));
    EXPECT_TRUE(journal().contains_fields("prompt", {"Choose a function to test or select an edge"}));
    // The picked edge is reported through its owner: the last line names the body it was taken
    // from.
    EXPECT_EQ(hx::listing::lines().back(), " body eid = " + std::to_string(body));
}

}  // namespace
