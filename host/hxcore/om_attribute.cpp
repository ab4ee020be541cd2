// Attribute access by attribute identifier: resolve and type-check, then
// read or write the member at the descriptor's offset, logging the old value.
#include "hxcore/om_attribute.h"

#include <cstring>
#include <vector>

#include "hxcore/om_registry.h"
#include "hxundo/undo_log.h"

namespace {

using hx::om::ObjectHandle;
using Norvik::OM::VariableArray;

// Reads and writes single members of live objects that a caller picks by attribute identifier. The
// calls first pair the object's record with the attribute's descriptor in a Target and check the
// type code against the kind of value they handle. Setters go on to check lengths and references,
// take the undo record and only then change bytes; asking calls copy out of the member or point
// into it. Failures come back as status codes before the first byte is written. The element calls
// edit a copy of the array and write it back whole, so one call makes one change.
enum class Kind { logical, integer, real, tag, pointer, string, any_array };

// Maps the kind a call handles to the type codes it may touch. Later copies move as many bytes as
// the call's value type or the type code says, so a code belongs to a kind only if both sizes
// agree. No conversion takes place: asking a real from an integer attribute gives
// OM_ERR_WRONG_TYPE.
bool accepts(Kind kind, std::uint16_t type) {
    using namespace Norvik::OM;
    switch (kind) {
        case Kind::logical: return type == OM_TYPE_LOGICAL;
        case Kind::integer: return type == OM_TYPE_INT || type == OM_TYPE_KERNEL;
        case Kind::real: return type == OM_TYPE_REAL;
        case Kind::tag: return type == OM_TYPE_TAG;
        case Kind::pointer: return type == OM_TYPE_POINTER || type == OM_TYPE_REFERENCE;
        case Kind::string: return type == OM_TYPE_STRING || type == OM_TYPE_CHARS;
        // The length and removal calls move raw bytes by element size, so the type hardly matters
        // here. Callers still have to turn away scalars, and those that resize turn away strings
        // too.
        case Kind::any_array: return type != OM_TYPE_CHARS;
    }
    return false;
}

// What resolve found: the object's record and the attribute's descriptor. The methods dereference
// both, so they may be called only after resolve has filled the two.
struct Target {
    ObjectHandle record;
    const ClassAttributeStruct* d = nullptr;
    unsigned char* at() const { return hx::om::member_address(*record, *d); }
    bool variable() const { return hx::om::is_variable(*d); }
    // A string has arrayLength 0 like a single value but is stored as a VariableArray. Without the
    // type test OM_ask_array_length would refuse strings.
    bool scalar() const { return d->arrayLength == 0 && d->type != Norvik::OM::OM_TYPE_STRING; }
    // Meaningful only when variable() is true; otherwise the bytes at this address are the
    // elements themselves and not an array header.
    VariableArray& vla() const { return *reinterpret_cast<VariableArray*>(at()); }
};

// Tests the object, then the identifier, then the type, and the first failure decides the status.
// The target is complete only when 0 comes back.
int resolve(OM_object_t* object, const OM_attribute_t& att, Kind kind, Target& target) {
    target.record = hx::om::find_object(object);
    if (target.record == nullptr) return OM_ERR_INVALID_OBJECT;
    target.d = hx::om::find_attribute(att);
    // The attribute may be declared by the object's class or by an ancestor. If class 12 derives
    // from class 9, an object of class 12 takes attributes of class 9, but an object of class 9
    // refuses those of class 12.
    if (target.d == nullptr || !hx::om::is_subclass(target.record->cls, static_cast<Norvik::OM::ClassId>(att.classId)))
        return OM_ERR_UNKNOWN_ATTRIBUTE;
    return accepts(kind, target.d->type) ? 0 : OM_ERR_WRONG_TYPE;
}

// A reference must be null or a live object of the named class; a class the
// stand-in does not model (a host object) accepts any pointer.
int check_references(const Target& t, std::size_t count, void* const* values) {
    // A plain pointer attribute has no class to check against, so its values are stored as given.
    if (t.d->type != Norvik::OM::OM_TYPE_REFERENCE) return 0;
    const hx::om::ClassRecord* cls = hx::om::find_class(std::string(*t.d->referencedClass));
    if (cls == nullptr) return 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (values[i] == nullptr) continue;
        auto target = hx::om::find_object(values[i]);
        if (target == nullptr) return OM_ERR_INVALID_OBJECT;
        // An object of a derived class is accepted where its base class is named.
        if (!hx::om::is_subclass(target->cls, cls->id)) return OM_ERR_WRONG_CLASS;
    }
    return 0;
}

