// Variable Offset Surface: the distances each start from the one before,
// points just outside the face's parameter box are clamped and further ones
// refused, a failed making undoes its cycle and Back at a point keeps the
// features made before.
#include "sheet_editing/ui_feat_offset_menu.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "classic_messages.h"
#include "flat_sheet_fixture.h"
#include "hxcore/sm.h"
#include "hxfeature/frec.h"
#include "hxfeature/parms_classes.h"
#include "hxeval/em_point_on_face.h"
#include "hxmodel/varoff.h"
#include "hxmodelgeom/varoff_create.h"
#include "hxpartdoc/exp.h"
#include "hxundo/undo.h"
#include "standin/scripted_user.h"

namespace {

using brevel::sheet_editing::clamp_to_parameter_box;

// Drives the command on the inherited part and face, then reads back the features it made. One
// cycle is a face selection, four points with a distance each, and the feature.
class VariableOffsetTest : public FlatSheetTest {
protected:
    // Indicates the four points at the middle of the face; each distance
    // dialog answered with its entry (an empty one accepts what it shows).
    void four_points(const std::array<const char*, 4>& distances) {
        for (const char* distance : distances) {
            hx::user().position(1.5, 1.5, 5);
            if (*distance != '\0')
                hx::user().type({distance});
            else
                hx::user().answer(3);
        }
    }
    // Goes through the part's features and keeps those named "VAROFF", so an empty result means
    // the command made none or undid it. The record array is freed here; the returned tags are
    // copies.
    std::vector<tag_t> offset_features() const {
        int count = 0;
        FEATURE_RECORD_p_t* frecs = nullptr;
        FREC_ask_frecs_of_part(part.tag(), &count, &frecs);
        std::vector<tag_t> found;
        for (int i = 0; i < count; ++i)
            if (hx::feature::name_of(frecs[i]) == "VAROFF") found.push_back(FREC_ask_feature_tag(frecs[i]));
        SM_free(frecs);
        return found;
    }
    // The values come in the order of the expressions: the four distances first, then the
    // parameters of the points, beginning with the first point at indexes 4 and 5.
    static std::vector<double> values_of(tag_t feature) {
        tag_t exps[VAROFF_N_EXPS] = {};
        EXPECT_EQ(VAROFF_ask_exps(hx::feature::parms_of(feature), exps), 0);
        std::vector<double> values;
        for (tag_t exp : exps) {
            // An expression whose value cannot be read stays at -1, which none of the expected
            // values is.
            double v = -1;
            EXP_ask_value_of_exp(exp, &v);
            values.push_back(v);
        }
        return values;
    }
};

// The default 5 is accepted at the first point, 7 is typed at the second and accepted at the last
// two, giving 5, 7, 7, 7. The final answer cancels the selection of another face.
TEST_F(VariableOffsetTest, EachDistanceStartsFromThePreviousOne) {
    hx::varoff::set_default_offset(5);
    hx::user().select({face});
    four_points({"", "7", "", ""});
    hx::user().answer(2);
    UI_FEAT_offset_menu();

    const std::vector<tag_t> made = offset_features();
    ASSERT_EQ(made.size(), 1u);
    const std::vector<double> values = values_of(made[0]);
    EXPECT_EQ(std::vector<double>(values.begin(), values.begin() + 4), (std::vector<double>{5, 7, 7, 7}))
        << "the first starts from the host's default, each further one from the distance before";
    // The points were indicated at the middle of the face, so both parameters are one half.
    EXPECT_NEAR(values[4], 0.5, 1e-6);
    EXPECT_NEAR(values[5], 0.5, 1e-6);
    EXPECT_TRUE(journal().contains("UNDO_QJ_set_mark_importance", "\"Variable Offset Surface\""));
    EXPECT_TRUE(journal().contains("HELP_push_context", "\"DSN_fff_offset\""));
}

// The margin is 1e-4 and does not include its end: 9e-5 beyond v = 2 is pulled back to 2, while
// exactly 1e-4 below 0 is refused. A value inside the box is left as it is.
TEST_F(VariableOffsetTest, ParametersJustOutsideTheBoxAreClampedFurtherOnesRefused) {
    // Ordered as u from 0 to 1, then v from 0 to 2.
    const double box[4] = {0, 1, 0, 2};
    struct Case {
        const char* what;
        double u, v;
        bool taken;
        double expected_u, expected_v;
    };
    const Case cases[] = {
        {"inside", 0.5, 1.5, true, 0.5, 1.5},
        {"below u by 5e-5", -5e-5, 1.0, true, 0.0, 1.0},
        {"above v by 9e-5", 0.5, 2.0 + 9e-5, true, 0.5, 2.0},
        {"above u by 2e-4", 1.0 + 2e-4, 1.0, false, 0, 0},
        {"below v by 1e-4", 0.5, -1e-4, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double uv[2] = {c.u, c.v};
        ASSERT_EQ(clamp_to_parameter_box(box, uv), c.taken);
        // A refused point has no agreed parameters, so the zeros in those rows are not compared.
        if (!c.taken) continue;
        EXPECT_DOUBLE_EQ(uv[0], c.expected_u);
        EXPECT_DOUBLE_EQ(uv[1], c.expected_v);
    }
}

// The first point is found on the surface but at parameter 1.5, too far out to be clamped; the
// second misses altogether. Both get the same message and the same point is asked again. Back at
// the third request returns to the face selection, which is cancelled.
TEST_F(VariableOffsetTest, PointOffTheFaceIsAskedAgain) {
    hx::program_next("em75c").out(3, 1.5).out(4, EM_POINT_FOUND);  // on the surface, far outside the box
    hx::user().select({face}).position(1.5, 1.5, 5).answer(1);        // the message acknowledged
    hx::user().position(40, 40, 5).answer(1);                          // misses the surface
    hx::user().answer(1).answer(2);
    UI_FEAT_offset_menu();
    EXPECT_EQ(journal().count("b401"), 3u);
    EXPECT_EQ(journal().count("mtMessage"), 2u);
    EXPECT_TRUE(message_shown("Point not on surface"));
    EXPECT_TRUE(offset_features().empty());
}

// The four distances are taken normally and the failure comes only when the feature is made. The
// command then undoes the cycle, reports the code and returns to the face selection, where the
// user cancels.
TEST_F(VariableOffsetTest, AFailedFeatureUndoesItsCycleAndTheCommandGoesOn) {
    hx::program_next("VAROFF_create_frec").returns(VAROFF_ERR_BAD_TEXT);
    hx::user().select({face});
    four_points({"1", "2", "3", "4"});
    hx::user().answer(2);
    UI_FEAT_offset_menu();
    EXPECT_TRUE(journal().contains("cmerr", std::to_string(VAROFF_ERR_BAD_TEXT)));
    EXPECT_TRUE(journal().contains("mark.undone"));
    EXPECT_EQ(journal().count("SEL_select_single"), 2u) << "a new selection after the failure";
    EXPECT_TRUE(offset_features().empty());
    int newest = 0;
    EXPECT_EQ(UNDO_QJ_ask_latest_mark(&newest), UNDO_QJ_ERR_NO_MARK) << "no mark of the command is left";
}

// Each face is a cycle of its own, so leaving the second must not undo the first. The three
// selections are the first face, the second face, and the one cancelled after Back.
TEST_F(VariableOffsetTest, BackAtAPointKeepsTheFeaturesMadeBefore) {
    hx::user().select({face});
    four_points({"1", "", "", ""});
    hx::user().select({face}).answer(1);  // Back at the first point of the second face
    hx::user().answer(2);
    UI_FEAT_offset_menu();
    EXPECT_EQ(offset_features().size(), 1u);
    EXPECT_EQ(journal().count("SEL_select_single"), 3u);
}

}  // namespace
