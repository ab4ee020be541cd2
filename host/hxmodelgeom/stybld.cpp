// Styled blend features and geometry stages: what a feature keeps (its
// parameter block and wall lists, undoably), reading it back, and canned
// geometry for every stage unless a test programmed the stage's answer.
#include "hxmodelgeom/stybld.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "hxcore/om_attribute.h"
#include "hxcore/om_object.h"
#include "hxcore/om_tag_set.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxeval/curve_record.h"
#include "hxmath/math_records.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace {

// What a styled blend feature keeps. The parameter block is large; it is
// held by pointer so that the undo log copies a pointer, not the block.
struct StybldRow {
    // The block is const because rows in the undo log may share it. An edit never writes into it:
    // row_from copies the record's parameters into a fresh block, and the row then points to that.
    std::shared_ptr<const STYBLD_parms_s> parms;
    // walls[0] holds wall 1 and walls[1] wall 2, one less than the wall numbers the stages take.
    // The tags are kept as given, so a face may have died since; readers go through live_faces or
    // look each tag up.
    std::vector<tag_t> walls[2];
    tag_t blend_face = NULL_TAG;  // kernel face of the blend
    // The feature's laws of the Dynamic shape controls: Depth, Skew, both
    // Tangent Magnitudes, both Tangent Curves (null where none).
    Norvik::MODL_law* laws[6] = {};
};

// Only the features table goes through the undo log. The other members are plain containers that
// an undo does not touch, so an entry may outlive the block or object it names. That is why
// take_made asks whether the block is live and edit_list_of checks its pointer before use.
struct StybldState {
    hx::model::LoggedTable<StybldRow> features;
    // Blocks this service made for a record (curves, surfaces, lists): only
    // those, and only while still live, are freed by STYBLD__clean_data.
    std::set<const void*> made;
    Norvik::OM::Set* edit_list = nullptr;
    Norvik::OM::Set* extra_edit_list = nullptr;
    // The last depth curve handed to each record: the host's until the
    // record keeps it as its depth_curve.
    std::map<const STYBLD_data_s*, QF_CURVE_struct_s*> depth_curves;
    // The dynamic law curve of each record, which the host keeps until the
    // record is cleaned whatever the record's pointer says.
    std::map<const STYBLD_data_s*, QF_CURVE_struct_s*> dynamic_law_curves;
};

// A function-local static is built at its first use, so code that runs during static
// initialization can reach the state whatever the order of the translation units.
StybldState& stybld_state() {
    static StybldState s;
    return s;
}

// The reset only forgets: it frees no curve or list. The marks must go together with the blocks
// they name, since an address handed out again later would otherwise count as one made here. The
// edit lists become null so that the next request makes new ones.
const hx::StateRegistrar reset_state{"styled blends", [] {
                                         stybld_state().features.clear();
                                         stybld_state().made.clear();
                                         stybld_state().depth_curves.clear();
                                         stybld_state().dynamic_law_curves.clear();
                                         stybld_state().edit_list = stybld_state().extra_edit_list = nullptr;
                                     }};

// Marks a block as freeable by this service and hands it straight back, so an allocation can be
// wrapped where it is made. Null passes through unmarked, which leaves the check for failure to
// the caller.
template <typename T>
T* made(T* block) {
    if (block != nullptr) stybld_state().made.insert(block);
    return block;
}

// Whether the block is one this service made and is still live; forgets it.
bool take_made(const void* block) {
    if (block == nullptr) return false;
    // Curve records made from a stage's B-curve (a reversed center curve)
    // go with the record like the stages' own.
    if (hx::curve_record::take(block)) return true;
    // The mark is erased before the liveness test, so a block is granted at most once: a second
    // request for the same pointer answers false, which prevents a double free when two fields
    // hold one block.
    if (stybld_state().made.erase(block) == 0) return false;
    // The host may have freed a marked block by another route. Its mark is then stale, and the
    // answer false keeps the caller from freeing it again.
    return hx::is_live_block(block);
}

// Clears the caller's pointer whether or not the curve is freed. A curve that was not made here is
// merely dropped from the record and stays with its owner.
void free_curve(QF_CURVE_struct_s*& curve) {
    if (take_made(curve)) QF_CURVE_free(curve);
    curve = nullptr;
}

void free_surface(SURF*& surface) {
    if (take_made(surface)) evsrff(surface);
    surface = nullptr;
}

// Takes the pointer by value, unlike the two helpers above, so the caller has to clear its own
// copy afterwards.
void free_block(void* block) {
    if (take_made(block)) SM_free(block);
}

// Frees the depth curve last handed to the record unless the record kept it.
void drop_unclaimed_depth_curve(const STYBLD_data_s* data) {
    auto it = stybld_state().depth_curves.find(data);
    if (it == stybld_state().depth_curves.end()) return;
    QF_CURVE_struct_s* curve = it->second;
    // The entry goes first, so the map no longer names the curve once it may be freed. The record
    // counts as having kept the curve when its depth_curve field holds the same pointer; the curve
    // is then left for STYBLD__clean_data.
    stybld_state().depth_curves.erase(it);
    if (curve != data->depth_curve) free_curve(curve);
}

using Point = hx::entity::Vec3;

// A straight curve of two points, marked as made here, so a record that stores it can be cleaned
// without knowing where it came from. The result is null when the curve could not be made, and
// callers turn that into their memory error.
QF_CURVE_struct_s* line(Point a, Point b) {
    const double points[2][3] = {{a.x, a.y, a.z}, {b.x, b.y, b.z}};
    return made(QF_CURVE_create(2, points));
}

// A flat patch of unit size around `c`, as an evaluator surface.
SURF* patch_at(Point c) {
    // Four poles of four doubles each: x, y, z and a weight of 1. The index i along X runs
    // fastest. For j = 1, i = 0 the offset is 4 * 2 = 8 and the pole is (c.x - 0.5, c.y + 0.5,
    // c.z).
    double poles[16];
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            double* p = poles + 4 * (2 * j + i);
            p[0] = c.x - 0.5 + i, p[1] = c.y - 0.5 + j, p[2] = c.z, p[3] = 1.0;
        }
    auto* surface = static_cast<SURF*>(SM_calloc(1, sizeof(SURF)));
    if (surface == nullptr) return nullptr;
    surface->type = 43;
    int status = 0;
    // The surface record is not marked yet, so nobody else would release it: both an exception and
    // a bad status must free it here before leaving.
    try {
        status = BSURF_create(2, 2, 2, 2, nullptr, nullptr, poles, false, false, &surface->bsurf);
    } catch (...) {
        SM_free(surface);
        throw;
    }
    if (status != 0) {
        SM_free(surface);
        return nullptr;
    }
    // Marked only once its B-surface exists, so free_surface never meets a half-built surface.
    return made(surface);
}

