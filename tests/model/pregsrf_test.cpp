// The smoothing and refit services as Pole Smoothing and Refit Face use them:
// their features keep the core record with the blocks it owns, the blend and
// the deviations follow the surfaces, the smoothing direction's matrix, the
// refit's face validation, and the answers a test queues, in order.
#include <cmath>
#include <cstring>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxgeom/smart_direction.h"
#include "hxmath/wcs.h"
#include "hxmodel/k43_errors.h"
#include "hxmodel/pregsrf.h"
#include "hxmodel/tool_answers.h"
#include "hxundo/undo.h"
#include "support/host_fixture.h"
#include "tool_fixtures.h"
#include "support/model_builder.h"

namespace {


// The sheet has a single face here, which the refit's face validation asks for. A test that needs
// more faces makes its own sheet.
class PregsrfTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        sheet_ = part_.sheet(1);
        face_ = hx::entity::find(sheet_)->faces[0];
    }

    FixturePart part_{"plate"};
    tag_t sheet_ = NULL_TAG;
    tag_t face_ = NULL_TAG;
};

TEST_F(PregsrfTest, ASmoothingFeatureKeepsItsMoveFlagsButNotTheToolsSurfaces) {
    BSURF_DATA* base = flat_patch(0);
    // One flag per pole of a 2 by 2 grid, matching n_flags_u and n_flags_v below. This local array
    // keeps the first values for comparison after the tool's copy has been changed.
    int flags[4] = {0, 1, 1, 0};
    PREG_CORE_data_t core{};
    core.face = face_;
    core.base = base;
    // Both surface fields are filled, so finding them null in the reading shows that they were
    // dropped and not merely unset.
    core.full_result = base;
    core.n_flags_u = 2;
    core.n_flags_v = 2;
    core.move_flags = static_cast<int*>(SM_alloc(sizeof flags));
    std::memcpy(core.move_flags, flags, sizeof flags);
    core.u_min = 2;
    core.smoothing_factor = 30;
    core.modification_percentage = 75;

    // The creation and the later edit both come after this one mark, so a single undo takes back
    // the two together.
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Pole Smoothing");
    FEATURE_RECORD_p_t feature = nullptr;
    ASSERT_EQ(PREGSRF_create_frec(&core, 0, &feature), 0);
    ASSERT_NE(feature, nullptr);
    const tag_t tag = FREC_ask_feature_tag(feature);
    // What the tool still holds is its own to change.
    core.move_flags[0] = 9;

    MODIFYSRF_data_t* read = nullptr;
    int error = -1;
    MODIFYSRF_populate_parm(feature, 1, &read, &error);
    ASSERT_EQ(error, 0);
    EXPECT_EQ(read->type, MODIFYSRF_TYPE_POLE_SMOOTHING);
    // The outer record holds the face's kernel tag, while the core record inside it keeps the host
    // tag it was given.
    EXPECT_EQ(read->face, hx::entity::find(face_)->kernel);
    const auto* kept = static_cast<const PREG_CORE_data_t*>(read->core);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->face, face_);
    EXPECT_EQ(kept->u_min, 2);
    EXPECT_EQ(kept->smoothing_factor, 30);
    EXPECT_EQ(kept->modification_percentage, 75);
    EXPECT_EQ(kept->base, nullptr);
    EXPECT_EQ(kept->full_result, nullptr);
    ASSERT_NE(kept->move_flags, nullptr);
    // A different pointer with the first values {0, 1, 1, 0}, although the tool's array now starts
    // with 9: the flags were copied when the feature was made.
    EXPECT_NE(kept->move_flags, core.move_flags);
    EXPECT_EQ(std::memcmp(kept->move_flags, flags, sizeof flags), 0);
    // The record's free takes its move flags too: the fixture finds a leak.
    MODIFYSRF_init_api_data(MODIFYSRF_INIT_FREE, 0, &read);

    core.smoothing_factor = 60;
    // An edit replaces the whole core record. The 9 written earlier therefore reaches the feature
    // only now, along with the new smoothing factor.
    ASSERT_EQ(PREGSRF_edit_frec(&core, feature), 0);
    MODIFYSRF_populate_parm(feature, 1, &read, &error);
    ASSERT_EQ(error, 0);
    EXPECT_EQ(static_cast<const PREG_CORE_data_t*>(read->core)->smoothing_factor, 60);
    EXPECT_EQ(static_cast<const PREG_CORE_data_t*>(read->core)->move_flags[0], 9);
    MODIFYSRF_init_api_data(MODIFYSRF_INIT_FREE, 0, &read);

    ASSERT_EQ(UNDO_QJ_undo_to_mark(mark, nullptr), 0);
    UNDO_QJ_delete_mark(mark, nullptr);
    EXPECT_EQ(FREC_ask_frec_of_tag(tag), nullptr);
    // The feature calls never took over the tool's array, so the test frees it. The base sits in
    // two fields of the core but is one surface and is released once.
    SM_free(core.move_flags);
    ev4350(base);
}

