// The checker's files, in line formats of its own (host/README.md):
// the configuration file, written by VDAC_cfg_write_file and read at
// state 1, and the comply-error objects file of VDAC_ceo_load_file. A file
// is read whole and checked before anything changes: a missing, truncated
// or malformed one answers a code and leaves the options as they were.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "hxcore/file_root.h"
#include "hxvalidation/vdac_engine.h"
#include "standin/host_call.h"

namespace hx::checker {
namespace {

// The first line of a file must equal its magic exactly, number included, or the file is refused
// before anything else is read.
constexpr const char* kConfigMagic = "checker-configuration 1";
constexpr const char* kComplyMagic = "checker-comply-errors 1";

// Keeps a text on one line of the file. The backslash is doubled as well, so that a text holding a
// backslash followed by the letter n is not read back as a line break.
std::string escape(const char* text) {
    std::string out;
    for (const char* c = text; *c; ++c) {
        if (*c == '\\') out += "\\\\";
        else if (*c == '\n') out += "\\n";
        else out += *c;
    }
    return out;
}

// Reverses escape. Any other letter after a backslash, or a backslash at the very end, gives
// false, and the output then holds only the part read so far.
bool unescape(const std::string& text, std::string* out) {
    out->clear();
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (text[k] != '\\') {
            *out += text[k];
            continue;
        }
        // Steps over the backslash to the letter it marks; reaching the end here means the letter
        // is absent.
        if (++k == text.size()) return false;
        if (text[k] == 'n') *out += '\n';
        else if (text[k] == '\\') *out += '\\';
        else return false;
    }
    return true;
}

std::string number(const VDAC_item_s& item) {
    char text[40];
    if (item.flags & VDAC_ITEM_INTEGER) std::snprintf(text, sizeof text, "%d", item.value.integer);
    else std::snprintf(text, sizeof text, "%.17g", item.value.real);
    return text;
}

// The whole word must be a decimal number: "12x" stops at the x and is refused. The output may be
// written even when the answer is false, so callers use it only after true.
bool parse_long(const std::string& word, long long* value) {
    if (word.empty()) return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would
    // otherwise refuse a good number.
    errno = 0;
    *value = std::strtoll(word.c_str(), &end, 10);
    return errno == 0 && *end == '\0';
}

bool parse_real(const std::string& word, double* value) {
    if (word.empty()) return false;
    char* end = nullptr;
    *value = std::strtod(word.c_str(), &end);
    // The finite test refuses "inf" and "nan", which strtod accepts, and also a number too large
    // for a double, such as 1e999, which comes back as infinity.
    return *end == '\0' && std::isfinite(*value);
}

// The item's value read from a word, by the item's kind.
bool parse_value(const std::string& word, const VDAC_item_s& item, QF_VDAC_item_u* value) {
    // An integer item refuses "7.5", since parse_long stops at the point, while a real item
    // accepts "7" as 7.0.
    if (item.flags & VDAC_ITEM_INTEGER) {
        long long integer = 0;
        // The limits are tested in the wider type before the cast, so a large number cannot wrap
        // into a valid one.
        if (!parse_long(word, &integer) || integer < -2147483647 || integer > 2147483647) return false;
        value->integer = static_cast<int>(integer);
        return true;
    }
    return parse_real(word, &value->real);
}

// The header texts of a configuration, by their names in the file.
std::vector<std::pair<const char*, char*>> texts_of(VDAC_cfg_s* cfg) {
    // Writer and reader both go through this table, so a name is the same in both directions. The
    // pointers lead into the given configuration and hold only as long as it does.
    return {{"cad_system", cfg->cad_system},           {"header_caption_3", cfg->header_caption_3},
            {"last_change", cfg->last_change},         {"node", cfg->node},
            {"operating_system", cfg->operating_system}, {"header_caption_2", cfg->header_caption_2},
            {"header_caption_1", cfg->header_caption_1}, {"user", cfg->user}};
}

// Pairs each switch's name in the file with its place in the configuration, for writing and
// reading alike.
std::vector<std::pair<const char*, int*>> switches_of(VDAC_cfg_s* cfg) {
    return {{"edge_curve_check", &cfg->curve_criteria.edge_curve_check},
            {"curve_segment_check", &cfg->curve_criteria.segment_check},
            {"face_segment_check", &cfg->face_criteria.segment_check},
            {"apply_brep_checks", &cfg->solid_criteria.apply_brep_checks}};
}

// Splits at any run of white space; a blank line gives no words.
std::vector<std::string> words_of(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// The rest of the line after `skip` words.
std::string rest_after(const std::string& line, int skip) {
    // Each round skips the blanks before a word and then finds the blank that ends it. Only that
    // one blank is dropped at the end, so further blanks belong to the text: "header 2   abc"
    // gives "abc" with two blanks before it. A line that ends with its last skipped word gives an
    // empty text.
    std::size_t at = 0;
    for (int k = 0; k < skip; ++k) {
        at = line.find_first_not_of(' ', at);
        at = line.find(' ', at);
        if (at == std::string::npos) return {};
    }
    return line.substr(at + 1);
}

// Builds the file's lines in the form parse_config accepts. The items' flags are written out,
// while a parameter has only its value, because the reader takes the parameter's kind from the
// configuration it fills.
std::vector<std::string> config_lines(UI_VDAC_options_s* options) {
    VDAC_cfg_s* cfg = &options->cfg;
    std::vector<std::string> lines{kConfigMagic};
    lines.push_back("flags " + std::to_string(cfg->flags));
    lines.push_back("file-size " + std::to_string(cfg->file_size));
    for (const auto& [name, text] : texts_of(cfg)) lines.push_back(std::string("text ") + name + " " + escape(text));
    // The file numbers the header lists from 1, so index 0 here is written as header 1; the reader
    // subtracts the one again.
    const VDAC_sm_line_list_s* headers[3] = {&cfg->header_lines_1, &cfg->header_lines_2, &cfg->header_lines_3};
    for (int k = 0; k < 3; ++k)
        for (const VDAC_sm_line_s* line = headers[k]->first; line; line = line->next)
            lines.push_back("header " + std::to_string(k + 1) + " " + escape(line->text));
    for (int c = 0; c < 4; ++c) {
        const ClassTable* table = class_table(c);
        for (int k = 0; k < table->item_count; ++k) {
            const VDAC_item_s& item = *block_item(cfg, c, k);
            lines.push_back("item " + std::to_string(c) + " " + std::to_string(k) + " " + std::to_string(item.flags) +
                            " " + number(item));
        }
        for (int k = 0; k < table->param_count; ++k)
            lines.push_back("param " + std::to_string(c) + " " + std::to_string(k) + " " +
                            number(*block_param(cfg, c, k)));
    }
    for (const auto& [name, value] : switches_of(cfg)) lines.push_back(std::string("switch ") + name + " " + std::to_string(*value));
    for (const VDAC_sm_line_s* line = cfg->drawing_criteria.valid_fonts.first; line; line = line->next)
        lines.push_back(std::string("font ") + line->text);
    for (int c = 0; c < 4; ++c) {
        // One line per class: the class index, then the filter's words. The reader expects 33 of
        // them.
        std::string line = "filter " + std::to_string(c);
        for (unsigned word : cfg->sel_criteria[c].words) line += " " + std::to_string(word);
        lines.push_back(line);
    }
    // The closing mark lets the reader tell a complete file from a truncated one.
    lines.push_back("end");
    return lines;
}

void leave_message(UI_VDAC_options_s* options, const std::string& text) {
    // The text goes in as an argument, not as the format, since it may quote a file's line with
    // percent signs. A longer text is cut to the buffer.
    std::snprintf(options->message, VDAC_TEXT_SIZE, "%s", text.c_str());
}

// What a configuration file holds, checked word by word.
struct ParsedConfig {
    VDAC_cfg_s values{};  // texts, flags, items, switches, filters; no lines
    std::vector<std::string> headers[3];
    std::vector<std::string> fonts;
};

// Empty when the file is well formed, else what is wrong with it.
std::string parse_config(const std::vector<std::string>& lines, ParsedConfig* parsed) {
    if (lines.empty() || lines.front() != kConfigMagic) return "not a checker configuration";
    VDAC_cfg_s* cfg = &parsed->values;
    bool ended = false;
    for (std::size_t n = 1; n < lines.size(); ++n) {
        const std::string& line = lines[n];
        const std::vector<std::string> words = words_of(line);
        const std::string where = "line " + std::to_string(n + 1) + ": ";
        // Tested before blank lines are skipped, so even a blank line after the end is refused.
        if (ended) return where + "text after the end";
        if (words.empty()) continue;
        const std::string& kind = words[0];
        long long a = 0, b = 0;
        if (kind == "end") {
            ended = true;
        } else if (kind == "flags" && words.size() == 2 && parse_long(words[1], &a) && a >= 0 && a <= 0xffffffffLL) {
            cfg->flags = static_cast<unsigned>(a);
        } else if (kind == "file-size" && words.size() == 2 && parse_long(words[1], &a) && a >= 0 && a <= 2147483647) {
            cfg->file_size = static_cast<int>(a);
        } else if (kind == "text" && words.size() >= 2) {
            bool known = false;
            for (const auto& [name, text] : texts_of(cfg)) {
                if (words[1] != name) continue;
                std::string value;
                // A text must leave room for its closing zero. Refusing a longer one here means
                // the copy below never shortens it.
                if (!unescape(rest_after(line, 2), &value) || value.size() >= VDAC_TEXT_SIZE) return where + "bad text";
                std::snprintf(text, VDAC_TEXT_SIZE, "%s", value.c_str());
                known = true;
            }
            if (!known) return where + "unknown text " + words[1];
        } else if (kind == "header" && words.size() >= 2 && parse_long(words[1], &a) && a >= 1 && a <= 3) {
            std::string value;
            if (!unescape(rest_after(line, 2), &value)) return where + "bad header line";
            // Lines are kept in the file's order, and a repeated header number adds a line,
            // whereas a repeated text replaces the earlier one.
            parsed->headers[a - 1].push_back(value);
        } else if ((kind == "item" && words.size() == 5) || (kind == "param" && words.size() == 4)) {
            const bool param = kind == "param";
            if (!parse_long(words[1], &a) || !parse_long(words[2], &b)) return where + "bad item id";
            // The pointer leads into the parsed values, so writing through it leaves the live
            // configuration alone.
            VDAC_item_s* item = param ? block_param(cfg, static_cast<int>(a), static_cast<int>(b))
                                      : block_item(cfg, static_cast<int>(a), static_cast<int>(b));
            if (!item) return where + "unknown item " + words[1] + " " + words[2];
            long long flags = 0;
            // An item line is "item class index flags value"; a param line has no flags, which is
            // why the value is taken as the last word in both.
            if (!param) {
                if (!parse_long(words[3], &flags) || flags < 0 || flags > 0xffffffffLL) return where + "bad flags";
                // The kind of an item is the engine's: a file cannot change it.
                if ((static_cast<unsigned>(flags) ^ item->flags) & VDAC_ITEM_INTEGER) return where + "wrong value kind";
                item->flags = static_cast<unsigned>(flags);
            }
            // Serves only to choose the message: for an integer item, "2.5" is a number and gives
            // "wrong value kind", while "abc" gives "bad value".
            double real = 0;
            if (!parse_value(words.back(), *item, &item->value))
                return where + (parse_real(words.back(), &real) ? "wrong value kind" : "bad value");
        } else if (kind == "switch" && words.size() == 3 && parse_long(words[2], &a)) {
            bool known = false;
            // Any number other than 0 is stored as 1, so "switch edge_curve_check 5" turns the
            // switch on just as 1 does.
            for (const auto& [name, value] : switches_of(cfg))
                if (words[1] == name) *value = static_cast<int>(a != 0), known = true;
            if (!known) return where + "unknown switch " + words[1];
        } else if (kind == "font" && words.size() == 2) {
            parsed->fonts.push_back(words[1]);
        } else if (kind == "filter" && words.size() == 35 && parse_long(words[1], &a) && a >= 0 && a < 4) {
            // The 35 words are the keyword, the class and 33 values, so the values begin at word 2
            // and the last is word 34.
            for (int k = 0; k < 33; ++k) {
                if (!parse_long(words[k + 2], &b) || b < 0 || b > 0xffffffffLL) return where + "bad filter";
                cfg->sel_criteria[a].words[k] = static_cast<unsigned>(b);
            }
        } else {
            return where + "cannot read \"" + line + "\"";
        }
    }
    // Without the end line the file counts as truncated, even if every line before it was good.
    return ended ? "" : "the file ends early";
}

// Makes a list on the head, in the order of the texts. When a line is refused, those already made
// are deleted, so false leaves no blocks behind.
bool make_lines(VDAC_sm_head_s* head, const std::vector<std::string>& texts, VDAC_sm_line_list_s* list) {
    *list = VDAC_sm_line_list_s{head, nullptr, 0};
    for (const std::string& text : texts) {
        int length = 0;
        if (!add_line(list, text.c_str(), &length)) {
            delete_lines(list);
            return false;
        }
    }
    return true;
}

}  // namespace

// Parses into a copy, makes the new lines, and only then replaces the live configuration. A file
// that cannot be read, is malformed or meets a refused line therefore returns before the
// configuration is touched.
int read_config_file(UI_VDAC_options_s* options, const char* name) {
    std::string path;
    std::vector<std::string> lines;
    if (hx::files::resolve(name, &path) != 0 || !hx::files::read_lines(path, &lines)) {
        leave_message(options, std::string("Cannot read the configuration file ") + (name ? name : ""));
        return VDAC_ERR_NO_FILE;
    }
    VDAC_cfg_s* cfg = &options->cfg;
    ParsedConfig parsed;
    parsed.values = *cfg;  // what the file does not state stays; the lines are made anew
    const std::string problem = parse_config(lines, &parsed);
    if (!problem.empty()) {
        leave_message(options, "Configuration file " + std::string(name) + ": " + problem);
        return VDAC_ERR_BAD_FILE;
    }
    // Unlike the other values, the lists come from the file alone: a file with no font lines
    // leaves the font list empty.
    VDAC_sm_line_list_s fonts{}, h1{}, h2{}, h3{};
    if (!make_lines(cfg->sm_head, parsed.fonts, &fonts) || !make_lines(cfg->sm_head, parsed.headers[0], &h1) ||
        !make_lines(cfg->sm_head, parsed.headers[1], &h2) || !make_lines(cfg->sm_head, parsed.headers[2], &h3)) {
        // Lists not reached are still empty, so all four can be deleted without asking which one
        // failed.
        for (VDAC_sm_line_list_s* list : {&fonts, &h1, &h2, &h3}) delete_lines(list);
        return VDAC_ERR_NO_MEMORY;
    }
    // Everything that can refuse the new content has passed, so the old lines can be freed.
    release_cfg(cfg);
    *cfg = parsed.values;
    // The parsed values began as a copy of the live configuration and still hold its old list
    // pointers, whose lines have just been freed. All four lists must be replaced before anyone
    // reads them.
    cfg->drawing_criteria.valid_fonts = fonts;
    cfg->header_lines_1 = h1;
    cfg->header_lines_2 = h2;
    cfg->header_lines_3 = h3;
    // The configuration as last loaded is what the "Reset" buttons return to.
    return copy_cfg(*cfg, &options->saved_cfg);
}

}  // namespace hx::checker

