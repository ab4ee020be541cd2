// R-Odid's entry points and dialog run: what the first run shows and what a
// later run keeps, what each way of leaving the dialog does, Apply and the
// host's Undo, host exceptions taken back whole, the take-over of what the
// user selected before, and the edit entry's refusals. The engine behind the
// dialog is replaced by a recording double.
#include <gmock/gmock.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "earlier_release/freeform/xfm_ui_engine.h"
#include "frame/modifysrf_ui.h"
#include "hxcore/error.h"
#include "hxcore/om_object.h"
#include "hxdialog/mt_inspect.h"
#include "hxdialog/pscm.h"
#include "hxfeature/fmi.h"
#include "hxentity/entity.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/modifysrf.h"
#include "hxpartdoc/exp.h"
#include "hxundo/undo.h"
#include "hxuihelp/help.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

constexpr int kFalloff = 5;  // a switch of an option family the engine serves
constexpr int kSelectionItem = 76;

// What the dialog asked of the engine, and what a test lets a press of an
// option item do.
struct Recorder {
    // Names of the engine operations in the order they ran. Presses of option items are not listed
    // here, as item_action adds no entry.
    std::vector<std::string> calls;
    std::vector<tag_t> added;
    // Copied from the session's data when the engine is started and not owned here. Once the
    // dialog is gone it may only be tested for validity, not dereferenced.
    Norvik::OM::Object* edit_list = nullptr;
    // Empty by default, so a press then does nothing. Handlers may capture a test's locals by
    // reference, which holds because they run inside the entry point the test calls.
    std::function<void(DLG_cb_data_s*, XFM_DATA_s*, int item)> on_item;
};

// The engine's lambdas capture nothing, so they reach their state through this one object. It
// outlives a test and has to be reset in SetUp.
Recorder& recorder() {
    static Recorder r;
    return r;
}

// Answers 0 so that an engine operation can record itself and return in one statement.
int note(const char* what) {
    recorder().calls.emplace_back(what);
    return 0;
}

// Starts from the no-method engine, so an operation that is not replaced below keeps that engine's
// answer instead of being left unset.
XFM_engine_s recording_engine() {
    XFM_engine_s e = XFM_no_method_engine();
    e.start = [](XFM_DATA_s* data) {
        recorder().edit_list = data->edit_list;
        return note("start");
    };
    e.complete = [](XFM_DATA_s*) { return note("complete"); };
    e.cancel = [](XFM_DATA_s*) { return note("cancel"); };
    e.undo_update = [](XFM_DATA_s*) { return note("undo_update"); };
    e.add_selected_entity = [](int, FEATURE_RECORD_p_t, tag_t entity, XFM_DATA_s*) {
        recorder().added.push_back(entity);
        return note("add_selected_entity");
    };
    e.item_action = [](DLG_cb_data_s* dialog, XFM_DATA_s* data, int item, QJUI_value_cb_s*) {
        // An exception thrown by the handler passes straight through to whoever called the engine;
        // the host exception test injects its error this way.
        if (recorder().on_item) recorder().on_item(dialog, data, item);
        return 0;
    };
    return e;
}

bool called(const std::string& what) {
    const auto& calls = recorder().calls;
    return std::find(calls.begin(), calls.end(), what) != calls.end();
}

// Judges by the return code alone and drops the value: a tag counts as existing when the host can
// still evaluate it. This is how the tests see whether a change was kept or rolled back.
bool exists(tag_t expression) {
    double value = 0;
    return EXP_ask_value_of_exp(expression, &value) == 0;
}

class XformTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // Clears what the previous test left in the shared recorder, including a handler that may
        // refer to that test's locals.
        recorder() = Recorder{};
        XFM_engine() = recording_engine();
        skip_balance_check("visible undo marks");
    }
    void TearDown() override {
        // The engine is one shared slot, so the recording double is taken out again before the
        // base class tears the host down.
        XFM_engine() = XFM_no_method_engine();
        HostTest::TearDown();
    }
    // An R-Odid feature on the first face of a sheet, saved with `save_method`.
    tag_t xform_feature(tag_t sheet, int save_method = 0) {
        // The sheet must have at least one face, because front() on an empty list is undefined.
        const hx::entity::Entity* face = hx::entity::find(hx::entity::find(sheet)->faces.front());
        MODIFYSRF_data_t* record = nullptr;
        // The same call allocates and frees the record, depending on its first argument; the
        // record must stay alive until MODIFYSRF_create_frec has read it.
        MODIFYSRF_init_api_data(MODIFYSRF_INIT_CREATE, 0, &record);
        record->type = MODIFYSRF_TYPE_XFORM;
        record->face = face->kernel;
        record->body = hx::entity::find(sheet)->kernel;
        // The edit dialog later shows this value in item 67, so a feature saved with 1 opens with
        // "1" there.
        record->edit_option = save_method;
        FEATURE_RECORD_p_t feature = nullptr;
        int error = 0;
        MODIFYSRF_create_frec(record, &feature, &error);
        // Freed before the error is looked at, so a failed creation does not keep the record.
        MODIFYSRF_init_api_data(MODIFYSRF_INIT_FREE, 0, &record);
        EXPECT_EQ(error, 0);
        return feature ? feature->Tag() : NULL_TAG;
    }
    // As a plain member the part is constructed with the fixture object, before SetUp runs.
    FixturePart part{"xform"};
};

