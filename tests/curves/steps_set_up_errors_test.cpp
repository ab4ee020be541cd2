// The curve dialogs of the selection steps when their set-up fails after the
// engine took the dialog's data: the engine is given back while that data is
// alive, and the command leaves nothing set up.
#include <gtest/gtest.h>

#include "curves/bc_deform.h"
#include "curves/cproj_ui.h"
#include "curves/intsec_ui.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"
#include "support/steps_set_up_cases.h"

namespace {

class CurveStepsSetUpTest : public HostTest {
protected:
    FixturePart part{"curves"};
    Norvik::UICOMP_cproj projection;
};

TEST_F(CurveStepsSetUpTest, AHostErrorBeforeTheRunGivesTheEngineBack) {
    INTSEC_data_s section{};
    section.tolerance = 0.01;
    section.max_degree = 7;
    section.max_segments = 1;
    expect_each_gives_the_engine_back({
        {"Section Curve", [&section] { INTSEC_UI_run(&section); }},
        {"Project Curve", [this] { CPROJ_create_ui(&projection); }},
        {"Shape by Template", [] {
             int response = 0;
             BC_DEFORM_dialog(&response);
         }},
    });
}

}  // namespace
