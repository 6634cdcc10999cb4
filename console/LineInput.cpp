#include "console/LineInput.h"

#include <algorithm>
#include <string>

#include "console/Console.h"
#include "shared/Shared.h"

String255 EditText;
std::int16_t EditPos = 0;
std::int16_t EditLength = 0;
bool InsertMode = false;

namespace {

constexpr std::int16_t MaxLine = 255;

// Virtual keys pressed during this input. A release acts only when its press came
// here too: the release of the key that ended a plot display must not edit, or
// (Esc) finish, the next line.
bool PressedHere[256];
constexpr LONG InsertCursorHeight = 4;

// The prompt's earlier lines during this input, which of them is on the row (Size(): none, the line being
// typed), and that line as it stood when Up first took it off the row.
LineHistory* Recall = nullptr;
std::size_t Recalled = 0;
std::string Draft;

LONG Pitch() { return ConsoleMetrics.lAveCharWidth; }

// The cursor stands 2 pels below the input row's baseline, at the cursor's column.
LONG CursorX() { return (CursorCol - 1) * Pitch(); }
LONG CursorY() { return TextPos.y - 2; }
void PlaceCursor() { WinCreateCursor(ClientWindow, CursorX(), CursorY(), 0, 0, CURSOR_SETPOS, nullptr); }

// Draws text in the input row from the given 1-based column, overpainting its cells.
void DrawAt(int column, const std::string& text) {
    if (text.empty()) return;
    POINTL at{(column - 1) * Pitch(), TextPos.y};
    GpiCharStringAt(ClientPS, &at, static_cast<LONG>(text.size()), text.data());
}

void Printable(std::string& line, char c) {
    if (EditPos == MaxLine) {
        LineDone = true;
        return;
    }
    if (InsertMode) {
        // A full line takes no more characters: the one typed is dropped.
        if (EditLength == MaxLine) return;
        int column = CursorCol;
        line.insert(line.begin() + EditPos, c);
        DrawAt(column, line.substr(EditPos));
        ++EditPos;
        ++EditLength;
        ++CursorCol;
    } else {
        int column = CursorCol;
        if (EditPos < static_cast<std::int16_t>(line.size()))
            line[EditPos] = c;
        else
            line.push_back(c);
        DrawAt(column, std::string(1, c));
        ++EditPos;
        ++CursorCol;
        if (EditPos > EditLength) EditLength = EditPos;
    }
}

}  // namespace

char TypedChar(char c) {
    if (c == '\t') return ' ';
    return static_cast<unsigned char>(c) >= 0x20 && c != 0x7F ? c : '\0';
}

namespace {

// The clipboard's text up to its first line end, each character as if typed (TypedChar), and a line that
// ends on the way takes no more.
void Paste(std::string& line) {
    if (!WinOpenClipbrd(AnchorBlock)) return;
    const auto* data = static_cast<const char*>(WinQueryClipbrdData(AnchorBlock, CF_TEXT));
    std::string text = data ? data : "";
    WinCloseClipbrd(AnchorBlock);
    for (char c : text) {
        if (c == '\r' || c == '\n' || LineDone) break;
        if (const char typed = TypedChar(c)) Printable(line, typed);
    }
}

bool IsPasteKey(USHORT flags, MPARAM mp2) {
    USHORT ch = SHORT1FROMMP(mp2) & 0xFF;
    return (flags & KC_CTRL) && !(flags & (KC_CHAR | KC_KEYUP | KC_ALT)) && (ch == 'v' || ch == 'V');
}

void Backspace(std::string& line) {
    if (EditPos < 1) return;
    line.erase(EditPos - 1, 1);
    --EditPos;
    --EditLength;
    --CursorCol;
    DrawAt(CursorCol, line.substr(EditPos) + " ");
}

// Puts another line on the input row in place of the one there, the cursor after it: it is drawn from
// column 1, with blanks over what is left of the longer line it replaces.
void ShowLine(std::string& line, const std::string& other) {
    const std::size_t cells = std::max(line.size(), other.size());
    line = other;
    EditLength = EditPos = static_cast<std::int16_t>(line.size());
    CursorCol = static_cast<std::int16_t>(EditPos + 1);
    DrawAt(1, line + std::string(cells - line.size(), ' '));
}

// Up (step -1) brings back the line read before the one shown, Down (+1) the one after it, and past the
// newest the line being typed; at either end nothing happens.
void RecallLine(std::string& line, int step) {
    if (!Recall) return;
    const std::size_t size = Recall->Size();
    if (step < 0 ? Recalled == 0 : Recalled >= size) return;
    if (Recalled == size) Draft = line;
    Recalled = step < 0 ? Recalled - 1 : Recalled + 1;
    ShowLine(line, Recalled == size ? Draft : Recall->At(Recalled).Str());
}

// Acts on a released virtual key; reports whether it was the Insert key.
bool VirtualKey(std::string& line, unsigned key) {
    switch (key) {
        case VK_ESC:
            line.clear();
            EditPos = 0;
            EditLength = 0;
            CursorCol = 1;
            DrawAt(1, std::string(80, ' '));
            LineDone = true;
            break;
        case VK_END:
            EditPos = EditLength;
            CursorCol = static_cast<std::int16_t>(EditLength + 1);
            break;
        case VK_HOME:
            EditPos = 0;
            CursorCol = 1;
            break;
        case VK_LEFT:
            if (EditPos > 0) {
                --EditPos;
                --CursorCol;
            }
            break;
        case VK_RIGHT:
            if (EditPos < MaxLine) {
                ++EditPos;
                ++CursorCol;
                if (EditPos > EditLength) {
                    line.push_back(' ');
                    EditLength = EditPos;
                }
            }
            break;
        case VK_UP:
            RecallLine(line, -1);
            break;
        case VK_DOWN:
            RecallLine(line, +1);
            break;
        case VK_INSERT:
            InsertMode = !InsertMode;
            return true;
        case VK_DELETE:
            if (EditPos < EditLength) {
                line.erase(EditPos, 1);
                --EditLength;
                DrawAt(CursorCol, line.substr(EditPos) + " ");
            }
            break;
        default:
            break;
    }
    return false;
}

}  // namespace

