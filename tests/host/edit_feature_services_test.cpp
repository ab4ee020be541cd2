// The services of the older edit-feature commands: the Delete Feature
// candidate filter, the objects a selection record holds, face division,
// solid densities and materials, and the scenario marks.
#include <gtest/gtest.h>

#include <vector>

#include "hxcore/sm.h"
#include "hxdialog/frec_list_menu.h"
#include "hxdialog/sel.h"
#include "hxentity/entity.h"
#include "hxentity/solid_density.h"
#include "hxfeature/cm_list.h"
#include "hxfeature/frec.h"
#include "hxmodel/divide.h"
#include "hxpartdoc/part.h"
#include "hxundo/sfmod.h"
#include "hxundo/undo.h"
#include "standin/host_call.h"
#include "support/host_fixture.h"

namespace {

class EditFeatureServicesTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("model.prt");
        hx::part::set_work_part(part);
    }

    tag_t feature(tag_t in_part) {
        return hx::feature::create_feature(in_part, {Norvik::BLOCK_PARMSClassId, "BLOCK", {}});
    }

    tag_t part = NULL_TAG;
};

// All features of the work part are offered; a pick of one of them is taken,
// a pick of a feature of another part refused.
TEST_F(EditFeatureServicesTest, DeleteFeatureFilterOffersTheWorkPartsFeatures) {
    feature(part);
    const tag_t second = feature(part);
    const tag_t other_part = hx::part::create_part("other.prt");
    const tag_t foreign = feature(other_part);
    Norvik::CM_LIST* list = CM_create_list();
    int rejected = -1;
    ASSERT_EQ(filter_delete_feature(UI_MODL_FREC_ALL, nullptr, list, &rejected), 0);
    EXPECT_EQ(list->count, 2);
    struct Case {
        tag_t picked;
        int rejected;
    } cases[] = {{second, 0}, {foreign, 1}};
    for (const Case& c : cases) {
        ASSERT_EQ(filter_delete_feature(UI_MODL_FREC_PICKED, FREC_ask_frec_of_tag(c.picked), list, &rejected), 0);
        EXPECT_EQ(rejected, c.rejected) << c.picked;
    }
    EXPECT_EQ(list->count, 3) << "the refused pick adds nothing";
    CM_delete_list(list);
    EXPECT_EQ(filter_delete_feature(UI_MODL_FREC_ALL, nullptr, nullptr, &rejected), 1);
}

// A node list filled one node at a time holds every node in order, also
// when its block grows and when a caller put its own block in; a refused
// allocation while growing leaves the list as it was.
TEST_F(EditFeatureServicesTest, NodeListsKeepEveryAppendedNode) {
    std::vector<FEATURE_RECORD_p_t> records;
    for (int i = 0; i < 20; ++i) records.push_back(FREC_ask_frec_of_tag(feature(part)));
    const auto nodes_of = [](const Norvik::CM_LIST* list) {
        return std::vector<FEATURE_RECORD_p_t>(list->nodes, list->nodes + list->count);
    };

    Norvik::CM_LIST* list = CM_create_list();
    for (FEATURE_RECORD_p_t r : records) ASSERT_EQ(CM_append_node(list, r), 0);
    EXPECT_EQ(nodes_of(list), records);

    // The caller's own block of two nodes, as a list the library fills itself.
    SM_free(list->nodes);
    list->nodes = static_cast<FEATURE_RECORD_p_t*>(SM_alloc(2 * sizeof(FEATURE_RECORD_p_t)));
    list->nodes[0] = records[3], list->nodes[1] = records[4];
    list->count = 2;
    for (int i = 5; i < 15; ++i) ASSERT_EQ(CM_append_node(list, records[std::size_t(i)]), 0);
    EXPECT_EQ(nodes_of(list), std::vector<FEATURE_RECORD_p_t>(records.begin() + 3, records.begin() + 15));

    // Sixteen nodes fill their block: the next append must grow it.
    for (int i = 15; i < 19; ++i) ASSERT_EQ(CM_append_node(list, records[std::size_t(i)]), 0);
    const std::vector<FEATURE_RECORD_p_t> before = nodes_of(list);
    hx::fail_nth_allocation(1);
    EXPECT_EQ(CM_append_node(list, records[19]), 1);
    EXPECT_EQ(nodes_of(list), before);
    hx::disarm_faults();
    CM_delete_list(list);
}

