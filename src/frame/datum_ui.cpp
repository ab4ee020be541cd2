// Datum edit hooks.
#include "frame/datum_ui.h"

#include "brevel_release.h"
#ifdef BREVEL_EARLIER_RELEASE
#include "earlier_release/solids/ui_extract_parms.h"
#endif

#include <cstring>
#include <initializer_list>

#include "hxcore/sm.h"
#include "hxdialog/uifw.h"
#include "hxdisplay/dss_attr.h"
#include "hxdisplay/dss_refresh.h"
#include "hxfeature/feature_names.h"
#include "hxfeature/fmi.h"
#include "hxfeature/parms_classes.h"
#include "hxmessages/messages.h"
#include "hxmodel/datum.h"
#include "hxpartdoc/context_callbacks.h"
#include "hxpartdoc/update.h"

namespace brevel::frame {
namespace {

using Norvik::FEATURE_RECORD;
using Norvik::ParmsClassId;

// Steers a datum's edit request to a dialog that fits it and brings the outcome back through
// result. The two init functions hook the edit callbacks to their parameters classes. datum_edit
// decides in two steps, first by the record's type text and then by its parameters class, with the
// classic menus as the second choice. Some paths turn the dialog answers -2 and -3 into the
// outcomes 3 and 2, while the command paths hand their answer on as it comes.
constexpr int answer_ok = -2;
constexpr int answer_cancel = -3;

bool is_one_of(ParmsClassId cls, std::initializer_list<ParmsClassId> classes) {
    for (ParmsClassId c : classes)
        if (c == cls) return true;
    return false;
}

bool type_text_contains(FEATURE_RECORD* frec, const char* word) {
    char* type = FREC_ask_type_text(frec);
    bool found = type != nullptr && std::strstr(type, word) != nullptr;
    // The search result is already held in found, so the text can be given back here, matched or
    // not.
    SM_free(type);
    return found;
}

int datum_edit(FEATURE_RECORD* frec, int* result) {
    int unused = 0;
    // Lets the branches below write and read *result without a test when the caller wants no
    // outcome.
    if (result == nullptr) result = &unused;
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(frec);
    const ParmsClassId cls = parms ? parms->ClassId() : 0;

    if (type_text_contains(frec, "DATUM_PLANE")) {
        if (is_one_of(cls, {Norvik::DPLANE_CONSTR_PARMSClassId, Norvik::ABS_DPLANE_PARMSClassId})) {
            // Adding 5 maps OK, -2, to 3 and cancel, -3, to 2. A cancel goes on to the refresh at
            // the end, where its 2 no longer equals answer_cancel and stays as it is.
            int answer = UI_DATUM_CONSTR_edit_datum_plane(frec);
            *result = answer + 5;
            // The constraint dialog redrew what it applied.
            if (answer == answer_ok) return 0;
        } else if (DATUM_is_frec_a_dplane(frec)) {
            *result = DATUM_plane_edit_menu(frec, 0);
            // Logged whatever the menu answered; the answer is not looked at before this point.
            UPDATE_log_object_to_update(frec->Tag());
        }
    } else if (type_text_contains(frec, "DATUM_AXIS")) {
        if (is_one_of(cls, {Norvik::DAXIS_CONSTR_PARMSClassId, Norvik::ABS_DAXIS_PARMSClassId})) {
            *result = UIFW_edit_command("Norvik::ModlDatumUI::Axis", frec, nullptr);
            // Leaves before the refresh and the cancel mapping, so *result keeps the command's own
            // answer.
            return 0;
        }
        if (DATUM_is_frec_a_daxis(frec)) {
            *result = DATUM_axis_edit_menu(frec);
            UPDATE_log_object_to_update(frec->Tag());
        }
    }
    DSS_REFRSH_refresh_display();
    // Needed for the classic menus, whose answer was stored untranslated: -3 becomes 2 and other
    // values pass unchanged.
    if (*result == answer_cancel) *result = 2;
    return 0;
}

// A datum whose parents were deleted cannot update; the user may make it fixed.
int convert_to_fixed_question(FEATURE_RECORD* frec, int* result) {
    static const char* const lines[] = {
        "The datum cannot update because one or more of its parents have been deleted.",
        "Do you want to convert it into a fixed datum feature?",
    };
    static const MT_BUTTONS_t yes_no{{{true, "&Yes"}, {false, nullptr}, {true, "&No"}}};
    // The middle button is switched off, leaving Yes and No. An answer other than answer_ok counts
    // as a refusal: the datum is not converted and the outcome is 2.
    int answer = mtWarningDialog("Edit Parameters", lines, 2, true, &yes_no);
    int outcome = 2;
    if (answer == answer_ok) {
        DATUM_convert_to_fixed_datum(frec);
        outcome = 3;
    }
    if (result) *result = outcome;
    return 0;
}

int datum_csys_edit(FEATURE_RECORD* frec, int* result) {
    // A linked coordinate system takes a route of its own, picked at compile time; an unlinked one
    // goes to the on-demand dialog, which receives result just as the caller passed it.
    if (DATUM_CSYS_is_linked(FREC_ask_parms_of_frec(frec))) {
#ifdef BREVEL_EARLIER_RELEASE
        // The earlier release reassociates a linked coordinate system in its own dialog.
        tag_t csys = NULL_TAG;
        double scale = 1.0;
        DATUM_CSYS_ask_csys(FREC_ask_parms_of_frec(frec), &csys, &scale);
        return UI_EXTRACT_edit_csys(frec, csys, scale, result);
#else
        int answer = UIFW_edit_command("Norvik::ModlFeatureUI::VeskoDatum", frec, nullptr);
        if (result) *result = answer;
        return 0;
#endif
    }
    UI_DATUM_CSYS_construct_on_demand(2, false, frec, result);
    return 0;
}

// Datum planes show through other geometry with the constraint-based datums.
void show_datum_planes_through(void*) {
    static const DSS_ATTR_entity_type_s datum_plane{197, -1};
    DSS_ATTR_set_show_through_by_entity_type(&datum_plane, 1, true);
}

}  // namespace
}  // namespace brevel::frame

void DATUM_init_ui_method() {
    using namespace brevel::frame;
    FMI_set_do_edit_dialog(Norvik::DATUM_PARMSClassId, &datum_edit);
    FMI_set_do_edit_dialog(Norvik::DATUM_daxis_axis_parmsClassId, &convert_to_fixed_question);
    FMI_set_do_edit_dialog(Norvik::DATUM_dplane_axis_parmsClassId, &convert_to_fixed_question);
    // The show-through setting belongs to the constraint-based datums, so its callbacks are
    // registered only when those are in use. One of them makes the setting again when the root
    // part changes.
    if (DATUM_CONSTR_use_new_datum()) {
        CONTEXT_add_chg_root_part_cb(&show_datum_planes_through, nullptr);
        UNDO_QJ_register_misc_cb(&show_datum_planes_through, 3, -2, 2, nullptr);
    }
}

void DATUM_CSYS_init_ui_method() {
    FMI_set_do_edit_dialog(Norvik::DATUM_CSYS_PARMSClassId, &brevel::frame::datum_csys_edit);
}
