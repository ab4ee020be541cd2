// Feature edit hooks that start host commands: each registered class starts
// its command on the feature and maps the command's answer as its row says.
#include "frame/feature_launch_ui.h"

#include <gmock/gmock.h>

#include <stdexcept>

#include "hxcore/error.h"
#include "hxdialog/uifw.h"
#include "hxfeature/parms_classes.h"
#include "hxmessages/listing.h"
#include "hxmodel/feature_parms_queries.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using namespace Norvik;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

using FeatureLaunchTest = HostTest;

// The results a hook writes for the command answers OK (-2), Cancel (-3)
// and Back (-4).
struct Mapping {
    // Filled by position, in the same order as the answers array of the test that walks the table,
    // so the three must not be reordered alone.
    int ok, cancel, back;
};
// The hook hands the answer of the command straight to its caller.
constexpr Mapping unchanged{-2, -3, -4};
// The hook adds 5 to the answer: -2 becomes 3, -3 becomes 2 and -4 becomes 1.
constexpr Mapping plus_5{3, 2, 1};

// One row per registered class. A registrar that serves several classes appears in several rows
// and is then called again for each, so registering twice has to be harmless.
struct LaunchCase {
    void (*registrar)();
    // Held by address, so the id is read when the test runs and not while this table is
    // initialised, when an id defined in another source file might not be set yet.
    ParmsClassId* parms_class;
    const char* command;
    Mapping results;
};

