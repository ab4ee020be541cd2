// File specifications of the stand-in: names in the session's file system
// (hxcore/file_root.h), with the host's length limit and its forbidden
// characters. Texts handed back come from the host allocator.
#include "hxcore/cfi.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "hxcore/file_root.h"
#include "hxcore/sm.h"
#include "standin/host_call.h"

namespace {

namespace fs = std::filesystem;

// The limit leaves out the terminator: 256 characters pass, 257 do not. Output buffers therefore
// hold CFI_MAX_SPEC + 1.
bool fits(const std::string& text) { return text.size() <= CFI_MAX_SPEC; }

// Copies the terminator too and checks no bounds, so callers must have passed the text, or the
// longer text it was cut from, through fits().
void copy_out(const std::string& text, char* out) { std::memcpy(out, text.c_str(), text.size() + 1); }

// Last step of the functions that answer with an allocated text. A null `out` is reported here as
// a bad name, which is why those callers only guard their early clearing of it.
int hand_back(const std::string& text, char** out) {
    if (out == nullptr) return CFI_ERR_BAD_NAME;
    *out = SM_string_copy(text.c_str());
    return 0;
}

// Characters no host file name may hold.
bool allowed_in_name(const std::string& name) {
    // "." and ".." stand for directories, so neither can be a file's own name.
    if (name.empty() || name == "." || name == "..") return false;
    // The unsigned type matters: as signed char, bytes from 0x80 up would be negative and fail the
    // control character test. That test also stops a zero byte before strchr, which would
    // otherwise match its own terminator.
    for (unsigned char c : name)
        if (c < 0x20 || std::strchr("*?\"<>|:", c) != nullptr) return false;
    return true;
}

// The position of the dot that starts the base name's extension, npos for
// none (a leading dot starts a hidden name, not an extension).
std::size_t extension_dot(const std::string& name) {
    const std::size_t slash = name.find_last_of('/');
    const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = name.find_last_of('.');
    // The dot must lie after the first character of the base name. In "asm/bolt.prt" the base
    // starts at 4 and the dot is at 8, so it counts; in "asm/.bolt" both are 4, and in "a.b/bolt"
    // the dot belongs to the folder, so both give npos.
    return dot == std::string::npos || dot <= base ? std::string::npos : dot;
}

struct TypeByExtension {
    const char* extension;
    int type;
};
// Extensions stand here without the dot and in lower case, because type_of lowers the name's
// extension before comparing. An upper-case entry would never match.
constexpr TypeByExtension file_types[] = {
    {"prt", CFI_TYPE_PART},  {"tif", CFI_TYPE_TIFF},  {"tiff", CFI_TYPE_TIFF},       {"jpg", CFI_TYPE_JPEG},
    {"jpeg", CFI_TYPE_JPEG}, {"cgm", CFI_TYPE_PICTURE}, {"png", CFI_TYPE_PNG}, {"bmp", CFI_TYPE_BITMAP},
};

// The folder test comes first, so a folder called "old.prt" is a folder and not a part. Otherwise
// the text of the name alone decides, and the file need not exist.
int type_of(const std::string& path) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) return CFI_TYPE_FOLDER;
    const std::size_t dot = extension_dot(path);
    if (dot == std::string::npos) return CFI_TYPE_UNKNOWN;
    // A trailing dot gives an empty extension, which matches no entry and ends as
    // CFI_TYPE_UNKNOWN.
    std::string ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const TypeByExtension& t : file_types)
        if (ext == t.extension) return t.type;
    return CFI_TYPE_UNKNOWN;
}

}  // namespace

int CFI_expand_filename(const char* name, int mode, char* out) {
    hx::HostCall call(HX_CALL_SITE(__func__), name, mode, out);
    // A programmed answer returns before the arguments are checked, and the code below, which
    // would fill the output, does not run. The other functions here follow the same pattern.
    if (call.programmed()) return call.result<int>();
    std::string path;
    if (out == nullptr) return CFI_ERR_BAD_NAME;
    if (int status = hx::files::resolve(name, &path); status != 0) return status;
    // The limit applies to the resolved path, so a short relative name can still fail when the
    // root folder's path is long.
    if (!fits(path)) return CFI_ERR_BAD_NAME;
    copy_out(path, out);
    return 0;
}

// Works on the text alone: nothing is resolved against the file system, and neither part has to
// exist.
int CFI_split_filespec(const char* spec, char* directory, char* base_name) {
    hx::HostCall call(HX_CALL_SITE(__func__), spec, directory, base_name);
    if (call.programmed()) return call.result<int>();
    if (spec == nullptr || directory == nullptr || base_name == nullptr) return CFI_ERR_BAD_NAME;
    std::string text = spec;
    // Checking the whole text is enough, since neither part can be longer than it.
    if (!fits(text)) return CFI_ERR_BAD_NAME;
    std::size_t slash = text.find_last_of('/');
    // A slash at position 0 is kept, so "/bolt.prt" gives "/" and not an empty directory, which
    // would read as a relative name. "asm/bolt.prt" gives "asm".
    std::string dir = slash == std::string::npos ? std::string() : text.substr(0, slash == 0 ? 1 : slash);
    std::string base = slash == std::string::npos ? text : text.substr(slash + 1);
    // Reached by "asm/" and by an empty text. Both buffers are still untouched at this point.
    if (base.empty()) return CFI_ERR_NO_BASE_NAME;
    copy_out(dir, directory);
    copy_out(base, base_name);
    return 0;
}

