// The classic parameter-edit menu of skin features. The menu collects every
// change in working data loaded from the feature, and writes it back in one
// step when the user accepts and the host's check passes; Back and Cancel
// leave the feature as it was.
#include <cstring>

#include "brevel_release.h"

#include "feature_editing/edit_feature_sketch.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxcore/str.h"
#include "hxdialog/gt.h"
#include "hxdialog/uifw.h"
#include "hxdisplay/dss_refresh.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/feature_data.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec_display.h"
#include "hxmessages/messages.h"
#include "hxmodel/divide.h"
#include "hxmodelgeom/law.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxsteps/curve_ui.h"
#include "hxuihelp/exp_ui.h"
#include "hxundo/undo.h"
#include "surfaces_from_curves/skin_constr.h"
#include "surfaces_from_curves/skin_edit.h"

namespace {

using Norvik::SKIN_PARMS;

// apply ORs these bits onto the flags saved when the menu was built. With saved flags 0x1 and an
// edited sketch or curve the result is 0x1 | 0x800 | 0x1000 = 0x1801; without such an edit it is
// 0x801.
constexpr int kFlagEdited = 0x800;
constexpr int kFlagStringsEdited = 0x1000;
constexpr int kCurrentVersion = 75;

// A code names an operation, not a menu position. Positions shift with the entries left out, so
// run_cycles goes through SkinMenu::codes to find the code.
enum Code : int {
    kTolerance = 1, kEditSketch = 2, kEditCurve = 3, kAddString = 4, kRemoveString = 5, kStartingCurve = 6,
    kAlignment = 7, kDisplayParameters = 8, kVDegree = 9, kOrientLaw = 10, kScaleLaw = 11, kBlend = 12, kRebuild = 13,
};

enum class Offered { always, sketch_strings, curves_editable, through_curves, alignment, blend, orient_law, scale_law,
                     swept_with_version };

struct MenuEntry {
    const char* label;
    Code code;
    Offered when;
};

// The table order is the menu order. build_items joins the labels with nothing between them, so
// the star that ends each label is what divides the items and has to stay.
constexpr MenuEntry kEntries[] = {
    {"Tolerance*", kTolerance, Offered::always},
    {"Edit Sketch Dimension*", kEditSketch, Offered::sketch_strings},
    {"Edit Curve*", kEditCurve, Offered::curves_editable},
    {"Edit V Degree*", kVDegree, Offered::through_curves},
    {"Add String*", kAddString, Offered::always},
    {"Remove String*", kRemoveString, Offered::always},
    {"Respecify Starting Curve*", kStartingCurve, Offered::always},
    {"Edit Alignment*", kAlignment, Offered::alignment},
    {"Edit Blend*", kBlend, Offered::blend},
    {"Edit Orient Law*", kOrientLaw, Offered::orient_law},
    {"Edit Scale Law*", kScaleLaw, Offered::scale_law},
    {"Display Parameters*", kDisplayParameters, Offered::always},
    {"Rebuild*", kRebuild, Offered::swept_with_version},
};
constexpr int kMaxEntries = sizeof kEntries / sizeof kEntries[0];

// One run of the menu: what it shows and the working data it edits.
struct SkinMenu {
    // The feature and its parameters belong to the host; the menu only borrows both pointers.
    Norvik::FEATURE_RECORD* frec = nullptr;
    SKIN_PARMS* parms = nullptr;
    // Never null here: SKIN_edit_menu puts a local in place of a null argument.
    int* error = nullptr;
    C_MSG_s title{};
    C_MSG_s items{};
    Code codes[kMaxEntries]{};
    // Taken once in build_menu and used as the base for the flags apply writes, so a second pass
    // after a failed check starts from the same bits.
    std::uint16_t saved_flags = 0;
    double tolerances[3]{};
    SKIN_tolerance_texts texts{};
    CMP_profile_s profiles[5]{};
    // laws[i] is the feature's own law and copies[i] the copy the law dialogs edit; index 0 is the
    // orient law, 1 the scale law.
    SKIN_law_set_s laws{};
    int law_changed[2]{};
    // Set once a copy has become the feature's law, which keeps finish from disposing of it.
    bool copy_used[2]{};
    // A list the menu owns while it is not NULL_TAG. Whoever calls KI_delist on it sets it back to
    // NULL_TAG, so a later release skips it.
    tag_t sketch_strings = NULL_TAG;
    // Once true it stays true for the whole run, also over the reload after a failed check.
    logical edited = false;
    double initial_tolerance = 0;
    bool unhighlighted = false;
};

int* parameter_words() { return SKIN_edit_parameters().words; }

// NULL_TAG when the feature has no expression array or the slot lies past its end.
tag_t tolerance_expression(const SKIN_PARMS* parms, int slot) {
    const auto* exps = static_cast<const tag_t*>(parms->tol_exps.elements);
    return exps && slot < parms->tol_exps.length ? exps[slot] : NULL_TAG;
}

// A type 1 feature at version 0 gets no blend, law or rebuild entry.
bool swept_with_version(const SkinMenu& m) { return m.parms->type == 1 && m.parms->version != 0; }

// Whether the entry belongs in this feature's menu; the law entries make
// the editable copy of their law here.
bool offered(SkinMenu& m, Offered when) {
    switch (when) {
        case Offered::always: return true;
        case Offered::sketch_strings: {
            // The feature that the running update is editing gets no sketch entry.
            if (CM_update_ask_edu_frec() == m.frec) return false;
            const int mode = SKIN_has_section_builders(m.frec) ? 15 : 8;
            m.sketch_strings = SKIN__ask_parm_profiles(mode, m.parms);
            if (m.sketch_strings == NULL_TAG) return false;
            int count = 0;
            KI_colist(m.sketch_strings, &count);
            // An empty list is never asked about, so this stays false and the list is released
            // below. On true the list is kept for edit_sketch.
            logical by_sketches = false;
            if (count > 0) CMP_ask_logged_by_strings(1, m.frec, m.sketch_strings, &by_sketches);
            if (!by_sketches) {
                KI_delist(m.sketch_strings);
                m.sketch_strings = NULL_TAG;
            }
            return by_sketches;
        }
        case Offered::curves_editable: return SKIN_can_edit_curves(m.frec);
        case Offered::through_curves: return m.parms->type == 3;
        case Offered::alignment: return SKIN_ask_alignment_method(m.parms) != 0;
        case Offered::blend: return swept_with_version(m) && SKIN_ask_blend_method(m.parms) != 0;
        case Offered::orient_law:
        case Offered::scale_law: {
            if (!swept_with_version(m)) return false;
            const int index = when == Offered::orient_law ? 0 : 1;
            const int exist = SKIN_ask_law_exist(m.parms, &m.laws.laws[0], &m.laws.laws[1]);
            // The answer is 1 for an orient law alone, 2 for a scale law alone and 3 for both. For
            // the scale entry index is 1, so 2 and 3 pass and 1 is turned down.
            if (exist != index + 1 && exist != 3) return false;
            // The copy is made as soon as the entry is offered, even if the user never opens it;
            // finish disposes of it if it does not become the feature's law.
            m.laws.copies[index] = MODL_law_copy_parm(m.laws.laws[index]);
            return true;
        }
        case Offered::swept_with_version: return swept_with_version(m);
    }
    return false;
}

// The translated title with the feature's name in place of its "%s": the
// translation is text, never a format.
void format_title(SkinMenu& m) {
    char* name = get_proper_feature_name(m.frec);
    brevel::ScopeExit free_name{[&] { SM_free(name); }};
    // With size 133 the title keeps at most 132 characters.
    SKIN_format_title(nat110("Edit Parameters*Edit parameters for %s"), name, 133, &m.title);
}

// The entries offered, each translated; the codes at the entries' positions.
void build_items(SkinMenu& m) {
    std::size_t length = 0;
    for (const MenuEntry& entry : kEntries) {
        if (!offered(m, entry.when)) continue;
        const char* label = nat110(entry.label);
        const std::size_t n = std::strlen(label);
        // The text starts zeroed and >= leaves its last byte alone, so it stays terminated. A
        // label that does not fit ends the list: cutting it would lose its star.
        if (length + n >= sizeof m.items.text) break;
        std::memcpy(m.items.text + length, label, n);
        length += n;
        // The code goes to the same index as its item. If Tolerance is followed directly by Edit
        // Curve, codes starts 1, 3, and gt101's response 6 means position 1, Edit Curve.
        m.codes[m.items.count++] = entry.code;
    }
}

// Runs once, before edit_loop. The profiles are reset first so that loading and freeing work on
// initialised ones.
void build_menu(SkinMenu& m) {
    for (CMP_profile_s& p : m.profiles) CMP_reset_cmp_profile(&p);
    *m.error = 0;
    m.saved_flags = m.parms->edit_flags;
    format_title(m);
    build_items(m);
    // Type 2 starts the tolerance dialog from its third expression, other types from the first.
    const int slot = m.parms->type == 2 ? 2 : 0;
    EXP_ask_value_of_exp(tolerance_expression(m.parms, slot), &m.initial_tolerance);
}

void show_strings(SkinMenu& m, bool show) { CMP_show_output_sections(show, 5, m.profiles); }

// Runs more than once on the same profiles: edit_loop frees them on its ways out, and the scope
// guard in SKIN_edit_menu does so again at the end.
void free_profiles(SkinMenu& m) {
    for (CMP_profile_s& p : m.profiles) CMP_free_cmp_profile(&p);
}

// Phase 1 follows a successful load, phase 2 reports through `changed` whether the working data
// differs, and phase 3 ends the tracking. A failed load never reaches phase 1 and so skips phase
// 3.
void track_changes(SkinMenu& m, int phase, logical* changed) {
    skin_ask_update_status(phase, m.frec, m.tolerances, parameter_words(), m.profiles, changed);
}

// A sketch or curve edit runs with the strings hidden; its Cancel (-3)
// cancels the menu.
void edit_sketch(SkinMenu& m, int* response) {
    show_strings(m, false);
    edit_feature_sketch(m.sketch_strings, response);
    show_strings(m, true);
    if (*response == -3) *response = 2;
    // Asked only while `edited` is false, so a later visit without changes cannot clear an earlier
    // edit.
    if (!m.edited) CMP_ask_logged_by_strings(2, m.frec, m.sketch_strings, &m.edited);
}

void edit_curves(SkinMenu& m, int* response) {
    show_strings(m, false);
    *response = CURVE_UI_edit_tool_no_update(FREC_ask_feature_tag(m.frec), true);
    show_strings(m, true);
    if (*response == -3) *response = 2;
    // With section builders any visit counts as an edit, whatever the response. After a Cancel
    // this has no effect, because apply is not reached.
    if (SKIN_has_section_builders(m.frec))
        m.edited = true;
    else if (!m.edited)
        CMP_ask_logged_by_strings(0, m.frec, NULL_TAG, &m.edited);
}

void edit_blend(SkinMenu& m, int* response) {
    int count = 0;
    KI_colist(m.profiles[0].strings, &count);
    // One section leaves nothing to blend between. The 3 set here brings the user back to the
    // menu, since run_cycles ends only on an operation's 2.
    if (count < 2) {
        mtClearStatusArea();
        mtStatusArea(nat110("Blend Method requires 2 or more Sections"));
        *response = 3;
        return;
    }
    *response = -1;
    SKIN_select_blending_method(&parameter_words()[2], response);
}

// Only a response of 2 matters to run_cycles; after 1 or 3 the menu comes up again with the
// changes so far in the working data.
void run_operation(SkinMenu& m, Code code, int* response) {
    int* words = parameter_words();
    switch (code) {
        case kTolerance:
            SKIN_edit_tolerance(m.frec, words, m.initial_tolerance, m.tolerances, m.texts, response, m.error);
            return;
        case kEditSketch: return edit_sketch(m, response);
        case kEditCurve: return edit_curves(m, response);
        case kAddString: return SKIN_ui_add_string(m.frec, words, m.tolerances, m.profiles, response);
        case kRemoveString: return SKIN_ui_remove_string(m.frec, m.profiles, response);
        case kStartingCurve:
            return SKIN_reselect_starting_curve(m.frec, words, m.tolerances, &m.profiles[0], response);
        case kAlignment: return SKIN_edit_alignment_method(m.frec, words, m.tolerances, m.profiles, response);
        case kDisplayParameters:
            *response = 3;
            SKIN_display_params(m.frec, words, m.profiles);
            return;
        case kVDegree: return SKIN_ui_edit_vdegree(words, &m.profiles[0], response);
        case kOrientLaw: return SKIN_edit_swept_law(0, m.frec, &m.laws, m.tolerances, m.law_changed, response);
        case kScaleLaw: return SKIN_edit_swept_law(1, m.frec, &m.laws, m.tolerances, m.law_changed, response);
        case kBlend: return edit_blend(m, response);
        case kRebuild:
            return SKIN_edit_rebuild_options(m.frec, words, m.tolerances, m.texts, response, m.error);
    }
}

// The menu's cycles until a response below 5 or an operation's Cancel.
int run_cycles(SkinMenu& m) {
    int defaults[2] = {-1, 0};
    // Static, so what gt101 leaves here carries over to the next menu of the session.
    static int flags = 0;
    int response = 0;
    for (;;) {
        // Repeated in each cycle so that the display follows the last operation.
        SKIN_display_params(m.frec, parameter_words(), m.profiles);
        gt101(&m.title, &m.items, defaults, &flags, &response);
        if (response < 5) return response;
        // Responses from 5 up are items: 5 is position 0, which is Tolerance since that entry is
        // always offered first.
        const int position = response - 5;
        if (position >= m.items.count) continue;
        const Code code = m.codes[position];
        // The tolerance dialog leaves the feature highlighted; the first other operation takes the
        // highlight off, once per run.
        if (code != kTolerance && !m.unhighlighted) {
            MODL_unhighlight_frec(m.frec);
            m.unhighlighted = true;
        }
        run_operation(m, code, &response);
        if (response == 2) return response;
    }
}

// The parameters must be logged before they are first written to, and once per apply is enough.
void log_once(SkinMenu& m, bool* logged) {
    if (*logged) return;
    Norvik::OM::OM__log(m.parms);
    *logged = true;
}

void write_tolerances(SkinMenu& m) {
    const tag_t part = CONTEXT_ask_work_part();
    // Slot 0 is written for every type, slot 2 for type 2 only. The expressions take the texts,
    // not the numbers in m.tolerances.
    const int slots[] = {0, 2};
    for (int slot : slots) {
        if (slot == 2 && m.parms->type != 2) continue;
        if (const int status = EXP_UI_edit_exp(part, tolerance_expression(m.parms, slot), m.texts[slot]))
            ERROR_raise(__FILE__, __LINE__, status, "tolerance expression not written");
    }
}

void raise_version(SkinMenu& m, bool* logged) {
    if (m.parms->version >= kCurrentVersion) return;
    // A type 1 feature at version 0 that holds either reference stays at 0. Without references it
    // goes to 75, as does a type 3 feature at version 60.
    const bool keeps_zero = m.parms->type == 1 && m.parms->version == 0 &&
                            (m.parms->reference_1 != NULL_TAG || m.parms->reference_2 != NULL_TAG);
    if (keeps_zero) return;
    log_once(m, logged);
    m.parms->version = kCurrentVersion;
}

void swap_changed_laws(SkinMenu& m) {
    for (int i = 0; i < 2; ++i) {
        if (!m.law_changed[i] || m.laws.copies[i] == nullptr) continue;
        // The links of the old law are dealt with before the swap and those of the copy after it,
        // when the copy is in place. Only element i of the law array is written, so the other law
        // is untouched.
        MODL_law_fix_up_links(2, m.frec, m.laws.laws[i]);
        MODL_law_feat_swap_law(m.frec, m.laws.laws[i], m.laws.copies[i]);
        OM_set_pointer_elem(m.parms, SKIN_PARMS::surf_lawsAttId, m.laws.copies[i], 1, &i);
        MODL_law_fix_up_links(3, m.frec, m.laws.copies[i]);
        m.copy_used[i] = true;
    }
}

void apply(SkinMenu& m) {
    show_strings(m, false);
    if (m.sketch_strings != NULL_TAG) KI_delist(m.sketch_strings);
    m.sketch_strings = NULL_TAG;
    // Profiles 1 to 4 are fitted to the first one, empty ones skipped, before the changes are
    // compared and the new parameters stored.
    for (int p = 1; p < 5; ++p) {
        int count = 0;
        if (m.profiles[p].strings != NULL_TAG) KI_colist(m.profiles[p].strings, &count);
        if (count > 0) SKIN_toward_first_profile(m.tolerances[0], m.profiles[0].strings, m.frec, &m.profiles[p]);
    }
    bool logged = false;
    log_once(m, &logged);
    m.parms->edit_flags = static_cast<std::uint16_t>(m.saved_flags | kFlagEdited | (m.edited ? kFlagStringsEdited : 0));
    write_tolerances(m);
    raise_version(m, &logged);
    logical changed = false;
    track_changes(m, 2, &changed);
    // Flags, tolerances and version are written in any case; the feature is logged for update only
    // when the working data or a law changed.
    if (changed || m.law_changed[0] || m.law_changed[1]) {
        UPDATE_log_object_to_update(FREC_ask_feature_tag(m.frec));
        SKIN_do_new_parms(1, m.frec, parameter_words(), m.profiles);
        swap_changed_laws(m);
    }
    track_changes(m, 3, nullptr);
    free_profiles(m);
}

// Loads, runs the cycles and either drops the working data or applies it;
// a failed acceptance check reloads. True when the edit was applied.
bool edit_loop(SkinMenu& m, int* response) {
    for (;;) {
        int error = 0;
        char* const texts[3] = {m.texts[0], m.texts[1], m.texts[2]};
        // Each pass loads tolerances, texts, words and profiles from the feature again, so a
        // refused edit loses those changes. The law copies, law_changed and edited are kept.
        skin_ask_cmp_from_cm(m.frec, m.tolerances, texts, parameter_words(), &m.profiles[0],
                             &m.profiles[1], &m.profiles[2], &m.profiles[3], &m.profiles[4], &error);
        if (error != 0) {
            cmerr(error);
            free_profiles(m);
            *m.error = 0;
            return false;
        }
        show_strings(m, true);
        track_changes(m, 1, nullptr);
        *response = run_cycles(m);
        show_strings(m, false);
        mtClearStatusArea();
        // Any other response below 5, OK included, goes on to the acceptance check.
        if (*response == 1 || *response == 2) {
            track_changes(m, 3, nullptr);
            free_profiles(m);
            DSS_REFRSH_refresh_display();
            show_strings(m, false);
            return false;
        }
        int check = 0;
        SKIN_check_new_parms(m.frec, parameter_words(), m.tolerances, &m.profiles[0], &m.profiles[1], &m.profiles[2],
                             &m.profiles[3], &m.profiles[4], &m.laws, &check);
        if (check == 0) {
            apply(m);
            return true;
        }
        // The refused values are shown with the error before they are dropped and the menu starts
        // again.
        SKIN_display_params(m.frec, parameter_words(), m.profiles);
        CMERR_print_error(check);
        free_profiles(m);
        track_changes(m, 3, nullptr);
        show_strings(m, false);
        *m.error = 0;
    }
}

// What every end of the menu does: copies not used go, the knowledge links follow.
void finish(SkinMenu& m) {
    if (m.sketch_strings != NULL_TAG) KI_delist(m.sketch_strings);
    m.sketch_strings = NULL_TAG;
    // Covers a law whose entry was offered but not changed, and a changed one whose edit was
    // cancelled.
    for (int i = 0; i < 2; ++i)
        if (m.laws.copies[i] && !m.copy_used[i]) MODL_law_feat_swap_law(m.frec, m.laws.copies[i], m.laws.copies[i]);
    SKIN_update_parms_for_klink(m.frec);
}

}  // namespace

