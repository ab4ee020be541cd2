// Hollow features as the host keeps them: the face lists the command hands
// over, the thickness check, the features' parameters (kept per feature,
// undoably), and the faces the last hollow deleted.
#include "hxmodel/hollow.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "hxcore/om_attribute.h"
#include "hxcore/om_registry.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxfeature/eref.h"
#include "hxmath/math_records.h"
#include "hxmodel/solid_create.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo_log.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/undoable_records.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace Norvik {
// The class and attribute ids hold placeholders until at_load hands their addresses to the
// registry during static initialization. Code that runs earlier must not rely on them.
OM::ClassId HOLLOW_PARMSClassId = 0;
OM::AttributeId HOLLOW_PARMS::toleranceAttId{0, -1, -1};

// Constructs in memory the caller supplies, of the size parms_size reports. Without memory it
// returns null and constructs nothing.
OM::Object* HOLLOW_PARMS::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) HOLLOW_PARMS(memoryType, context) : nullptr;
}
}  // namespace Norvik

// Returns how many bindings were written: 2, or 0 for a null array. The pointers refer to fields
// inside this object, so they are valid no longer than it is.
int UICOMP_hollow_s::AskThicknessBindings(void* bindings[2]) {
    hx::HostCall call(HX_CALL_SITE("UICOMP_hollow_s::AskThicknessBindings"), bindings);
    if (call.programmed()) return call.result<int>();
    if (bindings == nullptr) return 0;
    bindings[0] = &fields_[0];
    bindings[1] = &fields_[1];
    return 2;
}

