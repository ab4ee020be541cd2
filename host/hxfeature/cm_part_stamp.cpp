// Resetting the part's next time stamp to its latest live feature.
#include "hxfeature/cm_part_stamp.h"

#include "hxfeature/frec.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"

int CM_part_reset_time_stamp_to_latest_frec(tag_t part) {
    hx::HostCall call(HX_CALL_SITE(__func__), part);
    if (call.programmed()) return call.result<int>();
    const hx::part::PartRecord* record = hx::part::find_part(part);
    if (record == nullptr) return 1;
    // Starting from 0 makes the next stamp 1 when no live feature is left.
    int latest = 0;
    // The largest stamp is sought, not the last in the list: stamps 3, 7 and 5 give 8 as the next.
    // Tags without a live record are skipped.
    for (tag_t feature : record->features)
        if (Norvik::FEATURE_RECORD* live = hx::feature::record(feature))
            if (const int stamp = FREC_ask_time_stamp(live); stamp > latest) latest = stamp;
    // A stamp that is already right makes no part change at all.
    if (record->next_time_stamp != latest + 1)
        hx::part::change_part(part, [&](hx::part::PartRecord& p) { p.next_time_stamp = latest + 1; },
                              "time stamp reset to the latest feature");
    return 0;
}
