// The classic create functions of primitives, chamfers and face offsets:
// the texts checked and evaluated first, the objects checked next, and only
// then one feature made, so that an error makes nothing.
#include "hxmodel/solid_create.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>

#include "hxcore/om_attribute.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/eref.h"
#include "hxfeature/frec_refs.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/boolean.h"
#include "hxmodel/offset_face.h"
#include "hxmodelcore/thd.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo_log.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace Norvik {
// Starts at 0. The row below gives its address to the class table, and ui_create_chamfer reads it
// for each feature it makes.
OM::ClassId CHAMFER_PARMSClassId = 0;
}

namespace hx::solids {
namespace {

const hx::feature::ParmsClassRow chamfer_rows[] = {
    {"Norvik::CHAMFER_PARMS", &Norvik::CHAMFER_PARMSClassId, nullptr},
};
const hx::feature::ParmsClassTable chamfer_classes{chamfer_rows};

// The size in bytes of one text buffer. Blocks hold their buffers back to back, so the second text
// starts at byte 1024 and the third at 2048.
constexpr int kTextSize = 1024;

// The inputs of the features made here, by feature tag. The map is built on first use, so it does
// not depend on the order in which static objects are initialised.
std::map<tag_t, Made>& made_features() {
    static std::map<tag_t, Made> kept;
    return kept;
}
const hx::StateRegistrar reset_made{"solid create functions", [] { made_features().clear(); }};

// Keeps the inputs for made() and logs the removal of the entry with the undo log, so that the
// entry can go when the feature's creation is undone. The removal works by tag and does nothing if
// the entry is already gone.
void remember(tag_t feature, Made made) {
    made_features()[feature] = std::move(made);
    hx::undo::log_change("solid feature made", [feature] { made_features().erase(feature); });
}

// The texts of a block of `count` host text buffers; nullopt for a null block.
std::optional<std::vector<std::string>> texts_of(const char* block, int count) {
    if (block == nullptr) return std::nullopt;
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i) {
        // The offset is computed in pointer width, not in int.
        const char* text = block + static_cast<std::ptrdiff_t>(i) * kTextSize;
        texts.emplace_back(text, strnlen(text, kTextSize));  // a buffer without its end stops at its size
    }
    return texts;
}

// Writes a block for the HostCall arguments, which are built before any check; a null block
// therefore has to give a word. Texts "0", "0", "5" become "0 0 5".
std::string joined(const char* block, int count) {
    const auto texts = texts_of(block, count);
    std::string out;
    for (std::size_t i = 0; texts && i < texts->size(); ++i) out += (i ? " " : "") + (*texts)[i];
    return texts ? out : "null";
}

// The values of the texts in the work part; nullopt when one does not evaluate.
std::optional<std::vector<double>> values_of(const std::vector<std::string>& texts) {
    const tag_t part = CONTEXT_ask_work_part();
    std::vector<double> values;
    for (const auto& text : texts) {
        double value = 0;
        // Infinity is refused here because it would pass the value > 0 test of in_range, and NaN
        // because it would slip through the direction length test in check_values.
        if (EXP_ask_value_of_exp_str(part, text.c_str(), &value) != 0 || !std::isfinite(value)) return std::nullopt;
        values.push_back(value);
    }
    return values;
}

// What a primitive is: its class, its texts in order and the range each size must lie in.
enum class Range { positive, not_negative, half_angle };

// The texts lie in one row: position at 0 to 2, direction at 3 to 5, sizes from 6, or sizes from 3
// when there is no direction. ranges[i] judges the size i, so there must be as many sizes as
// ranges.
struct Primitive {
    Norvik::OM::ClassId class_id;
    const char* name;
    int faces;                  // of the body a Create makes
    std::vector<Range> ranges;  // of the sizes, in order
    bool some_diameter = false;  // a cone: its first two sizes not both 0
    std::vector<std::string> texts = {};  // position, direction (none for a sphere), sizes
    bool has_direction = true;
};

bool in_range(double value, Range range) {
    switch (range) {
        case Range::positive: return value > 0;
        case Range::not_negative: return value >= 0;
        // Degrees, with both ends left out: 0 and 90 are refused, 45 passes.
        case Range::half_angle: return value > 0 && value < 90;
    }
    // Reached only by a value outside the enumeration, which is refused.
    return false;
}

// Evaluates all texts at once, then tests sizes and direction by their place in the row. It makes
// nothing, so make_primitive can call it before touching the part.
int check_values(const Primitive& p) {
    const auto values = values_of(p.texts);
    if (!values) return SOLID_ERR_BAD_VALUE;
    // A cone has nine texts with its sizes at 6, 7 and 8; a sphere has four with its diameter at
    // 3.
    const std::size_t first_size = p.has_direction ? 6 : 3;
    for (std::size_t i = 0; i < p.ranges.size(); ++i)
        if (!in_range((*values)[first_size + i], p.ranges[i])) return SOLID_ERR_BAD_VALUE;
    // Only the zero vector is refused. The direction need not have length 1: (0, 0, 0.5) passes.
    if (p.has_direction && std::hypot((*values)[3], (*values)[4], (*values)[5]) <= 0) return SOLID_ERR_BAD_VALUE;
    // Comparing with exactly 0 is enough, since the ranges have already refused negative sizes.
    if (p.some_diameter && (*values)[first_size] == 0 && (*values)[first_size + 1] == 0) return SOLID_ERR_BAD_VALUE;
    return 0;
}

// Makes the primitive's feature: on a new body for Create, else on the
// current target. 0 or an error code, nothing made on an error.
int make_primitive(const UI_FEATURE_SIGNS* sign, const Primitive& p) {
    if (sign == nullptr) return SOLID_ERR_BAD_INPUT;
    const int s = static_cast<int>(*sign);
    // The comparison relies on the signs from Create to Intersect being consecutive values.
    if (s < UI_FEATURE_CREATE || s > UI_FEATURE_INTERSECT) return SOLID_ERR_UNKNOWN_SIGN;
    if (const int code = check_values(p); code != 0) return code;
    const tag_t part = CONTEXT_ask_work_part();
    tag_t body = NULL_TAG;
    if (s != UI_FEATURE_CREATE) {
        // The current target may be a kernel tag. host_body turns it into the host's tag, or into
        // NULL_TAG when it is not a solid body, and the lookup below then reports a missing
        // target.
        body = host_body(hx::thread::current_target());
        const hx::entity::Entity* b = hx::entity::find(body);
        if (b == nullptr) return SOLID_ERR_NO_TARGET;
        if (b->part != part) return SOLID_ERR_FOREIGN_OBJECT;
    }
    bool new_body = false;
    try {
        // new_body is set only after create_body has returned, so the cleanup below does not
        // delete a target body or one that was never made.
        if (body == NULL_TAG) body = hx::entity::create_body(part, false, p.faces), new_body = true;
        const tag_t feature = hx::feature::create_feature(part, {p.class_id, p.name, {body}});
        if (feature == NULL_TAG) {
            // Without its feature the new body would be left over in the part; a target body is
            // not deleted.
            if (new_body) hx::entity::delete_body(body);
            return SOLID_ERR_BAD_INPUT;
        }
        // Create has no target to combine with, so only the other signs are stored as a boolean.
        if (s != UI_FEATURE_CREATE) hx::boolean::set(feature, {s, false});
        remember(feature, {s, p.texts});
    } catch (...) {
        // A host fault while the feature is made: the new body goes with it.
        if (new_body) hx::entity::delete_body(body);
        throw;
    }
    return 0;
}

// Puts the code in *error, when there is one, and returns it too, so the two ways of reporting
// agree. A null error is tolerated because some refusals happen before or because of it.
int answered(int code, int* error) {
    if (error) *error = code;
    return code;
}

// The cylinder's, cone's and sphere's common start: the position and
// direction texts (a sphere has none), then the sizes.
int primitive(const hx::HostCall& call, const UI_FEATURE_SIGNS* sign, const char* origin, const char* direction,
              std::vector<const char*> sizes, Primitive p, int* error) {
    // A programmed result comes before all checks, so a test can get its code even with null
    // arguments.
    if (call.programmed()) return answered(call.result<int>(), error);
    const auto at = texts_of(origin, 3);
    const auto along = texts_of(direction, 3);
    // For a sphere the direction is null and `along` stays empty, which is accepted only because
    // has_direction is false.
    if (!at || (p.has_direction && !along) || error == nullptr) return answered(SOLID_ERR_BAD_INPUT, error);
    // The order of these insertions is the order that check_values counts on.
    p.texts = *at;
    if (p.has_direction) p.texts.insert(p.texts.end(), along->begin(), along->end());
    for (const char* size : sizes) {
        // Tested before the text is built, because a std::string must not be constructed from a
        // null pointer.
        if (size == nullptr) return answered(SOLID_ERR_BAD_INPUT, error);
        p.texts.emplace_back(size);
    }
    return answered(make_primitive(sign, p), error);
}

// The cone's three texts, and what each method's values must be.
int cone(const hx::HostCall& call, const UI_FEATURE_SIGNS* sign, const char* origin, const char* direction,
         const char* parameters, std::vector<Range> ranges, bool some_diameter, int* error) {
    if (call.programmed()) return answered(call.result<int>(), error);
    // The cone's sizes come in one block and not as separate pointers, so they are split here and
    // the rest is left to primitive().
    const auto texts = texts_of(parameters, 3);
    if (!texts) return answered(SOLID_ERR_BAD_INPUT, error);
    // The pointers lead into `texts`, which lives until primitive() has returned; primitive()
    // copies them into strings of its own.
    return primitive(call, sign, origin, direction, {(*texts)[0].c_str(), (*texts)[1].c_str(), (*texts)[2].c_str()},
                     {Norvik::CONE_PARMSClassId, "Cone", 3, std::move(ranges), some_diameter}, error);
}

// The live host entities of a kernel tag list, all on one body of the work
// part; an error code otherwise.
int objects_of_list(const tag_t* list, int subtype, std::vector<tag_t>* objects, tag_t* body) {
    if (list == nullptr || hx::kernel::list_type(*list) == 0) return SOLID_ERR_BAD_INPUT;
    const tag_t part = CONTEXT_ask_work_part();
    *body = NULL_TAG;
    // The first object fixes the body and each later one must lie on the same one. On an error
    // *objects may already hold some entries, so callers use it only after a 0.
    for (tag_t word : hx::kernel::list_words(*list)) {
        // The list may hold kernel tags. They are translated first, and the host's own tag is what
        // gets stored.
        const hx::entity::Entity* e = hx::entity::find(host_entity(word));
        if (e == nullptr || e->type != ENTITY_TYPE_SOLID || e->subtype != subtype) return SOLID_ERR_BAD_INPUT;
        if (e->part != part || (*body != NULL_TAG && e->body != *body)) return SOLID_ERR_FOREIGN_OBJECT;
        *body = e->body;
        objects->push_back(e->tag);
    }
    // A valid list without entries has its own code, apart from the one for a missing or wrong
    // list.
    return objects->empty() ? SOLID_ERR_NO_OBJECTS : 0;
}

// A new offset feature on `body` by the expression `exp`; NULL_TAG with
// *code set on an error (nothing made; the expression stays as it was).
tag_t make_offset_of_expression(tag_t exp, tag_t body, std::string value, int* code) {
    const tag_t feature =
        hx::feature::create_feature(CONTEXT_ask_work_part(), {Norvik::OFFSET_PARMSClassId, "Offset Face", {body}});
    // A feature that was not made and one without parameters end the same way, with NULL_TAG and
    // one code.
    Norvik::FEATURE_PARMS* parms = feature != NULL_TAG ? hx::feature::parms_of(feature) : nullptr;
    if (parms == nullptr) return *code = SOLID_ERR_BAD_INPUT, NULL_TAG;
    OM_set_tag(parms, Norvik::OFFSET_PARMS::offsetAttId, exp);
    // The sign is kept as 0, since an offset takes none, and the value as its text, not as a
    // number.
    remember(feature, {0, {std::move(value)}});
    *code = 0;
    return feature;
}

// A new offset feature on `body` with a new expression of the value; NULL_TAG
// with *code set on an error (nothing made).
tag_t make_offset(const char* value, tag_t body, int* code) {
    const tag_t part = CONTEXT_ask_work_part();
    double number = 0;
    // The value only has to evaluate. Unlike the sizes of a primitive it has no range, so an
    // offset of 0 or -2 is accepted.
    if (value == nullptr || EXP_ask_value_of_exp_str(part, value, &number) != 0) return *code = SOLID_ERR_BAD_VALUE, NULL_TAG;
    tag_t exp = NULL_TAG;
    // The expression is made only after the value has evaluated. From here until the feature
    // exists it belongs to this function.
    if ((*code = EXP_create_system_exp(part, value, &exp)) != 0) return NULL_TAG;
    tag_t feature = NULL_TAG;
    try {
        feature = make_offset_of_expression(exp, body, value, code);
    } catch (...) {
        // make_offset_of_expression leaves the expression alone, since its other caller passes one
        // it did not make, so the new one is deleted here.
        EXP_delete_exp(exp);
        throw;
    }
    // The same cleanup for a failure reported by code; *code already holds the reason.
    if (feature == NULL_TAG) EXP_delete_exp(exp);
    return feature;
}

// The offset faces' references go into the feature, which references each.
void keep_offset_faces(tag_t feature, const std::vector<tag_t>& faces) {
    // A face without a reference is skipped, so the stored list can be shorter than the faces
    // given.
    std::vector<tag_t> frefs;
    for (tag_t face : faces)
        if (const tag_t fref = hx::feature::face_reference(face); fref != NULL_TAG) frefs.push_back(fref);
    OM_set_tags(hx::feature::parms_of(feature), Norvik::OFFSET_PARMS::face_refsAttId, static_cast<int>(frefs.size()),
                frefs.data());
    // The link is kept both ways: the feature lists its references, and each reference is told
    // which feature uses it.
    for (tag_t fref : frefs) hx::feature::add_referencing(fref, feature);
}

}  // namespace

