// The styled-corner builder's records and features: what a feature keeps
// of its corner record (undoably, beside the feature), reading it back, and
// the one-face sheet that carries the corner surface.
#include "hxmodelgeom/stycorner.h"
#include "hxmodelgeom/stycorner_geometry.h"

#include <cstring>
#include <vector>

#include "hxcore/om_attribute.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodel/face_sheet.h"
#include "hxmodelgeom/freeform_parms.h"
#include "hxmodelgeom/rebuild.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace {

// What a styled corner feature keeps: the record's values with every
// pointer cleared, its base faces and the sheet body carrying the surface.
struct CornerRow {
    // Pointers in here are null, since values_of clears them before a row is stored; its
    // n_base_faces may still hold the caller's count, so the vector below is what counts.
    STYCORNER_data_t values{};
    std::vector<tag_t> base_faces;
    // The surface itself is not in the row: it lives on the first face of this body, where reading
    // and editing look it up.
    tag_t body = NULL_TAG;
};

// A function-local static is built on the first call, so code running during static initialization
// can use the table whatever the order of the source files.
hx::model::LoggedTable<CornerRow>& rows() {
    static hx::model::LoggedTable<CornerRow> table;
    return table;
}

const hx::StateRegistrar reset_rows{"styled corner features", [] { rows().clear(); }};

// Overwrites pointers without freeing them, so whatever the record owns has to be released
// beforehand. The change flags are set after the zero fill because a fresh record counts as
// changed throughout.
void empty_record(STYCORNER_data_t* data) {
    std::memset(data, 0, sizeof *data);
    data->kind = STYCORNER_RECORD_KIND;
    for (logical& flag : data->changed) flag = true;
}

// The record's values without what it points to.
STYCORNER_data_t values_of(const STYCORNER_data_t* data) {
    // A plain member copy, so until the lines below run the copy shares the caller's blocks. A
    // pointer member added to the record needs clearing here too, or rows would keep an address
    // the caller may free.
    STYCORNER_data_t values = *data;
    values.feature = nullptr;
    for (STYCORNER_TRIMCURVE_s& trim : values.trim_curves) trim.curve = nullptr;
    values.top.curve = nullptr;
    values.bottom.curve = nullptr;
    for (STYCORNER_ISOCURVE_s& iso : values.iso) iso.curve = nullptr;
    values.base_faces = nullptr;
    values.surface = nullptr;
    values.rebuild = nullptr;
    return values;
}

// A null list or a count of zero or less gives an empty vector, so the pointer range is formed
// only from a real list.
std::vector<tag_t> base_faces_of(const STYCORNER_data_t* data) {
    if (data->base_faces == nullptr || data->n_base_faces <= 0) return {};
    return {data->base_faces, data->base_faces + data->n_base_faces};
}

// Null both for a feature that is not live and for a live one without a row; callers report either
// as STYCORNER_ERR_NOT_A_CORNER.
const CornerRow* row_of(FEATURE_RECORD_p_t feature) {
    Norvik::FEATURE_RECORD* live = hx::feature::live(feature);
    return live ? rows().find(live->Tag()) : nullptr;
}

bool surface_usable(const BSURF_DATA* surface) { return surface != nullptr && BSURF_check(surface) == 0; }

// The feature's attachment in the parameters' integer array, as the host's
// own edit reads it.
void write_attachment(FEATURE_RECORD_p_t feature, int attachment) {
    // The slots before the attachment index are written as zeros, not read and preserved.
    int idata[STYCORNER_ATTACHMENT_INDEX + 1] = {};
    idata[STYCORNER_ATTACHMENT_INDEX] = attachment;
    OM_set_ints(FREC_ask_parms_of_frec(feature), Norvik::STYCORNER_feature_parms::idataAttId,
                STYCORNER_ATTACHMENT_INDEX + 1, idata);
}

}  // namespace

// Release 0 never reads the old contents, so it suits uninitialized memory. Release 1 frees what
// the pointers name and therefore needs a record that was initialized earlier. Curve pointers are
// cleared without being freed.
int STYCORNER_init_api_data(STYCORNER_data_t* data, int release) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, release);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr || (release != 0 && release != 1)) return STYCORNER_ERR_BAD_ARGUMENT;
    if (release == 1) {
        SM_free(data->base_faces);
        ev4350(data->surface);
        if (data->rebuild != nullptr) REBUILD_init_api_data(1, &data->rebuild);
    }
    empty_record(data);
    return 0;
}

