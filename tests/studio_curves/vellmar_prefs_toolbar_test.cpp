// The free-form preference toolbar: the preview-resolution combo, the
// menubar's no-history state on a work-part change, and the object-display
// action that recolours selected objects.
#include <gmock/gmock.h>

#include <optional>

#include "hxcore/error.h"
#include "hxdialog/mb.h"
#include "hxdialog/mb_toggle.h"
#include "hxdialog/mt_toolbar.h"
#include "hxdialog/pscm.h"
#include "hxdialog/sel_class.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "hxentity/entity_display.h"
#include "hxentity/uico.h"
#include "hxfeature/frec.h"
#include "hxmodel/modl_prefs.h"
#include "hxpartdoc/part.h"
#include "hxprefs/pman.h"
#include "standin/scripted_user.h"
#include "studio_curves/vellmar_prefs.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

constexpr const char* kCombo = "QJ_VELLMAR_PREVIEW_RESOLUTION";
constexpr int kBlue = 211;

class VellmarToolbarTest : public HostTest {
protected:
    FixturePart part{"model"};

    void TearDown() override {
        // Goes before the host's own teardown. Registering twice registers once, so a combo left
        // behind could turn the next test's registration into a no-op.
        VELLMAR_unregister_preview_resolution_combo();
        HostTest::TearDown();
    }
    static int selected() {
        for (const auto& combo : hx::toolbar::combos())
            if (combo.id == kCombo) return combo.selected;
        // Matches none of the selections the tests expect, so a combo that was not registered
        // fails the comparison instead of looking like entry 0.
        return -2;
    }
    static int stored() {
        int value = 0;
        JAX_MODL_PREFS_get_preview_resolution(&value);
        return value;
    }
    int press_object_display() { return VELLMAR_prefs_obj_disp(48133, nullptr, nullptr); }
    int colour_of(tag_t entity) { return hx::display::state_of(entity).color; }
};

// ---------------------------------------------------------------- combo

struct FirstFillCase {
    const char* name;
    // Empty means that the preference is not set at all, which differs from a set value outside
    // the entries.
    std::optional<int> customer_default;
    int shown;
    // Found by GoogleTest through argument-dependent lookup; a failure then prints the case name
    // instead of the object's raw bytes.
    friend void PrintTo(const FirstFillCase& c, std::ostream* os) { *os << c.name; }
};

class VellmarFirstFillTest : public VellmarToolbarTest, public ::testing::WithParamInterface<FirstFillCase> {};

// A default of 5 is taken as it is. A missing one, 9 and -4 end at 2, and that fallback is written
// to the preference as well as shown.
TEST_P(VellmarFirstFillTest, FirstFillStoresTheDefaultThatTheComboShows) {
    if (GetParam().customer_default) hx::set_preference("Model_Preview_Resolution_Settings", *GetParam().customer_default);
    VELLMAR_register_preview_resolution_combo();
    EXPECT_EQ(selected(), GetParam().shown);
    EXPECT_EQ(stored(), GetParam().shown);
    ASSERT_EQ(hx::toolbar::combos().size(), 1u);
    EXPECT_EQ(hx::toolbar::combos()[0].items.size(), 7u);
}

INSTANTIATE_TEST_SUITE_P(Cases, VellmarFirstFillTest,
                         ::testing::Values(FirstFillCase{"Default", 5, 5}, FirstFillCase{"NoDefault", std::nullopt, 2},
                                           FirstFillCase{"DefaultAboveTheEntries", 9, 2},
                                           FirstFillCase{"DefaultBelowTheEntries", -4, 2}),
                         [](const auto& info) { return info.param.name; });

TEST_F(VellmarToolbarTest, RegisteringTwiceRegistersOnceAndAStoredValueIsOnlyShown) {
    JA_MODL_PREFS_set_preview_resolution(4);
    // Drops the entry made by the setter above, so that the zero count further down speaks for the
    // registration alone.
    journal().clear();
    VELLMAR_register_preview_resolution_combo();
    VELLMAR_register_preview_resolution_combo();
    EXPECT_EQ(journal().count("MT_register_toolbar_combobox"), 1);
    EXPECT_EQ(selected(), 4);
    EXPECT_EQ(journal().count("JA_MODL_PREFS_set_preview_resolution"), 0);

    hx::toolbar::choose(kCombo, "Ultra Fine");
    EXPECT_EQ(stored(), 6);
    // The preferences dialog changed it: the combo follows.
    JA_MODL_PREFS_set_preview_resolution(1);
    VELLMAR_prefs_update_preview_combo();
    EXPECT_EQ(selected(), 1);

    VELLMAR_unregister_preview_resolution_combo();
    EXPECT_TRUE(hx::toolbar::combos().empty());
    VELLMAR_prefs_update_preview_combo();  // nothing registered: nothing to select
    // Counted since the clear above; a selection attempted for the missing combo would take it
    // past two.
    EXPECT_EQ(journal().count("MT_select_toolbar_combobox_value"), 2);
}

