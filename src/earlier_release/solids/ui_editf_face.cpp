// Subdivide Face: the user picks one face, chooses whether the dividing
// curves stay shown or are blanked, picks the curves, and the host divides
// the face; then the next face. In the scenario application each pass runs
// under an invisible mark that becomes the scenario's last mark when the
// face was divided and is deleted otherwise.
#include <algorithm>
#include <vector>

#include "earlier_release/solids/ui_editf.h"
#include "frame/scope_guards.h"
#include "hxassemblyref/occ.h"
#include "hxdialog/gt.h"
#include "hxdialog/sel.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity_query.h"
#include "hxfeature/cmerr.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxmodel/divide.h"
#include "hxmodel/qjutilsint.h"
#include "hxundo/sfmod.h"

namespace {

using brevel::ScopeExit;

enum ClassicAnswer { BACK = 1, CANCEL = 2, OK = 3, FULL = 4, PICKED = 5 };
constexpr int kCurveLimit = 100;
constexpr int kCurveSelectionMode = 6;
constexpr int kSplineType = 9;

// The curve status offered first: the one the last divide was given.
struct SubdivideSettings {
    int curve_status = DIVIDE_CURVES_MAINTAIN;
};
SubdivideSettings& settings() {
    static SubdivideSettings s;
    return s;
}

void tell(const char* text) {
    const char* lines[] = {text};
    mtMessage(MT_MESSAGE_ERROR, lines, 1);
}

// One pass: its mark in the scenario application, deleted on every exit
// unless the pass divided the face and logged it.
struct Pass {
    const bool scenario;
    int mark = 0;
    bool logged = false;
    explicit Pass(bool in_scenario) : scenario(in_scenario) {
        if (scenario) mark = SFMOD__set_new_invis_mark("Scenario subdivide face");
    }
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;
    ~Pass() noexcept(false) { end_.run([this] {
        if (mark != 0 && !logged) SFMOD__delete_mark(mark);
    }); }

private:
    brevel::GuardEnd end_;
};

// The face to divide, lit; NULL_TAG when the user ends the command.
tag_t pick_face(const Pass& pass) {
    const C_MSG_s title = C_MSG_title("Subdivide Face*Select face to subdivide");
    for (;;) {
        B1070_values_s values{0, 0};
        int response = CANCEL;
        tag_t face = NULL_TAG;
        b1070(&title, &values, &response, &face);
        if (response != PICKED) return NULL_TAG;
        if (values.count != 1) {
            DSS_HILT_unhighlight_object(face);
            tell("Only one face allowed for this operation");
            continue;
        }
        if (!OCC_is_entity_occurrence(face)) return face;
        if (!pass.scenario) {
            DSS_HILT_unhighlight_object(face);
            tell("Cannot subdivide an occurrence");
            continue;
        }
        tag_t promoted = NULL_TAG;
        const bool made = QJUTILSINT_promote_body(face, &promoted) != 0 && promoted != NULL_TAG;
        DSS_HILT_unhighlight_object(face);
        if (!made) continue;
        DSS_HILT_highlight_object(promoted);
        return promoted;
    }
}

// The curve status menu: BACK, CANCEL, or OK with the status chosen.
int choose_curve_status(int* status) {
    const C_MSG_s title = C_MSG_title("Subdivide Face*Choose curve status");
    const C_MSG_s options = C_MSG_entries("Maintain*Blank*");
    int choice = *status == DIVIDE_CURVES_BLANK ? 2 : 1;
    int flags = 0;
    int response = CANCEL;
    if (gt101(&title, &options, &choice, &flags, &response) != 0) return CANCEL;
    if (response == BACK || response == CANCEL) return response;
    if (response == PICKED) *status = DIVIDE_CURVES_MAINTAIN;
    if (response == PICKED + 1) *status = DIVIDE_CURVES_BLANK;
    return OK;
}

// The dividing curves, lit: BACK, CANCEL or OK with at least one curve.
int pick_curves(const Pass& pass, std::vector<tag_t>* curves) {
    const C_MSG_s title = C_MSG_title("Subdivide Face");
    for (;;) {
        b124();
        b123(kSplineType);
        int response = CANCEL;
        {
            brevel::SelectionScope scope(pass.scenario ? 3 : 1);
            b102(&title, kCurveSelectionMode, &kCurveLimit, &response);
        }
        curves->clear();
        if (response == PICKED || response == FULL)
            curves->assign(acom.selection, acom.selection + std::min(acom.selection_count, ACOM_SELECTION_CAPACITY));
        if (response == BACK || response == CANCEL) return response;
        if (response == FULL) {
            tell("Selection full - continuing");
            return OK;
        }
        if (!curves->empty()) return OK;
        tell("No curves selected");
    }
}

void unhighlight(tag_t face, const std::vector<tag_t>& curves) {
    DSS_HILT_unhighlight_object(face);
    for (tag_t curve : curves) DSS_HILT_unhighlight_object(curve);
}

// Divides the face; logs the pass's mark when the scenario's face was divided.
void divide(Pass& pass, tag_t face, std::vector<tag_t> curves, int status) {
    d7397();
    unhighlight(face, curves);
    if (pass.scenario)
        for (tag_t& curve : curves) curve = OCC_promote_lwo(curve);
    int divided = 0;
    const int code = MODL_divide_face(face, static_cast<int>(curves.size()), curves.data(), status, &divided);
    if (code != 0) cmerr(code);
    if (pass.scenario && divided != 0 && pass.mark != 0 && SFMOD__log_as_last_mark(pass.mark) == 0) pass.logged = true;
}

enum class PassEnd { next, command };

PassEnd run_pass(bool scenario) {
    Pass pass(scenario);
    for (;;) {
        const tag_t face = pick_face(pass);
        if (face == NULL_TAG) return PassEnd::command;
        for (;;) {
            int status = settings().curve_status;
            const int chosen = choose_curve_status(&status);
            if (chosen == BACK) {
                DSS_HILT_unhighlight_object(face);
                break;
            }
            if (chosen == CANCEL) {
                DSS_HILT_unhighlight_object(face);
                return PassEnd::command;
            }
            settings().curve_status = status;
            std::vector<tag_t> curves;
            const int picked = pick_curves(pass, &curves);
            if (picked == BACK) continue;
            if (picked == CANCEL) {
                unhighlight(face, curves);
                return PassEnd::command;
            }
            divide(pass, face, curves, status);
            return PassEnd::next;
        }
    }
}

}  // namespace

void UI_EDITF_subdivide_face() {
    const bool scenario = QJUTILSINT_is_scenario_app();
    while (run_pass(scenario) == PassEnd::next) {
    }
}
