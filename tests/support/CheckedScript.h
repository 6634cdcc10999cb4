#pragma once
// A driver script handed over a line at a time, with a check run before each line: the driver asks for the
// next line only when the program has nothing left to take, so every check sees a settled window. The check
// is told the line just carried out ("start" before the first); at the end it may be run again.

#include <functional>
#include <streambuf>
#include <string>
#include <vector>

namespace drive {

class CheckedScript final : public std::streambuf {
  public:
    CheckedScript(std::vector<std::string> lines, std::function<void(const std::string& done)> check);

  protected:
    int_type underflow() override;

  private:
    std::vector<std::string> lines_;
    std::function<void(const std::string&)> check_;
    std::size_t next_ = 0;
    std::string current_;
};

}  // namespace drive
