// The free-form editor's preview builder of the stand-in: one builder, live
// only when a test or session makes it so.
#include "hxmodel/freeform_preview.h"

#include <memory>
#include <string>

#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

// Keeps at most one preview builder and the refresh flags given through Notify. set_live makes or
// ends the builder, GetFreeFormBuilder lends it out, and Notify writes each flag to the shared
// list and the journal.
struct PreviewState {
    std::unique_ptr<Norvik::ModlUtils::FreeFormPreviewBuilder> builder;
    std::vector<bool> notifications;
};
PreviewState& state() {
    static PreviewState s;
    return s;
}

const hx::StateRegistrar reset_preview{"freeform preview", [] { state() = PreviewState{}; }};

}  // namespace

void Norvik::ModlUtils::FreeFormPreviewBuilder::Notify(bool refresh) {
    hx::HostCall call(HX_CALL_SITE(__func__), refresh);
    if (call.programmed()) return;
    state().notifications.push_back(refresh);
    hx::journal().add_event("freeform.notify", std::vector<std::string>{refresh ? "1" : "0"});
}

Norvik::ModlUtils::FreeFormPreviewBuilder* GetFreeFormBuilder() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<Norvik::ModlUtils::FreeFormPreviewBuilder*>();
    // A borrowed pointer: ending the builder, replacing it or a reset leaves it dangling.
    return state().builder.get();
}

namespace hx::freeform_preview {

// Ending or replacing the builder keeps the recorded flags; a reset clears them too.
void set_live(bool live) {
    if (live)
        state().builder = std::make_unique<Norvik::ModlUtils::FreeFormPreviewBuilder>();
    else
        state().builder.reset();
}

const std::vector<bool>& notifications() { return state().notifications; }

}  // namespace hx::freeform_preview
