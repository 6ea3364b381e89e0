#pragma once

// The code-editor control: a widget that paints its own rows into a back
// buffer and keeps its document in a gap buffer with a line table beside it.
//
// Offsets are 0-based character offsets into the document (one buffer unit per
// character); line indexes are 0-based. Only the SelChanged event reports a
// 1-based line number.
//
// The implementation is split by concern:
//   CodeEditField.cpp                construction, companions, properties
//   CodeEditFieldText.cpp            Text, selection and line access, statistics
//   CodeEditFieldMessages.cpp        message reception
//   CodeEditFieldHighlighterLink.cpp the highlighter as the control drives it
//   CodeEditFieldSymbols.cpp         document symbols
//   CodeEditFieldBookmarks.cpp       bookmarks and saving
// Drawing: the control works out what a pass paints and with which view
// state; the row classes draw it and need no widget:
//   CodeEditFieldPaint.cpp           the paint pass, the back buffer, the text
//                                    rows' view state (TextRowRenderer draws a row)
//   CodeEditFieldGutter.cpp          the gutter picture, its cells' view state
//                                    (GutterRenderer draws a cell)
//   CodeEditFieldRowReuse.cpp        the control's side of rows kept across passes
//                                    (RowPainter keeps them)
//   CodeEditFieldOverlays.cpp        caret, bracket flash, right margin, block hover
//   CodeEditFieldGeometry.cpp        points to offsets and back, measuring, the
//                                    width indexes of long lines
//   CodeEditFieldScroll.cpp          scroll position, scroll bars, the longest line
//   CodeEditFieldLineMarks.cpp       line icons, changed lines, coloured ranges
//   CodeEditFieldFolding.cpp         folding
//   CodeEditFieldBrackets.cpp        bracket matching
//   CodeEditFieldHover.cpp           the block the hover overlay leaves clear
//   CodeEditFieldDragPicture.cpp     the picture a text drag shows
//   CodeEditFieldPictures.cpp        shared pictures
//   CodeEditFieldPrint.cpp           the printer factory (CodeEditFieldPrinter prints)
//   CodeEditFieldIdle.cpp            work left for an idle turn of the event loop
// Editing and input:
//   CodeEditFieldEdit.cpp            Replace and Remove, the line table's edits
//   CodeEditFieldKeys.cpp            key dispatch, undo grouping by time
//   CodeEditFieldCaret.cpp           arrow keys, Page Up and Down, Backspace and Delete
//   CodeEditFieldSelection.cpp       the selection and the caret
//   CodeEditFieldWords.cpp           word navigation
//   CodeEditFieldIndent.cpp          automatic indentation
//   CodeEditFieldAutocomplete.cpp    completion
//   CodeEditFieldPlaceholders.cpp    placeholder navigation
//   CodeEditFieldFind.cpp            find
//   CodeEditFieldUndo.cpp            undo and redo
//   CodeEditFieldClipboard.cpp       clipboard, Edit menu, contextual menu, the
//                                    PRIMARY selection
//   CodeEditFieldMouse.cpp           mouse and wheel
//   CodeEditFieldDragDrop.cpp        text drag and drop
//   CodeEditFieldInputMethod.cpp     input methods
//   CodeEditFieldFocus.cpp           open, close and focus

#include <QColor>
#include <QElapsedTimer>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringConverter>
#include <QVariantMap>
#include <QWidget>

#include "editor/control/BracketMatcher.h"
#include "editor/control/GutterRenderer.h"
#include "editor/control/KeyTable.h"
#include "editor/control/RowPainter.h"
#include "editor/control/TextRowRenderer.h"
#include "editor/control/WordScanner.h"
#include "editor/syntax/HighlightHost.h"
#include "editor/text/HighlightDefinitionInterface.h"
#include "editor/text/LineWidthIndex.h"
#include "editor/text/MessageReceiver.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class AutocompleteOptions;
class CaretBlinker;
class CharSelection;
class CharSelectionManager;
class CodeEditFieldPrinter;
class DataRange;
class DocumentSymbol;
class GapBuffer;
class HighlightDefinition;
class LineHighlighter;
class LineManager;
class Message;
class ModifiedLineRange;
class ModifiedLineRangeManager;
class SuggestionWindow;
class TextLine;
struct RemovedLineSymbols;
class TextPlaceholder;
class TextSegment;
class UndoManager;
class PrimarySelection;

class QAction;
class QMenu;
class QPaintEvent;
class QTimer;
class QPainter;
class QScrollBar;

class CodeEditField : public QWidget, public MessageReceiver, public HighlightHost
{
    Q_OBJECT

public:
    // =====================================================================
    // Interface and document services
    // =====================================================================
    // Public and protected methods are overridable; each section marks its
    // members virtual as it defines them (a virtual without a body would
    // leave the class unlinkable).

    explicit CodeEditField(QWidget *parent = nullptr);
    ~CodeEditField() override;

