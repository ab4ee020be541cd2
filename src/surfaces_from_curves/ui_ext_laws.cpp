// The law extension's laws: the general laws defined through the host's law
// interface along the spine or the base curve (or in its law dialog before
// any curve), their checks, and the law handles of the dynamic method from
// activation to deactivation with their callbacks and remembered values.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "blends/blef_ui.h"
#include "hxcore/om_attribute.h"
#include "hxcore/sm.h"
#include "hxdialog/dyn_pop.h"
#include "hxdialog/git.h"
#include "hxdialog/gt.h"
#include "hxdialog/mt.h"
#include "hxeval/ev_routines.h"
#include "hxeval/evcrv.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/secsrf_parms.h"
#include "hxgeom/smart_direction.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxmodelgeom/law.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxsteps/law_ui.h"
#include "surfaces_from_curves/ui_ext_dlg.h"
#include "surfaces_from_curves/ui_ext_parts.h"

namespace {

// These two index the laws, the cue texts and the remembered values alike. The law sets hold a
// third slot, index 2, which has no name here and is reached only by the loops over whole sets.
constexpr int kLength = 0, kAngle = 1;
// The type codes, as MODL_law_read_pm_type reports them, for which UI_EXT__law_needs_spine answers
// true.
constexpr int kSpineLawA = 4, kSpineLawB = 6;

// The start and end values the law interface last accepted along a curve,
// per law kind, for the life of the library.
struct RememberedValues {
    // The row is the law kind and the column the start or end, so the first length law is offered
    // as 1.0 to 1.0 and the first angle law as 0.0 to 0.0.
    double pairs[2][2] = {{1.0, 1.0}, {0.0, 0.0}};
};
// The record is built on the first call and shared by all extension data, so values accepted in
// one dialog become the defaults of the next.
RememberedValues& remembered() {
    static RememberedValues values;
    return values;
}

// The rows must stay in the order of kLength and kAngle, and the texts in a row are told apart
// only by position, so both rows need the same order.
const char* const cue_texts[2][MODL_LAW_UI_TEXTS] = {
    {"Law Controlled*Choose length law option", "Define length values", "Law Controlled*Select length law curve",
     "Law Controlled*Spine Curve", "Enter parameter expression", "Enter function expression",
     "Indicate point on base curve", "Define length value at this point", "Law Controlled*Choose length law option"},
    {"Law Controlled*Choose angle law option", "Define angle values", "Law Controlled*Select angle law curve",
     "Law Controlled*Spine Curve", "Enter parameter expression", "Enter function expression",
     "Indicate point on base curve", "Define angle value at this point", "Law Controlled*Choose angle law option"},
};

// The nine cue messages of a law kind, as counted texts.
struct CueMessages {
    C_MSG_s messages[MODL_LAW_UI_TEXTS];
    const C_MSG_s* pointers[MODL_LAW_UI_TEXTS];
    // The pointers refer to this object's own messages. A copy would still point into the source,
    // so the object is built in place and has to outlive the host call that reads it.
    explicit CueMessages(int kind) {
        for (int m = 0; m < MODL_LAW_UI_TEXTS; ++m) messages[m] = C_MSG_title(cue_texts[kind][m]), pointers[m] = &messages[m];
    }
};

// The law dialog's control list: which law types it offers.
struct ControlList {
    C_MSG_s messages[8];
    ControlList() {
        const char* texts[8] = {"CONTROL_LAW_TYPES", "ALLOW", "ALLOW", "ALLOW", "NOOP", "NOOP", "ALLOW", "ALLOW"};
        for (int m = 0; m < 8; ++m) messages[m] = C_MSG_title(texts[m]);
    }
};

// Six decimals are written, so 90.0 becomes "90.000000"; a longer text is cut to fit and still
// terminated.
void format(double value, char* text, std::size_t size) { std::snprintf(text, size, "%6.6lf", value); }

bool base_curve_formed(const UI_EXT_data_t* data) { return data->base_curve != nullptr; }

// Ownership is decided by comparing pointers, so a copy of the feature's law does not count. Any
// index other than kLength is compared with the angle law, which means the third law cannot be
// recognised here.
bool feature_owns(UI_EXT_data_t* data, int law_index, const Norvik::MODL_law* law) {
    const Norvik::SECSRF_feature_parms* parms = hx::secsrf::parms_of(data->feature);
    if (parms == nullptr || law == nullptr) return false;
    return law_index == kLength ? law == parms->radius_law_parm : law == parms->angle_law_parm;
}

// ---- local frames on the base curve -------------------------------------------------

struct Frame {
    double origin[3];
    double axes[3][3];
};

// The extension's frame at `parameter`; 0 or the host's code.
int eval_frame(UI_EXT_data_t* data, double distance_tolerance, double parameter, Frame& frame) {
    // The direction stays zero when reference faces exist, because the faces then take precedence
    // over a direction object.
    double direction[3] = {0, 0, 0};
    if (data->reference_face_count == 0 && data->reference_direction != NULL_TAG)
        DIRR_ask_direction(data->reference_direction, direction);
    double axes[9];
    const int status = GLS_eval_local_csys(&data->law_handles, data->reference_face_count, data->reference_faces,
                                           UI_EXT__is_helpdir_flipped(data), &data->sewn_body, direction,
                                           distance_tolerance, parameter, UI_EXT_VERSION_LEVEL, frame.origin, axes);
    // The flat nine values become three rows of three only on success; after a failure the
    // caller's axes are as they were.
    if (status == 0) std::memcpy(frame.axes, axes, sizeof axes);
    return status;
}

// The station at `parameter` placed on the base curve: accepted when the
// tolerances evaluate and the frame can be found there.
void place_station(UI_EXT_data_t* data, double parameter, GLS_csys_data_t* station) {
    // This flag is the answer to the host: it is cleared first so that each early return leaves
    // the station refused, and set only after the new data is loaded.
    station->changed = false;
    double tolerances[2];
    if (!base_curve_formed(data) || UI_EXT__ask_tolerances(data, tolerances) != 0) return;
    Frame frame{};
    if (eval_frame(data, tolerances[0], parameter, frame) != 0) return;
    char length[GLS_TEXT_SIZE], angle[GLS_TEXT_SIZE];
    // The texts handed over with the frame are the unit length and a zero angle, not the start
    // values kept in the options.
    format(acom.unit_length, length, sizeof length);
    format(0.0, angle, sizeof angle);
    const char* length_text = length;
    const char* angle_text = angle;
    GLS_load_csys_data(parameter, frame.origin, &length_text, &angle_text, frame.axes, station);
    station->changed = true;
}

// Makes the start or the end system and returns 0 or the caller's own message number, never the
// host's code, so the caller can raise the result directly.
int make_system(UI_EXT_data_t* data, double tolerance, double parameter, bool end, int message) {
    Frame frame{};
    if (eval_frame(data, tolerance, parameter, frame) != 0) return message;
    const UI_EXT_options_t& o = *data->options;
    const UI_EXT_start_values_t& start = o.start_values[o.reference_method];
    char angle[GLS_TEXT_SIZE];
    // The stored angle text is used once values have been cached from the handles, or whenever the
    // reference is a vector. With faces and nothing cached the angle starts at "90.000000".
    if (o.start_values_cached || o.reference_method == UI_EXT_REFERENCE_VECTOR)
        std::snprintf(angle, sizeof angle, "%s", start.angle);
    else
        format(90.0, angle, sizeof angle);
    const char* length_text = start.length;
    const char* angle_text = angle;
    GLS_csys_data_t station;
    GLS__reset_csys_data(&station);
    GLS_load_csys_data(parameter, frame.origin, &length_text, &angle_text, frame.axes, &station);
    // GLS_create is not passed a station, so it is put into the client record beforehand. Each
    // call overwrites it, leaving the end station there after both systems are made.
    data->law_handles.default_station = station;
    if (!GLS_create(&data->law_handles, end)) return message;
    // The second length is not part of the station data, so it is set separately, once, with the
    // start system; the null texts stand for the length and angle already given.
    if (!end) GLS_set_start_value(&data->law_handles, nullptr, nullptr, start.length2, false);
    return 0;
}

// ---- the popup's symmetry switch ----------------------------------------------------

void switch_symmetry_cb(int, tag_t, void* client) {
    auto* data = static_cast<UI_EXT_data_t*>(client);
    UI_EXT_options_t& o = *data->options;
    // The option must change before the dialog item is set and UI_EXT__update_length2_law is
    // called, since the first shows the new value and the second is given only the data record.
    o.symmetry = o.symmetry == UI_EXT_ASYMMETRIC ? UI_EXT_SYMMETRIC : UI_EXT_ASYMMETRIC;
    if (data->dialog) {
        QJUI_value_cb_s value{};
        value.item_index = UI_EXT_ITEM_SYMMETRY;
        value.integer = o.symmetry;
        mtSetItemValue(data->dialog, UI_EXT_ITEM_SYMMETRY, &value);
    }
    UI_EXT__update_length2_law(data);
}

// Activation and deactivation share this list, so a callback added here is also withdrawn; a null
// pointer takes the place of each one when switching off.
void register_callbacks(UI_EXT_data_t* data, bool on) {
    GLS_client_s* c = &data->law_handles;
    GLS_register_translate_by_point_cb(c, on ? UI_EXT__translate_by_point_cb : nullptr);
    GLS_register_translate_by_parameter_cb(c, on ? UI_EXT__translate_by_parameter_cb : nullptr);
    GLS_register_animation_cb(c, on ? UI_EXT__animation_cb : nullptr);
    GLS_register_popup_addon_cb(c, on ? UI_EXT__popup_addon_cb : nullptr);
}

}  // namespace