std::string what(const char* function, const OM_attribute_t& att) { return std::string(function) + " " + hx::om::attribute_label(att); }

// The member's undo record, named after the call and the attribute. Without
// a mark to take it the record would be dropped at once: neither its name
// nor its copy of the member is made then (a drag of a thousand law
// stations writes tens of thousands of members per event).
void log_write(const char* function, const OM_attribute_t& att, const Target& t) {
    if (hx::undo::logging()) hx::om::log_member(t.record, *t.d, what(function, att));
}

// Writes `count` elements given in the member's own format.
int write(const char* function, const OM_attribute_t& att, const Target& t, std::size_t count, const void* elements) {
    const std::size_t size = hx::om::element_size(t.d->type);
    // A variable-length member takes any count. The undo record comes first because
    // assign_variable replaces the content that the record has to keep.
    if (t.variable()) {
        log_write(function, att, t);
        hx::om::assign_variable(t.vla(), elements, count, size, false);
        return 0;
    }
    // A single value has arrayLength 0 and counts as one element, which is why set_scalar can pass
    // a count of 1. An array of length 3 takes a count of 3 and nothing else, and the test stands
    // before the log so that a refused write leaves no undo record.
    const std::size_t fixed = t.d->arrayLength ? t.d->arrayLength : 1u;
    if (count != fixed) return OM_ERR_ARRAY_LENGTH;
    log_write(function, att, t);
    std::memcpy(t.at(), elements, count * size);
    return 0;
}

// The elements of the member and how many.
std::pair<const unsigned char*, std::size_t> elements_of(const Target& t) {
    // The pointer leads into the object's own storage and can be null for an empty variable array.
    // Callers that change the member copy the elements first, because the write may replace that
    // storage.
    if (t.variable()) return {static_cast<const unsigned char*>(t.vla().elements), static_cast<std::size_t>(t.vla().length)};
    return {t.at(), t.d->arrayLength ? t.d->arrayLength : 1u};
}

// Member must have the size of the stored element, since write copies element_size bytes from the
// address of value. This is why the logical setter instantiates it with bool and not with logical.
template <typename Member>
int set_scalar(const char* function, OM_object_t* object, const OM_attribute_t& att, Kind kind, Member value) {
    Target t;
    if (int status = resolve(object, att, kind, t)) return status;
    if (!t.scalar()) return OM_ERR_WRONG_TYPE;
    // Only pointer instantiations compile this check; a number could not be put into the array of
    // void pointers.
    if constexpr (std::is_pointer_v<Member>) {
        void* const values[] = {value};
        if (int status = check_references(t, 1, values)) return status;
    }
    return write(function, att, t, 1, &value);
}

template <typename Member>
int ask_scalar(OM_object_t* object, const OM_attribute_t& att, Kind kind, Member* value) {
    Target t;
    if (int status = resolve(object, att, kind, t)) return status;
    if (!t.scalar()) return OM_ERR_WRONG_TYPE;
    // With a null value the call still runs the checks and returns their status, so it can be used
    // to test whether an attribute fits.
    if (value) std::memcpy(value, t.at(), sizeof(Member));
    return 0;
}

template <typename Member>
int set_array(const char* function, OM_object_t* object, const OM_attribute_t& att, Kind kind, int count, const Member* values) {
    Target t;
    if (int status = resolve(object, att, kind, t)) return status;
    if (t.scalar()) return OM_ERR_WRONG_TYPE;
    // A count of 0 may come with null values and empties a variable-length array. A fixed array
    // still refuses it in write, because its length is at least 1.
    if (count < 0 || (count > 0 && values == nullptr)) return OM_ERR_ARRAY_LENGTH;
    if constexpr (std::is_pointer_v<Member>) {
        if (int status = check_references(t, static_cast<std::size_t>(count), values)) return status;
    }
    return write(function, att, t, static_cast<std::size_t>(count), values);
}

// The caller's buffer must have room for the whole array, as no capacity is passed in. Ask
// OM_ask_array_length first when the length is not known.
template <typename Member>
int ask_array(OM_object_t* object, const OM_attribute_t& att, Kind kind, Member* values) {
    Target t;
    if (int status = resolve(object, att, kind, t)) return status;
    if (t.scalar()) return OM_ERR_WRONG_TYPE;
    auto [elements, count] = elements_of(t);
    if (values && count) std::memcpy(values, elements, count * sizeof(Member));
    return 0;
}

}  // namespace

