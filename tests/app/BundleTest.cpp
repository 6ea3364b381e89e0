#include "support/Iasl.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The build lays out the bundle with its own copy of the ACPI compiler, and
// that copy compiles and disassembles.
TEST(Bundle, IaslCompilesAndDisassembles)
{
    ASSERT_TRUE(QFileInfo(orvane::test::iaslPath()).isExecutable());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString aml = orvane::test::compileAsl(dir.path(), QStringLiteral("fixture"),
        "DefinitionBlock (\"\", \"DSDT\", 2, \"LUMRNT\", \"FIXTURE\", 0x1)\n"
        "{\n    Name (AAAA, One)\n}\n");
    ASSERT_FALSE(aml.isEmpty());
    const auto result = orvane::test::runIasl({QStringLiteral("-d"), aml}, dir.path());
    EXPECT_EQ(result.exitCode, 0) << result.output.constData();
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("fixture.dsl"))));
}
