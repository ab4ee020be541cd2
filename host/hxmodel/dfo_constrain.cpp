// Constrain-face features: the command record's services, the features'
// stored data (undoable, by feature tag), the constraint checks and the
// displays of the dialog.
#include "hxmodel/dfo_constrain.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "hxentity/entity_query.h"
#include "hxfeature/frec.h"
#include "hxgeom/smart_direction.h"
#include "hxgeom/smart_object.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"
#include "standin/model_table.h"

namespace Norvik {
// Carries a constrain-face command's record to a stored feature and back. DFO_data_init_data fills
// the record, blank or from the stored data; DFO_create and DFO_edit write its region lists and
// active constraint to a table keyed by feature tag. The table holds plain vectors while the
// record holds SM_alloc blocks, so each direction makes its own copy. The constraint check and the
// angle measures share angle_between, which reduces target and reference to two vectors. Many
// services answer a programmed result first and do their own work only without one.
OM::ClassId DFO_PARMSClassId;
}

namespace {

const hx::feature::ParmsClassRow rows[] = {{"Norvik::DFO_PARMS", &Norvik::DFO_PARMSClassId, nullptr}};
const hx::feature::ParmsClassTable classes{rows};

// What a constrain-face feature keeps.
struct Stored {
    std::vector<tag_t> seeds, boundary, non_blends;
    DFO_constraint_s constraint{};
};

hx::model::LoggedTable<Stored>& features() {
    static hx::model::LoggedTable<Stored> table;
    return table;
}

// Answers a reference to the static pointer, so that the setter and the reset can assign through
// it. The record itself belongs to the caller.
DFO_data_t*& current() {
    static DFO_data_t* data = nullptr;
    return data;
}

const hx::StateRegistrar reset_dfo{"constrain-face features", [] {
                                       features().clear();
                                       current() = nullptr;
                                   }};

// Null stands both for an empty list and for a failed allocation.
tag_t* copy_block(const std::vector<tag_t>& tags) {
    if (tags.empty()) return nullptr;
    auto* block = static_cast<tag_t*>(SM_alloc(tags.size() * sizeof(tag_t)));
    if (block) std::memcpy(block, tags.data(), tags.size() * sizeof(tag_t));
    return block;
}

void set_list(DFO_region_list_s& list, const std::vector<tag_t>& tags) {
    list.faces = copy_block(tags);
    // The count follows the block rather than the vector, so a null block never comes with a count
    // above 0.
    list.count = list.faces ? static_cast<int>(tags.size()) : 0;
}

std::vector<tag_t> tags_of(const DFO_region_list_s& list) {
    // A null block gives an empty vector whatever the count says.
    return list.faces ? std::vector<tag_t>(list.faces, list.faces + list.count) : std::vector<tag_t>{};
}

// The normal of a planar face or datum plane, or the axis of a cylinder;
// false for anything else.
bool target_axis(tag_t target, double axis[3]) {
    double point[3] = {};
    return QX_face_ask_normal_at_midpoint(target, point, axis) == 0;
}

// A reference is a smart direction or a datum axis.
bool reference_vector(tag_t reference, double vector[3]) {
    return DIRR_ask_direction(reference, vector) == 0 || DAXIS_ask_direction(reference, vector) == 0;
}

bool reference_point(tag_t reference, double point[3]) {
    return DIRR_ask_point(reference, point) == 0 || DAXIS_ask_point(reference, point) == 0;
}

// Degrees from 0 to 180, with the sense of both vectors kept: (1,0,0) against (-2,0,0) gives c =
// -2 / (1 * 2) = -1, so 180. The answer 0 also covers a target or reference without a vector and a
// vector of zero length, which callers can't tell from truly parallel.
double angle_between(tag_t target, tag_t reference) {
    double a[3] = {}, b[3] = {};
    if (!target_axis(target, a) || !reference_vector(reference, b)) return 0;
    const double la = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    const double lb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
    if (la == 0 || lb == 0) return 0;
    const double c = (a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) / (la * lb);
    // Rounding can leave the cosine of parallel vectors just above 1, where acos gives NaN and
    // every later comparison with it is false; hence the clamp to [-1, 1].
    return std::acos(std::fmax(-1.0, std::fmin(1.0, c))) * 180.0 / M_PI;
}

}  // namespace

