// A part with curves and a sheet of faces for the section surface tests,
// and the scripted user's answer to each kind of creation step.
#pragma once

#include <vector>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxentity/topology.h"
#include "hxeval/bsurf.h"
#include "hxfeature/cmp_profile.h"
#include "hxmodel/bs_builders.h"
#include "hxmodelgeom/law.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "surfaces_from_curves/secsrf_cycle.h"
#include "surfaces_from_curves/secsrf_string_steps.h"

class SecsrfTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("section");
        hx::part::set_work_part(part);
        for (int i = 0; i < 12; ++i) {
            const tag_t c = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
            hx::skin::set_curve_points(c, {{double(i), 0, 0}, {double(i), 1, 0}});
            curves.push_back(c);
        }
        faces = hx::entity::find(hx::topology::create_grid(part, 1, 3))->faces;
        // What the fillet bridge's drag rebuilds from the feature.
        std::vector<double> poles;
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i) poles.insert(poles.end(), {double(i), double(j), 0.0, 1.0});
        BSURF_DATA* grid = nullptr;
        BSURF_create(4, 4, 4, 4, nullptr, nullptr, poles.data(), false, false, &grid);
        hx::geom::program_result_surface("SECSRF_create_tmp_bs", grid);
        ev4350(grid);
    }

    // The user's answer to a step: a curve for a string, a face for a face
    // set, Least Tension for the rho, OK in the parameter dialogs.
    void act(const brevel::secsrf::Step& step, tag_t curve, tag_t face) {
        using K = brevel::secsrf::StepKind;
        switch (step.kind) {
            case K::face_set: hx::user().select({face}); return;
            case K::rho: hx::user().answer(6); return;
            case K::radius: case K::radius_angle: case K::linear_tangent: case K::circular_tangent:
                hx::user().press("OK");
                return;
            default: hx::user().select({curve}); return;
        }
    }

    // Gives back what a finished cycle holds: face arrays and laws.
    static void release(brevel::secsrf::Cycle& cycle) {
        for (int set = 0; set < 2; ++set) SM_free(cycle.faces[set]), cycle.faces[set] = nullptr;
        for (Norvik::MODL_law* law : {cycle.rho_law, cycle.radius_law, cycle.angle_law})
            if (law) MODL_law_pm_free(law);
        cycle.rho_law = cycle.radius_law = cycle.angle_law = nullptr;
        brevel::secsrf::forget_spine_representation(cycle);
        for (CMP_profile_s& slot : cycle.strings) CMP_free_cmp_profile(&slot);
        CMP_free_cmp_profile(&cycle.spine);
    }

    tag_t part = NULL_TAG;
    std::vector<tag_t> curves;
    std::vector<tag_t> faces;
};
