// Editing boolean-type features. The current release hands booleans to the
// host's block commands by their operation; both releases ask for a new
// knitting tolerance of a knit feature in the host's classic prompt, and
// hand user-defined-feature booleans to the edit-parameters dispatcher.
#include "form_features/boolean_ui_method.h"

#include "brevel_release.h"

#include <cmath>

#include "feature_editing/edit_frec.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxdialog/gt.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec_query.h"
#include "hxmodel/boolean.h"
#include "hxpartdoc/update.h"

#ifndef BREVEL_EARLIER_RELEASE
#include "hxdialog/uifw.h"
#include "hxdisplay/dss_refresh.h"
#endif

namespace brevel::form_features {
namespace {

constexpr const char* kSource = "boolean_ui_method";
constexpr int kKnitMetaKind = 4;
// A tolerance typed within this of the old one is no change.
constexpr double kToleranceChange = 1e-10;

const C_MSG_s kKnitCue = C_MSG_title("Enter new knitting tolerance");
const C_MSG_s kKnitField = C_MSG_entries("Tolerance*");

// The meta parameters of a meta feature of the knit kind, else null.
Norvik::META_PARMS* knit_parms_of(Norvik::FEATURE_RECORD* frec) {
    if (frec == nullptr || !FREC_is_a_meta_frec(frec) || meta_kind_of(frec) != kKnitMetaKind) return nullptr;
    return static_cast<Norvik::META_PARMS*>(FREC_ask_parms_of_frec(frec));
}

bool accepted(int response) { return response == 3 || response == 5; }

}  // namespace

int meta_kind_of(Norvik::FEATURE_RECORD* frec) {
    Norvik::FEATURE_PARMS* parms = frec ? FREC_ask_parms_of_frec(frec) : nullptr;
    int kind = 0;
    if (parms == nullptr || !OM_check_ptr_class(parms, Norvik::META_PARMSClassId) ||
        OM_ask_int(parms, Norvik::META_PARMS::meta_typeAttId, &kind) != 0)
        return 0;
    return kind;
}

bool edit_udf_meta_frec(Norvik::FEATURE_RECORD* frec, int* response, const char* source) {
    if (edit_frec_menu == nullptr) return false;
    SM_set_mark();
    // The mark is freed on every way out, whatever ends the edit.
    brevel::ScopeExit free_mark([] { SM_free_to_mark(); });
    try {
        edit_frec_menu(frec, response);
    } catch (const Norvik::Error::Exception& e) {
        ERROR_note(source, __LINE__, "editing a user-defined-feature boolean: exception %d", e.askCode());
        throw;
    }
    return true;
}

}  // namespace brevel::form_features

using brevel::form_features::kSource;

#ifndef BREVEL_EARLIER_RELEASE

namespace {

struct OperationCommand {
    int operation;
    const char* command;
};

constexpr OperationCommand kOperationCommands[] = {
    {1, "Norvik::ModlFeatureUI::Unite"},
    {2, "Norvik::ModlFeatureUI::Subtract"},
    {3, "Norvik::ModlFeatureUI::Intersect"},
    {8, "Norvik::ModlFeatureUI::Emboss"},
    {9, "Norvik::ModlFeatureUI::Emboss"},
};

// The operation of a boolean: from the newer boolean parameters, else the
// boolean's method, else the feature's sign.
int operation_of(Norvik::FEATURE_RECORD* frec) {
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(frec);
    if (parms != nullptr && OM_check_ptr_class(parms, Norvik::ModlFeature::BooleanParametersClassId))
        return static_cast<Norvik::ModlFeature::BooleanParameters*>(parms)->GetOperationType();
    if (BOOLEAN_is_boolean_frec(frec)) return BOOLEAN_ask_method(frec);
    return FREC_ask_sign(frec);
}

}  // namespace

const char* BOOLEAN__command_of_operation(int operation) {
    for (const OperationCommand& row : kOperationCommands)
        if (row.operation == operation) return row.command;
    return nullptr;
}

int BOOLEAN__edit_boolean_frec(Norvik::FEATURE_RECORD* frec, int* response) {
    if (UDF_is_a_udf_meta_frec(frec)) {
        // Without the dispatcher in the library nothing can edit it: answer
        // as if no edit were registered, response untouched.
        if (!brevel::form_features::edit_udf_meta_frec(frec, response, kSource)) return FMI_ERR_NO_METHOD;
        return 0;
    }
    if (const char* command = BOOLEAN__command_of_operation(operation_of(frec)))
        *response = UIFW_edit_command(command, frec, nullptr);
    DSS_REFRSH_refresh_display();
    return 0;
}

void BOOLEAN_init_ui_method() {
    FMI_set_do_edit_dialog(Norvik::META_PARMSClassId, &BOOLEAN__edit_boolean_frec);
    FMI_set_do_edit_dialog(Norvik::BOOLEAN_COPY_BODIES_parmsClassId, &BOOLEAN__edit_boolean_frec);
    FMI_set_do_edit_dialog(Norvik::ModlFeature::BooleanParametersClassId, &BOOLEAN__edit_boolean_frec);
    FMI_set_do_edit_dialog(Norvik::KNIT_META_PARMSClassId, &BOOLEAN__edit_knit_tolerance);
}

#endif

int BOOLEAN__edit_knit_tolerance(Norvik::FEATURE_RECORD* frec, int* response) {
    Norvik::META_PARMS* parms = brevel::form_features::knit_parms_of(frec);
    double tolerance = 0.0;
    if (parms == nullptr || OM_ask_real(parms, Norvik::META_PARMS::sew_tolAttId, &tolerance) != 0) {
        ERROR_internal(kSource, __LINE__, "Unexpected feature");
        return 0;
    }
    double values[1] = {tolerance};
    gt107(&brevel::form_features::kKnitCue, &brevel::form_features::kKnitField, response, values);
    if (!brevel::form_features::accepted(*response)) return 0;
    if (std::fabs(values[0] - tolerance) <= brevel::form_features::kToleranceChange) return 0;
    const int status = OM_set_real(parms, Norvik::META_PARMS::sew_tolAttId, values[0]);
    if (status != 0) {
        ERROR_internal(kSource, __LINE__, "the knitting tolerance was not written: error %d", status);
        return 0;
    }
    UPDATE_log_object_to_update(frec->Tag());
    return 0;
}
