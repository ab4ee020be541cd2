// Deviation checking: the parameters as stored, the thresholds typed as
// expressions, the listed check points, and the scratch files and listing
// device every way the command ends.
#include <gmock/gmock.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analysis/s4010_ui.h"
#include "hxcore/wf.h"
#include "hxentity/entity.h"
#include "hxmath/math_records.h"
#include "hxmessages/listing.h"
#include "hxmodelcore/deviation.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Fixture with the faces of one solid to pick from. A test scripts the user's answers in the order
// the command asks for them, then calls run, which returns the command's response; 2 stands for
// Cancel.
class DeviationCheckTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part.emplace("deviation");
        faces = hx::entity::find(part->solid(3))->faces;
    }
    // Positions 0, 12 and 13 hold the X of the check point, the distance and the angle; the other
    // positions stay zero.
    static hx::deviation::Record record(double x, double distance, double angle) {
        hx::deviation::Record r{};
        r[0] = x;
        r[12] = distance;
        r[13] = angle;
        return r;
    }
    // wf120 answers nonzero for a file it cannot find, so both names must give that for the
    // scratch files to count as gone.
    static bool scratch_files_gone() {
        int list = 0;
        return wf120("PNTFIL", &list) != 0 && wf120("RESULT", &list) != 0;
    }
    // The X of the first check point listed under the column heading.
    static std::optional<double> first_listed_x() {
        const auto& lines = hx::listing::lines();
        for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
            if (lines[i].find("Dist. Err") == std::string::npos) continue;
            double x = 0;
            if (std::sscanf(lines[i + 1].c_str(), "%lf", &x) == 1) return x;
        }
        return std::nullopt;
    }
    int run() {
        int response = 0;
        s4010_ui(&response);
        return response;
    }

    std::optional<FixturePart> part;
    std::vector<tag_t> faces;
};

// The sign is dropped first and the minimum applied after: -5 becomes 5 and 1 becomes 2. Edge to
// Face has one count, so its rows name the same field twice; Face to Face has separate counts for
// u and v, and -5 and 1 are stored as 5 and 2.
TEST_F(DeviationCheckTest, CheckPointsAreStoredAsMagnitudesOfAtLeastTwo) {
    struct Case {
        const char* type;
        std::vector<std::string> typed;
        int DEVIAT_s::*field;
        int stored;
        int DEVIAT_s::*other;
        int other_stored;
    } cases[] = {
        {"Edge to Face", {"-5", "0.01", "0.5"}, &DEVIAT_s::check_points, 5, &DEVIAT_s::check_points, 5},
        {"Edge to Face", {"1", "0.01", "0.5"}, &DEVIAT_s::check_points, 2, &DEVIAT_s::check_points, 2},
        {"Face to Face", {"-5", "1", "0.01", "0.5"}, &DEVIAT_s::u_points, 5, &DEVIAT_s::v_points, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.typed[0]);
        hx::user().choose(c.type).select({faces[0]}).select({faces[1]}).type(c.typed).press("Cancel");
        run();
        EXPECT_EQ(deviat.*(c.field), c.stored);
        EXPECT_EQ(deviat.*(c.other), c.other_stored);
        EXPECT_TRUE(scratch_files_gone());
    }
}

// Both texts are incomplete expressions and appear together in one status message, not one message
// each. The dialog then comes up a second time, where Cancel ends the command even though the new
// texts are valid, so no deviations are displayed.
TEST_F(DeviationCheckTest, ThresholdTextsThatDoNotEvaluateAreNamedAndAskedAgain) {
    hx::deviation::program_records({record(1, 0.1, 0.01)});
    hx::user().choose("Face to Face").select({faces[0]}).select({faces[1]}).type({"3", "3", "0.01", "0.5"});
    hx::user().set("Distance", "1+").set("Angle difference", "2*").press("OK");
    hx::user().set("Distance", "0.02").set("Angle difference", "1").press("Cancel");
    EXPECT_EQ(run(), 2);
    EXPECT_TRUE(journal().contains_fields("status", {"invalid expression for 1+, 2*"}));
    EXPECT_EQ(journal().count("mtDialogExtended"), 2u);
    EXPECT_FALSE(journal().contains("deviation_check_display"));
    EXPECT_TRUE(scratch_files_gone());
}

