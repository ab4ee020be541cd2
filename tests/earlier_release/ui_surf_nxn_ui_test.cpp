// Duvuda Vodurod N x N: what finishing a step does by the response and the
// strings there are, a failed build and Cancel, Apply and the next surface,
// the edit's Cancel and Back, the typed options (rebuild limits, tolerances,
// Intersect), Switch U/V, Preview off, Insert Before and Move, and the
// selection filter of an edit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "earlier_release/freeform/general_surf_ui_method.h"
#include "earlier_release/freeform/general_surf_ui_method_edit.h"
#include "earlier_release/freeform/ui_surf_nxn_ui.h"
#include "earlier_release/freeform/ui_surf_nxn_ui_internal.h"
#include "hxcore/object_class.h"
#include "hxcore/om_object.h"
#include "hxdialog/mt_inspect.h"
#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxfeature/parms_classes.h"
#include "hxmath/math_records.h"
#include "hxmodelgeom/freeform_parms.h"
#include "hxmodelgeom/rebuild.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using P = std::array<double, 3>;

// The tests write the user's actions into hx::user() first; they are played when UI_SURF_NXN__ui
// or the edit runs, with the inspect callbacks called at their place in the script. An inspect
// therefore sees the dialog as it stands between two actions, and what it captures must live until
// that run returns.
class NxnTest : public HostTest {
protected:
    tag_t line(P from, P to) {
        const tag_t curve = hx::entity::create_curve(part.tag(), ENTITY_TYPE_LINE);
        hx::skin::set_curve_points(curve, {from, to});
        return curve;
    }
    // Section lines at y = 0, 10, 20, ... and guide lines across them.
    tag_t section(int i) { return line({0, 10.0 * i, 0}, {10, 10.0 * i, 0}); }
    tag_t guide(int i) { return line({10.0 * i, 0, 0}, {10.0 * i, 20, 0}); }
    // Each string of one curve, finished by OK; OK with no picks moves on.
    void pick_strings(int sections, int guides) {
        for (int i = 0; i < sections; ++i) hx::user().select({section(i)}).press("OK");
        if (guides == 0) return;
        hx::user().press("OK");  // on to the guide step
        for (int i = 0; i < guides; ++i) hx::user().select({guide(i)}).press("OK");
    }
    // Counts the part's features whose parameters are of the surface class. A tag without a record
    // is passed over before its parameters are asked for.
    int live_surfaces() {
        int n = 0;
        for (tag_t tag : hx::part::find_part(part.tag())->features)
            if (hx::feature::record(tag) != nullptr &&
                OM_check_ptr_class(hx::feature::parms_of(tag), Norvik::GENERAL_SURF_parmsClassId))
                ++n;
        return n;
    }
    // Creating and editing the feature both count as a build. The number runs over the whole test,
    // so a single change is judged by the difference from a count taken before it.
    int builds() { return static_cast<int>(journal().count("GENERAL_SURF_create_frec") + journal().count("GENERAL_SURF_edit_frec")); }
    void inspect(std::function<void()> check) { hx::user().inspect(std::move(check)); }
    static hx::dialog::DialogView shown() { return hx::dialog::current(); }
    FixturePart part{"studio"};
};

// ---- finishing a step ------------------------------------------------------------

struct FinishCase {
    const char* name;
    int response;
    int sections, guides;
    int step;          // the step the user is in
    int result;        // 1: the dialog may close
    int step_after;
};

class NxnFinishTest : public NxnTest, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(NxnFinishTest, ResponseAndStringsDecide) {
    const FinishCase& c = GetParam();
    pick_strings(c.sections, c.guides);
    inspect([&c] {
        // Sets the step directly, so that a case does not depend on where the picks left the user.
        nxn::command().step = c.step;
        EXPECT_EQ(nxn::complete_step(c.response, nxn::command().dialog, nxn::work()), c.result);
        EXPECT_EQ(nxn::command().step, c.step_after);
        EXPECT_EQ(nxn::command().loop, c.result != 1);
    });
    hx::user().press("Cancel");
    UI_SURF_NXN__ui();
}

