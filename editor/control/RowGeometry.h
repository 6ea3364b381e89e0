#pragma once

// Where one row of a paint pass lies, in pixels of the back buffer (or of the
// target a pass paints onto directly) and of the gutter picture. Rows are
// rowHeight (TextHeight) pixels high; the k-th row from the top starts at
// rowTop = k * rowHeight, and y, its bottom reference, is rowTop + fontHeight.
struct RowGeometry {
    double y = 0; // bottom reference of the row
    int rowTop = 0;
    int rowHeight = 0; // TextHeight
    int fontHeight = 0; // TextHeight - 1
    double ascent = 0; // of the text font
    double x0 = 0; // x of the first character of every line
};