// A new launcher with a plain mapping needs only a row here. Rows of one registrar can still
// differ: Block adds 5 while Cylinder, Cone and Sphere pass the answer on, and the user defined
// mid-surface starts another command than the other three classes. Launchers that do more than map
// an answer have tests of their own below.
const LaunchCase launch_cases[] = {
    {MIRROR_CRV_init_ui_method, &MIRROR_CRV_feature_parmsClassId, "Norvik::ModlCurveUI::MirrorCurve", unchanged},
    {VIRTUAL_CURVE_init_ui_method, &ModlCurve::VirtualCurveParmsClassId, "Norvik::ModlCurveUI::VirtualCurve", plus_5},
    {CIRCULAR_BLEND_CURVE_init_ui_method, &ModlCurve::CircularBlendCurveParmsClassId,
     "Norvik::ModlCurveUI::CircularBlendCurve", unchanged},
    {CURVELENGTH_init_ui_method, &CURVELENGTH_parmsClassId, "UICOMP_curvelength", unchanged},
    {GROUP_FACE_init_ui_method, &ModlDirect::GroupFaceParmsClassId, "Norvik::ModlDirectUI::GroupFace", plus_5},
    {DELETE_FACE_init_ui_method, &ModlDirect::DeleteFaceParmsClassId, "Norvik::ModlDirectUI::DeleteFace", plus_5},
    {RAPID_SURFACE_init_ui_method, &Features::RapidFeatureParmsClassId, "Norvik::ModlFacetUI::RapidSurface", plus_5},
    {ModlFeatureUI::InitMidSurfaceUIMethods, &FACEPAIR_DEF_parmsClassId,
     "Norvik::ModlFeatureUI::MidSurfaceByFacePairs", unchanged},
    {ModlFeatureUI::InitMidSurfaceUIMethods, &FACEPAIR_SEL_parmsClassId,
     "Norvik::ModlFeatureUI::MidSurfaceByFacePairs", unchanged},
    {ModlFeatureUI::InitMidSurfaceUIMethods, &MIDSRF_feature_parmsClassId,
     "Norvik::ModlFeatureUI::MidSurfaceByFacePairs", unchanged},
    {ModlFeatureUI::InitMidSurfaceUIMethods, &MIDSRF_userdef_parmsClassId,
     "Norvik::ModlFeatureUI::MidSurfaceUserDefined", unchanged},
    {OFFSET_EMBOSS_init_ui_method, &ModlFeature::OffsetEmbossClassId, "Norvik::ModlFeatureUI::OffsetEmboss", plus_5},
    {EMBOSS_init_ui_method, &EMBOSS_parmsClassId, "UICOMP_emboss", plus_5},
    {ModlFeatureUI::InitSplitBodyUIMethod, &ModlFeature::SplitBodyParametersClassId,
     "Norvik::ModlFeatureUI::SplitBody", unchanged},
    {ModlFeatureUI::InitTrimBody2UIMethod, &ModlFeature::TrimBody2ParametersClassId,
     "Norvik::ModlFeatureUI::TrimBody2", unchanged},
    {AFB_init_ui_method, &ModlFeature::AFBParmsClassId, "Norvik::ModlSurfaceUI::AestheticFaceBlend", unchanged},
    {MOVE_OBJECT_init_ui_method, &ModlFeature::MoveObjectParmsClassId, "Norvik::ModlFeatureUI::MoveObject",
     unchanged},
    {MAPLE_init_ui_method, &ModlFeature::MapleParmsClassId, "Norvik::ModlFeatureUI::Maple", plus_5},
    {ONESTEP_UNFORM_init_ui_method, &BodyDes::OnestepUnformParmsClassId, "Norvik::BodyDesUI::UICompOnestepUnform",
     plus_5},
    {UNTRIM_ui_init_method, &UNTRIM_parmsClassId, "Norvik::ModlFeatureUI::Untrim", unchanged},
    {UNSEW_init_ui_method, &ModlFeature::UnsewParmsClassId, "Norvik::ModlFeatureUI::Unsew", unchanged},
    {PATCH_OPENINGS_init_ui_method, &Modl::PatchOpeningsClassId, "Norvik::UIModl::PatchOpenings", unchanged},
    // Global shaping: 2 for a cancelled command, 3 for any other answer.
    {GLOBAL_SHAPING_init_ui_method, &Modl::GlobalShapingClassId, "Norvik::UIModl::UICompGlobalShaping", {3, 2, 3}},
    {MODL__mirror_init_ui_method, &MODL_mirror_body_parmsClassId, "Norvik::ModlFeatureUI::MirrorBody", unchanged},
    {PRIM_init_ui_method, &CYLINDER_PARMSClassId, "Norvik::ModlFeatureUI::Cylinder", unchanged},
    {PRIM_init_ui_method, &BLOCK_PARMSClassId, "Norvik::ModlFeatureUI::Block", plus_5},
    {PRIM_init_ui_method, &CONE_PARMSClassId, "Norvik::ModlFeatureUI::Cone", unchanged},
    {PRIM_init_ui_method, &SPHERE_PARMSClassId, "Norvik::ModlFeatureUI::Sphere", unchanged},
};

// Runs each row three times, once per answer, on the same feature record.
TEST_F(FeatureLaunchTest, EachClassStartsItsCommandOnTheFeatureAndMapsTheAnswer) {
    FixturePart part("launch");
    for (const LaunchCase& c : launch_cases) {
        SCOPED_TRACE(c.command);
        c.registrar();
        FEATURE_RECORD* frec = hx::feature::record(part.feature(*c.parms_class, "F"));
        const int answers[] = {-2, -3, -4};
        const int expected[] = {c.results.ok, c.results.cancel, c.results.back};
        for (int i = 0; i < 3; ++i) {
            hx::script_command(c.command, answers[i]);
            // 99 is in no mapping, so a hook that forgets to write its result fails for all three
            // answers.
            int result = 99;
            // Cleared for each answer, otherwise the command.edit entry of an earlier run would
            // satisfy the check below.
            journal().clear();
            EXPECT_EQ(FMI_invoke_do_edit_dialog(frec, &result), 0);
            EXPECT_EQ(result, expected[i]) << "answer " << answers[i];
            EXPECT_TRUE(journal().contains_fields("command.edit", {c.command}));
            // Compares pointers: the command must be opened on the very record that the hook was
            // given.
            EXPECT_EQ(hx::last_command_object(), frec);
        }
    }
}