// Two sections are enough to close from the section step with response 3, but response 0 moves on
// to the guides. In the guide step, two sections without a guide close, and so does one section
// with one guide. One section by three guides leads back to the sections, while one section alone
// leads on to the guides.
INSTANTIATE_TEST_SUITE_P(
    Cases, NxnFinishTest,
    ::testing::Values(FinishCase{"one_section_accepted", 3, 1, 0, nxn::kSectionStep, 0, nxn::kGuideStep},
                      FinishCase{"two_sections_accepted", 3, 2, 0, nxn::kSectionStep, 1, nxn::kSectionStep},
                      FinishCase{"two_sections_other_code", 0, 2, 0, nxn::kSectionStep, 0, nxn::kGuideStep},
                      FinishCase{"two_sections_in_guide_step", 0, 2, 0, nxn::kGuideStep, 1, nxn::kGuideStep},
                      FinishCase{"one_by_one_accepted", 3, 1, 1, nxn::kGuideStep, 1, nxn::kGuideStep},
                      FinishCase{"one_by_three_refused", 3, 1, 3, nxn::kGuideStep, 0, nxn::kSectionStep}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NxnTest, FailedBuildKeepsItsFlagAndCancelUndoesTheCommand) {
    // Makes the build fail. Two sections are finished one after the other, and the single error
    // printed shows that the first alone started no build. The failure has to switch Apply off,
    // while Cancel still undoes the command's mark.
    hx::program("GENERAL_SURF_create_frec").returns(GENSURF_ERR_BAD_TEXT);
    pick_strings(2, 0);
    inspect([] {
        EXPECT_TRUE(nxn::command().last_build_failed);
        EXPECT_FALSE(shown().apply_sensitive);
    });
    hx::user().press("Cancel");
    UI_SURF_NXN__ui();
    EXPECT_TRUE(journal().contains("mark.undone", "Duvuda Vodurod NXN"));
    EXPECT_EQ(journal().count("error.print"), 1);  // the one build, with two sections
}

TEST_F(NxnTest, ApplyKeepsTheSurfaceAndStartsAnother) {
    pick_strings(2, 1);
    hx::user().press("Apply");
    // Runs after Apply in the same dialog: the lists, the section strings and the step bar are
    // back at their start, so the next picks belong to a new surface and not to the one just made.
    inspect([] {
        EXPECT_TRUE(shown().at(nxn::kSectionList).entries.empty());
        EXPECT_TRUE(shown().at(nxn::kGuideList).entries.empty());
        EXPECT_EQ(nxn::string_count(true), 0);
        EXPECT_EQ(shown().at(nxn::kStepBar).value, "0");
    });
    hx::user().press("Cancel");
    UI_SURF_NXN__ui();
    EXPECT_EQ(live_surfaces(), 1);  // Cancel gave up only the second surface
    skip_balance_check("undo marks");  // the surface's own mark stays
}

// ---- the edit ----------------------------------------------------------------------

struct EndCase {
    const char* button;
    int response;
};
class NxnEditEndTest : public NxnTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(NxnEditEndTest, CancelAndBackLogTheFeatureForUpdate) {
    const tag_t body = part.sheet(1);
    FEATURE_RECORD_p_t frec = hx::feature::record(part.feature(Norvik::GENERAL_SURF_parmsClassId, "Surface", {body}));
    hx::user().press(GetParam().button);
    // Starts at 99 so that the 0 expected below must have been written by the edit.
    int status = 99, response = 0;
    UI_SURF_NXN__edit_ui(frec, &status, &response);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(response, GetParam().response);
    // Leaving the edit by either button still logs the feature once for update, and no undo mark
    // is set under the name that a create run uses.
    EXPECT_EQ(journal().count("UPDATE_log_object_to_update"), 1);
    EXPECT_FALSE(journal().contains("mark.set", "Duvuda Vodurod NXN"));
}

// The button text becomes part of the test's name, so a case can only use a button whose text
// consists of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Ends, NxnEditEndTest, ::testing::Values(EndCase{"Cancel", 2}, EndCase{"Back", 2}),
                         [](const auto& info) { return std::string(info.param.button); });

// ---- options -------------------------------------------------------------------------

