// Sweep services: the sweep parameter classes, the application record made
// from a feature and given back, the write-back of its expression texts and
// the recorded display, snapshot and construction calls.
#include "hxmodel/sweep.h"

#include <algorithm>
#include <cstddef>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>

#include "hxcore/om_attribute.h"
#include "hxcore/om_object.h"
#include "hxcore/om_registry.h"
#include "hxcore/tag.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxentity/entity_query.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/cmerr.h"
#include "hxmath/math_records.h"
#include "hxmodel/udf.h"
#include "hxpartdoc/exp.h"
#include "hxundo/undo_log.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace Norvik {

// Keeps a sweep feature's data in two places, its parameter object and a map entry keyed by the
// feature's tag, and moves it between them and an editing record. configure fills both places;
// SWEEP__ask_editing_ap merges them into a heap record; SWEEP__edit_exps writes the record's texts
// into the expressions and SWEEP__update_values then reads the numbers back. The edit ends in
// SWEEP__free_ap or sweep_edit_menu_cleanup, which release the record. Many entry points open a
// HostCall and return its programmed answer before doing their own work, while others just hand
// their arguments to hx::recorded.
OM::ClassId SWEEP_based_parmsClassId = 0, SWEEP_extruded_parmsClassId = 0, SWEEP_revolved_parmsClassId = 0,
            SWEEP_swept_parmsClassId = 0, SWEEP_cable_parmsClassId = 0;
// The attribute tables below hold the addresses of these ids and of the class ids, not their
// values, so the tables can be written down before anything is registered.
OM::AttributeId SWEEP_based_parms::guideAttId{0, -1, -1}, SWEEP_based_parms::latrl_labelsAttId{0, -1, -1},
    SWEEP_based_parms::tolAttId{0, -1, -1}, SWEEP_based_parms::section_grefAttId{0, -1, -1},
    SWEEP_based_parms::guide_grefAttId{0, -1, -1}, SWEEP_extruded_parms::smart_dirAttId{0, -1, -1},
    SWEEP_revolved_parms::smart_dirAttId{0, -1, -1};

// Builds the object in memory the caller supplies, so nothing is allocated here and null memory
// gives null. The constructors are protected, which makes these static callbacks the way for
// outside code to get an object.
OM::Object* SWEEP_based_parms::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) SWEEP_based_parms(memoryType, context) : nullptr;
}
OM::Object* SWEEP_extruded_parms::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) SWEEP_extruded_parms(memoryType, context) : nullptr;
}
OM::Object* SWEEP_revolved_parms::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) SWEEP_revolved_parms(memoryType, context) : nullptr;
}

namespace {

using namespace OM;
using P = SWEEP_based_parms;

// Attribute codes of the sweep parameters: 0x80001501 on.
constexpr ClassAttributeStruct attribute(ClassId* cls, AttributeId* id, const char* name, std::uint32_t n,
                                         std::size_t offset, std::uint16_t type, bool variable,
                                         std::uint16_t fixed_length = 0) {
    // The codes must stay distinct over the three tables: n runs 1 to 5 for the base, 6 for
    // extruded and 7 for revolved, so the revolved smart_dir gets 0x80001507. For a variable
    // attribute the fixed_length argument is ignored and OM_ARRAY_VARIABLE takes its place.
    return {cls, id, name, nullptr, nullptr, nullptr, {}, {0, -1, -1}, 0x80001500 + n, 0,
            static_cast<std::int32_t>(offset), variable ? OM_ATT_VARIABLE : OM_ATT_PLAIN, type,
            variable ? OM_ARRAY_VARIABLE : fixed_length, 0, 0, 0, {}};
}

// Every row ties a name to a member's offset and type, so a change to a member's type or array
// length in the class must be made here too; the 4 of "tol" matches double tol[4]. The tables have
// static storage because add_attributes hands out the addresses of their rows.
const ClassAttributeStruct based_attributes[] = {
    attribute(&SWEEP_based_parmsClassId, &P::guideAttId, "guide", 1, offsetof(P, guide), OM_TYPE_INT, false),
    attribute(&SWEEP_based_parmsClassId, &P::latrl_labelsAttId, "latrl_labels", 2, offsetof(P, latrl_labels),
              OM_TYPE_INT, true),
    attribute(&SWEEP_based_parmsClassId, &P::tolAttId, "tol", 3, offsetof(P, tol), OM_TYPE_REAL, false, 4),
    attribute(&SWEEP_based_parmsClassId, &P::section_grefAttId, "section_gref", 4, offsetof(P, section_gref),
              OM_TYPE_TAG, true),
    attribute(&SWEEP_based_parmsClassId, &P::guide_grefAttId, "guide_gref", 5, offsetof(P, guide_gref), OM_TYPE_TAG,
              true),
};
const ClassAttributeStruct extruded_attributes[] = {
    attribute(&SWEEP_extruded_parmsClassId, &SWEEP_extruded_parms::smart_dirAttId, "smart_dir", 6,
              offsetof(SWEEP_extruded_parms, smart_dir), OM_TYPE_TAG, false),
};
const ClassAttributeStruct revolved_attributes[] = {
    attribute(&SWEEP_revolved_parmsClassId, &SWEEP_revolved_parms::smart_dirAttId, "smart_dir", 7,
              offsetof(SWEEP_revolved_parms, smart_dir), OM_TYPE_TAG, false),
};

// The size must be that of the class the paired CreateCallback constructs, since the placement new
// there writes a whole object into the memory it is given.
std::uint64_t based_size(void*) { return sizeof(SWEEP_based_parms); }
std::uint64_t extruded_size(void*) { return sizeof(SWEEP_extruded_parms); }
std::uint64_t revolved_size(void*) { return sizeof(SWEEP_revolved_parms); }

const hx::feature::ParmsClassRow based_rows[] = {
    {"Norvik::SWEEP_based_parms", &SWEEP_based_parmsClassId, nullptr, {&P::CreateCallback, &based_size}},
};
// Swept and cable have no C++ class of their own: they use the base callback and the base size,
// and objects of the two differ by class id only. A member added for one of them needs its own
// class, callback and size function.
const hx::feature::ParmsClassRow derived_rows[] = {
    {"Norvik::SWEEP_extruded_parms", &SWEEP_extruded_parmsClassId, "Norvik::SWEEP_based_parms",
     {&SWEEP_extruded_parms::CreateCallback, &extruded_size}},
    {"Norvik::SWEEP_revolved_parms", &SWEEP_revolved_parmsClassId, "Norvik::SWEEP_based_parms",
     {&SWEEP_revolved_parms::CreateCallback, &revolved_size}},
    {"Norvik::SWEEP_swept_parms", &SWEEP_swept_parmsClassId, "Norvik::SWEEP_based_parms",
     {&P::CreateCallback, &based_size}},
    {"Norvik::SWEEP_cable_parms", &SWEEP_cable_parmsClassId, "Norvik::SWEEP_based_parms",
     {&P::CreateCallback, &based_size}},
};

// An attribute whose name the class already has is skipped, so running this again does not append
// it twice. The address of the table row is passed on, not a copy.
void add_attributes(ClassId cls, std::span<const ClassAttributeStruct> table) {
    for (const auto& d : table)
        if (hx::om::find_attribute(cls, d.name) == nullptr) hx::om::append_attribute(cls, &d);
}

// The base class takes its attributes before it has subclasses.
const struct AtLoad {
    // add_attributes takes the class id by value, so the table that registers a class has to be
    // constructed before the call that uses its id. Running as a static constructor, this also
    // relies on standing below the tables and ids of this file, which are initialised in order of
    // definition.
    AtLoad() {
        const hx::feature::ParmsClassTable based{based_rows};
        add_attributes(SWEEP_based_parmsClassId, based_attributes);
        const hx::feature::ParmsClassTable derived{derived_rows};
        add_attributes(SWEEP_extruded_parmsClassId, extruded_attributes);
        add_attributes(SWEEP_revolved_parmsClassId, revolved_attributes);
    }
} at_load;

}  // namespace
}  // namespace Norvik

