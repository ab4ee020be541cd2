// The display of a reference-mapping run: the left part shown beside the
// work part, the direction arrow of the selected pair and the temporary cone
// of a left object's reference direction.
#include "frame/ui_util_mapping_display.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "frame/scope_guards.h"
#include "frame/set_members.h"
#include "frame/upcall_registries.h"
#include "hxassemblyref/occ.h"
#include "hxcore/error.h"
#include "hxcore/om_set.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxdialog/mb.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_attr.h"
#include "hxdisplay/dss_layout.h"
#include "hxdisplay/dss_temp.h"
#include "hxdisplay/dss_view.h"
#include "hxentity/es_vde.h"
#include "hxentity/rm_state.h"
#include "hxmath/vec3.h"
#include "hxmodel/cmcp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/part_names.h"
#include "hxpartdoc/update.h"
#include "hxsteps/sc_collector.h"

namespace {

// Host display conventions of the arrow and the layout, passed unchanged.
constexpr int kArrowOwner = 28;
constexpr int kArrowShaftKind = 10;
constexpr int kArrowHeadKind = 2;
constexpr int kArrowHeadSubkind = 7;
constexpr int kArrowHeadStyle = 3;
// The arrow's attribute words: the parent is hidden, has no parent and may
// be kept to one view; shaft and head are hidden children of it with the
// handle colour, their geometry and the flag 0, the head also its style.
constexpr int kArrowParentWord = DISP_OBJ_ATTR_VIEW | DISP_OBJ_ATTR_PARENT | DISP_OBJ_ATTR_BLANK;
constexpr int kArrowShaftWord =
    DISP_OBJ_ATTR_GEOMETRY | DISP_OBJ_ATTR_PARENT | DISP_OBJ_ATTR_FLAG | DISP_OBJ_ATTR_BLANK | DISP_OBJ_ATTR_COLOR;
constexpr int kArrowHeadWord = kArrowShaftWord | DISP_OBJ_ATTR_SIZE;
// Pins the combined bits to the expected words at build time, so a changed flag value stops the
// build. The head word differs from the shaft word by the size bit alone: 0x42630 against 0x42620.
static_assert(kArrowParentWord == 0xa200 && kArrowShaftWord == 0x42620 && kArrowHeadWord == 0x42630);
constexpr int kLayoutKindMapping = 2;
constexpr int kLayoutKindRestore = 1;
constexpr int kMappingUiState = 70;
constexpr int kDisplayNameCode = 2;
// Longest part name passed to the preview, in bytes: a 40-character name keeps its first 29, a
// 10-character one is passed whole.
constexpr std::size_t kDisplayNameLength = 29;
constexpr double kLayoutExtent = 32000.0;
// Compared with a squared length, so it stands for a length of 1.0e-10, the same limit the cone
// display passes to VEC3_unitize.
constexpr double kZeroLength2 = 1.0e-20;
// The reference-direction cone: the host's display settings as the
// direction display passes them.
constexpr int kConeColour = 0;
constexpr int kConeFont = 1;
constexpr int kConeWidth = 2;
constexpr double kConeRatio = 0.6;
constexpr double kConeLength = 1.0;
constexpr double kConeRadius = 0.075;
constexpr int kConeContext = 4;

// Module-wide state: one mapping display at a time.
struct MappingDisplayState {
    // The record behind the functions that take no record. Callers may pass their own to the
    // double-underscore functions, but the view tags below are shared by both.
    UI_UTIL_mapping_display_data_t display{};
    tag_t work_view = NULL_TAG;  // the mapping work view, 0 when none
    tag_t left_view = NULL_TAG;
    int cone_label = 0;  // temporary display of the left direction cone
};

// The state is a function-local static, built on the first call. The reference lets callers change
// it in place.
MappingDisplayState& module_state() {
    static MappingDisplayState s;
    return s;
}

// Both sides name the same view here, so code that reads left_view or right_view works without a
// split. Needs start_work_view to be filled first.
void use_work_view(UI_UTIL_mapping_display_data_t* d) {
    d->left_view = d->right_view = d->start_work_view;
    d->left_vseq = d->right_vseq = DSS_VIEW_ask_vseq_of_tag(d->start_work_view);
}

// Two copies of the work view side by side. When the host cannot make them
// the display stays on the work view: switching to a layout that does not
// exist would leave the user without a view.
void build_split_layout(UI_UTIL_mapping_display_data_t* d) {
    const tag_t work = d->start_work_view;
    d->layout.views[0] = VIEW_copy_view(work);
    d->layout.views[1] = VIEW_copy_view(work);
    // Reports only when checking is switched on. At level 0 a failed copy goes on to the layout
    // test below, which does the clean-up.
    if (MACH__checking_level > 0 && d->layout.views[1] == NULL_TAG)
        ERROR_assertion_failed(__FILE__, __LINE__, "ui_mapping_display_data->layout.views[1] != NULL_TAG");
    // Two rectangles that meet at 0 on the first axis: the left view gets -32000 to 0 and the
    // right view 0 to 32000, both over the full second axis.
    const double bounds[2][4] = {{-kLayoutExtent, 0, -kLayoutExtent, kLayoutExtent},
                                 {0, kLayoutExtent, -kLayoutExtent, kLayoutExtent}};
    // The layout tag is written only when both copies exist. The record must therefore arrive with
    // a null layout, as init_display leaves it, or an old tag would pass the failure test below.
    if (d->layout.views[0] != NULL_TAG && d->layout.views[1] != NULL_TAG)
        d->layout.layout = LAYOUT_create_layout(2, d->layout.views, bounds);
    if (MACH__checking_level > 0 && d->layout.layout == NULL_TAG)
        ERROR_assertion_failed(__FILE__, __LINE__, "ui_mapping_display_data->layout.layout != NULL_TAG");
    if (d->layout.layout == NULL_TAG) {
        // One copy may have succeeded while the other failed, so each is tested before it is
        // logged for deletion. Clearing the tags afterwards keeps the record from naming views
        // that are going away.
        for (tag_t view : d->layout.views)
            if (view != NULL_TAG) UPDATE_log_entity_to_delete(view);
        d->layout.views[0] = d->layout.views[1] = NULL_TAG;
        use_work_view(d);
        return;
    }
    brevel::mapping::show_in_view(d->layout.views[0], d->left_view_objects);
    brevel::mapping::show_in_view(d->layout.views[1], d->right_view_objects);
    DSS_VIEW_copy_cache_by_layout(work, d->layout.views[0]);
    DSS_VIEW_copy_cache_by_layout(work, d->layout.views[1]);
    DSS_LYT_change_layout(d->layout.layout, kLayoutKindMapping);
    d->left_view = d->layout.views[0];
    d->right_view = d->layout.views[1];
    d->left_vseq = DSS_VIEW_ask_vseq_of_tag(d->left_view);
    d->right_vseq = DSS_VIEW_ask_vseq_of_tag(d->right_view);
    // mapping_layout is set only on this path. Restore and exchange test it to tell a real
    // two-view display from a preview or a single view.
    d->mapping_layout = d->layout_in_use = d->layout.layout;
}

void identity(double m[4][4]) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) m[i][j] = i == j ? 1.0 : 0.0;
}

