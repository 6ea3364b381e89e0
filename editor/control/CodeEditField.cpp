/*
 * Builds and tears down the editor widget, creates its companion objects on first use, and applies
 * changes to its look and behaviour. Companion getters can be called in any order, because lines()
 * itself asks TextStorage() for the buffer it indexes. Fonts, row height, gutter width and the
 * default right margin are computed on first read and then cached, with an empty optional or 0
 * meaning "not computed". A setter that changes an input of such a value therefore drops the cache
 * first, and only then recalculates scroll ranges or requests a paint.
 */
#include "editor/control/CodeEditField.h"

#include "editor/control/CaretBlinker.h"
#include "editor/control/UndoManager.h"
#include "editor/text/CharSelectionManager.h"
#include "editor/text/GapBuffer.h"
#include "editor/text/LineManager.h"
#include "editor/text/LinePaintServices.h"
#include "editor/text/MessageCenter.h"
#include "editor/text/ModifiedLineRange.h"
#include "editor/text/ModifiedLineRangeManager.h"

#include <QEvent>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPrinterInfo>
#include <QtMath>

// Shared by all editors. QPointer turns null when the widget it tracks is destroyed, so
// CurrentFocusedField() can return null but not a dangling pointer.
QPointer<CodeEditField> CodeEditField::mCurrentfocusedfield;

CodeEditField::CodeEditField(QWidget *parent) : QWidget(parent)
{
    // Nothing paints until the owner has applied its initial values.
    mIgnorerepaint = true;
    // Pointer moves without a button switch the cursor and drive the fold column's hover outline.
    setMouseTracking(true);
    // Dead keys, Compose and other input methods hand over composed text.
    setAttribute(Qt::WA_InputMethodEnabled);
}

CodeEditField::~CodeEditField()
{
    // Comes first because a PRIMARY offer may still read from this document; it has to take its
    // own copy of the text while the buffer exists.
    freezePrimarySelection();
    // The bus does not own its receivers: never leave it a dangling one, even
    // when the control is destroyed without its close handling.
    MessageCenter::unregisterReceiver(this);
    // Tests the member rather than calling highlighter(), which would make a highlighter on first
    // read just to stop it.
    if (mHighlighter)
        stopHighlighter();
}

CodeEditField *CodeEditField::CurrentFocusedField()
{
    return mCurrentfocusedfield.data();
}

// --- Companions ---------------------------------------------------------------

GapBuffer *CodeEditField::TextStorage()
{
    // The caret blinker is made in the same step as the first lazily created buffer.
    if (!mTextstorage) {
        mTextstorage = std::make_shared<GapBuffer>();
        caretBlinker = std::make_shared<CaretBlinker>(this);
    }
    return mTextstorage.get();
}

// A pending bracket search and the measured line widths both describe the old text, so they are
// dropped with it. The line table is not rebuilt here.
void CodeEditField::setTextStorage(std::shared_ptr<GapBuffer> value)
{
    mTextstorage = std::move(value);
    cancelPartnerSearch();
    dropWidthIndexes();
}

LineManager *CodeEditField::lines()
{
    if (!mLines) {
        GapBuffer *buffer = TextStorage();
        // The table gets the raw buffer pointer and the current tab width, which is why
        // setTabWidth has to pass later changes on. Registration follows at once so that the
        // table's messages reach receiveMessage; a table handed to setLines is not registered
        // there.
        mLines = std::make_shared<LineManager>(buffer, TabWidth());
        MessageCenter::registerForMessage(this, mLines.get());
    }
    return mLines.get();
}

void CodeEditField::setLines(std::shared_ptr<LineManager> value)
{
    mLines = std::move(value);
}

QSet<int> &CodeEditField::invalidLines()
{
    if (!mInvalidlines)
        mInvalidlines.emplace();
    return *mInvalidlines;
}

ModifiedLineRangeManager *CodeEditField::modifiedLines()
{
    if (!mModifiedlines)
        mModifiedlines = std::make_shared<ModifiedLineRangeManager>();
    return mModifiedlines.get();
}

