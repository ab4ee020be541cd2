// The curve-on-surface feature fixture.
#include "curves/cos_fixture.h"

#include "hxdisplay/dss_view.h"
#include "hxfeature/cos_feature.h"
#include "hxgeom/smart_object.h"
#include "hxgeom/smart_point.h"
#include "hxgeom/smart_scalar.h"
#include "hxmodelgeom/cos_curve.h"

// The base set-up comes first, and the part must exist before the body and its feature are made in
// it. Hides nothing from later calls: cos_curve() relies on both part_ and face_ being set here.
void CosFeatureTest::SetUp() {
    HostTest::SetUp();
    part_ = std::make_unique<FixturePart>("plate");
    const tag_t body = hx::entity::create_body(part_->tag(), true, {{JQ_SURF_PLANE, {0, 0, 0}, {0, 0, 1}}},
                                               {{0, -1}, {0, -1}, {0, -1}, {0, -1}});
    part_->feature(Norvik::FEATURE_PARMSClassId, "Sheet", {body});
    face_ = hx::entity::find(body)->faces[0];
    // The settings live outside the fixture, so they are put back to defaults to keep one test's
    // choices from reaching the next.
    COS_settings() = COS_settings_s{};
    hx::view::ViewSetup view;
    // Must agree with the factor 100 in at(): (U,V) = (0.75, 0.5) is picked at screen (25, 0).
    view.zoom = 100;
    hx::view::set_work_view(view);
}

// Each (U,V) becomes two scalar objects and a point on face_ built from them, so the curve is
// defined by points tied to the surface.
tag_t CosFeatureTest::cos_curve(std::vector<std::pair<double, double>> uvs, int periodic, int single_segment) {
    std::vector<tag_t> points;
    for (auto [u, v] : uvs) {
        const tag_t su = SCALAR_create_double(part_->tag(), SO_update_within_modeling, u, 0);
        const tag_t sv = SCALAR_create_double(part_->tag(), SO_update_within_modeling, v, 0);
        points.push_back(POINT_create_on_surf(part_->tag(), SO_update_within_modeling, face_, su, sv));
    }
    BCURVE_COS_data_t data{};
    data.face = face_;
    data.n_points = static_cast<int>(points.size());
    // Borrows the vector's storage, so the vector must be complete by now and stay alive until the
    // create call returns.
    data.points = points.data();
    data.tolerance = 0.001;
    data.degree = 3;
    data.periodic = periodic;
    data.single_segment = single_segment;
    return BCURVE_create_cos_v18(1, &data);
}

// A reported error fails the test without stopping it, and the caller may then receive NULL_TAG.
tag_t CosFeatureTest::feature(std::vector<tag_t> curves) {
    tag_t made = NULL_TAG;
    int error = 0;
    COS_create_frec(static_cast<int>(curves.size()), curves.data(), &made, &error);
    EXPECT_EQ(error, 0);
    return made;
}

// The callback's own return must be 0; the separate out code goes back to the test, with -99
// showing that it was never written.
int CosFeatureTest::edit(tag_t feature) {
    int out = -99;
    EXPECT_EQ(COS_edit_feature_cb(hx::feature::record(feature), &out), 0);
    return out;
}

// A failed query yields an empty list, so a test comparing points sees a size mismatch. The
// queried data is released only after the last point has been read.
std::vector<std::pair<double, double>> CosFeatureTest::points_of(tag_t curve) {
    std::vector<std::pair<double, double>> uvs;
    BCURVE_COS_data_t* data = nullptr;
    if (BCURVE_ask_cos_data_v18(curve, &data) != 0) return uvs;
    for (int i = 0; i < data->n_points; ++i) {
        tag_t face = NULL_TAG;
        double uv[2] = {};
        POINT_ask_surface_parms(data->points[i], &face, uv);
        uvs.push_back({uv[0], uv[1]});
    }
    BCURVE_free_cos_data_v18(data);
    return uvs;
}

std::vector<tag_t> CosFeatureTest::curves_of(tag_t feature) { return hx::cos_feature::curves_of(feature); }
