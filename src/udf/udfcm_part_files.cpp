// Module part files: identification of the module part and the component
// parts carrying the module's prefix and suffix, quiet opening, removal of
// repeated parts, loading a module part, and the new names a placement's
// prefix and suffix give. Renaming and the library save live in
// udfcm_part_rename.cpp and udfcm_library_save.cpp.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "frame/scope_guards.h"
#include "hxassemblyref/occ.h"
#include "hxcore/cfi.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/assembly.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/part_file.h"
#include "hxpartdoc/part_names.h"
#include "hxpdm/qjmgr.h"
#include "udf/udfcm_part_files.h"
#include "udf/udfcm_util.h"

namespace {

// The most bytes written to a record's file_spec, terminator included: a longer path is cut to 256
// characters.
constexpr std::size_t spec_size = 257;
constexpr std::size_t description_as_name_length = 32;

// Cuts the text to size - 1 characters and terminates it; a null text becomes an empty field.
void copy_field(char* out, std::size_t size, const char* text) { std::snprintf(out, size, "%s", text ? text : ""); }

// Takes a host block's text and frees the block.
std::string take_text(char* block) {
    std::string text = block ? block : "";
    SM_free(block);
    return text;
}

// There is no destructor, so whoever fills one must free `display` or pass it on; both users below
// do it with a scope guard.
struct PartNames {
    std::string file_name;
    TEXT_s* display = nullptr;  // owned until handed to a record
    tag_t part = NULL_TAG;
    char loaded = 0;
    char pdm_name[129] = {};
    char pdm_desc[241] = {};
};

// Number, revision, type and name of a managed file name.
struct ManagedName {
    char number[QJMGR_NAME_SIZE] = {};
    char revision[QJMGR_FIELD_SIZE] = {};
    char type[QJMGR_FIELD_SIZE] = {};
    char name[QJMGR_NAME_SIZE] = {};
};

void read_pdm_names(const std::string& file_name, PartNames* names) {
    ManagedName decoded;
    QJMGR_decode_part_filename(file_name.c_str(), decoded.number, decoded.revision, decoded.type, decoded.name);
    // A file name that decodes to no number leaves the display name null, and the callers then
    // leave the part out of the list.
    names->display = decoded.number[0] ? TEXT_create_string(decoded.number) : nullptr;
    tag_t managed = NULL_TAG;
    QJMGR_ask_part_tag(decoded.number, &managed);
    char name[QJMGR_NAME_SIZE] = {};
    char description[QJMGR_DESC_SIZE] = {};
    QJMGR_ask_part_name_desc(managed, name, description);
    copy_field(names->pdm_name, sizeof names->pdm_name, name);
    copy_field(names->pdm_desc, sizeof names->pdm_desc, description);
    // With this setting the description replaces the name just copied, cut to 32 characters; the
    // added 1 is for the terminator.
    if (UDFCM__UTIL_ask_UseDescAsName())
        copy_field(names->pdm_name, description_as_name_length + 1, description);
}

// The names of a component occurrence's part, loaded or not.
PartNames occurrence_part_names(tag_t occurrence, bool pdm) {
    PartNames names;
    names.part = OCC_ask_prototype_of_occ(occurrence);
    // Decides only where the names come from: the part itself when it is loaded, otherwise what
    // the occurrence knows of it. The `loaded` flag set at the end is stricter and asks for a
    // fully loaded part.
    const bool part_loaded = OCC_is_part_of_part_occ_loaded(occurrence);
    if (part_loaded) {
        names.file_name = PART_ask_filename_of_part(names.part);
    } else {
        char* name = nullptr;
        PART_ask_name_of_occ_part(occurrence, 0, &name);
        names.file_name = take_text(name);
    }
    if (pdm) {
        read_pdm_names(names.file_name, &names);
    } else {
        char* display = nullptr;
        if (part_loaded)
            PART_name_for_display(names.file_name.c_str(), 2, &display);
        else
            PART_ask_name_of_occ_part(occurrence, 2, &display);
        const std::string shown = take_text(display);
        names.display = shown.empty() ? nullptr : TEXT_create_string(shown.c_str());
    }
    names.loaded = PART_is_fully_loaded(names.part) ? 1 : 0;
    return names;
}

void free_records(std::vector<UDFCM_part_files_s>& records) {
    for (UDFCM_part_files_s& r : records) TEXT_free(r.display_name);
    records.clear();
}

// The load status's first failure, 0 for none.
int first_failure(const PART_load_status_t& status) {
    // The status list wins over the bare `failed` flag: statuses {12, 7} give 12, while a failure
    // with an empty list gives PART_ERR_BAD_FILE.
    return status.n_errors > 0 && status.statuses ? status.statuses[0] : (status.failed ? PART_ERR_BAD_FILE : 0);
}

// "/old/bolt.prt" gives "bolt.prt"; a name without a slash comes back whole.
std::string simple_name(const std::string& file_name) {
    const std::size_t slash = file_name.find_last_of('/');
    return slash == std::string::npos ? file_name : file_name.substr(slash + 1);
}

// Opens a component file without telling the user, trying the module
// part's folder when the file's own name fails.
int open_part_quietly(const char* first_spec, const std::string& file_name, tag_t* part, std::string* opened) {
    std::string directory;
    bool directory_known = false;
    // Without a first file there is no folder to fall back on, so only the file's own name is
    // tried.
    if (first_spec && first_spec[0]) {
        char* asked = nullptr;
        if (int status = CFI_ask_directory(first_spec, &asked); status != 0) {
            SM_free(asked);
            return status;
        }
        directory = take_text(asked);
        directory_known = true;
    }
    PART_load_status_t status{};
    *part = BASE_open_part_quietly(file_name.c_str(), &status);
    int failure = first_failure(status);
    PART_free_load_status(&status);
    // With the folder "/lib/mod", a failed "/old/bolt.prt" is tried again as "/lib/mod/bolt.prt".
    // The second result replaces the first, so the caller gets the retry's error.
    if (failure != 0 && directory_known) {
        const std::string retry = directory + "/" + simple_name(file_name);
        *part = BASE_open_part_quietly(retry.c_str(), &status);
        failure = first_failure(status);
        PART_free_load_status(&status);
    }
    if (failure != 0) return failure;
    *opened = PART_ask_filename_of_part(*part);
    return 0;
}

// The settings of one identification and the records it gathers, handed down the recursion. The
// prefix and suffix stay the caller's; the records own their display names until they are copied
// to the result block.
struct Identification {
    TEXT_s* prefix;
    TEXT_s* suffix;
    bool include_all;
    bool load;
    bool check_names;
    bool pdm;
    std::vector<UDFCM_part_files_s> records;
};

// Goes depth first, adding a component's record before those of its children. The first error
// stops the whole walk, and the records gathered so far are left to the caller's guard.
int walk_children(Identification& id, tag_t occurrence, int level) {
    tag_t* children = nullptr;
    const int n = OCC_ask_children_of_part_occ(occurrence, &children);
    // The children are copied so that the host's block can be freed at once, before the many ways
    // out of the loop; a negative count is taken as none.
    const std::vector<tag_t> kids(children, children + std::max(n, 0));
    SM_free(children);
    for (tag_t child : kids) {
        PartNames names = occurrence_part_names(child, id.pdm);
        // Leaving a component out here, or by the name rule below, leaves out everything under it
        // too, because the recursion comes at the end of the loop body.
        if (names.display == nullptr) continue;
        brevel::ScopeExit free_display([&names] { TEXT_free(names.display); });
        int name_ok = 0;
        if (id.check_names)
            name_ok = id.pdm ? UDFCM__UTIL_is_prefix_suffix_valid(0, nullptr, names.pdm_name, id.prefix, id.suffix)
                             : UDFCM__UTIL_is_prefix_suffix_valid(1, names.display, nullptr, id.prefix, id.suffix);
        // With both include_all and check_names off, name_ok stays 0 and no component is listed.
        if (!id.include_all && !name_ok) continue;
        std::string file_spec = names.file_name.empty() ? TEXT_ask_string(names.display) : names.file_name;
        if (!names.loaded && id.load) {
            tag_t opened_part = NULL_TAG;
            std::string opened;
            // The front record is the module part, which UDFCM__UTIL_id_module_parts adds before
            // the walk starts; its folder is the fallback for opening components.
            const char* first_spec = id.records.empty() ? nullptr : id.records.front().file_spec;
            if (int status = open_part_quietly(first_spec, names.file_name, &opened_part, &opened); status != 0)
                return status;
            names.part = opened_part;
            names.loaded = 1;
            file_spec = opened;
        }
        UDFCM_part_files_s record{};
        record.level = level;
        record.part = names.part;
        record.occurrence = child;
        record.loaded = names.loaded;
        record.modified = names.loaded && PART_ask_modified(names.part) ? 1 : 0;
        record.name_ok = name_ok;
        copy_field(record.file_spec, spec_size, file_spec.c_str());
        copy_field(record.pdm_name, sizeof record.pdm_name, names.pdm_name);
        copy_field(record.pdm_desc, sizeof record.pdm_desc, names.pdm_desc);
        record.display_name = names.display;
        // From here the text belongs to the record, and the guard must not free it as well.
        free_display.release();
        id.records.push_back(record);
        if (int status = walk_children(id, child, level + 1); status != 0) return status;
    }
    return 0;
}

bool first_record(tag_t part, bool pdm, UDFCM_part_files_s* record) {
    const std::string file_name = PART_ask_filename_of_part(part);
    PartNames names;
    if (pdm) {
        read_pdm_names(file_name, &names);
    } else {
        char* display = nullptr;
        PART_name_for_display(file_name.c_str(), 2, &display);
        const std::string shown = take_text(display);
        names.display = shown.empty() ? nullptr : TEXT_create_string(shown.c_str());
    }
    if (names.display == nullptr) return false;
    // The text is the record's once it is filled: a host error before goes
    // with it.
    brevel::ScopeExit free_display([&names] { TEXT_free(names.display); });
    *record = UDFCM_part_files_s{};
    record->level = 0;
    record->part = part;
    record->loaded = 1;
    record->modified = PART_ask_modified(part) ? 1 : 0;
    // The module part counts as matching without a check against the prefix and suffix.
    record->name_ok = 1;
    copy_field(record->file_spec, spec_size, file_name.empty() ? TEXT_ask_string(names.display) : file_name.c_str());
    copy_field(record->pdm_name, sizeof record->pdm_name, names.pdm_name);
    copy_field(record->pdm_desc, sizeof record->pdm_desc, names.pdm_desc);
    record->display_name = names.display;
    free_display.release();
    return true;
}

}  // namespace

