// Data-access features. The listing shows what the translation of the
// source feature produced: its source, status and tolerance, the bodies it
// made, its parameters and attributes, and its sub-objects, topology
// objects and sketch constraints, each group under its own heading.
#include "frame/daf_ui.h"

#include <string_view>

#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/tag.h"
#include "hxentity/entity.h"
#include "hxfeature/frec_query.h"
#include "hxmessages/listing.h"
#include "hxmodel/daf.h"

namespace {

// Writes the listing by walking one DAF_parms_data_s from top to bottom. daf_inquire fetches the
// record, hands it to the list_ functions in a fixed order and frees it at the end, so none of
// them may keep a pointer into it. They share nothing but that record and the listing window,
// which makes the order of the calls the order of the text. The gap parameter is split off from
// the others: list_source shows it under a label of its own, and list_parameters leaves it out.
constexpr const char* kGapParameter = "gapString";

constexpr int kSeparator = 1;
// Written once per listing, as the last output of daf_inquire on both of its paths.
constexpr int kClosingSeparator = -1;

void separator() { base_ListWin_OutputSep(kSeparator); }

// Drops the whole line when value is null, so no label stands without data; an empty string is
// still written.
void optional_pair(const char* name, const char* value) {
    if (value != nullptr) base_ListWin_OutputString(name, value);
}

// Null for a status outside 1 to 4 makes optional_pair drop the Status line: status 2 lists
// "Unattempted", status 0 lists nothing.
const char* status_text(int status) {
    switch (status) {
    case 1: return "Failed";
    case 2: return "Unattempted";
    case 3: return "Unsupported";
    case 4: return "Recover Brep Used";
    default: return nullptr;
    }
}

bool is_gap_parameter(const DAF_name_value_s& p) { return STR_compare_i(p.name, kGapParameter) == 0; }

// The sub-file id of an entity, 0 when it is none or has none.
int sub_file_id(tag_t object) { return object != NULL_TAG && RM_is_entity(object) ? TAG_ask_sub_file_id_of_tag(object) : 0; }

// Attributes of kind "WFObject" are links of the translator, not data.
void list_attributes(const DAF_attribute_s* attributes, int count, bool skip_breps) {
    for (int i = 0; i < count; ++i) {
        const DAF_attribute_s& a = attributes[i];
        // An attribute with a null kind is kept. The null test has to come first, because a
        // string_view must not be built from a null pointer.
        if (a.kind != nullptr && std::string_view(a.kind) == "WFObject") continue;
        // Set for the feature's own attributes and clear for those of sub-objects, so a "brep"
        // attribute is listed for a sub-object but not for the feature.
        if (skip_breps && a.name != nullptr && (std::string_view(a.name) == "brep" || std::string_view(a.name) == "brep2")) continue;
        base_ListWin_OutputString(a.name, a.value);
    }
}

void list_source(const DAF_parms_data_s& d) {
    base_ListWin_OutputString("Feature Type", "Data Access");
    separator();
    base_ListWin_OutputString("Source Data Feature Name", d.source_name);
    base_ListWin_OutputString("Source Data Feature Type", d.source_type);
    optional_pair("Target Feature", d.target_feature);
    optional_pair("Tool Feature", d.tool_feature);
    optional_pair("Status", status_text(d.status));
    // Stops at the first gap parameter; when there is none, no gap line is written.
    for (int i = 0; i < d.n_parameters; ++i)
        if (is_gap_parameter(d.parameters[i])) {
            base_ListWin_OutputString("JZ Gap ID", d.parameters[i].value);
            break;
        }
}

void list_bodies(const DAF_parms_data_s& d) {
    separator();
    // A body whose sub-file id comes back as 0 gets no line, so there may be fewer lines than
    // n_brefs.
    for (int i = 0; i < d.n_brefs; ++i)
        if (int id = sub_file_id(BREF_ask_qjeid_of_bref_tol(d.brefs[i]))) base_ListWin_OutputIntPair("Brep Body Tag", id);
}

void list_tolerance(const DAF_parms_data_s& d) {
    separator();
    base_ListWin_OutputReal("Tolerance", d.tolerance);
    // The tolerance is written before this test, so a feature without a transform still shows it.
    if (d.transform == nullptr) return;
    base_ListWin_OutputLine("Transform Matrix:");
    for (int row = 0; row < 4; ++row) {
        // The matrix is read as 16 doubles, row by row: row 2 starts at element 8 and prints
        // elements 8 to 11.
        const double* m = d.transform + 4 * row;
        base_ListWin_OutputPrintf("   [ %-.6f %-.6f %-.6f %-.6f ]", m[0], m[1], m[2], m[3]);
    }
}

void list_parameters(const DAF_parms_data_s& d) {
    separator();
    base_ListWin_OutputLine("All parameters below are in meter unit if apply.");
    separator();
    for (int i = 0; i < d.n_parameters; ++i)
        if (!is_gap_parameter(d.parameters[i])) base_ListWin_OutputString(d.parameters[i].name, d.parameters[i].value);
    separator();
    list_attributes(d.attributes, d.n_attributes, true);
}

void list_sub_objects(const DAF_parms_data_s& d) {
    for (int i = 0; i < d.n_sub_objects; ++i) {
        const DAF_sub_object_s& s = d.sub_objects[i];
        // Goes before each object, and one more after the loop closes the group: two objects give
        // three separators, no objects give none.
        separator();
        if (i == 0) {
            base_ListWin_OutputLine("Sub Objects:");
            base_ListWin_OutputLine("------------");
        }
        base_ListWin_OutputString("ID", s.id);
        base_ListWin_OutputString("Type", s.type);
        for (int k = 0; k < s.n_parameters; ++k) base_ListWin_OutputString(s.parameters[k].name, s.parameters[k].value);
        list_attributes(s.attributes, s.n_attributes, false);
        if (int id = sub_file_id(s.object)) base_ListWin_OutputIntPair("Object Tag", id);
    }
    if (d.n_sub_objects > 0) separator();
}

void list_topology(const DAF_parms_data_s& d) {
    for (int i = 0; i < d.n_topology_objects; ++i) {
        const DAF_topology_object_s& t = d.topology_objects[i];
        if (i == 0) {
            base_ListWin_OutputLine("Topology Objects:");
            base_ListWin_OutputLine("-----------------");
        }
        base_ListWin_OutputString("ID", t.id);
        base_ListWin_OutputString("Type", t.type);
        optional_pair("Target Feature", t.target_feature);
        // Count and pointer are both tested, so the heading appears only when there is a point to
        // show and a null array is not read.
        if (t.n_points > 0 && t.points != nullptr) {
            base_ListWin_OutputLine("Sample Points:");
            for (int k = 0; k < t.n_points; ++k)
                base_ListWin_OutputPrintf("   [ %-.6f %-.6f %-.6f ]", t.points[k][0], t.points[k][1], t.points[k][2]);
        }
        separator();
    }
}

void list_constraints(const DAF_parms_data_s& d) {
    for (int i = 0; i < d.n_constraint_sets; ++i) {
        const DAF_constraint_set_s& set = d.constraint_sets[i];
        if (i == 0) {
            base_ListWin_OutputLine("Sketch Constraints:");
            base_ListWin_OutputLine("-------------------");
        }
        base_ListWin_OutputString("ID", set.id);
        optional_pair("Constraint Plane", set.plane);
        base_ListWin_OutputReal("Distance Tolerance", set.distance_tolerance);
        for (int k = 0; k < set.n_constraints; ++k) {
            const DAF_constraint_s& c = set.constraints[k];
            separator();
            optional_pair("Type", c.type);
            optional_pair("Dimension Type", c.dimension_type);
            optional_pair("Value", c.value);
            optional_pair("Reference 1", c.reference1);
            optional_pair("Reference 2", c.reference2);
            optional_pair("Reference 3", c.reference3);
        }
        // Closes the constraints, while the next separator ends the set. Two constraints give four
        // separators in all, one before each and these two; a set without constraints gets just
        // the last.
        if (set.n_constraints > 0) separator();
        separator();
    }
}

}  // namespace

namespace brevel::frame {

int daf_inquire(Norvik::FEATURE_RECORD* frec, unsigned, INQUIRE_PARAMETERS*, int*) {
    DAF_parms_data_s* data = nullptr;
    // A failed query and a null record lead to the same short listing. The return value is 0 here
    // as well, so a caller cannot tell it from the full listing by that.
    if (DAF_ask_data(frec, &data) != 0 || data == nullptr) {
        base_ListWin_OutputString("Feature Type", "Data Access");
        base_ListWin_OutputSep(kClosingSeparator);
        return 0;
    }
    // Set up once data is known to be non-null and before the first line is written; the record
    // has to outlive the last list_ call.
    brevel::ScopeExit free_data([data] { DAF_free_data(data); });
    list_source(*data);
    list_bodies(*data);
    list_tolerance(*data);
    list_parameters(*data);
    list_sub_objects(*data);
    list_topology(*data);
    list_constraints(*data);
    base_ListWin_OutputSep(kClosingSeparator);
    return 0;
}

}  // namespace brevel::frame

void DAF_init_ui_method() { FMI_set_inquire(Norvik::DAF_parmsClassId, brevel::frame::daf_inquire); }
