#include "StepBudget.h"

#include <algorithm>

StepBudget::StepBudget(qint64 budgetNs, int turnsPerClockRead, qsizetype stretch)
    : m_budgetNs(budgetNs), m_turnsPerClockRead(std::max(turnsPerClockRead, 1)),
      m_stretch(std::max<qsizetype>(stretch, 1))
{
    if (m_budgetNs >= 0)
        m_clock.start();
}

bool StepBudget::checkTarget(RegexScanner &scanner)
{
    if (!limited())
        return true;
    while (!scanner.prepareTarget(m_stretch)) {
        if (spentAfterStretch())
            return false;
    }
    return true;
}

RegexScanner::Reach StepBudget::search(RegexScanner &scanner) const
{
    if (!limited())
        return scanner.search() ? RegexScanner::Reach::Match : RegexScanner::Reach::End;
    const RegexScanner::Reach reach = scanner.searchUpTo(scanner.startPosition() + m_stretch);
    // Counted on a stretch at a time, the character offset of a match found
    // later counts no further than that.
    if (reach == RegexScanner::Reach::Limit)
        scanner.charOffset(scanner.startPosition());
    return reach;
}
