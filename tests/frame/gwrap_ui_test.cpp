// Wrap-geometry edit and inquire: the module is loaded on first use and then
// takes the call; a failed load shows "Load Error" and does nothing else.
#include "frame/gwrap_ui.h"

#include "hxfeature/parms_classes.h"
#include "hxsystem/ldr.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

class GwrapUiTest : public HostTest {};

int module_edits = 0;
int module_inquires = 0;
int module_edit(Norvik::FEATURE_RECORD*, int* response) {
    ++module_edits;
    *response = 3;
    return 0;
}
int module_inquire(Norvik::FEATURE_RECORD*, unsigned, INQUIRE_PARAMETERS*, int* response) {
    ++module_inquires;
    *response = 7;
    return 0;
}
// The wrap module's start: it registers its own behaviour for both classes.
void wrap_module_start() {
    for (auto id : {Norvik::GWRAP_SUPERClassId, Norvik::SIMP_ASM_TOP_SUPERClassId}) {
        FMI_set_do_edit_dialog(id, module_edit);
        FMI_set_inquire(id, module_inquire);
    }
}

TEST_F(GwrapUiTest, FailedLoadShowsLoadErrorThenALaterLoadHandsOver) {
    GWRAP_init_ui_init_method();
    FixturePart part("assembly");
    tag_t wrap = part.feature(Norvik::GWRAP_SUPERClassId, "Wrap Geometry");
    tag_t simp = part.feature(Norvik::SIMP_ASM_TOP_SUPERClassId, "Simplified Assembly");

    // No module to load: the error box, a log note, the response untouched.
    hx::user().answer(1);
    int response = -9;
    EXPECT_EQ(FMI_invoke_do_edit_dialog(FREC_ask_frec_of_tag(wrap), &response), 0);
    EXPECT_EQ(response, -9);
    EXPECT_TRUE(journal().contains_fields("message", {"error", "Load Error", "Function is not available"}));
    EXPECT_TRUE(journal().contains("syslog", "Could not load wrap geometry internal library"));
    EXPECT_EQ(module_edits, 0);

    // The module is there now: it loads once, starts, and takes both calls.
    hx::loader::provide("wrap_internal", {wrap_module_start});
    EXPECT_EQ(FMI_invoke_do_edit_dialog(FREC_ask_frec_of_tag(simp), &response), 0);
    EXPECT_EQ(response, 3);
    EXPECT_EQ(module_edits, 1);
    EXPECT_EQ(FMI_invoke_inquire(FREC_ask_frec_of_tag(wrap), 0, nullptr, &response), 0);
    EXPECT_EQ(response, 7);
    EXPECT_EQ(journal().count("module.loaded"), 1u);
    EXPECT_TRUE(journal().contains_fields("LDR_load_module", {"\"wrap_internal\"", "\"WRAP_INTERNAL_init_module\"", "1000"}));
}

TEST_F(GwrapUiTest, ModuleThatRegistersNothingDoesNotLoopBack) {
    GWRAP_init_ui_init_method();
    FixturePart part("assembly");
    tag_t wrap = part.feature(Norvik::GWRAP_SUPERClassId, "Wrap Geometry");
    hx::loader::provide("wrap_internal", {[] {}});
    int response = -9;
    EXPECT_EQ(FMI_invoke_do_edit_dialog(FREC_ask_frec_of_tag(wrap), &response), 0);
    EXPECT_EQ(response, -9);
}

}  // namespace
