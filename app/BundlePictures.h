#pragma once

#include <QImage>
#include <QString>

// The thirteen pictures of the bundle's Resources folder, one operation each.
// A picture is read at its first successful call and kept for the rest of the
// run; every later call returns the same image without touching the disk.
// A missing or undecodable file gives nullptr and is looked for again at the
// next call. Images are shared and read-only.
//
// Files with image and mask side by side (the gutter marks and the knob) are
// returned as read, twice as wide as the mark; the editor control and the
// information bar split them.
namespace BundlePictures {

const QImage *logo();
const QImage *helpbackground();
const QImage *installdsdtbackground();
const QImage *Background();
const QImage *bookmarksimg();
const QImage *blockEndMarker();
const QImage *blockFoldedMarker();
const QImage *blockFoldedTrailMarker();
const QImage *blockStartMarker();
const QImage *plasticBack();
const QImage *knobImage();
const QImage *fondopanelnew();
const QImage *Backgroundcompare2();

// Empties every slot (tests that change the bundle folder).
void forgetAll();

} // namespace BundlePictures
