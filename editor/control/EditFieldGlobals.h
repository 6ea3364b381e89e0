#pragma once

#include <QColor>
#include <QImage>
#include <QString>

// Stateless helpers shared by every editor control and by the line painter:
// colour arithmetic, the prefix measure of completion, and the bundle pictures.
// Pictures are ARGB images whose alpha comes from the mask half of their file;
// a picture that cannot be read is a null QImage, and callers draw nothing then.
class EditFieldGlobals
{
public:
    // Each channel lowered by `amount`, floored at 0.
    static QColor DarkerColor(const QColor &colour, int amount);
    // Each channel raised by `amount`, capped at 255.
    static QColor LighterColor(const QColor &colour, int amount);
    static QColor InvertColor(const QColor &colour);
    // The one colour of every range mark (selection, highlighted ranges,
    // syntax backgrounds, bracket flash) of a control without the keyboard
    // focus: a grey 64 below the background's brightness, or 64 above it on a
    // dark background. It stands out from any grey background and from pale
    // tinted ones by a luminance contrast ratio of at least 1.8; dark text
    // stays readable on it on a light background, light text on a dark one.
    static QColor UnfocusedMarkColor(const QColor &background);

    // Number of leading characters the two texts share, compared without case.
    static int LongestCommonPrefixIndex(const QString &first, const QString &second);

    // Splits a picture holding its image in the left half and its mask in the
    // right half (mask black = opaque, white = transparent, greys blend) into
    // one image with alpha. Half of an odd width rounds down. Null gives null.
    static QImage loadMaskedPicture(const QImage &source);

    // The marker drawn after the text of a folded line.
    static const QImage &BlockFoldedTrailImage();
    static void setBlockFoldedTrailImage(const QImage &picture);

    // A bundle picture: <resources folder>/<name>.bmp, read and split on first
    // successful use and kept for the life of the process; while it cannot be
    // read the answer is null and the next call tries again.
    static const QImage &bundlePicture(const QString &name);

    // The bundle's Resources folder: by default the sibling "Resources" of the
    // executable's folder. Changing it forgets every cached bundle picture.
    static QString resourcesFolder();
    static void setResourcesFolder(const QString &folder);
};
