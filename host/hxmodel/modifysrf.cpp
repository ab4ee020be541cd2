// Modify-surface features: the record each keeps (undoably, beside the
// feature), reading it back, changing it, and the changed surface, canned as
// the face's own surface or a flat patch at the face unless a test queued one.
#include "hxmodel/modifysrf.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodel/face_sheet.h"
#include "hxmodel/feature_parms_queries.h"
#include "hxmodel/modifysrf_cores.h"
#include "hxmodel/tool_answers.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace {

constexpr int kNewFeatureVersion = 44;

// How a tool's core record is kept with its feature: its size (0: the
// length of its host block), the pointers to blocks the record owns, kept
// and read back with it, and the pointers to what stays the tool's (its
// surfaces), cleared in what is kept.
struct CoreLayout;
struct OwnedBlock {
    std::size_t offset;
    const CoreLayout* layout;
};
struct CoreLayout {
    std::size_t size;
    std::span<const OwnedBlock> owned;
    std::span<const std::size_t> cleared;
};

constexpr CoreLayout plain_block{0, {}, {}};

constexpr OwnedBlock refit_target_owned[] = {{offsetof(REFIT_target_data_t, targets), &plain_block}};
constexpr CoreLayout refit_target_layout{sizeof(REFIT_target_data_t), refit_target_owned, {}};

constexpr OwnedBlock refit_owned[] = {{offsetof(REFIT_CORE_data_t, targets), &refit_target_layout}};
constexpr std::size_t refit_cleared[] = {offsetof(REFIT_CORE_data_t, base), offsetof(REFIT_CORE_data_t, host_base_result),
                                         offsetof(REFIT_CORE_data_t, host_refit_result),
                                         offsetof(REFIT_CORE_data_t, data_points)};
constexpr CoreLayout refit_layout{sizeof(REFIT_CORE_data_t), refit_owned, refit_cleared};

constexpr OwnedBlock smoothing_owned[] = {{offsetof(PREG_CORE_data_t, move_flags), &plain_block}};
constexpr std::size_t smoothing_cleared[] = {offsetof(PREG_CORE_data_t, base), offsetof(PREG_CORE_data_t, full_result)};
constexpr CoreLayout smoothing_layout{sizeof(PREG_CORE_data_t), smoothing_owned, smoothing_cleared};

constexpr OwnedBlock match_owned[] = {{offsetof(MATCH_E_data_t, target_kernel_faces), &plain_block},
                                      {offsetof(MATCH_E_data_t, target_faces), &plain_block}};
constexpr std::size_t match_cleared[] = {offsetof(MATCH_E_data_t, target_curve), offsetof(MATCH_E_data_t, target_surface),
                                         offsetof(MATCH_E_data_t, input_surface)};
constexpr CoreLayout match_layout{sizeof(MATCH_E_data_t), match_owned, match_cleared};

constexpr OwnedBlock snip_owned[] = {{offsetof(SNIPSRF_data_t, texts), &plain_block}};
constexpr std::size_t snip_cleared[] = {offsetof(SNIPSRF_data_t, bsurface), offsetof(SNIPSRF_data_t, bounding_profile),
                                        offsetof(SNIPSRF_data_t, profile_curve)};
constexpr CoreLayout snip_layout{sizeof(SNIPSRF_data_t), snip_owned, snip_cleared};

struct TypeLayout {
    int type;
    const CoreLayout* layout;
};
constexpr TypeLayout type_layouts[] = {
    {MODIFYSRF_TYPE_MATCH_EDGE, &match_layout},
    {MODIFYSRF_TYPE_SNIP, &snip_layout},
    {MODIFYSRF_TYPE_REFIT, &refit_layout},
    {MODIFYSRF_TYPE_POLE_SMOOTHING, &smoothing_layout},
};

// Types without a layout of their own keep their core record's bytes alone.
const CoreLayout& layout_of(int type) {
    for (const TypeLayout& t : type_layouts)
        if (t.type == type) return *t.layout;
    return plain_block;
}

