// Session lines of the checker engine:
//
//   checker-step ITEM pass|fail ["TEXT"]      the next step of state ITEM succeeds,
//                                             or fails (error 3035007 then reads TEXT)
//   checker-item CLASS ID VALUE [MIN MAX]     a criterion's value (and range) in every
//                                             configuration the engine makes, and in
//                                             the live one
//   checker-violation CLASS CRITERION OBJECT [value V] [X Y Z]...
//                                             a violation the check leaves (class 4:
//                                             model errors)
//   checker-hook status "TEXT"                what the next step calls: the status
//   checker-hook conehead X Y Z DX DY DZ      area, a cone head, markers of a kind
//   checker-hook markers KIND X Y Z...
//   expect checker-item CLASS ID|pN VALUE [waiting]
//                                             the criterion's (or parameter N's) value
//                                             in the live configuration
//   expect checker-state N...                 the states run so far, in order
#include <algorithm>
#include <cmath>

#include "hxvalidation/vdac_engine.h"
#include "standin/real_text.h"
#include "standin/session.h"

namespace hx::session {
namespace {

using hx::checker::class_table;

// Registers the checker's session keywords and expectations. Each registration has two functions:
// one checks a line's words from the line alone and throws SessionError, the other acts on the
// line in the replay and relies on that check having passed. Keyword actions hand their values to
// hx::checker, which holds all the state; the expectations read the live configuration and the
// states run, and return an empty string on a match or else a text saying what was found.
const std::vector<long long> kStates = {1, 5, 6, 7, 8, 9, 10};

// The class is looked up first because the table supplies the limit for the item id.
void check_item_words(const Line& line, bool value_too) {
    const long long class_index = line.integer(0);
    const hx::checker::ClassTable* table = class_table(static_cast<int>(class_index));
    if (!table) throw SessionError("checker class " + line.arg(0) + " is not 0 to 3");
    const long long id = line.integer(1);
    if (id < 0 || id >= table->item_count)
        throw SessionError("checker class " + line.arg(0) + " has no item " + line.arg(1));
    if (!value_too) return;
    const double value = line.real(2);
    // For whole-number items 3.0 passes and 2.5 does not, as floor(2.5) is 2.
    if (table->items[id].integer && value != std::floor(value))
        throw SessionError("item " + line.arg(1) + " of class " + line.arg(0) + " takes a whole number");
}

// Word first is where the coordinates begin: nine words with first 3 leave six, two points, while
// eight leave five and are refused. The difference is unsigned, so first must not exceed the word
// count.
void check_points(const Line& line, std::size_t first) {
    if ((line.arg_count() - first) % 3 != 0) throw SessionError("points take three coordinates each");
    // The values are dropped; reading them here lets line.real judge each word before the line is
    // run.
    for (std::size_t k = first; k < line.arg_count(); ++k) line.real(k);
}

const KeywordRegistrar step_kw{{
    "checker-step", "checker-step ITEM pass|fail [\"TEXT\"]", 2, 3,
    [](Replay&, const Line& line) {
        // Any word but "pass" would count as a failure here; the check below lets through only the
        // two.
        hx::checker::program_step(static_cast<int>(line.integer(0)), line.arg(1) == "pass",
                                  line.arg_count() == 3 ? line.arg(2) : std::string());
    },
    [](const Line& line) {
        const long long item = line.integer(0);
        if (std::find(kStates.begin(), kStates.end(), item) == kStates.end())
            throw SessionError("no checker state " + line.arg(0) + " (1, 5 to 10)");
        if (line.arg(1) != "pass" && line.arg(1) != "fail") throw SessionError("checker-step ITEM pass|fail");
        if (line.arg(1) == "pass" && line.arg_count() == 3) throw SessionError("a passing step has no failure text");
    },
}};

const KeywordRegistrar item_kw{{
    "checker-item", "checker-item CLASS ID VALUE [MIN MAX]", 3, 5,
    [](Replay&, const Line& line) {
        double range[2] = {0, 0};
        if (line.arg_count() == 5) range[0] = line.real(3), range[1] = line.real(4);
        // Without MIN and MAX a null range is passed, not the zeros above, so that no range can be
        // told from a range of 0 to 0.
        const int status = hx::checker::seed_item(static_cast<int>(line.integer(0)), static_cast<int>(line.integer(1)),
                                                  line.real(2), line.arg_count() == 5 ? range : nullptr);
        if (status != 0) throw SessionError("the checker refused the item (" + std::to_string(status) + ")");
    },
    [](const Line& line) {
        check_item_words(line, true);
        // The word limits of 3 to 5 would let a lone MIN through, so four words are refused here.
        if (line.arg_count() == 4) throw SessionError("a range takes MIN and MAX");
        // Equal bounds are allowed. In this negated form the test also refuses a NaN, for which
        // every comparison is false.
        if (line.arg_count() == 5 && !(line.real(3) <= line.real(4))) throw SessionError("MIN is above MAX");
    },
}};

// Shared by the check and the action so that both split the line alike. In "0 2 OBJ value 1.5 1 2
// 3" word 3 is "value", so the points begin at word 5; without it they begin at word 3.
std::size_t first_point_word(const Line& line) { return line.arg_count() > 3 && line.arg(3) == "value" ? 5 : 3; }

const KeywordRegistrar violation_kw{{
    "checker-violation", "checker-violation CLASS CRITERION OBJECT [value V] [X Y Z]...", 3, 60,
    [](Replay& replay, const Line& line) {
        hx::checker::ViolationSpec spec;
        spec.class_index = static_cast<int>(line.integer(0));
        spec.criterion = static_cast<int>(line.integer(1));
        // Resolving the object needs the replay, so a bad object word shows up only when the line
        // runs, not in the check.
        spec.object = tag_word(replay, line.arg(2));
        const std::size_t first = first_point_word(line);
        if (first == 5) spec.has_value = true, spec.value = line.real(4);
        // Takes whole triples only. All of them are passed on, but add_violation stores just the
        // first two points.
        for (std::size_t k = first; k + 2 < line.arg_count(); k += 3)
            spec.points.push_back({line.real(k), line.real(k + 1), line.real(k + 2)});
        const int status = hx::checker::add_violation(spec);
        if (status != 0) throw SessionError("the checker refused the violation (" + std::to_string(status) + ")");
    },
    [](const Line& line) {
        const long long class_index = line.integer(0);
        if (class_index < 0 || class_index > 4) throw SessionError("checker class " + line.arg(0) + " is not 0 to 4");
        const long long criterion = line.integer(1);
        // The class has to be checked first, since this limit is the criterion count of that
        // class.
        if (criterion < 0 || criterion >= hx::checker::class_criteria(static_cast<int>(class_index)))
            throw SessionError("checker class " + line.arg(0) + " has no criterion " + line.arg(1));
        const std::size_t first = first_point_word(line);
        if (first == 5) line.real(4);
        if (line.arg_count() == 4 && line.arg(3) == "value") throw SessionError("value takes a number");
        check_points(line, first);
    },
}};

const KeywordRegistrar hook_kw{{
    "checker-hook", "checker-hook status \"TEXT\" | conehead X Y Z DX DY DZ | markers KIND X Y Z...", 2, 61,
    [](Replay&, const Line& line) {
        hx::checker::HookCall call{};
        const std::string& kind = line.arg(0);
        if (kind == "status") {
            call.kind = hx::checker::HookCall::status;
            call.text = line.arg(1);
        } else if (kind == "conehead") {
            call.kind = hx::checker::HookCall::conehead;
            // Words 1 to 3 are the point and 4 to 6 the direction, which is why the check asks for
            // exactly seven words.
            for (int k = 0; k < 3; ++k) call.point[k] = line.real(1 + k), call.direction[k] = line.real(4 + k);
        } else {
            // Reached for any other kind, which after the check can only be "markers".
            call.kind = hx::checker::HookCall::markers;
            call.marker_kind = static_cast<int>(line.integer(1));
            for (std::size_t k = 2; k + 2 < line.arg_count(); k += 3)
                call.points.push_back({line.real(k), line.real(k + 1), line.real(k + 2)});
        }
        hx::checker::script_hook(std::move(call));
    },
    [](const Line& line) {
        const std::string& kind = line.arg(0);
        if (kind == "status") {
            if (line.arg_count() != 2) throw SessionError("checker-hook status \"TEXT\"");
        } else if (kind == "conehead") {
            if (line.arg_count() != 7) throw SessionError("checker-hook conehead X Y Z DX DY DZ");
            check_points(line, 1);
        } else if (kind == "markers") {
            line.integer(1);
            // Five words are the kind word, the marker number and one point, so an empty set of
            // markers is refused.
            if (line.arg_count() < 5) throw SessionError("checker-hook markers KIND X Y Z...");
            check_points(line, 2);
        } else {
            throw SessionError("checker-hook status|conehead|markers");
        }
    },
}};

// The item an expectation names: a criterion by its id, or parameter N of
// the block as `pN`.
struct ItemWord {
    bool param = false;
    int index = -1;
};
// Used by the check and again by the comparison. "p12" gives param true and index 12, which must
// be below param_count; "12" is measured against item_count.
ItemWord item_word(const Line& line) {
    const std::string& word = line.arg(1);
    ItemWord item;
    item.param = !word.empty() && word[0] == 'p';
    const std::string digits = item.param ? word.substr(1) : word;
    // Allowing digits only, and at most six, rules out signs and keeps std::stoi from throwing or
    // overflowing an int.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 6)
        throw SessionError("\"" + word + "\" is neither a criterion id nor pN");
    item.index = std::stoi(digits);
    const hx::checker::ClassTable* table = class_table(static_cast<int>(line.integer(0)));
    if (!table) throw SessionError("checker class " + line.arg(0) + " is not 0 to 3");
    if (item.index >= (item.param ? table->param_count : table->item_count))
        throw SessionError("checker class " + line.arg(0) + " has no item " + word);
    return item;
}

const ExpectationRegistrar item_kind{{
    "checker-item", "checker-item CLASS ID|pN VALUE [waiting]", 3, 4,
    [](Replay&, const Line& line) -> std::string {
        UI_VDAC_options_s* options = hx::checker::current_options();
        if (!options) return "no checker run";
        const ItemWord word = item_word(line);
        const int class_index = static_cast<int>(line.integer(0));
        // The pointer is used without a null test because item_word has already held the index
        // within the class's table.
        const VDAC_item_s* item = word.param ? hx::checker::block_param(&options->cfg, class_index, word.index)
                                             : hx::checker::block_item(&options->cfg, class_index, word.index);
        // The flag says which member of the value is in use; both are brought to a double for one
        // comparison.
        const double value = (item->flags & VDAC_ITEM_INTEGER) ? item->value.integer : item->value.real;
        // The tolerance grows with the value but not below 1e-9: at 2000 it is 0.000002, at 0.5 it
        // is 1e-9.
        return std::fabs(value - line.real(2)) <= 1e-9 * std::max(1.0, std::fabs(value)) ? "" : "the value is " + hx::real_text(value);
    },
    {"VDAC_module_do_step", "VDAC_cfg_copy"},
    [](const Line& line) {
        item_word(line);
        line.real(2);
        if (line.arg_count() == 4 && line.arg(3) != "waiting")
            throw SessionError("expected \"waiting\" after the value, got \"" + line.arg(3) + "\"");
    },
    true,  // `waiting`: read while the checker's next dialog waits, its run still live
}};

const ExpectationRegistrar state_kind{{
    "checker-state", "checker-state N...", 0, 40,
    [](Replay&, const Line& line) -> std::string {
        std::vector<int> expected;
        for (std::size_t k = 0; k < line.arg_count(); ++k) expected.push_back(static_cast<int>(line.integer(k)));
        const std::vector<int>& run = hx::checker::states_run();
        // Length, order and repeats must all agree. A line with no states is allowed and matches
        // only when no state has run.
        if (run == expected) return "";
        std::string found = "states run:";
        for (int state : run) found += " " + std::to_string(state);
        return run.empty() ? "no state run" : found;
    },
    {"VDAC_module_do_step"},
    [](const Line& line) {
        // Checks only that each number is a known state; order and repeats are left to the
        // comparison above.
        for (std::size_t k = 0; k < line.arg_count(); ++k) {
            const long long state = line.integer(k);
            if (std::find(kStates.begin(), kStates.end(), state) == kStates.end())
                throw SessionError("no checker state " + line.arg(k));
        }
    },
}};

}  // namespace
}  // namespace hx::session
