// The user-defined feature library of the stand-in: libraries as folders of
// the session's file system with an index file each, the configuration
// record read from a library definition file, and the entries the library
// calls list, add and save. Every change checks all its input first and
// writes the index as a whole, so a refusal or a failed write leaves the
// library as it was.
#include "hxmodel/udfs_library.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>

#include "hxcore/cfi.h"
#include "hxcore/environment.h"
#include "hxcore/file_root.h"
#include "hxcore/sm.h"
#include "hxcore/sm_texts.h"
#include "hxfeature/frec_relations.h"
#include "hxmodel/udf.h"
#include "hxmodel/udfs_definition.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/part_file.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"

namespace {

using hx::udf::LibraryEntry;

constexpr const char* kIndexFile = "udf_library.idx";
// Counted in bytes by strlen, without the terminator: a name of 132 bytes passes good_entry_name
// and one of 133 is refused. add_library puts library names through the same check.
constexpr std::size_t kMaxEntryName = 132;

struct Library {
    // The directory is the text hx::files::relative gives for a resolved path.
    // find_library_by_path compares it as plain text, so new code that fills this field must go
    // through the same two steps.
    std::string name, directory;  // directory: relative to the file system's root
    bool writable = true;
    // Decides which libraries a reset in UDFS_config_library and UDFS_delete_configuration remove.
    // Those made by add_library carry false and stay.
    bool configured = false;      // read from the library definition file
    std::vector<LibraryEntry> entries;
};

// Holds names rather than pointers because the library vector can grow or lose elements, which
// would leave a Library pointer dangling. The names are looked up again when they are needed.
struct Origin {
    std::string library, entry;
};

// The session's whole library state. `database` owns the object that `config.database` points to,
// so the two must be set and cleared together.
struct LibraryState {
    std::vector<Library> libraries;
    std::string current;
    UDFS_lib_config_t config{};
    std::unique_ptr<Norvik::DBC> database;
    // Filled by UDFS_save_udfs_in_library and not pruned when a library goes, so a reader must
    // expect a name that no longer finds a library.
    std::map<tag_t, Origin> origins;  // definition feature -> the entry it was saved as
};

// A function-local static is built on first use, so it is ready even when another static object
// asks for it during start-up.
LibraryState& library_state() {
    static LibraryState s;
    return s;
}

// Assigning a fresh state destroys the database object, so a Norvik::DBC pointer taken earlier is
// dead afterwards. The address of the configuration record stays the same.
const hx::StateRegistrar reset_library{"user-defined feature library", [] { library_state() = LibraryState{}; }};

// Answers a pointer into the vector, good only until a library is added or removed. The comparison
// is exact, case included. An empty name finds nothing, since neither add_library nor the
// definition file can produce a library without a name.
Library* find_library(const char* name) {
    if (name == nullptr) return nullptr;
    for (Library& l : library_state().libraries)
        if (l.name == name) return &l;
    return nullptr;
}

// Puts the caller's path through the same resolve and relative steps that made Library::directory,
// so like is compared with like. A path that does not resolve counts as no library.
Library* find_library_by_path(const char* path) {
    if (path == nullptr) return nullptr;
    std::string resolved;
    if (hx::files::resolve(path, &resolved) != 0) return nullptr;
    const std::string relative = hx::files::relative(resolved);
    for (Library& l : library_state().libraries)
        if (l.directory == relative) return &l;
    return nullptr;
}

bool good_entry_name(const char* name) {
    if (name == nullptr || name[0] == '\0' || std::strlen(name) > kMaxEntryName) return false;
    // Tab and newline are refused because write_index uses them to separate fields and entries: a
    // name holding either would shift the columns or split the line.
    return std::strpbrk(name, "/\\\t\n") == nullptr;
}

// `out` must have room for UDFS_MAX_TEXT + 1 bytes. A longer text is cut without notice: of 300
// bytes the first 256 are copied and the terminator goes to out[256]. A null `out` is skipped,
// which lets callers pass on optional outputs unchecked.
void write_text(const std::string& text, char* out) {
    if (out == nullptr) return;
    const std::size_t n = std::min(text.size(), UDFS_MAX_TEXT);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

// Null becomes an empty field. The text is first copied into a temporary string, so it may point
// at the very field being written.
void copy_field(const char* text, char* field) { write_text(text ? text : "", field); }

// The library an entry `name` is written to, named or given by its folder:
// 0, or why the entry cannot go there.
int library_for_entry(const char* name, const char* library, const char* path, Library** found) {
    if (!good_entry_name(name)) return UDFS_ERR_BAD_ENTRY_NAME;
    Library* l = find_library(library);
    // The folder is a fallback for a null or unknown library name. When the name is found, `path`
    // is not looked at, even if it points to another library.
    if (l == nullptr) l = find_library_by_path(path);
    if (l == nullptr) return UDFS_ERR_NO_LIBRARY;
    if (!l->writable) return UDFS_ERR_NOT_WRITABLE;
    *found = l;
    return 0;
}

// One line per entry, its four texts separated by tabs.
bool write_index(const Library& library, const std::vector<LibraryEntry>& entries) {
    std::vector<std::string> lines;
    for (const LibraryEntry& e : entries)
        lines.push_back(e.name + '\t' + e.part_file + '\t' + e.preview_file + '\t' + e.web_page);
    std::string path;
    if (hx::files::resolve((library.directory + "/" + kIndexFile).c_str(), &path) != 0) return false;
    return hx::files::write_lines(path, lines);
}

// Changes the library's entries: the index is written first, then kept.
int store_entries(Library& library, std::vector<LibraryEntry> entries) {
    if (!write_index(library, entries)) return UDFS_ERR_WRITE;
    library.entries = std::move(entries);
    return 0;
}

// The part file of a new entry: `part_spec` in the folder, ".prt" added to
// a name without an extension.
int entry_file(const Library& library, const char* part_spec, std::string* file) {
    // A separator is refused so that the name cannot reach into another folder through a path.
    if (part_spec == nullptr || part_spec[0] == '\0' || std::strpbrk(part_spec, "/\\") != nullptr)
        return CFI_ERR_BAD_NAME;
    std::string base = part_spec;
    // A dot anywhere in the name counts as an extension: "bracket" becomes "bracket.prt", while
    // "bracket.v2" stays as it is.
    if (base.find('.') == std::string::npos) base += ".prt";
    *file = library.directory + "/" + base;
    std::string resolved;
    // A failure to resolve is passed on with the file system's own code, and `file` has been
    // filled by then.
    return hx::files::resolve(file->c_str(), &resolved);
}

// Reads `library NAME DIR` lines; false for a missing or malformed file.
bool read_definition_file(const char* file, std::vector<Library>* libraries) {
    std::string path;
    std::vector<std::string> lines;
    if (file == nullptr || hx::files::resolve(file, &path) != 0 || !hx::files::read_lines(path, &lines)) return false;
    for (const std::string& line : lines) {
        std::istringstream in(line);
        std::string keyword, name, directory, extra;
        // A blank line yields no keyword and is skipped.
        if (!(in >> keyword)) continue;
        // A line must have exactly three words. "library Bolts parts/bolts" is accepted, but a
        // fourth word refuses the whole file, so neither a name nor a folder can contain a space.
        if (keyword != "library" || !(in >> name >> directory) || (in >> extra)) return false;
        std::string resolved;
        if (hx::files::resolve(directory.c_str(), &resolved) != 0) return false;
        libraries->push_back({name, hx::files::relative(resolved), true, true, {}});
    }
    return true;
}

const char* env_or_null(const char* name) {
    const char* value = ENV_translate_variable(name);
    // A variable that is set but empty counts as unset, so the callers' null handling covers both
    // cases.
    return value && value[0] ? value : nullptr;
}

}  // namespace

int Norvik::DBC::Reload() {
    hx::HostCall call(HX_CALL_SITE("Norvik::DBC::Reload"));
    // A programmed answer takes the place of the rest of the body, here and in the calls below.
    // Whatever stands before this check, such as clearing the outputs, still happens.
    if (call.programmed()) return call.result<int>();
    std::vector<Library> configured;
    // The libraries read here stay in a local vector. The result tells whether the configured file
    // can still be read and parsed; the session's library list is not touched.
    if (!read_definition_file(library_state().config.definition_file, &configured)) return UDFS_ERR_NO_CONFIGURATION;
    return 0;
}

// --- configuration -------------------------------------------------------

UDFS_lib_config_t* UDFS_get_config() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    // The record itself, not a copy: what a caller writes through the pointer is seen by the other
    // calls here.
    return &library_state().config;
}

