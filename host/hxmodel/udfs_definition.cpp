// User-defined feature definitions and instances in the part model: both are
// feature groups (hxfeature/frec_relations.h) whose extra data lives in
// undoable tables beside the groups, so one undo mark takes back a
// definition, a placement, an explode or a change of references whole.
#include "hxmodel/udfs_definition.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <span>
#include <cstring>
#include <string>
#include <vector>

#include "hxcore/om_attribute.h"
#include "hxcore/om_registry.h"
#include "hxcore/sm.h"
#include "hxcore/sm_texts.h"
#include "hxcore/user_name.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/frec_relations.h"
#include "hxpartdoc/part.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace Norvik {
// Keeps user-defined feature definitions and instances as feature groups plus two logged tables
// keyed by the group's tag, and registers the classes of their parameter objects at load. Creating
// or redefining a definition first copies and checks the caller's whole input, then makes or
// changes the group, then stores the data. Placing an instance takes the definition's members and
// references through a tag map and records the result in the same way. Queries hand out copies in
// allocated blocks, except for the FSET_exp records, which the state here keeps owning. An entry
// point that finds a programmed result on its HostCall answers with it and leaves the tables
// alone.
OM::ClassId UDFS_def_parmsClassId = 0;
OM::ClassId UDFS_ins_parmsClassId = 0;
// Zero means not registered yet: register_module_class() tests the cell and hands its address on
// as the class's id cell.
OM::ClassId UDFS_module_ext_parmsClassId = 0;
OM::ClassId UDFS_module_textClassId = 0;
OM::ClassId UDFS_module_tagsClassId = 0;
OM::AttributeId UDFS_def_parms::module_ext_objectAttId{0, -1, -1};
OM::AttributeId UDFS_module_ext_parms::prompt_targetAttId{0, -1, -1};
OM::AttributeId UDFS_module_ext_parms::target_tagsAttId{0, -1, -1};
OM::AttributeId UDFS_module_ext_parms::prompt_prefixAttId{0, -1, -1};
OM::AttributeId UDFS_module_ext_parms::prompt_suffixAttId{0, -1, -1};
OM::AttributeId UDFS_module_text::textAttId{0, -1, -1};
OM::AttributeId UDFS_module_tags::array_of_tagsAttId{0, -1, -1};

// Builds the object in memory the caller supplies, so that memory has to be at least as large as
// the class's size callback reports. Null memory gives null instead of a construction at address
// zero. The three callbacks below work the same way.
OM::Object* UDFS_def_parms::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) UDFS_def_parms(memoryType, context) : nullptr;
}
OM::Object* UDFS_module_ext_parms::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) UDFS_module_ext_parms(memoryType, context) : nullptr;
}
OM::Object* UDFS_module_text::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) UDFS_module_text(memoryType, context) : nullptr;
}
OM::Object* UDFS_module_tags::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) UDFS_module_tags(memoryType, context) : nullptr;
}
}  // namespace Norvik

