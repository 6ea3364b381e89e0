// The editor window's construction and lifecycle: layout, the Open and
// Activate events, the close prompt and the modified mark.
#include "windows/editor/Window1.h"

#include "app/BundlePictures.h"
#include "app/Menubar1.h"
#include "app/VisibleTabChain.h"
#include "app/WindowPlacement.h"
#include "app/WorkingFilesEraser.h"
#include "editor/control/CodeEditField.h"
#include "editor/syntax/PaTrie.h"
#include "platform/AuthorizationShell.h"
#include "platform/CautionDialog.h"
#include "platform/DialogService.h"
#include "platform/WorkingFolder.h"
#include "windows/editor/ColourFile.h"
#include "windows/editor/DslCompiler.h"
#include "windows/editor/DslFile.h"
#include "windows/editor/SnippetTools.h"
#include "windows/editor/SyntaxChooser.h"
#include "windows/editor/ToolPanel.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

namespace {
constexpr int kClientWidth = 1037;
constexpr int kClientHeight = 646;
constexpr int kMinimumClientWidth = 705;
} // namespace

Window1::Window1(QWidget *parent) : QMainWindow(parent)
{
    Layout();
    CreateControls();
    connectOwnEvents();
    connectTools();
    m_syntaxChooser->syntax_Open();
    Event_Open();
    // Showing opens the editor, which raises its own Open (the hookup's code_Open).
    show();
}

Window1::~Window1()
{
    // The controls go first, while the state their handlers use still exists.
    delete takeCentralWidget();
}

void Window1::Layout()
{
    m_client = new QWidget(this);
    setCentralWidget(m_client);
    WindowPlacement::setBackdrop(m_client, BundlePictures::Background());
    Menubar1::instance()->attachTo(this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Editor"));
    WindowPlacement::setClientSize(this, kClientWidth, kClientHeight);
    const int menu = height() - kClientHeight;
    setMinimumSize(kMinimumClientWidth, kClientHeight + menu);
    setMaximumSize(kClientWidth, kClientHeight + menu);
    WindowPlacement::centreOnScreen(this);
    WindowPlacement::cascade(this);
}

void Window1::connectOwnEvents()
{
    m_hookup = new EditorHookup(
        code, horizontalSB, verticalSB, fieldInfo, m_state, [this](bool modified) { setModifiedMark(modified); }, this);
    m_syntaxChooser = new SyntaxChooser(syntax, code, this);
    m_eraser = new WorkingFilesEraser(authSh, tmPoller, this);
    // An erase ends some time after Eraseall returned.
    connect(authSh, &AuthorizationShell::Completed, this, &Window1::refreshAfterWorkingFiles);
    connect(m_eraser, &WorkingFilesEraser::erasedLater, this, &Window1::refreshAfterWorkingFiles);
    connect(timerwindow, &QTimer::timeout, this, &Window1::timerwindow_Action);
    connect(BevelButton7, &QPushButton::clicked, this, &Window1::BevelButton7_Action);
    connect(BevelButton8, &QPushButton::clicked, this, &Window1::BevelButton8_Action);
}

void Window1::syntax_Open()
{
    m_syntaxChooser->syntax_Open();
}

void Window1::syntax_Change()
{
    m_syntaxChooser->syntax_Change();
}

QString Window1::codeText() const
{
    return code->Text();
}

void Window1::setCodeText(const QString &text)
{
    code->setText(text);
}

void Window1::setDocumentEncoding(DocumentText::Encoding encoding)
{
    m_documentEncoding = encoding;
}

void Window1::Event_Open()
{
    user = QDir::home().dirName();
    rebuildSnippetList();
    // A missing colour file keeps the form's colour and its text form.
    if (const auto back = ColourFile::read(QStringLiteral("Backcolor"))) {
        panel->backcol->setText(*back);
        code->setBackColor(ColourFile::colourOf(panel->backcol->text()));
    }
    if (const auto text = ColourFile::read(QStringLiteral("Textcolor"))) {
        panel->textcol->setText(*text);
        code->setTextColor(ColourFile::colourOf(panel->textcol->text()));
    }
}

void Window1::Event_Activate()
{
    rebuildSnippetList();
}

void Window1::rebuildSnippetList()
{
    SnippetTools::rebuildList(panel->PopupMenu5);
}

// Runs per keystroke: the title changes only with the mark.
void Window1::setModifiedMark(bool modified)
{
    if (modified == isWindowModified())
        return;
    setAttribute(Qt::WA_WindowModified, modified);
    showTitle();
}

void Window1::markSaved()
{
    code->ResetUndoDirtyFlag();
    code->ClearDirtyLines();
    setModifiedMark(false);
}

// Only a text that differs from the one last loaded or saved is asked about.
bool Window1::Event_CancelClose(bool)
{
    if (!code->IsDirty())
        return false;
    switch (CautionDialog::ask(QStringLiteral("Do you want to save the file?."), QString(), QStringLiteral("Save"),
        QStringLiteral("Cancel"), QStringLiteral("Don´t save"))) {
    case DialogService::Button::Action:
        // A cancelled dialog or a file that cannot be written keeps the window.
        return DslFile::saveThroughDialog(DslFile::closePromptDialog(), code->Text(), m_documentEncoding)
               != DslFile::Saved::Written;
    case DialogService::Button::Alternate:
        return false;
    case DialogService::Button::Cancel:
        break;
    }
    return true;
}

bool Window1::focusNextPrevChild(bool next)
{
    return VisibleTabChain::step(m_client, next);
}

// The layout has already fitted the client area to the new width.
void Window1::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    QWidget *focused = focusWidget();
    if (focused && focused != code && m_client->isAncestorOf(focused) && !VisibleTabChain::inSight(m_client, focused))
        code->setFocus(Qt::OtherFocusReason);
}

void Window1::closeEvent(QCloseEvent *event)
{
    if (Event_CancelClose(false)) {
        event->ignore();
        return;
    }
    // The editor leaves the message bus, stops colouring and stops being the
    // focused editor now, whether or not the window is deleted on close.
    code->HandleClose();
    event->accept();
}

bool Window1::event(QEvent *event)
{
    const bool handled = QMainWindow::event(event);
    if (event->type() == QEvent::WindowActivate)
        Event_Activate();
    else if (event->type() == QEvent::Show)
        showTitle();
    return handled;
}

void Window1::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowTitleChange)
        showTitle();
}

void Window1::showTitle()
{
    // windowTitle() stays as the creator set it; only the title bar shows the mark.
    if (QWindow *handle = windowHandle())
        handle->setTitle(isWindowModified() ? QLatin1Char('*') + windowTitle() : windowTitle());
}
