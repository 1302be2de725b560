// Loading the encoder libraries at run time: a dlopen handle that releases itself, and the places
// an encoder library is looked for. A library once loaded stays in the process until it exits;
// releasing a handle only drops the reference.
#pragma once

#include <string>
#include <vector>

class SharedLibrary {
public:
    SharedLibrary() = default;
    ~SharedLibrary() { Unload(); }
    SharedLibrary(SharedLibrary&& other) noexcept;
    SharedLibrary& operator=(SharedLibrary&& other) noexcept;
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Loads the library at `path` (a path with a '/', or a bare name for the system's search).
    static SharedLibrary Open(const std::string& path);
    // The first of `paths` that loads; an unloaded library when none does.
    static SharedLibrary OpenFirst(const std::vector<std::string>& paths);

    bool IsLoaded() const { return handle_ != nullptr; }
    void Unload();

    // The address of an exported symbol, null when missing or not loaded.
    void* Symbol(const char* name) const;
    template <class Function>
    Function Find(const char* name) const {
        return reinterpret_cast<Function>(Symbol(name));
    }

private:
    explicit SharedLibrary(void* handle) : handle_(handle) {}

    void* handle_ = nullptr;
};

// Where an encoder library `fileName` is looked for, in this order: the program directory, its
// sub-folder `subFolder` (skipped when empty), the installed plugin directory (skipped when
// empty).
std::vector<std::string> EncoderLibraryPaths(const std::string& fileName,
                                             const std::string& subFolder);

// The installed plugin directory searched last. Tests point it elsewhere ("" leaves it out).
const std::string& InstalledPluginDirectory();
void SetInstalledPluginDirectory(std::string directory);
