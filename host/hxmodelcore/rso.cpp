// Rough offsets: the command record's services, the section preview and the
// features, whose inputs the stand-in keeps beside them (undoably) and
// mirrors into their parameters.
#include "hxmodelcore/rso.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_registry.h"
#include "hxcore/sm.h"
#include "hxentity/csys.h"
#include "hxentity/entity.h"
#include "hxfeature/frec_query.h"
#include "hxmath/wcs.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace Norvik {

// Registers the rough-offset parameter class and moves a feature's inputs between the command's
// record and two places. The parameters hold the expressions, settings and entity references,
// while a table by feature tag holds the offset entities themselves; create and edit write both,
// and RSO_init_data reads both back. Create, edit and the point preview pass the record through
// the same check before they make or change anything. The arrays that RSO_init_data and
// RSO_create_point allocate go back through RSO_reset_data and RSO_reset_point_info.
OM::AttributeId RSO_PARMS::offset_entitiesAttId{0, -1, -1};

OM::Object* RSO_PARMS::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) RSO_PARMS(memoryType, context) : nullptr;
}

namespace {

using namespace OM;

// Attribute codes of the rough offset's parameters: 0x80005601 on.
const ClassAttributeStruct attributes[] = {
    {&RSO_PARMSClassId, &RSO_PARMS::offset_entitiesAttId, "offset_entities", nullptr, nullptr, nullptr, {},
     {0, -1, -1}, 0x80005601, 0, static_cast<std::int32_t>(offsetof(RSO_PARMS, offset_entities)), OM_ATT_VARIABLE,
     OM_TYPE_TAG, OM_ARRAY_VARIABLE, 0, 0, 0, {}},
};

// The size callback must report the full derived class, because CreateCallback constructs an
// RSO_PARMS in place in the memory it is handed.
const hx::feature::ParmsClassRow rows[] = {
    {"Norvik::RSO_PARMS", &RSO_PARMSClassId, nullptr,
     {&RSO_PARMS::CreateCallback, [](void*) -> std::uint64_t { return sizeof(RSO_PARMS); }}},
};

// Runs during static initialisation. The class row goes in before the attributes that are attached
// to that class, and an attribute whose name is already found is not appended a second time.
const struct AtLoad {
    AtLoad() {
        const hx::feature::ParmsClassTable table{rows};
        for (const auto& d : attributes)
            if (hx::om::find_attribute(RSO_PARMSClassId, d.name) == nullptr) hx::om::append_attribute(RSO_PARMSClassId, &d);
    }
} at_load;

}  // namespace
}  // namespace Norvik

