#pragma once

#include <QString>

class QTimer;

// Compiling an editor's text through one .dsl file with the working folder's
// iasl, for every window that compiles: the text is written to the file, the
// compiler's output goes to the shared output window ("Success!" or, after the
// error's message box, "Error"), and a success arms the window's reveal timer.
class DslCompiler
{
public:
    // False when the file could not be written (reported; nothing compiled) or
    // the compile failed; either way no earlier table stays beside the file.
    static bool compileText(const QString &text, const QString &dslPath, QTimer *revealTimer);

    // What a reveal timer does when it fires: it stops, and the file manager
    // shows `folder`.
    static void reveal(QTimer *timer, const QString &folder);
};
