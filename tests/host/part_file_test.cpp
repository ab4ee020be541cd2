// Parts as files: save, rename and export write exactly the files they
// should; loading rebuilds the assembly, reports failed files in the load
// status and changes nothing when it fails; unloading and loaded state.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "hxassemblyref/occ.h"
#include "hxcore/cfi.h"
#include "hxcore/file_root.h"
#include "hxcore/sm.h"
#include "hxpartdoc/assembly.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/part_file.h"
#include "hxpartdoc/part_names.h"
#include "hxpartdoc/part_tree.h"
#include "support/host_fixture.h"

namespace {

namespace fs = std::filesystem;

// An identity rotation, so each occurrence is only shifted; in the saved component lines it is the
// run 1 0 0 0 1 0 0 0 1 before the three shift numbers.
constexpr double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// Every test starts from three parts in memory: asm.prt holds sub.prt shifted by 100 along x, and
// sub.prt holds bolt.prt shifted by 5. Tests call the part functions and then compare what lies on
// disk, through the helpers below, with what the session answers.
class PartFileTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        bolt = hx::part::create_part("bolt.prt");
        sub = hx::part::create_part("sub.prt");
        assembly = hx::part::create_part("asm.prt");
        add(sub, bolt, 5);
        add(assembly, sub, 100);
        // The assembly becomes both the work part and the displayed part, so a test that wants to
        // unload it must first give both roles to another part.
        hx::part::set_work_part(assembly);
        hx::part::set_displayed_part(assembly);
    }
    static void add(tag_t parent, tag_t child, double x) {
        const double shift[3] = {x, 0, 0};
        hx::part::create_occurrence(parent, child, kIdentity, shift);
    }
    // Every file below the file system's folder, sorted.
    static std::vector<std::string> files() {
        std::vector<std::string> out;
        // The walk goes into subfolders but lists regular files only, and gives paths relative to
        // the root so the expected lists hold wherever the root lies. The root folder must exist
        // already, since the iterator throws on a missing one.
        for (const auto& entry : fs::recursive_directory_iterator(hx::files::root()))
            if (entry.is_regular_file()) out.push_back(hx::files::relative(entry.path().string()));
        // Directory iteration has no set order, so only a sorted list can be compared with a
        // literal one; parts/sub2.prt comes before sub.prt.
        std::sort(out.begin(), out.end());
        return out;
    }
    static std::vector<std::string> lines(const std::string& name) {
        std::vector<std::string> out;
        hx::files::read_lines(hx::files::root() + "/" + name, &out);
        return out;
    }
    // Compares whole lines, so the spacing and the written form of each number count.
    static bool has_line(const std::string& file, const std::string& line) {
        const std::vector<std::string> l = lines(file);
        return std::find(l.begin(), l.end(), line) != l.end();
    }
    tag_t bolt, sub, assembly;
};

using Files = std::vector<std::string>;

