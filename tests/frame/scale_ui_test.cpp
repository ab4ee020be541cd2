// Scale: the steps and items of each scale type, the edit's starting step
// and picks, the failing-face report, the coordinate-system action and the
// factors remembered from one create to the next.
#include "frame/scale_ui.h"

#include <functional>
#include <string>
#include <vector>

#include "hxcore/user_name.h"
#include "hxdialog/mt_inspect.h"
#include "hxdialog/uifw.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity.h"
#include "hxfeature/fmi.h"
#include "hxmodel/scale.h"
#include "hxuihelp/help.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

constexpr int kStepsItem = 2;  // the engine's steps item follows the command's first two items

// Plays a queued user script against the create or edit command, then reads the outcome from the
// journal and from the scale stored for the feature. The steps are 0 for the body, 1 for the
// point, 2 for the axis and 3 for the coordinate system.
class ScaleTest : public HostTest {
protected:
    FixturePart part{"scaled"};
    // The failing-face test counts on this body having exactly three faces.
    tag_t body = part.solid(3);
    // Made with the fixture, so it is older than a scale feature that a test adds; an edit accepts
    // it for that reason.
    tag_t point = hx::entity::create_point(part.tag(), {1, 2, 3});
    tag_t axis = hx::entity::create_curve(part.tag(), ENTITY_TYPE_LINE);

    // This only queues a change of step behind what the script holds so far, so the call has to
    // stand between the picks of one step and those of the next.
    static void step(int s) { hx::user().set(kStepsItem, std::to_string(s)); }
    static std::vector<std::string> message_lines() {
        auto events = hx::journal().named("message");
        if (events.empty()) return {};
        const auto& f = events.back().fields;  // the title and the kind, then the lines
        return {f.begin() + 2, f.end()};
    }
    // Each step's sensitivity as the engine last set it.
    static std::vector<bool> steps_sensitive() {
        // Replays the journal over four steps that count as sensitive until told otherwise; the
        // last setting of a step wins.
        std::vector<bool> out(4, true);
        for (const auto& e : hx::journal().named("MT_set_step_sensitivity"))
            out.at(std::stoul(e.fields.at(1))) = e.fields.at(2) != "0";
        return out;
    }
    int create() { return SCALE_create(nullptr); }
    int edit(tag_t feature) {
        int response = 0;
        SCALE_edit(nullptr, FREC_ask_frec_of_tag(feature), &response);
        return response;
    }
    tag_t scale_feature(const hx::scale::Scale& s) {
        tag_t f = part.feature(Norvik::DD_scale_body_parmsClassId, "Scale", s.bodies);
        hx::scale::set(f, s);
        return f;
    }
};

TEST_F(ScaleTest, CreateUniformScaleAndTheNextCreateOffersTheSameFactor) {
    hx::user()
        .inspect([] {
            auto d = hx::dialog::current();
            EXPECT_EQ(d.title, "Scale");
            EXPECT_EQ(d.dialog_number, 5483);
            EXPECT_EQ(hx::steps::current().step, 0);
            EXPECT_EQ(hx::steps::current().cue, "Select body");
            // An untouched factor shows as "1.0000", while a remembered one comes back as the text
            // typed, "2.5" and not "2.5000".
            EXPECT_EQ(d.item("Uniform").value, "1.0000");
            EXPECT_FALSE(d.item("CSYS Method").sensitive);
            EXPECT_EQ(hx::help::contexts().back(), "DSN_scale_feature");
        })
        .select({body});
    step(1);
    hx::user().select({point}).set("Uniform", "2.5").press("OK");
    EXPECT_EQ(create(), 0);
    ASSERT_TRUE(journal().contains("scale.made"));
    const auto made = journal().named("scale.made").back().fields;
    EXPECT_EQ(made[1], "0");
    EXPECT_EQ(made[2], "2.5");
    // The first field is the new feature's tag written as text.
    const auto* s = hx::scale::find(std::stoul(made[0]));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->bodies, std::vector<tag_t>{body});
    EXPECT_EQ(s->point, point);

    hx::user().inspect([] { EXPECT_EQ(hx::dialog::current().item("Uniform").value, "2.5"); }).press("Cancel");
    create();
    EXPECT_EQ(journal().count("scale.made"), 1u);
}

TEST_F(ScaleTest, AFactorTheHostRejectsIsResetAtTheNextCreate) {
    // The dialog is cancelled, so the -3 could reach the next one only as a remembered factor.
    // That dialog falls back to 1.0000, where a valid 2.5 would have come back.
    hx::user().set("Uniform", "-3").press("Cancel");
    create();
    hx::user().inspect([] { EXPECT_EQ(hx::dialog::current().item("Uniform").value, "1.0000"); }).press("Cancel");
    create();
}

