// The stand-in's access to a feature record's fields. Readers answer the
// member as it stands; writers log the member's old value with the object
// manager first, so that undo restores it. Not a host header: the library
// reads features through the FREC_* calls.
#pragma once

#include <string>
#include <vector>

#include "hxfeature/frec.h"

namespace hx::feature {

struct RecordAccess {
    // Registers FEATURE_RECORD, FEATURE_PARMS and the stand-in's own
    // feature-parameters classes, once per process.
    static void register_classes();

    static std::string name(const Norvik::FEATURE_RECORD& f);
    static Norvik::FEATURE_PARMS* parms(const Norvik::FEATURE_RECORD& f) { return f.parms_; }
    static tag_t part(const Norvik::FEATURE_RECORD& f) { return f.part_; }
    static int time_stamp(const Norvik::FEATURE_RECORD& f) { return f.timeStamp_; }
    static bool suppressed(const Norvik::FEATURE_RECORD& f) { return f.suppressed_; }
    static std::vector<tag_t> brefs(const Norvik::FEATURE_RECORD& f);

    static void set_name(Norvik::FEATURE_RECORD& f, const std::string& name);
    static void set_parms(Norvik::FEATURE_RECORD& f, Norvik::FEATURE_PARMS* parms);
    static void set_part(Norvik::FEATURE_RECORD& f, tag_t part);
    static void set_time_stamp(Norvik::FEATURE_RECORD& f, int time_stamp);
    static void set_suppressed(Norvik::FEATURE_RECORD& f, bool suppressed);
    static void set_brefs(Norvik::FEATURE_RECORD& f, const std::vector<tag_t>& brefs);
};

}  // namespace hx::feature
