#include "editor/text/TextCodec.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

std::u32string TextCodec::toUtf32(const QString &text)
{
    std::u32string out(size_t(cellCount(text)), U'\0');
    writeCells(text, out.data());
    return out;
}

namespace {

// Whether any UTF-16 unit is a surrogate. A branch-free pass the compiler
// vectorizes: a disassembly is plain ASCII, and then a cell is a unit.
bool hasSurrogates(const QChar *p, qsizetype n)
{
    const char16_t *u = reinterpret_cast<const char16_t *>(p);
    bool any = false;
    for (qsizetype i = 0; i < n; ++i)
        any |= (u[i] & 0xF800) == 0xD800;
    return any;
}

// Lists the CR and LF among the UTF-16 units `u` as (index << 1) | (unit is CR).
class LineEndList
{
public:
    LineEndList(const char16_t *u, qsizetype n, std::vector<uint32_t> &out) : u(u), out(out)
    {
        out.clear();
        out.reserve(size_t(n / 32 + 1));
    }
    void operator()(qsizetype i) const
    {
        if (u[i] == u'\n' || u[i] == u'\r')
            out.push_back(uint32_t(i) << 1 | uint32_t(u[i] == u'\r'));
    }

private:
    const char16_t *u;
    std::vector<uint32_t> &out;
};

} // namespace

int32_t TextCodec::cellCount(const QString &text)
{
    const QChar *p = text.constData();
    const qsizetype n = text.size();
    if (!hasSurrogates(p, n))
        return int32_t(n);
    int32_t count = 0;
    for (qsizetype i = 0; i < n; ++i, ++count) {
        if (p[i].isHighSurrogate() && i + 1 < n && p[i + 1].isLowSurrogate())
            ++i;
    }
    return count;
}

void TextCodec::writeCells(const QString &text, char32_t *out)
{
    const QChar *p = text.constData();
    const qsizetype n = text.size();
    if (!hasSurrogates(p, n)) {
        const char16_t *u = reinterpret_cast<const char16_t *>(p);
        for (qsizetype i = 0; i < n; ++i)
            out[i] = u[i];
        return;
    }
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = p[i].unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < n && p[i + 1].isLowSurrogate()) {
            *out++ = QChar::surrogateToUcs4(u, p[i + 1].unicode());
            ++i;
        } else {
            *out++ = u;
        }
    }
}

int32_t TextCodec::writeAllCells(const QString &text, char32_t *out, std::vector<uint32_t> &lineEnds)
{
    // Widens, looks for surrogates and finds the CR and LF in one pass over the
    // UTF-16 units, eight at a time, so the line table need not read the cells
    // again. A text with surrogates (a disassembly has none) is written again,
    // its pairs joined.
    const char16_t *u = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype n = text.size();
    const LineEndList note(u, n, lineEnds);
    qsizetype i = 0;
    bool surrogates = false;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i lf = _mm_set1_epi16(short(u'\n'));
    const __m128i cr = _mm_set1_epi16(short(u'\r'));
    const __m128i surrogateMask = _mm_set1_epi16(short(0xF800));
    const __m128i surrogateBits = _mm_set1_epi16(short(0xD800));
    __m128i anySurrogate = zero;
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(u + i));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_unpacklo_epi16(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i + 4), _mm_unpackhi_epi16(v, zero));
        anySurrogate = _mm_or_si128(anySurrogate, _mm_cmpeq_epi16(_mm_and_si128(v, surrogateMask), surrogateBits));
        const __m128i hit = _mm_or_si128(_mm_cmpeq_epi16(v, lf), _mm_cmpeq_epi16(v, cr));
        if (_mm_movemask_epi8(hit) != 0) {
            for (qsizetype k = i; k < i + 8; ++k)
                note(k);
        }
    }
    surrogates = _mm_movemask_epi8(anySurrogate) != 0;
#endif
    for (; i < n; ++i) {
        out[i] = u[i];
        surrogates |= (u[i] & 0xF800) == 0xD800;
        note(i);
    }
    if (!surrogates)
        return int32_t(n);
    writeCells(text, out);
    const int32_t count = cellCount(text);
    if (count != n)
        lineEnds.clear();
    return count;
}

TextCodec::Measure TextCodec::measure(const QString &text)
{
    const bool latin1 = fitsLatin1(text);
    return {latin1 ? int32_t(text.size()) : cellCount(text), latin1};
}

bool TextCodec::fitsLatin1(const QString &text)
{
    // Branch-free, so the compiler vectorizes it.
    const char16_t *u = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype n = text.size();
    char16_t any = 0;
    for (qsizetype i = 0; i < n; ++i)
        any |= u[i];
    return any <= 0xFF;
}

int32_t TextCodec::writeAllLatin1(const QString &text, uint8_t *out, std::vector<uint32_t> &lineEnds)
{
    const char16_t *u = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype n = text.size();
    const LineEndList note(u, n, lineEnds);
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi16(short(u'\n'));
    const __m128i cr = _mm_set1_epi16(short(u'\r'));
    for (; i + 16 <= n; i += 16) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i *>(u + i));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i *>(u + i + 8));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_packus_epi16(low, high));
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(low, lf), _mm_cmpeq_epi16(low, cr)),
            _mm_or_si128(_mm_cmpeq_epi16(high, lf), _mm_cmpeq_epi16(high, cr)));
        if (_mm_movemask_epi8(hit) != 0) {
            for (qsizetype k = i; k < i + 16; ++k)
                note(k);
        }
    }
#endif
    for (; i < n; ++i) {
        out[i] = uint8_t(u[i]);
        note(i);
    }
    return int32_t(n);
}

namespace {

// UTF-16 units a run of cells takes: two for a character above U+FFFF, one for
// any other cell (one past U+10FFFF becomes the replacement character).
qsizetype unitsOf(std::u32string_view cells)
{
    qsizetype pairs = 0;
    // Branch-free, so the compiler can widen it over whole documents.
    for (const char32_t c : cells)
        pairs += qsizetype((c - 0x10000u) <= 0xFFFFFu);
    return qsizetype(cells.size()) + pairs;
}

// Writes the cells' units at `w`; returns the position after them.
char16_t *writeUnits(std::u32string_view cells, char16_t *w, bool pairs)
{
    if (!pairs) {
        for (const char32_t c : cells)
            *w++ = c > 0x10FFFF ? char16_t(QChar::ReplacementCharacter) : char16_t(c);
        return w;
    }
    for (const char32_t c : cells) {
        if (QChar::requiresSurrogates(c) && c <= 0x10FFFF) {
            *w++ = QChar::highSurrogate(c);
            *w++ = QChar::lowSurrogate(c);
        } else if (c > 0x10FFFF) {
            *w++ = char16_t(QChar::ReplacementCharacter);
        } else {
            *w++ = char16_t(c);
        }
    }
    return w;
}

} // namespace

QString TextCodec::toQString(const char32_t *cells, int32_t count)
{
    if (count <= 0)
        return {};
    return toQString(std::u32string_view(cells, size_t(count)), {});
}

QString TextCodec::toQString(std::u32string_view first, std::u32string_view second)
{
    // Counted first, so the string is made once at its final size.
    const qsizetype firstUnits = unitsOf(first);
    const qsizetype secondUnits = unitsOf(second);
    QString out(firstUnits + secondUnits, Qt::Uninitialized);
    char16_t *w = reinterpret_cast<char16_t *>(out.data());
    w = writeUnits(first, w, firstUnits != qsizetype(first.size()));
    writeUnits(second, w, secondUnits != qsizetype(second.size()));
    return out;
}
