// The scripted user: what a person would do at the host's dialogs, menus and
// message boxes, queued in order by a test or a session file. Every waiting
// UI of the stand-in takes the next action; when none is left it throws
// ScriptExhausted naming what waits, so no test can hang. An action the
// waiting UI cannot take (an unknown, hidden or insensitive item, a message
// button that is not shown) throws ScriptRefused naming the item.
//
// Extension point: a new kind of user action derives from hx::Action; the UI
// that understands it takes it with user().next(...) and dynamic_cast, and
// refuses anything else with user().refuse(...).
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "hxcore/types.h"

namespace hx {

class ScriptedUserError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// A UI waits for the user and the script has no action left.
class ScriptExhausted : public ScriptedUserError {
public:
    using ScriptedUserError::ScriptedUserError;
};
// The next action is one the waiting UI cannot take.
class ScriptRefused : public ScriptedUserError {
public:
    using ScriptedUserError::ScriptedUserError;
};

// An item of a dialog, by position ("@3") or by label. The labels "OK",
// "Apply", "Back" and "Cancel" name the navigation buttons when pressed.
struct ItemRef {
    int position = -1;
    std::string label;

    ItemRef() = default;
    ItemRef(int at) : position(at) {}
    ItemRef(const char* text) : label(text) {}
    ItemRef(std::string text) : label(std::move(text)) {}
    bool empty() const { return position < 0 && label.empty(); }
    std::string describe() const;  // "@3" or "\"Distance\""
};

struct Action {
    virtual ~Action() = default;
    // The action as a session line would write it: press "OK".
    virtual std::string describe() const = 0;
    std::string origin;  // "file:line" of a session action, empty from C++
};

// Types a value into an item or sets it (integer, real, text, toggle 0/1,
// choice or step position, scale). On a scale, `dragged` are the values the
// user drags the slider through before releasing it at `text`.
struct SetAction : Action {
    ItemRef item;
    std::string text;
    std::vector<std::string> dragged;
    std::string describe() const override;
};
// Presses a navigation button, push button, toggle or a button of a button row.
struct PressAction : Action {
    ItemRef item;
    int button = -1;  // button of a button row
    bool at = false;  // a click at a pixel of a drawing area
    int x = 0, y = 0;
    std::string describe() const override;
};
// Chooses entries by label (or "@n", its position): in an option menu, radio box or list of
// a dialog, or, with no item, in a classic menu.
struct ChooseAction : Action {
    ItemRef item;
    std::vector<std::string> entries;
    bool double_click = false;  // a list's default action on its one entry: reason 1, then 21
    std::string describe() const override;
};
// Picks or releases objects in a selection item or the active selection step;
// with no item, in the dialog's first selection item or steps item.
struct SelectAction : Action {
    ItemRef item;
    std::vector<tag_t> objects;
    bool deselect = false;
    // The user expects a classic pick prompt's filter to refuse the pick:
    // the prompt then waits for the next action. Any other UI takes the
    // pick as an ordinary one.
    bool refused = false;
    // The answer the pick gives at a classic pick prompt that offers more
    // than one (5 and up); 0 for the prompt's first, 5. A prompt that does
    // not offer it refuses the pick.
    int answer = 0;
    // Picked at this model point of the work view (`at-model X Y Z`): the
    // pick position a steps item's step hands the dialog's selection record
    // while it takes the object. Without it a step's pick has no position.
    bool at_model = false;
    double model[3] = {};
    std::string describe() const override;
};
// Answers a message box (button 1, 2 or 3) or a classic menu (1 Back,
// 2 Cancel, 3 OK, 4 alternative, k + 4 entry k).
struct AnswerAction : Action {
    int code = 0;
    std::string describe() const override;
};
// Types the values of a classic entry dialog, in field order, and accepts.
struct TypeAction : Action {
    std::vector<std::string> values;
    std::string describe() const override;
};
// Presses Enter: the dialog's default action.
struct EnterAction : Action {
    std::string describe() const override { return "enter"; }
};
// Indicates a screen position in a classic position prompt.
struct PositionAction : Action {
    double position[3] = {0, 0, 0};
    std::string describe() const override;
};
// Gives a direction constructor or a vector prompt a vector of its own
// (components X Y Z).
struct VectorAction : Action {
    double vector[3] = {0, 0, 0};
    std::string describe() const override;
};
// Gives a plane constructor or a plane prompt a plane: its normal and a
// point on it.
struct PlaneAction : Action {
    double normal[3] = {0, 0, 1};
    double point[3] = {0, 0, 0};
    std::string describe() const override;
};
// Presses the menubar's Undo button while an item dialog waits: the host
// takes back its newest undo mark and tells the dialog's notification items
// (event 24, code 2060, value 0). Refused while the button is locked.
struct UndoButtonAction : Action {
    std::string describe() const override { return "press the Undo button"; }
};
// Presses an accelerator key of the waiting item dialog; refused when the
// dialog did not add that key.
struct AcceleratorAction : Action {
    int key = 0;
    std::string describe() const override { return "accelerator " + std::to_string(key); }
};
// Not a user action: a test's check of what the user sees, run when the next
// UI waits (hx::dialog::current() is then the waiting dialog).
struct InspectAction : Action {
    std::function<void()> check;
    std::string describe() const override { return "inspect"; }
};

class ScriptedUser {
public:
    void push(std::unique_ptr<Action> action);

