#pragma once

#include "support/IsolatedHome.h"
#include "support/ScriptedDialogs.h"
#include "support/TestFiles.h"
#include "windows/compare/Compare.h"

#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using orvane::test::readFile;
using orvane::test::writeFile;

// The shared compare window in a temporary home whose name holds a blank and a
// quote, with the working folder prepared (its own iasl), the output window
// registered and every dialog scripted.
class CompareTest : public ::testing::Test
{
public:
    static const QByteArray kSataAsl; // a table with Device (SATA)

protected:
    CompareTest();
    ~CompareTest() override;

    // Working folder W / relative.
    QString w(const QString &relative) const;
    QString scratch(int editor) const; // DSDTFiles/Importedforcompare/DSDT1 or DSDT2
    static QStringList entries(const QString &folder);
    // A compiled table of `asl`, as a file named `name` in a folder of its own.
    QString compiledTable(const QString &name, const QByteArray &asl);
    // The shared output window's title and text (empty when it never showed).
    QString outputTitle() const;
    QString outputText() const;

    orvane::test::IsolatedHome home {QStringLiteral("Ann O'Neil home")};
    orvane::test::ScriptedDialogs dialogs;
    orvane::test::RecordedDesktop desktop;
    QTemporaryDir documents;
    QPointer<Compare> window;
};