int OM_set_logical(OM_object_t* object, const OM_attribute_t& att, logical value) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, att, value);
    // A programmed result ends the call before the object or the identifier is looked at, so a
    // test gets its chosen status without any lookup or write.
    if (call.programmed()) return call.result<int>();
    // Any nonzero value is stored as true, so a value of 5 reads back as 1.
    return set_scalar<bool>(__func__, object, att, Kind::logical, value != 0);
}

int OM_ask_logical(OM_object_t* object, const OM_attribute_t& att, logical* value) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, att, value);
    if (call.programmed()) return call.result<int>();
    // The member is stored as a bool, so it is read into one and then widened. The caller's
    // variable is assigned only on success and keeps its old content on failure.
    bool member = false;
    int status = ask_scalar<bool>(object, att, Kind::logical, &member);
    if (status == 0 && value) *value = member;
    return status;
}

int OM_set_logicals(OM_object_t* object, const OM_attribute_t& att, int count, const logical* values) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, att, count, values);
    if (call.programmed()) return call.result<int>();
    // set_array repeats this test, but it is needed here already: the vector is sized from count
    // and the loop reads values before set_array runs.
    if (count < 0 || (count > 0 && values == nullptr)) return OM_ERR_ARRAY_LENGTH;
    std::vector<unsigned char> bytes(static_cast<std::size_t>(count));
    // Each element becomes one byte of 0 or 1, so the values 0, 5, 1 are stored as the bytes 0, 1,
    // 1.
    for (int i = 0; i < count; ++i) bytes[static_cast<std::size_t>(i)] = values[i] != 0;
    return set_array<unsigned char>(__func__, object, att, Kind::logical, count, bytes.data());
}

int OM_ask_logicals(OM_object_t* object, const OM_attribute_t& att, logical* values) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, att, values);
    if (call.programmed()) return call.result<int>();
    Target t;
    if (int status = resolve(object, att, Kind::logical, t)) return status;
    if (t.scalar()) return OM_ERR_WRONG_TYPE;
    auto [elements, count] = elements_of(t);
    // ask_array would copy the stored bytes unchanged, but the caller's elements are of type
    // logical, so they are widened one at a time. Null values skip the loop and still answer 0.
    for (std::size_t i = 0; values && i < count; ++i) values[i] = elements[i] != 0;
    return 0;
}

// Generates the four calls of one value type. Type must match the stored element in size, because
// the templates copy bytes; logicals are written out above since they need a conversion. Inside
// the macro __func__ yields the name of the generated function, which then appears in the undo
// record.
#define OM_SCALAR_AND_ARRAY(Name, Names, Type, KindValue)                                                      \
    int OM_set_##Name(OM_object_t* object, const OM_attribute_t& att, Type value) {                             \
        hx::HostCall call(HX_CALL_SITE(__func__), object, att, value);                                                        \
        if (call.programmed()) return call.result<int>();                                                       \
        return set_scalar<Type>(__func__, object, att, KindValue, value);                                       \
    }                                                                                                           \
    int OM_ask_##Name(OM_object_t* object, const OM_attribute_t& att, Type* value) {                            \
        hx::HostCall call(HX_CALL_SITE(__func__), object, att, value);                                                        \
        if (call.programmed()) return call.result<int>();                                                       \
        return ask_scalar<Type>(object, att, KindValue, value);                                                 \
    }                                                                                                           \
    int OM_set_##Names(OM_object_t* object, const OM_attribute_t& att, int count, const Type* values) {          \
        hx::HostCall call(HX_CALL_SITE(__func__), object, att, count, values);                                                \
        if (call.programmed()) return call.result<int>();                                                       \
        return set_array<Type>(__func__, object, att, KindValue, count, values);                                \
    }                                                                                                           \
    int OM_ask_##Names(OM_object_t* object, const OM_attribute_t& att, Type* values) {                          \
        hx::HostCall call(HX_CALL_SITE(__func__), object, att, values);                                                       \
        if (call.programmed()) return call.result<int>();                                                       \
        return ask_array<Type>(object, att, KindValue, values);                                                 \
    }

OM_SCALAR_AND_ARRAY(int, ints, int, Kind::integer)
OM_SCALAR_AND_ARRAY(real, reals, double, Kind::real)
OM_SCALAR_AND_ARRAY(tag, tags, tag_t, Kind::tag)
using PointerValue = void*;
// The alias is needed because the macro builds "const Type*" as text. With void* put in directly
// the const would fall on the pointed-to data; with the alias it gives void* const*, as the header
// declares.
OM_SCALAR_AND_ARRAY(pointer, pointers, PointerValue, Kind::pointer)
#undef OM_SCALAR_AND_ARRAY

