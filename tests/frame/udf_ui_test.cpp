// User-defined-feature buttons and the classic placement: registration,
// availability in and out of modelling, the replace test, the choice of the
// insert entry, the refusals of the placement-face menu, and how a
// placement ends on abandon, errors and host exceptions.
#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

#include "frame/udf_ui.h"
#include "hxcore/error.h"
#include "hxfeature/fmi.h"
#include "hxdefaults/cd.h"
#include "hxdialog/mb.h"
#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxmodel/sweep.h"
#include "hxmodel/udf.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxuihelp/help.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

constexpr int kWizard = 0x8801, kInsert = 0x8802, kReplace = 0x8803, kPalette = 0x8804, kLibrarySetup = 0x8805;

class UdfTest : public HostTest {
protected:
    FixturePart part{"bracket"};
    tag_t target = part.solid(6);
    tag_t tool = part.solid(4);
    tag_t block = part.feature(Norvik::BLOCK_PARMSClassId, "BLOCK", {target});  // gives the target its body reference

    void SetUp() override {
        HostTest::SetUp();
        hx::udf::add_definition("boss.udf", {1, tool, NULL_TAG, false, {}});
        hx::set_error_text(670270, "Placement failed");
        // The visible "UDF Instance" mark stays as the user's undo point.
        skip_balance_check("undo marks");
    }
    static tag_t face_of(tag_t body, int i) { return hx::entity::find(body)->faces[static_cast<std::size_t>(i)]; }
    // The target face menu: a pick of `face`, then OK.
    static void pick_target(tag_t face) {
        hx::program_next("UI_MODL_lface_sel_menu").returns(5).out(1, face);
        hx::program_next("UI_MODL_lface_sel_menu").returns(3);
    }
    bool message_shown(const std::string& text) { return journal().contains_fields("message", {"error", "", text}); }
    // The trimming faces of the target: OK without a pick ends that menu.
    static void skip_trimming_faces() { hx::user().answer(3); }
};

TEST_F(UdfTest, ButtonsRegisterInOrderAndModellingTogglesThree) {
    UI_UDF_register_buttons();
    auto registered = journal().named("button.registered");
    ASSERT_EQ(registered.size(), 5u);
    const char* names[] = {"QJ_UDF_WIZARD", "QJ_UDF_INSERT", "QJ_UDF_REPLACE", "QJ_UDF_PALETTE", "QJ_UDF_LIB_SETUP"};
    const int ids[] = {kWizard, kInsert, kReplace, kPalette, kLibrarySetup};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(registered[i].fields, (std::vector<std::string>{std::to_string(ids[i]), names[i]}));

    MB_set_availability(MB_ask_main_menubar(), kWizard, false);
    UI_UDF_exit_modeling();
    for (int id : {kInsert, kPalette, kReplace}) EXPECT_FALSE(hx::menubar::button(id).available) << id;
    EXPECT_FALSE(hx::menubar::button(kWizard).available);  // left as it was
    EXPECT_TRUE(hx::menubar::button(kLibrarySetup).available);
    UI_UDF_enter_modeling();
    for (int id : {kInsert, kPalette, kReplace}) EXPECT_TRUE(hx::menubar::button(id).available) << id;
    EXPECT_TRUE(journal().has_subsequence({"MB_set_availability", "MB_set_availability", "MB_set_availability"}));
}

TEST_F(UdfTest, InsertButtonRunsThePlacementInsideTheApplicationLoop) {
    UI_UDF_register_buttons();
    hx::set_customer_default("Solids_NewUdf", 0);
    ASSERT_TRUE(hx::menubar::press(kInsert));
    EXPECT_TRUE(journal().has_subsequence({"QJUI_enter_global_da2", "UDFS_enter_function", "HELP_push_context",
                                           "set_udf_status", "udf_import_file"}));
    EXPECT_TRUE(journal().contains("HELP_push_context", "DSN_user_defined_feature"));
    EXPECT_TRUE(hx::help::contexts().empty());
}

