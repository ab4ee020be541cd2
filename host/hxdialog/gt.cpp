// Classic numbered menus and prompts, answered by the scripted user.
#include "hxdialog/gt.h"
#include "hxdialog/gt_pick.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <type_traits>
#include <memory>

#include "hxcore/error.h"
#include "hxdialog/gt_journal.h"
#include "hxdisplay/highlight.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"

namespace {

// Turns classic message records into journaled prompts, and the scripted user's next action into a
// numeric response code. A prompt function first lets HostCall see its arguments and returns early
// with a programmed result; otherwise it decodes the title and label records, journals what is
// shown, takes an action from hx::user() and writes the code and values to the caller's pointers.
// The journal entry comes before the wait, so it holds the prompt even when the action is then
// refused. Code after hx::user().refuse and ERROR_raise counts on them not returning. The int
// results report whether the call worked; what the user answered goes through the response
// pointer.
void journal_menu(const std::string& title, const std::vector<std::string>& entries) {
    hx::classic::journal_prompt(title, entries);
}

// Codes 1 to 4 are the fixed answers and each entry adds one more, so a menu of 3 entries takes 1
// to 7.
bool valid_answer(int code, std::size_t entries) { return code >= 1 && code <= 4 + static_cast<int>(entries); }

// Waits for an answer; Type actions are taken only by entry prompts (typed
// values are then written by `accept_typed`). Returns the response code.
int wait(const std::string& title, const std::vector<std::string>& entries, const char* request,
         const std::function<void(const hx::TypeAction&)>& accept_typed = {}, int typed_answer = 3,
         const std::function<void(const hx::PlaneAction&)>& accept_plane = {}) {
    // The same text tells the script what is awaited and serves as the refusal message when the
    // action fits no branch below.
    std::string waiting = "classic menu \"" + title + "\" waits for " + request;
    std::unique_ptr<hx::Action> action = hx::user().next(waiting);
    if (auto* a = dynamic_cast<hx::AnswerAction*>(action.get())) {
        // Prompts that take typed values count no entries here, so a scripted answer stops at 4
        // and the typed answer code comes only from real typing.
        if (!valid_answer(a->code, accept_typed ? 0 : entries.size()))
            hx::user().refuse(*a, "classic menu \"" + title + "\" has no answer " + std::to_string(a->code));
        return a->code;
    }
    // A choose counts only when it names one entry and no item. Prompts with accept_typed let it
    // fall through to the final refusal, because their labels name values, not choices.
    if (auto* c = dynamic_cast<hx::ChooseAction*>(action.get()); c && c->item.empty() && c->entries.size() == 1 && !accept_typed) {
        // The index runs from 0, so the second entry (k = 1) answers 6. With duplicate texts the
        // first match wins.
        for (std::size_t k = 0; k < entries.size(); ++k)
            if (entries[k] == c->entries[0]) return static_cast<int>(k) + 5;
        hx::user().refuse(*c, "classic menu \"" + title + "\" has no entry \"" + c->entries[0] + "\"");
    }
    // accept_typed checks and stores the values itself and refuses bad ones, so the answer code is
    // returned only after they have been written.
    if (auto* t = dynamic_cast<hx::TypeAction*>(action.get()); t && accept_typed) {
        accept_typed(*t);
        return typed_answer;
    }
    // A plane always answers 3, whatever typed_answer is, and is taken only when the caller passed
    // accept_plane.
    if (auto* p = dynamic_cast<hx::PlaneAction*>(action.get()); p && accept_plane) {
        accept_plane(*p);
        return 3;
    }
    // Reached by an action of the wrong kind for this prompt. No return follows, so refuse has to
    // leave the function by itself.
    hx::user().refuse(*action, waiting);
}

// The upper bound keeps a count usable as a length within the text array. For an entry list the
// count is a number of entries, and each needs at least one character, so the same bound holds.
bool check(C_MSG_PTR m) { return m != nullptr && m->count >= 0 && m->count <= C_MSG_capacity; }

}  // namespace

