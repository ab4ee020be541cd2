// Wrap/unwrap curve: the create steps and the feature they make, the curve
// filter, the routing of the input check's codes, the cone check of the
// wrap face, edit with snapshots and a failed read, and the edit hook.
#include <gmock/gmock.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "frame/wrap_ui.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxmath/math_records.h"
#include "hxdialog/mt_inspect.h"
#include "hxdialog/uifw.h"
#include "hxfeature/fmi.h"
#include "hxfeature/parms_classes.h"
#include "hxsteps/ui_steps.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using ::testing::ElementsAre;

// Drives the create and edit dialog of the wrap feature over a small body with a conical, a planar
// and a cylindrical face, plus one line. A test queues selections, step changes, inspections and
// button presses on hx::user(), and WRAP_create_dialog plays them in that order. The outcome is
// read from the stored wrap data, the journal and the return value, which is a UI_STEPS code plus
// 5 when the steps have run.
class WrapTest : public HostTest {
protected:
    FixturePart part{"sleeve"};
    tag_t body = hx::entity::create_body(part.tag(), false, {{JQ_SURF_CONE, {}, {1, 0, 0}}, {JQ_SURF_PLANE, {}, {0, 0, 1}},
                                                             {JQ_SURF_CYLINDER, {}, {1, 0, 0}}});
    // The indices follow the order of the faces in create_body above. These members call face(),
    // which reads body, so body must stay declared before them.
    tag_t cone = face(0), plane = face(1), cylinder = face(2);
    tag_t line = hx::entity::create_curve(part.tag(), ENTITY_TYPE_LINE);

    tag_t face(int i) { return hx::entity::find(body)->faces[static_cast<std::size_t>(i)]; }
    // Item 0 of the dialog holds the current step: 0 for the wrap faces, 1 for the plane, 2 for
    // the curves.
    static void step(int s) { hx::user().set(0, std::to_string(s)); }
    // The three create steps filled.
    void pick_all(tag_t wrap_face) {
        // Creation starts at step 0, so the first selection needs no step change.
        hx::user().select({wrap_face});
        step(1);
        hx::user().select({plane});
        step(2);
        hx::user().select({line});
    }
    // Lists the wrap features of the part, which lets a test prove that nothing was created. The
    // tags are copied out, so they outlive the record array freed at the end.
    std::vector<tag_t> wraps() {
        std::vector<tag_t> out;
        int count = 0;
        FEATURE_RECORD_p_t* frecs = nullptr;
        FREC_ask_frecs_of_part(part.tag(), &count, &frecs);
        for (int i = 0; i < count; ++i)
            if (FREC_ask_parms_of_frec(frecs[i])->ClassId() == Norvik::WRAP_UNWRAP_feature_parmsClassId) out.push_back(frecs[i]->Tag());
        SM_free(frecs);
        return out;
    }
    void SetUp() override {
        HostTest::SetUp();
        // A length of 10 lets the line through the curve filter, which refuses curves not longer
        // than the distance tolerance.
        hx::program("em7013c").returns(0).out(1, 10.0);  // curves are 10 long
    }
};

TEST_F(WrapTest, CreateStepsMakeTheFeature) {
    // Queued ahead of the picks, so it sees the dialog as it opens, with its defaults.
    hx::user().inspect([] {
        EXPECT_EQ(hx::steps::current().cue, "Select the conical or cylindrical wrap face(s)");
        EXPECT_EQ(hx::dialog::current().dialog_number, 5334);
        EXPECT_EQ(hx::dialog::current().item("Cut Line Angle").value, "180.");
        // The engine's seven items and the dialog's two: the tolerances only when editing.
        EXPECT_EQ(hx::dialog::current().items.size(), 9u);
        EXPECT_THROW(hx::dialog::current().item("Distance"), std::out_of_range);
    });
    pick_all(cone);
    hx::user().choose(7, {"Unwrap"}).press("OK");  // the option menu follows the engine's seven items
    Norvik::UICOMP_wrap component;
    EXPECT_EQ(WRAP_create_dialog(&component), UI_STEPS_OK + 5);
    auto made = wraps();
    // The test must stop here if nothing was made, since made[0] is read next.
    ASSERT_EQ(made.size(), 1u);
    const hx::wrap::Stored* s = hx::wrap::find(made[0]);
    ASSERT_NE(s, nullptr);
    EXPECT_THAT(s->faces, ElementsAre(cone));
    EXPECT_EQ(s->plane, plane);
    EXPECT_THAT(s->curves, ElementsAre(line));
    EXPECT_EQ(s->choice, WRAP_CHOICE_UNWRAP);
}

