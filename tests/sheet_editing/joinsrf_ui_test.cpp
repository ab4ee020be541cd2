// Join Surface: the result messages, the picks (Back, Cancel, refused
// faces, a list longer than a hundred), the join of matching B-surface faces
// into a new sheet, a late failure that leaves nothing behind, and the
// tolerance edit of a join-surface feature.
#include "sheet_editing/joinsrf_ui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hxentity/entity.h"
#include "hxentity/face_trim.h"
#include "hxentity/topology.h"
#include "hxeval/bsurf.h"
#include "hxfeature/fmi.h"
#include "hxmath/math_records.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodelgeom/joinsrf.h"
#include "hxpartdoc/exp.h"
#include "hxundo/undo_log.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace js = brevel::sheet_editing::joinsrf;

namespace {

// A strip of unit faces along x; face i carries a flat bilinear B-surface
// over x in [i, i + 1], so that neighbours meet and join.
class JoinSurfaceTest : public HostTest {
protected:
    FixturePart part{"strip"};

    // The order of the returned faces is their order along x, and the tests rely on it: faces[0]
    // and faces[1] share the line x = 1, while faces[0] and faces[2] have a gap of one unit
    // between them.
    std::vector<tag_t> strip(int n) {
        const tag_t sheet = hx::topology::create_grid(part.tag(), 1, n);
        std::vector<tag_t> faces = hx::entity::find(sheet)->faces;
        for (int i = 0; i < n; ++i) {
            const double x0 = i, x1 = i + 1;
            // Four poles of (x, y, z, weight), with u running fastest: for i = 1 they are (1, 0),
            // (2, 0), (1, 1), (2, 1). So u follows x, and a join along the strip adds poles in u,
            // which is what poles_u counts.
            const double poles[] = {x0, 0, 0, 1, x1, 0, 0, 1, x0, 1, 0, 1, x1, 1, 0, 1};
            BSURF_DATA* s = nullptr;
            BSURF_create(2, 2, 2, 2, nullptr, nullptr, poles, false, false, &s);
            hx::geom::bind_face_surface(faces[i], s);
            ev4350(s);
        }
        return faces;
    }
    // The strip's own sheet is in the part too, so a test takes its "before" count after calling
    // strip() and compares differences, not absolute numbers.
    std::size_t bodies() const { return hx::entity::bodies_of_part(part.tag()).size(); }
    // Takes the last body listed as the newest. Calling back() on an empty list is undefined, so
    // some body has to exist first.
    tag_t newest_body() const { return hx::entity::bodies_of_part(part.tag()).back(); }
    // Poles along u of the one face of a sheet the join made.
    static int poles_u(tag_t sheet) {
        // Each strip face has two poles along u and neighbours share one, so n joined faces give n
        // + 1: two faces give 3, three give 4. An answer of 2 would mean an unjoined face, and -1
        // a face with no surface.
        const BSURF_DATA* s = hx::geom::face_surface(hx::entity::find(sheet)->faces.at(0));
        return s ? s->n_poles_u : -1;
    }
    // Collects the text, the last field, of every message journalled so far. Comparing the whole
    // list therefore also proves that no further message was shown.
    std::vector<std::string> messages() {
        std::vector<std::string> out;
        for (const auto& e : journal().named("message")) out.push_back(e.fields.back());
        return out;
    }
    // The command takes its replies from the script on hx::user(), so the whole script must be
    // queued before this call. The value returned is how the command was left: 1 for Back, 2 for
    // Cancel.
    int run() {
        int answer = 0;
        JOINSRF_ui_method(&answer);
        return answer;
    }
};

TEST_F(JoinSurfaceTest, EveryResultCodeHasItsMessage) {
    struct Case {
        int result;
        const char* text;
    };
    // Codes 5, 7 and 9 share the general text, and codes outside the table, here -1 and 42, fall
    // back to it as well.
    const Case cases[] = {
        {1, "Illegal join mode"},
        {2, "Invalid entity"},
        {3, "Faces do not match in U_V range"},
        {4, "Unable to match two surfaces"},
        {5, "Unable to construct the join surface"},
        {6, "Unable to convert input face to surface"},
        {7, "Unable to construct the join surface"},
        {9, "Unable to construct the join surface"},
        {10, "At least two faces need to be selected"},
        {-1, "Unable to construct the join surface"},
        {42, "Unable to construct the join surface"},
    };
    for (const Case& c : cases) EXPECT_STREQ(js::message_of(c.result), c.text) << c.result;
    // Success has no message at all: the result is a null pointer, not an empty string, so a
    // caller has to test for it before using the text.
    EXPECT_EQ(js::message_of(0), nullptr);
}

TEST_F(JoinSurfaceTest, TwoFacesJoinIntoANewSheetUnderItsMark) {
    const auto faces = strip(2);
    const std::size_t before = bodies();
    // Two picks, then 3 to join and 2 to leave. The command goes on after a join, which is why
    // run() answers 2 although a sheet was made.
    hx::user().select({faces[0]}).select({faces[1]}).answer(3).answer(2);
    EXPECT_EQ(run(), 2);
    ASSERT_EQ(bodies(), before + 1);
    EXPECT_EQ(poles_u(newest_body()), 3);
    // Asserted, not just expected, because back() on the next line needs at least one mark.
    ASSERT_FALSE(hx::undo::marks().empty());
    EXPECT_EQ(hx::undo::marks().back().name, "Join Surface");
    EXPECT_TRUE(messages().empty());
}

TEST_F(JoinSurfaceTest, OneFaceIsNotEnough) {
    const auto faces = strip(2);
    const std::size_t before = bodies();
    // The 3 asks for the join with a single face listed and brings the message, the 1 replies to
    // that message, and the 2 leaves the command.
    hx::user().select({faces[0]}).answer(3).answer(1).answer(2);
    run();
    EXPECT_EQ(messages(), std::vector<std::string>{"At least two faces need to be selected"});
    EXPECT_EQ(bodies(), before);
}

TEST_F(JoinSurfaceTest, BackDropsTheLastFaceAndWithNoneLeaves) {
    const auto faces = strip(3);
    // The first 1 drops faces[2], so the 3 joins faces[0] and faces[1] into 2 + 1 = 3 poles. The
    // last 1 leaves only because the join has emptied the list; otherwise it would drop another
    // face and the command would go on.
    hx::user().select({faces[0]}).select({faces[1]}).select({faces[2]}).answer(1).answer(3).answer(1);
    EXPECT_EQ(run(), 1) << "Back with no face listed leaves the command";
    EXPECT_EQ(poles_u(newest_body()), 3) << "two faces joined, not three";
}

TEST_F(JoinSurfaceTest, ANonRectangularFaceIsRefusedAndNotListed) {
    const auto faces = strip(3);
    hx::trim::set_rectangular(faces[2], false);
    // Here the 1 replies to the refusal message and is not a Back at the pick. As a Back it would
    // drop faces[0], leaving faces[1] alone and too few faces to join.
    hx::user().select({faces[0]}).select({faces[2]}).answer(1).select({faces[1]}).answer(3).answer(2);
    run();
    EXPECT_EQ(messages(), std::vector<std::string>{"Face is not parametrical-rectangular"});
    // A refused face must lose its highlight, or it would still look picked while missing from the
    // list.
    EXPECT_TRUE(journal().contains("DSS_HILT_unhighlight_object", std::to_string(faces[2])));
    EXPECT_EQ(poles_u(newest_body()), 3) << "the faces either side of the refusal joined";
}

TEST_F(JoinSurfaceTest, FacesThatDoNotMeetAreReported) {
    const auto faces = strip(3);
    const std::size_t before = bodies();
    // These faces cover x from 0 to 1 and from 2 to 3, so they have no common edge. The join
    // answers code 4, and no body may be added.
    hx::user().select({faces[0]}).select({faces[2]}).answer(3).answer(1).answer(2);
    run();
    EXPECT_EQ(messages(), std::vector<std::string>{"Unable to match two surfaces"});
    EXPECT_EQ(bodies(), before);
}

TEST_F(JoinSurfaceTest, AFailureOnTheThirdOfFourLeavesNoSheet) {
    const auto faces = strip(4);
    // Without its surface the third face makes the join fail after the first two were already
    // accepted, so there is partial work to discard.
    hx::geom::unbind_face_surface(faces[2]);
    const std::size_t before = bodies();
    const double tolerances[2] = {srfc1.distance_tolerance, 0.0};
    // A value other than NULL_TAG, so that the check below proves join_faces clears the output on
    // failure.
    tag_t sheet = 42;
    int failing = 0;
    EXPECT_EQ(js::join_faces(1, faces, tolerances, &sheet, &failing), 5);
    // The failing face is reported as an index from 0: the third face is 2.
    EXPECT_EQ(failing, 2);
    EXPECT_EQ(sheet, NULL_TAG);
    EXPECT_EQ(bodies(), before);
    EXPECT_STREQ(js::message_of(5), "Unable to construct the join surface");
}

TEST_F(JoinSurfaceTest, AFailedSheetIsReportedAndNothingStays) {
    const auto faces = strip(2);
    const std::size_t before = bodies();
    // The surfaces join, but this programmed return makes the sheet creation fail. That has its
    // own result, kSheetFailed, and KI_delent in the journal shows that something already made was
    // deleted.
    hx::program("kcs_eid").returns(7);
    const double tolerances[2] = {srfc1.distance_tolerance, 0.0};
    tag_t sheet = NULL_TAG;
    int failing = 0;
    EXPECT_EQ(js::join_faces(1, faces, tolerances, &sheet, &failing), js::kSheetFailed);
    EXPECT_EQ(sheet, NULL_TAG);
    EXPECT_EQ(bodies(), before);
    EXPECT_TRUE(journal().contains("KI_delent"));
}

// A join that answers success but hands back no surface is a failed join,
// not a sheet made of nothing.
TEST_F(JoinSurfaceTest, ASuccessWithoutASurfaceIsAFailure) {
    const auto faces = strip(2);
    const std::size_t before = bodies();
    hx::program("join_bsurf").returns(0);
    const double tolerances[2] = {srfc1.distance_tolerance, 0.0};
    tag_t sheet = NULL_TAG;
    int failing = 0;
    EXPECT_EQ(js::join_faces(1, faces, tolerances, &sheet, &failing), 5);
    EXPECT_EQ(bodies(), before);
    // The missing surface has to be noticed before qxbss1 is reached; a zero return from
    // join_bsurf is not enough to go on.
    EXPECT_FALSE(journal().contains("qxbss1"));
}

// The list was a fixed array of a hundred faces; a longer pick list grows.
TEST_F(JoinSurfaceTest, AHundredAndOneFacesJoin) {
    const auto faces = strip(101);
    for (tag_t face : faces) hx::user().select({face});
    hx::user().answer(3).answer(2);
    run();
    EXPECT_TRUE(messages().empty());
    // 101 faces with 2 poles each and 100 shared ones leave 202 - 100 = 102, so no face was lost
    // from the list.
    EXPECT_EQ(poles_u(newest_body()), 102);
}

class JoinSurfaceEditTest : public HostTest {
protected:
    // Members are initialised in the order they are declared: the part must exist before its
    // expressions, and both expressions before the feature that is created from them. Keep this
    // order.
    FixturePart part{"joined"};
    tag_t distance = part.expression("dist_tol", "0.01");
    tag_t angle = part.expression("angle_tol", "0.5");
    tag_t feature = hx::joinsrf::create_feature(part.tag(), distance, angle);

