// Edit Extract Region: what the selection filter refuses, the OK check in
// its order, Break Links, the arrow, the time stamps of a linked region,
// what OK writes, the loading of the seed's part, and which configuration
// opens the dialog from the feature's edit hook.
#include "sheet_editing/seed_surf_ui.h"

#include "brevel_release.h"

#include <gmock/gmock.h>

#include <optional>
#include <string>
#include <vector>

#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/mt_inspect.h"
#include "hxdialog/sel_scope.h"
#include "hxdisplay/cone_head.h"
#include "hxentity/entity.h"
#include "hxfeature/fmi.h"
#include "hxmodel/extract_region.h"
#include "hxmodel/modl_query.h"
#include "hxpartdoc/assembly.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/part_file.h"
#include "hxsteps/ui_steps.h"
#include "sheet_editing/sheet_edit_hooks.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using brevel::sheet_editing::extract_region_edit_dialog;
using Held = hx::extract_region::Held;

// Index of the dialog item that holds the selection steps. The tests set it to "0" for the seed
// step and to "1" for the boundary step, and the dialog opens on the seed step.
constexpr int kStepsItem = 0;

// Fixture with one feature that holds face 0 of a three-face body as its seed and face 1 as its
// boundary. Face 2 stays free for picks that should succeed, other_face lies on a second body, and
// region_sheet is the sheet the feature itself owns. Actions are queued on hx::user() first, then
// edit() plays them against the dialog.
class ExtractRegionEditTest : public HostTest {
protected:
    // The host must be set up before a part can be made, which is why the part is an optional
    // filled here and not a plain member.
    void SetUp() override {
        HostTest::SetUp();
        part.emplace("extract_region");
        source = body_of_faces(3);
        const tag_t other = body_of_faces(1);
        other_face = faces_of(other)[0];
        region_sheet = body_of_faces(1);
        feature = part->feature(Norvik::EXTRACT_region_parmsClassId, "Extract Region", {region_sheet});
        Held h;
        h.seed = faces_of(source)[0];
        h.boundary = {faces_of(source)[1]};
        keep(h);
    }

    // The faces are planes with normal z through (i, 1, 2), so face 0 of any body made here passes
    // through (0, 1, 2). The arrow test computes its expected point from these coordinates, so
    // changing them changes its numbers.
    tag_t body_of_faces(int n) {
        std::vector<hx::entity::FaceSpec> specs;
        for (int i = 0; i < n; ++i) specs.push_back({JQ_SURF_PLANE, {double(i), 1, 2}, {0, 0, 1}});
        return hx::entity::create_body(part->tag(), true, specs);
    }
    static std::vector<tag_t> faces_of(tag_t body) { return hx::entity::find(body)->faces; }
    tag_t seed() const { return faces_of(source)[0]; }
    tag_t boundary() const { return faces_of(source)[1]; }
    tag_t third() const { return faces_of(source)[2]; }

    // A region linked from another part: its seed and boundary lie on the
    // body of the source part's first feature, which has two more after it.
    void link_to_source_part() {
        // Builds the second part with three features and lets the held seed and boundary point at
        // faces of the first one's body. The work part is set back to the edited feature's part
        // before the new data is stored.
        source_part.emplace("source");
        linked_body = hx::entity::create_body(source_part->tag(), false, {{}, {}});
        maker = source_part->feature(Norvik::BLOCK_PARMSClassId, "Block", {linked_body});
        source_part->feature(Norvik::BLOCK_PARMSClassId, "Block");
        last = source_part->feature(Norvik::BLOCK_PARMSClassId, "Block");
        hx::part::set_work_part(part->tag());
        Held h;
        h.seed = faces_of(linked_body)[0];
        h.boundary = {faces_of(linked_body)[1]};
        h.linked = true;
        keep(h);
    }