TEST_F(PartFileTest, SaveRenameAndExportWriteExactlyTheirFiles) {
    EXPECT_TRUE(files().empty());
    // Starts at -1 so that the later 0 shows the save itself wrote the count.
    int failures = -1;
    ASSERT_EQ(PART_save(assembly, &failures, 50), 0);
    EXPECT_EQ(failures, 0);
    // The bolt is a component of sub.prt only, so its file shows that the save goes down through
    // all levels.
    EXPECT_EQ(files(), (Files{"asm.prt", "bolt.prt", "sub.prt"}));
    EXPECT_TRUE(has_line("asm.prt", "component sub.prt sub.prt - 1 0 0 0 1 0 0 0 1 100 0 0"));
    EXPECT_FALSE(PART_ask_modified(sub));

    // Renaming writes nothing; saving sub alone writes its new file only.
    ASSERT_EQ(PART_rename_part(sub, "parts/sub2.prt"), 0);
    EXPECT_EQ(files(), (Files{"asm.prt", "bolt.prt", "sub.prt"}));
    EXPECT_TRUE(PART_ask_modified(sub));
    // The new name lies in a folder the test never makes, so the save has to make it. The old
    // sub.prt stays on disk beside the new file.
    ASSERT_EQ(PART_save_no_components(sub), 0);
    EXPECT_EQ(files(), (Files{"asm.prt", "bolt.prt", "parts/sub2.prt", "sub.prt"}));
    // Only sub was written, so the assembly's file still names the old file until the assembly
    // itself is saved.
    EXPECT_TRUE(has_line("asm.prt", "component sub.prt sub.prt - 1 0 0 0 1 0 0 0 1 100 0 0"));

    // Saving the assembly again writes it and nothing that is unchanged.
    hx::part::set_modified(assembly, true);
    // An unchanged write time after the next save is the evidence that bolt.prt was skipped.
    const auto before = fs::last_write_time(hx::files::root() + "/bolt.prt");
    ASSERT_EQ(PART_save(assembly, &failures, 50), 0);
    // Only the second name follows the rename; the first stays sub.prt.
    EXPECT_TRUE(has_line("asm.prt", "component sub.prt parts/sub2.prt - 1 0 0 0 1 0 0 0 1 100 0 0"));
    EXPECT_EQ(fs::last_write_time(hx::files::root() + "/bolt.prt"), before);

    ASSERT_EQ(PART_export_udf(bolt, "library/bolt.udf"), 0);
    EXPECT_EQ(files(), (Files{"asm.prt", "bolt.prt", "library/bolt.udf", "parts/sub2.prt", "sub.prt"}));
    EXPECT_EQ(lines("library/bolt.udf").at(0), "udf-file 1");
    // An export leaves the part's own state alone: the bolt was saved before and still counts as
    // unmodified.
    EXPECT_FALSE(PART_ask_modified(bolt));
}

TEST_F(PartFileTest, BadNamesAreRefusedAndWriteNothing) {
    struct Case {
        const char* name;
        int code;
    } cases[] = {
        {"", CFI_ERR_BAD_NAME},
        {"../outside.prt", CFI_ERR_BAD_NAME},
        {"/etc/outside.prt", CFI_ERR_BAD_NAME},
        {"parts/", CFI_ERR_BAD_NAME},
        {"bolt.prt", PART_ERR_NAME_IN_USE},
    };
    // The cases cover a path that climbs out of the root, an absolute path, a folder without a
    // file name and a name the bolt already holds. All act on the same part, whose name is checked
    // once after the loop.
    for (const Case& c : cases) EXPECT_EQ(PART_rename_part(sub, c.name), c.code) << c.name;
    EXPECT_EQ(PART_ask_filename_of_tag(sub), std::string("sub.prt"));
    EXPECT_EQ(PART_export_udf(bolt, "../bolt.udf"), CFI_ERR_BAD_NAME);
    EXPECT_EQ(PART_rename_part(999999, "x.prt"), PART_ERR_NO_PART);
    EXPECT_TRUE(files().empty());
}