// Only the first "%s" is replaced; any later percent sign is copied as it stands. "Edit %s now"
// with name "A" gives "Edit A now" and count 10; with size 8 it is cut to "Edit A " and count 7. A
// null name leaves the slot empty, and a format without "%s" is copied whole.
void SKIN_format_title(const char* format, const char* name, int size, C_MSG_s* title) {
    const char* slot = std::strstr(format, "%s");
    const int prefix = slot ? static_cast<int>(slot - format) : static_cast<int>(std::strlen(format));
    const int n = STR_snprintf(title->text, size, "%.*s%s%s", prefix, format, slot && name ? name : "",
                               slot ? slot + 2 : "");
    title->count = n < 0 ? 0 : n > size - 1 ? size - 1 : n;
}

SKIN_PARAMETERS_s& SKIN_edit_parameters() {
    static SKIN_PARAMETERS_s parameters{};
    return parameters;
}

void SKIN_edit_by_command(Norvik::FEATURE_RECORD* frec, int* response, int* /*error*/) {
    const SKIN_PARMS* parms = SKIN_parms_of(frec);
    // Type 4 goes to the ruled command; anything else, a feature without skin parameters included,
    // to the bounded plane one.
    const char* command = parms && parms->type == 4 ? "Norvik::ModlSurfaceUI::Ruled" : "Norvik::ModlSurfaceUI::BoundedPlane";
    const int answer = UIFW_edit_command(command, frec, nullptr);
    if (response) *response = answer;
}

