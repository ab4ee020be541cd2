// The smart face collector toolkit (SC_FACE_ui_*): the face twin of the edge
// toolkit, with a seed face for the start edge, boundary faces for the end
// edge, features shown by their faces, and no start direction.
#include <vector>

#include "earlier_release/solids/sc_collector_ui.h"
#include "earlier_release/solids/sc_collector_dialog_run.h"
#include "earlier_release/solids/sc_collector_ui_toolkit.h"
#include "earlier_release/solids/sc_face_ui_internal.h"
#include "hxdialog/sel_gesture_lists.h"
#include "hxdialog/sel_options.h"

namespace brevel::collector_ui {
namespace {

// Translates between three views of a face collection: the rule stored in a collector, the faces,
// features or body a user has picked, and the finder call that yields the resulting faces.
// FaceTwin packs these translations as static hooks for the Toolkit template, and FaceDialogTwin
// adds row texts and list conversions for CollectorDialog. Both reach the finders through
// find_faces and split rules through objects_of_rule, so a change there affects toolkit and dialog
// alike. Method numbers double as indexes into the text tables, which ties the tables to the enum
// order. The SC_FACE_ui_* functions at the end forward to these templates or answer simple queries
// themselves.
bool g_face_undo_was_unlocked = false;

// The first two values are column indexes into kTexts in status_text, so they must stay 0 and 1.
// The seed values, 3 and 4, have no column and are handled before the lookup.
enum FaceStatus { kSelected, kDeselected, kSeedSelected = 3, kSeedDeselected };

}  // namespace

// Returns a reference, so callers both read and write the one flag shared by the toolkit and the
// dialog.
bool& face_undo_was_unlocked() { return g_face_undo_was_unlocked; }

// The class descriptor holds its method table untyped; the cast is right only because the
// descriptor asked for is that of SC_FACE_c.
const SC_FACE_methods_s& face_methods() {
    return *reinterpret_cast<const SC_FACE_methods_s*>(OM_ask_class_descriptor(SC_FACE_c)->methods);
}

// Subtracts the first face kind from the rule kind to get the method. With face kinds 13 to 17,
// kind 15 gives 15 - 13 = 2, the tangent method. A null collector, a collector without a rule, or
// a kind outside the range gives SC_FACE_UI_NONE.
SC_FACE_ui_method_t face_ui_method_of(SC_FACE_s* collector) {
    if (collector == nullptr) return SC_FACE_UI_NONE;
    // Starts as "no rule", so a query that leaves it unset ends in SC_FACE_UI_NONE.
    int kind = SC_KIND_NONE;
    HostRule rule;
    SC_input_data_s& input = rule.in;
    face_methods().ask_rule(collector, &kind, &input);
    const int method = kind - SC_FACE_KIND_FACES;
    return kind != SC_KIND_NONE && is_rule_method(method) ? static_cast<SC_FACE_ui_method_t>(method) : SC_FACE_UI_NONE;
}

// The field `first` changes meaning with the method: for faces and features it is the number of
// objects, while for region, tangent and body it is the tag of the seed or body. That is why
// region and tangent count the boundary and add one for the seed: three boundary faces make four
// parents.
int face_parents_of_rule(int method, const SC_input_data_s& input) {
    switch (method) {
        case SC_FACE_UI_FACES:
        case SC_FACE_UI_FEATURE: return input.first;
        case SC_FACE_UI_REGION:
        case SC_FACE_UI_TANGENT: return input.n_boundary + 1;
        case SC_FACE_UI_BODY: return 1;
        default: return -1;
    }
}

// Sets up a rule input naming just this feature and runs the collector's own finder on it. If the
// finder fails, the result is an empty vector, which callers cannot tell from a feature without
// faces.
std::vector<tag_t> faces_of_feature(tag_t feature) {
    SC_input_data_s input{};
    SC_init_input_data(&input);
    tag_t features[1] = {feature};
    input.first = 1;
    input.objects = features;
    int count = 0;
    tag_t* faces = nullptr;
    std::vector<tag_t> out;
    if (SC_FACE_find_collected_faces_from_qjeids(SC_FACE_KIND_FEATURE, &input, &count, &faces) == 0)
        out.assign(faces, faces + count);
    // The finder's array is released on success and failure alike; the caller gets a copy.
    SM_free(faces);
    return out;
}

// An object with a feature record is treated as a feature and expanded into its faces, each of
// which comes back through this function. Anything else is highlighted directly, and NULL_TAG is
// ignored.
void highlight_face_object(tag_t object, bool on) {
    if (object == NULL_TAG) return;
    if (FREC_ask_frec_of_tag(object) != nullptr) {
        for (tag_t face : faces_of_feature(object)) highlight_face_object(face, on);
        return;
    }
    if (on)
        DSS_HILT_highlight_object(object);
    else
        DSS_HILT_unhighlight_object(object);
}

// Region and tangent read `seed` and `boundary`; the other methods read only `objects`. Callers
// may therefore pass the same list for both. Tags are turned into kernel tags before the finders
// see them, except for features, which are passed as entities.
int find_faces(int method, tag_t seed, const std::vector<tag_t>& boundary, const std::vector<tag_t>& objects,
               double angle_tolerance, int* count, tag_t** found) {
    const std::vector<tag_t> kernel_boundary = kernel_tags(boundary);
    switch (method) {
        case SC_FACE_UI_REGION:
            return SC_FACE__find_region_faces(ES_solid_ask_keldon_tag(seed), static_cast<int>(kernel_boundary.size()),
                                              kernel_boundary.data(), count, found);
        case SC_FACE_UI_TANGENT:
            return SC_FACE__find_tangent_faces(ES_solid_ask_keldon_tag(seed), static_cast<int>(kernel_boundary.size()),
                                               kernel_boundary.data(), angle_tolerance, count, found);
        case SC_FACE_UI_FEATURE: {
            // Each feature is replaced by its top feature entity for its top target. Objects
            // without a feature record, or whose answer is not an entity, are dropped, so the
            // finder may receive fewer features than were picked.
            std::vector<tag_t> entities;
            for (tag_t f : objects) {
                FEATURE_RECORD_p_t frec = FREC_ask_frec_of_tag(f);
                if (frec == nullptr) continue;
                const tag_t entity = FREC_ask_top_feat_of_frec(frec, FREC_ask_top_target_of_frec(frec));
                if (JQ_ENTITY_is(entity)) entities.push_back(entity);
            }
            return SC_FACE__find_feature_faces(static_cast<int>(entities.size()), entities.data(), count, found);
        }
        case SC_FACE_UI_BODY:
            // Taking front() of an empty vector is undefined, so a missing body is reported as a
            // bad seed. Only the first object counts, since a body rule names one body.
            if (objects.empty()) return SC_ERR_BAD_SEED;
            return SC_FACE__find_body_faces(ES_solid_ask_keldon_tag(objects.front()), count, found);
        default: {
            // Plain faces need no finder: their kernel tags are copied into an SM_alloc block, so
            // the caller frees it just as it frees a finder's result. The extra byte keeps the
            // request above zero for an empty list, so a null pointer means that allocation
            // failed.
            const std::vector<tag_t> kernel = kernel_tags(objects);
            *count = static_cast<int>(kernel.size());
            *found = static_cast<tag_t*>(SM_alloc(kernel.size() * sizeof(tag_t) + 1));
            if (*found == nullptr) return 1;
            std::copy(kernel.begin(), kernel.end(), *found);
            return 0;
        }
    }
}

// A policy type with static members only: the types, constants and hooks the Toolkit template is
// instantiated with. It keeps no state of its own; what changes during a selection lives in the
// Data record passed to each hook.
struct FaceTwin {
    using Data = SC_FACE_ui_data_t;
    using Method = SC_FACE_ui_method_t;
    using Object = SC_FACE_s;
    using Callback = SC_FACE_ui_client_cb_t;
    using Methods = SC_FACE_methods_s;
    static constexpr bool edges = false;
    // Rule kind equals method plus this offset, the reverse of the subtraction in
    // face_ui_method_of.
    static constexpr int kind_offset = SC_FACE_KIND_FACES;
    static constexpr int selection_options = 0;
    static constexpr int initial_item_value = 0;
    static constexpr const char* source = "sc_face_ui";
    static constexpr const char* already_active = "Face collector selection is active";
    static constexpr const char* bad_method = "Collection method is invalid";
    static constexpr const char* not_active = "Face collector selection is not active";
    static constexpr const char* const* labels = kFaceMethodLabels;

