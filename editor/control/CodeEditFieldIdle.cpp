#include "editor/control/CodeEditField.h"

#include "editor/text/GapBuffer.h"
#include "editor/text/LineManager.h"

#include <QElapsedTimer>
#include <QTimer>

#include <cstdlib>

namespace {
// Nearer than this the next edit moves the gap itself at little cost.
constexpr int32_t kFarFromGap = 65536;
// Text moved by one step of an idle turn, and the steps a turn takes until
// kIdleTurnNs have passed. Moving the gap of a freshly loaded text writes
// into pages never touched before, each costing a fault (16 MB at once took
// 10 ms): a turn stops after the step that outlasted the budget, and text
// whose pages are touched already moves many steps in one turn.
constexpr int32_t kGapBytesPerStep = 512 << 10;
constexpr qint64 kIdleTurnNs = 2'000'000;
// The same for the line table's gap, whose lines are 12 bytes of cells each.
constexpr int32_t kLinesFarFromGap = 4096;
constexpr int32_t kGapLinesPerStep = kGapBytesPerStep / 12;
} // namespace

// The next edit at the caret finds the text's gap and the line table's there:
// a big document's first edit otherwise moves half of each, in pages it may
// never have touched.
bool CodeEditField::gapsFarFromCaret() const
{
    const GapBuffer *text = mTextstorage.get();
    if (text && text->GapLength() > 0 && std::abs(CaretPos() - text->GapStart()) > kFarFromGap)
        return true;
    const LineManager *table = mLines.get();
    return table && table->Count() > kLinesFarFromGap
           && (table->gapLine() < 0 || std::abs(CaretLine() - table->gapLine()) > kLinesFarFromGap);
}

void CodeEditField::idleWorkSoon()
{
    if (!rowPainter.bufferBehind() && !gapsFarFromCaret())
        return;
    if (!idleTimer) {
        idleTimer = new QTimer(this);
        idleTimer->setSingleShot(true);
        idleTimer->setInterval(0);
        connect(idleTimer, &QTimer::timeout, this, [this] { idleWork(); });
    }
    if (!idleTimer->isActive())
        idleTimer->start();
}

void CodeEditField::idleWork()
{
    if (rowPainter.bufferBehind() && backBufferFits() && isVisible() && !IgnoreRepaint()) {
        paintRows(nullptr, QRegion());
        // Rows that changed since the window was painted are shown by a pass of its own.
        if (!unshown.isEmpty())
            update(unshown);
    }
    QElapsedTimer clock;
    clock.start();
    bool more = false;
    do {
        more = false;
        if (GapBuffer *text = mTextstorage.get())
            more = !text->moveGapToward(CaretPos(), kGapBytesPerStep / text->CellBytes());
        if (LineManager *table = mLines.get(); table && table->Count() > kLinesFarFromGap)
            more = !table->moveGapToward(CaretLine(), kGapLinesPerStep) || more;
    } while (more && clock.nsecsElapsed() < kIdleTurnNs);
    if (more)
        idleWorkSoon();
}
