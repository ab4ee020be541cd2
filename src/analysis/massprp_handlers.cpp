// The property handlers of the host's own classic mass analyses: the 2D
// properties of planar sections, the 3D properties of solids built from
// sections, and for volumes bounded by sheets and thin shells the reselection
// of faces and the integration over them. Registered with the host at
// start-up; each call shows one display loop on the record the host filled.
#include <algorithm>
#include <array>
#include <cmath>

#include "analysis/mass_menus.h"
#include "analysis/massprp.h"
#include "hxcore/error.h"
#include "hxdisplay/attention.h"
#include "hxdisplay/highlight.h"
#include "hxentity/entity.h"
#include "hxmath/wcs_map.h"
#include "hxmodelgeom/mass_analysis.h"
#include "hxmodelgeom/mass_props.h"
#include "hxsystem/abort.h"

namespace {

using namespace brevel::mass;

// sp320 walks patch by patch over a face whose type equals this value. Any other type is
// integrated once, as patch 1, 1.
constexpr int kPatchedSurface = 24;
// A value of mascom.solid_type. It decides whether s405 integrates at all, and how sp320 finishes
// its sums.
constexpr int kThinShell = 5;

// A value screen of a handler: its title, labels and record positions.
struct Screen {
    // A format for formatted_title. The precisions cut long unit texts so that the title keeps its
    // layout; 2D titles take the length text, solid titles the mass text and then the length text.
    const char* title;
    const char* labels;
    // Only the first `count` entries are meaningful. The rest are zero-filled and would read
    // record[0]. The twelve slots match the local array in show_screen, so a longer screen needs
    // both enlarged.
    std::array<int, 12> positions;
    int count;
};

// The order must follow the first seven items of the menu in sp410, which indexes this table with
// the item picked. The principal axes screen leaves out positions 18 and 21, the third components
// of the two in-plane axes.
constexpr Screen kAreaScreens[] = {
    {"2D Analysis*Perimeter/Area     Units=%.30s           ", "Perimeter*Area* ", {0, 1}, 2},
    {"2D Analysis*Centroid/1st Moment Units=%.30s           ", "Xbar*Ybar*Rel YC*Rel XC*", {2, 3, 4, 5}, 4},
    {"2D Analysis*Moments of Inertia Units=%.30s          ", "Rel Con X*Rel Con Y*Rel Cent X*Rel Cent Y*Polar*",
     {6, 7, 8, 9, 10}, 5},
    {"2D Analysis*Product of Inertia Units=%.30s           ", "Rel Con Xy*Rel Cnt Xy*  ", {11, 12}, 2},
    {"2D Analysis*Principal Axes/Moments Units=%.30s          ", "Xp(X)*Xp(Y)*Yp(X)*Yp(Y)*About Xp*About Yp*  ",
     {16, 17, 19, 20, 22, 23}, 6},
    {"2D Analysis*Radius of Gyration Units=%.30s           ", "Rel Con X*Rel Con Y*Rel Cent X*Rel Cent Y*Polar*",
     {24, 25, 26, 27, 28}, 5},
    {"2D Analysis*Circle Size Units=%.30s           ", "Diameter*Center XC*Center YC*   ", {29, 30, 31}, 3},
};
constexpr const char* kMomentLabels = "Rel Con X*Rel Con Y*Rel Con Z*Rel Cent X*Rel Cent Y*Rel Cent Z*Spherical*";
// The order must follow the first six items of the menu in sp420. The principal axes screen uses
// all twelve slots: nine axis components, then three moments.
constexpr Screen kSolidScreens[] = {
    {"Area/Volume/Mass    %.9s/%.11s          ", "Area*Volume*Mass*", {0, 1, 2}, 3},
    {"Center of Mass      %.9s/%.11s*First Moments        ", "Xcbar*Ycbar*Zcbar*Mom XC*Mom YC*Mom ZC*",
     {3, 4, 5, 6, 7, 8}, 6},
    {"Moments of Inertia  %.9s/%.11s*Construct, Centroidal    ", kMomentLabels, {9, 10, 11, 12, 13, 14, 15}, 7},
    {"Prods of Inertia    %.9s/%.11s*Construct, Centroidal    ",
     "Rel Con Yz*Rel Con Xz*Rel Con Xy*Rel Cnt Yz*Rel Cnt Xz*Rel Cnt Xy*", {16, 17, 18, 19, 20, 21}, 6},
    {"Principal Axes      %.9s/%.11s*Principal Moments    ",
     "Xp(X)*Xp(Y)*Xp(Z)*Yp(X)*Yp(Y)*Yp(Z)*Zp(X)*Zp(Y)*Zp(Z)*About Xp*About Yp*About Zp*",
     {22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33}, 12},
    {"Radius of Gyration  %.9s/%.11s*Construct, Centroidal    ", kMomentLabels, {34, 35, 36, 37, 38, 39, 40}, 7},
};

// Shows a screen's values of `record`; the response.
int show_screen(const Screen& screen, const double* record, const C_MSG_s& title) {
    // The menu gets a copy, so whatever is typed over a value on the screen never reaches the
    // record.
    double values[12] = {};
    for (int i = 0; i < screen.count; ++i) values[i] = record[screen.positions[static_cast<std::size_t>(i)]];
    return value_menu(title, screen.labels, values);
}

// Creates the objects the designer toggles on, on OK only; the response.
int create_model_objects(const char* title, const char* items, const double centroid[3], const double axes[9]) {
    int chosen = 0;
    const int response = toggle_menu(C_MSG_title(title), items, &chosen);
    // Translates toggle positions into the bits of sp422: the first toggle (1) becomes 2 for the
    // centroid, the second (2) becomes 4 for the axes. With both on, chosen is 3 and bits is 6.
    const int bits = (chosen & 1 ? 2 : 0) | (chosen & 2 ? 4 : 0), create = 1;
    if (response == kOk) sp422(&bits, &create, centroid, axes);
    return response;
}

// The principal axes in the work coordinate system: `components` (three
// rows) times the work matrix.
void work_axes(const double components[9], double product[9]) {
    double matrix[9];
    std::copy(acom.wcs, acom.wcs + 9, matrix);
    MTX3_multiply(components, matrix, product);
}

// Bits 6 is centroid plus axes, and mode 0 makes sp422 show them without creating objects.
void show_temporarily(const double centroid[3], const double axes[9]) {
    const int both = 6, temporary = 0;
    sp422(&both, &temporary, centroid, axes);
}

}  // namespace

