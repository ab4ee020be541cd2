// The sheet and face-region dialogs whose values are typed into the host's expression
// fields, on a host that has none: each reports it and answers Cancel
// without running its dialog, and the part keeps its features.
#include <gtest/gtest.h>

#include "hxdialog/mt.h"
#include "hxfeature/frec.h"
#include "hxmodel/dfo_feature_queries.h"
#include "hxpartdoc/part.h"
#include "hxsteps/ui_steps.h"
#include "sheet_editing/lscale_ui.h"
#include "sheet_editing/ofst_ui.h"
#include "sheet_editing/ptrn_ui.h"
#include "sheet_editing/reblend_ui.h"
#include "sheet_editing/resizef_ui.h"
#include "sheet_editing/rso_ui.h"
#include "support/expression_field_cases.h"
#include "support/host_fixture.h"

namespace {

class ExpressionFieldDialogsTest : public HostTest {
protected:
    Norvik::UICOMP_lscale lscale;
    Norvik::UICOMP_ptrn ptrn;
    Norvik::UICOMP_resizef resizef;
    Norvik::UICOMP_rough_offset rough_offset;
    Norvik::UICOMP_offset_region offset_region;
    Norvik::UICOMP_reblend reblend;
};

TEST_F(ExpressionFieldDialogsTest, WithoutTheExpressionFieldEachEndsCancelled) {
    const tag_t part = hx::part::create_part("region");
    hx::part::set_work_part(part);
    const tag_t reblended = hx::feature::create_feature(part, {Norvik::DFO_REBLEND_PARMSClassId, "Reblend Face", {}});
    // Offset Region reports no response; Reblend Face's create answers 0 and
    // its edit the dialog's Cancel.
    expect_each_ends_cancelled(part, {
        {"Local Scale", [this] { int r = 0; LSCALE_ui_create(&lscale, &r); return r; }, UI_STEPS_CANCEL},
        {"Pattern Face", [this] { int r = 0; PTRN_ui_create1(&ptrn, nullptr, &r); return r; }, UI_STEPS_CANCEL},
        {"Resize Face", [this] { int r = 0; RESIZEF_ui_create(&resizef, &r); return r; }, UI_STEPS_CANCEL},
        {"Rough Offset", [this] { return RSO_UI_create(&rough_offset); }, UI_STEPS_CANCEL},
        {"Offset Region", [this] { return OFST_ui_create(&offset_region); }, 0},
        {"Reblend Face", [this] { return REBLEND_ui_create(&reblend); }, 0},
        {"Edit Reblend Face",
         [&] {
             int r = 0;
             EXPECT_EQ(REBLEND_ui_edit(&reblend, FREC_ask_frec_of_tag(reblended), &r), 0);
             return r;
         },
         MT_CANCEL_RESPONSE},
    });
}

}  // namespace