namespace {

// The map is a local static, so it is built at first use, even if that happens during static
// initialisation. Inserting into a std::map does not move its other elements, so pointers handed
// out by hx::sweep::stored survive new features.
std::map<tag_t, hx::sweep::Stored>& store() {
    static std::map<tag_t, hx::sweep::Stored> s;
    return s;
}
// Clearing the map ends the life of every entry, so no pointer from hx::sweep::stored may be kept
// across this reset.
const hx::StateRegistrar reset_store{"sweep features", [] { store().clear(); }};

// Folds three cases into one null answer: no feature record, no parameters, and parameters of a
// class that is not a sweep. Callers therefore need a single test.
Norvik::SWEEP_based_parms* sweep_parms(const Norvik::FEATURE_RECORD* frec) {
    return frec ? hx::sweep::parms_of(frec->Tag()) : nullptr;
}

// Null stands both for an empty list and for a failed allocation. Callers that must keep count and
// block in step take the count from the block, not from the vector. The block belongs to the
// caller, who gives it back with SM_free.
tag_t* tag_block(const std::vector<tag_t>& tags) {
    if (tags.empty()) return nullptr;
    auto* block = static_cast<tag_t*>(SM_alloc(tags.size() * sizeof(tag_t)));
    if (block) std::copy(tags.begin(), tags.end(), block);
    return block;
}

// "name=formula" of the expression in a new text block, null for none.
char* text_of(tag_t exp) {
    if (exp == NULL_TAG) return nullptr;
    char* assignment = nullptr;
    EXP_ask_assignment_of_exp(exp, &assignment, false);
    // The block has the full SWEEP_TEXT_SIZE however short the text is, which leaves room for a
    // longer formula to be written in place; 1023 characters and the terminator fit. If no
    // assignment came back, the zeroed block reads as an empty text, which SWEEP__edit_exps skips.
    auto* text = static_cast<char*>(SM_calloc(SWEEP_TEXT_SIZE, 1));
    if (text && assignment) std::snprintf(text, SWEEP_TEXT_SIZE, "%s", assignment);
    SM_free(assignment);
    return text;
}

// An absent expression counts as 0, so a caller that must tell "none" from a real zero has to look
// at the tag.
double value_of(tag_t exp) {
    double value = 0;
    if (exp != NULL_TAG) EXP_ask_value_of_exp(exp, &value);
    return value;
}

// Refreshes the numbers alone; the texts in the record stay as they are, including any that have
// been changed but not yet written back.
void read_values(const Norvik::SWEEP_based_parms* parms, SWEEP__ap_s* record) {
    for (int i = 0; i < 2; ++i) {
        record->limits[i] = value_of(parms->limit_exps[i]);
        record->offsets[i] = value_of(parms->offset_exps[i]);
    }
    record->taper_angle = value_of(parms->taper_exp);
}

// A profile of one string of the objects, null for none.
CMP_profile_s* profile_of(const std::vector<tag_t>& objects) {
    if (objects.empty()) return nullptr;
    auto* profile = static_cast<CMP_profile_s*>(SM_calloc(1, sizeof(CMP_profile_s)));
    if (profile == nullptr) return nullptr;
    hx::undo::Untracked scratch;  // the record's working copy, not a change of the model
    try {
        // The objects go in as one single string, and 0 means success. Any other status falls
        // through to the release below and gives null, the same answer as for an empty list.
        if (hx::profile::append_strings(profile, {objects}, "sweep profile") == 0) return profile;
    } catch (...) {
        SM_free(profile);  // the profile's lists went back with the failed edit
        throw;
    }
    SM_free(profile);
    return nullptr;
}

// Frees the old block first, so section_curves must be null or a block of the SM allocator when
// this is called, never an uninitialised pointer. The count comes from the new block and is 0 if
// that could not be allocated. The section profile is not rebuilt.
void read_sections(const hx::sweep::Stored& stored, SWEEP__ap_s* record) {
    SM_free(record->section_curves);
    record->section_curves = tag_block(stored.sections);
    record->section_count = record->section_curves ? static_cast<int>(stored.sections.size()) : 0;
}

// Works on a half-filled record too, provided the members not yet set are null. That is why
// SWEEP__ask_editing_ap starts from zeroed memory.
void release_record(SWEEP__ap_s* record, int heap) {
    if (record == nullptr) return;
    SM_free(record->section_curves);
    SM_free(record->guide_curves);
    for (int i = 0; i < 2; ++i) {
        SM_free(record->limit_texts[i]);
        SM_free(record->offset_texts[i]);
    }
    SM_free(record->taper_text);
    SM_free(record->cut_data);
    {
        hx::undo::Untracked scratch;  // giving back the working profiles is no change of the model either
        // A profile is given back in two steps: first the lists it holds, here, then its own block
        // below. The other order would read the lists out of freed memory.
        if (record->section_profile) CMP_free_cmp_profile(record->section_profile);
        if (record->guide_profile) CMP_free_cmp_profile(record->guide_profile);
    }
    SM_free(record->section_profile);
    SM_free(record->guide_profile);
    // With any `heap` other than 1 the record belongs to the caller, so it is emptied instead of
    // freed. Its pointers are then null, and a second release finds nothing to free.
    if (heap == 1)
        SM_free(record);
    else
        *record = SWEEP__ap_s{};
}

// Expects a zeroed record, since read_sections frees what section_curves points to and members
// without a source are left alone. The caller has already checked that the feature is a sweep.
void fill_editing_record(Norvik::FEATURE_RECORD* frec, Norvik::SWEEP_based_parms* parms, SWEEP__ap_s* r) {
    // operator[] adds an empty entry for a sweep that has none, so after this call
    // hx::sweep::stored finds the feature. Such an entry has no curves or faces, no cut, and the
    // default guide flags.
    const hx::sweep::Stored& stored = store()[frec->Tag()];
    r->feature = frec;
    r->type = parms->type;
    // This is the way back from configure, which multiplies all four by part_to_kernel. The two
    // loops must cover the same elements, or a tolerance would change its scale between being set
    // and being edited.
    for (int i = 0; i < 4; ++i) r->tolerances[i] = parms->tol[i] * qxsfac.kernel_to_part;  // stored in kernel lengths
    r->option_flags = parms->option_flags;
    r->limit_flags = parms->limit_flags;
    read_sections(stored, r);
    r->guide_curves = tag_block(stored.guides);
    r->guide_count = r->guide_curves ? static_cast<int>(stored.guides.size()) : 0;
    r->guide_snapshot_flags = stored.guide_flags;
    r->section_profile = profile_of(stored.sections);
    r->guide_profile = profile_of(stored.guides);
    r->solid_section = 1;
    // At most two faces are taken, the size of the record's array. With one stored face, the
    // second element keeps the zero from the allocation.
    for (std::size_t i = 0; i < 2 && i < stored.trim_faces.size(); ++i) r->trim_faces[i] = stored.trim_faces[i];
    for (int i = 0; i < 2; ++i) {
        r->limit_texts[i] = text_of(parms->limit_exps[i]);
        r->offset_texts[i] = text_of(parms->offset_exps[i]);
    }
    r->taper_text = text_of(parms->taper_exp);
    read_values(parms, r);
    std::copy(parms->direction, parms->direction + 3, r->direction);
    std::copy(parms->revolution_point, parms->revolution_point + 3, r->axis_point);
    // Both classes have a smart_dir, but each declares it itself and the base has none, so the
    // class must be known before the cast. For swept and cable parameters direction_tag stays
    // zero.
    if (hx::om::is_subclass(parms->ClassId(), Norvik::SWEEP_extruded_parmsClassId))
        r->direction_tag = static_cast<Norvik::SWEEP_extruded_parms*>(parms)->smart_dir;
    else if (hx::om::is_subclass(parms->ClassId(), Norvik::SWEEP_revolved_parmsClassId))
        r->direction_tag = static_cast<Norvik::SWEEP_revolved_parms*>(parms)->smart_dir;
    // The presence of this block is what marks the section as a cut: SWEEP__ask_cut_condition
    // tests the pointer, not the contents, which are all zero at this point.
    if (stored.cut) r->cut_data = static_cast<SWEEP_cut_data_s*>(SM_calloc(1, sizeof(SWEEP_cut_data_s)));
    r->mode = SWEEP_MODE_EDIT;
}

}  // namespace

