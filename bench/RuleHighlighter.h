/*
 * Colours text one block at a time from lists built once in the constructor, the definition being
 * read only there. Single-pattern rules run first and start/end pairs after them, so a pair's
 * format replaces a rule's where they overlap. The block state carries an open pair from one line
 * to the next.
 */
#pragma once
// A QSyntaxHighlighter carrying a highlight definition's patterns, for the
// benchmarks that measure ours against Qt's text classes: each top-level
// context's pattern as one rule, start/end contexts through block states.

#include "editor/syntax/HighlightContext.h"
#include "editor/syntax/HighlightDefinition.h"

#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

class RuleHighlighter : public QSyntaxHighlighter
{
public:
    RuleHighlighter(QTextDocument *doc, HighlightDefinition &def) : QSyntaxHighlighter(doc)
    {
        const auto options
            = def.CaseSensitive() ? QRegularExpression::NoPatternOption : QRegularExpression::CaseInsensitiveOption;
        for (const auto &c : def.Contexts()) {
            QTextCharFormat format;
            format.setForeground(QColor::fromRgb(c->HighlightColor()));
            format.setFontWeight(c->Bold() ? QFont::Bold : QFont::Normal);
            format.setFontItalic(c->Italic());
            // A pair needs a start that is more than blanks and a non-empty end; other contexts
            // fall back to their single pattern.
            if (!c->StartRegEx().trimmed().isEmpty() && !c->EndRegEx().isEmpty())
                multiLine.append(
                    {QRegularExpression(c->StartRegEx(), options), QRegularExpression(c->EndRegEx(), options), format});
            else
                rules.append({QRegularExpression(c->contextRegEx(), options), format});
        }
        // Compiles the patterns now, so that the first block highlighted does not pay for it.
        for (auto &r : rules)
            r.pattern.optimize();
    }

protected:
    void highlightBlock(const QString &text) override
    {
        for (const Rule &rule : std::as_const(rules)) {
            auto it = rule.pattern.globalMatch(text);
            while (it.hasNext()) {
                const auto m = it.next();
                setFormat(int(m.capturedStart()), int(m.capturedLength()), rule.format);
            }
        }
        // -1 means no pair is open; it stays unless a pair below runs off the line.
        setCurrentBlockState(-1);
        for (int i = 0; i < multiLine.size(); ++i) {
            const MultiLine &ml = multiLine[i];
            qsizetype from = 0;
            // A pair left open by the previous block goes on from column 0 without looking for its
            // start.
            if (previousBlockState() != i) {
                const auto m = ml.start.match(text);
                from = m.hasMatch() ? m.capturedStart() : -1;
            }
            while (from >= 0) {
                const auto end = ml.end.match(text, from);
                qsizetype length;
                if (end.hasMatch()) {
                    length = end.capturedEnd() - from;
                } else {
                    setCurrentBlockState(i);
                    length = text.size() - from;
                }
                setFormat(int(from), int(length), ml.format);
                const auto next = ml.start.match(text, from + length);
                from = next.hasMatch() ? next.capturedStart() : -1;
            }
        }
    }

private:
    struct Rule {
        QRegularExpression pattern;
        QTextCharFormat format;
    };
    struct MultiLine {
        QRegularExpression start, end;
        QTextCharFormat format;
    };
    QList<Rule> rules;
    // The position in this list is the block state's value, so the order must not change once
    // blocks are highlighted.
    QList<MultiLine> multiLine;
};
