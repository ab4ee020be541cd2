// A part and a studio spline command record to make splines on, for the
// tests of the spline object, its positions and its curve.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxdisplay/disp_obj.h"
#include "hxdialog/git.h"
#include "hxdialog/sel.h"
#include "hxentity/entity.h"
#include "hxgeom/smart_direction.h"
#include "hxgeom/smart_point.h"
#include "hxgeom/smart_scalar.h"
#include "hxmodelgeom/skin_profile.h"
#include "studio_curves/stsp_classes.h"
#include "studio_curves/stsp_ui.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

struct StspObjectDeleter {
    void operator()(Norvik::OM::Object* o) const { OM_delete_object(o); }
};
using SplinePtr = std::unique_ptr<Norvik::STSP, StspObjectDeleter>;

class StspFixture : public HostTest {
protected:
    explicit StspFixture(std::int32_t method) : method_(method) {}

    FixturePart part{"plate"};
    STSP_UI_settings settings{};
    STSP_UI_data_t record{};

    void SetUp() override {
        HostTest::SetUp();
        settings.method = method_;
        settings.degree = 3;
        record.settings = &settings;
    }
    SplinePtr make() { return SplinePtr(Norvik::STSPFactory::create(&record, 1)); }
    static tag_t point(double x, double y = 0, double z = 0) {
        const double at[3] = {x, y, z};
        return JA_POINT_COLLECTION_create_point(NULL_TAG, 0, at);
    }
    static tag_t scalar(double v) { return JA_SCALAR_COLLECTION_create_scalar(NULL_TAG, 0, v, 0); }
    // A point at parameter t of a new line of the part from `from` to `to`.
    tag_t on_line(std::array<double, 3> from, std::array<double, 3> to, double t) {
        const tag_t curve = hx::entity::create_curve(part.tag(), ENTITY_TYPE_LINE);
        hx::skin::set_curve_points(curve, {from, to});
        return JA_POINT_COLLECTION_create_point_on_curve(NULL_TAG, 1, curve, scalar(t));
    }
    // A point at (u, v) of the part's sheet face.
    tag_t on_face(double u, double v) {
        const tag_t face = hx::entity::find(part.sheet(1))->faces.at(0);
        return JA_POINT_COLLECTION_create_point_on_surface(NULL_TAG, 0, face, scalar(u), scalar(v));
    }
    // A spline through points in space at x = -10 and 20 and the given point between.
    SplinePtr spline_with(tag_t middle) {
        SplinePtr s = make();
        s->create_g0_constraint(point(-10), true);
        s->create_g0_constraint(middle, true);
        s->create_g0_constraint(point(20), true);
        return s;
    }
    // The spline's positions in key order.
    static std::vector<Norvik::STSP_cnstr*> members(Norvik::STSP& s) {
        Norvik::STSP_cnstr** all = nullptr;
        int count = 0;
        s.query_all(&all, &count);
        std::vector<Norvik::STSP_cnstr*> out(all, all + count);
        SM_free(all);
        return out;
    }

    static tag_t direction(double x, double y, double z) {
        const double origin[3] = {}, v[3] = {x, y, z};
        return JA_DIRECTION_COLLECTION_create_direction(NULL_TAG, 0, origin, v);
    }
    // A spline of the fixture's method with a position at each x (y alternating
    // 0 and 5), appended one after another.
    SplinePtr spline_at(std::vector<double> xs) {
        SplinePtr s = make();
        for (std::size_t i = 0; i < xs.size(); ++i) s->create_g0_constraint(point(xs[i], (i % 2) * 5.0), true);
        return s;
    }
    SplinePtr spline_of(int positions) {
        std::vector<double> xs;
        for (int i = 0; i < positions; ++i) xs.push_back(10.0 * i);
        return spline_at(xs);
    }
    bool status_shown(const char* text) { return journal().contains_fields("status", {text}); }
    // Whether a display object (a marker, a tool part) is hidden now.
    static bool hidden(tag_t object) {
        DISP_OBJ_object_attr_s attr{};
        attr.mask = DISP_OBJ_ATTR_BLANK;
        DISP_OBJ_ask_object_attr(object, &attr);
        return attr.blank;
    }
    static tag_t marker(Norvik::STSP_cnstr* c) { return c->get_point_pole_handle(); }

    // Gives the command record a gesture context, as the command's dialog
    // does; its pick list is what the spline's highlight follows.
    QJUI_selection_s selection{};
    void with_selection() {
        GIT_init_context(&selection, &record);
        record.selection = &selection;
    }
    void TearDown() override {
        if (record.selection != nullptr) hx::gesture::forget(&selection);
        SM_free(record.marks);
        HostTest::TearDown();
    }

private:
    std::int32_t method_;
};
