// Styled blend temporary display: the minimum-radius report against the
// radius constraint, tangent-curve pieces shown through reused objects, the
// cylinders a redraw shows per method and control, and the input walls
// replaced by their trimmed previews once.
#include <string>
#include <utility>

#include "hxcore/error.h"
#include "hxcore/om_tag_set.h"
#include "hxcore/sm.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity_display.h"
#include "hxentity/rm_state.h"
#include "hxeval/bc_min_radius.h"
#include "hxmessages/messages.h"
#include "hxmodel/anim_obj.h"
#include "hxentity/kernel_geometry.h"
#include "hxmath/math_records.h"
#include "hxmodel/modifysrf_body.h"
#include "hxmodelgeom/qf_curve_entity.h"
#include "hxpartdoc/update.h"
#include "hxundo/undo.h"
#include "hxuihelp/edit_list_state.h"
#include "standin/host_call.h"
#include "styled_surfaces/stybld_ui_interact.h"
#include "stybld_fixture.h"

namespace {

// These tests call the display functions directly on the record data_ and the parameters parms_,
// without a dialog, and judge them by the animation objects, temporary drawings and journal
// entries they leave. The record keeps tags as 32-bit integers, which is why the helpers take that
// type and cast it.
class StybldDisplayTest : public StybldRecordFixture {
protected:
    const hx::anim::Object* object(std::int32_t tag) { return hx::anim::find(static_cast<tag_t>(tag)); }
    // False both for a blanked object and for one that does not exist. Where the difference
    // matters, the tests also count the objects.
    bool shown(std::int32_t tag) {
        const hx::anim::Object* o = object(tag);
        return o != nullptr && !o->blanked;
    }

};

std::string text_of(const char* format, double radius) {
    char text[80];
    std::snprintf(text, sizeof text, format, radius);
    return text;
}

TEST_F(StybldDisplayTest, TheMinimumRadiusReportJudgesTheRadiusAgainstTheConstraint) {
    struct Case {
        int type;
        double tolerance;
        double radius;
        bool holds;
    };
    // The required radius is 1.0. Type 1 allows the distance tolerance: 1.0 - 0.25 = 0.75 still
    // holds, exactly on the limit, and 0.7 does not. Type 2 accepts 0.98 but not 0.96 although the
    // tolerance is 0, so its slack does not come from there.
    const Case cases[] = {{2, 0.0, 0.98, true}, {2, 0.0, 0.96, false}, {1, 0.25, 0.75, true}, {1, 0.25, 0.7, false}};
    // The report has to be set up first; the next test leaves this out and gets no drawing.
    ASSERT_EQ(bc_min_radius_init_report(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " radius " + std::to_string(c.radius));
        parms_.radius_constraint = c.type;
        parms_.radius_value = 1.0;
        parms_.distance_tolerance = c.tolerance;
        const double at[3] = {1.0, 2.0, 3.0};
        // Plants the radius and the point the report is to find, so no real surface is needed.
        hx::eval::set_min_radius_found(c.radius, at);
        const int colour = c.holds ? 42 : 0;

        STYBLD_show_min_radius_report(&data_);
        EXPECT_EQ(hx::messages::status_text(), text_of(c.holds ? "min radius = %6f (o.k.)" : "min radius = %6f (not satisfied)",
                                             c.radius));
        // The marker is drawn first and the text after it, so the newest pair is at the end of the
        // list whatever earlier cases have left there.
        const auto drawings = hx::temp::labels().back().drawings;
        ASSERT_GE(drawings.size(), 2u);
        const auto& marker = drawings[drawings.size() - 2];
        const auto& label = drawings.back();
        EXPECT_EQ(marker.kind, "markers");
        EXPECT_EQ(marker.colour, colour);
        EXPECT_EQ(label.kind, "text");
        EXPECT_EQ(label.text, text_of("min radius = %6f", c.radius));
        // Marker and text share the colour of the verdict: 42 when the constraint holds, 0 when it
        // does not.
        EXPECT_EQ(label.colour, colour);
        // The text stands beside the point, along the view's x axis.
        EXPECT_NEAR(label.points[0], 1.2, 1e-12);

        // The second display function must reach the same verdict from the same report; only its
        // wording differs, with a capital M and OK in place of o.k.
        STYBLD_UI__show_min_radius(&data_);
        EXPECT_EQ(hx::messages::status_text(),
                  text_of(c.holds ? "Min radius = %6f (OK)" : "Min radius = %6f (not satisfied)", c.radius));
        EXPECT_EQ(hx::temp::labels().back().drawings.back().text, text_of("Min radius = %6f", c.radius));
    }
    DSS_TEMP_erase_temp_display(0);
}

TEST_F(StybldDisplayTest, WithoutAReportNothingIsDrawn) {
    // A constraint alone is not enough: with no report set up, both the drawing and the status
    // line stay empty.
    parms_.radius_constraint = 1;
    STYBLD_show_min_radius_report(&data_);
    EXPECT_TRUE(hx::temp::labels().empty());
    EXPECT_EQ(hx::messages::status_text(), "");
}

// Pieces of a tangent curve in a host block, as the geometry functions hand them.
void give_pieces(STYBLD_data_s& data, int wall, int n) {
    // The block and the curves go over to the record. An earlier block is not freed here, so a
    // second call for the same wall has to follow a hide that lets the old pieces go.
    auto** pieces = static_cast<QF_CURVE_struct_s**>(SM_alloc(n * sizeof(QF_CURVE_struct_s*)));
    for (int i = 0; i < n; ++i) {
        // Piece i runs from x = i to x = i + 1, so its first pole tells which piece an object
        // shows.
        const double points[2][3] = {{double(i), 0, 0}, {double(i) + 1, 0, 0}};
        pieces[i] = QF_CURVE_create(2, points);
    }
    // Walls are counted from 1, the record's arrays from 0.
    data.tangent_pieces[wall - 1] = pieces;
    data.num_tangent_pieces[wall - 1] = n;
    // Marks the pieces as new, so that the next show takes them; the show clears the flag again.
    data.tangent_dirty[wall - 1] = 1;
}

TEST_F(StybldDisplayTest, FifteenTangentPiecesAtMostAreShownAndObjectsAreReused) {
    // Two more than the limit, so the cut to 15 can be seen.
    give_pieces(data_, 1, 17);
    STYBLD_UI__show_tangent_curves(&data_, 1);
    EXPECT_EQ(data_.tangent_shown[0], 15);
    EXPECT_EQ(data_.tangent_created[0], 15);
    EXPECT_EQ(hx::anim::objects().size(), 15u);
    for (int i = 0; i < 15; ++i) {
        EXPECT_TRUE(shown(data_.tangent_objects[0][i])) << i;
        // The animation object is what the user sees; the curve entity behind it stays blanked, or
        // the piece would be drawn twice.
        EXPECT_TRUE(ES_is_blanked(static_cast<tag_t>(data_.tangent_entities[0][i]))) << i;
    }

    // A rebuild with three pieces reuses three objects and blanks the rest.
    STYBLD_UI__hide_tangent_curves(&data_, 1, true);
    give_pieces(data_, 1, 3);
    STYBLD_UI__show_tangent_curves(&data_, 1);
    EXPECT_EQ(data_.tangent_shown[0], 3);
    // tangent_created counts the objects made so far and stays at 15, while tangent_shown falls to
    // 3. Objects 3 to 14 are blanked and kept for a later rebuild.
    EXPECT_EQ(data_.tangent_created[0], 15);
    EXPECT_EQ(hx::anim::objects().size(), 15u);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(shown(data_.tangent_objects[0][i]), i < 3) << i;
    // Object 2 carries piece 2, which starts at x = 2.
    EXPECT_EQ(object(data_.tangent_objects[0][2])->curve->poles[0], 2.0);
    EXPECT_EQ(data_.tangent_dirty[0], 0);
}

TEST_F(StybldDisplayTest, ATangentCurveOfOnePieceIsNeverFreedByTheHide) {
    ASSERT_EQ(STYBLD__create_tangent_crv(&data_, 2), 0);
    // Only the block that holds the pointer is new. The hide may free this block but not the curve
    // in it, which the record owns under tangent_curve2; freeing it here would leave that pointer
    // dangling.
    auto** pieces = static_cast<QF_CURVE_struct_s**>(SM_alloc(sizeof(QF_CURVE_struct_s*)));
    pieces[0] = data_.tangent_curve2;  // the record's own tangent curve
    data_.tangent_pieces[1] = pieces;
    data_.num_tangent_pieces[1] = 1;
    data_.tangent_dirty[1] = 1;
    STYBLD_UI__show_tangent_curves(&data_, 2);
    STYBLD_UI__hide_tangent_curves(&data_, 2, true);
    EXPECT_EQ(data_.tangent_pieces[1], nullptr);
    EXPECT_EQ(data_.num_tangent_pieces[1], 0);
    // The object itself is hidden although the curve lives on.
    EXPECT_FALSE(shown(data_.tangent_objects[1][0]));
    // Still the record's: usable, and freed by the host's clean-up.
    ASSERT_NE(data_.tangent_curve2, nullptr);
    double range[2];
    // Asking the curve for its range succeeds only while it still exists.
    EXPECT_EQ(evcrvp(data_.tangent_curve2, range), 0);
}

TEST_F(StybldDisplayTest, HidingThePreviewDeletesTheSnapCurvesOfADynamicLaw) {
    // Two curves of the dynamic law, shown as the curves a double click snaps to.
    for (QF_CURVE_struct_s*& law : data_.law_curves) {
        ASSERT_EQ(STYBLD__create_center_curve(&data_), 0);
        law = std::exchange(data_.center_curve, nullptr);
    }
    STYBLD_create_dynamic_snap_curves(&data_);
    // The tags are copied first, because blanking sets the record's entries to 0 and the test
    // still has to look the entities up.
    const tag_t shown[2] = {static_cast<tag_t>(data_.law_curve_entities[0]),
                            static_cast<tag_t>(data_.law_curve_entities[1])};
    ASSERT_NE(shown[0], NULL_TAG);
    ASSERT_NE(shown[1], NULL_TAG);

    STYBLD_UI__blank_temp_display(&data_);
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE("law curve " + std::to_string(k));
        EXPECT_EQ(data_.law_curve_entities[k], 0);
        // The entities are asleep and logged for deletion; the deletion itself is left to the next
        // update.
        EXPECT_TRUE(RM_ask_sleep_state(shown[k]));
        EXPECT_TRUE(journal().contains_fields("UPDATE_log_entity_to_delete", {std::to_string(shown[k])}));
    }
}

