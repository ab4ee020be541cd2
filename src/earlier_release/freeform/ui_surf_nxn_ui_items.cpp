// The N x N dialog's 71 items as one table, and the handlers of the items
// that set options: the step bar, single selection, the filter, continuity
// with All, the Constraint Face toggles, more and less options, Approximate
// Strings, Preview Body, the rebuild items, the tolerances, Intersect,
// Switch U/V Direction and the direction.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "earlier_release/freeform/ui_surf_nxn_ui_internal.h"
#include "frame/item_builders.h"
#include "frame/rebuild_options.h"
#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxdisplay/dss_hilt.h"
#include "hxfeature/cmerr.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"

namespace nxn {

namespace {

// Lays out the dialog from one constant table and carries out what its option items change.
// build_items walks the table, uses int_of and text_of to bind the items that have a value to the
// shared state, the rebuild record or the item frame, and attaches each row's handler. The
// handlers sort events by item number, update the work data, rebuild record or command, and build
// again when the preview is on, the strings suffice and the change bears on the surface. The
// table's order is the Item numbering, so a row added or moved needs the enum changed with it.
constexpr const char* kSteps[] = {"Add to Sections", "Add to Guides", "Select Faces or Sheet Bodies"};
constexpr const char* kStepBitmaps[] = {"mui_ui_surf_nxn.zbm", "mui_ui_surf_nxn.zbm", "mui_ui_surf_nxn.zbm"};
// The position is the choice number that set_filter and show_prompt receive, so the order matters.
constexpr const char* kFilters[] = {"Any", "Curve", "Edge", "Curve Feature", "Face or Sheet", "Face", "Sheet Body"};
// The position is the stored continuity: 0 for G0, 1 for G1, 2 for G2.
constexpr const char* kContinuities[] = {"G0", "G1", "G2"};
// The position is the stored rebuild type; 0 must stay None, since rebuild_active takes a non-zero
// type as a rebuild in force.
constexpr const char* kRebuildTypes[] = {"None", "Manual", "Automatic"};
constexpr const char* kRebuildBitmaps[] = {"rebuild_none_lc.bmp", "rebuild_manual_lc.bmp", "rebuild_automatic_lc.bmp"};
constexpr const char* kDirections[] = {"None", "Isoparametric", "Normal"};

// What an item's value is bound to.
enum class Bound {
    // The table is constant, so a row cannot hold addresses found at run time, such as those in
    // the rebuild record. It names its storage here, and int_of or text_of looks up the address
    // when the items are built.
    none, step, single, filter, section_list, all, section_start, section_start_face, section_end, section_end_face,
    guide_list, guide_start, guide_start_face, guide_end, guide_end_face, approximate, preview,
    guide_type, guide_degree, guide_max_degree, guide_max_segments,
    section_type, section_degree, section_max_degree, section_max_segments,
    g0_text, g1_text, g2_text, intersection_text, direction,
};
// Selects which of the frame's two spin ranges an item uses: degree runs from 2 to 24, segments
// from 1 to 1000.
enum class Spin { none, degree, segments };

// Declared ahead because the table below names these handlers before they are defined.
int option_changed(DLG_cb_data_s*, void*, QJUI_value_cb_s*);
int button_pressed(DLG_cb_data_s*, void*, QJUI_value_cb_s*);
int value_typed(DLG_cb_data_s*, void*, QJUI_value_cb_s*);

struct ItemRow {
    // The toolkit's item type. It decides in build_items which of the other fields are used and in
    // what order they are passed.
    int kind;
    const char* label;
    const char* bitmap;
    Bound value;
    int choice_count;
    const char* const* choices;
    const char* const* choice_bitmaps;
    Spin spin;
    int columns;            // group begin
    MT_callback_t handler;  // value changes and presses
};

// A row without value or handler, for labels, separators and group begins and ends; columns is
// used by kind 48 alone.
constexpr ItemRow N(int kind, const char* label = nullptr, int columns = 0) {
    return {kind, label, nullptr, Bound::none, 0, nullptr, nullptr, Spin::none, columns, nullptr};
}
// A row bound to a value. The trailing bitmap is for toggles (kind 7); bitmaps holds one picture
// per choice.
constexpr ItemRow V(int kind, const char* label, Bound value, MT_callback_t handler, int count = 0,
                    const char* const* choices = nullptr, const char* const* bitmaps = nullptr, Spin spin = Spin::none,
                    const char* bitmap = nullptr) {
    return {kind, label, bitmap, value, count, choices, bitmaps, spin, 0, handler};
}
// A push button. It has no value, so button_pressed tells the buttons apart by item number.
constexpr ItemRow B(const char* label, const char* bitmap) {
    return {10, label, bitmap, Bound::none, 0, nullptr, nullptr, Spin::none, 0, button_pressed};
}

// Items 0 to 65; 66 to 70 (postconstructor, selection, OK, Apply or Back,
// panic) are the run's own.
constexpr ItemRow kItems[kOpen] = {
    V(12, "", Bound::step, option_changed, 3, kSteps, kStepBitmaps),
    V(7, "Single Selection", Bound::single, option_changed),
    V(8, "Filter", Bound::filter, option_changed, 7, kFilters),
    N(6),
    N(5, "Sections"),
    N(36),
    V(13, "", Bound::section_list, list_clicked),
    N(5, "Continuity"),
    V(7, "All", Bound::all, option_changed),
    N(48, "", 2),
    V(8, "Start", Bound::section_start, option_changed, 3, kContinuities),
    V(7, "Constraint Face", Bound::section_start_face, option_changed, 0, nullptr, nullptr, Spin::none,
      "select_sheet_sc.bmp"),
    V(8, "End", Bound::section_end, option_changed, 3, kContinuities),
    V(7, "Constraint Face", Bound::section_end_face, option_changed, 0, nullptr, nullptr, Spin::none,
      "select_sheet_sc.bmp"),
    N(49),
    N(37),
    B("Insert Before", "surface_general_insert_lc.bmp"),
    B("Move String Up", "arrowup.bmp"),
    B("Move String Down", "arrowdown.bmp"),
    B("Remove String", "delete.bmp"),
    N(5, "Guides"),
    N(36),
    V(13, "", Bound::guide_list, list_clicked),
    N(5, "Continuity"),
    N(48, "", 2),
    V(8, "Start", Bound::guide_start, option_changed, 3, kContinuities),
    V(7, "Constraint Face", Bound::guide_start_face, option_changed, 0, nullptr, nullptr, Spin::none,
      "select_sheet_sc.bmp"),
    V(8, "End", Bound::guide_end, option_changed, 3, kContinuities),
    V(7, "Constraint Face", Bound::guide_end_face, option_changed, 0, nullptr, nullptr, Spin::none,
      "select_sheet_sc.bmp"),
    N(49),
    N(37),
    B("More Options", "options_more_small_lc.bmp"),
    B("Less Options", "options_less_small_lc.bmp"),
    N(6),
    N(48, "", 2),
    V(7, "Approximate Strings", Bound::approximate, option_changed),
    V(7, "Preview Body", Bound::preview, option_changed),
    N(49),
    N(6),
    N(58, "Rebuild"),
    V(9, "Guide", Bound::guide_type, value_typed, 3, kRebuildTypes, kRebuildBitmaps),
    V(1, "Degree:", Bound::guide_degree, value_typed, 0, nullptr, nullptr, Spin::degree),
    N(48, "", 1),
    V(1, "Max degree", Bound::guide_max_degree, value_typed, 0, nullptr, nullptr, Spin::degree),
    V(1, "Max segments", Bound::guide_max_segments, value_typed, 0, nullptr, nullptr, Spin::segments),
    N(49),
    N(6),
    V(9, "Section", Bound::section_type, value_typed, 3, kRebuildTypes, kRebuildBitmaps),
    V(1, "Degree:", Bound::section_degree, value_typed, 0, nullptr, nullptr, Spin::degree),
    N(48, "", 1),
    V(1, "Max degree", Bound::section_max_degree, value_typed, 0, nullptr, nullptr, Spin::degree),
    V(1, "Max segments", Bound::section_max_segments, value_typed, 0, nullptr, nullptr, Spin::segments),
    N(49),
    N(59),
    N(48, "", 3),
    V(3, "G0", Bound::g0_text, value_typed),
    V(3, "G1", Bound::g1_text, value_typed),
    V(3, "G2", Bound::g2_text, value_typed),
    N(49),
    N(6),
    V(3, "Intersect", Bound::intersection_text, value_typed),
    B("Switch U/V Direction", nullptr),
    N(48, "", 2),
    N(5, "Direction (N x 0 only)"),
    V(8, "", Bound::direction, option_changed, 3, kDirections),
    N(49),
};

// The rebuild fields of the two directions: the sections' are the first
// direction, the guides' the second.
struct RebuildField {
    int item;
    int role;
    // Both limits are inclusive and are passed on with the typed value.
    int minimum, maximum;
};
// The limits repeat those found elsewhere: 0 to 2 covers the three rebuild types, and 2 to 24 and
// 1 to 1000 equal the spin ranges set in build_items. Change them together.
constexpr RebuildField kRebuildFields[] = {
    {kGuideType, REBUILD_ROLE_TYPE2, 0, 2},           {kGuideDegree, REBUILD_ROLE_DEGREE2, 2, 24},
    {kGuideMaxDegree, REBUILD_ROLE_MAX_DEGREE2, 2, 24}, {kGuideMaxSegments, REBUILD_ROLE_MAX_SEGMENTS2, 1, 1000},
    {kSectionType, REBUILD_ROLE_TYPE1, 0, 2},         {kSectionDegree, REBUILD_ROLE_DEGREE1, 2, 24},
    {kSectionMaxDegree, REBUILD_ROLE_MAX_DEGREE1, 2, 24}, {kSectionMaxSegments, REBUILD_ROLE_MAX_SEGMENTS1, 1, 1000},
};

// The rebuild options' continuity of a side.
int* rebuild_continuity(int side) {
    // Sides are numbered 0 section start, 1 section end, 2 guide start, 3 guide end. The record
    // does not keep the four values in one array, hence the switch; callers must expect null when
    // no rebuild record exists.
    REBUILD_data_s* r = state().kept.rebuild;
    if (r == nullptr) return nullptr;
    switch (side) {
    case 0: return &r->boundary_continuity[0];
    case 1: return &r->boundary_continuity[1];
    case 2: return &r->host_reserved;
    default: return &r->boundary_continuity_3;
    }
}

// The addresses lead into the static state or the rebuild record, not the frame. A row without an
// integer value gets null.
int* int_of(ItemFrame& f, Bound b) {
    UI_SURF_NXN_values_t& v = state().values;
    Command& c = command();
    REBUILD_data_s* r = state().kept.rebuild;
    switch (b) {
    case Bound::step: return &v.step;
    case Bound::single: return &v.single_selection;
    case Bound::filter: return &v.filter;
    case Bound::section_list: return &v.section_list;
    case Bound::all: return &v.all_sides;
    case Bound::section_start: return &v.section_start_continuity;
    // The face toggles belong to the running command, in side order, and activate_side keeps
    // exactly one of them on.
    case Bound::section_start_face: return &c.constraint_toggle[0];
    case Bound::section_end: return &v.section_end_continuity;
    case Bound::section_end_face: return &c.constraint_toggle[1];
    case Bound::guide_list: return &v.guide_list;
    case Bound::guide_start: return &v.guide_start_continuity;
    case Bound::guide_start_face: return &c.constraint_toggle[2];
    case Bound::guide_end: return &v.guide_end_continuity;
    case Bound::guide_end_face: return &c.constraint_toggle[3];
    case Bound::approximate: return &v.approximate_strings;
    case Bound::preview: return &v.preview_body;
    // Guides use the second-direction roles and sections the first, the same pairing as in
    // kRebuildFields.
    case Bound::guide_type: return REBUILD_integer_field(r, REBUILD_ROLE_TYPE2);
    case Bound::guide_degree: return REBUILD_integer_field(r, REBUILD_ROLE_DEGREE2);
    case Bound::guide_max_degree: return REBUILD_integer_field(r, REBUILD_ROLE_MAX_DEGREE2);
    case Bound::guide_max_segments: return REBUILD_integer_field(r, REBUILD_ROLE_MAX_SEGMENTS2);
    case Bound::section_type: return REBUILD_integer_field(r, REBUILD_ROLE_TYPE1);
    case Bound::section_degree: return REBUILD_integer_field(r, REBUILD_ROLE_DEGREE1);
    case Bound::section_max_degree: return REBUILD_integer_field(r, REBUILD_ROLE_MAX_DEGREE1);
    case Bound::section_max_segments: return REBUILD_integer_field(r, REBUILD_ROLE_MAX_SEGMENTS1);
    // Bound straight to the work data, so its former value is already gone when the handler runs.
    case Bound::direction: return &work()->lead;
    default: (void)f; return nullptr;
    }
}

// The three rebuild tolerance texts live in the item frame, so the frame must outlast the items
// bound to them; the intersection text lives in the static state.
char* text_of(ItemFrame& f, Bound b) {
    switch (b) {
    case Bound::g0_text: return f.rebuild_texts[0];
    case Bound::g1_text: return f.rebuild_texts[1];
    case Bound::g2_text: return f.rebuild_texts[2];
    case Bound::intersection_text: return state().values.intersection_text;
    default: return nullptr;
    }
}

int& side_continuity(int side) { return work()->side_continuity[side]; }

// One string is enough for a start side, but an end side needs a second one. With a single
// section, side 0 exists and side 1 does not.
bool side_string_exists(int side) {
    const int n = string_count(side < 2);
    return side % 2 == 0 ? n >= 1 : n >= 2;
}

// The start sides look at string 0 and the end sides at the last one: with four sections, side 1
// asks about index 3. Check side_string_exists first, since an empty list would give index -1 for
// an end side.
bool side_has_constraint(int side) {
    const bool sections = side < 2;
    const int index = side % 2 == 0 ? 0 : string_count(sections) - 1;
    return GENSURF_STRING_has_constraint(work(), side, sections, index);
}

bool any_side_constrained() {
    for (int side = 0; side < GENSURF_SIDES; ++side)
        if (side_string_exists(side) && side_has_constraint(side)) return true;
    return false;
}

// The value is held twice, in the work data and in the rebuild record. Setting it through here
// keeps the two equal.
void set_side_continuity(int side, int value) {
    side_continuity(side) = value;
    if (int* r = rebuild_continuity(side)) *r = value;
}

void continuity_changed(DLG_cb_data_s* dialog, int side, int value) {
    if (value == side_continuity(side)) return;
    QJUI_value_cb_s all{};
    // All is read from the dialog itself at this moment, because it decides whether one side or
    // all four take the new value.
    mtAskItemValue(dialog, kAll, &all);
    set_side_continuity(side, value);
    if (all.integer != 0) {
        for (int other = 0; other < GENSURF_SIDES; ++other) set_side_continuity(other, value);
        set_continuity_items(dialog);
        // With All on, a constraint on any side is reason enough to build, not just one on the
        // side that was changed.
        if (command().preview && has_enough_strings() && any_side_constrained()) apply_fn(work(), dialog, false);
        return;
    }
    // Continuity calls for a new build only where the side's string exists and carries a
    // constraint.
    if (side_string_exists(side) && side_has_constraint(side)) preview_refresh(dialog);
}

// Spreads the first non-zero continuity in side order to all four sides: {0, 2, 1, 0} becomes {2,
// 2, 2, 2}. If all are 0, no value changes.
void all_switched_on(DLG_cb_data_s* dialog) {
    for (int side = 0; side < GENSURF_SIDES; ++side) {
        const int value = side_continuity(side);
        if (value == 0) continue;
        for (int other = 0; other < GENSURF_SIDES; ++other) set_side_continuity(other, value);
        break;
    }
    set_continuity_items(dialog);
    if (command().preview && has_enough_strings() && any_side_constrained()) apply_fn(work(), dialog, false);
}

void preview_switched(DLG_cb_data_s* dialog, int value) {
    Command& c = command();
    c.preview = value > 0;
    GENSURF_ui_data_s* data = work();
    if (!c.preview) {
        if (!c.edit) {
            hide_temp_body();
            // With the preview off, no trial build stands behind the button any more, so the
            // string count alone decides.
            mtChangeNavButtonSensitivity(dialog, 1, has_enough_strings());
        } else if (data->preview_made) {
            hide_temp_body();
        }
        return;
    }
    if (!has_enough_strings()) return;
    // Picks not yet made into a string are completed first instead of building without them. The
    // reason 7 has no influence here, as complete_step reads it only for an empty selection.
    if (c.pending && !selection_is_empty())
        complete_step(7, dialog, data);
    else
        apply_fn(data, dialog, false);
}

void single_switched(DLG_cb_data_s* dialog, int value) {
    Command& c = command();
    c.single = value != 0 ? 1 : 0;
    // Switching to single selection completes the picks already waiting, so they do not linger for
    // a confirmation.
    if (c.single && c.pending && !selection_is_empty()) complete_step(7, dialog, work());
}

void step_changed(DLG_cb_data_s* dialog, int step) {
    Command& c = command();
    // Choosing the current step again must not release a selected row or set the step up anew.
    if (step == c.step) return;
    c.step = step;
    deselect_row(dialog, true);
    deselect_row(dialog, false);
    set_step(dialog, work());
}

// Sorts the option items by number. Continuity items and face toggles are turned into side numbers
// 0 to 3 here, the numbering used by the side arrays.
int option_changed(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* value) {
    const int v = value->integer;
    switch (value->item_index) {
    case kStepBar: step_changed(dialog, v); break;
    case kSingle: single_switched(dialog, v); break;
    case kFilter:
        set_filter(v);
        show_prompt(v);
        break;
    case kAll:
        // Switching All off changes no continuity; the sides keep what they have.
        if (v != 0) all_switched_on(dialog);
        break;
    case kSectionStart: continuity_changed(dialog, 0, v); break;
    case kSectionEnd: continuity_changed(dialog, 1, v); break;
    case kGuideStart: continuity_changed(dialog, 2, v); break;
    case kGuideEnd: continuity_changed(dialog, 3, v); break;
    // The toggle's new value is ignored: activate_side sets all four itself, so pressing the one
    // that is on leaves it on.
    case kSectionStartFace: activate_side(dialog, 0); break;
    case kSectionEndFace: activate_side(dialog, 1); break;
    case kGuideStartFace: activate_side(dialog, 2); break;
    case kGuideEndFace: activate_side(dialog, 3); break;
    case kApprox:
        // Both fields hold the opposite of the item: ticked (1) stores 0, cleared (0) stores 1.
        work()->simple = 1 - v;
        state().kept.approximation = 1 - v;
        preview_refresh(dialog);
        break;
    case kPreview: preview_switched(dialog, v); break;
    case kDirection:
        // The item is bound to the work data's direction, which the toolkit
        // writes before this handler runs: a choice is always a change.
        work()->lead = v;
        preview_refresh(dialog);
        break;
    default: break;
    }
    return 1;
}

// Switch U/V Direction: the strings, constraints, active sides, continuity
// and ranges of sections and guides change places.
void switch_uv(DLG_cb_data_s* dialog) {
    GENSURF_ui_data_s* data = work();
    Command& c = command();
    GENSURF_STRING_display_all_strings(true, true, 3, data, 0);
    // Rows are released before the strings change places, since a row number would afterwards
    // stand for a string of the other kind.
    deselect_row(dialog, true);
    deselect_row(dialog, false);
    // The counts must be exchanged together with the strings: 4 sections and 2 guides become 2 and
    // 4.
    std::swap(c.row_count[0], c.row_count[1]);
    GENSURF_switch_uv(data);
    fill_list(dialog, true);
    fill_list(dialog, false);
    set_continuity_items(dialog);
    if (c.preview) {
        // A sufficient set can stop being one: 2 x 0 turns into 0 x 2, which has no section. The
        // body then no longer matches the strings and is hidden.
        if (has_enough_strings())
            apply_fn(data, dialog, false);
        else
            hide_temp_body();
    }
    if (c.step == kConstraintStep) {
        constexpr int kCounterpart[GENSURF_SIDES] = {2, 3, 0, 1};
        for (int side = 0; side < GENSURF_SIDES; ++side)
            if (data->side_active[side]) {
                activate_side(dialog, kCounterpart[side]);
                break;
            }
    }
    GENSURF_STRING_display_all_strings(true, true, 3, data, 1);
}

int button_pressed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    switch (value->item_index) {
    case kMore:
        state().kept.more_options = 1;
        show_advanced(dialog, true);
        // Has to follow show_advanced, which shows all the advanced items alike; this call then
        // sets the rebuild items according to the record.
        refresh_rebuild_items(dialog);
        break;
    case kLess:
        state().kept.more_options = 0;
        show_advanced(dialog, false);
        break;
    case kSwitch: switch_uv(dialog); break;
    // The remaining buttons act on the string lists and are handled with the steps.
    default: return string_button(dialog, client, value);
    }
    return 1;
}

// Takes the typed text as an expression of the work part. An error restores the old text; an
// unchanged value is ignored; otherwise the tolerance is stored and the preview rebuilt.
void intersect_typed(DLG_cb_data_s* dialog, const char* text) {
    GENSURF_ui_data_s* data = work();
    if (data->tolerances == nullptr) return;
    const tag_t part = CONTEXT_ask_work_part();
    double before = 0, after = 0;
    EXP_ask_value_of_exp_str(part, data->tolerances[2], &before);
    if (const int error = EXP_ask_value_of_exp_str(part, text, &after); error != 0) {
        // A text that is no value: its message, and the field shows the
        // tolerance again; nothing is built.
        CMERR_print_error(error);
        std::snprintf(state().values.intersection_text, UI_SURF_NXN_TEXT_SIZE, "%s", data->tolerances[2]);
        QJUI_value_cb_s shown{};
        shown.item_index = kIntersect;
        shown.text = data->tolerances[2];
        mtSetItemValue(dialog, kIntersect, &shown);
        return;
    }
    // The values are compared, not the texts: typing 0.0254 over 0.025400 builds nothing and
    // leaves the stored text alone.
    if (std::fabs(after - before) <= 1e-10) return;
    // The work data keeps the text as typed, while the dialog's value is written afresh from the
    // evaluated number.
    std::snprintf(data->tolerances[2], UI_SURF_NXN_TEXT_SIZE, "%s", text);
    EXP_format_value(after, state().values.intersection_text);
    preview_refresh(dialog);
}

int value_typed(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* value) {
    REBUILD_data_s* r = state().kept.rebuild;
    const int item = value->item_index;
    for (const RebuildField& field : kRebuildFields) {
        if (field.item != item) continue;
        // Points into the record, so after the toolkit call the same pointer reads the new value,
        // and comparing it with the copy in before shows whether anything changed.
        const int* stored = REBUILD_integer_field(r, field.role);
        const int before = stored != nullptr ? *stored : 0;
        MODL_refit_ui_set_rb_data_int(dialog, value, r, field.minimum, field.maximum, item, field.role);
        // Needed even if no build follows, because the state of the rebuild items depends on the
        // values just set.
        refresh_rebuild_items(dialog);
        if (stored != nullptr && *stored != before) preview_refresh(dialog);
        return 1;
    }
    if (item == kG0 || item == kG1 || item == kG2) {
        // Relies on the three item numbers being consecutive: kG1 - kG0 is 1, the second
        // tolerance.
        const int index = item - kG0;
        const double before = r != nullptr ? r->tolerance[index] : 0;
        MODL_refit_ui_tol_cb(dialog, value, r, index, item);
        // The build waits for a real change of the number, so retyping the same tolerance costs
        // nothing.
        if (r != nullptr && std::fabs(r->tolerance[index] - before) > 1e-10) preview_refresh(dialog);
        return 1;
    }
    // A missing text is replaced, so that intersect_typed never passes null to the evaluation or
    // the copy.
    if (item == kIntersect) intersect_typed(dialog, value->text != nullptr ? value->text : "");
    return 1;
}

}  // namespace

