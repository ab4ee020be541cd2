// The Cylinder, Cone and Sphere menus as the user drives them: a cone from
// two coaxial arcs turns round when the top lies behind or in the base's
// plane; sizes typed for a method are offered again for that method in the
// same unit system only; a failed creation and an abandoned pass leave no
// mark; "Yes" to the reverse question turns a cylinder's axis round.
#include <gmock/gmock.h>

#include <string>
#include <utility>

#include "earlier_release/solids/ui_feat_cone_menu.h"
#include "hxdefaults/cd.h"
#include "hxentity/kernel_surfaces.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

class PrimitiveMenuTest : public HostTest {
public:
    void SetUp() override {
        HostTest::SetUp();
        use_part("primitives", PART_UNITS_MM);
        // The customer defaults as the built-in values of the methods the tests use.
        const std::pair<const char*, double> defaults[] = {
            {"Model_ConeBaseDiameter_MU", 75}, {"Model_ConeTopDiameter_MU", 0}, {"Model_ConeHeight_MU", 100},
            {"Model_ConeBaseDiameter_EU", 3},  {"Model_ConeTopDiameter_EU", 0}, {"Model_ConeHeight_EU", 4},
            {"Model_ConeHalfAngle", 45},       {"Model_CylinderDiameter_MU", 50}, {"Model_CylinderHeight_MU", 100},
            {"Model_CylinderDiameter_EU", 2},  {"Model_CylinderHeight_EU", 4}};
        for (const auto& [key, value] : defaults) hx::set_customer_default(key, value);
    }
    void use_part(const char* name, int units) {
        part = hx::part::create_part(name, units);
        hx::part::set_work_part(part);
    }
    tag_t arc(double z, double radius) {
        const double centre[3] = {0, 0, z}, normal[3] = {0, 0, 1};
        return hx::kernel::create_arc(part, centre, normal, radius);
    }
    // Marks left by the command, by name.
    std::size_t marks_named(const std::string& name) const {
        std::size_t n = 0;
        for (const auto& e : hx::journal().named("mark.set"))
            if (e.fields.size() > 1 && e.fields[1] == name) ++n;
        return n;
    }
    tag_t part = NULL_TAG;
};

TEST_F(PrimitiveMenuTest, AConeFromArcsTurnsRoundWhenTheTopIsNotInFrontOfTheBase) {
    struct Case {
        const char* name;
        double top_z;
        const char* direction;
        const char* parameters;
    } cases[] = {
        {"top in front", 20, "\"0 0 1\"", "\"20 10 20\""},
        {"top behind", -20, "\"0 0 -1\"", "\"20 10 20\""},
        {"same plane", 0, "\"0 0 -1\"", "\"20 10 0\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal().clear();
        const tag_t base = arc(0, 10), top = arc(c.top_z, 5);
        hx::user().choose("Two Coaxial Arcs").select({base}).select({top}).answer(3).answer(2);
        UI_FEAT_cone_menu();
        EXPECT_TRUE(journal().contains("ui_create_cone1", c.direction));
        EXPECT_TRUE(journal().contains("ui_create_cone1", c.parameters));
    }
}

TEST_F(PrimitiveMenuTest, SizesAreOfferedAgainForTheirMethodAndUnitSystemOnly) {
    // Metric: the user types sizes for "Diameters, Height" and makes one cone.
    hx::user().choose("Diameters, Height").vector(0, 0, 1).type({"80", "10", "90"}).position(0, 0, 0).answer(3)
        .answer(2);
    UI_FEAT_cone_menu();
    // The next cone of that method starts from them; another method from its own values.
    journal().clear();
    hx::user().choose("Diameters, Height").vector(0, 0, 1).answer(3).position(0, 0, 0).answer(3).answer(2);
    UI_FEAT_cone_menu();
    EXPECT_TRUE(journal().contains("ui_create_cone1", "\"80 10 90\""));
    journal().clear();
    hx::user().choose("Diameters, Half Angle").vector(0, 0, 1).answer(3).position(0, 0, 0).answer(3).answer(2);
    UI_FEAT_cone_menu();
    EXPECT_TRUE(journal().contains("ui_create_cone2", "\"75 0 45\""));
    // An inch part offers the English values, untouched by the metric entries.
    use_part("inch", PART_UNITS_INCH);
    journal().clear();
    hx::user().choose("Diameters, Height").vector(0, 0, 1).answer(3).position(0, 0, 0).answer(3).answer(2);
    UI_FEAT_cone_menu();
    EXPECT_TRUE(journal().contains("ui_create_cone1", "\"3 0 4\""));
}

TEST_F(PrimitiveMenuTest, AFailedOrAbandonedPassLeavesNoMarkAndAMadeOneKeepsIt) {
    struct Case {
        const char* name;
        const char* height;  // what the user types
        int made;
    } cases[] = {{"refused height", "-5", 0}, {"made", "100", 1}};  // the refused one first: no mark before it
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        use_part(c.name, PART_UNITS_MM);
        journal().clear();
        hx::user().choose("Diameters, Height").vector(0, 0, 1).type({"75", "0", c.height}).position(0, 0, 0)
            .answer(3).answer(2);
        UI_FEAT_cone_menu();
        int mark = 0;
        UNDO_QJ_ask_next_vis_mark(&mark);
        const char* name = nullptr;
        if (mark != 0) UNDO_QJ_ask_mark_name(mark, &name);
        EXPECT_EQ(mark != 0 && name && std::string(name) == "Cone", c.made == 1);
        EXPECT_EQ(marks_named("Cone"), c.made == 1 ? 2u : 1u);  // a fresh mark for the pass after a made cone
    }
}

TEST_F(PrimitiveMenuTest, YesToTheReverseQuestionTurnsTheCylinderAxisRound) {
    struct Case {
        const char* answer;
        const char* direction;
    } cases[] = {{"Yes", "\"0 0 -1\""}, {"No", "\"0 0 1\""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        journal().clear();
        hx::user().choose("Height, Arc").type({"30"}).select({arc(0, 10)}).choose(c.answer).answer(3).answer(2);
        UI_FEAT_cylinder_menu();
        EXPECT_TRUE(journal().contains("ui_create_cylinder1", c.direction));
        EXPECT_TRUE(journal().contains("ui_create_cylinder1", "\"20\", \"30\""));
    }
}

}  // namespace
