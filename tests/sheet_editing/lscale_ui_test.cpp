// Local Scale driven as the user does, and with it the region selection
// steps every face-region dialog shares: Preview and Reset, the Non-Blend
// step's candidates, the edit-mode filter, the type's steps and fields, the
// OK rule and the smart objects an edit shows.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "hxdialog/mt_inspect.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "hxentity/topology.h"
#include "hxfeature/frec.h"
#include "hxgeom/smart_object.h"
#include "hxmodelcore/lscale.h"
#include "hxpartdoc/part.h"
#include "hxsteps/ui_steps.h"
#include "sheet_editing/lscale_ui.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

// The item that holds the selection steps. Its value is the current step's number as text: 0
// seeds, 1 boundary, 2 Non-Blend, 3 reference point, 5 CSYS; step 4 is offered for Axisymmetric
// alone.
constexpr int kStepsItem = 2;
// The button's label while no preview is shown. Once one is, the button reads "Clear Preview" and
// this text no longer finds it, so scripts then press it by item number.
constexpr const char* kPreview = "Preview Scale Region";
constexpr int kPreviewItem = 23;  // its label changes while the preview shows

// The part holds a strip of four faces, faces[0] to faces[3], and a smart point. Scripts are
// queued on hx::user() and run inside LSCALE_ui_create or LSCALE_ui_edit, so what an inspect step
// records can be checked after that call returns.
class LocalScaleTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("region");
        grid = hx::topology::create_grid(part, 1, 4);
        faces = hx::entity::find(grid)->faces;
        hx::smart::Definition d;
        d.point = {1, 0, 0};
        int error = 0;
        point = hx::smart::create(part, SO_update_within_modeling, d, &error);
    }

    // Counts by the class of the parameters, so features of other kinds in the part do not matter.
    int features() {
        int n = 0;
        for (tag_t f : hx::part::find_part(part)->features)
            n += OM_IsSubClass(hx::feature::parms_of(f)->ClassId(), Norvik::DFO_LSCALE_PARMSClassId) ? 1 : 0;
        return n;
    }

    // Takes the part's newest feature of whatever kind. The list must not be empty, and a local
    // scale must have been the last thing made.
    Norvik::FEATURE_RECORD* last_feature() {
        return FREC_ask_frec_of_tag(hx::part::find_part(part)->features.back());
    }

    // A uniform scale of the region seeded at face 0, about the point.
    void create_uniform() {
        hx::user().select({faces[0]}).set(kStepsItem, "3").select({point}).press("OK");
        int response = 0;
        LSCALE_ui_create(&component, &response);
        // A failed ASSERT leaves just this helper, and the calling test carries on. last_feature()
        // would then work on a part without the expected feature.
        ASSERT_EQ(response, UI_STEPS_OK);
        ASSERT_EQ(features(), 1);
    }

    // Read by item number because the label is the very thing that changes.
    std::string preview_label() { return hx::dialog::current().at(23).label; }

    tag_t part = NULL_TAG, grid = NULL_TAG, point = NULL_TAG;
    std::vector<tag_t> faces;
    // One component serves every dialog a test opens, so creating and then editing also exercises
    // its reuse.
    Norvik::UICOMP_lscale component;
};

// Three presses are followed: a preview of the seed alone, its clearing, and a preview with a
// boundary set. The label after each tells which state the button is in.
TEST_F(LocalScaleTest, PreviewShowsTheSeedsOrTheBoundedRegionAndASecondPressClears) {
    std::vector<std::string> labels;
    // The inspect steps capture these by reference and fill them while the dialog is open, so they
    // have to be declared before the script and outlive the call.
    std::vector<tag_t> lit_seeds_only, lit_bounded;
    int seed_lit_in_preview = 0, seed_lit_after_clear = 0;
    auto lit = [] { return hx::highlight::highlighted(); };
    hx::user()
        .select({faces[0]})
        .press(kPreview)
        .inspect([&] {
            labels.push_back(preview_label());
            lit_seeds_only = lit();
            seed_lit_in_preview = hx::highlight::count(faces[0]);
        })
        .press(kPreviewItem)
        .inspect([&] {
            labels.push_back(preview_label());
            seed_lit_after_clear = hx::highlight::count(faces[0]);
        })
        .set(kStepsItem, "1")
        .select({faces[2]})
        .press(kPreviewItem)
        .inspect([&] { labels.push_back(preview_label()), lit_bounded = lit(); })
        .press("Cancel");
    int response = 0;
    LSCALE_ui_create(&component, &response);
    EXPECT_EQ(response, UI_STEPS_CANCEL);
    EXPECT_THAT(labels, ElementsAre("Clear Preview", kPreview, "Clear Preview"));
    EXPECT_THAT(lit_seeds_only, ElementsAre(faces[0]));
    // The seed step lights face 0 as well, so the face stays lit after the clear. Comparing
    // highlight counts shows that exactly one highlight, the preview's, was taken away.
    EXPECT_EQ(seed_lit_in_preview - seed_lit_after_clear, 1) << "the preview's own highlight of the seed goes";
    // A preview of seeds without a boundary lights the seeds directly and needs no extraction.
    EXPECT_EQ(journal().count("DFO_region_extract"), 1u) << "only the bounded preview extracts";
    EXPECT_THAT(lit_bounded, UnorderedElementsAre(faces[0], faces[1], faces[2]))
        << "the region up to the boundary, and the boundary the step shows";
    // Face 3 lies beyond the boundary face 2, so the region grown from face 0 must not reach it.
    EXPECT_EQ(hx::highlight::count(faces[3]), 0);
    EXPECT_TRUE(hx::highlight::highlighted().empty()) << "nothing stays lit after Cancel";
}