tag_t create_body_offset(int feature_type, int subtype, int sign, Norvik::OFFSET_PARMS* parms, int* error) {
    // Stores the code and yields NULL_TAG, so that every check can leave in one statement.
    const auto refused = [error](int code) {
        answered(code, error);
        return NULL_TAG;
    };
    // Without an error pointer a reason could not be reported, so the call ends before any work.
    if (error == nullptr) return NULL_TAG;
    if (feature_type != UI_FEATURE_TYPE_OFFSET || subtype != UI_FEATURE_SUBTYPE_OFFSET)
        return refused(SOLID_ERR_UNKNOWN_SUBTYPE);
    if (sign != UI_FEATURE_CREATE) return refused(SOLID_ERR_UNKNOWN_SIGN);
    if (const int code = check_offset_parms(parms); code != 0) return refused(code);
    std::vector<tag_t> faces;
    tag_t body = NULL_TAG;
    // The faces are not an argument: they are read from the global CM_root_node_list, which the
    // caller must have filled before this call.
    if (const int code = objects_of_list(&CM_root_node_list, ENTITY_SUBTYPE_FACE, &faces, &body); code != 0)
        return refused(code);
    const tag_t exp = offset_parms_expression(parms);
    char* text = EXP_ask_exp_str_of_exp(exp);
    // The text is copied before its block is freed. An expression without a text is remembered
    // with an empty value.
    const std::string value = text ? text : "";
    SM_free(text);
    int code = 0;
    // The expression comes from the caller's parameters, so it is not deleted when this fails, in
    // contrast to make_offset.
    const tag_t feature = make_offset_of_expression(exp, body, value, &code);
    if (feature == NULL_TAG) return refused(code);
    keep_offset_faces(feature, faces);
    // Read back from the new feature: these are its own parameters, into which the caller's value
    // and body offset are carried over.
    auto* own = static_cast<Norvik::OFFSET_PARMS*>(hx::feature::parms_of(feature));
    OM_set_pointer(own, Norvik::OFFSET_PARMS::valAttId, parms->val);
    own->body_offset = parms->body_offset;  // a plain member: the feature is new, nothing to log
    answered(0, error);
    return feature;
}

