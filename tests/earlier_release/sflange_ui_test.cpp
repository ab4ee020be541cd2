// Silhouette Flange: the first-run values by the part's units, the law mode
// reset at every start, the host record's direction and reference faces by
// direction method and its bounded texts, the messages and their blocking
// of OK and Apply, the mapping of the host's reading errors, the smoothness
// tests, a gap flange on its parent, the radius refused on OK, Trim Base
// Faces on a solid, the law handles' end systems and angle range at the
// shaping step, the trimmed bases' colour, the angle labels in an assembly,
// the curves Create Curves leaves, and the edit entry's refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "earlier_release/surfaces/sflange_ui.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdefaults/cd.h"
#include "hxdialog/sel.h"
#include "handles/handle_classes.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity.h"
#include "hxentity/entity_display.h"
#include "hxeval/bsurf.h"
#include "hxeval/evcrv.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxfeature/frec.h"
#include "hxmodelgeom/sflange.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxmodel/preview_body.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// A command record as the runner prepares it, for the data and check
// functions that work without the dialog.
class SflangeTest : public HostTest {
protected:
    // Can run several times in one test, and each run replaces the part and the data. It does not
    // release what the old data held, so a loop calls the clean-up at the end of each round.
    void start(int units = PART_UNITS_MM) {
        part = std::make_unique<FixturePart>("flange", units);
        // The settings are one object shared by all starts, so what an earlier round typed or
        // switched is put back to the first-run values here.
        SFLANGE_ui_set_defaults();
        data = SFLANGE_ui_data_t{};
        // The settings pointer is set before the data is initialised, and the teardown uses it as
        // the sign that there is something to clean up.
        data.settings = &SFLANGE_ui_settings();
        SFLANGE_ui_init_data(&data);
    }
    void TearDown() override {
        if (data.settings) SFLANGE_ui_clean_up(&data);
        HostTest::TearDown();
    }
    // Each call makes a new sheet, so two calls in one list give faces of two different bodies.
    tag_t face(int faces = 1) { return hx::entity::find(part->sheet(faces))->faces.front(); }
    // Allocates with SM_alloc to match the SM_free used on these arrays. An array already held is
    // not released: a test that gives faces twice to the same field frees the first one itself.
    void give_faces(tag_t*& faces, int& count, std::initializer_list<tag_t> tags) {
        faces = static_cast<tag_t*>(SM_alloc(tags.size() * sizeof(tag_t)));
        count = 0;
        for (tag_t t : tags) faces[count++] = t;
    }
    std::unique_ptr<FixturePart> part;
    SFLANGE_ui_data_t data{};
};

TEST_F(SflangeTest, FirstRunValuesFollowThePartsUnits) {
    // The sizes are compared as the text the fields show, the length as the number in the host
    // record. The inch part gets 0.25 and 1, the millimetre part 5 and 20.
    const struct {
        int units;
        const char* size;
        double length;
    } cases[] = {{PART_UNITS_INCH, "0.25", 1.0}, {PART_UNITS_MM, "5", 20.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.units);
        start(c.units);
        const SFLANGE_ui_settings_t& s = *data.settings;
        EXPECT_STREQ(s.radius_text, c.size);
        EXPECT_STREQ(s.gap_text, c.size);
        EXPECT_EQ(s.direction_method, SFLANGE_NORMAL_DRAFT);
        EXPECT_EQ(s.base_continuity, 1);
        EXPECT_EQ(s.extend_flange, 1);
        // Starting has used up the first run, so a later start of the dialog would keep the
        // settings.
        EXPECT_FALSE(SFLANGE_ui_first_run());
        ASSERT_EQ(SFLANGE_ui_fill_api_data(&data), 0);
        EXPECT_EQ(data.api_data->flange_length, c.length);
        EXPECT_EQ(data.api_data->flange_angle, 0.0);
        SFLANGE_ui_clean_up(&data);
    }
}