    // --- Events -----------------------------------------------------------
    // Each event is a callback the owner may set. An empty callback is an
    // unhandled event: a Boolean result then counts as false, an object
    // result as none. Raise them through raise() so that rule holds.
    std::function<void()> onOpen;
    std::function<bool(int x, int y)> onMouseDown;
    std::function<void()> onClose;
    std::function<void()> onLostFocus;
    std::function<void()> onGotFocus;
    std::function<void(int x, int y)> onMouseMove;
    std::function<bool(const QString &key)> onKeyDown;
    std::function<void(int line1Based, int column, int length)> onSelChanged;
    std::function<void(int count)> onLineCountChanged;
    std::function<void(double width)> onMaxLineLengthChanged;
    std::function<std::shared_ptr<AutocompleteOptions>(const QString &prefix)> onAutocompleteOptionsForPrefix;
    std::function<void()> onTextChanged;
    std::function<void(int x, int y)> onMouseUp;
    std::function<bool(const QString &key, bool hasOptions)> onShouldTriggerAutocomplete;
    std::function<bool(QMenu *base, int x, int y)> onConstructContextualMenu;
    std::function<void()> onHighlightingComplete;
    std::function<bool(int line, QColor &color)> onUseBackgroundColorForLine;
    std::function<void(int offset, const QString &text)> onTextInserted;
    std::function<void(int offset, const QString &text)> onTextRemoved;
    std::function<void()> onEnableMenuItems;
    std::function<void()> onScrollValuesChanged;
    std::function<void(QPainter &g)> onPaintOver;
    std::function<void(int line, QPainter &g, int x, int y, int width, int height)> onPaintBelowLine;
    std::function<void(int line, QPainter &g, int x, int y, int width, int height)> onPaintAboveLine;
    std::function<void()> onHorizontalScrollValueChanged;
    std::function<void()> onVerticalScrollValueChanged;
    std::function<void(int line, int x, int y)> onGutterClicked;
    std::function<QImage(int line)> onUseBookmarkIconForLine; // null image: the standard picture
    std::function<void(const QString &opening, int openingOffset, const QString &closing, int closingOffset)>
        onBlockCharsMatched;
    std::function<void(
        const QString &label, int line, TextLine *textLine, TextPlaceholder *placeholder, bool doubleClick)>
        onPlaceholderSelected;
    std::function<bool(int &x, int &y)> onShouldDisplaySuggestionWindowAtPos;

    // --- Text, selection and line access ----------------------------------
    virtual QString Text();
    // The text of `length` characters from `offset`, clipped to the document:
    // a piece of the document without copying all of it.
    virtual QString TextRange(int offset, int length);
    virtual void setText(const QString &value);
    virtual QString SelText();
    virtual void setSelText(const QString &value);
    virtual int SelStart() const { return mSelStart; }
    virtual void setSelStart(int value);
    virtual int SelLength() const { return mSelLength; }
    virtual void setSelLength(int value);
    virtual int CaretPos() const { return mCaretPos; }
    virtual void setCaretPos(int value);
    virtual int CaretLine() const { return mCaretline; }
    virtual int TextLength();
    virtual std::shared_ptr<HighlightDefinition> SyntaxDefinition() const { return mSyntaxDefinition; }
    virtual void setSyntaxDefinition(std::shared_ptr<HighlightDefinition> value);
    virtual QString Stats();

    virtual QString GetLine(int lineIndex);
    virtual int CharPosAtLineNum(int lineIndex);
    virtual int LineNumAtCharPos(int offset);
    virtual void AppendText(const QString &text);
    virtual int LineCount();

