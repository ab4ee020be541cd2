// Thread features: the detailed and symbolic parameter classes, the host's
// defaults and start face of a picked cylinder, the symbolic thread's
// create, read and edit services, and the host's own edit hooks, which start
// the library's thread edit entries with the command's component.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "hxcore/om_attribute.h"
#include "hxcore/om_object.h"
#include "hxcore/om_registry.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxentity/ki_ray.h"
#include "hxfeature/fmi.h"
#include "hxmodel/feature_kinds.h"
#include "hxmodel/offset_face.h"
#include "hxmodel/solid_create.h"
#include "hxmodelcore/thd.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/unit.h"
#include "hxsystem/ldr.h"
#include "hxundo/undo_log.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace Norvik {

// The ids start at zero. The tables below hold the addresses of these ids, not their values, so
// they can be built before the classes are registered.
OM::ClassId THD_PARMSClassId = 0, SYMB_THD_PARMSClassId = 0, SYMB_THD_geomClassId = 0;
// One id for each row of the attribute tables below. The services reach the parameters through
// these ids, so an id is of use only once its row has been added at load.
OM::AttributeId THD_PARMS::thd_typeAttId{0, -1, -1}, THD_PARMS::frefsAttId{0, -1, -1}, THD_PARMS::angleAttId{0, -1, -1},
    THD_PARMS::diameterAttId{0, -1, -1}, THD_PARMS::rootAttId{0, -1, -1}, THD_PARMS::crestAttId{0, -1, -1},
    THD_PARMS::pitchAttId{0, -1, -1}, THD_PARMS::lengthAttId{0, -1, -1}, SYMB_THD_PARMS::face_typeAttId{0, -1, -1},
    SYMB_THD_PARMS::geomsAttId{0, -1, -1}, SYMB_THD_geom::thd_symbolic_dataAttId{0, -1, -1};

// Builds the object in memory the caller supplies, which must hold at least the size that the same
// row of thread_rows reports. Null memory gives null and nothing is constructed.
OM::Object* THD_PARMS::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) THD_PARMS(memoryType, context) : nullptr;
}
OM::Object* SYMB_THD_PARMS::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) SYMB_THD_PARMS(memoryType, context) : nullptr;
}
OM::Object* SYMB_THD_geom::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) SYMB_THD_geom(memoryType, context) : nullptr;
}

