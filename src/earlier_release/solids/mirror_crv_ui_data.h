// Mirror Curve's dialog record and remembered settings, shared by the
// dialog (mirror_crv_ui.cpp) and its copy and edit applies (mirror_crv_apply.cpp).
#pragma once

#include <vector>

#include "hxfeature/frec.h"
#include "hxsteps/sc_collector.h"

namespace brevel::mirror_crv {

enum Step { CURVE_STEP = 0, PLANE_STEP = 1 };
enum CopyMethod { ASSOCIATE = 0, COPY = 1, MOVE = 2 };
inline constexpr int kNothingMirrored = 674054;

// What lasts as long as the host process: the copy method and the
// collector rule the last run left, the plane method of the menu, and the
// confirm-upon-apply default with the move warning's "OK Always".
struct Remembered {
    int copy_method = ASSOCIATE;
    bool has_toolbar_method = false;
    UI_SC_toolbar_method_data_s toolbar_method{};
    int plane_method = 0;
    bool confirm_read = false;
    bool confirm = false;
    bool ok_always = false;
};
Remembered& remembered();

// The dialog record (`MIRROR_CRV_UI_data_t`), on the entry's stack.
struct MIRROR_CRV_UI_data_t {
    FEATURE_RECORD_s* feature = nullptr;
    UI_SC_data_s settings{};
    UI_SC_toolbar_method_data_s toolbar_method{};
    UI_SC_section_data_s section_data{};
    tag_t section = NULL_TAG;
    tag_t mirror_plane = NULL_TAG;
    FEATURE_RECORD_s* temp_plane = nullptr;
    bool has_temp_plane = false;
    double tolerances[4] = {};
    int copy_method = ASSOCIATE;
};

SC_section* section_object(const MIRROR_CRV_UI_data_t& d);
std::vector<tag_t> section_objects(const MIRROR_CRV_UI_data_t& d);

// Edit: new parameters for the feature. Copy and Move: the mirrored curves.
int apply_edit(MIRROR_CRV_UI_data_t& d, tag_t plane);
int apply_copy_or_move(MIRROR_CRV_UI_data_t& d, const std::vector<tag_t>& objects, tag_t plane);

}  // namespace brevel::mirror_crv
