// The wrap and scale dialogs, whose angle and factors are typed into the
// host's expression fields, on a host that has none: each reports it and
// answers its own Cancel without showing its dialog.
#include <gtest/gtest.h>

#include "frame/scale_ui.h"
#include "frame/wrap_ui.h"
#include "hxfeature/frec.h"
#include "hxfeature/parms_classes.h"
#include "hxsteps/ui_steps.h"
#include "support/expression_field_cases.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

class FrameExpressionFieldTest : public HostTest {
protected:
    FixturePart part{"sleeve"};
    tag_t body = part.solid(3);
    tag_t scale = part.feature(Norvik::DD_scale_body_parmsClassId, "Scale", {body});
    Norvik::UICOMP_wrap wrap;
};

TEST_F(FrameExpressionFieldTest, WithoutTheExpressionFieldEachEndsCancelled) {
    expect_each_ends_cancelled(part.tag(), {
        // Wrap answers in the classic numbering; Scale's create reports nothing.
        {"Wrap/Unwrap Curve", [this] { return WRAP_create_dialog(&wrap); }, UI_STEPS_CANCEL + 5},
        {"Scale", [] { return SCALE_create(nullptr); }, 0},
        {"Edit Scale",
         [this] {
             int response = 0;
             EXPECT_EQ(SCALE_edit(nullptr, FREC_ask_frec_of_tag(scale), &response), 0);
             return response;
         },
         UI_STEPS_CANCEL},
    });
}

}  // namespace