    // --- Appearance and layout --------------------------------------------
    virtual int ScrollPosition() const { return mscrollPosition; }
    virtual void setScrollPosition(int value);
    virtual int ScrollPositionX() const { return mScrollPositionX; }
    virtual void setScrollPositionX(int value);
    virtual int MaxVisibleLines();
    virtual int TextHeight();
    virtual void setTextHeight(int value);
    virtual int TextSize() const { return mTextSize; }
    virtual void setTextSize(int value);
    virtual QString TextFont() const { return mTextFont; }
    virtual void setTextFont(const QString &value);
    virtual int GutterWidth();
    virtual QColor BackColor() const { return mBackColor; }
    virtual void setBackColor(const QColor &value);
    virtual QColor TextColor() const { return mTextColor; }
    virtual void setTextColor(const QColor &value);
    virtual QColor CaretColor() const { return mCaretColor; }
    virtual void setCaretColor(const QColor &value);
    virtual bool DisplayLineNumbers() const { return mDisplayLineNumbers; }
    virtual void setDisplayLineNumbers(bool value);
    virtual int LeftMarginOffset() const { return mLeftMarginOffset; }
    virtual void setLeftMarginOffset(int value);
    virtual bool Border() const { return mDrawFrame; }
    virtual void setBorder(bool value);
    virtual QColor BorderColor() const { return mFrameColor; }
    virtual void setBorderColor(const QColor &value);
    virtual QColor LineNumbersColor() const { return mLineNumbersColor; }
    virtual void setLineNumbersColor(const QColor &value);
    virtual QColor GutterBackgroundColor() const { return mGutterBackgroundColor; }
    virtual void setGutterBackgroundColor(const QColor &value);
    virtual QColor GutterSeparationLineColor() const { return mGutterSeparationLineColor; }
    virtual void setGutterSeparationLineColor(const QColor &value);
    virtual bool DisplayInvisibleCharacters() const { return mDisplayInvisibleCharacters; }
    virtual void setDisplayInvisibleCharacters(bool value);
    virtual int TabWidth() const { return mTabwidth; }
    virtual void setTabWidth(int value);
    virtual bool ThickInsertionPoint() const { return mThickInsertionPoint; }
    virtual void setThickInsertionPoint(bool value);
    bool EnableLineFoldings() const { return mEnablelinefoldings; }
    virtual void setEnableLineFoldings(bool value);
    virtual int RightMarginAtPixel();
    virtual void setRightMarginAtPixel(int value);
    virtual bool DisplayRightMarginMarker() const { return mDisplayrightmarginmarker; }
    virtual void setDisplayRightMarginMarker(bool value);
    virtual bool IgnoreRepaint() const { return mIgnorerepaint; }
    virtual void setIgnoreRepaint(bool value);
    virtual bool DisplayDirtyLines() const { return mDisplaydirtylines; }
    virtual void setDisplayDirtyLines(bool value);
    virtual QColor DirtyLinesColor() const { return mDirtylinescolor; }
    virtual void setDirtyLinesColor(const QColor &value);
    virtual QColor TextSelectionColor() const { return mTextselectioncolor; }
    virtual void setTextSelectionColor(const QColor &value);
    virtual QString LineNumbersTextFont() const { return mLinenumberstextfont; }
    virtual void setLineNumbersTextFont(const QString &value);
    virtual int LineNumbersTextSize() const { return mLinenumberstextsize; }
    virtual void setLineNumbersTextSize(int value);
    virtual bool ReadOnly() const { return mReadOnly; }
    virtual void setReadOnly(bool value);

    // The Qt fonts behind TextFont/TextSize and LineNumbersTextFont/Size,
    // resolved once per change of either (or of the system's fonts).
    // "System" and "SmallSystem" name the general and the smallest readable
    // system font; a size of 0 keeps the font's own size.
    const QFont &textQFont() const;
    const QFont &lineNumbersQFont() const;
    // textQFont without bold, italic or underline: what text is measured in.
    const QFont &plainTextQFont() const;

    // --- Companions -------------------------------------------------------
    ModifiedLineRange *VisibleLineRange() override;
    virtual void setVisibleLineRange(std::shared_ptr<ModifiedLineRange> value);
    static CodeEditField *CurrentFocusedField();

    // --- Document symbols -------------------------------------------------
    // Copies with document offsets. nullopt: no line with symbols was ever
    // reported; none: no symbol names a block around the line.
    virtual std::optional<std::vector<DocumentSymbol>> DocumentSymbols();
    virtual int SymbolCount();
    virtual std::optional<DocumentSymbol> SymbolAtLine(int line);
    virtual std::optional<DocumentSymbol> CaretSymbol();

    // --- Bookmarks and saving ---------------------------------------------
    virtual void AddBookmark(int line);
    virtual void ClearBookmark(int line);
    virtual void ClearBookmarks();
    virtual std::vector<int> BookmarkList();
    virtual bool LineHasBookmark(int line);
    // An empty path is no file. No encoding writes the text as UTF-8.
    virtual bool Save(const QString &path, const QString &fileType, std::optional<QStringConverter::Encoding> encoding);
    virtual bool Save(const QString &path, std::optional<QStringConverter::Encoding> encoding);

    // --- Stored public fields ---------------------------------------------
    bool EnableAutocomplete = false;
    bool HighlightMatchingBrackets = true;
    bool AutoIndentNewLines = true;
    bool AutoCloseBrackets = false;
    bool AutocompleteAppliesStandardCase = true;
    bool ClearHighlightedRangesOnTextChange = true;
    int HighlightMatchingBracketsMode = 0;
    QColor BracketHighlightColor = QColor(0xFF, 0xFF, 0x00);
    int RightScrollMargin = 150;
    std::optional<QVariantMap> MouseOverBlock;
    bool HighlightBlocksOnMouseOverGutter = false;

protected:
    // Raises an event: an empty callback gives a default-constructed result
    // (false, 0, none).
    template <typename R, typename... P, typename... A> static R raise(const std::function<R(P...)> &event, A &&...args)
    {
        if (!event)
            return R();
        return event(std::forward<A>(args)...);
    }

    void receiveMessage(Message &m) override;

