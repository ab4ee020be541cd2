// Edit Sheet Boundary, Replace Edge: the user gives pairs of a connected
// chain of the sheet's edges and the objects bounding its replacement
// (faces, planes, curves projected along the face normal or a vector); the
// edges are replaced by the imprint and the user keeps portions of the
// sheet. The whole replacement runs under the mark "Replace Edge".
#include <cmath>
#include <cstring>
#include <vector>

#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxdialog/boundary_prompts.h"
#include "hxdialog/gt.h"
#include "hxdialog/sel_select.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_refresh.h"
#include "hxentity/entity.h"
#include "hxentity/entity_query.h"
#include "hxentity/kernel_interface.h"
#include "hxentity/kernel_plane.h"
#include "hxentity/topology.h"
#include "hxfeature/cmerr.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxmodel/feature_kinds.h"
#include "hxmodel/sheet_boundary_services.h"
#include "hxmodel/trim_sheet.h"
#include "hxpartdoc/update.h"
#include "hxundo/undo.h"
#include "sheet_editing/editff_sheet_boundary.h"
#include "sheet_editing/ts_trim_sheet.h"

namespace {

// The limit is tested just after a pair is stored, so the fiftieth pair is still accepted and then
// the picking ends.
constexpr int kMostPairs = 50;
constexpr int kFirstCapacity = 50;
constexpr int kReplaceableEdgeType = 3650;
constexpr int kMakeDumbFailed = 671370;
constexpr const char* kReplaceMark = "Replace Edge";

// The menu answers 5 for its first item, so these values must keep the order of the item string in
// bounds_menu: Select Faces is 5, Specify Plane 6, Specify Projection Vector 9. Answers below 4
// end the menu.
enum BoundsMenu { SELECT_FACES = 5, SPECIFY_PLANE, ALONG_NORMAL, ALONG_VECTOR, PROJECTION_VECTOR };

void error_dialog(const char* text) {
    const char* lines[] = {text};
    mtErrorDialog(" ", lines, 1, 0, nullptr);
}

// The bounding objects of the pair being defined: a host block that grows
// by doubling.
struct BoundTable {
    BOUND_DATA* records = nullptr;
    int count = 0;
    int capacity = 0;
};
// One table serves the whole file: the select functions append to it, and
// sheet_boundary_define_bounds empties it on entry and on return. Two definitions must therefore
// not overlap.
BoundTable table;

// Frees the array alone. The highlights, created planes and kernel surfaces its records name are
// untouched, so release_objects has to run first unless a pair has taken them over.
void free_table() {
    SM_free(table.records);
    table = BoundTable{};
}

// Makes room for `added` more records. The capacity doubles whenever the
// records plus the new ones reach it, as often as a large batch needs: one
// doubling alone would not hold a batch larger than the table.
bool make_room(int added) {
    // With 45 records and 10 more, 55 passes 50 and the capacity becomes 100; a first batch of 120
    // goes from 50 through 100 to 200. A sum equal to the capacity doubles it too, so one slot
    // stays spare.
    int capacity = table.capacity > 0 ? table.capacity : kFirstCapacity;
    while (table.count + added >= capacity) capacity *= 2;
    if (table.records != nullptr && capacity == table.capacity) return true;
    void* grown = SM_realloc(table.records, sizeof(BOUND_DATA) * static_cast<std::size_t>(capacity));
    // The table is changed only once the new block is known to exist, so after a failure the
    // caller still finds the old records in it and can release their objects.
    if (grown == nullptr) return false;
    table.records = static_cast<BOUND_DATA*>(grown);
    table.capacity = capacity;
    return true;
}

// Does no bounds check: make_room must have succeeded for the whole batch beforehand.
void add_record(const BOUND_DATA& record) { table.records[table.count++] = record; }

// Takes back what a bounding object left: its highlight, a plane made for
// it, its kernel plane surface.
void release_objects(const BOUND_DATA* records, int count, bool drop_planes, bool unhighlight = true) {
    for (int k = 0; k < count; ++k) {
        if (unhighlight) DSS_HILT_unhighlight_object(records[k].object);
        if (!drop_planes) continue;
        // Only a plane made for the pair is deleted; one the user picked stays in the part. The
        // kernel surface that select_plane built goes in both cases.
        if (records[k].kind == BOUND_CREATED_PLANE) UPDATE_log_entity_to_delete(records[k].object);
        if (records[k].plane_surface != NULL_TAG) KI_delent(records[k].plane_surface);
    }
}

// One pair: its chain of edges and its bounding objects.
struct EdgePair {
    std::vector<tag_t> edges;
    std::vector<BOUND_DATA> objects;
};

void release_pair(const EdgePair& pair, bool drop_planes, bool unhighlight = true) {
    if (unhighlight)
        for (tag_t edge : pair.edges) DSS_HILT_unhighlight_object(edge);
    release_objects(pair.objects.data(), static_cast<int>(pair.objects.size()), drop_planes, unhighlight);
}

// Like the other select functions, returns a step for the menu loop of
// sheet_boundary_define_bounds: 2 cancels the whole definition, while 1 and 3 lead back to the
// menu.
int select_faces(tag_t face) {
    static const int faces_triple[3] = {70, 2, 19};
    int count = 0;
    tag_t* picked = nullptr;
    const int answer =
        SEL_select_faces("Edit Sheet Boundary*Select faces", nullptr, 0, 1, faces_triple, &count, &picked);
    brevel::ScopeExit release([&] { SM_free(picked); });
    if (answer < 3) return answer;
    if (!make_room(count)) return 2;
    for (int k = 0; k < count; ++k) {
        // The face being edited cannot bound its own replacement. It is left out of the table, and
        // as no record will release it, its highlight is taken back here.
        if (picked[k] == face) {
            DSS_HILT_unhighlight_object(face);
            continue;
        }
        BOUND_DATA record;
        record.kind = BOUND_FACE;
        record.object = picked[k];
        add_record(record);
    }
    return 3;
}

int select_plane() {
    int saved = 0;
    const int button = 8;
    mbtst(&saved, &button);
    // What mbtst stored in `saved` goes back through mbtcl on all the return paths below.
    brevel::ScopeExit restore([&] { mbtcl(&saved, &button); });
    const C_MSG_s title = C_MSG_title("Edit Sheet Boundary*Select plane");
    int option = 0, answer = 0;
    double point[3] = {}, normal[3] = {};
    tag_t plane = NULL_TAG;
    v7010(&title, &option, &answer, point, normal, &plane);
    if (answer != 3) return answer;
    BOUND_DATA record;
    record.kind = BOUND_EXISTING_PLANE;
    // No plane tag means the user gave a point and a normal, so a plane entity is made from them.
    // The kind records this, because it later decides whether release_objects deletes the plane.
    if (plane == NULL_TAG) {
        record.kind = BOUND_CREATED_PLANE;
        ES_create_plane(point, normal, &plane);
        k4691(&plane);
    }
    record.object = plane;
    DSS_HILT_highlight_object(plane);
    // Without a kernel surface the plane cannot be used as a bound. It is given up without a
    // record, and step 3 keeps the menu open with the earlier objects intact.
    if (qxplsu(point, normal, &record.plane_surface) != 0) {
        DSS_HILT_unhighlight_object(plane);
        if (record.kind == BOUND_CREATED_PLANE) UPDATE_log_entity_to_delete(plane);
        return 3;
    }
    if (!make_room(1)) {
        // The record is not in the table yet, so the caller's release of the table would miss it;
        // its plane, surface and highlight are released here.
        release_objects(&record, 1, true);
        return 2;
    }
    add_record(record);
    return 3;
}

int select_curves(int kind, const double vector[3]) {
    b124();
    b123(9);
    b1271(73);
    const C_MSG_s title = C_MSG_title("Select curves or edges");
    int answer = 0;
    b108(&title, 0, &answer);
    // This prompt accepts with 5, which is turned into step 3 at the end; other answers are passed
    // on as they are.
    if (answer != 5) return answer;
    int count = 0;
    b231(&count);
    const bool room = make_room(count);
    for (int k = 0; k < count; ++k) {
        tag_t object = NULL_TAG;
        b232(&object);
        // The remaining objects are still read with b232 when there is no room, so that the
        // reading runs through the full count before b233.
        if (!room) continue;
        BOUND_DATA record;
        record.kind = kind;
        record.object = object;
        // The vector is copied into the record, so curves picked earlier keep their direction when
        // the user specifies another vector afterwards.
        if (kind == BOUND_ALONG_VECTOR) std::memcpy(record.vector, vector, sizeof record.vector);
        add_record(record);
    }
    b233();
    return room ? 3 : 2;
}

int bounds_menu(bool holds_objects) {
    const C_MSG_s title = C_MSG_title("Edit Sheet Boundary*Specify bounding objects");
    const C_MSG_s items = C_MSG_entries(
        "Select Faces*Specify Plane*Curves Along Normal*Curves Along Vector*Specify Projection Vector*");
    int default_item = holds_objects ? -1 : 0, state = 0, answer = 0;
    gt101(&title, &items, &default_item, &state, &answer);
    return answer;
}

}  // namespace