TEST_F(PregsrfTest, AReadingThatRunsOutOfMemoryLeavesNoPartOfTheCoreRecord) {
    tag_t targets[1] = {face_};
    REFIT_CORE_data_t core{};
    core.face = face_;
    // The targets form a nested block: the core points to a target record, which points to an
    // array of tags. A copy has to follow both steps, and so has a free.
    core.targets = static_cast<REFIT_target_data_t*>(SM_calloc(1, sizeof(REFIT_target_data_t)));
    core.targets->n_targets = 1;
    core.targets->targets = static_cast<tag_t*>(SM_alloc(sizeof targets));
    core.targets->targets[0] = face_;
    FEATURE_RECORD_p_t feature = nullptr;
    ASSERT_EQ(REFITSRF_create_frec(&core, 0, &feature), 0);
    // The record, its texts, the core record, its target record, the
    // target array and the surface: each allocation failing in turn answers
    // the memory error, and the fixture finds no block left.
    for (int nth = 1; nth <= 6; ++nth) {
        SCOPED_TRACE(nth);
        hx::fail_nth_allocation(nth);
        MODIFYSRF_data_t* read = nullptr;
        // Preset to zero, so the memory error can only come from this reading.
        int error = 0;
        MODIFYSRF_populate_parm(feature, 1, &read, &error);
        EXPECT_EQ(error, MODIFYSRF_ERR_NO_MEMORY);
        EXPECT_EQ(read, nullptr);
    }
    // The faults are switched off before the clean-up, so that no armed failure carries over into
    // what follows.
    hx::disarm_faults();
    // The array is reached through the target record, so it has to be freed first.
    SM_free(core.targets->targets);
    SM_free(core.targets);
}

