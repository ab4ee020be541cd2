// Face Blend laws and spine: the radius law of a sphere blend, the law of
// disc, isoparameter and three-face blends, the offset and rho laws of a
// conic blend along its spine string, the spine selection with its
// keep-or-replace prompt, and the constant-value laws along the spine.
#include <cstring>

#include "blends/blef_ui_internal.h"
#include "frame/scope_guards.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_object.h"
#include "hxdialog/gt.h"
#include "hxdisplay/dss_refresh.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/cmp_display.h"
#include "hxfeature/cmp_output.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeature/fmi.h"
#include "hxmath/toler.h"
#include "hxmessages/messages.h"
#include "hxmodelgeom/law.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/unit.h"
#include "hxsteps/cmp_section_builders.h"
#include "hxsteps/law_ui.h"
#include "hxsteps/ui_steps_options.h"

namespace {

using Norvik::MODL_law;

// The values a law dialog is about.
enum LawValue { kRadius = 0, kFirstOffset = 1, kSecondOffset = 2, kRho = 3 };

// One row of prompts per LawValue. DialogTexts picks the row by the enum's number, so the rows
// below must stay in enum order.
struct LawTexts {
    const char* choose;
    const char* define;
    const char* curve;
    const char* point;
};
// Row 0 is the radius, 1 the first offset, 2 the second offset, 3 rho. A new LawValue needs its
// row at the matching index, or its dialog shows another value's prompts or reads past the table.
constexpr LawTexts kLawTexts[] = {
    {"Face Blend*Choose Blend Radius Law option", "Define the Blend Radii", "Face Blend*Select Blend Radius Law Curve",
     "Define Blend Radius at this point"},
    {"Face Blend*Choose First Offset Law option", "Define the First Offset", "Face Blend*Select First Offset Law Curve",
     "Define First Offset at this point"},
    {"Face Blend*Choose Second Offset Law option", "Define the Second Offset",
     "Face Blend*Select Second Offset Law Curve", "Define Second Offset at this point"},
    {"Face Blend*Choose Rho Law option", "Define the Rho", "Face Blend*Select Rho Law Curve", "Define Rho at this Point"},
};
// Entry 0 is the spine prompt that DialogTexts passes in; entries 1 to 3 are read directly by the
// BLEF_UI_law_texts constructor, so the order matters in both places.
constexpr const char* kCommonTexts[] = {"Face Blend*Select spine", "Enter parameter expression",
                                        "Enter function expression", "Enter point on base curve"};

// The nine message records of one value's law dialog.
struct DialogTexts : BLEF_UI_law_texts {
    explicit DialogTexts(LawValue value)
        : BLEF_UI_law_texts(kLawTexts[value].choose, kLawTexts[value].define, kLawTexts[value].curve,
                            kLawTexts[value].point, kCommonTexts[0]) {}
};

// The tolerances a new law is made with.
struct Tolerances {
    // Slots 0 and 2 hold the blend tolerance, slot 1 the angular one and slot 3 a tenth of the
    // blend tolerance: a tolerance of 0.01 gives 0.01, angular, 0.01, 0.001.
    double block[4];
    explicit Tolerances(const BLEF_UI_face_blend_data_t& d)
        : block{d.tolerance, TOLER_ask_angular_tol(), d.tolerance, d.tolerance * 0.1} {}
};

int classic(int response) { return BLEF_UI__classic_law_response(response); }
// Entry 1 counts as acceptance just like OK. Callers pass a response already reduced by classic(),
// so what is not accepted is Back or Cancel.
bool accepted(int response) { return response == BLEF_GT_OK || response == BLEF_GT_ENTRY_1; }

// A feature record exists only while an existing blend is edited; during creation frec is null.
bool editing(const BLEF_UI_face_blend_data_t& d) { return d.frec != nullptr; }

// During creation frec is null, so the law's feature attribute is then set to null.
void adopt(MODL_law* law, const BLEF_UI_face_blend_data_t& d) { BLEF_UI__adopt_law(law, d.frec); }

// Creates or edits the radius law without a spine; the change flag.
bool run_radius_law(BLEF_UI_face_blend_data_t& d, int* response) {
    DialogTexts texts(kRadius);
    // Both ends start from the same radius, so the dialog opens with equal start and end values.
    double start[2] = {d.radius, d.radius};
    int raw = 0;
    bool changed = false;
    // An existing law is edited in place: d.radius_law keeps its pointer, and the change flag is
    // whatever the edit reports. Only the other branch stores a new pointer, and there the flag is
    // set by the law existing, not by the response.
    if (d.radius_law != nullptr) {
        changed = MODL_law_ui_pm_edit(true, texts.pointers, 1, start, nullptr, d.radius_law, &raw) != 0;
    } else {
        const Tolerances tol(d);
        d.radius_law = MODL_law_ui_pm_cre(true, texts.pointers, nullptr, start, nullptr, tol.block, &raw);
        changed = d.radius_law != nullptr;
    }
    *response = classic(raw);
    return changed;
}

// With cancel_is_back, a Cancel becomes UI_STEPS_BACK, so the step engine returns to the dialog
// before instead of ending. The test runs on the converted value, so it must follow the
// conversion.
int to_engine(int response, bool cancel_is_back) {
    const int result = BLEF_convert_gt_to_qjui(response);
    return cancel_is_back && result == UI_STEPS_CANCEL ? UI_STEPS_BACK : result;
}

// Creates a law along the spine, detaching the spine's snapshots from the
// edited feature while the dialog runs.
MODL_law* create_along_spine(BLEF_UI_face_blend_data_t& d, LawValue value, double start[2], int* response) {
    // The result may be null, for instance when the dialog is left without a law, so callers test
    // the field they store it in before using it.
    DialogTexts texts(value);
    const Tolerances tol(d);
    int raw = 0;
    MODL_law* law = BLEF_UI__create_law_along_spine(d.spine, d.frec, editing(d), texts, start, tol.block, &raw);
    *response = classic(raw);
    return law;
}

int law_kind(const MODL_law* law) { return BLEF_UI__law_kind(law); }

// The offset and rho laws along the spine, in the order the actions name them.
struct SpineLaw {
    // Member pointers let one function serve several laws: d.*s.curve is the law field of
    // whichever row was passed, and the method and start value are reached the same way.
    LawValue value;
    MODL_law* BLEF_UI_face_blend_data_t::*curve;
    int BLEF_UI_face_blend_data_t::*method;
    double BLEF_UI_face_blend_data_t::*start;
    int action;
};
// The second offset and rho actions take rows 1 and 2 by index, so the order is fixed. The last
// number goes into d.action, where the radius law uses 0 and the three-face law 4.
constexpr SpineLaw kSpineLaws[] = {
    {kFirstOffset, &BLEF_UI_face_blend_data_t::first_offset_curve_law, &BLEF_UI_face_blend_data_t::first_offset_method,
     &BLEF_UI_face_blend_data_t::first_offset, 1},
    {kSecondOffset, &BLEF_UI_face_blend_data_t::second_offset_curve_law,
     &BLEF_UI_face_blend_data_t::second_offset_method, &BLEF_UI_face_blend_data_t::second_offset, 2},
    {kRho, &BLEF_UI_face_blend_data_t::rho_curve_law, &BLEF_UI_face_blend_data_t::rho_method,
     &BLEF_UI_face_blend_data_t::rho, 3},
};

// The second offset and rho laws: the spine first, then the law along it.
int second_or_rho_law(UI_STEPS_data_p engine, const SpineLaw& s) {
    // Runs in two stages sharing one response: a spine is picked if there is none, and the law
    // dialog opens only if that response is still OK. A cancelled spine pick therefore skips the
    // dialog and lands in the method fallback below.
    BLEF_UI_face_blend_data_t& d = *BLEF_UI__data_of(engine);
    d.action = s.action;
    bool changed = false;
    int response = BLEF_GT_OK;
    if (d.spine == nullptr) {
        BLEF_UI__select_spine(&d, &response);
        changed = response == BLEF_GT_OK;
    }
    if (response == BLEF_GT_OK) {
        double start[2] = {d.*s.start, d.*s.start};
        if (MODL_law* law = d.*s.curve) {
            DialogTexts texts(s.value);
            int raw = 0;
            // The edit call stands before "|| changed" on purpose: the other way round, a spine
            // picked just above would short-circuit the expression and the dialog would never
            // open.
            changed = MODL_law_ui_e_sp_pm(true, texts.pointers, 0, d.spine, start, nullptr, law, &raw) != 0 || changed;
            response = classic(raw);
        } else {
            d.*s.curve = create_along_spine(d, s.value, start, &response);
            changed = changed || d.*s.curve != nullptr;
        }
    }
    // Without a law, the method cannot stay on a law type. Rho returns to its remembered method,
    // the second offset to constant; a law that already existed keeps its method even on Cancel.
    if (!accepted(response) && d.*s.curve == nullptr)
        d.*s.method = s.value == kRho ? BLEF_UI__statics().remembered_rho_method : BLEF_CONSTANT;
    // The flag is only ever raised here: a dialog accepted without changes must not clear a change
    // recorded earlier.
    if (accepted(response) && !d.modified) d.modified = changed;
    // Unlike the radius and first offset laws, Cancel stays Cancel here.
    return to_engine(response, false);
}

// A constant-value law along the spine: its expression edited to the text,
// or a new expression and law.
void make_value_law(UI_STEPS_data_p engine, BLEF_UI_face_blend_data_t& d, MODL_law*& law, const char* text,
                    double value, bool with_unit, bool with_spine) {
    // Three cases: a law with an expression gets its text edited, a missing law is built from a
    // new expression, and a law without an expression goes straight to the value update below.
    if (law != nullptr && law->sp_f_exps[0] != nullptr) {
        UI_STEPS_edit_exp(engine, EXP_ask_exp_of_object(law->sp_f_exps[0]), text);
    } else if (law == nullptr) {
        tag_t exp = NULL_TAG;
        const tag_t part = CONTEXT_ask_work_part();
        // Offsets are lengths and take the part's default length unit; rho is a plain ratio, so
        // its expression is made without units.
        const int code = with_unit ? EXP_create_sys_exp_with_units(part, text, UNIT_ask_default_unit_obj_for_measure(UNIT_MEASURE_LENGTH), &exp)
                                   : EXP_create_system_exp(part, text, &exp);
        if (code != 0) return;
        Norvik::EXP_expression* object = EXP_ask_object_of_exp(exp);
        law = MODL_law_mk_smp_pm(1, object, nullptr);
        if (law == nullptr) {
            // The expression was made only for this law, so it is deleted again when the law
            // cannot be built; otherwise it would stay in the part with no user.
            EXP_delete_exp(exp);
            return;
        }
        // The second expression slot stays null because a constant law has one expression for its
        // whole length.
        void* expressions[2] = {object, nullptr};
        OM_set_pointers(law, MODL_law::sp_f_expsAttId, 2, expressions);
        adopt(law, d);
    }
    if (law == nullptr) return;
    // The values below are written straight into the law's array rather than through an OM_set
    // call, so the law is logged first.
    Norvik::OM::OM__log(law);
    // The first and last values both take the constant. With n = 2 that is the whole array; with n
    // = 1 both indices are 0.
    if (law->n > 0 && law->values != nullptr) law->values[0] = law->values[law->n - 1] = value;
    const Tolerances tol(d);
    // Tolerances are rewritten on reuse too, since d.tolerance may differ from the one the law was
    // made with.
    OM_set_reals(law, MODL_law::tolAttId, 4, tol.block);
    if (with_spine) OM_set_pointer(law, MODL_law::spineAttId, d.spine);
}

void show_spine(const BLEF_UI_face_blend_data_t& d, bool show) { BLEF_UI__show_spine(d.spine, d.frec, show); }

// A new spine replaces the old: laws of kinds 4 and 6 do not carry over.
void take_new_spine(BLEF_UI_face_blend_data_t& d, CM_profile* old) {
    // By now d.spine already holds the new spine, so the old one has to be passed in by the
    // caller.
    CMP_swap_and_clean_snapshot(d.frec, old, 1, &d.spine);
    // The first offset law drops its spine before the loop; if it survives, the new spine is
    // attached further down.
    if (d.first_offset_curve_law != nullptr)
        OM_set_pointer(d.first_offset_curve_law, MODL_law::spineAttId, nullptr);
    bool lost = false;
    for (const SpineLaw& s : kSpineLaws) {
        MODL_law*& law = d.*s.curve;
        // law_kind answers 0 for a null law, so it may be called ahead of the null test.
        const int kind = law_kind(law);
        if (law == nullptr || (kind != 4 && kind != 6)) continue;
        d.*s.method = BLEF_CONSTANT;
        // law is a reference to the field in d, so the address passed is that of the field itself
        // and not of a local copy.
        BLEF__free_law(&law, false);
        lost = true;
    }
    // One warning covers however many laws were dropped, which is why it waits until the loop is
    // done.
    if (lost) {
        const char* lines[] = {"Law data was lost during spine reselection.", "Please redefine your law."};
        mtWarningDialog("Warning", lines, 2, true, nullptr);
    }
    for (MODL_law* law : {d.first_offset_curve_law, d.first_offset_value_law})
        if (law != nullptr) OM_set_pointer(law, MODL_law::spineAttId, d.spine);
    BLEF_UI__set_modified(&d, true);
}

}  // namespace

