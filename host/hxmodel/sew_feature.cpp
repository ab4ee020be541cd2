// The sew feature service: what a sheet or solid sew keeps, the edits of
// its lists, faces, tolerance and target, and the faces two bodies share.
#include "hxmodel/sew_feature.h"

#include <algorithm>
#include <map>
#include <utility>

#include "hxcore/om_tag_set.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxfeature/topology_refs.h"
#include "hxmodelgeom/mass_props.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace {

// Keeps the parameters of sew features in a table keyed by feature tag, and the faces shared by
// two bodies in a separate map keyed by the body pair. The hx::sew functions at the end fill both
// stores, and the SEW_ calls read or edit them. An edit first turns the feature record into a tag,
// then checks its input, and only then changes the table under a label, so a refused edit leaves
// the kept values as they were. Lists go out as newly allocated blocks that the caller must free.
hx::model::LoggedTable<hx::sew::Stored>& kept() {
    static hx::model::LoggedTable<hx::sew::Stored> table;
    return table;
}

using BodyPair = std::pair<tag_t, tag_t>;
std::map<BodyPair, std::pair<std::vector<tag_t>, std::vector<tag_t>>>& common() {
    static std::map<BodyPair, std::pair<std::vector<tag_t>, std::vector<tag_t>>> c;
    return c;
}

// Both stores are static and outlive a single model, so a reset has to empty them together;
// otherwise old tags could match new entities.
const hx::StateRegistrar reset_sews{"sew features", [] {
                                        kept().clear();
                                        common().clear();
                                    }};

// Gives NULL_TAG both for a feature that is not live and for one whose parameters are of another
// class. Callers hand the result straight to the table, so no entry may ever be kept under
// NULL_TAG.
tag_t tag_of(FEATURE_RECORD_p_t feature, Norvik::OM::ClassId class_id = Norvik::SEW_PARMSClassId) {
    const tag_t tag = hx::feature::live_tag(feature);
    return tag != NULL_TAG && OM_check_ptr_class(FREC_ask_parms_of_frec(feature), class_id) ? tag : NULL_TAG;
}

// An empty list gives null and allocates nothing. Other blocks come from SM_alloc and belong to
// the caller.
tag_t* host_block(const std::vector<tag_t>& tags) {
    if (tags.empty()) return nullptr;
    auto* block = static_cast<tag_t*>(SM_alloc(tags.size() * sizeof(tag_t)));
    if (block) std::copy(tags.begin(), tags.end(), block);
    return block;
}

// Either output may be null; the block is allocated only if there is somewhere to put it, so none
// is lost.
void hand_out(const std::vector<tag_t>& tags, int* count, tag_t** block) {
    if (count) *count = static_cast<int>(tags.size());
    if (block) *block = host_block(tags);
}

bool names_body(tag_t bref) { return bref != NULL_TAG && BREF_ask_qjeid_of_bref(bref) != NULL_TAG; }

// The order of the tests matters: a negative count or a null list with a positive count is refused
// before brefs + count is formed. A count of 0 passes, even with a null list.
bool all_name_bodies(int count, const tag_t* brefs) {
    return count >= 0 && (count == 0 || brefs != nullptr) && std::all_of(brefs, brefs + count, names_body);
}

bool is_body(tag_t body) {
    const hx::entity::Entity* e = hx::entity::find(body);
    return e != nullptr && e->type == ENTITY_TYPE_SOLID && e->subtype == ENTITY_SUBTYPE_BODY;
}

}  // namespace

int SEW_ask_parms(FEATURE_RECORD_p_t feature, SEW_parms_s* parms) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature, parms);
    // Cleared first so that a failed call leaves no stray pointers. Old blocks are overwritten,
    // not freed, so a struct being reused must go through SEW_free_parms before this call.
    if (parms) *parms = SEW_parms_s{};
    if (call.programmed()) return call.result<int>();
    const hx::sew::Stored* s = kept().find(tag_of(feature));
    if (s == nullptr || parms == nullptr) return SEW_ERR_NOT_A_SEW;
    parms->target_bref = s->target_bref;
    hand_out(s->tool_brefs, &parms->n_tools, &parms->tool_brefs);
    hand_out(s->add_brefs, &parms->n_add, &parms->add_brefs);
    hand_out(s->remove_brefs, &parms->n_remove, &parms->remove_brefs);
    parms->tolerance = s->tolerance;
    return 0;
}

