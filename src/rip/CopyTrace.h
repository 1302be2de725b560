// The rip job's trace, written while the switch DebugCopyDlg is set. Private to the job's files.
#pragma once

#include "DebugLog.h"

#define COPY_TRACE(...) QTRACE(Debug().copyDlg, __VA_ARGS__)
