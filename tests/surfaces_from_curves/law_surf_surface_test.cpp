// Law surface dialog, By Surface page: the control proposed for a B-surface
// base, Move Pole on a copy of the control with the preview following the
// drag, and pole edits written back into the features of the sheets.
#include <string>
#include <vector>

#include "hxdialog/mt_inspect.h"
#include "hxentity/entity.h"
#include "hxentity/entity_display.h"
#include "hxeval/bsurf.h"
#include "hxmodel/bs_face_edit.h"
#include "hxpartdoc/update.h"
#include "hxsteps/ui_steps.h"
#include "sheet_editing/editff_state.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"
#include "surfaces_from_curves/law_surf_ui.h"

namespace {

// Number of the dialog item that holds the selection step; setting it moves the dialog to another
// step.
constexpr int kStepsItem = 2;
// Number of the Move Pole button. It is pressed by number here, while its sensitivity is looked up
// by label.
constexpr int kMovePole = 12;
// The layer on which a proposed control is found once another control has replaced it.
constexpr int kDiscardLayer = 258;

// The record handed to the dialog, set up for the By Surface page. r.faces points into the vector
// beside it, so that vector must not be resized and the Record must outlive the dialog call.
struct Record {
    LAW_SURF_s r{};
    std::vector<tag_t> faces;
    explicit Record(std::vector<tag_t> shaped) : faces(std::move(shaped)) {
        r.faces = faces.data();
        r.n_faces = static_cast<int>(faces.size());
        r.page = LAW_SURF_BY_SURFACE;
    }
    // The region belongs to the record, so it is released with it, whichever way the test ends.
    ~Record() { CMP_RT_free(&r.region); }
};

// The tests queue picks, steps and presses, then run LAW_SURF_dialog or LAW_SURF_edit_dialog on a
// Record, which the dialog fills while it runs. Step 0 takes the base and step 1 the control.
// Because the record is shared, inspect callbacks can follow its base, control and copies while
// the dialog is still open. The dialog returns -2 after an accepted OK and -3 after Cancel.
class LawSurfaceBySurfaceTest : public HostTest {
protected:
    FixturePart part{"crown"};
    // Must stay declared after part: members are initialised in the order of declaration, and this
    // sheet is built in that part.
    std::vector<tag_t> shaped = hx::entity::find(part.sheet(2))->faces;

    // A sheet of one face carrying a flat 4 x 4 B-surface (poles at (i, j, 0)).
    tag_t bsurface_sheet() {
        const tag_t body = hx::entity::create_body(part.tag(), true, {hx::entity::FaceSpec{JQ_SURF_BSURF, {}, {0, 0, 1}}});
        std::vector<double> poles;
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i) poles.insert(poles.end(), {double(i), double(j), 0.0, 1.0});
        BSURF_DATA* s = nullptr;
        // EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in
        // functions that return void.
        EXPECT_EQ(BSURF_create(4, 4, 4, 4, nullptr, nullptr, poles.data(), false, false, &s), 0);
        EXPECT_TRUE(hx::geom::bind_face_surface(hx::entity::find(body)->faces[0], s));
        ev4350(s);
        return body;
    }
    static void step(int s) { hx::user().set(kStepsItem, std::to_string(s)); }
    // The objects selected on a step of the running dialog, or an empty list when the dialog has
    // no such step yet. Meant for inspect callbacks, as it reads the current view.
    static std::vector<tag_t> on_step(int s) {
        const auto view = hx::steps::current();
        return s < static_cast<int>(view.selected.size()) ? view.selected[s] : std::vector<tag_t>{};
    }
    // Looks only at the leading field of each record, the object's tag, so whatever fields follow
    // do not matter.
    bool deletion_logged(tag_t object) {
        for (const auto& e : journal().named("UPDATE_log_entity_to_delete"))
            if (e.has_leading_fields({std::to_string(object)})) return true;
        return false;
    }
    std::size_t body_count() { return hx::entity::bodies_of_part(part.tag()).size(); }
};

