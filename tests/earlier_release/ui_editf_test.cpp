// Delete Feature, Assign Solid Density and Subdivide Face as the user
// drives them: the density's units and their conversions, refusals of bad
// densities and of solids with a material, the ways out of Delete Feature,
// and the face picks Subdivide Face refuses.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "earlier_release/solids/ui_editf.h"
#include "hxentity/entity.h"
#include "hxentity/solid_density.h"
#include "hxfeature/frec.h"
#include "hxmath/math_records.h"
#include "hxmodel/divide.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

// The part is not built in a set-up step: a test calls make_part itself, so it can choose the
// part's units first. Until then both tags are NULL_TAG and face() has no body to read.
class EditfTest : public HostTest {
public:
    // Calling this again replaces part and body. A test that loops over units therefore gets a new
    // body in a new work part, and a density it reads back cannot be one set on the previous
    // round's body.
    void make_part(int units = PART_UNITS_MM) {
        part = hx::part::create_part("editf", units);
        hx::part::set_work_part(part);
        body = hx::entity::create_body(part, false, 2);
    }
    // Looks the body up at the time of the call and dereferences the result unchecked, so
    // make_part must have run. The cast turns a negative i into a huge index.
    tag_t face(int i) const { return hx::entity::find(body)->faces[static_cast<std::size_t>(i)]; }
    tag_t part = NULL_TAG, body = NULL_TAG;
};

// ---- density units -------------------------------------------------------------

TEST(EditfDensityUnits, EveryConversionGoesBackWhereItCameFrom) {
    for (int from = 1; from <= 4; ++from)
        for (int to = 1; to <= 4; ++to) {
            // The sixteen pairs include from == to. A round trip multiplies by two rounded
            // factors, hence the tolerance of 1e-9, while equal units must hand back the very same
            // double, so that case is compared exactly.
            const double there = UI_EDITF_convert_density(2.5, from, to);
            EXPECT_NEAR(UI_EDITF_convert_density(there, to, from), 2.5, 1e-9) << from << " -> " << to;
            if (from == to) { EXPECT_EQ(there, 2.5); }
        }
    EXPECT_EQ(UI_EDITF_convert_density(1.0, UI_EDITF_LB_IN3, UI_EDITF_G_CM3), 27.679899962366484);
    EXPECT_EQ(UI_EDITF_convert_density(3.0, UI_EDITF_G_CM3, UI_EDITF_KG_M3), 3000.0);
    EXPECT_EQ(UI_EDITF_convert_density(3.0, 0, UI_EDITF_KG_M3), 3.0) << "an unknown code converts nothing";
}

// The part's units choose the starting units; the current density is
// converted to them. OK picks a solid, which gets the density shown.
TEST_F(EditfTest, DensityStartsInThePartsUnits) {
    struct Case {
        int part_units;
        const char* cue;
        int units;
        double density;
    };
    // Both rows start from 7.8 with unit code 3, grams per cubic centimeter. The metric part shows
    // it unchanged; the inch part converts it to code 1, 7.8 * 0.036127298196872, or about 0.2818
    // pounds per cubic inch.
    const Case cases[] = {
        {PART_UNITS_MM, "Solid Density units - Grams/Cubic Centimeters", 3, 7.8},
        {PART_UNITS_INCH, "Solid Density units - Lbs/Cubic Inches", 1, 7.8 * 0.036127298196872},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cue);
        make_part(c.part_units);
        // qxdens is global state that outlives a run of the command, so it is set again in each
        // round for both rows to start from the same density.
        qxdens.density = 7.8;
        qxdens.units = 3;
        journal().clear();
        // The script is queued before the command runs and is consumed in order: OK in the density
        // dialog, the pick of the body, answer 3 to finish the selection, then Cancel in the
        // dialog that comes back, which ends the command.
        hx::user().press("OK").select({body}).answer(3).press("Cancel");
        UI_EDITF_solid_density();
        EXPECT_TRUE(journal().contains("mtDialog", c.cue));
        const hx::density::Density* set = hx::density::density_of(body);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->units, c.units);
        EXPECT_NEAR(set->value, c.density, 1e-12);
        EXPECT_EQ(masprp.units, c.units);
    }
}