TEST_F(PregsrfTest, ARefitFeatureKeepsItsTargetsAndTexts) {
    // The second target is the sheet and not a face: the list is kept as plain tags, and its last
    // entry is checked after the reading.
    tag_t targets[2] = {face_, sheet_};
    REFIT_CORE_data_t core{};
    core.face = face_;
    core.targets = static_cast<REFIT_target_data_t*>(SM_calloc(1, sizeof(REFIT_target_data_t)));
    core.targets->n_targets = 2;
    core.targets->targets = static_cast<tag_t*>(SM_alloc(sizeof targets));
    std::memcpy(core.targets->targets, targets, sizeof targets);
    core.targets->fit_direction = 3;
    core.targets->max_distance = 2.5;
    core.u_degree = 3;
    core.v_patches = 4;
    // The tool writes its texts into the core record only. The reading gives them twice, in the
    // outer record's text pair and in the core's own texts.
    std::strcpy(core.texts[0], "tol");
    std::strcpy(core.texts[1], "0.5");

    FEATURE_RECORD_p_t feature = nullptr;
    // The second argument comes back as create_as_new in the reading.
    ASSERT_EQ(REFITSRF_create_frec(&core, 1, &feature), 0);
    MODIFYSRF_data_t* read = nullptr;
    int error = -1;
    MODIFYSRF_populate_parm(feature, 1, &read, &error);
    ASSERT_EQ(error, 0);
    EXPECT_EQ(read->type, MODIFYSRF_TYPE_REFIT);
    EXPECT_EQ(read->create_as_new, 1);
    ASSERT_NE(read->texts, nullptr);
    EXPECT_STREQ((*read->texts)[0], "tol");
    EXPECT_STREQ((*read->texts)[1], "0.5");
    const auto* kept = static_cast<const REFIT_CORE_data_t*>(read->core);
    EXPECT_EQ(kept->u_degree, 3);
    EXPECT_EQ(kept->v_patches, 4);
    EXPECT_STREQ(kept->texts[0], "tol");
    ASSERT_NE(kept->targets, nullptr);
    // The target record must be a copy of its own. If it were shared, the record's free below and
    // the test's own SM_free would release the same block twice.
    EXPECT_NE(kept->targets, core.targets);
    EXPECT_EQ(kept->targets->n_targets, 2);
    EXPECT_EQ(kept->targets->fit_direction, 3);
    EXPECT_EQ(kept->targets->max_distance, 2.5);
    ASSERT_NE(kept->targets->targets, nullptr);
    EXPECT_EQ(kept->targets->targets[1], sheet_);
    MODIFYSRF_init_api_data(MODIFYSRF_INIT_FREE, 0, &read);

    // An edit with another tool's record is refused and changes nothing.
    PREG_CORE_data_t smoothing{};
    // The face is a good one, so the refusal can only be about the feature being a refit and not a
    // smoothing.
    smoothing.face = face_;
    EXPECT_EQ(PREGSRF_edit_frec(&smoothing, feature), MODIFYSRF_ERR_NOT_MODIFYSRF);
    EXPECT_EQ(hx::modifysrf::type_of(FREC_ask_feature_tag(feature)), MODIFYSRF_TYPE_REFIT);

    SM_free(core.targets->targets);
    SM_free(core.targets);
}

TEST_F(PregsrfTest, CoreRecordsOffAFaceMakeNoFeature) {
    const tag_t not_a_face = sheet_;
    PREG_CORE_data_t smoothing{};
    smoothing.face = not_a_face;
    // The refit core is left zeroed, so it names no face at all, whereas the smoothing core names
    // a tag of the wrong kind. Both get the same code.
    REFIT_CORE_data_t refit{};
    // Set to something other than null, so that the null found below was written by the refused
    // call.
    FEATURE_RECORD_p_t feature = reinterpret_cast<FEATURE_RECORD_p_t>(0x1);
    EXPECT_EQ(PREGSRF_create_frec(&smoothing, 0, &feature), MODIFYSRF_ERR_NO_FACE);
    EXPECT_EQ(feature, nullptr);
    EXPECT_EQ(REFITSRF_create_frec(&refit, 0, &feature), MODIFYSRF_ERR_NO_FACE);
    EXPECT_EQ(PREGSRF_create_frec(nullptr, 0, &feature), MODIFYSRF_ERR_BAD_ARGUMENT);
    // The smoothing core still has its bad face, yet the answer is the bad argument: the missing
    // output is noticed before the face is looked at.
    EXPECT_EQ(PREGSRF_create_frec(&smoothing, 0, nullptr), MODIFYSRF_ERR_BAD_ARGUMENT);
}

