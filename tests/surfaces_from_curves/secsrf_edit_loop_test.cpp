// The classic section-surface edit: the Edit Section dialog's buttons and
// rho items, the actions on strings, spine and laws, and what OK and Cancel
// leave in the feature.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_inspect.h"
#include "hxfeature/secsrf_parms.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/update.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "surfaces_from_curves/secsrf_bridge.h"
#include "surfaces_from_curves/secsrf_edit_actions.h"
#include "surfaces_from_curves/secsrf_edit_section.h"
#include "surfaces_from_curves/secsrf_fixture.h"

namespace {

using namespace brevel::secsrf;
using P = Norvik::SECSRF_feature_parms;

// Drives the edit loop of a section-surface feature with a scripted user and checks the dialog
// while it is open and the feature once it has closed. A typical test builds its feature with
// section(), queues presses, typed values and inspections, and then calls edit() or a single edit
// action, which works through that queue in order. Whatever a test wants to see in the open dialog
// therefore has to be queued before the loop starts. Host calls and messages are read back from
// the journal, and frec and p point at the feature built last.
class SecsrfEditLoopTest : public SecsrfTest {
protected:
    void SetUp() override {
        SecsrfTest::SetUp();
        // Both objects outlive a single edit, so a rho remembered in one test could otherwise show
        // up in the next.
        edit_shared() = EditShared{};
        law_values() = LawValues{};
    }
    // A section feature of the method with `strings` control strings (one
    // curve each) and these integers.
    Norvik::FEATURE_RECORD* section(int method, int section_type = 1, int strings = 0, std::vector<int> ints = {0, 1},
                                    const char* rho = "") {
        int block[SECSRF_int_values] = {};
        double doubles[SECSRF_real_values] = {};
        CMP_profile_s none[SECSRF_string_slots] = {};
        double unread[SECSRF_real_values] = {};
        int error = 0;
        // The strings go in empty here and are attached further down. The flag before the rho text
        // is 1 for a text such as "0.3" and 0 for an empty one.
        SECSRF_create_frec(method, section_type, "0.01", *rho ? 1 : 0, rho, nullptr, nullptr, nullptr, none, nullptr, 0,
                           nullptr, 0, 1, nullptr, block, doubles, nullptr, &frec, unread, &error);
        EXPECT_EQ(error, 0);
        p = hx::secsrf::parms_of(frec);
        // Replaces the integers stored at creation, so a test can give the feature an array
        // shorter than the four entries that removing a spine leaves.
        OM_set_ints(p, P::i_valuesAttId, static_cast<int>(ints.size()), ints.data());
        std::vector<void*> profiles;
        for (int i = 0; i < strings; ++i) {
            CMP_profile_s slot{};
            // String i takes curves[i], so a test with three strings can pick curves[7] as a
            // replacement that is not yet in use.
            CMP_set_cmp_from_tags(1, 1, 1, &curves[i], nullptr, &slot);
            CM_profile* stored = CMP_set_cm_from_cmp(&slot, 0, 0, frec, 0.01, 1);
            // The slot only carries the curve into the stored profile and is freed in the same
            // pass; the stored profile is linked to the feature and stays as its string.
            CMP_free_cmp_profile(&slot);
            CMP_fix_up_links(CMP_LINK, frec, stored);
            profiles.push_back(stored);
        }
        if (strings > 0) OM_set_pointers(p, P::control_curvesAttId, strings, profiles.data());
        // Later journal checks must see only what the edit did, not the building of the feature.
        journal().clear();
        return frec;
    }
    // Copies the array at its current length, so a comparison also catches a change in the number
    // of integers.
    std::vector<int> ints() const {
        const int* v = static_cast<const int*>(p->i_values.elements);
        return {v, v + p->i_values.length};
    }
    // The loop's status has to be 0 for Cancel as well as for OK; how the user left comes back
    // only in the response.
    int edit() {
        int response = 0;
        EXPECT_EQ(edit_loop(frec, &response), 0);
        return response;
    }
    static double value_of(Norvik::EXP_expression* object) {
        double value = 0;
        EXP_ask_value_of_exp(EXP_ask_exp_of_object(object), &value);
        return value;
    }
    Norvik::FEATURE_RECORD* frec = nullptr;
    P* p = nullptr;
};

TEST_F(SecsrfEditLoopTest, AClaySweeperShowsOneButtonPerControlString) {
    section(24, 1, 3);
    hx::user().inspect([] {
        const auto d = hx::dialog::current();
        EXPECT_EQ(d.title, "Edit Section");
        EXPECT_EQ(d.at(0).label, "Replace Control String");
        EXPECT_EQ(d.at(1).label, "Start Edge");
        EXPECT_EQ(d.at(2).label, "End Edge");
        EXPECT_EQ(d.at(3).label, "Sweeper Shape");
        EXPECT_EQ(d.item("Replace Spine String").kind, MT_BUTTON_ITEM);
        EXPECT_EQ(d.item("Section Type (U-Direction)").kind, MT_LABEL_ITEM);
    });
    hx::user().press("Cancel");
    EXPECT_EQ(edit(), MT_CANCEL_RESPONSE);
}

TEST_F(SecsrfEditLoopTest, ALabelListIsNeverReadPastItsEnd) {
    // The return value tells how many entries may be read. Method 14 asked for 6 labels gives 2,
    // method 24 asked for 3 gives all 3, and the unknown method 99 gives 0.
    const char* labels[8] = {};
    EXPECT_EQ(control_string_labels(14, 6, labels, 8), 2) << "the host's count above the list";
    EXPECT_STREQ(labels[1], "End Edge");
    EXPECT_EQ(control_string_labels(24, 3, labels, 8), 3);
    EXPECT_STREQ(labels[2], "Sweeper Shape");
    EXPECT_EQ(control_string_labels(99, 3, labels, 8), 0);
}

TEST_F(SecsrfEditLoopTest, RhoDefinitionMethodsMapToTheDialogsOptions) {
    // Methods 1, 4 and 5 have an option each, while 0 and 3 fall back to option 0, the one method
    // 1 uses.
    const int cases[][2] = {{1, 0}, {4, 1}, {5, 2}, {0, 0}, {3, 0}};
    for (const auto& c : cases) EXPECT_EQ(rho_option_of(c[0]), c[1]) << c[0];
}

TEST_F(SecsrfEditLoopTest, LeastTensionGreysBothRhoItemsAndConstantRestoresTheRememberedValue) {
    section(10, 1, 2, {0, 1}, "0.3");
    // This 0.6 is never confirmed with OK, so returning to Constant has to show the 0.3 the
    // feature was built with.
    hx::user().set("Constant Rho", "0.6");
    hx::user().choose("Method", {"Least Tension"});
    hx::user().inspect([] {
        const auto d = hx::dialog::current();
        EXPECT_FALSE(d.item("Constant Rho").sensitive);
        EXPECT_FALSE(d.item("Rho Law").sensitive);
    });
    hx::user().choose("Method", {"Constant"});
    hx::user().inspect([] {
        const auto d = hx::dialog::current();
        EXPECT_TRUE(d.item("Constant Rho").sensitive);
        EXPECT_EQ(d.item("Constant Rho").value, "0.3");
    });
    hx::user().choose("Method", {"General"});
    hx::user().inspect([] { EXPECT_TRUE(hx::dialog::current().item("Rho Law").sensitive); });
    hx::user().press("Cancel");
    EXPECT_EQ(edit(), MT_CANCEL_RESPONSE);
}

// The flags are the third and fourth integers. {0, 1, 0, 0} becomes {0, 1, 1, 1}, while {0, 1, 1,
// 0} already holds a nonzero flag and stays as it is. The version moves from 2 to 4 only where the
// array had to grow.
TEST_F(SecsrfEditLoopTest, RemovingTheSpineOfABridgeSetsTheNoSpineFlagsOnlyFromZero) {
    struct Case {
        std::vector<int> ints;
        std::vector<int> stored;
        int version;
    };
    const Case cases[] = {
        {{0, 1, 0, 0}, {0, 1, 1, 1}, 2},
        {{0, 1, 1, 0}, {0, 1, 1, 0}, 2},
        {{0, 1}, {0, 1, 1, 1}, 4},  // a short array is lengthened, the version raised
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ints.size());
        section(21, 1, 2, c.ints);
        p->version = 2;
        hx::user().answer(3);  // OK without a spine
        int status = 0;
        // Starts as true so that the check below proves the call cleared it.
        bool respecify = true;
        SECSRF_replace_spine(frec, &respecify, &status);
        EXPECT_EQ(status, 3);
        EXPECT_FALSE(respecify);
        EXPECT_EQ(p->spine_curve, nullptr);
        EXPECT_EQ(ints(), c.stored);
        EXPECT_EQ(p->version, c.version);
    }
}

