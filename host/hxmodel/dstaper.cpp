// Body tapers as the host keeps them: the parameters classes, the record the
// command fills and the create and edit from it (what a feature keeps is
// held per parameters object, undoably), and the parting plane queries.
#include "hxmodel/dstaper.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "hxcore/om_attribute.h"
#include "hxcore/om_registry.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxfeature/eref.h"
#include "hxmath/math_records.h"
#include "hxmath/toler.h"
#include "hxmodel/solid_create.h"
#include "hxmodelgeom/mirror_crv.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "standin/undoable_records.h"

namespace Norvik {
// Turns the record of a body taper command into a feature, changes that feature from another
// record, and fills a record from it again. Create and edit share one path: kept_of checks the
// record and resolves its lists to references, make_expressions turns the texts into expressions,
// and `keep` stores the results last. Options and references live in an undoable record per
// parameters object, while angle, radius and tolerance are attributes of the object itself;
// loading joins the two. The caller's arrays are not kept, and loading hands out new ones that
// DSTAPER_free_taper_data gives back.
OM::ClassId DSTAPER_feature_parmsClassId = 0;
OM::AttributeId DSTAPER_feature_parms::angleAttId{0, -1, -1}, DSTAPER_feature_parms::radiusAttId{0, -1, -1},
    DSTAPER_feature_parms::dist_tolAttId{0, -1, -1};

// Constructs in the block it is given and allocates nothing; a null block gives null.
OM::Object* DSTAPER_feature_parms::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) DSTAPER_feature_parms(memoryType, context) : nullptr;
}
}  // namespace Norvik

