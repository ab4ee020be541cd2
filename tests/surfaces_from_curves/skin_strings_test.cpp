// Adding and removing skin strings in the working profiles of an edit, the
// filter that maps picks to strings, and the slot prompts.
#include <string>

#include "hxdisplay/dss_hilt.h"
#include "hxentity/topology.h"
#include "hxfeaturebuilders/builder.h"
#include "skin_fixture.h"

namespace {

using SkinStringsTest = SkinTest;

// The slots count from 1 here, while the profile arrays in the other tests count from 0. The
// blanks are part of the text: the selection title checked further down contains "Select section "
// with its trailing blank, so trimming a prompt breaks that test too. Type 3 has no name for slot
// 2 and gets a single blank.
TEST_F(SkinStringsTest, PromptsKeepTheirTrailingBlanks) {
    const struct {
        int type, slot;
        const char* prompt;
    } cases[] = {{3, 1, "Select section "}, {3, 5, "Select spine   "}, {3, 2, " "},
                 {2, 4, "Select C_Temp"},   {1, 2, "Select guide"},    {5, 1, "Select bounding"}};
    for (const auto& c : cases) {
        // Starts with "x" so that a prompt that is not written cannot pass for an empty or blank
        // one.
        char buffer[32] = "x";
        SKIN_ask_string_prompt(c.type, c.slot, buffer);
        EXPECT_EQ(std::string(buffer), c.prompt) << c.type << "/" << c.slot;
    }
}

TEST_F(SkinStringsTest, RemoveTakesTheChosenStringsInOrder) {
    // Back drops only the last choice; a second pick of a chosen string is ignored.
    Norvik::FEATURE_RECORD* frec = make_skin({});
    CMP_profile_s* p = load(frec);
    // Choosing 0 and 1, then Back, leaves 0 chosen; 2 is added once, and the second pick of it
    // changes nothing. OK then removes strings 0 and 2, so curve 1 is left.
    hx::user().select({curves[0]}).select({curves[1]}).answer(1).select({curves[2]}).select({curves[2]}).answer(3);
    int response = 0;
    SKIN_ui_remove_string(frec, p, &response);
    EXPECT_EQ(response, 3);
    EXPECT_EQ(firsts(p[0]), std::vector<tag_t>{curves[1]});
}

// Choosing a string only marks it. The working profiles are changed after OK, so a Cancel has
// nothing to undo, and the journal must show no deleted profile at all.
TEST_F(SkinStringsTest, RemoveCancelledKeepsEveryString) {
    Norvik::FEATURE_RECORD* frec = make_skin({});
    CMP_profile_s* p = load(frec);
    hx::user().select({curves[0]}).select({curves[1]}).answer(2);
    int response = 0;
    SKIN_ui_remove_string(frec, p, &response);
    EXPECT_EQ(response, 2);
    EXPECT_EQ(firsts(p[0]), (std::vector<tag_t>{curves[0], curves[1], curves[2]}));
    EXPECT_EQ(journal().count("CMP_delete_cmp_profile"), 0u);
}

TEST_F(SkinStringsTest, RemoveKeepsTheLastGuideOfASweep) {
    Spec spec;
    spec.type = 1;
    // Strings take curves in turn, so the sections are curves 0 and 1 and the one guide is curve
    // 2.
    spec.strings = {2, 1, 0, 0, 0};
    Norvik::FEATURE_RECORD* frec = make_skin(spec);
    CMP_profile_s* p = load(frec);
    // Picking the only guide brings up the message, which the 1 answers, and the dialog goes on.
    // Curve 20 belongs to no string of the feature, so the filter must refuse it. The last pick is
    // a section that may go, since another one remains.
    hx::user().select({curves[2]}).answer(1).refused_pick(curves[20]).select({curves[0]}).answer(3);
    int response = 0;
    SKIN_ui_remove_string(frec, p, &response);
    EXPECT_TRUE(journal().contains("message", "Add a string before removing all strings of the same type"));
    EXPECT_EQ(firsts(p[0]), std::vector<tag_t>{curves[1]});
    EXPECT_EQ(firsts(p[1]), std::vector<tag_t>{curves[2]});
}

TEST_F(SkinStringsTest, RemoveWithoutStrings) {
    Spec spec;
    spec.strings = {0, 0, 0, 0, 0};
    Norvik::FEATURE_RECORD* frec = make_skin(spec);
    CMP_profile_s* p = load(frec);
    hx::user().answer(1);
    int response = 0;
    SKIN_ui_remove_string(frec, p, &response);
    // Having nothing to remove counts as a finished step, so the response is 3 and not a Cancel.
    EXPECT_EQ(response, 3);
    EXPECT_TRUE(journal().contains("message", "No string exists"));
}

TEST_F(SkinStringsTest, AddToAnEmptySkinAsksForTheFirstString) {
    Spec spec;
    spec.strings = {0, 0, 0, 0, 0};
    Norvik::FEATURE_RECORD* frec = make_skin(spec);
    CMP_profile_s* p = load(frec);
    // One pick is enough: there is no string to place the new one next to, so the reference
    // selection is skipped and the first selection is already the new string.
    hx::user().select({curves[10]});
    int response = 0;
    SKIN_ui_add_string(frec, SKIN_edit_parameters().words, nullptr, p, &response);
    EXPECT_FALSE(journal().contains("UI_MODL_ref_sel"));
    EXPECT_TRUE(journal().contains("CMP_select_profiles", "\"Edit Parameters*Select section \""));
    EXPECT_EQ(firsts(p[0]), std::vector<tag_t>{curves[10]});
}

TEST_F(SkinStringsTest, AddOffersAsTemplateOnlyWhereATemplateCanGo) {
    const struct {
        const char* what;
        int version;
        int patch;
        std::vector<int> strings;
        tag_t reference_index;  // of the curve picked as reference
        const char* menu;       // the order menu, "" for none
    } cases[] = {
        {"template mode, first section", 3, 12, {2, 0, 0, 0, 0}, 0,
         "\"After first string*Before first string*As Template*\""},
        {"old version", 2, 12, {2, 0, 0, 0, 0}, 0, "\"After first string*Before first string*\""},
        {"no template mode", 3, 2, {2, 0, 0, 0, 0}, 0, "\"After first string*Before first string*\""},
        {"template slot taken", 3, 12, {2, 0, 1, 0, 0}, 0, "\"After first string*Before first string*\""},
        {"not the first string", 3, 12, {2, 0, 0, 0, 0}, 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        journal().clear();
        Spec spec;
        spec.version = c.version;
        spec.params = {1, c.patch, 0, 3, 0, 2, 0, 0, 0, 0};
        spec.strings = c.strings;
        Norvik::FEATURE_RECORD* frec = make_skin(spec);
        CMP_profile_s* p = load(frec);
        hx::user().select({curves[c.reference_index]});
        hx::user().answer(2);  // Cancel in the order menu, or in the string selection
        int response = 0;
        SKIN_ui_add_string(frec, SKIN_edit_parameters().words, nullptr, p, &response);
        const auto menus = journal().named("gt101");
        if (*c.menu) {
            // ASSERT guards the element access on the next line.
            ASSERT_EQ(menus.size(), 1u);
            EXPECT_EQ(menus[0].fields.at(1), c.menu);
        } else {
            EXPECT_TRUE(menus.empty());
        }
        EXPECT_EQ(response, 2);
    }
}

TEST_F(SkinStringsTest, AsTemplateGoesFirstIntoTheTemplateSlot) {
    Spec spec;
    spec.version = 3;
    spec.params = {1, 12, 0, 3, 0, 2, 0, 0, 0, 0};
    spec.strings = {2, 0, 0, 0, 0};
    Norvik::FEATURE_RECORD* frec = make_skin(spec);
    CMP_profile_s* p = load(frec);
    // The reference still has to be the first section to reach the menu, although the new string
    // goes into another slot.
    hx::user().select({curves[0]}).choose("As Template").select({curves[11]});
    int response = 0;
    SKIN_ui_add_string(frec, SKIN_edit_parameters().words, nullptr, p, &response);
    EXPECT_TRUE(journal().contains("CMP_select_profiles", "\"Edit Parameters*Select template\""));
    // The template has slot index 2 of its own, so the sections in slot 0 must come out unchanged.
    EXPECT_EQ(firsts(p[2]), std::vector<tag_t>{curves[11]});
    EXPECT_EQ(firsts(p[0]), (std::vector<tag_t>{curves[0], curves[1]}));
}

TEST_F(SkinStringsTest, AddBeforeTheFirstString) {
    Norvik::FEATURE_RECORD* frec = make_skin({});
    CMP_profile_s* p = load(frec);
    // Before first string is the one way to put a string at the front; with any reference the
    // default place is after it.
    hx::user().select({curves[0]}).choose("Before first string").select({curves[12]});
    int response = 0;
    SKIN_ui_add_string(frec, SKIN_edit_parameters().words, nullptr, p, &response);
    EXPECT_EQ(firsts(p[0]), (std::vector<tag_t>{curves[12], curves[0], curves[1], curves[2]}));
}

TEST_F(SkinStringsTest, AddRefusesTheFeaturesOwnEdges) {
    const tag_t body = hx::topology::create_grid(part, 1, 2);
    const tag_t edge = hx::entity::find(body)->edges.at(0);
    Spec spec;
    // The skin is made to live on this body, which turns the body's edge into one of the feature's
    // own.
    spec.bodies = {body};
    Norvik::FEATURE_RECORD* frec = make_skin(spec);
    CMP_profile_s* p = load(frec);
    // The last string is taken as reference, so no order menu stands between it and the pick of
    // the edge. The 1 answers the refusal.
    hx::user().select({curves[2]}).select({edge}).answer(1);
    int response = 0;
    SKIN_ui_add_string(frec, SKIN_edit_parameters().words, nullptr, p, &response);
    EXPECT_TRUE(journal().contains("message", "Cannot select face/edges as string from itself"));
    EXPECT_EQ(firsts(p[0]), (std::vector<tag_t>{curves[0], curves[1], curves[2]}));
}

TEST_F(SkinStringsTest, AddToASweepNeedsSectionsAndGuides) {
    Spec spec;
    spec.type = 1;
    // Two sections but no guide: for a sweep this is not enough to tell from a reference pick
    // which type is to be added, so the dialog stops with a message before any selection.
    spec.strings = {2, 0, 0, 0, 0};
    Norvik::FEATURE_RECORD* frec = make_skin(spec);
    CMP_profile_s* p = load(frec);
    hx::user().answer(1);
    int response = 0;
    SKIN_ui_add_string(frec, SKIN_edit_parameters().words, nullptr, p, &response);
    // The early stop is reported as 3, so the caller sees no Cancel.
    EXPECT_EQ(response, 3);
    EXPECT_TRUE(journal().contains("message", "No clue to follow string type, restart editing"));
}

// ---- on the feature builder ----------------------------------------------------

TEST_F(SkinStringsTest, BuilderRemovalTakesTheStringsFromTheBuilderFirst) {
    Norvik::FEATURE_RECORD* frec = make_skin({});
    // Fills the fixture's profiles from the builder, so both sides hold the same strings at the
    // start. The removal addresses a string in both, and they must stay in step.
    const unsigned builder = start_builder(frec);
    hx::user().select({curves[0]}).select({curves[2]}).answer(3);
    int response = 0;
    SKIN_ui_remove_string_ja(frec, profiles, &response);
    EXPECT_EQ(response, 3);
    const std::vector<std::vector<tag_t>> left{{curves[1]}};
    EXPECT_EQ(hx::builders::slot_strings(builder, 0), left);
    EXPECT_EQ(hx::profile::strings_of(&profiles[0]), left) << "the working profile follows the builder";
    // The pairs show the order for each string: first the builder, then the working profile.
    // Removing all strings from one side before the other would fail here.
    EXPECT_TRUE(journal().has_subsequence({"JA_MESH_SURFACE_BUILDER_remove_profile_string", "CMP_delete_cmp_profile",
                                           "JA_MESH_SURFACE_BUILDER_remove_profile_string", "CMP_delete_cmp_profile"}));
}

TEST_F(SkinStringsTest, BuilderRefusingARemovalKeepsThatStringEverywhere) {
    Norvik::FEATURE_RECORD* frec = make_skin({});
    const unsigned builder = start_builder(frec);
    // Just the first removal, that of curve 0, is refused; the one of curve 2 goes through.
    hx::program_next("JA_MESH_SURFACE_BUILDER_remove_profile_string").returns(JA_BUILDER_ERR_BAD_ARGUMENT);
    hx::user().select({curves[0]}).select({curves[2]}).answer(3);
    int response = 0;
    SKIN_ui_remove_string_ja(frec, profiles, &response);
    EXPECT_TRUE(journal().contains("cmerr", std::to_string(JA_BUILDER_ERR_BAD_ARGUMENT)));
    // The refused string stays on both sides. Had the working profile dropped it anyway, the two
    // lists would no longer match, and the place of the following string would be wrong in one of
    // them.
    const std::vector<std::vector<tag_t>> left{{curves[0]}, {curves[1]}};
    EXPECT_EQ(hx::builders::slot_strings(builder, 0), left) << "the second string still found its place";
    EXPECT_EQ(hx::profile::strings_of(&profiles[0]), left);
}

TEST_F(SkinStringsTest, BuilderAdditionGoesWhereTheUserSaid) {
    // A reference after the first string brings no order menu, and the new string follows it:
    // reference 1 gives 0, 1, 12, 2. For the first string the user says on which side it goes.
    const struct {
        const char* what;
        int reference;      // curve index of the reference string
        const char* order;  // the order menu's choice, null when not asked
        std::vector<int> expected;
    } cases[] = {
        {"after a later string", 1, nullptr, {0, 1, 12, 2}},
        {"after the first", 0, "After first string", {0, 12, 1, 2}},
        {"before the first", 0, "Before first string", {12, 0, 1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        journal().clear();
        Norvik::FEATURE_RECORD* frec = make_skin({});
        const unsigned builder = start_builder(frec);
        hx::user().select({curves[static_cast<std::size_t>(c.reference)]});
        if (c.order) hx::user().choose(c.order);
        hx::user().select({curves[12]});
        int response = 0;
        SKIN_ui_add_string_ja(frec, SKIN_edit_parameters().words, nullptr, profiles, &response);
        std::vector<std::vector<tag_t>> expected;
        for (int i : c.expected) expected.push_back({curves[static_cast<std::size_t>(i)]});
        EXPECT_EQ(hx::builders::slot_strings(builder, 0), expected);
        EXPECT_EQ(hx::profile::strings_of(&profiles[0]), expected);
        // The new string is collected in a fresh profile of its own. The builder adopts it, the
        // string is inserted at its place in the slot, and the string object is disposed of last,
        // after its last use.
        EXPECT_TRUE(journal().has_subsequence({"JA_MESH_SURFACE_BUILDER_new_profile", "CMP_select_profiles",
                                               "JA_MESH_SURFACE_BUILDER_adopt_profile",
                                               "JA_MESH_SURFACE_BUILDER_insert_profile_string",
                                               "JA_MESH_PROFILE_STRING_dispose"}));
        EXPECT_EQ(hx::builders::live_profiles(), 5u) << "the fresh profile is gone, the slots stay";
        // Ends this pass's builder, so that the next pass counts the profiles of one builder
        // again.
        SKIN_delete_feature_builder();
    }
}

TEST_F(SkinStringsTest, BuilderAdditionEndsCleanlyOnCancelAndOnRefusals) {
    const struct {
        const char* what;
        const char* refused_call;  // null: the user cancels the selection
        int code;
    } cases[] = {
        {"cancelled selection", nullptr, 0},
        {"no fresh profile", "JA_MESH_SURFACE_BUILDER_new_profile", JA_BUILDER_ERR_NO_BUILDER},
        {"profile not taken", "JA_MESH_SURFACE_BUILDER_adopt_profile", JA_BUILDER_ERR_NO_SLOT},
        {"string not inserted", "JA_MESH_SURFACE_BUILDER_insert_profile_string", JA_BUILDER_ERR_BAD_ARGUMENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        journal().clear();
        Norvik::FEATURE_RECORD* frec = make_skin({});
        const unsigned builder = start_builder(frec);
        // A reference that is not the first string keeps the order menu out of all four cases.
        hx::user().select({curves[1]});
        if (c.refused_call) {
            hx::program_next(c.refused_call).returns(c.code);
            // Without a fresh profile nothing is selected.
            if (c.code != JA_BUILDER_ERR_NO_BUILDER) hx::user().select({curves[12]});
        } else {
            hx::user().answer(2);
        }
        int response = 0;
        SKIN_ui_add_string_ja(frec, SKIN_edit_parameters().words, nullptr, profiles, &response);
        if (c.refused_call) {
            EXPECT_TRUE(journal().contains("cmerr", std::to_string(c.code)));
        }
        // Wherever the addition stops, neither the builder nor the working profile may keep a part
        // of it.
        const std::vector<std::vector<tag_t>> unchanged{{curves[0]}, {curves[1]}, {curves[2]}};
        EXPECT_EQ(hx::builders::slot_strings(builder, 0), unchanged);
        EXPECT_EQ(hx::profile::strings_of(&profiles[0]), unchanged);
        // One profile for each of the five slots: the fresh one must be released on these early
        // exits as well.
        EXPECT_EQ(hx::builders::live_profiles(), 5u);
        // The curve was picked in two of the rows, and its highlight must not outlive the failed
        // addition.
        EXPECT_FALSE(hx::highlight::is_highlighted(curves[12]));
        SKIN_delete_feature_builder();
    }
}

// With section builders the new string is one section of the host's
// section-builder dialog, built by the builder or into the working profile.
TEST_F(SkinStringsTest, SectionBuilderSkinsTakeTheNewStringAsASection) {
    for (bool on_builder : {false, true}) {
        SCOPED_TRACE(on_builder ? "builder" : "working profiles");
        journal().clear();
        Norvik::FEATURE_RECORD* frec = make_skin({});
        unsigned builder = 0;
        // Both ways use the same array: load() fills the fixture's profiles and returns them, and
        // start_builder() fills them from the builder.
        CMP_profile_s* p = profiles;
        if (on_builder)
            builder = start_builder(frec);
        else
            p = load(frec);
        hx::program("SKIN_has_section_builders").returns(1);
        // Curve 1 is the reference and curve 12 is the section picked in the section-builder
        // dialog.
        hx::user().select({curves[1]}).select({curves[12]});
        int response = 0;
        if (on_builder)
            SKIN_ui_add_string_ja(frec, SKIN_edit_parameters().words, nullptr, p, &response);
        else
            SKIN_ui_add_string(frec, SKIN_edit_parameters().words, nullptr, p, &response);
        EXPECT_EQ(response, 3);
        EXPECT_TRUE(journal().contains("CMP_select_profile_section_builders_dialog"));
        // The builder call must appear in the builder pass and be absent in the other, so one
        // comparison covers both.
        EXPECT_EQ(on_builder, journal().contains("JA_MESH_SURFACE_BUILDER_build_profile_from_sections"));
        const std::vector<tag_t> expected{curves[0], curves[1], curves[12], curves[2]};
        EXPECT_EQ(firsts(p[0]), expected);
        if (on_builder) {
            EXPECT_EQ(hx::builders::slot_strings(builder, 0).size(), 4u);
        }
        // Also runs in the pass that made no builder, just as TearDown does after tests without
        // one.
        SKIN_delete_feature_builder();
    }
}

TEST_F(SkinStringsTest, BuilderOperationsNeedACurrentBuilder) {
    Norvik::FEATURE_RECORD* frec = make_skin({});
    // Loads the working profiles without making a builder, so there are strings to remove but
    // nothing to remove them from.
    CMP_profile_s* p = load(frec);
    int response = 0;
    SKIN_ui_remove_string_ja(frec, p, &response);
    // The missing builder is reported and treated as a Cancel before any selection opens, which is
    // why no user steps are queued.
    EXPECT_EQ(response, 2);
    EXPECT_TRUE(journal().contains("cmerr", std::to_string(JA_BUILDER_ERR_NO_BUILDER)));
    EXPECT_FALSE(journal().contains("UI_MODL_ref_sel"));
}

}  // namespace