logical UDFS_use_qj_library() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<logical>();
    // Follows the record's flag, not the database object. After UDFS_reset_dbc_object this still
    // answers true while UDFS_is_dbc_exist answers false.
    return library_state().config.configured != 0;
}

Norvik::DBC* UDFS_ask_dbc_object() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    // The state keeps ownership. The pointer ends with the next UDFS_config_library that succeeds,
    // UDFS_reset_dbc_object, UDFS_delete_configuration or a session reset.
    return library_state().database.get();
}

logical UDFS_is_dbc_exist() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<logical>();
    return library_state().database != nullptr;
}

// Works in two stages: the definition file is parsed and the index files are ensured first, and
// only then is the session state changed. Code that can fail belongs before the line that takes
// library_state().
Norvik::DBC* UDFS_config_library(const char* library_directory, const char* second, const char* definition_file,
                                 const char* global_database_file, const char* local_database_file,
                                 const char* sixth, logical reset, int* status) {
    hx::HostCall call(HX_CALL_SITE(__func__), library_directory, second, definition_file, global_database_file, local_database_file,
                      sixth, reset, status);
    if (status) *status = 0;
    if (call.programmed()) {
        if (status) *status = call.result<int>();
        return nullptr;
    }
    const char* file = definition_file ? definition_file : env_or_null("QJOV_UDF_DEFINITION_FILE");
    std::vector<Library> configured;
    if (!read_definition_file(file, &configured)) {
        if (status) *status = UDFS_ERR_NO_CONFIGURATION;
        return nullptr;
    }
    // Gives each listed library an index file if it has none; one that exists is left as it is. A
    // failed write is reported with the same code as an unreadable definition file.
    for (const Library& l : configured) {
        std::string index;
        hx::files::resolve((l.directory + "/" + kIndexFile).c_str(), &index);
        if (!hx::files::exists(index) && !hx::files::write_lines(index, {})) {
            if (status) *status = UDFS_ERR_NO_CONFIGURATION;
            return nullptr;
        }
    }
    LibraryState& s = library_state();
    // Must come before the loop below. With the old configured libraries gone, a name listed again
    // is taken from the file anew; otherwise the existing library would win and the new line would
    // be ignored.
    if (reset) std::erase_if(s.libraries, [](const Library& l) { return l.configured; });
    // The list is searched again for each line and grows as it goes, so of two lines with the same
    // name the first counts. A library declared through add_library also keeps its place against a
    // configured one of that name.
    for (Library& l : configured)
        if (find_library(l.name.c_str()) == nullptr) s.libraries.push_back(std::move(l));
    const char* local = local_database_file ? local_database_file : env_or_null("QJOV_UDF_DATABASE_FILE");
    s.config.configured = 1;
    copy_field(file, s.config.definition_file);
    copy_field(local, s.config.local_database_file);
    // Without a global file the local one serves for both: given only a local "a.db", both fields
    // read "a.db".
    copy_field(global_database_file ? global_database_file : local, s.config.global_database_file);
    copy_field(library_directory ? library_directory : env_or_null("QJOV_UDF_LIBRARY_DIR"),
               s.config.default_directory);
    // Replacing the object destroys the one before it, so the raw pointer in the record has to be
    // renewed straight after. The directory is taken from the record and is therefore already cut
    // to the field's length.
    s.database = std::make_unique<Norvik::DBC>(s.config.default_directory);
    s.config.database = s.database.get();
    return s.config.database;
}

