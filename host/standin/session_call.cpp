// The `call` line: calls an exported function of the library as the host
// calls a menu button, a hub or a classic menu, with typed arguments:
//
//   call showModeling                       # no arguments
//   call reorder_feature_menu response      # an int* the function answers in
//   call d7116 int:10 response              # an int* holding 10 on the way in
//   call UI_EDITF_freeform value:10 response returns   # an int passed by value
//   call SCALE_edit_wrap scale1 response    # a feature (its record), a body (its tag)
//   call MODL_REDEF_replace_frecs_ui none   # a null pointer
//   call UI_TRNG_edit_feature_dialog sweep1 "text:12.5" returns   # a const char*
//   call MODL_ui_select_parameters "text:Pick" tag:block1 response tags response returns
//                                           # a feature's tag; a tag array the function fills
//   call LAW_SURF_dialog block:record returns   # a record the caller allocated (`alloc`)
//   call SC_EDGE_ui_constructor none block:opts int:1 collectors:c1 response response returns
//                                           # an array of collectors (host block) edited in place
//
// The host knows the type each export is declared with
// (standin/entry_signature_table.cpp) and calls it through that type, each
// word converted to its parameter; a word its parameter cannot take, or an
// export of no known type, is refused when the file is read.
//
// `returns` last says the function answers an int. After the call, event
// "call.answer" {function, the int it returned, each int word's value in
// order, then each tag array's tags, then each collector array's collectors} tells what the function answered, for
// `expect event call.answer`. A tag shows as the name the session bound to
// it, else as its number; the host frees the arrays after the call.
//
//   call UI_EDITF_face_toolbox value:0 throws 77   # a command only the host ends
//
// `throws CODE` last says the call ends by a host exception with that code
// (a command that never returns on its own): the replay goes on after it,
// with event "call.thrown" {function, code, the exception's trail}. A call
// that returns instead is a failed expectation; another exception ends the
// replay as usual.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "hxcore/error.h"
#include "hxcore/om_object.h"
#include "hxcore/tag.h"
#include "hxcore/sm.h"
#include "hxfeature/frec.h"
#include "standin/entry_signatures.h"
#include "standin/host_exception.h"
#include "standin/journal.h"
#include "standin/rollback_check.h"
#include "standin/session.h"

