// The module commands: the working record of a module placement, the
// specify-process dialog's refusals and choices, the module's links, and
// the placement steps (the component and its mating).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "hxassemblyref/occ.h"
#include "hxcore/environment.h"
#include "hxcore/file_root.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_object.h"
#include "hxcore/om_set.h"
#include "hxcore/om_tag_set.h"
#include "hxcore/sm.h"
#include "hxcore/text.h"
#include "hxdialog/mt_inspect.h"
#include "hxfeature/frec.h"
#include "hxfeature/frec_relations.h"
#include "hxfeature/parms_classes.h"
#include "hxentity/entity.h"
#include "hxmodel/extract_link.h"
#include "hxmodel/extract_region.h"
#include "hxmodel/udfs_definition.h"
#include "hxpartdoc/assembly.h"
#include "hxpartdoc/mating.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/part_tree.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "frame/upcall_registries.h"
#include "udf/udfcm_module.h"
#include "udf/udfcm_util.h"
#include "udf/udfwiz.h"

namespace {

std::string text_of(const TEXT_s* text) { return text ? TEXT_ask_string(text) : "<null>"; }

// Searches the whole journal, not just the latest entry, so it proves that a message was shown at
// some point but not when or how often.
bool status_shown(const std::string& text) {
    for (const auto& e : hx::journal().named("status"))
        if (e.has_leading_fields({text})) return true;
    return false;
}

// A module part "mod" holding a module definition with a prefix, an
// optional suffix and one link/export target, placed into "asm".
class ModuleTest : public HostTest {
protected:
    // The source feature is made while the module part is the work part, and the assembly becomes
    // the work part last, so tests start in the assembly the module goes into. holder receives the
    // tag of the instance of other, not of the part; tests that need an occurrence derive it from
    // this tag.
    void SetUp() override {
        HostTest::SetUp();
        CMODINT_REG_register(&hx::assembly::mating_registry());
        other = hx::part::create_part("other.prt");
        module_part = hx::part::create_part("MOD_bracket.prt");
        hx::part::set_work_part(module_part);
        source = hx::feature::create_feature(module_part, {Norvik::BLOCK_PARMSClassId, "SOURCE", {}});
        assembly = hx::part::create_part("asm.prt");
        hx::part::set_work_part(assembly);
        hx::part::Component named{};
        hx::part::add_component(assembly, other, named, &holder);
    }
    // Emptied before the base fixture tears down, which looks for memory still allocated. This
    // also runs after tests that cleaned the record themselves or never filled it, so the clean-up
    // has to accept an empty record and a second call.
    void TearDown() override {
        UDFCM__clean_up_memory(&data);
        HostTest::TearDown();
    }
    // The definition as the module definition writes it.
    Norvik::FEATURE_RECORD* define(const char* prefix, const char* suffix, bool with_target = true) {
        // The definition is made while the module part is the work part, since no part is passed
        // to UDFS_create_def. The assembly is put back straight after, because the callers go on
        // to place the module there.
        hx::part::set_work_part(module_part);
        Norvik::FEATURE_RECORD* def =
            UDFS_create_def(nullptr, 0, nullptr, 0, nullptr, nullptr, 0, "MODULE", 1);
        hx::part::set_work_part(assembly);
        // The extension keeps two parallel lists: entry i of prompt_target belongs to entry i of
        // target_tags. Here the prompt "Bolt holes" goes with a set holding the source feature.
        // Without with_target both counts are 0 and both lists are written empty, so they still
        // agree.
        Norvik::OM::Object* ext = OM_create_object(Norvik::UDFS_module_ext_parmsClassId);
        Norvik::OM::Object* prompt = OM_create_object(Norvik::UDFS_module_textClassId);
        OM_set_string(prompt, Norvik::UDFS_module_text::textAttId, "Bolt holes");
        Norvik::OM::Object* tags = OM_create_object(Norvik::UDFS_module_tagsClassId);
        OM_set_tags(tags, Norvik::UDFS_module_tags::array_of_tagsAttId, 1, &source);
        const tag_t prompt_tag = OM_ask_object_tag(prompt), tags_tag = OM_ask_object_tag(tags);
        OM_set_tags(ext, Norvik::UDFS_module_ext_parms::prompt_targetAttId, with_target ? 1 : 0, &prompt_tag);
        OM_set_tags(ext, Norvik::UDFS_module_ext_parms::target_tagsAttId, with_target ? 1 : 0, &tags_tag);
        OM_set_string(ext, Norvik::UDFS_module_ext_parms::prompt_prefixAttId, prefix);
        OM_set_string(ext, Norvik::UDFS_module_ext_parms::prompt_suffixAttId, suffix);
        OM_set_tag(FREC_ask_parms_of_frec(def), Norvik::UDFS_def_parms::module_ext_objectAttId, OM_ask_object_tag(ext));
        return def;
    }
    // define runs as an argument, so the work part is the assembly again when the record is
    // filled. A failed ASSERT in a helper leaves only the helper; the test itself goes on.
    void specify(const char* prefix, const char* suffix) {
        ASSERT_EQ(UDFCM__init_create_edit_ui_data(&data, UDFCM_MODE_SPECIFY, nullptr, define(prefix, suffix)), 0);
    }