TEST_F(SflangeTest, TheLawModeIsResetAtEveryStartAndTheOtherSettingsStay) {
    start();
    SFLANGE_ui_settings_t& s = *data.settings;
    s.law_mode = 1;
    s.merge_faces = 1;
    s.output = SFLANGE_FLANGE_ONLY;
    // Queued before the dialog is opened, which then plays it. Cancel undoes the mark the command
    // had set, under the command's name.
    hx::user().press("Cancel");
    SFLANGE_ui_create_dialog();
    // This reads through the reference taken before the dialog, which works because the dialog
    // uses the same settings object.
    EXPECT_EQ(s.law_mode, 0);
    EXPECT_EQ(s.merge_faces, 1);
    EXPECT_EQ(s.output, SFLANGE_FLANGE_ONLY);
    EXPECT_TRUE(journal().contains("mark.undone", "Silhouette Flange"));
}

TEST_F(SflangeTest, TheHostRecordGetsReferenceFacesOnlyUnderFaceNormal) {
    start();
    give_faces(data.reference_faces, data.reference_face_count, {face(), face()});
    // Face Normal comes first on purpose: the record then holds two reference faces, and the
    // following fills have to drop them although the data still has its own list.
    for (int method : {SFLANGE_FACE_NORMAL, SFLANGE_VECTOR, SFLANGE_NORMAL_DRAFT, SFLANGE_VECTOR_DRAFT}) {
        SCOPED_TRACE(method);
        data.settings->direction_method = method;
        ASSERT_EQ(SFLANGE_ui_fill_api_data(&data), 0);
        const SFLANGE_data_t& r = *data.api_data;
        EXPECT_EQ(r.ref_face_count, method == SFLANGE_FACE_NORMAL ? 2 : 0);
        EXPECT_EQ(r.ref_faces != nullptr, method == SFLANGE_FACE_NORMAL);
        // No direction object: the host is told (0, 0, -1).
        EXPECT_EQ(r.ref_direction[0], 0.0);
        EXPECT_EQ(r.ref_direction[1], 0.0);
        EXPECT_EQ(r.ref_direction[2], -1.0);
        EXPECT_EQ(r.direction_method, method);
        EXPECT_EQ(r.data_version, 44);
    }
}

