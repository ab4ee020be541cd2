/*
 * Records a balance baseline before a test and reports imbalances afterwards, with the latest
 * journal entries on failure.
 */
#include "support/host_fixture.h"

void HostTest::SetUp() { hx::record_balance_baseline(); }

void HostTest::TearDown() {
    for (const auto& problem : hx::check_balance(skipped_)) ADD_FAILURE() << "not balanced: " << problem;
    if (HasFailure()) std::fprintf(stderr, "last journal entries:\n%s", hx::journal().tail(12).c_str());
}