    tag_t other = NULL_TAG, module_part = NULL_TAG, assembly = NULL_TAG, source = NULL_TAG, holder = NULL_TAG;
    UDFCM_data_ui_s data{};
};

// The order of the two lengths matters: 4 and 9 give 15, while 9 and 4 give 10. Two equal lengths
// of 5 give 10 as well.
TEST(UdfcmModuleLayout, NameWidthAndLibraryImageGrid) {
    EXPECT_EQ(UDFCM__name_width(4, 9), 15);
    EXPECT_EQ(UDFCM__name_width(5, 5), 10);
    EXPECT_EQ(UDFCM__name_width(9, 4), 10);
    // The rows come in pairs one pixel apart, on either side of a step. 180 by 100 keeps its size;
    // 181 by 100 grows to a height of 175, and 175 x 1.25 = 218.75 is cut to 218. From height 114
    // to 113 only the middle layout number changes, from 3 to 2.
    struct Case {
        int width, height;
        int layout[3];
        int new_width, new_height;
    } cases[] = {
        {180, 100, {3, 4, 3}, 180, 100},
        {181, 100, {4, 4, 3}, 218, 175},  // height x 1.75, then width = height x 1.25
        {160, 114, {2, 3, 2}, 160, 114},
        {160, 113, {2, 2, 2}, 160, 113},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        int width = c.width, height = c.height, layout[3] = {};
        UDFCM__icon_grid(&width, &height, layout);
        EXPECT_EQ(std::vector<int>(layout, layout + 3), std::vector<int>(c.layout, c.layout + 3));
        EXPECT_EQ(width, c.new_width);
        EXPECT_EQ(height, c.new_height);
    }
}

// An empty suffix in the definition counts as no suffix: the label reads NA and the flag stays
// down. The target choice is still NULL_TAG because a component is picked in the dialog, which has
// not run here.
TEST_F(ModuleTest, SpecifyRecordOfAModuleWithoutSuffix) {
    specify("MOD", "");
    EXPECT_EQ(std::string(data.prefix_label), "Prefix: MOD");
    EXPECT_EQ(std::string(data.suffix_label), "Suffix: NA");
    EXPECT_FALSE(data.has_suffix);
    EXPECT_EQ(data.name_width, 10);
    EXPECT_EQ(data.module_part, module_part);
    EXPECT_EQ(data.target_part, assembly);
    ASSERT_EQ(data.target_count, 1);
    EXPECT_EQ(text_of(data.target_prompts[0]), "Bolt holes");
    EXPECT_EQ(data.target_objects[0].count, 1);
    EXPECT_EQ(data.target_choice[0], NULL_TAG);
    EXPECT_TRUE(data.has_targets);
    EXPECT_EQ(std::string(data.module_name_line), "Module's Name : MODULE");
}

TEST_F(ModuleTest, EditWithAWorkPartOtherThanTheDisplayedOneIsRefused) {
    CONTEXT_set_work_part_quiet(module_part);  // the displayed part stays the assembly
    EXPECT_EQ(UDFCM__init_create_edit_ui_data(&data, UDFCM_MODE_EDIT, nullptr, define("MOD", "")), -1);
    EXPECT_TRUE(status_shown("Display part and Work part must be the same."));
}

TEST_F(ModuleTest, SpecifyDialogRefusesBadNamesAndNeedsAComponentForALink) {
    specify("MOD", "SUF");
    // The returned step holds its own copy of the text. It runs later, inside the dialog call,
    // when the string passed in by reference is already gone.
    auto status_is = [](const std::string& text) { return [text] { EXPECT_TRUE(status_shown(text)); }; };
    // The script is queued here and played when the dialog opens. A refused OK leaves the dialog
    // up, so the following steps work on the same fields until NEW and X stand. Copy greys both
    // name fields; VESKO Link makes them usable again but needs a component before OK goes
    // through.
    hx::user()
        .press("OK")
        .inspect(status_is("Invalid Prefix for Module."))
        .set("New Prefix:", "TOOLONG")
        .press("OK")
        .set("New Prefix:", "NEW")
        .set("New Suffix:", "S/X")
        .press("OK")
        .inspect(status_is("Invalid Suffix for Module."))
        .set("New Suffix:", "X")
        .choose("Linking/Export Options", {"Copy"})
        .inspect([] {
            const hx::dialog::DialogView view = hx::dialog::current();
            EXPECT_FALSE(view.item("New Prefix:").sensitive);
            EXPECT_FALSE(view.item("New Suffix:").sensitive);
        })
        .choose("Linking/Export Options", {"VESKO Link"})
        .inspect([] { EXPECT_TRUE(hx::dialog::current().item("New Prefix:").sensitive); })
        .press("OK")
        .inspect(status_is("Select a component to Link/Export to."))
        .choose(UDFCM_SPC_TARGETS, {"Bolt holes"})
        .select({other})
        .select({holder})
        .press("OK");
    UDFCM__SPC__create_dialog(&data);
    EXPECT_EQ(data.response, UDFCM_ACCEPTED);
    EXPECT_EQ(data.link_option, UDFCM_LINK_LINKED);
    EXPECT_EQ(data.target_choice[0], holder);  // the second pick replaced the first
    EXPECT_EQ(text_of(data.new_prefix), "NEW");
    EXPECT_EQ(text_of(data.new_suffix), "X");
}

// Back wins over a new prefix already typed, so a caller has to go by response and not by whether
// a name was entered.
TEST_F(ModuleTest, BackLeavesTheSpecifyDialogWithBackWhateverWasTyped) {
    specify("MOD", "");
    hx::user().set("New Prefix:", "NEW").press("Back");
    UDFCM__SPC__create_dialog(&data);
    EXPECT_EQ(data.response, UDFCM_BACK);
}

// Only the prefix is typed, and the empty new suffix is accepted because the definition has none.
// No linking option is chosen either, so OK does not ask for a component as it did for VESKO Link
// above.
TEST_F(ModuleTest, AModuleWithoutSuffixTakesNone) {
    specify("MOD", "");
    hx::user().set("New Prefix:", "NEW").press("OK");
    UDFCM__SPC__create_dialog(&data);
    EXPECT_EQ(data.response, UDFCM_ACCEPTED);
}

TEST_F(ModuleTest, ACancelledMatingLeavesNoComponent) {
    Norvik::FEATURE_RECORD* def = define("MOD", "");
    // Only the answer -3 takes the component away again; after -2 it stays placed. In this order
    // the first round leaves an instance tag behind, so the second also shows that the tag goes
    // back to NULL_TAG with the removal.
    for (int answer : {-2, -3}) {
        SCOPED_TRACE(answer);
        hx::assembly::set_mating_answer(answer);
        UDFCM_add_comp_and_mate(def, 0);
        const tag_t component = UDFCM__UTIL_ask_ModuleInstanceTag();
        EXPECT_EQ(component != NULL_TAG, answer == -2);
    }
    EXPECT_EQ(hx::journal().count("ASSY_remove_component"), 1u);
}

TEST_F(ModuleTest, LinkTypesAndABrokenLink) {
    hx::part::set_work_part(module_part);
    const tag_t body_link = hx::feature::create_feature(module_part, {Norvik::EXTRBDY_feature_parmsClassId, "L1", {}});
    const tag_t curve_link = hx::feature::create_feature(module_part, {Norvik::EXTRACT_curve_parmsClassId, "L2", {}});
    // The type follows the class of the feature's parameters: 6 for an extracted body, 1 for an
    // extracted curve. A block is no link and gives UDFCM_LINK_TYPE_NONE.
    EXPECT_EQ(UDFCM__UTIL_ask_link_frec_type(body_link), 6);
    EXPECT_EQ(UDFCM__UTIL_ask_link_frec_type(curve_link), 1);
    EXPECT_EQ(UDFCM__UTIL_ask_link_frec_type(source), UDFCM_LINK_TYPE_NONE);
    const tag_t second = hx::feature::create_feature(module_part, {Norvik::BLOCK_PARMSClassId, "SECOND", {}});
    // With two parents the body link counts as broken: a message is shown, no link data is set,
    // and the call still returns 0. With source as its one parent the same link follows the map,
    // from source to holder.
    hx::feature::set_parents(body_link, {source, second});
    Norvik::OM_tag_map* map = OM_create_tag_map();
    OM_insert_into_tag_map(map, source, holder);
    hx::user().answer(1);
    EXPECT_EQ(UDFCM__UTIL_reparent_frec(NULL_TAG, body_link, 6, map), 0);
    EXPECT_TRUE(hx::journal().contains("message", "VESKO Link is broken in Module Library part file."));
    // Has to be asked before the next reparenting, which adds the very entry denied here.
    EXPECT_FALSE(hx::journal().contains("VESKO_set_link_data"));
    hx::feature::set_parents(body_link, {source});
    EXPECT_EQ(UDFCM__UTIL_reparent_frec(NULL_TAG, body_link, 6, map), 0);
    EXPECT_TRUE(hx::journal().contains("VESKO_set_link_data"));
    OM_delete_object(map);
}

TEST_F(ModuleTest, ACopyIntoAPartOfOtherUnitsIsRefused) {
    // The module part was made with the default units, so this target is the one that differs. The
    // copy and the link return the same error, and the units are compared before any object is
    // transferred.
    const tag_t inch = hx::part::create_part("inch.prt", PART_UNITS_INCH);
    tag_t object = source;
    EXPECT_EQ(UDFCM__UTIL_export_objects(inch, 1, &object), UDFCM_ERR_UNITS_DIFFER);
    EXPECT_EQ(UDFCM__UTIL_create_linked_frecs(inch, 1, &object, false), UDFCM_ERR_UNITS_DIFFER);
    EXPECT_FALSE(hx::journal().contains("XFER_transfer_objects"));
}

}  // namespace