// Three runs in a row, each starting from what the one before left. All of them end with Cancel,
// so the dialog's settings are shown to survive even when the edit itself is dropped.
TEST_F(XformTest, FirstRunShowsTheDefaultsAndTheNextRunWhatTheFirstLeft) {
    // Steps are queued here and played while EPE_ui_main has the dialog open. A run's script must
    // therefore be complete, with a press that closes the dialog, before the entry point is
    // called.
    hx::user().inspect([] {
        const auto dialog = hx::dialog::current();
        EXPECT_EQ(dialog.title, "R-Odid");
        EXPECT_EQ(dialog.cue, "Select curve or surface to start editing");
        struct Shown {
            int item;
            const char* value;
        } shown[] = {{1, "0"}, {13, "1"}, {21, "0"}, {25, "1"}, {53, "20"}, {55, "20"}, {58, "80"},
                     {60, "80"}, {69, "2"}, {70, "2"}, {71, "2"}, {72, "2"}};
        for (const Shown& s : shown) EXPECT_EQ(dialog.at(s.item).value, s.value) << "item " << s.item;
        // For items with entries the value is a position in the list: item 21 at "0" stands on
        // "0.5", and item 69 at "2" stands on "G1".
        EXPECT_EQ(dialog.at(21).entries.front(), "0.5");
        EXPECT_EQ(dialog.at(69).entries[2], "G1");
    });
    hx::user().set(13, "4").set(19, "1").press("Cancel");  // Y Direction, micro positioning on
    EPE_ui_main();

    hx::user().inspect([] {
        const auto dialog = hx::dialog::current();
        EXPECT_EQ(dialog.at(13).value, "4");
        EXPECT_EQ(dialog.at(19).value, "1");
        EXPECT_TRUE(dialog.at(25).sensitive) << "a straight direction steps";
    });
    // Item 25 gets its value while direction 4 still leaves it sensitive; only then is the
    // direction changed.
    hx::user().set(25, "2.5").set(13, "9").press("Cancel");  // Arbitrary Direction
    EPE_ui_main();

    hx::user().inspect([] {
        const auto dialog = hx::dialog::current();
        // Of the two values set in the second run only the step of 2.5 comes back. Direction 9 is
        // replaced by 1, and item 25 is insensitive with it.
        EXPECT_EQ(dialog.at(13).value, "1") << "an arbitrary direction comes back as View Plane";
        EXPECT_EQ(dialog.at(25).value, "2.5");
        EXPECT_FALSE(dialog.at(25).sensitive);
    });
    hx::user().press("Cancel");
    EPE_ui_main();
}

