// Module part files: which parts a module has, their new names, renaming
// them and saving a module into a library, with the files listed from the
// session's file system.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "hxcore/cfi.h"
#include "hxcore/error.h"
#include "hxcore/file_root.h"
#include "hxcore/sm.h"
#include "hxcore/om_object.h"
#include "hxentity/entity.h"
#include "hxpartdoc/exp.h"
#include "hxprefs/pman.h"
#include "hxfeature/frec.h"
#include "hxfeature/frec_relations.h"
#include "hxfeature/parms_classes.h"
#include "hxpartdoc/part.h"
#include "hxmodel/extract_link.h"
#include "hxmodel/udf.h"
#include "hxmodel/udfs_definition.h"
#include "hxmodel/udfs_library.h"
#include "hxpartdoc/part_file.h"
#include "hxpartdoc/part_names.h"
#include "hxpartdoc/part_tree.h"
#include "hxpdm/qjmgr.h"
#include "hxundo/undo.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "udf/udfcm_module.h"
#include "udf/udfcm_part_files.h"
#include "udf/udfcm_util.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Returns the regular files at any depth below the folder, as paths relative to the file root,
// such as "lib/udf_library.idx". They are sorted because directory iteration has no fixed order. A
// folder that does not exist gives an empty list instead of an exception.
Names files_below(const std::string& folder) {
    Names out;
    const std::string root = hx::files::root() + "/" + folder;
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return out;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file()) out.push_back(hx::files::relative(entry.path().string()));
    std::sort(out.begin(), out.end());
    return out;
}

// The static counter gives each component a name of its own, also across tests in one run. The
// check is an EXPECT because a fatal ASSERT cannot be used in a function that returns a value.
tag_t component(tag_t parent, tag_t child) {
    static int made = 0;
    hx::part::Component named{};
    named.name = "COMPONENT_" + std::to_string(++made);
    tag_t instance = NULL_TAG;
    EXPECT_EQ(hx::part::add_component(parent, child, named, &instance), 0);
    return instance;
}

// The module part PRE_bracket_SUF with its pin twice (the pin holding a
// washer) and a nut that does not carry the module's names.
class ModulePartsTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        module = hx::part::create_part("mods/PRE_bracket_SUF.prt");
        pin = hx::part::create_part("mods/PRE_pin_SUF.prt");
        washer = hx::part::create_part("mods/PRE_washer_SUF.prt");
        nut = hx::part::create_part("mods/OTHER_nut.prt");
        hx::part::set_work_part(module);
        prefix = TEXT_create_string("PRE");
        suffix = TEXT_create_string("SUF");
    }
    // The undo flag is kept outside the fixture, so it is put down here for the next test. With
    // true as first argument the call stores the second; with false it only asks.
    void TearDown() override {
        UDFCM__UTIL_free_part_list(&list, &count);
        free_data();
        TEXT_free(prefix);
        TEXT_free(suffix);
        UDFCM__UTIL_ask_undo_ok(true, false);
        HostTest::TearDown();
    }
    // A walk down this tree meets the bracket, pin, washer, nut, pin and washer, in that order,
    // because both pin instances show the same part with its washer. The second pin is added last
    // so that it is the last instance in the module.
    void assemble() {
        component(module, pin);
        component(pin, washer);
        component(module, nut);
        component(module, pin);
    }
    // Turns each record into its level and display name, with a mark when the name check failed.
    // One comparison then covers order, depth and names of the whole list.
    Names listed() const {
        Names out;
        for (int i = 0; i < count; ++i)
            out.push_back(std::to_string(list[i].level) + " " + TEXT_ask_string(list[i].display_name) +
                          (list[i].name_ok ? "" : " (name fails)"));
        return out;
    }
    // Fills the record by hand with what the renaming and the saving read. The texts are new or
    // copied because free_data frees them. library_names points into the fixture's own buffer,
    // which is not freed and which a test may overwrite to name another library. library_index
    // stays 0, the one library in the list.
    void prepare_data(const char* new_prefix, const char* new_suffix, tag_t target = NULL_TAG) {
        free_data();
        data = UDFCM_data_ui_s{};
        data.module_part = module;
        data.target_part = target;
        data.module_display_name = TEXT_create_string("PRE_bracket_SUF");
        data.prefix_prompt = TEXT_copy(prefix);
        data.suffix_prompt = TEXT_copy(suffix);
        data.new_prefix = TEXT_create_string(new_prefix);
        data.new_suffix = TEXT_create_string(new_suffix);
        data.module_name = TEXT_create_string("BRACKET");
        library_names[0] = library_name;
        data.library_names = library_names;
        data.library_count = 1;
    }
    // Resetting the record after freeing leaves null pointers, so prepare_data and TearDown can
    // both call this without freeing a text twice.
    void free_data() {
        for (TEXT_s* t : {data.module_display_name, data.prefix_prompt, data.suffix_prompt, data.new_prefix,
                          data.new_suffix, data.module_name})
            TEXT_free(t);
        data = UDFCM_data_ui_s{};
    }

    tag_t module = NULL_TAG, pin = NULL_TAG, washer = NULL_TAG, nut = NULL_TAG;
    TEXT_s* prefix = nullptr;
    TEXT_s* suffix = nullptr;
    UDFCM_part_files_s* list = nullptr;
    int count = 0;
    UDFCM_data_ui_s data{};
    char library_name[16] = "MODULES";
    char* library_names[1] = {nullptr};
};