void SKIN_edit_menu(Norvik::FEATURE_RECORD* frec, int* response, int* error) {
    int ignored_error = 0, ignored_response = 0;
    if (error == nullptr) error = &ignored_error;
    if (response == nullptr) response = &ignored_response;
    SkinMenu m;
    m.frec = frec;
    m.error = error;
    m.parms = SKIN_parms_of(frec);
    if (m.parms == nullptr) {
        *error = SKIN_ERR_NOT_A_SKIN;
        return;
    }
#ifdef BREVEL_EARLIER_RELEASE
    // The earlier release edits a ruled skin built from section builders in
    // its own Ruled Surface dialog.
    if (m.parms->type == 4 && SKIN_has_section_builders(frec)) {
        if (int status = RULED_UI_edit(frec, response, nullptr); status != 0) {
            *error = status;
            *response = 2;
        }
        return;
    }
#endif
    // Returns before the undo mark is set, so the rollback below does not cover what the host
    // command does.
    if (m.parms->type == 4 || m.parms->type == 5) return SKIN_edit_by_command(frec, response, error);

    // Everything the menu and its dialogs change after this mark (refit data
    // stored by the parameter dialogs included) is taken back on Back and
    // Cancel; an applied edit keeps it.
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Edit Parameters");
    // Stays false until edit_loop reports success, so leaving early by an exception also rolls
    // back.
    bool applied = false;
    brevel::ScopeExit end_mark{[&] {
        if (mark == 0) return;
        // The undo must come before the delete, because it needs the mark. A mark of 0 means none
        // was set, and both are skipped.
        brevel::end_all([&] { if (!applied) UNDO_QJ_undo_to_mark(mark, nullptr); },
                        [&] { UNDO_QJ_delete_mark(mark, nullptr); });
    }};
    // Declared after end_mark and so run before it: the profiles are freed before the rollback.
    brevel::ScopeExit drop_data{[&] { free_profiles(m); }};
    build_menu(m);
    applied = edit_loop(m, response);
    // Runs on Back and Cancel too, and ahead of both guards, so unused law copies are gone before
    // the rollback.
    finish(m);
}
