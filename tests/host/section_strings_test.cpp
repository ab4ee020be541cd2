// Section strings the user picks: string sets of the step engine (turned into
// stored profiles and back, checked closed and planar), the section-string
// steps and classic selections that fill editable profiles, the
// section-builder dialog, and the fins of an edge.
#include <gmock/gmock.h>

#include <array>
#include <functional>
#include <vector>

#include "hxcore/sm.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "hxentity/topology.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeature/cmp_profile_edit.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "hxsteps/cmp_rt.h"
#include "hxsteps/cmp_section_builders.h"
#include "hxsteps/secsrf_steps.h"
#include "hxsteps/ui_steps.h"
#include "hxundo/undo.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Point = std::array<double, 3>;

class SectionStringsTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("model");
        // Set for the calls that take no part argument, such as CMP_RT_to_om and
        // CMP_create_cmp_profile.
        hx::part::set_work_part(part);
    }
    tag_t line(Point from, Point to) {
        const tag_t c = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
        hx::skin::set_curve_points(c, {from, to});
        return c;
    }
    // The unit square in z = 0, its sides in order round it; the second
    // side runs against the walk.
    std::vector<tag_t> square() {
        // Neighbouring sides share their corners exactly, so the joints have no gap and the tests
        // on the square don't depend on a tolerance.
        return {line({0, 0, 0}, {1, 0, 0}), line({1, 1, 0}, {1, 0, 0}), line({1, 1, 0}, {0, 1, 0}),
                line({0, 1, 0}, {0, 0, 0})};
    }
    tag_t part = NULL_TAG;
};

// A two-string set made and freed around each test that uses it.
struct TwoStrings {
    // Only fills in the fields. The test still has to call CMP_RT_init before using the set and
    // CMP_RT_free afterwards, and one that wants a single string lowers n_strings before the init.
    // The set points into this object's own storage, so a copy would go on using the strings of
    // the original.
    TwoStrings() {
        set.n_strings = 2;
        set.strings = storage;
        set.distance_tolerance = 0.001;
        set.angle_tolerance = 0.5;
    }
    CMP_RT_string_s storage[2] = {};
    CMP_RT_s set{};
};

// Follows one string through its whole life: filled, stored as a profile, loaded into another
// place, changed and undone, offered bad input, freed. Each stage starts from what the one before
// left, so the order of the blocks matters.
TEST_F(SectionStringsTest, AStringSetBecomesStoredProfilesAndComesBackAndUndoRestoresIt) {
    const std::vector<tag_t> sq = square();
    TwoStrings s;
    ASSERT_EQ(CMP_RT_init(&s.set), 0);
    ASSERT_EQ(CMP_RT_replace_rm_entities(&s.set, 0, 4, sq.data(), nullptr), 0);

    // One place per string of the set, in the same order; they start as null so that the empty
    // string's place shows it was given nothing.
    CM_profile* profiles[2] = {};
    // The second argument is the list of checks to pass first. With null the string is stored
    // unchecked.
    ASSERT_EQ(CMP_RT_to_om(&s.set, nullptr, nullptr, profiles), 0);
    ASSERT_NE(profiles[0], nullptr);
    EXPECT_THAT(std::vector<tag_t>(profiles[0]->curves, profiles[0]->curves + profiles[0]->n_curves),
                ElementsAre(sq[0], sq[1], sq[2], sq[3]));
    EXPECT_EQ(profiles[1], nullptr);  // an empty string makes no profile

    // Loaded back the other way round: string 1 gets the square, string 0 nothing.
    CM_profile* swapped[2] = {nullptr, profiles[0]};
    // Loading replaces what the strings held: string 0 still had the square from the first fill,
    // and the null profile at its index empties it.
    ASSERT_EQ(CMP_RT_from_om(&s.set, 0, swapped, nullptr), 0);
    EXPECT_THAT(hx::strings::objects(&s.set, 0), IsEmpty());
    EXPECT_THAT(hx::strings::objects(&s.set, 1), ElementsAre(sq[0], sq[1], sq[2], sq[3]));

    // The mark has to come before the change it is to take back. The replace cuts string 1 from
    // four curves to one, and undoing to the mark brings back all four in their order, so the
    // contents of a string take part in undo.
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Strings");
    ASSERT_EQ(CMP_RT_replace_rm_entities(&s.set, 1, 1, &sq[2], nullptr), 0);
    UNDO_QJ_undo_to_mark(mark, nullptr);
    UNDO_QJ_delete_mark(mark, nullptr);
    EXPECT_THAT(hx::strings::objects(&s.set, 1), ElementsAre(sq[0], sq[1], sq[2], sq[3]));

    // Bad input changes nothing.
    const tag_t not_a_curve = hx::topology::create_grid(part, 1, 1);
    EXPECT_EQ(CMP_RT_replace_rm_entities(&s.set, 1, 1, &not_a_curve, nullptr), CMP_ERR_NOT_A_CURVE);
    // The set has strings 0 and 1, so index 2 is the first one outside it.
    EXPECT_EQ(CMP_RT_replace_rm_entities(&s.set, 2, 1, &sq[0], nullptr), CMP_ERR_BAD_STRINGS);
    EXPECT_EQ(hx::strings::objects(&s.set, 1).size(), 4u);

    // Both profiles[0] and swapped[1] point to this one profile, so it is deleted once. Loading it
    // into the set did not hand it over.
    CMP_delete_profile(0, nullptr, profiles[0]);
    EXPECT_EQ(CMP_RT_free(&s.set), 0);
    // Freeing resets the string's tag as well, so the storage keeps no tag of a string that is
    // gone.
    EXPECT_EQ(s.storage[0].string, NULL_TAG);
}

