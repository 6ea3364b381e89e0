/*
 * Builds the installer window, a fixed form with a disk row, an EFI row, two text areas and a
 * strip that shows when privileged work runs. The constructor creates and connects all controls
 * first, then runs the popup's open step and the window's, which can therefore rely on every
 * control. Privileged work goes through one PrivilegedSteps object that shares the window's shell
 * and poll timer; its running signal drives the busy display. Both popups start with the same
 * placeholder row, which the helpers at the end recognise and restore.
 */
#include "windows/install/Installdsdt.h"

#include "app/BundlePictures.h"
#include "app/FormBuilder.h"
#include "app/Menubar1.h"
#include "app/PrivilegedSteps.h"
#include "app/Translations.h"
#include "app/WindowPlacement.h"
#include "platform/AuthorizationShell.h"
#include "platform/DiskService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

namespace {

// The placeholder row of both popups. isSelectRow compares against this same constant, so the
// wording can change here without breaking the test.
const QString kSelect = QStringLiteral("Select...");

// Joins the parts with line feeds; an empty part gives a blank line. Only a comma starts a new
// line: neighbouring literals without one run together, as in the CheckBox1 text, where the first
// two literals make one line. The parts are read as UTF-8 because they hold accented letters.
QString lines(std::initializer_list<const char *> parts)
{
    QStringList joined;
    for (const char *part : parts)
        joined.append(QString::fromUtf8(part));
    return joined.join(QLatin1Char('\n'));
}

// Help texts by control name, Spanish first and English after a blank line. Each key must be the
// object name of a control under the client widget: CreateControls looks every one up and uses the
// result without a null test. The table is built on the first call and shared by later ones.
const QHash<QString, QString> &helpTags()
{
    static const QHash<QString, QString> tags = {
        {QStringLiteral("diskmenu"),
            lines({"Muestra las particiones/unidades montadas.",
                "No selecciones un dmg montado, un cdrom/dvdrom o una partición de windows.", "",
                "Show the current mounted units.",
                "Don´t select a dmg, a cdrom or a windows partition to install the DSDT in."})},
        {QStringLiteral("BevelButton1"),
            lines({"Instala el DSDT en la partición seleccionada, si encuentra un DSDT ya presente hace una copia del "
                   "mismo e instala el nuevo.",
                "", "No selecciones a la vez la carpeta \"/Extra\" y \"/Darwin\" para instalar el DSDT.", "",
                "Installs DSDT on the selected partition, if there is a DSDT file already there,it does a backup "
                "from it.",
                "", "Don´t select at the same time \"/Extra\" and \"/Darwin\" folders."})},
        {QStringLiteral("BevelButton3"),
            lines({"Actualiza las particiones/unidades montadas.", "", "Refresh mounted partitions."})},
        {QStringLiteral("CheckBox1"),
            lines({"Marca \"/Extra\" si tu cargador de arranque lee esa carpeta y quieres instalar el DSDT dentro de "
                   "ella.",
                "",
                "Select \"/Extra if your bootloader reads that folder and you want to install your DSDT inside "
                "it."})},
        {QStringLiteral("CheckBox2"),
            lines({"Marca \"/Darwin\" si tu cargador de arranque es BootThink y quieres instalar el DSDT dentro de "
                   "ella.",
                "",
                "Select \"/Darwin\" if your bootloader is BootThink and you want to install your DSDT inside "
                "it."})},
        {QStringLiteral("verefi"), lines({"Muestra la partición EFI montada.", "", "Shows mounted EFI partition."})},
        {QStringLiteral("mountefi"),
            lines({"Monta la partición EFI (si esta tiene el formato HFS+).", "Nota:",
                "Esta función es para aquellos que tienen su bootloader ya instalado en la partición EFI y "
                "necesitan añadir su DSDT en el.",
                "Estos usuarios ya han formateado previamente la partición EFI como HFS+.",
                "Las particiones EFI que no esten en HFS+ no seran montadas por el programa.", "",
                "Mounts EFI partition (if it has HFS+ format).", "Note:",
                "This functions if for users that previously had done a bootloader install onto EFI partition.",
                "Efi partitions with a format other than HFS+ will not be mounted.", "", ""})},
        {QStringLiteral("StaticText1"),
            lines({"Este menú solo será habilitado si existe una partición EFI en el disco(s).", "",
                "This menu will be active if there is a EFI partition on selected disk.", ""})},
        {QStringLiteral("efimenu"), lines({"Aquí apareceran los discos que contengan una partición EFI.", "",
                                        "Here will appear any disk with a EFI partition."})},
    };
    return tags;
}

// Makes a text area whose vertical bar is either permanently shown or permanently absent. Tab
// moves the focus on instead of being typed into the text.
QTextEdit *textArea(QWidget *parent, bool scrolls)
{
    auto *made = new QTextEdit(parent);
    made->setTabChangesFocus(true);
    made->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    made->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette palette = made->palette();
    // Background and text colour are set together: a dark desktop theme would otherwise put its
    // light text on this pale yellow.
    palette.setColor(QPalette::Base, QColor(0xFC, 0xFD, 0x95));
    palette.setColor(QPalette::Text, Qt::black);
    made->setPalette(palette);
    return made;
}

} // namespace