namespace {

using Norvik::DSTAPER_feature_parms;
using namespace Norvik::OM;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// Describes an attribute by the place of its field in the object. That takes offsetof on a class
// that is not standard-layout, hence the silenced warning around it. The number is 0x80003600 plus
// `n`, so "radius" with 2 gets 0x80003602, and `n` has to differ from row to row.
constexpr ClassAttributeStruct taper_attribute(AttributeId* id, const char* name, std::uint32_t n, std::size_t offset,
                                               std::uint16_t type) {
    return {&Norvik::DSTAPER_feature_parmsClassId, id, name, nullptr, nullptr, nullptr, {}, {0, -1, -1},
            0x80003600 + n, 0, static_cast<std::int32_t>(offset), OM_ATT_PLAIN, type, 0, 0, 0, 0, {}};
}
// The type given has to fit the field: angle and radius hold the tags of expressions, while
// dist_tol holds the number itself.
const ClassAttributeStruct taper_attributes[] = {
    taper_attribute(&DSTAPER_feature_parms::angleAttId, "angle", 1, offsetof(DSTAPER_feature_parms, angle), OM_TYPE_TAG),
    taper_attribute(&DSTAPER_feature_parms::radiusAttId, "radius", 2, offsetof(DSTAPER_feature_parms, radius), OM_TYPE_TAG),
    taper_attribute(&DSTAPER_feature_parms::dist_tolAttId, "dist_tol", 3, offsetof(DSTAPER_feature_parms, dist_tol),
                    OM_TYPE_REAL),
};
#pragma GCC diagnostic pop

std::uint64_t taper_parms_size(void*) { return sizeof(DSTAPER_feature_parms); }
// The parent and its six variants use this one layout, so a variant that gained fields of its own
// would need its own size and callback.
constexpr hx::feature::ParmsLayout taper_layout{&DSTAPER_feature_parms::CreateCallback, &taper_parms_size};
constexpr const char* taper_parent = "Norvik::DSTAPER_feature_parms";

// The six variants share the parameters of their parent class.
const hx::feature::ParmsClassRow taper_rows[] = {
    {taper_parent, &Norvik::DSTAPER_feature_parmsClassId, nullptr, taper_layout},
    {"Norvik::DSTAPER_faces_double_sided", &Norvik::DSTAPER_faces_double_sidedClassId, taper_parent, taper_layout},
    {"Norvik::DSTAPER_faces_undercut", &Norvik::DSTAPER_faces_undercutClassId, taper_parent, taper_layout},
    {"Norvik::DSTAPER_faces_ref_taper", &Norvik::DSTAPER_faces_ref_taperClassId, taper_parent, taper_layout},
    {"Norvik::DSTAPER_edges_double_sided", &Norvik::DSTAPER_edges_double_sidedClassId, taper_parent, taper_layout},
    {"Norvik::DSTAPER_edges_undercut", &Norvik::DSTAPER_edges_undercutClassId, taper_parent, taper_layout},
    {"Norvik::DSTAPER_edges_ref_taper", &Norvik::DSTAPER_edges_ref_taperClassId, taper_parent, taper_layout},
};

// Registers the classes and then their attributes while the program loads. The classes come first
// because an attribute is added under its class id, and the lookup by name keeps one from being
// added twice. Objects of one source file are initialised in the order they are defined, so this
// has to stay below the two tables it reads.
const struct TaperAtLoad {
    TaperAtLoad() {
        const hx::feature::ParmsClassTable classes{taper_rows};
        for (const auto& d : taper_attributes)
            if (hx::om::find_attribute(Norvik::DSTAPER_feature_parmsClassId, d.name) == nullptr)
                hx::om::append_attribute(Norvik::DSTAPER_feature_parmsClassId, &d);
    }
} taper_at_load;

// Kept::references, lists_of and face_list share one numbering of the lists, so they have to
// change together.
constexpr int kLists = 7;

// What a feature keeps besides its attributes: the record's objects and
// options (its lists emptied, its texts and edit flag cleared) and the lists
// as references.
struct Kept {
    // Holds no pointer into the caller's lists, because kept_of empties them in this copy.
    DSTAPER_taper_data_s record{};
    std::array<std::vector<tag_t>, kLists> references;
};
hx::UndoableRecords<Kept> kept_tapers{"body tapers"};

// The position in this array is also the index of the stored references, so a new order would hand
// features their references under the wrong list. The pointers lead into *d, which lets callers
// write through them.
std::array<DSTAPER_ref_list_s*, kLists> lists_of(DSTAPER_taper_data_s* d) {
    return {&d->loop_above,    &d->loop_below,   &d->faces,          &d->unmatched_edges,
            &d->unmatched_faces, &d->movable_edges, &d->movable_faces};
}
// Picks out faces, unmatched_faces and movable_faces. The other four lists, the two loops
// included, hold edges.
constexpr bool face_list(int i) { return i == 2 || i == 4 || i == 6; }

bool is_sheet_body(tag_t body) {
    const hx::entity::Entity* e = hx::entity::find(body);
    return e != nullptr && e->type == ENTITY_TYPE_SOLID && e->subtype == ENTITY_SUBTYPE_BODY && e->sheet;
}

// The reference of a list entry: the one given, else the host's reference
// of the face or edge; NULL_TAG for an entity that is neither.
tag_t reference_for(bool faces, tag_t entity, tag_t given) {
    // A reference the caller supplies wins, and the entity beside it is not looked at.
    if (given != NULL_TAG) return given;
    // A tag the entity table does not know is translated by qxlook and then looked up again.
    const tag_t host = hx::entity::find(entity) != nullptr ? entity : qxlook(entity);  // a host or kernel tag
    const hx::entity::Entity* e = hx::entity::find(host);
    if (e == nullptr || e->type != ENTITY_TYPE_SOLID) return NULL_TAG;
    if (faces) return e->subtype == ENTITY_SUBTYPE_FACE ? hx::feature::face_reference(host) : NULL_TAG;
    if (e->subtype != ENTITY_SUBTYPE_EDGE) return NULL_TAG;
    // An edge that already has a reference keeps it; a new one is made only when there is none.
    const tag_t existing = hx::feature::reference_of_entity(host);
    return existing != NULL_TAG ? existing : hx::feature::entity_reference(host);
}

// The terminator is searched for within DSTAPER_TEXT_SIZE bytes before the text is read as a
// string, so a buffer filled to the end without one fails here. The text must also evaluate in the
// work part, to a finite number.
bool evaluates(const char* text) {
    double value = 0;
    return text != nullptr && std::memchr(text, '\0', DSTAPER_TEXT_SIZE) != nullptr &&
           EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), text, &value) == 0 && std::isfinite(value);
}