// "1" goes to the library browser to choose the entry from (which, with no
// library set up here, refuses with its message); "0" and "2" to the
// classic menu.
TEST_F(UdfTest, NewUdfDefaultChoosesTheEntry) {
    struct Case {
        int value;
        bool classic;
    };
    for (const Case& c : {Case{1, false}, Case{0, true}, Case{2, true}}) {
        SCOPED_TRACE(c.value);
        journal().clear();
        hx::set_customer_default("Solids_NewUdf", c.value);
        if (c.classic) {
            create_udf_menu();
        } else {
            try {
                create_udf_menu();
                ADD_FAILURE() << "the browser opened without a library";
            } catch (const Norvik::Error::Exception& e) {
                EXPECT_STREQ(e.what(), "No user defined feature library found");
            }
        }
        EXPECT_EQ(journal().contains("set_udf_status"), c.classic);
        EXPECT_TRUE(hx::help::contexts().empty());
    }
}

// The buttons whose commands are not in the library answer that no method
// serves them, and start nothing.
TEST_F(UdfTest, ButtonsStartTheirCommands) {
    UI_UDF_register_buttons();
    // Replace offers the placed features to pick; the user cancels.
    hx::user().answer(2);
    int answer = -1;
    ASSERT_TRUE(hx::menubar::press(kReplace, &answer));
    EXPECT_NE(answer, FMI_ERR_NO_METHOD);
    EXPECT_TRUE(journal().contains("UI_MODL_frec_list_sel_menu", "Replace User Defined Feature"));
    hx::set_customer_default("Solids_NewUdf", 0);
    answer = -1;
    ASSERT_TRUE(hx::menubar::press(kInsert, &answer));
    EXPECT_EQ(answer, 0);
}

TEST_F(UdfTest, ValidToReplaceOnlyPlacedFeatures) {
    tag_t placed = part.feature(Norvik::BLOCK_PARMSClassId, "UDF");
    tag_t plain = part.feature(Norvik::BLOCK_PARMSClassId, "BLOCK");
    hx::udf::mark_placed(placed);
    EXPECT_FALSE(UI_UDF_is_valid_to_replace(NULL_TAG));
    EXPECT_FALSE(UI_UDF_is_valid_to_replace(plain));
    EXPECT_FALSE(UI_UDF_is_valid_to_replace(target));  // a body, not a feature record
    EXPECT_TRUE(UI_UDF_is_valid_to_replace(placed));
}

TEST_F(UdfTest, PlacementRefusesToolBodyFacesAndNonPlanarToolFaces) {
    hx::program_next("UI_MODL_lface_sel_menu").returns(5).out(1, face_of(tool, 0));
    pick_target(face_of(target, 2));
    hx::program_next("UI_MODL_frefs_sel_menu").returns(5).out(1, 77);
    hx::program_next("get_fref_type").returns(4003);
    hx::program_next("UI_MODL_frefs_sel_menu").returns(5).out(1, 78);
    skip_trimming_faces();
    display_udf_menu("boss.udf");

    EXPECT_TRUE(message_shown("Cannot select target face from tool body"));
    EXPECT_TRUE(message_shown("Placement tool face must be planar"));
    EXPECT_EQ(UDF_ask_meta_record(Udf_Meta_Tag), nullptr);  // meta record cleared at the end
    EXPECT_TRUE(journal().has_subsequence({"BREF_set_current_bref", "udf_rpo_uf", "blank_rpo_dim", "b1071", "udf.united",
                                           "UPDATE_do_update"}));
    EXPECT_EQ(inq_udf_status(), UDF_STATUS_DONE);
    EXPECT_FALSE(journal().contains("mark.undone"));
}

