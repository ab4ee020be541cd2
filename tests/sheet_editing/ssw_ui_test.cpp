// Sheets to Solid Assistant: the target and tool picks, each attempt under
// its own mark (the next attempt and Cancel take a failed one back), the
// remedies handed to the service, the displays a failure's records offer,
// and the step box a failure locks.
#include "sheet_editing/ssw_ui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hxdialog/mt_inspect.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity.h"
#include "hxmessages/messages.h"
#include "hxmodelcore/ssw.h"
#include "hxundo/undo_log.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Each test first queues a script through hx::user() and, where an attempt must fail, a failure
// through fail_next, because SSW_ui() plays both while it runs. The inspect lambdas see the dialog
// in mid-command; the checks after SSW_ui() see what the command left behind in bodies, undo marks
// and journal. The fixture's part supplies fresh sheets and a solid for each test, and loops
// inside a test reuse them, so they rely on Cancel to restore the part.
class SswTest : public HostTest {
protected:
    // Must stay above the tags: members are initialised in declaration order, and each tag comes
    // from a call on this part.
    FixturePart part{"sheets"};
    tag_t target = part.sheet(2);
    tag_t tool = part.sheet(1);
    tag_t other = part.sheet(1);
    tag_t solid = part.solid(1);

    static bool exists(tag_t body) { return hx::entity::find(body) != nullptr; }
    static std::size_t bodies(tag_t part_tag) { return hx::entity::bodies_of_part(part_tag).size(); }
    static bool sensitive(const char* item) { return hx::dialog::current().item(item).sensitive; }
};

TEST_F(SswTest, OkAndApplyWaitForATarget) {
    hx::user()
        .refused_pick(solid)  // a solid is no sheet
        .inspect([] {
            EXPECT_FALSE(hx::dialog::current().ok_sensitive);
            EXPECT_FALSE(hx::dialog::current().apply_sensitive);
        })
        .press("Cancel");
    SSW_ui();
    EXPECT_FALSE(hx::journal().contains("SSW_thicken_sheet_expert"));
}

// Picks `tool` as target, then `other` as tool, then goes back to step 0 and makes `other` the
// target. OK must therefore consume `other` alone, while `tool`, now neither target nor tool,
// survives.
TEST_F(SswTest, TargetPickMovesToToolsAndIsNeverATool) {
    hx::user()
        .select({tool})
        .inspect([] {
            EXPECT_EQ(hx::dialog::current().item("Selection Steps").value, "1") << "the tool step follows";
            EXPECT_TRUE(hx::dialog::current().ok_sensitive);
        })
        .refused_pick(tool)  // the target is no tool
        .select({other})
        .set("Selection Steps", "0")
        .select({other})     // the new target leaves the tool list
        .press("OK");
    SSW_ui();
    const auto attempts = hx::journal().named("SSW_thicken_sheet_expert");
    ASSERT_EQ(attempts.size(), 1u);
    // rfind with position 0 is a prefix test: the arguments must begin with the target's tag and a
    // tool count of 0, and whatever follows is not compared.
    EXPECT_EQ(attempts[0].args().rfind(std::to_string(other) + ", 0, ", 0), 0u) << "target `other` and no tools";
    EXPECT_FALSE(exists(other));
    EXPECT_TRUE(exists(tool));
}