    static Norvik::OM::ClassId cls() { return SC_FACE_c; }
    static bool& undo_was_unlocked() { return face_undo_was_unlocked(); }
    // Hands out the seed by reference, so a caller can set or clear it as well as read it.
    static tag_t& start(Data* d) { return d->seed_face; }
    static void highlight(tag_t object, bool on) { highlight_face_object(object, on); }
    // Draws nothing, because a face rule carries no direction flag.
    static void cone(tag_t, bool, bool) {}

    // Region and tangent need the same filter for both picks, because seed and boundary are all
    // faces. A method outside the five rules leaves the selection's filter as it was.
    static void enable_types(QJUI_selection_s* s, int method) {
        if (method == SC_FACE_UI_FACES || method == SC_FACE_UI_REGION || method == SC_FACE_UI_TANGENT) {
            SEL_enable_all_faces(s, true);
        } else if (method == SC_FACE_UI_FEATURE) {
            SEL_enable_all_solid_curve_features(s, true);
            SEL_enable_all_dual_features(s);
        } else if (method == SC_FACE_UI_BODY) {
            const int triple[1][3] = {{ENTITY_TYPE_SOLID, ENTITY_SUBTYPE_BODY, -1}};
            SEL_enable_filter_triples(s, 1, triple);
        }
    }