// Loops between the option menu and one screen at a time. Back, Cancel or the alternative answer
// at the menu ends it, and so does Cancel on a screen; any other answer from a screen leads back
// to the menu.
void sp410(int* response) {
    if (response == nullptr) return;
    UnitTexts texts;
    for (;;) {
        // A working copy is essential because the unit conversion changes its argument in place.
        // Converting mascom.area2d itself would apply the factors again on each pass.
        double record[MASS_2D_RECORD_COUNT];
        std::copy(std::begin(mascom.area2d), std::end(mascom.area2d), record);
        // The centroid and axes come from the unconverted record, so they must be computed before
        // modl_ui_conv_curve_data runs. A planar section lies at zero height in work coordinates.
        const double work[3] = {record[2], record[3], 0.0};
        double centroid[3], product[9], axes[9];
        map12(work, centroid);
        work_axes(record + 13, product);
        // The second and third rows are the axes in the plane; the third axis is their cross product.
        std::copy(product + 3, product + 9, axes);
        // The cross product of first and second axis completes a right-handed set. For (1,0,0) and
        // (0,1,0) it gives (0,0,1).
        axes[6] = axes[1] * axes[5] - axes[2] * axes[4];
        axes[7] = axes[2] * axes[3] - axes[0] * axes[5];
        axes[8] = axes[0] * axes[4] - axes[1] * axes[3];
        show_temporarily(centroid, axes);
        texts.fetch();
        const int item = choice_menu(formatted_title("2D Analysis*Choose option Units=%.30s          ", texts.length()),
                                     "Perimeter/Area*Centroid/1st Moment*Moments of Inertia*Product of Inertia*"
                                     "Principal Axes/Moments*Radius of Gyration*Circle Size*Create Centroid/Axes*"
                                     "List All*",
                                     0, 0);
        std::copy(std::begin(mascom.area2d), std::end(mascom.area2d), record);
        modl_ui_conv_curve_data(record, 0, 0.0, 0);
        // Menu items are numbered from kFirstItem, above all the plain responses, so this one test
        // catches every answer that is not an item.
        if (item <= kAlternative) {
            *response = item;
            return;
        }
        // Indexes 0 to 6 select a screen, 7 creates objects and the remaining item, List All,
        // prints the converted record.
        const int index = item - kFirstItem;
        int answer = kOk;
        if (index < static_cast<int>(std::size(kAreaScreens))) {
            const Screen& screen = kAreaScreens[index];
            answer = show_screen(screen, record, formatted_title(screen.title, texts.length()));
        } else if (index == 7) {
            answer = create_model_objects("2D Analysis*Model Properties", "Model Centroid*Model Principal Axes*",
                                          centroid, axes);
        } else {
            modl_ui_info_areapr_ftn(record);
        }
        if (answer == kCancel) {
            *response = kCancel;
            return;
        }
    }
}