namespace {

TEST_F(ModuleTest, AnEditWritesTheModuleExtensionAnew) {
    Norvik::FEATURE_RECORD* def = define("MOD", "");
    hx::part::set_work_part(assembly);
    // The record is filled by hand in place of UDFCM__init_create_edit_ui_data. Its arrays and
    // texts come from SM_calloc and TEXT_create_string because the fixture's clean-up frees them
    // like those of a normally filled record.
    data.mode = UDFCM_MODE_EDIT;
    data.def_frec = def;
    data.target_count = 1;
    data.target_prompts = static_cast<TEXT_s**>(SM_calloc(1, sizeof(TEXT_s*)));
    data.target_prompts[0] = TEXT_create_string("Pins");
    data.target_objects = static_cast<UDFCM_target_tags_s*>(SM_calloc(1, sizeof(UDFCM_target_tags_s)));
    data.target_objects[0].tags = static_cast<tag_t*>(SM_calloc(1, sizeof(tag_t)));
    data.target_objects[0].tags[0] = holder;
    data.target_objects[0].count = 1;
    data.prefix_prompt = TEXT_create_string("PIN");
    data.suffix_prompt = TEXT_create_string("_01");
    UDFCM__populate_feature(&data);
    // define wrote MOD, an empty suffix, "Bolt holes" and the source feature, and the edit changed
    // each of them. Reading into a second record shows that the new values are in the definition,
    // not merely still in data.
    UDFCM_data_ui_s read{};
    ASSERT_EQ(UDFCM__init_create_edit_ui_data(&read, UDFCM_MODE_SPECIFY, nullptr, def), 0);
    EXPECT_EQ(text_of(read.prefix_prompt), "PIN");
    EXPECT_EQ(text_of(read.suffix_prompt), "_01");
    ASSERT_EQ(read.target_count, 1);
    EXPECT_EQ(text_of(read.target_prompts[0]), "Pins");
    ASSERT_EQ(read.target_objects[0].count, 1);
    EXPECT_EQ(read.target_objects[0].tags[0], holder);
    EXPECT_TRUE(hx::journal().contains("mark.set", "UDFCM_edit"));
    UDFCM__clean_up_memory(&read);
}

}  // namespace

