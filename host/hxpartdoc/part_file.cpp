// Part files of the stand-in. A part file is text, one record a line:
//   part-file 1                      (udf-file 1 for an exported feature file)
//   units mm|inch
//   reference-set NAME
//   folder NAME
//   component NAME FILE REFERENCE-SET|- R0 ... R8 T0 T1 T2
//   vised-...                        (the visual editor's sheets, hxmodel/vised_sheets.h)
// where FILE is the component part's file name and R, T its child-to-parent
// rotation rows and translation. Names hold no blanks.
#include "hxpartdoc/part_file.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "hxassemblyref/occ.h"
#include "hxcore/cfi.h"
#include "hxcore/file_root.h"
#include "hxcore/sm.h"
#include "hxmath/math_records.h"
#include "hxmodel/vised_sheets.h"
#include "hxpartdoc/part_state.h"
#include "hxpartdoc/part_tree.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"
#include "standin/real_text.h"

namespace {

using hx::part::LoadState;
using hx::part::PartRecord;
using hx::part::detail::state;

constexpr const char* kPartHeader = "part-file 1";
constexpr const char* kUdfHeader = "udf-file 1";

// One component record as read, before the child part has a tag. The child is known by its file
// name here; build turns that into a tag and hands `placement` to add_component.
struct FileComponent {
    std::string name, file, reference_set;
    hx::part::Component placement;
};

// What one part file says, held apart from the part records so that a whole tree can be read and
// checked before a part is made or changed.
struct FileModel {
    int units = PART_UNITS_MM;
    std::vector<std::string> reference_sets, folders;
    std::vector<FileComponent> components;
    // Kept as raw text: parse has them checked as a group at the end, and build passes them on
    // once the part exists.
    std::vector<std::string> sheet_lines;
};

// Splits at runs of white space, so extra blanks between words do no harm and a blank line gives
// an empty list.
std::vector<std::string> words_of(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// The whole word must be a number: for "1.5x" strtod stops at the x, `*end` is not the terminator
// and the answer is false. `*value` is written even then, so callers must look at the answer
// first.
bool number(const std::string& word, double* value) {
    char* end = nullptr;
    *value = std::strtod(word.c_str(), &end);
    return !word.empty() && end != nullptr && *end == '\0';
}

// Strict reader: an unknown record, a wrong word count or a bad number fails the whole file. On
// false the model may be partly filled and must be dropped, as read_tree does.
bool parse(const std::vector<std::string>& lines, FileModel* model) {
    if (lines.empty() || lines[0] != kPartHeader) return false;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        // Tested before the line is split into words, so that a sheet line keeps its blanks
        // exactly as they stand in the file.
        if (hx::vised::is_file_line(lines[i])) {
            model->sheet_lines.push_back(lines[i]);
            continue;
        }
        const std::vector<std::string> w = words_of(lines[i]);
        if (w.empty()) continue;
        if (w[0] == "units" && w.size() == 2 && (w[1] == "mm" || w[1] == "inch")) {
            model->units = w[1] == "mm" ? PART_UNITS_MM : PART_UNITS_INCH;
        } else if (w[0] == "reference-set" && w.size() == 2) {
            model->reference_sets.push_back(w[1]);
        } else if (w[0] == "folder" && w.size() == 2) {
            model->folders.push_back(w[1]);
        } else if (w[0] == "component" && w.size() == 16) {
            // The 16 words are the keyword, three names, nine rotation values (words 4 to 12) and
            // three translation values (words 13 to 15). A "-" as reference set becomes the empty
            // string, which means the whole part.
            FileComponent c{w[1], w[2], w[3] == "-" ? std::string() : w[3], {}};
            for (int k = 0; k < 9; ++k)
                if (!number(w[4 + k], &c.placement.rotation[k])) return false;
            for (int k = 0; k < 3; ++k)
                if (!number(w[13 + k], &c.placement.translation[k])) return false;
            c.placement.name = c.name;
            c.placement.reference_set = c.reference_set;
            model->components.push_back(c);
        } else {
            return false;
        }
    }
    return hx::vised::valid_file_lines(model->sheet_lines);
}

// Exact: the text reads back to the same double.
std::string real_text(double v) { return hx::real_text(v, 17); }

// Blanks and control characters would break the split into words on reading. The parameter is
// unsigned char so that bytes from 0x80 up, as in UTF-8 names, compare as large values and pass
// instead of counting as negative.
bool plain(const std::string& word) {
    return !word.empty() && std::none_of(word.begin(), word.end(), [](unsigned char c) { return c <= ' '; });
}

// The file's lines for the part; false when a name cannot be written.
bool lines_of(const PartRecord& p, const char* header, std::vector<std::string>* lines) {
    lines->push_back(header);
    lines->push_back(std::string("units ") + (p.units == PART_UNITS_INCH ? "inch" : "mm"));
    for (const auto& [tag, name] : p.reference_sets) {
        if (!plain(name)) return false;
        lines->push_back("reference-set " + name);
    }
    for (const std::string& folder : p.folders) {
        if (!plain(folder)) return false;
        lines->push_back("folder " + folder);
    }
    // The component record holds the child's current file name, not its tag, so an assembly file
    // follows a rename of the child only when the assembly itself is written again.
    for (const hx::part::Instance& i : hx::part::instances_in(p.tag)) {
        const PartRecord* child = hx::part::find_part(i.child);
        const std::string set = i.reference_set.empty() ? "-" : i.reference_set;
        if (child == nullptr || !plain(i.name) || !plain(child->name) || !plain(set)) return false;
        std::string line = "component " + i.name + " " + child->name + " " + set;
        for (double v : i.rotation) line += " " + real_text(v);
        for (double v : i.translation) line += " " + real_text(v);
        lines->push_back(line);
    }
    // The sheets go into part files only; a feature file ends after its components.
    if (std::string(header) == kPartHeader)
        for (std::string& line : hx::vised::file_lines(p.tag)) lines->push_back(std::move(line));
    return true;
}

// All lines are made before the file is touched, so a name that cannot be written leaves an
// earlier file as it was. The journal event is added only after the write succeeded.
int write_file(const PartRecord& p, const char* header, const std::string& file) {
    std::string path;
    if (int status = hx::files::resolve(file.c_str(), &path); status != 0) return status;
    std::vector<std::string> lines;
    if (!lines_of(p, header, &lines)) return PART_ERR_WRITE;
    if (!hx::files::write_lines(path, lines)) return PART_ERR_WRITE;
    hx::journal().add_event("file.written", std::vector<std::string>{hx::files::relative(path)});
    return 0;
}

// Sets both fields in one change of the record. Callers that mean to keep one of them pass its
// present value.
void set_state(tag_t part, LoadState load, bool modified) {
    state().parts.change(part, [&](PartRecord& p) { p.load_state = load; p.modified = modified; }, "part file state");
}

// A record in state `unloaded` counts as not loaded here, which is what lets a later load try its
// file again.
const PartRecord* loaded_part_named(const std::string& name) {
    const PartRecord* p = hx::part::find_part(hx::part::find_part_by_name(name));
    return p && p->load_state != LoadState::unloaded ? p : nullptr;
}

// The files of a load, read whole before any part is made.
struct LoadPlan {
    // Keyed by the file name as the component records spell it. A file gets in only after its own
    // components have been read.
    std::map<std::string, FileModel> files;
    // File name and code in the order the failures were met; this order becomes the order of the
    // status lists.
    std::vector<std::pair<std::string, int>> failures;
    std::set<std::string> failed;
};

// Reads a file and, depth first, the files of its components into the plan without making parts. A
// failed component is noted in the plan but does not fail the file that uses it; PART_load decides
// later what that means. Names already read, failed or loaded are skipped, so a component used ten
// times is read once.
void read_tree(const std::string& name, LoadPlan& plan, std::vector<std::string>& chain) {
    if (plan.files.count(name) || plan.failed.count(name) || loaded_part_named(name)) return;
    const auto fail = [&](int code) {
        plan.failures.emplace_back(name, code);
        plan.failed.insert(name);
    };
    // `chain` holds the files now being read, from the top file down to this one's parent. A name
    // found in it contains itself: with A using B and B using A, the second visit to A fails here.
    // The check on `plan.files` cannot catch this, because A is entered there only after its
    // components are done, and the recursion would not end.
    if (std::find(chain.begin(), chain.end(), name) != chain.end()) return fail(PART_ERR_BAD_FILE);
    std::string path;
    if (int status = hx::files::resolve(name.c_str(), &path); status != 0) return fail(status);
    std::vector<std::string> lines;
    if (!hx::files::read_lines(path, &lines)) return fail(PART_ERR_FILE_NOT_FOUND);
    FileModel model;
    if (!parse(lines, &model)) return fail(PART_ERR_BAD_FILE);
    chain.push_back(name);
    for (const FileComponent& c : model.components) read_tree(c.file, plan, chain);
    chain.pop_back();
    plan.files.emplace(name, std::move(model));
}

// Makes the part of a planned file (or the unloaded record of a failed one).
tag_t build(const std::string& name, const LoadPlan& plan, LoadState load, std::vector<tag_t>& built) {
    if (const PartRecord* p = loaded_part_named(name)) return p->tag;
    // An unloaded record of that name is used again rather than a second part made, so components
    // that already point at its tag stay valid.
    tag_t part = hx::part::find_part_by_name(name);
    auto it = plan.files.find(name);
    const int units = it == plan.files.end() ? PART_UNITS_MM : it->second.units;
    if (part == NULL_TAG) part = hx::part::create_part(name, units);
    // The file failed: the part stays as an unloaded record, made in millimetres if it is new, so
    // that the component using it still has a child to point at.
    if (it == plan.files.end()) {
        set_state(part, LoadState::unloaded, false);
        return part;
    }
    const FileModel& model = it->second;
    // The load state is set before the components are built. When two components name the same
    // file, the second call then finds the part loaded at the top of build and answers the same
    // tag.
    state().parts.change(part, [&](PartRecord& p) {
        p.units = model.units;
        p.folders = model.folders;
        p.load_state = load;
        // The file stores only the names of reference sets, so each gets a new tag at load.
        for (const std::string& set : model.reference_sets) p.reference_sets.emplace_back(hx::model::new_tag(), set);
    }, "part loaded");
    built.push_back(part);
    for (const FileComponent& c : model.components) {
        const tag_t child = build(c.file, plan, LoadState::full, built);
        hx::part::add_component(part, child, c.placement, nullptr);
    }
    hx::vised::load_file_lines(part, model.sheet_lines);
    return part;
}

// Fills two parallel lists, where entry i of both belongs to failure i. With no failure the status
// is left alone, so the caller must have cleared it before. The lists and the strings come from
// SM_alloc and SM_string_copy and are given back by PART_free_load_status.
void fill_status(const LoadPlan& plan, PART_load_status_t* status) {
    if (status == nullptr || plan.failures.empty()) return;
    const int n = static_cast<int>(plan.failures.size());
    status->failed = true;
    status->n_errors = n;
    status->file_names = static_cast<char**>(SM_alloc(sizeof(char*) * n));
    status->statuses = static_cast<int*>(SM_alloc(sizeof(int) * n));
    for (int i = 0; i < n; ++i) {
        status->file_names[i] = SM_string_copy(plan.failures[i].first.c_str());
        status->statuses[i] = plan.failures[i].second;
    }
}

// The loaded parts below the part (each once, components before their
// assemblies), then the part.
void collect_for_save(tag_t part, std::set<tag_t>& seen, std::vector<tag_t>& order) {
    // `seen` makes a shared component come out once: for A using B and C, which both use D, the
    // order is D, B, C, A.
    if (!seen.insert(part).second) return;
    for (const hx::part::Instance& i : hx::part::instances_in(part)) collect_for_save(i.child, seen, order);
    order.push_back(part);
}

// The modified flag is cleared only after the file was written, so a part whose write failed still
// counts as changed and is tried again at the next save.
int save_one(tag_t part) {
    const PartRecord* p = hx::part::find_part(part);
    if (p == nullptr) return PART_ERR_NO_PART;
    if (p->load_state == LoadState::unloaded) return PART_ERR_NOT_LOADED;
    if (int status = write_file(*p, kPartHeader, p->name); status != 0) return status;
    set_state(part, p->load_state, false);
    return 0;
}

}  // namespace

