// "Export Keldon": body selection, kernel version, file naming and refusal.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "frame/export_keldon_ui.h"
#include "hxcore/file_root.h"
#include "hxdialog/bui.h"
#include "hxdialog/mt_inspect.h"
#include "hxentity/qx.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Runs the export command against a scripted user and checks the files it writes, its messages and
// the order of its host calls. A test queues the steps for the body dialog and then for the file
// box, calls UI_MODL_export_keldon, and afterwards reads the directory and the journal. The
// directory starts empty for each test, because several checks count the files in it or expect
// none. Inspect steps run while the dialog is open, so they see its state between two user
// actions.
class ExportKeldonTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        dir_ = fs::path(hx::files::root()) / "export_keldon";
        // Clears what an interrupted run may have left; a missing directory is no error here.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        fs::remove_all(dir_);
        HostTest::TearDown();
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    // A file that cannot be opened reads as an empty string, so a comparison with expected
    // contents fails instead of throwing.
    static std::string read(const std::string& file) {
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir_;
};

TEST_F(ExportKeldonTest, WritesTheSelectedBodiesInTheChosenVersion) {
    FixturePart part("wing");
    tag_t a = part.solid(3), b = part.solid(2);
    // "@11" picks the version by its zero-based index. Entry 11 begins with " 9.1", which the
    // exported file states as "version 91". OK becomes sensitive once bodies are selected.
    hx::user()
        .inspect([] {
            auto d = hx::dialog::current();
            EXPECT_EQ(d.title, "Select solids for export");
            EXPECT_FALSE(d.ok_sensitive);
            EXPECT_EQ(d.item("Version").entries.size(), 16u);
            EXPECT_EQ(d.item("Version").entries[11].substr(0, 4), " 9.1");
            EXPECT_EQ(d.item("Version").value, "0");
        })
        .select({a, b})
        .inspect([] { EXPECT_TRUE(hx::dialog::current().ok_sensitive); })
        .choose("Version", {"@11"})
        .press("OK")
        .type({path("wing")});
    UI_MODL_export_keldon();
    std::ostringstream expected;
    expected << hx::qx::transmit_header << "\nversion 91\nbody " << a << " faces 3 edges 2\nbody " << b
             << " faces 2 edges 1\n";
    EXPECT_EQ(read(path("wing.x_t")), expected.str());
    EXPECT_TRUE(journal().contains_fields("status", {"Exporting Keldon Archive File"}));
    // The help context has to be popped before the file box is created, and the export comes after
    // both.
    EXPECT_TRUE(journal().has_subsequence({"HELP_push_context", "mtDialogExtended", "HELP_pop_context", "BUI_create_filebox", "QX_export"}));

    // The next run offers the version chosen last.
    hx::user().inspect([] { EXPECT_EQ(hx::dialog::current().item("Version").value, "11"); }).press("Cancel");
    UI_MODL_export_keldon();
    EXPECT_EQ(journal().count("QX_export"), 1u);
}

TEST_F(ExportKeldonTest, FileNamesFollowTheFilter) {
    // A recognised extension is replaced by the one the filter asks for, so "wing.x_t" under
    // "*.xmt_txt" becomes "wing.xmt_txt". Another extension is kept and added to: "wing.stp" gives
    // "wing.stp.x_t". Case is ignored in the typed extension and in the filter, and the written
    // extension is lower case.
    struct Case {
        const char* typed;
        const char* filter;  // null: the file box's default "*.x_t"
        const char* written;
    } cases[] = {
        {"wing", nullptr, "wing.x_t"},
        {"wing.x_t", nullptr, "wing.x_t"},
        {"wing.stp", nullptr, "wing.stp.x_t"},
        {"part.prt", nullptr, "part.prt.x_t"},
        {"wing_t", nullptr, "wing_t.x_t"},        // ends like a transmit name but has no extension to cut
        {"wing.X_T", nullptr, "wing.x_t"},
        {"wing.xmt_txt", "*.xmt_txt", "wing.xmt_txt"},
        {"wing.x_t", "*.xmt_txt", "wing.xmt_txt"},
        {"wing", "*.XMT_TXT", "wing.xmt_txt"},
        {"wing", "xmt_txt", "wing.x_t"},           // shorter than eight characters: not the text filter
    };
    FixturePart part("wing");
    tag_t body = part.solid(1);
    for (const Case& c : cases) {
        // Several cases write the same name, and a file left by an earlier one would be refused as
        // existing.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // The second string, when present, replaces the file box's filter.
        std::vector<std::string> typed{path(c.typed)};
        if (c.filter) typed.push_back(c.filter);
        hx::user().select({body}).press("OK").type(typed);
        UI_MODL_export_keldon();
        EXPECT_TRUE(fs::exists(path(c.written))) << c.typed << " with " << (c.filter ? c.filter : "default");
        // Exactly one file shows that nothing was also written under the name as typed.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1) << c.typed;
    }
}