namespace {

using namespace OM;

// Attribute codes past those of the curve-on-surface parameters (0x80000601).
constexpr ClassAttributeStruct attribute(ClassId* cls, AttributeId* id, const char* name, std::uint32_t n,
                                         std::size_t offset, std::uint16_t type, bool variable) {
    // The initialiser is positional, so its order must follow the fields of ClassAttributeStruct.
    // The number n is added to 0x80000700: "thd_type" with n 1 gets 0x80000701,
    // "thd_symbolic_data" with n 11 gets 0x8000070B. The three tables share this one range, so a
    // new row needs an n that none of them uses.
    return {cls, id, name, nullptr, nullptr, nullptr, {}, {0, -1, -1}, 0x80000700 + n, 0,
            static_cast<std::int32_t>(offset), variable ? OM_ATT_VARIABLE : OM_ATT_PLAIN, type,
            variable ? OM_ARRAY_VARIABLE : std::uint16_t{0}, 0, 0, 0, {}};
}

// The last argument selects the storage: true for a variable-length array, false for a single
// value. It must agree with the calls used on the attribute: pitch and length go through
// OM_ask_tag and OM_set_tag, the other tags through the array calls with a count.
const ClassAttributeStruct detailed_attributes[] = {
    attribute(&THD_PARMSClassId, &THD_PARMS::thd_typeAttId, "thd_type", 1, offsetof(THD_PARMS, thd_type), OM_TYPE_INT, true),
    attribute(&THD_PARMSClassId, &THD_PARMS::frefsAttId, "frefs", 2, offsetof(THD_PARMS, frefs), OM_TYPE_TAG, true),
    attribute(&THD_PARMSClassId, &THD_PARMS::angleAttId, "angle", 3, offsetof(THD_PARMS, angle), OM_TYPE_TAG, true),
    attribute(&THD_PARMSClassId, &THD_PARMS::diameterAttId, "diameter", 4, offsetof(THD_PARMS, diameter), OM_TYPE_TAG, true),
    attribute(&THD_PARMSClassId, &THD_PARMS::rootAttId, "root", 5, offsetof(THD_PARMS, root), OM_TYPE_TAG, true),
    attribute(&THD_PARMSClassId, &THD_PARMS::crestAttId, "crest", 6, offsetof(THD_PARMS, crest), OM_TYPE_TAG, true),
    attribute(&THD_PARMSClassId, &THD_PARMS::pitchAttId, "pitch", 7, offsetof(THD_PARMS, pitch), OM_TYPE_TAG, false),
    attribute(&THD_PARMSClassId, &THD_PARMS::lengthAttId, "length", 8, offsetof(THD_PARMS, length), OM_TYPE_TAG, false),
};
// The numbering goes on from the detailed table, which ends at 8.
const ClassAttributeStruct symbolic_attributes[] = {
    attribute(&SYMB_THD_PARMSClassId, &SYMB_THD_PARMS::face_typeAttId, "face_type", 9, offsetof(SYMB_THD_PARMS, face_type),
              OM_TYPE_INT, false),
    attribute(&SYMB_THD_PARMSClassId, &SYMB_THD_PARMS::geomsAttId, "geoms", 10, offsetof(SYMB_THD_PARMS, geoms),
              OM_TYPE_TAG, true),
};
const ClassAttributeStruct geom_attributes[] = {
    attribute(&SYMB_THD_geomClassId, &SYMB_THD_geom::thd_symbolic_dataAttId, "thd_symbolic_data", 11,
              offsetof(SYMB_THD_geom, thd_symbolic_data), OM_TYPE_TAG, false),
};

std::uint64_t detailed_size(void*) { return sizeof(THD_PARMS); }
std::uint64_t symbolic_size(void*) { return sizeof(SYMB_THD_PARMS); }
std::uint64_t geom_size(void*) { return sizeof(SYMB_THD_geom); }

// Each row pairs a create callback with the size function of the same class. A mismatched pair
// would have the callback construct an object in memory measured for another class.
const hx::feature::ParmsClassRow thread_rows[] = {
    {"Norvik::THD_PARMS", &THD_PARMSClassId, nullptr, {&THD_PARMS::CreateCallback, &detailed_size}},
    {"Norvik::SYMB_THD_PARMS", &SYMB_THD_PARMSClassId, nullptr, {&SYMB_THD_PARMS::CreateCallback, &symbolic_size}},
    {"Norvik::SYMB_THD_geom", &SYMB_THD_geomClassId, nullptr, {&SYMB_THD_geom::CreateCallback, &geom_size}},
};

// An attribute already found under its name is skipped, so adding a table twice does not duplicate
// it. The address of the row itself is handed over, which is why the tables are static and not
// built on the fly.
void add_attributes(ClassId cls, std::span<const ClassAttributeStruct> table) {
    for (const auto& d : table)
        if (hx::om::find_attribute(cls, d.name) == nullptr) hx::om::append_attribute(cls, &d);
}

// Runs during static initialisation. It stands below the tables because objects of one source file
// are initialised in the order of their definitions.
const struct AtLoad {
    AtLoad() {
        // The class table has to come first: the calls after it pass the class ids by value, and
        // those are zero until the classes are registered.
        const hx::feature::ParmsClassTable classes{thread_rows};
        add_attributes(THD_PARMSClassId, detailed_attributes);
        add_attributes(SYMB_THD_PARMSClassId, symbolic_attributes);
        add_attributes(SYMB_THD_geomClassId, geom_attributes);
    }
} at_load;

}  // namespace
}  // namespace Norvik