TEST_F(ModulePartsTest, IdentificationListsLevelsAndKeepsTheLastOfEachName) {
    assemble();
    // The walk gives bracket, pin, washer, nut, pin, washer. Dropping earlier records of a
    // repeated name leaves bracket, nut, pin, washer, and the nut goes too because its name lacks
    // PRE and SUF. The washer listed is therefore the one below the second pin.
    ASSERT_EQ(UDFCM__UTIL_id_module_parts(module, prefix, suffix, false, false, true, &list, &count), 0);
    EXPECT_EQ(listed(), (Names{"0 PRE_bracket_SUF", "1 PRE_pin_SUF", "2 PRE_washer_SUF"}));
    EXPECT_EQ(list[0].part, module);
    EXPECT_NE(list[0].occurrence, NULL_TAG);
    EXPECT_EQ(std::string(list[0].file_spec), "mods/PRE_bracket_SUF.prt");
    // The second pin stays: it is the last of its name.
    EXPECT_EQ(hx::part::find_occurrence(list[1].occurrence)->instance, hx::part::instances_in(module).back().tag);

    // The first flag keeps parts whose names do not fit and marks them as failing, so the nut is
    // back in its place before the last pin.
    ASSERT_EQ(UDFCM__UTIL_id_module_parts(module, prefix, suffix, true, false, true, &list, &count), 0);
    EXPECT_EQ(listed(), (Names{"0 PRE_bracket_SUF", "1 OTHER_nut (name fails)", "1 PRE_pin_SUF", "2 PRE_washer_SUF"}));
    // Without a prefix and suffix no component passes the name check. The module itself, at level
    // 0, is not marked as failing.
    ASSERT_EQ(UDFCM__UTIL_id_module_parts(module, nullptr, nullptr, true, false, false, &list, &count), 0);
    EXPECT_EQ(listed(), (Names{"0 PRE_bracket_SUF", "1 OTHER_nut (name fails)", "1 PRE_pin_SUF (name fails)",
                               "2 PRE_washer_SUF (name fails)"}));
}

TEST_F(ModulePartsTest, TheFirstRecordStaysWhenAComponentRepeatsItsName) {
    // Same file name in another folder, so both parts show the same display name. Keeping the last
    // of each name would drop the module's own record; the first record is exempt, and list[0]
    // must still be the module and not this twin.
    const tag_t twin = hx::part::create_part("other/PRE_bracket_SUF.prt");
    component(module, twin);
    component(module, pin);
    hx::part::set_work_part(module);
    ASSERT_EQ(UDFCM__UTIL_id_module_parts(module, prefix, suffix, false, false, true, &list, &count), 0);
    EXPECT_EQ(listed(), (Names{"0 PRE_bracket_SUF", "1 PRE_bracket_SUF", "1 PRE_pin_SUF"}));
    EXPECT_EQ(list[0].part, module);
}

