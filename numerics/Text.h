#pragma once
// Length-prefixed single-byte texts with a declared maximum length. Whatever is
// assigned or appended beyond the maximum is cut silently, keeping the first
// characters, as every text of the program behaves.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

template <std::size_t Max>
class Text {
    static_assert(Max >= 1 && Max <= 255, "a length prefix is one byte");

  public:
    Text() = default;
    Text(std::string_view s) { Assign(s); }               // NOLINT: texts convert like the language's strings
    Text(const char* s) { Assign(std::string_view(s)); }  // NOLINT
    template <std::size_t M>
    Text(const Text<M>& other) {  // NOLINT
        Assign(other.View());
    }

    Text& operator=(std::string_view s) {
        Assign(s);
        return *this;
    }
    Text& operator=(const char* s) {
        Assign(std::string_view(s));
        return *this;
    }
    template <std::size_t M>
    Text& operator=(const Text<M>& other) {
        Assign(other.View());
        return *this;
    }

    void Assign(std::string_view s) {
        length_ = static_cast<std::uint8_t>(std::min(s.size(), Max));
        std::copy_n(s.data(), length_, chars_);
    }
    Text& operator+=(std::string_view s) {
        std::size_t n = std::min(s.size(), Max - length_);
        std::copy_n(s.data(), n, chars_ + length_);
        length_ = static_cast<std::uint8_t>(length_ + n);
        return *this;
    }
    Text& operator+=(char c) { return *this += std::string_view(&c, 1); }
    template <std::size_t M>
    Text& operator+=(const Text<M>& other) {
        return *this += other.View();
    }

    // Cuts or keeps the text at n characters (n never grows it).
    void SetLength(std::size_t n) { length_ = static_cast<std::uint8_t>(std::min<std::size_t>(n, length_)); }
    // Removes n characters from position first (0-based); fewer where the text ends sooner.
    void Delete(std::size_t first, std::size_t n) {
        if (first >= length_) return;
        n = std::min<std::size_t>(n, length_ - first);
        std::copy(chars_ + first + n, chars_ + length_, chars_ + first);
        length_ = static_cast<std::uint8_t>(length_ - n);
    }

    std::size_t Length() const { return length_; }
    bool Empty() const { return length_ == 0; }
    static constexpr std::size_t MaxLength() { return Max; }
    char operator[](std::size_t i) const { return chars_[i]; }
    char& operator[](std::size_t i) { return chars_[i]; }
    const char* Chars() const { return chars_; }
    char* Chars() { return chars_; }
    std::string_view View() const { return std::string_view(chars_, length_); }
    std::string Str() const { return std::string(chars_, length_); }

    friend bool operator==(const Text& a, std::string_view b) { return a.View() == b; }

  private:
    std::uint8_t length_ = 0;
    char chars_[Max] = {};
};

template <std::size_t A, std::size_t B>
bool operator==(const Text<A>& a, const Text<B>& b) {
    return a.View() == b.View();
}

using STRING80 = Text<80>;
using String255 = Text<255>;
