/*
 * Creates a window's tool controls at fixed places and wires them to shared static tools.
 * Construction makes the boxes with their contents, then the titles and colour fields, and passes
 * each control through one routine that applies the form's colours and tells the window about it.
 * Binding is a separate later step: it stores the editor and the search field and connects the
 * events. The handlers use both pointers unchecked, so no handler may run before binding. They
 * hold almost no logic: they read the fields at the moment of the event and hand over to a tool.
 */
#include "windows/editor/ToolPanel.h"

#include "app/FieldContextMenu.h"
#include "app/FormBuilder.h"
#include "app/Translations.h"
#include "editor/control/CodeEditField.h"
#include "windows/editor/DigitKeyFilter.h"
#include "windows/editor/EditorColours.h"
#include "windows/editor/FindSteps.h"
#include "windows/editor/HexConverter.h"
#include "windows/editor/PointerHover.h"
#include "windows/editor/SnippetTools.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace {

// The colour fields take at most this many characters.
constexpr int kColourFieldLimit = 8;

// Refuses typing past the limit while keeping whole a text the program sets
// (a maximum length would cut that too).
void limitTyping(QLineEdit *f)
{
    // Starts empty like the new field. Both connections hold a copy of the pointer, so the text
    // lives until they go with the field.
    auto accepted = std::make_shared<QString>();
    // setText clears the modified flag, which is how a long text set by the program is told from
    // one being typed and is taken as it is.
    QObject::connect(f, &QLineEdit::textChanged, f, [f, accepted](const QString &text) {
        if (text.size() <= kColourFieldLimit || !f->isModified())
            *accepted = text;
    });
    // textEdited reports only the user's changes, so the setText below does not run this handler
    // again.
    QObject::connect(f, &QLineEdit::textEdited, f, [f, accepted](const QString &text) {
        if (text.size() <= kColourFieldLimit)
            return;
        // Steps back over what the refused edit added: with 8 characters accepted and a ninth
        // typed after the third, the cursor stands at 4, the sizes differ by 1, and it returns to
        // 3.
        const int cursor = f->cursorPosition() - int(text.size() - accepted->size());
        f->setText(*accepted);
        // setText leaves the cursor at the end, so it is placed only afterwards.
        f->setCursorPosition(qMax(0, cursor));
    });
}

} // namespace

// The form is copied before anything is built because every building step reads it, and bind reads
// it again later. Its `placed` callback runs only during construction.
ToolPanel::ToolPanel(FormBuilder &form, const Form &placement, QObject *parent) : QObject(parent), m_form(placement)
{
    buildBoxes(form);
    buildTitlesAndColours(form);
}

// Turns a place within the panel into client-area coordinates. Controls inside a box are given
// this way too, not relative to the box: BevelButton1 at (19, 559) lies 19 right of and 13 below
// the corner of ImageWell1 at (0, 546).
QRect ToolPanel::at(int left, int top, int width, int height) const
{
    return QRect(m_form.origin + QPoint(left, top), QSize(width, height));
}

// A null result means that the control belongs to the client area; the caller has to fall back to
// it.
QWidget *ToolPanel::boxFor(QFrame *box) const
{
    return m_form.boxesHoldControls && box ? static_cast<QWidget *>(box) : nullptr;
}

// Every control passes here once, right after it is made. `box` names the box it belongs to even
// when its parent is the client, so the window can group controls the same way in both
// arrangements.
void ToolPanel::placed(QWidget *control, QFrame *box, int tab)
{
    if (auto *field = qobject_cast<QLineEdit *>(control); field && m_form.blackOnWhite)
        FormBuilder::setBlackOnWhite(field);
    // Only labels in a box turn black here. The white titles come with a null box and so keep
    // their colour.
    if (auto *label = qobject_cast<QLabel *>(control); label && m_form.blackOnWhite && box)
        FormBuilder::setTextColour(label, Qt::black);
    // The callback is optional, and calling an empty std::function would throw.
    if (m_form.placed)
        m_form.placed(control, box, tab);
}

// The box must exist before its controls: it is their parent, or else a sibling that has to lie
// beneath them, and later siblings stack on top. It counts in the client's tab numbering, while
// the numbering of its contents starts again at 0.
QFrame *ToolPanel::box(FormBuilder &form, const char *name, QRect place, int tab)
{
    QFrame *well = form.well(form.client(), name, place);
    // A box that holds its controls is light inside under its black labels.
    if (m_form.boxesHoldControls)
        FormBuilder::fillLight(well);
    placed(well, nullptr, tab);
    return well;
}

