// Adding and removing skin strings in the working profiles of an edit, the
// filter that maps picks to strings, and the slot prompts.
#include <string>

#include "hxentity/topology.h"
#include "skin_fixture.h"

namespace {

using SkinStringsTest = SkinTest;

TEST_F(SkinStringsTest, PromptsKeepTheirTrailingBlanks) {
    const struct {
        int type, slot;
        const char* prompt;
    } cases[] = {{3, 1, "Select section "}, {3, 5, "Select spine   "}, {3, 2, " "},
                 {2, 4, "Select C_Temp"},   {1, 2, "Select guide"},    {5, 1, "Select bounding"}};
    for (const auto& c : cases) {
        char buffer[32] = "x";
        SKIN_ask_string_prompt(c.type, c.slot, buffer);
        EXPECT_EQ(std::string(buffer), c.prompt) << c.type << "/" << c.slot;
    }
}

TEST_F(SkinStringsTest, RemoveTakesTheChosenStringsInOrder) {
    // Back drops only the last choice; a second pick of a chosen string is ignored.
    Norvik::FEATURE_RECORD* frec = make_skin({});
    CMP_profile_s* p = load(frec);
    hx::user().select({curves[0]}).select({curves[1]}).answer(1).select({curves[2]}).select({curves[2]}).answer(3);
    int response = 0;
    SKIN_ui_remove_string(frec, p, &response);
    EXPECT_EQ(response, 3);
    EXPECT_EQ(firsts(p[0]), std::vector<tag_t>{curves[1]});
}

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
    spec.strings = {2, 1, 0, 0, 0};
    Norvik::FEATURE_RECORD* frec = make_skin(spec);
    CMP_profile_s* p = load(frec);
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
    EXPECT_EQ(response, 3);
    EXPECT_TRUE(journal().contains("message", "No string exists"));
}

TEST_F(SkinStringsTest, AddToAnEmptySkinAsksForTheFirstString) {
    Spec spec;
    spec.strings = {0, 0, 0, 0, 0};
    Norvik::FEATURE_RECORD* frec = make_skin(spec);
    CMP_profile_s* p = load(frec);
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
    hx::user().select({curves[0]}).choose("As Template").select({curves[11]});
    int response = 0;
    SKIN_ui_add_string(frec, SKIN_edit_parameters().words, nullptr, p, &response);
    EXPECT_TRUE(journal().contains("CMP_select_profiles", "\"Edit Parameters*Select template\""));
    EXPECT_EQ(firsts(p[2]), std::vector<tag_t>{curves[11]});
    EXPECT_EQ(firsts(p[0]), (std::vector<tag_t>{curves[0], curves[1]}));
}

TEST_F(SkinStringsTest, AddBeforeTheFirstString) {
    Norvik::FEATURE_RECORD* frec = make_skin({});
    CMP_profile_s* p = load(frec);
    hx::user().select({curves[0]}).choose("Before first string").select({curves[12]});
    int response = 0;
    SKIN_ui_add_string(frec, SKIN_edit_parameters().words, nullptr, p, &response);
    EXPECT_EQ(firsts(p[0]), (std::vector<tag_t>{curves[12], curves[0], curves[1], curves[2]}));
}

TEST_F(SkinStringsTest, AddRefusesTheFeaturesOwnEdges) {
    const tag_t body = hx::topology::create_grid(part, 1, 2);
    const tag_t edge = hx::entity::find(body)->edges.at(0);
    Spec spec;
    spec.bodies = {body};
    Norvik::FEATURE_RECORD* frec = make_skin(spec);
    CMP_profile_s* p = load(frec);
    hx::user().select({curves[2]}).select({edge}).answer(1);
    int response = 0;
    SKIN_ui_add_string(frec, SKIN_edit_parameters().words, nullptr, p, &response);
    EXPECT_TRUE(journal().contains("message", "Cannot select face/edges as string from itself"));
    EXPECT_EQ(firsts(p[0]), (std::vector<tag_t>{curves[0], curves[1], curves[2]}));
}

TEST_F(SkinStringsTest, AddToASweepNeedsSectionsAndGuides) {
    Spec spec;
    spec.type = 1;
    spec.strings = {2, 0, 0, 0, 0};
    Norvik::FEATURE_RECORD* frec = make_skin(spec);
    CMP_profile_s* p = load(frec);
    hx::user().answer(1);
    int response = 0;
    SKIN_ui_add_string(frec, SKIN_edit_parameters().words, nullptr, p, &response);
    EXPECT_EQ(response, 3);
    EXPECT_TRUE(journal().contains("message", "No clue to follow string type, restart editing"));
}

}  // namespace
