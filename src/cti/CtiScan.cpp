// Fast searches over event-stream bytes.
#include "CtiScan.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>

namespace {

// Bit k set when q[k], q[k+1], q[k+2] are a, b, c (k = 0..15; reads 18 bytes).
inline unsigned TripleHits(const char *q, __m128i va, __m128i vb, __m128i vc)
{
    const __m128i x0 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(q));
    const __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(q + 1));
    const __m128i x2 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(q + 2));
    const __m128i hit = _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(x0, va), _mm_cmpeq_epi8(x1, vb)),
                                      _mm_cmpeq_epi8(x2, vc));
    return static_cast<unsigned>(_mm_movemask_epi8(hit));
}

}  // namespace
#endif

size_t FindByteTriple(std::string_view text, size_t from, char a, char b, char c)
{
    const char *p = text.data();
    const size_t n = text.size();
    if (n < 3 || from > n - 3)
        return std::string_view::npos;
    size_t i = from;
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi8(a);
    const __m128i vb = _mm_set1_epi8(b);
    const __m128i vc = _mm_set1_epi8(c);
    for (; i + 18 <= n; i += 16) {
        if (const unsigned mask = TripleHits(p + i, va, vb, vc))
            return i + static_cast<size_t>(__builtin_ctz(mask));
    }
    // The last positions i .. n-3 (at most 15): one more window, the one
    // that ends at the end of the text, with its positions before i masked.
    if (i + 3 > n)
        return std::string_view::npos;
    if (n >= 18) {
        const size_t q = n - 18;
        const unsigned mask = TripleHits(p + q, va, vb, vc) & ~((1u << (i - q)) - 1u);
        return mask ? q + static_cast<size_t>(__builtin_ctz(mask)) : std::string_view::npos;
    }
    // A text shorter than one window: a zero-padded copy.
    char last[32] = {};
    std::memcpy(last, p + i, n - i);
    const unsigned mask = TripleHits(last, va, vb, vc) & ((1u << (n - 2 - i)) - 1u);
    return mask ? i + static_cast<size_t>(__builtin_ctz(mask)) : std::string_view::npos;
#else
    for (; i + 3 <= n; ++i) {
        if (p[i] == a && p[i + 1] == b && p[i + 2] == c)
            return i;
    }
    return std::string_view::npos;
#endif
}
