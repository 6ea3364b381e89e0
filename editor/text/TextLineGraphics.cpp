#include "editor/text/TextLineGraphics.h"

#include <QPainter>

int32_t TextLineGraphics::fontSize(const QPainter &g)
{
    const QFont &f = g.font();
    return f.pointSize() > 0 ? f.pointSize() : f.pixelSize();
}

void TextLineGraphics::setStyle(QPainter &g, bool bold, bool italic, bool underline)
{
    QFont f = g.font();
    if (f.bold() == bold && f.italic() == italic && f.underline() == underline)
        return;
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    g.setFont(f);
}
