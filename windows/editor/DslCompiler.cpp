#include "windows/editor/DslCompiler.h"

#include "app/DsdtPipeline.h"
#include "app/Orvane.h"
#include "platform/DesktopServices.h"
#include "platform/DocumentText.h"
#include "windows/editor/DslFile.h"

#include <QTimer>

bool DslCompiler::compileText(const QString &text, const QString &dslPath, QTimer *revealTimer)
{
    if (!DslFile::write(dslPath, text))
        return false;
    const ProcessResult result = DsdtPipeline::compile(dslPath);
    if (result.exitStatus != 0) {
        Orvane::reportToolFailure(result.exitStatus, result.output);
        return false;
    }
    Orvane::showOutputWindow(QStringLiteral("Success!"), DocumentText::decode(result.output));
    if (revealTimer)
        revealTimer->start();
    return true;
}

void DslCompiler::reveal(QTimer *timer, const QString &folder)
{
    timer->stop();
    DesktopServices::showFolder(folder);
}
