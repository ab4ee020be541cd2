// Services of the reference-mapping engine: which references still count
// as missing, how the mapping dialog's results enter the map, module
// prompts, the accepted additional parents and the copy of a collector.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frame/ui_util_mapping.h"
#include "hxcore/om_object.h"
#include "hxcore/om_tag_set.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "hxfeature/eref.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/cmcp.h"
#include "hxmodel/cmcp_references.h"
#include "hxsteps/sc_collector.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"
#include "udf/cmcp_ref_items.h"

namespace {

// Three references of a definition part and a work part with a body whose
// faces they are mapped to.
class ReferenceServicesTest : public HostTest {
protected:
    // Every test starts with an empty map installed in the engine under mode 0. The entries must
    // be initialised before their references are set. entries[i] stands for definition_faces[i],
    // so the tests can map it to faces[i] by the same index.
    void SetUp() override {
        HostTest::SetUp();
        map = OM_create_tag_map();
        CMCP_init_cmcp_parent_select_array(entries, 3);
        for (int i = 0; i < 3; ++i) entries[i].reference = definition_faces[i];
        brevel::udf::set_reference_engine(0, map);
    }
    // The engine's map and mode and the module prompts are kept outside the fixture. They are
    // reset here so that the next test does not start with a pointer to the deleted map or with
    // module mode still on.
    void TearDown() override {
        for (CMCP_parent_select_c& e : entries) CMCP_free_cmcp_parent_select(&e);
        OM_delete_object(map);
        brevel::udf::set_reference_engine(0, nullptr);
        CMCP_set_module_for_ref(false, nullptr, 0);
        HostTest::TearDown();
    }
    // Gives NULL_TAG for a reference that has no entry, which the tests use to show that nothing
    // was inserted.
    tag_t mapped(tag_t reference) { return OM_lookup_in_tag_map(map, reference); }

