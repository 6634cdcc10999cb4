// WinGetLastError, WinGetErrorInfo and WinFreeErrorInfo on the one error slot of the program's thread.

#include "core/base/Errors.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "pm/win.h"

namespace platform {
namespace {

// Zero means the slot is empty; lastText has a meaning just while this is not zero.
ERRORID lastError = 0;
std::string lastText;

}  // namespace

void NoteError(ULONG code, const std::string& text) {
    if (lastError != 0) return;
    lastError = MAKEERRORID(SEVERITY_ERROR, code);
    lastText = text;
}

void NoteFileError(ULONG code, int error, const std::string& what) {
    // Gives null for a number the C library does not know, hence the fallback words.
    const char* why = strerrordesc_np(error);
    std::string words = why ? why : "unknown error";
    if (!what.empty()) return NoteError(code, what + ": " + words + ".");
    NoteError(code, FileErrorWords(error));
}

std::string FileErrorWords(int error) {
    const char* why = strerrordesc_np(error);
    std::string words = why ? why : "unknown error";
    // The cast to unsigned char is needed because toupper is undefined for negative values.
    words[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(words[0])));
    return words + ".";
}

}  // namespace platform

using namespace platform;

// Taking the error empties the slot, so a caller who also wants the text must call WinGetErrorInfo
// first.
ERRORID WinGetLastError(HAB) {
    ERRORID id = lastError;
    lastError = 0;
    lastText.clear();
    return id;
}

PERRINFO WinGetErrorInfo(HAB) {
    if (lastError == 0) return nullptr;
    // The record, one offset, then the text with its zero.
    const std::size_t offsets = sizeof(ERRINFO), text = offsets + sizeof(ULONG);
    // One block holds everything, so a single free releases it; calloc's zeros supply the text's
    // terminator.
    auto* block = static_cast<unsigned char*>(std::calloc(1, text + lastText.size() + 1));
    if (!block) return nullptr;
    auto* info = reinterpret_cast<PERRINFO>(block);
    info->cbFixedErrInfo = sizeof(ERRINFO);
    info->idError = lastError;
    info->cDetailLevel = 1;
    // Two steps lead to the text: this offset finds a ULONG, whose value is the text's own offset
    // from the start of the block.
    info->offaoffszMsg = static_cast<ULONG>(offsets);
    info->offBinaryData = 0;
    const ULONG at = static_cast<ULONG>(text);
    std::memcpy(block + offsets, &at, sizeof at);
    std::memcpy(block + text, lastText.data(), lastText.size());
    return info;
}

BOOL WinFreeErrorInfo(PERRINFO info) {
    std::free(info);
    return TRUE;
}