namespace {

// What a feature was made of.
struct Stored {
    std::vector<tag_t> entities;
};

struct RsoState {
    hx::model::LoggedTable<Stored> features;
};

RsoState& rso_state() {
    static RsoState s;
    return s;
}

const hx::StateRegistrar reset_rso{"rough offsets", [] { rso_state().features.clear(); }};

void put_text(RSO_expression_t& e, const char* text) { std::snprintf(e.text, RSO_TEXT_SIZE, "%s", text); }

// The text is a host block that must be freed here once copied. A null text becomes an empty
// string, and the value is asked from the expression separately, not parsed from the text.
void put_text_of(RSO_expression_t& e, tag_t exp) {
    char* text = EXP_ask_exp_str_of_exp(exp);
    put_text(e, text ? text : "");
    SM_free(text);
    EXP_ask_value_of_exp(exp, &e.value);
}

// Answers null for a null feature, for one without parameters and for another class, so callers
// test one pointer before the cast result is used.
Norvik::RSO_PARMS* parms_of(Norvik::FEATURE_RECORD* feature) {
    Norvik::FEATURE_PARMS* p = feature ? FREC_ask_parms_of_frec(feature) : nullptr;
    return p && OM_check_ptr_class(p, Norvik::RSO_PARMSClassId) ? static_cast<Norvik::RSO_PARMS*>(p) : nullptr;
}

// Judges the texts, not the value fields: each must be terminated within its buffer and evaluate,
// but the result is dropped, so a negative distance passes. Method and trimming run from 0 to 2,
// so a method of 3 gives RSO_ERR_BAD_VALUE; control is not tested.
int check(const RSO_data_t& d) {
    if (d.n_offset_entities <= 0 || d.offset_entities == nullptr) return RSO_ERR_NO_ENTITIES;
    if (hx::entity::find(d.csys) == nullptr) return RSO_ERR_NO_CSYS;
    const tag_t part = CONTEXT_ask_work_part();
    double value = 0;
    for (const RSO_expression_t* e : {&d.offset_distance, &d.offset_deviation, &d.stepover, &d.further[0], &d.further[1]})
        if (::strnlen(e->text, RSO_TEXT_SIZE) == RSO_TEXT_SIZE || EXP_ask_value_of_exp_str(part, e->text, &value) != 0)
            return RSO_ERR_BAD_VALUE;
    if (d.method < 0 || d.method > 2 || d.trimming < 0 || d.trimming > 2 || d.u_patches < 0) return RSO_ERR_BAD_VALUE;
    return 0;
}

// Writes the record into the parameters (undoably): new expressions for a
// new feature, edited ones for an edit.
void write_parms(Norvik::RSO_PARMS* p, const RSO_data_t& d, bool fresh) {
    // Logged before the first change, so that an undo can bring the old parameters back.
    Norvik::OM::OM__log(p);
    const tag_t part = CONTEXT_ask_work_part();
    const RSO_expression_t* texts[] = {&d.offset_distance, &d.offset_deviation, &d.stepover, &d.further[0],
                                       &d.further[1]};
    tag_t* exps[] = {&p->offset_distance, &p->offset_deviation, &p->stepover, &p->further[0], &p->further[1]};
    for (int i = 0; i < 5; ++i) {
        // An edit changes the existing expression in place and its tag stays the same. A slot that
        // is still NULL_TAG gets a new expression even in an edit. The two arrays above must keep
        // the same order, since index i pairs a text with its slot.
        if (fresh || *exps[i] == NULL_TAG)
            EXP_create_system_exp(part, texts[i]->text, exps[i]);
        else
            EXP_edit_exp(*exps[i], texts[i]->text);
    }
    p->csys = d.csys;
    p->method = d.method;
    p->control = d.control;
    p->u_patches = d.u_patches;
    p->trimming = d.trimming;
    OM_replace_tag_elems(p, Norvik::RSO_PARMS::offset_entitiesAttId, d.n_offset_entities, d.offset_references);
}

Stored stored_of(const RSO_data_t& d) { return {std::vector<tag_t>(d.offset_entities, d.offset_entities + d.n_offset_entities)}; }

void throw_on(int code) {
    if (code != 0) throw Norvik::Error::Exception(code);
}

}  // namespace

void RSO_init_data(Norvik::FEATURE_RECORD* feature, int mode, RSO_data_t* data, bool* first) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature, mode, data, first);
    if (data == nullptr) throw Norvik::Error::Exception(ERROR_INTERNAL_CODE);
    // This drops the array pointers without freeing them, so a record that has been used must go
    // through RSO_reset_data first.
    std::memset(static_cast<void*>(data), 0, sizeof *data);
    data->mode = mode;
    if (first) *first = false;
    if (feature == nullptr) {
        // These three get only a number and their texts stay empty, while the further two get only
        // a text and their values stay 0. Since check reads the texts, the caller has to fill the
        // first three before a create.
        data->offset_distance.value = 10;
        data->offset_deviation.value = 1;
        data->stepover.value = 2;
        put_text(data->further[0], "0.1");
        put_text(data->further[1], "0.5");
        return;
    }
    Norvik::RSO_PARMS* p = parms_of(feature);
    if (p == nullptr || !rso_state().features.has(feature->Tag())) throw Norvik::Error::Exception(RSO_ERR_BAD_FEATURE);
    data->feature = feature;
    const std::vector<tag_t>& entities = rso_state().features.find(feature->Tag())->entities;
    const int n = static_cast<int>(entities.size());
    // The extra byte keeps the request above zero for a feature without entities, so a null answer
    // can only mean a failed allocation.
    data->offset_entities = static_cast<tag_t*>(SM_alloc(entities.size() * sizeof(tag_t) + 1));
    data->offset_references = static_cast<tag_t*>(SM_calloc(entities.size() + 1, sizeof(tag_t)));
    if (data->offset_entities == nullptr || data->offset_references == nullptr) {
        // Gives back whichever of the two blocks was obtained and nulls both pointers before the
        // exception leaves.
        RSO_reset_data(data);
        throw Norvik::Error::Exception(ERROR_INTERNAL_CODE);
    }
    std::copy(entities.begin(), entities.end(), data->offset_entities);
    OM_ask_tags(p, Norvik::RSO_PARMS::offset_entitiesAttId, data->offset_references);
    data->n_offset_entities = n;
    put_text_of(data->offset_distance, p->offset_distance);
    put_text_of(data->offset_deviation, p->offset_deviation);
    put_text_of(data->stepover, p->stepover);
    put_text_of(data->further[0], p->further[0]);
    put_text_of(data->further[1], p->further[1]);
    data->csys = p->csys;
    data->method = p->method;
    data->control = p->control;
    data->u_patches = p->u_patches;
    data->trimming = p->trimming;
}

