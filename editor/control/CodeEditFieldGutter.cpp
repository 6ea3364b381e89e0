// The control's side of the gutter: the persistent picture LineNumOffset wide
// at the control's left edge that keeps its cells across passes, and the view
// state its cells are drawn with (GutterRenderer draws them).
#include "CodeEditField.h"

#include <QPainter>

GutterRenderer::View CodeEditField::gutterCellView()
{
    GutterRenderer::View view;
    view.width = LineNumOffset();
    view.foldColumn = FoldingOffset();
    view.foldings = EnableLineFoldings();
    view.lines = lines();
    view.dirtyLines = DisplayDirtyLines();
    view.caretLine = CaretLine();
    view.background = GutterBackgroundColor();
    view.separation = GutterSeparationLineColor();
    view.numbers = LineNumbersColor();
    view.dirty = DirtyLinesColor();
    view.font = lineNumbersQFont();
    view.bookmarks = &BookmarkTable();
    view.bookmarkIcon = &onUseBookmarkIconForLine;
    view.bookmarkPicture = &CodeEditField::BookmarkImage;
    view.blockStart = &CodeEditField::BlockStartImage;
    view.blockFolded = &CodeEditField::BlockFoldedImage;
    view.blockEnd = &CodeEditField::BlockEndImage;
    return view;
}

QImage &CodeEditField::prepareGutter()
{
    const GutterRenderer::View view = gutterCellView();
    if (Gutter.isNull() || Gutter.height() != mBackBuffer.height() || Gutter.width() != view.width) {
        Gutter = QImage(std::max(view.width, 1), mBackBuffer.height(), QImage::Format_RGB32);
        Gutter.fill(view.background);
        // A new picture keeps nothing of the old one: its background and every
        // cell are painted again by this pass.
        fullRefresh = true;
    }
    // Cells that scrolled keep their pixels (the pass moves them): only a full
    // refresh starts from an empty picture.
    gutterCells.beginPass(view, fullRefresh);
    if (fullRefresh) {
        QPainter gg(&Gutter);
        gutterCells.clearArea(gg, 0, Gutter.height());
    }
    return Gutter;
}
