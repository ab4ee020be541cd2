// Enlarge drag: preparation of the base and working surfaces of an enlarge
// feature's face, the two loop callbacks, and the write-back of the dragged
// percentages into the feature's expressions.
#include "sheet_editing/enlarge_drag.h"

#include <algorithm>
#include <cstdio>

#include "feature_editing/enlarge_drag_loop.h"
#include "frame/scope_guards.h"
#include "hxassemblyref/occ.h"
#include "hxcore/error.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "hxentity/entity_display.h"
#include "hxentity/ki_edge.h"
#include "hxentity/kernel_interface.h"
#include "hxentity/rm_state.h"
#include "hxeval/crvfit.h"
#include "hxeval/ev_handles.h"
#include "hxeval/ev_routines.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/fmi.h"
#include "hxfeature/parms_classes.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodel/enlarge_srf.h"
#include "hxmodel/ssextend.h"
#include "hxmodel/varoff.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxuihelp/exp_ui.h"
#include "sheet_editing/bs_drag_client.h"
#include "sheet_editing/ssextend_menu.h"

namespace {

constexpr const char* kMarkName = "ENLARGE Drag";
constexpr int kWantedFitVersion = 75;
constexpr int kTextSize = 1024;
constexpr int kCancelled = -3, kLeft = -4;
constexpr double kRestartFactor = 1.00001;

// The drag's state: one drag at a time, set up at its start and given back
// at its end on every path.
struct EnlargeState {
    // Expression texts of kTextSize bytes each, allocated by ENLARGE_drag and freed by its end
    // guard.
    char* texts[4] = {};
    // Only the first four are read from the feature and used for enlarging.
    double percentages[6] = {};
    int natural = 1;
    // 1 when the feature stores four separate percentages, 0 when two values serve both
    // directions. It selects the loop, the enlarge type and the way results are written back.
    int four_value = 0;
    Norvik::FEATURE_RECORD* frec = nullptr;
    Norvik::FEATURE_RECORD* restart_frec = nullptr;  // the feature the start callback prepares again
    int record_kind = 0;                             // 1 for an extension feature
    Norvik::FEATURE_PARMS* parms = nullptr;
    tag_t face = NULL_TAG;       // as shown and dragged (an occurrence face in context)
    tag_t part_face = NULL_TAG;  // in its own part
    bool in_occurrence = false;
    SURF* working = nullptr;
    BSURF_DATA* working_data = nullptr;  // kept by the pole display data
    double tolerance[2] = {};
    bool display_data = false;
    // Filled from the feature's parameters by read_feature and handed to both surface builds.
    double box[4] = {};
    BS_DRAG_definition_s definition{};
    BS_DRAG_animate_s* animate = nullptr;
};

EnlargeState& state() {
    static EnlargeState s;
    return s;
}

void show_message(const char* text) { mtMessage(MT_MESSAGE_ERROR, &text, 1); }

// Releases the surfaces and pole display data a preparation built.
void release_surfaces() {
    // Each pointer or flag is cleared once its object is released, so a second call does nothing
    // and a half-finished build can be cleaned up too. The shown surface is reached through
    // animate, which must therefore still be set and point to living objects.
    EnlargeState& s = state();
    if (s.animate != nullptr && s.animate->surface->surface != nullptr) {
        evsrff(s.animate->surface->surface);
        s.animate->surface->surface = nullptr;
    }
    if (s.working != nullptr) {
        evsrff(s.working);
        s.working = nullptr;
    }
    // The pole display data was loaded from working_data, so it goes first. The definition is
    // wiped last because its ids are needed for this call.
    if (s.display_data) {
        j4313(s.definition.fcp_ids);
        s.display_data = false;
    }
    if (s.working_data != nullptr) {
        ev4350(s.working_data);
        s.working_data = nullptr;
    }
    s.definition = {};
}

// The face of the feature's body: its only face, or the B-surface face of a
// body of one B-surface and two planes. NULL_TAG after the message.
tag_t face_to_drag(Norvik::FEATURE_RECORD* frec) {
    const tag_t body = FREC_ask_top_target_of_frec(frec);
    tag_t list = NULL_TAG;
    int count = 0;
    tag_t* faces = nullptr;
    if (KI_idcoen(body, JQ_CLASS_FACE, &list) == 0 && list != NULL_TAG) KI_gttgli(list, &count, &faces);
    if (list != NULL_TAG) KI_delist(list);
    // The guard copies the pointer, so it has to be created after the call that fills the array.
    brevel::ScopeExit free_faces([faces] {
        if (faces != nullptr) SM_free(faces);
    });
    tag_t chosen = NULL_TAG;
    if (count == 1) chosen = faces[0];
    // Three faces are accepted only as one B-surface with two planes. The loop remembers the last
    // B-surface it meets, and the check after it drops that choice when the counts differ, for
    // example with two B-surfaces and one plane.
    if (count == 3) {
        int bsurfaces = 0, planes = 0;
        for (int i = 0; i < 3; ++i) {
            tag_t surface = NULL_TAG;
            int reversed = 0, type = 0;
            if (KI_idsoff(faces[i], &surface, &reversed) == 0) KI_outsur(surface, &type);
            if (type == JQ_SURF_BSURF) ++bsurfaces, chosen = faces[i];
            if (type == JQ_SURF_PLANE) ++planes;
        }
        if (bsurfaces != 1 || planes != 2) chosen = NULL_TAG;
    }
    if (count == 0) show_message("Face has no surface");
    else if (chosen == NULL_TAG) show_message("Cannot drag booleaned face");
    return chosen != NULL_TAG ? qxlook(chosen) : NULL_TAG;
}

// Reads the feature's percentages, tolerance and form from its expressions.
void read_feature(const tag_t* exps) {
    EnlargeState& s = state();
    tag_t own[5] = {};
    int form = 0, natural = 1;
    // Only the form, the natural flag and the box are taken from this call. The expressions read
    // below are the ones the caller passed, not those in own.
    SS_PARMS_ask_enlarge(s.parms, own, &form, &natural, s.box);
    auto value = [](tag_t exp) {
        double v = 0;
        EXP_ask_value_of_exp(exp, &v);
        return v;
    };
    if (form < 2) {
        // In the two-value form the expressions are laid out as first percentage, second
        // percentage, tolerance. Values 10 and 20 become 10, 20, 10, 20, so the enlarging code can
        // use four entries in either form. The natural flag keeps the default set by the caller.
        s.percentages[0] = s.percentages[2] = value(exps[0]);
        s.percentages[1] = s.percentages[3] = value(exps[1]);
        s.tolerance[0] = value(exps[2]);
        s.four_value = 0;
        return;
    }
    for (int i = 0; i < 4; ++i) {
        s.percentages[i] = value(exps[i]);
        // The expression text is kept beside its value, because the four-value form writes texts
        // back and a formula would be lost if only the number survived. snprintf cuts it to 1023
        // characters and the terminator. The string returned is freed here.
        char* text = EXP_ask_exp_str_of_exp(exps[i]);
        if (text != nullptr && s.texts[i] != nullptr) std::snprintf(s.texts[i], kTextSize, "%s", text);
        if (text != nullptr) SM_free(text);
    }
    s.tolerance[0] = value(exps[4]);
    s.four_value = 1;
    s.natural = natural != 0 ? 1 : 0;
}

void show_arrows() {
    const int previous = BSRF_crvfit_qur_vers();
    // The fit version is global, so it is raised to 1 just for building this surface and its
    // handle and put back before the early return below.
    if (previous < 1) BSRF_crvfit_version(1);
    SURF* surface = ev70u0_ck_dir(state().face);
    int handle = surface != nullptr ? FCP_allocate_id(EV_ask_fcp_table(), surface) : 0;
    if (previous < 1) BSRF_crvfit_version(previous);
    if (handle == 0) return;
    const int number = 0, whole_face = 3;
    SS_extend_k43146(&handle, &number, &whole_face);
    evfsf(&handle);
}

// The base surface shown (poles moved into the occurrence) and the working
// surface the control-vertex callback enlarges, with its pole display data.
bool build_surfaces(tag_t kernel_face) {
    EnlargeState& s = state();
    BS_DRAG_surface_s* display = s.animate->surface;
    int value = 0, error = 0;
    // The same base surface is built twice with equal arguments. This copy may be moved into the
    // occurrence for display, while the working one stays in the part's own space as the source of
    // each enlargement.
    BSURF_DATA* shown = MODIFYSRF_4_mk_base_srf(s.four_value, s.natural, kWantedFitVersion, kernel_face, nullptr,
                                               s.percentages, s.box, s.tolerance, 1, &display->surface, &value,
                                               &error);
    if (shown == nullptr) return false;
    // Freed on every way out: the display queries below may fail.
    brevel::ScopeExit free_shown([shown] { ev4350(shown); });
    if (s.in_occurrence) BS_DRAG_cnvt_occ_bs(NULL_TAG, display->surface->bsurf);
    display->face_colour = ES_read_face_color(s.face);
    // Two grid lines per pole: 4 poles in U give 8 lines.
    display->u_lines = 2 * shown->n_poles_u;
    display->v_lines = 2 * shown->n_poles_v;
    display->shaded = ES_read_shaded(s.face);
    display->analysis = ES_read_srfanl(s.face);
    // The sign is -1 only for a face that is not asleep and whose normal direction reads 0. The
    // sleep state is tested first, so the direction of a sleeping face is not queried.
    display->normal_sign = !RM_ask_sleep_state(s.face) && QX_face_ask_normdir(s.face) == 0 ? -1 : 1;
    // The shown record is no longer needed once its pole counts are read, so it is freed before
    // the second build.
    free_shown.end();

    s.working_data = MODIFYSRF_4_mk_base_srf(s.four_value, s.natural, kWantedFitVersion, kernel_face, nullptr,
                                             s.percentages, s.box, s.tolerance, 1, &s.working, &value, &error);
    // On this and the next failure the shown surface and any working data stay in the state. The
    // end guard of ENLARGE_drag releases them through release_surfaces.
    if (s.working_data == nullptr) return false;
    const int poles = BS_EDIT_POLES;
    int load_error = 0;
    if (j4311_bs(s.working_data, &poles, s.definition.definition, s.definition.further, s.definition.fcp_ids,
                 &load_error) != 0)
        return false;
    s.definition.loaded = s.working_data;
    // Set only after the load succeeded, so that release_surfaces does not give back pole data
    // that was not loaded.
    s.display_data = true;
    return true;
}

}  // namespace