TEST_F(ScaleTest, EachTypeShowsItsFactorsAndUsesItsSteps) {
    struct Case {
        const char* type;
        std::vector<std::string> shown, hidden;
        std::vector<bool> steps_sensitive;
    };
    // The flags run in step order. Uniform uses a body and a point, Axisymmetric adds the axis,
    // and General takes the coordinate system in place of both.
    const Case cases[] = {
        {"Uniform", {"Uniform"}, {"Along Axis", "Other Directions", "X Direction"}, {true, true, false, false}},
        {"Axisymmetric", {"Along Axis", "Other Directions"}, {"Uniform", "X Direction", "Z Direction"},
         {true, true, true, false}},
        {"General", {"X Direction", "Y Direction", "Z Direction"}, {"Uniform", "Along Axis"}, {true, false, false, true}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.type);
        hx::user()
            .choose("Type", {k.type})
            .inspect([&k] {
                auto d = hx::dialog::current();
                for (const auto& label : k.shown) EXPECT_TRUE(d.item(label).visible) << label;
                for (const auto& label : k.hidden) EXPECT_FALSE(d.item(label).visible) << label;
                // The journal is not cleared between cases, so a type has to change the flags left
                // by the one before: General must turn off the point and axis steps that
                // Axisymmetric used.
                EXPECT_EQ(steps_sensitive(), k.steps_sensitive);
                EXPECT_EQ(hx::steps::current().step, 0) << "creating, a type change goes to the body step";
            })
            .press("Cancel");
        create();
    }
}

TEST_F(ScaleTest, ThreeFailingFacesAreNamedAndCountedAndNoneStillShowsTheMessage) {
    const auto& faces = hx::entity::find(body)->faces;
    std::vector<tag_t> kernel;
    // A face has two tags here: the failure is set up and drawn with the kernel tags, while the
    // names go to the entity tags in faces. Both lists have the same order.
    for (tag_t f : faces) kernel.push_back(ES_solid_ask_keldon_tag(f));
    struct Case {
        std::vector<tag_t> failing;
        std::string first_line;
    };
    const Case cases[] = {
        {kernel, "Body failed to scale, 3 failing faces highlit"},
        {{kernel[0]}, "Body failed to scale, 1 failing face highlit"},
        {{}, "Body failed to scale, 0 failing faces highlit"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.first_line);
        journal().clear();
        hx::scale::fail_next(k.failing);
        hx::user().select({body});
        step(1);
        // The 1 answers the failure message. The dialog is still up after it, so the script ends
        // with Cancel.
        hx::user().select({point}).press("OK").answer(1).press("Cancel");
        create();
        EXPECT_EQ(message_lines(),
                  (std::vector<std::string>{k.first_line,
                                            "Failing faces have been named FAILED_SCALE-<n>, use Undo to restore old "
                                            "names"}));
        // Names count from 1 and faces from 0, so faces[0] becomes "Failed_Scale-1". The same
        // index fits both lists because each failing list is a leading part of kernel.
        for (std::size_t n = 0; n < k.failing.size(); ++n)
            EXPECT_TRUE(journal().contains_fields("Norvik::OM::UserObjectName::Set",
                                                  {std::to_string(faces[n]), "\"Failed_Scale-" + std::to_string(n + 1) + "\""}));
        std::vector<std::string> shown;
        for (const auto& label : hx::temp::labels())
            for (const auto& d : label.drawings)
                if (d.kind == "keldon") shown.push_back(d.text);
        std::vector<std::string> expected;
        for (tag_t f : k.failing) expected.push_back(std::to_string(f));
        EXPECT_EQ(shown, expected) << "the failing faces are shown";
        // Otherwise the faces drawn for this case would be found again in the next one.
        DSS_TEMP_erase_temp_display(0);
        EXPECT_FALSE(journal().contains("scale.made"));
    }
}