// Checks the record against `body` and turns it into what a feature keeps.
// 0 and *kept, or the error (references made on the way are the model's).
int kept_of(DSTAPER_taper_data_s* d, tag_t body, Kept* kept) {
    // The order matters: is_sheet_body has shown that the body is in the table before its part is
    // read. The work part is required because the expressions and the feature are made there.
    if (!is_sheet_body(body) || hx::entity::find(body)->part != CONTEXT_ask_work_part()) return DSTAPER_ERR_NO_BODY;
    // Either a sheet or a plane is enough, and giving both is accepted.
    if (d->parting_sheet == NULL_TAG && d->parting_plane == NULL_TAG) return DSTAPER_ERR_NO_PARTING;
    if (d->type != 0 && d->type != 1) return DSTAPER_ERR_BAD_ARGUMENT;
    // The radius text counts only with a repair method, so without one it may be empty or
    // nonsense.
    if (!evaluates(d->draw_angle) || (d->repair_method != 0 && !evaluates(d->repair_radius))) return DSTAPER_ERR_BAD_VALUE;
    const auto lists = lists_of(d);
    for (int i = 0; i < kLists; ++i) {
        const DSTAPER_ref_list_s& list = *lists[i];
        if (list.count < 0 || (list.count > 0 && list.entities == nullptr)) return DSTAPER_ERR_BAD_ARGUMENT;
        for (int k = 0; k < list.count; ++k) {
            // The references array may be null, or hold NULL_TAG for single entries; the reference
            // is then found from the entity. One entry that gives none refuses the whole record.
            const tag_t ref = reference_for(face_list(i), list.entities[k], list.references ? list.references[k] : NULL_TAG);
            if (ref == NULL_TAG) return DSTAPER_ERR_BAD_ARGUMENT;
            kept->references[i].push_back(ref);
        }
    }
    const bool faces = d->type == 1;
    // The && binds tighter than the conditional. Type 1 needs something in `faces`; type 0 needs
    // an edge in at least one loop, so an empty loop_above with three edges in loop_below passes.
    if (faces ? kept->references[2].empty() : kept->references[0].empty() && kept->references[1].empty())
        return DSTAPER_ERR_NO_REFERENCES;
    // The assignment copies the caller's list pointers too, so the lists are emptied in the copy
    // at once. The caller's arrays are not touched.
    kept->record = *d;
    for (DSTAPER_ref_list_s* list : lists_of(&kept->record)) *list = DSTAPER_ref_list_s{};
    kept->record.body = body;
    // The texts are dropped because the expressions carry them from here on; loading reads them
    // back from there.
    kept->record.draw_angle[0] = kept->record.repair_radius[0] = '\0';
    kept->record.spare[0] = kept->record.spare[1] = kept->record.edit = 0;
    return 0;
}

// The expressions of the texts, made in the work part; on an error none stays.
int make_expressions(const DSTAPER_taper_data_s& d, tag_t* angle, tag_t* radius) {
    const tag_t part = CONTEXT_ask_work_part();
    if (const int code = EXP_create_system_exp(part, d.draw_angle, angle); code != 0) return code;
    // A radius expression is made even without a repair method, from the text "0", so the
    // attribute has one to point to in either case.
    if (const int code = EXP_create_system_exp(part, d.repair_method != 0 ? d.repair_radius : "0", radius); code != 0) {
        // The angle expression exists by now and no feature uses it, so it goes before the error
        // is returned.
        EXP_delete_exp(*angle);
        return code;
    }
    return 0;
}

// Writes everything a feature keeps, for create and edit alike. It reports no error, so callers
// finish their checks and make the expressions before they call it.
void keep(Norvik::FEATURE_PARMS* parms, const Kept& kept, tag_t angle, tag_t radius) {
    kept_tapers.change(parms, [&kept](Kept& k) { k = kept; });
    OM_set_tag(parms, DSTAPER_feature_parms::angleAttId, angle);
    OM_set_tag(parms, DSTAPER_feature_parms::radiusAttId, radius);
    // The part's distance tolerance is stored in kernel units, as it stands at this create or
    // edit. With a tolerance of 0.01 and a factor of 0.001 the attribute gets 0.00001.
    OM_set_real(parms, DSTAPER_feature_parms::dist_tolAttId, MODL_ask_distance_tol() * qxsfac.part_to_kernel);
}