TEST_F(PartFileTest, LoadingRebuildsTheAssemblyFromItsFiles) {
    int failures = 0;
    ASSERT_EQ(PART_save(assembly, &failures, 50), 0);
    // A fresh part takes over as work and displayed part, because unloading the work part is
    // refused with PART_ERR_IN_USE.
    hx::part::set_work_part(hx::part::create_part("other.prt"));
    hx::part::set_displayed_part(CONTEXT_ask_work_part());
    // Parts go from the top down, since one that is still a component of another stays in the
    // session as an unloaded part.
    ASSERT_EQ(PART_unload(assembly, true, 1, nullptr), 0);
    ASSERT_EQ(PART_unload(sub, true, 1, nullptr), 0);
    ASSERT_EQ(PART_unload(bolt, true, 1, nullptr), 0);
    EXPECT_FALSE(PART_is_exact_part_loaded("asm.prt"));

    PART_load_status_t status{};
    const tag_t loaded = PART_load("asm.prt", PART_LOAD_PARTIALLY, &status);
    ASSERT_NE(loaded, NULL_TAG);
    EXPECT_FALSE(status.failed);
    EXPECT_TRUE(PART_partially_loaded(loaded));
    EXPECT_FALSE(PART_ask_modified(loaded));
    tag_t* bolts = nullptr;
    // The bolt is looked up again by name, because the tag from SetUp belonged to the part that
    // was unloaded.
    const tag_t new_bolt = hx::part::find_part_by_name("bolt.prt");
    ASSERT_EQ(OCC_ask_occs_of_part_in_assy(loaded, new_bolt, &bolts), 1);
    double origin[3] = {0, 0, 0};
    // The bolt's origin goes through both saved shifts: 0 + 5 in sub.prt, then + 100 in asm.prt,
    // gives 105.
    OCC_transform_point(bolts[0], origin);
    EXPECT_EQ(origin[0], 105);
    SM_free(bolts);
    EXPECT_EQ(PART_ask_filename_of_tag(OCC_ask_root_of_occ_part(loaded)), std::string("asm.prt"));

    // Loading a loaded part answers it, fully loaded when asked.
    EXPECT_EQ(PART_load("asm.prt", PART_LOAD_FULLY, &status), loaded);
    EXPECT_TRUE(PART_is_fully_loaded(loaded));
    PART_free_load_status(&status);
}

TEST_F(PartFileTest, AFailedLoadReportsItsFilesAndCodes) {
    // The top file names one component with no file at all and one whose file exists but has a
    // component line cut short.
    hx::files::write_lines(hx::files::root() + "/top.prt",
                           {"part-file 1", "units mm", "component GONE gone.prt - 1 0 0 0 1 0 0 0 1 0 0 0",
                            "component BAD bad.prt - 1 0 0 0 1 0 0 0 1 0 0 0"});
    hx::files::write_lines(hx::files::root() + "/bad.prt", {"part-file 1", "component BAD"});
    // This file exists but lacks the part-file line the others begin with, so it is reported as a
    // bad file, not a missing one.
    hx::files::write_lines(hx::files::root() + "/notes.txt", {"hello"});

    struct Case {
        const char* file;
        int failure_action;
        bool loads;
        std::vector<std::pair<std::string, int>> failures;
    } cases[] = {
        {"missing.prt", 0, false, {{"missing.prt", PART_ERR_FILE_NOT_FOUND}}},
        {"notes.txt", 0, false, {{"notes.txt", PART_ERR_BAD_FILE}}},
        {"../x.prt", 0, false, {{"../x.prt", CFI_ERR_BAD_NAME}}},
        {"top.prt", 1, false, {{"gone.prt", PART_ERR_FILE_NOT_FOUND}, {"bad.prt", PART_ERR_BAD_FILE}}},
        {"top.prt", 0, true, {{"gone.prt", PART_ERR_FILE_NOT_FOUND}, {"bad.prt", PART_ERR_BAD_FILE}}},
    };
    // The order of the cases matters: top.prt is tried with failure action 1, which gives up the
    // whole load, before action 0, which keeps it. The other way round it would be loaded already.
    for (const Case& c : cases) {
        const std::size_t parts_before = hx::part::all_parts().size();
        ASSY_set_failure_action(c.failure_action);
        PART_load_status_t status{};
        const tag_t part = PART_load(c.file, PART_LOAD_FULLY, &status);
        EXPECT_EQ(part != NULL_TAG, c.loads) << c.file;
        EXPECT_TRUE(status.failed) << c.file;
        // The counts must agree before the loop below, which uses the status's count to index the
        // expected failures.
        ASSERT_EQ(status.n_errors, static_cast<int>(c.failures.size())) << c.file;
        for (int i = 0; i < status.n_errors; ++i) {
            EXPECT_EQ(status.file_names[i], c.failures[i].first) << c.file;
            EXPECT_EQ(status.statuses[i], c.failures[i].second) << c.file;
        }
        // The answer is the code of the first failure: for top.prt that is the missing gone.prt,
        // not the bad bad.prt.
        EXPECT_EQ(PART_process_load_status(&status), c.failures[0].second) << c.file;
        PART_free_load_status(&status);
        EXPECT_EQ(status.file_names, nullptr);
        if (!c.loads) {
            EXPECT_EQ(hx::part::all_parts().size(), parts_before) << c.file << ": nothing half-loaded";
        }
    }
    EXPECT_TRUE(journal().contains_fields("part.load-failure", {"gone.prt", std::to_string(PART_ERR_FILE_NOT_FOUND)}));

    // The loaded top part shows its failed components as unloaded parts,
    // which the out-of-date check lists as missing files.
    const tag_t top = hx::part::find_part_by_name("top.prt");
    int n_parts = 0, n_stale = 0, n_missing = 0;
    tag_t* stale = nullptr;
    char** missing = nullptr;
    ASSERT_EQ(OCC_ask_out_of_date_components(top, &n_parts, &n_stale, &stale, &n_missing, &missing), 0);
    EXPECT_EQ(n_parts, 2);
    ASSERT_EQ(n_missing, 1);  // bad.prt is on disk
    EXPECT_STREQ(missing[0], "gone.prt");
    // Each name is a block of its own, freed before the array that points to it.
    SM_free(missing[0]);
    SM_free(missing);
    EXPECT_FALSE(PART_is_fully_loaded(hx::part::find_part_by_name("gone.prt")));
}

