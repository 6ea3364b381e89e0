/*
 * Builds the narrow panel and decides when it starts its work. The constructor sets up the window,
 * CreateControls places the controls through FormBuilder, and only then does bindEvents connect
 * them to the action methods, whose bodies are in FloatingleftTools.cpp. The first showEvent leads
 * to Event_Open, either at once or after the application's own Open event, and that fills the
 * fixes, hacks and tables lists. The remaining methods serve the menus: one erases the working
 * files, the other sets which items are enabled.
 */
#include "windows/panel/Floatingleft.h"

#include "windows/panel/TableListPopup.h"

#include "app/BundlePictures.h"
#include "app/DisplayText.h"
#include "app/FormBuilder.h"
#include "app/Menubar1.h"
#include "app/Orvane.h"
#include "app/Translations.h"
#include "app/WindowPlacement.h"
#include "app/WorkingFilesEraser.h"
#include "platform/AuthorizationShell.h"
#include "platform/WorkingFolder.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {

// The row that means "nothing chosen". FloatingleftTools.cpp compares list text with its own copy
// of this string, so the two must stay equal or this row would be taken for a file name.
const QString kSelect = QStringLiteral("Select...");

// Shared by both extract buttons, alias and alias1.
const QString kExtractTag = QStringLiteral(
    "Here you will be able to extract your DSDT on a easy way, opening it on a editor window, ready to be edited.");

QPushButton *bevelButton(const FormBuilder &form, const char *name, const QString &caption, int left, int top,
    int width, bool takesFocus, const QString &helpTag = QString())
{
    auto *button = form.button(form.client(), name, caption, {left, top, width, 22}, takesFocus);
    button->setToolTip(helpTag);
    return button;
}

// Makes a list holding just the "Select..." row. A caller that needs a QComboBox subclass passes
// it as `made`, already parented; otherwise a plain QComboBox is created on the form's client.
QComboBox *popupMenu(const FormBuilder &form, const char *name, int left, int top, int width, const QString &helpTag,
    QComboBox *made = nullptr)
{
    auto *list = form.popup(made ? made : new QComboBox(form.client()), name, {kSelect}, {left, top, width, 20});
    list->setToolTip(helpTag);
    return list;
}

// The four captions over the lists: bold, white, centred, one line.
QLabel *staticText(const FormBuilder &form, const char *name, const QString &caption, int top)
{
    QLabel *label = form.label(form.client(), name, caption, {26, top, 129, 20}, true, Qt::AlignHCenter | Qt::AlignTop);
    FormBuilder::setTextColour(label, Qt::white);
    return label;
}

// The left edge of 323 lies beyond the panel's client width of 182, so these frames are never
// visible.
QFrame *roundRectangle(const FormBuilder &form, const char *name, int top, int height)
{
    auto *shape = form.place(new QFrame(form.client()), name, {323, top, 159, height});
    shape->setStyleSheet(
        QStringLiteral("QFrame { background: #F0F0F0; border: 1px solid #000000; border-radius: 8px; }"));
    return shape;
}

} // namespace

Floatingleft::Floatingleft(QWidget *parent) : QMainWindow(parent)
{
    Menubar1::instance()->attachTo(this);
    // There is no maximise button here, in keeping with the fixed client size set below.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral(" "));
    auto *client = new QWidget(this);
    WindowPlacement::setBackdrop(client, BundlePictures::fondopanelnew());
    setCentralWidget(client);
    // leftFor repeats this width of 182 in its formula, so a change here has to be made there too.
    WindowPlacement::fixClientSize(this, 182, 463);

    CreateControls();
    // Bound only now: filling the lists while the form is built opens nothing.
    bindEvents();
}

