// Trim-and-extend preview: the targets drawn translucent and given back
// exactly, the preview made on a fake feature record of its own, unchanged
// data only showing it again, a result that is the target or a host
// exception leaving no preview and no change, and the trace lines.
#include "feature_editing/trex_preview_classes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "hxcore/error.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxentity/entity_display.h"
#include "hxentity/qx.h"
#include "hxentity/topology.h"
#include "hxmodel/preview_body.h"
#include "hxpartdoc/part.h"
#include "hxsteps/sc_collector.h"
#include "hxuihelp/rdebug.h"
#include "hxundo/undo.h"
#include "support/host_fixture.h"

namespace {

// Sets up a sheet with two faces, a dialog record that names one target set, and a preview made on
// that record. The preview reads the record through its address, so a test steers it by changing
// ui after the preview exists, data_changed above all.
class TrexPreviewTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("sheets");
        hx::part::set_work_part(part);
        sheet = hx::topology::create_grid(part, 1, 2);
        // The application data is initialised before anything is filled in, and the data set
        // likewise, so that the fields not set here have defined values.
        TREX_init_appl_data(&ui.appl);
        const SC_rule_s rule{SC_RULE_BODY_EDGES, sheet, NULL_TAG, 0, 0, 0, nullptr};
        // The set and the array pointing to it come from SM_alloc because TearDown hands them to
        // TREX_free_appl_data. Memory from new or the stack must not be put there.
        auto* set = static_cast<TREX_data_set_s*>(SM_alloc(sizeof(TREX_data_set_s)));
        TREX_init_data_set(set);
        // The collector gathers the edges of the sheet through a rule, and the set stores the
        // collector's tag, not the object.
        set->collector = OM_ask_object_tag(SC_collectorFactory::from_rules(part, 1, &rule));
        std::strcpy(set->value, "25.0");
        ui.appl.n_target_sets = 1;
        ui.appl.target_sets = static_cast<TREX_data_set_s**>(SM_alloc(sizeof(TREX_data_set_s*)));
        ui.appl.target_sets[0] = set;
        // A formula and not a plain number, so that a value of 6 later proves that the field was
        // evaluated.
        std::strcpy(distance.text, "2*3");
        // The record holds the address of a pointer to the item, so that pointer has to be a
        // member that lives as long as the record. Both expression places lead to the same item.
        distance_address = &distance;
        ui.expression_items[0] = &distance_address;
        ui.expression_items[1] = &distance_address;
        // Without this the preview would take its data as unchanged and only try to show an
        // earlier one, which does not exist yet.
        ui.data_changed = true;
        preview = Norvik::TREX_PREVIEWFactory::object(&ui);
    }
    void TearDown() override {
        // A test may have deleted the preview already, so both the pointer and the object's
        // validity are checked. The preview goes before the application data, while the record it
        // refers to is still filled.
        if (preview != nullptr && OM_valid_pointer(preview)) OM_delete_object(preview);
        TREX_free_appl_data(&ui.appl);
        HostTest::TearDown();
    }
    // The list returned by the query belongs to the caller, so it is copied into the vector and
    // then freed.
    std::vector<tag_t> faces() {
        int count = 0;
        tag_t* list = nullptr;
        QX_body_ask_faces_sm(sheet, &count, &list);
        std::vector<tag_t> out(list, list + count);
        SM_free(list);
        return out;
    }
    static int translucency(tag_t entity) {
        // Starts at -1, which no test expects, so a read that sets nothing is noticed.
        int value = -1;
        ES_read_translucency(entity, &value);
        return value;
    }

    tag_t part = NULL_TAG, sheet = NULL_TAG;
    TREX_ui_data_s ui{};
    TREX_exp_item_s distance{};
    TREX_exp_item_s* distance_address = nullptr;
    Norvik::TREX_PREVIEW* preview = nullptr;
};

