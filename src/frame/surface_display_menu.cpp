// Surface Display Parameters: a classic menu whose entries toggle the
// display switches of a surface or open the grid-curve and translucency
// sub-menus. The menu will not close while the surface would show nothing:
// one of grid, sem or boundary display (or silhouette, where offered) must
// stay on.
#include "frame/surface_display_menu.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "hxdialog/gt.h"

namespace {

// Answers of the classic menus.
enum Answer { BACK = 1, CANCEL = 2, OK = 3, ALTERNATIVE = 4, FIRST_ENTRY = 5 };
// Entries of the main menu, as answers.
enum Entry { SEM = 5, BOUNDARY = 6, GRID = 7, TRANSLUCENCY = 8, SILHOUETTE = 9 };

constexpr int kLabelWidth = 20;           // field width of the item labels
constexpr int kSphericalType = 18;        // surface type codes that name the grid directions
constexpr int kCylindricalType = 17;
constexpr const char* kOnOff[] = {"Off", "On"};
constexpr const char* kTranslucency[] = {"Opaque", "25%", "50%", "75%"};

struct Item {
    const char* label;
    const char* value;  // null: no value shown
};

std::string padded(const char* label, const char* value) {
    char text[64];
    std::snprintf(text, sizeof text, "%-*s%s", kLabelWidth, label, value ? value : "");
    return text;
}

// The main menu's entries, values filled from the settings; surfaces above
// type 18 have no silhouette entry.
std::string menu_entries(const ACOM_s& s, int surface_type) {
    const Item items[] = {
        {"Sem Display", kOnOff[s.sem_display != 0]},
        {"Boundary Display", kOnOff[s.boundary_display != 0]},
        {"Grid Display", nullptr},
        {"Translucency", kTranslucency[std::clamp(s.translucency, 1, 4) - 1]},
        {"Silhouette Display", kOnOff[s.silhouette_display != 0]},
    };
    const int count = surface_type > kSphericalType ? 4 : 5;
    std::string text;
    for (int i = 0; i < count; ++i) text += padded(items[i].label, items[i].value) + "*";
    return text;
}

const char* grid_labels(int surface_type) {
    if (surface_type > kSphericalType) return "U Grid*V Grid*";
    if (surface_type == kSphericalType) return "Latitude*Longitude*";
    if (surface_type == kCylindricalType) return "Circular*Linear*";
    return "Linear*Circular*";
}

// The grid sub-menu: true when it returns to the main menu, false when the
// whole menu is to end with *response.
bool grid_menu(ACOM_s& s, int surface_type, int* response) {
    C_MSG_s title = C_MSG_title("Enter No. Grid Curves");
    C_MSG_s labels = C_MSG_entries(grid_labels(surface_type));
    int option = 0;
    gt116(&title, &labels, &option, response, s.grid_curves);
    switch (*response) {
    case OK:
    case FIRST_ENTRY:
        s.grid_curves[0] = std::max(s.grid_curves[0], 0);
        s.grid_curves[1] = std::max(s.grid_curves[1], 0);
        return true;
    case CANCEL:
    case ALTERNATIVE: return false;
    default: return true;
    }
}

// The translucency sub-menu, answered like the grid sub-menu.
bool translucency_menu(ACOM_s& s, int* response) {
    C_MSG_s title = C_MSG_title("Translucency Status");
    C_MSG_s entries = C_MSG_entries("Opaque*25% Translucent*50% Translucent*75% Translucent*");
    int default_item = std::clamp(s.translucency, 1, 4);
    int flags = 0;
    gt101(&title, &entries, &default_item, &flags, response);
    if (*response == CANCEL) return false;
    if (*response >= FIRST_ENTRY && *response <= FIRST_ENTRY + 3) s.translucency = *response - FIRST_ENTRY + 1;
    return true;
}

// Whether the settings leave the surface visible; otherwise says why.
bool may_close(const ACOM_s& s, int surface_type) {
    if (s.sem_display || s.grid_curves[0] || s.grid_curves[1] || s.boundary_display) return true;
    if (surface_type >= kSphericalType + 1) {
        C_MSG_s cue = C_MSG_title("Must Use One of*Grid,Sem or Boundary Display");
        gt112(&cue);
        return false;
    }
    if (s.silhouette_display) return true;
    C_MSG_s cue = C_MSG_title("Must Use One of*Grid,Sem,Bndry or Sil Display");
    gt112(&cue);
    return false;
}

}  // namespace

ACOM_s* d7116(const int* surface_type, int* result) {
    ACOM_s& s = acom;
    const int type = surface_type ? *surface_type : 0;
    C_MSG_s title = C_MSG_title("Surface Display Parameters");
    int response = 0;
    for (;;) {
        C_MSG_s entries = C_MSG_entries(menu_entries(s, type).c_str());
        int default_item = 1, flags = 0;
        gt101(&title, &entries, &default_item, &flags, &response);
        bool leave = false;
        switch (response) {
        case SEM: s.sem_display = !s.sem_display; break;
        case BOUNDARY: s.boundary_display = !s.boundary_display; break;
        case GRID: leave = !grid_menu(s, type, &response); break;
        case TRANSLUCENCY: leave = !translucency_menu(s, &response); break;
        case SILHOUETTE:
            if (type <= kSphericalType) s.silhouette_display = !s.silhouette_display;
            break;
        default: leave = response >= BACK && response <= ALTERNATIVE;
        }
        if (leave && may_close(s, type)) break;
    }
    if (result) *result = std::min(response, 3);
    return &s;
}