    // For region and tangent the text follows the state of the pick: it asks for the seed until
    // there is one, then for boundary faces. Methods outside the rules give null here, whereas
    // status_text gives an empty string.
    static const char* prompt(int method, bool has_seed) {
        switch (method) {
            case SC_FACE_UI_FACES: return "Select faces of face collector";
            case SC_FACE_UI_REGION:
                return has_seed ? "Select boundary faces of region face collector"
                                : "Select seed face of region face collector";
            case SC_FACE_UI_TANGENT:
                return has_seed ? "Select boundary faces of tangent face collector"
                                : "Select seed face of tangent face collector";
            case SC_FACE_UI_FEATURE: return "Select features of feature face collector";
            case SC_FACE_UI_BODY: return "Select body of body face collector";
            default: return nullptr;
        }
    }

    static const char* status_text(int method, int status) {
        static constexpr const char* kTexts[][2] = {
            {"Face selected", "Face deselected"},
            {"Boundary face selected", "Boundary face deselected"},
            {"Boundary face selected", "Boundary face deselected"},
            {"Feature selected", "Feature deselected"},
            {"Body selected", "Body deselected"},
        };
        // These two checks must come before the table lookup, since 3 and 4 would read past its
        // two columns. An ordinary status goes through it: tangent (2) with kDeselected (1) gives
        // "Boundary face deselected".
        if (status == kSeedSelected) return "Seed face selected";
        if (status == kSeedDeselected) return "Seed face deselected";
        return is_rule_method(method) ? kTexts[method][status] : "";
    }

    static SC_FACE_ui_method_t ask_ui_method(SC_FACE_s* collector) { return face_ui_method_of(collector); }

    // Keeps a fixed order for region and tangent: seed first, boundary faces after it.
    // lists_of_rule relies on this to separate them again. A null object array adds nothing,
    // whatever count the rule states.
    static std::vector<tag_t> objects_of_rule(int method, const SC_input_data_s& input) {
        std::vector<tag_t> out;
        if (method == SC_FACE_UI_FACES || method == SC_FACE_UI_FEATURE) {
            for (int i = 0; i < input.first && input.objects != nullptr; ++i) out.push_back(input.objects[i]);
        } else if (is_two_pick(method)) {
            out.push_back(input.first);
            for (int i = 0; i < input.n_boundary && input.objects != nullptr; ++i) out.push_back(input.objects[i]);
        } else if (method == SC_FACE_UI_BODY) {
            out.push_back(input.first);
        }
        return out;
    }