// The inputs a feature was made from, or null for a feature not made here. The pointer stays good
// while the entry is in the map; adding other features does not move it.
const Made* made(tag_t feature) {
    // The record is looked up first because the map can still hold an entry for a feature that no
    // longer exists.
    if (hx::feature::record(feature) == nullptr) return nullptr;
    auto it = made_features().find(feature);
    return it == made_features().end() ? nullptr : &it->second;
}

tag_t host_entity(tag_t entity) {
    if (entity == NULL_TAG) return NULL_TAG;
    // A tag the host knows is returned as it is; only an unknown one is looked up as a kernel tag.
    if (hx::entity::find(entity) != nullptr) return entity;
    return hx::entity::host_of_kernel(entity);
}

// NULL_TAG covers both an unknown tag and an entity that is not a solid body, so make_primitive
// needs a single test.
tag_t host_body(tag_t body) {
    const hx::entity::Entity* e = hx::entity::find(host_entity(body));
    return e != nullptr && e->type == ENTITY_TYPE_SOLID && e->subtype == ENTITY_SUBTYPE_BODY ? e->tag : NULL_TAG;
}

}  // namespace hx::solids

using hx::solids::Range;

int ui_create_cylinder1(UI_FEATURE_SIGNS* sign, char* origin, char* direction, char* diameter, char* height, int* error) {
    // The arguments are recorded before any check, so a null sign is written as -1 instead of
    // being read.
    hx::HostCall call(HX_CALL_SITE(__func__), sign ? static_cast<int>(*sign) : -1, hx::solids::joined(origin, 3),
                      hx::solids::joined(direction, 3), static_cast<const char*>(diameter),
                      static_cast<const char*>(height), error);
    // The two sizes and the two ranges match in order: diameter, then height.
    return hx::solids::primitive(call, sign, origin, direction, {diameter, height},
                                 {Norvik::CYLINDER_PARMSClassId, "Cylinder", 3, {Range::positive, Range::positive}},
                                 error);
}

