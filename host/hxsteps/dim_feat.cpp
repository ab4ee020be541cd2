// The feature dimensions on screen: the form features' preview dimensions,
// their highlight, the features' dimension records and the feature module's
// list of those displayed, and clearing them all.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_registry.h"
#include "hxcore/sm.h"
#include "hxsteps/feat_dialogs.h"
#include "hxsteps/feature_dims.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"
#include "standin/model_table.h"

namespace {

// Two separate sets of tags. DIM_FEAT_boss fills shown with its preview dimensions, and
// highlighted is one of those or NULL_TAG; hx::dim_feat::display_feature fills displayed and
// displayed_features with dimension records and their features. Tags are kept instead of pointers,
// so an object deleted meanwhile is noticed when its tag is looked up.
struct Dimensions {
    std::vector<tag_t> shown;
    tag_t highlighted = NULL_TAG;
    std::size_t baseline = 0;
    // The feature module's displayed dimension records and their features.
    std::vector<tag_t> displayed;
    std::vector<tag_t> displayed_features;
};
Dimensions& dims() {
    static Dimensions d;
    return d;
}
const hx::StateRegistrar reset_dims{"preview dimensions", [] { dims() = Dimensions{}; }};
const hx::BalanceRegistrar dims_balance{{
    "preview dimensions",
    [] {
        std::vector<std::string> problems;
        // Only the preview dimensions are balanced, not the displayed records. With 6 shown and a
        // baseline of 3, 3 are reported.
        if (dims().shown.size() > dims().baseline)
            problems.push_back(std::to_string(dims().shown.size() - dims().baseline) +
                               " preview dimension(s) left on screen (DIM_FEAT_delete_all)");
        return problems;
    },
    [] { dims().baseline = dims().shown.size(); },
}};

const hx::ParameterNames boss_names{"DIM_FEAT_boss", {"point", "direction", "table", "dimensions"}};

}  // namespace

// Taking the preview dimensions off the screen only takes back what the
// previews showed; nothing of the model or its undo history changes.
const hx::GivesBack DIM_FEAT_delete_all_gives_back{"DIM_FEAT_delete_all"};
void DIM_FEAT_delete_all() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return;
    // Clears both sets together. The dimension records themselves remain, so display_feature can
    // list them again.
    dims().shown.clear();
    dims().highlighted = NULL_TAG;
    dims().displayed.clear();
    dims().displayed_features.clear();
}

int DIM_FEAT_boss(const double point[3], const double direction[3], const DIM_FEAT_value_s table[3],
                  tag_t dimensions[3]) {
    // Done before the arguments are tested, so a call answering 1 for a missing point, direction
    // or table still leaves three NULL_TAGs.
    if (dimensions) std::fill(dimensions, dimensions + 3, NULL_TAG);
    hx::HostCall call(HX_CALL_SITE(__func__), point, direction, table, dimensions);
    if (call.programmed()) return call.result<int>();
    if (!point || !direction || !table || !dimensions) return 1;
    for (int i = 0; i < 3; ++i) {
        // Only a tag is taken for each dimension; no dimension record is created, so these tags
        // belong to the shown list and not to the displayed one.
        dimensions[i] = hx::model::new_tag();
        dims().shown.push_back(dimensions[i]);
    }
    hx::journal().add_event("dimensions.shown", {std::to_string(table[0].value), std::to_string(table[1].value),
                                                 std::to_string(table[2].value)});
    return 0;
}

int DIM_FEAT_highlight(tag_t dimension) {
    hx::HostCall call(HX_CALL_SITE(__func__), dimension);
    if (call.programmed()) return call.result<int>();
    const auto& shown = dims().shown;
    // Only a dimension from DIM_FEAT_boss that is still shown can be highlighted. A refused tag
    // leaves the previous highlight standing, while an accepted one replaces it, as there is one
    // highlight at a time.
    if (std::find(shown.begin(), shown.end(), dimension) == shown.end()) return DIM_FEAT_ERR_NO_DIMENSION;
    dims().highlighted = dimension;
    return 0;
}

int DIM_FEAT_display_default(int count, const tag_t* dimensions) {
    hx::HostCall call(HX_CALL_SITE(__func__), count, dimensions);
    if (call.programmed()) return call.result<int>();
    // There is at most one highlight, so it is dropped without looking through the list given.
    dims().highlighted = NULL_TAG;
    return 0;
}

