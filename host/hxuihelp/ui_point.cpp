// The point sub-dialog, answered by the scripted user: `type X Y Z` makes a
// point, `enter` takes the default position the options offer, `answer
// 1|2|3` ends the dialog.
#include "hxuihelp/ui_point.h"
#include "hxuihelp/ui_point_frame.h"
#include "hxuihelp/sub_dialog_input.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "hxentity/entity.h"
#include "hxgeom/smart_object.h"
#include "hxgeom/smart_point.h"
#include "hxpartdoc/part.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"

namespace {

// Turns scripted input into points in two ways: a dialog call that takes one user action, and a
// frame that stays live and hands each typed point to a callback. A static map owns the frames
// under their own addresses, so a caller's pointer is looked up before it is used. A frame is
// shown, then activated with a callback, before typed values can reach it, and is freed at the
// end. Both ways need three texts that parse to their last character, and the associative option
// picks the kind of point.
bool read_real(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end != nullptr && *end == '\0';
}

}  // namespace

int UI_POINT_set_point_no_view_map(int on) { return hx::recorded<int>(HX_CALL_SITE(__func__), on); }

// Clears the whole record before setting defaults, so what is not set below is zero or null: no
// filter, no repeat, no default position, and the work part as the target.
int UI_POINT_init_options(UI_POINT_options_s* options) {
    hx::HostCall call(HX_CALL_SITE(__func__), options);
    if (call.programmed()) return call.result<int>();
    if (options == nullptr) return 1;
    *options = UI_POINT_options_s{};
    options->inference = 1;
    options->associative = 1;
    options->create = 0;
    return 0;
}

int UI_POINT_construct(const char* title, UI_POINT_options_s* options, tag_t* point) {
    hx::HostCall call(HX_CALL_SITE(__func__), title, options, point);
    if (call.programmed()) return call.result<int>();
    // Tested before the next user action is taken, so a call without options or without a place
    // for the point uses up no scripted input.
    if (point == nullptr || options == nullptr) return UI_POINT_CANCEL;
    *point = NULL_TAG;
    const std::string name = title ? title : "Point";
    std::unique_ptr<hx::Action> action =
        hx::user().next("point dialog \"" + name + "\" waits for typed coordinates or an answer");
    if (auto* a = dynamic_cast<hx::AnswerAction*>(action.get())) {
        // The accepted codes are 1 to 3 (Back, Cancel, OK), so 0 or 4 is refused. An accepted
        // answer returns with *point still NULL_TAG.
        if (a->code < UI_POINT_BACK || a->code > UI_POINT_OK)
            hx::user().refuse(*a, "point dialog \"" + name + "\" has no answer " + std::to_string(a->code));
        return a->code;
    }
    double xyz[3];
    if (auto* t = dynamic_cast<hx::TypeAction*>(action.get())) {
        // The count is tested first, so the indexes stay in range. "10 0 2.5" gives {10, 0, 2.5};
        // "10 0" fails on the count and "10 0 2mm" on the text left after the 2.
        if (t->values.size() != 3 || !read_real(t->values[0], xyz[0]) || !read_real(t->values[1], xyz[1]) ||
            !read_real(t->values[2], xyz[2]))
            hx::user().refuse(*t, "point dialog \"" + name + "\" needs three coordinates X Y Z");
    } else if (auto* e = dynamic_cast<hx::EnterAction*>(action.get())) {
        if (!options->has_default) hx::user().refuse(*e, "point dialog \"" + name + "\" offers no default position");
        std::copy(options->default_position, options->default_position + 3, xyz);
    } else {
        hx::user().refuse(*action, "point dialog \"" + name + "\" waits for typed coordinates or an answer");
    }
    // An associative point is a smart point of its own coordinates, which
    // a command can give parents later; otherwise a plain point.
    const tag_t part = options->part != NULL_TAG ? options->part : CONTEXT_ask_work_part();
    *point = options->associative ? JA_POINT_COLLECTION_create_point(NULL_TAG, SO_update_within_modeling, xyz)
                                  : hx::entity::create_point(part, {xyz[0], xyz[1], xyz[2]});
    // Nothing loops here: with repeat the caller gets one point and UI_POINT_MORE, and calls again
    // for the next.
    return options->repeat ? UI_POINT_MORE : UI_POINT_OK;
}

// The state of one sub-dialog. The options are the frame's own copy, so the caller's record need
// not outlive UI_POINT_show_toolbar.
struct UI_POINT_frame_s {
    UI_POINT_options_s options{};
    // Starts as the options' filter_data, but from then on this is the value the filter and the
    // callback receive. Changing the copy inside options has no effect on them.
    void* filter_data = nullptr;
    DLG_cb_data_s* dialog = nullptr;
    int method = 0;
    bool selection_active = false;
    UI_POINT_selected_fn_t selected = nullptr;
};

namespace {

// Sole owner of the frames: erasing an entry destroys its frame.
struct PointFrames {
    std::map<const UI_POINT_frame_s*, std::unique_ptr<UI_POINT_frame_s>> live;
};

PointFrames& point_frames() {
    static PointFrames f;
    return f;
}

// A reset destroys the frames still live, so pointers kept from before it no longer pass
// live_frame.
const hx::StateRegistrar reset_point_frames{"point frames", [] { point_frames() = {}; }};
std::size_t baseline_point_frames = 0;
const hx::BalanceRegistrar balance_point_frames{
    {"point frames",
     [] {
         std::vector<std::string> problems;
         // Only frames beyond the baseline count: with a baseline of 2 and 3 live now, the report
         // says 1.
         if (point_frames().live.size() > baseline_point_frames)
             problems.push_back(std::to_string(point_frames().live.size() - baseline_point_frames) + " point frames not freed");
         return problems;
     },
     [] { baseline_point_frames = point_frames().live.size(); }}};

// Compares addresses without reading through the pointer, so null or a frame already freed gives
// null instead of a bad access.
UI_POINT_frame_s* live_frame(UI_POINT_frame_s* frame) { return point_frames().live.count(frame) ? frame : nullptr; }

}  // namespace