UndoManager *CodeEditField::UndoMgr()
{
    if (!mUndomgr)
        mUndomgr = std::make_shared<UndoManager>();
    return mUndomgr.get();
}

CharSelectionManager *CodeEditField::HighlightedRanges()
{
    if (!mHighlightedranges)
        mHighlightedranges = std::make_shared<CharSelectionManager>();
    return mHighlightedranges.get();
}

std::set<int> &CodeEditField::BookmarkTable()
{
    if (!mBookmarktable)
        mBookmarktable.emplace();
    return *mBookmarktable;
}

ModifiedLineRange *CodeEditField::VisibleLineRange()
{
    if (!mVisibleLineRange)
        mVisibleLineRange = std::make_shared<ModifiedLineRange>();
    return mVisibleLineRange.get();
}

void CodeEditField::setVisibleLineRange(std::shared_ptr<ModifiedLineRange> value)
{
    mVisibleLineRange = std::move(value);
}

// --- Fonts and measures ---------------------------------------------------------

namespace {

// Turns a stored font name into a Qt font. The two special names match in any letter case, and an
// empty name counts as "System".
QFont namedFont(const QString &name, int size)
{
    QFont font;
    if (name.isEmpty() || name.compare(QLatin1String("System"), Qt::CaseInsensitive) == 0)
        font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    else if (name.compare(QLatin1String("SmallSystem"), Qt::CaseInsensitive) == 0)
        font = QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont);
    else
        font = QFont(name);
    // Qt accepts only point sizes above zero, so 0 or a negative size leaves the font's own size
    // alone.
    if (size > 0)
        font.setPointSize(size);
    return font;
}

} // namespace

// The reference points into resolvedFonts and is valid only until a font setter or changeEvent
// resets that cache. Copy the font to keep it longer.
const QFont &CodeEditField::textQFont() const
{
    if (!resolvedFonts.text)
        resolvedFonts.text = namedFont(mTextFont, mTextSize);
    return *resolvedFonts.text;
}

const QFont &CodeEditField::plainTextQFont() const
{
    if (!resolvedFonts.plainText) {
        QFont font = textQFont();
        font.setBold(false);
        font.setItalic(false);
        font.setUnderline(false);
        resolvedFonts.plainText = font;
    }
    return *resolvedFonts.plainText;
}

const QFont &CodeEditField::lineNumbersQFont() const
{
    if (!resolvedFonts.lineNumbers) {
        QFont font = namedFont(mLinenumberstextfont, mLinenumberstextsize);
        // Line numbers are drawn bold whatever the named font, and LineNumOffset measures with
        // this same font so that the digits fit.
        font.setBold(true);
        resolvedFonts.lineNumbers = font;
    }
    return *resolvedFonts.lineNumbers;
}

void CodeEditField::changeEvent(QEvent *event)
{
    // The system fonts "System" and "SmallSystem" name may have changed.
    if (event->type() == QEvent::ApplicationFontChange || event->type() == QEvent::ThemeChange)
        resolvedFonts = {};
    QWidget::changeEvent(event);
}

// The cache holds the height without the extra pixel added on return: a line spacing of 15.2 is
// cached as 16 and gives rows of 17. Likewise setTextHeight(16) yields 17, while setTextHeight(0)
// forces a new measurement.
int CodeEditField::TextHeight()
{
    if (mTextHeight == 0)
        mTextHeight = qCeil(QFontMetricsF(textQFont()).lineSpacing());
    return mTextHeight + 1;
}

void CodeEditField::setTextHeight(int value)
{
    mTextHeight = value;
}

int CodeEditField::MaxVisibleLines()
{
    // Counts whole rows only, and no more than the document has: a height of 100 with rows of 17
    // gives 5.88, hence 5, but a document of 3 lines gives 3.
    return int(qMin(double(height()) / double(TextHeight()), double(LineCount())));
}

