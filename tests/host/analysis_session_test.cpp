// Session lines of the classic records, the listing's values, the weight
// service and the spreadsheet bridge, each holding and refused.
#include <gmock/gmock.h>

#include "hxmath/math_records.h"
#include "hxmessages/listing.h"
#include "hxspreadsheet/xs.h"
#include "standin/session.h"
#include "support/host_fixture.h"
#include "support/session_file.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Each test replays a few session lines against host state that the test itself or the earlier
// lines of the session set up. It then checks either the failures a run collects or the message
// that stops it.
class AnalysisSessionTest : public HostTest {
protected:
    // The run collects a failed expectation and goes on to the next line, so one text can yield
    // several failures in line order. A SessionError is not caught here and passes to the caller.
    std::vector<std::string> replay(const std::string& text) {
        hx::session::Replay r;
        hx::session::run(r, hx::session::parse_file(write_session_file(text)));
        return r.failures;
    }
    // The message of a session the reader or a line refuses.
    std::string refusal(const std::string& text) {
        // The failures that replay returns are dropped here, so only a thrown SessionError counts
        // as a refusal. A text that is accepted gives "", which no HasSubstr check on a message
        // can match.
        try {
            replay(text);
        } catch (const hx::session::SessionError& e) {
            return e.what();
        }
        return "";
    }
};

TEST_F(AnalysisSessionTest, RecordLineSeedsACommonBlock) {
    EXPECT_THAT(replay("record mascom 33 7.8 5\n"), IsEmpty());
    EXPECT_EQ(mascom.density, 7.8);
    EXPECT_EQ(mascom.solid_type, 5);
    EXPECT_THAT(refusal("record nosuch 0 1\n"), HasSubstr("no record \"nosuch\""));
    EXPECT_THAT(refusal("record qxdens 2 1.5\n"), HasSubstr("not a whole number"));
    // The refused 1.5 must not reach the field, not even cut down to a whole number.
    EXPECT_EQ(qxdens.units, MASS_UNITS_GRAM_CM);
}

TEST_F(AnalysisSessionTest, ListingValueComparesNumbersAndTexts) {
    base_ListWin_OutputReal("Mass", 0.5);
    base_ListWin_OutputString("Units", "Gram-Millimetre");
    // 0.50 matches the listed 0.5 because numbers are compared by value, not by their spelling.
    EXPECT_THAT(replay("expect listing-value \"Mass\" 0.50\nexpect listing-value \"Units\" \"Gram-Millimetre\"\n"),
                IsEmpty());
    EXPECT_THAT(replay("expect listing-value \"Mass\" 0.6\nexpect listing-value \"Volume\" 1\n"),
                ElementsAre(HasSubstr("\"Mass\" = 0.5"), HasSubstr("no value under \"Volume\"")));
}

TEST_F(AnalysisSessionTest, CellOfTheNewestWorkbook) {
    const int port = XS_start_application("", 0);
    XS_set_number(port, 3, 1, 2.5);
    XS_end_application(port);
    // The workbook is read after its port has ended. The first number is the sheet, and a cell
    // that was never set reads as an empty text.
    EXPECT_THAT(replay("expect cell 1 3 1 \"2.5\"\nexpect cell 1 3 2 \"\"\n"), IsEmpty());
    EXPECT_THAT(replay("expect cell 1 3 1 \"2\"\nexpect cell 2 1 0 \"\"\n"),
                ElementsAre(HasSubstr("the cell holds \"2.5\""), HasSubstr("no sheet 2")));
    EXPECT_THAT(refusal("expect cell 1 x 0 \"\"\n"), ::testing::Not(IsEmpty()));
}

TEST_F(AnalysisSessionTest, WeightLinesAssertLimitAndRefuse) {
    // Of the four asserted values the last is the mass, so 4 holds and 5 fails. The limit is kept
    // beside the assertion and does not replace it.
    EXPECT_THAT(replay("part wing mm\n"
                       "mass-props wing asserted 1 2 3 4\n"
                       "mass-props wing limit -1 9\n"
                       "expect weight wing assertion 4\n"
                       "expect weight wing limit -1 9\n"
                       "expect weight wing assertion 5\n"),
                ElementsAre(HasSubstr("an assertion of mass 4")));
    EXPECT_THAT(refusal("part wing mm\nmass-props wing 1 2 3\n"), HasSubstr("4 values"));
    EXPECT_THAT(refusal("part wing mm\nexpect weight wing mass 4\n"), HasSubstr("expect weight OBJECT"));
    EXPECT_THAT(refusal("mass-props nobody 1 2 3 4\n"), HasSubstr("no part or component"));
}

}  // namespace