    // A failing ASSERT in this helper leaves the helper and not the calling test, so a test would
    // run on with the data held before.
    void keep(const Held& h) { ASSERT_TRUE(hx::extract_region::set(feature, h)); }
    // Returns a copy, so a value read before an edit does not follow what the edit writes. The
    // feature must hold region data, because the result of the lookup is dereferenced unchecked.
    Held held() const { return *hx::extract_region::held(feature); }

    // Runs the dialog with the actions queued so far and returns its out value: 3 after OK, 2
    // after Cancel, and 1 if the feature is of another type. The function's own return value is
    // expected to be 0 in each of these cases.
    int edit() {
        int result = 0;
        EXPECT_EQ(extract_region_edit_dialog(hx::feature::record(feature), &result), 0);
        return result;
    }

    // Collects the messages of refused OK presses as rows of step, message and item. Comparing the
    // whole list also proves that a single rule spoke, since a second message would add a row.
    std::vector<std::vector<std::string>> checks() {
        std::vector<std::vector<std::string>> out;
        for (const auto& e : journal().named("steps.check")) out.push_back(e.fields);
        return out;
    }

    std::optional<FixturePart> part, source_part;
    tag_t linked_body = NULL_TAG, maker = NULL_TAG, last = NULL_TAG;
    tag_t source = NULL_TAG, other_face = NULL_TAG, region_sheet = NULL_TAG, feature = NULL_TAG;
};

// Compares just the first field of the record, the object's tag, so refusals of one object add up
// whatever step or reason they come from.
std::size_t refusals_of(tag_t object) {
    std::size_t n = 0;
    for (const auto& e : hx::journal().named("select.refused")) n += e.has_leading_fields({std::to_string(object)}) ? 1 : 0;
    return n;
}

// Walks the filter through both steps. The picks at the seed step come first, then the step item
// is set to "1" and the remaining picks are judged by the rules for boundary faces. Cancel ends
// the run, so the last check can compare with the boundary set up by the fixture.
TEST_F(ExtractRegionEditTest, TheFilterKeepsSeedAndBoundaryOnOneBodyAndApart) {
    const tag_t own_face = faces_of(region_sheet)[0];
    hx::user()
        .select({own_face})                        // the region's own sheet
        .select({boundary()})                      // a boundary face is no seed
        .set(kStepsItem, "1")
        .select({other_face})                      // another body than the seed's
        .select({seed()})                          // the seed is no boundary face
        .select({boundary()})                      // already a boundary face
        .select({third()})                         // taken
        .press("Cancel");
    EXPECT_EQ(edit(), 2);
    EXPECT_EQ(refusals_of(own_face), 1u);
    EXPECT_EQ(refusals_of(other_face), 1u);
    EXPECT_EQ(refusals_of(seed()), 1u);
    // The boundary face is refused twice: once at the seed step because it belongs to the other
    // set, and once at its own step because it is held already. The seed is tried at the boundary
    // step alone and counts one.
    EXPECT_EQ(refusals_of(boundary()), 2u);
    EXPECT_EQ(refusals_of(third()), 0u);
    // (A face the current step holds already the engine refuses before asking.)
    for (const char* text : {"Already selected for the second set", "Already selected for the first set"})
        EXPECT_TRUE(journal().contains_fields("status", {text})) << text;
    EXPECT_TRUE(held().boundary == std::vector<tag_t>{boundary()}) << "Cancel keeps the feature as it was";
}

// The host's post-filter, set for the dialog, is asked before a pick counts.
TEST_F(ExtractRegionEditTest, APickTheHostsPostFilterRefusesDoesNotCount) {
    // The face picked here is one the dialog's own rules accept, as the test above shows, so a
    // refusal can come from the host's filter alone.
    hx::program("MODL_edit_simple_solid_filter").returns(false);
    hx::user().set(kStepsItem, "1").select({third()}).press("Cancel");
    EXPECT_EQ(edit(), 2);
    EXPECT_EQ(refusals_of(third()), 1u);
    EXPECT_TRUE(journal().contains("MODL_edit_simple_solid_filter"));
    EXPECT_EQ(hx::selection::post_filter().filter, nullptr) << "the dialog resets it when it ends";
}