TEST_F(PartFileTest, UnloadingKeepsWhatIsInUse) {
    EXPECT_EQ(PART_unload(assembly, true, 1, nullptr), PART_ERR_IN_USE);  // the work part
    ASSERT_EQ(PART_unload(bolt, true, 1, nullptr), 0);                   // a component: stays, unloaded
    // The assembly structure still needs the bolt, so its tag stays valid while its name no longer
    // counts as loaded.
    EXPECT_NE(hx::part::find_part(bolt), nullptr);
    EXPECT_FALSE(PART_is_exact_part_loaded("bolt.prt"));
    EXPECT_EQ(PART_unload(bolt, true, 1, nullptr), PART_ERR_NO_PART);
    int failures = 0;
    // Saving an unloaded part directly is an error, whereas saving the assembly above it passes
    // over it without one.
    EXPECT_EQ(PART_save_no_components(bolt), PART_ERR_NOT_LOADED);
    ASSERT_EQ(PART_save(assembly, &failures, 50), 0);  // an unloaded component is not saved
    // Nothing was saved earlier in this test, so the absence of bolt.prt shows it was skipped.
    EXPECT_EQ(files(), (Files{"asm.prt", "sub.prt"}));
}

TEST_F(PartFileTest, ScaleFactorsAndFileNamesOfObjects) {
    double to_part = 0, to_kernel = 0;
    ASSERT_EQ(PART_ask_keld_scale_factors(sub, &to_part, &to_kernel), 0);
    // The two factors are reciprocals: a part length of 5 is 0.005 in the kernel, and 0.005 times
    // 1000 is 5 again.
    EXPECT_EQ(to_part, 1000.0);
    EXPECT_EQ(to_kernel, 0.001);
    EXPECT_EQ(PART_ask_keld_scale_factors(999999, &to_part, &to_kernel), PART_ERR_NO_PART);
    EXPECT_EQ(PART_ask_filename_of_tag(999999), std::string());
    char* name = nullptr;
    ASSERT_EQ(PART_ask_part_name(bolt, &name), 0);
    EXPECT_STREQ(name, "bolt.prt");
    SM_free(name);
}

}  // namespace