int UDFS_lib_load_configuration() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    int status = 0;
    // With `reset` false, libraries configured earlier stay. An answer programmed for
    // UDFS_config_library comes through here by way of `status`.
    UDFS_config_library(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false, &status);
    return status;
}

void UDFS_reset_dbc_object(const char* first, const char* second) {
    hx::HostCall call(HX_CALL_SITE(__func__), first, second);
    library_state().database.reset();
    // The record's pointer would dangle if it were left. The other fields, `configured` among
    // them, keep their values.
    library_state().config.database = nullptr;
}

int UDFS_delete_configuration() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    LibraryState& s = library_state();
    std::erase_if(s.libraries, [](const Library& l) { return l.configured; });
    // Clears the current library if it was one of those just removed. "No Library" is cleared to
    // an empty text too, because no library can bear that name: add_library refuses it and the
    // definition file splits at its space.
    if (find_library(s.current.c_str()) == nullptr) s.current.clear();
    s.database.reset();
    // Value-initialising zeroes the flags, the texts and the database pointer together.
    s.config = UDFS_lib_config_t{};
    return 0;
}

int UDFS_lib_store_registry() { return hx::recorded<int>(HX_CALL_SITE(__func__)); }
logical UDFS_useLatestReleasedRevision() { return hx::recorded<logical>(HX_CALL_SITE(__func__)); }
logical UDFS_dumpDebugData() { return hx::recorded<logical>(HX_CALL_SITE(__func__)); }
int UDFS_build_lib_index_from_pdm(const char* library, const char* index) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), library, index);
}
int UDFS_update_lib_from_pdm() { return hx::recorded<int>(HX_CALL_SITE(__func__)); }
const char* UDFS_ask_ostrel_folder_of_udf_lib(const char* library) {
    hx::HostCall call(HX_CALL_SITE(__func__), library);
    // A string literal, so the caller must not free it.
    return "";
}

