// The classic records as tables of fields, so tests and sessions seed and
// read them by value number (hx::records), and the guard of `mascom`.
#include <cmath>
#include <cstring>
#include <limits>
#include <map>

#include "hxeval/classic_curve.h"
#include "hxmath/math_records.h"

namespace {

// The stored type of a value: double, int or tag_t. It decides the element size, the accepted
// range and the conversion to and from the double that callers pass.
enum class Kind { real, integer, tag };

// One member of a record: where it starts in bytes and how many consecutive elements it holds.
// Each element takes one value number.
struct Field {
    const char* name;
    std::size_t offset;
    Kind kind;
    int count;
    bool units = false;  // a units code: 1 to 4 only
};

// Points at the live global, not at a copy, so reads and writes through the table act on the
// record the rest of the program uses.
struct Record {
    void* base;
    std::vector<Field> fields;
};

// The member's own name becomes the field name, so renaming a member also changes the names in
// error texts and in the list from MascomGuard.
#define FIELD(type, member, kind, count) Field{#member, offsetof(type, member), kind, count}
#define UNITS(type, member) Field{#member, offsetof(type, member), Kind::integer, 1, true}

// Built on the first call and kept from then on, which lets callers hold pointers to its fields.
// The order of fields sets the value numbers: in qxdens, 0 is density, 1 accuracy and 2 units.
// Inserting a field or changing a count renumbers all values after it in that record. A member can
// be left out, as work_layer of acom is, and then cannot be reached by number.
const std::map<std::string, Record>& record_table() {
    static const std::map<std::string, Record> table{
        {"acom",
         {&acom,
          {FIELD(ACOM_s, unit_length, Kind::real, 1), FIELD(ACOM_s, arrow_length, Kind::real, 1),
           FIELD(ACOM_s, reference_length, Kind::real, 1), FIELD(ACOM_s, sem_display, Kind::integer, 1),
           FIELD(ACOM_s, boundary_display, Kind::integer, 1), FIELD(ACOM_s, silhouette_display, Kind::integer, 1),
           FIELD(ACOM_s, translucency, Kind::integer, 1), FIELD(ACOM_s, grid_curves, Kind::integer, 2),
           FIELD(ACOM_s, metric_part, Kind::integer, 1), FIELD(ACOM_s, chaining_tolerance_squared, Kind::real, 1),
           FIELD(ACOM_s, analysis_state, Kind::integer, 1), FIELD(ACOM_s, analysis_kind, Kind::integer, 1),
           FIELD(ACOM_s, wcs, Kind::real, 12), FIELD(ACOM_s, selection_count, Kind::integer, 1),
           FIELD(ACOM_s, selection, Kind::tag, ACOM_SELECTION_CAPACITY), FIELD(ACOM_s, close_point, Kind::real, 3),
           FIELD(ACOM_s, boundary_base, Kind::integer, 1), FIELD(ACOM_s, default_colour, Kind::integer, 1)}}},
        {"mascom",
         {&mascom,
          {FIELD(MASCOM_s, area2d, Kind::real, MASS_2D_RECORD_COUNT), FIELD(MASCOM_s, tolerance, Kind::real, 1),
           FIELD(MASCOM_s, density, Kind::real, 1), FIELD(MASCOM_s, solid_type, Kind::integer, 1),
           FIELD(MASCOM_s, options, Kind::integer, 2), UNITS(MASCOM_s, units),
           FIELD(MASCOM_s, host_words, Kind::real, 12)}}},
        {"qxdens",
         {&qxdens,
          {FIELD(QXDENS_s, density, Kind::real, 1), FIELD(QXDENS_s, accuracy, Kind::real, 1),
           UNITS(QXDENS_s, units)}}},
        {"masprp",
         {&masprp,
          {FIELD(MASPRP_s, density, Kind::real, 1),
           FIELD(MASPRP_s, relative_tolerances, Kind::real, MASS_TOLERANCE_COUNT),
           FIELD(MASPRP_s, estimated_tolerances, Kind::real, MASS_TOLERANCE_COUNT),
           FIELD(MASPRP_s, tolerance_mode, Kind::integer, 1), FIELD(MASPRP_s, kind, Kind::integer, 1),
           UNITS(MASPRP_s, units)}}},
        {"bedat",
         {&bedat,
          {FIELD(BEDAT_s, plane, Kind::real, 12), FIELD(BEDAT_s, box_min, Kind::real, 3),
           FIELD(BEDAT_s, box_max, Kind::real, 3), FIELD(BEDAT_s, box_extra, Kind::real, 2),
           FIELD(BEDAT_s, box_zero, Kind::real, 3), FIELD(BEDAT_s, matrix, Kind::real, 9),
           FIELD(BEDAT_s, origin, Kind::real, 3), FIELD(BEDAT_s, in_tolerance, Kind::real, 1),
           FIELD(BEDAT_s, out_tolerance, Kind::real, 1), FIELD(BEDAT_s, boundary_type, Kind::integer, 1),
           FIELD(BEDAT_s, tool_position, Kind::integer, 1)}}},
        {"crvcom",
         {&crvcom,
          {FIELD(savcrv_s, type, Kind::integer, 1), FIELD(savcrv_s, planarity, Kind::integer, 1),
           FIELD(savcrv_s, radius, Kind::real, 1), FIELD(savcrv_s, centre, Kind::real, 3),
           FIELD(savcrv_s, matrix, Kind::real, 9), FIELD(savcrv_s, n_points, Kind::integer, 1)}}},
        {"deviat",
         {&deviat,
          {FIELD(DEVIAT_s, distance_tolerance, Kind::real, 1), FIELD(DEVIAT_s, angle_tolerance, Kind::real, 1),
           FIELD(DEVIAT_s, check_type, Kind::integer, 1), FIELD(DEVIAT_s, face1, Kind::tag, 1),
           FIELD(DEVIAT_s, face2, Kind::tag, 1), FIELD(DEVIAT_s, close_edge1, Kind::tag, 1),
           FIELD(DEVIAT_s, curve1, Kind::tag, 1), FIELD(DEVIAT_s, curve2, Kind::tag, 1),
           FIELD(DEVIAT_s, u_points, Kind::integer, 1), FIELD(DEVIAT_s, v_points, Kind::integer, 1),
           FIELD(DEVIAT_s, check_points, Kind::integer, 1), FIELD(DEVIAT_s, file_units, Kind::integer, 2)}}},
    };
    return table;
}

#undef FIELD
#undef UNITS

// Where value `index` of the record lies: its field and element; false past the end.
bool locate(const Record& record, int index, const Field** field, int* element) {
    // Rejected first because a negative index would pass the test against the first field's count.
    if (index < 0) return false;
    for (const Field& f : record.fields) {
        if (index < f.count) {
            *field = &f;
            *element = index;
            return true;
        }
        // Skips a whole field and makes the index relative to the next one. In bedat, index 13
        // passes the 12 values of plane and becomes 1, which is box_min[1].
        index -= f.count;
    }
    return false;
}

std::size_t element_size(Kind kind) {
    return kind == Kind::real ? sizeof(double) : kind == Kind::integer ? sizeof(int) : sizeof(tag_t);
}

// Does no bounds check; the field and element must come from locate on the same record.
char* address(const Record& record, const Field& field, int element) {
    return static_cast<char*>(record.base) + field.offset + static_cast<std::size_t>(element) * element_size(field.kind);
}

// Why `value` cannot go into a field of this kind; "" when it can.
std::string refusal(const Field& field, double value) {
    // The order of the tests matters: finite, then whole, then in range, because converting a
    // double that does not fit an int or a tag is undefined. Real fields accept any finite number.
    const Kind kind = field.kind;
    if (!std::isfinite(value)) return "not a finite number";
    if (kind == Kind::real) return "";
    if (value != std::floor(value)) return "not a whole number";
    const double low = kind == Kind::integer ? std::numeric_limits<int>::min() : 0.0;
    const double high = kind == Kind::integer ? std::numeric_limits<int>::max() : std::numeric_limits<tag_t>::max();
    if (value < low || value > high) return "out of range";
    // The cast to int is defined here only because the range test has already passed.
    return field.units && !MASS_units_code_valid(static_cast<int>(value)) ? "not a units code 1 to 4" : "";
}

}  // namespace

