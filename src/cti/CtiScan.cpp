// Fast searches over event-stream bytes.
#include "CtiScan.h"

#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#define CTI_SCAN_X86 1
#endif

namespace
{

constexpr size_t npos = std::string_view::npos;

#if CTI_SCAN_X86

// Bit k set when q[k], q[k+1], q[k+2] are a, b, c (k = 0..15; reads 18 bytes).
inline uint32_t TripleHits16(const char *q, __m128i va, __m128i vb, __m128i vc)
{
    const __m128i x0 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(q));
    const __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(q + 1));
    const __m128i x2 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(q + 2));
    const __m128i hit = _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(x0, va), _mm_cmpeq_epi8(x1, vb)),
                                      _mm_cmpeq_epi8(x2, vc));
    return static_cast<uint32_t>(_mm_movemask_epi8(hit));
}

// The same for k = 0..31 (reads 34 bytes).
__attribute__((target("avx2"))) inline uint32_t TripleHits32(const char *q, char a, char b, char c)
{
    const __m256i x0 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(q));
    const __m256i x1 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(q + 1));
    const __m256i x2 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(q + 2));
    const __m256i hit =
        _mm256_and_si256(_mm256_and_si256(_mm256_cmpeq_epi8(x0, _mm256_set1_epi8(a)),
                                          _mm256_cmpeq_epi8(x1, _mm256_set1_epi8(b))),
                         _mm256_cmpeq_epi8(x2, _mm256_set1_epi8(c)));
    return static_cast<uint32_t>(_mm256_movemask_epi8(hit));
}

// In both searches the last positions (fewer than one window) are one more
// window that ends at the end of the text, with the positions before i
// masked off.

// n >= 34.
__attribute__((target("avx2"))) size_t FindByteTripleAvx2(const char *p, size_t n, size_t i, char a,
                                                          char b, char c)
{
    for (; i + 34 <= n; i += 32) {
        if (const uint32_t mask = TripleHits32(p + i, a, b, c))
            return i + static_cast<size_t>(__builtin_ctz(mask));
    }
    if (i + 3 > n)
        return npos;
    const size_t q = n - 34;
    const uint32_t mask = TripleHits32(p + q, a, b, c) & ~((uint32_t(1) << (i - q)) - 1u);
    return mask ? q + static_cast<size_t>(__builtin_ctz(mask)) : npos;
}

size_t FindByteTripleSse2(const char *p, size_t n, size_t i, char a, char b, char c)
{
    const __m128i va = _mm_set1_epi8(a);
    const __m128i vb = _mm_set1_epi8(b);
    const __m128i vc = _mm_set1_epi8(c);
    if (n < 18) {
        // Shorter than one window: a zero-padded copy, keeping only the
        // positions i .. n-3 whose three bytes are all text.
        char last[32] = {};
        std::memcpy(last, p + i, n - i);
        const uint32_t mask = TripleHits16(last, va, vb, vc) & ((uint32_t(1) << (n - 2 - i)) - 1u);
        return mask ? i + static_cast<size_t>(__builtin_ctz(mask)) : npos;
    }
    for (; i + 18 <= n; i += 16) {
        if (const uint32_t mask = TripleHits16(p + i, va, vb, vc))
            return i + static_cast<size_t>(__builtin_ctz(mask));
    }
    if (i + 3 > n)
        return npos;
    const size_t q = n - 18;
    const uint32_t mask = TripleHits16(p + q, va, vb, vc) & ~((uint32_t(1) << (i - q)) - 1u);
    return mask ? q + static_cast<size_t>(__builtin_ctz(mask)) : npos;
}

const bool kHaveAvx2 = __builtin_cpu_supports("avx2");

#endif

}  // namespace

size_t FindByteTriple(std::string_view text, size_t from, char a, char b, char c)
{
    const char *p = text.data();
    const size_t n = text.size();
    if (n < 3 || from > n - 3)
        return npos;
#if CTI_SCAN_X86
    if (kHaveAvx2 && n >= 34)
        return FindByteTripleAvx2(p, n, from, a, b, c);
    return FindByteTripleSse2(p, n, from, a, b, c);
#else
    for (size_t i = from; i + 3 <= n; ++i) {
        if (p[i] == a && p[i + 1] == b && p[i + 2] == c)
            return i;
    }
    return npos;
#endif
}
