// The fillet bridge of the section surface command: the Bridge Section
// option, the steps of each option, and for Match Tangents and Match
// Curvatures the creation under "drag temp mark" followed by the shape drag.
#include "surfaces_from_curves/secsrf_bridge.h"

#include <algorithm>
#include <iterator>
#include <span>

#include "frame/rebuild_options.h"
#include "frame/scope_guards.h"
#include "frame/undo_on_error.h"
#include "hxcore/om_object.h"
#include "hxdialog/gt.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/secsrf_parms.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/exp.h"
#include "hxsteps/secsrf_steps.h"
#include "hxundo/undo.h"
#include "surfaces_from_curves/secsrf_cycle.h"
#include "surfaces_from_curves/secsrf_drag_ui.h"
#include "surfaces_from_curves/secsrf_methods.h"
#include "surfaces_from_curves/secsrf_string_steps.h"
#include "surfaces_from_curves/skin_bplane.h"

namespace brevel::secsrf {
namespace {

// Runs the fillet bridge of the section surface command. The menu's option selects both the method
// number to store and the list of steps, and the steps collect their input into the cycle. For the
// two match options the feature is then created under an undo mark and given to the shape drag,
// whose answer decides whether it is kept, undone, or undone with the spine asked again. Swoop
// goes to its own cycle, and the other two options return once their steps are answered. The mark
// has to be set before the creation and disposed of on every way out, and the remembered settings
// carry the last option and match value into the next run.
enum BridgeOption { match_tangents = 1, match_curvatures = 2, inherit_shape = 3, swoop_option = 4, clay_sweeper = 5 };
// The creation method each option stores.
constexpr int kMethodOf[] = {0, 16, 21, 22, swoop_method, 24};
constexpr int kRebuildError = 672031;
constexpr int kRebuildErrorDialog = 444;

constexpr const char* first_faces = first_faces_cue;
constexpr const char* second_faces = second_faces_cue;
constexpr const char* first_face_string = first_face_string_cue;
constexpr const char* second_face_string = second_face_string_cue;
constexpr const char* spine_cue = spine_step_cue;

using K = StepKind;
// The spine has to stay the last entry: Back from the drag resumes at the last index, here 4 of 0
// to 4.
constexpr Step matched[] = {{K::face_set, first_faces, 0},  {K::string, first_face_string, 0},
                            {K::face_set, second_faces, 1}, {K::string, second_face_string, 1},
                            {K::optional_spine, spine_cue, -1}};
// Unlike the match options, this list has a required spine; only the ending shape curve may be
// left out.
constexpr Step inherited[] = {{K::face_set, first_faces, 0},
                              {K::string, first_face_string, 0},
                              {K::face_set, second_faces, 1},
                              {K::string, second_face_string, 1},
                              {K::string, "##01Section*Select starting shape curve", 2},
                              {K::optional_string, "##01Section*Select ending shape curve", 3},
                              {K::spine, spine_cue, -1}};
// The pivot carries the same slot, 2, as the sweeper shape curve, because it is placed on that
// string; the shape step must therefore come before it.
constexpr Step swept[] = {{K::string, "##01Section*Select pivot guide curve", 0},
                          {K::string, "##01Section*Select touch guide curve", 1},
                          {K::string, "##01Section*Select sweeper shape curve", 2},
                          {K::sweeper_pivot, nullptr, 2},
                          {K::spine, spine_cue, -1}};

std::span<const Step> steps_of_option(int option) {
    if (option == inherit_shape) return inherited;
    if (option == clay_sweeper) return swept;
    // Reached for both match options. Swoop never gets here, since its cycle starts before the
    // steps are looked up.
    return matched;
}

// The Bridge Section menu: the option chosen, or 0 with the answer below 5.
int ask_option(int& response) {
    int demo = 0;
    ck_modl_demo_flag(&demo);
    const C_MSG_s menu_title = C_MSG_title("Bridge Section*Choose option ");
    // The longer list begins with the same three entries, so the numbering of the options holds
    // for either menu.
    const C_MSG_s entries = C_MSG_entries(demo ? "Match Tangents*Match Curvatures*Inherit Shape*Swoop*Clay Sweeper*"
                                               : "Match Tangents*Match Curvatures*Inherit Shape*");
    int choice = remembered().bridge_option;
    int flags = 0;
    response = 0;
    gt101(&menu_title, &entries, &choice, &flags, &response);
    // Menu entries answer from 5 upwards: 5 is option 1, Match Tangents, and 7 is option 3,
    // Inherit Shape. Lower answers leave the remembered option unchanged and reach the caller
    // through the response.
    if (response < 5) return 0;
    remembered().bridge_option = response - 4;
    return response - 4;
}

// The match value the feature keeps; a short array answers what its method means.
int match_value_of(Norvik::FEATURE_RECORD* frec) {
    const Norvik::SECSRF_feature_parms* p = hx::secsrf::parms_of(frec);
    if (p == nullptr) return 1;
    const int* ints = static_cast<const int*>(p->i_values.elements);
    // Index 1 is where create_bridge puts the match value. With no such element, method 16 answers
    // -1 and other methods 1.
    if (ints != nullptr && p->i_values.length > 1) return ints[1];
    return p->creation_method == 16 ? -1 : 1;
}

// Step 5: the feature from the collected inputs (the temporary mark is set).
void create_bridge(Cycle& cycle, int option) {
    char tolerance_text[40] = {};
    EXP_format_value(distance_tolerance(), tolerance_text);
    // Flags 2 and 3 become 0 with a usable spine and 1 without. The representation is requested
    // only when the string holds at least one curve. If one already exists, the flags stay as they
    // were.
    if (cycle.spine_curve == nullptr) {
        int curves = 0;
        if (cycle.spine.strings != NULL_TAG) KI_colist(cycle.spine.strings, &curves);
        const bool has_spine = curves > 0 && spine_representation(cycle) != nullptr;
        cycle.ints[2] = cycle.ints[3] = has_spine ? 0 : 1;
    }
    mtStatusAreaImmediate("Creating section surface feature");
    // Match Tangents always stores -1; Match Curvatures takes the remembered value, which is 1 to
    // begin with.
    cycle.ints[1] = option == match_tangents ? -1 : remembered().bridge_match;
    REBUILD_data_s* rebuild = rebuild_record();
    // Frees the host's record on every way out, including an exception. It must live to the end of
    // the function because the error display below still reads it.
    ScopeExit free_rebuild([&rebuild] {
        if (rebuild) REBUILD_init_api_data(REBUILD_FREE, &rebuild);
    });
    if (rebuild) {
        // Both boundaries get the same continuity: 1 for Match Tangents, 2 for Match Curvatures.
        rebuild->boundary_continuity[0] = rebuild->boundary_continuity[1] = option == match_tangents ? 1 : 2;
        validate_ssf_rb_data(rebuild);
    }
    double unread[SECSRF_real_values] = {};
    cycle.feature = nullptr;
    SECSRF_create_frec(cycle.method, cycle.section_type, tolerance_text, 0, "", nullptr, nullptr, nullptr,
                       cycle.strings, cycle.faces[0], cycle.face_count[0], cycle.faces[1], cycle.face_count[1], 0,
                       cycle.spine_curve, cycle.ints, cycle.reals, rebuild, &cycle.feature, unread, &cycle.error);
    // Success without a feature is turned into an error, so that the caller only has to test the
    // error code.
    if (cycle.error == 0 && cycle.feature == nullptr) cycle.error = FREC_ERR_NO_FEATURE;
    if (cycle.error == 0) return;
    cycle.feature = nullptr;
    // The rebuild display is used only for its own error code and when at least one direction was
    // really rebuilt; other failures go to the general message.
    const bool rebuilt = rebuild && (rebuild->rebuild_type[0] != 0 || rebuild->rebuild_type[1] != 0);
    if (rebuilt && cycle.error == kRebuildError)
        MODL_refit_ui_disp_rb_err(kRebuildErrorDialog, rebuild);
    else
        cmerr(cycle.error);
}

// Tells the caller's loop whether to leave or to run the steps again from the spine.
enum class After { done, ask_spine_again };

// Steps 5 to 7 for Match Tangents and Match Curvatures.
After create_and_drag(Cycle& cycle, int option, std::span<const Step> steps) {
    int mark = 0;
    CMERR_set_temp_undo_mark(&mark, "drag temp mark");
    // The creation reports host errors in cycle.error and returns normally, so that case is undone
    // separately below.
    brevel::undo_on_error([&] { create_bridge(cycle, option); }, [&] { CMERR_undo_and_delete_mark(&mark); });
    if (cycle.error != 0) {
        CMERR_undo_and_delete_mark(&mark);
        forget_spine_representation(cycle);
        cycle.response = response_failed;
        let_go_of_selections(cycle, steps, true);
        return After::done;
    }
    // Shifts the drag's answer onto the classic responses: -4 becomes 1 (Back), -3 becomes 2
    // (Cancel) and -2 becomes 3 (OK).
    cycle.response = SECSRF_drag(cycle.feature, 0) + 5;
    if (cycle.response == response_back || cycle.response == response_cancel) {
        CMERR_undo_and_delete_mark(&mark);
        // The undo has taken the feature away, so the pointer is cleared before anything can use
        // it.
        cycle.feature = nullptr;
        forget_spine_representation(cycle);
        if (cycle.response == response_back) {
            // Back lets go of the spine alone, keeping the faces and strings for the next attempt,
            // whereas Cancel releases the selections of all steps.
            SECSRF_unselect_profile(&cycle.spine);
            return After::ask_spine_again;
        }
        let_go_of_selections(cycle, steps, true);
        return After::done;
    }
    // The drag was accepted: the mark goes but the feature stays, unlike the undo calls above.
    UNDO_QJ_delete_to_mark(mark, nullptr);
    // Both pointers are checked before the parameters are read back, since the drag may have
    // changed the feature.
    if (OM_valid_pointer(cycle.feature) && OM_valid_pointer(FREC_ask_parms_of_frec(cycle.feature)))
        remembered().bridge_match = match_value_of(cycle.feature);
    cycle.response = response_ok;
    return After::done;
}

}  // namespace

int two_points_fillet_cubic(Cycle& cycle) {
    for (int set = 0; set < 2; ++set) cycle.faces[set] = nullptr, cycle.face_count[set] = 0;
    cycle.error = 0;
    for (;;) {
        int response = 0;
        const int option = ask_option(response);
        if (option == 0) {
            cycle.response = response;
            return 0;
        }
        cycle.method = kMethodOf[option];
        if (option == swoop_option) return create_swoop(cycle);
        // Refilled each time an option is chosen, so shape values from an earlier attempt do not
        // carry over. It comes before the steps because the pivot step writes into value 0.
        std::fill_n(cycle.reals, 6, 0.5);
        const std::span<const Step> steps = steps_of_option(option);
        std::size_t first = 0;
        for (;;) {
            run_steps(cycle, steps, first);
            if (cycle.response != response_ok) break;
            if (option == inherit_shape || option == clay_sweeper) return 0;
            if (create_and_drag(cycle, option, steps) == After::done) return 0;
            // Resuming here keeps the earlier answers: with the five match steps, run_steps starts
            // again at index 4.
            first = steps.size() - 1;  // the spine step
        }
        // Back at the first step asks the option again, except for the clay
        // sweeper, whose Back goes to the command.
        if (cycle.response != response_back || option == clay_sweeper) return 0;
    }
}

}  // namespace brevel::secsrf
