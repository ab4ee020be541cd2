// The weight management dialogs: the accuracy scale and the set labels of
// the main dialog, what it leaves after several openings, the assert
// dialog's derived values and stored record, and the limits dialog.
#include <optional>
#include <string>
#include <vector>

#include "analysis/ui_weight.h"
#include "analysis/weight_fixture.h"
#include "hxcore/om_tag_set.h"
#include "hxcore/sm.h"
#include "hxdefaults/cd.h"
#include "hxdialog/mt_inspect.h"
#include "hxpartdoc/context_work_part.h"
#include "hxundo/undo_log.h"
#include "hxuihelp/help.h"
#include "standin/scripted_user.h"

namespace {

// Drives the weight dialogs through a scripted user: a test queues presses, picks and typed
// values, then calls the dialog function, which works through that queue and returns once it is
// closed. What it left is read afterwards from the last closed dialog's items, the undo marks, the
// listing or the weight record of the part. The script must therefore be complete before the call,
// and checks on an open dialog go in an inspect step. The dialog's options outlive a run, so a
// test that depends on their starting values resets them itself.
class WeightDialogsTest : public WeightTest {
protected:
    void SetUp() override {
        WeightTest::SetUp();
        cart.emplace("cart", PART_UNITS_INCH);
    }
    static std::string shown(const std::string& title, int item) {
        return hx::dialog::last_closed(title).at(item).value;
    }
    static std::string label(const std::string& title, int item) {
        return hx::dialog::last_closed(title).at(item).label;
    }
    std::vector<std::string> mark_names() {
        std::vector<std::string> names;
        for (const auto& m : hx::undo::marks()) names.push_back(m.name);
        return names;
    }
    // Held in an optional so that the part is made only after the base SetUp has run, not when the
    // test object is constructed.
    std::optional<FixturePart> cart;
};

// Positions in the main dialog. The two labels are looked up by position because their text
// changes with the state, as in "Accuracy: 0.99" and "Current: Entire Part".
constexpr int kAccuracyLabel = 6, kAccuracyScale = 7, kReferenceSetLabel = 11;

TEST_F(WeightDialogsTest, ScalePositionOfAnAccuracy) {
    // The expected positions fit -log10(1 - accuracy) - 1 rounded up: 0.99 gives exactly 1, 0.995
    // gives 1.3 and so 2, 0.9999995 gives 5.3 and so 6. Accuracies under 0.9 stay at 0.
    const struct {
        double accuracy;
        int position;
    } cases[] = {{0.5, 0}, {0.9, 0}, {0.99, 1}, {0.995, 2}, {0.999999, 5}, {0.9999995, 6}};
    for (const auto& c : cases) EXPECT_EQ(UI_WEIGHT__scale_of_accuracy(c.accuracy), c.position) << c.accuracy;
}

TEST_F(WeightDialogsTest, AccuracyOpensFromTheDefaults) {
    struct Case {
        double stored_default;
        std::string position;
        std::string label;
    };
    // The second default lies past the end of the scale: its computed position is 6, but the
    // dialog must show 5. Its label rounds to "Accuracy: 1".
    const Case cases[] = {{0.99, "1", "Accuracy: 0.99"}, {0.9999995, "5", "Accuracy: 1"}};
    for (const Case& c : cases) {
        // Clears the kept options so that the opening takes up the default set next; otherwise the
        // second round could still show the accuracy of the first.
        UI_WEIGHT__options() = UI_WEIGHT_options_t{};
        hx::set_customer_default("Assemblies_WeightAccuracy", c.stored_default);
        hx::user().press("Cancel");
        UI_WEIGHT_create_main_dialog();
        EXPECT_EQ(shown("Weight Management", kAccuracyScale), c.position) << c.stored_default;
        EXPECT_EQ(label("Weight Management", kAccuracyLabel), c.label);
    }
}

TEST_F(WeightDialogsTest, ScaleEndsStoreTheirAccuracy) {
    // Position p stores 1 - 10^-(p+1), so 0 gives 0.9 and 5 gives 0.999999. The slide takes effect
    // at once: Cancel closes the dialog but does not undo it.
    hx::user().slide(kAccuracyScale, {"0"}).press("Cancel");
    UI_WEIGHT_create_main_dialog();
    EXPECT_DOUBLE_EQ(UI_WEIGHT__options().accuracy, 0.9);
    hx::user().slide(kAccuracyScale, {"5"}).press("Cancel");
    UI_WEIGHT_create_main_dialog();
    EXPECT_DOUBLE_EQ(UI_WEIGHT__options().accuracy, 0.999999);
    EXPECT_EQ(label("Weight Management", kAccuracyLabel), "Accuracy: 0.999999");
}

TEST_F(WeightDialogsTest, NoneReferenceSetReadsEntirePart) {
    hx::user().press("Set Reference Set").choose("Reference Set", {"None"}).press("OK").press("Cancel");
    UI_WEIGHT_create_main_dialog();
    // "None" is stored as an empty name, while the label spells it out as "Entire Part". The
    // returned string belongs to the caller, hence the SM_free.
    char* name = MASSPR_ask_ref_set_name_of_part(cart->tag());
    EXPECT_STREQ(name, "");
    SM_free(name);
    EXPECT_EQ(label("Weight Management", kReferenceSetLabel), "Current: Entire Part");
}

TEST_F(WeightDialogsTest, ReopeningLeavesHelpAndCallbacksBalanced) {
    // Filled by the inspect step, when both reference set dialogs are closed and the main one is
    // still open. One registration at that point shows that repeated openings do not pile up
    // callbacks.
    std::size_t registered_while_open = 0;
    hx::user()
        .press("Set Reference Set").press("Cancel")
        .press("Set Reference Set").press("Cancel")
        .inspect([&] { registered_while_open = hx::work_part_callback_count(); })
        .press("Cancel");
    UI_WEIGHT_create_main_dialog();
    EXPECT_EQ(registered_while_open, 1u);
    EXPECT_EQ(hx::work_part_callback_count(), 0u);
    EXPECT_TRUE(hx::help::contexts().empty());
}

TEST_F(WeightDialogsTest, EmptyComponentPickDeletesItsMark) {
    // Here answer(3) ends the pick with nothing selected. The same answer after a select carries
    // the picked components on into the assert dialog.
    hx::user().press(2).answer(3).press("Cancel");
    UI_WEIGHT_create_main_dialog();
    EXPECT_TRUE(mark_names().empty());
    EXPECT_FALSE(hx::listing::is_open());
    EXPECT_TRUE(hx::listing::lines().empty());
}

// With density and volume entered, mass is derived as 2 * 3 = 6 while the dialog is open. Item 24
// depends on item 11: setting 11 to "1" forces 24 to "1" and greys it, so the script must clear 11
// before it can clear 24 again.
TEST_F(WeightDialogsTest, AssertDerivesAndStores) {
    Norvik::OM::Set* set = OM_create_tag_set();
    OM_insert_into_tag_set(set, cart->tag());
    hx::user()
        .choose("Density/Mass/Volume", {"Density and Volume"})
        .set("Density", "2")
        .set("Volume", "3")
        .inspect([] { EXPECT_EQ(hx::dialog::current().item("Mass").value, "6"); })
        .set(11, "0")  // the centre is known
        .set(24, "0")  // and so is the inertia
        .set("XY", "1").set("XZ", "2").set("YZ", "3")
        .set(11, "1")  // the centre unknown again forces the inertia unknown
        .inspect([] {
            EXPECT_EQ(hx::dialog::current().at(24).value, "1");
            EXPECT_FALSE(hx::dialog::current().at(24).sensitive);
        })
        .set(11, "0").set(24, "0")
        .press("OK");
    // The dialog functions answer -2 for OK and -3 for Cancel; Remove Assertions answers 20
    // further down.
    EXPECT_EQ(UI_WEIGHT__create_assert_dialog(set), -2);
    const MASSPR_props_s* kept = hx::weight::kept(cart->tag());
    ASSERT_NE(kept, nullptr);
    EXPECT_DOUBLE_EQ(kept->mass, 6);
    EXPECT_EQ(kept->mass_state, 6);
    // Products are stored with the opposite sign to the one typed: 1, 2, 3 become -1, -2, -3.
    // Reopening must turn them back, which the next script checks.
    EXPECT_DOUBLE_EQ(kept->products[0], -1);
    EXPECT_DOUBLE_EQ(kept->products[1], -2);
    EXPECT_DOUBLE_EQ(kept->products[2], -3);
    // Opened again, the products show as entered; Remove Assertions leaves
    // the part to be calculated again.
    hx::user()
        .inspect([] {
            EXPECT_EQ(hx::dialog::current().item("XY").value, "1");
            EXPECT_EQ(hx::dialog::current().item("YZ").value, "3");
            EXPECT_TRUE(hx::dialog::current().item("Remove Assertions").sensitive);
        })
        .press("Remove Assertions");
    EXPECT_EQ(UI_WEIGHT__create_assert_dialog(set), 20);
    EXPECT_EQ(MASSPR_ask_cache_state_of_part(cart->tag()), MASSPR_cache_removed);
    // The set belongs to the test. The dialog leaves it alive, which is why the same set could
    // serve both openings.
    OM_delete_object(set);
}

TEST_F(WeightDialogsTest, AssertEntriesNeverNegativeOrDividedByZero) {
    Norvik::OM::Set* set = OM_create_tag_set();
    OM_insert_into_tag_set(set, cart->tag());
    // A negative entry is replaced by 0. With density 0 and mass 4 the volume would be 4 / 0, so
    // it is shown as 0 instead.
    hx::user()
        .set("Mass", "-5")
        .inspect([] { EXPECT_EQ(hx::dialog::current().item("Mass").value, "0"); })
        .choose("Density/Mass/Volume", {"Density and Mass"})
        .set("Density", "0")
        .set("Mass", "4")
        .inspect([] { EXPECT_EQ(hx::dialog::current().item("Volume").value, "0"); })
        .press("Cancel");
    EXPECT_EQ(UI_WEIGHT__create_assert_dialog(set), -3);
    EXPECT_EQ(hx::weight::kept(cart->tag()), nullptr);
    OM_delete_object(set);
}

TEST_F(WeightDialogsTest, AssertComponentsPicksAgainUntilCancel) {
    const tag_t wheel = component(cart->tag(), "wheel");
    // Three rounds of picking the wheel: Back returns to the pick, OK stores mass 3 and returns to
    // the pick, and Cancel ends the loop. The last Cancel closes the main dialog. Each round
    // leaves its own undo mark, even those that stored nothing.
    hx::user()
        .press(17)
        .select({wheel}).answer(3)
        .press("Back")
        .select({wheel}).answer(3)
        .set("Mass", "3").press("OK")
        .select({wheel}).answer(3)
        .press("Cancel")
        .press("Cancel");
    UI_WEIGHT_create_main_dialog();
    EXPECT_DOUBLE_EQ(hx::weight::kept(wheel)->mass, 3);
    EXPECT_EQ(mark_names(), (std::vector<std::string>{"Assert Component Weights", "Assert Component Weights",
                                                      "Assert Component Weights"}));
}

TEST_F(WeightDialogsTest, LimitsAsStored) {
    struct Case {
        const char* what;
        std::string maximum, minimum;
        double stored_minimum, stored_maximum;
        bool refused;
    };
    // A typed "0" means no limit and is stored as -1. That is why a minimum of 12 with maximum "0"
    // is accepted, while 12 over a real maximum of 10 is refused and leaves both limits untouched.
    const Case cases[] = {
        {"equal limits", "10", "10", 10, 10, false},
        {"minimum over maximum", "10", "12", -1, -1, true},
        {"no maximum", "0", "12", 12, -1, false},
        {"no limits", "0", "0", -1, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one part, so both limits are put back first; otherwise the refused case
        // would find the 10 and 10 of the case before.
        MASSPR_set_min_weight(cart->tag(), QF_WEIGHT_units_lbm_in, MASSPR_NO_LIMIT);
        MASSPR_set_max_weight(cart->tag(), QF_WEIGHT_units_lbm_in, MASSPR_NO_LIMIT);
        Norvik::OM::Set* set = OM_create_tag_set();
        OM_insert_into_tag_set(set, cart->tag());
        journal().clear();
        hx::user().set("Maximum", c.maximum).set("Minimum", c.minimum).press("OK");
        // A refusal shows a message box, which takes the answer, and leaves the dialog open, so a
        // Cancel is needed to end it.
        if (c.refused) hx::user().answer(1).press("Cancel");
        EXPECT_EQ(UI_WEIGHT__create_limit_dialog(set, "Enter weight limits for the work part"), c.refused ? -3 : -2);
        EXPECT_EQ(journal().count("message") > 0, c.refused);
        EXPECT_DOUBLE_EQ(MASSPR_ask_minimum_limit(cart->tag()), c.stored_minimum);
        EXPECT_DOUBLE_EQ(MASSPR_ask_maximum_limit(cart->tag()), c.stored_maximum);
        OM_delete_object(set);
    }
}

TEST_F(WeightDialogsTest, ListLimitsStoresNothing) {
    Norvik::OM::Set* set = OM_create_tag_set();
    OM_insert_into_tag_set(set, cart->tag());
    // List Limits writes to the listing without ending the dialog or storing the typed 7; the
    // Cancel after it then drops the value.
    hx::user().set("Maximum", "7").press("List Limits").press("Cancel");
    EXPECT_EQ(UI_WEIGHT__create_limit_dialog(set, "Enter weight limits for the work part"), -3);
    EXPECT_DOUBLE_EQ(MASSPR_ask_maximum_limit(cart->tag()), MASSPR_NO_LIMIT);
    EXPECT_TRUE(listed("Weight limits"));
    OM_delete_object(set);
}

}  // namespace
