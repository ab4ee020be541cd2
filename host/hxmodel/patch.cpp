// The patch feature service: a feature of the patch class on the target
// body, holding its tool, direction face, direction and tolerance.
#include "hxmodel/patch.h"

#include "hxentity/entity.h"
#include "hxfeature/topology_refs.h"
#include "hxmath/math_records.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace {

// The inputs of each patch feature, keyed by feature tag. set_feature is the one place that writes
// an entry.
hx::model::LoggedTable<hx::patch::Inputs>& kept() {
    static hx::model::LoggedTable<hx::patch::Inputs> table;
    return table;
}

const hx::StateRegistrar reset_patches{"patch features", [] { kept().clear(); }};

// The tag of a live patch feature, else NULL_TAG.
tag_t tag_of(FEATURE_RECORD_p_t feature) {
    // Two tests in turn: the record must be live, then its parameters must be of the patch class.
    // Callers hand the result straight to kept().find, so a refused feature ends up as a lookup of
    // NULL_TAG.
    const tag_t tag = hx::feature::live_tag(feature);
    return tag != NULL_TAG && OM_check_ptr_class(FREC_ask_parms_of_frec(feature), Norvik::PATCH_PARMSClassId) ? tag
                                                                                                            : NULL_TAG;
}

const hx::entity::Entity* body_entity(tag_t body) {
    const hx::entity::Entity* e = hx::entity::find(body);
    // Solid and sheet bodies both pass here; check() tests the sheet flag for the tool alone.
    return e != nullptr && e->type == ENTITY_TYPE_SOLID && e->subtype == ENTITY_SUBTYPE_BODY ? e : nullptr;
}

// The first error the inputs give, 0 when a patch can use them.
int check(const hx::patch::Inputs& in) {
    // The order of the tests decides which error is told: a tool that is no sheet together with
    // direction 3 gives PATCH_ERR_BAD_TOOL, because the direction comes last.
    const hx::entity::Entity* target = body_entity(in.target);
    if (target == nullptr || in.target == in.tool) return PATCH_ERR_BAD_TARGET;
    const hx::entity::Entity* tool = body_entity(in.tool);
    if (tool == nullptr || !tool->sheet) return PATCH_ERR_BAD_TOOL;
    if (in.face != NULL_TAG) {
        const hx::entity::Entity* face = hx::entity::find(in.face);
        if (face == nullptr || face->body != in.tool) return PATCH_ERR_BAD_FACE;
    }
    if (in.direction < 0 || in.direction > 2) return PATCH_ERR_BAD_DIRECTION;
    return 0;
}

void mark_tool_used(tag_t feature, tag_t tool) {
    const tag_t bref = BREF_ask_bref_of_eidbody(tool);
    if (bref != NULL_TAG) hx::feature::set_meta_frec(bref, feature);
}

}  // namespace

void PATCH_create_frec(tag_t target, tag_t tool, int direction, tag_t face, double tolerance,
                       FEATURE_RECORD_p_t* feature, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), target, tool, direction, face, tolerance, feature, error);
    if (feature) *feature = nullptr;
    // A programmed nonzero answer skips all the work and becomes the error, while a programmed 0
    // still goes through check() and makes the feature.
    int code = call.programmed() ? call.result<int>() : 0;
    const hx::patch::Inputs in{target, tool, face, direction, tolerance};
    if (code == 0) code = check(in);
    tag_t created = NULL_TAG;
    if (code == 0) {
        // check() has already resolved the target, so the lookup gives an entity to read the part
        // from.
        created = hx::feature::create_feature(hx::entity::find(target)->part, {Norvik::PATCH_PARMSClassId, "PATCH", {target}});
        if (created == NULL_TAG) code = PATCH_ERR_BAD_TARGET;
    }
    if (code == 0) {
        // The inputs can be kept only after the feature exists, since set_feature refuses a tag
        // that is not a live patch feature.
        hx::patch::set_feature(created, in);
        if (feature) *feature = hx::feature::record(created);
    }
    if (error) *error = code;
}