int BLEF_UI__radius_law_action(UI_STEPS_data_p engine) {
    return BLEF_UI__data_of(engine)->three_face ? BLEF_UI__three_face_law_action(engine)
                                                : BLEF_UI__sphere_radius_law_action(engine);
}

int BLEF_UI__sphere_radius_law_action(UI_STEPS_data_p engine) {
    BLEF_UI_face_blend_data_t& d = *BLEF_UI__data_of(engine);
    BLEF_blank_preview_blend(true, d.preview_count, d.preview_faces);
    d.action = 0;
    // Taken before the dialog because run_radius_law may create the law. Only a law that was
    // already there has its value read back below.
    const bool existed = d.radius_law != nullptr;
    int response = BLEF_GT_CANCEL;
    const bool changed = run_radius_law(d, &response);
    if (existed) {
        int type = 0;
        Norvik::EXP_expression* exp = nullptr;
        double start = 0.0, end = 0.0;
        // When the edited law is constant, its start value is copied into the radius and its text,
        // so the radius field agrees with the law. A varying law has no single radius, and the
        // field keeps its old value.
        if (MODL_law_read_pm_type(d.radius_law, &type, &exp, &start, &end) == 0 && type == MODL_LAW_TYPE_CONSTANT) {
            d.radius = start;
            EXP_format_value(start, d.radius_text);
        }
    }
    if (accepted(response) && !d.modified) d.modified = changed;
    const int result = to_engine(response, true);
    BLEF_blank_preview_blend(false, d.preview_count, d.preview_faces);
    return result;
}