// Prepares a drag of the feature: 0, or -3 when its face cannot be dragged.
int ENLARGE_drag_prepare(BS_DRAG_animate_s* animate, Norvik::FEATURE_RECORD* frec, const tag_t* exps,
                         int arrows_hidden, int* fit_version) {
    EnlargeState& s = state();
    s.animate = animate;
    s.parms = FREC_ask_parms_of_frec(frec);
    *fit_version = kWantedFitVersion;
    s.natural = 1;
    // These defaults must come before read_feature, which overwrites the first four percentages,
    // the distance tolerance and, in the four-value form, the natural flag. The angle tolerance
    // keeps the value set here.
    std::fill(std::begin(s.percentages), std::end(s.percentages), 50.0);
    s.tolerance[0] = srfc1.distance_tolerance;
    s.tolerance[1] = srfc1.angle_tolerance;
    animate->start = ENLARGE_drag_init_CB_t;
    animate->update = ENLARGE_drag_cverts_CB_t;
    read_feature(exps);

    // At the start of the command the face is null and is found from the feature's body. On a
    // restart the start callback has already set it to the face the loop drags, so that one is
    // kept.
    if (s.face == NULL_TAG) s.face = face_to_drag(frec);
    if (s.face == NULL_TAG) return kCancelled;
    s.part_face = s.face;
    SSEXTEND_data_s data{};
    get_ssextend_data(frec, &data);
    // The surfaces are built from the face the feature refers to, not from the face of its body
    // that is highlighted and dragged.
    const tag_t kernel_face = es7010(ss_get_fref_part_face(data.face_ref));
    const tag_t work_occurrence = CONTEXT_ask_work_occ();
    const tag_t occurrence_face = work_occurrence != NULL_TAG ? OCC_find_occurrence(work_occurrence, s.face) : NULL_TAG;
    // From here on the flag decides whether shown and enlarged records are converted into the
    // occurrence; without a work occurrence they stay as built.
    s.in_occurrence = occurrence_face != NULL_TAG;
    if (s.in_occurrence) {
        s.face = occurrence_face;
        // This call passes the occurrence face and no record, while the later ones pass a record
        // and no face. It has to run before build_surfaces, which makes the first of those later
        // calls.
        BS_DRAG_cnvt_occ_bs(occurrence_face, nullptr);
    }
    if (arrows_hidden == 0) show_arrows();
    if (!build_surfaces(kernel_face)) {
        show_message("Face has no surface");
        return kCancelled;
    }
    BS_DRAG_client_s* client = animate->client;
    client->edited = s.face;
    client->initial_option = s.four_value;
    client->second_option = s.natural;
    client->definition = &s.definition;
    // Two values are enough for the client here; the loops receive the full percentage array
    // separately.
    client->values[0] = s.percentages[0];
    client->values[1] = s.percentages[1];
    return 0;
}