tag_t PART_load(const char* file_name, int option, PART_load_status_t* status) {
    // Cleared first, so that the early returns below also leave a defined status. Lists it still
    // holds are not released here; a status used again must go through PART_free_load_status
    // before.
    if (status) *status = {false, 0, nullptr, nullptr};
    hx::HostCall call(HX_CALL_SITE(__func__), file_name, option, status);
    if (call.programmed()) return call.result<tag_t>();
    // A missing name is reported like a failed file: one status entry with an empty file name and
    // CFI_ERR_BAD_NAME.
    if (file_name == nullptr || file_name[0] == '\0') {
        LoadPlan bad;
        bad.failures.emplace_back("", CFI_ERR_BAD_NAME);
        fill_status(bad, status);
        return NULL_TAG;
    }
    const LoadState load = option == PART_LOAD_PARTIALLY ? LoadState::partial : LoadState::full;
    if (const PartRecord* p = loaded_part_named(file_name)) {
        // A loaded part is only ever raised from partial to full, never lowered, and its file is
        // not read again. Its modified flag is passed through, so unsaved changes stay marked.
        if (load == LoadState::full && p->load_state == LoadState::partial) set_state(p->tag, LoadState::full, p->modified);
        return p->tag;
    }
    LoadPlan plan;
    std::vector<std::string> chain;
    read_tree(file_name, plan, chain);
    // The status is filled before the decision below, so the failures are listed whether or not a
    // part is answered.
    fill_status(plan, status);
    // Nothing has been built yet, so giving up here leaves the parts as they were. Without failure
    // action 1, a failed component does not stop the load and build gives it an unloaded record.
    if (plan.failed.count(file_name) || (!plan.failures.empty() && hx::part::failure_action() == 1)) return NULL_TAG;
    std::vector<tag_t> built;
    const tag_t part = build(file_name, plan, load, built);
    // New records start as modified, so the flag is cleared once the whole tree stands. Parts that
    // were loaded before are not in `built` and keep their flag.
    for (tag_t b : built) {
        const PartRecord* p = hx::part::find_part(b);
        set_state(b, p->load_state, false);
    }
    return part;
}