    // Symbol bookkeeping, driven by message reception.
    virtual void LineHighlighted(int line);
    virtual void LineSymbolsRemoved(const QList<RemovedLineSymbols> &removed);
    virtual QString Reverse(const QString &text);

    // The gutter width in pixels; any assignment drops the cached width.
    virtual int LineNumOffset();
    virtual void setLineNumOffset(int value);
    virtual int caretDesiredColumn();

    // Companions, made on first read; a setter only replaces the reference.
    virtual GapBuffer *TextStorage();
    virtual void setTextStorage(std::shared_ptr<GapBuffer> value);
    virtual LineManager *lines();
    virtual void setLines(std::shared_ptr<LineManager> value);
    virtual QSet<int> &invalidLines();
    virtual ModifiedLineRangeManager *modifiedLines();
    virtual LineHighlighter *highlighter();
    virtual void setHighlighter(std::shared_ptr<LineHighlighter> value);
    virtual UndoManager *UndoMgr();
    virtual CharSelectionManager *HighlightedRanges();
    virtual std::set<int> &BookmarkTable();

    std::shared_ptr<CaretBlinker> caretBlinker;
    bool hasFocus = false;
    bool cursorIsIbeam = true;
    double lastLongestLinePixels = 0;
    int lastLongestLineLength = 0;
    double keyDownTime = 0; // ms*1000, shown by Stats
    int desiredColumnCharPos = 0;
    int CurrentEventID = 0;
    std::shared_ptr<SuggestionWindow> currentSuggestionWindow;
    // A line with symbols was reported since the text or the definition was
    // set: until then there is no symbol listing at all.
    bool symbolsReported = false;

private:
    void repaintAll(); // InvalidateAllLines, then Redraw(false)
    // The highlighter as the document services drive it.
    bool highlighterRunning();
    void stopHighlighter();
    void colourFirstScreen();
    void startHighlighter();
    void setHighlighterDefinition(const std::shared_ptr<HighlightDefinition> &definition);
    bool isHighlighterSender(const void *sender);
    void highlightLineNow(int line);
    // One pass at the next turn of the event loop, however often asked for before.
    void redrawSoon();
    bool redrawQueued = false;
    // A pass that draws the caret as the last one did instead of blinking it.
    bool caretPhaseKept = false;
    std::optional<DocumentSymbol> firstSymbolOfLine(int line);
    // The line's symbols, held or found again from its text; null for none.
    std::shared_ptr<LineSymbolTable> symbolsOfLine(int line);

    QString mTextFont;
    int mTextSize = 0;
    struct ResolvedFonts {
        std::optional<QFont> text, plainText, lineNumbers;
    };
    mutable ResolvedFonts resolvedFonts;
    std::shared_ptr<LineManager> mLines;
    bool mDisplayLineNumbers = false;
    int mLeftMarginOffset = 0;
    int mscrollPosition = 0;
    bool mDrawFrame = false;
    QColor mBackColor = QColor(0, 0, 0);
    QColor mFrameColor = QColor(0, 0, 0);
    int mTextHeight = 0;
    std::shared_ptr<GapBuffer> mTextstorage;
    int mlineNumOffset = 0;
    int mSelStart = 0;
    int mSelLength = 0;
    QColor mCaretColor = QColor(0, 0, 0);
    QColor mGutterBackgroundColor = QColor(0, 0, 0);
    QColor mLineNumbersColor = QColor(0, 0, 0);
    QColor mGutterSeparationLineColor = QColor(0, 0, 0);
    int mCaretPos = 0;
    double redrawTime = 0; // shown by Stats
    int mScrollPositionX = 0;
    QColor mTextColor = QColor(0, 0, 0);
    int mCaretline = 0;
    bool mIgnorerepaint = false;
    std::shared_ptr<AutocompleteOptions> mCurrentAutocompleteOptions;
    std::shared_ptr<HighlightDefinition> mSyntaxDefinition;
    std::shared_ptr<LineHighlighter> mHighlighter;
    std::shared_ptr<ModifiedLineRangeManager> mModifiedlines;
    std::optional<QSet<int>> mInvalidlines;
    bool mDisplayInvisibleCharacters = false;
    std::shared_ptr<UndoManager> mUndomgr;
    int mTabwidth = 4;
    bool mThickInsertionPoint = true;
    bool mEnablelinefoldings = false;
    int mRightmargin = 0;
    bool mDisplayrightmarginmarker = false;
    bool mDisplaydirtylines = false;
    QColor mDirtylinescolor = QColor(0xFF, 0x99, 0x99);
    QColor mTextselectioncolor = QColor(0, 0, 0);
    std::shared_ptr<CharSelectionManager> mHighlightedranges;
    std::optional<std::set<int>> mBookmarktable;
    QString mLinenumberstextfont = QStringLiteral("System");
    int mLinenumberstextsize = 9;
    bool mReadOnly = false;
    std::shared_ptr<ModifiedLineRange> mVisibleLineRange;
    bool loadingDocument = false;

