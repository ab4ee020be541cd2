// Placement entries: a library entry placed through the host's block
// component, each way the placement is refused, the undo mark and the
// definition part left behind, and the CREATE_UDF record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hxcore/error.h"
#include "hxcore/file_root.h"
#include "hxcore/om_object.h"
#include "hxcore/om_tag_set.h"
#include "hxcore/sm.h"
#include "hxcore/user_name.h"
#include "hxdialog/mt.h"
#include "hxfeature/frec.h"
#include "hxmodel/udfs_definition.h"
#include "hxmodel/udfs_library.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"
#include "udf/udfs_placement.h"

namespace {

// Writes a file of the session's file system by its host name.
bool write_file(const std::string& name, const std::vector<std::string>& lines) {
    std::string path;
    return hx::files::resolve(name.c_str(), &path) == 0 && hx::files::write_lines(path, lines);
}

// A work part with a definition "BRACKET" saved as an entry of the library
// "parts" (its part file lib/parts/bracket.prt).
class PlacementTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // The library is added before the definition is saved into it by name, and the definition
        // is made before both. Each step is asserted, since the tests would otherwise fail far
        // from the cause.
        FEATURE_RECORD_p_t features[] = {hx::feature::record(pocket)};
        definition = UDFS_create_def(features, 1, nullptr, 0, nullptr, nullptr, 0, "BRACKET", 1);
        ASSERT_NE(definition, nullptr);
        ASSERT_EQ(hx::udf::add_library("parts", "lib/parts"), 0);
        ASSERT_EQ(UDFS_save_udfs_in_library(0, "BRACKET", "parts", "", "", "bracket.prt", "bracket.prt", ""), 0);
        // The entry's part is the work part, which the host answers as loaded.
        hx::program("PART_load").returns(part.tag());
    }

    int marks_named(const char* name) {
        UNDO_QJ_mark_pair_t* marks = nullptr;
        int count = 0, named = 0;
        UNDO_QJ_ask_mark_list(0, &marks, &count);
        for (int i = 0; i < count; ++i) {
            // The name stays null if the mark has none, and such a mark is not counted. Building a
            // string from the null pointer would be undefined.
            const char* mark_name = nullptr;
            UNDO_QJ_ask_mark_name(marks[i].mark, &mark_name);
            named += mark_name != nullptr && std::string(mark_name) == name;
        }
        // The list is released here, but not the names, which were only lent for the comparison.
        SM_free(marks);
        return named;
    }

    FixturePart part{"work"};
    tag_t body = part.solid(6);
    tag_t pocket = part.feature(Norvik::BLOCK_PARMSClassId, "POCKET", {body});
    FEATURE_RECORD_p_t definition = nullptr;
};

TEST_F(PlacementTest, AnEntryNamedInOtherLettersIsPlacedThroughTheComponent) {
    // The component answers -3 without showing a dialog, and the entry must hand that number on
    // unchanged. The request it stored beforehand can then be examined.
    hx::program("UIFW_create_command").returns(-3);
    // The entry is asked for as "bracket" while the definition is called "BRACKET": the comparison
    // ignores case, and the request holds the definition under its own spelling.
    EXPECT_EQ(UDFS_create_inst_frec("bracket", "lib/parts/bracket.prt", "p.cgm", "https://x"), -3);
    const UDFS_placement_request& r = UDFS_ask_placement_request();
    ASSERT_NE(r.definition, nullptr);
    EXPECT_STREQ(Norvik::OM::UserObjectName::Get(r.definition->Tag()), "BRACKET");
    EXPECT_TRUE(r.show_definition);
    EXPECT_STREQ(r.view_title, "UDF");
    EXPECT_STREQ(r.view_subtitle, "User Defined Feature Definition");
    EXPECT_STREQ(r.preview_file, "p.cgm");
    EXPECT_EQ(r.deform, 0);
    EXPECT_TRUE(journal().contains("UIFW_create_command", "UICOMP_udf"));
    // The mark set for the creation is gone by now, so the user's undo list does not show it. The
    // process map flag is likewise off again.
    EXPECT_EQ(marks_named(UDFS_CREATE_MARK), 0);
    EXPECT_FALSE(*UDFS_ask_process_map_flag());
    EXPECT_EQ(CONTEXT_ask_work_part(), part.tag());
    EXPECT_FALSE(journal().contains("PART_unload"));  // the definition's part is the work part
    // Each lock of the undo button needs its unlock on the way out. A difference would leave the
    // button locked after the placement.
    EXPECT_EQ(journal().count("lock_undo_button"), journal().count("unlock_undo_button"));
}

