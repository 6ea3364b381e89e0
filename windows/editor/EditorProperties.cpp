/*
 * Puts a CodeEditField into its starting state by assigning every setting in one straight pass.
 * Visual settings come first, then focus, then typing aids such as completion and bracket
 * highlighting, and finally the switches that make the field editable and let it paint. Values are
 * written unconditionally, so a repeated call also empties the text and discards earlier choices.
 */
#include "windows/editor/EditorProperties.h"

#include "editor/control/CodeEditField.h"

void applyEditorProperties(CodeEditField *code)
{
    // One grey is shared by the border, the line numbers and the gutter's separation line, so
    // changing it here keeps the three alike.
    const QColor grey(0x88, 0x88, 0x88);
    code->setTextFont(QStringLiteral("smallSystem"));
    code->setTextSize(0);
    code->setText(QString());
    code->setTextColor(QColor(0, 0, 0));
    code->setTextSelectionColor(QColor(0, 0, 0));
    code->setLeftMarginOffset(4);
    code->setDisplayRightMarginMarker(true);
    code->setRightMarginAtPixel(0);
    code->setBackColor(QColor(0xFF, 0xFF, 0xFF));
    code->setBorder(true);
    code->setBorderColor(grey);
    code->setDisplayLineNumbers(true);
    code->setLineNumbersColor(grey);
    code->setLineNumbersTextFont(QStringLiteral("System"));
    code->setLineNumbersTextSize(9);
    code->setCaretColor(QColor(0, 0, 0));
    code->setThickInsertionPoint(true);
    code->setGutterBackgroundColor(QColor(0xEE, 0xEE, 0xEE));
    code->setGutterSeparationLineColor(grey);
    code->setDisplayDirtyLines(true);
    code->setDirtyLinesColor(QColor(0xFF, 0x99, 0x99));
    code->RightScrollMargin = 150;
    // Clicked or reached by Tab, the text is a Tab stop of its window; in it
    // Tab is typed and Ctrl+Tab moves on.
    code->setFocusPolicy(Qt::StrongFocus);
    // Completion is only switched on here; the options come from the hookup's handlers.
    code->EnableAutocomplete = true;
    code->AutocompleteAppliesStandardCase = true;
    code->AutoCloseBrackets = false;
    code->HighlightMatchingBrackets = true;
    code->HighlightMatchingBracketsMode = 0;
    code->BracketHighlightColor = QColor(0xFF, 0xFF, 0x00);
    code->AutoIndentNewLines = true;
    code->setDisplayInvisibleCharacters(false);
    code->setEnableLineFoldings(false);
    code->ClearHighlightedRangesOnTextChange = true;
    code->HighlightBlocksOnMouseOverGutter = true;
    code->setReadOnly(false);
    code->setIgnoreRepaint(false);
}