tag_t BASE_open_part_quietly(const char* file_name, PART_load_status_t* status) {
    if (status) *status = {false, 0, nullptr, nullptr};
    hx::HostCall call(HX_CALL_SITE(__func__), file_name, status);
    if (call.programmed()) return call.result<tag_t>();
    return PART_load(file_name, PART_LOAD_FULLY, status);
}

// A partly loaded part is just marked full; an unloaded one goes through PART_load by its file
// name. The answer is the first code in the status, so it can be that of a component even though
// the part itself was loaded.
int PART_load_part_of_tag(tag_t object, PART_load_status_t* status) {
    if (status) *status = {false, 0, nullptr, nullptr};
    hx::HostCall call(HX_CALL_SITE(__func__), object, status);
    if (call.programmed()) return call.result<int>();
    tag_t part = PART_ask_part_of_object(object);
    // For an occurrence the part it shows is wanted, so this replaces the owner found above.
    if (const hx::part::Occurrence* o = hx::part::find_occurrence(object)) part = o->child;
    const PartRecord* p = hx::part::find_part(part);
    if (p == nullptr) return PART_ERR_NO_PART;
    if (p->load_state == LoadState::partial) set_state(p->tag, LoadState::full, p->modified);
    if (p->load_state != LoadState::unloaded) return 0;
    // Takes the failures when the caller gave no status, since the answer is read from the lists.
    // It stays empty when the caller's status is used, and then the caller has to free the lists.
    PART_load_status_t own{};
    PART_load_status_t* filled = status ? status : &own;
    PART_load(p->name.c_str(), PART_LOAD_FULLY, filled);
    // PART_ERR_BAD_FILE covers a status that is marked failed but has no list of codes.
    const int code = !filled->failed ? 0 : filled->statuses ? filled->statuses[0] : PART_ERR_BAD_FILE;
    PART_free_load_status(&own);
    return code;
}

