// Resize Face: the Face Type and Size Range rules of the target step, and the
// dialog driven as the user does: one surface kind per run, the size of the
// first target in the field of its kind, the Non-Blend step OK leads to, the
// settings a run leaves for the next.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "hxdialog/mt_inspect.h"
#include "hxentity/analytic_surf.h"
#include "hxentity/entity.h"
#include "hxentity/topology.h"
#include "hxfeature/frec.h"
#include "hxfeature/parms_classes.h"
#include "hxmath/math_records.h"
#include "hxmodelcore/resizef.h"
#include "hxpartdoc/part.h"
#include "hxsteps/ui_steps.h"
#include "sheet_editing/resizef_ui.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

// Index of the dialog item for the selection steps: its value is the current step as text, its
// objects are the faces selected there.
constexpr int kStepsItem = 0;

// Faces come from face(), each on a body of its own, and run() plays the queued user script
// through the dialog. The component lives as long as the test, so two runs in one test share it.
// With component.feature set, the same RESIZEF_ui_create call edits that feature instead of making
// a new one.
class ResizeFaceTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("resize");
        // Factors between millimetres and metres. They have to agree with face(), which divides by
        // 1000, or the typed sizes would not compare with the faces' diameters.
        qxsfac = QXSFAC_s{0.001, 1000.0};  // millimetres
    }

    // A face of the kind, its normal along +Z (sense false) or -Z (sense true).
    tag_t face(int kind, bool sense = false, bool closed = false, double diameter = 10) {
        hx::entity::FaceSpec shape{kind, {0, 0, 0}, {0, 0, sense ? -1.0 : 1.0}};
        const tag_t f = hx::entity::find(hx::entity::create_body(part, false, {shape}))->faces[0];
        hx::entity::Analytic size;
        // The diameter is given in millimetres and the radius is kept in metres: the default 10
        // gives 10 / 2 / 1000 = 0.005.
        size.radius = diameter / 2 / 1000;
        size.closed_u = closed;
        hx::entity::set_analytic(f, size);
        return f;
    }

    // Counts by parameter class, so other features in the part do not disturb the result.
    int features() {
        int n = 0;
        for (tag_t f : hx::part::find_part(part)->features)
            n += OM_check_ptr_class(hx::feature::parms_of(f), Norvik::RESIZEF_PARMSClassId) ? 1 : 0;
        return n;
    }

    // Hands back the dialog's response. The script must be queued beforehand, and it has to end
    // the dialog with an accepted OK or a Cancel.
    int run() {
        int response = 0;
        RESIZEF_ui_create(&component, &response);
        return response;
    }

    tag_t part = NULL_TAG;
    Norvik::UICOMP_resizef component;
};

// What a Face Type entry accepts.
struct FaceTypeCase {
    int entry;
    int kind;
    bool sense, closed;
    bool accepted;
};

TEST_F(ResizeFaceTest, FaceTypeEntriesTakeTheirKindSenseAndClosure) {
    // Sense false counts as concave and true as convex. Entry 3 shows how the conditions combine:
    // concave and closed passes, concave but open fails, and closed but convex fails too. The
    // conic and spherical entries repeat the rule at other indexes, so entry 10 refuses a closed
    // cone of sense false because a Boss must be convex.
    const FaceTypeCase cases[] = {
        {0, JQ_SURF_SPHERE, true, false, true},       // Any
        {1, JQ_SURF_CYLINDER, true, false, true},     // Cylindrical
        {1, JQ_SURF_CONE, false, false, false},
        {2, JQ_SURF_CYLINDER, false, false, true},    // Concave
        {2, JQ_SURF_CYLINDER, true, false, false},
        {3, JQ_SURF_CYLINDER, false, true, true},     // Hole: concave and closed
        {3, JQ_SURF_CYLINDER, false, false, false},
        {3, JQ_SURF_CYLINDER, true, true, false},
        {5, JQ_SURF_CYLINDER, true, true, true},      // Boss: convex and closed
        {5, JQ_SURF_CYLINDER, true, false, false},
        {8, JQ_SURF_CONE, false, true, true},         // conic Hole
        {10, JQ_SURF_CONE, false, true, false},       // conic Boss
        {13, JQ_SURF_SPHERE, false, false, false},    // spherical Convex
        {12, JQ_SURF_SPHERE, false, false, true},     // spherical Concave
    };
    // Zeroed data means a size range of 0, which switches the size rule off, so the verdict
    // depends on the face type alone.
    RESIZEF_data_t data{};
    for (const FaceTypeCase& c : cases) {
        data.face_type = c.entry;
        // The kind passed in is that of the face itself, so a mismatch can only come from the
        // chosen entry.
        EXPECT_EQ(RESIZEF_face_passes(data, face(c.kind, c.sense, c.closed), c.kind), c.accepted)
            << "entry " << c.entry << " kind " << c.kind << " sense " << c.sense << " closed " << c.closed;
    }
}

