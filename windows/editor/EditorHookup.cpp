/*
 * Connects one code editor to the window parts around it: two scroll bars, the symbol and caret
 * display, the completion words and the window's modified mark. The constructor installs the event
 * filters and callbacks; from then on the editor, the scroll bars and the field controls drive
 * everything by calling back. code_Open() attaches the scroll bars and fills MyAutocomplete, which
 * code_AutocompleteOptionsForPrefix() reads later. The shared WindowState also holds lastLine, by
 * which code_SelChanged() tells a change of line from a move within it.
 */
#include "windows/editor/EditorHookup.h"

#include "app/VisibleTabChain.h"
#include "editor/control/CodeEditField.h"
#include "editor/control/EditFieldControls.h"
#include "editor/syntax/AutocompleteOptions.h"
#include "editor/syntax/PaTrie.h"
#include "windows/editor/AutocompleteWords.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSet>

namespace {

// Remembers the modifiers of the key the editor is handling, so the Tab test
// sees Alt as that key carried it, not as the keyboard holds it later.
class KeyModifierWatch : public QObject
{
public:
    using QObject::QObject;
    // Until the next release event arrives the stored modifiers answer; after it, or before any
    // press, the application's current ones do.
    Qt::KeyboardModifiers modifiers() const { return handling ? current : QGuiApplication::keyboardModifiers(); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            current = static_cast<QKeyEvent *>(event)->modifiers();
            handling = true;
        } else if (event->type() == QEvent::KeyRelease) {
            handling = false;
        }
        return false;
    }

private:
    Qt::KeyboardModifiers current;
    bool handling = false;
};

KeyModifierWatch *watchOf(const CodeEditField *code)
{
    return code->findChild<KeyModifierWatch *>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

EditorHookup::EditorHookup(CodeEditField *code, QScrollBar *horizontalSB, QScrollBar *verticalSB,
    EditFieldControls *fieldInfo, WindowState &state, std::function<void(bool)> setWindowModified, QObject *parent)
    : QObject(parent), m_code(code), m_horizontalSB(horizontalSB), m_verticalSB(verticalSB), m_fieldInfo(fieldInfo),
      m_state(state), m_setWindowModified(std::move(setWindowModified))
{
    // Qt runs the filter installed last first, so Ctrl+Tab is taken by this object before the
    // watch sees it.
    code->installEventFilter(new KeyModifierWatch(code));
    code->installEventFilter(this);

    connect(verticalSB, &QScrollBar::valueChanged, this, &EditorHookup::verticalSB_ValueChanged);
    connect(horizontalSB, &QScrollBar::valueChanged, this, &EditorHookup::horizontalSB_ValueChanged);
    // These callbacks capture this bare, so this object has to live as long as the field controls
    // and the editor may call them.
    fieldInfo->onSymbolSelected = [this](const EditFieldControls::Symbol &s) { fieldInfo_SymbolSelected(s); };
    fieldInfo->onGetSymbols = [this] { return fieldInfo_GetSymbols(); };

    code->onOpen = [this] { code_Open(); };
    code->onAutocompleteOptionsForPrefix = [this](const QString &p) { return code_AutocompleteOptionsForPrefix(p); };
    code->onShouldTriggerAutocomplete
        = [this](const QString &key, bool has) { return code_ShouldTriggerAutocomplete(key, has); };
    code->onSelChanged = [this](int line, int column, int length) { code_SelChanged(line, column, length); };
    code->onHighlightingComplete = [this] { code_HighlightingComplete(); };
    code->onTextChanged = [this] { code_TextChanged(); };
    code->onUseBackgroundColorForLine = [this](int line, QColor &c) { return code_UseBackgroundColorForLine(line, c); };
    code->onPaintBelowLine
        = [this](int line, QPainter &g, int x, int y, int w, int h) { code_PaintBelowLine(line, g, x, y, w, h); };
    // Selecting a placeholder does nothing beyond the editor's own handling.
    code->onPlaceholderSelected = [](const QString &, int, TextLine *, TextPlaceholder *, bool) {};
}

QString EditorHookup::caretText(int line, int column, int length)
{
    QString text = QString::number(line) + QLatin1Char(':') + QString::number(column);
    if (length > 0)
        text += QStringLiteral(" (") + QString::number(length) + QLatin1Char(')');
    return text;
}

std::shared_ptr<PaTrie> EditorHookup::buildWordTrie()
{
    auto trie = std::make_shared<PaTrie>();
    QSet<QString> added;
    const QStringList entries = QString::fromLatin1(kAutocompleteWords).split(QLatin1Char(' '));
    for (const QString &entry : entries) {
        const QString word = entry.trimmed();
        // Repeated words are added once, which turns 1,800 entries into 1,794 keys.
        if (added.contains(word))
            continue;
        trie->addKey(word);
        added.insert(word);
    }
    return trie;
}

bool EditorHookup::code_ShouldTriggerAutocomplete(const QString &key, bool hasAutocompleteOptions)
{
    if (key != QStringLiteral("\t") || !hasAutocompleteOptions)
        return false;
    const KeyModifierWatch *watch = watchOf(m_code);
    const Qt::KeyboardModifiers held = watch ? watch->modifiers() : QGuiApplication::keyboardModifiers();
    return !(held & Qt::AltModifier);
}

bool EditorHookup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_code || event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (!key->modifiers().testFlag(Qt::ControlModifier) || (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab))
        return false;
    // Shift+Tab may arrive as Key_Backtab or as Key_Tab with Shift; both step backwards.
    const bool back = key->key() == Qt::Key_Backtab || key->modifiers().testFlag(Qt::ShiftModifier);
    VisibleTabChain::step(m_code->parentWidget(), !back);
    return true;
}

