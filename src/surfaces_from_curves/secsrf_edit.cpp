// Edit dispatch and information listing of section surface features.
#include "surfaces_from_curves/secsrf_edit.h"

#include "hxdialog/uifw.h"
#include "hxfeature/frec.h"
#include "hxfeature/secsrf_parms.h"
#include "hxmessages/listing.h"
#include "hxmodel/secsrf_feature.h"
#include "hxmodelgeom/law.h"
#include "hxpartdoc/exp.h"
#include "surfaces_from_curves/secsrf_bridge.h"
#include "surfaces_from_curves/secsrf_methods.h"

namespace {

using brevel::secsrf::EditRoute;
using Norvik::SECSRF_feature_parms;

const SECSRF_feature_parms* parms_of(Norvik::FEATURE_RECORD* frec) {
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(frec);
    if (parms == nullptr || !OM_check_ptr_class(parms, Norvik::SECSRF_feature_parmsClassId)) return nullptr;
    return static_cast<const SECSRF_feature_parms*>(parms);
}

const char* law_type_name(int type) {
    static const char* const names[] = {"Constant",        "Linear",      "Cubic Blend",   "Linear on spine",
                                        "By equation",     "Cubic on spine", "By curves"};
    return type >= 1 && type <= 7 ? names[type - 1] : "";
}

// The labels of one law's lines: its value alone, or its type and, for the
// types with a start and an end value, both.
struct LawLabels {
    const char* value;
    const char* type;  // the type line up to the type's name
    const char* start;
    const char* end;
};

void list_law(Norvik::MODL_law* law, const LawLabels& labels) {
    int type = 0;
    Norvik::EXP_expression* expression = nullptr;
    double start = 0, end = 0;
    if (MODL_law_read_pm_type(law, &type, &expression, &start, &end) != 0) return;
    if (type == MODL_LAW_TYPE_CONSTANT) {
        base_ListWin_OutputReal(labels.value, start);
        return;
    }
    listUIprintf("%s%s\n", labels.type, law_type_name(type));
    if (type < 4) {
        base_ListWin_OutputReal(labels.start, start);
        base_ListWin_OutputReal(labels.end, end);
    }
}

int fitting_type_of(const SECSRF_feature_parms* p) {
    const int* values = static_cast<const int*>(p->i_values.elements);
    return values && p->i_values.length > 0 ? values[0] : 0;
}

}  // namespace

void SECSRF_init_ui_method() {
    FMI_set_do_edit_dialog(Norvik::SECSRF_feature_parmsClassId, &SECSRF_edit);
    FMI_set_inquire(Norvik::SECSRF_feature_parmsClassId, &SECSRF_inquire);
}

int SECSRF_edit(Norvik::FEATURE_RECORD* frec, int* response) {
    const SECSRF_feature_parms* p = parms_of(frec);
    if (p == nullptr) return 0;
    const brevel::secsrf::EditTarget target = brevel::secsrf::edit_target(p->creation_method);
    switch (target.route) {
        case EditRoute::nothing:
            return 0;
        case EditRoute::host_command: {
            const int answer = UIFW_edit_command(target.command, frec, nullptr);
            if (response) *response = answer;
            return 0;
        }
        case EditRoute::classic_loop:
            return brevel::secsrf::edit_loop(frec, response);
    }
    return 0;
}

int SECSRF_inquire(Norvik::FEATURE_RECORD* frec, unsigned, INQUIRE_PARAMETERS*, int*) {
    const SECSRF_feature_parms* p = parms_of(frec);
    if (p == nullptr) return 0;
    const int method = p->creation_method;
    listUIprintf("Creation Method       - %s\n", SECSRF_get_surf_type_str(method));
    if (method <= 20) listUIprintf("Section Type          - %s\n", SECSRF_get_cubic_status_str(p->section_type));
    if (method != brevel::secsrf::law_extension_method)
        listUIprintf("Fitting Type          - %s\n", SECSRF_get_lofting_status_str(fitting_type_of(p)));
    if (SECSRF_has_a_rho(p)) {
        listUIprintf("Rho Definition Method - %s\n", SECSRF_get_rho_defn_method_str(p->rho_defn_method));
        if (SECSRF_has_constant_rho(p)) {
            double rho = 0;
            EXP_ask_value_of_exp(EXP_ask_exp_of_object(p->const_rho_exp), &rho);
            base_ListWin_OutputReal("Constant Rho ", rho);
        }
        if (SECSRF_has_rho_law(p))
            list_law(p->rho_law_parm, {"Rho ", "Rho Law Type          - ", "   Starting Rho Value",
                                       "   Ending Rho Value"});
    }
    if (SECSRF_has_a_radius_law(p)) {
        if (method == brevel::secsrf::law_extension_method)
            list_law(p->radius_law_parm, {"Length ", "Length Type           - ", "   Starting Length Value",
                                          "   Ending Length Value  "});
        else
            list_law(p->radius_law_parm, {"Radius ", "Radius Type           - ", "   Starting Radius Value",
                                          "   Ending Radius Value  "});
    }
    if (SECSRF_has_an_angle_law(p))
        list_law(p->angle_law_parm, {"Angle ", "Angle Type            - ", "   Starting Angle Value",
                                     "   Ending Angle Value  "});
    return 0;
}
