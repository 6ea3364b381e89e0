#include "editor/control/CodeEditField.h"

#include "editor/text/GapBuffer.h"

#include <QTimer>

#include <cstdlib>

namespace {
// Nearer than this the next edit moves the gap itself at little cost.
constexpr int32_t kFarFromGap = 65536;
// Text moved per idle turn: about a millisecond of copying.
constexpr int32_t kGapBytesPerTurn = 16 << 20;
} // namespace

void CodeEditField::idleWorkSoon()
{
    const GapBuffer *text = mTextstorage.get();
    const bool gapFar = text && text->GapLength() > 0 && std::abs(CaretPos() - text->GapStart()) > kFarFromGap;
    if (!rowPainter.bufferBehind() && !gapFar)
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
    if (GapBuffer *text = mTextstorage.get())
        if (!text->moveGapToward(CaretPos(), kGapBytesPerTurn / text->CellBytes()))
            idleWorkSoon();
}