// The dialog's rows as built: places relative to other items with their
// offsets in dialog units (1 below, 2 right of, 3 stretched to the right
// edge), and the spin fields' last flag (0 for the degree and patch fields,
// 1 for the fair window and the lock flexibility).
TEST_F(XformTest, TheDialogIsBuiltWithItsLayoutAndSpinFlags) {
    hx::user().inspect([] {
        const auto dialog = hx::dialog::current();
        using A = std::vector<std::array<int, 3>>;
        // Each triple is relation, other item, offset. Item 15 with {1, 3, 6} and {2, 12, 4} sits
        // 6 units below item 3 and 4 units to the right of item 12. The last row expects item 0 to
        // have no attachment at all.
        struct Placed {
            int item;
            A attachments;
        } placed[] = {
            {3, {{2, 0, 4}}},
            {4, {{1, 3, 6}}},
            {66, {{1, -1, 25}, {2, 3, 10}}},
            {15, {{1, 3, 6}, {2, 12, 4}}},
            {23, {{1, 12, 4}, {2, 18, 4}}},
            {34, {{2, 33, 6}}},
            {39, {{2, 38, 0}, {3, -1, 0}}},
            {46, {{2, 45, 10}}},
            {50, {{2, 49, 0}, {3, -1, 0}}},
            {64, {{2, 63, 10}}},
            {0, {}},
        };
        for (const Placed& p : placed) EXPECT_EQ(dialog.at(p.item).attachments, p.attachments) << "item " << p.item;
        // Item 25 is the odd one out: it belongs to neither group of spin fields and is expected
        // to report -1.
        struct Spin {
            int item, flag;
        } spins[] = {{44, 0}, {45, 0}, {46, 0}, {47, 0}, {31, 1}, {35, 1}, {62, 1}, {65, 1}, {25, -1}};
        for (const Spin& k : spins) EXPECT_EQ(dialog.at(k.item).spin_flag, k.flag) << "item " << k.item;
    });
    // Inspecting does not close the dialog, so the script still needs a button.
    hx::user().press("Cancel");
    EPE_ui_main();
}

