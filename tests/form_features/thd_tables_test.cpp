// Thread tables, forms and methods: the close fit over two table files (the
// 100-unit limit, ties, ACME, the length), the callout lists and lookups,
// the table errors with their line numbers, and the option lists.
#include <gmock/gmock.h>

#include <cstring>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "form_features/thd_tables.h"
#include "hxcore/environment.h"
#include "hxcore/file_root.h"
#include "hxcore/sm.h"
#include "hxdefaults/cd.h"
#include "hxmessages/messages.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

using ::testing::ElementsAre;

// Writes a table file of the session's file system with CRLF line ends, as
// the tables come from the host's file servers.
void write_table(const std::string& name, const std::vector<std::string>& lines) {
    // Binary mode keeps the line ends exactly as written below; in text mode some platforms would
    // turn "\r\n" into "\r\r\n". Opening also empties the file, so a test can replace a table that
    // SetUp wrote.
    std::ofstream file(hx::files::root() + "/" + name, std::ios::binary);
    for (const std::string& line : lines) file << line << "\r\n";
}

// The columns of a row are callout, major diameter, minor diameter, pitch, size and length. A FORM
// line and an INTERNAL or EXTERNAL line hold for the rows below them until the next such line.
const std::vector<std::string> kEnglish = {
    "# English threads",
    "FORM Unified",
    "INTERNAL",
    "1/4-20 6.35 5.1 1.27 5.2 10",
    "3/8-16 9.5 7.9 1.59 8.0 20",
    "EXTERNAL",
    "1/4-20X 6.35 5.1 1.27 6.3 10",
    "FORM Acme ANGLE 29",
    "INTERNAL",
    "ACME-1 25 21 5 22 40",
};

// Has a Unified section like the English file, so a lookup for that form has to search both files
// and compare their rows with each other.
const std::vector<std::string> kMetric = {
    "FORM Unified",
    "INTERNAL",
    "M6-TIE 6 5 1 5.2 12",  // as far from 5.2 as the English 1/4-20: the English file came first
    "M20 20 17.3 2.5 17.5 30",
    "FORM Metric TAPERED ANGLE 55",
    "INTERNAL",
    "M8 8 6.6 1.25 6.8 16",
};

// Gives each test two table files, the variables that name them, and a record ready for an
// internal Unified lookup. The tables are read when a lookup runs, so a test may rewrite a file or
// change a variable after SetUp, as long as it does so before the call. Answers to expected
// messages must be queued before the call too.
class ThreadTablesTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        write_table("english.thd", kEnglish);
        write_table("metric.thd", kMetric);
        hx::set_environment("QJOV_ENGLISH_THREADS", "english.thd");
        hx::set_environment("QJOV_METRIC_THREADS", "metric.thd");
        // Must come before the assignments below, which replace some of the values it sets.
        THD_initialize_symb_thd_parameters(&record);
        record.face_kind = THD_FACE_INTERNAL;
        std::strcpy(record.form, "Unified");
        // A blank callout serves as a marker: a test that still finds " " after a lookup knows
        // that no row was taken.
        std::strcpy(record.callout, " ");
    }

    // One entry per message, holding its kind, its title and then its lines, so whole messages can
    // be compared in order.
    std::vector<std::vector<std::string>> messages() {
        std::vector<std::vector<std::string>> all;
        for (const auto& e : journal().named("message")) all.push_back(e.fields);
        return all;
    }

    thread record{};
};

// One close-fit lookup: the face's size, form and kind, the record's
// length; the callout taken (empty: none) and what the record then holds.
struct CloseFitCase {
    const char* name;
    const char* form;
    int face_kind;
    // The size of the face, which is compared with the size column and not with the major
    // diameter.
    double size;
    // 100 is longer than any length in the tables, so the row's own length replaces it; a smaller
    // value tests that a shorter length is kept.
    double length;
    const char* callout;
    double angle;
    double expected_length;
    int tapered;
};

void PrintTo(const CloseFitCase& c, std::ostream* os) { *os << c.name; }

