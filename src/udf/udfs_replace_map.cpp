// The re-association of a replace: the output bodies of the old and the new
// user-defined feature are paired by the features that made them, the
// copies of the old outputs the later features use are mapped to the new
// outputs (proposed by the host, confirmed in the mapping dialog), bodies
// that pair are swapped, and the later features re-parented onto the new
// outputs.
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "frame/scope_guards.h"
#include "frame/ui_util_mapping.h"
#include "hxcore/error.h"
#include "hxcore/om_error.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxdialog/mt.h"
#include "hxdisplay/dss_attr.h"
#include "hxdisplay/dss_refresh.h"
#include "hxdisplay/entity_hide.h"
#include "hxentity/entity.h"
#include "hxfeature/bref.h"
#include "hxfeature/feature_replace.h"
#include "hxfeature/frec.h"
#include "hxmodel/cmcp.h"
#include "hxmodel/feature_mapping.h"
#include "hxmodel/modl_query.h"
#include "hxmodel/sheet_body_queries.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxuihelp/rdebug.h"
#include "hxundo/undo.h"
#include "udf/udfs_replace.h"

namespace {

// Works on tag maps and sets held in one UDFS_replace_data_s, which UDFS__reassociate passes
// through the steps in a fixed order. With dependants, output bodies are paired first, and paired
// ones leave the first copy map, so the automatic mapping and the dialog see what is left. The
// dialog answers in terms of copies, which the first copy map ties back to old objects when the
// replace map is built. Body references are then swapped and leave the replace map before the
// dependants are re-parented by the rest. Local host objects are released by scope guards, since a
// failing step may throw.
void delete_object(Norvik::OM::Object* object) {
    if (object != nullptr) OM_delete_object(object);
}

// The attribute lets the compiler check the arguments against the format string.
void debug(const char* format, ...) __attribute__((format(printf, 1, 2)));
void debug(const char* format, ...) {
    if (!UDFS__replace_debug()) return;
    // A longer message is cut to 255 characters plus the terminator.
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    // Goes through "%s" so that a percent sign in the finished line is not read as a format again.
    ERROR_lprintf("%s", line);
}

// A flat copy of a tag map: keys[i] belongs to values[i]. It owns both arrays, and later changes
// to the map do not show in it.
struct Pairs {
    int count = 0;
    tag_t* keys = nullptr;
    tag_t* values = nullptr;
    explicit Pairs(Norvik::OM_tag_map* map) {
        if (const int code = OM_flatten_tag_map(map, &count, &keys, &values); code != 0)
            ERROR_raise(__FILE__, __LINE__, code, "replace map");
    }
    // A copy would free the same two arrays a second time.
    Pairs(const Pairs&) = delete;
    Pairs& operator=(const Pairs&) = delete;
    ~Pairs() {
        SM_free(keys);
        SM_free(values);
    }
};

// The result is separate from the host's set, so a caller may change the set while it loops over
// the tags. A failing flatten raises instead of returning an empty list.
std::vector<tag_t> tags_of(Norvik::OM::Set* set) {
    int n = 0;
    tag_t* tags = nullptr;
    if (const int code = OM_flatten_tag_set(set, &n, &tags); code != 0)
        ERROR_raise(__FILE__, __LINE__, code, "replace set");
    std::vector<tag_t> out(tags, tags + n);
    SM_free(tags);
    return out;
}

// Maps key to value, replacing an earlier value.
void put(Norvik::OM_tag_map* map, tag_t key, tag_t value) {
    // A key whose lookup gives NULL_TAG counts as absent, so the choice between replace and insert
    // rests on the stored value.
    if (OM_lookup_in_tag_map(map, key) != NULL_TAG)
        OM_replace_in_tag_map(map, key, value);
    else
        OM_insert_into_tag_map(map, key, value);
}

// Looks the key up first, so a key that is not mapped is passed over quietly.
void forget(Norvik::OM_tag_map* map, tag_t key) {
    if (OM_lookup_in_tag_map(map, key) != NULL_TAG) OM_remove_from_tag_map(map, key);
}

// Decides by the class of the object behind the tag, not by an entity type.
bool is_body_reference(tag_t object) {
    return OM_check_ptr_class(TAG_ask_pointer_of_tag(object), Norvik::BREFClassId);
}

void debug_pairs(Norvik::OM_tag_map* map) {
    // Tested here as well as in debug, so that the map is not flattened when nothing would be
    // printed.
    if (!UDFS__replace_debug()) return;
    Pairs p(map);
    for (int i = 0; i < p.count; ++i) debug("old %d  -  new %d \n", static_cast<int>(p.keys[i]), static_cast<int>(p.values[i]));
}

// A new tag set of the display entities the new feature's copy set shows.
Norvik::OM::Set* display_entities_of_copy_set(Norvik::FEATURE_RECORD* udf) {
    // The copy set is only a stepping stone and is deleted on return. The returned set belongs to
    // the caller, and objects without a display entity are left out of it.
    Norvik::OM::Set* copy_set = OM_create_tag_set();
    brevel::ScopeExit delete_copy_set([copy_set] { delete_object(copy_set); });
    FEATURE_REPLACE_ask_copy_set(udf, copy_set);
    Norvik::OM::Set* shown = OM_create_tag_set();
    // The set is handed out on success, so it has no scope guard and must be deleted by hand when
    // filling it throws.
    try {
        for (tag_t object : tags_of(copy_set))
            if (const tag_t entity = MOD_UI_disp_entity_of_ref(object); entity != NULL_TAG)
                OM_insert_into_tag_set(shown, entity);
    } catch (...) {
        delete_object(shown);
        throw;
    }
    return shown;
}

// Returns 1 to accept and 0 to refuse. Without a candidate or filter data there is nothing to
// compare, so it accepts.
int mapping_filter_cb(tag_t* candidate, void*, QJUI_selection_s*, UI_UTIL_mapping_filter_data_t* filter, void*) {
    if (candidate == nullptr || filter == nullptr) return 1;
    return UDFS__mapping_accepts(filter->left_object, *candidate) ? 1 : 0;
}

// The pick point of the source an old copy stands for goes with its new object.
void carry_pick_point(tag_t source, const UI_UTIL_mapping_results_s& result) {
    // Both ends are first taken as the references behind the display entities. A source without
    // such a reference stands for itself.
    tag_t right = MOD_UI_ask_ref_of_disp_entity(result.right_object);
    tag_t source_object = MOD_UI_ask_ref_of_disp_entity(source);
    if (source_object == NULL_TAG) source_object = source;
    // When the new object has no reference behind it, both ends change over to display entities,
    // so that the pair stays on one level.
    if (right == NULL_TAG) {
        source_object = MOD_UI_disp_entity_of_ref(source);
        right = result.right_object;
    }
    if (source_object != NULL_TAG && right != NULL_TAG)
        CMCP_set_object_pick_point(source_object, right, result.pick_point, result.flip ? 1 : 0, 0);
}

// The copies the later features use, mapped to the new feature's outputs in
// the mapping dialog; the dialog's status (0 when nothing needs mapping).
int output_mapping_dialog(Norvik::FEATURE_RECORD* old_udf, Norvik::FEATURE_RECORD* new_udf, UDFS_replace_data_s& d,
                          int* response) {
    *response = MT_OK_RESPONSE;
    // After the body pairing this holds just the copies still without a counterpart. An empty map
    // skips the dialog and returns 0 with the response left at OK.
    Pairs copies(d.first_copy);
    if (copies.count == 0) return 0;
    Norvik::OM::Set* to_map = OM_create_tag_set();
    // Copy to source, the reverse of the first copy map, because the dialog's answers name the
    // copy.
    Norvik::OM_tag_map* source_of = OM_create_tag_map();
    // This and results start as null, so the guard below can run even when a step fails before
    // they are filled.
    Norvik::OM::Set* right_view = nullptr;
    Norvik::OM::Set* left_set = OM_create_tag_set();
    Norvik::OM::Set* right_set = OM_create_tag_set();
    Norvik::OM::Set* outputs = OM_create_tag_set();
    UI_UTIL_mapping_results_s* results = nullptr;
    brevel::ScopeExit release([&] {
        brevel::end_all([&] { delete_object(to_map); }, [&] { delete_object(source_of); },
                        [&] { delete_object(right_view); }, [&] { delete_object(left_set); },
                        [&] { delete_object(right_set); }, [&] { delete_object(outputs); }, [&] { SM_free(results); });
    });
    debug("entities need to map\n");
    for (int i = 0; i < copies.count; ++i) {
        OM_insert_into_tag_set(to_map, copies.values[i]);
        put(source_of, copies.values[i], copies.keys[i]);
        debug("%d, ", static_cast<int>(copies.values[i]));
    }
    debug("\n");
    right_view = display_entities_of_copy_set(new_udf);
    FEATURE_REPLACE_ask_output(old_udf, outputs);
    debug("left scope entities - replaced UDF outputs\n");
    // Old outputs are shown through their copies from the second copy map. An output without a
    // copy there does not appear on the left side.
    for (tag_t output : tags_of(outputs))
        if (const tag_t shown = OM_lookup_in_tag_map(d.second_copy, output); shown != NULL_TAG) {
            OM_insert_into_tag_set(left_set, shown);
            debug("%d, ", static_cast<int>(shown));
        }
    FEATURE_REPLACE_ask_output(new_udf, right_set);
    debug("right scope entities - outputs of replacing UDF\n");
    for (tag_t output : tags_of(right_set)) debug("%d, ", static_cast<int>(output));
    std::vector<UI_UTIL_mapping_results_s> proposed;
    {
        // Automatic pairs name old and new outputs, while the dialog works with copies and display
        // entities, so both ends are translated. If 5 pairs with 9, 5 has copy 50 and 9 is shown
        // as 90, the proposal is 50 to 90. A pair lacking either translation is dropped.
        Pairs automatic(d.auto_map);
        if (automatic.count > 0) debug("Automatic mapping result input\n");
        for (int i = 0; i < automatic.count; ++i) {
            const tag_t copy = OM_lookup_in_tag_map(d.first_copy, automatic.keys[i]);
            const tag_t shown = MOD_UI_disp_entity_of_ref(automatic.values[i]);
            if (copy == NULL_TAG || shown == NULL_TAG) continue;
            UI_UTIL_mapping_results_s r{};
            UI_UTIL_mapping_init_mapping_result(&r);
            r.left_object = copy;
            r.right_object = shown;
            proposed.push_back(r);
            debug("left %d - right %d \n", static_cast<int>(copy), static_cast<int>(shown));
        }
    }
    int count = static_cast<int>(proposed.size());
    if (count > 0) {
        // Copied from the vector into a host block, because the dialog gets this pointer by
        // address and the guard releases it with SM_free. With no proposals it stays null.
        results = static_cast<UI_UTIL_mapping_results_s*>(
            SM_calloc(static_cast<std::size_t>(count), sizeof(UI_UTIL_mapping_results_s)));
        if (results == nullptr) ERROR_raise(__FILE__, __LINE__, OM_ERR_NO_MEMORY, "replace mapping");
        for (int i = 0; i < count; ++i) results[i] = proposed[static_cast<std::size_t>(i)];
    }
    UI_UTIL_mapping_data_t data{};
    UI_UTIL_mapping_init_data(&data);
    data.left_part = data.right_part = PART_ask_part_of_object(old_udf->Tag());
    data.left_view_objects = d.copied;
    data.right_view_objects = right_view;
    data.n_left_sets = 1;
    // These point at local variables, which must stay alive until the dialog returns.
    data.left_sets = &left_set;
    data.right_sets = &right_set;
    data.required_set = to_map;
    // The cast hides the signature from the compiler, so a changed parameter list of the callback
    // would not be reported here.
    data.ext_functions[0] = reinterpret_cast<void*>(&mapping_filter_cb);
    data.part_name = "Replaced User Defined Feature";
    data.part_title = "Replacing User Defined Feature";
    data.split_display = CONTEXT_ask_root_part() == CONTEXT_ask_work_part();
    int status = 0;
    {
        // Unlocks afterwards only if the button was not locked before, so that a lock held by a
        // caller stays in force.
        const logical was_locked = lock_undo_button();
        brevel::ScopeExit unlock([was_locked] {
            if (!was_locked) unlock_undo_button();
        });
        // The count and the results go in as proposals and come back as the answers. The guard
        // captures the pointer by reference and so frees whichever block it holds at the end.
        status = UI_UTIL_mapping_dialog(&data, &count, &results, response);
    }
    // The user map is filled only after an OK response with a non-zero status; otherwise it stays
    // as it was.
    if (*response != MT_OK_RESPONSE || status == 0) return status;
    debug("mapping result \n");
    for (int i = 0; i < count; ++i) {
        const UI_UTIL_mapping_results_s& r = results[i];
        debug("left %d - right %d\n", static_cast<int>(r.left_object), static_cast<int>(r.right_object));
        // A row with one side missing is skipped, so its copy gets no entry in the user map.
        if (r.left_object == NULL_TAG || r.right_object == NULL_TAG) continue;
        // If two rows name the same copy, the later one wins.
        put(d.user_map, r.left_object, r.right_object);
        if (const tag_t source = OM_lookup_in_tag_map(source_of, r.left_object); source != NULL_TAG)
            carry_pick_point(source, r);
    }
    return status;
}

// Pairs the body references of the replace map, takes them out of it and
// swaps their bodies; the old and the new feature are re-parented across.
bool swap_bodies(Norvik::FEATURE_RECORD* old_udf, Norvik::FEATURE_RECORD* new_udf, UDFS_replace_data_s& d) {
    // Holds old to new for body references only; reverse and forward are built from it with the
    // bodies behind the references added.
    Norvik::OM_tag_map* bodies = OM_create_tag_map();
    Norvik::OM_tag_map* reverse = OM_create_tag_map();
    Norvik::OM_tag_map* forward = OM_create_tag_map();
    Norvik::OM::Set* one = OM_create_set();
    brevel::ScopeExit release([&] {
        brevel::end_all([&] { delete_object(bodies); }, [&] { delete_object(reverse); },
                        [&] { delete_object(forward); }, [&] { delete_object(one); });
    });
    {
        Pairs p(d.replace_map);
        // Only the key is tested: a pair counts as a body pair when its old side is a body
        // reference.
        for (int i = 0; i < p.count; ++i)
            if (is_body_reference(p.keys[i])) OM_insert_into_tag_map(bodies, p.keys[i], p.values[i]);
    }
    Pairs swapped(bodies);
    // No body pairs: nothing is swapped or re-parented here, and the replace map is untouched.
    if (swapped.count == 0) return false;
    if (const int code = FEATURE_REPLACE_swap_brefs(old_udf, new_udf, bodies); code != 0)
        ERROR_raise(__FILE__, __LINE__, code, "swap bodies");
    for (int i = 0; i < swapped.count; ++i) {
        // A swapped pair leaves the replace map, so the later re-parenting of the dependants does
        // not act on it. The loop runs over the flat copy, so removing here is harmless to it.
        forget(d.replace_map, swapped.keys[i]);
        UDFS__add_reverse_pairs(swapped.keys[i], swapped.values[i], reverse);
    }
    {
        // Turning the pairs round a second time gives old to new. If reference 10 yields body 11
        // and reference 20 yields body 21 at this point, the pair 10 to 20 puts 20 to 10 and 21 to
        // 11 into reverse, and from these 10 to 20 and 11 to 21 into forward.
        Pairs r(reverse);
        for (int i = 0; i < r.count; ++i) UDFS__add_reverse_pairs(r.keys[i], r.values[i], forward);
    }
    debug("\n");
    debug("Body map for features in UDFs:\n");
    debug_pairs(forward);
    // Pick points are switched off for both re-parentings; the guard switches them on again even
    // if one throws.
    CMCP_disable_pick_point_temporally();
    brevel::ScopeExit enable([] { CMCP_enable_pick_point(); });
    OM_insert_into_set(one, old_udf);
    FEATURE_MAPPING_reparent_frecs(0, nullptr, nullptr, forward, one);
    // The old feature must leave the set before the second call, or it would be re-parented with
    // the reverse map as well.
    OM_remove_from_set(one, old_udf);
    OM_insert_into_set(one, new_udf);
    FEATURE_MAPPING_reparent_frecs(0, nullptr, nullptr, reverse, one);
    return true;
}

}  // namespace