TEST_F(ModulePartsTest, AComponentThatCannotBeOpenedStopsTheIdentification) {
    assemble();
    // The pin is not loaded and has no file: opening it fails.
    hx::part::change_part(pin, [](hx::part::PartRecord& p) { p.load_state = hx::part::LoadState::unloaded; }, "test");
    // The second flag asks for components to be opened, which is what fails on the unloaded pin.
    // The error comes back as it is, and the caller gets no partial list: the count is 0 and the
    // pointer null.
    EXPECT_EQ(UDFCM__UTIL_id_module_parts(module, prefix, suffix, false, true, true, &list, &count),
              PART_ERR_FILE_NOT_FOUND);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(list, nullptr);
}

TEST_F(ModulePartsTest, NewNamesTakeTheNewPrefixAndSuffixInTheTargetFolder) {
    const tag_t target = hx::part::create_part("target/asm.prt");
    // The folder comes from the target part and the middle of the name from the old file:
    // mods/PRE_bracket_SUF.prt becomes target/NEW_bracket_X, without the extension. An empty
    // suffix still leaves the underscore before it. A null expectation means that the name is
    // refused.
    struct Case {
        const char* new_prefix;
        const char* new_suffix;
        const char* expected;
    } cases[] = {
        {"NEW", "X", "target/NEW_bracket_X"},
        {"NEW", "", "target/NEW_bracket_"},
        {"../NEW", "X", nullptr},  // a new prefix never leaves the folder
        {"NEW/sub", "X", nullptr},
        {"NEW", "..", nullptr},
        {"NEW", "a/b", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.new_prefix) + "|" + c.new_suffix);
        prepare_data(c.new_prefix, c.new_suffix, target);
        char buffer[257] = {};
        // The returned text is the caller's to free. Refusal is a null pointer, for which the
        // SM_free below has nothing to do.
        char* spec = UDFCM__UTIL_new_file_spec(&data, target, "mods/PRE_bracket_SUF.prt", buffer);
        if (c.expected) {
            ASSERT_NE(spec, nullptr);
            EXPECT_STREQ(spec, c.expected);
        } else {
            EXPECT_EQ(spec, nullptr);
        }
        SM_free(spec);
    }
    // 300 characters of prefix alone are more than the buffer of 257 can hold. Cutting the name
    // could make two different modules end up under the same file name.
    prepare_data(std::string(300, 'N').c_str(), "X", target);
    char buffer[257] = {};
    EXPECT_EQ(UDFCM__UTIL_new_file_spec(&data, target, "mods/PRE_bracket_SUF.prt", buffer), nullptr)
        << "an over-long name is refused, not cut";

    prepare_data("NEW", "X", target);
    // The new name is derived from the module's own file and then looked up. Nothing bears it at
    // first; once a part is made under exactly target/NEW_bracket_X, the answer turns true.
    EXPECT_FALSE(UDFCM__UTIL_does_new_name_exist(&data, target, module));
    hx::part::create_part("target/NEW_bracket_X");
    EXPECT_TRUE(UDFCM__UTIL_does_new_name_exist(&data, target, module));
}

TEST_F(ModulePartsTest, RenamingGoesFromTheLastRecordAndStopsAtTheFirstFailure) {
    assemble();
    const tag_t target = hx::part::create_part("target/asm.prt");
    hx::part::set_work_part(module);
    prepare_data("NEW", "X", target);
    // The records are bracket, pin, washer and are worked from the end, so the second rename is
    // the pin's. The washer has its new name by then and keeps it: a failed run does not take back
    // what it has done, and the module is not marked as renamed.
    hx::fail_nth_call("PART_rename_part", 2, PART_ERR_NAME_IN_USE);
    EXPECT_EQ(UDFCM__UTIL_rename_module_parts(&data), PART_ERR_NAME_IN_USE);
    EXPECT_FALSE(UDFCM__UTIL_ask_ModuleRenamed());
    EXPECT_STREQ(PART_ask_filename_of_part(washer), "target/NEW_washer_X");
    EXPECT_STREQ(PART_ask_filename_of_part(pin), "mods/PRE_pin_SUF.prt");
    EXPECT_STREQ(PART_ask_filename_of_part(module), "mods/PRE_bracket_SUF.prt");

    // The second run completes the work: pin and bracket get their new names, and the flag goes up
    // only now that the whole list went through. The nut does not carry PRE and SUF and keeps its
    // file.
    EXPECT_EQ(UDFCM__UTIL_rename_module_parts(&data), 0);
    EXPECT_TRUE(UDFCM__UTIL_ask_ModuleRenamed());
    EXPECT_STREQ(PART_ask_filename_of_part(pin), "target/NEW_pin_X");
    EXPECT_STREQ(PART_ask_filename_of_part(module), "target/NEW_bracket_X");
    EXPECT_STREQ(PART_ask_filename_of_part(nut), "mods/OTHER_nut.prt");
}