// Another part is shown as a preview component of the work part.
void preview_part(bool preview, tag_t part, const char* name, const char* title, int display_mode,
                  UI_UTIL_mapping_display_data_t* d) {
    d->right_view = d->start_work_view;
    d->right_vseq = DSS_VIEW_ask_vseq_of_tag(d->right_view);
    char* file = nullptr;
    char* shown = nullptr;
    // The guard captures both pointers by reference while they are still null, so it frees
    // whatever the name calls store later, on every way out.
    brevel::ScopeExit free_names([&] {
        SM_free(file);
        SM_free(shown);
    });
    std::string display_name;
    // The name is taken only if each call succeeds and returns a string; otherwise it stays empty
    // and the preview goes ahead without it. assign copies the text, so freeing the host's strings
    // does no harm.
    if (PART_ask_part_name(part, &file) == 0 && file && PART_name_for_display(file, kDisplayNameCode, &shown) == 0 &&
        shown)
        display_name.assign(shown, std::min(std::strlen(shown), kDisplayNameLength));
    char reference[133] = " ";
    unsigned reference_tag = NULL_TAG;
    double matrix[4][4], component_matrix[4][4];
    identity(matrix);
    identity(component_matrix);
    const tag_t work_part = d->work_part;
    BREVEL_REG_assy_include_ref_matrix(work_part, part, reference, &reference_tag, matrix);
    // The preview's message buffer is the host's to write; the caller's title is copied into it.
    char message[133] = "";
    // Copies at most 132 characters into the zero-filled buffer, so the last byte stays 0 and a
    // longer title is cut but still terminated.
    if (title) std::strncpy(message, title, sizeof message - 1);
    BREVEL_REG_assy_preview_component(preview, work_part, part, reference_tag, component_matrix,
                                      &d->preview_component, true, &d->preview, display_name.c_str(),
                                      name ? name : "", message);
    // Without a preview record the left view keeps the value it had, which is NULL_TAG after
    // init_display. With one, the left view takes over the display mode the work view had at the
    // start.
    if (d->preview) {
        // The preview record starts with its view.
        std::memcpy(&d->left_view, d->preview, sizeof(tag_t));
        d->left_vseq = DSS_VIEW_ask_vseq_of_tag(d->left_view);
        VIEW_set_display_mode(d->left_view, display_mode);
    }
}