namespace hx::dim_feat {
// A reference to the live list: it changes with the next DIM_FEAT_boss or DIM_FEAT_delete_all, so
// a caller that needs a snapshot must copy it.
const std::vector<tag_t>& shown() { return dims().shown; }
tag_t highlighted() { return dims().highlighted; }
}  // namespace hx::dim_feat

// --- dimension records ---------------------------------------------------------

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace Norvik {

// 0 means the class is not registered, which dimension_of and display_feature test for. These
// cells are defined above register_at_load because initialisers within a file run from top to
// bottom, and registration needs the cells in place.
OM::ClassId DIMENSIONClassId = 0;
OM::AttributeId DIMENSION::nameAttId{0, -1, -1};
OM::AttributeId DIMENSION::expressionAttId{0, -1, -1};
OM::AttributeId DIMENSION::featureAttId{0, -1, -1};
OM::AttributeId DIMENSION::anchorAttId{0, -1, -1};
OM::AttributeId DIMENSION::text_originAttId{0, -1, -1};
OM::AttributeId DIMENSION::display_keyAttId{0, -1, -1};
OM::AttributeId DIMENSION::manualAttId{0, -1, -1};

// Constructs in the memory it is handed and allocates nothing itself; null memory gives a null
// object.
OM::Object* DIMENSION::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) DIMENSION(memoryType, context) : nullptr;
}

}  // namespace Norvik

namespace {

void register_dimension_class() {
    // Registration happens once, although both the load-time object below and add_dimension call
    // this function.
    static bool done = false;
    if (done) return;
    using namespace Norvik::OM;
    using Norvik::DIMENSION;
        // Fills in what all the attributes share, so that a row states only what differs. The
        // offset comes from offsetof, so a member moved within the class needs no change here, but
        // a member given another type needs its row changed too.
        const auto row = [](AttributeId* att, const char* name, std::uint32_t code, std::size_t offset,
                        std::uint32_t kind, std::uint16_t type, std::uint16_t length) {
        return ClassAttributeStruct{&Norvik::DIMENSIONClassId, att, name, nullptr, nullptr, nullptr, {},
                                    {0, -1, -1}, code, 0, static_cast<std::int32_t>(offset), kind, type,
                                    length, 0, 0, 0, {}};
    };
    // Static because the spec takes the address of each row, and the rows must not disappear with
    // this call. Type and length have to agree with the setters in add_dimension: anchor and
    // text_origin are reals of length 3, matching the 3 passed to OM_set_reals.
    static const ClassAttributeStruct attributes[] = {
        row(&DIMENSION::nameAttId, "name", 0x80000001, offsetof(DIMENSION, name), OM_ATT_VARIABLE, OM_TYPE_STRING, 0),
        row(&DIMENSION::expressionAttId, "expression", 0x80000002, offsetof(DIMENSION, expression), OM_ATT_PLAIN,
            OM_TYPE_TAG, 0),
        row(&DIMENSION::featureAttId, "feature", 0x80000003, offsetof(DIMENSION, feature), OM_ATT_PLAIN, OM_TYPE_TAG, 0),
        row(&DIMENSION::anchorAttId, "anchor", 0x80000004, offsetof(DIMENSION, anchor), OM_ATT_PLAIN, OM_TYPE_REAL, 3),
        row(&DIMENSION::text_originAttId, "text_origin", 0x80000005, offsetof(DIMENSION, text_origin), OM_ATT_PLAIN,
            OM_TYPE_REAL, 3),
        row(&DIMENSION::display_keyAttId, "display_key", 0x80000006, offsetof(DIMENSION, display_key), OM_ATT_PLAIN,
            OM_TYPE_INT, 0),
        row(&DIMENSION::manualAttId, "manual", 0x80000007, offsetof(DIMENSION, manual), OM_ATT_PLAIN, OM_TYPE_INT, 0),
    };
    hx::om::ClassSpec spec;
    spec.name = "Norvik::DIMENSION";
    spec.aliases = {"DIMENSION"};
    spec.id_cell = &Norvik::DIMENSIONClassId;
    spec.code = 0x80000001;
    for (const auto& d : attributes) spec.attributes.push_back(&d);
    spec.parent = "Norvik::OM::TaggedObject";
    spec.schema = "Norvik::DIMENSION";
    spec.construct = &DIMENSION::CreateCallback;
    spec.size = [](void*) -> std::uint64_t { return sizeof(DIMENSION); };
    hx::om::register_class(std::move(spec));
    done = true;
}

// Registers the class when the program loads, so that lookups by tag work before add_dimension has
// ever run.
const struct RegisterAtLoad {
    RegisterAtLoad() { register_dimension_class(); }
} register_at_load;

// The way from a tag to a dimension record: null for NULL_TAG, for an unregistered class, for a
// tag without an object and for an object of another class.
Norvik::DIMENSION* dimension_of(tag_t tag) {
    if (tag == NULL_TAG || Norvik::DIMENSIONClassId == 0) return nullptr;
    const hx::om::ObjectHandle h = hx::om::find_tag(tag);
    // The class test must come before the cast, which checks nothing itself.
    if (h == nullptr || !hx::om::is_subclass(h->cls, Norvik::DIMENSIONClassId)) return nullptr;
    return static_cast<Norvik::DIMENSION*>(h->object);
}

// The displayed records that are still live dimensions, in display order.
std::vector<Norvik::DIMENSION*> live_displayed() {
    // Tags whose object is gone are skipped but stay in the list, so the result can be shorter
    // than displayed.
    std::vector<Norvik::DIMENSION*> live;
    for (tag_t t : dims().displayed)
        if (Norvik::DIMENSION* d = dimension_of(t)) live.push_back(d);
    return live;
}

// Hands a list to the caller as a host block, to be freed with SM_free. For a list of pointers
// only the array is the caller's, not the objects. An empty list is a success with count 0 and a
// null block.
template <typename T>
int answer_block(const std::vector<T>& items, int* count, T** block) {
    if (count == nullptr || block == nullptr) return 1;
    *count = 0;
    *block = nullptr;
    if (items.empty()) return 0;
    *block = static_cast<T*>(SM_alloc(items.size() * sizeof(T)));
    // The count is still 0 and the block null at this point, so a failed allocation leaves the
    // caller nothing to read or free.
    if (*block == nullptr) return 1;
    std::copy(items.begin(), items.end(), *block);
    *count = static_cast<int>(items.size());
    return 0;
}

}  // namespace

