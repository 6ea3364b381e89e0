#pragma once

#include "editor/text/RunStyle.h"

#include <QRgb>
#include <cstdint>
#include <memory>
#include <vector>

class TextPlaceholder;

// A line's coloured runs, packed: one heap block holds them as variable-length
// integers (about two bytes a run), shared by every line with the same runs
// (a block packed as its runs came, a long line's, is that line's own), and
// placeholders sit in a side list that exists only for a line that has any.
//
// Invariant: reading the runs back (Cursor) yields exactly the sequence that
// was added, run for run: same offsets, lengths, kinds and styles, in order.
// Storage only shortens what is implied: an offset equal to the previous run's
// end is left out, and a stretch of one-character runs of one kind and style
// (the blanks of an indentation) is kept as a count.
class LineRuns
{
public:
    // One run as read back. Offsets and lengths count characters from the start of the line.
    struct Run {
        int32_t offset = 0;
        int32_t length = 0;
        int32_t type = 0; // TextSegment::Kind
        uint32_t style = 0; // RunStyle index
        int32_t placeholder = -1; // index into placeholders() for a placeholder's run, else -1
        int32_t end() const { return offset + length; }
    };

    // Collects a line's runs as colouring emits them, then packs them into a
    // LineRuns in one go. Builders may nest; the outermost reuses one scratch
    // list so that colouring a line allocates only the packed block.
    class Builder
    {
    public:
        Builder();
        ~Builder();
        Builder(const Builder &) = delete;
        Builder &operator=(const Builder &) = delete;

        void addRun(int32_t offset, int32_t length, int32_t type, QRgb textColor, QRgb backgroundColor, bool bold,
            bool italic, bool underline)
        {
            mRuns->push_back(
                {offset, length, type, RunStyle::intern(textColor, backgroundColor, bold, italic, underline), -1});
        }
        // `count` runs of one character each from `offset` on, as `count`
        // calls of addRun would add them (the blanks of an indentation), in one step.
        void addOneCharacterRuns(int32_t offset, int32_t count, int32_t type, QRgb textColor, QRgb backgroundColor,
            bool bold, bool italic, bool underline)
        {
            if (count > 0)
                mRuns->push_back({offset, count, type,
                    RunStyle::intern(textColor, backgroundColor, bold, italic, underline), kOneCharacterRuns});
        }
        // A placeholder's run, styled as the placeholder is; it joins the placeholder list too.
        void addPlaceholder(std::shared_ptr<TextPlaceholder> placeholder);
        // Forgets the last run added; a placeholder stays in the placeholder list.
        void dropLast();
        bool empty() const { return mRuns->empty(); }
        // Replaces the runs of `runs` with those added, appends the placeholders
        // added to its list, and starts empty again.
        void finishInto(LineRuns &runs);
        // Packs what was added so far but the last run, once there is much of
        // it: a long line's runs, added a stretch at a time, are packed as they
        // come, and finishing them takes the bytes as they are.
        void packSoFar();

    private:
        // In the list, a run that stands for `length` runs of one character.
        static constexpr int32_t kOneCharacterRuns = -2;
        // Runs in the list before packSoFar packs them.
        static constexpr size_t kPackedAhead = 4096;
        struct PackState {
            int32_t end = 0; // where the last run packed ends
            uint32_t lastStyle = ~0u;
            bool backgrounds = false;
        };
        static uint8_t *pack(const Run *all, size_t n, uint8_t *out, PackState &state);
        // The one-character runs an entry of the list stands for; 0 for any other run.
        static uint32_t onesOf(const Run &r);
        // Packing joins `b` into the count of `a`, the entry before it.
        static bool joinable(const Run &a, const Run &b);
        // Room in `mPacked` for `runs` more runs.
        void reserveForPacking(size_t runs);

        // Runs packed ahead: a block's header, then mPackedSize bytes (malloc'd).
        uint8_t *mPacked = nullptr;
        size_t mPackedSize = 0;
        size_t mPackedCapacity = 0;
        PackState mPackState;

        std::vector<Run> *mRuns;
        std::vector<std::shared_ptr<TextPlaceholder>> mPlaceholders;
        bool mOwnsScratch;
    };

    // Reads the runs in order: for (Cursor c(runs); c.next(run);) ...
    class Cursor
    {
    public:
        explicit Cursor(const LineRuns &runs);
        bool next(Run &run);

        // Packed bytes read so far.
        size_t bytesRead(const LineRuns &runs) const;
        // The same reading position over `to`, whose packed bytes begin with
        // the bytesRead(from) bytes this cursor read from `from`.
        Cursor movedTo(const LineRuns &from, const LineRuns &to) const;

    private:
        const uint8_t *mAt = nullptr;
        const uint8_t *mEnd = nullptr;
        Run mRun;
        int32_t mRepeat = 0;
        int32_t mNextPlaceholder = 0;
    };

    LineRuns() = default;
    LineRuns(const LineRuns &other);
    LineRuns &operator=(const LineRuns &other);
    LineRuns(LineRuns &&other) noexcept;
    LineRuns &operator=(LineRuns &&other) noexcept;
    ~LineRuns();

    bool empty() const { return mBlock == nullptr; }
    void clear();
    // Drops the placeholder list only.
    void clearPlaceholders() { mPlaceholders.reset(); }

    const std::vector<std::shared_ptr<TextPlaceholder>> &placeholders() const;
    bool hasPlaceholders() const { return mPlaceholders && !mPlaceholders->empty(); }
    const std::shared_ptr<TextPlaceholder> &placeholder(int32_t index) const { return (*mPlaceholders)[size_t(index)]; }

    // Heap bytes of the packed block (0 when empty), for measuring; a block
    // shared by many lines counts for each.
    size_t packedBytes() const;
    bool sharesPackedBlockWith(const LineRuns &other) const;
    // Some run has a background colour; read once per packed block, which
    // never changes, and remembered with it.
    bool hasBackgroundColours() const;
    // How many packed bytes the two begin with alike: runs read from that
    // prefix are the same runs in both.
    size_t commonPackedPrefix(const LineRuns &other) const;

private:
    void setBlock(uint8_t *block);

    uint8_t *mBlock = nullptr; // shared, counted; see LineRuns.cpp
    std::unique_ptr<std::vector<std::shared_ptr<TextPlaceholder>>> mPlaceholders;
};
