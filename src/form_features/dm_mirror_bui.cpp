// Mirror Feature. Step 0 takes the features to mirror (picked, or moved with
// the member lists), step 1 the plane (picked, or made with "Plane Method").
// Apply makes a mirror and keeps the dialog open with fresh candidates; an
// edit replaces the mirror's features and plane.
#include "form_features/dm_mirror_bui.h"

#include <string>

#include "form_features/fset_ui_imbedded.h"
#include "frame/steps_engine_link.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/uifw.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/frec_relations.h"
#include "hxgeom/dplane.h"
#include "hxmessages/messages.h"
#include "hxmodel/dm_mirror.h"
#include "hxmodel/feature_kinds.h"
#include "hxmodel/reorder.h"
#include "hxmodel/sheet_body_queries.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxsteps/ui_steps.h"
#include "hxsteps/ui_steps_lists.h"
#include "hxsteps/ui_steps_options.h"

using Norvik::FEATURE_RECORD;

namespace brevel::form_features {
namespace {

constexpr const char* kBitmap = "mirror_pattern.zbm";
constexpr int kDialogId = 5487;
// Items 0 to 7 belong to the engine and this box. The item count given to the engine,
// FSET_dialog_ask_num_item() + 8, depends on this index being 7.
constexpr int kPlaneMethodItem = 7;
// plane_method_cb ends the event loop with this code, and the engine finds create_plane under the
// same code in the actions table of init_dialog_items, so both must use it.
constexpr int kCreatePlaneAction = 7;
constexpr int kPlaneDialogMethod = 4;  // "Plane": the plane dialog over the step dialog
enum Step { FEATURES, PLANE };

// The position is the method number: the radio box writes it to plane_method, and index 4,
// "Plane", must stay equal to kPlaneDialogMethod. kPlaneBitmaps runs parallel, and
// init_dialog_items passes the count 5 by hand.
constexpr const char* kPlaneMethods[] = {"Select Plane", "Set to XY Plane", "Set to YZ Plane", "Set to XZ Plane",
                                         "Plane"};
constexpr const char* kPlaneBitmaps[] = {"select_plane", "plane_xcyc_2_lc", "plane_yczc_2_lc", "plane_xczc_2_lc",
                                         "datumplane_dialog_lc"};
constexpr const char* kFilterLabels[] = {"Feature", "Plane"};

// Kept across the engine's callbacks of one run.
struct MirrorCommand {
    int plane_method = 0;
    tag_t plane = NULL_TAG;
    // Null until the engine first refreshes the dialog; apply_mirror renews the lists only when it
    // is set.
    DLG_cb_data_s* dialog = nullptr;
};

// A single state shared by every run, so DM_mirror_pattern_menu resets it before it sets up the
// engine. Being static, it also outlives the radio box that writes straight into plane_method.
MirrorCommand& command() {
    static MirrorCommand c;
    return c;
}

using EngineLink = brevel::StepsEngineLink<FSET_data_ui_t>;

// The engine holds what link.data() gave it, not the FSET_data_ui_t itself, so its pointer must go
// through EngineLink and must not be cast directly.
FSET_data_ui_t* data_of(UI_STEPS_data_p steps) { return &EngineLink::record(UI_STEPS_ask_appl_data(steps)); }

// Rebuilds the list from the part as it is now: once before the engine is set up and again after
// each successful apply.
void set_candidates(FSET_data_ui_t* data) {
    SM_free(data->candidates);
    // Cleared before the new list is asked for: a host error raised there would otherwise leave
    // the old pointer for the caller's tidy guard to free a second time.
    data->candidates = nullptr;
    data->n_candidates = 0;
    const std::vector<FEATURE_RECORD*> found = mirror_candidates(data->frec);
    for (FEATURE_RECORD* f : found) {
        // The array grows one entry at a time, as the host's lists do.
        auto* grown = static_cast<FEATURE_RECORD**>(SM_realloc(data->candidates, (data->n_candidates + 1) * sizeof(FEATURE_RECORD*)));
        // The result is checked before it replaces data->candidates. With two entries held and no
        // room for a third, the array of two stays reachable and is still freed by the tidy guard.
        if (grown == nullptr) ERROR_raise(__FILE__, __LINE__, ERROR_INTERNAL_CODE, "no memory for the candidates");
        data->candidates = grown;
        data->candidates[data->n_candidates++] = f;
    }
}

// Rules (a) to (c) and (e) of the candidates: what may be mirrored at all.
bool may_be_mirrored(FEATURE_RECORD* f) {
    // One of these four kinds is enough here, while the conditions in the return must all hold.
    const bool has_shape = BREF_frec_lives_on_bref(f) || FSET_frec_is_a_group(f) || CF_is_a_control_frec(f) ||
                           THD_is_symb_thd_frec(f);
    // A DM_instance feature passes even when FREC_can_be_copied refuses it.
    return has_shape && FREC_is_browseable(f) &&
           (FREC_can_be_copied(f) || FREC_parms_is_a(FREC_ask_parms_of_frec(f), Norvik::DM_instanceClassId)) &&
           !mirror__smd_frec_has_multiple_tool_bodies(f);
}

// A null mirror, meaning a new one, excludes nothing. In an edit only the answer -1, f before the
// mirror, lets f through, so an answer of 0 counts as after.
bool after_mirror(FEATURE_RECORD* f, FEATURE_RECORD* mirror) { return mirror && FREC_sort_frecs(f, mirror) != -1; }

// Copies the chosen set into an array the host calls can take, skipping members that are not
// feature records. A list not yet created gives an empty result.
std::vector<FEATURE_RECORD*> chosen_features(const FSET_data_ui_t* data) {
    std::vector<FEATURE_RECORD*> out;
    if (data->in_list == nullptr) return out;
    for (Norvik::OM::Object* o : *data->in_list)
        if (auto* f = dynamic_cast<FEATURE_RECORD*>(o)) out.push_back(f);
    return out;
}

// --- plane ---------------------------------------------------------------------

// Makes a plane by the chosen method and puts its body into the current
// step. Answers 0 so that the engine shows the dialog again.
int create_plane(UI_STEPS_data_p steps) {
    // Stays null when no plane is made; the step's selection is then left as it was.
    FEATURE_RECORD* feature = nullptr;
    if (UI_DPLANE_CONSTR_create_plane_or_dplane(command().plane_method, CONTEXT_ask_work_part(), 1, nullptr, &feature,
                                                true) == MT_OK_RESPONSE &&
        feature != nullptr)
        UI_STEPS_add_object_to_sel_list(steps, UI_STEPS_ask_step(steps), FREC_ask_body_eid_p(feature));
    return 0;
}

int plane_method_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s* value) {
    // Stored first because create_plane reads it from the command. For method 4 that happens only
    // after this callback has returned and the event loop has ended.
    command().plane_method = value->integer;
    if (value->integer == kPlaneDialogMethod)
        mtEndEventLoop(dialog, kCreatePlaneAction);
    else
        create_plane(static_cast<UI_STEPS_data_p>(client_data));
    return 1;
}

// --- engine callbacks ------------------------------------------------------------

int set_feature_filter(UI_STEPS_data_p steps, int) {
    // The member-list code gets at the engine through this handle. The filter itself narrows
    // nothing: filter_object decides which features may be picked.
    data_of(steps)->steps = steps;
    return 0;
}

int set_plane_filter(UI_STEPS_data_p, int) { return 0; }

int init_dialog_items(UI_STEPS_data_p steps) {
    FSET_data_ui_t* data = data_of(steps);
    // The box is bound to this field, so each dialog opens on "Select Plane".
    command().plane_method = 0;
    UI_STEPS_set_dialog_id(steps, 0);
    MT_item_s* items = nullptr;
    int count = 0;
    UI_STEPS_ask_items(steps, &items, &count);
    mtVaAddItems(MT_RADIO_BOX_ITEM, &items[kPlaneMethodItem], &command().plane_method, "Plane Method", 5, kPlaneMethods, 0);
    items[kPlaneMethodItem].choice_bitmaps = kPlaneBitmaps;
    FSET_dialog_set_item(items, kPlaneMethodItem, data, data->frec, "Features in Mirror");
    // An edit shows what the mirror has now: the inputs DM_mirror_pattern_menu put in the chosen
    // list, and the mirror's plane.
    if (data->frec) {
        std::vector<tag_t> tags;
        for (FEATURE_RECORD* f : chosen_features(data)) tags.push_back(f->Tag());
        UI_STEPS_set_selected_array(steps, FEATURES, tags.data(), static_cast<int>(tags.size()));
        // Either lookup may give NULL_TAG. The plane step then starts empty, and check_input
        // withholds OK until a plane is picked.
        const tag_t fref = DM_mirror_ask_plane_fref(data->frec);
        const tag_t plane = fref != NULL_TAG ? FREF_ask_face_of_fref(fref) : NULL_TAG;
        if (plane != NULL_TAG) UI_STEPS_set_selected_array(steps, PLANE, &plane, 1);
        return 0;
    }
    // Reached only for a new mirror. The callback and the action belong together: method 4 ends
    // the event loop with a code that the table below must know.
    mtVaAddExtendedAttributes(-2, 1, &items[kPlaneMethodItem], 9, 2, 9, 3, 5, 13, &plane_method_cb, steps, 0, 0, 0);
    static const UI_STEPS_appl_action_s actions[] = {{kCreatePlaneAction, nullptr, &create_plane}};
    UI_STEPS_setup_appl_actions(steps, actions, 1);
    return 0;
}

// The engine calls this as its run ends, also while a host error leaves
// the run: the clean-up is best-effort then, its own error dropped.
void close_member_lists(void* appl_data) {
    FSET_data_ui_t* data = EngineLink::freeing(appl_data);
    if (data == nullptr) return;  // the command is gone and ended its lists itself
    // Closing remembers nothing: the filter and toggles are kept at OK and Apply.
    try {
        FSET_dialog_cancel(data);
    } catch (...) {
        // The error stops here because this may run while another one is unwinding the stack,
        // where a second exception escaping would terminate the program.
        brevel::log_dropped_host_error();
    }
}

logical ask_item_sensitivity(UI_STEPS_data_p, int item) { return FSET_dialog_ask_sensitivity(item) != 0; }

logical filter_object(UI_STEPS_data_p steps, tag_t object) {
    FEATURE_RECORD* f = MOD_UI_ask_frec_of_disp_entity(object);
    // An object without a feature passes in both steps; if it is picked in the feature step,
    // selection_changed skips it.
    if (f == nullptr) return true;
    FEATURE_RECORD* mirror = data_of(steps)->frec;
    if (UI_STEPS_ask_step(steps) == PLANE) {
        // For a new mirror the step's mask is the only limit on planes. In an edit, a plane whose
        // maker sorts after the mirror is refused, since the mirror cannot rest on a later
        // feature.
        if (mirror == nullptr) return true;
        FEATURE_RECORD* maker = FREF_ask_frec_of_fref(MOD_UI_ask_fref_of_disp_entity(object));
        return !(maker && FREC_sort_frecs(maker, mirror) == 1);
    }
    // The same tests as in mirror_candidates, so the graphics window and the candidate list offer
    // the same features. A change to one must be made in the other.
    return f != mirror && may_be_mirrored(f) && !after_mirror(f, mirror);
}

void store_plane(UI_STEPS_data_p, tag_t object) { command().plane = object; }

void store_dialog(DLG_cb_data_s* dialog, UI_STEPS_data_p) { command().dialog = dialog; }

// The fallback serves tags that are features themselves, such as those init_dialog_items selects
// in step 0 for an edit.
FEATURE_RECORD* feature_or_self(tag_t object) {
    FEATURE_RECORD* f = MOD_UI_ask_frec_of_disp_entity(object);
    return f ? f : FREC_ask_frec_of_tag(object);
}

// Picks and releases of step 0 move features in and out of the chosen list;
// the plane step's picks are no features to mirror.
void selection_changed(UI_STEPS_data_p steps, SEL_list_p added, SEL_list_p removed) {
    if (FSET_dialog_is_syncing() || UI_STEPS_ask_step(steps) != FEATURES) return;
    FSET_data_ui_t* data = data_of(steps);
    DLG_cb_data_s* dialog = UI_STEPS_ask_dialog_data(steps);
    // Releases are handled before picks, so a feature found in both lists ends up chosen.
    if (removed && removed->count > 0) {
        for (tag_t t : hx::selection::tags_of(removed)) {
            FEATURE_RECORD* f = feature_or_self(t);
            if (f == nullptr) continue;
            // A feature can be in the chosen list, the picked set or both, and has to leave each;
            // the box is redrawn once, after the loop.
            if (OM_is_member_of_set(data->in_list, f)) OM_remove_from_set(data->in_list, f);
            if (OM_is_member_of_set(data->picked, f)) OM_remove_from_set(data->picked, f);
        }
        FSET_dialog_update_feature_box(dialog, data);
    }
    if (added)
        for (tag_t t : hx::selection::tags_of(added))
            if (FEATURE_RECORD* f = MOD_UI_ask_frec_of_disp_entity(t)) FSET_dialog_add_feature(&f, 1, dialog, data);
    mtClearStatusArea();
}

// Features are checked before the plane. With a null step the answer is only yes or no; otherwise
// a refusal also names the step to go to. Two features and no plane give "No Mirror Plane" and
// step 1.
logical check_input(UI_STEPS_data_p steps, int* step, int*, const char** message, int*) {
    if (OM_sizeof_set(data_of(steps)->in_list) > 0) {
        const tag_t plane = UI_STEPS_ask_selected_object(steps, PLANE);
        if (plane != NULL_TAG) {
            command().plane = plane;
            return true;
        }
        if (step) {
            *message = "No Mirror Plane";
            *step = PLANE;
        }
        return false;
    }
    if (step) {
        *message = "No Features";
        *step = FEATURES;
    }
    return false;
}

int apply_mirror(UI_STEPS_data_p steps) {
    FSET_data_ui_t* data = data_of(steps);
    std::vector<FEATURE_RECORD*> features = chosen_features(data);
    const tag_t plane = UI_STEPS_ask_selected_object(steps, PLANE);
    const tag_t fref = MOD_UI_ask_fref_of_disp_entity(plane);
    const tag_t reference = fref != NULL_TAG ? fref : plane;  // a datum plane has no face reference
    const std::string handle = std::to_string(plane);
    // Kept here because closing the dialog remembers nothing.
    remember_settings(data);
    if (data->frec) {
        write_feature_journal("MODIFY_MIRROR_FEATURES " + proper_feature_name(data->frec) + " " + handle + " ", features);
        // Features are replaced before the plane. A nonzero code from either call is returned at
        // once, and the lists are not renewed.
        if (int code = DM_instance_replace_input_frec(data->frec, features.data(), static_cast<int>(features.size())))
            return code;
        if (int code = DM_mirror_replace_dplane(data->frec, reference)) return code;
    } else {
        // The update runs inside the try as well, so an error in building the new mirror also
        // becomes a code for the engine.
        try {
            write_feature_journal("MIRROR_FEATURES " + handle + " ", features);
            DM_create_mirror_pattern(features.data(), static_cast<int>(features.size()), reference, 0);
            UPDATE_do_update_no_message();
        } catch (const Norvik::Error::Exception& e) {
            return e.askCode();  // the engine reports it; the features stay chosen
        }
    }
    // The apply may have changed the part's features, and the new mirror may itself be a
    // candidate, so the list is computed again before the dialog shows it.
    if (command().dialog) {
        set_candidates(data);
        FSET_dialog_re_init(command().dialog, data);
    }
    return 0;
}

const UI_STEPS_functions_s& functions() {
    // Built on first use and static, so the address handed to the engine stays valid for the whole
    // run.
    static const UI_STEPS_functions_s table = [] {
        UI_STEPS_functions_s f;
        f.apply_cb = &apply_mirror;
        f.create_dialog_cb = &init_dialog_items;
        f.free_data_cb = &close_member_lists;
        f.item_sensitivity_cb = &ask_item_sensitivity;
        f.sel_filter_cb = &filter_object;
        f.select_cb = &store_plane;
        f.ok_sensitivity_cb = &check_input;
        f.multi_select_cb = &selection_changed;
        f.dialog_refresh_cb = &store_dialog;
        return f;
    }();
    return table;
}

}  // namespace