// --- libraries -----------------------------------------------------------

int UDFS_ask_libraryes(char*** libraries, int* count) {
    hx::HostCall call(HX_CALL_SITE(__func__), libraries, count);
    // The outputs are cleared before anything can return, so a programmed answer or a refusal
    // leaves null and 0 rather than old values.
    if (libraries) *libraries = nullptr;
    if (count) *count = 0;
    if (call.programmed()) return call.result<int>();
    if (libraries == nullptr || count == nullptr) return UDFS_ERR_NO_LIBRARY;
    std::vector<std::string> names;
    for (const Library& l : library_state().libraries) names.push_back(l.name);
    // Anything but a full set of copies counts as running out of memory. The count is set after
    // this check, so it is still 0 when the call fails.
    if (hx::copy_texts_to_block(names, libraries) != static_cast<int>(names.size())) return UDFS_ERR_NO_MEMORY;
    *count = static_cast<int>(names.size());
    return 0;
}

int UDFS_get_current_library(char* library) {
    hx::HostCall call(HX_CALL_SITE(__func__), library);
    if (call.programmed()) return call.result<int>();
    write_text(library_state().current, library);
    return 0;
}

int UDFS_set_current_library(const char* library) {
    hx::HostCall call(HX_CALL_SITE(__func__), library);
    if (call.programmed()) return call.result<int>();
    // Has to come before strcmp, which may not be given null.
    if (library == nullptr) return UDFS_ERR_NO_LIBRARY;
    // "No Library" is stored as its text, so UDFS_get_current_library then answers that name,
    // whereas a session that has set nothing gets an empty text.
    if (std::strcmp(library, UDFS_NO_LIBRARY) != 0 && find_library(library) == nullptr) return UDFS_ERR_NO_LIBRARY;
    library_state().current = library;
    return 0;
}

int UDFS_get_first_root_library(char* library) {
    hx::HostCall call(HX_CALL_SITE(__func__), library);
    if (call.programmed()) return call.result<int>();
    // Both branches become one temporary string that lives until write_text returns. front() is
    // evaluated only when the list is not empty.
    write_text(library_state().libraries.empty() ? UDFS_NO_LIBRARY : library_state().libraries.front().name, library);
    return 0;
}

logical UDFS_does_library_exist(const char* library, int source) {
    hx::HostCall call(HX_CALL_SITE(__func__), library, source);
    if (call.programmed()) return call.result<logical>();
    // `source` does not narrow the search: declared and configured libraries both count.
    return find_library(library) != nullptr;
}

