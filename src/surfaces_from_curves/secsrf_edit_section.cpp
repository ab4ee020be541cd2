// The "Edit Section" dialog: its data, the control-string labels of each
// creation method, the items built per display and their callbacks.
#include "surfaces_from_curves/secsrf_edit_section.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "frame/item_builders.h"
#include "frame/item_values.h"
#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxdialog/sel_scope.h"
#include "hxfeature/frec_display.h"
#include "hxfeature/secsrf_parms.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxmodel/secsrf_feature.h"
#include "hxmodel/skin_parms.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "surfaces_from_curves/secsrf_bridge.h"

namespace brevel::secsrf {
namespace {

using P = Norvik::SECSRF_feature_parms;

constexpr const char* kLabels[] = {"Start Edge",
                                   "End Edge",
                                   "Start Slope Control",
                                   "End Slope Control",
                                   "First Set of Faces",
                                   "Curve On First Set of Faces",
                                   "Second Set of Faces",
                                   "Curve On Second Set of Faces",
                                   "First Interior",
                                   "Second Interior",
                                   "Third Interior",
                                   "Shoulder",
                                   "Apex",
                                   "Highlight Start",
                                   "Highlight End",
                                   "Replace Third Face",
                                   "Guide String",
                                   "Orientation String",
                                   "Shape String 1",
                                   "Shape String 2",
                                   "Sweeper Shape"};

struct MethodLabels {
    std::initializer_list<int> methods;
    std::initializer_list<int> names;
};

const MethodLabels kMethodLabels[] = {
    {{1}, {0, 8, 9, 10, 1}},
    {{2}, {0, 2, 8, 9, 1, 1}},
    {{3}, {0, 2, 1, 3, 11, 0}},
    {{4}, {0, 12, 1, 11}},
    {{5}, {0, 12, 1, 0}},
    {{6, 15}, {0, 2, 1, 3}},
    {{7}, {0, 2, 1, 0}},
    {{8}, {0, 8, 1, 0}},
    {{9}, {5, 7, 11, 0}},
    {{10, 16, 21}, {5, 7}},
    {{11}, {0, 2, 1, 3, 13, 14}},
    {{12}, {0, 12, 1, 13, 14, 0}},
    {{13}, {5, 7, 13, 14}},
    {{14}, {0, 1}},
    {{17}, {5}},
    {{18, 19, 23}, {0, 0, 0, 0, 0, 0}},
    {{20}, {16, 17}},
    {{22}, {5, 7, 18, 19}},
    {{24}, {0, 1, 20, 0}},
};

constexpr const char* kRhoMethods[] = {"Constant", "Least Tension", "General"};
constexpr int kRhoCodes[] = {1, 4, 5};
constexpr const char* kCircleTypes[] = {"Fillet Arc", "Cover Arc"};
constexpr const char* kCubicTypes[] = {"Cubic", "Quintic"};
constexpr const char* kAllTypes[] = {"##01Conic", "Cubic", "Quintic"};
constexpr const char* kRebuildTypes[] = {"None", "Manual", "##19Advanced"};
constexpr const char* kRebuildBitmaps[] = {"none_lc.bmp", "rebuild_manual_lc.bmp", "rebuild_automatic_lc.bmp"};
constexpr double kSmallestTolerance = 1e-10;
constexpr int kTextSize = 64;

EditButtons& buttons() {
    static EditButtons b{};
    return b;
}

// What the callbacks of one display reach: the data, the rebuild record,
// the texts shown and the item indices they change.
struct Display {
    SECSRF_edit_data* data;
    REBUILD_data_s* rebuild;
    char tolerance_text[3][kTextSize];
    int constant_rho = -1, rho_law = -1;
    int rho_option = 0;  // the option shown before the last choice (the choice writes the bound one first)
    int shown_type = 0;  // a cubic section's type as its two-choice box shows it
    int fitting = -1, degree = -1, max_group_begin = -1, max_group_end = -1, tolerances[3] = {-1, -1, -1};
};

double value_of_exp(Norvik::EXP_expression* object) {
    double value = 0;
    if (object != nullptr) EXP_ask_value_of_exp(EXP_ask_exp_of_object(object), &value);
    return value;
}

const int* ints_of(const P& p) { return static_cast<const int*>(p.i_values.elements); }

void set_text(REBUILD_data_s& rebuild, int index, const char* text) {
    if (char* copy = SM_string_copy(text)) {
        SM_free(rebuild.tolerance_text[index]);
        rebuild.tolerance_text[index] = copy;
    }
}

MT_item_s& add(std::vector<MT_item_s>& items, int kind, const char* label) {
    MT_item_s item;
    MT_initialize_item(&item);
    item.kind = kind;
    item.label = label;
    items.push_back(item);
    return items.back();
}

int add_button(std::vector<MT_item_s>& items, const char* label) {
    add(items, MT_BUTTON_ITEM, label);
    return static_cast<int>(items.size()) - 1;
}

MT_item_s& add_choice(std::vector<MT_item_s>& items, int kind, const char* label, int* value, int count,
                      const char* const* choices) {
    MT_item_s& item = add(items, kind, label);
    item.value = value;
    item.choice_count = count;
    item.choices = choices;
    return item;
}

void refresh(DLG_cb_data_s* dialog, const Display& d) {
    const int type = d.rebuild->rebuild_type[1];
    mtChangeItemVisibility(dialog, d.fitting, type == 0);
    mtChangeItemVisibility(dialog, d.degree, type == 1);
    for (int item = d.max_group_begin; item <= d.max_group_end; ++item) mtChangeItemVisibility(dialog, item, type == 2);
    mtChangeItemSensitivity(dialog, d.tolerances[2], type != 0 && d.rebuild->boundary_continuity_3 == 2);
}

int rebuild_refresh_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    refresh(dialog, *static_cast<Display*>(data));
    return 0;
}

int rb_type_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value) {
    auto& d = *static_cast<Display*>(data);
    d.rebuild->rebuild_type[1] = value->integer;
    refresh(dialog, d);
    return 0;
}