int DIM_FEAT_ask_displayed_dims(int* count, Norvik::DIMENSION*** dimensions) {
    hx::HostCall call(HX_CALL_SITE(__func__), count, dimensions);
    // Cleared ahead of the programmed return, so that path does not leave the caller's old values
    // behind.
    if (count) *count = 0;
    if (dimensions) *dimensions = nullptr;
    if (call.programmed()) return call.result<int>();
    return answer_block(live_displayed(), count, dimensions);
}

int DIM_FEAT_ask_displayed_frecs(int* count, FEATURE_RECORD_p_t** features) {
    hx::HostCall call(HX_CALL_SITE(__func__), count, features);
    if (count) *count = 0;
    if (features) *features = nullptr;
    if (call.programmed()) return call.result<int>();
    std::vector<FEATURE_RECORD_p_t> live;
    // A feature is answered as long as its record is found, even if its dimensions have since been
    // deleted; DIM_FEAT_ask_displayed_dims tests the dimensions on their own.
    for (tag_t t : dims().displayed_features)
        if (FEATURE_RECORD_p_t f = hx::feature::record(t)) live.push_back(f);
    return answer_block(live, count, features);
}

Norvik::DIMENSION* DIM_FEAT_ask_dimension(tag_t dimension) {
    hx::HostCall call(HX_CALL_SITE(__func__), dimension);
    // A programmed call answers null whatever result was set for it.
    if (call.programmed()) return nullptr;
    return dimension_of(dimension);
}