int BLEF_UI__three_face_law_action(UI_STEPS_data_p engine) {
    BLEF_UI_face_blend_data_t& d = *BLEF_UI__data_of(engine);
    d.action = 4;
    int response = BLEF_GT_CANCEL;
    const bool changed = run_radius_law(d, &response);
    const int result = to_engine(response, true);
    // Unlike the sphere case, the change is recorded only when the converted answer is
    // UI_STEPS_OK, and neither the preview nor the radius field is touched.
    if (result == UI_STEPS_OK && !d.modified) d.modified = changed;
    return result;
}

int BLEF_UI__first_offset_law_action(UI_STEPS_data_p engine) {
    BLEF_UI_face_blend_data_t& d = *BLEF_UI__data_of(engine);
    d.action = 1;
    double start[2] = {d.first_offset, d.first_offset};
    int response = BLEF_GT_CANCEL;
    bool changed = false;
    // Three ways in: edit the existing law, create one with a dialog that also asks for the spine,
    // or create one along the spine already chosen.
    if (MODL_law* law = d.first_offset_curve_law) {
        DialogTexts texts(kFirstOffset);
        int raw = 0;
        // The law lets go of its spine while the dialog runs; the dialog gets the spine as a
        // separate argument instead.
        OM_set_pointer(law, MODL_law::spineAttId, nullptr);
        changed = MODL_law_ui_e_sp_pm(true, texts.pointers, 0, d.spine, start, nullptr, law, &raw) != 0;
        // The spine goes back in whatever the edit answered: the law keeps using it.
        OM_set_pointer(law, MODL_law::spineAttId, d.spine);
        response = classic(raw);
    } else if (d.spine == nullptr) {
        // The plain dialog: the user picks the spine in it.
        DialogTexts texts(kFirstOffset);
        const Tolerances tol(d);
        int raw = 0;
        MODL_law* made = MODL_law_ui_pm_cre(true, texts.pointers, nullptr, start, nullptr, tol.block, &raw);
        response = classic(raw);
        if (made != nullptr) {
            void* spine = nullptr;
            // The spine picked inside the dialog exists only on the new law, so it is copied to
            // d.spine, where the other laws and the spine step look for it.
            OM_ask_pointer(made, MODL_law::spineAttId, &spine);
            d.spine = static_cast<CM_profile*>(spine);
            adopt(made, d);
            d.first_offset_curve_law = made;
            changed = true;
        }
    } else {
        d.first_offset_curve_law = create_along_spine(d, kFirstOffset, start, &response);
        if (d.first_offset_curve_law != nullptr) {
            OM_set_pointer(d.first_offset_curve_law, MODL_law::spineAttId, d.spine);
            changed = true;
        }
    }
    if (accepted(response) && !d.modified) d.modified = changed;
    // A cancelled creation leaves no law, so the method returns to constant; a cancelled edit
    // still has its law and keeps the method.
    if (!accepted(response) && d.first_offset_curve_law == nullptr) d.first_offset_method = BLEF_CONSTANT;
    return to_engine(response, true);
}