TEST_F(SecsrfEditLoopTest, ARhoLawOutsideTheSectionsRangeIsRefused) {
    struct Case {
        int section_type;
        const char* message;  // null: accepted
    };
    // The law typed below is 0.8 at both ends: above the 0.75 limit of type 1, but accepted for
    // type 0.
    const Case cases[] = {{1, "Rho must be between 0.0001 and 0.75"}, {0, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section_type);
        section(10, c.section_type, 2);
        hx::user().type({"0.8", "0.8"});
        // Only the refused law asks these questions; in the accepted case the answers would be
        // left over in the script.
        if (c.message) hx::user().answer(1).answer(2);  // the message's OK; the edit asked again, left
        int status = 0;
        SECSRF_edit_rho_law(frec, 0, &status);
        if (c.message) {
            EXPECT_TRUE(journal().contains_fields("message", {"message", "", c.message}));
            EXPECT_EQ(status, 1);
        } else {
            EXPECT_FALSE(journal().contains("message"));
            EXPECT_EQ(status, 3);
            EXPECT_NE(p->rho_law_parm, nullptr);
        }
    }
}

TEST_F(SecsrfEditLoopTest, AToleranceBelowTheKernelResolutionKeepsTheLoopAndTheStoredValue) {
    section(24, 1, 3);
    // The host call reports 0.05 through its output argument, so the untouched 0.01 of the feature
    // is already too small when OK is pressed.
    hx::program("KI_oumodp").returns(0).out(1, 0.05);
    // The answer closes the message. The dialog has to stay up after it, or the inspection and the
    // Cancel queued next would not be reached.
    hx::user().press("OK").answer(1);
    hx::user().inspect([] { EXPECT_EQ(hx::dialog::current().item("G0").value, "0.01"); });
    hx::user().press("Cancel");
    EXPECT_EQ(edit(), MT_CANCEL_RESPONSE);
    EXPECT_TRUE(journal().contains_fields("message", {"message", "", "Distance tolerance too small"}));
    EXPECT_DOUBLE_EQ(value_of(p->tol_exp), 0.01);
    EXPECT_FALSE(UPDATE_is_object_logged(FREC_ask_feature_tag(frec)));
}

