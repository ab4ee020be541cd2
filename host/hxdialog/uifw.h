// Host commands the library starts by class name ("Norvik::ModlFeatureUI::Block",
// "UICOMP_emboss"). The stand-in records each start (event "command.create"
// or "command.edit" with the class name). A command class bound to a library
// entry (the host's own components, or `hx::bind_command`) makes its
// component object and calls that entry inside the start, re-entering the
// library, and answers what the entry answers (events "command.run" and
// "command.answer"); when the loaded library does not export that entry, the
// command answers FMI_ERR_NO_METHOD (event "command.no-method" {class,
// entry}). Otherwise it answers what the test scripted for that class, in
// order; with nothing scripted the user completes the command with OK (-2).
// A scripted answer also stands in for a bound entry.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace Norvik {
class FEATURE_RECORD;

// The component object of a block-style command, which the host hands the
// library entry it calls back: the feature the command edits (null when
// creating) and the caller's data.
class UIFW_Component {
public:
    virtual ~UIFW_Component() = default;
    FEATURE_RECORD* AskFeature() const { return feature; }

    FEATURE_RECORD* feature = nullptr;
    void* user_data = nullptr;
};

// The scale command's component.
class UICOMP_scale : public UIFW_Component {};

// The block-style UI framework's session object.
class UIFW {
public:
    // Shows a message in the status line of the active block dialog (the
    // stand-in: event "uifw.status" with the text and the flag).
    void SetStatusMessage(const char* text, int flag);
};
}  // namespace Norvik

// The framework object; never null in the stand-in.
Norvik::UIFW* UIFW_ask_uifw();

// Start command `class_name` for a new feature or on the feature `object`
// (a FEATURE_RECORD*, or null); both answer the command's answer.
int UIFW_create_command(const char* class_name, void* object, void* user_data);
int UIFW_edit_command(const char* class_name, void* object, void* user_data);
// The command launcher of the global dialog area: starts the current command
// class (`UIFW_set_current_class`) as a create, answers its answer.
void UIFW_set_current_class(const char* class_name);
int UIFW_launch_command();

namespace hx {
// How a bound entry takes the component: (component) answering the answer;
// (component, int* response), (component, feature, int* response) answering
// the response; (feature, component) answering the answer; (component,
// feature, int* response) returning a status: a non-zero status is the
// answer (the response is then not set), else the response.
enum class CommandForm {
    component,
    component_response,
    component_feature_response,
    feature_component,
    component_feature_response_status,
    // (feature, the feature's five enlarge expressions, mode, int* reselect)
    // answering the answer: the enlarge drag, mode 1 editing the feature's
    // face as it is.
    feature_expressions_mode_reselect,
    // (component, the entry's name, library and application, char** text,
    // tag_t* part) answering the answer: the rule-language placement, which
    // answers a placement rule text and the definition part it loaded.
    component_rule_placement,
    // (component, feature, int* response, char** journal) answering the
    // response, or the entry's error code when it answers one: the edit of a
    // placed user-defined feature, which may hand the host a journal text
    // (event `command.journal` {class, text}; the host frees it).
    component_feature_response_journal
};

// Binds command class `class_name` to the library export `entry` for
// creating (`create`), editing (`edit`) or both; the host finds the export
// through the loader when the command starts. Until reset.
enum class CommandMode { create, edit, both };
void bind_command(const std::string& class_name, const std::string& entry, CommandForm form,
                  CommandMode mode = CommandMode::both);
// True when `class_name` has an entry for `mode` that the loaded library exports.
bool command_bound(const std::string& class_name, CommandMode mode);
// The entry bound to `class_name` for `mode` (for `both`: create, else
// edit), exported or not; empty when none is bound.
std::string command_entry(const std::string& class_name, CommandMode mode);
// Runs a bound command (the host's half of UIFW_create_command and
// UIFW_edit_command): the entry's answer, or FMI_ERR_NO_METHOD when the
// library does not export it; false when no entry is bound, with *answer untouched.
bool run_bound_command(const std::string& class_name, CommandMode mode, void* object, void* user_data, int* answer);

// A command the host itself carries out (a dialog of the host's own whose
// user completes it with OK): started unscripted and bound to no library
// entry, it runs `command` with the start's object and data and answers
// what that answers. Registered once, at load.
using HostCommand = std::function<int(void* object, void* user_data)>;
struct HostCommandRegistrar {
    HostCommandRegistrar(const std::string& class_name, HostCommand command);
};

// The next start of `class_name` answers `answer` after running `effect`
// (what the user did in the command, such as creating a feature).
void script_command(const std::string& class_name, int answer, std::function<void()> effect = {});
// The object the last started command was given (null before any start).
void* last_command_object();
}  // namespace hx
