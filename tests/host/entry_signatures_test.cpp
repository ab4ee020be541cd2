// Library entries called by name: each kind of declared type gets the host's
// arguments converted to its parameters and is called through that type; an
// entry of no known type, or arguments its type cannot take, are refused
// before anything is called.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "hxdialog/uifw.h"
#include "hxfeature/frec.h"
#include "hxfeature/parms_classes.h"
#include "hxmath/math_records.h"
#include "hxmodelgeom/wrap.h"
#include "standin/entry_signatures.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using hx::entry::Argument;
using hx::entry::ArgumentKind;
using hx::entry::signature_of;

// The values leave a gap, so the 2 that a case passes can be told from the position of the option
// in the list.
enum ProbeOption : int { PROBE_FIRST = 0, PROBE_SECOND = 2 };
struct ProbeRecord {
    int page = 0;
};

// What the last probe entry was handed, written for the test to read.
std::string seen;

void probe_menu() { seen = "menu"; }
int probe_menu_int() {
    seen = "menu";
    return 12;
}
// Reads the int before writing it, which shows both that the caller's value arrives and that the
// new one gets back.
void probe_response(int* response) {
    seen = "response " + std::to_string(*response);
    *response = -2;
}
// A null feature is a legal argument and is reported as such, whereas the text is used without a
// check and must not be null.
int probe_feature_text(Norvik::FEATURE_RECORD* feature, const char* text) {
    seen = std::string(feature ? "feature " : "no feature ") + text;
    return 3;
}
int probe_select(char* cue, tag_t object, int* count, tag_t** tags, int* response) {
    // The word is "empty" when the entry gets a pointer to a list that is still null; a null
    // pointer in its place would read "filled".
    seen = std::string(cue) + " " + std::to_string(object) + (tags && *tags == nullptr ? " empty" : " filled");
    *count = 0;
    *response = 1;
    return 4;
}
tag_t probe_logical(logical manage, int* state) {
    seen = "manage " + std::to_string(manage);
    *state = 2;
    return 77;
}
// The flag is a bool pointer, although the test hands over an int; the host has to convert in both
// directions.
int probe_option(ProbeOption option, bool* ended) {
    seen = "option " + std::to_string(static_cast<int>(option));
    *ended = true;
    return 5;
}
int probe_record(ProbeRecord* record) {
    seen = "page " + std::to_string(record->page);
    record->page = 9;
    return 6;
}
int probe_wrap(Norvik::UICOMP_wrap* component) {
    seen = std::string("wrap ") + (component->feature ? "edit" : "create");
    return 7;
}
// The first int is input and the second output, and the entry returns a pointer, which has no int
// answer to pass on.
ACOM_s* probe_acom(const int* type, int* result) {
    seen = "type " + std::to_string(*type);
    *result = 8;
    return &acom;
}

// Ties each entry name to the declared type its calls go through. The type must be that of the
// function whose address the test passes under the name, since the address itself carries no type.
const hx::entry::EntryRows probe_entries{{
    {"PROBE_menu", &signature_of<void()>},
    {"PROBE_menu_int", &signature_of<int()>},
    {"PROBE_response_word", &signature_of<void(int*)>},
    {"PROBE_feature_text", &signature_of<int(Norvik::FEATURE_RECORD*, const char*)>},
    {"PROBE_select", &signature_of<int(char*, tag_t, int*, tag_t**, int*)>},
    {"PROBE_logical", &signature_of<tag_t(logical, int*)>},
    {"PROBE_option", &signature_of<int(ProbeOption, bool*)>},
    {"PROBE_record", &signature_of<int(ProbeRecord*)>},
    {"PROBE_wrap", &signature_of<int(Norvik::UICOMP_wrap*)>},
    {"PROBE_acom", &signature_of<ACOM_s*(const int*, int*)>},
}};

// The kind says which member holds the argument, so these helpers set the two together.
Argument response(int* out) { return {.kind = ArgumentKind::response, .response = out}; }
Argument value(int v) { return {.kind = ArgumentKind::value, .value = v}; }
Argument text(const char* t) { return {.kind = ArgumentKind::text, .text = t}; }

class EntrySignaturesTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // The string is shared by all the tests here, so text left by an earlier one must not pass
        // for a call.
        seen.clear();
    }
    FixturePart part{"entries"};
    Norvik::FEATURE_RECORD* frec = hx::feature::record(part.feature(Norvik::BLOCK_PARMSClassId, "Block"));
};

