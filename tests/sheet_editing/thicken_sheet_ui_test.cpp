// Thicken Sheet: what each construction result makes of an Apply (with the
// failure dialogs and failure data of a kernel failure), the tolerance
// check, the Action item and target step by the part's target bodies, the
// boolean's target, the direction arrow, and an edit that keeps a plain
// thicken plain and a boolean one boolean.
#include "sheet_editing/thicken_sheet_ui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hxcore/error.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_temp.h"
#include "hxdialog/mt_inspect.h"
#include "hxentity/entity.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/parms_classes.h"
#include "hxpartdoc/part.h"
#include "hxsteps/sc_collector.h"
#include "hxsteps/ui_steps.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

namespace thicken = brevel::sheet_editing::thicken;

// Each test scripts the user and programs the service results, then runs create() or
// THICKEN_SHEET_edit, which plays the script to its end. Both return 3 after OK and 2 after
// Cancel, whatever an Apply in between came to; that outcome is read from the journal through
// applied_code() and last_message(). The journal keeps growing over the runs of a test, so these
// helpers look at the last event only. The one component is handed to every run of a test, so
// loops also exercise its reuse.
class ThickenTest : public HostTest {
protected:
    FixturePart part{"plate"};
    tag_t sheet = part.sheet(3);
    Norvik::UICOMP_thicken_sheet component;

    // Holds only while the sheet exists, as the result of find is dereferenced unchecked; at()
    // throws for an index past the last face.
    tag_t face(int i) const { return hx::entity::find(sheet)->faces.at(std::size_t(i)); }
    int create() { return THICKEN_SHEET_ui_create(&component); }
    // Returns an empty vector when no message was shown, so callers assert the size before they
    // index the fields.
    std::vector<std::string> last_message() const {
        auto events = hx::journal().named("message");
        return events.empty() ? std::vector<std::string>{} : events.back().fields;
    }
    // The code is field 1 of the latest apply event. With no apply at all the answer is -1, which
    // keeps that case apart from 0, the code of a success.
    int applied_code() const {
        auto events = hx::journal().named("steps.apply");
        return events.empty() ? -1 : std::stoi(events.back().fields.at(1));
    }
    // The thicken features of the part, in feature order.
    std::vector<tag_t> thicken_features() const {
        std::vector<tag_t> out;
        int count = 0;
        Norvik::FEATURE_RECORD** frecs = nullptr;
        FREC_ask_frecs_of_part(part.tag(), &count, &frecs);
        for (int i = 0; i < count; ++i)
            if (hx::thicken::find(frecs[i]->Tag()) != nullptr) out.push_back(frecs[i]->Tag());
        // The array belongs to the caller and is released here; the records it points to stay with
        // the part, and only their tags are kept.
        SM_free(frecs);
        return out;
    }
};

// Failing results each map to a code, with -1 sharing the 670441 of result 9. No failed attempt
// may leave a feature, which is checked before the last run, where nothing is programmed and OK
// makes exactly one.
TEST_F(ThickenTest, ConstructionResultsBecomeApplyCodes) {
    const struct {
        int result;
        int code;
    } cases[] = {{1, 671350}, {4, 671351}, {5, 670030}, {6, 670032}, {7, 670033}, {8, 670440}, {9, 670441}, {-1, 670441}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        // Programs one call only, so each pass sets its own result and the run after the loop gets
        // the ordinary construction.
        hx::program_next("THICKEN_SHEET_construct").returns(c.result);
        hx::user().select({face(0)}).press("Apply").press("Cancel");
        EXPECT_EQ(create(), 2);
        EXPECT_EQ(applied_code(), c.code);
    }
    EXPECT_TRUE(thicken_features().empty());
    hx::user().select({face(0)}).press("OK");
    EXPECT_EQ(create(), 3);
    EXPECT_EQ(applied_code(), 0);
    EXPECT_EQ(thicken_features().size(), 1u);
}