namespace {

TEST_F(ModuleTest, ARegionFollowsItsMappedSeedAndBoundaries) {
    hx::part::set_work_part(module_part);
    const tag_t body = hx::entity::create_body(module_part, false, 4);
    const tag_t work_body = hx::entity::create_body(assembly, false, 4);
    const tag_t region = hx::feature::create_feature(module_part, {Norvik::EXTRACT_region_parmsClassId, "R", {body}});
    auto* parms = static_cast<Norvik::EXTRACT_region_parms*>(FREC_ask_parms_of_frec(hx::feature::record(region)));
    // Faces are numbered from 1 here and stored from 0, so face 1 is faces[0].
    const auto face_of = [](tag_t b, int n) { return hx::entity::find(b)->faces[static_cast<std::size_t>(n - 1)]; };
    const tag_t seed = face_of(body, 1), boundary = face_of(body, 2);
    parms->SetSourceBody(body);
    Norvik::OM_tag_map* map = OM_create_tag_map();
    // Without a seed the link is broken, as a face extract's.
    hx::user().answer(1);
    // A broken link is reported by the message alone. All three calls in this test return 0,
    // whether the region is broken, left as it is or moved, so the return value does not tell
    // these outcomes apart.
    EXPECT_EQ(UDFCM__UTIL_reparent_frec(NULL_TAG, region, 13, map), 0);
    EXPECT_TRUE(hx::journal().contains("message", "VESKO Link is broken in Module Library part file."));
    parms->SetSeedFace(seed);
    parms->SetBoundaryFaces(1, &boundary);
    // Nothing mapped: the region is left as it is.
    EXPECT_EQ(UDFCM__UTIL_reparent_frec(NULL_TAG, region, 13, map), 0);
    EXPECT_FALSE(hx::journal().contains("VESKO_set_link_region_data"));
    // Seed and boundary are mapped to the faces of the same number on the assembly's body. The
    // call itself is unchanged; the filled map is what makes it set the region data this time.
    OM_insert_into_tag_map(map, seed, face_of(work_body, 1));
    OM_insert_into_tag_map(map, boundary, face_of(work_body, 2));
    EXPECT_EQ(UDFCM__UTIL_reparent_frec(NULL_TAG, region, 13, map), 0);
    EXPECT_TRUE(hx::journal().contains("VESKO_set_link_region_data", ", 1, "));
    OM_delete_object(map);
}

}  // namespace

