// Picking components for weight work and the out-of-date checks before a
// calculation: the messages the user reads and what each answer lets go on.
#include <optional>
#include <string>
#include <vector>

#include "analysis/ui_weight.h"
#include "analysis/ui_weight_guards.h"
#include "analysis/weight_fixture.h"
#include "hxassemblyref/cset.h"
#include "hxassemblyref/occ.h"
#include "hxcore/error.h"
#include "hxcore/om_set.h"
#include "hxcore/om_tag_set.h"
#include "hxcore/sm.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"

namespace {

// Checks how components are picked for weight work and what the out-of-date checks ask before a
// calculation. A test marks components out of date, queues the button answers, calls the function
// and then reads the message boxes back from the journal. SetUp gives the work part just one
// component, the wheel, and the percentages expected in the messages depend on that count, so a
// test that adds components changes them. The journal grows through a test, so loops clear it
// before each case.
class WeightSelectTest : public WeightTest {
protected:
    void SetUp() override {
        WeightTest::SetUp();
        cart.emplace("cart");
        wheel = component(cart->tag(), "wheel");
    }
    // The lines of the newest message box titled `title` ("" when none showed).
    std::vector<std::string> message(const std::string& title) {
        std::vector<std::string> lines;
        // Each later match overwrites the one before, which leaves the newest. Field 1 is the
        // title and the text starts at field 2, so entries with fewer than two fields are passed
        // over before they are indexed.
        for (const auto& e : journal().named("message"))
            if (e.fields.size() > 1 && e.fields[1] == title) lines.assign(e.fields.begin() + 2, e.fields.end());
        return lines;
    }
    // Marks the occurrence out of date and also unloads the part it shows. The tests of the
    // components check that expect a message use this, while those of the assembly check set the
    // mark alone.
    static void set_closed(tag_t occurrence) {
        hx::part::set_out_of_date(occurrence, true);
        hx::part::change_part(hx::part::find_occurrence(occurrence)->child,
                              [](hx::part::PartRecord& p) { p.load_state = hx::part::LoadState::unloaded; }, "closed");
    }
    std::optional<FixturePart> cart;
    tag_t wheel = NULL_TAG;
};

TEST_F(WeightSelectTest, AssemblyCheckAnswers) {
    struct Case {
        const char* what;
        int answer;  // the button pressed: 1 Yes, 2 No, 3 the third
        bool goes_on;
        bool updated;
    };
    const Case cases[] = {
        {"Yes updates, then the calculation goes on", 1, true, true},
        {"No goes on without updating", 2, true, false},
        {"the third button refuses", 3, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Marked again for each case, because the Yes case updates the structure and so clears the
        // mark.
        hx::part::set_out_of_date(wheel, true);
        journal().clear();
        hx::user().answer(c.answer);
        EXPECT_EQ(UI_WEIGHT__check_assembly_up_to_date(cart->tag()), c.goes_on);
        // One component part of one: the percentage is not taken.
        const std::vector<std::string> lines = message("Update Structure");
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[1], "This represents 0% of the total number of component parts in the assembly.");
        // Only Yes clears the mark; No goes on with the component still out of date.
        EXPECT_EQ(hx::part::find_occurrence(wheel)->out_of_date, !c.updated);
        // The status area is cleared once whatever the answer, also when the check refuses.
        EXPECT_EQ(journal().count("mtClearStatusArea"), 1u);
    }
}

TEST_F(WeightSelectTest, NothingOutOfDateAsksNothing) {
    const tag_t axle = component(cart->tag(), "axle");
    // No answers are queued, since neither check may open a message box here.
    EXPECT_TRUE(UI_WEIGHT__check_assembly_up_to_date(cart->tag()));
    const tag_t picked[] = {wheel, axle};
    EXPECT_TRUE(UI_WEIGHT__check_components_up_to_date(cart->tag(), 2, picked));
    EXPECT_EQ(journal().count("message"), 0u);
}

TEST_F(WeightSelectTest, ComponentsCheckPercentageOfThePicked) {
    const tag_t axle = component(cart->tag(), "axle");
    // One of the two picked components is out of date, so the message must say 1 / 2 = 50% and use
    // the singular "component part that has".
    set_closed(wheel);
    const tag_t picked[] = {wheel, axle};
    hx::user().answer(3);
    EXPECT_FALSE(UI_WEIGHT__check_components_up_to_date(cart->tag(), 2, picked));
    const std::vector<std::string> lines = message("Update Components");
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "The selected components contain 1 component part that has potentially changed since the "
                        "assembly was last saved.");
    EXPECT_EQ(lines[1], "This represents 50% of the selected component parts.");
}

