// Thread forms, methods and table lookups. The library reads the two table
// files itself, line by line; what a line means (its form section, its
// fields) is the host parser's. Every lookup starts from a fresh scan state
// and opens and closes the files within the call.
#include "form_features/thd_tables.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxdefaults/cd_thd.h"
#include "hxdialog/mt.h"
#include "hxmessages/messages.h"

namespace {

constexpr const char* kErrorTitle = "Create Thread";
constexpr int kPathSize = 1024;
constexpr double kMaxDistance = 100.0;
constexpr double kDefaultAngle = 60.0;
constexpr double kAcmeAngle = 29.0;

// The best entry of a close-fit lookup.
struct Match {
    char callout[136];  // at most 135 characters
    double major_diameter, minor_diameter, pitch, size, length;
    int tapered;
    double angle;
};

// Everything one lookup keeps between lines; reset at its start.
struct ScanState {
    char paths[2][kPathSize];
    char current_path[kPathSize];
    char source_path[kPathSize];
    char line[THD_LINE_LENGTH + 1];
    int line_count;
    int section_state, field_a, field_b, tapered;
    double angle;
    double best_distance;
    bool matched;
    Match best;
    thread_name* names;
    thread_name* last_name;
    int name_count;
};

ScanState& scan() {
    static ScanState state;
    return state;
}

void reset_scan() {
    ScanState& s = scan();
    s.current_path[0] = s.source_path[0] = '\0';
    s.line[0] = '\0';
    s.line_count = 0;
    s.section_state = s.field_a = s.field_b = s.tapered = 0;
    s.angle = kDefaultAngle;
    s.best_distance = kMaxDistance;
    s.matched = false;
    s.best = {};
    s.names = s.last_name = nullptr;
    s.name_count = 0;
}

const char* const* paths_of(const ScanState& s) {
    static const char* paths[2];
    paths[0] = s.paths[0], paths[1] = s.paths[1];
    return paths;
}

// Copies at most size - 1 characters: texts from files and the customer
// defaults can be longer than the record's fields.
void copy_bounded(char* target, std::size_t size, const char* text) {
    std::snprintf(target, size, "%.*s", static_cast<int>(size - 1), text);
}

void table_error(const char* message, const char* detail, const char* where = nullptr) {
    const char* lines[] = {message, detail, where};
    mtErrorDialog(kErrorTitle, lines, where != nullptr ? 3 : detail != nullptr ? 2 : 1, false, nullptr);
}

// Which file is read: the last line of an error about a line of it.
std::string in_file() { return std::string(nat110("in file ")) + scan().current_path; }

void syntax_error() {
    char detail[THD_LINE_LENGTH + 1];
    std::snprintf(detail, sizeof detail, nat110("Missing thread fields at line %d"), scan().line_count);
    table_error("Thread table file syntax error:", detail, in_file().c_str());
}

// A row whose pitch is 0 would make a thread without a pitch: it is told,
// with its line and file, and never taken.
void zero_pitch_error() {
    char detail[THD_LINE_LENGTH + 1];
    std::snprintf(detail, sizeof detail, nat110("Row at line %d skipped"), scan().line_count);
    table_error("Illegal value of 0 for pitch", detail, in_file().c_str());
}

void status_with_path(const char* text, const char* path) {
    const std::string shown = std::string(nat110(text)) + path;
    mtStatusArea(shown.c_str());
}

// A comment line: empty, or beginning with a line end or "#".
bool is_comment(const char* line) { return line[0] == '\0' || line[0] == '\n' || line[0] == '#'; }

bool blank_only(const char* line) {
    for (const char* p = line; *p != '\0'; ++p)
        if (*p != ' ' && *p != '\t' && *p != '\n') return false;
    return true;
}

const char* first_non_blank(const char* line) {
    while (*line == ' ' || *line == '\t') ++line;
    return line;
}

// The next line, or piece of a line longer than THD_LINE_LENGTH, with the
// line end translated as a text-mode read does ("\r\n" to "\n").
bool read_line(std::FILE* file, char* line) {
    if (std::fgets(line, THD_LINE_LENGTH + 1, file) == nullptr) return false;
    std::size_t n = std::strlen(line);
    if (n >= 2 && line[n - 2] == '\r' && line[n - 1] == '\n') {
        line[n - 2] = '\n', line[n - 1] = '\0';
    } else if (n >= 1 && line[n - 1] == '\r') {
        const int next = std::fgetc(file);
        if (next == '\n') line[n - 1] = '\n';
        else if (next != EOF) std::ungetc(next, file);
    }
    return true;
}

bool ends_line(const char* piece) {
    const std::size_t n = std::strlen(piece);
    return n > 0 && piece[n - 1] == '\n';
}

// One file of a read: 0 at its end, else what stopped the read. The pieces
// of a long line count as one line, and those of a long comment are all
// passed over with it, so line numbers stay the file's.
int read_file(std::FILE* file, thread* record, THD_line_fn per_line) {
    ScanState& s = scan();
    s.line_count = 0;
    char stop = 0;
    bool line_start = true, in_comment = false;
    while (read_line(file, s.line)) {
        if (line_start) {
            ++s.line_count;
            in_comment = is_comment(s.line);
        }
        line_start = ends_line(s.line);
        if (in_comment) continue;
        const int result = per_line(record, &stop);
        if (result != 0 || stop) return result;
    }
    return 0;
}

void remember_match(const THD_table_entry_t& entry, double distance) {
    ScanState& s = scan();
    s.best_distance = distance;
    Match& m = s.best;
    copy_bounded(m.callout, sizeof m.callout, entry.callout);
    m.major_diameter = entry.major_diameter;
    m.minor_diameter = entry.minor_diameter;
    m.size = entry.size;
    m.length = entry.length;
    m.pitch = entry.pitch;
    m.tapered = s.tapered;
    m.angle = std::strstr(entry.callout, "ACME") != nullptr ? kAcmeAngle : s.angle;
    s.matched = true;
    copy_bounded(s.source_path, sizeof s.source_path, s.current_path);
}

// The close fit's result into the record: the nearest entry's values, the
// record's own length when it is shorter.
void take_match(thread* record) {
    const Match& m = scan().best;
    copy_bounded(record->callout, sizeof record->callout, m.callout);
    record->major_diameter.value = m.major_diameter;
    record->minor_diameter.value = m.minor_diameter;
    record->pitch.value = m.pitch;
    record->size.value = m.size;
    record->tapered = m.tapered;
    record->angle.value = m.angle;
    if (m.length < record->length.value) record->length.value = m.length;
}

int close_fit(thread* record) {
    const int result = THD__read_table_files(record, THD__close_fit_cb);
    // A lookup stopped by a line it could not read writes nothing.
    if (result != 0) return result;
    const ScanState& s = scan();
    if (s.matched) {
        take_match(record);
        status_with_path("Parameters taken from file ", s.source_path);
    } else if (s.field_b == 0) {
        table_error("Close fit thread not found for form: ", record->form);
    }
    return result;
}

// Option lists: a copy of each text in its own zeroed 133-byte block,
// without the double quotes a customer default may put around it.
char* option_copy(const char* text) {
    auto* copy = static_cast<char*>(SM_calloc_persistent(1, THD_TEXT_SIZE));
    if (copy == nullptr) return nullptr;
    const std::size_t n = std::strlen(text);
    if (n >= 2 && text[0] == '"' && text[n - 1] == '"')
        std::snprintf(copy, THD_TEXT_SIZE, "%.*s", static_cast<int>(std::min<std::size_t>(n - 2, THD_TEXT_SIZE - 1)), text + 1);
    else
        copy_bounded(copy, THD_TEXT_SIZE, text);
    return copy;
}

void copy_options(const char* const* texts, char*** list, int* count) {
    for (int i = 0; texts != nullptr && texts[i] != nullptr; ++i) {
        void* grown = SM_realloc_persistent(*list, sizeof(char*) * static_cast<std::size_t>(*count + 1));
        if (grown == nullptr) return;
        *list = static_cast<char**>(grown);
        char* copy = option_copy(texts[i]);
        if (copy == nullptr) return;
        (*list)[(*count)++] = copy;
    }
}

void free_options(char*** list, int* count) {
    for (int i = 0; i < *count; ++i) SM_free((*list)[i]);
    SM_free(*list);
    *list = nullptr;
    *count = 0;
}

// "Choose from Table": the list's rows and the row the user chose.
struct TableChoice {
    thread* record;
    std::vector<std::string> names;
    int chosen = -1;
};

int load_table_names(void* descriptor, MT_list_loader_t insert, void* client) {
    auto& choice = *static_cast<TableChoice*>(client);
    int last = 0;
    thread_name* names = THD__get_names(choice.record, &last);
    if (names == nullptr) return 1;
    // The rest of the list goes back whatever the host's insert does.
    brevel::ScopeExit free_rest([&names] { THD__free_names(names); });
    while (names != nullptr) {
        thread_name* entry = names;
        names = names->next;
        entry->next = nullptr;
        brevel::ScopeExit free_entry([entry] { THD__free_names(entry); });
        insert(descriptor, entry->name);
        choice.names.emplace_back(entry->name);
    }
    return 1;
}

}  // namespace

