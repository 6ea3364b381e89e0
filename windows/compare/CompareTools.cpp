// The hidden tool panel the compare window keeps of the editor window's: it
// acts on editor 1 only.
#include "windows/compare/Compare.h"

#include "editor/control/CodeEditField.h"
#include "windows/editor/DigitKeyFilter.h"
#include "windows/editor/FindSteps.h"
#include "windows/editor/HexConverter.h"

#include <QLineEdit>

bool Compare::textLine_KeyDown(const QString &key)
{
    return DigitKeyFilter::refuses(key);
}

bool Compare::caracteres_KeyDown(const QString &key)
{
    return DigitKeyFilter::refuses(key);
}

void Compare::BevelButton11_Action()
{
    hex->setText(HexConverter::Calculate(caracteres->text()));
}

void Compare::BevelButton4_Action()
{
    FindSteps::replace(*code, Search->text(), Replace->text());
}
