// Styled Sweep strings and selection steps: where the steps go after a
// string, the list texts, the limits and their messages, where a section
// picked on the preview may go, the list buttons and the object filter.
#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

#include "hxcore/sm.h"
#include "hxcore/user_name.h"
#include "hxdialog/sel.h"
#include "hxdisplay/dss_hilt.h"
#include "hxmessages/messages.h"
#include "hxsteps/sc_collector.h"
#include "standin/scripted_user.h"
#include "styled_surfaces/stysweep_fixture.h"
#include "styled_surfaces/stysweep_ui_dialog.h"

namespace {

// Follows strings through a session: collected, listed, reordered, removed and picked again. The
// string being worked on is data.spare, which is either a new one with index -1 or a pointer to an
// entry already in a list, and its completion is handled differently in the two cases. The step is
// kept both in data.current_step and in the settings. A step that collects waits for the user, so
// an answer must be queued before such a call; where no answer is queued, the test expects nothing
// to be collected.
class StysweepStringsTest : public StysweepTest {
protected:
    STYSWEEP_UI_settings_t& settings() { return *data.settings; }
    // The spare string becomes a new string of the curve (or an empty one).
    void spare_of(tag_t curve) {
        // The old spare is freed first, since its pointer is about to be overwritten.
        STYSWEEP_UI__free_string(&data.spare);
        if (curve == NULL_TAG)
            STYSWEEP_UI__new_string(&data.spare, &data);
        else
            STYSWEEP_UI__new_string_from_entities(1, &curve, -1, &data, &data.spare);
        ASSERT_NE(data.spare, nullptr);
        // An index of -1 marks a string that is in no list yet. Completing such a string appends
        // it, whereas one with a list position is kept where it is.
        data.spare->index = -1;
    }
    // Kind 0 is the section list and kind 1 the guide list. The position i counts from 1.
    std::string list_text(int kind, int i) {
        char text[STYSWEEP_UI_LIST_TEXT_SIZE];
        STYSWEEP_UI__list_text(kind, i, &data, text);
        return text;
    }
    std::vector<double> on_guide() {
        std::vector<double> out;
        for (int i = 1; i <= STYSWEEP_UI__list_size(data.sections); ++i)
            out.push_back(STYSWEEP_UI__section(&data, i)->on_guide);
        return out;
    }
    // Two ways of counting meet here: the list is walked from 1, but the profile call wants a
    // section index from 0. A section without curves adds NULL_TAG, so the result keeps one place
    // for each section. The entity array is freed on every pass.
    std::vector<tag_t> section_curves() {
        std::vector<tag_t> out;
        for (int i = 1; i <= STYSWEEP_UI__list_size(data.sections); ++i) {
            int n = 0;
            tag_t* e = nullptr;
            STYSWEEP_UI_get_profile_entities(&data, 0, i - 1, &n, &e);
            out.push_back(n > 0 ? e[0] : NULL_TAG);
            SM_free(e);
        }
        return out;
    }
};

// ---------------------------------------------------------------- steps

TEST_F(StysweepStringsTest, CompletedStringsMoveTheStepByTypeAndFixedString) {
    struct Case {
        const char* what;
        int type, fixed;
        int guides, sections;  // strings listed before
        bool picked;           // the spare string holds a curve
        int step, expected;
        int listed_sections, listed_guides;
    };
    // Step 0 collects sections and step 1 guides. A completed string is listed first, and the step
    // is then chosen from what still has room. With 1 Guide, 1 Touch the picked string is the
    // second section, the list is full at 2, and the step turns to guides. With 2 Guides the first
    // guide leaves room for one more, so step 1 stays, and the second one fills the list and turns
    // back to 0. An empty string is not listed and just switches the step.
    const Case cases[] = {
        {"1 Guide: a section keeps the section step", STYSWEEP_1G, STYSWEEP_UI_FIX_GUIDE, 1, 1, true, 0, 0, 2, 1},
        {"an empty section switches to guides", STYSWEEP_1G, STYSWEEP_UI_FIX_GUIDE, 0, 1, false, 0, 1, 1, 0},
        {"an empty guide switches to sections", STYSWEEP_2G, STYSWEEP_UI_FIX_GUIDE, 1, 1, false, 1, 0, 1, 1},
        {"fixed Section: one section, then guides", STYSWEEP_2G, STYSWEEP_UI_FIX_SECTION, 0, 0, true, 0, 1, 1, 0},
        {"1 Guide, 1 Touch: the second section fills", STYSWEEP_1G1T, STYSWEEP_UI_FIX_GUIDE, 1, 1, true, 0, 1, 2,
         1},
        {"2 Guides: the first guide keeps the guide step", STYSWEEP_2G, STYSWEEP_UI_FIX_GUIDE, 0, 1, true, 1, 1, 1,
         1},
        {"2 Guides: the second guide fills", STYSWEEP_2G, STYSWEEP_UI_FIX_GUIDE, 1, 1, true, 1, 0, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start_session();
        settings().sweep_type = c.type;
        settings().fixed_string = c.fixed;
        for (int i = 0; i < c.guides; ++i) add_guide(rail);
        for (int i = 0; i < c.sections; ++i) add_section(s1);
        spare_of(c.picked ? s2 : NULL_TAG);
        // The step is held in two places, and both are set to agree before the string is
        // completed.
        settings().selection_step = c.step;
        data.current_step = c.step;
        data.in_step = false;
        STYSWEEP_UI__string_done_cb(nullptr, &data);
        EXPECT_EQ(data.current_step, c.expected);
        EXPECT_EQ(STYSWEEP_UI__list_size(data.sections), c.listed_sections);
        EXPECT_EQ(STYSWEEP_UI__list_size(data.guides), c.listed_guides);
        ASSERT_NE(data.spare, nullptr);
        EXPECT_EQ(data.spare->index, -1);  // a new empty spare for the next string
        end_session();
    }
}

TEST_F(StysweepStringsTest, AFullListGivesTheLimitTextAndCollectsNothing) {
    start_session();
    settings().sweep_type = STYSWEEP_1G;
    add_guide(rail);
    journal().clear();
    // The single guide of this type is already listed. The step stays on guides and shows the
    // limit, and since no collection starts, no answer is queued.
    STYSWEEP_UI__set_step(&data, STYSWEEP_UI_STEP_GUIDE, false);
    EXPECT_TRUE(journal().contains_fields("prompt", {"The number of the stings reaches the upper limit."}));
    EXPECT_FALSE(journal().contains("UI_SC_complete_section"));
    EXPECT_EQ(data.current_step, STYSWEEP_UI_STEP_GUIDE);

    // Sections full ("1 Guide, 1 Touch" with two): the section step turns to guides.
    settings().sweep_type = STYSWEEP_1G1T;
    add_section(s1);
    add_section(s2);
    journal().clear();
    hx::user().answer(2);  // the user leaves the guide's collection
    // Sections are asked for but have no room, while a guide can still be added. Both records of
    // the step must then name guides, or the dialog and the session would disagree.
    STYSWEEP_UI__set_step(&data, STYSWEEP_UI_STEP_SECTION, false);
    EXPECT_TRUE(journal().contains_fields("prompt", {"Select guide string(s)"}));
    EXPECT_TRUE(journal().contains("UI_SC_complete_section"));
    EXPECT_EQ(data.current_step, STYSWEEP_UI_STEP_GUIDE);
    EXPECT_EQ(settings().selection_step, STYSWEEP_UI_STEP_GUIDE);
}

TEST_F(StysweepStringsTest, ARefreshedStepStartsFromAnEmptyListAndShowsThePendingMessage) {
    start_session();
    QJUI_selection_s selection{};
    data.selection = &selection;
    // An object is held from before, so the empty list checked below shows that starting the step
    // dropped it.
    hx::selection::pick(&selection, rail);
    hx::messages::set_pending_message("Curve refused: it lies in another part");
    // Without refresh the message stays pending.
    hx::user().answer(2);
    STYSWEEP_UI__set_step(&data, STYSWEEP_UI_STEP_SECTION, false);
    EXPECT_TRUE(hx::selection::held(&selection).empty());
    EXPECT_FALSE(status_shown("Curve refused: it lies in another part"));
    // A refresh takes it for the status area, once.
    hx::user().answer(2);
    STYSWEEP_UI__set_step(&data, STYSWEEP_UI_STEP_SECTION, true);
    EXPECT_TRUE(status_shown("Curve refused: it lies in another part"));
    EXPECT_EQ(QJUI_ask_message(0), nullptr);
    // The selection record is local to the test, so the session lets go of it before teardown
    // closes the session.
    data.selection = nullptr;
}

TEST_F(StysweepStringsTest, OnceEnterPressesOKARefreshCollectsNothingMore) {
    // The preview succeeded in the guide step: Enter now presses OK, and
    // the refreshed step waits for OK or a handle.
    start_session();
    one_guide_two_sections();
    settings().selection_step = STYSWEEP_UI_STEP_GUIDE;
    data.current_step = STYSWEEP_UI_STEP_GUIDE;
    // A good result is what turns Enter into OK. It is asserted next, because the refresh below
    // depends on it.
    STYSWEEP_UI__set_result_state(&data, true);
    ASSERT_TRUE(STYSWEEP_UI__default_is_ok());
    journal().clear();
    // The guide step is asked for, but as a refresh it goes on to the done step. No answer is
    // queued, as nothing may be collected.
    STYSWEEP_UI__set_step(&data, STYSWEEP_UI_STEP_GUIDE, true);
    EXPECT_EQ(data.current_step, STYSWEEP_UI_STEP_DONE);
    EXPECT_TRUE(journal().contains_fields(
        "prompt", {"Press MB2 to create the feature, or select dynamic handle and manipulate it"}));
    EXPECT_FALSE(journal().contains("UI_SC_complete_section"));

    // Back in the section step a string is collected again and Enter goes to the steps item.
    journal().clear();
    hx::user().answer(2);
    settings().selection_step = STYSWEEP_UI_STEP_SECTION;
    // Without the refresh flag the same function starts collecting again, even though the last
    // preview succeeded.
    STYSWEEP_UI__set_step(&data, STYSWEEP_UI_STEP_SECTION, false);
    EXPECT_TRUE(journal().contains("UI_SC_complete_section"));
    EXPECT_FALSE(STYSWEEP_UI__default_is_ok());
}

TEST_F(StysweepStringsTest, TheToolbarRuleBecomesTheRuleOfTheStringCollected) {
    start_session();
    hx::user().answer(2);
    STYSWEEP_UI__set_step(&data, STYSWEEP_UI_STEP_SECTION, false);
    ASSERT_NE(data.spare, nullptr);
    // The rule is changed after the step has started, while the spare string is being collected.
    // It must reach that string and the session's collector data, but not the spine, which is not
    // being collected.
    hx::collectors::set_toolbar_rule(SC_RULE_TANGENT);
    EXPECT_EQ(data.spare->rule, SC_RULE_TANGENT);
    EXPECT_EQ(data.sc_data->curve_rule, SC_RULE_TANGENT);
    EXPECT_NE(data.spine->rule, SC_RULE_TANGENT);
}

TEST_F(StysweepStringsTest, AnEmptiedListEntryIsKeptAndSaysSo) {
    start_session();
    // A listed section whose curves the user released.
    STYSWEEP_UI_string_t* entry = nullptr;
    STYSWEEP_UI__new_string(&entry, &data);
    // Index, flag and section are set by hand to make an empty string look like a listed one.
    entry->index = 1;
    entry->defined = true;
    STYSWEEP_UI_section_t* section = nullptr;
    STYSWEEP_UI__new_section(&section, entry, &data);
    FFU_list_append(data.sections, section);
    STYSWEEP_UI__free_string(&data.spare);
    // From here the spare and the list entry are one object, so freeing either would take the
    // other with it.
    data.spare = entry;
    data.current_step = 0;
    // An empty string that has a list position is neither removed nor replaced. The user gets a
    // status text, the list keeps its one entry, and the spare still points at it, so curves can
    // be picked for it again.
    STYSWEEP_UI__string_done_cb(nullptr, &data);
    EXPECT_TRUE(status_shown("Cannot leave section empty"));
    EXPECT_EQ(STYSWEEP_UI__list_size(data.sections), 1);
    EXPECT_EQ(data.spare, entry);
}

// ---------------------------------------------------------------- list texts

TEST_F(StysweepStringsTest, ListTextsNameTheStringByListTypeAndCurve) {
    start_session();
    // The rail gets a name that the texts can show. The line s1 is left without one, so its entry
    // shows the fallback text.
    Norvik::OM::UserObjectName::Set(rail, "RAIL");
    add_guide(rail);
    add_guide(rail);
    add_section(s1);
    struct Case {
        int type, kind, i;
        const char* text;
    };
    // The word depends on the type as well as on the list. Two guides are numbered, the second
    // entry of the guide list becomes Touch or Orient for the types that use it so, and a lone
    // guide has no number, which leaves two blanks in the text.
    const Case cases[] = {
        {STYSWEEP_2G, 1, 1, "Guide 1 (RAIL)"},
        {STYSWEEP_2G, 1, 2, "Guide 2 (RAIL)"},
        {STYSWEEP_1G1T, 1, 2, "Touch  (RAIL)"},
        {STYSWEEP_1G1O, 1, 2, "Orient  (RAIL)"},
        {STYSWEEP_1G, 1, 1, "Guide  (RAIL)"},
        {STYSWEEP_1G, 0, 1, "Section 1 (##034String)"},
        {STYSWEEP_1G, 0, 2, ""},  // no such string
    };
    for (const Case& c : cases) {
        // The lists stay the same for all cases. A text is made from the type at the moment of the
        // call, so changing the type is enough to change it.
        settings().sweep_type = c.type;
        EXPECT_EQ(list_text(c.kind, c.i), c.text) << c.type << " " << c.kind << " " << c.i;
    }
    // An entry that is listed but not defined reads like one that does not exist.
    STYSWEEP_UI__list_string(0, data.sections, 1)->defined = false;
    EXPECT_EQ(list_text(0, 1), "");
}

// ---------------------------------------------------------------- limits and insertion

TEST_F(StysweepStringsTest, FullSectionsShowTheMessageOfTheirLimit) {
    struct Case {
        int type, fixed, sections;
        const char* line;  // null: not full
    };
    // A fixed Section allows one section, 1 Guide, 1 Touch allows two, and otherwise the limit is
    // 150. A list is full on reaching its limit: 150 is refused and 149 is not.
    const Case cases[] = {
        {STYSWEEP_2G, STYSWEEP_UI_FIX_SECTION, 1, "Fixed Section option allows the use of only 1 section to sweep a surface"},
        {STYSWEEP_1G1T, STYSWEEP_UI_FIX_GUIDE, 2,
         "1 Guide, 1 Touch option allows the use of only 2 sections to sweep a surface"},
        {STYSWEEP_2G, STYSWEEP_UI_FIX_GUIDE, 150, "Styled Sweep allows the use of maximal 150 sections to sweep a surface"},
        {STYSWEEP_2G, STYSWEEP_UI_FIX_GUIDE, 149, nullptr},
        {STYSWEEP_1G1T, STYSWEEP_UI_FIX_GUIDE, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sections);
        start_session();
        settings().sweep_type = c.type;
        settings().fixed_string = c.fixed;
        for (int i = 0; i < c.sections; ++i) add_bare_section(s1);
        journal().clear();
        // A full list opens an error message that waits for an answer. Below the limit nothing is
        // asked, so nothing is queued.
        if (c.line) hx::user().answer(1);
        EXPECT_EQ(STYSWEEP_UI__check_section_limit(&data), c.line != nullptr);
        if (c.line) EXPECT_TRUE(journal().contains_fields("message", {"error", "Styled Sweep", c.line}));
        else EXPECT_FALSE(journal().contains("message"));
        end_session();
    }
}

TEST_F(StysweepStringsTest, AnInsertNeedsRoomBetweenTwoSections) {
    start_session();
    // One line is used twice, because positions matter here and not curves.
    for (tag_t curve : {s1, s2, s1}) add_section(curve);
    STYSWEEP_UI__spread_sections(&data);  // 0, 0.5, 1
    struct Case {
        int fixed;
        double d;
        int position;  // 0: refused
    };
    // The answer is the place the new section would take, counted from 1. With sections at 0, 0.5
    // and 1, a point at 0.25 goes between the first two and becomes 2, and 0.75 becomes 3. Points
    // 0.005 to either side of the middle section are too near, and 1.2 is past the end. With both
    // strings fixed, 0.505 is accepted and becomes 3.
    const Case cases[] = {
        {STYSWEEP_UI_FIX_GUIDE, 0.25, 2}, {STYSWEEP_UI_FIX_GUIDE, 0.75, 3}, {STYSWEEP_UI_FIX_GUIDE, 0.505, 0},
        {STYSWEEP_UI_FIX_GUIDE, 0.495, 0}, {STYSWEEP_UI_FIX_GUIDE, 0.5, 0}, {STYSWEEP_UI_FIX_GUIDE, 1.2, 0},
        {STYSWEEP_UI_FIX_BOTH, 0.505, 3},
    };
    for (const Case& c : cases) {
        settings().fixed_string = c.fixed;
        EXPECT_EQ(STYSWEEP_UI__insertion_position(&data, c.d), c.position) << c.d << " fixed " << c.fixed;
    }
    // One section: before or after it, never on it.
    end_session();
    start_session();
    add_section(s1);
    // With a single section at 0.4 there is no pair to fit between: 0.6 goes behind it as 2, 0.2
    // in front of it as 1, and 0.4 itself is refused with 0.
    STYSWEEP_UI__section(&data, 1)->on_guide = 0.4;
    EXPECT_EQ(STYSWEEP_UI__insertion_position(&data, 0.6), 2);
    EXPECT_EQ(STYSWEEP_UI__insertion_position(&data, 0.2), 1);
    EXPECT_EQ(STYSWEEP_UI__insertion_position(&data, 0.4), 0);
}

// ---------------------------------------------------------------- list buttons

TEST_F(StysweepStringsTest, UpKeepsTheSlotPositionsAndMakesTheMovedSectionCurrent) {
    start_session();
    const tag_t s3 = line({-1, 5, 0}, {1, 5, 0});
    for (tag_t curve : {s1, s2, s3}) add_section(curve);
    STYSWEEP_UI__spread_sections(&data);
    // The index counts from 0, so this lifts the third string over the second. The guide positions
    // stay with the slots and not with the sections, which keeps them rising along the rail.
    STYSWEEP_UI__move_string(&data, STYSWEEP_UI_SECTION_STRING, 2, true);
    EXPECT_THAT(section_curves(), testing::ElementsAre(s1, s3, s2));
    EXPECT_THAT(on_guide(), testing::ElementsAre(0.0, 0.5, 1.0));
    // The current index follows the moved section from slot 2 to slot 1, so its handles stay the
    // ones worked on.
    EXPECT_EQ(data.current.section, 1);
    // The last argument chooses the direction. Moving slot 1 down undoes the move above, and the
    // current index goes along to 2.
    STYSWEEP_UI__move_string(&data, STYSWEEP_UI_SECTION_STRING, 1, false);
    EXPECT_THAT(section_curves(), testing::ElementsAre(s1, s2, s3));
    EXPECT_THAT(on_guide(), testing::ElementsAre(0.0, 0.5, 1.0));
    EXPECT_EQ(data.current.section, 2);
    // Nothing moves past either end.
    STYSWEEP_UI__move_string(&data, STYSWEEP_UI_SECTION_STRING, 0, true);
    STYSWEEP_UI__move_string(&data, STYSWEEP_UI_SECTION_STRING, 2, false);
    EXPECT_THAT(section_curves(), testing::ElementsAre(s1, s2, s3));
}

TEST_F(StysweepStringsTest, RemovingTheCurrentSectionSpreadsTheRestAndClearsTheHandle) {
    start_session();
    const tag_t s3 = line({-1, 5, 0}, {1, 5, 0});
    for (tag_t curve : {s1, s3, s2, s1}) add_section(curve);
    STYSWEEP_UI__spread_sections(&data);
    // The section to be removed is made current. Keeping index 1 afterwards would quietly name the
    // section that moved up into its place, so the index has to become -1.
    data.current.section = 1;
    hx::user().answer(2);  // the section step that follows is left at once
    STYSWEEP_UI__remove_string(&data, STYSWEEP_UI_SECTION_STRING, 1);
    EXPECT_THAT(section_curves(), testing::ElementsAre(s1, s2, s1));
    // The three that are left are spread evenly again, so the removal leaves no gap in the
    // positions.
    EXPECT_THAT(on_guide(), testing::ElementsAre(0.0, 0.5, 1.0));
    EXPECT_EQ(data.current.section, -1);
    // The numbers kept in the strings must close up as well, 1 to 3 in list order.
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(STYSWEEP_UI__list_string(0, data.sections, i)->index, i);
}

// ---------------------------------------------------------------- spine and scale

TEST_F(StysweepStringsTest, SpineAndScaleItemsTakeTheStepOfTheirString) {
    start_session();
    // This is the step the session goes back to when a spine or scale string is no longer wanted,
    // as the toggle-off and Uniform cases show.
    settings().selection_step = STYSWEEP_UI_STEP_SECTION;
    // Noted now, because the last case replaces the string and its section can then no longer be
    // asked for.
    const tag_t scale_builder = OM_ask_object_tag(data.scale->section);
    struct Case {
        const char* what;
        std::function<void()> change;
        int step, spine_toggle, scale_toggle;
    };
    // The cases run in one session and build on each other: the toggle can go off because the case
    // before it went on. Turning to the spine clears the scale toggle and the other way round, so
    // no case ends with both set.
    const Case cases[] = {
        {"To Spine Curve", [&] { STYSWEEP_UI__reference_changed(&data, STYSWEEP_TO_SPINE_CURVE); },
         STYSWEEP_UI_STEP_SPINE, 1, 0},
        {"Scale Curve method", [&] { STYSWEEP_UI__scale_method_changed(&data, STYSWEEP_SCALE_CURVE); },
         STYSWEEP_UI_STEP_SCALE, 0, 1},
        {"spine toggle on", [&] { STYSWEEP_UI__spine_curve_changed(&data, true); }, STYSWEEP_UI_STEP_SPINE, 1, 0},
        {"spine toggle off", [&] { STYSWEEP_UI__spine_curve_changed(&data, false); }, STYSWEEP_UI_STEP_SECTION, 0,
         0},
        {"scale toggle on", [&] { STYSWEEP_UI__scale_curve_changed(&data, true); }, STYSWEEP_UI_STEP_SCALE, 0, 1},
        {"Uniform method", [&] { STYSWEEP_UI__scale_method_changed(&data, STYSWEEP_UNIFORM); },
         STYSWEEP_UI_STEP_SECTION, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hx::user().answer(2);  // the user leaves the collection the step starts
        c.change();
        EXPECT_EQ(data.current_step, c.step);
        EXPECT_EQ(settings().spine_curve_step, c.spine_toggle);
        EXPECT_EQ(settings().scale_curve_toggle, c.scale_toggle);
    }
    // A method other than Scale Curve drops the scale string for a new one.
    ASSERT_NE(data.scale, nullptr);
    EXPECT_NE(OM_ask_object_tag(data.scale->section), scale_builder);
    // Replacing the string is not enough: its old builder must also be logged for deletion, or it
    // would stay behind in the part.
    EXPECT_TRUE(journal().contains_fields("UPDATE_log_object_to_delete", {std::to_string(scale_builder)}));
}

// ---------------------------------------------------------------- picks

TEST_F(StysweepStringsTest, InsertedCurvesAndThePreviewOfASolidCannotJoinAString) {
    start_session();
    STYSWEEP_UI_section_t* inserted = add_section(s1);
    const tag_t dummy = hx::entity::create_curve(part.tag(), ENTITY_TYPE_SPLINE);
    // The flag and the curve together make an ordinary section look like one inserted on the
    // preview.
    inserted->inserted = 1;
    inserted->inserted_curve = dummy;
    const tag_t preview = part.solid(2);
    data.preview_body = preview;
    // The filter is given a face and not the body, so it has to find out which body the face
    // belongs to.
    const tag_t preview_face = hx::entity::find(preview)->faces.at(0);
    // The body type alone decides about the preview: the same face is refused for a solid and
    // accepted for a surface. An ordinary curve is accepted under Solid too.
    settings().body_type = STYSWEEP_SOLID;
    EXPECT_EQ(STYSWEEP_UI__filter_object(dummy, nullptr, nullptr, &data), 0);
    EXPECT_EQ(STYSWEEP_UI__filter_object(preview_face, nullptr, nullptr, &data), 0);
    EXPECT_EQ(STYSWEEP_UI__filter_object(rail, nullptr, nullptr, &data), 1);
    settings().body_type = STYSWEEP_SURFACE;
    EXPECT_EQ(STYSWEEP_UI__filter_object(preview_face, nullptr, nullptr, &data), 1);
    // The body belongs to the test's part, so the session must not hold it when it ends.
    data.preview_body = NULL_TAG;
    inserted->inserted_curve = NULL_TAG;  // the fixture's curve, not the session's to delete
}

// A list pick runs the step logic with the in-step flag held: an inserted
// section picked in the section step is shown (its curve highlighted and
// listed, nothing collected). A click on the steps item, the flag clear,
// goes on past it to a new string.
TEST_F(StysweepStringsTest, APickedInsertedSectionIsShownAndAStepClickLeavesIt) {
    start_session();
    QJUI_selection_s selection{};
    data.selection = &selection;
    add_section(s1);
    STYSWEEP_UI_section_t* inserted = add_section(s2);
    const tag_t dummy = hx::entity::create_curve(part.tag(), ENTITY_TYPE_SPLINE);
    inserted->inserted = 1;
    inserted->inserted_curve = dummy;
    data.current_step = STYSWEEP_UI_STEP_SECTION;
    journal().clear();
    // The index counts from 0, so this is the second section. No answer is queued, since showing
    // an inserted section collects nothing.
    STYSWEEP_UI__pick_list_entry(&data, STYSWEEP_UI_SECTION_STRING, 1);
    EXPECT_FALSE(data.in_step);
    EXPECT_EQ(data.current_step, STYSWEEP_UI_STEP_SECTION);
    // The spare points at the list entry itself and is no copy. The list position counts from 1
    // here, so 2 is the entry just picked.
    EXPECT_EQ(data.spare, STYSWEEP_UI__list_string(0, data.sections, 2));
    EXPECT_THAT(hx::selection::held(&selection), ::testing::ElementsAre(dummy));
    EXPECT_TRUE(journal().contains_fields("DSS_HILT_highlight_object", {std::to_string(dummy)}));
    EXPECT_FALSE(journal().contains("UI_SC_complete_section"));

    hx::user().answer(2);  // the user leaves the new string's collection
    STYSWEEP_UI__set_step(&data, STYSWEEP_UI_STEP_SECTION, false);
    ASSERT_NE(data.spare, nullptr);
    // The -1 shows that the spare no longer points at the listed entry, which stays in its list.
    EXPECT_EQ(data.spare->index, -1);
    EXPECT_TRUE(journal().contains("UI_SC_complete_section"));
    DSS_HILT_unhighlight_object(dummy);
    inserted->inserted_curve = NULL_TAG;  // the fixture's curve, not the session's to delete
    data.selection = nullptr;
}

TEST_F(StysweepStringsTest, PickingAListEntryFreesAStringLeftUncompleted) {
    start_session();
    add_section(s1);
    spare_of(s2);
    // Taken before the pick, because the pick frees this string and its section cannot be asked
    // afterwards.
    const tag_t builder = OM_ask_object_tag(data.spare->section);
    hx::user().answer(2);  // the picked entry's collection is left at once
    STYSWEEP_UI__pick_list_entry(&data, STYSWEEP_UI_SECTION_STRING, 0);
    // The loose string was in no list, so once the spare points elsewhere nothing else could free
    // it. That is why the pick has to do so first.
    EXPECT_EQ(data.spare, STYSWEEP_UI__list_string(0, data.sections, 1));
    EXPECT_TRUE(journal().contains_fields("UPDATE_log_object_to_delete", {std::to_string(builder)}));
    // The picked section also becomes the current one, counted from 0.
    EXPECT_EQ(data.current.section, 0);
}

}  // namespace