TEST_F(ThickenTest, KernelFailureNamesSurvivingFacesAndKeepsThemAsFailureData) {
    const struct {
        const char* name;
        int result;
        bool face_survives;
        const char* second_line;
        bool failure_data;
    } cases[] = {
        {"result 2, failed face alive", 2, true, "Highlighted data caused failure", true},
        {"result 3, failed face alive", 3, true, "Highlighted data caused failure", true},
        {"result 2, failed face gone", 2, false, "Data causing unknown failure", false},
        {"result 3, no failed faces", 3, false, "Data causing unknown failure", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what an earlier case logged, so that the sensitivity of Show Failure Data
        // reflects this case alone.
        CMERR_clear_error_logs();
        const tag_t doomed = part.sheet(1);
        std::vector<tag_t> failed;
        // The doomed face's tag has to be read while its body exists. For result 2 with a
        // surviving face the list is then replaced by face(2); for result 2 without one, the dead
        // tag stays in it; for result 3 without one, the list stays empty.
        if (c.result == 2) failed.push_back(hx::entity::find(doomed)->faces.at(0));
        if (c.face_survives) failed = {face(2)};
        hx::thicken::fail_next(c.result, failed);
        // Deleted only after the failure is queued, so the service reports a face that no longer
        // exists by the time the command looks at it.
        if (!c.face_survives) hx::entity::delete_body(doomed);
        hx::user()
            .select({face(0)})
            .press("Apply")
            .answer(1)
            .inspect([&c] {
                EXPECT_EQ(hx::dialog::current().item("Show Failure Data").sensitive, c.failure_data);
            })
            .press("Cancel");
        create();
        const auto message = last_message();
        ASSERT_GE(message.size(), 5u);
        EXPECT_EQ(message[1], "##03Thicken");
        EXPECT_EQ(message[2], "Could not thicken sheet body");
        EXPECT_EQ(message[3], c.second_line);
        // Results 2 and 3 share this code, whether or not a failed face survives; only the second
        // message line and the failure data tell the cases apart.
        EXPECT_EQ(applied_code(), 672028);
        EXPECT_EQ(hx::cmerr::failure_log().entities.size(), 0u) << "the command clears the failure logs at its end";
    }
}

// The list holds one entry for the one failed face, and choosing it highlights that face once. OK
// closes the Failure Data dialog and Cancel the command, after which no highlight may remain.
TEST_F(ThickenTest, ShowFailureDataListsTheFailedFaces) {
    hx::thicken::fail_next(2, {face(1)});
    hx::user()
        .select({face(0)})
        .press("Apply")
        .answer(1)
        .press("Show Failure Data")
        .inspect([] {
            const auto view = hx::dialog::current();
            EXPECT_EQ(view.title, "Failure Data");
            EXPECT_EQ(view.at(0).entries.size(), 1u);  // the failure's list
        })
        .choose(0, {"@0"})
        .inspect([this] { EXPECT_EQ(hx::highlight::count(face(1)), 1); })
        .press("OK")
        .press("Cancel");
    create();
    EXPECT_EQ(hx::highlight::count(face(1)), 0);
}

// A host without the expression field cannot show the offsets: create and
// edit report it and end as cancelled, with no dialog run and nothing made
// or changed.
TEST_F(ThickenTest, WithoutTheExpressionFieldTheCommandEndsCancelled) {
    // The feature is made while the expression field is still available, because the edit case
    // below needs one to work on.
    hx::user().select({face(0)}).press("OK");
    ASSERT_EQ(create(), 3);
    const std::vector<tag_t> made = thicken_features();
    ASSERT_EQ(made.size(), 1u);
    // Stays in force for both cases, unlike program_next, which covers a single call.
    hx::program("MT_ask_component_type").returns(0);
    const struct {
        const char* name;
        bool edit;
    } cases[] = {{"create", false}, {"edit", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t runs = hx::journal().count("UI_STEPS_run_application");
        const std::size_t errors = hx::internal_errors().size();
        const int answer = c.edit ? THICKEN_SHEET_edit(hx::feature::record(made[0]), &component) : create();
        EXPECT_EQ(answer, 2);
        EXPECT_EQ(hx::journal().count("UI_STEPS_run_application"), runs) << "no dialog ran";
        ASSERT_EQ(hx::internal_errors().size(), errors + 1);
        EXPECT_NE(hx::internal_errors().back().find("expression field"), std::string::npos);
    }
    EXPECT_EQ(thicken_features(), made);
    EXPECT_EQ(hx::journal().count("THICKEN_SHEET_reconstruct"), 0u);
}

// The refusal comes before the construction, so the journal must hold no construct call. Its apply
// code equals that of a kernel failure, which is why the message text is compared too: a precision
// of 1 times 1000 mm prints as 1.00e+03.
TEST_F(ThickenTest, ToleranceBelowThePrecisionIsRefused) {
    hx::program("JQ_SESSION_ask_precision").returns(1);  // one kernel unit: 1000 mm
    hx::user().select({face(0)}).press("Apply").answer(1).press("Cancel");
    create();
    EXPECT_EQ(applied_code(), 672028);
    const auto message = last_message();
    ASSERT_GE(message.size(), 3u);
    EXPECT_EQ(message[2], "Cannot apply Thicken.\nIncrease tolerance to a value larger than 1.00e+03");
    EXPECT_FALSE(hx::journal().contains("THICKEN_SHEET_construct"));
}

TEST_F(ThickenTest, AFirstApplyWithoutArrowFaceTakesTheWorkPartsUnits) {
    // No face picked: neither arrow face nor collector; the work part's units.
    hx::program("PART_ask_units").returns(7);
    // Apply is pressed with nothing selected, so the programmed 7 is the units answer the command
    // meets; it ends in an error code and an internal error, not in a construction.
    hx::user().press("Apply").press("Cancel");
    create();
    EXPECT_EQ(applied_code(), 641022);
    EXPECT_FALSE(hx::internal_errors().empty());
    EXPECT_FALSE(hx::journal().contains("THICKEN_SHEET_construct"));
}

TEST_F(ThickenTest, ActionAndTargetStepFollowTheTargetBodies) {
    struct Case {
        int extra_solids;
        bool action_sensitive;
        bool target_step;
    };
    // The sheet itself is one top-level target.
    const Case cases[] = {{0, true, false}, {1, true, true}};
    // The first run sees this part, which has no bodies; set_work_part below brings the command
    // back to the part with the sheet.
    FixturePart empty{"empty"};
    hx::user()
        .inspect([] {
            EXPECT_FALSE(hx::dialog::current().item("Action").sensitive) << "no target bodies";
            EXPECT_EQ(hx::dialog::current().item("Action").value, "0");
        })
        .press("Cancel");
    create();
    hx::part::set_work_part(part.tag());
    // The order of the cases matters: the solid added for the second stays in the part, so the
    // case without extra solids has to run first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra_solids);
        if (c.extra_solids) part.solid(1);
        hx::user()
            .choose("Action", {"Unite"})
            .inspect([&c] { EXPECT_EQ(hx::dialog::current().item("Action").sensitive, c.action_sensitive); })
            .select({face(0)})
            .choose("Action", {"Unite"})
            .inspect([&c] { EXPECT_EQ(hx::steps::current().step == 1, c.target_step); })
            .press("Cancel");
        create();
    }
}

// Two solids are present and none is picked as target. The later one must be stored, along with
// action 2 for Subtract.
TEST_F(ThickenTest, BooleanWithoutTargetTakesTheLastSolid) {
    part.solid(1);
    const tag_t last = part.solid(2);
    hx::user().select({face(0)}).choose("Action", {"Subtract"}).press("OK");
    EXPECT_EQ(create(), 3);
    const auto made = thicken_features();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(hx::thicken::find(made[0])->record.target, last);
    EXPECT_EQ(hx::thicken::find(made[0])->record.action, 2);
}

TEST_F(ThickenTest, ArrowFollowsTheSelectedFacesAndFlips) {
    auto coneheads = [] { return hx::journal().count("DSS_TEMP_display_coneheads"); };
    // Captured by reference and filled inside the script, since the inspect lambdas run during
    // create(), long after the script is built. Each count is taken just before a flip, so arrows
    // drawn by the selection itself do not matter.
    std::size_t before = 0;
    hx::user()
        .select({face(0), face(1)})
        .inspect([&] { before = coneheads(); })
        .press("Flip Direction")
        .inspect([&] { EXPECT_EQ(coneheads(), before + 1) << "Flip redraws the arrow"; })
        .deselect({face(0), face(1)})
        .inspect([&] { before = coneheads(); })
        .press("Flip Direction")
        .inspect([&] { EXPECT_EQ(coneheads(), before) << "no face selected: no arrow"; })
        .press("Cancel");
    create();
    EXPECT_TRUE(hx::temp::labels().empty());
}

TEST_F(ThickenTest, EditKeepsAPlainThickenPlainAndABooleanBoolean) {
    for (int action : {0, 2}) {
        SCOPED_TRACE(action);
        // The tolerance check at the end of the pass searches the whole journal, so calls from the
        // previous action must not be in it.
        hx::journal().clear();
        const tag_t f = part.feature(Norvik::THICKEN_SHEET_feature_parmsClassId, "Thicken", {sheet});
        hx::thicken::Stored s;
        s.record.action = action;
        std::snprintf(s.record.first_offset, sizeof s.record.first_offset, "2");
        std::snprintf(s.record.second_offset, sizeof s.record.second_offset, "0");
        const SC_rule_s rule{SC_RULE_FACES, face(0), NULL_TAG, 0, 0.0, 0, nullptr};
        // The record keeps the collector's tag, built from a single rule that names face(0); the
        // edit must show that face as selected in step 0.
        s.record.collector = OM_ask_object_tag(SC_collectorFactory::from_rules(part.tag(), 1, &rule));
        s.record.tolerance = 0.01;
        // Only the plain thicken, action 0, is stored with a tolerance of its own, so only its
        // edit may call the setter.
        s.has_tolerance = action == 0;
        hx::thicken::set(f, s);
        hx::user()
            .inspect([this, action] {
                const auto entries = hx::dialog::current().item("Action").entry_sensitive;
                ASSERT_EQ(entries.size(), 4u);
                // Action has four entries. For action 0 only entry 0 can be chosen; for action 2
                // entry 0 is barred and entries 1 to 3 are open, so a boolean may change its kind
                // but not become plain.
                EXPECT_EQ(entries[0], action == 0);
                for (int i = 1; i < 4; ++i) EXPECT_EQ(entries[std::size_t(i)], action != 0) << i;
                EXPECT_EQ(hx::steps::current().selected.at(0), std::vector<tag_t>{face(0)}) << "the feature's faces";
            })
            .set("First Offset", "4")
            .press("OK");
        EXPECT_EQ(THICKEN_SHEET_edit(hx::feature::record(f), &component), 3);
        EXPECT_STREQ(hx::thicken::find(f)->record.first_offset, "4");
        EXPECT_EQ(hx::journal().contains("THICKEN_SHEET_set_tolerance"), action == 0)
            << "a feature without its own tolerance never gets one";
    }
}

}  // namespace