int ui_create_cone1(UI_FEATURE_SIGNS* sign, char* origin, char* direction, char* parameters, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), sign ? static_cast<int>(*sign) : -1, hx::solids::joined(origin, 3),
                      hx::solids::joined(direction, 3), hx::solids::joined(parameters, 3), error);
    // Either of the first two sizes may be 0 but not both: 10, 0, 5 passes, while 0, 0, 5 is
    // refused. The third must be above 0.
    return hx::solids::cone(call, sign, origin, direction, parameters,
                            {Range::not_negative, Range::not_negative, Range::positive}, true, error);
}

int ui_create_cone2(UI_FEATURE_SIGNS* sign, char* origin, char* direction, char* parameters, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), sign ? static_cast<int>(*sign) : -1, hx::solids::joined(origin, 3),
                      hx::solids::joined(direction, 3), hx::solids::joined(parameters, 3), error);
    // Here the third text is a half angle: 10, 5, 30 passes and 10, 5, 90 does not.
    return hx::solids::cone(call, sign, origin, direction, parameters,
                            {Range::not_negative, Range::not_negative, Range::half_angle}, true, error);
}

int ui_create_cone3(UI_FEATURE_SIGNS* sign, char* origin, char* direction, char* parameters, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), sign ? static_cast<int>(*sign) : -1, hx::solids::joined(origin, 3),
                      hx::solids::joined(direction, 3), hx::solids::joined(parameters, 3), error);
    // The second size must be above 0, so the rule against two zero sizes is not needed: 0, 20, 30
    // passes.
    return hx::solids::cone(call, sign, origin, direction, parameters,
                            {Range::not_negative, Range::positive, Range::half_angle}, false, error);
}

