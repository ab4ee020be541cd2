// The criteria editor's pages as data: each page's elements in order, with
// the criterion each binds and the toggle or sub-check each follows.
#include "analysis/ui_vdac_config.h"

namespace {

using E = UI_VDAC__elem_t;
using F = UI_VDAC__follow_t;
using El = UI_VDAC__element_t;

// The initialisers are kind, index, group, follow and text, in that order. An index of -1 binds
// nothing, a group of -1 belongs to no row, and F::none keeps the element out of a search for
// toggle or sub-check followers.
constexpr El tab() { return {E::tab, -1, -1, F::none, nullptr}; }
constexpr El log_details() { return {E::log_details, -1, -1, F::none, "Log Details"}; }
// A toggle carries its own group but F::none, so switching it off greys the rest of its row and
// leaves the toggle itself usable.
constexpr El toggle(int c, const char* text = nullptr) { return {E::toggle, c, c, F::none, text}; }
constexpr El menu(int c) { return {E::menu, c, c, F::toggle, nullptr}; }
constexpr El real(int c) { return {E::real_value, c, c, F::toggle, nullptr}; }
constexpr El integer(int c) { return {E::int_value, c, c, F::toggle, nullptr}; }
constexpr El no_embed(int c) { return {E::no_embed, c, c, F::toggle, "No Embed Check"}; }
// The sub-check itself follows the row's toggle; elements of the same group marked F::sub_check
// follow this one instead.
constexpr El spike_cut(int c) { return {E::spike_cut, c, c, F::toggle, "Spike/Cut Check"}; }
constexpr El name_label(int c) { return {E::name_label, c, c, F::toggle, nullptr}; }
// A sub-parameter: criterion `c`'s label and value under row `g`.
constexpr El sub_label(int c, int g, F f) { return {E::row_label, c, g, f, nullptr}; }
constexpr El sub_real(int c, int g, F f) { return {E::real_value, c, g, f, nullptr}; }
// The index counts parameters here, not criteria, so param(1) and toggle(1) share an index on one
// page and only the kind tells them apart.
constexpr El param(int p) { return {E::param_field, p, -1, F::none, nullptr}; }
constexpr El shared(int p) { return {E::shared_field, p, -1, F::none, nullptr}; }
constexpr El separator() { return {E::separator, -1, -1, F::none, nullptr}; }
constexpr El caption() { return {E::caption, -1, -1, F::none, nullptr}; }
constexpr El class_toggle(int field, const char* text) { return {E::class_toggle, field, -1, F::none, text}; }
constexpr El segment_twin() { return {E::segment_twin, 0, -1, F::none, "Segment Check"}; }
constexpr El reset() { return {E::reset, -1, -1, F::none, "Reset"}; }
constexpr El page_end() { return {E::page_end, -1, -1, F::none, nullptr}; }
constexpr El debug(int s, const char* text) { return {E::debug_toggle, s, -1, F::none, text}; }

// Macros, because one constexpr call yields one element and a row needs several in the brace list;
// ROW and INT_ROW take three identifiers, MENU_ROW two.
#define ROW(c) toggle(c), menu(c), real(c)
#define INT_ROW(c) toggle(c), menu(c), integer(c)
#define MENU_ROW(c) toggle(c), menu(c)

// Position in the table decides the identifier, so inserting an element shifts all that come after
// it, on later pages too. Here tab is 0, log_details 1, row 6 takes 2 to 4 and row 5 takes 5 to 8,
// which puts toggle(1) at 9.
constexpr El kCurves[] = {
    tab(), log_details(),
    ROW(6),
    toggle(5), no_embed(5), menu(5), real(5),
    ROW(1), ROW(2), ROW(3),
    INT_ROW(0),
    toggle(4), menu(4), name_label(4), real(4),
    ROW(9),
    toggle(10), spike_cut(10), menu(10), real(10), sub_label(11, 10, F::sub_check), sub_real(11, 10, F::sub_check),
    separator(),
    class_toggle(0, "Edge Curve Check"), class_toggle(1, "Segment Check"),
    param(0),
    separator(), caption(),
    param(1), param(2), param(3),
    separator(), reset(), page_end(),
};

// Criterion numbers on this page and on the topology page both index the faces class. Criterion 8
// has no toggle: its label and value follow toggle 7.
constexpr El kSurfaces[] = {
    tab(), log_details(),
    ROW(12),
    toggle(7, "Tiny Patch"), menu(7), sub_label(7, 7, F::toggle), sub_real(7, 7, F::toggle),
    sub_label(8, 7, F::toggle), sub_real(8, 7, F::toggle),
    toggle(10), no_embed(10), menu(10), real(10),
    INT_ROW(0),
    toggle(5), menu(5), name_label(5), real(5),
    ROW(19),
    toggle(20), menu(20), real(20), {E::shared_label, 6, 20, F::toggle, nullptr}, {E::shared_value, 6, 20, F::toggle, nullptr},
    ROW(4), ROW(21), ROW(22),
    INT_ROW(9),
    MENU_ROW(14),
    toggle(30), spike_cut(30), menu(30), real(30), sub_label(16, 30, F::sub_check), sub_real(16, 30, F::sub_check),
    separator(),
    segment_twin(),
    shared(0), shared(1),
    separator(), caption(),
    shared(2), shared(3), shared(4),
    shared(5),
    separator(), reset(), page_end(),
};

// Criterion 16 appears twice, under rows 13 and 31, so a search by kind and index finds the one
// under 13.
constexpr El kTopology[] = {
    tab(), log_details(),
    ROW(23),
    toggle(11), no_embed(11), menu(11), real(11),
    ROW(1), ROW(2), ROW(3),
    toggle(13), spike_cut(13), menu(13), real(13), sub_label(16, 13, F::sub_check), sub_real(16, 13, F::sub_check),
    ROW(24),
    MENU_ROW(25),
    INT_ROW(26),
    MENU_ROW(27),
    MENU_ROW(6),
    ROW(28),
    ROW(29),
    toggle(31), spike_cut(31), menu(31), real(31), sub_label(16, 31, F::sub_check), sub_real(16, 31, F::sub_check),
    ROW(32), ROW(33), ROW(34), ROW(35),
    separator(),
    MENU_ROW(15),
    segment_twin(),
    shared(0), shared(1),
    separator(), caption(),
    shared(2), shared(3), shared(4),
    shared(5),
    separator(), reset(), page_end(),
};

constexpr El kSolids[] = {
    tab(), log_details(),
    toggle(0), menu(0), real(0), sub_label(1, 0, F::toggle), {E::plain_value, 1, 0, F::toggle, nullptr},
    toggle(2), no_embed(2), menu(2), real(2),
    ROW(3), ROW(4),
    MENU_ROW(5), MENU_ROW(6), MENU_ROW(7), MENU_ROW(9),
    separator(),
    class_toggle(0, "Apply B-Rep Checks (M1 - T20)"),
    separator(),
    shared(0), shared(1), shared(5),
    separator(), reset(), page_end(),
};

// The font elements name group 0 outright, since their index is -1 or a list number; all of them
// go grey with the toggle of criterion 0.
constexpr El kDrawings[] = {
    tab(), log_details(),
    INT_ROW(1),
    MENU_ROW(2),
    MENU_ROW(3),
    MENU_ROW(0),
    separator(),
    {E::fixed_label, -1, 0, F::toggle, "Valid Fonts"}, {E::fixed_label, -1, 0, F::toggle, "Selectable Fonts"},
    {E::font_list, 0, 0, F::toggle, "Valid Fonts"}, {E::font_list, 1, 0, F::toggle, "Selectable Fonts"},
    separator(),
    {E::font_buttons, -1, 0, F::toggle, nullptr},
    reset(), page_end(),
};

// The numbers are debug switches rather than criteria and do not run in page order.
// UI_VDAC__crit_class_of gives -1 for this page, so its identifiers must not be used to reach a
// class.
constexpr El kDebug[] = {
    tab(),
    debug(9, "Log Storage Manager Summary"),
    separator(),
    debug(0, "Log All Batch Selectable Objects"),
    debug(1, "Log Objects Selected"),
    separator(),
    debug(2, "Log Edge and Vertex Info"),
    debug(3, "Log Face Info"),
    debug(4, "Log Common Edge Info"),
    debug(5, "Log Common Vertex Info"),
    debug(6, "Display Common Vertices"),
    separator(),
    debug(7, "Display Segment Boundaries of B-Curves"),
    debug(8, "Display Point Set Input for C7"),
    debug(10, "Display Point Set Input for F14"),
    debug(11, "Display Cylinder Endpoints for C7/F14"),
    debug(12, "Display Intersection Point Pairs for C7/F14"),
    debug(13, "Display Segment Boundaries of B-Surfaces for SU8"),
    debug(14, "Display Surface Normals for SU11"),
    debug(15, "Display Face Transition Point Pairs for M3a"),
    debug(16, "Display Face Normals for T19"),
    page_end(),
};

#undef ROW
#undef INT_ROW
#undef MENU_ROW

// Takes the table by reference so its length comes from the type; a bare pointer would not
// compile.
template <int N>
constexpr int count_of(const El (&)[N]) {
    return N;
}

// Entries must stand in the order of the page kind values, because the kind is used directly as
// the index and the identifiers are summed in this order. A page has either a fixed text and -1,
// or no text and a class.
constexpr UI_VDAC__page_table_t kPages[UI_VDAC_CRIT_PAGES] = {
    {UI_VDAC_PAGE_CURVES, kCurves, count_of(kCurves), nullptr, VDAC_class_curves},
    {UI_VDAC_PAGE_SURFACES, kSurfaces, count_of(kSurfaces), "Surfaces", -1},
    {UI_VDAC_PAGE_TOPOLOGY, kTopology, count_of(kTopology), "Faces/Topology", -1},
    {UI_VDAC_PAGE_SOLIDS, kSolids, count_of(kSolids), nullptr, VDAC_class_solids},
    {UI_VDAC_PAGE_DRAWINGS, kDrawings, count_of(kDrawings), nullptr, VDAC_class_drawings},
    {UI_VDAC_PAGE_DEBUG, kDebug, count_of(kDebug), "Debug Options", -1},
};

// Identifiers kept beyond those of the pages: the tables hold 46, 63, 75, 34, 20 and 22 elements,
// 260 in all, and these five make 265.
constexpr int kDialogLevelItems = 5;
constexpr int total_ids() {
    int total = kDialogLevelItems;
    for (const UI_VDAC__page_table_t& page : kPages) total += page.count;
    return total;
}
// Adding or dropping a table element stops the build here until UI_VDAC_CRIT_IDS is changed to
// match; that constant also bounds the lookups in position_of.
static_assert(total_ids() == UI_VDAC_CRIT_IDS, "every item the editor can create has its identifier");

}  // namespace