// Under data management a module part keeps its type and name and gets a
// new number and revision; a part whose managed name does not carry the
// module's prefix and suffix keeps its number.
TEST_F(ModulePartsTest, DataManagementRenamingNumbersEachModulePartAnew) {
    // The fields after @DB are number, revision, type and name. Renaming replaces the first two,
    // so @DB/100/C/master/bracket ends as @DB/000003/A/master/bracket.
    const tag_t managed = hx::part::create_part("@DB/100/C/master/bracket");
    const tag_t managed_pin = hx::part::create_part("@DB/200/B/master/pin");
    const tag_t managed_nut = hx::part::create_part("@DB/300/A/master/nut");
    component(managed, managed_pin);
    component(managed, managed_nut);
    // The description carries the module's prefix and suffix while the plain name does not. With
    // description as name switched on below, the pin counts as a module part and the nut does not.
    ASSERT_EQ(QJMGR_set_part_name_desc(managed_pin, "pin", "PRE_pin_SUF"), 0);
    ASSERT_EQ(QJMGR_set_part_name_desc(managed_nut, "nut", "OTHER_nut"), 0);
    hx::part::set_work_part(managed);
    hx::program("RTENV_ask_qjmanager_active").returns(1);
    prepare_data("NEW", "X");
    data.module_part = managed;
    data.pdm_active = true;
    UDFCM__UTIL_set_UseDescAsName(true);

    // The pin goes first and gets 000001; the second request, for the bracket, fails and uses up
    // no number. The next run numbers the pin again, as 000002, and the bracket as 000003, so a
    // repeated run does not skip parts already numbered.
    hx::fail_nth_call("QJMGR_assign_part_number", 2, QJMGR_ERR_BAD_NAME);
    EXPECT_EQ(UDFCM__UTIL_rename_module_parts(&data), QJMGR_ERR_BAD_NAME);
    EXPECT_FALSE(UDFCM__UTIL_ask_ModuleRenamed());
    EXPECT_STREQ(PART_ask_filename_of_part(managed_pin), "@DB/000001/A/master/pin") << "the last record goes first";
    EXPECT_STREQ(PART_ask_filename_of_part(managed), "@DB/100/C/master/bracket") << "the failure stops the loop";
    EXPECT_TRUE(UDFCM__UTIL_ask_UseDescAsName()) << "description as name is put back";

    EXPECT_EQ(UDFCM__UTIL_rename_module_parts(&data), 0);
    EXPECT_TRUE(UDFCM__UTIL_ask_ModuleRenamed());
    EXPECT_STREQ(PART_ask_filename_of_part(managed_pin), "@DB/000002/A/master/pin");
    EXPECT_STREQ(PART_ask_filename_of_part(managed), "@DB/000003/A/master/bracket");
    EXPECT_STREQ(PART_ask_filename_of_part(managed_nut), "@DB/300/A/master/nut");
    // The switch is not part of the fixture, so it is turned off here for the tests that follow.
    UDFCM__UTIL_set_UseDescAsName(false);
}

// The library "MODULES" in the folder lib, and the definition feature the
// module part carries.
class ModuleSaveTest : public ModulePartsTest {
protected:
    // The definition goes into the module because the base set-up left that as the work part. The
    // library has to exist before a save can look up its path, and a failed ASSERT here keeps the
    // test body from running.
    void SetUp() override {
        ModulePartsTest::SetUp();
        ASSERT_EQ(hx::udf::add_library("MODULES", "lib"), 0);
        // The module's own parts lie in a folder of their own.
        fs::create_directories(hx::files::root() + "/mods");
        ASSERT_NE(UDFS_create_def(nullptr, 0, nullptr, 0, nullptr, nullptr, 0, "BRACKET", 1), nullptr);
        // The stand-in's library takes a part file as an entry once it is
        // known to hold a definition.
        hx::udf::add_definition("lib/PRE_bracket_SUF.prt", {});
        skip_balance_check("undo marks");
    }
    // Gives the newest entry, or null when the library is unknown or empty. The pointer leads into
    // the library's own list, so it is good only until that list changes.
    const hx::udf::LibraryEntry* entry() {
        const auto* entries = hx::udf::entries_of("MODULES");
        return entries && !entries->empty() ? &entries->back() : nullptr;
    }
};

