// Law extension: the reference step (faces, the face limit, a plane), the
// base-curve checks and their messages, the spine and the law dialogs, the
// remembered law values, feature errors and the roll-back of a failed create.
#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "frame/extnd_law_ui.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeature/frec.h"
#include "hxfeature/parms_classes.h"
#include "hxmodelgeom/skin_profile.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using Points = std::vector<std::array<double, 3>>;

constexpr const char* kFirstFace = "Law Extension*Select face*Measure Angle from Plane";
constexpr const char* kNextFace = "Law Extension*Select next face";
constexpr const char* kBaseCurve = "Law Extension*Select base curve string";
constexpr const char* kSpine = "Law Extension*Select spine curve string";
constexpr const char* kLengthLaw = "Law Extension*Choose Law length option";
constexpr const char* kAngleLaw = "Law Extension*Choose Law angle option";

class ExtndLawTest : public HostTest {
protected:
    FixturePart part{"plate"};
    tag_t sheet = part.sheet(2);  // faces at (0, 0, 0) and (1, 0, 0), normal +Z
    tag_t face = hx::entity::find(sheet)->faces[0];
    tag_t on_face = line({{-0.5, 0, 0}, {0.5, 0, 0}});

    tag_t line(Points points) {
        tag_t curve = hx::entity::create_curve(part.tag(), ENTITY_TYPE_LINE);
        hx::skin::set_curve_points(curve, std::move(points));
        return curve;
    }
    int law_extensions() {
        int count = 0, found = 0;
        FEATURE_RECORD_p_t* frecs = nullptr;
        FREC_ask_frecs_of_part(part.tag(), &count, &frecs);
        for (int i = 0; i < count; ++i)
            if (FREC_ask_parms_of_frec(frecs[i])->ClassId() == Norvik::EXTND_LAW_feature_parmsClassId) ++found;
        SM_free(frecs);
        return found;
    }
    // The user's steps from the reference to the angle law.
    void pick_face_and_curve(tag_t reference, tag_t base) {
        hx::user().select({reference}).answer(3).select({base});
    }
    void no_spine_and_laws(std::vector<std::string> length, std::vector<std::string> angle) {
        hx::user().answer(3).type(std::move(length)).type(std::move(angle));
    }
    void give_plane(std::vector<std::string> normal_and_point) { hx::user().answer(4).type(std::move(normal_and_point)); }
    // The titles of the step menus and dialogs, in order.
    std::vector<std::string> menus() {
        std::vector<std::string> titles;
        for (const auto& e : journal().named("menu")) titles.push_back(e.fields.at(0));
        return titles;
    }
    std::vector<std::string> law_dialog(int index) { return journal().named("law.dialog").at(index).fields; }
    std::vector<std::string> messages() {
        std::vector<std::string> texts;
        for (const auto& e : journal().named("message")) texts.push_back(e.fields.back());
        return texts;
    }
};

TEST_F(ExtndLawTest, CreatesOnAFaceAndStartsAgainWithAFreshSelection) {
    pick_face_and_curve(face, on_face);
    no_spine_and_laws({"5", "6"}, {"10", "20"});
    hx::user().answer(1);  // Back at the new reference step ends the command
    int response = 0;
    EXTND_LAW_ui_method(&response);

    EXPECT_EQ(response, 1);
    EXPECT_EQ(law_extensions(), 1);
    EXPECT_TRUE(journal().contains("mark.set", "Law Extension"));
    EXPECT_TRUE(journal().has_subsequence({"mark.set", "EXTND_LAW_pi_method", "DSS_REGEN_regen_object"}));
    EXPECT_FALSE(journal().contains("mark.undone"));
    // The curve lies on the face: it is bound to the face's surface.
    EXPECT_TRUE(journal().contains("k43167", ", 2"));
    EXPECT_TRUE(journal().contains_fields("law_extension.inputs", {"1", "5", "10", "0 0 0", "0 0 0", "no spine"}));
    // Without a spine both law dialogs run without one, with the first-run values.
    EXPECT_EQ(journal().count("MODL_law_ui_c_sp_pm"), 0u);
    EXPECT_THAT(law_dialog(0), ::testing::ElementsAre("plain", kLengthLaw, "1", "1", "no spine"));
    EXPECT_THAT(law_dialog(1), ::testing::ElementsAre("plain", kAngleLaw, "0", "0", "no spine"));
    EXPECT_THAT(menus(), ::testing::ElementsAre(kFirstFace, kNextFace, kBaseCurve, kSpine, kFirstFace));
    EXPECT_TRUE(messages().empty());
}

