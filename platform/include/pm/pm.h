#pragma once
// The whole face of the platform.

#include "pm/dev.h"
#include "pm/dos.h"
#include "pm/gpi.h"
#include "pm/prf.h"
#include "pm/types.h"
#include "pm/win.h"
