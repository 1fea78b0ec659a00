// Fast searches over event-stream bytes: the first place where three given
// bytes follow each other, and the first occurrence of a text. Sixteen
// positions are tested at a time (32 with AVX2) on x86-64.
#pragma once

#include <cstddef>
#include <string_view>

// The first i >= from with text[i..i+2] == a b c, or npos.
size_t FindByteTriple(std::string_view text, size_t from, char a, char b, char c);

// True when text holds needle at pos (a plain loop: the needles are short).
inline bool TextAt(std::string_view text, size_t pos, std::string_view needle)
{
    if (pos > text.size() || text.size() - pos < needle.size())
        return false;
    const char *p = text.data() + pos;
    for (size_t k = 0; k < needle.size(); ++k) {
        if (p[k] != needle[k])
            return false;
    }
    return true;
}

// The first occurrence of needle at or after from, or npos.
inline size_t FindText(std::string_view text, std::string_view needle, size_t from = 0)
{
    if (needle.size() < 3)
        return text.find(needle, from);
    for (size_t i = FindByteTriple(text, from, needle[0], needle[1], needle[2]);
         i != std::string_view::npos;
         i = FindByteTriple(text, i + 1, needle[0], needle[1], needle[2])) {
        if (TextAt(text, i + 3, needle.substr(3)))
            return i;
    }
    return std::string_view::npos;
}