void SEW_free_parms(SEW_parms_s* parms) {
    if (parms == nullptr) return;
    SM_free(parms->tool_brefs);
    SM_free(parms->add_brefs);
    SM_free(parms->remove_brefs);
    *parms = SEW_parms_s{};
}

int SEW_set_add_remove_lists(FEATURE_RECORD_p_t feature, int n_add, const tag_t* add_brefs, int n_remove,
                             const tag_t* remove_brefs) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature, n_add, add_brefs, n_remove, remove_brefs);
    if (call.programmed()) return call.result<int>();
    const tag_t tag = tag_of(feature);
    if (!kept().has(tag)) return SEW_ERR_NOT_A_SEW;
    // Both lists are checked before either is replaced, so one bad reference leaves both as they
    // were. A count of 0 empties that list.
    if (!all_name_bodies(n_add, add_brefs) || !all_name_bodies(n_remove, remove_brefs)) return SEW_ERR_BAD_REFERENCE;
    kept().change(tag, [&](hx::sew::Stored& s) {
        s.add_brefs.assign(add_brefs, add_brefs + n_add);
        s.remove_brefs.assign(remove_brefs, remove_brefs + n_remove);
    }, "sew add and remove lists");
    return 0;
}

int SEW_set_tolerance(FEATURE_RECORD_p_t feature, double tolerance) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature, tolerance);
    if (call.programmed()) return call.result<int>();
    const tag_t tag = tag_of(feature);
    if (!kept().has(tag)) return SEW_ERR_NOT_A_SEW;
    // Refuses zero, negative values and NaN.
    if (!(tolerance > 0)) return SEW_ERR_BAD_TOLERANCE;
    kept().change(tag, [&](hx::sew::Stored& s) { s.tolerance = tolerance; }, "sew tolerance");
    return 0;
}

int SEW_ask_solid_faces(FEATURE_RECORD_p_t feature, int current, int* n_target, tag_t** target, int* n_tool,
                        tag_t** tool, int* n_target2, tag_t** target2, int* n_tool2, tag_t** tool2) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature, current, n_target, target, n_tool, tool, n_target2, target2, n_tool2, tool2);
    const std::vector<tag_t> none;
    // A programmed call skips the lookup and leaves s null, so the outputs below are written as
    // empty lists before the programmed result is returned. The same happens for a feature that is
    // not a solid sew.
    const hx::sew::Stored* s = call.programmed() ? nullptr : kept().find(tag_of(feature, Norvik::SEW_SOLID_PARMSClassId));
    hand_out(s ? s->target_faces : none, n_target, target);
    hand_out(s ? s->tool_faces : none, n_tool, tool);
    // The second pair is filled only when current is nonzero; otherwise it comes back empty and
    // the call still succeeds.
    hand_out(s && current ? s->target_faces2 : none, n_target2, target2);
    hand_out(s && current ? s->tool_faces2 : none, n_tool2, tool2);
    if (call.programmed()) return call.result<int>();
    return s ? 0 : SEW_ERR_NOT_A_SEW;
}

int SEW_set_solid_faces(FEATURE_RECORD_p_t feature, int n_target, const tag_t* target_frefs, int n_tool,
                        const tag_t* tool_frefs) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature, n_target, target_frefs, n_tool, tool_frefs);
    if (call.programmed()) return call.result<int>();
    const tag_t tag = tag_of(feature, Norvik::SEW_SOLID_PARMSClassId);
    if (!kept().has(tag)) return SEW_ERR_NOT_A_SEW;
    std::vector<tag_t> targets, tools;
    // Turns references into faces now, so the table keeps the faces themselves. A null list with a
    // positive count fails at its first element; a negative count skips the loop and fails at the
    // return; 0 gives an empty list.
    const auto faces_of = [](int count, const tag_t* frefs, std::vector<tag_t>& out) {
        for (int i = 0; i < count; ++i) {
            const tag_t face = frefs ? FREF_ask_face_of_fref(frefs[i]) : NULL_TAG;
            if (face == NULL_TAG) return false;
            out.push_back(face);
        }
        return count >= 0;
    };
    if (!faces_of(n_target, target_frefs, targets) || !faces_of(n_tool, tool_frefs, tools))
        return SEW_ERR_BAD_REFERENCE;
    kept().change(tag, [&](hx::sew::Stored& s) {
        s.target_faces = std::move(targets);
        s.tool_faces = std::move(tools);
    }, "sew solid faces");
    return 0;
}