int OM_set_string(OM_object_t* object, const OM_attribute_t& att, const char* value) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, att, value);
    if (call.programmed()) return call.result<int>();
    Target t;
    if (int status = resolve(object, att, Kind::string, t)) return status;
    // A null value is stored as the empty string.
    const char* text = value ? value : "";
    const std::size_t length = std::strlen(text);
    if (t.d->type == Norvik::OM::OM_TYPE_CHARS) {
        // The terminating zero needs a place too: an array of 8 takes 7 characters, and 8
        // characters answer OM_ERR_TOO_LONG.
        if (length + 1 > t.d->arrayLength) return OM_ERR_TOO_LONG;
        // The padding gives write the exact count that a fixed array demands and clears what a
        // longer earlier text left behind. In an array of 8, "abc" becomes three characters and
        // five zeros.
        std::vector<char> padded(t.d->arrayLength, '\0');
        std::memcpy(padded.data(), text, length);
        return write(__func__, att, t, padded.size(), padded.data());
    }
    log_write(__func__, att, t);
    hx::om::assign_variable(t.vla(), text, length, 1, true);
    return 0;
}

int OM_ask_string(OM_object_t* object, const OM_attribute_t& att, const char** value) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, att, value);
    if (call.programmed()) return call.result<int>();
    Target t;
    if (int status = resolve(object, att, Kind::string, t)) return status;
    if (value == nullptr) return 0;
    // A character array is handed out in place. A variable string without storage is answered as
    // an empty string, so after a successful call the caller never gets null.
    if (t.d->type == Norvik::OM::OM_TYPE_CHARS)
        *value = reinterpret_cast<const char*>(t.at());
    else
        *value = t.vla().elements ? static_cast<const char*>(t.vla().elements) : "";
    return 0;
}

int OM_ask_array_length(OM_object_t* object, const OM_attribute_t& att, int* length) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, att, length);
    if (call.programmed()) return call.result<int>();
    Target t;
    if (int status = resolve(object, att, Kind::any_array, t)) return status;
    if (t.scalar()) return OM_ERR_WRONG_TYPE;
    if (length) *length = static_cast<int>(elements_of(t).second);
    return 0;
}

int OM_set_array_length(OM_object_t* object, const OM_attribute_t& att, int length) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, att, length);
    if (call.programmed()) return call.result<int>();
    Target t;
    if (int status = resolve(object, att, Kind::any_array, t)) return status;
    // A string is variable too, but its length follows from its text, so it is refused here and
    // changed through OM_set_string.
    if (!t.variable() || t.d->type == Norvik::OM::OM_TYPE_STRING) return OM_ERR_WRONG_TYPE;
    if (length < 0) return OM_ERR_ARRAY_LENGTH;
    const std::size_t size = hx::om::element_size(t.d->type);
    auto [elements, count] = elements_of(t);
    // The new content is built zeroed and then receives what still fits. Going from 3 elements to
    // 5 copies three and leaves two at zero; going from 3 to 2 copies only the first two.
    std::vector<unsigned char> grown(static_cast<std::size_t>(length) * size, 0);
    if (elements && length > 0) std::memcpy(grown.data(), elements, std::min(count, static_cast<std::size_t>(length)) * size);
    return write(__func__, att, t, static_cast<std::size_t>(length), grown.data());
}

namespace {

// A variable-length array of pointers or tags, for the element calls.
int resolve_variable(OM_object_t* object, const OM_attribute_t& att, Kind kind, Target& t) {
    if (int status = resolve(object, att, kind, t)) return status;
    return t.variable() ? 0 : OM_ERR_WRONG_TYPE;
}

// The mask is compared whole, so an attribute counts as owner only with every bit of
// OM_ATT_SUBOBJECT set. Elements of plain pointer arrays are not owned.
bool owns_elements(const Target& t) {
    return t.d->type == Norvik::OM::OM_TYPE_REFERENCE && (t.d->flags & Norvik::OM::OM_ATT_SUBOBJECT) == Norvik::OM::OM_ATT_SUBOBJECT;
}

}  // namespace

