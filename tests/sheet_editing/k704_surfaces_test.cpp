// The planar surface routine: Back and Cancel of the plane sub-dialog, the
// reverse question only when the caller asks for it, a refused plane asked
// again, and the plane made in kernel units for its caller to delete.
#include "sheet_editing/k704_surfaces.h"

#include <gtest/gtest.h>

#include <functional>

#include "hxentity/kernel_geometry.h"
#include "hxentity/kernel_plane.h"
#include "hxentity/ki_ray.h"
#include "hxmath/math_records.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

class PlanarSurfaceTest : public HostTest {
protected:
    struct Made {
        int returned = -9, answer = 0, sense = 0;
        tag_t plane = NULL_TAG;
        KI_surface_data_s data{};
    };
    static Made run(int mode) {
        Made m;
        m.returned = k7041(&mode, &m.plane, &m.sense, &m.answer);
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

TEST_F(PlanarSurfaceTest, AnswersByInputAndMode) {
    struct Case {
        const char* what;
        int mode;
        std::function<void(hx::ScriptedUser&)> script;
        int returned, answer;
        bool made;
        double normal_z;
    };
    const Case cases[] = {
        {"Back", 1, [](auto& u) { u.answer(1); }, 0, 1, false, 0},
        {"Cancel", 1, [](auto& u) { u.answer(2); }, 1, 2, false, 0},
        {"embedded: no question", 1, [this](auto& u) { u.plane(up, at); }, 0, 3, true, 1},
        {"\"Yes\" reverses", 0, [this](auto& u) { u.plane(up, at).choose("Yes"); }, 0, 3, true, -1},
        {"\"No\" keeps it", 0, [this](auto& u) { u.plane(up, at).choose("No"); }, 0, 3, true, 1},
        {"Back at the question asks the plane again", 0,
         [this](auto& u) { u.plane(up, at).answer(1).plane(up, at).choose("No"); }, 0, 3, true, 1},
        {"Cancel at the question", 0, [this](auto& u) { u.plane(up, at).answer(2); }, 1, 2, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.script(hx::user());
        const Made m = run(c.mode);
        EXPECT_EQ(m.returned, c.returned);
        EXPECT_EQ(m.answer, c.answer);
        ASSERT_EQ(m.plane != NULL_TAG, c.made);
        if (!c.made) continue;
        EXPECT_EQ(m.sense, 1);
        EXPECT_DOUBLE_EQ(m.data.direction[2], c.normal_z);
    }
    EXPECT_EQ(journal().count("b601"), journal().count("b609")) << "every normal shown is taken off";
}

TEST_F(PlanarSurfaceTest, PlaneIsInKernelUnitsAndARefusedOneIsAskedAgain) {
    qxsfac.part_to_kernel = 0.01;
    hx::program_next("qxplsu").returns(QX_ERR_ZERO_NORMAL);
    hx::user().plane(up, at).answer(1).plane(up, at);
    const Made m = run(1);
    EXPECT_EQ(m.answer, 3);
    EXPECT_EQ(journal().count("mtMessage"), 1u) << "the kernel's message";
    EXPECT_EQ(journal().count("v7040"), 2u);
    EXPECT_DOUBLE_EQ(m.data.point[0], 0.01);
    EXPECT_DOUBLE_EQ(m.data.point[2], 0.03);
}

}  // namespace
