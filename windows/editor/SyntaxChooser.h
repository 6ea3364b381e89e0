#pragma once

#include <QObject>

class CodeEditField;
class QComboBox;

// The syntax popup of one editor: "None", then every definition of the
// bundle's Definitions folder that loads and whose patterns all compile, in
// name order; opening selects the last definition named "Bracketdef" (case
// ignored), and each selection hands its row's definition to the editor.
// Each popup loads its own definitions; a file left out is reported in a
// caution dialog, once in the program's life.
class SyntaxChooser : public QObject
{
    Q_OBJECT
public:
    // Binds the popup's selection changes to syntax_Change.
    SyntaxChooser(QComboBox *syntax, CodeEditField *code, QObject *parent);

    void syntax_Open();
    // Selecting the definition the editor already holds changes nothing, not
    // even the focus.
    void syntax_Change();

private:
    QComboBox *m_syntax;
    CodeEditField *m_code;
};