// Keeps the order of the host's sorted list. A null mirror gives every feature that may be
// mirrored; otherwise only those before the mirror.
std::vector<FEATURE_RECORD*> mirror_candidates(FEATURE_RECORD* mirror) {
    std::vector<FEATURE_RECORD*> found;
    int count = 0;
    FEATURE_RECORD** frecs = nullptr;
    CM_sort_feature_record_list(CONTEXT_ask_work_part(), &count, &frecs);
    // Frees the array even when one of the tests below raises a host error; the features in it are
    // not freed.
    brevel::ScopeExit free_list([&frecs] { SM_free(frecs); });
    for (int i = 0; i < count; ++i)
        if (may_be_mirrored(frecs[i]) && !after_mirror(frecs[i], mirror)) found.push_back(frecs[i]);
    return found;
}

}  // namespace brevel::form_features

using namespace brevel::form_features;

int DM_mirror_pattern_menu(FEATURE_RECORD* mirror, int* response) {
    FSET_data_ui_t data{};
    data.frec = mirror;
    // The engine's close routine ends the member lists; when the run never
    // starts (a host error while it is set up) this does, and finds nothing
    // left to end otherwise.
    brevel::ScopeExit tidy([&data] {
        // The member lists are ended before the candidates they were given are freed.
        FSET_dialog_cancel(&data);
        SM_free(data.candidates);
    });
    set_candidates(&data);
    if (mirror) {
        // The features the mirror copies fill the chosen list before the engine is set up.
        int n = 0;
        FEATURE_RECORD** inputs = nullptr;
        DM_ask_user_input_frec(mirror, &n, &inputs);
        brevel::ScopeExit free_inputs([&inputs] { SM_free(inputs); });
        // Created only for an edit. For a new mirror the list starts null, which chosen_features
        // takes as empty.
        data.in_list = OM_create_set();
        for (int i = 0; i < n; ++i) OM_insert_into_set(data.in_list, inputs[i]);
    }
    // Drops the dialog pointer of the previous run, which apply_mirror would otherwise use after
    // that dialog has closed.
    command() = MirrorCommand{};
    // The order must match the Step enum, whose values index these entries.
    static const UI_STEPS_sel_step_s steps[] = {
        {"Feature to Mirror", "Select feature to mirror", "Feature", 129, nullptr},
        {"Mirror Plane", "Select plane for mirror", "Plane", 136, nullptr},
    };
    static const UI_STEPS_sel_filter_s feature_filter[] = {{"Feature", UI_STEPS_MASK_ANY, &set_feature_filter, nullptr}};
    static const UI_STEPS_sel_filter_s plane_filter[] = {
        {"Plane", UI_STEPS_MASK_FACES | UI_STEPS_MASK_PLANES | UI_STEPS_MASK_DATUM_PLANES, &set_plane_filter, nullptr}};
    UI_STEPS_data_p run = nullptr;
    // Declared after data and tidy, so it is destroyed before them; a late clean-up call from the
    // engine then gets null from EngineLink::freeing instead of a dead record.
    EngineLink link(data);
    const int status = UI_STEPS_init_ui_data(mirror ? UI_STEPS_EDIT : UI_STEPS_CREATE, mirror ? "Edit Mirror" : "Mirror Feature",
                                             FSET_dialog_ask_num_item() + 8, kFilterLabels, 2, &functions(),
                                             mirror ? "Edit Mirror Feature" : "Create Mirror Feature", false, link.data(), &run);
    // Done before the status is looked at, because the engine may hold the link's data even when
    // the set-up reports a failure.
    if (run != nullptr) link.held_by_engine();
    if (status != 0) {
        *response = status;
        return 0;
    }
    data.steps = run;
    UI_STEPS_set_confirm_vis(run, false);
    UI_STEPS_setup_steps(run, 0, steps, 2, nullptr, kBitmap, feature_filter, 1, plane_filter, 1);
    UI_STEPS_set_dialog_id(run, kDialogId);
    UI_STEPS_set_dialog_resize_policy(run, true);
    // Only DM_mirror_create_menu translates the Back response, so an edit does not offer the
    // button.
    if (!mirror) UI_STEPS_opt_add_back(run);
    // Returns when the dialog is finished. A cancelled edit is answered as 2, but a new mirror's
    // result is passed on raw because DM_mirror_create_menu compares the engine's own codes.
    const int result = UI_STEPS_run_application(run);
    *response = mirror && result == MT_CANCEL_RESPONSE ? 2 : result;
    mtStatusArea(" ");
    return 0;
}