// Only releases the status's lists: the host does not fail it.
const hx::GivesBack PART_free_load_status_gives_back{"PART_free_load_status"};

void PART_free_load_status(PART_load_status_t* status) {
    hx::HostCall call(HX_CALL_SITE(__func__), status);
    if (call.programmed() || status == nullptr) return;
    // The strings go before the array that holds them. The reset at the end leaves a count of zero
    // and null lists, so the status can be used for another load.
    for (int i = 0; status->file_names && i < status->n_errors; ++i) SM_free(status->file_names[i]);
    SM_free(status->file_names);
    SM_free(status->statuses);
    *status = {false, 0, nullptr, nullptr};
}

int PART_process_load_status(const PART_load_status_t* status) {
    hx::HostCall call(HX_CALL_SITE(__func__), status);
    if (call.programmed()) return call.result<int>();
    if (status == nullptr || !status->failed) return 0;
    for (int i = 0; status->statuses && i < status->n_errors; ++i)
        hx::journal().add_event("part.load-failure", std::vector<std::string>{
                                                         status->file_names[i], std::to_string(status->statuses[i])});
    return status->statuses ? status->statuses[0] : 0;
}

// Writes no file, so unsaved changes are gone. A part already unloaded answers PART_ERR_NO_PART,
// just like an unknown tag.
int PART_unload(tag_t part, logical close_components, int option, void* reserved) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, close_components, option, reserved);
    if (call.programmed()) return call.result<int>();
    const PartRecord* p = hx::part::find_part(part);
    if (p == nullptr || p->load_state == LoadState::unloaded) return PART_ERR_NO_PART;
    const auto& c = state().context.find(1);
    if (c && (c->work_part == part || c->displayed_part == part)) return PART_ERR_IN_USE;
    bool used = false;
    // Looks through the components of all assemblies. One use is enough to keep the record,
    // because erasing it would leave that component with a child tag that names no part.
    for (const auto& [tag, i] : state().instances.rows()) used = used || i.child == part;
    if (used) {
        set_state(part, LoadState::unloaded, false);
        return 0;
    }
    // The part's own components go before its record, so that none is left with a parent that no
    // longer exists. The child parts themselves are not unloaded.
    for (const hx::part::Instance& i : hx::part::instances_in(part)) hx::part::remove_component(i.tag);
    state().parts.erase(part, "part unloaded");
    return 0;
}

