// Import body feature: the listing's file-state lines, the edit dialog's
// actions with their undo mark, the file box that asks again, and the choice
// between the native and the integration dialog.
#include <gmock/gmock.h>

#include <cstdlib>
#include <memory>

#include "frame/import_body_ui.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_inspect.h"
#include "hxfeature/fmi.h"
#include "hxmessages/listing.h"
#include "hxmessages/messages.h"
#include "hxmodel/import_body.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using ::testing::ElementsAre;

// Runs one import body feature through its listing and its edit dialog, with a scripted user in
// place of a person. Each test starts from a feature linked to bracket.bm at date 100, with the
// same date on disk. A dialog test queues its button presses, typed names and answers first and
// then calls edit(), which plays them. What happened is read back from the link the host keeps,
// the listing or message texts, and the journal of host calls.
class ImportBodyTest : public HostTest {
protected:
    FixturePart part{"plate"};
    Norvik::FEATURE_RECORD* frec = nullptr;

    void SetUp() override {
        HostTest::SetUp();
        // Done in the set-up so that the feature's methods are in place before a test calls
        // FMI_invoke_inquire or FMI_invoke_do_edit_dialog.
        IMPORT_body_init_feature_parms_ui_methods();
        frec = hx::feature::record(hx::import_body::create_feature(part.tag(), "bracket.bm", 100));
        // Date 100 equals the date stored in the feature, so the file counts as matching until a
        // test adds bracket.bm again with another date.
        hx::import_body::add_file("bracket.bm", 100);
        hx::import_body::add_file("new.bm", 300);
        // The false marks a file that exists but is of the wrong kind, which the file box has to
        // refuse.
        hx::import_body::add_file("notes.txt", 50, false);
    }
    // The feature's link as the host keeps it.
    std::string filename() {
        // The name arrives as memory the caller must release, so it is copied into a string before
        // SM_free. A null name reads as an empty string, and that is how a deleted link shows up
        // in the tests.
        char* name = nullptr;
        int date = 0;
        EXPECT_EQ(IMPORT_body_ask_import_file(frec, &name, &date), 0);
        std::string text = name ? name : "";
        SM_free(name);
        return text;
    }
    int filedate() {
        int date = 0;
        // A null in place of the name asks for the date alone, so there is nothing to free here.
        EXPECT_EQ(IMPORT_body_ask_import_file(frec, nullptr, &date), 0);
        return date;
    }
    // Returns the response that closed the dialog, such as MT_OK_RESPONSE. The script must be
    // queued before this call, and its last step must close the dialog.
    int edit() {
        int result = 0;
        EXPECT_EQ(FMI_invoke_do_edit_dialog(frec, &result), 0);
        return result;
    }
};