UI_POINT_frame_s* UI_POINT_show_toolbar(int flag, void* parent, UI_POINT_options_s* options) {
    hx::HostCall call(HX_CALL_SITE(__func__), flag, parent, options);
    if (call.programmed() || options == nullptr) return nullptr;
    auto f = std::make_unique<UI_POINT_frame_s>();
    f->options = *options;
    f->filter_data = options->filter_data;
    // The address is taken before the move below, which leaves f empty.
    UI_POINT_frame_s* frame = f.get();
    point_frames().live.emplace(frame, std::move(f));
    return frame;
}

int UI_POINT_set_filter_data(UI_POINT_frame_s* frame, void* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), frame, data);
    if (call.programmed()) return call.result<int>();
    if (live_frame(frame) == nullptr) return 1;
    frame->filter_data = data;
    return 0;
}

int UI_POINT_set_dialog_data(UI_POINT_frame_s* frame, DLG_cb_data_s* dialog) {
    hx::HostCall call(HX_CALL_SITE(__func__), frame, dialog);
    if (call.programmed()) return call.result<int>();
    if (live_frame(frame) == nullptr) return 1;
    frame->dialog = dialog;
    return 0;
}

int UI_POINT_set_method(UI_POINT_frame_s* frame, int method) {
    hx::HostCall call(HX_CALL_SITE(__func__), frame, method);
    if (call.programmed()) return call.result<int>();
    if (live_frame(frame) == nullptr) return 1;
    frame->method = method;
    return 0;
}

int UI_POINT_activate_selection(DLG_cb_data_s* dialog, UI_POINT_frame_s* frame, const char* title,
                                UI_POINT_selected_fn_t selected) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog, frame, title, selected);
    if (call.programmed()) return call.result<int>();
    if (live_frame(frame) == nullptr) return 1;
    // A null dialog keeps the one set earlier by UI_POINT_set_dialog_data.
    if (dialog) frame->dialog = dialog;
    frame->selection_active = true;
    // With a null callback the frame counts as active in selection_active, yet take_typed passes
    // it over.
    frame->selected = selected;
    hx::journal().add_event("cue", std::vector<std::string>{"Point", title ? title : ""});
    return 0;
}

// Stops typed points without ending the frame, which can be activated again later with a new
// callback.
int UI_POINT_deactivate_selection(UI_POINT_frame_s* frame) {
    hx::HostCall call(HX_CALL_SITE(__func__), frame);
    if (call.programmed()) return call.result<int>();
    if (live_frame(frame) == nullptr) return 1;
    frame->selection_active = false;
    frame->selected = nullptr;
    return 0;
}

const hx::GivesBack point_free_gives_back{"UI_POINT_free"};
int UI_POINT_free(UI_POINT_frame_s* frame) {
    hx::HostCall call(HX_CALL_SITE(__func__), frame);
    if (call.programmed()) return call.result<int>();
    // Erasing destroys the frame, and with it the record that UI_POINT_ask_options_ptr pointed to.
    // A second free of the same pointer finds no entry and answers 1.
    return point_frames().live.erase(frame) ? 0 : 1;
}

UI_POINT_options_s* UI_POINT_ask_options_ptr(UI_POINT_frame_s* frame) {
    hx::HostCall call(HX_CALL_SITE(__func__), frame);
    if (call.programmed() || live_frame(frame) == nullptr) return nullptr;
    // Points into the frame, so a change to the filter or the associative flag holds for the next
    // typed point.
    return &frame->options;
}

namespace hx::point {
bool selection_active(const UI_POINT_frame_s* frame) {
    auto it = point_frames().live.find(frame);
    return it != point_frames().live.end() && it->second->selection_active;
}

// True means the values were used, even if the filter then turned the point down; false means no
// frame was ready or the values were not three numbers.
bool take_typed(const std::vector<std::string>& values) {
    UI_POINT_frame_s* active = nullptr;
    // The loop does not stop at the first match: if several frames are active, the last in the
    // map's address order gets the point.
    for (auto& [key, frame] : point_frames().live)
        if (frame->selection_active && frame->selected != nullptr) active = frame.get();
    if (active == nullptr) return false;
    double xyz[3];
    if (values.size() != 3 || !read_real(values[0], xyz[0]) || !read_real(values[1], xyz[1]) || !read_real(values[2], xyz[2]))
        return false;
    const tag_t point = active->options.associative
                            ? JA_POINT_COLLECTION_create_point(NULL_TAG, SO_update_within_modeling, xyz)
                            : hx::entity::create_point(CONTEXT_ask_work_part(), {xyz[0], xyz[1], xyz[2]});
    // The filter judges a point that already exists, so it runs after creation. A refused point is
    // journalled and not passed on, but it is not deleted here.
    if (active->options.filter != nullptr && active->options.filter(point, active->filter_data) == 0) {
        hx::journal().add_event("pick.refused", std::to_string(point));
        return true;
    }
    // The frame is not touched after this call, so the callback may free it.
    active->selected(active->filter_data, point);
    return true;
}
}  // namespace hx::point
