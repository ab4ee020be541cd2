// Layouts, view copies, view sequence numbers and display modes.
#include "hxdisplay/dss_layout.h"
#include "hxdisplay/classic_view.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "hxdisplay/dss_view.h"
#include "hxentity/entity.h"
#include "hxmodel/feature_kinds.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"
#include "standin/model_table.h"

namespace {

// Bookkeeping shared by the layout and view calls: the views each layout shows, in order, and each
// view's sequence number and display mode. It starts with one layout holding one view, numbered 1.
struct LayoutState {
    tag_t current = DSS_LYT_default_layout;
    std::map<tag_t, std::vector<tag_t>> layouts{{DSS_LYT_default_layout, {hx::view::kDefaultWorkView}}};
    std::map<tag_t, int> vseq{{hx::view::kDefaultWorkView, 1}};
    // Holds only views whose mode was set or copied; VIEW_ask_display_mode answers 0 for the rest.
    std::map<tag_t, int> display_mode;
    // Only counts up, so the number of a deleted view is not handed out again until the state is
    // reset.
    int next_vseq = 2;
    tag_t baseline = DSS_LYT_default_layout;
};

LayoutState& layout_state() {
    static LayoutState s;
    return s;
}

// Assigning a fresh object brings back the default layout and view 1, which clearing the maps
// would not.
const hx::StateRegistrar reset_layouts{"layouts", [] { layout_state() = LayoutState{}; }};

const hx::BalanceRegistrar layout_balance{{
    "layout",
    [] {
        // Only the current layout is compared. Layouts created or changed in the meantime are not
        // reported.
        std::vector<std::string> problems;
        if (layout_state().current != layout_state().baseline)
            problems.push_back("layout " + std::to_string(layout_state().current) + " is left current, was " +
                               std::to_string(layout_state().baseline));
        return problems;
    },
    [] { layout_state().baseline = layout_state().current; },
}};

bool known_view(tag_t view) { return hx::view::find_view(view) != nullptr; }

}  // namespace

// A displayed part always has a current layout: a null one is no answer of
// the host, so a fault on the query raises (a null answer sent the mapping
// dialog's restore to no layout, leaving its own current).
const hx::RaisesOnFailure current_layout_raises{"DISPLAY_ask_current_layout"};

tag_t DISPLAY_ask_current_layout() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<tag_t>();
    return layout_state().current;
}

tag_t VIEW_copy_view(tag_t view) {
    hx::HostCall call(HX_CALL_SITE(__func__), view);
    if (call.programmed()) return call.result<tag_t>();
    const hx::view::ViewSetup* setup = hx::view::find_view(view);
    if (setup == nullptr) return NULL_TAG;
    tag_t copy = hx::view::add_view(*setup);
    if (copy != NULL_TAG) {
        // The copy gets its own sequence number but joins no layout. It is shown only once
        // BASE_replace_view puts it in the current layout, or a layout created with it is made
        // current.
        layout_state().vseq[copy] = layout_state().next_vseq++;
        if (auto it = layout_state().display_mode.find(view); it != layout_state().display_mode.end())
            layout_state().display_mode[copy] = it->second;
    }
    return copy;
}

tag_t LAYOUT_create_layout(int count, const tag_t* views, const double (*bounds)[4]) {
    hx::HostCall call(HX_CALL_SITE(__func__), count, views, bounds);
    if (call.programmed()) return call.result<tag_t>();
    if (count < 1 || views == nullptr) return NULL_TAG;
    // All views are checked before a tag is taken, so a refused call leaves no half-made layout.
    for (int i = 0; i < count; ++i)
        if (!known_view(views[i])) return NULL_TAG;
    tag_t layout = hx::model::new_tag();
    // The caller's array is copied and need not outlive the call. The new layout does not become
    // current; that takes DSS_LYT_change_layout. The bounds are passed to the host call but not
    // kept.
    layout_state().layouts[layout] = std::vector<tag_t>(views, views + count);
    return layout;
}

// Putting back the layout a command saved (kind 1, as the mapping display
// restores the user's layout) puts back what the host holds: it does not fail.
const hx::GivesBack restore_layout_gives_back{"DSS_LYT_change_layout", 1, 1};

int DSS_LYT_change_layout(tag_t layout, int kind) {
    hx::HostCall call(HX_CALL_SITE(__func__), layout, kind);
    if (call.programmed()) return call.result<int>();
    // An unknown layout leaves the current one in place and adds no journal event.
    if (!layout_state().layouts.count(layout)) return DSS_LYT_ERR_NO_LAYOUT;
    layout_state().current = layout;
    hx::journal().add_event("layout", std::to_string(layout));
    return 0;
}