namespace hx::classic {

void journal_prompt(const std::string& text, const std::vector<std::string>& entries) {
    std::vector<std::string> fields{text};
    fields.insert(fields.end(), entries.begin(), entries.end());
    hx::journal().add_event("menu", fields);
    // Splits "Title*Cue*Extra" into title and cue. A text without a star is all cue, under an
    // empty title.
    const std::size_t star = text.find('*');
    if (star == std::string::npos) {
        hx::journal().add_event("cue", std::vector<std::string>{"", text});
    } else {
        // For "Hole*Pick face*More" the stars are at 4 and 14, so the cue is the 9 characters from
        // 5, "Pick face". Without a second star end is npos, which makes substr run to the end of
        // the text.
        const std::size_t end = text.find('*', star + 1);
        hx::journal().add_event("cue", std::vector<std::string>{text.substr(0, star),
                                                                text.substr(star + 1, end == std::string::npos ? end : end - star - 1)});
    }
}

std::string title_text(C_MSG_PTR title) {
    // A null record is an allowed empty title, and must be handled before check, which also fails
    // on null and would lead to reading title->count.
    if (title == nullptr) return {};
    if (!check(title)) ERROR_raise(__FILE__, __LINE__, ERROR_INTERNAL_CODE, "classic text with count %d", title->count);
    // The count is an upper limit only: a NUL before it ends the text sooner, and characters past
    // it are ignored even when no NUL follows.
    return std::string(title->text, strnlen(title->text, static_cast<std::size_t>(title->count)));
}

std::vector<std::string> entries(C_MSG_PTR list) {
    std::vector<std::string> out;
    if (list == nullptr) return out;
    if (!check(list)) ERROR_raise(__FILE__, __LINE__, ERROR_INTERNAL_CODE, "classic entry list with count %d", list->count);
    std::size_t i = 0;
    // The count, not the text, decides how many entries are read, so text after the last counted
    // entry is ignored. The index i carries on from one entry to the next.
    for (int k = 0; k < list->count; ++k) {
        std::string entry;
        while (i < static_cast<std::size_t>(C_MSG_capacity) && list->text[i] != '*' && list->text[i] != '\0') entry += list->text[i++];
        // An empty entry is fine when a star ends it, as in "A**B", but not at the end of the
        // text. "A*B" with count 3 reads A and B, then finds nothing for k = 2 and raises with 3
        // counted and 2 held.
        if (entry.empty() && (i >= static_cast<std::size_t>(C_MSG_capacity) || list->text[i] == '\0'))
            ERROR_raise(__FILE__, __LINE__, ERROR_INTERNAL_CODE, "classic entry list counts %d entries but holds %d",
                        list->count, k);
        out.push_back(entry);
        // Steps over the star so the next entry starts after it. The last entry may end at a NUL
        // or at the capacity instead, where i must stay put.
        if (i < static_cast<std::size_t>(C_MSG_capacity) && list->text[i] == '*') ++i;
    }
    return out;
}

}  // namespace hx::classic

// Choice menu that waits once. The flags word is handed only to the HostCall and does not change
// the menu.
int gt101(C_MSG_PTR title, C_MSG_PTR entries, int* default_item, int* flags, int* response) {
    hx::HostCall call(HX_CALL_SITE(__func__), title, entries, default_item, flags, response);
    // A programmed call ends here: nothing is journaled, no action is taken from the user, and
    // this function writes none of the out arguments.
    if (call.programmed()) return call.result<int>();
    std::string t = hx::classic::title_text(title);
    std::vector<std::string> e = hx::classic::entries(entries);
    journal_menu(t, e);
    // The entry the menu proposes (highlighted, taken by a plain OK).
    if (default_item && *default_item > 0) hx::journal().add_event("menu.default", {t, std::to_string(*default_item)});
    int code = wait(t, e, "an answer (1 Back, 2 Cancel, 3 OK, 4 alternative, 5.. entry) or an entry");
    if (response) *response = code;
    // *default_item counts entries from 1, so answer 6 stores 2. Answers 1 to 4 leave it alone,
    // which is how a plain OK keeps the proposed entry.
    if (code >= 5 && default_item) *default_item = code - 4;
    return 0;
}

