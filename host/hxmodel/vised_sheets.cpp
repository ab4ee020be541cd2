// The visual editor's sheet groups, one per part, kept as values so that a
// stored group does not depend on the editor's blocks.
#include "hxmodel/vised_sheets.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <map>
#include <utility>

#include "hxcore/sm.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/part_file.h"
#include "hxundo/undo_log.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

constexpr std::size_t kLabelBytes = 133;

std::map<tag_t, hx::vised::Group>& groups() {
    static std::map<tag_t, hx::vised::Group> g;
    return g;
}

const hx::StateRegistrar reset_groups{"visual editor sheet groups", [] { groups().clear(); }};

hx::vised::Sheet value_of(const VISED_sheet_s& s) {
    hx::vised::Sheet v;
    v.title.assign(s.title, strnlen(s.title, sizeof s.title));
    v.label_heading.assign(s.label_heading, strnlen(s.label_heading, sizeof s.label_heading));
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
        if (s->chart_expressions == nullptr || s->labels == nullptr) {
            free_sheet(s);
            return nullptr;
        }
        std::memset(s->labels, 0, sizeof(char*) * n);
        s->chart_count = n;
        for (int i = 0; i < n; ++i) {
            s->chart_expressions[i] = v.chart[i];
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

void put_group(tag_t part, std::optional<hx::vised::Group> group) {
    std::optional<hx::vised::Group> before;
    if (auto it = groups().find(part); it != groups().end()) before = it->second;
    if (group)
        groups()[part] = std::move(*group);
    else
        groups().erase(part);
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
    if (hx::part::find_part(part) == nullptr) return VISED_ERR_NO_PART;
    const hx::vised::Group* group = hx::vised::group_of(part);
    if (group == nullptr || group->sheets.empty()) return 0;
    VISED_sheet_s** tail = &sheets->first_sheet;
    for (const hx::vised::Sheet& v : group->sheets) {
        VISED_sheet_s* s = blocks_of(part, v);
        if (s == nullptr) {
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
    for (int i = 0; i < sheets->count; ++i, s = s->next) {
        if (s == nullptr) return VISED_ERR_BAD_ARGUMENT;
        group.sheets.push_back(value_of(*s));
    }
    put_group(sheets->part, group.sheets.empty() ? std::nullopt : std::optional(std::move(group)));
    hx::part::set_modified(sheets->part, true);
    return 0;
}

namespace hx::vised {

const Group* group_of(tag_t part) {
    auto it = groups().find(part);
    return it == groups().end() ? nullptr : &it->second;
}

}  // namespace hx::vised