TEST_F(ImportBodyTest, ListingTellsTheFileState) {
    struct Case {
        int disk_date;  // 0: the file is gone
        const char* state;
        const char* advice;
    };
    // The disk dates are compared with the feature's date of 100: 200 is newer, 40 is older, and 0
    // takes the file away. Advice is null for the matching file, so that case expects three
    // listing lines and the others four.
    const Case cases[] = {
        {0, "Import file not found", "You may want to Redefine Link"},
        {100, "Import file matches version in use", nullptr},
        {200, "Import file is newer than version in use", "You may want to Update Link"},
        {40, "Import file is older than version in use", "You may want to Update Link"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        // Adding the same name again replaces the date on disk, while the feature keeps its 100.
        hx::import_body::add_file("bracket.bm", c.disk_date);
        // Without this the lines of the previous case would still stand in front of the ones
        // compared below.
        listUIcleanText();
        int result = 0;
        ASSERT_EQ(FMI_invoke_inquire(frec, 0, nullptr, &result), 0);
        EXPECT_EQ(result, 1);
        std::vector<std::string> expected = {"Import Brightmoor Body Feature", "Import File = bracket.bm", c.state};
        if (c.advice) expected.push_back(c.advice);
        EXPECT_EQ(hx::listing::lines(), expected);
    }
}

TEST_F(ImportBodyTest, OkWithoutAnActionStillSetsAndDeletesItsMark) {
    hx::user()
        .inspect([] {
            auto view = hx::dialog::current();
            EXPECT_EQ(view.title, "Import Brightmoor");
            EXPECT_FALSE(view.item("Update Link").sensitive);  // the file matches
            EXPECT_TRUE(view.item("Redefine Link").sensitive);
            // Apply stays off until an action has been chosen.
            EXPECT_FALSE(view.apply_sensitive);
            EXPECT_EQ(hx::messages::status_text(), "Import file matches version in use");
        })
        .press("OK");
    EXPECT_EQ(edit(), MT_OK_RESPONSE);
    // The order matters: the mark has to exist before it can be deleted.
    EXPECT_TRUE(journal().has_subsequence({"mark.set", "mark.deleted"}));
    EXPECT_TRUE(journal().contains("mark.set", "Import Body apply temp mark"));
    // With no action chosen, OK must not reach the call that changes the feature, even though the
    // mark is set.
    EXPECT_FALSE(journal().contains("IMPORT_body_edit_import_body_frec"));
}

TEST_F(ImportBodyTest, FileBoxAsksAgainUntilABrightmoorFileIsChosen) {
    // Each refused name takes two steps, the typing and the answer 1 to the error message, after
    // which the box comes back. missing.bm was not added in the set-up and notes.txt is of the
    // wrong kind, so new.bm is the third try.
    hx::user()
        .press("Redefine Link")
        .type({"missing.bm"})
        .answer(1)
        .type({"notes.txt"})
        .answer(1)
        .type({"new.bm"})
        .inspect([] {
            auto view = hx::dialog::current();
            // The dialog already shows the new name here, although the link itself is not written
            // until Apply.
            EXPECT_EQ(view.at(0).label, "new.bm");
            EXPECT_FALSE(view.item("Update Link").sensitive);
            EXPECT_TRUE(view.apply_sensitive);
            EXPECT_EQ(hx::messages::status_text(), "Redefine Link imports new file");
        })
        .press("Apply")
        .inspect([&] {
            // This step runs while the dialog is still open, so it proves that Apply wrote the
            // link rather than the closing of the dialog.
            EXPECT_EQ(filename(), "new.bm");
            EXPECT_FALSE(hx::dialog::current().apply_sensitive);
            EXPECT_EQ(hx::messages::prompt_text(), "Choose an action to perform");
        })
        .press("Cancel");
    // Cancel ends the dialog but does not take back what Apply has done: the link stays on new.bm
    // with its date of 300.
    EXPECT_EQ(edit(), MT_CANCEL_RESPONSE);
    EXPECT_TRUE(journal().contains_fields("message", {"error", "Import Brightmoor Error", "This file does not exist.",
                                                      "Please choose another file to import."}));
    EXPECT_TRUE(journal().contains_fields("message", {"error", "Import Brightmoor Error", "This is not a Brightmoor file.",
                                                      "Please choose another file to import."}));
    EXPECT_EQ(journal().count("filebox"), 3u);
    EXPECT_EQ(filedate(), 300);
}

TEST_F(ImportBodyTest, CancellingTheFileBoxChangesNothing) {
    // The answer 2 leaves the file box without a file, so the following OK has no action to
    // perform.
    hx::user().press("Redefine Link").answer(2).press("OK");
    EXPECT_EQ(edit(), MT_OK_RESPONSE);
    EXPECT_EQ(filename(), "bracket.bm");
    EXPECT_FALSE(journal().contains("IMPORT_body_edit_import_body_frec"));
}

TEST_F(ImportBodyTest, DeleteLinkDisablesApplyAndOkDeletesTheLink) {
    hx::user()
        .press("Delete Link")
        .inspect([] {
            auto view = hx::dialog::current();
            // Deleting the link is carried out through OK, so Apply is off although an action is
            // waiting.
            EXPECT_FALSE(view.apply_sensitive);
            EXPECT_FALSE(view.item("Delete Link").sensitive);
            EXPECT_EQ(hx::messages::prompt_text(), "Choose OK to perform action");
        })
        .press("OK");
    EXPECT_EQ(edit(), MT_OK_RESPONSE);
    // Empty here means that the host gave back no name or an empty one.
    EXPECT_TRUE(filename().empty());
    EXPECT_TRUE(journal().contains("IMPORT_body_edit_import_body_frec", "2"));
}

TEST_F(ImportBodyTest, FailedUpdateIsShownUndoneAndKeptForAnotherTry) {
    // Date 200 against the stored 100 makes the file newer, which gives Update Link something to
    // do.
    hx::import_body::add_file("bracket.bm", 200);
    hx::set_error_text(4711, "Import failed");
    // Just the first edit call throws, so the second Apply runs the same action without the error.
    hx::fail_nth_call("IMPORT_body_edit_import_body_frec", 1, 4711, hx::FailMode::throw_exception);
    hx::user()
        .press("Update Link")
        .press("Apply")
        .answer(1)
        .inspect([] { EXPECT_TRUE(hx::dialog::current().apply_sensitive); })
        .press("Apply");
    // Adds the closing step to the script begun above, after the second Apply.
    hx::user().press("Cancel");
    EXPECT_EQ(edit(), MT_CANCEL_RESPONSE);
    EXPECT_TRUE(journal().contains_fields("message", {"error", "Import Brightmoor Error", "Import failed"}));
    // The failed try sets its mark, undoes it and deletes it; the second try sets a new mark and
    // deletes it without an undo.
    EXPECT_TRUE(journal().has_subsequence({"mark.set", "mark.undone", "mark.deleted", "mark.set", "mark.deleted"}));
    // The date moves from 100 to 200, which shows that the second try took effect.
    EXPECT_EQ(filedate(), 200);
}

TEST_F(ImportBodyTest, NativeUpdateVariableOverridesTheIntegration) {
    struct Case {
        const char* native;  // value of the variable, null: unset
        const char* title;
        const char* redefine;
    };
    // The integration is reported active in both cases, so the variable alone decides: unset gives
    // the integration's title and relink label, and "1" gives the native ones.
    const Case cases[] = {
        {nullptr, "Import Brightmoor from Halvard", "Relink to Current Revision"},
        {"1", "Import Brightmoor", "Redefine Link"},
    };
    // The variable is read once per process: each case forks a fresh one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // The block runs in a child process, so its setenv does not reach the next case. Failed
        // expectations in the child would not be seen here either, which is why the checks are
        // gathered into one bool and handed back as the exit code.
        EXPECT_EXIT(
            {
                if (c.native) setenv("QJOV_QJMGR_USE_NATIVE_BRIGHTMOOR_UPDATE", c.native, 1);
                hx::program("RTENV_ask_qjmanager_active").returns(1);
                hx::program("QJMGR_possibly_need_update_relink").returns(1);
                hx::user().press("Cancel");
                edit();
                auto view = hx::dialog::last_closed();
                bool ok = view.title == c.title && view.at(3).label == c.redefine &&
                          journal().contains("syslog", "QJOV_QJMGR_USE_NATIVE_BRIGHTMOOR_UPDATE is set") == (c.native != nullptr);
                std::exit(ok ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

}  // namespace