UDFS_replace_data_s::UDFS_replace_data_s() {
    // Each is taken at once so that a failing creation leaves nothing behind.
    try {
        copy_set = OM_create_tag_set();
        child_refs = OM_create_tag_set();
        child_frecs = OM_create_set();
        copied = OM_create_tag_set();
        first_copy = OM_create_tag_map();
        second_copy = OM_create_tag_map();
        user_map = OM_create_tag_map();
        replace_map = OM_create_tag_map();
        auto_map = OM_create_tag_map();
    } catch (...) {
        // C++ runs no destructor for an object whose constructor throws, so it is called here.
        // Members not yet created are still null and are skipped.
        this->~UDFS_replace_data_s();
        throw;
    }
}

UDFS_replace_data_s::~UDFS_replace_data_s() {
    brevel::end_all([this] { delete_object(copy_set); }, [this] { delete_object(child_refs); },
                    [this] { delete_object(child_frecs); }, [this] { delete_object(copied); },
                    [this] { delete_object(first_copy); }, [this] { delete_object(second_copy); },
                    [this] { delete_object(user_map); }, [this] { delete_object(replace_map); },
                    [this] { delete_object(auto_map); });
    // Nulled after the deletion so that no member keeps a pointer to a deleted object.
    copy_set = child_refs = child_frecs = copied = nullptr;
    first_copy = second_copy = user_map = replace_map = auto_map = nullptr;
}

