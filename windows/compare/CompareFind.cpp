// Go to line, Search, Next and Locate over the editors the toolbar's boxes
// tick: editor 1 first, then editor 2. Each editor keeps its own search position.
#include "windows/compare/Compare.h"

#include "app/Translations.h"
#include "editor/control/CodeEditField.h"
#include "platform/CautionDialog.h"
#include "windows/editor/AcpiLocate.h"
#include "windows/editor/DigitKeyFilter.h"
#include "windows/editor/FindSteps.h"
#include "windows/editor/TextSearch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

// Gives the digit that names an editor in the messages below, matching the 1 and 2 on the tick
// boxes.
QString number(Compare::Side side)
{
    return side == Compare::Side::One ? QStringLiteral("1") : QStringLiteral("2");
}

} // namespace

// Sets the order in which the callers work: editor 1 comes before editor 2 when both are ticked.
// With neither ticked the list is empty, so the callers' loops do nothing and show no message.
std::vector<Compare::Side> Compare::ticked(const QCheckBox *one, const QCheckBox *two)
{
    std::vector<Side> sides;
    if (one->isChecked())
        sides.push_back(Side::One);
    if (two->isChecked())
        sides.push_back(Side::Two);
    return sides;
}

// The tests look at editor 1 alone, whichever boxes are ticked.
void Compare::BevelButton3_Action()
{
    const std::optional<qint64> line = FindSteps::lineToGoTo(*code, textLine->text());
    if (!line)
        return;
    for (const Side side : ticked(set1, set2))
        TextSearch::goToLine(*editor(side), *line);
}

void Compare::BevelButton6_Action()
{
    const QString word = Search->text();
    if (word.isEmpty()) {
        CautionDialog::show(QStringLiteral("FIll the search field to begin."), QString(), Translations::kOk());
        return;
    }
    for (const Side side : ticked(search1, search2)) {
        CodeEditField &e = *editor(side);
        if (e.TextLength() == 0) {
            CautionDialog::show(QStringLiteral("There is no code on editor."),
                QStringLiteral("You must extract your DSDT first try opening a .dsl or .aml file. "),
                Translations::kOk());
            // Goes on instead of returning, so an empty editor 1 does not keep editor 2 from being
            // searched. The no-match case below does the same.
            continue;
        }
        // Search starts over from the top at each press; continuing from the current selection is
        // left to BevelButton5_Action.
        TextSearch::resetToTop(e);
        const int position = TextSearch::findFrom(e, word, 1);
        if (position == 0) {
            e.setSelStart(0);
            CautionDialog::show(QStringLiteral("Can´t find the word on DSDT ") + number(side) + QLatin1Char('.'),
                QStringLiteral("Try changing the word. "), Translations::kOk());
            continue;
        }
        TextSearch::showMatch(e, position, word);
    }
}

void Compare::BevelButton5_Action()
{
    const QString word = Search->text();
    if (word.isEmpty()) {
        CautionDialog::show(QStringLiteral("FIll the search field to begin. ."), QString(), Translations::kOk());
        return;
    }
    for (const Side side : ticked(search1, search2)) {
        CodeEditField &e = *editor(side);
        if (e.TextLength() == 0) {
            CautionDialog::show(QStringLiteral("There is no code on DSDT ") + number(side) + QStringLiteral(" editor."),
                QStringLiteral("You must extract your DSDT first, try opening a .dsl or .aml file. "),
                Translations::kOk());
            continue;
        }
        // Selection offsets count from 0 but findFrom counts from 1, hence the added 1. With
        // SelStart 10 and SelLength 4 the selected text takes positions 11 to 14, and the search
        // resumes at 15.
        int position = TextSearch::findFrom(e, word, e.SelStart() + e.SelLength() + 1);
        if (position == 0) {
            // Once more from the start; with no occurrence at all the first
            // characters end up selected and the view at the top.
            e.setSelStart(0);
            position = TextSearch::findFrom(e, word, 1);
        }
        if (position != 0) {
            TextSearch::showMatch(e, position, word);
        } else {
            // SelStart was set to 0 before the second search, so this selects from the first
            // character: a word of 5 letters selects characters 1 to 5.
            e.setSelLength(word.size());
            e.setScrollPosition(0);
        }
    }
}

// Runs the lookup in both editors, whatever search1 and search2 hold; those boxes steer only
// Search and Next.
void Compare::PopupMenu1_Change()
{
    searchon1();
    searchon2();
}

// The popup stays on the chosen row.
void Compare::searchon1()
{
    AcpiLocate::locate(*code, PopupMenu1->currentText());
}

void Compare::searchon2()
{
    AcpiLocate::locate(*code1, PopupMenu1->currentText());
}

int Compare::FindWholeWord(const QString &text, const QString &word)
{
    return AcpiLocate::FindWholeWord(text, word);
}

// The answer goes back to the key filter that _CreateControls0 installs on textLine; true means
// the key is refused.
bool Compare::textLine_KeyDown(const QString &key)
{
    return DigitKeyFilter::refuses(key);
}
