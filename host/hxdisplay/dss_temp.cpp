/*
 * Keeps the temporary display as data: drawings are stored in numbered labels, and labels can
 * belong to a group. Beginning a label puts it on a stack of open labels. The display routines
 * check their arguments, pack them into a Drawing and hand it to draw, which stores it in a label
 * and journals it. Ending a label keeps its drawings; they go when the label is deleted or reused
 * as a predefined one, or when an erase finds it unprotected. All routines share temp_state, and
 * the balance check reports labels left open.
 */
#include "hxdisplay/dss_temp.h"

#include <algorithm>
#include <map>

#include "hxentity/entity.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"

// A view specification shows as {kind, view} in the journal.
namespace hx {
template <>
struct ArgText<const DSS_TEMP_view_spec_s*> {
    // A specification of kind 3 and view -1 gives "{3, -1}"; the null test must come before the
    // fields are read.
    static std::string render(const DSS_TEMP_view_spec_s* spec) {
        if (spec == nullptr) return "null";
        return "{" + std::to_string(spec->kind) + ", " + std::to_string(spec->view) + "}";
    }
};
}  // namespace hx

namespace {

struct TempState {
    // Keyed and sorted by label number. Entry 0 is the unlabelled display, which draw creates when
    // first needed.
    std::map<int, hx::temp::Label> labels;
    std::vector<int> open;  // innermost last
    // Only counts up until the state is reset, so deleting a label does not lower it. Labels and
    // groups draw from this one sequence.
    int next_label = 1;
    // The labels that were open when the balance check last took its baseline; they are not
    // reported as left open.
    std::vector<int> baseline_open;
    int group = 0;  // the group new labels join
    // Stamped on each drawing across all labels, so that drawings of several labels can be put
    // back in the order they were made.
    long long next_order = 0;
};

// The state is built on first use, so code that runs during the static initialisation of another
// source file finds it constructed.
TempState& temp_state() {
    static TempState s;
    return s;
}

// Replacing the whole state also restarts label numbers and drawing order, so numbering after a
// reset does not depend on what ran before.
const hx::StateRegistrar reset_temp{"temporary display", [] { temp_state() = TempState{}; }};

// The first function compares the open labels with the baseline, the second takes a new baseline.
// With label 3 in the baseline and 3 and 5 open now, only 5 is reported.
const hx::BalanceRegistrar temp_balance{{
    "temporary display",
    [] {
        std::vector<std::string> problems;
        for (int label : temp_state().open)
            if (std::find(temp_state().baseline_open.begin(), temp_state().baseline_open.end(), label) == temp_state().baseline_open.end())
                problems.push_back("temporary display label " + std::to_string(label) + " was begun and not ended");
        return problems;
    },
    [] { temp_state().baseline_open = temp_state().open; },
}};

// Takes the label out wherever it stands in the stack: closing 1 while {1, 2} is open leaves {2}.
// The label must exist, because the index below would otherwise create an entry for it. Its
// drawings stay.
void close(int label) {
    auto& open = temp_state().open;
    open.erase(std::remove(open.begin(), open.end(), label), open.end());
    temp_state().labels[label].open = false;
    hx::journal().add_event("temp.end", std::to_string(label));
}

// Stores a drawing in the given label whether or not that label is open. A label without an entry
// gets one here.
int draw(hx::temp::Drawing drawing, int label) {
    hx::journal().add_event("temp.draw", {drawing.kind, std::to_string(label)});
    auto& l = temp_state().labels[label];
    // An entry just created by the index above does not know its number yet, so it is set here.
    l.id = label;
    drawing.order = temp_state().next_order++;
    l.drawings.push_back(std::move(drawing));
    return 0;
}

// Drawings go into the innermost open label, or the current group, or the
// unlabelled display.
int draw(hx::temp::Drawing drawing) {
    // With labels 4 and 7 open, 7 innermost, the drawing goes to 7. With none open it goes to the
    // current group, say 3, and without a group to entry 0.
    return draw(std::move(drawing), !temp_state().open.empty() ? temp_state().open.back() : temp_state().group);
}

// Reads three numbers per point without any check, so callers test the pointer and count first. A
// count of 3 also serves to copy the nine numbers of a 3 x 3 orientation.
std::vector<double> copy_points(int count, const double* points) { return {points, points + 3 * count}; }

// The newest group label left, 0 for none.
int newest_group() {
    // Group numbers come from a counter that only rises, so the highest one left is the newest;
    // hence the walk from the end of the sorted map.
    for (auto it = temp_state().labels.rbegin(); it != temp_state().labels.rend(); ++it)
        if (it->second.is_group && it->first != temp_state().group) return it->first;
    return 0;
}

// Every object is an entity of the model.
bool all_entities(int count, const tag_t* objects) {
    // An empty list counts as bad input, and one unknown tag rejects the whole list, so callers
    // never draw part of it.
    if (count <= 0 || objects == nullptr) return false;
    for (int i = 0; i < count; ++i)
        if (hx::entity::find(objects[i]) == nullptr) return false;
    return true;
}

}  // namespace