tag_t LAYOUT_ask_current_work_view(tag_t layout) {
    hx::HostCall call(HX_CALL_SITE(__func__), layout);
    if (call.programmed()) return call.result<tag_t>();
    auto it = layout_state().layouts.find(layout);
    // A layout can be emptied by DSS_VIEW_delete, and front() on an empty vector is undefined.
    if (it == layout_state().layouts.end() || it->second.empty()) return NULL_TAG;
    const tag_t work = hx::view::work_view();
    const auto& views = it->second;
    // There is one work view for all layouts, so a layout that does not show it answers its first
    // view. For views {5, 7}, work view 7 gives 7 and work view 9 gives 5.
    return std::find(views.begin(), views.end(), work) != views.end() ? work : views.front();
}

const tag_t* DSS_LYT_ask_views(tag_t layout, int* count) {
    hx::HostCall call(HX_CALL_SITE(__func__), layout, count);
    auto it = layout_state().layouts.find(layout);
    if (count) *count = it == layout_state().layouts.end() ? 0 : static_cast<int>(it->second.size());
    // Points into the layout's own vector, so the caller must not free it. BASE_replace_view and
    // DSS_VIEW_delete can change that vector, so the pointer should not be kept across them.
    return it == layout_state().layouts.end() ? nullptr : it->second.data();
}

int DSS_VIEW_ask_vseq_of_tag(tag_t view) {
    hx::HostCall call(HX_CALL_SITE(__func__), view);
    if (call.programmed()) return call.result<int>();
    auto it = layout_state().vseq.find(view);
    // Numbers start at 1, which leaves 0 free to mean that the view has none.
    return it == layout_state().vseq.end() ? 0 : it->second;
}

int DSS_VIEW_ask_work_vseq() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    return DSS_VIEW_ask_vseq_of_tag(DSS_VIEW_ask_work_view());
}

int DSS_VIEW_ask_xy_clip(int vseq, double clip[4]) {
    hx::HostCall call(HX_CALL_SITE(__func__), vseq, clip);
    if (call.programmed()) return call.result<int>();
    if (clip == nullptr || hx::view::view_of_vseq(vseq) == NULL_TAG) return 1;
    // Two low and high pairs, -100 to 100 and -75 to 75, the same for every known view whatever
    // its zoom.
    const double shown[4] = {-100.0, 100.0, -75.0, 75.0};
    for (int k = 0; k < 4; ++k) clip[k] = shown[k];
    return 0;
}

namespace hx::view {
// Searches the view-to-number map backwards. Each number is handed out once, so at most one view
// matches, and 0 matches none.
tag_t view_of_vseq(int vseq) {
    for (const auto& [view, number] : layout_state().vseq)
        if (number == vseq) return view;
    return NULL_TAG;
}
tag_t current_layout() { return layout_state().current; }
}  // namespace hx::view

tag_t DISPLAY_ask_tag_of_active_vseq() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<tag_t>();
    return DSS_VIEW_ask_work_view();
}

tag_t DISPLAY_ask_tag_of_vseq(int vseq) {
    hx::HostCall call(HX_CALL_SITE(__func__), vseq);
    if (call.programmed()) return call.result<tag_t>();
    return hx::view::view_of_vseq(vseq);
}

// A failure answers 0: no sequence number.
const hx::AnswersOnFailure active_vseq_on_failure{"DSS_VIEW_ask_active_vseq_of_tag", 0};

// Unlike DSS_VIEW_ask_vseq_of_tag, this also requires the view to be in the current layout. A
// fresh copy numbered 2 answers 2 there and 0 here.
int DSS_VIEW_ask_active_vseq_of_tag(tag_t view) {
    hx::HostCall call(HX_CALL_SITE(__func__), view);
    if (call.programmed()) return call.result<int>();
    auto shown = layout_state().layouts.find(layout_state().current);
    if (shown == layout_state().layouts.end()) return 0;
    const std::vector<tag_t>& views = shown->second;
    if (std::find(views.begin(), views.end(), view) == views.end()) return 0;
    auto it = layout_state().vseq.find(view);
    return it == layout_state().vseq.end() ? 0 : it->second;
}

