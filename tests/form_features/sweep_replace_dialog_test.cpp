// Replace Defining Objects: what OK refuses and why, the string types each
// sweep allows, a direction taken from a datum axis, what Cancel gives back,
// and the host's replacement with the chains' pairs.
#include <string>
#include <vector>

#include "form_features/sweep_replace_dialog.h"
#include "hxentity/entity_display.h"
#include "hxentity/rm_state.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/update.h"
#include "sweep_fixture.h"

namespace {

// Drives the replace dialog over a sweep feature built for each test or case. The user's picks and
// buttons are queued first and nothing happens until replace() runs the dialog, which plays them
// back. The checks then read three places: the journal of host calls, the record, and the chains
// stored with the feature, compared tag by tag and in order. A deselect releases an object from
// the string into the original chain, and a select adds to the new chain. Loops free the record
// and set it to null at the end of a pass, because the next pass builds another feature and
// record.
class SweepReplaceDialogTest : public SweepTest {
protected:
    tag_t line(double x0, double y0, double x1, double y1) {
        const tag_t c = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
        hx::skin::set_curve_points(c, {{x0, y0, 0}, {x1, y1, 0}});
        return c;
    }
    // An extrusion whose section is three lines in a row along X, s0 to s2.
    SWEEP__ap_s* extrusion(std::vector<tag_t> guides = {}) {
        // The lines meet at x = 10 and x = 20, so the three form one contiguous chain in index
        // order. Tests rely on that: releasing section[0] and section[2] without section[1] leaves
        // a gap from 10 to 20.
        section = {line(0, 0, 10, 0), line(10, 0, 20, 0), line(20, 0, 30, 0)};
        hx::sweep::FeatureSpec shape;
        shape.stored.sections = section;
        shape.stored.guides = std::move(guides);
        return record_of(make_sweep(shape));
    }
    // The record goes in by address, so the dialog can change what the fixture's pointer refers
    // to. That is why tests assert that it is not null before they read it after an OK.
    int replace() {
        int answer = 0;
        SWEEP_replace_str_object(&record, &answer);
        return answer;
    }
    std::vector<tag_t> section;
};

TEST_F(SweepReplaceDialogTest, OkIsRefusedUntilBothChainsOfAStringAreChosenAndContiguous) {
    struct Case {
        const char* what;
        std::vector<int> released;  // section lines moved into the original chain
        std::vector<int> taken_back;  // then picked again: back into the string
        bool new_line;              // a new line from (0, 5) to (0, 0) picked
        const char* warning;
    };
    // In the third case the three lines are released and the middle one is picked back, so the
    // original chain holds section[0], ending at x = 10, and section[2], starting at x = 20. A new
    // line is picked there as well, so that the gap and not a missing new chain is what OK
    // refuses.
    const Case cases[] = {
        {"original without new", {0}, {}, false, "No new section string chosen"},
        {"new without original", {}, {}, true, "No original section string chosen"},
        {"a middle object taken back leaves a gap", {0, 1, 2}, {1}, true,
         "Chosen original section string is not contiguous"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        journal().clear();
        // Refills section with fresh tags, so the indices below must be used after this call.
        extrusion();
        for (int i : c.released) hx::user().deselect({section[static_cast<std::size_t>(i)]});
        for (int i : c.taken_back) hx::user().select({section[static_cast<std::size_t>(i)]});
        if (c.new_line) hx::user().select({line(0, 5, 0, 0)});
        hx::user().press("OK").answer(1).press("Cancel");  // the dialog stays after the warning
        EXPECT_EQ(replace(), MT_CANCEL_RESPONSE);
        EXPECT_TRUE(journal().contains_fields("message", {"warning", "Warning", c.warning}));
        EXPECT_FALSE(journal().contains("SWEEP__replace_string_objects"));
        // The stored chain must hold the same tags in the same order: neither the refused OK nor
        // the Cancel may leave a trace.
        EXPECT_EQ(hx::sweep::stored(feature)->sections, section);
        SWEEP__free_ap(0, 1, nullptr, record);
        record = nullptr;
    }
}

TEST_F(SweepReplaceDialogTest, OkReplacesTheOriginalChainByTheNewOneInPlace) {
    extrusion();
    // Together the two lines run from (0, 0) over (5, 5) to (10, 0), the same ends as section[0],
    // so the replacement still meets section[1] at (10, 0).
    const tag_t first = line(0, 0, 5, 5), second = line(5, 5, 10, 0);
    hx::user().deselect({section[0]}).select({second}).select({first}).press("OK");
    EXPECT_EQ(replace(), MT_OK_RESPONSE);
    const auto calls = journal().named("SWEEP__replace_string_objects");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].fields.at(1), "0");  // the section
    // Field 2 counts the original objects, here section[0] alone, and field 5 the new ones, here
    // two.
    EXPECT_EQ(calls[0].fields.at(2), "1");
    EXPECT_EQ(calls[0].fields.at(5), "2");
    // Picked second, `first` went behind `second`: the chain runs (10, 0) to (0, 0).
    EXPECT_EQ(hx::sweep::stored(feature)->sections, (std::vector<tag_t>{second, first, section[1], section[2]}));
    ASSERT_NE(record, nullptr);
    // Three section lines less one replaced plus two new give 4. The record must follow the
    // feature, not keep its old count.
    EXPECT_EQ(record->section_count, 4);
    EXPECT_TRUE(journal().contains("UPDATE_log_object_to_update"));
}