// The bounds are exclusive. 10% of 20 is 2, so diameters strictly between 18 and 22 pass: 18.1 and
// 21.9 do, 22 does not. 40% of 20 is 8, so 27.9 passes and 28 fails. With 0 percent, or a typed
// value too small to compare with, the rule is off and even 90 passes.
TEST_F(ResizeFaceTest, SizeRangeKeepsFacesNearTheTypedValue) {
    struct Case {
        int percent;
        const char* value;
        double diameter;
        bool accepted;
    };
    const Case cases[] = {
        {10, "20", 21.9, true},    {10, "20", 22, false}, {10, "20", 18.1, true}, {0, "20", 90, true},
        {10, "0.001", 90, true},  // below the distance tolerance
        {40, "20", 27.9, true},    {40, "20", 28, false},
    };
    RESIZEF_data_t data{};
    for (const Case& c : cases) {
        // This field holds the percentage itself, whereas the dialog's Size Range item reports a
        // menu index, as the test of remembered settings shows.
        data.size_range = c.percent;
        std::snprintf(data.diameter, sizeof data.diameter, "%s", c.value);
        std::snprintf(data.half_angle, sizeof data.half_angle, "%s", c.value);
        EXPECT_EQ(RESIZEF_face_passes(data, face(JQ_SURF_CYLINDER, false, false, c.diameter), JQ_SURF_CYLINDER),
                  c.accepted)
            << c.percent << "% of " << c.value << " at " << c.diameter;
    }
}

TEST_F(ResizeFaceTest, AConeShowsItsHalfAngleAndOneKindIsTakenPerRun) {
    const tag_t cone = face(JQ_SURF_CONE), second_cone = face(JQ_SURF_CONE), cylinder = face(JQ_SURF_CYLINDER);
    std::string half_angle;
    // Both flags start opposite to the expected result, so the test cannot pass unless the inspect
    // runs.
    bool diameter_visible = true, half_angle_visible = false;
    // The cone comes first and fixes the kind for the run. The cylinder is then refused, while the
    // second cone shows that further faces of the same kind are still taken.
    hx::user()
        .select({cone})
        .inspect([&] {
            const hx::dialog::DialogView view = hx::dialog::current();
            half_angle = view.item("Half Angle").value;
            half_angle_visible = view.item("Half Angle").visible;
            diameter_visible = view.item("Diameter").visible;
        })
        .select({cylinder})
        .select({second_cone})
        .press("Cancel");
    EXPECT_EQ(run(), UI_STEPS_CANCEL);
    // The size is read from the face and written with six decimals; face() sets no half angle of
    // its own.
    EXPECT_EQ(half_angle, "30.000000");
    EXPECT_TRUE(half_angle_visible);
    EXPECT_FALSE(diameter_visible);
    EXPECT_TRUE(journal().contains_fields("select.refused", {std::to_string(cylinder)}));
    EXPECT_FALSE(journal().contains_fields("select.refused", {std::to_string(second_cone)}));
}