// The trimming faces the user picks on the target are kept in the meta
// record as their face references.
TEST_F(UdfTest, TrimmingFacesAreKeptAsFaceReferences) {
    pick_target(face_of(target, 2));
    hx::program_next("UI_MODL_frefs_sel_menu").returns(5).out(1, 77);
    const tag_t trimming = face_of(target, 1);
    std::vector<tag_t> kept;
    hx::user()
        .select({trimming})
        .inspect([&kept] {
            if (const UDF_meta_record_s* meta = UDF_ask_meta_record(Udf_Meta_Tag)) kept = meta->target_trim_faces;
        })
        .answer(3)
        .answer(3);
    display_udf_menu("boss.udf");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_NE(kept[0], NULL_TAG);
    EXPECT_EQ(kept[0], FREF_find_fref_of_face(ES_solid_ask_keldon_tag(trimming)));
    EXPECT_TRUE(journal().contains("udf.united"));
}

TEST_F(UdfTest, TargetBodyMenuRefusesTheToolSolid) {
    part.solid(2);  // three top-level targets: OK in the face menu asks for the body
    hx::program_next("UI_MODL_lface_sel_menu").returns(3);
    hx::program_next("CM_change_solid_menu").returns(5).out(0, tool);
    hx::program_next("CM_change_solid_menu").returns(5).out(0, target);
    skip_trimming_faces();
    display_udf_menu("boss.udf");
    EXPECT_TRUE(message_shown("Cannot select tool solid as target solid"));
    EXPECT_TRUE(journal().contains("udf.united"));
}

