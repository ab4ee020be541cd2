// The state of the rule-parameter item engine, shared by its building
// (udfs_zv_items.cpp) and its callbacks and write-back
// (udfs_zv_callbacks.cpp). One engine per process.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "hxdialog/mt.h"
#include "hxknowledge/knowledge.h"

namespace udfs_zv {

using Norvik::IM::Instance;

inline constexpr std::size_t kTextSize = 256;

enum class Kind { separator, label_line, range, option, file, point, vector, number, integer, string, boolean, name };

struct Slot {
    Kind kind = Kind::separator;
    bool has_items = false;
    bool real_range = false;
    double real = 0;
    int integer = 0;
    int boolean = 0;
    double point[3] = {};
    double vector[3] = {};
    char text[kTextSize] = {};
    char label[kTextSize] = {};
    char* name = nullptr;  // host text, the parameter's rule name
    std::vector<std::string> option_store;
    std::vector<const char*> option_texts;
    MT_options_s option_list{};
    UICOM_scale_options_t scale{};
    char low_text[64] = {};
    char high_text[64] = {};
    int label_item = -1;  // a label line's item
    int list_index = -1;  // the element of the parameter list the slot is for
    bool changed = false;
};


struct ZvEngine {
    std::vector<Slot> slots;
    std::vector<int> item_slot;  // per item index from the array's start
    Instance* instance = nullptr;
    int slot_count = 0;
    int parameter_count = 0;
    unsigned char changed = 0;
    bool dynamic_labels = false;
};

inline ZvEngine engine;

inline void copy_text(char* to, const char* from) { std::snprintf(to, kTextSize, "%s", from ? from : ""); }
// The slot index a callback's client data carries, and back.
inline int slot_of(void* data) { return static_cast<int>(reinterpret_cast<std::intptr_t>(data)); }
inline void* data_of(int slot) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(slot)); }

// Writes the parameters of the engine's slots back to the instance (only
// the changed ones when asked); whether a point or vector was among them.
bool write_parameters(Instance* instance, bool changed_only);

// The value callbacks of the items.
int real_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int integer_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int text_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int toggle_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int range_field_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int range_scale_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int point_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int vector_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int file_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);

}  // namespace udfs_zv