// Picking a B-surface base puts a one-face copy of it into the control step, marked as temporary
// in the record. Picking a control of one's own clears that mark and gets rid of the copy. A
// planar base goes through the same steps with nothing proposed, so there is nothing to remove.
TEST_F(LawSurfaceBySurfaceTest, ABSurfaceBaseProposesATemporaryControlThatAnotherControlRemoves) {
    struct Case {
        const char* what;
        bool bsurface;
    };
    for (const Case& c : {Case{"a B-surface base proposes its copy", true}, Case{"a planar base proposes none", false}}) {
        SCOPED_TRACE(c.what);
        journal().clear();
        Record rec(shaped);
        const tag_t base = c.bsurface ? bsurface_sheet() : part.sheet(1);
        const tag_t other = bsurface_sheet();
        // Shared by the two callbacks: the first stores the proposed copy, the second checks what
        // became of it. It stays NULL_TAG for the planar base, where the second stops early.
        tag_t proposed = NULL_TAG;
        hx::user().select({base}).inspect([&] {
            const std::vector<tag_t> control = on_step(1);
            EXPECT_EQ(control.size(), c.bsurface ? 1u : 0u);
            if (control.empty()) return;
            proposed = control[0];
            EXPECT_NE(proposed, base);
            EXPECT_EQ(rec.r.control, proposed);
            EXPECT_EQ(rec.r.control_is_temporary, 1);
            EXPECT_EQ(hx::entity::find(proposed)->faces.size(), 1u);
        });
        step(1);
        hx::user().select({other}).inspect([&] {
            EXPECT_EQ(rec.r.control, other);
            EXPECT_EQ(rec.r.control_is_temporary, 0);
            if (proposed == NULL_TAG) return;
            // The copy is not deleted on the spot: it is moved to the discard layer and logged for
            // deletion.
            EXPECT_EQ(ES_ask_entity_layer(proposed), kDiscardLayer);
            EXPECT_TRUE(deletion_logged(proposed)) << "the proposed copy goes with the next update";
        });
        hx::user().press("Cancel");
        EXPECT_EQ(LAW_SURF_dialog(&rec.r), -3);
        // The sheets built by the fixture leave no such record, so the single one is the proposed
        // copy.
        EXPECT_EQ(journal().count("model.body-added"), c.bsurface ? 1u : 0u);
        // Cancel clears the picked base from the record again.
        EXPECT_EQ(rec.r.base, NULL_TAG);
    }
}

// Two picks are refused: a control while there is no base, and a sheet of two faces as a base. In
// both cases the step simply stays empty.
TEST_F(LawSurfaceBySurfaceTest, ControlsAreSingleFacedSheetsPickedAfterTheBase) {
    Record rec(shaped);
    const tag_t two_faces = part.sheet(2);
    const tag_t base = part.sheet(1);
    step(1);
    hx::user().select({base}).inspect([] { EXPECT_TRUE(on_step(1).empty()) << "no control before a base"; });
    step(0);
    hx::user().select({two_faces}).inspect([] { EXPECT_TRUE(on_step(0).empty()); }).press("Cancel");
    EXPECT_EQ(LAW_SURF_dialog(&rec.r), -3);
}

