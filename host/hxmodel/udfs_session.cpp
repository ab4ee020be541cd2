// Session keywords of the user-defined feature library and definitions:
//   udf-library parts lib/parts            a library whose folder is lib/parts
//   udf-library choose /shelf/tools        the user's next choice in the host's
//                                          library class dialog
//   udf-definition bracket "BRACKET" f1 f2 f3 [references r1...] [expressions e1...]
//                                          a definition of the work part from
//                                          the features (UDFS_create_def), its
//                                          references prompted by their names
//   udf-save parts bracket bracket.prt     the definition saved as an entry of
//                                          the library (UDFS_save_udfs_in_library)
//   udf-entry parts "Bracket 2" lib/b.prt  an entry for an existing part file
//                                          (UDFS_update_library)
//   udf-rule-request holes parts           what the next rule-language component
//                                          "UICOMP_udf_zv" asks the library for
//   udf-place b1 bracket                   the host places the definition: a
//                                          copy of each of its features and the
//                                          instance grouping them
// A library call that refuses is the event `udf.refused` {what, code}, so a
// session can show the refusal and go on. The expectation:
//   expect udf-entry parts BRACKET exists
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "hxcore/sm.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_object.h"
#include "hxfeature/frec.h"
#include "hxmodel/udfs_definition.h"
#include "hxmodel/udfs_library.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "standin/journal.h"
#include "standin/session.h"

