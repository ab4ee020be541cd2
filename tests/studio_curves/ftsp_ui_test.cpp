// Fit Spline: corrections of typed values, the template step's message, the
// edit-spline question, the vector dialog, Apply and Cancel, reading a spline
// back for editing, validation, sampling and projection.
#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxdialog/mt_inspect.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "hxentity/rm_state.h"
#include "hxeval/bcev.h"
#include "hxeval/evcrv.h"
#include "hxfeature/frec.h"
#include "hxmath/bcurve.h"
#include "hxmath/math_records.h"
#include "hxmesh/facet_body.h"
#include "hxmodelgeom/cproj.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxundo/undo.h"
#include "standin/scripted_user.h"
#include "sheet_editing/futil.h"
#include "studio_curves/ftsp_fixture.h"
#include "studio_curves/ftsp_ui_int.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using Point = std::array<double, 3>;

// Plays Fit Spline through scripted dialog sessions, and also calls its ftsp_ui functions directly
// on hand-made records. In a dialog test the user's actions are queued first, with inspect
// callbacks that look at the state while the dialog is open; run_dialog or FTSP_UI_create then
// plays them, and the test checks the record and the journal of host calls. Direct tests fill a
// local FTSP_UI_DATA_s and release it with ftsp_ui_free_data. Point arrays given to a record are
// SM_alloc blocks of packed xyz triples, because the record's own code releases them.
double* host_points(const std::vector<Point>& points) {
    auto* block = static_cast<double*>(SM_alloc(points.size() * 3 * sizeof(double)));
    for (std::size_t i = 0; i < points.size(); ++i) std::memcpy(block + 3 * i, points[i].data(), 3 * sizeof(double));
    return block;
}

BCDF_s* fit_data(const std::vector<Point>& points) {
    // The caller owns the result: it either frees it with BCDF_free_structure or leaves it in a
    // record for ftsp_ui_free_data.
    double* block = host_points(points);
    BCDF_s* data = BCDF_create_df_from_pts(block, static_cast<int>(points.size()), 3, 1);
    return data;
}

// A tangent (and a curvature) at the first point of the data.
void add_start_condition(BCDF_s* data, bool curvature) {
    // The condition is tied to the first point by using that point's own parameter, so the data
    // must already have its parameters.
    const double slope[3] = {1, 0, 0}, t[1] = {data->params[0]};
    data->slopes = PNTLST_create_from_list_of_pts(1, 3, slope);
    data->slope_params = PNTLST_create_from_list_of_pts(1, 1, t);
    // The type array comes from SM_alloc like the rest of the data, since it is released together
    // with it.
    data->slope_types = static_cast<int*>(SM_alloc(sizeof(int)));
    data->slope_types[0] = 2;
    // A curvature is only ever added on top of a tangent, matching end conditions 1 and 2 of the
    // degree cases.
    if (!curvature) return;
    const double k[3] = {0, 1, 0};
    data->curvatures = PNTLST_create_from_list_of_pts(1, 3, k);
    data->curvature_params = PNTLST_create_from_list_of_pts(1, 1, t);
    data->curvature_types = static_cast<int*>(SM_alloc(sizeof(int)));
    data->curvature_types[0] = 1;
}

// Ten distinct points, enough for the degrees and segments used below. The validation test takes
// its first 4 or 8 as shorter sets.
const std::vector<Point> wave = {{0, 0, 0}, {1, 0.8, 0}, {2, 1.2, 0.1}, {3, 1.1, 0.2}, {4, 0.6, 0.2},
                                 {5, 0, 0.1}, {6, -0.5, 0}, {7, -0.7, 0}, {8, -0.4, 0.1}, {9, 0.2, 0.2}};

class FitSplineTest : public FtspRecordFixture {
protected:
    // Plain points to fit, taken in by the dialog's first update.
    void give_points(const std::vector<Point>& points) {
        data.points = host_points(points);
        data.point_count = static_cast<int>(points.size());
        // Storing the array is not enough; the flag is what asks the update to take the points in.
        data.flags |= FTSP_REQ_POINTS;
    }
    void run_dialog() { FTSP_UI__create_dialog(&data); }

    // A spline of the part with the B-curve of a fit of the points.
    tag_t spline_through(const std::vector<Point>& points) {
        BCDF_s* fit = fit_data(points);
        double errors[2];
        logical interpolated = false;
        // The B-curve belongs to the evaluator, so it is bound to the spline before the evaluator
        // is freed. The spline gets no stored fit data here; tests that need some add it with
        // BC_store_df_data.
        void* evaluator = BCEV_create_fitted(fit, 0, errors, &interpolated);
        const tag_t spline = hx::entity::create_curve(part.tag(), ENTITY_TYPE_SPLINE);
        hx::geom::bind_curve(spline, evcrv_ask_bcurve(evaluator));
        evcrvf(evaluator);
        BCDF_free_structure(fit);
        return spline;
    }
    tag_t line(const Point& from, const Point& to) {
        const tag_t curve = hx::entity::create_curve(part.tag(), ENTITY_TYPE_LINE);
        hx::skin::set_curve_points(curve, {from, to});
        return curve;
    }
    int messages(const std::string& text) { return static_cast<int>(journal().contains("message", text)); }
};