void* pointer_at(const void* block, std::size_t offset) {
    void* pointer = nullptr;
    std::memcpy(&pointer, static_cast<const unsigned char*>(block) + offset, sizeof pointer);
    return pointer;
}

void set_pointer_at(void* block, std::size_t offset, void* pointer) {
    std::memcpy(static_cast<unsigned char*>(block) + offset, &pointer, sizeof pointer);
}

// A kept core record: its bytes (the pointers it owns or does not own
// cleared) and the blocks it owns, in the order of its layout.
struct StoredBlock {
    bool present = false;
    std::vector<unsigned char> bytes;
    std::vector<StoredBlock> owned;
};

// Whether a core record (and each block it owns) is as large as its layout:
// a host block too short for its record is refused rather than read past
// its end. A record of fixed size that is no host block (one on the tool's
// stack) is taken at its size.
bool core_fits(const void* block, const CoreLayout& layout) {
    if (block == nullptr) return true;
    const std::size_t length = SM_length(block);
    if (layout.size != 0 && length != 0 && length < layout.size) return false;
    if (layout.size != 0 || length != 0)
        for (const OwnedBlock& owned : layout.owned)
            if (!core_fits(pointer_at(block, owned.offset), *owned.layout)) return false;
    return true;
}

StoredBlock keep_block(const void* block, const CoreLayout& layout) {
    StoredBlock kept;
    const std::size_t size = block == nullptr ? 0 : layout.size ? layout.size : SM_length(block);
    // A block of no fixed size that is no host block is not kept.
    if (size == 0) return kept;
    kept.present = true;
    const auto* bytes = static_cast<const unsigned char*>(block);
    kept.bytes.assign(bytes, bytes + size);
    for (const OwnedBlock& owned : layout.owned) {
        kept.owned.push_back(keep_block(pointer_at(block, owned.offset), *owned.layout));
        set_pointer_at(kept.bytes.data(), owned.offset, nullptr);
    }
    for (std::size_t offset : layout.cleared) set_pointer_at(kept.bytes.data(), offset, nullptr);
    return kept;
}

void free_block(void* block, const CoreLayout& layout) {
    if (block == nullptr) return;
    for (const OwnedBlock& owned : layout.owned) free_block(pointer_at(block, owned.offset), *owned.layout);
    SM_free(block);
}

// A new host block holding the kept record with new copies of the blocks it
// owns; null when memory runs out (nothing left allocated).
void* make_block(const StoredBlock& kept, const CoreLayout& layout) {
    void* block = SM_alloc(kept.bytes.size());
    if (block == nullptr) return nullptr;
    std::memcpy(block, kept.bytes.data(), kept.bytes.size());
    for (std::size_t i = 0; i < layout.owned.size(); ++i) {
        if (!kept.owned[i].present) continue;
        void* owned = make_block(kept.owned[i], *layout.owned[i].layout);
        if (owned == nullptr) {
            free_block(block, layout);
            return nullptr;
        }
        set_pointer_at(block, layout.owned[i].offset, owned);
    }
    return block;
}

// What a modify-surface feature keeps of the record it was made from. The
// core record is kept as its layout says: blocks it does not own stay the
// tool's.
struct ModifyRow {
    int type = 0;
    int create_as_new = 0;
    std::optional<std::array<std::string, 2>> texts;
    tag_t body = NULL_TAG;
    tag_t face = NULL_TAG;
    StoredBlock core;
    int version = kNewFeatureVersion;
    int edit_option = 0;
    double surface_tolerance = 0;
    double reserved = 0;
};

hx::model::LoggedTable<ModifyRow>& rows() {
    static hx::model::LoggedTable<ModifyRow> table;
    return table;
}

const hx::StateRegistrar reset_rows{"modify-surface features", [] { rows().clear(); }};

struct TypeName {
    int type;
    const char* name;
};
constexpr TypeName type_names[] = {
    {MODIFYSRF_TYPE_EDIT_FREEFORM, "Edit Freeform"},
    {MODIFYSRF_TYPE_MATCH_EDGE, "Match Edge"},
    {MODIFYSRF_TYPE_SNIP, "Snip Surface"},
    {MODIFYSRF_TYPE_REFIT, "Refit Face"},
    {MODIFYSRF_TYPE_POLE_SMOOTHING, "Pole Smoothing"},
};

