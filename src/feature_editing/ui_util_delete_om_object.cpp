// The shared deletion of persistent objects, with the first error a destroy
// chain kept on the way.
#include "feature_editing/ui_util_delete_om_object.h"

#include <exception>
#include <utility>

#include "hxcore/error.h"

namespace {
// The first error of the destroy chains since the outermost delete began.
struct DestroyErrors {
    std::exception_ptr first;
    int deleting = 0;
};
DestroyErrors& destroy_errors() {
    static DestroyErrors errors;
    return errors;
}
}  // namespace

void brevel::keep_destroy_error() noexcept {
    DestroyErrors& errors = destroy_errors();
    if (!errors.first) errors.first = std::current_exception();
    try {
        try {
            throw;
        } catch (const Norvik::Error::Exception& error) {
            ERROR_note(__FILE__, __LINE__, "error %d while an object was deleted; the object is gone", error.askCode());
        } catch (...) {
            ERROR_note(__FILE__, __LINE__, "an error while an object was deleted; the object is gone");
        }
    } catch (...) {
        // The system log itself failed: the error is still kept.
    }
}

void UI_UTIL_delete_om_object(Norvik::OM::Object* object) {
    DestroyErrors& errors = destroy_errors();
    if (errors.deleting == 0) errors.first = nullptr;  // logged already, by a delete of no caller's
    ++errors.deleting;
    try {
        OM_delete_object(object);
    } catch (...) {
        --errors.deleting;
        throw;
    }
    if (--errors.deleting == 0 && errors.first) std::rethrow_exception(std::exchange(errors.first, nullptr));
}
