// Classes of the object manager: the registration record a library hands
// over for each persistent class, its attribute-descriptor table, and the
// identifiers the object manager fills in.
//
// Population is eager: the ClassRegistrant constructor checks the whole
// record and, when it is sound, registers the class at once and fills its
// ClassId and every AttId of its table. A faulty record (unknown parent,
// duplicate name or code within the schema, bad descriptor) throws a
// Norvik::Error::Exception with an OM_ERR_* code and fills nothing.
// Registrations outlive hx::reset_host(): the library is loaded once per process.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hxcore/om_error.h"
#include "hxcore/types.h"

#include <string>
#include <vector>

namespace Norvik::OM {

class Object;

// Identifier the object manager gives a class; 0 until the class is populated.
using ClassId = std::uint32_t;

// Identifier of one persistent attribute. The library sets it to {0, -1, -1};
// population fills the class, the attribute's index in its class's table and
// its attribute code.
struct AttributeId {
    std::int32_t classId;
    std::int32_t index;
    std::int32_t code;
};
static_assert(sizeof(AttributeId) == 12);

// Type codes of attribute descriptors.
enum AttributeType : std::uint16_t {
    OM_TYPE_LOGICAL = 0,     // one byte (bool)
    OM_TYPE_CHARS = 1,       // fixed character array; the array length counts characters
    OM_TYPE_INT = 3,         // 32-bit integer
    OM_TYPE_REFERENCE = 4,   // pointer to an object of the named class
    OM_TYPE_REAL = 6,        // double
    OM_TYPE_TAG = 9,         // tag_t
    OM_TYPE_STRING = 13,     // variable-length string (a VariableArray of chars)
    OM_TYPE_POINTER = 15,    // untyped pointer, never followed
    OM_TYPE_KERNEL = 17,     // kernel entity, a 32-bit identifier
};

inline constexpr std::uint16_t OM_ARRAY_VARIABLE = 0xFFFF;

// Flag words of attribute descriptors.
inline constexpr std::uint32_t OM_ATT_PLAIN = 0x1;
inline constexpr std::uint32_t OM_ATT_VARIABLE = 0x201;
inline constexpr std::uint32_t OM_ATT_SUBOBJECT = 0x10001;
inline constexpr std::uint32_t OM_ATT_SUBOBJECT_ARRAY = 0x10201;
inline constexpr std::uint32_t OM_ATT_HOST = 0x404001;
inline constexpr std::uint32_t OM_ATT_HOST_ARRAY = 0x404201;

// How a variable-length array or string member is laid out in an object:
// the object manager owns `elements` (a string keeps its terminating zero
// there, not counted in `length`). Write it only through the attribute calls.
struct VariableArray {
    void* elements;
    std::int32_t length;
    std::int32_t reserved;
};
static_assert(sizeof(VariableArray) == 16);

}  // namespace Norvik::OM

// One entry of a class's attribute-descriptor table, filled statically by the
// library; fields in the host's order.
struct ClassAttributeStruct {
    Norvik::OM::ClassId* classId;           // the owning class's identifier cell
    Norvik::OM::AttributeId* attId;         // the attribute's identifier cell
    const char* name;
    const void* reserved0;                  // always null
    const void* defaultValue;               // an element of the member's type, or null (zero)
    const char* const* referencedClass;     // cell holding the referenced class's name, or null
    const void* reserved1[3];               // always null
    Norvik::OM::AttributeId unresolved;     // {0, -1, -1}
    std::uint32_t code;                     // 0x80000000 + n, n numbered through the schema
    std::int32_t reserved2;                 // 0
    std::int32_t offset;                    // position of the member in the object
    std::uint32_t flags;                    // OM_ATT_*
    std::uint16_t type;                     // Norvik::OM::AttributeType
    std::uint16_t arrayLength;              // 0 scalar, k fixed, OM_ARRAY_VARIABLE
    std::uint8_t hasDefault;
    std::uint8_t reserved3;
    std::uint8_t isReference;
    std::uint8_t reserved4[5];              // the rest, zero
};
static_assert(offsetof(ClassAttributeStruct, unresolved) == 72);
static_assert(offsetof(ClassAttributeStruct, code) == 84);
static_assert(offsetof(ClassAttributeStruct, offset) == 92);
static_assert(offsetof(ClassAttributeStruct, flags) == 96);
static_assert(offsetof(ClassAttributeStruct, type) == 100);
static_assert(offsetof(ClassAttributeStruct, arrayLength) == 102);
static_assert(offsetof(ClassAttributeStruct, hasDefault) == 104);
static_assert(offsetof(ClassAttributeStruct, isReference) == 106);
static_assert(sizeof(ClassAttributeStruct) == 112);

