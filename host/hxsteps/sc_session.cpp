// Session lines for selection intent: bodies whose faces share edges in a
// grid, an edge bound to a name, edge flags, polyline curves, collectors
// made by a rule, and what a collector holds.
//
//   face-grid sheet 3 3
//   edge e1 sheet 1
//   edge-flags e1 tangent
//   collector top tangent e1
//   expect collector top e1 e2 e3
//   collector s1 section c2 c1 c3
//   expect section s1 c1 c2 c3
#include <algorithm>
#include <array>
#include <map>
#include <string>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxentity/topology.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "hxsteps/sc_collector.h"
#include "standin/session.h"

namespace hx::session {
namespace {

tag_t work_part_for(const Replay& replay, const std::string& name) {
    if (replay.has(name)) throw SessionError("\"" + name + "\" is already bound");
    const tag_t part = CONTEXT_ask_work_part();
    if (!hx::part::find_part(part)) throw SessionError("no work part: declare one with \"part NAME\" first");
    return part;
}

// A seed word: a body or feature the session declared, or a tag.
tag_t entity_word(const Replay& replay, const std::string& word) {
    const std::string kind = replay.kind_of(word);
    if (kind == "body" || kind == "feature") return static_cast<tag_t>(replay.lookup(word, kind));
    return tag_word(replay, word);
}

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

std::string tags_text(const std::vector<tag_t>& tags) {
    std::string text;
    for (tag_t t : tags) text += (text.empty() ? "" : " ") + std::to_string(t);
    return text.empty() ? "none" : text;
}

const KeywordRegistrar face_grid_kw{{
    "face-grid", "face-grid BODY ROWS COLS", 3, 3,
    [](Replay& replay, const Line& line) {
        const long long rows = line.integer(1), cols = line.integer(2);
        if (rows < 1 || cols < 1 || rows > 100 || cols > 100) throw SessionError("a face grid has 1 to 100 rows and columns");
        const tag_t part = work_part_for(replay, line.arg(0));
        replay.bind(line.arg(0), "body", hx::topology::create_grid(part, static_cast<int>(rows), static_cast<int>(cols)));
    },
}};

const KeywordRegistrar edge_flags_kw{{
    "edge-flags", "edge-flags EDGE tangent|convex|concave...", 2, 4,
    [](Replay& replay, const Line& line) {
        const tag_t edge = tag_word(replay, line.arg(0));
        int flags = 0;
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
            for (std::size_t i = 2; i < line.arg_count(); ++i) curves.push_back(tag_word(replay, line.arg(i)));
            const tag_t part = work_part_for(replay, line.arg(0));
            const double tolerances[3] = {0.001, 0.001, 0.5};
            SC_section* section = hx::collectors::new_section(part, tolerances, curves);
            replay.bind(line.arg(0), "tag", OM_ask_object_tag(section));
            return;
        }
        const int type = rule_names().at(line.arg(1));
        SC_rule_s rule{type, entity_word(replay, line.arg(2)), NULL_TAG, 0, 0.5, 0, nullptr};
        std::vector<tag_t> more;
        for (std::size_t i = 3; i < line.arg_count(); ++i) more.push_back(entity_word(replay, line.arg(i)));
        if (type == SC_RULE_REGION_FACES || type == SC_RULE_TANGENT_FACES) {
            rule.n_boundary = static_cast<int>(more.size());
            rule.boundary = more.empty() ? nullptr : more.data();
        } else if (more.size() == 1 && (type == SC_RULE_CHAIN || type == SC_RULE_TANGENT)) {
            rule.end = more[0];
        } else if (!more.empty()) {
            throw SessionError("a " + line.arg(1) + " rule takes one seed" +
                               (type == SC_RULE_CHAIN || type == SC_RULE_TANGENT ? " and at most an end edge" : ""));
        }
        const tag_t part = work_part_for(replay, line.arg(0));
        SC_collector* collector = SC_collectorFactory::from_rules(part, 1, &rule);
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

const ExpectationRegistrar collector_kind{{
    "collector", "collector NAME TAG...", 1, 400,
    [](Replay& replay, const Line& line) -> std::string {
        const tag_t collector = tag_word(replay, line.arg(0));
        std::vector<tag_t> expected;
        for (std::size_t i = 1; i < line.arg_count(); ++i) expected.push_back(tag_word(replay, line.arg(i)));
        std::vector<tag_t> found;
        if (hx::collectors::members(collector, &found) != 0) return "\"" + line.arg(0) + "\" is no live collector";
        std::vector<tag_t> a = expected, b = found;
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        return a == b ? std::string() : "the collector holds " + tags_text(found);
    },
    {"collector.created"},
}};

const ExpectationRegistrar section_kind{{
    "section", "section NAME TAG...", 1, 400,
    [](Replay& replay, const Line& line) -> std::string {
        const tag_t section = tag_word(replay, line.arg(0));
        std::vector<tag_t> expected;
        for (std::size_t i = 1; i < line.arg_count(); ++i) expected.push_back(tag_word(replay, line.arg(i)));
        std::vector<tag_t> found;
        if (hx::collectors::section_entities(section, &found) != 0) return "\"" + line.arg(0) + "\" is no live section";
        return found == expected ? std::string() : "the section lists " + tags_text(found) + " in chain order";
    },
    {"section.complete"},
}};

}  // namespace
}  // namespace hx::session