// A placement that does not complete takes back what it imported.
TEST_F(UdfTest, PlacementEndsAndIsUndone) {
    struct Case {
        const char* name;
        std::function<void()> program;
        const char* reported;  // null: nothing reported
        bool reaches_trimming_faces;
    };
    const Case cases[] = {
        {"import abandoned", [] { hx::program_next("udf_import_file").does([] { set_udf_status(UDF_STATUS_ABANDONED); }); }, nullptr, false},
        {"unknown definition file", [] { hx::program_next("udf_import_file").returns(672028); }, "670270", false},
        {"boolean error in range", [] { hx::program_next("boolean_udf_uf").returns(672100); }, "670270", true},
        {"boolean error out of range", [] { hx::program_next("boolean_udf_uf").returns(671000); }, "671000", true},
        {"no target body", [] { hx::program_next("UI_MODL_lface_sel_menu").returns(3); }, "670280", false},
        {"cancel in the placement faces", [] { hx::program_next("UI_MODL_lface_sel_menu").returns(2); }, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        journal().clear();
        hx::program_next("BREF_ask_num_of_top_targets").returns(0).out(2, 2);
        c.program();
        if (std::string(c.name) != "no target body" && std::string(c.name) != "cancel in the placement faces")
            pick_target(face_of(target, 0));
        if (c.reaches_trimming_faces) skip_trimming_faces();
        BREF_set_current_bref(NULL_TAG);
        display_udf_menu("boss.udf");
        EXPECT_TRUE(journal().contains("mark.undone", "UDF Instance")) << journal().tail(20);
        if (c.reported)
            EXPECT_TRUE(journal().contains_fields("error.print", {c.reported}));
        else
            EXPECT_FALSE(journal().contains("error.print"));
        EXPECT_FALSE(journal().contains("udf.united"));
        EXPECT_EQ(inq_udf_status(), UDF_STATUS_DONE);
        hx::clear_program("UI_MODL_lface_sel_menu");
    }
}

TEST_F(UdfTest, HostExceptionLeavesThePlacementClosedAndPassesOn) {
    pick_target(face_of(target, 0));
    hx::program_next("boolean_udf_uf").throws(670999);
    skip_trimming_faces();
    EXPECT_THROW(display_udf_menu("boss.udf"), Norvik::Error::Exception);
    EXPECT_EQ(inq_udf_status(), UDF_STATUS_DONE);
    EXPECT_EQ(Udf_Meta_Tag, NULL_TAG);
    EXPECT_TRUE(journal().has_subsequence({"boolean_udf_uf", "mark.undone", "SKET_set_deactivate_sketch", "UPDATE_do_update"}));
}

// A definition with guide curves runs the sweep edit menu on its guide
// sweep once, after the boolean; Cancel there ends the placement.
TEST_F(UdfTest, GuideCurvesAreEditedAfterTheBoolean) {
    hx::sweep::FeatureSpec shape;
    shape.type = SWEEP_TYPE_ALONG_GUIDE;
    shape.stored.sections = {part.solid(1)};
    shape.stored.guides = {part.solid(1)};
    hx::udf::Definition guided{0, tool, NULL_TAG, true, {}};
    guided.guide_feature = hx::sweep::create_feature(part.tag(), shape);
    hx::udf::add_definition("guided.udf", guided);
    const struct {
        int answer;
        bool placed;
    } cases[] = {{3, true}, {2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        journal().clear();
        hx::user().answer(c.answer);
        display_udf_menu("guided.udf");
        EXPECT_EQ(journal().count("gt101"), 1u);
        EXPECT_TRUE(journal().has_subsequence({"boolean_udf_uf", "gt101"}));
        EXPECT_EQ(journal().contains("FREC_set_global_feature_record"), c.placed);
        EXPECT_EQ(journal().contains("mark.undone", "UDF Instance"), !c.placed);
    }
}

// The host's parameter step calls the library's dialog on the imported
// feature: OK with a typed value changes the expression and the placement
// goes on; Back or Cancel there, or a value that is missing when it is
// read, ends it with the import undone and the expression as it was.
TEST_F(UdfTest, TheParameterStepShowsTheDialogOfTheImportedFeature) {
    const tag_t height = part.expression("height", "20");
    hx::udf::Definition post{0, tool, NULL_TAG, false, {}};
    post.name = "POST";
    post.prompts = {{"Height", "height"}};
    hx::udf::add_definition("post.udf", post);
    const struct {
        const char* name;
        std::function<void()> act;
        double height;
        bool placed;
        bool error_shown;
    } cases[] = {
        {"typed and OK", [] { hx::user().type({"35"}); }, 35, true, false},
        {"cancel", [] { hx::user().answer(2); }, 20, false, false},
        {"back", [] { hx::user().answer(1); }, 20, false, false},
        {"value missing", [height] {
             hx::program_next("EXP_ask_exp_of_var").returns(height);
             hx::program_next("EXP_ask_exp_of_var").returns(NULL_TAG);
             hx::user().answer(1);  // the error dialog's OK
         }, 20, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        journal().clear();
        EXP_edit_exp(height, "20");
        c.act();
        // Back from the parameters imports again: the second pass is cancelled.
        if (std::string(c.name) == "back") hx::user().answer(2);
        display_udf_menu("post.udf");
        EXPECT_EQ(journal().count("UI_FEAT_dim_dialog"), c.error_shown ? 0u : std::string(c.name) == "back" ? 2u : 1u);
        EXPECT_TRUE(journal().contains("UI_FEAT_dim_dialog", "\"Edit parameters for POST\"") || c.error_shown);
        double value = 0;
        EXP_ask_value_of_exp(height, &value);
        EXPECT_EQ(value, c.height);
        EXPECT_EQ(journal().contains("udf.united"), c.placed);
        EXPECT_EQ(journal().contains("mark.undone", "UDF Instance"), !c.placed);
        EXPECT_EQ(journal().contains_fields("message", {"error", "Expression Error"}), c.error_shown);
        EXPECT_EQ(inq_udf_status(), UDF_STATUS_DONE);
        int posts = 0;
        for (tag_t f : hx::part::find_part(part.tag())->features)
            if (hx::feature::record(f) != nullptr && hx::feature::name_of(hx::feature::record(f)) == "POST") ++posts;
        EXPECT_EQ(posts, c.placed ? 1 : 0);
        if (c.placed) hx::feature::delete_feature(hx::part::find_part(part.tag())->features.back());
    }
}

}  // namespace
