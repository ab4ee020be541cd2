// Face Blend edit load and point actions: a feature's record turned back
// into the dialog's values and the steps' selections, the help point kept
// or removed, the limit planes with their warning, and the sectioning
// options taken whatever the sub-dialog answered.
#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

#include "blef_fixture.h"
#include "hxcore/environment.h"
#include "hxmodelgeom/law.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"

namespace {

// Runs the Face Blend dialog from scripted user input and checks how stored blends load into it
// and how its point, plane and sectioning actions change its state. A test queues its input on
// hx::user() first, and create() or edit() then plays it back. Callbacks given to inspect() read
// state() while the dialog is up. The record handed to the host and the journal are checked after
// the run. State outlives a single run, so a test that loops must reset what it compares.
class FaceBlendEditTest : public FaceBlendDialogTest {
protected:
    // Returns a copy, so the selection can still be compared once the dialog has closed. A step
    // index out of range throws from at().
    static std::vector<tag_t> held(int s) { return hx::steps::current().selected.at(static_cast<std::size_t>(s)); }
    // The engine running the dialog (the collector records carry it).
    static UI_STEPS_data_p engine() { return static_cast<UI_STEPS_data_p>(state().first_set_sc.filter_data); }
    // Edits a feature holding `stored`: `look` runs on the loaded dialog,
    // then the user presses `button`.
    int edit_with(const hx::blef::Stored& stored, std::function<void()> look, const char* button = "Cancel") {
        // The feature must exist and the script must be queued before edit() starts, because
        // edit() plays the script. The callback has run by the time this returns, so it may
        // capture the caller's locals by reference.
        const tag_t feature = face_blend(stored);
        hx::user().inspect(std::move(look)).press(button);
        return edit(feature);
    }
    // Uses EXPECT_EQ because the ASSERT macros cannot be used in a function that returns a value.
    tag_t exp(const char* text) {
        tag_t e = NULL_TAG;
        EXPECT_EQ(EXP_create_system_exp(part.tag(), text, &e), 0);
        return e;
    }
    const hx::blef::Captured& captured() { return hx::blef::last_record(); }
};

// Host values back to dialog values, one row per mapping.
TEST_F(FaceBlendEditTest, RecordValuesLoadAsDialogValues) {
    // The first group of numbers is what the host record stores, the second what the dialog must
    // show for it. A rho_method of -1 means the row does not check it.
    struct Case {
        const char* what;
        int trim_option, conic, radius_type, section_kind, rho_kind;
        int attach, section, radius_method, rho_method;
        const char* internal_error;  // or null
    };
    // Several host values share one attachment entry: 0 and 1 give 0, 7 and 8 give 1, 9 and 10
    // give 2, while 2 to 6 give the value plus one. With conic set, radius type 3 takes the rho
    // method from rho_kind and type 4 means automatic. For example "trim 6" has rho_kind 1 and
    // loads as entry 7 with a law-controlled rho.
    const Case cases[] = {
        {"trim 0", 0, 0, 0, 0, 0, 0, BLEF_SPHERE, BLEF_CONSTANT, -1, nullptr},
        {"trim 1", 1, 0, 1, 0, 0, 0, BLEF_SPHERE, BLEF_TANGENCY_CONTROLLED, -1, nullptr},
        {"trim 2", 2, 0, 2, 0, 0, 3, BLEF_SPHERE, BLEF_LAW_CONTROLLED, -1, nullptr},
        {"trim 3", 3, 0, 2, 1, 0, 4, BLEF_DISC, BLEF_LAW_CONTROLLED, -1, nullptr},
        {"trim 4", 4, 0, 2, 3, 0, 5, BLEF_ISOPARAMETER, BLEF_LAW_CONTROLLED, -1, nullptr},
        {"trim 5", 5, 1, 3, 0, 0, 6, BLEF_CONIC, BLEF_CONSTANT, BLEF_CONSTANT, nullptr},
        {"trim 6", 6, 1, 3, 0, 1, 7, BLEF_CONIC, BLEF_CONSTANT, BLEF_LAW_CONTROLLED, nullptr},
        {"trim 7", 7, 1, 4, 0, 0, 1, BLEF_CONIC, BLEF_CONSTANT, BLEF_AUTO, nullptr},
        {"trim 8", 8, 0, 0, 2, 0, 1, BLEF_SPHERE, BLEF_CONSTANT, -1, nullptr},
        {"trim 9", 9, 0, 0, 0, 0, 2, BLEF_SPHERE, BLEF_CONSTANT, -1, nullptr},
        {"trim 10", 10, 0, 0, 0, 0, 2, BLEF_SPHERE, BLEF_CONSTANT, -1, nullptr},
        {"unknown trim", 12, 0, 0, 0, 0, 0, BLEF_SPHERE, BLEF_CONSTANT, -1, "Unexpected trim option 12"},
        {"unknown radius type", 0, 0, 7, 0, 0, 0, BLEF_SPHERE, BLEF_CONSTANT, -1, "Unexpected radius type 7"},
        {"unknown conic type", 0, 1, 1, 0, 0, 0, BLEF_CONIC, BLEF_CONSTANT, BLEF_CONSTANT, "Unexpected conic section type 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        journal().clear();
        // The previous row's values would otherwise still be there and could hide a mapping that
        // never ran. The unknown rows expect these same defaults, together with an internal error.
        state().attach_method = 0;
        state().radius_method = BLEF_CONSTANT;
        hx::blef::Stored stored;
        stored.faces_editable = false;
        stored.trim_option = c.trim_option;
        stored.values.conic = c.conic;
        stored.values.radius_type = c.radius_type;
        stored.values.section_kind = c.section_kind;
        stored.values.rho_law_kind = c.rho_kind;
        // Filled inside the callback, since the values have to be read while the dialog is up, and
        // compared after it closes.
        Case seen{};
        edit_with(stored, [&] {
            seen.attach = state().attach_method, seen.section = state().section_type;
            seen.radius_method = state().radius_method, seen.rho_method = state().rho_method;
            // Loading a record must not by itself count as a change by the user.
            EXPECT_FALSE(state().modified);
        });
        EXPECT_EQ(seen.attach, c.attach);
        EXPECT_EQ(seen.section, c.section);
        EXPECT_EQ(seen.radius_method, c.radius_method);
        if (c.rho_method >= 0) {
            EXPECT_EQ(seen.rho_method, c.rho_method);
        }
        // Checked in both directions: a known value must log no internal error. This relies on the
        // journal being cleared at the top of the loop.
        EXPECT_EQ(journal().contains("error.internal"), c.internal_error != nullptr);
        if (c.internal_error) {
            EXPECT_TRUE(journal().contains_fields("error.internal", {c.internal_error}));
        }
    }
}

// A conic made in the dialog and edited: its first offset law brings the spine back.
TEST_F(FaceBlendEditTest, ConicWithFirstOffsetLawLoadsItsSpineAndLawControlled) {
    const tag_t spine = line({0, 0, 0}, {0, 0, 1});
    pick_walls();
    hx::user()
        .choose(BLEF_ITEM_BLEND_TYPE, {"Conic"})
        .press("Define Spine String")
        .select({spine})
        .choose(BLEF_ITEM_FIRST_OFFSET_METHOD, {"Law Controlled"})
        .type({"1", "2"})
        .press("OK");
    ASSERT_EQ(create(), UI_STEPS_OK);
    const auto made = journal().named("face-blend.created");
    ASSERT_EQ(made.size(), 1u);
    // The new feature's tag is the first field of the creation entry, in decimal text. The size
    // assertion above keeps made[0] valid.
    const tag_t feature = static_cast<tag_t>(std::stoul(made[0].fields.at(0)));
    bool spine_loaded = false, law_on_spine = false;
    int method = -1, section = -1;
    hx::user()
        .inspect([&] {
            spine_loaded = state().spine != nullptr;
            // Compares pointers: the law has to refer to the very spine the dialog holds, not to
            // an equal one.
            law_on_spine = state().first_offset_curve_law != nullptr && state().first_offset_curve_law->spine == state().spine;
            method = state().first_offset_method;
            section = state().section_type;
        })
        .press("OK");
    // An edit ended by OK returns UI_STEPS_OK + 5, whereas create() returns plain UI_STEPS_OK.
    EXPECT_EQ(edit(feature), UI_STEPS_OK + 5);
    EXPECT_TRUE(spine_loaded);
    EXPECT_TRUE(law_on_spine);
    EXPECT_EQ(method, BLEF_LAW_CONTROLLED);
    EXPECT_EQ(section, BLEF_CONIC);
}

TEST_F(FaceBlendEditTest, ThreeFaceDiscShowsItsStartAndEndValues) {
    hx::blef::Stored stored;
    stored.faces_editable = false;
    stored.values.radius_type = 2;
    stored.values.section_kind = 1;
    stored.middle_faces = {face(4)};
    stored.values.has_start_end = 1;
    // The record holds expressions, not numbers. "0.2" has to arrive both as the value 0.2 in the
    // state and as the text "0.2" in the dialog item.
    stored.start_end = {exp("0.2"), exp("0.7")};
    edit_with(stored, [] {
        EXPECT_TRUE(state().three_face);
        EXPECT_DOUBLE_EQ(state().start_3face, 0.2);
        EXPECT_DOUBLE_EQ(state().end_3face, 0.7);
        EXPECT_EQ(item(BLEF_ITEM_START_3FACE).value, "0.2");
        EXPECT_EQ(item(BLEF_ITEM_END_3FACE).value, "0.7");
    });
}

TEST_F(FaceBlendEditTest, EditableFacesFillTheStepsAndFixedOnesLeaveThemEmpty) {
    const tag_t tangency = line({0, 0, 0}, {1, 0, 0});
    for (const bool editable : {true, false}) {
        SCOPED_TRACE(editable);
        hx::blef::Stored stored;
        stored.faces_editable = editable;
        stored.trim_option = 1;
        stored.first_wall = {face(0)};
        // Two faces, so that the arrow cache has a second one to keep as its alternative.
        stored.second_wall = {face(2), face(3)};
        stored.values.second_wall_reversed = 1;
        stored.cliff_edges = {hx::entity::find(cube)->edges.at(0)};
        // The first wall's tangency is left unset on purpose, so step 3 has to fall back to this
        // one.
        stored.second_tangency = {tangency};
        std::vector<std::vector<tag_t>> steps;
        tag_t target = 99;
        edit_with(stored, [&] {
            for (int s = 0; s < BLEF_STEP_COUNT; ++s) steps.push_back(held(s));
            target = state().target_body;
        });
        if (!editable) {
            for (const auto& s : steps) EXPECT_TRUE(s.empty());
            continue;
        }
        EXPECT_EQ(steps[0], std::vector<tag_t>{face(0)});
        EXPECT_EQ(steps[1], (std::vector<tag_t>{face(2), face(3)}));
        EXPECT_EQ(steps[2].size(), 1u);
        EXPECT_EQ(steps[3], std::vector<tag_t>{tangency}) << "the second wall's tangency when the first has none";
        EXPECT_EQ(target, cube) << "trim option 1 attaches to the target body";
        const BLEF_arrow_cache_t& second = BLEF_UI__statics().arrows[1];
        // The cached arrow takes the wall's first face, the next face as its alternative, and its
        // direction from second_wall_reversed.
        EXPECT_EQ(second.face, face(2));
        EXPECT_EQ(second.alternative, face(3));
        EXPECT_TRUE(second.reversed);
    }
}

TEST_F(FaceBlendEditTest, HelpPointSurvivesOkAndItsRemoveButtonTakesItAway) {
    hx::blef::Stored stored;
    stored.faces_editable = false;
    stored.trim_option = 3;  // "Trim Blend": the help point button is sensitive
    stored.values.has_help_point = 1;
    stored.values.help_point[0] = 4, stored.values.help_point[2] = 6;
    std::string label;
    EXPECT_EQ(edit_with(stored, [&] { label = item(BLEF_ITEM_HELP_POINT).label; }, "OK"), UI_STEPS_OK + 5);
    EXPECT_EQ(label, "Remove Help Point");
    EXPECT_EQ(captured().record.has_help_point, 1);
    EXPECT_EQ(captured().record.help_point[0], 4.0);
    EXPECT_EQ(captured().record.help_point[2], 6.0);

    // "Remove Help Point" asks nothing; OK writes the blend without it.
    const tag_t feature = face_blend(stored);
    // The same stored values make a second feature, so the only difference from the first edit is
    // the button press.
    hx::user().press("Remove Help Point").press("OK");
    edit(feature);
    EXPECT_FALSE(journal().contains("UI_FEAT_point_dialog"));
    EXPECT_EQ(captured().record.has_help_point, 0);
}

// Set, removed by the next press (the button then reads "Remove Help
// Point"), asked again and cancelled: the point dialog's Cancel ends the command.
TEST_F(FaceBlendEditTest, HelpPointIsAskedRemovedAndCancelled) {
    // One button does both jobs: the first press asks for a point, the second removes it, the
    // third asks again. That is why three presses open only two point dialogs.
    hx::user()
        .choose(BLEF_ITEM_ATTACH, {"Trim Blend"})
        .press("Help Point")
        .position(1, 2, 3)
        .inspect([] {
            EXPECT_TRUE(state().has_help_point);
            EXPECT_EQ(state().help_point[1], 2.0);
            EXPECT_EQ(state().action, 5);
        })
        .press("Help Point")
        .inspect([] { EXPECT_FALSE(state().has_help_point); })
        .press("Help Point")
        .answer(2);
    // No "Cancel" is queued for the main dialog; the answer 2 to the point dialog ends the
    // command.
    EXPECT_EQ(create(), UI_STEPS_CANCEL);
    EXPECT_EQ(journal().count("UI_FEAT_point_dialog"), 2u);
    EXPECT_TRUE(journal().contains_fields("cue", {"Variable Radius Blend", "Specify point"}));
    EXPECT_FALSE(state().has_help_point);
}

// The face blend's limit buttons are never sensitive: the action is run as
// the engine would run it.
TEST_F(FaceBlendEditTest, LimitPlaneWarnsFirstAndKeepsTheLimitsOnRefusal) {
    const double up[3] = {0, 0, 1}, at[3] = {0, 0, 5};
    std::vector<int> answers;
    auto limit = [&](int action) {
        // The action function gets only the engine and reads from the state which limit is meant:
        // 6 is the start, 7 the end.
        state().action = action;
        answers.push_back(BLEF_UI__limit_plane_action(engine()));
    };
    // The calls inside the callback consume the answers queued after it. The first takes 3 and
    // goes back, the second takes 1 and 2 and cancels. The third takes 1, a plane and the reversed
    // direction, and the fourth only a plane and the default direction.
    hx::user()
        .inspect([&] {
            limit(6);
            EXPECT_FALSE(state().has_limit_start);
            limit(6);
            EXPECT_FALSE(state().has_limit_start);
            limit(7);
            EXPECT_FALSE(state().has_limit_start);
            EXPECT_TRUE(state().has_limit_end);
            EXPECT_DOUBLE_EQ(state().limit_end_point[2], 5.0);
            // The plane's normal is (0, 0, 1), and choosing the reversed direction stores -1 for
            // z.
            EXPECT_DOUBLE_EQ(state().limit_end_dir[2], -1.0);
            limit(6);
            EXPECT_TRUE(state().has_limit_start);
            EXPECT_DOUBLE_EQ(state().limit_start_dir[2], 1.0);
        })
        .answer(3)  // "&No" to the unparameterized feature
        .answer(1)
        .answer(2)  // the plane sub-dialog cancelled
        .answer(1)
        .plane(up, at)
        .choose("Reverse Default Direction")
        .plane(up, at)  // a limit is set: no warning this time
        .choose("Accept Default Direction")
        .press("Cancel");
    EXPECT_EQ(create(), UI_STEPS_CANCEL);
    EXPECT_EQ(answers, (std::vector<int>{UI_STEPS_BACK, UI_STEPS_CANCEL, UI_STEPS_OK, UI_STEPS_OK}));
    // Four calls but three warnings: the two refused calls set no limit, so the third still warns,
    // and the end limit it sets silences the fourth.
    EXPECT_EQ(journal().named("message").size(), 3u) << "the warning while no limit is set, then not";
    EXPECT_TRUE(journal().contains_fields("cue", {"Limit Face Blend", "Select Normal Direction"}));
    // The two entries must pair up over all four calls, including those that were refused or
    // cancelled.
    EXPECT_EQ(journal().count("b601"), journal().count("b609"));
}

TEST_F(FaceBlendEditTest, SectioningOptionsAreTakenWhateverTheSubDialogAnswers) {
    hx::set_environment("QJOV_MODL_DEMO", "1");
    pick_walls();
    // Choosing the entry opens the sub-dialog, so the three values and "Back" go there. The last
    // "Cancel" is for the main dialog.
    hx::user()
        .choose(BLEF_ITEM_ATTACH, {"Create Sections"})
        .set("Auto", "0")
        .set("Number of Sections", "5")
        .set("Double-Arc-Blend", "1")
        .press("Back")
        .inspect([] {
            // "Back" does not discard the entries: the texts "0" and "5" have become state values.
            EXPECT_EQ(state().section_auto, 0);
            EXPECT_EQ(state().section_count, 5);
            EXPECT_EQ(state().section_plane, 10);
        })
        .press("Cancel");
    EXPECT_EQ(create(), UI_STEPS_CANCEL);
}

}  // namespace
