// The Enlarge dialog driven as a designer drives it, on a drag record whose
// client records what the dialog hands it: sliders and values in Linear and
// Natural mode, the 1% guard of a direction, typed limits refused with their
// messages, a single-edge face, Reset, Reselect Face, and everything the
// dialog began given back on every way out.
#include "feature_editing/enlarge_drag_loop.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "hxdialog/mt.h"
#include "hxentity/entity.h"
#include "hxentity/topology.h"
#include "hxdialog/mt_inspect.h"
#include "hxeval/bsurf.h"
#include "hxeval/evsrf.h"
#include "hxmodel/anim_obj.h"
#include "hxuihelp/help.h"
#include "sheet_editing/flat_sheet_fixture.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"

namespace {

// Items come in threes per limit: limit i has its text at 4 + 3i and its slider at 5 + 3i. V-Min
// is limit 2, so its slider is 5 + 6 = 11.
constexpr int kUMinText = 4, kUMinSlider = 5, kUMaxText = 7, kUMaxSlider = 8, kVMinSlider = 11;

// What the client heard: the build codes and the values of every update.
struct Heard {
    bool refuse_first_build = false;  // the face's surface cannot be built
    std::vector<double> builds;
    std::vector<std::array<double, 4>> updates;
    std::vector<int> events;
};
// The callbacks are plain functions without access to the fixture, so what they record lives in
// this one static. It outlasts a test, so the fixture's constructor empties it, and some loops do
// so again for each case.
Heard& heard() {
    static Heard h;
    return h;
}

// values[2] carries the build code in and the status out, so it is recorded before it is
// overwritten. A refusal applies to codes below -1: -1.000001 returns 1 for failure, while -1
// itself would return 0.
void build_callback(BS_DRAG_animate_s*, logical, double* values) {
    heard().builds.push_back(values[2]);
    values[2] = heard().refuse_first_build && values[2] < -1 ? 1 : 0;
}
// The event is stored before the word is set to 0, so the tests can still see what the dialog
// sent.
void update_callback(double* values, BS_DRAG_client_s*, BSURF_DATA*, int* event) {
    heard().updates.push_back({values[0], values[1], values[2], values[3]});
    heard().events.push_back(*event);
    *event = 0;
}

// The fixture assembles the whole drag record: `animate` points to the client, the display and the
// two callbacks, and the display points to the surface. A test sets the limits, queues the user's
// steps and calls run(), then reads the results from `limits`, `texts`, `out` and heard().
class EnlargeLoopTest : public FlatSheetTest {
protected:
    EnlargeLoopTest() {
        heard() = {};
        BSURF_DATA* shown = nullptr;
        BSURF_DATA* loaded = nullptr;
        std::vector<double> poles;
        // Sixteen poles of x, y, z and weight, with i running fastest: a flat patch from (0, 0) to
        // (3, 3) at z = 0, with weight 1 throughout.
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i) poles.insert(poles.end(), {double(i), double(j), 0.0, 1.0});
        BSURF_create(4, 4, 4, 4, nullptr, nullptr, poles.data(), false, false, &shown);
        // The shown and the loaded surface are built separately from the same poles, because
        // TearDown releases both; one surface in both places would be released twice.
        BSURF_create(4, 4, 4, 4, nullptr, nullptr, poles.data(), false, false, &loaded);
        surf.type = BSURF_SURFACE_TYPE;
        surf.bsurf = shown;
        surf.face = face;
        definition.loaded = loaded;
        client.edited = face;
        client.second_option = 1;
        client.definition = &definition;
        // The values 3 and 4 are recognisable start values: the Reset test overwrites the first
        // with 99 and expects 3 again.
        client.values[0] = 3;
        client.values[1] = 4;
        for (int i = 0; i < 4; ++i) {
            text_buffers[i].fill(0);
            // The dialog receives bare character pointers; the 1024-byte buffers behind them
            // belong to the fixture and must outlive the run.
            texts[i] = text_buffers[i].data();
        }
    }
    // The surfaces go before the fixture checks the allocator (Reset puts
    // a new copy in place of the shown one).
    void TearDown() override {
        // The pointer is read from the record at this moment, not remembered from the constructor,
        // because the surface shown at the start may have been replaced.
        ev4350(surf.bsurf);
        ev4350(definition.loaded);
        FlatSheetTest::TearDown();
    }
    // The four limits and their texts, as the enlarge command hands them over.
    void limits_are(std::array<double, 4> values) {
        // Numbers and texts are set together so that they agree when the dialog opens. The %g
        // format writes 10 as "10", the form the Reset test compares literally.
        limits = values;
        for (int i = 0; i < 4; ++i) std::snprintf(texts[i], 1024, "%g", values[static_cast<std::size_t>(i)]);
    }
    // Mode 1 starts with the face already in client.edited; modes 0 and 2 wait for a pick and are
    // passed explicitly.
    int run(int mode = 1) { return ENLARGE_DRAG_event_loop(&animate, limits.data(), texts, mode, out, nullptr); }
    // This reads the dialog that is up at the moment of the call, so the tests use it inside
    // inspect steps and copy out what they need after the run.
    static std::string shown(int item) { return hx::dialog::current().at(item).value; }
    std::vector<std::string> text_values() const {
        return {texts[0], texts[1], texts[2], texts[3]};
    }

