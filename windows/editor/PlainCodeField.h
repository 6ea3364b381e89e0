#pragma once

#include <QAbstractScrollArea>
#include <QString>
#include <QVector>

// A minimal code field for the editor window until the full code-editor
// control takes its place; its members carry that control's names so the
// window's callers need no change then.
//
// Invariant: the text is kept exactly as set (CR, LF and CR LF untouched);
// lineStarts holds the offset of every line, the first is 0, and a text that
// ends with a line end ends with an empty line. 0 <= selStart <= length and
// selStart + selLength <= length.
class PlainCodeField : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit PlainCodeField(QWidget *parent = nullptr);

    QString Text() const;
    // Replaces the whole text: caret at 0, nothing selected, nothing to undo.
    void setText(const QString &text);

    int SelStart() const;
    int SelLength() const;
    void setSelStart(int offset);
    void setSelLength(int length);
    QString SelText() const;

    bool CanUndo() const;
    bool CanRedo() const;
    void Undo();
    void Redo();

    int LineCount() const;

    Q_INVOKABLE bool _EditCut_Action();
    Q_INVOKABLE bool _EditCopy_Action();
    Q_INVOKABLE bool _EditPaste_Action();
    Q_INVOKABLE bool _EditClear_Action();
    Q_INVOKABLE bool _EditSelectAll_Action();
    Q_INVOKABLE void Event_EnableMenuItems();

signals:
    void TextChanged();
    void SelChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Replaces the selection with `text` and puts the caret after it.
    void replaceSelection(const QString &text);
    void rebuildLines();
    void updateScrollRange();

    QString m_text;
    QVector<int> m_lineStarts;
    int m_selStart = 0;
    int m_selLength = 0;
    // One level of undo, enough for the window's Undo/Redo items.
    QString m_undoText;
    QString m_redoText;
    bool m_canUndo = false;
    bool m_canRedo = false;
};