int DSS_TEMP_new_label() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    while (temp_state().labels.count(temp_state().next_label) != 0) ++temp_state().next_label;  // predefined numbers are taken
    // If a predefined label already took 2, the calls after a reset give 1 and then 3.
    int label = temp_state().next_label++;
    // The label joins the group current at this moment; a group started later does not take it
    // over.
    temp_state().labels[label] = hx::temp::Label{label, true, false, {}, temp_state().group, false};
    temp_state().open.push_back(label);
    hx::journal().add_event("temp.begin", std::to_string(label));
    return label;
}

int DSS_TEMP_set_predefined_label(int label) {
    hx::HostCall call(HX_CALL_SITE(__func__), label);
    if (call.programmed()) return call.result<int>();
    auto it = temp_state().labels.find(label);
    // An open label is refused, which keeps a number from standing on the stack twice.
    if (label <= 0 || (it != temp_state().labels.end() && it->second.open)) return DSS_TEMP_ERR_BAD_INPUT;
    // The protection is read before the entry is replaced, because it outlives the reuse while the
    // old drawings do not.
    bool protect = it != temp_state().labels.end() && it->second.protect;
    temp_state().labels[label] = hx::temp::Label{label, true, protect, {}, temp_state().group, false};
    temp_state().open.push_back(label);
    hx::journal().add_event("temp.begin", std::to_string(label));
    return 0;
}

// Only ends a label of temporary display: the host does not fail it.
const hx::GivesBack DSS_TEMP_end_label_gives_back{"DSS_TEMP_end_label"};

int DSS_TEMP_end_label(int label) {
    hx::HostCall call(HX_CALL_SITE(__func__), label);
    if (call.programmed()) return call.result<int>();
    auto& open = temp_state().open;
    // The label may stand anywhere in the stack, but it must be open: ending it a second time
    // answers DSS_TEMP_ERR_NO_LABEL.
    if (std::find(open.begin(), open.end(), label) == open.end()) return DSS_TEMP_ERR_NO_LABEL;
    close(label);
    return 0;
}

// Reopens a closed label and keeps its drawings, so new ones are added to them, unlike
// DSS_TEMP_set_predefined_label, which starts empty. Label 0 is refused, since it stands for the
// unlabelled display.
int DSS_TEMP_begin(int label) {
    hx::HostCall call(HX_CALL_SITE(__func__), label);
    if (call.programmed()) return call.result<int>();
    auto it = temp_state().labels.find(label);
    if (label == 0 || it == temp_state().labels.end() || it->second.open) return DSS_TEMP_ERR_NO_LABEL;
    it->second.open = true;
    temp_state().open.push_back(label);
    hx::journal().add_event("temp.begin", std::to_string(label));
    return 0;
}

// Only ends the innermost label of temporary display: the host does not fail it.
const hx::GivesBack DSS_TEMP_end_gives_back{"DSS_TEMP_end"};

int DSS_TEMP_end() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    if (temp_state().open.empty()) return DSS_TEMP_ERR_NO_LABEL;
    // close takes the number by value, which matters because it erases the very stack slot the
    // number is read from.
    close(temp_state().open.back());
    return 0;
}

// Protection only holds against DSS_TEMP_erase_temp_display; the two delete routines do not look
// at it.
int DSS_TEMP_set_protect_status(int label, logical protect) {
    hx::HostCall call(HX_CALL_SITE(__func__), label, protect);
    if (call.programmed()) return call.result<int>();
    auto it = temp_state().labels.find(label);
    if (it == temp_state().labels.end()) return DSS_TEMP_ERR_NO_LABEL;
    it->second.protect = protect != 0;
    return 0;
}