// The settings' fields hold 1024 characters, the host record's buffers one
// fewer: a text that fits is copied whole, a longer one is refused (the
// record is neither made nor replaced, the field keeps what was typed) and
// OK names the field.
TEST_F(SflangeTest, ExpressionTextsReachTheHostRecordWholeOrAreRefused) {
    // One row for each text field: its label in the message, the buffer the user types into and
    // the buffer the host reads. The lambdas capture nothing and so convert to plain function
    // pointers.
    struct Field {
        const char* label;
        char* (*settings)(SFLANGE_ui_settings_t&);
        const char* (*record)(const SFLANGE_data_t&);
    };
    const Field fields[] = {
        {"Radius", [](SFLANGE_ui_settings_t& s) { return s.radius_text; },
         [](const SFLANGE_data_t& r) -> const char* { return r.radius_text; }},
        {"Gap", [](SFLANGE_ui_settings_t& s) { return s.gap_text; },
         [](const SFLANGE_data_t& r) -> const char* { return r.gap_text; }},
        {"Distance Tolerance", [](SFLANGE_ui_settings_t& s) { return s.distance_tolerance_text; },
         [](const SFLANGE_data_t& r) -> const char* { return r.distance_tol_text; }},
        {"Angle Tolerance", [](SFLANGE_ui_settings_t& s) { return s.angle_tolerance_text; },
         [](const SFLANGE_data_t& r) -> const char* { return r.angle_tol_text; }},
    };
    for (const Field& f : fields) {
        SCOPED_TRACE(f.label);
        start();
        char* text = f.settings(*data.settings);
        // A value of the part's tolerance written out with trailing zeros.
        std::string fits = "0.01";
        // The text gets 1023 characters, the most the record takes. Trailing zeros leave the value
        // at 0.01, so the length is the one thing that changes between the two attempts.
        fits.resize(SFLANGE_TEXT_SIZE - 1, '0');
        std::snprintf(text, SFLANGE_UI_TEXT_SIZE, "%s", fits.c_str());
        ASSERT_EQ(SFLANGE_ui_fill_api_data(&data), 0);
        EXPECT_EQ(f.record(*data.api_data), fits);
        // The pointer is kept to show that a refused text leaves the very same record in place,
        // not an equal new one.
        const SFLANGE_data_t* filled = data.api_data;

        // One zero more makes 1024 characters, which the field still holds and the record does
        // not.
        const std::string too_long = fits + "0";
        std::snprintf(text, SFLANGE_UI_TEXT_SIZE, "%s", too_long.c_str());
        EXPECT_EQ(SFLANGE_ui_fill_api_data(&data), SFLANGE_UI_ERR_TEXT_TOO_LONG);
        EXPECT_EQ(data.api_data, filled) << "the record stays as it was";
        EXPECT_EQ(f.record(*data.api_data), fits);
        journal().clear();
        // The answer to the message box is queued first, since the box opens inside the next call.
        hx::user().answer(1);
        EXPECT_EQ(SFLANGE_ui_reread_values(&data), SFLANGE_UI_ERR_TEXT_TOO_LONG);
        const std::string message =
            std::string("The ") + f.label + " text is too long: at most 1023 characters are taken.";
        EXPECT_TRUE(journal().contains_fields("message", {"error", "Create Silhouette Flange", message}));
        EXPECT_EQ(std::string(text), too_long) << "the typed text stays in the field";
        SFLANGE_ui_clean_up(&data);
        // The data is already cleaned up, and the null pointer keeps the teardown from doing it
        // again after the last round. The next start sets it anew.
        data.settings = nullptr;
    }
}

TEST_F(SflangeTest, MessagesShowByBoxTypeAndBlockAtTheShapingStep) {
    start();
    // Messages block OK and Apply at the shaping step, so the test enters that step before it
    // raises any.
    data.step = SFLANGE_STEP_SHAPE;
    data.settings->base_continuity = 2;
    // Box type 2 sends this message to the status line without a box, and its code is kept as the
    // blocking one. The G2 in the text follows the base continuity of 2.
    SFLANGE_ui_raise_message(&data, 28, 2);
    EXPECT_EQ(journal().count("message"), 0u);
    EXPECT_EQ(hx::messages::status_text(), "Use non-zero lead-in to build G2 transition.");
    EXPECT_EQ(data.blocking_message, 28);
    // Raising message 0 takes the block away.
    SFLANGE_ui_raise_message(&data, 0, 0);
    EXPECT_EQ(data.blocking_message, 0);

    data.settings->flange_continuity = 3;
    SFLANGE_ui_raise_message(&data, 30, 2);
    EXPECT_EQ(hx::messages::status_text(), "Use larger angle/lead-in to build G3 transition.");

    // The same message 33 has two wordings: the warning advises reversing the side, while the
    // error and the information say that the pipe could not be made.
    const struct {
        int box;
        const char* kind;
        const char* lines[2];
    } pipe_side[] = {{1, "warning", {"The pipe side is possibly wrong.", "Try to reverse side."}},
                     {0, "error", {"Unable to create the pipe.", "The pipe side is possibly wrong."}},
                     {2, "information", {"Unable to create the pipe.", "The pipe side is possibly wrong."}}};
    for (const auto& c : pipe_side) {
        SCOPED_TRACE(c.box);
        // Each round starts with an empty journal, so a box from an earlier type cannot satisfy
        // the check.
        journal().clear();
        hx::user().answer(1);
        SFLANGE_ui_raise_message(&data, 33, c.box);
        EXPECT_TRUE(journal().contains_fields("message", {c.kind, "Create Silhouette Flange", c.lines[0], c.lines[1]}));
    }
    journal().clear();
    // This message shows in the status line for all three box types and never opens a box.
    for (int box : {0, 1, 2}) SFLANGE_ui_raise_message(&data, 36, box);
    EXPECT_EQ(journal().count("message"), 0u);
    EXPECT_EQ(hx::messages::status_text(), "The angle could be too large.");
    // Away from the shaping step nothing blocks.
    data.step = SFLANGE_STEP_BASE_FACES;
    SFLANGE_ui_raise_message(&data, 36, 0);
    EXPECT_EQ(data.blocking_message, 36) << "the code raised at the shaping step stays";
}

