// The hole command's shape-pattern step, as a session runs it:
//
//   hole-shape-pattern "plate" "HOLE(3)" fallback.bmp r:TH01:th01.bmp o:TH11:th11.bmp:th11.thumb
//
// Each PATTERN is r: (recommended) or o: (other), the pattern's name, its
// picture file and optionally its thumbnail image. The command fills the
// client record, runs the library's dialog, reads the choice (event
// "shape-pattern.chosen" {result, name, picture, index, from recommended})
// and releases the record, as the host's hole command does.
#include "hxmodel/hole_shape_pattern.h"

#include <string>
#include <vector>

#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "standin/journal.h"
#include "standin/session.h"

namespace hx::session {
namespace {

constexpr const char* kInit = "MODL_shape_pattern_init_client_data";
constexpr const char* kCreate = "MODL_shape_pattern_create_dialog";
constexpr const char* kFree = "MODL_shape_pattern_free_client_data";

struct Pattern {
    bool recommended = true;
    std::string name, file, thumbnail;  // an empty thumbnail: none
};

std::vector<std::string> split_colons(const std::string& word) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = word.find(':', start)) != std::string::npos; start = at + 1)
        parts.push_back(word.substr(start, at - start));
    parts.push_back(word.substr(start));
    return parts;
}

Pattern pattern_of(const std::string& word) {
    std::vector<std::string> parts = split_colons(word);
    if (parts.size() < 3 || parts.size() > 4 || (parts[0] != "r" && parts[0] != "o") || parts[1].empty() ||
        parts[2].empty())
        throw SessionError("pattern \"" + word + "\" is not r:NAME:PICTURE[:THUMBNAIL] or o:NAME:PICTURE[:THUMBNAIL]");
    return {parts[0] == "r", parts[1], parts[2], parts.size() == 4 ? parts[3] : std::string()};
}

// A host array of copies of one column of the patterns of a list (null for
// none, or when `optional` and no pattern has that column).
char** column(const std::vector<Pattern>& list, std::string Pattern::*field, bool optional) {
    if (list.empty()) return nullptr;
    bool any = false;
    for (const Pattern& p : list) any = any || !(p.*field).empty();
    if (optional && !any) return nullptr;
    auto** out = static_cast<char**>(SM_calloc(list.size(), sizeof(char*)));
    if (out == nullptr) ERROR_raise(__FILE__, __LINE__, ERROR_INTERNAL_CODE, "no memory for %zu pattern names", list.size());
    for (std::size_t i = 0; i < list.size(); ++i)
        out[i] = (list[i].*field).empty() ? nullptr : SM_string_copy((list[i].*field).c_str());
    return out;
}

void fill(MODL_shape_pattern_data_t& d, const Line& line) {
    d.part_name = SM_string_copy(line.arg(0).c_str());
    d.hole_name = SM_string_copy(line.arg(1).c_str());
    d.fallback_file = SM_string_copy(line.arg(2).c_str());
    std::vector<Pattern> recommended, other;
    for (std::size_t i = 3; i < line.arg_count(); ++i) {
        Pattern p = pattern_of(line.arg(i));
        (p.recommended ? recommended : other).push_back(p);
    }
    d.recommended_count = static_cast<std::int32_t>(recommended.size());
    d.recommended_names = column(recommended, &Pattern::name, false);
    d.recommended_files = column(recommended, &Pattern::file, false);
    d.recommended_thumbnails = column(recommended, &Pattern::thumbnail, true);
    d.other_count = static_cast<std::int32_t>(other.size());
    d.other_names = column(other, &Pattern::name, false);
    d.other_files = column(other, &Pattern::file, false);
    d.other_thumbnails = column(other, &Pattern::thumbnail, true);
}

const KeywordRegistrar hole_shape_pattern_kw{{
    "hole-shape-pattern", "hole-shape-pattern PART HOLE FALLBACK-PICTURE [r:|o:NAME:PICTURE[:THUMBNAIL]]...", 3,
    3 + 200,
    [](Replay&, const Line& line) {
        using Record = MODL_shape_pattern_data_t;
        auto init = reinterpret_cast<void (*)(Record*)>(library_entry(kInit));
        auto create = reinterpret_cast<int (*)(Record*)>(library_entry(kCreate));
        auto release = reinterpret_cast<void (*)(Record*)>(library_entry(kFree));
        Record d;
        init(&d);
        int result = 0;
        // The host owns the record: it gives it back however the dialog ends.
        try {
            fill(d, line);
            result = create(&d);
        } catch (...) {
            release(&d);
            throw;
        }
        journal().add_event("shape-pattern.chosen",
                            {std::to_string(result), d.selected_name ? d.selected_name : "",
                             d.selected_file ? d.selected_file : "", std::to_string(d.selected_index),
                             std::to_string(d.from_recommended)});
        release(&d);
    },
    [](const Line& line) {
        for (std::size_t i = 3; i < line.arg_count(); ++i) pattern_of(line.arg(i));
    },
    [](const Line&, const std::vector<Line>&) {
        for (const char* entry : {kInit, kCreate, kFree}) library_entry(entry);
    },
}};

}  // namespace
}  // namespace hx::session