// The parameters of a live body taper and what the feature keeps; null for
// anything else.
struct KeptTaper {
    Norvik::FEATURE_PARMS* parms = nullptr;
    // This is the pointer the store handed out, not a copy, so it is read before `keep` changes
    // that record. Null means the feature is no body taper.
    const Kept* kept = nullptr;
};
KeptTaper kept_taper(FEATURE_RECORD_s* feature) {
    Norvik::FEATURE_RECORD* live = hx::feature::live(feature);
    Norvik::FEATURE_PARMS* parms = live ? hx::feature::parms_of(live->Tag()) : nullptr;
    // The test names the parent class because features are made with the variant classes, which
    // have to pass as well.
    if (!OM_check_ptr_class(parms, Norvik::DSTAPER_feature_parmsClassId)) return {};
    const Kept* kept = kept_tapers.find(parms);
    return kept ? KeptTaper{parms, kept} : KeptTaper{};
}

// The text is cut to DSTAPER_TEXT_SIZE - 1 characters, and the terminator is set by hand because
// strncpy leaves it out when the text is too long. An expression without a text gives an empty
// string. The text block is freed here.
void copy_text(char (&to)[DSTAPER_TEXT_SIZE], tag_t exp) {
    to[0] = '\0';
    if (char* text = EXP_ask_exp_str_of_exp(exp)) {
        std::strncpy(to, text, DSTAPER_TEXT_SIZE - 1);
        to[DSTAPER_TEXT_SIZE - 1] = '\0';
        SM_free(text);
    }
}

}  // namespace

// Overwrites the record without freeing its lists, so one that owns arrays has to go through
// DSTAPER_free_taper_data first.
void DSTAPER_init_taper_data(DSTAPER_taper_data_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (data != nullptr) *data = DSTAPER_taper_data_s{};
}

// Frees both arrays of each list and empties the lists. The options and texts stay, and so does
// the record itself.
void DSTAPER_free_taper_data(DSTAPER_taper_data_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (data == nullptr) return;
    for (DSTAPER_ref_list_s* list : lists_of(data)) {
        SM_free(list->entities);
        SM_free(list->references);
        *list = DSTAPER_ref_list_s{};
    }
}

// Rebuilds the command's record from what the feature keeps. The lists already in *data are
// overwritten and not freed, so a filled record has to be emptied first.
int DSTAPER_load_ui_taper_data(FEATURE_RECORD_s* feature, DSTAPER_taper_data_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature, data);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr) return DSTAPER_ERR_BAD_ARGUMENT;
    const auto [parms, kept] = kept_taper(feature);
    if (kept == nullptr) return DSTAPER_ERR_NOT_A_TAPER;
    // The arrays first, so that a failed allocation leaves the record as it was.
    std::array<DSTAPER_ref_list_s, kLists> loaded{};
    for (int i = 0; i < kLists; ++i) {
        const std::vector<tag_t>& refs = kept->references[i];
        // An empty list stays null with a count of 0, and nothing is allocated for it.
        if (refs.empty()) continue;
        loaded[i].entities = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * refs.size()));
        loaded[i].references = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * refs.size()));
        // One failure gives up the arrays of all the lists, those finished earlier included. Lists
        // not reached yet are still null from the initialisation.
        if (loaded[i].entities == nullptr || loaded[i].references == nullptr) {
            for (auto& l : loaded) SM_free(l.entities), SM_free(l.references);
            return FREC_ERR_NO_MEMORY;
        }
        loaded[i].count = static_cast<int>(refs.size());
        for (std::size_t k = 0; k < refs.size(); ++k) {
            loaded[i].references[k] = refs[k];
            // Only references are stored, so the entity is looked up from its reference at each
            // load instead of being remembered from the create.
            loaded[i].entities[k] = face_list(i) ? hx::feature::face_of_reference(refs[k])
                                                 : hx::feature::referenced_entity(refs[k], ENTITY_SUBTYPE_EDGE);
        }
    }
    *data = kept->record;
    // Has to follow the copy of the stored record, which brings emptied lists and texts with it.
    // Filled any earlier, they would be wiped again.
    const auto lists = lists_of(data);
    for (int i = 0; i < kLists; ++i) *lists[i] = loaded[i];
    // The cast rests on the class test in kept_taper.
    const auto* taper = static_cast<const DSTAPER_feature_parms*>(parms);
    copy_text(data->draw_angle, taper->angle);
    copy_text(data->repair_radius, taper->radius);
    return 0;
}

