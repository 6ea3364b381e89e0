/*
 * Keeps the runs a highlighter emits in memory, so that a test can compare them in full or by
 * shape alone. Both callbacks append in call order, and a placeholder goes into two lists, which
 * leaves the main list complete.
 */
#pragma once

#include "editor/syntax/HighlightSink.h"

#include <QList>
#include <QString>
#include <ostream>
#include <tuple>

// GoogleTest finds this overload by argument-dependent lookup, so a failed comparison shows the
// text itself.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

// Collects what colouring a line emits.
struct RecordedRun {
    int offset, length, type;
    QRgb color, background;
    bool bold, italic, underline;
    // Runs from addRun leave both at -1, so operator== tells them apart from a placeholder that
    // has a label.
    int labelOffset = -1, labelLength = -1;

    bool operator==(const RecordedRun &) const = default;

    // (offset, length, type): what most cases compare.
    std::tuple<int, int, int> olt() const { return {offset, length, type}; }
};

class RecordingSink : public HighlightSink
{
public:
    void addRun(
        int offset, int length, int type, QRgb color, QRgb background, bool bold, bool italic, bool underline) override
    {
        runs.append({offset, length, type, color, background, bold, italic, underline});
    }
    void addPlaceholder(int offset, int length, int labelOffset, int labelLength, QRgb color, QRgb background,
        bool bold, bool italic, bool underline) override
    {
        RecordedRun r {
            offset, length, Placeholder, color, background, bold, italic, underline, labelOffset, labelLength};
        runs.append(r);
        placeholders.append(r);
    }

    QList<std::tuple<int, int, int>> shape() const
    {
        QList<std::tuple<int, int, int>> out;
        for (const auto &r : runs)
            out.append(r.olt());
        return out;
    }

    QList<RecordedRun> runs;
    QList<RecordedRun> placeholders;
};