enum class Released { none, seed, boundary };  // the face the user deselects first

// One row of the OK check. An angle is typed only if tangential is set, so rows without it leave
// the pointer null.
struct OkCase {
    const char* name;
    Released released;
    bool tangential;
    const char* angle;
    bool from_boundary_step;
    std::vector<std::string> refusal;  // step, message, item; empty: OK passes
};

// The rows where two rules could matter show the order. With no boundary and a bad angle the angle
// message comes, because tangential growth lifts the need for a boundary. The value 1e-11 is
// positive and still refused, so the limit lies above it. The last row holds both a seed and a
// boundary, yet OK pressed at the boundary step is answered with the seed message.
TEST_F(ExtractRegionEditTest, OkCheckRefusesTheFirstFailingRule) {
    constexpr Released none = Released::none, seed_gone = Released::seed, boundary_gone = Released::boundary;
    const OkCase cases[] = {
        {"as loaded", none, false, nullptr, false, {}},
        {"no seed", seed_gone, false, nullptr, false, {"0", "Select Seed Face", "0"}},
        {"no boundary", boundary_gone, false, nullptr, false, {"1", "Select Boundary Face", "0"}},
        {"tangential needs no boundary", boundary_gone, true, "2", false, {}},
        {"angle no expression", boundary_gone, true, "2/", false, {"0", "Invalid expression for Angle Tolerance", "8"}},
        {"angle too small", none, true, "1e-11", false, {"0", "Angle Tolerance must be greater than zero", "8"}},
        {"OK from the boundary step", none, false, nullptr, true, {"0", "Select Seed Face", "0"}},
    };
    for (const OkCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row starts from the same held data, because a row whose OK passes writes to the
        // feature and would otherwise change the start of the next one.
        Held h;
        h.seed = seed();
        h.boundary = {boundary()};
        keep(h);
        // Without clearing, checks() would still return the refusals of earlier rows.
        journal().clear();
        // A boundary face can be released at its own step, so the script goes there and then
        // returns to the seed step. Staying at step 1 would turn this into the case of the last
        // row, where OK is refused for the step it was pressed at.
        if (c.released == Released::boundary) hx::user().set(kStepsItem, "1").deselect({boundary()}).set(kStepsItem, "0");
        if (c.released == Released::seed) hx::user().deselect({seed()});
        if (c.tangential) hx::user().press("Tangential Edge Angle").set("Angle Tol.(Deg)", c.angle);
        if (c.from_boundary_step) hx::user().set(kStepsItem, "1");
        hx::user().press("OK");
        // A refused OK leaves the dialog open, so a Cancel must follow to end it. After an
        // accepted OK the dialog is gone and no further action is queued.
        if (!c.refusal.empty()) hx::user().press("Cancel");
        const int result = edit();
        if (c.refusal.empty()) {
            EXPECT_EQ(result, 3);
            EXPECT_TRUE(checks().empty());
        } else {
            EXPECT_EQ(result, 2);
            EXPECT_THAT(checks(), ::testing::ElementsAre(c.refusal));
        }
    }
}