// Works on a copy, so the result survives a change of the record's lists. Any wall number other
// than 1 reads wall 2; the stages check the number before they come here. A null list or a count
// of zero or less gives an empty wall.
const std::vector<tag_t> wall_faces(const STYBLD_data_s* data, int wall) {
    const tag_t* faces = wall == 1 ? data->wall1_faces : data->wall2_faces;
    const int n = wall == 1 ? data->num_wall1_faces : data->num_wall2_faces;
    if (faces == nullptr || n <= 0) return {};
    return {faces, faces + n};
}

// The live entities among a wall's faces (datum planes included).
std::vector<const hx::entity::Entity*> live_faces(const STYBLD_data_s* data, int wall) {
    // Dead tags are left out silently and the order is kept. A stage that needs the whole wall
    // therefore compares this size with that of wall_faces: three tags with one deleted give 2
    // against 3.
    std::vector<const hx::entity::Entity*> live;
    for (tag_t f : wall_faces(data, wall))
        if (const hx::entity::Entity* e = hx::entity::find(f)) live.push_back(e);
    return live;
}

// Where a wall stands: its first live face's point, else a point beside the origin.
Point wall_point(const STYBLD_data_s* data, int wall, bool last = false) {
    auto live = live_faces(data, wall);
    // The fallback points lie at y = -1 for wall 1 and y = 1 for wall 2. Two missing walls are
    // thus still 2 apart, and a line between them has a length.
    if (live.empty()) return {0.0, wall == 1 ? -1.0 : 1.0, 0.0};
    return (last ? live.back() : live.front())->point;
}

Point midpoint(Point a, Point b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2}; }

void set_error(int* error, int code) {
    if (error != nullptr) *error = code;
}

// Null for a feature that is no longer live as well as for one that has no styled blend row, so
// callers need one check for both.
const StybldRow* row_of(FEATURE_RECORD_p_t feature) {
    Norvik::FEATURE_RECORD* live = hx::feature::live(feature);
    return live ? stybld_state().features.find(live->Tag()) : nullptr;
}

// The record's laws of the Dynamic shape controls, in the row's order.
template <typename Data>
auto record_laws(Data* data) {
    // The array holds the addresses of the record's fields, not the laws. With a const record
    // row_from reads through it, and with a writable one STYBLD_read_parms assigns through it. The
    // order must stay that of StybldRow::laws, because both sides are matched by index.
    return std::array{&data->depth_law, &data->skew_law, &data->magnitude_laws[0], &data->magnitude_laws[1],
                      &data->tangent_laws[0], &data->tangent_laws[1]};
}

// Takes a snapshot of the record for the feature. The caller must have checked that data->parms is
// not null, since it is dereferenced here.
StybldRow row_from(const STYBLD_data_s* data, tag_t blend_face) {
    StybldRow row;
    const auto laws = record_laws(data);
    // A pointer in the record that is not a law at this moment is stored as null, so the feature
    // does not take up a dead law.
    for (std::size_t i = 0; i < laws.size(); ++i) row.laws[i] = hx::law::is_law(*laws[i]) ? *laws[i] : nullptr;
    // The whole block is copied, so later changes to the record do not reach the feature until
    // STYBLD_edit_frec is called.
    row.parms = std::make_shared<const STYBLD_parms_s>(*data->parms);
    row.walls[0] = wall_faces(data, 1);
    row.walls[1] = wall_faces(data, 2);
    row.blend_face = blend_face;
    return row;
}

// The feature takes the row's laws as its own (undoably).
// The host's own step of making or editing the feature, no call the library
// makes: no fault point.
void give_laws(const StybldRow& row, Norvik::FEATURE_RECORD* feature) {
    const hx::FaultsSuspended host_step;
    // Sets the owner pointer on the law itself, one call for each law present; empty slots are
    // skipped.
    for (Norvik::MODL_law* law : row.laws)
        if (law != nullptr) OM_set_pointer(law, Norvik::MODL_law::featureAttId, feature);
}

// A copy of `faces` in a host block the record owns; false when memory runs out.
bool copy_list(const std::vector<tag_t>& faces, tag_t*& list, std::int32_t& count) {
    // The outputs are cleared before anything can fail, so the caller sees either a full list or
    // null with a count of zero.
    list = nullptr;
    count = 0;
    // An empty wall succeeds with a null list. Callers must therefore judge by the returned value
    // and not by the pointer.
    if (faces.empty()) return true;
    // Marking the list is what later lets free_block and STYBLD__clean_data tell it from a list
    // that the caller supplied.
    list = made(static_cast<tag_t*>(SM_alloc(faces.size() * sizeof(tag_t))));
    if (list == nullptr) return false;
    std::copy(faces.begin(), faces.end(), list);
    count = static_cast<std::int32_t>(faces.size());
    return true;
}

// Several values are stored twice, as a number and as the text that goes with it. Change both
// together, or the two will disagree about the same default.
void set_default_parms(STYBLD_parms_s& p) {
    // Everything not set below stays zero, or empty for a text. This also fills padding and unused
    // text bytes, so two default blocks have the same content.
    std::memset(&p, 0, sizeof p);
    p.method = 1;
    p.show_blend = 1;
    p.tube_radius = 10.0;
    std::strcpy(p.tube_radius_text, "10.0000");
    p.radius_value = 1.0;
    std::strcpy(p.radius_value_text, "1.0000");
    p.start_center = p.end_center = 10.0;
    std::strcpy(p.start_center_text, "10.0");
    std::strcpy(p.end_center_text, "10.0");
    p.control_type = 2;
    p.continuities[2] = p.continuities[3] = 1;
    p.surface_degree[0] = 1;
    p.surface_degree[1] = 5;
    p.trim_method = 1;
    // Each control's transition values: the two tangent curves 10, depth and
    // skew 50, the two tangent magnitudes 100; slopes and positions 50.
    struct ControlDefault {
        double value;
        const char* text;
    };
    // The order here starts with the tangent curves, whereas StybldRow::laws starts with depth and
    // skew. An index into one must not be used for the other.
    const ControlDefault controls[STYBLD_CONTROLS] = {{10.0, "10.00000"},  {10.0, "10.00000"}, {50.0, "50.00000"},
                                                      {50.0, "50.00000"},  {100.0, "100.0000"}, {100.0, "100.0000"}};
    for (int c = 0; c < STYBLD_CONTROLS; ++c) {
        // For c = 2 this gives start, end and peak 50 with the text "50.00000"; for c = 4 it gives
        // 100 with "100.0000". Slope and position are 50 for each control.
        p.start[c] = p.end[c] = p.peak[c] = controls[c].value;
        std::strcpy(p.start_text[c], controls[c].text);
        std::strcpy(p.end_text[c], controls[c].text);
        std::strcpy(p.peak_text[c], controls[c].text);
        p.slope[c] = p.position[c] = 50.0;
        std::strcpy(p.slope_text[c], "50.00000");
        std::strcpy(p.position_text[c], "50.00000");
    }
    const char* const texts[8] = {"10.00000", "10.00000", "10.00000", "50.00000", "50.00000",
                                  "100.0000", "100.0000", "50.00000"};
    for (int i = 0; i < 8; ++i) std::strcpy(p.control_texts[i], texts[i]);
}