    static int parents_of_rule(int method, const SC_input_data_s& input) { return face_parents_of_rule(method, input); }
    static int ask_members(SC_FACE_s* c, int* n, tag_t** refs) { return face_methods().ask_faces(c, n, refs); }
    static int ask_current_members(SC_FACE_s* c, int* n, tag_t** refs) {
        return face_methods().ask_current_faces(c, n, refs);
    }
    static tag_t member_of_reference(tag_t fref) { return FREF_ask_qj_eid_of_fref(fref); }
    // Constant true, so no face candidate is turned down for lack of a common face with the first
    // pick.
    static bool share_a_face(tag_t, tag_t) { return true; }

    // Updates the record after a pick or a deselection and returns the FaceStatus that status_text
    // turns into words. For region and tangent, the first face picked while no seed is set becomes
    // the seed. Pick A, then B: A is the seed, B a boundary face. Deselect A and the seed is empty
    // while B stays a boundary face; the next pick, C, becomes the new seed.
    static int after_pick(Data* d, tag_t object, bool selected) {
        // A copy taken before anything is removed, so the body loop below can shorten the
        // selection's list without disturbing its own iteration.
        const std::vector<tag_t> held = held_objects(d->selection);
        d->flags |= SC_UI_FLAG_CHANGED;
        if (is_two_pick(d->method)) {
            if (!selected) {
                if (object == d->seed_face) {
                    d->seed_face = NULL_TAG;
                    return kSeedDeselected;
                }
                return kDeselected;
            }
            if (d->seed_face == NULL_TAG || object == d->seed_face) {
                d->seed_face = object;
                return kSeedSelected;
            }
            return kSelected;
        }
        if (!selected) return kDeselected;
        // A body rule holds a single body, so picking a new one drops every other body from the
        // selection.
        if (d->method == SC_FACE_UI_BODY)
            for (tag_t t : held)
                if (t != object) {
                    SEL_find_and_remove_from_list(d->selection, t);  // put out by the toolkit
                }
        return kSelected;
    }

    // Fills the rule input from the current picks. input->objects points into the caller's
    // `objects` vector, so that vector must stay alive and unchanged for as long as the input is
    // used.
    static void rule_of_picks(Data* d, const std::vector<tag_t>& held, SC_input_data_s* input,
                              std::vector<tag_t>* objects) {
        if (d->method == SC_FACE_UI_FACES || d->method == SC_FACE_UI_FEATURE) {
            *objects = held;
            input->first = static_cast<int>(objects->size());
            input->objects = objects->data();
        } else if (d->method == SC_FACE_UI_BODY) {
            // Here `first` carries the body's tag, not a count; no pick gives NULL_TAG.
            input->first = held.empty() ? NULL_TAG : static_cast<int>(held.front());
        } else {
            // The seed is also among the held picks, so it is filtered out to keep it from serving
            // as its own boundary. With S, A and B held and S as seed, `first` is S and n_boundary
            // is 2.
            for (tag_t t : held)
                if (t != d->seed_face) objects->push_back(t);
            input->first = static_cast<int>(d->seed_face);
            // Taken after the loop is done, because push_back may move the vector's storage.
            input->objects = objects->data();
            input->n_boundary = static_cast<int>(objects->size());
            if (d->method == SC_FACE_UI_TANGENT) input->angle_tolerance = d->angle_tolerance;
        }
    }

    // Region waits for two picks, a seed and at least one boundary face. Tangent can run from the
    // seed alone, since its boundary may be empty. The remaining methods need just one object.
    static bool enough_for_preview(const Data* d, const std::vector<tag_t>& held) {
        if (d->method == SC_FACE_UI_REGION) return held.size() >= 2;
        if (d->method == SC_FACE_UI_TANGENT) return !held.empty() && d->seed_face != NULL_TAG;
        return !held.empty();
    }

    // Builds the boundary by leaving the seed out, yet passes all held picks as `objects`, which
    // is what the feature, body and plain face methods read.
    static int find(Data* d, const std::vector<tag_t>& held, int* count, tag_t** found) {
        std::vector<tag_t> boundary;
        for (tag_t t : held)
            if (t != d->seed_face) boundary.push_back(t);
        return find_faces(d->method, d->seed_face, boundary, held, d->angle_tolerance, count, found);
    }
};

// What the face collector dialog adds to the face twin.
struct FaceDialogTwin : FaceTwin {
    using Option = SC_FACE_ui_option_s;
    static constexpr const char* bitmap = "sc_face_constructor.zbm";
    static constexpr const char* title = "Face Collector";
    static constexpr const char* help = "DSN_smart_face_collector";
    static constexpr const char* collected_status = "Faces Selected";
    static const SC_FACE_methods_s& methods() { return face_methods(); }
    static bool direction_of_pick(const QJUI_selection_s*, tag_t) { return false; }

