// Pad, pocket, slot and groove menus: the general dialog from the type
// menu, values kept between runs, the marks taken back on Cancel, the
// creation option on a sheet, the groove face checks and defaults, the
// thru-face check and the Thru Slot flag.
#include <gmock/gmock.h>

#include <optional>
#include <string>
#include <vector>

#include "form_features/ui_feat_pad.h"
#include "form_features/ui_feat_slot.h"
#include "hxdefaults/cd.h"
#include "hxdialog/mt_inspect.h"
#include "hxentity/entity.h"
#include "hxfeature/frec_relations.h"
#include "hxmodel/form_feature_create.h"
#include "hxsteps/ui_steps.h"
#include "hxundo/undo.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using hx::entity::FaceSpec;

class FormFeatureMenuTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part.emplace("block", units);
        block = hx::entity::create_body(part->tag(), false,
                                        {FaceSpec{JQ_SURF_PLANE, {0, 0, 1}, {0, 0, 1}},      // top
                                         FaceSpec{JQ_SURF_PLANE, {1, 0, 0}, {1, 0, 0}},      // side
                                         FaceSpec{JQ_SURF_CYLINDER, {0, 0, 0}, {0, 0, 1}},   // shaft
                                         FaceSpec{JQ_SURF_SPHERE, {0, 0, 2}, {0, 0, 1}},     // dome
                                         FaceSpec{JQ_SURF_PLANE, {0, 1, 0}, {0, 1, 0}}});    // back
        faces = hx::entity::find(block)->faces;
        for (const auto& [key, value] : std::vector<std::pair<std::string, double>>{
                 {"Model_GrooveDiameter_MU", 25.0}, {"Model_GrooveWidth_MU", 13.0},
                 {"Model_GrooveCornerRadius_MU", 2.5}, {"Model_GrooveDiameter_EU", 1.0},
                 {"Model_GrooveWidth_EU", 0.5}, {"Model_GrooveCornerRadius_EU", 0.1}})
            hx::set_customer_default(key, value);
    }
    // The parameter texts the last parameter dialog showed, "Label=text".
    std::vector<std::string> last_parameters() {
        const auto shown = journal().named("parms_dialog");
        if (shown.empty()) return {};
        return {shown.back().fields.begin() + 2, shown.back().fields.end()};
    }
    std::size_t created(const std::string& label, const std::string& option) {
        std::size_t n = 0;
        for (const auto& e : journal().named("form-feature.created"))
            n += e.fields.size() == 2 && e.fields[0] == label && e.fields[1] == option;
        return n;
    }

    int units = PART_UNITS_MM;
    std::optional<FixturePart> part;
    tag_t block = 0;
    std::vector<tag_t> faces;
    Norvik::UICOMP_gen_pad pad_component;
    Norvik::UICOMP_gen_pocket pocket_component;
};

TEST_F(FormFeatureMenuTest, ASecondRectangularPadStartsFromTheFirstsValues) {
    hx::user()
        .choose("Rectangular")
        .select({faces[0]})
        .select({faces[1]})
        .type({"2", "3", "4", "0", "0"})
        .answer(3)  // positioning
        .answer(1)  // Back at the next placement face
        .choose("Rectangular")
        .select({faces[0]})
        .select({faces[1]})
        .answer(2);  // Cancel the parameters: the menu ends
    EXPECT_EQ(UI_FEAT_pad_menu(&pad_component), 2);
    EXPECT_EQ(created("Rectangular Pad", "1"), 1u);
    EXPECT_THAT(last_parameters(), ::testing::ElementsAre("Length=2", "Width=3", "Height=4", "Corner Radius=0",
                                                          "Taper Angle=0"));
    EXPECT_TRUE(journal().contains("mark.set", "Pad"));
}

TEST_F(FormFeatureMenuTest, CancelInPositioningRemovesThePadAndItsMark) {
    hx::user().choose("Rectangular").select({faces[0]}).select({faces[1]}).answer(3).answer(2);
    EXPECT_EQ(UI_FEAT_pad_menu(&pad_component), 2);
    EXPECT_TRUE(journal().contains("ui_create_rect_pad"));
    EXPECT_TRUE(journal().contains("mark.undone", "Pad"));
    EXPECT_FALSE(journal().contains("form-feature.created"));
    EXPECT_EQ(FREC_ask_frec_from_name(part->tag(), "Rectangular Pad"), nullptr);
}

// The creation option: 9 for a pocket on a sheet with the deform
// preference on, 2 on a solid.
TEST_F(FormFeatureMenuTest, APocketOnASheetWithTheDeformPreferenceUsesOption9) {
    const tag_t sheet = part->sheet(1);
    hx::program("BDES_PREF_get_deform_flag").returns(1);
    hx::user()
        .choose("Cylindrical")
        .select({hx::entity::find(sheet)->faces[0]})
        .answer(3)   // parameters as shown
        .answer(3)   // positioning
        .select({faces[0]})
        .answer(3)
        .answer(3)
        .answer(2)   // Cancel at the next placement face
        ;
    EXPECT_EQ(UI_FEAT_pocket_menu(&pocket_component), 2);
    EXPECT_EQ(created("Cylindrical Pocket", "9"), 1u);
    EXPECT_EQ(created("Cylindrical Pocket", "2"), 1u);
}

