// The blend and taper dialogs whose radii and angles are typed into the
// host's expression fields, on a host that has none: each create and edit
// reports it and answers its own Cancel without showing its dialog.
#include <gtest/gtest.h>

#include <functional>

#include "blends/blef_soft_ui.h"
#include "blends/blef_ui.h"
#include "blends/blend_ui.h"
#include "blends/ui_taper.h"
#include "hxdialog/mt.h"
#include "hxfeature/frec.h"
#include "hxmodel/blef.h"
#include "hxmodelcore/taper.h"
#include "hxsteps/ui_steps.h"
#include "support/expression_field_cases.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

class BlendExpressionFieldTest : public HostTest {
protected:
    FixturePart part{"block"};
    tag_t body = part.solid(6);
    tag_t face_blend = part.feature(Norvik::BLEF_attach_parmsClassId, "Face Blend", {body});
    tag_t edge_blend = part.feature(Norvik::BLEND_PARMSClassId, "Blend", {body});
    tag_t taper = part.feature(Norvik::TAPER_PARMSClassId, "Taper", {body});
    Norvik::UICOMP_face_blend face_blend_dialog;
    Norvik::UICOMP_soft_blend soft_blend_dialog;
    Norvik::UICOMP_blend blend_dialog;
    Norvik::UICOMP_taper taper_dialog;

    // An edit entry's status out argument, the entry itself answering 0.
    static int status_of(const std::function<int(int*)>& edit) {
        int status = 0;
        EXPECT_EQ(edit(&status), 0);
        return status;
    }
};

TEST_F(BlendExpressionFieldTest, WithoutTheExpressionFieldEachEndsCancelled) {
    Norvik::FEATURE_RECORD* const face_blend_record = FREC_ask_frec_of_tag(face_blend);
    expect_each_ends_cancelled(part.tag(), {
        {"Face Blend", [this] { return BLEF_UI_create_blend(&face_blend_dialog); }, UI_STEPS_CANCEL},
        {"Edit Face Blend",
         [&] { return status_of([&](int* s) { return BLEF_UI_edit_blend(&face_blend_dialog, face_blend_record, s); }); },
         UI_STEPS_CANCEL + 5},
        {"Soft Blend", [this] { return BLEF_UI_create_soft_blend(&soft_blend_dialog); }, UI_STEPS_CANCEL},
        {"Edit Soft Blend",
         [&] {
             return status_of([&](int* s) { return BLEF_UI_edit_soft_blend(&soft_blend_dialog, face_blend_record, s); });
         },
         UI_STEPS_CANCEL + 5},
        {"Edge Blend", [this] { return BLEND_create_blend_menu(&blend_dialog); }, MT_CANCEL_RESPONSE},
        {"Edit Edge Blend",
         [this] {
             return status_of([this](int* r) {
                 return BLEND_edit_blend_menu(&blend_dialog, FREC_ask_frec_of_tag(edge_blend), r);
             });
         },
         MT_CANCEL_RESPONSE},
        // Taper's create reports nothing; its edit reports the dialog's last answer.
        {"Taper", [this] { return UI_TAPER_command(&taper_dialog); }, 0},
        {"Edit Taper",
         [this] {
             taper_dialog.feature = FREC_ask_frec_of_tag(taper);
             return UI_TAPER_command(&taper_dialog);
         },
         MT_CANCEL_RESPONSE},
    });
}

}  // namespace