// Overwrites the record without freeing the blocks it held, so the caller must release those
// beforehand. On a throw for a feature without stored data, the record is already cleared, with
// mode and feature set.
void DFO_data_init_data(Norvik::FEATURE_RECORD* feature, int mode, DFO_data_t* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature, mode, data);
    // A programmed code other than 0 is thrown; a programmed 0 goes on and fills the record as
    // usual.
    if (call.programmed()) {
        if (const int code = call.result<int>(); code != 0) throw Norvik::Error::Exception(code);
    }
    if (data == nullptr) throw Norvik::Error::Exception(ERROR_INTERNAL_CODE);
    *data = DFO_data_t{};
    data->mode = mode;
    data->feature = feature;
    if (feature == nullptr) return;
    const Stored* stored = features().find(feature->Tag());
    if (stored == nullptr) throw Norvik::Error::Exception(DFO_ERR_BAD_FEATURE);
    set_list(data->region.seeds, stored->seeds);
    set_list(data->region.boundary, stored->boundary);
    set_list(data->region.non_blends, stored->non_blends);
    data->constraints = static_cast<DFO_constraint_s*>(SM_alloc(sizeof(DFO_constraint_s)));
    if (data->constraints == nullptr) throw Norvik::Error::Exception(ERROR_INTERNAL_CODE);
    *data->constraints = stored->constraint;
    data->n_constraints = 1;
    // Points into the constraints block, so it becomes invalid when that block is freed.
    data->active = data->constraints;
    data->previous_type = stored->constraint.type;
}

void DFO_data_set_current(DFO_data_t* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    current() = data;
}

void DFO_constraint_init(DFO_constraint_s* constraint) {
    hx::HostCall call(HX_CALL_SITE(__func__), constraint);
    if (constraint == nullptr) return;
    *constraint = DFO_constraint_s{};
    // Clearing has already set the type to 0, which is DFO_DISTANCE, and the objects to none; only
    // the text needs a value of its own.
    std::strcpy(constraint->value, "0");
}

int DFO_constraint_validate(const DFO_constraint_s* constraint) {
    hx::HostCall call(HX_CALL_SITE(__func__), constraint);
    if (call.programmed()) return call.result<int>();
    if (constraint == nullptr || constraint->target == NULL_TAG || constraint->reference == NULL_TAG)
        return DFO_ERR_NOT_ALLOWED;
    const double angle = angle_between(constraint->target, constraint->reference);
    // Opposite senses count as parallel: 179.9999999 is within 1e-6 of 180 and passes just as 0
    // does.
    const bool parallel = angle < 1e-6 || std::fabs(angle - 180.0) < 1e-6;
    // At 30 degrees, for example, angle and perpendicular pass while distance, align and parallel
    // are refused. Tangent, and a number outside the enum, reach the default and pass at any
    // angle.
    switch (constraint->type) {
    case DFO_ANGLE: return parallel ? DFO_ERR_NOT_ALLOWED : 0;
    case DFO_PARALLEL: case DFO_ALIGN: case DFO_DISTANCE: return parallel ? 0 : DFO_ERR_NOT_ALLOWED;
    case DFO_PERPENDICULAR: return std::fabs(angle - 90.0) < 1e-6 ? DFO_ERR_NOT_ALLOWED : 0;
    default: return 0;
    }
}

int DFO_constraint_evaluate_exp(const DFO_constraint_s* constraint, double* value) {
    hx::HostCall call(HX_CALL_SITE(__func__), constraint, value);
    if (call.programmed()) return call.result<int>();
    if (constraint == nullptr || value == nullptr) return ERROR_INTERNAL_CODE;
    return EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), constraint->value, value);
}

int DFO_create(DFO_data_t* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed()) return call.result<int>();
    // The seed count must be tested before the next step reads faces[0]. A null record and a
    // missing active constraint answer the same code as an empty seed list.
    if (data == nullptr || data->active == nullptr || data->region.seeds.count == 0) return DFO_ERR_NO_REGION_FACE;
    // The first seed alone decides the body the feature is created on; the other seeds are not
    // compared with it.
    const tag_t body = ES_solid_ask_parent_body(data->region.seeds.faces[0]);
    const tag_t feature =
        hx::feature::create_feature(CONTEXT_ask_work_part(), {Norvik::DFO_PARMSClassId, "Constrain Face", {body}});
    if (feature == NULL_TAG) return ERROR_INTERNAL_CODE;
    // Stored only once the feature exists, since its tag is the key. Lists and constraint are
    // copied by value, so the record's blocks may be freed afterwards.
    features().put(feature,
                   {tags_of(data->region.seeds), tags_of(data->region.boundary), tags_of(data->region.non_blends),
                    *data->active},
                   "constrain-face feature");
    return 0;
}

