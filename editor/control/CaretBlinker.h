#pragma once

#include <QPointer>
#include <QTimer>

class CodeEditField;

// Repaints its editor every 500 ms while the caret's line is on screen; each
// paint flips the caret between shown and hidden. Holds the editor weakly: a
// tick after the editor is gone does nothing.
class CaretBlinker : public QTimer
{
    Q_OBJECT

public:
    static constexpr int kPeriodMs = 500;

    explicit CaretBlinker(CodeEditField *owner);

    // The next tick comes a full period from now (after a key or a scroll).
    void resetCountdown();
    void tick();

private:
    CodeEditField *owner() const { return Reference.data(); }

    QPointer<CodeEditField> Reference;
};
