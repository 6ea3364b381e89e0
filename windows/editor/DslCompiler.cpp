/*
 * Compiles text through Orvane and, on success, starts a timer that delays showing the result's
 * folder.
 */
#include "windows/editor/DslCompiler.h"

#include "app/Orvane.h"
#include "platform/DesktopServices.h"
#include "platform/DocumentText.h"

#include <QTimer>

bool DslCompiler::compileText(const QString &text, const QString &dslPath, QTimer *revealTimer)
{
    if (!Orvane::compileSource(dslPath, text, DocumentText::Encoding::MacRoman))
        return false;
    if (revealTimer)
        revealTimer->start();
    return true;
}

void DslCompiler::reveal(QTimer *timer, const QString &folder)
{
    // Stopped first so that a repeating timer shows the folder only once.
    timer->stop();
    DesktopServices::showFolder(folder);
}