THD_options_s& THD__options() {
    static THD_options_s options;
    return options;
}

void THD__load_option_lists() {
    THD__free_option_lists();
    THD_cd_opts_t defaults{};
    if (cdUIaskTHDoptions(&defaults) != 0) return;
    THD_options_s& o = THD__options();
    copy_options(defaults.methods, &o.methods, &o.method_count);
    copy_options(defaults.forms, &o.forms, &o.form_count);
}

void THD__free_option_lists() {
    THD_options_s& o = THD__options();
    free_options(&o.methods, &o.method_count);
    free_options(&o.forms, &o.form_count);
}

int THD__set_form_and_method(thread* record) {
    const THD_options_s& o = THD__options();
    std::memcpy(record->version, "V102", sizeof record->version);
    if (o.forms != nullptr && o.form_index >= 0 && o.form_index < o.form_count)
        copy_bounded(record->form, sizeof record->form, o.forms[o.form_index]);
    if (o.methods != nullptr && o.method_index >= 0 && o.method_index < o.method_count)
        copy_bounded(record->method, sizeof record->method, o.methods[o.method_index]);
    return 0;
}

int THD__read_table_files(thread* record, THD_line_fn per_line) {
    ScanState& s = scan();
    s.current_path[0] = '\0';
    if (THD__get_filenames(s.paths[0], s.paths[1], kPathSize) != 0) {
        table_error("Environment variables QJOV_ENGLISH_THREADS\nand QJOV_METRIC_THREADS not defined.", nullptr);
        return 1;
    }
    bool opened = false;
    for (const char* path : s.paths) {
        if (path[0] == '\0') continue;
        std::FILE* file = std::fopen(path, "r");
        if (file == nullptr) continue;
        opened = true;
        brevel::ScopeExit close_file([file] { std::fclose(file); });
        copy_bounded(s.current_path, sizeof s.current_path, path);
        status_with_path("Scanning thread table file ", path);
        if (const int result = read_file(file, record, per_line); result != 0) return result;
    }
    if (!opened) {
        // Neither table could be read: say so, naming both, rather than
        // that the form has no entry.
        const std::string named = std::string(s.paths[0]) + (s.paths[1][0] != '\0' ? "\n" : "") + s.paths[1];
        table_error("No thread table file could be opened:", named.c_str());
        return 1;
    }
    return 0;
}

