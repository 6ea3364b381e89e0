#pragma once

#include "app/EditorWindow.h"

#include <QMainWindow>
#include <QTimer>

class AuthorizationShell;
class CodeEditField;
class QComboBox;
class WorkingFilesEraser;

// The editor window: one code field `code` under the shared menu bar. Several
// may be open at once, each independent. It comes up visible, titled "Editor",
// with an empty `code`. Closing it asks whether to save the text first.
class Window1 : public QMainWindow, public EditorWindow
{
    Q_OBJECT
public:
    explicit Window1(QWidget *parent = nullptr);

    CodeEditField *code = nullptr;
    // Polls the privileged runner; made off, 10 ms period.
    QTimer *tmPoller = nullptr;
    AuthorizationShell *authSh = nullptr;
    // The syntax definitions of the bundle, "None" first. It lies outside the
    // visible form: every window settles on "Bracketdef" when it opens.
    QComboBox *syntax = nullptr;

    QString codeText() const override;
    void setCodeText(const QString &text) override;

    Q_INVOKABLE bool _FileClose_Action();
    Q_INVOKABLE bool _FileSavedsl_Action();
    Q_INVOKABLE bool _ToolsDSDTCompile_Action();
    Q_INVOKABLE bool _updateOrvane_Action();
    Q_INVOKABLE bool _EditRedo_Action();
    Q_INVOKABLE bool _EditUndo_Action();
    Q_INVOKABLE bool _EditEraseFiles_Action();
    Q_INVOKABLE void Event_EnableMenuItems();

    // Fills `syntax` from the bundle's Definitions folder and selects "Bracketdef".
    void syntax_Open();
    // Hands the selected row's definition to `code`.
    void syntax_Change();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // Writes the text where the user chooses; false when cancelled or failed.
    bool saveThroughDialog();

    WorkingFilesEraser *m_eraser = nullptr;
};
