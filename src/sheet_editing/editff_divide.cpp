// Isoparametric Divide: the face split at a constant-U or constant-V line
// given as a percentage of its parameter box, typed, taken from a picked
// point or from a point the user indicates. In associative mode the
// divided-off part comes back for a feature of its own; in the body the
// host divides the face in place.
#include <cmath>
#include <vector>

#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxdialog/face_points.h"
#include "hxdialog/gt.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_refresh.h"
#include "hxdisplay/dss_temp.h"
#include "hxdisplay/face_marks.h"
#include "hxdisplay/legacy_marks.h"
#include "hxentity/entity.h"
#include "hxentity/entity_query.h"
#include "hxentity/face_eval.h"
#include "hxmessages/messages.h"
#include "hxmodel/bs_face_options.h"
#include "sheet_editing/editff_options.h"
#include "sheet_editing/editff_state.h"
#include "sheet_editing/editff_surface_facts.h"

namespace {

enum DivideDirection : int { CONSTANT_U = 0, CONSTANT_V = 1 };

// What the dialog edits.
struct DivideRecord {
    double percentage;
    double u_range[2];
    double v_range[2];
    int direction;
    tag_t face;
};

// The run's state, for the dialog's callbacks.
struct DivideState {
    tag_t face = NULL_TAG;
    tag_t body = NULL_TAG;
    int count = 0;
    int mode = 0;  // 1 associative, 0 in the body
    int result = EDITFF_PASS_CANCEL;
    int changed = 0;
    BSURF_DATA* piece = nullptr;
    tag_t new_face = NULL_TAG;
    int constructor_response = 0;
    DivideRecord record{};
    QJUI_selection_s selection{};
};
DivideState divide;

// Items of the dialog, in order.
enum DivideItem : int {
    ITEM_DIRECTION,
    ITEM_LABEL,
    ITEM_VALUE,
    ITEM_SEPARATOR_1,
    ITEM_CONSTRUCTOR,
    ITEM_SEPARATOR_2,
    ITEM_APPLY,
    ITEM_OK_CB,
    ITEM_SELECTION,
    ITEM_COUNT,
};
constexpr int answer_point_constructor = 5;
constexpr const char* directions[2] = {"Constant U", "Constant V"};

// The face's box into the record; false (after saying so) when it cannot be read.
bool read_box(DivideRecord& r) {
    double box[4];
    if (qxpben(r.face, box) != 0) {
        editff_show({"Unable to read parameter box for face"});
        DSS_HILT_unhighlight_object(r.face);
        mtClearStatusArea();
        return false;
    }
    r.u_range[0] = box[0], r.u_range[1] = box[1], r.v_range[0] = box[2], r.v_range[1] = box[3];
    return true;
}

void show_directions(const DivideRecord& r) {
    const double middle[2] = {(r.u_range[0] + r.u_range[1]) / 2, (r.v_range[0] + r.v_range[1]) / 2};
    b614_adjust(r.face, middle, 3, 4);
}

// The percentage of parameter `p` in the direction's range.
double percent_of(const DivideRecord& r, int direction, double p) {
    const double* range = direction == CONSTANT_U ? r.u_range : r.v_range;
    return (p - range[0]) / (range[1] - range[0]) * 100;
}
bool in_range(const DivideRecord& r, int direction, double p) {
    const double* range = direction == CONSTANT_U ? r.u_range : r.v_range;
    return p >= range[0] && p <= range[1];
}

// Why the divide is refused, or null; *far_side is set for a degenerate far
// boundary the divide may cross.
const char* divide_refusal(const DivideRecord& r, const EditffSurfaceFacts& facts, int* far_side) {
    const double p = r.percentage;
    if (std::fabs(p) <= 1e-8 || std::fabs(p - 100.0) <= 1e-8) return "Isoparametric divide only allowed on non-boundary";
    if (facts.periodic[r.direction]) return "Isoparametric divide not allowed in periodic direction";
    const bool low = facts.degenerate[r.direction][0], high = facts.degenerate[r.direction][1];
    const char* degenerate = "Isoparametric divide not allowed due to surface degeneracy";
    if (low && (high || p < 0.0)) return degenerate;
    if (high && p > 100.0) return degenerate;
    *far_side = high ? 1 : 0;
    return nullptr;
}

// The selected object list's first object, freed.
tag_t take_picked(QJUI_selection_s* selection, double pick[3]) {
    pick[0] = pick[1] = pick[2] = 0.0;
    SEL_list_p list = SEL_ask_list(selection);
    if (list == nullptr) return NULL_TAG;
    tag_t object = NULL_TAG;
    if (list->count > 0) {
        object = list->objects[0].object;
        for (int k = 0; k < 3; ++k) pick[k] = list->objects[0].pick_point[k];
    }
    SEL_free_list(list);
    return object;
}

// A piece that outlives the allocator mark: its arrays, kept as values.
struct PieceCopy {
    int n_u = 0, n_v = 0, order_u = 0, order_v = 0, closed_u = 0, closed_v = 0;
    std::vector<double> knots_u, knots_v, poles;
    explicit PieceCopy(const BSURF_DATA* s) {
        if (s == nullptr) return;
        n_u = s->n_poles_u, n_v = s->n_poles_v, order_u = s->order_u, order_v = s->order_v;
        closed_u = s->closed_u, closed_v = s->closed_v;
        knots_u.assign(s->knots_u, s->knots_u + n_u + order_u);
        knots_v.assign(s->knots_v, s->knots_v + n_v + order_v);
        poles.assign(s->poles, s->poles + 4 * n_u * n_v);
    }
    BSURF_DATA* rebuild() const {
        BSURF_DATA* out = nullptr;
        if (n_u > 0)
            BSURF_create(n_u, n_v, order_u, order_v, knots_u.data(), knots_v.data(), poles.data(), closed_u, closed_v,
                         &out);
        return out;
    }
};

}  // namespace