namespace hx::hollow {
namespace {

std::uint64_t parms_size(void*) { return sizeof(Norvik::HOLLOW_PARMS); }

const hx::feature::ParmsClassRow hollow_rows[] = {
    {"Norvik::HOLLOW_PARMS", &Norvik::HOLLOW_PARMSClassId, nullptr, {&Norvik::HOLLOW_PARMS::CreateCallback, &parms_size}},
};
// The tolerance member, an attribute past those of the offset parameters.
const ClassAttributeStruct tolerance_attribute{
    &Norvik::HOLLOW_PARMSClassId, &Norvik::HOLLOW_PARMS::toleranceAttId, "tolerance", nullptr, nullptr, nullptr, {},
    {0, -1, -1}, 0x80000B01, 0, static_cast<std::int32_t>(offsetof(Norvik::HOLLOW_PARMS, tolerance)), Norvik::OM::OM_ATT_PLAIN,
    Norvik::OM::OM_TYPE_REAL, 0, 0, 0, 0, {}};

// The class table comes first because it registers the class, and the attribute can only be
// appended to a registered class. The search by name keeps the attribute from being added a second
// time. Both tables used here are defined above, so they are initialized before this object is.
const struct AtLoad {
    AtLoad() {
        const hx::feature::ParmsClassTable hollow_classes{hollow_rows};
        if (hx::om::find_attribute(Norvik::HOLLOW_PARMSClassId, tolerance_attribute.name) == nullptr)
            hx::om::append_attribute(Norvik::HOLLOW_PARMSClassId, &tolerance_attribute);
    }
} at_load;

hx::UndoableRecords<Norvik::HOLLOW_PARMS::Data> parameters{"hollow parameters"};

// The faces the last hollow deleted.
std::vector<tag_t>& deleted_faces() {
    static std::vector<tag_t> faces;
    return faces;
}
const hx::StateRegistrar reset_deleted{"hollow deleted faces", [] { deleted_faces().clear(); }};

// The tolerance lives in two places, the kept record and the object's own attribute, and both are
// written here so that they agree. The feature must already exist, because its parameters object
// is the key of the record.
void keep(tag_t feature, const Norvik::HOLLOW_PARMS::Data& data) {
    Norvik::FEATURE_PARMS* parms = hx::feature::parms_of(feature);
    parameters.change(parms, [&data](Norvik::HOLLOW_PARMS::Data& kept) { kept = data; });
    OM_set_real(parms, Norvik::HOLLOW_PARMS::toleranceAttId, data.tolerance);
}

void set_deleted(std::vector<tag_t> faces) {
    // The old list is copied into the undo step, so undoing restores it whole even after later
    // calls have replaced the current one.
    std::vector<tag_t> before = deleted_faces();
    deleted_faces() = std::move(faces);
    hx::undo::log_change("hollow deleted faces", [before] { deleted_faces() = before; });
}

// A null list, a count of zero or less, and a missing array all become an empty vector, so callers
// need a single test for "no faces".
std::vector<tag_t> frefs_of(const HOLLOW_list_s* list) {
    if (list == nullptr || list->count <= 0 || list->frefs == nullptr) return {};
    return {list->frefs, list->frefs + list->count};
}

// Checks a list handed to a create or edit: every reference a face of the
// body, every thickness text valid. 0 or the error.
int check_list(const HOLLOW_list_s* list, tag_t body, double tolerance) {
    // A missing list is valid here. Whether a given hollow type requires one is decided in
    // parameters_of.
    if (list == nullptr) return 0;
    if (list->count < 0 || (list->count > 0 && list->frefs == nullptr)) return SOLID_ERR_BAD_INPUT;
    for (int i = 0; i < list->count; ++i) {
        const hx::entity::Entity* face = hx::entity::find(hx::feature::face_of_reference(list->frefs[i]));
        if (face == nullptr) return HOLLOW_ERR_NO_FACE_REFERENCE;
        if (face->body != body) return SOLID_ERR_FOREIGN_OBJECT;
        // Thickness texts are optional at this point, and the first bad one ends the check with
        // its own error code.
        if (list->thicknesses != nullptr)
            if (const int code = HOLLOW_is_valid_thickness(tolerance, list->thicknesses[i]); code != 0) return code;
    }
    return 0;
}

// The parameters of a create or edit, checked: 0 and *data, or the error.
int parameters_of(int type, double tolerance, const char* thickness, tag_t body, const HOLLOW_list_s* first,
                  const HOLLOW_list_s* boundary, const HOLLOW_list_s* offset, Norvik::HOLLOW_PARMS::Data* data) {
    if (type < HOLLOW_TYPE_FACE || type > HOLLOW_TYPE_BODY) return SOLID_ERR_UNKNOWN_SUBTYPE;
    // The finite test is needed besides the comparison, because NaN <= 0 is false and NaN would
    // otherwise pass.
    if (!std::isfinite(tolerance) || tolerance <= 0) return SOLID_ERR_BAD_INPUT;
    if (const int code = HOLLOW_is_valid_thickness(tolerance, thickness); code != 0) return code;
    const hx::entity::Entity* b = hx::entity::find(body);
    if (b == nullptr) return SOLID_ERR_BAD_INPUT;
    if (b->part != CONTEXT_ask_work_part()) return SOLID_ERR_FOREIGN_OBJECT;
    // A body hollow pierces nothing and needs no first list. A face hollow needs the first list,
    // and a region hollow needs both the first list (its seeds) and the boundary.
    const bool needs_first = type != HOLLOW_TYPE_BODY;
    if ((needs_first && frefs_of(first).empty()) || (type == HOLLOW_TYPE_REGION && frefs_of(boundary).empty()))
        return HOLLOW_ERR_NO_FACES;
    for (const HOLLOW_list_s* list : {first, boundary, offset})
        if (const int code = check_list(list, body, tolerance); code != 0) return code;
    // make_expressions reads one thickness text per offset face, so a non-empty offset list
    // without texts has to be refused before it gets there.
    if (offset != nullptr && offset->count > 0 && offset->thicknesses == nullptr) return SOLID_ERR_BAD_INPUT;
    data->type = type;
    // Converted to kernel units only now. The thickness checks above compare the tolerance with
    // values in the part's units and need it unscaled.
    data->tolerance = tolerance * qxsfac.part_to_kernel;
    (type == HOLLOW_TYPE_REGION ? data->seeds : data->pierced) = needs_first ? frefs_of(first) : std::vector<tag_t>{};
    if (type == HOLLOW_TYPE_REGION) data->boundary = frefs_of(boundary);
    // Nothing is written to *data until all checks have passed, so an error leaves it as the
    // caller had it.
    data->offset = frefs_of(offset);
    return 0;
}

// Makes the thickness expressions of the parameters in the work part; on an
// error those made go again. 0 or the expression service's code.
int make_expressions(const char* thickness, const HOLLOW_list_s* offset, Norvik::HOLLOW_PARMS::Data* data) {
    // Expressions are collected in creation order, the overall thickness first and then one per
    // offset face. Until the end *data is untouched, so a failure half way leaves no tags of
    // deleted expressions in it.
    const tag_t part = CONTEXT_ask_work_part();
    std::vector<tag_t> made;
    const auto drop = [&made] {
        for (tag_t exp : made) EXP_delete_exp(exp);
    };
    try {
        tag_t exp = NULL_TAG;
        // Nothing has been made yet if this fails, so there is nothing to drop.
        if (const int code = EXP_create_system_exp(part, thickness, &exp); code != 0) return code;
        made.push_back(exp);
        for (int i = 0; offset != nullptr && i < offset->count; ++i) {
            if (const int code = EXP_create_system_exp(part, offset->thicknesses[i], &exp); code != 0) {
                drop();
                return code;
            }
            made.push_back(exp);
        }
    } catch (...) {
        // A throw from the expression service gets the same cleanup as an error code, then
        // continues to the caller.
        drop();
        throw;
    }
    data->thickness = made.front();
    // Skips the overall thickness. With thickness "2" and offset texts "3" and "4", made holds
    // three tags: the first goes to thickness and the other two stay here in the order of the
    // offset faces.
    data->offset_thicknesses.assign(made.begin() + 1, made.end());
    return 0;
}

}  // namespace
}  // namespace hx::hollow