// Works on the kernel edge behind a possible occurrence. The tests are chained so that the body
// and the type are looked at only after their queries have succeeded; a failed query rejects the
// edge.
int sheet_boundary_edge_filter(tag_t object, QJUI_selection_s*, void* kernel_body) {
    const tag_t edge = es7010_no_occ(object);
    tag_t body = NULL_TAG;
    int type = 0;
    return JQ_EDGE_ask_body(edge, &body) == 0 &&
                   body == static_cast<tag_t>(reinterpret_cast<std::uintptr_t>(kernel_body)) &&
                   JQ_EDGE_ask_type(edge, &type) == 0 && type == kReplaceableEdgeType
               ? 1
               : 0;
}

void sheet_boundary_select_edges(tag_t face, tag_t** edges, int* count, int* answer) {
    *count = 0;
    *edges = nullptr;
    // The filter compares kernel tags, so it is the kernel body of the face, not the part's body
    // object, that travels as user data.
    const tag_t kernel_body = ES_solid_ask_keldon_tag(ES_solid_ask_parent_body(face));
    static const int edge_triple[1][3] = {{70, 3, 1}};
    QJUI_selection_s selection{};
    // The picks stay highlighted from the prompt until they are read.
    bool picks_shown = false;
    // Declared after the selection, so it runs before the selection goes out of scope. It acts
    // only if the function is left while picks_shown is still set.
    brevel::ScopeExit picks([&] {
        if (picks_shown) sheet_boundary_unhighlight_selection(selection);
    });
    for (;;) {
        SEL_set_defaults(&selection, 32, 0x1020040, &sheet_boundary_edge_filter, nullptr,
                         reinterpret_cast<void*>(static_cast<std::uintptr_t>(kernel_body)));
        SEL_enable_filter_triples(&selection, 1, edge_triple);
        SEL_load_maxFilter(&selection);
        *answer = SEL_select_class("Select edges to be replaced", nullptr, &selection, 1);
        picks_shown = true;
        std::vector<tag_t> picked;
        SEL_list_p list = SEL_ask_list(&selection);
        // No list: none picked, or the picks could not be read (asked once
        // more to take their highlight back).
        if (list == nullptr) sheet_boundary_unhighlight_selection(selection);
        // The tags are copied because the list is freed and the selection terminated before the
        // edges are examined.
        for (int k = 0; list != nullptr && k < list->count; ++k) picked.push_back(list->objects[k].object);
        SEL_free_list(list);
        SEL_terminate_selection(&selection);
        // An accepted prompt without picks returns answer 3 and no edges;
        // sheet_boundary_replace_edge takes that as the end of the pairs.
        if (*answer != 3 || picked.empty()) {
            picks_shown = false;
            return;
        }
        std::vector<tag_t> kernel_edges;
        for (tag_t edge : picked) kernel_edges.push_back(es7010_no_occ(edge));
        int n_ordered = 0, closed = 0, connected = 0;
        tag_t* ordered = nullptr;
        tag_t start = NULL_TAG;
        // Only the `connected` result is used. The ordered kernel edges are freed, and the caller
        // receives the edges as picked, in pick order.
        TS_get_edge_connection(static_cast<int>(kernel_edges.size()), kernel_edges.data(), &n_ordered, &ordered,
                               &closed, &start, &connected);
        SM_free(ordered);
        if (connected) {
            // The pair takes the edges over, highlighted.
            picks_shown = false;
            *edges = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * picked.size()));
            if (*edges == nullptr) {
                *answer = 2;
                return;
            }
            std::memcpy(*edges, picked.data(), sizeof(tag_t) * picked.size());
            *count = static_cast<int>(picked.size());
            return;
        }
        error_dialog("Edges not connected");
        // The rejected chain loses its highlight before the prompt comes up again, so the next try
        // starts with nothing marked.
        for (tag_t edge : picked) DSS_HILT_unhighlight_object(edge);
        picks_shown = false;
    }
}