// Only the blank bit is in the mask, so the parent, colour and geometry given at creation are not
// part of the change.
void set_attr_blank(tag_t object, bool blank) {
    DISP_OBJ_object_attr_s attr{};
    attr.mask = DISP_OBJ_ATTR_BLANK;
    attr.blank = blank;
    DISP_OBJ_set_object_attr(object, &attr);
}

void line_geometry(DISP_OBJ_geometry_s& g, int kind, const UI_UTIL_MAPPING__segment_t& s) {
    // Cleared first because show_direction reuses one geometry for the point, the line and the
    // arrow; leftovers of the previous shape would otherwise be passed on.
    g = DISP_OBJ_geometry_s{};
    g.kind = kind;
    g.point_count = 2;
    for (int i = 0; i < 3; ++i) {
        g.points[0][i] = s.start[i];
        // With start (1, 2, 3), direction (0, 0, 1) and length 1 the second point is (1, 2, 4).
        // The direction is not normalised, so its own length scales the segment too.
        g.points[1][i] = s.start[i] + s.direction[i] * s.length;
    }
}

void point_geometry(DISP_OBJ_geometry_s& g, const double at[3]) {
    g = DISP_OBJ_geometry_s{};
    g.kind = DISP_OBJ_GEOM_POINT;
    g.point_count = 1;
    std::copy(at, at + 3, g.points[0]);
}

// Leaves the segment's length alone: the 1.0 set in create_disp_objects stays in force through
// later redraws.
void set_segment(UI_UTIL_MAPPING__segment_t& s, const double start[3], const double direction[3]) {
    std::copy(start, start + 3, s.start);
    std::copy(direction, direction + 3, s.direction);
}

}  // namespace

UI_UTIL_mapping_display_data_t* brevel::mapping::module_display() { return &module_state().display; }

void brevel::mapping::show_in_view(tag_t view, Norvik::OM::Set* objects) {
    if (view == NULL_TAG || objects == nullptr) return;
    std::vector<tag_t> tags;
    if (const int code = brevel::ask_set_members(objects, tags); code != 0) {
        ERROR_note(__FILE__, __LINE__, "mapping display: the objects of a view could not be read (%d)", code);
        return;
    }
    if (!tags.empty()) ES_VDE_show_in_view(view, static_cast<int>(tags.size()), tags.data());
}

void UI_UTIL_mapping__init_display(UI_UTIL_mapping_display_data_t* display) {
    if (display == nullptr) return;
    *display = UI_UTIL_mapping_display_data_t{};
    display->work_part = CONTEXT_ask_work_part();
    display->split_display = true;
}