// The status slots are separate fields, so they are listed by hand and a new one has to be added
// here to be reset. The two handle slots are not in the list; STYBLD__init_data sets them itself.
void set_all_slots(STYBLD_data_s* d, std::int32_t value) {
    for (std::int32_t* slot :
         {&d->status_wall1, &d->status_wall2, &d->status_adjacent1, &d->status_adjacent2, &d->status_trim_walls1,
          &d->status_trim_walls2, &d->status_trim_curves1, &d->status_trim_curves2, &d->status_tangent1,
          &d->status_tangent2, &d->status_radius_law, &d->status_tube1, &d->status_tube2, &d->status_profile,
          &d->status_center, &d->status_reverse, &d->status_extend, &d->status_spine, &d->status_surface,
          &d->status_surface_update, &d->status_trim})
        *slot = value;
}

// The record holds the kernel's tag, so the host body has to be looked up first. A sheet whose
// body is already gone is simply forgotten, and the field is zero afterwards in either case.
void delete_sheet(std::uint32_t& sheet) {
    const tag_t host = hx::entity::host_of_kernel(sheet);
    if (host != NULL_TAG) hx::entity::delete_body(host);
    sheet = 0;
}

// A runtime law record of a stored law's keys, in one host block.
MODL_law_r_data* record_of_law(const Norvik::MODL_law* law, QF_CURVE_struct_s* curve, int* error) {
    // Checked here because the law's fields are read to form the call below. The factor passed on
    // is 1.0, so the stored values go into the record unscaled.
    if (law == nullptr) {
        set_error(error, MODL_LAW_ERR_NULL_ARGUMENT);
        return nullptr;
    }
    return STYBLD_make_type_8_rd(law->n, law->parameters, law->values, 1.0, law->codes, curve, error);
}

}  // namespace

void STYBLD__init_data(STYBLD_data_s* data, logical first_use) {
    // The call object comes first in each stage: it takes the arguments and tells whether a test
    // has programmed an answer. A programmed stage returns before its canned work, so the record
    // then keeps what it had.
    hx::HostCall call(HX_CALL_SITE(__func__), data, first_use);
    if (call.programmed() || data == nullptr) return;
    data->version = 75;
    set_all_slots(data, -1);
    data->status_handles = data->status_handles2 = -1;
    // The defaults are written at first use only. A later call resets the status slots but leaves
    // the parameters already in the block alone.
    if (first_use && data->parms != nullptr) set_default_parms(*data->parms);
}

void STYBLD__clean_data(STYBLD_data_s* data, int mode) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, mode);
    if (call.programmed() || data == nullptr) return;
    // Runs while depth_curve still has its value, since a kept curve is recognized by comparison
    // with that field. The loop below then frees the kept one.
    drop_unclaimed_depth_curve(data);
    // The map, not the record, owns this curve. It is freed even if the record's field was cleared
    // or points elsewhere, and the field is nulled first so that the loop below does not meet a
    // freed curve.
    if (auto it = stybld_state().dynamic_law_curves.find(data); it != stybld_state().dynamic_law_curves.end()) {
        if (data->dynamic_law_curve == it->second) data->dynamic_law_curve = nullptr;
        free_curve(it->second);
        // The map is keyed by the record's address, so the entry must go: another record at the
        // same address would otherwise inherit it.
        stybld_state().dynamic_law_curves.erase(it);
    }
    // Each field ends up null, but only curves the service may release are freed. A caller's curve
    // placed in one of these fields survives the cleaning.
    for (QF_CURVE_struct_s** curve :
         {&data->spine_curve, &data->tangent_curve1, &data->tangent_curve2, &data->profile_curve, &data->center_curve,
          &data->center_extended_curve, &data->dynamic_law_curve, &data->depth_curve, &data->law_curves[0],
          &data->law_curves[1]})
        free_curve(*curve);
    // Only the geometry of the adjacent blends goes; their edge and body fields keep their values.
    for (STYBLD_adjacent_s& a : data->adjacent) {
        free_surface(a.surface);
        free_curve(a.curve);
        free_curve(a.law_curve);
    }
    for (int w = 0; w < 2; ++w) {
        // The pieces are freed before the array that holds them, as the array must still be
        // readable to find them. The array may be null whatever its count says.
        if (data->tangent_pieces[w] != nullptr)
            for (int i = 0; i < data->num_tangent_pieces[w]; ++i) free_curve(data->tangent_pieces[w][i]);
        free_block(data->tangent_pieces[w]);
        data->tangent_pieces[w] = nullptr;
        data->num_tangent_pieces[w] = 0;
        // Only the list of tags is released; the bodies it names are not touched.
        free_block(data->trimmed_wall_lists[w]);
        data->trimmed_wall_lists[w] = nullptr;
    }
    // Wall lists the host read from a feature are the record's; a list it
    // frees is no longer in the record.
    for (auto [list, count] : {std::pair{&data->wall1_faces, &data->num_wall1_faces},
                               std::pair{&data->wall2_faces, &data->num_wall2_faces}}) {
        // A list that was not made here stays in the record together with its count. That differs
        // from the curves above, whose pointers are cleared in any case.
        if (!take_made(*list)) continue;
        SM_free(*list);
        *list = nullptr;
        *count = 0;
    }
    // The sheets are bodies in the model and not host blocks, so they carry no mark: whatever body
    // the field names is deleted.
    delete_sheet(data->wall1_sheet);
    delete_sheet(data->wall2_sheet);
    for (QF_CURVE_struct_s*& shown : data->section_curves) shown = nullptr;  // never owned
}

