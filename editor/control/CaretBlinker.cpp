/*
 * Runs a repeating timer from construction on and turns each tick into a redraw request to the
 * owning editor.
 */
#include "editor/control/CaretBlinker.h"

#include "editor/control/CodeEditField.h"

CaretBlinker::CaretBlinker(CodeEditField *owner) : Reference(owner)
{
    setInterval(kPeriodMs);
    setSingleShot(false);
    connect(this, &QTimer::timeout, this, &CaretBlinker::tick);
    start();
}

void CaretBlinker::resetCountdown()
{
    // Starting an active timer begins its interval anew; a stopped one stays stopped.
    if (isActive())
        start();
}

void CaretBlinker::tick()
{
    if (CodeEditField *o = owner())
        o->Redraw(true);
}