TEST_F(TrexPreviewTest, TargetsAreDrawnThroughAndGivenBackExactly) {
    const std::vector<tag_t> sheet_faces = faces();
    ASSERT_EQ(sheet_faces.size(), 2u);
    // One face starts at 30 and the other at 0, so giving back a fixed value for all of them would
    // fail.
    ES_write_translucency(sheet_faces[1], 30);
    struct Case {
        const char* what;
        std::vector<tag_t> targets;
        std::vector<int> during;  // body, face 0, face 1
    };
    int n_edges = 0;
    tag_t* edges = nullptr;
    QX_body_ask_edges_sm(sheet, &n_edges, &edges);
    ASSERT_GT(n_edges, 0);
    const tag_t edge = edges[0];
    SM_free(edges);
    const tag_t curve = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
    // MEDIUM is 128 here. For a body target the body gets 128 and its faces 254, replacing even
    // the 30. For a face target that face alone gets 128, while the body and the other face keep
    // theirs. An edge or curve changes nothing.
    const Case cases[] = {
        {"a body: its faces fully translucent, the body at the dialog's value", {sheet}, {128, 254, 254}},
        {"a face: only the face", {sheet_faces[0]}, {0, 128, 30}},
        {"an edge and a curve are no targets", {edge, curve}, {0, 0, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<int> before = {translucency(sheet), translucency(sheet_faces[0]), translucency(sheet_faces[1])};
        // Reversing is switched on before the targets are set, so they are drawn translucent at
        // once. Switching it off must bring back the three values read beforehand.
        preview->set_reverse_translucency(true);
        preview->set_targets(static_cast<int>(c.targets.size()), c.targets.data(), TREX_PREVIEW_TRANSLUCENCY_MEDIUM);
        EXPECT_EQ((std::vector<int>{translucency(sheet), translucency(sheet_faces[0]), translucency(sheet_faces[1])}),
                  c.during);
        preview->set_reverse_translucency(false);
        EXPECT_EQ((std::vector<int>{translucency(sheet), translucency(sheet_faces[0]), translucency(sheet_faces[1])}),
                  before);
        // Clears the targets, so that the next case starts without those of this one.
        preview->set_targets(0, nullptr, TREX_PREVIEW_TRANSLUCENCY_MEDIUM);
    }
}

TEST_F(TrexPreviewTest, NewTargetsKeepTheirTranslucencyUntilReversed) {
    // The opposite order to the test above: the targets come first and stay at 0 until reversing
    // is switched on, which then applies the level given here.
    preview->set_targets(1, &sheet, TREX_PREVIEW_TRANSLUCENCY_HIGH);
    EXPECT_EQ(translucency(sheet), 0);
    EXPECT_FALSE(preview->ask_reverse_translucency());
    preview->set_reverse_translucency(true);
    EXPECT_EQ(translucency(sheet), TREX_PREVIEW_TRANSLUCENCY_HIGH);
    EXPECT_TRUE(preview->is_reversed());
}

TEST_F(TrexPreviewTest, ReversedOnlyWithTargets) {
    preview->set_reverse_translucency(true);
    // The wish to reverse is remembered without targets, but is_reversed reports true only when
    // something has actually been drawn that way.
    EXPECT_TRUE(preview->ask_reverse_translucency());
    EXPECT_FALSE(preview->is_reversed());
}

TEST_F(TrexPreviewTest, APreviewIsMadeOnAFakeFeatureRecordAndShown) {
    // The preview puts a feature record of its own into the dialog's data while it runs, so the
    // pointer is saved to check that it is put back.
    Norvik::FEATURE_RECORD* dialogs_feature = ui.appl.feature;
    EXPECT_TRUE(preview->do_preview());
    EXPECT_EQ(ui.appl.feature, dialogs_feature) << "the dialog's feature comes back";
    EXPECT_EQ(ui.preview_in_progress, 0);
    EXPECT_DOUBLE_EQ(distance.value, 6) << "the current expression field is evaluated";
    // A copy and not a reference, so that the first kernel body can still be compared after the
    // second preview has replaced it.
    const auto bodies = hx::preview::bodies();
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_FALSE(bodies[0].blanked);
    EXPECT_TRUE(journal().contains("trex.labels")) << "the result carries the fake feature's labels";
    EXPECT_FALSE(preview->is_object_in_preview(sheet)) << "the target is not the preview";

    // A second preview replaces the kernel body the preview body shows.
    EXPECT_TRUE(preview->do_preview());
    ASSERT_EQ(hx::preview::bodies().size(), 1u);
    EXPECT_NE(hx::preview::bodies()[0].kernel_body, bodies[0].kernel_body);
    EXPECT_FALSE(JQ_ENTITY_is(bodies[0].kernel_body)) << "the previous kernel body is deleted";

    OM_delete_object(preview);
    // Set to null after the delete, so that TearDown does not touch the object again.
    preview = nullptr;
    EXPECT_TRUE(hx::preview::bodies().empty()) << "destroying the preview deletes its body";
}

// A host error while the display setting is put back leaves no preview
// body behind; the error is passed on to the delete.
TEST_F(TrexPreviewTest, DeletingThePreviewPastAHostErrorStillDeletesItsBody) {
    ASSERT_TRUE(preview->do_preview());
    ASSERT_EQ(hx::preview::bodies().size(), 1u);
    // The next call that sets a translucency throws, and it comes during the delete. The exception
    // has to reach the caller, yet the body must be gone all the same.
    hx::program_next("JAX_UI_VISUAL_set_translucency").throws(4711);
    EXPECT_ANY_THROW(preview->delete_preview());
    EXPECT_TRUE(hx::preview::bodies().empty());
}

// The host cannot drop the temporary mark with the later ones: the preview
// keeps its body and the mark is deleted alone, none left behind.
TEST_F(TrexPreviewTest, APreviewWhoseMarkCannotBeDroppedKeepsItsBodyAndLeavesNoMark) {
    struct Case {
        const char* what;
        std::function<void()> program;
    };
    const Case cases[] = {
        {"an error code", [] { hx::program_next("UNDO_QJ_delete_to_mark").returns(1); }},
        {"a host exception", [] { hx::program_next("UNDO_QJ_delete_to_mark").throws(4711); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set again for each case, so that do_preview makes a new preview and does not merely show
        // the one left by the case before.
        ui.data_changed = true;
        journal().clear();
        c.program();
        EXPECT_TRUE(preview->do_preview());
        EXPECT_EQ(hx::preview::bodies().size(), 1u);
        EXPECT_FALSE(journal().contains("mark.undone")) << "the preview's changes stay";
        EXPECT_TRUE(journal().contains("UNDO_QJ_delete_mark")) << "the mark goes alone";
        UNDO_QJ_mark_pair_t* marks = nullptr;
        int count = -1;
        // The query allocates the list, which is freed before the count is checked. The count
        // starts at -1, so a 0 can only have come from the query.
        ASSERT_EQ(UNDO_QJ_ask_mark_list(0, &marks, &count), 0);
        SM_free(marks);
        EXPECT_EQ(count, 0) << "no invisible mark is left";
    }
}

TEST_F(TrexPreviewTest, UnchangedDataOnlyShowsThePreviewAgain) {
    ui.data_changed = false;
    EXPECT_FALSE(preview->do_preview()) << "no preview yet";
    EXPECT_EQ(journal().count("TREX_create_trim_extend"), 0u);
    ui.data_changed = true;
    ASSERT_TRUE(preview->do_preview());
    // Hiding the preview first makes the last check meaningful: the unchanged data must unhide the
    // same body without a new trim and extend.
    preview->display_or_hide_preview(false);
    ui.data_changed = false;
    journal().clear();
    EXPECT_TRUE(preview->do_preview());
    EXPECT_EQ(journal().count("TREX_create_trim_extend"), 0u);
    EXPECT_FALSE(hx::preview::bodies().at(0).blanked);
}

TEST_F(TrexPreviewTest, AFailedPreviewLeavesNothing) {
    const tag_t target_kernel_body = ES_solid_ask_keldon_tag(sheet);
    struct Case {
        const char* what;
        std::function<void()> program;
    };
    // Four ways to fail: the operation gives back the target's own kernel body, gives none,
    // returns an error code or throws. The first matters most, since cleaning up the result as
    // usual would delete the user's target.
    const Case cases[] = {
        {"the target itself", [&] { hx::program_next("TREX_create_trim_extend").returns(0).out(1, target_kernel_body); }},
        {"no body", [] { hx::program_next("TREX_create_trim_extend").returns(0); }},
        {"an error code", [] { hx::program_next("TREX_create_trim_extend").returns(TREX_ERR_NO_TOOLS); }},
        {"a host exception", [] { hx::program_next("TREX_create_trim_extend").throws(TREX_ERR_BAD_DATA); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        journal().clear();
        c.program();
        EXPECT_FALSE(preview->do_preview());
        EXPECT_TRUE(hx::preview::bodies().empty());
        EXPECT_TRUE(journal().contains("mark.undone")) << "the temporary mark is undone";
        EXPECT_EQ(ui.preview_in_progress, 0);
        // The dialog had no feature before, so null shows that the preview's own record has been
        // taken out again after the failure, by exception included.
        EXPECT_EQ(ui.appl.feature, nullptr);
        EXPECT_TRUE(JQ_ENTITY_is(target_kernel_body)) << "the target is never deleted";
    }
}

TEST_F(TrexPreviewTest, NoDialogRecordOrFeatureModelMeansNoPreview) {
    // A preview without a dialog record is allowed to exist, but has nothing to work from and must
    // return false. The second half keeps the record and takes away the part's feature model
    // instead.
    Norvik::TREX_PREVIEW* orphan = Norvik::TREX_PREVIEWFactory::object(nullptr);
    EXPECT_FALSE(orphan->do_preview());
    OM_delete_object(orphan);
    hx::program_next("PART_ask_cm_part_of_part").returns(NULL_TAG);
    EXPECT_FALSE(preview->do_preview());
    // The count covers both attempts: each must stop before the operation is called.
    EXPECT_EQ(journal().count("TREX_create_trim_extend"), 0u);
}

TEST_F(TrexPreviewTest, TraceLinesOnlyAtACheckingLevelWithTheFlag) {
    struct Case {
        int level;
        int flag;
        bool traced;
    };
    for (const Case& c : {Case{0, 1, false}, Case{1, 0, false}, Case{1, 1, true}}) {
        SCOPED_TRACE(std::to_string(c.level) + " " + std::to_string(c.flag));
        journal().clear();
        MACH__checking_level = c.level;
        hx::set_debug_flag("TREX_preview", c.flag);
        preview->do_preview();
        // The global level is put back before the checks, so that neither they nor later tests run
        // with it raised.
        MACH__checking_level = 0;
        EXPECT_EQ(journal().contains("syslog", "TREX_preview: Starting preview"), c.traced);
        EXPECT_EQ(journal().contains("syslog", "TREX_preview: Operation succeded"), c.traced);
    }
}

// The dialog frees its record once the preview is gone; an undo that brings
// the preview back must not lead it to the freed record.
TEST_F(TrexPreviewTest, APreviewBroughtBackByUndoReadsNoFreedRecord) {
    auto* record = static_cast<TREX_ui_data_s*>(SM_alloc(sizeof(TREX_ui_data_s)));
    // A copy of the bytes, so the new record shares the target sets with ui. That is why only the
    // record itself is freed below; the shared sets are left to TearDown.
    std::memcpy(static_cast<void*>(record), &ui, sizeof ui);
    Norvik::TREX_PREVIEW* shown = Norvik::TREX_PREVIEWFactory::object(record);
    // The mark is set after the object is made but before it is used and deleted. Undoing to it
    // therefore reverses the delete and not the creation.
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "dialog");
    EXPECT_TRUE(shown->do_preview());
    OM_delete_object(shown);
    SM_free(record);
    UNDO_QJ_undo_to_mark(mark, "dialog");
    ASSERT_TRUE(OM_valid_pointer(shown)) << "the undo brings the preview back";
    // The record is freed by now, so the restored object must have dropped its address. Returning
    // false shows that it found no record and did not follow the old pointer.
    EXPECT_FALSE(shown->do_preview()) << "no record to preview from";
    UNDO_QJ_delete_mark(mark, "dialog");
    OM_delete_object(shown);
}

}  // namespace
