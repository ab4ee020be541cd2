// The stand-in's store of region features (local scale, move face, offset
// region, pattern, resize and replace face): the common start of filling a
// command's record from a feature, and the create and edit of features
// whose row is all their record holds.
#pragma once

#include "hxcore/error.h"
#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxpartdoc/part.h"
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

// A programmed answer first; then the command's check; the new feature of
// class `cls` lies on the body of the first seed face and keeps `row(*data)`
// (its tag in *made, when given).
template <typename Stored, typename Data, typename Check, typename Row>
int create_region_feature(hx::HostCall& call, hx::model::LoggedTable<Stored>& table, Data* data, Check check, Row row,
                          Norvik::OM::ClassId cls, const char* name, const char* what, tag_t* made = nullptr) {
    if (call.programmed()) return call.result<int>();
    if (data == nullptr) return ERROR_INTERNAL_CODE;
    if (const int code = check(*data); code != 0) return code;
    const tag_t body = ES_solid_ask_parent_body(data->region.seeds.faces[0]);
    const tag_t feature = hx::feature::create_feature(CONTEXT_ask_work_part(), {cls, name, {body}});
    if (feature == NULL_TAG) return ERROR_INTERNAL_CODE;
    table.put(feature, row(*data), what);
    if (made) *made = feature;
    return 0;
}

// The edit of a feature the table keeps: its row replaced by `row(*data)`.
template <typename Stored, typename Data, typename Check, typename Row>
int edit_region_feature(hx::HostCall& call, hx::model::LoggedTable<Stored>& table, Data* data, Check check, Row row,
                        int bad_feature, const char* what) {
    if (call.programmed()) return call.result<int>();
    if (data == nullptr || data->feature == nullptr || !table.has(data->feature->Tag())) return bad_feature;
    if (const int code = check(*data); code != 0) return code;
    table.put(data->feature->Tag(), row(*data), what);
    return 0;
}

}  // namespace hx::dfo
