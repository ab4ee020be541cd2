// The section surface command read as its cycle: options, settings of the
// cycle, the method's steps under the cycle's mark, the host's creation,
// what the user is told, and the end of the cycle.
#include "surfaces_from_curves/secsrf_ui_create.h"

#include "brevel_release.h"

#include <cstring>
#include <exception>

#include "frame/host_exceptions.h"
#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxdisplay/dss_refresh.h"
#include "hxentity/entity_query.h"
#include "hxentity/kernel_interface.h"
#include "hxentity/qx.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/fmi.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxmodel/secsrf_feature.h"
#include "hxmodelgeom/law.h"
#include "hxpartdoc/exp.h"
#include "surfaces_from_curves/secsrf_methods.h"
#include "surfaces_from_curves/secsrf_parm_steps.h"
#include "surfaces_from_curves/secsrf_swoop.h"

namespace brevel::secsrf {
namespace {

constexpr int solid_body_type = 5601;
constexpr int bspline_surface_type = 4006;

// Methods whose sections have no apex curve.
bool has_apex(int method) { return method != 4 && method != 5 && method != 12; }
// For these selectors settle_cycle replaces a conic section type with the cubic one.
bool makes_cubic(int selector) { return selector == 15 || selector == 16 || selector == swoop_selector; }
// These two selectors start with ints[1] at 0, may ask the user to confirm a solution, and show
// the profile direction once the feature is made.
bool is_tangent(int selector) { return selector == 18 || selector == 19; }
// For the other selectors create_feature passes an empty rho text.
bool has_rho(int selector) { return selector == 5 || selector == 6 || selector == 10; }

}  // namespace

// Returns a record that the caller must free with REBUILD_FREE, or null when the host gives none.
// Until rebuild choices have been made, the host's initial values stay, apart from the boundary
// continuity set at the end.
REBUILD_data_s* rebuild_record() {
    REBUILD_data_s* record = nullptr;
    if (REBUILD_init_api_data(REBUILD_CREATE, &record) != 0 || record == nullptr) return nullptr;
    const RebuildChoices& c = remembered().rebuild;
    if (c.made) {
        for (int d = 0; d < 2; ++d) {
            record->rebuild_type[d] = c.rebuild_type[d];
            record->degree[d] = c.degree[d];
            record->max_degree[d] = c.max_degree[d];
            record->max_segments[d] = c.max_segments[d];
        }
        for (int t = 0; t < 3; ++t) {
            record->tolerance[t] = c.tolerance[t];
            // The old text is freed only once the copy exists, so a failed copy leaves the record
            // with the text it had.
            if (char* text = SM_string_copy(c.text[t])) {
                SM_free(record->tolerance_text[t]);
                record->tolerance_text[t] = text;
            }
        }
    }
    record->boundary_continuity[0] = record->boundary_continuity[1] = 1;
    return record;
}

namespace {

void free_face_sets(Cycle& cycle) {
    for (int set = 0; set < 2; ++set) {
        // The count tells whether there is an array to free. Pointer and count are then cleared
        // together, so a second call finds nothing to do.
        if (cycle.face_count[set] > 0) SM_free(cycle.faces[set]);
        cycle.faces[set] = nullptr;
        cycle.face_count[set] = 0;
    }
}

// The strings' lists: the feature has what it needs of them.
void free_strings(Cycle& cycle) {
    // A slot is freed only when it is usable and holds a string list; all slots are then reset,
    // whether or not they were freed.
    for (CMP_profile_s& slot : cycle.strings)
        if (hx::profile::usable(&slot) && slot.strings != NULL_TAG) CMP_free_cmp_profile(&slot);
    if (hx::profile::usable(&cycle.spine) && cycle.spine.strings != NULL_TAG) CMP_free_cmp_profile(&cycle.spine);
    for (CMP_profile_s& slot : cycle.strings) slot = {};
    cycle.spine = {};
}

// Back or Cancel: the cycle's changes go, or only its mark.
void leave_mark(Cycle& cycle, int& mark) {
    // A mark of 0 has been dealt with already. Clearing it at the end keeps the exception handler
    // in run_cycle from undoing the same mark twice.
    if (mark == 0) return;
    // Without rollback the mark alone is removed and the model keeps its changes. A swoop cycle
    // starts that way until its rectangle dialog has returned.
    if (cycle.rollback)
        CMERR_undo_and_delete_mark(&mark);
    else
        UNDO_QJ_delete_to_mark(mark, nullptr);
    mark = 0;
}

void create_feature(Cycle& cycle) {
    char tolerance_text[40] = {};
    char rho_text[40] = {};
    EXP_format_value(distance_tolerance(), tolerance_text);
    if (has_rho(cycle.selector)) EXP_format_value(cycle.rho_value, rho_text);
    // The cycle owns this profile and may hand the same one out again, so it is not deleted here;
    // forget_spine_representation does that.
    CM_profile* spine = spine_representation(cycle);
    mtStatusAreaImmediate("Creating section surface feature");
    REBUILD_data_s* rebuild = rebuild_record();
    // The guard reads rebuild by reference when the scope ends, and a null record needs no
    // freeing.
    ScopeExit free_rebuild([&rebuild] {
        if (rebuild) REBUILD_init_api_data(REBUILD_FREE, &rebuild);
    });
    double unread[SECSRF_real_values] = {};
    SECSRF_create_frec(cycle.method, cycle.section_type, tolerance_text, cycle.rho_method, rho_text, cycle.rho_law,
                       cycle.radius_law, cycle.angle_law, cycle.strings, cycle.faces[0], cycle.face_count[0],
                       cycle.faces[1], cycle.face_count[1], cycle.side, spine, cycle.ints, cycle.reals, rebuild,
                       &cycle.feature, unread, &cycle.error);
    // Success without a feature is turned into an error, so the caller has just cycle.error to
    // test.
    if (cycle.error == 0 && cycle.feature == nullptr) cycle.error = FREC_ERR_NO_FEATURE;
}

// Methods 18 and 19 with "Confirm - if multiple solutions": the solution
// the user accepts goes into the integer block.
void confirm_solution(Cycle& cycle) {
    CM_profile* spine = spine_representation(cycle);
    // The start profile is made for this one call and deleted by the guard below, unlike the
    // spine, which stays cached in the cycle.
    CM_profile* start = CMP_set_cm_from_cmp(&cycle.strings[0], 0, 0, nullptr, distance_tolerance(), 1);
    ScopeExit delete_start([start] {
        if (start) CMP_delete_profile(1, nullptr, start);
    });
    const bool linear = cycle.selector == 18;
    // Selector 18 traces in mode 0 with the angle law. Selector 19 uses the radius law, in mode 2
    // when the side is -1 and in mode 1 otherwise.
    const int mode = linear ? 0 : cycle.side == -1 ? 2 : 1;
    double tolerance = distance_tolerance();
    const int solution = SECSRF_conf_trace(mode, &tolerance, linear ? cycle.angle_law : cycle.radius_law, spine, start,
                                           1, cycle.face_count[0], cycle.faces[0], &cycle.response);
    // Any answer other than OK leaves ints[1] alone, and run_cycle then drops the mark and creates
    // nothing.
    if (cycle.response == response_ok) cycle.ints[1] = solution;
}

void extract_apex_curves(tag_t body) {
    tag_t* faces = nullptr;
    int count = 0;
    QX_body_ask_faces_sm(body, &count, &faces);
    ScopeExit free_faces([&faces] { SM_free(faces); });
    for (int i = 0; i < count; ++i) {
        int type = 0;
        // A face of another type, or one whose type cannot be read, is skipped, and the remaining
        // faces are still tried.
        if (QX_face_ask_type(faces[i], &type) != 0 || type != bspline_surface_type) continue;
        tag_t curve = NULL_TAG;
        if (APEX_extract_apex_curve(faces[i], 1, &curve) == 0 && curve != NULL_TAG) DSS_REGEN_regen_object(curve);
    }
}

void tell_what_was_made(Cycle& cycle, bool apex_curves) {
    const tag_t body = FREC_ask_top_target_of_frec(cycle.feature);
    if (body != NULL_TAG) {
        int type = 0;
        KI_enbyty(body, &type);
        mtStatusArea(type == solid_body_type ? "Solid body created" : "Sheet body created");
        if (apex_curves) extract_apex_curves(body);
    }
    if (is_tangent(cycle.selector)) SECSRF_display_profile_dir(&cycle.spine, cycle.feature, -1);
}

// The settings of one cycle: the selector and the mark's name; false when
// the remembered palette position names no method.
bool settle_cycle(Cycle& cycle, bool swoop_mode, bool& apex_curves, const char*& mark_name) {
    Settings& s = remembered().settings;
    if (swoop_mode) {
        s.apex_curve = 0;
        // The saved swoop degree sets both values: mode 0 gives fitting type 0 and section type 1,
        // mode 1 gives 1 and 2. They are written to the remembered settings, so the next options
        // dialog shows them.
        s.fitting_type = SECSRF_ask_swoop_deg_mode() == 0 ? 0 : 1;
        s.section_type = s.fitting_type + 1;
        cycle.selector = swoop_selector;
        mark_name = "Swoop";
    } else {
        const Method* m = method_at_palette(s.palette);
        if (m == nullptr) return false;
        cycle.selector = m->number;
        mark_name = "Section";
    }
    // The selector is what the steps table and the tests above go by, while the method is what the
    // host is given; they differ for swoop.
    cycle.method = cycle.selector == swoop_selector ? swoop_method : cycle.selector;
    apex_curves = s.apex_curve != 0 && has_apex(cycle.selector);
    // The change is made in the remembered settings, so it outlasts this cycle.
    if (makes_cubic(cycle.selector) && s.section_type == section_conic) s.section_type = section_cubic;
    cycle.section_type = s.section_type;
    cycle.ints[0] = s.fitting_type;
    cycle.rho_method = 0;
    cycle.error = 0;
    // Swoop starts without rollback, and create_swoop turns it on after the rectangle dialog.
    cycle.rollback = cycle.selector != swoop_selector;
    if (is_tangent(cycle.selector)) cycle.ints[1] = 0;
    return true;
}

// The reals and most of the integer block are left alone, so the values of the last cycle serve as
// starting values. Face sets need no reset because the end of the previous cycle cleared them.
void reset_inputs(Cycle& cycle) {
    for (auto& s : cycle.strings) s = {};
    cycle.spine = {};
    cycle.rho_law = cycle.radius_law = cycle.angle_law = nullptr;
    cycle.feature = nullptr;
    cycle.side = 1;
    cycle.confirm = 0;
    cycle.response = response_ok;
}

enum class Next { cycle, end };

// One cycle from the settings to its end.
Next run_cycle(Cycle& cycle, bool swoop_mode) {
    reset_inputs(cycle);
    bool apex_curves = false;
    const char* mark_name = nullptr;
    // A position that names no method starts nothing.
    if (!settle_cycle(cycle, swoop_mode, apex_curves, mark_name)) return Next::end;
    const Method* method = method_of_number(cycle.selector);
    UndoButtonLock locked;
    int mark = CMERR_set_undo_mark(mark_name);
    // Runs on every way out after the mark is set, exceptions included. The spine is forgotten
    // before the undeleted ones are retried, since a failed deletion puts it on that list.
    ScopeExit end_of_cycle([&cycle] {
        free_face_sets(cycle);
        free_strings(cycle);
        forget_spine_representation(cycle);
        delete_undeleted_spines(cycle);
        cycle.error = 0;
    });
    try {
        // A selector without steps is reported like steps that could not run, and ends the
        // command.
        const int status = method && method->steps ? method->steps(cycle) : FMI_ERR_NO_METHOD;
        if (status != 0) {
            // Steps that cannot run end the command with the host's report.
            cmerr(status);
            cycle.rollback = true;
            leave_mark(cycle, mark);
            return Next::end;
        }
        // Swoop mode has no options dialog to go back to, so Back ends the command as Cancel does.
        if (cycle.selector == swoop_selector && cycle.response == response_back) cycle.response = response_cancel;
        if (cycle.response == response_back || cycle.response == response_cancel || cycle.response == response_failed) {
            leave_mark(cycle, mark);
            // Back and failure lead to another cycle, which in options mode opens the options
            // dialog again; Cancel ends the command.
            return cycle.response == response_cancel ? Next::end : Next::cycle;
        }
        if (is_tangent(cycle.selector) && cycle.confirm != 0) {
            confirm_solution(cycle);
            if (cycle.response != response_ok) {
                leave_mark(cycle, mark);
                return cycle.response == response_cancel ? Next::end : Next::cycle;
            }
        }
        // Swoop steps have made their feature already; for steps that set none, the feature is
        // created here from the collected inputs.
        if (cycle.feature == nullptr) {
            create_feature(cycle);
            if (cycle.error != 0) {
                cmerr(cycle.error);
                // A failed creation is undone directly, whatever the rollback flag says, and the
                // user gets another cycle.
                CMERR_undo_and_delete_mark(&mark);
                return Next::cycle;
            }
        }
        forget_spine_representation(cycle);
        tell_what_was_made(cycle, apex_curves);
    } catch (...) {
        // The exception is held before the undo, which may throw as well. The inner handler logs
        // that second error, so the first one is the one passed on to the host.
        std::exception_ptr held = std::current_exception();
        try {
            if (mark != 0) CMERR_undo_and_delete_mark(&mark);
        } catch (...) {
            log_dropped_host_error();
        }
        rethrow_as_host(held, __FILE__, __LINE__);
    }
    return Next::cycle;
}

}  // namespace

// One instance lives as long as the program, which is how settings carry over from one run of the
// command to the next.
Remembered& remembered() {
    static Remembered r;
    return r;
}

double distance_tolerance() { return srfc1.distance_tolerance; }

CM_profile* spine_representation(Cycle& cycle) {
    // Built on first use and then reused until forgotten. An empty spine gives null and is looked
    // at again on the next call, so whoever changes the spine must forget the old representation
    // first.
    if (cycle.spine_curve == nullptr && !hx::profile::strings_of(&cycle.spine).empty())
        cycle.spine_curve = CMP_set_cm_from_cmp(&cycle.spine, 0, 0, nullptr, distance_tolerance(), 1);
    return cycle.spine_curve;
}

void forget_spine_representation(Cycle& cycle) {
    // A profile the host would not delete is kept on a list and tried once more at the end of the
    // cycle; the pointer is cleared either way.
    if (cycle.spine_curve && CMP_delete_profile(1, nullptr, cycle.spine_curve) != 0)
        cycle.undeleted_spines.push_back(cycle.spine_curve);
    cycle.spine_curve = nullptr;
}

void delete_undeleted_spines(Cycle& cycle) {
    for (CM_profile* spine : cycle.undeleted_spines) CMP_delete_profile(1, nullptr, spine);
    cycle.undeleted_spines.clear();
}

}  // namespace brevel::secsrf

void SECSRF_cre_option_menu(int swoop_mode) {
    using namespace brevel::secsrf;
    brevel::HelpContext help("DSN_fff_section", brevel::HelpContext::primary);
    brevel::UndoButtonSetting undo_button(true);
    // The cycle lives outside the loop, so its reals start at 0.5 for the first cycle and later
    // ones begin from the values last used.
    Cycle cycle;
    for (double& r : cycle.reals) r = 0.5;
    for (;;) {
        // Checked on each round, since a cycle may have left the undo button locked.
        if (!undo_is_unlocked()) unlock_undo_button();
        if (swoop_mode == 0) {
            int response = MT_CANCEL_RESPONSE;
            ask_creation_options(remembered().settings, response);
            if (response == MT_CANCEL_RESPONSE || response == MT_BACK_RESPONSE) break;
        }
        if (run_cycle(cycle, swoop_mode != 0) == Next::end) break;
    }
}

void SECSRF_cre_swoop_menu() { SECSRF_cre_option_menu(1); }

#ifdef BREVEL_EARLIER_RELEASE
void SECSRF_create_menu() { SECSRF_cre_option_menu(0); }
#endif