TEST_F(WrapTest, CurvesNotLongerThanTheToleranceAreRefused) {
    // The length equals the tolerance exactly, the edge of the rule: equal is still refused.
    hx::program("em7013c").returns(0).out(1, srfc1.distance_tolerance);
    hx::user().select({cone});
    step(2);
    hx::user()
        .select({line})
        .inspect([] { EXPECT_TRUE(hx::steps::current().selected.at(2).empty()); })
        .press("Cancel");
    Norvik::UICOMP_wrap component;
    EXPECT_EQ(WRAP_create_dialog(&component), UI_STEPS_CANCEL + 5);
    EXPECT_TRUE(journal().contains("select.refused"));
}

// The wrap-face step takes cylindrical and conical faces only, the plane step
// planar faces only; the curve step takes any face.
TEST_F(WrapTest, FaceStepsTakeOnlyTheirFaceKinds) {
    struct Case {
        int step;
        const char* face;
        bool taken;
    } cases[] = {{0, "cone", true},  {0, "cylinder", true}, {0, "plane", false},
                 {1, "plane", true}, {1, "cone", false},    {1, "cylinder", false}, {2, "plane", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.step) + " " + c.face);
        // Names other than "cone" and "plane" fall through to the cylinder.
        const tag_t picked = std::string(c.face) == "cone" ? cone : std::string(c.face) == "plane" ? plane : cylinder;
        // Steps can be entered directly, without filling the earlier ones first.
        step(c.step);
        hx::user()
            .select({picked})
            .inspect([&] { EXPECT_EQ(hx::steps::current().selected.at(static_cast<std::size_t>(c.step)).size(), c.taken ? 1u : 0u); })
            .press("Cancel");
        Norvik::UICOMP_wrap component;
        EXPECT_EQ(WRAP_create_dialog(&component), UI_STEPS_CANCEL + 5);
    }
}

