/*
 * The colour helpers are plain channel arithmetic, while the picture helpers share three statics:
 * a folder override, a cache keyed by name, and the folded-line marker. A picture request looks in
 * the cache, then finds the file through resourcesFolder(), splits it into image and mask, and
 * stores the result. Changing the folder empties both picture stores, so later requests read from
 * the new place.
 */
#include "EditFieldGlobals.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPainter>

#include <algorithm>

namespace {

QString &resourcesOverride()
{
    static QString folder;
    return folder;
}

QHash<QString, QImage> &pictureCache()
{
    static QHash<QString, QImage> cache;
    return cache;
}

QImage &trailImage()
{
    static QImage picture;
    return picture;
}

} // namespace

// The result is opaque whatever the input's alpha, as it is for the other colour helpers here.
QColor EditFieldGlobals::DarkerColor(const QColor &colour, int amount)
{
    return QColor(
        std::max(colour.red() - amount, 0), std::max(colour.green() - amount, 0), std::max(colour.blue() - amount, 0));
}

QColor EditFieldGlobals::LighterColor(const QColor &colour, int amount)
{
    return QColor(std::min(colour.red() + amount, 255), std::min(colour.green() + amount, 255),
        std::min(colour.blue() + amount, 255));
}

QColor EditFieldGlobals::InvertColor(const QColor &colour)
{
    return QColor(255 - colour.red(), 255 - colour.green(), 255 - colour.blue());
}

QColor EditFieldGlobals::UnfocusedMarkColor(const QColor &background)
{
    // Brightness in channel units (0-255); a grey, so a tinted background
    // does not make the mark a faint shade of its own tint.
    constexpr int kStep = 64;
    const int brightness = qGray(background.rgb());
    // The result stays within 64 to 191, so no clamping is needed: 255 gives 191, 128 gives 64 and
    // 127 gives 191.
    const int grey = brightness >= 128 ? brightness - kStep : brightness + kStep;
    return QColor(grey, grey, grey);
}

int EditFieldGlobals::LongestCommonPrefixIndex(const QString &first, const QString &second)
{
    const qsizetype n = std::min(first.size(), second.size());
    qsizetype i = 0;
    // Compares one UTF-16 unit at a time, so the result is a valid QString position: "Foo" and
    // "fOb" give 2, and an empty text gives 0.
    while (i < n && QStringView(first).mid(i, 1).compare(QStringView(second).mid(i, 1), Qt::CaseInsensitive) == 0)
        ++i;
    return int(i);
}

QImage EditFieldGlobals::loadMaskedPicture(const QImage &source)
{
    if (source.isNull())
        return {};
    const int half = source.width() / 2;
    const QImage rgb = source.convertToFormat(QImage::Format_RGB32);
    QImage result(half, source.height(), QImage::Format_ARGB32);
    for (int y = 0; y < source.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        auto *out = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < half; ++x) {
            // Mask black is opaque: the alpha is the mask's darkness.
            const QRgb m = x + half < rgb.width() ? in[x + half] : qRgb(0, 0, 0);
            // A mask grey of 0 gives alpha 255, 255 gives 0, and 100 gives 155.
            const int alpha = 255 - qGray(m);
            out[x] = qRgba(qRed(in[x]), qGreen(in[x]), qBlue(in[x]), alpha);
        }
    }
    return result;
}

const QImage &EditFieldGlobals::BlockFoldedTrailImage()
{
    QImage &picture = trailImage();
    if (picture.isNull())
        picture = bundlePicture(QStringLiteral("blockFoldedTrailMarker"));
    return picture;
}

// A null picture brings the bundle's marker back at the next read.
void EditFieldGlobals::setBlockFoldedTrailImage(const QImage &picture)
{
    trailImage() = picture;
}

// The reference points into the cache, so it may end when another picture is inserted or the
// folder changes; copy the image to keep it longer.
const QImage &EditFieldGlobals::bundlePicture(const QString &name)
{
    static const QImage none;
    auto &cache = pictureCache();
    auto it = cache.find(name);
    if (it != cache.end())
        return *it;
    // A missing file is retried at every use, and painting asks for the fold
    // markers on each pass: a look at the folder costs far less than a decode.
    const QString path = QDir(resourcesFolder()).filePath(name + QStringLiteral(".bmp"));
    if (!QFileInfo::exists(path))
        return none;
    const QImage file(path);
    if (file.isNull())
        return none;
    return *cache.insert(name, loadMaskedPicture(file));
}

QString EditFieldGlobals::resourcesFolder()
{
    if (!resourcesOverride().isEmpty())
        return resourcesOverride();
    // The executable does not move while the application runs.
    static QString folder;
    if (!folder.isEmpty())
        return folder;
    const QString found = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../Resources"));
    // Without an application object the executable's folder is unknown, so that answer is returned
    // but not remembered.
    if (QCoreApplication::instance())
        folder = found;
    return found;
}

// An empty folder restores the default. A marker given to setBlockFoldedTrailImage is dropped as
// well.
void EditFieldGlobals::setResourcesFolder(const QString &folder)
{
    resourcesOverride() = folder;
    pictureCache().clear();
    trailImage() = QImage();
}
