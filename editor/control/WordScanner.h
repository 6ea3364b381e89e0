#pragma once

#include <QString>

#include <functional>

// The character scans of word navigation over a text of `length` characters, read
// one character at a time through `charAt` (index 0 .. length-1, one code point
// per index). A position lies between characters, 0 .. length.
// Every scan steps over the character right next to its start before it tests:
// that neighbour always belongs to the run being crossed.
class WordScanner
{
public:
    using CharAt = std::function<QString(int)>;
    using Test = std::function<bool(const QString &)>;

    WordScanner(int length, CharAt charAt);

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

    int backward(int p, const Test &passes) const;
    int forward(int p, int end, const Test &passes) const;

private:
    int length;
    CharAt charAt;
};
