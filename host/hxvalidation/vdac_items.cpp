// The checker's criteria as data: one table per check class (id, name,
// codes, kind, default, range), the parameters of each block, the class
// names and the fonts. A configuration is made from these tables.
#include <cmath>
#include <cstring>
#include <map>

#include "hxvalidation/vdac_engine.h"

namespace hx::checker {
namespace {

// Turns fixed tables of check criteria into a configuration and finds its items again.
// fill_defaults walks the four class tables, builds an item from each row with make_item and
// stores it through block_item or block_param, which map a class index and a position to a member
// of the configuration. item_identity goes the other way, from an item back to its row. A row's
// position serves as its index throughout, so it must equal the row's id, and moving a row changes
// what its index means. Items point at the names and codes in the tables instead of copying them.
constexpr double kMax = 1.0e6;

// id, name, alt_name, {vda, vda_alt, sasig}, integer, default, min, max, active
constexpr ItemRow kCurveItems[VDAC_CURVE_ITEMS] = {
    {0, "Curve Degree", nullptr, {"C1", "C1", "G-CU-HDG"}, true, 9, 1, 24, true},
    {1, "Curve Segment Length", nullptr, {"C2", "C2", "G-CU-TNY"}, false, 0.01, 1e-6, kMax, true},
    {2, "Curve Gap", nullptr, {"C3", "C3", "G-CU-GAP"}, false, 0.02, 1e-6, kMax, true},
    {3, "Curve Tangency", nullptr, {"C4", "C4", "G-CU-TAN"}, false, 0.1, 1e-6, 180, true},
    {4, "Curve Curvature", "Curve Curvature Jump", {"C5", "C5", "G-CU-CRV"}, false, 0.05, 1e-6, kMax, false},
    {5, "Self Intersection", nullptr, {"C6", "C6", "G-CU-ITS"}, false, 0.01, 1e-6, kMax, true},
    {6, "Tiny Curve", nullptr, {"C7", "C7", "G-CU-SML"}, false, 0.01, 1e-6, kMax, true},
    {7, "Segment Gap", nullptr, {"C8", "C8", "G-CU-SGP"}, false, 0.02, 1e-6, kMax, false},
    {8, "Segment Tangency", nullptr, {"C9", "C9", "G-CU-STN"}, false, 0.1, 1e-6, 180, false},
    {9, "Wavy Curve", nullptr, {"C10", "C10", "G-CU-WV"}, false, 0.1, 1e-6, kMax, false},
    {10, "Curve Spike", nullptr, {"C11", "C11", "G-CU-SPK"}, false, 0.01, 1e-6, kMax, false},
    {11, "Spike Angle", nullptr, {"C12", "C12", "G-CU-SPA"}, false, 10, 1e-6, 180, false},
};
// These rows carry no codes, so make_item gives their items a null codes pointer, and none is
// active. Their order must match param_0 to param_3 in params_of, because fill_defaults writes row
// k into the k-th pointer of that list.
constexpr ItemRow kCurveParams[4] = {
    {0, "Maximum Segments", nullptr, {}, true, 100, 1, 10000, false},
    {1, "Distance Tolerance", nullptr, {}, false, 0.01, 1e-6, kMax, false},
    {2, "Angle Tolerance", nullptr, {}, false, 0.5, 1e-6, 180, false},
    {3, "Curvature Tolerance", nullptr, {}, false, 0.001, 1e-9, kMax, false},
};

// Rows 0, 9 and 26 are integers and the rest are reals. Rows 0, 1, 2, 4, 5, 6 and 23 start active.
// If VDAC_FACE_ITEMS grew without a new row, the tail would be zeroed rows with a null name, which
// item_identity can never recognise.
constexpr ItemRow kFaceItems[VDAC_FACE_ITEMS] = {
    {0, "Surface Degree", nullptr, {"F1", "F1", "G-SU-HDG"}, true, 9, 1, 24, true},
    {1, "Face Gap", nullptr, {"F2", "F2", "G-SH-FRG"}, false, 0.02, 1e-6, kMax, true},
    {2, "Face Tangency", nullptr, {"F3", "F3", "G-SH-TAN"}, false, 0.1, 1e-6, 180, true},
    {3, "Face Curvature", nullptr, {"F4", "F4", "G-SH-CRV"}, false, 0.05, 1e-6, kMax, false},
    {4, "Surface Self Intersection", nullptr, {"F5", "F5", "G-SU-ITS"}, false, 0.01, 1e-6, kMax, true},
    {5, "Tiny Surface", nullptr, {"F6", "F6", "G-SU-TNY"}, false, 0.01, 1e-6, kMax, true},
    {6, "Face Orientation", nullptr, {"F7", "F7", "G-SH-NOR"}, false, 90, 1e-6, 180, true},
    {7, "Tiny Patch", nullptr, {"F8", "F8", "G-SU-TPT"}, false, 0.01, 1e-6, kMax, false},
    {8, "Tiny Patch Width", nullptr, {"F9", "F9", "G-SU-TPW"}, false, 0.01, 1e-6, kMax, false},
    {9, "Patch Count", nullptr, {"F10", "F10", "G-SU-FRG"}, true, 1000, 1, 100000, false},
    {10, "Embedded Surface", nullptr, {"F11", "F11", "G-SU-EMB"}, false, 0.01, 1e-6, kMax, false},
    {11, "Face Overlap", nullptr, {"F12", "F12", "G-SH-OVL"}, false, 0.01, 1e-6, kMax, false},
    {12, "Surface Patch Size", nullptr, {"F13", "F13", "G-SU-PSZ"}, false, 0.1, 1e-6, kMax, false},
    {13, "Face Intersection", nullptr, {"F14", "F14", "G-SH-ITS"}, false, 0.01, 1e-6, kMax, false},
    {14, "Wavy Surface", nullptr, {"F15", "F15", "G-SU-WV"}, false, 0.1, 1e-6, kMax, false},
    {15, "Narrow Face", nullptr, {"F16", "F16", "G-FA-NAR"}, false, 0.01, 1e-6, kMax, false},
    {16, "Face Spike", nullptr, {"F17", "F17", "G-FA-SPK"}, false, 10, 1e-6, 180, false},
    {17, "Unused Face Criterion 17", nullptr, {"F18", "F18", "G-FA-X17"}, false, 1, 1e-6, kMax, false},
    {18, "Unused Face Criterion 18", nullptr, {"F19", "F19", "G-FA-X18"}, false, 1, 1e-6, kMax, false},
    {19, "Surface Curvature Radius", nullptr, {"F20", "F20", "G-SU-CRV"}, false, 0.5, 1e-6, kMax, false},
    {20, "Surface Flatness", nullptr, {"F21", "F21", "G-SU-FLT"}, false, 0.01, 1e-6, kMax, false},
    {21, "Isoparametric Gap", nullptr, {"F22", "F22", "G-SU-IGP"}, false, 0.02, 1e-6, kMax, false},
    {22, "Isoparametric Tangency", nullptr, {"F23", "F23", "G-SU-ITN"}, false, 0.1, 1e-6, 180, false},
    {23, "Trim Gap", nullptr, {"F24", "F24", "G-FA-TGP"}, false, 0.02, 1e-6, kMax, true},
    {24, "Small Face", nullptr, {"F25", "F25", "G-FA-SML"}, false, 0.01, 1e-6, kMax, false},
    {25, "Tiny Edge", nullptr, {"F26", "F26", "G-ED-TNY"}, false, 0.01, 1e-6, kMax, false},
    {26, "Edge Count", nullptr, {"F27", "F27", "G-FA-EDC"}, true, 100, 1, 100000, false},
    {27, "Face Loop Gap", nullptr, {"F28", "F28", "G-LO-GAP"}, false, 0.02, 1e-6, kMax, false},
    {28, "Free Edge", nullptr, {"F29", "F29", "G-SH-FRE"}, false, 0.02, 1e-6, kMax, false},
    {29, "Non-Manifold Edge", nullptr, {"F30", "F30", "G-SH-NME"}, false, 0.02, 1e-6, kMax, false},
    {30, "Surface Spike", nullptr, {"F31", "F31", "G-SU-SPK"}, false, 0.01, 1e-6, kMax, false},
    {31, "Edge Convexity", nullptr, {"F32", "F32", "G-ED-CVX"}, false, 0.1, 1e-6, 180, false},
    {32, "Loop Orientation", nullptr, {"F33", "F33", "G-LO-ORI"}, false, 0.1, 1e-6, 180, false},
    {33, "Trim Tolerance", nullptr, {"F34", "F34", "G-FA-TTL"}, false, 0.01, 1e-6, kMax, false},
    {34, "Face Neighbour Count", nullptr, {"F35", "F35", "G-FA-NBC"}, false, 0.1, 1e-6, kMax, false},
    {35, "Topology Consistency", nullptr, {"F36", "F36", "G-SH-TOP"}, false, 0.01, 1e-6, kMax, false},
};
// Seven rows for param_0 to param_6 of the face block, in that order. A row added here also needs
// a member and an entry in params_of. Without them block_param returns null for the new index and
// fill_defaults would write through it.
constexpr ItemRow kFaceParams[7] = {
    {0, "U Points", nullptr, {}, true, 10, 1, 1000, false},
    {1, "V Points", nullptr, {}, true, 10, 1, 1000, false},
    {2, "Distance Tolerance", nullptr, {}, false, 0.01, 1e-6, kMax, false},
    {3, "Angle Tolerance", nullptr, {}, false, 0.5, 1e-6, 180, false},
    {4, "Curvature Tolerance", nullptr, {}, false, 0.001, 1e-9, kMax, false},
    {5, "Maximum Patches", nullptr, {}, true, 500, 1, 100000, false},
    {6, "Flatness Tolerance", nullptr, {}, false, 0.005, 1e-9, kMax, false},
};

// Row 1 is the only integer here: its item gets value.integer 1, min_int 1 and max_int 1000, and
// also keeps 1 and 1000 as real limits. Its second code differs from the first (S2a against S2),
// so the two columns are not interchangeable.
constexpr ItemRow kSolidItems[VDAC_SOLID_ITEMS] = {
    {0, "Solid Validity", nullptr, {"S1", "S1", "G-SO-VAL"}, false, 0.01, 1e-6, kMax, true},
    {1, "Solid Shells", nullptr, {"S2", "S2a", "G-SO-SHL"}, true, 1, 1, 1000, true},
    {2, "Solid Void", nullptr, {"S3", "S3", "G-SO-VOI"}, false, 0.01, 1e-6, kMax, false},
    {3, "Solid Face Gap", nullptr, {"S4", "S4", "G-SO-FGP"}, false, 0.02, 1e-6, kMax, false},
    {4, "Tiny Solid", nullptr, {"S5", "S5", "G-SO-TNY"}, false, 0.01, 1e-6, kMax, false},
    {5, "Solid Self Intersection", nullptr, {"S6", "S6", "G-SO-ITS"}, false, 0.01, 1e-6, kMax, false},
    {6, "Open Solid", nullptr, {"S7", "S7", "G-SO-OPN"}, false, 0.02, 1e-6, kMax, false},
    {7, "Solid Volume", nullptr, {"S8", "S8", "G-SO-VOL"}, false, 1, 1e-6, kMax, false},
    {8, "Solid Body Type", nullptr, {"S9", "S9", "G-SO-TYP"}, false, 1, 1e-6, kMax, false},
    {9, "Multiple Solids", nullptr, {"S10", "S10", "G-SO-MUL"}, false, 1, 1e-6, kMax, false},
};

// Row 0 has a lower limit of 0, unlike the other rows of these tables, so that its default of 0
// passes the inclusive test in value_in_range.
constexpr ItemRow kDrawingItems[VDAC_DRAWING_ITEMS] = {
    {0, "Invalid Font", nullptr, {"D1", "D1a", "D-TX-FNT"}, false, 0, 0, kMax, true},
    {1, "Drawing Sheets", nullptr, {"D2", "D2a", "D-SH-CNT"}, true, 10, 1, 1000, false},
    {2, "Text Height", nullptr, {"D3", "D3a", "D-TX-HGT"}, false, 2.5, 1e-6, kMax, false},
    {3, "Dimension Association", nullptr, {"D4", "D4a", "D-DM-ASC"}, false, 0.01, 1e-6, kMax, false},
};

// The order fixes the class index: 0 curves, 1 faces, 2 solids, 3 drawings. item_of and params_of
// spell out the same numbers, so they must change together. Solids and drawings have a null
// parameter table with a count of 0, which makes the loops over parameters skip them.
const ClassTable kTables[4] = {
    {kCurveItems, VDAC_CURVE_ITEMS, kCurveParams, 4},
    {kFaceItems, VDAC_FACE_ITEMS, kFaceParams, 7},
    {kSolidItems, VDAC_SOLID_ITEMS, nullptr, 0},
    {kDrawingItems, VDAC_DRAWING_ITEMS, nullptr, 0},
};

// The names are writable arrays and not literals because class_names hands them out as plain char
// pointers.
char kCurves[] = "Curves", kFaces[] = "Faces", kSolids[] = "Solids", kDrawings[] = "Drawings", kModel[] = "Model";
// Five names stand against four class tables: index 4, "Model", has a name but no criteria, and
// class_table returns null for it.
char* kClassNames[5] = {kCurves, kFaces, kSolids, kDrawings, kModel};

const std::vector<std::string> kFonts = {"standard", "block", "slant", "technical", "outline"};
// Both names also occur in kFonts. fill_defaults copies them into each configuration's own list,
// so a change to that list does not reach this array.
constexpr const char* kDefaultValidFonts[] = {"standard", "block"};

}  // namespace

// Null is the answer for an index outside 0 to 3, and item_of and seed_item rely on it as their
// class check.
const ClassTable* class_table(int class_index) {
    return class_index >= 0 && class_index < 4 ? &kTables[class_index] : nullptr;
}

char** class_names() { return kClassNames; }

const std::vector<std::string>& all_fonts() { return kFonts; }

// The item keeps pointers into the row, its codes array included, so the row must live at least as
// long as the item. The static tables satisfy this; a temporary row would not.
VDAC_item_s make_item(const ItemRow& row) {
    VDAC_item_s item{};
    item.name = row.name;
    // A row without an alternative name repeats its main name, so alt_name is null only if the
    // name is.
    item.alt_name = row.alt_name ? row.alt_name : row.name;
    item.codes = row.codes[0] ? row.codes : nullptr;
    item.flags = (row.active ? VDAC_ITEM_ACTIVE : 0u) | (row.integer ? VDAC_ITEM_INTEGER : 0u);
    // Only the value member that matches the integer flag is set, so readers must test
    // VDAC_ITEM_INTEGER first. For Curve Degree this gives value.integer 9, min_int 1 and max_int
    // 24; for a real item min_int and max_int stay 0.
    if (row.integer) {
        item.value.integer = static_cast<int>(row.value);
        item.min_int = static_cast<int>(row.min);
        item.max_int = static_cast<int>(row.max);
    } else {
        item.value.real = row.value;
    }
    // The real limits are filled for both kinds, so an integer item holds its range twice and a
    // change must update both pairs, as apply_seeded_items does.
    item.min = row.min;
    item.max = row.max;
    return item;
}

namespace {

// The parameters of the curve and face blocks, in their own order.
template <typename Cfg>
auto params_of(Cfg* cfg, int class_index) {
    using Item = std::conditional_t<std::is_const_v<Cfg>, const VDAC_item_s*, VDAC_item_s*>;
    // The list stays empty for solids, drawings and any other class index, so param_of finds no
    // valid index there and returns null.
    std::vector<Item> params;
    if (class_index == 0) {
        auto& b = cfg->curve_criteria;
        params = {&b.param_0, &b.param_1, &b.param_2, &b.param_3};
    } else if (class_index == 1) {
        auto& b = cfg->face_criteria;
        params = {&b.param_0, &b.param_1, &b.param_2, &b.param_3, &b.param_4, &b.param_5, &b.param_6};
    }
    return params;
}

template <typename Cfg>
auto item_of(Cfg* cfg, int class_index, int index) {
    using Item = std::conditional_t<std::is_const_v<Cfg>, const VDAC_item_s*, VDAC_item_s*>;
    const ClassTable* table = class_table(class_index);
    // The table is looked up before the switch so that a bad class ends here. That leaves 3 as the
    // only value that can reach the default branch, and the index is already known to fit the
    // class's item count.
    if (!cfg || !table || index < 0 || index >= table->item_count) return Item{nullptr};
    switch (class_index) {
        case 0: return Item{&cfg->curve_criteria.items[index]};
        case 1: return Item{&cfg->face_criteria.items[index]};
        case 2: return Item{&cfg->solid_criteria.items[index]};
        default: return Item{&cfg->drawing_criteria.items[index]};
    }
}

template <typename Cfg>
auto param_of(Cfg* cfg, int class_index, int index) {
    using Item = std::conditional_t<std::is_const_v<Cfg>, const VDAC_item_s*, VDAC_item_s*>;
    // params_of takes member addresses through cfg, so the null test has to come before it.
    if (!cfg) return Item{nullptr};
    auto params = params_of(cfg, class_index);
    return index >= 0 && index < static_cast<int>(params.size()) ? params[index] : Item{nullptr};
}

}  // namespace

// Each lookup exists in a writable and a read-only form. The shared templates carry the constness
// of the configuration over to the returned item.
VDAC_item_s* block_item(VDAC_cfg_s* cfg, int c, int i) { return item_of(cfg, c, i); }
const VDAC_item_s* block_item(const VDAC_cfg_s* cfg, int c, int i) { return item_of(cfg, c, i); }
VDAC_item_s* block_param(VDAC_cfg_s* cfg, int c, int i) { return param_of(cfg, c, i); }
const VDAC_item_s* block_param(const VDAC_cfg_s* cfg, int c, int i) { return param_of(cfg, c, i); }

// The output arguments are written only on a match and must not be null. On false they keep what
// the caller had put there.
bool item_identity(const VDAC_item_s* item, int* class_index, int* id, bool* param) {
    if (!item || !item->name) return false;
    for (int c = 0; c < 4; ++c) {
        const ClassTable& table = kTables[c];
        // The names are compared as pointers, not as text. An item is recognised while its name
        // still points at the table's string; an equal string stored elsewhere does not count.
        // Classes are searched in index order, items before parameters, and the first hit ends the
        // search.
        for (int k = 0; k < table.item_count; ++k)
            if (table.items[k].name == item->name) return *class_index = c, *id = k, *param = false, true;
        for (int k = 0; k < table.param_count; ++k)
            if (table.params[k].name == item->name) return *class_index = c, *id = k, *param = true, true;
    }
    return false;
}

// The whole structure is overwritten first, so line lists already held by cfg must be released
// beforehand or their lines stay on the head until it is emptied. False means a font line could
// not be allocated.
bool fill_defaults(VDAC_cfg_s* cfg, VDAC_sm_head_s* head) {
    *cfg = VDAC_cfg_s{};
    cfg->sm_head = head;
    cfg->class_names = kClassNames;
    for (int c = 0; c < 4; ++c) {
        const ClassTable& table = kTables[c];
        // The returned pointer is used unchecked: c and k come from the table's own bounds, which
        // are the bounds item_of tests.
        for (int k = 0; k < table.item_count; ++k) *block_item(cfg, c, k) = make_item(table.items[k]);
        for (int k = 0; k < table.param_count; ++k) *block_param(cfg, c, k) = make_item(table.params[k]);
    }
    cfg->curve_criteria.param_caption = "Curve Tolerances";
    cfg->face_criteria.param_caption = "Surface Tolerances";
    cfg->curve_criteria.edge_curve_check = 1;
    cfg->curve_criteria.segment_check = 1;
    cfg->face_criteria.segment_check = 1;
    cfg->solid_criteria.apply_brep_checks = 1;
    cfg->flags = 0x3u;  // curves and faces
    // Each list needs its head before the first add_line, since lines are drawn from list->sm_head
    // and a null head makes the allocation fail.
    for (VDAC_sm_line_list_s* list : {&cfg->drawing_criteria.valid_fonts, &cfg->header_lines_3, &cfg->header_lines_2,
                                      &cfg->header_lines_1})
        *list = VDAC_sm_line_list_s{head, nullptr, 0};
    for (const char* font : kDefaultValidFonts) {
        int length = 0;
        if (!add_line(&cfg->drawing_criteria.valid_fonts, font, &length)) {
            // Takes back the fonts added so far, so a failed call leaves no lines of its own on
            // the head.
            delete_lines(&cfg->drawing_criteria.valid_fonts);
            return false;
        }
    }
    for (VDAC_cfg_sel_criteria_s& filter : cfg->sel_criteria)
        for (unsigned& word : filter.words) word = 0xffffffffu;  // every valid object
    return true;
}

void release_cfg(VDAC_cfg_s* cfg) {
    // Only the lines are separate blocks; the items sit inside the configuration itself.
    // delete_lines leaves each list empty but still bound to its head, so a second release does
    // nothing and the lists can be filled again.
    for (VDAC_sm_line_list_s* list : {&cfg->drawing_criteria.valid_fonts, &cfg->header_lines_3, &cfg->header_lines_2,
                                      &cfg->header_lines_1})
        delete_lines(list);
}

}  // namespace hx::checker
