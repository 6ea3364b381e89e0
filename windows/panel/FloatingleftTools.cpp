/*
 * Does the panel's work: fills its lists from folders, opens chosen snippets in a code viewer and
 * turns tables into editor windows. Lists are rebuilt through fillList, which keeps their change
 * signals quiet, while a user's choice reaches a PopupMenu method that opens the file. Table
 * extraction copies the chosen table into the DraggedTEMP folder, disassembles it there and opens
 * an editor for each source found. Opening the table list may first start a copy of waiting
 * tables, whose callback refills and opens the list later.
 */
#include "windows/panel/Floatingleft.h"

#include "app/CodeViewer.h"
#include "app/DsdtPipeline.h"
#include "app/EditorWindow.h"
#include "app/FirmwareTableReader.h"
#include "app/FolderListing.h"
#include "app/Orvane.h"
#include "app/SnippetFile.h"
#include "app/TableDump.h"
#include "app/Translations.h"
#include "app/WindowRegistry.h"
#include "platform/AcpiDeviceFolder.h"
#include "platform/DesktopServices.h"
#include "platform/DialogService.h"
#include "platform/DocumentText.h"
#include "platform/RealFolder.h"
#include "platform/WorkingFolder.h"
#include "windows/panel/TableListPopup.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QSignalBlocker>

namespace {

const QString kSelect = QStringLiteral("Select...");
const QString kSnippetExtension = QStringLiteral(".dsl");

bool isSelectRow(const QString &text)
{
    return text.compare(kSelect, Qt::CaseInsensitive) == 0;
}

QString fixesFolder()
{
    return WorkingFolder::resource(QStringLiteral("Dsdt_fixes"));
}
QString hacksFolder()
{
    return WorkingFolder::resource(QStringLiteral("Dsdt_Hacks"));
}
QString tablesFolder()
{
    return WorkingFolder::file(QStringLiteral("Acpitables"));
}

} // namespace

void Floatingleft::Event_Open()
{
    // The last part of the home path: /home/user1 gives user1.
    user = QDir::home().dirName();
    // With no screen reported, the panel stays where it is and the lists are still filled.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        // The client area's corner: frames are the window manager's.
        setGeometry(QRect(QPoint(leftFor(screen->geometry().width()), 50), size()));
    }
    fillList(PopupMenu3, fixesFolder(), kSnippetExtension);
    fillList(PopupMenu2, hacksFolder(), kSnippetExtension);
    fillList(extractpopup, tablesFolder(), QStringLiteral(".aml"));
}

void Floatingleft::fillList(QComboBox *list, const QString &folder, const QString &extension)
{
    fillList(list, FolderListing::names(folder, extension));
}

// Drops the old rows and selection, so a rebuilt list is back at "Select..." even if the former
// choice is still among the names.
void Floatingleft::fillList(QComboBox *list, const QStringList &names)
{
    // A rebuild is no choice of the user's: it opens nothing.
    const QSignalBlocker quiet(list);
    list->clear();
    list->addItem(kSelect);
    list->addItems(names);
    list->setCurrentIndex(0);
}

// An empty result stands for both the "Select..." row and a list with no current row.
QString Floatingleft::chosenName(const QComboBox *list)
{
    const QString name = list->currentText();
    return isSelectRow(name) ? QString() : name;
}

void Floatingleft::viewChosenFile(QComboBox *list, const QString &folder)
{
    if (const QString name = chosenName(list); !name.isEmpty())
        CodeViewer::open(QDir(folder).filePath(name));
}

void Floatingleft::BevelButton4_Action()
{
    fillList(PopupMenu5, SnippetFile::names());
}

// Going back to row 0 emits the change signal again and re-enters this method once. That inner
// call finds "Select...", opens nothing, and sets an index that is already 0, so the recursion
// ends there.
void Floatingleft::PopupMenu3_Change()
{
    viewChosenFile(PopupMenu3, fixesFolder());
    // Back to "Select...", so the same fix can be chosen again at once.
    PopupMenu3->setCurrentIndex(0);
}

void Floatingleft::PopupMenu2_Change()
{
    viewChosenFile(PopupMenu2, hacksFolder());
    PopupMenu2->setCurrentIndex(0);
}

// The row stays on the chosen snippet here, unlike in the fixes and hacks lists.
void Floatingleft::PopupMenu5_Change()
{
    if (const QString name = chosenName(PopupMenu5); !name.isEmpty())
        CodeViewer::open(SnippetFile::readPath(name));
}

