// Decoding of preview pictures for the user-defined feature library.
#include "hxmodel/udfs_picture.h"

#include <string>

#include "hxcore/file_root.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"

// Turns a picture file name into a path and hands it to hx::picture::decode along with the
// caller's pointer. A programmed answer returns before the argument checks and the decoding. The
// two decoders differ in when they prepend a folder: this one goes by the form of the name, the
// library one by whether the file exists.
int UDFS_decode_cgm(const char* file, const char* directory, VISED_cgm_t** picture) {
    hx::HostCall call(HX_CALL_SITE(__func__), file, directory, picture);
    if (call.programmed()) return call.result<int>();
    if (file == nullptr || picture == nullptr) return VISED_ERR_BAD_ARGUMENT;
    std::string path = file;
    // Only a forward slash counts as naming a folder: "a.cgm" with "lib" becomes "lib/a.cgm",
    // "x/a.cgm" stays.
    if (directory != nullptr && directory[0] != '\0' && path.find('/') == std::string::npos)
        path = std::string(directory) + "/" + path;
    return hx::picture::decode(path.c_str(), picture);
}

int UDFS_decode_cgm_from_library(const char* preview_file, const char* library, VISED_cgm_t** picture) {
    hx::HostCall call(HX_CALL_SITE(__func__), preview_file, library, picture);
    if (call.programmed()) return call.result<int>();
    if (preview_file == nullptr || picture == nullptr) return VISED_ERR_BAD_ARGUMENT;
    std::string file = preview_file;
    // An existing file wins over the library's; otherwise "x/a.cgm" with "lib" becomes
    // "lib/x/a.cgm".
    if (library != nullptr && library[0] != '\0' && !hx::files::exists(file)) file = std::string(library) + "/" + file;
    return hx::picture::decode(file.c_str(), picture);
}

void UDFS_free_cgm_data(VISED_cgm_t* picture) {
    hx::HostCall call(HX_CALL_SITE(__func__), picture);
    hx::picture::free_decoded(picture);
}

const hx::GivesBack UDFS_free_cgm_data_gives_back{"UDFS_free_cgm_data"};

int UI_PREV_generate_udf_preview(tag_t part) { return hx::recorded<int>(HX_CALL_SITE(__func__), part); }
