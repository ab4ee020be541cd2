// The linked features of a module part and the objects of a module linked
// or copied into other components: the assembly context a link is placed
// by, the copies and links into a link/export target, the outside parents
// of a module part's linked features, and the pointing of a placement at
// the module part's own definition. The re-pointing rules are in
// udfcm_link_rules.cpp.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_class.h"
#include "hxcore/om_set.h"
#include "hxcore/om_tag_set.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxcore/user_name.h"
#include "hxentity/entity.h"
#include "hxentity/entity_query.h"
#include "hxentity/rm_state.h"
#include "hxassemblyref/occ.h"
#include "hxassemblyref/xform.h"
#include "hxgeom/smart_object.h"
#include "hxpartdoc/part_tree.h"
#include "hxfeature/frec.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/frec_relations.h"
#include "hxfeature/parms_classes.h"
#include "hxmessages/messages.h"
#include "hxmodel/extract_link.h"
#include "hxmodel/modl_query.h"
#include "hxmodel/vesko.h"
#include "hxmodel/xfer.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/part_file.h"
#include "hxpartdoc/update.h"
#include "hxsketch/sket.h"
#include "hxfeature/cmerr.h"
#include "hxundo/undo.h"
#include "hxmodel/udfs_definition.h"
#include "udf/udfcm_links_internal.h"
#include "udf/udfcm_module.h"
#include "udf/udfcm_util.h"