TEST_F(PregsrfTest, TheBlendMovesEachPoleItsShareOfTheWay) {
    BSURF_DATA* base = flat_patch(0);
    // The first pole lies at z = 4 and the last at z = 8, so the poles have different distances to
    // go and a blend that moved them all alike would be caught.
    BSURF_DATA* full = flat_patch(4, 4);
    struct Case {
        double percentage;
        double z_first;  // of the first pole
        double z_last;   // of the last
    };
    // Each pole goes from the base towards the full result by percentage / 100. At 25 the first
    // goes from 0 to 4 * 0.25 = 1 and the last to 8 * 0.25 = 2. At 0 the result equals the base,
    // at 100 the full result.
    for (const Case& c : {Case{0, 0, 0}, Case{25, 1, 2}, Case{100, 4, 8}}) {
        SCOPED_TRACE(c.percentage);
        int error = -1;
        BSURF_DATA* blend = PREGSRF_scale_by_percentage(base, full, c.percentage, 44, &error);
        ASSERT_EQ(error, 0);
        ASSERT_NE(blend, nullptr);
        EXPECT_DOUBLE_EQ(BSURF_pole(blend, 0, 0)[2], c.z_first);
        EXPECT_DOUBLE_EQ(BSURF_pole(blend, 1, 1)[2], c.z_last);
        ev4350(blend);
    }

    // A grid of 3 by 3 poles cannot be paired pole by pole with the base's 2 by 2.
    BSURF_DATA* other = nullptr;
    const double nine[36] = {0, 0, 0, 1, 1, 0, 0, 1, 2, 0, 0, 1, 0, 1, 0, 1, 1, 1, 0, 1, 2, 1, 0, 1,
                             0, 2, 0, 1, 1, 2, 0, 1, 2, 2, 0, 1};
    ASSERT_EQ(BSURF_create(3, 3, 2, 2, nullptr, nullptr, nine, false, false, &other), 0);
    struct Bad {
        const char* what;
        const BSURF_DATA* full;
        double percentage;
    };
    // The first two rows use 50, a good percentage, so only the surface can be at fault. Every
    // ordered comparison with NaN is false, so a range test written as "below 0 or above 100"
    // would let it through; it has to be refused too.
    for (const Bad& b : {Bad{"no result", nullptr, 50}, Bad{"another shape", other, 50}, Bad{"above 100", full, 101},
                         Bad{"not a number", full, std::nan("")}}) {
        SCOPED_TRACE(b.what);
        int error = 0;
        EXPECT_EQ(PREGSRF_scale_by_percentage(base, b.full, b.percentage, 44, &error), nullptr);
        EXPECT_EQ(error, MODIFYSRF_ERR_BAD_SURFACE);
    }
    ev4350(other);
    ev4350(base);
    ev4350(full);
}

TEST_F(PregsrfTest, DeviationsAreMeasuredPoleByPoleUnlessQueued) {
    BSURF_DATA* base = flat_patch(0);
    // Against the base at z = 0 the first pole is 1 away and the last one 3, which makes the last
    // pole the largest deviation.
    BSURF_DATA* moved = flat_patch(1, 2);
    double deviation = 0;
    double point[3] = {};
    ASSERT_EQ(PREGSRF_compute_error(base, moved, &deviation, point), 0);
    EXPECT_DOUBLE_EQ(deviation, 3);
    // The point reported is the pole on the moved surface, (1, 1, 3), and not its partner on the
    // base at z = 0.
    EXPECT_DOUBLE_EQ(point[0], 1);
    EXPECT_DOUBLE_EQ(point[1], 1);
    EXPECT_DOUBLE_EQ(point[2], 3);

    double average = 0;
    ASSERT_EQ(REFITSRF_compute_error(1, 0, 0, base, moved, nullptr, &deviation, &average), 0);
    EXPECT_DOUBLE_EQ(deviation, 3);
    // The average is taken over all the poles: four distances adding up to 6 give 1.5.
    EXPECT_DOUBLE_EQ(average, 1.5);

    // Two queued answers come in order, then the measure again.
    ASSERT_TRUE(hx::tool::queue("REFITSRF_compute_error", nullptr, {0.25, 0.125}));
    ASSERT_TRUE(hx::tool::queue("REFITSRF_compute_error", nullptr, {0.5, 0.375}));
    for (double expected : {0.25, 0.5, 3.0}) {
        SCOPED_TRACE(expected);
        ASSERT_EQ(REFITSRF_compute_error(1, 0, 0, base, moved, nullptr, &deviation, &average), 0);
        EXPECT_EQ(deviation, expected);
    }
    // Preset so that the refused call can be seen to leave the caller's value alone.
    deviation = -1;
    EXPECT_EQ(PREGSRF_compute_error(base, nullptr, &deviation, point), MODIFYSRF_ERR_BAD_SURFACE);
    EXPECT_EQ(deviation, -1);
    ev4350(base);
    ev4350(moved);
}