TEST_F(ExtndLawTest, SpineRunsTheSpineLawDialogsAndReachesTheFeature) {
    tag_t spine = line({{0, -1, 0}, {0, 1, 0}});
    pick_face_and_curve(face, on_face);
    hx::user().select({spine}).type({"2", "2"}).type({"0", "45"}).answer(2);
    int response = 0;
    EXTND_LAW_ui_method(&response);

    EXPECT_EQ(response, 2);
    EXPECT_EQ(journal().count("MODL_law_ui_pm_cre"), 0u);
    EXPECT_THAT(law_dialog(0), ::testing::ElementsAre("spine", kLengthLaw, "1", "1", "1"));
    EXPECT_THAT(law_dialog(1), ::testing::ElementsAre("spine", kAngleLaw, "0", "0", "1"));
    EXPECT_TRUE(journal().contains_fields("law_extension.inputs", {"1", "2", "0", "0 0 0", "0 0 0", "spine"}));
    EXPECT_EQ(law_extensions(), 1);
}

TEST_F(ExtndLawTest, HundredFacesEndTheReferenceStepWithoutAnAnswer) {
    FixturePart big{"big"};
    std::vector<tag_t> faces = hx::entity::find(big.sheet(100))->faces;
    for (tag_t f : faces) hx::user().select({f});
    hx::user().answer(2);  // taken by the base-curve dialog: Cancel ends the command
    int response = 0;
    EXTND_LAW_ui_method(&response);

    EXPECT_EQ(response, 2);
    EXPECT_EQ(journal().count("b1073"), faces.size());
    EXPECT_EQ(menus().back(), kBaseCurve);
}

TEST_F(ExtndLawTest, BackTakesFacesAndStepsBack) {
    tag_t other = hx::entity::find(sheet)->faces[1];
    hx::user()
        .select({face})
        .answer(1)          // takes the face back: the menu asks for a face or a plane again
        .select({other})
        .answer(3)
        .answer(1)          // Back in the base-curve step: the reference step, no faces chosen
        .answer(2);
    int response = 0;
    EXTND_LAW_ui_method(&response);

    EXPECT_EQ(response, 2);
    EXPECT_THAT(menus(), ::testing::ElementsAre(kFirstFace, kNextFace, kFirstFace, kNextFace, kBaseCurve, kFirstFace));
    EXPECT_TRUE(journal().contains("gt310", std::to_string(face)));
    EXPECT_TRUE(journal().contains("gt310", std::to_string(other)));
    EXPECT_EQ(law_extensions(), 0);
}

// A refused base curve shows its message and asks for the curve again.
struct CurveCase {
    const char* name;
    Points points;
    Points second;  // a second curve of the profile, when not empty
    bool on_plane;  // reference plane with normal +Z instead of the face
    const char* message;
};
void PrintTo(const CurveCase& c, std::ostream* os) { *os << c.name; }

class ExtndLawCurveTest : public ExtndLawTest, public ::testing::WithParamInterface<CurveCase> {};