namespace {

// What the host keeps of a symbolic thread beside its parameters object.
struct Symbolic {
    // A thread starts with rotation 1 and a single start; the other numbers start at zero.
    int type = 0, tapered = 0, flags = 0, rotation = 1, starts = 1, full_thread = 0, include_instances = 0;
    std::string form, method, callout;
    // Tags of expressions, not numbers. An edit changes the text of the expression and leaves the
    // tag as it is.
    tag_t length = NULL_TAG, pitch = NULL_TAG, angle = NULL_TAG, major = NULL_TAG, minor = NULL_TAG, size = NULL_TAG;
    // The reference of the threaded face, and the start entity, which stays NULL_TAG when the
    // record came without start data.
    tag_t fref = NULL_TAG, start = NULL_TAG;
    bool used_table = false;
    bool table_kind = false;  // the expressions are of their table kind
};

// The symbolic data is keyed by feature tag. The target is a kernel tag, which ui_create_feature
// translates to a host body before using it.
struct ThreadState {
    std::map<tag_t, Symbolic> symbolic;
    tag_t target = NULL_TAG;
};

// A function-local static is built on first use, so code that runs during static initialisation
// can call this whatever the order of the source files.
ThreadState& thread_state() {
    static ThreadState s;
    return s;
}

// A change of a symbolic thread's data, undoable with the rest of the model.
void store(tag_t feature, const Symbolic& data) {
    // The earlier value is copied before it is overwritten, and the undo step owns that copy. The
    // step also remembers whether there was an entry: undoing the first store of a feature erases
    // the entry, undoing a later one puts the former data back. Changes to the map should go
    // through here, or undo will miss them.
    auto& held = thread_state().symbolic;
    auto it = held.find(feature);
    const bool had = it != held.end();
    Symbolic before = had ? it->second : Symbolic{};
    held[feature] = data;
    hx::undo::log_change("thread data", [feature, had, before] {
        if (had) thread_state().symbolic[feature] = before;
        else thread_state().symbolic.erase(feature);
    });
}

// Null for a record that is not live or has no symbolic data; the tag is read only after the live
// check. The pointer leads into the map and holds until the entry is erased. Callers that change
// something copy the data, alter the copy and store it, so that undo sees both states.
const Symbolic* symbolic_of(Norvik::FEATURE_RECORD* frec) {
    if (hx::feature::live(frec) == nullptr) return nullptr;
    auto it = thread_state().symbolic.find(frec->Tag());
    return it == thread_state().symbolic.end() ? nullptr : &it->second;
}

// The host's own edit hooks: the thread command in edit mode, which runs
// the library's entry for the thread's kind with the command's component.
int run_edit_entry(const char* entry, Norvik::FEATURE_RECORD* frec, int* result) {
    using Entry = int (*)(Norvik::UICOMP_thread*, Norvik::FEATURE_RECORD*, int*);
    // The entry is looked up by name on each run, so nothing is kept between two edits.
    void* address = hx::loader::library_export(entry);
    // A missing entry is reported through *result and the journal, while the function itself still
    // returns 0. Callers have to look at *result.
    if (address == nullptr) {
        hx::journal().add_event("command.no-method", std::vector<std::string>{"UICOMP_thread", entry});
        if (result) *result = FMI_ERR_NO_METHOD;
        return 0;
    }
    // The component lives on this stack frame, so the pointer the entry receives is good only
    // during the call.
    Norvik::UICOMP_thread component;
    component.feature = frec;
    hx::journal().add_event("command.run", std::vector<std::string>{"UICOMP_thread", entry});
    int error = 0;
    // The export is an untyped address, so the cast has to match the real signature of the
    // library's entry; the compiler cannot check it.
    const int answer = reinterpret_cast<Entry>(address)(&component, frec, &error);
    // The journal gets both the answer and the error, but only the answer goes on to the caller.
    hx::journal().add_event("command.answer", {"UICOMP_thread", std::to_string(answer), std::to_string(error)});
    if (result) *result = answer;
    return 0;
}

int edit_detailed(Norvik::FEATURE_RECORD* frec, int* result) { return run_edit_entry("THD_edit_detailed", frec, result); }
int edit_symbolic(Norvik::FEATURE_RECORD* frec, int* result) { return run_edit_entry("THD_edit_symbolic", frec, result); }

// A reset drops the symbolic data and the target together and sets both edit hooks again. The
// class ids are read when the lambda runs, not when it is registered.
const hx::StateRegistrar reset_threads{"thread features", [] {
    thread_state() = ThreadState{};
    FMI_set_do_edit_dialog(Norvik::THD_PARMSClassId, edit_detailed);
    FMI_set_do_edit_dialog(Norvik::SYMB_THD_PARMSClassId, edit_symbolic);
}};

// A unit other than EXP_ANGLE is treated as a length. The measure picks the default unit object
// the expression is created with.
tag_t new_expression(const char* text, int unit) {
    tag_t exp = NULL_TAG;
    const int measure = unit == EXP_ANGLE ? UNIT_MEASURE_ANGLE : UNIT_MEASURE_LENGTH;
    EXP_create_sys_exp_with_units(CONTEXT_ask_work_part(), text, UNIT_ask_default_unit_obj_for_measure(measure), &exp);
    return exp;
}

// Goes through text because the expression service takes its right-hand side as a string.
tag_t new_expression(double value, int unit) {
    char text[64];
    EXP_format_value(value, text);
    return new_expression(text, unit);
}

double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Takes a kernel tag, not a host tag, and gives null when the host entity behind it is missing or
// is not a face.
const hx::entity::Entity* face_of_kernel(tag_t kernel) {
    const hx::entity::Entity* f = hx::entity::find(hx::entity::host_of_kernel(kernel));
    return f != nullptr && f->subtype == ENTITY_SUBTYPE_FACE ? f : nullptr;
}

// The entity a start record's reference names: a face or a datum plane.
const hx::entity::Entity* start_entity(tag_t fref) {
    // A datum plane serves as its own reference (see FREF_ask_fref_of_dplane), so the tag is first
    // tried as an entity and only then resolved as a face reference.
    if (const hx::entity::Entity* plane = hx::entity::find(fref); plane && plane->type == ENTITY_TYPE_DATUM_PLANE)
        return plane;
    return hx::entity::find(FREF_ask_face_of_fref(fref));
}

}  // namespace