// A missing law and a law whose type cannot be read both answer false, so false does not prove
// that the law is readable.
bool UI_EXT__law_needs_spine(const Norvik::MODL_law* law) {
    if (law == nullptr) return false;
    int type = 0;
    Norvik::EXP_expression* unused = nullptr;
    double start = 0, end = 0;
    if (MODL_law_read_pm_type(law, &type, &unused, &start, &end) != 0) return false;
    return type == kSpineLawA || type == kSpineLawB;
}

// A law that needs no spine is valid at once, and so is an empty slot, which is why
// UI_EXT__check_general_laws tests for null first. Other laws need at least one base curve entity
// and a spine unchanged since they were defined.
bool UI_EXT__is_law_valid(UI_EXT_data_t* data, int law_index) {
    if (!UI_EXT__law_needs_spine(data->laws[law_index])) return true;
    int base = 0;
    UI_EXT__get_profile_entities(data, 0, &base, nullptr);
    return base > 0 && !data->spine_changed;
}

// True means a problem was shown and the caller should stop. Only the first problem is reported,
// missing laws before outdated ones: with both laws missing, just message 11 appears.
bool UI_EXT__check_general_laws(UI_EXT_data_t* data) {
    if (data->options->law_method != UI_EXT_LAW_GENERAL) return false;
    int message = 0;
    if (data->laws[kLength] == nullptr)
        message = 11;
    else if (data->laws[kAngle] == nullptr)
        message = 12;
    else if (!UI_EXT__is_law_valid(data, kLength))
        message = 9;
    else if (!UI_EXT__is_law_valid(data, kAngle))
        message = 10;
    if (message == 0) return false;
    UI_EXT__raise_message(message, MT_MESSAGE_ERROR);
    return true;
}

