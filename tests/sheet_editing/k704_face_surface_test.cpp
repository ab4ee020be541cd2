// The surface of a picked face: the normal-sense question by the surface's
// kind, the offset, a pick whose surface cannot be taken asked again, and
// no surface left behind on any way out but success.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "hxentity/entity.h"
#include "hxentity/kernel_face_surface.h"
#include "hxentity/kernel_geometry.h"
#include "hxentity/kernel_interface.h"
#include "hxentity/kernel_plane.h"
#include "hxentity/plane_entity.h"
#include "sheet_editing/k704_surfaces.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// After a successful run the test owns the surface handed back and has to delete it, normally
// through take(); the balance check at the end of the test reports one that is left.
class FaceSurfaceTest : public HostTest {
protected:
    FixturePart part{"face surfaces"};
    tag_t surface = NULL_TAG, picked = NULL_TAG;
    // The sense starts at -1, which is neither of the two real results, 0 and 1, so an output that
    // was never written shows up.
    int sense = -1, answer = 0;

    // Every call makes a new body with a single face, so the cases of a loop do not share a face
    // or its surface.
    tag_t face_of_kind(int kind) {
        hx::entity::FaceSpec shape;
        shape.surface_kind = kind;
        shape.midpoint = {1, 2, 3};
        const tag_t body = hx::entity::create_body(part.tag(), true, {shape});
        return hx::entity::find(body)->faces[0];
    }
    void run() { k7046(&surface, &sense, &picked, &answer); }
    // Counts the entries whose arguments contain the text anywhere. The journal is not cleared
    // between cases, so loops subtract the count taken before the run.
    int count(const char* event, const std::string& text) {
        int n = 0;
        for (const hx::JournalEntry& e : journal().named(event))
            if (e.args().find(text) != std::string::npos) ++n;
        return n;
    }
    // The class of the surface handed back, which is then deleted.
    int take() {
        // The class has to be read before the deletion, after which the tag no longer stands for a
        // surface.
        const int kernel_class = hx::kernel::geometry_class(surface);
        EXPECT_EQ(KI_delent(surface), 0);
        // Cleared so that the next run in the same test does not start with the tag of a deleted
        // surface.
        surface = NULL_TAG;
        return kernel_class;
    }
};

TEST_F(FaceSurfaceTest, EachKindAsksItsQuestion) {
    struct Case {
        int kind;
        const char* question;
        const char* first_item;  // gives sense 0
    };
    // Planes and B-surfaces get a yes-or-no question about reversing; the other kinds have an
    // inside, so they name the side the normal points to.
    const Case cases[] = {
        {JQ_SURF_PLANE, "Reverse Surface Normal", "Yes"},
        {JQ_SURF_BSURF, "Reverse Surface Normal", "Yes"},
        {JQ_SURF_CYLINDER, "Specify Surface Normal Sense", "Towards Axis"},
        {JQ_SURF_CONE, "Specify Surface Normal Sense", "Towards Axis"},
        {JQ_SURF_SPHERE, "Specify Surface Normal Sense", "Towards Center"},
        {JQ_SURF_TORUS, "Specify Surface Normal Sense", "Towards Spine Circle"},
    };
    for (const Case& c : cases) {
        for (bool first : {true, false}) {
            SCOPED_TRACE(std::to_string(c.kind) + (first ? " first item" : " accepted"));
            const tag_t face = face_of_kind(c.kind);
            const int asked = count("menu", c.question);
            hx::user().select({face});
            if (first)
                hx::user().choose(c.first_item);
            else
                hx::user().answer(3);
            run();
            // Accepting with 3 gives sense 1, the opposite of the first item, so the default is to
            // leave the normal unreversed or pointing away.
            EXPECT_EQ(answer, 3);
            EXPECT_EQ(sense, first ? 0 : 1);
            EXPECT_EQ(picked, face);
            EXPECT_EQ(count("menu", c.question) - asked, 1);
            EXPECT_EQ(take(), c.kind);
        }
    }
    EXPECT_EQ(journal().count("b601"), journal().count("b609")) << "every arrow shown is taken off";
    // Two of the six kinds show an arrow, and each kind runs twice: 2 x 2 = 4.
    EXPECT_EQ(journal().count("b601"), 4u) << "an arrow for the planar and free-form kinds only";
}

TEST_F(FaceSurfaceTest, OffsetIsSwitchedByTheShowAgainAnswer) {
    const tag_t face = face_of_kind(JQ_SURF_PLANE);
    // At the pick, a 4 switches the offset on and the pick is asked again. The offset adds a
    // distance prompt after the pick, which takes the 2.5, and the "No" to reversing gives sense
    // 1.
    hx::user().answer(4).select({face}).type({"2.5"}).choose("No");
    run();
    EXPECT_EQ(answer, 3);
    EXPECT_EQ(sense, 1);
    EXPECT_EQ(count("menu", "Select Face**Offset - on"), 1) << "the cue tells the offset is on";
    tag_t underlying = NULL_TAG;
    double distance = 0;
    // The underlying surface has to be fetched now: take() deletes the offset, and the check after
    // it needs this tag to show that both are gone.
    ASSERT_EQ(qxouof(surface, &underlying, &distance), 0);
    EXPECT_DOUBLE_EQ(distance, 2.5);
    EXPECT_EQ(hx::kernel::geometry_class(underlying), JQ_SURF_PLANE);
    EXPECT_EQ(take(), JQ_SURF_OFFSET);
    EXPECT_EQ(hx::kernel::geometry_class(underlying), 0) << "the underlying surface goes with its offset";
}