SWEEP__ap_s* SWEEP__ask_editing_ap(Norvik::FEATURE_RECORD* frec, void* reserved, logical* flag, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, reserved, flag, error);
    if (flag) *flag = false;
    if (error) *error = 0;
    if (call.programmed()) return call.result<SWEEP__ap_s*>();
    Norvik::SWEEP_based_parms* parms = sweep_parms(frec);
    // A null feature record ends here as well. A null answer with *error still 0 comes from the
    // allocation below instead, so callers should test the pointer and not the error alone.
    if (parms == nullptr) {
        if (error) *error = SWEEP_ERR_NOT_A_SWEEP;
        return nullptr;
    }
    // The memory must be zeroed: if filling throws, release_record walks all the owned pointers,
    // and those not reached yet have to be null.
    auto* r = static_cast<SWEEP__ap_s*>(SM_calloc(1, sizeof(SWEEP__ap_s)));
    if (r == nullptr) return nullptr;
    try {
        fill_editing_record(frec, parms, r);
    } catch (...) {
        release_record(r, 1);  // a failed query gives back what was made so far
        throw;
    }
    return r;
}

// The names are listed in the order in which the function hands its arguments to HostCall; keep
// the two in step when a parameter is added or moved.
const hx::ParameterNames editing_ap_names{"SWEEP__ask_editing_ap", {"frec", "reserved", "flag", "error"}};

