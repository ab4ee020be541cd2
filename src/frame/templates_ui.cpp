// File-new template hooks. The host's modeling and studio template handlers
// get a change-application function; when the host calls it after making a
// new part, a UI-update callback waits for the event loop to reach its top
// level and then activates the application's menubar button.
#include "frame/templates_ui.h"

#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/evt.h"
#include "hxdialog/file_new.h"
#include "hxdialog/mb.h"
#include "hxpartdoc/part.h"

namespace {

enum Application : int { kModeling = 0, kStudio = 1 };

// At most one application switch is pending at a time.
struct TemplateModule {
    int application = kModeling;
    EVT_update_ui_t update_ui = nullptr;
};
TemplateModule template_module;

constexpr int kTopLevelContext = 1;
constexpr int kModelingButton = 12289;
constexpr int kStudioButton = 12313;

// How one kind of template hook differs from the other.
struct TemplateHook {
    int handler_application;  // the file-new manager's number
    int application;          // the pending switch's flag
    const char* handler_missing;
    const char* change_application_name;
    Norvik::Gateway::ChangeApplicationFn change_application;
};

void update_ui(void* client_data) {
    if (EVT_loop_ask_current_context() != kTopLevelContext) return;  // asked again later
    EVT_remove_update_ui(template_module.update_ui);
    template_module.update_ui = nullptr;
    if (CONTEXT_ask_root_part() == NULL_TAG || CONTEXT_ask_work_part() == NULL_TAG) return;
    const int application = *static_cast<const int*>(client_data);
    MB_activate_button(MB_ask_main_menubar(), application == kStudio ? kStudioButton : kModelingButton);
}

void request_application(int application) {
    if (template_module.update_ui != nullptr) return;
    template_module.application = application;
    EVT_update_ui_attributes_s attributes;
    EVT_init_update_ui_attributes(&attributes);
    attributes.callback = update_ui;
    attributes.client_data = &template_module.application;
    template_module.update_ui = EVT_add_update_ui_cb(&attributes);
}

void modeling_change_application() { request_application(kModeling); }
void studio_change_application() { request_application(kStudio); }

template <typename Handler>
void install(const TemplateHook& hook) {
    auto* handler =
        dynamic_cast<Handler*>(Norvik::Gateway::FileNewManager::GetInstance()->GetHandler(hook.handler_application));
    if (handler == nullptr) {
        if (MACH__checking_level > 0) ERROR_assertion_failed(__FILE__, __LINE__, "handler != NULL");
        ERROR_note("Modl_TemplatesUI", __LINE__, "%s", hook.handler_missing);
        return;
    }
    if ((handler->askObjectFlags() & Norvik::Gateway::OM_OBJECT_LOGGED) == 0) Norvik::OM::OM__log(handler);
    handler->SetChangeApplicationName(SM_string_copy_persistent(hook.change_application_name));
    handler->SetChangeApplicationFn(hook.change_application);
}

}  // namespace

void Modl_ModelingTemplateRegisterChangeApplicationFn() {
    install<Norvik::Modl::ModelingTemplateHandler>({1, kModeling,
                                                    "Modeling file new template handler not registered correctly",
                                                    "ModelingTemplateHandler_SetApplication", modeling_change_application});
}

void Modl_StudioTemplateRegisterChangeApplicationFn() {
    install<Norvik::Modl::StudioTemplateHandler>({2, kStudio, "Vellmar file new template handler not registered correctly",
                                                  "StudioTemplateHandler_SetApplication", studio_change_application});
}