int STYBLD_create_frec(STYBLD_data_s* data, FEATURE_RECORD_p_t* feature) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, feature);
    // Cleared before the first return, so a caller that ignores the status finds null and not an
    // old record.
    if (feature != nullptr) *feature = nullptr;
    if (call.programmed()) return call.result<int>();
    if (data == nullptr || data->parms == nullptr || feature == nullptr) return STYBLD_ERR_BAD_ARGUMENT;
    const auto walls = live_faces(data, 1);
    // Each face listed for wall 1 must be live, and there must be at least one. Wall 2 is not
    // tested here: its dead faces are skipped, and an empty one gets the fallback point.
    if (walls.empty() || walls.size() != wall_faces(data, 1).size()) return STYBLD_ERR_NO_WALLS;
    // Each body is listed once, in the order of first appearance with wall 1 first. Faces without
    // a body contribute nothing.
    std::vector<tag_t> bodies;
    for (int w = 1; w <= 2; ++w)
        for (const hx::entity::Entity* f : live_faces(data, w))
            if (f->body != NULL_TAG && std::find(bodies.begin(), bodies.end(), f->body) == bodies.end())
                bodies.push_back(f->body);
    const tag_t part = walls.front()->part;
    // The blend is a one-face sheet between the walls.
    const Point at = midpoint(wall_point(data, 1), wall_point(data, 2));
    // With the first live faces of the walls at (0, 0, 0) and (4, 0, 0), the sheet's single face
    // stands at (2, 0, 0) with its normal along Z. It lies in the part of wall 1's first face.
    const tag_t blend = hx::entity::create_body(part, true, {hx::entity::FaceSpec{JQ_SURF_PLANE, at, {0, 0, 1}}});
    const hx::entity::Entity* blend_body = hx::entity::find(blend);
    const tag_t created = hx::feature::create_feature(part, {Norvik::STYBLD_feature_parmsClassId, "Styled Blend", bodies});
    if (created == NULL_TAG || blend_body == nullptr) return STYBLD_ERR_NOT_STYBLD;
    // The row keeps the face's kernel tag and not its host tag, which is what
    // STYBLD__ask_blend_face_eid_from_frec later answers.
    StybldRow row = row_from(data, hx::entity::find(blend_body->faces.front())->kernel);
    // The laws are attached before the row is moved into the table, since the row should not be
    // read after the move.
    give_laws(row, hx::feature::record(created));
    stybld_state().features.put(created, std::move(row), "styled blend feature");
    *feature = hx::feature::record(created);
    return 0;
}

int STYBLD_edit_frec(STYBLD_data_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr || data->parms == nullptr) return STYBLD_ERR_BAD_ARGUMENT;
    const StybldRow* row = row_of(data->feature);
    if (row == nullptr) return STYBLD_ERR_NOT_STYBLD;
    // One live face on wall 1 is enough for an edit, whereas STYBLD_create_frec asks for all of
    // them.
    if (live_faces(data, 1).empty()) return STYBLD_ERR_NO_WALLS;
    // An edit makes no new body, so the blend face is carried over from the present row. It is
    // read before the table entry is replaced.
    StybldRow edited = row_from(data, row->blend_face);
    give_laws(edited, data->feature);
    stybld_state().features.put(data->feature->Tag(), std::move(edited), "styled blend parameters");
    return 0;
}

int STYBLD_read_parms(FEATURE_RECORD_p_t feature, STYBLD_data_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature, data);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr || data->parms == nullptr) return STYBLD_ERR_BAD_ARGUMENT;
    const StybldRow* row = row_of(feature);
    if (row == nullptr) return STYBLD_ERR_NOT_STYBLD;
    tag_t* lists[2] = {};
    std::int32_t counts[2] = {};
    // Both lists are copied before the record is touched, so running out of memory leaves the
    // record as it was. A failed copy has already nulled its own list, which leaves only the first
    // one to give back.
    if (!copy_list(row->walls[0], lists[0], counts[0]) || !copy_list(row->walls[1], lists[1], counts[1])) {
        free_block(lists[0]);
        return STYBLD_ERR_NO_MEMORY;
    }
    *data->parms = *row->parms;
    // Lists from an earlier read are freed here; a list the caller supplied is not marked and
    // remains the caller's, though the record no longer points to it.
    free_block(data->wall1_faces);
    free_block(data->wall2_faces);
    data->wall1_faces = lists[0], data->num_wall1_faces = counts[0];
    data->wall2_faces = lists[1], data->num_wall2_faces = counts[1];
    // The feature's laws stay the feature's: the record only points to them.
    const auto laws = record_laws(data);
    // A law deleted since the feature was stored comes back as null and not as a dead pointer.
    for (std::size_t i = 0; i < laws.size(); ++i)
        *laws[i] = hx::law::is_law(row->laws[i]) ? row->laws[i] : nullptr;
    return 0;
}

// A failure answers 0: as for a wall that can no longer be found.
const hx::AnswersOnFailure STYBLD_init_face_normal_point_on_failure{"STYBLD_init_face_normal_point", 0};

int STYBLD_init_face_normal_point(STYBLD_data_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr) return 0;
    // The walls are handled in turn, so wall 1's values are already written when wall 2 turns out
    // to have no live face and the answer is 0.
    for (int w = 0; w < 2; ++w) {
        auto live = live_faces(data, w + 1);
        if (live.empty()) return 0;
        data->normal_seed[w] = static_cast<std::int32_t>(live.front()->tag);
        const Point p = live.front()->point, n = live.front()->normal;
        data->normal_point[w][0] = p.x, data->normal_point[w][1] = p.y, data->normal_point[w][2] = p.z;
        data->normal_direction[w][0] = n.x, data->normal_direction[w][1] = n.y, data->normal_direction[w][2] = n.z;
    }
    // Here 1 means success and 0 failure, the reverse of the stages that answer 0 or an error
    // code.
    return 1;
}

tag_t STYBLD__ask_blend_face_eid_from_frec(FEATURE_RECORD_p_t feature) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature);
    if (call.programmed()) return call.result<tag_t>();
    const StybldRow* row = row_of(feature);
    // NULL_TAG covers a dead feature, one without a styled blend row, and a row installed without
    // a blend face.
    return row ? row->blend_face : NULL_TAG;
}

