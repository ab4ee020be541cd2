// Bead features as the host keeps them: the record a feature was written
// with, per feature and undoably, so that a later edit reads it back.
#include "hxmodel/bead.h"

#include <algorithm>
#include <vector>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxfeature/eref.h"
#include "hxmodel/solid_create.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/undoable_records.h"

namespace Norvik {
// Checks bead records, makes or rewrites features from them, and reads them back. A record passes
// through `check` before construct or update turns it into a `Written`, which owns copies of the
// caller's arrays and is kept in `written` under the feature's parameters object. Reading finds
// that entry again and copies its arrays out to host memory. Each entry point builds a `HostCall`
// first, and a programmed answer returns before the record is checked or a feature changed.
OM::ClassId BEAD_PARMSClassId = 0;
}

namespace hx::bead {
namespace {

// The row holds the id's address, so the class comparisons below use whatever value the id has by
// then.
const hx::feature::ParmsClassRow bead_rows[] = {
    {"Norvik::BEAD_PARMS", &Norvik::BEAD_PARMSClassId, nullptr},
};
const hx::feature::ParmsClassTable bead_classes{bead_rows};

// A written record: its plain fields (arrays and law left out) and copies of its arrays.
struct Written {
    // Array pointers, law and feature are null in here. The counts stay as they were handed over,
    // but a reader gets the vector sizes instead.
    BEAD_data_s fields{};
    std::vector<tag_t> centerlines, placement, secondary;
};
hx::UndoableRecords<Written> written{"bead records"};

// A null array or a count below 1 gives an empty vector, so a secondary count of 2 without an
// array reads back as 0.
std::vector<tag_t> copied(const tag_t* items, int count) {
    return items != nullptr && count > 0 ? std::vector<tag_t>(items, items + count) : std::vector<tag_t>{};
}

Written written_of(const BEAD_data_s& record) {
    Written w;
    w.fields = record;
    // The arrays belong to the caller, so the kept record must not point at them after the call.
    w.fields.centerlines = w.fields.placement_frefs = w.fields.secondary_frefs = nullptr;
    w.fields.law = nullptr;
    w.fields.feature = nullptr;
    w.centerlines = copied(record.centerlines, record.n_centerlines);
    w.placement = copied(record.placement_frefs, record.n_placement_faces);
    w.secondary = copied(record.secondary_frefs, record.n_secondary_faces);
    return w;
}

// The texts a shape uses.
std::vector<int> texts_of_shape(int shape) {
    switch (shape) {
        case BEAD_SHAPE_U:
            return {BEAD_TEXT_RADIUS, BEAD_TEXT_ANGLE, BEAD_TEXT_PLACEMENT_WIDTH, BEAD_TEXT_SECONDARY_WIDTH, BEAD_TEXT_HEIGHT};
        case BEAD_SHAPE_V: return {BEAD_TEXT_ANGLE, BEAD_TEXT_PLACEMENT_WIDTH, BEAD_TEXT_HEIGHT};
        // Circular beads land here; `check` has refused shapes outside 0 to 2 before it asks for
        // texts.
        default: return {BEAD_TEXT_RADIUS, BEAD_TEXT_HEIGHT};
    }
}

// The body of the placement faces: one body of the work part; an error code otherwise.
int placement_body(const BEAD_data_s& record, tag_t* body) {
    const tag_t part = CONTEXT_ask_work_part();
    *body = NULL_TAG;
    // The first face sets the body and later ones must match it: faces on bodies 10, 10 and 12
    // fail at the third. Without faces the body stays NULL_TAG and the code is 0, so `check`
    // refuses an empty placement before calling.
    for (int i = 0; i < record.n_placement_faces; ++i) {
        const hx::entity::Entity* face = hx::entity::find(hx::feature::face_of_reference(record.placement_frefs[i]));
        if (face == nullptr) return SOLID_ERR_BAD_INPUT;
        if (face->part != part || (*body != NULL_TAG && face->body != *body)) return SOLID_ERR_FOREIGN_OBJECT;
        *body = face->body;
    }
    return 0;
}

// The first failing test decides the code: a bad shape without faces gives
// SOLID_ERR_UNKNOWN_SUBTYPE, not SOLID_ERR_NO_OBJECTS.
int check(const BEAD_data_s* record) {
    if (record == nullptr) return SOLID_ERR_BAD_INPUT;
    if (record->shape < BEAD_SHAPE_U || record->shape > BEAD_SHAPE_CIRCULAR) return SOLID_ERR_UNKNOWN_SUBTYPE;
    // The loops below index both arrays by these counts, so a positive count with a null array
    // must stop here.
    const bool bad_counts = record->n_placement_faces < 0 || record->n_centerlines < 0 ||
                            (record->n_placement_faces > 0 && record->placement_frefs == nullptr) ||
                            (record->n_centerlines > 0 && record->centerlines == nullptr);
    if (bad_counts) return SOLID_ERR_BAD_INPUT;
    if (record->n_placement_faces == 0 || record->n_centerlines == 0) return SOLID_ERR_NO_OBJECTS;
    tag_t body = NULL_TAG;
    if (const int code = placement_body(*record, &body); code != 0) return code;
    const tag_t part = CONTEXT_ask_work_part();
    for (int i = 0; i < record->n_centerlines; ++i) {
        const hx::entity::Entity* curve = hx::entity::find(record->centerlines[i]);
        if (curve == nullptr || !hx::entity::is_curve_or_edge(curve->tag)) return SOLID_ERR_BAD_INPUT;
        if (curve->part != part) return SOLID_ERR_FOREIGN_OBJECT;
    }
    for (int text : texts_of_shape(record->shape)) {
        const char* value_text = record->texts[text];
        double value = 0;
        // The terminator is looked for inside the 133 characters first, because the evaluator
        // takes the text as a plain string.
        if (std::find(value_text, value_text + BEAD_TEXT_SIZE, '\0') == value_text + BEAD_TEXT_SIZE ||
            EXP_ask_value_of_exp_str(part, value_text, &value) != 0)
            return SOLID_ERR_BAD_VALUE;
    }
    return 0;
}

// A live bead feature's parameters, null for anything else.
const Norvik::FEATURE_PARMS* bead_parms(FEATURE_RECORD_s* feature) {
    Norvik::FEATURE_RECORD* frec = hx::feature::live(feature);
    const Norvik::FEATURE_PARMS* parms = frec ? hx::feature::parms_of(frec->Tag()) : nullptr;
    // Features of other classes have parameters too, so the class id decides.
    return parms != nullptr && parms->ClassId() == Norvik::BEAD_PARMSClassId ? parms : nullptr;
}

// A copy of the tags from the host allocator (null for none); false when
// there is no memory for it.
bool allocated_copy(const std::vector<tag_t>& tags, tag_t** out) {
    *out = nullptr;
    // Having no tags is a success with a null array, so callers must test the return value and not
    // the pointer.
    if (tags.empty()) return true;
    *out = static_cast<tag_t*>(SM_alloc(tags.size() * sizeof(tag_t)));
    if (*out == nullptr) return false;
    std::copy(tags.begin(), tags.end(), *out);
    return true;
}

}  // namespace
}  // namespace hx::bead