TEST_F(SswTest, RemediesGoInTheirOrder) {
    hx::user()
        .select({target})
        .set("Retrim Boundaries", "1")
        .set("Refit Surfaces", "1")
        .set("Smooth Degeneracies", "1")
        .set("Allow Extruded Boundaries", "1")
        .press("OK");
    SSW_ui();
    // Vector equality checks order as well as content. Of the four toggles, three arrive here as
    // remedies and one arrives apart from them as boundary option 2.
    EXPECT_EQ(hx::ssw::last_options().remedies, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(hx::ssw::last_options().boundary_options, std::vector<int>{2});
}

// Two failures are queued because Apply is pressed twice. If the second attempt did not undo the
// first, the part would hold before + 2 bodies at the second inspection instead of before + 1.
TEST_F(SswTest, EachAttemptTakesTheLastFailedOneBackAndCancelTheLast) {
    const std::size_t before = bodies(part.tag());
    const std::size_t marks = hx::undo::marks().size();
    const std::size_t attempts = hx::journal().count("SSW_thicken_sheet_expert");
    hx::ssw::fail_next(670100, {});
    hx::ssw::fail_next(670100, {});
    hx::user()
        .select({target})
        .select({tool})
        .press("Apply")
        .inspect([&] { EXPECT_EQ(bodies(part.tag()), before + 1) << "the failed attempt's sheet stays"; })
        .press("Apply")
        .inspect([&] { EXPECT_EQ(bodies(part.tag()), before + 1) << "the first attempt went first"; })
        .press("Cancel");
    SSW_ui();
    EXPECT_EQ(bodies(part.tag()), before);
    EXPECT_EQ(hx::undo::marks().size(), marks);
    // Shows that both presses reached the service, so the restored body count is not the result of
    // attempts that never ran.
    EXPECT_EQ(hx::journal().count("SSW_thicken_sheet_expert"), attempts + 2);
}

TEST_F(SswTest, ASuccessfulApplyKeepsTheSolidAndStartsAfresh) {
    const std::size_t marks = hx::undo::marks().size();
    hx::user()
        .select({target})
        .select({tool})
        .press("Apply")
        .inspect([] {
            EXPECT_FALSE(hx::dialog::current().ok_sensitive) << "until a new target is picked";
            EXPECT_EQ(hx::dialog::current().item("Selection Steps").value, "0");
        })
        .press("Cancel");
    SSW_ui();
    EXPECT_FALSE(exists(target));
    EXPECT_FALSE(exists(tool));
    // Asserted rather than expected, since back() on an empty list of marks would be undefined.
    ASSERT_EQ(hx::undo::marks().size(), marks + 1) << "the solid is the user's to undo";
    EXPECT_EQ(hx::undo::marks().back().name, "Sheets to Solid Assistant");
}

// A record of type 1 suppresses the displays that the records beside it would offer: types 2, 4
// and 5 come with it in the first case and yield nothing. Without it, type 2 or 3 offers the
// boundary, and types 4 and 5 offer their two displays together.
TEST_F(SswTest, RecordsDecideTheDisplaysOffered) {
    struct Case {
        const char* name;
        std::vector<int> types;  // one record of each, naming the tool sheet
        bool bad_geometry, boundary, failing, degeneracies;
    };
    const Case cases[] = {
        {"bad geometry hides the others", {1, 2, 4, 5}, true, false, false, false},
        {"boundary of type 2", {2}, false, true, false, false},
        {"boundary of type 3", {3}, false, true, false, false},
        {"failing sheets and degeneracies", {4, 5}, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<hx::ssw::Result> results;
        for (int type : c.types) results.push_back({type, {tool}, {}});
        // Queued anew for each case, as every pass runs the whole command. The closing Cancel
        // takes the failed attempt back, so target and tool can be picked again in the next pass.
        hx::ssw::fail_next(670100, results);
        hx::user()
            .select({target})
            .select({tool})
            .press("Apply")
            .inspect([&c] {
                EXPECT_EQ(sensitive("Show Bad Geometry"), c.bad_geometry);
                EXPECT_EQ(sensitive("Show Sheet Boundary"), c.boundary);
                EXPECT_EQ(sensitive("Show Failing Sheets"), c.failing);
                EXPECT_EQ(sensitive("Show Bad Degeneracies"), c.degeneracies);
            })
            .press("Cancel");
        SSW_ui();
    }
}

TEST_F(SswTest, OnlyRemoveOrRemodelKeepsTheStepBox) {
    const struct {
        int code;
        bool steps;
        const char* prompt;
    } cases[] = {
        {671241, true, "Remove or remodel sheets"},
        {670371, false, ""},
        {670458, false, ""},
        {670100, false, "Set remedy options for improved chance of thickening"},
    };
    // The order of cases matters for the empty prompts: they follow a case that sets one, so text
    // left over from an earlier failure would show up here.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        hx::ssw::fail_next(c.code, {});
        hx::user()
            .select({target})
            .press("Apply")
            .inspect([&c] {
                EXPECT_EQ(sensitive("Selection Steps"), c.steps);
                EXPECT_EQ(hx::messages::prompt_text(), c.prompt);
            })
            .press("Cancel");
        SSW_ui();
    }
}

TEST_F(SswTest, FailingSheetsShowTheirCount) {
    // One record naming two sheets: the status counts sheets, not records. The target is not among
    // them.
    hx::ssw::fail_next(670100, {{4, {tool, other}, {}}});
    hx::user()
        .select({target})
        .press("Apply")
        .set("Show Failing Sheets", "1")
        .inspect([] { EXPECT_EQ(hx::messages::status_text(), "2 failing sheets"); })
        .set("Show Failing Sheets", "0")
        .press("Cancel");
    SSW_ui();
    EXPECT_TRUE(hx::temp::labels().empty());
}

}  // namespace