int THD__close_fit_cb(thread* record, char* /*stop*/) {
    ScanState& s = scan();
    THD__determine_form_and_field(record, s.line, &s.section_state, &s.field_a, &s.field_b, &s.tapered, &s.angle);
    if (s.section_state == 1 || s.section_state == 2 || s.field_a == 0 || blank_only(s.line)) return 0;
    THD_table_entry_t entry{};
    if (THD__scan_fields(&entry, record->face_kind, first_non_blank(s.line), s.current_path, paths_of(s)) != 0) {
        syntax_error();
        return 1;
    }
    const double distance = std::fabs(entry.size - record->size.value);
    if (distance >= s.best_distance) return 0;  // a tie keeps the earlier entry
    if (entry.pitch == 0.0)
        zero_pitch_error();
    else
        remember_match(entry, distance);
    return 0;
}

int THD__callout_cb(thread* record, char* stop) {
    ScanState& s = scan();
    int error = 0;
    const logical found =
        THD__get_callout(record, s.line, s.current_path, paths_of(s), &s.section_state, &s.field_a, &s.field_b, &error);
    if (error != 0) {
        syntax_error();
        return 1;
    }
    if (found) {
        THD__format_data(record);
        *stop = 1;
    }
    return 0;
}

int THD__collect_name_cb(thread* record, char* /*stop*/) {
    ScanState& s = scan();
    THD__determine_form_and_field(record, s.line, &s.section_state, &s.field_a, &s.field_b, &s.tapered, &s.angle);
    if (s.section_state != 0 || s.field_a != 2) return 0;
    char field[THD_TEXT_SIZE];
    if (THD__get_field(s.line, 0, field, sizeof field) != 0 || field[0] == '\0') return 0;
    auto* entry = static_cast<thread_name*>(SM_alloc(sizeof(thread_name)));
    char* name = SM_string_copy(field);
    if (entry == nullptr || name == nullptr) {
        SM_free(entry);
        SM_free(name);
        return 0;
    }
    *entry = {name, nullptr};
    (s.last_name != nullptr ? s.last_name->next : s.names) = entry;
    s.last_name = entry;
    ++s.name_count;
    return 0;
}

