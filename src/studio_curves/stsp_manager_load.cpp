// The manager's spline from elsewhere and back: an existing curve or
// feature taken over for edit (its defining data, its sketch dimensions and
// its analysis display with it), the objects that depend on it updated as
// the spline changes, the method and matched-knot changes that may drop the
// original's defining data, and the commit of the finished spline.
#include <cstring>
#include <exception>

#include "frame/scope_guards.h"
#include "hxassemblyref/occ.h"
#include "hxcore/om_attribute.h"
#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxdialog/sel.h"
#include "hxdisplay/dss_refresh.h"
#include "hxentity/entity_display.h"
#include "hxeval/bcev.h"
#include "hxfeature/frec.h"
#include "hxfeature/frec_query.h"
#include "hxfeaturebuilders/builder.h"
#include "hxfeaturebuilders/feature_builders.h"
#include "hxgeom/smart_object.h"
#include "hxmath/bcdf.h"
#include "hxmath/bcdf_edit.h"
#include "hxmessages/messages.h"
#include "hxmodelgeom/bcurve_feature.h"
#include "hxmodelgeom/crvanl.h"
#include "hxmodelgeom/modelgeom.h"
#include "hxpartdoc/ao.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxsketch/ja_sketch.h"
#include "hxsketch/sket.h"
#include "hxsketch/sketch_spline.h"
#include "hxsketch/skutil.h"
#include "hxsteps/curve_ui.h"
#include "studio_curves/stsp_classes.h"
#include "studio_curves/stsp_status.h"
#include "studio_curves/stsp_ui.h"
#include "studio_curves/stsp_ui_geometry.h"

namespace {

constexpr const char* kDeletionTitle = "BCDF Deletion";
constexpr const char* kDeletionHeader = "Studio Spline";
constexpr const char* kDeletionText = "Defining data and associated constraints will be deleted.\nDo you want to continue?";
// The removal call in STSP_manager__remove_sketch_dimensions passes the length of this array as a
// literal 2, so a type added here needs that count raised too.
constexpr int kSketchDimensionTypes[] = {13, 28};
constexpr int kConfirmRemoval = 1;
// Both the deletion message and the removal of sketch dimensions are compared with this value; a
// different answer counts as a refusal.
constexpr int kYes = -2;
constexpr int kBySinglePick = 1;  // dynamic update 1: not during drag steps
constexpr int kAlways = 2;
constexpr int kBeginDrag = 16, kSelection = 1, kDrag = 17, kSnapDrag = 30;

STSP_UI_data_t* record_of(void* client) { return static_cast<STSP_UI_data_t*>(client); }

// An object without a prototype is returned as it is, so callers need not know whether they hold
// an occurrence.
tag_t prototype(tag_t object) {
    const tag_t p = OCC_ask_prototype_of_occ(object);
    return p != NULL_TAG ? p : object;
}

// A failed read counts as having no data. The structure is read just for this test and freed again
// at once.
bool has_defining_data(tag_t curve) {
    BCDF_s* data = nullptr;
    if (BC_read_df_data(curve, &data) != 0 || data == nullptr) return false;
    BCDF_free_structure(data);
    return true;
}

// The method a curve is edited by: by poles when its defining data cannot
// be trusted to rebuild it.
int method_for(tag_t curve) {
    BCDF_s* data = nullptr;
    if (BC_read_df_data(curve, &data) != 0 || data == nullptr) return STSP_UI_TYPE_BY_POLES;
    // Taken before the structure is freed, because the choice below still needs the answer.
    const bool least_squares = BCDF_is_least_squares(data) == 1;
    BCDF_free_structure(data);
    return least_squares || BC_is_spline_out_of_sync(curve) ? STSP_UI_TYPE_BY_POLES : STSP_UI_TYPE_THRU_POINTS;
}

// Without a record or a selection the result is -1, which matches none of the gesture constants,
// so such a change is treated as neither the start of a drag nor a drag step.
int current_gesture(const STSP_UI_data_t* record) {
    return record && record->selection ? SEL_ask_gesture(record->selection) : -1;
}

}  // namespace

