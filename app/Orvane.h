#pragma once

#include "app/DsdtPipeline.h"
#include "platform/DocumentText.h"
#include "platform/RealFolder.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The one application object. It holds the application-wide menu handlers
// (registered by item name at start-up, the last stop of the menu dispatch),
// the shell's own commands and the working-folder pipeline. It never links a
// window library: windows are reached by class name through WindowRegistry.
class Orvane : public QObject
{
    Q_OBJECT
public:
    Orvane();
    ~Orvane() override;

    // Count of editor windows opened by extract(); they are titled
    // "Editor " + this number.
    qint32 Wnumber = 0;
    // Name of the user's home folder, set by Event_Open.
    QString user;

    // ---- start-up ---------------------------------------------------------

    // The start routine: makes the file types, the application object with the
    // menu bar, binds the eighteen handlers and opens the main panel. The
    // caller owns the returned object; App() gives it until it is destroyed.
    static Orvane *Start();

    // Registers the eighteen application handlers, in their fixed order.
    void BindMenuHandlers();

    // ---- menu handlers by name ----------------------------------------------

    using MenuHandler = std::function<bool()>;
    // Registers (or replaces) the handler of an item; names are compared
    // without regard to case.
    void AddMenuHandler(const QString &itemName, MenuHandler handler);
    // Runs the handler of the item. `found` tells whether there is one; the
    // result is the handler's answer (false when there is none).
    bool HandleMenuCommand(const QString &itemName, bool *found = nullptr);
    // Registered item names in registration order.
    QStringList menuHandlerNames() const;

    // The application's menu-enabling hook: enables About.
    void Event_EnableMenuItems();

    // ---- application menu commands ------------------------------------------

    bool _AppleAbout_Action();
    bool _toolsFilesFolder_Action();
    bool _Windowsetvisible_Action();
    bool _EditEraseFiles_Action();
    bool _ToolsDSDTInstall_Action();
    bool _Close_Action();
    bool _FileClose_Action();
    bool _Orvanehelp_Action();
    bool _FileQuit_Action();
    bool _updateOrvane_Action();

    // ---- settings and shared windows ----------------------------------------

    // The maker's web page (opened by the about box) and the update feed's
    // address: the host is a setting, the path is fixed.
    static QString makerWebPage();
    static QString updateFeedAddress();

    // Sets the shared output window's title and text and brings it to the front.
    static QWidget *showOutputWindow(const QString &title, const QString &text);
    // The caution shown when Install finds no compiled table to install.
    static void noTableToInstall();

    // ==== working folder and DSDT pipeline ===================================
    // (members defined in the pipeline's own files)

    // Prepares the working folder and runs the start-up script; then raises opened().
    void Event_Open();
    // Whether Event_Open has run: windows that list the working folder wait for it.
    bool hasOpened() const { return m_opened; }
    // A document handed to the application (command line, drop).
    void Event_OpenDocument(const QString &path);

    bool _FileNew_Action();
    bool _ToolsExtractDSDT_Action();
    bool _ToolsDSDTCompile_Action();
    bool _FileOpendsl_Action();
    bool _BackupBackupdsl_Action();
    bool _BackupBackupaml_Action();
    bool _FileOpenaml_Action();
    bool _BackupBackupall_Action();

    void DeleteFilesFromFolder(const QString &folder);
    void OpenNewDoc();
    void compile();
    void createlumerantfolder();
    void extract();
    // The extraction both Tools > Extract DSDT and the main panel run: a new editor
    // window titled "Editor " + the next value of `windowNumber` (each caller keeps
    // its own counter), filled with the machine's disassembled DSDT and brought to
    // the front; on failure it stays open behind the report. Returns the window,
    // or nullptr when no editor window can be made.
    static QWidget *extractIntoNewEditor(qint32 &windowNumber);
    // Reads the machine's DSDT (through the privileged helper where the user may
    // not read it) and extracts it. `done` gets the extraction: at once when the
    // table could be read directly, later when the helper reads it, and never when
    // administrator rights were not obtained (FirmwareTableReader::read).
    static void extractMachineDsdt(std::function<void(const DsdtPipeline::Extraction &)> done);

    // The working folder W (A/Lumerant/DSDT).
    QString workingFolder() const;
    // Starts an update check against updateFeedAddress() with the action
    // button captioned "Download"; the answer comes later, in its own dialog.
    void checkForUpdates();

    // A new editor window titled `title` whose editor holds `text` (caret at 0,
    // nothing to undo), shown in front. nullptr when no editor window can be made.
    QWidget *openEditorWindow(
        const QString &title, const QString &text, DocumentText::Encoding encoding = DocumentText::Encoding::Utf8);
    // "Compile error, check output window for details.  " followed by the status.
    static QString compileErrorMessage(int status);
    // The message for a failed tool, then its output in the output window titled "Error".
    static void reportToolFailure(int status, const QByteArray &output);
    // Every window's compile: writes `text` as the source `dslPath` and compiles
    // it, showing iasl's report in the output window titled "Success!", or after
    // the failure's message titled "Error". The source's folder is made when
    // missing. A source that cannot be written is said ("Can´t write " + path +
    // ": " + reason) in a message and in the output window titled "Error", and
    // nothing runs. No failure leaves an earlier table beside the source, nor an
    // earlier result in the output window. True on success.
    static bool compileSource(const QString &dslPath, const QString &text, DocumentText::Encoding encoding);
    // The program's own folder at `path`, made when missing; a link in its place
    // (or on its way) is refused in a message naming it, and nothing is open.
    static RealFolder openWorkFolder(const QString &path);

    // ==== end of working folder and DSDT pipeline ===========================

signals:
    void opened();

private:
    bool m_opened = false;
    struct Handler {
        QString name;
        MenuHandler run;
    };
    QList<Handler> m_handlers;
};

// The registered application object, or nullptr.
Orvane *App();