    static QPointer<CodeEditField> mCurrentfocusedfield;

    // =====================================================================
    // Drawing, geometry, scrolling, folding
    // (members declared here are defined in CodeEditFieldPaint.cpp and the
    // files named after their concern: RowReuse, Gutter, Overlays, Geometry,
    // Scroll, LineMarks, Folding, Brackets, Hover, DragPicture, Pictures, Print)
    // =====================================================================
public:
    int CharPosAtXY(int x, int y);
    void XYAtCharPos(int offset, int &x, int &y);
    void SetScrollbars(QScrollBar *horizontal, QScrollBar *vertical);
    void Redraw(bool onlyIfCaretOnScreen);
    void InvalidateLine(int line);
    void InvalidateAllLines();
    QImage LineIcon(int line);
    void setLineIcon(int line, const QImage &icon);
    void ClearLineIcons();
    void UnfoldAllLines();
    void ToggleLineFold(int line);
    // Scrolls so that the 0-based document line shows `rowsAbove` rows below
    // the top row, counting only the rows folds leave; a line hidden in a fold
    // is shown first. A line outside the text is taken as a row and clamped as
    // ScrollPosition is.
    void ScrollLineToTop(int line, int rowsAbove = 0);
    void ReHighlight();
    void FoldAllLines();
    void FoldBlockAtCaretPos();
    std::unique_ptr<::CodeEditFieldPrinter> CodeEditFieldPrinter(QPainter &g);
    void ClearDirtyLines();
    void HighlightCharacterRange(int offset, int length, const QColor &color, bool rounded);
    void ClearHighlightedCharacterRanges();
    void CreateMouseOverBlockHighlight(int line);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    // One paint pass over the whole target; the second form over the region
    // the window repaints.
    void DrawContents(QPainter &g);
    void DrawContents(QPainter &g, const QRegion &region);
    void PaintCaret(int offset, QPainter &g);
    void enableBlinker(bool on);
    void PaintHighlightedBlock(QPainter &g);
    // The measuring surface: a painter over a 2x2 picture, set to TextFont,
    // TextSize and plain style on every call. Measure at once after getting it.
    QPainter &tmpPicture();
    double XposForOffset(TextLine *line, int offset);
    int offsetForXPos(TextLine *line, int x);
    int longLineOffsetForXPos(TextLine *line, int x, LineWidthIndex *index);
    // The caller passes the line that holds the offset.
    void XYAtCharPos(int line, int offset, int &x, int &y);
    void getFieldXY(int &x, int &y);
    int FoldingOffset();
    void LineCountChanged(int count);
    void MaxLineLengthChanged(int line);
    // Long lines are measured a stretch per turn of the event loop: first
    // those whose caret or shown text lies beyond what their width index
    // reaches (until then estimated, or left out of the row), then the
    // longest line, whose length reckons the scroll range until the whole
    // of it is measured.
    struct LongLineTarget {
        int line = 0;
        int count = 0; // characters from the line start to measure
    };
    std::vector<LongLineTarget> longLineTargets;
    bool longestLineUnmeasured = false;
    // The line whose estimated caret the view last scrolled to, or -1.
    int scrolledToEstimate = -1;
    // A caret shown on a long line, as the last pass drew it: its document
    // offset (-1: none held), the scroll values, and its x less the
    // horizontal scroll (text pixels). Measuring or colouring the line moves
    // the estimate of where the caret lies; while neither the caret nor the
    // view has moved since, the view follows the caret there, so that it
    // stays where it was drawn.
    struct HeldCaret {
        int offset = -1;
        int scrollX = 0;
        int top = 0;
        double x = 0;
    };
    HeldCaret heldCaret;
    // After a step that measured or coloured the caret's line: scrolls so
    // that the held caret stands where it was drawn; true when the view
    // moved (the caller paints).
    bool followHeldCaret();
    // After a pass: holds the caret when it was drawn on a long line.
    void holdShownCaret();
    QTimer *longLineTimer = nullptr;
    void measureLongLinesSoon();
    void measureLongLinesSlice();
    void measureLongLines(const QElapsedTimer &clock);
    // Measures `line` a stretch at a time up to `count` characters, or up to
    // about `x` pixels from its left edge.
    void measureLongLineTo(int line, int count);
    void measureLongLineToX(int line, double x);
    // Measures the targets in turn until the slice's budget is spent; true once none is left.
    bool measureTargets(const QElapsedTimer &clock);
    void setLongestLinePixels(double width);
    void changeScrollValues(int x, int topRow);
    void CalculateMaxVerticalSB();
    void CalculateMaxHorizontalSB();
    void ViewToCharPos(int line, int offset);
    void ViewToCharPos(int offset);
    void PageUp();
    void PageDown();
    void ScrollHome();
    void ScrollEnd();
    int OpeningBlockLineForLine(int line);
    bool IsBlockChar(const QString &text);
    int PreviousBlockChar(const QString &closing, int offset, QString &opening);
    int NextBlockChar(const QString &opening, int offset, QString &closing);
    void HighlightOpeningBlock(const QString &closing, int offset);
    void HighlightClosingBlock(const QString &opening, int offset);
    // The partner search of a typed or stepped-over bracket scans a stretch of
    // at most this many characters inside the key handler (about a quarter of
    // a millisecond), and the rest a stretch per turn of the event loop; an
    // edit, a new search or a new text drops what is left.
    static constexpr int kPartnerSearchStretch = 1 << 19;
    int partnerSearchStretch = kPartnerSearchStretch;
    struct PartnerSearch {
        BracketMatcher::Search scan;
        QString opening;
        QString closing;
        int offset = 0; // the bracket's own offset
    };
    std::optional<PartnerSearch> partnerSearch;
    QTimer *partnerSearchTimer = nullptr;
    void startPartnerSearch(
        const BracketMatcher::Search &scan, const QString &opening, const QString &closing, int offset);
    void partnerSearchSlice();
    void cancelPartnerSearch();
    QImage SelectedTextDragImage();
    static const QImage &BlockStartImage();
    static const QImage &BlockEndImage();
    static const QImage &BlockFoldedImage();
    static const QImage &BookmarkImage();
    static const QImage &RightMarginLineImage();

