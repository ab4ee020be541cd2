// The section surface's parameter steps: rho, radius and angle data, the
// options dialogs of the tangent and point-radius-angle methods, and the law
// steps with their range checks.
#include "surfaces_from_curves/secsrf_parm_steps.h"

#include <cmath>
#include <cstring>

#include "frame/scope_guards.h"
#include "hxdialog/gt.h"
#include "hxdialog/mt.h"
#include "hxdisplay/dss_refresh.h"
#include "hxentity/qx.h"
#include "hxfeature/cmerr.h"
#include "hxmessages/messages.h"
#include "hxmodelgeom/law.h"
#include "hxsteps/law_ui.h"

namespace brevel::secsrf {
namespace {

// Asks for the numeric inputs of a section, either as a constant or as a law along the spine, and
// leaves them in the cycle together with a response. Law requests run through law_step, which
// checks the range and yields a law only with an OK response. The item dialogs keep their laws in
// a Working record, which owns them until end_dialog moves them to the cycle on OK. Values are
// remembered between runs in parameter_memory, whose arrays serve both as the law dialogs'
// defaults and as their results.
constexpr double rho_low = 0.0001;
constexpr double radius_low = 0.0;
constexpr double radius_high = 10000.0;
constexpr double angle_low = -180.0;
constexpr double angle_high = 180.0;
constexpr int law_not_registrable = 671050;
// The value of range_flag that tells law_step the law left its bounds.
constexpr int out_of_range = 1;

constexpr const char* radius_message = "Radius must be greater than zero";
constexpr const char* angle_message = "Angle must be between 0 and 180";
constexpr const char* rho_conic_message = "Rho must be between 0.0001 and 0.9999";
constexpr const char* rho_other_message = "Rho must be between 0.0001 and 0.75";
constexpr const char* options_cue = "Specify additional parameters";
constexpr const char* options_title = "Section Options";

void show_message(const char* text) { mtMessage(MT_MESSAGE_INFORMATION, &text, 1); }

const char* rho_message(int section_type) {
    return section_type == section_conic ? rho_conic_message : rho_other_message;
}

// Both ends are allowed. A rho of 0.8 passes for a conic, whose bound is 0.9999, and fails for the
// other section types, whose bound is 0.75.
bool rho_in_range(double value, int section_type) {
    return value >= rho_low && value <= rho_upper_bound(section_type);
}

// A radius of 0 makes no section: the bound is exclusive below, as the
// message says.
bool radius_in_range(double low, double high) { return low > radius_low && high <= radius_high; }
// Inclusive at both ends, unlike the radius check, so -180 and 180 pass here.
bool angle_in_range(double low, double high) { return low >= angle_low && high <= angle_high; }

// A constant is expressed as a law with equal start and end values, so typed values and law
// definitions reach the cycle in the same form.
Norvik::MODL_law* constant_law(double value) {
    return MODL_law_mk_smp_pm(MODL_LAW_TYPE_CONSTANT, value, value, nullptr, nullptr);
}

// Takes the pointer by reference and nulls it, so a second call on the same variable does nothing.
void free_law(Norvik::MODL_law*& law) {
    if (law) MODL_law_pm_free(law);
    law = nullptr;
}

// The host's law definition along the spine, checked against [low, high]
// when the law can be registered on the spine. A law that cannot be
// registered is reported and asked for again. Answers the response; *law
// the accepted law, null otherwise; *range_flag 1 when the law left the
// bounds (it is then freed).
int ask_law_in_range(Cycle& cycle, double low, double high, const char* cue, double defaults[2],
                     Norvik::MODL_law** law, int* range_flag) {
    *law = nullptr;
    *range_flag = 0;
    int response = response_ok;
    // Repeats only for a law that cannot be registered; every other outcome leaves through the
    // break.
    for (;;) {
        CM_profile* spine = spine_representation(cycle);
        const C_MSG_s cue_text = C_MSG_title(cue);
        const C_MSG_s empty = C_MSG_title("");
        // The law dialog takes a fixed number of texts. The cue is the first and all the rest
        // share one empty title; these objects must outlive the call below.
        const C_MSG_s* texts[MODL_LAW_UI_TEXTS];
        texts[0] = &cue_text;
        for (int i = 1; i < MODL_LAW_UI_TEXTS; ++i) texts[i] = &empty;
        const double tolerance = distance_tolerance();
        // The last entry is a tenth of the first: a distance tolerance of 0.01 gives {0.01, 0, 0,
        // 0.001}.
        const double block[4] = {tolerance, 0.0, 0.0, tolerance / 10.0};
        response = response_ok;
        *law = MODL_law_ui_c_sp_pm(true, texts, spine, defaults, nullptr, block, &response);
        // The responses are ordered, Back 1, Cancel 2 and OK 3, so >= takes OK and anything above
        // it. An OK without a law skips the checks and returns null.
        if (response >= response_ok && *law != nullptr) {
            int id = 0;
            const int status = MODL_law_sp_regist(*law, spine, &id);
            if (status != 0 || id == 0) {
                // Unchecked, such a law would reach the creation with any values.
                cmerr(law_not_registrable);
                // The refused law is freed before the loop asks again, because *law is overwritten
                // by the next request.
                free_law(*law);
                continue;
            }
            double minimum = 0, maximum = 0;
            // The defaults become the law's minimum and maximum, not its end values, so a law that
            // leaves the range only in the middle of the spine is caught too. If the box cannot be
            // had, the values in defaults are checked as they stand.
            if (MODL_law_f_val_box(id, &minimum, &maximum) == 0) defaults[0] = minimum, defaults[1] = maximum;
            MODL_law_cancel(2);
            // The comparison is strict, so a law touching a bound passes. A radius law from 5 to
            // 12000 is freed here, since 12000 exceeds 10000.
            if (defaults[0] < low || defaults[1] > high) {
                *range_flag = out_of_range;
                free_law(*law);
            }
        }
        break;
    }
    if (response > response_ok) return response_ok;
    forget_spine_representation(cycle);
    return response;
}

// One law step: defaults in and out, the range check and its message.
// Answers the response (an out-of-range law answers Back).
int law_step(Cycle& cycle, double low, double high, const char* cue, double defaults[2], const char* message,
             bool (*acceptable)(double, double), Norvik::MODL_law** law) {
    int range_flag = 0;
    int response = ask_law_in_range(cycle, low, high, cue, defaults, law, &range_flag);
    if (response > response_ok) response = response_ok;
    // The second check covers what inclusive bounds cannot. A radius law with minimum 0 passes the
    // range test, as 0 is not below 0, and is then refused by radius_in_range.
    const bool refused = range_flag == out_of_range || (response == response_ok && *law != nullptr &&
                                                        acceptable && !acceptable(defaults[0], defaults[1]));
    // Back makes the callers show their own dialog or menu again, so a refused law costs the user
    // only that step.
    if (refused) {
        show_message(message);
        free_law(*law);
        return response_back;
    }
    // Callers therefore get a law only with an OK response, though an OK may still come with null.
    if (response != response_ok) free_law(*law);
    return response;
}

// The working record of the item dialogs.
struct Working {
    double radius = 0;  // bound to the dialog's item
    double angle = 0;
    double accepted_radius = 0, accepted_angle = 0;  // the values shown before a refused one
    // Owned here until end_dialog moves them to the cycle; null means there is nothing to free.
    Norvik::MODL_law* radius_law = nullptr;
    Norvik::MODL_law* angle_law = nullptr;
    int confirm = 0;
    int circle_type = 0;  // 0 Fillet Arc, 1 Cover Arc
    // 1 or -1, flipped together with the arrow's normal.
    int side = 1;
    // Base point and direction of the arrow, filled from the face's midpoint.
    double point[3] = {};
    double normal[3] = {};
    // True while the arrow is on display, so erasing twice is harmless.
    bool arrow = false;