class CloseFitTest : public ThreadTablesTest, public ::testing::WithParamInterface<CloseFitCase> {};

TEST_P(CloseFitTest, TakesTheNearestEntry) {
    const CloseFitCase& c = GetParam();
    std::strcpy(record.form, c.form);
    record.face_kind = c.face_kind;
    record.size.value = c.size;
    record.length.value = c.length;
    // With 0 the lookup goes by closest size; with 1 it goes by the callout already in the record.
    EXPECT_EQ(THD__scan_tables(&record, 0), 0);
    EXPECT_STREQ(record.callout, c.callout);
    EXPECT_EQ(record.angle.value, c.angle);
    EXPECT_EQ(record.length.value, c.expected_length);
    EXPECT_EQ(record.tapered, c.tapered);
    EXPECT_EQ(journal().count("message"), 0u);
}

// For 7.7 the row 3/8-16 of size 8.0 is 0.3 away and 1/4-20 of size 5.2 is 2.5 away, so the first
// wins and brings its length of 20. For 17 the row M20 of size 17.5 is 0.5 away; its length is 30,
// but the typed 25 is shorter and stays. The angle is 60 where the FORM line gives none.
INSTANTIATE_TEST_SUITE_P(
    Lookups, CloseFitTest,
    ::testing::Values(
        CloseFitCase{"NearestOfTheForm", "Unified", THD_FACE_INTERNAL, 7.7, 100, "3/8-16", 60, 20, 0},
        CloseFitCase{"TieGoesToTheFirstFileRead", "Unified", THD_FACE_INTERNAL, 5.2, 100, "1/4-20", 60, 10, 0},
        CloseFitCase{"ExternalFacesReadTheirOwnLines", "Unified", THD_FACE_EXTERNAL, 6.0, 100, "1/4-20X", 60, 10, 0},
        CloseFitCase{"AcmeCalloutGetsAngle29", "Acme", THD_FACE_INTERNAL, 20, 100, "ACME-1", 29, 40, 0},
        CloseFitCase{"FormHeaderGivesAngleAndTaper", "Metric", THD_FACE_INTERNAL, 6.0, 100, "M8", 55, 16, 1},
        CloseFitCase{"ShorterTypedLengthIsKept", "Unified", THD_FACE_INTERNAL, 17, 25, "M20", 60, 25, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ThreadTablesTest, EntryMoreThanHundredAwayIsNeverTaken) {
    write_table("english.thd", {"FORM Unified", "INTERNAL", "HUGE 300 290 5 250 10"});
    hx::unset_environment("QJOV_METRIC_THREADS");
    record.size.value = 149.0;  // 101 units from the only entry
    // 3.0 occurs in no row, so finding it again shows that the lookup wrote nothing.
    record.major_diameter.value = 3.0;
    hx::user().answer(1);
    // Finding no fit is told to the user but still returns 0, unlike a table that cannot be read
    // correctly, which returns 1.
    EXPECT_EQ(THD__scan_tables(&record, 0), 0);
    EXPECT_STREQ(record.callout, " ");
    EXPECT_EQ(record.major_diameter.value, 3.0);
    EXPECT_THAT(messages(), ElementsAre(ElementsAre("error", "Create Thread", "Close fit thread not found for form: ",
                                                    "Unified")));
}

TEST_F(ThreadTablesTest, SyntaxErrorNamesTheLineCountingCommentsAndWritesNothing) {
    // A comment longer than a read piece counts as one line.
    write_table("english.thd", {"# header", std::string("#") + std::string(200, 'x'), "", "FORM Unified", "INTERNAL",
                                "1/4-20 6.35 5.1 1.27 5.2 10", "# note", "BROKEN 6.35 five 1.27 5.2 10"});
    record.size.value = 5.2;
    record.major_diameter.value = 3.0;
    hx::user().answer(1);
    EXPECT_EQ(THD__scan_tables(&record, 0), 1);
    EXPECT_STREQ(record.callout, " ");
    EXPECT_EQ(record.major_diameter.value, 3.0);
    EXPECT_THAT(messages(), ElementsAre(ElementsAre("error", "Create Thread", "Thread table file syntax error:",
                                                    "Missing thread fields at line 8",
                                                    "in file " + hx::files::root() + "/english.thd")));
}

// A row of pitch 0 would make a thread without a pitch: it is told with
// its line and file and passed over, and the nearest other row is taken.
TEST_F(ThreadTablesTest, ZeroPitchRowIsToldAndSkipped) {
    // FLAT has exactly the wanted size of 5.2 and would win if it were not skipped, while NEAR is
    // 1.2 away.
    write_table("english.thd", {"FORM Unified", "INTERNAL", "NEAR 6 5 1 4.0 10", "FLAT 6 5 0 5.2 10"});
    hx::unset_environment("QJOV_METRIC_THREADS");
    record.size.value = 5.2;
    hx::user().answer(1);
    EXPECT_EQ(THD__scan_tables(&record, 0), 0);
    EXPECT_STREQ(record.callout, "NEAR");
    EXPECT_EQ(record.pitch.value, 1.0);
    EXPECT_THAT(messages(), ElementsAre(ElementsAre("error", "Create Thread", "Illegal value of 0 for pitch",
                                                    "Row at line 4 skipped",
                                                    "in file " + hx::files::root() + "/english.thd")));
}

TEST_F(ThreadTablesTest, NoReadableTableStopsTheLookupNamingBothFiles) {
    // The variables are defined but their files do not exist, which is a different message from
    // undefined variables.
    hx::set_environment("QJOV_ENGLISH_THREADS", "no_such.thd");
    hx::set_environment("QJOV_METRIC_THREADS", "nor_this.thd");
    record.size.value = 17.0;
    record.major_diameter.value = 3.0;
    hx::user().answer(1);
    EXPECT_EQ(THD__scan_tables(&record, 0), 1);
    EXPECT_EQ(record.major_diameter.value, 3.0);
    // Both files are named in a single message, so one queued answer is enough.
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].at(2), "No thread table file could be opened:");
    EXPECT_THAT(messages()[0].at(3), ::testing::HasSubstr("no_such.thd"));
    EXPECT_THAT(messages()[0].at(3), ::testing::HasSubstr("nor_this.thd"));
}