// `views` and `update` are only recorded: the label goes as a whole, whatever views its drawings
// name.
int DSS_TEMP_delete_by_label(DSS_TEMP_view_spec_s views, int label, logical update) {
    hx::HostCall call(HX_CALL_SITE(__func__), views.kind, views.view, label, update);
    if (call.programmed()) return call.result<int>();
    auto it = temp_state().labels.find(label);
    if (it == temp_state().labels.end()) return DSS_TEMP_ERR_NO_LABEL;
    // Closing first takes the number off the stack. If it stayed there, the next drawing would go
    // to the deleted label and create it again. The journal therefore shows temp.end before
    // temp.delete.
    if (it->second.open) close(label);
    temp_state().labels.erase(label);
    // When the current group itself goes, the newest group left takes over, or 0 for none. This
    // runs after the erase, so the deleted label cannot be found again.
    if (label == temp_state().group) temp_state().group = newest_group();
    hx::journal().add_event("temp.delete", std::to_string(label));
    return 0;
}

int DSS_TEMP_erase_temp_display(int which) {
    hx::HostCall call(HX_CALL_SITE(__func__), which);
    if (call.programmed()) return call.result<int>();
    // Only the drawings go. The labels keep their numbers and stay open if they were, so drawing
    // can continue in them; `which` is only recorded.
    for (auto& [id, label] : temp_state().labels)
        if (!label.protect) label.drawings.clear();
    return 0;
}

int DSS_TEMP_display_markers(int view, int marker_kind, int colour, int size, int count, const double* points) {
    hx::HostCall call(HX_CALL_SITE(__func__), view, marker_kind, colour, size, count, points);
    if (call.programmed()) return call.result<int>();
    if (count <= 0 || points == nullptr) return DSS_TEMP_ERR_BAD_INPUT;
    // `view` becomes the kind of the view specification, with -1 as its view; the other routines
    // taking a plain view number do the same.
    return draw({"markers", copy_points(count, points), {}, colour, {double(marker_kind), double(size)}, {view, -1}, {}});
}

int DSS_TEMP_display_polyline(const DSS_TEMP_view_spec_s* spec, int context, int count, const double* points, int colour,
                              int font, int width) {
    hx::HostCall call(HX_CALL_SITE(__func__), spec, context, count, points, colour, font, width);
    if (call.programmed()) return call.result<int>();
    // A line needs two points. The specification may be null here, in which case {0, -1} is
    // stored.
    if (count < 2 || points == nullptr) return DSS_TEMP_ERR_BAD_INPUT;
    return draw({"polyline", copy_points(count, points), {}, colour, {double(font), double(width), double(context)},
                 spec ? *spec : DSS_TEMP_view_spec_s{0, -1}, {}});
}

int DSS_TEMP_display_coneheads(int view, int colour, int font, int width, double ratio, double length, double radius,
                               int context, int count, const double* points, const double* directions) {
    hx::HostCall call(HX_CALL_SITE(__func__), view, colour, font, width, ratio, length, radius, context, count, points, directions);
    if (call.programmed()) return call.result<int>();
    if (count <= 0 || points == nullptr || directions == nullptr) return DSS_TEMP_ERR_BAD_INPUT;
    auto pts = copy_points(count, points);
    auto dirs = copy_points(count, directions);
    // Points come first, then the directions: two cones give 12 numbers, 0 to 5 for the points and
    // 6 to 11 for the directions. cones_of_label relies on this layout.
    pts.insert(pts.end(), dirs.begin(), dirs.end());
    return draw({"conehead", std::move(pts), {}, colour,
                 {double(font), double(width), ratio, length, radius, double(context)}, {view, -1}, {}});
}

int DSS_TEMP_display_text(const DSS_TEMP_view_spec_s* spec, int placement, int alignment, const double position[3],
                          const char* text, double size, int colour) {
    hx::HostCall call(HX_CALL_SITE(__func__), spec, placement, alignment, position, text, size, colour);
    if (call.programmed()) return call.result<int>();
    // Written as !(size > 0) so that a NaN is refused along with zero and negative sizes.
    if (spec == nullptr || position == nullptr || text == nullptr || !(size > 0)) return DSS_TEMP_ERR_BAD_INPUT;
    return draw({"text", copy_points(1, position), text, colour, {}, *spec, {}});
}

