/*
 * Each underflow runs the check, then makes one line the whole read buffer, so the next refill
 * waits until that line is consumed.
 */
#include "tests/support/CheckedScript.h"

namespace drive {

CheckedScript::CheckedScript(std::vector<std::string> lines,
                             std::function<void(const std::string& done)> check)
    : lines_(std::move(lines)), check_(std::move(check)) {}

CheckedScript::int_type CheckedScript::underflow() {
    check_(next_ == 0 ? std::string("start") : lines_[next_ - 1]);
    if (next_ == lines_.size()) return traits_type::eof();
    // setg keeps pointers into this string, so it must outlive the call.
    current_ = lines_[next_++] + "\n";
    setg(current_.data(), current_.data(), current_.data() + current_.size());
    return traits_type::to_int_type(current_[0]);
}

}  // namespace drive