// `file_type` is recorded but adds no extension; the base name must already carry its own.
int CFI_merge_filespec(const char* directory, const char* base_name, int file_type, char* out) {
    hx::HostCall call(HX_CALL_SITE(__func__), directory, base_name, file_type, out);
    if (call.programmed()) return call.result<int>();
    if (directory == nullptr || base_name == nullptr || out == nullptr || base_name[0] == '\0') return CFI_ERR_BAD_NAME;
    std::string dir = directory;
    // Adds a separator only where one is missing: "asm" and "asm/" both give "asm/bolt.prt". An
    // empty directory gives the bare base name, without a leading slash that would make it
    // absolute.
    std::string text = dir.empty() ? std::string(base_name) : dir + (dir.back() == '/' ? "" : "/") + base_name;
    if (!fits(text)) return CFI_ERR_BAD_NAME;
    copy_out(text, out);
    return 0;
}

int CFI_validate_file_specification(const char* spec, int file_type) {
    hx::HostCall call(HX_CALL_SITE(__func__), spec, file_type);
    if (call.programmed()) return call.result<int>();
    std::string path;
    if (int status = hx::files::resolve(spec, &path); status != 0) return status;
    const fs::path p(path);
    // Only the last component is tested for forbidden characters here; the folder before it is
    // tested by its existence below.
    if (!allowed_in_name(p.filename().string())) return CFI_ERR_BAD_NAME;
    std::error_code ec;
    if (!fs::is_directory(p.parent_path(), ec)) return CFI_ERR_NO_DIRECTORY;
    return 0;
}

int CFI_get_simple_name(const char* spec, int file_type, char** name) {
    hx::HostCall call(HX_CALL_SITE(__func__), spec, file_type, name);
    if (call.programmed()) return call.result<int>();
    // Cleared before the name is resolved, so an error leaves null and not a stale pointer that
    // the caller might free.
    if (name) *name = nullptr;
    std::string path;
    if (int status = hx::files::resolve(spec, &path); status != 0) return status;
    return hand_back(fs::path(path).filename().string(), name);
}

int CFI_ask_directory(const char* spec, char** directory) {
    hx::HostCall call(HX_CALL_SITE(__func__), spec, directory);
    if (call.programmed()) return call.result<int>();
    if (directory) *directory = nullptr;
    std::string path;
    if (int status = hx::files::resolve(spec, &path); status != 0) return status;
    return hand_back(fs::path(path).parent_path().string(), directory);
}

int CFI_remove_extension(const char* name, int file_type, char** stripped) {
    hx::HostCall call(HX_CALL_SITE(__func__), name, file_type, stripped);
    if (call.programmed()) return call.result<int>();
    if (stripped) *stripped = nullptr;
    // The resolved path is not wanted, only the verdict on the name. The extension is then cut
    // from the text as given, so a relative name stays relative.
    if (int status = hx::files::resolve(name, nullptr); status != 0) return status;
    std::string text = name;
    if (std::size_t dot = extension_dot(text); dot != std::string::npos) text.erase(dot);
    return hand_back(text, stripped);
}

// `kind` is recorded but does not change the answer: the root folder serves for each kind.
int CFI_get_default_directory(int kind, char** directory) {
    hx::HostCall call(HX_CALL_SITE(__func__), kind, directory);
    if (call.programmed()) return call.result<int>();
    if (directory) *directory = nullptr;
    return hand_back(hx::files::root(), directory);
}

int CFI_delete_file(const char* spec, int file_type) {
    hx::HostCall call(HX_CALL_SITE(__func__), spec, file_type);
    if (call.programmed()) return call.result<int>();
    std::string path;
    if (int status = hx::files::resolve(spec, &path); status != 0) return status;
    std::error_code ec;
    // A folder is not a regular file, so it is answered like a missing one and is never removed.
    if (!fs::is_regular_file(path, ec)) return CFI_ERR_NO_FILE;
    // remove() gives false without an error when the file has vanished since the test above; that
    // too counts as CFI_ERR_ACCESS.
    return fs::remove(path, ec) && !ec ? 0 : CFI_ERR_ACCESS;
}

int CFI_get_file_type(const char* spec, int* type) {
    hx::HostCall call(HX_CALL_SITE(__func__), spec, type);
    if (call.programmed()) return call.result<int>();
    std::string path;
    if (int status = hx::files::resolve(spec, &path); status != 0) return status;
    if (type == nullptr) return CFI_ERR_BAD_NAME;
    *type = type_of(path);
    return 0;
}