TEST_F(FeatureLaunchTest, PrimitivesRedrawAfterTheCommandOthersDoNot) {
    FixturePart part("prim");
    PRIM_init_ui_method();
    MIRROR_CRV_init_ui_method();
    int result = 0;
    FMI_invoke_do_edit_dialog(hx::feature::record(part.feature(CONE_PARMSClassId, "Cone")), &result);
    // The order matters: the refresh has to follow the command, so that the display shows what the
    // edit changed.
    EXPECT_TRUE(journal().has_subsequence({"UIFW_edit_command", "DSS_REFRSH_refresh_display"}));
    // Drops the refresh logged for the cone, which would make the check on the mirror curve fail.
    journal().clear();
    FMI_invoke_do_edit_dialog(hx::feature::record(part.feature(MIRROR_CRV_feature_parmsClassId, "Mirror")), &result);
    EXPECT_FALSE(journal().contains("DSS_REFRSH_refresh_display"));
}

// Maple is the counterexample: its edit hook is registered as well, yet it is not marked as
// editable, so the marks do not follow from having a hook.
TEST_F(FeatureLaunchTest, UntrimAndMirrorBodyAreMarkedAndMirrorBodyListsItsType) {
    FixturePart part("marks");
    UNTRIM_ui_init_method();
    MODL__mirror_init_ui_method();
    MAPLE_init_ui_method();
    EXPECT_TRUE(FMA_can_be_edited(UNTRIM_parmsClassId));
    EXPECT_FALSE(FMA_can_be_inquired(UNTRIM_parmsClassId));
    EXPECT_TRUE(FMA_can_be_edited(MODL_mirror_body_parmsClassId));
    EXPECT_TRUE(FMA_can_be_inquired(MODL_mirror_body_parmsClassId));
    EXPECT_FALSE(FMA_can_be_edited(ModlFeature::MapleParmsClassId));

    // Starts at 7 so that the 0 expected below must have been written by the inquire hook.
    int result = 7;
    FEATURE_RECORD* mirror = hx::feature::record(part.feature(MODL_mirror_body_parmsClassId, "Mirror Body"));
    EXPECT_EQ(FMI_invoke_inquire(mirror, 0, nullptr, &result), 0);
    EXPECT_EQ(result, 0);
    // The host's proper feature name is the name the user sees, with its time stamp.
    EXPECT_THAT(hx::listing::lines(), ElementsAre("Feature Type - Mirror Body(1)"));
}

TEST_F(FeatureLaunchTest, HostExceptionOfAPlainLauncherPassesUnchanged) {
    FixturePart part("throwing");
    MAPLE_init_ui_method();
    FEATURE_RECORD* frec = hx::feature::record(part.feature(ModlFeature::MapleParmsClassId, "Maple"));
    // The call that starts the command throws by itself, so no answer ever exists to be mapped.
    hx::program("UIFW_edit_command").throws(671234);
    int result = 42;
    try {
        FMI_invoke_do_edit_dialog(frec, &result);
        FAIL() << "no exception";
    } catch (const Error::Exception& e) {
        EXPECT_EQ(e.askCode(), 671234);
        // An empty location list shows that the launcher did not catch and tag the exception on
        // its way out, unlike the point set hook in the next test.
        EXPECT_EQ(e.askLocations(), "");
    }
    // The result is written only after the command returns, so the value of the caller survives
    // the exception.
    EXPECT_EQ(result, 42);
}