// ---------------------------------------------------------------- typed values

struct DegreeCase {
    // The text as the user types it, not a number, so the correction is seen in the item itself.
    const char* typed;
    int end_condition;  // 0 none, 1 tangent, 2 tangent and curvature at the first auxiliary point
    // The text expected in the item afterwards. Its number must also be the degree in the record.
    const char* shown;
};

class FitSplineDegreeTest : public FitSplineTest, public ::testing::WithParamInterface<DegreeCase> {};

TEST_P(FitSplineDegreeTest, TypedDegreeIsCorrectedInTheItem) {
    const DegreeCase c = GetParam();
    start_record();
    if (c.end_condition > 0) {
        // The end condition has to be in the auxiliary data before the dialog opens, because it
        // raises the lowest degree the dialog accepts.
        data.aux_bcdf = fit_data({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
        add_start_condition(data.aux_bcdf, c.end_condition == 2);
    }
    // The callback runs after the value is set and before Cancel, while the item still exists. It
    // captures by reference, which holds because run_dialog plays the script before this function
    // returns.
    hx::user().set("Degree", c.typed).inspect([&] {
        EXPECT_EQ(hx::dialog::current().item("Degree").value, c.shown);
    }).press("Cancel");
    run_dialog();
    EXPECT_EQ(data.degree, std::stoi(c.shown));
}

// Without a condition the degree is held between 1 and 24. A tangent needs at least 2, and a
// tangent with a curvature at least 3, so a typed 2 stays 2 under condition 1 but becomes 3 under
// condition 2.
INSTANTIATE_TEST_SUITE_P(Corrections, FitSplineDegreeTest,
                         ::testing::Values(DegreeCase{"0", 0, "1"}, DegreeCase{"-3", 0, "1"}, DegreeCase{"30", 0, "24"},
                                           DegreeCase{"1", 1, "2"}, DegreeCase{"2", 2, "3"}, DegreeCase{"2", 1, "2"},
                                           DegreeCase{"1", 0, "1"}),
                         [](const ::testing::TestParamInfo<DegreeCase>& info) {
                             std::string typed = info.param.typed;
                             // Test names allow only letters, digits and underscores, so -3
                             // becomes typed_m3_condition_0. The condition is part of the name
                             // because the same degree is typed under several conditions.
                             std::replace(typed.begin(), typed.end(), '-', 'm');
                             return "typed_" + typed + "_condition_" + std::to_string(info.param.end_condition);
                         });

TEST_F(FitSplineTest, SegmentsBelowOneBecomeOne) {
    start_record();
    hx::user().set("##01Segments", "0").press("Cancel");
    run_dialog();
    // Read from the last closed dialog, as Cancel has already ended it. The item and the record
    // must agree on the corrected value.
    EXPECT_EQ(hx::dialog::last_closed().item("##01Segments").value, "1");
    EXPECT_EQ(data.segments, 1);
}

TEST_F(FitSplineTest, ToleranceOfZeroShowsTheHostToleranceAndTinyChangesDoNotRefit) {
    srfc1.distance_tolerance = 0.0254;
    // Chosen before the record is started, so the dialog already fits by tolerance when it opens.
    ftsp_ui_settings().fit_method = FTSP_FIT_TOLERANCE;
    start_record();
    give_points(wave);
    hx::user()
        .set("Tolerance", "0")
        .inspect([&] { EXPECT_EQ(hx::dialog::current().item("Tolerance").value, "0.0254"); })
        .set("Tolerance", "0.0254005")
        .press("Cancel");
    run_dialog();
    EXPECT_DOUBLE_EQ(data.tolerance, 0.0254);
    // One fit when the dialog opened, one refit for the host tolerance; none for 5e-7.
    EXPECT_EQ(journal().count("BCEV_create_fitted"), 1);
    EXPECT_EQ(journal().count("BCEV_edit_ev"), 1);
}

// Runs the whole command twice, because remembered values show only from one run to the next. The
// first run ends with OK, so its values are kept for the second.
TEST_F(FitSplineTest, FirstRunTakesTheHostToleranceLaterRunsTheRememberedValues) {
    srfc1.distance_tolerance = 0.01;
    const tag_t spline = spline_through(wave);
    BCDF_s* stored = fit_data(wave);
    // The data must be of the least squares kind before a number of segments is set on it.
    BCDF_convert_to_least_squares(stored);
    BCDF_change_number_of_segments(stored, 3);
    // Stored on the spline so that Edit Spline finds fit data to read back; the local data is then
    // freed.
    BC_store_df_data(spline, stored);
    BCDF_free_structure(stored);

    hx::user().inspect([] { EXPECT_EQ(hx::dialog::current().item("Tolerance").value, "0.01"); }).press("Edit Spline");
    hx::pick(spline);
    hx::user().set("Degree", "2").press("OK");
    FTSP_UI_create();
    EXPECT_EQ(ftsp_ui_settings().degree, 2);
    // The step is remembered as the constraints step, yet the second run below opens at the target
    // step.
    EXPECT_EQ(ftsp_ui_settings().step, FTSP_STEP_CONSTRAINTS);

    srfc1.distance_tolerance = 0.5;  // only the first run takes it
    hx::user()
        .inspect([] {
            const auto view = hx::dialog::current();
            EXPECT_EQ(view.item("Tolerance").value, "0.01");
            EXPECT_EQ(view.item("Degree").value, "2");
            EXPECT_EQ(view.at(FTSP_ITEM_CONSTRAINT_STEP).value, "0");  // back at the target step
        })
        .press("Cancel");
    FTSP_UI_create();
    skip_balance_check("undo marks");  // OK leaves the command's invisible mark
}

// ---------------------------------------------------------------- steps and messages

TEST_F(FitSplineTest, TemplateStepEnteredAgainWithoutTemplateTellsTheUser) {
    // The message appears only when the template button is pressed while its step is already
    // active. Choosing the fit type enters the step silently, and so does the first press after
    // the visit to the target step; the second press finds no template and tells the user.
    const char* text = "Please select template spline or choose different fit type.";
    start_record();
    hx::user()
        .choose(FTSP_ITEM_FIT_TYPE, {"Template Curve"})
        .inspect([&] {
            EXPECT_EQ(data.step, FTSP_STEP_TEMPLATE);
            EXPECT_EQ(messages(text), 0);
        })
        .choose(FTSP_ITEM_TARGET_STEP, {"Curve"})
        .inspect([&] { EXPECT_EQ(messages(text), 0); })  // the target step never tells it
        .press("Select Template Curve")
        .inspect([&] { EXPECT_EQ(messages(text), 0); })
        .press("Select Template Curve")
        .answer(1)
        .press("Cancel");
    run_dialog();
    EXPECT_EQ(messages(text), 1);
}

TEST_F(FitSplineTest, EditingAFeatureCurveAsksBeforeItsParametersGo) {
    const tag_t spline = spline_through(wave);
    // Makes the spline belong to a feature, which is what brings up the question.
    part.feature(Norvik::BLOCK_PARMSClassId, "Curve Feature", {spline});
    // Refusing comes first, because accepting removes the feature's parameters and the other pass
    // still needs them.
    for (const bool yes : {false, true}) {
        start_record();
        hx::user().press("Edit Spline");
        hx::pick(spline);
        hx::user()
            .answer(yes ? 1 : 3)
            .inspect([&] {
                // Refusing leaves the dialog as it was, with no spline and at the target step;
                // accepting loads the spline and moves on to the constraints.
                EXPECT_EQ(data.spline, yes ? spline : NULL_TAG);
                EXPECT_EQ(data.step, yes ? FTSP_STEP_CONSTRAINTS : FTSP_STEP_TARGET);
            })
            .press("Cancel");
        run_dialog();
        EXPECT_TRUE(journal().contains("message", "This operation removes parameters from the curve feature."));
        // The parameters go and the fit data is read only after a yes, although the question
        // itself is asked in both passes.
        EXPECT_EQ(journal().count("ECP_remove_parms"), yes ? 1 : 0);
        EXPECT_EQ(journal().count("BC_read_df_data_internal"), yes ? 1 : 0);
        // The spline is not left highlighted, whichever answer was given.
        EXPECT_FALSE(DSS_HILT_is_highlighted(spline));
        // Prepares the next pass. The record is freed before it is blanked, since blanking alone
        // would lose its pointers, and the journal is emptied so that the counts start from zero.
        ftsp_ui_free_data(&data, true);
        data = FTSP_UI_DATA_s{};
        started = false;
        journal().clear();
    }
}

TEST_F(FitSplineTest, CancelledVectorDialogKeepsThePreviousDirection) {
    const tag_t face = hx::entity::find(part.sheet(1))->faces.front();
    start_record();
    hx::pick(face);
    // The same choice is made twice. Cancelling puts the item back to 4 instead of leaving it on a
    // vector that was never given; completing it stores the vector.
    hx::user()
        .choose("Projection Direction", {"Vector"})
        .answer(2)  // the direction constructor is cancelled
        .inspect([&] { EXPECT_EQ(hx::dialog::current().item("Projection Direction").value, "4"); })
        .choose("Projection Direction", {"Vector"})
        .vector(1, 0, 0)
        .press("Cancel");
    run_dialog();
    EXPECT_EQ(data.projection_method, FTSP_PROJECT_VECTOR);
    EXPECT_THAT(std::vector<double>(data.projection_vector, data.projection_vector + 3),
                ::testing::ElementsAre(1, 0, 0));
}

// ---------------------------------------------------------------- Apply, Cancel, OK

TEST_F(FitSplineTest, ApplyKeepsTheTemplateOnlyWhenAsked) {
    for (const bool keep : {true, false}) {
        // Each pass gets its own template curve, so nothing done to the first can affect the
        // second.
        const tag_t template_curve = spline_through(wave);
        start_record();
        data.keep_template = keep;
        data.template_curve = template_curve;
        give_points(wave);
        // Checked between Apply and Cancel, while the dialog stays open and the record is ready
        // for another fit.
        hx::user().press("Apply").inspect([&] {
            EXPECT_EQ(data.template_curve, keep ? template_curve : NULL_TAG) << "keep " << keep;
            EXPECT_EQ(data.spline, NULL_TAG);  // the next fit starts afresh
        }).press("Cancel");
        run_dialog();
        // The single update belongs to Apply; the Cancel after it must not add another.
        EXPECT_EQ(journal().count("UPDATE_do_update"), 1);
        ftsp_ui_free_data(&data, true);
        started = false;
        data = FTSP_UI_DATA_s{};
        journal().clear();
    }
    skip_balance_check("undo marks");  // each Apply leaves its fit's mark
}

TEST_F(FitSplineTest, CancelWithoutAMarkUndoesNothing) {
    // With the mark call scripted this way the command has no mark to go back to, so Cancel must
    // neither undo to one nor delete one.
    hx::program("UNDO_QJ_set_mark").returns(0).out(2, 1);
    hx::user().press("Cancel");
    FTSP_UI_create();
    EXPECT_EQ(journal().count("UNDO_QJ_undo_to_mark"), 0);
    EXPECT_EQ(journal().count("UNDO_QJ_delete_mark"), 0);
}

TEST_F(FitSplineTest, CancelTakesBackTheFittedSpline) {
    start_record();
    give_points(wave);
    tag_t made = NULL_TAG;
    // The tag is noted while the dialog is open, since Cancel clears it from the record.
    hx::user().inspect([&] { made = data.spline; }).press("Cancel");
    run_dialog();
    // Without this check the next line would prove nothing, because a spline that was never made
    // cannot be found either.
    ASSERT_NE(made, NULL_TAG);
    EXPECT_EQ(hx::entity::find(made), nullptr);
    EXPECT_EQ(data.spline, NULL_TAG);
}

TEST_F(FitSplineTest, HostExceptionLeavesAfterTheCleanUp) {
    // The failure comes from showing the dialog, when the undo mark and the help context are
    // already in place and have to be taken back.
    hx::program("mtDialogExtended").throws(77);
    // The exception still reaches the caller, but only after the undo lock, the help context and
    // the mark have been dealt with.
    EXPECT_THROW(FTSP_UI_create(), Norvik::Error::Exception);
    EXPECT_TRUE(undo_is_unlocked());
    EXPECT_TRUE(journal().contains("syslog", "Fit Spline"));
    EXPECT_EQ(journal().count("HELP_pop_context"), 1);
    EXPECT_EQ(journal().count("UNDO_QJ_undo_to_mark"), 1);  // nothing half-made stays
}

TEST_F(FitSplineTest, DialogTheHostFailsToShowTakesBackTheMark) {
    // Here the host reports an error code instead of throwing, so the command returns normally and
    // has to clean up on that path as well.
    hx::fail_nth_call("mtDialogExtended", 1, 42);
    FTSP_UI_create();
    EXPECT_EQ(journal().count("UNDO_QJ_undo_to_mark"), 1);
    EXPECT_EQ(journal().count("UNDO_QJ_delete_mark"), 1);  // no invisible "Fit Spline" mark stays
}

TEST_F(FitSplineTest, FitGoesIntoTheActiveSketchAndAFailedRefitPutsTheSplineToSleep) {
    hx::program("SKET_ask_active_sketch").returns(55);
    // A result of 1 makes adding to the sketch fail. That is reported as an internal error, but
    // the fitted spline stays.
    hx::program("SKET_add_new_curve").returns(1);
    start_record();
    give_points(wave);
    hx::user()
        .inspect([&] {
            ASSERT_NE(data.spline, NULL_TAG);
            EXPECT_TRUE(journal().contains("SKET_add_new_curve", "55"));
            EXPECT_TRUE(journal().contains("error.internal", "Failed to add fitted spline to sketch."));
            // Queued here, after the opening fit, so that it strikes exactly the refit caused by
            // the next degree change.
            hx::program_next("BCEV_edit_ev").throws(BCEV_ERR_FIT_FAILED);
        })
        .set("Degree", "4")
        .inspect([&] {
            // The spline is put to sleep and not deleted, so the next successful fit can wake the
            // same entity. The error figures are hidden, as there is no fit for them to describe.
            EXPECT_TRUE(RM_ask_sleep_state(data.spline));  // a fit the host cannot make
            EXPECT_EQ(hx::dialog::current().item("Fitting Errors:").visible, false);
        })
        .set("Degree", "3")
        .inspect([&] { EXPECT_FALSE(RM_ask_sleep_state(data.spline)); })
        .press("Cancel");
    run_dialog();
}

// Fit data the host cannot make from the points (one of them not finite).
TEST_F(FitSplineTest, PointsTheHostRefusesMakeNoFitData) {
    start_record();
    give_points({{1, 2, 3}, {std::nan(""), 0, 0}});
    hx::user().press("Cancel");
    run_dialog();
    EXPECT_TRUE(journal().contains("error.internal", "Cannot create fit_bcdf data for spline fitting from points."));
    EXPECT_EQ(data.fit_bcdf, nullptr);
    // The placed points stay the record's for the next update: none is lost.
    EXPECT_NE(data.points, nullptr);
    EXPECT_EQ(data.point_count, 2);
    // Without fit data the update stops early and never gets as far as making a spline.
    EXPECT_EQ(journal().count("BC_generate_eid"), 0);
    // The update did not take the points over, so the test releases them itself.
    ftsp_ui_free_points(&data);
}

// ---------------------------------------------------------------- reading back

TEST_F(FitSplineTest, ReadBackOfLeastSquaresData) {
    struct Case {
        int segments;
        double tolerance;
        int fit_method;
    } cases[] = {{5, 0, FTSP_FIT_SEGMENTS}, {0, 0.01, FTSP_FIT_TOLERANCE}, {0, 1e-12, FTSP_FIT_TEMPLATE}};
    for (const Case& c : cases) {
        const tag_t spline = spline_through(wave);
        BCDF_s* stored = fit_data(wave);
        BCDF_convert_to_least_squares(stored);
        // The order is one more than the degree, so order 4 must read back as degree 3.
        BCDF_change_order(stored, 4);
        // Both fields are set in every case, so each row decides the method by its values alone.
        stored->ls_segments = c.segments;
        stored->ls_tolerance = c.tolerance;
        BC_store_df_data(spline, stored);
        BCDF_free_structure(stored);
        // Only the spline is filled in; everything else checked below comes from reading it back.
        FTSP_UI_DATA_s d{};
        d.spline = spline;
        ftsp_ui_read_spline_for_edit(&d);
        EXPECT_EQ(d.fit_method, c.fit_method) << c.segments;
        EXPECT_EQ(d.degree, 3);
        ASSERT_NE(d.fit_bcdf, nullptr);
        if (c.fit_method == FTSP_FIT_SEGMENTS) {
            EXPECT_EQ(d.segments, 5);
        }
        if (c.fit_method == FTSP_FIT_TEMPLATE) {
            EXPECT_GT(d.template_knot_count, 0);  // the spline's own knots
            EXPECT_EQ(d.template_curve, NULL_TAG);
        }
        ftsp_ui_free_data(&d, true);
    }
}

// With no stored data the curve itself is the only source, so it is sampled into at least 100
// points with their parameters. The flag is raised so that the next update takes the samples in as
// points to fit.
TEST_F(FitSplineTest, ReadBackWithoutFitDataSamplesTheSpline) {
    const tag_t spline = spline_through(wave);
    FTSP_UI_DATA_s d{};
    d.spline = spline;
    ftsp_ui_read_spline_for_edit(&d);
    EXPECT_EQ(d.fit_method, FTSP_FIT_TOLERANCE);
    EXPECT_GE(d.point_count, 100);
    EXPECT_NE(d.params, nullptr);
    EXPECT_TRUE(d.flags & FTSP_REQ_POINTS);
    ftsp_ui_free_data(&d, true);
}

// Neither version has stored point types here, and the version decides what that means: in version
// 0 the curve passes through its two end points, so they get type 1, while in version 1 every
// point is free. In both cases the data that is read back is version 1 and has explicit types.
TEST_F(FitSplineTest, OldDataWithoutTypesPassesThroughItsEnds) {
    for (const int version : {0, 1}) {
        const tag_t spline = spline_through(wave);
        BCDF_s* stored = fit_data(wave);
        BCDF_convert_to_least_squares(stored);
        stored->ls_tolerance = 0.01;
        BCDF_set_algorithm_version(stored, version);
        BC_store_df_data(spline, stored);
        BCDF_free_structure(stored);
        FTSP_UI_DATA_s d{};
        d.spline = spline;
        ftsp_ui_read_spline_for_edit(&d);
        ASSERT_NE(d.fit_bcdf, nullptr);
        const int* types = BCDF_return_constraint_type_array(d.fit_bcdf);
        // The array is checked first, because the lines below index it.
        ASSERT_NE(types, nullptr);
        const int n = BCDF_return_num_of_points(d.fit_bcdf);
        EXPECT_EQ(types[0], version == 0 ? 1 : 0);
        // The last point is found from the count in the data that was read back, not from the
        // length of the input.
        EXPECT_EQ(types[n - 1], version == 0 ? 1 : 0);
        EXPECT_EQ(types[1], 0);
        EXPECT_EQ(BCDF_ask_algorithm_version(d.fit_bcdf), 1);
        ftsp_ui_free_data(&d, true);
    }
}

// A record without a spline must be reported and left without fit data, not dereferenced.
TEST_F(FitSplineTest, ReadBackWithoutSplineReportsAnInternalError) {
    FTSP_UI_DATA_s d{};
    ftsp_ui_read_spline_for_edit(&d);
    EXPECT_TRUE(journal().contains("error.internal", "No spline for editing."));
    EXPECT_EQ(d.fit_bcdf, nullptr);
}

// ---------------------------------------------------------------- validation

TEST_F(FitSplineTest, ValidationCodes) {
    // The limits behind the rows: degree 4 needs 5 points, so 4 are too few. Ten segments of
    // degree 3 need 10 + 3 = 13 poles, so a maximum of 12 fails and 13 passes. Twelve template
    // knots at order 4 give 12 - 4 = 8 poles, so a maximum of 4 fails and 8 passes. Degree 25 with
    // 8 points is also short of points, but the degree limit is what gets reported. A max_poles of
    // -1 leaves the host's own answer in place.
    struct Case {
        int points, degree, method, segments, max_poles, template_knots;
        int code;
    } cases[] = {
        {4, 4, FTSP_FIT_TOLERANCE, 0, -1, 0, FTSP_ERR_POINTS_FOR_DEGREE},
        {8, 3, FTSP_FIT_TOLERANCE, 0, -1, 0, FTSP_ERR_NONE},
        {8, 3, FTSP_FIT_SEGMENTS, 10, 12, 0, FTSP_ERR_POINTS_FOR_SEGMENTS},
        {8, 3, FTSP_FIT_SEGMENTS, 10, 13, 0, FTSP_ERR_NONE},
        {8, 3, FTSP_FIT_SEGMENTS, 0, -1, 0, FTSP_ERR_SEGMENTS},
        {8, 3, FTSP_FIT_TEMPLATE, 0, -1, 0, FTSP_ERR_NO_TEMPLATE},
        {8, 3, FTSP_FIT_TEMPLATE, 0, 4, 12, FTSP_ERR_POINTS_FOR_TEMPLATE},
        {8, 3, FTSP_FIT_TEMPLATE, 0, 8, 12, FTSP_ERR_NONE},
        {8, 25, FTSP_FIT_TOLERANCE, 0, -1, 0, FTSP_ERR_DEGREE_HIGH},
    };
    for (const Case& c : cases) {
        // The previous row's scripted maximum would otherwise carry over into rows that do not set
        // one.
        hx::clear_program("BCDF_ask_max_npoles_for_fit");
        if (c.max_poles >= 0) hx::program("BCDF_ask_max_npoles_for_fit").returns(c.max_poles);
        FTSP_UI_DATA_s d{};
        d.fit_method = c.method;
        d.fit_bcdf = fit_data(std::vector<Point>(wave.begin(), wave.begin() + c.points));
        // The validation goes by the fit data: the record's own degree and segments stay zero
        // here, and the order is the degree plus one.
        d.fit_bcdf->order = c.degree + 1;
        d.fit_bcdf->ls_segments = c.segments;
        std::vector<double> knots(static_cast<std::size_t>(c.template_knots), 0.0);
        if (c.template_knots > 0) {
            d.template_knots = static_cast<double*>(SM_alloc(knots.size() * sizeof(double)));
            d.template_knot_count = c.template_knots;
        }
        ftsp_ui_check_fit_data(&d);
        EXPECT_EQ(d.error_code, c.code) << "points " << c.points << " degree " << c.degree << " method " << c.method;
        // A missing template is told by the step, not by the validation.
        EXPECT_EQ((d.flags & FTSP_REQ_SHOW_ERROR) != 0, c.code != FTSP_ERR_NONE && c.code != FTSP_ERR_NO_TEMPLATE);
        ftsp_ui_free_data(&d, true);
    }
}

// A code without a message gives a null pointer, so callers must check before showing the text.
TEST_F(FitSplineTest, ErrorTextsAreTheHostMessages) {
    EXPECT_STREQ(ftsp_ui_error_text(1), "Locations of consecutive points must be distinct.");
    EXPECT_STREQ(ftsp_ui_error_text(5), "Insufficient number of points for specified degree and segments.");
    EXPECT_EQ(ftsp_ui_error_text(7), nullptr);
}

// ---------------------------------------------------------------- sampling and projection

TEST_F(FitSplineTest, DuplicateAuxiliaryPointsRemoveTheAuxiliarySpline) {
    FTSP_UI_DATA_s d{};
    d.target = hx::entity::find(part.sheet(1))->faces.front();
    // The last two points are 1e-11 apart, close enough to count as the same location although
    // their coordinates differ.
    d.aux_bcdf = fit_data({{0, 0, 0}, {1, 0, 0}, {1, 0, 1e-11}});
    // An existing auxiliary spline is needed to show that it is taken away. One left in place
    // would no longer match the points.
    d.aux_spline = hx::entity::create_curve(part.tag(), ENTITY_TYPE_SPLINE);
    ftsp_ui_resample(&d);
    EXPECT_EQ(d.error_code, FTSP_ERR_DUPLICATE_POINTS);
    EXPECT_TRUE(d.flags & FTSP_REQ_SHOW_ERROR);
    EXPECT_EQ(d.aux_spline, NULL_TAG);
    // No samples are produced from the bad points, so nothing can be fitted to them.
    EXPECT_EQ(d.point_count, 0);
    ftsp_ui_free_data(&d, true);
}

// An edge is sampled through its curve, as a line is.
TEST_F(FitSplineTest, ReversedAuxiliaryPointsSampleFromTheFirstToTheLast) {
    const tag_t edge = hx::entity::find(part.sheet(2))->edges.at(0);  // the edge the two faces share
    // A straight line from x = 0 to x = 10 as a B-curve of order 2 with two poles, each stored as
    // x, y, z and weight.
    const double knots[4] = {0, 0, 1, 1}, poles[8] = {0, 0, 0, 1, 10, 0, 0, 1};
    BCURVE_DATA* straight = nullptr;
    ASSERT_EQ(BCURVE_create(2, 2, knots, poles, false, &straight), 0);
    hx::geom::bind_curve(edge, straight);
    // The curve is already bound to the edge, so the local one can be freed before the loop
    // samples it.
    BCURVE_free(straight);
    for (const tag_t target : {line({0, 0, 0}, {10, 0, 0}), edge}) {
        FTSP_UI_DATA_s d{};
        d.degree = 3;
        d.target = target;
        // The placed points run from x = 8 down to 2, against the direction of the curve, so the
        // samples have to be turned round as well as cut to that stretch.
        d.aux_bcdf = fit_data({{8, 0, 0}, {5, 0, 0}, {2, 0, 0}});
        ftsp_ui_resample(&d);
        // Stops the test if sampling failed, since the lines below read the second and the last
        // sample.
        ASSERT_GE(d.point_count, 100) << "target " << target;
        EXPECT_NEAR(d.points[0], 8, 1e-6);
        EXPECT_NEAR(d.points[3 * (d.point_count - 1)], 2, 1e-6);
        EXPECT_GT(d.points[0], d.points[3]);  // running toward the last placed point
        ftsp_ui_free_data(&d, true);
    }
}

TEST_F(FitSplineTest, PassThroughAuxiliaryPointsReplaceTheirNearestSamples) {
    // The middle point lies 1 above the line of samples, so once it has replaced a sample its y
    // value gives it away.
    BCDF_s* aux = fit_data({{0, 0, 0}, {4, 1, 0}, {10, 0, 0}});
    const int types[3] = {1, 1, 0};
    BCDF_add_constraint_type_array(aux, types);
    std::vector<double> samples, params;
    // Eleven samples along the x axis at x = 0 to 10, with parameters from 0 to 1.
    for (int i = 0; i <= 10; ++i) samples.insert(samples.end(), {double(i), 0, 0}), params.push_back(i / 10.0);
    std::vector<int> sample_types(11);
    // Works in place: both the samples and their types may be changed.
    ftsp_ui_transfer_point_types(aux, 11, samples.data(), params.data(), sample_types.data());
    EXPECT_EQ(sample_types[0], 1);
    EXPECT_EQ(sample_types[10], 0);  // the last auxiliary point is free
    // The search starts after the first sample, which is already known to be of type 1. If no
    // other is found the index is 11 and the ASSERT below stops the test before the samples are
    // read.
    const int taken = static_cast<int>(std::find(sample_types.begin() + 1, sample_types.end(), 1) - sample_types.begin());
    ASSERT_LT(taken, 10);
    EXPECT_DOUBLE_EQ(samples[3 * taken + 1], 1.0);  // the auxiliary point took the sample's place
    BCDF_free_structure(aux);
}

TEST_F(FitSplineTest, FaceProjectionTakesTheNearestHitAndDropsPointsWithoutOne) {
    // Stands in for the host's projection: three hits at z = 7, -2 and 2 for points with x below
    // 5, and none for the rest.
    hx::cproj::set_vector_projector([](const double p[3], tag_t, const double[3]) {
        std::vector<std::array<double, 3>> hits;
        if (p[0] < 5) hits = {{p[0], p[1], 7}, {p[0], p[1], -2}, {p[0], p[1], 2}};
        return hits;
    });
    FTSP_UI_DATA_s d{};
    d.target = hx::entity::find(part.sheet(1))->faces.front();
    d.projection_method = FTSP_PROJECT_ZC;
    d.projection_vector[2] = 1;
    d.points = host_points({{1, 0, 0}, {2, 0, 0}, {6, 0, 0}});
    d.point_count = 3;
    ftsp_ui_project_points(&d);
    // The point at x = 6 has no hit and is removed, and the others close up, so the second point's
    // z is at index 5.
    ASSERT_EQ(d.point_count, 2);
    // From z = 0 the hits are 7, 2 and 2 away. The one at -2 wins over the one at 2 because it
    // comes first in the list.
    EXPECT_EQ(d.points[2], -2);  // nearest of three, the first of equals
    EXPECT_EQ(d.points[5], -2);

    d.projection_vector[2] = 0;  // a null vector projects nothing
    journal().clear();
    // The points stay as they are and the host is not called at all, which is why the journal was
    // emptied just before.
    ftsp_ui_project_points(&d);
    EXPECT_EQ(journal().count("CPROJ_point_data_vector_face"), 0);
    EXPECT_EQ(d.point_count, 2);

    d.projection_vector[2] = 1;
    d.points[0] = d.points[3] = 8;  // no hit for either: nothing is left
    ftsp_ui_project_points(&d);
    EXPECT_EQ(d.point_count, 0);
    // When every point is dropped the array is released and set to null, not kept with a count of
    // zero.
    EXPECT_EQ(d.points, nullptr);
    ftsp_ui_free_data(&d, true);
}

TEST_F(FitSplineTest, FacetTreeIsBuiltOnceAndDroppedWhenTheVectorChanges) {
    const tag_t body = part.facet(hx::facet::grid(4, 4));
    start_record();
    hx::pick(body);
    // The projections run inside the dialog, where the picked body is the target and the cached
    // tree lives in the record.
    hx::user().inspect([&] {
        data.projection_method = FTSP_PROJECT_ZC;
        data.projection_vector[0] = data.projection_vector[1] = 0;
        data.projection_vector[2] = 1;
        // The second pass has to reuse the tree of the first, so two projections may create only
        // one mesh.
        for (int pass = 0; pass < 2; ++pass) {
            data.points = host_points({{1.5, 1.5, 3}, {2.5, 0.5, -3}});
            data.point_count = 2;
            ftsp_ui_project_points(&data);
            ASSERT_EQ(data.point_count, 2);
            EXPECT_NEAR(data.points[2], 0, 1e-9);  // onto the sheet at z 0, from above and below
            EXPECT_NEAR(data.points[5], 0, 1e-9);
            // Each pass hands the record a new block, so the projected one is released first.
            ftsp_ui_free_points(&data);
        }
        EXPECT_EQ(journal().count("Norvik::Facet::ITriMesh::CreateTriMesh"), 1);
        EXPECT_TRUE(data.facet_cache_built);
    });
    hx::user()
        .choose("Projection Direction", {"YC"})
        .inspect([&] { EXPECT_FALSE(data.facet_cache_built); })
        .press("Cancel");
    run_dialog();
}

TEST_F(FitSplineTest, FacetBodiesWithADefinitionAreNotOffered) {
    const tag_t plain = part.facet(hx::facet::strip());
    const tag_t defined = part.facet(hx::facet::strip());
    // The definition is the only difference between the two strips, so it alone decides the
    // answer.
    hx::facet::set_definition(defined, part.feature(Norvik::BLOCK_PARMSClassId, "Facet Feature"));
    EXPECT_TRUE(FUTIL_should_facet_be_selected(plain));
    EXPECT_FALSE(FUTIL_should_facet_be_selected(defined));
    // The filter speaks only about facet bodies: any other entity, such as this line, is let
    // through.
    EXPECT_TRUE(FUTIL_should_facet_be_selected(line({0, 0, 0}, {1, 0, 0})));
}

}  // namespace
