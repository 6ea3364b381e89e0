#pragma once

#include "support/IsolatedHome.h"
#include "support/ScriptedDialogs.h"

#include <QString>
#include <gtest/gtest.h>

#include <memory>

class Orvane;

// A started-up application for one test: fresh working folder, the real window
// classes registered, dialogs and the desktop scripted. Windows left open are
// destroyed at the end without asking anything.
class ShellFixture : public ::testing::Test
{
protected:
    ShellFixture();
    ~ShellFixture() override;

    // Writes a file below the working folder, making its folders.
    void writeWorking(const QString &relative, const QByteArray &content);

    orvane::test::IsolatedHome home;
    orvane::test::ScriptedDialogs dialogs;
    orvane::test::RecordedDesktop desktop;
    std::unique_ptr<Orvane> app;
};
