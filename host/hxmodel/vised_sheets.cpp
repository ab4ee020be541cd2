// The visual editor's sheet groups, one per part, kept as values so that a
// stored group does not depend on the editor's blocks.
#include "hxmodel/vised_sheets.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>
#include <map>
#include <utility>

#include "hxcore/sm.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/part_file.h"
#include "hxpartdoc/exp.h"
#include "hxundo/undo_log.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

// The size of a label block with its terminator, so a label holds at most 132 bytes.
constexpr std::size_t kLabelBytes = 133;

// Keyed by part tag. Storing an empty group removes the entry, but a group read from a file may be
// present with no sheets.
std::map<tag_t, hx::vised::Group>& groups() {
    static std::map<tag_t, hx::vised::Group> g;
    return g;
}

const hx::StateRegistrar reset_groups{"visual editor sheet groups", [] { groups().clear(); }};

hx::vised::Sheet value_of(const VISED_sheet_s& s) {
    hx::vised::Sheet v;
    // The length is bounded by the array, so a title that fills it without a terminator is not
    // read past its end.
    v.title.assign(s.title, strnlen(s.title, sizeof s.title));
    v.label_heading.assign(s.label_heading, strnlen(s.label_heading, sizeof s.label_heading));
    // chart, has_label and labels grow together, so that one index means the same entry in all
    // three. A null label adds an empty string with has_label false, which keeps it distinct from
    // a label that is present but empty.
    for (int i = 0; i < s.chart_count && s.chart_expressions != nullptr; ++i) {
        v.chart.push_back(s.chart_expressions[i]);
        const char* label = s.labels != nullptr ? s.labels[i] : nullptr;
        v.has_label.push_back(label != nullptr);
        v.labels.emplace_back(label != nullptr ? std::string(label, strnlen(label, kLabelBytes)) : std::string());
    }
    if (s.picture != nullptr) {
        v.has_picture = true;
        v.picture = hx::picture::of(s.picture);
    }
    v.image = s.image_flag != 0;
    v.drawn = s.drawn_flag != 0;
    v.out_of_date = s.out_of_date_flag != 0;
    v.selected = s.selected_entry;
    return v;
}

void copy_text(char* to, std::size_t size, const std::string& text) {
    // The size must be at least 1, or the subtraction wraps. With size 133 and a text of 200
    // bytes, 132 are copied and the terminator goes to index 132.
    const std::size_t n = std::min(size - 1, text.size());
    std::memcpy(to, text.data(), n);
    to[n] = '\0';
}

void free_sheet(VISED_sheet_s* s) {
    if (s == nullptr) return;
    for (int i = 0; s->labels != nullptr && i < s->chart_count; ++i) SM_free(s->labels[i]);
    SM_free(s->labels);
    SM_free(s->chart_expressions);
    hx::picture::free_decoded(s->picture);
    SM_free(s);
}

// A sheet of host blocks from its value; null when an allocation fails.
VISED_sheet_s* blocks_of(tag_t part, const hx::vised::Sheet& v) {
    auto* s = static_cast<VISED_sheet_s*>(SM_alloc(sizeof(VISED_sheet_s)));
    if (s == nullptr) return nullptr;
    // Zeroing makes the pointers null and the count 0, so free_sheet can take the sheet at any
    // failure below. It also leaves `next` null, which ends the list.
    std::memset(s, 0, sizeof *s);
    s->part = part;
    copy_text(s->title, sizeof s->title, v.title);
    copy_text(s->label_heading, sizeof s->label_heading, v.label_heading);
    s->selected_entry = v.selected;
    s->image_flag = v.image;
    s->drawn_flag = v.drawn;
    s->out_of_date_flag = v.out_of_date;
    const int n = static_cast<int>(v.chart.size());
    if (n > 0) {
        s->chart_expressions = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * n));
        s->labels = static_cast<char**>(SM_alloc(sizeof(char*) * n));
        // chart_count is still 0 here, so free_sheet does not walk label slots that hold no value
        // yet.
        if (s->chart_expressions == nullptr || s->labels == nullptr) {
            free_sheet(s);
            return nullptr;
        }
        // Must precede setting the count: if the third of five labels fails, free_sheet walks all
        // five slots and must find null in those not yet filled.
        std::memset(s->labels, 0, sizeof(char*) * n);
        s->chart_count = n;
        for (int i = 0; i < n; ++i) {
            s->chart_expressions[i] = v.chart[i];
            // The slot stays null, which value_of reads back as no label.
            if (!v.has_label[i]) continue;
            s->labels[i] = static_cast<char*>(SM_alloc(kLabelBytes));
            if (s->labels[i] == nullptr) {
                free_sheet(s);
                return nullptr;
            }
            copy_text(s->labels[i], kLabelBytes, v.labels[i]);
        }
    }
    if (v.has_picture) {
        s->picture = hx::picture::blocks_of(v.picture);
        if (s->picture == nullptr) {
            free_sheet(s);
            return nullptr;
        }
    }
    return s;
}

