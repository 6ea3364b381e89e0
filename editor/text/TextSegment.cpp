/*
 * Builds, copies and splits styled runs, and keeps the process-wide table that turns font families
 * into small ids. The table only grows, so an id once given stays valid.
 */
#include "editor/text/TextSegment.h"

#include <QHash>
#include <QStringList>

namespace {

// Families by id, in the order first seen; index 0 is the empty name.
struct FontNames {
    QHash<QString, int32_t> ids {{QString(), 0}};
    QStringList names {QString()};
};

FontNames &fontNames()
{
    static FontNames names; // event-loop thread only
    return names;
}

} // namespace

int32_t TextSegment::fontId(const QString &family)
{
    FontNames &all = fontNames();
    // Keyed by folded case while names keeps the first spelling seen: "Arial" and then "ARIAL"
    // share one id.
    const QString key = family.toCaseFolded();
    const auto it = all.ids.constFind(key);
    if (it != all.ids.cend())
        return *it;
    // The id is the index the append below fills, so both containers must grow together.
    const auto id = int32_t(all.names.size());
    all.ids.insert(key, id);
    all.names.append(family);
    return id;
}

QString TextSegment::fontName(int32_t id)
{
    const FontNames &all = fontNames();
    // Ids outside the table, such as the -1 that Paint stores to force a new measure, give the
    // empty name.
    return id >= 0 && id < all.names.size() ? all.names[id] : QString();
}

TextSegment::TextSegment(int32_t offset, int32_t length, int32_t type, QRgb textColor, QRgb backgroundColor, bool bold,
    bool italic, bool underline)
    : DataRange(offset, length), Type(type), width(-1), textColor(textColor), backgroundColor(backgroundColor),
      bold(bold), italic(italic), underline(underline), hasBackgroundColor(backgroundColor != 0)
{
}

void TextSegment::copyFieldsFrom(const TextSegment &other)
{
    backgroundColor = other.backgroundColor;
    bold = other.bold;
    hasBackgroundColor = other.hasBackgroundColor;
    italic = other.italic;
    lastFont = other.lastFont;
    lastSize = other.lastSize;
    textColor = other.textColor;
    Type = other.Type;
    underline = other.underline;
    width = other.width;
}

std::shared_ptr<TextSegment> TextSegment::Clone() const
{
    auto copy = std::make_shared<TextSegment>();
    copy->copyFieldsFrom(*this);
    copy->setOffset(offset());
    copy->setLength(length());
    return copy;
}

std::shared_ptr<TextSegment> TextSegment::SplitAtLength(int32_t n)
{
    std::shared_ptr<TextSegment> tail = Clone();
    tail->setOffset(tail->offset() + n);
    // Must come before setLength(n), while length() is still the whole run's: offset 10, length 8
    // split at 3 leaves 10 to 12 here and a tail at 13 of length 5.
    tail->setLength(length() - n);
    tail->width = -1;
    setLength(n);
    width = -1;
    return tail;
}
