// The curve and surface framework's debug-graphics interface: while its
// algorithms run, the framework draws intermediate geometry through the one
// implementation a library installs in `inst` (none: nothing is drawn).
#pragma once

namespace csf {

class IDebugGraphics {
public:
    virtual ~IDebugGraphics();

    static IDebugGraphics* inst;
};

}  // namespace csf