int STYBLD__make_sewed_sheet(STYBLD_data_s* data, int wall, logical check_only) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, wall, check_only);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr || (wall != 1 && wall != 2)) return STYBLD_ERR_BAD_ARGUMENT;
    auto live = live_faces(data, wall);
    // A sheet needs the complete wall, so a single dead face refuses it.
    if (live.empty() || live.size() != wall_faces(data, wall).size()) return STYBLD_ERR_NO_WALLS;
    // A check tells whether the wall's faces are usable and returns before the existing sheet is
    // replaced.
    if (check_only) return 0;
    std::vector<hx::entity::FaceSpec> specs;
    // Each wall face becomes a plane with that face's point and normal, whatever its own surface
    // is. The sheet has as many faces as the wall, in the same order.
    for (const hx::entity::Entity* f : live) specs.push_back({JQ_SURF_PLANE, f->point, f->normal});
    std::uint32_t& sheet = wall == 1 ? data->wall1_sheet : data->wall2_sheet;
    delete_sheet(sheet);
    const tag_t body = hx::entity::create_body(live.front()->part, true, specs);
    const hx::entity::Entity* made_body = hx::entity::find(body);
    if (made_body == nullptr) return STYBLD_ERR_NO_MEMORY;
    // The kernel tag is stored because delete_sheet finds the host body from it.
    sheet = made_body->kernel;
    return 0;
}

int STYBLD__create_center_curve(STYBLD_data_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr) return STYBLD_ERR_BAD_ARGUMENT;
    // The new curve is made before the old one is freed, so a failure leaves the record's curve in
    // place. The other stages that replace a curve or surface keep the same order.
    QF_CURVE_struct_s* curve = line(wall_point(data, 1), wall_point(data, 2));
    if (curve == nullptr) return STYBLD_ERR_NO_MEMORY;
    free_curve(data->center_curve);
    data->center_curve = curve;
    return 0;
}

int STYBLD__extend_center_curve(STYBLD_data_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed()) return call.result<int>();
    // STYBLD__create_center_curve, or the caller, must have filled center_curve first; with fewer
    // than two points there is no chord to extend.
    if (data == nullptr || data->center_curve == nullptr || data->center_curve->n_points < 2)
        return STYBLD_ERR_BAD_ARGUMENT;
    // The center curve, its end segments lengthened by a tenth of the chord.
    const QF_CURVE_struct_s& c = *data->center_curve;
    const double* a = c.points[0];
    const double* b = c.points[c.n_points - 1];
    // For ends at x = 0 and x = 10 the step is 1, so the new curve runs from -1 to 11 and is 12
    // long. Only the first and last points count: the result is a straight line even if the center
    // curve has points between them.
    const Point d{(b[0] - a[0]) / 10, (b[1] - a[1]) / 10, (b[2] - a[2]) / 10};
    QF_CURVE_struct_s* extended =
        line({a[0] - d.x, a[1] - d.y, a[2] - d.z}, {b[0] + d.x, b[1] + d.y, b[2] + d.z});
    if (extended == nullptr) return STYBLD_ERR_NO_MEMORY;
    free_curve(data->center_extended_curve);
    data->center_extended_curve = extended;
    return 0;
}

int STYBLD__create_tube(STYBLD_data_s* data, int which) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, which);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr || (which != 1 && which != 2)) return STYBLD_ERR_BAD_ARGUMENT;
    SURF* tube = patch_at(wall_point(data, which));
    if (tube == nullptr) return STYBLD_ERR_NO_MEMORY;
    // The number selects both the wall and the slot, so the tubes occupy slots 1 and 2. Slot 0
    // belongs to STYBLD__create_bsurf.
    free_surface(data->temp_surfaces[which]);
    data->temp_surfaces[which] = tube;
    return 0;
}

int STYBLD_create_profile_tube(STYBLD_data_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr) return STYBLD_ERR_BAD_ARGUMENT;
    SURF* tube = patch_at(midpoint(wall_point(data, 1), wall_point(data, 2)));
    if (tube == nullptr) return STYBLD_ERR_NO_MEMORY;
    // Shares slot 1 with the tube of wall 1: whichever stage runs later replaces the other's
    // surface.
    free_surface(data->temp_surfaces[1]);
    data->temp_surfaces[1] = tube;
    return 0;
}

int STYBLD__create_tangent_crv(STYBLD_data_s* data, int wall) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, wall);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr || (wall != 1 && wall != 2)) return STYBLD_ERR_BAD_ARGUMENT;
    if (live_faces(data, wall).empty()) return STYBLD_ERR_NO_WALLS;
    // Along the wall from its first face to its last, a unit length at least.
    Point a = wall_point(data, wall), b = wall_point(data, wall, true);
    // A wall with one live face has the same first and last point, which would give a curve of no
    // length. A point (2, 3, 0) thus yields a line to (3, 3, 0). The comparison is exact, so
    // points that differ at all keep their own distance.
    if (a.x == b.x && a.y == b.y && a.z == b.z) b.x += 1.0;
    QF_CURVE_struct_s* curve = line(a, b);
    if (curve == nullptr) return STYBLD_ERR_NO_MEMORY;
    QF_CURVE_struct_s*& slot = wall == 1 ? data->tangent_curve1 : data->tangent_curve2;
    free_curve(slot);
    slot = curve;
    return 0;
}

// This stage and the others built on hx::recorded change nothing in the record: the call is noted
// with its arguments, and the helper supplies the answer.
int STYBLD_set_trim_edge_to_walls(STYBLD_data_s* data, logical first) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), data, first);
}
int STYBLD_set_trim_edge_to_curves(STYBLD_data_s* data, logical first) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), data, first);
}
int STYBLD_set_adjacent_radius_law(STYBLD_data_s* data) { return hx::recorded<int>(HX_CALL_SITE(__func__), data); }
int STYBLD_set_adjacent_shape_law(STYBLD_data_s* data) { return hx::recorded<int>(HX_CALL_SITE(__func__), data); }
int STYBLD_make_constrained_blend(STYBLD_data_s* data) { return hx::recorded<int>(HX_CALL_SITE(__func__), data); }

