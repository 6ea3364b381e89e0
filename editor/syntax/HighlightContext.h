#pragma once

#include "HighlightSink.h"
#include "RegexScanner.h"

#include <QList>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <memory>

class XmlNode;

// One syntactic element of a syntax definition (a comment, a string, a class
// of keywords...): its colours and styles, the patterns that find it, and the
// contexts that can occur inside it.
//
// Invariants: subContexts, subExpressionIndex and searchPattern grow together
// and only through addSubContext; group numbers start at 1 and rise strictly.
// A subcontext's pattern is copied when it is added; a pattern built from
// keywords, regexes or subcontexts is cached for good on first use. With the
// whitespace option, the built-in "fieldwhitespace" context is subcontext 0.
class HighlightContext
{
public:
    using Ptr = std::shared_ptr<HighlightContext>;

    // The built-in whitespace pattern: a blank, a tab, LF, or CR with an optional LF.
    static const QString WhitespacePattern;
    static const QString WhitespaceName;

    HighlightContext(bool caseSensitive, bool addWhitespace);

    QString Name() const { return m_name; }
    void setName(const QString &v) { m_name = v; }
    QRgb HighlightColor() const { return m_color; }
    void setHighlightColor(QRgb v) { m_color = v & 0xFFFFFF; }
    QRgb BackgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(QRgb v);
    bool HasBackgroundColor() const { return m_hasBackgroundColor; }
    bool Bold() const { return m_bold; }
    void setBold(bool v) { m_bold = v; }
    bool Italic() const { return m_italic; }
    void setItalic(bool v) { m_italic = v; }
    bool Underline() const { return m_underline; }
    void setUnderline(bool v) { m_underline = v; }
    QString StartRegEx() const { return m_startRegex; }
    void setStartRegEx(const QString &v) { m_startRegex = v; }
    QString EndRegEx() const { return m_endRegex; }
    void setEndRegEx(const QString &v) { m_endRegex = v; }
    QString EntryRegEx() const { return m_entryRegex; }
    void setEntryRegEx(const QString &v) { m_entryRegex = v; }
    Ptr PlaceholderContextDef() const { return m_placeholderContextDef; }
    void setPlaceholderContextDef(const Ptr &v);

    bool isPlaceholder = false;

    bool caseSensitive() const { return m_caseSensitive; }

    void addSubContext(const Ptr &context);
    void addKeyword(const QString &keyword);
    void addRegEx(const QString &regex);

    // The pattern by which the parent finds this context; empty when there is
    // nothing to match.
    QString contextRegEx();

    // Colours one match of this context (or, with an empty matchText, the
    // continuation of this context from the previous line), at one go.
    // `unitStart` is the UTF-16 offset of the match in sourceText, `charStart`
    // its character position in the line. On return the searcher's target is
    // sourceText, its start position where the colouring ended, its pattern
    // as before. True when the context is still open at the end of sourceText.
    bool highlight(const QString &sourceText, QStringView matchText, int charStart, qsizetype unitStart,
        RegexScanner &searcher, HighlightSink &sink);
    // A match of this context runs on to its end pattern's next match (or to
    // the end of the text), rather than being just what its pattern matched.
    bool closesAtEndMatch() const { return !m_endRegex.isEmpty() && startPatternHasText(); }
    // The only subcontext is the built-in whitespace one, with none of its
    // own: a span is coloured by splitting it at blanks, without searching it.
    bool splitsAtBlanksOnly() const
    {
        return m_onlyBuiltinWhitespace && m_subContexts.size() == 1 && m_subContexts.first()->m_subContexts.isEmpty();
    }

    // Subcontexts in order, without the whitespace ones.
    QList<Ptr> Contexts() const;
    // Appends this context's keywords, then those of every subcontext, depth first.
    void ListKeywords(QStringList &into) const;

    const QList<Ptr> &subContextList() const { return m_subContexts; }
    const QStringList &keywordList() const { return m_keywords; }
    const QStringList &regexList() const { return m_regexes; }
    const QString &searchPattern() const { return m_searchPattern; }
    int subExpressionCount() const { return m_subExpressionCount; }
    const QList<int> &subExpressionIndex() const { return m_subExpressionIndex; }

    void loadFromXmlNode(const XmlNode &node);
    void appendToXMLNode(XmlNode &parent, int level) const;

    // The run a blank, tab or line end at `at` makes through a whitespace
    // context: its kind, with `length` set (2 for CR LF); -1 for other characters.
    static int whitespaceRunAt(QStringView text, qsizetype at, int &length)
    {
        if (at >= text.size())
            return -1;
        length = 1;
        switch (text.at(at).unicode()) {
        case ' ':
            return HighlightSink::Space;
        case '\t':
            return HighlightSink::Tab;
        case '\n':
            return HighlightSink::EndOfLine;
        case '\r':
            if (at + 1 < text.size() && text.at(at + 1) == u'\n')
                length = 2;
            return HighlightSink::EndOfLine;
        default:
            return -1;
        }
    }
    // How many blanks or tabs equal to the one at `at` stand there in a row
    // (1 when it is followed by another character; 0 for no blank or tab).
    static int equalBlanksAt(QStringView text, qsizetype at)
    {
        const char16_t c = text.at(at).unicode();
        if (c != u' ' && c != u'\t')
            return 0;
        const QChar *d = text.constData();
        qsizetype end = at + 1;
        while (end < text.size() && d[end].unicode() == c)
            ++end;
        return int(end - at);
    }
    // Emits the scanner's current match of this placeholder context at the
    // line position `position`; the label is the highest group that took part.
    // `base` is the line position of the scanner's target.
    void emitPlaceholder(const RegexScanner &scanner, int position, int base, HighlightSink &sink) const;

private:
    friend class ContextStack; // colours the contexts' matches

    QString subContextRegEx();
    bool startPatternHasText() const;

    QString m_name;
    QRgb m_color = 0;
    QList<Ptr> m_subContexts;
    QString m_startRegex;
    QString m_endRegex;
    QStringList m_keywords;
    QStringList m_regexes;
    QString m_entryRegex;
    RegexScanner m_scanner; // searches this context's spans when a line is coloured at one go
    QString m_subContextRegExCache;
    QString m_contextRegExCache;
    int m_subExpressionCount = 0;
    QString m_searchPattern;
    QList<int> m_subExpressionIndex;
    AlternationSearch m_alternation; // the patterns m_searchPattern joins
    QRgb m_backgroundColor = 0;
    bool m_bold = false;
    bool m_italic = false;
    bool m_underline = false;
    bool m_hasBackgroundColor = false;
    bool m_caseSensitive = false;
    bool m_onlyBuiltinWhitespace = false; // subcontext 0 is the built-in one
    Ptr m_placeholderContextDef;
};

// The index of the alternative that produced the scanner's current match: the
// lowest group whose text equals the whole match (ignoring case), looked up in
// `index`. -1 when that group is not in `index`; 0 when no group equals it.
int alternativeForMatch(const RegexScanner &scanner, const QList<int> &index);
