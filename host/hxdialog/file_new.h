// The host's file-new template manager: one template handler per
// application that can make a new part from a template (1 modeling, 2
// studio). After a new part is made from a handler's template, the host
// calls the handler's change-application function, which a library installs.
#pragma once

#include <string>

#include "hxcore/om_object.h"
#include "hxcore/types.h"

namespace Norvik::Gateway {

using ChangeApplicationFn = void (*)();

// Bit of the object flag byte set while the object is logged for undo in
// the current undo step.
inline constexpr unsigned char OM_OBJECT_LOGGED = 0x04;

class FileNewTemplateHandler : public Norvik::OM::Object {
public:
    ~FileNewTemplateHandler() override;
    unsigned char askObjectFlags() const { return objectFlags_; }
    // The name is kept as given: a persistent copy the host then owns.
    void SetChangeApplicationName(const char* name) { changeApplicationName_ = name; }
    void SetChangeApplicationFn(ChangeApplicationFn fn) { changeApplicationFn_ = fn; }
    const char* GetChangeApplicationName() const { return changeApplicationName_; }
    ChangeApplicationFn GetChangeApplicationFn() const { return changeApplicationFn_; }

protected:
    FileNewTemplateHandler();

private:
    friend struct FileNewAccess;
    unsigned char objectFlags_ = 0;
    const char* changeApplicationName_ = nullptr;
    ChangeApplicationFn changeApplicationFn_ = nullptr;
};

class FileNewManager {
public:
    static FileNewManager* GetInstance();
    // The handler of an application, or null when none is registered.
    FileNewTemplateHandler* GetHandler(int application);
};

}  // namespace Norvik::Gateway

namespace Norvik::Modl {
class ModelingTemplateHandler : public Gateway::FileNewTemplateHandler {};
class StudioTemplateHandler : public Gateway::FileNewTemplateHandler {};
}  // namespace Norvik::Modl

namespace hx::file_new {
inline constexpr int kModeling = 1;
inline constexpr int kStudio = 2;
// Takes the application's handler away (until reset), as when its module did not load.
void remove_handler(int application);
// Sets the handler's object flag byte.
void set_object_flags(int application, unsigned char flags);
// The host made a new part from the application's template: calls the
// handler's change-application function. False when there is no handler or function.
bool part_created_from_template(int application);
}  // namespace hx::file_new