void show_int(DLG_cb_data_s* dialog, int item, int value) {
    if (dialog == nullptr) return;
    QJUI_value_cb_s v{};
    v.item_index = item;
    v.integer = value;
    mtSetItemValue(dialog, item, &v);
}

// Brings the dialog's values and its four continuity items into line with the work data. With a
// null dialog the values are still updated, because show_int does nothing then.
void set_continuity_items(DLG_cb_data_s* dialog) {
    int continuity[GENSURF_SIDES];
    for (int side = 0; side < GENSURF_SIDES; ++side) continuity[side] = side_continuity(side);
    UI_SURF_NXN_values_t& v = state().values;
    v.section_start_continuity = continuity[0];
    v.section_end_continuity = continuity[1];
    v.guide_start_continuity = continuity[2];
    v.guide_end_continuity = continuity[3];
    for (int side = 0; side < GENSURF_SIDES; ++side) show_int(dialog, kContinuityItems[side], continuity[side]);
}

void show_advanced(DLG_cb_data_s* dialog, bool shown) {
    if (dialog == nullptr) return;
    // More and Less are shown in turn, never both at once.
    mtChangeItemVisibility(dialog, kMore, !shown);
    mtChangeItemVisibility(dialog, kLess, shown);
    // Covers items 33 to 65. The items from kOpen on belong to the run and are left alone, so an
    // advanced item must be numbered inside this range.
    for (int item = kFirstAdvanced; item < kOpen; ++item) mtChangeItemVisibility(dialog, item, shown);
}

