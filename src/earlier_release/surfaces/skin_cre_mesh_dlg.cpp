// The parameter dialog of the Through Curve Mesh menu: emphasis, the
// intersection tolerance, the four end constraints, the construction, the
// rebuild options of both directions and the G0, G1 and G2 tolerances,
// with the item callbacks that keep the rebuild record and the items'
// sensitivity in step.
#include <algorithm>
#include <cstdio>

#include "earlier_release/surfaces/skin_cre_commands.h"
#include "earlier_release/surfaces/skin_cre_frame.h"
#include "earlier_release/surfaces/skin_cre_mesh.h"
#include "earlier_release/surfaces/skin_cre_tables.h"
#include "frame/item_builders.h"
#include "hxdialog/mt.h"
#include "hxmath/math_records.h"
#include "hxmath/number_tolerance.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"

namespace {

// These are positions in kItems, so adding or moving a row there means renumbering here as well.
// The gaps are rows left unnamed: 3, for example, is the separator below the intersection
// tolerance and 15 is the primary Max Degree.
enum MeshItem : int {
    EMPHASIS = 0,
    INTERSECTION = 2,
    FIRST_PRIMARY = 4,
    LAST_CROSS = 7,
    CONSTRUCTION = 9,
    PRIMARY_REBUILD = 12,
    PRIMARY_DEGREE = 13,
    PRIMARY_ROW = 14,
    PRIMARY_MAX_SEGMENTS = 16,
    CROSS_ANCHOR = 18,
    CROSS_REBUILD = 19,
    CROSS_DEGREE = 20,
    CROSS_ROW = 21,
    G0 = 27,
    G1 = 28,
    G2 = 29,
    ITEM_COUNT = 32,
};
constexpr int kAttachTop = 0;
// These limits serve both the spin buttons and clamp_item, so a typed number and a spun one end in
// the same range.
constexpr int kMinDegree = 2, kMaxDegree = 24, kMinSegments = 1, kMaxSegments = 1000;
// A G tolerance below this counts as not given and is replaced by its default.
constexpr double kTinyTolerance = 1e-10;
// The G0 and G1 defaults are read from srfc1 when needed; G2 has this fixed one.
constexpr double kDefaultG2 = 0.5;
// The values follow the order of kConstructions, because the radio box works directly on
// MeshDialog::construction. For the caller, SIMPLE is folded into the emphasis as an added 10, and
// only SPLINE_POINTS sets the construction output.
enum Construction { NORMAL = 0, SPLINE_POINTS = 1, SIMPLE = 2 };

constexpr const char* kEmphasis[] = {"Both", "Primary", "Cross"};
constexpr const char* kConstructions[] = {"Normal", "Use Spline Points", "Simple"};
// The chosen entry is stored unchanged as rebuild_type and later compared with REBUILD_MANUAL and
// REBUILD_ADVANCED, so the order here has to agree with those codes.
constexpr const char* kRebuilds[] = {"None", "Manual", "Automatic"};
// Runs parallel to kRebuilds, one bitmap for each choice.
constexpr const char* kRebuildBitmaps[] = {"rebuild_none_lc.bmp", "rebuild_manual_lc.bmp",
                                           "rebuild_automatic_lc.bmp"};
[[maybe_unused]] constexpr const char* kConstraintLabels[] = {"First Primary String", "Last Primary String", "First Cross String",
                                             "Last Cross String"};

// The dialog while it is up: what its callbacks read besides the record.
struct MeshDialog {
    // Always 0 to 2 here; the added 10 that marks a simple construction is taken off on entry and
    // put back on OK.
    int emphasis = 0;
    // Holds the expression as typed. It is evaluated only in the callback and again after OK, so a
    // refused entry is still there to correct.
    char intersection[SKIN_TEXT_SIZE] = {};
    // In the order first primary, last primary, first cross, last cross, the same indices that
    // SKIN_mesh_set_constraint takes.
    int constraints[4] = {};
    int construction = NORMAL;
    char g_texts[3][SKIN_TEXT_SIZE] = {};
    // The items keep pointers to these two spin records, so the dialog object must stay in place
    // while the items are in use.
    MT_spin_options_s degree_spin{};
    MT_spin_options_s segment_spin{};
    const char* emphasis_labels[3] = {};
    const char* construction_labels[3] = {};
    const char* rebuild_labels[3] = {};
    const char* constraint_labels[3] = {};
    MT_item_s items[ITEM_COUNT];
};
// The item callbacks get only the rebuild record as client data, so they reach the rest of the
// dialog through this pointer. It is null whenever no dialog is up, and each reader tests for
// that. There is room for one dialog at a time.
MeshDialog*& shown() {
    static MeshDialog* dialog = nullptr;
    return dialog;
}

// One kind of row of the item table.
enum class Bound { none, emphasis, intersection, constraint, construction, rebuild, degree, max_degree, max_segments,
                   // Bound names the variable an item edits. With ItemRow::index it selects the
                   // element, so max_degree with index 1 means the cross direction's
                   // max_degree[1].
                   g_text };
struct ItemRow {
    int kind;
    const char* label;
    Bound bound;
    int index;  // constraint, direction or G text
    MT_callback_t callback;
};
// The position of a row is its item index, which the refresh code and MeshItem rely on. Emphasis
// is the one input row without a callback: nothing else in the dialog depends on it, so its value
// is simply read after OK.
constexpr ItemRow kItems[ITEM_COUNT] = {
    {MT_OPTION_MENU_ITEM, "Emphasis", Bound::emphasis, 0, nullptr},
    {MT_SEPARATOR_ITEM, "", Bound::none, 0, nullptr},
    {MT_TEXT_ITEM, "Intersection Tolerance", Bound::intersection, 0, &SKIN_mesh_intersect_tol_cb},
    {MT_SEPARATOR_ITEM, "", Bound::none, 0, nullptr},
    {MT_OPTION_MENU_ITEM, "First Primary String", Bound::constraint, 0, &SKIN_mesh_first_primary_cb},
    {MT_OPTION_MENU_ITEM, "Last Primary String", Bound::constraint, 1, &SKIN_mesh_last_primary_cb},
    {MT_OPTION_MENU_ITEM, "First Cross String", Bound::constraint, 2, &SKIN_mesh_first_cross_cb},
    {MT_OPTION_MENU_ITEM, "Last Cross String", Bound::constraint, 3, &SKIN_mesh_last_cross_cb},
    {MT_SEPARATOR_ITEM, "", Bound::none, 0, nullptr},
    {MT_RADIO_BOX_ITEM, "Construction Options", Bound::construction, 0, &SKIN_mesh_construction_cb},
    {MT_SEPARATOR_ITEM, "", Bound::none, 0, nullptr},
    {MT_GROUP_BEGIN_ITEM, "Rebuild", Bound::none, 0, nullptr},
    {MT_BITMAP_CHOICE_ITEM, "Primary", Bound::rebuild, 0, &SKIN_mesh_primary_rebuild_cb},
    {MT_INTEGER_ITEM, "Degree:", Bound::degree, 0, &SKIN_mesh_primary_degree_cb},
    {MT_CONTAINER_BEGIN_ITEM, "", Bound::none, 0, nullptr},
    {MT_INTEGER_ITEM, "Max Degree", Bound::max_degree, 0, &SKIN_mesh_primary_max_degree_cb},
    {MT_INTEGER_ITEM, "Max Segments", Bound::max_segments, 0, &SKIN_mesh_primary_max_segments_cb},
    {MT_CONTAINER_END_ITEM, "", Bound::none, 0, nullptr},
    {MT_SEPARATOR_ITEM, "", Bound::none, 0, nullptr},
    {MT_BITMAP_CHOICE_ITEM, "Cross", Bound::rebuild, 1, &SKIN_mesh_cross_rebuild_cb},
    {MT_INTEGER_ITEM, "Degree:", Bound::degree, 1, &SKIN_mesh_cross_degree_cb},
    {MT_CONTAINER_BEGIN_ITEM, "", Bound::none, 0, nullptr},
    {MT_INTEGER_ITEM, "Max Degree", Bound::max_degree, 1, &SKIN_mesh_cross_max_degree_cb},
    {MT_INTEGER_ITEM, "Max Segments", Bound::max_segments, 1, &SKIN_mesh_cross_max_segments_cb},
    {MT_CONTAINER_END_ITEM, "", Bound::none, 0, nullptr},
    {MT_GROUP_END_ITEM, "", Bound::none, 0, nullptr},
    {MT_CONTAINER_BEGIN_ITEM, "", Bound::none, 0, nullptr},
    {MT_TEXT_ITEM, "G0", Bound::g_text, 0, &SKIN_mesh_g0_tol_cb},
    {MT_TEXT_ITEM, "G1", Bound::g_text, 1, &SKIN_mesh_g1_tol_cb},
    {MT_TEXT_ITEM, "G2", Bound::g_text, 2, &SKIN_mesh_g2_tol_cb},
    {MT_CONTAINER_END_ITEM, "", Bound::none, 0, nullptr},
    {MT_OPEN_CB_ITEM, "", Bound::none, 0, &SKIN_mesh_data_open_cb},
};

// Binds every item to its variable, either in the dialog or straight in the rebuild record. Both
// must outlive the dialog call, because the items work on these addresses. It can be called again
// on the same pair: each item is initialized first, and the values are kept in the bound
// variables, not in the items.
void build_items(MeshDialog& d, REBUILD_data_s* r) {
    MT_init_spin_options_extended(&d.degree_spin, kMinDegree, kMaxDegree, 1, 0);
    MT_init_spin_options_extended(&d.segment_spin, kMinSegments, kMaxSegments, 1, 0);
    for (int i = 0; i < 3; ++i) {
        d.emphasis_labels[i] = nat110(kEmphasis[i]);
        d.construction_labels[i] = nat110(kConstructions[i]);
        d.rebuild_labels[i] = nat110(kRebuilds[i]);
        d.constraint_labels[i] = nat110(SKIN_menu_constraint_labels[i]);
    }
    for (int i = 0; i < ITEM_COUNT; ++i) {
        const ItemRow& row = kItems[i];
        MT_item_s& item = d.items[i];
        // Clears what an earlier pass left in the item, so callbacks are not added on top of old
        // ones.
        MT_initialize_item(&item);
        const char* label = nat110(row.label);
        const int k = row.index;
        switch (row.bound) {
        case Bound::emphasis: mtVaAddItems(row.kind, &item, &d.emphasis, label, 3, d.emphasis_labels, 0); break;
        case Bound::constraint:
            mtVaAddItems(row.kind, &item, &d.constraints[k], label, 3, d.constraint_labels, 0);
            break;
        case Bound::construction:
            mtVaAddItems(row.kind, &item, &d.construction, label, 3, d.construction_labels, 0);
            break;
        case Bound::rebuild:
            // Rebuild choices, degrees and segment counts edit the caller's record directly,
            // unlike the constraints and texts, which go through the dialog's own copies.
            mtVaAddItems(row.kind, &item, &r->rebuild_type[k], label, 3, d.rebuild_labels, kRebuildBitmaps, 0);
            break;
        case Bound::degree: mtVaAddItems(row.kind, &item, &r->degree[k], label, 0); break;
        case Bound::max_degree: mtVaAddItems(row.kind, &item, &r->max_degree[k], label, 0); break;
        case Bound::max_segments: mtVaAddItems(row.kind, &item, &r->max_segments[k], label, 0); break;
        case Bound::intersection: mtVaAddItems(row.kind, &item, d.intersection, SKIN_TEXT_SIZE, label, 0); break;
        case Bound::g_text: mtVaAddItems(row.kind, &item, d.g_texts[k], SKIN_TEXT_SIZE, label, 0); break;
        // Rows without a variable differ only in what they pass: the open callback takes its
        // function and client, group and container starts take a label, and the remaining ones
        // take nothing.
        case Bound::none:
            if (row.kind == MT_OPEN_CB_ITEM)
                mtVaAddItems(row.kind, &item, row.callback, static_cast<void*>(r), 0);
            else if (row.kind == MT_GROUP_BEGIN_ITEM || row.kind == MT_CONTAINER_BEGIN_ITEM)
                mtVaAddItems(row.kind, &item, label, 0);
            else
                mtVaAddItems(row.kind, &item, 0);
            break;
        }
        // Degree and Max Degree share one spin range, 2 to 24; the segment counts have their own,
        // 1 to 1000.
        if (row.bound == Bound::degree || row.bound == Bound::max_degree) item.spin = &d.degree_spin;
        if (row.bound == Bound::max_segments) item.spin = &d.segment_spin;
        // The open callback was already handed over in its argument list above, so it must not be
        // registered a second time as an activate callback.
        if (row.callback && row.kind != MT_OPEN_CB_ITEM)
            brevel::add_item_callback(item, MT_REASON_ACTIVATE, row.callback, r);
    }
}

// The client pointer is the record registered in build_items. A null pointer stays null, so
// callers test the result.
REBUILD_data_s* record_of(void* client) { return static_cast<REBUILD_data_s*>(client); }

// True as soon as one of the four end constraints is 2; this decides whether the G2 tolerance can
// be edited.
bool any_curvature(const REBUILD_data_s* r) {
    for (int i = 0; i < 4; ++i)
        if (SKIN_mesh_constraint(r, i) == 2) return true;
    return false;
}

// A clamped integer: stored, and written back into its item when it changed.
int clamp_item(DLG_cb_data_s* dialog, QJUI_value_cb_s* value, int* field, int low, int high) {
    // Callers pass a null field when they have no record, so this one test covers both missing
    // pieces.
    if (value == nullptr || field == nullptr) return 1;
    // With the degree limits 2 and 24, an entry of 30 is stored as 24 and one of 1 as 2. Both are
    // then written back to the item; an entry of 12 is stored and the item left alone.
    const int clamped = std::clamp(value->integer, low, high);
    *field = clamped;
    if (clamped != value->integer) {
        QJUI_value_cb_s shown_value{};
        // The value goes back to the item that raised the callback, so this helper needs no item
        // numbers of its own.
        shown_value.item_index = value->item_index;
        shown_value.integer = clamped;
        mtSetItemValue(dialog, value->item_index, &shown_value);
    }
    return 1;
}

// Shared by the four constraint callbacks; which is 0 to 3 in the order of
// MeshDialog::constraints.
int constraint_changed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value, int which) {
    REBUILD_data_s* r = record_of(client);
    if (r == nullptr || value == nullptr) return 1;
    SKIN_mesh_set_constraint(r, which, value->integer);
    // The dialog's copy must follow the record, because OK returns the constraints from the dialog
    // and sets them in the record again.
    if (MeshDialog* d = shown()) d->constraints[which] = value->integer;
    // A constraint that becomes 2, or stops being 2, changes whether G2 is editable, so the items
    // are refreshed at once.
    return SKIN_mesh_data_refresh_items(dialog, client, value);
}