int DSS_TEMP_display_keldon(const DSS_TEMP_view_spec_s* spec, tag_t kernel_entity, int colour, int font, int width) {
    hx::HostCall call(HX_CALL_SITE(__func__), spec, kernel_entity, colour, font, width);
    if (call.programmed()) return call.result<int>();
    if (spec == nullptr || kernel_entity == NULL_TAG) return DSS_TEMP_ERR_BAD_INPUT;
    // The entity's tag is kept as decimal text in the drawing, not in its list of objects, and is
    // not looked up in the model.
    return draw({"keldon", {}, std::to_string(kernel_entity), colour, {double(font), double(width)}, *spec, {}});
}

int DSS_TEMP_get_view_spec_from_opt(int option, DSS_TEMP_view_spec_s* spec) {
    hx::HostCall call(HX_CALL_SITE(__func__), option, spec);
    if (call.programmed()) return call.result<int>();
    if (spec == nullptr) return 1;
    *spec = DSS_TEMP_view_spec_s{option, -1};
    return 0;
}

int DSS_TEMP_display_simple_conehead(const DSS_TEMP_view_spec_s* spec, int label, const double point[3],
                                     const double direction[3], int size_code) {
    hx::HostCall call(HX_CALL_SITE(__func__), spec, label, point, direction, size_code);
    if (call.programmed()) return call.result<int>();
    if (spec == nullptr || point == nullptr || direction == nullptr) return DSS_TEMP_ERR_BAD_INPUT;
    auto pts = copy_points(1, point);
    auto dirs = copy_points(1, direction);
    pts.insert(pts.end(), dirs.begin(), dirs.end());
    // The drawing goes to the label passed in, past the open labels and the current group. It uses
    // the same layout as DSS_TEMP_display_coneheads, with one point and one direction.
    return draw({"conehead", std::move(pts), {}, 0, {double(size_code)}, *spec, {}}, label);
}

// The new group becomes current but is not put on the stack, so an open label still receives the
// drawings. Labels made from now on join this group.
int DSS_TEMP_new_group_label() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    while (temp_state().labels.count(temp_state().next_label) != 0) ++temp_state().next_label;
    const int group = temp_state().next_label++;
    hx::temp::Label label;
    label.id = group;
    label.is_group = true;
    temp_state().labels[group] = label;
    temp_state().group = group;
    hx::journal().add_event("temp.group", std::to_string(group));
    return group;
}

int DSS_TEMP_delete_by_group_label(DSS_TEMP_view_spec_s views, int group, logical update) {
    hx::HostCall call(HX_CALL_SITE(__func__), views.kind, views.view, group, update);
    if (call.programmed()) return call.result<int>();
    auto it = temp_state().labels.find(group);
    if (it == temp_state().labels.end() || !it->second.is_group) return DSS_TEMP_ERR_NO_LABEL;
    // The members are collected first, because erasing from the map inside the loop over it would
    // invalidate the loop's iterator.
    std::vector<int> doomed;
    for (const auto& [id, label] : temp_state().labels)
        if (label.group == group) doomed.push_back(id);
    for (int id : doomed) {
        if (temp_state().labels[id].open) close(id);
        temp_state().labels.erase(id);
        hx::journal().add_event("temp.delete", std::to_string(id));
    }
    // The group's own entry goes last: for group 3 with members 4 and 5 the journal shows the
    // deletes of 4, 5 and 3.
    temp_state().labels.erase(group);
    if (temp_state().group == group) temp_state().group = newest_group();
    hx::journal().add_event("temp.delete", std::to_string(group));
    return 0;
}

int DSS_TEMP_get_view_spec_from_arg(int kind, int view, DSS_TEMP_view_spec_s* spec) {
    hx::HostCall call(HX_CALL_SITE(__func__), kind, view, spec);
    if (call.programmed()) return call.result<int>();
    if (spec == nullptr) return 1;
    *spec = DSS_TEMP_view_spec_s{kind, view};
    return 0;
}