int STYBLD__update_body_geometry(STYBLD_data_s* adjacent, std::uint32_t edge, int link, std::uint32_t* boundary_tag,
                                 SURF** surface, QF_CURVE_struct_s** curve, double* parameter, int* same_direction) {
    hx::HostCall call(HX_CALL_SITE(__func__), adjacent, edge, link, boundary_tag, surface, curve, parameter, same_direction);
    // The two pointers are cleared even when the answer is programmed, so a caller cannot take up
    // geometry from an earlier call. The remaining outputs are written on success only.
    if (surface) *surface = nullptr;
    if (curve) *curve = nullptr;
    if (call.programmed()) return call.result<int>();
    if (adjacent == nullptr || edge == 0 || !boundary_tag || !surface || !curve || !parameter || !same_direction)
        return STYBLD_ERR_BAD_ARGUMENT;
    const Point at = midpoint(wall_point(adjacent, 1), wall_point(adjacent, 2));
    SURF* s = patch_at(at);
    // The edge curve crosses the patch along X through its middle, from 0.5 before the point to
    // 0.5 after it. The parameter 0.5 reported below goes with that middle.
    QF_CURVE_struct_s* c = line({at.x - 0.5, at.y, at.z}, {at.x + 0.5, at.y, at.z});
    // Both pieces are needed, and either may be the one that failed. The helpers accept null, so
    // this path releases whichever was made.
    if (s == nullptr || c == nullptr) {
        free_surface(s);
        free_curve(c);
        return STYBLD_ERR_NO_MEMORY;
    }
    *boundary_tag = edge;
    *surface = s;
    *curve = c;
    *parameter = 0.5;
    *same_direction = 1;
    return 0;
}

int STYBLD__create_bsurf(STYBLD_data_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr) return STYBLD_ERR_BAD_ARGUMENT;
    SURF* blend = patch_at(midpoint(wall_point(data, 1), wall_point(data, 2)));
    if (blend == nullptr) return STYBLD_ERR_NO_MEMORY;
    free_surface(data->temp_surfaces[0]);
    data->temp_surfaces[0] = blend;
    return 0;
}

int STYBLD_make_depth_curve(STYBLD_data_s* data, QF_CURVE_struct_s** curve, void* reserved) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, curve, reserved);
    if (curve) *curve = nullptr;
    if (call.programmed()) return call.result<int>();
    if (data == nullptr || curve == nullptr) return STYBLD_ERR_BAD_ARGUMENT;
    // A repeated call frees the previous curve unless the record has taken it as its depth_curve,
    // so a preview that asks again and again does not pile up curves.
    drop_unclaimed_depth_curve(data);
    // The curve joins the two wall points, raised by 0.5 in Z, which keeps it apart from the
    // center curve between the same points.
    const Point a = wall_point(data, 1), b = wall_point(data, 2);
    *curve = line({a.x, a.y, a.z + 0.5}, {b.x, b.y, b.z + 0.5});
    if (*curve == nullptr) return STYBLD_ERR_NO_MEMORY;
    // Remembers the curve until the next call or the cleaning of the record, when
    // drop_unclaimed_depth_curve decides whether it still has to be freed.
    stybld_state().depth_curves[data] = *curve;
    return 0;
}

int STYBLD_trim(STYBLD_data_s* data, logical preview, tag_t* lists[2], int counts[2]) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, preview, lists, counts);
    if (lists) lists[0] = lists[1] = nullptr;
    if (counts) counts[0] = counts[1] = 0;
    if (call.programmed()) return call.result<int>();
    if (data == nullptr || lists == nullptr || counts == nullptr) return STYBLD_ERR_BAD_ARGUMENT;
    // The trimmed walls: the kernel bodies the wall faces lie on.
    for (int w = 0; w < 2; ++w) {
        // Holds each kernel body once. Three faces, two on one body and one on another, give a
        // list of two. Faces whose body is not found are skipped, and a wall without bodies gives
        // a null list and a zero count.
        std::vector<tag_t> bodies;
        for (const hx::entity::Entity* f : live_faces(data, w + 1)) {
            const hx::entity::Entity* body = hx::entity::find(f->body);
            if (body != nullptr && std::find(bodies.begin(), bodies.end(), body->kernel) == bodies.end())
                bodies.push_back(body->kernel);
        }
        std::int32_t count = 0;
        if (!copy_list(bodies, lists[w], count)) {
            // When the second list fails, the first is given back and cleared, so the caller gets
            // both lists or neither.
            if (w == 1) free_block(lists[0]), lists[0] = nullptr, counts[0] = 0;
            return STYBLD_ERR_NO_MEMORY;
        }
        counts[w] = count;
    }
    return 0;
}

int STYBLD_trim_adj_blends(STYBLD_data_s* data, logical preview, tag_t bodies[2]) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, preview, bodies);
    if (bodies) bodies[0] = bodies[1] = NULL_TAG;
    if (call.programmed()) return call.result<int>();
    if (data == nullptr || bodies == nullptr) return STYBLD_ERR_BAD_ARGUMENT;
    // An adjacent blend counts as present when its edge is not zero; for an absent one the answer
    // stays NULL_TAG.
    for (int i = 0; i < 2; ++i)
        if (data->adjacent[i].edge != 0) bodies[i] = static_cast<tag_t>(data->adjacent[i].body);
    return 0;
}

QF_CURVE_struct_s* STYBLD__profile_to_crv(CM_profile* profile) {
    hx::HostCall call(HX_CALL_SITE(__func__), profile);
    // This stage has no error code to return, so a programmed answer, a missing profile and an
    // empty one all come back as null. A profile of three curves gives a line from the origin to
    // (3, 0, 0).
    if (call.programmed() || profile == nullptr || profile->n_curves <= 0) return nullptr;
    // One unit of length per curve of the profile, along X.
    return line({0, 0, 0}, {static_cast<double>(profile->n_curves), 0, 0});
}