TEST_F(FaceSurfaceTest, PlaneEntityIsTakenThroughItsOwnRoutine) {
    // A datum plane is an entity of its own and not a face of a body, so its surface must come
    // through qxsusu. The normal along y is one that a default plane along z would not match.
    const tag_t plane = hx::entity::create_datum(part.tag(), ENTITY_TYPE_PLANE, {0, 0, 5}, {0, 1, 0});
    hx::user().select({plane}).choose("No");
    run();
    EXPECT_EQ(answer, 3);
    EXPECT_TRUE(journal().contains("qxsusu"));
    EXPECT_FALSE(journal().contains("qxfasu"));
    double point[3], normal[3];
    ASSERT_TRUE(hx::kernel::plane_geometry(surface, point, normal));
    EXPECT_DOUBLE_EQ(normal[1], 1);
    EXPECT_EQ(take(), JQ_SURF_PLANE);
}

TEST_F(FaceSurfaceTest, UnreadableOrUnlistedSurfaceIsPickedAgain) {
    struct Case {
        const char* what;
        std::function<void()> program;
    };
    const Case cases[] = {
        {"kernel error", [] { hx::program_next("qxfasu").returns(JQ_ERR_NOT_AN_ENTITY); }},
        {"class with no question",
         [] {
             const double at[3] = {0, 0, 0}, up[3] = {0, 0, 1};
             // A real kernel surface is handed out with a class that has no question. The routine
             // has to delete it before picking again, which a made-up tag could not show.
             const tag_t odd = hx::kernel::create_plane(at, up);
             hx::program_next("qxfasu").returns(0).out("qxfasu", "surface", odd).out("qxfasu", "kernel_class", 4009);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const tag_t face = face_of_kind(JQ_SURF_SPHERE);
        const int warned = count("message", "Invalid Face Selection");
        // Applies to the next qxfasu call only, so the first pick fails and the second pick of the
        // same face gets its sphere.
        c.program();
        hx::user().select({face}).select({face}).choose("Away From Center");
        run();
        EXPECT_EQ(answer, 3);
        EXPECT_EQ(sense, 1);
        EXPECT_EQ(count("message", "Invalid Face Selection") - warned, 1);
        EXPECT_EQ(take(), JQ_SURF_SPHERE);
    }
    // A surface of an unlisted class is deleted: the balance check at the end
    // of the test reports any left behind.
}

TEST_F(FaceSurfaceTest, BackAndCancelLeaveNoSurface) {
    struct Case {
        const char* what;
        std::function<void(hx::ScriptedUser&, tag_t)> script;
        int answer;
        unsigned picks;
    };
    // The last number counts pick prompts. Switching the offset with 4 uses one and the pick after
    // it another, so Cancel at the distance gives 2; Back at the distance returns to the pick and
    // makes it 3.
    const Case cases[] = {
        {"Back at the pick", [](auto& u, tag_t) { u.answer(1); }, 1, 1},
        {"Cancel at the pick", [](auto& u, tag_t) { u.answer(2); }, 2, 1},
        {"Cancel at the distance", [](auto& u, tag_t f) { u.answer(4).select({f}).answer(2); }, 2, 2},
        {"Back at the distance picks again",
         [](auto& u, tag_t f) { u.answer(4).select({f}).answer(1).answer(2); }, 2, 3},
        {"Back at the question picks again", [](auto& u, tag_t f) { u.select({f}).answer(1).answer(2); }, 2, 2},
        {"Cancel at the question", [](auto& u, tag_t f) { u.select({f}).answer(2); }, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const tag_t face = face_of_kind(JQ_SURF_CYLINDER);
        const unsigned before = journal().count("b1073");
        c.script(hx::user(), face);
        run();
        EXPECT_EQ(answer, c.answer);
        // Cancelling at the distance or the question comes after a face was picked, so any surface
        // taken by then must be deleted and the output left null.
        EXPECT_EQ(surface, NULL_TAG);
        EXPECT_EQ(journal().count("b1073") - before, c.picks);
    }
}

TEST_F(FaceSurfaceTest, ShowAgainAtTheQuestionTakesTheSurfaceAgain) {
    const tag_t face = face_of_kind(JQ_SURF_TORUS);
    // The 4 means something else here than at the pick: it does not switch the offset but takes
    // the surface of the same face afresh and repeats the question. That gives two qxfasu calls
    // for one scripted pick.
    hx::user().select({face}).answer(4).choose("Towards Spine Circle");
    run();
    EXPECT_EQ(answer, 3);
    EXPECT_EQ(sense, 0);
    EXPECT_EQ(journal().count("qxfasu"), 2u);
    EXPECT_EQ(take(), JQ_SURF_TORUS);  // the first copy was deleted: the balance check holds
}

}  // namespace
