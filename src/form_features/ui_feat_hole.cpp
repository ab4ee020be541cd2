// Hole. The user picks a planar placement face (or a datum plane and then
// the target solid), optionally a thru face, chooses the hole's type and
// types its parameters; a temporary preview body follows every change.
// Apply makes the hole with the host's hole builder under its own undo
// mark, hands it to positioning and commits it; Back from positioning
// takes the hole away again. Types, values and texts persist between Hole
// dialogs; Cancel puts every field back to its last accepted text.
#include "form_features/ui_feat_hole.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "form_features/formf_dialog.h"
#include "form_features/ui_feat_default.h"
#include "form_features/ui_rpo.h"
#include "frame/expression_field.h"
#include "frame/scope_guards.h"
#include "frame/steps_engine_link.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/gt.h"
#include "hxdialog/mt.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_refresh.h"
#include "hxdisplay/dss_temp.h"
#include "hxfeature/cmerr.h"
#include "hxfeaturebuilders/feature_builders.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxmodel/hole_edit.h"
#include "hxmodel/udf.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/unit.h"
#include "hxsteps/ui_steps.h"
#include "hxsteps/ui_steps_lists.h"
#include "hxsteps/ui_steps_options.h"
#include "hxundo/ja_session.h"

namespace {

constexpr const char* kSource = "ui_feat_hole";
// The title serves both as the dialog's title and as the name of the undo mark that UI_FEAT_hole
// sets for the whole command.
constexpr const char* kTitle = "Hole";
constexpr int kDialogId = 26;
constexpr int kTextSize = 1024;
// 3 texts for Simple and 5 each for the other two types make 13. The rows of kParameters, the item
// numbers 10 to 22 and the ranges in kTypes must all change together with this number.
constexpr int kTexts = 13;
// The largest count of texts a type has. Expressions are held by position within the type, so the
// five tags are reused whichever type is shown.
constexpr int kExpressions = 5;
constexpr int kLengthMeasure = 0, kAngleMeasure = 7;

// The values index kTypes and are also the values of the Type item, so their order must match the
// labels in build_items.
enum Type : int { kSimple, kCounterbore, kCountersink, kTypeCount };
enum Step : int { kPlacementStep, kTargetStep, kThruStep };
// A field's item number less kFirstField is its index into the texts. Item 15, for example, is
// text 5, the Counterbore's Hole Diameter.
enum Item : int {
    kTypeItem = 0,
    kSeparatorItem = 1,
    kFrameItem = 9,
    kFirstField = 10,
    kLastField = 22,
    kFrameEndItem = 23,
    kReverseItem = 24,
    kExitItem = 25,
    kItemCount = 26
};
// The values index unit_names in type_changed, so the order here must match the order there.
enum Measure : int { kLength, kAngle };

// One parameter field: its label, customer-default keys and built-in values.
struct Parameter {
    const char* label;
    const char* metric_key;
    const char* english_key;
    double metric;
    double english;
    bool depth_or_tip;  // insensitive while a thru face is chosen
};
// The order within a type is relied on elsewhere: set_hole_on reads Counterbore and Countersink
// texts as 0 diameter, 1 depth or angle, 2 hole diameter, while depth_position expects the tip
// angle right after the depth.
constexpr Parameter kParameters[kTexts] = {
    {"Diameter", "Model_SimpleHoleDiameter_MU", "Model_SimpleHoleDiameter_EU", 25.0, 1.0, false},
    {"Depth", "Model_SimpleHoleDepth_MU", "Model_SimpleHoleDepth_EU", 50.0, 2.0, true},
    {"Tip Angle", "Model_HoleTipAngle", "Model_HoleTipAngle", 118.0, 118.0, true},
    {"C-Bore Diameter", "Model_CBoreHoleCBoreDiameter_MU", "Model_CBoreHoleCBoreDiameter_EU", 38.0, 1.5, false},
    {"C-Bore Depth", "Model_CBoreHoleCBoreDepth_MU", "Model_CBoreHoleCBoreDepth_EU", 25.0, 1.0, false},
    {"Hole Diameter", "Model_CBoreHoleDiameter_MU", "Model_CBoreHoleDiameter_EU", 25.0, 1.0, false},
    {"Hole Depth", "Model_CBoreHoleDepth_MU", "Model_CBoreHoleDepth_EU", 50.0, 2.0, true},
    {"Tip Angle", "Model_HoleTipAngle", "Model_HoleTipAngle", 118.0, 118.0, true},
    {"C-Sink Diameter", "Model_CSinkHoleCSinkDiameter_MU", "Model_CSinkHoleCSinkDiameter_EU", 50.0, 2.0, false},
    {"C-Sink Angle", "Model_CSinkHoleCSinkAngle_MU", "Model_CSinkHoleCSinkAngle_EU", 82.0, 82.0, false},
    {"Hole Diameter", "Model_CSinkHoleDiameter_MU", "Model_CSinkHoleDiameter_EU", 25.0, 1.0, false},
    {"Hole Depth", "Model_CSinkHoleDepth_MU", "Model_CSinkHoleDepth_EU", 50.0, 2.0, true},
    {"Tip Angle", "Model_HoleTipAngle", "Model_HoleTipAngle", 118.0, 118.0, true},
};
// Each type's first text and number of texts.
struct TypeRow {
    const char* label;
    int first;
    int count;
};
// The ranges follow each other without a gap: texts 0 to 2, 3 to 7 and 8 to 12. Even the last type
// has five texts, so reading five from any type's first text stays within the 13.
constexpr TypeRow kTypes[kTypeCount] = {{"Simple", 0, 3}, {"Counterbore", 3, 5}, {"Countersink", 8, 5}};

// What the Hole command keeps while the library is loaded.
struct HoleModule {
    bool loaded = false;  // the customer defaults were read
    // Both unit systems are held side by side, so the choice can follow the part's units at each
    // use without reading the defaults again.
    double metric[kTexts] = {};
    double english[kTexts] = {};
    char* texts[kTexts] = {};    // host persistent blocks of kTextSize
    char* backups[kTexts] = {};  // the last accepted texts
    int type = kSimple;
    int shown_type = kSimple;  // the Type item's value; `type` follows it on a change
    char confirm = 0;
};

HoleModule& module() {
    // The built-in values go in before any customer default is read. A default that cannot be read
    // leaves its value untouched, so the built-in one stays in force.
    static HoleModule m = [] {
        HoleModule h;
        for (int i = 0; i < kTexts; ++i) h.metric[i] = kParameters[i].metric, h.english[i] = kParameters[i].english;
        return h;
    }();
    return m;
}

// The dialog record; its placement is the shared one.
struct HoleDialog : FormFeaturePlacement {
    // This record is a single static object, so whatever one run leaves in it is met by the next.
    // init_record clears the picks at a dialog's start, and UI_FEAT_hole clears the builder.
    int mode = 0;
    // Zero means there is no builder: build_items then creates one, and cleanup and
    // reset_expressions do nothing with it.
    unsigned builder = 0;
    DLG_cb_data_s* dialog = nullptr;
    // Held by position in the current type, not by text index: exps[1] goes with text 1 for
    // Simple, text 4 for Counterbore and text 9 for Countersink.
    tag_t exps[kExpressions] = {};
    tag_t placement = NULL_TAG, thru = NULL_TAG, target = NULL_TAG;
    // The rebuild flag puts the preview off until refreshed runs, so a pick can finish updating
    // the steps first.
    bool target_needed = false, rebuild = false;
    // The body shown for the current texts and picks. init_record merely forgets these tags, so a
    // caller that still has a body must delete it beforehand.
    tag_t preview = NULL_TAG, preview_kernel = NULL_TAG;
    // The body being replaced. It is kept until its successor has been built, or until
    // delete_previous is next called.
    tag_t previous = NULL_TAG, previous_kernel = NULL_TAG;
    // The undo mark set by apply just before the hole is created; after_apply goes back to it when
    // positioning or the commit does not succeed.
    int mark = 0;
    int focused = 0;
    // While either flag is set, field_left does nothing, because the activation or the apply takes
    // the texts itself.
    bool in_activate = false, in_apply = false;
    Norvik::UICOMP_hole* component = nullptr;
    UI_STEPS_data_p engine = nullptr;
    FormFeatureHighlight lit;  // what the redraw highlighted
};

HoleDialog& hole() {
    static HoleDialog d;
    return d;
}

// Asked again at each call, so the metric or English set follows acom.metric_part.
double* values() { return acom.metric_part == 1 ? module().metric : module().english; }
int first_text() { return kTypes[module().type].first; }
int text_count() { return kTypes[module().type].count; }
char* current_text(int i) { return module().texts[first_text() + i]; }
tag_t work_part() { return CONTEXT_ask_work_part(); }

void load_defaults() {
    HoleModule& m = module();
    if (m.loaded) return;
    // Set before the reads, so a key that fails is not read again, nor its warning repeated, at
    // each later dialog or type change.
    m.loaded = true;
    for (int i = 0; i < kTexts; ++i) {
        UI_FEAT_get_default(kParameters[i].metric_key, cdUI_REAL, &m.metric[i], true);
        UI_FEAT_get_default(kParameters[i].english_key, cdUI_REAL, &m.english[i], true);
    }
}

// Texts that pass replace their backups; texts that do not get them back.
void update_backups() {
    HoleModule& m = module();
    // Goes through all 13 texts, those of the hidden types included, not just the ones on display.
    for (int i = 0; i < kTexts; ++i) {
        const char* text = m.texts[i];
        // Each text is checked alone, so one bad text is put back without holding up the others.
        if (UI_FEAT_check_exp_strings(1, &text, 1) == 0) {
            std::snprintf(m.backups[i], kTextSize, "%s", m.texts[i]);
        } else {
            // The user hears of the text that is given up.
            const std::string message = std::string("Invalid expression for") + " " + m.texts[i];
            mtStatusArea(message.c_str());
            std::snprintf(m.texts[i], kTextSize, "%s", m.backups[i]);
        }
    }
}

// The 26 text blocks, once for the library's life; all or none.
bool allocate_texts() {
    HoleModule& m = module();
    return form_feature_allocate_texts({m.texts, m.backups}, kTexts, kTextSize);
}

// False when the texts could not be allocated.
bool init_record(bool dialog_start) {
    HoleModule& m = module();
    HoleDialog& d = hole();
    load_defaults();
    // A missing first block means the texts have not been allocated yet, so the type and
    // expression tags get their first values here. Later calls skip this and keep the type last
    // chosen.
    if (m.texts[0] == nullptr) {
        m.type = kSimple;
        m.confirm = 0;
        if (!allocate_texts()) return false;
        for (tag_t& e : d.exps) e = NULL_TAG;
    }
    // Writes just the current type's range, for example texts 8 to 12 for Countersink. The other
    // types' texts are left as they were.
    FORMF_format_doubles(text_count(), values() + first_text(), m.texts + first_text());
    update_backups();
    // A type change passes false and so keeps the faces already picked; the new type can then be
    // previewed on the same placement.
    if (dialog_start) {
        d.placement = d.thru = d.target = NULL_TAG;
        d.reversible = d.target_needed = d.reversed = false;
        CM_misc_set_link_fref_list(0);
        CM_misc_set_trim_fref_list(0);
    }
    // The tags are dropped without deleting any body, which is why type_changed calls
    // delete_preview before it comes here.
    d.preview = d.preview_kernel = d.previous = d.previous_kernel = NULL_TAG;
    d.mark = 0;
    d.focused = 0;
    d.in_activate = d.in_apply = d.rebuild = false;
    d.dialog = nullptr;
    return true;
}

// The unit of the parameter at `position` (0 to 4) of the five expressions.
int measure_at(int position) {
    // Position 1 is an angle for Countersink (C-Sink Angle), position 2 for Simple (Tip Angle),
    // and position 4 is the tip angle of the five-text types. Simple has no texts at 3 and 4, yet
    // their expressions exist and need a measure too.
    switch (position) {
    case 1: return module().type == kCountersink ? kAngle : kLength;
    case 2: return module().type == kSimple ? kAngle : kLength;
    case 4: return kAngle;
    default: return kLength;
    }
}

[[noreturn]] void raise_expression_error(int code) {
    ERROR_raise(kSource, __LINE__, code, "Error creating hole parameter expression");
}

// The current type's texts from `first_text()` on: `count` of them.
FormFeatureTexts parameter_texts(int count) {
    // Static because the returned record points to it. Each call rewrites it for the current type,
    // so a record should be used before the type changes.
    static int measures[kExpressions];
    for (int i = 0; i < kExpressions; ++i) measures[i] = measure_at(i) == kAngle ? kAngleMeasure : kLengthMeasure;
    return {count,     module().texts + first_text(), hole().exps, values() + first_text(), measures, kTextSize,
            "Error creating hole parameter expression"};
}

// The five expressions of the type's positions, whatever its count of texts.
void make_expressions() { form_feature_make_expressions(parameter_texts(kExpressions)); }

// Shows the current texts in their fields again.
void refresh_fields() {
    // The field items and the texts start at the same offset: for Countersink, item 18 shows text
    // 8.
    form_feature_show_texts(hole().engine, kFirstField + first_text(), text_count(), module().texts + first_text());
}

// Takes the current texts into the expressions: "name=formula" makes a new
// named expression in the parameter's place; 0 or the first error.
int take_texts(int check, bool keep_formulas) {
    const char* texts[kTexts] = {};
    for (int i = 0; i < text_count(); ++i) texts[i] = current_text(i);
    // All texts are checked before an expression is made or changed, so an invalid one returns its
    // code with the expressions as they were.
    if (const int code = UI_FEAT_check_exp_strings(text_count(), texts, check); code != 0) return code;
    // after_apply clears the tags once a hole has been positioned, so the next use of the texts
    // makes a fresh set.
    if (hole().exps[0] == NULL_TAG) make_expressions();
    bool named = false;
    if (const int code = form_feature_take_texts(parameter_texts(text_count()), check, keep_formulas, &named); code != 0)
        return code;
    // A text of the form "name=formula" may have been rewritten while it was taken, so the fields
    // have to show the new wording.
    if (named) refresh_fields();
    return 0;
}

// --- preview ---

void delete_body(tag_t* body, tag_t* kernel) {
    // The body is deleted through the builder, so this must run while the builder still exists. A
    // null tag makes it a mere reset, and clearing both tags keeps a second call from deleting the
    // body twice.
    if (*body != NULL_TAG) JAUTL_HOLE_FEATURE_BUILDER_delete_hole_body(hole().builder, *body);
    *body = *kernel = NULL_TAG;
}
void delete_previous() { delete_body(&hole().previous, &hole().previous_kernel); }
void delete_preview() { delete_body(&hole().preview, &hole().preview_kernel); }

// Gives the builder the hole of the current type on `face`.
int set_hole_on(tag_t face, bool extended) {
    // Also used by filter to try out a face, so the answer is the host's code and no error is
    // shown here. The preview and the filter ask for the extended calls; create_hole asks for the
    // others.
    HoleDialog& d = hole();
    const int type = module().type;
    if (type == kSimple)
        return extended ? JAX_HOLE_FEATURE_BUILDER_set_simple_hole(d.builder, d.point, d.reversed, face, current_text(0))
                        : JA_HOLE_FEATURE_BUILDER_set_simple_hole(d.builder, d.point, d.reversed, face, current_text(0));
    auto set = type == kCounterbore ? (extended ? JAX_HOLE_FEATURE_BUILDER_set_counterbore_hole
                                                : JA_HOLE_FEATURE_BUILDER_set_counterbore_hole)
                                    : (extended ? JAX_HOLE_FEATURE_BUILDER_set_countersink_hole
                                                : JA_HOLE_FEATURE_BUILDER_set_countersink_hole);
    // The hole's own diameter comes first in the call but third among the texts. For Counterbore
    // this passes text 5, then texts 3 and 4.
    return set(d.builder, d.point, d.reversed, face, current_text(2), current_text(0), current_text(1));
}

// Simple lists Diameter, Depth, Tip Angle, so the depth is at 1; the other types have two head
// values and the hole diameter before it, so it is at 3. The tip angle is one further on, at 2 or
// 4.
int depth_position() { return module().type == kSimple ? 1 : 3; }

int build_preview() {
    HoleDialog& d = hole();
    // Done before the bodies are touched, so a text that cannot be taken leaves the present
    // preview in place.
    if (const int code = take_texts(1, false); code != 0) return code;
    if (d.placement == NULL_TAG) {
        ERROR_internal(kSource, __LINE__, "Missing link face in create_hole_body");
        return 0;
    }
    update_backups();
    // Empties the previous slot before it is reused; a body left there by an earlier failed build
    // would otherwise lose its tag and could not be deleted.
    delete_previous();
    d.previous = d.preview;
    d.previous_kernel = d.preview_kernel;
    d.preview = d.preview_kernel = NULL_TAG;
    // A thru face replaces the depth and tip angle, so one or the other is given to the builder,
    // not both.
    int code = d.thru != NULL_TAG ? JAX_HOLE_FEATURE_BUILDER_set_thru_face(d.builder, d.thru)
                                  : JAX_HOLE_FEATURE_BUILDER_set_depth_and_tip_angle(
                                        d.builder, current_text(depth_position()), current_text(depth_position() + 1));
    if (code == 0) code = set_hole_on(d.placement, true);
    tag_t body = NULL_TAG, kernel = NULL_TAG;
    if (code == 0) code = JAUTL_HOLE_FEATURE_BUILDER_create_hole_body(d.builder, text_count(), d.exps, &body, &kernel);
    // Stored whatever the code, so that a body handed back along with an error is still deleted
    // later on.
    d.preview = body;
    d.preview_kernel = kernel;
    // After a failure the old body stays in the previous slot until the next delete_previous,
    // which refreshed and the next build both call.
    if (code == 0) delete_previous();
    return code;
}

// --- selection ---

logical filter(UI_STEPS_data_p engine, tag_t object) {
    HoleDialog& d = hole();
    int code = 0;
    // The placement and thru steps test an object by giving it to the builder and judging the
    // code. The builder therefore holds the last object tried, and the chosen one has to be set
    // again before a body or hole is made.
    switch (UI_STEPS_ask_step(engine)) {
    case kPlacementStep: code = set_hole_on(object, true); break;
    case kThruStep: code = JAX_HOLE_FEATURE_BUILDER_set_thru_face(d.builder, object); break;
    // The preview is itself a body, so it must be kept from being picked as its own target.
    case kTargetStep: return object != d.preview;
    default: return true;
    }
    // Just the codes listed here refuse the object, the first of them without a message. Other
    // errors let it through and come up again when the hole is built.
    switch (code) {
    case 670043: return false;
    case 670052: mtStatusArea("Placement face must be planar"); return false;
    case 674074: mtStatusArea("Thru face and placement face cannot be perpendicular."); return false;
    case 674075: mtStatusArea("Thru face must be on target solid"); return false;
    default: return true;
    }
}

void select_placement(UI_STEPS_data_p engine, tag_t face) {
    HoleDialog& d = hole();
    form_feature_pick_point(engine, kPlacementStep, face, d.point);
    // A new placement over an old one drops the preview and the thru face, which was chosen to go
    // with the old placement. The engine's selection, the builder and the record must all forget
    // that face together.
    if (d.placement != NULL_TAG) {
        delete_preview();
        CM_misc_set_link_fref_list(0);
        if (d.thru != NULL_TAG) {
            UI_STEPS_clear_selected_array(engine, kThruStep);
            JAX_HOLE_FEATURE_BUILDER_set_thru_face(d.builder, NULL_TAG);
            d.thru = NULL_TAG;
            CM_misc_set_trim_fref_list(0);
        }
    }
    // Cleared first, so that a face which cannot be reversed does not inherit the Reverse item
    // from the one before it.
    d.reversible = false;
    logical target_needed = false, reversible = false;
    const int code = FORMF_process_link_face(face, d.point, &target_needed, &reversible, d.direction, d.x_direction);
    if (code != 0) CMERR_print_error(code);
    d.target_needed = target_needed;
    if (reversible) form_feature_offer_reverse(d, true);
    d.placement = face;
    // The body is not built here; refreshed does it once the step has moved on.
    d.rebuild = true;
    // The Target step is visited when the placement does not settle the solid itself, as with a
    // datum plane; otherwise the optional Thru step is next.
    UI_STEPS_set_step(engine, d.target_needed ? kTargetStep : kThruStep);
}

void select_target(UI_STEPS_data_p engine, tag_t body) {
    HoleDialog& d = hole();
    const int code = JA_HOLE_FEATURE_BUILDER_set_target_body(d.builder, body);
    // A refused body leaves the recorded target and the current step unchanged, so the user can
    // pick another.
    if (code != 0) {
        CMERR_print_error(code);
        return;
    }
    d.target = body;
    UI_STEPS_set_step(engine, kThruStep);
}

void select_thru(UI_STEPS_data_p engine, tag_t face) {
    HoleDialog& d = hole();
    // The old body goes at once rather than into the previous slot, so nothing of it remains on
    // show if the new build fails.
    delete_preview();
    CM_misc_set_trim_fref_list(0);
    if (JAX_HOLE_FEATURE_BUILDER_set_thru_face(d.builder, face) != 0) {
        mtStatusArea("Face selection error");
        CM_misc_set_trim_fref_list(0);
    } else {
        mtStatusArea("Thru face selected");
        d.thru = face;
    }
    d.rebuild = true;
    // If no hole can be built with this face, both faces are dropped and the user starts again at
    // the placement step. With the placement null, refreshed does not try to build either.
    if (const int code = build_preview(); code != 0) {
        if (d.thru != NULL_TAG) CM_misc_set_trim_fref_list(0);
        CM_misc_set_link_fref_list(0);
        CMERR_print_error(code);
        UI_STEPS_clear_selected_array(engine, kPlacementStep);
        UI_STEPS_clear_selected_array(engine, kThruStep);
        d.placement = d.thru = NULL_TAG;
        UI_STEPS_set_step(engine, kPlacementStep);
    }
    UI_STEPS_control_menu(engine);
}

void selected(UI_STEPS_data_p engine, tag_t object) {
    switch (UI_STEPS_ask_step(engine)) {
    case kPlacementStep: select_placement(engine, object); break;
    case kTargetStep: select_target(engine, object); break;
    case kThruStep: select_thru(engine, object); break;
    default: break;
    }
}

void deselected(UI_STEPS_data_p engine, tag_t object) {
    HoleDialog& d = hole();
    // The target and thru face depend on the placement, so losing it clears them as well.
    if (object == d.placement) {
        UI_STEPS_clear_selected_array(engine, kTargetStep);
        UI_STEPS_clear_selected_array(engine, kThruStep);
        d.target = d.placement = d.thru = NULL_TAG;
        d.target_needed = false;
        delete_preview();
        CM_misc_set_link_fref_list(0);
        CM_misc_set_trim_fref_list(0);
    } else if (object == d.thru) {
        d.thru = NULL_TAG;
        delete_preview();
        CM_misc_set_trim_fref_list(0);
        // With d.thru now null, build_preview goes back to the depth and tip angle texts.
        if (d.placement != NULL_TAG) build_preview();
    }
}

// --- dialog callbacks ---

int type_changed(DLG_cb_data_s*, void*, QJUI_value_cb_s* value) {
    HoleDialog& d = hole();
    const int type = value ? value->integer : module().shown_type;
    // An unchanged type stops here, so the preview is not rebuilt and the texts are not formatted
    // anew for nothing.
    if (type < 0 || type >= kTypeCount || type == module().type) return 1;
    // Must come before the loop: first_text and measure_at both go by this value, and the
    // expressions have to receive the new type's texts and units.
    module().type = type;
    static const char* const unit_names[] = {"MilliMeter", "Degrees"};
    for (int i = 0; i < kExpressions && d.exps[i] != NULL_TAG; ++i)
        if (const int code = EXP_zv_edit_exp(d.exps[i], module().texts[first_text() + i], "Number",
                                             unit_names[measure_at(i)]);
            code != 0)
            raise_expression_error(code);
    if (d.mode == UI_STEPS_CREATE) {
        // Deleted before init_record, which would otherwise forget the tag while the body still
        // existed.
        delete_preview();
        init_record(false);
        if (d.placement != NULL_TAG)
            if (const int code = build_preview(); code != 0) CMERR_print_error(code);
    }
    if (d.engine) UI_STEPS_control_menu(d.engine);
    if (d.dialog) mtSetFocusToItem(d.dialog, kFirstField + first_text());
    return 1;
}

int field_left(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* value) {
    HoleDialog& d = hole();
    if (d.in_activate || d.in_apply || value == nullptr) return 1;
    const int index = value->item_index - kFirstField;
    if (index < 0 || index >= kTexts) return 1;
    form_feature_leave_field(dialog, value->item_index, module().texts[index], module().backups[index], kTextSize,
                             take_texts, "Invalid expression for");
    d.focused = 0;
    if (d.placement != NULL_TAG) {
        DSS_TEMP_erase_temp_display(0);
        // Switches off every dimension of the type, so there is no need to remember which one was
        // lit.
        for (int i = 0; i < text_count(); ++i) JAUTL_HOLE_FEATURE_BUILDER_highlight_dimension(d.builder, i, false);
    }
    return 1;
}

int field_entered(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    HoleDialog& d = hole();
    if (value == nullptr || d.placement == NULL_TAG) return 1;
    if (module().type < 0 || module().type >= kTypeCount) {
        ERROR_internal(kSource, __LINE__, "Invalid hole type in focus_in_cb");
        return 1;
    }
    // Turns the item into a position within the type, which is how the builder numbers its
    // dimensions. For Counterbore, item 15 gives 15 - 10 - 3 = 2, the hole diameter.
    const int position = value->item_index - kFirstField - first_text();
    if (position < 0 || position >= text_count()) return 1;
    form_feature_focus_field(dialog, client, value->item_index, &d.focused, field_left);
    JAUTL_HOLE_FEATURE_BUILDER_highlight_dimension(d.builder, position, true);
    return 1;
}

int field_activated(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s*) {
    HoleDialog& d = hole();
    if (d.in_apply) return 1;
    // Held until the end of the callback, so a field that loses focus during the work does not
    // have its text taken a second time.
    d.in_activate = true;
    update_backups();
    MT_update_dialog_data(dialog);
    int code = take_texts(1, false);
    // Without a placement there is nothing to preview, but the texts have already gone into the
    // expressions by then.
    if (code == 0 && d.placement != NULL_TAG) code = build_preview();
    if (code != 0) CMERR_print_error(code);
    d.in_activate = false;
    return 1;
}

int reverse_changed(DLG_cb_data_s*, void*, QJUI_value_cb_s*) {
    form_feature_reverse_side(hole(), true, delete_preview, build_preview);
    return 1;
}

int build_items(UI_STEPS_data_p engine) {
    HoleDialog& d = hole();
    MT_item_s* items = nullptr;
    int count = 0;
    if (UI_STEPS_ask_items(engine, &items, &count) != 0 || count < kItemCount) return 1;
    // The builder is made once and kept when the items are built again. Positioning is told of it
    // straight away, and the expressions are made so that a preview has them ready.
    if (d.builder == 0) {
        JA_FEATURE_create_hole_feature_builder(work_part(), NULL_TAG, &d.builder);
        UI_RPO_set_feature_builder(d.builder);
        make_expressions();
    }
    static const char* const labels[kTypeCount] = {"Simple", "Counterbore", "Countersink"};
    static const char* const bitmaps[kTypeCount] = {"hole_type.zbm", "hole_type.zbm", "hole_type.zbm"};
    // The item is bound to this variable, not to the type itself, so the two must agree before it
    // is added. type_changed can then tell a real change by comparing them.
    module().shown_type = module().type;
    mtVaAddItems(MT_BITMAP_CHOICE_ITEM, &items[kTypeItem], &module().shown_type, "Type", kTypeCount, labels, bitmaps,
                 MT_SEPARATOR_ITEM, &items[kSeparatorItem], MT_FRAME_BEGIN_ITEM, &items[kFrameItem], 5,
                 MT_FRAME_END_ITEM, &items[kFrameEndItem], 0);
    void* client = engine;
    // The fields of all three types are added at once; item_visible then decides which of them
    // show, so a type change needs no new dialog items.
    form_feature_add_items({&items[kFirstField], kTexts, module().texts, kTextSize,
                            [](int i) { return kParameters[i].label; }, field_entered, field_left, field_activated,
                            &items[kReverseItem], &items[kExitItem],
                            form_feature_exit_hook<delete_previous, delete_preview>},
                           d.component, client);
    mtVaAddExtendedAttributes(-2, 1, &items[kTypeItem], 5, MT_REASON_VALUE_CHANGED, type_changed, client, 0, 0, 1,
                              &items[kReverseItem], 5, MT_REASON_VALUE_CHANGED, reverse_changed, client, 0, 0, 0);
    return 0;
}

logical item_visible(UI_STEPS_data_p, int item) {
    if (item < kFirstField || item > kLastField) return true;
    const int index = item - kFirstField;
    // For Counterbore this admits indices 3 to 7, that is items 13 to 17.
    return index >= first_text() && index < first_text() + text_count();
}

logical item_sensitive(UI_STEPS_data_p, int item) {
    HoleDialog& d = hole();
    if (item >= kFirstField && item <= kLastField && kParameters[item - kFirstField].depth_or_tip)
        return d.thru == NULL_TAG;
    // Reverse needs a placement that can be reversed and no thru face.
    if (item == kReverseItem) return d.thru == NULL_TAG && d.reversible;
    return true;
}

logical step_sensitive(UI_STEPS_data_p, int step) {
    // A thru face makes sense only relative to a placement, so the step stays closed until one is
    // picked.
    if (step == kThruStep) return hole().placement != NULL_TAG;
    if (step == kTargetStep) return hole().target_needed;
    return true;
}

logical step_in_use(UI_STEPS_data_p, int step) { return step != kTargetStep || hole().target_needed; }

void refreshed(DLG_cb_data_s* dialog, UI_STEPS_data_p) {
    HoleDialog& d = hole();
    d.dialog = dialog;
    delete_previous();
    MT_update_dialog_data(dialog);
    if (d.placement != NULL_TAG && d.rebuild) {
        if (const int code = build_preview(); code != 0) CMERR_print_error(code);
        // Cleared even if the build failed, so the same error is not shown again at each refresh.
        d.rebuild = false;
    }
}

// Lights the placement face, target and thru face the user is not picking now.
void redraw(DLG_cb_data_s*, UI_STEPS_data_p engine) {
    HoleDialog& d = hole();
    const int step = UI_STEPS_ask_step(engine);
    // A null tag stands for the step in progress, whose picks are left out of this highlight.
    d.lit.show({step != kPlacementStep ? d.placement : NULL_TAG, step != kTargetStep ? d.target : NULL_TAG,
                step != kThruStep ? d.thru : NULL_TAG});
}

void cleanup(void*) {
    HoleDialog& d = hole();
    d.lit.clear();
    // Without a builder there can be no bodies to delete, so a repeated call ends here after
    // clearing the highlight.
    if (d.builder == 0) return;
    // Both bodies go before the builder is destroyed, because they are deleted through it.
    delete_previous();
    delete_preview();
    JAUTL_HOLE_FEATURE_BUILDER_delete_hole_preview_body(d.builder);
    JA_BUILDER_destroy(d.builder);
    d.builder = 0;
}

void reset_expressions(UI_STEPS_data_p) {
    // Gives the five positions expressions again after after_apply has cleared the tags; before
    // the builder exists, build_items does this itself.
    if (hole().builder != 0) make_expressions();
}

// --- apply ---

int create_hole() {
    HoleDialog& d = hole();
    form_feature_placement_matrix(d.x_direction, d.direction, d.matrix);
    int code = 0;
    if (d.thru != NULL_TAG) {
        // With a thru face the tip angle has no part in the hole, so its expression is set to
        // zero: position 2 for Simple, 4 for the others. The field's text is not touched and still
        // reads, say, 118.
        const int tip = module().type == kSimple ? 2 : 4;
        EXP_edit_exp(d.exps[tip], "0.0");
        code = JA_HOLE_FEATURE_BUILDER_set_thru_face(d.builder, d.thru);
    } else {
        code = JA_HOLE_FEATURE_BUILDER_set_depth_and_tip_angle(d.builder, current_text(depth_position()),
                                                               current_text(depth_position() + 1));
    }
    if (code == 0) code = set_hole_on(d.placement, false);
    if (code == 0) code = JA_HOLE_FEATURE_BUILDER_create_hole(d.builder);
    return code;
}

int apply(UI_STEPS_data_p) {
    HoleDialog& d = hole();
    // Stays set while the apply runs, so that field_left and field_activated keep out; after_apply
    // clears it.
    d.in_apply = true;
    form_feature_save_side(d);
    // Unlike the preview, which passes 1 and false, the apply asks for the formulas to be kept,
    // since these expressions go into the real hole.
    if (const int code = take_texts(0, true); code != 0) return code;
    int code = form_feature_check_placement(d.placement, d.point);
    if (code == 0 && d.thru != NULL_TAG) code = FORMF_process_thru_face(d.thru);
    if (code != 0) return code;
    delete_previous();
    // The preview is set aside rather than deleted, so its tag is still there to delete it by if
    // the creation fails.
    d.previous = d.preview;
    d.previous_kernel = d.preview_kernel;
    d.preview = d.preview_kernel = NULL_TAG;
    // Set after the checks, so an apply refused by them leaves no mark, and before create_hole, so
    // that going back to it takes the hole away.
    JA_SESSION_set_undo_mark(UNDO_QJ_visible, nullptr, &d.mark);
    code = create_hole();
    if (code == 0) update_backups();
    return code;
}

// Undoes the apply's hole: back to the mark, the side as it was.
int back_to_mark() {
    HoleDialog& d = hole();
    CMERR_undo_and_delete_mark(&d.mark);
    // If the side was reversed, the direction is negated to give the original one back: (0, 0, -1)
    // becomes (0, 0, 1).
    if (d.reversed) {
        for (double& c : d.direction) c = -c;
        d.reversed = false;
    }
    // The hole is gone after the undo, so refreshed has to build a preview when the dialog shows
    // again.
    d.rebuild = true;
    return UI_STEPS_BACK;
}

int after_apply(UI_STEPS_data_p engine) {
    HoleDialog& d = hole();
    d.in_apply = false;
    UI_STEPS_set_rollback_if_cancel(engine, true);
    int response = 0, error = 0;
    form_feature_position(d, &response, &error);
    JAUTL_HOLE_FEATURE_BUILDER_delete_hole_preview_body(d.builder);
    // Forgotten rather than deleted one by one, so that later calls to delete_previous and
    // delete_preview do not act on these tags.
    d.preview = d.preview_kernel = d.previous = d.previous_kernel = NULL_TAG;
    if (response == UI_STEPS_BACK) {
        JA_SESSION_undo_to_mark_with_status(d.mark, nullptr);
        d.rebuild = true;
    }
    if (response != UI_STEPS_OK) return response;
    // The next hole must get expressions of its own; keeping these tags would make its texts edit
    // the expressions of the hole just made.
    for (tag_t& e : d.exps) e = NULL_TAG;
    if (error != 0) {
        CMERR_print_error(error);
        return back_to_mark();
    }
    unsigned feature = 0;
    try {
        error = JA_FEATURE_BUILDER_commit_feature(d.builder, &feature);
    } catch (const Norvik::Error::Exception& e) {
        // The host may report a failed commit by exception or by return code; turning the first
        // into the second sends both through the same undo.
        error = e.askCode();
    }
    if (error != 0) {
        CMERR_print_error(error);
        return back_to_mark();
    }
    // The commit has succeeded, so the references to the placement and thru faces are dropped
    // before another hole is started.
    CM_misc_set_link_fref_list(0);
    CM_misc_set_trim_fref_list(0);
    d.target_needed = false;
    return UI_STEPS_OK;
}

UI_STEPS_functions_s callbacks() {
    UI_STEPS_functions_s f;
    f.apply_cb = apply;
    f.create_dialog_cb = build_items;
    f.free_data_cb = cleanup;
    f.step_sensitivity_cb = step_sensitive;
    f.item_sensitivity_cb = item_sensitive;
    f.sel_filter_cb = filter;
    f.select_cb = selected;
    f.dialog_update_cb = redraw;
    f.dialog_refresh_cb = refreshed;
    f.item_visibility_cb = item_visible;
    f.deselect_cb = deselected;
    f.next_dialog_cb = after_apply;
    f.revalidate_cb = reset_expressions;
    f.step_in_use_cb = step_in_use;
    return f;
}

int run_dialog(int mode) {
    HoleDialog& d = hole();
    brevel::HelpContext help("DSN_hole_feature");
    // The values are typed into the host's expression fields.
    if (!brevel::expression_field_available("ui_feat_hole", __LINE__)) return UI_STEPS_CANCEL;
    const UI_STEPS_functions_s functions = callbacks();
    // The dialog's expressions that nothing came to use go however the run
    // ends, a failed set-up or a host error included.
    brevel::ScopeExit clean_up_expressions([] { EXP_cleanup_unused_system_exp(work_part()); });
    if (!init_record(true)) return UI_STEPS_CANCEL;
    // An engine made whose steps could not be set is run to its end all the
    // same, so that its free callback gives the dialog's data back at once.
    brevel::ScopeExit forget_engine([&d] { d.engine = nullptr; });
    // Locals are destroyed in reverse order, so this guard acts before d.engine is forgotten, and
    // the unused expressions are cleaned up after both.
    brevel::StepsSetup setup([] {});  // the dialog's data is the module's own
    d.mode = mode;
    if (UI_STEPS_init_ui_data(mode, kTitle, kItemCount, form_feature_filter_names, 4, &functions,
                              "Creating Hole ...", module().confirm, &d, &setup.engine) != 0)
        return UI_STEPS_CANCEL;
    UI_STEPS_data_p engine = setup.engine;
    d.engine = engine;
    UI_STEPS_set_dialog_id(engine, kDialogId);
    // The order must match the Step enumeration, whose values are compared with UI_STEPS_ask_step
    // throughout.
    static const UI_STEPS_sel_step_s steps[] = {
        {"Placement Face", "Select planar placement face", "Any", 1160, nullptr},
        {"Target Solid", "Select target solid", "Solid", 1160, nullptr},
        {"Thru Face", "Select thru face", "Any", 1032, nullptr}};
    // The filter lists follow the steps' order: placement, target, thru. The two face steps share
    // one list, and the target step takes solids.
    UI_STEPS_setup_steps(engine, 0, steps, 3, nullptr, "hole.zbm", form_feature_placement_filters, 3,
                         form_feature_solid_filters, 1, form_feature_placement_filters, 3);
    // Given back with its steps set, the engine would show its dialog: from
    // here a host error leaves it to the host's command boundary, which gives
    // the dialog's data back through the free callback (the data is the
    // module's own and outlives the command).
    setup.run();
    UI_STEPS_opt_set_item_offset(engine, 2);
    UI_STEPS_set_confirm_vis(engine, false);
    UI_STEPS_set_allow_undo(engine, true);
    if (module().type < 0 || module().type >= kTypeCount)
        ERROR_internal(kSource, __LINE__, "Invalid hole type in set_text_focus");
    else
        UI_STEPS_set_item_focus(engine, kFirstField + first_text());
    UI_STEPS_set_rollback_if_cancel(engine, true);
    const int response = UI_STEPS_run_application(engine);
    if (response == UI_STEPS_CANCEL)
        for (int i = 0; i < kTexts; ++i) std::snprintf(module().texts[i], kTextSize, "%s", module().backups[i]);
    return response;
}

}  // namespace