namespace hx::session {
namespace {

tag_t live_feature(const Replay& replay, const std::string& name) {
    const tag_t feature = static_cast<tag_t>(replay.lookup(name, "feature"));
    if (hx::feature::record(feature) == nullptr) throw SessionError("feature \"" + name + "\" no longer exists");
    return feature;
}

void refused(const std::string& what, int status) {
    hx::journal().add_event("udf.refused", std::vector<std::string>{what, std::to_string(status)});
}

// A class path of the library database, "/shelf/tools": the ancestors'
// names from the top, then the class's own. Empty for a path that is none.
std::vector<std::string> class_path(const std::string& path) {
    std::vector<std::string> names;
    if (path.size() < 2 || path[0] != '/' || path.back() == '/') return {};
    for (std::size_t from = 1; from <= path.size();) {
        const std::size_t slash = std::min(path.find('/', from), path.size());
        if (slash == from) return {};
        names.push_back(path.substr(from, slash - from));
        from = slash + 1;
    }
    return names;
}

const KeywordRegistrar library_kw{{
    "udf-library", "udf-library NAME DIR | udf-library choose /CLASS/PATH", 2, 2,
    [](Replay&, const Line& line) {
        if (line.arg(0) == "choose") {
            std::vector<std::string> names = class_path(line.arg(1));
            std::string name = std::move(names.back());
            names.pop_back();
            hx::udf::queue_class_choice(std::move(names), std::move(name));
            return;
        }
        if (int status = hx::udf::add_library(line.arg(0), line.arg(1)); status != 0)
            throw SessionError("library \"" + line.arg(0) + "\" in \"" + line.arg(1) + "\" refused (" +
                               std::to_string(status) + ")");
    },
    [](const Line& line) {
        if (line.arg(0) == "choose" && class_path(line.arg(1)).empty())
            throw SessionError("\"" + line.arg(1) + "\" is no class path (/NAME/NAME...)");
    },
}};

// A bound object as a tag: a feature, a body or another tag.
tag_t bound_tag(const Replay& replay, const std::string& name) {
    const std::string kind = replay.kind_of(name);
    if (kind != "feature" && kind != "body" && kind != "tag")
        throw SessionError("\"" + name + "\" is no feature, body or tag");
    return static_cast<tag_t>(replay.lookup(name, kind));
}

// The words of a definition line: its features, then optionally its
// references (each prompted by its name) and its input expressions.
struct ModuleTarget {
    std::string prompt;
    std::vector<tag_t> objects;
};
struct DefinitionWords {
    std::vector<FEATURE_RECORD_p_t> features;
    std::vector<tag_t> references;
    std::vector<std::string> prompts;
    std::vector<UDFS_exp_t> expressions;
    bool module = false;
    std::string prefix, suffix;
    std::vector<ModuleTarget> targets;
};

DefinitionWords definition_words(const Replay& replay, const Line& line) {
    DefinitionWords words;
    std::string section = "features";
    for (std::size_t i = 2; i < line.arg_count(); ++i) {
        const std::string& word = line.arg(i);
        if (word == "module" && !words.module) {
            if (i + 2 >= line.arg_count()) throw SessionError("module takes a prefix and a suffix (- for none)");
            words.module = true;
            words.prefix = line.arg(++i);
            words.suffix = line.arg(++i);
            if (words.suffix == "-") words.suffix.clear();
            section = "module";
        } else if (word == "target" && words.module) {
            if (i + 1 >= line.arg_count()) throw SessionError("target takes a prompt");
            words.targets.push_back({line.arg(++i), {}});
            section = "target";
        } else if (section == "target") {
            words.targets.back().objects.push_back(bound_tag(replay, word));
        } else if (section == "module") {
            throw SessionError("\"" + word + "\": after module PREFIX SUFFIX come target lists");
        } else if (word == "references" || word == "expressions") {
            section = word;
        } else if (section == "features") {
            words.features.push_back(hx::feature::record(live_feature(replay, word)));
        } else if (section == "references") {
            words.references.push_back(bound_tag(replay, word));
            words.prompts.push_back(word);
        } else {
            UDFS_exp_t exp{};
            exp.kind = UDFS_EXP_PLAIN;
            exp.expression = EXP_ask_object_of_exp(static_cast<tag_t>(replay.lookup(word, "tag")));
            if (exp.expression == nullptr) throw SessionError("\"" + word + "\" is no expression");
            std::snprintf(exp.prompt, sizeof exp.prompt, "%s", word.c_str());
            words.expressions.push_back(exp);
        }
    }
    return words;
}

// A module definition's extension, as the module definition dialog writes it.
void make_module_extension(FEATURE_RECORD_p_t definition, const DefinitionWords& words) {
    using Norvik::UDFS_module_ext_parms;
    Norvik::OM::Object* ext = OM_create_object(Norvik::UDFS_module_ext_parmsClassId);
    std::vector<tag_t> prompts, lists;
    for (const ModuleTarget& target : words.targets) {
        Norvik::OM::Object* text = OM_create_object(Norvik::UDFS_module_textClassId);
        OM_set_string(text, Norvik::UDFS_module_text::textAttId, target.prompt.c_str());
        prompts.push_back(OM_ask_object_tag(text));
        Norvik::OM::Object* tags = OM_create_object(Norvik::UDFS_module_tagsClassId);
        OM_set_tags(tags, Norvik::UDFS_module_tags::array_of_tagsAttId, static_cast<int>(target.objects.size()),
                    target.objects.data());
        lists.push_back(OM_ask_object_tag(tags));
    }
    OM_set_tags(ext, UDFS_module_ext_parms::prompt_targetAttId, static_cast<int>(prompts.size()), prompts.data());
    OM_set_tags(ext, UDFS_module_ext_parms::target_tagsAttId, static_cast<int>(lists.size()), lists.data());
    OM_set_string(ext, UDFS_module_ext_parms::prompt_prefixAttId, words.prefix.c_str());
    OM_set_string(ext, UDFS_module_ext_parms::prompt_suffixAttId, words.suffix.c_str());
    OM_set_tag(FREC_ask_parms_of_frec(definition), Norvik::UDFS_def_parms::module_ext_objectAttId,
               OM_ask_object_tag(ext));
}

const KeywordRegistrar definition_kw{{
    "udf-definition",
    "udf-definition NAME \"LABEL\" FEATURE... [references OBJECT...] [expressions EXPRESSION...] [module PREFIX SUFFIX|- [target \"PROMPT\" OBJECT...]...]",
    2, 64,
    [](Replay& replay, const Line& line) {
        if (replay.has(line.arg(0))) throw SessionError("\"" + line.arg(0) + "\" is bound already");
        DefinitionWords words = definition_words(replay, line);
        std::vector<UDFS_exp_t*> exps;
        for (UDFS_exp_t& e : words.expressions) exps.push_back(&e);
        std::vector<char*> prompts;
        for (std::string& p : words.prompts) prompts.push_back(p.data());
        FEATURE_RECORD_p_t definition = UDFS_create_def(
            words.features.data(), static_cast<int>(words.features.size()), exps.data(), static_cast<int>(exps.size()),
            words.references.data(), prompts.data(), static_cast<int>(words.references.size()), line.arg(1).c_str(), 1);
        if (definition == nullptr) throw SessionError("definition \"" + line.arg(1) + "\" refused");
        if (words.module) make_module_extension(definition, words);
        replay.bind(line.arg(0), "feature", definition->Tag());
    },
}};

// The optional words after an entry's part file: `preview FILE`, `url ADDRESS`.
struct EntryFiles {
    std::string preview, url;
};

EntryFiles entry_files(const Line& line) {
    EntryFiles extra;
    if (line.arg_count() % 2 == 0) throw SessionError("preview and url each take one word");
    for (std::size_t i = 3; i + 1 < line.arg_count(); i += 2) {
        if (line.arg(i) == "preview")
            extra.preview = line.arg(i + 1);
        else if (line.arg(i) == "url")
            extra.url = line.arg(i + 1);
        else
            throw SessionError("\"" + line.arg(i) + "\": the words after the part file are preview and url");
    }
    return extra;
}

const KeywordRegistrar save_kw{{
    "udf-save", "udf-save LIBRARY DEFINITION PARTFILE [preview FILE] [url ADDRESS]", 3, 7,
    [](Replay& replay, const Line& line) {
        const std::string name = hx::udf::definition_name(live_feature(replay, line.arg(1)));
        if (name.empty()) throw SessionError("\"" + line.arg(1) + "\" is no definition");
        const EntryFiles extra = entry_files(line);
        if (int status = UDFS_save_udfs_in_library(0, name.c_str(), line.arg(0).c_str(), extra.preview.c_str(),
                                                   extra.url.c_str(),
                                                   line.arg(2).c_str(), line.arg(2).c_str(), "");
            status != 0)
            refused(line.arg(1), status);
    },
}};

const KeywordRegistrar entry_kw{{
    "udf-entry", "udf-entry LIBRARY NAME PARTFILE [preview FILE] [url ADDRESS]", 3, 7,
    [](Replay&, const Line& line) {
        const EntryFiles extra = entry_files(line);
        if (int status = UDFS_update_library(0, "", extra.preview.c_str(), line.arg(0).c_str(), line.arg(1).c_str(),
                                             line.arg(2).c_str(), nullptr, extra.url.c_str());
            status != 0)
            refused(line.arg(1), status);
    },
}};

// The entry the next start of the rule-language component asks for: its
// name, its library and, for the library "application", the application.
const KeywordRegistrar rule_request_kw{{
    "udf-rule-request", "udf-rule-request NAME LIBRARY [APPLICATION]", 2, 3,
    [](Replay&, const Line& line) {
        hx::udf::rule_request() = {line.arg(0), line.arg(1), line.arg_count() > 2 ? line.arg(2) : std::string()};
    },
}};

// What the host's placement does once the user confirmed it: each feature
// of the definition copied into the work part, the copies mapped, and the
// instance made from the map.
const KeywordRegistrar place_kw{{
    "udf-place", "udf-place NAME DEFINITION", 2, 2,
    [](Replay& replay, const Line& line) {
        if (replay.has(line.arg(0))) throw SessionError("\"" + line.arg(0) + "\" is bound already");
        FEATURE_RECORD_p_t definition = hx::feature::record(live_feature(replay, line.arg(1)));
        FEATURE_RECORD_p_t* block = nullptr;
        int count = 0;
        if (UDFS_ask_udf_features(definition, &count, &block) != 0)
            throw SessionError("\"" + line.arg(1) + "\" is no definition");
        const std::vector<FEATURE_RECORD_p_t> features(block, block + count);
        SM_free(block);
        // The map goes on every way out, a host exception's included.
        struct MapGuard {
            Norvik::OM_tag_map* map;
            ~MapGuard() {
                if (map) OM_delete_object(map);
            }
        } guard{OM_create_tag_map()};
        Norvik::OM_tag_map* map = guard.map;
        const tag_t work = CONTEXT_ask_work_part();
        for (FEATURE_RECORD_p_t original : features) {
            const tag_t copy = hx::feature::create_feature(
                work, {hx::feature::parms_of(original->Tag())->ClassId(), hx::feature::name_of(original),
                       hx::feature::bodies_of(original->Tag())});
            OM_insert_into_tag_map(map, original->Tag(), copy);
        }
        FEATURE_RECORD_p_t instance = UDFS_create_inst_feature(definition, "", map, Norvik::UDFS_ins_parmsClassId);
        if (instance == nullptr) throw SessionError("placement of \"" + line.arg(1) + "\" refused");
        replay.bind(line.arg(0), "feature", instance->Tag());
    },
}};

const ExpectationRegistrar entry_kind{{
    "udf-entry", "udf-entry LIBRARY NAME exists|absent", 3, 3,
    [](Replay&, const Line& line) -> std::string {
        const std::vector<hx::udf::LibraryEntry>* entries = hx::udf::entries_of(line.arg(0));
        if (entries == nullptr) return "no library \"" + line.arg(0) + "\"";
        bool there = false;
        std::string found = "the library's entries:";
        for (const hx::udf::LibraryEntry& e : *entries) {
            there = there || e.name == line.arg(1);
            found += " \"" + e.name + "\"";
        }
        if (there == (line.arg(2) == "exists")) return "";
        return found;
    },
    {"udf.saved", "udf.entry", "udf.refused"},
    [](const Line& line) {
        if (line.arg(2) != "exists" && line.arg(2) != "absent")
            throw SessionError("expected exists or absent, got \"" + line.arg(2) + "\"");
    },
}};

}  // namespace
}  // namespace hx::session