// values[2] carries a request in and an answer out. On entry -1 asks for a full restart and any
// other number is the new natural flag. On return it is 0, or the scaled failure code of the
// preparation.
void ENLARGE_drag_init_CB_t(BS_DRAG_animate_s* animate, logical, double* values) {
    EnlargeState& s = state();
    animate->client->start_state = 2;
    const int choice = static_cast<int>(values[2]);
    values[2] = 0;
    if (choice != -1) {
        // No surface is rebuilt for this: the next enlargement reads the flag when it picks its
        // type.
        s.natural = choice;
        return;
    }
    // A full restart on the face the loop now drags, with the feature's own expressions.
    s.face = animate->client->edited;
    // The preparation overwrites the surface pointers in the state, so the old surfaces must be
    // released first or they would leak.
    release_surfaces();
    tag_t exps[5] = {};
    int form = 0, natural = 1;
    double box[4];
    SS_PARMS_ask_enlarge(s.parms, exps, &form, &natural, box);
    int version = 0;
    // A failure of -3 becomes -3.00003, so a cast to int, which cuts toward zero, still gives -3
    // and not -2 after a rounding error. Success stays 0. The arrows are shown this time, unlike
    // at the start of the command.
    values[2] = ENLARGE_drag_prepare(animate, s.restart_frec, exps, 0, &version) * kRestartFactor;
}

