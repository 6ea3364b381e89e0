// Character classes and word navigation over the document text.
#include "editor/control/CodeEditField.h"

#include "editor/control/CharClasses.h"
#include "editor/control/WordScanner.h"
#include "editor/text/GapBuffer.h"
#include "editor/text/TextSegment.h"

// Each navigation query builds its own scanner over the text storage and drops it afterwards, so
// no scanner outlives a call. TextStorage() is dereferenced here and must not be null when one of
// these methods runs.
WordScanner CodeEditField::wordScanner()
{
    return WordScanner(*TextStorage());
}

// This test and the two after it need only their arguments: they go straight to CharClasses
// without a scanner and do not touch the document.
bool CodeEditField::matchesRegex(const QString &pattern, const QString &text)
{
    return CharClasses::matchesRegex(pattern, text);
}

bool CodeEditField::IsAlpha(const QString &c)
{
    return CharClasses::IsAlpha(c);
}

bool CodeEditField::IsWhitespace(const QString &c)
{
    return CharClasses::IsWhitespace(c);
}

int CodeEditField::previousAlpha(int offset)
{
    return wordScanner().previousAlpha(offset);
}

int CodeEditField::previousNonAlpha(int offset)
{
    return wordScanner().previousNonAlpha(offset);
}

int CodeEditField::previousNonWhitespace(int offset)
{
    return wordScanner().previousNonWhitespace(offset);
}

int CodeEditField::previousCharInSet(int offset, const QString &pattern)
{
    return wordScanner().previousCharInSet(offset, pattern);
}

int CodeEditField::nextAlpha(int offset)
{
    return wordScanner().nextAlpha(offset);
}

int CodeEditField::nextNonAlpha(int offset)
{
    return wordScanner().nextNonAlpha(offset);
}

int CodeEditField::nextNonWhitespace(int offset, int limit)
{
    return wordScanner().nextNonWhitespace(offset, limit);
}

int CodeEditField::nextCharInSet(int offset, const QString &pattern)
{
    return wordScanner().nextCharInSet(offset, pattern);
}

// The range is computed from the caret's position at the time of the call and returned in a newly
// allocated segment, never as a null pointer.
std::shared_ptr<TextSegment> CodeEditField::CurrentWord()
{
    const WordScanner::Range r = wordScanner().CurrentWord(CaretPos());
    return std::make_shared<TextSegment>(r.offset, r.length);
}