namespace udfcm_links {

// Message indexes for UDFCM__UTIL_my_msgs, passed with 2 as its first argument. information()
// passes 5 there, so its index 9 for a broken link is a separate use of the same number.
constexpr int kCopying = 9, kLinking = 10;
// Export refuses this unit value on either side, even when both parts have it. Link creation lets
// it pass and compares units only when neither part has it.
constexpr int kPartUnitsOther = 2;

// Shows the message and nothing more; the caller still picks its own result. The re-pointing rules
// return 0 after a broken link, but 660008 for a region without a face.
void information(int index) { UDFCM__UTIL_my_msgs(5, index, 5, 0, nullptr, nullptr); }

void error_dialog(int code) {
    char text[256] = {};
    // The decoded text goes through "%s", so percent signs in it are harmless, and it is cut at
    // 255 characters plus the terminator.
    std::snprintf(text, sizeof text, "%s", ERROR_decode(code));
    UDFCM__UTIL_my_msgs(0, 0, 7, 0, text, nullptr);
}

// The cast is unchecked, so the tag must be that of a feature record. Callers that cannot be sure
// of a record test the pointer for null.
FEATURE_RECORD_p_t record_of(tag_t feature) { return static_cast<FEATURE_RECORD_p_t>(TAG_ask_pointer_of_tag(feature)); }

bool is_of(Norvik::FEATURE_PARMS* parms, Norvik::OM::ClassId cls) {
    // Subclasses match too, which is why the order of a class table tested with this function
    // matters. Null parms or a zero class id match nothing.
    return parms != nullptr && cls != 0 && OM_IsSubClass(parms->ClassId(), cls);
}

// The outside objects a linked feature was made from: its outside parents.
std::vector<tag_t> sources_of(tag_t feature) {
    FEATURE_RECORD_p_t record = record_of(feature);
    CMCP_parent_select_c* parents = nullptr;
    int count = 0;
    Norvik::OM::Set* set = nullptr;
    CMCP_ask_ext_parents_of_frecs(&record, 1, true, false, false, &parents, &count, &set);
    // Only the parent array is used, so the set that comes with it is deleted at once.
    if (set != nullptr) OM_delete_object(set);
    // Captured by value, which is right only because the query above has already filled both the
    // pointer and the count.
    brevel::ScopeExit free_parents([parents, count] {
        if (parents != nullptr) CMCP_free_cmcp_parent_select_array(parents, count);
    });
    std::vector<tag_t> sources;
    // Entries without a reference are dropped, so the result can be shorter than the count. Rules
    // that need exactly one source test the size of this vector, not the number of parents.
    for (int i = 0; i < count; ++i)
        if (parents[i].reference != NULL_TAG) sources.push_back(parents[i].reference);
    return sources;
}

// An object that is no entity occurrence comes back unchanged, so callers may pass either an
// occurrence or its prototype.
tag_t prototype_of(tag_t object) { return OCC_is_entity_occurrence(object) ? OCC_ask_prototype_of_occ(object) : object; }

// The part that receives a target's objects: the target's part (an entity
// occurrence gives its prototype's part); a part occurrence must be loaded.
tag_t receiving_part(tag_t target) {
    // A part occurrence is asked for its prototype only after the loaded test. The NULL_TAG given
    // for an unloaded one makes both export and linking return 0 without doing anything.
    if (OCC_is_occurrence(target) && !OCC_is_entity_occurrence(target)) {
        if (!OCC_is_part_of_part_occ_loaded(target)) return NULL_TAG;
        return PART_ask_part_of_object(OCC_ask_prototype_of_occ(target));
    }
    return PART_ask_part_of_object(prototype_of(target));
}

// Objects of a target that take part: loaded, no suppressed feature and no
// sleeping point or face object; a sketch gives its members.
bool passed_over(tag_t object) {
    if (RM_ask_entity_type(object) == 205) {
        FEATURE_RECORD_p_t record = record_of(object);
        return record != nullptr && FREC_is_suppressed(record);
    }
    // Sleep state counts for kinds 2 and 4 only; a sleeping object of another kind still takes
    // part.
    const int kind = es0017(object);
    return (kind == 2 || kind == 4) && RM_ask_sleep_state(object);
}

// ---- assembly context -----------------------------------------------------------

// The way from an occurrence down to the part occurrence of `part`: the
// instances passed, innermost first; `found` NULL_TAG when there is none.
struct InstancePath {
    tag_t found = NULL_TAG;
    std::vector<tag_t> instances;
};

// Tests the direct children before going deeper, so a match on this level wins over one further
// down. Instances are added as the recursion returns, hence innermost first: for root, then A,
// then B holding the part, the path is B's instance, then A's. The starting occurrence itself is
// not tested, so its own part gives an empty path unless it also occurs below.
bool search_path(tag_t occurrence, tag_t part, InstancePath& path) {
    tag_t* children = nullptr;
    const int count = OCC_ask_children_of_part_occ(occurrence, &children);
    brevel::ScopeExit free_children([children] { SM_free(children); });
    const auto part_of = [](tag_t child) {
        // An unloaded child yields NULL_TAG here, so a search for a NULL_TAG part would match it;
        // instance_path keeps such a search from starting.
        return OCC_is_part_of_part_occ_loaded(child) ? OCC_ask_prototype_of_occ(child) : NULL_TAG;
    };
    for (int i = 0; i < count; ++i)
        if (part_of(children[i]) == part) {
            path.found = children[i];
            path.instances.push_back(OCC_ask_instance_of_part_occ(children[i]));
            return true;
        }
    for (int i = 0; i < count; ++i)
        if (search_path(children[i], part, path)) {
            path.instances.push_back(OCC_ask_instance_of_part_occ(children[i]));
            return true;
        }
    return false;
}

InstancePath instance_path(tag_t occurrence, tag_t part) {
    InstancePath path;
    if (occurrence != NULL_TAG && part != NULL_TAG) search_path(occurrence, part, path);
    return path;
}

// Two paths cut before the first instance of the first that the second
// passes too; a path through a zero instance is emptied first.
void trim_instance_paths(InstancePath& a, InstancePath& b) {
    // A zero instance makes the whole path useless for building a host path, so it is treated as
    // no path at all.
    for (InstancePath* p : {&a, &b})
        if (std::find(p->instances.begin(), p->instances.end(), NULL_TAG) != p->instances.end()) p->instances.clear();
    // Going from the innermost instance outwards, the first one shared is the lowest common one,
    // and it is cut from both paths with everything above it. Paths 5,3,1 and 7,3,1 become 5 and
    // 7; paths 3,1 and 7,3,1 become an empty one and 7. Paths with nothing in common stay whole.
    for (std::size_t i = 0; i < a.instances.size(); ++i) {
        const auto in_b = std::find(b.instances.begin(), b.instances.end(), a.instances[i]);
        if (in_b == b.instances.end()) continue;
        b.instances.erase(in_b, b.instances.end());
        a.instances.erase(a.instances.begin() + static_cast<std::ptrdiff_t>(i), a.instances.end());
        return;
    }
}

tag_t host_path(const InstancePath& path) {
    if (path.instances.empty()) return NULL_TAG;
    // The first instance is the innermost and the last the outermost, so the two child parts name
    // the two ends of the path in that order.
    return OCC_build_ipath_of_instances(OCC_ask_child_of_instance(path.instances.front()),
                                        OCC_ask_child_of_instance(path.instances.back()),
                                        static_cast<int>(path.instances.size()), path.instances.data());
}

void delete_host_path(tag_t path) {
    // An empty path has no host object; the pointer test skips it.
    if (auto* object = static_cast<Norvik::OM::Object*>(TAG_ask_pointer_of_tag(path))) OM_delete_object(object);
}

// The transform that places an object of one part of the assembly in
// another (`in_part`): an assembly-context transform smart object of
// `in_part` made from the two instance paths. NULL_TAG when the paths are
// empty or the host makes none.
tag_t context_xform(tag_t object_part, tag_t target_part, tag_t in_part) {
    const tag_t root_occurrence = OCC_ask_loaded_root_of_occ_part(PART_ask_occ_part_of_part(CONTEXT_ask_root_part()));
    InstancePath object_path = instance_path(root_occurrence, object_part);
    // Without a target part the second path stays empty, nothing is trimmed, and the object is
    // placed by its full path from the root.
    InstancePath target_path = target_part != NULL_TAG ? instance_path(root_occurrence, target_part) : InstancePath{};
    trim_instance_paths(object_path, target_path);
    const tag_t object_ipath = host_path(object_path), target_ipath = host_path(target_path);
    // The host paths are needed only while the transform is made. The guard stands before the
    // early return below, so they are deleted on that way out as well.
    brevel::ScopeExit delete_paths([object_ipath, target_ipath] {
        brevel::end_all([object_ipath] { delete_host_path(object_ipath); },
                        [target_ipath] { delete_host_path(target_ipath); });
    });
    // Both paths empty means there is no assembly step between the two places. One empty path is
    // enough to go on, as when one part lies directly above the other.
    if (in_part == NULL_TAG || (object_path.instances.empty() && target_path.instances.empty())) return NULL_TAG;
    tag_t xform = NULL_TAG, context = NULL_TAG;
    try {
        xform = XFORM__create(in_part, "XFORM_assy_context_parms");
        context = XFORM_assy_context_create(in_part, target_ipath, object_ipath, 0);
        if (xform != NULL_TAG) SO_update_called_from_create(xform, 3);
    } catch (const Norvik::Error::Exception&) {
        // What was made before the exception is logged for deletion. The caller gets the same
        // NULL_TAG as for "no context", so a failure here does not stop the link from being set.
        brevel::end_all([xform] { if (xform != NULL_TAG) UPDATE_log_entity_to_delete(xform); },
                        [context] { if (context != NULL_TAG) UPDATE_log_entity_to_delete(context); });
        return NULL_TAG;
    }
    return xform;
}

// For creating a link of the object into the target part.
tag_t link_context_xform(tag_t object, tag_t target_part) {
    return context_xform(PART_ask_part_of_object(object), target_part, target_part);
}

// For re-pointing the feature at a new parent, seen through the module component.
tag_t reparent_context_xform(tag_t feature, tag_t new_parent, tag_t instance) {
    const tag_t feature_part = PART_ask_part_of_object(feature);
    // Only an instance with a part occurrence lets the feature's part count as the target.
    // Otherwise the new parent is placed by its path from the root, though the transform is still
    // created in the feature's part.
    const bool in_context = instance != NULL_TAG && OCC_ask_part_occ_of_instance(instance) != NULL_TAG;
    return context_xform(PART_ask_part_of_object(new_parent), in_context ? feature_part : NULL_TAG, feature_part);
}

// Every part occurrence of `part` below the occurrence, depth first.
void part_occurrences(tag_t occurrence, tag_t part, std::vector<tag_t>& found) {
    tag_t* children = nullptr;
    const int count = OCC_ask_children_of_part_occ(occurrence, &children);
    brevel::ScopeExit free_children([children] { SM_free(children); });
    for (int i = 0; i < count; ++i) {
        // The loaded test must come before the prototype is asked. A matching child is still
        // searched below, and the results are appended to what the vector already holds.
        if (OCC_is_part_of_part_occ_loaded(children[i]) && OCC_ask_prototype_of_occ(children[i]) == part)
            found.push_back(children[i]);
        part_occurrences(children[i], part, found);
    }
}

// One object into the receiving part, once per occurrence it has in the
// work part's assembly with that occurrence's transform (as it stands
// when it has none), until one transfer fails.
int transfer_object(tag_t part, tag_t object) {
    // A 3 by 3 unit matrix followed by a zero offset, for an object that has no usable occurrence.
    static const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    std::vector<tag_t> occurrences;
    const tag_t root = OCC_ask_loaded_root_of_occ_part(PART_ask_occ_part_of_part(CONTEXT_ask_root_part()));
    if (root != NULL_TAG) part_occurrences(root, PART_ask_part_of_object(object), occurrences);
    bool transferred = false;
    for (tag_t part_occurrence : occurrences) {
        const tag_t occurrence = OCC_find_occurrence(part_occurrence, object);
        double transform[12] = {};
        // A part occurrence in which the object has no occurrence or no transform gives no copy.
        // With three part occurrences and one such gap, two copies are made.
        if (occurrence == NULL_TAG || OCC_ask_transform_of_occurrence(occurrence, transform) != 0) continue;
        transferred = true;
        if (int code = XFER_transfer_objects(part, 1, &object, transform, 0, 2, 2, false); code != 0) return code;
    }
    // Reached with nothing transferred when there is no loaded root, no occurrence of the part, or
    // none with a transform; the object is then copied once, in place.
    return transferred ? 0 : XFER_transfer_objects(part, 1, &object, identity, 0, 2, 2, false);
}

// ---- links -------------------------------------------------------------------------

int link_kind(tag_t object) {
    int type = 0, subtype = 0;
    RM_ask_entity_type_and_subtype(object, &type, &subtype);
    switch (type) {
        case 2: return 6;
        case 3: case 5: case 6: case 9: return 2;
        case 70: return subtype == 2 ? 4 : subtype == 3 ? 2 : 1;
        case 134: return 12;
        case 196: case 197: return 3;
        case 221: return 10;
        case 222: return 11;
        default: return 0;
    }
}

int create_linked_object(tag_t part, tag_t object, bool non_associative, tag_t* linked, tag_t* second) {
    const int kind = link_kind(object);
    // An object of no linkable kind is skipped as a success, with both output tags untouched.
    if (kind == 0) return 0;
    // May be NULL_TAG, when no assembly context applies or none could be made; the create calls
    // are made all the same.
    const tag_t transform = link_context_xform(object, part);
    int code = 0;
    switch (kind) {
        case 1: code = VESKO_create_linked_body(object, transform, part, false, linked); break;
        case 2: code = VESKO_create_linked_curve(object, transform, part, false, linked); break;
        case 3: code = VESKO_create_linked_datum(object, transform, part, linked); break;
        case 4: code = VESKO_create_linked_face(object, transform, part, false, linked); break;
        case 6: code = VESKO_create_linked_point(object, transform, part, linked); break;
        case 10: code = VESKO_create_linked_route_port(object, transform, part, linked); break;
        case 11: code = VESKO_create_linked_route_segment(object, transform, part, linked, second); break;
        case 12: code = VESKO_create_linked_sketch(object, transform, part, linked); break;
        default: code = VESKO_create_linked_string(object, transform, part, linked); break;
    }
    if (code != 0) {
        // No link took the transform, so it is logged for deletion here.
        if (transform != NULL_TAG) UPDATE_log_entity_to_delete(transform);
        return code;
    }
    if (!non_associative) return 0;
    // The cut below sets the link's transform to NULL_TAG, so the one made for its creation is no
    // longer needed.
    if (transform != NULL_TAG) UPDATE_log_entity_to_delete(transform);
    // Non-associative: the new link is cut at once.
    if (kind == 6) return VESKO_set_linked_pt_point(*linked, NULL_TAG, NULL_TAG);
    if (int cut = VESKO_set_link_data(*linked, NULL_TAG, NULL_TAG, false); cut != 0) return cut;
    // Only kind 11 passes this tag to its create call, so the caller must hand it in as NULL_TAG
    // for the test to hold.
    if (second != nullptr && *second != NULL_TAG) return VESKO_set_link_data(*second, NULL_TAG, NULL_TAG, false);
    return 0;
}

}  // namespace udfcm_links