    // A copy would free the same two laws a second time, so copying is ruled out.
    Working(const Working&) = delete;
    Working& operator=(const Working&) = delete;
    Working() = default;
    // The dialog shows again: what it shows now is accepted.
    void shown() { accepted_radius = radius, accepted_angle = angle; }
    // Laws not handed out and the arrow go on every exit (see GuardEnd).
    ~Working() noexcept(false) {
        end_.run([this] {
            free_law(radius_law);
            free_law(angle_law);
            erase_arrow();
        });
    }
    // Uses the stored point and normal, so it has to run before either changes; otherwise it would
    // not address the arrow that was drawn.
    void erase_arrow() {
        if (arrow) b609(point, normal);
        arrow = false;
    }
    void draw_arrow() {
        b601(point, normal);
        arrow = true;
    }

private:
    brevel::GuardEnd end_;
};

void write_back(DLG_cb_data_s* dialog, QJUI_value_cb_s* value, double shown) {
    QJUI_value_cb_s back = *value;
    back.real = shown;
    mtSetItemValue(dialog, value->item_index, &back);
}

// A typed value gets the checks of the law steps; refused, the item shows
// the value before and the law stays. The dialog has already written the
// typed value into the bound variable, so the value before is kept apart.
int radius_value_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    auto* w = static_cast<Working*>(client);
    // A typed constant is tested as a law with equal ends: 0 fails the exclusive lower bound,
    // 10000 passes.
    if (!radius_in_range(value->real, value->real)) {
        show_message(radius_message);
        w->radius = w->accepted_radius;
        write_back(dialog, value, w->radius);
        return 1;
    }
    // The old law goes first, since the pointer to it is replaced three lines down.
    free_law(w->radius_law);
    w->radius = w->accepted_radius = value->real;
    // The first element of the memory is what the dialogs open with next time, so the entry
    // outlasts this dialog even if it ends without OK.
    parameter_memory().radius_law[0] = w->radius;
    w->radius_law = constant_law(w->radius);
    return 1;
}

int angle_value_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    auto* w = static_cast<Working*>(client);
    // Two tests must both pass: the limits of -180 to 180 and SECSRF_is_valid_angle, which the
    // angle law step applies as well.
    if (!angle_in_range(value->real, value->real) || !SECSRF_is_valid_angle(value->real, value->real)) {
        show_message(angle_message);
        w->angle = w->accepted_angle;
        write_back(dialog, value, w->angle);
        return 1;
    }
    free_law(w->angle_law);
    w->angle = w->accepted_angle = value->real;
    parameter_memory().angle_law[0] = w->angle;
    w->angle_law = constant_law(w->angle);
    return 1;
}

