// The sheet and face-region dialogs whose values are typed into the host's expression
// fields, on a host that has none: each reports it and answers Cancel
// without running its dialog, and the part keeps its features.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "hxcore/error.h"
#include "hxpartdoc/part.h"
#include "hxsteps/ui_steps.h"
#include "sheet_editing/lscale_ui.h"
#include "sheet_editing/ofst_ui.h"
#include "sheet_editing/ptrn_ui.h"
#include "sheet_editing/resizef_ui.h"
#include "sheet_editing/rso_ui.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "support/host_fixture.h"

namespace {

class ExpressionFieldDialogsTest : public HostTest {
protected:
    Norvik::UICOMP_lscale lscale;
    Norvik::UICOMP_ptrn ptrn;
    Norvik::UICOMP_resizef resizef;
    Norvik::UICOMP_rough_offset rough_offset;
    Norvik::UICOMP_offset_region offset_region;
};

TEST_F(ExpressionFieldDialogsTest, WithoutTheExpressionFieldEachEndsCancelled) {
    const tag_t part = hx::part::create_part("region");
    hx::part::set_work_part(part);
    hx::program("MT_ask_component_type").returns(0);
    // Each entry's answer: the response it reports (Offset Region reports none).
    const struct {
        const char* name;
        std::function<int()> create;
        int answer;
    } cases[] = {
        {"Local Scale", [this] { int r = 0; LSCALE_ui_create(&lscale, &r); return r; }, UI_STEPS_CANCEL},
        {"Pattern Face", [this] { int r = 0; PTRN_ui_create1(&ptrn, nullptr, &r); return r; }, UI_STEPS_CANCEL},
        {"Resize Face", [this] { int r = 0; RESIZEF_ui_create(&resizef, &r); return r; }, UI_STEPS_CANCEL},
        {"Rough Offset", [this] { return RSO_UI_create(&rough_offset); }, UI_STEPS_CANCEL},
        {"Offset Region", [this] { return OFST_ui_create(&offset_region); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t errors = hx::internal_errors().size();
        EXPECT_EQ(c.create(), c.answer);
        ASSERT_EQ(hx::internal_errors().size(), errors + 1);
        EXPECT_NE(hx::internal_errors().back().find("expression field"), std::string::npos);
    }
    EXPECT_EQ(hx::journal().count("UI_STEPS_init_ui_data"), 0u) << "no dialog was set up";
    EXPECT_TRUE(hx::part::find_part(part)->features.empty());
}

}  // namespace