// Call this after a rebuild value changes and after the advanced items are shown. Without a dialog
// or a rebuild record it does nothing.
void refresh_rebuild_items(DLG_cb_data_s* dialog) {
    const REBUILD_data_s* r = state().kept.rebuild;
    if (dialog == nullptr || r == nullptr) return;
    REBUILD_item_indexes_s items{};
    items.block1_type = kGuideType;
    items.block1_degree = kGuideDegree;
    items.block1_table_begin = kGuideTable;
    items.block1_max_degree = kGuideMaxDegree;
    items.block1_max_segments = kGuideMaxSegments;
    items.block1_table_end = kGuideTableEnd;
    items.separator = kRebuildSeparator;
    items.block2_type = kSectionType;
    items.block2_degree = kSectionDegree;
    items.block2_table_begin = kSectionTable;
    items.block2_max_degree = kSectionMaxDegree;
    items.block2_max_segments = kSectionMaxSegments;
    // The guide block comes first: it shows the second direction.
    MODL_refit_ui_item_sens_vis_cb(dialog, r, true, true, true, items);
}

// Makes one side the target of constraint picks: its toggle goes on and the others off, its stored
// constraints are loaded into the selection, and the dialog enters the constraint step.
void activate_side(DLG_cb_data_s* dialog, int side) {
    Command& c = command();
    GENSURF_ui_data_s* data = work();
    for (int other = 0; other < GENSURF_SIDES; ++other) {
        c.constraint_toggle[other] = other == side ? 1 : 0;
        show_int(dialog, kFaceItems[other], c.constraint_toggle[other]);
    }
    deselect_row(dialog, true);
    deselect_row(dialog, false);
    // One side is active at a time, so the old flag is cleared first. side_set is not cleared, so
    // sides activated earlier stay marked.
    for (int& active : data->side_active) active = 0;
    data->side_active[side] = 1;
    data->side_set[side] = 1;
    // Emptied before loading, so that picks or another side's faces are not taken for this side's
    // constraints.
    empty_selection_list();
    int count = 0;
    tag_t* objects = nullptr;
    GENSURF_retrieve_all_constraints(data, side, &count, &objects);
    // The returned array is freed here on every way out, also when the vector below throws. The
    // guard copies the pointer, so it must be created after the call that fills it.
    brevel::ScopeExit free_objects([objects] { SM_free(objects); });
    for (int i = 0; i < count; ++i) {
        SEL_add_to_list(&c.selection, objects[i]);
        DSS_HILT_highlight_object(objects[i]);
        c.highlighted.push_back(objects[i]);
    }
    // Remembers the step only when coming from a string step. From the guide step, activating side
    // 0 and then side 2 leaves saved_step at 1 instead of overwriting it with the constraint step.
    if (c.step != kConstraintStep) c.saved_step = c.step;
    c.step = kConstraintStep;
    set_step(dialog, data);
    // The selection now holds constraints that are already stored, not new picks, so nothing waits
    // to be completed.
    c.pending = false;
}