int UI_FEAT_hole(Norvik::UICOMP_hole* component) {
    HoleDialog& d = hole();
    d.component = component;
    // This mark spans the whole command; each apply sets a further one of its own above it. If it
    // cannot be set, the error is raised before the dialog or the folding guard exists.
    int hole_mark = 0;
    if (const int code = JA_SESSION_set_undo_mark(UNDO_QJ_visible, kTitle, &hole_mark); code != 0)
        ERROR_raise(kSource, __LINE__, code, "Failed to set mark");
    // The record outlives the command, so this makes build_items create a new builder instead of
    // using an old number.
    d.builder = 0;
    // The marks of the dialog's applies fold into the command's one whichever
    // way the dialog ends, a host error included (as Boss does).
    brevel::ScopeExit fold_marks([hole_mark] {
        // Asked when the guard runs, not when it is made, because the applies have added their
        // marks in between. A negative answer leaves the marks alone.
        const int newest = JA_SESSION_get_newest_visible_undo_mark();
        if (newest > 0) {
            JA_SESSION_delete_undo_marks_up_to_mark(newest, nullptr, false);
            JA_SESSION_set_undo_mark_visibility(hole_mark, nullptr, 0);
        } else if (newest == 0) {
            JA_SESSION_delete_undo_mark(hole_mark, nullptr);
        }
    });
    return run_dialog(UI_STEPS_CREATE);
}
