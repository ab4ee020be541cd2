// The primitive-surface routines: Back and Cancel, the normal-sense
// question only in interactive use, values refused with their cues, a
// surface the kernel refuses asked again, and surfaces made in kernel units
// for their caller to delete.
#include "sheet_editing/k704_surfaces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "hxentity/entity.h"
#include "hxentity/kernel_geometry.h"
#include "hxentity/kernel_surfaces.h"
#include "hxentity/kernel_plane.h"
#include "hxentity/ki_ray.h"
#include "hxmath/math_records.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Fixture for k7041 alone. A test queues the user's answers first, then calls run(), which hands
// the plane's kernel data back by value, so the checks need no live entity.
class PlanarSurfaceTest : public HostTest {
protected:
    // The outputs start at zero and NULL_TAG, so a run that makes no plane shows as such. The tag
    // outlives its entity: after run() it is good just for comparing with NULL_TAG.
    struct Made {
        int answer = 0, sense = 0;
        tag_t plane = NULL_TAG;
        KI_surface_data_s data{};
    };
    // The caller owns the plane k7041 makes, so it is read with KI_outsur and deleted here, in
    // that order. The mode goes in by address, which is why it is a local copy of the argument.
    static Made run(int mode) {
        Made m;
        k7041(&mode, &m.plane, &m.sense, &m.answer);
        if (m.plane != NULL_TAG) {
            int type = 0;
            EXPECT_EQ(KI_outsur(m.plane, &type, &m.data), 0);
            EXPECT_EQ(type, JQ_SURF_PLANE);
            EXPECT_EQ(JQ_ENTITY_delete(1, &m.plane), 0);
        }
        return m;
    }
    const double up[3] = {0, 0, 1};
    const double at[3] = {1, 2, 3};
};