TEST_F(NxnTest, RebuildLimitsAndToleranceAreClamped) {
    // Degree 30 is cut to 24, 0 segments rise to 1, and a G0 tolerance of 0 becomes the distance
    // tolerance. Index 0 of the rebuild arrays is the section direction and 1 the guide direction.
    // The fields must show the corrected numbers, not the typed ones.
    hx::user().press("More Options").choose(nxn::kSectionType, {"Manual"}).set(nxn::kSectionDegree, "30");
    hx::user().choose(nxn::kGuideType, {"Automatic"}).set(nxn::kGuideMaxSegments, "0").set(nxn::kG0, "0");
    inspect([] {
        const REBUILD_data_s* r = nxn::state().kept.rebuild;
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->degree[0], 24);
        EXPECT_EQ(r->max_segments[1], 1);
        EXPECT_EQ(shown().at(nxn::kSectionDegree).value, "24");
        EXPECT_EQ(shown().at(nxn::kGuideMaxSegments).value, "1");
        EXPECT_DOUBLE_EQ(r->tolerance[0], srfc1.distance_tolerance);
    });
    hx::user().press("Cancel");
    UI_SURF_NXN__ui();
}

TEST_F(NxnTest, IntersectChangeBelowTheToleranceBuildsNothing) {
    hx::user().press("More Options");
    pick_strings(2, 0);
    int before = 0;
    // Taken while the script plays, because no build has happened yet when the script is written.
    inspect([&] { before = builds(); });
    // This is only 0.00000000001 above 0.0254, too little to count as a change, so no build
    // follows; 0.05 then gives exactly one.
    hx::user().set(nxn::kIntersect, "0.02540000001");
    inspect([&] { EXPECT_EQ(builds(), before); });
    hx::user().set(nxn::kIntersect, "0.05");
    inspect([&] {
        EXPECT_EQ(builds(), before + 1);
        EXPECT_STREQ(nxn::work()->tolerances[2], "0.05");
    });
    hx::user().set(nxn::kIntersect, "x+");
    inspect([&] {
        EXPECT_EQ(builds(), before + 1);  // no value: its message, nothing built, the text shown again
        EXPECT_EQ(journal().count("error.print"), 1);
        EXPECT_EQ(shown().at(nxn::kIntersect).value, "0.05");
    });
    hx::user().press("Cancel");
    UI_SURF_NXN__ui();
}

TEST_F(NxnTest, SwitchUVExchangesStringsAndContinuity) {
    // Three sections by one guide become one by three, and the lists are labelled anew to match.
    // The G2 chosen for the guide start turns up at the section start as value 2, leaving 0 at the
    // guide start.
    pick_strings(3, 1);
    hx::user().choose(nxn::kGuideStart, {"G2"}).press("More Options").press("Switch U/V Direction");
    inspect([] {
        EXPECT_EQ(nxn::string_count(true), 1);
        EXPECT_EQ(nxn::string_count(false), 3);
        EXPECT_EQ(shown().at(nxn::kSectionList).entries, (std::vector<std::string>{"Section 1"}));
        EXPECT_EQ(shown().at(nxn::kGuideList).entries, (std::vector<std::string>{"Guide 1", "Guide 2", "Guide 3"}));
        EXPECT_EQ(shown().at(nxn::kSectionStart).value, "2");
        EXPECT_EQ(shown().at(nxn::kGuideStart).value, "0");
    });
    hx::user().press("Cancel");
    UI_SURF_NXN__ui();
}

TEST_F(NxnTest, PreviewOffBuildsNothing) {
    hx::user().press("More Options").set(nxn::kPreview, "0");
    pick_strings(2, 0);
    // With preview on, the same Intersect value starts a build once two sections are there, as the
    // Intersect test above shows; here it must not.
    hx::user().set(nxn::kIntersect, "0.05").choose(nxn::kSectionStart, {"G1"});
    inspect([this] { EXPECT_EQ(builds(), 0); });
    hx::user().press("Cancel");
    UI_SURF_NXN__ui();
    pick_strings(2, 0);  // the setting stays for the next run
    hx::user().press("Cancel");
    UI_SURF_NXN__ui();
    // Covers both runs, since the journal is not cleared between them.
    EXPECT_EQ(builds(), 0);
}

// ---- string lists ------------------------------------------------------------------

