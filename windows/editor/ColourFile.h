#pragma once

#include <QColor>
#include <QString>

#include <optional>

// The saved editor colours: the files "Backcolor" and "Textcolor", each the
// text form of one colour with no line end, "16579989" or "&hFCFD95". The
// user's, once saved, win over those the bundle ships (UserFiles).
class ColourFile
{
public:
    // The number the text starts with: leading decimal digits, or "&h" and
    // hexadecimal digits (blanks before it and a sign allowed); 0 when the text
    // starts with neither.
    static qint64 parseNumber(const QString &text);
    // The colour of a text form: the number's low 24 bits as red, green, blue.
    static QColor colourOf(const QString &text);

    // The whole text of a colour file, or nothing when it is missing or
    // cannot be read.
    static std::optional<QString> read(const QString &fileName);
    // Saves `text` as the user's colour file; false, with the path and the
    // reason in `why`, when it cannot be written.
    static bool write(const QString &fileName, const QString &text, QString *why = nullptr);
};