TEST_F(StybldDisplayTest, ARedrawShowsTheCylindersOfTheMethodAndControl) {
    struct Case {
        int method;
        int control;
        int single;
        bool first;
        bool second;
    };
    // Method 2 uses the first cylinder, method 1 follows the control type, and the single wall
    // control brings back the first cylinder even when control 1 would select the second.
    const Case cases[] = {
        {0, 2, 0, false, false},  // curve sets: no cylinder ever
        {2, 2, 0, true, false},   // profile cylinder
        {1, 0, 0, true, false},   // Tangent Curve 1
        {1, 1, 0, false, true},   // Tangent Curve 2
        {1, 2, 0, false, false},  // Depth: the handles show the shape
        {1, 1, 1, true, false},   // one control for both walls
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("method " + std::to_string(c.method) + " control " + std::to_string(c.control));
        // Both cylinders are built in each case, so one that is not shown was left out by choice
        // and not for want of a surface.
        ASSERT_EQ(STYBLD__create_tube(&data_, 1), 0);
        ASSERT_EQ(STYBLD__create_tube(&data_, 2), 0);
        data_.surface_dirty[1] = data_.surface_dirty[2] = 1;
        parms_.method = c.method;
        parms_.control_type = c.control;
        parms_.single_wall_control = c.single;
        parms_.show_tube = 1;
        // With the blend switched off, only the cylinders in slots 1 and 2 are in question; slot 0
        // is the blend's.
        parms_.show_blend = 0;
        data_.preview_valid = 1;
        STYBLD__regen_display(&data_);
        EXPECT_EQ(shown(data_.temp_objects[1]), c.first);
        EXPECT_EQ(shown(data_.temp_objects[2]), c.second);
        // Ends each case without objects, so what the next one shows cannot be left over from this
        // one.
        STYBLD_UI__cleanup_temp_display(&data_);
        EXPECT_TRUE(hx::anim::objects().empty());
    }
}

