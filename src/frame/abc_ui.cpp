// Associative basic curves: a line or an arc is edited by its own command,
// any other defined object (a point) by the host's point editor.
#include "frame/feature_hooks_ui.h"
#include "hxdialog/uifw.h"
#include "hxentity/entity.h"
#include "hxfeature/fmi.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/feature_parms_queries.h"
#include "hxmodel/modifysrf.h"

namespace {

// The host's entity types of the defined object's classes.
constexpr int line_type = ENTITY_TYPE_LINE;
constexpr int arc_type = ENTITY_TYPE_ARC;

int abc_edit(Norvik::FEATURE_RECORD* frec, int* result) {
    tag_t object = ABC_ask_defined_object(FREC_ask_parms_of_frec(frec));
    if (object == NULL_TAG) return 0;
    const char* command = nullptr;
    switch (RM_ask_entity_type(object)) {
    case line_type: command = "Norvik::ModlCurveUI::AssociativeLine"; break;
    case arc_type: command = "Norvik::ModlCurveUI::AssociativeArc"; break;
    default: {
        int status = 0;
        ABC_edit_point_ui(frec, &status, result);
        return status;
    }
    }
    int answer = UIFW_edit_command(command, frec, nullptr);
    if (result) *result = answer;
    return 0;
}

}  // namespace

void ABC_init_ui_method() { FMI_set_do_edit_dialog(Norvik::ABC_feature_parmsClassId, &abc_edit); }
