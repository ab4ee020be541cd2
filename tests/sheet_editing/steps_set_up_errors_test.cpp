// The sheet dialogs of the selection steps when their set-up fails after the
// engine took the dialog's data: the engine is given back while that data is
// alive, and the command leaves nothing set up.
#include <gtest/gtest.h>

#include "sheet_editing/patch_ui.h"
#include "sheet_editing/rso_ui.h"
#include "sheet_editing/sph_corner_ui.h"
#include "sheet_editing/thicken_sheet_ui.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"
#include "support/steps_set_up_cases.h"

namespace {

class SheetStepsSetUpTest : public HostTest {
protected:
    FixturePart part{"sheets"};
    tag_t sheet = part.sheet(2);
    Norvik::UICOMP_rough_offset rough_offset;
    Norvik::UICOMP_thicken_sheet thicken;
};

TEST_F(SheetStepsSetUpTest, AHostErrorBeforeTheRunGivesTheEngineBack) {
    expect_each_gives_the_engine_back({
        {"Rough Offset", [this] { RSO_UI_create(&rough_offset); }},
        {"Thicken Sheet", [this] { THICKEN_SHEET_ui_create(&thicken); }},
        {"Patch", [] { brevel::sheet_editing::patch_run(nullptr); }},
        {"Spherical Corner", [] { UI_SPH_CORNER_create_dialog(); }},
    });
}

}  // namespace
