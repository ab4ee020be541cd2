// The parameter steps of the section surface: rho bounds by section type,
// the radius dialog with its law button and the range checks of typed
// values and laws, and the side of the point-radius-angle method.
#include <gmock/gmock.h>

#include <string>

#include "hxdialog/mt_inspect.h"
#include "hxmodel/secsrf_feature.h"
#include "hxmodelgeom/law.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "surfaces_from_curves/secsrf_fixture.h"
#include "surfaces_from_curves/secsrf_parm_steps.h"

namespace {

using namespace brevel::secsrf;

// Runs the steps that ask for rho, a radius or its law, and the side of a face, and then the
// confirmation that chooses among traced solutions, with the answers scripted in advance. The
// parameter steps write into a Cycle, whose response tells whether the user finished or cancelled,
// and the radius law is also remembered in parameter_memory(), which SetUp resets. A refused input
// brings up a message and the step goes on asking, so such a script needs an answer for the
// message before its next input. Laws and face arrays stay with the Cycle until release() frees
// them.
class SecsrfParametersTest : public SecsrfTest {
protected:
    void SetUp() override {
        SecsrfTest::SetUp();
        parameter_memory() = ParameterMemory{};
    }
    // Compares whole fields, so a message that names other bounds does not count.
    bool message_shown(const std::string& line) const {
        for (const auto& e : hx::journal().named("message"))
            for (const auto& f : e.fields)
                if (f == line) return true;
        return false;
    }
    // The two ends are enough to tell the laws apart here. A missing law gives an empty list, so a
    // comparison fails instead of reading through null.
    static std::vector<double> values_of(const Norvik::MODL_law* law) {
        if (law == nullptr) return {};
        return {law->values[0], law->values[law->n - 1]};
    }
};

TEST_F(SecsrfParametersTest, AConstantRhoMustLieWithinTheBoundsOfItsSectionType) {
    struct Case {
        int section_type;
        const char* typed;
        bool accepted;
        const char* message;
    };
    // The bounds themselves are accepted, as 0.0001 and 0.9999 show for a conic. Cubic and quintic
    // sections stop at 0.75, so 0.76 is refused although a conic would take it.
    const Case cases[] = {
        {section_conic, "0.0001", true, "Rho must be between 0.0001 and 0.9999"},
        {section_conic, "0.9999", true, "Rho must be between 0.0001 and 0.9999"},
        {section_cubic, "0.75", true, "Rho must be between 0.0001 and 0.75"},
        {section_quintic, "0.76", false, "Rho must be between 0.0001 and 0.75"},
        {section_conic, "1", false, "Rho must be between 0.0001 and 0.9999"},
        {section_cubic, "0.00005", false, "Rho must be between 0.0001 and 0.75"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        journal().clear();
        hx::user().answer(5).type({c.typed});
        // A refused value costs one answer to close the message; the 0.5 typed next is what ends
        // up in rho_value.
        if (!c.accepted) hx::user().answer(1).type({"0.5"});
        Cycle cycle;
        cycle.section_type = c.section_type;
        ask_rho_data(cycle);
        EXPECT_EQ(cycle.response, response_ok);
        EXPECT_EQ(cycle.rho_method, 1);
        EXPECT_DOUBLE_EQ(cycle.rho_value, c.accepted ? std::stod(c.typed) : 0.5);
        EXPECT_EQ(message_shown(c.message), !c.accepted);
    }
}

TEST_F(SecsrfParametersTest, LeastTensionNeedsNoFurtherInput) {
    // This single answer has to finish the step with method 4, without a value being typed.
    hx::user().answer(6);
    Cycle cycle;
    ask_rho_data(cycle);
    EXPECT_EQ(cycle.response, response_ok);
    EXPECT_EQ(cycle.rho_method, 4);
    EXPECT_FALSE(journal().contains("gt118"));
}

TEST_F(SecsrfParametersTest, ARadiusLawWithinItsRangeReplacesTheConstantRadius) {
    hx::user().press("Use Radius Law").type({"2", "8"}).press("OK");
    Cycle cycle;
    ask_radius_data(cycle);
    EXPECT_EQ(cycle.response, response_ok);
    EXPECT_EQ(values_of(cycle.radius_law), (std::vector<double>{2, 8}));
    // Both ends are also kept outside the cycle, apart from the law that release() frees.
    EXPECT_EQ(parameter_memory().radius_law[0], 2);
    EXPECT_EQ(parameter_memory().radius_law[1], 8);
    release(cycle);
}

TEST_F(SecsrfParametersTest, ARadiusOfZeroIsRefusedTypedOrAsALaw) {
    // The law from 0 is refused and the dialog shows again; a typed 0 keeps
    // the radius before.
    hx::user().press("Use Radius Law").type({"0", "5"}).answer(1);
    hx::user().set("Radius", "0").answer(1);
    // The callback fills this through a reference, so it has to live until the step returns.
    std::string shown_after_refusal;
    hx::user().inspect([&] { shown_after_refusal = hx::dialog::current().items.at(0).value; }).press("OK");
    Cycle cycle;
    ask_radius_data(cycle);
    EXPECT_EQ(cycle.response, response_ok);
    EXPECT_EQ(journal().count("message"), 2u);
    EXPECT_TRUE(message_shown("Radius must be greater than zero"));
    // A constant radius also comes back as a law, with the same value at both ends: the 1 that
    // stood there before the 0 was typed.
    EXPECT_EQ(values_of(cycle.radius_law), (std::vector<double>{1, 1}));
    EXPECT_EQ(std::stod(shown_after_refusal), 1);
    release(cycle);
}

TEST_F(SecsrfParametersTest, ALawThatCannotBeRegisteredOnTheSpineIsReportedAndAskedAgain) {
    // Only the next registration fails, so the law from 3 to 4 is turned down and 5 to 6 goes
    // through. The second pair is typed without another press of the button, because the law step
    // itself repeats.
    hx::program_next("MODL_law_sp_regist").returns(671050);
    hx::user().press("Use Radius Law").type({"3", "4"}).type({"5", "6"}).press("OK");
    Cycle cycle;
    ask_radius_data(cycle);
    EXPECT_TRUE(journal().contains_fields("error.print", {"671050"}));
    EXPECT_EQ(values_of(cycle.radius_law), (std::vector<double>{5, 6}));
    release(cycle);
}

TEST_F(SecsrfParametersTest, CancelInTheLawStepEndsTheRadiusDialogWithoutALaw) {
    // Cancel here leaves the radius dialog as well, so no further press is queued.
    hx::user().press("Use Radius Law").answer(2);
    Cycle cycle;
    ask_radius_data(cycle);
    EXPECT_EQ(cycle.response, response_cancel);
    EXPECT_EQ(cycle.radius_law, nullptr);
}

TEST_F(SecsrfParametersTest, ReversingTheSideTwiceRestoresIt) {
    for (const int presses : {1, 2}) {
        SCOPED_TRACE(presses);
        journal().clear();
        for (int i = 0; i < presses; ++i) hx::user().press("Reverse Side of Face");
        hx::user().press("OK");
        Cycle cycle;
        // Comes from SM_alloc because release() hands the array to SM_free.
        cycle.faces[0] = static_cast<tag_t*>(SM_alloc(sizeof(tag_t)));
        cycle.faces[0][0] = faces[0];
        cycle.face_count[0] = 1;
        ask_radius_angle_options(cycle);
        EXPECT_EQ(cycle.response, response_ok);
        EXPECT_EQ(cycle.side, presses == 1 ? -1 : 1);
        // Every arrow drawn is erased again.
        EXPECT_EQ(journal().count("b601"), journal().count("b609"));
        // The arrow is drawn once at the start and again after each reversal: one press gives 2
        // drawings, two presses give 3.
        EXPECT_EQ(journal().count("b601"), static_cast<std::size_t>(presses + 1));
        release(cycle);
    }
}

}  // namespace

namespace {

// Checks the confirmation of a trace, which returns 1 with response 3 when a solution is taken and
// 0 with response 2 when the user leaves.
class SecsrfConfirmTest : public SecsrfTest {
protected:
    // Traces with `solutions` answers; the user's answers are queued first.
    int trace(int solutions, int* response) {
        // The number of solutions has to be set before the trace runs. String, spine and law are
        // made for this one call and stay with the helper, which frees them before it returns.
        hx::secsrf::set_trace_solutions(solutions);
        CM_profile* string = hx::profile::new_stored({curves[0]});
        CM_profile* spine = hx::profile::new_stored({curves[1]});
        Norvik::MODL_law* law = MODL_law_create_constant(2.0, nullptr);
        double tolerance = 0.01;
        const int result = SECSRF_conf_trace(0, &tolerance, law, spine, string, 1, 1, &faces[0], response);
        MODL_law_pm_free(law);
        hx::profile::delete_stored(string);
        hx::profile::delete_stored(spine);
        return result;
    }
};

TEST_F(SecsrfConfirmTest, OneSolutionIsTakenWithoutAQuestion) {
    int response = 0;
    EXPECT_EQ(trace(1, &response), 1);
    EXPECT_EQ(response, 3);
    EXPECT_FALSE(journal().contains("gt101"));
}

TEST_F(SecsrfConfirmTest, ShowNextAfterTheLastOfThreeSolutionsShowsTheFirstAgain) {
    // Answer 6 shows the next solution and 5 accepts the one shown. The display goes 1, 2, 3 and
    // back to 1, which makes four questions and four drawn polylines.
    hx::user().answer(6).answer(6).answer(6).answer(5);
    int response = 0;
    EXPECT_EQ(trace(3, &response), 1);
    EXPECT_EQ(response, 3);
    EXPECT_EQ(journal().count("gt101"), 4u);
    EXPECT_EQ(journal().count("DSS_TEMP_display_polyline"), 4u);
}

TEST_F(SecsrfConfirmTest, LeavingTheQuestionGivesNoSolution) {
    // Leaves at the second of three solutions; the temporary display has to be cleared although
    // nothing was taken.
    hx::user().answer(6).answer(2);
    int response = 0;
    EXPECT_EQ(trace(3, &response), 0);
    EXPECT_EQ(response, 2);
    EXPECT_TRUE(journal().contains("DSS_ATTN_clear_all"));
}

}  // namespace