int confirm_toggle_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    static_cast<Working*>(client)->confirm = value->integer;
    return 1;
}

int circle_type_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    static_cast<Working*>(client)->circle_type = value->integer;
    return 1;
}

// The order matters: the arrow is erased with the old normal, then side and normal change sign
// together, then the new arrow is drawn. Two presses restore the first state.
int reverse_side_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    auto* w = static_cast<Working*>(client);
    w->erase_arrow();
    w->side = -w->side;
    for (double& n : w->normal) n = -n;
    w->draw_arrow();
    return 1;
}

void on_change(MT_item_s& item, int reason, MT_callback_t callback, Working* w) {
    mtVaAddExtendedAttributes(-2, 1, &item, 5, reason, callback, static_cast<void*>(w), 0, 0, 0);
}

// A result of 0 is turned into the OK response; the callers compare other results with the item
// index of their law buttons.
int run_dialog(const char* cue, const char* title, int count, MT_item_s* items) {
    MT_attributes_s attributes{};
    mtSetDefaultAttributes(&attributes);
    const int result = mtDialogExtended(cue, title, count, items, &attributes);
    return result == 0 ? MT_OK_RESPONSE : result;
}

// A law button's step: OK replaces the working law, Cancel ends the dialog.
enum class LawOutcome { replaced, cancelled, again };
// new_shown is a reference to the remembered value that the step itself updates, so it must be
// read after the step. With a shown radius of 5 and a new law from 8 to 12, the memory then holds
// 8 and the dialog goes on to show 8.
LawOutcome run_law_button(Cycle& cycle, int (*step)(Cycle&, Norvik::MODL_law**), Norvik::MODL_law*& current,
                          double& shown, const double& new_shown) {
    Norvik::MODL_law* law = nullptr;
    const int response = step(cycle, &law);
    if (response == response_ok && law != nullptr) {
        // The working law is given up only once a new one is in hand, so a Back or a refusal
        // leaves it in force.
        free_law(current);
        current = law;
        shown = new_shown;
        return LawOutcome::replaced;
    }
    // Back, a refused law and an OK without a law all count as again, which brings the caller's
    // dialog back.
    return response == response_cancel ? LawOutcome::cancelled : LawOutcome::again;
}