void UI_UTIL_mapping__display_part(bool preview, tag_t part, const char* name, const char* title,
                                   UI_UTIL_mapping_display_data_t* display) {
    if (display == nullptr) return;
    display->displayed_part = part;
    // The work view and layout are recorded before anything is switched, because
    // build_split_layout changes the layout and restore needs the user's one back.
    display->start_work_view = DSS_VIEW_ask_work_view();
    display->saved_layout = display->layout_in_use = DISPLAY_ask_current_layout();
    int mode = 0;
    VIEW_ask_display_mode(display->start_work_view, &mode);
    // The split switch is tested first: with it off, another part gets no preview either and both
    // sides stay on the work view. With it on, the work part is shown as two copies and another
    // part as a preview.
    if (!display->split_display)
        use_work_view(display);
    else if (part == display->work_part)
        build_split_layout(display);
    else
        preview_part(preview, part, name, title, mode, display);
    // Set from whichever record was passed, so the ask functions answer for a caller's own record
    // as well as for the module's.
    module_state().work_view = display->right_view;
    module_state().left_view = display->left_view;
}

void UI_UTIL_mapping_display_part(bool preview, tag_t part, const char* name, const char* title) {
    UI_UTIL_mapping__init_display(brevel::mapping::module_display());
    UI_UTIL_mapping__display_part(preview, part, name, title, brevel::mapping::module_display());
}

void UI_UTIL_mapping__restore_work_part(UI_UTIL_mapping_display_data_t* display) {
    // Cleared before the record is tested, so even a null record ends the mapping views and
    // ask_work_view falls back to the host's work view.
    module_state().work_view = module_state().left_view = NULL_TAG;
    if (display == nullptr || display->work_part == NULL_TAG) return;
    // Every step is taken even when the host fails on one (the user's layout
    // comes back whatever happened to the split views); the first error
    // then leaves.
    UI_UTIL_mapping_display_data_t* d = display;
    // The record is reset in the last step because the earlier ones still read its tags. A second
    // restore then finds no component, layout or preview and only initialises again.
    brevel::end_all(
        [d] {
            if (d->preview_component != NULL_TAG)
                brevel::end_all([d] { BREVEL_REG_assy_remove_preview(d->preview); },
                                [d] { ASSY_remove_component(d->preview_component); });
        },
        [d] {
            if (d->mapping_layout == NULL_TAG) return;
            // The nested end_all keeps one failing call from skipping the rest of this group. The
            // saved layout is put back before the split views and their layout are logged for
            // deletion.
            brevel::end_all([d] { ES_VDE_remove_all_showvw(d->layout.views[0]); },
                            [d] { ES_VDE_remove_all_showvw(d->layout.views[1]); },
                            [d] { DSS_LYT_change_layout(d->saved_layout, kLayoutKindRestore); },
                            [d] { UPDATE_log_entity_to_delete(d->layout.views[0]); },
                            [d] { UPDATE_log_entity_to_delete(d->layout.views[1]); },
                            [d] { UPDATE_log_entity_to_delete(d->layout.layout); },
                            [] { smUIexitState(kMappingUiState); });
        },
        [d] { if (d->preview) PVT_delete_preview(d->preview); }, [d] { UI_UTIL_mapping__init_display(d); });
}

void UI_UTIL_mapping__exchange_split_view_and_work_view(bool to_split, UI_UTIL_mapping_display_data_t* display) {
    // A preview, a single view or a failed split has no mapping layout, so there is nothing to
    // switch.
    if (display == nullptr || display->mapping_layout == NULL_TAG) return;
    if (to_split) {
        // The display sets are added again on each switch because the way back takes them out of
        // both views.
        brevel::mapping::show_in_view(display->layout.views[0], display->left_view_objects);
        brevel::mapping::show_in_view(display->layout.views[1], display->right_view_objects);
        DSS_LYT_change_layout(display->mapping_layout, kLayoutKindMapping);
        display->layout_in_use = display->mapping_layout;
        module_state().work_view = display->right_view = display->layout.views[1];
        module_state().left_view = display->left_view = display->layout.views[0];
        return;
    }
    ES_VDE_remove_all_showvw(display->layout.views[0]);
    ES_VDE_remove_all_showvw(display->layout.views[1]);
    DSS_LYT_change_layout(display->saved_layout, kLayoutKindRestore);
    // mapping_layout and the two view tags stay in the record, so a later call with true can bring
    // the same split back without building it again.
    display->layout_in_use = display->saved_layout;
    module_state().work_view = module_state().left_view = NULL_TAG;
}

void UI_UTIL_mapping_restore_work_part() { UI_UTIL_mapping__restore_work_part(brevel::mapping::module_display()); }

