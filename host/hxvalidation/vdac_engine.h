// The checker engine's own state, shared by its files, and what tests and
// sessions use to seed it: the steps' answers, the hooks the next step
// calls, the results a check leaves and the range answers of single items.
#pragma once

#include <string>
#include <vector>

#include "hxvalidation/vdac.h"

namespace hx::checker {

// ---- Memory (vdac_memory.cpp) ----
// A new memory head, or null when the host allocator refuses.
VDAC_sm_head_s* new_head();
// Frees every block of the head and the head itself.
void delete_head(VDAC_sm_head_s* head);
// A zeroed block drawn from the head, or null.
void* head_block(VDAC_sm_head_s* head, std::size_t size);
// Frees one block of its head (null does nothing).
void free_block(void* block);
// Frees every block of the head, keeping the head.
void free_head_blocks(VDAC_sm_head_s* head);
// Blocks of the engine now live (heads, their blocks, the reusable buffer).
long live_blocks();
// Gives back the reusable buffer.
void release_reusable_buffer();
// The line-list calls without their journal entry, for the engine's own use.
char* add_line(VDAC_sm_line_list_s* list, const char* text, int* length);
void delete_lines(VDAC_sm_line_list_s* list);
void delete_list_members_quiet(VDAC_sm_list_lh_s* list);
// Copies the lines of `source` into a fresh list on `head`; false (and
// nothing left) when a block is refused.
bool copy_line_list(const VDAC_sm_line_list_s& source, VDAC_sm_head_s* head, VDAC_sm_line_list_s* copy);

// ---- Criteria tables (vdac_items.cpp) ----
struct ItemRow {
    int id;
    const char* name;
    const char* alt_name;
    const char* codes[3];  // vda, vda_alt, sasig; all null for a parameter
    bool integer;
    double value;  // the default
    double min;
    double max;
    bool active;
};
struct ClassTable {
    const ItemRow* items;
    int item_count;
    const ItemRow* params;
    int param_count;
};
// The table of class 0-3; null otherwise.
const ClassTable* class_table(int class_index);
// The engine's five class names.
char** class_names();
// The engine's fonts, in its order.
const std::vector<std::string>& all_fonts();
// The item record of a row.
VDAC_item_s make_item(const ItemRow& row);
// The criterion and parameter items of a block, by class (0-3); an index
// outside the block gives null.
VDAC_item_s* block_item(VDAC_cfg_s* cfg, int class_index, int index);
VDAC_item_s* block_param(VDAC_cfg_s* cfg, int class_index, int index);
const VDAC_item_s* block_item(const VDAC_cfg_s* cfg, int class_index, int index);
const VDAC_item_s* block_param(const VDAC_cfg_s* cfg, int class_index, int index);
// The class and row id an item record comes from (found by its name), false
// for an item of no table.
bool item_identity(const VDAC_item_s* item, int* class_index, int* id, bool* param);
// Fills a configuration from the default tables, its line lists on `head`;
// false (nothing left on the head) when a block is refused.
bool fill_defaults(VDAC_cfg_s* cfg, VDAC_sm_head_s* head);
// Copies a whole configuration, its lines onto the target's head: 0, or
// VDAC_ERR_NO_MEMORY with the target unchanged.
int copy_cfg(const VDAC_cfg_s& source, VDAC_cfg_s* target);
// Frees the line lists of a configuration.
void release_cfg(VDAC_cfg_s* cfg);
// Whether the value lies in the item's range (integer or real by its kind),
// or what a test programmed for that item.
bool value_in_range(QF_VDAC_item_u value, const VDAC_item_s* item);

// ---- Configuration file (vdac_cfg_file.cpp) ----
// Reads the configuration file into the options' cfg: 0, or a code with
// the configuration unchanged.
int read_config_file(UI_VDAC_options_s* options, const char* name);

// ---- Engine run (vdac_module.cpp) ----
UI_VDAC_options_s* current_options();
// The states run since the reset, in order.
const std::vector<int>& states_run();
// The next step of `item` succeeds (pass) or fails with the text that error
// 3035007 then reads (empty: the engine's own).
void program_step(int item, bool pass, const std::string& failure_text = {});
// The range answer of one item (class, row id; param for a parameter).
void program_range(int class_index, int id, bool param, bool in_range);
// Seeds an item's value (and range) into every configuration the engine
// makes from now on and into the live one; a code for an unknown item or a
// value of the wrong kind.
int seed_item(int class_index, int id, double value, const double* range);
// Applies the seeded items to a freshly made configuration.
void apply_seeded_items(VDAC_cfg_s* cfg);

struct HookCall {
    enum Kind { status, conehead, markers } kind;
    std::string text;
    double point[3] = {0, 0, 0};
    double direction[3] = {0, 0, 0};
    int marker_kind = 0;
    std::vector<QF_VDAC_point_s> points;
};
// What the next step calls, in order.
void script_hook(HookCall call);

// ---- Results (vdac_results.cpp) ----
struct ViolationSpec {
    int class_index = 0;
    int criterion = 0;
    tag_t object = 0;
    bool has_value = false;
    double value = 0;
    std::vector<QF_VDAC_point_s> points;
};
// Seeds one violation; a code for a class or criterion outside its range.
int add_violation(const ViolationSpec& spec);
void add_neighbour(tag_t object, tag_t neighbour);
void clear_results();
// The number of criteria of a results class (0-4).
int class_criteria(int class_index);
// Frees the blocks of the results (failed-object chains, ceo buffers).
void release_thread_objects();
// Result lines of a check of the options (step 10); false when a line
// could not be kept.
bool write_results_log(UI_VDAC_options_s* options);
// Empties the geometry set of a class (steps 6-8).
void empty_working_set(int class_index);
void forget_working_sets();

}  // namespace hx::checker
