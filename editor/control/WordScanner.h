#pragma once

#include <QString>

class GapBuffer;

// The character scans of word navigation over a document's text, read in place
// from its cells (one per character): no scan makes a string of a character it
// tests, so a scan across a word of millions of characters is a loop over bytes.
// A position lies between characters, 0 .. text length.
// Every scan steps over the character right next to its start before it tests:
// that neighbour always belongs to the run being crossed.
// A scanner reads the text as it is when each scan runs; an edit between two
// scans is seen by the second.
class WordScanner
{
public:
    explicit WordScanner(const GapBuffer &text) : text(text) { }

    // Backward: the position just after the nearest passing character before p - 1, or 0.
    int previousAlpha(int p) const;
    int previousNonAlpha(int p) const;
    int previousNonWhitespace(int p) const;
    int previousCharInSet(int p, const QString &pattern) const;

    // Forward: the index of the first passing character after p, or the end.
    int nextAlpha(int p) const;
    int nextNonAlpha(int p) const;
    // A negative limit stands for the text length.
    int nextNonWhitespace(int p, int limit) const;
    int nextCharInSet(int p, const QString &pattern) const;

    // The run of word characters and full stops around the caret, as (offset, length).
    struct Range {
        int offset = 0;
        int length = 0;
    };
    Range CurrentWord(int caret) const;

private:
    const GapBuffer &text;
};
