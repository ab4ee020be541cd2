// Session line of the multi-target step toolkit: a dialog of two steps
// opens, and the user's actions in it reach the functions the application
// registered with the toolkit, as the toolkit calls them.
//
//   multi-target open pick          # step 0 "Select faces" (Face, Body), step 1 "Select the body" (one body)
//   multi-target add pick 0 block   # the user picks an object in a step
//   multi-target remove pick 0 block
//   multi-target clear pick 0
//   multi-target step pick 1        # the user switches to another step
//   multi-target filter pick 0 1    # the user chooses entry 1 of a step's filter menu
//   multi-target close pick
#include <map>

#include "hxdialog/mt_multi_steps.h"
#include "standin/session.h"

namespace hx::session {
namespace {

constexpr int kFaces = 2, kSolidBodies = 8, kSheetBodies = 16;

hx::mt_multi::DialogSpec two_steps() {
    hx::mt_multi::DialogSpec spec;
    spec.filter_labels = {"Face", "Body", "Edge"};
    spec.steps = {
        {"Select faces", "Face", 0, 0, {{"Face", kFaces, nullptr}, {"Body", kSolidBodies | kSheetBodies, nullptr}}},
        {"Select the body", "Body", UICOM_STEP_SINGLE_OBJECT, UICOM_STEP_FLAG_ONE_PICK, {{"Body", kSolidBodies, nullptr}}},
    };
    return spec;
}

struct Action {
    const char* word;
    std::size_t words;  // after the action and the dialog name
};

constexpr Action actions[] = {
    {"open", 0}, {"close", 0}, {"add", 2}, {"remove", 2}, {"clear", 1}, {"step", 1}, {"filter", 2},
};

const Action& action_of(const Line& line) {
    for (const auto& a : actions)
        if (line.arg(0) == a.word) {
            if (line.arg_count() != 2 + a.words)
                throw SessionError(std::string("\"") + a.word + "\" takes " + std::to_string(a.words) +
                                   " word(s) after the dialog name");
            return a;
        }
    throw SessionError("expected open, close, add, remove, clear, step or filter, got \"" + line.arg(0) + "\"");
}

void* dialog(const Replay& replay, const Line& line) {
    return reinterpret_cast<void*>(replay.lookup(line.arg(1), "multi-target dialog"));
}

int step_of(void* mt, const Line& line) {
    const long long step = line.integer(2);
    UICOM_step_definition_s* definition = nullptr;
    if (step < 0 || step > 1000 || MT_steps_ask_sel_step_rec(mt, static_cast<int>(step), &definition) != 0)
        throw SessionError("the dialog has no step " + line.arg(2));
    return static_cast<int>(step);
}

const MT_steps_functions_s& functions() {
    const MT_steps_functions_s& f = hx::mt_multi::registered_functions();
    if (f.add_to_selected == nullptr) throw SessionError("no application registered the multi-target step functions");
    return f;
}

const KeywordRegistrar multi_target_kw{{
    "multi-target", "multi-target open|close NAME | add|remove NAME STEP OBJECT | clear|step NAME STEP | filter NAME STEP INDEX",
    2, 4,
    [](Replay& replay, const Line& line) {
        const std::string action = action_of(line).word;
        if (action == "open") {
            if (replay.has(line.arg(1))) throw SessionError("\"" + line.arg(1) + "\" is already bound");
            replay.bind(line.arg(1), "multi-target dialog", reinterpret_cast<std::uintptr_t>(hx::mt_multi::open(two_steps())));
            return;
        }
        void* mt = dialog(replay, line);
        if (action == "close") {
            hx::mt_multi::close(mt);
            replay.unbind(line.arg(1));
            return;
        }
        const int step = step_of(mt, line);
        const MT_steps_functions_s& f = functions();
        if (action == "add" || action == "remove") {
            const tag_t object = tag_word(replay, line.arg(3));
            (action == "add" ? f.add_to_selected : f.remove_from_selected)(mt, step, object);
        } else if (action == "clear") {
            f.clear_selected_array(mt, step);
        } else if (action == "step") {
            f.set_active_step(mt, MT_steps_ask_active_step(mt), step);
        } else {
            const long long index = line.integer(3);
            if (index < 0 || index >= MT_steps_ask_filter_number(mt))
                throw SessionError("the filter menu has no entry " + line.arg(3));
            f.set_step_filter(mt, step, static_cast<int>(index));
        }
    },
    [](const Line& line) { action_of(line); },
}};

// A dialog the replay stopped before its `close` line ends as the toolkit
// ends one: the active step's objects drawn unselected and each step's
// selection cleared through the application's own functions, then the
// dialog closed.
const ReleaseRegistrar release_dialog{"multi-target dialog", [](std::uintptr_t value) {
    void* mt = reinterpret_cast<void*>(value);
    const MT_steps_functions_s& f = hx::mt_multi::registered_functions();
    try {
        const SEL_list_s* drawn = MT_steps_ask_selected_objects(mt, MT_steps_ask_active_step(mt));
        for (int i = 0; f.draw_object != nullptr && drawn != nullptr && i < drawn->count; ++i)
            f.draw_object(drawn->objects[i].object, 1);
        UICOM_step_definition_s* definition = nullptr;
        for (int step = 0; f.clear_selected_array != nullptr && MT_steps_ask_sel_step_rec(mt, step, &definition) == 0;
             ++step)
            f.clear_selected_array(mt, step);
    } catch (...) {
        // The dialog closes all the same; what stays lit the balance check reports.
    }
    hx::mt_multi::close(mt);
}};

}  // namespace
}  // namespace hx::session