TEST_F(SflangeTest, ReadingErrorsOfTheHostMapToTheirMessages) {
    // Pairs of the host's error and the message shown for it. Two different errors, 6 and the one
    // for a feature that is no flange, share message 8.
    const int cases[][2] = {{0, 0}, {1, 9}, {2, 10}, {3, 11}, {4, 12}, {5, 16}, {6, 8}, {SFLANGE_ERR_NOT_A_FLANGE, 8}};
    for (const auto& c : cases) EXPECT_EQ(SFLANGE_ui_map_load_error(c[0]), c[1]) << c[0];
    // A separate table for errors of making the flange. The two cannot be swapped: error 1 gives
    // message 9 when reading and 21 here.
    const int flange[][2] = {{26, 25}, {27, 36}, {1, 21}};
    for (const auto& c : flange) EXPECT_EQ(SFLANGE_ui_map_flange_error(c[0]), c[1]) << c[0];
}

TEST_F(SflangeTest, OneFaceIsNotTestedAndRoughReferenceFacesAreRefused) {
    start();
    give_faces(data.base_faces, data.base_face_count, {face()});
    // The flag chooses the list: true tests the base faces, false the reference faces. A single
    // face has no neighbour to be smooth with, so the host is not asked.
    EXPECT_EQ(SFLANGE_ui_check_smooth_faces(&data, true), 0);
    EXPECT_FALSE(journal().contains("SFLANGE_check_g1_faces"));
    give_faces(data.reference_faces, data.reference_face_count, {face(), face()});
    // Sets the result of the host's next smoothness test. Any two faces will do for this, as their
    // real shape does not decide the outcome.
    hx::program_next("SFLANGE_check_g1_faces").returns(1);
    EXPECT_EQ(SFLANGE_ui_check_smooth_faces(&data, false), 15);
}

TEST_F(SflangeTest, ARadiusBelowTheDistanceToleranceIsRefusedOnOk) {
    start();
    // Half the tolerance, written as text because the radius is read from the field. The refusal
    // is message 34.
    std::snprintf(data.settings->radius_text, SFLANGE_UI_TEXT_SIZE, "%g", data.distance_tolerance / 2);
    hx::user().answer(1);
    EXPECT_EQ(SFLANGE_ui_reread_values(&data), 34);
    EXPECT_TRUE(journal().contains_fields("message", {"error", "Create Silhouette Flange", "The radius is too small."}));
    // A radius equal to the tolerance is taken.
    std::snprintf(data.settings->radius_text, SFLANGE_UI_TEXT_SIZE, "%s", data.settings->distance_tolerance_text);
    journal().clear();
    EXPECT_EQ(SFLANGE_ui_reread_values(&data), 0);
    // The exact comparison holds because the radius field was given a copy of the tolerance's
    // text, so both values are read from the same characters.
    EXPECT_EQ(data.radius, data.distance_tolerance);
    EXPECT_EQ(journal().count("message"), 0u);
}

TEST_F(SflangeTest, BaseFacesOfASolidClearTrimBaseFaces) {
    start();
    const struct {
        bool solid;
        int trim_after;
    } cases[] = {{false, 1}, {true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.solid);
        // The faces of the previous round are released before new ones are given. In the first
        // round the pointer is still null.
        SM_free(data.base_faces);
        const tag_t body = c.solid ? part->solid(1) : part->sheet(1);
        give_faces(data.base_faces, data.base_face_count, {hx::entity::find(body)->faces.front()});
        // Switched on again in each round, because the call below may clear it. The sheet leaves
        // it on and the solid turns it off.
        data.settings->trim_base_faces = 1;
        SFLANGE_ui_update_trim_access(&data);
        EXPECT_EQ(data.settings->trim_base_faces, c.trim_after);
    }
}