TEST_F(NxnTest, InsertBeforePutsTheNewStringInPlace) {
    pick_strings(3, 0);
    std::vector<tag_t> firsts;
    const tag_t inserted = line({0, 5, 0}, {10, 5, 0});
    hx::user().choose(nxn::kSectionList, {"Section 2"}).press("Insert Before").select({inserted}).press("OK");
    inspect([&] {
        EXPECT_EQ(shown().at(nxn::kSectionList).entries,
                  (std::vector<std::string>{"Section 1", "Section 2", "Section 3", "Section 4"}));
        ASSERT_EQ(nxn::string_count(true), 4);
        // The labels are plain numbers in order and say nothing of the place, so the test looks
        // for the picked curve itself: inserting before "Section 2" puts it at index 1, the second
        // slot.
        EXPECT_EQ(nxn::work()->sections.slots[1].objects, std::vector<tag_t>{inserted});
    });
    hx::user().press("Cancel");
    UI_SURF_NXN__ui();
}

TEST_F(NxnTest, MoveDownOnTheLastRowIsInsensitive) {
    pick_strings(2, 0);
    hx::user().choose(nxn::kSectionList, {"Section 2"});
    inspect([] {
        EXPECT_FALSE(shown().at(nxn::kMoveDown).sensitive);
        EXPECT_TRUE(shown().at(nxn::kMoveUp).sensitive);
    });
    // The selection moves with the string, from the second row to row 0 of the section list, so
    // the sensitivity of the two buttons swaps.
    hx::user().press("Move String Up");
    inspect([] {
        EXPECT_EQ(nxn::command().selected_row[0], 0);
        EXPECT_FALSE(shown().at(nxn::kMoveUp).sensitive);
        EXPECT_TRUE(shown().at(nxn::kMoveDown).sensitive);
    });
    hx::user().press("Cancel");
    UI_SURF_NXN__ui();
}

// While editing, a newer object and a face of the surface itself are refused.
TEST_F(NxnTest, EditFilterRefusesNewerObjectsAndOwnFaces) {
    // The order of creation matters to the filter: this line is made before the feature and may be
    // picked, while `newer` is made after it and may not. Moving either line across the feature's
    // creation would change what is expected below.
    const tag_t older = section(0);
    const tag_t body = part.sheet(1);
    FEATURE_RECORD_p_t frec = hx::feature::record(part.feature(Norvik::GENERAL_SURF_parmsClassId, "Surface", {body}));
    const tag_t face = hx::entity::find(body)->faces.front();
    const tag_t newer = section(1);
    inspect([&] {
        const auto accepts = [](tag_t object) {
            return nxn::selection_filter(&object, 0, nullptr, &nxn::command().selection);
        };
        EXPECT_EQ(accepts(face), 0);
        EXPECT_EQ(accepts(newer), 0);
        EXPECT_EQ(accepts(older), 1);
    });
    hx::user().press("Cancel");
    int status = 0, response = 0;
    UI_SURF_NXN__edit_ui(frec, &status, &response);
    EXPECT_EQ(response, 2);
}

}  // namespace