TEST_F(EditfTest, DensityNotAboveZeroIsRefusedAndTheOldValueStays) {
    make_part();
    qxdens.density = 2;
    qxdens.units = 3;
    for (const char* typed : {"0", "-1"}) {
        SCOPED_TRACE(typed);
        journal().clear();
        // The first OK meets the refusal and answer(1) closes the message. The second OK accepts
        // the dialog as it came back, so the body gets 2 and not the typed value.
        hx::user().set("Solid Density", typed).press("OK").answer(1).press("OK").select({body}).answer(3).press(
            "Cancel");
        UI_EDITF_solid_density();
        EXPECT_TRUE(journal().contains_fields("message", {"message", "", "Density must be positive"}));
        ASSERT_NE(hx::density::density_of(body), nullptr);
        EXPECT_EQ(hx::density::density_of(body)->value, 2.0) << "the dialog came back with the old density";
        // The body is shared by both rounds and already holds 2 when "-1" is tried, so the value
        // alone would prove little there. The count, taken from a journal cleared per round, shows
        // one density set after the refusal and none before it.
        EXPECT_EQ(journal().count("ES_set_solid_density"), 1u);
    }
}

TEST_F(EditfTest, UnitsChangeConvertsTheShownDensity) {
    make_part(PART_UNITS_INCH);
    qxdens.density = 1;
    qxdens.units = 1;
    // The inch part starts in pounds per cubic inch with a density of 1. Choosing grams turns the
    // shown 1 into 27.679899962366484, and that converted number with unit code 3 is what the
    // picked body receives.
    hx::user().press("Change Units").choose("Grams - Centimeters").press("OK").select({body}).answer(3).press(
        "Cancel");
    UI_EDITF_solid_density();
    ASSERT_NE(hx::density::density_of(body), nullptr);
    EXPECT_EQ(hx::density::density_of(body)->units, 3);
    EXPECT_EQ(hx::density::density_of(body)->value, 27.679899962366484);

    // Back in the units menu keeps the units; Cancel there ends the command.
    journal().clear();
    hx::user().press("Change Units").answer(1).press("Change Units").answer(2);
    UI_EDITF_solid_density();
    // The dialog is shown once at the start and once more after Back in the units menu. Cancel in
    // the second menu ends the command, so there is no third dialog and no selection of solids.
    EXPECT_EQ(journal().count("mtDialog"), 2u);
    EXPECT_EQ(journal().count("SEL_select_multiple"), 0u);
}

TEST_F(EditfTest, SolidsWithAMaterialKeepTheirDensity) {
    make_part();
    const tag_t other = hx::entity::create_body(part, false, 1);
    hx::density::assign_material(other, body);  // any tag stands for the material
    // The script offers the solid with the material first and expects the selection to refuse it,
    // then picks the plain body in the same selection. One pass thus covers both the refusal and
    // the normal path.
    hx::user().press("OK").refused_pick(other).select({body}).answer(3).press("Cancel");
    UI_EDITF_solid_density();
    EXPECT_TRUE(journal().contains_fields("status", {"Solid has a material. Modify material density."}));
    EXPECT_EQ(hx::density::density_of(other), nullptr);
    EXPECT_NE(hx::density::density_of(body), nullptr);

    // A material the body got after the pick is found before the density is set.
    journal().clear();
    hx::program("PHYS_MAT_ask_mat_from_geom").does([] {}).returns(0).out(1, 77);
    hx::user().press("OK").answer(3).press("Cancel");
    UI_EDITF_solid_density();
    EXPECT_EQ(journal().count("ES_set_solid_density"), 0u);
}

// ---- Delete Feature -------------------------------------------------------------

