// The real files of this platform, behind the program's file seam.
#pragma once

#ifdef _WIN32
#include "platform/windows_disk.h"
#else
#include "platform/posix_disk.h"
#endif

namespace korvane {

#ifdef _WIN32
using SystemDisk = WindowsDisk;
#else
using SystemDisk = PosixDisk;
#endif

}  // namespace korvane