TEST_F(EntrySignaturesTest, EachKindIsCalledWithItsArgumentsConvertedAsDeclared) {
    // The cases hold pointers to these variables, so the rows share them and the loop has to reset
    // them before each call.
    int out = 0, second = 0;
    tag_t* tags = nullptr;
    ProbeRecord record{4};
    Norvik::UICOMP_wrap wrap;
    struct Case {
        const char* entry;
        void* address;
        std::vector<Argument> arguments;
        // The entry's return value as an int; 0 where the entry returns nothing or a pointer.
        int answer;
        const char* seen;
        int out_after;     // the first out-int after the call
        int second_after;  // the second
    };
    const Case cases[] = {
        {"PROBE_menu", reinterpret_cast<void*>(&probe_menu), {}, 0, "menu", 0, 0},
        {"PROBE_menu_int", reinterpret_cast<void*>(&probe_menu_int), {}, 12, "menu", 0, 0},
        {"PROBE_response_word", reinterpret_cast<void*>(&probe_response), {response(&out)}, 0, "response 0", -2, 0},
        {"PROBE_feature_text", reinterpret_cast<void*>(&probe_feature_text),
         {{.kind = ArgumentKind::feature, .feature = frec}, text("12.5")}, 3, "feature 12.5", 0, 0},
        {"PROBE_feature_text", reinterpret_cast<void*>(&probe_feature_text),
         {{.kind = ArgumentKind::null}, text("p1")}, 3, "no feature p1", 0, 0},
        {"PROBE_select", reinterpret_cast<void*>(&probe_select),
         {text("Pick"), {.kind = ArgumentKind::tag, .tag = 42}, response(&out),
          {.kind = ArgumentKind::tags, .tags = &tags}, response(&second)},
         4, "Pick 42 empty", 0, 1},
        {"PROBE_logical", reinterpret_cast<void*>(&probe_logical), {value(1), response(&out)}, 77, "manage 1", 2, 0},
        {"PROBE_option", reinterpret_cast<void*>(&probe_option), {value(2), response(&out)}, 5, "option 2", 1, 0},
        {"PROBE_record", reinterpret_cast<void*>(&probe_record), {{.kind = ArgumentKind::block, .block = &record}}, 6,
         "page 4", 0, 0},
        {"PROBE_wrap", reinterpret_cast<void*>(&probe_wrap), {{.kind = ArgumentKind::component, .component = &wrap}},
         7, "wrap create", 0, 0},
        {"PROBE_acom", reinterpret_cast<void*>(&probe_acom), {response(&out), response(&second)}, 0, "type 19", 19,
         8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // PROBE_acom reads its first int, so that one starts at 19 and must still be 19
        // afterwards; the other cases start at 0. The conversion to std::string compares the text,
        // not the pointers.
        out = c.entry == std::string("PROBE_acom") ? 19 : 0;
        second = 0;
        // The check needs just the kinds of the arguments, so they are collected first. An empty
        // message means that they fit the declared type.
        EXPECT_EQ(hx::entry::misfit(c.entry, [&] {
                      std::vector<ArgumentKind> kinds;
                      for (const Argument& a : c.arguments) kinds.push_back(a.kind);
                      return kinds;
                  }()),
                  "");
        EXPECT_EQ(hx::entry::call(c.entry, c.address, c.arguments), c.answer);
        EXPECT_EQ(seen, c.seen);
        // For PROBE_option the entry sets a bool to true, and the caller's int must then hold 1.
        EXPECT_EQ(out, c.out_after);
        EXPECT_EQ(second, c.second_after);
    }
    // The block is passed by address, so the 9 written by the entry lands in the test's own
    // record. The entry had read 4 before that, which is why its case expects page 4.
    EXPECT_EQ(record.page, 9);
}

// Refused before anything is called: an entry of no known type, another
// number of arguments, an argument its parameter cannot take, a component of
// another class.
TEST_F(EntrySignaturesTest, CallsTheDeclaredTypeDoesNotAllowAreRefused) {
    int out = 0;
    // A component of the general class. Its kind fits the parameter, so it is the class check that
    // must refuse it, with a message of its own.
    Norvik::UIFW_Component plain;
    struct Case {
        const char* entry;
        void* address;
        std::vector<Argument> arguments;
        const char* message;
    };
    // Arguments are numbered from 1 in the messages. None is allowed for an int pointer but not
    // for a bool pointer, so the two messages list different choices.
    const Case cases[] = {
        {"PROBE_undeclared", reinterpret_cast<void*>(&probe_menu), {},
         "the host knows no declared type of \"PROBE_undeclared\": it calls no entry through a guessed one"},
        {"PROBE_response_word", reinterpret_cast<void*>(&probe_response), {}, "PROBE_response_word takes 1 argument, not 0"},
        {"PROBE_response_word", reinterpret_cast<void*>(&probe_response), {text("x")},
         "argument 1 of PROBE_response_word takes an int pointer (response, int:N or none), not a text"},
        {"PROBE_option", reinterpret_cast<void*>(&probe_option), {value(1), {.kind = ArgumentKind::null}},
         "argument 2 of PROBE_option takes a bool pointer (response, int:N), not none"},
        {"PROBE_logical", reinterpret_cast<void*>(&probe_logical), {{.kind = ArgumentKind::tag, .tag = 3}, response(&out)},
         "argument 1 of PROBE_logical takes an int by value (value:N), not a tag"},
        {"PROBE_wrap", reinterpret_cast<void*>(&probe_wrap), {{.kind = ArgumentKind::component, .component = &plain}},
         "the command's component is not of the class the entry declares"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Cleared for each case, so that the check after the call proves that this entry was not
        // reached.
        seen.clear();
        try {
            hx::entry::call(c.entry, c.address, c.arguments);
            // Without this, a call that goes through without throwing would skip the message
            // check.
            ADD_FAILURE() << "called";
        } catch (const hx::entry::EntryError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        EXPECT_EQ(seen, "");
    }
}

}  // namespace
