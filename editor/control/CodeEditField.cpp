#include "editor/control/CodeEditField.h"

#include <QFontDatabase>

QPointer<CodeEditField> CodeEditField::mCurrentfocusedfield;

CodeEditField::CodeEditField(QWidget* parent)
    : QWidget(parent)
{
    // Nothing paints until the owner has applied its initial values.
    mIgnorerepaint = true;
}

CodeEditField::~CodeEditField() = default;

CodeEditField* CodeEditField::CurrentFocusedField()
{
    return mCurrentfocusedfield.data();
}

namespace {

QFont namedFont(const QString& name, int size)
{
    QFont font;
    if (name.compare(QLatin1String("System"), Qt::CaseInsensitive) == 0 || name.isEmpty())
        font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    else if (name.compare(QLatin1String("SmallSystem"), Qt::CaseInsensitive) == 0)
        font = QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont);
    else
        font = QFont(name);
    if (size > 0)
        font.setPointSize(size);
    return font;
}

} // namespace

QFont CodeEditField::textQFont() const
{
    return namedFont(mTextFont, mTextSize);
}

QFont CodeEditField::lineNumbersQFont() const
{
    QFont font = namedFont(mLinenumberstextfont, mLinenumberstextsize);
    font.setBold(true);
    return font;
}
