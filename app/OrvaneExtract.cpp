/*
 * Extracts the machine's DSDT into a new editor window. The window is made and shown first; the
 * table is then requested, turned into source and delivered through a callback that may run after
 * the method has returned. Success and failure arrive through that same callback, told apart by
 * the status.
 */
#include "app/Orvane.h"

#include "app/DsdtPipeline.h"
#include "app/EditorWindow.h"
#include "app/FirmwareTableReader.h"
#include "app/WindowRegistry.h"
#include "platform/ioreg/IoRegistry.h"

#include <QPointer>

bool Orvane::_ToolsExtractDSDT_Action()
{
    extract();
    return false;
}

void Orvane::extract()
{
    extractIntoNewEditor(Wnumber);
}

void Orvane::extractMachineDsdt(std::function<void(const DsdtPipeline::Extraction &)> done)
{
    // The callback is captured by value, since a late answer comes after the parameter is gone.
    FirmwareTableReader::instance().read(QStringLiteral("DSDT"), [done](const FirmwareTableReader::Outcome &read) {
        if (!read.table) {
            done(DsdtPipeline::failedExtraction(read.status, read.output));
            return;
        }
        done(DsdtPipeline::extractDsdt(IoRegistry::listing({{QStringLiteral("DSDT"), *read.table}})));
    });
}

QWidget *Orvane::extractIntoNewEditor(qint32 &windowNumber)
{
    QWidget *window = WindowRegistry::create(QStringLiteral("Window1"));
    if (!window)
        return nullptr;
    // Counted only once a window exists, so a failed attempt uses no number. A counter at 2 gives
    // "Editor 3".
    ++windowNumber;
    window->setWindowTitle(QStringLiteral("Editor ") + QString::number(windowNumber));
    window->setVisible(true);

    // The user may close the window while the helper reads the table.
    extractMachineDsdt([window = QPointer<QWidget>(window)](const DsdtPipeline::Extraction &extraction) {
        // The guarded pointer turns null when the window is destroyed; the result is then dropped,
        // including any failure report.
        if (!window)
            return;
        // Tested apart from the status, so source that did arrive is shown even if a failure is
        // reported as well.
        if (extraction.source) {
            if (EditorWindow *editor = EditorWindow::of(window))
                editor->setCodeText(*extraction.source);
        }
        if (extraction.status == 0) {
            window->show();
            window->raise();
            window->activateWindow();
            return;
        }
        // The window stays open (empty) behind the report.
        reportToolFailure(extraction.status, extraction.output);
    });
    return window;
}
