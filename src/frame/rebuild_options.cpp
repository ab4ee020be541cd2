// Rebuild-option items of the surface dialogs: the callbacks that store the
// user's rebuild type, degrees, limits and tolerances in the REBUILD_data_s,
// the rule that shows the items each rebuild type needs, and the reports of
// a failed rebuild.
#include "frame/rebuild_options.h"

#include <algorithm>
#include <cstring>

#include "hxcore/sm.h"
#include "hxdialog/uifw.h"
#include "hxgeom/rail.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxdisplay/dss_temp.h"
#include "hxmodel/refit.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"

namespace {

// Smallest result a tolerance text may give. MODL_refit_ui_tol_cb replaces anything below it, so
// zero and negative results take the default too, while exactly 1e-10 is kept.
constexpr double kSmallestTolerance = 1e-10;
constexpr int kRailNotContinuous = 333;
constexpr int kAttachTop = 1;  // the item's top side, attached below another item
constexpr int kMaxErrorMarker = 94;
constexpr int kMaxErrorColour = 3;
constexpr double kMaxErrorTextHeight = 0.125;
constexpr int kWorkView = -1;
constexpr int kAllViews = -3;
constexpr int kMarkerSize = 3;

// Accepted range of one integer role, both ends included. integer_callback finds its row by
// position, as kIntegerRoles[role - 1], and does not compare the role member, so the rows must
// stay in role order from 1 without a gap: role 3 reads row 2, the first degree, with 2 to 24.
struct IntegerRole {
    int role;
    int minimum, maximum;
};
constexpr IntegerRole kIntegerRoles[] = {
    {REBUILD_ROLE_TYPE1, 0, 2},          {REBUILD_ROLE_TYPE2, 0, 2},
    {REBUILD_ROLE_DEGREE1, 2, 24},       {REBUILD_ROLE_DEGREE2, 2, 24},
    {REBUILD_ROLE_MAX_DEGREE1, 2, 24},   {REBUILD_ROLE_MAX_DEGREE2, 2, 24},
    {REBUILD_ROLE_MAX_SEGMENTS1, 1, 1000}, {REBUILD_ROLE_MAX_SEGMENTS2, 1, 1000},
};


// Common body of the eight integer callbacks. It stores the clamped value first and refreshes
// afterwards, because the refresh reads the rebuild types back from the record; in the reverse
// order the items would follow the previous type. The role must lie in 1 to 8, since it indexes
// the range table directly.
int integer_callback(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value, int role) {
    auto* rebuild = static_cast<REBUILD_data_s*>(client);
    if (rebuild == nullptr || value == nullptr) return 1;
    const IntegerRole& r = kIntegerRoles[role - 1];
    MODL_refit_ui_set_rb_data_int(dialog, value, rebuild, r.minimum, r.maximum, MODL_refit_ui_ask_item_index(role, rebuild),
                                  role);
    MODL_refit_ui_refresh_items(dialog, rebuild);
    return 1;
}

// Common body of the three tolerance callbacks; index 0, 1 or 2 becomes role 9, 10 or 11. There is
// no refresh here, since the visibility rule reads no tolerance.
int tolerance_callback(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value, int index) {
    auto* rebuild = static_cast<REBUILD_data_s*>(client);
    if (value == nullptr) return 1;
    // Without a record the layout is unknown and MODL_refit_ui_ask_item_index would give 0, so a
    // corrected text goes to the item named in the callback value.
    int item = rebuild ? MODL_refit_ui_ask_item_index(REBUILD_ROLE_G0_TOL + index, rebuild) : value->item_index;
    MODL_refit_ui_tol_cb(dialog, value, rebuild, index, item);
    return 1;
}

void show(DLG_cb_data_s* dialog, int item, bool visible) { mtChangeItemVisibility(dialog, item, visible); }
void sensitise(DLG_cb_data_s* dialog, int item, bool sensitive) { mtChangeItemSensitivity(dialog, item, sensitive); }

// One block of the rule: which items its rebuild type needs.
struct BlockItems {
    // The member extra is just the index after degree, and has_extra tells whether an extra item
    // stands there. If none does, that index belongs to the table begin, so extra may be used only
    // after testing has_extra.
    int type, degree, extra, table_begin, max_degree, max_segments;
    bool has_extra;
    bool extra_sensitive;
};

// The type passed in is that of the direction this block edits; the caller has already applied the
// swap flag. With REBUILD_MANUAL the type and degree items show while the table items and the
// extra item hide; with REBUILD_ADVANCED the table items take the place of the degree.
void apply_block(DLG_cb_data_s* dialog, const BlockItems& b, bool shown, int type) {
    if (!shown) {
        for (int item : {b.type, b.degree, b.table_begin, b.max_degree, b.max_segments}) show(dialog, item, false);
        if (b.has_extra) show(dialog, b.extra, false);
        return;
    }
    show(dialog, b.type, true);
    show(dialog, b.degree, type == REBUILD_MANUAL);
    for (int item : {b.table_begin, b.max_degree, b.max_segments}) show(dialog, item, type == REBUILD_ADVANCED);
    // Sensitivity is set for the hidden items of a shown block as well; only the extra item takes
    // its state from the record.
    for (int item : {b.type, b.degree, b.table_begin, b.max_degree, b.max_segments}) sensitise(dialog, item, true);
    if (b.has_extra) {
        show(dialog, b.extra, type == REBUILD_NONE);
        sensitise(dialog, b.extra, b.extra_sensitive);
    }
}

void attach_block_below(DLG_cb_data_s* dialog, const BlockItems& b, int above) {
    for (int item : {b.type, b.degree, b.table_begin, b.max_degree}) MT_set_attachments(dialog, item, kAttachTop, above);
    if (b.has_extra) MT_set_attachments(dialog, b.extra, kAttachTop, above);
}

// One boundary with continuity 2 is enough. The third boundary has its own field outside the
// array, so a loop over the array alone would miss it.
bool has_g2_boundary(const REBUILD_data_s* r) {
    return r->boundary_continuity[0] == 2 || r->boundary_continuity[1] == 2 || r->boundary_continuity_3 == 2;
}

// The host's text of a rebuild status; status 20 has its own.
const char* status_message(int status, const REBUILD_data_s* rebuild) {
    if (status == REBUILD_STATUS_CLOSED_SECTIONS) return "Cannot rebuild closed sections, rebuild loft only.";
    int code = 0;
    const char* message = nullptr;
    // A failing lookup and a null message both end as an empty string, so the result is never null
    // and can go straight into a message array. The host's pointer is passed on without a copy,
    // and the code it reports is not used.
    if (MODL_refit_get_rb_err_from_rb_status(status, rebuild, &code, &message) != 0 || message == nullptr) return "";
    return message;
}

// The rail flag is read independently of the rebuild status, so a failed rebuild can give two
// reports: this one in the status area and the status text in the error dialog.
void show_rail_warning() {
    mtStatusArea(M_RAIL_get_warning_flag() == kRailNotContinuous ? "Input curves are not continuous within the tolerances"
                                                                   : "");
}

}  // namespace