int BASE_replace_view(tag_t view) {
    hx::HostCall call(HX_CALL_SITE(__func__), view);
    if (call.programmed()) return call.result<int>();
    if (hx::view::find_view(view) == nullptr) return DSS_VIEW_ERR_NO_VIEW;
    std::vector<tag_t>& shown = layout_state().layouts[layout_state().current];
    // Must be read before make_work_view below, because the old work view marks the slot to take
    // over.
    const tag_t work = hx::view::work_view();
    // With views {5, 7} and work view 7, replacing by 9 gives {5, 9}. A view already in the layout
    // keeps its place, and if the work view is not shown the new one goes at the end.
    if (std::find(shown.begin(), shown.end(), view) == shown.end()) {
        auto at = std::find(shown.begin(), shown.end(), work);
        if (at != shown.end())
            *at = view;
        else
            shown.push_back(view);
    }
    // A view that did not come from VIEW_copy_view may have no number yet; an existing number is
    // kept.
    if (!layout_state().vseq.count(view)) layout_state().vseq[view] = layout_state().next_vseq++;
    hx::view::make_work_view(view);
    hx::journal().add_event("view.replaced", std::to_string(view));
    return 0;
}

int VIEW_ask_display_mode(tag_t view, int* mode) {
    hx::HostCall call(HX_CALL_SITE(__func__), view, mode);
    if (call.programmed()) return call.result<int>();
    if (!known_view(view) || mode == nullptr) return DSS_VIEW_ERR_NO_VIEW;
    auto it = layout_state().display_mode.find(view);
    *mode = it == layout_state().display_mode.end() ? 0 : it->second;
    return 0;
}

int VIEW_set_display_mode(tag_t view, int mode) {
    hx::HostCall call(HX_CALL_SITE(__func__), view, mode);
    if (call.programmed()) return call.result<int>();
    if (!known_view(view)) return DSS_VIEW_ERR_NO_VIEW;
    // The mode is stored as given, and VIEW_copy_view carries it over to later copies.
    layout_state().display_mode[view] = mode;
    return 0;
}

int DSS_VIEW_copy_cache_by_layout(tag_t from, tag_t to) { return hx::recorded<int>(HX_CALL_SITE(__func__), from, to); }

// Only deletes the preview it was handed: the host does not fail it.
const hx::GivesBack PVT_delete_preview_gives_back{"PVT_delete_preview"};

int PVT_delete_preview(PVT_view_info_s* preview) {
    // Nothing here reads or frees the struct; only its pointer is passed on.
    return hx::recorded<int>(HX_CALL_SITE(__func__), static_cast<void*>(preview));
}

int dsp599(int* vseq) {
    hx::HostCall call(HX_CALL_SITE(__func__), vseq);
    if (call.programmed()) return call.result<int>();
    const int seq = DSS_VIEW_ask_vseq_of_tag(DSS_VIEW_ask_work_view());
    if (vseq) *vseq = seq;
    // A work view without a number writes 0 to the output and returns 1.
    return seq > 0 ? 0 : 1;
}

int dsp412(const int* vseq, double direction[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), vseq, direction);
    if (call.programmed()) return call.result<int>();
    // A null pointer and an unknown number both end up as a null setup and share one error return.
    // The result is the negated third row: for an identity matrix the direction is (0, 0, -1),
    // into the screen.
    const hx::view::ViewSetup* v = vseq ? hx::view::find_view(hx::view::view_of_vseq(*vseq)) : nullptr;
    if (v == nullptr || direction == nullptr) return 1;
    // The view's third row points out of the screen, towards the viewer.
    for (int k = 0; k < 3; ++k) direction[k] = -v->matrix[6 + k];
    return 0;
}

int map501(const int* vseq, const double point[3], double screen[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), vseq, point, screen);
    if (call.programmed()) return call.result<int>();
    const tag_t view = vseq ? hx::view::view_of_vseq(*vseq) : NULL_TAG;
    if (view == NULL_TAG || point == nullptr || screen == nullptr) return 1;
    // Any error code from MAP_model_to_view is reduced to 1.
    return MAP_model_to_view(view, point, screen) == 0 ? 0 : 1;
}

namespace {
// Per-view object lists and the per-part switch for model view names. It is separate from
// LayoutState and has its own reset, but DSS_VIEW_delete has to clean up both.
struct ViewExtras {
    std::map<tag_t, std::vector<tag_t>> shown;
    std::map<tag_t, bool> names_shown;
};
ViewExtras& view_extras() {
    static ViewExtras e;
    return e;
}
const hx::StateRegistrar reset_view_extras{"view extras", [] { view_extras() = ViewExtras{}; }};
}  // namespace

