// Refit Face: which faces it refuses and with what words, the degrees and
// patches it reads from a face, the status line after a preview, the refit
// direction's reload, the checking distance by the part's units, the
// boundary constraints under "All", the targets taken only on entering the
// preview step, and the vector constructor's round trip.
#include <gmock/gmock.h>

#include <algorithm>
#include <string>
#include <vector>

#include "earlier_release/surfaces/refit_ui_dlg.h"
#include "hxdialog/git.h"
#include "hxdialog/mt_inspect.h"
#include "hxdialog/sel.h"
#include "hxentity/entity.h"
#include "hxmodel/anim_obj.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodel/modifysrf.h"
#include "hxmodel/pregsrf.h"
#include "hxmodel/tool_answers.h"
#include "hxpartdoc/part.h"
#include "hxsteps/edited_list.h"
#include "hxundo/undo_log.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// A flat nu x nv grid of poles at (i, j, 0) of the given orders.
BSURF_DATA* grid(int nu, int nv, int order_u, int order_v) {
    // Poles are stored with u running fastest, four numbers to a pole, the last a weight of 1. For
    // nu = 4 and nv = 4 that is 16 poles and 64 doubles; swapping the two loops would exchange the
    // directions of a grid that is not square.
    std::vector<double> poles;
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i) poles.insert(poles.end(), {double(i), double(j), 0.0, 1.0});
    BSURF_DATA* s = nullptr;
    // The arguments take orders, not degrees, so an order of 4 asks for a cubic. The result
    // pointer starts null, and the caller takes over whatever is put into it.
    BSURF_create(nu, nv, order_u, order_v, nullptr, nullptr, poles.data(), false, false, &s);
    return s;
}

// Binds the surface to the face before passing it to ev4350, so callers leave the surface alone
// afterwards. The face comes back unchanged, which lets the call stand directly inside a load.
tag_t face_with_surface(tag_t face, BSURF_DATA* surface) {
    hx::geom::bind_face_surface(face, surface);
    ev4350(surface);
    return face;
}

// The sheet must exist and have at least one face, because the lookup is dereferenced and front()
// taken without a test.
tag_t face_of_new_sheet(FixturePart& part, BSURF_DATA* surface) {
    return face_with_surface(hx::entity::find(part.sheet(1))->faces.front(), surface);
}

// Calls the command's functions directly on its own work data, with no dialog running. Whatever a
// dialog would have put into the settings, a test writes into them by hand before the call it
// examines.
class RefitFaceTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        settings = REFIT_UI_settings_t{};
        // The work data points at the fixture's own selection and settings, so a change made
        // through data shows up in settings at once. Both pointers are in place before the data is
        // handed to the two init calls.
        data.selection = &selection;
        data.settings = &settings;
        REFIT_UI_init_client_data(&data);
        GIT_init_context(&selection, &data);
    }
    void TearDown() override {
        // The preview is ended while the work data is still loaded, then the data is released, and
        // the base fixture goes down last, since both calls still need the host.
        REFIT_UI_end_animation(&data);
        REFIT_UI_release(&data);
        HostTest::TearDown();
    }
    // Built with the fixture object, so the part already exists when SetUp runs.
    FixturePart part{"plate"};
    QJUI_selection_s selection{};
    REFIT_UI_settings_t settings;
    REFIT_UI_data_t data;
};