// UDFS__reassociate skips the pairing, the swap and the re-parenting when this is false.
bool UDFS_replace_data_s::has_children() const { return child_frecs != nullptr && OM_sizeof_set(child_frecs) > 0; }

namespace {

// Within one series of display changes.
void set_visible(Norvik::OM::Set* set, bool visible) {
    // Flattened before the series is opened, because the opening call needs the number of objects.
    const std::vector<tag_t> objects = tags_of(set);
    DSS_ATTR_begin_series_of_changes(static_cast<int>(objects.size()));
    // Closes the series even when a display call throws.
    brevel::ScopeExit end([] { DSS_ATTR_end_series_of_changes(); });
    for (tag_t object : objects) {
        // gt315s is the call for showing and gt314 the one for hiding; the regeneration follows
        // the change of state.
        visible ? gt315s(object) : gt314(object);
        DSS_REGEN_regen_object(object);
    }
}

}  // namespace

// The copies are hidden as soon as they are made and shown only while the mapping dialog runs.
void UDFS__hide_objects(Norvik::OM::Set* set) { set_visible(set, false); }
void UDFS__show_objects(Norvik::OM::Set* set) { set_visible(set, true); }

// The level is tested first, so the runtime flag is not asked for at level 0.
bool UDFS__replace_debug() { return MACH__checking_level >= 1 && RDEBUG_ask_flag("UDFS_replace", 1) != 0; }

