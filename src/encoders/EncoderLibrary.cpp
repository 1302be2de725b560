#include "EncoderLibrary.h"

#include <dlfcn.h>

#include <utility>

#include "InstallLayout.h"
#include "Paths.h"
#include "SettingStore.h"

SharedLibrary::SharedLibrary(SharedLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)) {}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept {
    if (this != &other) {
        Unload();
        handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
}

SharedLibrary SharedLibrary::Open(const std::string& path) {
    // A library once opened stays in the process: the libraries it pulls in (FFmpeg's) keep
    // state that leaks on every unload, and an encoder runs once per track.
    return SharedLibrary(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE));
}

SharedLibrary SharedLibrary::OpenFirst(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        SharedLibrary library = Open(path);
        if (library.IsLoaded()) {
            return library;
        }
    }
    return {};
}

void SharedLibrary::Unload() {
    if (handle_ != nullptr) {
        dlclose(handle_);
        handle_ = nullptr;
    }
}

void* SharedLibrary::Symbol(const char* name) const {
    return handle_ != nullptr ? dlsym(handle_, name) : nullptr;
}

namespace {

std::string& InstalledDirectory() {
    static std::string directory = InstalledPluginDirectoryOf(ProgramDirectory());
    return directory;
}

}  // namespace

const std::string& InstalledPluginDirectory() {
    return InstalledDirectory();
}

void SetInstalledPluginDirectory(std::string directory) {
    InstalledDirectory() = std::move(directory);
}

std::vector<std::string> EncoderLibraryPaths(const std::string& fileName,
                                             const std::string& subFolder) {
    const std::string programDir = Settings().AppDirectory();
    std::vector<std::string> paths{JoinPath(programDir, fileName)};
    if (!subFolder.empty()) {
        paths.push_back(JoinPath(JoinPath(programDir, subFolder), fileName));
    }
    if (!InstalledPluginDirectory().empty()) {
        paths.push_back(JoinPath(InstalledPluginDirectory(), fileName));
    }
    return paths;
}