void Floatingleft::CreateControls()
{
    QWidget *client = centralWidget();
    // The builder is needed only while the form is made; the controls belong to the client widget
    // and outlive it.
    const FormBuilder form(client, FormBuilder::Look::Platform);

    RoundRectangle2 = roundRectangle(form, "RoundRectangle2", 66, 166);

    Canvas1 = form.place(new QLabel(client), "Canvas1", {2, 7, 181, 62});
    Canvas1->setFocusPolicy(Qt::NoFocus);
    // Without a logo picture the label is left empty.
    if (const QImage *logo = BundlePictures::logo())
        Canvas1->setPixmap(QPixmap::fromImage(*logo));

    BevelButton1 = bevelButton(form, "BevelButton1", Translations::kOpeneditor(), 37, 429, 108, false,
        QStringLiteral("Opens a new clean editor window."));
    alias = bevelButton(form, "alias", Translations::kExtractDSDT1(), 37, 367, 108, true, kExtractTag);

    RoundRectangle1 = roundRectangle(form, "RoundRectangle1", 250, 85);

    BevelButton4 = bevelButton(form, "BevelButton4", QStringLiteral("Refresh"), 60, 301, 60, false);
    // This list holds only "Select..." until the user presses Refresh, because Event_Open does not
    // fill it.
    PopupMenu5 = popupMenu(form, "PopupMenu5", 26, 271, 129,
        DisplayText::fromCarriageReturns(QStringLiteral(
            "You will be able to load your own \"custom\" code under this popup menu once you have added it on the "
            "main editor window. \rIt\u00B4s main use is as \"~/.local/share/Lumerant\" to store extra "
            "code inside the application, so it will be safe into it.")));
    StaticText5 = staticText(form, "StaticText5", Translations::kCustomcode(), 250);

    BevelButton3 = bevelButton(form, "BevelButton3", QStringLiteral("Get"), 60, 208, 60, false,
        QStringLiteral("This button opens \"IOregistry explorer\" wich will help you to find "
                       "your devices in DSDT and other useful information."));
    StaticText1 = staticText(form, "StaticText1", Translations::kRegistryinfo(), 183);

    PopupMenu2 = popupMenu(form, "PopupMenu2", 26, 154, 129,
        QStringLiteral("Here you will find some DSDT hacks, follow the supplied instructions on "
                       "every code."));
    StaticText2 = staticText(form, "StaticText2", Translations::kDSDTHacks(), 131);

    PopupMenu3 = popupMenu(form, "PopupMenu3", 26, 104, 129,
        QStringLiteral("Here you will be able to find the most common fixes to compile errors on "
                       "DSDT (if the errors are not caused by a wrong user input)."));
    StaticText3 = staticText(form, "StaticText3", Translations::kDSDTFixes(), 81);

    // m_tableList and extractpopup point to the same object. The typed pointer is kept because
    // beforeOpening and openNow do not exist on QComboBox.
    m_tableList = new TableListPopup(form.client());
    extractpopup = popupMenu(form, "extractpopup", 37, 340, 108, QString(), m_tableList);
    alias1 = bevelButton(form, "alias1", Translations::kExtractDSDT(), 37, 395, 108, true, kExtractTag);

    m_eraser = WorkingFilesEraser::createFor(this, tmPoller, authSh);

    // Of the controls that take focus: alias, the four lists (top to bottom of
    // the tab order: custom code, hacks, fixes, tables), then alias1.
    QWidget::setTabOrder(alias, PopupMenu5);
    // Each call links one pair, so the calls must run in chain order: the second widget of one
    // call is the first of the next.
    QWidget::setTabOrder(PopupMenu5, PopupMenu2);
    QWidget::setTabOrder(PopupMenu2, PopupMenu3);
    QWidget::setTabOrder(PopupMenu3, extractpopup);
    QWidget::setTabOrder(extractpopup, alias1);
}

// Must run once only, after CreateControls, since it uses the control pointers and a second run
// would make each click act twice. The list slots read the current row themselves, so the index
// carried by the signal is dropped.
void Floatingleft::bindEvents()
{
    connect(BevelButton1, &QPushButton::clicked, this, &Floatingleft::BevelButton1_Action);
    connect(alias, &QPushButton::clicked, this, &Floatingleft::alias_Action);
    connect(BevelButton4, &QPushButton::clicked, this, &Floatingleft::BevelButton4_Action);
    connect(PopupMenu5, &QComboBox::currentIndexChanged, this, &Floatingleft::PopupMenu5_Change);
    connect(BevelButton3, &QPushButton::clicked, this, &Floatingleft::BevelButton3_Action);
    connect(PopupMenu2, &QComboBox::currentIndexChanged, this, &Floatingleft::PopupMenu2_Change);
    connect(PopupMenu3, &QComboBox::currentIndexChanged, this, &Floatingleft::PopupMenu3_Change);
    connect(alias1, &QPushButton::clicked, this, &Floatingleft::alias1_Action);
    // The callback captures the panel itself. That holds because the list is a descendant of the
    // panel and is destroyed with it.
    m_tableList->beforeOpening = [this] { return extractpopup_Opening(); };
}

// Takes two percent of the screen width less 9.1, which is five percent of the panel's 182 pixels.
// A width of 1920 gives 38.4 - 9.1 = 29.3, so 29. Below 455 pixels the value turns negative: 400
// gives -1.1, so -1.
int Floatingleft::leftFor(int screenWidth)
{
    // Truncated toward zero, as the panel was always placed.
    return static_cast<int>(screenWidth * 0.02 - 182 * 0.05);
}

void Floatingleft::showEvent(QShowEvent *event)
{
    // The first panel is shown by the start routine, before the application's
    // own Open event has prepared the working folder (and copied the machine's
    // tables) that the panel lists: its Open event waits for that one.
    if (!m_opened) {
        // Set before anything is run or connected, so that hiding and showing the panel again
        // cannot start a second Event_Open, even while the first is still waiting for the signal.
        m_opened = true;
        Orvane *app = App();
        if (app && !app->hasOpened())
            connect(app, &Orvane::opened, this, &Floatingleft::Event_Open, Qt::SingleShotConnection);
        else
            Event_Open();
    }
    // When nothing has to be waited for, Event_Open has already placed the panel and filled its
    // lists by this point.
    QMainWindow::showEvent(event);
}

// Returns false whatever the eraser did, so the result says nothing about success.
bool Floatingleft::_EditEraseFiles_Action()
{
    m_eraser->Eraseall();
    return false;
}

void Floatingleft::Event_EnableMenuItems()
{
    // Each item is looked up and tested for null first, so a menu without one of them is simply
    // left as it is.
    if (QAction *erase = EditEraseFiles())
        erase->setEnabled(true);
    if (QAction *all = EditSelectAll())
        all->setEnabled(false);
    // Install depends on dsdt.aml being there at the moment of this call; a file that appears or
    // goes later has no effect until the method runs again.
    if (QAction *install = ToolsDSDTInstall())
        install->setEnabled(QFileInfo::exists(WorkingFolder::file(QStringLiteral("DSDTFiles/dsdt.aml"))));
}
