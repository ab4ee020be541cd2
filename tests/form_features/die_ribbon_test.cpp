// Ribbon Builder driven as the die designer does: a new ribbon from a
// profile and a view, the side cone and its switch, the view the cone falls
// back to, a refused create, and the edit's answer after OK or Cancel.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "form_features/die_ribbon.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "hxsystem/ldr.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

// Each test queues the scripted user's actions first and then calls a dialog or edit entry, which
// plays them; queueing after the call would leave the dialog without a user. The outcome is then
// read from three places: the part's features, the temporary cones and the journal of host calls.
// Edit tests first get a ribbon by running the create dialog through make_ribbon, then clear the
// journal so that only the edit's calls are judged.
constexpr int kSteps = 0;
constexpr int kFilters = 1;

class RibbonTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("die");
        first = curve({{0, 0, 0}, {10, 0, 0}});
        second = curve({{10, 0, 0}, {10, 10, 0}});
        // Answers lookups by name with the functions linked into the test; other names get null,
        // as for an entry the library does not have.
        hx::loader::set_library_exports([](const char* name) -> void* {
            const std::string entry = name;
            if (entry == "DIE_RIBBON_dialog_uifw") return reinterpret_cast<void*>(&DIE_RIBBON_dialog_uifw);
            if (entry == "DIE_RIBBON_edit_uifw") return reinterpret_cast<void*>(&DIE_RIBBON_edit_uifw);
            return nullptr;
        });
    }
    void TearDown() override {
        // The exports are dropped before the base fixture is torn down, so no later test finds
        // this one's entries.
        hx::loader::set_library_exports({});
        HostTest::TearDown();
    }

    tag_t curve(std::vector<std::array<double, 3>> points) {
        const tag_t c = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
        hx::skin::set_curve_points(c, std::move(points));
        return c;
    }

    std::vector<tag_t> ribbons() {
        std::vector<tag_t> found;
        // A null second argument asks only whether the feature is a ribbon. The result keeps the
        // order of the part's feature list.
        for (tag_t f : hx::part::find_part(part)->features)
            if (hx::die_design::ribbon(f, nullptr)) found.push_back(f);
        return found;
    }

    // A ribbon on the first curve, without a view direction.
    tag_t make_ribbon() {
        // This script is for the create alone, so callers queue their edit's actions after
        // make_ribbon returns.
        hx::user().select({first}).press("OK");
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value; callers check the tag for NULL_TAG instead.
        EXPECT_EQ(DIE_RIBBON_dialog_uifw(&component), -2);
        const std::vector<tag_t> made = ribbons();
        return made.empty() ? NULL_TAG : made.back();
    }

    tag_t part = NULL_TAG, first = NULL_TAG, second = NULL_TAG;
    Norvik::UICOMP_ribbon_builder component;
};

TEST_F(RibbonTest, ProfileAndViewMakeOneRibbon) {
    // The step is changed before the vector is given, so that the vector becomes the view
    // direction while the profile keeps just the two curves.
    hx::user()
        .select({first, second})
        .set(kSteps, "1")
        .choose(kFilters, {"Vector"})
        .vector(0, 0, 1)
        .press("OK");
    EXPECT_EQ(DIE_RIBBON_dialog_uifw(&component), -2);
    const std::vector<tag_t> made = ribbons();
    ASSERT_EQ(made.size(), 1u);
    hx::die_design::Ribbon ribbon;
    ASSERT_TRUE(hx::die_design::ribbon(made[0], &ribbon));
    EXPECT_THAT(ribbon.profile, ::testing::ElementsAre(first, second));
    EXPECT_NE(ribbon.view_direction, NULL_TAG);
    // The script types no distance, so "10" is what the dialog supplies by itself.
    EXPECT_EQ(ribbon.offset_distance, "10");
    EXPECT_EQ(ribbon.side, 0);
    EXPECT_TRUE(hx::temp::cones().empty());
}

TEST_F(RibbonTest, SwitchOffsetSideRedrawsTheConeOnTheOtherSide) {
    // Without the host's offset placement the cone stands across the profile.
    hx::program("DIE_RIBBON_ask_side_indicator_vector").returns(1);
    std::vector<hx::temp::Cone> before, after;
    // The cones are copied while the dialog is still open, once on each side of the switch,
    // because none are left to read after it ends.
    hx::user()
        .select({first})
        .inspect([&] { before = hx::temp::cones(); })
        .press("Switch Offset Side")
        .inspect([&] { after = hx::temp::cones(); })
        .press("Cancel");
    DIE_RIBBON_dialog_uifw(&component);
    ASSERT_EQ(before.size(), 1u);
    ASSERT_EQ(after.size(), 1u);
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(after[0].direction[i], -before[0].direction[i]) << i;
    // The profile runs along X, so a cone across it must have a Y part. Without this check a zero
    // direction would pass the loop above, since 0 equals -0.
    EXPECT_NE(before[0].direction[1], 0.0);
    EXPECT_TRUE(ribbons().empty());
}

TEST_F(RibbonTest, ConeWithoutViewDirectionIsSeenAlongMinusZ) {
    const tag_t ribbon = make_ribbon();
    ASSERT_NE(ribbon, NULL_TAG);
    journal().clear();
    // An edit places the cone across the profile (no offset placement).
    hx::user().press("Cancel");
    DIE_RIBBON_edit_uifw(hx::feature::record(ribbon), &component);
    EXPECT_TRUE(journal().contains_fields("die.perpendicular", {"0", "0", "0", "-1"}));
    EXPECT_FALSE(journal().contains("DIE_RIBBON_ask_side_indicator_vector"));
}

TEST_F(RibbonTest, RefusedCreateResetsSnapshotsAndMakesNothing) {
    hx::program_next("DIEENG_create_frec").returns(1170099);
    // The refused OK leaves the dialog open, so the script needs a Cancel to end it.
    hx::user().select({first}).press("OK").press("Cancel");
    DIE_RIBBON_dialog_uifw(&component);
    EXPECT_TRUE(journal().contains("CMP_RT_reset_snapshots"));
    EXPECT_TRUE(ribbons().empty());
}

// The edit through the host's command: its answer, and whether the ribbon is
// logged for update.
struct EditCase {
    const char* button;
    int response;
    bool updated;
};

// GoogleTest finds this by the type's namespace and shows the button's name for a failing case
// instead of raw bytes.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.button; }

// RibbonTest already brings in the GoogleTest base class, so only the parameter interface is
// added; TestWithParam would bring in a second one.
class RibbonEditTest : public RibbonTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(RibbonEditTest, AnswersAndLogsAsTheUserLeft) {
    const EditCase& c = GetParam();
    const tag_t ribbon = make_ribbon();
    ASSERT_NE(ribbon, NULL_TAG);
    journal().clear();
    hx::user().press(c.button);
    int response = 0;
    // The return value is 0 for both buttons; which one was pressed shows only in the response, 3
    // for OK and 2 for Cancel.
    EXPECT_EQ(DIE_RIBBON_edit(hx::feature::record(ribbon), &response), 0);
    EXPECT_EQ(response, c.response);
    EXPECT_EQ(journal().contains("UPDATE_log_object_to_update"), c.updated);
    EXPECT_EQ(journal().contains("ribbon.updated"), c.updated);
}

INSTANTIATE_TEST_SUITE_P(Buttons, RibbonEditTest,
                         ::testing::Values(EditCase{"OK", 3, true}, EditCase{"Cancel", 2, false}));

}  // namespace
