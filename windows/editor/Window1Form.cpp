// The editor window's form: its 53 controls, their places, captions, help
// tags and tab order, and the editor's settings. Places are client-area
// coordinates; a control inside a box is placed relative to that box.
#include "windows/editor/Window1.h"

#include "app/Translations.h"
#include "editor/control/CodeEditField.h"
#include "editor/syntax/EditFieldControls.h"
#include "platform/AuthorizationShell.h"
#include "windows/editor/AcpiSearchTable.h"
#include "windows/editor/EditorProperties.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

namespace {

enum class Font { System, SmallSystem };

QFont fontOf(Font font, bool bold = false)
{
    QFont f = QFontDatabase::systemFont(font == Font::System ? QFontDatabase::GeneralFont
                                                             : QFontDatabase::SmallestReadableFont);
    f.setBold(bold);
    return f;
}

// Help tags keep their carriage returns; a tooltip shows each as a line break.
void setHelpTag(QWidget *w, const char *text)
{
    w->setToolTip(QString::fromUtf8(text).replace(QLatin1Char('\r'), QLatin1Char('\n')));
}

// Places `w` at client-area coordinates, relative to its box when it has one.
template <typename W>
W *placed(W *w, QWidget *client, const char *name, int left, int top, int width, int height)
{
    w->setObjectName(QLatin1String(name));
    QRect r(left, top, width, height);
    if (w->parentWidget() != client)
        r.translate(-w->parentWidget()->pos());
    w->setGeometry(r);
    return w;
}

QFrame *box(QWidget *client, const char *name, int left, int top, int width, int height)
{
    auto *well = placed(new QFrame(client), client, name, left, top, width, height);
    well->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    well->setFocusPolicy(Qt::NoFocus);
    // The backdrop is dark under the white box titles; a box is light inside so
    // its black labels read.
    QPalette p = well->palette();
    p.setColor(QPalette::Window, QColor(236, 239, 244));
    well->setPalette(p);
    well->setAutoFillBackground(true);
    return well;
}

QPushButton *bevel(QWidget *parent, QWidget *client, const char *name, const QString &caption, int left,
                   int top, int width, int height, bool takesFocus = false, bool bold = false)
{
    auto *b = placed(new QPushButton(caption, parent), client, name, left, top, width, height);
    b->setFont(fontOf(Font::System, bold));
    b->setFocusPolicy(takesFocus ? Qt::StrongFocus : Qt::NoFocus);
    b->setAutoDefault(false);
    return b;
}

QLabel *label(QWidget *parent, QWidget *client, const char *name, const QString &text, int left, int top,
              int width, int height, bool bold, Qt::Alignment align, bool white = false)
{
    auto *l = placed(new QLabel(text, parent), client, name, left, top, width, height);
    l->setFont(fontOf(Font::System, bold));
    l->setAlignment(align | Qt::AlignVCenter);
    if (white) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, Qt::white);
        l->setPalette(p);
    }
    return l;
}

QLabel *boxTitle(QWidget *client, const char *name, const QString &text, int left, int top, int width,
                 int height)
{
    return label(client, client, name, text, left, top, width, height, true, Qt::AlignLeft, true);
}

QLineEdit *field(QWidget *parent, QWidget *client, const char *name, int left, int top, int width, int height)
{
    auto *f = placed(new QLineEdit(parent), client, name, left, top, width, height);
    f->setFont(fontOf(Font::System));
    f->setFocusPolicy(Qt::StrongFocus);
    return f;
}

// The colour fields take at most this many typed characters; text set by the
// program is kept whole (a maximum length would cut it too).
constexpr int kColourFieldLimit = 8;

void limitTyping(QLineEdit *f)
{
    auto accepted = std::make_shared<QString>();
    QObject::connect(f, &QLineEdit::textChanged, f, [f, accepted](const QString &text) {
        if (text.size() <= kColourFieldLimit || !f->isModified())
            *accepted = text;
    });
    QObject::connect(f, &QLineEdit::textEdited, f, [f, accepted](const QString &text) {
        if (text.size() <= kColourFieldLimit)
            return;
        const int cursor = f->cursorPosition() - int(text.size() - accepted->size());
        f->setText(*accepted);
        f->setCursorPosition(qMax(0, cursor));
    });
}

QComboBox *popup(QWidget *parent, QWidget *client, const char *name, const QStringList &rows, int left, int top,
                 int width, int height, Font font = Font::System)
{
    auto *p = placed(new QComboBox(parent), client, name, left, top, width, height);
    p->setFont(fontOf(font));
    p->setFocusPolicy(Qt::StrongFocus);
    p->addItems(rows);
    return p;
}

QScrollBar *scrollBar(QWidget *client, const char *name, Qt::Orientation orientation, int left, int top,
                      int width, int height)
{
    auto *s = placed(new QScrollBar(orientation, client), client, name, left, top, width, height);
    s->setRange(0, 0);
    s->setValue(0);
    s->setSingleStep(1);
    s->setPageStep(20);
    s->setTracking(true);
    // In the tab chain, but a click leaves the focus where it was.
    s->setFocusPolicy(Qt::TabFocus);
    return s;
}