int BLEF_UI__second_offset_law_action(UI_STEPS_data_p engine) { return second_or_rho_law(engine, kSpineLaws[1]); }

int BLEF_UI__rho_law_action(UI_STEPS_data_p engine) { return second_or_rho_law(engine, kSpineLaws[2]); }

int BLEF_UI__select_spine_into(Norvik::FEATURE_RECORD* frec, UI_SC_data_s* collector, double tolerance,
                               CM_profile** spine, int* result) {
    CMP_profile_s profile{};
    int error = CMP_create_cmp_profile(&profile);
    // The profile's lists go however the selection ends, a host error included.
    brevel::ScopeExit free_profile([&profile] { CMP_free_cmp_profile(&profile); });
    SELECT_PROFILE_UI_data_s selection{};
    selection.title = "Spine";
    selection.cue = "Select spine string";
    selection.frec = frec;
    selection.collector = collector;
    // Minimum and maximum are both 1, so exactly one string makes a spine.
    selection.min_strings = 1;
    selection.max_strings = 1;
    int answer = UI_STEPS_CANCEL;
    // If the profile could not be created, the selection is skipped and the answer stays Cancel,
    // with the error carried to the end.
    if (error == 0) {
        CMP_select_profile_section_builders_init_data(1, &selection);
        brevel::ScopeExit free_selection([&selection] { CMP_select_profile_section_builders_free_data(&selection); });
        answer = CMP_select_profile_section_builders_dialog(&selection);
        // A positive answer is an error code, not a choice. It is saved before the answer is
        // reset: 12 gives error 12 and answer UI_STEPS_CANCEL.
        if (answer > 0) error = answer, answer = UI_STEPS_CANCEL;
        // An error from the dialog's own answer takes precedence over the one stored in the
        // selection.
        if (error == 0 && selection.error != 0) error = selection.error;
        if (answer == UI_STEPS_OK && error == 0)
            error = CMP_build_cmp_profile_from_sections(false, false, frec, 22, 5, selection.n_sections,
                                                        selection.sections, nullptr, &profile);
        free_selection.end();
    }
    *result = answer + 5;
    // The added 5 moves the engine's answer onto the BLEF_GT scale, so from here on the result is
    // compared with BLEF_GT values.
    if (*result == BLEF_GT_OK && error == 0) {
        CM_profile* made = CMP_set_cm_from_cmp(&profile, 0, 0, frec, tolerance, 1);
        // *spine is written only on success; after a cancel or an error the caller still has its
        // previous spine.
        if (made != nullptr) *spine = made;
        if (made == nullptr) error = CMP_ERR_BAD_SELECTION;
    }
    free_profile.end();
    // An error overrides whatever was answered, so a caller that sees BLEF_GT_OK can rely on a new
    // spine having been stored.
    if (error != 0) *result = BLEF_GT_BACK;
    return error;
}

