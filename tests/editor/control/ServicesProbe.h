#pragma once

#include "editor/control/CodeEditField.h"

#include <QEvent>
#include <QObject>
#include <QSet>
#include <QTest>

// A CodeEditField with the companions and bookkeeping the document services
// keep protected opened up for tests, and a count of the paint passes it got.
class ServicesProbe : public CodeEditField
{
public:
    ServicesProbe() : counter(this) { installEventFilter(&counter); }

    using CodeEditField::BlockStartImage;
    using CodeEditField::caretBlinker;
    using CodeEditField::currentSuggestionWindow;
    using CodeEditField::fullRefresh;
    using CodeEditField::HighlightedRanges;
    using CodeEditField::highlighter;
    using CodeEditField::invalidLines;
    using CodeEditField::LineHighlighted;
    using CodeEditField::LineNumOffset;
    using CodeEditField::lines;
    using CodeEditField::modifiedLines;
    using CodeEditField::receiveMessage;
    using CodeEditField::Reverse;
    using CodeEditField::setTextStorage;
    using CodeEditField::TextStorage;
    using CodeEditField::UndoMgr;

    // Shown offscreen at a size that holds a few dozen rows, with painting on.
    void showForPainting()
    {
        resize(600, 400);
        show();
        (void)QTest::qWaitForWindowExposed(this);
        setIgnoreRepaint(false);
    }

    // Forgets the lines marked for repainting and the paints counted so far.
    void resetMarks()
    {
        invalidLines().clear();
        fullRefresh = false;
        counter.paints = 0;
        counter.marked.clear();
    }

    // A paint pass consumes the marks, so the marks a pass found count too.
    bool allLinesMarked() { return fullRefresh || lineMarked(-1); }
    bool lineMarked(int line) { return invalidLines().contains(line) || counter.marked.contains(line); }
    int paints() const { return counter.paints; }

private:
    struct PaintCounter : QObject {
        explicit PaintCounter(ServicesProbe *probe) : probe(probe) { }
        ServicesProbe *probe;
        int paints = 0;
        QSet<int> marked; // lines marked when a pass began
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint) {
                ++paints;
                marked += probe->invalidLines();
                if (probe->fullRefresh)
                    marked.insert(-1);
            }
            return false;
        }
    } counter;
};