// Mode 1 is embedded use and mode 0 interactive. The answer code is 1 for Back, 2 for Cancel and 3
// for a plane made, and Back at the sense question is not returned to the caller but reopens the
// plane step.
TEST_F(PlanarSurfaceTest, AnswersByInputAndMode) {
    struct Case {
        const char* what;
        int mode;
        std::function<void(hx::ScriptedUser&)> script;
        int answer;
        bool made;
        double normal_z;
    };
    const Case cases[] = {
        {"Back", 1, [](auto& u) { u.answer(1); }, 1, false, 0},
        {"Cancel", 1, [](auto& u) { u.answer(2); }, 2, false, 0},
        {"embedded: no question", 1, [this](auto& u) { u.plane(up, at); }, 3, true, 1},
        {"\"Yes\" reverses", 0, [this](auto& u) { u.plane(up, at).choose("Yes"); }, 3, true, -1},
        {"\"No\" keeps it", 0, [this](auto& u) { u.plane(up, at).choose("No"); }, 3, true, 1},
        {"Back at the question asks the plane again", 0,
         [this](auto& u) { u.plane(up, at).answer(1).plane(up, at).choose("No"); }, 3, true, 1},
        {"Cancel at the question", 0, [this](auto& u) { u.plane(up, at).answer(2); }, 2, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.script(hx::user());
        const Made m = run(c.mode);
        EXPECT_EQ(m.answer, c.answer);
        // An ASSERT, since the direction checked further down means nothing when no plane was read
        // back.
        ASSERT_EQ(m.plane != NULL_TAG, c.made);
        if (!c.made) continue;
        // The user's choice goes into the direction, not the sense: "Yes" turns z from 1 to -1
        // while the sense stays 1.
        EXPECT_EQ(m.sense, 1);
        EXPECT_DOUBLE_EQ(m.data.direction[2], c.normal_z);
    }
    // The journal is not cleared between cases, so this compares totals over the whole table, the
    // Back and Cancel runs included.
    EXPECT_EQ(journal().count("b601"), journal().count("b609")) << "every normal shown is taken off";
}

TEST_F(PlanarSurfaceTest, PlaneIsInKernelUnitsAndARefusedOneIsAskedAgain) {
    // With this factor the picked point (1, 2, 3) has to reach the kernel as (0.01, 0.02, 0.03).
    qxsfac.part_to_kernel = 0.01;
    // Just the next call fails, so the second plane goes through. The answer(1) between the two
    // planes dismisses the error message; without it the second plane would meet the message
    // instead of the plane step.
    hx::program_next("qxplsu").returns(QX_ERR_ZERO_NORMAL);
    hx::user().plane(up, at).answer(1).plane(up, at);
    const Made m = run(1);
    EXPECT_EQ(m.answer, 3);
    EXPECT_EQ(journal().count("mtMessage"), 1u) << "the kernel's message";
    EXPECT_EQ(journal().count("v7040"), 2u);
    EXPECT_DOUBLE_EQ(m.data.point[0], 0.01);
    EXPECT_DOUBLE_EQ(m.data.point[2], 0.03);
}

// A made analytic surface, read back and deleted.
struct Analytic {
    int kind = 0;
    double point[3] = {}, axis[3] = {}, values[2] = {};
};

// The routines write into the members surface, sense and answer, and take() empties surface again.
// Call take() after each run that makes a surface, or the next run overwrites the tag and the
// entity is left behind.
class PrimitiveSurfaceTest : public HostTest {
protected:
    FixturePart part{"primitives"};
    const double up[3] = {0, 0, 1};
    const double origin[3] = {0, 0, 0};
    tag_t surface = NULL_TAG;
    // Starting at -1 makes a sense the routine did not write differ from both real values, 0 and
    // 1.
    int sense = -1, answer = 0;

    // Reads the surface, deletes it and resets the tag, so a second call in a row gives an
    // Analytic of kind 0.
    Analytic take() {
        Analytic a;
        if (surface == NULL_TAG) return a;
        EXPECT_TRUE(hx::kernel::analytic_geometry(surface, &a.kind, a.point, a.axis, a.values));
        EXPECT_EQ(JQ_ENTITY_delete(1, &surface), 0);
        surface = NULL_TAG;
        return a;
    }
    // Counts the menus whose recorded arguments contain the text, from the last time the journal
    // was cleared. A test that loops has to take the difference from a count made before its run.
    int menus(const std::string& title) {
        int n = 0;
        for (const hx::JournalEntry& e : journal().named("menu"))
            if (e.args().find(title) != std::string::npos) ++n;
        return n;
    }
    int messages(const std::string& text) {
        int n = 0;
        for (const hx::JournalEntry& e : journal().named("message"))
            if (e.args().find(text) != std::string::npos) ++n;
        return n;
    }
};

// Each routine runs twice with the same definition. Embedded it must finish without a sense menu,
// and interactively it must show exactly one.
TEST_F(PrimitiveSurfaceTest, NormalSenseIsAskedInInteractiveUseOnly) {
    using Routine = void (*)(int*, tag_t*, int*, int*);
    struct Case {
        const char* what;
        Routine routine;
        std::function<void(hx::ScriptedUser&)> define;
        const char* towards;
        int kind;
    };
    const Case cases[] = {
        {"cylinder", k7042, [this](auto& u) { u.choose("Diameter").type({"2"}).plane(up, origin); }, "Towards Axis",
         JQ_SURF_CYLINDER},
        {"sphere", k7043, [](auto& u) { u.choose("Center, Diameter").type({"2"}).position(1, 2, 3); },
         "Towards Center", JQ_SURF_SPHERE},
        {"cone", k7044,
         [this](auto& u) { u.choose("Diameters, Height").type({"2", "1", "1"}).plane(up, origin); }, "Towards Axis",
         JQ_SURF_CONE},
        {"torus", k7045, [this](auto& u) { u.type({"3", "1"}).plane(up, origin); }, "Towards Spine Circle",
         JQ_SURF_TORUS},
    };
    for (const Case& c : cases) {
        for (int mode : {1, 0}) {
            SCOPED_TRACE(std::string(c.what) + (mode ? " embedded" : " interactive"));
            const int asked_before = menus("Specify Surface Normal Sense");
            c.define(hx::user());
            // Queued after the definition because the answers are used in order and the sense
            // comes last. In embedded use this answer would be left over, so it is not queued.
            if (mode == 0) hx::user().choose(c.towards);
            c.routine(&mode, &surface, &sense, &answer);
            EXPECT_EQ(answer, 3);
            // The "Towards" choices give sense 0, while embedded use gives 1 without asking.
            EXPECT_EQ(sense, mode ? 1 : 0);
            EXPECT_EQ(menus("Specify Surface Normal Sense") - asked_before, mode ? 0 : 1);
            EXPECT_EQ(take().kind, c.kind);
        }
    }
}

TEST_F(PrimitiveSurfaceTest, ConeByDiameterAndHalfAngle) {
    int state = 0, axis_code = 7, step = 0;
    double point[3] = {}, axis[3] = {0, 0, 1}, diameters[2] = {2, 0}, height = 1;
    const C_MSG_s title = C_MSG_title("Define Conical Surface");
    // 120 degrees is refused and the values are asked again.
    hx::user().type({"3", "120"}).type({"3", "45"}).plane(up, origin);
    k70143(&title, &state, &state, &axis_code, point, axis, diameters, &height, &step);
    EXPECT_EQ(step, 3);
    EXPECT_EQ(messages("Invalid Cone Angle"), 1);
    EXPECT_DOUBLE_EQ(diameters[0], 3);
    // The second diameter follows from the angle: 3 + 2 * height * tan(45 degrees) = 3 + 2 * 1 * 1
    // = 5. The tangent is rounded, hence the tolerance.
    EXPECT_NEAR(diameters[1], 5, 1e-12);
    EXPECT_DOUBLE_EQ(height, 1);
}

TEST_F(PrimitiveSurfaceTest, TorusRadiiAreCheckedBeforeTheAxis) {
    struct Case {
        const char* major;
        const char* minor;
        const char* refusal;  // null: accepted
    };
    // A negative major radius is allowed if the minor one is larger than its magnitude: -1 with 2
    // passes and -1 with 0.5 does not.
    const Case cases[] = {
        {"2", "2", "Major and Minor Radius Cannot Be Equal"},
        {"-1", "0.5", "Minor Radius Too Small"},
        {"1", "0", "Minor Radius Must Be Positive"},
        {"-1", "2", nullptr},
    };
    const C_MSG_s title = C_MSG_title("Define Toroidal Surface");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.major) + "/" + c.minor);
        int state = 0, axis_code = 0, step = 0;
        // The starting radii differ from every pair typed, so a refused pair that was stored
        // anyway would show.
        double centre[3] = {}, axis[3] = {0, 0, 1}, radii[2] = {1, 0.5};
        hx::user().type({c.major, c.minor});
        // After a refusal the values are asked again, so the script has to cancel there. Accepted
        // values lead on to the axis, which needs a plane.
        if (c.refusal)
            hx::user().answer(2);
        else
            hx::user().plane(up, origin);
        const int before = c.refusal ? messages(c.refusal) : 0;
        k70151(&title, &state, &axis_code, centre, axis, radii, &step);
        EXPECT_EQ(step, c.refusal ? 2 : 3);
        if (c.refusal) {
            EXPECT_EQ(messages(c.refusal) - before, 1);
            EXPECT_DOUBLE_EQ(radii[0], 1) << "nothing taken";
        } else {
            EXPECT_DOUBLE_EQ(radii[0], -1);
            EXPECT_DOUBLE_EQ(radii[1], 2);
        }
    }
}

