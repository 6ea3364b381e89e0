#pragma once

#include <QColor>
#include <QString>

#include <optional>

// The saved editor colours: the bundle files "Backcolor" and "Textcolor", each
// the text form of one colour with no line end, "16579989" or "&hFCFD95".
class ColourFile
{
public:
    // The number the text starts with: leading decimal digits, or "&h" and
    // hexadecimal digits (blanks before it and a sign allowed); 0 when the text
    // starts with neither.
    static qint64 parseNumber(const QString &text);
    // The colour of a text form: the number's low 24 bits as red, green, blue.
    static QColor colourOf(const QString &text);

    // The whole text of a file of the bundle's resources, or nothing when it
    // is missing or cannot be read.
    static std::optional<QString> read(const QString &fileName);
};
