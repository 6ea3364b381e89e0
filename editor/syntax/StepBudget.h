#pragma once

#include "RegexScanner.h"

#include <QElapsedTimer>
#include <QtGlobal>
#include <algorithm>

// How much of one step of a long line's colouring is left.
// A step is made of turns: a match, a blank, or a stretch of text checked,
// searched or split. The clock is read every so many ordinary turns, and
// after every stretch, which costs about as much as many matches.
//
// Invariant: a step makes at least one turn before the budget can end it, so
// every step makes progress, even with a budget of 0. Without a budget
// (negative) the work goes on to its end and the clock is never read.
class StepBudget
{
public:
    // `stretch`: UTF-16 units read between two looks at the clock (at least 1).
    StepBudget(qint64 budgetNs, int turnsPerClockRead, qsizetype stretch)
        : m_budgetNs(budgetNs), m_turnsPerClockRead(std::max(turnsPerClockRead, 1)),
          m_stretch(std::max<qsizetype>(stretch, 1))
    {
        if (m_budgetNs >= 0)
            m_clock.start();
    }

    bool limited() const { return m_budgetNs >= 0; }
    qsizetype stretch() const { return m_stretch; }

    // Counts one turn made; true when the step must end after it.
    bool spentAfterTurn()
    {
        if (m_budgetNs < 0 || ++m_turns % m_turnsPerClockRead != 0)
            return false;
        return m_clock.nsecsElapsed() >= m_budgetNs;
    }
    // The same after a stretch of text.
    bool spentAfterStretch() { return m_budgetNs >= 0 && m_clock.nsecsElapsed() >= m_budgetNs; }

    // With a budget, checks the scanner's target for surrogates a stretch at a
    // time, as its first search would check all of it at once; false when the
    // budget ran out first. True at once without a budget.
    bool checkTarget(RegexScanner &scanner) { return !limited() || checkTargetInSteps(scanner); }
    // The scanner's next search (as RegexScanner::search()): with a budget
    // only as far as a match that starts within a stretch (Limit when there
    // is none), without one to the end of the target.
    RegexScanner::Reach search(RegexScanner &scanner) const
    {
        if (!limited())
            return scanner.search() ? RegexScanner::Reach::Match : RegexScanner::Reach::End;
        return searchStretch(scanner);
    }

private:
    bool checkTargetInSteps(RegexScanner &scanner);
    RegexScanner::Reach searchStretch(RegexScanner &scanner) const;

    QElapsedTimer m_clock;
    qint64 m_budgetNs;
    int m_turnsPerClockRead;
    int m_turns = 0;
    qsizetype m_stretch;
};
