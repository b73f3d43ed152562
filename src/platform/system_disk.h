// The real files of this platform, behind the program's file seam.
#pragma once

#include "platform/posix_disk.h"

namespace korvane {

using SystemDisk = PosixDisk;

}  // namespace korvane
