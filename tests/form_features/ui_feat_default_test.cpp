// Customer-default lookup: a read value, the first warning and its buttons,
// a warning per failure until the user suppresses it, then one log line per
// failure, and the host's answer passed through unchanged.
#include <gmock/gmock.h>

#include <ostream>
#include <string>
#include <vector>

#include "form_features/ui_feat_default.h"
#include "hxdefaults/cd.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

constexpr const char* kTitle = "Customer Defaults Error";
// Button numbers start at 1, which leaves 0 free for the lookup table to mean that no dialog is
// expected.
constexpr int kFirstButton = 1, kSuppressButton = 2;

class UiFeatDefaultTest : public HostTest {
protected:
    // These are the fields of one "message" entry in order: kind, title, then three text lines.
    // The key stands at index 3, and WarnsUntilSuppressed reads it from there.
    std::vector<std::string> warning(const std::string& key) {
        return {"error", kTitle, "Unable to load Customer Default value:", key, "Default value will be used instead."};
    }
    // The whole line is compared, newline included, so a key that only begins like another one is
    // not counted for it.
    std::size_t log_lines(const std::string& key) {
        std::size_t n = 0;
        for (const auto& e : journal().named("syslog"))
            if (e.fields.at(0) == "Unable to load Customer Default value: " + key + "\n") ++n;
        return n;
    }
};

TEST_F(UiFeatDefaultTest, KnownKeyIsReadWithoutAWord) {
    hx::set_customer_default("Model_BlendRadius_MU", 4.5);
    // Starts at a number other than the stored 4.5, so the check below shows that the lookup wrote
    // the value.
    double value = 1.0;
    EXPECT_EQ(UI_FEAT_get_default("Model_BlendRadius_MU", cdUI_REAL, &value, true), CDUI_READ);
    EXPECT_EQ(value, 4.5);
    EXPECT_EQ(journal().count("message"), 0u);
    EXPECT_TRUE(journal().contains_fields("cdUIgetDefault", {"\"Model_BlendRadius_MU\"", "1", "0"}));
}

// One sequence of failed lookups: each with its warn flag and the user's
// answer to the warning it shows (0: no warning expected); then the keys
// the user was warned about and those written to the log. Each sequence
// runs in a process of its own, as the warning state lives with the library.
struct Lookup {
    const char* key;
    bool warn;
    int answer;
};
struct LookupCase {
    const char* name;
    std::vector<Lookup> lookups;
    std::vector<std::string> warned_keys;
    std::vector<std::string> logged_keys;
};

// GoogleTest finds this by argument-dependent lookup. Without it a failing case would be printed
// as raw bytes instead of by its name.
void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

class FailedLookupTest : public UiFeatDefaultTest, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(FailedLookupTest, WarnsUntilSuppressed) {
    const LookupCase& c = GetParam();
    for (const auto& l : c.lookups) {
        // The answer is queued first because the dialog runs inside the lookup call.
        if (l.answer != 0) hx::user().answer(l.answer);
        // A fresh 7.0 for each lookup shows that a failed one leaves the caller's default
        // untouched.
        double value = 7.0;
        EXPECT_EQ(UI_FEAT_get_default(l.key, cdUI_REAL, &value, l.warn), CDUI_NOT_READ) << l.key;
        EXPECT_EQ(value, 7.0) << l.key;
    }
    std::vector<std::string> warned;
    for (const auto& e : journal().named("message")) warned.push_back(e.fields.at(3));
    // Comparing whole vectors also fixes the order and the count, so a repeated or extra warning
    // fails here.
    EXPECT_EQ(warned, c.warned_keys);
    for (const auto& key : c.warned_keys) EXPECT_TRUE(journal().contains_fields("message", warning(key))) << key;
    for (const auto& key : c.logged_keys) EXPECT_EQ(log_lines(key), 1u) << key;
    // With one line per expected key checked above, an equal total leaves no room for a line about
    // any other key.
    EXPECT_EQ(journal().count("syslog"), c.logged_keys.size());
}

// In the last sequence Missing_A is answered with button 2. Missing_B and Missing_C then show no
// dialog and give one log line each, while Missing_D, with its warn flag off, gives neither. The
// first sequence shows that a silent failure does not use up the first warning.
INSTANTIATE_TEST_SUITE_P(
    Sequences, FailedLookupTest,
    ::testing::Values(
        LookupCase{"NoWarningAskedKeepsTheFirstWarning",
                   {{"Missing_A", false, 0}, {"Missing_B", true, kFirstButton}}, {"Missing_B"}, {}},
        LookupCase{"TwoFailuresShowTwoDialogs",
                   {{"Missing_A", true, kFirstButton}, {"Missing_B", true, kFirstButton}}, {"Missing_A", "Missing_B"}, {}},
        LookupCase{"SuppressedWarningsGoToTheLog",
                   {{"Missing_A", true, kSuppressButton}, {"Missing_B", true, 0}, {"Missing_C", true, 0}, {"Missing_D", false, 0}},
                   {"Missing_A"}, {"Missing_B", "Missing_C"}}),
    [](const ::testing::TestParamInfo<LookupCase>& info) { return std::string(info.param.name); });

TEST_F(UiFeatDefaultTest, WarningOffersSuppression) {
    hx::user().answer(kFirstButton);
    double value = 2.0;
    UI_FEAT_get_default("Missing_A", cdUI_REAL, &value, true);
    const auto calls = journal().named("mtErrorDialog");
    // An ASSERT, because the lines below index calls[0] and must not run on an empty list.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].fields.at(0), "\"Customer Defaults Error\"");
    EXPECT_EQ(calls[0].fields.at(2), "3");
    EXPECT_EQ(calls[0].fields.at(3), "1");
}

TEST_F(UiFeatDefaultTest, HostAnswerPassesThrough) {
    struct Case {
        int host_answer;
        bool warned;
    };
    // Only a plain CDUI_READ stays silent. CDUI_READ_FOR_ANY_UNITS warns just as the failure code
    // -7 does, though the caller gets either back unchanged.
    for (const Case c : {Case{CDUI_READ_FOR_ANY_UNITS, true}, Case{-7, true}, Case{CDUI_READ, false}}) {
        SCOPED_TRACE(c.host_answer);
        // The message count is per case; without clearing, the second case would find two messages
        // instead of one.
        journal().clear();
        hx::program("cdUIgetDefault").returns(c.host_answer);
        // The first button keeps warnings on. Suppressing in the first case would send the second
        // one's warning to the log and leave its message count at 0.
        if (c.warned) hx::user().answer(kFirstButton);
        double value = 1.0;
        EXPECT_EQ(UI_FEAT_get_default("Any_Key", cdUI_REAL, &value, true), c.host_answer);
        EXPECT_EQ(journal().count("message"), c.warned ? 1u : 0u);
    }
}

TEST_F(UiFeatDefaultTest, NullKeyOrValueIsRefused) {
    double value = 3.0;
    EXPECT_EQ(UI_FEAT_get_default(nullptr, cdUI_REAL, &value, true), UI_FEAT_ERR_BAD_ARGUMENT);
    EXPECT_EQ(UI_FEAT_get_default("Model_BlendRadius_MU", cdUI_REAL, nullptr, true), UI_FEAT_ERR_BAD_ARGUMENT);
    EXPECT_EQ(value, 3.0);
    // A count of 0 shows that the arguments are refused before the host is asked, and the warn
    // flag brings up no dialog for them either.
    EXPECT_EQ(journal().count("cdUIgetDefault"), 0u);
    EXPECT_EQ(journal().count("message"), 0u);
}

}  // namespace