    bool CaretState = false;
    QImage Gutter;
    QScrollBar *horizontalSB = nullptr;
    QScrollBar *verticalSB = nullptr;
    QString trailingSuggestion;
    int AutocompleteSuggestionInsertionX = 0;
    QImage mBackBuffer;
    // Parts of the buffer the window does not show yet.
    QRegion unshown;
    // Where the window shows this control's transient drawings (caret, bracket
    // flash, hover veil) over the buffer's pixels.
    QRegion overlayOnScreen;
    bool fullRefresh = false;
    // Paint passes so far: tells whether a request has painted already.
    unsigned paintPasses = 0;
    // CaretLine at the last pass; -1 before the first.
    int lastDrawnCaretLine = -1;
    std::shared_ptr<CharSelection> previouslyDrawnSelection;
    int blockBeginPosX = -1;
    int blockBeginPosY = -1;
    int linesOnScreen = 0;
    // Rows the last pass filled: linesOnScreen less the lines hidden by folds.
    int rowsOnScreen = 0;
    std::shared_ptr<CharSelection> MatchingBlockHighlight;

private:
    // What the back buffer's rows hold between passes, and which of them a
    // pass paints, moves or leaves (see RowPainter).
    RowPainter rowPainter;
    RowPainter::GutterView gutterView();
    // Draw the text rows and the gutter cells of a pass, from the view state
    // the pass hands them (textRowView, gutterCellView).
    TextRowRenderer textRows;
    GutterRenderer gutterCells;
    TextRowRenderer::View textRowView(const std::shared_ptr<CharSelection> &selection);
    GutterRenderer::View gutterCellView();
    // Follows an edit of the line table: old lines [first, oldEnd) were replaced,
    // later ones moved by delta.
    void renumberDrawnRows(int first, int oldEnd, int delta);
    // Whether a row's pixels depend on its line index, not only on its line:
    // then a row that changed its index is painted again rather than moved.
    bool rowsFollowLineIndexes();
    bool paintsLikeBackBuffer(const QPainter &g) const;
    // Paints the rows that changed into the back buffer, or with a target
    // (the window's painter and the region it repaints) straight onto it when
    // every row changes again; true when it did the latter.
    bool paintRows(QPainter *g, const QRegion &region);
    // Paints the changed rows ahead of the window's pass and returns the
    // region that pass has to repaint.
    QRegion prepareRepaint();
    int firstShownLine();
    // The back buffer exists and has the control's size.
    bool backBufferFits() const;
    // The rows are in the buffer already: the next pass only copies them.
    bool rowsPrepared = false;
    // Work left for a turn of the event loop with nothing else to do: a back
    // buffer behind the window (after scrolling) is painted again, and the
    // text's and the line table's gaps move to a caret far from them, so
    // that the first key after a scroll, a jump or a load costs what any
    // other key does.
    QTimer *idleTimer = nullptr;
    bool gapsFarFromCaret() const;
    void idleWorkSoon();
    void idleWork();
    QRect marginOnScreen;
    // Where each transient drawing goes; empty when it is not drawn.
    QRect caretRect(int offset);
    QRect highlightedBlockRect();
    QRectF highlightedBlockEllipse();
    QRect rightMarginRect();
    // The gutter picture at the control's height and the gutter's width, its
    // cells' view state taken for this pass.
    QImage &prepareGutter();
    void paintRightMargin(QPainter &g);
    void paintBlockHover(QPainter &g);
    int maxTopRow();
    void markMatchingBracket(int partner);
    // The last line on which a mark placed now can be painted at the next pass:
    // the rows on screen, or a screenful below `line` once the view has scrolled
    // to keep the caret beside it in sight.
    int lastLineAMarkCanShow(int line);

