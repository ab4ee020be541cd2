// The library set-up: Change cancelled part-way, and the environment a
// reset clears.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hxcore/environment.h"
#include "hxcore/file_root.h"
#include "hxmodel/udfs_library.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "udf/udfs_library_setup.h"

namespace {

// Writes a file of the session's file system by its host name.
bool write_file(const std::string& name, const std::vector<std::string>& lines) {
    // The lines are written only once the host name has resolved to a path. A failure of either
    // step gives false, and the tests assert the result, so a set-up file that was not written
    // stops the test before the library code runs.
    std::string path;
    return hx::files::resolve(name.c_str(), &path) == 0 && hx::files::write_lines(path, lines);
}

class LibrarySetupTest : public HostTest {};

TEST_F(LibrarySetupTest, ChangeCancelledInTheSecondBoxAsksNothingMore) {
    ASSERT_TRUE(write_file("lib/udf.def", {"library parts lib/parts"}));
    // Only the first file box gets a typed name. The second meets the answer 3, so two boxes are
    // counted below, and neither a message nor a configured library may follow.
    hx::user().type({"lib/udf.def"}).answer(3);
    EXPECT_EQ(UDFS_ui_init_library(), nullptr);
    EXPECT_EQ(journal().count("filebox"), 2u);
    EXPECT_FALSE(journal().contains("message"));
    EXPECT_FALSE(UDFS_use_qj_library());
}

TEST_F(LibrarySetupTest, ChangeConfiguresTheLibraryAndReportsIt) {
    ASSERT_TRUE(write_file("lib/udf.def", {"library parts lib/parts"}));
    ASSERT_TRUE(write_file("lib/db.txt", {"features"}));
    hx::user().type({"lib/udf.def"}).type({"lib/db.txt"}).answer(1);
    EXPECT_NE(UDFS_ui_init_library(), nullptr);
    EXPECT_TRUE(UDFS_use_qj_library());
    EXPECT_TRUE(journal().contains("message", "     Library definition file:  lib/udf.def\n"));
}

TEST_F(LibrarySetupTest, ClearingTheEnvironmentEmptiesThePlainLibrarysVariables) {
    // Each variable starts as "x", so an empty value afterwards can only come from the clearing,
    // and a remaining "x" shows a variable the clearing left alone.
    for (const char* name : UDFS_LIBRARY_VARIABLES) hx::set_environment(name, "x");
    UDFS_unset_lib_environment();
    // A cleared variable translates to an empty string, not to null: EXPECT_STREQ would fail on a
    // null pointer here.
    for (const char* name : {"QJOV_UDF_EVENT_FILE", "QJOV_UDF_DEFINITION_FILE", "QJOV_UDF_DATABASE_FILE",
                             "QJOV_UDF_LIBRARY_DIR"})
        EXPECT_STREQ(ENV_translate_variable(name), "") << name;
    for (const char* name : {"UDF_LIBRARY_DIR", "QJOV_UDF_OSTREL_GLOBAL_DATABASE_FILE"})
        EXPECT_STREQ(ENV_translate_variable(name), "x") << name;
}

TEST_F(LibrarySetupTest, SetupWithoutLibraryReportsNoDatabase) {
    UDFS_ui_view_lib_facts();
    EXPECT_TRUE(journal().contains_fields("error.print", {"670412"}));
}

}  // namespace