const char* name_of_type(int type) {
    for (const TypeName& t : type_names)
        if (t.type == type) return t.name;
    return "Modify Surface";
}

bool valid_record(const MODIFYSRF_data_t* data) {
    return data != nullptr && data->type >= MODIFYSRF_TYPE_FIRST && data->type <= MODIFYSRF_TYPE_LAST &&
           core_fits(data->core, layout_of(data->type));
}

void set_error(int* error, int code) {
    if (error != nullptr) *error = code;
}

// The host face of a kernel face, when it is a face of a body.
const hx::entity::Entity* face_of(tag_t kernel_face) {
    const hx::entity::Entity* face = hx::entity::find(hx::entity::host_of_kernel(kernel_face));
    if (face == nullptr || face->body == NULL_TAG) return nullptr;
    const hx::entity::Entity* body = hx::entity::find(face->body);
    if (body == nullptr || std::find(body->faces.begin(), body->faces.end(), face->tag) == body->faces.end())
        return nullptr;
    return face;
}

// The feature a parameters object belongs to, when it is a modify-surface one.
tag_t feature_of_parms(const Norvik::FEATURE_PARMS* parms) {
    if (parms == nullptr || !OM_check_ptr_class(parms, Norvik::MODIFYSRF_feature_parmsClassId)) return NULL_TAG;
    return OM_ask_object_tag(parms->askOwner());
}

const ModifyRow* row_of(FEATURE_RECORD_p_t feature) {
    Norvik::FEATURE_RECORD* live = hx::feature::live(feature);
    return live ? rows().find(live->Tag()) : nullptr;
}

ModifyRow row_from(const MODIFYSRF_data_t* data, int version) {
    ModifyRow row;
    row.type = data->type;
    row.create_as_new = data->create_as_new;
    if (data->texts != nullptr) {
        // Each text is read up to its buffer's end, terminated or not.
        row.texts.emplace();
        for (int i = 0; i < 2; ++i)
            (*row.texts)[i].assign((*data->texts)[i], strnlen((*data->texts)[i], MODIFYSRF_TEXT_SIZE - 1));
    }
    row.body = data->body;
    row.face = data->face;
    row.core = keep_block(data->core, layout_of(data->type));
    row.version = version;
    row.edit_option = data->edit_option;
    row.surface_tolerance = data->surface_tolerance;
    row.reserved = data->reserved;
    return row;
}

void free_record(MODIFYSRF_data_t* data) {
    SM_free(data->texts);
    // A core record too short for its type is freed alone, never read.
    if (core_fits(data->core, layout_of(data->type)))
        free_block(data->core, layout_of(data->type));
    else
        SM_free(data->core);
    ev4350(data->surface);
    SM_free(data);
}

// A flat bilinear patch of unit size at the face's midpoint (at the origin
// without a face): the canned changed surface.
BSURF_DATA* flat_patch(const hx::entity::Entity* face) {
    const hx::entity::Vec3 c = face ? face->point : hx::entity::Vec3{};
    double poles[16];
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            double* p = poles + 4 * (2 * j + i);
            p[0] = c.x - 0.5 + i;
            p[1] = c.y - 0.5 + j;
            p[2] = c.z;
            p[3] = 1.0;
        }
    BSURF_DATA* surface = nullptr;
    BSURF_create(2, 2, 2, 2, nullptr, nullptr, poles, false, false, &surface);
    return surface;
}

// The surface a feature or a computation gives for the face: the face's own
// B-surface when it has one, else the flat patch.
BSURF_DATA* surface_at(const hx::entity::Entity* face) {
    if (face != nullptr)
        if (const BSURF_DATA* own = hx::geom::face_surface(face->tag)) return BSURF_copy(own);
    return flat_patch(face);
}