int THD__set_defaults(thread* record) {
    hx::HostCall call(HX_CALL_SITE(__func__), record);
    // A programmed answer is returned before this function reads or fills the record. The other
    // services follow the same pattern, some of them clearing their outputs first.
    if (call.programmed()) return call.result<int>();
    if (record == nullptr || record->face_data == nullptr) return THD_ERR_BAD_RECORD;
    // The pitch is 15 percent of the diameter, rounded to the nearest quarter and at least 0.25.
    // Radius 4 gives diameter 8, then 1.2, times 4 is 4.8, rounded 5, so pitch 1.25. Diameter 0.5
    // would round to 0 and gets 0.25.
    const double diameter = 2.0 * record->face_data->radius;
    const bool internal = record->face_kind == THD_FACE_INTERNAL;
    // A hole's thread is cut outwards from its bore, a shaft's inwards from its surface.
    record->pitch.value = std::max(0.25, std::round(diameter * 0.15 * 4.0) / 4.0);
    // With diameter 8 and pitch 1.25 a hole gets major 9.25 and minor 8, a shaft major 8 and minor
    // 6.75. Either way the cylinder's diameter lies within the two, as THD_create_symb_thd_frec
    // requires.
    record->major_diameter.value = internal ? diameter + record->pitch.value : diameter;
    record->minor_diameter.value = internal ? diameter : diameter - record->pitch.value;
    record->size.value = diameter;
    record->length.value = 3.0 * diameter;
    record->angle.value = 60.0;
    return 0;
}

// Finds the planar face a thread on this cylinder can start from and returns its kernel tag, or
// NULL_TAG. The axis is taken from the point and normal of the face's entity; radius, point and
// mode are only recorded with the call.
tag_t THD__find_base(tag_t face, int kind, double radius, const double point[3], double axis_point[3],
                     double axis_direction[3], int mode, int* flag_a, int* flag_b) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, kind, radius, point, axis_point, axis_direction, mode, flag_a, flag_b);
    // Cleared before the programmed answer is considered, so the flags are 0 on every path that
    // finds no start.
    if (flag_a) *flag_a = 0;
    if (flag_b) *flag_b = 0;
    if (call.programmed()) return call.result<tag_t>();
    const hx::entity::Entity* f = face_of_kernel(face);
    if (f == nullptr || axis_point == nullptr || axis_direction == nullptr) return NULL_TAG;
    const double p[3] = {f->point.x, f->point.y, f->point.z}, n[3] = {f->normal.x, f->normal.y, f->normal.z};
    // Written before the neighbours are searched, so the caller has the axis even when the answer
    // is NULL_TAG for want of a planar neighbour.
    for (int i = 0; i < 3; ++i) axis_point[i] = p[i], axis_direction[i] = n[i];
    const hx::entity::Entity* body = hx::entity::find(f->body);
    if (body == nullptr) return NULL_TAG;
    // The start is a planar neighbour: the face before it in the body, else the one after.
    const auto& faces = body->faces;
    const auto at = std::find(faces.begin(), faces.end(), f->tag);
    if (at == faces.end()) return NULL_TAG;
    const std::size_t i = static_cast<std::size_t>(at - faces.begin());
    // For the first face i - 1 wraps round to the largest size_t, which the bounds test below
    // skips. With three faces and i = 0 only face 1 is tried; with i = 2 only face 1 as well,
    // since 3 is out of range.
    for (std::size_t other : {i - 1, i + 1}) {
        if (other >= faces.size()) continue;
        const hx::entity::Entity* base = hx::entity::find(faces[other]);
        if (base == nullptr || base->surface_kind != JQ_SURF_PLANE) continue;
        // The flag tells on which side in the body's face list the start was found: A for the face
        // before, B for the face after.
        if (flag_a) *flag_a = other < i ? THD_FLAG_SENSE_A : THD_FLAG_SENSE_B;
        return base->kernel;
    }
    return NULL_TAG;
}

