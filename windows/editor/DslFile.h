#pragma once

#include "platform/DialogService.h"
#include "platform/DocumentText.h"

#include <QString>

class CodeEditField;

// Writing an editor's text to a .dsl file the user picks, with nothing added.
// A document goes out in the encoding it was read in; the text handed to the
// compiler goes out in Mac Roman. Mac Roman falls back to UTF-8 for a text it
// cannot hold. There are no creator codes on Linux.
class DslFile
{
public:
    enum class Saved { Written, Cancelled, Failed };

    // Writes the text; a file that cannot be written is reported as
    // "Can´t write " + path + ": " + the system's reason, and false is returned.
    static bool write(
        const QString &path, const QString &text, DocumentText::Encoding encoding = DocumentText::Encoding::MacRoman);
    // Asks for a file with `spec`, then writes it.
    static Saved saveThroughDialog(const FileDialogSpec &spec, const QString &text,
        DocumentText::Encoding encoding = DocumentText::Encoding::MacRoman);

    // The dialog of File > Save .dsl: "dsdt.dsl" in the home folder, .dsl files.
    static FileDialogSpec saveDslDialog();
    // The dialog of the close prompt: "dsdt.dsl" in DSDTFiles, no filter.
    static FileDialogSpec closePromptDialog();
    // The dialog that puts the text where compiling expects it: DSDTFiles
    // (made when missing), .dsl files.
    static FileDialogSpec compilePromptDialog();

    // File > Save .dsl for one editor: an empty editor only gets "Nothing to
    // save / Nada que salvar!". The editor's text and history stay as they
    // are; marking the saved point is the caller's.
    static Saved saveEditor(CodeEditField *code, DocumentText::Encoding encoding);
};