// Breaking the link empties the seed and the boundary step, and OK still passes although the same
// empty seed step is refused for an unbroken region. No new seed is written then; the feature
// records the broken link and drops its source parents.
TEST_F(ExtractRegionEditTest, BreakLinksClearsBothStepsAndOkBreaksTheLink) {
    link_to_source_part();
    // The held data is read, changed in one member and stored again, so the linked seed and
    // boundary stay as they were set.
    Held h = held();
    h.check_selection = false;
    keep(h);
    hx::steps::StepsView after{};
    // The inspect callback runs between the two presses and copies the state of the steps while
    // the dialog is still open. The copy is examined after edit() has returned.
    hx::user().press("Break Links").inspect([&] { after = hx::steps::current(); }).press("OK");
    EXPECT_EQ(edit(), 3);
    // This must be an ASSERT, because the next lines index both entries and would read past the
    // end of a shorter list.
    ASSERT_EQ(after.selected.size(), 2u);
    EXPECT_TRUE(after.selected[0].empty());
    EXPECT_TRUE(after.selected[1].empty());
    EXPECT_TRUE(journal().contains("Norvik::EXTRACT_region_parms::BreakLink"));
    EXPECT_TRUE(journal().contains("Norvik::EXTRACT_region_parms::RemoveSourceParents"));
    EXPECT_FALSE(journal().contains("Norvik::EXTRACT_region_parms::SetSeedFace"));
    EXPECT_TRUE(held().link_broken);
    EXPECT_TRUE(hx::display::cone_heads().empty());
}

TEST_F(ExtractRegionEditTest, BreakLinksTheUserDeclinesKeepsTheSelections) {
    link_to_source_part();
    // The prompt answering 0 stands for the user's no. Both steps must then still hold the linked
    // faces, and the link must not be broken even before Cancel is pressed.
    hx::program("UI_EXTRACT_prompt_if_break_link").returns(0);
    hx::steps::StepsView after{};
    hx::user().press("Break Links").inspect([&] { after = hx::steps::current(); }).press("Cancel");
    EXPECT_EQ(edit(), 2);
    ASSERT_EQ(after.selected.size(), 2u);
    EXPECT_EQ(after.selected[0], std::vector<tag_t>{faces_of(linked_body)[0]});
    EXPECT_EQ(after.selected[1], std::vector<tag_t>{faces_of(linked_body)[1]});
    EXPECT_FALSE(journal().contains("Norvik::EXTRACT_region_parms::BreakLink"));
}

// Covers the writing side of OK. The seed moves from face 0 to face 2, which lets the dialog work
// out a new source body and a new transformation, while the toggles pressed on the way end up in
// the held options.
TEST_F(ExtractRegionEditTest, OkWritesTheNewSeedWithItsSourceAndTheOptions) {
    // An arbitrary tag that no real object supplies, so finding it in the held data proves that
    // the result of this call was stored.
    hx::program("UI_EXTRACT_create_xform").returns(4242);
    hx::user()
        .select({third()})
        .press("Flip Face Normal")
        .press("Traverse Interior Edges ")
        .set(kStepsItem, "1")
        .select({boundary()})  // already there: refused, stays
        .set(kStepsItem, "0")
        .press("OK");
    EXPECT_EQ(edit(), 3);
    const Held h = held();
    EXPECT_EQ(h.seed, third());
    EXPECT_EQ(h.source_body, source);
    EXPECT_EQ(h.xform, tag_t{4242});
    EXPECT_TRUE(h.flip);
    EXPECT_TRUE(h.traverse_interior);
    EXPECT_FALSE(h.angle.has_value()) << "no tangential growth: no angle";
    // No time stamp was chosen, so the region stays at the latest state and names no feature to
    // stop at.
    EXPECT_TRUE(h.at_latest);
    EXPECT_EQ(h.timestamp_feature, NULL_TAG);
    EXPECT_TRUE(journal().contains("UI_EXTRACT_create_xform", std::to_string(third()) + ", 1"));
    EXPECT_TRUE(journal().contains("Norvik::EXTRACT_region_parms::Update", "0"));
    EXPECT_TRUE(journal().contains("IP_log_for_change", std::to_string(feature)));
    EXPECT_TRUE(journal().contains("UPDATE_log_object_to_update", std::to_string(feature)));
    EXPECT_TRUE(hx::display::cone_heads().empty()) << "the arrow goes with the dialog";
    EXPECT_EQ(hx::selection::post_filter().filter, nullptr);
}

