/*
 * Starts the application object and keeps its table of menu commands. The constructor records the
 * object in a file-level pointer that App() returns, so it can be found before Start has built the
 * menu bar, filled m_handlers and asked for the main panel. A command then arrives as an item name
 * in HandleMenuCommand, which runs the matching entry of m_handlers. The rest reads two addresses
 * from the settings and fills the shared output window.
 */
#include "app/Orvane.h"

#include "app/FileTypes1.h"
#include "app/Menubar1.h"
#include "app/WindowRegistry.h"

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QSettings>

namespace {
Orvane *registered = nullptr;
}

Orvane *App()
{
    return registered;
}

Orvane::Orvane()
{
    registered = this;
}

Orvane::~Orvane()
{
    // Only the object currently registered clears the pointer. If a second object was made later,
    // destroying the first leaves App() pointing at the second.
    if (registered == this)
        registered = nullptr;
}

Orvane *Orvane::Start()
{
    FileTypes1::_Initialize();
    auto *app = new Orvane;
    Menubar1::instance();
    app->BindMenuHandlers();
    // The main panel stays open on its own; no reference is kept.
    WindowRegistry::shared(QStringLiteral("Floatingleft"));
    return app;
}

void Orvane::BindMenuHandlers()
{
    const struct {
        const char *name;
        bool (Orvane::*handler)();
    } table[] = {
        {"FileNew", &Orvane::_FileNew_Action},
        {"AppleAbout", &Orvane::_AppleAbout_Action},
        {"ToolsExtractDSDT", &Orvane::_ToolsExtractDSDT_Action},
        {"ToolsDSDTCompile", &Orvane::_ToolsDSDTCompile_Action},
        {"FileOpendsl", &Orvane::_FileOpendsl_Action},
        {"BackupBackupdsl", &Orvane::_BackupBackupdsl_Action},
        {"BackupBackupaml", &Orvane::_BackupBackupaml_Action},
        {"FileOpenaml", &Orvane::_FileOpenaml_Action},
        {"toolsFilesFolder", &Orvane::_toolsFilesFolder_Action},
        {"BackupBackupall", &Orvane::_BackupBackupall_Action},
        {"Windowsetvisible", &Orvane::_Windowsetvisible_Action},
        {"EditEraseFiles", &Orvane::_EditEraseFiles_Action},
        {"ToolsDSDTInstall", &Orvane::_ToolsDSDTInstall_Action},
        {"Close", &Orvane::_Close_Action},
        {"FileClose", &Orvane::_FileClose_Action},
        {"Orvanehelp", &Orvane::_Orvanehelp_Action},
        {"FileQuit", &Orvane::_FileQuit_Action},
        {"updateOrvane", &Orvane::_updateOrvane_Action},
    };
    for (const auto &row : table) {
        // The member pointer is copied out of the row because the table is a local that is gone
        // when this method returns, while the lambda stays in m_handlers. Capturing this is sound
        // for as long as the lambda stays in that list, which belongs to the same object.
        const auto handler = row.handler;
        AddMenuHandler(QString::fromLatin1(row.name), [this, handler] { return (this->*handler)(); });
    }
}

void Orvane::AddMenuHandler(const QString &itemName, MenuHandler handler)
{
    // A known name is replaced in place, so each name has one entry and keeps its position: adding
    // "filenew" after "FileNew" changes what runs, not the stored name or the order.
    for (Handler &h : m_handlers) {
        if (h.name.compare(itemName, Qt::CaseInsensitive) == 0) {
            h.run = std::move(handler);
            return;
        }
    }
    m_handlers.append({itemName, std::move(handler)});
}

bool Orvane::HandleMenuCommand(const QString &itemName, bool *found)
{
    for (const Handler &h : m_handlers) {
        if (h.name.compare(itemName, Qt::CaseInsensitive) == 0) {
            if (found)
                *found = true;
            // The answer is separate from found: FileNew has a handler that returns false, so
            // found is true and the result false.
            return h.run();
        }
    }
    if (found)
        *found = false;
    return false;
}

QStringList Orvane::menuHandlerNames() const
{
    QStringList names;
    for (const Handler &h : m_handlers)
        names << h.name;
    return names;
}

void Orvane::Event_EnableMenuItems()
{
    // The item is null when there is no menu bar to take it from.
    if (QAction *about = AppleAbout())
        about->setEnabled(true);
}

QString Orvane::makerWebPage()
{
    return QSettings(QStringLiteral("Lumerant"), QStringLiteral("Orvane"))
        .value(QStringLiteral("makerWebPage"), QStringLiteral("https://lumerant.example/orvane"))
        .toString();
}

QString Orvane::updateFeedAddress()
{
    const QString host = QSettings(QStringLiteral("Lumerant"), QStringLiteral("Orvane"))
                             .value(QStringLiteral("updateHost"), QStringLiteral("updates.lumerant.example"))
                             .toString();
    return QStringLiteral("http://") + host + QStringLiteral("/Archivos/Orvane_AppCast");
}

QWidget *Orvane::showOutputWindow(const QString &title, const QString &text)
{
    QWidget *output = WindowRegistry::shared(QStringLiteral("hacksfixes"));
    if (!output)
        return nullptr;
    output->setWindowTitle(title);
    // The shared window is reused, so the new text replaces that of the previous report.
    if (auto *area = output->findChild<QPlainTextEdit *>(QStringLiteral("hackfix")))
        area->setPlainText(text);
    output->show();
    output->raise();
    output->activateWindow();
    return output;
}