namespace hx::dim_feat {

// The same lookup as DIM_FEAT_ask_dimension, but without a HostCall, so it is neither recorded nor
// open to a programmed answer.
Norvik::DIMENSION* find(tag_t dimension) { return dimension_of(dimension); }

tag_t add_dimension(tag_t feature, const std::string& name, tag_t expression, const double anchor[3],
                    const double text_origin[3], int display_key) {
    // Tested before anything is created, so a refused call leaves no object behind. The expression
    // tag is not tested here.
    if (hx::feature::record(feature) == nullptr || anchor == nullptr || text_origin == nullptr) return NULL_TAG;
    register_dimension_class();
    Norvik::OM::Object* object = nullptr;
    // An exception of the object manager becomes NULL_TAG, so callers have one failure answer to
    // handle.
    try {
        object = Norvik::OM::ObjectFactory::CreateObject(Norvik::DIMENSIONClassId, 1, nullptr);
    } catch (const Norvik::Error::Exception&) {
        return NULL_TAG;
    }
    // A fresh object's writes need no logging: undo of its creation takes it all back.
    int s = OM_set_string(object, Norvik::DIMENSION::nameAttId, name.c_str());
    // Each write runs only if those before it succeeded, so s keeps the first error: if the
    // feature tag cannot be set, both points and the display key are not attempted. The manual
    // attribute is not written and keeps what the constructor gave it.
    if (s == 0) s = OM_set_tag(object, Norvik::DIMENSION::expressionAttId, expression);
    if (s == 0) s = OM_set_tag(object, Norvik::DIMENSION::featureAttId, feature);
    if (s == 0) s = OM_set_reals(object, Norvik::DIMENSION::anchorAttId, 3, anchor);
    if (s == 0) s = OM_set_reals(object, Norvik::DIMENSION::text_originAttId, 3, text_origin);
    if (s == 0) s = OM_set_int(object, Norvik::DIMENSION::display_keyAttId, display_key);
    if (s != 0) {
        // A partly filled dimension must not stay live, or display_feature could find it and put
        // it on screen.
        OM_delete_object(object);
        return NULL_TAG;
    }
    // The new dimension is not displayed yet; it joins the list when display_feature runs for its
    // feature.
    return OM_ask_object_tag(object);
}

// Finds the displayed dimension whose text origin lies nearest to the position, measured in x and
// y only; z is ignored.
tag_t closest(const double position[3]) {
    if (position == nullptr) return NULL_TAG;
    tag_t best = NULL_TAG;
    // Starting from the pick limit rules out dimensions farther away, so NULL_TAG means none was
    // near enough. The comparison below includes equality: a dimension exactly at the limit
    // counts, and of two equally near the one displayed later wins.
    double best_distance = kPickDistance;
    for (Norvik::DIMENSION* d : live_displayed()) {
        const double* origin = d->text_origin;
        const double distance = std::hypot(origin[0] - position[0], origin[1] - position[1]);
        if (distance <= best_distance) {
            best_distance = distance;
            best = d->Tag();
        }
    }
    return best;
}

void display_feature(FEATURE_RECORD_p_t frec) {
    // The pointer is read for its tag, so it must be null or point to a live record; the lookup
    // then confirms that the tag still belongs to a feature.
    Norvik::FEATURE_RECORD* f = frec ? hx::feature::record(frec->Tag()) : nullptr;
    if (f == nullptr || Norvik::DIMENSIONClassId == 0) return;
    bool any = false;
    // A dimension knows its feature but no list leads the other way here, so every live object is
    // visited and the cost grows with the number of objects, not with the feature's dimensions.
    hx::om::for_each_live_object([&](const hx::om::ObjectRecord& r) {
        if (!hx::om::is_subclass(r.cls, Norvik::DIMENSIONClassId)) return;
        auto* d = static_cast<Norvik::DIMENSION*>(r.object);
        if (d->feature != f->Tag()) return;
        any = true;
        // Keeps each dimension listed once and in its first place: if two of a feature's
        // dimensions are displayed and a third is added, a second call appends only the third.
        if (std::find(dims().displayed.begin(), dims().displayed.end(), r.tag) == dims().displayed.end())
            dims().displayed.push_back(r.tag);
    });
    auto& features = dims().displayed_features;
    // A feature without dimensions is not listed. The flag is also set by dimensions displayed
    // earlier, so the search is what prevents a second entry.
    if (any && std::find(features.begin(), features.end(), f->Tag()) == features.end()) features.push_back(f->Tag());
}

}  // namespace hx::dim_feat
