// The host's thread-table parser and the thread record's initialisation and
// formatting (hxmodelcore/thd.h says what a table line is).
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "hxcore/environment.h"
#include "hxcore/file_root.h"
#include "hxmessages/messages.h"
#include "hxmodelcore/thd.h"
#include "standin/host_call.h"

namespace {

// The words of a line, split at blanks and tabs (line ends included).
std::vector<std::string> words_of(const char* line) {
    std::vector<std::string> words;
    std::string word;
    for (const char* p = line; *p != '\0'; ++p) {
        if (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') {
            // Runs of blanks give no empty words. The clear after the move is needed because a
            // moved-from string may hold anything and the next word is appended to it.
            if (!word.empty()) words.push_back(std::move(word)), word.clear();
        } else {
            word += *p;
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

// The whole word has to be one finite number: "55" passes, "55x" fails at the leftover x, and
// "inf" or "nan" fail too. *value is written on success alone, so a caller's default survives a
// refused word.
bool number_of(const std::string& word, double* value) {
    // strtod sets errno on a range error but does not clear it, so an older error would refuse a
    // good number.
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(word.c_str(), &end);
    if (end == word.c_str() || *end != '\0' || errno != 0 || !std::isfinite(v)) return false;
    *value = v;
    return true;
}

void copy_text(char* target, int size, const std::string& text) {
    std::snprintf(target, static_cast<std::size_t>(size), "%.*s", size - 1, text.c_str());
}

// A header line (FORM, INTERNAL, EXTERNAL): true when the line is one.
// The section state goes from line to line in the caller's int: 0 in the
// record's form and face kind, 1 in another form, 2 in the record's form
// but another face kind.
bool read_header(const thread* record, const std::vector<std::string>& words, int* section_state, int* field_b,
                 int* tapered, double* angle) {
    const std::string& key = words[0];
    if (key == "INTERNAL" || key == "EXTERNAL") {
        // Inside another form a face word changes nothing, so state 1 holds until the next FORM
        // header. Otherwise every kind but internal counts as external: for face kind 6 INTERNAL
        // gives 0 and EXTERNAL gives 2, for 5 or 0 the reverse.
        if (*section_state != 1)
            *section_state = (key == "INTERNAL") == (record->face_kind == THD_FACE_INTERNAL) ? 0 : 2;
        return true;
    }
    // The form name is one word matched exactly, case included, so a record form that holds a
    // blank matches no header.
    if (key != "FORM") return false;
    *section_state = words.size() > 1 && words[1] == record->form ? 0 : 1;
    // A match gives state 0 even after a face word had made it 2, so lines up to the next face
    // word serve both kinds. Another form leaves the tapered flag and angle alone.
    if (*section_state != 0) return true;
    int form_tapered = 0;
    double form_angle = 60.0;
    for (std::size_t i = 2; i < words.size(); ++i) {
        if (words[i] == "TAPERED") {
            form_tapered = 1;
        } else if (words[i] == "ANGLE" && i + 1 < words.size() && number_of(words[i + 1], &form_angle)) {
            // Steps over the number just read. An ANGLE without a readable number falls to the
            // branch below: for "ANGLE x" the word ANGLE is reported, x then passes silently, and
            // the angle stays 60.
            ++i;
        } else if (*field_b == 0) {
            // A header word the parser does not know: it says so itself,
            // once per lookup.
            const std::string text = "Unknown thread form option " + words[i];
            const char* lines[] = {text.c_str()};
            mtErrorDialog("Create Thread", lines, 1, false, nullptr);
            *field_b = 1;
        }
    }
    *tapered = form_tapered;
    *angle = form_angle;
    return true;
}

}  // namespace

int THD_initialize_symb_thd_parameters(thread* record) {
    hx::HostCall call(HX_CALL_SITE(__func__), record);
    if (call.programmed()) return call.result<int>();
    if (record == nullptr) return 1;
    // Nulls the pointers without freeing what they pointed to, so anything a used record owns has
    // to be released first. The texts become empty; the angle's 60 reaches its text only through
    // THD__format_data.
    std::memset(record, 0, sizeof *record);
    record->angle.value = 60.0;
    record->number_of_starts = 1;
    record->rotation = record->rotation_copy = 1;
    return 0;
}

int THD__format_data(thread* record) {
    hx::HostCall call(HX_CALL_SITE(__func__), record);
    if (call.programmed()) return call.result<int>();
    if (record == nullptr) return 1;
    // The numbers are the source: an expression held in a text is replaced by its plain value. Ten
    // significant digits are kept, so 0.25 gives "0.25" and 1/3 gives "0.3333333333".
    for (THD_value_t* v : {&record->major_diameter, &record->minor_diameter, &record->length, &record->pitch,
                           &record->angle, &record->size})
        std::snprintf(v->text, sizeof v->text, "%.10g", v->value);
    return 0;
}

int THD__get_filenames(char english[], char metric[], int size) {
    hx::HostCall call(HX_CALL_SITE(__func__), english, metric, size);
    if (call.programmed()) return call.result<int>();
    if (english == nullptr || metric == nullptr || size <= 0) return 1;
    english[0] = metric[0] = '\0';
    const char* names[] = {ENV_translate_variable("QJOV_ENGLISH_THREADS"), ENV_translate_variable("QJOV_METRIC_THREADS")};
    if (names[0] == nullptr && names[1] == nullptr) return 1;
    char* targets[] = {english, metric};
    for (int i = 0; i < 2; ++i) {
        std::string path;
        // A path that does not fit with its terminator is left empty, not cut, and the answer is
        // still 0: with size 10 the longest path taken has 9 characters.
        if (names[i] != nullptr && hx::files::resolve(names[i], &path) == 0 && path.size() < static_cast<std::size_t>(size))
            copy_text(targets[i], size, path);
    }
    return 0;
}

int THD__determine_form_and_field(const thread* record, const char* line, int* section_state, int* field_a,
                                  int* field_b, int* tapered, double* angle) {
    hx::HostCall call(HX_CALL_SITE(__func__), record, line, section_state, field_a, field_b, tapered, angle);
    if (call.programmed()) return call.result<int>();
    if (record == nullptr || line == nullptr || section_state == nullptr || field_a == nullptr || field_b == nullptr ||
        tapered == nullptr || angle == nullptr)
        return 1;
    const std::vector<std::string> words = words_of(line);
    *field_a = 0;
    // read_header looks at the first word, so a blank line has to leave here; the section state
    // stands.
    if (words.empty()) return 0;
    *field_a = read_header(record, words, section_state, field_b, tapered, angle) ? 0 : 2;
    return 0;
}

int THD__get_field(const char* line, int n, char* field, int size) {
    hx::HostCall call(HX_CALL_SITE(__func__), line, n, field, size);
    if (call.programmed()) return call.result<int>();
    if (line == nullptr || field == nullptr || size <= 0 || n < 0) return 1;
    const std::vector<std::string> words = words_of(line);
    copy_text(field, size, static_cast<std::size_t>(n) < words.size() ? words[static_cast<std::size_t>(n)] : "");
    return 0;
}

int THD__scan_fields(THD_table_entry_t* entry, int face_kind, const char* line, const char* current_path,
                     const char* const paths[2]) {
    hx::HostCall call(HX_CALL_SITE(__func__), entry, face_kind, line, current_path, paths);
    if (call.programmed()) return call.result<int>();
    if (entry == nullptr || line == nullptr) return 1;
    const std::vector<std::string> words = words_of(line);
    if (words.size() != 6) return 1;
    double values[5];
    // All five numbers are read before the entry is touched, so a refused line leaves it
    // unchanged.
    for (int i = 0; i < 5; ++i)
        if (!number_of(words[static_cast<std::size_t>(i) + 1], &values[i])) return 1;
    copy_text(entry->callout, THD_TEXT_SIZE, words[0]);
    entry->major_diameter = values[0];
    entry->minor_diameter = values[1];
    entry->pitch = values[2];
    entry->size = values[3];
    entry->length = values[4];
    return 0;
}

logical THD__get_callout(thread* record, const char* line, const char* current_path, const char* const paths[2],
                         int* section_state, int* field_a, int* field_b, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), record, line, current_path, paths, section_state, field_a, field_b, error);
    if (call.programmed()) return call.result<logical>();
    if (error) *error = 0;
    if (record == nullptr || line == nullptr || section_state == nullptr || field_a == nullptr || field_b == nullptr ||
        error == nullptr)
        return false;
    // This comes before any test of the line because headers have to move the section state. Lines
    // must therefore arrive in file order with the same state int, and the record's taper and
    // angle can change even when no callout is found.
    THD__determine_form_and_field(record, line, section_state, field_a, field_b, &record->tapered,
                                  &record->angle.value);
    if (*section_state != 0 || *field_a != 2) return false;
    const std::vector<std::string> words = words_of(line);
    // The name is compared before the numbers are read, so a malformed line sets *error only when
    // it carries the record's own callout.
    if (words[0] != record->callout) return false;
    THD_table_entry_t entry{};
    if (THD__scan_fields(&entry, record->face_kind, line, current_path, paths) != 0) {
        *error = 1;
        return false;
    }
    // Only the numbers are filled; the texts keep their old content until THD__format_data runs.
    record->major_diameter.value = entry.major_diameter;
    record->minor_diameter.value = entry.minor_diameter;
    record->pitch.value = entry.pitch;
    record->size.value = entry.size;
    record->length.value = entry.length;
    return true;
}