int SWEEP__init_ap(int type, SWEEP__ap_s* record) {
    hx::HostCall call(HX_CALL_SITE(__func__), type, record);
    if (call.programmed()) return call.result<int>();
    // The assignment that follows overwrites the record without freeing anything, because a fresh
    // stack record holds no valid pointers. A record that already owns blocks must go through
    // SWEEP__free_ap with `heap` 0 first.
    if (record == nullptr) return 1;
    *record = SWEEP__ap_s{};
    record->type = type;
    // These are the same four values FeatureSpec starts with, in part lengths like the rest of the
    // record, so no factor is applied. The mode is left at 0, which is SWEEP_MODE_CREATE.
    const double tolerances[4] = {0.01, 0.5, 0.02, 0.01};
    std::copy(tolerances, tolerances + 4, record->tolerances);
    record->solid_section = 1;
    return 0;
}

int SWEEP__free_ap(int reserved, int heap, void* unused, SWEEP__ap_s* record) {
    hx::HostCall call(HX_CALL_SITE(__func__), reserved, heap, unused, record);
    if (call.programmed()) return call.result<int>();
    release_record(record, heap);
    return 0;
}
// It only gives back the blocks and lists the record holds (the record too
// with `heap` 1): the host does not fail that.
const hx::GivesBack SWEEP__free_ap_gives_back{"SWEEP__free_ap"};

// The record is released with `heap` 1, so it must be null or come from SWEEP__ask_editing_ap; one
// set up on the stack by SWEEP__init_ap must not be passed. `flag`, `frec` and `parms` are
// recorded but not used otherwise.
int sweep_edit_menu_cleanup(int error, logical flag, Norvik::FEATURE_RECORD* frec, Norvik::SWEEP_based_parms* parms,
                            SWEEP__ap_s* record, int* mark, logical undo) {
    hx::HostCall call(HX_CALL_SITE(__func__), error, flag, frec, parms, record, mark, undo);
    if (call.programmed()) return call.result<int>();
    if (error != 0) CMERR_print_error(error);
    // The undo takes place only if it is asked for and there is a mark that is not 0, so a caller
    // that never set a mark can pass 0 or null.
    if (undo && mark && *mark != 0) CMERR_undo_and_delete_mark(mark);
    SWEEP__free_ap(0, 1, nullptr, record);
    return 0;
}

// *error is cleared before the call is handed on, so a caller that reads it without a failure
// finds 0.
int SWEEP__set_default_profile(logical creating, SWEEP__ap_s* record, int* error) {
    if (error) *error = 0;
    return hx::recorded<int>(HX_CALL_SITE(__func__), creating, record, error);
}
int SWEEP__check_default_ext_dir(SWEEP__ap_s* record) { return hx::recorded<int>(HX_CALL_SITE(__func__), record); }

// Writes texts to expressions and nothing else: the record's numbers are stale afterwards until
// SWEEP__update_values reads them again.
int SWEEP__edit_exps(Norvik::FEATURE_RECORD* frec, SWEEP__ap_s* record, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, record, error);
    if (error) *error = 0;
    if (call.programmed()) return call.result<int>();
    Norvik::SWEEP_based_parms* parms = sweep_parms(frec);
    if (parms == nullptr || record == nullptr) {
        if (error) *error = SWEEP_ERR_NOT_A_SWEEP;
        return SWEEP_ERR_NOT_A_SWEEP;
    }
    // The order decides which refusal is reported: both limits, then the taper, then both offsets.
    // If the taper is refused, both limits have already been written and the offsets are not
    // tried; taking the limits back is up to the caller's undo mark.
    const std::pair<tag_t, const char*> edits[] = {
        {parms->limit_exps[0], record->limit_texts[0]}, {parms->limit_exps[1], record->limit_texts[1]},
        {parms->taper_exp, record->taper_text},         {parms->offset_exps[0], record->offset_texts[0]},
        {parms->offset_exps[1], record->offset_texts[1]},
    };
    for (const auto& [exp, text] : edits) {
        // A missing expression or an empty text means "leave it alone", not "set to zero". This
        // lets a feature without offsets pass through with null tags and texts.
        if (exp == NULL_TAG || text == nullptr || text[0] == '\0') continue;
        if (const int status = EXP_edit_exp(exp, text)) {
            if (error) *error = status;
            return status;
        }
    }
    return 0;
}
const hx::ParameterNames edit_exps_names{"SWEEP__edit_exps", {"frec", "record", "error"}};

int SWEEP__update_values(SWEEP__ap_s* record, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), record, error);
    if (error) *error = 0;
    if (call.programmed()) return call.result<int>();
    // A record of a new sweep has no feature and therefore no expressions; it keeps its numbers
    // and the call still answers 0.
    if (record && sweep_parms(record->feature)) read_values(sweep_parms(record->feature), record);
    return 0;
}
const hx::ParameterNames update_values_names{"SWEEP__update_values", {"record", "error"}};