int UI_EXT__run_law_dialog(UI_EXT_data_t* data, Norvik::MODL_law** law, int create, int law_index, int* status) {
    MODL_law_t_data* td = nullptr;
    const ControlList controls;
    if (create) {
        // A two-point definition from the kind's defaults.
        td = MODL_law_cre_new_td(0);
        if (td == nullptr) return 0;
        // The global distance tolerance stands in when the dialog's tolerance expression cannot be
        // evaluated.
        double tolerance = srfc1.distance_tolerance;
        double value = 0;
        if (EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), data->options->distance_tolerance, &value) == 0)
            tolerance = value;
        td->factor = 1.0;
        td->distance_tolerance = td->tolerance = tolerance;
        td->fine_tolerance = tolerance * 0.01;
        const double start = law_index == kLength ? 1.0 : 0.0;
        // The points lie at parameters 0 and 1 with equal values, so a new length law is constant
        // at 1.0 and a new angle law constant at 0.0.
        for (int k = 0; k < 2; ++k) td->codes[k] = MODL_LAW_LINEAR, td->parameters[k] = k, td->values[k] = start;
        td->feature = data->feature;
        td->version = UI_EXT_VERSION_LEVEL;
        logical keep = false;
        MODL_law_ui_td_cre(data->smart_mode, controls.messages, 1, td, status, &keep);
    } else {
        if (*law == nullptr || MODL_law_pm_2_td(*law, &td) != 0 || td == nullptr) return 0;
        MODL_law_ui_td_edit_ok(data->smart_mode, controls.messages, 0, td, 0, status);
    }
    // Statuses 1 and 2 mean the user backed out. The definition belongs to this routine and is
    // freed here as well as after the conversion, and *law is left untouched.
    if (*status == 1 || *status == 2) {
        MODL_law_td_free(td);
        return 0;
    }
    const int rc = MODL_law_td_2_pm(td, law);
    MODL_law_td_free(td);
    return rc == 0 ? 1 : 0;
}

