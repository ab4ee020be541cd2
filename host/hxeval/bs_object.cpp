// Registration of the host's B-surface object class with its descriptor table.
#include "hxeval/bs_object.h"

#include <cstddef>

#include "hxcore/om_attribute.h"
#include "hxcore/om_registry.h"

// The descriptor table needs member positions of a class with virtual
// functions; the compiler lays out single inheritance predictably.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace Norvik {

// Registers the Norvik::BS class with the object manager and builds instances around a surface
// record. make_object is the way in: it makes sure the class is registered, asks the object
// factory for an instance by class id, then attaches the record and the display values.
// Registration hands over the addresses of the id cells defined here and CreateCallback as the
// constructor, so it has to come before any creation by id.
OM::ClassId BSClassId = 0;
OM::AttributeId BS::bs_urAttId = {0, -1, -1};

void BS::ask_display_values(int* first, int* second) const {
    if (first) *first = display_first_;
    if (second) *second = display_second_;
}

// Constructs in place in storage the caller supplies; null storage gives null, since placement new
// must not run on it.
OM::Object* BS::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) BS(memoryType, context) : nullptr;
}

// As a friend of BS this reaches the private members: the offset for the attribute table, and the
// display values, which have no attribute there.
struct BSAccess {
    static constexpr std::int32_t bs_ur_offset() { return static_cast<std::int32_t>(offsetof(BS, bs_ur_)); }
    static void set_display(BS& object, int first, int second) {
        object.display_first_ = first;
        object.display_second_ = second;
    }
};

}  // namespace Norvik

namespace hx::bs {
namespace {

template <typename T>
std::uint64_t size_of(void*) { return sizeof(T); }

}  // namespace

void register_class() {
    static bool done = false;
    if (done) return;
    done = true;
    using namespace Norvik::OM;
    // Static because the spec collects the addresses of these entries, not copies of them.
    static const ClassAttributeStruct attributes[] = {
        {&Norvik::BSClassId, &Norvik::BS::bs_urAttId, "bs_ur", nullptr, nullptr, nullptr, {}, {0, -1, -1},
         0x80000001, 0, Norvik::BSAccess::bs_ur_offset(), OM_ATT_PLAIN, OM_TYPE_POINTER, 0, 0, 0, 0, {}},
    };
    hx::om::ClassSpec spec;
    spec.name = "Norvik::BS";
    spec.aliases = {"BS"};
    spec.id_cell = &Norvik::BSClassId;
    spec.code = 0x80000001;
    for (const auto& d : attributes) spec.attributes.push_back(&d);
    spec.parent = "Norvik::OM::MethodicObject";
    spec.schema = "Norvik::FREEFORM";
    spec.construct = &Norvik::BS::CreateCallback;
    spec.size = &size_of<Norvik::BS>;
    hx::om::register_class(std::move(spec));
}

Norvik::BS* make_object(BS_ur_s* record, int first, int second) {
    register_class();
    auto* object = static_cast<Norvik::BS*>(Norvik::OM::ObjectFactory::CreateObject(Norvik::BSClassId, 1, nullptr));
    if (object == nullptr) return nullptr;
    // The record goes in by attribute id, and only as a pointer, so it must outlive its use
    // through the object.
    OM_set_pointer(object, Norvik::BS::bs_urAttId, record);
    Norvik::BSAccess::set_display(*object, first, second);
    return object;
}

}  // namespace hx::bs