namespace {

TEST_F(ModuleTest, CleanUpDeletesAPictureFileNeverReadIn) {
    hx::set_environment("QJOV_TMP_DIR", "tmp");
    // The file has to exist first, or the last check on it would hold with nothing deleted. The
    // record carries just "module.cgm"; the folder comes from QJOV_TMP_DIR, so the clean-up has to
    // join them to tmp/module.cgm.
    ASSERT_TRUE(hx::files::write_lines("tmp/module.cgm", {"brevel-picture 1"}));
    specify("MOD", "");
    std::snprintf(data.image_file_name, sizeof data.image_file_name, "module.cgm");
    UDFCM__clean_up_memory(&data);
    EXPECT_FALSE(hx::files::exists("tmp/module.cgm"));
    // Count and pointer are reset as well as freed, so the fixture's second clean-up does not free
    // the same memory twice.
    EXPECT_EQ(data.target_count, 0);
    EXPECT_EQ(data.target_prompts, nullptr);
}

}  // namespace

namespace {

TEST_F(ModuleTest, ARenamedModuleShowsTheSpecifyDialogOnlyForTheRenameAnswer) {
    Norvik::FEATURE_RECORD* def = define("MOD", "");
    // Once the module is marked as renamed, the value of response on entry decides. UDFCM_ACCEPTED
    // passes through with no dialog and no further renaming; UDFCM_RENAMED_AGAIN opens the dialog,
    // whose Back then overwrites it.
    UDFCM__UTIL_set_ModuleRenamed(true);
    int response = UDFCM_ACCEPTED;
    EXPECT_EQ(UDFCM_do_specify_process(def, nullptr, nullptr, &response), 0);
    EXPECT_EQ(response, UDFCM_ACCEPTED);
    EXPECT_FALSE(hx::journal().contains("dialog.open"));
    EXPECT_FALSE(hx::journal().contains("PART_rename_part"));
    hx::user().press("Back");
    response = UDFCM_RENAMED_AGAIN;
    EXPECT_EQ(UDFCM_do_specify_process(def, nullptr, nullptr, &response), 0);
    EXPECT_EQ(response, UDFCM_BACK);
    EXPECT_TRUE(hx::journal().contains("dialog.open"));
}

TEST_F(ModuleTest, DataManagementWithoutTargetsSkipsTheSpecifyDialog) {
    Norvik::FEATURE_RECORD* def = define("MOD", "", false);
    // Data management is switched on for a definition without targets. The dialog is then skipped
    // so early that its help context is not pushed either, and nothing is left to pop.
    hx::program("RTENV_ask_qjmanager_active").returns(1);
    int response = UDFCM_ACCEPTED;
    EXPECT_EQ(UDFCM_do_specify_process(def, nullptr, nullptr, &response), 0);
    EXPECT_FALSE(hx::journal().contains("dialog.open"));
    EXPECT_FALSE(hx::journal().contains("HELP_push_context", "DSN_user_defined_module_add"));
}

}  // namespace