// The slot in data->laws changes only when a definition is accepted. The status is preset to 3, so
// that is what the caller gets if copying the existing law fails.
void UI_EXT__define_law(UI_EXT_data_t* data, int law_index, double tolerance, int* status) {
    *status = 3;
    // A spine takes precedence over the base curve; with neither, the law is defined in the host's
    // law dialog.
    const CM_profile* curve = data->spine_profile ? data->spine_profile : data->base_profile;
    // The first two entries go in as defaults and come back as the user's values, while the
    // creation call takes the rest as a block from values + 2, so the order is fixed.
    double values[6] = {remembered().pairs[law_index][0], remembered().pairs[law_index][1], tolerance, 0.0, 0.1,
                        tolerance * 0.01};
    const CueMessages cues(law_index);
    Norvik::MODL_law* existing = data->laws[law_index];
    Norvik::MODL_law* defined = nullptr;
    bool accepted = false;
    if (existing) {
        // Editing works on a copy, so backing out leaves the existing law as it was.
        defined = MODL_law_copy_parm(existing);
        if (defined == nullptr) return;
        if (curve) {
            accepted = MODL_law_ui_e_sp_pm(data->smart_mode, cues.pointers, 0, curve, values, nullptr, defined, status) == 1;
            // The curve is a temporary profile that UI_EXT__general_law_dialog deletes afterwards,
            // so the law must not keep a pointer to it.
            OM_set_pointer(defined, Norvik::MODL_law::spineAttId, nullptr);
        } else {
            // Without a curve, a law that needs a spine is not opened for editing: a new two-point
            // definition is offered and written into the copy instead.
            accepted = UI_EXT__run_law_dialog(data, &defined, UI_EXT__law_needs_spine(existing) ? 1 : 0, law_index, status) == 1;
        }
    } else if (curve) {
        defined = MODL_law_ui_c_sp_pm(data->smart_mode, cues.pointers, curve, values, nullptr, values + 2, status);
        accepted = defined != nullptr && *status >= 3;
        if (defined) OM_set_pointer(defined, Norvik::MODL_law::spineAttId, nullptr);
    } else {
        // The law is made from the accepted definition: nothing to free
        // when the user backs out.
        accepted = UI_EXT__run_law_dialog(data, &defined, 1, law_index, status) == 1;
    }
    if (accepted) {
        // When a feature is edited, its own law is still referenced by its parameters and must not
        // be freed here; a law the dialog made earlier is.
        if (existing && !(data->creation_mode == 0 && feature_owns(data, law_index, existing)))
            MODL_law_pm_free(existing);
        data->laws[law_index] = defined;
        // The law was just defined with the current spine, so the change mark is cleared and
        // UI_EXT__is_law_valid accepts it again.
        if (UI_EXT__law_needs_spine(defined)) data->spine_changed = 0;
    } else if (defined) {
        // Not kept: the host discards a law passed as both old and new.
        MODL_law_feat_swap_law(data->feature, defined, defined);
    }
    // The law dialog does not touch these values, so on that route the remembered pair is simply
    // written back unchanged.
    if (*status >= 3) remembered().pairs[law_index][0] = values[0], remembered().pairs[law_index][1] = values[1];
}