// Answers 0 for a usable start and 1 for an unusable one, including null arguments and a reference
// that names no entity. A start with normal (0,0,1) gives 0 for the axis (0,0,1), and 1 for the
// axis (1,0,0), where the dot product is 0.
int THD__start_point(THD_FACE_HACK_t* face, THD_FACE_HACK_t* start, int mode) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, start, mode);
    if (call.programmed()) return call.result<int>();
    if (face == nullptr || start == nullptr) return 1;
    const hx::entity::Entity* e = start_entity(start->fref);
    if (e == nullptr) return 1;
    const double normal[3] = {e->normal.x, e->normal.y, e->normal.z};
    // A start that lies along the axis never meets it.
    return std::fabs(dot(normal, face->axis_direction)) < 1e-9 ? 1 : 0;
}

// Checks the record before anything is made, so a bad record or a diameter conflict leaves the
// model as it was and *feature at NULL_TAG.
int THD_create_symb_thd_frec(thread* record, tag_t* feature, int flag) {
    hx::HostCall call(HX_CALL_SITE(__func__), record, feature, flag);
    if (feature) *feature = NULL_TAG;
    if (call.programmed()) return call.result<int>();
    if (record == nullptr || feature == nullptr || record->face_data == nullptr || record->face_tag == NULL_TAG)
        return THD_ERR_BAD_RECORD;
    const double diameter = 2.0 * record->face_data->radius;
    // The cylinder must lie between minor and major, with 1e-9 of slack for rounding. With minor
    // 6.75 and major 8, radius 4 passes as diameter 8, while radius 4.5 gives 9 and is a conflict.
    if (diameter < record->minor_diameter.value - 1e-9 || diameter > record->major_diameter.value + 1e-9)
        return THD_DIAMETER_CONFLICT;
    const tag_t part = CONTEXT_ask_work_part();
    const tag_t body = ES_solid_ask_parent_body(record->face_tag);
    *feature = hx::feature::create_feature(part, {Norvik::SYMB_THD_PARMSClassId, "Symbolic Thread", {body}});
    if (*feature == NULL_TAG) return THD_ERR_BAD_RECORD;
    // The last value marks the thread as taken from a table: true when the callout is neither
    // empty nor a single blank.
    hx::thread::Symbolic values{record->callout, record->form, record->method, record->major_diameter.value,
                                record->minor_diameter.value, record->pitch.value, record->angle.value,
                                record->size.value, record->length.value, record->face_kind, record->rotation,
                                record->face_tag, record->callout[0] != '\0' && std::strcmp(record->callout, " ") != 0};
    // This makes the expressions and stores the first part of the data. The lines after it read
    // that back and add what hx::thread::Symbolic does not carry, so the order matters:
    // set_symbolic starts from fresh data and would wipe these fields.
    hx::thread::set_symbolic(*feature, values);
    Symbolic data = thread_state().symbolic[*feature];
    data.tapered = record->tapered;
    data.flags = record->flags;
    data.starts = record->number_of_starts;
    data.full_thread = record->full_thread;
    data.include_instances = record->include_instances;
    if (record->start_data != nullptr) data.start = record->start_tag;
    store(*feature, data);
    return 0;
}

// The live check comes first, so the parameters of a dead record are not asked for.
logical THD_is_symb_thd_frec(Norvik::FEATURE_RECORD* frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    return hx::feature::live(frec) != nullptr && OM_check_ptr_class(FREC_ask_parms_of_frec(frec), Norvik::SYMB_THD_PARMSClassId);
}

