#pragma once
// Presentation spaces: the GPI state each one holds and how it maps onto its device.

#include <map>
#include <vector>

#include "core/base/Device.h"
#include "core/base/Geometry.h"
#include "pm/gpi.h"

namespace platform {

// Everything a presentation space holds; GpiSavePS saves it whole.
struct PsState {
    SIZEL page{0, 0};
    ULONG units = PU_PELS;
    RECTL viewport{0, 0, 0, 0};
    bool viewportSet = false;
    MATRIXLF model = IdentityMatrix();
    POINTL current{0, 0};
    LONG color = CLR_DEFAULT;
    LONG backColor = CLR_DEFAULT;
    LONG backMix = BM_DEFAULT;
    FIXED cosmeticWidth = LINEWIDTH_NORMAL;
    LONG geometricWidth = 1;
    std::map<LONG, FATTRS> fonts;
    LONG charSet = LCID_DEFAULT;
    SIZEF charBox{MAKEFIXED(12, 0), MAKEFIXED(12, 0)};
    GRADIENTL charAngle{1, 0};
    LONG charMode = CM_DEFAULT;
};

struct PresentationSpace {
    HPS handle = NULLHANDLE;
    HWND window = NULLHANDLE;     // a window's presentation space draws into its image
    HDC dc = NULLHANDLE;          // a device context's presentation space draws on its device
    bool cachedPaint = false;     // handed out by WinBeginPaint
    RECTL paintRect{0, 0, 0, 0};  // what WinBeginPaint validated, shown again at WinEndPaint
    PsState state;
    std::vector<PsState> saved;
    bool inPath = false;
    std::vector<std::vector<POINTL>> figures;
};

PresentationSpace* FindPs(HPS hps);
// A presentation space of a window's image.
HPS NewWindowPs(HWND hwnd);
bool ReleasePs(HPS hps);
// The device a device context draws on, or null while it has none (before a document starts).
Device* DcDevice(HDC hdc);
// The device a presentation space draws on now, or null.
Device* DeviceOf(PresentationSpace& ps);
Affine PageToDevice(PresentationSpace& ps);
Affine WorldToDevice(PresentationSpace& ps);
// The font in force: the selected logical font, or the default font.
FATTRS CurrentFont(const PresentationSpace& ps);

}  // namespace platform