// Both outputs are optional, and neither is written when the feature is not a sweep. An angle of 0
// can also mean that there is no taper expression; *exp is then NULL_TAG.
int SWEEP_ask_taper(Norvik::FEATURE_RECORD* frec, double* angle, tag_t* exp) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, angle, exp);
    if (call.programmed()) return call.result<int>();
    const Norvik::SWEEP_based_parms* parms = sweep_parms(frec);
    if (parms == nullptr) return SWEEP_ERR_NOT_A_SWEEP;
    if (angle) *angle = value_of(parms->taper_exp);
    if (exp) *exp = parms->taper_exp;
    return 0;
}

// As with the taper, a missing offset reads as 0 and shows itself only by a NULL_TAG in `exps`. On
// an error both arrays are left as they were.
int SWEEP_ask_offsets(Norvik::FEATURE_RECORD* frec, double offsets[2], tag_t exps[2]) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, offsets, exps);
    if (call.programmed()) return call.result<int>();
    const Norvik::SWEEP_based_parms* parms = sweep_parms(frec);
    if (parms == nullptr) return SWEEP_ERR_NOT_A_SWEEP;
    for (int i = 0; i < 2; ++i) {
        if (offsets) offsets[i] = value_of(parms->offset_exps[i]);
        if (exps) exps[i] = parms->offset_exps[i];
    }
    return 0;
}

tag_t SWEEP__ask_parm_profiles(int kind, const Norvik::SWEEP_based_parms* parms) {
    hx::HostCall call(HX_CALL_SITE(__func__), kind, parms);
    if (call.programmed()) return call.result<tag_t>();
    if (parms == nullptr) return NULL_TAG;
    // The strings are kept per feature, not in the parameters, so the way leads from the
    // parameters to their owner and from its tag to the map. An owner that is not a feature record
    // makes the cast null and ends in NULL_TAG.
    const auto* owner = dynamic_cast<const Norvik::FEATURE_RECORD*>(OM_ask_subobject_owner(parms));
    const hx::sweep::Stored* found = owner ? hx::sweep::stored(owner->Tag()) : nullptr;
    if (found == nullptr) return NULL_TAG;
    const hx::sweep::Stored& stored = *found;
    // Every kind but 5 selects the sketch strings here; the test on the next line then turns away
    // kinds other than 5 and 8. A new kind has to be added in both places.
    const std::vector<tag_t>& strings = kind == 5 ? stored.curve_strings : stored.sketch_strings;
    if ((kind != 5 && kind != 8) || strings.empty()) return NULL_TAG;
    tag_t list = NULL_TAG;
    KI_crlist(KI_LIST_TYPE_TAGS, &list);
    // Positions in a kernel list count from 1, so the whole vector is written starting at the
    // first element.
    KI_pttgli(list, 1, static_cast<int>(strings.size()), strings.data());
    return list;
}

logical SWEEP_has_section_builders(Norvik::FEATURE_RECORD* frec) { return hx::recorded<logical>(HX_CALL_SITE(__func__), frec); }
logical DELETE_CM_has_deleted_parent(Norvik::FEATURE_RECORD* frec) { return hx::recorded<logical>(HX_CALL_SITE(__func__), frec); }

logical SWEEP_is_a_cut_frec(Norvik::FEATURE_RECORD* frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    return frec && hx::sweep::stored(frec->Tag()) && hx::sweep::stored(frec->Tag())->cut;
}

int SWEEP_ask_trimmed_frefs(Norvik::FEATURE_RECORD* frec, int* count, tag_t faces[2]) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, count, faces);
    if (count) *count = 0;
    if (call.programmed()) return call.result<int>();
    const hx::sweep::Stored* stored = frec ? hx::sweep::stored(frec->Tag()) : nullptr;
    if (stored == nullptr) return SWEEP_ERR_NOT_A_SWEEP;
    // Callers provide room for two faces, so a longer stored list is cut: three stored faces give
    // a count of 2. The count is answered even when `faces` is null.
    const int n = static_cast<int>(std::min<std::size_t>(2, stored->trim_faces.size()));
    for (int i = 0; i < n && faces; ++i) faces[i] = stored->trim_faces[i];
    if (count) *count = n;
    return 0;
}
const hx::ParameterNames trimmed_frefs_names{"SWEEP_ask_trimmed_frefs", {"frec", "count", "faces"}};

int SWEEP_set_trimmed_frefs(Norvik::FEATURE_RECORD* frec, int count, const tag_t faces[2]) {
    // The faces are passed on by value, so the call holds tags and not the caller's pointer.
    // faces[0] is read whenever `faces` is not null, whatever the count, and faces[1] only for a
    // count above 1.
    return hx::recorded<int>(HX_CALL_SITE(__func__), frec, count, faces ? faces[0] : NULL_TAG,
                             faces && count > 1 ? faces[1] : NULL_TAG);
}

int SWEEP_edit_str_object(SWEEP__ap_s** record, int* response) {
    hx::HostCall call(HX_CALL_SITE(__func__), record, response);
    int result = 0;
    if (call.programmed())
        result = call.result<int>();
    else if (response)
        *response = -2;  // the editor's OK
    // There is no early return for a programmed answer: the section curves are read again in
    // either case, since the feature's strings may have changed during the call. The old block is
    // freed, so pointers taken from section_curves before the call are no longer valid.
    SWEEP__ap_s* r = record ? *record : nullptr;
    if (r && r->feature && hx::sweep::stored(r->feature->Tag())) read_sections(*hx::sweep::stored(r->feature->Tag()), r);
    return result;
}
const hx::ParameterNames edit_str_object_names{"SWEEP_edit_str_object", {"record", "response"}};