TEST_F(ThreadTablesTest, MissingVariablesStopTheLookup) {
    hx::unset_environment("QJOV_ENGLISH_THREADS");
    hx::unset_environment("QJOV_METRIC_THREADS");
    hx::user().answer(1).answer(1);
    // Starts at a wrong value, so the 0 below must have been written by the call.
    int n = 7;
    EXPECT_EQ(THD__get_names(&record, &n), nullptr);
    EXPECT_EQ(n, 0);
    // The list of names then says that it found none.
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[0].at(2), "Environment variables QJOV_ENGLISH_THREADS\nand QJOV_METRIC_THREADS not defined.");
    EXPECT_EQ(messages()[1].at(2), "No entries found for form: ");
}

TEST_F(ThreadTablesTest, UnreadableFilesArePassedOver) {
    // One missing file is no error as long as the other can be read: the lookup finds M20, 0.5
    // away from 17, without a message, and the status line names the file it used.
    hx::set_environment("QJOV_ENGLISH_THREADS", "no_such.thd");
    record.size.value = 17.0;
    EXPECT_EQ(THD__scan_tables(&record, 0), 0);
    EXPECT_STREQ(record.callout, "M20");
    EXPECT_EQ(hx::messages::status_text(), "Parameters taken from file " + hx::files::root() + "/metric.thd");
}