TEST_F(StybldDisplayTest, TheTemporarySurfaceTakesNewGeometryOnlyWhenItChanged) {
    ASSERT_EQ(STYBLD__create_tube(&data_, 1), 0);
    // Returns 0 when the surface is shown; further down it returns 1 because the slot has no
    // surface.
    EXPECT_EQ(STYBLD__init_temp_surf(&data_, 1), 0);
    const hx::anim::Object* tube = object(data_.temp_objects[1]);
    ASSERT_NE(tube, nullptr);
    EXPECT_EQ(tube->display_mode, 2);
    EXPECT_EQ(data_.temp_shown[1], 1);
    EXPECT_FALSE(undo_is_unlocked());  // a preview is no model: Undo waits

    // From here the journal holds only what the updates do. The first update finds no new surface
    // and must not send the geometry again; the second follows the dirty flag and must.
    journal().clear();
    STYBLD__update_temp_surf(&data_, 1);
    EXPECT_FALSE(journal().contains("ANIM_OBJ_update_geometry"));
    data_.surface_dirty[1] = 1;
    STYBLD__update_temp_surf(&data_, 1);
    EXPECT_TRUE(journal().contains("ANIM_OBJ_update_geometry"));

    // A surface that went away hides the object; the clean-up deletes it.
    evsrff(data_.temp_surfaces[1]);
    data_.temp_surfaces[1] = nullptr;
    STYBLD__update_temp_surf(&data_, 1);
    EXPECT_FALSE(shown(data_.temp_objects[1]));
    EXPECT_EQ(data_.temp_shown[1], 0);
    EXPECT_EQ(STYBLD__init_temp_surf(&data_, 1), 1);  // nothing to show
    STYBLD_UI__cleanup_temp_display(&data_);
    // Undo becomes available again only after the clean-up, not when the object is merely hidden.
    EXPECT_TRUE(undo_is_unlocked());
}

