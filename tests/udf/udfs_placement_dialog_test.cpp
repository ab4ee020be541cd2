// The placement dialog's services and the creation of an instance: item
// counts, the layer items and target layer, the map of the next pass after
// Apply, the problems of the copied features and what a failed creation
// puts back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hxcore/om_object.h"
#include "hxcore/om_set.h"
#include "hxcore/om_tag_set.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxfeature/frec.h"
#include "hxfeature/frec_diagnostics.h"
#include "hxfeature/frec_relations.h"
#include "hxmath/math_records.h"
#include "hxmodel/udf.h"
#include "hxmodel/udfs_definition.h"
#include "hxnavigator/partnav.h"
#include "hxpartdoc/update.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"
#include "udf/udfs_placement.h"
#include "udf/udfs_placement_dialog.h"

namespace {

TEST(PlacementItems, CountsAndGroupRowsFollowTheParameters) {
    struct Case {
        int expressions, references, rule_items;
        bool deform_or_module;
        int items;
    };
    // The rows agree with 14 fixed items, one for each reference item, one more for a deformation
    // or module, and, as soon as there are expressions or rule items, their number plus 2. For {2,
    // 0, 4, true} that is 14 + 0 + 1 + (2 + 4 + 2) = 23. The second number counts reference items,
    // not references: the single reference of PlacementDialogTest takes 3 of them and gives 17.
    for (const Case& c : std::vector<Case>{{0, 0, 0, false, 14},
                                           {0, 3, 0, false, 17},
                                           {0, 3, 0, true, 18},
                                           {2, 3, 0, false, 21},
                                           {0, 3, 1, false, 20},
                                           {2, 0, 4, true, 23}})
        EXPECT_EQ(UDFS_inst_item_count(c.expressions, c.references, c.rule_items, c.deform_or_module), c.items)
            << c.expressions << " " << c.references << " " << c.rule_items;
    // Up to three entries the group has two rows more than entries, so 3 gives 5. From four on it
    // stays at 12 rows, whether there are 4 or 40.
    for (const auto& [n, rows] : std::vector<std::pair<int, int>>{{1, 3}, {3, 5}, {4, 12}, {40, 12}})
        EXPECT_EQ(UDFS_inst_group_rows(n), rows) << n;
}

class LayerItemsTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // The callbacks find the layer field by this number, so it has to be set before any of
        // them runs. The journal checks below look for the same 30.
        UDFS_inst_set_layer_item(kLayerItem);
        // Layer 7 is the fallback for a layer out of range. It differs from the layers typed in
        // the tests, so a 7 in the state can only come from here.
        acom.work_layer = 7;
    }
    int choose_option(int option) {
        QJUI_value_cb_s value{};
        value.integer = option;
        return UDFS_inst_layer_option_cb(&dialog, &state, &value);
    }
    static constexpr int kLayerItem = 30;
    DLG_cb_data_s dialog{0, "User Defined Feature", nullptr};
    UDFS_placement_dialog_state state;
};

// Work and Original store their code in place of the layer number; the
// field keeps showing what it showed and goes insensitive only when it was
// As Specified before.
TEST_F(LayerItemsTest, WorkAndOriginalStoreTheirCodeWithoutChangingTheField) {
    struct Case {
        int previous, option, layer;
        bool insensitive_call;
    };
    // The first two rows leave As Specified and so must make the field insensitive once. In the
    // last two it is insensitive already, and only the stored code changes: -2 for Work, -1 for
    // Original.
    for (const Case& c : std::vector<Case>{{UDFS_LAYER_AS_SPECIFIED, UDFS_LAYER_WORK, -2, true},
                                           {UDFS_LAYER_AS_SPECIFIED, UDFS_LAYER_ORIGINAL, -1, true},
                                           {UDFS_LAYER_WORK, UDFS_LAYER_ORIGINAL, -1, false},
                                           {UDFS_LAYER_ORIGINAL, UDFS_LAYER_WORK, -2, false}}) {
        journal().clear();
        // Starting from a real layer number shows that the code replaces it. State and journal are
        // set afresh for each row, because a call left from an earlier row would satisfy the
        // sensitivity check.
        state.layer = 12;
        state.layer_option = c.previous;
        EXPECT_EQ(choose_option(c.option), 1);
        EXPECT_EQ(state.layer, c.layer);
        EXPECT_EQ(state.layer_option, c.option);
        EXPECT_EQ(journal().contains("mtChangeItemSensitivity"), c.insensitive_call) << c.previous << c.option;
        EXPECT_FALSE(journal().contains("mtSetItemValue"));
    }
}

