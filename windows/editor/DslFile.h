#pragma once

#include "platform/DialogService.h"

#include <QString>

class CodeEditField;

// Writing an editor's text to a .dsl file the user picks. The text goes out in
// Mac Roman with nothing added (UTF-8 when Mac Roman cannot hold it). There are
// no creator codes on Linux.
class DslFile
{
public:
    enum class Saved { Written, Cancelled, Failed };

    // Writes the text; a file that cannot be written is reported as
    // "Can´t write " + path + ": " + the system's reason, and false is returned.
    static bool write(const QString &path, const QString &text);
    // Asks for a file with `spec`, then writes it.
    static Saved saveThroughDialog(const FileDialogSpec &spec, const QString &text);

    // The dialog of File > Save .dsl: "dsdt.dsl" in the home folder, .dsl files.
    static FileDialogSpec saveDslDialog();
    // The dialog of the close prompt: "dsdt.dsl" in DSDTFiles, no filter.
    static FileDialogSpec closePromptDialog();
    // The dialog that puts the text where compiling expects it: DSDTFiles
    // (made when missing), .dsl files.
    static FileDialogSpec compilePromptDialog();

    // File > Save .dsl for one editor: an empty editor only gets "Nothing to
    // save / Nada que salvar!". Nothing in the editor changes.
    static void saveEditor(CodeEditField *code);
};
