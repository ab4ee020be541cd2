// Feature-specific shape loops: enlarge percentages and their master, crown
// position control, and Reset by surface copy.
#include <gmock/gmock.h>

#include <functional>
#include <string>

#include "handles/bs_drag_fixture.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_inspect.h"
#include "hxsteps/srf_animate.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"

namespace {

using ::testing::ElementsAre;

// One run of the enlarge loop with percentages in and out. The length of out is also the number of
// directions, two or four, because the last client update is compared with it as a whole.
struct EnlargeCase {
    const char* name;
    int four;                 // client's initial option
    double in[4];
    const char* both;         // master slider value to set, or null
    std::vector<double> out;  // what the caller gets back in its first doubles
};

TEST_F(BsDragTest, EnlargeClampsScalesByTheMasterAndWritesBack) {
    // Inputs are first limited to 0 to 100, so 150 becomes 100 and -5 becomes 0. The master slider
    // then scales by its value over 50: at 100 the pair 10 and 40 becomes 20 and 80, at 0 all turn
    // to 0, and at 50 nothing changes.
    const EnlargeCase cases[] = {
        {"four directions clamp", 1, {150, -5, 20, 30}, nullptr, {100, 0, 20, 30}},
        {"two directions ignore the third", 0, {10, 40, 99, 7}, nullptr, {10, 40}},
        {"Both at 100 doubles", 0, {10, 40, 99, 7}, "100", {20, 80}},
        {"All at 0 gives nothing", 1, {10, 40, 20, 30}, "0", {0, 0, 0, 0}},
    };
    load();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        client = RecordingClient{};
        client.base.edited = kFace;
        client.base.definition = &definition;
        client.base.initial_option = c.four;
        // Has to agree with the number of directions, since the comparison with out below covers
        // the whole record.
        client.parameter_count = c.four ? 4 : 2;
        client.status_pair = false;
        animate.client = &client.base;
        double values[4] = {c.in[0], c.in[1], c.in[2], c.in[3]};
        hx::user().inspect([&] {
            auto d = hx::dialog::current();
            // The master is the last entry of the direction list and is selected on entry, so item
            // 5 shows its neutral 50 and not a direction's own percentage.
            EXPECT_EQ(d.at(2).entries.back(), c.four ? "All" : "Both");
            EXPECT_EQ(d.at(5).value, "50");
            EXPECT_EQ(d.at(0).sensitive, c.four != 0);
        });
        // Null leaves the master at 50, so the case shows the limits alone.
        if (c.both) hx::user().set(5, c.both);
        hx::user().press("OK");
        EXPECT_EQ(BS_DRAG6_event_loop(&animate, values, 1), MT_OK_RESPONSE);
        for (std::size_t i = 0; i < c.out.size(); ++i) EXPECT_DOUBLE_EQ(values[i], c.out[i]) << i;
        EXPECT_EQ(client.updates.back(), c.out);
        if (!c.four) {
            // The array has room for four, and the unused third value, 99, must come back neither
            // written nor limited.
            EXPECT_EQ(values[2], c.in[2]) << "two directions write two values";
        }
    }
}

TEST_F(BsDragTest, EnlargeNaturalSetsFiftyAndResetRestoresTypeAndSurface) {
    load();
    client.base.initial_option = 1;
    client.parameter_count = 4;
    client.status_pair = false;
    double values[4] = {10, 20, 30, 40};
    hx::user().choose("Extension Direction", {"Vmin"}).set(5, "90");
    hx::user().choose("Extension Type", {"Natural"});
    hx::user().inspect([&] {
        // Choosing Natural discards the 90 just set for Vmin.
        EXPECT_EQ(hx::dialog::current().at(5).value, "50");
        client.fail = true;  // so the apply after Reset leaves the copied surface in place
    });
    hx::user().press("Reset");
    hx::user().inspect([&] {
        auto d = hx::dialog::current();
        EXPECT_EQ(d.at(0).value, "0");
        EXPECT_EQ(d.at(2).value, "4");
        // This can be seen because the client fails: a successful apply after Reset would replace
        // the copied surface before the inspection.
        EXPECT_EQ(live_poles(), loaded_poles()) << "Reset copies the loaded surface";
        EXPECT_EQ(hx::animate::preview().last_poles.at(0), loaded_poles()) << "and shows it";
        client.fail = false;
    });
    hx::user().press("OK");
    EXPECT_EQ(BS_DRAG6_event_loop(&animate, values, 0), MT_OK_RESPONSE);
    // Neither the 90 nor the Natural type survives Reset, so OK returns the entry percentages.
    EXPECT_THAT(values, ElementsAre(10, 20, 30, 40));
    // One record for the type change and one for Reset; the third number of each is the extension
    // type.
    ASSERT_EQ(client.options.size(), 2u);
    EXPECT_EQ(int(client.options[0][2]), 1) << "Natural";
    EXPECT_EQ(int(client.options[1][2]), 0) << "Reset sends the entry type";
    EXPECT_EQ(journal().count("ES_write_srfanl"), 1u) << "edit flag 0 shows the analysis";
}

