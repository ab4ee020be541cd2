// A part and a studio spline command record to make splines on, for the
// tests of the spline object, its positions and its curve.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxgeom/smart_point.h"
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
    // The spline's positions in key order.
    static std::vector<Norvik::STSP_cnstr*> members(Norvik::STSP& s) {
        Norvik::STSP_cnstr** all = nullptr;
        int count = 0;
        s.query_all(&all, &count);
        std::vector<Norvik::STSP_cnstr*> out(all, all + count);
        SM_free(all);
        return out;
    }

private:
    std::int32_t method_;
};