TEST_F(SecsrfEditLoopTest, OkWritesTheEditedValuesAndLogsTheUpdate) {
    section(10, 1, 2, {0, 1}, "0.3");
    // Lowered so that the check for 1 after OK shows that writing the values raises the version.
    p->version = 0;
    hx::user().set("Constant Rho", "0.6");
    hx::user().inspect([] {
        // The fitting type's box has no label of its own: the one after "Degree".
        const auto d = hx::dialog::current();
        // A position can be looked up only once the dialog is open, so the choice and the OK press
        // are queued from inside the inspection.
        const int degree = d.item("Degree").position;
        hx::user().choose(degree + 1, {"Quintic"});
        hx::user().press("OK");
    });
    EXPECT_EQ(edit(), MT_OK_RESPONSE);
    EXPECT_EQ(p->version, 1);
    // Quintic is stored as 1 in the first integer, which section() had set to 0.
    EXPECT_EQ(ints()[0], 1);
    EXPECT_EQ(p->rho_defn_method, 1);
    EXPECT_DOUBLE_EQ(value_of(p->const_rho_exp), 0.6);
    EXPECT_DOUBLE_EQ(edit_shared().remembered_rho, 0.6);
    EXPECT_TRUE(UPDATE_is_object_logged(FREC_ask_feature_tag(frec)));
}

