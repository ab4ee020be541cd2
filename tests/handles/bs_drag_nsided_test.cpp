// The n-sided crown loop: flow-direction codes in and out, the reduced
// dialog, a sheet's faces sharing the rebuilt surface, Reset per face, and
// the failure note.
#include <gmock/gmock.h>

#include <string>

#include "handles/bs_drag_fixture.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_inspect.h"
#include "hxdisplay/entity_hide.h"
#include "hxentity/qx.h"
#include "hxeval/ev_routines.h"
#include "hxmodel/bs_face_edit.h"
#include "hxsteps/srf_animate.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "support/model_builder.h"

namespace {

using ::testing::ElementsAre;

// Runs the n-sided crown loop against a recording client and a scripted user. A test calls load(),
// queues the user's actions and inspections, and then calls run(); the queued steps play inside
// the dialog loop in the order they were queued. What the loop did is read afterwards from the
// client's updates, the options array and the journal.
class NsidedLoopTest : public BsDragTest {
protected:
    void SetUp() override {
        BsDragTest::SetUp();
        // Matches the seven values that run() passes. A test that replaces the client loses both
        // settings and has to make them again.
        client.parameter_count = 7;
        client.status_pair = false;
    }
    // The values live in this frame, so tests see changes to them through client.updates, while
    // options belongs to the caller and shows what the loop writes back.
    int run(int* options, int edit_flag = 1) {
        double values[7] = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7};
        return BS_DRAG8_event_loop(&animate, values, options, edit_flag);
    }
    // A sheet of n faces previewed together, each face with the loaded surface.
    tag_t sheet_of(int n) {
        // load() must have run first, because the faces below are bound to definition.loaded.
        const tag_t body = part.sheet(n);
        int count = 0;
        tag_t* faces = nullptr;
        QX_body_ask_faces_sm(body, &count, &faces);
        for (int i = 0; i < count; ++i) {
            hx::geom::bind_face_surface(faces[i], definition.loaded);
            // Kept for TearDown, which undoes the bindings; the tags are copied, so they outlive
            // the array freed below.
            bound.push_back(faces[i]);
        }
        SM_free(faces);
        client.base.edited = body;
        hx::program("es7034").out(2, 0);  // not one face: a sheet
        return body;
    }
    void TearDown() override {
        // Undoes what sheet_of bound before the base teardown runs; without a sheet the list is
        // empty and nothing happens.
        for (tag_t f : bound) hx::geom::unbind_face_surface(f);
        BsDragTest::TearDown();
    }
    FixturePart part{"crown"};
    std::vector<tag_t> bound;
};

// One pass through the loop: code_in enters as options[3], shown is the entry index that dialog
// item 14 must display, and code_out is what options[3] holds after OK. Codes and indexes differ:
// code 4 shows as entry 2, and entry 2 leaves as code 3.
struct FlowCase {
    const char* name;
    int mode;          // options[0]: 0 reduced
    int code_in;
    const char* shown;
    const char* chosen;  // a flow choice to make, or null
    int code_out;
};

TEST_F(NsidedLoopTest, FlowCodesMapInAndOut) {
    const FlowCase cases[] = {
        {"code 4 leaves as 3", 1, 4, "2", nullptr, 3},
        {"code 1 leaves as 1", 1, 1, "0", nullptr, 1},
        {"code 5 is Adjacent Edges", 1, 5, "3", nullptr, 5},
        {"a choice sets its code", 1, 0, "0", "Perpendicular", 2},
        {"reduced returns the code unchanged", 0, 4, "2", nullptr, 4},
    };
    load();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh client drops the records of the case before, and with them the fields set by
        // SetUp and load, so these are filled in again.
        client = RecordingClient{};
        client.base.edited = kFace;
        client.base.definition = &definition;
        client.parameter_count = 7;
        client.status_pair = false;
        animate.client = &client.base;
        // The 77 is a marker in the last slot; finding it unchanged shows that the loop does not
        // write there.
        int options[5] = {c.mode, 1, 0, c.code_in, 77};
        hx::user().inspect([&] {
            auto d = hx::dialog::current();
            EXPECT_EQ(d.at(14).value, c.shown);
            EXPECT_EQ(d.at(0).entries.size(), c.mode ? 3u : 2u);
            EXPECT_EQ(d.at(14).sensitive, c.mode != 0);
            EXPECT_EQ(d.at(2).sensitive, c.mode != 0);
        });
        // With no choice the code is still converted on OK, which is how 4 becomes 3 although the
        // user never touched the control.
        if (c.chosen) hx::user().choose(14, {c.chosen});
        hx::user().press("OK");
        EXPECT_EQ(run(options), MT_OK_RESPONSE);
        EXPECT_EQ(options[3], c.code_out);
        EXPECT_EQ(options[4], 77);
    }
}

