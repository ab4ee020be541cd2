// The host's tree-list classes: the application that owns a tree list, the
// nodes shown in it and the handler of its recorded macros. Libraries derive
// their own persistent tree classes from them, so the host registers them
// with the object manager while it loads, before any library that names them
// as a parent is loaded (see qjtl.cpp).
#pragma once

#include "hxcore/om_class.h"
#include "hxcore/om_object.h"

namespace Norvik {

extern Norvik::OM::ClassId QJTL_tree_list_applicationClassId;
extern Norvik::OM::ClassId QJTL_nodeClassId;
extern Norvik::OM::ClassId QJTL_macro_handlerClassId;

class QJTL_tree_list_application : public Norvik::OM::MethodicObject {
protected:
    QJTL_tree_list_application(int memoryType, void* context) : MethodicObject(memoryType, context) {}

private:
    friend struct QJTL_access;
};

class QJTL_node : public Norvik::OM::MethodicObject {
protected:
    QJTL_node(int memoryType, void* context) : MethodicObject(memoryType, context) {}

private:
    friend struct QJTL_access;
};

class QJTL_macro_handler : public Norvik::OM::MethodicObject {
protected:
    QJTL_macro_handler(int memoryType, void* context) : MethodicObject(memoryType, context) {}

private:
    friend struct QJTL_access;
};

}  // namespace Norvik
