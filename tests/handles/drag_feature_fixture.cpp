/*
 * Builds the model that the swoop and crown drag tests work on: a sheet body in the fixture's
 * part, with a grid surface bound to its first B-surface face. Each bound face is remembered so
 * that TearDown() can release it before the host goes.
 */
#include "handles/drag_feature_fixture.h"

#include "hxentity/entity.h"
#include "hxmodel/bs_face_edit.h"
#include "standin/journal.h"

BSURF_DATA* drag_grid(int n_u, int n_v, int order_u, int order_v, double z) {
    std::vector<double> poles;
    for (int j = 0; j < n_v; ++j)
        for (int i = 0; i < n_u; ++i) poles.insert(poles.end(), {double(i), double(j), z, 1.0});
    BSURF_DATA* s = nullptr;
    EXPECT_EQ(BSURF_create(n_u, n_v, order_u, order_v, nullptr, nullptr, poles.data(), false, false, &s), 0);
    return s;
}

tag_t DragFeatureTest::sheet(std::vector<int> kinds, BSURF_DATA* surface) {
    std::vector<hx::entity::FaceSpec> specs;
    for (int kind : kinds) specs.push_back({kind, {}, {0, 0, 1}});
    const tag_t body = hx::entity::create_body(part.tag(), true, specs);
    faces_ = hx::entity::find(body)->faces;
    if (surface == nullptr) surface = drag_grid(4, 4, 4, 4);
    for (tag_t face : faces_)
        if (hx::entity::find(face)->surface_kind == JQ_SURF_BSURF) {
            EXPECT_TRUE(hx::geom::bind_face_surface(face, surface));
            // This list grows over all sheet() calls, while faces_ holds only the last sheet.
            bound_.push_back(face);
            break;
        }
    // Reached even when no face took the surface, so a caller must not use its pointer after
    // sheet().
    ev4350(surface);
    return body;
}

bool DragFeatureTest::told(const std::string& text) const {
    return hx::journal().contains_fields("message", {"message", "", text});
}

void DragFeatureTest::TearDown() {
    for (tag_t face : bound_) hx::geom::unbind_face_surface(face);
    HostTest::TearDown();
}