// General runs the general dialog and comes back to the menu, unless the
// dialog was cancelled.
TEST_F(FormFeatureMenuTest, GeneralReturnsToTheMenuUnlessCancelled) {
    hx::program_next("UI_STEPS_run_application").returns(-2);
    hx::user().choose("General").answer(2);
    EXPECT_EQ(UI_FEAT_pad_menu(&pad_component), 2);
    EXPECT_EQ(journal().count("gt101"), 2u);
    EXPECT_TRUE(journal().contains("UI_STEPS_init_ui_data", "General Pad"));

    hx::program_next("UI_STEPS_run_application").returns(UI_STEPS_CANCEL);
    hx::user().choose("General");
    EXPECT_EQ(UI_FEAT_pad_menu(&pad_component), 2);
    EXPECT_EQ(journal().count("gt101"), 3u);
}

// ------------------------------------------------------------------ slot

TEST_F(FormFeatureMenuTest, RectangularSlotShowsLengthFirstWithItsStartValues) {
    hx::user()
        .press("OK")
        .select({faces[0]})
        .select({faces[1]})
        .inspect([this] {
            EXPECT_THAT(last_parameters(), ::testing::ElementsAre("Length=1", "Width=0.5", "Depth=0.5"));
        })
        .answer(3)
        .answer(3)
        .answer(2);  // Cancel the next placement face ends the command
    UI_FEAT_slot_menu();
    EXPECT_EQ(created("Rectangular Slot", "0"), 1u);
    // The texts go to the host in value order: width, depth, length.
    EXPECT_TRUE(journal().contains("ui_create_rect_slot", "0.5 0.5 1"));
}

// A planar thru face parallel to the horizontal direction is refused and
// asked again; Cancel in the type dialog clears Thru Slot.
TEST_F(FormFeatureMenuTest, ThruFaceParallelToTheHorizontalIsAskedAgain) {
    hx::user()
        .set("Thru Slot", "1")
        .press("OK")
        .select({faces[0]})
        .select({faces[1]})  // horizontal direction along X
        .select({faces[4]})  // normal Y: parallel with X
        .answer(1)
        .answer(2);          // Cancel the thru face ends the command
    UI_FEAT_slot_menu();
    EXPECT_TRUE(journal().contains("message", "Selected face parallel with horizontal direction"));
    EXPECT_EQ(journal().count("UI_MODL_mrpo_refs_sel_menu"), 2u);

    hx::user().inspect([] { EXPECT_EQ(hx::dialog::current().item("Thru Slot").value, "1"); }).press("Cancel");
    UI_FEAT_slot_menu();

    hx::user().inspect([] { EXPECT_EQ(hx::dialog::current().item("Thru Slot").value, "0"); }).press("Cancel");
    UI_FEAT_slot_menu();
}

// ---------------------------------------------------------------- groove

struct GrooveFaceCase {
    const char* name;
    int face;
    const char* message;
};

class GrooveFaceTest : public FormFeatureMenuTest, public ::testing::WithParamInterface<GrooveFaceCase> {};

TEST_P(GrooveFaceTest, AFaceNotCylindricalOrConicalIsRefusedAndAskedAgain) {
    hx::user().choose("Rectangular").select({faces[GetParam().face]}).answer(1).answer(2);
    UI_FEAT_groove_menu();
    EXPECT_TRUE(journal().contains("message", GetParam().message));
    EXPECT_EQ(journal().count("UI_MODL_frefs_sel_menu"), 2u);
    EXPECT_TRUE(undo_is_unlocked());
}

INSTANTIATE_TEST_SUITE_P(Faces, GrooveFaceTest,
                         ::testing::Values(GrooveFaceCase{"sphere", 3, "Spherical face not supported"},
                                           GrooveFaceCase{"plane", 0, "Face must be cylinder or conical"}),
                         [](const auto& info) { return std::string(info.param.name); });

class EnglishGrooveTest : public FormFeatureMenuTest {
protected:
    void SetUp() override {
        units = PART_UNITS_INCH;
        FormFeatureMenuTest::SetUp();
    }
};

TEST_F(EnglishGrooveTest, EnglishPartsStartAtTheEnglishDefaults) {
    hx::user()
        .choose("Rectangular")
        .select({faces[2]})
        .inspect([this] {
            EXPECT_THAT(last_parameters(), ::testing::ElementsAre("Groove Diameter=1", "Width=0.5"));
        })
        .answer(3)
        .answer(3)
        .answer(2);
    UI_FEAT_groove_menu();
    EXPECT_EQ(created("Rectangular Groove", "0"), 1u);
    EXPECT_TRUE(journal().contains("mark.set", "Groove"));
}

}  // namespace
