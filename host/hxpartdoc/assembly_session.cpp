// Session keywords for assemblies and part files:
//   component s1 sub at 100 0 0      sub becomes a component of the work part;
//                                    s1 names its part occurrence there
//   out-of-date s1 [closed]          the component's part changed on disk
//                                    (closed: and it is not loaded)
//   file parts/bolt.prt "part-file 1" "units mm"
//                                    a file of the session's file system
//   save asm as asm2.prt             rename (optional), then save with components;
//                                    a refusal is journaled (save.refused {part, code})
// and the expectations:
//   expect file asm2.prt exists "component S1 sub.prt - 1 0 0 0 1 0 0 0 1 100 0 0"
//   expect file old.prt absent
//   expect work-part sub
#include <string>
#include <vector>

#include "hxcore/file_root.h"
#include "hxmodelcore/exp_refs.h"
#include "hxpartdoc/assembly.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/part_file.h"
#include "hxpartdoc/part_tree.h"
#include "standin/journal.h"
#include "standin/session.h"

namespace hx::session {
namespace {

tag_t bound_part(const Replay& replay, const std::string& name) {
    const tag_t part = static_cast<tag_t>(replay.lookup(name, "part"));
    if (hx::part::find_part(part) == nullptr) throw SessionError("part \"" + name + "\" no longer exists");
    return part;
}

std::string file_path(const std::string& name) {
    std::string path;
    if (hx::files::resolve(name.c_str(), &path) != 0)
        throw SessionError("\"" + name + "\" is no file name inside the session's file system");
    return path;
}

// Where the words of a component line's mating constraint start: after
// "mating", or none (the line's word count).
std::size_t mating_start(const Line& line) {
    for (std::size_t i = 2; i < line.arg_count(); ++i)
        if (line.arg(i) == "mating") return i + 1;
    return line.arg_count();
}

// NAME PART, then `at X Y Z`, then `mating` with one or more expressions
// and, after one `/`, one or more for the second chain.
void check_component_words(const Line& line) {
    std::size_t i = 2;
    if (i < line.arg_count() && line.arg(i) == "at") i += 4;
    bool ok = i <= line.arg_count();
    if (ok && i < line.arg_count()) {
        ok = line.arg(i) == "mating";
        std::size_t run = 0, slashes = 0;
        for (++i; ok && i < line.arg_count(); ++i) {
            if (line.arg(i) != "/") {
                ++run;
                continue;
            }
            ok = run > 0 && ++slashes == 1;
            run = 0;
        }
        ok = ok && run > 0;
    }
    if (!ok) throw SessionError("expected \"component NAME PART [at X Y Z] [mating EXPRESSION... [/ EXPRESSION...]]\"");
}

const KeywordRegistrar component_kw{{
    "component", "component NAME PART [at X Y Z] [mating EXPRESSION... [/ EXPRESSION...]]", 2, 64,
    [](Replay& replay, const Line& line) {
        hx::part::Component c;
        const std::size_t mating = mating_start(line);
        if (line.arg_count() >= 6 && line.arg(2) == "at")
            for (int i = 0; i < 3; ++i) c.translation[i] = line.real(3 + i);
        if (replay.has(line.arg(0))) throw SessionError("\"" + line.arg(0) + "\" is already bound");
        const tag_t child = bound_part(replay, line.arg(1));
        const tag_t parent = CONTEXT_ask_work_part();
        if (hx::part::find_part(parent) == nullptr) throw SessionError("no work part: declare one with \"part NAME\" first");
        std::vector<tag_t> offsets[2];
        for (std::size_t i = mating, chain = 0; i < line.arg_count(); ++i) {
            if (line.arg(i) == "/") {
                chain = 1;
                continue;
            }
            const auto exp = static_cast<tag_t>(replay.lookup(line.arg(i), "tag"));
            if (PART_ask_part_of_object(exp) != parent || !EXP_is_exp_valid(exp))
                throw SessionError("\"" + line.arg(i) + "\" is no expression of the work part");
            offsets[chain].push_back(exp);
        }
        c.name = line.arg(0);
        tag_t instance = NULL_TAG;
        if (int status = hx::part::add_component(parent, child, c, &instance); status != 0)
            throw SessionError("\"" + line.arg(1) + "\" cannot be a component of the work part (" +
                               std::to_string(status) + ")");
        const tag_t occurrence = hx::part::occurrence_of_instance(instance, parent, NULL_TAG);
        replay.bind(line.arg(0), "tag", occurrence);
        if (mating < line.arg_count())
            hx::exp_refs::add_mating(occurrence, line.arg(0), std::move(offsets[0]), std::move(offsets[1]));
    },
    check_component_words,
}};

const KeywordRegistrar out_of_date_kw{{
    "out-of-date", "out-of-date COMPONENT [closed]", 1, 2,
    [](Replay& replay, const Line& line) {
        const tag_t occurrence = static_cast<tag_t>(replay.lookup(line.arg(0), "tag"));
        if (!hx::part::set_out_of_date(occurrence, true))
            throw SessionError("\"" + line.arg(0) + "\" is no component occurrence");
        if (line.arg_count() == 1) return;
        // Closed: the session holds the component's part as not loaded, as
        // an assembly opened without it does.
        const hx::part::Occurrence* o = hx::part::find_occurrence(occurrence);
        hx::part::change_part(o->child, [](hx::part::PartRecord& p) { p.load_state = hx::part::LoadState::unloaded; },
                              "part closed");
    },
    [](const Line& line) {
        if (line.arg_count() == 2 && line.arg(1) != "closed")
            throw SessionError("expected \"out-of-date COMPONENT [closed]\"");
    },
}};

const KeywordRegistrar file_kw{{
    "file", "file PATH \"LINE\"...", 1, 4096,
    [](Replay&, const Line& line) {
        const std::string path = file_path(line.arg(0));
        std::vector<std::string> lines(line.words.begin() + 2, line.words.end());
        if (!hx::files::write_lines(path, lines)) throw SessionError("\"" + line.arg(0) + "\" cannot be written");
    },
}};

const KeywordRegistrar save_kw{{
    "save", "save PART [as PATH]", 1, 3,
    [](Replay& replay, const Line& line) {
        // The host may refuse the name or the save, as it would a user's:
        // its answer goes to the journal (`save.refused` {part, code}).
        const tag_t part = bound_part(replay, line.arg(0));
        if (line.arg_count() == 3) file_path(line.arg(2));
        int status = line.arg_count() == 3 ? PART_rename_part(part, line.arg(2).c_str()) : 0;
        int failures = 0;
        if (status == 0) status = PART_save(part, &failures, 50);
        if (status != 0)
            hx::journal().add_event("save.refused", std::vector<std::string>{line.arg(0), std::to_string(status)});
    },
    [](const Line& line) {
        if (line.arg_count() == 2 || (line.arg_count() == 3 && line.arg(1) != "as"))
            throw SessionError("expected \"save PART [as PATH]\"");
    },
}};

const ExpectationRegistrar file_kind{{
    "file", "file PATH exists|absent [\"LINE\"]", 2, 3,
    [](Replay&, const Line& line) -> std::string {
        const std::string path = file_path(line.arg(0));
        std::vector<std::string> lines;
        const bool there = hx::files::read_lines(path, &lines);
        if (line.arg(1) == "absent") return there ? "the file exists" : "";
        if (!there) return "no such file";
        if (line.arg_count() == 2) return "";
        for (const std::string& l : lines)
            if (l == line.arg(2)) return "";
        std::string found = "the file's lines:";
        for (const std::string& l : lines) found += "\n    \"" + l + "\"";
        return found;
    },
    {"file.written"},
    [](const Line& line) {
        if (line.arg(1) != "exists" && line.arg(1) != "absent")
            throw SessionError("expected exists or absent, got \"" + line.arg(1) + "\"");
        if (line.arg(1) == "absent" && line.arg_count() == 3) throw SessionError("an absent file has no lines");
    },
}};

const ExpectationRegistrar work_part_kind{{
    "work-part", "work-part PART", 1, 1,
    [](Replay& replay, const Line& line) -> std::string {
        const tag_t wanted = static_cast<tag_t>(replay.lookup(line.arg(0), "part"));
        const tag_t work = CONTEXT_ask_work_part();
        if (work == wanted) return "";
        const hx::part::PartRecord* p = hx::part::find_part(work);
        return "the work part is " + (p ? "\"" + p->name + "\"" : std::string("none"));
    },
}};

}  // namespace
}  // namespace hx::session
