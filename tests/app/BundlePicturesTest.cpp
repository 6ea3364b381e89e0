/*
 * Checks how bundle pictures are loaded from the resource folder and kept in memory. The folder
 * setting and the kept pictures are shared by the whole process, so the fixture clears them around
 * each test. One test loads every picture from the real bundle; the other builds a temporary
 * bundle and changes its files between calls. Equal pointers from two calls show that the second
 * was answered from memory.
 */
#include "app/BundlePictures.h"
#include "platform/WorkingFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
class Pictures : public ::testing::Test
{
protected:
    // Pictures kept by an earlier test in this process would otherwise answer in place of the
    // files this test sets up.
    Pictures() { BundlePictures::forgetAll(); }
    ~Pictures() override
    {
        // A test's temporary bundle is already deleted by now, so the setting must not go on
        // naming it.
        WorkingFolder::setBundleResources(QString());
        BundlePictures::forgetAll();
    }
};
} // namespace

// Every picture of the bundle decodes; side-by-side files are an even width
// (image and mask of the same size), and a picture is read once.
TEST_F(Pictures, TheBundleHoldsAllThirteenPictures)
{
    WorkingFolder::setBundleResources(QStringLiteral(ORVANE_RESOURCES_DIR));
    // Each row holds the getter itself, so the loop can call it twice; the name serves only to
    // label a failure.
    const struct {
        const char *name;
        const QImage *(*get)();
        bool sideBySide;
    } pictures[] = {
        {"logo", BundlePictures::logo, false},
        {"helpbackground", BundlePictures::helpbackground, false},
        {"installdsdtbackground", BundlePictures::installdsdtbackground, false},
        {"Background", BundlePictures::Background, false},
        {"bookmarksimg", BundlePictures::bookmarksimg, true},
        {"blockEndMarker", BundlePictures::blockEndMarker, true},
        {"blockFoldedMarker", BundlePictures::blockFoldedMarker, true},
        {"blockFoldedTrailMarker", BundlePictures::blockFoldedTrailMarker, true},
        {"blockStartMarker", BundlePictures::blockStartMarker, true},
        {"plasticBack", BundlePictures::plasticBack, false},
        {"knobImage", BundlePictures::knobImage, true},
        {"fondopanelnew", BundlePictures::fondopanelnew, false},
        {"Backgroundcompare2", BundlePictures::Backgroundcompare2, false},
    };
    for (const auto &p : pictures) {
        SCOPED_TRACE(p.name);
        const QImage *first = p.get();
        // Stops the test on a null picture, which the lines below would dereference.
        ASSERT_NE(first, nullptr);
        EXPECT_FALSE(first->isNull());
        if (p.sideBySide) {
            // Image and mask each take half the width, so an odd width could not be split equally.
            EXPECT_EQ(first->width() % 2, 0);
        }
        EXPECT_EQ(p.get(), first);
    }
    EXPECT_EQ(BundlePictures::logo()->size(), QSize(180, 55));
}

// A missing file gives nothing and is looked for again; once it is in place
// it is read and kept, even when the file goes away afterwards.
TEST_F(Pictures, MissingPictureIsLookedForAgainUntilFound)
{
    QTemporaryDir bundle;
    ASSERT_TRUE(bundle.isValid());
    WorkingFolder::setBundleResources(bundle.path());
    EXPECT_EQ(BundlePictures::logo(), nullptr);
    // The second miss, followed by the find below, shows that a failed lookup is not remembered.
    EXPECT_EQ(BundlePictures::logo(), nullptr);

    const QString target = QDir(bundle.path()).filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANE_RESOURCES_DIR "/logo.png"), target));
    const QImage *found = BundlePictures::logo();
    ASSERT_NE(found, nullptr);
    // With the file gone, only a kept picture can give the same pointer again.
    ASSERT_TRUE(QFile::remove(target));
    EXPECT_EQ(BundlePictures::logo(), found);

    QFile broken(QDir(bundle.path()).filePath(QStringLiteral("helpbackground.png")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    // Closing writes out the buffered bytes, so the getter meets a file that exists but does not
    // decode; it answers null, as for a missing one.
    broken.close();
    EXPECT_EQ(BundlePictures::helpbackground(), nullptr);

    WorkingFolder::setBundleResources(QDir(bundle.path()).filePath(QStringLiteral("absent")));
    // Asks for a picture this test has not loaded yet; the logo is already kept and would not show
    // what a missing folder does.
    EXPECT_EQ(BundlePictures::Background(), nullptr);
}
