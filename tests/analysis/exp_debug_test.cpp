// Expression debug: the printer of the host's dump, the lookup of an
// expression with its users part by part, and arming the removal of
// inter-part expressions.
#include <algorithm>
#include <string>
#include <vector>

#include "analysis/exp_debug.h"
#include "hxmessages/listing.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

// Exercises the expression debug dialog and its line printer against the scripted host. The dialog
// tests build parts and expressions, queue the user's input, call EXP_debug_menu and then read the
// listing window or the paranoid loading state. Input has to be queued before the menu call,
// because that call runs the dialog until the scripted Cancel ends it. The printer test skips the
// dialog and opens the listing device itself.
class ExpDebugTest : public HostTest {
protected:
    std::vector<std::string> listed() { return hx::listing::lines(); }
    // Runs the dialog with the name typed into its field.
    void look_up(const std::string& name) {
        // Setting the field is enough to trigger the lookup: the only button pressed is Cancel,
        // which ends the dialog.
        hx::user().set("Expression name", name);
        hx::user().press("Cancel");
        EXP_debug_menu();
    }
    // Compares whole lines, so "a1=1" would not count "a1=10", and a count of 1 also rules out a
    // repeated heading.
    static long occurrences(const std::vector<std::string>& lines, const std::string& line) {
        return std::count(lines.begin(), lines.end(), line);
    }
};

TEST_F(ExpDebugTest, ThePrinterDropsOnlyALineEnd) {
    struct Case {
        const char* printed;
        const char* listed;
    };
    const Case cases[] = {
        {"  name: width\n", "  name: width"},
        {"  geometric: 1", "  geometric: 1"},  // a last line without its line end keeps its last character
        {"\n", ""},
        {"", ""},
    };
    BASE_LISTWIN_open_device();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.printed);
        // The text goes in through "%s", so it is the end of the formatted result that decides
        // whether a character is dropped.
        EXP_debug_print_line("%s", k.printed);
        // Lines pile up over the cases, so only the last one belongs to this case. The assert
        // stops the test before back() could be called on an empty vector.
        ASSERT_FALSE(listed().empty());
        EXPECT_EQ(listed().back(), k.listed);
    }
    BASE_LISTWIN_close_device();
}

TEST_F(ExpDebugTest, UsersInOtherPartsAreListedUnderOneHeadingPerPart) {
    const tag_t a = hx::part::create_part("A");
    const tag_t a1 = hx::exp::create(a, "a1", "1");
    const tag_t a2 = hx::exp::create(a, "a2", "2");
    const tag_t b = hx::part::create_part("B");
    const tag_t b1 = hx::exp::create(b, "b1", "3");
    const tag_t cached = hx::exp::create(b, "b_cached", "4");
    hx::exp::Flags flags;
    // b_cached is linked to width exactly like the other three users; this flag alone is what
    // keeps it out of the listing.
    flags.cached = true;
    hx::exp::set_flags(cached, flags);
    const tag_t work = hx::part::create_part("W");
    // The lookup searches the work part, so W must be current before the dialog runs. The users
    // sit in A and B, which makes every reference an inter-part one.
    hx::part::set_work_part(work);
    hx::exp::create(work, "width", "10");
    for (tag_t user : {a1, a2, b1, cached}) ASSERT_TRUE(hx::exp::link_interpart(work, "width", user));
    look_up("width");
    const std::vector<std::string> lines = listed();
    EXPECT_EQ(occurrences(lines, "Referenced by expressions"), 1);
    // A has two users, a1 and a2, yet its heading may appear only once.
    EXPECT_EQ(occurrences(lines, "References in part:  A"), 1);
    EXPECT_EQ(occurrences(lines, "References in part:  B"), 1);
    for (const char* user : {"a1=1", "a2=2", "b1=3"}) EXPECT_EQ(occurrences(lines, user), 1) << user;
    EXPECT_EQ(occurrences(lines, "b_cached=4"), 0);
    // The heading of A comes before A's users, B's before B's.
    auto at = [&lines](const std::string& line) { return std::find(lines.begin(), lines.end(), line) - lines.begin(); };
    // A line that is missing gets the index lines.size(), past every real line.
    EXPECT_LT(at("References in part:  A"), at("a1=1"));
    EXPECT_LT(at("a2=2"), at("References in part:  B"));
    EXPECT_LT(at("References in part:  B"), at("b1=3"));
}

TEST_F(ExpDebugTest, UsersOfItsOwnPartGetNoHeading) {
    const tag_t work = hx::part::create_part("W");
    hx::part::set_work_part(work);
    hx::exp::create(work, "width", "10");
    // The formula itself makes area a user of width, so no inter-part link is needed here.
    hx::exp::create(work, "area", "width*2");
    look_up("width");
    const std::vector<std::string> lines = listed();
    EXPECT_EQ(occurrences(lines, "area=width*2"), 1);
    // rfind with start position 0 can match only at the beginning, which makes this a prefix test.
    EXPECT_TRUE(std::none_of(lines.begin(), lines.end(),
                             [](const std::string& l) { return l.rfind("References in part:", 0) == 0; }));
}

TEST_F(ExpDebugTest, ANameWithoutExpressionListsOnlyThatItIsNotFound) {
    const tag_t work = hx::part::create_part("W");
    hx::part::set_work_part(work);
    hx::exp::create(work, "width", "10");
    look_up("depth");
    // The whole listing is compared, so a heading or a user line next to the message would fail
    // too.
    EXPECT_EQ(listed(), std::vector<std::string>{"Cannot find that expression in the work part"});
}

TEST_F(ExpDebugTest, DeletingInterpartExpressionsIsArmedOnlyWithAFileTheHostTakes) {
    struct Case {
        const char* what;
        int warning_answer;               // 1 "&Yes", 2 "&No"
        std::vector<std::string> files;   // names typed into the file box, then Cancel
        bool armed;
        size_t error_dialogs;
    };
    // In the last case "bad*name" is refused with one error dialog, the file box asks again, and
    // "links.exp" then arms the removal.
    const Case cases[] = {
        {"No changes nothing", 2, {}, false, 0},
        {"Cancel in the file box", 1, {}, false, 0},
        {"a refused name, then a good one", 1, {"bad*name", "links.exp"}, true, 1},
    };
    hx::part::set_work_part(hx::part::create_part("W"));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The armed state outlives the dialog, so each case starts from a disarmed one.
        EXP_set_paranoid_loading_mode(false, nullptr);
        // The journal keeps the entries of earlier cases; the count taken here is subtracted below
        // to get this case's own dialogs.
        const size_t errors = journal().named("mtCFIErrorDialog").size();
        hx::user().press("Delete interpart expressions");
        hx::user().answer(k.warning_answer);
        for (const std::string& file : k.files) {
            hx::user().type({file});
            if (file == "bad*name") hx::user().answer(1);  // the error dialog's OK
        }
        // After "&No" the file box does not open, so an answer for it is queued only when the
        // warning was accepted.
        if (k.warning_answer == 1 && !k.armed) hx::user().answer(3);  // Cancel in the file box
        hx::user().press("Cancel");
        EXP_debug_menu();
        std::string file;
        EXPECT_EQ(hx::exp::paranoid_loading(&file), k.armed);
        if (k.armed) { EXPECT_EQ(file, "links.exp"); }
        EXPECT_EQ(journal().named("mtCFIErrorDialog").size() - errors, k.error_dialogs);
    }
}

}  // namespace