void editff_divide_init(DivideRecord* record) {
    record->percentage = 50.0;
    record->direction = CONSTANT_U;
    record->face = divide.face;
}

// Divides the face as the record says: 0, or 1 when refused or failed.
int editff_divide_apply(DivideRecord* record) {
    EditffSurfaceFacts facts{};
    if (!editff_read_surface_facts(es7010_no_occ(record->face),
                                   "Isoparametric divide only allowed on rectangularly parameterized face", &facts)) {
        divide.result = EDITFF_PASS_CANCEL;
        return 1;
    }
    int far_side = 0;
    if (const char* refusal = divide_refusal(*record, facts, &far_side)) {
        editff_show({refusal});
        divide.result = EDITFF_PASS_CANCEL;
        return 1;
    }
    int status = 0, error = 0;
    BSURF_DATA* piece = nullptr;
    tag_t new_face = NULL_TAG;
    j4339_do_feature(divide.mode, &divide.face, &divide.body, &divide.count, record->direction + 1,
                     record->percentage / 100, far_side, &status, &error, &piece, &new_face,
                     EDITFF_FIT_VERSION_CURRENT);
    if (status != 0) {
        ev4350(piece);
        if (status == 1) {
            editff_show({"Isoparametric divide failed", "Respecify parameter value"});
        }
        divide.result = EDITFF_PASS_CANCEL;
        return 1;
    }
    if (divide.mode == 1) {
        divide.result = EDITFF_PASS_ACCEPTED;
        ev4350(divide.piece);  // an earlier Apply's piece gives way to this one
        divide.piece = piece;
    } else {
        ev4350(piece);
        DSS_REGEN_regen_object(record->face);
        if (new_face != NULL_TAG) DSS_REGEN_regen_object(new_face);
        divide.new_face = new_face;
    }
    divide.changed = 1;
    if (read_box(*record)) show_directions(*record);
    return 0;
}

int editff_divide_apply_cb(DLG_cb_data_s*, void* client_data, QJUI_value_cb_s*) {
    auto* record = static_cast<DivideRecord*>(client_data);
    editff_divide_apply(record);
    return 0;
}

int editff_divide_ok_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s*) {
    auto* record = static_cast<DivideRecord*>(client_data);
    QJUI_value_cb_s value{};
    if (mtAskItemValue(dialog, ITEM_DIRECTION, &value) == 0) record->direction = value.integer;
    if (mtAskItemValue(dialog, ITEM_VALUE, &value) == 0) record->percentage = value.real;
    if (editff_divide_apply(record) != 0) return 0;
    DSS_HILT_unhighlight_object(record->face);
    return 1;
}

// The percentage of the dialog's direction at a picked point: false when the
// point gives no parameter inside the face.
bool editff_divide_percent_from_pick(DLG_cb_data_s* dialog, DivideRecord* record, tag_t object,
                                     const double pick[3]) {
    QJUI_value_cb_s value{};
    const int direction = mtAskItemValue(dialog, ITEM_DIRECTION, &value) == 0 ? value.integer : record->direction;
    double point[3], uv[2], position[3];
    int kind = 0;
    const int found = b405z(pick, object, &kind, point);
    const double view_direction[3] = {0.0, 0.0, 1.0};
    const int status = (found == 1 && kind != 2) || found == 0 || found == 2
                           ? QX_int_face_srf_and_line(record->face, point, view_direction, uv, position)
                           : QX_get_near_pt_on_face_srf(record->face, point, uv, position);
    const double p = uv[direction == CONSTANT_U ? 0 : 1];
    if (status != 0 || !in_range(*record, direction, p)) return false;
    record->direction = direction;
    record->percentage = percent_of(*record, direction, p);
    const int draw = -1, marker_kind = 3, adjust = 3;  // the indicator just picked, adjusted to the view
    int marker_state = 0;
    gt502_adjust(&draw, &marker_kind, position, &marker_state, &adjust);
    QJUI_value_cb_s percentage{};
    percentage.item_index = ITEM_VALUE;
    percentage.real = record->percentage;
    mtSetItemValue(dialog, ITEM_VALUE, &percentage);
    return true;
}