namespace {

// "All" on takes the first side above G0 to every side; with all at G0 it
// changes nothing. The same continuity again changes nothing either.
TEST_F(NxnTest, AllTakesTheFirstSideAboveG0) {
    hx::user().set(nxn::kAll, "1");
    inspect([] {
        for (int side = 0; side < GENSURF_SIDES; ++side) EXPECT_EQ(nxn::work()->side_continuity[side], 0);
    });
    // All goes off first, so that G2 is given to the guide end alone. Switched on again, it finds
    // that side as the first above G0 and copies its 2 to the others.
    hx::user().set(nxn::kAll, "0").choose(nxn::kGuideEnd, {"G2"}).set(nxn::kAll, "1");
    inspect([] {
        for (int side = 0; side < GENSURF_SIDES; ++side) {
            EXPECT_EQ(nxn::work()->side_continuity[side], 2);
            EXPECT_EQ(shown().at(nxn::kContinuityItems[side]).value, "2");
        }
    });
    hx::user().choose(nxn::kSectionStart, {"G2"});
    inspect([] { EXPECT_EQ(nxn::work()->side_continuity[3], 2); });
    hx::user().press("Cancel");
    UI_SURF_NXN__ui();
}

// The constraint step with no toggle on activates the start of the
// sections; its prompt names that side, and its filters are the face ones.
TEST_F(NxnTest, ConstraintStepStartsAtTheFirstSection) {
    hx::user().set(nxn::kStepBar, "2");
    inspect([] {
        EXPECT_EQ(nxn::command().step, nxn::kConstraintStep);
        EXPECT_EQ(nxn::work()->side_active[0], 1);
        EXPECT_EQ(shown().at(nxn::kSectionStartFace).value, "1");
        EXPECT_EQ(shown().at(nxn::kFilter).value, "4");
        EXPECT_FALSE(shown().at(nxn::kFilter).entry_visible[0]);
        EXPECT_TRUE(shown().at(nxn::kFilter).entry_visible[6]);
    });
    // Pressing this toggle moves the activity from side 0 to side 3: the section start goes off in
    // the data and in the dialog without being pressed itself.
    hx::user().press(nxn::kGuideEndFace);
    inspect([] {
        EXPECT_EQ(nxn::work()->side_active[0], 0);
        EXPECT_EQ(nxn::work()->side_active[3], 1);
        EXPECT_EQ(shown().at(nxn::kSectionStartFace).value, "0");
    });
    hx::user().press("OK");  // no picks: back to the step before
    inspect([] { EXPECT_EQ(nxn::command().step, nxn::kSectionStep); });
    hx::user().press("Cancel");
    UI_SURF_NXN__ui();
    // The prompt names the active side, so the two sides that were active in turn have each left
    // one in the journal.
    EXPECT_TRUE(journal().contains("prompt", "Select face or sheet body for continuity of the start section string"));
    EXPECT_TRUE(journal().contains("prompt", "Select face or sheet body for continuity of the end guide string"));
}

// An edit starts from the rebuild options the feature keeps (not the ones
// the last run left): the section's Manual rebuild of degree 7.
TEST_F(NxnTest, EditStartsFromTheFeaturesRebuildOptions) {
    pick_strings(2, 0);
    hx::user().press("More Options").choose(nxn::kSectionType, {"Manual"}).set(nxn::kSectionDegree, "7");
    // With two sections the first OK only leads on to the guide step; the second finishes there
    // without guides and keeps the surface.
    hx::user().press("OK").press("OK");
    UI_SURF_NXN__ui();
    const tag_t made = hx::part::find_part(part.tag())->features.back();
    // Wipes the values that the first run left behind, so the degree 7 seen in the edit has to
    // come from the feature.
    nxn::state().kept.rebuild_values = nxn::RebuildValues{};
    int status = 0, response = 0;
    inspect([] {
        const REBUILD_data_s* r = nxn::state().kept.rebuild;
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->rebuild_type[0], REBUILD_MANUAL);
        EXPECT_EQ(r->degree[0], 7);
        EXPECT_EQ(shown().at(nxn::kSectionDegree).value, "7");
    });
    hx::user().press("Cancel");
    UI_SURF_NXN__edit_ui(hx::feature::record(made), &status, &response);
    EXPECT_EQ(status, 0);
    skip_balance_check("undo marks");
}

// A create run after an edit starts with the edited feature's tolerances.
TEST_F(NxnTest, CreateAfterEditStartsWithTheEditedTolerances) {
    pick_strings(2, 0);
    hx::user().press("More Options").set(nxn::kIntersect, "0.5").press("OK").press("OK");
    UI_SURF_NXN__ui();
    const tag_t made = hx::part::find_part(part.tag())->features.back();
    hx::user().press("Cancel");
    int status = 0, response = 0;
    UI_SURF_NXN__edit_ui(hx::feature::record(made), &status, &response);
    ASSERT_EQ(status, 0);
    // 0.5 is typed once, in the first run. Neither the edit nor this run sets the field, so the
    // value shown has been carried over.
    inspect([] { EXPECT_EQ(shown().at(nxn::kIntersect).value, "0.5"); });
    hx::user().press("Cancel");
    UI_SURF_NXN__ui();
    skip_balance_check("undo marks");
}

}  // namespace
