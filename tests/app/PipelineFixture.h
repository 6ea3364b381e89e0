#pragma once

#include "app/Orvane.h"
#include "support/AcpiFixture.h"
#include "support/IsolatedHome.h"
#include "support/ScriptedDialogs.h"
#include "support/TestFiles.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <gtest/gtest.h>

#include <QWidget>

using orvane::test::readFile;
using orvane::test::writeFile;

// The application as it runs, with the real windows and iasl, in a temporary
// home whose machine has the fixture's DSDT. Dialogs are answered by `dialogs`.
class PipelineTest : public ::testing::Test
{
protected:
    PipelineTest();
    ~PipelineTest() override;

    QString w(const QString &relative = QString()) const;
    static QStringList entries(const QString &folder);

    QList<QWidget *> editors() const;
    static QString textOf(QWidget *editor);
    QWidget *outputWindow() const;
    QString outputText() const;

    orvane::test::IsolatedHome home;
    orvane::test::AcpiFixture fixture;
    orvane::test::ScriptedDialogs dialogs;
    orvane::test::RecordedDesktop desktop;
    Orvane app;
};