    static double value(tag_t exp) {
        double v = 0;
        EXP_ask_value_of_exp(exp, &v);
        return v;
    }
};

TEST_F(JoinSurfaceEditTest, TheDialogEditsBothTolerancesAndRegistersOnce) {
    JOINSRF_init_ui_method();
    // The second call must be harmless: the dialog is registered once however often the method is
    // run.
    JOINSRF_init_ui_method();
    EXPECT_EQ(journal().count("FMI_set_do_edit_dialog"), 1u);
    // The texts are used in the order of the fields, distance first and then angle.
    hx::user().type({"0.02", "1.5"});
    int response = 0;
    EXPECT_EQ(FMI_invoke_do_edit_dialog(FREC_ask_frec_of_tag(feature), &response), 0);
    EXPECT_EQ(response, 3);
    EXPECT_DOUBLE_EQ(value(distance), 0.02);
    EXPECT_DOUBLE_EQ(value(angle), 1.5);
    EXPECT_TRUE(journal().contains("MODL_unhighlight_frec"));
}

TEST_F(JoinSurfaceEditTest, CancelKeepsTheTolerances) {
    JOINSRF_init_ui_method();
    hx::user().answer(2);
    int response = 0;
    // Cancelling is not an error: the call still answers 0, and only the response, 2 instead of 3,
    // tells it from an accepted edit.
    EXPECT_EQ(FMI_invoke_do_edit_dialog(FREC_ask_frec_of_tag(feature), &response), 0);
    EXPECT_EQ(response, 2);
    EXPECT_DOUBLE_EQ(value(distance), 0.01);
}

}  // namespace