    // shared_ptr: its deleter is bound where the painter is made, so the
    // destructor needs no QPainter definition.
    std::shared_ptr<QImage> sharedTmpPicture;
    std::shared_ptr<QPainter> sharedTmpPainter;
    // Run boundaries of the long lines measured last (the rows on screen, the
    // caret's, a selection's ends, the longest line), so that measuring and
    // painting them does not start at the line start. One for each row a pass
    // can draw and a few more; beyond, the least recently used is reused.
    // An index holds about a byte per character it measured: the pool is
    // bounded by the text the rows on screen show.
    std::vector<std::unique_ptr<LineWidthIndex>> widthIndexes;
    uint64_t widthIndexUses = 0;
    // The index kept for `line` when it is long, else null; with `claim`, a
    // new one or the least recently used one is given to it when none is.
    LineWidthIndex *widthIndexFor(const TextLine *line, bool claim);
    // How many indexes are kept: the rows a pass can draw, and some more.
    size_t widthIndexLimit();
    // Lets go of the least recently used indexes beyond the limit (after a
    // pass, when no index is in use).
    void trimWidthIndexes();
    // Every edit of the text tells the indexes where it starts, what it
    // removed and what it inserted; a new text or storage drops them, and the
    // caret held where they put it.
    void widthsChangedAt(int offset, int removed, int inserted);
    void dropWidthIndexes();

    // =====================================================================
    // Editing, input, undo
    // (members declared here are defined in CodeEditFieldEdit*.cpp)
    // =====================================================================
public:
    void Insert(int offset, const QString &text);
    void Replace(int offset, int length, const QString &text, int eventID);
    void SelectLine(int line, bool redraw);
    void Remove(int offset, int length, bool moveCaret);
    void ResetUndo();
    void SelectAll();
    void Copy();
    void Paste();
    void Redo();
    void Undo();
    bool CanUndo();
    bool CanRedo();
    int Find(const QString &text, bool ignoreCase, bool wrap, bool redraw, int startOffset);
    bool IsDirty();
    void ResetUndoDirtyFlag();
    void ReindentText(int firstLine, int lastLine);
    void ReindentText();
    void SelectNextPlaceholder();

protected:
    void changeSelection(int start, int length, bool doubleClick);
    void moveCaretUp();
    void DeleteChars(bool forward);
    void moveCaretLeft();
    void moveCaretRight();
    void moveCaretDown();
    void updateDesiredColumn(int offset);
    int nextNonAlpha(int offset);
    int previousNonAlpha(int offset);
    std::shared_ptr<TextSegment> CurrentWord();
    void AutocompleteEOL();
    void AutocompleteManual();
    bool fetchAutocompleteOptions();
    bool HandleKeyDown(const QString &key);
    void AutocompleteOptionSelected(const QString &text);
    void AutocompleteCancelled(bool focusBack);
    std::shared_ptr<AutocompleteOptions> CurrentAutocompleteOptions();
    bool IsAlpha(const QString &c);
    int previousCharInSet(int offset, const QString &set);
    int nextCharInSet(int offset, const QString &set);
    int previousAlpha(int offset);
    int nextAlpha(int offset);
    bool matchesRegex(const QString &pattern, const QString &text);
    bool IsWhitespace(const QString &c);
    int previousNonWhitespace(int offset);
    int nextNonWhitespace(int offset, int limit);
    void handleDoubleClick();
    int IndentNewLine(int offset, TextLine *line, bool moveCaret);
    void Highlight();
    QString indentStr(int level);
    int IndentBlockEndLine(int line, bool moveCaret);
    void HandleDragOnGutter(int x, int y);
    void HandleVerticalMouseDrag(int x, int y);
    void HandleHorizontalMouseDrag(int x, int y);
    void HandleTextDrag(int x, int y);
    void HandleTextChanged();
    // Runs one edit of the line table and tells the drawn rows how its lines moved.
    void editLineTable(const std::function<void()> &edit);
    int ReindentLine(int line);
    bool HandleKeyDownOriginal(const QString &key);

    int selectedLine = 0;
    int lastMouseDownX = 0;
    int lastMouseDownY = 0;
    int lastClickTicks = 0;
    int lastMouseUpX = 0;
    int lastMouseUpY = 0;
    bool DragTextOnDrag = false;
    std::shared_ptr<DataRange> DragTextSelection;
    int DragTextPos = 0;
    bool typing = false;
    int lastDragTicks = 0;
    QString OptionForTrailingSuggestion;
    bool Dragging = false;
    static QPointer<CodeEditField> DragSource;

public:
    // Set-up when the window first shows the editor, and release at the window's close.
    void HandleOpen();
    void HandleClose();