std::vector<tag_t> UDFCM__linked_features(tag_t part) {
    using namespace udfcm_links;
    Norvik::OM::AutoSet::Scope set;
    UI_VESKO__collect_extractions(part, set.get());
    int count = 0;
    Norvik::OM::Object** members = nullptr;
    OM_flatten_set(set.get(), &count, &members);
    std::vector<tag_t> tags;
    for (int i = 0; i < count; ++i) tags.push_back(OM_ask_object_tag(members[i]));
    SM_free(members);
    // Callers pair the sources of these features with definition references by position, so the
    // order must come from the sort and not from the set.
    UDFCM__UTIL_sort_tags(tags.data(), static_cast<int>(tags.size()));
    std::vector<tag_t> kept;
    for (tag_t feature : tags) {
        FEATURE_RECORD_p_t parent = MODL_ask_parent_frec(feature);
        if (parent != nullptr && FREC_can_be_copied(parent) && FREC_is_browseable(parent)) kept.push_back(feature);
    }
    return kept;
}

int UDFCM__UTIL_export_objects(tag_t target, int count, tag_t* objects) {
    using namespace udfcm_links;
    const tag_t part = receiving_part(target);
    const tag_t work = CONTEXT_ask_work_part();
    if (part == NULL_TAG) return 0;
    const int work_units = PART_ask_units(work), units = PART_ask_units(part);
    // Stricter than for links: the units must be equal and neither part may have the "other"
    // value.
    if (work_units != units || work_units == kPartUnitsOther || units == kPartUnitsOther)
        return UDFCM_ERR_UNITS_DIFFER;
    std::vector<tag_t> taken;
    for (int i = 0; i < count; ++i) {
        const tag_t object = objects[i];
        // The loaded test looks at the prototype's part, while suppression and sleep are asked of
        // the object as it was given.
        if (!PART_is_fully_loaded(PART_ask_part_of_object(prototype_of(object))) || passed_over(object)) continue;
        if (RM_ask_entity_type(object) == 134) {
            int n = 0;
            tag_t* members = nullptr;
            SKET_ask_all_members(object, &n, &members);
            // The members replace the sketch and are not put through the loaded and sleep tests
            // again.
            taken.insert(taken.end(), members, members + n);
            SM_free(members);
        } else {
            taken.push_back(object);
        }
    }
    // Updates stay locked for all the copies; the guard puts the earlier lock state back on every
    // way out.
    const int lock = UPDATE_lock();
    brevel::ScopeExit unlock([lock] { UPDATE_set_lock_state(lock); });
    UDFCM__UTIL_my_msgs(2, kCopying, 1, 0, nullptr, nullptr);
    for (tag_t object : taken) {
        int mark = 0;
        // Each object has a mark of its own, so an exception takes back only the transfer it
        // interrupted and leaves earlier objects copied. An error code ends the loop too, but
        // without an undo.
        CMERR_set_temp_undo_mark(&mark, nullptr);
        try {
            const int code = transfer_object(part, object);
            UNDO_QJ_delete_mark(mark, nullptr);
            if (code != 0) return code;
        } catch (...) {
            // The undo needs the mark, so the mark is deleted only afterwards.
            brevel::end_all([&mark] { UNDO_QJ_undo_to_mark(mark, nullptr); },
                            [&mark] { UNDO_QJ_delete_mark(mark, nullptr); });
            throw;
        }
    }
    return 0;
}