namespace hx::records {

// Works in two passes: the first locates and checks every value, the second stores them. A refusal
// at any value therefore leaves the record exactly as it was. The result is "" on success and the
// reason otherwise; an empty list of values for a known record succeeds and changes nothing.
std::string write(const std::string& name, int index, const std::vector<double>& values) {
    auto it = record_table().find(name);
    if (it == record_table().end()) return "no record \"" + name + "\"";
    const Record& record = it->second;
    std::vector<std::pair<const Field*, int>> slots;
    for (std::size_t k = 0; k < values.size(); ++k) {
        const Field* field = nullptr;
        int element = 0;
        // The values may run across several fields, so each is located on its own; running past
        // the last field refuses the whole write.
        if (!locate(record, index + static_cast<int>(k), &field, &element))
            return name + " has no value " + std::to_string(index + static_cast<int>(k));
        if (std::string why = refusal(*field, values[k]); !why.empty())
            return name + " value " + std::to_string(index + static_cast<int>(k)) + " (" + field->name + "): " + why;
        slots.emplace_back(field, element);
    }
    for (std::size_t k = 0; k < values.size(); ++k) {
        char* at = address(record, *slots[k].first, slots[k].second);
        switch (slots[k].first->kind) {
            case Kind::real: std::memcpy(at, &values[k], sizeof(double)); break;
            case Kind::integer: {
                // Converted to the member's type before the copy, since the bytes of the double
                // itself would be meaningless in an int.
                const int v = static_cast<int>(values[k]);
                std::memcpy(at, &v, sizeof v);
                break;
            }
            case Kind::tag: {
                const tag_t v = static_cast<tag_t>(values[k]);
                std::memcpy(at, &v, sizeof v);
                break;
            }
        }
    }
    return "";
}

// Returns false and leaves *value alone for an unknown record, a null pointer or an index outside
// the record. Integers and tags come back converted to double.
bool read(const std::string& name, int index, double* value) {
    auto it = record_table().find(name);
    const Field* field = nullptr;
    int element = 0;
    // The end test must stay ahead of locate, which dereferences the iterator.
    if (it == record_table().end() || value == nullptr || !locate(it->second, index, &field, &element)) return false;
    const char* at = address(it->second, *field, element);
    if (field->kind == Kind::real) {
        std::memcpy(value, at, sizeof(double));
    } else if (field->kind == Kind::integer) {
        int v = 0;
        std::memcpy(&v, at, sizeof v);
        *value = v;
    } else {
        tag_t v = 0;
        std::memcpy(&v, at, sizeof v);
        *value = v;
    }
    return true;
}

// Copies the whole of mascom, so the guard has to be constructed before the code whose effect is
// to be observed.
MascomGuard::MascomGuard() : before_(mascom) {}

// Compares the live record with the copy and lists the fields that differ, in table order. The
// copy is not refreshed, so a later call still compares with the moment of construction.
std::vector<std::string> MascomGuard::changed() const {
    std::vector<std::string> names;
    const Record& record = record_table().at("mascom");
    for (const Field& field : record.fields) {
        // Members laid out before tolerance are left out, so a change to them is not reported.
        if (field.offset < offsetof(MASCOM_s, tolerance)) continue;
        const std::size_t bytes = element_size(field.kind) * static_cast<std::size_t>(field.count);
        const char* now = reinterpret_cast<const char*>(&mascom) + field.offset;
        const char* then = reinterpret_cast<const char*>(&before_) + field.offset;
        // Compares bytes over the whole field: an array is named once however many elements
        // changed, and 0.0 against -0.0 counts as a change.
        if (std::memcmp(now, then, bytes) != 0) names.emplace_back(field.name);
    }
    return names;
}

}  // namespace hx::records