// Runs the same flat face through every case and lets the scripted validation code decide the
// outcome. Both trimmed codes share one text, while a missing face is refused without a message.
TEST_F(RefitFaceTest, EachRefusalOfTheFaceHasItsOwnWordsAndLeavesNothingLoaded) {
    const tag_t face = face_of_new_sheet(part, grid(4, 4, 3, 3));
    struct Case {
        int code;
        const char* words;  // null: no message
    } cases[] = {
        {REFITSRF_FACE_OK, nullptr},
        {REFITSRF_ERR_MULTI_FACE_BODY, "Can not refit the surface.\nIt belongs to multi face body."},
        {REFITSRF_ERR_TRIMMED, "Can not refit the surface.\nFace has been trimmed."},
        {REFITSRF_ERR_TRIMMED_BOUNDARY, "Can not refit the surface.\nFace has been trimmed."},
        {REFITSRF_ERR_NOT_PARAMETRIC, "Can not refit the surface.\nSurface is not parametric type."},
        {MODIFYSRF_ERR_NO_FACE, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        journal().clear();
        // The accepted case is left unscripted, so it passes on the host's ordinary answer for
        // this untrimmed face of a one-face sheet.
        if (c.code != REFITSRF_FACE_OK) hx::program_next("REFITSRF_validate_input_face").returns(c.code);
        // An answer is queued only where a message is expected. An unexpected silence would leave
        // it waiting, which the pending count at the end of the case catches.
        if (c.words != nullptr) hx::user().answer(1);
        const bool accepted = c.code == REFITSRF_FACE_OK;
        EXPECT_EQ(REFIT_UI_load_face(&data, face), accepted);
        EXPECT_EQ(data.preview.face, accepted ? face : NULL_TAG);
        EXPECT_EQ(data.base != nullptr, accepted);
        EXPECT_EQ(hx::edited::list(0), accepted ? std::vector<tag_t>{face} : std::vector<tag_t>{});
        EXPECT_EQ(journal().count("message"), c.words != nullptr ? 1u : 0u);
        if (c.words != nullptr) {
            EXPECT_TRUE(journal().contains_fields("message", {"information", "Refit Face Criteria", c.words}));
        }
        EXPECT_EQ(hx::user().pending(), 0u);
        // Unloads the face accepted in the first case, so the empty lists expected in the later
        // cases are not spoiled by it.
        REFIT_UI_release(&data);
    }
}

TEST_F(RefitFaceTest, DegreesAndPatchesComeFromTheFacesOrdersAndPoles) {
    // U order 4 with 7 poles, V order 3 with 4 poles.
    ASSERT_TRUE(REFIT_UI_load_face(&data, face_of_new_sheet(part, grid(7, 4, 4, 3))));
    // Degree is order minus one and patches are poles minus degree. In U that gives 4 - 1 = 3 and
    // 7 - 3 = 4; in V it gives 3 - 1 = 2 and 4 - 2 = 2.
    EXPECT_EQ(settings.u_degree, 3);
    EXPECT_EQ(settings.u_patches, 4);
    EXPECT_EQ(settings.v_degree, 2);
    EXPECT_EQ(settings.v_patches, 2);
}

// The face supplies degree 3 with 7 - 3 = 4 patches in U, and degree 2 with 5 - 2 = 3 patches in
// V. Refitting in U alone therefore leaves the user's nines in U and puts 2 and 3 back in V.
TEST_F(RefitFaceTest, ARefitDirectionReloadsTheOtherDirectionAndKeepsItsOwn) {
    ASSERT_TRUE(REFIT_UI_load_face(&data, face_of_new_sheet(part, grid(7, 5, 4, 3))));
    struct Case {
        int direction;
        int u_degree, u_patches, v_degree, v_patches;  // after the user's 9, 9, 9, 9
    } cases[] = {
        {REFIT_DIRECTION_U, 9, 9, 2, 3},
        {REFIT_DIRECTION_V, 3, 4, 9, 9},
        {REFIT_DIRECTION_UV, 9, 9, 9, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        // All four values are set to 9, which the face has nowhere, so a reloaded value can be
        // told from a kept one. Earlier cases overwrite some of them, hence the reset inside the
        // loop.
        settings.u_degree = settings.u_patches = settings.v_degree = settings.v_patches = 9;
        settings.direction = c.direction;
        // The return value tells whether anything was reloaded; with both directions refitted
        // there is no other direction to restore.
        EXPECT_EQ(REFIT_UI_apply_direction(&data), c.direction != REFIT_DIRECTION_UV);
        EXPECT_EQ(settings.u_degree, c.u_degree);
        EXPECT_EQ(settings.u_patches, c.u_patches);
        EXPECT_EQ(settings.v_degree, c.v_degree);
        EXPECT_EQ(settings.v_patches, c.v_patches);
    }
}

// After a preview: targets farther than the checking distance give no data
// points and say so; otherwise a tolerance missed is said, except under
// Degree and Patches, which has no tolerance.
TEST_F(RefitFaceTest, ThePreviewsStatusLineTellsUnusedTargetsAndAMissedTolerance) {
    ASSERT_TRUE(REFIT_UI_load_face(&data, face_of_new_sheet(part, grid(4, 4, 3, 3))));
    // The point stands 50 above the pole at (1, 1, 0), well off the flat grid.
    const tag_t target = hx::entity::create_point(CONTEXT_ask_work_part(), {1, 1, 50});
    struct Case {
        const char* what;
        bool with_target;
        int control;
        double deviation;
        const char* status;
    } cases[] = {
        {"a target beyond the checking distance", true, REFIT_CONTROL_DEGREE_PATCHES, 0.0,
         "Target objects are not used due to the maximum checking distance constraint."},
        {"a missed tolerance under Degree and Patches", false, REFIT_CONTROL_DEGREE_PATCHES, 5.0, ""},
        {"a missed tolerance under Degree and Tolerance", false, REFIT_CONTROL_DEGREE_TOLERANCE, 5.0,
         "The tolerance is not achieved."},
        {"a missed tolerance under Keep Parameterization", false, REFIT_CONTROL_KEEP_PARAMETERIZATION, 5.0,
         "The tolerance is not achieved."},
        {"a tolerance kept", false, REFIT_CONTROL_PATCHES_TOLERANCE, 0.0, ""},
    };
    // With this limit a deviation of 5.0 misses the tolerance and 0.0 keeps it.
    settings.tolerance = 0.01;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A count of 0 empties the targets although the pointer is still valid, so the target of
        // the first case does not reach the later ones. The empty list checked after the loop
        // rests on this.
        REFIT_UI_collect_targets(&data, c.with_target ? 1 : 0, &target);
        settings.control = c.control;
        // The first number is the one expected back as the maximum deviation. The second is half
        // of it, so taking the wrong one would give 2.5 instead of 5.0 and fail.
        ASSERT_TRUE(hx::tool::queue("MODIFYSRF_6_create_bsrf", nullptr, {c.deviation, c.deviation / 2}));
        journal().clear();
        EXPECT_EQ(REFIT_UI_do_animation(&data), 0);
        const std::vector<hx::JournalEntry> status = journal().named("mtStatusArea");
        // The status line is written exactly once per preview, even when there is nothing to say.
        // The empty text then overwrites a message left by an earlier preview.
        ASSERT_EQ(status.size(), 1u);
        EXPECT_EQ(status.front().fields.front(), std::string("\"") + c.status + "\"");
        EXPECT_DOUBLE_EQ(settings.max_deviation, c.deviation);
    }
    EXPECT_EQ(hx::edited::list(1), std::vector<tag_t>{});
}

TEST_F(RefitFaceTest, AFailedRefitKeepsThePreviousResultsAndReportsItsCode) {
    ASSERT_TRUE(REFIT_UI_load_face(&data, face_of_new_sheet(part, grid(4, 4, 3, 3))));
    ASSERT_EQ(REFIT_UI_do_animation(&data), 0);
    // The pointer itself is remembered, so the later comparison shows that the same surface is
    // still held and not an equal copy made anew.
    BSURF_DATA* const kept = data.host_refit_result;
    ASSERT_NE(kept, nullptr);
    hx::program_next("MODIFYSRF_6_create_bsrf").returns(REFIT_ERR_MULTIPLE_PATCHES);
    EXPECT_EQ(REFIT_UI_do_animation(&data), REFIT_ERR_MULTIPLE_PATCHES);
    EXPECT_EQ(data.host_refit_result, kept);
}

// The axis indices asked of the host go 1, 3, 5 for X, Y and Z. With no fit direction the
// components are all zero and the defined flag is 0, so a reader must look at the flag before
// using them.
TEST_F(RefitFaceTest, EachFitDirectionDefinesItsTransformationAndComponents) {
    struct Case {
        int fit;
        const char* index;  // the WCS axis asked, or null
        int defined;
        double components[3];
    } cases[] = {
        {REFIT_FIT_X, "1", 1, {1, 0, 0}},
        {REFIT_FIT_Y, "3", 1, {0, 1, 0}},
        {REFIT_FIT_Z, "5", 1, {0, 0, 1}},
        {REFIT_FIT_NONE, nullptr, 0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fit);
        // Cleared for each case so that the index found below was asked for in this case and not
        // in an earlier one.
        journal().clear();
        settings.fit_direction = c.fit;
        REFIT_UI_set_fit_direction(&data, REFIT_FIT_Y);
        EXPECT_EQ(data.previous_fit_direction, REFIT_FIT_Y);
        EXPECT_EQ(data.fit_direction_defined, c.defined);
        for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(data.fit_direction_components[k], c.components[k]);
        if (c.index) { EXPECT_TRUE(journal().contains("PREGSRF_compute_trans_mat_from_WCS_index", c.index)); }
    }
    // A direction the host cannot give keeps the one in force.
    hx::program_next("PREGSRF_compute_trans_mat_from_WCS_index").returns(MODIFYSRF_ERR_BAD_DIRECTION);
    settings.fit_direction = REFIT_FIT_X;
    // The second argument is the direction to fall back on. The host refuses X, so the setting
    // returns to none, and the defined flag follows it to 0.
    REFIT_UI_set_fit_direction(&data, REFIT_FIT_NONE);
    EXPECT_EQ(settings.fit_direction, REFIT_FIT_NONE);
    EXPECT_EQ(data.fit_direction_defined, 0);
}

// Setting the dialog mark takes two steps, and the second is made to fail. The mark already
// created is then deleted and its field zeroed, so later code does not find a mark that is gone.
TEST_F(RefitFaceTest, AMarkWhoseImportanceCannotBeRaisedIsNotLeftBehind) {
    hx::program_next("UNDO_QJ_set_mark_importance").returns(1);
    REFIT_UI_set_dialog_mark(&data);
    EXPECT_EQ(data.dialog_mark, 0);
    EXPECT_TRUE(hx::undo::marks().empty());
}

TEST_F(RefitFaceTest, TheCheckingDistanceStartsByThePartsUnits) {
    struct Case {
        int units;
        double distance;
    } cases[] = {{PART_UNITS_MM, 300.0}, {PART_UNITS_INCH, 10.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units);
        FixturePart other("units", c.units);
        // A value that neither unit system starts with, so a load that left the distance alone
        // would fail in both cases.
        settings.max_distance = 1.0;
        REFIT_UI_load_settings(&data);
        EXPECT_DOUBLE_EQ(settings.max_distance, c.distance);
    }
}

TEST_F(RefitFaceTest, ControlAndDirectionAloneSurviveFromOneStartToTheNext) {
    REFIT_UI_load_settings(&data);
    settings.control = REFIT_CONTROL_KEEP_PARAMETERIZATION;
    settings.direction = REFIT_DIRECTION_V;
    settings.u_degree = 7;
    settings.modification_percentage = 20;
    // The second load plays the next start of the command. The changed degree goes from 7 back to
    // 3 and the percentage from 20 back to 100, while control and direction stay as the user left
    // them.
    REFIT_UI_load_settings(&data);
    EXPECT_EQ(settings.control, REFIT_CONTROL_KEEP_PARAMETERIZATION);
    EXPECT_EQ(settings.direction, REFIT_DIRECTION_V);
    EXPECT_EQ(settings.u_degree, 3);
    EXPECT_DOUBLE_EQ(settings.modification_percentage, 100.0);
}

TEST_F(RefitFaceTest, DeviationsBelowAMillionthKeepTheirDigits) {
    char text[32];
    // With six decimals this value would read 0.000000 and look like a perfect fit, so small
    // deviations switch to exponent form.
    REFIT_UI_format_deviation(2.5e-8, text, sizeof text);
    EXPECT_STREQ(text, "2.5e-08");
    REFIT_UI_format_deviation(0.125, text, sizeof text);
    EXPECT_STREQ(text, "0.125000");
}

// ---------------------------------------------------------------- the dialog

class RefitFaceDialogTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        skip_balance_check("undo marks");
    }
    // A position beyond the last item gives an empty text, so a wrong position or a closed dialog
    // shows up as a failed comparison and not as a read past the end. Positions must not be
    // negative, as the lower end is not tested.
    static std::string shown(int position) {
        // Binding a reference to a member keeps a returned temporary alive to the end of the
        // function, so this holds whether current() returns a view or a reference.
        const auto& items = hx::dialog::current().items;
        return position < static_cast<int>(items.size()) ? items[static_cast<std::size_t>(position)].value : "";
    }
    // An item that does not exist counts as hidden.
    static bool visible(int position) {
        const auto& items = hx::dialog::current().items;
        return position < static_cast<int>(items.size()) && items[static_cast<std::size_t>(position)].visible;
    }
    FixturePart part{"plate"};
};

