// The stand-in's face-surface routines: what each refuses, with the code
// left in the kernel's error record, and a B-surface face's normal.
#include "hxentity/kernel_face_surface.h"

#include <gtest/gtest.h>

#include <functional>

#include "hxentity/entity.h"
#include "hxentity/kernel_geometry.h"
#include "hxentity/kernel_interface.h"
#include "hxmath/math_records.h"
#include "hxundo/ki.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Puts the kernel's face-surface queries to small made-up bodies and surfaces. One test hands the
// routines entities of the wrong kind and compares the returned code with the one left in the
// global error record. The other goes from a B-surface face to its surface and evaluates the point
// and normal at the middle parameters. The tests delete the surfaces they obtain.
class KernelFaceSurfaceTest : public HostTest {
protected:
    FixturePart part{"face surfaces"};
};

TEST_F(KernelFaceSurfaceTest, WrongKindsAreRefusedWithTheirCode) {
    const tag_t solid = hx::entity::create_body(part.tag(), false, 2);
    const tag_t two_face_sheet = hx::entity::create_body(part.tag(), true, 2);
    const tag_t edge = hx::entity::find(solid)->edges[0];
    const double at[3] = {0, 0, 0}, up[3] = {0, 0, 1}, values[2] = {1, 0};
    const tag_t cylinder = hx::kernel::create_analytic(JQ_SURF_CYLINDER, at, up, values);
    tag_t surface = NULL_TAG, other = NULL_TAG;
    int kernel_class = 0, orientation = 0;
    double distance = 0, point[3], normal[3];
    struct Case {
        const char* what;
        std::function<int()> call;
        int code;
    };
    // The lambdas capture by reference, so the cases write to the shared locals above and the loop
    // can look at surface after each call.
    const Case cases[] = {
        {"an edge is no face", [&] { return qxfasu(edge, &surface, &kernel_class); }, JQ_ERR_NOT_AN_ENTITY},
        {"a solid is no sheet", [&] { return qxsusu(solid, &surface, &kernel_class); }, JQ_ERR_NOT_AN_ENTITY},
        {"a sheet of two faces has no one surface", [&] { return qxsusu(two_face_sheet, &surface, &kernel_class); },
         JQ_ERR_WRONG_CLASS},
        {"offset of nothing", [&] { return qxoffs(NULL_TAG, 1.0, &surface); }, JQ_ERR_NOT_AN_ENTITY},
        {"a cylinder is no offset", [&] { return qxouof(cylinder, &other, &distance); }, JQ_ERR_WRONG_CLASS},
        {"a cylinder is no plane", [&] { return qxoupl(cylinder, point, normal, &orientation); }, JQ_ERR_WRONG_CLASS},
        {"no point of a cylinder here", [&] { return enpops(cylinder, 0.5, 0.5, point, normal); }, JQ_ERR_WRONG_CLASS},
        {"class of nothing", [&] { return qxousu(NULL_TAG, &kernel_class); }, JQ_ERR_NOT_AN_ENTITY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared because several cases expect the same code: a routine that returned its code
        // without recording it would otherwise pass on the value left by the case before.
        vkierr.last_code = 0;
        EXPECT_EQ(c.call(), c.code);
        EXPECT_EQ(vkierr.last_code, c.code);
        EXPECT_EQ(surface, NULL_TAG) << "nothing handed out";
    }
    EXPECT_EQ(KI_delent(cylinder), 0);
}

TEST_F(KernelFaceSurfaceTest, BSurfaceFacePointAndNormalAtItsMiddle) {
    hx::entity::FaceSpec shape;
    shape.surface_kind = JQ_SURF_BSURF;
    shape.midpoint = {1, 2, 3};
    shape.normal = {1, 0, 0};
    const tag_t body = hx::entity::create_body(part.tag(), false, {shape});
    tag_t surface = NULL_TAG;
    int kernel_class = 0;
    ASSERT_EQ(qxfasu(hx::entity::find(body)->faces[0], &surface, &kernel_class), 0);
    EXPECT_EQ(kernel_class, JQ_SURF_BSURF);
    double point[3], normal[3];
    ASSERT_EQ(enpops(surface, 0.5, 0.5, point, normal), 0);
    EXPECT_NEAR(normal[0], 1, 1e-9) << "the patch turns with the face's normal";
    // The midpoint is given in part units and the evaluator answers in kernel units, so its y of 2
    // is scaled before the comparison.
    EXPECT_NEAR(point[1], 2 * qxsfac.part_to_kernel, 1e-9);
    EXPECT_EQ(KI_delent(surface), 0);
}

}  // namespace