// The profiles live only for this one definition: they are built first, deleted whether or not a
// law was accepted, and their pointers cleared.
int UI_EXT__general_law_dialog(UI_EXT_data_t* data, int law_index) {
    if (UI_EXT__create_om_profiles(data) != 0) {
        CMERR_print_error(UI_EXT_ERR_PROFILES);
        return MT_BACK_RESPONSE;
    }
    // The back response stands if the tolerance cannot be evaluated; otherwise the dialog's status
    // is converted.
    int code = MT_BACK_RESPONSE;
    double tolerance = 0;
    if (int rc = EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), data->options->distance_tolerance, &tolerance); rc != 0) {
        CMERR_print_error(rc);
    } else {
        int status = 1;
        UI_EXT__define_law(data, law_index, tolerance, &status);
        code = BLEF_convert_gt_to_qjui(status);
    }
    if (data->base_profile) CMP_delete_profile(1, data->feature, data->base_profile);
    if (data->spine_profile) CMP_delete_profile(1, data->feature, data->spine_profile);
    data->base_profile = data->spine_profile = nullptr;
    return code;
}

// Each slot is freed on its own without asking who owns the law, so a law may stand in only one
// slot across both sets. Clearing the slots makes a second call harmless.
int UI_EXT__delete_laws(UI_EXT_data_t* data) {
    for (Norvik::MODL_law** set : {data->laws, data->other_laws})
        for (int l = 0; l < 3; ++l) {
            if (set[l]) MODL_law_pm_free(set[l]);
            set[l] = nullptr;
        }
    return 0;
}

// The values are filed under the current reference method, so this has to run before the method
// changes. Without set-up handles there is nothing to read and the earlier values stay.
int UI_EXT__cache_start_law_values(UI_EXT_data_t* data) {
    if (data->law_handles.interaction == nullptr || !data->handles_set_up) return 0;
    UI_EXT_options_t& o = *data->options;
    UI_EXT_start_values_t& v = o.start_values[o.reference_method];
    GLS_ask_start_value(&data->law_handles, v.length, v.angle, v.length2);
    o.start_values_cached = 1;
    return 0;
}

