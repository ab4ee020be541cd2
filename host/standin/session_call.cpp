// The `call` line: calls an exported function of the library as the host
// calls a menu button, a hub or a classic menu, with typed arguments:
//
//   call showModeling                       # no arguments
//   call reorder_feature_menu response      # an int* the function answers in
//   call d7116 int:10 response              # an int* holding 10 on the way in
//   call SCALE_edit_wrap scale1 response    # a feature (its record), a body (its tag)
//   call MODL_REDEF_replace_frecs_ui none   # a null pointer
//   call UI_TRNG_edit_feature_dialog sweep1 "text:12.5" returns   # a const char*
//
// `returns` last says the function answers an int. After the call, event
// "call.answer" {function, the int it returned, each int word's value in
// order} tells what the function answered, for `expect event call.answer`.
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "hxfeature/frec.h"
#include "standin/journal.h"
#include "standin/session.h"

namespace hx::session {
namespace {

constexpr std::size_t kMaxArguments = 6;

bool is_int_word(const std::string& word, long long* value) {
    if (word.rfind("int:", 0) != 0 || word.size() == 4) return false;
    char* end = nullptr;
    *value = std::strtoll(word.c_str() + 4, &end, 0);
    return *end == '\0' && *value >= std::numeric_limits<int>::min() && *value <= std::numeric_limits<int>::max();
}

bool is_text_word(const std::string& word) { return word.rfind("text:", 0) == 0; }

// Argument i (from 1) must be of a kind above; names must be a feature or
// body an earlier line declares.
void check_argument(const Line& line, std::size_t i, const std::vector<Line>& earlier) {
    const std::string& word = line.arg(i);
    long long value = 0;
    if (word == "response" || word == "none" || is_int_word(word, &value) || is_text_word(word)) return;
    if (declared_earlier(earlier, word, {"feature", "body"})) return;
    throw SessionError("argument " + std::to_string(i) + " \"" + word +
                       "\" is none of response, int:N, text:TEXT, none, or a feature or body declared above");
}

bool returns_int(const Line& line) { return line.arg_count() > 1 && line.words.back() == "returns"; }
std::size_t argument_end(const Line& line) { return line.arg_count() - (returns_int(line) ? 1 : 0); }

void check_call(const Line& line, const std::vector<Line>& earlier) {
    library_entry(line.arg(0));
    for (std::size_t i = 1; i < argument_end(line); ++i) check_argument(line, i, earlier);
}

// The argument's word passed to the function; int words point into `ints`.
std::uintptr_t pass(Replay& replay, const Line& line, std::size_t i, std::vector<int>& ints) {
    const std::string& word = line.arg(i);
    long long value = 0;
    if (word == "response") return reinterpret_cast<std::uintptr_t>(&ints.emplace_back(0));
    if (word == "none") return 0;
    if (is_int_word(word, &value)) return reinterpret_cast<std::uintptr_t>(&ints.emplace_back(static_cast<int>(value)));
    if (is_text_word(word)) return reinterpret_cast<std::uintptr_t>(word.c_str() + 5);
    if (replay.kind_of(word) == "body") return replay.lookup(word, "body");
    Norvik::FEATURE_RECORD* frec = hx::feature::record(static_cast<tag_t>(replay.lookup(word, "feature")));
    if (frec == nullptr) throw SessionError("\"" + word + "\" no longer exists");
    return reinterpret_cast<std::uintptr_t>(frec);
}

// Every word goes in an integer register, as the host's own calls pass them.
int call_with(void* entry, const std::vector<std::uintptr_t>& a) {
    using W = std::uintptr_t;
    switch (a.size()) {
        case 0: return reinterpret_cast<int (*)()>(entry)();
        case 1: return reinterpret_cast<int (*)(W)>(entry)(a[0]);
        case 2: return reinterpret_cast<int (*)(W, W)>(entry)(a[0], a[1]);
        case 3: return reinterpret_cast<int (*)(W, W, W)>(entry)(a[0], a[1], a[2]);
        case 4: return reinterpret_cast<int (*)(W, W, W, W)>(entry)(a[0], a[1], a[2], a[3]);
        case 5: return reinterpret_cast<int (*)(W, W, W, W, W)>(entry)(a[0], a[1], a[2], a[3], a[4]);
        default: return reinterpret_cast<int (*)(W, W, W, W, W, W)>(entry)(a[0], a[1], a[2], a[3], a[4], a[5]);
    }
}

const KeywordRegistrar call_kw{{
    "call", "call EXPORTED_FUNCTION [response|int:N|text:TEXT|none|FEATURE|BODY]... [returns]", 1, 2 + kMaxArguments,
    [](Replay& replay, const Line& line) {
        void* entry = library_entry(line.arg(0));
        std::vector<int> ints;
        ints.reserve(kMaxArguments);  // the words' addresses stay put
        std::vector<std::uintptr_t> words;
        for (std::size_t i = 1; i < argument_end(line); ++i) words.push_back(pass(replay, line, i, ints));
        journal().add_event("host.call", line.arg(0));
        const int returned = call_with(entry, words);
        if (ints.empty() && !returns_int(line)) return;
        std::vector<std::string> answer{line.arg(0)};
        if (returns_int(line)) answer.push_back(std::to_string(returned));
        for (int v : ints) answer.push_back(std::to_string(v));
        journal().add_event("call.answer", answer);
    },
    {},
    check_call,
}};

}  // namespace
}  // namespace hx::session
