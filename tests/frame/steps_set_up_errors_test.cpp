// Wrap/Unwrap and Scale when their selection steps cannot be set up after the
// engine took the dialog's data: the engine is given back while that data is
// alive, whether the host's error is thrown or answered.
#include <gtest/gtest.h>

#include "frame/scale_ui.h"
#include "frame/wrap_ui.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"
#include "support/steps_set_up_cases.h"

namespace {

class FrameStepsSetUpTest : public HostTest {
protected:
    FixturePart part{"frames"};
    Norvik::UICOMP_wrap wrap;
};

TEST_F(FrameStepsSetUpTest, AHostErrorBeforeTheRunGivesTheEngineBack) {
    constexpr int kRefused = 670001;
    expect_each_gives_the_engine_back({
        {"Wrap/Unwrap", [this] { WRAP_create_dialog(&wrap); }},
        {"Wrap/Unwrap", [this] { WRAP_create_dialog(&wrap); }, "UI_STEPS_setup_steps", kRefused},
        {"Scale", [] { SCALE_create(nullptr); }},
    });
}

}  // namespace