TEST_F(SweepReplaceDialogTest, StringTypesFollowTheSweep) {
    struct Case {
        const char* what;
        int type;
        bool guide;
        int choice;  // the choice of "String Type" made insensitive
    };
    const Case cases[] = {
        {"a tube replaces its guide only", SWEEP_TYPE_TUBE, true, 0},
        {"an extrusion along the section normal has no guide to replace", SWEEP_TYPE_EXTRUDE_DIR_DIST, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        journal().clear();
        hx::sweep::FeatureSpec shape;
        shape.type = c.type;
        shape.stored.sections = {line(0, 0, 10, 0)};
        if (c.guide) shape.stored.guides = {line(0, 0, 0, 10)};
        record_of(make_sweep(shape));
        hx::user().press("Cancel");
        EXPECT_EQ(replace(), MT_CANCEL_RESPONSE);
        bool insensitive = false;
        // Several calls may change the sensitivity of choices, so one match is enough: field 2 is
        // the index of the choice and field 3 is "0" when it is switched off.
        for (const auto& call : journal().named("mtChangeSensWithinItem"))
            insensitive |= call.fields.at(2) == std::to_string(c.choice) && call.fields.at(3) == "0";
        EXPECT_TRUE(insensitive);
        SWEEP__free_ap(0, 1, nullptr, record);
        record = nullptr;
    }
}

TEST_F(SweepReplaceDialogTest, ANewDirectionObjectGivesDirectionAndPoint) {
    struct Case {
        const char* what;
        bool axis;
        // Expected in the record after OK. The direction is compared as it stands and is not a
        // unit vector in the line case, where its length is 8.
        double point[3], direction[3];
        bool from_object;
    };
    // The stand-in picks at the origin: a line runs from its far end toward it.
    const Case cases[] = {
        {"a datum axis gives its own", true, {1, 2, 3}, {0, 1, 0}, false},
        {"a line runs from the end far from the pick", false, {2, 0, 8}, {0, 0, -8}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const tag_t direction_line = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
        // The guide to be replaced starts at the origin and points along +Z, so neither case's
        // expected point or direction could be left over from it.
        hx::skin::set_curve_points(direction_line, {{0, 0, 0}, {0, 0, 5}});
        extrusion({direction_line});
        tag_t replacement = NULL_TAG;
        if (c.axis) {
            replacement = hx::entity::create_datum(part, ENTITY_TYPE_DATUM_AXIS, {1, 2, 3}, {0, 1, 0});
        } else {
            replacement = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
            // The pick at the origin is nearer to (2, 0, 0), so the far end (2, 0, 8) becomes the
            // point, and the direction is (2, 0, 0) - (2, 0, 8) = (0, 0, -8).
            hx::skin::set_curve_points(replacement, {{2, 0, 0}, {2, 0, 8}});
        }
        // The string type has to be switched first, so that the release and the pick act on the
        // guide and not on the section.
        hx::user().choose("String Type", {"Guide"}).deselect({direction_line}).select({replacement}).press("OK");
        EXPECT_EQ(replace(), MT_OK_RESPONSE);
        ASSERT_NE(record, nullptr);
        for (int i = 0; i < 3; ++i) {
            EXPECT_DOUBLE_EQ(record->axis_point[i], c.point[i]);
            EXPECT_DOUBLE_EQ(record->direction[i], c.direction[i]);
        }
        // The flag must be checked both ways: a line as direction sets it, while a datum axis
        // leaves it clear.
        EXPECT_EQ((record->option_flags & SWEEP_OPT_DIR_FROM_OBJECT) != 0, c.from_object);
        EXPECT_EQ((parms->option_flags & SWEEP_OPT_DIR_FROM_OBJECT) != 0, c.from_object) << "written to the feature";
        EXPECT_EQ(hx::sweep::stored(feature)->guides, std::vector<tag_t>{replacement});
        EXPECT_EQ(hx::sweep::stored(feature)->sections, section) << "the section stays";
        SWEEP__free_ap(0, 1, nullptr, record);
        record = nullptr;
    }
}

TEST_F(SweepReplaceDialogTest, CancelPutsBackToSleepAndBlankWhatTheDialogWokeOrShowed) {
    extrusion();
    // One line asleep, one blanked and section[2] untouched: the last is the control, which Cancel
    // must leave shown.
    RM_set_sleep_state(section[0], true);
    ES_write_blank_status(section[1], 1);
    // The inspection runs while the dialog is open, which is the one moment when the woken and
    // shown state can be seen; after replace() returns it has been undone.
    hx::user()
        .inspect([&] {
            EXPECT_FALSE(RM_ask_sleep_state(section[0]));
            EXPECT_FALSE(ES_is_blanked(section[1]));
        })
        .deselect({section[0]})
        .press("Cancel");
    EXPECT_EQ(replace(), MT_CANCEL_RESPONSE);
    EXPECT_TRUE(RM_ask_sleep_state(section[0]));
    EXPECT_TRUE(ES_is_blanked(section[1]));
    EXPECT_FALSE(ES_is_blanked(section[2]));
    EXPECT_EQ(hx::sweep::stored(feature)->sections, section);
}

TEST_F(SweepReplaceDialogTest, ARefusedReleaseChangesNoChain) {
    extrusion();
    // Ends at (10, 0), where section[1] starts, so it can take the place of section[0] alone.
    const tag_t replacement = line(0, 5, 10, 0);
    // The far line touches nothing of the original chain [s0]: its release is
    // refused and it stays in the string.
    hx::user().deselect({section[0]}).deselect({section[2]}).select({replacement}).press("OK");
    EXPECT_EQ(replace(), MT_OK_RESPONSE);
    const auto calls = journal().named("SWEEP__replace_string_objects");
    ASSERT_EQ(calls.size(), 1u);
    // One original object although two releases were tried: section[2] was not counted.
    EXPECT_EQ(calls[0].fields.at(2), "1");
    EXPECT_EQ(hx::sweep::stored(feature)->sections, (std::vector<tag_t>{replacement, section[1], section[2]}));
}

TEST_F(SweepReplaceDialogTest, ASweepAlongAGuideReplacesObjectForObject) {
    section = {line(0, 0, 10, 0), line(10, 0, 20, 0), line(20, 0, 30, 0)};
    hx::sweep::FeatureSpec shape;
    shape.type = SWEEP_TYPE_ALONG_GUIDE;
    shape.stored.sections = section;
    shape.stored.guides = {line(0, 0, 0, 10)};
    record_of(make_sweep(shape));
    // The released lines form a contiguous chain from (0, 0) to (20, 0) and the new line also ends
    // at (20, 0), so contiguity gives no reason to refuse. What remains is the count, two
    // originals against one new object.
    hx::user().deselect({section[0]}).deselect({section[1]}).select({line(0, 5, 20, 0)}).press("OK").answer(1).press(
        "Cancel");
    EXPECT_EQ(replace(), MT_CANCEL_RESPONSE);
    EXPECT_TRUE(journal().contains(
        "message", "The number of objects selected for the new section must be equal to\nthe number of objects "
                   "selected for the original section."));
    EXPECT_FALSE(journal().contains("SWEEP__replace_string_objects"));
}

TEST_F(SweepReplaceDialogTest, ALoadingErrorIsReportedAndLeavesAnEmptyDialog) {
    SWEEP__ap_s* menu_record = extrusion();
    // The call itself returns 0 and the error comes through its output argument, so the dialog has
    // to look at that argument and not just at the return value.
    hx::program_next("SWEEP__ask_editing_ap").returns(0).out(3, SWEEP_ERR_NOT_A_SWEEP);
    // With nothing loaded, changing the string type and pressing OK must still work; OK then ends
    // the dialog without a replacement.
    hx::user().choose("String Type", {"Guide"}).press("OK");
    EXPECT_EQ(replace(), MT_OK_RESPONSE);
    EXPECT_TRUE(journal().contains("SWEEP__edit_replace_error", std::to_string(SWEEP_ERR_NOT_A_SWEEP)));
    EXPECT_FALSE(journal().contains("SWEEP__replace_string_objects"));
    EXPECT_EQ(record, menu_record) << "the menu keeps its record";
}

}  // namespace
