/*
 * Sets up the shared compare window for the tests and clears it away after each one, and gives
 * them scratch paths, compiled tables and the output window's state to check. The window classes
 * are registered and the working folder is prepared before the registry is asked for the window.
 * Teardown runs the other way: windows close, pending deletions run, then the registry is emptied.
 */
#include "CompareFixture.h"

#include "app/DsdtPipeline.h"
#include "app/FileTypes1.h"
#include "app/WindowRegistry.h"
#include "platform/WorkingFolder.h"
#include "support/Iasl.h"
#include "windows/compare/CompareWindows.h"
#include "windows/panel/PanelWindows.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTest>

const QByteArray CompareTest::kSataAsl = "DefinitionBlock (\"\", \"DSDT\", 2, \"LUMRNT\", \"COMPARE\", 0x1)\n"
                                         "{\n"
                                         "    Scope (\\_SB)\n"
                                         "    {\n"
                                         "        Device (SATA)\n"
                                         "        {\n"
                                         "            Name (_ADR, 0x001F0002)\n"
                                         "        }\n"
                                         "    }\n"
                                         "}\n";

CompareTest::CompareTest()
{
    FileTypes1::_Initialize();
    registerPanelWindows();
    registerCompareWindows();
    DsdtPipeline::prepareWorkingFolder();
    window = static_cast<Compare *>(WindowRegistry::shared(QStringLiteral("Compare")));
}

CompareTest::~CompareTest()
{
    // Windows unknown to the registry have an empty class name and are left alone.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (!WindowRegistry::classOf(top).isEmpty())
            top->close();
    // No event loop runs here, so deletions put off by deleteLater have to be carried out by hand
    // before the registry is cleared.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    WindowRegistry::clear();
}

QString CompareTest::w(const QString &relative) const
{
    return QDir(WorkingFolder::path()).filePath(relative);
}

QString CompareTest::scratch(int editor) const
{
    return w(QStringLiteral("DSDTFiles/Importedforcompare/DSDT%1").arg(editor));
}

QStringList CompareTest::entries(const QString &folder)
{
    // Hidden and System bring in dot files, broken links and FIFOs, so no leftover escapes a
    // check. A folder that does not exist gives an empty list as well.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

QString CompareTest::compiledTable(const QString &name, const QByteArray &asl)
{
    // "dsdt.dat" ends up as dsdt.dat.d/dsdt.dat: tables of different names never share a folder,
    // and the rename frees the name from the compiler's.
    const QString folder = QDir(documents.path()).filePath(name + QStringLiteral(".d"));
    QDir().mkpath(folder);
    const QString aml = orvane::test::compileAsl(folder, QStringLiteral("table"), asl);
    const QString target = QDir(folder).filePath(name);
    QFile::rename(aml, target);
    return target;
}

QString CompareTest::outputTitle() const
{
    QWidget *output = WindowRegistry::findShared(QStringLiteral("hacksfixes"));
    return output ? output->windowTitle() : QString();
}

QString CompareTest::outputText() const
{
    QWidget *output = WindowRegistry::findShared(QStringLiteral("hacksfixes"));
    auto *area = output ? output->findChild<QPlainTextEdit *>(QStringLiteral("hackfix")) : nullptr;
    return area ? area->toPlainText() : QString();
}