// The tolerance comes from the object's attribute and overrides the kept copy, while the rest
// comes from the kept record. Parameters with no record answer default data with just the
// tolerance filled in.
Norvik::HOLLOW_PARMS::Data Norvik::HOLLOW_PARMS::Ask() const {
    const Data* data = hx::hollow::parameters.find(this);
    Data answer = data ? *data : Data{};
    answer.tolerance = tolerance;
    return answer;
}

// The text is evaluated as an expression in the work part. The sign is free, because the magnitude
// is compared: with tolerance 0.01, "-0.5" and "0.01" pass, "0.005" is below tolerance, and "0"
// has its own code, tested first so that it is not reported as merely too small.
int HOLLOW_is_valid_thickness(double tolerance, const char* text) {
    hx::HostCall call(HX_CALL_SITE(__func__), tolerance, text);
    if (call.programmed()) return call.result<int>();
    double value = 0;
    if (text == nullptr || EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), text, &value) != 0 || !std::isfinite(value))
        return HOLLOW_ERR_BAD_THICKNESS;
    if (value == 0) return HOLLOW_ERR_ZERO_THICKNESS;
    if (std::fabs(value) < tolerance) return HOLLOW_ERR_BELOW_TOLERANCE;
    return 0;
}

int HOLLOW_get_list(FEATURE_RECORD_s* feature, int kind, double tolerance, tag_t body, int count, const tag_t* faces,
                    char** text, HOLLOW_list_s** list) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature, kind, tolerance, body, count, faces,
                      text && *text ? static_cast<const char*>(*text) : nullptr, list);
    // Cleared before any return below, so a caller that ignores the error code finds null and not
    // an old pointer.
    if (list != nullptr) *list = nullptr;
    if (call.programmed()) return call.result<int>();
    if (list == nullptr || text == nullptr || count < 0 || (count > 0 && faces == nullptr)) return SOLID_ERR_BAD_INPUT;
    if (const int code = HOLLOW_is_valid_thickness(tolerance, *text); code != 0) return code;
    // An empty selection succeeds with a null list, which HOLLOW_free_list, frefs_of and
    // check_list all accept. The thickness has been checked by then, so a bad text is reported
    // even with no faces.
    if (count == 0) return 0;
    const hx::entity::Entity* b = hx::entity::find(hx::solids::host_body(body));
    if (b == nullptr) return SOLID_ERR_BAD_INPUT;
    std::vector<tag_t> frefs;
    for (int i = 0; i < count; ++i) {
        const hx::entity::Entity* face = hx::entity::find(hx::solids::host_entity(faces[i]));
        if (face == nullptr || !hx::entity::is_face(face->tag)) return SOLID_ERR_BAD_INPUT;
        // The body given may map to another host tag, so the comparison uses the tag of the entity
        // found and not the argument.
        if (face->body != b->tag || face->part != CONTEXT_ask_work_part()) return SOLID_ERR_FOREIGN_OBJECT;
        const tag_t fref = hx::feature::face_reference(face->tag);
        if (fref == NULL_TAG) return HOLLOW_ERR_NO_FACE_REFERENCE;
        frefs.push_back(fref);
    }
    // All references are gathered before anything is allocated, so the error returns in the loop
    // have nothing to free. Three blocks are made: the list, its references and its texts, the
    // last a single block with one fixed-size row per face.
    auto* made = static_cast<HOLLOW_list_s*>(SM_alloc(sizeof(HOLLOW_list_s)));
    auto* refs = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * frefs.size()));
    auto* texts = static_cast<char(*)[HOLLOW_TEXT_SIZE]>(SM_alloc(HOLLOW_TEXT_SIZE * frefs.size()));
    if (made == nullptr || refs == nullptr || texts == nullptr) {
        SM_free(made), SM_free(refs), SM_free(texts);
        return FREC_ERR_NO_MEMORY;
    }
    std::copy(frefs.begin(), frefs.end(), refs);
    for (std::size_t i = 0; i < frefs.size(); ++i) {
        // Each face gets its own copy of the same text. strncpy adds no terminator when the text
        // fills the row, so the last byte is set explicitly; a text longer than HOLLOW_TEXT_SIZE -
        // 1 characters is cut.
        std::strncpy(texts[i], *text, HOLLOW_TEXT_SIZE - 1);
        texts[i][HOLLOW_TEXT_SIZE - 1] = '\0';
    }
    *made = HOLLOW_list_s{count, refs, texts};
    *list = made;
    return 0;
}

