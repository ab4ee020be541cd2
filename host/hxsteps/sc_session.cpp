// Session lines for selection intent: bodies whose faces share edges in a
// grid, an edge bound to a name, edge flags, polyline curves, collectors
// made by a rule, and what a collector holds.
//
//   face-grid sheet 3 3
//   edge e1 sheet 1
//   edge-flags e1 tangent
//   collector top tangent e1
//   expect collector top e1 e2 e3
//   expect collector top rules tangent:e1
//   expect collector blend:1 rules single:e4 joined(tangent:e1,tangent:e7)
//   expect collector blend:1 suggests tangent
//   expect toolbar-rule curve tangent waiting
//   collector s1 section c2 c1 c3
//   expect section s1 c1 c2 c3
#include <algorithm>
#include <array>
#include <map>
#include <string>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxentity/topology.h"
#include "hxmodel/blend.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "hxsteps/sc_collector.h"
#include "standin/session.h"

namespace hx::session {
namespace {

// Teaches the session language its face-grid, edge-flags and collector lines, and the expectations
// that compare collectors, the toolbar rule and sections with what the host holds. Handlers turn
// words into tags, call the topology and collector code and bind the result to a name, throwing
// SessionError when a line cannot be carried out. Expectations return an empty string when met,
// else a text with what was found. The lambdas that take only the line check its words, and the
// handlers' at() lookups count on that. Creating handlers ask for the work part first, so a name
// already bound fails before anything is made.
tag_t work_part_for(const Replay& replay, const std::string& name) {
    if (replay.has(name)) throw SessionError("\"" + name + "\" is already bound");
    const tag_t part = CONTEXT_ask_work_part();
    if (!hx::part::find_part(part)) throw SessionError("no work part: declare one with \"part NAME\" first");
    return part;
}

// A seed word: a body or feature the session declared, or a tag.
tag_t entity_word(const Replay& replay, const std::string& word) {
    // The lookup needs the kind a name was bound under, so the kind is asked first; any other word
    // is left to tag_word.
    const std::string kind = replay.kind_of(word);
    if (kind == "body" || kind == "feature") return static_cast<tag_t>(replay.lookup(word, kind));
    return tag_word(replay, word);
}

// One table serves the line checks, the handlers and, read backwards, the messages. "section" and
// "joined" are not in it because they are not plain rule types, so each user handles them
// separately. As a function-local static it is built on first use, whatever order the registrars
// are constructed in.
const std::map<std::string, int>& rule_names() {
    static const std::map<std::string, int> names = {
        {"single", SC_RULE_SINGLE},          {"chain", SC_RULE_CHAIN},
        {"tangent", SC_RULE_TANGENT},        {"face-edges", SC_RULE_FACE_EDGES},
        {"body-edges", SC_RULE_BODY_EDGES},  {"faces", SC_RULE_FACES},
        {"region", SC_RULE_REGION_FACES},    {"tangent-faces", SC_RULE_TANGENT_FACES},
        {"feature-faces", SC_RULE_FEATURE_FACES}, {"body-faces", SC_RULE_BODY_FACES},
    };
    return names;
}

const std::map<std::string, int>& edge_flag_names() {
    static const std::map<std::string, int> names = {
        {"tangent", EDGE_FLAG_TANGENT}, {"convex", EDGE_FLAG_CONVEX}, {"concave", EDGE_FLAG_CONCAVE}};
    return names;
}

// Text for failure messages: 41 and 42 give "41 42", and an empty list gives "none" so that the
// sentence still ends in something readable.
std::string tags_text(const std::vector<tag_t>& tags) {
    std::string text;
    for (tag_t t : tags) text += (text.empty() ? "" : " ") + std::to_string(t);
    return text.empty() ? "none" : text;
}

const KeywordRegistrar face_grid_kw{{
    "face-grid", "face-grid BODY ROWS COLS", 3, 3,
    [](Replay& replay, const Line& line) {
        const long long rows = line.integer(1), cols = line.integer(2);
        // The range is checked while the numbers are still long long, so the casts to int below
        // cannot cut off a large value.
        if (rows < 1 || cols < 1 || rows > 100 || cols > 100) throw SessionError("a face grid has 1 to 100 rows and columns");
        const tag_t part = work_part_for(replay, line.arg(0));
        replay.bind(line.arg(0), "body", hx::topology::create_grid(part, static_cast<int>(rows), static_cast<int>(cols)));
    },
}};

// Takes an edge and one to three flag words.
const KeywordRegistrar edge_flags_kw{{
    "edge-flags", "edge-flags EDGE tangent|convex|concave...", 2, 4,
    [](Replay& replay, const Line& line) {
        const tag_t edge = tag_word(replay, line.arg(0));
        int flags = 0;
        // Flags are or-ed together, so the order of the words does not matter and a repeated word
        // changes nothing. The set starts from 0 and holds just the flags this line names.
        for (std::size_t i = 1; i < line.arg_count(); ++i) flags |= edge_flag_names().at(line.arg(i));
        if (!hx::topology::set_edge_flags(edge, flags)) throw SessionError("\"" + line.arg(0) + "\" is no edge");
    },
    [](const Line& line) {
        for (std::size_t i = 1; i < line.arg_count(); ++i)
            if (!edge_flag_names().count(line.arg(i)))
                throw SessionError("expected tangent, convex or concave, got \"" + line.arg(i) + "\"");
    },
}};

const KeywordRegistrar collector_kw{{
    "collector", "collector NAME RULE SEED [END|BOUNDARY...] or collector NAME section CURVE...", 3, 200,
    [](Replay& replay, const Line& line) {
        if (line.arg(1) == "section") {
            std::vector<tag_t> curves;
            // Curves are passed on in the order written, which need not be the order the section
            // lists them in afterwards.
            for (std::size_t i = 2; i < line.arg_count(); ++i) curves.push_back(tag_word(replay, line.arg(i)));
            const tag_t part = work_part_for(replay, line.arg(0));
            // Distance, chaining and angle, in the order SC_create_section also hands them to
            // new_section.
            const double tolerances[3] = {0.001, 0.001, 0.5};
            SC_section* section = hx::collectors::new_section(part, tolerances, curves);
            replay.bind(line.arg(0), "tag", OM_ask_object_tag(section));
            return;
        }
        const int type = rule_names().at(line.arg(1));
        // Starts with no end and no boundary; the words after the seed fill in one or the other
        // below, depending on the rule type.
        SC_rule_s rule{type, entity_word(replay, line.arg(2)), NULL_TAG, 0, 0.5, 0, nullptr};
        std::vector<tag_t> more;
        for (std::size_t i = 3; i < line.arg_count(); ++i) more.push_back(entity_word(replay, line.arg(i)));
        // What the extra words mean depends on the rule: region and tangent-faces take any number
        // as boundary, chain and tangent take exactly one as the end. So "chain e1 e2" ends at e2,
        // while "chain e1 e2 e3" and "single e1 e2" reach the error.
        if (type == SC_RULE_REGION_FACES || type == SC_RULE_TANGENT_FACES) {
            rule.n_boundary = static_cast<int>(more.size());
            // The rule points into `more` rather than owning a copy, so `more` must stay alive and
            // unchanged until from_rules has returned.
            rule.boundary = more.empty() ? nullptr : more.data();
        } else if (more.size() == 1 && (type == SC_RULE_CHAIN || type == SC_RULE_TANGENT)) {
            rule.end = more[0];
        } else if (!more.empty()) {
            throw SessionError("a " + line.arg(1) + " rule takes one seed" +
                               (type == SC_RULE_CHAIN || type == SC_RULE_TANGENT ? " and at most an end edge" : ""));
        }
        const tag_t part = work_part_for(replay, line.arg(0));
        SC_collector* collector = SC_collectorFactory::from_rules(part, 1, &rule);
        // A null collector means the rule was refused for this seed; throwing here keeps the name
        // from being bound to nothing.
        if (collector == nullptr) throw SessionError("the " + line.arg(1) + " rule cannot use \"" + line.arg(2) + "\"");
        replay.bind(line.arg(0), "tag", OM_ask_object_tag(collector));
    },
    [](const Line& line) {
        if (!rule_names().count(line.arg(1)) && line.arg(1) != "section")
            throw SessionError("unknown rule \"" + line.arg(1) +
                               "\": single, chain, tangent, face-edges, body-edges, faces, region, tangent-faces, "
                               "feature-faces, body-faces or section");
    },
}};

// A rule as a session writes it: RULE:SEED[:END], or a joined rule
// joined(RULE:SEED,...) with its member rules.
struct RuleWords {
    int type = 0;
    tag_t seed = NULL_TAG;
    tag_t end = NULL_TAG;
    // Filled for a joined rule only, whose seed and end then stay NULL_TAG.
    std::vector<RuleWords> members;
    // Compares nested members too, and in order: joined(tangent:e1,tangent:e7) does not equal the
    // same two members swapped.
    bool operator==(const RuleWords& other) const {
        return type == other.type && seed == other.seed && end == other.end && members == other.members;
    }
};

// Keeps empty pieces, so the result has one more part than there are separators: "a::b" gives "a",
// "" and "b", and an empty text gives one empty part. parse_rule relies on this when it counts
// parts.
std::vector<std::string> split_at(const std::string& text, char separator) {
    std::vector<std::string> parts{""};
    for (char c : text) {
        if (c == separator)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

RuleWords parse_rule(const Replay& replay, const std::string& word) {
    const std::string joined = "joined(";
    // The size test asks for at least one character between the brackets. "joined()" has 8
    // characters, not more than 7 + 1, so it falls through to the plain form and is rejected there
    // for having a single part.
    if (word.rfind(joined, 0) == 0 && word.size() > joined.size() + 1 && word.back() == ')') {
        RuleWords rule;
        rule.type = SC_RULE_JOINED;
        // The length leaves out the 7 characters of "joined(" and the closing bracket; each piece
        // between commas is then parsed as a rule of its own.
        for (const std::string& member : split_at(word.substr(joined.size(), word.size() - joined.size() - 1), ','))
            rule.members.push_back(parse_rule(replay, member));
        return rule;
    }
    const std::vector<std::string> parts = split_at(word, ':');
    if (parts.size() < 2 || parts.size() > 3 || !rule_names().count(parts[0]))
        throw SessionError("expected RULE:SEED[:END] or joined(RULE:SEED,...), got \"" + word + "\"");
    RuleWords rule;
    rule.type = rule_names().at(parts[0]);
    rule.seed = entity_word(replay, parts[1]);
    if (parts.size() == 3) rule.end = entity_word(replay, parts[2]);
    return rule;
}

// Looks the table up by value. A type without a name is shown as its number, so a message can
// still report a rule that session lines cannot write.
std::string rule_name(int type) {
    if (type == SC_RULE_JOINED) return "joined";
    for (const auto& [name, value] : rule_names())
        if (value == type) return name;
    return std::to_string(type);
}

// Writes the form parse_rule reads, with tags in place of session names; the end is left out when
// there is none.
std::string rule_text(const RuleWords& rule) {
    if (rule.type == SC_RULE_JOINED) {
        std::string text;
        for (const RuleWords& member : rule.members) text += (text.empty() ? "" : ",") + rule_text(member);
        return "joined(" + text + ")";
    }
    return rule_name(rule.type) + ":" + std::to_string(rule.seed) + (rule.end != NULL_TAG ? ":" + std::to_string(rule.end) : "");
}

// The collector's rules as words; a joined rule with the rules of its collector.
int collector_rules(tag_t collector, std::vector<RuleWords>* out) {
    std::vector<SC_rule_s> records;
    // Fails before `out` is touched when the tag is no live collector.
    if (const int status = hx::collectors::rules(collector, &records); status != 0) return status;
    for (const SC_rule_s& record : records) {
        RuleWords rule{record.type, record.seed, record.end, {}};
        if (record.type == SC_RULE_JOINED) {
            // The seed of a joined record is the tag of the collector holding its member rules. A
            // session line has no word for that tag, so it is cleared and only the members are
            // compared.
            rule.seed = rule.end = NULL_TAG;
            // If that inner collector cannot be read, the joined rule stays in the list without
            // members instead of failing the whole query.
            if (collector_rules(record.seed, &rule.members) != 0) rule.members.clear();
        }
        out->push_back(std::move(rule));
    }
    return 0;
}

// `collector NAME suggests RULE`: the rule type the collector suggests for
// a new pick, as an edit reads it back.
bool suggests_form(const Line& line) {
    // Needs exactly three words. The handler uses this to choose the form and the line check to
    // reject incomplete ones, so both agree on what counts.
    return line.arg_count() == 3 && line.arg(1) == "suggests" && rule_names().count(line.arg(2)) > 0;
}

// A collector word: a bound collector or a tag, or blend:N, the collector
// the N-th live edge blend feature keeps.
tag_t collector_word(const Replay& replay, const std::string& word) {
    if (word.rfind("blend:", 0) != 0) return tag_word(replay, word);
    const std::vector<tag_t> blends = hx::blend::features();
    const std::string number = word.substr(6);
    // At most five digits are accepted, so stoul can neither fail nor overflow. Anything else
    // becomes 0, which is refused along with numbers past the last feature, because N counts from
    // 1.
    const bool digits = !number.empty() && number.size() < 6 && std::all_of(number.begin(), number.end(), ::isdigit);
    const std::size_t n = digits ? std::stoul(number) : 0;
    if (n == 0 || n > blends.size())
        throw SessionError("\"" + word + "\": there are " + std::to_string(blends.size()) + " edge blend features");
    return hx::blend::find(blends[n - 1])->collector;
}

const ExpectationRegistrar collector_kind{{
    "collector",
    "collector NAME TAG... or collector NAME rules RULE:SEED[:END]|joined(RULE:SEED,...)... or collector NAME suggests RULE",
    1, 400,
    [](Replay& replay, const Line& line) -> std::string {
        const tag_t collector = collector_word(replay, line.arg(0));
        if (suggests_form(line)) {
            int type = 0;
            if (hx::collectors::suggested_type(collector, &type) != 0) return "\"" + line.arg(0) + "\" is no live collector";
            return type == rule_names().at(line.arg(2)) ? std::string() : "the collector suggests " + rule_name(type);
        }
        if (line.arg_count() > 1 && line.arg(1) == "rules") {
            std::vector<RuleWords> expected, found;
            for (std::size_t i = 2; i < line.arg_count(); ++i) expected.push_back(parse_rule(replay, line.arg(i)));
            if (collector_rules(collector, &found) != 0) return "\"" + line.arg(0) + "\" is no live collector";
            // Rules must match in number and order, unlike the plain tag form below.
            if (found == expected) return std::string();
            std::string text;
            for (const RuleWords& rule : found) text += (text.empty() ? "" : " ") + rule_text(rule);
            return "the collector's rules are " + (text.empty() ? std::string("none") : text);
        }
        std::vector<tag_t> expected;
        for (std::size_t i = 1; i < line.arg_count(); ++i) expected.push_back(tag_word(replay, line.arg(i)));
        std::vector<tag_t> found;
        if (hx::collectors::members(collector, &found) != 0) return "\"" + line.arg(0) + "\" is no live collector";
        // Sorted copies are compared, so the order of the tags is free but repeats count: 42 41
        // matches a collector holding 41 42, while 41 41 does not match one holding 41. The
        // message shows the unsorted list. With no tags given, the collector must be empty.
        std::vector<tag_t> a = expected, b = found;
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        return a == b ? std::string() : "the collector holds " + tags_text(found);
    },
    {"collector.created"},
    [](const Line& line) {
        // Without this check a misspelt rule would drop to the tag form, and "suggests" itself
        // would be read as a tag.
        if (line.arg_count() > 1 && line.arg(1) == "suggests" && !suggests_form(line))
            throw SessionError("expected \"collector NAME suggests RULE\" with RULE a rule of the collector line");
    },
}};

// What the selection toolbar's rule shows now: its edge and curve rule, or
// its face rule ("none" without a rule).
const ExpectationRegistrar toolbar_rule_kind{{
    "toolbar-rule", "toolbar-rule curve|face RULE|none [waiting]", 2, 3,
    [](Replay&, const Line& line) -> std::string {
        const UI_SC_toolbar_method_data_s shown = hx::collectors::toolbar_shows();
        // The toolbar record carries the edge and curve rule in `method` and the face rule in
        // `flags`; 0 in either reads as "none".
        const int rule = line.arg(0) == "curve" ? shown.method : shown.flags;
        const int expected = line.arg(1) == "none" ? 0 : rule_names().at(line.arg(1));
        return rule == expected ? std::string()
                                : "the toolbar's " + line.arg(0) + " rule is " + (rule == 0 ? "none" : rule_name(rule));
    },
    {"collector.created"},
    [](const Line& line) {
        if (line.arg(0) != "curve" && line.arg(0) != "face") throw SessionError("expected curve or face, got \"" + line.arg(0) + "\"");
        if (line.arg(1) != "none" && !rule_names().count(line.arg(1)))
            throw SessionError("\"" + line.arg(1) + "\" is no rule of the collector line, nor none");
        // The handler never reads this third word; it is only checked for spelling here.
        if (line.arg_count() == 3 && line.arg(2) != "waiting")
            throw SessionError("expected \"waiting\" after the rule, got \"" + line.arg(2) + "\"");
    },
    true,
}};

const ExpectationRegistrar section_kind{{
    "section", "section NAME TAG...", 1, 400,
    [](Replay& replay, const Line& line) -> std::string {
        const tag_t section = tag_word(replay, line.arg(0));
        std::vector<tag_t> expected;
        for (std::size_t i = 1; i < line.arg_count(); ++i) expected.push_back(tag_word(replay, line.arg(i)));
        std::vector<tag_t> found;
        if (hx::collectors::section_entities(section, &found) != 0) return "\"" + line.arg(0) + "\" is no live section";
        // Compared without sorting, because the chain order is part of what is expected: the right
        // curves in another order fail.
        return found == expected ? std::string() : "the section lists " + tags_text(found) + " in chain order";
    },
    {"section.complete"},
}};

}  // namespace
}  // namespace hx::session