// Runs for values set by code as well as by the user, since valueChanged reports both.
void EditorHookup::verticalSB_ValueChanged()
{
    m_code->setScrollPosition(m_verticalSB->value());
}

void EditorHookup::horizontalSB_ValueChanged()
{
    m_code->setScrollPositionX(m_horizontalSB->value());
}

void EditorHookup::fieldInfo_SymbolSelected(const std::shared_ptr<DocumentSymbol> &symbol)
{
    if (!symbol)
        return;
    // Offset counts characters, so it is turned into a line number before the line is selected.
    m_code->SelectLine(m_code->LineNumAtCharPos(symbol->Offset), true);
}

std::optional<std::vector<std::shared_ptr<DocumentSymbol>>> EditorHookup::fieldInfo_GetSymbols()
{
    const auto symbols = m_code->DocumentSymbols();
    // No list from the editor is passed on as nothing, which differs from a list with no entries.
    if (!symbols)
        return std::nullopt;
    std::vector<std::shared_ptr<DocumentSymbol>> list;
    list.reserve(symbols->size());
    // Each entry is a copy of its own, so holders of the list don't depend on the local symbols.
    for (const DocumentSymbol &s : *symbols)
        list.push_back(std::make_shared<DocumentSymbol>(s));
    return list;
}

void EditorHookup::code_Open()
{
    // Bound here: the editor computes both scroll ranges right after this event.
    m_code->SetScrollbars(m_horizontalSB, m_verticalSB);
    m_state.MyAutocomplete = buildWordTrie();
    m_code->ClearDirtyLines();
}

std::shared_ptr<AutocompleteOptions> EditorHookup::code_AutocompleteOptionsForPrefix(const QString &prefix)
{
    auto answer = std::make_shared<AutocompleteOptions>();
    answer->Prefix = prefix;
    QString lcp;
    // Without a trie the answer still carries the prefix and an empty common prefix, never a null
    // pointer.
    if (m_state.MyAutocomplete)
        answer->Options = m_state.MyAutocomplete->wordsForPrefix(prefix, lcp);
    answer->LongestCommonPrefix = lcp;
    return answer;
}

void EditorHookup::code_SelChanged(int line, int column, int length)
{
    m_fieldInfo->setTextSelectionInfo(caretText(line, column, length));
    // Going from 12:5 to 12:9 changes only the caret text; the symbol is looked up again when the
    // line differs.
    if (line != m_state.lastLine && m_code->SymbolCount() > 0) {
        const std::optional<DocumentSymbol> symbol = m_code->CaretSymbol();
        m_fieldInfo->setCurrentSymbol(symbol ? std::make_shared<DocumentSymbol>(*symbol) : nullptr);
    }
    // Stored after the test above; stored before it, the lines would always match and the symbol
    // would stay.
    m_state.lastLine = line;
}

void EditorHookup::code_HighlightingComplete()
{
    // code_SelChanged skips the symbol when there are none, so a stale one is cleared here.
    if (m_code->SymbolCount() == 0)
        m_fieldInfo->setCurrentSymbol(nullptr);
}

void EditorHookup::code_TextChanged()
{
    // The flag goes out in both states, so the mark can be cleared as well as set.
    if (m_setWindowModified)
        m_setWindowModified(m_code->IsDirty());
}

bool EditorHookup::code_UseBackgroundColorForLine(int lineIndex, QColor &lineBackgroundColor)
{
    // Other rows keep the colour the caller passed in.
    if (lineIndex == m_code->CaretLine())
        lineBackgroundColor = QColor::fromRgb(kCaretRowColour);
    return true;
}

void EditorHookup::code_PaintBelowLine(int lineIndex, QPainter &g, int x, int y, int w, int h)
{
    if (lineIndex != m_code->CaretLine())
        return;
    g.setPen(QColor::fromRgb(kCaretRuleColour));
    // The -1 keeps the lower rule inside the row: y 40 and h 16 draw it at 55.
    g.drawLine(x, y + h - 1, x + w, y + h - 1);
    g.drawLine(x, y, x + w, y);
}
