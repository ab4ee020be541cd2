// The palette of a library: its document (entry ids, the texts of an
// entry), an existing palette file, and what activating an entry does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hxcore/environment.h"
#include "hxcore/file_root.h"
#include "hxcore/qjxml.h"
#include "hxfeature/frec.h"
#include "hxmodel/udfs_definition.h"
#include "hxmodel/udfs_library.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"
#include "udf/udfs_palette.h"

namespace {

// Writes a file of the session's file system by its host name.
bool write_file(const std::string& name, const std::vector<std::string>& lines) {
    std::string path;
    return hx::files::resolve(name.c_str(), &path) == 0 && hx::files::write_lines(path, lines);
}

// A configured library "parts" with the definitions "BRACKET" (saved) and
// the entries "E1" and "E2" on its part file.
class PaletteTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        ASSERT_TRUE(write_file("lib/udf.def", {"library parts lib/parts"}));
        // The variable has to name the definition file before the configuration is loaded. That
        // file holds the one library "parts" with its directory lib/parts.
        hx::set_environment("QJOV_UDF_DEFINITION_FILE", "lib/udf.def");
        ASSERT_EQ(UDFS_lib_load_configuration(), 0);
        FEATURE_RECORD_p_t features[] = {hx::feature::record(pocket)};
        ASSERT_NE(UDFS_create_def(features, 1, nullptr, 0, nullptr, nullptr, 0, "BRACKET", 1), nullptr);
        // Saving puts the definition into lib/parts/bracket.prt, the part file that E1 and E2 name
        // below. The library then holds three entries, the number the id test counts on.
        ASSERT_EQ(UDFS_save_udfs_in_library(0, "BRACKET", "parts", "", "", "bracket.prt", "bracket.prt", ""), 0);
        for (const char* name : {"E1", "E2"})
            ASSERT_EQ(UDFS_update_library(0, "", "", "parts", name, "lib/parts/bracket.prt", nullptr, ""), 0);
        context = hx::xml::new_context();
        document = pvtbl_qjxml->document_of_context(context);
    }
    void TearDown() override {
        // The document belongs to the context, so nothing may use it after this. The context goes
        // before the host session is taken down.
        hx::xml::delete_context(context);
        HostTest::TearDown();
    }

    std::vector<std::string> entry_ids() {
        std::vector<std::string> ids;
        QJXML_node_t palette = pvtbl_qjxml->document_element(document);
        // A child without an id gives an empty string instead of being skipped, so the list keeps
        // one element per entry and a missing number shows up in the comparison.
        for (QJXML_node_t e = pvtbl_qjxml->first_child_element(palette); e; e = pvtbl_qjxml->next_sibling(e))
            ids.emplace_back(hx::xml::attribute(e, "id") ? hx::xml::attribute(e, "id") : "");
        return ids;
    }

    QJXML_node_t object_data(const std::string& file, const std::string& feature) {
        // The element is created in the test's document but not attached to it, so the callback
        // gets the same Filename and Feature children as from a palette while the document stays
        // empty.
        QJXML_node_t object = pvtbl_qjxml->create_element(document, "ObjectData");
        for (auto [name, text] : {std::pair{"Filename", file}, std::pair{"Feature", feature}}) {
            QJXML_node_t element = pvtbl_qjxml->create_element(document, name);
            pvtbl_qjxml->append_child(element, pvtbl_qjxml->create_text_node(document, text.c_str()));
            pvtbl_qjxml->append_child(object, element);
        }
        return object;
    }

    // Members are initialised in the order they are declared: the body needs the part and the
    // pocket needs the body. All three exist before SetUp runs, which builds the definition from
    // the pocket.
    FixturePart part{"work"};
    tag_t body = part.solid(6);
    tag_t pocket = part.feature(Norvik::BLOCK_PARMSClassId, "POCKET", {body});
    XERCES_DOM_ctx* context = nullptr;
    QJXML_document_t document = nullptr;
};

