/*
 * Setters store a text or a symbol, mark the section widths stale and repaint; painting, clicks
 * and the width getters then measure on demand. A click in the symbol section asks the host for
 * its symbols, shows them as a menu sorted by offset, and passes the pick through setCurrentSymbol
 * before the host hears of it. Bundle pictures are kept in statics shared by all bars, while each
 * bar keeps its own masked knob.
 */
#include "editor/control/EditFieldControls.h"

#include "platform/WorkingFolder.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace {

// These values carry no alpha bits; QColor::fromRgb ignores alpha, so they still draw opaque.
constexpr QRgb kTextColor = 0x444444;
constexpr QRgb kSeparatorColor = 0xCCCCCC;
constexpr QRgb kOutlineColor = 0x888888;
const char *const kVersion = "1.6.2";

// A bundle picture, read on first success and kept; a failed read is tried again next time.
QImage bundlePicture(const QString &file, QImage &kept)
{
    if (kept.isNull())
        kept = QImage(QDir(WorkingFolder::bundleResources()).filePath(file));
    // The returned copy shares the cache key of `kept`, which lets knob() recognise an unchanged
    // picture.
    return kept;
}

// The left half of `source` with the right half as its mask (black opaque).
QImage maskedPicture(const QImage &source)
{
    if (source.isNull())
        return {};
    // An odd width rounds down: at 11 pixels the image is columns 0-4, the mask columns 5-9, and
    // column 10 is not read.
    const int half = source.width() / 2;
    // The conversion gives 32-bit pixels whatever the file's depth, which the QRgb casts below
    // rely on.
    const QImage rgb = source.convertToFormat(QImage::Format_RGB32);
    QImage out(half, source.height(), QImage::Format_ARGB32);
    for (int y = 0; y < source.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        auto *o = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < half; ++x)
            o[x] = qRgba(qRed(in[x]), qGreen(in[x]), qBlue(in[x]), 255 - qGray(in[x + half]));
    }
    return out;
}

QFont barFont()
{
    QFont f;
    f.setPixelSize(10);
    return f;
}

} // namespace

std::function<QImage()> EditFieldControls::plasticBack = [] {
    static QImage kept;
    return bundlePicture(QStringLiteral("plasticBack.bmp"), kept);
};

std::function<QImage()> EditFieldControls::knobImage = [] {
    static QImage kept;
    return bundlePicture(QStringLiteral("knobImage.bmp"), kept);
};

EditFieldControls::EditFieldControls(QWidget *parent) : QWidget(parent)
{
    setFont(barFont());
    // exec blocks until the menu closes and gives null when it is dismissed.
    menuRunner = [](QMenu &menu, const QPoint &at) { return menu.exec(at); };
}

void EditFieldControls::setTextSelectionInfo(const QString &info)
{
    mTextselectioninfo = info;
    redraw();
}

void EditFieldControls::setCurrentSymbol(const Symbol &symbol)
{
    mCurrentsymbol = symbol;
    // The icon and the cached name width both belong to the symbol, so both are renewed before
    // redraw(), which may paint at once.
    mSymbolIcon = symbol ? ImageForSymbol(symbol->Type) : QImage();
    symbolTextAdvance.reset();
    redraw();
}

QString EditFieldControls::Text() const
{
    return mCurrentsymbol ? mCurrentsymbol->Name : QStringLiteral("<No selected symbol>");
}

// Redraws at once; the bar may sit outside its window's visible area, where
// no paint reaches it and the widths wait until they are asked for.
void EditFieldControls::redraw()
{
    // The flag is set first because the repaint can run paintEvent synchronously, and measure()
    // clears it there.
    widthsStale = true;
    QWidget::repaint();
}

// Example: an info text 20 wide gives a first section of 30. A name 50 wide with a 9 pixel knob
// and an 11 pixel icon gives 50 + 10 + 9 + 5 + 13 = 87, or 74 without a symbol.
void EditFieldControls::measure() const
{
    const QFontMetrics metrics(font());
    if (!symbolTextAdvance)
        symbolTextAdvance = metrics.horizontalAdvance(Text());
    SelectionInfoWidth = metrics.horizontalAdvance(mTextselectioninfo) + 10;
    SymbolsWidth = *symbolTextAdvance + 10 + knob().width() + 5 + (mCurrentsymbol ? mSymbolIcon.width() + 2 : 0);
    widthsStale = false;
}

const QImage &EditFieldControls::knob() const
{
    const QImage picture = knobImage ? knobImage() : QImage();
    // The mask is applied again only when the source picture's cache key changes; a null picture
    // has key 0, which matches the initial state.
    if (picture.cacheKey() != maskedKnobKey || (picture.isNull() != maskedKnob.isNull())) {
        maskedKnob = maskedPicture(picture);
        maskedKnobKey = picture.cacheKey();
    }
    return maskedKnob;
}

void EditFieldControls::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        symbolTextAdvance.reset();
        // Widths measured before (never 0 then) are measured again.
        widthsStale = widthsStale || SelectionInfoWidth > 0;
    }
    QWidget::changeEvent(event);
}

void EditFieldControls::paintEvent(QPaintEvent *)
{
    QPainter g(this);
    repaint(g);
}