namespace Norvik {

// Takes over the curve of a curve feature. The curve's tag comes from the feature's parameters,
// and success is reported as STSP_LOADED_FEATURE whether load_so answered that or STSP_DONE, which
// lets the caller tell a feature edit from the edit of a plain curve.
int STSP_manager::load_frec(FEATURE_RECORD_p_t frec) {
    if (frec == nullptr || !BCURVE_is_bcurve_frec(frec)) return STSP_CANNOT_LOAD;
    STSP* spline = current_spline_object;
    if (spline == nullptr) return STSP_CANNOT_LOAD;
    tag_t curve = NULL_TAG;
    OM_ask_tag(FREC_ask_parms_of_frec(frec), BCURVE_feature_parms::bcurveAttId, &curve);
    STSP_UI_data_t* record = record_of(client_data);
    record->settings->single_segment = 0;
    // Must be stored before STSP_manager__set_original_spline runs, since the display data loaded
    // there asks the record for the feature.
    record->frec = frec;
    spline->CreateBuilder();
    int status = STSP_DONE;
    {
        spline->set_suppress_so_error(true);
        // Errors are suppressed for the load alone: the guard ends with this inner block, on an
        // exception as well, so later updates report theirs again.
        brevel::ScopeExit restore([spline] { spline->set_suppress_so_error(false); });
        status = spline->load_so(curve);
    }
    if (status != STSP_DONE && status != STSP_LOADED_FEATURE) return status;
    STSP_manager__set_original_spline(curve, false);
    spline->set_orig_spline_tag(curve);
    return STSP_LOADED_FEATURE;
}

// A curve that belongs to a feature is handed to load_frec. A plain one first passes the sketch
// dimension and defining data questions, is then adopted by the spline and blanked as the
// original, and ends in STSP_LOADED_NON_ASSOCIATIVE.
int STSP_manager::STSP_manager__load_spline(tag_t curve) {
    STSP* spline = current_spline_object;
    if (spline == nullptr) return STSP_DONE;
    Norvik::Sketch::ShowAlertForConstraintsAndDimensions(curve);
    if (FEATURE_RECORD_p_t frec = frec_by_eid(curve)) return load_frec(frec);
    STSP_UI_settings& settings = *record_of(client_data)->settings;
    settings.single_segment = 0;
    // Chosen before the questions below, because the confirmation reads it from the settings: at
    // load time it asks for a curve edited by poles and stays silent for one through points.
    settings.method = method_for(curve);
    bool will_delete = false;
    // A refusal at either step returns before a builder is created or the curve is adopted.
    if (!STSP_manager__remove_sketch_dimensions(curve) ||
        !STSP_manager__confirm_defining_data_deletion(curve, true, &will_delete))
        return STSP_CANNOT_LOAD;
    spline->CreateBuilder();
    const int status = spline->adopt_as_so(curve);
    if (status != STSP_DONE) {
        if (will_delete) STSP_manager__drop_defining_data();
        // STSP_LOADED_NON_ASSOCIATIVE is not a failure here: it goes on exactly as STSP_DONE does,
        // and other codes end the load.
        if (status != STSP_LOADED_NON_ASSOCIATIVE) return status;
    }
    STSP_manager__set_original_spline(curve, true);
    spline->set_orig_spline_tag(curve);
    AO_replace_reference(curve, spline->get_spline_tag());
    return STSP_LOADED_NON_ASSOCIATIVE;
}

// Loads the first entry of the selection and ignores the rest. An empty selection gives STSP_DONE
// rather than an error, and an occurrence is replaced by its prototype, so the edit works on the
// prototype's curve.
int STSP_manager::STSP_manager__load_selected_spline() {
    STSP_UI_data_t* record = record_of(client_data);
    if (current_spline_object == nullptr || record == nullptr || record->selection == nullptr) return STSP_DONE;
    SEL_list_p list = SEL_ask_list(record->selection);
    tag_t first = NULL_TAG;
    int cursor = 0;
    if (list != nullptr) first = SEL_find_next_in_list(list, &cursor);
    SEL_free_list(list);
    return first != NULL_TAG ? STSP_manager__load_spline(prototype(first)) : STSP_DONE;
}

// Returns false just when the user refuses; true means go on, with or without a question. The
// caller must look at will_delete, which is true after a yes alone, to know whether the defining
// data has to be dropped later.
bool STSP_manager::STSP_manager__confirm_defining_data_deletion(tag_t curve, bool loading, bool* will_delete) {
    *will_delete = false;
    const STSP_UI_settings& s = *record_of(client_data)->settings;
    // By poles asks in both situations. Through points asks for matched knots during an edit but
    // not while loading: method through points with matched_knot 1 asks when loading is false and
    // passes when it is true.
    const bool asks = s.method == STSP_UI_TYPE_BY_POLES ||
                      (!loading && s.method == STSP_UI_TYPE_THRU_POINTS && s.matched_knot != 0);
    if (!asks || curve == NULL_TAG) return true;
    // The question is raised for a parameterized curve in a sketch with at least one constraint;
    // if one of these is missing, the answer is true and will_delete stays false.
    if (SKET_ask_parent_sketch(curve) == NULL_TAG || !bc_is_spline_parameterized(curve) ||
        SKET_ask_con_of_geom(curve, nullptr) <= 0)
        return true;
    if (MT_user_controlled_message(kDeletionTitle, MT_MESSAGE_WARNING, kDeletionHeader, kDeletionText, true, nullptr) !=
        kYes)
        return false;
    *will_delete = true;
    return true;
}

// The original keeps only its first and last associative vertex: the
// defining points between go one by one with their sketch vertices.
void STSP_manager::STSP_manager__drop_defining_data() {
    STSP* spline = current_spline_object;
    if (orig_spline == NULL_TAG || spline == nullptr) return;
    // There is nothing to do when the original has no defining data, and it is kept while the
    // edited spline still has data of its own.
    if (!has_defining_data(orig_spline) || has_defining_data(spline->get_spline_tag())) return;
    if (SKET_ask_parent_sketch(orig_spline) != NULL_TAG) {
        int count = 0;
        tag_t* vertices = nullptr;
        CS2_ask_assoc_vertex(orig_spline, &count, &vertices);
        SM_free(vertices);
        // With 5 vertices the loop runs three times and leaves the former first and last; with 2
        // or fewer it does not run. The position passed below stays 1 instead of following i,
        // because the remaining points move down after a removal.
        for (int i = 0; i < count - 2; ++i) {
            BCDF_s* data = nullptr;
            // Read afresh on each pass, since the previous pass stored a shortened set.
            if (BC_read_df_data(orig_spline, &data) != 0 || data == nullptr) break;
            BCDF_remove_defining_points(data, 1, 1);
            BC_delete_df_data(orig_spline);
            BC_store_df_data(orig_spline, data);
            BCDF_free_structure(data);
            // The vertex goes in the same pass as its defining point, so the sketch and the
            // defining data keep matching counts.
            SKET_add_remove_cs2_vertex(orig_spline, 1, 1);
        }
    }
    es0929sync(orig_spline);
}

// A curve outside a sketch passes without a question. For one inside, a result other than kYes
// stops the load.
bool STSP_manager::STSP_manager__remove_sketch_dimensions(tag_t curve) {
    if (SKET_ask_parent_sketch(curve) == NULL_TAG) return true;
    return SKET_remove_cons_of_types(curve, 2, kSketchDimensionTypes, kConfirmRemoval) == kYes;
}

void STSP_manager::STSP_manager__set_original_spline(tag_t curve, bool hide) {
    // Set first, because the analysis copy and the display data at the end of this method both
    // read orig_spline.
    OM_set_tag(this, orig_splineAttId, curve);
    auto* saved = static_cast<CRVANL_REC_s*>(SM_alloc(sizeof(CRVANL_REC_s)));
    if (saved != nullptr) {
        std::memset(saved, 0, sizeof *saved);
        CRVANL_read_CARecord(curve, saved);
    }
    // The record of the former original is released before the pointer is replaced. If the
    // allocation above failed, the pointer becomes null, and STSP_manager__copy_analysis_record
    // then uses the flag it reads from the source curve.
    SM_free(orig_spline_ca_rec);
    orig_spline_ca_rec = saved;
    if (hide) {
        ES_write_blank_status(curve, 1);
        DSS_REGEN_regen_object(curve);
    }
    // The original's flag has been saved by now, so the forced copy may switch analysis off on a
    // spline by poles without losing the original setting.
    STSP_manager__copy_analysis_record(false, true);
    STSP_manager__load_display_data();
}

void STSP_manager::STSP_manager__clear_original_spline() {
    OM_set_tag(this, orig_splineAttId, NULL_TAG);
    SM_free(orig_spline_ca_rec);
    orig_spline_ca_rec = nullptr;
    OM_set_tags(this, orig_spline_viewsAttId, 0, nullptr);
}

// Copies the analysis display between the original and the edited spline, in the direction given.
// Nothing happens until both curves exist.
void STSP_manager::STSP_manager__copy_analysis_record(bool to_original, bool force) {
    STSP* spline = current_spline_object;
    if (orig_spline == NULL_TAG || spline == nullptr) return;
    const tag_t source = to_original ? spline->get_spline_tag() : orig_spline;
    const tag_t target = to_original ? orig_spline : spline->get_spline_tag();
    if (source == NULL_TAG || target == NULL_TAG) return;
    CRVANL_REC_s record{};
    CRVANL_read_CARecord(source, &record);
    if (spline->get_type() == STSP_UI_TYPE_BY_POLES) {
        const auto* saved = static_cast<const CRVANL_REC_s*>(orig_spline_ca_rec);
        // By poles, the edit runs with analysis off and the original gets its own flag back at the
        // end. If the original had analysis_off 0, loading with force writes 1 to the edited
        // spline, and finishing without force writes the saved 0 to the original. Splines of other
        // types carry the flag as read.
        record.analysis_off = force ? 1 : (saved ? saved->analysis_off : record.analysis_off);
    }
    CRVANL_write_CARecord(target, &record);
    DSS_REGEN_regen_object(target);
}

// Works on a spline by poles that already has a curve and returns quietly otherwise. The stored
// flag is the inverse of the argument: on writes analysis_off 0.
void STSP_manager::STSP_manager__set_analysis_flag(bool on) {
    STSP* spline = current_spline_object;
    if (spline == nullptr || spline->get_type() != STSP_UI_TYPE_BY_POLES) return;
    const tag_t curve = spline->get_spline_tag();
    if (curve == NULL_TAG) return;
    CRVANL_REC_s record{};
    CRVANL_read_CARecord(curve, &record);
    record.analysis_off = on ? 0 : 1;
    CRVANL_write_CARecord(curve, &record);
    DSS_REGEN_regen_object(curve);
}

void STSP_manager::STSP_manager__load_display_data() {
    auto* block = static_cast<CURVE_UI_display_data_s*>(SM_alloc(sizeof(CURVE_UI_display_data_s)));
    if (block == nullptr) return;
    CURVE_UI_init_display_data(block);
    block->update = 1;
    STSP_UI_data_t* record = record_of(client_data);
    block->feature = record && record->frec ? FREC_ask_feature_tag(record->frec) : NULL_TAG;
    // The new block is filled before the old one is touched, so a failed load cleans up the new
    // block and leaves dd_data as it was.
    if (CURVE_UI_load_display_data(block, orig_spline, -2) != 0) {
        CURVE_UI_clean_display_data(block);
        SM_free(block);
        return;
    }
    if (dd_data != nullptr) {
        auto* old = static_cast<CURVE_UI_display_data_s*>(dd_data);
        // The local update of the old block is ended before its memory goes.
        CURVE_UI_local_update_end(1, &old);
        SM_free(old);
    }
    dd_data = block;
}

void STSP_manager::STSP_manager__update_dependents() {
    if (dd_data == nullptr) return;
    const int gesture = current_gesture(record_of(client_data));
    if (gesture == kBeginDrag || gesture == kSelection) return;
    // Starts at 0, which matches neither accepted setting, so dependents stay untouched if the
    // call does not fill it in.
    int setting = 0;
    CURVE_UI_ask_DynamicUpdate(&setting);
    const bool drag_step = gesture == kDrag || gesture == kSnapDrag;
    // Setting 2 updates on drag steps as well; setting 1 waits for the drag to be over. Gesture 17
    // with setting 1 returns here, while gesture -1 with setting 1 goes on.
    if (setting != kAlways && !(setting == kBySinglePick && !drag_step)) return;
    STSP_UI_data_t* record = record_of(client_data);
    // In mode 2 the original takes over the edited shape first, because the display data was
    // loaded for orig_spline and its dependents are updated from that block.
    if (record->mode == 2 && current_spline_object != nullptr && current_spline_object->get_spline_tag() != NULL_TAG)
        STSP_UI__update_curve(orig_spline, current_spline_object->get_spline_tag());
    auto* block = static_cast<CURVE_UI_display_data_s*>(dd_data);
    // Settings other than 1 and 2 have returned above, so the last argument is true exactly for
    // kAlways.
    CURVE_UI_update_objs(1, nullptr, &block, setting != kBySinglePick);
}

// The confirmation reads the method from the settings, so they must hold the new one before this
// is called. A refusal returns before the spline is changed, and defining data is dropped once the
// change has succeeded, so a failed change keeps it.
int STSP_manager::STSP_manager__change_method() {
    STSP* spline = current_spline_object;
    if (spline == nullptr) return STSP_DONE;
    bool will_delete = false;
    if (!STSP_manager__confirm_defining_data_deletion(orig_spline, false, &will_delete))
        return STSP_METHOD_CHANGE_REFUSED;
    const int status = spline->change_method();
    if (status != STSP_DONE) return status;
    if (will_delete) STSP_manager__drop_defining_data();
    STSP_manager__set_analysis_flag(false);
    return STSP_DONE;
}

// Passes loading as false, which makes matched knots on a spline through points raise the
// question. As with the method change, the defining data goes after the spline has accepted the
// change.
int STSP_manager::STSP_manager__change_match_knots() {
    STSP* spline = current_spline_object;
    if (spline == nullptr) return STSP_DONE;
    bool will_delete = false;
    if (!STSP_manager__confirm_defining_data_deletion(orig_spline, false, &will_delete))
        return STSP_EDIT_COMMIT_FAILED;
    const int status = spline->change_match_knots();
    if (status != STSP_DONE) return status;
    if (will_delete) STSP_manager__drop_defining_data();
    return STSP_DONE;
}

namespace {
// The builder's commit; -2 and -3 are the host's ways of saying it is done.
bool commit(STSP* spline, unsigned* feature) {
    const int code = JA_FEATURE_BUILDER_commit_feature(spline->GetBuilder(), feature);
    return code == 0 || code == -2 || code == -3;
}
}  // namespace

// Commits according to record->mode: 0 makes a new curve, 1 and the rest write back to an original
// that was loaded. The record and its settings must be set, as both are read without a test.
int STSP_manager::STSP_manager__finish_spline() {
    STSP* spline = current_spline_object;
    // A spline without a curve yet has nothing to commit: finishing it is
    // not a failed commit.
    if (spline == nullptr || spline->get_spline_tag() == NULL_TAG) return STSP_DONE;
    STSP_UI_data_t* record = record_of(client_data);
    const bool associative = record->settings->associative != 0;
    spline->JournalParameters();
    unsigned feature = 0;
    switch (record->mode) {
    case 0: {
        // Has to come before the record is read below: analysis is off on a spline by poles while
        // it is edited, and the finished curve would inherit that.
        STSP_manager__set_analysis_flag(true);
        if (!associative) spline->map_spline_for_drafting_sketch(orig_spline, NULL_TAG, true);
        CRVANL_REC_s analysis{};
        const tag_t made = spline->get_spline_tag();
        // Read before the commit, since the commit may deliver a different curve and the one
        // edited so far is then deleted.
        if (made != NULL_TAG) CRVANL_read_CARecord(made, &analysis);
        if (!associative) spline->SaveSketchSnapData();
        if (!commit(spline, &feature)) return STSP_COMMIT_FAILED;
        tag_t result = NULL_TAG;
        // A zero feature means the commit gave no feature to ask, so the curve is taken from the
        // builder.
        if (feature != 0)
            BCURVE_ask_curve(static_cast<tag_t>(feature), &result);
        else
            JA_STUDIO_SPLINE_BUILDER_get_curve(spline->GetBuilder(), &result);
        if (result != NULL_TAG && made != NULL_TAG && result != made) {
            // References move to the result before the temporary curve is deleted; in the other
            // order they would still point at it when it goes.
            AO_replace_reference(made, result);
            spline->DeleteSO();
        }
        if (result != NULL_TAG) {
            CRVANL_write_CARecord(result, &analysis);
            DSS_REGEN_regen_object(result);
        }
        UPDATE_do_delete_no_update();
        if (!associative && result != NULL_TAG) {
            // STSP_manager__add_spline_to_sketch takes the curve from the spline, which must
            // therefore point at the committed result first.
            spline->set_spline_tag(result);
            STSP_manager__add_spline_to_sketch();
        }
        return STSP_DONE;
    }
    case 1:
        // Goes before the clearing below, which drops the original's tag and the saved flag this
        // copy needs. A failed commit returns in between and keeps both.
        STSP_manager__copy_analysis_record(true, false);
        if (!commit(spline, &feature)) return STSP_EDIT_COMMIT_FAILED;
        STSP_manager__clear_original_spline();
        return STSP_DONE;
    default: {
        const bool has_feature = record->frec != nullptr;
        // A feature edit copies the analysis back, a plain curve edited without associativity also
        // gets mapped for the sketch, and an associative spline without a feature skips both.
        if (has_feature || !associative) STSP_manager__copy_analysis_record(true, false);
        if (!has_feature && !associative) spline->map_spline_for_drafting_sketch(orig_spline, NULL_TAG, true);
        if (!commit(spline, &feature)) return STSP_EDIT_COMMIT_FAILED;
        const tag_t sketch = SKET_ask_active_sketch();
        // The sketch is updated here when it is the active one and owns the original; an original
        // elsewhere is left to the commit alone.
        if (!associative && sketch != NULL_TAG && orig_spline != NULL_TAG && SKET_ask_parent_sketch(orig_spline) == sketch) {
            // Continuous auto-dimensioning stays off for the update; an
            // error of the update goes on once it is back.
            const bool auto_dimension = GetSketchContinuousAutoDimensioning();
            JA_SKETCH_PREFS_set_continuous_auto_dimensioning_setting(false);
            std::exception_ptr failure;
            try {
                JA_SKETCH_update(sketch);
            } catch (...) {
                failure = std::current_exception();
            }
            if (auto_dimension) {
                // Runs just when the setting was on before, so a user who had it off gets no
                // dimensions. The explicit run makes up for what was held back during the update.
                JA_SKETCH_PREFS_set_continuous_auto_dimensioning_setting(true);
                JA_SKETCH_run_auto_dimension(sketch);
            }
            if (failure) std::rethrow_exception(failure);
        }
        STSP_manager__clear_original_spline();
        return STSP_DONE;
    }
    }
}

void STSP_manager::STSP_manager__add_spline_to_sketch() {
    STSP* spline = current_spline_object;
    if (!STSP_UI_get_in_sketch() || spline == nullptr || spline->get_spline_tag() == NULL_TAG) return;
    const tag_t sketch = SKET_ask_active_sketch();
    if (sketch == NULL_TAG) return;
    JA_SKETCH_add_geometry(sketch, spline->get_spline_tag());
    // Inferred constraints are added before the update below, so that it already takes them into
    // account.
    if (SKUTIL_ask_create_infer_con_state()) spline->assign_sketch_constraints(sketch);
    // While evaluation is delayed, the constraint display is refreshed and the sketch update is
    // left out.
    if (SKUTIL_is_delay_eval_on())
        JA_SKETCH_update_constraint_display(sketch);
    else
        JA_SKETCH_update(sketch);
}

}  // namespace Norvik