TEST_F(EditfTest, DeleteWaysOutDeleteNothing) {
    make_part();
    const tag_t block = hx::feature::create_feature(part, {Norvik::BLOCK_PARMSClassId, "Block", {body}});
    struct Case {
        const char* name;
        int confirm;  // what the host's confirmation answers
        std::function<void()> script;
    };
    const Case cases[] = {
        {"cancel in the selection", -2, [] { hx::user().answer(2); }},
        {"OK with nothing chosen", -2, [] { hx::user().answer(3); }},
        {"cancel in the confirmation", -3, [&] { hx::user().select({block}).answer(3); }},
        {"back in the confirmation", -4, [&] { hx::user().select({block}).answer(3).answer(1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal().clear();
        hx::program("DELETE_CM_confirm_delete").returns(c.confirm);
        c.script();
        UI_EDITF_delete();
        EXPECT_NE(FREC_ask_frec_of_tag(block), nullptr);
        EXPECT_EQ(journal().count("ui_delete_feature"), 0u);
        // The flag is set twice for each selection shown. Comparing the two counts, and not a
        // fixed number, also covers the row in which Back shows the selection a second time.
        EXPECT_EQ(journal().count("set_iset_flag"), 2u * journal().count("UI_MODL_frec_selection"));
    }
}

TEST_F(EditfTest, DeleteFailureIsReportedAndTheMarkStays) {
    make_part();
    const tag_t block = hx::feature::create_feature(part, {Norvik::BLOCK_PARMSClassId, "Block", {body}});
    // A nonzero result from the delete stands for failure; the same number must then turn up in
    // the cmerr entry below.
    hx::program("ui_delete_feature").returns(670001);
    hx::user().select({block}).answer(3);
    UI_EDITF_delete();
    EXPECT_TRUE(journal().contains("cmerr", "670001"));
    EXPECT_TRUE(journal().contains("UNDO_QJ_set_mark", "Delete Feature"));
    // The failed delete leaves its undo mark in place, which the fixture's balance check would
    // otherwise report at the end of the test.
    skip_balance_check("undo marks");
}

// ---- Subdivide Face ---------------------------------------------------------------

TEST_F(EditfTest, SubdivideRefusesOccurrencesOutsideTheScenarioApplication) {
    make_part();
    hx::program("OCC_is_entity_occurrence").returns(1);
    // After the face is refused, answer(1) closes the message and answer(2) cancels the face
    // selection that follows, which ends the command.
    hx::user().select({face(0)}).answer(1).answer(2);
    UI_EDITF_subdivide_face();
    EXPECT_TRUE(journal().contains_fields("message", {"message", "", "Cannot subdivide an occurrence"}));
    EXPECT_EQ(journal().count("gt101"), 0u);
}

// In the scenario application a pass that divides logs its mark; a pass
// ended without a divide deletes it.
TEST_F(EditfTest, SubdivideInTheScenarioLogsTheDividingPassOnly) {
    make_part();
    const tag_t curve = hx::entity::create_curve(part, 9);
    hx::program("QJUTILSINT_is_scenario_app").returns(1);
    // In the first pass, answer(3) without a curve brings up "No curves selected", answer(1)
    // closes it and the curve is then picked, which divides the face. The final answer(2) leaves
    // the second pass at its face selection. That gives two marks set, one logged for the dividing
    // pass and one deleted for the other.
    hx::user().select({face(0)}).choose("Maintain").answer(3).answer(1).select({curve}).answer(2);
    UI_EDITF_subdivide_face();
    EXPECT_TRUE(journal().contains("MODL_divide_face", ", 1, "));
    EXPECT_EQ(journal().count("SFMOD__set_new_invis_mark"), 2u);
    EXPECT_EQ(journal().count("sfmod.last-mark"), 1u);
    EXPECT_EQ(journal().count("SFMOD__delete_mark"), 1u);
    EXPECT_TRUE(journal().contains_fields("message", {"message", "", "No curves selected"}));
    // The logged mark of the dividing pass outlives the command, so marks set and deleted do not
    // balance here.
    skip_balance_check("undo marks");
}

}  // namespace
