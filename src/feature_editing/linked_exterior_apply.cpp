// Linked Exterior: the apply of the step dialog (a new feature, or new
// regions for the edited one) and the inquiry that lists a feature's data.
#include <cstdio>
#include <vector>

#include "analysis/ui_weight_list.h"
#include "feature_editing/linked_exterior_data.h"
#include "feature_editing/linked_exterior.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxdisplay/dss_regen.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity_display.h"
#include "hxentity/masspr.h"
#include "hxfeature/cm_list.h"
#include "hxfeature/frec.h"
#include "hxmath/wcs.h"
#include "hxmessages/listing.h"
#include "hxmessages/messages.h"
#include "hxmodel/curve_update.h"
#include "hxmodel/extract_link.h"
#include "hxmodel/modl_units.h"
#include "hxmodel/reorder.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"

namespace brevel::linked_exterior {
namespace {

constexpr const char* kApplySource = "linked_exterior_apply";

// The arrays a region service hands out, given back on every way out.
struct Regions {
    // The new and to_delete members are filled by the recreate service of an edit; a create leaves
    // them at 0 and null.
    int count = 0;
    tag_t* regions = nullptr;
    int new_count = 0;
    Norvik::FEATURE_RECORD** new_features = nullptr;
    int delete_count = 0;
    tag_t* to_delete = nullptr;
    int failed = 0;

