// Session line of the file-new template manager: the user makes a new part
// from an application's template. Still inside the file-new dialog the host
// calls the template handler's change-application function and its event
// loop goes idle; then the dialog closes and the loop goes idle at the top
// level (the UI-update callbacks run each time).
//
//   part fresh
//   file-new studio
#include "hxdialog/evt.h"
#include "hxdialog/file_new.h"
#include "standin/session.h"

namespace hx::session {
namespace {

constexpr int kTopLevelContext = 1, kFileNewDialogContext = 3;

int application_of(const std::string& word) {
    if (word == "modeling") return hx::file_new::kModeling;
    if (word == "studio") return hx::file_new::kStudio;
    throw SessionError("expected modeling or studio, got \"" + word + "\"");
}

const KeywordRegistrar file_new_kw{{
    "file-new", "file-new modeling|studio", 1, 1,
    [](Replay&, const Line& line) {
        hx::evt::set_loop_context(kFileNewDialogContext);
        hx::file_new::part_created_from_template(application_of(line.arg(0)));
        hx::evt::idle();
        hx::evt::set_loop_context(kTopLevelContext);
        hx::evt::idle();
    },
    [](const Line& line) { application_of(line.arg(0)); },
}};

}  // namespace
}  // namespace hx::session