TEST_F(ResizeFaceTest, OkWithBlendCandidatesLeadsToTheNonBlendStepFirst) {
    // The target cylinder's neighbour is a blend.
    const tag_t body = hx::entity::create_body(
        part, false, {{JQ_SURF_CYLINDER, {0, 0, 0}, {0, 0, 1}}, {JQ_SURF_PLANE, {1, 0, 0}, {0, 0, 1}}, {JQ_SURF_PLANE, {2, 0, 0}, {0, 0, 1}}});
    const std::vector<tag_t> faces = hx::entity::find(body)->faces;
    hx::topology::set_face_blend(faces[1], true);
    std::string step_after_ok;
    bool menus_sensitive = true;
    // The first OK does not build anything: it finds the blend beside the target and moves to step
    // 1. The second OK, pressed in that step, makes the feature.
    hx::user()
        .select({faces[0]})
        .set("Diameter", "12")
        .press("OK")
        .inspect([&] {
            const hx::dialog::DialogView view = hx::dialog::current();
            step_after_ok = view.at(kStepsItem).value;
            // Joined with "or", so a false result proves that both menus are insensitive.
            menus_sensitive = view.item("Face Type").sensitive || view.item("Size Range").sensitive;
        })
        .press("OK");
    EXPECT_EQ(run(), UI_STEPS_OK);
    EXPECT_EQ(step_after_ok, "1");
    EXPECT_FALSE(menus_sensitive) << "the menus rest in the Non-Blend step";
    EXPECT_EQ(journal().named("steps.check").size(), 1u);
    // Two presses of OK must still give a single feature.
    EXPECT_EQ(features(), 1);
    skip_balance_check("undo marks");
}

TEST_F(ResizeFaceTest, OkNeedsATargetAndAValueTheHostTakes) {
    const tag_t cylinder = face(JQ_SURF_CYLINDER);
    // The first OK has no target and the second has a target but a negative diameter. Neither
    // closes the dialog, so the script goes on after each and ends with Cancel.
    hx::user().press("OK").select({cylinder}).set("Diameter", "-4").press("OK").press("Cancel");
    EXPECT_EQ(run(), UI_STEPS_CANCEL);
    EXPECT_EQ(journal().named("steps.check").size(), 1u);
    EXPECT_TRUE(journal().contains("CMERR_print_error", std::to_string(RESIZEF_ERR_BAD_VALUE)));
    EXPECT_EQ(features(), 0);
}

TEST_F(ResizeFaceTest, ARunStartsWithTheLastRunsFaceTypeAndSizeRange) {
    std::string face_type, size_range;
    // "@3" picks an entry by index and "<20%" by its label; both happen to read back as "3". The
    // run is cancelled on purpose: the settings must be remembered without an OK.
    hx::user().choose("Face Type", {"@3"}).choose("Size Range", {"<20%"}).press("Cancel");
    run();
    hx::user()
        .inspect([&] {
            face_type = hx::dialog::current().item("Face Type").value;
            size_range = hx::dialog::current().item("Size Range").value;
        })
        .press("Cancel");
    run();
    EXPECT_EQ(face_type, "3");
    EXPECT_EQ(size_range, "3");
}

TEST_F(ResizeFaceTest, AnEditRefusesNewerFacesAndTakesItsOwnTargets) {
    const tag_t cylinder = face(JQ_SURF_CYLINDER);
    hx::user().select({cylinder}).set("Diameter", "12").press("OK");
    ASSERT_EQ(run(), UI_STEPS_OK);
    // From here on run() edits: the component now points to the feature just made.
    component.feature = FREC_ask_frec_of_tag(hx::part::find_part(part)->features.back());
    // Made after the feature, so the edit has to refuse it as a target.
    const tag_t newer = face(JQ_SURF_CYLINDER);
    std::vector<tag_t> targets;
    std::string diameter;
    // The look at the dialog comes before any input, so it shows what the edit loaded from the
    // feature. The change to 14 gives OK something to apply.
    hx::user()
        .inspect([&] {
            targets = hx::dialog::current().at(kStepsItem).objects;
            diameter = hx::dialog::current().item("Diameter").value;
        })
        .select({newer})
        .set("Diameter", "14")
        .press("OK");
    EXPECT_EQ(run(), UI_STEPS_OK);
    EXPECT_THAT(targets, ::testing::ElementsAre(cylinder));
    // The text comes back as it was typed, not reformatted with decimals like the size read from a
    // face.
    EXPECT_EQ(diameter, "12");
    EXPECT_TRUE(journal().contains_fields("select.refused", {std::to_string(newer)}));
    EXPECT_EQ(journal().count("RESIZEF_edit"), 1u);
    skip_balance_check("undo marks");
}

}  // namespace
