#pragma once

#include <QObject>

class Orvane;

// Hands files dropped on any of the application's windows to
// Orvane::Event_OpenDocument, one call per file, as the platform's open-document
// event would. A widget inside a window that takes a drop itself (the editor
// taking text) keeps it; only drops that reach the window are documents.
class DocumentDropFilter : public QObject
{
    Q_OBJECT
public:
    explicit DocumentDropFilter(Orvane *app);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Orvane *m_app;
};