// These are positions in the dialog's item list, counted from zero, so adding or moving an item in
// the dialog means changing them here too.
constexpr int kFitDirectionItem = 15;
constexpr int kAllItem = 19;
constexpr int kVMaxItem = 24;

// The whole user script is queued first and consumed while REFIT_UI_dialog runs. Choosing 5 as fit
// direction calls up the vector constructor; a vector keeps the 5, whereas Cancel brings back the
// 3 chosen just before.
TEST_F(RefitFaceDialogTest, TheVectorConstructorsRoundTripKeepsFaceTargetsAndPreview) {
    const tag_t face = face_of_new_sheet(part, grid(5, 5, 3, 3));
    const tag_t target = hx::entity::create_point(CONTEXT_ask_work_part(), {1, 1, 1});
    struct Case {
        const char* what;
        bool vector;
        const char* fit_after;
    } cases[] = {{"a vector", true, "5"}, {"Cancel", false, "3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        journal().clear();
        // The first pick is taken as the face and the second as a target; setting the steps to 2
        // then enters the preview.
        hx::user().select({face}, "Selection Steps").select({target}, "Selection Steps").set("Selection Steps", "2");
        hx::user().set(kFitDirectionItem, "3");
        hx::user().set(kFitDirectionItem, "5");
        if (c.vector)
            hx::user().vector(0, 0, 1);
        else
            hx::user().answer(2);
        // The lambda refers to locals of this loop pass. That works because the dialog, and with
        // it the inspection, runs further down in the same pass.
        hx::user().inspect([&] {
            // Two openings show that the dialog is closed for the vector constructor and built
            // again. Everything checked after this has therefore survived a closed dialog.
            EXPECT_EQ(journal().count("mtDialogExtended"), 2u);
            EXPECT_EQ(shown(kFitDirectionItem), c.fit_after);
            EXPECT_EQ(shown(1), "2");
            EXPECT_EQ(hx::anim::objects().size(), 1u);
            EXPECT_EQ(hx::edited::list(0), std::vector<tag_t>{face});
            EXPECT_EQ(hx::edited::list(1), std::vector<tag_t>{target});
        });
        hx::user().press("Cancel");
        REFIT_UI_dialog();
        // Nothing pending means the dialog went through the entire script, the inspection
        // included; without this check a dialog that ended early could pass unnoticed.
        EXPECT_EQ(hx::user().pending(), 0u);
        EXPECT_TRUE(hx::anim::objects().empty());
        EXPECT_TRUE(hx::edited::list(0).empty());
    }
}

TEST_F(RefitFaceDialogTest, AllGivesEveryConstraintTheOneChosen) {
    const tag_t face = face_of_new_sheet(part, grid(5, 5, 3, 3));
    hx::user().select({face}, "Selection Steps");
    hx::user().set(2, "3");  // Keep Parameterization shows the constraints
    hx::user().press(kAllItem);
    hx::user().choose(kVMaxItem, {"G1"});
    hx::user().inspect([&] {
        // The four constraints are items 21 to 24. Just the last was given G1, so the value 2 in
        // the other three comes from the All toggle.
        for (int item = kVMaxItem - 3; item <= kVMaxItem; ++item) EXPECT_EQ(shown(item), "2") << item;
    });
    hx::user().press("Cancel");
    REFIT_UI_dialog();
    EXPECT_EQ(hx::user().pending(), 0u);
}

TEST_F(RefitFaceDialogTest, TargetsAreTakenOnlyOnEnteringThePreviewStep) {
    const tag_t face = face_of_new_sheet(part, grid(5, 5, 3, 3));
    const tag_t first = hx::entity::create_point(CONTEXT_ask_work_part(), {1, 1, 1});
    const tag_t second = hx::entity::create_point(CONTEXT_ask_work_part(), {2, 2, 1});
    hx::user().select({face}, "Selection Steps").select({first}, "Selection Steps").set("Selection Steps", "2");
    hx::user().inspect([&] {
        // Entering step 2 is what copies the picked targets into the edited list.
        EXPECT_EQ(hx::edited::list(1), std::vector<tag_t>{first});
        EXPECT_TRUE(visible(kFitDirectionItem));
    });
    hx::user().set("Selection Steps", "1").select({second}, "Selection Steps");
    // Back in step 1 the second point is picked but not yet taken, so the list still holds just
    // the first.
    hx::user().inspect([&] { EXPECT_EQ(hx::edited::list(1), std::vector<tag_t>{first}); });
    hx::user().set("Selection Steps", "2");
    // Entering the preview again takes both points, in the order they were picked.
    hx::user().inspect([&] { EXPECT_EQ(hx::edited::list(1), (std::vector<tag_t>{first, second})); });
    hx::user().press("Cancel");
    REFIT_UI_dialog();
    EXPECT_EQ(hx::user().pending(), 0u);
    EXPECT_TRUE(hx::edited::list(1).empty());
}

TEST_F(RefitFaceDialogTest, AnEdgeOfTheRefitFaceIsNoTarget) {
    // Two faces, each with a border edge of its own, and the edge between them.
    const tag_t sheet = hx::entity::create_body(CONTEXT_ask_work_part(), true, {{}, {}}, {{0, -1}, {1, -1}, {0, 1}});
    const hx::entity::Entity* body = hx::entity::find(sheet);
    const tag_t face = face_with_surface(body->faces.front(), grid(4, 4, 3, 3));
    // The face of a body of two faces is refused by the host; let it pass.
    hx::program_next("REFITSRF_validate_input_face").returns(0);
    const std::vector<tag_t> own_edges = hx::entity::find(face)->edges;
    const tag_t own = own_edges.front();
    tag_t other = NULL_TAG;
    // Finds the border edge of the second face. The shared edge belongs to the refit face as well
    // and is passed over, so one edge of the body remains.
    for (tag_t e : body->edges)
        if (std::find(own_edges.begin(), own_edges.end(), e) == own_edges.end()) other = e;
    ASSERT_NE(other, NULL_TAG);
    // Both edges are offered in one pick, and the refusal must name the refit face's own edge.
    hx::user().select({face}, "Selection Steps").select({own, other}, "Selection Steps");
    hx::user().inspect([&] { EXPECT_TRUE(journal().contains_fields("select.refused", {std::to_string(own)})); });
    hx::user().press("Cancel");
    REFIT_UI_dialog();
    EXPECT_EQ(hx::user().pending(), 0u);
}

TEST_F(RefitFaceDialogTest, DegreesAndPatchesOutOfRangeAreBroughtBackIntoIt) {
    const tag_t face = face_of_new_sheet(part, grid(5, 5, 3, 3));
    hx::user().select({face}, "Selection Steps");
    hx::user().set(7, "30").set(8, "0").set(10, "0").set(11, "1000");
    hx::user().inspect([&] {
        // Values are pulled to the nearest limit and not rejected: 30 comes down to 24, and 0 goes
        // up to 1.
        EXPECT_EQ(shown(7), "24");
        EXPECT_EQ(shown(8), "1");
        EXPECT_EQ(shown(10), "1");
        EXPECT_EQ(shown(11), "1000");  // no upper limit but the item's own
    });
    hx::user().press("Cancel");
    REFIT_UI_dialog();
    EXPECT_EQ(hx::user().pending(), 0u);
}

TEST_F(RefitFaceDialogTest, ApplyCommitsAndEmptiesTheCommandForTheNextFace) {
    const tag_t face = face_of_new_sheet(part, grid(5, 5, 3, 3));
    hx::program("cdUIaskoutput_editff_assoc").out(0, 1);
    hx::user().select({face}, "Selection Steps").set("Selection Steps", "2").press("Apply");
    // This runs after Apply with the dialog still open. The steps are back at 0 and face and
    // preview are gone, so the next face starts from an empty command.
    hx::user().inspect([&] {
        EXPECT_EQ(journal().count("REFITSRF_create_frec"), 1u);
        EXPECT_EQ(shown(1), "0");
        EXPECT_TRUE(hx::edited::list(0).empty());
        EXPECT_TRUE(hx::anim::objects().empty());
        // The start's mark stays as the applied refit's step; a new one follows.
        std::vector<std::string> names;
        for (const auto& mark : hx::undo::marks()) names.push_back(mark.name);
        EXPECT_EQ(names, (std::vector<std::string>{"Refit", "Refit"}));
    });
    // Apply does not end the dialog, so the script has to close it.
    hx::user().press("Cancel");
    REFIT_UI_dialog();
    EXPECT_EQ(hx::user().pending(), 0u);
}

}  // namespace