// Toggle menu that keeps taking actions until an answer ends it. Flips gather in a local copy of
// the bits, so Back and Cancel have nothing to undo.
int gt102(C_MSG_PTR title, C_MSG_PTR entries, int* option, int* response, int* bits) {
    hx::HostCall call(HX_CALL_SITE(__func__), title, entries, option, response, bits);
    if (call.programmed()) return call.result<int>();
    const std::string t = hx::classic::title_text(title);
    const std::vector<std::string> e = hx::classic::entries(entries);
    journal_menu(t, e);
    // One int holds all the flags. With at most 31 entries the highest shift is 30, which stays
    // clear of the sign bit.
    if (e.size() > 31) ERROR_raise(__FILE__, __LINE__, ERROR_INTERNAL_CODE, "toggle menu with %d entries", int(e.size()));
    int shown = bits ? *bits : 0;
    const std::string waiting = "toggle menu \"" + t + "\" waits for an entry to flip or an answer 1, 2 or 3";
    for (;;) {
        std::unique_ptr<hx::Action> action = hx::user().next(waiting);
        // One choose may name several entries; they are flipped in order, and an entry named twice
        // ends as it began. Actions that are not such a choose go on to answer_up_to.
        if (auto* c = dynamic_cast<hx::ChooseAction*>(action.get()); c && c->item.empty()) {
            for (const std::string& entry : c->entries) {
                auto at = std::find(e.begin(), e.end(), entry);
                if (at == e.end()) hx::user().refuse(*c, "toggle menu \"" + t + "\" has no entry \"" + entry + "\"");
                // Entry k is bit k from 0: with shown at 5 (entries 0 and 2 on), choosing entry 1
                // gives 7, and then entry 0 gives 6.
                shown ^= 1 << (at - e.begin());
            }
            continue;
        }
        const int code = hx::user().answer_up_to(*action, 3, waiting);
        // Only OK commits the flips; answers 1 and 2 return with *bits as the caller passed it.
        if (code == 3 && bits) *bits = shown;
        if (response) *response = code;
        return 0;
    }
}

// Text prompt. The buffer needs max_length + 1 bytes, because max_length does not count the
// closing NUL. An answer of 1 to 4 leaves the buffer untouched.
int gt104(C_MSG_PTR title, char* text, int max_length, int* response) {
    hx::HostCall call(HX_CALL_SITE(__func__), title, text, max_length, response);
    if (call.programmed()) return call.result<int>();
    std::string t = hx::classic::title_text(title);
    journal_menu(t, {});
    int code = wait(t, {}, "a typed text", [&](const hx::TypeAction& a) {
        if (a.values.size() != 1 || text == nullptr || max_length < 0 || a.values[0].size() > static_cast<std::size_t>(max_length))
            hx::user().refuse(a, "\"" + t + "\" takes one text of at most " + std::to_string(max_length) + " characters");
        // The extra byte copies the NUL that c_str() guarantees. The length check above must come
        // first, as this copy has no bound of its own.
        std::memcpy(text, a.values[0].c_str(), a.values[0].size() + 1);
    }, 5);  // an entered text answers as the prompt's one entry (k + 4)
    if (response) *response = code;
    return 0;
}

// Builds a cue record without prompting. For "Hole", "Pick" and "Edge" it gives "Hole*Pick*Edge",
// of which journal_prompt later shows title "Hole" and cue "Pick".
int gt250(C_MSG_PTR title, C_MSG_PTR step, C_MSG_PTR extra, C_MSG_s* cue) {
    hx::HostCall call(HX_CALL_SITE(__func__), title, step, extra, cue);
    if (call.programmed()) return call.result<int>();
    if (title == nullptr || step == nullptr || cue == nullptr) return 1;
    // The text is composed in full before *cue is written, so cue may be the same record as one of
    // the inputs. C_MSG_title cuts a text longer than 1019 characters.
    std::string text = hx::classic::title_text(title) + "*" + hx::classic::title_text(step);
    if (extra != nullptr && extra->count > 0) text += "*" + hx::classic::title_text(extra);
    *cue = C_MSG_title(text.c_str());
    return 0;
}

// Journals the cue and returns at once, taking no user action. The text is recorded whole, with
// its stars, unlike a menu's cue.
int gt112(C_MSG_PTR cue) {
    hx::HostCall call(HX_CALL_SITE(__func__), cue);
    if (call.programmed()) return call.result<int>();
    hx::journal().add_event("message", std::vector<std::string>{"error", "", hx::classic::title_text(cue)});
    return 0;
}