TEST_F(ModuleSaveTest, AOnePartModuleIsExportedAndTheSessionRolledBack) {
    prepare_data("NEW", "X");
    // Raises the flag by hand, standing for a population that ran before. With one part the save
    // writes a copy and then rolls the session back to its mark, so the part in the session keeps
    // its name and folder.
    UDFCM__UTIL_ask_undo_ok(true, true);  // the population left its changes to undo
    EXPECT_EQ(UDFCM__UTIL_save_in_library(&data), 0);
    EXPECT_EQ(files_below("lib"), (Names{"lib/PRE_bracket_SUF.prt", "lib/udf_library.idx"}));
    ASSERT_NE(entry(), nullptr);
    EXPECT_EQ(entry()->name, "BRACKET");
    EXPECT_EQ(entry()->part_file, "lib/PRE_bracket_SUF.prt");
    EXPECT_TRUE(journal().contains("UNDO_QJ_undo_to_mark_no_status"));
    EXPECT_STREQ(PART_ask_filename_of_part(module), "mods/PRE_bracket_SUF.prt") << "exported, not renamed";
}

TEST_F(ModuleSaveTest, ASeveralPartModuleIsRenamedSavedAndReloaded) {
    assemble();
    // An unrelated part is made both the work part and the displayed part. The checks at the end
    // can then show that saving switched the session to the module reloaded from the library.
    const tag_t elsewhere = hx::part::create_part("elsewhere.prt");
    hx::part::set_work_part(elsewhere);
    hx::part::set_displayed_part(elsewhere);
    prepare_data("NEW", "X");
    UDFCM__UTIL_ask_undo_ok(true, true);
    EXPECT_EQ(UDFCM__UTIL_save_in_library(&data), 0);
    // The files keep their old names, as NEW and X play no part in saving to a library. The nut
    // stays out because its name does not belong to the module.
    EXPECT_EQ(files_below("lib"), (Names{"lib/PRE_bracket_SUF.prt", "lib/PRE_pin_SUF.prt", "lib/PRE_washer_SUF.prt",
                                         "lib/udf_library.idx"}));
    // The save lowers the flag itself, and there is no rollback: unlike the exported single part,
    // a module of several parts stays in the session under its library files.
    EXPECT_FALSE(UDFCM__UTIL_ask_undo_ok(false, false));
    EXPECT_FALSE(journal().contains("UNDO_QJ_undo_to_mark_no_status"));
    const tag_t reloaded = CONTEXT_ask_work_part();
    EXPECT_STREQ(PART_ask_filename_of_part(reloaded), "lib/PRE_bracket_SUF.prt");
    EXPECT_EQ(CONTEXT_ask_root_part(), reloaded);
}

TEST_F(ModuleSaveTest, ALibraryThatIsNoFolderIsRefusedBeforeAnythingIsSaved) {
    prepare_data("NEW", "X");
    // The lookup reports success but leaves the path empty, so the return code alone would let it
    // pass. The refusal comes before an undo mark is set, which leaves nothing to take back.
    hx::program_next("UDFS_ask_path_of_library").returns(0);  // an empty path
    EXPECT_EQ(UDFCM__UTIL_save_in_library(&data), UDFCM_ERR_NOT_A_LIBRARY_FOLDER);
    EXPECT_FALSE(journal().contains("UNDO_QJ_set_mark_extended"));
    EXPECT_EQ(files_below("lib"), (Names{"lib/udf_library.idx"}));

    // Overwrites the buffer that library_names[0] points to, so the record now names a library
    // that does not exist. An index of 1 in a list of one gives the same error, so the index has
    // to be checked against the count before the name is read.
    std::strcpy(library_name, "NOWHERE");
    EXPECT_EQ(UDFCM__UTIL_save_in_library(&data), UDFS_ERR_NO_LIBRARY);
    data.library_index = 1;
    EXPECT_EQ(UDFCM__UTIL_save_in_library(&data), UDFS_ERR_NO_LIBRARY);
    EXPECT_FALSE(journal().contains("PART_save"));
}

