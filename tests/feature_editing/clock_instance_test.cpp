// Clock Instance: the two clocking texts, the work coordinate system placed at
// the instance for the dialog's time (in the root part only) and put back on
// every way out, and the mapping of points by the host's transforms.
#include <gmock/gmock.h>

#include <array>
#include <optional>
#include <string>

#include "feature_editing/instance_frame.h"
#include "feature_editing/ui_clock_instance.h"
#include "hxcore/error.h"
#include "hxdialog/mt_inspect.h"
#include "hxfeature/frec_query.h"
#include "hxmath/wcs.h"
#include "hxmodel/iset.h"
#include "hxmodel/iset_frame.h"
#include "hxpartdoc/part.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using Frame = std::array<double, 12>;  // origin, then rows X, Y, Z

// The host fills the origin into the first three values and the nine axis values behind them.
Frame wcs_now() {
    Frame f{};
    hx::wcs::ask(f.data(), f.data() + 3);
    return f;
}

void expect_frame(const Frame& actual, const Frame& expected) {
    for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-12) << "value " << i;
}

class ClockInstanceTest : public HostTest {
protected:
    void SetUp() override {
        // The host has to be set up before the part is built, hence the optional member filled
        // here instead of a plain one.
        HostTest::SetUp();
        part.emplace("clocked");
        master = part->feature(Norvik::BLOCK_PARMSClassId, "Block", {part->solid(6)});
    }

    // Creates an array of three instances of the block and returns the record of the first. As a
    // side effect it stores the array's tag, so iset is valid only after this call.
    Norvik::FEATURE_RECORD* instance_of(int kind) {
        iset = hx::iset::create_array(master, kind, 3, "Array");
        return FREC_ask_frec_of_tag(hx::iset::find_array(iset)->instances.at(0));
    }
    // std::to_string writes six decimals, so 1 becomes "1.000000" and anything finer would be
    // lost.
    tag_t number(const std::string& name, double value) { return part->expression(name, std::to_string(value)); }

    std::optional<FixturePart> part;
    tag_t master = NULL_TAG;
    tag_t iset = NULL_TAG;
};

TEST_F(ClockInstanceTest, LinearInstanceReadsItsOffsetsAtTheInstanceAndClocksWithTheTexts) {
    Norvik::FEATURE_RECORD* instance = instance_of(ISET_KIND_LINEAR);
    // The location belongs to the master; the instance's own transform then carries it along.
    const tag_t location[3] = {number("lx", 1), number("ly", 2), number("lz", 3)};
    hx::iset::set_location(master, location);
    const double moved[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1};  // translation (10, 0, 0)
    hx::iset::set_transform(hx::iset::find_array(iset)->instances.at(0), moved);
    // Only the last three slots are filled and give the direction: (0, 1, 0) here and (-1, 0, 0)
    // for the second.
    const tag_t first[6] = {NULL_TAG, NULL_TAG, NULL_TAG, number("d1x", 0), number("d1y", 1), number("d1z", 0)};
    const tag_t second[6] = {NULL_TAG, NULL_TAG, NULL_TAG, number("d2x", -1), number("d2y", 0), number("d2z", 0)};
    hx::iset::set_axis_tran(iset, first, second);
    const Frame before = wcs_now();

    Frame during{};
    hx::user()
        .inspect([&] {
            // The WCS is moved only while the dialog is up, so it has to be read from inside it.
            during = wcs_now();
            const auto dialog = hx::dialog::current();
            EXPECT_EQ(dialog.title, "Clock Instance");
            EXPECT_EQ(dialog.item("DXC").value, "0.0");
            EXPECT_EQ(dialog.item("DYC").value, "0.0");
        })
        .set("DXC", "1.5")
        .set("DYC", "2")
        .press("OK");
    ui_clock_instance(instance);

    // Origin: location (1, 2, 3) moved by (10, 0, 0) gives (11, 2, 3). X and Y are the two
    // directions, and Z is their cross product, (0, 1, 0) x (-1, 0, 0) = (0, 0, 1).
    expect_frame(during, {11, 2, 3, 0, 1, 0, -1, 0, 0, 0, 0, 1});
    expect_frame(wcs_now(), before);
    // The texts are passed on as typed: "2" does not become "2.0".
    EXPECT_TRUE(journal().contains("clock_instance", "\"1.5\", \"2\""));
}

TEST_F(ClockInstanceTest, CircularInstanceStandsOnTheAxisAndKeepsTheRadiusWithoutAReference) {
    Norvik::FEATURE_RECORD* instance = instance_of(ISET_KIND_CIRCULAR);
    // The direction has length 2 on purpose of the check below: the frame must come out with unit
    // axes all the same.
    const double point[3] = {0, 0, 0}, direction[3] = {0, 0, 2}, fallback[3] = {5, 0, 7};
    hx::iset::set_rotation_axis(iset, point, direction, fallback);

    Frame during{};
    // Starts as true so that the check at the end fails if the inspection never ran.
    bool radius_sensitive = true;
    hx::user()
        .inspect([&] {
            during = wcs_now();
            radius_sensitive = hx::dialog::current().item("Radius").sensitive;
            EXPECT_TRUE(hx::dialog::current().item("Angle").sensitive);
        })
        .press("Cancel");
    ui_clock_instance(instance);

    // The fallback point (5, 0, 7) is dropped onto the axis: 14 / 4 = 3.5 times (0, 0, 2) gives
    // the origin (0, 0, 7).
    expect_frame(during, {0, 0, 7, 0, 1, 0, -1, 0, 0, 0, 0, 1});
    EXPECT_FALSE(radius_sensitive);
    EXPECT_FALSE(journal().contains("clock_instance"));
}