// Direction 0 is primary and 1 is cross. The refresh has to come after the store, since it reads
// the new type to decide which degree or segment fields appear.
int rebuild_changed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value, int direction) {
    REBUILD_data_s* r = record_of(client);
    if (r == nullptr || value == nullptr) return 1;
    r->rebuild_type[direction] = value->integer;
    return SKIN_mesh_data_refresh_items(dialog, client, value);
}

// A G tolerance: below 1e-10 it is the default again, in its item too.
int g_tolerance_changed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value, int which) {
    REBUILD_data_s* r = record_of(client);
    if (r == nullptr || value == nullptr) return 1;
    double tolerance = 0;
    char text[SKIN_TEXT_SIZE];
    // Works on a local copy, because the text may be replaced by the formatted default below.
    std::snprintf(text, sizeof text, "%s", value->text ? value->text : "");
    // An expression that fails to evaluate is treated as 0, which the next test turns into the
    // default instead of reporting an error.
    if (EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), text, &tolerance) != 0) tolerance = 0;
    if (tolerance < kTinyTolerance) {
        // The order is G0, G1, G2. Entering 0 in the G2 field, for example, gives 0.5, and the
        // item then shows the formatted default in place of the 0.
        const double defaults[3] = {srfc1.distance_tolerance, srfc1.angle_tolerance, kDefaultG2};
        tolerance = defaults[which];
        EXP_format_value(tolerance, text);
        QJUI_value_cb_s shown_value{};
        shown_value.item_index = value->item_index;
        shown_value.text = text;
        mtSetItemValue(dialog, value->item_index, &shown_value);
    }
    r->tolerance[which] = tolerance;
    // Number and text are stored together, so the record's text describes the tolerance just set.
    // The dialog's copy follows, because OK writes the three texts to the record from there.
    SKIN_mesh_set_rebuild_text(r, which, text);
    if (MeshDialog* d = shown()) std::snprintf(d->g_texts[which], SKIN_TEXT_SIZE, "%s", text);
    return 1;
}

}  // namespace

