// Modify-surface features: the record each keeps (undoably, beside the
// feature), reading it back, changing it, and the changed surface, canned as
// the face's own surface or a flat patch at the face unless a test queued one.
#include "hxmodel/modifysrf.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodel/face_sheet.h"
#include "hxmodel/feature_parms_queries.h"
#include "hxmodel/tool_answers.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace {

constexpr int kNewFeatureVersion = 44;

// What a modify-surface feature keeps of the record it was made from. The
// core record is kept as the bytes of its block: blocks it points to stay
// the tool's.
struct ModifyRow {
    int type = 0;
    int create_as_new = 0;
    std::optional<std::array<std::string, 2>> texts;
    tag_t body = NULL_TAG;
    tag_t face = NULL_TAG;
    std::vector<unsigned char> core;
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
    return data != nullptr && data->type >= MODIFYSRF_TYPE_FIRST && data->type <= MODIFYSRF_TYPE_LAST;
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
    if (data->core != nullptr) {
        const auto* bytes = static_cast<const unsigned char*>(data->core);
        row.core.assign(bytes, bytes + SM_length(data->core));
    }
    row.version = version;
    row.edit_option = data->edit_option;
    row.surface_tolerance = data->surface_tolerance;
    row.reserved = data->reserved;
    return row;
}

void free_record(MODIFYSRF_data_t* data) {
    SM_free(data->texts);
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
    if (complete && !row.core.empty()) {
        data->core = SM_alloc(row.core.size());
        complete = data->core != nullptr;
        if (complete) std::memcpy(data->core, row.core.data(), row.core.size());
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
    hx::HostCall call("MODIFYSRF_create_frec", data, feature, error);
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

int MODIFYSRF_init_api_data(int mode, int options, MODIFYSRF_data_t** data) {
    hx::HostCall call(__func__, mode, options, data);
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
    hx::HostCall call(__func__, feature, mode, data, error);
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
    hx::HostCall call(__func__, feature, data, mode, error);
    if (call.programmed()) {
        set_error(error, call.result<int>());
        return call.result<int>();
    }
    int code = 0;
    const ModifyRow* row = row_of(feature);
    if (row == nullptr)
        code = MODIFYSRF_ERR_NOT_MODIFYSRF;
    else if (!valid_record(data))
        code = MODIFYSRF_ERR_BAD_RECORD;
    else if (face_of(data->face) == nullptr)
        code = MODIFYSRF_ERR_NO_FACE;
    else if (data->type == MODIFYSRF_TYPE_EDIT_FREEFORM &&
             (code = carry_surface(face_of(data->face)->tag, data->surface)) != 0)
        ;
    else
        rows().put(feature->Tag(), row_from(data, row->version), "modify-surface parameters");
    set_error(error, code);
    return code;
}

int MODIFYSRF_create_frec(const MODIFYSRF_data_t* data, FEATURE_RECORD_p_t* feature, int* error) {
    if (data != nullptr && data->type == MODIFYSRF_TYPE_EDIT_FREEFORM) return create_edit_freeform(data, feature, error);
    hx::HostCall call(__func__, data, feature, error);
    if (feature != nullptr) *feature = nullptr;
    if (call.programmed()) {
        set_error(error, call.result<int>());
        return call.result<int>();
    }
    int code = 0;
    const hx::entity::Entity* face = valid_record(data) ? face_of(data->face) : nullptr;
    if (feature == nullptr)
        code = MODIFYSRF_ERR_BAD_ARGUMENT;
    else if (!valid_record(data))
        code = MODIFYSRF_ERR_BAD_RECORD;
    else if (face == nullptr)
        code = MODIFYSRF_ERR_NO_FACE;
    if (code == 0) {
        const tag_t created = hx::feature::create_feature(
            hx::entity::find(face->body)->part,
            {Norvik::MODIFYSRF_feature_parmsClassId, name_of_type(data->type), {face->body}});
        if (created == NULL_TAG) {
            code = MODIFYSRF_ERR_NOT_MODIFYSRF;
        } else {
            rows().put(created, row_from(data, data->version > 0 ? data->version : kNewFeatureVersion),
                       "modify-surface feature");
            *feature = hx::feature::record(created);
        }
    }
    set_error(error, code);
    return code;
}

int MODIFYSRF_create_bsrf(const MODIFYSRF_data_t* data, BSURF_DATA** surface) {
    hx::HostCall call(__func__, data, surface);
    if (surface != nullptr) *surface = nullptr;
    if (call.programmed()) return call.result<int>();
    if (surface == nullptr) return MODIFYSRF_ERR_BAD_ARGUMENT;
    if (!valid_record(data)) return MODIFYSRF_ERR_BAD_RECORD;
    const hx::entity::Entity* face = face_of(data->face);
    if (face == nullptr) return MODIFYSRF_ERR_NO_FACE;
    BSURF_DATA* result = hx::tool::queued_surfaces(__func__) > 0 ? hx::tool::take_surface(__func__) : surface_at(face);
    if (result == nullptr) return MODIFYSRF_ERR_NO_MEMORY;
    *surface = result;
    return 0;
}

BSURF_DATA* MODIFYSRF_6_create_bsrf(REFIT_CORE_data_t* core, int* error) {
    hx::HostCall call(__func__, static_cast<void*>(core), error);
    if (call.programmed()) {
        set_error(error, call.result<int>());
        return nullptr;
    }
    if (core == nullptr) {
        set_error(error, MODIFYSRF_ERR_BAD_ARGUMENT);
        return nullptr;
    }
    BSURF_DATA* result = hx::tool::queued_surfaces(__func__) > 0 ? hx::tool::take_surface(__func__) : flat_patch(nullptr);
    set_error(error, result ? 0 : MODIFYSRF_ERR_NO_MEMORY);
    return result;
}

int MODIFYSRF_replace_face(tag_t face, BSURF_DATA* surface, int* status) {
    // Succeeds unless the test programs a status (out 2) or a result.
    if (status) *status = 0;
    hx::HostCall call(__func__, face, surface, status);
    return call.result<int>(status ? *status : 0);
}

int ABC_edit_point_ui(FEATURE_RECORD_p_t frec, int* status, int* result) {
    return hx::recorded<int>(__func__, frec, status, result);
}

int MODIFYSRF_ask_type(Norvik::FEATURE_PARMS* parms) {
    hx::HostCall call(__func__, parms);
    if (call.programmed()) return call.result<int>();
    return hx::modifysrf::type_of(feature_of_parms(parms));
}

namespace hx::modifysrf {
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