int THD__scan_tables(thread* record, int by_callout) {
    reset_scan();
    if (by_callout) return THD__read_table_files(record, THD__callout_cb);
    return close_fit(record);
}

thread_name* THD__get_names(thread* record, int* n) {
    reset_scan();
    ScanState& s = scan();
    try {
        THD__read_table_files(record, THD__collect_name_cb);
    } catch (...) {
        THD__free_names(s.names);
        s.names = s.last_name = nullptr;
        throw;
    }
    thread_name* names = s.names;
    const int count = s.name_count;
    s.names = s.last_name = nullptr;
    if (count == 0) {
        if (s.field_b == 0) table_error("No entries found for form: ", record->form);
        if (n) *n = 0;
        return nullptr;
    }
    if (n) *n = count - 1;
    return names;
}

void THD__free_names(thread_name* names) {
    while (names != nullptr) {
        thread_name* next = names->next;
        SM_free(names->name);
        SM_free(names);
        names = next;
    }
}

void THD__choose_from_table(thread* record, int* answer) {
    TableChoice choice{record, {}, -1};
    MT_item_s item;
    MT_initialize_item(&item);
    item.kind = MT_LIST_ITEM;
    item.value = &choice.chosen;
    MT_add_list_procs(&item, load_table_names, &choice);
    THD__set_form_and_method(record);
    reset_scan();
    close_fit(record);
    *answer = mtDialog("Choose thread parameters from table", "Thread", 1, &item);
    if (*answer != MT_OK_RESPONSE || choice.chosen < 0 || choice.chosen >= static_cast<int>(choice.names.size())) return;
    copy_bounded(record->callout, sizeof record->callout, choice.names[static_cast<std::size_t>(choice.chosen)].c_str());
    THD__scan_tables(record, 1);
}
