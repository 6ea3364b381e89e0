#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// A fast hash of a short run of bytes, eight bytes a step, for the text
// model's own hash tables (never stored, never compared across processes).
inline uint64_t hashBytes(const void *data, size_t n, uint64_t seed)
{
    const auto *bytes = static_cast<const unsigned char *>(data);
    uint64_t h = seed;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        h = (h ^ word) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
    }
    uint64_t tail = 0;
    std::memcpy(&tail, bytes + i, n - i);
    h = (h ^ tail) * 0x94D049BB133111EBull;
    return h ^ h >> 32;
}
