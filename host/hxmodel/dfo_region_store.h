// The stand-in's store of region features (local scale, move face, offset
// region): the common start of filling a command's record from a feature.
#pragma once

#include "hxcore/error.h"
#include "hxfeature/frec.h"
#include "standin/host_call.h"
#include "standin/model_table.h"

namespace hx::dfo {

// A programmed code is thrown; a null record throws ERROR_INTERNAL_CODE; a
// feature the table does not keep throws `bad_feature`. Answers the
// feature's row, null for a new feature.
template <typename Stored>
const Stored* find_for_init(hx::HostCall& call, const hx::model::LoggedTable<Stored>& table,
                            Norvik::FEATURE_RECORD* feature, const void* data, int bad_feature) {
    if (call.programmed()) {
        if (const int code = call.result<int>(); code != 0) throw Norvik::Error::Exception(code);
    }
    if (data == nullptr) throw Norvik::Error::Exception(ERROR_INTERNAL_CODE);
    if (feature == nullptr) return nullptr;
    const Stored* stored = table.find(feature->Tag());
    if (stored == nullptr) throw Norvik::Error::Exception(bad_feature);
    return stored;
}

}  // namespace hx::dfo