// Counterpart of the test above: OK with nothing changed still answers 3, but the transformation
// is not created again and neither the source body nor the flip is set.
TEST_F(ExtractRegionEditTest, AnUnchangedSeedKeepsItsSourceAndTransformation) {
    hx::user().press("OK");
    EXPECT_EQ(edit(), 3);
    EXPECT_FALSE(journal().contains("UI_EXTRACT_create_xform"));
    EXPECT_FALSE(journal().contains("Norvik::EXTRACT_region_parms::SetSourceBody"));
    EXPECT_FALSE(journal().contains("Norvik::EXTRACT_region_parms::SetFlip"));
}

TEST_F(ExtractRegionEditTest, TheArrowOfASeedOnTheRegionsBodyIsTransformedAndFlips) {
    // Seed on the feature's own body: the feature's transformation moves the
    // arrow (translation in kernel units, a fourth row that halves the point).
    const tag_t own_face = faces_of(region_sheet)[0];
    Held h;
    h.seed = own_face;
    h.boundary = {};
    // The matrix is stored by rows: the first three columns turn by 90 degrees about z, taking (x,
    // y) to (-y, x), and index 3 is the translation along x.
    h.matrix = {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2};
    double to_part = 1, to_kernel = 1;
    // The translation has to be given in kernel units while the arrow is checked in part units, so
    // the factor is asked of the host instead of assuming that both are equal.
    PART_ask_keld_scale_factors(feature, &to_part, &to_kernel);
    h.matrix[3] = 8 * to_kernel;  // 8 part units along x
    keep(h);
    std::vector<hx::display::ConeHead> shown, flipped;
    hx::user()
        .inspect([&] { shown = hx::display::cone_heads(); })
        .press("Flip Face Normal")
        .inspect([&] { flipped = hx::display::cone_heads(); })
        .press("Cancel");
    EXPECT_EQ(edit(), 2);
    ASSERT_EQ(shown.size(), 1u);
    // The face's mid point (0, 1, 2): rotated to (-1, 0, 2), moved by 8, halved.
    EXPECT_DOUBLE_EQ(shown[0].point[0], 3.5);
    EXPECT_DOUBLE_EQ(shown[0].point[1], 0.0);
    EXPECT_DOUBLE_EQ(shown[0].point[2], 1.0);
    EXPECT_DOUBLE_EQ(shown[0].direction[2], 1.0);
    ASSERT_EQ(flipped.size(), 1u);
    EXPECT_DOUBLE_EQ(flipped[0].direction[2], -1.0);
    // Flipping turns the direction round and must leave the point where it was.
    EXPECT_EQ(flipped[0].point, shown[0].point);
    EXPECT_TRUE(hx::display::cone_heads().empty());
}

TEST_F(ExtractRegionEditTest, AnArrowTheHostCouldNotEraseIsErasedLater) {
    std::size_t after_flip = 0;
    // The failure is programmed from inside the dialog, after the first arrow is drawn, so that it
    // hits the erase caused by the flip. Since it applies to the next call alone, the erase at the
    // end works again and leaves no arrow behind.
    hx::user()
        .inspect([] { hx::program_next("base_Display_EraseConeHead").returns(1); })
        .press("Flip Face Normal")
        .inspect([&] { after_flip = hx::display::cone_heads().size(); })
        .press("Cancel");
    EXPECT_EQ(edit(), 2);
    EXPECT_EQ(after_flip, 1u) << "no second arrow over the one left";
    EXPECT_TRUE(hx::display::cone_heads().empty()) << "the clean-up erased it";
}

