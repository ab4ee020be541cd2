// The visual editor's sheets as the modeling library keeps them with a
// part: a group of sheets (titles, charts of expressions with their labels,
// pictures, flags) and the number of the sheet that was current. Storing is
// undoable, as every change of the part is; saving the part writes the
// group into its file, and loading reads it back.
#pragma once

#include <string>
#include <vector>

#include "hxcore/types.h"
#include "hxgraphics/cgm_picture.h"

// The group exchanged with the editor. Loading hands out a chain of sheets
// made from host blocks (the sheet, its chart array, its labels array and
// each label of 133 bytes, its picture's blocks), which the editor owns from
// then on; storing copies the chain, which stays the editor's.
struct VISED_part_sheets_s {
    tag_t part;
    VISED_sheet_s* first_sheet;  // null: the part has no stored group
    int count;
    int current;                 // 1-based
};

inline constexpr int VISED_ERR_NO_PART = 3556005;  // the record names no loaded part

// Fills the record from the work part's group (no group: no sheets, count
// 0, current 0). 0, VISED_ERR_BAD_ARGUMENT for no record, VISED_ERR_NO_PART,
// or VISED_ERR_NO_MEMORY (then the record holds no sheets and nothing is
// left allocated).
int VISED_load_sheet_group(VISED_part_sheets_s* sheets);
// Writes the record's chain (count sheets, following next) as the group of
// the record's part, replacing the one it had; undoable. 0,
// VISED_ERR_BAD_ARGUMENT (no record, or a chain shorter than count) or
// VISED_ERR_NO_PART.
int VISED_store_sheet_group(const VISED_part_sheets_s* sheets);

namespace hx::vised {

struct Sheet {
    std::string title, label_heading;
    std::vector<tag_t> chart;
    std::vector<std::string> labels;      // one per chart entry
    std::vector<bool> has_label;
    bool has_picture = false;
    hx::picture::Picture picture;
    bool image = false, drawn = false, out_of_date = false;
    int selected = -1;
};

struct Group {
    int current = 0;
    std::vector<Sheet> sheets;
};

// The part's stored group; null for none.
const Group* group_of(tag_t part);

// The group in the part's file: lines starting "vised-" (none without a
// group). The chart's expressions are written by name and found again by
// name in the part read; a name the part lacks drops its entry.
std::vector<std::string> file_lines(tag_t part);
bool is_file_line(const std::string& line);
// Whether the lines make a group (checked before a load builds anything).
bool valid_file_lines(const std::vector<std::string>& lines);
// Gives the part the group of valid lines, outside undo (the part is being read).
void load_file_lines(tag_t part, const std::vector<std::string>& lines);
}  // namespace hx::vised
