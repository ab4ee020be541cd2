// Session keywords of the knowledge language:
//   rule-instance bracket_rules bracket          # an instance linked to a feature or body
//   rule bracket_rules "%edit_dialog" int 7
//   rule bracket_rules "%onObjectHighlight" list block1 other_rules
//   rule bracket_rules "width" number 2.5
//   rule bracket_rules "material" string "steel"
//   rule bracket_rules "shape" name round
//   rule-parameter bracket_rules width 20
//   expect rule-parameter bracket_rules width 25
// A list element names a body or feature (an object value) or another
// instance (an instance value).
#include <climits>
#include <cmath>

#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxknowledge/knowledge.h"
#include "standin/session.h"

namespace {

using hx::session::Line;
using hx::session::Replay;
using hx::session::SessionError;

// The kind under which `rule-instance` binds a name; the other keywords use the same text to look
// an instance up and to tell it from a body or feature, so binding and lookup must agree on it.
constexpr const char* instance_kind = "rule instance";

// Turns the number bound for the name back into the instance pointer it was cast from. A binding
// can outlive its instance, so the pointer is checked with `is_instance` before a caller uses it.
Norvik::IM::Instance* instance_named(const Replay& replay, const std::string& name) {
    auto* instance = reinterpret_cast<Norvik::IM::Instance*>(replay.lookup(name, instance_kind));
    if (!hx::knowledge::is_instance(instance)) throw SessionError("\"" + name + "\" no longer exists");
    return instance;
}

// A bound body or feature, NULL_TAG for a name bound to neither.
tag_t object_named(const Replay& replay, const std::string& name) {
    const std::string kind = replay.kind_of(name);
    // The kind is tested before the lookup, so a name of another kind yields NULL_TAG and the
    // caller words its own error.
    if (kind != "body" && kind != "feature") return NULL_TAG;
    return static_cast<tag_t>(replay.lookup(name, kind));
}

// The single value of a `rule` line: int, number, string or name.
hx::knowledge::Element value_of(const Line& line) {
    const std::string& kind = line.arg(2);
    if (kind == "int") {
        const long long value = line.integer(3);
        // The range is checked before the narrowing cast; with a 32-bit int, 2147483648 is refused
        // instead of being stored as another number.
        if (value < INT_MIN || value > INT_MAX) throw SessionError("\"" + line.arg(3) + "\" does not fit an int rule");
        return hx::knowledge::integer_element(static_cast<int>(value));
    }
    if (kind == "number") return hx::knowledge::number_element(line.real(3));
    if (kind == "string") return hx::knowledge::string_element(line.arg(3));
    // Whatever is not int, number or string becomes a name. This relies on the `rule` keyword
    // handling "list" itself and refusing unknown kind words.
    return hx::knowledge::name_element(line.arg(3));
}

const hx::session::KeywordRegistrar rule_instance_kw{{
    "rule-instance", "rule-instance NAME OBJECT", 2, 2,
    [](Replay& replay, const Line& line) {
        // Checked before `make_instance`, so a name already in use leaves no extra instance
        // behind.
        if (replay.has(line.arg(0))) throw SessionError("\"" + line.arg(0) + "\" is already bound");
        const tag_t object = object_named(replay, line.arg(1));
        if (object == NULL_TAG) throw SessionError("\"" + line.arg(1) + "\" names no body or feature");
        replay.bind(line.arg(0), instance_kind,
                    reinterpret_cast<std::uintptr_t>(hx::knowledge::make_instance(line.arg(0), object)));
    },
}};

const hx::session::KeywordRegistrar rule_kw{{
    "rule", "rule INSTANCE \"TOKEN\" int|number|string|name VALUE | rule INSTANCE \"TOKEN\" list ELEMENT...", 3, 64,
    [](Replay& replay, const Line& line) {
        Norvik::IM::Instance* instance = instance_named(replay, line.arg(0));
        if (line.arg(2) != "list") {
            // The keyword's argument limits have to suit lists as well, so the exact count is
            // checked here: instance, token, kind and one value make 4.
            if (line.arg_count() != 4) throw SessionError("an " + line.arg(2) + " rule takes one value");
            hx::knowledge::set_value_rule(instance, line.arg(1), value_of(line));
            return;
        }
        // The elements are gathered in line order and set in one go, so an unknown name throws
        // before the rule is touched. A line that ends at "list" sets an empty list.
        std::vector<hx::knowledge::Element> elements;
        for (std::size_t i = 3; i < line.arg_count(); ++i) {
            const std::string& name = line.arg(i);
            if (replay.kind_of(name) == instance_kind)
                elements.push_back(hx::knowledge::instance_element(instance_named(replay, name)));
            else if (tag_t object = object_named(replay, name); object != NULL_TAG)
                elements.push_back(hx::knowledge::object_element(object));
            else
                throw SessionError("\"" + name + "\" names no body, feature or rule instance");
        }
        hx::knowledge::set_rule(instance, line.arg(1), std::move(elements));
    },
    [](const Line& line) {
        // Needs the line alone, not the replay, so a wrong kind word is found without any instance
        // being bound.
        for (const char* kind : {"int", "number", "string", "name", "list"})
            if (line.arg(2) == kind) return;
        throw SessionError("expected \"int\", \"number\", \"string\", \"name\" or \"list\", got \"" +
                           line.arg(2) + "\"");
    },
}};

const hx::session::KeywordRegistrar rule_parameter_kw{{
    "rule-parameter", "rule-parameter INSTANCE NAME VALUE", 3, 3,
    [](Replay& replay, const Line& line) {
        Norvik::IM::Instance* instance = instance_named(replay, line.arg(0));
        const double value = line.real(2);
        // Unlike a `rule` line of kind number, this also enters the name in the instance's
        // "input_parameters" list.
        hx::knowledge::add_parameter(instance, line.arg(1), value);
    },
}};

// Compares the value the rule holds now, so an edit written back by `KBL_create_dynamic_rule`
// counts: a parameter set to 20 and edited to 25 meets an expected 25.
const hx::session::ExpectationRegistrar rule_parameter_kind{{
    "rule-parameter", "rule-parameter INSTANCE NAME VALUE", 3, 3,
    [](Replay& replay, const Line& line) -> std::string {
        Norvik::IM::Instance* instance = instance_named(replay, line.arg(0));
        const double expected = line.real(2);
        const std::optional<double> value = hx::knowledge::parameter_value(instance, line.arg(1));
        if (!value) throw SessionError("\"" + line.arg(0) + "\" has no parameter \"" + line.arg(1) + "\"");
        // The tolerance is relative above 1 and absolute below it: expecting 25 allows 2.5e-8,
        // expecting 0.001 allows 1e-9. A NaN on either side fails the comparison and is reported
        // as a difference.
        if (std::fabs(*value - expected) <= 1e-9 * std::fmax(1.0, std::fabs(expected))) return "";
        return "value " + std::to_string(*value);
    },
    {"KBL_create_dynamic_rule"},
    [](const Line& line) { line.real(2); },
}};

}  // namespace