// The display names go before the array that holds their pointers. The list and count are reset,
// so a second call finds nothing to free.
void UDFCM__UTIL_free_part_list(UDFCM_part_files_s** list, int* count) {
    if (list && *list) {
        const int n = count ? *count : 0;
        for (int i = 0; i < n; ++i) TEXT_free((*list)[i].display_name);
        SM_free(*list);
        *list = nullptr;
    }
    if (count) *count = 0;
}

void UDFCM__UTIL_remove_duplicate_parts(UDFCM_part_files_s** list, int* count) {
    // The first record is never compared, so a repeat needs at least two others behind it.
    if (list == nullptr || *list == nullptr || count == nullptr || *count < 3) return;
    UDFCM_part_files_s* records = *list;
    // Walking from the last record down, a name seen already belongs to a
    // later record: the earlier one goes. The first record always stays.
    // One pass with a set of the names seen, not a comparison of every pair:
    // large assemblies list thousands of components.
    std::unordered_set<std::string> seen;
    std::vector<bool> dropped(static_cast<std::size_t>(*count), false);
    // With the names M, A, B, A the pass meets the last A, then B, then the first A, which is
    // dropped: M, B, A remain.
    for (int i = *count - 1; i >= 1; --i)
        if (!seen.insert(TEXT_ask_string(records[i].display_name)).second) dropped[static_cast<std::size_t>(i)] = true;
    int kept = 0;
    for (int i = 0; i < *count; ++i) {
        if (dropped[static_cast<std::size_t>(i)]) {
            // The text must go now, since the slot is overwritten by a later record or cut off
            // with the tail.
            TEXT_free(records[i].display_name);
            continue;
        }
        records[kept++] = records[i];
    }
    if (kept < *count) {
        // When shrinking fails the old block stays in use; its first `kept` records are already
        // right.
        if (auto* shrunk = static_cast<UDFCM_part_files_s*>(
                SM_realloc(records, sizeof(UDFCM_part_files_s) * static_cast<std::size_t>(kept))))
            *list = shrunk;
    }
    *count = kept;
}

