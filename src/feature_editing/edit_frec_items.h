// The parameter items of a feature for the host's classic parameter dialog
// (UI_FEAT_dim_dialog): the expressions that drive it with their labels,
// and the dialog's title "Edit parameters for %s".
#pragma once

#include <array>
#include <string>

#include "hxdialog/dim_dialog.h"
#include "hxfeature/frec.h"

namespace brevel::feature_editing {

inline constexpr int kMaxParmItems = 101;
inline constexpr int kParmTitleSize = 133;

// The items with what they point at: labels, value slots and the title
// live as long as the record.
struct ParmItems {
    int count = 0;
    std::array<UI_FEAT_dim_item_s, kMaxParmItems> items{};
    std::array<std::string, kMaxParmItems> labels;
    std::array<double, kMaxParmItems> values{};
    char title[kParmTitleSize] = "";

    // Appends an expression item while there is room; false when full.
    bool add(const char* label, tag_t exp);
};

// The title "Edit parameters for %s" with the feature's proper name (the
// master's for an "INSTANCE"), at most 132 characters.
void write_edit_title(Norvik::FEATURE_RECORD* feature, char title[kParmTitleSize]);

// The feature's parameter items of display key `key` and its title: the
// displayed dimension records of that key, then for a circular instance set
// the three expressions its parameters hold after the reference point; when
// none, the expressions the feature (the master for an "INSTANCE") is driven
// by. At most 101 items: what comes after the 101st gives way, so a circular
// set whose dimensions fill 99 or more keeps its dimensions and drops the
// extra items that no longer fit (the array dialog reads only its first
// values then).
void build_frec_parm_items(Norvik::FEATURE_RECORD* feature, int key, ParmItems& items);

}  // namespace brevel::feature_editing