namespace hx::view {
// Returns a copy, so the caller can go on using it while the view's list changes. A view without a
// list gives an empty one.
std::vector<tag_t> shown_in_view(tag_t view) {
    auto it = view_extras().shown.find(view);
    return it == view_extras().shown.end() ? std::vector<tag_t>{} : it->second;
}
void forget_shown(tag_t view) { view_extras().shown.erase(view); }
// Appends in order and skips objects already listed: {3, 4} plus {4, 5, 5} becomes {3, 4, 5}.
// PVT_show_objects_in_view replaces the list instead.
void add_shown(tag_t view, int count, const tag_t* objects) {
    std::vector<tag_t>& shown = view_extras().shown[view];
    for (int i = 0; i < count; ++i)
        if (std::find(shown.begin(), shown.end(), objects[i]) == shown.end()) shown.push_back(objects[i]);
}
bool model_view_names_shown(tag_t part) {
    // Uses find so that asking adds no entry; a part that was never set counts as off.
    auto it = view_extras().names_shown.find(part);
    return it != view_extras().names_shown.end() && it->second;
}
}  // namespace hx::view

int DSS_VIEW_delete(tag_t view) {
    hx::HostCall call(HX_CALL_SITE(__func__), view);
    if (call.programmed()) return call.result<int>();
    const std::vector<tag_t>& current = layout_state().layouts[layout_state().current];
    if (std::find(current.begin(), current.end(), view) != current.end()) return DSS_VIEW_ERR_NO_VIEW;  // shown now
    // Removal comes first, so a view that cannot be removed leaves the tables below untouched.
    if (!hx::view::remove_view(view)) return DSS_VIEW_ERR_NO_VIEW;
    // Layouts other than the current one may still list the view. This can leave a layout with no
    // views.
    for (auto& [layout, shown] : layout_state().layouts) shown.erase(std::remove(shown.begin(), shown.end(), view), shown.end());
    // Without this, view_of_vseq would go on answering the tag of a deleted view.
    layout_state().vseq.erase(view);
    layout_state().display_mode.erase(view);
    view_extras().shown.erase(view);
    hx::names::forget(view);
    return 0;
}

// Splits off trailing digits and counts up until the name is free: VIEW7 gives VIEW8, or VIEW9 if
// VIEW8 is held, and VIEW gives VIEW_1. Leading zeros are lost, so A007 gives A8. The buffer
// `next` needs room for ES_NAME_SIZE characters and the terminator. The name is not reserved.
int DSS_increment_name(const char* name, char* next) {
    hx::HostCall call(HX_CALL_SITE(__func__), name, static_cast<void*>(next));
    if (call.programmed()) return call.result<int>();
    if (name == nullptr || *name == '\0' || next == nullptr) return 1;
    std::string stem = name;
    std::size_t digits = stem.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(stem[digits - 1]))) --digits;
    long number = 0;
    // At most eight digits are parsed, which fits even a 32-bit long. A longer run stays part of
    // the stem, so A123456789 gives A123456789_1.
    if (digits < stem.size() && stem.size() - digits < 9) {
        number = std::stol(stem.substr(digits));
        stem.resize(digits);
    } else {
        stem += "_";
    }
    std::string candidate;
    do {
        const std::string count = std::to_string(++number);
        // The stem is cut, not the number, so names stay distinct within ES_NAME_SIZE; a two-digit
        // count leaves ES_NAME_SIZE - 2 characters. The min keeps the unsigned subtraction from
        // wrapping.
        candidate = stem.substr(0, ES_NAME_SIZE - std::min<std::size_t>(count.size(), ES_NAME_SIZE)) + count;
    } while (hx::names::holder(candidate) != NULL_TAG);
    // std::string::copy writes no terminator, so it is added next.
    candidate.copy(next, candidate.size());
    next[candidate.size()] = '\0';
    return 0;
}

int PVT_show_objects_in_view(tag_t view, int count, const tag_t* objects) {
    hx::HostCall call(HX_CALL_SITE(__func__), view, count, objects);
    if (call.programmed()) return call.result<int>();
    if (!known_view(view)) return DSS_VIEW_ERR_NO_VIEW;
    // A null array is accepted with a count of 0, which gives the view an empty list.
    if (count < 0 || (count > 0 && objects == nullptr)) return 1;
    // Replaces the earlier list and keeps duplicates as passed, unlike add_shown.
    view_extras().shown[view] = std::vector<tag_t>(objects, objects + count);
    return 0;
}

int JAX_VIS_NAMES_BORDERS_PREFS_set_show_model_view_names(tag_t part, logical show) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, show);
    if (call.programmed()) return call.result<int>();
    if (part == NULL_TAG) return 1;
    // Kept per part, not per view, and read back by model_view_names_shown.
    view_extras().names_shown[part] = show;
    return 0;
}
