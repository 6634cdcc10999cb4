// Colour indexes: fixed values, never the desktop theme's.

#include "core/base/Device.h"
#include "pm/gpi.h"

namespace platform {

// The components run from 0 to 1. The background flag matters just for CLR_DEFAULT and for indexes
// not listed here: they give white behind a drawing and black in it. A named colour is the same in
// both roles.
Rgb ColorRgb(LONG color, bool background) {
    switch (color) {
        case CLR_DEFAULT:
            return background ? Rgb{1, 1, 1} : Rgb{0, 0, 0};
        case CLR_WHITE:
        // CLR_BACKGROUND is white even when it is asked for as a foreground colour.
        case CLR_BACKGROUND:
            return Rgb{1, 1, 1};
        case CLR_BLACK:
        // CLR_NEUTRAL is black even when it is asked for as a background colour.
        case CLR_NEUTRAL:
            return Rgb{0, 0, 0};
        case CLR_BLUE:
            return Rgb{0, 0, 1};
        case CLR_RED:
            return Rgb{1, 0, 0};
        case CLR_PINK:
            return Rgb{1, 0, 1};
        case CLR_GREEN:
            return Rgb{0, 1, 0};
        case CLR_CYAN:
            return Rgb{0, 1, 1};
        case CLR_YELLOW:
            return Rgb{1, 1, 0};
        // From here on the dark colours are their bright partners at half strength: CLR_DARKCYAN
        // is {0, 0.5, 0.5} against {0, 1, 1} for CLR_CYAN.
        case CLR_DARKGRAY:
            return Rgb{0.5, 0.5, 0.5};
        case CLR_DARKBLUE:
            return Rgb{0, 0, 0.5};
        case CLR_DARKRED:
            return Rgb{0.5, 0, 0};
        case CLR_DARKPINK:
            return Rgb{0.5, 0, 0.5};
        case CLR_DARKGREEN:
            return Rgb{0, 0.5, 0};
        case CLR_DARKCYAN:
            return Rgb{0, 0.5, 0.5};
        // Brown fills the place of a dark yellow, half of {1, 1, 0}.
        case CLR_BROWN:
            return Rgb{0.5, 0.5, 0};
        // An unknown index draws as CLR_DEFAULT does; keep the two cases alike, because ColorName
        // also reports such an index as CLR_DEFAULT.
        default:
            return background ? Rgb{1, 1, 1} : Rgb{0, 0, 0};
    }
}

// Returns string literals, so the caller frees nothing and may keep the pointer. Indexes that draw
// alike keep separate names here, such as CLR_WHITE and CLR_BACKGROUND.
const char* ColorName(LONG color) {
    switch (color) {
        case CLR_DEFAULT:
            return "CLR_DEFAULT";
        case CLR_WHITE:
            return "CLR_WHITE";
        case CLR_BLACK:
            return "CLR_BLACK";
        case CLR_BACKGROUND:
            return "CLR_BACKGROUND";
        case CLR_BLUE:
            return "CLR_BLUE";
        case CLR_RED:
            return "CLR_RED";
        case CLR_PINK:
            return "CLR_PINK";
        case CLR_GREEN:
            return "CLR_GREEN";
        case CLR_CYAN:
            return "CLR_CYAN";
        case CLR_YELLOW:
            return "CLR_YELLOW";
        case CLR_NEUTRAL:
            return "CLR_NEUTRAL";
        case CLR_DARKGRAY:
            return "CLR_DARKGRAY";
        case CLR_DARKBLUE:
            return "CLR_DARKBLUE";
        case CLR_DARKRED:
            return "CLR_DARKRED";
        case CLR_DARKPINK:
            return "CLR_DARKPINK";
        case CLR_DARKGREEN:
            return "CLR_DARKGREEN";
        case CLR_DARKCYAN:
            return "CLR_DARKCYAN";
        case CLR_BROWN:
            return "CLR_BROWN";
        default:
            return "CLR_DEFAULT";
    }
}

}  // namespace platform
