// One entry a line, as a table reads best.
// clang-format off
#include "app/BundlePictures.h"

#include "platform/WorkingFolder.h"

#include <QFileInfo>
#include <QHash>

#include <memory>

namespace BundlePictures {

namespace {

// The map is built at its first use, not during static initialization. It holds shared pointers,
// so growth of the table moves the pointers and not the images, and an address handed out earlier
// stays valid. There is no lock, so calls from different threads must not overlap.
QHash<QString, std::shared_ptr<const QImage>> &pictureSlots()
{
    static QHash<QString, std::shared_ptr<const QImage>> cache;
    return cache;
}

const QImage *picture(const char *fileName)
{
    const QString name = QLatin1String(fileName);
    if (auto it = pictureSlots().constFind(name); it != pictureSlots().constEnd())
        return it->get();
    const QString resources = WorkingFolder::bundleResources();
    // Both failure exits come before the insert, so the map never holds a null image and a hit
    // above can be returned unchecked.
    if (resources.isEmpty() || !QFileInfo(resources).isDir())
        return nullptr;
    QImage image(WorkingFolder::resource(name));
    if (image.isNull())
        return nullptr;
    auto stored = std::make_shared<const QImage>(std::move(image));
    pictureSlots().insert(name, stored);
    // The map's copy of the pointer keeps the image alive after the local one goes; the caller
    // gets an address it must not delete.
    return stored.get();
}

} // namespace

const QImage *logo() { return picture("logo.png"); }
const QImage *helpbackground() { return picture("helpbackground.png"); }
const QImage *installdsdtbackground() { return picture("installdsdtbackground.png"); }
const QImage *Background() { return picture("Background.png"); }
const QImage *bookmarksimg() { return picture("bookmarksimg.bmp"); }
const QImage *blockEndMarker() { return picture("blockEndMarker.bmp"); }
const QImage *blockFoldedMarker() { return picture("blockFoldedMarker.bmp"); }
const QImage *blockFoldedTrailMarker() { return picture("blockFoldedTrailMarker.bmp"); }
const QImage *blockStartMarker() { return picture("blockStartMarker.bmp"); }
const QImage *plasticBack() { return picture("plasticBack.bmp"); }
const QImage *knobImage() { return picture("knobImage.bmp"); }
const QImage *fondopanelnew() { return picture("fondopanelnew.png"); }
const QImage *Backgroundcompare2() { return picture("Backgroundcompare2.png"); }

void forgetAll()
{
    // The map holds the only owners, so this destroys the images: pointers returned earlier dangle
    // and must be fetched again.
    pictureSlots().clear();
}

} // namespace BundlePictures
// clang-format on
