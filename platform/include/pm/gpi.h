/*
 * Declares drawing calls that work on a presentation space, named by its HPS handle. The handle
 * comes from GpiCreatePS, or from window calls such as WinBeginPaint, and carries the colours,
 * font, line widths and transforms that later drawing uses. So attributes are set before the text
 * or lines they should affect, and GpiSavePS with GpiRestorePS brackets temporary changes.
 */
#pragma once
// Graphics: presentation space attributes, text, lines, paths, page and transforms.

#include "pm/types.h"

constexpr LONG GPI_ERROR = 0;
constexpr LONG GPI_OK = 1;

// Colours.
constexpr LONG CLR_DEFAULT = -3;
constexpr LONG CLR_WHITE = -2;
constexpr LONG CLR_BLACK = -1;
constexpr LONG CLR_BACKGROUND = 0;
constexpr LONG CLR_BLUE = 1;
constexpr LONG CLR_RED = 2;
constexpr LONG CLR_PINK = 3;
constexpr LONG CLR_GREEN = 4;
constexpr LONG CLR_CYAN = 5;
constexpr LONG CLR_YELLOW = 6;
constexpr LONG CLR_NEUTRAL = 7;
constexpr LONG CLR_DARKGRAY = 8;
constexpr LONG CLR_DARKBLUE = 9;
constexpr LONG CLR_DARKRED = 10;
constexpr LONG CLR_DARKPINK = 11;
constexpr LONG CLR_DARKGREEN = 12;
constexpr LONG CLR_DARKCYAN = 13;
constexpr LONG CLR_BROWN = 14;

// Background mixes.
constexpr LONG BM_DEFAULT = 0;
constexpr LONG BM_OVERPAINT = 2;

// Presentation space units, types and association.
constexpr ULONG PU_ARBITRARY = 0x0004;
// The unit is one choice, not a flag to mix; it is then joined with type and association: PU_PELS
// | GPIT_MICRO | GPIA_ASSOC is 0x5008.
constexpr ULONG PU_PELS = 0x0008;
constexpr ULONG GPIT_MICRO = 0x1000;
constexpr ULONG GPIA_ASSOC = 0x4000;

// Fonts.
constexpr USHORT FATTR_FONTUSE_NOMIX = 0x0002;
constexpr USHORT FATTR_FONTUSE_OUTLINE = 0x0004;
constexpr USHORT FATTR_FONTUSE_TRANSFORMABLE = 0x0008;
constexpr USHORT FATTR_SEL_BOLD = 0x0020;
constexpr LONG FONT_MATCH = 2;
constexpr LONG FONT_DEFAULT = 1;
constexpr LONG LCID_DEFAULT = 0;

constexpr LONG CM_DEFAULT = 0;
constexpr LONG CM_MODE3 = 3;

// Text box points.
constexpr LONG TXTBOX_TOPLEFT = 0;
constexpr LONG TXTBOX_BOTTOMLEFT = 1;
constexpr LONG TXTBOX_TOPRIGHT = 2;
constexpr LONG TXTBOX_BOTTOMRIGHT = 3;
constexpr LONG TXTBOX_CONCAT = 4;
// One past the last index, so an array of this size holds the four corners and the concatenation
// point.
constexpr LONG TXTBOX_COUNT = 5;

// Lines.
constexpr FIXED LINEWIDTH_NORMAL = MAKEFIXED(1, 0);

// Transforms.
constexpr LONG TRANSFORM_REPLACE = 0;
constexpr LONG TRANSFORM_ADD = 1;
// If the current transform doubles x and the new one adds 10, TRANSFORM_ADD applies the new one
// last (3 becomes 16), TRANSFORM_PREEMPT first (3 becomes 26).
constexpr LONG TRANSFORM_PREEMPT = 2;

BOOL GpiSetBackMix(HPS hps, LONG lMixMode);
BOOL GpiSetBackColor(HPS hps, LONG lColor);
BOOL GpiSetColor(HPS hps, LONG lColor);
BOOL GpiErase(HPS hps);
LONG GpiSavePS(HPS hps);
BOOL GpiRestorePS(HPS hps, LONG lPSid);

// GpiSetCharSet later selects the font by the lLcid given here. FONT_DEFAULT is non-zero although
// no font matched, so a test for GPI_ERROR alone does not notice it.
LONG GpiCreateLogFont(HPS hps, const char* pName, LONG lLcid, const FATTRS* pfatAttrs);
BOOL GpiSetCharSet(HPS hps, LONG llcid);
BOOL GpiQueryFontMetrics(HPS hps, LONG lMetricsLength, PFONTMETRICS pfmMetrics);
LONG GpiCharStringAt(HPS hps, const POINTL* pptlPoint, LONG lCount, PCSZ pchString);
BOOL GpiQueryTextBox(HPS hps, LONG lCount1, PCSZ pchString, LONG lCount2, PPOINTL aptlPoints);
BOOL GpiSetCharBox(HPS hps, const SIZEF* psizfxBox);
BOOL GpiSetCharAngle(HPS hps, const GRADIENTL* pgradlAngle);
BOOL GpiSetCharMode(HPS hps, LONG lMode);

BOOL GpiMove(HPS hps, const POINTL* pptlPoint);
LONG GpiLine(HPS hps, const POINTL* pptlEndPoint);
LONG GpiPolyLine(HPS hps, LONG lCount, const POINTL* aptlPoints);
BOOL GpiBeginPath(HPS hps, LONG idPath);
BOOL GpiEndPath(HPS hps);
LONG GpiStrokePath(HPS hps, LONG idPath, ULONG flOptions);
BOOL GpiSetLineWidth(HPS hps, FIXED fxLineWidth);
// A plain width for stroked paths, whereas GpiSetLineWidth takes a FIXED multiple of the normal
// line width.
BOOL GpiSetLineWidthGeom(HPS hps, LONG lLineWidth);

BOOL GpiSetPS(HPS hps, const SIZEL* psizlsize, ULONG flOptions);
BOOL GpiSetPageViewport(HPS hps, const RECTL* prclViewport);
// The pels of the device a presentation space draws on, per device unit of its page viewport (two on a
// window's image at a scale of 2; one on paper and in vector files, whose unit is 1/96 inch), as a FIXED.
BOOL GpiQueryDevicePels(HPS hps, PFIXED pfxPels);
BOOL GpiRotate(HPS hps, PMATRIXLF pmatlfArray, LONG lOptions, FIXED fxAngle, const POINTL* pptlCenter);
BOOL GpiScale(HPS hps, PMATRIXLF pmatlfArray, LONG lOptions, const FIXED* afxScale, const POINTL* pptlCenter);
// GpiRotate and GpiScale only change the caller's matrix; drawing is unaffected until the matrix
// is passed here.
BOOL GpiSetModelTransformMatrix(HPS hps, LONG lCount, const MATRIXLF* pmatlfArray, LONG lOptions);

HPS GpiCreatePS(HAB hab, HDC hdc, const SIZEL* psizlSize, ULONG flOptions);
BOOL GpiDestroyPS(HPS hps);
