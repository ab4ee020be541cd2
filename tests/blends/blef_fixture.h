// A face blend dialog on a block: the two walls picked, the state record at
// hand, and what the readiness check answered when OK or Apply was pressed.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "blends/blef_ui.h"
#include "blends/blef_ui_internal.h"
#include "hxcore/sm.h"
#include "hxdefaults/cd.h"
#include "hxentity/entity.h"
#include "hxentity/topology.h"
#include "hxdialog/mt_inspect.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxsteps/ui_steps.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

class FaceBlendDialogTest : public HostTest {
public:
    void SetUp() override {
        HostTest::SetUp();
        hx::set_customer_default("Model_BlendRadius_EU", 0.25);
        hx::set_customer_default("Model_BlendRadius_MU", 5.0);
    }

    FixturePart part{"blend"};
    tag_t cube = hx::topology::create_block(part.tag());
    tag_t block = part.feature(Norvik::BLOCK_PARMSClassId, "Block", {cube});
    Norvik::UICOMP_face_blend component;

    static BLEF_UI_face_blend_data_t& state() { return BLEF_UI__record(); }
    tag_t face(int i) const { return hx::entity::find(cube)->faces.at(static_cast<std::size_t>(i)); }
    tag_t line(std::array<double, 3> from, std::array<double, 3> to) {
        const tag_t c = hx::entity::create_curve(part.tag(), ENTITY_TYPE_LINE);
        hx::skin::set_curve_points(c, {from, to});
        return c;
    }
    int create() { return BLEF_UI_create_blend(&component); }
    tag_t face_blend(hx::blef::Stored stored = {}) {
        const tag_t f = part.feature(Norvik::BLEF_attach_parmsClassId, "Face Blend", {cube});
        hx::blef::set(f, stored);
        return f;
    }
    int edit(tag_t feature) {
        int status = 0;
        EXPECT_EQ(BLEF_UI_edit_blend(&component, FREC_ask_frec_of_tag(feature), &status), 0);
        return status;
    }
    static void step(int s) { hx::user().set(0, std::to_string(s)); }
    // Queues the picks of both walls (first face 0, second face 2).
    void pick_walls() {
        hx::user().select({face(0)});
        step(BLEF_STEP_SECOND_SET);
        hx::user().select({face(2)});
    }
    // A planar middle face: a three-face blend.
    void pick_middle_face() {
        step(BLEF_STEP_TANGENCY);
        hx::user().select({face(4)});
    }
    // What the last readiness refusal said: {step, message, item}.
    std::vector<std::string> last_check() {
        const auto checks = journal().named("steps.check");
        return checks.empty() ? std::vector<std::string>{} : checks.back().fields;
    }
    // Features of the part whose parameters are of the class.
    int features_of(Norvik::OM::ClassId class_id) {
        int count = 0;
        Norvik::FEATURE_RECORD** frecs = nullptr;
        FREC_ask_frecs_of_part(part.tag(), &count, &frecs);
        int n = 0;
        for (int i = 0; i < count; ++i) {
            Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(frecs[i]);
            n += parms != nullptr && parms->ClassId() == class_id ? 1 : 0;
        }
        SM_free(frecs);
        return n;
    }
    static hx::dialog::ItemView item(int position) { return hx::dialog::current().at(position); }
};
