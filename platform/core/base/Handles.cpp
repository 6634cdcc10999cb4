/*
 * Numbers handles upward from 0x100 in one sequence for all callers.
 */
#include "core/base/Handles.h"

namespace platform {
namespace {
LHANDLE nextHandle = 0x100;
}

LHANDLE NewHandle() { return nextHandle++; }

}  // namespace platform
