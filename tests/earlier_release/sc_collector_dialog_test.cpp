// The "Edge Collector" and "Face Collector" dialogs as the designer drives
// them: a deleted and a changed collector give the count and mask of OK, a
// new collector deleted before OK adds nothing, an empty collector blocks
// OK with its prompt and Cancel leaves the caller's collectors as they were.
#include <gmock/gmock.h>

#include <vector>

#include "earlier_release/solids/sc_collector_ui.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxdialog/easytl.h"
#include "hxentity/entity.h"
#include "hxentity/topology.h"
#include "hxpartdoc/part.h"
#include "hxsteps/sc_collector.h"
#include "hxundo/undo.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

// Each test starts from a fresh work part holding one block. The edge and face lists are copied
// out of the block's entity, so the tests can index them while a dialog works on the model.
class CollectorDialogTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("collectors");
        hx::part::set_work_part(part);
        block = hx::topology::create_block(part);
        edges = hx::entity::find(block)->edges;
        faces = hx::entity::find(block)->faces;
    }
    // Makes a collector without a dialog, through the create function of its class descriptor. The
    // input record borrows the vector's storage, and the by-value parameter keeps that storage
    // alive until create has returned.
    SC_EDGE_s* edge_collector(std::vector<tag_t> of) {
        SC_input_data_s input{};
        SC_init_input_data(&input);
        // For a collector of single edges this field carries the number of objects. The chain test
        // below puts the tag of the start edge into the same field, so what it holds depends on
        // the kind passed beside it.
        input.first = static_cast<int>(of.size());
        input.objects = of.data();
        SC_create_data_s data{SC_EDGE_KIND_EDGES, &input};
        return static_cast<SC_EDGE_s*>(OM_ask_class_descriptor(SC_EDGE_c)->create(SC_EDGE_c, &data));
    }
    // Takes an untyped pointer so that edge and face collectors can both be asked. The cast back
    // expects the address of the object itself, and the question to the collector goes by tag.
    std::vector<tag_t> members(void* collector) {
        int n = 0;
        tag_t* m = nullptr;
        SC_collector_ask_members(OM_ask_object_tag(static_cast<Norvik::OM::Object*>(collector)), &n, &m);
        std::vector<tag_t> out(m, m + n);
        // The member array is the caller's to free, so it is copied into the vector first. With no
        // members the range is empty and so is the result.
        SM_free(m);
        return out;
    }
    tag_t part = NULL_TAG, block = NULL_TAG;
    std::vector<tag_t> edges, faces;
};

TEST_F(CollectorDialogTest, DeletingTheFirstAndChangingTheThirdGiveCountTwoAndMaskSix) {
    // The dialog receives the address of this pointer and rewrites the array, so it comes from
    // SM_alloc and the test frees whatever the pointer holds at the end.
    auto** array = static_cast<SC_EDGE_s**>(SM_alloc(3 * sizeof(SC_EDGE_s*)));
    array[0] = edge_collector({edges[0]});
    array[1] = edge_collector({edges[1]});
    array[2] = edge_collector({edges[2]});
    // The three pointers are saved now because OK moves the survivors down: slot 0 will then hold
    // the second collector and slot 1 the third.
    SC_EDGE_s* second = array[1];
    SC_EDGE_s* third = array[2];
    SC_EDGE_s* first = array[0];
    // The outputs start at -1, a value no check below expects, so a 0 or a 6 read afterwards must
    // have been written by the dialog.
    int count = 3, mask = -1, error = -1;
    SC_EDGE_ui_option_s options{};
    SC_EDGE_ui_set_defult_options(&options);
    // Rows in tree order: the root, then each collector with its objects row.
    hx::select_row("Edges 1");
    // The user's actions are queued here, before the dialog exists. They are played once the
    // constructor call below opens it, so the whole script has to stand ahead of that call.
    hx::user().press("Delete Collector");
    // Rows count from 0 and the first collector is gone by now: 0 is the root, 1 and 2 are "Edges
    // 2" with its objects, 3 and 4 are "Edges 3" with its objects. Before the deletion, row 4
    // belonged to "Edges 2".
    hx::select_row("@4");  // the objects row of "Edges 3"
    hx::user().select({edges[3]}).press("OK");
    EXPECT_EQ(SC_EDGE_ui_constructor(nullptr, &options, &count, &array, &mask, &error), MT_OK_RESPONSE);
    EXPECT_EQ(count, 2);
    // 6 is 4 + 2. The chain test below changes a collector without deleting one and gets 2, so the
    // 4 comes from the deletion.
    EXPECT_EQ(mask, 6);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(array[0], second);
    EXPECT_EQ(array[1], third);
    EXPECT_FALSE(OM_valid_pointer(first));
    EXPECT_THAT(members(second), ElementsAre(edges[1]));
    // The pick was added to the edge the collector already had and did not replace it. The order
    // of the two is left open.
    EXPECT_THAT(members(third), UnorderedElementsAre(edges[2], edges[3]));
    EXPECT_TRUE(undo_is_unlocked());
    SM_free(array);
}