TEST_F(SflangeTest, AVisualGapOnAFaceNormalParentIsWarnedAndDrafts) {
    start();
    const tag_t sheet = part->sheet(1);
    const tag_t parent = part->feature(Norvik::SFLANGE_feature_parmsClassId, "Parent", {sheet});
    // Stands for what an earlier build of the parent left behind: its base curve and the kernel
    // face it was built on. It has to be attached to the parent before the parent is loaded.
    hx::sflange::Kept kept;  // a basic flange built with Face Normal
    kept.base_curve = {{0, 0, 0}, {1, 0, 0}};
    kept.base_faces = {hx::entity::find(hx::entity::find(sheet)->faces.front())->kernel};
    ASSERT_TRUE(hx::sflange::keep(parent, kept));
    const struct {
        int type;
        int result;
        int method_after;
    } cases[] = {{SFLANGE_VISUAL_GAP, 37, SFLANGE_NORMAL_DRAFT}, {SFLANGE_ABSOLUTE_GAP, 0, SFLANGE_FACE_NORMAL}};
    give_faces(data.parents, data.parent_count, {parent});
    data.parents_owned = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        data.settings->flange_type = c.type;
        // Starts from a third method, so that both results are visible changes. The absolute gap
        // takes Face Normal over from the parent; the visual gap gives warning 37 and falls back
        // to Normal Draft.
        data.settings->direction_method = SFLANGE_VECTOR;
        EXPECT_EQ(SFLANGE_ui_load_parent(&data), c.result);
        EXPECT_EQ(data.settings->direction_method, c.method_after);
    }
}

// The shaping step reached without the dialog: a flat base face, a straight
// base curve on it, Face Normal.
class SflangeShapingTest : public SflangeTest {
protected:
    // The flange shaped on a face of a sheet of the work part; `place` runs
    // once the part is there (to show it in an assembly).
    void shape(const std::function<void(tag_t part)>& place = {}) {
        start(PART_UNITS_INCH);
        // Runs after the start, which resets the settings, and before the geometry is made. A
        // setting changed here therefore survives, and the preview at the end already sees it.
        if (place) place(part->tag());
        const tag_t f = face();
        // Four poles of four numbers each, x, y, z and a weight of 1. They span a flat patch in
        // the plane z = 0, from 0 to 2 in x and 0 to 1 in y.
        const double poles[16] = {0, 0, 0, 1, 2, 0, 0, 1, 0, 1, 0, 1, 2, 1, 0, 1};
        BSURF_DATA* surface = nullptr;
        BSURF_create(2, 2, 2, 2, nullptr, nullptr, poles, false, false, &surface);
        hx::geom::bind_face_surface(f, surface);
        ev4350(surface);
        const tag_t curve = hx::entity::create_curve(part->tag(), ENTITY_TYPE_LINE);
        // The line runs along the middle of the patch and stops 0.2 short of either end, so the
        // base curve lies wholly on the face. Its middle is (1, 0.5, 0).
        hx::skin::set_curve_points(curve, {{0.2, 0.5, 0}, {1.8, 0.5, 0}});
        int form = 0;
        void* evaluator = nullptr;
        // A failed ASSERT in this helper returns from the helper alone and the test goes on. The
        // tests therefore check the blocking message right after the call.
        ASSERT_EQ(evcrvu(curve, &form, &evaluator), 0);
        data.base_curve = static_cast<QF_CURVE_struct_s*>(evaluator);
        double middle[6];
        ASSERT_TRUE(SFLANGE_ui_base_curve_at(data.base_curve, 0.5, middle));
        // Six numbers come back, and the first three, the point, are kept as the curve's midpoint.
        std::copy(middle, middle + 3, data.curve_midpoint);
        data.settings->direction_method = SFLANGE_FACE_NORMAL;
        give_faces(data.base_faces, data.base_face_count, {f});
        data.section_curve_count = 1;
        // These flags are set by hand because no dialog ran the earlier steps. The rebuild comes
        // last since it works from the inputs, flags and step set before it.
        data.curve_ok = data.base_faces_ok = 1;
        data.step = SFLANGE_STEP_SHAPE;
        data.inputs_complete = 1;
        SFLANGE_ui_rebuild_preview(&data, true, true);
    }
    static int stations(GLS_client_s& client) {
        Norvik::GLS** all = nullptr;
        int n = 0;
        client.interaction->manager->query_all_gls_systems(&all, &n);
        // Frees the list of pointers and not the handle systems themselves.
        SM_free(all);
        return n;
    }
    // The start value comes back as three texts, of which the tests compare the first.
    static std::string first_value(GLS_client_s& client) {
        char first[GLS_TEXT_SIZE] = {}, second[GLS_TEXT_SIZE] = {}, third[GLS_TEXT_SIZE] = {};
        GLS_ask_start_value(&client, first, second, third);
        return first;
    }
};