TEST_F(LayerItemsTest, AsSpecifiedMakesTheLayerSensitiveOnceAndFocusesIt) {
    state.layer_option = UDFS_LAYER_WORK;
    state.layer = -2;
    choose_option(UDFS_LAYER_AS_SPECIFIED);
    EXPECT_EQ(state.layer_option, UDFS_LAYER_AS_SPECIFIED);
    // Going back to As Specified does not bring back a layer number. The state holds the code -2
    // until the layer callback stores a new value.
    EXPECT_EQ(state.layer, -2);
    EXPECT_TRUE(journal().contains("mtChangeItemSensitivity", "30"));
    EXPECT_TRUE(journal().contains("mtSetFocusToItem", "30"));
    journal().clear();
    // Choosing the same option again finds the field sensitive already, so the item is not changed
    // a second time.
    choose_option(UDFS_LAYER_AS_SPECIFIED);
    EXPECT_FALSE(journal().contains("mtChangeItemSensitivity"));
}

TEST_F(LayerItemsTest, DeformModeIgnoresTheLayerOption) {
    state.deform = true;
    state.layer = 12;
    // The same choice outside deform mode would store -2 and make the field insensitive. Here both
    // the layer and the dialog item stay as they were.
    choose_option(UDFS_LAYER_WORK);
    EXPECT_EQ(state.layer, 12);
    EXPECT_FALSE(journal().contains("mtChangeItemSensitivity"));
}

TEST_F(LayerItemsTest, AnInvalidLayerBecomesTheWorkLayer) {
    // 256 is still kept while 257, 0 and the negative value are replaced. The replacement is the
    // work layer 7 from SetUp, not the nearest valid number.
    for (const auto& [typed, kept] : std::vector<std::pair<int, int>>{{12, 12}, {256, 256}, {0, 7}, {257, 7}, {-3, 7}}) {
        QJUI_value_cb_s value{};
        value.integer = typed;
        UDFS_inst_layer_cb(&dialog, &state, &value);
        EXPECT_EQ(state.layer, kept) << typed;
    }
}

TEST_F(LayerItemsTest, TargetLayerByOptionAndAnInvalidSpecifiedLayerRefused) {
    struct Case {
        bool deform;
        int option, layer;
        bool accepted;
        int target;
    };
    // Work and Original win over the number 12 that is still in the state, and deform mode gives
    // -1 even with As Specified. The last row is refused: 300 is out of range, and the target
    // keeps the 55 it had before.
    for (const Case& c : std::vector<Case>{{false, UDFS_LAYER_WORK, 12, true, -2},
                                           {false, UDFS_LAYER_ORIGINAL, 12, true, -1},
                                           {false, UDFS_LAYER_AS_SPECIFIED, 12, true, 12},
                                           {true, UDFS_LAYER_AS_SPECIFIED, 12, true, -1},
                                           {false, UDFS_LAYER_AS_SPECIFIED, 300, false, 55}}) {
        // The value 55 is none of the accepted results, so each row shows whether the target layer
        // was really written.
        UDFS_set_target_layer(55);
        state.deform = c.deform;
        state.layer_option = c.option;
        state.layer = c.layer;
        EXPECT_EQ(UDFS_inst_apply_layer(state), c.accepted) << c.option << " " << c.layer;
        EXPECT_EQ(UDFS_ask_target_layer(), c.target);
    }
}

class ReferenceMapTest : public HostTest {
protected:
    FixturePart part{"work"};
    tag_t a = part.solid(6), b = part.solid(6), c = part.solid(6), d = part.solid(6);
};

TEST_F(ReferenceMapTest, PreviousPairsSeedTheNewMapAndAreForgotten) {
    UDFS_placement_previous_pairs previous;
    previous.count = 2;
    // The pairs are kept in two parallel arrays from the host's allocator. Reseeding takes them
    // over: afterwards the count is 0 and the sources pointer is null, and the test releases
    // neither array itself.
    previous.sources = static_cast<tag_t*>(SM_alloc(2 * sizeof(tag_t)));
    previous.targets = static_cast<tag_t*>(SM_alloc(2 * sizeof(tag_t)));
    previous.sources[0] = a, previous.targets[0] = b;
    previous.sources[1] = c, previous.targets[1] = d;
    Norvik::OM_tag_map* map = OM_create_tag_map();
    UDFS_inst_reseed_map(map, &previous);
    EXPECT_EQ(OM_lookup_in_tag_map(map, a), b);
    EXPECT_EQ(OM_lookup_in_tag_map(map, c), d);
    EXPECT_EQ(previous.count, 0);
    EXPECT_EQ(previous.sources, nullptr);
    // The old targets go into the new map as they are. Cloning them would give other tags than b
    // and d.
    EXPECT_FALSE(journal().contains("CMCP_clone_sc_tag"));
    OM_delete_object(map);
}