namespace {

// Must name the same type that UDFS_def_parms::CreateCallback constructs, since the two are paired
// in the row below.
std::uint64_t def_parms_size(void*) { return sizeof(Norvik::UDFS_def_parms); }

const hx::feature::ParmsClassRow udfs_rows[] = {
    {"Norvik::UDFS_def_parms", &Norvik::UDFS_def_parmsClassId, "Norvik::FSET_parms",
     {&Norvik::UDFS_def_parms::CreateCallback, &def_parms_size}},
    {"Norvik::UDFS_ins_parms", &Norvik::UDFS_ins_parmsClassId, "Norvik::FSET_parms"},
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
using namespace Norvik::OM;
// Codes 0x80007701 on.
constexpr ClassAttributeStruct module_attribute(ClassId* cls, AttributeId* id, const char* name, std::uint32_t n,
                                                std::size_t offset, std::uint16_t type, bool variable) {
    // Builds one descriptor. For example, target_tags (n = 3, a variable tag attribute) gets code
    // 0x80007703, OM_ATT_VARIABLE and the OM_ARRAY_VARIABLE flag, while prompt_suffix (n = 5, a
    // string) gets 0x80007705 and OM_ATT_VARIABLE but no array flag. The numbers n run on across
    // the four tables below, so a new attribute needs one not yet used in any of them.
    return {cls, id, name, nullptr, nullptr, nullptr, {}, {0, -1, -1}, 0x80007700 + n,
            0, static_cast<std::int32_t>(offset), variable ? OM_ATT_VARIABLE : OM_ATT_PLAIN, type,
            static_cast<std::uint16_t>(variable && type != OM_TYPE_STRING ? OM_ARRAY_VARIABLE : 0), 0, 0, 0, {}};
}
using Norvik::UDFS_def_parms;
using Norvik::UDFS_module_ext_parms;
using Norvik::UDFS_module_tags;
using Norvik::UDFS_module_text;
const ClassAttributeStruct def_parms_attributes[] = {
    module_attribute(&Norvik::UDFS_def_parmsClassId, &UDFS_def_parms::module_ext_objectAttId, "module_ext_object", 1,
                     offsetof(UDFS_def_parms, module_ext_object), OM_TYPE_TAG, false),
};
const ClassAttributeStruct ext_attributes[] = {
    module_attribute(&Norvik::UDFS_module_ext_parmsClassId, &UDFS_module_ext_parms::prompt_targetAttId,
                     "prompt_target", 2, offsetof(UDFS_module_ext_parms, prompt_target), OM_TYPE_TAG, true),
    module_attribute(&Norvik::UDFS_module_ext_parmsClassId, &UDFS_module_ext_parms::target_tagsAttId, "target_tags",
                     3, offsetof(UDFS_module_ext_parms, target_tags), OM_TYPE_TAG, true),
    module_attribute(&Norvik::UDFS_module_ext_parmsClassId, &UDFS_module_ext_parms::prompt_prefixAttId,
                     "prompt_prefix", 4, offsetof(UDFS_module_ext_parms, prompt_prefix), OM_TYPE_STRING, true),
    module_attribute(&Norvik::UDFS_module_ext_parmsClassId, &UDFS_module_ext_parms::prompt_suffixAttId,
                     "prompt_suffix", 5, offsetof(UDFS_module_ext_parms, prompt_suffix), OM_TYPE_STRING, true),
};
const ClassAttributeStruct text_attributes[] = {
    module_attribute(&Norvik::UDFS_module_textClassId, &UDFS_module_text::textAttId, "text", 6,
                     offsetof(UDFS_module_text, text), OM_TYPE_STRING, true),
};
const ClassAttributeStruct tags_attributes[] = {
    module_attribute(&Norvik::UDFS_module_tagsClassId, &UDFS_module_tags::array_of_tagsAttId, "array_of_tags", 7,
                     offsetof(UDFS_module_tags, array_of_tags), OM_TYPE_TAG, true),
};
#pragma GCC diagnostic pop

void register_module_class(const char* name, ClassId* cell, std::uint32_t code,
                           std::span<const ClassAttributeStruct> attributes, ConstructCallback construct,
                           SizeCallback size) {
    // Makes a second registration of the same class a no-op.
    if (*cell != 0) return;
    hx::om::ClassSpec spec;
    spec.name = name;
    spec.id_cell = cell;
    spec.code = code;
    spec.parent = "Norvik::OM::TaggedObject";
    spec.schema = "Norvik::UDFS_module";
    // The specification keeps pointers to the descriptors, not copies, which is why the attribute
    // tables have static storage.
    for (const auto& d : attributes) spec.attributes.push_back(&d);
    spec.construct = construct;
    spec.size = size;
    hx::om::register_class(std::move(spec));
}

const struct UdfsAtLoad {
    UdfsAtLoad() {
        // The class rows come first: the attribute calls below use UDFS_def_parmsClassId, the cell
        // the first row points at.
        const hx::feature::ParmsClassTable classes{udfs_rows};
        // Each attribute is appended only when the class has none of that name, so an existing one
        // is not doubled.
        for (const auto& d : def_parms_attributes)
            if (hx::om::find_attribute(Norvik::UDFS_def_parmsClassId, d.name) == nullptr)
                hx::om::append_attribute(Norvik::UDFS_def_parmsClassId, &d);
        register_module_class("Norvik::UDFS_module_ext_parms", &Norvik::UDFS_module_ext_parmsClassId, 0x80000001,
                              ext_attributes, &UDFS_module_ext_parms::CreateCallback,
                              [](void*) -> std::uint64_t { return sizeof(UDFS_module_ext_parms); });
        register_module_class("Norvik::UDFS_module_text", &Norvik::UDFS_module_textClassId, 0x80000002,
                              text_attributes, &UDFS_module_text::CreateCallback,
                              [](void*) -> std::uint64_t { return sizeof(UDFS_module_text); });
        register_module_class("Norvik::UDFS_module_tags", &Norvik::UDFS_module_tagsClassId, 0x80000003,
                              tags_attributes, &UDFS_module_tags::CreateCallback,
                              [](void*) -> std::uint64_t { return sizeof(UDFS_module_tags); });
    }
} udfs_at_load;

// An input expression as the definition keeps it.
struct InputExpression {
    int kind = UDFS_EXP_PLAIN;
    // Not owned. read_input() checks that it belongs to a live expression when the definition is
    // made, but it is not checked again while it is stored.
    Norvik::EXP_generic* expression = nullptr;
    std::string prompt;
    // Filled only for UDFS_EXP_OPTIONS; empty for the other kinds.
    std::vector<std::string> options;
    // Kept for every kind, although UDFS_ask_definition() hands them out only for UDFS_EXP_RANGE.
    std::string min, max;
    int real = 0;
};

struct Reference {
    tag_t object = NULL_TAG;
    std::string prompt;
    // read_input() sets 0; UDFS_ask_definition() hands out one such byte per reference.
    char flag = 0;
};

struct DefinitionData {
    std::string name;
    std::vector<InputExpression> expressions;
    std::vector<Reference> references;
    bool allow_explode = true;
};

struct InstanceData {
    // The tag of the definition's group. Its table entry may be missing, so the explode functions
    // test the lookup before using it.
    tag_t definition = NULL_TAG;
    std::string preview_file;
    std::vector<tag_t> references;  // one per definition reference, NULL_TAG where unmapped
};

struct UdfsState {
    hx::model::LoggedTable<DefinitionData> definitions;
    hx::model::LoggedTable<InstanceData> instances;
    // The FSET_exp records handed out, per definition, rebuilt when asked.
    std::map<tag_t, std::vector<std::unique_ptr<Norvik::FSET_exp>>> handed_out;
    // This and the next two are plain values, not logged tables, so taking back an undo mark does
    // not restore them.
    int target_layer = -1;
    bool copy_rules = true;
    UDFS_rpo_menu_fn rpo_menu = nullptr;
};

UdfsState& udfs_state() {
    // Made on first use, so static initialisers can reach it whatever order they run in.
    static UdfsState s;
    return s;
}

// Assigning a whole new state also puts the layer back to -1, copy rules back to on and the menu
// back to null, and destroys the handed-out FSET_exp records.
const hx::StateRegistrar reset_udfs{"user-defined feature definitions", [] { udfs_state() = UdfsState{}; }};

using hx::feature::live_tag;

const DefinitionData* definition_data(FEATURE_RECORD_p_t frec) {
    // Going through live_tag() keeps a feature that is no longer live from matching a table entry.
    // The result points at the table's own data, so anything needed from it should be read before
    // that entry is put again or erased.
    const tag_t tag = live_tag(frec);
    return tag != NULL_TAG ? udfs_state().definitions.find(tag) : nullptr;
}

const InstanceData* instance_data(FEATURE_RECORD_p_t frec) {
    const tag_t tag = live_tag(frec);
    return tag != NULL_TAG ? udfs_state().instances.find(tag) : nullptr;
}

bool copy_text(const std::string& text, char* out, std::size_t size) {
    // The terminator has to fit as well: a size of 5 takes at most 4 characters. On refusal
    // nothing is written, so out keeps what it held.
    if (text.size() >= size) return false;
    std::memcpy(out, text.c_str(), text.size() + 1);
    return true;
}

// The caller's input, checked and copied before anything changes: live
// features of one part, live expressions, non-null references.
struct DefinitionInput {
    // Stays NULL_TAG when no features are given; UDFS_create_def() then uses the work part.
    tag_t part = NULL_TAG;
    std::vector<tag_t> features;
    DefinitionData data;
};

// Stops at the first bad item and returns false with input partly filled, so callers must drop it.
// Nothing in the model has been changed by then.
bool read_input(FEATURE_RECORD_p_t* features, int num_features, UDFS_exp_t** exps, int num_exps,
                const tag_t* ref_tags, char** ref_prompts, int num_refs, DefinitionInput* input) {
    if (num_features < 0 || num_exps < 0 || num_refs < 0) return false;
    // A null array is accepted as long as its count is zero.
    if ((num_features > 0 && features == nullptr) || (num_exps > 0 && exps == nullptr) ||
        (num_refs > 0 && ref_tags == nullptr))
        return false;
    for (int i = 0; i < num_features; ++i) {
        const tag_t f = live_tag(features[i]);
        if (f == NULL_TAG) return false;
        const tag_t part = hx::feature::part_of(features[i]);
        // The first feature fixes the part; a later one from another part refuses the whole input.
        if (input->part != NULL_TAG && part != input->part) return false;
        input->part = part;
        // Repeated features are dropped and the order of first appearance is kept: tags 4, 6, 4
        // become 4, 6.
        if (std::find(input->features.begin(), input->features.end(), f) == input->features.end())
            input->features.push_back(f);
    }
    for (int i = 0; i < num_exps; ++i) {
        const UDFS_exp_t* e = exps[i];
        if (e == nullptr || EXP_ask_exp_of_object(e->expression) == NULL_TAG) return false;
        // Relies on UDFS_EXP_PLAIN being the lowest kind and UDFS_EXP_RANGE the highest; a kind
        // added outside that span would be refused here.
        if (e->kind < UDFS_EXP_PLAIN || e->kind > UDFS_EXP_RANGE) return false;
        // strnlen() stops at the field's size, so a fixed field filled to its last byte without a
        // terminator is not read past its end.
        InputExpression kept{e->kind, e->expression, std::string(e->prompt, strnlen(e->prompt, sizeof e->prompt)), {},
                             std::string(e->min, strnlen(e->min, sizeof e->min)),
                             std::string(e->max, strnlen(e->max, sizeof e->max)), e->real};
        // The kind is part of the loop condition, so options are ignored for other kinds, and a
        // negative count gives none. A null option text refuses the input.
        for (int k = 0; e->kind == UDFS_EXP_OPTIONS && k < e->num_options; ++k) {
            if (e->options == nullptr || e->options[k] == nullptr) return false;
            kept.options.emplace_back(e->options[k]);
        }
        input->data.expressions.push_back(std::move(kept));
    }
    for (int i = 0; i < num_refs; ++i) {
        // Unlike features, repeated references are kept, since instances store one entry per
        // definition reference by position.
        if (ref_tags[i] == NULL_TAG) return false;
        // Prompts are optional, both as an array and one by one; a missing one becomes an empty
        // text.
        const char* prompt = ref_prompts && ref_prompts[i] ? ref_prompts[i] : "";
        input->data.references.push_back({ref_tags[i], prompt, 0});
    }
    return true;
}

// Frees blocks handed out before a later one could not be had.
void free_texts(char** texts, int count) {
    // The block may still be null when an earlier allocation failed; the count is then ignored.
    for (int i = 0; texts != nullptr && i < count; ++i) SM_free(texts[i]);
    SM_free(texts);
}

// A host record of the expression, its option values included; null when
// a block cannot be had (nothing left allocated).
UDFS_exp_t* exp_record(const InputExpression& e) {
    auto* r = static_cast<UDFS_exp_t*>(SM_alloc(sizeof(UDFS_exp_t)));
    if (r == nullptr) return nullptr;
    // Zeroing leaves options null and num_options 0, so the record is already valid for
    // UDFS_free_exp() if building stops early.
    std::memset(r, 0, sizeof *r);
    r->kind = e.kind;
    r->expression = e.expression;
    r->real = e.real;
    copy_text(e.prompt, r->prompt, sizeof r->prompt);
    copy_text(e.min, r->min, sizeof r->min);
    copy_text(e.max, r->max, sizeof r->max);
    if (e.options.empty()) return r;
    // One slot more than needed: 3 options give 4 pointers, and the zeroed last one stays null as
    // an end mark.
    r->options = static_cast<char**>(SM_alloc(sizeof(char*) * (e.options.size() + 1)));
    if (r->options == nullptr) {
        SM_free(r);
        return nullptr;
    }
    std::memset(r->options, 0, sizeof(char*) * (e.options.size() + 1));
    for (std::size_t k = 0; k < e.options.size(); ++k) {
        r->options[k] = static_cast<char*>(SM_alloc(256));
        if (r->options[k] == nullptr) {
            // Only the slots before k hold blocks, so the count is set to k before the record is
            // freed: a failure at k = 2 frees options 0 and 1.
            r->num_options = static_cast<int>(k);
            UDFS_free_exp(r);
            return nullptr;
        }
        copy_text(e.options[k], r->options[k], 256);
    }
    r->num_options = static_cast<int>(e.options.size());
    return r;
}

std::vector<tag_t> members_of(tag_t group) {
    // An unknown group gives an empty list, and members whose record is gone are left out. Counts
    // taken from this list are therefore of live members.
    const hx::feature::Group* g = hx::feature::group_of(group);
    std::vector<tag_t> live;
    if (g != nullptr)
        for (tag_t m : g->members)
            if (hx::feature::record(m) != nullptr) live.push_back(m);
    return live;
}

}  // namespace

void UDFS_free_exp(UDFS_exp_t* exp) {
    hx::HostCall call(HX_CALL_SITE(__func__), exp);
    // Null is allowed, which UDFS_get_def_info() relies on: after a failed exp_record() its list
    // ends in a null.
    if (exp == nullptr) return;
    // num_options has to match the slots really filled, as each one counted here is freed.
    for (int k = 0; exp->options != nullptr && k < exp->num_options; ++k) SM_free(exp->options[k]);
    SM_free(exp->options);
    SM_free(exp);
}
const hx::GivesBack udfs_free_exp_gives_back{"UDFS_free_exp"};

FEATURE_RECORD_p_t UDFS_create_def(FEATURE_RECORD_p_t* features, int num_features, UDFS_exp_t** exps, int num_exps,
                                   const tag_t* ref_tags, char** ref_prompts, int num_refs, const char* name,
                                   int allow_explode) {
    hx::HostCall call(HX_CALL_SITE(__func__), features, num_features, exps, num_exps, ref_tags, ref_prompts, num_refs, name,
                      allow_explode);
    // The programmed result is a tag, which is turned into a record here because the function
    // answers with one.
    if (call.programmed()) return hx::feature::record(call.result<tag_t>());
    if (name == nullptr || name[0] == '\0') return nullptr;
    DefinitionInput input;
    // Everything is checked and copied before make_group(), so bad input leaves no group behind.
    if (!read_input(features, num_features, exps, num_exps, ref_tags, ref_prompts, num_refs, &input)) return nullptr;
    // Without features there is no part to take over, so the definition goes into the work part.
    if (input.part == NULL_TAG) input.part = CONTEXT_ask_work_part();
    tag_t definition = NULL_TAG;
    if (hx::feature::make_group(input.part, name, input.features, false, &definition,
                                Norvik::UDFS_def_parmsClassId) != 0)
        return nullptr;
    input.data.name = name;
    input.data.allow_explode = allow_explode != 0;
    // The table is keyed by the new group's tag, so this has to follow make_group(). The data is
    // moved away, which is why the event below uses the name argument.
    udfs_state().definitions.put(definition, std::move(input.data), "user-defined feature definition");
    // Counts distinct features, after read_input() has dropped repeats.
    hx::journal().add_event("udf.defined", std::vector<std::string>{name, std::to_string(input.features.size())});
    return hx::feature::record(definition);
}

int UDFS_redefine_def(FEATURE_RECORD_p_t definition, FEATURE_RECORD_p_t* features, int num_features,
                      UDFS_exp_t** exps, int num_exps, const tag_t* ref_tags, char** ref_prompts, int num_refs,
                      int allow_explode) {
    hx::HostCall call(HX_CALL_SITE(__func__), definition, features, num_features, exps, num_exps, ref_tags, ref_prompts, num_refs,
                      allow_explode);
    if (call.programmed()) return call.result<int>();
    // Also serves as the check that the feature is a live definition; its name is needed further
    // down.
    const DefinitionData* old = definition_data(definition);
    if (old == nullptr) return UDFS_ERR_NO_DEFINITION_FEATURE;
    DefinitionInput input;
    if (!read_input(features, num_features, exps, num_exps, ref_tags, ref_prompts, num_refs, &input))
        return UDFS_ERR_BAD_INPUT;
    std::vector<Norvik::FEATURE_RECORD*> records;
    for (tag_t f : input.features) records.push_back(hx::feature::record(f));
    // The group changes before the table does: when the members are refused, the stored
    // expressions, references and explode option remain the old ones.
    if (int status = FSET_replace_members(definition, records.data(), static_cast<int>(records.size())); status != 0)
        return status;
    // The name is not among the arguments, so it is carried over; put() replaces the whole entry
    // and would otherwise leave it empty.
    input.data.name = old->name;
    input.data.allow_explode = allow_explode != 0;
    udfs_state().definitions.put(definition->Tag(), std::move(input.data), "user-defined feature definition");
    return 0;
}

int UDFS_get_def_info(FEATURE_RECORD_p_t definition, UDFS_exp_t*** exps, int* num_exps, tag_t** ref_tags,
                      char*** ref_prompts, int* num_refs, int* num_features, char** name, int* allow_explode) {
    hx::HostCall call(HX_CALL_SITE(__func__), definition, exps, num_exps, ref_tags, ref_prompts, num_refs, num_features, name,
                      allow_explode);
    // Outputs are cleared before anything can return, so on an error the caller sees null and
    // zero, not old values. Each output may itself be null when it is not wanted.
    if (exps) *exps = nullptr;
    if (num_exps) *num_exps = 0;
    if (ref_tags) *ref_tags = nullptr;
    if (ref_prompts) *ref_prompts = nullptr;
    if (num_refs) *num_refs = 0;
    if (num_features) *num_features = 0;
    if (name) *name = nullptr;
    if (allow_explode) *allow_explode = 0;
    if (call.programmed()) return call.result<int>();
    const DefinitionData* d = definition_data(definition);
    if (d == nullptr) return UDFS_ERR_NO_DEFINITION_FEATURE;
    std::vector<UDFS_exp_t*> records;
    std::vector<tag_t> tags;
    std::vector<std::string> prompts;
    for (const Reference& r : d->references) {
        tags.push_back(r.object);
        prompts.push_back(r.prompt);
    }
    // The blocks are collected in locals and passed to the caller only once all of them exist, so
    // a failure hands out nothing.
    UDFS_exp_t** exp_block = nullptr;
    tag_t* tag_block = nullptr;
    char** prompt_block = nullptr;
    char* name_copy = nullptr;
    bool ok = true;
    // Stops after the first record that cannot be made; that null stays last in the list, and the
    // clean-up below passes it on.
    for (std::size_t i = 0; ok && exps != nullptr && i < d->expressions.size(); ++i) {
        records.push_back(exp_record(d->expressions[i]));
        ok = records.back() != nullptr;
    }
    ok = ok && hx::copy_to_block(records, exps ? &exp_block : nullptr) == static_cast<int>(records.size());
    // A short count means the block could not be had. Once ok is false, the remaining copies are
    // skipped and their pointers stay null.
    ok = ok && (!ref_tags || hx::copy_to_block(tags, &tag_block) == static_cast<int>(tags.size()));
    ok = ok && (!ref_prompts || hx::copy_texts_to_block(prompts, &prompt_block) == static_cast<int>(prompts.size()));
    // Made last, so whenever ok is false this copy is null and needs no freeing below.
    ok = ok && (!name || (name_copy = SM_string_copy(d->name.c_str())) != nullptr);
    if (!ok) {
        // exp_block only holds pointers to these records, so the records are freed one by one and
        // the block separately.
        for (UDFS_exp_t* r : records) UDFS_free_exp(r);
        SM_free(exp_block);
        SM_free(tag_block);
        free_texts(prompt_block, static_cast<int>(prompts.size()));
        return UDFS_ERR_NO_MEMORY;
    }
    if (exps) *exps = exp_block;
    if (num_exps) *num_exps = static_cast<int>(records.size());
    if (ref_tags) *ref_tags = tag_block;
    if (ref_prompts) *ref_prompts = prompt_block;
    if (num_refs) *num_refs = static_cast<int>(tags.size());
    // Counted from the group now, so members lost since the definition was made are not included.
    if (num_features) *num_features = static_cast<int>(members_of(definition->Tag()).size());
    if (name) *name = name_copy;
    if (allow_explode) *allow_explode = d->allow_explode ? 1 : 0;
    return 0;
}

int UDFS_ask_definition(FEATURE_RECORD_p_t definition, tag_t** references, char*** prompts, int* num_refs,
                        char** flags, Norvik::FSET_exp*** exps, int* num_exps) {
    hx::HostCall call(HX_CALL_SITE(__func__), definition, references, prompts, num_refs, flags, exps, num_exps);
    if (references) *references = nullptr;
    if (prompts) *prompts = nullptr;
    if (num_refs) *num_refs = 0;
    if (flags) *flags = nullptr;
    if (exps) *exps = nullptr;
    if (num_exps) *num_exps = 0;
    if (call.programmed()) return call.result<int>();
    // An instance is answered through its definition: the references and prompts returned are the
    // definition's, not the objects the instance was mapped to. UDFS_ask_udf_references() gives
    // those.
    if (const InstanceData* inst = instance_data(definition)) definition = hx::feature::record(inst->definition);
    const DefinitionData* d = definition_data(definition);
    if (d == nullptr) return UDFS_ERR_NO_DEFINITION_FEATURE;
    std::vector<tag_t> tags;
    std::vector<std::string> names;
    std::vector<char> flag_bytes;
    for (const Reference& r : d->references) {
        tags.push_back(r.object);
        names.push_back(r.prompt);
        flag_bytes.push_back(r.flag);
    }
    std::vector<Norvik::FSET_exp*> pointers;
    if (exps != nullptr) {
        // Keyed by the definition's tag even when an instance was asked, so instances of one
        // definition share a list, and asking through one ends the pointers given out through
        // another.
        std::vector<std::unique_ptr<Norvik::FSET_exp>>& kept = udfs_state().handed_out[definition->Tag()];
        kept.clear();
        for (std::size_t i = 0; i < d->expressions.size(); ++i) {
            const InputExpression& e = d->expressions[i];
            std::unique_ptr<Norvik::FSET_exp> made;
            // The record's class follows the kind: options and ranges get their own subclass with
            // the extra data, and a plain expression gets the base record.
            if (e.kind == UDFS_EXP_OPTIONS) {
                auto option = std::make_unique<Norvik::FSET_exp_option>();
                option->define_values = e.options;
                made = std::move(option);
            } else if (e.kind == UDFS_EXP_RANGE) {
                auto range = std::make_unique<Norvik::FSET_exp_range>();
                range->real = e.real;
                made = std::move(range);
            } else {
                made = std::make_unique<Norvik::FSET_exp>();
            }
            Norvik::FSET_exp& f = *made;
            // Moving the unique_ptr does not move the record, so the reference taken above stays
            // valid after the list takes ownership.
            kept.push_back(std::move(made));
            f.exp = e.expression;
            const tag_t exp = EXP_ask_exp_of_object(e.expression);
            if (char* var = EXP_ask_var_name_of_exp(exp)) {
                // The name comes in a block of its own, which is freed once it has been copied
                // into the record.
                copy_text(var, f.exp_name, sizeof f.exp_name);
                SM_free(var);
            }
            // The value is read from the expression at the time of asking, unlike the option and
            // range texts, which were stored with the definition.
            EXP_ask_value_of_exp(exp, &f.define_value);
            if (e.kind == UDFS_EXP_RANGE) {
                copy_text(e.min, f.low_end, sizeof f.low_end);
                copy_text(e.max, f.high_end, sizeof f.high_end);
            }
            pointers.push_back(&f);
        }
    }
    tag_t* tag_block = nullptr;
    char** name_block = nullptr;
    char* flag_block = nullptr;
    Norvik::FSET_exp** exp_block = nullptr;
    const int n = static_cast<int>(tags.size());
    const bool ok = (!references || hx::copy_to_block(tags, &tag_block) == n) &&
                    (!prompts || hx::copy_texts_to_block(names, &name_block) == n) &&
                    (!flags || hx::copy_to_block(flag_bytes, &flag_block) == n) &&
                    hx::copy_to_block(pointers, exps ? &exp_block : nullptr) == static_cast<int>(pointers.size());
    if (!ok) {
        SM_free(tag_block);
        free_texts(name_block, n);
        SM_free(flag_block);
        // Frees only the array of pointers; the FSET_exp records stay in the state until the next
        // ask or a reset.
        SM_free(exp_block);
        return UDFS_ERR_NO_MEMORY;
    }
    if (references) *references = tag_block;
    if (prompts) *prompts = name_block;
    if (flags) *flags = flag_block;
    if (num_refs) *num_refs = n;
    if (exps) *exps = exp_block;
    if (num_exps) *num_exps = static_cast<int>(pointers.size());
    return 0;
}

int UDFS_ask_udf_features(FEATURE_RECORD_p_t udf, int* count, FEATURE_RECORD_p_t** features) {
    hx::HostCall call(HX_CALL_SITE(__func__), udf, count, features);
    if (count) *count = 0;
    if (features) *features = nullptr;
    if (call.programmed()) return call.result<int>();
    // Definitions and instances are both groups, so either kind is accepted and its live members
    // are listed.
    if (definition_data(udf) == nullptr && instance_data(udf) == nullptr) return UDFS_ERR_NO_DEFINITION_FEATURE;
    if (count == nullptr || features == nullptr) return UDFS_ERR_BAD_INPUT;
    std::vector<Norvik::FEATURE_RECORD*> records;
    for (tag_t m : members_of(udf->Tag())) records.push_back(hx::feature::record(m));
    if (hx::copy_to_block(records, features) != static_cast<int>(records.size())) return UDFS_ERR_NO_MEMORY;
    *count = static_cast<int>(records.size());
    return 0;
}

int UDFS_collapse_references(int count, const tag_t* references, char** names, int* unique_count, tag_t** unique,
                             char*** unique_names) {
    hx::HostCall call(HX_CALL_SITE(__func__), count, references, names, unique_count, unique, unique_names);
    if (unique_count) *unique_count = 0;
    if (unique) *unique = nullptr;
    if (unique_names) *unique_names = nullptr;
    if (call.programmed()) return call.result<int>();
    // unique and unique_count are required; names and unique_names may be null.
    if (count < 0 || (count > 0 && references == nullptr) || unique_count == nullptr || unique == nullptr)
        return UDFS_ERR_BAD_INPUT;
    std::vector<tag_t> tags;
    std::vector<std::string> kept_names;
    for (int i = 0; i < count; ++i) {
        // The first appearance wins, with its name: references 7, 9, 7 named A, B, C give 7, 9
        // named A, B.
        if (std::find(tags.begin(), tags.end(), references[i]) != tags.end()) continue;
        tags.push_back(references[i]);
        kept_names.emplace_back(names && names[i] ? names[i] : "");
    }
    const int n = static_cast<int>(tags.size());
    if (hx::copy_to_block(tags, unique) != n) return UDFS_ERR_NO_MEMORY;
    if (unique_names && hx::copy_texts_to_block(kept_names, unique_names) != n) {
        // The first block is already in the caller's hands, so it is freed and cleared before the
        // error is returned.
        SM_free(*unique);
        *unique = nullptr;
        return UDFS_ERR_NO_MEMORY;
    }
    *unique_count = n;
    return 0;
}

FEATURE_RECORD_p_t UDFS_create_inst_feature(FEATURE_RECORD_p_t definition, const char* preview_file,
                                            Norvik::OM_tag_map* map, Norvik::OM::ClassId class_id) {
    hx::HostCall call(HX_CALL_SITE(__func__), definition, preview_file, map, class_id);
    if (call.programmed()) return hx::feature::record(call.result<tag_t>());
    const DefinitionData* d = definition_data(definition);
    if (d == nullptr || map == nullptr || !hx::feature::is_parms_class(class_id)) return nullptr;
    // A class other than UDFS_ins_parms is accepted only if it derives from it: the loop climbs
    // the parents and ends at 0 when UDFS_ins_parms is not among them.
    if (class_id != Norvik::UDFS_ins_parmsClassId) {
        Norvik::OM::ClassId c = class_id;
        while (c != 0 && c != Norvik::UDFS_ins_parmsClassId) c = hx::feature::parms_class_parent(c);
        if (c == 0) return nullptr;
    }
    std::vector<tag_t> copies;
    tag_t part = NULL_TAG;
    // The features have to be copied already; this only collects what the map gives for each
    // member. A member without a live copy is skipped, so an instance may hold fewer features than
    // its definition.
    for (tag_t f : members_of(definition->Tag())) {
        const tag_t copy = OM_lookup_in_tag_map(map, f);
        if (hx::feature::record(copy) == nullptr) continue;
        // Taken afresh for each copy, so the group is made in the part of the last one found.
        part = hx::feature::part_of(hx::feature::record(copy));
        copies.push_back(copy);
    }
    // With no live copy there is no part and nothing to group.
    if (copies.empty()) return nullptr;
    InstanceData instance{definition->Tag(), preview_file ? preview_file : "", {}};
    // Pushed for every reference, mapped or not, so that position i here keeps matching reference
    // i of the definition.
    for (const Reference& r : d->references) instance.references.push_back(OM_lookup_in_tag_map(map, r.object));
    tag_t made = NULL_TAG;
    if (hx::feature::make_group(part, d->name, copies, false, &made, class_id) != 0) return nullptr;
    udfs_state().instances.put(made, std::move(instance), "user-defined feature instance");
    hx::journal().add_event("udf.placed", std::vector<std::string>{d->name, std::to_string(copies.size())});
    return hx::feature::record(made);
}

int UDFS_explode_udf(FEATURE_RECORD_p_t instance) {
    hx::HostCall call(HX_CALL_SITE(__func__), instance);
    if (call.programmed()) return call.result<int>();
    const InstanceData* inst = instance_data(instance);
    if (inst == nullptr) return UDFS_ERR_NO_INSTANCE;
    const DefinitionData* d = udfs_state().definitions.find(inst->definition);
    // A definition that is no longer in the table does not block the explode; only a stored
    // refusal does.
    if (d != nullptr && !d->allow_explode) return UDFS_ERR_NO_EXPLODE;
    // Read before the feature is deleted, as both the table entry and the deletion need it.
    const tag_t tag = instance->Tag();
    udfs_state().instances.erase(tag, "user-defined feature instance");
    hx::feature::delete_feature(tag);
    return 0;
}

int UDFS_ask_explode_option(FEATURE_RECORD_p_t instance) {
    hx::HostCall call(HX_CALL_SITE(__func__), instance);
    if (call.programmed()) return call.result<int>();
    const InstanceData* inst = instance_data(instance);
    if (inst == nullptr) return 0;
    const DefinitionData* d = udfs_state().definitions.find(inst->definition);
    // Three answers: 1 when exploding is allowed, -1 when the definition forbids it, and 0 when
    // there is no instance or no definition to ask.
    return d == nullptr ? 0 : d->allow_explode ? 1 : -1;
}

FEATURE_RECORD_p_t UDFS_ask_definition_of_instance(FEATURE_RECORD_p_t instance) {
    hx::HostCall call(HX_CALL_SITE(__func__), instance);
    const InstanceData* inst = instance_data(instance);
    return inst ? hx::feature::record(inst->definition) : nullptr;
}

int UDFS_replace_parents(FEATURE_RECORD_p_t instance, Norvik::OM_tag_map* map, const tag_t* references, int count) {
    hx::HostCall call(HX_CALL_SITE(__func__), instance, map, references, count);
    if (call.programmed()) return call.result<int>();
    const InstanceData* inst = instance_data(instance);
    // A feature group edited as one keeps no reference list: only its
    // members' parents move.
    const bool group = inst == nullptr && hx::feature::live(instance) != nullptr && FSET_frec_is_a_group(instance);
    if (inst == nullptr && !group) return UDFS_ERR_NO_INSTANCE;
    if (map == nullptr || count < 0 || (count > 0 && references == nullptr)) return UDFS_ERR_BAD_INPUT;
    // Works on a copy, so the table is untouched until put() at the end. For a plain group the
    // copy is empty and is not stored.
    InstanceData changed = inst != nullptr ? *inst : InstanceData{};
    std::vector<std::pair<tag_t, std::vector<tag_t>>> parents;
    const std::vector<tag_t> features = members_of(instance->Tag());
    // Notes each live member's parents up front; the replacements below change these lists, not
    // the model.
    for (tag_t f : features) parents.emplace_back(f, hx::feature::parents_of(f));
    for (int i = 0; i < count; ++i) {
        const tag_t replacement = OM_lookup_in_tag_map(map, references[i]);
        // A reference the map does not know keeps its place in the instance and in the parents.
        if (replacement == NULL_TAG) continue;
        std::replace(changed.references.begin(), changed.references.end(), references[i], replacement);
        // The same substitution is made in each member's parent list, so the features and the
        // instance's references stay in step.
        for (auto& [feature, list] : parents) std::replace(list.begin(), list.end(), references[i], replacement);
    }
    // Check every feature's new parents before the first is changed, so a
    // refusal leaves the instance as it was.
    std::vector<std::pair<tag_t, std::vector<tag_t>>> before;
    for (auto& [feature, list] : parents) {
        // The old list is read just before it is overwritten, so before covers every feature
        // touched so far.
        before.emplace_back(feature, hx::feature::parents_of(feature));
        if (int status = hx::feature::set_parents(feature, list); status != 0) {
            // Sets back every list noted so far, the refused feature's included: a refusal at the
            // third feature restores three lists. The instance's table entry has not been changed
            // at this point.
            for (auto& [f, old] : before) hx::feature::set_parents(f, old);
            return status;
        }
    }
    if (!group) udfs_state().instances.put(instance->Tag(), std::move(changed), "user-defined feature references");
    return 0;
}

int UDFS_replace_ref_reference(FEATURE_RECORD_p_t instance, tag_t old_ref, tag_t new_ref) {
    hx::HostCall call(HX_CALL_SITE(__func__), instance, old_ref, new_ref);
    if (call.programmed()) return call.result<int>();
    const InstanceData* inst = instance_data(instance);
    if (inst == nullptr) return UDFS_ERR_NO_INSTANCE;
    // NULL_TAG marks an unmapped reference and cannot be replaced this way. That case, an equal
    // pair and an object the instance does not use all succeed without a change.
    if (old_ref == NULL_TAG || old_ref == new_ref ||
        std::find(inst->references.begin(), inst->references.end(), old_ref) == inst->references.end())
        return 0;
    Norvik::OM_tag_map* map = OM_create_tag_map();
    OM_insert_into_tag_map(map, old_ref, new_ref);
    int status = 0;
    try {
        // A map with a single pair reuses the full replacement, parents and refusal handling
        // included.
        status = UDFS_replace_parents(instance, map, &old_ref, 1);
    } catch (...) {
        // The map belongs to this function, so it is deleted on the way out of an exception too.
        OM_delete_object(map);
        throw;
    }
    OM_delete_object(map);
    return status;
}

int UDFS_ask_udf_references(FEATURE_RECORD_p_t instance, int* count, tag_t** references) {
    hx::HostCall call(HX_CALL_SITE(__func__), instance, count, references);
    if (count) *count = 0;
    if (references) *references = nullptr;
    if (call.programmed()) return call.result<int>();
    const InstanceData* inst = instance_data(instance);
    if (inst == nullptr) return UDFS_ERR_NO_INSTANCE;
    if (count == nullptr || references == nullptr) return UDFS_ERR_BAD_INPUT;
    // Hands out the stored list as it is, NULL_TAG entries included, so positions still match the
    // definition's references.
    if (hx::copy_to_block(inst->references, references) != static_cast<int>(inst->references.size()))
        return UDFS_ERR_NO_MEMORY;
    *count = static_cast<int>(inst->references.size());
    return 0;
}

int UDFS_ask_target_layer() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    // -1 until UDFS_set_target_layer() is called, and again after a reset.
    return udfs_state().target_layer;
}

