// Host errors, the system log, assertions and environment variables.
#include "hxcore/environment.h"
#include "hxcore/error.h"
#include "support/host_fixture.h"

namespace {

// Checks how host errors reach a caller: ERROR_raise throws an exception, while internal errors,
// failed assertions and notes are recorded and the call returns. The records are read back from
// hx::system_log and from the event journal, which hold the same reports in different forms. Error
// texts and environment variables are programmed through the hx setters before the host calls that
// look them up.
class ErrorTest : public HostTest {};

TEST_F(ErrorTest, RaiseThrowsTheCodeWithFormattedTextAndLocation) {
    try {
        ERROR_raise("ui_gexp", 42, 670412, "UNDO_QJ_set_mark error: %d", 7);
        // Reached only when nothing was thrown; without it a raise that returned would pass the
        // test.
        FAIL();
    } catch (const Norvik::Error::Exception& e) {
        EXPECT_EQ(e.askCode(), 670412);
        EXPECT_EQ(e.askSyslogMessage(), "UNDO_QJ_set_mark error: 7");
        EXPECT_EQ(e.askLocations(), "ui_gexp:42");
    }
}

// Internal errors and failed assertions are reported to the system log with
// their source and line, and the caller goes on.
TEST_F(ErrorTest, InternalErrorsAreReportedAndReturn) {
    EXPECT_NO_THROW(ERROR_internal("dyncs_definitions", 131, "too long: %d", 134));
    EXPECT_NO_THROW(ERROR_assertion_failed("brevel_reg", 60, "registered"));  // checking level 0: nothing
    // The same assertion is reported once the level is 1, so two reports are expected from three
    // calls.
    MACH__checking_level = 1;
    EXPECT_NO_THROW(ERROR_assertion_failed("brevel_reg", 60, "registered"));
    const std::vector<std::string> reported = {"dyncs_definitions:131: too long: 134",
                                               "brevel_reg:60: assertion failed: registered"};
    EXPECT_EQ(hx::internal_errors(), reported);
    EXPECT_EQ(hx::system_log(), reported);
    // A journal event holds the text first and the place second, while a log line puts the place
    // in front.
    auto events = journal().named("error.internal");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].fields, (std::vector<std::string>{"too long: 134", "dyncs_definitions:131"}));
    EXPECT_EQ(events[1].fields, (std::vector<std::string>{"assertion failed: registered", "brevel_reg:60"}));
}

TEST_F(ErrorTest, NoteGoesToTheCapturedSystemLog) {
    ERROR_note("ui_feat", 9, "Why is cut feature enabled?");
    ASSERT_EQ(hx::system_log().size(), 1u);
    EXPECT_EQ(hx::system_log()[0], "ui_feat:9: Why is cut feature enabled?");
    EXPECT_TRUE(journal().contains("syslog", "cut feature"));
}

TEST_F(ErrorTest, SevereConvertsAForeignException) {
    Norvik::Error::Severe severe(std::runtime_error("bad_alloc somewhere"));
    EXPECT_EQ(severe.askCode(), ERROR_INTERNAL_CODE);
    EXPECT_STREQ(severe.what(), "bad_alloc somewhere");
}

TEST_F(ErrorTest, DecodeAnswersProgrammedTextsAndKeepsEachStable) {
    hx::set_error_text(674851, "Body cannot be promoted.");
    // The first pointer is read only after the second decode, so one buffer reused by both calls
    // would show "Error 5" in both.
    const char* first = ERROR_decode(674851);
    const char* other = ERROR_decode(5);
    EXPECT_STREQ(first, "Body cannot be promoted.");
    EXPECT_STREQ(other, "Error 5");
}

TEST_F(ErrorTest, EnvironmentVariablesComeFromTheHostMap) {
    EXPECT_EQ(ENV_translate_variable("QJOV_TMP_DIR"), nullptr);
    hx::set_environment("QJOV_TMP_DIR", "/tmp/x");
    EXPECT_STREQ(ENV_translate_variable("QJOV_TMP_DIR"), "/tmp/x");
    struct Case {
        const char* value;
        bool disabled;
    } cases[] = {{"1", false}, {"0", true}, {"OFF", true}, {"no", true}, {"yes", false}, {"", false}};
    for (auto& c : cases) {
        hx::set_environment("JZ_FEATURE_PATTERN", c.value);
        // The variable object is built anew after each change of the value, and a value that
        // disables still counts as set.
        Norvik::System::EnvironmentVariable var("JZ_FEATURE_PATTERN");
        EXPECT_FALSE(var.IsUnset());
        EXPECT_EQ(var.IsDisabled(), c.disabled) << c.value;
    }
    hx::unset_environment("JZ_FEATURE_PATTERN");
    EXPECT_TRUE(Norvik::System::EnvironmentVariable("JZ_FEATURE_PATTERN").IsUnset());
}

}  // namespace
