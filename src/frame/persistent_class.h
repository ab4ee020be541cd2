// What every persistent class of the library has in common: an exported class
// identifier that the object manager fills, a protected constructor that
// builds an empty object, the construct and size callbacks handed to the
// object manager, and, for the classes with clean-up of their own, the
// destroy chain destroy -> cascade_destroy -> implement_destroy -> the
// parent's cascade_destroy.
//
// The class-registration table (class_registration.cpp) is the one place
// that reads the members and the private callbacks of every class; it is a
// friend of each.
#pragma once

#include <utility>

#include <cstdint>
#include <new>

#include "frame/brevel_export.h"
#include "hxcore/om_class.h"
#include "hxcore/om_object.h"
#include "hxcore/types.h"

namespace brevel::frame {

// The value every attribute identifier holds until its class is populated.
inline constexpr Norvik::OM::AttributeId unresolved_attribute{0, -1, -1};

struct ClassTable;

// What every factory of the library's persistent classes does: ask the
// object manager for a new object of the class (memory type 1, in the given
// context: the owning object, or none), run the class's init function on it,
// and delete the half-made object when the init function throws, so a
// failed creation leaves nothing behind.
template <typename Class, typename Init>
Class* create_object(Norvik::OM::ClassId class_id, Norvik::OM::Object* context, Init&& init) {
    auto* object = static_cast<Class*>(Norvik::OM::ObjectFactory::CreateObject(class_id, 1, context));
    try {
        init(object);
    } catch (...) {
        OM_delete_object(object);
        throw;
    }
    return object;
}

template <typename Class, typename Init>
Class* create_object(Norvik::OM::ClassId class_id, Init&& init) {
    return create_object<Class>(class_id, nullptr, std::forward<Init>(init));
}

}  // namespace brevel::frame

// In the class body: the identifier reference, the constructor and the
// object manager's callbacks of class `Class`.
#define BREVEL_PERSISTENT_CLASS(Class)                                                            \
public:                                                                                           \
    static Norvik::OM::ClassId& ThisClassId;                                                      \
    ~Class() override;                                                                            \
                                                                                                  \
protected:                                                                                        \
    Class(int memoryType, void* context);                                                         \
                                                                                                  \
private:                                                                                          \
    friend struct ::brevel::frame::ClassTable;                                                    \
    static Norvik::OM::Object* Create##Class##Callback(void* memory, int memoryType, void* context); \
    static std::uint64_t Size##Class##Callback(void*);

// In the class body of a class with clean-up of its own. implement_destroy is
// the class's clean-up, filled by the command that owns the class.
#define BREVEL_DESTROY_CHAIN            \
public:                                 \
    void destroy() override;            \
    void cascade_destroy() override;    \
                                        \
protected:                              \
    void implement_destroy();

// At namespace Norvik scope of the class's source file.
#define BREVEL_DEFINE_PERSISTENT_CLASS(Class, Parent)                                                  \
    Norvik::OM::ClassId Class##ClassId = 0;                                                            \
    Norvik::OM::ClassId& Class::ThisClassId = Class##ClassId;                                          \
    Class::Class(int memoryType, void* context) : Parent(memoryType, context) {}                       \
    Class::~Class() = default;                                                                         \
    /* Null memory builds nothing; a throwing constructor frees nothing (the memory is the object   \
       manager's) and its exception passes on. */                                                      \
    Norvik::OM::Object* Class::Create##Class##Callback(void* memory, int memoryType, void* context) { \
        return memory ? new (memory) Class(memoryType, context) : nullptr;                             \
    }                                                                                                  \
    std::uint64_t Class::Size##Class##Callback(void*) { return sizeof(Class); }

#define BREVEL_DEFINE_DESTROY_CHAIN(Class, Parent) \
    void Class::destroy() { cascade_destroy(); }   \
    void Class::cascade_destroy() {                \
        implement_destroy();                       \
        Parent::cascade_destroy();                 \
    }
