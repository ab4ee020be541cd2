// The working lists of a curve-on-surface run: search, insertion and
// deletion by index, and undo bringing them back with the model.
#include "curves/cos_fixture.h"
#include "hxcore/om_object.h"
#include "hxundo/undo.h"

using Norvik::COS_list;

namespace {

using CosListsTest = CosTest;

// The entry is in no list yet; COS_append or COS_edit_lists has to put it into one.
COS_list* point_entry(int region_pt_type, tag_t smart_pt, tag_t handle) {
    COS_list* e = COS_list::create(COS_LIST_FEATURE_RP);
    e->set_int(COS_list::region_pt_typeAttId, region_pt_type);
    e->set_tag(COS_list::smart_pt_tagAttId, smart_pt);
    e->set_tag(COS_list::handle_tagAttId, handle);
    return e;
}

TEST_F(CosListsTest, SearchFindsTheFirstMatchOrAnswersTheLength) {
    // Starts as a pointer that is neither null nor valid, so the check below proves that a search
    // in an empty list writes null. It must never be dereferenced.
    COS_list* found = reinterpret_cast<COS_list*>(1);
    EXPECT_EQ(COS_search_undo_data(&dlg_, COS_LIST_FEATURE_RP, COS_ATTR_SMART_PT_TAG, 7, &found), 0);
    EXPECT_EQ(found, nullptr);

    COS_list* a = point_entry(COS_PT_EDGE, 11, 21);
    COS_list* b = point_entry(COS_PT_EXISTING, 12, 22);
    COS_list* c = point_entry(COS_PT_EXISTING, 13, 23);
    for (COS_list* e : {a, b, c}) COS_append(&dlg_, COS_LIST_FEATURE_RP, e);
    // Only b is selected, so a search for the logical value 1 has one possible answer, index 1.
    b->set_logical(COS_list::selectedAttId, true);

    struct Case {
        const char* what;
        int list, attribute;
        std::int64_t value;
        int index;
        COS_list* entry;
    };
    // A miss answers the length: 3 for the filled list, 0 for the empty one and also 0 for a list
    // kind that does not exist. Entries b and c share the type COS_PT_EXISTING, so the search by
    // type must stop at index 1.
    const Case cases[] = {
        {"a tag", COS_LIST_FEATURE_RP, COS_ATTR_HANDLE_TAG, 23, 2, c},
        {"a negative type: the first of two", COS_LIST_FEATURE_RP, COS_ATTR_REGION_PT_TYPE, COS_PT_EXISTING, 1, b},
        {"a logical", COS_LIST_FEATURE_RP, COS_ATTR_SELECTED, 1, 1, b},
        {"no match", COS_LIST_FEATURE_RP, COS_ATTR_SMART_PT_TAG, 99, 3, nullptr},
        {"attribute kind 15 never matches", COS_LIST_FEATURE_RP, 15, 0, 3, nullptr},
        {"another list, empty", COS_LIST_SPLINE, COS_ATTR_COS_TAG, 0, 0, nullptr},
        {"an unknown list kind", 9, COS_ATTR_SMART_PT_TAG, 11, 0, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Starts at an entry that no case expects, so a search that leaves the output untouched
        // fails the comparison.
        COS_list* out = a;
        EXPECT_EQ(COS_search_undo_data(&dlg_, k.list, k.attribute, k.value, &out), k.index);
        EXPECT_EQ(out, k.entry);
    }
    // Goes from a point's tag to its handle: 12 is stored in b, whose handle is 22. An unknown
    // point gives the null tag.
    EXPECT_EQ(COS_ask_handle_tag(&dlg_, 12), 22u);
    EXPECT_EQ(COS_ask_handle_tag(&dlg_, 99), NULL_TAG);
}

TEST_F(CosListsTest, InsertClampsTheIndexAndDeleteOutsideTheListChangesNothing) {
    const auto& att = Norvik::COS_undo_data::feature_rpAttId;
    COS_list* a = point_entry(0, 1, 0);
    COS_list* b = point_entry(0, 2, 0);
    COS_list* c = point_entry(0, 3, 0);
    // The list grows as a, then b a, then b a c: index -5 is raised to 0, and 2 is the length at
    // that time.
    COS_edit_lists(&dlg_, att, a, 0, true);
    COS_edit_lists(&dlg_, att, b, -5, true);  // the front
    COS_edit_lists(&dlg_, att, c, 2, true);   // the end
    ASSERT_EQ(length(COS_LIST_FEATURE_RP), 3);
    EXPECT_EQ(entry(COS_LIST_FEATURE_RP, 0), b);
    EXPECT_EQ(entry(COS_LIST_FEATURE_RP, 2), c);

    // Deletion doesn't clamp as insertion does. If it did, index 3 would remove the last entry and
    // -1 the first.
    COS_edit_lists(&dlg_, att, nullptr, 3, false);
    COS_edit_lists(&dlg_, att, nullptr, -1, false);
    EXPECT_EQ(length(COS_LIST_FEATURE_RP), 3);

    // A deleted entry leaves the object manager with its list place.
    COS_edit_lists(&dlg_, att, nullptr, 1, false);
    EXPECT_EQ(length(COS_LIST_FEATURE_RP), 2);
    EXPECT_FALSE(OM_valid_pointer(a));
    EXPECT_EQ(entry(COS_LIST_FEATURE_RP, 1), c);
}

TEST_F(CosListsTest, UndoToAMarkBringsTheListsBack) {
    COS_append(&dlg_, COS_LIST_FEATURE_RP, point_entry(0, 1, 0));
    // Set after the first append, so that entry belongs to the state the undo must bring back, and
    // everything below does not.
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "lists");
    COS_list* kept = entry(COS_LIST_FEATURE_RP, 0);
    kept->set_logical(COS_list::lockedAttId, true);
    COS_append(&dlg_, COS_LIST_FEATURE_RP, point_entry(0, 2, 0));
    // Removes the entry that kept points to; from here on the test fetches entries by index and
    // leaves that pointer alone.
    COS_remove(&dlg_, COS_LIST_FEATURE_RP, 0);
    COS_append(&dlg_, COS_LIST_SPLINE, COS_list::create(COS_LIST_SPLINE));
    // The length is 1 both here and after the undo, so the tag tells the states apart: 2 is in the
    // list now, 1 must be back afterwards.
    ASSERT_EQ(length(COS_LIST_FEATURE_RP), 1);

    UNDO_QJ_undo_to_mark(mark, "lists");
    UNDO_QJ_delete_mark(mark, "lists");
    ASSERT_EQ(length(COS_LIST_FEATURE_RP), 1);
    EXPECT_EQ(entry(COS_LIST_FEATURE_RP, 0)->ask_smart_pt_tag(), 1u);
    // The flag was set after the mark, so the undo has to restore an entry's attributes as well as
    // its place.
    EXPECT_FALSE(entry(COS_LIST_FEATURE_RP, 0)->ask_locked());
    EXPECT_EQ(length(COS_LIST_SPLINE), 0);
}

TEST_F(CosListsTest, ClosingTheRunLeavesNoEntryDisplayObjectOrMark) {
    const std::size_t before = hx::om::live_object_count();
    curve({{0.2, 0.2}, {0.5, 0.6}, {0.8, 0.3}});
    pick(0.4, 0.4);
    // Makes sure the finished curve and the extra pick created objects; otherwise closing would
    // have nothing to clean up and the test would prove little.
    ASSERT_GT(hx::om::live_object_count(), before);
    COS_close_feature(&dlg_);
    EXPECT_EQ(dlg_.lists, nullptr);
    EXPECT_EQ(dlg_.add_mark, 0);
    EXPECT_TRUE(journal().contains("mark.deleted", "Add Curve on Surface"));
    EXPECT_TRUE(journal().contains("DISP_OBJ_delete_objects"));
    // The fixture closes again: a second close finds nothing to do.
}

}  // namespace