TEST_F(ReferenceMapTest, CopiesOfAMapAndASetAreNewObjectsWithTheSameContent) {
    Norvik::OM_tag_map* map = OM_create_tag_map();
    OM_insert_into_tag_map(map, a, b);
    Norvik::OM::Set* set = OM_create_set();
    // One function serves both kinds and answers a general object, so the casts prove that the
    // copy has the kind of its source. A null source gives null.
    auto* copy_map = dynamic_cast<Norvik::OM_tag_map*>(UDFS_inst_copy_map_or_set(map));
    auto* copy_set = dynamic_cast<Norvik::OM::Set*>(UDFS_inst_copy_map_or_set(set));
    ASSERT_NE(copy_map, nullptr);
    ASSERT_NE(copy_set, nullptr);
    EXPECT_NE(copy_map, map);
    EXPECT_EQ(OM_lookup_in_tag_map(copy_map, a), b);
    EXPECT_EQ(OM_sizeof_set(copy_set), 0);
    EXPECT_EQ(UDFS_inst_copy_map_or_set(nullptr), nullptr);
    // The copies are objects of their own, so source and copy are both deleted, four objects in
    // all.
    for (Norvik::OM::Object* object : std::vector<Norvik::OM::Object*>{map, set, copy_map, copy_set})
        OM_delete_object(object);
}

// A definition of two features, with the copies the host made of them
// already mapped (the stand-in's copy makes none of its own).
class CreationTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        FEATURE_RECORD_p_t features[] = {hx::feature::record(pocket), hx::feature::record(boss)};
        definition = UDFS_create_def(features, 2, nullptr, 0, nullptr, nullptr, 0, "BRACKET", 1);
        ASSERT_NE(definition, nullptr);
        map = OM_create_tag_map();
        unmapped = OM_create_set();
        // The loop runs in the order pocket, boss, so copies[0] is the copy of the pocket. The
        // problem tests rely on that, and creation finds the copies only through this map.
        for (tag_t original : {pocket, boss}) {
            const tag_t copy = hx::feature::create_feature(part.tag(), {Norvik::BLOCK_PARMSClassId, "COPY", {body}});
            OM_insert_into_tag_map(map, original, copy);
            copies.push_back(copy);
        }
        originals = {hx::feature::record(pocket), hx::feature::record(boss)};
    }
    void TearDown() override {
        // Map and set belong to the fixture, which passes them to the creation as input and still
        // deletes them here. They go before the host session does.
        OM_delete_object(map);
        OM_delete_object(unmapped);
        HostTest::TearDown();
    }
    UDFS_inst_creation_result create() {
        // The fields are filled by position, so a field added to the input or moved within it
        // shifts the values here. The first 2 is the number of originals, and the map and the set
        // of unmapped objects come from SetUp.
        const UDFS_inst_creation_input input{definition, originals.data(), 2,       nullptr, &expression_data,
                                             map,        unmapped,         nullptr, 0,       nullptr,
                                             0,          "bracket.cgm"};
        return UDFS_inst_create_instance(input);
    }
    std::vector<int> diagnostic_codes(FEATURE_RECORD_p_t feature) {
        int count = 0;
        const Norvik::Diagnostic::PersistentDiagnostic** diagnostics = nullptr;
        FREC_ask_persistent_diagnostics(feature, &count, &diagnostics);
        std::vector<int> codes;
        for (int i = 0; i < count; ++i) codes.push_back(diagnostics[i]->GetErrorCode());
        // Only the array is released. The diagnostics it points to stay with the feature, which is
        // why their codes are copied out first.
        SM_free(diagnostics);
        return codes;
    }
    void expect_settings_put_back() {
        // These are the values from before a creation: copy rules on, the navigator not frozen,
        // warnings not turned into diagnostics, updates not locked. The tests ask for them after
        // success and failure alike, since a creation changes them only for its own duration.
        EXPECT_TRUE(hx::udf::copy_rules());
        EXPECT_FALSE(PARTNAV_is_update_frozen());
        EXPECT_FALSE(Norvik::FEATURE_RECORD::GetConvertWarningsToPersistentDiagnosticsOption());
        EXPECT_EQ(UPDATE_ask_lock_state(), 0);
    }

    FixturePart part{"work"};
    tag_t body = part.solid(6);
    tag_t pocket = part.feature(Norvik::BLOCK_PARMSClassId, "POCKET", {body});
    tag_t boss = part.feature(Norvik::BLOCK_PARMSClassId, "BOSS", {body});
    FEATURE_RECORD_p_t definition = nullptr;
    std::vector<FEATURE_RECORD_p_t> originals;
    std::vector<tag_t> copies;
    Norvik::OM_tag_map* map = nullptr;
    Norvik::OM::Set* unmapped = nullptr;
    UDFS_exp_data_t expression_data{};
};