// Adds a trimmed preview body to the record, so that the input walls can be swapped for it and
// back.
class StybldWallsTest : public StybldDisplayTest {
protected:
    void SetUp() override {
        // Goes first, because the lines below use the part, the faces and the record that the base
        // sets up.
        StybldDisplayTest::SetUp();
        trimmed_ = part_.sheet(2);
        const auto trimmed_faces = hx::entity::find(trimmed_)->faces;
        // The state in which the swap takes place: trim method 2, a valid preview and the input
        // walls still shown.
        parms_.trim_method = 2;
        data_.preview_valid = 1;
        data_.walls_shown = 1;
        // One trimmed preview body, its first face the partner of wall 1's first face.
        data_.trimmed_wall_bodies[0] = block({trimmed_});
        data_.num_trimmed_wall_bodies[0] = 1;
        // input_faces and trimmed_faces run in parallel: entry k of one is the partner of entry k
        // of the other, and num_face_pairs gives their common length.
        data_.input_faces[0] = block({faces_[0]});
        data_.trimmed_faces[0] = block({trimmed_faces[0]});
        data_.num_face_pairs[0] = 1;
        // Gives the input face a display state of its own, so the tests can see it carried over to
        // the partner.
        ES_set_face_analysis_with_inheritance(faces_[0], 1);
    }

    // Takes the memory from the host's allocator because the arrays become the record's, and its
    // clean-up lets go of them.
    static tag_t* block(std::vector<tag_t> tags) {
        auto* b = static_cast<tag_t*>(SM_alloc(tags.size() * sizeof(tag_t)));
        std::copy(tags.begin(), tags.end(), b);
        return b;
    }

    std::size_t blankings_of(tag_t body) {
        std::size_t n = 0;
        for (const auto& e : journal().named("ES_write_blank_status"))
            if (e.has_leading_fields({std::to_string(body), "1"})) ++n;
        return n;
    }

    tag_t trimmed_ = NULL_TAG;
};

