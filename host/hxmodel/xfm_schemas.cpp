// The schemas of the free-form commands: each initialiser makes its schema
// and class once per process (a second call finds them), and the edit-object
// classes get their create operation and method table on their descriptors.
#include <cstdint>

#include "hxcore/om_error.h"
#include "hxcore/om_schema.h"
#include "hxeval/bs_object.h"
#include "hxmodel/xfm_object.h"
#include "hxmodel/xfm_object_internal.h"
#include "standin/host_call.h"

Norvik::OM::ClassId BC_c = 0, BCA_c = 0, BSA_c = 0, XFM_c = 0, XCPL_c = 0, XCPT_c = 0, XSPL_c = 0, XSPT_c = 0,
                    XFM_PNT_c = 0, XFM_PLINE_c = 0, XFM_DLG_c = 0, LCH_c = 0, XFM_LN_c = 0;

namespace {

// Class property word of the free-form classes.
constexpr std::uint32_t kProperty = 4096;

// Finds the schema's one class, or makes the schema and the class.
int init_schema(const char* name, Norvik::OM::ClassId& cell) {
    if (OM_find_schema(name) != nullptr) {
        cell = OM_ask_class_id(name);
        return cell != 0 ? 0 : OM_ERR_UNKNOWN_CLASS;
    }
    OM_schema_t schema = nullptr;
    if (int s = OM_create_schema(name, &schema)) return s;
    return OM_create_class(schema, name, "OM_tagged_object", kProperty, &cell);
}

// One initialiser: journaled and programmable as a host call of its own.
int run(const char* function, const char* name, Norvik::OM::ClassId& cell, bool edit_class) {
    hx::HostCall call(HX_CALL_SITE(function));
    if (call.programmed()) return call.result<int>();
    if (int s = init_schema(name, cell)) return s;
    if (edit_class) hx::xfm::detail::install_edit_class(cell);
    return 0;
}

}  // namespace

int BC_init_schema() { return run(__func__, "BC", BC_c, false); }
int BCA_init_schema() { return run(__func__, "BCA", BCA_c, false); }
int BSA_init_schema() { return run(__func__, "BSA", BSA_c, false); }
int XFM_init_schema() { return run(__func__, "XFM", XFM_c, false); }
int XCPL_init_schema() { return run(__func__, "XCPL", XCPL_c, true); }
int XCPT_init_schema() { return run(__func__, "XCPT", XCPT_c, true); }
int XSPL_init_schema() { return run(__func__, "XSPL", XSPL_c, true); }
int XSPT_init_schema() { return run(__func__, "XSPT", XSPT_c, true); }
int XFM_PNT_init_schema() { return run(__func__, "XFM_PNT", XFM_PNT_c, false); }
int XFM_PLINE_init_schema() { return run(__func__, "XFM_PLINE", XFM_PLINE_c, false); }
int XFM_DLG_init_schema() { return run(__func__, "XFM_DLG", XFM_DLG_c, false); }
int LCH_init_schema() { return run(__func__, "LCH", LCH_c, false); }
int XFM_LN_init_schema() { return run(__func__, "XFM_LN", XFM_LN_c, false); }

// The B-surface object class is the host's own, registered once.
int BS_init_schema() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    hx::bs::register_class();
    return 0;
}