// Hands out expression tags, not values, for the sizes. Each output is optional, and on an error
// none is written.
int THD_get_symb_thd_parms(Norvik::FEATURE_RECORD* frec, int* type, int* tapered, int* flags, int* rotation,
                           int* number_of_starts, int* full_thread, int* include_instances, char** form,
                           char** method, char** callout, tag_t* length, tag_t* pitch, tag_t* angle,
                           tag_t* major_diameter, tag_t* minor_diameter, tag_t* size, tag_t* fref,
                           tag_t* start_entity) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<int>();
    const Symbolic* s = symbolic_of(frec);
    if (s == nullptr) return THD_ERR_NOT_A_THREAD;
    auto put = [](auto* out, auto value) {
        if (out) *out = value;
    };
    put(type, s->type), put(tapered, s->tapered), put(flags, s->flags), put(rotation, s->rotation);
    put(number_of_starts, s->starts), put(full_thread, s->full_thread), put(include_instances, s->include_instances);
    // The strings are copies, so a later edit or undo of the thread does not change what the
    // caller holds.
    if (form) *form = SM_string_copy(s->form.c_str());
    if (method) *method = SM_string_copy(s->method.c_str());
    if (callout) *callout = SM_string_copy(s->callout.c_str());
    put(length, s->length), put(pitch, s->pitch), put(angle, s->angle), put(major_diameter, s->major);
    put(minor_diameter, s->minor), put(size, s->size), put(fref, s->fref), put(start_entity, s->start);
    return 0;
}

// Rewrites the thread from the record. The expressions are edited in place and keep their tags;
// the face reference, the start and the table mark stay as they were at creation.
int THD_edit_parameters(Norvik::FEATURE_RECORD* frec, thread* record) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, record);
    if (call.programmed()) return call.result<int>();
    const Symbolic* now = symbolic_of(frec);
    if (now == nullptr || record == nullptr) return THD_ERR_NOT_A_THREAD;
    // Work goes on in a copy, since store needs the old data still in the map to save it for undo.
    Symbolic s = *now;
    s.tapered = record->tapered, s.flags = record->flags, s.rotation = record->rotation;
    s.starts = record->number_of_starts, s.full_thread = record->full_thread;
    s.include_instances = record->include_instances;
    s.form = record->form, s.method = record->method, s.callout = record->callout;
    const std::pair<tag_t, const THD_value_t*> values[] = {{s.length, &record->length},
                                                           {s.pitch, &record->pitch},
                                                           {s.angle, &record->angle},
                                                           {s.major, &record->major_diameter},
                                                           {s.minor, &record->minor_diameter},
                                                           {s.size, &record->size}};
    for (const auto& [exp, value] : values) {
        char text[64];
        EXP_format_value(value->value, text);
        // The first expression that refuses its new text ends the edit with its code, before the
        // other fields are stored.
        if (const int code = EXP_edit_exp(exp, text); code != 0) return code;
    }
    store(frec->Tag(), s);
    return 0;
}

logical THD_symbl_used_table_frec(Norvik::FEATURE_RECORD* frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    const Symbolic* s = symbolic_of(frec);
    return s != nullptr && s->used_table;
}

// Keeps the kind as a flag in the thread's data, undoable like other changes; the expressions are
// not touched here.
int THD_symbl_change_exps_types(Norvik::FEATURE_RECORD* frec, logical table) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, table);
    if (call.programmed()) return call.result<int>();
    const Symbolic* now = symbolic_of(frec);
    if (now == nullptr) return THD_ERR_NOT_A_THREAD;
    Symbolic s = *now;
    s.table_kind = table;
    store(frec->Tag(), s);
    return 0;
}

tag_t THD_get_top_body_of_thread(Norvik::FEATURE_RECORD* frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<tag_t>();
    if (hx::feature::live(frec) == nullptr) return NULL_TAG;
    const std::vector<tag_t> bodies = hx::feature::bodies_of(frec->Tag());
    return bodies.empty() ? NULL_TAG : bodies.front();
}

