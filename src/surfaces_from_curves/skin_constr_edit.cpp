// The edit of through-curves and through-curve-mesh skins: the host command
// that edits them, or the classic "Edit Parameters" menu over a host
// mesh-surface feature builder. Every change of the menu goes to the
// builder (or, for the boundary faces of older features, straight into the
// parameters); accepting validates and commits the builder, Back and Cancel
// take everything back to the state at entry.
#include <algorithm>

#include "brevel_release.h"
#include <cstring>

#include "feature_editing/edit_feature_sketch.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_object.h"
#include "hxdialog/gt.h"
#include "hxdialog/uifw.h"
#include "hxdisplay/dss_refresh.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec_display.h"
#include "hxfeaturebuilders/builder.h"
#include "hxfeaturebuilders/mesh_builder.h"
#include "hxmessages/messages.h"
#include "hxmodel/divide.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxsteps/curve_ui.h"
#include "hxsteps/feat_dialogs.h"
#include "hxundo/undo.h"
#include "surfaces_from_curves/skin_constr.h"

namespace {

using Norvik::SKIN_CONSTR_feature_parms;

// Both bits are ORed onto the flags saved at entry when an edit is applied; the second one goes in
// when a sketch or curve edit changed the strings.
constexpr int kFlagEdited = 0x0800;
constexpr int kFlagStringsEdited = 0x1000;
constexpr int kConstraintVersion = 40;
// "Simple" has no word of its own. It is folded into the patch type (type 3) or the mesh option
// (type 2) by adding 10, so a stored 12 reads as value 2 with Simple on. This works as long as the
// plain values stay below 10.
constexpr int kSimpleOffset = 10;
constexpr int kPointAlignment = 6;
constexpr int kSplinePointAlignment = 7;
constexpr int kMatchStringPatch = 4;
constexpr int kMultiplePatch = 2;
constexpr int kTitleSize = 133;

// State that outlives a single menu run: the guard against a second registration, and the word
// whose address gt101 gets on every call.
struct ConstrModule {
    bool registered = false;
    int menu_state = 0;  // the state word the host keeps for the menu
};
ConstrModule& module() {
    static ConstrModule m;
    return m;
}

// Ids for the actions, independent of where an entry stands. The order on screen comes from kMenu,
// and a response is mapped back through the placed entries, so neither may be derived from these
// numbers.
enum Entry : int {
    kTolerance = 1, kEditSketch, kEditCurve, kAddString, kRemoveString, kStartingCurve, kAlignment, kShowParameters,
    kVDegree, kBoundaryConstraints, kConstraintType, kConstraintDirection, kSplinePoints, kSimple, kSpecialType,
    kRebuild,
};

// The condition under which a row appears. It is evaluated once, when the text is built, so
// toggling an option later does not add or remove rows.
enum class Offered { always, sketch_strings, curve_strings, vdegree, alignment, direction, simple, spline_points,
                     special_type, mesh };

struct MenuRow {
    Entry id;
    Offered when;
    const char* const* texts;  // the entry's texts; toggles have one per state, all of one length
};

// The trailing asterisk is the only separator between entries, because build_text joins the texts
// without adding anything. A new text has to end with one.
const char* const kToleranceText[] = {"Tolerance*"};
const char* const kSketchText[] = {"Edit Sketch Dimension*"};
const char* const kCurveText[] = {"Edit Curve*"};
const char* const kVDegreeText[] = {"Edit V Degree*"};
const char* const kAddText[] = {"Add String*"};
const char* const kRemoveText[] = {"Remove String*"};
const char* const kStartText[] = {"Respecify Starting Curve*"};
const char* const kAlignmentText[] = {"Edit Alignment*"};
const char* const kShowText[] = {"Show Parameters*"};
const char* const kBoundaryText[] = {"Edit Boundary Constraints*"};
const char* const kTypeText[] = {"Edit Constraint Type*"};
const char* const kDirectionText[] = {"Edit Constraint Direction*"};
// The blank in "ON *" pads it to the length of "OFF*". Rewriting a toggle in place relies on that,
// and so do the padded texts of the other toggles.
const char* const kSimpleTexts[] = {"Simple - OFF*", "Simple - ON *"};
const char* const kSplineTexts[] = {"Spline Points - OFF*", "Spline Points - ON *"};
const char* const kSpecialTexts[] = {"Special Type - OFF       *", "Special Type - Spline Pts*",
                                     "Special Type - Simple    *"};
const char* const kRebuildText[] = {"Rebuild       *"};

// Rows appear in this order, with those not offered left out. A new row needs a case in run_entry,
// and in toggle_state too if it has more than one text.
constexpr MenuRow kMenu[] = {
    {kTolerance, Offered::always, kToleranceText},
    {kEditSketch, Offered::sketch_strings, kSketchText},
    {kEditCurve, Offered::curve_strings, kCurveText},
    {kVDegree, Offered::vdegree, kVDegreeText},
    {kAddString, Offered::always, kAddText},
    {kRemoveString, Offered::always, kRemoveText},
    {kStartingCurve, Offered::always, kStartText},
    {kAlignment, Offered::alignment, kAlignmentText},
    {kShowParameters, Offered::always, kShowText},
    {kBoundaryConstraints, Offered::always, kBoundaryText},
    {kConstraintType, Offered::always, kTypeText},
    {kConstraintDirection, Offered::direction, kDirectionText},
    {kSimple, Offered::simple, kSimpleTexts},
    {kSplinePoints, Offered::spline_points, kSplineTexts},
    {kSpecialType, Offered::special_type, kSpecialTexts},
    {kRebuild, Offered::mesh, kRebuildText},
};
constexpr int kMenuSize = sizeof kMenu / sizeof kMenu[0];

// Where an entry sits in the menu text, so that a toggle rewrites it in place.
struct PlacedEntry {
    // Points into the static kMenu table, so it stays valid for the whole run.
    const MenuRow* row;
    int offset;
    int length;
};

// One run of the menu.
struct ConstrMenu {
    Norvik::FEATURE_RECORD* frec = nullptr;
    SKIN_CONSTR_feature_parms* parms = nullptr;
    int type = 0;
    // 0 means that there is no builder; the cleanup tests this before deleting.
    unsigned builder = 0;
    SKIN_PARAMETERS_s* builder_data = nullptr;
    // Working copy of the stored words, whose meaning depends on the type. Word 0 is compared with
    // the alignment methods and, for type 2, also carries the mesh option; word 1 is the patch
    // type for type 3; word 3 is the spline point switch for type 2; word 4 goes to the boundary
    // editors as the closed flag.
    int parameters[SKIN_PARAMETER_COUNT]{};
    double tolerances[3]{};
    SKIN_tolerance_texts texts{};
    // The tolerances as they stood just before the tolerance or rebuild dialog opened.
    double backup[3]{};
    CMP_profile_s profiles[5]{};
    // Both lists belong to this run and are given back by release_lists.
    tag_t sketch_strings = NULL_TAG;
    tag_t curve_strings = NULL_TAG;
    // The feature's flags at entry; apply builds the new value from these and not from the current
    // ones.
    std::uint16_t saved_flags = 0;
    // Starts true; the first action other than Tolerance removes the highlight and clears this, so
    // it is done once.
    bool highlighted = true;
    logical strings_edited = false;
    bool simple = false, spline_points = false;
    int special = 0;  // 0 off, 1 spline points, 2 simple
    // Record that the user touched an option. fold_toggles leaves the stored word alone while its
    // flag is false, and the flags are not reset between passes of the menu.
    bool simple_changed = false, spline_changed = false, special_changed = false;
    // The patch type and mesh option are held without the Simple offset; fold_toggles adds it
    // again.
    int patch_type = 0;
    int mesh_option = 0;
    // Recomputed before each display of the menu, since an action may have edited the constraint
    // types.
    bool constrained = false;
    C_MSG_s title{};
    C_MSG_s text{};
    PlacedEntry placed[kMenuSize]{};
    int placed_count = 0;
};

int list_length(tag_t list) {
    int count = 0;
    // A null tag counts as an empty list, and the kernel is not asked.
    if (list != NULL_TAG) KI_colist(list, &count);
    return count;
}

void message(const char* text) { mtStatusArea(nat110(text)); }

// Constraint types as stored, at most the type's boundary count.
bool any_constraint(const ConstrMenu& m) {
    // The smaller of the two lengths bounds the loop, so an array shorter than the type expects is
    // not read past its end. A missing array counts as unconstrained.
    const int n = std::min(SKIN_ask_constraint_size(m.type), m.parms->ctype.length);
    const auto* types = static_cast<const int*>(m.parms->ctype.elements);
    for (int i = 0; types && i < n; ++i)
        if (types[i] != 0) return true;
    return false;
}

// The stored words: the whole array when it has the expected length; a
// longer array keeps them after its first expected + 1 words. Either read
// stops at the array's end.
void read_stored_parameters(ConstrMenu& m) {
    const int expected = std::min(SKIN_ask_param_size(m.type), SKIN_PARAMETER_COUNT);
    const int length = m.parms->params.length;
    const auto* stored = static_cast<const int*>(m.parms->params.elements);
    // Without stored words the parameters keep their initial zeros.
    if (stored == nullptr || expected <= 0) return;
    // With 5 words expected, an array of 5 is read from index 0. One of 11 is read from index 6 to
    // 10, and one of 8 gives words 6 and 7 while the last three parameters stay zero.
    const int start = length > expected ? expected + 1 : 0;
    for (int i = 0; i < expected && start + i < length; ++i) m.parameters[i] = stored[start + i];
}

// Splits the stored words into the options shown in the menu. For type 3 a word 1 of 12 gives
// patch type 2 with Simple on; type 2 does the same with word 0. Other types keep the defaults.
// The words themselves are left unchanged.
void derive_options(ConstrMenu& m) {
    if (m.type == 3) {
        m.patch_type = m.parameters[1];
        if (m.patch_type >= kSimpleOffset) m.patch_type -= kSimpleOffset, m.simple = true;
    } else if (m.type == 2) {
        m.spline_points = m.parameters[3] != 0;
        m.mesh_option = m.parameters[0];
        if (m.mesh_option >= kSimpleOffset) m.mesh_option -= kSimpleOffset, m.simple = true;
    }
}

bool offered(ConstrMenu& m, Offered when) {
    switch (when) {
        case Offered::always: return true;
        case Offered::sketch_strings: {
            // The sketch entry is withheld while this feature is the one CM_update_ask_edu_frec
            // reports, and when there are no sketch strings to ask about.
            if (CM_update_ask_edu_frec() == m.frec || list_length(m.sketch_strings) == 0) return false;
            logical by_sketches = false;
            CMP_ask_logged_by_strings(1, m.frec, m.sketch_strings, &by_sketches);
            return by_sketches;
        }
        case Offered::curve_strings: return list_length(m.curve_strings) > 0;
        // Once boundary constraints exist, the V degree can be edited just for the multiple patch
        // type.
        case Offered::vdegree: return m.type == 3 && (!m.constrained || m.patch_type == kMultiplePatch);
        case Offered::alignment: return SKIN_ask_alignment_method(m.parms) != 0;
        case Offered::direction: return m.type == 3 && m.parms->version >= 2;
        // This and the next two conditions exclude one another, so exactly one of the three
        // toggles is placed: Simple for type 3 or when it was stored on, Spline Points when that
        // was stored on, otherwise Special Type.
        case Offered::simple: return m.type == 3 || m.simple;
        case Offered::spline_points: return !(m.type == 3 || m.simple) && m.spline_points;
        case Offered::special_type: return !(m.type == 3 || m.simple) && !m.spline_points;
        case Offered::mesh: return m.type == 2;
    }
    return false;
}

// The result indexes the row's texts, so it must stay below their number; entries with a single
// text get 0.
int toggle_state(const ConstrMenu& m, Entry id) {
    switch (id) {
        case kSimple: return m.simple ? 1 : 0;
        case kSplinePoints: return m.spline_points ? 1 : 0;
        case kSpecialType: return m.special;
        default: return 0;
    }
}

void build_title(ConstrMenu& m) {
    const char* name = m.type == 3 ? "THRU_CURVE" : m.type == 2 ? "THRU_CURVE_MESH" : "NULL";
    SKIN_format_title(nat110("Edit Parameters*Edit parameters for %s"), name, kTitleSize, &m.title);
}

// Joins the texts of the offered rows and records where each one landed. It appends to placed
// without resetting the count, so it may run once per ConstrMenu, and after the options and string
// lists it consults are known.
void build_text(ConstrMenu& m) {
    int length = 0;
    for (const MenuRow& row : kMenu) {
        if (!offered(m, row.when)) continue;
        const char* text = nat110(row.texts[toggle_state(m, row.id)]);
        const int n = static_cast<int>(std::strlen(text));
        // An entry that does not fit whole ends the menu here. The test leaves at least one byte
        // of the zeroed buffer unused, so the text stays terminated.
        if (length + n >= static_cast<int>(sizeof m.text.text)) break;
        std::memcpy(m.text.text + length, text, n);
        m.placed[m.placed_count++] = {&row, length, n};
        length += n;
    }
    m.text.count = m.placed_count;
}

// The toggle's text for its new state over its old one, never longer.
void rewrite(ConstrMenu& m, const PlacedEntry& entry) {
    const char* text = nat110(entry.row->texts[toggle_state(m, entry.row->id)]);
    // The limit keeps the following entries at their recorded offsets. No terminator is copied,
    // since it would cut the menu off at this entry.
    const int n = std::min(entry.length, static_cast<int>(std::strlen(text)));
    std::memcpy(m.text.text + entry.offset, text, n);
}

void show_sections(ConstrMenu& m, bool show) { CMP_show_output_sections(show, 5, m.profiles); }

void free_profiles(ConstrMenu& m) {
    for (CMP_profile_s& p : m.profiles) CMP_free_cmp_profile(&p);
}

// The phases follow the run: 1 after a load, 2 while applying, 3 when the menu is left by Back or
// Cancel or the check fails. The changed answer is requested in phase 2 alone.
void track(ConstrMenu& m, int phase, logical* changed = nullptr) {
    skin_ask_update_status(phase, m.frec, m.tolerances, m.parameters, m.profiles, changed);
}

// Clearing the tags allows a second call: apply releases the lists early, and the cleanup at the
// end of the run comes here again.
void release_lists(ConstrMenu& m) {
    for (tag_t* list : {&m.sketch_strings, &m.curve_strings}) {
        if (*list != NULL_TAG) KI_delist(*list);
        *list = NULL_TAG;
    }
}

// Builder, profiles and string lists; false when the builder cannot be made.
bool prepare(ConstrMenu& m) {
    if (const int status = JA_FEATURE_create_mesh_surface_builder(CONTEXT_ask_work_part(), FREC_ask_feature_tag(m.frec),
                                                                  &m.builder)) {
        // Zeroed so that the cleanup does not try to delete a builder that was not made.
        m.builder = 0;
        cmerr(status);
        return false;
    }
    JA_MESH_SURFACE_BUILDER_set_feature_type(m.builder, m.type);
    SKIN_set_feature_builder(m.builder);
    JA_MESH_SURFACE_BUILDER_new_parameters_data(m.builder, &m.builder_data);
    m.saved_flags = m.parms->edit_flags;
    // The working profiles are made empty here; the builder fills them on every load.
    for (CMP_profile_s& p : m.profiles) CMP_create_cmp_profile(&p);
    // The order matters from here on. The options come from the stored words, and build_text needs
    // the options, the constraint state and both string lists to decide which rows to offer.
    read_stored_parameters(m);
    m.constrained = any_constraint(m);
    derive_options(m);
    m.sketch_strings = SKIN__ask_parm_profiles(SKIN_has_section_builders(m.frec) ? 15 : 8, m.parms);
    m.curve_strings = SKIN__ask_parm_profiles(5, m.parms);
    build_title(m);
    build_text(m);
    return true;
}

// Runs at the start of every pass, so after a failed check the words and profiles are read afresh.
// The toggles live in ConstrMenu and keep their changed flags, so fold_toggles puts them into the
// words again at the next accept.
void load_from_builder(ConstrMenu& m) {
    char* const texts[3] = {m.texts[0], m.texts[1], m.texts[2]};
    SKIN_sync_data_with_feature_builder(m.builder, m.tolerances, texts, m.parameters, m.profiles);
    show_sections(m, true);
    track(m, 1);
}

void keep_backup(ConstrMenu& m) { std::copy(m.tolerances, m.tolerances + 3, m.backup); }

void edit_sketch(ConstrMenu& m, int* response) {
    show_sections(m, false);
    edit_feature_sketch(m.sketch_strings, response);
    show_sections(m, true);
    // Once set, the mark stays: a later sketch edit that changes nothing must not clear it.
    if (!m.strings_edited) CMP_ask_logged_by_strings(2, m.frec, m.sketch_strings, &m.strings_edited);
}

// The curve edit sets an undo mark of its own; it must not outlive the menu.
void edit_curves(ConstrMenu& m, int* response) {
    // Taken before the edit, so that a different id afterwards reveals a mark the edit has set.
    const int rollback = CM__ask_rollback_id();
    show_sections(m, false);
    *response = CURVE_UI_edit_tool_no_update(FREC_ask_feature_tag(m.frec), true);
    show_sections(m, true);
    // Translated to 2, the value on which run_menu ends the menu.
    if (*response == MT_CANCEL_RESPONSE) *response = 2;
    const int now = CM__ask_rollback_id();
    if (now != rollback) UNDO_QJ_delete_mark(now, nullptr);
    // With section builders any visit to the curve edit counts as a change, even one that was
    // cancelled; otherwise the curve strings are asked whether they were logged.
    if (SKIN_has_section_builders(m.frec))
        m.strings_edited = true;
    else if (!m.strings_edited)
        CMP_ask_logged_by_strings(0, m.frec, m.curve_strings, &m.strings_edited);
}

// Lets the host dialog change the method, then takes the choice back if it conflicts with another
// option. With Simple on and method 6 before, choosing 7 puts word 0 back to 6, restores the
// alignment points and shows a message.
void edit_alignment(ConstrMenu& m, int* response) {
    const int before = m.parameters[0];
    SKIN_edit_alignment_method_ja(m.frec, m.parameters, m.tolerances, m.profiles, response);
    if (m.parameters[0] != kSplinePointAlignment || (!m.simple && !m.constrained)) return;
    m.parameters[0] = before;
    // The alignment points were put aside for the new method; the old one
    // takes them back, or "By Points" would stand without its points.
    if (before == kPointAlignment) {
        if (const int status = JA_MESH_SURFACE_BUILDER_restore_points_alignment(m.builder)) cmerr(status);
        // The restore acts on the builder, so the working copy of the first profile has to be read
        // again to match.
        SKIN_sync_profile_with_feature_builder(m.builder, 0, &m.profiles[0]);
    }
    message(m.constrained ? "Constraint not allowed for spline point option"
                          : "Cannot choose both simple and spline point options");
}

// Why a boundary-constraint entry is refused, null when it is not.
const char* constraint_refusal(const ConstrMenu& m) {
    // Spline points can be in force in three ways: as the alignment method, through the Special
    // Type toggle or through the Spline Points toggle. All three exclude constraints.
    if (m.parameters[0] == kSplinePointAlignment || m.special == 1 || m.spline_points)
        return "Constraint not allowed for spline point option";
    if (m.patch_type == kMatchStringPatch) return "Constraint not allowed for match string patch type";
    return nullptr;
}

// Answers an error of the boundary editor, 0 when the menu goes on.
int edit_constraints(ConstrMenu& m, Entry id, int* response) {
    // The refusal covers all three constraint entries and leaves the response as it was, at 5 or
    // above, so the menu is shown again.
    if (const char* refusal = constraint_refusal(m)) {
        message(refusal);
        return 0;
    }
    if (id == kConstraintType) {
        SKIN_CONSTR_edit_constraint_type(m.frec, response);
        return 0;
    }
    if (id == kConstraintDirection) {
        SKIN_CONSTR_edit_constraint_direction(m.frec, response);
        return 0;
    }
    int error = 0;
    const int closed = m.parameters[4];
    // Versions from 2 on edit the boundaries as collectors, older ones as faces. Both editors
    // report through error, which the caller passes up to end the menu.
    if (m.parms->version >= 2)
        SKIN_CONSTR_edit_boundary_collectors(m.frec, &m.profiles[0], &m.profiles[1], closed, response, &error);
    else
        SKIN_CONSTR_edit_boundary_faces(m.frec, &m.profiles[0], &m.profiles[1], closed, response, &error);
    return error;
}

void toggle(ConstrMenu& m, const PlacedEntry& entry) {
    switch (entry.row->id) {
        case kSplinePoints:
            // Refused in both directions while constraints exist; the early return also skips the
            // text rewrite.
            if (m.constrained) return message("Constraint not allowed for spline point option");
            m.spline_points = !m.spline_points;
            m.spline_changed = true;
            break;
        case kSimple:
            // Only switching Simple on is refused here; switching it off remains possible with
            // spline point alignment.
            if (m.parameters[0] == kSplinePointAlignment && !m.simple)
                return message("Cannot choose both simple and spline point options");
            m.simple = !m.simple;
            m.simple_changed = true;
            break;
        case kSpecialType:
            m.special_changed = true;
            // Without constraints the state runs 0, 1, 2 and back to 0. With constraints the step
            // of 2 skips spline points: 0, 2, then 4, which wraps to 0. A state of 1 left from
            // before becomes 3 and wraps as well.
            m.special += m.constrained ? 2 : 1;
            if (m.special > 2) m.special = 0;
            break;
        default: return;
    }
    rewrite(m, entry);
}

// One entry's action; a nonzero answer is an error that ends the menu.
int run_entry(ConstrMenu& m, const PlacedEntry& entry, int* response) {
    switch (entry.row->id) {
        case kTolerance: {
            keep_backup(m);
            int error = 0;
            SKIN_CONSTR_tolerance_dialog(m.frec, m.parameters, m.backup, m.tolerances, m.texts, response, &error);
            return 0;
        }
        case kEditSketch: return edit_sketch(m, response), 0;
        case kEditCurve: return edit_curves(m, response), 0;
        case kAddString: return SKIN_ui_add_string_ja(m.frec, m.parameters, m.tolerances, m.profiles, response), 0;
        case kRemoveString: return SKIN_ui_remove_string_ja(m.frec, m.profiles, response), 0;
        case kStartingCurve:
            return SKIN_reselect_starting_curve_ja(m.frec, m.parameters, m.tolerances, &m.profiles[0], response), 0;
        case kAlignment: return edit_alignment(m, response), 0;
        case kShowParameters: return SKIN_display_params(m.frec, m.parameters, m.profiles), 0;
        case kVDegree:
            if (m.constrained)
                SKIN_ui_edit_vdegree(m.parameters, &m.profiles[0], response);
            else
                SKIN_ui_edit_n_vdegree(m.parameters, &m.profiles[0], response);
            // The dialog writes word 1, so the separate patch type is derived again, for example
            // 12 to 2. Otherwise constraint_refusal and fold_toggles would work with the old type.
            m.patch_type = m.parameters[1] >= kSimpleOffset ? m.parameters[1] - kSimpleOffset : m.parameters[1];
            return 0;
        case kBoundaryConstraints:
        case kConstraintType:
        case kConstraintDirection: return edit_constraints(m, entry.row->id, response);
        case kSplinePoints:
        case kSimple:
        case kSpecialType: return toggle(m, entry), 0;
        case kRebuild: {
            keep_backup(m);
            int error = 0;
            SKIN_CONSTR_rebuild_dialog(m.frec, m.parameters, m.backup, m.tolerances, m.texts, response, &error);
            return 0;
        }
    }
    return 0;
}

// The menu until a response below 5 or an action's Cancel; an error of the
// boundary editor ends it at once.
int run_menu(ConstrMenu& m, int* response) {
    int defaults = -1;
    for (;;) {
        m.constrained = any_constraint(m);
        gt101(&m.title, &m.text, &defaults, &module().menu_state, response);
        if (*response < 5) return 0;
        // Entries are numbered from 5 in the order they were placed, so a response of 7 means
        // placed[2]. A response past the last entry just shows the menu again.
        const int position = *response - 5;
        if (position >= m.placed_count) continue;
        const PlacedEntry& entry = m.placed[position];
        // The tolerance entry keeps the feature highlighted; the other actions drop the highlight
        // before they start.
        if (entry.row->id != kTolerance && m.highlighted) {
            MODL_unhighlight_frec(m.frec);
            m.highlighted = false;
        }
        if (const int error = run_entry(m, entry, response)) return error;
        // Cancel inside an action leaves the whole menu, not just that action. Any other response
        // from it is overwritten by the next gt101 call.
        if (*response == 2) return 0;
    }
}

void fold_toggles(ConstrMenu& m) {
    // A changed special type overrides the toggles; only the option it turns
    // on counts as changed.
    if (m.special_changed) {
        // If the toggle was cycled back to off, both options become false and neither flag is
        // raised here, so untouched words keep their stored values.
        m.simple = m.special == 2;
        m.spline_points = m.special == 1;
        m.simple_changed = m.simple_changed || m.simple;
        m.spline_changed = m.spline_changed || m.spline_points;
    }
    if (m.type == 3) {
        // Patch type 2 with Simple on is written as 12, with Simple off as 2.
        if (m.simple_changed) m.parameters[1] = m.patch_type + (m.simple ? kSimpleOffset : 0);
    } else if (m.type == 2) {
        if (m.spline_changed) m.parameters[3] = m.spline_points ? 1 : 0;
        if (m.simple_changed) m.parameters[0] = m.mesh_option + (m.simple ? kSimpleOffset : 0);
    }
}

// The builder's check of the folded words; a host exception's code is its answer.
int validate(ConstrMenu& m) {
    // Both calls stand inside the try block, so an exception while journaling is also returned as
    // a failed check instead of leaving the menu. 0 means the words passed.
    try {
        SKIN_journal_feature_parameters(m.builder, m.builder_data, m.type, m.parameters);
        return JA_MESH_SURFACE_BUILDER_validate_feature_parameters(m.builder);
    } catch (const Norvik::Error::Exception& e) {
        return e.askCode();
    }
}

void write_tolerances(ConstrMenu& m) {
    // The tolerances go to the builder as their texts, not as the numbers in tolerances.
    const char* texts[3] = {m.texts[0], m.texts[1], m.texts[2]};
    int status = JA_MESH_SURFACE_BUILDER_set_tolerance_string(m.builder, 3, texts);
    if (status == EXP_ERR_BAD_TOLERANCE) EXP_display_error(status);
    cmbail(&status);
}

// Carries out an accepted edit, after fold_toggles and validate. The order matters: profiles are
// aligned and parameters logged first, tolerances reach the builder next, and the commit comes
// last.
void apply(ConstrMenu& m) {
    show_sections(m, false);
    release_lists(m);
    // Profile 0 is the reference; the other four are adjusted to it if they contain strings.
    for (int p = 1; p < 5; ++p)
        if (list_length(m.profiles[p].strings) > 0)
            SKIN_toward_first_profile(m.tolerances[0], m.profiles[0].strings, m.frec, &m.profiles[p]);
    // Has to come before the direct writes to the flags and version below.
    SKIN_CONSTR_log_parms(m.parms);
    m.parms->edit_flags =
        static_cast<std::uint16_t>(m.saved_flags | kFlagEdited | (m.strings_edited ? kFlagStringsEdited : 0));
    const int version = m.parms->version;
    // Type 2 is raised from any version below 40, type 3 just from 7 to 39: a type 3 feature of
    // version 6 keeps its version, one of version 7 becomes 40.
    if ((m.type == 3 && version > 6 && version < kConstraintVersion) || (m.type == 2 && version < kConstraintVersion))
        m.parms->version = kConstraintVersion;
    write_tolerances(m);
    logical update = false;
    track(m, 2, &update);
    // With nothing to update, the commit is skipped. The edit still counts as applied, so the
    // flags and version written above are kept and not undone.
    if (!update) return;
    unsigned committed = 0;
    if (const int status = JA_FEATURE_BUILDER_commit_feature(m.builder, &committed)) {
        // A copy, because cmbail takes the address of a modifiable status and this one is const.
        int code = status;
        cmbail(&code);
    }
    UPDATE_log_object_to_update(FREC_ask_feature_tag(m.frec));
}

// Shows the menu until it is left or accepted with a passing check. True
// when the edit was applied; *error the boundary editor's error.
bool menu_loop(ConstrMenu& m, int* response, int* error) {
    for (;;) {
        load_from_builder(m);
        *error = run_menu(m, response);
        show_sections(m, false);
        if (*error != 0) return false;
        mtClearStatusArea();
        // Responses 1 and 2 leave without applying; the false result makes the caller undo to its
        // mark.
        if (*response == 1 || *response == 2) {
            track(m, 3);
            DSS_REFRSH_refresh_display();
            return false;
        }
        // The toggles must be in the words before the check, or the builder would validate the
        // options as they were before the user changed them.
        fold_toggles(m);
        // A failed check shows the parameters and the error, then opens the menu again with the
        // builder's data reloaded.
        if (const int check = validate(m)) {
            SKIN_display_params(m.frec, m.parameters, m.profiles);
            CMERR_print_error(check);
            track(m, 3);
            DSS_REFRSH_refresh_display();
            continue;
        }
        apply(m);
        return true;
    }
}

}  // namespace