QTimer *timer(QObject *window, const char *name, int period, bool singleShot)
{
    auto *t = new QTimer(window);
    t->setObjectName(QLatin1String(name));
    t->setInterval(period);
    t->setSingleShot(singleShot);
    return t;
}

} // namespace

void Window1::CreateControls()
{
    _CreateControls0();
    _CreateControls1();
    setTabChain();
}

// The five boxes of the tool panel, bottom box first, each box before its controls.
void Window1::_CreateControls0()
{
    QWidget *c = m_client;
    const auto centred = Qt::AlignHCenter;
    const auto left = Qt::AlignLeft;

    ImageWell1 = box(c, "ImageWell1", 722, 546, 295, 80);
    BevelButton1 = bevel(ImageWell1, c, "BevelButton1", Translations::kBackgroundcolor(), 741, 559, 125, 22);
    setHelpTag(BevelButton1, "Set editor´s text background color.");
    BevelButton13 = bevel(ImageWell1, c, "BevelButton13", Translations::kLoaddefault(), 896, 593, 97, 22);
    setHelpTag(BevelButton13, "If you want to load default colors, please remember to click on \"Set\" button "
                              "after, to keep the settings on next application start.");
    BevelButton2 = bevel(ImageWell1, c, "BevelButton2", Translations::kSet(), 896, 559, 97, 22);
    setHelpTag(BevelButton2, "Sets the choosen editor colors.");

    ImageWell2 = box(c, "ImageWell2", 722, 401, 295, 115);
    BevelButton9 = bevel(ImageWell2, c, "BevelButton9", Translations::kCustcodefolder(), 792, 484, 135, 22);
    setHelpTag(BevelButton9, "Shows the app´s internal placement for the \"custom\" folder, where the user code "
                             "is stored.\r\rThis helps the user to manage the files more friendly.");
    BevelButton10 = bevel(ImageWell2, c, "BevelButton10", Translations::kAdd(), 937, 416, 70, 22);
    setHelpTag(BevelButton10, "It saves the code you have on editor as a \"custom\" code, to be used on a later "
                              "moment.\r\rYou must specifiy a name to the code in order to be saved.");
    customcodefield = field(ImageWell2, c, "customcodefield", 792, 416, 133, 22);
    StaticText2 = label(ImageWell2, c, "StaticText2", Translations::kCodename(), 722, 416, 66, 20, true, centred);
    PopupMenu5 = popup(ImageWell2, c, "PopupMenu5", {QStringLiteral("Select...")}, 792, 448, 135, 20);
    setHelpTag(PopupMenu5, "You can save/load your own \"custom\" code on this editor´s section, is useful also "
                           "to save any interesting code you may want to keep.");
    StaticText9 = label(ImageWell2, c, "StaticText9", Translations::kLoad(), 736, 449, 52, 20, true, centred);

    ImageWell3 = box(c, "ImageWell3", 722, 317, 295, 50);
    hex = field(ImageWell3, c, "hex", 864, 331, 50, 22);
    BevelButton11 = bevel(ImageWell3, c, "BevelButton11", Translations::kCalculate(), 937, 331, 70, 22, true);
    setHelpTag(BevelButton11, "It calculates de value from \"Dec\" (decimal) and converts it to \"Hex\" "
                              "(Hexadecimal).\r");
    StaticText5 = label(ImageWell3, c, "StaticText5", QStringLiteral("Hex."), 829, 333, 28, 20, true, left);
    caracteres = field(ImageWell3, c, "caracteres", 772, 332, 50, 22);
    StaticText6 = label(ImageWell3, c, "StaticText6", QStringLiteral("Dec."), 736, 332, 28, 20, true, left);

    ImageWell4 = box(c, "ImageWell4", 722, 118, 295, 168);
    BevelButton3 = bevel(ImageWell4, c, "BevelButton3", Translations::kGotoLine(), 773, 252, 75, 22, true);
    setHelpTag(BevelButton3, "Go to the specified line on code.\rIt´s useful when you get warnings or errors on "
                             "compile time and you want to go back to solve them.\r\rBe sure you don´t have "
                             "collapsed brackets or it will not count the collapsed lines.\r");
    textLine = field(ImageWell4, c, "textLine", 861, 252, 107, 22);
    Replace = field(ImageWell4, c, "Replace", 861, 222, 107, 22);
    BevelButton4 = bevel(ImageWell4, c, "BevelButton4", Translations::kReplace(), 773, 222, 75, 22, true);
    setHelpTag(BevelButton4, "Look into the code and replaces the word set on \"Search\" by the one under "
                             "\"Replace\"\r");
    BevelButton5 = bevel(ImageWell4, c, "BevelButton5", Translations::kNext(), 773, 192, 75, 22, true);
    setHelpTag(BevelButton5, "Search on the code the specified word.");
    BevelButton6 = bevel(ImageWell4, c, "BevelButton6", Translations::kSearch(), 773, 160, 75, 22);
    Search = field(ImageWell4, c, "Search", 861, 160, 107, 22);
    PopupMenu1 = popup(ImageWell4, c, "PopupMenu1", AcpiSearchTable::popupRows(), 861, 131, 107, 20);
    setHelpTag(PopupMenu1, "Here you can search for specific DSDT sections (if your machine have matching names "
                           "for them).\rElse, you can use IOregistryexplorer (under \"registry info\" on Main pane) "
                           "to look for your devices names/information if this popup menu can´t find them.");
    StaticText1 = label(ImageWell4, c, "StaticText1", Translations::klocate(), 773, 132, 75, 20, true, centred);

    ImageWell5 = box(c, "ImageWell5", 722, 37, 295, 50);
    BevelButton7 = bevel(ImageWell5, c, "BevelButton7", Translations::kInstallDSDT(), 872, 51, 114, 22, false, true);
    setHelpTag(BevelButton7, "It will install the DSDT.aml file on the desired location.");
    BevelButton8 = bevel(ImageWell5, c, "BevelButton8", Translations::kCompileDSDT(), 755, 51, 109, 22, false, true);
    setHelpTag(BevelButton8, "It will compile your DSDT.\rIt´s recommended you first compile your clean DSDT "
                             "before you add hacks to it.\rUse the DSDT fixes popup menu to repair it if necessary.");
}