TEST_F(CollectorDialogTest, ANewCollectorDeletedBeforeOkAddsNothing) {
    SC_EDGE_s** array = nullptr;
    int count = 0, mask = -1, error = -1;
    SC_EDGE_ui_option_s options{};
    SC_EDGE_ui_set_defult_options(&options);
    // Choosing a method makes the collector and its row, which the next line can then select by
    // label. The caller has no collectors here, so the new one is number 1.
    hx::user().choose("Collection Method", {"Chain Edges"});
    hx::select_row("Chain Edges 1");
    hx::user().press("Delete Collector").press("OK");
    EXPECT_EQ(SC_EDGE_ui_constructor(nullptr, &options, &count, &array, &mask, &error), MT_OK_RESPONSE);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(mask, 0);
    SM_free(array);
}

TEST_F(CollectorDialogTest, AnEmptyFacesCollectorBlocksOkAndCancelKeepsTheCollectors) {
    SC_FACE_s** array = nullptr;
    int count = 0, mask = -1, error = -1;
    SC_FACE_ui_option_s options{};
    SC_FACE_ui_set_defult_options(&options);
    hx::user().choose("Collection Method", {"Faces"});
    hx::select_row("Faces 1");
    // OK is refused and the dialog stays open, which is why Cancel has to follow. The cancel
    // response checked below shows that OK did not end the dialog.
    hx::user().press("OK").press("Cancel");
    EXPECT_EQ(SC_FACE_ui_constructor(nullptr, &options, &count, &array, &mask, &error), MT_CANCEL_RESPONSE);
    EXPECT_TRUE(journal().contains_fields("prompt", {"Select faces or delete collector"}));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(mask, 0);
    EXPECT_EQ(array, nullptr);
}

TEST_F(CollectorDialogTest, TheOptionsGreyTheMethodItemWhileTheirCollectorLives) {
    SC_EDGE_s** array = nullptr;
    int count = 0, mask = -1, error = -1;
    SC_EDGE_ui_option_s options{};
    SC_EDGE_ui_set_defult_options(&options);
    // With a single collector allowed, the whole method item goes grey while that collector
    // exists. The journal's "1, 0" is the greying and "1, 1" is the return after the deletion.
    options.single_collector = true;
    hx::user().choose("Collection Method", {"Edges"});
    hx::select_row("Edges 1");
    hx::user().press("Delete Collector").press("Cancel");
    EXPECT_EQ(SC_EDGE_ui_constructor(nullptr, &options, &count, &array, &mask, &error), MT_CANCEL_RESPONSE);
    EXPECT_TRUE(journal().has_subsequence({"mtChangeItemSensitivity", "Norvik::TL_tree_list::RemoveItem"}));
    const auto greying = journal().named("mtChangeItemSensitivity");
    ASSERT_GE(greying.size(), 2u);
    EXPECT_TRUE(journal().contains("mtChangeItemSensitivity", "1, 0"));
    EXPECT_TRUE(journal().contains("mtChangeItemSensitivity", "1, 1"));

    // One body: a Body Edges collector greys its entry until it is deleted.
    journal().clear();
    // Without that limit the item stays usable and one entry is switched instead: in "1, 4, 0" the
    // 4 is the Body Edges entry and the last number its sensitivity.
    options.single_collector = false;
    hx::user().choose("Collection Method", {"Body Edges"});
    hx::select_row("Body Edges 1");
    hx::user().press("Delete Collector").press("Cancel");
    SC_EDGE_ui_constructor(nullptr, &options, &count, &array, &mask, &error);
    EXPECT_TRUE(journal().contains("mtChangeSensWithinItem", "1, 4, 0"));
    EXPECT_TRUE(journal().contains("mtChangeSensWithinItem", "1, 4, 1"));
    EXPECT_EQ(array, nullptr);
}

TEST_F(CollectorDialogTest, AnIncompleteChainBlocksOkWithItsPrompt) {
    SC_EDGE_s** array = nullptr;
    int count = 0, mask = -1, error = -1;
    SC_EDGE_ui_option_s options{};
    SC_EDGE_ui_set_defult_options(&options);
    // The first collector is completed with a pick, so the chain below is the one thing left that
    // can block OK.
    hx::user().choose("Collection Method", {"Body Edges"}).select({block});
    hx::user().choose("Collection Method", {"Chain Edges"});
    // The number in a label runs over all collectors and not per method: the chain is the second
    // collector, so it is "Chain Edges 2".
    hx::select_row("Chain Edges 2");
    hx::user().press("OK").press("Cancel");
    EXPECT_EQ(SC_EDGE_ui_constructor(nullptr, &options, &count, &array, &mask, &error), MT_CANCEL_RESPONSE);
    EXPECT_TRUE(journal().contains_fields("prompt", {"Select start edge or delete collector"}));
    // Cancel drops the complete Body Edges collector too, so the caller's count stays at 0.
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(undo_is_unlocked());
}

