#pragma once

#include "app/Orvane.h"
#include "support/AcpiFixture.h"
#include "support/IsolatedHome.h"
#include "support/ScriptedDialogs.h"
#include "support/TestFiles.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

using orvane::test::readFile;
using orvane::test::writeFile;

class Floatingleft;

// The main panel as it runs: the application object with a prepared working
// folder, the real editor, viewer and compare windows and iasl, a machine whose
// DSDT is the fixture's, and dialogs answered by `dialogs`.
class PanelTest : public ::testing::Test
{
protected:
    PanelTest();
    ~PanelTest() override;

    QString w(const QString &relative) const;
    static QStringList entries(const QString &folder);

    // Points the bundle resources at an empty temporary folder and returns the
    // path of `relative` inside it (the working folder stays prepared).
    QString temporaryBundle(const QString &relative = QString());

    // Shows the panel and lets its Open event run.
    static void open(Floatingleft &panel);

    static QList<QWidget *> windowsOf(const char *className);
    static QString textOf(QWidget *editor);
    static QString viewerText(QWidget *viewer);

    orvane::test::IsolatedHome home;
    orvane::test::AcpiFixture fixture;
    orvane::test::ScriptedDialogs dialogs;
    orvane::test::RecordedDesktop desktop;
    Orvane app;
    QTemporaryDir bundle;
};
