// Edit, inquire and highlight of rule-language features. The feature's
// knowledge instance may say through its rules how the feature is edited
// ("%edit_dialog"), listed ("%inquire_dialog") and which further objects its
// highlight lights ("%onObjectHighlight"); where it says nothing, the
// feature is edited through the dialog of its editable rule parameters or,
// lacking those, like any feature.
#include "frame/zvf_ui.h"

#include <algorithm>
#include <exception>
#include <map>
#include <optional>
#include <vector>

#include "frame/host_exceptions.h"
#include "frame/scope_guards.h"
#include "hxassemblyref/occ.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxentity/entity.h"
#include "hxentity/rm_state.h"
#include "hxfeature/fmi.h"
#include "hxfeature/parms_classes.h"
#include "hxknowledge/knowledge.h"
#include "hxmodel/modl_query.h"
#include "hxpartdoc/part.h"
#include "udf/udfs_zv_items.h"

namespace brevel::frame {
namespace {

using Norvik::FEATURE_RECORD;
using Norvik::IM::Instance;
using Norvik::IM::InstanceValue;

constexpr const char* source = "zvf_ui";

// More parameter items than this go into a scrolled group of this many rows.
constexpr int visible_rows = 12;

// Edit results the host knows.
constexpr int result_applied = 3;
constexpr int result_back = 1;
constexpr int result_cancelled = 2;

Instance* instance_of(FEATURE_RECORD* frec) {
    KLINK_t link = KLINK_ask_klink_of_object(frec->Tag());
    return link ? KLINK_ask_instance_of_klink(link) : nullptr;
}

// A rule value, deleted when it goes.
struct RuleValue {
    InstanceValue* value = nullptr;
    int answer = 0;
    RuleValue() = default;
    RuleValue(const RuleValue&) = delete;
    RuleValue& operator=(const RuleValue&) = delete;
    ~RuleValue() noexcept(false) {
        end_.run([this] {
            if (value != nullptr) OM_delete_object(value);
        });
    }
    brevel::GuardEnd end_;
    template <typename T>
    T* as(Norvik::OM::ClassId class_id) const {
        return value != nullptr && OM_check_ptr_class(value, class_id) ? static_cast<T*>(value) : nullptr;
    }
};

void ask_rule(Instance* instance, int token, RuleValue& out) {
    out.answer = KBL_ask_value_of_rule(instance, token, &out.value);
}

// The integer an evaluated rule yields; nothing for another value or none.
std::optional<int> integer_rule(Instance* instance, const char* rule) {
    const int token = DFK_ask_token(rule);
    KBL_evaluate_rule(instance, token);
    RuleValue value;
    ask_rule(instance, token, value);
    if (auto* integer = value.as<Norvik::IM::IntegerInstanceValue>(Norvik::IM::IntegerInstanceValueClassId))
        return integer->value();
    return std::nullopt;
}

// The item dialog of the instance's editable parameters; its answer as an
// edit result. Up to 12 items stand in the dialog itself, more in a
// scrolled group showing at most 12 rows.
int run_parameter_dialog(Instance* instance, int item_count, int parameter_count) {
    std::vector<MT_item_s> items(static_cast<std::size_t>(item_count) + 2);
    ScopeExit end_dialog([] { UDFS_zv_end_dialog(); });
    int shown = item_count;
    if (item_count <= visible_rows) {
        UDFS_zv_set_item(instance, item_count, items.data(), 0);
    } else {
        mtVaAddItems(MT_FRAME_BEGIN_ITEM, &items.front(), std::min(parameter_count, visible_rows), 0);
        UDFS_zv_set_item(instance, item_count, items.data(), 1);
        mtVaAddItems(MT_FRAME_END_ITEM, &items.back(), 0);
        shown = item_count + 2;
    }
    MT_attributes_s attributes{};
    mtSetDefaultAttributes(&attributes);
    const int answer = mtDialogExtended("Change Values", "Edit Feature", shown, items.data(), &attributes);
    switch (answer) {
    case MT_OK_RESPONSE:
        UDFS_zv_apply(instance);
        return result_applied;
    case MT_BACK_RESPONSE:
        return result_back;
    case MT_CANCEL_RESPONSE:
        return result_cancelled;
    default:
        return answer;
    }
}

int zv_edit(FEATURE_RECORD* frec, int* result) {
    try {
        Instance* instance = instance_of(frec);
        if (instance == nullptr) {
            *result = result_applied;
            return 0;
        }
        if (auto answer = integer_rule(instance, "%edit_dialog")) {
            *result = *answer;
            return 0;
        }
        int parameter_count = 0;
        const int item_count = UDFS_zv_ask_num_item(instance, &parameter_count);
        if (item_count < 1) return FMI_invoke_do_edit_dialog_as_class(frec, Norvik::FEATURE_PARMSClassId, result);
        *result = run_parameter_dialog(instance, item_count, parameter_count);
        return 0;
    } catch (...) {
        rethrow_as_host(std::current_exception(), source, __LINE__);
    }
}

int zv_inquire(FEATURE_RECORD* frec, unsigned option, INQUIRE_PARAMETERS* parms, int* result) {
    try {
        Instance* instance = instance_of(frec);
        if (instance == nullptr) {
            *result = result_applied;
            return 0;
        }
        if (auto answer = integer_rule(instance, "%inquire_dialog")) {
            *result = *answer;
            return 0;
        }
        return FMI_invoke_inquire_as_class(frec, Norvik::FEATURE_PARMSClassId, option, parms, result);
    } catch (...) {
        rethrow_as_host(std::current_exception(), source, __LINE__);
    }
}

// The entries of the feature's body references: a feature on more than
// one body is highlighted as a plain feature only.
int body_reference_count(FEATURE_RECORD* frec) {
    int count = 0;
    tag_t* brefs = nullptr;
    FREC_ask_brefs(frec, &count, &brefs);
    SM_free(brefs);
    return count;
}

// The host object a list element stands for, NULL_TAG for none.
tag_t object_of_element(InstanceValue* element) {
    if (OM_check_ptr_class(element, Norvik::IM::InstanceInstanceValueClassId)) {
        Instance* instance = static_cast<Norvik::IM::InstanceInstanceValue*>(element)->instance();
        KLINK_t link = instance ? KLINK_ask_klink_of_instance(instance) : nullptr;
        return link ? KLINK_ask_object_of_klink(link) : NULL_TAG;
    }
    if (OM_check_ptr_class(element, Norvik::IM::ObjectInstanceValueClassId))
        return static_cast<Norvik::IM::ObjectInstanceValue*>(element)->object();
    return NULL_TAG;
}

// An assembly instance shows through its part occurrence, anything else
// through its displayed entity, which must be displayable unless the
// object is a feature.
tag_t entity_showing(tag_t object) {
    if (OCC_is_instance(object)) return OCC_ask_part_occ_of_instance(object);
    const tag_t entity = MOD_UI_disp_entity_of_ref(object);
    if (entity == NULL_TAG) return NULL_TAG;
    if (!RM_is_entity_displayable(entity) && !OM_check_tag_class(object, Norvik::FEATURE_RECORDClassId))
        return NULL_TAG;
    return entity;
}

// What each rule feature lit through its rule, by feature tag: turning the
// highlight off unlights these, not what the rule answers by then.
std::map<tag_t, std::vector<SEL_selected_object_s>>& lit_objects() {
    static std::map<tag_t, std::vector<SEL_selected_object_s>> lit;
    return lit;
}

void unlight_records(const std::vector<SEL_selected_object_s>& records) {
    brevel::end_each(records, [](SEL_selected_object_s record) { SEL_unhighlight_single(&record); });
}

// The selection record of the entity showing the object; false for none.
bool showing_record(tag_t object, SEL_selected_object_s& record) {
    const tag_t entity = entity_showing(object);
    if (entity == NULL_TAG) return false;
    record = {entity, {0, 0, 0}, 0, 0};
    RM_ask_entity_type_and_subtype(entity, &record.type, &record.subtype);
    return true;
}

// Lights or unlights what the rule names; what is lit is recorded as it is
// lit, so a failure part way leaves the record true.
int switch_rule_objects(FEATURE_RECORD* frec, bool highlight) {
    if (body_reference_count(frec) > 1) return 0;
    Instance* instance = instance_of(frec);
    if (instance == nullptr) return 0;
    // The rule names objects of the feature's part.
    QuietWorkPart work_part(PART_ask_part_of_object(frec->Tag()));
    RuleValue value;
    ask_rule(instance, DFK_ask_token("%onObjectHighlight"), value);
    auto* list = value.as<Norvik::IM::ListInstanceValue>(Norvik::IM::ListInstanceValueClassId);
    if (list == nullptr) return value.answer;
    for (int i = 0; i < list->count(); ++i) {
        SEL_selected_object_s record{};
        const tag_t object = object_of_element(list->element(i));
        if (object == NULL_TAG || !showing_record(object, record)) continue;
        if (!highlight) {
            SEL_unhighlight_single(&record);
            continue;
        }
        SEL_highlight_single(&record);
        lit_objects()[frec->Tag()].push_back(record);
    }
    return value.answer;
}

int zv_highlight(FEATURE_RECORD* frec, logical highlight) {
    try {
        const tag_t feature = frec->Tag();
        // Whatever stops the switch part way, nothing this feature lit stays
        // lit: neither the rule's objects nor the feature as any feature.
        brevel::ScopeExit unlight_on_error([feature, frec, highlight] {
            brevel::end_all([feature] { if (auto lit = lit_objects().extract(feature)) unlight_records(lit.mapped()); },
                            [frec, highlight] {
                                if (highlight) FMI_invoke_highlight_as_class(frec, Norvik::FEATURE_PARMSClassId, false);
                            });
        });
        FMI_invoke_highlight_as_class(frec, Norvik::FEATURE_PARMSClassId, highlight);
        int answer = 0;
        if (highlight) {
            answer = switch_rule_objects(frec, true);
        } else if (auto lit = lit_objects().extract(feature)) {
            unlight_records(lit.mapped());
        } else {
            answer = switch_rule_objects(frec, false);
        }
        unlight_on_error.release();
        return answer;
    } catch (...) {
        rethrow_as_host(std::current_exception(), source, __LINE__);
    }
}

}  // namespace
}  // namespace brevel::frame

void ZVF_init_ui_method() {
    FMI_set_do_edit_dialog(Norvik::ZV_feature_parmsClassId, &brevel::frame::zv_edit);
    FMI_set_inquire(Norvik::ZV_feature_parmsClassId, &brevel::frame::zv_inquire);
    FMI_set_highlight(Norvik::ZV_feature_parmsClassId, &brevel::frame::zv_highlight);
}
