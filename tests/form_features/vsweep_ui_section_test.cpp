// The section element of the variational-sweep dialog: what destroying it
// deletes, which sketch dimensions get an element, and a drag of a section's
// plane, after which the model is back at the default position.
#include <gtest/gtest.h>

#include <string>

#include "form_features/vsweep_fixture.h"
#include "form_features/vsweep_ui_classes.h"
#include "hxdialog/git.h"
#include "hxpartdoc/update.h"
#include "standin/scripted_user.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_object.h"
#include "hxentity/entity.h"
#include "hxentity/rm_state.h"
#include "hxpartdoc/part.h"
#include "standin/journal.h"
#include "support/host_fixture.h"

namespace {

using Norvik::VSWEEP_ui_section;

class VsweepSectionTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("vsweep");
        hx::part::set_work_part(part);
    }

    tag_t part = NULL_TAG;
};

// A curve that could not be copied is a 0 entry among the copies: it is
// passed over, the others go.
TEST_F(VsweepSectionTest, DestroyDeletesEveryCurveCopyAndSkipsMissingOnes) {
    const tag_t first = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
    const tag_t second = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
    const tag_t kept = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
    auto* section = Norvik::OM::ObjectFactory::CreateObject(Norvik::VSWEEP_ui_sectionClassId, 1, nullptr);
    const tag_t copies[] = {first, NULL_TAG, second};
    ASSERT_EQ(OM_replace_tag_elems(section, VSWEEP_ui_section::curvesAttId, 3, copies), 0);

    OM_delete_object(section);

    EXPECT_FALSE(RM_ask_alive_state(first));
    EXPECT_FALSE(RM_ask_alive_state(second));
    EXPECT_TRUE(RM_ask_alive_state(kept));
    EXPECT_FALSE(journal().contains_fields("UPDATE_log_entity_to_delete", {"0"}));
    EXPECT_TRUE(journal().has_subsequence({"UPDATE_log_entity_to_delete", "UPDATE_log_entity_to_delete",
                                           "UPDATE_do_delete_no_update"}));
}

// A section made for the sweep's default position and one for a section
// that has its own value only for width.
class VsweepSectionElementTest : public vsweep_test::VsweepDialogTest {
protected:
    VSWEEP_ui_section* make_section(Norvik::EXP_expression* position, int index) {
        auto* record = static_cast<CONSTR_MNGMT_data_t*>(nullptr);
        return Norvik::VSWEEP_ui_sectionFactory::Create(position, index, parms(), record);
    }

    void destroy(VSWEEP_ui_section* section) {
        OM_delete_object(section);
        UPDATE_do_delete_no_update();
    }
};

// A dimension the section has no value for gets no element: its entry stays
// empty, and the section's operations pass over it.
TEST_F(VsweepSectionElementTest, OnlyDimensionsWithASectionValueGetAnElement) {
    add_sweep_section(100, "40");
    VSWEEP_ui_section* at_default = make_section(parms()->ask_default_exp(), 0);
    VSWEEP_ui_section* at_end = make_section(EXP_ask_object_of_exp(sweep_sections().at(1)->position), 1);
    auto present = [](VSWEEP_ui_section* section) {
        std::vector<bool> out;
        for (auto* element : section->ask_dimensions()) out.push_back(element != nullptr);
        return out;
    };
    EXPECT_EQ(present(at_default), (std::vector<bool>{true, true}));
    EXPECT_EQ(present(at_end), (std::vector<bool>{true, false}));
    EXPECT_TRUE(at_default->is_default_section());
    EXPECT_FALSE(at_end->is_default_section());
    at_end->apply();
    at_end->update();
    // Evaluated at 100 % for its copies, the model is back at 30 % after.
    EXPECT_DOUBLE_EQ(hx::vsweep::evaluations().back(), 30.0);
    double width_now = 0;
    EXP_ask_value_of_exp(width, &width_now);
    EXPECT_DOUBLE_EQ(width_now, 20.0);
    destroy(at_end);
    destroy(at_default);
}

class VsweepUndimensionedSectionTest : public VsweepSectionElementTest {
protected:
    VsweepUndimensionedSectionTest() { dimensioned = false; }
};

TEST_F(VsweepUndimensionedSectionTest, ASketchWithoutDimensionsGivesNoDimensionElements) {
    VSWEEP_ui_section* section = make_section(parms()->ask_default_exp(), 0);
    EXPECT_TRUE(section->ask_dimensions().empty());
    // The profile curve is shown by a copy of its own.
    ASSERT_EQ(section->ask_curves().size(), 1u);
    const tag_t copy = section->ask_curves()[0];
    EXPECT_NE(copy, NULL_TAG);
    EXPECT_NE(copy, profile);
    EXPECT_TRUE(RM_ask_alive_state(copy));
    destroy(section);
}

// Dragging another section's plane previews the sweep at each position and
// puts the model back at the default position when the drag ends.
TEST_F(VsweepSectionElementTest, DraggingASectionsPlanePreviewsAndEndsAtTheDefaultPosition) {
    add_sweep_section(100, "40");
    // Pressed on the plane's handle at the path's end, moved to 90 % and 80 %,
    // released there.
    hx::drag(NULL_TAG, {hx::GesturePoint{100, 0, 0, false}, hx::GesturePoint{90, 0, 0, false},
                        hx::GesturePoint{80, 0, 0, false}, hx::GesturePoint{80, 0, 0, false}});
    auto ok = std::make_unique<hx::FieldAction>();
    ok->field_id = Norvik::VSWEEP_ui_on_path::kWidgetId, ok->item = 2, ok->press = true;
    hx::user().push(std::move(ok));
    EXPECT_EQ(edit(), -2);
    double moved_to = 0;
    EXP_ask_value_of_exp(sweep_sections().at(1)->position, &moved_to);
    EXPECT_NEAR(moved_to, 80.0, 1e-6);
    EXPECT_TRUE(journal().contains("vsweep.preview"));
    EXPECT_DOUBLE_EQ(hx::vsweep::evaluations().back(), 30.0);
    double width_now = 0;
    EXP_ask_value_of_exp(width, &width_now);
    EXPECT_DOUBLE_EQ(width_now, 20.0);
}

}  // namespace