TEST_F(ExtractRegionEditTest, ALinkedSeedOffersTheTimeStampsOfItsPart) {
    link_to_source_part();
    // The name comes back as memory the caller must release with SM_free, so it is copied into a
    // string first. A null name becomes an empty string.
    char* name = FREC_ask_displayed_name(hx::feature::record(maker));
    const std::string maker_name = name ? name : "";
    SM_free(name);
    // The start value of each flag is the opposite of what is expected, so a callback that did not
    // run would fail the test.
    std::vector<std::string> rows;
    bool list_sensitive_before = true, break_sensitive = false;
    hx::user()
        .inspect([&] {
            const hx::dialog::DialogView view = hx::dialog::current();
            rows = view.at(12).entries;
            list_sensitive_before = view.at(12).sensitive;
            break_sensitive = view.item("Break Links").sensitive;
        })
        .press("At Timestamp")
        .choose(12, {maker_name})
        .press("OK");
    EXPECT_EQ(edit(), 3);
    // One row for each of the three features of the source part.
    EXPECT_EQ(rows.size(), 3u);
    EXPECT_FALSE(list_sensitive_before);
    EXPECT_TRUE(break_sensitive) << "a seed of another part can be unlinked";
    EXPECT_TRUE(journal().contains("SEL_push_default_scope", "3"));
    EXPECT_TRUE(journal().contains("MODL_ask_reorder_features", std::to_string(maker)));
    const Held after = held();
    EXPECT_FALSE(after.at_latest);
    EXPECT_EQ(after.timestamp_feature, maker);
    // The chosen feature is the first of three. Comparing with the last one rules out that the
    // dialog stored the newest feature instead of the choice.
    EXPECT_NE(after.timestamp_feature, last);
}

TEST_F(ExtractRegionEditTest, TheSeedsPartIsLoadedWithTheLoadOptionPutBack) {
    // The option starts at 1, a value other than the 0 set for the load, so that putting it back
    // can be seen.
    ASSY_set_component_load_option(1);
    hx::part::change_part(part->tag(), [](hx::part::PartRecord& r) { r.load_state = hx::part::LoadState::partial; },
                          "partial");
    EXPECT_TRUE(brevel::sheet_editing::ensure_part_of_object_loaded(seed()));
    EXPECT_TRUE(PART_is_fully_loaded(part->tag()));
    EXPECT_TRUE(journal().contains("ASSY_set_component_load_option", "0"));
    EXPECT_EQ(ASSY_ask_component_load_option(), 1);

    // The first half loaded the part fully, so it is made partial again; otherwise no load would
    // be needed and the programmed exception would not be reached.
    hx::part::change_part(part->tag(), [](hx::part::PartRecord& r) { r.load_state = hx::part::LoadState::partial; },
                          "partial");
    hx::program("PART_load_part_of_tag").throws(1060011);
    EXPECT_THROW(brevel::sheet_editing::ensure_part_of_object_loaded(seed()), Norvik::Error::Exception);
    EXPECT_EQ(ASSY_ask_component_load_option(), 1) << "restored although the load threw";
}

// The call still returns 0 and reports the mismatch through the out value 1, without starting the
// steps dialog.
TEST_F(ExtractRegionEditTest, AFeatureOfAnotherTypeOpensNothing) {
    const tag_t other = part->feature(Norvik::BLOCK_PARMSClassId, "Block");
    int result = 0;
    EXPECT_EQ(extract_region_edit_dialog(hx::feature::record(other), &result), 0);
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(journal().contains("UI_STEPS_run_application"));
}

#ifdef BREVEL_EARLIER_RELEASE
TEST_F(ExtractRegionEditTest, TheEarlierReleasesHookOpensTheDialog) {
    // The registration must come before the invocation, because FMI_invoke_do_edit_dialog reaches
    // the dialog through the hook set here. The dialog's 3 then passes through the hook unchanged.
    SEED_SURF_ui_init_method();
    hx::user().press("OK");
    int result = 0;
    EXPECT_EQ(FMI_invoke_do_edit_dialog(hx::feature::record(feature), &result), 0);
    EXPECT_EQ(result, 3);
    EXPECT_TRUE(journal().contains("UI_STEPS_init_ui_data", "\"Edit Extract Region\""));
    EXPECT_FALSE(journal().contains("UIFW_edit_command"));
}
#endif

}  // namespace