TEST_F(CollectorDialogTest, ReversingTheStartDirectionChangesTheChain) {
    const auto& face_edges = hx::entity::find(faces[0])->edges;
    SC_input_data_s input{};
    SC_init_input_data(&input);
    // A chain takes the tag of its start edge here, not a count. Both edges come from one face.
    input.first = static_cast<int>(face_edges[0]);
    input.end_edge = face_edges[1];
    // Stored as false so that the reversal shows: the rule read back after OK must say true.
    input.start_direction = false;
    SC_create_data_s data{SC_EDGE_KIND_CHAIN, &input};
    auto** array = static_cast<SC_EDGE_s**>(SM_alloc(sizeof(SC_EDGE_s*)));
    array[0] = static_cast<SC_EDGE_s*>(OM_ask_class_descriptor(SC_EDGE_c)->create(SC_EDGE_c, &data));
    ASSERT_NE(array[0], nullptr);
    int count = 1, mask = -1, error = -1;
    SC_EDGE_ui_option_s options{};
    SC_EDGE_ui_set_defult_options(&options);
    hx::act_on_row(hx::TreeAction::Kind::menu, "Start Edge", "Reverse Start Direction");
    hx::user().press("OK");
    EXPECT_EQ(SC_EDGE_ui_constructor(nullptr, &options, &count, &array, &mask, &error), MT_OK_RESPONSE);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(mask, 2);
    int kind = SC_KIND_NONE;
    SC_input_data_s rule{};
    SC_init_input_data(&rule);
    // The descriptor holds its method table under a general type. The cast fits because the
    // descriptor asked is that of the edge collector class.
    const auto* methods = reinterpret_cast<const SC_EDGE_methods_s*>(OM_ask_class_descriptor(SC_EDGE_c)->methods);
    ASSERT_EQ(methods->ask_rule(array[0], &kind, &rule), 0);
    EXPECT_EQ(kind, SC_EDGE_KIND_CHAIN);
    EXPECT_TRUE(rule.start_direction);
    // A rule read back from a collector is released with its own function, unlike the input above,
    // which was filled by hand.
    SC_free_input_data(&rule);
    SM_free(array);
}

TEST_F(CollectorDialogTest, BadInputOpensNothingOrLeavesTheCollectorUntouched) {
    int count = 0, mask = -1, error = -1;
    SC_EDGE_s** none = nullptr;
    // Without options the constructor answers with Cancel before any dialog opens, yet it still
    // sets the mask to 0.
    EXPECT_EQ(SC_EDGE_ui_constructor(nullptr, nullptr, &count, &none, &mask, &error), MT_CANCEL_RESPONSE);
    EXPECT_FALSE(journal().contains("mtDialogExtended"));
    EXPECT_EQ(mask, 0);

    // A face collector handed to the edge dialog: reported, kept as it was.
    SC_input_data_s input{};
    SC_init_input_data(&input);
    tag_t seed[1] = {faces[0]};
    input.first = 1;
    input.objects = seed;
    SC_create_data_s data{SC_FACE_KIND_FACES, &input};
    // The host hands the pointer as it is: of another class than the dialog is for.
    auto* face = reinterpret_cast<SC_EDGE_s*>(OM_ask_class_descriptor(SC_FACE_c)->create(SC_FACE_c, &data));
    auto** array = static_cast<SC_EDGE_s**>(SM_alloc(sizeof(SC_EDGE_s*)));
    array[0] = face;
    count = 1;
    SC_EDGE_ui_option_s options{};
    SC_EDGE_ui_set_defult_options(&options);
    // Its row holds nothing the dialog could read: OK is refused until Cancel.
    hx::user().press("OK").press("Cancel");
    EXPECT_EQ(SC_EDGE_ui_constructor(nullptr, &options, &count, &array, &mask, &error), MT_CANCEL_RESPONSE);
    EXPECT_TRUE(journal().contains("error.internal", "Collection method is invalid for edit"));
    // The rejected collector stays in the caller's array with its count, its pointer and its
    // member, and the mask reports no change.
    EXPECT_EQ(count, 1);
    EXPECT_EQ(mask, 0);
    EXPECT_EQ(array[0], face);
    EXPECT_THAT(members(face), ElementsAre(faces[0]));
    EXPECT_TRUE(undo_is_unlocked());
    SM_free(array);
}

}  // namespace
