// Reassociation of linked and extracted objects: per kind (coordinate
// system, point, datum plane, datum axis, sketch, string, route port) one row
// of data says what the common edit dialog shows and which new sources its
// selection takes; one apply step per kind stores the new definition (or the
// current one again) through the host after OK.
#include "earlier_release/solids/ui_extract_parms.h"

#include <cstdio>
#include <exception>
#include <iterator>

#include "feature_editing/ui_extract.h"
#include "feature_editing/ui_extract_curve_edit.h"
#include "feature_editing/ui_extract_curve_link.h"
#include "feature_editing/ui_util_do_nothing.h"
#include "frame/scope_guards.h"
#include "hxassemblyref/occ.h"
#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_object.h"
#include "hxcore/om_tag_set.h"
#include "hxcore/sm.h"
#include "hxcore/user_name.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxdialog/sel_gesture_lists.h"
#include "hxentity/entity.h"
#include "hxentity/entity_display.h"
#include "hxfeature/frec_query.h"
#include "hxgeom/smart_object.h"
#include "hxgeom/smart_object_links.h"
#include "hxmessages/messages.h"
#include "hxmodel/extract_definitions.h"
#include "hxmodel/extract_link.h"
#include "hxmodel/interpart.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/part_file.h"
#include "hxpartdoc/update.h"
#include "hxpartdoc/vesko_display.h"