logical UDFS_ask_udf_lib_writable(const char* library) {
    hx::HostCall call(HX_CALL_SITE(__func__), library);
    if (call.programmed()) return call.result<logical>();
    const Library* l = find_library(library);
    return l != nullptr && l->writable;
}

int UDFS_ask_path_of_library(const char* library, char* path, int source) {
    hx::HostCall call(HX_CALL_SITE(__func__), library, path, source);
    write_text("", path);
    if (call.programmed()) return call.result<int>();
    const Library* l = find_library(library);
    if (l == nullptr) return UDFS_ERR_NO_LIBRARY;
    // The folder is given relative to the file system's root, as the library stores it.
    write_text(l->directory, path);
    return 0;
}

int UDFS_ask_default_names(const char* library, char* path, char* part_name, char* cgm_name) {
    hx::HostCall call(HX_CALL_SITE(__func__), library, path, part_name, cgm_name);
    write_text("", path);
    write_text("", part_name);
    write_text("", cgm_name);
    if (call.programmed()) return call.result<int>();
    const Library* l = find_library(library);
    if (l == nullptr) return UDFS_ERR_NO_LIBRARY;
    // Tries udf_1, udf_2 and so on until a number is free both in the index and on disk, since an
    // entry may outlive its file and a file may have no entry. With an entry for udf_1.prt and a
    // loose udf_2.prt the answer is udf_3. Nothing is reserved, so a second call before the entry
    // is saved answers the same name.
    for (int n = 1;; ++n) {
        const std::string name = "udf_" + std::to_string(n);
        const bool used = std::any_of(l->entries.begin(), l->entries.end(),
                                      [&](const LibraryEntry& e) { return e.part_file == l->directory + "/" + name + ".prt"; });
        std::string file;
        hx::files::resolve((l->directory + "/" + name + ".prt").c_str(), &file);
        if (used || hx::files::exists(file)) continue;
        write_text(l->directory, path);
        // The part name goes out without ".prt"; entry_file adds it when the name comes back as
        // `part_spec`.
        write_text(name, part_name);
        write_text(name + ".cgm", cgm_name);
        return 0;
    }
}

int UDFS_ask_file_name(const char* path, const char* base_name, int file_type, char* out) {
    hx::HostCall call(HX_CALL_SITE(__func__), path, base_name, file_type, out);
    write_text("", out);
    if (call.programmed()) return call.result<int>();
    if (path == nullptr || base_name == nullptr || base_name[0] == '\0' || std::strpbrk(base_name, "/\\"))
        return CFI_ERR_BAD_NAME;
    std::string name = base_name;
    // A file type other than part or picture adds no extension, and the name is used as given.
    const char* extension = file_type == CFI_TYPE_PART ? ".prt" : file_type == CFI_TYPE_PICTURE ? ".cgm" : "";
    if (name.find('.') == std::string::npos) name += extension;
    const std::string file = std::string(path) + "/" + name;
    std::string resolved;
    // The length is checked here because write_text would cut the name silently: 256 bytes fit,
    // 257 are refused.
    if (file.size() > UDFS_MAX_TEXT || hx::files::resolve(file.c_str(), &resolved) != 0) return CFI_ERR_BAD_NAME;
    // Writes the joined path as the caller gave it, not the resolved one: "libs" and "bolt" as a
    // part give "libs/bolt.prt".
    write_text(file, out);
    return 0;
}

// --- entries -------------------------------------------------------------