tag_t UI_UTIL_mapping_ask_work_view() {
    // Falls back to the host's work view, whereas ask_mgw_view returns NULL_TAG when there is no
    // left view.
    return module_state().work_view != NULL_TAG ? module_state().work_view : DSS_VIEW_ask_work_view();
}

tag_t UI_UTIL_mapping_ask_mgw_view() { return module_state().left_view; }

void UI_UTIL_mapping_init_dir_data(UI_UTIL_MAPPING__dir_t* dir) {
    if (dir == nullptr) return;
    *dir = UI_UTIL_MAPPING__dir_t{};
    // The default direction is +Z for the arrow and both its parts. Lengths and object tags stay 0
    // until create_disp_objects fills them.
    const double up[3] = {0, 0, 1};
    std::copy(up, up + 3, dir->direction);
    std::copy(up, up + 3, dir->shaft.direction);
    std::copy(up, up + 3, dir->head.direction);
}

void UI_UTIL_mapping_create_disp_objects(tag_t part, tag_t view, UI_UTIL_MAPPING__dir_t* dir) {
    if (dir == nullptr) return;
    dir->shaft.length = dir->head.length = 1.0;
    // The flip is not applied here. That does not show, because the objects start hidden and
    // show_direction recomputes both segments with the flip.
    set_segment(dir->shaft, dir->origin, dir->direction);
    set_segment(dir->head, dir->origin, dir->direction);
    // Created hidden: nothing is shown before a direction is known. The
    // parent shows in every view unless a view is given.
    DISP_OBJ_object_attr_s parent{};
    parent.mask = kArrowParentWord;
    parent.blank = true;
    parent.parent = NULL_TAG;
    parent.view = view;
    dir->parent_object = DISP_OBJ_create_object(kArrowOwner, part, DISP_OBJ_KIND_ROOT, 0, &parent);
    // Without the root no shaft or head is made, and their tags keep their earlier values.
    if (dir->parent_object == NULL_TAG) return;
    DISP_OBJ_object_attr_s shaft{};
    shaft.mask = kArrowShaftWord;
    shaft.blank = true;
    shaft.flag = 0;
    shaft.color = DISP_OBJ_ask_handle_color();
    shaft.parent = dir->parent_object;
    line_geometry(shaft.geometry, DISP_OBJ_GEOM_LINE, dir->shaft);
    dir->shaft_object = DISP_OBJ_create_object(kArrowOwner, part, kArrowShaftKind, 0, &shaft);
    // The head takes over the shaft's hidden state, flag, colour and parent; only the mask, the
    // size field and the geometry differ.
    DISP_OBJ_object_attr_s head = shaft;
    head.mask = kArrowHeadWord;
    head.size = kArrowHeadStyle;
    line_geometry(head.geometry, DISP_OBJ_GEOM_ARROW, dir->head);
    dir->head_object = DISP_OBJ_create_object(kArrowOwner, part, kArrowHeadKind, kArrowHeadSubkind, &head);
}

void UI_UTIL_mapping_show_direction(UI_UTIL_MAPPING__dir_t* dir, bool show) {
    // The head is created last, so its null tag also covers a creation that stopped at the root.
    // The second test catches a tag that no longer names a display object.
    if (dir == nullptr || dir->head_object == NULL_TAG || !DISP_OBJ_is_display_object(dir->head_object)) return;
    double d[3];
    // The flip is applied to a local copy, so dir->direction keeps its value and clearing the flag
    // turns the arrow back.
    for (int i = 0; i < 3; ++i) d[i] = dir->flip ? -dir->direction[i] : dir->direction[i];
    // A direction without length is never drawn; an arrow shown before for
    // another object is hidden rather than left standing.
    const bool has_length = d[0] * d[0] + d[1] * d[1] + d[2] * d[2] > kZeroLength2;
    const bool hidden = !show || !has_length;
    int count = 0;
    tag_t* children = nullptr;
    // Root and children are blanked one by one, so shaft and head change state together with their
    // parent.
    DISP_OBJ_ask_child_objects(dir->parent_object, &count, &children);
    brevel::ScopeExit free_children([&] { SM_free(children); });
    set_attr_blank(dir->parent_object, hidden);
    for (int i = 0; i < count; ++i) set_attr_blank(children[i], hidden);
    // Leaves with the old end point and geometry in place; the arrow is already hidden, and a
    // later call with a usable direction replaces them.
    if (!has_length) return;
    // With origin (1, 0, 0), direction (0, 0, 2) and flip set, d is (0, 0, -2) and the end point
    // is (1, 0, -2). With segment length 1.0 the shaft ends at the same point.
    for (int i = 0; i < 3; ++i) dir->end_point[i] = dir->origin[i] + d[i];
    set_segment(dir->shaft, dir->origin, d);
    set_segment(dir->head, dir->origin, d);
    DISP_OBJ_geometry_s g;
    point_geometry(g, dir->origin);
    DISP_OBJ_update_object_geometry(dir->parent_object, &g);
    line_geometry(g, DISP_OBJ_GEOM_LINE, dir->shaft);
    DISP_OBJ_update_object_geometry(dir->shaft_object, &g);
    line_geometry(g, DISP_OBJ_GEOM_ARROW, dir->head);
    DISP_OBJ_update_object_geometry(dir->head_object, &g);
    DSS_ATTR_set_show_through(dir->shaft_object, 1, show);
    DSS_ATTR_set_show_through(dir->head_object, 1, show);
}