// Sets a part's group, or removes it when `group` is empty, and logs how to go back. The old group
// must be copied before the change; an empty `before` means there was none, so undoing erases the
// entry.
void put_group(tag_t part, std::optional<hx::vised::Group> group) {
    std::optional<hx::vised::Group> before;
    if (auto it = groups().find(part); it != groups().end()) before = it->second;
    if (group)
        groups()[part] = std::move(*group);
    else
        groups().erase(part);
    // The closure owns its copy of the old group, as it runs long after this function returns. It
    // writes to the table directly; going through put_group would log a new change during the
    // undo.
    hx::undo::log_change("visual editor sheets", [part, before] {
        if (before)
            groups()[part] = *before;
        else
            groups().erase(part);
    });
}

}  // namespace

int VISED_load_sheet_group(VISED_part_sheets_s* sheets) {
    hx::HostCall call(HX_CALL_SITE(__func__), sheets);
    if (call.programmed()) return call.result<int>();
    if (sheets == nullptr) return VISED_ERR_BAD_ARGUMENT;
    const tag_t part = hx::part::work_part();
    *sheets = VISED_part_sheets_s{part, nullptr, 0, 0};
    // *sheets has already been reset to an empty list for this part, so the caller finds no stale
    // pointers after this error.
    if (hx::part::find_part(part) == nullptr) return VISED_ERR_NO_PART;
    const hx::vised::Group* group = hx::vised::group_of(part);
    // A stored group with no sheets is answered like a missing one, and its current sheet is not
    // passed on.
    if (group == nullptr || group->sheets.empty()) return 0;
    // Points at the link to fill next: first_sheet at the start, then the `next` of the last sheet
    // added. This keeps the stored order and needs no special case for the first sheet.
    VISED_sheet_s** tail = &sheets->first_sheet;
    for (const hx::vised::Sheet& v : group->sheets) {
        VISED_sheet_s* s = blocks_of(part, v);
        if (s == nullptr) {
            // Frees the sheets already linked; `next` must be read before its sheet is freed. The
            // reset afterwards keeps the caller from holding freed blocks.
            for (VISED_sheet_s* p = sheets->first_sheet; p != nullptr;) {
                VISED_sheet_s* next = p->next;
                free_sheet(p);
                p = next;
            }
            *sheets = VISED_part_sheets_s{part, nullptr, 0, 0};
            return VISED_ERR_NO_MEMORY;
        }
        *tail = s;
        tail = &s->next;
    }
    sheets->count = static_cast<int>(group->sheets.size());
    sheets->current = group->current;
    return 0;
}

int VISED_store_sheet_group(const VISED_part_sheets_s* sheets) {
    hx::HostCall call(HX_CALL_SITE(__func__), sheets);
    if (call.programmed()) return call.result<int>();
    if (sheets == nullptr || sheets->count < 0) return VISED_ERR_BAD_ARGUMENT;
    if (hx::part::find_part(sheets->part) == nullptr) return VISED_ERR_NO_PART;
    hx::vised::Group group;
    group.current = sheets->current;
    const VISED_sheet_s* s = sheets->first_sheet;
    // The count decides, not the end of the list: further sheets are ignored, while a count of 2
    // with one sheet is refused on the second pass. The group is still local then, so the stored
    // one stays as it was.
    for (int i = 0; i < sheets->count; ++i, s = s->next) {
        if (s == nullptr) return VISED_ERR_BAD_ARGUMENT;
        group.sheets.push_back(value_of(*s));
    }
    // The group goes to the part named in the structure, which need not be the work part. No
    // sheets means removal.
    put_group(sheets->part, group.sheets.empty() ? std::nullopt : std::optional(std::move(group)));
    hx::part::set_modified(sheets->part, true);
    return 0;
}