TEST_F(PregsrfTest, SmoothingAnswersQueuedSurfacesInOrderThenTheBase) {
    BSURF_DATA* base = flat_patch(0);
    for (double z : {1.0, 2.0}) {
        BSURF_DATA* queued = flat_patch(z);
        ASSERT_TRUE(hx::tool::queue_surface("PREGSRF_core", queued));
        ev4350(queued);
    }
    // The programmed code is set after the surfaces are queued and still comes first. It uses up
    // none of them.
    hx::program_next("PREGSRF_core").returns(670533);
    PREG_CORE_data_t core{};
    core.face = face_;
    core.base = base;
    // The programmed code goes first and leaves the record as it was.
    EXPECT_EQ(PREGSRF_core(&core), 670533);
    EXPECT_EQ(core.full_result, nullptr);
    for (double z : {1.0, 2.0, 0.0}) {
        SCOPED_TRACE(z);
        ASSERT_EQ(PREGSRF_core(&core), 0);
        ASSERT_NE(core.full_result, nullptr);
        // When the queue is empty the answer is a copy of the base. Releasing it in each round
        // therefore leaves the base usable for the next call.
        EXPECT_NE(core.full_result, base);
        EXPECT_EQ(BSURF_pole(core.full_result, 0, 0)[2], z);
        ev4350(core.full_result);
        // The released result is cleared, so that the next round's null check looks at a new one.
        core.full_result = nullptr;
    }
    // The queue is empty by now, so without a base there is nothing to answer.
    core.base = nullptr;
    EXPECT_EQ(PREGSRF_core(&core), MODIFYSRF_ERR_BAD_SURFACE);
    ev4350(base);
}

TEST_F(PregsrfTest, TheSmoothingDirectionIsTheMatrixsThirdRow) {
    const double origin[3] = {0, 0, 0};
    const double tilted[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};  // X along y, Y along z, Z along x
    ASSERT_TRUE(hx::wcs::set(origin, tilted));
    struct Case {
        int index;
        double third_row[3];
    };
    // Index 1 picks the X axis, 3 the Y axis and 5 the Z axis. The tilted system sends each to
    // another absolute axis, so a call that ignored the WCS would fail on every row.
    for (const Case& c : {Case{1, {0, 1, 0}}, Case{3, {0, 0, 1}}, Case{5, {1, 0, 0}}}) {
        SCOPED_TRACE(c.index);
        double m[9];
        ASSERT_EQ(PREGSRF_compute_trans_mat_from_WCS_index(c.index, m), 0);
        // The nine numbers are stored row by row, so the third row starts at index 6.
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(m[6 + i], c.third_row[i], 1e-12);
        // Orthonormal rows.
        EXPECT_NEAR(m[0] * m[3] + m[1] * m[4] + m[2] * m[5], 0, 1e-12);
        EXPECT_NEAR(m[0] * m[6] + m[1] * m[7] + m[2] * m[8], 0, 1e-12);
        EXPECT_NEAR(m[0] * m[0] + m[1] * m[1] + m[2] * m[2], 1, 1e-12);
    }
    // The vector has length 5, so the unit direction is (0, 3/5, 4/5), that is 0.6 and 0.8 in the
    // third row.
    const double along[3] = {0, 3, 4};
    const tag_t direction = DIRR_create_doubles(NULL_TAG, 0, origin, along);
    double m[9];
    ASSERT_EQ(PREGSRF_compute_trans_mat_from_vec_tag(direction, m), 0);
    EXPECT_NEAR(m[7], 0.6, 1e-12);
    EXPECT_NEAR(m[8], 0.8, 1e-12);

    double untouched[9] = {7, 7, 7, 7, 7, 7, 7, 7, 7};
    const double zero[3] = {0, 0, 0};
    // Index 2, a vector of no length and a face's tag in place of a direction are all refused. The
    // single loop after the three calls is enough, since a write by any of them would show in the
    // sevens.
    EXPECT_EQ(PREGSRF_compute_trans_mat_from_WCS_index(2, untouched), MODIFYSRF_ERR_BAD_DIRECTION);
    EXPECT_EQ(PREGSRF_compute_trans_mat_vec_to_z(zero, untouched), MODIFYSRF_ERR_BAD_DIRECTION);
    EXPECT_EQ(PREGSRF_compute_trans_mat_from_vec_tag(face_, untouched), MODIFYSRF_ERR_BAD_DIRECTION);
    for (double v : untouched) EXPECT_EQ(v, 7);
}

