// The fault table: what a host function answers when a fault in return form
// comes due on it, by its result as defined or as declared beside it.
#include <functional>
#include <string>

#include "hxcore/error.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_components.h"
#include "hxdialog/ui_special.h"
#include "hxmodel/modifysrf.h"
#include "hxundo/undo_keld.h"
#include "support/host_fixture.h"

namespace {

// Host functions as the stand-in defines them, one of each result the
// default rule reads from the definition.
int TEST_fault_status(int object) { return hx::recorded<int>(HX_CALL_SITE("TEST_fault_status"), object); }
logical TEST_fault_is(int object) { return hx::recorded<logical>(HX_CALL_SITE("TEST_fault_is"), object); }
void TEST_fault_draw(int object) { hx::recorded<void>(HX_CALL_SITE("TEST_fault_draw"), object); }

constexpr int kCode = 9;

enum class Then {
    answers,        // the fault fires and the call answers `answer`
    fires_nothing,  // no fault point: the call answers as it normally does (`answer`)
    refused,        // the fault is refused; the call runs as it normally does
};

struct FaultRow {
    const char* what;
    const char* function;
    std::function<long long()> call;  // one call of `function`; its answer
    Then then;
    long long answer;
};

MODIFYSRF_data_t* made_record = nullptr;

const FaultRow fault_rows[] = {
    {"status_answers_the_code", "TEST_fault_status", [] { return TEST_fault_status(1); }, Then::answers, kCode},
    {"logical_answers_false", "TEST_fault_is", [] { return TEST_fault_is(1); }, Then::answers, 0},
    // A kind: 0 is no kind, where the code would be one.
    {"declared_value_answers_its_failure_value", "MT_ask_component_type",
     [] { return MT_ask_component_type(MT_EXPRESSION_FIELD_COMPONENT); }, Then::answers, 0},
    // With no special mode begun it answers 1; a fault would answer the code.
    {"gives_back_fires_nothing", "qjUIendSpecial", [] { return qjUIendSpecial(); }, Then::fires_nothing, 1},
    {"gives_back_mode_fires_nothing", "MODIFYSRF_init_api_data",
     [] {
         MODIFYSRF_data_t* none = nullptr;
         return MODIFYSRF_init_api_data(MODIFYSRF_INIT_FREE, 0, &none);
     },
     Then::fires_nothing, 0},
    {"other_mode_stays_a_fault_point", "MODIFYSRF_init_api_data",
     [] { return MODIFYSRF_init_api_data(MODIFYSRF_INIT_CREATE, 0, &made_record); }, Then::answers, kCode},
    // Making a live partition current cannot fail; naming one that is gone can.
    {"gives_back_state_fires_nothing", "UNDO_KELD_set_current_partition",
     [] { return UNDO_KELD_set_current_partition(UNDO_KELD_DEFAULT_PARTITION); }, Then::fires_nothing, 0},
    {"other_state_stays_a_fault_point", "UNDO_KELD_set_current_partition",
     [] { return UNDO_KELD_set_current_partition(UNDO_KELD_DEFAULT_PARTITION + 1000); }, Then::answers, kCode},
    {"void_is_refused", "TEST_fault_draw",
     [] {
         TEST_fault_draw(1);
         return 0;
     },
     Then::refused, 0},
};

class FaultTableTest : public HostTest, public ::testing::WithParamInterface<FaultRow> {};

TEST_P(FaultTableTest, ReturnFormFaultAnswersTheTableRow) {
    const FaultRow& row = GetParam();
    made_record = nullptr;
    hx::fail_nth_call(row.function, 1, kCode, hx::FailMode::return_code);
    EXPECT_EQ(row.call(), row.answer);
    EXPECT_EQ(journal().count("fault"), row.then == Then::answers ? 1u : 0u);
    const auto refused = hx::take_refused_fault();
    if (row.then == Then::refused) {
        ASSERT_TRUE(refused.has_value());
        EXPECT_EQ(*refused, std::string("fail-call ") + row.function + " 1 9 return: " + row.function +
                                " has no result to answer a failure with; fail it with throw");
        EXPECT_EQ(journal().count("fault.refused"), 1u);
    } else {
        EXPECT_FALSE(refused.has_value()) << *refused;
    }
    EXPECT_EQ(made_record, nullptr) << "a failed creation handed out a record";
}

INSTANTIATE_TEST_SUITE_P(Rows, FaultTableTest, ::testing::ValuesIn(fault_rows),
                         [](const auto& info) { return std::string(info.param.what); });

class FaultTableAnyCallTest : public HostTest {};

// The sweep's return form on the n-th host call: a call without a result is
// no return-form point, so the fault waits for the next call that has one.
TEST_F(FaultTableAnyCallTest, ReturnFormPassesOverCallsWithoutResult) {
    hx::fail_nth_host_call(1, kCode, hx::FailMode::return_code);
    TEST_fault_draw(1);
    EXPECT_EQ(journal().count("fault"), 0u);
    EXPECT_EQ(TEST_fault_status(1), kCode);
    EXPECT_EQ(TEST_fault_status(2), 0);
    EXPECT_EQ(journal().count("fault"), 1u);
    EXPECT_FALSE(hx::take_refused_fault().has_value());
}

TEST_F(FaultTableAnyCallTest, ThrowFormStillFiresOnCallsWithoutResult) {
    hx::fail_nth_host_call(1, kCode, hx::FailMode::throw_exception);
    EXPECT_THROW(TEST_fault_draw(1), Norvik::Error::Exception);
    EXPECT_EQ(TEST_fault_status(1), 0);
}

// What the designer or the host does directly is no fault point, neither
// counted nor failed; library code the host calls back meanwhile is.
TEST_F(FaultTableAnyCallTest, SuspendedCallsAreNoFaultPointsButTheLibrarysCallbacksAre) {
    const long long points_before = hx::host_call_count();
    hx::fail_nth_host_call(2, kCode, hx::FailMode::return_code);
    {
        const hx::FaultsSuspended designer;
        EXPECT_EQ(TEST_fault_status(1), 0);
        EXPECT_EQ(TEST_fault_status(2), 0);
        {
            const hx::FaultsResumed library_callback;
            EXPECT_EQ(TEST_fault_status(3), 0) << "the first point";
        }
        EXPECT_EQ(TEST_fault_status(4), 0);
    }
    EXPECT_EQ(journal().count("fault"), 0u);
    EXPECT_EQ(TEST_fault_status(5), kCode) << "the second point";
    EXPECT_EQ(hx::host_call_count() - points_before, 2);
}

// The default rule reads the result from the definition's signature as the
// compiler spells it.
TEST(FaultTableSignature, ResultIsReadFromTheDefinition) {
    using hx::FunctionResult;
    struct Case {
        const char* signature;
        const char* name;
        FunctionResult result;
    };
    const Case cases[] = {
        {"int JQ_BODY_ask_faces(tag_t, int*, tag_t**)", "JQ_BODY_ask_faces", FunctionResult::status},
        {"logical EXP_is_exp_locked(tag_t)", "EXP_is_exp_locked", FunctionResult::logical},
        {"void MT_free(void*)", "MT_free", FunctionResult::none},
        {"void* MT_ask_data(int)", "MT_ask_data", FunctionResult::value},
        {"static Norvik::X* Norvik::X::with(int)", "Norvik::X::with", FunctionResult::value},
        {"void Norvik::X::Go() const", "Norvik::X::Go", FunctionResult::none},
        {"int {anonymous}::TEST_x(int)", "TEST_x", FunctionResult::status},
        {"logical (anonymous namespace)::TEST_x(int)", "TEST_x", FunctionResult::logical},
        // A helper that makes the call for another function: the C++ type decides.
        {"void {anonymous}::draw(const char*, double*)", "DSS_draw_arrow", FunctionResult::unknown},
        {"int TEST_xy(int)", "TEST_x", FunctionResult::unknown},
    };
    for (const Case& c : cases) EXPECT_EQ(hx::result_of_signature(c.signature, c.name), c.result) << c.signature;
}

}  // namespace
