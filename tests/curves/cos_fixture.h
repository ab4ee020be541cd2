// A curve-on-surface run on a one-face sheet: the face is the plane z = 0
// with its midpoint at the origin and four border edges, so a pick at
// screen (x, y) of the default view lands at (U,V) = (x + 0.5, y + 0.5).
#pragma once

#include <vector>

#include "curves/cos_ui.h"
#include "hxdialog/uipos.h"
#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"
#include "hxdialog/git.h"

class CosTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part_ = std::make_unique<FixturePart>("plate");
        face_ = make_face({0, 0, 0});
        COS_settings() = COS_settings_s{};
        COS_settings().smooth = 1;
        COS_init_feature(&dlg_);
        ASSERT_EQ(COS_init_face(&dlg_, face_), 1);
        dlg_.mode = COS_MODE_CREATE_CURVE;
    }
    void TearDown() override {
        COS_close_feature(&dlg_);
        HostTest::TearDown();
    }
    // A sheet face with its four border edges, and (unless told) a feature on it.
    tag_t make_face(hx::entity::Vec3 midpoint, bool with_feature = true) {
        const tag_t body = hx::entity::create_body(part_->tag(), true, {{JQ_SURF_PLANE, midpoint, {0, 0, 1}}},
                                                   {{0, -1}, {0, -1}, {0, -1}, {0, -1}});
        if (with_feature) part_->feature(Norvik::FEATURE_PARMSClassId, "Sheet", {body});
        return hx::entity::find(body)->faces[0];
    }
    // A pick at (U,V) of the fixture face.
    static UIPOS_position_s at(double u, double v) { return UIPOS_position_s{u - 0.5, v - 0.5, NULL_TAG}; }
    void pick(double u, double v) { COS_add_points(&dlg_, at(u, v)); }
    // A curve through picks at the (U,V)s, finished.
    tag_t curve(std::vector<std::pair<double, double>> uvs) {
        for (auto [u, v] : uvs) pick(u, v);
        return COS__create(&dlg_, true);
    }
    int length(int list) { return COS_list_length(&dlg_, list); }
    Norvik::COS_list* entry(int list, int i) { return COS_list_entry(&dlg_, list, i); }

    std::unique_ptr<FixturePart> part_;
    tag_t face_ = NULL_TAG;
    COS_dlg_data_s dlg_{};
};

// A curve-on-surface feature to edit: curves on a one-face sheet (the plane
// z = 0, midpoint at the origin) seen by a work view zoomed 100 times, so
// (U,V) lies on the screen at ((U - 0.5) * 100, (V - 0.5) * 100).
class CosFeatureTest : public HostTest {
protected:
    void SetUp() override;
    // A curve on the face through points at the (U,V)s.
    tag_t cos_curve(std::vector<std::pair<double, double>> uvs, int periodic = 0, int single_segment = 0);
    tag_t feature(std::vector<tag_t> curves);
    // The host asks the library to edit the feature: the out code.
    int edit(tag_t feature);
    static hx::GesturePoint at(double u, double v) { return {(u - 0.5) * 100, (v - 0.5) * 100}; }
    // The (U,V) of the curve's defining points, in order.
    std::vector<std::pair<double, double>> points_of(tag_t curve);
    std::vector<tag_t> curves_of(tag_t feature);

    std::unique_ptr<FixturePart> part_;
    tag_t face_ = NULL_TAG;
};