int ENLARGE_drag_enlarge_surface(BSURF_DATA* record) {
    EnlargeState& s = state();
    double fractions[4];
    // The enlarger takes fractions: 25 percent becomes 0.25. Each call starts from the untouched
    // working surface, so successive drag steps replace one another instead of adding up.
    for (int i = 0; i < 4; ++i) fractions[i] = s.percentages[i] * 0.01;
    // The two-value form ignores the natural flag; only the four-value form chooses between
    // natural and linear growth.
    const int type = s.four_value == 0 ? BSRF_ENLARGE_BOTH_ENDS
                                       : (s.natural != 0 ? BSRF_ENLARGE_NATURAL : BSRF_ENLARGE_LINEAR);
    int error = 0;
    BSURF_DATA* grown = BSRF_enlarge_srf(s.working, type, 0, fractions, s.tolerance, &error);
    // A surface returned together with an error is freed and not used, and a missing surface
    // without an error gets a code of its own. In both cases the caller's record is left
    // unchanged.
    if (grown == nullptr || error != 0) {
        if (grown != nullptr) ev4350(grown);
        return error != 0 ? error : BSRF_ERR_NO_SURFACE;
    }
    if (s.in_occurrence) BS_DRAG_cnvt_occ_bs(NULL_TAG, grown);
    // The record keeps its identity with the new content.
    std::swap(*record, *grown);
    // After the swap, grown holds the record's former content, so this frees the old data. The
    // caller's pointer stays valid and now shows the new surface.
    ev4350(grown);
    BSURF_reset_cache(record);
    return 0;
}