void UI_EXT__lock_closed_ends(UI_EXT_data_t* data) {
    UI_EXT_options_t& o = *data->options;
    // The closed test runs only while creating and only if the lock is still off. It can turn the
    // lock on but never off.
    if (data->creation_mode && !o.lock_ends && base_curve_formed(data)) {
        const BCURVE_DATA* c = evcrv_ask_bcurve(static_cast<void*>(data->base_curve));
        bool closed = false;
        if (c && c->n_poles > 1) {
            closed = c->closed != 0;
            const double* a = BCURVE_pole(c, 0);
            const double* b = BCURVE_pole(c, c->n_poles - 1);
            double d2 = 0;
            for (int i = 0; i < 3; ++i) {
                // Poles are homogeneous with the weight in the fourth place, so each is divided by
                // it: (2, 0, 0, 2) and (1, 0, 0, 1) are the same point. The squared gap is then
                // compared with the squared tolerance, which saves a root.
                const double d = a[i] / a[3] - b[i] / b[3];
                d2 += d * d;
            }
            closed = closed || d2 <= srfc1.distance_tolerance * srfc1.distance_tolerance;
        }
        if (closed) o.lock_ends = 1;
    }
    // A lock set earlier, also on an edited feature, passes on from here, so the dialog item and
    // the handles follow it on each activation.
    if (!o.lock_ends) return;
    if (data->dialog) {
        QJUI_value_cb_s value{};
        value.item_index = UI_EXT_ITEM_LOCK_ENDS;
        value.integer = 1;
        mtSetItemValue(data->dialog, UI_EXT_ITEM_LOCK_ENDS, &value);
    }
    GLS_allow_end_law_edit(&data->law_handles, false);
}

// Returns 0, the tolerance routine's code, 1 without a base curve, or message 14 or 15 after
// showing it. The end system is tried only when the start succeeded.
int UI_EXT__init_law_handles(UI_EXT_data_t* data) {
    double tolerances[2];
    if (int rc = UI_EXT__ask_tolerances(data, tolerances); rc != 0) return rc;
    if (!base_curve_formed(data)) return 1;
    double range[2] = {0, 1};
    evcrvp(static_cast<void*>(data->base_curve), range);
    int message = make_system(data, tolerances[0], range[0], false, 14);
    if (message == 0) message = make_system(data, tolerances[0], range[1], true, 15);
    if (message != 0) UI_EXT__raise_message(message, MT_MESSAGE_ERROR);
    return message;
}

// The handles are filled in one of three ways: kept from an earlier activation, loaded from
// existing laws, or made new at both curve ends. The result is 0 in each case.
int UI_EXT__manage_gls_activation(int previous_step, UI_EXT_data_t* data) {
    if (previous_step == UI_EXT_STEP_DEFINE_LAW || !base_curve_formed(data)) return 0;
    if (data->reference_face_count == 0 && data->reference_direction == NULL_TAG) return 0;
    const UI_EXT_options_t& o = *data->options;
    // The preview object has to exist before the handles are updated, because UI_EXT__do_animation
    // returns at once without one.
    UI_EXT__begin_animation(data);
    GLS_activate(&data->law_handles, data->base_curve);
    GLS_set_client_option(&data->law_handles, true);
    register_callbacks(data, true);
    if (data->handles_set_up) {
        if (data->rebuild_handles) {
            GLS_update_all(&data->law_handles, GLS_UPDATE_BY_PARAMETER);
            data->rebuild_handles = 0;
        } else {
            UI_EXT__do_animation(data);
        }
    } else if (data->laws[0] || data->laws[1]) {
        GLS_enable_length2_law(&data->law_handles, !(o.both_sides && o.symmetry == UI_EXT_ASYMMETRIC));
        // The set-up mark is given only on success, so after a failed load or a failed start the
        // next activation tries again.
        if (GLS_load_manager(data->laws, &data->law_handles) == 0) data->handles_set_up = 1;
    } else if (UI_EXT__init_law_handles(data) == 0) {
        data->handles_set_up = 1;
    }
    GLS_blank_all(&data->law_handles, false);
    UI_EXT__lock_closed_ends(data);
    return 0;
}

int UI_EXT__manage_gls_deactivation(UI_EXT_data_t* data) {
    if (data->law_handles.interaction) {
        // The callbacks are withdrawn while the interaction still exists, before it is
        // deactivated.
        register_callbacks(data, false);
        GLS_deactivate(&data->law_handles);
    }
    UI_EXT__end_animation(data);
    return 0;
}