SKIN_CONSTR_feature_parms* SKIN_CONSTR_parms_of(Norvik::FEATURE_RECORD* frec) {
    Norvik::FEATURE_PARMS* parms = frec ? FREC_ask_parms_of_frec(frec) : nullptr;
    // The class test must come before the cast. A null record, missing parameters and parameters
    // of another class all give null.
    if (parms == nullptr || !OM_check_ptr_class(parms, Norvik::SKIN_CONSTR_feature_parms_c)) return nullptr;
    return static_cast<SKIN_CONSTR_feature_parms*>(parms);
}

void SKIN_CONSTR_log_parms(SKIN_CONSTR_feature_parms* parms) {
    // The flag limits logging to once per menu run; SKIN_CONSTR_edit_menu clears it at the start.
    if (parms == nullptr || parms->logged) return;
    Norvik::OM::OM__log(parms);
    parms->logged = true;
}

void SKIN_CONSTR_init_ui_method() {
    // Repeated calls do nothing, so the edit dialog is registered once per session.
    if (module().registered) return;
    module().registered = true;
    FMI_set_do_edit_dialog(Norvik::SKIN_CONSTR_feature_parms_c, &SKIN_CONSTR_edit);
}

int SKIN_CONSTR_edit(Norvik::FEATURE_RECORD* frec, int* response) {
    int ignored = 0;
    // The response is preset to 2 right after this, so the paths that return without opening an
    // editor report a cancel.
    if (response == nullptr) response = &ignored;
    *response = 2;
    DIM_FEAT_delete_all();
    const SKIN_CONSTR_feature_parms* parms = SKIN_CONSTR_parms_of(frec);
    const int type = parms ? parms->type : 0;
#ifndef BREVEL_EARLIER_RELEASE
    // Types 3 and 2 go to the host's edit command here, which leaves the classic menu to records
    // of other types without section builders.
    if (type == 3 || type == 2) {
        *response = UIFW_edit_command(type == 3 ? "Norvik::ModlSurfaceUI::TC" : "Norvik::ModlSurfaceUI::TCM", frec,
                                      nullptr);
        return 0;
    }
    if (SKIN_has_section_builders(frec)) return 0;
#else
    // In this build, features with section builders have editors of their own; types 3 and 2
    // without them fall through to the classic menu.
    if (SKIN_has_section_builders(frec)) {
        if (type != 3 && type != 2) return 0;
        return type == 3 ? TC_UI_edit(frec, response) : TCM_UI_edit(frec, response);
    }
#endif
    int error = 0;
    SKIN_CONSTR_edit_menu(frec, response, &error);
    // An error returns before the refresh and the removal of the highlight below.
    if (error != 0) return error;
    DSS_REFRSH_refresh_display();
    MODL_unhighlight_frec(frec);
    DIM_FEAT_delete_all();
    return 0;
}