bool UDFS__mapping_accepts(tag_t mapped, tag_t candidate) {
    // With one side still open there is nothing to refuse.
    if (mapped == NULL_TAG || candidate == NULL_TAG) return true;
    int type = 0, subtype = 0, candidate_type = 0, candidate_subtype = 0;
    RM_ask_entity_type_and_subtype(mapped, &type, &subtype);
    RM_ask_entity_type_and_subtype(candidate, &candidate_type, &candidate_subtype);
    const auto curve_like = [](int t) { return t == 3 || t == 5 || t == 6 || t == 9; };
    // Subtypes do not matter within this group: a mapped type 3 takes a candidate of type 5. A
    // type outside it, such as 7 with subtype 2, takes only type 7 with subtype 2.
    if (curve_like(type) && curve_like(candidate_type)) return true;
    return type == candidate_type && subtype == candidate_subtype;
}

void UDFS__add_reverse_pairs(tag_t old_object, tag_t new_object, Norvik::OM_tag_map* target) {
    // The target is keyed by the new object, and the first pair entered for a key stays.
    if (OM_lookup_in_tag_map(target, new_object) == NULL_TAG) OM_insert_into_tag_map(target, new_object, old_object);
    // A plain entity has no body behind it to pair, so only the pair itself is entered.
    if (RM_is_entity(old_object)) return;
    const tag_t old_body = BREF_ask_qjeid_of_bref(old_object);
    const tag_t new_body = BREF_ask_qjeid_of_bref(new_object);
    if (old_body != NULL_TAG && new_body != NULL_TAG && OM_lookup_in_tag_map(target, new_body) == NULL_TAG)
        OM_insert_into_tag_map(target, new_body, old_body);
}