int UDFS_ask_udfs_from_library(int source, const char* library, char*** names, char*** part_files,
                               char*** preview_files, char*** web_pages, int* count) {
    hx::HostCall call(HX_CALL_SITE(__func__), source, library, names, part_files, preview_files, web_pages, count);
    // The order must match the columns filled below, because both are walked with the same index.
    // A null output means that the caller does not want that column.
    char*** outputs[] = {names, part_files, preview_files, web_pages};
    for (char*** out : outputs)
        if (out) *out = nullptr;
    if (count) *count = 0;
    if (call.programmed()) return call.result<int>();
    const Library* l = find_library(library);
    if (l == nullptr) return UDFS_ERR_NO_LIBRARY;
    std::vector<std::string> columns[4];
    for (const LibraryEntry& e : l->entries) {
        columns[0].push_back(e.name);
        columns[1].push_back(e.part_file);
        columns[2].push_back(e.preview_file);
        columns[3].push_back(e.web_page);
    }
    const int n = static_cast<int>(l->entries.size());
    for (int i = 0; i < 4; ++i) {
        if (outputs[i] == nullptr || hx::copy_texts_to_block(columns[i], outputs[i]) == n) continue;
        // Undoes the columns already handed out, so the caller has nothing to free after a
        // failure. If the third column fails, the first two are released, each text before its
        // array, and set back to null.
        for (int made = 0; made < i; ++made) {
            if (outputs[made] == nullptr) continue;
            for (int k = 0; k < n; ++k) SM_free((*outputs[made])[k]);
            SM_free(*outputs[made]);
            *outputs[made] = nullptr;
        }
        return UDFS_ERR_NO_MEMORY;
    }
    // Set last, so the count is not 0 only when the wanted arrays are complete.
    if (count) *count = n;
    return 0;
}

int UDFS_ask_udfs_from_application(const char* name, const char* application, char*** names, char*** part_files,
                                   char*** preview_files, char*** web_pages, int* count) {
    for (char*** out : {names, part_files, preview_files, web_pages})
        if (out) *out = nullptr;
    if (count) *count = 0;
    return hx::recorded<int>(HX_CALL_SITE(__func__), name, application, names, part_files, preview_files, web_pages, count);
}

logical UDFS_does_udf_exist(int source, const char* name, const char* library) {
    hx::HostCall call(HX_CALL_SITE(__func__), source, name, library);
    if (call.programmed()) return call.result<logical>();
    const Library* l = find_library(library);
    // The null check on `name` is needed because comparing a std::string with a null pointer is
    // undefined.
    if (l == nullptr || name == nullptr) return false;
    return std::any_of(l->entries.begin(), l->entries.end(), [&](const LibraryEntry& e) { return e.name == name; });
}

namespace {
// What a library entry keeps of the definition feature it was saved from:
// 0, or the host's error reading its features.
int definition_of(tag_t definition, hx::udf::Definition* saved) {
    FEATURE_RECORD_p_t* features = nullptr;
    int count = 0;
    if (int status = UDFS_ask_udf_features(hx::feature::record(definition), &count, &features); status != 0)
        return status;
    // Keeps tags rather than the record pointers, whose array is released on the next line. The
    // records themselves are not freed.
    for (int i = 0; i < count; ++i) saved->components.push_back(features[i]->Tag());
    SM_free(features);
    return 0;
}
}  // namespace

// The order carries the guarantee: all checks and the reading of the definition come first, then
// the part file, then the index, and the session's own records last. A new check that can refuse
// belongs before the export.
int UDFS_save_udfs_in_library(int source, const char* name, const char* library, const char* image_path,
                              const char* url, const char* part_name, const char* part_spec, const char* path) {
    hx::HostCall call(HX_CALL_SITE(__func__), source, name, library, image_path, url, part_name, part_spec, path);
    if (call.programmed()) return call.result<int>();
    Library* l = nullptr;
    if (int status = library_for_entry(name, library, path, &l); status != 0) return status;
    if (std::any_of(l->entries.begin(), l->entries.end(), [&](const LibraryEntry& e) { return e.name == name; }))
        return UDFS_ERR_ENTRY_EXISTS;
    const tag_t work = CONTEXT_ask_work_part();
    // The entry takes the name of the definition, so one text finds the feature here and names the
    // entry below.
    const tag_t definition = hx::udf::find_definition(work, name);
    if (definition == NULL_TAG) return UDF_ERR_NO_DEFINITION;
    std::string file, resolved;
    if (int status = entry_file(*l, part_spec, &file); status != 0) return status;
    // Exporting would otherwise write over a file already there. entry_file has just resolved the
    // same path, so this refusal in effect means that the file exists.
    if (hx::files::resolve(file.c_str(), &resolved) != 0 || hx::files::exists(resolved)) return UDFS_ERR_ENTRY_EXISTS;
    hx::udf::Definition saved;
    if (int status = definition_of(definition, &saved); status != 0) return status;
    // A working copy: the library's own list stays as it is until store_entries has written the
    // index.
    std::vector<LibraryEntry> entries = l->entries;
    entries.push_back({name, file, image_path ? image_path : "", url ? url : ""});
    // The part file first: an index that lists an entry without its file
    // would be a half-made change.
    if (PART_export_udf(work, file.c_str()) != 0) return UDFS_ERR_WRITE;
    if (int status = store_entries(*l, std::move(entries)); status != 0) {
        std::remove(resolved.c_str());  // the file this call wrote, new a moment ago
        return status;
    }
    // Registered under the same text that the entry keeps as its part file.
    hx::udf::add_definition(file, std::move(saved));
    // One definition has one origin: saving it again to another library overwrites this, and the
    // later library is the one reported.
    library_state().origins[definition] = {l->name, name};
    hx::journal().add_event("udf.saved", std::vector<std::string>{l->name, name, file});
    return 0;
}

