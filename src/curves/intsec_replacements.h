// Section curves in edit: which selected objects and planes the user
// replaced. A change that takes out exactly one object records it as old, a
// change that adds exactly one records it as new; the i-th old and the i-th
// new of a kind form a replacement pair, which the edit uses to remap the
// feature's inputs and its lookup of output curves.
#pragma once

#include <vector>

#include "hxcore/types.h"

namespace brevel::curves::intsec {

class Replacements {
public:
    // Room for twice the feature's objects and planes.
    Replacements(int feature_objects, int feature_planes);

    // One selection change of a step (0 objects, 1 planes): the objects it
    // took out and put in. Only a change of exactly one object is recorded,
    // and only objects the step can replace; a tag already recorded leaves
    // both arrays of its step first. A full array records nothing.
    void selection_changed(int step, const std::vector<tag_t>& removed, const std::vector<tag_t>& added);

    struct Pair {
        tag_t old_tag;
        tag_t new_tag;
    };
    // The pairs of a kind, as many as the shorter array holds.
    std::vector<Pair> object_pairs() const { return pairs(old_objects_, new_objects_); }
    std::vector<Pair> plane_pairs() const { return pairs(old_planes_, new_planes_); }
    // What replaces `tag` (itself when nothing does).
    tag_t object_replacing(tag_t tag) const { return replacing(object_pairs(), tag); }
    tag_t plane_replacing(tag_t tag) const { return replacing(plane_pairs(), tag); }

private:
    struct Arrays {
        std::vector<tag_t>* old_tags;
        std::vector<tag_t>* new_tags;
        std::size_t room;
    };
    static std::vector<Pair> pairs(const std::vector<tag_t>& old_tags, const std::vector<tag_t>& new_tags);
    static tag_t replacing(const std::vector<Pair>& pairs, tag_t tag);
    static void record(const Arrays& arrays, tag_t tag, bool removed);

    std::size_t object_room_;
    std::size_t plane_room_;
    std::vector<tag_t> old_objects_, new_objects_, old_planes_, new_planes_;
};

// The edited feature's lookup table for its new parameters: one new
// INTSEC_lookup_table per old entry (entries of another class are passed
// over), its object and plane replaced where the user replaced them and its
// output curves kept. 0 with the new entries in *made, or the host's error
// with nothing made left behind.
int copy_lookup_table(const tag_t* old_entries, int count, const Replacements& replacements,
                      std::vector<tag_t>* made);

// Whether a step records a replaced object of this entity type and subtype.
bool replaceable_in_step(int step, int type, int subtype);

}  // namespace brevel::curves::intsec