void UI_UTIL_mapping_delete_disp_objects(UI_UTIL_MAPPING__dir_t* dir) {
    if (dir == nullptr || dir->parent_object == NULL_TAG) return;
    gt316(dir->parent_object);
    RM_set_sleep_state(dir->parent_object, true);
    DISP_OBJ_delete_objects(dir->parent_object, true, false);
    DISP_OBJ_make_display_current();
    // With the tags cleared, a second delete returns at once and show_direction does nothing.
    // Origin, direction and flip remain, so the record can be used to create the arrow again.
    dir->parent_object = dir->shaft_object = dir->head_object = NULL_TAG;
}

void UI_UTIL_mapping_display_direction(tag_t object, int vseq, bool show) {
    // A reference, so the assignments below change the module's label and the next call can find
    // the cone to remove.
    int& label = module_state().cone_label;
    // One cone at a time: a new one replaces the one shown.
    if (label != 0) {
        DSS_TEMP_view_spec_s spec{};
        DSS_TEMP_get_view_spec_from_opt(-3, &spec);
        DSS_TEMP_delete_by_label(spec, label, true);
        label = 0;
    }
    if (!show) return;
    label = DSS_TEMP_new_label();
    // Ends the label on every return after this point. If the direction cannot be read or has no
    // length, the label stays recorded without a cone, and the next call simply deletes it.
    brevel::ScopeExit end_label([&] { DSS_TEMP_end_label(label); });
    double point[3], direction[3], unit[3], length = 0;
    if (CMCP_get_ref_direction(object, point, direction) != 0) return;
    // A direction without length has no cone to show.
    if (VEC3_unitize(direction, 1.0e-10, unit, &length) != 0) return;
    DSS_TEMP_display_coneheads(vseq, kConeColour, kConeFont, kConeWidth, kConeRatio, kConeLength, kConeRadius,
                               kConeContext, 1, point, unit);
}

void UI_UTIL_mapping__show_section_in_view(tag_t section, UI_UTIL_mapping_display_data_t* display) {
    // Only a split display of the work part has the right view a section's curves go to.
    if (display == nullptr || !display->split_display) return;
    // A failed split leaves right_view on the user's own work view; the layout test keeps the
    // curves from being shown there.
    if (display->displayed_part != display->work_part || display->layout.layout == NULL_TAG) return;
    // The class is checked before the tag's pointer is cast to SC_section, since the cast itself
    // tests nothing.
    if (display->right_view == NULL_TAG || !OM_check_tag_class(section, SC_section_c)) return;
    int count = 0;
    tag_t* curves = nullptr;
    int* senses = nullptr;
    SC_section_ask_entities(static_cast<SC_section*>(TAG_ask_pointer_of_tag(section)), &count, &curves, &senses);
    // Both arrays are freed here, although only the curves are used; the senses come back from the
    // same call.
    brevel::ScopeExit free_curves([&] {
        SM_free(curves);
        SM_free(senses);
    });
    if (count > 0 && curves != nullptr) ES_VDE_show_in_view(display->right_view, count, curves);
}