// Ends a dialog step: OK hands the laws out, anything else frees them.
void end_dialog(Cycle& cycle, Working& w, int result) {
    if (result == MT_OK_RESPONSE) {
        // Ownership moves in three steps: free the cycle's earlier law, hand over the new one,
        // null the working pointer. Without the last, the destructor of Working would free a law
        // the cycle still holds.
        if (w.radius_law) free_law(cycle.radius_law), cycle.radius_law = w.radius_law, w.radius_law = nullptr;
        if (w.angle_law) free_law(cycle.angle_law), cycle.angle_law = w.angle_law, w.angle_law = nullptr;
        cycle.response = response_ok;
        return;
    }
    // The working laws stay where they are and are freed when the caller's Working record is
    // destroyed.
    cycle.response = result == MT_BACK_RESPONSE ? response_back : response_cancel;
}

}  // namespace

// One record for the whole run of the program, so values typed in one method's dialog are the
// starting values in another's.
ParameterMemory& parameter_memory() {
    static ParameterMemory memory;
    return memory;
}

double rho_upper_bound(int section_type) { return section_type == section_conic ? 0.9999 : 0.75; }

// Needs no extra acceptance function, as both rho bounds are inclusive and the range check alone
// decides. The upper bound and the message follow the cycle's section type.
int ask_rho_law(Cycle& cycle, Norvik::MODL_law** law) {
    const int type = cycle.section_type;
    return law_step(cycle, rho_low, rho_upper_bound(type), "Select Rho Law Option", parameter_memory().rho_law,
                    rho_message(type), nullptr, law);
}

int ask_radius_law(Cycle& cycle, Norvik::MODL_law** law) {
    return law_step(cycle, radius_low, radius_high, "Select Radius Law Option", parameter_memory().radius_law,
                    radius_message, &radius_in_range, law);
}

// The lambda turns the result of SECSRF_is_valid_angle into the bool that law_step's function
// pointer calls for.
int ask_angle_law(Cycle& cycle, Norvik::MODL_law** law) {
    return law_step(cycle, angle_low, angle_high, "Select Angle Law option", parameter_memory().angle_law,
                    angle_message, [](double start, double end) { return SECSRF_is_valid_angle(start, end) != 0; }, law);
}

// Loops over a menu whose answers below 5 leave the step, while 6 is Least Tension, 7 General and
// the remainder Constant. These set rho_method to 4, 5 and 1. Only General and Constant need
// further input, and backing out of that input returns to the menu.
void ask_rho_data(Cycle& cycle) {
    ParameterMemory& memory = parameter_memory();
    static int option = 0;
    const C_MSG_s title = C_MSG_title("Choose rho definition method");
    const C_MSG_s choices = C_MSG_entries("Constant*Least Tension*General*");
    const C_MSG_s rho_title = C_MSG_title("Enter rho");
    const C_MSG_s rho_field = C_MSG_entries("Rho*");
    for (;;) {
        // The last choice is preselected, and read afresh on each pass because the branches below
        // update it.
        int choice = memory.rho_choice;
        int answer = 0;
        gt101(&title, &choices, &choice, &option, &answer);
        if (answer < 5) {
            // Answer 4 accepts and is reported as OK; 1, 2 and 3 are passed on as the response
            // itself.
            cycle.response = answer == 4 ? response_ok : answer;
            return;
        }
        if (answer == 6) {
            cycle.rho_method = 4, memory.rho_choice = 2, cycle.response = response_ok;
            return;
        }
        if (answer == 7) {
            cycle.rho_method = 5, memory.rho_choice = 3;
            Norvik::MODL_law* law = nullptr;
            const int response = ask_rho_law(cycle, &law);
            if (response == response_ok && law != nullptr) {
                free_law(cycle.rho_law);
                cycle.rho_law = law;
                cycle.response = response_ok;
                return;
            }
            if (response == response_cancel) {
                cycle.response = response_cancel;
                return;
            }
            // Back, an out-of-range law or an OK without a law shows the menu again, now with
            // General preselected.
            continue;
        }
        cycle.rho_method = 1, memory.rho_choice = 1;
        for (;;) {
            // Starts from the remembered value on each pass, so a refused entry is dropped and the
            // last accepted rho is offered again.
            double value = memory.rho_value;
            int response = 0;
            gt118(&rho_title, &rho_field, &option, &response, &value);
            if (response == response_back || response == response_cancel) {
                // The method was set before the value was known, so leaving without a value clears
                // it.
                cycle.rho_method = 0;
                cycle.response = response;
                break;
            }
            if (!rho_in_range(value, cycle.section_type)) {
                show_message(rho_message(cycle.section_type));
                continue;
            }
            memory.rho_value = cycle.rho_value = value;
            cycle.response = response_ok;
            return;
        }
        // Reached only through the break above: Cancel ends the step, Back goes round to the menu.
        if (cycle.response == response_cancel) return;
    }
}