// Works like sp410 on the solid record, but derives the centroid and axes once before the loop.
// They come from the host's unconverted values: the centroid from position 3, the three axis rows
// from position 22.
void sp420(int* response) {
    if (response == nullptr) return;
    const double* solid = mascom3d.record;
    double centroid[3], axes[9];
    map12(solid + 3, centroid);
    work_axes(solid + 22, axes);
    show_temporarily(centroid, axes);
    UnitTexts texts;
    // The listing expects error estimates beside the results. This handler has none to pass on, so
    // it hands over zeros.
    const double no_errors[MASS_ERROR_COUNT] = {};
    for (;;) {
        texts.fetch();
        int item = choice_menu(formatted_title("3D Analysis         %.9s/%.11s          ", texts.mass(), texts.length()),
                               "Area/Volume/Mass*Centroid/1St Mom*Moments of Inertia*Prods of Inertia*"
                               "Princ Axes/Moments*Radius of Gyration*Create Cent/Axes*List All*",
                               0, 0);
        double record[MASS_RESULT_COUNT];
        std::copy(solid, solid + MASS_RESULT_COUNT, record);
        const double a = MODL_ui_get_units_convert(1), m = MODL_ui_get_units_convert(2);
        // Density is mass over length cubed, so it scales by m / a^3. With a = 10 and m = 2, a
        // density of 500 becomes 2 * 500 / 1000 = 1. A zero length factor leaves the density
        // unconverted instead of dividing by zero.
        modl_ui_conv_curve_data(record, 1, a != 0 ? m * mascom.density / (a * a * a) : mascom.density,
                                mascom.solid_type);
        if (item >= kBack && item <= kAlternative) {
            *response = item;
            return;
        }
        // The eight items end at 12. An answer outside the known range is logged and then treated
        // as the first item, which keeps the table index below valid.
        if (item < kBack || item > 12) {
            ERROR_internal("sp420", __LINE__, "Unexpected value %d", item);
            item = kFirstItem;
        }
        const int index = item - kFirstItem;
        int answer = kOk;
        if (index < static_cast<int>(std::size(kSolidScreens))) {
            const Screen& screen = kSolidScreens[index];
            answer = show_screen(screen, record, formatted_title(screen.title, texts.mass(), texts.length()));
        } else if (index == 6) {
            answer = create_model_objects("Model Properties", "Model Centroid*Model Princ Axes*", centroid, axes);
        } else {
            MODL_ui_info_masspr(record, no_errors);
        }
        if (answer == kCancel) {
            *response = kCancel;
            return;
        }
    }
}

// Shows the solid properties, then in mode 3 lets Back lead to reselecting the faces of a
// sheet-bounded volume or thin shell. A Back that remains is turned into kAlternative, so the
// caller never receives Back. Both outputs get the same answer.
void s409(int* response, int* mode, int* second_response) {
    if (response == nullptr || mode == nullptr || second_response == nullptr) return;
    int answer = 0;
    sp420(&answer);
    if (*mode == 3 && answer == kBack && mascom.solid_type >= 4) s405(&answer);
    if (answer == kBack) answer = kAlternative;
    *response = *second_response = answer;
}

