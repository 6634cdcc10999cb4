// GPI calls on presentation spaces: attributes, save stack, text, lines, paths,
// page set-up and model transforms. Devices only draw what this works out.

#include "core/gpi/PresentationSpace.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "core/base/Backend.h"
#include "core/base/Handles.h"
#include "core/gpi/DeviceContext.h"
#include "core/gpi/DrawnArea.h"
#include "core/win/UpdateRegion.h"
#include "core/win/Windows.h"
#include "pm/win.h"

namespace platform {
namespace {

// Holds the presentation spaces and carries out the GPI calls on them. A call finds its space by
// handle, changes the state or draws, and a drawing call resolves the device afresh, builds the
// transforms and hands the device world coordinates with them. After drawing on a window, the
// touched area goes to the backend so that the image is shown. Path calls must come in order:
// begin, moves and lines, end, stroke. A missing device is not an error for drawing calls, which
// still update the state and report success.
HandleTable<PresentationSpace> spaces;

// One of window and dc is null in both callers, and DeviceOf relies on that to choose where the
// space draws.
PresentationSpace& NewPs(HWND window, HDC dc) {
    PresentationSpace& ps = spaces.Add();
    ps.window = window;
    ps.dc = dc;
    return ps;
}

// A window's image changed in the device pels area() gives: the backend shows them. Other devices
// show nothing, so their areas are never worked out.
template <typename Area>
void Updated(PresentationSpace& ps, Area area) {
    if (!ps.window) return;
    RECTL changed = area();
    if (!EmptyRect(changed)) GetBackend().ClientUpdate(ps.window, changed);
}

// Frames and menus count as well as client windows, so a space can be obtained for each of the
// three.
bool WindowExists(HWND hwnd) {
    return core::FindClient(hwnd) || core::FindFrame(hwnd) || core::FindMenu(hwnd);
}

double Clamp(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Runs a change on a presentation space; FALSE for a handle that names none.
template <typename F>
BOOL Change(HPS hps, F&& change) {
    PresentationSpace* ps = FindPs(hps);
    if (!ps) return FALSE;
    // The change sees the state but not the space around it, so it cannot disturb the save stack
    // or a path being built. Setters that may refuse their argument look up the space themselves
    // instead.
    change(ps->state);
    return TRUE;
}

}  // namespace

PresentationSpace* FindPs(HPS hps) { return spaces.Find(hps); }
bool ReleasePs(HPS hps) { return spaces.Erase(hps); }

// Looked up on each use and not kept, because a window can go away and a printer context gains its
// device after the space was made. Callers must handle null.
Device* DeviceOf(PresentationSpace& ps) {
    if (ps.window) return WindowExists(ps.window) ? GetBackend().ClientDevice(ps.window) : nullptr;
    if (ps.dc) return DcDevice(ps.dc);
    return nullptr;
}

// Pels without a viewport map one to one. Pels with a viewport are shifted to its lower left
// corner and not scaled. Other units stretch the page over the viewport, or over the whole device
// when none is set: a page 11000 wide on a device 1100 wide gives a factor of 0.1.
Affine PageToDevice(PresentationSpace& ps) {
    const PsState& s = ps.state;
    if (s.units == PU_PELS && !s.viewportSet) return Affine{};
    RECTL vp = s.viewport;
    if (!s.viewportSet) {
        Device* d = DeviceOf(ps);
        vp = RECTL{0, 0, d ? static_cast<LONG>(d->Width()) : 0, d ? static_cast<LONG>(d->Height()) : 0};
    }
    Affine a;
    if (s.units == PU_PELS) {
        a.x0 = vp.xLeft;
        a.y0 = vp.yBottom;
        return a;
    }
    a.xx = (static_cast<double>(vp.xRight) - vp.xLeft) / s.page.cx;
    a.yy = (static_cast<double>(vp.yTop) - vp.yBottom) / s.page.cy;
    a.x0 = vp.xLeft;
    a.y0 = vp.yBottom;
    return a;
}

// The model transform applies first and the page mapping second; swapping them would scale the
// model's translation wrongly.
Affine WorldToDevice(PresentationSpace& ps) { return PageToDevice(ps).After(FromMatrix(ps.state.model)); }

FATTRS CurrentFont(const PresentationSpace& ps) {
    auto it = ps.state.fonts.find(ps.state.charSet);
    if (ps.state.charSet != LCID_DEFAULT && it != ps.state.fonts.end()) return it->second;
    // The default font has an empty face name and cells 8 wide and 16 high. A selected id that is
    // not in the font table ends here too.
    FATTRS f{};
    f.usRecordLength = sizeof(FATTRS);
    f.lMaxBaselineExt = 16;
    f.lAveCharWidth = 8;
    return f;
}

HPS NewWindowPs(HWND hwnd) { return NewPs(hwnd, NULLHANDLE).handle; }

}  // namespace platform

using namespace platform;

HPS WinGetPS(HWND hwnd) {
    if (!WindowExists(hwnd)) return NULLHANDLE;
    return NewWindowPs(hwnd);
}

BOOL WinReleasePS(HPS hps) { return ReleasePs(hps) ? TRUE : FALSE; }

HPS GpiCreatePS(HAB, HDC hdc, const SIZEL* size, ULONG options) {
    // A device context without a device yet (a printer before its document) still takes a space.
    if (!FindDc(hdc)) return NULLHANDLE;
    PresentationSpace& ps = NewPs(NULLHANDLE, hdc);
    // Without a size the space keeps its defaults, pels and an empty page, which PageToDevice
    // never divides by while the units are pels.
    if (size) {
        ps.state.page = *size;
        ps.state.units = (options & PU_ARBITRARY) ? PU_ARBITRARY : PU_PELS;
    }
    return ps.handle;
}

BOOL GpiDestroyPS(HPS hps) { return ReleasePs(hps) ? TRUE : FALSE; }

BOOL GpiSetBackMix(HPS hps, LONG mix) {
    return Change(hps, [&](PsState& s) { s.backMix = mix; });
}

BOOL GpiSetBackColor(HPS hps, LONG color) {
    return Change(hps, [&](PsState& s) { s.backColor = color; });
}

BOOL GpiSetColor(HPS hps, LONG color) {
    return Change(hps, [&](PsState& s) { s.color = color; });
}

BOOL GpiErase(HPS hps) {
    PresentationSpace* ps = FindPs(hps);
    if (!ps) return FALSE;
    if (Device* d = DeviceOf(*ps)) {
        d->Erase(ps->state.backColor);
        Updated(*ps, [&] { return WholeArea(*d); });
    }
    return TRUE;
}

// The returned id is the new depth of the stack, so the first save gives 1. The path being built
// lies outside the state and is not saved.
LONG GpiSavePS(HPS hps) {
    PresentationSpace* ps = FindPs(hps);
    if (!ps) return GPI_ERROR;
    ps->saved.push_back(ps->state);
    return static_cast<LONG>(ps->saved.size());
}

BOOL GpiRestorePS(HPS hps, LONG id) {
    PresentationSpace* ps = FindPs(hps);
    if (!ps || ps->saved.empty()) return FALSE;
    LONG depth = static_cast<LONG>(ps->saved.size());
    LONG target = id > 0 ? id : depth + id + 1;  // a negative id counts back from the newest save
    // With three saves, -1 becomes 3 and -3 becomes 1. An id of 0 becomes 4, beyond the depth, and
    // is refused.
    if (target < 1 || target > depth) return FALSE;
    ps->state = ps->saved[target - 1];
    // Drops the restored entry and those saved after it, so their ids no longer work. Restoring 2
    // of 3 leaves one save, and the next save gets id 2 again.
    ps->saved.resize(target - 1);
    return TRUE;
}

LONG GpiCreateLogFont(HPS hps, const char*, LONG lcid, const FATTRS* attrs) {
    PresentationSpace* ps = FindPs(hps);
    // Ids outside 1 to 254 are refused with a value below FONT_DEFAULT, distinct from the success
    // result.
    if (!ps || !attrs || lcid < 1 || lcid > 254) return FONT_DEFAULT - 1;
    FATTRS f = *attrs;
    // Ends the face name even if the caller filled the whole array. Storing under an id in use
    // replaces that font, and if it is the selected one, the next text already uses it.
    f.szFacename[FACESIZE - 1] = 0;
    ps->state.fonts[lcid] = f;
    return FONT_MATCH;
}

BOOL GpiSetCharSet(HPS hps, LONG lcid) {
    PresentationSpace* ps = FindPs(hps);
    if (!ps) return FALSE;
    // A font must be created before it can be selected; the default id needs no entry in the
    // table.
    if (lcid != LCID_DEFAULT && !ps->state.fonts.count(lcid)) return FALSE;
    ps->state.charSet = lcid;
    return TRUE;
}

BOOL GpiQueryFontMetrics(HPS hps, LONG length, PFONTMETRICS out) {
    PresentationSpace* ps = FindPs(hps);
    if (!ps || !out || length <= 0) return FALSE;
    // Zeroed first, so a field the backend leaves alone reads as 0.
    FONTMETRICS m{};
    GetBackend().FontMetrics(CurrentFont(*ps), m);
    // A caller may pass a length shorter than the structure and gets just the leading bytes; a
    // longer one copies no more than the structure holds.
    std::memcpy(out, &m, std::min<std::size_t>(static_cast<std::size_t>(length), sizeof m));
    return TRUE;
}

LONG GpiCharStringAt(HPS hps, const POINTL* at, LONG count, PCSZ chars) {
    PresentationSpace* ps = FindPs(hps);
    if (!ps || !at || !chars || count < 0) return GPI_ERROR;
    // The position moves to the start of the text even for an empty string, and it is not advanced
    // by the width of the text.
    ps->state.current = *at;
    if (count == 0) return GPI_OK;
    TextRun run;
    run.font = CurrentFont(*ps);
    // Takes exactly count bytes and does not stop at a zero byte, so the caller's buffer must hold
    // that many.
    run.text.assign(chars, static_cast<std::size_t>(count));
    run.at = *at;
    run.toDevice = WorldToDevice(*ps);
    run.pageToDevice = PageToDevice(*ps);
    run.box = ps->state.charBox;
    run.angle = ps->state.charAngle;
    run.mode = ps->state.charMode;
    run.color = ps->state.color;
    run.opaque = ps->state.backMix == BM_OVERPAINT;
    run.backColor = ps->state.backColor;
    if (Device* d = DeviceOf(*ps)) {
        d->Text(run);
        Updated(*ps, [&] { return TextArea(*d, run); });
    }
    return GPI_OK;
}

BOOL GpiQueryTextBox(HPS hps, LONG count, PCSZ chars, LONG points, PPOINTL out) {
    PresentationSpace* ps = FindPs(hps);
    if (!ps || !out || count < 0 || points < 0) return FALSE;
    // Null text is measured as an empty string, whatever the count.
    std::string text(chars ? chars : "", chars ? static_cast<std::size_t>(count) : 0);
    TextMeasure m = GetBackend().MeasureText(CurrentFont(*ps), ps->state.charBox, text);
    // Offsets from the start of the text: top left, bottom left, top right, bottom right, then the
    // point where following text would begin. A caller asking for fewer points gets the first
    // ones.
    double pts[TXTBOX_COUNT][2] = {
        {0, m.ascent}, {0, -m.descent}, {m.advance, m.ascent}, {m.advance, -m.descent}, {m.advance, 0}};
    // Turned with the character angle, as the text is drawn.
    double ax = ps->state.charAngle.x, ay = ps->state.charAngle.y;
    double len = std::hypot(ax, ay);
    // Dividing by the length makes the angle a pure direction. An angle of (0, 1) gives c = 0 and
    // s = 1, so an advance of 50 turns from (50, 0) into (0, 50).
    double c = len > 0 ? ax / len : 1, s = len > 0 ? ay / len : 0;
    for (LONG i = 0; i < points && i < TXTBOX_COUNT; ++i) {
        double x = pts[i][0] * c - pts[i][1] * s, y = pts[i][0] * s + pts[i][1] * c;
        out[i] = POINTL{static_cast<LONG>(std::lround(Clamp(x, -2e9, 2e9))),
                        static_cast<LONG>(std::lround(Clamp(y, -2e9, 2e9)))};
    }
    return TRUE;
}

BOOL GpiSetCharBox(HPS hps, const SIZEF* box) {
    PresentationSpace* ps = FindPs(hps);
    if (!ps || !box) return FALSE;
    ps->state.charBox = *box;
    return TRUE;
}

BOOL GpiSetCharAngle(HPS hps, const GRADIENTL* angle) {
    PresentationSpace* ps = FindPs(hps);
    if (!ps || !angle) return FALSE;
    // A zero vector has no direction, so it is stored as the horizontal default.
    ps->state.charAngle = (angle->x == 0 && angle->y == 0) ? GRADIENTL{1, 0} : *angle;
    return TRUE;
}

BOOL GpiSetCharMode(HPS hps, LONG mode) {
    return Change(hps, [&](PsState& s) { s.charMode = mode; });
}

BOOL GpiMove(HPS hps, const POINTL* pt) {
    PresentationSpace* ps = FindPs(hps);
    if (!ps || !pt) return FALSE;
    ps->state.current = *pt;
    // Within a path a move opens a new figure with this one point; if no line follows, the stroke
    // skips it.
    if (ps->inPath) ps->figures.push_back({*pt});
    return TRUE;
}

LONG GpiLine(HPS hps, const POINTL* pt) {
    PresentationSpace* ps = FindPs(hps);
    if (!ps || !pt) return GPI_ERROR;
    if (ps->inPath) {
        // A path begun without a move starts its first figure at the current position.
        if (ps->figures.empty()) ps->figures.push_back({ps->state.current});
        ps->figures.back().push_back(*pt);
    } else if (Device* d = DeviceOf(*ps)) {
        Affine world = WorldToDevice(*ps);
        d->Line(world, ps->state.current, *pt, ps->state.color);
        Updated(*ps, [&] { return LineArea(*d, world, ps->state.current, *pt); });
    }
    // Must follow the drawing, since both the line and its changed area read the old position as
    // their start.
    ps->state.current = *pt;
    return GPI_OK;
}

LONG GpiPolyLine(HPS hps, LONG count, const POINTL* pts) {
    PresentationSpace* ps = FindPs(hps);
    if (!ps || !pts || count < 0) return GPI_ERROR;
    // The first segment starts at the current position, so count points give count segments. Going
    // through GpiLine, they join an open path instead of being drawn at once.
    for (LONG i = 0; i < count; ++i) GpiLine(hps, &pts[i]);
    return GPI_OK;
}

BOOL GpiBeginPath(HPS hps, LONG id) {
    PresentationSpace* ps = FindPs(hps);
    // Path 1 is the single path a space has, and paths do not nest. A successful begin discards
    // figures that were ended but never stroked.
    if (!ps || id != 1 || ps->inPath) return FALSE;
    ps->inPath = true;
    ps->figures.clear();
    return TRUE;
}

BOOL GpiEndPath(HPS hps) {
    PresentationSpace* ps = FindPs(hps);
    if (!ps || !ps->inPath) return FALSE;
    // The figures stay in the space until they are stroked or another path begins.
    ps->inPath = false;
    return TRUE;
}

LONG GpiStrokePath(HPS hps, LONG id, ULONG) {
    PresentationSpace* ps = FindPs(hps);
    if (!ps || id != 1 || ps->inPath) return GPI_ERROR;
    if (Device* d = DeviceOf(*ps)) {
        // The points were kept in world coordinates, so the transforms, width and colour in force
        // now apply, not those set while the path was built.
        Affine world = WorldToDevice(*ps), page = PageToDevice(*ps);
        for (const auto& figure : ps->figures)
            if (figure.size() >= 2)
                d->StrokePath(world, page, figure, ps->state.geometricWidth, ps->state.color);
        // The figures' areas are joined into one update for the window. With no figure of two
        // points the area stays empty and nothing is shown.
        Updated(*ps, [&] {
            RECTL changed{0, 0, 0, 0};
            for (const auto& figure : ps->figures)
                if (figure.size() >= 2)
                    changed = UnionRect(changed, PathArea(*d, world, page, figure, ps->state.geometricWidth));
            return changed;
        });
    }
    // A stroke uses the path up, even when there was no device to draw on.
    ps->figures.clear();
    return GPI_OK;
}

BOOL GpiSetLineWidth(HPS hps, FIXED width) {
    return Change(hps, [&](PsState& s) { s.cosmeticWidth = width; });
}

BOOL GpiSetLineWidthGeom(HPS hps, LONG width) {
    PresentationSpace* ps = FindPs(hps);
    if (!ps || width < 0) return FALSE;
    ps->state.geometricWidth = width;
    return TRUE;
}

BOOL GpiSetPS(HPS hps, const SIZEL* size, ULONG options) {
    PresentationSpace* ps = FindPs(hps);
    if (!ps || !size) return FALSE;
    ps->state.page = *size;
    ps->state.units = (options & PU_ARBITRARY) ? PU_ARBITRARY : PU_PELS;
    // A new page drops the viewport, so the mapping covers the whole device again; the model
    // transform stays.
    ps->state.viewportSet = false;
    return TRUE;
}

BOOL GpiSetPageViewport(HPS hps, const RECTL* vp) {
    PresentationSpace* ps = FindPs(hps);
    if (!ps || !vp) return FALSE;
    ps->state.viewport = *vp;
    ps->state.viewportSet = true;
    return TRUE;
}

BOOL GpiQueryDevicePels(HPS hps, PFIXED pels) {
    PresentationSpace* ps = FindPs(hps);
    if (!ps || !pels) return FALSE;
    Device* d = DeviceOf(*ps);
    // The result is 16.16 fixed point: a ratio of 1.5 gives 98304. No device, or a ratio not above
    // 0, counts as 1, and the clamp keeps the result between 1 and the top of the FIXED range.
    const double ratio = d ? d->PelsPerUnit() : 1;
    *pels = static_cast<FIXED>(std::lround(Clamp(ratio > 0 ? ratio : 1, 1.0 / 65536, 32767.0) * 65536.0));
    return TRUE;
}

namespace {

// Multiplies a world-to-page matrix: result = first then second.
MATRIXLF Combine(const MATRIXLF& first, const MATRIXLF& second) {
    // After applies its argument first, hence the reversed order here.
    Affine a = FromMatrix(second).After(FromMatrix(first));
    auto fx = [](double v) { return static_cast<FIXED>(std::lround(v * 65536.0)); };
    auto lg = [](double v) { return static_cast<LONG>(std::lround(Clamp(v, -2147483648.0, 2147483647.0))); };
    MATRIXLF m{};
    // MATRIXLF multiplies row vectors, x' = x * M11 + y * M21 + M31, so the off-diagonal terms
    // trade places with those of Affine.
    m.fxM11 = fx(a.xx);
    m.fxM12 = fx(a.yx);
    m.fxM21 = fx(a.xy);
    m.fxM22 = fx(a.yy);
    m.lM31 = lg(a.x0);
    m.lM32 = lg(a.y0);
    m.lM33 = 1;
    return m;
}

// If the target doubles and the change shifts by 10, adding sends 5 to 20, since the target acts
// first, while preempting sends it to 30. Other option values leave the target as it is.
void ApplyTransform(MATRIXLF& target, const MATRIXLF& change, LONG options) {
    if (options == TRANSFORM_REPLACE)
        target = change;
    else if (options == TRANSFORM_ADD)
        target = Combine(target, change);
    else if (options == TRANSFORM_PREEMPT)
        target = Combine(change, target);
}

}  // namespace

BOOL GpiRotate(HPS, PMATRIXLF m, LONG options, FIXED angle, const POINTL* centre) {
    if (!m) return FALSE;
    double degrees = FixedToDouble(angle);
    double c, s;
    // Exact at multiples of a quarter turn.
    double quarter = degrees / 90.0;
    if (quarter == std::floor(quarter)) {
        static const double cs[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        // The remainder of a negative number is negative in C++, so 4 is added: -90 degrees gives
        // -1, then index 3, cosine 0 and sine -1.
        long q = ((static_cast<long>(quarter) % 4) + 4) % 4;
        c = cs[q][0];
        s = cs[q][1];
    } else {
        c = std::cos(degrees * std::numbers::pi / 180.0);
        s = std::sin(degrees * std::numbers::pi / 180.0);
    }
    double cx = centre ? centre->x : 0, cy = centre ? centre->y : 0;
    MATRIXLF r{};
    r.fxM11 = static_cast<FIXED>(std::lround(c * 65536));
    r.fxM12 = static_cast<FIXED>(std::lround(s * 65536));
    r.fxM21 = static_cast<FIXED>(std::lround(-s * 65536));
    r.fxM22 = static_cast<FIXED>(std::lround(c * 65536));
    // The translation keeps the centre in place. A quarter turn about (100, 0) gives a shift of
    // (100, -100), which sends (100, 0) back to itself.
    r.lM31 = static_cast<LONG>(std::lround(cx - c * cx + s * cy));
    r.lM32 = static_cast<LONG>(std::lround(cy - s * cx - c * cy));
    r.lM33 = 1;
    ApplyTransform(*m, r, options);
    return TRUE;
}

BOOL GpiScale(HPS, PMATRIXLF m, LONG options, const FIXED* scale, const POINTL* centre) {
    if (!m || !scale) return FALSE;
    double sx = FixedToDouble(scale[0]), sy = FixedToDouble(scale[1]);
    double cx = centre ? centre->x : 0, cy = centre ? centre->y : 0;
    MATRIXLF r{};
    r.fxM11 = scale[0];
    r.fxM22 = scale[1];
    // Keeps the centre fixed: doubling about 100 shifts by -100, so 100 goes to 200 and back to
    // 100.
    r.lM31 = static_cast<LONG>(std::lround(cx - sx * cx));
    r.lM32 = static_cast<LONG>(std::lround(cy - sy * cy));
    r.lM33 = 1;
    ApplyTransform(*m, r, options);
    return TRUE;
}

BOOL GpiSetModelTransformMatrix(HPS hps, LONG count, const MATRIXLF* m, LONG options) {
    PresentationSpace* ps = FindPs(hps);
    if (!ps || !m || count < 0 || count > 9) return FALSE;
    MATRIXLF full = ps->state.model;
    if (options == TRANSFORM_REPLACE) full = IdentityMatrix();
    MATRIXLF given = IdentityMatrix();
    // The caller may give just the leading elements in the order of the structure's fields; the
    // rest come from the identity, and a count of 0 means the identity itself.
    std::memcpy(&given, m, static_cast<std::size_t>(count) * sizeof(LONG));
    ApplyTransform(full, given, options);
    ps->state.model = full;
    // The device is given the combined matrix, not the change, so it need not know the option.
    if (Device* d = DeviceOf(*ps)) d->ModelTransformSet(ps->state.model);
    return TRUE;
}