    ScriptedUser& set(ItemRef item, std::string text);
    // Drags a scale's slider through `path` and releases it at the last value.
    ScriptedUser& slide(ItemRef item, std::vector<std::string> path);
    ScriptedUser& press(ItemRef item, int button = -1);
    ScriptedUser& choose(ItemRef item, std::vector<std::string> entries);
    ScriptedUser& choose(std::string entry);  // classic menu entry
    // Double-clicks the entry of a list: it is selected, and the list's
    // default action (reason 21) follows.
    ScriptedUser& double_click(ItemRef item, std::string entry);
    ScriptedUser& select(std::vector<tag_t> objects, ItemRef item = {});
    // A pick of one object at a model point of the work view.
    ScriptedUser& select_at(tag_t object, ItemRef item, double x, double y, double z);
    ScriptedUser& deselect(std::vector<tag_t> objects, ItemRef item = {});
    ScriptedUser& answer(int code);
    ScriptedUser& type(std::vector<std::string> values);
    ScriptedUser& position(double x, double y, double z);
    ScriptedUser& vector(double x, double y, double z);
    ScriptedUser& plane(const double normal[3], const double point[3]);
    // A pick the waiting classic prompt's filter must refuse.
    ScriptedUser& refused_pick(tag_t object);
    // A pick the waiting classic prompt answers with `answer` (one of the
    // pick answers it offers, as b218's 5 and 6).
    ScriptedUser& pick_answering(tag_t object, int answer);
    ScriptedUser& enter();
    ScriptedUser& undo();
    ScriptedUser& accelerator(int key);
    ScriptedUser& inspect(std::function<void()> check);

    // For a waiting UI: the next action, after running any inspections.
    // `waiting` names the UI and its request, as "dialog \"Scale\" waits for
    // an item action"; it goes into ScriptExhausted.
    std::unique_ptr<Action> next(const std::string& waiting);
    // Records and throws ScriptRefused: "<origin>: <action>: <why>".
    [[noreturn]] void refuse(const Action& action, const std::string& why);
    // The answer 1..highest (Back, Cancel, OK, ...) the action gives; any
    // other action is refused with `waiting`.
    int answer_up_to(const Action& action, int highest, const std::string& waiting);

    std::size_t pending() const { return queue_.size(); }
    // The action next() would hand out now, without taking it; null when
    // the queue is empty (an inspection in front counts as an action).
    const Action* peek() const { return queue_.empty() ? nullptr : queue_.front().get(); }
    std::vector<std::string> pending_descriptions() const;
    // The first script failure since the last reset or take_failure, even
    // when library code caught the exception; empty when none.
    const std::string& failure() const { return failure_; }
    // Acknowledges an expected failure so the balance check passes.
    std::string take_failure();
    void clear();

private:
    ScriptedUser& add(std::unique_ptr<Action> action);
    void record_failure(const std::string& text);

    std::deque<std::unique_ptr<Action>> queue_;
    std::string failure_;
};

ScriptedUser& user();

}  // namespace hx