// No user steps are queued, because this kind of array must return before a dialog is opened.
TEST_F(ClockInstanceTest, TransformArrayOpensNoDialogAndLeavesTheWcs) {
    Norvik::FEATURE_RECORD* instance = instance_of(ISET_KIND_TRANSFORM);
    const Frame before = wcs_now();
    ui_clock_instance(instance);
    EXPECT_FALSE(journal().contains("mtDialogExtended"));
    EXPECT_FALSE(journal().contains("v6012"));
    expect_frame(wcs_now(), before);
}

TEST_F(ClockInstanceTest, OutsideTheRootPartTheWcsNeverMoves) {
    FixturePart shown("assembly");
    // Displayed part and work part are made to differ, which is the situation the WCS must not be
    // moved in.
    hx::part::set_displayed_part(shown.tag());
    hx::part::set_work_part(part->tag());
    Norvik::FEATURE_RECORD* instance = instance_of(ISET_KIND_LINEAR);
    hx::user().press("OK");
    ui_clock_instance(instance);
    EXPECT_FALSE(journal().contains("v6012"));
    // Only the placing of the WCS is skipped. The dialog still runs, and OK clocks with its
    // untouched default texts.
    EXPECT_TRUE(journal().contains("clock_instance", "\"0.0\", \"0.0\""));
}

TEST_F(ClockInstanceTest, ClockedInstanceShowsItsExpressionsAndAnotherAnswerShowsTheDialogAgain) {
    Norvik::FEATURE_RECORD* instance = instance_of(ISET_KIND_LINEAR);
    ASSERT_EQ(hx::iset::clock(instance->Tag(), part->expression("cx", "4"), part->expression("cy", "5*2")), 0);
    // The first dialog call answers 7, which is no known way out, so the dialog has to come up
    // again; the scripted Back then ends the second one.
    hx::program_next("mtDialogExtended").returns(7);
    hx::user().press("Back");
    ui_clock_instance(instance);
    EXPECT_EQ(journal().count("mtDialogExtended"), 2);
    const auto shown = hx::dialog::last_closed("Clock Instance");
    EXPECT_EQ(shown.item("DXC").value, "4");
    // The right-hand side of the expression is shown as written, not its value 10.
    EXPECT_EQ(shown.item("DYC").value, "5*2");
    EXPECT_FALSE(journal().contains("clock_instance"));
}

TEST_F(ClockInstanceTest, HostExceptionInTheDialogPutsTheWcsBack) {
    Norvik::FEATURE_RECORD* instance = instance_of(ISET_KIND_LINEAR);
    // Together with the location this puts the instance at (1, 1, 10), away from the starting WCS,
    // so a missing restore would show.
    const double moved[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 9, 1};
    const tag_t location[3] = {number("lx", 1), number("ly", 1), number("lz", 1)};
    hx::iset::set_location(master, location);
    hx::iset::set_transform(instance->Tag(), moved);
    const Frame before = wcs_now();
    hx::program("mtDialogExtended").throws(5151);
    EXPECT_THROW(ui_clock_instance(instance), Norvik::Error::Exception);
    expect_frame(wcs_now(), before);
    // One call places the WCS and one puts it back. Without this count the comparison above would
    // also pass if the WCS had never moved.
    EXPECT_EQ(journal().count("v6012"), 2);
}

struct DivisorCase {
    double divisor;
    double expected_x;  // of the point (1, 0, 0) with the divisor in element 15
};

// Needs no host, as map_point works on plain arrays.
TEST(InstanceFrameMapping, HomogeneousDivisorIsKeptAwayFromZero) {
    // A divisor too close to zero is replaced by 1e-19 with its sign kept, so 1 / 1e-19 gives 1e19
    // and -1e-25 gives -1e19. Zero counts as positive. Ordinary divisors are used as they are: 1 /
    // -4 = -0.25.
    const DivisorCase cases[] = {{2, 0.5}, {0, 1e19}, {-1e-25, -1e19}, {1e-30, 1e19}, {-4, -0.25}};
    for (const DivisorCase& c : cases) {
        SCOPED_TRACE(c.divisor);
        const double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, c.divisor};
        const double in[3] = {1, 0, 0};
        double out[3];
        brevel::feature_editing::map_point(m, in, out);
        // The tolerance here is relative to the value, which suits results as large as 1e19.
        EXPECT_DOUBLE_EQ(out[0], c.expected_x);
    }
}

}  // namespace
