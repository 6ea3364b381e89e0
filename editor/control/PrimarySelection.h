#pragma once

#include <QMimeData>
#include <QPointer>

#include <optional>

class CodeEditField;

// X11's PRIMARY selection as an editor offers it: the text of a range of the
// editor's document, read only when another program (or a middle click) asks
// for it, so that selecting costs nothing however much is selected. Before the
// document changes under the range, the editor freezes the text it holds.
class PrimarySelection : public QMimeData
{
public:
    PrimarySelection(CodeEditField *editor, int offset, int length);

    // The range follows the editor's selection while the text is live.
    void setRange(int offset, int length);
    bool isLive() const { return !frozen.has_value(); }
    // Takes the text of the range now; the offer no longer reads the editor.
    void freeze();
    bool belongsTo(const CodeEditField *field) const { return editor == field; }

    QStringList formats() const override;
    bool hasFormat(const QString &mimeType) const override;

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override;

private:
    QString text() const;
    QPointer<CodeEditField> editor;
    int offset = 0;
    int length = 0;
    std::optional<QString> frozen;
};