// Only OK reaches the engine's complete. Cancel and Back reach its cancel, and both groups run an
// update. The negative results leave without either call and without an update, yet the list
// object and the help context are released in each case.
TEST_F(XformTest, EachWayOfLeavingCompletesCancelsOrLeavesAndReleasesTheSession) {
    struct Case {
        const char* what;
        int end_code;  // ended from an option item; 1: by pressing OK, 2 Cancel, 3 Back; 5 reopens
        bool complete, cancel, update, reopened;
    } cases[] = {
        {"OK", 1, true, false, true, false},        {"Cancel", 2, false, true, true, false},
        {"Back", 3, false, true, true, false},      {"result -1", -1, false, false, false, false},
        {"result -7", -7, false, false, false, false}, {"result 5", 5, false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The flags below are read from accumulated calls and journal entries, so both are emptied
        // for each case.
        recorder() = Recorder{};
        journal().clear();
        int opened = 0;
        // Installed for each case but acting only on a press of Falloff, which is how results
        // without a button of their own, such as -7 or 5, are produced.
        recorder().on_item = [&c](DLG_cb_data_s* dialog, XFM_DATA_s*, int item) {
            if (item == kFalloff) mtEndEventLoop(dialog, c.end_code);
        };
        // Counts openings, as it is the first step played in the dialog.
        hx::user().inspect([&opened] { ++opened; });
        if (c.end_code == 1) hx::user().press("OK");
        if (c.end_code == 2) hx::user().press("Cancel");
        if (c.end_code == 3) hx::user().press("Back");
        // True for -1, -7 and 5; codes 1 to 3 have already queued their button.
        if (c.end_code <= 0 || c.end_code > 3) hx::user().press("Falloff");
        // Result 5 brings the dialog up a second time, and this Cancel ends it. The cancel and
        // update expected in that row therefore cover both dialogs together.
        if (c.reopened) hx::user().inspect([&opened] { ++opened; }).press("Cancel");
        EPE_ui_main();
        EXPECT_EQ(called("complete"), c.complete);
        EXPECT_EQ(called("cancel"), c.cancel);
        EXPECT_EQ(journal().contains("UPDATE_do_update"), c.update);
        EXPECT_EQ(opened, c.reopened ? 2 : 1);
        // The pointer was noted at start; asking for validity does not touch the object behind it.
        EXPECT_FALSE(OM_valid_pointer(recorder().edit_list)) << "the dialog's list object is left";
        EXPECT_TRUE(journal().contains("HELP_pop_context"));
        // A step left in the queue would be played in the next case and shift its script.
        EXPECT_EQ(hx::user().pending(), 0u);
    }
}

// Apply moves the commit point past the change, so the Undo that follows finds nothing above it:
// the expression stays, the button is locked and the engine is not told to update. Cancel
// afterwards goes back no further than that point.
TEST_F(XformTest, CancelAfterApplyKeepsItAndUndoRightAfterApplyChangesNothing) {
    tag_t changed = NULL_TAG;
    // Makes a real change in the part, so that keeping or losing it can be seen from outside the
    // dialog.
    recorder().on_item = [&](DLG_cb_data_s*, XFM_DATA_s*, int item) {
        if (item == kFalloff) changed = hx::exp::create(part.tag(), "moved", "1");
    };
    hx::user().press("Falloff").press("Apply").undo().inspect([&] {
        EXPECT_TRUE(exists(changed));
        EXPECT_TRUE(hx::undo::undo_button_locked());
    });
    hx::user().press("Cancel");
    EPE_ui_main();
    EXPECT_TRUE(exists(changed));
    EXPECT_FALSE(called("undo_update"));
    EXPECT_TRUE(undo_is_unlocked()) << "the session leaves the Undo button as it found it";
}

TEST_F(XformTest, TheHostsUndoTakesBackOneStepAndLocksAtTheCommitPoint) {
    // A drag step as the engine counts it: one step above the commit point.
    recorder().on_item = [](DLG_cb_data_s*, XFM_DATA_s* data, int item) {
        // Only the counter is raised; the handler sets no host mark. With 2 there is one step to
        // take back, and after it the count stands at the commit point, where Undo locks.
        if (item == kFalloff) data->n_marks = 2;
    };
    hx::user().press("Falloff").undo().inspect([] {
        EXPECT_TRUE(called("undo_update"));
        EXPECT_TRUE(hx::undo::undo_button_locked());
    });
    hx::user().press("Cancel");
    EPE_ui_main();
}

TEST_F(XformTest, AHostExceptionTakesTheSessionBackAndOnlyTheMenuEntrySaysSo) {
    const tag_t sheet = part.sheet(1);
    // Created once, outside the loop, because only the edit row needs it and the cases do not
    // alter it.
    const tag_t feature = xform_feature(sheet);
    struct Case {
        const char* what;
        bool menu;
        int code;
        int messages;
    } cases[] = {
        {"menu, code 0", true, 0, 0},
        {"menu, code 5", true, 5, 1},
        {"edit, code 5", false, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        journal().clear();
        tag_t changed = NULL_TAG;
        recorder().on_item = [&](DLG_cb_data_s*, XFM_DATA_s*, int item) {
            if (item != kFalloff) return;
            // The change comes before the throw, so there is something for the session to roll
            // back.
            changed = hx::exp::create(part.tag(), "moved", "1");
            throw Norvik::Error::Exception(c.code, "injected");
        };
        hx::user().press("Falloff");
        // A message waits for an answer, so one is queued only in the row that expects a message.
        if (c.messages) hx::user().answer(1);
        int status = 0;
        if (c.menu)
            EPE_ui_main();
        else
            EXPECT_EQ(MODIFYSRF_1_edit(hx::feature::record(feature), &status), 0);
        EXPECT_FALSE(exists(changed));
        // Code 0 stays silent even from the menu, and the edit entry stays silent even with code
        // 5.
        EXPECT_EQ(static_cast<int>(journal().count("message")), c.messages);
        if (c.messages) { EXPECT_TRUE(journal().contains("message", "Unable to edit the object.")); }
        // The edit entry swallows the exception: it returns 0 and tells its caller through the
        // status only.
        if (!c.menu) { EXPECT_EQ(status, -2); }
        EXPECT_TRUE(journal().contains("HELP_pop_context"));
        EXPECT_TRUE(journal().contains("UNDO_QJ_unregister_misc_cb"));
    }
}

TEST_F(XformTest, TheEditEntryOpensTheFeatureAndRefusesWhatIsNoRodidFeature) {
    const tag_t sheet = part.sheet(1);
    const tag_t relative = xform_feature(sheet, 1);
    hx::user().inspect([] {
        const auto dialog = hx::dialog::current();
        EXPECT_EQ(dialog.title, "R-Odid - Feature Editing");
        EXPECT_EQ(dialog.at(67).value, "1");
        EXPECT_FALSE(dialog.has_apply);
    });
    hx::user().press("OK");
    int status = 0;
    EXPECT_EQ(MODIFYSRF_1_edit(hx::feature::record(relative), &status), 0);
    // The same -2 comes back after OK as after a host exception, so the status does not tell the
    // two apart.
    EXPECT_EQ(status, -2);
    // Asserted rather than expected, because front() on the next line needs an element.
    ASSERT_EQ(recorder().added.size(), 1u);
    EXPECT_EQ(recorder().added.front(), hx::entity::find(sheet)->faces.front());
    EXPECT_TRUE(journal().contains("UPDATE_log_object_to_update"));

    const tag_t blend = part.feature(Norvik::BLEND_PARMSClassId, "Blend", {sheet});
    struct Refusal {
        const char* what;
        FEATURE_RECORD_p_t frec;
        bool with_status;
        int answer;
    } refusals[] = {
        {"no status", hx::feature::record(relative), false, MODIFYSRF_ERR_BAD_ARGUMENT},
        {"another feature", hx::feature::record(blend), true, MODIFYSRF_ERR_NOT_MODIFYSRF},
        {"no feature", nullptr, true, MODIFYSRF_ERR_NOT_MODIFYSRF},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        journal().clear();
        // A marker value: a refusal must not write to the caller's status. In the row without a
        // status a null pointer is passed instead.
        int untouched = 7;
        EXPECT_EQ(MODIFYSRF_1_edit(r.frec, r.with_status ? &untouched : nullptr), r.answer);
        EXPECT_EQ(untouched, 7);
        // Refusals come before any mark is set or dialog opened, which is why no user steps are
        // queued for them.
        EXPECT_FALSE(journal().contains("UNDO_QJ_set_mark"));
        EXPECT_FALSE(journal().contains("mtDialogExtended"));
    }
}

TEST_F(XformTest, TheTakeOverOfThePreselectionEditsAFeatureRefusesMixturesAndNamesWhatItCannotUse) {
    const tag_t sheet = part.sheet(1);
    const tag_t xform = xform_feature(sheet);
    const tag_t curve = hx::entity::create_curve(part.tag(), 9);
    // Made without a body, unlike the blend in the edit entry's test, so it has no geometry to
    // offer.
    const tag_t empty_feature = part.feature(Norvik::BLEND_PARMSClassId, "Blend");
    struct Case {
        const char* what;
        std::vector<tag_t> preselected;
        const char* title;
        const char* message;  // null: none
        // Checked only where it is true; the other rows say nothing about the selection item.
        bool selection_dropped;
    } cases[] = {
        {"the R-Odid feature alone", {xform}, "R-Odid - Feature Editing", nullptr, false},
        {"the feature and a curve", {xform, curve}, "R-Odid", "Unable to edit mixed types or multiple feature objects.",
         true},
        {"a feature without geometry", {empty_feature}, "R-Odid",
         "The selected objects are not supported by this operation.", false},
        {"a curve", {curve}, "R-Odid", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        journal().clear();
        recorder() = Recorder{};
        // The selection must be in place before the entry point runs, since it is taken over while
        // the dialog is being opened.
        hx::pscm::set_list(c.preselected);
        if (c.message) hx::user().answer(1);
        hx::user().inspect([&c] {
            const auto dialog = hx::dialog::current();
            EXPECT_EQ(dialog.title, c.title);
            if (c.selection_dropped) { EXPECT_TRUE(dialog.at(kSelectionItem).objects.empty()); }
        });
        hx::user().press("Cancel");
        EPE_ui_main();
        if (c.message)
            EXPECT_TRUE(journal().contains("message", c.message));
        else
            EXPECT_FALSE(journal().contains("message"));
    }
    // The recorder is emptied for each case, so this holds the last one alone: the curve was
    // handed to the engine exactly once.
    EXPECT_EQ(recorder().added, std::vector<tag_t>{curve});
}

TEST_F(XformTest, WithoutTheEngineEachOperationSaysNoMethodServesIt) {
    // Replaces the recording engine that SetUp installed. The dialog must still open and close
    // without help from an engine.
    XFM_engine() = XFM_no_method_engine();
    hx::user().press("Cancel");
    EPE_ui_main();
    // These three operations are asked for even in a run where the user does nothing but press
    // Cancel.
    for (const char* operation : {"xfm_start", "micro positioning settings", "xfm_cancel"}) {
        const std::string line = std::string("no method serves the R-Odid operation ") + operation;
        EXPECT_THAT(hx::system_log(), ::testing::Contains(::testing::HasSubstr(line)));
    }
    EXPECT_EQ(XFM_no_method_engine().complete(nullptr), FMI_ERR_NO_METHOD);
}

TEST_F(XformTest, TheUndoCallbacksAreRegisteredOncePerProcess) {
    XFM_DATA_s data{};
    // One registration makes two host calls, and repeating it makes none, so the count stays at 2.
    // After an unregister the next registration counts again, which gives 4.
    xfm_register_undo_cb(&data);
    xfm_register_undo_cb(&data);
    EXPECT_EQ(journal().count("UNDO_QJ_register_misc_cb"), 2u);
    xfm_unregister_undo_cb();
    xfm_register_undo_cb(&data);
    EXPECT_EQ(journal().count("UNDO_QJ_register_misc_cb"), 4u);
    // Unregistered at the end because the data passed in is a local of this test.
    xfm_unregister_undo_cb();
}

}  // namespace