// Taking a list back cannot fail.
const hx::GivesBack hollow_list_gives_back{"HOLLOW_free_list"};

// Releases the three blocks HOLLOW_get_list allocates, members before the list that holds their
// pointers.
void HOLLOW_free_list(HOLLOW_list_s* list) {
    hx::HostCall call(HX_CALL_SITE(__func__), list);
    if (list == nullptr) return;
    SM_free(list->frefs);
    SM_free(list->thicknesses);
    SM_free(list);
}

// Checks everything first, then makes the expressions, then the feature, and last stores the
// parameters and deleted faces. An input that fails the checks therefore leaves the part and the
// deleted-face list unchanged.
int HOLLOW_create_frec(int type, double tolerance, const char* thickness, tag_t body, const HOLLOW_list_s* first,
                       const HOLLOW_list_s* boundary, const HOLLOW_list_s* offset, FEATURE_RECORD_s** feature) {
    hx::HostCall call(HX_CALL_SITE(__func__), type, tolerance, thickness, body, first, boundary, offset, feature);
    if (feature != nullptr) *feature = nullptr;
    if (call.programmed()) return call.result<int>();
    if (feature == nullptr) return SOLID_ERR_BAD_INPUT;
    const tag_t host_body = hx::solids::host_body(body);
    Norvik::HOLLOW_PARMS::Data data;
    if (const int code = hx::hollow::parameters_of(type, tolerance, thickness, host_body, first, boundary, offset, &data))
        return code;
    if (const int code = hx::hollow::make_expressions(thickness, offset, &data); code != 0) return code;
    const tag_t made =
        hx::feature::create_feature(CONTEXT_ask_work_part(), {Norvik::HOLLOW_PARMSClassId, "Hollow", {host_body}});
    if (made == NULL_TAG) return SOLID_ERR_BAD_INPUT;
    std::vector<tag_t> deleted;
    // Just the pierced faces count as deleted. For a region or body hollow that list is empty, so
    // the previous hollow's faces are replaced by none.
    for (tag_t fref : data.pierced) deleted.push_back(hx::feature::face_of_reference(fref));
    hx::hollow::keep(made, data);
    hx::hollow::set_deleted(std::move(deleted));
    *feature = hx::feature::record(made);
    return 0;
}