TEST_F(EditFeatureServicesTest, SelectionRecordsHandOverWhatTheyHold) {
    QJUI_selection_s selection{};
    ASSERT_EQ(SEL_set_defaults(&selection, 0, 0, nullptr, nullptr, nullptr), 0);
    int count = -1;
    tag_t* objects = nullptr;
    ASSERT_EQ(SEL_extract_objects(&selection, &count, &objects), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(objects, nullptr);
    const tag_t body = hx::entity::create_body(part, false, 1);
    ASSERT_EQ(SEL_add_to_list(&selection, body), 0);
    ASSERT_EQ(SEL_extract_objects(&selection, &count, &objects), 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(objects[0], body);
    SM_free(objects);
    EXPECT_EQ(SEL_extract_objects(nullptr, &count, &objects), 1);
    SEL_set_defaults(&selection, 0, 0, nullptr, nullptr, nullptr);
}

// A face divided by curves gets a divide feature keeping them, which undo
// takes away; no face, no curves, a tag that is no curve or an unknown curve
// status make nothing.
TEST_F(EditFeatureServicesTest, FaceDivisionKeepsItsCurvesAndRefusesBadInput) {
    const tag_t body = hx::entity::create_body(part, true, 1);
    const tag_t face = hx::entity::find(body)->faces.front();
    const tag_t curves[2] = {hx::entity::create_curve(part, ENTITY_TYPE_LINE),
                             hx::entity::create_curve(part, ENTITY_TYPE_ARC)};
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_visible, "Subdivide Face");
    int divided = 0;
    ASSERT_EQ(MODL_divide_face(face, 2, curves, DIVIDE_CURVES_BLANK, &divided), 0);
    EXPECT_EQ(divided, 1);
    const tag_t made = FREC_ask_feature_tag(CM_part_get_current_feature(part));
    EXPECT_EQ(hx::divide::curves_of(made), (std::vector<tag_t>{curves[0], curves[1]}));
    ASSERT_EQ(UNDO_QJ_undo_to_mark(mark, nullptr), 0);
    EXPECT_TRUE(hx::divide::curves_of(made).empty());
    UNDO_QJ_delete_mark(mark, nullptr);

    const tag_t not_a_curve[1] = {body};
    struct Case {
        const char* what;
        tag_t face;
        int count;
        const tag_t* curves;
        int status;
    } cases[] = {
        {"no face", body, 2, curves, DIVIDE_CURVES_MAINTAIN},
        {"no curves", face, 0, curves, DIVIDE_CURVES_MAINTAIN},
        {"a body for a curve", face, 1, not_a_curve, DIVIDE_CURVES_MAINTAIN},
        {"unknown status", face, 2, curves, 2},
    };
    for (const Case& c : cases) {
        divided = 7;
        EXPECT_EQ(MODL_divide_face(c.face, c.count, c.curves, c.status, &divided), DIVIDE_ERR_BAD_INPUT) << c.what;
        EXPECT_EQ(divided, 0) << c.what;
    }
    EXPECT_EQ(CM_part_get_current_feature(part), nullptr);
}

TEST_F(EditFeatureServicesTest, SolidDensitiesAndMaterials) {
    const tag_t solid = hx::entity::create_body(part, false, 1);
    const tag_t sheet = hx::entity::create_body(part, true, 1);
    tag_t material = 5;
    ASSERT_EQ(PHYS_MAT_ask_mat_from_geom(solid, &material), 0);
    EXPECT_EQ(material, NULL_TAG);
    hx::density::assign_material(sheet, 9001);
    ASSERT_EQ(PHYS_MAT_ask_mat_from_geom(sheet, &material), 0);
    EXPECT_EQ(material, 9001u);

    const int mark = UNDO_QJ_set_mark(UNDO_QJ_visible, "Density");
    ASSERT_EQ(ES_set_solid_density(solid, 3, 7.85, 0), 0);
    ASSERT_NE(hx::density::density_of(solid), nullptr);
    EXPECT_EQ(hx::density::density_of(solid)->units, 3);
    EXPECT_EQ(hx::density::density_of(solid)->value, 7.85);
    struct Case {
        tag_t body;
        int units;
        double density;
    } refused[] = {{sheet, 3, 1.0}, {solid, 5, 1.0}, {solid, 3, 0.0}, {solid, 3, -2.0}, {NULL_TAG, 1, 1.0}};
    for (const Case& c : refused) EXPECT_EQ(ES_set_solid_density(c.body, c.units, c.density, 0), ES_DENSITY_ERR_BAD_INPUT);
    EXPECT_EQ(hx::density::density_of(solid)->value, 7.85) << "refusals leave it";
    ASSERT_EQ(UNDO_QJ_undo_to_mark(mark, nullptr), 0);
    EXPECT_EQ(hx::density::density_of(solid), nullptr);
    UNDO_QJ_delete_mark(mark, nullptr);
}

TEST_F(EditFeatureServicesTest, ScenarioMarksAreInvisibleMarksOfTheOneList) {
    const int mark = SFMOD__set_new_invis_mark("Scenario subdivide face");
    ASSERT_NE(mark, 0);
    int visibility = -1;
    ASSERT_EQ(UNDO_QJ_ask_mark_visibility(mark, nullptr, &visibility), 0);
    EXPECT_EQ(visibility, 0);
    EXPECT_EQ(SFMOD__log_as_last_mark(mark), 0);
    EXPECT_EQ(journal().count("sfmod.last-mark"), 1u);
    EXPECT_EQ(SFMOD__delete_mark(mark), 0);
    EXPECT_FALSE(UNDO_QJ_ask_mark_exist(mark, nullptr));
    EXPECT_EQ(SFMOD__delete_mark(mark), UNDO_QJ_ERR_NO_MARK);
    EXPECT_EQ(SFMOD__log_as_last_mark(mark), UNDO_QJ_ERR_NO_MARK);
}

}  // namespace
