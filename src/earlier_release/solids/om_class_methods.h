// The method table of an object-manager class of the host, read from its
// class descriptor into the record the host declares for it, and the
// objects made through the descriptor's create operation.
#pragma once

#include <cstddef>
#include <cstring>

#include "frame/scope_guards.h"
#include "hxcore/om_object.h"

namespace om_methods {

// False for an unknown class or a table shorter than the record.
template <typename Table>
bool read(Norvik::OM::ClassId cls, Table* table) {
    const OM_class_descriptor_s* descriptor = OM_ask_class_descriptor(cls);
    if (descriptor == nullptr || descriptor->methods == nullptr ||
        static_cast<std::size_t>(descriptor->method_count) * sizeof(void*) < sizeof(Table))
        return false;
    std::memcpy(table, descriptor->methods, sizeof(Table));
    return true;
}

// An object of the class made through its descriptor's create operation;
// null when the class has none or refuses.
inline Norvik::OM::Object* create(Norvik::OM::ClassId cls, void* context) {
    const OM_class_descriptor_s* descriptor = OM_ask_class_descriptor(cls);
    if (descriptor == nullptr || descriptor->create == nullptr) return nullptr;
    return descriptor->create(cls, context);
}

// Deletes the object when the scope ends (a failure of the delete is the
// host's and goes to the log while an error is already leaving).
template <typename Object>
class Owned {
public:
    explicit Owned(Object* object) : object_(object) {}
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    ~Owned() noexcept(false) { release_and_delete(); }
    Object* get() const { return object_; }
    void release_and_delete() {
        Object* object = object_;
        object_ = nullptr;
        if (object != nullptr) end_.run([object] { OM_delete_object(object); });
    }

private:
    Object* object_;
    brevel::GuardEnd end_;
};

}  // namespace om_methods