void Floatingleft::BevelButton3_Action()
{
    const QString devices = AcpiDeviceFolder::path();
    // The path may be absent or not be a folder, so it is tested before it is shown.
    if (!QFileInfo(devices).isDir()) {
        DialogService::instance().messageBox(QStringLiteral("Can\u00B4t find ") + devices);
        return;
    }
    DesktopServices::showFolder(devices);
}

void Floatingleft::BevelButton1_Action()
{
    QWidget *compare = WindowRegistry::shared(QStringLiteral("Compare"));
    if (!compare)
        return;
    compare->show();
    compare->raise();
    compare->activateWindow();
}

void Floatingleft::alias1_Action()
{
    extract();
}

// The count of opened editors belongs to this panel, hence its own Wnumber is passed.
void Floatingleft::extract()
{
    Orvane::extractIntoNewEditor(Wnumber);
}

// Answers TableListPopup::showPopup: true opens the list at once, false keeps it closed until the
// callback below opens it.
bool Floatingleft::extractpopup_Opening()
{
    if (!TableDump::isWaiting())
        return true;
    // Opening the list again during a copy must not start a second one; the first callback serves
    // those clicks too.
    if (!m_copyingTables) {
        m_copyingTables = true;
        // The panel can be destroyed before the copy ends, so the callback holds a QPointer, which
        // becomes null in that case, instead of a bare `this`.
        FirmwareTableReader::instance().copyWaiting([panel = QPointer<Floatingleft>(this)] {
            if (!panel)
                return;
            panel->m_copyingTables = false;
            fillList(panel->extractpopup, tablesFolder(), QStringLiteral(".aml"));
            // Opened whatever came of the copy: the user asked for the list.
            panel->m_tableList->openNow();
        });
    }
    return false;
}

// Extracts the chosen table through a scratch folder, so the original in Acpitables is only read.
// One disassembly may leave several sources, and each gets its own window.
void Floatingleft::alias_Action()
{
    const QString table = extractpopup->currentText();
    if (table.isEmpty() || isSelectRow(table)) {
        DialogService::instance().messageBox(Translations::kselecttable());
        return;
    }
    RealFolder draggedFolder = Orvane::openWorkFolder(WorkingFolder::file(QStringLiteral("DraggedTEMP")));
    if (!draggedFolder)
        return;
    const QString dragged = draggedFolder.path();
    // Removed first, so an earlier copy never passes for a table that is gone.
    draggedFolder.remove(table);
    const QString original = QDir(tablesFolder()).filePath(table);
    const std::optional<QByteArray> bytes = DocumentText::readBytes(original);
    // A failed read and a failed write end in the same message, which names the original table.
    if (!bytes || !draggedFolder.write(table, *bytes)) {
        DialogService::instance().messageBox(QStringLiteral("Can\u00B4t read the file ") + original);
        return;
    }
    // Nothing is opened unless the disassembly succeeded.
    if (!DsdtPipeline::disassemble(dragged, table).succeeded())
        return;

    // The names are collected before the loop starts, so removing files inside it does not disturb
    // the iteration.
    for (const QString &name : FolderListing::names(dragged, kSnippetExtension)) {
        const QString path = QDir(dragged).filePath(name);
        // A folder whose name ends in .dsl counts as unreadable; it is reported and the loop goes
        // on with the next name.
        const std::optional<QString> source = QFileInfo(path).isFile() ? DocumentText::read(path) : std::nullopt;
        if (!source) {
            DialogService::instance().messageBox(QStringLiteral("Can\u00B4t read the file ") + path);
            continue;
        }
        QWidget *window = WindowRegistry::create(QStringLiteral("Window1"));
        if (!window)
            return;
        window->setWindowTitle(name + QStringLiteral(" table"));
        if (EditorWindow *editor = EditorWindow::of(window))
            editor->setCodeText(*source);
        window->show();
        window->raise();
        window->activateWindow();
        // Compile DSDT and Install DSDT serve the DSDT only.
        const bool dsdt = name.compare(QStringLiteral("DSDT.dsl"), Qt::CaseInsensitive) == 0;
        // Both buttons are set each time: SSDT.dsl turns them off, DSDT.dsl or dsdt.dsl turns them
        // on.
        for (const char *button : {"BevelButton8", "BevelButton7"})
            if (QWidget *control = window->findChild<QWidget *>(QLatin1String(button)))
                control->setEnabled(dsdt);
        // The text is in the editor by now; a source left behind would be listed again and
        // reopened by the next extraction.
        draggedFolder.remove(name);
    }
    draggedFolder.remove(table);
}