void DM_mirror_create_menu(int* response) {
    // Each pass starts with fresh data and a reset command. After the loop, cancel becomes 2 and
    // back becomes 1; other codes go out unchanged.
    do {
        DM_mirror_pattern_menu(nullptr, response);
    } while (*response == -5);
    if (*response == MT_CANCEL_RESPONSE)
        *response = 2;
    else if (*response == MT_BACK_RESPONSE)
        *response = 1;
}

// A match with any one of these kinds keeps the feature out of both the candidate list and the
// picks, through may_be_mirrored.
bool mirror__smd_frec_has_multiple_tool_bodies(FEATURE_RECORD* frec) {
    return INSTFLNG_is_a_inset_flange_frec(frec) || SMBEND_is_a_smbend(frec) || SMMBB_is_a_smmbb_frec(frec) ||
           SMREGION_is_a_smregion(frec) || SMPUNCH_is_an_old_smpunch(frec);
}

void DM_init_ui_method() {
    FMI_set_do_edit_dialog(Norvik::DM_mirror_patternClassId, &DM__edit_mirror_feature);
    FMA_set_can_be_edited(Norvik::DM_mirror_patternClassId, true);
}

// The edit goes through the host's command rather than straight to DM_mirror_pattern_menu. The
// command's answer goes into response, which must not be null; the return value is always 0.
int DM__edit_mirror_feature(FEATURE_RECORD* mirror, int* response) {
    *response = UIFW_edit_command("Norvik::ModlFeatureUI::MirrorFeature", mirror, nullptr);
    return 0;
}