int SWEEP__ask_cmp_snapshot(Norvik::FEATURE_RECORD* frec, CMP_profile_s* guide, int mode, int* loop_count,
                            int* guide_count, tag_t** guide_curves, int* flags, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, guide, mode, loop_count, guide_count, guide_curves, flags, error);
    if (error) *error = 0;
    if (call.programmed()) return call.result<int>();
    if (frec == nullptr) {
        // A new sweep: the snapshot of the profile's first string.
        const auto strings = hx::profile::strings_of(guide);
        const std::vector<tag_t> curves = strings.empty() ? std::vector<tag_t>{} : strings[0];
        // For a new sweep the two counts measure different things: with strings of 3 and 2 curves,
        // *guide_count is 3, the curves of the first string, and *loop_count is 2, the strings.
        tag_t* block = tag_block(curves);
        if (guide_curves) {
            // *guide_curves is an input as well: it must be null or a block of the SM allocator,
            // because the old snapshot is freed before the new one takes its place. Without a
            // place to put it, the new block is released again below.
            SM_free(*guide_curves);
            *guide_curves = block;
        } else {
            SM_free(block);
        }
        if (guide_count) *guide_count = block ? static_cast<int>(curves.size()) : 0;
        if (loop_count) *loop_count = static_cast<int>(strings.size());
        if (flags) *flags = SWEEP_GUIDE_DIRECTION_KNOWN;
        return 0;
    }
    const hx::sweep::Stored* stored = hx::sweep::stored(frec->Tag());
    if (stored == nullptr) {
        if (error) *error = SWEEP_ERR_NOT_A_SWEEP;
        return SWEEP_ERR_NOT_A_SWEEP;
    }
    // For an existing feature `guide` and `mode` play no part; the curves and flags come from what
    // is stored for it, and the loop count is 1.
    if (guide_curves) {
        SM_free(*guide_curves);
        *guide_curves = tag_block(stored->guides);
    }
    if (guide_count) *guide_count = static_cast<int>(stored->guides.size());
    if (loop_count) *loop_count = 1;
    if (flags) *flags = stored->guide_flags;
    return 0;
}
const hx::ParameterNames snapshot_names{
    "SWEEP__ask_cmp_snapshot",
    {"frec", "guide", "mode", "loop_count", "guide_count", "guide_curves", "flags", "error"}};

logical sweep_ask_update_status(Norvik::FEATURE_RECORD* frec, int* error) {
    if (error) *error = 0;
    return hx::recorded<logical>(HX_CALL_SITE(__func__), frec, error);
}
const hx::ParameterNames update_status_names{"sweep_ask_update_status", {"frec", "error"}};

int SWEEP__cleanup_suppress_frec(Norvik::FEATURE_RECORD* frec, int mode, int* error) {
    if (error) *error = 0;
    return hx::recorded<int>(HX_CALL_SITE(__func__), frec, mode, error);
}

int SECTION_set_tolerances(tag_t section, double chaining, double distance) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), section, chaining, distance);
}

// Answers the record's axis point and the fixed vector (1, 0, 0). Without a record the point is
// the origin. The outputs are optional and are not among the arguments handed to HostCall.
int SWEEP_display_offset1_dir(const SWEEP__ap_s* record, double point[3], double vector[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), record);
    if (call.programmed()) return call.result<int>();
    for (int i = 0; i < 3; ++i) {
        if (point) point[i] = record ? record->axis_point[i] : 0;
        if (vector) vector[i] = i == 0 ? 1 : 0;
    }
    return 0;
}

int SWEEP__display_cone_head(int mode, int colour, const double point[3], const double direction[3]) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), mode, colour, point, direction);
}

logical SWEEP_dir_has_point(tag_t direction, double point[3]) {
    return hx::recorded<logical>(HX_CALL_SITE(__func__), direction, point);
}
const hx::ParameterNames dir_has_point_names{"SWEEP_dir_has_point", {"direction", "point"}};

// A failure answers 0: not planar.
const hx::AnswersOnFailure SWEEP__is_planar_face_on_failure{"SWEEP__is_planar_face", 0};

int SWEEP__is_planar_face(tag_t fref) {
    hx::HostCall call(HX_CALL_SITE(__func__), fref);
    if (call.programmed()) return call.result<int>();
    // The null test comes first, so the reference type is asked for real references only.
    return fref != NULL_TAG && get_fref_type(fref) == 4001 ? 1 : 0;
}

int SWEEP_find_trim_body_limit(SWEEP__ap_s* record) { return hx::recorded<int>(HX_CALL_SITE(__func__), record); }

logical SWEEP__ask_cut_condition(const SWEEP__ap_s* record) {
    // A record made by SWEEP__ask_editing_ap for a stored cut passes both tests, as it has cut
    // data and the edit mode. One from SWEEP__init_ap has neither.
    hx::HostCall call(HX_CALL_SITE(__func__), record);
    if (call.programmed()) return call.result<logical>();
    // A new sweep's section is a cut only when programmed so.
    return record && record->cut_data && record->mode != SWEEP_MODE_CREATE;
}

int SWEEP__create_planar_sheet(SWEEP__ap_s* record, tag_t* sheet, int* error) {
    if (sheet) *sheet = NULL_TAG;
    if (error) *error = 0;
    return hx::recorded<int>(HX_CALL_SITE(__func__), record, sheet, error);
}
const hx::ParameterNames planar_sheet_names{"SWEEP__create_planar_sheet", {"record", "sheet", "error"}};