    // Row 0 is the seed row and row 1 the object row. A null first label marks a method that has
    // no seed.
    static std::array<const char*, 2> row_labels(int method) {
        switch (method) {
            case SC_FACE_UI_REGION:
            case SC_FACE_UI_TANGENT: return {"Seed Face", "Boundary Faces"};
            case SC_FACE_UI_FEATURE: return {nullptr, "Features"};
            case SC_FACE_UI_BODY: return {nullptr, "Body"};
            default: return {nullptr, "Faces"};
        }
    }
    static const char* row_prompt(int method, int row) {
        if (row == 0) return "Select seed face";
        switch (method) {
            case SC_FACE_UI_REGION:
            case SC_FACE_UI_TANGENT: return "Select boundary faces";
            case SC_FACE_UI_FEATURE: return "Select features";
            case SC_FACE_UI_BODY: return "Select body";
            default: return "Select faces";
        }
    }
    // A status of 1 or less asks for the seed whatever the method; above that, the method picks
    // its entry from one of the two tables, each with one text per rule method.
    static const char* ok_prompt(int method, int status, bool or_delete) {
        static constexpr const char* kPlain[] = {"Select faces", "Select boundary faces", "Select boundary faces",
                                                 "Select features", "Select a body"};
        static constexpr const char* kOrDelete[] = {"Select faces or delete collector",
                                                    "Select boundary faces or delete collector",
                                                    "Select boundary faces or delete collector",
                                                    "Select features or delete collector", "Select body or delete collector"};
        if (status <= 1) return or_delete ? "Select seed face or delete collector" : "Select seed face";
        return is_rule_method(method) ? (or_delete ? kOrDelete : kPlain)[method] : "";
    }
    // Only row 0 of a two-pick method is a seed row. Otherwise the selected flag is mapped to
    // status 0 or 1, the two columns of status_text.
    static const char* dialog_status(int method, int row, bool selected, bool) {
        if (is_two_pick(method) && row == 0) return selected ? "Seed face selected" : "Seed face deselected";
        return status_text(method, selected ? 0 : 1);
    }
    // Splits a stored rule into the dialog's two rows. A region rule with seed S and boundary A, B
    // gives start {S} and objects {A, B}. The start list is appended to while the object list is
    // replaced, so `start` should come in empty. The direction flag is left untouched.
    static void lists_of_rule(int method, const SC_input_data_s& input, std::vector<tag_t>* start,
                              std::vector<tag_t>* objects, bool*) {
        std::vector<tag_t> all = objects_of_rule(method, input);
        if (is_two_pick(method) && !all.empty()) {
            start->push_back(all.front());
            objects->assign(all.begin() + 1, all.end());
        } else {
            *objects = all;
        }
    }
    // The reverse of lists_of_rule. `kept` supplies the storage that input->objects points at, so
    // it must outlive the input. Unlike rule_of_picks, nothing is filtered here, because the seed
    // already sits in its own list.
    static void rule_of_lists(int method, const std::vector<tag_t>& start, const std::vector<tag_t>& objects, bool,
                              double angle, SC_input_data_s* input, std::vector<tag_t>* kept) {
        *kept = objects;
        if (method == SC_FACE_UI_FACES || method == SC_FACE_UI_FEATURE) {
            input->first = static_cast<int>(kept->size());
            input->objects = kept->data();
        } else if (method == SC_FACE_UI_BODY) {
            input->first = objects.empty() ? NULL_TAG : static_cast<int>(objects.front());
        } else {
            // If the seed row holds more than one face, the last one is used.
            input->first = start.empty() ? NULL_TAG : static_cast<int>(start.back());
            input->objects = kept->data();
            input->n_boundary = static_cast<int>(kept->size());
            if (method == SC_FACE_UI_TANGENT) input->angle_tolerance = angle;
        }
    }
    // The object list is passed both as boundary and as objects; each method reads just one of
    // them, so the two roles do not clash.
    static int find_of_lists(int method, tag_t seed, const std::vector<tag_t>& objects, bool, double angle, int* count,
                             tag_t** found) {
        return find_faces(method, seed, objects, objects, angle, count, found);
    }
};

}  // namespace brevel::collector_ui