TEST_F(StybldWallsTest, WallsReplacedTwiceAreBlankedOnceAndComeBackWithTheirFaceAnalysis) {
    STYBLD_show_input_walls(&data_);
    EXPECT_GE(blankings_of(sheet_), 1u);
    // Cleared so that only the second call counts: with walls_shown at 0 it must not blank the
    // body again.
    journal().clear();
    STYBLD_show_input_walls(&data_);
    EXPECT_EQ(blankings_of(sheet_), 0u);
    EXPECT_TRUE(ES_is_blanked(sheet_));
    EXPECT_FALSE(ES_is_blanked(trimmed_));
    EXPECT_EQ(data_.walls_shown, 0);
    const tag_t partner = data_.trimmed_faces[0][0];
    // The trimmed face took over the face analysis flag of the input face it replaces.
    EXPECT_EQ(ES_ask_face_analysis_with_inheritance(partner), 1);

    // Without a valid preview the walls are the user's again.
    data_.preview_valid = 0;
    // Changed while the trimmed face is the visible one. When the walls come back, the input face
    // must take over this 0 and not keep its old 1.
    ES_set_face_analysis_with_inheritance(partner, 0);
    STYBLD_show_input_walls(&data_);
    EXPECT_FALSE(ES_is_blanked(sheet_));
    EXPECT_TRUE(ES_is_blanked(trimmed_));
    EXPECT_EQ(data_.walls_shown, 1);
    EXPECT_EQ(ES_ask_face_analysis_with_inheritance(faces_[0]), 0);

    STYBLD_cleanup_trim_walls(&data_);
    EXPECT_EQ(data_.trimmed_wall_bodies[0], nullptr);
    EXPECT_EQ(data_.num_face_pairs[0], 0);
    // The clean-up clears the record's arrays; the body itself goes with the deletions carried out
    // here.
    UPDATE_do_delete_no_update();
    EXPECT_EQ(hx::entity::find(trimmed_), nullptr);
}

TEST_F(StybldWallsTest, TheDialogReplacesTheWallsOnlyInThePreviewStep) {
    // The record is ready for the swap, so only the step keeps the walls visible here.
    data_.step = STYBLD_STEP_CURVE_SET1;
    STYBLD_UI__show_walls_for_step(&data_);
    EXPECT_FALSE(ES_is_blanked(sheet_));
    data_.step = STYBLD_STEP_PREVIEW;
    STYBLD_UI__show_walls_for_step(&data_);
    EXPECT_TRUE(ES_is_blanked(sheet_));
    // Brings the walls back without a change of step or preview.
    STYBLD_unblank_walls(&data_);
    EXPECT_FALSE(ES_is_blanked(sheet_));
}

}  // namespace