int UDFCM__UTIL_create_linked_frecs(tag_t target, int count, tag_t* objects, bool non_associative) {
    using namespace udfcm_links;
    const tag_t part = receiving_part(target);
    if (part == NULL_TAG) return 0;
    const int work_units = PART_ask_units(CONTEXT_ask_work_part()), units = PART_ask_units(part);
    if (work_units != kPartUnitsOther && units != kPartUnitsOther && work_units != units) return UDFCM_ERR_UNITS_DIFFER;
    UDFCM__UTIL_my_msgs(2, kLinking, 1, 0, nullptr, nullptr);
    for (int i = 0; i < count; ++i) {
        // Unlike the export, linking works on the prototype throughout, including the suppression
        // and sleep tests.
        const tag_t object = prototype_of(objects[i]);
        if (!RM_is_entity(object) || !PART_is_fully_loaded(PART_ask_part_of_object(object)) || passed_over(object))
            continue;
        // Fresh for each object, so a second link from an earlier route segment is not cut again.
        tag_t linked = NULL_TAG, second = NULL_TAG;
        if (int code = create_linked_object(part, object, non_associative, &linked, &second); code != 0) return code;
    }
    // One update serves all new links, and its status is the result of the call.
    return UPDATE_do_update();
}

void UDFCM__UTIL_collect_link_parents(tag_t part, int limit, tag_t* parents) {
    using namespace udfcm_links;
    try {
        int written = 0;
        for (tag_t feature : UDFCM__linked_features(part))
            for (tag_t source : sources_of(feature)) {
                // Leaves the function, not just the inner loop. Slots past the last source are not
                // written, so the caller must preset them; a source shared by two features takes
                // two slots.
                if (written >= limit) return;
                parents[written++] = source;
            }
    } catch (const Norvik::Error::Exception& error) {
        ERROR_lprintf("udfcm_util_internal: %d\n", error.askCode());
    }
}