int UDFS_update_library(int source, const char* temp_image, const char* image, const char* library, const char* name,
                        const char* part_file, const char* library_path, const char* entry_text) {
    hx::HostCall call(HX_CALL_SITE(__func__), source, temp_image, image, library, name, part_file, library_path, entry_text);
    if (call.programmed()) return call.result<int>();
    Library* l = nullptr;
    if (int status = library_for_entry(name, library, library_path, &l); status != 0) return status;
    std::string resolved;
    if (part_file == nullptr || hx::files::resolve(part_file, &resolved) != 0 || !hx::files::exists(resolved))
        return CFI_ERR_NO_FILE;
    // A file the session wrote itself holds the definition when the part it
    // was saved from (the part of that name now) or exported from (the work
    // part) holds it: the module save writes its file just before.
    tag_t written_from = NULL_TAG;
    hx::udf::Definition written;
    // A file already registered with a definition needs no search, and `written_from` then stays
    // NULL_TAG, which skips the registration at the end.
    if (!hx::udf::has_definition(part_file)) {
        // The part of that name is tried first and the work part second; the first that holds the
        // definition wins.
        for (tag_t part : {hx::part::find_part_by_name(part_file), CONTEXT_ask_work_part()})
            if (written_from == NULL_TAG && part != NULL_TAG) written_from = hx::udf::find_definition(part, name);
        if (written_from == NULL_TAG) return UDF_ERR_NO_DEFINITION;
        if (int status = definition_of(written_from, &written); status != 0) return status;
    }
    std::vector<LibraryEntry> entries = l->entries;
    LibraryEntry entry{name, part_file, image ? image : "", entry_text ? entry_text : ""};
    // Works on the copy. An entry of that name is replaced in place and so keeps its position in
    // the list; a new one goes to the end.
    auto same = std::find_if(entries.begin(), entries.end(), [&](const LibraryEntry& e) { return e.name == name; });
    if (same != entries.end())
        *same = entry;
    else
        entries.push_back(entry);
    if (int status = store_entries(*l, std::move(entries)); status != 0) return status;
    // Waits until the index is written, so a failed write does not leave the file registered.
    if (written_from != NULL_TAG) hx::udf::add_definition(part_file, std::move(written));
    hx::journal().add_event("udf.entry", std::vector<std::string>{l->name, name, part_file});
    return 0;
}

int UDFS_ask_library_information_of_frec(FEATURE_RECORD_p_t frec, char** library, char** url) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, library, url);
    if (library) *library = nullptr;
    if (url) *url = nullptr;
    if (call.programmed()) return call.result<int>();
    FEATURE_RECORD_p_t definition = UDFS_ask_definition_of_instance(frec);
    if (definition == nullptr) return UDFS_ERR_NO_INSTANCE;
    auto origin = library_state().origins.find(definition->Tag());
    // A feature whose definition was not saved to a library is no error: 0 with both outputs null.
    // The same answer follows when the library or the entry has gone since.
    if (origin == library_state().origins.end()) return 0;
    const Library* l = find_library(origin->second.library.c_str());
    if (l == nullptr) return 0;
    for (const LibraryEntry& e : l->entries) {
        if (e.name != origin->second.entry) continue;
        // Both copies are made before either output is set, so running out of memory leaves both
        // outputs null.
        char* library_copy = library ? SM_string_copy(l->name.c_str()) : nullptr;
        char* url_copy = url ? SM_string_copy(e.web_page.c_str()) : nullptr;
        if ((library && !library_copy) || (url && !url_copy)) {
            SM_free(library_copy);
            SM_free(url_copy);
            return UDFS_ERR_NO_MEMORY;
        }
        if (library) *library = library_copy;
        if (url) *url = url_copy;
    }
    return 0;
}

