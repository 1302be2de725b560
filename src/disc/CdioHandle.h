// An open libcdio drive or disc image that closes itself, and the libcdio driver a path needs.
#pragma once

#include <cdio/cdio.h>

#include <memory>
#include <string>

struct CdioCloser {
    void operator()(CdIo_t* cdio) const { cdio_destroy(cdio); }
};
using CdioHandle = std::unique_ptr<CdIo_t, CdioCloser>;

// The image driver for a .cue, .toc or .nrg file (any case of the extension), else DRIVER_DEVICE.
driver_id_t CdioDriverFor(const std::string& path);

// Opens `path` with `driver`; null when libcdio cannot open it.
CdioHandle OpenCdio(const std::string& path, driver_id_t driver);
// Opens `path` with the driver its name calls for.
CdioHandle OpenCdio(const std::string& path);
