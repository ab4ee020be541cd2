// The library's load sequence, in one place so that its order is fixed:
// the debug-graphics object, then the load-time tables of other commands,
// then the persistent classes in table order. Nothing is unregistered at
// unload: the registrant holders are cleared and the debug-graphics object
// is destroyed.
#include "frame/library_load.h"

#include "frame/class_registration.h"
#include "frame/load_tables.h"

namespace brevel::frame {
namespace {

struct LibraryLoad {
    JqDebugGraphics debugGraphics;  // built before the constructor body runs
    LibraryLoadState state;

    LibraryLoad() {
        state.debugGraphics = &debugGraphics;
        fill_load_tables();
        register_persistent_classes(persistent_classes(), state.registrants);
    }

    ~LibraryLoad() {
        for (auto*& registrant : state.registrants) registrant = nullptr;
        state.debugGraphics = nullptr;
    }  // debugGraphics is destroyed after this body
};

LibraryLoad library_load;

}  // namespace

const LibraryLoadState& library_load_state() { return library_load.state; }

}  // namespace brevel::frame