logical PATCH_edit_frec(tag_t target, tag_t tool, int direction, tag_t face, double tolerance,
                        FEATURE_RECORD_p_t feature, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), target, tool, direction, face, tolerance, feature, error);
    int code = call.programmed() ? call.result<int>() : 0;
    const tag_t tag = tag_of(feature);
    // Points into the table. It has to be read before set_feature puts the new inputs under the
    // same tag.
    const hx::patch::Inputs* old = kept().find(tag);
    if (code == 0 && old == nullptr) code = PATCH_ERR_NOT_A_PATCH;
    const hx::patch::Inputs in{target, tool, face, direction, tolerance};
    if (code == 0) code = check(in);
    if (error) *error = code;
    if (code != 0) return false;
    // Equal inputs write nothing and return false with *error 0, so a caller tells "unchanged"
    // from "refused" by *error. The tolerance is compared exactly.
    const bool changed = old->target != target || old->tool != tool || old->face != face ||
                         old->direction != direction || old->tolerance != tolerance;
    if (changed) hx::patch::set_feature(tag, in);
    return changed;
}

int PATCH_ask_frec_inputs(FEATURE_RECORD_p_t feature, tag_t* target, tag_t* tool, tag_t* face, int* direction,
                          double* tolerance) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature, target, tool, face, direction, tolerance);
    const hx::patch::Inputs none{};
    // A programmed call takes the same path as an unknown feature: the outputs get their cleared
    // values and only the return code differs.
    const hx::patch::Inputs* in = call.programmed() ? nullptr : kept().find(tag_of(feature));
    const hx::patch::Inputs& out = in ? *in : none;
    if (target) *target = out.target;
    if (tool) *tool = out.tool;
    if (face) *face = out.face;
    // 0 is a real removal side, so -1 stands for no direction. The tolerance of a cleared answer
    // is the default of Inputs, 0.01.
    if (direction) *direction = in ? out.direction : -1;
    if (tolerance) *tolerance = out.tolerance;
    if (call.programmed()) return call.result<int>();
    return in ? 0 : PATCH_ERR_NOT_A_PATCH;
}

int PATCH_get_tool_bref_and_pstag(FEATURE_RECORD_p_t feature, tag_t* bref, tag_t* kernel_body) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature, bref, kernel_body);
    // Cleared ahead of both the programmed return and the feature test, so neither leaves old
    // values in the outputs.
    if (bref) *bref = NULL_TAG;
    if (kernel_body) *kernel_body = NULL_TAG;
    if (call.programmed()) return call.result<int>();
    const hx::patch::Inputs* in = kept().find(tag_of(feature));
    if (in == nullptr) return PATCH_ERR_NOT_A_PATCH;
    if (bref) *bref = BREF_ask_bref_of_eidbody(in->tool);
    if (kernel_body) *kernel_body = ES_solid_ask_keldon_tag(in->tool);
    return 0;
}

tag_t PATCH_get_dir_face(FEATURE_RECORD_p_t feature) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature);
    if (call.programmed()) return call.result<tag_t>();
    const hx::patch::Inputs* in = kept().find(tag_of(feature));
    if (in == nullptr || in->face == NULL_TAG) return NULL_TAG;
    // The face is kept as a host tag, and the face reference is looked up by the kernel tag, hence
    // the translation.
    return FREF_ask_fref_of_face(ES_solid_ask_keldon_tag(in->face));
}

int PATCH_get_face_dir(tag_t face, double point[3], double direction[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, point, direction);
    if (call.programmed()) return call.result<int>();
    // Unlike the other calls, this one takes a kernel face, which is mapped to its host entity
    // first.
    const hx::entity::Entity* f = hx::entity::find(hx::entity::host_of_kernel(face));
    if (f == nullptr || f->subtype != ENTITY_SUBTYPE_FACE || point == nullptr || direction == nullptr)
        return JQ_ERR_NOT_AN_ENTITY;
    // The region goes off against the face's normal.
    const double at[3] = {f->point.x, f->point.y, f->point.z};
    const double along[3] = {f->normal.x, f->normal.y, f->normal.z};
    for (int i = 0; i < 3; ++i) {
        // Only the point is scaled to kernel units; the direction is just reversed. A face normal
        // along +Z gives an arrow along -Z.
        point[i] = at[i] * qxsfac.part_to_kernel;
        direction[i] = -along[i];
    }
    return 0;
}

namespace hx::patch {

bool set_feature(tag_t feature, const Inputs& inputs) {
    // Going through the record and tag_of refuses dead features and those of other classes before
    // anything is stored.
    if (tag_of(hx::feature::record(feature)) == NULL_TAG) return false;
    kept().put(feature, inputs, "patch inputs");
    mark_tool_used(feature, inputs.tool);
    return true;
}

// Looks up by tag alone, without the live and class tests of tag_of; null when nothing is kept.
const Inputs* inputs_of(tag_t feature) { return kept().find(feature); }

}  // namespace hx::patch