// A module defined as the module dialog defines it: the record made in
// create mode from the displayed module part, whose two linked bodies'
// sources become the definition's references; the user names the
// module, its prefix and suffix; populating makes the definition and saves
// the module in the library. Its only part is exported, so the session
// keeps no definition feature. Without a name the host makes no
// definition: the error is shown and nothing is saved.
class ModuleCreateTest : public ModulePartsTest {
protected:
    void SetUp() override {
        ModulePartsTest::SetUp();
        ASSERT_EQ(hx::udf::add_library("MODULES", "lib"), 0);
        hx::udf::add_definition("lib/PRE_bracket_SUF.prt", {});
        // The stand-in keeps a linked feature's source as its parent.
        const tag_t plate = hx::feature::create_feature(module, {Norvik::BLOCK_PARMSClassId, "PLATE", {}});
        const tag_t rib = hx::feature::create_feature(module, {Norvik::BLOCK_PARMSClassId, "RIB", {}});
        // Each link gets one source, and sources records them in the order in which the links are
        // made. The create test compares the references with this list, order included.
        for (const auto& [name, source] : {std::pair{"PLATE_LINK", plate}, std::pair{"RIB_LINK", rib}}) {
            const tag_t link = hx::feature::create_feature(module, {Norvik::EXTRBDY_feature_parmsClassId, name, {}});
            ASSERT_EQ(hx::feature::set_parents(link, {source}), 0);
            sources.push_back(source);
        }
        hx::part::set_displayed_part(module);
        hx::part::set_work_part(module);
        skip_balance_check("undo marks");
    }
    void TearDown() override {
        // This record was filled by the module code, so its own clean-up frees it, library names
        // included. Resetting it afterwards matters because the base TearDown calls free_data,
        // which would otherwise see the texts again.
        UDFCM__clean_up_memory(&data);
        data = UDFCM_data_ui_s{};
        ModulePartsTest::TearDown();
    }
    // What the user gives in the module dialog.
    void name_module(const char* name) {
        data.module_name = TEXT_create_string(name);
        // Copies, because the clean-up frees the record's texts while the base fixture frees its
        // own prefix and suffix. The library is looked up by name, since the list was filled by
        // the module code and its order is not assumed.
        data.prefix_prompt = TEXT_copy(prefix);
        data.suffix_prompt = TEXT_copy(suffix);
        for (int i = 0; i < data.library_count; ++i)
            if (std::strcmp(data.library_names[i], "MODULES") == 0) data.library_index = i;
    }
    // Counts the features of the module part whose parameters are those of a definition, reading
    // the part's record directly rather than going through the module code.
    int definitions_in_module() const {
        int n = 0;
        for (tag_t feature : hx::part::find_part(module)->features)
            if (OM_check_ptr_class(hx::feature::parms_of(feature), Norvik::UDFS_def_parmsClassId)) ++n;
        return n;
    }
    const std::vector<hx::udf::LibraryEntry>* entries() const { return hx::udf::entries_of("MODULES"); }
    std::vector<tag_t> sources;
};

TEST_F(ModuleCreateTest, CreateModeDefinesTheModuleFromItsLinksAndSavesIt) {
    ASSERT_EQ(UDFCM__init_create_edit_ui_data(&data, UDFCM_MODE_CREATE, nullptr, nullptr), 0);
    EXPECT_STREQ(data.title, "Define Module Parameters");
    // The references are the sources of the links, plate before rib, and not the link features
    // themselves.
    EXPECT_EQ(std::vector<tag_t>(data.ref_parent_tags, data.ref_parent_tags + data.ref_count), sources);
    name_module("BRACKET");
    UDFCM__populate_feature(&data);
    EXPECT_TRUE(journal().contains_fields("udf.defined", {"BRACKET"}));
    ASSERT_NE(entries(), nullptr);
    ASSERT_EQ(entries()->size(), 1u);
    EXPECT_EQ(entries()->back().name, "BRACKET");
    EXPECT_EQ(entries()->back().part_file, "lib/PRE_bracket_SUF.prt");
    EXPECT_EQ(files_below("lib"), (Names{"lib/PRE_bracket_SUF.prt", "lib/udf_library.idx"}));
    // Zero although a definition was made: the journal entry above proves that it existed, and the
    // rollback after the single-part export took it out of the session again.
    EXPECT_EQ(definitions_in_module(), 0) << "the exported module leaves no definition behind";
    EXPECT_FALSE(journal().contains("message"));
}