// Fills the frame's first 66 items from the table. The items point to the frame's spin options and
// texts, so the frame must stay in place for as long as they are used.
void build_items(ItemFrame& f) {
    MT_init_spin_options_extended(&f.degree_spin, 2, 24, 1, 0);
    MT_init_spin_options_extended(&f.segment_spin, 1, 1000, 1, 0);
    const REBUILD_data_s* r = state().kept.rebuild;
    // A tolerance text the rebuild record does not have is shown as an empty field.
    for (int k = 0; k < 3; ++k)
        std::snprintf(f.rebuild_texts[k], UI_SURF_NXN_TEXT_SIZE, "%s",
                      r != nullptr && r->tolerance_text != nullptr && r->tolerance_text[k] ? r->tolerance_text[k] : "");
    // All 71 items are initialised, including the last five, which the table does not fill.
    for (int i = 0; i < kItemCount; ++i) MT_initialize_item(&f.items[i]);
    for (int i = 0; i < kOpen; ++i) {
        const ItemRow& row = kItems[i];
        MT_item_s& item = f.items[i];
        // mtVaAddItems takes a variable argument list, so the compiler cannot check the calls:
        // each kind needs exactly its own arguments in its own order, and a new kind needs its own
        // case.
        switch (row.kind) {
        case 1: case 7: case 13: mtVaAddItems(row.kind, &item, int_of(f, row.value), row.label, 0); break;
        case 3: mtVaAddItems(row.kind, &item, text_of(f, row.value), UI_SURF_NXN_TEXT_SIZE, row.label, 0); break;
        case 5: case 48: case 58: mtVaAddItems(row.kind, &item, row.label, 0); break;
        case 6: case 37: case 49: case 59: mtVaAddItems(row.kind, &item, 0); break;
        case 36: mtVaAddItems(row.kind, &item, 0, 0); break;
        case 8: case 9:
            mtVaAddItems(row.kind, &item, int_of(f, row.value), row.label, row.choice_count, row.choices, 0);
            // Kinds 8 and 9 get their pictures through the item's field, null when the row has
            // none; the step bar (kind 12) passes them as an argument instead.
            item.choice_bitmaps = row.choice_bitmaps;
            break;
        case 12:
            mtVaAddItems(row.kind, &item, int_of(f, row.value), row.label, row.choice_count, row.choices,
                         row.choice_bitmaps, 0);
            break;
        case 10: mtVaAddItems(row.kind, &item, row.label, row.bitmap, 0); break;
        default: break;
        }
        if (row.kind == 48) item.integer_option = row.columns;
        // Only the toggles take their picture this way; a button's bitmap has already gone in as
        // an argument.
        if (row.kind == 7 && row.bitmap != nullptr) item.bitmap = row.bitmap;
        if (row.spin == Spin::degree) item.spin = &f.degree_spin;
        if (row.spin == Spin::segments) item.spin = &f.segment_spin;
        // Labels, separators and group rows have no handler and get no callback.
        if (row.handler == nullptr) continue;
        // A list's rows are chosen with reason 1; other items also act on activation.
        brevel::add_item_callback(item, MT_REASON_VALUE_CHANGED, row.handler, nullptr);
        if (row.kind != 13) brevel::add_item_callback(item, MT_REASON_ACTIVATE, row.handler, nullptr);
    }
}

}  // namespace nxn