// A new record holding the row's values; null when memory runs out.
MODIFYSRF_data_t* record_from(const ModifyRow& row) {
    auto* data = static_cast<MODIFYSRF_data_t*>(SM_calloc(1, sizeof(MODIFYSRF_data_t)));
    if (data == nullptr) return nullptr;
    data->type = row.type;
    data->create_as_new = row.create_as_new;
    data->body = row.body;
    data->face = row.face;
    data->version = row.version;
    data->edit_option = row.edit_option;
    data->surface_tolerance = row.surface_tolerance;
    data->reserved = row.reserved;
    bool complete = true;
    if (row.texts) {
        data->texts = static_cast<MODIFYSRF_text_pair_t*>(SM_calloc(1, sizeof(MODIFYSRF_text_pair_t)));
        complete = data->texts != nullptr;
        for (int i = 0; complete && i < 2; ++i)
            std::memcpy((*data->texts)[i], (*row.texts)[i].data(), (*row.texts)[i].size());
    }
    if (complete && row.core.present) {
        data->core = make_block(row.core, layout_of(row.type));
        complete = data->core != nullptr;
    }
    if (complete) {
        // The surface comes through host calls that may throw: the record
        // built so far goes with the error.
        try {
            data->surface = surface_at(face_of(row.face));
        } catch (...) {
            free_record(data);
            throw;
        }
        complete = data->surface != nullptr;
    }
    if (!complete) {
        free_record(data);
        return nullptr;
    }
    return data;
}

// An Edit Freeform feature gives its face the surface it carries.
int carry_surface(tag_t face, const BSURF_DATA* surface) {
    if (surface == nullptr) return MODIFYSRF_ERR_BAD_RECORD;
    return hx::geom::replace_face_surface(face, surface) == 0 ? 0 : MODIFYSRF_ERR_BAD_RECORD;
}

// Type 2: the face takes the record's surface, or a new sheet body of the
// face's part does; the feature stands on the body that changed.
int create_edit_freeform(const MODIFYSRF_data_t* data, FEATURE_RECORD_p_t* feature, int* error) {
    hx::HostCall call(HX_CALL_SITE("MODIFYSRF_create_frec"), data, feature, error);
    if (feature != nullptr) *feature = nullptr;
    if (call.programmed()) {
        set_error(error, call.result<int>());
        return call.result<int>();
    }
    const hx::entity::Entity* face = face_of(data->face);
    int code = 0;
    tag_t body = NULL_TAG;
    if (feature == nullptr)
        code = MODIFYSRF_ERR_BAD_ARGUMENT;
    else if (face == nullptr)
        code = MODIFYSRF_ERR_NO_FACE;
    else if (data->surface == nullptr || BSURF_check(data->surface) != hx::geom::GEOM_OK)
        code = MODIFYSRF_ERR_BAD_RECORD;
    else if (data->create_as_new)
        body = hx::geom::one_face_sheet(face->part, face->tag, data->surface);
    else if ((code = carry_surface(face->tag, data->surface)) == 0)
        body = face->body;
    if (code == 0 && body == NULL_TAG) code = MODIFYSRF_ERR_BAD_RECORD;
    if (code == 0) {
        const hx::entity::Entity* owner = hx::entity::find(body);
        const tag_t created = hx::feature::create_feature(
            owner->part, {Norvik::MODIFYSRF_feature_parmsClassId, name_of_type(data->type), {body}});
        if (created == NULL_TAG) {
            code = MODIFYSRF_ERR_NOT_MODIFYSRF;
        } else {
            ModifyRow row = row_from(data, data->version > 0 ? data->version : kNewFeatureVersion);
            if (data->create_as_new) {
                row.body = owner->kernel;
                row.face = hx::entity::find(owner->faces.front())->kernel;
            }
            rows().put(created, row, "modify-surface feature");
            *feature = hx::feature::record(created);
        }
    }
    set_error(error, code);
    return code;
}

}  // namespace

// Its free mode only takes back the record it was handed: the host does not fail it.
const hx::GivesBack MODIFYSRF_init_api_data_frees{"MODIFYSRF_init_api_data", 0, MODIFYSRF_INIT_FREE};