const UI_VDAC__page_table_t& UI_VDAC__crit_page_table(int page_kind) { return kPages[page_kind]; }

// Sums the lengths of the pages before this one: 0 for the curves, 46 for the surfaces, 109 for
// the topology page.
int UI_VDAC__crit_first_id(int page_kind) {
    int id = 0;
    for (int k = 0; k < page_kind && k < UI_VDAC_CRIT_PAGES; ++k) id += kPages[k].count;
    return id;
}

// The class a page kind edits (the debug page: none).
int UI_VDAC__crit_class_of(int kind) {
    switch (kind) {
        case UI_VDAC_PAGE_CURVES: return VDAC_class_curves;
        case UI_VDAC_PAGE_SURFACES:
        case UI_VDAC_PAGE_TOPOLOGY: return VDAC_class_faces;
        case UI_VDAC_PAGE_SOLIDS: return VDAC_class_solids;
        case UI_VDAC_PAGE_DRAWINGS: return VDAC_class_drawings;
        default: return -1;
    }
}

// The page kind and element of an identifier.
int UI_VDAC__crit_kind_of_id(int id) {
    // Walks from the last page down, so the first start not above the id names its page: 120 is
    // below 238, 218 and 184 but not 109, hence topology. Dialog-level and negative identifiers
    // give -1.
    for (int kind = UI_VDAC_PAGE_DEBUG; kind >= 0; --kind)
        if (id >= UI_VDAC__crit_first_id(kind)) return id < UI_VDAC_CRIT_DIALOG_FIRST ? kind : -1;
    return -1;
}
// The id must lie on a page. For 120 the topology start 109 is taken off, leaving element 11, the
// real value of criterion 1.
const UI_VDAC__element_t& UI_VDAC__crit_element(int id) {
    const int kind = UI_VDAC__crit_kind_of_id(id);
    return UI_VDAC__crit_page_table(kind).elements[id - UI_VDAC__crit_first_id(kind)];
}

// Passes a -1 from UI_VDAC__crit_find_id through as -1, so callers can chain the two and test
// once.
int UI_VDAC__crit_position(const UI_VDAC__criteria_ui_t* ui, int id) { return id >= 0 && id < UI_VDAC_CRIT_IDS ? ui->position_of[id] : -1; }

// The identifier of an element of a page kind, -1 when the page has none.
int UI_VDAC__crit_find_id(int kind, UI_VDAC__elem_t element, int index) {
    const UI_VDAC__page_table_t& page = UI_VDAC__crit_page_table(kind);
    for (int k = 0; k < page.count; ++k)
        if (page.elements[k].kind == element && page.elements[k].index == index) return UI_VDAC__crit_first_id(kind) + k;
    return -1;
}