int clamped(DLG_cb_data_s* dialog, QJUI_value_cb_s* value, int minimum, int maximum, int& field) {
    field = std::clamp(value->integer, minimum, maximum);
    if (field != value->integer) brevel::show_item_integer(dialog, value->item_index, field);
    return 0;
}

int degree_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value) {
    return clamped(dialog, value, 2, 24, static_cast<Display*>(data)->rebuild->degree[1]);
}

int max_degree_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value) {
    return clamped(dialog, value, 2, 24, static_cast<Display*>(data)->rebuild->max_degree[1]);
}

int max_segments_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value) {
    return clamped(dialog, value, 1, 1000, static_cast<Display*>(data)->rebuild->max_segments[1]);
}

int tolerance_cb(DLG_cb_data_s* dialog, Display& d, QJUI_value_cb_s* value, int index) {
    const char* typed = value->text ? value->text : "";
    set_text(*d.rebuild, index, typed);
    double tolerance = 0;
    if (EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), typed, &tolerance) != 0) tolerance = 0;
    if (tolerance < kSmallestTolerance) {
        tolerance = index == 0 ? srfc1.distance_tolerance : index == 1 ? srfc1.angle_tolerance : 0.5;
        char formatted[kTextSize] = {};
        EXP_format_value(tolerance, formatted);
        set_text(*d.rebuild, index, formatted);
        brevel::show_item_text(dialog, value->item_index, formatted);
    }
    d.rebuild->tolerance[index] = tolerance;
    return 0;
}

int g0_tol_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value) {
    return tolerance_cb(dialog, *static_cast<Display*>(data), value, 0);
}
int g1_tol_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value) {
    return tolerance_cb(dialog, *static_cast<Display*>(data), value, 1);
}
int g2_tol_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value) {
    return tolerance_cb(dialog, *static_cast<Display*>(data), value, 2);
}

int section_type_cb(DLG_cb_data_s*, void* data, QJUI_value_cb_s* value) {
    static_cast<Display*>(data)->data->section_type = value->integer;
    return 0;
}

int section_type2_cb(DLG_cb_data_s*, void* data, QJUI_value_cb_s* value) {
    static_cast<Display*>(data)->data->section_type = value->integer + 1;
    return 0;
}

int rho_method_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value) {
    auto& d = *static_cast<Display*>(data);
    const int option = std::clamp(value->integer, 0, 2);
    const int code = kRhoCodes[option];
    mtChangeItemSensitivity(dialog, d.constant_rho, code == 1);
    if (code == 1 && option != d.rho_option) {
        d.data->rho_value = edit_shared().remembered_rho;
        brevel::show_item_real(dialog, d.constant_rho, d.data->rho_value);
    }
    mtChangeItemSensitivity(dialog, d.rho_law, code == 5);
    d.rho_option = d.data->rho_option = option;
    return 0;
}

