// The scene the general pocket and pad tests share: a part with a
// four-face solid, lines drawn on it, and the pad and pocket dialogs run as
// the user scripted them.
#pragma once

#include <cstddef>

#include "form_features/gen_pktpad_ui.h"
#include "hxentity/entity.h"
#include "hxmodel/gen_pktpad.h"
#include "hxmodelgeom/skin_profile.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

class GenPktpadFixture : public HostTest {
protected:
    FixturePart part{"plate"};
    tag_t cube = part.solid(4);

    tag_t line(double x0, double y0, double x1, double y1) {
        const tag_t curve = hx::entity::create_curve(part.tag(), ENTITY_TYPE_LINE);
        hx::skin::set_curve_points(curve, {{x0, y0, 0}, {x1, y1, 0}});
        return curve;
    }
    tag_t face(int n) { return hx::entity::find(cube)->faces.at(static_cast<std::size_t>(n)); }
    // The dialog's record while it runs.
    static GEN_PKTPAD_ui_data_t& running() {
        return *static_cast<GEN_PKTPAD_ui_data_t*>(GEN_PKTPAD_module().placement_section.client_data);
    }
    // Runs the create dialog of a pad or pocket; its response.
    static int create(int kind) {
        int response = 0;
        if (kind == GEN_PKTPAD_PAD) {
            Norvik::UICOMP_gen_pad component;
            GEN_PKTPAD_pad_dialog(&component, &response);
        } else {
            Norvik::UICOMP_gen_pocket component;
            GEN_PKTPAD_pocket_dialog(&component, &response);
        }
        return response;
    }
};
