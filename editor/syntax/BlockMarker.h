#pragma once

#include "PcrePattern.h"
#include "StretchMatch.h"

#include <QRegularExpression>
#include <QString>
#include <memory>

// One block marker of a syntax definition (where a foldable block starts, or
// where it ends): a pattern that marks a line whose text it matches anywhere,
// as QRegularExpression::match(text).hasMatch() answers. Compiled on first
// use; a pattern the engine rejects marks no line.
//
// A line is searched by the backtracking engine first (fast on a short
// line); where that one gives up (its stack on a long line), or on a long
// line searched a stretch at a time, by the search of every way at once
// (StretchMatch) when the pattern suits it.
class BlockMarker
{
public:
    // Compiles `pattern` unless it is the one in use.
    void use(const QString &pattern);

    // A `valid` text (no unpaired surrogate) is not checked first.
    bool matches(const QString &text, bool valid) const;

    // One text's search made a stretch at a time: matches()'s answer.
    struct Search {
        QString text;
        bool valid = false;
        QString missing; // characters a match needs that were not seen yet
        qsizetype looked = 0; // units looked through for them
        std::unique_ptr<StretchMatch> stretches;
        bool finished = false;
        bool found = false;
    };
    Search begin(const QString &text, bool valid) const;
    // Searches on through about `units` UTF-16 units; true once finished.
    bool advance(Search &search, qsizetype units) const;

private:
    PcrePattern::Outcome matchDirectly(const QString &text, bool valid) const;
    bool matchesByRegularExpression(const QString &text, bool valid) const;
    // The backtracking engine's answer, QRegularExpression's where the direct call gives up.
    bool matchesByBacktracking(const QString &text, bool valid) const;
    bool holdsRequired(const QString &text) const;

    QString m_pattern;
    bool m_compiled = false;
    QRegularExpression m_regex;
    std::shared_ptr<PcrePattern> m_direct; // the same, matched without QRegularExpression's set-up
    // Characters a line must hold for the marker to match: most lines lack one.
    QString m_required;
    bool m_inStretches = false; // the pattern suits StretchMatch
};