TEST_F(CreationTest, CleanCopiesMakeAnInstanceWithoutDiagnosticsOrDialog) {
    const UDFS_inst_creation_result made = create();
    // An assertion is needed here because the next line reads the instance, which a failed
    // creation would not supply.
    ASSERT_TRUE(made.created());
    EXPECT_TRUE(diagnostic_codes(made.instance).empty());
    EXPECT_FALSE(journal().contains("FREC_log_diagnostic"));
    EXPECT_FALSE(journal().contains("mtWarningDialog"));
    EXPECT_TRUE(journal().contains("PN_refresh_part_navigator_on_update"));
    expect_settings_put_back();
}

// A copy with an update failure and a warning gives two entries, the
// failure first; the warning dialog comes only with the preference.
class CreationProblemsTest : public CreationTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CreationProblemsTest, FailureAndWarningOfACopyAreLoggedFailureFirst) {
    const bool interrupt = GetParam();
    // The copy gets an update failure and two logged diagnostics. The entry with 2 as its last
    // argument is a warning and is collected; the one with 1 is mere information and is left out,
    // so two problems remain of three.
    hx::feature::set_update_failure(copies[0], 670001, "could not update");
    FREC_log_diagnostic(hx::feature::record(copies[0]), 670002, "too thin", true, 2);
    FREC_log_diagnostic(hx::feature::record(copies[0]), 670003, "information", true, 1);
    hx::program("JAX_MODL_PREFS_get_interrupt_update_on_warning").returns(interrupt);
    const std::vector<UDFS_inst_problem> problems = UDFS_inst_collect_problems(originals.data(), 2, map);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].code, 670001);
    // The text of a problem puts a heading that ends in a colon before the message, and each of
    // them ends its own line.
    EXPECT_NE(problems[0].text.find(":\ncould not update\n"), std::string::npos) << problems[0].text;
    EXPECT_EQ(problems[1].code, 670002);
    // The journal is emptied after the set-up and the separate collection, so the dialog check
    // below sees only what the creation does.
    journal().clear();
    // An answer is scripted only when a dialog will appear. Without the preference the warning is
    // logged and no dialog takes an answer.
    if (interrupt) hx::user().answer(1);
    const UDFS_inst_creation_result made = create();
    ASSERT_TRUE(made.created());
    // The creation collects the problems of the copies itself and logs them on the new instance in
    // the same order. They do not keep the instance from being made.
    EXPECT_EQ(diagnostic_codes(made.instance), (std::vector<int>{670001, 670002}));
    EXPECT_EQ(journal().contains("mtWarningDialog"), interrupt);
    expect_settings_put_back();
}

INSTANTIATE_TEST_SUITE_P(InterruptOnWarning, CreationProblemsTest, ::testing::Bool());

// A copy that fails, by its code or by a host error, makes nothing, says
// so and puts every setting back.
TEST_F(CreationTest, AFailedCopyMakesNothingAndPutsTheSettingsBack) {
    // The host can report the failure in two ways, by a returned code or by a raised error. Both
    // must end the same: code 670010 in the result, no instance feature, the printed error and the
    // registered paste failure.
    for (bool raise : {false, true}) {
        journal().clear();
        if (raise)
            hx::program("FREC_copy_features").throws(670010);
        else
            hx::program("FREC_copy_features").returns(670010);
        const UDFS_inst_creation_result made = create();
        EXPECT_FALSE(made.created());
        EXPECT_EQ(made.code, 670010);
        EXPECT_FALSE(journal().contains("UDFS_create_inst_feature"));
        EXPECT_TRUE(journal().contains_fields("error.print", {"671254"}));
        EXPECT_TRUE(journal().contains("CMCP_register_paste_failed_feature", "674437"));
        expect_settings_put_back();
        hx::clear_program("FREC_copy_features");
    }
}

