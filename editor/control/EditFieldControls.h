#pragma once

#include "editor/syntax/DocumentSymbol.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QMenu;
class QPainter;

// The thin bar under an editor: the caret position or selection at the left,
// the current document symbol (a letter icon, its name and a knob that marks
// a menu of all symbols) next to it, and the version text at the right end.
// It knows nothing of the editor: its host sets TextSelectionInfo and
// currentSymbol, answers onGetSymbols and handles onSymbolSelected.
//
// The two section widths are those of the last redraw's texts, measured when
// they are first asked for (a click, the getters, a paint) after it: the
// windows set the caret text on every key, while nothing asks for the widths
// of a bar they place where nobody sees or clicks it. Both are 0 before the
// first redraw. The symbol's name is measured once per symbol and font.
class EditFieldControls : public QWidget
{
    Q_OBJECT

public:
    using Symbol = std::shared_ptr<DocumentSymbol>;
    using SymbolList = std::vector<Symbol>;

    explicit EditFieldControls(QWidget *parent = nullptr);

    QString TextSelectionInfo() const { return mTextselectioninfo; }
    void setTextSelectionInfo(const QString &info);
    Symbol currentSymbol() const { return mCurrentsymbol; }
    void setCurrentSymbol(const Symbol &symbol);
    // The current symbol's name, or "<No selected symbol>".
    QString Text() const;

    // Events: raised after the user picked a symbol; asked when the menu is built.
    std::function<void(const Symbol &)> onSymbolSelected;
    std::function<std::optional<SymbolList>()> onGetSymbols;

    // Draws the whole bar on `g` and measures its sections.
    using QWidget::repaint;
    void repaint(QPainter &g);
    // True when the click (bar coordinates) was handled.
    bool Event_MouseDown(int x, int y);

    int selectionInfoWidth() const
    {
        measureIfStale();
        return SelectionInfoWidth;
    }
    int symbolsWidth() const
    {
        measureIfStale();
        return SymbolsWidth;
    }

    // How a built menu is popped up at a screen point; the chosen action or
    // null. Replaceable so that tests can pick an entry.
    std::function<QAction *(QMenu &, const QPoint &)> menuRunner;

    // The bundle pictures behind the bar and the knob (image and mask side by
    // side); read from the bundle's resources on first use. May be replaced.
    static std::function<QImage()> plasticBack;
    static std::function<QImage()> knobImage;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    virtual bool showSymbolMenu();
    virtual QImage ImageForSymbol(const QString &type) const;

private:
    void redraw();
    // Sets the two sections' widths for the current texts.
    void measure() const;
    void measureIfStale() const
    {
        if (widthsStale)
            measure();
    }
    // The knob as drawn: the left half of its picture, masked by the right.
    const QImage &knob() const;

    QString mTextselectioninfo = QStringLiteral("1:0");
    mutable int SelectionInfoWidth = 0;
    mutable int SymbolsWidth = 0;
    mutable bool widthsStale = false;
    // Text()'s advance in the bar's font, until the symbol or the font changes.
    mutable std::optional<int> symbolTextAdvance;
    Symbol mCurrentsymbol;
    QImage mSymbolIcon; // the current symbol's icon
    // The knob made from the picture with this cache key.
    mutable QImage maskedKnob;
    mutable qint64 maskedKnobKey = 0;
};
