/*
 * Checks the editor's static helpers: colour arithmetic, a common prefix length, pictures that
 * carry their mask in their right half, and the store of bundle pictures. The resources folder is
 * one setting for the whole process, so the test that changes it sets it back before it ends.
 */
#include "editor/control/EditFieldGlobals.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QRgb rgb(const QColor &c)
{
    return c.rgb() & 0xFFFFFF;
}

} // namespace

TEST(EditFieldGlobals, ColourArithmeticClampsEachChannel)
{
    // The amount is taken off each channel by itself and stops at 0: with 20, 0x0A gives 0, 0x1E
    // gives 0x0A and 0x32 gives 0x1E.
    EXPECT_EQ(rgb(EditFieldGlobals::DarkerColor(QColor(0x0A1E32), 20)), 0x000A1Eu);
    EXPECT_EQ(rgb(EditFieldGlobals::LighterColor(QColor(0xF0FA05), 10)), 0xFAFF0Fu);
    EXPECT_EQ(rgb(EditFieldGlobals::InvertColor(QColor(0xFF8000))), 0x007FFFu);
    EXPECT_EQ(rgb(EditFieldGlobals::DarkerColor(QColor(0xFFFFFF), 30)), 0xE1E1E1u);
}

TEST(EditFieldGlobals, LongestCommonPrefixIgnoresCase)
{
    struct Case {
        const char *a, *b;
        int expected;
    };
    // The result is the number of matching leading characters, not the position of the last one:
    // abc and abd give 2, and an empty string gives 0.
    const Case cases[] = {
        {"Scope", "SCOPE_x", 5},
        {"abc", "abd", 2},
        {"", "abc", 0},
        {"abc", "", 0},
        {"Device", "Device", 6},
        {"x", "y", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(
            EditFieldGlobals::LongestCommonPrefixIndex(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.expected)
            << c.a << " / " << c.b;
}

TEST(EditFieldGlobals, MaskedPictureTakesItsAlphaFromTheRightHalf)
{
    EXPECT_TRUE(EditFieldGlobals::loadMaskedPicture(QImage()).isNull());

    QImage source(20, 10, QImage::Format_RGB32);
    // White in the mask half means transparent, so only the two mask pixels set below show
    // anything.
    source.fill(Qt::white);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            source.setPixel(x, y, qRgb(255, 0, 0));
    // Column 10 is the first of the mask and belongs to picture column 0. The alpha is 255 minus
    // the mask's grey, so 0xAA in the next column gives 85.
    source.setPixel(10, 0, qRgb(0, 0, 0)); // opaque
    source.setPixel(11, 0, qRgb(0xAA, 0xAA, 0xAA)); // about one third

    const QImage picture = EditFieldGlobals::loadMaskedPicture(source);
    ASSERT_EQ(picture.size(), QSize(10, 10));
    EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 255);
    EXPECT_EQ(qAlpha(picture.pixel(1, 0)), 255 - 0xAA);
    EXPECT_EQ(qAlpha(picture.pixel(5, 5)), 0);
    EXPECT_EQ(qRed(picture.pixel(0, 0)), 255);
}

// The bundle's own pictures exist, hold a visible shape, and are made once.
TEST(EditFieldGlobals, BundlePicturesLoadOnceAndAMissingOneIsNull)
{
    EditFieldGlobals::setResourcesFolder(QStringLiteral(ORVANE_RESOURCES_DIR));
    for (const char *name :
        {"blockStartMarker", "blockEndMarker", "blockFoldedMarker", "blockFoldedTrailMarker", "bookmarksimg"}) {
        const QImage &picture = EditFieldGlobals::bundlePicture(QString::fromLatin1(name));
        ASSERT_FALSE(picture.isNull()) << name;
        int opaque = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                opaque += qAlpha(picture.pixel(x, y)) > 128;
        // A usable marker is neither blank nor a full rectangle, which is what a picture with its
        // mask ignored would be.
        EXPECT_GT(opaque, 4) << name;
        EXPECT_LT(opaque, picture.width() * picture.height()) << name;
    }
    // Compares addresses, not pixels: a second call has to return the same stored object.
    const QImage *first = &EditFieldGlobals::bundlePicture(QStringLiteral("blockStartMarker"));
    EXPECT_EQ(first, &EditFieldGlobals::bundlePicture(QStringLiteral("blockStartMarker")));
    EXPECT_FALSE(EditFieldGlobals::BlockFoldedTrailImage().isNull());

    QTemporaryDir empty;
    // The picture is already loaded from the old folder; after the change it must no longer be
    // handed out.
    EditFieldGlobals::setResourcesFolder(empty.path());
    EXPECT_TRUE(EditFieldGlobals::bundlePicture(QStringLiteral("blockStartMarker")).isNull());
    EXPECT_TRUE(EditFieldGlobals::BlockFoldedTrailImage().isNull());
    // A picture that appears after a miss is read at its next use.
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANE_RESOURCES_DIR "/blockStartMarker.bmp"),
        empty.filePath(QStringLiteral("blockStartMarker.bmp"))));
    EXPECT_FALSE(EditFieldGlobals::bundlePicture(QStringLiteral("blockStartMarker")).isNull());
    // Later users in this process need the real folder, and the temporary one is deleted when the
    // test ends.
    EditFieldGlobals::setResourcesFolder(QStringLiteral(ORVANE_RESOURCES_DIR));
    EXPECT_FALSE(EditFieldGlobals::bundlePicture(QStringLiteral("blockStartMarker")).isNull());
}