// Both owner maps lead from a body reference to the feature that made it, and the feature map from
// an old such feature to its new counterpart. If old reference A was made by F, F maps to G and
// new reference X was made by G, A is paired with X.
void UDFS__map_output_bodies(Norvik::FEATURE_RECORD* old_udf, Norvik::FEATURE_RECORD* new_udf, UDFS_replace_data_s& d) {
    Norvik::OM_tag_map* old_owners = OM_create_tag_map();
    Norvik::OM_tag_map* new_owners = OM_create_tag_map();
    Norvik::OM_tag_map* features = OM_create_tag_map();
    brevel::ScopeExit release([&] {
        brevel::end_all([&] { delete_object(old_owners); }, [&] { delete_object(new_owners); },
                        [&] { delete_object(features); });
    });
    FEATURE_REPLACE_find_output_brefs(old_udf, old_owners);
    FEATURE_REPLACE_find_output_brefs(new_udf, new_owners);
    FEATURE_REPLACE_get_frec_map(old_udf, new_udf, features);
    Pairs olds(old_owners), news(new_owners);
    // Marks new references already taken, so that none is given to two old ones.
    std::vector<bool> used(static_cast<std::size_t>(news.count), false);
    std::vector<int> unmatched;
    const auto pair = [&](int i, int j) {
        put(d.replace_map, olds.keys[i], news.keys[j]);
        used[static_cast<std::size_t>(j)] = true;
        const tag_t body = BREF_ask_qjeid_of_bref(olds.keys[i]);
        // Must happen before the automatic mapping reads the child references, or a body paired
        // here would be mapped a second time. Leaving the first copy map keeps it out of the
        // dialog.
        if (body != NULL_TAG && OM_is_member_of_tag_set(d.child_refs, body)) OM_remove_from_tag_set(d.child_refs, body);
        forget(d.first_copy, olds.keys[i]);
        if (body != NULL_TAG) forget(d.first_copy, body);
    };
    for (int i = 0; i < olds.count; ++i) {
        const tag_t counterpart = OM_lookup_in_tag_map(features, olds.values[i]);
        int found = -1;
        // Takes the first free new reference made by the counterpart; an old feature without a
        // counterpart matches nothing.
        for (int j = 0; j < news.count && found < 0; ++j)
            if (!used[static_cast<std::size_t>(j)] && counterpart != NULL_TAG && news.values[j] == counterpart) found = j;
        if (found >= 0)
            pair(i, found);
        else
            unmatched.push_back(i);
    }
    std::vector<int> unpaired;
    for (int j = 0; j < news.count; ++j)
        if (!used[static_cast<std::size_t>(j)]) unpaired.push_back(j);
    // One leftover on each side is paired even though the features do not correspond. With two old
    // ones and one new one left the choice would be open, so none is paired.
    if (unmatched.size() == 1 && unpaired.size() == 1) {
        pair(unmatched.front(), unpaired.front());
        return;
    }
    // Without a free new body there is nothing to offer the remaining old ones.
    if (unpaired.empty()) return;
    for (int i : unmatched) {
        const tag_t old_bref = olds.keys[i];
        const tag_t body = BREF_ask_qjeid_of_bref(old_bref);
        if (body == NULL_TAG) continue;
        // Already has a copy waiting to be mapped, under its body or its reference.
        if (OM_lookup_in_tag_map(d.first_copy, body) != NULL_TAG || OM_lookup_in_tag_map(d.first_copy, old_bref) != NULL_TAG)
            continue;
        // The copy is found through the body but entered under the body reference, so the dialog
        // asks for this output and the answer leads back to the reference.
        if (const tag_t copy = OM_lookup_in_tag_map(d.second_copy, body); copy != NULL_TAG)
            OM_insert_into_tag_map(d.first_copy, old_bref, copy);
    }
}

