// Section curves in edit: the replacement pairs of objects and planes.
#include "curves/intsec_replacements.h"

#include <algorithm>

#include "hxentity/entity.h"

namespace brevel::curves::intsec {
namespace {

constexpr int kPlaneType = 46;

bool is_plane_type(int type) { return type == kPlaneType || type == ENTITY_TYPE_DATUM_PLANE; }

void erase(std::vector<tag_t>& tags, tag_t tag) { tags.erase(std::remove(tags.begin(), tags.end(), tag), tags.end()); }

}  // namespace

bool replaceable_in_step(int step, int type, int subtype) {
    switch (step) {
    case 0:
        return type == ENTITY_TYPE_LINE || type == ENTITY_TYPE_ARC || type == ENTITY_TYPE_CONIC ||
               type == ENTITY_TYPE_SPLINE || (type == ENTITY_TYPE_SOLID && subtype == ENTITY_SUBTYPE_FACE) ||
               is_plane_type(type);
    case 1:
        return is_plane_type(type);
    default:
        return false;
    }
}

Replacements::Replacements(int feature_objects, int feature_planes)
    : object_room_(2 * static_cast<std::size_t>(std::max(feature_objects, 0))),
      plane_room_(2 * static_cast<std::size_t>(std::max(feature_planes, 0))) {}

void Replacements::record(const Arrays& arrays, tag_t tag, bool removed) {
    erase(*arrays.old_tags, tag);
    erase(*arrays.new_tags, tag);
    std::vector<tag_t>& into = removed ? *arrays.old_tags : *arrays.new_tags;
    if (into.size() < arrays.room) into.push_back(tag);
}

void Replacements::selection_changed(int step, const std::vector<tag_t>& removed, const std::vector<tag_t>& added) {
    if (step != 0 && step != 1) return;
    const Arrays arrays = step == 0 ? Arrays{&old_objects_, &new_objects_, object_room_}
                                    : Arrays{&old_planes_, &new_planes_, plane_room_};
    auto recordable = [step](tag_t tag) {
        int type = -1, subtype = -1;
        return RM_ask_entity_type_and_subtype(tag, &type, &subtype) == 0 && replaceable_in_step(step, type, subtype);
    };
    if (removed.size() == 1 && recordable(removed.front())) record(arrays, removed.front(), true);
    if (added.size() == 1 && recordable(added.front())) record(arrays, added.front(), false);
}

std::vector<Replacements::Pair> Replacements::pairs(const std::vector<tag_t>& old_tags,
                                                    const std::vector<tag_t>& new_tags) {
    std::vector<Pair> out;
    for (std::size_t i = 0; i < std::min(old_tags.size(), new_tags.size()); ++i) out.push_back({old_tags[i], new_tags[i]});
    return out;
}

tag_t Replacements::replacing(const std::vector<Pair>& pairs, tag_t tag) {
    for (const Pair& pair : pairs)
        if (pair.old_tag == tag) return pair.new_tag;
    return tag;
}

}  // namespace brevel::curves::intsec