// An unknown control name gives an empty string.
QString Installdsdt::helpTag(const QString &controlName)
{
    return helpTags().value(controlName);
}

// m_volumes is read from m_disks, and members are initialised in the order of their declaration,
// so m_disks must stay declared before m_volumes.
Installdsdt::Installdsdt(QWidget *parent)
    : QMainWindow(parent), m_disks(DiskService::instance()), m_volumes(m_disks.volumesRoot())
{
    Menubar1::instance()->attachTo(this);
    setWindowTitle(Translations::kInstallDSDT());
    setWindowFlags(
        (windowFlags() & ~Qt::WindowMaximizeButtonHint) | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    CreateControls();
    // Controls placed beyond 600 x 452 exist but are not seen, such as BevelButton6 at x = 665 and
    // uname at y = 533. The busy strip just fits: its text ends at 433 + 18 = 451.
    WindowPlacement::fixClientSize(this, 600, 452);
    WindowPlacement::centreOnScreen(this);
    // The popup's own open step runs once every control exists, before the window's.
    diskmenu_Open();
    Event_Open();
}

Installdsdt::~Installdsdt() = default;

// Creates the controls from top to bottom, then the help tags, the tab order and the connections.
// The order matters: the tags are found by object name, and the steps object needs the shell and
// the poll timer.
void Installdsdt::CreateControls()
{
    auto *client = new QWidget(this);
    setCentralWidget(client);
    WindowPlacement::setBackdrop(client, BundlePictures::installdsdtbackground());
    FormBuilder form(client, FormBuilder::Look::Platform);
    const auto label
        = [&form](QWidget *parent, const char *name, const QString &text, const QRect &place, const QColor &colour) {
              QLabel *made = form.label(parent, name, text, place, false, Qt::AlignLeft);
              FormBuilder::setTextColour(made, colour);
              return made;
          };
    const QColor white(Qt::white);

    // Places are client coordinates even for controls inside a box. In the second box, which
    // starts at (12, 54), the button at (504, 61) thus sits 492 across and 7 down from the box's
    // corner.
    GroupBox2 = form.place(new QGroupBox(client), "GroupBox2", {12, 13, 576, 36});
    StaticText2 = label(GroupBox2, "StaticText2", Translations::kInstallDSDTon(), {22, 20, 109, 20}, white);
    diskmenu = form.popup(GroupBox2, "diskmenu", {kSelect}, {138, 20, 123, 20});
    BevelButton1 = form.button(GroupBox2, "BevelButton1", Translations::kInstall(), {434, 20, 64, 22}, false);
    BevelButton3 = form.button(GroupBox2, "BevelButton3", Translations::kRefresh(), {504, 20, 76, 22}, false);
    // The check boxes carry no caption; a separate label stands to the left of each. "/Extra" ends
    // at 275 + 43 = 318, and its box starts at 319.
    CheckBox1 = form.check(GroupBox2, "CheckBox1", QString(), {319, 21, 18, 20});
    StaticText3 = label(GroupBox2, "StaticText3", QStringLiteral("/Extra"), {275, 20, 43, 20}, white);
    CheckBox2 = form.check(GroupBox2, "CheckBox2", QString(), {404, 21, 18, 20});
    StaticText4 = label(GroupBox2, "StaticText4", QStringLiteral("/Darwin"), {350, 20, 53, 20}, white);

    GroupBox3 = form.place(new QGroupBox(client), "GroupBox3", {12, 54, 576, 36});
    verefi = form.button(GroupBox3, "verefi", Translations::kOpen(), {504, 61, 76, 22}, false);
    mountefi = form.button(GroupBox3, "mountefi", Translations::kMount(), {434, 61, 64, 22}, false);
    StaticText1 = label(GroupBox3, "StaticText1", Translations::kEFIpartition(), {22, 61, 109, 20}, white);
    StaticText1->setWordWrap(true);
    efimenu = form.popup(GroupBox3, "efimenu", {kSelect}, {138, 61, 123, 20});

    efiinfo = form.place(textArea(client, true), "efiinfo", {12, 148, 573, 284});
    // The disk table is laid out in columns of blanks: a row broken in two
    // would put a column under the wrong heading.
    efiinfo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    efiinfo->setLineWrapMode(QTextEdit::NoWrap);
    // textArea switches the horizontal bar off; with wrapping off too, a long row needs it back to
    // be scrolled into view.
    efiinfo->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    efiinfo1 = form.place(textArea(client, false), "efiinfo1", {12, 98, 573, 46});

    // Once started it fires every 10 ms until stopped; PrivilegedSteps receives this timer along
    // with the shell below.
    tmPoller = FormBuilder::timer(this, "tmPoller", 10, false);
    authSh = new AuthorizationShell(this);
    authSh->setObjectName(QStringLiteral("authSh"));
    BevelButton6 = form.button(client, "BevelButton6", QStringLiteral("Unmount EFI"), {665, 138, 107, 22}, false);
    Timer1 = FormBuilder::timer(this, "Timer1", 1000, false);
    thecommand = form.field(client, "thecommand", {520, 489, 144, 22});
    StaticText5
        = label(client, "StaticText5", QStringLiteral("The command to authorize"), {319, 490, 196, 20}, Qt::black);
    StaticText6 = label(client, "StaticText6", QStringLiteral("Leopard/Snow check:"), {357, 534, 148, 20}, Qt::black);
    uname = form.field(client, "uname", {520, 533, 144, 22});
    // The strip below the disk list.
    busyText
        = label(client, "busyText", QStringLiteral("Working with administrator rights…"), {12, 433, 400, 18}, white);
    busyBar = form.place(new QProgressBar(client), "busyBar", {420, 436, 165, 12});
    busyBar->setRange(0, 0); // no measure of the work: the bar only moves
    busyBar->setTextVisible(false);
    // Hidden until showBusy reports a running step.
    busyText->hide();
    busyBar->hide();
    for (auto tag = helpTags().cbegin(); tag != helpTags().cend(); ++tag)
        client->findChild<QWidget *>(tag.key())->setToolTip(tag.value());

    // Each call puts its second control right after its first, so the pairs must follow the chain
    // from its start.
    setTabOrder(diskmenu, CheckBox1);
    setTabOrder(CheckBox1, CheckBox2);
    setTabOrder(CheckBox2, efimenu);
    setTabOrder(efimenu, efiinfo1);
    setTabOrder(efiinfo1, efiinfo);
    setTabOrder(efiinfo, thecommand);
    setTabOrder(thecommand, uname);

    // isBusy reads m_steps without a null test, so it may be called only from here on.
    m_steps = new PrivilegedSteps(authSh, tmPoller, this);
    connect(m_steps, &PrivilegedSteps::runningChanged, this, &Installdsdt::showBusy);

    // This signal also fires when the program changes the row. resetPopup on a filled disk popup
    // therefore runs the handler twice: clear() moves the index to -1, and the added row moves it
    // to 0. Connecting only now keeps the first fill above from reaching the handler.
    connect(diskmenu, &QComboBox::currentIndexChanged, this, &Installdsdt::diskmenu_Change);
    connect(BevelButton1, &QPushButton::clicked, this, &Installdsdt::BevelButton1_Action);
    connect(BevelButton3, &QPushButton::clicked, this, &Installdsdt::BevelButton3_Action);
    connect(verefi, &QPushButton::clicked, this, &Installdsdt::verefi_Action);
    connect(mountefi, &QPushButton::clicked, this, &Installdsdt::mountefi_Action);
    connect(tmPoller, &QTimer::timeout, this, &Installdsdt::tmPoller_Action);
    connect(authSh, &AuthorizationShell::Completed, this, &Installdsdt::authSh_Completed);
    connect(BevelButton6, &QPushButton::clicked, this, &Installdsdt::BevelButton6_Action);
    connect(Timer1, &QTimer::timeout, this, &Installdsdt::Timer1_Action);
}

bool Installdsdt::isBusy() const
{
    return m_steps->isRunning();
}

// Follows the steps object's running state. Of the buttons only Install is switched off, so it
// cannot be clicked again during a run; the others stay as they are and have to allow for a run in
// progress themselves.
void Installdsdt::showBusy(bool busy)
{
    BevelButton1->setEnabled(!busy);
    busyText->setVisible(busy);
    busyBar->setVisible(busy);
    if (busy)
        centralWidget()->setCursor(Qt::BusyCursor);
    else
        centralWidget()->unsetCursor();
}

// True when the row names no real choice. An empty row counts as well, since a popup's current
// text is empty between the two steps of resetPopup. Case is ignored, so "select..." matches too.
bool Installdsdt::isSelectRow(const QString &row)
{
    return row.isEmpty() || row.compare(kSelect, Qt::CaseInsensitive) == 0;
}

// Leaves the popup with the placeholder as its only row, which also becomes the current one
// because the popup was empty when it was added.
void Installdsdt::resetPopup(QComboBox *popup)
{
    popup->clear();
    popup->addItem(kSelect);
}
