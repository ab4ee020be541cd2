// The sweep edit menu: the entries each feature is offered, what OK, Cancel
// and the instance options leave on the model, and the checks at its end.
#include <string>

#include "hxmodel/iset.h"
#include "hxpartdoc/update.h"
#include "sweep_fixture.h"

namespace {

// Runs the whole sweep edit menu and checks its entries, its response and what it leaves on the
// model. Each test builds a sweep, queues menu choices together with the answers for the dialogs
// they open, and calls the menu once per sweep. A response of 3 is OK and 2 is Cancel. An edit
// that goes through logs the feature for update; one that is cancelled or fails its final check is
// rolled back and logs nothing. Values are therefore read from the stored expressions after the
// menu has returned, not from the editing record.
class SweepMenuTest : public SweepTest {};

TEST_F(SweepMenuTest, EntriesFollowTheFeature) {
    struct Case {
        const char* what;
        int type, version;
        bool offsets, instance, sketch_strings, cut, trimmed;
        // The entries as one quoted string, with a star after each entry, in the order in which
        // the menu shows them.
        const char* expected;
    };
    // The rows of type 107 differ only in their offsets: with offsets there is something to edit,
    // so Feature Parameters appears. The trimmed revolution of version 40 is offered Reattach,
    // while the trimmed extrusion of version 180 gets Edit Trim to Face.
    const Case cases[] = {
        {"extrusion", 102, 180, false, false, false, false, false,
         "\"Feature Parameters*Edit Tolerances*Edit Direction*Edit Defining String*Replace Defining String*\""},
        {"sweep along guide without offsets", 300, 180, false, false, false, false, false,
         "\"Edit Tolerances*Edit Defining String*Replace Defining String*\""},
        {"through bodies without offsets", 107, 180, false, false, false, false, false,
         "\"Edit Tolerances*Edit Direction*Edit Defining String*Replace Defining String*\""},
        {"through bodies with offsets", 107, 180, true, false, false, false, false,
         "\"Feature Parameters*Edit Tolerances*Edit Direction*Edit Defining String*Replace Defining String*\""},
        {"trimmed between non-planar faces", 106, 180, false, false, false, false, true,
         "\"Edit Tolerances*Edit Direction*Edit Defining String*Replace Defining String*Edit Trim to Face*\""},
        {"trim to body", 109, 180, false, false, false, false, false,
         "\"Feature Parameters*Edit Tolerances*Edit Direction*Edit Defining String*Replace Defining String*"
         "Edit Trim to Body*\""},
        {"old trimmed revolution", 202, 40, false, false, false, false, true,
         "\"Feature Parameters*Edit Tolerances*Edit Direction*Edit Defining String*Replace Defining String*"
         "Reattach*\""},
        {"sketch strings and a cut", 102, 180, false, false, true, true, false,
         "\"Feature Parameters*Edit Tolerances*Edit Direction*Edit Defining String*Replace Defining String*"
         "Edit Sketch Dimension*Redefine Region Point*\""},
        {"instance", 102, 180, false, true, false, false, false,
         "\"Feature Parameters*Edit Tolerances*Edit Direction*Edit Defining String*Replace Defining String*"
         "Instance Array Dialog*Clock Instance*\""},
        {"tube", 400, 180, false, false, false, false, false,
         "\"Feature Parameters*Edit Tolerances*Edit Defining String*Replace Defining String*\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The entries are read from the last menu in the journal, so clearing it keeps a case that
        // shows no menu from passing on the one before.
        journal().clear();
        hx::sweep::FeatureSpec shape;
        shape.type = c.type;
        shape.version = c.version;
        // Both offsets are set together; a case without them leaves the texts as FeatureSpec made
        // them.
        if (c.offsets) shape.offsets[0] = "1", shape.offsets[1] = "2";
        if (c.sketch_strings) shape.stored.sketch_strings = {curves[0]};
        if (c.trimmed) shape.stored.trim_faces = {curves[1]};
        shape.stored.cut = c.cut;
        Norvik::FEATURE_RECORD* frec = make_sweep(shape);
        if (c.sketch_strings) hx::program("CMP_ask_logged_by_strings").out(3, 1);
        if (c.instance) {
            const tag_t array = hx::iset::create_array(feature, ISET_KIND_LINEAR, 2, "Array");
            // From here the menu is opened on the first instance of the array and no longer on the
            // sweep itself, which is what adds the two instance entries.
            frec = hx::feature::record(hx::iset::find_array(array)->instances.at(0));
        }
        // Cancel at once: the case is about the entries, so no option is chosen and the menu
        // returns 2.
        hx::user().answer(2);
        EXPECT_EQ(edit(frec), 2);
        EXPECT_EQ(menu_entries(), c.expected);
        // The scripted result would otherwise reach the cases after this one, which have no sketch
        // strings.
        hx::clear_program("CMP_ask_logged_by_strings");
    }
}

TEST_F(SweepMenuTest, FeatureParametersThenOkWritesTheLimitAndUpdates) {
    Norvik::FEATURE_RECORD* frec = make_sweep();
    // Two confirmations are needed: OK closes the parameter dialog, and the 3 then accepts the
    // menu.
    hx::user().choose("Feature Parameters").set("End Distance", "25").press("OK").answer(3);
    EXPECT_EQ(edit(frec), 3);
    // The limit is read from the expression of the stored parameters, so 25 must have reached the
    // model and not just the record.
    EXPECT_DOUBLE_EQ(value_of(parms->limit_exps[1]), 25);
    EXPECT_TRUE(journal().contains("UPDATE_log_object_to_update"));
    // The update is logged between setting the undo mark and deleting it, so the mark covers the
    // change until it has been logged.
    EXPECT_TRUE(journal().has_subsequence({"CMERR_set_temp_undo_mark", "UPDATE_log_object_to_update",
                                          "CMERR_delete_to_mark"}));
}

TEST_F(SweepMenuTest, ClockInstanceThenOkLogsNothing) {
    make_sweep();
    const tag_t array = hx::iset::create_array(feature, ISET_KIND_LINEAR, 3, "Array");
    Norvik::FEATURE_RECORD* instance = hx::feature::record(hx::iset::find_array(array)->instances.at(0));
    hx::user().choose("Clock Instance").set("DXC", "1").set("DYC", "2").press("OK").answer(3);
    EXPECT_EQ(edit(instance), 3);
    EXPECT_TRUE(journal().contains("clock_instance"));
    // The menu ends with OK, yet clocking an instance does not count as a change of the sweep and
    // logs no update.
    EXPECT_FALSE(journal().contains("UPDATE_log_object_to_update"));
    EXPECT_TRUE(journal().contains("SWEEP__free_ap"));
}

TEST_F(SweepMenuTest, CancelInsideAnOptionRollsEverythingBack) {
    Norvik::FEATURE_RECORD* frec = make_sweep();
    // This first option is completed with OK, so 25 is already written when the next one is
    // cancelled.
    hx::user().choose("Feature Parameters").set("End Distance", "25").press("OK");
    // The 2 cancels the tolerance dialog, and no answer for the menu follows: the Cancel inside
    // the option ends the whole edit.
    hx::user().choose("Edit Tolerances").answer(2);
    EXPECT_EQ(edit(frec), 2);
    EXPECT_DOUBLE_EQ(value_of(parms->limit_exps[1]), 10) << "the end distance written before comes back";
    EXPECT_TRUE(journal().contains("sweep_edit_menu_cleanup"));
    EXPECT_FALSE(journal().contains("UPDATE_log_object_to_update"));
}

TEST_F(SweepMenuTest, ChangedSweepWithoutSectionEndsWithItsErrorAndRollsBack) {
    Norvik::FEATURE_RECORD* frec = make_sweep();
    // A lambda cannot capture a class member by name, so the tag is copied to a local first.
    const tag_t edited = feature;
    // The defining-string editor takes every section curve away.
    hx::program("SWEEP_edit_str_object").out(1, -2).does([edited] {
        hx::sweep::stored(edited)->sections.clear();
    });
    hx::user().choose("Edit Defining String").answer(3);
    // The response is still 3 although the edit was rolled back. A caller cannot tell from the
    // response alone that the change was kept.
    EXPECT_EQ(edit(frec), 3);
    EXPECT_TRUE(journal().contains("CMERR_print_error", std::to_string(SWEEP_ERR_NO_SECTION)));
    EXPECT_TRUE(journal().contains("sweep_edit_menu_cleanup"));
    EXPECT_FALSE(journal().contains("UPDATE_log_object_to_update"));
}

TEST_F(SweepMenuTest, GuideWithoutSnapshotDirectionAsksTheDirectionOnce) {
    hx::sweep::FeatureSpec shape;
    shape.type = SWEEP_TYPE_ALONG_GUIDE;
    shape.offsets[0] = "0", shape.offsets[1] = "1";
    // The shape names no sections, so make_sweep gives it the four fixture curves, and two of
    // these serve as guides as well.
    shape.stored.guides = {curves[2], curves[3]};
    // Zero flags mean that no direction was stored for the guide, which is why the menu has to ask
    // for it.
    shape.stored.guide_flags = 0;
    Norvik::FEATURE_RECORD* frec = make_sweep(shape);
    // The two tolerances make the sweep changed and the 3 accepts the menu. Only then does the
    // direction question come, answered with Change Direction.
    hx::user().choose("Edit Tolerances").type({"0.02", "0.01"}).answer(3).choose("Change Direction");
    EXPECT_EQ(edit(frec), 3);
    EXPECT_EQ(journal().count("SWEEP_reverse_array"), 2u) << "the guide, then the stored section";
    EXPECT_TRUE(journal().contains("UPDATE_log_object_to_update"));
}

TEST_F(SweepMenuTest, ReplaceDefiningStringCancelledCancelsTheWholeEdit) {
    Norvik::FEATURE_RECORD* frec = make_sweep();
    // As with the other options, Cancel in the dialog needs no further answer for the menu.
    hx::user().choose("Replace Defining String").press("Cancel");
    EXPECT_EQ(edit(frec), 2);
    EXPECT_TRUE(journal().contains("mtDialogExtended", "Replace Defining Objects"));
    EXPECT_FALSE(journal().contains("SWEEP__replace_string_objects"));
    EXPECT_FALSE(journal().contains("UPDATE_log_object_to_update"));
}

TEST_F(SweepMenuTest, RedefineRegionPointTakesTheOldMarkerAwayBeforeAsking) {
    hx::sweep::FeatureSpec shape;
    shape.stored.cut = true;
    Norvik::FEATURE_RECORD* frec = make_sweep(shape);
    // The 2 gives up the request for a new position, so the marker of the old point has to come
    // back.
    hx::user().choose("Redefine Region Point").answer(2);
    edit(frec);
    // The old point is marked again with the marker it was shown with.
    EXPECT_TRUE(journal().has_subsequence({"gt502", "gt1050"}));
    EXPECT_TRUE(journal().contains_fields("gt502", {"-1", "3"}));
}

TEST_F(SweepMenuTest, DimensionsThatCannotShowAbandonTheParameters) {
    Norvik::FEATURE_RECORD* frec = make_sweep();
    // The scripted error makes showing the dimensions fail, and the parameter dialog must then not
    // open at all, as the last check confirms.
    hx::program("DIM_FEAT_feature").out(2, 670305);
    hx::user().choose("Feature Parameters").answer(2);
    EXPECT_EQ(edit(frec), 2);
    EXPECT_TRUE(journal().contains("CMERR_print_error", "670305"));
    EXPECT_FALSE(journal().contains("mtDialogExtended"));
}

}  // namespace