MODL_law_r_data* STYBLD_make_type_8_rd(int n, const double* positions, const double* values, double scale,
                                       const int* types, QF_CURVE_struct_s* curve, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), n, positions, values, scale, types, curve, error);
    set_error(error, 0);
    if (call.programmed()) {
        // A programmed number is passed on as the error, and the record is null even if that
        // number is 0.
        set_error(error, call.result<int>());
        return nullptr;
    }
    // One station is enough, and all three arrays are required. The curve is not tested, because a
    // law may do without one.
    if (n < 1 || positions == nullptr || values == nullptr || types == nullptr || !std::isfinite(scale)) {
        set_error(error, MODL_LAW_ERR_NULL_ARGUMENT);
        return nullptr;
    }
    // Record, then the codes (padded to a double), then positions and values.
    const std::size_t count = static_cast<std::size_t>(n);
    // Rounds the codes up to whole doubles so that the positions behind them are aligned. With
    // 4-byte ints and 8-byte doubles, three codes take 12 bytes and (12 + 7) / 8 * 8 = 16 are
    // reserved.
    const std::size_t codes_bytes = (count * sizeof(int) + sizeof(double) - 1) / sizeof(double) * sizeof(double);
    // Everything lies in one block, so a single SM_free of the record releases its arrays too. For
    // three stations, 16 + 2 * 3 * 8 = 64 bytes follow the record.
    auto* block = static_cast<unsigned char*>(
        SM_calloc(1, sizeof(MODL_law_r_data) + codes_bytes + 2 * count * sizeof(double)));
    if (block == nullptr) {
        set_error(error, MODL_LAW_ERR_NO_MEMORY);
        return nullptr;
    }
    auto* r = reinterpret_cast<MODL_law_r_data*>(block);
    auto* codes = reinterpret_cast<int*>(block + sizeof(MODL_law_r_data));
    auto* parameters = reinterpret_cast<double*>(block + sizeof(MODL_law_r_data) + codes_bytes);
    double* law_values = parameters + count;
    // The arrays are copied, so the caller's may go once this returns.
    std::memcpy(codes, types, count * sizeof(int));
    std::memcpy(parameters, positions, count * sizeof(double));
    std::memcpy(law_values, values, count * sizeof(double));
    r->law_type = 8;
    r->factor = scale;
    r->distance_tolerance = srfc1.distance_tolerance;
    r->angle_tolerance = srfc1.angle_tolerance;
    // The curve is referred to and not copied: it must outlive the use of the record, and freeing
    // the record does not free it.
    r->spine = curve;
    r->spine_count = curve ? 1 : 0;
    r->n_stations = n;
    r->transition_codes = codes;
    r->parameters = parameters;
    r->values = law_values;
    r->version = 75;
    return r;
}

logical STYBLD_create_law_array_from_parm(const Norvik::MODL_law* law, int* count, double** positions, int** types,
                                          double** values, Norvik::EXP_expression*** expressions) {
    hx::HostCall call(HX_CALL_SITE(__func__), law, count, positions, types, values, expressions);
    // All outputs are cleared before any answer is given, a programmed one included, so a caller
    // may test or free them after a failure without meeting old values.
    for (void** out : {reinterpret_cast<void**>(positions), reinterpret_cast<void**>(types),
                       reinterpret_cast<void**>(values), reinterpret_cast<void**>(expressions)})
        if (out) *out = nullptr;
    if (count) *count = 0;
    if (call.programmed()) return call.result<logical>();
    // The expressions output is optional and so is not tested here; the other four are required.
    if (law == nullptr || law->n < 1 || !count || !positions || !types || !values) return false;
    const std::size_t n = static_cast<std::size_t>(law->n);
    *positions = static_cast<double*>(SM_alloc(n * sizeof(double)));
    *types = static_cast<int*>(SM_alloc(n * sizeof(int)));
    *values = static_cast<double*>(SM_alloc(n * sizeof(double)));
    bool complete = *positions && *types && *values;
    // Expressions are copied only if the caller asks and the law has some. Otherwise the output
    // stays null while the function still answers true, so null there is no sign of failure.
    if (complete && expressions && law->expressions) {
        *expressions = static_cast<Norvik::EXP_expression**>(SM_alloc(n * sizeof(Norvik::EXP_expression*)));
        complete = *expressions != nullptr;
    }
    // All or nothing: if one array is missing the others are released as well, and the count is
    // still zero at this point.
    if (!complete) {
        SM_free(*positions), SM_free(*types), SM_free(*values);
        *positions = nullptr, *types = nullptr, *values = nullptr;
        return false;
    }
    std::memcpy(*positions, law->parameters, n * sizeof(double));
    std::memcpy(*types, law->codes, n * sizeof(int));
    std::memcpy(*values, law->values, n * sizeof(double));
    // Only the pointers are copied; the expressions themselves are still the law's.
    if (expressions && law->expressions) std::memcpy(*expressions, law->expressions, n * sizeof(Norvik::EXP_expression*));
    *count = law->n;
    return true;
}

int STYBLD_create_runtime_law_by_parms(const Norvik::MODL_law* law, QF_CURVE_struct_s* curve, int scaled,
                                       int* law_id) {
    hx::HostCall call(HX_CALL_SITE(__func__), law, curve, scaled, law_id);
    if (law_id) *law_id = 0;
    if (call.programmed()) return call.result<int>();
    if (law_id == nullptr) return MODL_LAW_ERR_NULL_ARGUMENT;
    int error = 0;
    MODL_law_r_data* record = record_of_law(law, curve, &error);
    if (record == nullptr) return error;
    *law_id = MODL_law_rd_ini(record, &error);
    // The record serves only as input for the id, so it is freed whether or not an id came back.
    // Its curve is untouched by this.
    SM_free(record);
    // The id decides: a nonzero one means success whatever the error says, and the error is passed
    // on only when there is no id.
    return *law_id != 0 ? 0 : error;
}

// Does the same work as STYBLD_create_runtime_law_by_parms but reports its own failures as a plain
// -2, so the cause of the error is lost to the caller.
int STYBLD_law_parms_to_ids(const Norvik::MODL_law* law, QF_CURVE_struct_s* curve, int* law_id) {
    hx::HostCall call(HX_CALL_SITE(__func__), law, curve, law_id);
    if (law_id) *law_id = 0;
    if (call.programmed()) return call.result<int>();
    if (law_id == nullptr) return -2;
    int error = 0;
    MODL_law_r_data* record = record_of_law(law, curve, &error);
    if (record == nullptr) return -2;
    *law_id = MODL_law_rd_ini(record, &error);
    SM_free(record);
    return *law_id != 0 ? 0 : -2;
}

namespace {
// Takes the pointer by reference, so a newly made set is written back into the state. Later
// requests get that same set until an undo or a reset takes it away.
Norvik::OM::Set* edit_list_of(Norvik::OM::Set*& list) {
    // A list that an undo took away is made again.
    if (list == nullptr || !OM_valid_pointer(list)) list = OM_create_tag_set();
    return list;
}
}  // namespace