TEST_F(VellmarToolbarTest, WorkPartChangeFollowsItsHistoryMode) {
    const tag_t history_free = hx::part::create_part("free");
    hx::part::set_no_history(history_free, true);
    VELLMAR_register_preview_resolution_combo();
    hx::part::set_work_part(history_free);
    EXPECT_TRUE(smUIinState(182));
    // Going back to the fixture's part proves that the state is switched off again and not merely
    // set once.
    hx::part::set_work_part(part.tag());
    EXPECT_FALSE(smUIinState(182));
}

// ---------------------------------------------------------------- object display

TEST_F(VellmarToolbarTest, PreselectedFeatureRecoloursItsTopFaces) {
    const tag_t body = part.solid(3);
    const tag_t feature = part.feature(Norvik::BLOCK_PARMSClassId, "Block", {body});
    // A bystander outside the feature; its face must keep the default colour.
    const tag_t other = part.sheet(1);
    // The selection list is filled beforehand and no user step is scripted, so the action has to
    // take its objects from the list.
    hx::pscm::set_list({feature});
    hx::colour(0, 0, 1);
    EXPECT_EQ(press_object_display(), 0);
    // The feature was selected, yet the colour lands on the faces of its body, and they are not
    // left highlighted.
    for (tag_t face : hx::entity::find(body)->faces) {
        EXPECT_EQ(colour_of(face), kBlue);
        EXPECT_FALSE(DSS_HILT_is_highlighted(face));
    }
    EXPECT_EQ(colour_of(hx::entity::find(other)->faces[0]), ES_DEFAULT_COLOR);
    EXPECT_FALSE(smUIinState(58));
    EXPECT_EQ(journal().count("UI_end_exception_interaction"), 1);
}

TEST_F(VellmarToolbarTest, CancelChangesNoColourAndTheUsersFilterIsKept) {
    const tag_t face = hx::entity::find(part.sheet(1))->faces[0];
    // The user narrows the filter to faces only while selecting.
    SEL_class_filter_s narrowed{};
    narrowed.all_faces = true;
    hx::selection::change_class_filter(narrowed);
    // The face is selected before Cancel, so its unchanged colour comes from the cancel and not
    // from an empty selection.
    hx::user().select({face}).answer(3).press("Cancel");
    press_object_display();
    EXPECT_EQ(colour_of(face), ES_DEFAULT_COLOR);

    // The next use runs with the narrowed filter: a point is refused.
    const tag_t point = hx::entity::create_point(part.tag(), {1, 2, 3});
    hx::user().select({point}).answer(2);
    press_object_display();
    EXPECT_TRUE(journal().contains("selection.refused", std::to_string(point)));
}

TEST_F(VellmarToolbarTest, ObjectDisplayInsideACommandUsesASpecialInteractionAndEndsItOnAnError) {
    // With state 6 on, the action uses the special interaction; the feature test above, which
    // leaves that state alone, ends an exception interaction.
    hx::menubar::set_ui_state(6, true);
    hx::program("SEL_select_class_or_inherit").throws(77);
    // The error reaches the caller, but the interaction must be closed on the way out: one begin,
    // one end, one exit, and state 58 off.
    EXPECT_THROW(press_object_display(), Norvik::Error::Exception);
    EXPECT_EQ(journal().count("UI_begin_special_interaction"), 1);
    EXPECT_EQ(journal().count("UI_end_special_interaction"), 1);
    EXPECT_EQ(journal().count("DSS_ATTN_exit_special_function"), 1);
    EXPECT_FALSE(smUIinState(58));
    EXPECT_TRUE(journal().contains("syslog", "vellmar_prefs_toolbar"));
    // The checks above are non-fatal, so this reset is reached even when one of them fails.
    hx::menubar::set_ui_state(6, false);
}

}  // namespace