void SKIN_CONSTR_edit_menu(Norvik::FEATURE_RECORD* frec, int* response, int* error) {
    int ignored_error = 0, ignored_response = 0;
    if (error == nullptr) error = &ignored_error;
    if (response == nullptr) response = &ignored_response;
    *error = 0;
    // Declared ahead of the two guards because their cleanup works on it and it must outlive them.
    ConstrMenu m;
    m.frec = frec;
    m.parms = SKIN_CONSTR_parms_of(frec);
    if (m.parms == nullptr) {
        *error = SKIN_ERR_NOT_A_SKIN;
        return;
    }
    m.type = m.parms->type;
    m.parms->logged = false;

    // Back, Cancel, an error and a failed apply leave the feature as it was:
    // the direct writes of the boundary-face and direction dialogs and the
    // refit data of the tolerance dialogs go back to this mark with the rest.
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Edit Parameters");
    bool applied = false;
    brevel::ScopeExit end_mark{[&] {
        // A mark of 0 means none was set, so there is nothing to undo or delete. Otherwise the
        // mark is removed in both cases, after an undo if the edit was not applied.
        if (mark == 0) return;
        brevel::end_all([&] { if (!applied) UNDO_QJ_undo_to_mark(mark, nullptr); },
                        [&] { UNDO_QJ_delete_mark(mark, nullptr); });
    }};
    // Declared after end_mark and therefore run before it: lists, profiles and builder are
    // released before the undo. The tests for null and 0 let it run after a prepare that stopped
    // early.
    brevel::ScopeExit end_edit{[&] {
        brevel::end_all([&] { release_lists(m); }, [&] { free_profiles(m); },
                        [&] { if (m.builder_data) JA_MESH_PARAMETER_DATA_dispose(m.builder_data); },
                        [&] { if (m.builder) SKIN_delete_feature_builder(); });
    }};
    if (!prepare(m)) {
        *response = 2;
        return;
    }
    // If an exception leaves the loop, this assignment does not happen; applied stays false and
    // the guard undoes the edit.
    applied = menu_loop(m, response, error);
}
