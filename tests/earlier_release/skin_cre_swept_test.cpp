// Swept from the classic menu and its choosers: which steps the guide
// count passes over, the interpolation of a single section, alignment
// points taken back on Back from the orientation, the orientation menu
// without Angular Law for several sections, scale values above 0, the
// two-guide scaling choice, faces and datum axes as orientation.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "earlier_release/surfaces/skin_cre_menu.h"
#include "earlier_release/surfaces/skin_cre_swept.h"
#include "hxcore/om_attribute.h"
#include "hxcore/sm.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/frec.h"
#include "hxfeature/topology_labels.h"
#include "hxmodel/skin_parms.h"
#include "standin/scripted_user.h"
#include "surfaces_from_curves/skin_edit.h"
#include "surfaces_from_curves/skin_fixture.h"

namespace {

// Tests queue the user's answers on hx::user() before they call the command, and the command
// consumes them in prompt order. A missing or extra answer therefore shifts every later one onto
// the wrong question, which is why many tests end by checking that pending() is 0.
class SweptMenuTest : public SkinTest {
public:
    // The menus and prompts the command showed, by title.
    static std::vector<std::string> menus() {
        // Field 0 of a "menu" entry is its title. The journal keeps entries until it is cleared,
        // so tests that loop over cases clear it before each run.
        std::vector<std::string> titles;
        for (const auto& entry : hx::journal().named("menu")) titles.push_back(entry.fields.at(0));
        return titles;
    }
    static bool shown(const std::string& title) {
        const auto all = menus();
        return std::find(all.begin(), all.end(), title) != all.end();
    }
    // The parameter words of the newest swept skin.
    std::vector<int> swept_words() const {
        int n = 0;
        FEATURE_RECORD_p_t* all = nullptr;
        FREC_ask_frecs_of_part(part, &n, &all);
        std::vector<int> words;
        // Walks back from the last record and stops once words is filled, so the last swept record
        // in the part's order wins. With no swept record the vector stays empty, and a caller's
        // at() throws instead of reading a stray value.
        for (int i = n - 1; i >= 0 && words.empty(); --i) {
            Norvik::FEATURE_PARMS* parms = FREC_ask_parms(all[i]);
            // Records without parameters are passed over first, so the class check is never given
            // a null pointer.
            if (parms == nullptr || !OM_check_ptr_class(parms, Norvik::FF_SWEPT_PARMS_c)) continue;
            // The vector must have its full size before OM_ask_ints writes through data(). Being
            // non-empty also ends the loop.
            words.resize(SKIN_PARAMETER_COUNT);
            OM_ask_ints(parms, Norvik::SKIN_PARMS::paramsAttId, words.data());
        }
        SM_free(all);
        return words;
    }
    // Uses the same class test as swept_words(), so other features in the part do not count.
    // Comparing the value before and after a run shows how many swept skins the run added.
    int swept_count() const {
        int n = 0;
        FEATURE_RECORD_p_t* all = nullptr;
        FREC_ask_frecs_of_part(part, &n, &all);
        int count = 0;
        for (int i = 0; i < n; ++i)
            if (Norvik::FEATURE_PARMS* parms = FREC_ask_parms(all[i]);
                parms && OM_check_ptr_class(parms, Norvik::FF_SWEPT_PARMS_c))
                ++count;
        SM_free(all);
        return count;
    }
    // Picks the guides, then the sections (curves after the guides).
    void strings(int guides, int sections) {
        // Guides take curves from index 0 and sections from index 10, so the two sets stay apart.
        // strings(2, 1) picks curves[0] and curves[1], answers 3, picks curves[10] and answers 3
        // again.
        for (int i = 0; i < guides; ++i) hx::user().select({curves[static_cast<std::size_t>(i)]});
        // The third guide ends the guide step by itself. A closing answer queued after it would be
        // taken by the section step instead.
        if (guides < 3) hx::user().answer(3);
        for (int i = 0; i < sections; ++i) hx::user().select({curves[static_cast<std::size_t>(10 + i)]});
        hx::user().answer(3);
    }
    // A profile of one-curve strings, created.
    CMP_profile_s strings_profile(std::initializer_list<int> indexes) {
        // Starts zeroed, so append_strings adds to an empty profile. The caller owns the result
        // and releases it with CMP_free_cmp_profile.
        CMP_profile_s p{};
        std::vector<std::vector<tag_t>> s;
        // Each index becomes a string of its own: {10, 11} gives two strings of one curve each,
        // not one string of two.
        for (int i : indexes) s.push_back({curves[static_cast<std::size_t>(i)]});
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and would
        // not compile in a function that returns a profile.
        EXPECT_EQ(hx::profile::append_strings(&p, s, "test strings"), 0);
        return p;
    }
    // Handed to the choosers that tests call directly; runs through SKIN_create_swept_menu do not
    // use it.
    const double tolerances[3] = {0.01, 0.5, 0.02};
};

TEST_F(SweptMenuTest, TheGuideCountDecidesWhichStepsAsk) {
    struct Case {
        // The last two members are the values expected in words 3 and 4 of the created skin. For
        // one guide, Fixed is stored as 4 and Constant as 1; for two guides, Scale Uniformly is
        // stored as 1 and the orientation stays 0.
        int guides;
        std::function<void()> script;  // after the swept data
        bool orientation_asked;
        bool scale_menu_asked;
        bool two_guide_menu_asked;
        bool spine_asked;
        int orientation_word, scale_word;
    } cases[] = {
        {1, [] { hx::user().choose("Fixed").choose("Constant").type({"2"}).answer(3); }, true, true, false, true, 4, 1},
        {2, [] { hx::user().choose("Scale Uniformly").answer(3); }, false, false, true, true, 0, 1},
        {3, [] {}, false, false, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.guides);
        hx::journal().clear();
        // Skins of earlier cases stay in the part, so each case counts from its own start: 0, then
        // 1, then 2.
        const int made = swept_count();
        strings(c.guides, 1);
        // Accepts the swept data as shown. With one section no interpolation dialog comes before
        // it.
        hx::user().press("OK");
        c.script();
        hx::user().answer(2);  // Cancel at the next pass's guides
        SKIN_create_swept_menu();
        EXPECT_EQ(hx::user().pending(), 0u);
        EXPECT_EQ(shown("Swept*Choose orientation method"), c.orientation_asked);
        // Holds the entries of all menus, not just the scaling ones. Two different menus share the
        // scaling title, so the number of fields tells them apart: 7 for the one-guide menu, 3 for
        // the two-guide choice.
        const auto scale_menus = hx::journal().named("menu");
        const bool scale_menu = std::any_of(scale_menus.begin(), scale_menus.end(), [](const hx::JournalEntry& e) {
            return e.fields.at(0) == "Swept*Choose scaling method" && e.fields.size() == 7;
        });
        const bool two_guide_menu = std::any_of(scale_menus.begin(), scale_menus.end(), [](const hx::JournalEntry& e) {
            return e.fields.at(0) == "Swept*Choose scaling method" && e.fields.size() == 3;
        });
        EXPECT_EQ(scale_menu, c.scale_menu_asked);
        EXPECT_EQ(two_guide_menu, c.two_guide_menu_asked);
        EXPECT_EQ(shown("Swept*Select spine"), c.spine_asked);
        // Fatal, because without a new skin swept_words() would return the words of the previous
        // case.
        ASSERT_EQ(swept_count(), made + 1);
        const std::vector<int> w = swept_words();
        EXPECT_EQ(w.at(3), c.orientation_word);
        EXPECT_EQ(w.at(4), c.scale_word);
    }
    // The run creates skins and so ends with undo marks still set. The test whose command is
    // cancelled before anything is created keeps the check on.
    skip_balance_check("undo marks");
}

// Word 2 of the skin holds the interpolation: 1 when the dialog is accepted unchanged, 3 for
// "Anywhere along guides", 2 for Cubic. With two sections the value comes from a dialog of its
// own, so that case presses OK twice, first there and then in the swept data.
TEST_F(SweptMenuTest, OneSectionStringTakesItsInterpolationFromTheSectionLocation) {
    struct Case {
        int sections;
        std::function<void()> dialogs;  // interpolation and swept data
        bool interpolation_asked;
        int interpolation;
    } cases[] = {
        {1, [] { hx::user().press("OK"); }, false, 1},
        {1, [] { hx::user().choose("Section Location", {"Anywhere along guides"}).press("OK"); }, false, 3},
        {2, [] { hx::user().choose(0, {"Cubic"}).press("OK").press("OK"); }, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interpolation);
        hx::journal().clear();
        // Three guides make the command pass over the orientation, scaling and spine steps, so the
        // scripts need to answer only the interpolation and swept data dialogs.
        strings(3, c.sections);
        c.dialogs();
        hx::user().answer(2);
        SKIN_create_swept_menu();
        EXPECT_EQ(hx::user().pending(), 0u);
        // The interpolation question is journalled as a dialog, not as a menu, so shown() would
        // not find it.
        EXPECT_EQ(hx::journal().contains("mtDialogExtended", "Choose interpolation method"), c.interpolation_asked);
        EXPECT_EQ(swept_words().at(2), c.interpolation);
    }
    skip_balance_check("undo marks");
}

TEST_F(SweptMenuTest, BackFromTheOrientationAfterByPointsTakesThePointsBack) {
    // One guide is needed for the orientation menu to appear at all, and two sections for the
    // interpolation and alignment choices.
    strings(1, 2);
    hx::user().choose(0, {"Linear"}).press("OK");
    hx::user().choose("Alignment Method", {"By Points"}).press("OK");
    hx::user().select({curves[10]}).select({curves[11]}).answer(3);  // one point on each section
    hx::user().answer(1);                                              // Back at the orientation menu
    hx::user().answer(1);                                              // Back at the points, asked afresh
    hx::user().press("Cancel");                                       // the swept data: the command ends
    SKIN_create_swept_menu();
    EXPECT_EQ(hx::user().pending(), 0u);
    int removed = 0;
    // Field 0 is "2" when a number is taken away, so entries that draw a number add nothing. One
    // point on each of two sections gives two removals.
    for (const auto& e : hx::journal().named("SKIN_print_point_number")) removed += e.fields.at(0) == "2" ? 1 : 0;
    EXPECT_EQ(removed, 2) << "both numbers taken off the screen";
    // The prompt text is in field 1 of a cue. Counting how often it appears shows that the points
    // step was entered again, which the final state alone would not reveal.
    const auto cues = hx::journal().named("cue");
    const auto asked = std::count_if(cues.begin(), cues.end(), [](const hx::JournalEntry& e) {
        return e.fields.at(1) == "Select Alignment Points from Section String #1";
    });
    // Twice in the first points step (the second set's first string, where OK ends), once afresh.
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(swept_count(), 0);
}

TEST_F(SweptMenuTest, ALawTheUndoToTheMarkTookIsNotFreedAgain) {
    strings(1, 1);
    hx::user().press("OK").choose("Angular Law").type({"0", "45"});
    // Back through the scaling, orientation, swept data and sections: the mark goes, with the law.
    hx::user().answer(1).answer(1).press("Back").answer(1);
    // The four steps back end at the guides, so the second pass has to pick guides and sections
    // from the start.
    strings(1, 1);
    // The second pass uses Fixed, which needs no law, so a free counted later can only concern the
    // law of the first pass.
    hx::user().press("OK").choose("Fixed").choose("Constant").type({"2"}).answer(3);
    hx::user().answer(2);
    SKIN_create_swept_menu();
    EXPECT_EQ(hx::user().pending(), 0u);
    EXPECT_EQ(swept_count(), 1);
    EXPECT_EQ(swept_words().at(3), SKIN_ORIENT_FIXED);
    // Once, by the orientation asked again after Back from the scaling; never after the undo.
    EXPECT_EQ(hx::journal().count("MODL_law_pm_free"), 1u);
    skip_balance_check("undo marks");
}

TEST_F(SweptMenuTest, SeveralSectionsOfferNoAngularLaw) {
    // Answer 10 is the sixth option: Angular Law with one section, Forced Direction with more.
    struct Case {
        std::initializer_list<int> sections;
        int method;
    } cases[] = {{{10}, SKIN_ORIENT_ANGULAR_LAW}, {{10, 11}, SKIN_ORIENT_FORCED}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        // The profiles are built afresh for each case and freed at its end, because the chooser is
        // called directly and no command cleans up after it.
        CMP_profile_s sections = strings_profile(c.sections);
        CMP_profile_s guides = strings_profile({0});
        CMP_profile_s orientation{};
        double vector[3] = {9, 9, 9};
        Norvik::MODL_law* laws[2] = {nullptr, nullptr};
        int method = -1, response = 0;
        hx::user().answer(10).answer(2);  // the option, then Cancel in its question
        SKIN_select_orientation(&sections, &guides, 1, tolerances, &method, &orientation, vector, laws, &response);
        // The method is stored as soon as the option is chosen, so it is set even though the
        // question after it is cancelled. Only the response of 2 tells the caller to disregard it.
        EXPECT_EQ(method, c.method);
        EXPECT_EQ(response, 2);
        EXPECT_EQ(laws[0], nullptr);
        // The menu has one field fewer with several sections, 7 against 8. That is why the same
        // answer lands on a different option: the first option is answer 5, so 10 is the sixth in
        // both menus.
        const auto menu = hx::journal().named("menu").back();
        EXPECT_EQ(menu.fields.size(), c.method == SKIN_ORIENT_FORCED ? 7u : 8u);
        for (CMP_profile_s* p : {&sections, &guides, &orientation}) CMP_free_cmp_profile(p);
        hx::journal().clear();
    }
}

TEST_F(SweptMenuTest, ScalesMustBeAboveZero) {
    struct Case {
        const char* what;
        std::function<void()> script;
        int method;
        int response;
        double values[2];
        std::size_t refusals;
    } cases[] = {
        {"a factor of 0, then 1.5", [] { hx::user().choose("Constant").type({"0"}).type({"1.5"}); },
         SKIN_SCALE_CONSTANT, 3, {1.5, 1}, 1},
        {"a negative factor, then Cancel", [] { hx::user().choose("Constant").type({"-2"}).answer(2); },
         SKIN_SCALE_CONSTANT, 2, {1, 1}, 1},
        {"an end scale of 0, then both above 0",
         [] { hx::user().choose("Blending Function").choose(0, {"Cubic"}).press("OK").type({"2", "0"}).type({"2", "3"}); },
         SKIN_SCALE_BLENDING, 3, {2, 3}, 1},
        {"Back in the factor shows the menu again",
         [] { hx::user().choose("Constant").answer(1).choose("A Point").position(1, 2, 3); }, SKIN_SCALE_POINT, 5,
         {1, 2}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The refusals are counted from the journal, so messages of an earlier case must not
        // remain.
        hx::journal().clear();
        CMP_profile_s sections = strings_profile({10});
        CMP_profile_s guides = strings_profile({0});
        CMP_profile_s scale{};
        // The 7s show whether the chooser writes its results. After a refused 0 and an accepted
        // 1.5 the pair is {1.5, 1}: the second value was reset although Constant uses one factor.
        // A cancelled factor leaves {1, 1}, not the refused -2.
        double values[3] = {7, 7, 7};
        Norvik::MODL_law* laws[2] = {nullptr, nullptr};
        int method = -1, blending = -1, response = 0;
        c.script();
        SKIN_select_scale(&sections, &guides, 1, tolerances, &method, &scale, &blending, values, laws, &response);
        EXPECT_EQ(hx::user().pending(), 0u);
        EXPECT_EQ(method, c.method);
        EXPECT_EQ(response, c.response);
        EXPECT_DOUBLE_EQ(values[0], c.values[0]);
        EXPECT_DOUBLE_EQ(values[1], c.values[1]);
        const auto statuses = hx::journal().named("status");
        EXPECT_EQ(static_cast<std::size_t>(std::count_if(statuses.begin(), statuses.end(), [](const hx::JournalEntry& e) {
                      return e.fields.at(0) == "Scale factor must be greater than zero";
                  })),
                  c.refusals);
        for (CMP_profile_s* p : {&sections, &guides, &scale}) CMP_free_cmp_profile(p);
    }
}

TEST_F(SweptMenuTest, ASpineOfSectionsThatDoesNotBuildIsReportedAndAskedAgain) {
    // Only the next build fails. The first pick, curves[5], meets the error, and the second,
    // curves[6], builds normally.
    hx::program_next("CMP_build_cmp_profile_from_sections").returns(CMP_ERR_BAD_STRINGS);
    hx::user().select({curves[5]}).select({curves[6]});
    CMP_profile_s first = strings_profile({10});
    CMP_profile_s out{};
    const C_MSG_s title = C_MSG_title("Through Curves*Select spine");
    // Differs from the fixture's tolerances, so the collector can hold these numbers only if this
    // call passed them on.
    const double picked_with[2] = {0.03, 0.7};
    int response = 0;
    SKIN_select_skin_spine(3, "Select spine", &title, 3, &first, nullptr, picked_with, &out, &response);
    EXPECT_EQ(response, 3);
    EXPECT_TRUE(hx::journal().contains("error.print", "670952"));
    // The string that failed to build leaves nothing behind: the result holds curves[6] alone.
    EXPECT_EQ(hx::profile::strings_of(&out), (std::vector<std::vector<tag_t>>{{curves[6]}}));
    EXPECT_EQ(hx::journal().count("CMP_select_profile_section_builders_dialog"), 2u);
    // The spine collector settings of both spine questions took the tolerances.
    EXPECT_DOUBLE_EQ(SKIN_spine_collector().distance_tolerance, 0.03);
    EXPECT_DOUBLE_EQ(SKIN_spine_collector().angle_tolerance, 0.7);
    for (CMP_profile_s* p : {&first, &out}) CMP_free_cmp_profile(p);
}

TEST_F(SweptMenuTest, TwoGuidesScaleLaterallyOrUniformly) {
    struct Case {
        std::function<void()> script;
        int response, method;
    } cases[] = {
        {[] { hx::user().choose("Scale Laterally"); }, 5, 0},
        {[] { hx::user().choose("Scale Uniformly"); }, 5, 1},
        {[] { hx::user().answer(1); }, 1, 0},
    };
    for (const Case& c : cases) {
        c.script();
        // Starts at -1, so an expected 0 must have been written by the chooser, also after Back,
        // where the response is 1 instead of 5.
        int response = 0, method = -1;
        SKIN_choose_two_guide_scaling(&response, &method);
        EXPECT_EQ(response, c.response);
        EXPECT_EQ(method, c.method);
    }
}

TEST_F(SweptMenuTest, FaceNormalsKeepTheFaceIdsAsOneListAndPutTheFacesOut) {
    const tag_t sheet = hx::entity::create_body(part, true, 2);
    const auto& faces = hx::entity::find(sheet)->faces;
    CMP_profile_s sections = strings_profile({10});
    CMP_profile_s guides = strings_profile({0});
    CMP_profile_s orientation{};
    double vector[3] = {};
    Norvik::MODL_law* laws[2] = {nullptr, nullptr};
    int method = -1, response = 0;
    hx::user().choose("Face Normals").select({faces[0], faces[1]});
    SKIN_select_orientation(&sections, &guides, 1, tolerances, &method, &orientation, vector, laws, &response);
    EXPECT_EQ(method, SKIN_ORIENT_FACE_NORMALS);
    // The faces are a list of lists: one outer entry for the selection, which in turn holds both
    // faces. The size is asserted before lists[0] is read.
    const std::vector<tag_t> lists = SKIN_list_entries(orientation.faces);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(SKIN_list_entries(lists[0]).size(), 2u);
    for (tag_t f : faces) EXPECT_EQ(hx::highlight::count(f), 0) << "face " << f << " left lit";
    for (CMP_profile_s* p : {&sections, &guides, &orientation}) CMP_free_cmp_profile(p);
}

TEST_F(SweptMenuTest, ADatumAxisGivesItsDirectionAndOneEdgeReferenceForItsFeature) {
    // The direction has length 4 on purpose. The vector comes back with z = 1, which shows that it
    // is normalized.
    const tag_t axis = hx::entity::create_datum(part, ENTITY_TYPE_DATUM_AXIS, {1, 2, 3}, {0, 0, 4});
    hx::feature::create_feature(part, {Norvik::BREP_PARMSClassId, "DATUM_AXIS", {axis}});
    // Both passes pick the same axis with a fresh profile. Freeing the profile in between does not
    // take the edge reference along, so both passes search the node list but only the first
    // creates a reference.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        CMP_profile_s orientation{};
        double vector[3] = {};
        int type = 0, response = 0;
        hx::user().select({axis});
        SKIN_select_orientation_vector(vector, &type, "Define swept orientation vector", tolerances, &orientation,
                                       &response);
        EXPECT_EQ(response, 3);
        EXPECT_EQ(type, 6);
        EXPECT_NEAR(vector[2], 1.0, 1e-12);
        const auto strings = hx::profile::strings_of(&orientation);
        ASSERT_EQ(strings.size(), 1u);
        EXPECT_EQ(strings[0], std::vector<tag_t>{axis});
        CMP_free_cmp_profile(&orientation);
    }
    EXPECT_EQ(hx::journal().count("EREF_create_eref"), 1u) << "the second pick finds the first reference";
    EXPECT_EQ(hx::journal().count("CM_search_node_list"), 2u);
}

TEST_F(SweptMenuTest, AnAxisReferenceOfNoDirectionIsReportedAndDropped) {
    const tag_t axis = hx::entity::create_datum(part, ENTITY_TYPE_DATUM_AXIS, {0, 0, 0}, {0, 3, 0});
    hx::feature::create_feature(part, {Norvik::BREP_PARMSClassId, "DATUM_AXIS", {axis}});
    // Makes the reference data fail once, after the axis has been picked. The response is still 3,
    // so a caller has to look at the orientation strings to learn that nothing was kept.
    hx::program_next("get_edge_ref_data").returns(EREF_ERR_INVALID_DIRECTION);
    hx::user().select({axis}).answer(1);  // the message
    CMP_profile_s orientation{};
    double vector[3] = {};
    int type = 0, response = 0;
    SKIN_select_orientation_vector(vector, &type, "Define swept orientation vector", tolerances, &orientation,
                                   &response);
    EXPECT_EQ(response, 3);
    EXPECT_TRUE(hx::journal().contains_fields("message", {"message", "", "Invalid direction"}));
    EXPECT_EQ(hx::journal().count("qm9007"), 1u);
    EXPECT_TRUE(hx::profile::strings_of(&orientation).empty()) << "no orientation string of a dropped reference";
    CMP_free_cmp_profile(&orientation);
}

}  // namespace
