// The checker's configuration: validation of each class block against its
// items' ranges, the range test of one value, the copy of a whole
// configuration, the answers on the solids' lists and the criterion lookup.
#include <cstdio>
#include <cstring>

#include "hxvalidation/vdac_engine.h"
#include "standin/host_call.h"

namespace {

using namespace hx::checker;

// Reports the first item out of range; true when all are in range.
bool items_in_range(const VDAC_item_s* items, int count) {
    for (int k = 0; k < count; ++k) {
        // The range test is handed the value and its own item, because the item carries both the
        // limits and the integer or real kind that says which member of the value to read.
        if (value_in_range(items[k].value, &items[k])) continue;
        char text[VDAC_TEXT_SIZE];
        // An item without a name is reported as "criterion", so a null pointer never reaches the
        // format.
        std::snprintf(text, sizeof text, "Value of %s out of range", items[k].name ? items[k].name : "criterion");
        VDAC_report_error(text);
        return false;
    }
    return true;
}

// Takes pointers because a block's parameters are separate members, not an array. Each goes
// through items_in_range as an array of one, so a bad parameter is reported in the same words as a
// bad criterion and the first one ends the test.
bool params_in_range(const std::vector<const VDAC_item_s*>& params) {
    for (const VDAC_item_s* param : params) {
        if (!items_in_range(param, 1)) return false;
    }
    return true;
}

bool curves_valid(const VDAC_curve_criteria_s& b) {
    return items_in_range(b.items, VDAC_CURVE_ITEMS) && params_in_range({&b.param_0, &b.param_1, &b.param_2, &b.param_3});
}

bool faces_valid(const VDAC_face_criteria_s& b) {
    return items_in_range(b.items, VDAC_FACE_ITEMS) &&
           params_in_range({&b.param_0, &b.param_1, &b.param_2, &b.param_3, &b.param_4, &b.param_5, &b.param_6});
}

// The solids read the face block's sampling parameters (0, 1, 5, 6).
bool solids_valid(const VDAC_solid_criteria_s& b, const VDAC_face_criteria_s& faces) {
    // The faces' parameters are tested here even when the face class is not chosen, since a solids
    // check uses them anyway.
    return items_in_range(b.items, VDAC_SOLID_ITEMS) &&
           params_in_range({&faces.param_0, &faces.param_1, &faces.param_5, &faces.param_6});
}

// An active font check needs at least one valid font, each one the engine knows.
bool drawings_valid(const VDAC_drawing_criteria_s& b) {
    if (!items_in_range(b.items, VDAC_DRAWING_ITEMS)) return false;
    // The font list matters only while item 0, the font check, is active. Inactive, an empty list
    // or an unknown font passes, but the items' ranges have already been tested above.
    if (!(b.items[0].flags & VDAC_ITEM_ACTIVE)) return true;
    if (b.valid_fonts.count == 0) {
        VDAC_report_error("No valid font for the font check");
        return false;
    }
    for (const VDAC_sm_line_s* line = b.valid_fonts.first; line; line = line->next) {
        bool known = false;
        // The comparison is exact, case included, and a single match among the engine's fonts is
        // enough.
        for (const std::string& font : all_fonts()) known = known || font == line->text;
        if (!known) {
            char text[VDAC_TEXT_SIZE];
            std::snprintf(text, sizeof text, "Unknown font %s", line->text);
            VDAC_report_error(text);
            return false;
        }
    }
    return true;
}

}  // namespace

// The low four bits of the flags choose the classes: 1 curves, 2 faces, 4 solids, 8 drawings.
// Flags of 5 test the curves, then the solids, and skip the rest. The first class that fails ends
// the validation, so one call reports one error at most.
bool VDAC_cfg_validate(UI_VDAC_options_s* options) {
    hx::HostCall call(HX_CALL_SITE(__func__), options);
    if (call.programmed()) return call.result<bool>();
    if (!options) return false;
    const VDAC_cfg_s& cfg = options->cfg;
    // Bits above the low four do not count as a class: flags of 0x10 alone are refused here.
    if ((cfg.flags & 0xfu) == 0) {
        VDAC_report_error("No check class chosen");
        return false;
    }
    if ((cfg.flags & 1u) && !curves_valid(cfg.curve_criteria)) return false;
    if ((cfg.flags & 2u) && !faces_valid(cfg.face_criteria)) return false;
    if ((cfg.flags & 4u) && !solids_valid(cfg.solid_criteria, cfg.face_criteria)) return false;
    if ((cfg.flags & 8u) && !drawings_valid(cfg.drawing_criteria)) return false;
    return true;
}

// The part goes into the call record only and has no influence on the answer. A null block gives
// false without an error text, unlike a value out of range.
bool VDAC_cfg_validate_curves(const VDAC_curve_criteria_s* block, const VDAC_part_s* part) {
    hx::HostCall call(HX_CALL_SITE(__func__), block, part);
    if (call.programmed()) return call.result<bool>();
    return block && curves_valid(*block);
}