void BLEF_UI__select_spine(BLEF_UI_face_blend_data_t* d, int* result) {
    // The error is reported here and not returned; callers learn of it only as BLEF_GT_BACK in the
    // result.
    if (const int error = BLEF_UI__select_spine_into(d->frec, &d->spine_sc, d->tolerance, &d->spine, result); error != 0)
        cmerr(error);
}

int BLEF_UI__define_spine_action(UI_STEPS_data_p engine) {
    BLEF_UI_face_blend_data_t& d = *BLEF_UI__data_of(engine);
    int result = BLEF_GT_CANCEL;
    if (d.spine == nullptr) {
        BLEF_UI__select_spine(&d, &result);
        return BLEF_convert_gt_to_qjui(result);
    }
    // Being static, the default entry outlives the call, and the prompt receives its address.
    static int default_choice = 1;
    const C_MSG_s title = C_MSG_title("Face Blend*Choose Keep or Replace for the spine string");
    const C_MSG_s entries = C_MSG_entries("Keep*Replace*");
    int flags = 0, answer = BLEF_GT_CANCEL;
    show_spine(d, true);
    gt101(&title, &entries, &default_choice, &flags, &answer);
    show_spine(d, false);
    if (answer == BLEF_GT_ENTRY_1) {
        result = BLEF_GT_OK;
    } else if (answer == BLEF_GT_ENTRY_2) {
        // Saved first because a successful selection overwrites d.spine, and take_new_spine needs
        // both spines.
        CM_profile* old = d.spine;
        BLEF_UI__select_spine(&d, &result);
        // If the new selection is cancelled, d.spine is still the old one, and the laws are left
        // alone.
        if (result == BLEF_GT_OK) take_new_spine(d, old);
    } else {
        result = answer;
    }
    DSS_REFRSH_refresh_display();
    return BLEF_convert_gt_to_qjui(result);
}