TEST_F(NsidedLoopTest, CentreControlsShowTheirOwnValuesAndTiltingHasNoZ) {
    load();
    int options[5] = {1, 0, 0, 0, 0};
    hx::user().choose("Center Control", {"Tilting"});
    hx::user().inspect([] {
        auto d = hx::dialog::current();
        // Tilting X is values[3], so 0.4 shows as 40 percent.
        EXPECT_EQ(d.at(4).value, "40");
        EXPECT_FALSE(d.at(8).sensitive);
    });
    hx::user().set(4, "90").press("Reset");
    hx::user().inspect([] {
        auto d = hx::dialog::current();
        EXPECT_EQ(d.at(2).value, "0");
        // Reset also returns to the first control, where the same item 4 stands for values[0]: 0.1
        // shows as 10.
        EXPECT_EQ(d.at(4).value, "10");
        EXPECT_TRUE(d.at(8).sensitive);
    });
    hx::user().press("OK");
    EXPECT_EQ(run(options), MT_OK_RESPONSE);
    // The checks below index this list, so a wrong count has to end the test here.
    ASSERT_EQ(client.updates.size(), 4u);  // entry, centre control, slider, Reset
    EXPECT_NEAR(client.updates[2][3], 0.9, 1e-12) << "tilting X";
    EXPECT_NEAR(client.updates[3][3], 0.4, 1e-12) << "Reset restores it";
}

TEST_F(NsidedLoopTest, TwoFacesWithoutInteriorBreakSplitAtHalf) {
    load();
    const tag_t body = sheet_of(2);
    int options[5] = {1, 0, 0, 0, 0};
    hx::user().inspect([&] {
        EXPECT_TRUE(hx::display::is_hidden(body));
        const auto& p = hx::animate::preview();
        ASSERT_EQ(p.entities.size(), 2u);
        // Inside a lambda a failed ASSERT leaves just the lambda; it protects the pole loops
        // below, and the test itself goes on.
        ASSERT_EQ(p.last_poles.size(), 2u);
        // Each half of the raised surface (z = 0.1 from position X) lies at z 0.1.
        for (const auto& poles : p.last_poles)
            for (std::size_t i = 2; i < poles.size(); i += 4) EXPECT_NEAR(poles[i], 0.1, 1e-12);
        // The second half starts where the first ends: v = 1.5 of rows 0..3.
        EXPECT_NEAR(p.last_poles[1][1], 1.5, 1e-9);
    });
    hx::user().press("OK");
    EXPECT_EQ(run(options), MT_OK_RESPONSE);
    EXPECT_FALSE(hx::display::is_hidden(body));
    EXPECT_TRUE(hx::animate::preview().entities.empty());
}

TEST_F(NsidedLoopTest, BreaksThatDoNotMatchTheFacesFailTheUpdate) {
    load();
    // Two faces can share a one-span surface by halving it, but three cannot, so the entry update
    // already fails and nothing is redrawn.
    sheet_of(3);  // three faces, a surface with one span
    client.base.client_int1 = 1;  // Match Continuity offered
    int options[5] = {1, 0, 0, 0, 0};
    hx::user().inspect([] { EXPECT_EQ(hx::animate::preview().redraws, 0); });
    hx::user().choose("Match Continuity", {"G1"});
    // Answers the message raised by the failed change, so it has to stand between the choice and
    // Cancel.
    hx::user().answer(1);
    hx::user().press("Cancel");
    EXPECT_EQ(run(options), MT_CANCEL_RESPONSE);
    EXPECT_TRUE(journal().contains("message", "Unable to build surface"));
}

TEST_F(NsidedLoopTest, ResetGivesEachOfNFacesItsOwnShare) {
    load();
    sheet_of(3);
    int options[5] = {1, 0, 0, 0, 0};
    // An ordinary update cannot split this sheet, but Reset divides the range evenly, so three
    // pole sets appear.
    hx::user().press("Reset");
    hx::user().inspect([&] {
        const auto& p = hx::animate::preview();
        ASSERT_EQ(p.last_poles.size(), 3u);
        // The loaded rows run v = 0..3: face k starts at v = k (its third of the range).
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(p.last_poles[std::size_t(k)][1], k, 1e-9) << k;
    });
    hx::user().press("Cancel");
    EXPECT_EQ(run(options), MT_CANCEL_RESPONSE);
}

TEST_F(NsidedLoopTest, NoEditedEntityStillUpdatesButShowsNothing) {
    load();
    // Without an entity there is nothing to preview, yet the client must still be asked to update.
    client.base.edited = NULL_TAG;
    client.base.client_int1 = 1;
    int options[5] = {0, 0, 0, 0, 0};
    hx::user().inspect([] {
        EXPECT_TRUE(hx::animate::preview().entities.empty());
        auto d = hx::dialog::current();
        EXPECT_TRUE(d.at(11).sensitive) << "reduced, G0: centre flat";
    });
    hx::user().choose("Match Continuity", {"G1"});
    hx::user().inspect([] { EXPECT_FALSE(hx::dialog::current().at(11).sensitive); });
    hx::user().press("OK");
    EXPECT_EQ(run(options), MT_OK_RESPONSE);
    // The entry apply and the continuity change.
    EXPECT_EQ(client.updates.size(), 2u);
    EXPECT_EQ(hx::animate::begun(), 0);
    EXPECT_EQ(options[1], 1);
}

}  // namespace