TEST_F(ScaleTest, EditingAGeneralScaleStartsAtTheCsysStepAndATypeChangeMovesToThePoint) {
    tag_t csys = hx::entity::create_object(part.tag(), 45, 0);
    hx::program("SO_is_so").returns(1);
    // A general scale with neither point nor axis. The fifth factor, "3", is the one the dialog
    // shows below as Y Direction.
    tag_t feature = scale_feature({SCALE_TYPE_GENERAL, NULL_TAG, NULL_TAG, csys, {body}, {"1", "1", "1", "2", "3", "4"}});
    // This has to be created after the feature, as the edit refuses a point newer than the feature
    // it changes.
    tag_t newer_point = hx::entity::create_point(part.tag(), {0, 0, 0});
    hx::user()
        .inspect([&] {
            auto d = hx::dialog::current();
            EXPECT_EQ(d.title, "Edit Scale");
            EXPECT_EQ(d.dialog_number, 5484);
            auto v = hx::steps::current();
            // The edit opens on the step that belongs to its type with the stored picks filled in,
            // where a create opens on the body step.
            EXPECT_EQ(v.step, 3);
            EXPECT_EQ(v.selected[0], std::vector<tag_t>{body});
            EXPECT_EQ(v.selected[3], std::vector<tag_t>{csys});
            EXPECT_TRUE(d.item("CSYS Method").sensitive);
            EXPECT_FALSE(steps_sensitive().at(0)) << "editing never uses the body step";
            EXPECT_EQ(d.item("Y Direction").value, "3");
        })
        .choose("Type", {"Uniform"})
        .inspect([] {
            // Uniform does not use the coordinate-system step and an edit does not use the body
            // step, so the type change lands on step 1.
            EXPECT_EQ(hx::steps::current().step, 1);
            EXPECT_FALSE(hx::dialog::current().item("CSYS Method").sensitive);
        })
        .select({newer_point})  // newer than the feature: refused
        .select({point})
        .press("OK");
    EXPECT_EQ(edit(feature), UI_STEPS_OK);
    EXPECT_TRUE(journal().contains_fields("SO_set_visibility_option", {std::to_string(csys), "1"}));
    EXPECT_TRUE(journal().contains_fields("SO_set_visibility_option", {std::to_string(csys), "0"}));
    const auto* s = hx::scale::find(feature);
    EXPECT_EQ(s->type, SCALE_TYPE_UNIFORM);
    EXPECT_EQ(s->point, point);
    EXPECT_EQ(s->bodies, std::vector<tag_t>{body});
}

// The time-stamp filter belongs to the point and vector constructors of the
// point and axis steps; the body and coordinate-system steps have none.
TEST_F(ScaleTest, ThePointAndAxisConstructorsCarryTheTimeStampFilter) {
    // Read as the dialog opens, before a type or a pick is made, so the filters are in place from
    // the start and do not wait for their step to be entered.
    hx::user()
        .inspect([] { EXPECT_EQ(hx::steps::current().constructor_filtered, (std::vector<bool>{false, true, true, false})); })
        .press("Cancel");
    create();
}

TEST_F(ScaleTest, TheCsysMethodBuildsTheCoordinateSystemOfAGeneralScale) {
    tag_t csys = hx::entity::create_object(part.tag(), 45, 0);
    hx::user().choose("Type", {"General"}).select({body});
    step(3);
    hx::user().press("CSYS Method").answer(2);  // cancelled: nothing chosen
    hx::user().press("CSYS Method").select({csys});
    hx::user()
        .inspect([csys] { EXPECT_EQ(hx::steps::current().selected.at(3), std::vector<tag_t>{csys}); })
        .set("X Direction", "2")
        .press("OK");
    create();
    // Each press opens the constructor, the cancelled one included, but only the second fills the
    // step.
    EXPECT_EQ(journal().count("UI_XFORM_construct"), 2u);
    const auto made = journal().named("scale.made").back().fields;
    const auto* s = hx::scale::find(std::stoul(made[0]));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->type, SCALE_TYPE_GENERAL);
    EXPECT_EQ(s->csys, csys);
    EXPECT_EQ(s->factors[SCALE_X], "2");
}

TEST_F(ScaleTest, EditHookStartsTheHostCommand) {
    // Has to come before the FMI call below, which reaches the scale's edit through the methods
    // set up here.
    DD_UI_init_methods();
    tag_t feature = scale_feature({SCALE_TYPE_UNIFORM, point, NULL_TAG, NULL_TAG, {body}, {"1", "1", "1", "1", "1", "1"}});
    // The command is scripted to answer -3, so no dialog is played. As response starts at 0,
    // reading -3 shows that the command's answer was passed back through the hook.
    hx::script_command("Norvik::ModlFeatureUI::Scale", -3);
    int response = 0;
    FMI_invoke_do_edit_dialog(FREC_ask_frec_of_tag(feature), &response);
    EXPECT_EQ(response, -3);
    EXPECT_TRUE(journal().contains_fields("command.edit", {"Norvik::ModlFeatureUI::Scale"}));
    DD_UI_create_scale();
    EXPECT_TRUE(journal().contains_fields("command.create", {"Norvik::ModlFeatureUI::Scale"}));
}

}  // namespace