int BEAD_check_data(const BEAD_data_s* record) {
    hx::HostCall call(HX_CALL_SITE(__func__), static_cast<const void*>(record));
    if (call.programmed()) return call.result<int>();
    return hx::bead::check(record);
}

int BEAD_construct_frec(const BEAD_data_s* record, FEATURE_RECORD_s** feature) {
    hx::HostCall call(HX_CALL_SITE(__func__), static_cast<const void*>(record), feature);
    // Cleared ahead of the programmed answer, so a caller finds null whenever nothing was made.
    if (feature != nullptr) *feature = nullptr;
    if (call.programmed()) return call.result<int>();
    if (feature == nullptr) return SOLID_ERR_BAD_INPUT;
    if (const int code = hx::bead::check(record); code != 0) return code;
    tag_t body = NULL_TAG;
    // The code can be ignored since `check` has just accepted the same faces; this call fetches
    // the body tag.
    hx::bead::placement_body(*record, &body);
    const tag_t made = hx::feature::create_feature(CONTEXT_ask_work_part(), {Norvik::BEAD_PARMSClassId, "Bead", {body}});
    if (made == NULL_TAG) return SOLID_ERR_BAD_INPUT;
    const hx::bead::Written w = hx::bead::written_of(*record);
    hx::bead::written.change(hx::feature::parms_of(made), [&w](hx::bead::Written& kept) { kept = w; });
    *feature = hx::feature::record(made);
    return 0;
}

int BEAD_update_frec(const BEAD_data_s* record, int mode, FEATURE_RECORD_s* feature) {
    hx::HostCall call(HX_CALL_SITE(__func__), static_cast<const void*>(record), mode, feature);
    if (call.programmed()) return call.result<int>();
    const Norvik::FEATURE_PARMS* parms = hx::bead::bead_parms(feature);
    if (parms == nullptr) return SOLID_ERR_BAD_INPUT;
    if (const int code = hx::bead::check(record); code != 0) return code;
    const hx::bead::Written w = hx::bead::written_of(*record);
    // Replaces the whole kept record, so nothing of the former one is merged in. `mode` goes no
    // further than the `HostCall`.
    hx::bead::written.change(parms, [&w](hx::bead::Written& kept) { kept = w; });
    return 0;
}

int BEAD_read_frec(FEATURE_RECORD_s* feature, BEAD_data_s* record) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature, static_cast<const void*>(record));
    if (call.programmed()) return call.result<int>();
    const Norvik::FEATURE_PARMS* parms = hx::bead::bead_parms(feature);
    const hx::bead::Written* w = parms ? hx::bead::written.find(parms) : nullptr;
    if (w == nullptr || record == nullptr) return SOLID_ERR_BAD_INPUT;
    tag_t *centerlines = nullptr, *placement = nullptr, *secondary = nullptr;
    // The three copies are made into locals first, so running out of memory leaves the caller's
    // record as it was.
    if (!hx::bead::allocated_copy(w->centerlines, &centerlines) || !hx::bead::allocated_copy(w->placement, &placement) ||
        !hx::bead::allocated_copy(w->secondary, &secondary)) {
        SM_free(centerlines), SM_free(placement), SM_free(secondary);
        return FREC_ERR_NO_MEMORY;
    }
    *record = w->fields;
    record->feature = feature;
    // The kept fields carry null pointers, so the arrays go in after the plain fields are copied.
    record->centerlines = centerlines;
    record->placement_frefs = placement;
    record->secondary_frefs = secondary;
    record->n_centerlines = static_cast<int>(w->centerlines.size());
    record->n_placement_faces = static_cast<int>(w->placement.size());
    record->n_secondary_faces = static_cast<int>(w->secondary.size());
    return 0;
}