// Each code of the input check sends the user to its step or item; nothing is created.
TEST_F(WrapTest, InputCheckCodesRouteToTheirStepOrItem) {
    // A code leads either to a step or to an item, and -1 marks the one it leaves alone. For
    // example, 1395050 gives step 0 and item -1, while 1395053 gives step -1 and item 10.
    struct Case {
        int code;
        int step;  // -1: stays where it is (the curve step)
        int item;
    };
    const Case cases[] = {
        {1395043, 1, -1}, {1395050, 0, -1}, {1395051, 2, -1}, {1395053, -1, 10}, {1395054, -1, 11}, {1395099, -1, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        journal().clear();
        hx::set_error_text(c.code, "wrap input error");
        // Only the next validation fails. All three steps have to be filled so that "OK" gets as
        // far as this check.
        hx::program_next("WRAP_validate_input").returns(c.code);
        pick_all(cone);
        hx::user()
            .press("OK")
            .inspect([&] { EXPECT_EQ(hx::steps::current().step, c.step < 0 ? 2 : c.step); })
            .press("Cancel");
        Norvik::UICOMP_wrap component;
        WRAP_create_dialog(&component);
        EXPECT_TRUE(journal().contains_fields("steps.check", {std::to_string(c.step), "wrap input error", std::to_string(c.item)}));
        EXPECT_TRUE(wraps().empty());
    }
}

// The wrap-face step accepts a cylinder as a selection, but "OK" turns it down. This happens
// before WRAP_validate_input is called, and the user is sent from step 2 back to step 0.
TEST_F(WrapTest, WrapFaceMustBeAConeToApply) {
    pick_all(cylinder);
    hx::user().press("OK").inspect([] { EXPECT_EQ(hx::steps::current().step, 0); }).press("Cancel");
    Norvik::UICOMP_wrap component;
    WRAP_create_dialog(&component);
    EXPECT_TRUE(journal().contains_fields("steps.check", {"0"}));
    EXPECT_FALSE(journal().contains("WRAP_validate_input"));
    EXPECT_TRUE(wraps().empty());
}

TEST_F(WrapTest, EditShowsSnapshotsAndUpdatesWithTheObjectsTheyStandFor) {
    tag_t feature = part.feature(Norvik::WRAP_UNWRAP_feature_parmsClassId, "Wrap/Unwrap Curve");
    const tag_t snapshot = 9999;  // stands for the body, a replaced object of entity type 70
    // The stored curves name the body, and the snapshot pair ties 9999 to it. The dialog therefore
    // shows 9999 in place of the body, and "OK" has to translate it back.
    hx::wrap::set(feature, {{cone}, plane, {line, body}, 0, {{snapshot, body}}, NULL_TAG});
    hx::user()
        .inspect([&] {
            // An edit opens at the curve step, not at step 0 as creation does.
            EXPECT_EQ(hx::steps::current().step, 2);
            EXPECT_EQ(hx::steps::current().cue, "Reselect curves to wrap/unwrap");
            EXPECT_THAT(hx::steps::current().selected.at(2), ElementsAre(line, snapshot));
            EXPECT_EQ(hx::dialog::current().dialog_number, 5335);
            // Three more than the nine items of the create dialog, starting with "Tolerances" at
            // index 9.
            EXPECT_EQ(hx::dialog::current().items.size(), 12u);
            EXPECT_EQ(hx::dialog::current().at(9).label, "Tolerances");
            EXPECT_TRUE(hx::dialog::current().item("Distance").visible);
            EXPECT_TRUE(hx::dialog::current().item("Angle").visible);
        })
        .press("OK");
    Norvik::UICOMP_wrap component;
    // A feature set in the component is what turns the call into an edit.
    component.feature = hx::feature::record(feature);
    EXPECT_EQ(WRAP_create_dialog(&component), UI_STEPS_OK + 5);
    EXPECT_TRUE(journal().contains_fields("CMP_display_snapshot", {"1", "0", std::to_string(snapshot)}));
    // The body is stored again, not the snapshot 9999 that was on display.
    EXPECT_THAT(hx::wrap::find(feature)->curves, ElementsAre(line, body));
    EXPECT_TRUE(journal().contains("feature.edited"));
}

// The wrap data is read before any step starts, so a failure ends in a warning. The return value
// is then a plain MT_OK_RESPONSE, without the 5 added to the codes of the steps.
TEST_F(WrapTest, UnreadableFeatureShowsTheDecodedErrorAndRunsNoSteps) {
    tag_t feature = part.feature(Norvik::WRAP_UNWRAP_feature_parmsClassId, "Wrap/Unwrap Curve");  // no wrap data
    hx::set_error_text(WRAP_ERR_NOT_WRAP, "Feature data cannot be read");
    hx::user().answer(1);
    Norvik::UICOMP_wrap component;
    component.feature = hx::feature::record(feature);
    EXPECT_EQ(WRAP_create_dialog(&component), MT_OK_RESPONSE);
    EXPECT_TRUE(journal().contains_fields("message", {"warning", "Wrap/Unwrap Curve", "Feature data cannot be read"}));
    EXPECT_FALSE(journal().contains("UI_STEPS_run_application"));
}

TEST_F(WrapTest, EditHookStartsTheCommandOfTheParameters) {
    WRAP_init_ui_method();
    // The collector of the stored data picks the command: NULL_TAG leads to UICOMP_wrap, another
    // tag such as 4242 to Norvik::ModlFeatureUI::Wrap.
    struct Case {
        tag_t collector;
        const char* command;
    };
    // The hook answers 0; the command's answer is the edit result, and the
    // command gets the feature record itself.
    for (const Case& c : {Case{NULL_TAG, "UICOMP_wrap"}, Case{4242, "Norvik::ModlFeatureUI::Wrap"}}) {
        SCOPED_TRACE(c.command);
        tag_t feature = part.feature(Norvik::WRAP_UNWRAP_feature_parmsClassId, "Wrap/Unwrap Curve");
        hx::wrap::set(feature, {{cone}, plane, {line}, 0, {}, c.collector});
        hx::script_command(c.command, MT_CANCEL_RESPONSE);
        int result = 0;
        // Two values are kept apart here: the 0 is the hook's own return, while the command's
        // answer arrives through result.
        EXPECT_EQ(FMI_invoke_do_edit_dialog(hx::feature::record(feature), &result), 0);
        EXPECT_EQ(result, MT_CANCEL_RESPONSE);
        EXPECT_TRUE(journal().contains_fields("command.edit", {c.command}));
        // Compares addresses, so a copy of the record would fail.
        EXPECT_EQ(hx::last_command_object(), static_cast<void*>(hx::feature::record(feature)));
    }
    tag_t feature = part.feature(Norvik::WRAP_UNWRAP_feature_parmsClassId, "Wrap/Unwrap Curve");
    // The exception has to pass through the hook with its code unchanged and with the hook's
    // location added.
    hx::program_next("UIFW_edit_command").throws(670100);
    int result = 0;
    try {
        FMI_invoke_do_edit_dialog(hx::feature::record(feature), &result);
        ADD_FAILURE() << "the host exception was swallowed";
    } catch (const Norvik::Error::Exception& e) {
        EXPECT_EQ(e.askCode(), 670100);
        // The location text is matched literally, number included, so changing it in the hook
        // breaks this test.
        EXPECT_NE(e.askLocations().find("wrap_ui_method:1172"), std::string::npos) << e.askLocations();
    }
}

}  // namespace
