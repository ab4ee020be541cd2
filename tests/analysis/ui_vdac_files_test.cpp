// The model checker's files: the names chosen and stored, the log-file
// header dialog and its three blocks, and the results log as listed.
#include <string>
#include <vector>

#include "analysis/checker_fixture.h"
#include "analysis/ui_vdac.h"
#include "analysis/ui_vdac_files.h"
#include "hxcore/cfi.h"
#include "hxcore/error.h"
#include "hxdialog/mt_inspect.h"
#include "standin/scripted_user.h"

namespace {

// The header blocks' text fields follow one another: position 13 edits header_lines_1 and 14 edits
// header_lines_2.
constexpr int kFirstBlock = 13;
constexpr int kFileSize = 11;

class CheckerFilesTest : public CheckerTest {
protected:
    static std::vector<std::string> lines_of(const VDAC_sm_line_list_s& list) {
        std::vector<std::string> lines;
        for (const VDAC_sm_line_s* line = list.first; line != nullptr; line = line->next) lines.push_back(line->text);
        return lines;
    }
    // Adds to whatever the list already holds and stores each text as given, so callers write the
    // line feeds themselves.
    static void fill(VDAC_sm_line_list_s* list, const std::vector<std::string>& lines) {
        for (const std::string& text : lines) {
            int length = 0;
            VDAC_sm_add_line(list, text.c_str(), &length);
        }
    }
    // The lines sent to the listing, in the order they were written since the journal was last
    // cleared.
    std::vector<std::string> listed() {
        std::vector<std::string> lines;
        for (const auto& entry : journal().named("listing")) lines.push_back(entry.fields.at(0));
        return lines;
    }
};

// The typed text is split at its line feeds, and each stored line ends in one of its own. In
// "first\n\nthird\n" the piece after the last line feed is empty and is dropped, while the empty
// piece in the middle becomes "\n".
TEST_F(CheckerFilesTest, HeaderBlockLinesAsStored) {
    struct Case {
        const char* what;
        std::string typed;
        std::vector<std::string> stored;
    };
    const Case cases[] = {
        {"a line of 300 characters keeps 255 and a line feed", std::string(300, 'h'),
         {std::string(255, 'h') + "\n"}},
        {"an empty line in the middle is kept, an empty last line dropped", "first\n\nthird\n",
         {"first\n", "\n", "third\n"}},
        {"no text, no lines", "", {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EngineRun run(part->tag());
        hx::user().set(kFirstBlock, k.typed).press("OK");
        EXPECT_EQ(UI_VDAC_edit_header(run.options), MT_OK_RESPONSE);
        EXPECT_EQ(lines_of(run.options->cfg.header_lines_1), k.stored);
    }
}

TEST_F(CheckerFilesTest, HeaderShowsTheBlocksAndTheFileSize) {
    EngineRun run(part->tag());
    run.options->cfg.file_size = 1234;
    fill(&run.options->cfg.header_lines_2, {"two\n", "lines\n"});
    hx::user()
        .inspect([] {
            const hx::dialog::DialogView v = hx::dialog::current();
            EXPECT_EQ(v.at(kFileSize).label, "1234[byte]");
            // For display the stored lines are joined and the last line feed is left off.
            EXPECT_EQ(v.at(kFirstBlock + 1).value, "two\nlines");
            EXPECT_EQ(v.at(kFirstBlock).value, "");
        })
        .press("Back");
    EXPECT_EQ(UI_VDAC_edit_header(run.options), MT_BACK_RESPONSE);
    // Back leaves the stored lines as they were, so the line feed missing from the display isn't
    // lost from the block.
    EXPECT_EQ(lines_of(run.options->cfg.header_lines_2), (std::vector<std::string>{"two\n", "lines\n"}));
}

// Reset copies the saved block into cfg at once. The Cancel drops only what was typed after it, so
// neither "edited" nor the typed text is left.
TEST_F(CheckerFilesTest, ResetThenCancelKeepsTheSavedBlocks) {
    EngineRun run(part->tag());
    fill(&run.options->cfg.header_lines_1, {"edited\n"});
    fill(&run.options->saved_cfg.header_lines_1, {"saved\n"});
    hx::user()
        .press("Reset")
        .inspect([] { EXPECT_EQ(hx::dialog::current().at(kFirstBlock).value, "saved"); })
        .set(kFirstBlock, "typed after the reset")
        .press("Cancel");
    EXPECT_EQ(UI_VDAC_edit_header(run.options), MT_CANCEL_RESPONSE);
    EXPECT_EQ(lines_of(run.options->cfg.header_lines_1), std::vector<std::string>{"saved\n"});
}

TEST_F(CheckerFilesTest, ResultsLogListsItsPartsInOrder) {
    EngineRun run(part->tag());
    UI_VDAC_options_s* o = run.options;
    // The empty second line produces no line in the listing, and "abc" is listed without its line
    // feed.
    fill(&o->result_lines_first, {"abc\n", ""});
    fill(&o->result_lines_details, {"details\n"});
    // A long line is cut to 511 characters: of the 600 typed here the last 89 are lost, and they
    // don't go on to another line. A line without a line feed is listed whole.
    fill(&o->result_lines_body, {std::string(600, 'b') + "\n", "no line feed"});
    fill(&o->result_lines_last, {"last\n"});
    for (int details : {0, 1}) {
        SCOPED_TRACE(details);
        // The journal adds up across passes, so without this the second pass would also see the
        // first one's lines.
        journal().clear();
        UI_VDAC__data_ui_t data{};
        data.options = o;
        data.log_details = details;
        UI_VDAC__display_results_log(&data);
        std::vector<std::string> expected{"abc", std::string(511, 'b'), "no line feed", "last"};
        // The details come right after the first part, ahead of the body.
        if (details) expected.insert(expected.begin() + 1, "details");
        EXPECT_EQ(listed(), expected);
        EXPECT_EQ(journal().count("listUIcleanText"), 1u);
    }
}

TEST_F(CheckerFilesTest, SaveAsStoresOnlyAFullName) {
    struct Case {
        const char* what;
        std::string typed;  // empty: the box is cancelled
        int merge_error;
        bool stored;
        std::string last_report;
        std::size_t reports;
    };
    // A name is stored only if it has a directory part. A refusal is reported with the name at
    // fault: the typed one, or the old one when the box was cancelled. A host error adds its own
    // report first, which makes two.
    const Case cases[] = {
        {"a name in a directory", "./cfg2.txt", 0, true, "", 0},
        {"no directory part", "cfg3.txt", 0, false, "Configuration file not saved: cfg3.txt", 1},
        {"a host file-name error: its text first", "./cfg4.txt", CFI_ERR_BAD_NAME, false,
         "Configuration file not saved: ./cfg4.txt", 2},
        {"the box cancelled", "", 0, false, "Configuration file not saved: old.txt", 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EngineRun run(part->tag());
        journal().clear();
        char name[VDAC_TEXT_SIZE] = "old.txt";
        // Programmed only for the case that needs it, so the other names go through the normal
        // merge.
        if (k.merge_error != 0) hx::program_next("CFI_merge_filespec").returns(k.merge_error);
        if (k.typed.empty()) hx::user().answer(3);
        else hx::user().type({k.typed});
        EXPECT_EQ(UI_VDAC__save_config_file_as(name), k.stored);
        // On any refusal the caller's buffer keeps its old name.
        EXPECT_EQ(std::string(name), k.stored ? k.typed : "old.txt");
        EXPECT_EQ(journal().count("VDAC_report_error"), k.reports);
        // The message field holds only the latest report, so for the host error this checks the
        // second of the two.
        if (k.reports > 0) { EXPECT_EQ(std::string(run.options->message), k.last_report); }
    }
}

TEST_F(CheckerFilesTest, ChosenFilesAreTakenOnlyOnOk) {
    EngineRun run(part->tag());
    char name[VDAC_TEXT_SIZE] = "old.txt";
    hx::user().answer(3);
    EXPECT_FALSE(UI_VDAC__choose_config_file(name));
    EXPECT_STREQ(name, "old.txt");
    hx::user().type({"cfg1.txt"});
    EXPECT_TRUE(UI_VDAC__choose_config_file(name));
    EXPECT_STREQ(name, "cfg1.txt");
    hx::user().answer(3);
    // Cancelling the box ends the load before the engine is asked to read anything.
    EXPECT_FALSE(UI_VDAC__load_comply_errors(run.options));
    EXPECT_EQ(journal().count("VDAC_ceo_load_file"), 0u);
}

}  // namespace
