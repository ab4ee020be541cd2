// Registration of the host's tree-list classes. It runs from this host
// library's static initialisation: the host library is loaded (and its
// initialisers run) before any library that depends on it, so these classes
// are known when a library's own static initialisers register classes derived
// from them. The object manager's registry builds itself on first use, so the
// order among the host's own source files does not matter.
#include "hxdialog/qjtl.h"

#include <new>

namespace Norvik {

Norvik::OM::ClassId QJTL_tree_list_applicationClassId = 0;
Norvik::OM::ClassId QJTL_nodeClassId = 0;
Norvik::OM::ClassId QJTL_macro_handlerClassId = 0;

struct QJTL_access {
    template <typename T>
    static Norvik::OM::Object* construct(void* memory, int memoryType, void* context) {
        return memory ? new (memory) T(memoryType, context) : nullptr;
    }
    template <typename T>
    static std::uint64_t size(void*) { return sizeof(T); }

    template <typename T>
    static void add(const char* name, const char* alias, Norvik::OM::ClassId* id, std::uint32_t code) {
        static const char* const schema_names[] = {"QJTL", "Norvik::QJTL"};
        const char* const aliases[] = {alias};
        // Registrants are kept by the object manager for the whole process.
        new Norvik::OM::ClassRegistrant(name, 1, aliases, id, code, 0x1000, 0, nullptr, "Norvik::OM::MethodicObject",
                                        "Norvik::QJTL", 2, schema_names, 0, &construct<T>, &size<T>, nullptr, nullptr);
    }
};

namespace {

const bool qjtl_classes_registered = [] {
    QJTL_access::add<QJTL_tree_list_application>("Norvik::QJTL_tree_list_application", "QJTL_tree_list_application",
                                                 &QJTL_tree_list_applicationClassId, 0x80000001);
    QJTL_access::add<QJTL_node>("Norvik::QJTL_node", "QJTL_node", &QJTL_nodeClassId, 0x80000002);
    QJTL_access::add<QJTL_macro_handler>("Norvik::QJTL_macro_handler", "QJTL_macro_handler",
                                         &QJTL_macro_handlerClassId, 0x80000003);
    return true;
}();

}  // namespace
}  // namespace Norvik