TEST_F(ThreadTablesTest, NamesListTheFormsCalloutsInFileOrder) {
    int n = -1;
    thread_name* names = THD__get_names(&record, &n);
    std::vector<std::string> got;
    // The names are copied out before the list is freed. The walk follows next until null.
    for (thread_name* p = names; p != nullptr; p = p->next) got.emplace_back(p->name);
    THD__free_names(names);
    // English rows come before metric ones. The external 1/4-20X and the rows of the Acme and
    // Metric forms are left out, because the record asks for internal Unified threads.
    EXPECT_THAT(got, ElementsAre("1/4-20", "3/8-16", "M6-TIE", "M20"));
    EXPECT_EQ(n, 3);
}

TEST_F(ThreadTablesTest, FormWithoutEntriesIsTold) {
    // No FORM line in either table has this name, so the list is empty and a null pointer comes
    // back.
    std::strcpy(record.form, "Buttress");
    hx::user().answer(1);
    int n = -1;
    EXPECT_EQ(THD__get_names(&record, &n), nullptr);
    EXPECT_THAT(messages(), ElementsAre(ElementsAre("error", "Create Thread", "No entries found for form: ", "Buttress")));
}

TEST_F(ThreadTablesTest, CalloutLookupFillsTheRecord) {
    std::strcpy(record.callout, "M20");
    EXPECT_EQ(THD__scan_tables(&record, 1), 0);
    EXPECT_EQ(record.major_diameter.value, 20.0);
    // The size is taken from the row as well; in a lookup by callout it is a result and not the
    // thing searched for.
    EXPECT_EQ(record.size.value, 17.5);
    // The text shown to the user has to be set together with the value.
    EXPECT_STREQ(record.major_diameter.text, "20");
}

TEST_F(ThreadTablesTest, ChooseFromTableTakesTheChosenCallout) {
    record.size.value = 5.0;
    hx::user().choose(0, {"M20"}).press("OK");
    int answer = 0;
    THD__choose_from_table(&record, &answer);
    EXPECT_EQ(answer, -2);
    EXPECT_STREQ(record.callout, "M20");
    EXPECT_EQ(record.minor_diameter.value, 17.3);
    // The version fills its four characters without a terminating null, so it is compared by its
    // size and must not be read as a C string.
    EXPECT_EQ(std::string(record.version, sizeof record.version), "V102");
}

TEST_F(ThreadTablesTest, CancelledChoiceKeepsTheCloseFit) {
    // 1/4-20 and M6-TIE, both of size 5.2, are 0.2 away, and the English row was read first. That
    // close fit is in the record before the choice is offered, and Cancel leaves it there.
    record.size.value = 5.0;
    hx::user().press("Cancel");
    int answer = 0;
    THD__choose_from_table(&record, &answer);
    EXPECT_EQ(answer, -3);
    EXPECT_STREQ(record.callout, "1/4-20");
}

TEST_F(ThreadTablesTest, OptionListsDropQuotesAndCutLongTexts) {
    const std::string long_form(300, 'F');
    // The forms are separated by semicolons and the first one is quoted. The defaults must be set
    // before the lists are loaded below.
    hx::set_customer_default("Solids_Thread_Forms", "\"Unified\";Metric;" + long_form);
    hx::set_customer_default("Solids_Thread_Methods", "\"Rolled\"");
    THD__load_option_lists();
    const THD_options_s& o = THD__options();
    ASSERT_EQ(o.form_count, 3);
    ASSERT_EQ(o.method_count, 1);
    EXPECT_STREQ(o.forms[0], "Unified");
    EXPECT_STREQ(o.forms[1], "Metric");
    EXPECT_EQ(std::string(o.forms[2]), long_form.substr(0, THD_TEXT_SIZE - 1));
    EXPECT_STREQ(o.methods[0], "Rolled");
    // The index counts from 0, so 2 selects the overlong form. This checks that the cut text also
    // fits the record's field when it is copied there.
    THD__options().form_index = 2;
    THD__set_form_and_method(&record);
    EXPECT_EQ(std::strlen(record.form), static_cast<std::size_t>(THD_TEXT_SIZE - 1));
    THD__free_option_lists();
    // Freeing also resets the pointer, so the lists do not keep pointing at released memory.
    EXPECT_EQ(THD__options().forms, nullptr);
}

}  // namespace
