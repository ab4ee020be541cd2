// The host's feature copy buffer, the features that travel with a copied
// one, and the host's paste dialog.
#include <map>
#include <string>
#include <vector>

#include "hxcore/om_set.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxdialog/mt.h"
#include "hxdialog/uifw.h"
#include "hxfeature/frec_relations.h"
#include "hxmodel/cmcp.h"
#include "hxmodel/cmcp_references.h"
#include "hxmodel/udfs_reference_data.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"
#include "hxsystem/ldr.h"

namespace {

struct CopyBuffer {
    std::vector<tag_t> features;
    tag_t part = NULL_TAG;
};

CopyBuffer& buffer() {
    static CopyBuffer b;
    return b;
}

const hx::StateRegistrar reset_buffer{"feature copy buffer", [] { buffer() = CopyBuffer{}; }};

// The library's reference items, when it exports them all.
struct ReferenceItems {
    CMCP_ref_set_item_f set_item = nullptr;
    CMCP_ref_map_CB_f map_cb = nullptr;
    CMCP_check_missing_refs_f check_missing = nullptr;
    CMCP_ref_apply_f apply = nullptr;
    CMCP_ref_end_dialog_f end_dialog = nullptr;
    // The reference-mapping dialog, offered by the paste dialog's button
    // when the library exports it.
    UDFS_mapping_f mapping = nullptr;
    bool all() const { return set_item && map_cb && check_missing && apply && end_dialog; }
};

ReferenceItems reference_items() {
    ReferenceItems r;
    r.set_item = reinterpret_cast<CMCP_ref_set_item_f>(hx::loader::library_export("CMCP_ref_set_item"));
    r.map_cb = reinterpret_cast<CMCP_ref_map_CB_f>(hx::loader::library_export("CMCP_ref_map_CB"));
    r.check_missing = reinterpret_cast<CMCP_check_missing_refs_f>(hx::loader::library_export("CMCP_check_missing_refs"));
    r.apply = reinterpret_cast<CMCP_ref_apply_f>(hx::loader::library_export("CMCP_ref_apply"));
    r.end_dialog = reinterpret_cast<CMCP_ref_end_dialog_f>(hx::loader::library_export("CMCP_ref_end_dialog"));
    r.mapping = reinterpret_cast<UDFS_mapping_f>(hx::loader::library_export("UDFS_mapping"));
    return r;
}

// What the paste dialog's references hold while it runs; given back on
// every way out.
struct PasteReferences {
    CMCP_parent_select_c* entries = nullptr;
    int count = 0;
    Norvik::OM_tag_map* map = OM_create_tag_map();
    Norvik::OM::Set* unmapped = OM_create_tag_set();
    // A host fault while they are given back leaves the rest to be given
    // back all the same (a destructor never throws).
    ~PasteReferences() {
        try {
            CMCP_free_cmcp_parent_select_array(entries, count);
        } catch (...) {
        }
        try {
            OM_delete_object(unmapped);
        } catch (...) {
        }
        try {
            OM_delete_object(map);
        } catch (...) {
        }
    }
};

// The dialog opens on the first reference that needs the user.
int first_reference_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s*) {
    reinterpret_cast<CMCP_ref_map_CB_f>(client_data)(nullptr, dialog);
    return 0;
}

// What the paste dialog's "Mapping Dialog" button works on.
struct PasteMapping {
    const ReferenceItems* items = nullptr;
    PasteReferences* refs = nullptr;
    tag_t source_part = NULL_TAG;
};