    // The application's Edit menu items, set once by the menu bar's owner; the editor
    // enables them for its selection and lists them in its contextual menu.
    struct EditMenuItems {
        QPointer<QAction> cut, copy, paste, clear, selectAll;
    };
    static EditMenuItems &editMenuItems();
    void EnableMenuItems();
    // The menu bar's enabling pass and its command dispatch reach the focused
    // editor through these, by name.
    Q_INVOKABLE void Event_EnableMenuItems() { EnableMenuItems(); }
    // True: show `base` as filled.
    bool ConstructContextualMenu(QMenu *base, int x, int y);
    Q_INVOKABLE bool _EditSelectAll_Action();
    Q_INVOKABLE bool _EditCopy_Action();
    Q_INVOKABLE bool _EditClear_Action();
    Q_INVOKABLE bool _EditCut_Action();
    Q_INVOKABLE bool _EditPaste_Action();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    bool focusNextPrevChild(bool next) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

    // Pointer notifications in control coordinates. MousePress answers whether the
    // editor takes the press; a contextual click is left to the contextual menu.
    bool MousePress(int x, int y, bool contextualClick);
    void MouseRelease(int x, int y);
    void MouseDrag(int x, int y);
    void MouseMoveOver(int x, int y);
    bool MouseWheel(int deltaX, int deltaY);
    // The key-down road from the widget: the KeyDown event first, then HandleKeyDown.
    bool keyDown(const QString &key);
    void DropText(const QString &text);

    void beep();
    // Beeps sounded by this editor, for callers that must tell a refusal from a change.
    int beepCount = 0;

    // Shift, Option (Alt), Command (Ctrl) and Control (Meta) as the current key or
    // mouse event carries them, else as the keyboard holds them now.
    KeyTable::Modifiers currentModifiers() const;
    std::optional<Qt::KeyboardModifiers> eventModifiers;

private:
    bool checkDoubleClick(int x, int y);
    void matchBracketAtCaret();
    void moveCaretVertically(bool down);
    // X11's PRIMARY selection: a selection made here is offered as it, read
    // from the document only when asked for (see PrimarySelection).
    QPointer<PrimarySelection> primarySelection;
    void offerPrimarySelection();
    // Before the document changes: an offer still reading it keeps its text.
    void freezePrimarySelection();
    // A middle click: the PRIMARY selection typed in at the pointer.
    void pastePrimarySelection(int x, int y);
    // Quick clicks in a row at one place: 2 selects a word, 3 the line.
    int clickCount = 0;
    // The string an input method is composing, shown at the caret and not yet
    // in the document, and the composing caret within it.
    QString preeditString;
    int preeditCursor = 0;
    QRect imCursorRect(int offset);
    QRect preeditRect();
    void paintPreedit(QPainter &g);
    // Tells the input method that the caret or the view moved.
    void inputMethodCaretMoved();
    // Ends a composition before the pointer moves the caret.
    void commitPreedit();
    // Page Up and Page Down: the caret a page of rows up or down at its column,
    // the view scrolled by as much; with Shift the selection extends.
    void moveCaretByPage(bool down);
    // The typed text with surrogate halves paired across key events (see pendingHighSurrogate).
    QString pairSurrogates(const QString &typed);
    // The first half of a character typed as two key events, until the second comes.
    std::optional<QChar> pendingHighSurrogate;
    WordScanner wordScanner();
    void undoOrRedo(bool undo);
    bool startsNewUndoGroup(bool typingKey) const;
    // The stamp of a group that begins now: its tick, or one past the last
    // group's when that began in the same tick, so that no two groups share
    // one and undo together.
    int newUndoGroupStamp();
    int lastUndoGroupStamp = 0;
    bool handleKey(const QString &key, bool refreshOverlay);
    void typeKey(const QString &key, int code);
    void syncCaretLine();
    // The caret to the end of a non-empty selection, scrolled into view.
    void placeCaretAtSelectionEnd();
    // Colours the lines holding `from` and `to` now where an edit left them without colours.
    void colourEditedLinesNow(int from, int to);
    int firstNonBlankOffset(const TextLine &line);
    QString leadingWhitespace(const TextLine &line);
    QString lineText(const TextLine &line);
    int blockIndentOf(const TextLine &line);
    void updateAutoscroll();
    void endTextDrag();
    void releaseSuggestionWindow();
    // A new popup every time, registered for its messages, shown at (x, y) global.
    void openSuggestionWindow(int x, int y);

    // The line table edit in progress: the lines its notices reported changed,
    // and whether it reported a new line count or new hidden lines.
    struct LineTableEdit {
        bool active = false;
        bool countNoticed = false;
        int first = 0;
        int end = 0;
    };
    LineTableEdit lineTableEdit;
    QPoint lastDragPoint;
    // Wheel and touchpad movement not yet scrolled, in scroll units (5 px across, one row down).
    QPointF wheelRemainder;
    QTimer *autoscrollTimer = nullptr;
    bool opened = false;
    bool closed = false;
};
