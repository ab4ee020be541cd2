// The placement dialog of deformations and modules: a deformation made
// without a dialog is named after the component's part, one the host
// cannot make is reported and answers Cancel.
#include <gtest/gtest.h>

#include <string>

#include "hxassemblyref/occ.h"
#include "hxcore/user_name.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/frec.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/udfs_definition.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/part_tree.h"
#include "hxundo/undo.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "support/host_fixture.h"
#include "udf/udfs_placement.h"

namespace {

class DeformPlacementTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        const tag_t bracket = hx::part::create_part("bracket.prt");
        work = hx::part::create_part("work.prt");
        hx::part::set_work_part(work);
        hx::part::Component named{};
        tag_t instance = NULL_TAG;
        hx::part::add_component(work, bracket, named, &instance);
        component = OCC_ask_part_occ_of_instance(instance);
        feature = hx::feature::record(hx::feature::create_feature(work, {Norvik::BLOCK_PARMSClassId, "BOSS", {}}));
        definition = UDFS_create_def(&feature, 1, nullptr, 0, nullptr, nullptr, 0, "FLEX", 1);
        mark = CMERR_set_undo_mark("Create Deformation");
    }
    int deform() {
        return UDFS_deform_module_placement_dialog(definition, &feature, 1, nullptr, 0, nullptr, nullptr, 0, "", "", 1,
                                                   matrix, mark, &created, component);
    }

    tag_t work = NULL_TAG, component = NULL_TAG;
    Norvik::FEATURE_RECORD* feature = nullptr;
    Norvik::FEATURE_RECORD* definition = nullptr;
    double matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    int mark = 0;
    bool created = false;
};

TEST_F(DeformPlacementTest, ADeformationIsNamedAfterTheComponentsPart) {
    // Nothing to ask: no web page, no parameters, no references.
    EXPECT_EQ(deform(), -2);
    EXPECT_TRUE(created);
    ASSERT_TRUE(hx::journal().contains("UI_MODL_set_feature_name", "\"bracket\""));
    EXPECT_FALSE(hx::journal().contains("dialog.open"));
    UNDO_QJ_delete_mark(mark, nullptr);
}

TEST_F(DeformPlacementTest, ADeformationTheHostCannotMakeIsReportedAndAnswersCancel) {
    component = NULL_TAG;  // the host makes no deformation without a component
    EXPECT_EQ(deform(), -3);
    EXPECT_FALSE(created);
    EXPECT_TRUE(hx::journal().contains("CMERR_print_error", "671254"));
    UNDO_QJ_undo_to_mark(mark, nullptr);
    UNDO_QJ_delete_mark(mark, nullptr);
}

}  // namespace