namespace {

using Record = UI_EXTRACT_parms_data_s;
using Norvik::FEATURE_RECORD;

// Lets the user give a linked or extracted object a new source. Each entry at the end calls
// run_edit with a position in kKinds; run_edit finds the object, fills one Record and hands it to
// the common dialog with the filter and apply step of that same position. The apply step gets the
// record, the new source and a transformation, and a null source means that none was picked. The
// Record is the state all steps share. Temporary points collected in its deletion set are deleted
// after the dialog, so that set must outlive the dialog call.
constexpr const char* kSource = "ui_extract_parms";
// run_edit writes this before it looks for the object and again when the dialog throws, so the
// caller reads a cancel in both cases.
constexpr int kCancelled = 2;

// Kinds of user name EXTRACT_apply_user_name_if_present gives the object.
constexpr int kNamePoint = 0;
constexpr int kNameSketchOrString = 2;
constexpr int kNameDatum = 3;

// Where an entry finds the object it edits.
enum class ObjectFrom { given_csys, parms_point, parms_datum, parms_sketch, string_feature, parms_port };
// Whether the linked title applies.
enum class LinkedBy { always, ip_reference, ip_smart_object };
// Picks the function that makes the text for a source. The record carries the chosen function, so
// the dialog need not know the kind.
enum class SourceName { object, feature, string_feature };

// One row of kKinds. A row is found by its position alone, which must match KindIndex and the
// entry in kFilters.
struct ReassociationKind {
    const char* cue;
    const char* linked_title;
    const char* extracted_title;
    ObjectFrom object_from;
    LinkedBy linked_by;
    // Read at compile time by set_up_filter, so it must stay a constant. A value of 197 becomes
    // the one triple {197, 0, -1}, while 0 selects the branch with the two fixed triples.
    int source_type;  // the host type of the new source; 0 for strings (wires, edges and faces)
    SourceName source_name;
    // Must cope with a null source, which stands for no new pick; the step then decides whether to
    // store the current definition again.
    void (*apply)(Record* record, tag_t source, tag_t xform);
    bool show_scale;
    // Also decides whether run_edit creates a deletion set; for rows with false the set stays
    // null.
    bool show_point_type;  // the "Point type" sub-dialog, with its deletion set
};

// ---- names -------------------------------------------------------------------------------

tag_t prototype_of(tag_t object) { return OCC_is_occurrence(object) ? OCC_ask_prototype_of_occ(object) : object; }

// More than a question: a part that is not fully loaded is loaded here, so a call can change the
// session. An occurrence is first taken to its prototype, and the part asked about is the
// prototype's. A null object or one without a part gives false.
bool part_can_be_fully_loaded(tag_t object) {
    if (object == NULL_TAG) return false;
    const tag_t part = PART_ask_part_of_object(prototype_of(object));
    if (part == NULL_TAG) return false;
    if (PART_is_fully_loaded(part)) return true;
    PART_load_status_t status{};
    // Set up before the load call, so the status is freed whether loading succeeds, fails or
    // throws.
    brevel::ScopeExit free_status([&status] { PART_free_load_status(&status); });
    // Both answers count: a return of 0 with the failed flag set in the status is still a failure.
    return PART_ensure_parts_fully_loaded(1, &part, &status) == 0 && !status.failed;
}

// Each return hands over a text the caller must free, which is why even the fixed words are
// copied. A null object reads as "Unloaded", because the load test turns it down; a loaded object
// without a feature, or whose feature has no name, gives an empty text.
char* feature_name_of(tag_t object) {
    if (!part_can_be_fully_loaded(object)) return SM_string_copy(nat110("Unloaded"));
    FEATURE_RECORD* maker = frec_by_eid(prototype_of(object));
    char* name = maker != nullptr ? FREC_ask_displayed_name(maker) : nullptr;
    return name != nullptr ? name : SM_string_copy("");
}

char* object_name_of(tag_t object) { return ui_extract_object_name(object); }

// A string's source names its feature only when that feature has parameters.
char* string_source_name_of(tag_t object) {
    // A null object skips the feature lookup and goes straight to object_name_of. A feature with
    // parameters goes through feature_name_of, so its source can read "Unloaded".
    FEATURE_RECORD* maker = object != NULL_TAG ? frec_by_eid(prototype_of(object)) : nullptr;
    if (maker != nullptr && FREC_ask_parms_of_frec(maker) != nullptr) return feature_name_of(object);
    return object_name_of(object);
}

// ---- the checks of a new source ------------------------------------------------------------

void apply_user_name(const Record& r, int kind, tag_t source) {
    EXTRACT_apply_user_name_if_present(kind, source, r.feature);
}

void check_published(tag_t source) { UI_PUBELM_check_tag_published_ref_set_violation(source, true); }

// A point's source is checked through its parents when it is a smart object
// of the point's own part, else alone.
void check_point_source_published(const Record& r, tag_t source) {
    // The parts are compared for the objects as given, without going to a prototype first.
    const bool own_part = PART_ask_part_of_object(source) == PART_ask_part_of_object(r.extracted_object);
    if (!(SO_is_so(source) && own_part)) {
        check_published(source);
        return;
    }
    Norvik::OM::Set* parents = OM_create_tag_set();
    if (parents == nullptr) return;
    // The set belongs to this function; the guard deletes it even if one of the host calls below
    // throws.
    brevel::ScopeExit delete_set([parents] { OM_delete_object(parents); });
    SO_ask_parents(source, 1, parents);
    // Checks the parents together in one call; the source itself is not put into the set here.
    UI_PUBELM_check_set_published_ref_set_violation(parents, true);
}

// Whether the update option changed in the dialog: the definition is
// stored again even without a new source.
bool forced(const Record& r) { return r.update_option != r.update_option_at_open; }

// The current source and transformation of a smart object.
struct CurrentData {
    tag_t source = NULL_TAG;
    tag_t xform = NULL_TAG;
};
// Apply steps use this to store a definition again with what it already has. Both tags start null,
// so whatever the host does not fill in stays NULL_TAG.
CurrentData current_data(tag_t object) {
    CurrentData d;
    IP_ask_data_of_extract_so(object, &d.source, &d.xform);
    return d;
}

// ---- apply steps ---------------------------------------------------------------------------

void apply_csys(Record* record, tag_t source, tag_t xform) {
    Record& r = *record;
    if (source != NULL_TAG) {
        // Name and published check come before the definition. If either call throws, the object
        // keeps its old definition and run_edit turns the exception into a code.
        apply_user_name(r, kNameDatum, source);
        check_published(source);
        DATUM_CSYS_set_definition(r.extracted_object, source, xform);
    } else if (SO_is_so(r.extracted_object)) {
        // Without a new source a smart coordinate system gets its own source and transformation
        // again. This does not depend on the update option, which this setter does not take.
        const CurrentData d = current_data(r.extracted_object);
        DATUM_CSYS_set_definition(r.extracted_object, d.source, d.xform);
    }
    // The dialog's post step.
    DATUM_CSYS_set_display_scale_factor(r.extracted_object, r.display_scale_factor);
}

// One body serves datum planes, datum axes and sketches. The setter and the name kind are template
// arguments, so each instance is a plain function that fits the row's apply pointer. A setter used
// here must take object, update option, source and transformation in that order.
template <int (*SetDefinition)(tag_t, int, tag_t, tag_t), int NameKind>
void apply_datum_or_sketch(Record* record, tag_t source, tag_t xform) {
    Record& r = *record;
    if (source != NULL_TAG) {
        apply_user_name(r, NameKind, source);
        check_published(source);
        SetDefinition(r.extracted_object, r.update_option, source, xform);
    } else if (SO_is_so(r.extracted_object)) {
        // Stored again for a smart object without asking forced, so the update option in the
        // record reaches the host in either case.
        const CurrentData d = current_data(r.extracted_object);
        SetDefinition(r.extracted_object, r.update_option, d.source, d.xform);
    }
}

void apply_point(Record* record, tag_t source, tag_t xform) {
    Record& r = *record;
    if (source != NULL_TAG) {
        apply_user_name(r, kNamePoint, source);
        check_point_source_published(r, source);
        POINT_extract_set_definition(r.extracted_object, r.update_option, source, xform);
        // The terminal feature goes to the source when that is a smart object, otherwise to the
        // point itself. The holder below is chosen in the same way from the current source.
        SO_set_terminal_frec(SO_is_so(source) ? source : r.extracted_object, r.terminal);
        return;
    }
    // No new source: the entity that defines the point now takes the part of the source. If a
    // smart point defines it, that smart point is the holder; if a plain entity does, the edited
    // point is.
    const tag_t defining = IP_ask_defining_entity_of_so(r.extracted_object);
    const tag_t holder = SO_is_so(defining) ? defining : r.extracted_object;
    // Two conditions must hold here, where datums need only the first: the point is a smart object
    // and the update option was changed. Otherwise the definition and the parent feature stay
    // untouched and only the terminal feature is set.
    if (SO_is_so(r.extracted_object) && forced(r)) {
        const CurrentData d = current_data(r.extracted_object);
        POINT_extract_set_definition(r.extracted_object, r.update_option, d.source, d.xform);
        SO_set_parent_frec(holder, r.earliest_parent);
    }
    SO_set_terminal_frec(holder, r.terminal);
}

void apply_string(Record* record, tag_t source, tag_t xform) {
    Record& r = *record;
    if (source != NULL_TAG) {
        apply_user_name(r, kNameSketchOrString, source);
        check_published(source);
        // A face is the source itself; of any other object its feature.
        tag_t stored = source;
        int type = 0, subtype = 0;
        RM_ask_entity_type_and_subtype(source, &type, &subtype);
        if (type != ENTITY_TYPE_SOLID || subtype != ENTITY_SUBTYPE_FACE) {
            // An edge made by a feature is stored as that feature's tag. An object for which no
            // feature is found is stored as itself, so stored does not become null here.
            FEATURE_RECORD* owner = frec_by_eid(source);
            stored = owner != nullptr ? owner->Tag() : source;
        }
        // The definition goes to the feature. For strings object_of returns the feature's own tag,
        // so r.extracted_object and r.feature stand for the same thing.
        EXTRACT_string_set_definition(r.feature, r.update_option, stored, xform);
    } else if (forced(r)) {
        // There is no smart-object test as in the other steps, because the edited object is a
        // feature; a changed update option alone is enough.
        const CurrentData d = current_data(r.extracted_object);
        EXTRACT_string_set_definition(r.feature, r.update_option, d.source, d.xform);
    }
}

// A linked port keeps what it is: a stock port only from a fabrication
// stock port, no port from a terminal port, a multiport only from one.
bool port_may_take(tag_t port, tag_t source) {
    // The port's stock decides which test the source must pass. With stock, the source has to be a
    // fabrication stock port; without stock, it may be anything but a terminal port.
    const bool allowed = ROUTE_port_has_stock(port) ? ROUTE_port_is_fabrication_stock_port(source)
                                                     : !ROUTE_port_is_terminal_port(source);
    if (!allowed) {
        const char* lines[] = {"A linked port may not be reassociated to a \nstock or terminal port."};
        mtErrorDialog("Invalid Reassociation", lines, 1, false, nullptr);
        return false;
    }
    if (ROUTE_port_is_multiport(source) && !ROUTE_port_is_multiport(port)) {
        const char* lines[] = {"A linked multiport may not be reassociated \nto a non multiport source."};
        mtErrorDialog("Invalid Reassociation", lines, 1, false, nullptr);
        return false;
    }
    return true;
}

void apply_route_port(Record* record, tag_t source, tag_t xform) {
    Record& r = *record;
    const tag_t port = r.extracted_object;
    if (source != NULL_TAG) {
        // A refused source leaves the link as it was; the dialog still ends with OK.
        if (port_may_take(port, source)) {
            // The old source shown again where its assembly context is loaded.
            if (OCC_is_occurrence(r.source) && part_can_be_fully_loaded(r.source)) ES_write_blank_status(r.source, 0);
            // Stored only after port_may_take agreed. The old source is shown before this call,
            // while the record still names it.
            ROUTE_port_extract_set_definition(port, source, xform);
            // The opposite of the status 0 given to the old source above: the newly picked port is
            // blanked once the link is stored.
            if (r.new_source != NULL_TAG) ES_write_blank_status(r.new_source, 1);
        }
    } else if (SO_is_so(port) && forced(r)) {
        const CurrentData d = current_data(port);
        ROUTE_port_extract_set_definition(port, d.source, d.xform);
        // Follows the renewed definition and happens only on this path; a new source does not set
        // the parent feature here.
        SO_set_parent_frec(port, r.earliest_parent);
    }
    // Reached on each path, also after a refused source. The terminal feature is set on the port
    // itself, not on its source as can happen for points.
    SO_set_terminal_frec(port, r.terminal);
}

// ---- the kinds as data -----------------------------------------------------------------------

enum KindIndex { kCsys, kPoint, kDatumPlane, kDatumAxis, kSketch, kString, kRoutePort };

// Rows stand in the order of KindIndex: kString is 5 and must find the sixth row. Nothing checks
// this order at compile time. The coordinate system and string rows repeat one title because
// LinkedBy::always leaves the extracted title unread.
constexpr ReassociationKind kKinds[] = {
    {"Select new co-ordinate system...", "Edit Linked Datum Co-ordinate System",
     "Edit Linked Datum Co-ordinate System", ObjectFrom::given_csys, LinkedBy::always, 45, SourceName::object,
     &apply_csys, true, false},
    {"Select new point...", "Edit Linked Point", "Edit Extract Point", ObjectFrom::parms_point, LinkedBy::ip_reference,
     2, SourceName::object, &apply_point, false, true},
    {"Select new plane...", "Edit Linked Datum Plane", "Edit Extract Datum Plane", ObjectFrom::parms_datum,
     LinkedBy::ip_smart_object, 197, SourceName::feature,
     &apply_datum_or_sketch<&DPLANE_extract_set_definition, kNameDatum>, false, false},
    {"Select new axis...", "Edit Linked Datum Axis", "Edit Extract Datum Axis", ObjectFrom::parms_datum,
     LinkedBy::ip_smart_object, 196, SourceName::feature,
     &apply_datum_or_sketch<&DAXIS_extract_set_definition, kNameDatum>, false, false},
    {"Select new sketch...", "Edit Linked Sketch", "Edit Extract Sketch", ObjectFrom::parms_sketch,
     LinkedBy::ip_smart_object, 134, SourceName::object,
     &apply_datum_or_sketch<&SKET_extract_set_definition, kNameSketchOrString>, false, false},
    {"Select new string...", "Edit Linked String", "Edit Linked String", ObjectFrom::string_feature, LinkedBy::always,
     0, SourceName::string_feature, &apply_string, false, false},
    {"Select new route port...", "Edit Linked Route Port", "Edit Extract Route Port", ObjectFrom::parms_port,
     LinkedBy::ip_reference, 221, SourceName::object, &apply_route_port, false, false},
};

// The selection filter of each kind: one host triple, or for strings all
// wires and the edges and faces of solid bodies.
template <int Kind>
void set_up_filter(QJUI_selection_s* selection) {
    // Decided at compile time from the row, so each instance holds just one of the two branches.
    if constexpr (kKinds[Kind].source_type == 0) {
        static constexpr int triples[][3] = {{70, 3, 1}, {70, 2, 20}};
        SEL_enable_all_wires(selection, true);
        SEL_enable_filter_triples(selection, 2, triples);
    } else {
        // The row's type is built into a static array of this instance, since the filter function
        // receives only the selection and has no kind to look up.
        static constexpr int triple[][3] = {{kKinds[Kind].source_type, 0, -1}};
        SEL_enable_filter_triples(selection, 1, triple);
    }
}
// run_edit uses one index for this table and for kKinds, so the entries must keep the same order.
constexpr void (*kFilters[])(QJUI_selection_s*) = {&set_up_filter<kCsys>,      &set_up_filter<kPoint>,
                                                   &set_up_filter<kDatumPlane>, &set_up_filter<kDatumAxis>,
                                                   &set_up_filter<kSketch>,     &set_up_filter<kString>,
                                                   &set_up_filter<kRoutePort>};
// Catches a kind added to one table and forgotten in the other, but not two entries that changed
// places.
static_assert(std::size(kFilters) == std::size(kKinds));

// A missing feature, missing parameters and an attribute that cannot be read all end as NULL_TAG,
// which run_edit reports as no object to edit.
tag_t parms_object(FEATURE_RECORD* frec, const Norvik::OM::AttributeId& attribute) {
    Norvik::FEATURE_PARMS* parms = frec != nullptr ? FREC_ask_parms_of_frec(frec) : nullptr;
    tag_t object = NULL_TAG;
    if (parms == nullptr || OM_ask_tag(parms, attribute, &object) != 0) return NULL_TAG;
    return object;
}

// Only the coordinate system comes from the caller; the other kinds ignore csys and start from the
// feature.
tag_t object_of(const ReassociationKind& kind, FEATURE_RECORD* frec, tag_t csys) {
    switch (kind.object_from) {
    case ObjectFrom::given_csys: return csys;
    case ObjectFrom::parms_point: return parms_object(frec, ATT_point__EXTRACT);
    case ObjectFrom::parms_datum: return parms_object(frec, ATT_datum__DATUM);
    case ObjectFrom::parms_sketch: return parms_object(frec, ATT_sketch__SKETCH_FEATURES);
    case ObjectFrom::string_feature: return frec != nullptr ? frec->Tag() : NULL_TAG;
    case ObjectFrom::parms_port: return parms_object(frec, ATT_port__ROUTE);
    }
    return NULL_TAG;
}

// The answer only chooses the dialog title. One rule asks the feature and another the object, so
// both are passed.
bool linked(const ReassociationKind& kind, FEATURE_RECORD* frec, tag_t object) {
    switch (kind.linked_by) {
    case LinkedBy::always: return true;
    case LinkedBy::ip_reference: return EXTRACT_ask_has_ip_ref(frec);
    case LinkedBy::ip_smart_object: return SO_is_an_ip_so(object, true);
    }
    return false;
}

// Takes a SourceName and returns a pointer to a function from tag_t to char*. The three functions
// share the rule that the caller frees the text.
char* (*name_function_of(SourceName name))(tag_t) {
    switch (name) {
    case SourceName::object: return &object_name_of;
    case SourceName::feature: return &feature_name_of;
    case SourceName::string_feature: return &string_source_name_of;
    }
    return &object_name_of;
}

// The update option "At Timestamp" starts from: on for an object read at its
// time stamp (a string: by its update order), off for any other answer.
int update_option_at_open(const ReassociationKind& kind, FEATURE_RECORD* frec, tag_t object) {
    int option = 0;
    if (kind.object_from == ObjectFrom::string_feature)
        EXTRACT_string_ask_update_order(frec, &option);
    else
        option = SO_ask_update_option(object);
    return option == SO_update_within_modeling ? SO_update_within_modeling : SO_update_after_parent_body;
}

// Logs the points of the deletion set for deletion and runs the update
// that deletes them; then the set goes.
void delete_points_of(Norvik::OM::Set* deletion_set) {
    if (deletion_set == nullptr) return;
    // Guards run in reverse order: the flat array is freed first, then the set is deleted, also
    // when the update throws.
    brevel::ScopeExit delete_set([deletion_set] { OM_delete_object(deletion_set); });
    int count = 0;
    tag_t* points = nullptr;
    OM_flatten_tag_set(deletion_set, &count, &points);
    brevel::ScopeExit free_points([points] { SM_free(points); });
    // All points are logged first and then removed by a single update. An empty set starts no
    // update at all.
    for (int i = 0; i < count; ++i) UPDATE_log_entity_to_delete(points[i]);
    if (count > 0) UPDATE_do_update();
}

int run_edit(int kind_index, FEATURE_RECORD* frec, tag_t csys, double display_scale, int* response) {
    const ReassociationKind& kind = kKinds[kind_index];
    int unused = 0;
    if (response == nullptr) response = &unused;
    *response = kCancelled;
    const tag_t object = object_of(kind, frec, csys);
    // The feature is tested as well, because a coordinate system can be given without one. This
    // path returns 0, so only the note and the cancel response show that nothing was opened.
    if (frec == nullptr || object == NULL_TAG) {
        ERROR_note(kSource, __LINE__, "no linked object to edit");
        return 0;
    }
    Record r{};
    r.display_scale_factor = kind.show_scale ? display_scale : 1.0;
    std::snprintf(r.parent_label, sizeof r.parent_label, "%s", "Parent");
    std::snprintf(r.part_label, sizeof r.part_label, "%s", "Part");
    r.feature = frec;
    r.extracted_object = object;
    r.list_object = object;
    r.cue = kind.cue;
    r.title = linked(kind, frec, object) ? kind.linked_title : kind.extracted_title;
    r.source = IP_ask_defining_entity_of_so(object);
    r.name_function = name_function_of(kind.source_name);
    // The temporary points of the "Point type" sub-dialog go after the
    // dialog, whatever its outcome.
    int code = 0;
    try {
        // Created inside the try block, so a failure here also becomes a code instead of leaving
        // the function.
        r.deletion_set = kind.show_point_type ? OM_create_tag_set() : nullptr;
        r.update_option_at_open = update_option_at_open(kind, frec, object);
        ui_extract_parms_dialog(&r, kFilters[kind_index], kind.apply, &UI_UTIL_do_nothing, kind.show_point_type,
                                kind.show_scale, response);
    } catch (...) {
        *response = kCancelled;
        // Turns whatever was thrown into a number, so no exception from the dialog or an apply
        // step reaches the caller. The response is put back to cancel because the dialog may
        // already have changed it.
        code = brevel::linked_geometry::exception_code(std::current_exception(), kSource, __LINE__);
    }
    try {
        // A try block of its own, so the points are removed after a failed dialog too. A null set,
        // as for the kinds without point types, returns at once.
        delete_points_of(r.deletion_set);
    } catch (...) {
        const int deleting = brevel::linked_geometry::exception_code(std::current_exception(), kSource, __LINE__);
        // The first failure wins: a dialog code of 5 and a deletion code of 7 return 5, while 0
        // and 7 return 7. A failed deletion leaves the response as the dialog set it.
        if (code == 0) code = deleting;
    }
    return code;
}

}  // namespace