void UDFCM__UTIL_reparent_udf_int_dlg(Norvik::FEATURE_RECORD** def_frec, int exp_count, Norvik::FSET_exp** exps,
                                      int ref_count, tag_t* refs, CMCP_parent_select_c* parents,
                                      Norvik::OM_tag_map* map, Norvik::OM::Set* implied) {
    // Looks in the module part for the definition with the same name as the given one, then moves
    // references, parents and map entries over to that part's link sources. Each early way out,
    // like an exception, clears the module part tag.
    char* part_name = UDFCM__UTIL_ask_ModulePartName();
    brevel::ScopeExit free_name([part_name] { SM_free(part_name); });
    if (part_name == nullptr) {
        UDFCM__UTIL_set_ModulePartTag(NULL_TAG);
        return;
    }
    const tag_t module_part = UDFCM__UTIL_ask_ModulePartTag();
    (void)exps;
    try {
        Norvik::FEATURE_RECORD* found = nullptr;
        int count = 0;
        Norvik::FEATURE_RECORD** features = nullptr;
        FREC_ask_frecs_of_part(module_part, &count, &features);
        for (int i = 0; i < count && found == nullptr; ++i) {
            Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(features[i]);
            // The class must be exactly the definition class, not a subclass, and the first record
            // with an equal name wins.
            if (parms != nullptr && parms->ClassId() == Norvik::UDFS_def_parmsClassId &&
                std::strcmp(Norvik::OM::UserObjectName::Get(features[i]->Tag()), *def_frec ?
                            Norvik::OM::UserObjectName::Get((*def_frec)->Tag()) : "") == 0)
                found = features[i];
        }
        // Frees only the array; the record that was found is not part of it.
        SM_free(features);
        tag_t* def_refs = nullptr;
        char** prompts = nullptr;
        char* flags = nullptr;
        Norvik::FSET_exp** def_exps = nullptr;
        int n_refs = 0, n_exps = 0;
        if (found == nullptr ||
            UDFS_ask_definition(found, &def_refs, &prompts, &n_refs, &flags, &def_exps, &n_exps) != 0) {
            UDFCM__UTIL_set_ModulePartTag(NULL_TAG);
            return;
        }
        brevel::ScopeExit free_definition([&] {
            SM_free(def_refs);
            for (int i = 0; i < n_refs && prompts; ++i) SM_free(prompts[i]);
            SM_free(prompts);
            SM_free(flags);
            SM_free(def_exps);
        });
        // References are paired by index below, so differing counts would pair the wrong ones. The
        // test comes before the caller's data is changed.
        if (n_exps != exp_count || n_refs != ref_count) {
            UDFCM__UTIL_set_ModulePartTag(NULL_TAG);
            return;
        }
        *def_frec = found;
        // Preset to NULL_TAG because the collection may find fewer sources than there are
        // references.
        std::vector<tag_t> new_parents(static_cast<std::size_t>(ref_count), NULL_TAG);
        UDFCM__UTIL_collect_link_parents(module_part, ref_count, new_parents.data());
        if (implied != nullptr) OM_delete_all_from_set(implied);
        for (int i = 0; i < ref_count; ++i) {
            const tag_t parent = new_parents[static_cast<std::size_t>(i)];
            if (parents != nullptr) parents[i].reference = parent;
            // Must be looked up before refs[i] is overwritten below, since the old reference is
            // the key. With reference 40 mapped to 90 and new parent 70, the value of 40 is
            // cleared, 70 is mapped to 90 and refs[i] becomes 70.
            const tag_t mapped = OM_lookup_in_tag_map(map, refs[i]);
            if (mapped != NULL_TAG) {
                hx::om::clear_tag_map_value(map, refs[i]);
                CMCP_insert_ref_object_to_map(map, parent, mapped);
                CMCP_add_imply_object_to_map(parent, mapped, map, implied);
            } else if (parent != NULL_TAG && implied != nullptr) {
                // A parent with nothing mapped to it yet is put into the implied set, which was
                // emptied before the loop.
                OM_insert_into_tag_set(implied, parent);
            }
            refs[i] = parent;
        }
    } catch (const Norvik::Error::Exception& error) {
        ERROR_lprintf("udfcm_util_internal: %d\n", error.askCode());
        UDFCM__UTIL_set_ModulePartTag(NULL_TAG);
    }
}