// The role names a direction, not a block, and the swap flag plays no part here: swapping changes
// where a value is shown, never which field holds it. The pointer leads into the record itself and
// is valid no longer than the record.
int* REBUILD_integer_field(REBUILD_data_s* r, int role) {
    if (r == nullptr) return nullptr;
    switch (role) {
    case REBUILD_ROLE_TYPE1: return &r->rebuild_type[0];
    case REBUILD_ROLE_TYPE2: return &r->rebuild_type[1];
    case REBUILD_ROLE_DEGREE1: return &r->degree[0];
    case REBUILD_ROLE_DEGREE2: return &r->degree[1];
    case REBUILD_ROLE_MAX_DEGREE1: return &r->max_degree[0];
    case REBUILD_ROLE_MAX_DEGREE2: return &r->max_degree[1];
    case REBUILD_ROLE_MAX_SEGMENTS1: return &r->max_segments[0];
    case REBUILD_ROLE_MAX_SEGMENTS2: return &r->max_segments[1];
    default: return nullptr;
    }
}

// Each wrapper only fixes the role, and with it the direction it edits. In a swapped record the
// items of block 1 therefore need the callbacks of direction 2; otherwise the value would land in
// the wrong field and a clamped value would appear in the other block.
int MODL_refit_ui_rb_type1_cb(DLG_cb_data_s* d, void* r, QJUI_value_cb_s* v) { return integer_callback(d, r, v, REBUILD_ROLE_TYPE1); }
int MODL_refit_ui_rb_type2_cb(DLG_cb_data_s* d, void* r, QJUI_value_cb_s* v) { return integer_callback(d, r, v, REBUILD_ROLE_TYPE2); }
int MODL_refit_ui_degree1_cb(DLG_cb_data_s* d, void* r, QJUI_value_cb_s* v) { return integer_callback(d, r, v, REBUILD_ROLE_DEGREE1); }
int MODL_refit_ui_degree2_cb(DLG_cb_data_s* d, void* r, QJUI_value_cb_s* v) { return integer_callback(d, r, v, REBUILD_ROLE_DEGREE2); }
int MODL_refit_ui_max_degree1_cb(DLG_cb_data_s* d, void* r, QJUI_value_cb_s* v) { return integer_callback(d, r, v, REBUILD_ROLE_MAX_DEGREE1); }
int MODL_refit_ui_max_degree2_cb(DLG_cb_data_s* d, void* r, QJUI_value_cb_s* v) { return integer_callback(d, r, v, REBUILD_ROLE_MAX_DEGREE2); }
int MODL_refit_ui_max_segments1_cb(DLG_cb_data_s* d, void* r, QJUI_value_cb_s* v) { return integer_callback(d, r, v, REBUILD_ROLE_MAX_SEGMENTS1); }
int MODL_refit_ui_max_segments2_cb(DLG_cb_data_s* d, void* r, QJUI_value_cb_s* v) { return integer_callback(d, r, v, REBUILD_ROLE_MAX_SEGMENTS2); }
int MODL_refit_ui_g0_tol_cb(DLG_cb_data_s* d, void* r, QJUI_value_cb_s* v) { return tolerance_callback(d, r, v, 0); }
int MODL_refit_ui_g1_tol_cb(DLG_cb_data_s* d, void* r, QJUI_value_cb_s* v) { return tolerance_callback(d, r, v, 1); }
int MODL_refit_ui_g2_tol_cb(DLG_cb_data_s* d, void* r, QJUI_value_cb_s* v) { return tolerance_callback(d, r, v, 2); }

