// Class-wide pictures of the editor control, made on first use and shared by
// every control. A bundle picture that cannot be read is null and is tried
// again at the next use; painting skips null pictures.
#include "CodeEditField.h"

#include "editor/control/EditFieldGlobals.h"
#include "editor/text/LinePaintServices.h"

namespace {

// A fold marker whose file is missing draws nothing, but the fold column keeps
// the width the bundle's marker has, so clicks and the gutter layout stay put.
const QImage &markerOrBlank(const QImage &picture)
{
    static const QImage blank = [] {
        QImage image(11, 11, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        return image;
    }();
    return picture.isNull() ? blank : picture;
}

} // namespace

const QImage &CodeEditField::BlockStartImage()
{
    return markerOrBlank(EditFieldGlobals::bundlePicture(QStringLiteral("blockStartMarker")));
}

const QImage &CodeEditField::BlockEndImage()
{
    return markerOrBlank(EditFieldGlobals::bundlePicture(QStringLiteral("blockEndMarker")));
}

const QImage &CodeEditField::BlockFoldedImage()
{
    return markerOrBlank(EditFieldGlobals::bundlePicture(QStringLiteral("blockFoldedMarker")));
}

const QImage &CodeEditField::BookmarkImage()
{
    return EditFieldGlobals::bundlePicture(QStringLiteral("bookmarksimg"));
}

const QImage &CodeEditField::RightMarginLineImage()
{
    // One red pixel under a 0xAA mask: a pale red line once stretched.
    static const QImage picture = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.setPixel(0, 0, qRgba(0xFF, 0, 0, 255 - 0xAA));
        return image;
    }();
    return picture;
}

namespace {

// Line painting borrows the control's colour helpers.
[[maybe_unused]] const bool linePaintServicesInstalled = [] {
    LinePaintServices &services = LinePaintServices::instance();
    services.DarkerColor = [](QRgb colour, int amount) {
        return EditFieldGlobals::DarkerColor(QColor(colour), amount).rgb() & 0xFFFFFF;
    };
    services.InvertColor = [](QRgb colour) { return EditFieldGlobals::InvertColor(QColor(colour)).rgb() & 0xFFFFFF; };
    return true;
}();

} // namespace

// The control a running text drag started from, shared by every control.
QPointer<CodeEditField> CodeEditField::DragSource;