int CFI_modify_file_protection(const char* spec, int owner, int mode, int flags) {
    hx::HostCall call(HX_CALL_SITE(__func__), spec, owner, mode, flags);
    if (call.programmed()) return call.result<int>();
    std::string path;
    if (int status = hx::files::resolve(spec, &path); status != 0) return status;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return CFI_ERR_NO_FILE;
    // `replace` sets the bits exactly instead of adding to the old ones. The mask drops anything
    // above the low nine: 0100644 becomes 0644.
    fs::permissions(path, static_cast<fs::perms>(mode & 0777), fs::perm_options::replace, ec);
    return ec ? CFI_ERR_ACCESS : 0;
}

// The return value is 0 even for a missing file or a null name; the finding is in `*status` alone.
int fm1500(const char* spec, int file_type, int* status) {
    hx::HostCall call(HX_CALL_SITE(__func__), spec, file_type, status);
    if (call.programmed()) return call.result<int>();
    bool exists = spec != nullptr && hx::files::exists(spec);
    if (status) *status = exists ? 0 : 1;
    return 0;
}

void fm1860(const FSPEC* folder, const int* file_type, const FNAME* name, FSPEC* file, int* status) {
    hx::HostCall call(HX_CALL_SITE(__func__), folder, file_type, name, file, status);
    if (call.programmed()) return;
    // Checks the length before any character is read, since it alone says where the text ends.
    const auto text_of = [](const FM_fixed_text_s* t, std::string* out) {
        if (t == nullptr || t->length < 0 || t->length > static_cast<int>(CFI_MAX_SPEC)) return false;
        out->assign(t->text, static_cast<std::size_t>(t->length));
        return true;
    };
    std::string directory, base;
    int code = CFI_ERR_BAD_NAME;
    // Zero-filled, so strlen below finds an end even if the merge returns without writing. It has
    // one character more than an FSPEC, for the terminator the merge adds.
    char merged[CFI_MAX_SPEC + 1] = {};
    // The merge opens a HostCall of its own, so an answer programmed for CFI_merge_filespec takes
    // effect here as well.
    if (file != nullptr && file_type != nullptr && text_of(folder, &directory) && text_of(name, &base))
        code = CFI_merge_filespec(directory.c_str(), base.c_str(), *file_type, merged);
    if (file != nullptr) {
        // At most CFI_MAX_SPEC characters, which fills `text` exactly with no terminator.
        // Characters beyond the length keep their old values, so readers must go by the length.
        file->length = code == 0 ? static_cast<int>(std::strlen(merged)) : 0;
        std::memcpy(file->text, merged, static_cast<std::size_t>(file->length));
    }
    if (status != nullptr) *status = code;
}

int fm1510(const char* spec, int value) { return hx::recorded<int>(HX_CALL_SITE(__func__), spec, value); }

int FUNAME(char* out, int kind, int use) {
    hx::HostCall call(HX_CALL_SITE(__func__), out, kind, use);
    if (call.programmed()) return call.result<int>();
    if (out == nullptr) return CFI_ERR_BAD_NAME;
    // The name depends only on the root, kind and use: kind 3 and use 1 end in "hx_funame_3_1" on
    // each call. No file is created.
    const std::string name = hx::files::root() + "/hx_funame_" + std::to_string(kind) + "_" + std::to_string(use);
    if (!fits(name)) return CFI_ERR_BAD_NAME;
    copy_out(name, out);
    return 0;
}

// Unlike fm1500, the finding is the return value itself.
int CFI_ask_file_exist(const char* spec) {
    hx::HostCall call(HX_CALL_SITE(__func__), spec);
    if (call.programmed()) return call.result<int>();
    return spec != nullptr && hx::files::exists(spec) ? 0 : 1;
}

int CFI_split_filespec(const char* spec, int file_type, char** directory) {
    hx::HostCall call(HX_CALL_SITE(__func__), spec, file_type, directory);
    // Cleared before the programmed answer is looked at, unlike in the functions above, so a
    // programmed error also leaves null.
    if (directory) *directory = nullptr;
    if (call.programmed()) return call.result<int>();
    if (spec == nullptr || directory == nullptr) return CFI_ERR_BAD_NAME;
    const std::string text = spec;
    // A name ending in a slash is CFI_ERR_BAD_NAME here, where the buffer form answers
    // CFI_ERR_NO_BASE_NAME.
    if (!fits(text) || text.empty() || text.back() == '/') return CFI_ERR_BAD_NAME;
    const std::size_t slash = text.find_last_of('/');
    return hand_back(slash == std::string::npos ? std::string() : text.substr(0, slash == 0 ? 1 : slash), directory);
}

int CFI_merge_filespec(const char* directory, const char* base_name, int file_type, char** out) {
    hx::HostCall call(HX_CALL_SITE(__func__), directory, base_name, file_type, out);
    // As in the allocating split, null is stored before a programmed answer can return.
    if (out) *out = nullptr;
    if (call.programmed()) return call.result<int>();
    if (directory == nullptr || base_name == nullptr || out == nullptr || base_name[0] == '\0') return CFI_ERR_BAD_NAME;
    const std::string dir = directory;
    const std::string text = dir.empty() ? std::string(base_name) : dir + (dir.back() == '/' ? "" : "/") + base_name;
    if (!fits(text)) return CFI_ERR_BAD_NAME;
    return hand_back(text, out);
}
