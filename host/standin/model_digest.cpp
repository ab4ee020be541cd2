// The model digest: features through the object manager, bodies and other
// entities, expressions and user attributes through their services' own
// unjournaled walks.
#include "standin/model_digest.h"

#include <vector>

#include "hxcore/om_registry.h"
#include "hxentity/entity_walk.h"
#include "hxentity/user_attribute.h"
#include "hxfeature/frec.h"
#include "hxfeature/frec_record.h"
#include "hxpartdoc/exp_walk.h"
#include "standin/real_text.h"

namespace hx::model {

namespace {

// Exact: the text reads back to the same double.
std::string real_text(double value) { return hx::real_text(value, 17); }

std::string point_text(const hx::entity::Vec3& p) {
    return real_text(p.x) + "," + real_text(p.y) + "," + real_text(p.z);
}

// Every attribute of an object but its pointers, by name; a reference by
// the tag of the object it holds.
std::string object_text(const hx::om::ObjectRecord& record) {
    // A pointer that the object manager does not know gives NULL_TAG, so an address never reaches
    // the text, where it could differ between two digests of an unchanged model.
    const auto tag_of = [](const void* pointer) {
        const hx::om::ObjectHandle held = hx::om::find_object(pointer);
        return held ? held->tag : NULL_TAG;
    };
    std::string text = hx::om::find_class(record.cls)->name;
    for (const ClassAttributeStruct* d : hx::om::all_attributes(record.cls)) {
        // A pointer attribute has no value that can be compared from one digest to the next, so a
        // change behind one shows only if something else writes it into a row.
        if (d->type == Norvik::OM::OM_TYPE_POINTER) continue;
        text += std::string(" ") + d->name + "=" + hx::om::attribute_text(record, *d, tag_of);
    }
    return text;
}

// The walk meets live objects of every class, so the subclass test must come before the cast to
// FEATURE_RECORD.
void add_features(Digest& digest) {
    hx::om::for_each_live_object([&digest](const hx::om::ObjectRecord& record) {
        if (!hx::om::is_subclass(record.cls, Norvik::FEATURE_RECORDClassId)) return;
        std::string text = object_text(record);
        const auto* feature = static_cast<const Norvik::FEATURE_RECORD*>(record.object);
        // The parameters are an object of their own, but their text joins the feature's row after
        // " | ", so editing a parameter reports the feature as changed. When no live object is
        // found for them, the row ends with the record's own attributes.
        if (const hx::om::ObjectHandle parms = hx::om::find_object(hx::feature::RecordAccess::parms(*feature)))
            text += " | " + object_text(*parms);
        digest["feature " + std::to_string(record.tag)] = std::move(text);
    });
}

void add_entities(Digest& digest) {
    hx::entity::for_each_entity([&digest](const hx::entity::Entity& e) {
        if (e.type == ENTITY_TYPE_SOLID && e.subtype != ENTITY_SUBTYPE_BODY) return;  // in its body's row
        std::string text = "part " + std::to_string(e.part) + " name \"" + e.name + "\"";
        if (e.type != ENTITY_TYPE_SOLID) {
            text += " type " + std::to_string(e.type) + "/" + std::to_string(e.subtype) + " at " + point_text(e.point) +
                    " along " + point_text(e.normal);
            digest["entity " + std::to_string(e.tag)] = std::move(text);
            return;
        }
        text += e.sheet ? " sheet" : " solid";
        text += " faces";
        // Each face found adds its surface kind, point and normal, so moving one face changes the
        // body's row; a face tag without an entity is left out.
        for (tag_t face : e.faces)
            if (const hx::entity::Entity* f = hx::entity::find(face))
                text += " " + std::to_string(face) + ":" + std::to_string(f->surface_kind) + "@" + point_text(f->point) +
                        "~" + point_text(f->normal);
        text += " edges";
        // Edges are listed by tag alone: a row shows edges gained, lost or reordered, not a change
        // within an edge.
        for (tag_t edge : e.edges) text += " " + std::to_string(edge);
        digest["body " + std::to_string(e.tag)] = std::move(text);
    });
}

void add_expressions(Digest& digest) {
    hx::exp::for_each_expression([&digest](const hx::exp::Kept& e) {
        std::string key = "expression " + e.name;
        // Names are unique within a part; another part's namesake keeps its part in the key.
        if (digest.count(key)) key += " of part " + std::to_string(e.part);
        const auto flag = [](bool on) { return on ? '1' : '0'; };
        // The five flags are written as digits in a fixed order: an expression that is locked and
        // geometric, with the other three off, ends in "flags 10001".
        digest[key] = "part " + std::to_string(e.part) + " \"" + e.formula + "\" unit " + std::to_string(e.unit_type) +
                      (e.constant ? " constant" : "") + " flags " + flag(e.flags.locked) + flag(e.flags.user_locked) +
                      flag(e.flags.edit_locked) + flag(e.flags.measurement) + flag(e.flags.geometric);
    });
}

void add_attributes(Digest& digest) {
    hx::attributes::for_each([&digest](tag_t object, const std::string& title, const std::string& value) {
        digest["attribute " + std::to_string(object) + " \"" + title + "\""] = "\"" + value + "\"";
    });
}

}  // namespace

// The order of the four calls does not affect the result: each kind of row has its own key prefix,
// and the map sorts the rows.
Digest digest_model() {
    Digest digest;
    add_features(digest);
    add_entities(digest);
    add_expressions(digest);
    add_attributes(digest);
    return digest;
}

// Rows come in the text order of their keys, not by tag number: "feature 12" stands before
// "feature 7".
std::string digest_text(const Digest& digest) {
    std::string text;
    for (const auto& [key, row] : digest) text += key + ": " + row + "\n";
    return text;
}

// The first pass, over the old rows, finds deletions and changes; the second, over the new rows,
// finds additions, so additions come last and are the first to be cut by the limit.
std::string describe_changes(const Digest& before, const Digest& after, std::size_t listed) {
    std::vector<std::string> changes;
    for (const auto& [key, row] : before) {
        const auto now = after.find(key);
        if (now == after.end())
            changes.push_back(key + " deleted");
        else if (now->second != row)
            changes.push_back(key + " changed");
    }
    for (const auto& [key, row] : after)
        if (!before.count(key)) changes.push_back(key + " added");
    std::string text;
    for (std::size_t i = 0; i < changes.size() && i < listed; ++i) text += (i ? ", " : "") + changes[i];
    // With six changes and `listed` at 4, four are named and the text ends in " and 2 more".
    if (changes.size() > listed) text += " and " + std::to_string(changes.size() - listed) + " more";
    return text;
}

}  // namespace hx::model