    SURF surf{};
    BS_DRAG_definition_s definition{};
    BS_DRAG_client_s client{};
    BS_DRAG_surface_s display{&surf, 8, 8, 1, false, false, 1};
    // The record holds addresses of its sibling members, so the fixture object must stay where it
    // was constructed.
    BS_DRAG_animate_s animate{&client, &display, build_callback, update_callback};
    // The order is U-Min, U-Max, V-Min, V-Max, and `texts` follows the same order.
    std::array<double, 4> limits{};
    std::array<std::array<char, 1024>, 4> text_buffers{};
    char* texts[4] = {};
    // The first word comes back as 1 when the user asked for another face. The second goes in as
    // the permission for that, and in mode 0 it comes back as the Edit a Copy choice.
    int out[2] = {0, 0};
};

TEST_F(EnlargeLoopTest, SlidersStandAtTheValueOrAtHalfItPlusFifty) {
    struct Case {
        const char* what;
        int natural;
        double value;
        const char* slider;  // where the slider shows it
        double moved_to;     // a slider position the user sets
        double value_after;
    };
    // Natural mode shows value / 2 + 50 and reads back (slider - 50) * 2: 30 stands at 65, and
    // moving to 40 gives -20; -40 stands at 30, and moving to 75 gives 50. Linear mode uses the
    // value as it is.
    const Case cases[] = {
        {"Linear", 0, 30, "30", 45, 45},
        {"Natural", 1, 30, "65", 40, -20},
        {"Natural, below zero", 1, -40, "30", 75, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        heard() = {};
        client.second_option = c.natural;
        limits_are({c.value, 0, 0, 0});
        std::string slider;
        hx::user()
            .inspect([&] { slider = shown(kUMinSlider); })
            .set(kUMinSlider, std::to_string(c.moved_to))
            .press("OK");
        EXPECT_EQ(run(), MT_OK_RESPONSE);
        EXPECT_EQ(slider, c.slider);
        EXPECT_DOUBLE_EQ(limits[0], c.value_after);
        ASSERT_FALSE(heard().updates.empty());
        // The last update must carry the same value that the caller finds in `limits`, so the
        // client's preview and the returned result agree.
        EXPECT_DOUBLE_EQ(heard().updates.back()[0], c.value_after);
    }
}

TEST_F(EnlargeLoopTest, ADirectionKeepsOnePercentInNaturalMode) {
    // U-Min at -50: U-Max may go down to -49 and no further.
    limits_are({-50, 0, 0, 0});
    // Slider 25.5 means (25.5 - 50) * 2 = -49, exactly 1 above U-Min and still allowed. Slider
    // 25.49 would mean -49.02, which leaves 0.98, so it is refused and the earlier position
    // returns.
    hx::user().set(kUMaxSlider, "25.5").set(kUMaxSlider, "25.49").inspect([&] {
        EXPECT_EQ(shown(kUMaxSlider), "25.5") << "the slider snaps back";
        EXPECT_FALSE(hx::dialog::current().ok_sensitive);
    });
    // A valid change in the other direction makes OK available again after the refusal, and the
    // press then ends the dialog. Slider 40 gives V-Min (40 - 50) * 2 = -20.
    hx::user().set(kVMinSlider, "40").inspect([&] { EXPECT_TRUE(hx::dialog::current().ok_sensitive); }).press("OK");
    EXPECT_EQ(run(), MT_OK_RESPONSE);
    EXPECT_DOUBLE_EQ(limits[1], -49);
    EXPECT_DOUBLE_EQ(limits[2], -20);
}

TEST_F(EnlargeLoopTest, TypedLimitsAreCheckedAgainstTheModeAndTheOpposingEdge) {
    const std::vector<std::string> opposing = {"The value entered is outside the valid range",
                                               "based on the value of the opposing edge.",
                                               "A minimum range of 1% must be maintained."};
    struct Case {
        const char* what;
        int natural;
        bool all;
        const char* text;
        std::vector<std::string> message;  // empty: accepted
        double value;                      // U-Min afterwards
        const char* slider;
    };
    // With All on, both ends of a direction take the typed value, so what remains is 100 + 2 *
    // value: -49.5 leaves exactly 1 and passes, -49.6 leaves 0.8 and is refused. A refused text
    // puts the limit back to 0, which shows as slider 50 in Natural and 0 in Linear mode.
    const Case cases[] = {
        {"Natural, All: -49.5 accepted", 1, true, "-49.5", {}, -49.5, "25.25"},
        {"Natural, All: -49.6 refused", 1, true, "-49.6", opposing, 0, "50"},
        {"Linear: 150 kept, the slider at its end", 0, false, "150", {}, 150, "100"},
        {"Linear: below 0", 0, false, "-1", {"The value entered is outside the allowed range: [0 to 100]"}, 0, "0"},
        {"Natural: below -99", 1, false, "-100", {"The value entered is outside the allowed range: [-99 to +100]"}, 0, "50"},
        {"an assignment", 0, false, "a=3", {"Invalid Expression"}, 0, "0"},
        {"a bad formula", 0, false, "3+", {"Invalid Expression"}, 0, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        journal().clear();
        client.second_option = c.natural;
        limits_are({0, 0, 0, 0});
        // All has to be on before the text is typed. Without it U-Max would stay at 0, and -49.6
        // would leave 50.4, far from the limit being tested.
        if (c.all) hx::user().set("All", "1");
        hx::user().set(kUMinText, c.text);
        // A refusal puts up a message that waits for an answer; an accepted text shows none, so
        // nothing is queued for it.
        if (!c.message.empty()) hx::user().answer(1);
        std::string slider;
        hx::user().inspect([&] { slider = shown(kUMinSlider); }).press("OK");
        EXPECT_EQ(run(), MT_OK_RESPONSE);
        EXPECT_EQ(slider, c.slider);
        EXPECT_DOUBLE_EQ(limits[0], c.value);
        const auto messages = journal().named("message");
        ASSERT_EQ(messages.size(), c.message.empty() ? 0u : 1u);
        if (!c.message.empty()) {
            // The first two fields come before the message text, so the comparison starts at the
            // third and covers all lines of the text in order.
            EXPECT_EQ(std::vector<std::string>(messages[0].fields.begin() + 2, messages[0].fields.end()), c.message);
        }
        // V-Max is the last of the four limits, and the typed text went into U-Min, so finding the
        // value here shows that it reached the other direction too.
        if (c.all && c.message.empty()) { EXPECT_DOUBLE_EQ(limits[3], c.value) << "All writes every limit"; }
    }
}

TEST_F(EnlargeLoopTest, ASingleEdgeFaceOffersOnlyItsEdgeInLinearMode) {
    client.second_option = 0;
    client.client_reserved1[0] = 2;  // U-Min
    limits_are({10, 20, 30, 40});
    hx::user()
        .inspect([&] {
            const auto view = hx::dialog::current();
            // The loop visits the text items 4, 7, 10 and 13, and item + 1 is the slider next to
            // each; just the pair at 4 and 5 may be sensitive.
            for (int item = 4; item <= 14; item += 3) {
                SCOPED_TRACE(item);
                EXPECT_EQ(view.at(item).sensitive, item == kUMinText);
                EXPECT_EQ(view.at(item + 1).sensitive, item == kUMinText);
            }
        })
        .press("OK");
    EXPECT_EQ(run(), MT_OK_RESPONSE);
    // The limits of the edges that are not offered come back as 0, although 20, 30 and 40 were
    // handed in.
    EXPECT_EQ(limits, (std::array<double, 4>{10, 0, 0, 0}));
}

TEST_F(EnlargeLoopTest, ResetGivesBackTextsPositionsAndTheRangeWords) {
    client.second_option = 1;
    limits_are({10, 20, 30, 40});
    hx::user()
        .set("Type", "0")
        .set(kUMinText, "7")
        .inspect([&] { client.values[0] = 99; })
        .press("Reset")
        .inspect([&] {
            EXPECT_EQ(shown(0), "1") << "Natural again";
            // The limit 10 in Natural mode stands at 10 / 2 + 50 = 55, so this checks both the
            // restored value and the restored mode.
            EXPECT_EQ(shown(kUMinSlider), "55");
            EXPECT_EQ(shown(kUMaxText), "20");
        })
        .press("OK");
    EXPECT_EQ(run(), MT_OK_RESPONSE);
    EXPECT_EQ(text_values(), (std::vector<std::string>{"10", "20", "30", "40"}));
    EXPECT_EQ(limits, (std::array<double, 4>{10, 20, 30, 40}));
    EXPECT_DOUBLE_EQ(client.values[0], 3) << "the range words come back";
    EXPECT_EQ(heard().events.back(), 16);
}

TEST_F(EnlargeLoopTest, EveryWayOutGivesBackWhatTheDialogBegan) {
    struct Case {
        const char* what;
        std::function<void()> user;
        int result;
        int reselect;
    };
    // Back and Reselect Face return the same response, so a caller can tell them apart by out[0]
    // alone.
    const Case cases[] = {
        {"OK", [] { hx::user().press("OK"); }, MT_OK_RESPONSE, 0},
        {"Cancel", [] { hx::user().press("Cancel"); }, MT_CANCEL_RESPONSE, 0},
        {"Back", [] { hx::user().press("Back"); }, MT_BACK_RESPONSE, 0},
        {"Reselect Face", [] { hx::user().press("Reselect Face"); }, MT_BACK_RESPONSE, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        limits_are({10, 20, 30, 40});
        // Both words are set again for every case, because `out` keeps what the previous run
        // wrote.
        out[0] = 0;
        out[1] = 1;  // reselection allowed
        c.user();
        EXPECT_EQ(run(), c.result);
        EXPECT_EQ(out[0], c.reselect);
        EXPECT_TRUE(hx::anim::objects().empty()) << "the preview is deleted";
    }
    // The journal is not cleared between the cases, so one entry from any of the four runs
    // satisfies this check.
    EXPECT_TRUE(journal().contains("HELP_push_context", "DSN_enlarge"));
}

// Modes 0 and 2 wait for a face: one whose surface cannot be built is
// refused and dropped and the dialog waits on; a built one starts the drag.
// Edit a Copy is forced on unless the body is one B-surface face, and mode
// 0's end entry answers -5 with Edit a Copy in the second word. At the end
// the preview takes the last surface, unless Cancel or Back of mode 2
// dropped it.
TEST_F(EnlargeLoopTest, APickedFaceStartsTheDragOnlyWhenItsSurfaceBuilds) {
    struct Case {
        const char* what;
        int mode;
        bool builds;
        int faces;        // of the picked face's body
        bool bsurf;       // the picked face's surface is a B-surface
        const char* end;  // the button that ends the dialog
        int result;
        int edit_copy;    // the second word afterwards
    };
    const Case cases[] = {
        {"mode 0, built: the end entry", 0, true, 1, true, "Apply", -5, 0},
        {"mode 0, a body of two faces: Edit a Copy forced on", 0, true, 2, true, "Apply", -5, 1},
        {"mode 0, a face of no B-surface: Edit a Copy forced on", 0, true, 1, false, "Apply", -5, 1},
        {"mode 0, not built: dropped, the dialog waits", 0, false, 1, true, "Cancel", MT_CANCEL_RESPONSE, 0},
        {"mode 2, built: OK", 2, true, 1, true, "OK", MT_OK_RESPONSE, 0},
        {"mode 2, built: Back", 2, true, 1, true, "Back", MT_BACK_RESPONSE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        heard() = {};
        heard().refuse_first_build = !c.builds;
        journal().clear();
        tag_t picked = face;
        // For a body of two faces the test makes a new 2 by 1 grid and picks its first face; the
        // fixture's own face serves the other cases.
        if (c.faces > 1) picked = hx::entity::find(hx::topology::create_grid(part.tag(), c.faces, 1))->faces.at(0);
        // The surface type is the programmed reply, not a property of the picked face, so the same
        // flat face can stand for either kind.
        hx::program("QX_face_ask_type").returns(0).out(1, c.bsurf ? JQ_SURF_BSURF : JQ_SURF_PLANE);
        // The constructor put a face in here; with none set, the dialog has to wait for the pick.
        client.edited = NULL_TAG;
        limits_are({10, 20, 30, 40});
        out[0] = 0;
        out[1] = 0;
        bool waited = false, started = false;
        std::size_t previews = 0, shaped = 0;
        // This step is queued ahead of the selection, so it sees the dialog while there is no face
        // yet.
        hx::user().inspect([&] {
            const auto view = hx::dialog::current();
            waited = !view.at(0).sensitive && !view.at(kUMinSlider).sensitive && !view.ok_sensitive;
        });
        hx::user().select({picked});
        if (!c.builds) hx::user().answer(1);
        hx::user()
            .inspect([&] {
                const auto view = hx::dialog::current();
                started = view.at(0).sensitive && view.at(kUMinSlider).sensitive && view.ok_sensitive;
                // Both counts are taken while the dialog is still up: the preview is gone once
                // run() returns, and `shaped` is the baseline that shows whether closing the
                // dialog updated the geometry once more.
                previews = hx::anim::objects().size();
                shaped = journal().count("ANIM_OBJ_update_geometry");
            })
            .press(c.end);
        EXPECT_EQ(run(c.mode), c.result);
        EXPECT_TRUE(waited) << "nothing to change before a face is picked";
        EXPECT_EQ(started, c.builds);
        EXPECT_EQ(previews, c.builds ? 1u : 0u);
        // This holds for the refused face as well, so a tag in client.edited does not prove that
        // the surface was built.
        EXPECT_EQ(client.edited, picked) << "the face goes into the drag data";
        // The first build carries a code just below -1, which is what build_callback looks for
        // when it refuses.
        EXPECT_EQ(heard().builds.at(0), -1.000001);
        EXPECT_EQ(journal().contains("message", "Unable to build surface"), !c.builds);
        EXPECT_EQ(heard().events.empty(), !c.builds) << "no update before the drag starts";
        EXPECT_TRUE(hx::anim::objects().empty()) << "the preview is deleted";
        // The three Apply cases and OK of mode 2 expect one more geometry update than `shaped`.
        // The refused pick ended by Cancel and Back of mode 2 expect none.
        const bool kept = c.builds && c.result != MT_CANCEL_RESPONSE && !(c.mode == 2 && c.result == MT_BACK_RESPONSE);
        EXPECT_EQ(journal().count("ANIM_OBJ_update_geometry"), shaped + (kept ? 1 : 0))
            << "the preview takes the last surface unless the dialog dropped it";
        if (c.mode == 0) { EXPECT_EQ(out[1], c.edit_copy); }
        // The expected array has a name because the commas of a braced list would split the
        // macro's arguments.
        const std::array<double, 4> given{10, 20, 30, 40};
        EXPECT_EQ(limits, given) << "no limit was changed";
    }
}

}  // namespace