void ENLARGE_drag_cverts_CB_t(double* percentages, BS_DRAG_client_s* client, BSURF_DATA* live, int* error) {
    *error = 0;
    client->modified = false;
    // The state keeps the latest percentages because the enlarging step reads them there, and
    // write_back later formats the two-value results from the same place.
    std::copy(percentages, percentages + 4, state().percentages);
    // The loop gets only 1 for failure, whichever code the enlarger gave.
    if (ENLARGE_drag_enlarge_surface(live) != 0) *error = 1;
}

namespace {

// Runs the loop of the feature's form; the four-value dialog belongs to
// feature editing and answers that no method serves it while it is absent.
int run_loop(BS_DRAG_animate_s* animate, int mode, int flags[2]) {
    EnlargeState& s = state();
    // The two-value loop gets no texts, so write_back makes them from the percentages. The
    // four-value loop receives the text buffers themselves.
    if (s.four_value == 0) return BS_DRAG6_event_loop(animate, s.percentages, mode);
    if (ENLARGE_DRAG_event_loop == nullptr) {
        CMERR_print_error(FMI_ERR_NO_METHOD);
        return FMI_ERR_NO_METHOD;
    }
    return ENLARGE_DRAG_event_loop(animate, s.percentages, s.texts, mode, flags, s.frec);
}

void write_back(tag_t* exps) {
    EnlargeState& s = state();
    tag_t own[5] = {};
    int form = 0, natural = 1;
    double box[4];
    SS_PARMS_ask_enlarge(s.parms, own, &form, &natural, box);
    const int count = s.four_value ? 4 : 2;
    // The caller's array is refreshed with the feature's own expressions, which are the ones
    // edited below: two or four of them, without the tolerance.
    for (int i = 0; i < count; ++i) exps[i] = own[i];
    if (s.four_value) {
        // The parameters are logged before the natural flag changes, so that undo has their
        // earlier content. The flag test avoids logging them twice.
        if ((OM_ask_object_flags(s.parms) & OM_FLAG_LOGGED) == 0) OM__log(s.parms);
        SS_PARMS_set_natural(s.parms, s.natural);
    } else {
        // Only the two-value form formats numbers here. For four values the texts are used as they
        // stand, so an expression the user kept as a formula is not flattened to a number.
        EXP_format_value(s.percentages[0], s.texts[0]);
        EXP_format_value(s.percentages[1], s.texts[1]);
    }
    const tag_t part = CONTEXT_ask_work_part();
    for (int i = 0; i < count; ++i) EXP_UI_edit_exp(part, own[i], s.texts[i]);
    // The feature is queued for update only after its expressions hold the new texts.
    UPDATE_log_object_to_update(s.frec->Tag());
}

}  // namespace

