// The host's pattern match in its six-word form: the pattern and the text
// are taken to their given lengths, the match answered and written out.
#include "hxcore/str.h"
#include "support/host_fixture.h"

namespace {

class PatternMatchTest : public HostTest {};

TEST_F(PatternMatchTest, MatchesThePatternAndTextToTheirLengths) {
    struct Case {
        const char* pattern;
        int pattern_length;
        const char* text;
        int text_length;
        bool match;
    };
    const Case cases[] = {
        {"*", 1, "SKETCH_000", 10, true},
        {"SK*", 3, "SKETCH_000", 10, true},
        {"SK*", 3, "PROFILE", 7, false},
        {"SKETCH_00?", 10, "SKETCH_001", 10, true},
        {"SK*X", 3, "SKIN", 4, true},             // only "SK*" of the pattern
        {"SKIN", 4, "SKINNY", 4, true},           // only "SKIN" of the text
        {"sk*", 3, "SKETCH", 6, false},           // letter case counts
        {"*", -1, "SKETCH", 6, false},            // a negative length matches nothing
        {nullptr, 0, "SKETCH", 6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern ? c.pattern : "(null)") + " " + c.text);
        logical match = !c.match;
        EXPECT_EQ(l1021a(c.pattern, c.pattern_length, c.text, c.text_length, 1, &match), c.match);
        EXPECT_EQ(match, c.match);
    }
}

}  // namespace
