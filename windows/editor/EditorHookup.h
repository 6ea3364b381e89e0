#pragma once

#include "editor/syntax/DocumentSymbol.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AutocompleteOptions;
class CodeEditField;
class EditFieldControls;
class PaTrie;
class QColor;
class QPainter;
class QScrollBar;

// Ties one code editor to its companions: its two scroll bars (kept in step
// both ways), its information bar (caret text and current symbol), completion
// from the window's word trie, the caret row's colours, the window's modified
// mark, and the way out of the text by keyboard. A window with two editors
// makes two hookups over one WindowState, so they share the trie, the last
// caret line and the mark.
//
// Everything here runs per keystroke or per painted row: nothing reads the
// whole document.
class EditorHookup : public QObject
{
    Q_OBJECT
public:
    // What the window keeps for all of its editors.
    struct WindowState {
        // Built when an editor opens; answers every completion request.
        std::shared_ptr<PaTrie> MyAutocomplete;
        // 1-based caret line of the last selection change of any editor.
        qint32 lastLine = 0;
    };

    // `setWindowModified` sets the window's modified mark.
    EditorHookup(CodeEditField *code, QScrollBar *horizontalSB, QScrollBar *verticalSB, EditFieldControls *fieldInfo,
        WindowState &state, std::function<void(bool)> setWindowModified, QObject *parent);

    // The caret row's background and the colour of its two rules.
    static constexpr unsigned kCaretRowColour = 0xFFFEE4;
    static constexpr unsigned kCaretRuleColour = 0xCCCCCC;

    // "12:4 (17)": 1-based line, 0-based column, and the length when not empty.
    static QString caretText(int line, int column, int length);

    // The trie of the built-in word list, repeated entries added once.
    static std::shared_ptr<PaTrie> buildWordTrie();

    // ---- handlers, each bound to one event of the editor or a companion ----
    void verticalSB_ValueChanged();
    void horizontalSB_ValueChanged();
    void fieldInfo_SymbolSelected(const std::shared_ptr<DocumentSymbol> &symbol);
    std::optional<std::vector<std::shared_ptr<DocumentSymbol>>> fieldInfo_GetSymbols();
    void code_Open();
    std::shared_ptr<AutocompleteOptions> code_AutocompleteOptionsForPrefix(const QString &prefix);
    // Only Tab, with options, and Alt up opens the list.
    bool code_ShouldTriggerAutocomplete(const QString &key, bool hasAutocompleteOptions);
    void code_SelChanged(int line, int column, int length);
    void code_HighlightingComplete();
    void code_TextChanged();
    bool code_UseBackgroundColorForLine(int lineIndex, QColor &lineBackgroundColor);
    void code_PaintBelowLine(int lineIndex, QPainter &g, int x, int y, int w, int h);

protected:
    // Tab and Shift+Tab are keys of the text; Ctrl+Tab and Ctrl+Shift+Tab move
    // the focus on to the next (previous) control in sight, as in the desktop's
    // other text views.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CodeEditField *m_code;
    QScrollBar *m_horizontalSB;
    QScrollBar *m_verticalSB;
    EditFieldControls *m_fieldInfo;
    WindowState &m_state;
    std::function<void(bool)> m_setWindowModified;
};