// With limits 2 and 24, a typed 30 becomes 24, while a typed 7 returns early and leaves the item
// alone. The minimum must not exceed the maximum, as std::clamp requires.
void MODL_refit_ui_check_int_input(DLG_cb_data_s* dialog, QJUI_value_cb_s* value, int minimum, int maximum, int item) {
    int clamped = std::clamp(value->integer, minimum, maximum);
    if (clamped == value->integer) return;
    // Corrected before the copy is taken, so the copy carries the clamped number to the item, and
    // MODL_refit_ui_set_rb_data_int stores the same number afterwards.
    value->integer = clamped;
    QJUI_value_cb_s shown = *value;
    shown.item_index = item;
    mtSetItemValue(dialog, item, &shown);
}

void MODL_refit_ui_set_rb_data_int(DLG_cb_data_s* dialog, QJUI_value_cb_s* value, REBUILD_data_s* rebuild, int minimum,
                                   int maximum, int item, int which) {
    // Looked up first, so an unknown role or a missing record leaves the value and the item
    // untouched.
    int* field = REBUILD_integer_field(rebuild, which);
    if (field == nullptr) return;
    MODL_refit_ui_check_int_input(dialog, value, minimum, maximum, item);
    *field = value->integer;
}

void MODL_refit_ui_tol_cb(DLG_cb_data_s* dialog, QJUI_value_cb_s* value, REBUILD_data_s* rebuild, int index, int item) {
    // The record holds three tolerances: any other index would write past
    // them, so it stores nothing.
    if (index < 0 || index >= REBUILD_tolerance_count || value == nullptr) return;
    // Without the caller's record a temporary one takes the result, so the
    // item still shows a corrected value; it is freed before returning.
    REBUILD_data_s* temporary = nullptr;
    if (rebuild == nullptr) {
        if (REBUILD_init_api_data(REBUILD_CREATE, &temporary) != 0 || temporary == nullptr) return;
        rebuild = temporary;
    }
    const char* typed = value->text ? value->text : "";
    char* text = SM_string_copy(typed);
    // The old text is freed only once the new copy exists. If copying fails, the record keeps a
    // text it still owns.
    if (text != nullptr) {
        SM_free(rebuild->tolerance_text[index]);
        rebuild->tolerance_text[index] = text;
    }
    double tolerance = 0;
    // A text that does not evaluate counts as 0, which lies below the limit and so takes the same
    // correction path as a value that is too small.
    if (EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), typed, &tolerance) != 0) tolerance = 0;
    if (tolerance < kSmallestTolerance) {
        tolerance = srfc1.distance_tolerance;
        char formatted[40];
        EXP_format_value(tolerance, formatted);
        if (char* copy = SM_string_copy(formatted)) {
            SM_free(rebuild->tolerance_text[index]);
            rebuild->tolerance_text[index] = copy;
        }
        // The correction travels in a copy of the callback value, so the caller's text pointer is
        // not changed to formatted, which lives only until this block ends.
        QJUI_value_cb_s shown = *value;
        shown.item_index = item;
        shown.text = formatted;
        mtSetItemValue(dialog, item, &shown);
    }
    rebuild->tolerance[index] = tolerance;
    // Set only when the record was made here, so a record of the caller is never freed.
    if (temporary) REBUILD_init_api_data(REBUILD_FREE, &temporary);
}