void UDFS_set_target_layer(int layer) {
    // The layer is stored as given, without a range check.
    hx::HostCall call(HX_CALL_SITE(__func__), layer);
    udfs_state().target_layer = layer;
}

// Answered by hx::recorded() alone, without reading the target layer or other state here. The same
// holds for UDFS_invoke_on_modify() and the group of functions after it.
logical UDFS_use_original_layer() { return hx::recorded<logical>(HX_CALL_SITE(__func__)); }

void UDFS_set_copy_rule(logical copy_rules) {
    hx::HostCall call(HX_CALL_SITE(__func__), copy_rules);
    udfs_state().copy_rules = copy_rules != 0;
}

void UDFS_set_rpo_menu(UDFS_rpo_menu_fn menu) {
    hx::HostCall call(HX_CALL_SITE(__func__), menu);
    udfs_state().rpo_menu = menu;
}

int UDFS_invoke_on_modify(FEATURE_RECORD_p_t instance) { return hx::recorded<int>(HX_CALL_SITE(__func__), instance); }

void UDFS_copyDefExpUpfront(Norvik::FSET_exp** exps, int count) {
    hx::recorded<void>(HX_CALL_SITE(__func__), exps, count);
}
void UDFS_editCopiedDefExpForUpdateDeform(UDFS_exp_data_t* data) { hx::recorded<void>(HX_CALL_SITE(__func__), data); }
void UDFS_resetDefDataToOriginalExp(Norvik::FSET_exp** exps) { hx::recorded<void>(HX_CALL_SITE(__func__), exps); }
void UDFS_cleanupDefDataVector(logical keep) { hx::recorded<void>(HX_CALL_SITE(__func__), keep); }
void UDFS_insertNewExpIntoCopyMap(Norvik::OM_tag_map* map) { hx::recorded<void>(HX_CALL_SITE(__func__), map); }
int UDFS_change_expression_cb(Norvik::OM_tag_map* map, void* expression_data) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), map, expression_data);
}
void UDFS_copy_curves(tag_t* curves, int count, Norvik::OM_tag_map* map) {
    hx::recorded<void>(HX_CALL_SITE(__func__), curves, count, map);
}
void UDFS_copy_rule(Norvik::OM::Object* definition_part, FEATURE_RECORD_p_t instance, Norvik::OM_tag_map* map,
                    Norvik::OM::Set* curves) {
    hx::recorded<void>(HX_CALL_SITE(__func__), definition_part, instance, map, curves);
}
void UDFS_massage_rpo_zv_rules(FEATURE_RECORD_p_t instance) { hx::recorded<void>(HX_CALL_SITE(__func__), instance); }

