/*
 * Starts host commands by class name and decides what each start answers. Create, edit and launch
 * all end in one routine, which notes the object, journals the start and then picks the answer: a
 * scripted one first, then a bound library entry, then a command the host carries out itself, else
 * OK. Scripts, the last object and the current class are shared state that lasts until reset.
 */
#include "hxdialog/uifw.h"

#include <deque>
#include <map>

#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

struct Scripted {
    int answer;
    std::function<void()> effect;
};

// One queue per class name, so starts of different classes do not use up each other's answers.
std::map<std::string, std::deque<Scripted>>& scripts() {
    static std::map<std::string, std::deque<Scripted>> s;
    return s;
}

std::map<std::string, hx::HostCommand>& host_commands() {
    static std::map<std::string, hx::HostCommand> c;
    return c;
}

void*& last_object() {
    static void* object = nullptr;
    return object;
}

std::string& current_class() {
    static std::string name;
    return name;
}

// The host commands are not cleared: their registrars run once at load, so nothing would put them
// back.
const hx::StateRegistrar reset_commands{"host commands", [] {
    scripts().clear();
    last_object() = nullptr;
    current_class().clear();
}};

constexpr int kAnswerOk = -2;

int run_command(const char* event, hx::CommandMode mode, const char* class_name, void* object, void* user_data) {
    last_object() = object;
    std::string name = class_name ? class_name : "";
    hx::journal().add_event(event, name);
    // Indexing creates an empty queue for a class never scripted, which then counts as unscripted.
    auto& queue = scripts()[name];
    if (queue.empty()) {
        int answer = kAnswerOk;
        // False means no entry is bound and the answer still holds kAnswerOk, which the last
        // return relies on.
        if (hx::run_bound_command(name, mode, object, user_data, &answer)) return answer;
        if (auto own = host_commands().find(name); own != host_commands().end()) return own->second(object, user_data);
        return answer;
    }
    // The script is taken off the queue before its effect runs, so an effect that starts the same
    // class gets the next answer, not this one again.
    Scripted next = std::move(queue.front());
    queue.pop_front();
    if (next.effect) next.effect();
    return next.answer;
}

}  // namespace

int UIFW_create_command(const char* class_name, void* object, void* user_data) {
    hx::HostCall call(HX_CALL_SITE(__func__), class_name, object, user_data);
    if (call.programmed()) return call.result<int>();
    return run_command("command.create", hx::CommandMode::create, class_name, object, user_data);
}

int UIFW_edit_command(const char* class_name, void* object, void* user_data) {
    hx::HostCall call(HX_CALL_SITE(__func__), class_name, object, user_data);
    if (call.programmed()) return call.result<int>();
    return run_command("command.edit", hx::CommandMode::edit, class_name, object, user_data);
}

void UIFW_set_current_class(const char* class_name) {
    hx::HostCall call(HX_CALL_SITE(__func__), class_name);
    if (!call.programmed()) current_class() = class_name ? class_name : "";
}

int UIFW_launch_command() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    // Goes through the public create call, so a launch also makes a create host call, whose
    // programmed result applies here too.
    return UIFW_create_command(current_class().c_str(), nullptr, nullptr);
}

namespace hx {
HostCommandRegistrar::HostCommandRegistrar(const std::string& class_name, HostCommand command) {
    // Registering a class name again replaces its earlier command.
    host_commands()[class_name] = std::move(command);
}

void script_command(const std::string& class_name, int answer, std::function<void()> effect) {
    scripts()[class_name].push_back({answer, std::move(effect)});
}
void* last_command_object() { return last_object(); }
}  // namespace hx

Norvik::UIFW* UIFW_ask_uifw() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    static Norvik::UIFW framework;
    return &framework;
}

void Norvik::UIFW::SetStatusMessage(const char* text, int flag) {
    hx::HostCall call(HX_CALL_SITE("UIFW::SetStatusMessage"), text, flag);
    if (!call.programmed()) hx::journal().add_event("uifw.status", {text ? text : "", std::to_string(flag)});
}