// The second and third records share the smallest angle 0.1, and the earlier one, with X = 1, must
// be listed. The first record's 0.2 comes earlier but is larger.
TEST_F(DeviationCheckTest, SmallestAngleOfEqualsListsTheFirstAndEachPassClosesTheListing) {
    hx::deviation::program_records({record(4, 0.3, 0.2), record(1, 0.2, 0.1), record(2, 0.4, 0.1)});
    hx::user().choose("Face to Face").select({faces[0]}).select({faces[1]}).type({"3", "3", "0.01", "0.5"});
    hx::user().choose("Number of deviations", {"Minimum angle"}).press("OK");
    // The inspections run while the dialog waits for its next answer, so they see the state
    // between passes: the listing device opened for one OK must be closed before the user is asked
    // again, not just at the end of the command.
    hx::user().inspect([] { EXPECT_EQ(hx::listing::open_devices(), 0); }).press("OK");
    hx::user().inspect([] { EXPECT_EQ(hx::listing::open_devices(), 0); }).press("Cancel");
    EXPECT_EQ(run(), 2);
    EXPECT_EQ(first_listed_x(), 1.0);
    EXPECT_EQ(journal().count("BASE_LISTWIN_open_device"), journal().count("BASE_LISTWIN_close_device"));
    EXPECT_TRUE(scratch_files_gone());
}

// The summary label is listed, but no check point follows a column heading although one record
// exists.
TEST_F(DeviationCheckTest, NoDeviationsListsOnlyTheSummary) {
    hx::deviation::program_records({record(1, 0.2, 0.1)});
    hx::user().choose("Face to Face").select({faces[0]}).select({faces[1]}).type({"3", "3", "0.01", "0.5"});
    hx::user().choose("Number of deviations", {"No deviations"}).press("OK").press("Cancel");
    EXPECT_EQ(run(), 2);
    EXPECT_NE(hx::listing::value_of("Number of Points Checked =  "), nullptr);
    EXPECT_FALSE(first_listed_x().has_value());
}

// The cases leave from different depths of the command, from the type menu to the report, and each
// must answer 2, remove both scratch files and leave no listing device open. Back in the type menu
// counts as an end too and gives the same response as Cancel.
TEST_F(DeviationCheckTest, ScratchFilesGoWhicheverWayTheCommandEnds) {
    struct Case {
        const char* what;
        // The script takes the faces as an argument because the table's functions capture nothing;
        // it is run once per case, just before the command.
        std::function<void(const std::vector<tag_t>&)> user;
        int computation;  // status the computation answers
    } cases[] = {
        {"Cancel in the type menu", [](const std::vector<tag_t>&) { hx::user().answer(2); }, 0},
        {"Back in the type menu", [](const std::vector<tag_t>&) { hx::user().answer(1); }, 0},
        {"Cancel in the first pick", [](const std::vector<tag_t>&) { hx::user().choose("Edge to Edge").answer(2); }, 0},
        {"Back in the second pick, then Cancel",
         [](const std::vector<tag_t>& f) { hx::user().choose("Face to Face").select({f[0]}).answer(1).answer(1).answer(2); }, 0},
        {"Back from the report to the parameters, then Cancel",
         [](const std::vector<tag_t>& f) {
             hx::user().choose("Face to Face").select({f[0]}).select({f[1]}).type({"3", "3", "0.01", "0.5"});
             // Back in the report returns to the parameters, and the 2 is answered there.
             hx::user().press("Back").answer(2);
         },
         0},
        {"a failed computation, then Cancel in the type menu",
         [](const std::vector<tag_t>& f) {
             // No report answer is scripted here: after the failed computation the command goes
             // back to the type menu, where the 2 ends it.
             hx::user().choose("Face to Face").select({f[0]}).select({f[1]}).type({"3", "3", "0.01", "0.5"}).answer(2);
         },
         7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The status is programmed for the next call alone, so it cannot affect another
        // computation.
        if (c.computation != 0)
            hx::program_next("s4014").returns(c.computation);
        c.user(faces);
        EXPECT_EQ(run(), 2);
        EXPECT_TRUE(scratch_files_gone());
        EXPECT_EQ(hx::listing::open_devices(), 0);
    }
}

}  // namespace
