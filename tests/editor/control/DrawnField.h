#pragma once

#include "editor/control/CodeEditField.h"
#include "editor/control/EditFieldGlobals.h"
#include "editor/text/LineManager.h"
#include "editor/text/ModifiedLineRange.h"
#include "editor/text/TextLine.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QTimer>

#include <vector>

// A control with its drawing members opened up for tests. pass() runs one
// paint pass into an image of the control's size and records which lines had
// their rows repainted. Coordinates come from the control's own metrics.
class DrawnField : public CodeEditField
{
public:
    using CodeEditField::AutocompleteSuggestionInsertionX;
    using CodeEditField::blockBeginPosX;
    using CodeEditField::blockBeginPosY;
    using CodeEditField::BlockStartImage;
    using CodeEditField::BookmarkImage;
    using CodeEditField::CaretState;
    using CodeEditField::changeScrollValues;
    using CodeEditField::Dragging;
    using CodeEditField::DrawContents;
    using CodeEditField::FoldingOffset;
    using CodeEditField::Gutter;
    using CodeEditField::hasFocus;
    using CodeEditField::HighlightClosingBlock;
    using CodeEditField::highlighter;
    using CodeEditField::HighlightOpeningBlock;
    using CodeEditField::horizontalSB;
    using CodeEditField::invalidLines;
    using CodeEditField::LineHighlighted;
    using CodeEditField::LineNumOffset;
    using CodeEditField::lines;
    using CodeEditField::linesOnScreen;
    using CodeEditField::MatchingBlockHighlight;
    using CodeEditField::mBackBuffer;
    using CodeEditField::OpeningBlockLineForLine;
    using CodeEditField::PageDown;
    using CodeEditField::PageUp;
    using CodeEditField::partnerSearchStretch;
    using CodeEditField::ScrollEnd;
    using CodeEditField::ScrollHome;
    using CodeEditField::SelectedTextDragImage;
    using CodeEditField::TextStorage;
    using CodeEditField::tmpPicture;
    using CodeEditField::trailingSuggestion;
    using CodeEditField::ViewToCharPos;
    using CodeEditField::XYAtCharPos;

    static constexpr QRgb kBack = 0xFFFFFF;
    static constexpr QRgb kGutter = 0xE0E0E0;
    static constexpr QRgb kSelection = 0x3366CC;

    explicit DrawnField(int w = 420, int h = 200)
    {
        EditFieldGlobals::setResourcesFolder(QStringLiteral(ORVANE_RESOURCES_DIR));
        setTextFont(QStringLiteral("DejaVu Sans Mono"));
        setTextSize(11);
        setBackColor(QColor(kBack));
        setTextColor(QColor(Qt::black));
        setCaretColor(QColor(0xFF0000));
        setGutterBackgroundColor(QColor(kGutter));
        setGutterSeparationLineColor(QColor(0x999999));
        setLineNumbersColor(QColor(0x202020));
        setTextSelectionColor(QColor(kSelection));
        setDisplayLineNumbers(true);
        resize(w, h);
        onPaintBelowLine = [this](int line, QPainter &, int, int, int, int) { painted.push_back(line); };
    }

    // Lines "line 1" .. "line n", LF separated.
    static QString numberedLines(int n)
    {
        QStringList list;
        for (int i = 1; i <= n; ++i)
            list << QStringLiteral("line %1").arg(i);
        return list.join(QLatin1Char('\n'));
    }

    // Runs the slices that measure long lines until none is left to do
    // (at most `slices`); returns how many ran.
    int measureLongLines(int slices = 100000)
    {
        int ran = 0;
        for (; ran < slices && longLineTimer && longLineTimer->isActive(); ++ran)
            measureLongLinesSlice();
        return ran;
    }

    // Whether slices are left to measure long lines.
    bool measuring() const { return longLineTimer && longLineTimer->isActive(); }

    // Turns the event loop until the bracket partner search left for it has
    // ended (at most `turns` turns); returns how many turns it took.
    int finishPartnerSearch(int turns = 100000)
    {
        int ran = 0;
        for (; ran < turns && partnerSearchTimer && partnerSearchTimer->isActive(); ++ran)
            QCoreApplication::processEvents();
        return ran;
    }

    QImage pass()
    {
        painted.clear();
        QImage target(std::max(width(), 1), std::max(height(), 1), QImage::Format_RGB32);
        target.fill(Qt::magenta);
        QPainter p(&target);
        DrawContents(p);
        return target;
    }

    TextLine *line(int index) { return lines()->getLine(index); }
    int rowTop(int row) { return row * TextHeight(); }
    int rowMiddle(int row) { return rowTop(row) + TextHeight() / 2; }
    int xAt(int offset)
    {
        int x = 0;
        int y = 0;
        XYAtCharPos(offset, x, y);
        return x;
    }

    std::vector<int> painted;
};

// Whether any pixel of the rectangle differs from the colour.
inline bool hasInk(const QImage &image, const QRect &area, QRgb background)
{
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF))
                return true;
    return false;
}

inline QRgb rgbAt(const QImage &image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFF;
}
