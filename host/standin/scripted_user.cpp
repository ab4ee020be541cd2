/*
 * Holds a queue of user actions for the host to act out. The builder methods each wrap their
 * arguments in an action and append it; next() hands the actions out oldest first, writing each
 * one's describe() text to the journal. The same text names an action in a refusal and in the list
 * of actions left over. A failure is recorded before its exception is thrown, so the balance check
 * at the end can still report it. A reset empties both the queue and the recorded failure.
 */
#include "standin/real_text.h"
#include "standin/scripted_user.h"

#include <algorithm>

#include "standin/host_state.h"
#include "standin/journal.h"
#include "standin/rollback_check.h"

namespace hx {

namespace {

// Backslash-escapes quotes and backslashes, so the closing quote can be told from one in the text:
// a"b becomes "a\"b". Other characters, line breaks included, pass unchanged.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Brings its own leading space, so an empty item leaves no gap in the text.
std::string item_prefix(const ItemRef& item) { return item.empty() ? "" : " " + item.describe(); }

// Puts a space before each tag, so 12 and 40 give " 12 40" and an empty list gives nothing.
std::string tags(const std::vector<tag_t>& objects) {
    std::string out;
    for (tag_t t : objects) out += " " + std::to_string(t);
    return out;
}

}  // namespace

// A position of 0 or more wins over the label: position 2 reads @2 whatever the label holds.
std::string ItemRef::describe() const { return position >= 0 ? "@" + std::to_string(position) : quoted(label); }

// The values dragged through come first and the final text last, in the order the slide passes
// them.
std::string SetAction::describe() const {
    std::string out = "set " + item.describe();
    for (const auto& v : dragged) out += " " + quoted(v);
    return out + " " + quoted(text);
}

// A point takes precedence, and the button is then left out; without a point, a negative button is
// not written.
std::string PressAction::describe() const {
    if (at) return "press " + item.describe() + " at " + std::to_string(x) + " " + std::to_string(y);
    return "press " + item.describe() + (button >= 0 ? " " + std::to_string(button) : "");
}

std::string ChooseAction::describe() const {
    std::string out = "choose" + item_prefix(item);
    for (const auto& e : entries) out += " " + quoted(e);
    return double_click ? out + " double-click" : out;
}

// The optional parts keep a fixed order. With an empty item, select_at(12, item, 1, 2.5, 0) reads
// "select 12 at-model 1 2.5 0". An answer of 0 is not written.
std::string SelectAction::describe() const {
    return (deselect ? "deselect" : "select") + tags(objects) + (item.empty() ? "" : " in " + item.describe()) +
           (at_model ? " at-model " + hx::real_text(model[0]) + " " + hx::real_text(model[1]) + " " +
                           hx::real_text(model[2])
                     : "") +
           (refused ? " refused" : "") + (answer != 0 ? " answers " + std::to_string(answer) : "");
}

std::string VectorAction::describe() const {
    return "vector " + hx::real_text(vector[0]) + " " + hx::real_text(vector[1]) + " " + hx::real_text(vector[2]);
}

// Six numbers with no separator between the two groups: the normal first, then the point.
std::string PlaneAction::describe() const {
    std::string out = "plane";
    for (double v : normal) out += " " + hx::real_text(v);
    for (double v : point) out += " " + hx::real_text(v);
    return out;
}

std::string AnswerAction::describe() const { return "answer " + std::to_string(code); }

std::string TypeAction::describe() const {
    std::string out = "type";
    for (const auto& v : values) out += " " + quoted(v);
    return out;
}

std::string PositionAction::describe() const {
    return "position " + hx::real_text(position[0]) + " " + hx::real_text(position[1]) + " " + hx::real_text(position[2]);
}

void ScriptedUser::push(std::unique_ptr<Action> action) { queue_.push_back(std::move(action)); }

// Returns the same user, so that builder calls can be chained.
ScriptedUser& ScriptedUser::add(std::unique_ptr<Action> action) {
    push(std::move(action));
    return *this;
}

ScriptedUser& ScriptedUser::set(ItemRef item, std::string text) {
    auto a = std::make_unique<SetAction>();
    a->item = std::move(item);
    a->text = std::move(text);
    return add(std::move(a));
}

// The last value of the path becomes the final text and the ones before it the dragged values: 1,
// 5, 9 gives text 9 and dragged 1, 5. An empty path sets neither.
ScriptedUser& ScriptedUser::slide(ItemRef item, std::vector<std::string> path) {
    auto a = std::make_unique<SetAction>();
    a->item = std::move(item);
    // The last value must be copied before it is popped, or it would be lost and also remain among
    // the dragged ones.
    if (!path.empty()) a->text = path.back(), path.pop_back();
    a->dragged = std::move(path);
    return add(std::move(a));
}

ScriptedUser& ScriptedUser::press(ItemRef item, int button) {
    auto a = std::make_unique<PressAction>();
    a->item = std::move(item);
    a->button = button;
    return add(std::move(a));
}

ScriptedUser& ScriptedUser::choose(ItemRef item, std::vector<std::string> entries) {
    auto a = std::make_unique<ChooseAction>();
    a->item = std::move(item);
    a->entries = std::move(entries);
    return add(std::move(a));
}

ScriptedUser& ScriptedUser::choose(std::string entry) { return choose(ItemRef{}, {std::move(entry)}); }

ScriptedUser& ScriptedUser::double_click(ItemRef item, std::string entry) {
    auto a = std::make_unique<ChooseAction>();
    a->item = std::move(item);
    a->entries = {std::move(entry)};
    a->double_click = true;
    return add(std::move(a));
}

ScriptedUser& ScriptedUser::select(std::vector<tag_t> objects, ItemRef item) {
    auto a = std::make_unique<SelectAction>();
    a->objects = std::move(objects);
    a->item = std::move(item);
    return add(std::move(a));
}

ScriptedUser& ScriptedUser::select_at(tag_t object, ItemRef item, double x, double y, double z) {
    auto a = std::make_unique<SelectAction>();
    a->objects = {object};
    a->item = std::move(item);
    a->at_model = true;
    a->model[0] = x, a->model[1] = y, a->model[2] = z;
    return add(std::move(a));
}

ScriptedUser& ScriptedUser::deselect(std::vector<tag_t> objects, ItemRef item) {
    auto a = std::make_unique<SelectAction>();
    a->objects = std::move(objects);
    a->item = std::move(item);
    a->deselect = true;
    return add(std::move(a));
}

ScriptedUser& ScriptedUser::answer(int code) {
    auto a = std::make_unique<AnswerAction>();
    a->code = code;
    return add(std::move(a));
}

ScriptedUser& ScriptedUser::type(std::vector<std::string> values) {
    auto a = std::make_unique<TypeAction>();
    a->values = std::move(values);
    return add(std::move(a));
}

ScriptedUser& ScriptedUser::position(double x, double y, double z) {
    auto a = std::make_unique<PositionAction>();
    a->position[0] = x;
    a->position[1] = y;
    a->position[2] = z;
    return add(std::move(a));
}

ScriptedUser& ScriptedUser::vector(double x, double y, double z) {
    auto a = std::make_unique<VectorAction>();
    a->vector[0] = x;
    a->vector[1] = y;
    a->vector[2] = z;
    return add(std::move(a));
}

// Both arrays must hold three values; they are copied, so they need not outlive the call.
ScriptedUser& ScriptedUser::plane(const double normal[3], const double point[3]) {
    auto a = std::make_unique<PlaneAction>();
    std::copy(normal, normal + 3, a->normal);
    std::copy(point, point + 3, a->point);
    return add(std::move(a));
}

ScriptedUser& ScriptedUser::refused_pick(tag_t object) {
    auto a = std::make_unique<SelectAction>();
    a->objects = {object};
    a->refused = true;
    return add(std::move(a));
}

ScriptedUser& ScriptedUser::pick_answering(tag_t object, int answer) {
    auto a = std::make_unique<SelectAction>();
    a->objects = {object};
    a->answer = answer;
    return add(std::move(a));
}

ScriptedUser& ScriptedUser::enter() { return add(std::make_unique<EnterAction>()); }

ScriptedUser& ScriptedUser::undo() { return add(std::make_unique<UndoButtonAction>()); }

ScriptedUser& ScriptedUser::accelerator(int key) {
    auto a = std::make_unique<AcceleratorAction>();
    a->key = key;
    return add(std::move(a));
}

// The check runs inside next(), when the queue reaches it, and is not journaled as a user action.
ScriptedUser& ScriptedUser::inspect(std::function<void()> check) {
    auto a = std::make_unique<InspectAction>();
    a->check = std::move(check);
    return add(std::move(a));
}

// Returns one action, now owned by the caller, after running the inspections queued ahead of it.
// `waiting` says what the host wanted, and opens the failure text when the queue runs out, even if
// inspections ran first.
std::unique_ptr<Action> ScriptedUser::next(const std::string& waiting) {
    while (!queue_.empty()) {
        std::unique_ptr<Action> action = std::move(queue_.front());
        // Taken off the queue before a check runs, so the check does not see itself as pending and
        // one that throws is not run again.
        queue_.pop_front();
        if (auto* inspect = dynamic_cast<InspectAction*>(action.get())) {
            if (inspect->check) inspect->check();
            continue;
        }
        journal().add_event("user", action->describe());
        // Told before the command receives the action: under a visible mark, the command has by
        // now handed over what it made. Inspections skip this, since they are not acts of the
        // designer.
        hx::rollback::user_acted();
        return action;
    }
    std::string text = waiting + ", but the scripted user has no action left";
    record_failure(text);
    throw ScriptExhausted(text);
}

// Always throws, and answer_up_to relies on that. The text reads "origin: action: why", without
// the first part when the action has no origin.
void ScriptedUser::refuse(const Action& action, const std::string& why) {
    std::string text = (action.origin.empty() ? "" : action.origin + ": ") + action.describe() + ": " + why;
    record_failure(text);
    throw ScriptRefused(text);
}

// Accepts codes from 1 to `highest`: with 3, both 0 and 4 are refused, as is an action of another
// kind. The null test must come first, because the code is read through the same pointer.
int ScriptedUser::answer_up_to(const Action& action, int highest, const std::string& waiting) {
    auto* answer = dynamic_cast<const AnswerAction*>(&action);
    if (answer == nullptr || answer->code < 1 || answer->code > highest) refuse(action, waiting);
    return answer->code;
}

// Keeps the first failure, since later ones may only follow from it; the journal gets them all.
void ScriptedUser::record_failure(const std::string& text) {
    journal().add_event("user.failed", text);
    if (failure_.empty()) failure_ = text;
}

std::vector<std::string> ScriptedUser::pending_descriptions() const {
    std::vector<std::string> out;
    for (const auto& a : queue_) out.push_back(a->describe());
    return out;
}

// Cleared explicitly because a moved-from string has no guaranteed content; a second call then
// returns an empty text.
std::string ScriptedUser::take_failure() {
    std::string text = std::move(failure_);
    failure_.clear();
    return text;
}

void ScriptedUser::clear() {
    queue_.clear();
    failure_.clear();
}

// Built on first use, so code running during static initialization can already call it.
ScriptedUser& user() {
    static ScriptedUser the_user;
    return the_user;
}

namespace {

// Keeps actions and failures of one session from reaching the next.
const StateRegistrar reset_user{"scripted user", [] { user().clear(); }, ResetStage::records};

// After a command every queued action was used and no script step failed
// (a library that caught the script error still leaves it recorded here).
const BalanceRegistrar user_balance{{
    "scripted user",
    [] {
        // Reads the failure without taking it, so it stays recorded until take_failure() or
        // clear(). The failure is listed ahead of the unused actions, which are often its
        // consequence.
        std::vector<std::string> problems;
        if (!user().failure().empty()) problems.push_back("script failed: " + user().failure());
        for (const auto& d : user().pending_descriptions()) problems.push_back("action never taken: " + d);
        return problems;
    },
    {},
}};

}  // namespace

}  // namespace hx