// Brings the face kind of older parameters up to the current values, in place. As there is no
// return value, a programmed answer is delivered through *error.
void THD__hack_parms(Norvik::THD_PARMS* parms, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), parms, error);
    if (error) *error = 0;
    if (call.programmed()) {
        if (error) *error = call.result<int>();
        return;
    }
    int words[4] = {0, 0, 0, 0};
    int count = 0;
    // The length is asked before the words are read, because the buffer holds exactly four. Null
    // parameters and any other length are refused as too old.
    if (parms == nullptr || OM_ask_array_length(parms, Norvik::THD_PARMS::thd_typeAttId, &count) != 0 || count != 4 ||
        OM_ask_ints(parms, Norvik::THD_PARMS::thd_typeAttId, words) != 0) {
        if (error) *error = THD_ERR_OLD_PARMS;
        return;
    }
    // The older parameters named the face kinds 1 (outside) and 2 (inside).
    if (words[0] == 1 || words[0] == 2) {
        // Only the first word changes; the other three are written back as read. A first word of 1
        // becomes THD_FACE_EXTERNAL, and 2 becomes THD_FACE_INTERNAL.
        words[0] = words[0] == 1 ? THD_FACE_EXTERNAL : THD_FACE_INTERNAL;
        OM_set_ints(parms, Norvik::THD_PARMS::thd_typeAttId, 4, words);
    } else if (words[0] < THD_FACE_EXTERNAL) {
        if (error) *error = THD_ERR_OLD_PARMS;
    }
}


// Makes a feature from a loose parameters object, choosing by its class: offset parameters go to
// the body offset, detailed thread parameters are handled here, others are refused. Failure is
// NULL_TAG with the code in *error.
tag_t ui_create_feature(int mode, int feature_type, int subtype, int sign, Norvik::FEATURE_PARMS* parms, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), mode, feature_type, subtype, sign, parms, error);
    if (error) *error = 0;
    if (call.programmed()) {
        if (error) *error = call.result<int>();
        return NULL_TAG;
    }
    // Offset parameters: the older Offset Faces menu's whole-body offset.
    if (parms != nullptr && OM_check_ptr_class(parms, Norvik::OFFSET_PARMSClassId))
        return hx::solids::create_body_offset(feature_type, subtype, sign, static_cast<Norvik::OFFSET_PARMS*>(parms), error);
    if (parms == nullptr || !OM_check_ptr_class(parms, Norvik::THD_PARMSClassId)) {
        if (error) *error = THD_ERR_BAD_RECORD;
        return NULL_TAG;
    }
    // The body is not an argument: it is the target set earlier with BREF_set_current_target.
    // Without a target that maps to a host body, the feature is made with an empty body list.
    const tag_t body = hx::entity::host_of_kernel(thread_state().target);
    const tag_t feature = hx::feature::create_feature(
        CONTEXT_ask_work_part(), {Norvik::THD_PARMSClassId, "Thread", body != NULL_TAG ? std::vector<tag_t>{body} : std::vector<tag_t>{}});
    if (feature == NULL_TAG) {
        if (error) *error = THD_ERR_BAD_RECORD;
        return NULL_TAG;
    }
    // The feature's own parameters take the object's attributes.
    Norvik::FEATURE_PARMS* own = hx::feature::parms_of(feature);
    using P = Norvik::THD_PARMS;
    // These are the array attributes, copied with their own lengths. The tags themselves are
    // copied, so the feature refers to the same expressions and references as the object handed
    // in.
    for (const Norvik::OM::AttributeId* att : {&P::frefsAttId, &P::angleAttId, &P::diameterAttId, &P::rootAttId, &P::crestAttId}) {
        int n = 0;
        OM_ask_array_length(parms, *att, &n);
        std::vector<tag_t> tags(static_cast<std::size_t>(n));
        if (n > 0) OM_ask_tags(parms, *att, tags.data());
        OM_set_tags(own, *att, n, tags.data());
    }
    int words[4] = {0, 0, 0, 0};
    OM_ask_ints(parms, P::thd_typeAttId, words);
    OM_set_ints(own, P::thd_typeAttId, 4, words);
    // Pitch and length are single tags in the attribute table, so they need the single-value calls
    // and cannot join the loop above.
    for (const Norvik::OM::AttributeId* att : {&P::pitchAttId, &P::lengthAttId}) {
        tag_t t = NULL_TAG;
        OM_ask_tag(parms, *att, &t);
        OM_set_tag(own, *att, t);
    }
    return feature;
}

// Sets the body that the next ui_create_feature for a detailed thread works on. The former target
// is captured by value, so undo restores it; the part is only recorded.
int BREF_set_current_target(tag_t part, tag_t body) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, body);
    if (call.programmed()) return call.result<int>();
    const tag_t before = thread_state().target;
    thread_state().target = body;
    hx::undo::log_change("current target", [before] { thread_state().target = before; });
    return 0;
}