int UI_EXT__make_dynamic_laws(UI_EXT_data_t* data) {
    Norvik::MODL_law* made[3] = {nullptr, nullptr, nullptr};
    // The length law is required. If it is missing or the call fails, whatever was made is freed
    // and the current set stays whole.
    if (GLS_create_law(&data->law_handles, data->base_profile, made) != 0 || made[0] == nullptr) {
        for (Norvik::MODL_law* law : made)
            if (law) MODL_law_pm_free(law);
        UI_EXT__raise_message(17, MT_MESSAGE_ERROR);
        return 17;
    }
    // The third law is spared whenever a feature is edited, because feature_owns cannot tell
    // whether that slot is the feature's.
    for (int l = 0; l < 3; ++l) {
        // Laws of an edited feature stay the feature's until they are swapped.
        if (data->laws[l] && !(data->creation_mode == 0 && feature_owns(data, l, data->laws[l])) &&
            !(data->creation_mode == 0 && l == 2))
            MODL_law_pm_free(data->laws[l]);
        data->laws[l] = made[l];
    }
    return 0;
}

void UI_EXT__translate_by_point_cb(const double point[3], void* record, GLS_csys_data_t* station) {
    auto* data = static_cast<UI_EXT_data_t*>(record);
    station->changed = false;
    if (!base_curve_formed(data)) return;
    const BCURVE_DATA* curve = evcrv_ask_bcurve(static_cast<void*>(data->base_curve));
    double unit = 0, foot[3];
    // A curve that cannot be read is given code 3, one of the two projection results that refuse
    // the point.
    const int projection = curve ? em015a(curve, point, &unit, foot) : 3;
    if (projection == -1 || projection == 3) return;
    double range[2] = {0, 1};
    evcrvp(static_cast<void*>(data->base_curve), range);
    // The projection gives a fraction of the curve, mapped here to its own range: 0.25 on a range
    // of 2 to 6 gives 3.
    double parameter = range[0] + unit * (range[1] - range[0]);
    // While dragging, the parameter moves in steps of a hundredth: 0.337 becomes 34.2, is cut to
    // 34 and gives 0.34.
    if (station->drag_flag) parameter = static_cast<int>(parameter * 100.0 + 0.5) * 0.01;
    place_station(data, parameter, station);
}

// The parameter is already in the curve's own range, so unlike the point callback this one neither
// maps nor rounds it.
void UI_EXT__translate_by_parameter_cb(double parameter, void* record, GLS_csys_data_t* station) {
    place_station(static_cast<UI_EXT_data_t*>(record), parameter, station);
}

// The preview's result code is dropped because the callback returns nothing; the preview has
// already shown its own failure.
void UI_EXT__animation_cb(void* record, int, int) { UI_EXT__do_animation(static_cast<UI_EXT_data_t*>(record)); }

void UI_EXT__popup_addon_cb(void* record, DYNVEC_disp_obj_type_t handle_type, void* popup_list) {
    auto* data = static_cast<UI_EXT_data_t*>(record);
    const UI_EXT_options_t& o = *data->options;
    // Symmetry matters only when both sides are extended, and the switch is offered on handle
    // types 0 and 1 only.
    if (!o.both_sides || (handle_type != 0 && handle_type != 1)) return;
    DYN_POP_item_s item;
    DYN_POP_init_item(&item);
    item.kind = DYN_POP_ACTION_ITEM;
    item.value = DYN_POP_STATE_UNCHECKED;
    // The label names the state the switch leads to, not the current one.
    item.label = o.symmetry == UI_EXT_ASYMMETRIC ? "Switch to Symmetric" : "Switch to Asymmetric";
    item.callback = switch_symmetry_cb;
    // switch_symmetry_cb casts this pointer back to the same type, so the two must be changed
    // together.
    item.client_data = data;
    GIT_popup_add_item(static_cast<GIT_popup_menu_s*>(popup_list), &item);
}
