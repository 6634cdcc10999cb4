/*
 * Stores a prompt's lines trimmed, so "300 " entered after "300" counts as a repeat and is
 * dropped.
 */
#include "console/LineHistory.h"

#include "console/LineInput.h"

void LineHistory::Keep(const String255& line) {
    String255 kept = TrimSpaces(line);
    if (kept.Empty() || (!lines_.empty() && lines_.back() == kept.View())) return;
    if (lines_.size() == Most) lines_.erase(lines_.begin());
    lines_.push_back(kept);
}