int UDFCM__UTIL_id_module_parts(tag_t part, TEXT_s* prefix, TEXT_s* suffix, bool include_all, bool load,
                                bool check_names, UDFCM_part_files_s** list, int* count) {
    // Frees what the list held before, so the caller must pass null or the result of an earlier
    // call, not an unset pointer.
    UDFCM__UTIL_free_part_list(list, count);
    if (list == nullptr || count == nullptr) return 0;
    Identification id{prefix, suffix, include_all, load, check_names, RTENV_ask_qjmanager_active() != 0, {}};
    brevel::ScopeExit free_on_failure([&id] { free_records(id.records); });
    UDFCM_part_files_s first{};
    // A module part without a display name gives an empty list and no error.
    if (!first_record(part, id.pdm, &first)) return 0;
    id.records.push_back(first);
    const tag_t occurrence = PART_ask_occ_part_of_part(part);
    const tag_t root = occurrence != NULL_TAG ? OCC_ask_loaded_root_of_occ_part(occurrence) : NULL_TAG;
    // Without a loaded root the list holds the module part alone.
    if (root != NULL_TAG) {
        id.records.front().occurrence = root;
        if (int status = walk_children(id, root, 1); status != 0) return status;
    }
    // Part of the records' order is the walk's; sorting by level keeps the
    // module part first.
    if (id.records.size() > 2)
        std::stable_sort(id.records.begin() + 1, id.records.end(),
                         [](const UDFCM_part_files_s& a, const UDFCM_part_files_s& b) { return a.level < b.level; });
    // Taken from SM because the list is later resized with SM_realloc and freed with SM_free.
    auto* block = static_cast<UDFCM_part_files_s*>(SM_alloc(sizeof(UDFCM_part_files_s) * id.records.size()));
    if (block == nullptr) return UDFCM_ERR_NO_MEMORY;
    // Copies the display name pointers, not the texts. The guard is released right after, so each
    // text has one owner, the block.
    std::copy(id.records.begin(), id.records.end(), block);
    free_on_failure.release();
    *list = block;
    *count = static_cast<int>(id.records.size());
    // Runs after the sort, so of a part found on levels 1 and 3 the record of level 3 stays.
    UDFCM__UTIL_remove_duplicate_parts(list, count);
    return 0;
}

