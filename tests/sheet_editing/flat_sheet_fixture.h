// A part with a one-face sheet whose face carries a flat cubic 4 x 4
// B-surface over (0..3, 0..3) at z = 0: the face the sheet commands edit.
#pragma once

#include <vector>

#include "hxentity/entity.h"
#include "hxentity/topology.h"
#include "hxeval/bsurf.h"
#include "hxmodel/bs_face_edit.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

class FlatSheetTest : public HostTest {
protected:
    FixturePart part{"plate"};
    tag_t sheet = hx::topology::create_grid(part.tag(), 1, 1);
    tag_t face = hx::entity::find(sheet)->faces.at(0);

    FlatSheetTest() {
        std::vector<double> poles;
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i) poles.insert(poles.end(), {double(i), double(j), 0.0, 1.0});
        BSURF_DATA* s = nullptr;
        BSURF_create(4, 4, 4, 4, nullptr, nullptr, poles.data(), false, false, &s);
        hx::geom::bind_face_surface(face, s);
        ev4350(s);
    }
};
