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
//
// Work per call is bounded, whatever the cache holds: its storage is reserved
// for the bounds on first use (so it never moves and its slot table is never
// rehashed), and forgetting everything only starts a new generation; the
// entries of the old one are overwritten one by one as new ones come.
//
// A text that does not repeat costs a lookup and an insertion for nothing, so
// after a stretch of lookups that almost never find anything the cache looks
// up and holds only one line in kSparseStep; when those find something again
// it goes back to every line. Event-loop thread only.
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

    // The colouring held for `text` coloured from `start`, or null; also null,
    // without looking, for a line the sparse mode passes over.
    const Colouring *find(QStringView text, const HighlightContext *start);
    // Holds a colouring; one with placeholders, or of a text too long to be
    // worth holding, is left out, as is one whose lookup the sparse mode
    // passed over.
    void insert(QStringView text, const HighlightContext *start, const Colouring &colouring);
    // Forgets everything and gives the memory back.
    void clear();
    // Forgets everything, keeping the memory for what comes next.
    void forget();
    // Forgets everything and gives back the memory of at most `count`
    // entries, or a share of its pages; true while some remain (call again),
    // false once all is given back (the blocks stay reserved, without pages).
    // Bounds the work of giving back a full cache. After a short run (few
    // entries held since the pages were last given back) the pages stay.
    bool releaseSome(size_t count);
    // Forgets everything unless the entries were made with `definition`.
    void useDefinition(const void *definition);

    size_t size() const { return mUsed; }
    // Looking up and holding only one line in kSparseStep.
    bool sparse() const { return mSparse; }

    // Longer texts are coloured every time: they rarely repeat.
    static constexpr qsizetype kLongestText = 1024;
    // Lookups (every line) after which too few finds turn the sparse mode on.
    static constexpr uint32_t kFullWindow = 512;
    // Lookups made (one line in kSparseStep) after which enough finds turn it off.
    static constexpr uint32_t kSparseWindow = 64;
    static constexpr uint32_t kSparseStep = 8;
    // A run that held fewer entries (a keystroke's) keeps the pages it touched.
    static constexpr size_t kFewEntries = 256;

private:
    struct Entry {
        uint64_t hash;
        uint32_t textAt;
        uint32_t textLength;
        const HighlightContext *start;
        Colouring colouring;
    };
    // An entry index + 1 (0 for none), valid only in the generation it was made in.
    struct Slot {
        uint32_t entry = 0;
        uint32_t generation = 0;
    };

    static uint64_t hashOf(QStringView text, const HighlightContext *start);
    bool holds(const Entry &e, uint64_t hash, QStringView text, const HighlightContext *start) const;
    bool live(const Slot &s) const { return s.entry != 0 && s.generation == mGeneration; }
    void forgetAll();
    // The last lookup and the sparse mode's counts.
    void forgetLookups();
    void reserve();
    void countLookup(bool found);

    std::vector<Entry> mEntries; // capacity reserved for the bound; [0, mUsed) are live
    struct FreeSlots {
        void operator()(Slot *table) const;
    };
    // Zeroed by the system as first touched: a run that colours a few lines
    // touches a few pages of it. At most half the slots are ever in use.
    std::unique_ptr<Slot[], FreeSlots> mSlots;
    size_t mSlotMask = 0;
    std::vector<char16_t> mTexts; // capacity reserved for the bound; [0, mTextsUsed) hold live texts
    size_t mUsed = 0;
    size_t mPeakUsed = 0; // the most entries held since the pages were last given back
    size_t mTextsUsed = 0;
    uint32_t mGeneration = 1;
    const void *mDefinition = nullptr;
    size_t mMaxEntries;
    size_t mMaxUnits;

    // The last lookup, so that the insertion after a miss neither hashes again
    // nor holds a line the sparse mode passed over.
    const void *mLastText = nullptr;
    qsizetype mLastLength = -1;
    const HighlightContext *mLastStart = nullptr;
    uint64_t mLastHash = 0;
    bool mLastSkipped = false;

    bool mSparse = false;
    uint32_t mWindowLookups = 0;
    uint32_t mWindowFinds = 0;
    uint32_t mSkipCountdown = 0;
    // Bytes of the texts', entries' and slots' blocks handed back by releaseSome.
    size_t mGivenBack[3] = {};
};