// Derives the items' state afresh from the construction and the record, so it can be called after
// any change and in any order. Without a record or a dialog it changes nothing. The value argument
// is unused, which lets callbacks pass on whatever they received.
int SKIN_mesh_data_refresh_items(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    const REBUILD_data_s* r = record_of(client);
    const MeshDialog* d = shown();
    if (r == nullptr || d == nullptr) return 1;
    // Rebuilding applies to the normal construction only. With the other two, both rebuild choices
    // are greyed and their degree and automatic rows hidden, while the stored types are kept for a
    // return to Normal.
    const bool normal = d->construction == NORMAL;
    for (int direction = 0; direction < 2; ++direction) {
        const int rebuild = direction == 0 ? PRIMARY_REBUILD : CROSS_REBUILD;
        const int degree = direction == 0 ? PRIMARY_DEGREE : CROSS_DEGREE;
        const int row = direction == 0 ? PRIMARY_ROW : CROSS_ROW;
        mtChangeItemSensitivity(dialog, rebuild, normal);
        // At most one of the two is true: Manual shows the single degree field, Automatic shows
        // the container with the maximum degree and segments, and None shows neither.
        const bool manual = normal && r->rebuild_type[direction] == REBUILD_MANUAL;
        const bool automatic = normal && r->rebuild_type[direction] == REBUILD_ADVANCED;
        mtChangeItemVisibility(dialog, degree, manual);
        mtChangeItemSensitivity(dialog, degree, manual);
        mtChangeItemVisibility(dialog, row, automatic);
    }
    const bool primary_automatic = normal && r->rebuild_type[0] == REBUILD_ADVANCED;
    // The separator above the cross group hangs below the last primary item in use. With an
    // automatic primary rebuild that is Max Segments, item 16; otherwise it is the rebuild choice,
    // item 12, so the hidden row leaves no gap.
    MT_set_attachments(dialog, CROSS_ANCHOR, kAttachTop, primary_automatic ? PRIMARY_MAX_SEGMENTS : PRIMARY_REBUILD);
    mtChangeItemSensitivity(dialog, G0, true);
    mtChangeItemSensitivity(dialog, G1, true);
    // G2 matters only when some end constraint is 2; G0 and G1 stay editable throughout.
    mtChangeItemSensitivity(dialog, G2, any_curvature(r));
    return 1;
}

