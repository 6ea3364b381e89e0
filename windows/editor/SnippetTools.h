#pragma once

#include <QString>

class CodeEditField;
class QComboBox;
class QLineEdit;

// The "Custom code" tools over one editor: saving its text as a named snippet,
// the popup that lists the snippets, opening one in a viewer, and showing the
// folder.
class SnippetTools
{
public:
    // Saves the editor's text under the name typed in `name`, empties the field,
    // lists the snippets again in `popup` and says so. An empty editor, an empty
    // or unusable name, or a file that cannot be written is reported and saves
    // nothing.
    static void Add(CodeEditField &code, QLineEdit *name, QComboBox *popup);
    // "Select..." and then every snippet, with "Select..." chosen; the popup
    // reports no change meanwhile.
    static void rebuildList(QComboBox *popup);
    // Whether a popup row names a snippet: every row but "Select..." (in any case).
    static bool isSnippetRow(const QString &row);
    // A new viewer for the snippet file `fileName`; an unreadable one is
    // reported and gets none.
    static void OpenNewDoc(const QString &fileName);
    // Shows the user's snippet folder in the file manager, made first when missing.
    static void showFolder();
};
