/*
 * Prints blocks of lines onto an image and into a PDF, and checks the picture made for dragging a
 * selection. DrawBlock fills a box and returns the index of the last line it drew, which lets a
 * caller continue on the next page. Results are checked by that index, by single pixels, or by
 * sizes computed from font metrics.
 */
#include "DrawnField.h"

#include "editor/control/CodeEditFieldPrinter.h"
#include "editor/text/DataRange.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Printing, BlocksOfLinesOntoAPainter)
{
    DrawnField field;
    field.setText(DrawnField::numberedLines(99));
    QImage page(600, 800, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    auto printer = field.CodeEditFieldPrinter(p);
    const double textHeight = QFontMetricsF(p.font()).height();

    const DataRange lines10to15(10, 5);
    EXPECT_EQ(printer->DrawBlock(0, 0, 600, 800, &lines10to15, false, true), 15);
    // A box of three rows: lines 0, 1 and 2, then the next baseline is below it.
    EXPECT_EQ(printer->DrawBlock(0, 0, 600, int(3 * textHeight), nullptr, false, false), 2);
    // The box is far taller than the 800 pixel page, so the page has to be the limit.
    const int last = printer->DrawBlock(0, 0, 600, 100000, nullptr, false, true);
    EXPECT_LT(last, 98) << "the page's height ends the block";
    EXPECT_GT(last, 10);
    EXPECT_EQ(::CodeEditFieldPrinter(nullptr, nullptr, nullptr, QColor(), false)
                  .DrawBlock(0, 0, 10, 10, nullptr, false, false),
        -1);
}

TEST(Printing, LineNumbersStandLeftOfTheText)
{
    DrawnField field;
    field.setText(QStringLiteral("first\nsecond"));
    QImage page(400, 200, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        // This painter must end before the page is filled again and a second one opened, because
        // an image takes one painter at a time.
        QPainter p(&page);
        field.CodeEditFieldPrinter(p)->DrawBlock(10, 10, 380, 180, nullptr, false, false);
    }
    EXPECT_FALSE(hasInk(page, QRect(0, 0, 10, 200), 0xFFFFFF)) << "without numbers the text starts at x";

    page.fill(Qt::white);
    QPainter p(&page);
    auto printer = field.CodeEditFieldPrinter(p);
    // The width of a one-digit number with its dot, plus 4 pixels. The rule stands 2 pixels before
    // its right end, outside the area searched for the number.
    const int gutter = int(QFontMetricsF(p.font()).horizontalAdvance(QStringLiteral("1.")) + 4);
    printer->DrawBlock(10, 10, 380, 180, nullptr, false, true);
    EXPECT_TRUE(hasInk(page, QRect(10, 10, gutter - 3, 20), 0xFFFFFF)) << "the number";
    EXPECT_EQ(rgbAt(page, 10 + gutter - 2, 14), 0xCCCCCCu) << "the rule beside the line";
}

TEST(Printing, IntoAPdf)
{
    DrawnField field;
    field.setText(DrawnField::numberedLines(200));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("print.pdf"));
    {
        // Writer and painter live in this block so that the PDF is finished before it is read
        // back.
        QPdfWriter writer(path);
        QPainter p(&writer);
        auto printer = field.CodeEditFieldPrinter(p);
        int next = 0;
        int pages = 0;
        while (next < field.LineCount()) {
            // The writer starts with a page of its own, so only later blocks ask for a new one.
            if (pages++)
                writer.newPage();
            // The length is the distance to the last line, not a count, so it reaches 0 when one
            // line is left.
            const DataRange rest(next, field.LineCount() - 1 - next);
            // The loop ends only if every call draws at least one line and so moves next forward.
            next = printer->DrawBlock(0, 0, writer.width(), writer.height(), &rest, true, true) + 1;
        }
        EXPECT_GT(pages, 1);
    }
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.readAll().startsWith("%PDF"));
}

TEST(DragPicture, LabelOfTheSelection)
{
    DrawnField field(300, 100);
    field.setText(QString(250, QLatin1Char('x')) + QStringLiteral("\nab"));
    const QFontMetricsF metrics(field.textQFont());
    const int line = int(metrics.height());

    field.setSelStart(field.CharPosAtLineNum(1));
    field.setSelLength(2);
    QImage picture = field.SelectedTextDragImage();
    // The picture is as wide as the text plus two blanks.
    EXPECT_EQ(picture.width(), int(metrics.horizontalAdvance(QStringLiteral("ab  "))));
    EXPECT_LE(picture.height(), line + 1);

    // Even an empty selection gives a picture, as wide as the two blanks alone.
    field.setSelLength(0);
    picture = field.SelectedTextDragImage();
    EXPECT_EQ(picture.width(), int(metrics.horizontalAdvance(QStringLiteral("  "))));

    field.setSelStart(0);
    // Selects the whole first line of 250 characters, which is wider than the control's 300
    // pixels.
    field.setSelLength(250);
    picture = field.SelectedTextDragImage();
    EXPECT_EQ(picture.width(), 300) << "no wider than the control";
    EXPECT_GT(picture.height(), 2 * line) << "wrapped over several lines";
}