namespace hx::session {
namespace {

constexpr std::size_t kMaxArguments = 8;  // the widest entry called, the tool selection, takes seven

// A 32-bit integer after `prefix` ("int:" an int* holding it, "value:" the
// int itself).
bool is_number_word(const std::string& word, const char* prefix, long long* value) {
    const std::size_t n = std::strlen(prefix);
    if (word.rfind(prefix, 0) != 0 || word.size() == n) return false;
    char* end = nullptr;
    *value = std::strtoll(word.c_str() + n, &end, 0);
    return *end == '\0' && *value >= std::numeric_limits<int>::min() && *value <= std::numeric_limits<int>::max();
}
bool is_int_word(const std::string& word, long long* value) { return is_number_word(word, "int:", value); }
bool is_value_word(const std::string& word, long long* value) { return is_number_word(word, "value:", value); }

bool is_text_word(const std::string& word) { return word.rfind("text:", 0) == 0; }
bool is_tag_word(const std::string& word) { return word.rfind("tag:", 0) == 0 && word.size() > 4; }
bool is_block_word(const std::string& word) { return word.rfind("block:", 0) == 0 && word.size() > 6; }
// `collectors:NAME,NAME...` (none after the colon: an empty array).
bool is_collectors_word(const std::string& word) { return word.rfind("collectors:", 0) == 0; }
std::vector<std::string> collector_names(const std::string& word) {
    std::vector<std::string> names;
    std::string rest = word.substr(11);
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        names.push_back(rest.substr(0, comma));
        rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
    }
    return names;
}

// What a tag argument may name: something the session bound to a tag.
const std::vector<std::string> tag_kinds{"feature", "body",   "facet-body",    "point",         "line",          "face",
                                         "expression", "handle", "rpo-dimension", "sketch", "sketch-dimension"};

// An instance of an array an earlier `array` line made: NAME.1 up to
// NAME.(COUNT - 1).
bool array_instance_earlier(const std::vector<Line>& earlier, const std::string& word) {
    const std::size_t dot = word.rfind('.');
    if (dot == std::string::npos || dot + 1 == word.size()) return false;
    char* end = nullptr;
    const long index = std::strtol(word.c_str() + dot + 1, &end, 10);
    if (*end != '\0' || index < 1) return false;
    for (const Line& line : earlier)
        if (line.words[0] == "array" && line.arg_count() >= 4 && line.words[1] == word.substr(0, dot) &&
            index < std::strtol(line.words[4].c_str(), nullptr, 10))
            return true;
    return false;
}

// A feature an earlier `builder NAME commit FEATURE-NAME` line binds.
bool committed_earlier(const std::vector<Line>& earlier, const std::string& name) {
    for (const Line& line : earlier)
        if (line.words[0] == "builder" && line.arg_count() >= 3 && line.words[2] == "commit" && line.words[3] == name)
            return true;
    return false;
}

// What argument i (from 1) hands the entry; names must be a feature or body
// an earlier line declares.
hx::entry::ArgumentKind argument_kind(const Line& line, std::size_t i, const std::vector<Line>& earlier) {
    using hx::entry::ArgumentKind;
    const std::string& word = line.arg(i);
    long long value = 0;
    if (word == "response" || is_int_word(word, &value)) return ArgumentKind::response;
    if (is_value_word(word, &value)) return ArgumentKind::value;
    if (is_text_word(word)) return ArgumentKind::text;
    if (word == "tags") return ArgumentKind::tags;
    if (word == "none") return ArgumentKind::null;
    if (is_tag_word(word) && declared_earlier(earlier, word.substr(4), tag_kinds)) return ArgumentKind::tag;
    if (is_block_word(word) && declared_earlier(earlier, word.substr(6), {"alloc"})) return ArgumentKind::block;
    if (is_collectors_word(word)) {
        for (const std::string& name : collector_names(word))
            if (!declared_earlier(earlier, name, {"collector"}))
                throw SessionError("argument " + std::to_string(i) + ": \"" + name + "\" is no collector declared above");
        return ArgumentKind::objects;
    }
    if (declared_earlier(earlier, word, {"feature"}) || array_instance_earlier(earlier, word) ||
        committed_earlier(earlier, word))
        return ArgumentKind::feature;
    if (declared_earlier(earlier, word, {"body", "facet-body"})) return ArgumentKind::tag;
    throw SessionError("argument " + std::to_string(i) + " \"" + word +
                       "\" is none of response, int:N, value:N, text:TEXT, tag:NAME (a name declared above), block:NAME (a block "
                       "allocated above), tags, collectors:NAME,..., none, "
                       "or a feature or body declared above");
}

bool returns_int(const Line& line) { return line.arg_count() > 1 && line.words.back() == "returns"; }
// `throws CODE` ends the line: the words before CODE.
bool throws(const Line& line) { return line.arg_count() > 2 && line.arg(line.arg_count() - 2) == "throws"; }
std::size_t argument_end(const Line& line) {
    if (throws(line)) return line.arg_count() - 2;
    return line.arg_count() - (returns_int(line) ? 1 : 0);
}

void check_call(const Line& line, const std::vector<Line>& earlier) {
    library_entry(line.arg(0));
    if (throws(line)) line.integer(line.arg_count() - 1);  // the code must be a number
    if (argument_end(line) - 1 > kMaxArguments)
        throw SessionError("at most " + std::to_string(kMaxArguments) + " arguments before `returns` or `throws CODE`");
    std::vector<hx::entry::ArgumentKind> kinds;
    for (std::size_t i = 1; i < argument_end(line); ++i) {
        if (line.arg(i) == "returns" || line.arg(i) == "throws")
            throw SessionError("\"" + line.arg(i) + "\" must end the line (`returns`, or `throws CODE`), alone");
        kinds.push_back(argument_kind(line, i, earlier));
    }
    const std::string wrong = hx::entry::misfit(line.arg(0), kinds);
    if (!wrong.empty()) throw SessionError(wrong);
    if (returns_int(line) && !hx::entry::signature(line.arg(0))->answers_int)
        throw SessionError(line.arg(0) + " answers no int: `returns` reads nothing");
}

// The out-words of a call: ints the function answers in, tag arrays it fills.
struct Outs {
    std::vector<int> ints;
    std::vector<tag_t*> arrays;  // each a tag_t* the function may set to a host block
    std::vector<void**> objects;  // each an array of objects (host block) the function may edit
    Outs() = default;
    Outs(const Outs&) = delete;
    Outs& operator=(const Outs&) = delete;
    // A call that a host error ended leaves the arrays to the host still.
    ~Outs() {
        for (tag_t* array : arrays) SM_free(array);
        for (void** array : objects) SM_free(array);
    }
};

// The bound tag a `tag:NAME` word names (a feature's tag, a body, ...).
std::uintptr_t tag_of(const Replay& replay, const std::string& name) {
    const std::string kind = replay.kind_of(name);
    if (kind == "feature" || kind == "body" || kind == "tag") return replay.lookup(name, kind);
    throw SessionError("\"" + name + "\" is bound to no tag");
}

// The argument a word hands the function; out-words point into `outs`.
hx::entry::Argument pass(Replay& replay, const Line& line, std::size_t i, Outs& outs) {
    using hx::entry::ArgumentKind;
    const std::string& word = line.arg(i);
    long long value = 0;
    hx::entry::Argument a;
    if (word == "response" || is_int_word(word, &value)) {
        a.kind = ArgumentKind::response;
        a.response = &outs.ints.emplace_back(static_cast<int>(value));
    } else if (word == "tags") {
        a.kind = ArgumentKind::tags;
        a.tags = &outs.arrays.emplace_back(nullptr);
    } else if (is_tag_word(word)) {
        a.kind = ArgumentKind::tag;
        a.tag = static_cast<tag_t>(tag_of(replay, word.substr(4)));
    } else if (is_block_word(word)) {
        a.kind = ArgumentKind::block;
        a.block = reinterpret_cast<void*>(replay.lookup(word.substr(6), "block"));
    } else if (is_collectors_word(word)) {
        a.kind = ArgumentKind::objects;
        const std::vector<std::string> names = collector_names(word);
        void** array = names.empty() ? nullptr : static_cast<void**>(SM_alloc(names.size() * sizeof(void*)));
        if (!names.empty() && array == nullptr) throw SessionError("no memory for the collector array");
        for (std::size_t k = 0; k < names.size(); ++k)
            array[k] = TAG_ask_pointer_of_tag(static_cast<tag_t>(replay.lookup(names[k], "tag")));
        a.objects = &outs.objects.emplace_back(array);
    } else if (word == "none") {
        a.kind = ArgumentKind::null;
    } else if (is_value_word(word, &value)) {
        a.kind = ArgumentKind::value;
        a.value = static_cast<int>(value);
    } else if (is_text_word(word)) {
        a.kind = ArgumentKind::text;
        a.text = word.c_str() + 5;
    } else if (replay.kind_of(word) == "body") {
        a.kind = ArgumentKind::tag;
        a.tag = static_cast<tag_t>(replay.lookup(word, "body"));
    } else {
        a.kind = ArgumentKind::feature;
        a.feature = hx::feature::record(static_cast<tag_t>(replay.lookup(word, "feature")));
        if (a.feature == nullptr) throw SessionError("\"" + word + "\" no longer exists");
    }
    return a;
}

// Through the entry's declared type; a call its type does not allow ends the replay.
int call_with(const Line& line, void* entry, const std::vector<hx::entry::Argument>& arguments) {
    try {
        return hx::entry::call(line.arg(0), entry, arguments);
    } catch (const hx::entry::EntryError& e) {
        throw SessionError(e.what());
    }
}

// The tags of each filled array (as long as its block), by their session
// names; then the array goes back to the host's allocator.
void answer_tags(const Replay& replay, Outs& outs, std::vector<std::string>& answer) {
    for (void**& array : outs.objects) {
        if (array != nullptr) {
            const std::size_t n = SM_length(array) / sizeof(void*);
            for (std::size_t k = 0; k < n; ++k)
                answer.push_back(replay.name_of(OM_ask_object_tag(static_cast<Norvik::OM::Object*>(array[k]))));
        }
        SM_free(array);
        array = nullptr;
    }
    for (tag_t*& array : outs.arrays) {
        if (array != nullptr) {
            const std::size_t n = SM_length(array) / sizeof(tag_t);
            for (std::size_t k = 0; k < n; ++k) answer.push_back(replay.name_of(array[k]));
        }
        SM_free(array);
        array = nullptr;
    }
}

// The command a call line runs, for the rollback check.
std::string command_name(const Line& line) { return "call " + line.arg(0) + " (" + line.where() + ")"; }

// A call expected to end by the host exception `code`.
void call_expecting_exception(Replay& replay, const Line& line, void* entry,
                              const std::vector<hx::entry::Argument>& arguments, Outs& outs) {
    const long long code = line.integer(line.arg_count() - 1);
    std::vector<std::string> unused;
    try {
        hx::rollback::watch(command_name(line), [&] {
            call_with(line, entry, arguments);
            return false;
        });
    } catch (const Norvik::Error::Exception& e) {
        answer_tags(replay, outs, unused);
        if (e.askCode() != code) throw;
        // The expected exception ended the command here: this line is the
        // host's command boundary.
        hx::after_host_exception();
        journal().add_event("call.thrown", std::vector<std::string>{line.arg(0), std::to_string(e.askCode()), e.askLocations()});
        return;
    }
    answer_tags(replay, outs, unused);
    replay.failures.push_back(line.where() + ": expected: " + render(line.words) + "\n  found: " + line.arg(0) +
                              " returned without a host exception\n  nearest journal entries:\n" + journal().tail(6));
}

const KeywordRegistrar call_kw{{
    "call",
    "call EXPORTED_FUNCTION [response|int:N|value:N|text:TEXT|tag:NAME|block:NAME|tags|collectors:NAME,...|none|FEATURE|BODY]... [returns|throws CODE]",
    1, 3 + kMaxArguments,
    [](Replay& replay, const Line& line) {
        void* entry = library_entry(line.arg(0));
        Outs outs;
        outs.ints.reserve(kMaxArguments);  // the words' addresses stay put
        outs.arrays.reserve(kMaxArguments);
        outs.objects.reserve(kMaxArguments);
        std::vector<hx::entry::Argument> arguments;
        for (std::size_t i = 1; i < argument_end(line); ++i) arguments.push_back(pass(replay, line, i, outs));
        journal().add_event("host.call", line.arg(0));
        if (throws(line)) return call_expecting_exception(replay, line, entry, arguments, outs);
        int returned = 0;
        hx::rollback::watch(command_name(line), [&] {
            returned = call_with(line, entry, arguments);
            return returns_int(line) && hx::rollback::failing_answer(returned);
        });
        if (outs.ints.empty() && outs.arrays.empty() && outs.objects.empty() && !returns_int(line)) return;
        std::vector<std::string> answer{line.arg(0)};
        if (returns_int(line)) answer.push_back(std::to_string(returned));
        for (int v : outs.ints) answer.push_back(std::to_string(v));
        answer_tags(replay, outs, answer);
        journal().add_event("call.answer", answer);
    },
    {},
    check_call,
}};

}  // namespace
}  // namespace hx::session