namespace {

TEST_F(ModuleTest, ALinkIntoAnotherComponentIsPlacedByTheAssemblyContext) {
    // The module part is a component of the assembly beside the holder: the
    // link from one into the other is placed through both instance paths.
    hx::part::Component named{};
    tag_t module_instance = NULL_TAG;
    hx::part::add_component(assembly, module_part, named, &module_instance);
    hx::part::set_displayed_part(assembly);
    const tag_t body = hx::entity::create_body(module_part, false, 2);
    tag_t object = body;
    // The target is given as the holder's occurrence in the displayed assembly, not as a part, so
    // the call can work out the instance path leading to it.
    EXPECT_EQ(UDFCM__UTIL_create_linked_frecs(OCC_ask_part_occ_of_instance(holder), 1, &object, true), 0);
    EXPECT_TRUE(hx::journal().contains("OCC_build_ipath_of_instances"));
    EXPECT_TRUE(hx::journal().contains("XFORM_assy_context_create"));
    EXPECT_TRUE(hx::journal().contains("VESKO_create_linked_body"));
    // Non-associative: the new link is cut at once.
    EXPECT_TRUE(hx::journal().contains("VESKO_set_link_data"));
}

}  // namespace

namespace {

TEST_F(ModuleTest, ACopyGoesOncePerOccurrenceWithItsTransform) {
    hx::part::Component named{};
    named.translation[0] = 100;
    tag_t module_instance = NULL_TAG;
    hx::part::add_component(assembly, module_part, named, &module_instance);
    hx::part::set_displayed_part(assembly);
    const tag_t body = hx::entity::create_body(module_part, false, 2);
    const tag_t shown = OCC_ask_part_occ_of_instance(module_instance);
    const double rotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, translation[3] = {100, 0, 0};
    // Ties the body to the module's occurrence, using the same shift of 100 as the component
    // above. One object with one occurrence must give exactly one transfer, and its transform is
    // asked from the occurrence.
    hx::occ::set_entity_occurrence(body, shown, hx::part::create_occurrence(assembly, module_part, rotation, translation));
    tag_t object = body;
    EXPECT_EQ(UDFCM__UTIL_export_objects(OCC_ask_part_occ_of_instance(holder), 1, &object), 0);
    EXPECT_EQ(hx::journal().count("XFER_transfer_objects"), 1u);
    EXPECT_TRUE(hx::journal().contains("OCC_ask_transform_of_occurrence"));
}

}  // namespace