void ask_radius_data(Cycle& cycle) {
    Working w;
    ParameterMemory& memory = parameter_memory();
    w.radius = memory.radius_law[0];
    // Made up front so that OK without typing anything still hands out a law, a constant one at
    // the remembered radius.
    w.radius_law = constant_law(w.radius);
    for (;;) {
        MT_item_s items[2];
        for (auto& item : items) MT_initialize_item(&item);
        // Runs before each display, so after a law was chosen its shown start value is what a
        // refused entry returns to.
        w.shown();
        mtVaAddItems(MT_REAL_ITEM, &items[0], &w.radius, "Radius", MT_BUTTON_ITEM, &items[1], "Use Radius Law",
                     static_cast<const char*>(nullptr), 0);
        on_change(items[0], MT_REASON_VALUE_CHANGED, radius_value_cb, &w);
        const int result = run_dialog("Enter radius information", "Section Radius Data", 2, items);
        // 1 is the item index of the law button, as items[1].
        if (result == 1) {
            if (run_law_button(cycle, ask_radius_law, w.radius_law, w.radius, memory.radius_law[0]) ==
                LawOutcome::cancelled) {
                cycle.response = response_cancel;
                return;
            }
            continue;
        }
        // The law moves to the cycle, if OK, before w is destroyed on return.
        return end_dialog(cycle, w, result);
    }
}

// Keeps one Working record over all displays, so a law or side chosen in one pass survives the
// next. The two law buttons redisplay the dialog, and the side is reversed by a callback while it
// is open.
void ask_radius_angle_options(Cycle& cycle) {
    Working w;
    ParameterMemory& memory = parameter_memory();
    // The first face of the first set gives the arrow; with no face selected, NULL_TAG is passed
    // and the outcome rests on the status.
    const tag_t face = cycle.face_count[0] > 0 ? cycle.faces[0][0] : NULL_TAG;
    if (const int status = QX_ask_face_normal_at_midpoint(face, w.point, w.normal); status != 0)
        pxerr(status);
    else
        w.draw_arrow();
    w.radius = memory.radius_law[0];
    w.angle = memory.angle_law[0];
    w.radius_law = constant_law(w.radius);
    w.angle_law = constant_law(w.angle);
    for (;;) {
        MT_item_s items[7];
        for (auto& item : items) MT_initialize_item(&item);
        w.shown();
        mtVaAddItems(MT_REAL_ITEM, &items[0], &w.radius, "Radius", MT_BUTTON_ITEM, &items[1], "Use Radius Law",
                     static_cast<const char*>(nullptr), MT_SEPARATOR_ITEM, &items[2], MT_REAL_ITEM, &items[3], &w.angle,
                     "Angle", MT_BUTTON_ITEM, &items[4], "Use Angle Law", static_cast<const char*>(nullptr),
                     MT_SEPARATOR_ITEM, &items[5], MT_BUTTON_ITEM, &items[6], "Reverse Side of Face",
                     static_cast<const char*>(nullptr), 0);
        on_change(items[0], MT_REASON_VALUE_CHANGED, radius_value_cb, &w);
        on_change(items[3], MT_REASON_VALUE_CHANGED, angle_value_cb, &w);
        on_change(items[6], MT_REASON_ACTIVATE, reverse_side_cb, &w);
        const int result = run_dialog(options_cue, options_title, 7, items);
        // Stays at again when neither law button was pressed, so the cancel test below applies
        // only to a law step.
        LawOutcome outcome = LawOutcome::again;
        if (result == 1) outcome = run_law_button(cycle, ask_radius_law, w.radius_law, w.radius, memory.radius_law[0]);
        if (result == 4) outcome = run_law_button(cycle, ask_angle_law, w.angle_law, w.angle, memory.angle_law[0]);
        if (outcome == LawOutcome::cancelled) {
            w.erase_arrow();
            cycle.response = response_cancel;
            return;
        }
        if (result == 1 || result == 4) continue;
        // Erased before the results are handed over; the destructor then finds no arrow left to
        // remove.
        w.erase_arrow();
        // The side is taken over on OK only, so Back and Cancel leave the cycle's earlier value.
        if (result == MT_OK_RESPONSE) cycle.side = w.side;
        return end_dialog(cycle, w, result);
    }
}

