#pragma once
// A small model of the line editor, written from its action table: what each WM_CHAR does to the line, the
// cursor, the insert mode and the cells of the input row. Tests and fuzzers run it beside the program.

#include <algorithm>
#include <array>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "pm/win.h"

namespace model {

class Editor {
  public:
    static constexpr std::size_t Longest = 255;
    using Cells = std::map<LONG, unsigned char>;  // column → character

    std::string line;
    std::size_t pos = 0;  // characters before the cursor
    bool insert = false;  // survives from line to line
    bool done = false;
    Cells row;
    LONG cursorWidth = 0, cursorHeight = 0;  // 0: the nominal thickness

    // A new line: empty, the thin cursor one cell wide; the row as it shows now. earlier: the lines that Up
    // and Down bring back at this prompt, oldest first (none: those keys do nothing).
    void Begin(const Cells& shown, LONG cellWidth, const std::vector<std::string>* earlier = nullptr) {
        line.clear();
        pos = 0;
        done = false;
        down_.fill(false);
        row = shown;
        cursorWidth = cellWidth;
        cursorHeight = 0;
        earlier_ = earlier;
        recalled_ = earlier ? earlier->size() : 0;
        typed_.clear();
    }

    // One WM_CHAR: its two parameters as they are; pitch is the console's column width.
    void Event(ULONG mp1, ULONG mp2, LONG pitch) {
        const unsigned flags = mp1 & 0xFFFF, c = mp2 & 0xFF, key = (mp2 >> 16) & 0xFF;
        const bool wasDown = down_[key];
        if (flags & KC_VIRTUALKEY) down_[key] = !(flags & KC_KEYUP);
        if (flags & KC_CHAR) {
            if (c >= 0x20) {
                Printable(static_cast<char>(c));
            } else if (c == 0x0D) {
                done = true;
            } else if (c == 0x08 && pos >= 1) {
                line.erase(pos - 1, 1);
                --pos;
                Draw(pos + 1, line.substr(pos) + " ");
            }
        } else if ((flags & KC_VIRTUALKEY) && (flags & KC_KEYUP) && wasDown) {
            // A virtual key acts when it is released, once per press seen during this line.
            Released(key, pitch);
        }
    }

  private:
    void Draw(std::size_t column, const std::string& s) {
        for (std::size_t i = 0; i < s.size(); ++i)
            row[static_cast<LONG>(column + i)] = static_cast<unsigned char>(s[i]);
    }

    void Printable(char c) {
        if (pos == Longest) {
            done = true;
            return;
        }
        if (insert) {
            if (line.size() == Longest) return;  // a full line takes no more
            line.insert(pos, 1, c);
            Draw(pos + 1, line.substr(pos));
        } else {
            if (pos < line.size())
                line[pos] = c;
            else
                line += c;
            Draw(pos + 1, std::string(1, c));
        }
        ++pos;
    }

    void Released(unsigned key, LONG pitch) {
        switch (key) {
            case VK_ESC:
                line.clear();
                pos = 0;
                Draw(1, std::string(80, ' '));
                done = true;
                break;
            case VK_END:
                pos = line.size();
                break;
            case VK_HOME:
                pos = 0;
                break;
            case VK_LEFT:
                if (pos > 0) --pos;
                break;
            case VK_RIGHT:
                if (pos < Longest && ++pos > line.size()) line += ' ';
                break;
            case VK_INSERT:
                insert = !insert;
                cursorWidth = pitch;
                cursorHeight = insert ? 4 : 0;
                break;
            case VK_DELETE:
                if (pos < line.size()) {
                    line.erase(pos, 1);
                    Draw(pos + 1, line.substr(pos) + " ");
                }
                break;
            case VK_UP:
                if (earlier_ && recalled_ > 0) {
                    if (recalled_ == earlier_->size()) typed_ = line;
                    Put((*earlier_)[--recalled_]);
                }
                break;
            case VK_DOWN:
                if (earlier_ && recalled_ < earlier_->size()) {
                    ++recalled_;
                    Put(recalled_ == earlier_->size() ? typed_ : (*earlier_)[recalled_]);
                }
                break;
            default:
                break;
        }
    }

    // A recalled line in place of the one on the row, the cursor after it; blanks over the rest of a longer
    // one.
    void Put(const std::string& other) {
        const std::size_t cells = std::max(line.size(), other.size());
        line = other;
        pos = line.size();
        Draw(1, line + std::string(cells - line.size(), ' '));
    }

    std::array<bool, 256> down_{};
    const std::vector<std::string>* earlier_ = nullptr;
    std::size_t recalled_ = 0;  // earlier_->size(): the line being typed
    std::string typed_;         // that line, while an earlier one is on the row
};

// What a prompt keeps of a line it read, for Up and Down later: the line without the blanks at its ends,
// unless that leaves nothing or the line kept last; the oldest goes when 100 are kept.
inline void Keep(std::vector<std::string>& lines, const std::string& line) {
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) return;
    const std::string kept = line.substr(first, line.find_last_not_of(' ') - first + 1);
    if (!lines.empty() && lines.back() == kept) return;
    if (lines.size() == 100) lines.erase(lines.begin());
    lines.push_back(kept);
}

}  // namespace model
