/*
 * Keeps host texts as heap objects and records each one in a live set from its making until
 * TEXT_free. That set decides which pointers may be deleted, and the balance check compares it
 * with a baseline to find texts left over. A null text reads as empty when it is copied, counted
 * or compared.
 */
#include "hxcore/text.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "hxcore/str.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

struct TEXT_s {
    std::string characters;
};

namespace {

// `live` holds the texts still to be deleted. `baseline` only remembers which were live when it
// was last taken; those are not reported as leaks.
struct Texts {
    std::set<const TEXT_s*> live;
    std::set<const TEXT_s*> baseline;
};

Texts& texts() {
    static Texts t;
    return t;
}

TEXT_p_t make(std::string characters) {
    auto* text = new TEXT_s{std::move(characters)};
    texts().live.insert(text);
    return text;
}

// Deletes whatever is still live and empties both sets together, so pointers kept from before a
// reset no longer name a text.
const hx::StateRegistrar reset_texts{"host texts", [] {
    for (const TEXT_s* t : texts().live) delete t;
    texts() = Texts{};
}};

const hx::BalanceRegistrar texts_balanced{{
    "host texts",
    [] {
        std::vector<std::string> problems;
        for (const TEXT_s* t : texts().live)
            if (!texts().baseline.count(t)) problems.push_back("text \"" + t->characters + "\" was not freed");
        return problems;
    },
    [] { texts().baseline = texts().live; },
}};

const hx::GivesBack free_gives_back{"TEXT_free"};

}  // namespace

TEXT_p_t TEXT_create_string(const char* string) {
    hx::HostCall call(HX_CALL_SITE(__func__), string);
    return make(string ? string : "");
}

TEXT_p_t TEXT_copy(const TEXT_s* text) {
    hx::HostCall call(HX_CALL_SITE(__func__), text);
    return make(text ? text->characters : "");
}

// A failure answers 0: as for a null text.
const hx::AnswersOnFailure TEXT_count_characters_on_failure{"TEXT_count_characters", 0};

int TEXT_count_characters(const TEXT_s* text) {
    hx::HostCall call(HX_CALL_SITE(__func__), text);
    if (call.programmed()) return call.result<int>();
    return text ? static_cast<int>(text->characters.size()) : 0;
}

const char* TEXT_ask_string(const TEXT_s* text) { return text ? text->characters.c_str() : ""; }

void TEXT_free(TEXT_p_t text) {
    hx::HostCall call(HX_CALL_SITE(__func__), text);
    // The erase is both the test and the removal: a pointer that is not in the live set is ignored
    // without being read.
    if (text == nullptr || !texts().live.erase(text)) return;
    delete text;
}

logical l1021a_text(const TEXT_s* pattern, const char* text, int mode) {
    hx::HostCall call(HX_CALL_SITE(__func__), pattern, text, mode);
    if (call.programmed()) return call.result<logical>();
    // A null pattern becomes "*" and so matches any text, whereas l1021a itself answers false for
    // null.
    return l1021a(pattern ? pattern->characters.c_str() : "*", text ? text : "");
}

int TEXT_to_locale(const char* text, char* out, int size) {
    hx::HostCall call(HX_CALL_SITE(__func__), text, out, size);
    // `out` is emptied before the programmed answer is looked at, so the caller never reads old
    // contents after such a call.
    if (out != nullptr && size > 0) out[0] = '\0';
    if (call.programmed()) return call.result<int>();
    if (text == nullptr || out == nullptr || size <= 0) return TEXT_ERR_TOO_LONG;
    const std::string whole = text;
    // One byte is kept for the terminator. With size 4, "abc" fits and answers 0; "abcde" is cut
    // to "abc" and answers TEXT_ERR_TOO_LONG.
    const std::size_t kept = std::min(whole.size(), static_cast<std::size_t>(size - 1));
    whole.copy(out, kept);
    out[kept] = '\0';
    return kept == whole.size() ? 0 : TEXT_ERR_TOO_LONG;
}

logical TEXT_is_equal(const TEXT_s* a, const TEXT_s* b) {
    hx::HostCall call(HX_CALL_SITE(__func__), a, b);
    if (call.programmed()) return call.result<logical>();
    return (a ? a->characters : std::string()) == (b ? b->characters : std::string());
}