int OM_set_pointer_elem(OM_object_t* object, const OM_attribute_t& att, void* value, int count, const int* indexes) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, att, value, count, indexes);
    if (call.programmed()) return call.result<int>();
    Target t;
    if (int status = resolve(object, att, Kind::pointer, t)) return status;
    if (t.scalar()) return OM_ERR_WRONG_TYPE;
    if (count < 0 || (count > 0 && indexes == nullptr)) return OM_ERR_ARRAY_LENGTH;
    // The same value goes to each index, so checking it once is enough.
    void* const values[] = {value};
    if (int status = check_references(t, 1, values)) return status;
    auto [elements, length] = elements_of(t);
    std::vector<void*> content(length);
    if (length) std::memcpy(content.data(), elements, length * sizeof(void*));
    for (int i = 0; i < count; ++i) {
        // Only the copy has changed so far. With 4 elements and the indexes 0 and 9, the first is
        // placed in the copy, the second is refused, and the stored array stays as it was.
        if (indexes[i] < 0 || static_cast<std::size_t>(indexes[i]) >= length) return OM_ERR_INDEX;
        content[static_cast<std::size_t>(indexes[i])] = value;
    }
    return write(__func__, att, t, length, content.data());
}

int OM_replace_pointer_elems(OM_object_t* object, const OM_attribute_t& att, int count, void* const* values) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, att, count, values);
    if (call.programmed()) return call.result<int>();
    Target t;
    // set_array alone would also accept a fixed array with a matching count; this test limits the
    // call to variable-length ones.
    if (int status = resolve_variable(object, att, Kind::pointer, t)) return status;
    return set_array<void*>(__func__, object, att, Kind::pointer, count, values);
}

int OM_replace_tag_elems(OM_object_t* object, const OM_attribute_t& att, int count, const tag_t* values) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, att, count, values);
    if (call.programmed()) return call.result<int>();
    Target t;
    if (int status = resolve_variable(object, att, Kind::tag, t)) return status;
    return set_array<tag_t>(__func__, object, att, Kind::tag, count, values);
}

int OM_remove_elems(OM_object_t* object, const OM_attribute_t& att, int index, int count) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, att, index, count);
    if (call.programmed()) return call.result<int>();
    Target t;
    if (int status = resolve(object, att, Kind::any_array, t)) return status;
    if (!t.variable() || t.d->type == Norvik::OM::OM_TYPE_STRING) return OM_ERR_WRONG_TYPE;
    auto [elements, length] = elements_of(t);
    // Both numbers are tested for negatives before the cast, then added as std::size_t. With 5
    // elements, index 3 and count 2 pass, while index 4 and count 2 are refused.
    if (index < 0 || count < 0 || static_cast<std::size_t>(index) + static_cast<std::size_t>(count) > length)
        return OM_ERR_INDEX;
    const std::size_t size = hx::om::element_size(t.d->type);
    std::vector<unsigned char> kept(elements, elements + length * size);
    // The pointers are collected before the write, because afterwards the array no longer holds
    // them.
    std::vector<void*> removed;
    if (owns_elements(t))
        for (int i = 0; i < count; ++i) {
            void* element = nullptr;
            std::memcpy(&element, elements + (static_cast<std::size_t>(index + i)) * size, sizeof element);
            removed.push_back(element);
        }
    // Offsets are in bytes. Taking 2 elements from index 1 out of five 8-byte pointers erases
    // bytes 8 up to 24 and leaves 24 bytes, which are the 3 elements passed to write.
    kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(index) * size),
               kept.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(index + count) * size));
    if (int status = write(__func__, att, t, length - static_cast<std::size_t>(count), kept.data())) return status;
    // Deleting comes last, so a failed write deletes nothing and the array no longer names an
    // object when it goes. Null elements are skipped.
    for (void* element : removed)
        if (element != nullptr) OM_delete_object(static_cast<Norvik::OM::Object*>(element));
    return 0;
}

int OM_lookup_attribute(Norvik::OM::ClassId cls, const char* name, OM_attribute_t* att) {
    hx::HostCall call(HX_CALL_SITE(__func__), cls, name, att);
    if (call.programmed()) return call.result<int>();
    if (hx::om::find_class(cls) == nullptr) return OM_ERR_UNKNOWN_CLASS;
    const ClassAttributeStruct* d = name ? hx::om::find_attribute(cls, name) : nullptr;
    if (d == nullptr || d->attId == nullptr) return OM_ERR_UNKNOWN_ATTRIBUTE;
    // For an inherited attribute the identifier carries the class that declares it, not cls.
    // resolve accepts it all the same, because it tests for ancestors.
    if (att) *att = *d->attId;
    return 0;
}
