// Host commands the library starts by class name ("Norvik::ModlFeatureUI::Block",
// "UICOMP_emboss"). The stand-in records each start (event "command.create"
// or "command.edit" with the class name) and answers what the test scripted
// for that class, in order; with nothing scripted the user completes the
// command with OK (-2).
#pragma once

#include <functional>
#include <string>

namespace Norvik {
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

int UIFW_create_command(const char* class_name, void* object, void* user_data);
int UIFW_edit_command(const char* class_name, void* object, void* user_data);

namespace hx {
// The next start of `class_name` answers `answer` after running `effect`
// (what the user did in the command, such as creating a feature).
void script_command(const std::string& class_name, int answer, std::function<void()> effect = {});
// The object the last started command was given (null before any start).
void* last_command_object();
}  // namespace hx