TEST_F(ModuleCreateTest, AModuleWithoutNameIsRefusedAndNothingIsSaved) {
    ASSERT_EQ(UDFCM__init_create_edit_ui_data(&data, UDFCM_MODE_CREATE, nullptr, nullptr), 0);
    name_module("");
    // Answers the error dialog that an empty name brings up; the failure is told to the user
    // there, as UDFCM__populate_feature is not asked for a result.
    hx::user().answer(1);  // the error dialog
    UDFCM__populate_feature(&data);
    EXPECT_TRUE(journal().contains("message"));
    EXPECT_TRUE(entries() == nullptr || entries()->empty());
    EXPECT_EQ(files_below("lib"), (Names{"lib/udf_library.idx"})) << "only the index the library was made with";
    EXPECT_EQ(definitions_in_module(), 0);
}

TEST_F(ModuleCreateTest, AHostErrorOnTheErrorDialogStillTakesThePopulationBack) {
    ASSERT_EQ(UDFCM__init_create_edit_ui_data(&data, UDFCM_MODE_CREATE, nullptr, nullptr), 0);
    name_module("");
    // The marks are counted before and after because the failure happens in the middle of the
    // population. The host allocates each list, so it is freed after each count and the pointer is
    // used again.
    int marks_before = 0;
    UNDO_QJ_mark_pair_t* marks = nullptr;
    UNDO_QJ_ask_mark_list(0, &marks, &marks_before);
    SM_free(marks);
    // The empty name already fails the definition, and now the dialog that should report it throws
    // as well. The exception has to reach the caller, but only after the marks are removed and the
    // changes undone.
    hx::fail_nth_call("mtErrorDialog", 1, 1, hx::FailMode::throw_exception);
    EXPECT_THROW(UDFCM__populate_feature(&data), Norvik::Error::Exception);
    int marks_after = 0;
    UNDO_QJ_ask_mark_list(0, &marks, &marks_after);
    SM_free(marks);
    EXPECT_EQ(marks_after, marks_before) << "neither the temporary mark nor the population's mark is left";
    EXPECT_TRUE(journal().contains("mark.undone"));
    EXPECT_EQ(definitions_in_module(), 0);
}

TEST_F(ModuleSaveTest, ASaveFailingHalfWayLeavesTheOldFilesInPlace) {
    assemble();
    const tag_t elsewhere = hx::part::create_part("elsewhere.prt");
    hx::part::set_work_part(elsewhere);
    hx::part::set_displayed_part(elsewhere);
    // An earlier save left the washer's file in the library.
    ASSERT_EQ(PART_export_udf(washer, "lib/PRE_washer_SUF.prt"), 0);
    prepare_data("NEW", "X");
    UDFCM__UTIL_ask_undo_ok(true, true);
    hx::fail_nth_call("PART_save", 1, PART_ERR_WRITE);
    EXPECT_EQ(UDFCM__UTIL_save_in_library(&data), PART_ERR_WRITE);
    EXPECT_EQ(files_below("lib"), (Names{"lib/PRE_washer_SUF.prt", "lib/udf_library.idx"}))
        << "the files the save made are gone";
    EXPECT_EQ(entry(), nullptr);
    EXPECT_STREQ(PART_ask_filename_of_part(module), "mods/PRE_bracket_SUF.prt") << "back at the mark";
}

}  // namespace