namespace {
// Shared body of the integer and real prompts. The labels set how many values are shown and
// expected, so the caller's array must hold at least one per label. With null values the prompt
// still takes answers 1 to 4 but refuses typed values.
template <typename T>
int value_entry(C_MSG_PTR title, C_MSG_PTR labels, int* response, T* values) {
    std::string t = hx::classic::title_text(title);
    std::vector<std::string> l = hx::classic::entries(labels);
    journal_menu(t, l);
    // The values the prompt shows, as the user reads them before typing.
    std::vector<std::string> shown{t};
    for (std::size_t i = 0; values != nullptr && i < l.size(); ++i) shown.push_back(hx::ArgText<T>::render(values[i]));
    hx::journal().add_event("menu.values", shown);
    int code = wait(t, l, "typed values", [&](const hx::TypeAction& a) {
        if (a.values.size() != l.size() || values == nullptr)
            hx::user().refuse(a, "\"" + t + "\" takes " + std::to_string(l.size()) + " values");
        std::vector<T> parsed;
        for (const auto& v : a.values) {  // all checked before any is written
            char* end = nullptr;
            T x = std::is_integral_v<T> ? static_cast<T>(std::strtol(v.c_str(), &end, 10)) : static_cast<T>(std::strtod(v.c_str(), &end));
            // The whole text must be used up: "12mm" stops at the m, and "2.5" at the point when T
            // is int. The empty text needs its own test, since there end already points at the
            // NUL.
            if (v.empty() || *end != '\0') hx::user().refuse(a, "\"" + v + "\" is not a number");
            parsed.push_back(x);
        }
        std::copy(parsed.begin(), parsed.end(), values);
    }, 5);  // entered values answer as the first entry (k + 4); OK without typing answers 3
    if (response) *response = code;
    return 0;
}
}  // namespace

// The option word goes only to the HostCall, so the prompt neither reads nor changes it.
int gt116(C_MSG_PTR title, C_MSG_PTR labels, int* option, int* response, int* values) {
    hx::HostCall call(HX_CALL_SITE(__func__), title, labels, option, response, values);
    if (call.programmed()) return call.result<int>();
    return value_entry(title, labels, response, values);
}

int gt118(C_MSG_PTR title, C_MSG_PTR labels, int* option, int* response, double* values) {
    hx::HostCall call(HX_CALL_SITE(__func__), title, labels, option, response, values);
    if (call.programmed()) return call.result<int>();
    return value_entry(title, labels, response, values);
}

int gt107(C_MSG_PTR title, C_MSG_PTR labels, int* response, double* values) {
    hx::HostCall call(HX_CALL_SITE(__func__), title, labels, response, values);
    if (call.programmed()) return call.result<int>();
    return value_entry(title, labels, response, values);
}

namespace {
std::string shown_value(const GT108_line_s& line) {
    if (line.kind == GT108_INTEGER) return std::to_string(line.integer);
    if (line.kind == GT108_REAL) return hx::ArgText<double>::render(line.real);
    // The length is bounded by the array, so a text that fills it without a closing NUL is still
    // read within it.
    return std::string(line.text, strnlen(line.text, sizeof line.text));
}

// A typed value in the line's kind written into `out`; false when it is none.
bool parse_line_value(const std::string& v, GT108_line_s& out) {
    if (out.kind == GT108_TEXT) {
        // Needs room for the closing NUL, so 132 characters is the longest text that fits the
        // 133-byte array.
        if (v.size() >= sizeof out.text) return false;
        // Zeroing first both ends the new text and clears what is left of a longer old one.
        std::memset(out.text, 0, sizeof out.text);
        std::memcpy(out.text, v.data(), v.size());
        return true;
    }
    // Comes after the text branch on purpose: an empty text is a valid value for a text line but
    // never a number.
    if (v.empty()) return false;
    char* end = nullptr;
    // strtol and strtod set errno on a range error but do not clear it on success, so an old value
    // would make a good number fail.
    errno = 0;
    if (out.kind == GT108_INTEGER) {
        const long x = std::strtol(v.c_str(), &end, 10);
        // long can be wider than the 32-bit field, so the range is tested before narrowing:
        // 2147483648 is refused rather than wrapped.
        if (*end != '\0' || errno != 0 || x < INT32_MIN || x > INT32_MAX) return false;
        out.integer = static_cast<std::int32_t>(x);
        return true;
    }
    const double x = std::strtod(v.c_str(), &end);
    // strtod accepts words such as "inf" and "nan", which the finite test turns away.
    if (*end != '\0' || errno != 0 || !std::isfinite(x)) return false;
    out.real = x;
    return true;
}
}  // namespace