namespace {

// A text as one word of a part file: blanks, '%' and line ends escaped; the
// empty text is "%".
std::string word_of(const std::string& text) {
    // An empty word would vanish when the line is split at blanks. The mark cannot clash with a
    // real "%", which is written as "%25".
    if (text.empty()) return "%";
    std::string out;
    // Unsigned, so that bytes from 0x80 up do not compare as negative and get escaped. "A 5%"
    // becomes "A%205%25".
    for (unsigned char c : text) {
        if (c <= ' ' || c == '%') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// The reverse of word_of; false for a broken escape, in which case *text may hold the part decoded
// so far.
bool text_of(const std::string& word, std::string* text) {
    text->clear();
    if (word == "%") return true;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (word[i] != '%') {
            *text += word[i];
            continue;
        }
        // An escape needs two characters after the '%': "%2" is refused, "%20" passes.
        if (i + 2 >= word.size()) return false;
        const std::string hex = word.substr(i + 1, 2);
        char* end = nullptr;
        const long c = std::strtol(hex.c_str(), &end, 16);
        if (hex.size() != 2 || end != hex.c_str() + 2) return false;
        *text += static_cast<char>(c);
        // Together with the loop's own step this moves past all three characters of the escape.
        i += 2;
    }
    return true;
}

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Accepts whole words from -1 to 1000000. The range is tested on the long, before narrowing, so a
// number too big for int is refused and not cut down.
bool integer(const std::string& word, int* value) {
    char* end = nullptr;
    const long v = std::strtol(word.c_str(), &end, 10);
    if (word.empty() || *end != '\0' || v < -1 || v > 1000000) return false;
    *value = static_cast<int>(v);
    return true;
}

constexpr const char* kPictureLine = "vised-picture ";

// A group read from the file, its chart by name.
struct FileSheet {
    hx::vised::Sheet sheet;
    std::vector<std::string> names;
    std::vector<std::string> picture_lines;
};

// Reads the lines in order: one group line, then sheets, each followed by its entries and picture
// lines, which attach to the latest sheet. An unknown or misplaced line fails the whole group, and
// the outputs may then be partly filled.
bool parse_group(const std::vector<std::string>& lines, int* current, std::vector<FileSheet>* sheets) {
    std::size_t count = 0;
    bool group = false;
    for (const std::string& line : lines) {
        // Tested before the line is split into words, so that the rest of a picture line is kept
        // exactly as written.
        if (line.rfind(kPictureLine, 0) == 0) {
            if (sheets->empty()) return false;
            sheets->back().picture_lines.push_back(line.substr(std::strlen(kPictureLine)));
            continue;
        }
        const std::vector<std::string> w = words(line);
        if (w.empty()) return false;
        int n = 0;
        if (w[0] == "vised-group" && w.size() == 3 && !group && integer(w[1], current) && integer(w[2], &n) && n >= 0) {
            group = true;
            count = static_cast<std::size_t>(n);
        } else if (w[0] == "vised-sheet" && w.size() == 7 && group) {
            FileSheet s;
            int image = 0, drawn = 0, out_of_date = 0;
            if (!text_of(w[1], &s.sheet.title) || !text_of(w[2], &s.sheet.label_heading) || !integer(w[3], &image) ||
                !integer(w[4], &drawn) || !integer(w[5], &out_of_date) || !integer(w[6], &s.sheet.selected))
                return false;
            s.sheet.image = image == 1;
            s.sheet.drawn = drawn == 1;
            s.sheet.out_of_date = out_of_date == 1;
            sheets->push_back(std::move(s));
        } else if (w[0] == "vised-entry" && (w.size() == 2 || w.size() == 3) && !sheets->empty()) {
            // A third word means a label exists, even an empty one: "vised-entry p1 %" has an
            // empty label, "vised-entry p1" has none.
            FileSheet& s = sheets->back();
            std::string name, label;
            if (!text_of(w[1], &name) || (w.size() == 3 && !text_of(w[2], &label))) return false;
            s.names.push_back(name);
            s.sheet.has_label.push_back(w.size() == 3);
            s.sheet.labels.push_back(label);
        } else {
            return false;
        }
    }
    // Pictures wait until all lines are read, because one picture may span several lines.
    for (FileSheet& s : *sheets) {
        if (s.picture_lines.empty()) continue;
        s.sheet.has_picture = true;
        if (hx::picture::parse(s.picture_lines, &s.sheet.picture) != 0) return false;
    }
    // The announced count guards against lost sheets: a group line saying 2 followed by one sheet
    // is refused.
    return group && sheets->size() == count;
}

}  // namespace

namespace hx::vised {

// The pointer leads into the table, so use it only until the part's group is erased or the table
// is cleared.
const Group* group_of(tag_t part) {
    auto it = groups().find(part);
    return it == groups().end() ? nullptr : &it->second;
}

// Tests only the prefix; whether the lines make a sound group is for valid_file_lines to say.
bool is_file_line(const std::string& line) { return line.rfind("vised-", 0) == 0; }

std::vector<std::string> file_lines(tag_t part) {
    std::vector<std::string> lines;
    const Group* group = group_of(part);
    if (group == nullptr) return lines;
    lines.push_back("vised-group " + std::to_string(group->current) + " " + std::to_string(group->sheets.size()));
    for (const Sheet& s : group->sheets) {
        // Must give the seven words parse_group expects. Title "Main view", no heading, image set
        // and entry -1 selected gives "vised-sheet Main%20view % 1 0 0 -1".
        lines.push_back("vised-sheet " + word_of(s.title) + " " + word_of(s.label_heading) + " " +
                        std::to_string(s.image) + " " + std::to_string(s.drawn) + " " + std::to_string(s.out_of_date) +
                        " " + std::to_string(s.selected));
        for (std::size_t i = 0; i < s.chart.size(); ++i) {
            // Entries are written by expression name, which load_file_lines turns back into a tag
            // of the part it loads.
            char* name = EXP_ask_var_name_of_exp(s.chart[i]);
            if (name == nullptr) continue;  // an expression deleted since
            std::string line = "vised-entry " + word_of(name);
            SM_free(name);
            if (s.has_label[i]) line += " " + word_of(s.labels[i]);
            lines.push_back(std::move(line));
        }
        if (s.has_picture)
            for (const std::string& l : hx::picture::lines_of(s.picture)) lines.push_back(kPictureLine + l);
    }
    return lines;
}

// Parses into scratch values and stores nothing. It does not check that the named expressions
// exist, and no lines at all count as valid.
bool valid_file_lines(const std::vector<std::string>& lines) {
    int current = 0;
    std::vector<FileSheet> sheets;
    return lines.empty() || parse_group(lines, &current, &sheets);
}

// The part's expressions must exist before this runs, since entries are found by name and unknown
// ones are dropped. Lines that do not parse leave the present group untouched.
void load_file_lines(tag_t part, const std::vector<std::string>& lines) {
    int current = 0;
    std::vector<FileSheet> sheets;
    if (lines.empty() || !parse_group(lines, &current, &sheets)) return;
    Group group;
    group.current = current;
    for (FileSheet& s : sheets) {
        Sheet sheet = std::move(s.sheet);
        std::vector<std::string> labels;
        std::vector<bool> has_label;
        // Entries are copied over only when their expression is found, with label and flag
        // alongside. If the names are a, b, c and b is unknown, the chart holds a and c with the
        // first and third labels.
        for (std::size_t i = 0; i < s.names.size(); ++i) {
            const tag_t exp = EXP_ask_exp_of_var(part, s.names[i].c_str());
            if (exp == NULL_TAG) continue;
            sheet.chart.push_back(exp);
            labels.push_back(sheet.labels[i]);
            has_label.push_back(sheet.has_label[i]);
        }
        // Replaced only after the loop, which still reads the old lists by their position in the
        // file.
        sheet.labels = std::move(labels);
        sheet.has_label = std::move(has_label);
        group.sheets.push_back(std::move(sheet));
    }
    // Lasts to the end of the function, so it covers the write below. That write also bypasses
    // put_group and set_modified: loading a group logs no undo step and does not mark the part as
    // changed.
    const hx::undo::Untracked outside_undo;
    groups()[part] = std::move(group);
}

}  // namespace hx::vised