bool UDFCM__UTIL_load_module_parts(char* file_name, int option, tag_t* part) {
    if (part) *part = NULL_TAG;
    const int failure_action = ASSY_ask_failure_action();
    const int component_option = ASSY_ask_component_load_option();
    const bool auto_load = ASSY_is_autoload_for_interpart_update_enabled();
    const int linked_option = auto_load ? 0 : ASSY_ask_load_vesko_option();
    const int parent_option = auto_load ? 0 : ASSY_ask_vesko_parent_option();
    // Puts the session's load options back on every way out, the failed load included. The two
    // linked-part options are left alone under auto load, as their saved zeros were never read
    // from the session.
    brevel::ScopeExit restore([=] {
        ASSY_set_failure_action(failure_action);
        ASSY_set_component_load_option(component_option);
        if (!auto_load) {
            ASSY_set_load_vesko_option(linked_option);
            ASSY_set_vesko_parent_option(parent_option);
        }
    });
    ASSY_set_failure_action(0);
    ASSY_set_component_load_option(1);
    if (!auto_load) ASSY_set_load_vesko_option(0);
    // When the requested file is already loaded and a module copy is in use, the remembered module
    // part is unloaded first. Its tag is forgotten only if the unload succeeds.
    if (UDFCM__UTIL_is_ModuleCopyUsed() && file_name && PART_is_exact_part_loaded(file_name)) {
        const tag_t remembered = UDFCM__UTIL_ask_ModulePartTag();
        if (remembered != NULL_TAG && PART_unload(remembered, true, 1, nullptr) == 0)
            UDFCM__UTIL_set_ModulePartTag(NULL_TAG);
    }
    PART_load_status_t status{};
    const tag_t loaded = PART_load(file_name, option, &status);
    const int failure = first_failure(status);
    PART_free_load_status(&status);
    // The user sees the decoded error, and `part` keeps the NULL_TAG set at the start.
    if (failure != 0) {
        char text[128] = {};
        UIERROR_decode_error(text, failure);
        const char* lines[] = {text};
        mtInformationDialog("ERROR", lines, 1, false, nullptr);
        return false;
    }
    if (part) *part = loaded;
    // A load that reports no failure but gives no part returns false without a message.
    return loaded != NULL_TAG;
}