// The first row meets every condition, and each later row breaks exactly one: the step, the sheet
// being free of a feature, or the B-surface.
TEST_F(LawSurfaceBySurfaceTest, MovePoleIsSensitiveOnlyForAOneFaceBSurfaceControlOfNoFeature) {
    struct Case {
        const char* what;
        bool feature_sheet, bsurface, on_control_step, sensitive;
    };
    const Case cases[] = {
        {"a free B-surface control", false, true, true, true},
        {"on the base step", false, true, false, false},
        {"a feature's sheet", true, true, true, false},
        {"a planar control", false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Record rec(shaped);
        // A planar base proposes no control, so the only control in play is the one this row
        // picks.
        const tag_t base = part.sheet(1);
        const tag_t control = c.bsurface ? bsurface_sheet() : part.sheet(1);
        // Once a feature owns the sheet, its poles cannot be moved from here, although it is still
        // a B-surface of one face.
        if (c.feature_sheet) part.feature(Norvik::FLIPNORMAL_feature_parmsClassId, "Control Sheet", {control});
        hx::user().select({base});
        step(1);
        hx::user().select({control});
        if (!c.on_control_step) step(0);
        hx::user()
            .inspect([&c] { EXPECT_EQ(hx::dialog::current().item("Move Pole").sensitive, c.sensitive); })
            .press("Cancel");
        EXPECT_EQ(LAW_SURF_dialog(&rec.r), -3);
    }
}

// The base proposes its copy as the control, and the pole edit starts on that. The first Cancel
// ends the move-pole dialog alone; the second is needed for the law surface dialog, which must
// still be running in between.
TEST_F(LawSurfaceBySurfaceTest, ACancelledPoleEditLeavesTheModelAsItWasAndTheDialogOpen) {
    Record rec(shaped);
    const tag_t base = bsurface_sheet();
    std::size_t bodies_before = 0;
    hx::user().select({base});
    step(1);
    hx::user()
        .inspect([&] { bodies_before = body_count(); })
        .press(kMovePole)
        .press("Cancel")  // the move-pole dialog
        .inspect([&] {
            EXPECT_TRUE(hx::steps::current().running) << "only the pole edit ended";
            EXPECT_EQ(body_count(), bodies_before);
            EXPECT_EQ(rec.r.control_copy, NULL_TAG) << "the undone copy is forgotten";
            EXPECT_EQ(on_step(1), std::vector<tag_t>{rec.r.control});
            // The pole editor must let go of its face as well, since the copy it worked on is
            // gone.
            EXPECT_EQ(get_editff_original_face(), NULL_TAG);
        })
        .press("Cancel");
    EXPECT_EQ(LAW_SURF_dialog(&rec.r), -3);
    EXPECT_TRUE(journal().contains("UNDO_QJ_enable_redo_for_command"));
}

// The pole is moved on control_copy, which then takes the control's place on step 1. While the
// drag is under way the record carries its geometry, and the shaping has to be called with it at
// least once for the preview to follow. After the edit that geometry is gone.
TEST_F(LawSurfaceBySurfaceTest, AMovedPoleStaysOnACopyAndThePreviewFollowsTheDrag) {
    Record rec(shaped);
    const tag_t base = bsurface_sheet();
    int shaped_with_drag = 0;
    // Stands in for the shaping and counts only those calls that arrive while the record holds
    // drag geometry.
    hx::program("DIE_PUNCH_overcrown_faces").returns(0).does([&] {
        if (rec.r.drag_geometry != nullptr) ++shaped_with_drag;
    });
    hx::user().select({base});
    step(1);
    hx::user()
        .press(kMovePole)
        .position(1, 1, 0)
        .set("DZC", "1")
        .press("OK")
        .press("OK")  // the move-pole dialog ends accepted
        .inspect([&] {
            ASSERT_NE(rec.r.control_copy, NULL_TAG);
            EXPECT_EQ(on_step(1), std::vector<tag_t>{rec.r.control_copy});
            const tag_t face = hx::entity::find(rec.r.control_copy)->faces[0];
            // The sheet was flat, so a Z step of 1 takes the pole from 0 to 1.
            EXPECT_DOUBLE_EQ(BSURF_pole(hx::geom::face_surface(face), 1, 1)[2], 1.0);
            EXPECT_EQ(rec.r.drag_geometry, nullptr);
        })
        .press("OK");
    EXPECT_EQ(LAW_SURF_dialog(&rec.r), -2);
    EXPECT_GE(shaped_with_drag, 1) << "the drag's surface reached the shaping";
    EXPECT_EQ(journal().count("LAW_SURF_populate_parms"), 1u);
}

// An edited record carries the copies a previous run made of feature sheets.
TEST_F(LawSurfaceBySurfaceTest, PoleEditsOfFeatureSheetsGoBackIntoTheirFeaturesOnOk) {
    Record rec(shaped);
    // The base and the control each belong to a feature of their own, so on OK the edited copies
    // cannot simply take their place; their bodies go back into those features.
    const tag_t base = bsurface_sheet(), control = bsurface_sheet();
    const tag_t base_feature = part.feature(Norvik::FLIPNORMAL_feature_parmsClassId, "Base Sheet", {base});
    const tag_t control_feature = part.feature(Norvik::FLIPNORMAL_feature_parmsClassId, "Control Sheet", {control});
    const tag_t edited = part.feature(Norvik::FLIPNORMAL_feature_parmsClassId, "Global Shaping", {});
    const tag_t base_copy = bsurface_sheet(), control_copy = bsurface_sheet();
    rec.r.version = LAW_SURF_VERSION;
    rec.r.frec = hx::feature::record(edited);
    rec.r.base = base, rec.r.control = control;
    rec.r.base_copy = base_copy, rec.r.control_copy = control_copy;
    hx::user().press("OK");
    EXPECT_EQ(LAW_SURF_edit_dialog(&rec.r), -2);
    std::vector<std::string> edited_features;
    // The leading field is the feature's tag. The order is part of the check: the base's feature
    // is replaced before the control's.
    for (const auto& e : journal().named("feature.body-replaced")) edited_features.push_back(e.fields.at(0));
    EXPECT_EQ(edited_features, (std::vector<std::string>{std::to_string(base_feature), std::to_string(control_feature)}));
    // One saved body for each of the two features.
    EXPECT_EQ(journal().count("FREC_save_pristine_body"), 2u);
    ASSERT_EQ(journal().count("FREC_insert_feature_no_checking"), 1u);
    EXPECT_TRUE(UPDATE_is_object_logged(control_feature));
    EXPECT_TRUE(UPDATE_is_object_logged(base_feature));
    // With their shape back in the features, the copies have no more use: both are logged for
    // deletion and the record forgets them.
    for (tag_t copy : {base_copy, control_copy}) EXPECT_TRUE(deletion_logged(copy));
    EXPECT_EQ(rec.r.base_copy, NULL_TAG);
    EXPECT_EQ(rec.r.control_copy, NULL_TAG);
    EXPECT_EQ(journal().count("LAW_SURF_populate_parms"), 1u);
}

// The host's refusal must stop the OK before anything is given up. The dialog stays open, the
// parameters are not filled in, and the copy with its moved poles stays in the record even after
// the Cancel.
TEST_F(LawSurfaceBySurfaceTest, AWriteBackTheHostRefusesKeepsTheDialogAndTheCopy) {
    Record rec(shaped);
    const tag_t control = bsurface_sheet();
    part.feature(Norvik::FLIPNORMAL_feature_parmsClassId, "Control Sheet", {control});
    const tag_t copy = bsurface_sheet();
    rec.r.version = LAW_SURF_VERSION;
    // Only the control has a copy, so the refused write-back is the control's.
    rec.r.base = bsurface_sheet(), rec.r.control = control, rec.r.control_copy = copy;
    hx::program("edit_feature_record").returns(945010);
    hx::user().press("OK").inspect([] { EXPECT_TRUE(hx::steps::current().running); }).press("Cancel");
    EXPECT_EQ(LAW_SURF_edit_dialog(&rec.r), -3);
    EXPECT_EQ(rec.r.control_copy, copy) << "the pole edits are not lost";
    EXPECT_FALSE(deletion_logged(copy));
    EXPECT_EQ(journal().count("LAW_SURF_populate_parms"), 0u);
}

// The programmed 0 makes the base check fail. The warning is closed with answer 1, and the base is
// still selected afterwards.
TEST_F(LawSurfaceBySurfaceTest, ABaseTooSmallForTheFacesOnlyWarns) {
    Record rec(shaped);
    hx::program("DIE_PUNCH_check_base").returns(0);
    hx::user().select({part.sheet(1)}).answer(1).inspect([] { EXPECT_EQ(on_step(0).size(), 1u); }).press("Cancel");
    EXPECT_EQ(LAW_SURF_dialog(&rec.r), -3);
    EXPECT_TRUE(journal().contains("mtWarningDialog", "By Surface Method"));
    EXPECT_EQ(journal().count("DIE_PUNCH_display_rectangle"), 1u);
}

// Both shaping types share dialog 5526 and its help context; the title differs, and Reverse Normal
// is visible for the variable offset only.
TEST_F(LawSurfaceBySurfaceTest, TitleItemsAndHelpFollowTheShapingType) {
    struct Case {
        int type;
        const char* title;
        bool reverse_shown;
    };
    for (const Case& c : {Case{LAW_SURF_OVERCROWN, "Overcrown by Surface", false},
                          Case{LAW_SURF_VARIABLE_OFFSET, "Variable Offset by Surface", true}}) {
        SCOPED_TRACE(c.title);
        Record rec(shaped);
        rec.r.shaping_type = c.type;
        hx::user()
            .inspect([&c] {
                const auto d = hx::dialog::current();
                EXPECT_EQ(d.title, c.title);
                EXPECT_EQ(d.dialog_number, 5526);
                EXPECT_EQ(d.item("Reverse Normal").visible, c.reverse_shown);
                EXPECT_FALSE(d.item("Enable preview").sensitive) << "no base and control yet";
            })
            .press("Cancel");
        EXPECT_EQ(LAW_SURF_dialog(&rec.r), -3);
        EXPECT_TRUE(journal().contains("HELP_push_context", "DSN_law_surf_surf"));
    }
}

}  // namespace