// Box titles, the hidden state holders, the editor with its companions, and
// the non-visual controls.
void Window1::_CreateControls1()
{
    QWidget *c = m_client;
    const auto left = Qt::AlignLeft;

    StaticText3 = boxTitle(c, "StaticText3", Translations::kCustomcode(), 722, 383, 112, 19);
    StaticText4 = boxTitle(c, "StaticText4", Translations::kACPIsearch(), 722, 99, 112, 20);
    StaticText7 = boxTitle(c, "StaticText7", Translations::kEditorstyle(), 722, 527, 104, 20);
    StaticText8 = boxTitle(c, "StaticText8", QStringLiteral("DSDT"), 722, 14, 65, 20);
    StaticText10 = boxTitle(c, "StaticText10", Translations::kHexaconverter(), 722, 298, 162, 20);

    backcol = field(c, c, "backcol", 76, 681, 90, 22);
    limitTyping(backcol);
    StaticText11 = label(c, c, "StaticText11", QStringLiteral("Back color"), 7, 681, 69, 20, false, left);
    textcol = field(c, c, "textcol", 242, 681, 90, 22);
    limitTyping(textcol);
    StaticText12 = label(c, c, "StaticText12", QStringLiteral("Text color"), 175, 681, 76, 20, false, left);
    wincol = field(c, c, "wincol", 438, 681, 90, 22);
    limitTyping(wincol);
    StaticText13 = label(c, c, "StaticText13", QStringLiteral("Window color"), 344, 682, 89, 20, false, left);
    StaticText14 = label(c, c, "StaticText14", QStringLiteral("Syntax:"), 561, 683, 51, 20, false, Qt::AlignRight);
    StaticText14->setFont(fontOf(Font::SmallSystem));

    verticalSB = scrollBar(c, "verticalSB", Qt::Vertical, 671, 19, 16, 614);
    fieldInfo = placed(new EditFieldControls(c), c, "fieldInfo", 205, -50, 643, 16);
    fieldInfo->setFocusPolicy(Qt::NoFocus);

    code = placed(new CodeEditField(c), c, "code", 27, 19, 643, 596);
    code->setFocusPolicy(Qt::ClickFocus);
    applyEditorProperties(code);

    syntax = popup(c, c, "syntax", {}, 624, 683, 137, 20, Font::SmallSystem);
    horizontalSB = scrollBar(c, "horizontalSB", Qt::Horizontal, 27, 617, 643, 16);
    BevelButton12 = bevel(c, c, "BevelButton12", Translations::kTextcolor(), 1050, 583, 125, 22);
    setHelpTag(BevelButton12, "Set editor´s text color.");
    thecommand = field(c, c, "thecommand", 1000, 681, 144, 22);
    StaticText15 =
        label(c, c, "StaticText15", QStringLiteral("The command to authorize"), 799, 682, 196, 20, false, left);

    tmPoller = timer(this, "tmPoller", 10, false);
    authSh = new AuthorizationShell(this);
    authSh->setObjectName(QStringLiteral("authSh"));
    timerwindow = timer(this, "timerwindow", 3000, true);
}

// Tab order: the window's controls by their numbers, each box's controls in
// their own order where the box stands. Only controls that take the focus
// appear; the editor itself is reached by clicking.
void Window1::setTabChain()
{
    const QList<QWidget *> chain = {
        verticalSB,
        PopupMenu1, Search, BevelButton5, BevelButton4, Replace, BevelButton3, textLine,  // ACPI search
        caracteres, hex, BevelButton11,                                                 // Hexa converter
        customcodefield, PopupMenu5,                                                    // Custom code
        backcol, textcol, wincol, syntax, thecommand,
        horizontalSB,
    };
    for (int i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}