using FaceToolkit = brevel::collector_ui::Toolkit<brevel::collector_ui::FaceTwin>;

void SC_FACE_ui_init_ui_data(SC_FACE_ui_data_t* data) { FaceToolkit::init(data); }
void SC_FACE_ui_free_ui_data(SC_FACE_ui_data_t* data) { FaceToolkit::release(data); }
void SC_FACE_ui_add_method_item(int item, MT_item_s* items, MT_options_s* options, const char* label,
                                bool all_methods, int excluded_count, const SC_FACE_ui_method_t* excluded,
                                SC_FACE_ui_data_t* data) {
    FaceToolkit::add_method_item(item, items, options, label, all_methods, excluded_count, excluded, data);
}
void SC_FACE_ui_add_preview_item(int item, MT_item_s* items, const char* hidden_label, const char* shown_label,
                                 SC_FACE_ui_data_t* data) {
    FaceToolkit::add_preview_item(item, items, hidden_label, shown_label, data);
}
// Stores the pointer only, and does nothing when there is no record.
void SC_FACE_ui_set_dialog_data(DLG_cb_data_s* dialog, SC_FACE_ui_data_t* data) {
    if (data != nullptr) data->dialog = dialog;
}
void SC_FACE_ui_activate_selection(FEATURE_RECORD_p_t feature, tag_t body, SC_FACE_s* collector,
                                   DLG_cb_data_s* dialog, double* tolerances, SC_FACE_ui_method_t method,
                                   SC_FACE_ui_data_t* data, SC_FACE_ui_client_cb_t callback, void* client_data) {
    FaceToolkit::activate(feature, body, collector, dialog, tolerances, method, data, callback, client_data);
}
void SC_FACE_ui_deactivate_selection(SC_FACE_ui_data_t* data) { FaceToolkit::deactivate(data); }
// A null record counts as inactive, so this can be asked before any data exists.
bool SC_FACE_ui_is_selection_activate(SC_FACE_ui_data_t* data) { return data != nullptr && data->selection_active; }
int SC_FACE_ui_method_item_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s* value) {
    return FaceToolkit::method_item_cb(dialog, client_data, value);
}
int SC_FACE_ui_preview_item_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s* value) {
    return FaceToolkit::preview_item_cb(dialog, client_data, value);
}
void SC_FACE_ui_do_highlight(int count, SC_FACE_s** collectors, bool highlight, bool second_query) {
    FaceToolkit::do_highlight(count, collectors, highlight, second_query);
}
SC_FACE_ui_method_t SC_FACE_ui_ask_ui_method(SC_FACE_s* collector) {
    return brevel::collector_ui::face_ui_method_of(collector);
}
int SC_FACE_ui_ask_num_of_parents(SC_FACE_s* collector) { return FaceToolkit::ask_num_of_parents(collector); }
SC_FACE_ui_method_t SC_FACE_ui_ask_current_method(SC_FACE_ui_data_t* data) {
    return data != nullptr ? data->method : SC_FACE_UI_NONE;
}
int SC_FACE_ui_constructor(FEATURE_RECORD_p_t feature, SC_FACE_ui_option_s* options, int* count,
                           SC_FACE_s*** collectors, int* mask, int* error) {
    return brevel::collector_ui::CollectorDialog<brevel::collector_ui::FaceDialogTwin>::run(feature, options, count,
                                                                                            collectors, mask, error);
}
// Overwrites the seven fields below, so call it before setting any of them. Tolerances are the
// modeller's values at the time of the call, and with a disabled count of zero no method is
// switched off. Null options are ignored.
void SC_FACE_ui_set_defult_options(SC_FACE_ui_option_s* options) {
    if (options == nullptr) return;
    options->single_collector = false;
    options->one_body = true;
    options->distance_tolerance = MODL_ask_distance_tol();
    options->angle_tolerance = MODL_ask_angular_tol();
    options->disabled_count = 0;
    options->disabled_methods = nullptr;
    options->root_label = nullptr;
}
