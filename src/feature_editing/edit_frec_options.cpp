// The option table of the classic "Edit Parameters" menu and the small
// rules the dispatcher shares with its tests.
#include "feature_editing/edit_frec_options.h"

#include <cstring>
#include <string>

#include "frame/scope_guards.h"
#include "hxcore/om_attribute.h"
#include "hxcore/sm.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/edit_parms_queries.h"
#include "hxmodel/feature_move.h"
#include "hxmodel/iset.h"
#include "hxmodel/offset_face.h"
#include "hxmodel/solid_create.h"
#include "hxmodel/udf.h"
#include "hxundo/undo.h"

namespace brevel::feature_editing {

// The position is the row number shared with the offer rules and, plus 7, with the menu's actions:
// "Change Type" is row 14 and answer 21. Inserting a text means moving the matching entries too.
const char* const kEditOptionTexts[kEditOptionCount] = {
    "Feature Dialog",        "Instance Array Dialog",   "Edit Sketch",
    "Edit Curve",            "Edit Direction",          "Replace Curve",
    "Clock Instance",        "Unclock Instance",        "Unclock Instance Set",
    "Reattach",              "Redefine Trimming Faces", "Add/Remove Pierced Faces",
    "Edit Tolerance",        "Add/Remove Offset Faces", "Change Type",
    "Add/Remove Chamfer Edges",
};

// A row out of range or already offered changes nothing, so the count stays equal to the number of
// set flags even when callers offer a row repeatedly.
void EditOptions::offer(int row) {
    if (row < 0 || row >= kEditOptionCount || flags_[row]) return;
    flags_[row] = 1;
    ++count_;
}

void EditOptions::withdraw(int row) {
    if (!offered(row)) return;
    flags_[row] = 0;
    --count_;
}

namespace {

bool parms_are(Norvik::FEATURE_RECORD* feature, Norvik::OM::ClassId cls) {
    const Norvik::FEATURE_PARMS* parms = feature ? FREC_ask_parms_of_frec(feature) : nullptr;
    return parms != nullptr && FREC_parms_is_a(parms, cls);
}

// Edit kind 0 is enough by itself. Otherwise the feature must be in a set and its master a
// parametric user-defined feature.
bool has_dimensions_or_parametric_udf(OptionSubject& s) {
    if (s.edit_kind == 0) return true;
    return s.iset != nullptr && FREC_is_a_meta_frec(s.master) &&
           UDF_is_udf_parametric(UDF_ask_udf_of_meta_frec(s.master));
}

bool not_standalone(OptionSubject& s) { return !s.standalone; }

bool has_editable_axis(OptionSubject& s) {
    // Fills the subject's axis data as it tests, and edit_direction reads that later. The order of
    // the two calls matters: axis_data[0] is valid only after the first returns 0. A result of 0
    // from is_axis_editable means editable.
    return get_axis_tags(s.master, s.axis_data, s.axis_exps) == 0 && is_axis_editable(s.axis_data[0]) == 0;
}

bool clockable_instance(OptionSubject& s) { return s.iset && ISET_is_instance_clockable(s.feature); }
bool clocked_instance(OptionSubject& s) { return s.iset && ISET_is_instance_clocked(s.feature); }
bool clocked_set(OptionSubject& s) { return s.iset && ISET_is_iset_clocked(s.iset); }

bool has_attachment_references(OptionSubject& s) { return has_attachment_list(s.feature); }

bool trim_udf_meta(OptionSubject& s) { return UDF_is_a_trim_udf_meta(s.feature) || UDF_is_a_trim_udf_meta(s.master); }
bool hollow(OptionSubject& s) { return HOLLOW_is_a_hollow(s.feature); }

bool offset_of_faces(OptionSubject& s) {
    if (!parms_are(s.feature, Norvik::OFFSET_PARMSClassId)) return false;
    // The cast relies on the class check above it.
    const auto* parms = static_cast<const Norvik::OFFSET_PARMS*>(FREC_ask_parms_of_frec(s.feature));
    return parms->body_offset != 1;
}

bool hole_or_slot(OptionSubject& s) {
    return parms_are(s.master, Norvik::HOLE_PARMSClassId) || parms_are(s.master, Norvik::SLOT_PARMSClassId);
}

bool older_chamfer(OptionSubject& s) {
    if (!parms_are(s.feature, Norvik::CHAMFER_PARMSClassId) || CHAMFER_is_a_new_chamfer(s.feature)) return false;
    // This rule also has an effect: offering the row turns off redo for the command.
    UNDO_QJ_enable_redo_for_command(false);
    return true;
}

using OfferRule = bool (*)(OptionSubject&);

// The offer rule of each row, in row order; null: no rule offers the row.
constexpr OfferRule kOfferRules[kEditOptionCount] = {
    has_dimensions_or_parametric_udf,
    not_standalone,
    nullptr,  // "Edit Sketch"
    nullptr,  // "Edit Curve"
    has_editable_axis,
    nullptr,  // "Replace Curve"
    clockable_instance,
    clocked_instance,
    clocked_set,
    has_attachment_references,
    trim_udf_meta,
    hollow,
    hollow,
    offset_of_faces,
    hole_or_slot,
    older_chamfer,
};

}  // namespace

// Takes the subject by reference because a rule may store data in it; each rule runs once, in row
// order.
EditOptions evaluate_edit_options(OptionSubject& subject) {
    EditOptions options;
    for (int row = 0; row < kEditOptionCount; ++row)
        if (kOfferRules[row] != nullptr && kOfferRules[row](subject)) options.offer(row);
    return options;
}

std::string feature_type(Norvik::FEATURE_RECORD* feature) {
    char* type = feature ? FREC_ask_type(feature) : nullptr;
    // The host's string is copied into the result before the guard frees it. A null feature or
    // type gives an empty string, which callers can compare without a check.
    ScopeExit free_type([type] { SM_free(type); });
    return type ? std::string(type) : std::string();
}

Norvik::ModlFeature::InstanceParms* new_style_instance_parms(Norvik::FEATURE_RECORD* feature) {
    if (feature == nullptr || !Norvik::ModlFeature::IsFeatureJZ75Instance(feature)) return nullptr;
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms(feature);
    // Being an instance is not enough: the parameters must also derive from InstanceParms, or the
    // cast below would be invalid.
    if (parms == nullptr || !Norvik::OM::IsSubClass(parms->ClassId(), Norvik::ModlFeature::InstanceParmsClassId))
        return nullptr;
    return static_cast<Norvik::ModlFeature::InstanceParms*>(parms);
}

bool is_standalone_frec(Norvik::FEATURE_RECORD* feature, Norvik::FEATURE_RECORD* iset,
                        Norvik::FEATURE_RECORD* master) {
    // For anything but an "INSTANCE" the set plays no part; an instance must be outside a set and
    // have a master that is not user-defined.
    if (feature_type(feature) != "INSTANCE") return !ui_is_udf_feature(feature);
    return iset == nullptr && !ui_is_udf_feature(master);
}

int classic_response(int answer) {
    // Maps -4 to 1, -3 to 2 and -2 to 3, that is Back, Cancel and OK; other values such as -5 or 3
    // pass unchanged.
    if (answer >= -4 && answer <= -2) return answer + 5;
    return answer;
}

bool has_attachment_list(Norvik::FEATURE_RECORD* feature) {
    int length = 0;
    return feature != nullptr &&
           OM_ask_array_length(feature, Norvik::FEATURE_RECORD::attach_refsAttId, &length) == 0 && length > 0;
}

int edit_response(int response, int menu, int dimension, int sub) {
    const auto any_is = [&](int code) { return menu == code || dimension == code || sub == code; };
    // Back is tested last and so wins over Cancel: menu 1 with dimension 2 gives 1. With neither
    // among the three answers, the response passed in is returned.
    if (any_is(2)) response = 2;
    if (any_is(1)) response = 1;
    return response;
}

namespace {

struct RectRelabel {
    const char* type;
    const char* labels[3];
    bool rotate;  // the slot's expressions come in another order
};

constexpr RectRelabel kRectRelabels[] = {
    {"RECT_POCKET", {"Length", "Width", "Depth"}, false},
    {"RECT_PAD", {"Length", "Width", "Height"}, false},
    {"RECT_SLOT", {"Length", "Width", "Depth"}, true},
};

}  // namespace

void relabel_rect_parm_items(const std::string& type, int count, UI_FEAT_dim_item_s* items) {
    for (const RectRelabel& r : kRectRelabels) {
        if (type != r.type) continue;
        if (r.rotate) {
            // The rotation needs exactly three expressions; with any other count the slot keeps
            // its original labels as well.
            if (count != 3) return;
            // All three are saved before the first write. Expressions A, B, C become C, A, B, and
            // only the exp fields move.
            const tag_t first = items[0].exp, second = items[1].exp, third = items[2].exp;
            items[0].exp = third;
            items[1].exp = first;
            items[2].exp = second;
        }
        // Fewer than three items get only the first labels. The texts are string literals, so the
        // pointers stay valid after the call.
        for (int i = 0; i < 3 && i < count; ++i) items[i].label = r.labels[i];
        return;
    }
}

}  // namespace brevel::feature_editing