// The base arc lies at z = 0 and the top arc at z = 2, so the sign of the axis alone tells which
// end was taken as the larger.
TEST_F(PrimitiveSurfaceTest, CoaxialArcsPointTheConeAtItsLargerEnd) {
    struct Case {
        const char* what;
        double base_radius, top_radius, axis_z;
    };
    const Case cases[] = {{"larger top", 1, 2, 1}, {"smaller top", 2, 1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const double top_centre[3] = {0, 0, 2};
        const tag_t base = hx::kernel::create_arc(part.tag(), origin, up, c.base_radius);
        const tag_t top = hx::kernel::create_arc(part.tag(), top_centre, up, c.top_radius);
        hx::user().choose("Two Coaxial Arcs").select({base}).select({top});
        int mode = 1;
        k7044(&mode, &surface, &sense, &answer);
        EXPECT_EQ(answer, 3);
        const Analytic a = take();
        EXPECT_EQ(a.kind, JQ_SURF_CONE);
        EXPECT_DOUBLE_EQ(a.axis[2], c.axis_z);
        EXPECT_DOUBLE_EQ(a.values[0], c.base_radius * qxsfac.part_to_kernel) << "the base arc's radius at its centre";
        // The radii differ by 1 either way round, so both cases give the same half angle. It is a
        // ratio of lengths and needs no kernel scaling, unlike the radius.
        EXPECT_NEAR(a.values[1], std::atan(1.0 / 2), 1e-12) << "radii 1 apart over a height of 2";
    }
    EXPECT_EQ(journal().count("gt310"), 4u) << "both arcs let go each time";
    EXPECT_EQ(journal().count("h110"), 4u) << "each arc's normal taken out of its frame by the host";
}

// Two ways back are told apart: a kernel refusal restarts from the diameter, while Back from the
// sense goes one step back to the axis and keeps the diameter.
TEST_F(PrimitiveSurfaceTest, BackFromTheSenseReturnsToTheAxisAndAKernelErrorAsksAgain) {
    hx::program_next("qxcysu").returns(QX_ERR_BAD_SIZE);
    hx::user()
        .choose("Diameter")
        .type({"2"})
        .plane(up, origin)
        .choose("Away From Axis")  // made, but the kernel refuses it
        .answer(1)                  // its message
        .type({"4"})                // asked again from the diameter
        .plane(up, origin)
        .answer(1)  // Back from the sense: the axis again, not the diameter
        .plane(up, origin)
        .choose("Away From Axis");
    int mode = 0;
    k7042(&mode, &surface, &sense, &answer);
    EXPECT_EQ(answer, 3);
    EXPECT_EQ(sense, 1);
    EXPECT_EQ(journal().count("mtMessage"), 1u) << "the kernel's message";
    // These counts match the script, in which the diameter is typed twice and the axis given three
    // times.
    EXPECT_EQ(journal().count("gt118"), 2u);
    EXPECT_EQ(journal().count("b650"), 3u);
    const Analytic a = take();
    // The radius comes from the second diameter, 4 / 2 = 2. The refused diameter of 2 would have
    // given 1.
    EXPECT_DOUBLE_EQ(a.values[0], 2 * qxsfac.part_to_kernel) << "diameter 4";
}

TEST_F(PrimitiveSurfaceTest, MenuRunsTheChosenKindAndCancelMakesNothing) {
    const C_MSG_s title = C_MSG_title("Replace Face*Select face to replace");
    hx::user().choose("Spherical").answer(1).choose("Toroidal").type({"3", "1"}).plane(up, origin).choose(
        "Away From Spine Circle");
    k7040(&title, &surface, &sense, &answer);
    EXPECT_EQ(answer, 3);
    EXPECT_EQ(sense, 1);
    EXPECT_EQ(take().kind, JQ_SURF_TORUS);
    EXPECT_EQ(menus("Replace Face"), 2) << "Back from a kind shows the menu again";

    // Cancel inside a kind ends k7040 itself, unlike Back, so the script holds no further menu
    // choice.
    hx::user().choose("Conical").answer(2);
    k7040(&title, &surface, &sense, &answer);
    EXPECT_EQ(answer, 2);
    // take() had already reset the tag, so this shows that the cancelled run left it null.
    EXPECT_EQ(surface, NULL_TAG);
}

}  // namespace
