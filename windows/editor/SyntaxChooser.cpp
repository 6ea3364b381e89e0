#include "windows/editor/SyntaxChooser.h"

#include "editor/control/CodeEditField.h"
#include "editor/syntax/HighlightDefinition.h"
#include "platform/WorkingFolder.h"

#include "app/Translations.h"
#include "platform/CautionDialog.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {

// A definition file that cannot be used is reported once in the program's
// life, not again by every popup that reads the same folder.
void reportUnusable(const QFileInfo &item, const QString &explanation)
{
    static QSet<QString> reported;
    const QString path = QDir::toNativeSeparators(item.absoluteFilePath());
    if (reported.contains(path))
        return;
    reported.insert(path);
    CautionDialog::show(
        QStringLiteral("The syntax definition \"%1\" cannot be used.").arg(path), explanation, Translations::kOk());
}

} // namespace

SyntaxChooser::SyntaxChooser(QComboBox *syntax, CodeEditField *code, QObject *parent)
    : QObject(parent), m_syntax(syntax), m_code(code)
{
    connect(syntax, &QComboBox::currentIndexChanged, this, &SyntaxChooser::syntax_Change);
}

void SyntaxChooser::syntax_Open()
{
    m_syntax->addItem(QStringLiteral("None"));
    const QDir definitions(WorkingFolder::resource(QStringLiteral("Definitions")));
    if (!definitions.exists())
        return;
    int sel = 0;
    // Dot files are the invisible ones: skipped unread. A file that does not
    // load, or holds a pattern the engine rejects (which would leave every
    // line plain), gets no row and is reported.
    const QFileInfoList items = definitions.entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &item : items) {
        auto definition = std::make_shared<HighlightDefinition>();
        if (!definition->loadFromXml(item)) {
            reportUnusable(item, QStringLiteral("It is not a syntax definition that this program can read."));
            continue;
        }
        const HighlightDefinition::RejectedPattern rejected = definition->rejectedPattern();
        if (!rejected.pattern.isNull()) {
            reportUnusable(item, QStringLiteral("Its pattern \"%1\" is not a valid regular expression: %2.")
                                     .arg(rejected.pattern, rejected.reason));
            continue;
        }
        if (definition->Name().compare(QStringLiteral("Bracketdef"), Qt::CaseInsensitive) == 0)
            sel = m_syntax->count();
        m_syntax->addItem(definition->Name(), QVariant::fromValue(definition));
    }
    if (m_syntax->currentIndex() == sel)
        syntax_Change();
    else
        m_syntax->setCurrentIndex(sel);
}

void SyntaxChooser::syntax_Change()
{
    const int row = m_syntax->currentIndex();
    if (row < 0)
        return;
    const auto definition = m_syntax->itemData(row).value<std::shared_ptr<HighlightDefinition>>();
    if (definition == m_code->SyntaxDefinition())
        return;
    m_code->setSyntaxDefinition(definition);
    m_code->setEnableLineFoldings(definition && definition->SupportsCodeBlocks());
    m_code->setFocus();
}