TEST_F(SecsrfEditLoopTest, OkWritesTheSideAFlangeReversedOrACircleTypeChose) {
    struct Case {
        int method;
        const char* circle_type;  // method 19's choice; null: press "Reverse Side of Face"
        int side;
    };
    // One press of the reverse button gives side -1. For method 19 the side follows from the
    // circle type: -1 for Cover Arc, 1 for Fillet Arc.
    const Case cases[] = {{17, nullptr, -1}, {19, "Cover Arc", -1}, {19, "Fillet Arc", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        section(c.method, 1, 1);
        if (c.circle_type == nullptr) {
            hx::user().press("Reverse Side of Face").press("OK");
        } else {
            // Captured by value, since the callback runs later, inside edit().
            const char* type = c.circle_type;
            hx::user().inspect([type] {
                // The radio box has no label of its own: the one after its label item.
                const int label = hx::dialog::current().item("Circle Creation Type").position;
                hx::user().choose(label + 1, {type}).press("OK");
            });
        }
        EXPECT_EQ(edit(), MT_OK_RESPONSE);
        EXPECT_EQ(p->side, c.side);
    }
}

TEST_F(SecsrfEditLoopTest, CancelAfterReplacingAStringLeavesTheFeatureAsItWas) {
    section(24, 1, 3);
    // Remembers the address of the stored string. Cancel must bring back this very object, not an
    // equal copy, so the edit may not delete it while the dialog can still be cancelled.
    CM_profile* const first = static_cast<CM_profile* const*>(p->control_curves.elements)[0];
    hx::user().press("Start Edge");
    hx::user().select({curves[7]});
    // Without this look into the open dialog the test would also pass if the pick had changed
    // nothing.
    hx::user().inspect([this, first] {
        EXPECT_NE(static_cast<CM_profile* const*>(p->control_curves.elements)[0], first) << "replaced at once";
    });
    hx::user().press("Cancel");
    EXPECT_EQ(edit(), MT_CANCEL_RESPONSE);
    ASSERT_EQ(p->control_curves.length, 3);
    EXPECT_EQ(static_cast<CM_profile* const*>(p->control_curves.elements)[0], first);
}

// A host error as the replaced string is deleted fails the edit: the feature
// goes back to its own string and the picked one goes (the fixture's
// balance checks find no stored string that no feature keeps).
TEST_F(SecsrfEditLoopTest, AHostErrorReplacingAStringTakesTheEditBack) {
    section(24, 1, 3);
    CM_profile* const first = static_cast<CM_profile* const*>(p->control_curves.elements)[0];
    hx::user().press("Start Edge");
    hx::user().select({curves[7]});
    // Only the first deletion fails. No button is queued after the pick, because the exception
    // itself has to end the loop.
    hx::fail_nth_call("CMP_delete_profile", 1, 81, hx::FailMode::throw_exception);
    int response = 0;
    EXPECT_THROW(edit_loop(frec, &response), Norvik::Error::Exception);
    ASSERT_EQ(p->control_curves.length, 3);
    EXPECT_EQ(static_cast<CM_profile* const*>(p->control_curves.elements)[0], first);
}

}  // namespace