int MODIFYSRF_init_api_data(int mode, int options, MODIFYSRF_data_t** data) {
    hx::HostCall call(HX_CALL_SITE(__func__), mode, options, data);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr) return MODIFYSRF_ERR_BAD_ARGUMENT;
    if (mode == MODIFYSRF_INIT_FREE) {
        if (*data != nullptr) free_record(*data);
        *data = nullptr;
        return 0;
    }
    if (mode != MODIFYSRF_INIT_CREATE) return MODIFYSRF_ERR_BAD_ARGUMENT;
    auto* record = static_cast<MODIFYSRF_data_t*>(SM_calloc(1, sizeof(MODIFYSRF_data_t)));
    if (record == nullptr) return MODIFYSRF_ERR_NO_MEMORY;
    *data = record;
    return 0;
}

int MODIFYSRF_populate_parm(FEATURE_RECORD_p_t feature, int mode, MODIFYSRF_data_t** data, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature, mode, data, error);
    if (data != nullptr) *data = nullptr;
    if (call.programmed()) {
        set_error(error, call.result<int>());
        return call.result<int>();
    }
    int code = 0;
    const ModifyRow* row = row_of(feature);
    if (data == nullptr)
        code = MODIFYSRF_ERR_BAD_ARGUMENT;
    else if (row == nullptr)
        code = MODIFYSRF_ERR_NOT_MODIFYSRF;
    else if ((*data = record_from(*row)) == nullptr)
        code = MODIFYSRF_ERR_NO_MEMORY;
    set_error(error, code);
    return code;
}

int MODIFYSRF_set_parms(FEATURE_RECORD_p_t feature, const MODIFYSRF_data_t* data, int mode, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature, data, mode, error);
    if (call.programmed()) {
        set_error(error, call.result<int>());
        return call.result<int>();
    }
    const int code = hx::modifysrf::set_feature(feature, data);
    set_error(error, code);
    return code;
}

int MODIFYSRF_create_frec(const MODIFYSRF_data_t* data, FEATURE_RECORD_p_t* feature, int* error) {
    if (data != nullptr && data->type == MODIFYSRF_TYPE_EDIT_FREEFORM) return create_edit_freeform(data, feature, error);
    hx::HostCall call(HX_CALL_SITE(__func__), data, feature, error);
    if (feature != nullptr) *feature = nullptr;
    if (call.programmed()) {
        set_error(error, call.result<int>());
        return call.result<int>();
    }
    const int code = hx::modifysrf::create_feature(data, feature);
    set_error(error, code);
    return code;
}

int MODIFYSRF_create_bsrf(const MODIFYSRF_data_t* data, BSURF_DATA** surface) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, surface);
    if (surface != nullptr) *surface = nullptr;
    if (call.programmed()) return call.result<int>();
    if (surface == nullptr) return MODIFYSRF_ERR_BAD_ARGUMENT;
    if (!valid_record(data)) return MODIFYSRF_ERR_BAD_RECORD;
    const hx::entity::Entity* face = face_of(data->face);
    if (face == nullptr) return MODIFYSRF_ERR_NO_FACE;
    BSURF_DATA* result = hx::tool::queued(__func__) > 0 ? hx::tool::take_surface(__func__) : surface_at(face);
    if (result == nullptr) return MODIFYSRF_ERR_NO_MEMORY;
    *surface = result;
    return 0;
}

