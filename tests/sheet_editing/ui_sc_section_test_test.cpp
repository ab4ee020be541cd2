// The section-feature test dialog: the section's output shown in the
// selection, objects newer than the feature refused by the collector
// filter, each pick completed into the section, and the collectors off
// again after OK and after Cancel.
#include "sheet_editing/ui_sc_section_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hxdialog/mt_inspect.h"
#include "hxentity/entity.h"
#include "hxfeature/parms_classes.h"
#include "hxmath/math_records.h"
#include "hxsteps/sc_feature_section.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// The members initialise in declaration order, and the tests rest on it: older and seed are
// created before the feature, newer after it. Moving newer above feature would take away the one
// object the filter has to refuse.
class SectionTestDialogTest : public HostTest {
protected:
    FixturePart part{"sections"};
    tag_t older = hx::entity::create_curve(part.tag(), ENTITY_TYPE_LINE);
    tag_t seed = hx::entity::create_curve(part.tag(), ENTITY_TYPE_LINE);
    tag_t feature = part.feature(Norvik::BREP_PARMSClassId, "SECTION");
    tag_t newer = hx::entity::create_curve(part.tag(), ENTITY_TYPE_LINE);
    Norvik::FEATURE_RECORD* frec = FREC_ask_frec_of_tag(feature);

    // The seed curve is the section's one input, so it is what the dialog's selection must show. A
    // test that skips this call runs the dialog on a feature without a section.
    SC_section* give_feature_a_section() {
        const double tolerances[3] = {srfc1.distance_tolerance, srfc1.distance_tolerance, 0.5};
        SC_section* section = hx::collectors::new_section(part.tag(), tolerances, {seed});
        hx::collectors::set_feature_section(feature, section);
        return section;
    }
};

TEST_F(SectionTestDialogTest, ObjectsNewerThanTheFeatureAreRefused) {
    struct Case {
        const char* what;
        tag_t object;
        bool with_feature;
        bool taken;
    };
    // The last two rows pass the same curve: it is refused with the feature's record as client
    // data and taken with null, so the refusal comes from the comparison with the feature.
    const Case cases[] = {
        {"older curve", older, true, true},
        {"newer curve", newer, true, false},
        {"no feature: anything", newer, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(UI_SC_section_test__filter_cb(c.object, nullptr, nullptr, c.with_feature ? frec : nullptr) != 0,
                  c.taken);
    }
}

TEST_F(SectionTestDialogTest, OkAndCancelBothLeaveTheCollectorsOff) {
    give_feature_a_section();
    struct Case {
        const char* button;
        int result;
    };
    // Both passes use the same feature and section, so the Cancel pass also shows that the dialog
    // opens properly again after OK.
    for (const Case& c : {Case{"OK", -2}, Case{"Cancel", -3}}) {
        SCOPED_TRACE(c.button);
        // Queued before the dialog runs, the inspection sees it open with its collectors on. A
        // failing ASSERT in here leaves just the lambda; the button is still pressed.
        hx::user().inspect([this] {
            const hx::dialog::DialogView dialog = hx::dialog::current();
            EXPECT_EQ(dialog.at(0).objects, std::vector<tag_t>{seed}) << "the section's output is shown";
            const UI_SC_data_s* settings = hx::collectors::enabled_settings();
            ASSERT_NE(settings, nullptr);
            EXPECT_EQ(settings->curve_rule_mask, 1135);
            EXPECT_EQ(settings->option, 5);
            EXPECT_EQ(settings->filter_data, frec);
            EXPECT_FALSE(dialog.apply_sensitive);
        });
        hx::user().press(c.button);
        EXPECT_EQ(UI_SC_section_test__edit_dialog(frec), c.result);
        EXPECT_EQ(hx::collectors::enabled_settings(), nullptr);
    }
}

TEST_F(SectionTestDialogTest, APickIsCompletedIntoTheSection) {
    give_feature_a_section();
    // The whole script is queued first, because the dialog call returns only once OK has closed
    // it.
    hx::user().select({older}).select({older}).answer(3).press("OK");
    EXPECT_EQ(UI_SC_section_test__edit_dialog(frec), -2);
    EXPECT_TRUE(journal().contains("UI_SC_complete_section"));
    EXPECT_TRUE(journal().contains("section.complete"));
}

TEST_F(SectionTestDialogTest, FeatureWithoutSectionShowsAnEmptySelection) {
    // No section was given to the feature, so the selection starts empty instead of the dialog
    // failing to open.
    hx::user().inspect([] { EXPECT_TRUE(hx::dialog::current().at(0).objects.empty()); }).press("Cancel");
    EXPECT_EQ(UI_SC_section_test__edit_dialog(frec), -3);
    EXPECT_EQ(hx::collectors::enabled_settings(), nullptr);
}

}  // namespace