// Mixed-kind value list. It takes its action directly instead of through wait, because each typed
// value is parsed by its own line's kind and a plain answer may also name a line.
int gt108(C_MSG_PTR title, C_MSG_PTR labels, GT108_line_s* lines, int* response) {
    hx::HostCall call(HX_CALL_SITE(__func__), title, labels, lines, response);
    if (call.programmed()) return call.result<int>();
    if (response == nullptr || lines == nullptr) return 1;
    const std::string t = hx::classic::title_text(title);
    const std::vector<std::string> l = hx::classic::entries(labels);
    // Kinds are checked before anything is journaled, so a bad line returns 1 with no prompt
    // recorded. The caller must supply at least one line per label.
    for (std::size_t k = 0; k < l.size(); ++k)
        if (lines[k].kind < GT108_INTEGER || lines[k].kind > GT108_TEXT) return 1;
    journal_menu(t, l);
    for (std::size_t k = 0; k < l.size(); ++k)
        hx::journal().add_event("value.line", std::vector<std::string>{l[k], shown_value(lines[k]), std::to_string(lines[k].style),
                                                                     std::string(lines[k].note, strnlen(lines[k].note, sizeof lines[k].note))});
    const std::string waiting = "value list \"" + t + "\" waits for typed values or an answer";
    std::unique_ptr<hx::Action> action = hx::user().next(waiting);
    if (auto* a = dynamic_cast<hx::TypeAction*>(action.get())) {
        if (a->values.size() != l.size())
            hx::user().refuse(*a, "\"" + t + "\" takes " + std::to_string(l.size()) + " values");
        // Parsing works on copies of the lines, so one bad value leaves every caller line as it
        // was. The copies also carry style, note and the unused value fields through unchanged.
        std::vector<GT108_line_s> typed(lines, lines + l.size());
        for (std::size_t k = 0; k < l.size(); ++k)  // all checked before any is written
            if (!parse_line_value(a->values[k], typed[k]))
                hx::user().refuse(*a, "\"" + a->values[k] + "\" does not fit the line \"" + l[k] + "\"");
        std::copy(typed.begin(), typed.end(), lines);
        *response = 5;  // typed values answer as the first line (k + 4)
        return 0;
    }
    *response = hx::user().answer_up_to(*action, 4 + static_cast<int>(l.size()), waiting);
    return 0;
}

namespace {
// A screen position (answered `position_code`) or an answer up to `last_answer`.
int wait_screen_position(C_MSG_PTR cue, const std::string& waiting_for, int position_code, int last_answer,
                         double position[3]) {
    std::string t = hx::classic::title_text(cue);
    journal_menu(t, {});
    std::string waiting = "classic menu \"" + t + "\" waits for " + waiting_for;
    std::unique_ptr<hx::Action> action = hx::user().next(waiting);
    if (auto* p = dynamic_cast<hx::PositionAction*>(action.get())) {
        // A null position drops the coordinates, yet the action still gives position_code.
        if (position) std::copy(p->position, p->position + 3, position);
        return position_code;
    }
    return hx::user().answer_up_to(*action, last_answer, waiting);
}
}  // namespace

// A position answers 3 here, the same code as a plain OK; after an OK the coordinates are as the
// caller left them.
int gt133(C_MSG_PTR cue, double position[3], int* response) {
    hx::HostCall call(HX_CALL_SITE(__func__), cue, position, response);
    if (call.programmed()) return call.result<int>();
    // 4 is the prompt's alternative (a constructor the caller offers).
    const int code = wait_screen_position(cue, "a screen position", 3, 4, position);
    if (response) *response = code;
    return 0;
}

// Differs from the other overload in argument order and in its code: a position answers 5, so it
// can be told from an OK. The mode word goes only to the HostCall.
int gt133(C_MSG_PTR prompt, int* mode, int* answer, double position[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), prompt, mode, answer, position);
    if (call.programmed()) return call.result<int>();
    const int code = wait_screen_position(prompt, "a screen position or an answer", 5, 4, position);
    if (answer) *answer = code;
    return 0;
}

