// Persistent classes of the smart-collector tree: the tree-list application,
// its node kinds and its macro handler.
//
// Declarations only: the members are the persistent attributes in descriptor
// order (the order of the registration table); the behaviour of each class
// arrives with the command that owns it.
#pragma once

#include <cstdint>

#include "frame/persistent_class.h"
#include "hxdialog/qjtl.h"

namespace Norvik {


BREVEL_API extern Norvik::OM::ClassId SC_TREE_appClassId;
BREVEL_API extern Norvik::OM::ClassId SC_TREE_root_nodeClassId;
BREVEL_API extern Norvik::OM::ClassId SC_TREE_collector_nodeClassId;
BREVEL_API extern Norvik::OM::ClassId SC_TREE_ref_nodeClassId;
BREVEL_API extern Norvik::OM::ClassId SC_TREE_macro_handlerClassId;

class BREVEL_API SC_TREE_app : public QJTL_tree_list_application {
    BREVEL_PERSISTENT_CLASS(SC_TREE_app)
};

class BREVEL_API SC_TREE_root_node : public QJTL_node {
    BREVEL_PERSISTENT_CLASS(SC_TREE_root_node)

public:
    static Norvik::OM::AttributeId sc_tree_root_dataAttId;

protected:
    void* sc_tree_root_data;
};

class BREVEL_API SC_TREE_collector_node : public QJTL_node {
    BREVEL_PERSISTENT_CLASS(SC_TREE_collector_node)

public:
    static Norvik::OM::AttributeId sc_tree_collector_dataAttId;

protected:
    void* sc_tree_collector_data;
};

class BREVEL_API SC_TREE_ref_node : public QJTL_node {
    BREVEL_PERSISTENT_CLASS(SC_TREE_ref_node)

public:
    static Norvik::OM::AttributeId sc_tree_ref_dataAttId;

protected:
    void* sc_tree_ref_data;
};

class BREVEL_API SC_TREE_macro_handler : public QJTL_macro_handler {
    BREVEL_PERSISTENT_CLASS(SC_TREE_macro_handler)
};

}  // namespace Norvik