// A host error while the copy's settings are being made puts back those
// already made: the edu options above all.
TEST_F(CreationTest, AHostErrorWhileTheSettingsAreMadePutsBackThoseMade) {
    // The two calls raise at different steps of making the settings, so each pass leaves a
    // different set of them already made. The error must come back as the result's code and not
    // leave the function.
    for (const char* raising : {"PARTNAV_is_update_frozen", "UDFS_set_copy_rule"}) {
        SCOPED_TRACE(raising);
        hx::program(raising).throws(670011);
        const UDFS_inst_creation_result made = create();
        // The script has to go before the checks: expect_settings_put_back calls
        // PARTNAV_is_update_frozen itself and would meet the scripted error instead of the real
        // state.
        hx::clear_program(raising);
        EXPECT_FALSE(made.created());
        EXPECT_EQ(made.code, 670011);
        EXPECT_EQ(UPDATE_disable_edu_options(0), 0) << "the edu options are as before";
        expect_settings_put_back();
    }
}

// A definition of two features with one reference, placed through the
// dialog: the scripted user answers it.
class PlacementDialogTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // The host takes prompts as writable strings, so a string literal cannot be passed
        // directly and a local array holds the text.
        char prompt[] = "Placement datum";
        char* prompts[] = {prompt};
        definition = UDFS_create_def(features.data(), 2, nullptr, 0, &datum, prompts, 1, "BRACKET", 1);
        ASSERT_NE(definition, nullptr);
    }
    int place(bool* created) {
        char name[] = "Placement datum";
        char* names[] = {name};
        tag_t references[] = {datum};
        // The reference is offered with the datum the definition was made from; the user's
        // selection replaces it by another feature. The two empty parameter arguments mean that
        // the dialog shows no expressions.
        return UDFS_placement_dialog(false, part.tag(), "", "", definition, features.data(), 2, nullptr, 0,
                                     references, names, 1, "", "", created);
    }
    int placed_instances() {
        int n = 0;
        // A null start gives the first feature of the part, and each feature found is the start
        // for the next, until null ends the walk. The definition is not counted, as the Cancel
        // case with its 0 instances shows.
        for (FEATURE_RECORD_p_t f = FREC_cycle_frecs(part.tag(), nullptr); f != nullptr;
             f = FREC_cycle_frecs(part.tag(), f))
            n += UDFS_is_a_udfs(f) ? 1 : 0;
        return n;
    }

    FixturePart part{"work"};
    tag_t body = part.solid(6);
    tag_t datum = part.feature(Norvik::BLOCK_PARMSClassId, "DATUM", {body});
    // This is what the scripted user selects for the datum. It is a feature of the same kind on
    // the same body, but no part of the definition.
    tag_t target = part.feature(Norvik::BLOCK_PARMSClassId, "TARGET", {body});
    tag_t pocket = part.feature(Norvik::BLOCK_PARMSClassId, "POCKET", {body});
    tag_t boss = part.feature(Norvik::BLOCK_PARMSClassId, "BOSS", {body});
    // The vector reads pocket and boss, so it has to be declared after them. Its two features are
    // the ones SetUp and place both hand over.
    std::vector<FEATURE_RECORD_p_t> features{hx::feature::record(pocket), hx::feature::record(boss)};
    FEATURE_RECORD_p_t definition = nullptr;
};

// One reference and no parameters: the reference items, Help Page in the
// place of the item the reference items end with, and the layer items make
// 3 + 14 items, none written past the array (the sanitizer sees that); OK
// places one instance, Cancel places nothing.
TEST_F(PlacementDialogTest, ReferenceItemsFitTheDialogAndOkPlacesOneInstance) {
    struct Case {
        const char* button;
        int result;
        int instances;
    };
    // Cancel comes first because both cases share one part. The instance that OK places would
    // still be there and spoil a count of 0 after it.
    for (const Case& c : std::vector<Case>{{"Cancel", MT_CANCEL_RESPONSE, 0}, {"OK", MT_OK_RESPONSE, 1}}) {
        journal().clear();
        hx::user().select({target}).press(c.button);
        // The flag starts as the opposite of what is expected, so the dialog has to write it in
        // both cases: false after Cancel, true after OK.
        bool created = c.instances == 0;
        EXPECT_EQ(place(&created), c.result) << c.button;
        EXPECT_EQ(created, c.instances == 1) << c.button;
        EXPECT_EQ(placed_instances(), c.instances) << c.button;
        EXPECT_TRUE(journal().contains("mtDialogExtended", "\"BRACKET\", 17, ")) << c.button;
    }
}

}  // namespace