    Regions() = default;
    // Copying is barred because two owners would free the same arrays.
    Regions(const Regions&) = delete;
    Regions& operator=(const Regions&) = delete;
    // Frees the arrays alone, not the regions or features they name. Arrays that no service filled
    // are still null here.
    ~Regions() {
        SM_free(regions);
        SM_free(new_features);
        SM_free(to_delete);
    }
};

// The selected faces that have a tag, with their rows.
void fill_feature_data(const XX_UI_appl_data_s& d, QF_MODL_linked_ext_s& data, std::vector<tag_t>& faces,
                       std::vector<int>& rows) {
    // faces and rows grow together: rows[i] is the row, and so the index into bodies and xforms,
    // that faces[i] came from. One face selected in row 0 and two in row 2 give rows 0, 2, 2.
    const XX_vis_info_s& v = d.visibility;
    for (int row = 0; row < v.row_count; ++row)
        for (int f = 0; f < v.rows[row].face_count; ++f)
            if (v.rows[row].selected[f] && v.rows[row].faces[f] != NULL_TAG) {
                faces.push_back(v.rows[row].faces[f]);
                rows.push_back(row);
            }
    data.body_count = v.row_count;
    data.bodies = v.bodies;
    data.xforms = v.xforms;
    data.face_count = static_cast<int>(faces.size());
    // The pointers are taken after the loops, since push_back may move the storage. data borrows
    // them, so both vectors must outlive its use and must not grow again.
    data.faces = faces.data();
    data.face_rows = rows.data();
    data.group_type = d.group;
    data.mass_props = d.mass_properties != 0;
    data.delete_openings = d.delete_openings != 0;
    data.at_timestamp = d.at_timestamp != 0;
}

bool any_face_selected(const XX_vis_info_s& v) {
    for (int row = 0; row < v.row_count; ++row)
        for (int f = 0; f < v.rows[row].face_count; ++f)
            if (v.rows[row].selected[f]) return true;
    return false;
}

// Places newly made region features ahead of the edited feature in the order. apply_edit calls it
// before XX_edit_feature hands the feature those regions.
void reorder_before(Norvik::FEATURE_RECORD* feature, const Regions& regions) {
    // An edit that made no new features has nothing to move, and the host gets no empty list.
    if (regions.new_count == 0) return;
    Norvik::CM_LIST* list = CM_create_list();
    brevel::ScopeExit delete_list([list] { CM_delete_list(list); });
    for (int i = 0; i < regions.new_count; ++i) CM_append_node(list, regions.new_features[i]);
    int error = 0;
    const int code = reorder_feature(feature, list, 1, 1, &error);
    if (code != 0) ERROR_raise(kApplySource, __LINE__, code, "Unable to reorder new region features before extract exterior");
}

// Each apply answers 0 or a code, and the regions made and failed.
struct Outcome {
    int extracted = 0;
    int failed = 0;
};

// Recreates the regions, reorders the new ones, and then gives the whole set to the existing
// feature. outcome is written on success alone, so a failure code comes with counts of 0.
int apply_edit(XX_UI_appl_data_s& d, const QF_MODL_linked_ext_s& data, Outcome& outcome) {
    Regions regions;
    int code = XX_recreate_extract_regions(d.feature, &d.visibility, d.delete_openings, d.at_timestamp, &regions.count,
                                           &regions.regions, &regions.new_count, &regions.new_features,
                                           &regions.delete_count, &regions.to_delete, &regions.failed);
    if (code != 0) return code;
    if (regions.count == 0) return kNoRegion;
    reorder_before(d.feature, regions);
    code = XX_edit_feature(d.feature, &data, regions.count, regions.regions);
    if (code != 0) return code;
    // Regions no longer wanted are logged for deletion after the edit has succeeded; a failed edit
    // returns earlier and leaves them unlogged. The feature itself is logged last, and no update
    // is run here.
    for (int i = 0; i < regions.delete_count; ++i) UPDATE_log_object_to_be_deleted(regions.to_delete[i]);
    UPDATE_log_entity_to_update(d.feature->Tag());
    outcome = {regions.count, regions.failed};
    return 0;
}

// Blanks the candidates one by one, then regenerates them in the views with a single call.
void hide_candidates(const XX_UI_appl_data_s& d) {
    for (tag_t body : d.candidates) ES_write_blank_status(body, 1);
    DSS_REGEN_regen_objs_in_views(static_cast<int>(d.candidates.size()), d.candidates.data());
}

int apply_create(XX_UI_appl_data_s& d, const QF_MODL_linked_ext_s& data, Outcome& outcome) {
    Regions regions;
    int code = XX_create_extract_regions(&d.visibility, d.delete_openings, d.at_timestamp, &regions.count,
                                         &regions.regions, &regions.failed);
    if (code != 0) return code;
    if (regions.count == 0) return kNoRegion;
    Norvik::FEATURE_RECORD* feature = nullptr;
    code = XX_create_feature(&data, regions.count, regions.regions, &feature);
    if (code != 0) return code;
    // The counts are recorded before the null test, so failed regions are still reported when the
    // service answers 0 without a feature.
    outcome = {regions.count, regions.failed};
    if (feature == nullptr) return 0;
    if (d.hide_original) hide_candidates(d);
    // Links are broken after the feature exists, and not while work_part_state is set. The class
    // check guards the downcast, because FREC_ask_parms_of_frec returns the general parameter
    // type. The update then runs at once, whether or not BreakLinks was called.
    if (d.create_non_associative && !d.work_part_state) {
        Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(feature);
        if (parms != nullptr && OM_check_ptr_class(parms, Norvik::XX_parmsClassId))
            static_cast<Norvik::XX_parms*>(parms)->BreakLinks();
        UPDATE_do_update();
    }
    return 0;
}

// The two counts, each line's text translated before it is formatted.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
void warn_failed_regions(int extracted, int failed) {
    // The translated text serves as the format, so a translation must keep exactly one %d. With 3
    // and 1 the lines read "3 regions extracted." and "1 regions failed."; text beyond 255
    // characters is cut off.
    char first[256], second[256];
    std::snprintf(first, sizeof first, nat110("%d regions extracted."), extracted);
    std::snprintf(second, sizeof second, nat110("%d regions failed."), failed);
    const char* lines[] = {first, second};
    mtWarningDialog("Linked Exterior", lines, 2, false, nullptr);
}
#pragma GCC diagnostic pop

}  // namespace

// Checks the selection, packs it into the feature data and runs the edit or the create. It returns
// 0 or a code, and regions that failed within a successful run bring a warning rather than a code.
int apply(UI_STEPS_data_p) {
    XX_UI_appl_data_s& d = module().data;
    mtClearStatusArea();
    // The candidates are brought up to date first, because the selection test and the feature data
    // both read the visibility rows.
    update_candidates(d);
    if (d.visibility.row_count == 0 || !any_face_selected(d.visibility)) return kNoSelection;
    free_facet_cache();
    // The structure comes as raw memory from the host's allocator, so it is given its default
    // values before fill_feature_data writes to it.
    QF_MODL_linked_ext_s* data = static_cast<QF_MODL_linked_ext_s*>(SM_alloc(sizeof(QF_MODL_linked_ext_s)));
    if (data == nullptr) return kNoSelection;
    brevel::ScopeExit free_data([data] { SM_free(data); });
    *data = QF_MODL_linked_ext_s{};
    // These vectors own the face and row arrays that data points to, so they stay in scope until
    // the edit or create has returned.
    std::vector<tag_t> faces;
    std::vector<int> rows;
    fill_feature_data(d, *data, faces, rows);
    Outcome outcome;
    // A feature already held in the dialog data means an edit; null means a new feature.
    const int code = d.feature != nullptr ? apply_edit(d, *data, outcome) : apply_create(d, *data, outcome);
    if (code != 0) return code;
    if (outcome.failed > 0) warn_failed_regions(outcome.extracted, outcome.failed);
    return 0;
}

}  // namespace brevel::linked_exterior