TEST_F(LocalScaleTest, PreviewWithoutSeedsShowsNothing) {
    std::string label;
    hx::user().press(kPreview).inspect([&] { label = preview_label(); }).press("Cancel");
    int response = 0;
    LSCALE_ui_create(&component, &response);
    // With nothing to show the button does not switch over, so its label still offers the preview.
    EXPECT_EQ(label, kPreview);
    EXPECT_TRUE(hx::highlight::highlighted().empty());
}

TEST_F(LocalScaleTest, NonBlendStepTakesOnlyLitCandidates) {
    // Makes face 2 the strip's one blend face, and with it the sole candidate of the step. It has
    // to be set before the dialog works out the candidates.
    hx::topology::set_face_blend(faces[2], true);
    std::vector<tag_t> lit_in_step;
    hx::user()
        .select({faces[0]})
        .set(kStepsItem, "2")
        .inspect([&] { lit_in_step = hx::highlight::highlighted(); })
        .select({faces[3]})
        .select({faces[2]})
        .set(kStepsItem, "0")
        .press("Cancel");
    int response = 0;
    LSCALE_ui_create(&component, &response);
    EXPECT_THAT(lit_in_step, UnorderedElementsAre(faces[0], faces[2])) << "the seed and the one candidate";
    EXPECT_TRUE(journal().contains_fields("select.refused", {std::to_string(faces[3])}));
    EXPECT_FALSE(journal().contains_fields("select.refused", {std::to_string(faces[2])}));
    EXPECT_TRUE(journal().contains("SEL_set_preselection_mode", "0"));
    EXPECT_TRUE(journal().contains("SEL_set_preselection_mode", "1")) << "preselection back on leaving the step";
}

// No face is marked as a blend here, so even the seed's neighbour is refused.
TEST_F(LocalScaleTest, NonBlendStepWithoutCandidatesTakesNothing) {
    hx::user().select({faces[0]}).set(kStepsItem, "2").select({faces[1]}).press("Cancel");
    int response = 0;
    LSCALE_ui_create(&component, &response);
    EXPECT_TRUE(journal().contains_fields("select.refused", {std::to_string(faces[1])}));
}

TEST_F(LocalScaleTest, FailedBlendProcessingIsReportedAndLightsNothing) {
    hx::topology::set_face_blend(faces[2], true);
    // The failure applies to the next call alone. It has to be printed, and the dialog must stay
    // usable, since the script still goes on to Cancel.
    hx::program_next("DFO_region_process").returns(DFO_ERR_BAD_REGION);
    std::vector<tag_t> lit_in_step;
    hx::user()
        .select({faces[0]})
        .set(kStepsItem, "2")
        .inspect([&] { lit_in_step = hx::highlight::highlighted(); })
        .press("Cancel");
    int response = 0;
    LSCALE_ui_create(&component, &response);
    EXPECT_TRUE(journal().contains("CMERR_print_error", std::to_string(DFO_ERR_BAD_REGION)));
    EXPECT_THAT(lit_in_step, ElementsAre(faces[0])) << "the seed only: no candidate";
}

// A seed, a boundary and a preview are all in place before Reset. The preview made afterwards
// lights face 3 alone, which shows that neither the old seed nor the old boundary lived on inside
// the component.
TEST_F(LocalScaleTest, ResetAfterPreviewLeavesNothingSelectedOrLit) {
    hx::dialog::ItemView steps_after_reset;
    std::string label_after_reset;
    std::vector<tag_t> lit_after_reset, lit_after_new_preview;
    hx::user()
        .select({faces[0]})
        .set(kStepsItem, "1")
        .select({faces[2]})
        .press(kPreview)
        .press("Reset")
        .inspect([&] {
            steps_after_reset = hx::dialog::current().at(kStepsItem);
            label_after_reset = preview_label();
            lit_after_reset = hx::highlight::highlighted();
        })
        .select({faces[3]})
        .press(kPreview)
        .inspect([&] { lit_after_new_preview = hx::highlight::highlighted(); })
        .press("Cancel");
    int response = 0;
    LSCALE_ui_create(&component, &response);
    // Reset also moves back from the boundary step, where the script was, to the seed step.
    EXPECT_EQ(steps_after_reset.value, "0");
    EXPECT_TRUE(steps_after_reset.objects.empty());
    EXPECT_EQ(label_after_reset, kPreview);
    EXPECT_TRUE(lit_after_reset.empty());
    EXPECT_THAT(lit_after_new_preview, ElementsAre(faces[3]));
}