void ask_circular_tangent_options(Cycle& cycle) {
    static const char* const types[] = {"Fillet Arc", "Cover Arc"};
    Working w;
    ParameterMemory& memory = parameter_memory();
    w.radius = memory.radius_law[0];
    w.radius_law = constant_law(w.radius);
    for (;;) {
        MT_item_s items[5];
        for (auto& item : items) MT_initialize_item(&item);
        w.shown();
        mtVaAddItems(MT_OPTION_MENU_ITEM, &items[0], &w.circle_type, "Circle Creation Type", 2, types,
                     MT_SEPARATOR_ITEM, &items[1], MT_REAL_ITEM, &items[2], &w.radius, "Radius", MT_BUTTON_ITEM,
                     &items[3], "Use Radius Law", static_cast<const char*>(nullptr), MT_TOGGLE_ITEM, &items[4],
                     &w.confirm, "Confirm - if multiple solutions", 0);
        on_change(items[0], MT_REASON_VALUE_CHANGED, circle_type_cb, &w);
        on_change(items[2], MT_REASON_VALUE_CHANGED, radius_value_cb, &w);
        on_change(items[4], MT_REASON_VALUE_CHANGED, confirm_toggle_cb, &w);
        const int result = run_dialog(options_cue, options_title, 5, items);
        // The law button is items[3] here, so the index differs from the other dialogs and has to
        // follow any change in the item order.
        if (result == 3) {
            if (run_law_button(cycle, ask_radius_law, w.radius_law, w.radius, memory.radius_law[0]) ==
                LawOutcome::cancelled) {
                cycle.response = response_cancel;
                return;
            }
            continue;
        }
        if (result == MT_OK_RESPONSE) {
            // The menu index becomes a sign: 0, Fillet Arc, gives 1 and 1, Cover Arc, gives -1.
            cycle.side = w.circle_type == 0 ? 1 : -1;
            cycle.confirm = w.confirm;
        }
        return end_dialog(cycle, w, result);
    }
}

void ask_linear_tangent_options(Cycle& cycle) {
    Working w;
    ParameterMemory& memory = parameter_memory();
    // As with the radius, a constant law at the remembered angle stands ready for an OK without
    // any typing.
    w.angle = memory.angle_law[0];
    w.angle_law = constant_law(w.angle);
    for (;;) {
        MT_item_s items[3];
        for (auto& item : items) MT_initialize_item(&item);
        w.shown();
        mtVaAddItems(MT_REAL_ITEM, &items[0], &w.angle, "Angle", MT_BUTTON_ITEM, &items[1], "Use Angle Law",
                     static_cast<const char*>(nullptr), MT_TOGGLE_ITEM, &items[2], &w.confirm,
                     "Confirm - if multiple solutions", 0);
        on_change(items[0], MT_REASON_VALUE_CHANGED, angle_value_cb, &w);
        on_change(items[2], MT_REASON_VALUE_CHANGED, confirm_toggle_cb, &w);
        const int result = run_dialog(options_cue, options_title, 3, items);
        if (result == 1) {
            if (run_law_button(cycle, ask_angle_law, w.angle_law, w.angle, memory.angle_law[0]) ==
                LawOutcome::cancelled) {
                cycle.response = response_cancel;
                return;
            }
            continue;
        }
        // Set before end_dialog, which handles only the laws and the response.
        if (result == MT_OK_RESPONSE) cycle.confirm = w.confirm;
        return end_dialog(cycle, w, result);
    }
}

}  // namespace brevel::secsrf