namespace {

// The two specific codes are tested before the general non-zero case, which would otherwise
// swallow them. A result of 0 does not yet tell whether links exist, so that is asked separately.
void list_link_state(Norvik::FEATURE_RECORD* frec) {
    const int reachable = XX_ask_all_interpart_data_reachable(frec);
    if (reachable == XX_ERR_BODY_NOT_LOADED) {
        base_ListWin_OutputLine("Interpart links are broken. Referenced body is not loaded.");
    } else if (reachable == XX_ERR_BODY_MISSING) {
        base_ListWin_OutputLine("Interpart links are broken. Referenced body is missing.");
    } else if (reachable != 0) {
        base_ListWin_OutputLine("Interpart links are broken.");
    } else if (XX_has_interprt_links(frec)) {
        base_ListWin_OutputLine("The interpart links are not broken.");
        if (XX_subfeat_has_broken_interprt_links(frec))
            base_ListWin_OutputLine("(The interpart links in at least one sub-feature is broken.)");
    } else {
        base_ListWin_OutputLine("No interpart links");
    }
}

// The listing's units code for the information units the user chose.
QF_WEIGHT_units_type_e listing_units(int information_units) {
    // A value outside 0 to 5 is listed in grams and centimetres, as 2 is.
    switch (information_units) {
        case 0: return QF_WEIGHT_units_lbm_ft;
        case 1: return QF_WEIGHT_units_g_mm;
        case 2: return QF_WEIGHT_units_g_cm;
        case 3: return QF_WEIGHT_units_kg_m;
        case 4: return QF_WEIGHT_units_lbm_in;
        case 5: return QF_WEIGHT_units_custom;
        default: return QF_WEIGHT_units_g_cm;
    }
}

// Expands the stored array into properties, derives the rest, and draws the principal axes as a
// temporary coordinate system besides writing the listing.
void list_mass_properties(const XX_inquire_data_s& data) {
    MASSPR_props_s props{};
    XX_array_to_mass_props(data.mass_props, &props);
    double derived[MASSPR_DERIVED_COUNT] = {};
    double extra[MASSPR_DERIVED_EXTRA_COUNT] = {};
    MASSPR_calculate_other_props(&props, MASSPR_ask_root_part_units(), derived, extra);
    // Starts as the identity, which leaves the axes unchanged if the matrix is not filled in.
    double wcs[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    WCS_ask_matrix(wcs);
    // The principal axes (one per row from derived[22]) mapped through the
    // work coordinate system: each component multiplies X, Y and Z.
    constexpr int kAxes = 22, kCentroid = 3;
    // Row a is read from derived[22 + 3a], so the three rows start at 22, 25 and 28. With work
    // axes X = (0, 1, 0), Y = (-1, 0, 0), Z = (0, 0, 1), a principal axis (1, 0, 0) becomes (0, 1,
    // 0).
    double axes[9] = {};
    for (int a = 0; a < 3; ++a) {
        const double* v = &derived[kAxes + 3 * a];
        for (int i = 0; i < 3; ++i) axes[3 * a + i] = v[0] * wcs[i] + v[1] * wcs[3 + i] + v[2] * wcs[6 + i];
    }
    DSS_TEMP_view_spec_s spec{};
    DSS_TEMP_get_view_spec_from_opt(-3, &spec);
    // The origin is read from derived[3] to derived[5] and passed on as it stands; the axes alone
    // are mapped.
    DSS_TEMP_display_csys(&spec, &derived[kCentroid], axes, 0.5);
    const QF_WEIGHT_units_type_e units = listing_units(MODL_ui_get_units());
    base_ListWin_OutputSep(1);
    base_ListWin_OutputLine("Mass properties of candidate bodies (solids only):");
    base_ListWin_OutputSep(1);
    base_ListWin_OutputLine(MODL_ui_make_units_label(3));
    base_ListWin_OutputSep(1);
    // The listing call requires an exceptions structure; this one is passed just as initialised,
    // with nothing added.
    QF_WEIGHT_exceptions_s exceptions{};
    MASSPR_init_exceptions(&exceptions);
    brevel::ScopeExit free_exceptions([&exceptions] { MASSPR_free_exceptions(&exceptions); });
    UI_WEIGHT_list_properties(&props, &exceptions, units, false);
    free_exceptions.end();
    base_ListWin_OutputSep(1);
}

}  // namespace

int xx_ui_inquire(Norvik::FEATURE_RECORD* frec, unsigned, INQUIRE_PARAMETERS*, int* result) {
    if (result) *result = 0;
    XX_inquire_data_s data{};
    // The guard captures data by reference, so it frees the pointer that XX_ask_inquire_data
    // stores later, or null if none was stored.
    brevel::ScopeExit free_bodies([&data] { SM_free(data.candidate_bodies); });
    XX_ask_inquire_data(frec, &data);
    BASE_LISTWIN_open_device();
    // Closes the listing on both returns below, and before the candidate array is freed, since
    // guards run in reverse order.
    brevel::ScopeExit close([] { BASE_LISTWIN_close_device(); });
    // Null entries are left out of the count: three entries with one null list as 2.
    int candidates = 0;
    for (int i = 0; i < data.candidate_count; ++i)
        if (data.candidate_bodies[i] != NULL_TAG) ++candidates;
    base_ListWin_OutputInteger("Number of candidate bodies = ", candidates);
    base_ListWin_OutputInteger("Number of regions created = ", data.feature_count);
    list_link_state(frec);
    base_ListWin_OutputLine(data.delete_openings ? "Delete openings" : "Do not delete openings");
    base_ListWin_OutputLine(data.at_timestamp ? "At timestamp" : "Not at timestamp");
    static const char* const kGroups[] = {"Do not group results", "Group results in a single group",
                                          "Group results by component"};
    // The range test keeps group_type a valid index into the three texts; any other value prints
    // no grouping line.
    if (data.group_type >= 0 && data.group_type <= 2) base_ListWin_OutputLine(kGroups[data.group_type]);
    base_ListWin_OutputInteger("Number of groups = ", data.group_count);
    // Without calculated properties the inquiry ends here, so the mass property array is not read.
    if (!data.calc_mass_props) {
        base_ListWin_OutputLine("Do not calculate mass properties");
        return 0;
    }
    list_mass_properties(data);
    return 0;
}