// "Mapping Dialog": the references that are no features go to the library's
// reference-mapping dialog (UDFS_mapping), those still unmapped as the ones
// to map. Its
// results are entered into the map (the library enters them itself when
// the features come from the work part), each pick point reversed as the
// result is flipped (event "cmcp.paste.mapped" {results, flipped}), and the
// items read the map again (CMCP_ref_map_CB).
int mapping_pressed(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s*) {
    auto* paste = static_cast<PasteMapping*>(client_data);
    PasteReferences& refs = *paste->refs;
    UDFS_reference_data_s data{};
    // Given back on every way out (a destructor never throws).
    struct Held {
        Norvik::OM::Set* left = nullptr;
        Norvik::OM::Set* required = nullptr;
        UDFS_reference_data_s* data = nullptr;
        ~Held() {
            try {
                SM_free(data->results);
            } catch (...) {
            }
            for (Norvik::OM::Set* set : {required, left})
                try {
                    if (set != nullptr) OM_delete_object(set);
                } catch (...) {
                }
        }
    } held;
    held.data = &data;
    // Sets of objects, as the mapping dialog walks them.
    held.left = Norvik::OM::Set::create();
    held.required = Norvik::OM::Set::create();
    Norvik::OM::Set* left = held.left;
    Norvik::OM::Set* required = held.required;
    for (int i = 0; i < refs.count; ++i) {
        const tag_t reference = refs.entries[i].reference;
        // Features are picked in the paste dialog itself: the mapping dialog
        // pairs objects of the model.
        auto* object = static_cast<Norvik::OM::Object*>(TAG_ask_pointer_of_tag(reference));
        if (object == nullptr || hx::feature::record(reference) != nullptr) continue;
        left->add(object);
        if (OM_lookup_in_tag_map(refs.map, reference) == NULL_TAG) required->add(object);
    }
    Norvik::OM::Set* left_sets[1] = {left};
    data.entry_count = refs.count;
    data.set_count = 1;
    data.udf_part_tag = paste->source_part;
    data.work_part_tag = CONTEXT_ask_work_part();
    data.entries = refs.entries;
    data.left_sets = left_sets;
    data.references = required;
    data.map = refs.map;
    paste->items->mapping(&data);
    int flipped = 0;
    for (int i = 0; i < data.result_count && data.results != nullptr; ++i) {
        const UDFS_reference_result_s& result = data.results[i];
        if (result.flip != 0) ++flipped;
        if (result.left_object == NULL_TAG || data.udf_part_tag == data.work_part_tag) continue;
        CMCP_insert_ref_object_to_map(refs.map, result.left_object, result.right_object);
        CMCP_set_object_pick_point(result.left_object, result.right_object, result.pick_point, result.flip, 0);
    }
    hx::journal().add_event("cmcp.paste.mapped", {std::to_string(data.result_count), std::to_string(flipped)});
    paste->items->map_cb(nullptr, dialog);
    return 0;
}

// The parents of the pasted features outside them are mapped to objects of
// the work part in the host's "Paste Feature" dialog, whose references are
// the library's reference items: false when the user cancels or goes on
// without a reference. Without the items (a library that exports none) the
// features are pasted as they are.
bool map_references(const std::vector<FEATURE_RECORD_p_t>& features, PasteReferences& refs) {
    const ReferenceItems items = reference_items();
    if (!items.all() || features.empty()) return true;
    std::vector<FEATURE_RECORD_p_t> list = features;
    if (CMCP_ask_ext_parents_of_frecs(list.data(), static_cast<int>(list.size()), true, false, false, &refs.entries,
                                      &refs.count, nullptr) != 0 || refs.count == 0)
        return true;
    MT_item_s dialog_items[7];
    for (MT_item_s& item : dialog_items) MT_initialize_item(&item);
    char prompt[133] = "Select the reference";
    const int end = items.set_item(refs.entries, refs.count, nullptr, dialog_items, 0, 0, refs.map, refs.unmapped,
                                   prompt, nullptr);
    // The items end on every way out; a fault of the normal end is passed on.
    struct EndItems {
        CMCP_ref_end_dialog_f end;
        bool ended = false;
        void now() {
            ended = true;
            end(nullptr);
        }
        ~EndItems() {
            if (ended) return;
            try {
                end(nullptr);
            } catch (...) {
            }
        }
    } end_items{items.end_dialog};
    mtVaAddItems(MT_OPEN_CB_ITEM, &dialog_items[end + 1], first_reference_cb, reinterpret_cast<void*>(items.map_cb), 0);
    int item_count = end + 2;
    PasteMapping paste{&items, &refs, hx::feature::part_of(features.front())};
    if (items.mapping != nullptr) {
        mtVaAddItems(MT_BUTTON_ITEM, &dialog_items[item_count], "Mapping Dialog", static_cast<const char*>(nullptr), 0);
        mtVaAddExtendedAttributes(-2, 1, &dialog_items[item_count], 5, MT_REASON_ACTIVATE, mapping_pressed, &paste, 0,
                                  0, 0);
        ++item_count;
    }
    const int answer = mtDialogExtended("Select the references of the pasted features", "Paste Feature", item_count,
                                        dialog_items, nullptr);
    const bool go_on = answer == -2 && items.check_missing(true, refs.entries, refs.count, refs.map) == -2;
    if (go_on) items.apply();
    end_items.now();
    return go_on;
}