int DSS_TEMP_display_plane(const DSS_TEMP_view_spec_s* spec, int context, const double origin[3],
                           const double orientation[9], double size, logical show_through) {
    hx::HostCall call(HX_CALL_SITE(__func__), spec, context, origin, orientation, size, show_through);
    if (call.programmed()) return call.result<int>();
    if (spec == nullptr || origin == nullptr || orientation == nullptr || !(size > 0)) return DSS_TEMP_ERR_BAD_INPUT;
    // Twelve numbers are stored: the origin, then the nine of the orientation.
    // DSS_TEMP_display_csys packs its points alike.
    auto points = copy_points(1, origin);
    auto axes = copy_points(3, orientation);
    points.insert(points.end(), axes.begin(), axes.end());
    return draw({"plane", std::move(points), {}, 0, {double(context), double(show_through)}, *spec, {}});
}

int DSS_TEMP_display_curves(const DSS_TEMP_view_spec_s* spec, int colour, int count, const tag_t* curves) {
    hx::HostCall call(HX_CALL_SITE(__func__), spec, colour, count, curves);
    if (call.programmed()) return call.result<int>();
    if (spec == nullptr || !all_entities(count, curves)) return DSS_TEMP_ERR_BAD_INPUT;
    // The tags are copied into the drawing, so the caller's array need not outlive the call.
    return draw({"curves", {}, {}, colour, {}, *spec, std::vector<tag_t>(curves, curves + count)});
}

int DSS_TEMP_display_csys(const DSS_TEMP_view_spec_s* spec, const double origin[3], const double axes[9],
                          double size) {
    hx::HostCall call(HX_CALL_SITE(__func__), spec, origin, axes, size);
    if (call.programmed()) return call.result<int>();
    if (spec == nullptr || origin == nullptr || axes == nullptr || !(size > 0)) return DSS_TEMP_ERR_BAD_INPUT;
    auto points = copy_points(1, origin);
    auto rows = copy_points(3, axes);
    points.insert(points.end(), rows.begin(), rows.end());
    return draw({"csys", std::move(points), {}, 0, {size}, *spec, {}});
}

int DSS_TEMP_display_objects(int count, const tag_t* objects, int view, int colour, int font) {
    hx::HostCall call(HX_CALL_SITE(__func__), count, objects, view, colour, font);
    if (call.programmed()) return call.result<int>();
    if (!all_entities(count, objects)) return DSS_TEMP_ERR_BAD_INPUT;
    return draw({"objects", {}, {}, colour, {double(font)}, {view, -1}, std::vector<tag_t>(objects, objects + count)});
}

namespace hx::temp {
std::vector<Drawing> group_drawings(int group) {
    std::vector<Drawing> out;
    // Labels made without a group carry group 0, so asking for 0 would otherwise gather all of
    // them.
    if (group <= 0) return out;
    for (const auto& [id, label] : temp_state().labels)
        if (id == group || label.group == group)
            out.insert(out.end(), label.drawings.begin(), label.drawings.end());
    // The loop gathers label by label, which can give orders 0, 2, 1 when a group is drawn into
    // before and after one of its members; sorting restores 0, 1, 2. No two drawings share an
    // order, so ties do not arise.
    std::sort(out.begin(), out.end(), [](const Drawing& a, const Drawing& b) { return a.order < b.order; });
    return out;
}

// Returns copies, so the result keeps its content when labels are later changed or deleted.
std::vector<Label> labels() {
    std::vector<Label> out;
    for (const auto& [id, label] : temp_state().labels) out.push_back(label);
    return out;
}
std::vector<int> open_labels() { return temp_state().open; }

std::vector<Cone> cones_of_label(int label) {
    std::vector<Cone> out;
    for (const auto& [id, l] : temp_state().labels) {
        // A negative label selects all of them, which is how cones uses this function.
        if (label >= 0 && id != label) continue;
        for (const auto& d : l.drawings) {
            if (d.kind != "conehead") continue;
            // A cone-head drawing holds its points, then as many directions.
            std::size_t n = d.points.size() / 6;
            // With 12 numbers n is 2: cone 1 takes its point from 3 to 5 and its direction from 9
            // to 11.
            for (std::size_t i = 0; i < n; ++i) {
                Cone c{id, {}, {}};
                for (int k = 0; k < 3; ++k) {
                    c.point[k] = d.points[3 * i + k];
                    c.direction[k] = d.points[3 * (n + i) + k];
                }
                out.push_back(c);
            }
        }
    }
    return out;
}

std::vector<Cone> cones() { return cones_of_label(-1); }
}  // namespace hx::temp