void EditFieldControls::repaint(QPainter &g)
{
    // The size comes from the painter, not the widget, so the bar can be drawn on another device;
    // its font is set explicitly for the same reason.
    const QRect area = g.viewport();
    const int W = area.width();
    const int H = area.height();

    const QImage back = plasticBack ? plasticBack() : QImage();
    if (!back.isNull())
        g.drawImage(QRect(0, 0, W, H), back);

    g.setFont(font());
    const QFontMetrics metrics(font());
    // The baseline centres the text on its ascent: height 20 and ascent 10 give 14.
    const int y0 = int((H + metrics.ascent()) / 2.0 - 1);
    g.setPen(QColor::fromRgb(kTextColor));
    g.drawText(5, y0, mTextselectioninfo);

    const QImage &knob = this->knob();
    const QString text = Text();
    const QImage &icon = mSymbolIcon;
    // Measured on every paint, so the separators and later clicks agree with the texts just drawn.
    measure();
    if (mCurrentsymbol) {
        g.drawImage(SelectionInfoWidth + 5, int((H - icon.height()) / 2.0), icon);
        g.drawText(SelectionInfoWidth + 5 + icon.width() + 4, y0, text);
    } else {
        g.drawText(SelectionInfoWidth + 5, y0, text);
    }
    // With an 11 pixel icon the name ends 20 + its advance into the section and the knob starts at
    // 23 + its advance, so they stay 3 pixels apart.
    if (!knob.isNull())
        g.drawImage(SelectionInfoWidth + SymbolsWidth - knob.width() - 5, int((H - knob.height()) / 2.0 + 1), knob);

    g.setPen(QColor::fromRgb(kSeparatorColor));
    g.drawLine(SelectionInfoWidth, 0, SelectionInfoWidth, H);
    g.drawLine(SelectionInfoWidth + SymbolsWidth, 0, SelectionInfoWidth + SymbolsWidth, H);

    g.setPen(QColor::fromRgb(kOutlineColor));
    g.setBrush(Qt::NoBrush);
    // The top edge falls on row -1 and the bottom edge on row H, outside the bar, so only the left
    // and right sides show.
    g.drawRect(0, -1, W - 1, H + 1);
    g.drawText(W - metrics.horizontalAdvance(QLatin1String(kVersion)) - 2, y0, QLatin1String(kVersion));
}

bool EditFieldControls::Event_MouseDown(int x, int)
{
    measureIfStale();
    // Both borders count as inside: widths of 30 and 87 accept x from 30 to 117.
    if (x < SelectionInfoWidth || x > SelectionInfoWidth + SymbolsWidth)
        return false;
    return showSymbolMenu();
}

void EditFieldControls::mousePressEvent(QMouseEvent *event)
{
    if (!Event_MouseDown(int(event->position().x()), int(event->position().y())))
        QWidget::mousePressEvent(event);
}

bool EditFieldControls::showSymbolMenu()
{
    std::optional<SymbolList> answer = onGetSymbols ? onGetSymbols() : std::nullopt;
    SymbolList symbols = answer ? *answer : SymbolList();
    // Null entries must go before the sort, whose comparison dereferences them. The stable sort
    // keeps the host's order for equal offsets.
    symbols.erase(std::remove(symbols.begin(), symbols.end(), nullptr), symbols.end());
    if (symbols.empty())
        return false;
    std::stable_sort(
        symbols.begin(), symbols.end(), [](const Symbol &a, const Symbol &b) { return a->Offset < b->Offset; });

    QMenu menu(this);
    std::vector<std::pair<QAction *, Symbol>> entries;
    for (const Symbol &s : symbols) {
        const bool method = s->Type.compare(QLatin1String("Method"), Qt::CaseInsensitive) == 0;
        QAction *action = menu.addAction(
            QIcon(QPixmap::fromImage(ImageForSymbol(s->Type))), method ? QStringLiteral("    ") + s->Name : s->Name);
        if (mCurrentsymbol) {
            action->setCheckable(true);
            // Matched by offset rather than by pointer, so a symbol the host has rebuilt since is
            // still ticked.
            action->setChecked(s->Offset == mCurrentsymbol->Offset);
        }
        entries.emplace_back(action, s);
    }
    const QPoint at = mapToGlobal(QPoint(SelectionInfoWidth, 0));
    QAction *chosen = menuRunner ? menuRunner(menu, at) : nullptr;
    // The actions belong to the menu, which lives until the return, so these pointers are still
    // valid. A dismissed menu matches no entry, yet the click counts as handled.
    for (const auto &e : entries)
        if (e.first == chosen) {
            // Set before the event, so the host's handler already reads the new current symbol.
            setCurrentSymbol(e.second);
            if (onSymbolSelected)
                onSymbolSelected(mCurrentsymbol);
            break;
        }
    return true;
}

QImage EditFieldControls::ImageForSymbol(const QString &type) const
{
    QImage picture(11, 11, QImage::Format_RGB16);
    QRgb fill = 0x888888;
    if (type.compare(QLatin1String("class"), Qt::CaseInsensitive) == 0)
        fill = 0x9393C0;
    else if (type.compare(QLatin1String("method"), Qt::CaseInsensitive) == 0)
        fill = 0x82A3D5;
    picture.fill(QColor::fromRgb(fill));
    // An empty type leaves a plain square. Otherwise the letter is centred: an advance of 7 starts
    // it at x = 2.
    const QString letter = type.left(1);
    if (!letter.isEmpty()) {
        QPainter g(&picture);
        QFont f(QStringLiteral("arial"));
        f.setPixelSize(10);
        g.setFont(f);
        g.setPen(Qt::white);
        const QFontMetrics m(f);
        g.drawText(int((11 - m.horizontalAdvance(letter)) / 2.0), int((11 + m.ascent()) / 2.0 - 1), letter);
    }
    return picture;
}