bool VDAC_cfg_validate_faces(const VDAC_face_criteria_s* block, const VDAC_part_s* part) {
    hx::HostCall call(HX_CALL_SITE(__func__), block, part);
    if (call.programmed()) return call.result<bool>();
    return block && faces_valid(*block);
}

// Both blocks are required, because the sampling parameters come from the face block.
bool VDAC_cfg_validate_solids(const VDAC_solid_criteria_s* block, const VDAC_face_criteria_s* faces,
                              const VDAC_part_s* part) {
    hx::HostCall call(HX_CALL_SITE(__func__), block, faces, part);
    if (call.programmed()) return call.result<bool>();
    return block && faces && solids_valid(*block, *faces);
}

bool VDAC_cfg_validate_drawings(const VDAC_drawing_criteria_s* block) {
    hx::HostCall call(HX_CALL_SITE(__func__), block);
    if (call.programmed()) return call.result<bool>();
    return block && drawings_valid(*block);
}

// Reports nothing when the value is out of range; the caller gets only the answer.
bool VDAC_cfg_is_item_value_in_range(QF_VDAC_item_u value, const VDAC_item_s* item) {
    hx::HostCall call(HX_CALL_SITE(__func__), item);
    if (call.programmed()) return call.result<bool>();
    return value_in_range(value, item);
}

int VDAC_cfg_copy(const VDAC_cfg_s* source, VDAC_cfg_s* target) {
    hx::HostCall call(HX_CALL_SITE(__func__), source, target);
    if (call.programmed()) return call.result<int>();
    if (!source || !target) return VDAC_ERR_NULL_ARGUMENT;
    return copy_cfg(*source, target);
}

// Either the whole copy succeeds or the target keeps its old content. The new lines are drawn from
// the target's own head, so the two configurations share no line afterwards.
int hx::checker::copy_cfg(const VDAC_cfg_s& from, VDAC_cfg_s* target) {
    const VDAC_cfg_s* source = &from;
    if (source == target) return 0;
    // The target's lines are made first, so a refused block leaves it whole.
    VDAC_sm_head_s* head = target->sm_head;
    // All four lists start empty, so the failure path can delete every one of them, whether it was
    // filled or never reached.
    VDAC_sm_line_list_s fonts{}, h3{}, h2{}, h1{};
    if (!copy_line_list(source->drawing_criteria.valid_fonts, head, &fonts) ||
        !copy_line_list(source->header_lines_3, head, &h3) || !copy_line_list(source->header_lines_2, head, &h2) ||
        !copy_line_list(source->header_lines_1, head, &h1)) {
        for (VDAC_sm_line_list_s* list : {&fonts, &h3, &h2, &h1}) delete_lines(list);
        return VDAC_ERR_NO_MEMORY;
    }
    // The old lines must go before the assignment below, which overwrites the only pointers to
    // them held in the target.
    release_cfg(target);
    *target = *source;
    // The assignment brought over the source's head and line lists. These five lines put the
    // target's own back; leaving one out would make both configurations own the same lines.
    target->sm_head = head;
    target->drawing_criteria.valid_fonts = fonts;
    target->header_lines_3 = h3;
    target->header_lines_2 = h2;
    target->header_lines_1 = h1;
    return 0;
}

// With flag 4 set and only item 2 active, both answers are true; with only item 0 active, just the
// first is. Without flag 4 both are false whatever the items say. A null argument leaves the
// outputs unwritten.
int VDAC_cfg_ask_solid_lists(const VDAC_cfg_s* cfg, bool* need_list_1, bool* need_list_2) {
    hx::HostCall call(HX_CALL_SITE(__func__), cfg, need_list_1, need_list_2);
    if (call.programmed()) return call.result<int>();
    if (!cfg || !need_list_1 || !need_list_2) return VDAC_ERR_NULL_ARGUMENT;
    // A solids check needs the list of solids when any solid criterion is
    // active, and the faces' set too when the void or face-gap check is.
    const VDAC_solid_criteria_s& solids = cfg->solid_criteria;
    const bool checked = (cfg->flags & 4u) != 0;
    bool any = false;
    for (const VDAC_item_s& item : solids.items) any = any || (item.flags & VDAC_ITEM_ACTIVE);
    *need_list_1 = checked && any;
    *need_list_2 = checked && ((solids.items[2].flags | solids.items[3].flags) & VDAC_ITEM_ACTIVE);
    return 0;
}

// The pointer leads into the configuration itself, so a change made through it takes effect there
// at once. An index outside the block gives null, and so does a programmed call.
VDAC_item_s* VDAC_cfg_ask_criterion_ptr(VDAC_cfg_s* cfg, int class_index, int index) {
    hx::HostCall call(HX_CALL_SITE(__func__), cfg, class_index, index);
    if (call.programmed()) return nullptr;
    return block_item(cfg, class_index, index);
}