TEST_F(BsDragTest, CrownPositionControlGatesThePercentagesAndResetReturnsToOriginal) {
    load();
    client.parameter_count = 6;
    client.status_pair = false;
    double values[6] = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6};
    // Reads the dialog that is open at the time of the call, so it has to be called from inside an
    // inspection.
    auto percent_sensitive = [] {
        auto d = hx::dialog::current();
        return std::vector<bool>{d.at(11).sensitive, d.at(12).sensitive, d.at(13).sensitive, d.at(14).sensitive};
    };
    hx::user().inspect([&] { EXPECT_THAT(percent_sensitive(), ElementsAre(false, false, false, false)); });
    hx::user().choose("Position Control", {"Surface U/V"});
    hx::user().inspect([&] { EXPECT_THAT(percent_sensitive(), ElementsAre(true, true, true, true)); });
    // The changed percentage must not outlive Reset, which also puts the control back to its first
    // entry and greys the four sliders again.
    hx::user().set(12, "80").press("Reset");
    hx::user().inspect([&] {
        EXPECT_EQ(hx::dialog::current().at(10).value, "0");
        EXPECT_EQ(hx::dialog::current().at(12).value, "50");
        EXPECT_THAT(percent_sensitive(), ElementsAre(false, false, false, false));
    });
    // An edit after Reset shows that the loop goes on from the entry values: 30 replaces 0.1 by
    // 0.3 and the other values stay.
    hx::user().set(1, "30").press("OK");
    EXPECT_EQ(BS_DRAG7_event_loop(&animate, values, 1), MT_OK_RESPONSE);
    EXPECT_NEAR(values[0], 0.3, 1e-12);
    EXPECT_NEAR(values[4], 0.5, 1e-12);
    // Choosing Surface U/V lands in starts and Reset in options, so the two lists together tell
    // the kinds of call apart.
    ASSERT_EQ(client.starts.size(), 1u) << "Surface U/V is sent as a starting call";
    EXPECT_EQ(client.options.size(), 1u) << "Reset sends the entry shape with starting false";
    EXPECT_EQ(journal().count("ES_write_srfanl"), 0u) << "edit flag 1 leaves the analysis alone";
}

// With edit flag 0 the surface analysis goes on after the face is hidden and
// before the preview starts, and its setting goes back after the preview ends.
TEST_F(BsDragTest, SurfaceAnalysisBracketsThePreviewInTheSectionEnlargeAndCrownLoops) {
    // The loops differ in signature and in the size of their value array, so each case wraps its
    // call in a function that owns a zeroed array and passes edit flag 0.
    struct Case {
        const char* loop;
        int parameters;
        std::function<int(BS_DRAG_animate_s*)> run;
    };
    const Case cases[] = {
        {"section", 9, [](BS_DRAG_animate_s* a) { double v[6] = {}; return BS_DRAG2_event_loop(a, v, 0); }},
        {"enlarge", 2, [](BS_DRAG_animate_s* a) { double v[4] = {}; return BS_DRAG6_event_loop(a, v, 0); }},
        {"crown", 6, [](BS_DRAG_animate_s* a) { double v[6] = {}; return BS_DRAG7_event_loop(a, v, 0); }},
    };
    load();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loop);
        client = RecordingClient{};
        client.base.edited = kFace;
        client.base.definition = &definition;
        client.parameter_count = c.parameters;
        client.status_pair = false;
        animate.client = &client.base;
        // Without this, entries left by the loop before could satisfy the order check for the
        // present one.
        journal().clear();
        hx::user().press("OK");
        EXPECT_EQ(c.run(&animate), MT_OK_RESPONSE);
        // Checks order alone; other calls may stand between the named ones.
        EXPECT_TRUE(journal().has_subsequence({"es7034", "ES_write_srfanl", "SRF_ANIMATE_begin_eid",
                                               "MB_set_availability", "mtDialogExtended", "SRF_ANIMATE_end_eid",
                                               "ES_set_face_analysis_with_inheritance", "unlock_undo_button"}));
        // The check above would also pass if the analysis were switched on a second time after the
        // preview began; this one excludes that.
        EXPECT_FALSE(journal().has_subsequence({"SRF_ANIMATE_begin_eid", "ES_write_srfanl"}));
    }
}

}  // namespace
