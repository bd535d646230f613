// GIO only: its headers and Qt's keywords do not mix, so no Qt here.
#include "platform/launch.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

namespace karven::platform {
namespace {

struct GObjectRelease {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using GPtr = std::unique_ptr<T, GObjectRelease>;

struct GErrorRelease {
    void operator()(GError* error) const { g_error_free(error); }
};

// In the started process, before it runs the program: a session of its
// own, so that it does not end with the editor's terminal.
void detach(gpointer) {
    setsid();
}

// Without G_SPAWN_DO_NOT_REAP_CHILD GLib starts the program from an
// intermediate child that ends at once: nothing is left to wait for.
constexpr GSpawnFlags kSpawnFlags = G_SPAWN_STDIN_FROM_DEV_NULL;

bool isOwnProgram(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

LaunchResult runProgramFile(const std::string& path) {
    // The program gets its own path as its argument.
    char* argv[] = {const_cast<char*>(path.c_str()), const_cast<char*>(path.c_str()), nullptr};
    GError* error = nullptr;
    const gboolean started =
        g_spawn_async(nullptr, argv, nullptr, kSpawnFlags, detach, nullptr, nullptr, &error);
    std::unique_ptr<GError, GErrorRelease> release(error);
    return started ? LaunchResult::Started : LaunchResult::StartFailed;
}

LaunchResult runWith(GAppInfo* program, GFile* file) {
    std::unique_ptr<char, decltype(&g_free)> uri(g_file_get_uri(file), g_free);
    GList uris{uri.get(), nullptr, nullptr};
    GError* error = nullptr;
    // The program's command line comes from its .desktop file; GIO puts the
    // path in as one argument (or its URI, as the file asks) and spawns it
    // directly.
    const gboolean started = G_IS_DESKTOP_APP_INFO(program)
                                 ? g_desktop_app_info_launch_uris_as_manager(
                                       G_DESKTOP_APP_INFO(program), &uris, nullptr,
                                       static_cast<GSpawnFlags>(kSpawnFlags | G_SPAWN_SEARCH_PATH),
                                       detach, nullptr, nullptr, nullptr, &error)
                                 : g_app_info_launch_uris(program, &uris, nullptr, &error);
    std::unique_ptr<GError, GErrorRelease> release(error);
    return started ? LaunchResult::Started : LaunchResult::StartFailed;
}

// The desktop's default application for the type of the file at `path`.
struct Lookup {
    LaunchResult result = LaunchResult::LookupFailed;  // when there is no program
    GPtr<GFile> file;
    GPtr<GAppInfo> program;
};

Lookup lookUp(const std::string& path) {
    Lookup found;
    if (path.empty()) return found;
    found.file.reset(g_file_new_for_path(path.c_str()));
    GPtr<GFileInfo> info(g_file_query_info(
        found.file.get(), G_FILE_ATTRIBUTE_STANDARD_TYPE "," G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE,
        G_FILE_QUERY_INFO_NONE, nullptr, nullptr));
    if (!info || g_file_info_get_file_type(info.get()) == G_FILE_TYPE_DIRECTORY) return found;
    const char* type = g_file_info_get_content_type(info.get());
    if (type == nullptr) return found;
    found.program.reset(g_app_info_get_default_for_type(type, FALSE));
    if (!found.program) found.result = LaunchResult::NoAssociation;
    return found;
}

}  // namespace

LaunchResult launchAssociated(std::string_view name) {
    if (name.empty()) return LaunchResult::LookupFailed;
    const std::string path(name);
    if (isOwnProgram(path)) return runProgramFile(path);
    const Lookup found = lookUp(path);
    if (!found.program) return found.result;
    return runWith(found.program.get(), found.file.get());
}

Association defaultApplicationFor(std::string_view name) {
    const Lookup found = lookUp(std::string(name));
    if (!found.program)
        return {found.result == LaunchResult::NoAssociation ? AssociationLookup::NoAssociation
                                                            : AssociationLookup::Failed,
                {}};
    const char* program = g_app_info_get_executable(found.program.get());
    return {AssociationLookup::Found, program ? program : ""};
}

}  // namespace karven::platform
