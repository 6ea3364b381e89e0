#pragma once

#include <QString>

// The program's long texts break their lines with carriage returns; Qt's text
// widgets break only at line feeds.
namespace DisplayText {

// CR LF and lone CR become LF.
QString fromCarriageReturns(const QString &text);

} // namespace DisplayText