TEST_F(SflangeShapingTest, EachClientGetsItsEndSystemsAndKeepsThemAcrossTheModeSwitch) {
    shape();
    ASSERT_EQ(data.blocking_message, 0);
    ASSERT_NE(data.flange_surface, nullptr);
    // Both surfaces exist at this point: the flange and the pipe along its base.
    EXPECT_NE(data.pipe_surface, nullptr);
    // Two systems for each client, one for either end of the base curve.
    EXPECT_EQ(stations(data.length_angle_client), 2);
    EXPECT_EQ(stations(data.radius_client), 2);
    char expected[GLS_TEXT_SIZE];
    // The expected text is built with the handles' number format of six decimals, so the
    // comparison is between texts.
    std::snprintf(expected, sizeof expected, "%6.6lf", acom.unit_length);
    EXPECT_EQ(first_value(data.length_angle_client), expected);
    std::snprintf(expected, sizeof expected, "%6.6lf", data.radius);
    EXPECT_EQ(first_value(data.radius_client), expected);

    // Two switches lead back to the starting mode. The counts afterwards would show a client that
    // lost its end systems on the way or got them twice.
    SFLANGE_ui_change_law_mode(&data);
    EXPECT_EQ(data.settings->law_mode, 1);
    SFLANGE_ui_change_law_mode(&data);
    EXPECT_EQ(data.settings->law_mode, 0);
    EXPECT_EQ(stations(data.length_angle_client), 2);
    EXPECT_EQ(stations(data.radius_client), 2);
}

// The trimmed base faces are previewed in the colour of the first base face.
TEST_F(SflangeShapingTest, TrimPreviewsTakeTheFirstBaseFacesColour) {
    // Trimming is switched on through the placing function, because a value set before the call
    // would be reset by the start inside it.
    shape([this](tag_t) { data.settings->trim_base_faces = 1; });
    ASSERT_EQ(data.blocking_message, 0);
    ASSERT_GT(data.trim_preview_count, 0);
    // The colour changes after the previews were made, so they have to be built again to show it.
    // Their count is checked once more so that the loop below cannot pass with nothing to look at.
    ASSERT_EQ(ES_write_color(data.base_faces[0], 42), 0);
    ASSERT_EQ(SFLANGE_ui_trim_base(&data, true), 0);
    ASSERT_GT(data.trim_preview_count, 0);
    for (int i = 0; i < data.trim_preview_count; ++i) {
        int color = -1;
        // A preview is led back to its kernel body and from there to the host entity, which is the
        // one that can be asked for a colour.
        const tag_t body = hx::entity::host_of_kernel(hx::preview::kernel_body_of(data.trim_previews[i]));
        EXPECT_EQ(ES_ask_entity_color(body, &color), 0);
        EXPECT_EQ(color, 42);
    }
    for (const hx::preview::Body& body : hx::preview::bodies()) EXPECT_FALSE(body.blanked);
}