// Fills mascom3d.faces from an interactive selection and repeats until at least one face is kept,
// Cancel is given or nothing is selected. Cancel or an empty selection on the first pass leaves
// the earlier face list untouched.
void sp310(int* solid_type, int* response) {
    if (solid_type == nullptr || response == nullptr) return;
    DSS_ATTN_clear_all();
    *solid_type = mascom.solid_type;
    b120();
    b125();
    b1271(72);  // faces (the classic surface types)
    const C_MSG_s cue = C_MSG_title("Sel Boundary Surfaces");
    const int limit = MASCOM_FACE_CAPACITY;
    for (;;) {
        b102(&cue, 513, &limit, response);
        if (*response == kCancel) return;
        if (acom.selection_count == 0) {
            *response = kBack;
            return;
        }
        mascom3d.face_count = 0;
        for (int i = 0; i < acom.selection_count; ++i) {
            const tag_t object = acom.selection[i];
            int type = 0, subtype = 0;
            const bool face = RM_ask_entity_type_and_subtype(object, &type, &subtype) == 0 &&
                              type == ENTITY_TYPE_SOLID && subtype == ENTITY_SUBTYPE_FACE;
            // The capacity is tested again although it was already given to the selection as its
            // limit, because writing past it would overrun mascom3d.faces. Objects that are not
            // faces, or do not fit, go to gt310 and are not stored.
            if (face && mascom3d.face_count < MASCOM_FACE_CAPACITY)
                mascom3d.faces[mascom3d.face_count++] = object;
            else
                gt310(object);
        }
        if (mascom3d.face_count > 0) return;
        const C_MSG_s only = C_MSG_title("Select Surfaces Only");
        gt112(&only);
    }
}

// Reports only Cancel or OK: an empty selection, which sp310 answers with Back, still ends as OK
// but without integration.
void s405(int* response) {
    if (response == nullptr) return;
    int solid_type = 0, answer = 0;
    sp310(&solid_type, &answer);
    if (answer == kCancel) {
        *response = kCancel;
        return;
    }
    if (answer == kOk && solid_type == kThinShell) sp320();
    *response = kOk;
}

// Sums the integrals of the faces that sp310 stored and writes them to mascom.area2d. The totals
// stay local until the end, so the shared array changes only once all faces are done.
void sp320() {
    double sums[SP322_INTEGRAL_COUNT] = {};
    for (int f = 0; f < mascom3d.face_count; ++f) {
        ABORT_abort_if_pending();
        const tag_t face = mascom3d.faces[f];
        double surface[32];
        int type = 0, patches[2] = {1, 1}, sign = 1;
        // A face whose surface data cannot be fetched adds nothing, and the others still count.
        if (e8009(face, surface, &type, patches) != 0) continue;
        es1618(face, &sign);
        const auto integrate = [&](int u, int v) {
            const int patch[2] = {u, v};
            double partial[SP322_INTEGRAL_COUNT] = {};
            if (sp322(&mascom.solid_type, &mascom.tolerance, surface, patch, partial) != 0) return;
            // The area counts whatever the face's orientation; the rest follow it.
            sums[0] += partial[0];
            // With sign -1, a partial result of 2 for the area and 3 for the next integral adds 2
            // to the first sum and subtracts 3 from the second.
            for (int k = 1; k < SP322_INTEGRAL_COUNT; ++k) sums[k] += sign * partial[k];
        };
        if (type != kPatchedSurface) {
            integrate(1, 1);
            continue;
        }
        for (int u = 1; u < patches[0]; ++u)
            for (int v = 1; v < patches[1]; ++v) {
                // The surface buffer must be set for this patch first, since integrate reads the
                // same buffer through its capture.
                e2421(surface, u, v);
                integrate(u, v);
            }
    }
    if (mascom.solid_type == kThinShell) {
        // A shell encloses no volume. Its other sums are plain surface integrals and need no
        // scaling.
        sums[1] = 0;
    } else {
        // Surface integrals of the divergence theorem.
        sums[1] /= 3;
        // The field r has divergence 3, x*r has 4x and x^2*r has 5x^2. Hence the volume takes a
        // third of its flux, first moments a quarter and second moments a fifth: a raw first
        // moment of 8 becomes 2.
        for (int k = 2; k <= 4; ++k) sums[k] *= 0.25;
        for (int k = 5; k < SP322_INTEGRAL_COUNT; ++k) sums[k] *= 0.2;
    }
    // Overwrites the start of the array that sp410 displays as its 2D record.
    std::copy(sums, sums + SP322_INTEGRAL_COUNT, mascom.area2d);
}

// The host calls the handlers through these pointers, so a changed parameter list must match the
// pointer type it registers.
void STUB_register_sp410() { STUB_register_sp410_fp(sp410); }
void STUB_register_s409() { STUB_register_s409_fp(s409); }