// The plane's own tag is its reference, which start_entity relies on when it resolves a start.
// Anything but a datum plane gives NULL_TAG.
tag_t FREF_ask_fref_of_dplane(tag_t dplane) {
    hx::HostCall call(HX_CALL_SITE(__func__), dplane);
    if (call.programmed()) return call.result<tag_t>();
    const hx::entity::Entity* e = hx::entity::find(dplane);
    return e != nullptr && e->type == ENTITY_TYPE_DATUM_PLANE ? dplane : NULL_TAG;
}

namespace hx::thread {

// Gives a feature new symbolic data, replacing what was kept: fields not set here, such as the
// number of starts, fall back to their defaults. A feature without parameters is left alone.
void set_symbolic(tag_t feature, const Symbolic& values) {
    Norvik::FEATURE_PARMS* parms = hx::feature::parms_of(feature);
    if (parms == nullptr) return;
    ::Symbolic s;
    s.callout = values.callout, s.form = values.form, s.method = values.method;
    s.rotation = values.rotation;
    s.used_table = values.used_table;
    // The numbers become expressions of the work part, and only their tags are kept. The angle
    // alone gets the angle unit.
    s.major = new_expression(values.major, EXP_LENGTH);
    s.minor = new_expression(values.minor, EXP_LENGTH);
    s.pitch = new_expression(values.pitch, EXP_LENGTH);
    s.angle = new_expression(values.angle, EXP_ANGLE);
    s.size = new_expression(values.size, EXP_LENGTH);
    s.length = new_expression(values.length, EXP_LENGTH);
    if (values.face != NULL_TAG) s.fref = FREF_ask_fref_of_face(ES_solid_ask_keldon_tag(values.face));
    store(feature, s);
    // The face kind lives on the parameters object as an attribute, not in the map.
    OM_set_int(parms, Norvik::SYMB_THD_PARMS::face_typeAttId, values.face_kind);
    // One symbolic geometry object, whose display data is a point of the part.
    auto* geom = OM_create_object(Norvik::SYMB_THD_geomClassId);
    const tag_t shown = hx::entity::create_point(CONTEXT_ask_work_part(), {0, 0, 0});
    OM_set_tag(geom, Norvik::SYMB_THD_geom::thd_symbolic_dataAttId, shown);
    // The parameters refer to the geometry object by tag, as an array of one.
    const tag_t geom_tag = OM_ask_object_tag(geom);
    OM_set_tags(parms, Norvik::SYMB_THD_PARMS::geomsAttId, 1, &geom_tag);
}

// Fills a detailed thread's parameters through the attributes declared above; false, with nothing
// changed, for a feature of another class.
bool set_detailed(tag_t feature, const Detailed& values) {
    using P = Norvik::THD_PARMS;
    Norvik::FEATURE_PARMS* parms = hx::feature::parms_of(feature);
    if (parms == nullptr || !OM_check_ptr_class(parms, Norvik::THD_PARMSClassId)) return false;
    // Order: face kind, flags, rotation, and a zero that makes up the four words THD__hack_parms
    // insists on.
    const int words[4] = {values.face_kind, values.flags, values.rotation, 0};
    OM_set_ints(parms, P::thd_typeAttId, 4, words);
    // Major comes first, minor second; readers of the array depend on that order.
    const tag_t diameters[2] = {new_expression(values.major, EXP_LENGTH), new_expression(values.minor, EXP_LENGTH)};
    OM_set_tags(parms, P::diameterAttId, 2, diameters);
    const tag_t angle = new_expression(values.angle, EXP_ANGLE);
    OM_set_tags(parms, P::angleAttId, 1, &angle);
    OM_set_tag(parms, P::pitchAttId, new_expression(values.pitch, EXP_LENGTH));
    OM_set_tag(parms, P::lengthAttId, new_expression(values.length, EXP_LENGTH));
    if (values.face != NULL_TAG) {
        // The array has two places; the first holds the threaded face's reference and the second
        // stays empty.
        const tag_t frefs[2] = {FREF_ask_fref_of_face(ES_solid_ask_keldon_tag(values.face)), NULL_TAG};
        OM_set_tags(parms, P::frefsAttId, 2, frefs);
    }
    return true;
}

// A kernel tag, NULL_TAG until a target is set and again after a reset.
tag_t current_target() { return thread_state().target; }

}  // namespace hx::thread
