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
// The two section widths are measured by every redraw; a click is tested
// against the widths of the last one (both 0 before the first).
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

    int selectionInfoWidth() const { return SelectionInfoWidth; }
    int symbolsWidth() const { return SymbolsWidth; }

    // How a built menu is popped up at a screen point; the chosen action or
    // null. Replaceable so that tests can pick an entry.
    std::function<QAction *(QMenu &, const QPoint &)> menuRunner;

    // The bundle pictures behind the bar and the knob (image and mask side by
    // side); read from the bundle's resources on first use. May be replaced.
    static std::function<QImage()> plasticBack;
    static std::function<QImage()> knobImage;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    virtual bool showSymbolMenu();
    virtual QImage ImageForSymbol(const QString &type) const;

private:
    void redraw();
    // Sets the two sections' widths for the current texts, with the knob and
    // the symbol's icon as wide as given.
    void measure(int knobWidth, int iconWidth);

    QString mTextselectioninfo = QStringLiteral("1:0");
    int SelectionInfoWidth = 0;
    int SymbolsWidth = 0;
    Symbol mCurrentsymbol;
    int mSymbolIconWidth = 0; // of the current symbol's icon
};