namespace {

TEST_F(StybldDisplayTest, ASectionCurveArrowStartsAtItsBeginningOrAtTheEndOfAReversedCenterCurve) {
    const double points[2][3] = {{0, 0, 0}, {10, 0, 0}};
    QF_CURVE_struct_s* curve = QF_CURVE_create(2, points);
    // The record only borrows the curve; the test frees it at the end, after the displays made
    // from it are deleted.
    data_.section_curves[STYBLD_SECTION_CENTER] = curve;
    struct Case {
        int step;
        int reverse;
        double x;
        double dx;
    };
    // The curve runs from x = 0 to x = 10 and the arrow stands 0.25 inside its end: 0 + 0.25
    // pointing along +x, or 10 - 0.25 = 9.75 pointing along -x when reversed.
    const Case cases[] = {{STYBLD_STEP_CENTER, 0, 0.25, 1.0},
                          {STYBLD_STEP_CENTER, 1, 9.75, -1.0},
                          {STYBLD_STEP_SPINE, 1, 0.25, 1.0}};  // the center's reversal only in its own step
    for (const Case& c : cases) {
        SCOPED_TRACE("step " + std::to_string(c.step) + " reverse " + std::to_string(c.reverse));
        data_.step = c.step;
        parms_.reverse_center = c.reverse;
        STYBLD_draw_temp_curve(&data_, STYBLD_SECTION_CENTER, true, true);
        EXPECT_TRUE(shown(data_.section_objects[STYBLD_SECTION_CENTER]));
        EXPECT_EQ(hx::display::state_of(static_cast<tag_t>(data_.section_entities[STYBLD_SECTION_CENTER])).font, 2);
        // Entry 0 of the stored arrow is its point and entry 1 its direction; the cone drawn last
        // must agree with both.
        EXPECT_NEAR(data_.section_arrows[STYBLD_SECTION_CENTER][0][0], c.x, 1e-9);
        EXPECT_NEAR(data_.section_arrows[STYBLD_SECTION_CENTER][1][0], c.dx, 1e-9);
        const auto cones = hx::temp::cones();
        ASSERT_FALSE(cones.empty());
        EXPECT_NEAR(cones.back().point[0], c.x, 1e-9);
        EXPECT_NEAR(cones.back().direction[0], c.dx, 1e-9);
    }
    // Hiding blanks the object and clears the shown flag but does not delete the object.
    STYBLD_draw_temp_curve(&data_, STYBLD_SECTION_CENTER, false, false);
    EXPECT_FALSE(shown(data_.section_objects[STYBLD_SECTION_CENTER]));
    EXPECT_EQ(data_.section_shown[STYBLD_SECTION_CENTER], 0);
    EXPECT_EQ(hx::anim::objects().size(), 1u);  // one object, reused and kept until the end
    STYBLD_UI__delete_curve_displays(&data_);
    QF_CURVE_free(curve);
}

// A host error while the new curve object takes its colour: the entity and
// the object are the session's already, so its clean-up deletes both.
TEST_F(StybldDisplayTest, ASectionCurveObjectIsRecordedBeforeItsDisplayCanFail) {
    const double points[2][3] = {{0, 0, 0}, {10, 0, 0}};
    QF_CURVE_struct_s* curve = QF_CURVE_create(2, points);
    data_.section_curves[STYBLD_SECTION_CENTER] = curve;
    // Fails one call, after the object has been made and before its display is complete.
    hx::program_next("DISPLAY_ask_system_color").throws(1);
    EXPECT_ANY_THROW(STYBLD_draw_temp_curve(&data_, STYBLD_SECTION_CENTER, true, true));
    // If the tag were stored only after the colour was set, it would be lost with the exception
    // and the clean-up could not find the object.
    EXPECT_NE(data_.section_objects[STYBLD_SECTION_CENTER], 0);
    EXPECT_EQ(hx::anim::objects().size(), 1u);
    STYBLD_UI__delete_curve_displays(&data_);
    EXPECT_TRUE(hx::anim::objects().empty());
    QF_CURVE_free(curve);
}

TEST_F(StybldDisplayTest, TheWallNormalStandsWhereTheSeedWasPickedAndFollowsTheReverseFlag) {
    ASSERT_EQ(STYBLD__make_sewed_sheet(&data_, 1, false), 0);
    data_.step = STYBLD_STEP_WALL1;
    // No seed picked: nothing to stand on.
    EXPECT_EQ(STYBLD_draw_face_normal(&data_, true), 1);
    EXPECT_EQ(data_.normal_direction[0][2], 0.0);

    // With the seed back at 0, the next call has to take the picked face as a new one.
    data_.normal_seed[0] = 0;
    // The host now reports the first wall face as the seed through its first output.
    hx::program("UI_SC_ask_seed_entity").returns(0).out(0, faces_[0]);
    parms_.reverse_normal[0] = 1;
    EXPECT_EQ(STYBLD_draw_face_normal(&data_, true), 1);
    EXPECT_EQ(data_.normal_seed[0], static_cast<std::int32_t>(faces_[0]));
    EXPECT_EQ(data_.normal_direction[0][2], -1.0);  // the face's +Z, reversed
    EXPECT_EQ(STYBLD_draw_face_normal(&data_, true), 0);  // the same face: nothing changes

    // The center step has no wall whose normal could be drawn, so the call returns 0.
    data_.step = STYBLD_STEP_CENTER;
    EXPECT_EQ(STYBLD_draw_face_normal(&data_, true), 0);
    data_.step = STYBLD_STEP_WALL1;
    EXPECT_EQ(STYBLD_draw_face_normal(&data_, false), 0);
    // Switching the normal off also forgets the seed.
    EXPECT_EQ(data_.normal_seed[0], 0);
}

TEST_F(StybldDisplayTest, ABlendFaceIsTheOneFaceOfAPreviewBodyOrTheBlendIsRefused) {
    ASSERT_EQ(STYBLD__create_bsurf(&data_), 0);
    ASSERT_EQ(STYBLD_UI__make_blend_face(&data_), 0);
    ASSERT_NE(data_.preview_body, 0);
    // Kept in a local, because the record is cleared by the clean-up and the test then asks
    // whether the body still exists.
    const tag_t body = static_cast<tag_t>(data_.preview_body);
    ASSERT_NE(hx::entity::find(body), nullptr);
    const tag_t face = hx::entity::find(body)->faces.front();
    EXPECT_EQ(static_cast<tag_t>(data_.blend_face), face);
    // The new face enters the edit list, and both edit list flags are set along with it.
    EXPECT_TRUE(OM_is_member_of_tag_set(ask_edit_list(), face));
    EXPECT_TRUE(ask_edit_list_state());
    EXPECT_TRUE(ask_extra_edit_list_flag());
    EXPECT_EQ(STYBLD_UI__make_blend_face(&data_), 0);  // made once

    // The blend face shows through an animation object and is hidden meanwhile.
    data_.surface_dirty[0] = 1;
    EXPECT_EQ(STYBLD__init_temp_surf(&data_, 0), 0);
    EXPECT_TRUE(shown(data_.temp_objects[0]));
    // Takes away the object and also the body behind it, so the record's face is 0 again.
    STYBLD_UI__cleanup_temp_display(&data_);
    EXPECT_EQ(data_.blend_face, 0);
    EXPECT_EQ(hx::entity::find(body), nullptr);
    STYBLD_UI__free_edit_lists();

    ASSERT_EQ(STYBLD__create_bsurf(&data_), 0);
    // The host makes no body this once. The caller gets the blend's own error, not the host's
    // code, and the record holds no face.
    hx::program_next("MODIFYSRF_mk_body_from_bs").returns(MODIFYSRF_ERR_NO_BODY);
    EXPECT_EQ(STYBLD_UI__make_blend_face(&data_), STYBLD_BLEND_NOT_ONE_FACE);
    EXPECT_EQ(data_.blend_face, 0);
}

TEST_F(StybldDisplayTest, AHostErrorWhileTheSessionEndsStillFreesEverything) {
    data_.parms = STYBLD_UI__ask_parms();
    STYBLD_data_s session{};
    // Moves the record byte by byte and zeroes the source, so each pointer in it has one holder;
    // with two, the same memory could be freed twice.
    std::memcpy(&session, &data_, sizeof session);
    std::memset(&data_, 0, sizeof data_);
    ASSERT_EQ(STYBLD_UI__open_session(&session, nullptr, nullptr, 0), 0);
    // Gives the session something to clean up: shown tangent pieces and a cylinder with its
    // object.
    give_pieces(session, 1, 4);
    STYBLD_UI__show_tangent_curves(&session, 1);
    ASSERT_EQ(STYBLD__create_tube(&session, 1), 0);
    session.surface_dirty[1] = 1;
    STYBLD__init_temp_surf(&session, 1);
    // Throws from a call made in the middle of ending the session.
    hx::program_next("MODL_law_cancel").throws(1395930);
    // The exception still reaches the caller, but only after the rest of the clean-up: objects,
    // section builders and tangent pieces are gone.
    EXPECT_THROW(STYBLD_UI__end_session(&session), Norvik::Error::Exception);
    EXPECT_TRUE(hx::anim::objects().empty());
    for (void* builder : session.section_builders) EXPECT_EQ(builder, nullptr);
    EXPECT_EQ(session.tangent_pieces[0], nullptr);
}

}  // namespace