// What each scale type offers: the steps available and the factor fields shown.
struct TypeCase {
    const char* type;
    std::vector<bool> steps;
    std::vector<std::string> fields;
};

// GoogleTest finds this by its name and prints the type in failure messages instead of the bytes
// of the struct.
void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.type; }

class LocalScaleTypeTest : public LocalScaleTest, public ::testing::WithParamInterface<TypeCase> {};

// The script moves to step 1 before it changes the type; otherwise the final check for step 0
// would hold without the dialog doing anything.
TEST_P(LocalScaleTypeTest, TypeChoosesStepsAndFields) {
    const TypeCase& c = GetParam();
    hx::dialog::ItemView steps;
    std::vector<std::string> shown;
    hx::user()
        .select({faces[0]})
        .set(kStepsItem, "1")
        .choose("Type", {c.type})
        .inspect([&] {
            const hx::dialog::DialogView view = hx::dialog::current();
            steps = view.at(kStepsItem);
            for (const char* label : {"Uniform", "Along Axis", "Other Directions", "X Direction", "Y Direction",
                                      "Z Direction"})
                if (view.item(label).visible) shown.push_back(label);
        })
        .press("Cancel");
    int response = 0;
    LSCALE_ui_create(&component, &response);
    EXPECT_EQ(steps.entry_sensitive, c.steps);
    EXPECT_EQ(shown, c.fields);
    EXPECT_EQ(steps.value, "0") << "a type change starts again at the seed step";
}

// Seeds, boundary and Non-Blend are open to every type. Uniform adds the point, Axisymmetric the
// point and step 4, and General swaps the point for the CSYS step.
INSTANTIATE_TEST_SUITE_P(
    Types, LocalScaleTypeTest,
    ::testing::Values(TypeCase{"Uniform", {true, true, true, true, false, false}, {"Uniform"}},
                      TypeCase{"Axisymmetric", {true, true, true, true, true, false}, {"Along Axis", "Other Directions"}},
                      TypeCase{"General", {true, true, true, false, false, true}, {"X Direction", "Y Direction", "Z Direction"}}),
    [](const auto& info) { return std::string(info.param.type); });

// Two different gaps are tried in one dialog. The first OK has a point but no seeds; the second
// has seeds, but the type is now General, for which the point no longer counts.
TEST_F(LocalScaleTest, OkNeedsSeedFacesAndTheTypesReference) {
    std::string step_after_first_ok;
    hx::user()
        .set(kStepsItem, "3")
        .select({point})
        .press("OK")
        .inspect([&] { step_after_first_ok = hx::dialog::current().at(kStepsItem).value; })
        .select({faces[0]})
        .choose("Type", {"General"})
        .press("OK")
        .press("Cancel");
    int response = 0;
    LSCALE_ui_create(&component, &response);
    const auto checks = journal().named("steps.check");
    ASSERT_EQ(checks.size(), 2u) << "a point alone; general without a CSYS";
    // The first refusal names step 0, the same step the dialog then moves to.
    EXPECT_EQ(checks[0].fields.at(0), "0");
    EXPECT_EQ(step_after_first_ok, "0") << "without seeds the user is sent to the seed step";
    EXPECT_EQ(journal().count("LSCALE_create"), 0u);
    EXPECT_EQ(features(), 0);
}

TEST_F(LocalScaleTest, CreateHandsTheRegionAndFactorToTheHost) {
    hx::user().select({faces[0]}).set(kStepsItem, "3").select({point}).set("Uniform", "2.5").press("OK");
    int response = 0;
    EXPECT_EQ(LSCALE_ui_create(&component, &response), 0);
    EXPECT_EQ(response, UI_STEPS_OK);
    ASSERT_EQ(features(), 1);
    LSCALE_data_t stored{};
    // Reads back what the feature holds rather than what the dialog showed. The region filled in
    // here belongs to the test, which has to release it with DFO_region_destroy.
    LSCALE_load_data(last_feature(), 1, &stored);
    EXPECT_EQ(stored.type, LSCALE_UNIFORM);
    EXPECT_EQ(stored.reference_point, point);
    EXPECT_EQ(std::string(stored.factors[LSCALE_FACTOR_UNIFORM]), "2.5");
    // The feature stores the seeds the user picked, not the faces the region grows to.
    EXPECT_THAT(std::vector<tag_t>(stored.region.seeds.faces, stored.region.seeds.faces + stored.region.seeds.count),
                ElementsAre(faces[0]));
    DFO_region_destroy(&stored.region);
    // In this suite the tests that finish a feature with OK turn off the undo mark balance check,
    // and those that just cancel keep it.
    skip_balance_check("undo marks");
}