// The first part covers a normal run, where the Cancel answer -3 comes back unchanged; the second
// makes the command throw.
TEST_F(FeatureLaunchTest, PointSetUnhighlightsFirstAndTagsEveryException) {
    FixturePart part("points");
    POINT_SET_init_ui_method();
    FEATURE_RECORD* frec = hx::feature::record(part.feature(ModlFeature::PointSetClassId, "Point Set"));

    hx::script_command("Norvik::ModlFeatureUI::PointSet", -3);
    int result = 0;
    FMI_invoke_do_edit_dialog(frec, &result);
    EXPECT_EQ(result, -3);
    // The highlight entry must come before the command, and the next line shows that it switches
    // the highlight off for this feature.
    EXPECT_TRUE(journal().has_subsequence({"feature.highlight", "command.edit"}));
    EXPECT_TRUE(journal().contains_fields("feature.highlight", {std::to_string(frec->Tag()), "off"}));

    struct Case {
        const char* what;
        // Runs inside the scripted command, so the exception is thrown while the hook is waiting
        // for its answer.
        std::function<void()> effect;
        int code;
    } cases[] = {
        {"host", [] { throw Error::Exception(670001, "host"); }, 670001},
        {"foreign", [] { throw std::runtime_error("foreign"); }, ERROR_INTERNAL_CODE},
    };
    for (auto& c : cases) {
        // The -2 is never delivered, because the effect throws first.
        hx::script_command("Norvik::ModlFeatureUI::PointSet", -2, c.effect);
        try {
            FMI_invoke_do_edit_dialog(frec, &result);
            ADD_FAILURE() << c.what << ": no exception";
        } catch (const Error::Exception& e) {
            // A host exception keeps its code, 670001; the runtime_error reaches the caller as a
            // host exception with the internal error code.
            EXPECT_EQ(e.askCode(), c.code) << c.what;
            // Both kinds must carry this location, so the text is part of what the hook promises
            // and changes with the code that adds it.
            EXPECT_THAT(e.askLocations(), HasSubstr("ModlFeatureUI_PointSet:40")) << c.what;
        }
    }
}

TEST_F(FeatureLaunchTest, SmartCollectorStartsTheCommandOfItsTestKind) {
    FixturePart part("collectors");
    ModlFeatureUI::SmartCollectorInitUIMethod();
    FEATURE_RECORD* frec = hx::feature::record(part.feature(ModlFeature::SmartCollectorParmsClassId, "Test"));
    struct Case {
        // 1 to 3 each have a command; 0 and 4 are the neighbours on either side of that range and
        // must start nothing.
        int kind;
        const char* command;  // null: nothing starts
    } cases[] = {
        {1, "Norvik::ModlFeatureUI::SectionTest"},
        {2, "Norvik::ModlFeatureUI::CollectorTest"},
        {3, "Norvik::ModlFeatureUI::HybridTest"},
        {0, nullptr},
        {4, nullptr},
    };
    for (auto& c : cases) {
        hx::program("SMART_COLLECTOR_ask_test_kind").returns(c.kind);
        // The rows without a command come after rows that started one, so old entries have to go
        // before checking that none is there.
        journal().clear();
        int result = 77;
        FMI_invoke_do_edit_dialog(frec, &result);
        if (c.command) {
            EXPECT_TRUE(journal().contains_fields("command.edit", {c.command})) << c.kind;
            EXPECT_EQ(result, -2) << c.kind;
        } else {
            EXPECT_FALSE(journal().contains("command.edit")) << c.kind;
            // With no command there is no answer, and the result of the caller must stay as it was
            // instead of being set to some default.
            EXPECT_EQ(result, 77) << c.kind;
        }
    }
}

// All three hooks must report success, 0, without touching the result or starting anything.
TEST_F(FeatureLaunchTest, StubFeaturesDoNothing) {
    FixturePart part("stub");
    CM_STUB_init_ui_method();
    FEATURE_RECORD* stub = hx::feature::record(part.feature(CM_STUB_PARMSClassId, "Stub"));
    int result = 5;
    EXPECT_EQ(FMI_invoke_do_edit_dialog(stub, &result), 0);
    EXPECT_EQ(FMI_invoke_inquire(stub, 0, nullptr, &result), 0);
    EXPECT_EQ(FMI_invoke_highlight(stub, true), 0);
    EXPECT_EQ(result, 5);
    // The journal is not cleared in this test, so these two checks cover the edit, inquire and
    // highlight calls together.
    EXPECT_FALSE(journal().contains("command.edit"));
    EXPECT_FALSE(journal().contains("feature.highlight"));
}

}  // namespace
