#pragma once

#include <Qsci/qscilexercpp.h>
#include <Qsci/qsciscintilla.h>

#include <QFont>

// QScintilla as the benchmarks measure it: the C++ lexer in the benchmarks'
// font, line numbers in a margin wide enough for seven digits, at the given
// size, shown.
inline void setUpScintilla(
    QsciScintilla &editor, QsciLexerCPP &lexer, const char *family, int pointSize, int width, int height)
{
    QFont font(QString::fromLatin1(family));
    font.setPointSize(pointSize);
    lexer.setDefaultFont(font);
    lexer.setFont(font);
    editor.setLexer(&lexer);
    editor.setMarginLineNumbers(0, true);
    editor.setMarginWidth(0, QStringLiteral("0000000"));
    editor.resize(width, height);
    editor.show();
}