void ToolPanel::buildBoxes(FormBuilder &form)
{
    const auto centred = Qt::AlignHCenter;
    const auto left = Qt::AlignLeft;
    // Picks the parent for a control of the given box: the box itself or the client area.
    const auto in = [&](QFrame *box) { return boxFor(box) ? boxFor(box) : form.client(); };

    ImageWell1 = box(form, "ImageWell1", at(0, 546, 295, 80), 12);
    BevelButton1
        = form.button(in(ImageWell1), "BevelButton1", Translations::kBackgroundcolor(), at(19, 559, 125, 22), false);
    FormBuilder::setHelpTag(BevelButton1, "Set editor´s text background color.");
    placed(BevelButton1, ImageWell1, 0);
    BevelButton13
        = form.button(in(ImageWell1), "BevelButton13", Translations::kLoaddefault(), at(174, 593, 97, 22), false);
    FormBuilder::setHelpTag(BevelButton13,
        "If you want to load default colors, please remember to click on \"Set\" button after, "
        "to keep the settings on next application start.");
    placed(BevelButton13, ImageWell1, 2);
    BevelButton2 = form.button(in(ImageWell1), "BevelButton2", Translations::kSet(), at(174, 559, 97, 22), false);
    FormBuilder::setHelpTag(BevelButton2, "Sets the choosen editor colors.");
    placed(BevelButton2, ImageWell1, 1);

    ImageWell2 = box(form, "ImageWell2", at(0, 401, 295, 115), 10);
    BevelButton9
        = form.button(in(ImageWell2), "BevelButton9", Translations::kCustcodefolder(), at(70, 484, 135, 22), false);
    FormBuilder::setHelpTag(BevelButton9,
        "Shows the app´s internal placement for the \"custom\" folder, where the user code is "
        "stored.\r\rThis helps the user to manage the files more friendly.");
    placed(BevelButton9, ImageWell2, 5);
    // A place supplied by the window is already in client coordinates and is used as it stands;
    // only the panel's own default is shifted by the origin. Calculate follows the same rule.
    BevelButton10 = form.button(
        in(ImageWell2), "BevelButton10", Translations::kAdd(), m_form.add.value_or(at(215, 416, 70, 22)), false);
    FormBuilder::setHelpTag(BevelButton10,
        "It saves the code you have on editor as a \"custom\" code, to be used on a later "
        "moment.\r\rYou must specifiy a name to the code in order to be saved.");
    placed(BevelButton10, ImageWell2, 2);
    customcodefield = form.field(in(ImageWell2), "customcodefield", at(70, 416, 133, 22));
    placed(customcodefield, ImageWell2, 1);
    StaticText2
        = form.label(in(ImageWell2), "StaticText2", Translations::kCodename(), at(0, 416, 66, 20), true, centred);
    placed(StaticText2, ImageWell2, 0);
    // The popup starts with a single row that names no snippet; the snippets themselves are listed
    // later through SnippetTools.
    PopupMenu5 = form.popup(in(ImageWell2), "PopupMenu5", {QStringLiteral("Select...")}, at(70, 448, 135, 20));
    FormBuilder::setHelpTag(PopupMenu5,
        "You can save/load your own \"custom\" code on this editor´s section, is useful also to "
        "save any interesting code you may want to keep.");
    placed(PopupMenu5, ImageWell2, 4);
    StaticText9 = form.label(in(ImageWell2), "StaticText9", Translations::kLoad(), at(14, 449, 52, 20), true, centred);
    placed(StaticText9, ImageWell2, 3);

    // Tab indexes are passed explicitly, so the order of creation does not matter. Here they run
    // left to right: StaticText6 0, caracteres 1, StaticText5 2, hex 3, BevelButton11 4.
    ImageWell3 = box(form, "ImageWell3", at(0, 317, 295, 50), 8);
    hex = form.field(in(ImageWell3), "hex", at(142, 331, 50, 22));
    placed(hex, ImageWell3, 3);
    BevelButton11 = form.button(in(ImageWell3), "BevelButton11", Translations::kCalculate(),
        m_form.calculate.value_or(at(215, 331, 70, 22)), true);
    FormBuilder::setHelpTag(BevelButton11, "It calculates de value from \"Dec\" (decimal) and converts it to \"Hex\" "
                                           "(Hexadecimal).\r");
    placed(BevelButton11, ImageWell3, 4);
    StaticText5 = form.label(in(ImageWell3), "StaticText5", QStringLiteral("Hex."), at(107, 333, 28, 20), true, left);
    placed(StaticText5, ImageWell3, 2);
    caracteres = form.field(in(ImageWell3), "caracteres", at(50, 332, 50, 22));
    placed(caracteres, ImageWell3, 1);
    StaticText6 = form.label(in(ImageWell3), "StaticText6", QStringLiteral("Dec."), at(14, 332, 28, 20), true, left);
    placed(StaticText6, ImageWell3, 0);

    // Only indexes 5 and 6 are given out in this box, which leaves 0 to 4 free for the search
    // controls the window adds.
    ImageWell4 = box(form, "ImageWell4", at(0, 118, 295, 168), 6);
    Replace = form.field(in(ImageWell4), "Replace", at(139, 222, 107, 22));
    placed(Replace, ImageWell4, 6);
    BevelButton4 = form.button(in(ImageWell4), "BevelButton4", Translations::kReplace(), at(51, 222, 75, 22), true);
    FormBuilder::setHelpTag(BevelButton4, "Look into the code and replaces the word set on \"Search\" by the one under "
                                          "\"Replace\"\r");
    placed(BevelButton4, ImageWell4, 5);
}