// With c = 10, s1 = 1 and s2 = 0, the type of block 1 is item 11, its maximum degree 15, the type
// of block 2 item 19 and the G2 tolerance 29. MODL_refit_ui_refresh_items computes the same
// positions on its own, so a change of layout has to be made in both.
int MODL_refit_ui_ask_item_index(int role, const REBUILD_data_s* rebuild) {
    if (rebuild == nullptr) return 0;
    const int c = rebuild->base_index;
    const int s1 = rebuild->extra_item_count[0];
    const int s2 = rebuild->extra_item_count[1];
    // Positions of the roles of the first and the second block.
    const int first_block[] = {c + 1, c + 2, c + s1 + 4, c + s1 + 5};             // type, degree, max degree, max segments
    const int second_block[] = {c + s1 + 8, c + s1 + 9, c + s1 + s2 + 11, c + s1 + s2 + 12};
    if (role >= REBUILD_ROLE_G0_TOL && role <= REBUILD_ROLE_G2_TOL) return c + s1 + s2 + 16 + (role - REBUILD_ROLE_G0_TOL);
    if (role < REBUILD_ROLE_TYPE1 || role > REBUILD_ROLE_MAX_SEGMENTS2) return 0;
    // Odd roles belong to direction 1, even ones to direction 2; a swapped
    // record shows direction 2 in the first block.
    const int direction = (role - 1) % 2;
    // Role 6 gives direction index 1 and kind 2: without swap that is c + s1 + s2 + 11 in the
    // second block, with swap c + s1 + 4 in the first.
    const int kind = (role - 1) / 2;
    const bool in_first_block = (direction == 0) != (rebuild->swap != 0);
    return in_first_block ? first_block[kind] : second_block[kind];
}