int UI_EXTRACT_ask_object_name(tag_t object, char** text) {
    if (text != nullptr) *text = object_name_of(object);
    return 0;
}

int UI_EXTRACT_ask_feature_name(tag_t object, char** text) {
    if (text != nullptr) *text = feature_name_of(object);
    return 0;
}

// The one entry whose object and scale come from the caller, as its row has given_csys and
// show_scale.
int UI_EXTRACT_edit_csys(Norvik::FEATURE_RECORD* frec, tag_t csys, double display_scale, int* response) {
    return run_edit(kCsys, frec, csys, display_scale, response);
}
// This entry and those below pass NULL_TAG and 1.0 as fillers: their object is found from the
// feature, and run_edit uses 1.0 for rows that do not show a scale.
int UI_EXTRACT_point_edit(Norvik::FEATURE_RECORD* frec, int* response) {
    return run_edit(kPoint, frec, NULL_TAG, 1.0, response);
}
int UI_EXTRACT_dplane_edit(Norvik::FEATURE_RECORD* frec, int* response) {
    return run_edit(kDatumPlane, frec, NULL_TAG, 1.0, response);
}
int UI_EXTRACT_daxis_edit(Norvik::FEATURE_RECORD* frec, int* response) {
    return run_edit(kDatumAxis, frec, NULL_TAG, 1.0, response);
}
int UI_EXTRACT_sketch_edit(Norvik::FEATURE_RECORD* frec, int* response) {
    return run_edit(kSketch, frec, NULL_TAG, 1.0, response);
}
int UI_EXTRACT_string_edit(Norvik::FEATURE_RECORD* frec, int* response) {
    return run_edit(kString, frec, NULL_TAG, 1.0, response);
}
int UI_EXTRACT_route_port_edit(Norvik::FEATURE_RECORD* frec, int* response) {
    return run_edit(kRoutePort, frec, NULL_TAG, 1.0, response);
}