// Only values whose method is constant get a law here. The first offset takes a length unit and
// the spine, the second offset a length unit only, and rho neither.
void BLEF_UI__make_value_laws(UI_STEPS_data_p engine) {
    BLEF_UI_face_blend_data_t& d = *BLEF_UI__data_of(engine);
    if (d.first_offset_method == BLEF_CONSTANT)
        make_value_law(engine, d, d.first_offset_value_law, d.first_offset_text, d.first_offset, true, true);
    if (d.second_offset_method == BLEF_CONSTANT)
        make_value_law(engine, d, d.second_offset_value_law, d.second_offset_text, d.second_offset, true, false);
    if (d.rho_method == BLEF_CONSTANT)
        make_value_law(engine, d, d.rho_value_law, d.rho_text, d.rho, false, false);
}

BLEF_UI_law_texts::BLEF_UI_law_texts(const char* choose, const char* define, const char* curve, const char* point,
                                     const char* spine) {
    // The dialog reads these by position: the spine prompt sits fourth although it is the last
    // argument, and the choose text fills both the first and the last slot.
    const char* texts[MODL_LAW_UI_TEXTS] = {choose, define, curve, spine, kCommonTexts[1], kCommonTexts[2],
                                            kCommonTexts[3], point, choose};
    // Each pointer refers to a record inside this same object, so the object must outlive the
    // dialog call, and a memberwise copy would still point into the source.
    for (int i = 0; i < MODL_LAW_UI_TEXTS; ++i) records[i] = C_MSG_title(texts[i]), pointers[i] = &records[i];
}

int BLEF_UI__classic_law_response(int response) {
    switch (response) {
    case BLEF_GT_BACK:
    case BLEF_GT_CANCEL:
    case BLEF_GT_OK:
    case BLEF_GT_ENTRY_1: return response;
    // Other responses, such as a second entry, count as Cancel, so callers need to handle only the
    // four above.
    default: return BLEF_GT_CANCEL;
    }
}

void BLEF_UI__adopt_law(Norvik::MODL_law* law, Norvik::FEATURE_RECORD* frec) {
    Norvik::OM::OM__log(law);
    OM_set_pointer(law, MODL_law::featureAttId, frec);
}

int BLEF_UI__law_kind(const Norvik::MODL_law* law) {
    int type = 0;
    Norvik::EXP_expression* exp = nullptr;
    double start = 0.0, end = 0.0;
    // A null law and a failed read both give 0, so callers can compare with specific kinds without
    // a separate error path.
    if (law == nullptr || MODL_law_read_pm_type(law, &type, &exp, &start, &end) != 0) return 0;
    return type;
}

void BLEF_UI__show_spine(CM_profile* spine, Norvik::FEATURE_RECORD* frec, bool show) {
    // Spines with a section builder are shown and hidden through it; the others go through the
    // profile display, whose mode and second argument differ between showing and hiding.
    if (CMP_has_section_builder(spine))
        CMP_show_output_cm_profile(spine, show, show);
    else if (show)
        CMP_display_profile(3, 0, frec, spine);
    else
        CMP_display_profile(2, -1, frec, spine);
}