Norvik::OM::Set* ask_edit_list() {
    // The call is only opened here. No programmed answer is consulted, so the caller gets the real
    // set.
    hx::HostCall call(HX_CALL_SITE(__func__));
    return edit_list_of(stybld_state().edit_list);
}

Norvik::OM::Set* ask_extra_edit_list() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    return edit_list_of(stybld_state().extra_edit_list);
}

int STYBLD_distinct_wall_sheet_body(STYBLD_data_s* data, int wall, int* n_bodies, tag_t** bodies) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, wall, n_bodies, bodies);
    // -1 stands for no limit. A programmed answer that is not a failure does not replace the work
    // below; it can only shorten the result.
    int limit = -1;
    if (const hx::Answer* answer = call.programmed()) {
        if (answer->result.value_or(0) != 0 || answer->throw_code || answer->injected_failure) {
            if (n_bodies) *n_bodies = 0;
            if (bodies) *bodies = nullptr;
            return call.result<int>();
        }
        // Output 2 is n_bodies, counting the arguments from zero. With three sheets found and 1
        // programmed there, the caller gets the first sheet alone.
        if (auto it = answer->outs.find(2); it != answer->outs.end()) limit = static_cast<int>(it->second);
    }
    if (n_bodies) *n_bodies = 0;
    if (bodies) *bodies = nullptr;
    if (data == nullptr || n_bodies == nullptr || bodies == nullptr || (wall != 1 && wall != 2))
        return STYBLD_ERR_BAD_ARGUMENT;
    std::vector<tag_t> kernels;
    for (const hx::entity::Entity* f : live_faces(data, wall)) {
        const hx::entity::Entity* body = hx::entity::find(f->body);
        // Solid bodies are passed over: only sheet bodies are wanted, each one once and by its
        // kernel tag.
        if (body != nullptr && body->sheet && std::find(kernels.begin(), kernels.end(), body->kernel) == kernels.end())
            kernels.push_back(body->kernel);
    }
    // The limit cuts from the end. One larger than the number found has no effect, so the count
    // always matches the array.
    if (limit >= 0 && static_cast<std::size_t>(limit) < kernels.size()) kernels.resize(static_cast<std::size_t>(limit));
    // A wall without sheet bodies is a success with a count of zero and no array.
    if (kernels.empty()) return 0;
    // This array is not marked as made here, so STYBLD__clean_data will not free it: it belongs to
    // the caller.
    auto* block = static_cast<tag_t*>(SM_alloc(kernels.size() * sizeof(tag_t)));
    if (block == nullptr) return STYBLD_ERR_NO_MEMORY;
    std::copy(kernels.begin(), kernels.end(), block);
    *bodies = block;
    *n_bodies = static_cast<int>(kernels.size());
    return 0;
}

int STYBLD_adjacent_blend_compatible_error(STYBLD_data_s* data, int* code) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, code);
    if (call.programmed()) return call.result<int>();
    return 1;  // nothing to report
}

int STYBLD_adjacent_compatible(STYBLD_data_s* data) { return hx::recorded<int>(HX_CALL_SITE(__func__), data); }

int STYBLD_adjacent_continuity(STYBLD_data_s* data, int** codes, int* n_codes) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, codes, n_codes);
    if (codes) *codes = nullptr;
    if (call.programmed()) {
        if (n_codes) *n_codes = 0;
        return call.result<int>();
    }
    if (n_codes) *n_codes = 0;
    // With valid arguments the answer is success with no codes: the pointer stays null and the
    // count zero.
    return data == nullptr || codes == nullptr || n_codes == nullptr ? STYBLD_ERR_BAD_ARGUMENT : 0;
}

int STYBLD_adjacent_warning_code_message(int code, const char** text) {
    hx::HostCall call(HX_CALL_SITE(__func__), code, text);
    if (text) *text = nullptr;
    if (call.programmed()) return call.result<int>();
    // The text given below is a string constant, the same for any code, so the caller must not
    // free it.
    if (text == nullptr) return STYBLD_ERR_BAD_ARGUMENT;
    *text = "Adjacent blend continuity changes along the face chain";
    return 0;
}

int STYBLD_adjacent_warnings(STYBLD_data_s* data, int mode) { return hx::recorded<int>(HX_CALL_SITE(__func__), data, mode); }
int STYBLD_match_tangent_curve_ends(STYBLD_data_s* data) { return hx::recorded<int>(HX_CALL_SITE(__func__), data); }
int STYBLD_reset_feature_profile(STYBLD_data_s* data, int section) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), data, section);
}

int STYBLD_create_dynamic_law_curve(STYBLD_data_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr) return STYBLD_ERR_BAD_ARGUMENT;
    // The lookup adds a null entry for a record seen for the first time. If the curve cannot be
    // made the entry stays null, and the next call tries again.
    QF_CURVE_struct_s*& kept = stybld_state().dynamic_law_curves[data];
    // Made once for each record and then reused: walls that change later do not move the curve
    // until the record has been cleaned.
    if (kept == nullptr) kept = line(wall_point(data, 1), wall_point(data, 2));
    // Written on each call, so a field the caller has cleared points to the kept curve again.
    data->dynamic_law_curve = kept;
    return kept ? 0 : STYBLD_ERR_NO_MEMORY;
}

int STYBLD__get_scale_data(STYBLD_data_s* data, STYBLD_scale_data_s* scale) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, scale);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr || scale == nullptr || data->parms == nullptr) return STYBLD_ERR_BAD_ARGUMENT;
    // The ids are copied as they stand, so both records name the same laws. A programmed answer
    // returns before this and leaves the caller's structure unwritten.
    scale->law_ids[0] = data->law_ids[0];
    scale->law_ids[1] = data->law_ids[1];
    scale->control_type = data->parms->control_type;
    scale->factor = 1.0;
    return 0;
}

namespace hx::stybld {

// Installs a row directly, with default parameters and the given walls, without making a feature
// or a blend body. The row has no laws and no blend face, and it is found later only while the
// feature itself is live.
void set(tag_t feature, const std::vector<tag_t>& wall1, const std::vector<tag_t>& wall2) {
    // Filled through a writable pointer first; the row then holds the same block as const.
    auto parms = std::make_shared<STYBLD_parms_s>();
    set_default_parms(*parms);
    StybldRow row;
    row.parms = parms;
    row.walls[0] = wall1;
    row.walls[1] = wall2;
    stybld_state().features.put(feature, row, "styled blend parameters");
}

}  // namespace hx::stybld