// The host's paste dialog, completed with OK: a copy of each live feature
// of the tag vector at the end of the work part (undoable), each built on
// the copies of its pasted parents and on the objects its other parents are
// mapped to; event "cmcp.pasted" {count, parents mapped}. No work part or
// no vector, a cancelled mapping or one the user stopped: Cancel (event
// "cmcp.paste.cancelled").
int paste_features(void* object, void*) {
    const auto* tags = static_cast<const std::vector<tag_t>*>(object);
    const tag_t work = CONTEXT_ask_work_part();
    if (tags == nullptr || work == NULL_TAG) return -3;
    std::vector<FEATURE_RECORD_p_t> features;
    for (tag_t feature : *tags)
        if (Norvik::FEATURE_RECORD* frec = hx::feature::record(feature)) features.push_back(frec);
    PasteReferences refs;
    if (!map_references(features, refs)) {
        hx::journal().add_event("cmcp.paste.cancelled", std::vector<std::string>{});
        return -3;
    }
    std::map<tag_t, tag_t> copies;
    int pasted = 0, mapped = 0;
    for (FEATURE_RECORD_p_t frec : features) {
        hx::feature::FeatureSpec copy;
        copy.class_id = hx::feature::parms_of(frec->Tag())->askClassId();
        copy.name = hx::feature::name_of(frec);
        const tag_t made = hx::feature::create_feature(work, copy);
        if (made == NULL_TAG) continue;
        ++pasted;
        copies[frec->Tag()] = made;
        std::vector<tag_t> parents;
        for (tag_t reference : hx::cmcp::placement_references_of(frec->Tag()))
            if (OM_lookup_in_tag_map(refs.map, reference) != NULL_TAG) ++mapped;
        for (tag_t parent : hx::feature::parents_of(frec->Tag())) {
            if (const auto c = copies.find(parent); c != copies.end()) {
                parents.push_back(c->second);
            } else if (const tag_t target = OM_lookup_in_tag_map(refs.map, parent); target != NULL_TAG) {
                parents.push_back(target);
                ++mapped;
            }
        }
        if (!parents.empty()) hx::feature::set_parents(made, parents);
    }
    hx::journal().add_event("cmcp.pasted", {std::to_string(pasted), std::to_string(mapped)});
    return -2;
}

const hx::HostCommandRegistrar paste_command{"Norvik::ModlFeatureUI::CopyPaste", paste_features};

}  // namespace

int CMCP_set_copy_buffer(int count, FEATURE_RECORD_p_t* features) {
    hx::HostCall call(HX_CALL_SITE(__func__), count, features);
    if (call.programmed()) return call.result<int>();
    if (count < 0 || (count > 0 && features == nullptr)) return CMCP_ERR_BAD_ARGUMENT;
    CopyBuffer next;
    for (int i = 0; i < count; ++i) {
        Norvik::FEATURE_RECORD* frec = hx::feature::live(features[i]);
        if (frec == nullptr) return CMCP_ERR_NO_OBJECT;
        const tag_t part = hx::feature::part_of(frec);
        if (next.part != NULL_TAG && part != next.part) return CMCP_ERR_NO_OBJECT;
        next.part = part;
        next.features.push_back(frec->Tag());
    }
    buffer() = std::move(next);
    return 0;
}

int CMCP_ask_copy_buffer(int* count, FEATURE_RECORD_p_t** features) {
    if (count) *count = 0;
    if (features) *features = nullptr;
    hx::HostCall call(HX_CALL_SITE(__func__), count, features);
    if (call.programmed()) return call.result<int>();
    if (!count || !features) return CMCP_ERR_BAD_ARGUMENT;
    const CopyBuffer& b = buffer();
    if (b.part != NULL_TAG) {
        const hx::part::PartRecord* part = hx::part::find_part(b.part);
        if (part == nullptr || part->load_state != hx::part::LoadState::full) return CMCP_ERR_PART_NOT_LOADED;
    }
    std::vector<FEATURE_RECORD_p_t> live;
    for (tag_t feature : b.features)
        if (Norvik::FEATURE_RECORD* frec = hx::feature::record(feature)) live.push_back(frec);
    *count = hx::copy_to_block(live, features);
    return 0;
}

int CMCP_add_more_features_to_set(FEATURE_RECORD_p_t feature, Norvik::OM::Set* set) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature, set);
    if (call.programmed()) return call.result<int>();
    Norvik::FEATURE_RECORD* frec = hx::feature::live(feature);
    if (frec == nullptr || set == nullptr) return CMCP_ERR_NO_OBJECT;
    if (!OM_is_member_of_set(set, frec))
        if (const int status = OM_insert_into_set(set, frec); status != 0) return status;
    if (const hx::feature::Group* group = hx::feature::group_of(frec->Tag()))
        for (tag_t member : group->members)
            if (Norvik::FEATURE_RECORD* m = hx::feature::record(member); m != nullptr && !OM_is_member_of_set(set, m))
                OM_insert_into_set(set, m);
    return 0;
}