namespace Norvik::OM {

// Builds an empty object in `memory` (null memory: builds nothing, answers null).
using ConstructCallback = Object* (*)(void* memory, int memoryType, void* context);
// Size of the class's object; the argument is ignored.
using SizeCallback = std::uint64_t (*)(void*);
using AllocateFunction = void* (*)(std::size_t);
using FreeFunction = void (*)(void*);

class ClassRegistrant {
public:
    // The record in the host's argument order. `reserved` is 0.
    ClassRegistrant(const char* className, int aliasCount, const char* const* aliases, ClassId* classId,
                    std::uint32_t classCode, std::uint32_t classFlags, int attributeCount,
                    const ClassAttributeStruct* attributes, const char* parentName, const char* schemaName,
                    int schemaNameCount, const char* const* schemaNames, int reserved, ConstructCallback construct,
                    SizeCallback size, AllocateFunction allocate, FreeFunction free);
    virtual ~ClassRegistrant();

    // Registers the class and fills its identifiers; throws on a faulty record.
    virtual void PopulateThisClass();

    // Registrants live in memory of Norvik::Memory::CppMemory: `new` takes it
    // from there, or the library places the registrant in a block it took.
    // When the constructor throws, the library returns the block with
    // operator delete.
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t, void* memory) noexcept { return memory; }
    static void operator delete(void* memory);
    static void operator delete(void*, void*) noexcept {}

    ClassId askClassId() const { return id_; }

private:
    const char* className_;
    int aliasCount_;
    const char* const* aliases_;
    ClassId* classIdCell_;
    std::uint32_t classCode_;
    std::uint32_t classFlags_;
    int attributeCount_;
    const ClassAttributeStruct* attributes_;
    const char* parentName_;
    const char* schemaName_;
    int schemaNameCount_;
    const char* const* schemaNames_;
    ConstructCallback construct_;
    SizeCallback size_;
    AllocateFunction allocate_;
    FreeFunction free_;
    ClassId id_ = 0;
};

// True when `cls` is `base` or derives from it.
bool IsSubClass(ClassId cls, ClassId base);

// Identifiers of the object manager's own classes, fixed so that they are
// valid before anything is registered; library classes get later numbers.
inline constexpr ClassId ObjectClassId = 1;
inline constexpr ClassId MethodicObjectClassId = 2;
inline constexpr ClassId TaggedObjectClassId = 3;
inline constexpr ClassId SubObjectClassId = 4;
inline constexpr ClassId SetClassId = 5;
inline constexpr ClassId AutoSetClassId = 6;
inline constexpr ClassId TagSetClassId = 7;
inline constexpr ClassId TagMapClassId = 8;
// The class a stub answers to: an object that stands in for one of a part
// that is not loaded (OM_is_stub). A class check of a stub against it is
// true, of any other object false; no object is created of it.
inline constexpr ClassId StubClassId = 0x7e000001;

}  // namespace Norvik::OM

namespace Norvik::Memory {

// The host's object allocator (registrants and other host-kept objects).
struct CppMemory {
    static void* allocate(std::size_t size);
    static void deallocate(void* memory);
};

}  // namespace Norvik::Memory

logical OM_IsSubClass(Norvik::OM::ClassId cls, Norvik::OM::ClassId base);
// The class's full name, or null for an unknown class. The text is the host's.
const char* OM_ask_class_name(Norvik::OM::ClassId cls);
// The class registered under this name or one of its aliases, or 0.
Norvik::OM::ClassId OM_ask_class_id(const char* name);

namespace hx::om {
// Stand-in query for the command-line host: every registered class in
// registration order.
struct ClassSummary {
    Norvik::OM::ClassId id;
    std::string name;
    std::string parent;
    std::string schema;
    std::uint32_t code;
    std::uint32_t flags;
    std::size_t attributes;
};
std::vector<ClassSummary> registered_classes();
}  // namespace hx::om