tag_t DSTAPER_create_feature(DSTAPER_taper_data_s* data, int* code) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, code);
    // Gives an early end one shape: the status goes to *code if the caller gave one, and no
    // feature is returned.
    const auto answer = [code](int status) {
        if (code) *code = status;
        return NULL_TAG;
    };
    if (call.programmed()) return answer(call.result<int>());
    if (data == nullptr || code == nullptr) return answer(DSTAPER_ERR_BAD_ARGUMENT);
    Kept kept;
    // This body tag, not the one in the record, is what kept_of checks and stores.
    const tag_t body = hx::solids::host_body(data->body);
    if (const int status = kept_of(data, body, &kept); status != 0) return answer(status);
    tag_t angle = NULL_TAG, radius = NULL_TAG;
    if (const int status = make_expressions(*data, &angle, &radius); status != 0) return answer(status);
    const bool faces = data->type == 1;
    // Type 1 makes the faces class and type 0 the edges class; kept_of has turned away other
    // values. Both are the double-sided variants.
    const tag_t made = hx::feature::create_feature(
        CONTEXT_ask_work_part(),
        {faces ? Norvik::DSTAPER_faces_double_sidedClassId : Norvik::DSTAPER_edges_double_sidedClassId, "Body Taper",
         {body}});
    // No feature took over the two expressions, so they are deleted here.
    if (made == NULL_TAG) {
        EXP_delete_exp(angle);
        EXP_delete_exp(radius);
        return answer(DSTAPER_ERR_BAD_ARGUMENT);
    }
    // The parameters object exists only once the feature does, which is why the attributes are
    // written last.
    keep(hx::feature::parms_of(made), kept, angle, radius);
    hx::journal().add_event("body-taper.created", {std::to_string(made), faces ? "faces" : "edges"});
    *code = 0;
    return made;
}

// The new record replaces the kept one as a whole, so options the caller wants to keep have to be
// in it, for instance from DSTAPER_load_ui_taper_data. `keep` comes last, so an error before it
// leaves the feature's stored data as it was.
int DSTAPER_edit_frec(DSTAPER_taper_data_s* data, FEATURE_RECORD_s* feature) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, feature);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr) return DSTAPER_ERR_BAD_ARGUMENT;
    const auto [parms, before] = kept_taper(feature);
    if (before == nullptr) return DSTAPER_ERR_NOT_A_TAPER;
    Kept kept;
    // The body is the one the feature already keeps; data->body is ignored, so an edit cannot move
    // the taper to another body.
    if (const int status = kept_of(data, before->record.body, &kept); status != 0) return status;
    tag_t angle = NULL_TAG, radius = NULL_TAG;
    if (const int status = make_expressions(*data, &angle, &radius); status != 0) return status;
    keep(parms, kept, angle, radius);
    return 0;
}

// Accepts datum planes only; a planar face gives false.
logical DSTAPER_is_plane(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<logical>();
    const hx::entity::Entity* e = hx::entity::find(object);
    return e != nullptr && e->type == ENTITY_TYPE_DATUM_PLANE;
}

int DSTAPER_ask_plane_point_and_normal(tag_t plane, double point[3], double normal[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), plane, point, normal);
    if (call.programmed()) return call.result<int>();
    if (point == nullptr || normal == nullptr) return DSTAPER_ERR_NOT_A_PLANE;
    // Worked out in locals, so the caller's arrays stay untouched when the object gives no plane.
    double p[3], n[3];
    if (!hx::mirror::plane_of(plane, p, n)) return DSTAPER_ERR_NOT_A_PLANE;
    std::copy(p, p + 3, point);
    std::copy(n, n + 3, normal);
    return 0;
}

// Hands out the addresses of at most two fields and returns how many were written: a count of 5
// returns 2 and leaves the last three entries alone. The addresses point into this object, so they
// are good only while it lives.
int UICOMP_body_taper_s::AskExpressionFields(int count, void** fields) {
    hx::HostCall call(HX_CALL_SITE("UICOMP_body_taper_s::AskExpressionFields"), count, fields);
    if (call.programmed()) return call.result<int>();
    if (fields == nullptr || count < 1) return 0;
    const int written = count < 2 ? count : 2;
    for (int i = 0; i < written; ++i) fields[i] = &fields_[i];
    return written;
}
