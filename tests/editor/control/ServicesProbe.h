#pragma once

#include "editor/control/CodeEditField.h"

#include <QEvent>
#include <QObject>
#include <QTest>

// A CodeEditField with the companions and bookkeeping the document services
// keep protected opened up for tests, and a count of the paint passes it got.
class ServicesProbe : public CodeEditField
{
public:
    ServicesProbe() { installEventFilter(&counter); }

    using CodeEditField::caretBlinker;
    using CodeEditField::CurrentDocumentSymbols;
    using CodeEditField::fullRefresh;
    using CodeEditField::HighlightedRanges;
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
    using CodeEditField::currentSuggestionWindow;
    using CodeEditField::BlockStartImage;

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
    }

    bool allLinesMarked() { return fullRefresh || invalidLines().contains(-1); }
    int paints() const { return counter.paints; }

private:
    struct PaintCounter : QObject
    {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                ++paints;
            return false;
        }
    } counter;
};