int CodeEditField::LineNumOffset()
{
    if (!DisplayLineNumbers())
        return 0;
    // The width depends on the digits of the line count, so it must be dropped through
    // setLineNumOffset when they change. If "120" measures 21.6 pixels, the result is 31; a fold
    // picture 9 pixels wide would add 11 and make it 42.
    if (mlineNumOffset == 0) {
        const QFontMetricsF metrics(lineNumbersQFont());
        mlineNumOffset = int(metrics.horizontalAdvance(QString::number(LineCount())) + 10);
        if (EnableLineFoldings())
            mlineNumOffset += BlockStartImage().width() + 2;
    }
    return mlineNumOffset;
}

void CodeEditField::setLineNumOffset(int)
{
    mlineNumOffset = 0;
}

int CodeEditField::GutterWidth()
{
    return LineNumOffset();
}

// Gives a pixel distance from the start of the text, not a character column. Removing the gutter
// and margin and adding back the scroll makes it independent of the view: x 90, gutter 31, margin
// 4 and scroll 20 give 75. A negative desired offset stands for the caret itself.
int CodeEditField::caretDesiredColumn()
{
    const int offset = desiredColumnCharPos < 0 ? CaretPos() : desiredColumnCharPos;
    int x = 0;
    int y = 0;
    XYAtCharPos(offset, x, y);
    return x - LineNumOffset() - LeftMarginOffset() + ScrollPositionX();
}

// --- Appearance setters ----------------------------------------------------------

void CodeEditField::repaintAll()
{
    InvalidateAllLines();
    Redraw(false);
}

// Without host scroll bars the change has painted already: one pass per request.
void CodeEditField::setScrollPosition(int value)
{
    const unsigned passes = paintPasses;
    // Both axes are passed together, so the one that is not changing is handed its current value.
    changeScrollValues(ScrollPositionX(), value);
    if (paintPasses == passes)
        Redraw(false);
}

void CodeEditField::setScrollPositionX(int value)
{
    const unsigned passes = paintPasses;
    changeScrollValues(value, ScrollPosition());
    if (paintPasses == passes)
        Redraw(false);
}

void CodeEditField::setTextSize(int value)
{
    if (value == mTextSize)
        return;
    mTextSize = value;
    resolvedFonts = {};
    // Row height and longest line were measured at the old size. They are cleared before the
    // longest line is reported again and the scroll ranges are recalculated, since those steps
    // would otherwise work from stale measures.
    setTextHeight(0);
    lastLongestLineLength = 0;
    lastLongestLinePixels = 0;
    MaxLineLengthChanged(lines()->LongestLineIdx());
    CalculateMaxHorizontalSB();
    CalculateMaxVerticalSB();
    repaintAll();
}

void CodeEditField::setTextFont(const QString &value)
{
    // Names differing only in letter case count as the same font, so the stored spelling stays as
    // it was.
    if (value.compare(mTextFont, Qt::CaseInsensitive) == 0)
        return;
    mTextFont = value;
    resolvedFonts = {};
    setTextHeight(0);
    InvalidateAllLines();
    CalculateMaxHorizontalSB();
    CalculateMaxVerticalSB();
    Redraw(false);
}

void CodeEditField::setBackColor(const QColor &value)
{
    mBackColor = value;
    repaintAll();
}

void CodeEditField::setTextColor(const QColor &value)
{
    mTextColor = value;
    repaintAll();
}

void CodeEditField::setCaretColor(const QColor &value)
{
    mCaretColor = value;
    // The caret is drawn over the back buffer, so its colour can change without invalidating the
    // text rows.
    Redraw(false);
}

void CodeEditField::setDisplayLineNumbers(bool value)
{
    mDisplayLineNumbers = value;
    updateDesiredColumn(-1);
    repaintAll();
}

void CodeEditField::setLeftMarginOffset(int value)
{
    mLeftMarginOffset = value;
    repaintAll();
}

void CodeEditField::setBorder(bool value)
{
    mDrawFrame = value;
    repaintAll();
}