FEATURE_RECORD_p_t UDFS_ask_position_feature(FEATURE_RECORD_p_t instance) {
    hx::HostCall call(HX_CALL_SITE(__func__), instance);
    // Without a programmed result the answer is null; the instance's data is not consulted.
    return call.programmed() ? hx::feature::record(call.result<tag_t>()) : nullptr;
}

namespace hx::udf {

RuleRequest& rule_request() {
    // One shared request, handed out by reference: whoever changes it changes it for every reader
    // until the next reset.
    static RuleRequest request;
    return request;
}

namespace {
const hx::StateRegistrar reset_rule_request{"rule-language placement request", [] { rule_request() = RuleRequest{}; }};
}  // namespace

bool copy_rules() { return udfs_state().copy_rules; }
UDFS_rpo_menu_fn rpo_menu() { return udfs_state().rpo_menu; }

std::string definition_name(tag_t definition) {
    // The record is checked first, so a definition whose feature is gone gives an empty name even
    // if the table still has an entry.
    const DefinitionData* d = hx::feature::record(definition) ? udfs_state().definitions.find(definition) : nullptr;
    return d ? d->name : "";
}

bool is_instance(tag_t feature) { return hx::feature::record(feature) != nullptr && udfs_state().instances.has(feature); }

tag_t find_definition(tag_t part, const std::string& name) {
    auto same = [](const std::string& a, const std::string& b) {
        // The length test has to come first, as std::equal() reads as many characters from b as a
        // has. "Boss" matches "BOSS" but not "Boss1".
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return std::tolower(x) == std::tolower(y); });
    };
    // Goes through the definitions of all parts, and the first match in the table's order wins.
    // Names are not checked for uniqueness when a definition is made, so two in one part may share
    // a name.
    for (const auto& [tag, d] : udfs_state().definitions.rows()) {
        Norvik::FEATURE_RECORD* f = hx::feature::record(tag);
        // Entries whose feature has no record are passed over, as they have no part to compare.
        if (f != nullptr && hx::feature::part_of(f) == part && same(d.name, name)) return tag;
    }
    return NULL_TAG;
}

}  // namespace hx::udf
