#include "editor/text/TextCodec.h"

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

int32_t TextCodec::writeAllCells(const QString &text, char32_t *out)
{
    // Widens and looks for surrogates at once (a disassembly has none); a text
    // with any is written again, its pairs joined.
    const char16_t *u = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype n = text.size();
    bool surrogates = false;
    for (qsizetype i = 0; i < n; ++i) {
        out[i] = u[i];
        surrogates |= (u[i] & 0xF800) == 0xD800;
    }
    if (!surrogates)
        return int32_t(n);
    writeCells(text, out);
    return cellCount(text);
}

QString TextCodec::toQString(const char32_t *cells, int32_t count)
{
    QString out;
    if (count <= 0)
        return out;
    out.resize(qsizetype(count) * 2);
    QChar *w = out.data();
    qsizetype used = 0;
    for (int32_t i = 0; i < count; ++i) {
        const char32_t c = cells[i];
        if (QChar::requiresSurrogates(c) && c <= 0x10FFFF) {
            w[used++] = QChar(QChar::highSurrogate(c));
            w[used++] = QChar(QChar::lowSurrogate(c));
        } else if (c > 0x10FFFF) {
            w[used++] = QChar(QChar::ReplacementCharacter);
        } else {
            w[used++] = QChar(char16_t(c));
        }
    }
    out.truncate(used);
    return out;
}