namespace {

// An assembly with two module parts below it, each with an expression
// "width"; the preference names the part searched first.
class InitialValuesTest : public HostTest {
protected:
    // Both parts have an expression "width", with 1 in the first and 2 in the searched one, so the
    // part named in the answer shows which was looked at first. PRE_first is added first and is
    // therefore met first in a plain walk.
    void SetUp() override {
        HostTest::SetUp();
        assembly = hx::part::create_part("asm.prt");
        first = hx::part::create_part("mods/PRE_first.prt");
        searched = hx::part::create_part("mods/SEARCHME_second.prt");
        hx::exp::create(first, "width", "1");
        hx::exp::create(searched, "width", "2");
        named = hx::entity::create_point(searched, {1, 2, 3});
        component(assembly, first);
        component(assembly, searched);
        hx::part::set_work_part(assembly);
        hx::part::set_displayed_part(assembly);
    }
    // The first argument chooses the task: 0 builds the table of parts, 1 looks up expressions, 2
    // looks up a name and 3 empties the table. The table outlives a call, so it is emptied here
    // before the base fixture checks for leftovers.
    void TearDown() override {
        UDFCM__UTIL_find_udf_init_values(3, nullptr, 0, nullptr, NULL_TAG, nullptr, nullptr, nullptr);
        HostTest::TearDown();
    }
    // Looks up one expression against the table built earlier. The call may put another string in
    // values[0], so the result is read and freed through the array and not through the first copy.
    // The definition's own expression gets a fresh name each time and the value 0.0000004, which
    // shows up as 4e-07 when the fallback is used.
    std::string value_for(const char* exp_name, const char* current) {
        Norvik::FSET_exp member{};
        std::strcpy(member.exp_name, exp_name);
        member.exp = EXP_ask_object_of_exp(hx::exp::create(assembly, "def" + std::to_string(++made), "0.0000004"));
        Norvik::FSET_exp* members[] = {&member};
        char* values[] = {SM_string_copy(current)};
        UDFCM__UTIL_find_udf_init_values(1, members, 1, values, NULL_TAG, nullptr, nullptr, nullptr);
        std::string out = values[0] ? values[0] : "<null>";
        SM_free(values[0]);
        return out;
    }

    tag_t assembly = NULL_TAG, first = NULL_TAG, searched = NULL_TAG, named = NULL_TAG;
    int made = 0;
};

TEST_F(InitialValuesTest, TheSearchedPartComesFirstForExpressionsAndNames) {
    UDFCM__UTIL_find_udf_init_values(0, nullptr, 0, nullptr, NULL_TAG, nullptr, nullptr, nullptr);
    EXPECT_EQ(value_for("width", "10"), "PRE_first::width") << "without the preference the walk's order";

    hx::set_preference("Solids_ModuleSearchName", std::string("SEARCHME"));
    // The table is built again after the preference is set, so that the preferred part is put
    // first.
    UDFCM__UTIL_find_udf_init_values(0, nullptr, 0, nullptr, NULL_TAG, nullptr, nullptr, nullptr);
    UDFCM_part_files_s* table = nullptr;
    ASSERT_EQ(UDFCM__UTIL_ask_module_part_table(&table), 3);
    // Depth in the tree starts at 0, so -2 is no depth; the record at the front carries it in
    // place of one.
    EXPECT_EQ(table[0].level, -2);
    EXPECT_EQ(value_for("width", "10"), "SEARCHME_second::width");
    EXPECT_EQ(value_for("missing", "asm::other"), "4e-07") << "an outside value becomes the definition's";
    // A plain number with no part name in it is no outside value, so it stays as the user had it
    // when nothing is found.
    EXPECT_EQ(value_for("missing", "10"), "10");

    ASSERT_TRUE(hx::entity::set_name(named, "HOLE_AXIS"));
    // Starts as neither null nor the expected tag, so the check below shows that the call really
    // wrote its answer.
    tag_t found = 4711;
    char ref_name[] = "HOLE_AXIS";
    UDFCM__UTIL_find_udf_init_values(2, nullptr, 0, nullptr, named, ref_name, nullptr, &found);
    EXPECT_EQ(found, named);
    char bad_name[] = "HOLE AXIS";  // fails the character rule: the prompt's name is used
    char prompt_name[] = "NOTHING";
    // The names are tried in turn: "HOLE AXIS" is unusable because of its space, "NOTHING" matches
    // no entity, and the lookup ends with the name HOLE_AXIS that the entity itself bears.
    UDFCM__UTIL_find_udf_init_values(2, nullptr, 0, nullptr, named, bad_name, prompt_name, &found);
    EXPECT_EQ(found, named) << "the entity's own name";
    UDFCM__UTIL_find_udf_init_values(3, nullptr, 0, nullptr, NULL_TAG, nullptr, nullptr, nullptr);
    // The same lookup succeeded above. With the table emptied it overwrites the earlier tag with
    // NULL_TAG instead of leaving it standing.
    UDFCM__UTIL_find_udf_init_values(2, nullptr, 0, nullptr, named, ref_name, nullptr, &found);
    EXPECT_EQ(found, NULL_TAG) << "an empty table finds nothing";
    hx::unset_preference("Solids_ModuleSearchName");
}

}  // namespace
