#include "app/Orvane.h"

#include "app/DsdtPipeline.h"
#include "app/EditorWindow.h"
#include "app/WindowRegistry.h"

bool Orvane::_ToolsExtractDSDT_Action()
{
    extract();
    return false;
}

void Orvane::extract()
{
    extractIntoNewEditor(Wnumber);
}

QWidget *Orvane::extractIntoNewEditor(qint32 &windowNumber)
{
    QWidget *window = WindowRegistry::create(QStringLiteral("Window1"));
    if (!window)
        return nullptr;
    ++windowNumber;
    window->setWindowTitle(QStringLiteral("Editor ") + QString::number(windowNumber));
    window->setVisible(true);

    const DsdtPipeline::Extraction extraction = DsdtPipeline::extractDsdt();
    if (extraction.source) {
        if (EditorWindow *editor = EditorWindow::of(window))
            editor->setCodeText(*extraction.source);
    }
    if (extraction.status == 0) {
        window->show();
        window->raise();
        window->activateWindow();
        return window;
    }
    // The window stays open (empty) behind the report.
    reportToolFailure(extraction.status, extraction.output);
    return window;
}