void sheet_boundary_define_bounds(tag_t face, BOUND_DATA** objects, int* count, int* answer) {
    *objects = nullptr;
    *count = 0;
    free_table();
    brevel::ScopeExit drop([] { free_table(); });
    // Allocates the first block before any prompt, so a lack of memory ends the definition before
    // the user has picked anything.
    if (!make_room(0)) {
        *answer = 2;
        return;
    }
    // The direction is asked for once, at the first use of Curves Along Vector, and kept for later
    // picks in this definition; Specify Projection Vector replaces it at any time.
    double vector[3] = {0, 0, 1};
    bool vector_given = false;
    for (;;) {
        *answer = bounds_menu(table.count > 0);
        if (*answer < 4) break;
        int step = 3;
        switch (*answer) {
            case SELECT_FACES:
                step = select_faces(face);
                break;
            case SPECIFY_PLANE:
                step = select_plane();
                break;
            case ALONG_NORMAL:
                step = select_curves(BOUND_ALONG_NORMAL, vector);
                break;
            case ALONG_VECTOR:
                if (!vector_given) {
                    ts1022(vector, &step);
                    // Leaves the switch only, so a cancelled vector prompt still reaches the test
                    // for step 2 below, and Back returns to the menu.
                    if (step != 3) break;
                    vector_given = true;
                }
                step = select_curves(BOUND_ALONG_VECTOR, vector);
                break;
            case PROJECTION_VECTOR:
                ts1022(vector, &step);
                if (step == 3) vector_given = true;
                break;
            default:
                break;
        }
        // Planes already made for this pair are deleted along with the highlights, since the
        // caller receives no objects that it could release.
        if (step == 2) {
            release_objects(table.records, table.count, true);
            *answer = 2;
            return;
        }
    }
    if (*answer == 3 && table.count > 0) {
        *objects = static_cast<BOUND_DATA*>(SM_alloc(sizeof(BOUND_DATA) * static_cast<std::size_t>(table.count)));
        if (*objects != nullptr) {
            // The records are copied out because the table is freed on return. Highlights and
            // planes stay: the caller's pair now answers for them.
            std::memcpy(*objects, table.records, sizeof(BOUND_DATA) * static_cast<std::size_t>(table.count));
            *count = table.count;
            return;
        }
        *answer = 2;
    }
    if (*answer != 3) release_objects(table.records, table.count, true);
}