TEST_F(PregsrfTest, OnlyAFaceOfAOneFaceBodyCanBeRefitted) {
    const tag_t two_faces = part_.sheet(2);
    EXPECT_EQ(REFITSRF_validate_input_face(face_), REFITSRF_FACE_OK);
    // The face itself is a good one. What counts is how many faces its body has.
    EXPECT_EQ(REFITSRF_validate_input_face(hx::entity::find(two_faces)->faces[0]), REFITSRF_ERR_MULTI_FACE_BODY);
    EXPECT_EQ(REFITSRF_validate_input_face(sheet_), MODIFYSRF_ERR_NO_FACE);
    // A programmed answer serves one call only: the next call on the same face is judged by the
    // real test again.
    hx::program_next("REFITSRF_validate_input_face").returns(REFITSRF_ERR_TRIMMED);
    EXPECT_EQ(REFITSRF_validate_input_face(face_), REFITSRF_ERR_TRIMMED);
    EXPECT_EQ(REFITSRF_validate_input_face(face_), REFITSRF_FACE_OK);
}

TEST_F(PregsrfTest, TheLastErrorsPairsFitTheRoomGiven) {
    // Five pairs left by a builder; the reader has room for four.
    ASSERT_TRUE(hx::tool::queue("k43_error_read_int_array", nullptr, {}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // Nine places are offered below, and the tenth is set to -1 to show any write past the room
    // given.
    int values[10] = {};
    values[9] = -1;
    ASSERT_EQ(k43_error_read_int_array(9, values), 0);
    // The first place holds the number of pairs and the rest the pairs themselves. Nine places
    // give (9 - 1) / 2 = 4 pairs, so the values 0 to 7 fill places 1 to 8 and the fifth pair, 8
    // and 9, is left out.
    EXPECT_EQ(values[0], 4);
    EXPECT_EQ(values[1], 0);
    EXPECT_EQ(values[8], 7);
    EXPECT_EQ(values[9], -1);
    // Read once: then no error is left.
    ASSERT_EQ(k43_error_read_int_array(9, values), 0);
    // The pair that did not fit is not kept for a second reading.
    EXPECT_EQ(values[0], 0);
    // With no room at all even the count could not be written, so this is an error and not an
    // empty answer.
    EXPECT_EQ(k43_error_read_int_array(0, values), K43_ERR_BAD_ARGUMENT);
    EXPECT_EQ(k43_error_read_int_array(9, nullptr), K43_ERR_BAD_ARGUMENT);
}

}  // namespace