void UDFS__reassociate(Norvik::FEATURE_RECORD* old_udf, Norvik::FEATURE_RECORD* new_udf, UDFS_replace_data_s& d,
                       bool* bodies_swapped) {
    *bodies_swapped = false;
    const bool children = d.has_children();
    if (children) {
        UDFS__map_output_bodies(old_udf, new_udf, d);
        FEATURE_REPLACE_auto_map_output(old_udf, new_udf, d.child_refs, d.auto_map);
    }
    int response = MT_OK_RESPONSE;
    int status = 0;
    {
        // The guard hides the copies again when the dialog ends, also when it throws.
        UDFS__show_objects(d.copied);
        brevel::ScopeExit hide([&d] { UDFS__hide_objects(d.copied); });
        status = output_mapping_dialog(old_udf, new_udf, d, &response);
    }
    if (children) {
        if (status != 0) {
            // Adds the child references' own pairs before the replace map is built; an entry
            // already in the first copy map is kept.
            Pairs second(d.second_copy);
            for (int i = 0; i < second.count; ++i)
                if (OM_lookup_in_tag_map(d.first_copy, second.keys[i]) == NULL_TAG)
                    OM_insert_into_tag_map(d.first_copy, second.keys[i], second.values[i]);
        }
        // The first copy map leads from old to copy and the user map from copy to new: 5 to 50 and
        // 50 to 500 link old 5 with new 500. The replace map already holds the body pairs entered
        // earlier.
        FEATURE_REPLACE_build_replace_map(old_udf, new_udf, d.first_copy, d.user_map, d.replace_map);
        *bodies_swapped = swap_bodies(old_udf, new_udf, d);
        debug("\n");
        debug("all in the map for down stream feature:\n");
        debug_pairs(d.replace_map);
        // Runs after the swap, when the swapped body references are no longer in the map.
        FEATURE_MAPPING_reparent_frecs(1, old_udf, nullptr, d.replace_map, d.child_frecs);
        // Logs the new objects as changed for the update that the replace command runs afterwards.
        Pairs changed(d.replace_map);
        for (int i = 0; i < changed.count; ++i) UPDATE_log_entity_changed(changed.values[i]);
    }
    // Drops the pick points carried over from the dialog once the re-parenting is done; if a step
    // throws, the command's own clean-up does this.
    CMCP_init_object_pick_point();
}
