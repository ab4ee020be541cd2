// Session lines of the object manager: declared classes, objects and their
// attributes driven from text, malformed lines refused with nothing changed,
// and the expectations about objects.
#include <fstream>

#include "hxcore/om_attribute.h"
#include "hxcore/om_class.h"
#include "hxcore/om_object.h"
#include "hxcore/tag.h"
#include "standin/session.h"
#include "support/host_fixture.h"
#include "support/session_file.h"

namespace {

using hx::session::SessionError;

// Holds one Replay per test. Names bound by one play call stay bound for the next, so a test can
// set up a model and then run single lines against it.
class OmSessionTest : public HostTest {
protected:
    // The session parser reads from a path, so each piece of text goes through a file, even a
    // single line.
    std::string write_session(const std::string& text) {
        std::string path = write_session_file(text);
        return path;
    }

    // Reads and runs `text` with the test's replay; SessionError as the replay throws it.
    void play(const std::string& text) { hx::session::run(replay_, hx::session::parse_file(write_session(text))); }

    // The failure reports of the expectation lines in `text`.
    std::vector<std::string> failures_of(const std::string& text) {
        // Clearing first means the result holds just the reports of this text; reports from
        // earlier calls are dropped.
        replay_.failures.clear();
        play(text);
        return replay_.failures;
    }