TEST_P(ExtndLawCurveTest, RefusedCurveShowsItsMessageAndAsksAgain) {
    const CurveCase& c = GetParam();
    std::vector<tag_t> curves{line(c.points)};
    if (!c.second.empty()) curves.push_back(line(c.second));
    if (c.on_plane)
        give_plane({"0", "0", "3", "0", "0", "0"});
    else
        hx::user().select({face}).answer(3);
    hx::user().select(curves).answer(1).answer(2);  // the message box's OK, then Cancel in the repeated step
    int response = 0;
    EXTND_LAW_ui_method(&response);

    EXPECT_EQ(response, 2);
    EXPECT_THAT(messages(), ::testing::ElementsAre(c.message));
    std::vector<std::string> titles = menus();
    EXPECT_EQ(std::count(titles.begin(), titles.end(), std::string(kBaseCurve)), 2);
    EXPECT_EQ(std::count(titles.begin(), titles.end(), std::string(kSpine)), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Checks, ExtndLawCurveTest,
    ::testing::Values(
        CurveCase{"ZeroLength", {{0.2, 0, 0}, {0.2, 0, 0}}, {}, false, "Curve is zero length"},
        CurveCase{"AboveTheFace", {{0, 0, 5}, {1, 0, 5}}, {}, false, "Curve is not on surface"},
        CurveCase{"Gap", {{0, 0, 0}, {0.5, 0, 0}}, {{0.7, 0, 0}, {1, 0, 0}}, false,
                  "Failed to form a smooth curve from profile"},
        CurveCase{"LineAlongNormal", {{0, 0, 0}, {0, 0, 4}}, {}, true, "Curve is perpendicular to reference plane"},
        CurveCase{"PlaneHoldsNormal", {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}}, {}, true,
                  "Curve is perpendicular to reference plane"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExtndLawTest, PlaneReferenceShowsTheAngleReferenceAndPassesTheUnitNormal) {
    tag_t base = line({{0, 0, 0}, {4, 0, 0}});
    give_plane({"0", "0", "2", "0", "0", "0"});
    hx::user().select({base});
    no_spine_and_laws({"3", "3"}, {"0", "0"});
    hx::user().answer(2);
    int response = 0;
    EXTND_LAW_ui_method(&response);

    // Mid-point (2, 0, 0), tangent +X: "0" along X x Z = -Y, "90" along +Z, one unit away.
    EXPECT_TRUE(journal().contains_fields("attention.label", {"0", "2 -1 0"}));
    EXPECT_TRUE(journal().contains_fields("attention.label", {"90", "2 0 1"}));
    EXPECT_TRUE(journal().contains_fields("law_extension.inputs", {"0", "3", "0", "0 0 1", "0 0 0", "no spine"}));
    EXPECT_EQ(law_extensions(), 1);
}

// A plane without a direction is no reference: the menu asks again, and the
// curve is then checked against the plane given next.
TEST_F(ExtndLawTest, PlaneWithoutADirectionReturnsToTheMenu) {
    give_plane({"0", "0", "0", "0", "0", "0"});
    give_plane({"0", "0", "3", "0", "0", "0"});
    hx::user().select({line({{0, 0, 0}, {0, 0, 4}})}).answer(1).answer(2);
    int response = 0;
    EXTND_LAW_ui_method(&response);
    EXPECT_THAT(menus(), ::testing::ElementsAre(kFirstFace, "Specify Angle Reference Plane", kFirstFace,
                                                "Specify Angle Reference Plane", kBaseCurve, kBaseCurve));
    EXPECT_THAT(messages(), ::testing::ElementsAre("Curve is perpendicular to reference plane"));
}

TEST_F(ExtndLawTest, VectorDialogBackReturnsToTheMenu) {
    hx::user().answer(4).answer(1).answer(2);
    int response = 0;
    EXTND_LAW_ui_method(&response);
    EXPECT_EQ(response, 2);
    EXPECT_THAT(menus(), ::testing::ElementsAre(kFirstFace, "Specify Angle Reference Plane", kFirstFace));
}

TEST_F(ExtndLawTest, NonCurvePickIsReportedAndTheStepRepeats) {
    hx::user().select({face}).answer(3).select({sheet}).answer(2);
    int response = 0;
    EXTND_LAW_ui_method(&response);
    EXPECT_EQ(response, 2);
    EXPECT_TRUE(journal().contains("error.print", std::to_string(CMP_ERR_NOT_A_CURVE)));
}

struct FeatureErrorCase {
    int error;
    const char* message;
};
void PrintTo(const FeatureErrorCase& c, std::ostream* os) { *os << "error " << c.error; }

class ExtndLawFeatureErrorTest : public ExtndLawTest, public ::testing::WithParamInterface<FeatureErrorCase> {};

TEST_P(ExtndLawFeatureErrorTest, FeatureErrorShowsItsMessageAndRollsBack) {
    hx::program("EXTND_LAW_pi_method").out(7, GetParam().error);  // the error out
    pick_face_and_curve(face, on_face);
    no_spine_and_laws({"1", "1"}, {"0", "0"});
    hx::user().answer(1).answer(2);
    int response = 0;
    EXTND_LAW_ui_method(&response);

    EXPECT_THAT(messages(), ::testing::ElementsAre(GetParam().message));
    EXPECT_TRUE(journal().has_subsequence({"mark.set", "EXTND_LAW_pi_method", "mark.undone", "message"}));
    EXPECT_FALSE(journal().contains("DSS_REGEN_regen_object"));
}

INSTANTIATE_TEST_SUITE_P(Errors, ExtndLawFeatureErrorTest,
                         ::testing::Values(FeatureErrorCase{2, "Maximum size exceeded"},
                                           FeatureErrorCase{4, "User abort"},
                                           FeatureErrorCase{5, "Unable to construct the extended curve"},
                                           FeatureErrorCase{6, "Illegal spine defined"},
                                           FeatureErrorCase{7, "Invalid local coordinate system"},
                                           FeatureErrorCase{8, "Failed to form a smooth sheet from input faces"},
                                           FeatureErrorCase{3, "Unable to construct surface"}));

// A host exception from the feature call passes through the command, which
// takes the attempt back and releases its profiles and laws on the way out
// (the fixture finds any block left allocated).
TEST_F(ExtndLawTest, HostExceptionInCreateRollsBackAndReleases) {
    hx::program("EXTND_LAW_pi_method").throws(ERROR_INTERNAL_CODE);
    pick_face_and_curve(face, on_face);
    no_spine_and_laws({"1", "1"}, {"0", "0"});
    int response = 0;
    try {
        EXTND_LAW_ui_method(&response);
        ADD_FAILURE() << "the host exception did not pass through";
    } catch (const Norvik::Error::Exception& e) {
        EXPECT_EQ(e.askCode(), ERROR_INTERNAL_CODE);
    }
    EXPECT_TRUE(journal().has_subsequence({"mark.set", "EXTND_LAW_pi_method", "mark.undone"}));
    EXPECT_TRUE(journal().contains("CMP_delete_profile"));
}

// The host makes the feature record before it fails to build the sheet: the
// command must take that record back, and the next pass shows the law values
// last accepted.
TEST_F(ExtndLawTest, FailedCreateLeavesNoFeatureAndKeepsTheLawValues) {
    pick_face_and_curve(face, on_face);
    no_spine_and_laws({"0", "7"}, {"15", "30"});  // a length of 0 cannot be built
    hx::user().answer(1);                          // OK on the message
    pick_face_and_curve(face, on_face);
    hx::user().answer(3).answer(2);                // Cancel in the length law dialog
    int response = 0;
    EXTND_LAW_ui_method(&response);

    EXPECT_EQ(response, 2);
    EXPECT_THAT(messages(), ::testing::ElementsAre("Unable to construct the extended curve"));
    EXPECT_TRUE(journal().contains("feature.created", "Law Extension"));
    EXPECT_EQ(law_extensions(), 0);
    EXPECT_TRUE(journal().has_subsequence({"EXTND_LAW_pi_method", "mark.undone", "message", "b1073"}));
    EXPECT_THAT(law_dialog(2), ::testing::ElementsAre("plain", kLengthLaw, "0", "7", "no spine"));
    // The next run of the command shows them too.
    hx::user().select({face}).answer(3).select({on_face}).answer(3).answer(2);
    EXTND_LAW_ui_method(&response);
    EXPECT_THAT(law_dialog(3), ::testing::ElementsAre("plain", kLengthLaw, "0", "7", "no spine"));
}

}  // namespace
