// File names of the stand-in's file system: every CFI_ call on a table of
// names with and without extension or folder, empty, ending in a dot or a
// separator, and leaving the file system.
#include <filesystem>
#include <string>

#include "hxcore/cfi.h"
#include "hxcore/file_root.h"
#include "hxcore/sm.h"
#include "support/host_fixture.h"

namespace {

// Runs the file name calls on names inside and outside the root folder and compares what they
// answer as plain text. `text_of` turns a call that hands back a string into either that string or
// "error N", so one table column can hold both outcomes. The first test only takes names apart and
// creates no files. The second writes three files first and then checks types, existence,
// protection and deletion in an order where later checks build on earlier ones.
class CfiTest : public HostTest {
protected:
    static std::string in_root(const std::string& name) { return hx::files::root() + "/" + name; }
    // The text a CFI_ call hands back, or "error N".
    template <typename Call>
    static std::string text_of(Call call) {
        // The start value is no usable address, so the call has to overwrite it: with nullptr on
        // failure, or with its result on success.
        char* out = reinterpret_cast<char*>(1);
        const int status = call(&out);
        if (status != 0) {
            EXPECT_EQ(out, nullptr);
            return "error " + std::to_string(status);
        }
        // A null result becomes the word "null", because a std::string must not be built from a
        // null pointer. The text is copied before the caller's string is freed.
        std::string text = out ? out : "null";
        SM_free(out);
        return text;
    }
};

TEST_F(CfiTest, NamesAreTakenApartWithinTheFileSystem) {
    const std::string bad = "error " + std::to_string(CFI_ERR_BAD_NAME);
    const std::string root = hx::files::root();
    // The stripped name keeps the form it was given in, while the expanded one is resolved:
    // root/a/../b.prt gives root/a/../b and root/b.prt. A dot in a folder name or at the start of
    // a file name does not begin an extension.
    struct Case {
        std::string name;
        std::string simple, directory, stripped, expanded;
    } cases[] = {
        {"bolt.prt", "bolt.prt", root, "bolt", root + "/bolt.prt"},
        {"bolt", "bolt", root, "bolt", root + "/bolt"},
        {"parts/bolt.prt", "bolt.prt", root + "/parts", "parts/bolt", root + "/parts/bolt.prt"},
        {"parts.v2/bolt", "bolt", root + "/parts.v2", "parts.v2/bolt", root + "/parts.v2/bolt"},
        {"bolt.", "bolt.", root, "bolt", root + "/bolt."},
        {".hidden", ".hidden", root, ".hidden", root + "/.hidden"},
        {root + "/a/../b.prt", "b.prt", root, root + "/a/../b", root + "/b.prt"},
        {"", bad, bad, bad, bad},
        {"parts/", bad, bad, bad, bad},
        {"../escape.prt", bad, bad, bad, bad},
        {"parts/../../escape.prt", bad, bad, bad, bad},
        {"/etc/passwd", bad, bad, bad, bad},
        {std::string(CFI_MAX_SPEC + 1, 'x'), bad, bad, bad, bad},
    };
    for (const Case& c : cases) {
        const char* name = c.name.c_str();
        EXPECT_EQ(text_of([&](char** out) { return CFI_get_simple_name(name, 2, out); }), c.simple) << name;
        EXPECT_EQ(text_of([&](char** out) { return CFI_ask_directory(name, out); }), c.directory) << name;
        EXPECT_EQ(text_of([&](char** out) { return CFI_remove_extension(name, 2, out); }), c.stripped) << name;
        char expanded[CFI_MAX_SPEC + 1] = "";
        const int status = CFI_expand_filename(name, -1, expanded);
        // This call fills the caller's buffer instead of handing back a string, so there is
        // nothing to free, and the status is put into the same "error N" form by hand.
        EXPECT_EQ(status == 0 ? std::string(expanded) : "error " + std::to_string(status), c.expanded) << name;
    }
    char* out = nullptr;
    EXPECT_EQ(CFI_get_simple_name(nullptr, 2, &out), CFI_ERR_BAD_NAME);
    EXPECT_EQ(text_of([](char** o) { return CFI_get_default_directory(1, o); }), root);
}

TEST_F(CfiTest, FileTypesExistenceDeletionAndProtection) {
    // images/page.cgm is what puts the folder images into the root, and the folder row and the
    // validation below depend on it.
    hx::files::write_lines(in_root("bolt.prt"), {"part-file 1"});
    hx::files::write_lines(in_root("shot.TIF"), {"x"});
    hx::files::write_lines(in_root("images/page.cgm"), {"x"});
    // notes. and a.png are never written and still answer 0, so a type can come from the name
    // alone. A refused name leaves the type at -1.
    struct Case {
        const char* name;
        int status;
        int type;
    } cases[] = {
        {"bolt.prt", 0, CFI_TYPE_PART},         {"shot.TIF", 0, CFI_TYPE_TIFF},
        {"images/page.cgm", 0, CFI_TYPE_PICTURE}, {"images", 0, CFI_TYPE_FOLDER},
        {"notes.", 0, CFI_TYPE_UNKNOWN},        {"a.png", 0, CFI_TYPE_PNG},
        {"../x.prt", CFI_ERR_BAD_NAME, -1},     {"", CFI_ERR_BAD_NAME, -1},
    };
    for (const Case& c : cases) {
        int type = -1;
        EXPECT_EQ(CFI_get_file_type(c.name, &type), c.status) << c.name;
        EXPECT_EQ(type, c.type) << c.name;
    }

    EXPECT_EQ(CFI_ask_file_exist("bolt.prt"), 0);
    EXPECT_NE(CFI_ask_file_exist("nut.prt"), 0);
    EXPECT_NE(CFI_ask_file_exist("../bolt.prt"), 0);
    // Validation needs the folder to exist but not the file: images is there, nowhere is not.
    EXPECT_EQ(CFI_validate_file_specification("images/new.cgm", 94), 0);
    EXPECT_EQ(CFI_validate_file_specification("nowhere/new.cgm", 94), CFI_ERR_NO_DIRECTORY);
    EXPECT_EQ(CFI_validate_file_specification("../new.cgm", 94), CFI_ERR_BAD_NAME);
    EXPECT_EQ(CFI_validate_file_specification("images/a?b.cgm", 94), CFI_ERR_BAD_NAME);

    // 48048 is a decimal number, 0135660 in octal. Its low nine bits, 0660, are the read and write
    // rights of owner and group checked next.
    EXPECT_EQ(CFI_modify_file_protection("images/page.cgm", 0, 48048, 0), 0);
    EXPECT_EQ(std::filesystem::status(in_root("images/page.cgm")).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read | std::filesystem::perms::group_write);
    EXPECT_EQ(CFI_modify_file_protection("images/none.cgm", 0, 0600, 0), CFI_ERR_NO_FILE);

    EXPECT_EQ(CFI_delete_file("images/page.cgm", 94), 0);
    EXPECT_NE(CFI_ask_file_exist("images/page.cgm"), 0);
    EXPECT_EQ(CFI_delete_file("images/page.cgm", 94), CFI_ERR_NO_FILE);
    EXPECT_EQ(CFI_delete_file("images", 94), CFI_ERR_NO_FILE);  // a folder is no file
    // The refused name must not reach the bolt.prt inside the root either, which the last check
    // confirms.
    EXPECT_EQ(CFI_delete_file("../bolt.prt", 2), CFI_ERR_BAD_NAME);
    EXPECT_EQ(CFI_ask_file_exist("bolt.prt"), 0);
}

}  // namespace