// Each case asks two separate questions, whether the string is closed and whether it lies in one
// plane, and then shows that the first answer governs storing. The block after the loop looks at
// the direction in which a string is walked.
TEST_F(SectionStringsTest, ChecksAndGeometryOfAString) {
    const std::vector<tag_t> sq = square();
    const tag_t far = line({5, 5, 0}, {6, 5, 0});
    struct Case {
        const char* what;
        std::vector<tag_t> objects;
        int closed;  // CMP_RT_check with the closed check
        int planar;  // CMP_RT_planar_normal
    };
    // Three sides leave (0, 1, 0) and (0, 0, 0) unjoined but still fix the plane z = 0. A single
    // straight line lies in countless planes, so it has no normal. The string out of the plane
    // goes (0, 1, 0), (0, 0, 0), (1, 0, 0), (1, 0, 1) and back: closed, but its last corner has
    // left z = 0. The gap runs from (1, 0, 0) to (5, 5, 0).
    const Case cases[] = {
        {"the closed square", sq, 0, 0},
        {"three sides", {sq[0], sq[1], sq[2]}, CMP_ERR_CHECK_FAILED, 0},
        {"a gap", {sq[0], far}, CMP_ERR_CHECK_FAILED, CMP_RT_NOT_CONNECTED},
        {"one straight line", {sq[0]}, CMP_ERR_CHECK_FAILED, CMP_RT_NOT_PLANAR},
        {"out of the plane", {sq[3], sq[0], line({1, 0, 0}, {1, 0, 1}), line({1, 0, 1}, {0, 1, 0})}, 0, CMP_RT_NOT_PLANAR},
        {"nothing", {}, CMP_ERR_CHECK_FAILED, CMP_RT_NOT_SELECTED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TwoStrings s;
        s.set.n_strings = 1;
        ASSERT_EQ(CMP_RT_init(&s.set), 0);
        ASSERT_EQ(CMP_RT_replace_rm_entities(&s.set, 0, static_cast<int>(c.objects.size()), c.objects.data(), nullptr),
                  0);
        EXPECT_EQ(CMP_RT_check(&s.set, 1, &CMP_RT_CHECK_CLOSED), c.closed);
        double normal[3] = {};
        EXPECT_EQ(CMP_RT_planar_normal(&s.set, 0, normal), c.planar);
        if (c.planar == 0) {
            // The square fixes the normal only up to its sign, so either direction along Z will
            // do.
            EXPECT_NEAR(std::abs(normal[2]), 1.0, 1e-9);
        }
        // A failed check keeps CMP_RT_to_om from making anything.
        const CMP_RT_check_list_s closed{1, &CMP_RT_CHECK_CLOSED};
        CM_profile* profile = nullptr;
        // Storing with a check list returns the check's own code, so the same expected value
        // serves for both calls.
        EXPECT_EQ(CMP_RT_to_om(&s.set, &closed, nullptr, &profile), c.closed);
        if (profile) {
            CMP_delete_profile(0, nullptr, profile);
        } else {
            // A missing profile is right only where the check failed or there was nothing to
            // store; for the closed square it would be an error.
            EXPECT_TRUE(c.closed != 0 || c.objects.empty());
        }
        CMP_RT_free(&s.set);
    }

    // The first point and the way the string leaves it, the first side
    // turned to run into the second.
    TwoStrings s;
    s.set.n_strings = 1;
    ASSERT_EQ(CMP_RT_init(&s.set), 0);
    // Side 1 is drawn from (1, 1, 0) to (1, 0, 0) and side 2 starts at (1, 1, 0). To run into side
    // 2, side 1 has to be walked backwards, so the string starts at (1, 0, 0) and leaves it along
    // +Y.
    const std::vector<tag_t> from_second = {sq[1], sq[2]};
    ASSERT_EQ(CMP_RT_replace_rm_entities(&s.set, 0, 2, from_second.data(), nullptr), 0);
    double point[3] = {}, tangent[3] = {};
    ASSERT_EQ(CMP_RT_first_point(&s.set, 0, point, tangent), 0);
    EXPECT_THAT(point, ElementsAre(1.0, 0.0, 0.0));
    EXPECT_THAT(tangent, ElementsAre(0.0, 1.0, 0.0));
    // This set has one string, so index 1 is out of range and the call answers 1 instead of a
    // point.
    EXPECT_EQ(CMP_RT_first_point(&s.set, 1, point, tangent), 1);
    CMP_RT_free(&s.set);
}

// Shows that the balance check sees both kinds of leftover, a set without its free and a binding
// without its term, and that it comes up empty once each has been given back.
TEST_F(SectionStringsTest, UnfreedSetsAndUnendedUisFailTheBalance) {
    TwoStrings s;
    ASSERT_EQ(CMP_RT_init(&s.set), 0);
    CMP_RT_ui_data_s ui{&s.set, nullptr, 0, nullptr, nullptr, nullptr};
    int engine_stand_in = 0;
    // Only an address is needed to bind to. An int lies behind it, so nothing may read engine data
    // through this pointer.
    auto* engine = reinterpret_cast<UI_STEPS_data_s*>(&engine_stand_in);
    ASSERT_EQ(CMP_RT_ui_init(&ui, engine), 0);
    std::vector<std::string> problems = hx::check_balance();
    EXPECT_THAT(problems, testing::Contains(testing::HasSubstr("not freed (CMP_RT_free)")));
    EXPECT_THAT(problems, testing::Contains(testing::HasSubstr("still bound (CMP_RT_ui_term)")));
    // The binding goes first because it holds a pointer to the set that the next line frees.
    CMP_RT_ui_term(&ui);
    CMP_RT_free(&s.set);
    EXPECT_TRUE(hx::check_balance().empty());
    EXPECT_EQ(CMP_RT_init(nullptr), CMP_ERR_BAD_STRINGS);
}

// Data passes from the scripted user to the engine step, from there to the two callbacks, and
// through the binding into string 0. The order of the set-up follows from that: the string set,
// then the engine data, then the binding of the two, then the script, and last the run that plays
// it.
TEST_F(SectionStringsTest, TheEngineStepBoundToAStringFillsItThroughTheHostCallbacks) {
    const std::vector<tag_t> sq = square();
    const tag_t face = hx::entity::find(hx::topology::create_grid(part, 1, 1))->faces[0];
    TwoStrings s;
    ASSERT_EQ(CMP_RT_init(&s.set), 0);
    static const CMP_RT_step_s string_steps[] = {{0, -1, 65792}};
    int command_data = 7;
    CMP_RT_ui_data_s ui{&s.set, string_steps, 1, nullptr, nullptr, &command_data};

    static UI_STEPS_functions_s functions{};
    // The callbacks capture nothing, so they convert to plain function pointers. They reach the
    // string set only through the engine data they are given, which is why the binding has to
    // exist before the application runs.
    functions.sel_filter_cb = [](UI_STEPS_data_p d, tag_t o) { return CMP_RT_ui_filter(d, o, 0); };
    functions.multi_select_cb = [](UI_STEPS_data_p d, SEL_list_p a, SEL_list_p r) {
        CMP_RT_ui_process_multiple_select(d, a, r);
    };
    static const UI_STEPS_sel_step_s steps[] = {{"Curves", "Select curves", "Curves", UI_STEPS_SEVERAL_OBJECTS, nullptr}};
    static const UI_STEPS_sel_filter_s filters[] = {{"Any", UI_STEPS_MASK_ANY, nullptr, nullptr}};
    static const char* const labels[] = {"Any"};
    UI_STEPS_data_p data = nullptr;
    ASSERT_EQ(UI_STEPS_init_ui_data(UI_STEPS_CREATE, "Strings", UI_STEPS_ENGINE_ITEMS, labels, 1, &functions, "Working",
                                    0, nullptr, &data),
              0);
    ASSERT_EQ(UI_STEPS_setup_steps(data, 0, steps, 1, nullptr, "strings.zbm", filters, 1), 0);
    // Possible only now, as the engine data it binds to was created by UI_STEPS_init_ui_data
    // above.
    ASSERT_EQ(CMP_RT_ui_init(&ui, data), 0);
    // The same address comes back, not a copy, so a callback can get at the command's own data
    // from the engine pointer.
    EXPECT_EQ(CMP_RT_ui_ask_appl_data(&ui), &command_data);

    // The actions are only queued here and are played in this order during the run.
    hx::user().select({sq[0], sq[1]});
    hx::user().deselect({sq[0]});
    // Runs inside the dialog, after the select and the deselect, while the binding is live. It
    // captures by reference, so the locals it reads must outlive the run.
    hx::user().inspect([&] {
        EXPECT_THAT(hx::strings::objects(&s.set, 0), ElementsAre(sq[1]));
        EXPECT_THAT(hx::strings::objects(&s.set, 1), IsEmpty());
        EXPECT_TRUE(CMP_RT_ui_filter(data, sq[2], 0));
        EXPECT_FALSE(CMP_RT_ui_filter(data, face, 0));
    });
    // Ends the dialog; the run then returns with UI_STEPS_CANCEL.
    hx::user().press("Cancel");
    EXPECT_EQ(UI_STEPS_run_application(data), UI_STEPS_CANCEL);
    ASSERT_EQ(CMP_RT_ui_term(&ui), 0);
    CMP_RT_free(&s.set);
}

TEST_F(SectionStringsTest, TheStringStepsFillTheirSlotOrAnswerBackAndCancel) {
    const std::vector<tag_t> sq = square();
    const tag_t grid = hx::topology::create_grid(part, 1, 2);
    const tag_t face = hx::entity::find(grid)->faces[0];
    struct Case {
        const char* what;
        bool optional;
        std::function<void()> user;
        int response;
        // What the slot should hold, one inner list for each string; empty where the user left
        // without picking.
        std::vector<std::vector<tag_t>> slot;
    };
    // The codes are 1 for Back, 2 for Cancel and 3 for OK. A pick alone is enough for response 3,
    // and no answer is queued after it. In the second case the required step passes over the lone
    // OK and takes the pick behind it, while the same OK ends the optional step with an empty
    // slot.
    const Case cases[] = {
        {"a pick fills the slot", false, [&] { hx::user().select({sq[0], sq[1]}); }, 3, {{sq[0], sq[1]}}},
        {"OK alone waits for a string", false, [&] { hx::user().answer(3); hx::user().select({sq[2]}); }, 3, {{sq[2]}}},
        {"a face is refused and the step asks again", false,
         [&] { hx::user().select({face}); hx::user().select({sq[3]}); }, 3, {{sq[3]}}},
        {"Back", false, [&] { hx::user().answer(1); }, 1, {}},
        {"Cancel", true, [&] { hx::user().answer(2); }, 2, {}},
        {"an optional string may be skipped", true, [&] { hx::user().answer(3); }, 3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMP_profile_s slot{};
        // Queues the script before the step is called, as the step plays it through to the end
        // before it returns.
        c.user();
        int response = 0;
        const auto step = c.optional ? SECSRF_get_opt_profile : SECSRF_get_profile;
        // Back and Cancel are no errors: the return value stays 0 and the user's answer comes in
        // the response.
        ASSERT_EQ(step("##01Section*Select control", 0, nullptr, &slot, &response), 0);
        EXPECT_EQ(response, c.response);
        EXPECT_EQ(hx::profile::strings_of(&slot), c.slot);
        for (const auto& string : c.slot)
            for (tag_t object : string) EXPECT_TRUE(hx::highlight::is_highlighted(object));
        // Unhighlighting keeps the selection; unselecting empties the slot.
        ASSERT_EQ(SECSRF_unhilite_profile(&slot), 0);
        EXPECT_EQ(hx::profile::strings_of(&slot), c.slot);
        // Looks at everything lit in the host, so a highlight left over from an earlier case would
        // show up here too.
        EXPECT_TRUE(hx::highlight::lit().empty());
        ASSERT_EQ(SECSRF_unselect_profile(&slot), 0);
        EXPECT_THAT(hx::profile::strings_of(&slot), IsEmpty());
        CMP_free_cmp_profile(&slot);
    }

    CMP_profile_s dead{};
    // A tag that names no profile. The step has to refuse it before asking the user, as nothing is
    // queued, and the preset response 7 must come back as 0.
    dead.strings = 12345;
    int response = 7;
    EXPECT_EQ(SECSRF_get_profile("cue", 0, nullptr, &dead, &response), CMP_ERR_NOT_A_PROFILE);
    EXPECT_EQ(response, 0);
}

TEST_F(SectionStringsTest, AFaceSetIsPickedAtOnceIntoAnArrayTheCallerFrees) {
    const tag_t grid = hx::topology::create_grid(part, 1, 2);
    const std::vector<tag_t> faces = hx::entity::find(grid)->faces;
    hx::user().select({faces[0], faces[1]});
    tag_t* picked = nullptr;
    int count = 0, response = 0;
    ASSERT_EQ(SECSRF_get_face_wall("##01Select first set of faces", nullptr, &picked, &count, "##01Section", &response),
              0);
    EXPECT_EQ(response, 3);
    ASSERT_EQ(count, 2);
    EXPECT_THAT(std::vector<tag_t>(picked, picked + count), ElementsAre(faces[0], faces[1]));
    // The faces are still lit when the step returns, and putting them out is up to the caller. It
    // must happen before the array is freed, since the loop reads the tags from it.
    for (int i = 0; i < count; ++i) EXPECT_EQ(DSS_HILT_unhighlight_object(picked[i]), 0);
    SM_free(picked);

    // From here picked still holds the address just freed. On Back the step has to overwrite it
    // with null and the count with 0, or a caller that frees or reads the array would use dead
    // memory.
    hx::user().answer(1);
    ASSERT_EQ(SECSRF_get_face_wall("cue", nullptr, &picked, &count, "##01Section", &response), 0);
    EXPECT_EQ(response, 1);
    EXPECT_EQ(picked, nullptr);
    EXPECT_EQ(count, 0);
}

// Three selections work on one profile in turn: the first fills it, the second must leave it as it
// is, and the third replaces its contents.
TEST_F(SectionStringsTest, ClassicSelectionAppendsStringsUpToItsLimitAndReportsABadPick) {
    const std::vector<tag_t> sq = square();
    const double tolerances[2] = {0.001, 0.5};
    CMP_profile_s empty{}, cut{}, profile{};
    // Only this profile is created; the other two stay zeroed and are merely passed along.
    ASSERT_EQ(CMP_create_cmp_profile(&profile), 0);

    // At most two strings: the second pick accepts.
    hx::user().select({sq[0]});
    hx::user().select({sq[1], sq[2]});
    int response = 0, error = -1;
    // No OK is queued: the second string reaches the limit and ends the dialog with response 3 by
    // itself. The error starts at -1 to show that success writes 0 into it.
    ASSERT_EQ(CMP_select_profiles_dialog(false, 2, 2, "Swept*Select guide string", nullptr, 1, 0, 0, 0, 0, &empty,
                                         &empty, tolerances, false, &profile, &cut, &response, &error),
              0);
    EXPECT_EQ(response, 3);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(hx::profile::strings_of(&profile), (std::vector<std::vector<tag_t>>{{sq[0]}, {sq[1], sq[2]}}));

    // A face is no string: the error comes back and the profile stays.
    const tag_t grid = hx::topology::create_grid(part, 1, 1);
    hx::user().select({hx::entity::find(grid)->faces[0]});
    // The call itself succeeds and returns 0; the refused pick is told only through the error, so
    // a caller has to look at both.
    ASSERT_EQ(CMP_select_profiles(5, 2, "Start Edge", nullptr, 1, 1, 0, 0, 0, 0, &empty, &empty, tolerances, false,
                                  &profile, &cut, &response, &error),
              0);
    EXPECT_EQ(error, CMP_ERR_NOT_A_CURVE);
    EXPECT_EQ(hx::profile::strings_of(&profile).size(), 2u);

    // Deselecting first: the old strings go dark and make way for the pick.
    hx::user().select({sq[3]});
    // The true before the profile asks for the old contents to be let go first. The profile goes
    // from two strings to the single new one instead of growing to three.
    ASSERT_EQ(CMP_select_profiles(3, 5, "Spine", nullptr, 1, 0, 0, 0, 0, 0, &empty, &empty, tolerances, true,
                                  &profile, &cut, &response, &error),
              0);
    EXPECT_EQ(hx::profile::strings_of(&profile), (std::vector<std::vector<tag_t>>{{sq[3]}}));
    EXPECT_FALSE(hx::highlight::is_highlighted(sq[0]));
    ASSERT_EQ(CMP_unselect_profiles(&profile, true), 0);
    EXPECT_TRUE(hx::highlight::lit().empty());
    CMP_free_cmp_profile(&profile);
}

// One data record serves two runs of the dialog, the first ended by OK and the second by Back. It
// is set up once before them and freed once after.
TEST_F(SectionStringsTest, TheSectionBuilderDialogMakesOneSectionPerPickInChainOrder) {
    const std::vector<tag_t> sq = square();
    SELECT_PROFILE_UI_data_s data{};
    // The texts, limits and tolerances are filled in before the init call, which is given the same
    // 150 as the upper limit.
    data.title = "Through Curves";
    data.cue = "Select section string";
    data.min_strings = 2;
    data.max_strings = 150;
    data.tolerances[0] = data.tolerances[1] = 0.001;
    data.tolerances[2] = 0.5;
    ASSERT_EQ(CMP_select_profile_section_builders_init_data(150, &data), 0);

    // The picks of one select call form one section, so the script makes two: the first with sides
    // 1 and 0, the second with side 2. The first OK comes with one section against a minimum of
    // two and doesn't close the dialog.
    hx::user().select({sq[1], sq[0]});
    hx::user().answer(3);  // one string is too few: the dialog waits on
    hx::user().select({sq[2]});
    hx::user().answer(3);
    ASSERT_EQ(CMP_select_profile_section_builders_dialog(&data), CMP_SECTION_DIALOG_OK);
    ASSERT_EQ(data.n_sections, 2);
    std::vector<tag_t> first;
    ASSERT_EQ(hx::collectors::section_entities(OM_ask_object_tag(data.sections[0]), &first), 0);
    // Side 1 is the seed and runs from (1, 1, 0) to (1, 0, 0), where side 0 joins on, so the seed
    // stays first although side 0 comes first round the square.
    EXPECT_THAT(first, ElementsAre(sq[1], sq[0]));  // from the seed, the way it runs
    EXPECT_EQ(data.error, 0);

    hx::user().answer(1);
    // Back leaves no sections in the record: the two from the first run are no longer listed, and
    // the count and the pointer are cleared together.
    EXPECT_EQ(CMP_select_profile_section_builders_dialog(&data), CMP_SECTION_DIALOG_BACK);
    EXPECT_EQ(data.n_sections, 0);
    EXPECT_EQ(data.sections, nullptr);
    ASSERT_EQ(CMP_select_profile_section_builders_free_data(&data), 0);
}

TEST_F(SectionStringsTest, AnEdgeHasAFinPerFaceAndKeepsItsFins) {
    const tag_t grid = hx::topology::create_grid(part, 1, 2);
    const hx::entity::Entity* body = hx::entity::find(grid);
    struct Case {
        const char* what;
        tag_t edge;
        // Two faces side by side have seven edges: 0 to 3 along X and 4 to 6 along Y. Edge 5 is
        // the middle one along Y and has a fin for each of its two faces.
        int fins;
    };
    // Edges along X come first (a rim edge on one face), then along Y: the
    // middle one is shared by both faces.
    const Case cases[] = {{"rim", body->edges[0], 1}, {"shared", body->edges[5], 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The kernel calls take the kernel's own tag, not the entity's.
        const tag_t edge = hx::entity::find(c.edge)->kernel;
        int n = 0;
        tag_t* fins = nullptr;
        ASSERT_EQ(JQ_EDGE_ask_fins(edge, &n, &fins), 0);
        ASSERT_EQ(n, c.fins);
        int again_n = 0;
        tag_t* again = nullptr;
        // Asking again gives a second array, freed separately below, but it must hold the same fin
        // tags: fins belong to the edge and are not made anew for each question.
        ASSERT_EQ(JQ_EDGE_ask_fins(edge, &again_n, &again), 0);
        EXPECT_EQ(std::vector<tag_t>(fins, fins + n), std::vector<tag_t>(again, again + again_n));
        tag_t back = NULL_TAG;
        EXPECT_EQ(JQ_FIN_ask_edge(fins[0], &back), 0);
        EXPECT_EQ(back, edge);
        // These arrays come from the kernel and go back through its own free function, not through
        // SM_free.
        JQ_MEMORY_free(fins);
        JQ_MEMORY_free(again);
    }
    int n = 0;
    tag_t* fins = nullptr;
    // A body is known to the kernel but is no edge, while 987654 is not known at all; the two
    // mistakes have different codes.
    EXPECT_EQ(JQ_EDGE_ask_fins(hx::entity::find(grid)->kernel, &n, &fins), JQ_ERR_WRONG_CLASS);
    tag_t edge = NULL_TAG;
    EXPECT_EQ(JQ_FIN_ask_edge(987654, &edge), JQ_ERR_NOT_AN_ENTITY);
}

}  // namespace

namespace {

// Putting out a string's highlight takes back what lighting it gave: the
// host does not fail it, so a fault armed on it waits for a call that can
// fail (the next lighting), and no highlight is left behind.
TEST_F(SectionStringsTest, PuttingOutAStringsHighlightIsNoFaultPoint) {
    const std::vector<tag_t> sq = square();
    tag_t list = NULL_TAG;
    ASSERT_EQ(KI_crlist(KI_LIST_TYPE_TAGS, &list), 0);
    for (tag_t c : sq) KI_ptinli(list, c);
    // The first argument chooses what is done: 1 lights the curves in the list, 2 puts them out.
    ASSERT_EQ(CMP_hilite_glist(1, list), 0);
    EXPECT_EQ(hx::highlight::count(sq[0]), 1);
    // Arms a failure for the next call that counts. The call below passes without using it up, so
    // it is still there for the lighting after that.
    hx::fail_nth_call("CMP_hilite_glist", 1, 1);
    EXPECT_EQ(CMP_hilite_glist(2, list), 0);
    EXPECT_EQ(hx::highlight::count(sq[0]), 0);
    EXPECT_NE(CMP_hilite_glist(1, list), 0) << "the fault fires on the next lighting";
    // A lighting that fails must leave nothing lit, as the caller has no reason to put it out
    // again.
    EXPECT_EQ(hx::highlight::count(sq[0]), 0);
    // Frees the list only; the curves stay in the part.
    KI_delist(list);
}

}  // namespace
