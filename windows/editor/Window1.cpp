#include "windows/editor/Window1.h"

#include "app/FileTypes1.h"
#include "app/Menubar1.h"
#include "app/Orvane.h"
#include "app/WindowPlacement.h"
#include "app/WorkingFilesEraser.h"
#include "editor/control/CodeEditField.h"
#include "editor/syntax/HighlightDefinition.h"
#include "platform/AuthorizationShell.h"
#include "platform/DialogService.h"
#include "platform/DocumentText.h"
#include "platform/WorkingFolder.h"
#include "windows/editor/EditorProperties.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>

Window1::Window1(QWidget *parent)
    : QMainWindow(parent)
{
    Menubar1::instance()->attachTo(this);
    setWindowTitle(QStringLiteral("Editor"));
    code = new CodeEditField(this);
    code->setObjectName(QStringLiteral("code"));
    applyEditorProperties(code);
    setCentralWidget(code);
    m_eraser = WorkingFilesEraser::createFor(this, tmPoller, authSh);
    WindowPlacement::setClientSize(this, 800, 600);
    WindowPlacement::centreOnScreen(this);
    code->onTextChanged = [] { Menubar1::instance()->updateMenus(); };
    syntax = new QComboBox(this);
    syntax->setObjectName(QStringLiteral("syntax"));
    syntax->hide();
    connect(syntax, &QComboBox::currentIndexChanged, this, [this] { syntax_Change(); });
    syntax_Open();
}

void Window1::syntax_Open()
{
    syntax->addItem(QStringLiteral("None"));
    const QDir definitions(WorkingFolder::bundleResources() + QStringLiteral("/Definitions"));
    if (!definitions.exists())
        return;
    int sel = 0;
    // Hidden files are skipped unread; a file that does not load gets no row.
    const QFileInfoList items = definitions.entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo &item : items) {
        auto definition = std::make_shared<HighlightDefinition>();
        if (!definition->loadFromXml(item))
            continue;
        if (definition->Name().compare(QStringLiteral("Bracketdef"), Qt::CaseInsensitive) == 0)
            sel = syntax->count();
        syntax->addItem(definition->Name(), QVariant::fromValue(definition));
    }
    if (syntax->currentIndex() == sel)
        syntax_Change();
    else
        syntax->setCurrentIndex(sel);
}

void Window1::syntax_Change()
{
    const int row = syntax->currentIndex();
    if (row < 0)
        return;
    const auto definition = syntax->itemData(row).value<std::shared_ptr<HighlightDefinition>>();
    if (definition == code->SyntaxDefinition())
        return;
    code->setSyntaxDefinition(definition);
    code->setEnableLineFoldings(definition && definition->SupportsCodeBlocks());
    code->setFocus();
}

QString Window1::codeText() const
{
    return code->Text();
}

void Window1::setCodeText(const QString &text)
{
    code->setText(text);
}

void Window1::closeEvent(QCloseEvent *event)
{
    MessageDialogSpec ask;
    ask.message = QStringLiteral("Do you want to save the file?.");
    ask.actionCaption = QStringLiteral("Save");
    ask.alternateCaption = QStringLiteral("Don´t save");
    ask.cancelCaption = QStringLiteral("Cancel");
    bool closes = false;
    switch (DialogService::instance().messageDialog(ask)) {
    case DialogService::Button::Action:
        closes = saveThroughDialog();
        break;
    case DialogService::Button::Alternate:
        closes = true;
        break;
    case DialogService::Button::Cancel:
        break;
    }
    if (!closes) {
        event->ignore();
        return;
    }
    // The control leaves the message bus, stops colouring and stops being the
    // focused editor now, whether or not the window is deleted on close.
    code->HandleClose();
    event->accept();
}

bool Window1::saveThroughDialog()
{
    FileDialogSpec spec;
    spec.title = QStringLiteral("Save dsdt");
    spec.prompt = QStringLiteral("Save the dsdt file");
    spec.folder = WorkingFolder::file(QStringLiteral("DSDTFiles"));
    spec.suggestedName = QStringLiteral("dsdt.dsl");
    if (const auto type = FileTypes1::Acpicodedsl())
        spec.nameFilters << type->dialogFilter();
    const QString path = DialogService::instance().saveFile(spec);
    if (path.isEmpty())
        return false;
    if (!DocumentText::write(path, code->Text(), DocumentText::Encoding::MacRoman)) {
        DialogService::instance().messageBox(QStringLiteral("The file could not be saved."));
        return false;
    }
    return true;
}

bool Window1::_FileClose_Action()
{
    close();
    return false;
}

bool Window1::_FileSavedsl_Action()
{
    saveThroughDialog();
    return false;
}

bool Window1::_ToolsDSDTCompile_Action()
{
    if (Orvane *app = App())
        app->compile();
    return true;
}

bool Window1::_updateOrvane_Action()
{
    if (Orvane *app = App())
        app->checkForUpdates();
    return true;
}

bool Window1::_EditRedo_Action()
{
    code->Redo();
    return true;
}

bool Window1::_EditUndo_Action()
{
    code->Undo();
    return true;
}

bool Window1::_EditEraseFiles_Action()
{
    m_eraser->Eraseall();
    return false;
}

void Window1::Event_EnableMenuItems()
{
    Menubar1 *bar = Menubar1::instance();
    const auto set = [bar](const char *name, bool on) {
        if (QAction *a = bar->item(QLatin1String(name)))
            a->setEnabled(on);
    };
    set("FileSavedsl", true);
    // The Edit items follow the editor's selection and the clipboard.
    const bool selection = code->SelLength() > 0;
    set("EditCopy", selection);
    set("EditCut", selection);
    set("EditClear", selection);
    set("EditPaste", !QApplication::clipboard()->text().isEmpty());
    set("EditUndo", code->CanUndo());
    set("EditReDo", code->CanRedo());
    if (!code->Text().isEmpty()) {
        set("ToolsDSDTCompile", true);
    } else {
        set("ToolsDSDTCompile", false);
        set("BackupBackupaml", false);
        set("BackupBackupdsl", false);
        set("EditCopy", true);
        set("EditCut", true);
        set("EditPaste", true);
    }
    set("ToolsDSDTInstall", QFileInfo::exists(WorkingFolder::file(QStringLiteral("DSDTFiles/dsdt.aml"))));
}