// Both copies are made before the record is touched, so a failed allocation leaves it as it was.
// On success the old contents are overwritten, not freed, and the new face list and surface go
// with release 1 of STYCORNER_init_api_data.
int STYCORNER_populate_parm(FEATURE_RECORD_p_t feature, STYCORNER_data_t* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature, data);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr) return STYCORNER_ERR_BAD_ARGUMENT;
    const CornerRow* row = row_of(feature);
    if (row == nullptr) return STYCORNER_ERR_NOT_A_CORNER;
    tag_t* faces = nullptr;
    if (!row->base_faces.empty()) {
        faces = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * row->base_faces.size()));
        if (faces == nullptr) return STYCORNER_ERR_NO_MEMORY;
        std::memcpy(faces, row->base_faces.data(), sizeof(tag_t) * row->base_faces.size());
    }
    BSURF_DATA* surface = nullptr;
    if (const hx::entity::Entity* body = hx::entity::find(row->body); body != nullptr && !body->faces.empty())
        if (const BSURF_DATA* own = hx::geom::face_surface(body->faces.front())) {
            surface = BSURF_copy(own);
            if (surface == nullptr) {
                SM_free(faces);
                return STYCORNER_ERR_NO_MEMORY;
            }
        }
    *data = row->values;
    // The copied values hold null pointers and perhaps a stale face count, so these members must
    // be set after the copy.
    data->feature = feature;
    data->base_faces = faces;
    data->n_base_faces = static_cast<int>(row->base_faces.size());
    data->surface = surface;
    int code = 0;
    // A vanished blend face does not stop the read. With two blends of which the second is gone,
    // the first stays, the second becomes NULL_TAG, and the code is returned with a fully filled
    // record that still needs releasing. The row is unchanged, so the next read reports it again.
    for (STYCORNER_INPUT_BLEND_s& blend : data->input_blends)
        if (blend.face != NULL_TAG && hx::entity::find(blend.face) == nullptr) {
            blend.face = NULL_TAG;
            code = STYCORNER_ERR_BLEND_MISSING;
        }
    return code;
}

int STYCORNER_create_frec(STYCORNER_data_t* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr) return STYCORNER_ERR_BAD_ARGUMENT;
    if (!surface_usable(data->surface)) return STYCORNER_ERR_NO_SURFACE;
    const tag_t part = CONTEXT_ask_work_part();
    // The sheet comes first because the feature is created on it; if that fails, the sheet is
    // deleted again so no stray body stays in the part.
    const tag_t body = hx::geom::one_face_sheet(part, NULL_TAG, data->surface);
    if (body == NULL_TAG) return STYCORNER_ERR_NO_SURFACE;
    const tag_t created =
        hx::feature::create_feature(part, {Norvik::STYCORNER_feature_parmsClassId, "Styled Corner", {body}});
    if (created == NULL_TAG) {
        hx::entity::delete_body(body);
        return STYCORNER_ERR_NOT_A_CORNER;
    }
    FEATURE_RECORD_p_t feature = hx::feature::record(created);
    write_attachment(feature, data->attachment_method);
    rows().put(created, {values_of(data), base_faces_of(data), body}, "styled corner feature");
    data->feature = feature;
    return 0;
}

int STYCORNER_edit_frec(STYCORNER_data_t* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr) return STYCORNER_ERR_BAD_ARGUMENT;
    const CornerRow* row = row_of(data->feature);
    if (row == nullptr) return STYCORNER_ERR_NOT_A_CORNER;
    // A null surface means the feature keeps its present one and only the values change. The
    // replacement runs before anything is stored, so a refused surface leaves attachment and row
    // as they were.
    if (data->surface != nullptr) {
        const hx::entity::Entity* body = hx::entity::find(row->body);
        if (!surface_usable(data->surface) || body == nullptr || body->faces.empty() ||
            hx::geom::replace_face_surface(body->faces.front(), data->surface) != 0)
            return STYCORNER_ERR_NO_SURFACE;
    }
    const tag_t feature = data->feature->Tag();
    write_attachment(data->feature, data->attachment_method);
    // The whole row is replaced: an empty face list in the record drops the stored faces, while
    // the body is carried over from the old row.
    rows().put(feature, {values_of(data), base_faces_of(data), row->body}, "styled corner parameters");
    return 0;
}

// Reads the side count straight from the row, without the allocations of STYCORNER_populate_parm;
// on an error *n_sides is left untouched.
int STYCORNER_get_geom_state_from_frec(FEATURE_RECORD_p_t feature, int* n_sides) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature, n_sides);
    if (call.programmed()) return call.result<int>();
    if (n_sides == nullptr) return STYCORNER_ERR_BAD_ARGUMENT;
    const CornerRow* row = row_of(feature);
    if (row == nullptr) return STYCORNER_ERR_NOT_A_CORNER;
    *n_sides = row->values.n_sides;
    return 0;
}
