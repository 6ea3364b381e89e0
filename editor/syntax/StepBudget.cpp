#include "StepBudget.h"


bool StepBudget::checkTargetInSteps(RegexScanner &scanner)
{
    while (!scanner.prepareTarget(m_stretch)) {
        if (spentAfterStretch())
            return false;
    }
    return true;
}

RegexScanner::Reach StepBudget::searchStretch(RegexScanner &scanner) const
{
    const RegexScanner::Reach reach = scanner.searchUpTo(scanner.startPosition() + m_stretch);
    // Counted on a stretch at a time, the character offset of a match found
    // later counts no further than that.
    if (reach == RegexScanner::Reach::Limit)
        scanner.charOffset(scanner.startPosition());
    return reach;
}