int DFO_edit(DFO_data_t* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr || data->feature == nullptr || data->active == nullptr) return DFO_ERR_BAD_FEATURE;
    const tag_t feature = data->feature->Tag();
    // Keeps an edit from adding an entry for a feature that has no stored data yet.
    if (!features().has(feature)) return DFO_ERR_BAD_FEATURE;
    // Replaces the whole entry rather than merging. Of the constraints array, only the active one
    // is kept.
    features().put(feature,
                   {tags_of(data->region.seeds), tags_of(data->region.boundary), tags_of(data->region.non_blends),
                    *data->active},
                   "constrain-face feature");
    return 0;
}

logical DFO_is_new_dfo_feature(Norvik::FEATURE_RECORD* feature) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature);
    if (call.programmed()) return call.result<int>() != 0;
    return false;
}

const char* DFO_error_get_msg(int code) {
    hx::HostCall call(HX_CALL_SITE(__func__), code);
    return ERROR_decode(code);
}

// These four display calls draw nothing here; each is recorded with its arguments and answers what
// the recording gives.
int DFO_util_display_conehead(tag_t target) { return hx::recorded<int>(HX_CALL_SITE(__func__), target); }
int DFO_util_erase_conehead(tag_t target) { return hx::recorded<int>(HX_CALL_SITE(__func__), target); }
int DFO_util_display_ref_line(tag_t target, tag_t reference) { return hx::recorded<int>(HX_CALL_SITE(__func__), target, reference); }
int DFO_util_erase_ref_line() { return hx::recorded<int>(HX_CALL_SITE(__func__)); }

tag_t DFO_util_dirr_get_parent(tag_t direction) {
    hx::HostCall call(HX_CALL_SITE(__func__), direction);
    if (call.programmed()) return call.result<tag_t>();
    // A smart object with several parents answers only the first.
    const hx::smart::Record* record = hx::smart::find(direction);
    if (record == nullptr) return NULL_TAG;
    // A direction of its own numbers, or an axis, stands for itself.
    return record->definition.parents.empty() ? direction : record->definition.parents.front();
}

double DFO_util_rough_angle_between(tag_t target, tag_t reference) {
    hx::HostCall call(HX_CALL_SITE(__func__), target, reference);
    return angle_between(target, reference);
}

// The straight distance between the face's midpoint and the reference's point, not the distance
// along the normal: p = (0,0,0) and q = (3,4,0) give 5 even when q lies in the target's plane. 0
// also means that one of the points could not be had.
double DFO_util_rough_distance_between(tag_t target, tag_t reference) {
    hx::HostCall call(HX_CALL_SITE(__func__), target, reference);
    double p[3] = {}, n[3] = {}, q[3] = {};
    if (QX_face_ask_normal_at_midpoint(target, p, n) != 0 || !reference_point(reference, q)) return 0;
    const double d[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
    return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

logical DFO_util_is_parallel(tag_t target, tag_t reference) {
    hx::HostCall call(HX_CALL_SITE(__func__), target, reference);
    if (call.programmed()) return call.result<int>() != 0;
    const double angle = angle_between(target, reference);
    // Same tolerance as in DFO_constraint_validate. It also holds when no angle could be measured,
    // because angle_between then gives 0.
    return angle < 1e-6 || std::fabs(angle - 180.0) < 1e-6;
}

tag_t DFO_util_reverse_dirr(tag_t part, tag_t direction) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, direction);
    if (call.programmed()) return call.result<tag_t>();
    double point[3] = {}, vector[3] = {};
    // Reads through the smart direction calls only, without the datum axis fallback of
    // reference_vector. If either read fails, nothing is created.
    if (DIRR_ask_point(direction, point) != 0 || DIRR_ask_direction(direction, vector) != 0) return NULL_TAG;
    // Only the vector is negated; the new direction keeps the original's point.
    for (double& c : vector) c = -c;
    return DIRR_create_doubles(part, 0, point, vector);
}
