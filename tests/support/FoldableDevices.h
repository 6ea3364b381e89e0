#pragma once

#include "editor/control/CodeEditField.h"

#include <QMap>
#include <QString>
#include <QTest>

namespace orvane::test {

// An ASL table of `count` devices whose lines are known: device k (0-based)
// stands on line 2 + 5k as "Device (Dkkk)", its block opens on the line after
// and holds Name (_HID, "IDkkk") on line 4 + 5k, or the identifier `hids`
// gives it. Folding a device's block hides three lines.
inline QString foldableDevices(int count, const QMap<int, QString> &hids = {})
{
    QString text = QStringLiteral("DefinitionBlock (\"\", \"DSDT\", 2, \"ORVANE\", \"TEST\", 1)\n{\n");
    for (int k = 0; k < count; ++k) {
        const QString name = QStringLiteral("%1").arg(k, 3, 10, QLatin1Char('0'));
        text += QStringLiteral(
            "    Device (D%1)\n    {\n        Name (_HID, \"%2\")\n        Name (_STA, 0x0F)\n    }\n")
                    .arg(name, hids.value(k, QStringLiteral("ID") + name));
    }
    return text + QStringLiteral("}\n");
}

// The line of the device's block start, the line to fold it by.
inline int blockOfDevice(int k)
{
    return 3 + 5 * k;
}

// Sets the editor's text and waits until all of it is coloured, when its
// blocks are known and can be folded; false when that takes too long.
inline bool setColouredText(CodeEditField &code, const QString &text)
{
    bool coloured = false;
    const auto complete = code.onHighlightingComplete;
    code.onHighlightingComplete = [&coloured, complete] {
        coloured = true;
        if (complete)
            complete();
    };
    code.setText(text);
    const bool done = QTest::qWaitFor([&] { return coloured; }, 10000);
    code.onHighlightingComplete = complete;
    return done;
}

// The document line shown as the editor's top row.
inline int topLine(CodeEditField &code)
{
    return code.LineNumAtCharPos(code.CharPosAtXY(code.width() / 2, 2));
}

} // namespace orvane::test