int SWEEP__create_cut_sheet(SWEEP__ap_s* record, int* error) {
    if (error) *error = 0;
    return hx::recorded<int>(HX_CALL_SITE(__func__), record, error);
}
const hx::ParameterNames cut_sheet_names{"SWEEP__create_cut_sheet", {"record", "error"}};

// `first` and `second` are only recorded; without a programmed answer the error code comes back
// unchanged.
int SWEEP_ask_cm_error(int error, int first, int second) {
    hx::HostCall call(HX_CALL_SITE(__func__), error, first, second);
    if (call.programmed()) return call.result<int>();
    return error;
}

int SWEEP_ask_qj_endpoints(tag_t curve, double start[3], double end[3]) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), curve, start, end);
}
const hx::ParameterNames endpoints_names{"SWEEP_ask_qj_endpoints", {"curve", "start", "end"}};

int SWEEP_reverse_array(tag_t* array, int count) {
    hx::HostCall call(HX_CALL_SITE(__func__), array, count);
    if (call.programmed()) return call.result<int>();
    // The test for more than one element also keeps out a negative count, which would put the end
    // of the range before its start. A null array or a short one is no error and answers 0.
    if (array && count > 1) std::reverse(array, array + count);
    return 0;
}

int SWEEP_reverse_int_list(tag_t list) {
    hx::HostCall call(HX_CALL_SITE(__func__), list);
    if (call.programmed()) return call.result<int>();
    // Type 0 is taken as "not a list" and is the one case answered with 1.
    const int type = hx::kernel::list_type(list);
    if (type == 0) return 1;
    std::vector<tag_t> words = hx::kernel::list_words(list);
    std::reverse(words.begin(), words.end());
    // The reversed words go back over the same positions, so the list keeps its tag and its
    // length: 4, 7, 9 becomes 9, 7, 4. An empty list is left alone and still counts as success.
    if (!words.empty()) KI_pttgli(list, 1, static_cast<int>(words.size()), words.data());
    return 0;
}

logical DATUM_is_an_absolute_dplane(tag_t dplane) { return hx::recorded<logical>(HX_CALL_SITE(__func__), dplane); }

logical DATUM_is_a_datum_fref(tag_t fref) {
    hx::HostCall call(HX_CALL_SITE(__func__), fref);
    if (call.programmed()) return call.result<logical>();
    // Whether the reference is a datum's is decided by the entity type of the face it names, not
    // by the type of the reference itself.
    return fref != NULL_TAG && RM_ask_entity_type(FREF_ask_face_of_fref(fref)) == 197;
}

int FREF_ask_top_targets_of_fref(tag_t fref, int* count, tag_t** bodies) {
    hx::HostCall call(HX_CALL_SITE(__func__), fref, count, bodies);
    if (count) *count = 0;
    if (bodies) *bodies = nullptr;
    if (call.programmed()) return call.result<int>();
    tag_t body = NULL_TAG;
    const tag_t face = es7010_occ(FREF_ask_face_of_fref(fref));
    // The order of the tests matters: the body is asked for only once there is a face, and its tag
    // is looked at only after the query succeeded. Finding no body is no error: the answer is 0
    // with a count of 0 and a null array.
    if (face == NULL_TAG || JQ_FACE_ask_body(face, &body) != 0 || body == NULL_TAG) return 0;
    if (count) *count = 1;
    if (bodies) *bodies = tag_block({body});
    return 0;
}

tag_t CMP_ask_face_of_fref(tag_t fref) {
    hx::HostCall call(HX_CALL_SITE(__func__), fref);
    if (call.programmed()) return call.result<tag_t>();
    return FREF_ask_face_of_fref(fref);
}

tag_t BREF_ask_top_target_of_frec(Norvik::FEATURE_RECORD* frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<tag_t>();
    return frec ? FREC_ask_top_target_of_frec(frec) : NULL_TAG;
}

int BREF_change_target_body(Norvik::FEATURE_RECORD* frec, tag_t body) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), frec, body);
}

int OM_delete_referenced_object(Norvik::OM::Object* object, const Norvik::OM::AttributeId& att) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<int>();
    return object ? OM_set_int(object, att, 0) : 1;
}

int wi_modeling_for_body_type(int kind, int* status) {
    if (status) *status = 0;
    return hx::recorded<int>(HX_CALL_SITE(__func__), kind, status);
}
const hx::ParameterNames body_type_names{"wi_modeling_for_body_type", {"kind", "status"}};

