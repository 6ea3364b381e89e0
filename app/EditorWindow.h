#pragma once

#include "platform/DocumentText.h"

#include <QString>

class QWidget;

// What the application object needs of an editor window (the class registered
// as "Window1"): the text of its editor control `code`.
class EditorWindow
{
public:
    virtual ~EditorWindow() = default;

    // code.Text: the whole text, exactly as it was set or typed.
    virtual QString codeText() const = 0;
    // Replaces the whole text; the caret goes to 0 and nothing is left to undo.
    virtual void setCodeText(const QString &text) = 0;
    // The encoding the text was read in, which File > Save .dsl and the save
    // of the close prompt write it back in; new text is UTF-8.
    virtual void setDocumentEncoding(DocumentText::Encoding encoding) = 0;

    // The editor window behind a widget, or nullptr.
    static EditorWindow *of(QWidget *window);
};