TEST_F(ExportKeldonTest, BadAndExistingNamesBringTheFileBoxBack) {
    FixturePart part("wing");
    tag_t body = part.solid(1);
    { std::ofstream(path("kept.x_t")) << "mine"; }
    // Fits the file box, but not once the extension is added.
    std::string too_long = path(std::string(254 - dir_.string().size() - 1, 'a'));
    // Five refused names, each followed by a 1 for its message, bring the file box up six times;
    // the last is left with 3. "kept" has to be tested with its extension added, since the
    // existing file is kept.x_t.
    hx::user()
        .select({body})
        .press("OK")
        .type({path("kept")})
        .answer(1)
        .type({path("missing/wing")})
        .answer(1)
        .type({path("bad*name")})
        .answer(1)
        .type({too_long})
        .answer(1)
        .type({dir_.string() + "/"})
        .answer(1)
        .answer(3);
    UI_MODL_export_keldon();
    EXPECT_EQ(read(path("kept.x_t")), "mine");
    EXPECT_TRUE(journal().contains_fields("message", {"message", "", "File already exists."}));
    EXPECT_EQ(journal().count("filebox"), 6u);
    std::size_t invalid = 0;
    for (const auto& e : journal().named("message"))
        if (e.has_leading_fields({"message", "", "Invalid Filename."})) ++invalid;
    // The missing directory, the illegal character, the long path and the empty name; "kept" has
    // its own message.
    EXPECT_EQ(invalid, 4u);
    EXPECT_FALSE(journal().contains("QX_export"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(ExportKeldonTest, ExporterFailureShowsItsMessageAndAsksAgain) {
    FixturePart part("wing");
    tag_t body = part.solid(1);
    // Fails the first export only. The same name is then typed again and accepted, so the failed
    // attempt must not leave a file behind, which would be refused as existing.
    hx::program_next("QX_export").throws(1070103);
    hx::user().select({body}).press("OK").type({path("wing")}).answer(1).type({path("wing")});
    UI_MODL_export_keldon();
    auto messages = journal().named("message");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_THAT(messages[0].fields.back(), HasSubstr(path("wing.x_t") + " host error 1070103\n"));
    EXPECT_TRUE(fs::exists(path("wing.x_t")));
    EXPECT_EQ(journal().count("QX_export"), 2u);
    EXPECT_TRUE(journal().contains("syslog", "1070103"));
}

// OK is sensitive as soon as a name is typed, before any body is looked up. "RIB" matches nothing,
// so the dialog opens a second time with the name cleared.
TEST_F(ExportKeldonTest, SelectionByNameAndEmptyConfirmations) {
    FixturePart part("wing");
    tag_t named = part.solid(2);
    part.solid(1);
    hx::entity::set_name(named, "SPAR");
    hx::user()
        .set("Name", "RIB")
        .inspect([] { EXPECT_TRUE(hx::dialog::current().ok_sensitive); })
        .press("OK")  // no body of that name: the dialog comes back, OK insensitive again
        .inspect([] {
            auto d = hx::dialog::current();
            EXPECT_FALSE(d.ok_sensitive);
            EXPECT_EQ(d.item("Name").value, "");
        })
        .set("Name", "SPAR")
        .press("OK")
        .type({path("spar")});
    UI_MODL_export_keldon();
    std::ostringstream expected;
    expected << "body " << named << " faces 2";
    EXPECT_THAT(read(path("spar.x_t")), HasSubstr(expected.str()));
    EXPECT_EQ(journal().count("dialog.open"), 2u);
}

TEST_F(ExportKeldonTest, BodiesOfProblemPartsAreNotSelectable) {
    FixturePart part("wing");
    tag_t body = part.solid(1);
    // Stays in force for the whole run, unlike program_next, so the body is refused however often
    // the part is asked about.
    hx::program("PART_is_problem").returns(1);
    hx::user()
        .select({body})
        .inspect([] { EXPECT_FALSE(hx::dialog::current().ok_sensitive); })
        .press("Cancel");
    UI_MODL_export_keldon();
    EXPECT_TRUE(journal().contains("select.refused"));
    EXPECT_FALSE(journal().contains("BUI_create_filebox"));
}

TEST_F(ExportKeldonTest, CancelOrBackInTheFileBoxWritesNothing) {
    FixturePart part("wing");
    tag_t body = part.solid(1);
    // Answer numbers depend on the dialog: 3 leaves this file box without exporting, whereas the
    // divide selection takes it as OK.
    for (int answer : {2, 3}) {
        hx::user().select({body}).press("OK").answer(answer);
        UI_MODL_export_keldon();
    }
    EXPECT_FALSE(journal().contains("QX_export"));
    EXPECT_TRUE(fs::is_empty(dir_));
}

}  // namespace