BSURF_DATA* MODIFYSRF_6_create_bsrf(REFIT_CORE_data_t* core, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), static_cast<void*>(core), error);
    if (call.programmed()) {
        set_error(error, call.result<int>());
        return nullptr;
    }
    if (core == nullptr) {
        set_error(error, MODIFYSRF_ERR_BAD_ARGUMENT);
        return nullptr;
    }
    const bool has_base = core->base != nullptr && BSURF_check(core->base) == hx::geom::GEOM_OK;
    // A queued answer may give the surface and the two deviations.
    std::optional<hx::tool::ToolAnswer> queued = hx::tool::take(__func__);
    BSURF_DATA* result = queued && queued->surface ? queued->surface
                         : has_base               ? BSURF_copy(core->base)
                                                  : flat_patch(nullptr);
    // The host's base and refit results go back through the core record,
    // with the degrees and patch counts the refit used.
    BSURF_DATA* base_result = result && has_base ? BSURF_copy(core->base) : nullptr;
    BSURF_DATA* refit_result = result ? BSURF_copy(result) : nullptr;
    if (result == nullptr || refit_result == nullptr || (has_base && base_result == nullptr)) {
        ev4350(result);
        ev4350(base_result);
        ev4350(refit_result);
        set_error(error, MODIFYSRF_ERR_NO_MEMORY);
        return nullptr;
    }
    core->host_base_result = base_result;
    core->host_refit_result = refit_result;
    core->u_degree = result->order_u - 1;
    core->u_patches = result->n_poles_u - result->order_u + 1;
    core->v_degree = result->order_v - 1;
    core->v_patches = result->n_poles_v - result->order_v + 1;
    if (queued && queued->reals.size() >= 2) {
        core->max_deviation = queued->reals[0];
        core->average_deviation = queued->reals[1];
    }
    set_error(error, 0);
    return result;
}

int MODIFYSRF_replace_face(tag_t face, BSURF_DATA* surface, int* status) {
    // Succeeds unless the test programs a status (out 2) or a result.
    if (status) *status = 0;
    hx::HostCall call(HX_CALL_SITE(__func__), face, surface, status);
    return call.result<int>(status ? *status : 0);
}

int ABC_edit_point_ui(FEATURE_RECORD_p_t frec, int* status, int* result) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), frec, status, result);
}

int MODIFYSRF_ask_type(Norvik::FEATURE_PARMS* parms) {
    hx::HostCall call(HX_CALL_SITE(__func__), parms);
    if (call.programmed()) return call.result<int>();
    return hx::modifysrf::type_of(feature_of_parms(parms));
}

namespace hx::modifysrf {
int create_feature(const MODIFYSRF_data_t* data, FEATURE_RECORD_p_t* feature) {
    if (feature == nullptr) return MODIFYSRF_ERR_BAD_ARGUMENT;
    *feature = nullptr;
    if (!valid_record(data)) return MODIFYSRF_ERR_BAD_RECORD;
    const hx::entity::Entity* face = face_of(data->face);
    if (face == nullptr) return MODIFYSRF_ERR_NO_FACE;
    const tag_t created = hx::feature::create_feature(
        hx::entity::find(face->body)->part, {Norvik::MODIFYSRF_feature_parmsClassId, name_of_type(data->type), {face->body}});
    if (created == NULL_TAG) return MODIFYSRF_ERR_NOT_MODIFYSRF;
    rows().put(created, row_from(data, data->version > 0 ? data->version : kNewFeatureVersion), "modify-surface feature");
    if (data->type == MODIFYSRF_TYPE_XFORM) {
        hx::feature::Flags flags = hx::feature::flags(created);
        flags.type = "BSURF_XFORM";
        hx::feature::set_flags(created, flags);
    }
    *feature = hx::feature::record(created);
    return 0;
}

int set_feature(FEATURE_RECORD_p_t feature, const MODIFYSRF_data_t* data) {
    const ModifyRow* row = row_of(feature);
    if (row == nullptr) return MODIFYSRF_ERR_NOT_MODIFYSRF;
    if (!valid_record(data)) return MODIFYSRF_ERR_BAD_RECORD;
    const hx::entity::Entity* face = face_of(data->face);
    if (face == nullptr) return MODIFYSRF_ERR_NO_FACE;
    if (data->type == MODIFYSRF_TYPE_EDIT_FREEFORM)
        if (const int code = carry_surface(face->tag, data->surface); code != 0) return code;
    rows().put(feature->Tag(), row_from(data, row->version), "modify-surface parameters");
    return 0;
}

void release(MODIFYSRF_data_t*& data) {
    if (data != nullptr) free_record(data);
    data = nullptr;
}

BSURF_DATA* surface_for(tag_t face) { return surface_at(hx::entity::find(face)); }

int type_of(tag_t feature) {
    const ModifyRow* row = hx::feature::record(feature) ? rows().find(feature) : nullptr;
    return row ? row->type : 0;
}
}  // namespace hx::modifysrf