// Brings the items in line with the starting values, since none of the item callbacks has run yet.
int SKIN_mesh_data_open_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    return SKIN_mesh_data_refresh_items(dialog, client, value);
}

int SKIN_mesh_construction_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    if (value == nullptr) return 1;
    // Must come before the refresh, which reads the construction from the dialog and not from the
    // value.
    if (MeshDialog* d = shown()) d->construction = value->integer;
    // Spline points take no end constraints, and OK returns four zeros for them, so these four
    // menus are greyed. Their chosen values are kept and apply again if the user switches back
    // before OK.
    for (int item = FIRST_PRIMARY; item <= LAST_CROSS; ++item)
        mtChangeItemSensitivity(dialog, item, value->integer != SPLINE_POINTS);
    return SKIN_mesh_data_refresh_items(dialog, client, value);
}

int SKIN_mesh_first_primary_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    return constraint_changed(dialog, client, value, 0);
}
int SKIN_mesh_last_primary_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    return constraint_changed(dialog, client, value, 1);
}
int SKIN_mesh_first_cross_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    return constraint_changed(dialog, client, value, 2);
}
int SKIN_mesh_last_cross_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    return constraint_changed(dialog, client, value, 3);
}
int SKIN_mesh_primary_rebuild_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    return rebuild_changed(dialog, client, value, 0);
}
int SKIN_mesh_cross_rebuild_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    return rebuild_changed(dialog, client, value, 1);
}
// A missing record is passed on as a null field, which clamp_item ignores; the other degree and
// segment callbacks do the same.
int SKIN_mesh_primary_degree_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    REBUILD_data_s* r = record_of(client);
    return clamp_item(dialog, value, r ? &r->degree[0] : nullptr, kMinDegree, kMaxDegree);
}
int SKIN_mesh_cross_degree_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    REBUILD_data_s* r = record_of(client);
    return clamp_item(dialog, value, r ? &r->degree[1] : nullptr, kMinDegree, kMaxDegree);
}
// The maximum degree of the automatic rebuild has the same limits as the manual degree but its own
// field, so neither overwrites the other.
int SKIN_mesh_primary_max_degree_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    REBUILD_data_s* r = record_of(client);
    return clamp_item(dialog, value, r ? &r->max_degree[0] : nullptr, kMinDegree, kMaxDegree);
}
int SKIN_mesh_cross_max_degree_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    REBUILD_data_s* r = record_of(client);
    return clamp_item(dialog, value, r ? &r->max_degree[1] : nullptr, kMinDegree, kMaxDegree);
}
// Segment counts are held to 1 through 1000: an entry of 0 becomes 1 and one of 1500 becomes 1000.
int SKIN_mesh_primary_max_segments_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    REBUILD_data_s* r = record_of(client);
    return clamp_item(dialog, value, r ? &r->max_segments[0] : nullptr, kMinSegments, kMaxSegments);
}
int SKIN_mesh_cross_max_segments_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    REBUILD_data_s* r = record_of(client);
    return clamp_item(dialog, value, r ? &r->max_segments[1] : nullptr, kMinSegments, kMaxSegments);
}
// The last argument picks both the record's tolerance slot and its default; for G0 that is the
// distance tolerance.
int SKIN_mesh_g0_tol_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    return g_tolerance_changed(dialog, client, value, 0);
}
// Slot 1, whose default is the angle tolerance.
int SKIN_mesh_g1_tol_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    return g_tolerance_changed(dialog, client, value, 1);
}
int SKIN_mesh_g2_tol_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    return g_tolerance_changed(dialog, client, value, 2);
}