    hx::session::Replay replay_;
};

// A small model every malformed line is tried against.
constexpr const char* model =
    "class Bracket attr width:real holes:int:* label:string made:logical pair:real:2 code:chars:4 mate:tag count:int\n"
    "create base Bracket\n"
    "set-attribute base width 40.5\n"
    "set-attribute base holes 6 8\n"
    "set-attribute base label \"Base plate\"\n"
    "create gone Bracket\n"
    "delete gone\n"
    "store one.om base\n"
    "mark m invisible \"M\"\n";

// Plays each malformed line on its own against the model. A line passes if it throws with the
// expected message and leaves the journal, the live objects, the bound names and the declared
// classes as they were.
TEST_F(OmSessionTest, MalformedObjectLinesAreRefusedAndChangeNothing) {
    play(model);
    skip_balance_check("undo marks");  // the model's mark stays for the lines that name it
    // Several rows sit just past a limit. 2147483648 is one more than the largest 32-bit integer,
    // 1e999 is beyond the range of a double, and "ABCD" is four characters where chars:4 holds
    // three. The lines that name gone, m or one.om rely on the model having deleted that object,
    // set that mark and stored that file.
    struct Case {
        const char* line;
        const char* message;
    } cases[] = {
        {"class 9bad attr a:int", "\"9bad\" is not a class name"},
        {"class C attr a:float", "unknown type \"float\" of attribute \"a\"; known: logical, int, real, tag, string, chars"},
        {"class C attr a", "expected NAME:TYPE[:LEN], got \"a\""},
        {"class C attr a:chars", "attribute \"a\": chars needs a length (chars:LEN)"},
        {"class C attr a:chars:*", "attribute \"a\": chars needs a fixed length"},
        {"class C attr a:string:4", "attribute \"a\": a string has no length"},
        {"class C attr a:int:0", "length \"0\" is not * or a number from 1 to 4096"},
        {"class C attr a:int:99999", "length \"99999\" is not * or a number from 1 to 4096"},
        {"class C attr a:int a:real", "attribute \"a\" is declared twice"},
        {"class C attr", "\"attr\" needs at least one NAME:TYPE"},
        {"class C parent", "\"parent\" needs a class name"},
        {"class C frob a:int", "expected \"parent\" or \"attr\", got \"frob\""},
        {"class C parent Nope attr a:int", "parent class \"Nope\" is not declared by the session"},
        {"class C parent Norvik::OM::Object", "parent class \"Norvik::OM::Object\" is not declared by the session"},
        {"class C parent Bracket attr width:real", "attribute \"width\" is already an attribute of \"Bracket\""},
        {"class Bracket attr width:int", "class \"Bracket\" is already declared with another shape"},
        {"class Norvik::OM::Set", "class \"Norvik::OM::Set\" is registered by the library"},
        {"create base Bracket", "\"base\" is already bound"},
        {"create x Nope", "class \"Nope\" is not declared by the session"},
        {"create x Norvik::OM::MethodicObject", "class \"Norvik::OM::MethodicObject\" is not declared by the session"},
        {"set-attribute base nope 1", "\"base\" (a Bracket) has no attribute \"nope\""},
        {"set-attribute base width wide", "\"wide\" is not a finite number"},
        {"set-attribute base width 1e999", "\"1e999\" is not a finite number"},
        {"set-attribute base width 1 2", "attribute \"width\" takes 1 value, got 2"},
        {"set-attribute base holes 1 x 3", "\"x\" is not a 32-bit integer"},
        {"set-attribute base count 2147483648", "\"2147483648\" is not a 32-bit integer"},
        {"set-attribute base made yes", "\"yes\" is not true or false"},
        {"set-attribute base pair 1", "attribute \"pair\" takes 2 values, got 1"},
        {"set-attribute base label a b", "attribute \"label\" takes one text, got 2 words"},
        {"set-attribute base code \"ABCD\"", "attribute \"code\" holds at most 3 characters, got 4"},
        {"set-attribute base mate nobody", "\"nobody\" is not a tag or an object's name"},
        {"set-attribute base mate -1", "\"-1\" is not a tag or an object's name"},
        {"set-attribute base mate m", "\"m\" is a mark, not an object"},
        {"set-attribute gone width 1", "object \"gone\" is deleted"},
        {"set-attribute m width 1", "\"m\" is a mark, not an object"},
        {"delete gone", "object \"gone\" is deleted"},
        {"delete nobody", "unknown name \"nobody\""},
        {"store ../x.om base", "\"../x.om\" is not a plain file name"},
        {"store two.om base base", "\"base\" is named twice"},
        {"store two.om base gone", "object \"gone\" is deleted"},
        {"load missing.om a", "no stored file \"missing.om\""},
        {"load one.om base", "\"base\" is already bound"},
        {"load one.om a a", "\"a\" is named twice"},
        {"load one.om a b", "\"one.om\" holds 1 objects, 2 names given"},
        {"expect object base alive", "expected \"exists\" or \"deleted\", got \"alive\""},
        {"expect objects Bracket -1", "N must not be negative"},
        {"expect objects Bracket two", "\"two\" is not an integer"},
        {"expect objects Nope 1", "unknown class \"Nope\""},
        {"expect attribute base nope 1", "\"base\" (a Bracket) has no attribute \"nope\""},
        {"expect attribute base width wide", "\"wide\" is not a finite number"},
        {"expect attribute nobody width 1", "unknown name \"nobody\""},
    };
    // Both baselines are taken after the model has run, so its own entries and objects are not
    // counted against the malformed lines.
    const std::size_t entries = journal().size();
    const std::size_t objects = hx::om::live_object_count();
    for (auto& c : cases) {
        // ADD_FAILURE records the problem without leaving the loop, so the checks below still run
        // for a line that was wrongly accepted.
        try {
            play(c.line);
            ADD_FAILURE() << c.line << ": accepted";
        } catch (const SessionError& e) {
            // Looks for the message as a part of the whole text, so whatever the error puts around
            // it does not matter.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.line << "\n  got: " << e.what();
        }
        EXPECT_EQ(journal().size(), entries) << c.line;
        EXPECT_EQ(hx::om::live_object_count(), objects) << c.line;
        // These are the names that the refused create and load lines would have bound. For "load
        // one.om a b" neither may be bound, although a alone would have fitted the file.
        EXPECT_FALSE(replay_.has("x") || replay_.has("a") || replay_.has("b")) << c.line;
        // Most of the malformed class lines declare C; id 0 shows that no half-made class was
        // registered.
        EXPECT_EQ(OM_ask_class_id("C"), 0u) << c.line;
    }
    // A malformed expectation must throw and not be reported as an expectation that did not hold,
    // so the list is still empty here.
    EXPECT_TRUE(replay_.failures.empty());
    // The object the lines aimed at kept its values.
    EXPECT_TRUE(failures_of("expect attribute base width 40.5\n"
                            "expect attribute base holes 6 8\n"
                            "expect attribute base label \"Base plate\"\n"
                            "expect attribute base made false\n"
                            "expect attribute base code \"\"\n"
                            "expect objects Bracket 1\n")
                    .empty());
}

// Sets each value, expects it back, and then expects a slightly different one to see how the
// report words what it found.
TEST_F(OmSessionTest, EveryTypeRoundTripsAndAMismatchReportsWhatWasFound) {
    play("class Gauge attr on:logical flags:logical:2 n:int ns:int:* r:real rs:real:3 t:tag ts:tag:* s:string c:chars:8\n"
         "create g Gauge\n"
         "create h Gauge\n");
    // The rows run in order on the one object g, so a second row for an attribute also tests
    // overwriting: ns goes from three elements to none. Tags are reported as numbers, and g and h,
    // created in that order, show as 1 and 2. Reals are printed with enough digits to tell near
    // values apart, so 0.1 appears as 0.10000000000000001, while 3e2 appears as 300. The tag
    // 4000000000 does not fit a signed 32-bit integer, and "1234567" fills chars:8 up to its limit
    // of seven characters.
    struct Case {
        const char* attribute;
        const char* value;
        const char* other;   // a value the attribute does not hold then
        const char* found;   // how the report shows the value it holds
    } cases[] = {
        {"on", "true", "false", "g.on is true"},
        {"flags", "false true", "true true", "g.flags is false true"},
        {"n", "-17", "17", "g.n is -17"},
        {"ns", "1 2 3", "1 2", "g.ns is 1 2 3"},
        {"ns", "", "0", "g.ns is empty"},
        {"r", "0.1", "0.10000001", "g.r is 0.10000000000000001"},
        {"rs", "1 -2.5 3e2", "1 -2.5 300.5", "g.rs is 1 -2.5 300"},
        {"t", "h", "1", "g.t is 2"},
        {"t", "4000000000", "h", "g.t is 4000000000"},
        {"ts", "g h 0", "h g 0", "g.ts is 1 2 0"},
        {"s", "\"two words\"", "\"two\"", "g.s is \"two words\""},
        {"s", "\"\"", "\" \"", "g.s is \"\""},
        {"c", "\"1234567\"", "\"123456\"", "g.c is 1234567"},
    };
    for (auto& c : cases) {
        const std::string a = c.attribute;
        // With an empty value the line ends after the attribute's name, which sets a
        // variable-length attribute to no elements.
        play("set-attribute g " + a + " " + c.value + "\n");
        EXPECT_TRUE(failures_of("expect attribute g " + a + " " + c.value + "\n").empty()) << a << " " << c.value;
        auto failures = failures_of("expect attribute g " + a + " " + c.other + "\n");
        // This has to be an ASSERT because the next line reads failures[0].
        ASSERT_EQ(failures.size(), 1u) << a << " " << c.other;
        // The line break in the searched text pins the end of the value, so "g.t is 2" cannot
        // match a report of 21.
        EXPECT_NE(failures[0].find("found: " + std::string(c.found) + "\n"), std::string::npos) << failures[0];
    }
}

// Follows one object through deletion, undo, and a store and load, checking after the deletion and
// again at the end.
TEST_F(OmSessionTest, ObjectExpectationsFollowDeleteUndoAndLoad) {
    play("class Pin attr d:real\n"
         "create p Pin\n"
         "set-attribute p d 2\n"
         "mark start invisible \"Pins\"\n"
         "delete p\n");
    // An expectation on a deleted object is reported as a failure and does not throw, unlike a
    // set-attribute on one. Library classes such as MethodicObject can be counted here, although a
    // session may not create them.
    struct Case {
        const char* line;
        const char* found;  // null: holds
    } deleted[] = {
        {"expect object p deleted", nullptr},
        {"expect object p exists", "object \"p\" is deleted"},
        {"expect objects Pin 0", nullptr},
        {"expect objects Norvik::OM::MethodicObject 1", "0 live objects of class \"Norvik::OM::MethodicObject\""},
        {"expect attribute p d 2", "object \"p\" is deleted"},
    };
    for (auto& c : deleted) {
        auto failures = failures_of(std::string(c.line) + "\n");
        if (c.found == nullptr) {
            EXPECT_TRUE(failures.empty()) << c.line;
        } else {
            ASSERT_EQ(failures.size(), 1u) << c.line;
            EXPECT_NE(failures[0].find(c.found), std::string::npos) << failures[0];
        }
    }
    // The mark was set after d became 2 and before the delete, so undoing to it brings p back with
    // its value. The mark is then deleted, so none is left over when the test ends. Storing p and
    // loading the file under the name q gives a second Pin, hence the count of 2 below.
    play("undo-to start\ndelete-to start\nstore pins.om p\nload pins.om q\n");
    EXPECT_TRUE(failures_of("expect object p exists\nexpect objects Pin 2\nexpect attribute q d 2\n").empty());
    // The load made an object of its own and did not bind q to the one that was stored.
    EXPECT_NE(replay_.lookup("p", "object"), replay_.lookup("q", "object"));
}

// A class outlives the host reset, so the same declaration must be accepted again with the same
// id, and a different one refused.
TEST_F(OmSessionTest, DeclaredClassesSurviveResetAndMayBeDeclaredAgainAlike) {
    const std::string declaration = "class Washer attr inner:real outer:real\n";
    play(declaration + "create w Washer\n");
    const Norvik::OM::ClassId id = OM_ask_class_id("Washer");
    ASSERT_NE(id, 0u);

    // The reset is followed by a new Replay because replay_ still has w bound, and creating a name
    // that is already bound is refused.
    hx::reset_host();
    hx::session::Replay fresh;
    hx::session::run(fresh, hx::session::parse_file(write_session(declaration + "create w Washer\nset-attribute w outer 12\n")));
    EXPECT_EQ(OM_ask_class_id("Washer"), id);
    // lookup gives the object's tag as a number, which is narrowed to tag_t and then resolved to
    // the object itself.
    auto* washer = static_cast<Norvik::OM::Object*>(TAG_ask_pointer_of_tag(static_cast<tag_t>(fresh.lookup("w", "object"))));
    ASSERT_NE(washer, nullptr);
    EXPECT_TRUE(OM_check_ptr_class(washer, id));
    // Same name with one attribute fewer is another shape, so the line throws.
    EXPECT_THROW(hx::session::run(fresh, hx::session::parse_file(write_session("class Washer attr inner:real\n"))),
                 SessionError);
}

TEST_F(OmSessionTest, ChildClassesInheritTheirParentsAttributes) {
    play("class Plate attr t:real\n"
         "class Flange parent Plate attr bolts:int\n"
         "create f Flange\n"
         "set-attribute f t 3.5\n"
         "set-attribute f bolts 8\n");
    // No plain Plate was ever created, so a count of 1 shows that objects of child classes count
    // towards the parent.
    EXPECT_TRUE(failures_of("expect attribute f t 3.5\nexpect attribute f bolts 8\nexpect objects Plate 1\n").empty());
    auto* flange = static_cast<Norvik::OM::Object*>(TAG_ask_pointer_of_tag(static_cast<tag_t>(replay_.lookup("f", "object"))));
    // The Flange also passes the class check for its parent, not just for its own class.
    EXPECT_TRUE(OM_check_ptr_class(flange, OM_ask_class_id("Plate")));
}

}  // namespace
