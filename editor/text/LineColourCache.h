#pragma once

#include "editor/text/HighlightDefinitionInterface.h"
#include "editor/text/LineRuns.h"

#include <QStringView>
#include <cstdint>
#include <memory>
#include <vector>

// What colouring made of a line's text from a given starting context, so that
// another line with the same text, reached in the same context, takes it over
// instead of being searched again. A disassembled table repeats most of its
// lines ("})", "Zero, ", "Return (One)", ...), and colouring is a pure function
// of definition, text and starting context.
//
// Invariant: an entry holds exactly what colouring its text from its context
// with the current definition gave; lines with placeholders are never held
// (their placeholders are objects of their own line). The cache forgets
// everything when the definition changes, and everything at once when it
// reaches its size bounds, so it never holds more than those bounds.
// Event-loop thread only.
class LineColourCache
{
public:
    struct Colouring {
        LineRuns runs;
        HighlightContext *end = nullptr;
        bool blockStart = false;
        bool blockEnd = false;
        std::shared_ptr<LineSymbolTable> symbols;
    };

    // Bounds: entries, and UTF-16 units of the texts held.
    explicit LineColourCache(size_t maxEntries = size_t(1) << 17, size_t maxUnits = size_t(1) << 22);

    // The colouring held for `text` coloured from `start`, or null.
    const Colouring *find(QStringView text, const HighlightContext *start) const;
    // Holds a colouring; one with placeholders, or of a text too long to be
    // worth holding, is left out.
    void insert(QStringView text, const HighlightContext *start, const Colouring &colouring);
    // Forgets everything and gives the memory back.
    void clear();
    // Forgets everything unless the entries were made with `definition`.
    void useDefinition(const void *definition);

    size_t size() const { return mEntries.size(); }

    // Longer texts are coloured every time: they rarely repeat.
    static constexpr qsizetype kLongestText = 1024;

private:
    struct Entry {
        uint64_t hash;
        uint32_t textAt;
        uint32_t textLength;
        const HighlightContext *start;
        Colouring colouring;
    };

    static uint64_t hashOf(QStringView text, const HighlightContext *start);
    bool holds(const Entry &e, uint64_t hash, QStringView text, const HighlightContext *start) const;
    void forgetAll();
    void growSlots();

    std::vector<Entry> mEntries;
    std::vector<uint32_t> mSlots;  // entry index + 1, 0 for none; the size is a power of two
    std::vector<char16_t> mTexts;  // the entries' texts, one after another
    const void *mDefinition = nullptr;
    size_t mMaxEntries;
    size_t mMaxUnits;
};
