// The free-form editor's shared state: the face dialog's title per option,
// the face outside a pass, and the extraction modes the fit version picks.
#include "sheet_editing/editff_state.h"

#include <gtest/gtest.h>

#include <string>

#include "support/host_fixture.h"

namespace {

class EditffStateTest : public HostTest {};

// Options 11 and 17 expect the same title as option 0, while option 5 expects a single blank, not
// an empty string.
TEST_F(EditffStateTest, EachOptionHasItsFaceDialogTitle) {
    const struct {
        int option;
        const char* title;
    } cases[] = {
        {0, "Edit Freeform"},        {1, "Move Defining Point"}, {2, "Move Pole"},
        {3, "Change Degree"},        {4, "Change Stiffness"},    {5, " "},
        {6, "Change Edge"},          {7, "Trim/Divide"},         {9, "Deform Surface"},
        {10, "Transform Surface"},   {11, "Edit Freeform"},      {17, "Edit Freeform"},
    };
    for (const auto& c : cases) EXPECT_STREQ(editff_option_title(c.option), c.title) << c.option;
    // Sheet boundary gives a null pointer, unlike the blank of option 5, so a caller must test the
    // result before using it as text.
    EXPECT_EQ(editff_option_title(UI_EDITF_SHEET_BOUNDARY), nullptr);
}

TEST_F(EditffStateTest, NoFaceIsEditedOutsideAPass) {
    EXPECT_EQ(get_editff_original_face(), NULL_TAG);
    set_editff_original_face(42);
    EXPECT_EQ(get_editff_original_face(), 42u);
    // Clearing the face restores the state the first expectation starts from.
    set_editff_original_face(NULL_TAG);
    EXPECT_EQ(get_editff_original_face(), NULL_TAG);
}

TEST_F(EditffStateTest, TheFitVersionChoosesTheExtractionModes) {
    EXPECT_EQ(editff_fit_version(), EDITFF_FIT_VERSION_CURRENT);
    // The rows 40 and 39 pin the switch: version 40 still gives modes 12 and 10, version 39 drops
    // to 2 and 0.
    const struct {
        int version, feature_mode, record_mode;
    } cases[] = {{75, 12, 10}, {40, 12, 10}, {39, 2, 0}, {30, 2, 0}};
    for (const auto& c : cases) {
        editff_set_fit_version(c.version);
        EXPECT_EQ(editff_feature_extraction_mode(), c.feature_mode) << c.version;
        EXPECT_EQ(editff_record_extraction_mode(), c.record_mode) << c.version;
    }
    // The version outlives the loop, which leaves it at 30; EXPECT checks do not stop the test, so
    // a mismatch above still reaches this reset.
    editff_set_fit_version(EDITFF_FIT_VERSION_CURRENT);
}

}  // namespace