int SEW_get_area(tag_t face, double* area) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, area);
    if (area) *area = 0;
    if (call.programmed()) return call.result<int>();
    // A negative area is the sign of failure here, while zero is accepted as a result.
    const double a = hx::mass::face_area(face);
    if (a < 0 || area == nullptr) return JQ_ERR_NOT_AN_ENTITY;
    *area = a;
    return 0;
}

int SEW_ask_common_faces(tag_t body1, tag_t body2, double tolerance, double ratio, Norvik::OM::Set* faces1,
                         Norvik::OM::Set* faces2) {
    hx::HostCall call(HX_CALL_SITE(__func__), body1, body2, tolerance, ratio, faces1, faces2);
    if (call.programmed()) return call.result<int>();
    if (!is_body(body1) || !is_body(body2) || faces1 == nullptr || faces2 == nullptr) return SEW_ERR_BAD_REFERENCE;
    // The pair may have been kept in either order, and the order asked for wins if both exist. If
    // (10, 20) holds {1} and {2}, asking for (20, 10) finds that entry swapped and gives {2} for
    // body 20 and {1} for body 10.
    const bool swapped = common().count({body1, body2}) == 0 && common().count({body2, body1}) > 0;
    auto it = swapped ? common().find({body2, body1}) : common().find({body1, body2});
    // A pair with nothing kept is no error. The caller's sets are only added to, never emptied, so
    // faces already in them stay.
    if (it == common().end()) return 0;
    const auto& first = swapped ? it->second.second : it->second.first;
    const auto& second = swapped ? it->second.first : it->second.second;
    for (tag_t f : first) OM_insert_into_tag_set(faces1, f);
    for (tag_t f : second) OM_insert_into_tag_set(faces2, f);
    return 0;
}

namespace {

int update_target(FEATURE_RECORD_p_t feature, tag_t old_target_bref, tag_t new_target_bref) {
    const tag_t tag = tag_of(feature);
    const hx::sew::Stored* s = kept().find(tag);
    if (s == nullptr) return SEW_ERR_NOT_A_SEW;
    // The caller must name the target now kept; a call based on an outdated target is refused
    // instead of replacing a newer one.
    if (old_target_bref != s->target_bref || !names_body(new_target_bref)) return SEW_ERR_BAD_REFERENCE;
    kept().change(tag, [&](hx::sew::Stored& k) { k.target_bref = new_target_bref; }, "sew target");
    return 0;
}

}  // namespace

// The work sits in update_target so that each overload can make its own HostCall with its own
// arguments.
int SEW_update_target_tool_bodies(FEATURE_RECORD_p_t feature, tag_t old_target_bref, tag_t new_target_bref) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature, old_target_bref, new_target_bref);
    if (call.programmed()) return call.result<int>();
    return update_target(feature, old_target_bref, new_target_bref);
}

int SEW_update_target_tool_bodies(FEATURE_RECORD_p_t feature, tag_t old_target_bref, tag_t new_target_bref,
                                  int n_tools, const tag_t* tool_brefs, Norvik::OM::Set* delete_set) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature, old_target_bref, new_target_bref, n_tools, tool_brefs, delete_set);
    if (call.programmed()) return call.result<int>();
    if (!all_name_bodies(n_tools, tool_brefs)) return SEW_ERR_BAD_REFERENCE;
    return update_target(feature, old_target_bref, new_target_bref);
}

namespace hx::sew {

bool set_feature(tag_t feature, const Stored& stored) {
    // Only a live sew feature gets an entry; this test comes before the tool references are
    // pointed at the feature.
    if (tag_of(hx::feature::record(feature)) == NULL_TAG) return false;
    kept().put(feature, stored, "sew parameters");
    for (tag_t bref : stored.tool_brefs) hx::feature::set_meta_frec(bref, feature);
    return true;
}

// Looks up the raw tag without testing class or liveness; null means nothing is kept.
const Stored* stored_of(tag_t feature) { return kept().find(feature); }

// Replaces what was kept for this pair in this order; an entry for the reverse order is separate
// and stays.
void set_common_faces(tag_t body1, tag_t body2, std::vector<tag_t> faces1, std::vector<tag_t> faces2) {
    common()[{body1, body2}] = {std::move(faces1), std::move(faces2)};
}

}  // namespace hx::sew