// The flag of block 2 comes before that of block 1, and both have the same type, so exchanged
// arguments would compile without notice.
void MODL_refit_ui_item_sens_vis_cb(DLG_cb_data_s* dialog, const REBUILD_data_s* rebuild, logical block2_shown,
                                    logical block1_shown, logical swap, const REBUILD_item_indexes_s& items) {
    if (rebuild == nullptr) return;
    // From here on type1 and type2 belong to the blocks, not to the directions. The extra item
    // counts and sensitivities are kept per block already and are not swapped.
    const int type1 = swap ? rebuild->rebuild_type[1] : rebuild->rebuild_type[0];
    const int type2 = swap ? rebuild->rebuild_type[0] : rebuild->rebuild_type[1];
    const BlockItems block1{items.block1_type, items.block1_degree, items.block1_degree + 1, items.block1_table_begin,
                            items.block1_max_degree, items.block1_max_segments, rebuild->extra_item_count[0] > 0,
                            rebuild->extra_item_sensitive[0] != 0};
    const BlockItems block2{items.block2_type, items.block2_degree, items.block2_degree + 1, items.block2_table_begin,
                            items.block2_max_degree, items.block2_max_segments, rebuild->extra_item_count[1] > 0,
                            rebuild->extra_item_sensitive[1] != 0};
    // The group has no member in the indexes; it is taken to stand directly before the type item
    // of block 1.
    const int group = items.block1_type - 1;

    apply_block(dialog, block2, block2_shown != 0, type2);
    apply_block(dialog, block1, block1_shown != 0, type1);
    const bool both = block1_shown && block2_shown;
    show(dialog, items.separator, both);
    if (both) {
        // An advanced block 1 reaches down to its table end, so the separator goes below that; for
        // the other types the table items are hidden and the type item serves instead.
        MT_set_attachments(dialog, items.separator, kAttachTop,
                           type1 == REBUILD_ADVANCED ? items.block1_table_end : items.block1_type);
        attach_block_below(dialog, block2, items.separator);
    } else if (block2_shown) {
        // With block 1 and the separator hidden, block 2 moves up to the group. The next refresh
        // that shows both blocks puts it below the separator again.
        attach_block_below(dialog, block2, group);
    }
    show(dialog, group, block1_shown || block2_shown);

    const bool rebuilds = rebuild->rebuild_type[0] != REBUILD_NONE || rebuild->rebuild_type[1] != REBUILD_NONE;
    // This is the G2 tolerance: c + s1 + s2 + 12, plus 6, equals the c + s1 + s2 + 18 that
    // MODL_refit_ui_ask_item_index gives for role 11. The item only loses its sensitivity and is
    // not hidden.
    sensitise(dialog, items.block2_max_segments + 6, rebuilds && has_g2_boundary(rebuild));
}

// An extra item in block 1 shifts everything behind that block's degree by one; an extra item in
// block 2 shifts only what follows the degree of block 2.
void MODL_refit_ui_refresh_items(DLG_cb_data_s* dialog, const REBUILD_data_s* rebuild) {
    if (rebuild == nullptr) return;
    const int c = rebuild->base_index;
    const int s1 = rebuild->extra_item_count[0];
    const int s2 = rebuild->extra_item_count[1];
    REBUILD_item_indexes_s items{};
    items.block1_type = c + 1;
    items.block1_degree = c + 2;
    items.block1_table_begin = c + s1 + 3;
    items.block1_max_degree = c + s1 + 4;
    items.block1_max_segments = c + s1 + 5;
    items.block1_table_end = c + s1 + 6;
    items.separator = c + s1 + 7;
    items.block2_type = c + s1 + 8;
    items.block2_degree = c + s1 + 9;
    items.block2_table_begin = c + s1 + s2 + 10;
    items.block2_max_degree = c + s1 + s2 + 11;
    items.block2_max_segments = c + s1 + s2 + 12;
    MODL_refit_ui_item_sens_vis_cb(dialog, rebuild, rebuild->block_shown[1], rebuild->block_shown[0], rebuild->swap, items);
}

void MODL_refit_ui_disp_rb_err(int status, const REBUILD_data_s* rebuild) {
    show_rail_warning();
    const char* lines[] = {status_message(status, rebuild)};
    mtErrorDialog("Warning", lines, 1, false, nullptr);
}

void MODL_refit_ui_disp_rb_err_area(int status, const REBUILD_data_s* rebuild) {
    if (status == 0) {
        mtClearStatusArea();
        return;
    }
    UIFW_ask_uifw()->SetStatusMessage(status_message(status, rebuild), 0);
}

bool MODL_refit_ui_disp_rb_max_err_screen() {
    int order = 0;
    double error = 0;
    double point[3] = {0, 0, 0};
    if (!MODL_refit_get_rb_max_err(&order, &error, point)) return false;
    DSS_TEMP_display_markers(kAllViews, kMaxErrorMarker, kMaxErrorColour, kMarkerSize, 1, point);
    DSS_TEMP_view_spec_s view{};
    DSS_TEMP_get_view_spec_from_opt(kWorkView, &view);
    // Order 1 with an error of 0.01234 gives "  G1:0.012"; with three decimals, an error below
    // 0.0005 reads 0.000.
    char* text = SM_sprintf("  G%d:%.3lf", order, error);
    if (text != nullptr) DSS_TEMP_display_text(&view, 0, 0, point, text, kMaxErrorTextHeight, kMaxErrorColour);
    SM_free(text);
    return true;
}