// Resetting a record only gives its arrays back: the host does not fail it.
const hx::GivesBack RSO_reset_data_gives_back{"RSO_reset_data"};

void RSO_reset_data(RSO_data_t* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (data == nullptr) return;
    SM_free(data->offset_entities);
    SM_free(data->offset_references);
    // Nulled so that a second reset does not free the same blocks again. The other fields keep
    // their values.
    data->offset_entities = data->offset_references = nullptr;
    data->n_offset_entities = 0;
}

void RSO_create_feature(RSO_data_t* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed()) return;
    if (data == nullptr) throw Norvik::Error::Exception(ERROR_INTERNAL_CODE);
    // Checked before the body and the feature are made, so a refused record leaves neither behind.
    throw_on(check(*data));
    const tag_t body = hx::entity::create_body(CONTEXT_ask_work_part(), true, 1);
    const tag_t feature =
        hx::feature::create_feature(CONTEXT_ask_work_part(), {Norvik::RSO_PARMSClassId, "Rough Offset", {body}});
    Norvik::RSO_PARMS* p = parms_of(hx::feature::record(feature));
    if (p == nullptr) throw Norvik::Error::Exception(ERROR_INTERNAL_CODE);
    write_parms(p, *data, true);
    rso_state().features.put(feature, stored_of(*data), "rough offset");
}

void RSO_edit_feature(RSO_data_t* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed()) return;
    if (data == nullptr) throw Norvik::Error::Exception(ERROR_INTERNAL_CODE);
    Norvik::RSO_PARMS* p = parms_of(data->feature);
    // A null feature also gives a null p, so the short circuit keeps its tag from being read.
    if (p == nullptr || !rso_state().features.has(data->feature->Tag())) throw Norvik::Error::Exception(RSO_ERR_BAD_FEATURE);
    // Must come before write_parms, which changes the expressions one after another and does not
    // validate them itself.
    throw_on(check(*data));
    write_parms(p, *data, false);
    rso_state().features.put(data->feature->Tag(), stored_of(*data), "rough offset");
}

tag_t RSO_create_wcs() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<tag_t>();
    double origin[3] = {}, matrix[9] = {};
    hx::wcs::ask(origin, matrix);
    return hx::entity::create_csys(CONTEXT_ask_work_part(), origin, matrix);
}

int RSO_issue_error(int code) {
    hx::HostCall call(HX_CALL_SITE(__func__), code);
    if (call.programmed()) return call.result<int>();
    return code;
}

// A failure answers 0: no patches.
const hx::AnswersOnFailure RSO_get_last_patch_count_on_failure{"RSO_get_last_patch_count", 0};

int RSO_get_last_patch_count() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    return 0;
}

void RSO_dbg_dump_data(const RSO_data_t* data, const char* heading) { hx::recorded<int>(HX_CALL_SITE(__func__), data, heading); }

void RSO_create_point(RSO_data_t* data, RSO_point_info_t* info) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, info);
    if (info == nullptr || data == nullptr) throw Norvik::Error::Exception(ERROR_INTERNAL_CODE);
    *info = RSO_point_info_t{0, nullptr};
    // The result was emptied above, before this return and before the check, so the caller sees a
    // count of 0 and no block if either one ends the call.
    if (call.programmed()) return;
    throw_on(check(*data));
    info->objects = static_cast<tag_t*>(SM_alloc(static_cast<std::size_t>(data->n_offset_entities) * sizeof(tag_t)));
    if (info->objects == nullptr) throw Norvik::Error::Exception(ERROR_INTERNAL_CODE);
    // One section object per offset entity, all in the work part, asked once.
    const tag_t part = CONTEXT_ask_work_part();
    for (int i = 0; i < data->n_offset_entities; ++i)
        info->objects[i] = hx::entity::create_point(part, {static_cast<double>(i), 0, 0});
    // Set last: if making a point throws, the count is still 0, and RSO_reset_point_info can free
    // the block because it does not look at the count.
    info->count = data->n_offset_entities;
}

void RSO_reset_point_info(RSO_point_info_t* info) {
    hx::HostCall call(HX_CALL_SITE(__func__), info);
    if (info == nullptr) return;
    SM_free(info->objects);
    *info = RSO_point_info_t{0, nullptr};
}

namespace hx::rso {
// Returns a copy, which later edits of the feature do not change.
std::vector<tag_t> entities_of(tag_t feature) {
    const Stored* s = rso_state().features.find(feature);
    return s ? s->entities : std::vector<tag_t>{};
}
}  // namespace hx::rso