// In an assembly the "0" and "90" labels stand where the work occurrence
// shows the flange's spine, as far from it as outside one.
TEST_F(SflangeShapingTest, InAnAssemblyTheAngleLabelsStandAtTheWorkOccurrence) {
    // Gathers the positions of the text drawings from all labels on display; arrows or lines of a
    // label are passed over.
    const auto texts = [] {
        std::vector<std::vector<double>> at;
        for (const hx::temp::Label& label : hx::temp::labels())
            for (const hx::temp::Drawing& drawing : label.drawings)
                if (drawing.kind == "text") at.push_back(drawing.points);
        return at;
    };
    shape();
    ASSERT_EQ(data.blocking_message, 0);
    const auto alone = texts();
    ASSERT_EQ(alone.size(), 2u);
    // Takes down the labels of the first flange, so that the second count of two belongs to the
    // assembly alone.
    SFLANGE_ui_clean_up(&data);
    // A turn as well as a shift, so that a label placed without either of them would miss its
    // expected point.
    const double quarter_turn[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1}, shift[3] = {50, -10, 3};
    // The new part becomes the work occurrence of an assembly before any geometry is made. The
    // flange is the same as before in the part's own coordinates, which makes the two sets
    // comparable.
    shape([&](tag_t work) {
        const tag_t assembly = hx::part::create_part("assembly");
        hx::part::set_work_part(work, hx::part::create_occurrence(assembly, work, quarter_turn, shift));
    });
    ASSERT_TRUE(CONTEXT_ask_in_context());
    ASSERT_EQ(data.blocking_message, 0);
    const auto in_assembly = texts();
    ASSERT_EQ(in_assembly.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        ASSERT_GE(alone[i].size(), 3u);
        ASSERT_GE(in_assembly[i].size(), 3u);
        double expected[3];
        // Carries the point found without an assembly from the work part into the displayed part,
        // leaving the matrix to the context function.
        CONTEXT_adjust_point(CONTEXT_WORK_PART, alone[i].data(), CONTEXT_DISPLAYED_PART, expected);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(in_assembly[i][static_cast<std::size_t>(k)], expected[k], 1e-9);
    }
}

// Create Curves: the silhouette comes from the flange made without laws
// (the record keeps its own), then both curves are rebuilt as the
// output-quintic default says: not at all, of degree 5, or as the rebuild
// preferences say; an old curve is logged for deletion.
TEST_F(SflangeShapingTest, CreateCurvesRebuildsBothCurvesAsTheOutputQuinticDefaultSays) {
    // Degree 3 is chosen to differ from the fixed degree 5, so the last case can tell the
    // preferences from the second one.
    modl_prefs_rebuild_set_max_degree(3);
    modl_prefs_rebuild_set_max_segments(40);
    const struct {
        int quintic;
        // The order is the degree plus one: degree 5 gives 6, and degree 3 from the preferences
        // gives 4.
        int order;  // of the rebuilt curves; 0: not rebuilt
    } cases[] = {{0, 0}, {1, 6}, {2, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quintic);
        shape();
        ASSERT_EQ(data.blocking_message, 0);
        hx::set_customer_default("Model_Curve_Output_Quintic", c.quintic);
        SFLANGE_data_t& r = *data.api_data;
        const int laws[2] = {r.length_runtime_law, r.angle_runtime_law}, output = r.output;
        // With no law in the record, the check that the laws are still there afterwards would
        // prove nothing.
        ASSERT_NE(laws[0], 0);
        const double length = r.flange_length, angle = r.flange_angle;
        SFLANGE_ui_make_silhouette_curve(&data);
        EXPECT_EQ(r.length_runtime_law, laws[0]);
        EXPECT_EQ(r.angle_runtime_law, laws[1]);
        EXPECT_EQ(r.output, output);
        EXPECT_EQ(r.flange_length, length);
        EXPECT_EQ(r.flange_angle, angle);
        EXPECT_TRUE(journal().contains("SFLANGE_update_flange"));
        const tag_t centre = data.centre_line_curve, silhouette = data.silhouette_curve;
        ASSERT_NE(centre, NULL_TAG);
        ASSERT_NE(silhouette, NULL_TAG);
        // Emptied between making and rebuilding the curves, so the deletions found below were
        // logged by the rebuild.
        journal().clear();
        SFLANGE_ui_rebuild_output_curves(&data);
        // Pairs each curve's tag from before the rebuild with the one the data holds now. If they
        // must not be rebuilt, the same tag has to be there and the rest is skipped.
        for (auto [old, now] : {std::pair{centre, data.centre_line_curve}, std::pair{silhouette, data.silhouette_curve}}) {
            if (c.order == 0) {
                EXPECT_EQ(now, old);
                continue;
            }
            EXPECT_NE(now, old);
            ASSERT_NE(hx::geom::bound_curve(now), nullptr);
            EXPECT_EQ(hx::geom::bound_curve(now)->order, c.order);
            EXPECT_TRUE(journal().contains("UPDATE_log_object_to_delete", std::to_string(old)));
        }
        SFLANGE_ui_clean_up(&data);
    }
}