// Components are saved before the assemblies that use them. A failure does not stop the loop: the
// remaining parts are still tried, and the first code is answered.
int PART_save(tag_t part, int* n_failures, int max_failures) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, n_failures, max_failures);
    if (call.programmed()) return call.result<int>();
    if (n_failures) *n_failures = 0;
    if (hx::part::find_part(part) == nullptr) return PART_ERR_NO_PART;
    std::set<tag_t> seen;
    std::vector<tag_t> order;
    collect_for_save(part, seen, order);
    int first = 0, failures = 0;
    for (tag_t t : order) {
        const PartRecord* p = hx::part::find_part(t);
        // collect_for_save does not look at the load state, so unloaded components are dropped
        // here. The part asked for is not skipped: it is written even when unchanged, and when
        // unloaded it gives PART_ERR_NOT_LOADED.
        if (t != part && (p->load_state == LoadState::unloaded || !p->modified)) continue;
        if (int status = save_one(t); status != 0) {
            if (first == 0) first = status;
            // The limit caps the count, not the work: with `max_failures` 1 and three failing
            // parts, all three are tried and *n_failures is 1. With 0 the count stays 0, so only
            // the returned code tells of a failure.
            if (failures < max_failures) ++failures;
        }
    }
    if (n_failures) *n_failures = failures;
    return first;
}

int PART_save_no_components(tag_t part) {
    hx::HostCall call(HX_CALL_SITE(__func__), part);
    if (call.programmed()) return call.result<int>();
    return save_one(part);
}

int PART_rename_part(tag_t part, const char* new_name) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, new_name);
    if (call.programmed()) return call.result<int>();
    if (hx::part::find_part(part) == nullptr) return PART_ERR_NO_PART;
    // Only checks that the name can be resolved; no path is wanted yet, because renaming writes no
    // file.
    if (int status = hx::files::resolve(new_name, nullptr); status != 0) return status;
    const tag_t holder = hx::part::find_part_by_name(new_name);
    // The load state of the holder is not looked at, so an unloaded record blocks its name too.
    // Giving a part the name it already has is allowed.
    if (holder != NULL_TAG && holder != part) return PART_ERR_NAME_IN_USE;
    hx::part::change_part(part, [new_name](PartRecord& p) { p.name = new_name; }, "part renamed");
    return 0;
}

int PART_export_udf(tag_t part, const char* file_name) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, file_name);
    if (call.programmed()) return call.result<int>();
    const PartRecord* p = hx::part::find_part(part);
    if (p == nullptr) return PART_ERR_NO_PART;
    if (file_name == nullptr) return CFI_ERR_BAD_NAME;
    // Neither the name nor the modified flag of the part is changed, so an export does not count
    // as a save.
    return write_file(*p, kUdfHeader, file_name);
}

