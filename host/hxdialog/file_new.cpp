/*
 * Owns one template handler per application number and lends out pointers to them. The map is
 * filled at a reset, or by GetInstance when it is empty, so GetInstance comes before GetHandler.
 * When a part is made from a template, the handler is looked up, the event is journaled and the
 * installed function is called.
 */
#include "hxdialog/file_new.h"

#include <map>
#include <memory>

#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"

namespace Norvik::Gateway {

// The handlers belong to the file-new manager, not to a part, so the object
// manager does not keep them; logging one for undo records only the call.
FileNewTemplateHandler::FileNewTemplateHandler() : Norvik::OM::Object(0, nullptr) {}
FileNewTemplateHandler::~FileNewTemplateHandler() = default;

// The friend through which the flag byte is written; the handler class itself only lets it be
// read.
struct FileNewAccess {
    static void set_flags(FileNewTemplateHandler& h, unsigned char flags) { h.objectFlags_ = flags; }
};

namespace {

std::map<int, std::unique_ptr<FileNewTemplateHandler>>& handlers() {
    static std::map<int, std::unique_ptr<FileNewTemplateHandler>> h;
    return h;
}

void install_handlers() {
    // Destroys the old handlers, so pointers that GetHandler gave out earlier must not be used
    // after this.
    handlers().clear();
    handlers()[hx::file_new::kModeling] = std::make_unique<Norvik::Modl::ModelingTemplateHandler>();
    handlers()[hx::file_new::kStudio] = std::make_unique<Norvik::Modl::StudioTemplateHandler>();
}

const hx::StateRegistrar reset_file_new{"file-new templates", [] { install_handlers(); }};

}  // namespace

FileNewManager* FileNewManager::GetInstance() {
    hx::HostCall call(HX_CALL_SITE("Norvik::Gateway::FileNewManager::GetInstance"));
    static FileNewManager manager;
    if (handlers().empty()) install_handlers();
    return &manager;
}

FileNewTemplateHandler* FileNewManager::GetHandler(int application) {
    hx::HostCall call(HX_CALL_SITE("Norvik::Gateway::FileNewManager::GetHandler"), application);
    auto it = handlers().find(application);
    return it == handlers().end() ? nullptr : it->second.get();
}

}  // namespace Norvik::Gateway

namespace hx::file_new {

void remove_handler(int application) {
    // Called to fill an empty map first. Otherwise the erase would find nothing, and the next
    // GetInstance would install the handler that was to be gone.
    Norvik::Gateway::FileNewManager::GetInstance();
    Norvik::Gateway::handlers().erase(application);
}

void set_object_flags(int application, unsigned char flags) {
    if (auto* h = Norvik::Gateway::FileNewManager::GetInstance()->GetHandler(application))
        Norvik::Gateway::FileNewAccess::set_flags(*h, flags);
}

bool part_created_from_template(int application) {
    auto* h = Norvik::Gateway::FileNewManager::GetInstance()->GetHandler(application);
    if (h == nullptr || h->GetChangeApplicationFn() == nullptr) return false;
    // Journaled before the call, so events that the function adds itself come after this one.
    // Without a handler or a function there is no event.
    hx::journal().add_event("file-new.template", std::to_string(application));
    h->GetChangeApplicationFn()();
    return true;
}

}  // namespace hx::file_new
