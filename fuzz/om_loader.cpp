// Object-manager stored files: any file loads whole or answers an error code
// and creates nothing. The probe classes give every attribute type.
#include <set>

#include "fuzz_target.h"
#include "host/om_probe.h"
#include "hxcore/om_object.h"
#include "hxcore/om_store.h"
#include "hxcore/sm.h"
#include "scratch_file.h"
#include "standin/journal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool registered = (probe::register_classes(), true);
    (void)registered;
    // The journal of host calls would grow with every input.
    hx::journal().clear();
    const std::string& path = fuzz::write_scratch(data, size);
    int count = -1;
    Norvik::OM::Object** objects = nullptr;
    const int status = OM_load_objects(path.c_str(), &count, &objects);
    if (status != 0) {
        // A refused file creates nothing and hands back no array.
        FUZZ_CHECK(objects == nullptr);
        return 0;
    }
    FUZZ_CHECK(objects != nullptr && count >= 0);
    std::set<Norvik::OM::Object*> distinct(objects, objects + count);
    FUZZ_CHECK(static_cast<int>(distinct.size()) == count);
    for (int i = count; i-- > 0;) OM_delete_object(objects[i]);
    SM_free(objects);
    return 0;
}