logical PART_ask_modified(tag_t part) {
    hx::HostCall call(HX_CALL_SITE(__func__), part);
    if (call.programmed()) return call.result<logical>();
    const PartRecord* p = hx::part::find_part(part);
    return p != nullptr && p->modified;
}

logical PART_exists_on_disk(const char* file_name) {
    hx::HostCall call(HX_CALL_SITE(__func__), file_name);
    if (call.programmed()) return call.result<logical>();
    return file_name != nullptr && hx::files::exists(file_name);
}

// The answer points into the part's record, so a caller that needs the name past a rename or an
// unload must copy it. The tag is tried as an occurrence, then as a part, then as an object that a
// part owns.
const char* PART_ask_filename_of_tag(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    tag_t part = object;
    if (const hx::part::Occurrence* o = hx::part::find_occurrence(object)) part = o->child;
    else if (hx::part::find_part(object) == nullptr) part = PART_ask_part_of_object(object);
    const PartRecord* p = hx::part::find_part(part);
    return p ? p->name.c_str() : "";
}

namespace {
struct ScaleFactors {
    double to_part = 1.0, to_kernel = 1.0;
};
// The map is made on first use, so it exists even when static objects of other files ask for it
// during start-up.
std::map<tag_t, ScaleFactors>& own_scale_factors() {
    static std::map<tag_t, ScaleFactors> factors;
    return factors;
}
// Ties the map to the state reset, so that factors given to one part do not carry over to a later
// part with the same tag.
const hx::StateRegistrar reset_scale_factors{"part scale factors", [] { own_scale_factors().clear(); }};
}  // namespace

void hx::part::set_keld_scale_factors(tag_t part, double to_part, double to_kernel) {
    own_scale_factors()[part] = {to_part, to_kernel};
}

int PART_ask_keld_scale_factors(tag_t object, double* to_part, double* to_kernel) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, to_part, to_kernel);
    if (call.programmed()) return call.result<int>();
    // An entity occurrence has the factors of its prototype's part.
    const tag_t prototype = hx::occ::entity_prototype(object);
    // Fails only when the object is no part, has no owner and has no prototype with an owner. The
    // outputs are left untouched then.
    if (hx::part::find_part(object) == nullptr && PART_ask_part_of_object(object) == NULL_TAG &&
        (prototype == NULL_TAG || PART_ask_part_of_object(prototype) == NULL_TAG))
        return PART_ERR_NO_PART;
    tag_t part = hx::part::find_part(object) != nullptr ? object : PART_ask_part_of_object(object);
    if (part == NULL_TAG) part = PART_ask_part_of_object(prototype);
    // Factors set for this very part win over the general ones in `qxsfac`. Either output pointer
    // may be null when just one factor is wanted.
    if (auto it = own_scale_factors().find(part); it != own_scale_factors().end()) {
        if (to_part) *to_part = it->second.to_part;
        if (to_kernel) *to_kernel = it->second.to_kernel;
        return 0;
    }
    if (to_part) *to_part = qxsfac.kernel_to_part;
    if (to_kernel) *to_kernel = qxsfac.part_to_kernel;
    return 0;
}

// False for an unloaded part as well as for no part, so a false answer here does not mean that the
// part is fully loaded.
logical PART_partially_loaded(tag_t part) {
    hx::HostCall call(HX_CALL_SITE(__func__), part);
    if (call.programmed()) return call.result<logical>();
    const PartRecord* p = hx::part::find_part(part);
    return p != nullptr && p->load_state == LoadState::partial;
}

logical PART_is_fully_loaded(tag_t part) {
    hx::HostCall call(HX_CALL_SITE(__func__), part);
    if (call.programmed()) return call.result<logical>();
    const PartRecord* p = hx::part::find_part(part);
    return p != nullptr && p->load_state == LoadState::full;
}

// A record kept for a part that was unloaded or whose file failed does not count as loaded.
logical PART_is_exact_part_loaded(const char* file_name) {
    hx::HostCall call(HX_CALL_SITE(__func__), file_name);
    if (call.programmed()) return call.result<logical>();
    return file_name != nullptr && loaded_part_named(file_name) != nullptr;
}

namespace hx::part {
// Keeps the load state, and does nothing for a tag that names no part.
void set_modified(tag_t part, bool modified) {
    if (const PartRecord* p = find_part(part)) set_state(part, p->load_state, modified);
}
}  // namespace hx::part