int SKIN_mesh_intersect_tol_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    REBUILD_data_s* r = record_of(client);
    if (r == nullptr || value == nullptr) return 1;
    double tolerance = 0;
    // A failed expression leaves the record's last good tolerance alone and only shows a message.
    // The final check is made after OK, where the text is evaluated again and also compared with
    // the length tolerance.
    if (EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), value->text ? value->text : "", &tolerance) != 0) {
        mtStatusArea(nat110("Invalid expression in tolerance"));
        return 1;
    }
    r->extra_tolerance[0] = tolerance;
    return 1;
}

// Runs the dialog until the input is valid or the user leaves. The intersection, its text, the
// emphasis, the constraints and the construction are written only on a valid OK. The rebuild
// record is different: it is seeded before the dialog and edited while it is up. The text buffer
// must hold SKIN_TEXT_SIZE characters.
void SKIN_ask_curve_mesh_data(double* intersection, char* intersection_text, int* emphasis, int constraints[4],
                              int* construction, REBUILD_data_s* rebuild, int* response) {
    if (response == nullptr) return;
    *response = SKIN_MENU_CANCEL;
    // The response is already Cancel at this point, so a missing argument looks to the caller like
    // a cancelled dialog.
    if (!intersection || !intersection_text || !emphasis || !constraints || !construction || !rebuild) return;
    MeshDialog d;
    d.emphasis = *emphasis;
    // An emphasis of 10 or more carries the simple construction: 12 becomes emphasis 2 with
    // SIMPLE, and the construction argument is then not consulted.
    if (d.emphasis >= 10) {
        d.emphasis -= 10;
        d.construction = SIMPLE;
    } else {
        d.construction = *construction > 0 ? SPLINE_POINTS : NORMAL;
    }
    // Anything outside the three menu entries falls back to 0, Both.
    if (d.emphasis < 0 || d.emphasis > 2) d.emphasis = 0;
    std::snprintf(d.intersection, sizeof d.intersection, "%s", intersection_text);
    for (int i = 0; i < 4; ++i) {
        d.constraints[i] = constraints[i];
        // The record gets the same constraints as the dialog, because the G2 sensitivity is judged
        // from the record.
        SKIN_mesh_set_constraint(rebuild, i, constraints[i]);
    }
    rebuild->extra_tolerance[0] = *intersection;
    for (int i = 0; i < 3; ++i) {
        // A stored text is preferred to the number, so an expression the user once typed appears
        // again as typed. Either the whole text array or a single entry may be null.
        const char* text = rebuild->tolerance_text ? rebuild->tolerance_text[i] : nullptr;
        if (text)
            std::snprintf(d.g_texts[i], SKIN_TEXT_SIZE, "%s", text);
        else
            EXP_format_value(rebuild->tolerance[i], d.g_texts[i]);
    }
    // Must be set before the dialog opens, since the open callback already needs it.
    shown() = &d;
    struct Hide {
        // Clears the pointer on every return from the loop. Being declared after the dialog
        // object, this guard is destroyed first, so the pointer never refers to a dead dialog.
        ~Hide() { shown() = nullptr; }
    } hide;
    for (;;) {
        // Done on each pass, so after a refused tolerance the dialog comes back with what the user
        // entered.
        build_items(d, rebuild);
        const int result = mtDialogExtended(nat110("Specify parameters"), nat110("Through Curve Mesh"), ITEM_COUNT,
                                            d.items, nullptr);
        *response = result + SKIN_MENU_DIALOG_OFFSET;
        if (*response != SKIN_MENU_OK) return;
        // Stored before the intersection tolerance is checked, so the texts reach the record even
        // on a pass that is refused.
        for (int i = 0; i < 3; ++i) SKIN_mesh_set_rebuild_text(rebuild, i, d.g_texts[i]);
        double tolerance = 0;
        if (EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), d.intersection, &tolerance) != 0) {
            mtStatusArea(nat110("Invalid expression in tolerance"));
            continue;
        }
        // A tolerance equal to the length tolerance is still accepted; a smaller one, zero and
        // negatives included, asks again.
        if (tolerance < EQ_ask_length_tolerance()) {
            mtStatusArea(nat110("Invalid tolerance"));
            continue;
        }
        // Works on a copy, so that the spline points case can zero all four before they go to the
        // caller and the record.
        int chosen[4] = {d.constraints[0], d.constraints[1], d.constraints[2], d.constraints[3]};
        *construction = 0;
        if (d.construction == SPLINE_POINTS) {
            *construction = 1;
            std::fill_n(chosen, 4, 0);
        }
        *intersection = tolerance;
        rebuild->extra_tolerance[0] = tolerance;
        std::snprintf(intersection_text, SKIN_TEXT_SIZE, "%s", d.intersection);
        for (int i = 0; i < 4; ++i) {
            // Caller and record receive the same four values, so they agree after OK.
            constraints[i] = chosen[i];
            SKIN_mesh_set_constraint(rebuild, i, chosen[i]);
        }
        *emphasis = d.emphasis + (d.construction == SIMPLE ? 10 : 0);
        mtClearStatusArea();
        return;
    }
}