int ui_create_cone4(UI_FEATURE_SIGNS* sign, char* origin, char* direction, char* parameters, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), sign ? static_cast<int>(*sign) : -1, hx::solids::joined(origin, 3),
                      hx::solids::joined(direction, 3), hx::solids::joined(parameters, 3), error);
    // The same ranges as in ui_create_cone3, and the remembered inputs have the same form; the two
    // differ only in the name their call is recorded under.
    return hx::solids::cone(call, sign, origin, direction, parameters,
                            {Range::not_negative, Range::positive, Range::half_angle}, false, error);
}

int ui_create_sphere1(UI_FEATURE_SIGNS* sign, char* centre, char* diameter, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), sign ? static_cast<int>(*sign) : -1, hx::solids::joined(centre, 3),
                      static_cast<const char*>(diameter), error);
    // The centre takes the place of the position. The last false tells check_values to look for
    // the diameter right after it.
    return hx::solids::primitive(call, sign, centre, nullptr, {diameter},
                                 {Norvik::SPHERE_PARMSClassId, "Sphere", 1, {Range::positive}, false, {}, false}, error);
}

int ui_create_chamfer(UI_FEATURE_SUBTYPES* type, char* first_offset, char* second_offset, char* angle, tag_t* edges,
                      logical flip, logical all_instances, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), type ? static_cast<int>(*type) : -1,
                      static_cast<const char*>(first_offset), static_cast<const char*>(second_offset),
                      static_cast<const char*>(angle), edges ? *edges : NULL_TAG, flip, all_instances, error);
    using namespace hx::solids;
    if (call.programmed()) return answered(call.result<int>(), error);
    if (type == nullptr || error == nullptr || first_offset == nullptr) return answered(SOLID_ERR_BAD_INPUT, error);
    const int t = static_cast<int>(*type);
    // The range test and the two cases below treat the chamfer types as consecutive values.
    if (t < UI_FEATURE_SINGLE_OFFSET || t > UI_FEATURE_FREEFORM_DOUBLE_OFFSET) return answered(SOLID_ERR_UNKNOWN_SUBTYPE, error);
    const bool two_offsets = t == UI_FEATURE_DOUBLE_OFFSET || t == UI_FEATURE_FREEFORM_DOUBLE_OFFSET;
    const bool with_angle = t == UI_FEATURE_OFFSET_ANGLE;
    // Only the texts that the type uses are required; a second offset or an angle given for
    // another type is ignored.
    if ((two_offsets && second_offset == nullptr) || (with_angle && angle == nullptr)) return answered(SOLID_ERR_BAD_INPUT, error);
    // The texts and ranges grow together, so that the same index fits both. An offset of 2 with an
    // angle of 45 gives two entries, tested as above 0 and as between 0 and 90.
    std::vector<std::string> texts{first_offset};
    std::vector<Range> ranges{Range::positive};
    if (two_offsets) texts.emplace_back(second_offset), ranges.push_back(Range::positive);
    if (with_angle) texts.emplace_back(angle), ranges.push_back(Range::half_angle);
    const auto values = values_of(texts);
    if (!values) return answered(SOLID_ERR_BAD_VALUE, error);
    for (std::size_t i = 0; i < ranges.size(); ++i)
        if (!in_range((*values)[i], ranges[i])) return answered(SOLID_ERR_BAD_VALUE, error);
    std::vector<tag_t> objects;
    tag_t body = NULL_TAG;
    // The edges are read only after the values have passed, so a call wrong in both reports the
    // value.
    if (const int code = objects_of_list(edges, ENTITY_SUBTYPE_EDGE, &objects, &body); code != 0) return answered(code, error);
    const tag_t feature =
        hx::feature::create_feature(CONTEXT_ask_work_part(), {Norvik::CHAMFER_PARMSClassId, "Chamfer", {body}});
    if (feature == NULL_TAG) return answered(SOLID_ERR_BAD_INPUT, error);
    // The texts are kept as typed, not as numbers, next to the type and the two flags.
    remember(feature, {t, texts, flip != 0, all_instances != 0});
    return answered(0, error);
}