void CodeEditField::setBorderColor(const QColor &value)
{
    mFrameColor = value;
    Redraw(false);
}

void CodeEditField::setLineNumbersColor(const QColor &value)
{
    mLineNumbersColor = value;
    repaintAll();
}

void CodeEditField::setGutterBackgroundColor(const QColor &value)
{
    mGutterBackgroundColor = value;
    repaintAll();
}

void CodeEditField::setGutterSeparationLineColor(const QColor &value)
{
    mGutterSeparationLineColor = value;
    repaintAll();
}

void CodeEditField::setDisplayInvisibleCharacters(bool value)
{
    mDisplayInvisibleCharacters = value;
    updateDesiredColumn(-1);
    repaintAll();
}

void CodeEditField::setTabWidth(int value)
{
    // Zero and negative widths become 1, so the line table is not given a tab without width.
    if (value < 1)
        value = 1;
    mTabwidth = value;
    lines()->setTabWidth(value);
    updateDesiredColumn(-1);
    repaintAll();
}

void CodeEditField::setThickInsertionPoint(bool value)
{
    mThickInsertionPoint = value;
}

void CodeEditField::setEnableLineFoldings(bool value)
{
    // Folds are opened before the feature is switched off, so that no lines stay hidden once
    // folding is disabled.
    if (mEnablelinefoldings && !value)
        lines()->unfoldAll();
    mEnablelinefoldings = value;
    // The fold column is part of the gutter width, so the cached width no longer holds.
    setLineNumOffset(0);
    updateDesiredColumn(-1);
    repaintAll();
}

int CodeEditField::RightMarginAtPixel()
{
    // Zero means "use the default page", so setting the margin to 0 brings this lookup back at the
    // next read. An invalid page size falls back to A4, which gives 595 points.
    if (mRightmargin == 0) {
        // Width of the default page, in points (the unit of a 72 dpi page setup).
        QPageSize page = QPrinterInfo::defaultPrinter().defaultPageSize();
        if (!page.isValid())
            page = QPageSize(QPageSize::A4);
        mRightmargin = int(page.sizePoints().width());
    }
    return mRightmargin;
}

void CodeEditField::setRightMarginAtPixel(int value)
{
    mRightmargin = value;
    Redraw(false);
}

void CodeEditField::setDisplayRightMarginMarker(bool value)
{
    mDisplayrightmarginmarker = value;
    Redraw(false);
}

// Only stores the flag: clearing it does not request a paint, so the caller asks for one when
// needed.
void CodeEditField::setIgnoreRepaint(bool value)
{
    mIgnorerepaint = value;
}

void CodeEditField::setDisplayDirtyLines(bool value)
{
    mDisplaydirtylines = value;
    repaintAll();
}

void CodeEditField::setDirtyLinesColor(const QColor &value)
{
    mDirtylinescolor = value;
    repaintAll();
}

// The comparison ignores alpha, so translucent black also selects the system colour. That colour
// is read once, here, and a later change of the system's highlight is not followed until the next
// call. No repaint is requested.
void CodeEditField::setTextSelectionColor(const QColor &value)
{
    // Black cannot be a selection colour: it stands for "the system's".
    if (value.rgb() == QColor(0, 0, 0).rgb())
        mTextselectioncolor = QColor::fromRgb(LinePaintServices::SystemHighlightColor());
    else
        mTextselectioncolor = value;
}

void CodeEditField::setLineNumbersTextFont(const QString &value)
{
    mLinenumberstextfont = value;
    resolvedFonts = {};
    // The gutter width was measured in the old font and has to be measured again.
    setLineNumOffset(0);
    repaintAll();
}

void CodeEditField::setLineNumbersTextSize(int value)
{
    mLinenumberstextsize = value;
    resolvedFonts = {};
    setLineNumOffset(0);
    repaintAll();
}

void CodeEditField::setReadOnly(bool value)
{
    mReadOnly = value;
    // A read-only field stops blinking its caret; returning to editable does not restart the
    // blinker here.
    if (value)
        enableBlinker(false);
}