TEST_F(PaletteTest, EntriesAreNumberedInDocumentOrderAfterThoseThere) {
    ASSERT_EQ(UDFS__build_palette_cb(context, "parts", nullptr), 0);
    EXPECT_EQ(entry_ids(), (std::vector<std::string>{"id0", "id1", "id2"}));
    // An entry numbered out of order is numbered again before new ones join.
    QJXML_node_t palette = pvtbl_qjxml->document_element(document);
    // The first entry now says id9 where id0 belongs. Building again must turn it back into id0
    // and then append the three library entries once more, which gives id0 to id5 without a gap.
    pvtbl_qjxml->set_attribute(pvtbl_qjxml->first_child_element(palette), "id", "id9");
    ASSERT_EQ(UDFS__build_library_palette(context, "parts"), 0);
    EXPECT_EQ(entry_ids(), (std::vector<std::string>{"id0", "id1", "id2", "id3", "id4", "id5"}));
    const std::string text = hx::xml::print(document);
    EXPECT_NE(text.find("UserDefinedFeature"), std::string::npos);
    EXPECT_NE(text.find("<Feature>E1</Feature>"), std::string::npos) << text;
}

TEST_F(PaletteTest, FeatureTextIsTheNameBeforeItsLastSlash) {
    // Only the last slash counts, so "a/b/c" keeps its first slash. A name without a slash stays
    // whole, and one whose only slash comes first leaves an empty text.
    EXPECT_EQ(UDFS__palette_feature_text("a/b/c"), "a/b");
    EXPECT_EQ(UDFS__palette_feature_text("plain"), "plain");
    EXPECT_EQ(UDFS__palette_feature_text("/top"), "");
}

TEST_F(PaletteTest, AnExistingPaletteFileIsShownAsItIs) {
    ASSERT_TRUE(write_file("lib/parts.pax", {"<palette/>"}));
    // The answer -1 tells that the palette file is to be used: the document gets no root element,
    // although the library has entries. An unknown library is a different case, with its own code
    // 670418 and a line in the syslog.
    EXPECT_EQ(UDFS__build_palette_cb(context, "parts", "lib/parts.pax"), -1);
    EXPECT_EQ(pvtbl_qjxml->document_element(document), nullptr);
    EXPECT_EQ(UDFS__build_palette_cb(context, "nowhere", nullptr), 670418);
    EXPECT_TRUE(journal().contains("syslog", "UDF_PAL: Library does not exist nowhere"));
}

TEST_F(PaletteTest, AnEntryWithoutPartFileOpensThePaletteOfItsLibrary) {
    UDFS_pal_init_module();
    // With an empty Filename the Feature text is read as the name of a library, here "parts", and
    // no definition is placed.
    EXPECT_TRUE(UDFS__palette_entry_cb(object_data("", "parts"), 0, nullptr, 0));
    EXPECT_TRUE(journal().contains_fields("palette.built", {"UDF_PAL", "parts", "0"}));
    EXPECT_EQ(hx::palette::open_windows(), 1u);
    // The window is asked for again by the same two names in order to close it, so the test does
    // not end with it open.
    hx::palette::close(PAL_create_dynamic_window("UDF_PAL", "parts"));
}

TEST_F(PaletteTest, OutsideTheThreeApplicationsAnEntryPlacesNothing) {
    // The scripted application is not one of the three in which entries can be placed. The part
    // file does exist, so the refusal cannot come from it.
    hx::program("APP_ask_current_application").returns(1);
    EXPECT_FALSE(UDFS__palette_entry_cb(object_data("lib/parts/bracket.prt", "BRACKET"), 0, nullptr, 0));
    EXPECT_TRUE(journal().contains_fields("error.print", {"670532"}));
    // The application is checked before the part is loaded, so a refused entry leaves no extra
    // part in the session.
    EXPECT_FALSE(journal().contains("PART_load"));
}

TEST_F(PaletteTest, AnEntryWhosePartFileIsGoneIsRefused) {
    // The missing file is noticed before PART_load is tried; the answer is false with code 670419,
    // not a load error.
    EXPECT_FALSE(UDFS__palette_entry_cb(object_data("lib/parts/gone.prt", "BRACKET"), 0, nullptr, 0));
    EXPECT_TRUE(journal().contains_fields("error.print", {"670419"}));
    EXPECT_FALSE(journal().contains("PART_load"));
}

}  // namespace