using namespace hx::checker;

// Writes to the file named in the options. An empty name, a path that does not resolve and a
// failed write share one code and one message.
int VDAC_cfg_write_file(UI_VDAC_options_s* options) {
    hx::HostCall call(HX_CALL_SITE(__func__), options);
    if (call.programmed()) return call.result<int>();
    if (!options) return VDAC_ERR_NULL_ARGUMENT;
    std::string path;
    if (options->config_file[0] == '\0' || hx::files::resolve(options->config_file, &path) != 0 ||
        !hx::files::write_lines(path, config_lines(options))) {
        leave_message(options, std::string("Cannot write the configuration file ") + options->config_file);
        return VDAC_ERR_NO_FILE;
    }
    return 0;
}

// Reads every line into local lists first and replaces the engine's results only when the whole
// file is good. On false the earlier results stay, and for a bad file the options' message says
// why.
bool VDAC_ceo_load_file(const char* name, UI_VDAC_options_s* options) {
    hx::HostCall call(HX_CALL_SITE(__func__), name, options);
    if (call.programmed()) return call.result<bool>();
    if (!name || !options) return false;
    std::string path;
    std::vector<std::string> lines;
    if (hx::files::resolve(name, &path) != 0 || !hx::files::read_lines(path, &lines)) {
        leave_message(options, std::string("Cannot read the comply error objects file ") + name);
        return false;
    }
    std::vector<ViolationSpec> violations;
    std::vector<std::pair<tag_t, tag_t>> neighbours;
    // A non-empty problem also ends the loop below, so the first one found is the one reported.
    std::string problem = lines.empty() || lines.front() != kComplyMagic ? "not a comply error objects file" : "";
    bool ended = false;
    for (std::size_t n = 1; problem.empty() && n < lines.size(); ++n) {
        const std::vector<std::string> words = words_of(lines[n]);
        const std::string where = "line " + std::to_string(n + 1) + ": ";
        long long a = 0, b = 0, c = 0;
        if (ended) problem = where + "text after the end";
        else if (words.empty()) continue;
        else if (words[0] == "end" && words.size() == 1) ended = true;
        else if (words[0] == "neighbour" && words.size() == 3 && parse_long(words[1], &a) && parse_long(words[2], &b) &&
                 a > 0 && b > 0)
            neighbours.emplace_back(static_cast<tag_t>(a), static_cast<tag_t>(b));
        else if (words[0] == "violation" && words.size() >= 4 && parse_long(words[1], &a) && parse_long(words[2], &b) &&
                 parse_long(words[3], &c) && a >= 0 && a <= 4 && b >= 0 && b < class_criteria(static_cast<int>(a)) &&
                 c > 0) {
            // The class was tested to be 0 to 4 before its number of criteria was asked, and the
            // criterion must lie below that number.
            ViolationSpec spec;
            spec.class_index = static_cast<int>(a);
            spec.criterion = static_cast<int>(b);
            spec.object = static_cast<tag_t>(c);
            std::size_t next = 4;
            // The value is optional: "violation 1 0 55 value 0.3 1 2 3" has nine words, so next
            // becomes 6 and the remaining three form one point. Without a value the points begin
            // at word 4.
            if (words.size() > 5 && words[4] == "value") {
                spec.has_value = parse_real(words[5], &spec.value);
                if (!spec.has_value) problem = where + "bad value";
                next = 6;
            }
            if ((words.size() - next) % 3 != 0) problem = where + "points take three coordinates";
            for (std::size_t k = next; problem.empty() && k + 2 < words.size(); k += 3) {
                QF_VDAC_point_s point{};
                if (!parse_real(words[k], &point.x) || !parse_real(words[k + 1], &point.y) ||
                    !parse_real(words[k + 2], &point.z))
                    problem = where + "bad point";
                spec.points.push_back(point);
            }
            // Added even when a problem was just found; the list is then dropped as a whole.
            violations.push_back(spec);
        } else {
            problem = where + "cannot read \"" + lines[n] + "\"";
        }
    }
    // Asked only when no problem was found, since a loop stopped by a bad line has not reached the
    // end either and would hide the real cause.
    if (problem.empty() && !ended) problem = "the file ends early";
    if (!problem.empty()) {
        leave_message(options, "Comply error objects file " + std::string(name) + ": " + problem);
        return false;
    }
    // The old results go only now, and the new ones are added to an empty store, so two loads do
    // not pile up.
    clear_results();
    for (const ViolationSpec& spec : violations) add_violation(spec);
    for (const auto& [object, neighbour] : neighbours) add_neighbour(object, neighbour);
    std::snprintf(options->comply_file, VDAC_TEXT_SIZE, "%s", name);
    return true;
}