// Everything made here belongs to the client and shares its tab numbering with the boxes. The
// title of each box built above comes just before it, as 11 for StaticText7 and 12 for ImageWell1;
// the colour row takes 13 to 19.
void ToolPanel::buildTitlesAndColours(FormBuilder &form)
{
    QWidget *c = form.client();
    const auto title = [&](const char *name, const QString &text, QRect place, int tab) {
        QLabel *l = form.label(c, name, text, place, true, Qt::AlignLeft);
        FormBuilder::setTextColour(l, Qt::white);
        placed(l, nullptr, tab);
        return l;
    };
    StaticText3 = title("StaticText3", Translations::kCustomcode(), at(0, 383, 112, 19), 9);
    StaticText4 = title("StaticText4", Translations::kACPIsearch(), at(0, 99, 112, 20), 5);
    StaticText7 = title("StaticText7", Translations::kEditorstyle(), at(0, 527, 104, 20), 11);
    StaticText8 = title("StaticText8", QStringLiteral("DSDT"), at(0, 14, 65, 20), 1);
    StaticText10 = title("StaticText10", Translations::kHexaconverter(), at(0, 298, 162, 20), 7);

    // These places are used unshifted and by position, so the order of the array must match the
    // indexes below.
    const auto &row = m_form.colourRow;
    const auto colourField = [&](const char *name, QRect place, int tab) {
        QLineEdit *f = form.field(c, name, place);
        if (m_form.colourTextKept)
            limitTyping(f);
        else
            f->setMaxLength(kColourFieldLimit);
        placed(f, nullptr, tab);
        return f;
    };
    const auto caption = [&](const char *name, const QString &text, QRect place, int tab) {
        QLabel *l = form.label(c, name, text, place, false, Qt::AlignLeft);
        // Captions have no box, so the common step would leave their colour alone; it is set here
        // instead.
        if (m_form.blackOnWhite)
            FormBuilder::setTextColour(l, Qt::black);
        placed(l, nullptr, tab);
        return l;
    };
    backcol = colourField("backcol", row[0], 15);
    StaticText11 = caption("StaticText11", QStringLiteral("Back color"), row[1], 14);
    textcol = colourField("textcol", row[2], 17);
    StaticText12 = caption("StaticText12", QStringLiteral("Text color"), row[3], 16);
    wincol = colourField("wincol", row[4], 19);
    StaticText13 = caption("StaticText13", QStringLiteral("Window color"), row[5], 18);
    BevelButton12 = form.button(c, "BevelButton12", Translations::kTextcolor(), row[6], false);
    FormBuilder::setHelpTag(BevelButton12, "Set editor´s text color.");
    placed(BevelButton12, nullptr, 13);
}