TEST_F(SflangeShapingTest, TheAngleRangeIsHalvedUnderTheDrafts) {
    shape();
    const struct {
        int method;
        double limit;
    } cases[] = {{SFLANGE_FACE_NORMAL, 180}, {SFLANGE_NORMAL_DRAFT, 90}};
    // The angle may run from -180 to 180 under Face Normal and from -90 to 90 under the draft
    // method.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        data.settings->direction_method = c.method;
        SFLANGE_ui_activate_length_angle(&data);
        Norvik::GLS** all = nullptr;
        int n = 0;
        data.length_angle_client.interaction->manager->query_all_gls_systems(&all, &n);
        // Stops the test here if there is no system, because the first one is read next.
        ASSERT_GT(n, 0);
        bool check[2] = {};
        double lengths[2] = {}, angles[2] = {};
        all[0]->get_range_info(check, lengths, angles);
        SM_free(all);
        // Index 0 of the flags is the length and index 1 the angle: the length has no limits, the
        // angle has the pair checked below.
        EXPECT_FALSE(check[0]);
        EXPECT_TRUE(check[1]);
        EXPECT_EQ(angles[0], -c.limit);
        EXPECT_EQ(angles[1], c.limit);
        // Ends the activation of this round, so the next method sets its range on a client that
        // starts afresh.
        GLS_deactivate(&data.length_angle_client);
    }
}

class SflangeEditEntryTest : public HostTest {};

TEST_F(SflangeEditEntryTest, WhatIsNoFlangeOrHasNoResultOpensNothing) {
    FixturePart part{"flange"};
    const tag_t offset = part.feature(Norvik::OFFSET_SHEET_parmsClassId, "Offset", {part.sheet(1)});
    const tag_t flange = part.feature(Norvik::SFLANGE_feature_parmsClassId, "Flange", {part.sheet(1)});
    // An arbitrary start value. All three refusals must leave it as it is.
    int result = 7;
    // Three refusals in turn: a feature of another kind, a flange with nowhere to write the
    // result, and no record at all. None of them may set an undo mark or open the dialog.
    EXPECT_NE(SFLANGE_ui_edit_dialog(FREC_ask_frec_of_tag(offset), &result), 0);
    EXPECT_NE(SFLANGE_ui_edit_dialog(FREC_ask_frec_of_tag(flange), nullptr), 0);
    EXPECT_NE(SFLANGE_ui_edit_dialog(nullptr, &result), 0);
    EXPECT_EQ(result, 7);
    EXPECT_FALSE(journal().contains("mark.set"));
    EXPECT_FALSE(journal().contains("mtDialogExtended"));
}

}  // namespace