// Takes one action: a position, an option or an answer. Options are numbered from 7, not from 5 as
// in the plain menus, because 5 already means a position. The settings and the answer record go
// only to the HostCall.
int gt1050(C_MSG_PTR title, C_MSG_PTR options, C_MSG_PTR banner, int setting_a, int setting_b, void* answer_record,
           double position[3], int* response) {
    hx::HostCall call(HX_CALL_SITE(__func__), title, options, banner, setting_a, setting_b, answer_record, position, response);
    if (call.programmed()) return call.result<int>();
    if (response == nullptr) return 1;
    const std::string t = hx::classic::title_text(title);
    const std::vector<std::string> e = hx::classic::entries(options);
    journal_menu(t, e);
    hx::journal().add_event("banner", hx::classic::title_text(banner));
    const std::string waiting = "dimension-or-option menu \"" + t + "\" waits for a position, an option or an answer 1, 2 or 3";
    std::unique_ptr<hx::Action> action = hx::user().next(waiting);
    if (auto* p = dynamic_cast<hx::PositionAction*>(action.get())) {
        if (position) std::copy(p->position, p->position + 3, position);
        *response = 5;
    } else if (auto* c = dynamic_cast<hx::ChooseAction*>(action.get()); c && c->item.empty() && c->entries.size() == 1) {
        // The index from 0 is added to 7, so the third option answers 9. The first of equal
        // options wins.
        auto at = std::find(e.begin(), e.end(), c->entries[0]);
        if (at == e.end()) hx::user().refuse(*c, "dimension-or-option menu \"" + t + "\" has no option \"" + c->entries[0] + "\"");
        *response = 7 + static_cast<int>(at - e.begin());
    } else {
        *response = hx::user().answer_up_to(*action, 3, waiting);
    }
    return 0;
}

// Leaves the waiting and the choice of object to wait_pick, with answers up to 4. The mode goes
// only to the HostCall and does not change which answers are taken.
int b1073(C_MSG_PTR title, int mode, int* response, tag_t* selected) {
    hx::HostCall call(HX_CALL_SITE(__func__), title, mode, response, selected);
    if (call.programmed()) return call.result<int>();
    std::string t = hx::classic::title_text(title);
    journal_menu(t, {});
    int code = hx::classic::wait_pick(t, 4, selected);
    if (response) *response = code;
    return 0;
}

int v7040(C_MSG_PTR title, int* option, int* response, V7040_plane_s* plane, double point[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), title, option, response, plane, point);
    if (call.programmed()) return call.result<int>();
    std::string t = hx::classic::title_text(title);
    journal_menu(t, {});
    // Shared by the typed and the plane action, so both fill the same outputs. Either output may
    // be null, and the origin goes to both when both are given. The normal is stored as given,
    // without scaling to unit length.
    auto write = [&](const double normal[3], const double origin[3]) {
        if (plane) {
            std::copy(normal, normal + 3, plane->normal);
            std::copy(origin, origin + 3, plane->origin);
        }
        if (point) std::copy(origin, origin + 3, point);
    };
    int code = wait(t, {}, "a plane (normal x y z, point x y z) or an answer", [&](const hx::TypeAction& a) {
        double v[6];
        bool ok = a.values.size() == 6;
        // Stops at the first bad value, so v is complete only when ok is still true; the refusal
        // below must therefore come before write. Comparing end with the start catches an empty
        // text.
        for (std::size_t i = 0; ok && i < 6; ++i) {
            char* end = nullptr;
            v[i] = std::strtod(a.values[i].c_str(), &end);
            ok = end != a.values[i].c_str() && *end == '\0';
        }
        if (!ok) hx::user().refuse(a, "\"" + t + "\" takes six numbers: normal x y z, point x y z");
        // Typing 0 0 1 5 5 0 gives the normal (0, 0, 1) from v and the point (5, 5, 0) from v + 3.
        write(v, v + 3);
    }, 3, [&](const hx::PlaneAction& a) { write(a.normal, a.point); });
    if (response) *response = code;
    return 0;
}

// The defaults are all eight words set to zero. A null record returns 1 and nothing is written.
int LOC_defaultOptions(LOC_options_s* options) {
    hx::HostCall call(HX_CALL_SITE(__func__), options);
    if (call.programmed()) return call.result<int>();
    if (options == nullptr) return 1;
    *options = LOC_options_s{};
    return 0;
}

// Point prompt whose cue is a plain C string, not a counted record. It does not journal a menu,
// and it takes only answers 1 and 2 besides a position, so OK is no answer here.
int LOC_location(const char* cue, double point[3], int* response) {
    hx::HostCall call(HX_CALL_SITE(__func__), cue, point, response);
    if (call.programmed()) return call.result<int>();
    if (point == nullptr || response == nullptr) return 1;
    // A null cue is replaced by an empty text, because a std::string must not be built from a null
    // pointer.
    std::string waiting = std::string("point prompt \"") + (cue ? cue : "") + "\" waits for a position";
    std::unique_ptr<hx::Action> action = hx::user().next(waiting);
    if (auto* p = dynamic_cast<hx::PositionAction*>(action.get())) {
        std::copy(p->position, p->position + 3, point);
        *response = 5;
    } else {
        *response = hx::user().answer_up_to(*action, 2, waiting);
    }
    return 0;
}

