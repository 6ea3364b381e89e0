// The printer factory: a printer over the control's storage and line table,
// drawing in the control's font.
#include "CodeEditField.h"

#include "editor/control/CodeEditFieldPrinter.h"

#include <QPainter>

std::unique_ptr<CodeEditFieldPrinter> CodeEditField::CodeEditFieldPrinter(QPainter &g)
{
    QFont font = textQFont();
    font.setBold(false);
    font.setItalic(false);
    font.setUnderline(false);
    g.setFont(font);
    return std::make_unique<::CodeEditFieldPrinter>(
        &g, TextStorage(), lines(), TextColor(), DisplayInvisibleCharacters());
}