// Runs in three stages: collecting the pairs, the replacement by TS_replace_edge, and the choice
// of the portions to keep. From the mark on, the failures and cancellations handled here leave
// through `fail`, which rolls the part back.
void sheet_boundary_replace_edge(tag_t face, int* answer) {
    DSS_HILT_unhighlight_object(face);
    int mark = 0;
    CMERR_set_temp_undo_mark(&mark, kReplaceMark);
    const double tolerance = std::fabs(srfc1.distance_tolerance) * qxsfac.part_to_kernel;
    std::vector<EdgePair> pairs;
    EdgePair pair;  // the pair being defined
    bool pairs_released = false;
    bool highlights_removed = false;
    // `pairs` is not emptied here, so a second run would delete the same kernel surfaces again;
    // pairs_released keeps the scope guard from doing that.
    auto release_all = [&](bool drop_planes) {
        release_pair(pair, drop_planes, !highlights_removed);
        pair = EdgePair{};
        for (const EdgePair& done : pairs) release_pair(done, drop_planes, !highlights_removed);
        pairs_released = true;
    };
    brevel::ScopeExit cleanup([&] {
        if (!pairs_released) release_all(true);
    });
    // The release comes first, so it works on the tags as they stand before the roll-back to the
    // mark.
    auto fail = [&](int code) {
        release_all(true);
        CMERR_undo_and_delete_mark(&mark, kReplaceMark);
        *answer = code;
    };

    // Pairs of edges and bounding objects, at most kMostPairs.
    for (;;) {
        tag_t* edges = nullptr;
        int n_edges = 0;
        sheet_boundary_select_edges(face, &edges, &n_edges, answer);
        pair = EdgePair{};
        pair.edges.assign(edges, edges + (edges != nullptr ? n_edges : 0));
        SM_free(edges);
        // Back at the edge prompt undoes one pair at a time: with three pairs given, the third is
        // dropped with its planes and its edges are asked for again. With none left, Back leaves
        // the command.
        if (*answer == 1) {
            if (pairs.empty()) return fail(1);
            release_pair(pairs.back(), true);
            pairs.pop_back();
            continue;
        }
        if (*answer != 3) return fail(*answer);
        // Accepting without edges means the user has finished, which needs at least one complete
        // pair.
        if (pair.edges.empty()) {
            if (!pairs.empty()) break;
            error_dialog("No object selected");
            continue;
        }
        BOUND_DATA* objects = nullptr;
        int n_objects = 0;
        sheet_boundary_define_bounds(face, &objects, &n_objects, answer);
        pair.objects.assign(objects, objects + (objects != nullptr ? n_objects : 0));
        SM_free(objects);
        // Back from the bounding objects gives up only the edges just picked; the finished pairs
        // stay.
        if (*answer == 1) {
            release_pair(pair, true);
            pair = EdgePair{};
            continue;
        }
        if (*answer < 3) return fail(*answer);
        pairs.push_back(std::move(pair));
        // A moved-from pair has unspecified contents, and release_all reads `pair`, so it is reset
        // to empty.
        pair = EdgePair{};
        if (static_cast<int>(pairs.size()) == kMostPairs) {
            // The pairs given go on to the replacement; no further pair is taken.
            error_dialog("Reach maximum 50 pairs of edge replacement");
            break;
        }
    }

    // Only the highlights go now; the planes and their kernel surfaces are still needed by
    // TS_replace_edge. The flag stops later releases from unhighlighting the same objects again.
    for (const EdgePair& done : pairs) release_pair(done, false);
    highlights_removed = true;
    if (ts_make_body_dumb(ES_solid_ask_keldon_tag(ES_solid_ask_parent_body(face))) != 0) {
        CMERR_print_error(kMakeDumbFailed);
        return fail(2);
    }
    std::vector<tag_t*> edge_arrays;
    std::vector<int> edge_counts, object_counts;
    std::vector<BOUND_DATA*> object_arrays;
    // Entry k of the four arrays describes pair k. The pointers lead into the vectors of `pairs`,
    // which must not change until TS_replace_edge has returned.
    for (EdgePair& done : pairs) {
        edge_arrays.push_back(done.edges.data());
        edge_counts.push_back(static_cast<int>(done.edges.size()));
        object_arrays.push_back(done.objects.data());
        object_counts.push_back(static_cast<int>(done.objects.size()));
    }
    tag_t sheet = NULL_TAG;
    int error = 0;
    TS_replace_edge(face, edge_arrays.data(), edge_counts.data(), object_arrays.data(), object_counts.data(),
                    static_cast<int>(pairs.size()), tolerance, &sheet, &error);
    if (error != 0 || sheet == NULL_TAG) {
        CMERR_print_error(error);
        return fail(2);
    }

    // The user keeps portions of the imprinted sheet.
    DSS_REGEN_regen_object(sheet);
    TS_hilite_imprinted();
    Norvik::Attr::UserName::Set(sheet, "@sPb");
    tag_t kept = NULL_TAG;
    KI_crlist(KI_LIST_TYPE_TAGS, &kept);
    brevel::ScopeExit drop_list([&] { KI_delist(kept); });
    const int keep = 1;
    int n_kept = 0;
    ts1020a(&sheet, &kept, &keep, &n_kept, answer);
    TS_unhilite_imprinted();
    // The imprint has already changed the sheet, so Back and Cancel here also undo the whole
    // replacement. The imprint group is freed on all the return paths from here on.
    if (*answer <= 2) {
        TS_free_imprint_group();
        return fail(*answer);
    }
    ts_ftn_trim_sheet(&sheet, &keep, &kept, &error);
    if (error != 0) {
        ts100qa(&sheet, &error, &tolerance);
        TS_free_imprint_group();
        return fail(2);
    }
    TS_free_imprint_group();
    TS_tell_cmod(face, sheet, &error);
    if (error != 0) {
        CMERR_print_error(error);
        return fail(2);
    }
    // The created planes are logged for deletion before the update runs, so that the update can
    // remove them. The mark is then deleted without an undo, which keeps the result, and *answer
    // stays as ts1020a left it.
    release_all(true);
    UPDATE_do_update_no_message();
    UNDO_QJ_delete_to_mark(mark, kReplaceMark);
}