int confirm_cb(DLG_cb_data_s*, void* data, QJUI_value_cb_s* value) {
    static_cast<Display*>(data)->data->confirm = value->integer;
    return 0;
}

int circle_type_cb(DLG_cb_data_s*, void* data, QJUI_value_cb_s* value) {
    static_cast<Display*>(data)->data->side = value->integer;
    return 0;
}

bool drag_method(const P& p) { return p.creation_method == 21 || (p.creation_method == 16 && p.version > 3); }

// Step 3: the rebuild record this display shows.
REBUILD_data_s* prepare_rebuild(const P& p, const SECSRF_edit_data& data) {
    release_edit_rebuild();
    REBUILD_data_s*& rebuild = edit_shared().rebuild;
    if (REBUILD_init_api_data(REBUILD_CREATE, &rebuild) != 0 || rebuild == nullptr) return nullptr;
    if (p.do_refit != nullptr) {
        MODL_refit_populate_parm(static_cast<const Norvik::MODL_refit_data_s*>(p.do_refit), rebuild);
        rebuild->max_degree[1] = std::clamp(rebuild->max_degree[1], 2, 24);
        rebuild->max_segments[1] = std::clamp(rebuild->max_segments[1], 1, 1000);
    } else {
        rebuild->tolerance[0] = data.tolerance;
        rebuild->tolerance[1] = 0.5;
        const int length = g1_array_length(p.creation_method);
        const double* reals = static_cast<const double*>(p.r_values.elements);
        if (length % 2 == 1 && p.r_values.length == length && reals != nullptr) rebuild->tolerance[1] = reals[length - 1];
    }
    for (int index = 0; index < 3; ++index) {
        char formatted[kTextSize] = {};
        EXP_format_value(rebuild->tolerance[index], formatted);
        set_text(*rebuild, index, formatted);
    }
    return rebuild;
}

}  // namespace

const EditButtons& edit_buttons() { return buttons(); }

EditShared& edit_shared() {
    static EditShared shared;
    return shared;
}

void release_edit_rebuild() {
    if (edit_shared().rebuild) REBUILD_init_api_data(REBUILD_FREE, &edit_shared().rebuild);
    edit_shared().rebuild = nullptr;
}

int control_string_labels(int method, int count, const char** labels, int capacity) {
    for (const MethodLabels& m : kMethodLabels) {
        if (std::find(m.methods.begin(), m.methods.end(), method) == m.methods.end()) continue;
        // A count beyond the method's list is not read past its end.
        const int n = std::min({count, static_cast<int>(m.names.size()), capacity});
        for (int i = 0; i < n; ++i) labels[i] = kLabels[m.names.begin()[i]];
        return n;
    }
    return 0;
}

int rho_option_of(int rho_defn_method) {
    if (rho_defn_method == 4) return 1;
    if (rho_defn_method == 5) return 2;
    return 0;
}

int rho_method_of(int rho_option) { return kRhoCodes[std::clamp(rho_option, 0, 2)]; }

int g1_array_length(int method) {
    if (method == 16 || method == 21) return 19;
    if (method == 22) return 1;
    return 0;
}

}  // namespace brevel::secsrf

using namespace brevel::secsrf;

void SECSRF_init_edit_data(Norvik::FEATURE_RECORD* frec, SECSRF_edit_data* data) {
    *data = SECSRF_edit_data{};
    data->feature = frec;
    const P* p = hx::secsrf::parms_of(frec);
    if (p == nullptr) return;
    data->creation_method = p->creation_method;
    data->section_type = p->section_type;
    data->rho_option = rho_option_of(p->rho_defn_method);
    if (p->const_rho_exp != nullptr) {
        data->rho_value = value_of_exp(p->const_rho_exp);
        edit_shared().remembered_rho = data->rho_value;
    } else {
        data->rho_value = edit_shared().remembered_rho;
    }
    data->tolerance = value_of_exp(p->tol_exp);
    const char* labels[8];
    data->button_count = control_string_labels(p->creation_method, SECSRF_get_curves_count(p->creation_method), labels,
                                               static_cast<int>(std::size(labels))) +
                         1;
    data->side = p->creation_method == 19 ? (p->side != 1 ? 1 : 0) : p->side;
    const int* ints = ints_of(*p);
    data->fitting_type = ints && p->i_values.length > 0 ? ints[0] : 0;
    data->drag_result = 0;
    const bool tangent = p->creation_method == 18 || p->creation_method == 19;
    data->confirm = tangent && ints && p->i_values.length > 1 ? ints[1] : 0;
}