    // These initialisers run in the order of declaration, before SetUp: each body needs its part,
    // and each face list needs its body. Moving a face list above its body would read a tag not
    // yet set.
    FixturePart definition{"definition"};
    tag_t definition_body = definition.solid(4);
    std::vector<tag_t> definition_faces = hx::entity::find(definition_body)->faces;
    FixturePart work{"work"};
    tag_t body = work.solid(4);
    std::vector<tag_t> faces = hx::entity::find(body)->faces;
    Norvik::OM_tag_map* map = nullptr;
    // Holds no usable values until SetUp has run the init call on all three.
    CMCP_parent_select_c entries[3];
};

// A result of -2 lets the caller go on: either nothing is missing or the user accepted the gap. A
// result of 0 means that a reference is missing and nobody agreed to continue. The first argument
// decides whether the user is asked at all.
TEST_F(ReferenceServicesTest, WhatCountsAsMissingAndWhatTheUserAnswers) {
    // Only entries 0 and 1 are mapped, so each later result depends on entry 2 alone.
    for (int i = 0; i < 2; ++i) ASSERT_EQ(CMCP_insert_ref_object_to_map(map, entries[i].reference, faces[i]), 0);
    entries[2].additional_parent = true;
    EXPECT_EQ(CMCP_check_missing_refs(true, entries, 3, map), -2) << "an unmapped additional parent is not missing";
    EXPECT_FALSE(journal().contains("message"));

    // The same unmapped entry counts as missing once it is an ordinary reference.
    entries[2].additional_parent = false;
    EXPECT_EQ(CMCP_check_missing_refs(false, entries, 3, map), 0);
    EXPECT_FALSE(journal().contains("message")) << "not asked";
    struct {
        int button;
        int result;
    } answers[] = {{1, -2}, {3, 0}};
    // Button 1 continues and gives -2, button 3 declines and gives 0. Each answer is queued before
    // the call that uses it. The journal is not cleared between the rounds, so both questions are
    // found below.
    for (const auto& a : answers) {
        hx::user().answer(a.button);
        EXPECT_EQ(CMCP_check_missing_refs(true, entries, 3, map), a.result);
    }
    const auto asked = journal().named("message");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_TRUE(asked[0].has_leading_fields({"warning", "User Defined Feature",
                                             "You have not specified all required references.",
                                             "This can cause unexpected results or failure.",
                                             "Do you want to continue?"}));

    // A collector without output is no match.
    SC_collector* empty = SC_FACEFactory::sc_face(work.tag());
    ASSERT_NE(empty, nullptr);
    // Entry 2 now has a match in the map and is still reported missing, so the check must look at
    // the matched collector and not only at whether the map has an entry.
    ASSERT_EQ(CMCP_insert_ref_object_to_map(map, entries[2].reference, OM_ask_object_tag(empty)), 0);
    EXPECT_EQ(CMCP_check_missing_refs(false, entries, 3, map), 0);
    EXPECT_EQ(CMCP_clone_sc_tag(OM_ask_object_tag(empty)), NULL_TAG) << "a collector without rules gives no copy";
    EXPECT_EQ(CMCP_clone_sc_tag(faces[0]), NULL_TAG) << "a face is no selection intent";
}

// Scope 1 accepts only an object of the work part, while scope 0 also accepts a face of the
// definition part. An additional parent is refused even where its reference alone would pass. Mode
// 2 then lets such a reference count as present without a map entry.
TEST_F(ReferenceServicesTest, InModeTwoAReferenceOfTheWorkPartMayKeepItsParent) {
    CMCP_parent_select_c own;
    CMCP_init_cmcp_parent_select(&own);
    own.reference = faces[3];
    own.scope = 1;
    EXPECT_TRUE(CMCP_is_valid_to_use_org_parent(&own));
    own.reference = definition_faces[0];
    EXPECT_FALSE(CMCP_is_valid_to_use_org_parent(&own)) << "scope 1: not of the work part";
    own.scope = 0;
    EXPECT_TRUE(CMCP_is_valid_to_use_org_parent(&own)) << "another scope: loaded is enough";
    own.additional_parent = true;
    EXPECT_FALSE(CMCP_is_valid_to_use_org_parent(&own));
    own.additional_parent = false;
    // The scope is still 0 and the additional parent flag is off again, so only the kind of
    // reference differs from the accepted case above.
    own.reference = hx::feature::edge_reference(hx::entity::find(body)->edges.front());
    ASSERT_NE(own.reference, NULL_TAG);
    EXPECT_TRUE(CMCP_is_valid_to_use_org_parent(&own)) << "an edge's reference object is a reference too";

    // Entry 0 is left unmapped on purpose, but refers to a face of the work part with scope 1.
    // Entries 1 and 2 are mapped, so the mode alone turns the result from 0 to -2.
    entries[0].reference = faces[3];
    entries[0].scope = 1;
    for (int i = 1; i < 3; ++i) CMCP_insert_ref_object_to_map(map, entries[i].reference, faces[i]);
    EXPECT_EQ(CMCP_check_missing_refs(false, entries, 3, map), 0) << "mode 0";
    brevel::udf::set_reference_engine(2, map);
    EXPECT_EQ(CMCP_check_missing_refs(false, entries, 3, map), -2);
}

// The first two results repeat matches already in the map and each would raise the question. The
// third is new and carries a pick point and a flip flag, so it shows how far the processing came.
TEST_F(ReferenceServicesTest, RepeatedMatchesAskOnceWithYesAlwaysAndNoStops) {
    ASSERT_EQ(CMCP_insert_ref_object_to_map(map, entries[0].reference, faces[0]), 0);
    ASSERT_EQ(CMCP_insert_ref_object_to_map(map, entries[1].reference, faces[1]), 0);
    UI_UTIL_mapping_results_s results[3] = {
        {entries[0].reference, faces[0], {0, 0, 0}, false},
        {entries[1].reference, faces[1], {0, 0, 0}, false},
        {entries[2].reference, faces[2], {1, 2, 3}, true},
    };
    // The question comes at the first repeat. No ends the whole run there, so the second repeat is
    // not asked about and the third result is not inserted.
    hx::user().answer(3);  // No
    bool yes_always = false;
    CMCP_process_map(3, results, nullptr, map, &yes_always);
    EXPECT_EQ(journal().count("message"), 1u);
    EXPECT_EQ(mapped(entries[2].reference), NULL_TAG) << "No stops before the new match";

    journal().clear();
    // The first repeat is answered with button 2, which sets yes_always. The second repeat then
    // passes without a question and the third result is reached.
    hx::user().answer(2);  // Yes Always
    CMCP_process_map(3, results, nullptr, map, &yes_always);
    EXPECT_TRUE(yes_always);
    const auto asked = journal().named("message");
    ASSERT_EQ(asked.size(), 1u) << "asked once";
    EXPECT_TRUE(asked[0].has_leading_fields({"warning", "Warning",
                                             " Cannot find the mapped reference in the selected reference set. ",
                                             " Do you want to continue ? "}));
    EXPECT_EQ(mapped(entries[2].reference), faces[2]);
    double point[3] = {};
    // Both start with the opposite of the expected value, so the checks prove that the call wrote
    // them.
    int reverse = 0, start_side = 1;
    ASSERT_EQ(CMCP_ask_object_pick_point(entries[2].reference, faces[2], point, &reverse, &start_side), 1);
    EXPECT_EQ(point[2], 3.0);
    EXPECT_EQ(reverse, 1) << "the flip flag";
    EXPECT_EQ(start_side, 0);

    // Through a translation map; a result without a reference is passed over.
    Norvik::OM_tag_map* translation = OM_create_tag_map();
    // The results name faces[3] as their reference, and the translation turns it into
    // entries[0].reference, the key used in the map. The old match faces[0] is replaced by
    // faces[3]. yes_always is still true from the run before.
    OM_insert_into_tag_map(translation, faces[3], entries[0].reference);
    UI_UTIL_mapping_results_s translated[2] = {{NULL_TAG, faces[1], {}, false}, {faces[3], faces[3], {}, false}};
    journal().clear();
    CMCP_process_map(2, translated, translation, map, &yes_always);
    EXPECT_EQ(mapped(entries[0].reference), faces[3]);
    EXPECT_FALSE(journal().contains("message"));
    OM_delete_object(translation);
}

TEST_F(ReferenceServicesTest, ModulePromptsKeepTheirNamesUntilModuleModeEnds) {
    // These are writable arrays because the call cuts each text at its first separator.
    // "Hole~~FACE1~~4" becomes the prompt "Hole", the name "FACE1" and the code 4. "Edge~~~~0" has
    // an empty name, which is answered as a null pointer, just like "Face" without separators.
    char first[] = "Face";
    char second[] = "Edge~~~~0";
    char third[] = "Hole~~FACE1~~4";
    // The null entry is included in the count of 4, so the call has to pass over it.
    char* prompts[] = {first, second, third, nullptr};
    CMCP_set_module_for_ref(true, prompts, 4);
    EXPECT_TRUE(CMCP_ask_module_for_ref());
    EXPECT_STREQ(third, "Hole") << "the prompt text is written back";
    EXPECT_STREQ(second, "Edge");
    EXPECT_STREQ(CMCP_ask_module_ref_name(2), "FACE1");
    EXPECT_EQ(CMCP_ask_module_ref_code(2), 4);
    EXPECT_EQ(CMCP_ask_module_ref_name(0), nullptr);
    EXPECT_EQ(CMCP_ask_module_ref_name(1), nullptr);
    CMCP_set_module_for_ref(false, nullptr, 0);
    EXPECT_FALSE(CMCP_ask_module_for_ref());
    EXPECT_EQ(CMCP_ask_module_ref_name(2), nullptr);
}

// Flag 0 leaves the entries as they are and flag 1 accepts those marked as additional parents. The
// ordinary references on either side stay unaccepted.
TEST_F(ReferenceServicesTest, ATransferAcceptsEveryAdditionalParent) {
    entries[1].additional_parent = true;
    CMCP_synchronize_with_exp_transfer_mode(entries, 3, 0);
    EXPECT_FALSE(entries[1].accepted);
    CMCP_synchronize_with_exp_transfer_mode(entries, 3, 1);
    EXPECT_TRUE(entries[1].accepted);
    EXPECT_FALSE(entries[0].accepted || entries[2].accepted);
}

TEST_F(ReferenceServicesTest, AHighlightedMatchShowsItsDirectionUntilPutOut) {
    CMCP_highlight_object(faces[0]);
    EXPECT_TRUE(DSS_HILT_is_highlighted(faces[0]));
    EXPECT_EQ(journal().count("temp.draw"), 1u) << "the direction cone";
    CMCP_unhighlight_object(faces[0]);
    EXPECT_FALSE(DSS_HILT_is_highlighted(faces[0]));
    EXPECT_TRUE(journal().contains("temp.delete"));
    CMCP_highlight_object(NULL_TAG);
    // The count covers the whole test, so 1 means that the null tag added no second drawing.
    EXPECT_EQ(journal().count("temp.draw"), 1u) << "a null tag is passed over";

    // Putting out asks nothing of the object first: a failing question
    // leaves nothing lit.
    CMCP_highlight_object(faces[1]);
    // Set only after the highlighting, so that the failure is waiting when the face is put out.
    hx::program_next("RM_ask_entity_type_and_subtype").throws(81);
    CMCP_unhighlight_object(faces[1]);
    EXPECT_FALSE(DSS_HILT_is_highlighted(faces[1]));
}

}  // namespace