void ReadLine(String255& text, LineHistory* recall) {
    TextPos = POINTL{0, ClientHeight - CellHeight * (CursorRow + 1)};
    EditText = "";
    EditPos = 0;
    EditLength = 0;
    Recall = recall;
    Recalled = recall ? recall->Size() : 0;
    Draft.clear();
    for (bool& p : PressedHere) p = false;
    LineDone = false;
    InputActive = true;
    WinCreateCursor(ClientWindow, 0, TextPos.y - 2, CellWidth, 0, CURSOR_FLASH, nullptr);
    WinShowCursor(ClientWindow, TRUE);
    CursorShown = true;
    while (WinGetMsg(AnchorBlock, &QueueMessage, NULLHANDLE, 0, 0)) {
        WinDispatchMsg(AnchorBlock, &QueueMessage);
        if (LineDone) break;
    }
    WinDestroyCursor(ClientWindow);
    CursorShown = false;
    InputActive = false;
    text = EditText;
    if (Recall) Recall->Keep(text);
    Recall = nullptr;
    CursorCol = 1;
    ++CursorRow;
    if (CursorRow > 24) CursorRow -= 24;
}

void ConsoleKey(MPARAM mp1, MPARAM mp2) {
    WinShowCursor(ClientWindow, FALSE);
    USHORT flags = SHORT1FROMMP(mp1);
    std::string line = EditText.Str();
    bool insertKey = false;
    unsigned virtualKey = SHORT2FROMMP(mp2) & 0xFF;
    bool pressedHere = PressedHere[virtualKey];
    if (flags & KC_VIRTUALKEY) PressedHere[virtualKey] = !(flags & KC_KEYUP);
    if (flags & KC_CHAR) {
        auto c = static_cast<unsigned char>(SHORT1FROMMP(mp2) & 0xFF);
        if (c >= 0x20)
            Printable(line, static_cast<char>(c));
        else if (c == 0x0D)
            LineDone = true;
        else if (c == 0x08)
            Backspace(line);
    } else if ((flags & KC_VIRTUALKEY) && (flags & KC_KEYUP) && pressedHere) {
        insertKey = VirtualKey(line, virtualKey);
    } else if (IsPasteKey(flags, mp2)) {
        Paste(line);
    }
    if (insertKey)
        WinCreateCursor(ClientWindow, CursorX(), CursorY(), Pitch(), InsertMode ? InsertCursorHeight : 0,
                        CURSOR_FLASH, nullptr);
    else
        PlaceCursor();
    WinShowCursor(ClientWindow, TRUE);
    EditText = line;
    EditText.SetLength(static_cast<std::size_t>(EditLength));
}

void EchoLine() {
    DrawAt(1, EditText.Str());
    PlaceCursor();
}

String255 TrimSpaces(String255 text) {
    std::string_view v = text.View();
    std::size_t first = v.find_first_not_of(' ');
    if (first == std::string_view::npos) return String255("");
    std::size_t last = v.find_last_not_of(' ');
    return String255(v.substr(first, last - first + 1));
}