namespace hx::udf {

int add_library(const std::string& name, const std::string& directory, bool writable) {
    if (!good_entry_name(name.c_str()) || name == UDFS_NO_LIBRARY) return UDFS_ERR_BAD_ENTRY_NAME;
    // A known name answers 0 whatever folder or `writable` value is passed: the existing library
    // is not altered.
    if (find_library(name.c_str()) != nullptr) return 0;
    std::string resolved;
    if (int status = hx::files::resolve(directory.c_str(), &resolved); status != 0) return status;
    Library library{name, hx::files::relative(resolved), writable, false, {}};
    // The index is written before the library joins the list, so a folder that cannot be written
    // adds no library.
    if (!write_index(library, {})) return UDFS_ERR_WRITE;
    library_state().libraries.push_back(std::move(library));
    return 0;
}

// The pointer is good until the list of libraries changes. Storing entries replaces the contents,
// so references to single entries do not survive that.
const std::vector<LibraryEntry>* entries_of(const std::string& library) {
    const Library* l = find_library(library.c_str());
    return l ? &l->entries : nullptr;
}

// Looks at neither the library's `writable` flag nor names already present; the caller has to see
// to duplicates.
bool add_entries(const std::string& library, const std::vector<LibraryEntry>& added) {
    Library* l = find_library(library.c_str());
    if (l == nullptr) return false;
    std::vector<LibraryEntry> entries = l->entries;
    entries.insert(entries.end(), added.begin(), added.end());
    return store_entries(*l, std::move(entries)) == 0;
}

}  // namespace hx::udf

namespace {
struct ClassChoice {
    std::vector<std::string> ancestors;
    std::string name;
};
// Choices are taken in the order they were queued, one for each dialog call that answers OK.
std::vector<ClassChoice>& class_choices() {
    static std::vector<ClassChoice> queue;
    return queue;
}
const hx::StateRegistrar reset_class_choices{"library class choices", [] { class_choices().clear(); }};
}  // namespace

int UI_LIB_class_sel_dialog(Norvik::DBC* database, char*** ancestors, int* ancestor_count, char** class_name) {
    hx::HostCall call(HX_CALL_SITE(__func__), database, ancestors, ancestor_count, class_name);
    if (ancestors) *ancestors = nullptr;
    if (ancestor_count) *ancestor_count = 0;
    if (class_name) *class_name = nullptr;
    if (call.programmed()) return call.result<int>();
    // Checked before a choice is taken, so a call with a null output answers Cancel and leaves the
    // queue as it was.
    if (class_choices().empty() || ancestors == nullptr || ancestor_count == nullptr || class_name == nullptr)
        return -3;
    // A copy, because erasing the front element on the next line would destroy what a reference
    // names.
    const ClassChoice choice = class_choices().front();
    class_choices().erase(class_choices().begin());
    *ancestors = static_cast<char**>(SM_alloc(sizeof(char*) * (choice.ancestors.size() + 1)));
    // The array has one slot more than there are ancestors, so a choice without any still asks for
    // a block of nonzero size. The extra slot is not filled; the count tells where the names end.
    for (std::size_t i = 0; i < choice.ancestors.size(); ++i) (*ancestors)[i] = SM_string_copy(choice.ancestors[i].c_str());
    *ancestor_count = static_cast<int>(choice.ancestors.size());
    *class_name = SM_string_copy(choice.name.c_str());
    return -2;
}

namespace hx::udf {
void queue_class_choice(std::vector<std::string> ancestors, std::string name) {
    class_choices().push_back({std::move(ancestors), std::move(name)});
}
}  // namespace hx::udf