namespace {

TEST_F(StybldWallsTest, InAnAssemblyContextAWallBodyWithoutOccurrenceIsSkipped) {
    // The context is active and has a work occurrence, but no occurrence of the wall body is found
    // in it, so there is nothing to blank.
    hx::program("CONTEXT_ask_in_context").returns(1);
    hx::program("CONTEXT_ask_work_occ").returns(777);
    STYBLD_show_input_walls(&data_);
    EXPECT_EQ(blankings_of(sheet_), 0u);
    EXPECT_FALSE(ES_is_blanked(sheet_));
    // The walls count as replaced all the same, although the body was skipped.
    EXPECT_EQ(data_.walls_shown, 0);
    EXPECT_TRUE(journal().contains("OCC_find_occurrence"));
}

TEST_F(StybldDisplayTest, TheExtendedCenterCurveShowsThroughAnEntityTheSessionDeletes) {
    ASSERT_EQ(STYBLD__create_center_curve(&data_), 0);
    // A center curve alone is not shown; the entity appears only after the curve has been
    // extended.
    STYBLD_update_snap_center_curve(&data_);
    EXPECT_EQ(data_.snap_center_entity, 0);  // nothing extended yet
    ASSERT_EQ(STYBLD__extend_center_curve(&data_), 0);
    STYBLD_update_snap_center_curve(&data_);
    const tag_t entity = static_cast<tag_t>(data_.snap_center_entity);
    ASSERT_NE(entity, NULL_TAG);
    EXPECT_FALSE(ES_is_blanked(entity));
    EXPECT_EQ(hx::curve_entity::points_of(entity).size(), 2u);
    // Blanking keeps the entity; its deletion is a separate step.
    STYBLD_blank_snap_center_curve(&data_);
    EXPECT_TRUE(ES_is_blanked(entity));

    // Put into the edit list by hand, to see that the deletion also takes it out; otherwise the
    // list would keep the tag of a deleted entity.
    OM_insert_into_tag_set(ask_edit_list(), entity);
    STYBLD_UI__delete_law_curves(&data_);
    EXPECT_EQ(data_.snap_center_entity, 0);
    EXPECT_FALSE(OM_is_member_of_tag_set(ask_edit_list(), entity));
    // The entity disappears when the logged deletions are carried out; until then only the record
    // has let go of it.
    UPDATE_do_delete_no_update();
    EXPECT_EQ(hx::entity::find(entity), nullptr);
}

}  // namespace