TEST_F(WeightSelectTest, PromotionsIgnoredIsAWarningAndGoesOn) {
    set_closed(wheel);
    hx::program("OCC_load_out_of_date_structure").throws(OCC_ERR_PROMOTIONS_IGNORED);
    const tag_t picked[] = {wheel};
    // The first answer is Yes to the update, the second closes the warning. Both boxes have the
    // same title, so message() returns the warning, the newer of the two, and it has a single
    // line.
    hx::user().answer(1).answer(1);
    EXPECT_TRUE(UI_WEIGHT__check_components_up_to_date(cart->tag(), 1, picked));
    const std::vector<std::string> lines = message("Update Components");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "These components contain some parts with promotions. These have been ignored.\n"
                        "This means parts of the components will still be out-of-date.");
    // The temporary component set is gone with the update.
    EXPECT_TRUE(hx::cset::sets_of(cart->tag()).empty());
}

TEST_F(WeightSelectTest, OtherUpdateErrorsPassOn) {
    hx::part::set_out_of_date(wheel, true);
    // Any error other than the ignored promotions must reach the caller, but the status area still
    // has to be cleared on the way out.
    hx::program("OCC_load_out_of_date_structure").throws(1);
    hx::user().answer(1);
    EXPECT_ANY_THROW(UI_WEIGHT__check_assembly_up_to_date(cart->tag()));
    EXPECT_EQ(journal().count("mtClearStatusArea"), 1u);
}

TEST_F(WeightSelectTest, SinglePickRefusesSeveral) {
    const tag_t axle = component(cart->tag(), "axle");
    const tag_t hub = component(cart->tag(), "hub");
    // Three components at once bring up the message; after its answer the pick is asked again and
    // accepts the hub alone.
    hx::user().select({wheel, axle, hub}).answer(1).select({hub});
    brevel::PickedComponents picked;
    EXPECT_EQ(UI_WEIGHT__select_single_component("cue", "title", &picked.disp_comps, &picked.work_comps), MENU_OK);
    EXPECT_EQ(message("Selected more than one component").at(0), "You have selected more than one component.");
    // A size of 1 shows that nothing from the refused pick of three stayed in the set.
    EXPECT_EQ(OM_sizeof_set(picked.disp_comps), 1);
    EXPECT_TRUE(OM_is_member_of_tag_set(picked.work_comps, hub));
}

TEST_F(WeightSelectTest, InContextOnlyBelowTheWorkOccurrence) {
    const tag_t frame = hx::part::create_part("frame");
    // This tag is the bolt's occurrence within the frame alone. The test needs the one seen from
    // the cart, which exists only once the frame is added there, and so asks for the children of
    // the frame's occurrence.
    const tag_t bolt = component(frame, "bolt");
    (void)bolt;
    tag_t instance = NULL_TAG;
    hx::part::add_component(cart->tag(), frame, hx::part::Component{}, &instance);
    const tag_t frame_occ = hx::part::occurrence_of_instance(instance, cart->tag(), NULL_TAG);
    tag_t* children = nullptr;
    ASSERT_EQ(OCC_ask_children_of_part_occ(frame_occ, &children), 1);
    const tag_t bolt_occ = children[0];
    // The array is the caller's to free, so the bolt's tag is copied out first.
    SM_free(children);
    struct Case {
        const char* what;
        tag_t occurrence;
        bool accepted;
    };
    const Case cases[] = {
        {"below the work occurrence", bolt_occ, true},
        {"the work occurrence itself", frame_occ, false},
        {"beside it", wheel, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UI_WEIGHT__is_below_work_occ(false, c.occurrence, const_cast<tag_t*>(&frame_occ)) != 0, c.accepted)
            << c.what;
}

}  // namespace