// Each refusal: its code printed (or the load's dialog), its result, no
// mark, the load settings as they were.
TEST_F(PlacementTest, EachRefusalAnswersItsResultAndLeavesNoMark) {
    // SetUp makes the load answer the work part for any file. Here the files themselves have to be
    // loaded, or the three cases would all find the definition.
    hx::clear_program("PART_load");
    // The two files differ only in their units. The inch part is refused for that with 670384,
    // while the plain one passes and then fails because it holds no definition of that name, with
    // 670419.
    ASSERT_TRUE(write_file("lib/parts/inch.prt", {"part-file 1", "units inch"}));
    ASSERT_TRUE(write_file("lib/parts/plain.prt", {"part-file 1", "units mm"}));
    struct Case {
        const char* name;
        const char* file;
        int printed;  // 0: the load's information dialog
        int result;
    } cases[] = {
        {"BRACKET", "lib/parts/gone.prt", 0, -2},
        {"BRACKET", "lib/parts/inch.prt", 670384, -2},
        {"BRACKET", "lib/parts/plain.prt", 670419, -4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Only the failed load shows an information dialog, so only that case needs a scripted
        // answer. The other refusals just print their code.
        if (c.printed == 0) hx::user().answer(1);
        // The journal is not cleared between the cases, so the commands are compared with the
        // number before the call: a refused entry must not start the component.
        const std::size_t commands = journal().count("UIFW_create_command");
        EXPECT_EQ(UDFS_create_inst_frec(c.name, c.file, "", ""), c.result);
        if (c.printed != 0) EXPECT_TRUE(journal().contains_fields("error.print", {std::to_string(c.printed)}));
        else EXPECT_TRUE(journal().contains_fields("message", {"information", "ERROR"}));
        EXPECT_EQ(journal().count("UIFW_create_command"), commands);
        EXPECT_EQ(marks_named(UDFS_CREATE_MARK), 0);
    }
}

TEST_F(PlacementTest, AnUnnamedDefinitionIsNeverChosen) {
    // The definition does carry the name asked for, but the host says it is not named, and that
    // decides. The result is the same as for a part without the definition.
    hx::program("ES_is_entity_named").returns(0);
    EXPECT_EQ(UDFS_create_inst_frec("BRACKET", "lib/parts/bracket.prt", "", ""), -4);
    EXPECT_TRUE(journal().contains_fields("error.print", {"670419"}));
    EXPECT_FALSE(journal().contains("UIFW_create_command"));
}

TEST_F(PlacementTest, ADeformationNotPlacedIsUndoneToItsMark) {
    // Both answers mean that nothing was placed. The entry passes them on and must remove its own
    // mark, so the list is empty of it after each pass.
    for (int answer : {-3, -4}) {
        hx::program("UIFW_create_command").returns(answer);
        double matrix[16] = {};
        EXPECT_EQ(UDFS_create_flex_inst_frec(definition->Tag(), NULL_TAG, "", "", matrix, true), answer);
        EXPECT_EQ(marks_named(UDFS_DEFORM_MARK), 0);
        EXPECT_EQ(UDFS_ask_placement_request().deform, 1);
        // Addresses are compared here. The request holds the caller's array and not a copy of it,
        // so the matrix must live as long as the request is used.
        EXPECT_EQ(UDFS_ask_placement_request().matrix, matrix);
    }
}

// Without a definition the entry has nothing to place; with one it shows
// the placement dialog, whose Cancel places nothing.
TEST_F(PlacementTest, ComponentEntryWithoutDefinitionAnswersOkAndWithOneShowsThePlacementDialog) {
    // An empty request is stored on purpose, because the component's entry takes its input from
    // the stored request and not from its argument. With no definition in it the answer is -2 and
    // no dialog opens.
    UDFS_inst_store_request(false, NULL_TAG, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr,
                            NULL_TAG);
    EXPECT_EQ(UDFS_bui_create_inst_frec_uifw(nullptr), -2);
    EXPECT_FALSE(journal().contains("mtDialogExtended"));
    // The flag starts as true and its address goes into the request, so the false at the end
    // proves that Cancel wrote through it.
    bool created = true;
    UDFS_inst_store_request(true, part.tag(), "UDF", "", definition, "", "", 0, nullptr, 0, &created, NULL_TAG);
    hx::user().press("Cancel");
    EXPECT_EQ(UDFS_bui_create_inst_frec_uifw(nullptr), MT_CANCEL_RESPONSE);
    EXPECT_TRUE(journal().contains("mtDialogExtended", "Define user defined feature references and expressions"));
    EXPECT_FALSE(journal().contains_fields("error.print", {"1090001"}));
    EXPECT_FALSE(created);
}

// The record of one mapped pair and no expressions: the header and one MAP
// group, never a continuation " _\n".
TEST_F(PlacementTest, CreateUdfRecordOfOnePairWithoutExpressions) {
    Norvik::OM_tag_map* map = OM_create_tag_map();
    OM_insert_into_tag_map(map, body, body);
    // The host answers that there is a pick point and sets its first coordinate to 1.5. The record
    // prints this as 1.500000 and the untouched coordinates as 0.000000.
    hx::program("CMCP_ask_object_pick_point").returns(1).out(2, 1.5);
    UDFS_exp_data_t none{0, nullptr, nullptr};
    UDFS_write_create_udf_record(definition, "p.cgm", map, &none);
    OM_delete_object(map);
    const std::vector<std::string>& log = hx::system_log();
    ASSERT_FALSE(log.empty());
    const std::string& record = log.back();
    // A reverse search limited to position 0 tests whether the record begins with this text.
    EXPECT_EQ(record.rfind("CREATE_UDF BRACKET ", 0), 0u) << record;
    EXPECT_NE(record.find(" {MAP {"), std::string::npos) << record;
    EXPECT_NE(record.find("{PICK_POINT 1.500000 0.000000 0.000000 0}}"), std::string::npos) << record;
    EXPECT_EQ(record.find(" _\n"), std::string::npos) << record;
}

TEST_F(PlacementTest, NoCreateUdfRecordAtCheckingLevelZero) {
    // The level is a global of the process, so it is kept and put back at the end for the tests
    // that follow. The checks in between do not end the test when they fail, so that line is
    // reached.
    const int level = MACH__checking_level;
    MACH__checking_level = 0;
    // The flag asks for the record in both calls, which leaves the level as the only difference
    // between them: none at 0, one line at 1. The record is also written without a map or
    // expression data.
    hx::program("RDEBUG_ask_flag").returns(1);
    const std::size_t lines = hx::system_log().size();
    UDFS_write_create_udf_record_if_asked(definition, "", nullptr, nullptr);
    EXPECT_EQ(hx::system_log().size(), lines);
    MACH__checking_level = 1;
    UDFS_write_create_udf_record_if_asked(definition, "", nullptr, nullptr);
    EXPECT_EQ(hx::system_log().size(), lines + 1);
    MACH__checking_level = level;
}

TEST_F(PlacementTest, OnlyHttpAddressesOfAnEntryAreOpened) {
    struct Case {
        const char* address;
        bool opened;
    } cases[] = {{"https://lib.example/bracket", true}, {"HTTP://lib.example", true}, {"file:///etc/passwd", false},
                 {"lib/parts/bracket.prt", false}, {"http://", false}, {"", false}};
    for (const Case& c : cases) {
        const std::size_t opened = journal().count("HELP__display_inbrowser");
        EXPECT_EQ(UDFS_open_entry_web_page(c.address), c.opened) << c.address;
        // The result alone is not enough: the browser call is counted as well, one more for an
        // opened address and none for a refused one.
        EXPECT_EQ(journal().count("HELP__display_inbrowser"), opened + (c.opened ? 1 : 0)) << c.address;
    }
}

}  // namespace