namespace {

TEST_F(StybldDisplayTest, LabelsStandBesideTheirPointAndAnEdgeIsLabelledAtItsMiddle) {
    double at[3] = {1.0, 2.0, 3.0};
    STYBLD_show_labels_text(at, "Wall 1", 5);
    auto text = hx::temp::labels().back().drawings.back();
    EXPECT_EQ(text.kind, "text");
    EXPECT_EQ(text.text, "Wall 1");
    EXPECT_EQ(text.colour, 5);
    // The text is moved by 0.2 along x and not along y: 1.0 becomes 1.2 and 2.0 stays.
    EXPECT_NEAR(text.points[0], 1.2, 1e-12);
    EXPECT_NEAR(text.points[1], 2.0, 1e-12);

    // The kernel edge's curve in kernel units: its middle, in part units.
    const tag_t curve = hx::kernel::create_curve({{0, 0, 0}, {0.002, 0, 0}});
    // Answers one call only: edge 4242 gets the curve, and edge 4243 below gets none.
    hx::program_next("JQ_EDGE_ask_curve").returns(0).out(1, curve);
    char label[] = "Blend 1";
    STYBLD_show_keldon_edge(4242, label, 6);
    text = hx::temp::labels().back().drawings.back();
    EXPECT_EQ(text.text, "Blend 1");
    // The curve runs from 0 to 0.002 in kernel units, so its middle is 0.001; kernel_to_part turns
    // that into part units, and the text's offset of 0.2 is added after the conversion.
    EXPECT_NEAR(text.points[0], 1.0 * qxsfac.kernel_to_part * 0.001 + 0.2, 1e-9);

    // An edge without a curve is not labelled.
    const std::size_t drawn = hx::temp::labels().back().drawings.size();
    STYBLD_show_keldon_edge(4243, label, 6);
    EXPECT_EQ(hx::temp::labels().back().drawings.size(), drawn);
    DSS_TEMP_erase_temp_display(0);
}

}  // namespace