// Meant to be called once, after construction: a second call would connect every handler again and
// run each action twice. Both pointers are kept without ownership and must stay valid as long as
// events can arrive.
void ToolPanel::bind(CodeEditField *editor, QLineEdit *search)
{
    m_editor = editor;
    m_search = search;
    // currentIndexChanged stays silent when the row already shown is picked again, so in this mode
    // a snippet opens again only after the row has changed in between.
    if (m_form.snippetOnAnyChange)
        connect(PopupMenu5, &QComboBox::currentIndexChanged, this, &ToolPanel::PopupMenu5_Change);
    else
        // Rows chosen by the user, even the one already shown; the program's
        // own changes of row are no choice.
        connect(PopupMenu5, &QComboBox::activated, this, &ToolPanel::PopupMenu5_Change);
    connect(BevelButton4, &QPushButton::clicked, this, &ToolPanel::BevelButton4_Action);
    connect(BevelButton11, &QPushButton::clicked, this, &ToolPanel::BevelButton11_Action);
    DigitKeyFilter::install(caracteres, [this](const QString &key) { return caracteres_KeyDown(key); });

    using Construct = bool (ToolPanel::*)(QMenu *, int, int);
    // Pairs each field with the method that fills its menu, so that one loop can install all four.
    const std::pair<QLineEdit *, Construct> menus[] = {
        {Replace, &ToolPanel::Replace_ConstructContextualMenu},
        {customcodefield, &ToolPanel::customcodefield_ConstructContextualMenu},
        {caracteres, &ToolPanel::caracteres_ConstructContextualMenu},
        {hex, &ToolPanel::hex_ConstructContextualMenu},
    };
    // `construct` is captured by value because the table is gone once bind returns, while the
    // menus are asked for later.
    for (const auto &[field, construct] : menus)
        FieldContextMenu::install(
            field, [this, construct](QMenu *base, int x, int y) { return (this->*construct)(base, x, y); });

    connect(BevelButton1, &QPushButton::clicked, this, &ToolPanel::BevelButton1_Action);
    connect(BevelButton12, &QPushButton::clicked, this, &ToolPanel::BevelButton12_Action);
    connect(BevelButton13, &QPushButton::clicked, this, &ToolPanel::BevelButton13_Action);
    connect(BevelButton2, &QPushButton::clicked, this, &ToolPanel::BevelButton2_Action);
    PointerHover::install(
        BevelButton1, [this] { BevelButton1_MouseEnter(); }, [this] { BevelButton1_MouseExit(); });

    connect(BevelButton10, &QPushButton::clicked, this, &ToolPanel::BevelButton10_Action);
    connect(BevelButton9, &QPushButton::clicked, this, &ToolPanel::BevelButton9_Action);
}

void ToolPanel::BevelButton4_Action()
{
    FindSteps::replace(*m_editor, m_search->text(), Replace->text());
}

bool ToolPanel::caracteres_KeyDown(const QString &key)
{
    return DigitKeyFilter::refuses(key);
}

// The conversion runs one way: whatever stood in `hex` is overwritten, and that field is not read
// back.
void ToolPanel::BevelButton11_Action()
{
    hex->setText(HexConverter::Calculate(caracteres->text()));
}

bool ToolPanel::Replace_ConstructContextualMenu(QMenu *base, int, int)
{
    return FieldContextMenu::appendEditItems(base);
}

bool ToolPanel::customcodefield_ConstructContextualMenu(QMenu *base, int, int)
{
    return FieldContextMenu::appendEditItems(base);
}

// The numeric fields show no contextual menu.
bool ToolPanel::caracteres_ConstructContextualMenu(QMenu *, int, int)
{
    return false;
}

bool ToolPanel::hex_ConstructContextualMenu(QMenu *, int, int)
{
    return false;
}

void ToolPanel::BevelButton1_Action()
{
    EditorColours::pickBackground(*m_editor, backcol);
}

void ToolPanel::BevelButton12_Action()
{
    EditorColours::pickText(*m_editor, textcol);
}

void ToolPanel::BevelButton13_Action()
{
    EditorColours::loadDefault(*m_editor, backcol, textcol);
}

void ToolPanel::BevelButton2_Action()
{
    EditorColours::setColors(*m_editor, backcol, textcol);
}

// The cursor is set on the whole top-level window, not just the button, so it would stay a hand
// everywhere if the exit handler did not set the arrow again.
void ToolPanel::BevelButton1_MouseEnter()
{
    BevelButton1->window()->setCursor(Qt::PointingHandCursor);
}

void ToolPanel::BevelButton1_MouseExit()
{
    BevelButton1->window()->setCursor(Qt::ArrowCursor);
}

// The popup goes along so that the new snippet gets listed. That rebuilding reports no change of
// row, so adding opens no viewer even when the popup reacts to every change.
void ToolPanel::BevelButton10_Action()
{
    SnippetTools::Add(*m_editor, customcodefield, PopupMenu5);
}

void ToolPanel::BevelButton9_Action()
{
    SnippetTools::showFolder();
}

// The check is needed in both modes: the user can pick "Select..." as well, and a change back to
// it by the program may also arrive here.
void ToolPanel::PopupMenu5_Change()
{
    if (SnippetTools::isSnippetRow(PopupMenu5->currentText()))
        OpenNewDoc();
}

// Uses the text of the current row as the file name and does not check it, so a direct caller must
// make sure that a snippet row is shown.
void ToolPanel::OpenNewDoc()
{
    SnippetTools::OpenNewDoc(PopupMenu5->currentText());
}