namespace {

// Edit mode owns the wizard record it was handed: its references, prompts,
// expressions (with their options) and sets go with the module record.
TEST_F(ModuleTest, EditModeCleanUpFreesTheHandedWizardRecord) {
    // The record itself lives on the stack, so the clean-up may free what it points to but not the
    // record. Prompts and options are separate allocations below their arrays and have to be freed
    // before them.
    UDFWIZ__data_ui_t wizard{};
    wizard.num_refs = 2;
    wizard.ref_tags = static_cast<tag_t*>(SM_calloc(2, sizeof(tag_t)));
    wizard.ref_prompts = static_cast<char**>(SM_calloc(2, sizeof(char*)));
    for (int i = 0; i < 2; ++i) wizard.ref_prompts[i] = static_cast<char*>(SM_calloc(133, 1));
    wizard.num_exps = 1;
    wizard.exps = static_cast<UDFS_exp_t**>(SM_calloc(1, sizeof(UDFS_exp_t*)));
    wizard.exps[0] = static_cast<UDFS_exp_t*>(SM_calloc(1, sizeof(UDFS_exp_t)));
    wizard.exps[0]->kind = UDFS_EXP_OPTIONS;
    wizard.exps[0]->num_options = 2;
    wizard.exps[0]->options = static_cast<char**>(SM_calloc(2, sizeof(char*)));
    for (int i = 0; i < 2; ++i) wizard.exps[0]->options[i] = static_cast<char*>(SM_calloc(133, 1));
    wizard.features = OM_create_set();
    wizard.highlighted = OM_create_set();
    wizard.added_refs = OM_create_tag_set();
    wizard.excluded_refs = OM_create_tag_set();
    data.mode = UDFCM_MODE_EDIT;
    data.wizard_data = &wizard;
    UDFCM__clean_up_memory(&data);
    // Dropping the pointer matters: the fixture cleans data again after this function has
    // returned, when the local wizard record no longer exists.
    EXPECT_EQ(data.wizard_data, nullptr);
    EXPECT_EQ(wizard.ref_tags, nullptr);
    EXPECT_EQ(wizard.num_refs, 0);
    EXPECT_EQ(wizard.exps, nullptr);
    EXPECT_EQ(wizard.features, nullptr);
    EXPECT_EQ(wizard.excluded_refs, nullptr);
    // The fixture finds nothing of it still allocated.
}

// Another mode leaves a wizard record alone: it is not the module record's.
TEST_F(ModuleTest, SpecifyModeCleanUpLeavesAWizardRecordAlone) {
    UDFWIZ__data_ui_t wizard{};
    wizard.features = OM_create_set();
    data.mode = UDFCM_MODE_SPECIFY;
    data.wizard_data = &wizard;
    UDFCM__clean_up_memory(&data);
    // The set still belongs to the test, which has to delete it itself, or the fixture would find
    // it allocated.
    ASSERT_NE(wizard.features, nullptr);
    OM_delete_object(wizard.features);
}

}  // namespace