int HOLLOW_edit_frec(int type, double tolerance, const char* thickness, const HOLLOW_list_s* first,
                     const HOLLOW_list_s* boundary, const HOLLOW_list_s* offset, FEATURE_RECORD_s* feature) {
    hx::HostCall call(HX_CALL_SITE(__func__), type, tolerance, thickness, first, boundary, offset, feature);
    if (call.programmed()) return call.result<int>();
    Norvik::FEATURE_RECORD* frec = hx::feature::live(feature);
    const tag_t tag = frec ? frec->Tag() : NULL_TAG;
    const Norvik::FEATURE_PARMS* parms = frec ? hx::feature::parms_of(tag) : nullptr;
    // An edit takes no body argument: the faces are checked against the first body of the feature
    // itself.
    const std::vector<tag_t> bodies = frec ? hx::feature::bodies_of(tag) : std::vector<tag_t>{};
    if (parms == nullptr || parms->ClassId() != Norvik::HOLLOW_PARMSClassId || bodies.empty()) return SOLID_ERR_BAD_INPUT;
    Norvik::HOLLOW_PARMS::Data data;
    if (const int code = hx::hollow::parameters_of(type, tolerance, thickness, bodies.front(), first, boundary, offset, &data))
        return code;
    if (const int code = hx::hollow::make_expressions(thickness, offset, &data); code != 0) return code;
    // Replaces the whole record, so lists left out of the edit become empty and are not carried
    // over. The deleted-face list is not touched by an edit.
    hx::hollow::keep(tag, data);
    return 0;
}

int HOLLOW_ask_deleted_faces(int* count, tag_t** faces) {
    hx::HostCall call(HX_CALL_SITE(__func__), count, faces);
    if (count) *count = 0;
    if (faces) *faces = nullptr;
    if (call.programmed()) return call.result<int>();
    // Each output is cleared if present before this test, so passing just one of them yields an
    // error and an empty value in the other.
    if (count == nullptr || faces == nullptr) return SOLID_ERR_BAD_INPUT;
    std::vector<tag_t> live;
    // Faces that no longer exist are left out: if three were deleted and one can no longer be
    // found, the count is 2. When none is left the call succeeds with a null array.
    for (tag_t face : hx::hollow::deleted_faces())
        if (hx::entity::find(face) != nullptr) live.push_back(face);
    if (live.empty()) return 0;
    *faces = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * live.size()));
    // The count is set after this check, so it stays 0 when the array could not be allocated.
    if (*faces == nullptr) return FREC_ERR_NO_MEMORY;
    std::copy(live.begin(), live.end(), *faces);
    *count = static_cast<int>(live.size());
    return 0;
}

// Replaces the list through set_deleted, so the change can be undone. References that resolve to
// no face are skipped, and a null or empty list clears it.
void HOLLOW_set_deleted_faces(const HOLLOW_list_s* faces) {
    hx::HostCall call(HX_CALL_SITE(__func__), faces);
    std::vector<tag_t> shown;
    for (tag_t fref : hx::hollow::frefs_of(faces))
        if (const tag_t face = hx::feature::face_of_reference(fref); face != NULL_TAG) shown.push_back(face);
    hx::hollow::set_deleted(std::move(shown));
}