int ui_create_offset_facs1(char* value, tag_t* faces, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), static_cast<const char*>(value), faces ? *faces : NULL_TAG, error);
    using namespace hx::solids;
    if (call.programmed()) return answered(call.result<int>(), error);
    if (error == nullptr) return SOLID_ERR_BAD_INPUT;
    std::vector<tag_t> objects;
    tag_t body = NULL_TAG;
    // The faces are checked before make_offset, which creates an expression, so a bad list leaves
    // nothing to remove.
    if (const int code = objects_of_list(faces, ENTITY_SUBTYPE_FACE, &objects, &body); code != 0) return answered(code, error);
    int code = 0;
    const tag_t feature = make_offset(value, body, &code);
    if (feature == NULL_TAG) return answered(code, error);
    // The references need the feature's tag, so they are added last.
    keep_offset_faces(feature, objects);
    return answered(0, error);
}

int ui_create_offset_ftrs1(char* value, tag_t* features, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), static_cast<const char*>(value), features ? *features : NULL_TAG, error);
    using namespace hx::solids;
    if (call.programmed()) return answered(call.result<int>(), error);
    if (error == nullptr || features == nullptr || hx::kernel::list_type(*features) == 0) return answered(SOLID_ERR_BAD_INPUT, error);
    const tag_t part = CONTEXT_ask_work_part();
    std::vector<tag_t> chosen;
    tag_t body = NULL_TAG;
    for (tag_t word : hx::kernel::list_words(*features)) {
        // The words are looked up as features directly, without the translation that faces and
        // edges go through.
        Norvik::FEATURE_RECORD* frec = hx::feature::record(word);
        if (frec == nullptr) return answered(SOLID_ERR_BAD_INPUT, error);
        const std::vector<tag_t> bodies = hx::feature::bodies_of(word);
        // Only the first body of each feature is compared. A feature without a body is refused
        // with the same code as one from another part or on another body.
        if (hx::feature::part_of(frec) != part || bodies.empty() || (body != NULL_TAG && bodies.front() != body))
            return answered(SOLID_ERR_FOREIGN_OBJECT, error);
        body = bodies.front();
        chosen.push_back(word);
    }
    if (chosen.empty()) return answered(SOLID_ERR_NO_OBJECTS, error);
    int code = 0;
    const tag_t feature = make_offset(value, body, &code);
    if (feature == NULL_TAG) return answered(code, error);
    // No face references are stored on this path; each chosen feature is instead told that the
    // offset uses it.
    for (tag_t offset_feature : chosen) hx::feature::add_referencing(offset_feature, feature);
    return answered(0, error);
}