// "two" is no number or expression, so OK fails with LSCALE_ERR_BAD_FACTOR. The dialog stays open
// afterwards, which is why the script still needs its Cancel and the response is the cancel code.
TEST_F(LocalScaleTest, AFactorThatDoesNotEvaluateMakesNothingAndKeepsTheDialog) {
    std::string factor_after_ok;
    hx::user()
        .select({faces[0]})
        .set(kStepsItem, "3")
        .select({point})
        .set("Uniform", "two")
        .press("OK")
        .inspect([&] { factor_after_ok = hx::dialog::current().item("Uniform").value; })
        .press("Cancel");
    int response = 0;
    LSCALE_ui_create(&component, &response);
    EXPECT_EQ(response, UI_STEPS_CANCEL);
    EXPECT_EQ(features(), 0);
    EXPECT_EQ(factor_after_ok, "two") << "the dialog stays with what the user typed";
    EXPECT_TRUE(journal().contains("CMERR_print_error", std::to_string(LSCALE_ERR_BAD_FACTOR)));
}

TEST_F(LocalScaleTest, EditStartsAtTheReferenceStepOfTheType) {
    create_uniform();
    Norvik::FEATURE_RECORD* feature = last_feature();
    std::string first_step;
    // An inspect as the first entry sees the dialog before any input, and so the step it opened
    // at.
    hx::user().inspect([&] { first_step = hx::dialog::current().at(kStepsItem).value; }).press("Cancel");
    int response = 0;
    LSCALE_ui_edit(&component, feature, &response);
    EXPECT_EQ(first_step, "3");

    // A general scale: its CSYS step.
    const tag_t csys = faces[1];  // any object the constructor offers stands for the system
    hx::user()
        .select({faces[0]})
        .choose("Type", {"General"})
        .set(kStepsItem, "5")
        .press("CSYS Method")
        .select({csys})
        .press("OK");
    LSCALE_ui_create(&component, &response);
    ASSERT_EQ(response, UI_STEPS_OK);
    hx::user().inspect([&] { first_step = hx::dialog::current().at(kStepsItem).value; }).press("Cancel");
    LSCALE_ui_edit(&component, last_feature(), &response);
    EXPECT_EQ(first_step, "5");
    skip_balance_check("undo marks");
}

// A feature may not refer to faces made after it. The newer face is offered at the seed and at the
// boundary step, giving two refusals, while the older face 3 is still accepted.
TEST_F(LocalScaleTest, EditRefusesFacesNewerThanTheFeatureInEveryStep) {
    create_uniform();
    Norvik::FEATURE_RECORD* feature = last_feature();
    // Made after create_uniform(), which is what makes its face newer than the feature. Moving
    // this line up would make the test pointless.
    const tag_t newer = hx::entity::find(hx::topology::create_grid(part, 1, 1))->faces[0];
    hx::user()
        .set(kStepsItem, "0")
        .select({newer})
        .set(kStepsItem, "1")
        .select({newer})
        .select({faces[3]})
        .press("Cancel");
    int response = 0;
    LSCALE_ui_edit(&component, feature, &response);
    EXPECT_EQ(journal().named("select.refused").size(), 2u);
    EXPECT_FALSE(journal().contains_fields("select.refused", {std::to_string(faces[3])}));
    skip_balance_check("undo marks");
}

TEST_F(LocalScaleTest, SmartObjectsShownForTheEditAreHiddenAfterOkOnly) {
    create_uniform();
    Norvik::FEATURE_RECORD* feature = last_feature();
    // The same feature is opened twice, first cancelled and then accepted. Its point is made
    // visible either way, but hidden again just after OK.
    for (const char* button : {"Cancel", "OK"}) {
        // Without this the entries of the Cancel round would still be there when the OK round is
        // checked.
        journal().clear();
        hx::user().press(button);
        int response = 0;
        LSCALE_ui_edit(&component, feature, &response);
        EXPECT_TRUE(journal().contains_fields("SO_set_visibility_option", {std::to_string(point), "1"}));
        EXPECT_EQ(journal().contains_fields("SO_set_visibility_option", {std::to_string(point), "0"}),
                  std::string(button) == "OK")
            << button;
        EXPECT_EQ(journal().contains("ds0316", std::to_string(point)), std::string(button) == "OK") << button;
    }
    skip_balance_check("undo marks");
}

}  // namespace