// Runs one complete drag: set up the state, prepare the surfaces, run the loop under an undo mark,
// then keep or undo the result. It returns the loop's result, or -3 when the drag cannot start.
// The state is a single static object, so calls must not be nested.
int ENLARGE_drag(Norvik::FEATURE_RECORD* frec, tag_t* exps, int mode, int* reselect) {
    if (reselect != nullptr) *reselect = 0;
    if (frec == nullptr || exps == nullptr || reselect == nullptr) {
        ERROR_internal("enlarge_drag", __LINE__, "no feature or expressions to drag");
        return kCancelled;
    }
    EnlargeState& s = state();
    // Clears what an earlier drag left, above all the face, since a face still set would make the
    // preparation skip its search.
    s = EnlargeState{};
    for (char*& t : s.texts) t = static_cast<char*>(SM_alloc(kTextSize));
    BS_DRAG_client_s client{};
    client.initial_option = 1;
    client.second_option = 1;
    // The shown surface starts null, so the clean-up has nothing to release when preparation fails
    // early. These three locals are declared before the end guard because it still reaches them
    // through s.animate.
    BS_DRAG_surface_s display{nullptr, 2, 2, 1, false, false, 1};
    BS_DRAG_animate_s animate{&client, &display, nullptr, nullptr};
    s.animate = &animate;
    // The end, on every path: highlight, surfaces, pole display data, texts.
    brevel::ScopeExit end([&s] {
        // The highlight is removed while the face is still known, and the surfaces are released
        // before s.animate is cleared, since release_surfaces finds the shown one through it.
        if (s.face != NULL_TAG && DSS_HILT_is_highlighted(s.face)) DSS_HILT_unhighlight_object(s.face);
        s.face = NULL_TAG;
        release_surfaces();
        for (char*& t : s.texts) {
            if (t != nullptr) SM_free(t);
            t = nullptr;
        }
        s.animate = nullptr;
    });
    for (char* t : s.texts)
        if (t == nullptr) return kCancelled;
    // The percentages are still zero here, so this only gives the buffers valid text. In the
    // four-value form the preparation then copies the expression texts over it.
    for (int i = 0; i < 4; ++i) EXP_format_value(s.percentages[i], s.texts[i]);

    s.frec = s.restart_frec = frec;
    s.parms = FREC_ask_parms_of_frec(frec);
    // Only a feature with this class of parameters has its expressions written back at the end.
    s.record_kind = s.parms != nullptr && OM_check_ptr_class(s.parms, Norvik::SS_PARMSClassId) ? 1 : 0;
    int wanted = kWantedFitVersion;
    if (ENLARGE_drag_prepare(&animate, frec, exps, 1, &wanted) != 0) return kCancelled;

    const int current = BSRF_crvfit_qur_vers();
    // Both versions are captured by value, so this must follow the preparation, which sets wanted.
    // The global version is touched only when it is below the wanted one: 40 is raised to 75 and
    // later put back to 40.
    brevel::ScopeExit restore_version([current, wanted] {
        if (current < wanted) BSRF_crvfit_version(current);
    });
    if (current < wanted) BSRF_crvfit_version(wanted);

    int mark = 0;
    CMERR_set_temp_undo_mark(&mark, kMarkName);
    // Declared after the end guard, so on a cancelled drag the undo runs before the surfaces and
    // texts are given back.
    brevel::ScopeExit undo_drag([&mark] { CMERR_undo_and_delete_mark(&mark, kMarkName); });
    int flags[2] = {0, 0};
    const int result = run_loop(&animate, mode, flags);
    // The former fit version is put back right after the loop, before the undo or the write-back
    // runs.
    restore_version.end();
    if (result == kCancelled || result == FMI_ERR_NO_METHOD) return result;  // the guard undoes the drag
    // The undo guard must be disarmed before the mark is deleted, or it would later try to undo to
    // a mark that is gone.
    undo_drag.release();
    CMERR_delete_to_mark(mark, kMarkName);
    // Leaving with -4 keeps what the loop did but writes no expressions. The first flag, which
    // only the four-value loop can set, tells the caller to select again.
    if (result == kLeft) {
        if (flags[0] == 1) *reselect = 1;
        return result;
    }
    if (s.record_kind == 1) write_back(exps);
    return result;
}