int SECSRF_edit_section_dialog(Norvik::FEATURE_RECORD* frec, int* limit, SECSRF_edit_data* data) {
    const P* p = hx::secsrf::parms_of(frec);
    if (p == nullptr) return MT_CANCEL_RESPONSE;
    const bool drags = drag_method(*p);
    if (drags && (data->drag_result == MT_CANCEL_RESPONSE || data->drag_result == MT_OK_RESPONSE))
        return data->drag_result;

    Display d{data, prepare_rebuild(*p, *data), {}};
    d.rho_option = data->rho_option;
    if (d.rebuild == nullptr) return MT_CANCEL_RESPONSE;
    for (int index = 0; index < 3; ++index) {
        std::strncpy(d.tolerance_text[index], d.rebuild->tolerance_text[index] ? d.rebuild->tolerance_text[index] : "",
                     kTextSize - 1);
    }
    EditButtons& b = buttons();
    b = EditButtons{};
    std::vector<MT_item_s> items;
    items.reserve(64);

    add(items, MT_LABEL_ITEM, "Replace Control String");
    const char* labels[8];
    const int strings = control_string_labels(p->creation_method, SECSRF_get_curves_count(p->creation_method), labels,
                                              static_cast<int>(std::size(labels)));
    for (int i = 0; i < strings; ++i) add_button(items, labels[i]);
    *limit = strings + 1;
    data->button_count = *limit;
    add(items, MT_SEPARATOR_ITEM, nullptr);

    const bool fillet = SECSRF_is_fillet(p), flange = SECSRF_is_flange(p);
    if (fillet || flange || SECSRF_is_tangent(p)) {
        b.first_faces = add_button(items, "Replace First Set of Faces");
        if (fillet) b.second_faces = add_button(items, "Replace Second Set of Faces");
        if (flange) b.reverse_side = add_button(items, "Reverse Side of Face");
    }
    b.spine = add_button(items, "Replace Spine String");
    if (data->creation_method == 19) {
        add(items, MT_LABEL_ITEM, "Circle Creation Type");
        brevel::add_item_callback(add_choice(items, MT_RADIO_BOX_ITEM, "", &data->side, 2, kCircleTypes),
                                  MT_REASON_VALUE_CHANGED, circle_type_cb, &d);
    }
    if (SECSRF_has_a_rho(p)) {
        add(items, MT_SEPARATOR_ITEM, nullptr);
        add(items, MT_LABEL_ITEM, "Change Rho Data");
        brevel::add_item_callback(add_choice(items, MT_OPTION_MENU_ITEM, "Method", &data->rho_option, 3, kRhoMethods),
                                  MT_REASON_VALUE_CHANGED, rho_method_cb, &d);
        MT_item_s& rho = add(items, MT_REAL_ITEM, "Constant Rho");
        rho.value = &data->rho_value;
        rho.insensitive = data->rho_option != 0;
        d.constant_rho = static_cast<int>(items.size()) - 1;
        b.rho_law = add_button(items, "Rho Law");
        items.back().insensitive = data->rho_option != 2;
        d.rho_law = b.rho_law;
    } else if (SECSRF_has_a_radius_law(p) || SECSRF_has_an_angle_law(p)) {
        add(items, MT_SEPARATOR_ITEM, nullptr);
        if (SECSRF_has_a_radius_law(p)) b.radius = add_button(items, "Change Radius");
        if (SECSRF_has_an_angle_law(p)) b.angle = add_button(items, "Change Angle");
    }
    if (data->creation_method == 18 || data->creation_method == 19) {
        const int* ints = ints_of(*p);
        data->confirm = ints && p->i_values.length >= 2 ? ints[1] : 0;
        MT_item_s& confirm = add(items, MT_TOGGLE_ITEM, "Confirm - if multiple solutions");
        confirm.value = &data->confirm;
        brevel::add_item_callback(confirm, MT_REASON_VALUE_CHANGED, confirm_cb, &d);
    }
    add(items, MT_SEPARATOR_ITEM, nullptr);
    if (drags) {
        b.drag = add_button(items, "Drag");
        items.back().insensitive = !edit_shared().drag_allowed || SUP_ask_suppress_frec(frec);
    }
    add(items, MT_SEPARATOR_ITEM, nullptr);

    if (SECSRF_has_a_cubic(p)) {
        if (data->creation_method != 21) {
            add(items, MT_LABEL_ITEM, "Section Type (U-Direction)");
            d.shown_type = std::clamp(data->section_type - 1, 0, 1);
            brevel::add_item_callback(add_choice(items, MT_RADIO_BOX_ITEM, "", &d.shown_type, 2, kCubicTypes),
                                      MT_REASON_VALUE_CHANGED, section_type2_cb, &d);
            add(items, MT_SEPARATOR_ITEM, nullptr);
        }
    } else {
        add(items, MT_LABEL_ITEM, "Section Type (U-Direction)");
        brevel::add_item_callback(add_choice(items, MT_RADIO_BOX_ITEM, "", &data->section_type, 3, kAllTypes),
                                  MT_REASON_VALUE_CHANGED, section_type_cb, &d);
        add(items, MT_SEPARATOR_ITEM, nullptr);
    }

    add(items, MT_LABEL_ITEM, "Fitting Type (V-Direction)");
    MT_item_s& rebuild_type = add_choice(items, MT_RADIO_BOX_ITEM, "", &d.rebuild->rebuild_type[1], 3, kRebuildTypes);
    rebuild_type.choice_bitmaps = kRebuildBitmaps;
    brevel::add_item_callback(rebuild_type, MT_REASON_VALUE_CHANGED, rb_type_cb, &d);
    MT_item_s& degree = add(items, MT_INTEGER_ITEM, "Degree");
    degree.value = &d.rebuild->degree[1];
    static const MT_spin_options_s degree_spin{2, 24, 1};
    static const MT_spin_options_s segments_spin{1, 1000, 1};
    degree.spin = &degree_spin;
    brevel::add_item_callback(degree, MT_REASON_VALUE_CHANGED, degree_cb, &d);
    d.degree = static_cast<int>(items.size()) - 1;
    add_choice(items, MT_RADIO_BOX_ITEM, "", &data->fitting_type, 2, kCubicTypes);
    d.fitting = static_cast<int>(items.size()) - 1;
    add(items, MT_GROUP_BEGIN_ITEM, "").integer_option = 1;
    d.max_group_begin = static_cast<int>(items.size()) - 1;
    MT_item_s& max_degree = add(items, MT_INTEGER_ITEM, "Max Degree");
    max_degree.value = &d.rebuild->max_degree[1];
    max_degree.spin = &degree_spin;
    brevel::add_item_callback(max_degree, MT_REASON_VALUE_CHANGED, max_degree_cb, &d);
    MT_item_s& max_segments = add(items, MT_INTEGER_ITEM, "Max Segments");
    max_segments.value = &d.rebuild->max_segments[1];
    max_segments.spin = &segments_spin;
    brevel::add_item_callback(max_segments, MT_REASON_VALUE_CHANGED, max_segments_cb, &d);
    add(items, MT_GROUP_END_ITEM, nullptr);
    d.max_group_end = static_cast<int>(items.size()) - 1;
    add(items, MT_GROUP_BEGIN_ITEM, "").integer_option = 3;
    constexpr const char* kTolLabels[] = {"G0", "G1", "G2"};
    constexpr MT_callback_t kTolCallbacks[] = {g0_tol_cb, g1_tol_cb, g2_tol_cb};
    for (int index = 0; index < 3; ++index) {
        MT_item_s& text = add(items, MT_TEXT_ITEM, kTolLabels[index]);
        text.value = d.tolerance_text[index];
        text.text_size = kTextSize;
        brevel::add_item_callback(text, MT_REASON_VALUE_CHANGED, kTolCallbacks[index], &d);
        d.tolerances[index] = static_cast<int>(items.size()) - 1;
    }
    add(items, MT_GROUP_END_ITEM, nullptr);
    MT_item_s& open = add(items, MT_OPEN_CB_ITEM, nullptr);
    open.callback = rebuild_refresh_cb;
    open.client_data = &d;

    const bool pushed = SEL_push_default_sel_scope(SEL_scope_unchanged,
                                                   reinterpret_cast<const void*>(&MODL_redefine_post_filter), frec) == 0;
    brevel::ScopeExit pop_scope([pushed] {
        if (pushed) SEL_pop_default_scope();
    });
    MT_attributes_s attributes;
    MT_init_attributes(&attributes, 0);
    int result = mtDialogExtended("Specify Section edit options", "Edit Section", static_cast<int>(items.size()),
                                  items.data(), &attributes);
    pop_scope.end();
    mtClearStatusArea();
    data->tolerance = d.rebuild->tolerance[0];
    return result == 0 ? MT_OK_RESPONSE : result;
}
