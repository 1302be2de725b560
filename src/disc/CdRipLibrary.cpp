#include "CdRipLibrary.h"

#include "CdioRipLibrary.h"

namespace {

std::atomic<CdRipLibrary*> g_installed{nullptr};

CdioRipLibrary& DefaultLibrary() {
    static CdioRipLibrary library;
    return library;
}

}  // namespace

CdRipLibrary& TheCdRipLibrary() {
    CdRipLibrary* installed = g_installed.load();
    return installed != nullptr ? *installed : DefaultLibrary();
}

CdRipLibrary* SetCdRipLibrary(CdRipLibrary* library) {
    return g_installed.exchange(library);
}