int editff_divide_pick_cb(QJUI_selection_s* selection, tag_t, logical selected, void* user_data) {
    if (!selected) return 0;
    auto* record = static_cast<DivideRecord*>(user_data);
    double pick[3];
    const tag_t object = take_picked(selection, pick);
    DLG_cb_data_s* dialog = mtAskDialogOfSelection(selection);
    if (dialog == nullptr || !editff_divide_percent_from_pick(dialog, record, object, pick))
        editff_show({"Unable to find parameter percentage from point"});
    mtClearStatusArea();
    return 0;
}

// Asks for a point and takes its percentage: 1 when the dialog may go on
// (a point was taken, or the user left), 0 when the point missed the face.
int editff_divide_point_constructor(DivideRecord* record) {
    const C_MSG_s cue = C_MSG_title("Indicate point");
    int mode = 0, option = 0, work = 0;
    double point[3] = {0, 0, 0};
    b4001(&cue, &mode, &option, &divide.constructor_response, &work, point);
    if (divide.constructor_response == 1 || divide.constructor_response == 2) return 1;
    if (divide.constructor_response != 5) return 0;
    double uv[2], position[3];
    if (QX_get_near_pt_on_face_srf(record->face, point, uv, position) != 0) {
        editff_show({"Fail to project point onto surface on this view"});
        return 0;
    }
    DSS_TEMP_display_markers(0, 3, 0, 0, 1, position);
    record->percentage = percent_of(*record, record->direction, uv[record->direction == CONSTANT_U ? 0 : 1]);
    return 1;
}

namespace {

int end_with_point_constructor(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s*) {
    mtEndEventLoop(dialog, answer_point_constructor);
    return 0;
}

// One display of the dialog: its answer.
int run_dialog_once(DivideRecord* record) {
    QJUI_selection_s& selection = divide.selection;
    SEL_set_defaults(&selection, 4, 0, nullptr, editff_divide_pick_cb, record);
    const int points[1][3] = {{2, 0, 0}};
    SEL_enable_filter_triples(&selection, 1, points);
    selection.selection_flags |= (1 << 14) | (1 << 27);

    MT_item_s items[ITEM_COUNT];
    for (MT_item_s& item : items) MT_initialize_item(&item);
    mtVaAddItems(MT_RADIO_BOX_ITEM, &items[ITEM_DIRECTION], &record->direction, "", 2, directions,
                 MT_LABEL_ITEM, &items[ITEM_LABEL], "Percentages",
                 MT_REAL_ITEM, &items[ITEM_VALUE], &record->percentage, "Division Value",
                 MT_SEPARATOR_ITEM, &items[ITEM_SEPARATOR_1],
                 MT_BUTTON_ITEM, &items[ITEM_CONSTRUCTOR], "Point Constructor", nullptr,
                 MT_SEPARATOR_ITEM, &items[ITEM_SEPARATOR_2],
                 MT_BUTTON_ITEM, &items[ITEM_APPLY], "Apply", nullptr,
                 MT_OK_CB_ITEM, &items[ITEM_OK_CB], editff_divide_ok_cb, record,
                 MT_SELECTION_ITEM, &items[ITEM_SELECTION], &selection, "", 0);
    items[ITEM_CONSTRUCTOR].callback_count = 1;
    items[ITEM_CONSTRUCTOR].callbacks[0] = {MT_REASON_ACTIVATE, end_with_point_constructor, nullptr};
    mtVaAddExtendedAttributes(-2, 1, &items[ITEM_CONSTRUCTOR], 3, 1, 0, 0);
    items[ITEM_APPLY].callback_count = 1;
    items[ITEM_APPLY].callbacks[0] = {MT_REASON_ACTIVATE, editff_divide_apply_cb, record};
    MT_attributes_s attributes;
    MT_init_attributes(&attributes, 0);
    return mtDialogExtended("Enter parameters or select point", "Isoparametric Divide", ITEM_COUNT, items,
                            &attributes);
}

}  // namespace

void editff_divide_dialog(DivideRecord* record) {
    record->face = divide.face;
    if (!read_box(*record)) return;
    show_directions(*record);
    for (;;) {
        const int answer = run_dialog_once(record);
        if (answer != answer_point_constructor) return;
        if (editff_divide_point_constructor(record) == 1 && divide.constructor_response == 2) return;
    }
}

void UI_EDITF_iso_divide(int mode, tag_t* face, tag_t* body, int* count, BSURF_DATA** piece, int* changed,
                         int* result) {
    divide = DivideState{};
    divide.face = *face, divide.body = *body, divide.count = *count, divide.mode = mode;
    PieceCopy kept(nullptr);
    {
        SM_set_mark();
        // Every way out frees back to the mark, a host error's included.
        brevel::ScopeExit free_to_mark([] {
            ev4350(divide.piece);
            divide.piece = nullptr;
            mtClearStatusArea();
            SM_free_to_mark();
        });
        mtClearStatusArea();
        editff_divide_init(&divide.record);
        editff_divide_dialog(&divide.record);
        *changed = divide.changed;
        *result = divide.result;
        // The piece was made inside the allocator mark: it is kept as values
        // and built again once the mark's blocks are freed, so the caller
        // gets a live record.
        if (mode == 1) kept = PieceCopy(divide.piece);
    }
    if (mode == 1 && piece != nullptr) *piece = kept.rebuild();
}
