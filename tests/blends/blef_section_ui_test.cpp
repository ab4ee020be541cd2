// Face Blend Sectioning: the kept options, "Auto" and the count, the
// orientation vector asked on the way, and the plane control output of a
// double-arc blend.
#include "blends/blef_section_ui.h"

#include <gtest/gtest.h>

#include "hxdialog/mt_inspect.h"
#include "hxundo/undo.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

// Runs the sectioning dialog with a scripted user and gathers everything it writes, together with
// its answer, in one struct. The outputs start at -1, so one that the dialog never wrote would
// stand out from a real 0. The dialog keeps its options between calls, and the tests rely on this
// by running it twice and expecting the second run to begin where the first one ended.
struct Outputs {
    int auto_sections = -1, count = -1, output = -1, plane = -1;
    double vector[3] = {-1, -1, -1};
    int answer = 0;
};

Outputs run_dialog() {
    Outputs o;
    o.answer = BLEF_create_section_dialog(&o.auto_sections, &o.count, &o.output, &o.plane, o.vector);
    return o;
}

class SectionDialogTest : public HostTest {
protected:
    static hx::dialog::ItemView item(int position) { return hx::dialog::current().at(position); }
};

TEST_F(SectionDialogTest, FirstCallStartsOnAutoAndTheNextShowsTheLastValues) {
    hx::user()
        .inspect([] {
            EXPECT_EQ(hx::dialog::current().title, "Face Blend Sectioning");
            EXPECT_EQ(item(1).value, "1");
            EXPECT_FALSE(item(2).sensitive) << "the count waits for Auto to go off";
        })
        .set("Auto", "0")
        .inspect([] { EXPECT_TRUE(item(2).sensitive) << "at once"; })
        .set("Number of Sections", "7")
        .choose("Output Type", {"Both"})
        .press("Cancel");
    const Outputs first = run_dialog();
    EXPECT_EQ(first.answer, -3);
    // Written whatever the answer: the dialog edits the kept options in place.
    EXPECT_EQ(first.auto_sections, 0);
    EXPECT_EQ(first.count, 7);
    // "Both" comes out as 2, the same number the item shows when the dialog opens again.
    EXPECT_EQ(first.output, 2);
    EXPECT_EQ(first.plane, 0);
    EXPECT_EQ(first.vector[2], 1.0);

    hx::user()
        .inspect([] {
            EXPECT_EQ(item(1).value, "0");
            EXPECT_TRUE(item(2).sensitive);
            EXPECT_EQ(item(2).value, "7");
            EXPECT_EQ(item(4).value, "2");
        })
        .press("OK");
    const Outputs second = run_dialog();
    EXPECT_EQ(second.answer, -2);
    EXPECT_EQ(second.count, 7);
}

TEST_F(SectionDialogTest, DoubleArcRaisesThePlaneControlByTen) {
    // "Isoparam of 1st Face Set" is choice 3, and the double arc adds ten to it: 3 + 10 = 13.
    hx::user().choose("Section Plane Control", {"Isoparam of 1st Face Set"}).set("Double-Arc-Blend", "1").press("OK");
    EXPECT_EQ(run_dialog().plane, 13);
}

TEST_F(SectionDialogTest, PlaneVectorIsAskedOnTheWayAndItsCancelEndsTheDialog) {
    // Taken before the dialog runs, because asking for the vector changes the undo state on the
    // way and the test must compare with what was there.
    const bool unlocked_before = undo_is_unlocked();
    hx::user()
        .choose("Section Plane Control", {"Define a Plane Vector"})
        .vector(1, 0, 0)
        .inspect([] { EXPECT_EQ(item(6).value, "2") << "the dialog opens again with the choice kept"; })
        .press("OK");
    Outputs o = run_dialog();
    EXPECT_EQ(o.answer, -2);
    EXPECT_EQ(o.plane, 2);
    EXPECT_DOUBLE_EQ(o.vector[0], 1.0);
    EXPECT_DOUBLE_EQ(o.vector[2], 0.0);
    EXPECT_TRUE(journal().contains_fields("cue", {"Vector", "Define orientation vector"}));
    EXPECT_EQ(undo_is_unlocked(), unlocked_before) << "the undo button is put back";

    // Choosing it again and cancelling the vector ends the whole dialog; the vector stays.
    hx::user().choose("Section Plane Control", {"No control"}).choose("Section Plane Control", {"Define a Plane Vector"}).answer(2);
    o = run_dialog();
    EXPECT_EQ(o.answer, -3);
    // The struct was filled afresh from -1, so 1.0 here is the vector kept from the first run.
    EXPECT_DOUBLE_EQ(o.vector[0], 1.0);
}

}  // namespace