namespace hx::sweep {

namespace {
// Type codes come in hundreds: 102 gives the extruded class and 201 the revolved one, while
// SWEEP_TYPE_TUBE gives cable. Whatever is left, SWEEP_TYPE_ALONG_GUIDE and unknown codes alike,
// becomes a swept feature.
Norvik::OM::ClassId class_of(int type) {
    if (type >= 100 && type < 200) return Norvik::SWEEP_extruded_parmsClassId;
    if (type >= 200 && type < 300) return Norvik::SWEEP_revolved_parmsClassId;
    if (type == SWEEP_TYPE_TUBE) return Norvik::SWEEP_cable_parmsClassId;
    return Norvik::SWEEP_swept_parmsClassId;
}

// A null formula gives NULL_TAG, which value_of, text_of and SWEEP__edit_exps all take as "no such
// expression". This is how a shape without offsets is carried through.
tag_t expression(tag_t part, const char* formula) {
    tag_t exp = NULL_TAG;
    if (formula) EXP_create_system_exp(part, formula, &exp);
    return exp;
}
}  // namespace

// Writes shape.type without changing the class of the parameters, so for an existing feature the
// type should stay within the range class_of maps to that class. When it answers false, nothing
// has been changed.
bool configure(tag_t feature, const FeatureSpec& shape) {
    Norvik::SWEEP_based_parms* parms = parms_of(feature);
    const tag_t part = hx::feature::part_of(hx::feature::record(feature));
    if (parms == nullptr || part == NULL_TAG) return false;
    // The object must be logged before the first of the direct assignments below, so that an undo
    // can bring back the values from before them.
    Norvik::OM::OM__log(parms);
    // The narrowing must not lose anything: the version has to fit in 8 bits, so the default 180
    // is kept, but 256 would be stored as 0.
    parms->type = static_cast<std::uint16_t>(shape.type);
    parms->version = static_cast<std::uint8_t>(shape.version);
    for (int i = 0; i < 2; ++i) {
        // New expressions are made each time; those the parameters pointed to before are replaced
        // as references, not edited.
        parms->limit_exps[i] = expression(part, shape.limits[i]);
        parms->offset_exps[i] = expression(part, shape.offsets[i]);
    }
    parms->taper_exp = expression(part, shape.taper);
    std::copy(shape.direction, shape.direction + 3, parms->direction);
    double stored_tolerances[4];
    for (int i = 0; i < 4; ++i) stored_tolerances[i] = shape.tolerances[i] * qxsfac.part_to_kernel;
    OM_set_reals(parms, Norvik::SWEEP_based_parms::tolAttId, 4, stored_tolerances);
    // An empty list is not written at all, here and for the guides, so the attribute then keeps
    // what it held.
    if (!shape.stored.sections.empty())
        OM_set_tags(parms, Norvik::SWEEP_based_parms::section_grefAttId, static_cast<int>(shape.stored.sections.size()),
                    shape.stored.sections.data());
    if (!shape.stored.guides.empty())
        OM_set_tags(parms, Norvik::SWEEP_based_parms::guide_grefAttId, static_cast<int>(shape.stored.guides.size()),
                    shape.stored.guides.data());
    store()[feature] = shape.stored;
    return true;
}

tag_t create_feature(tag_t part, const FeatureSpec& shape) {
    // The class has to be settled now from the type, as configure fills parameters but does not
    // change their class.
    const tag_t feature = hx::feature::create_feature(part, {class_of(shape.type), shape.label, shape.bodies});
    return configure(feature, shape) ? feature : NULL_TAG;
}

Norvik::SWEEP_based_parms* parms_of(tag_t feature) {
    Norvik::FEATURE_PARMS* parms = hx::feature::parms_of(feature);
    // The subclass test is what makes the static_cast below valid; it lets the base class and all
    // classes registered under it through.
    if (parms == nullptr || !hx::om::is_subclass(parms->ClassId(), Norvik::SWEEP_based_parmsClassId)) return nullptr;
    return static_cast<Norvik::SWEEP_based_parms*>(parms);
}

// Unlike store()[feature], this does not create an entry, so null means that nothing is kept for
// the feature. The pointer leads into the map itself: writing through it changes what is kept.
Stored* stored(tag_t feature) {
    auto it = store().find(feature);
    return it == store().end() ? nullptr : &it->second;
}

namespace {
struct OptionName {
    std::uint32_t flag;
    const char* name;
};
// Used in both directions, by option_names and option_flag. Each flag must be a single bit,
// because option_names compares one bit at a time and would never match a combined value; the
// names must differ from one another.
constexpr OptionName kOptionNames[] = {
    {SWEEP_OPT_DIR_FROM_OBJECT, "direction-object"}, {SWEEP_OPT_LATER_LOOP, "later-loop"},
    {SWEEP_OPT_TAPER_AT_START, "taper-at-start"},    {SWEEP_OPT_TUBE_ONE_SEGMENT, "single-segment"},
    {SWEEP_OPT_DIR_REVERSED, "reversed"},
};
}  // namespace

std::vector<std::string> option_names(std::uint32_t flags) {
    std::vector<std::string> names;
    // The loop ends when the shift pushes the top bit out and leaves 0, which is well defined for
    // an unsigned type. For 0x4024 the result is "direction-object", "0x20", "later-loop", in
    // rising bit order.
    for (std::uint32_t bit = 1; bit != 0; bit <<= 1) {
        if ((flags & bit) == 0) continue;
        const OptionName* named = nullptr;
        for (const OptionName& o : kOptionNames)
            if (o.flag == bit) named = &o;
        // The longest text is "0x80000000", ten characters and the terminator, so 16 bytes are
        // enough.
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%x", static_cast<unsigned>(bit));
        names.emplace_back(named ? named->name : hex);
    }
    return names;
}

std::uint32_t option_flag(const std::string& name) {
    for (const OptionName& o : kOptionNames)
        if (name == o.name) return o.flag;
    // At least one digit must follow the lower-case "0x", so "0x" alone gives 0.
    if (name.size() < 3 || name.compare(0, 2, "0x") != 0) return 0;
    char* end = nullptr;
    const unsigned long value = std::strtoul(name.c_str() + 2, &end, 16);
    // The whole rest must be digits and fit in 32 bits: "0x20" gives 32, while "0x2g" stops at the
    // g and gives 0. Several bits at once are accepted, as in "0x4004". The word "0x0" gives 0 too
    // and cannot be told from an unknown name.
    return *end == '\0' && value <= UINT32_MAX ? static_cast<std::uint32_t>(value) : 0;
}

}  // namespace hx::sweep

logical SWEEP_is_trimmed(FEATURE_RECORD_p_t frec) { return hx::recorded<logical>(HX_CALL_SITE(__func__), frec); }
