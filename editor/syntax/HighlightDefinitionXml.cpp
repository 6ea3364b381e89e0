/*
 * Reads a highlight definition from XML and writes it back. Loading goes from file to text to node
 * tree; readRoot() then walks the root's children in document order, handing each symbol and
 * context element to its own object and ignoring element names it doesn't know. Saving builds the
 * whole tree in toXml() before saveAsXml() touches the disk. The load and save functions turn
 * exceptions into a false result, while toXml() itself may throw.
 */
#include "HighlightDefinition.h"

#include "SyntaxXmlValues.h"
#include "XmlNode.h"

#include <QFile>
#include <QSaveFile>
#include <stdexcept>

using namespace SyntaxXmlValues;

bool HighlightDefinition::loadFromXml(const QString &xml)
{
    try {
        // The tree owns its nodes and must outlive `root`, which is a reference into it. The
        // checks down to the version test return before any member of the definition is changed.
        const std::unique_ptr<XmlNode> doc = XmlNode::parse(xml);
        if (doc->childCount() == 0)
            return false;
        const XmlNode &root = doc->child(0);
        if (root.kind() != XmlNode::Element || !root.nameIs(QStringLiteral("highlightDefinition")))
            return false;
        // Version 1.2, the one toXml() writes, still loads; 1.3 is refused.
        if (parseNumber(root.attribute(QStringLiteral("version"))) > 1.2)
            return false;
        readRoot(root);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

void HighlightDefinition::readRoot(const XmlNode &root)
{
    for (int i = 0; i < root.childCount(); ++i) {
        const XmlNode &c = root.child(i);
        // Text between elements, such as line breaks and indentation, is also a child node and is
        // passed over.
        if (c.kind() != XmlNode::Element)
            continue;
        if (c.nameIs(QStringLiteral("name"))) {
            setName(c.text());
        } else if (c.nameIs(QStringLiteral("blockStartMarker"))) {
            const QString key = c.text();
            const double indent = parseNumber(c.attribute(QStringLiteral("indent")));
            // A marker that is already listed keeps its place and takes the later indent: "{" with
            // 4 and then "{" with 2 leaves one entry with 2.
            auto it = std::find_if(
                m_blockStartDef.begin(), m_blockStartDef.end(), [&](const auto &e) { return e.first == key; });
            if (it != m_blockStartDef.end())
                it->second = indent;
            else
                m_blockStartDef.append({key, indent});
        } else if (c.nameIs(QStringLiteral("blockEndMarker"))) {
            const QString key = c.text();
            // A repeat is dropped and the order of first appearance kept, which matters because
            // toXml() writes the first entry.
            if (!m_blockEndDef.contains(key))
                m_blockEndDef.append(key);
        } else if (c.nameIs(QStringLiteral("symbols"))) {
            for (int j = 0; j < c.childCount(); ++j) {
                if (c.child(j).kind() != XmlNode::Element)
                    continue;
                auto kind = std::make_shared<SymbolsDefinition>();
                kind->loadFromXmlNode(c.child(j));
                addSymbol(kind);
            }
        } else if (c.nameIs(QStringLiteral("placeholders"))) {
            auto placeholder = std::make_shared<HighlightContext>(false, false);
            // The member and the context list share this one object, so the values set below show
            // through both.
            m_placeholderContextDef = placeholder;
            placeholder->setEntryRegEx(c.text());
            placeholder->isPlaceholder = true;
            placeholder->setName(QStringLiteral("Placeholders"));
            const QString color = c.attribute(QStringLiteral("highlightColor"));
            // With no colour given, the context keeps the one it was constructed with, and
            // parseColor() never sees an empty string.
            if (!color.isEmpty())
                placeholder->setHighlightColor(parseColor(color));
            const QString background = c.attribute(QStringLiteral("backgroundColor"));
            if (!background.isEmpty())
                placeholder->setBackgroundColor(parseColor(background));
            placeholder->setBold(applyFlag(c.attribute(QStringLiteral("bold")), placeholder->Bold()));
            placeholder->setItalic(applyFlag(c.attribute(QStringLiteral("italic")), placeholder->Italic()));
            placeholder->setUnderline(applyFlag(c.attribute(QStringLiteral("underline")), placeholder->Underline()));
            addContext(placeholder);
        } else if (c.nameIs(QStringLiteral("contexts"))) {
            setDefaultColor(parseColor(c.attribute(QStringLiteral("defaultColor"))));
            // Has to come before the loop, as each context is constructed with m_caseSensitive.
            // "YES" turns it on; "true" or a missing attribute leaves it off.
            setCaseSensitive(
                c.attribute(QStringLiteral("caseSensitive")).compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0);
            for (int j = 0; j < c.childCount(); ++j) {
                if (c.child(j).kind() != XmlNode::Element)
                    continue;
                auto context = std::make_shared<HighlightContext>(m_caseSensitive, true);
                context->loadFromXmlNode(c.child(j));
                addContext(context);
            }
        }
    }
}

bool HighlightDefinition::loadFromXml(const QFileInfo &file)
{
    if (file.filePath().isEmpty())
        return false;
    QFile f(file.filePath());
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // The bytes are decoded as UTF-8 here, whatever encoding an XML declaration in them names.
    return loadFromXml(QString::fromUtf8(f.readAll()));
}

QString HighlightDefinition::toXml() const
{
    XmlNode doc(XmlNode::Document);
    XmlNode &root = doc.appendElement(QStringLiteral("highlightDefinition"));
    root.setAttribute(QStringLiteral("version"), QStringLiteral("1.2"));
    // The number is the nesting depth: 0 for the root, 1 for its children, 2 for what symbols and
    // contexts hold. The flag is true for elements that contain other elements and false for those
    // with text alone.
    XmlNode::indentNode(root.appendElement(QStringLiteral("name"), Name()), 1, false);

    if (!m_blockStartDef.isEmpty()) {
        if (m_blockEndDef.isEmpty())
            throw std::logic_error("a block-start marker without a block-end marker cannot be written");
        XmlNode &start = root.appendElement(QStringLiteral("blockStartMarker"), m_blockStartDef.first().first);
        // Written as a whole number; the cast cuts towards zero, so 2.7 becomes "2".
        start.setAttribute(QStringLiteral("indent"), QString::number(qint64(m_blockStartDef.first().second)));
        XmlNode::indentNode(start, 1, false);
        XmlNode::indentNode(root.appendElement(QStringLiteral("blockEndMarker"), m_blockEndDef.first()), 1, false);
    }

    XmlNode &symbols = root.appendElement(QStringLiteral("symbols"));
    for (const SymbolKind &kind : m_symbols)
        kind->appendToXMLNode(symbols, 2);
    XmlNode::indentNode(symbols, 1, true);

    if (m_placeholderContextDef) {
        const HighlightContext &p = *m_placeholderContextDef;
        XmlNode &e = root.appendElement(QStringLiteral("placeholders"), p.EntryRegEx());
        e.setAttribute(QStringLiteral("highlightColor"), colorText(p.HighlightColor()));
        // Left out when unset, so that reading the file back doesn't give the context a background
        // it never had.
        if (p.HasBackgroundColor())
            e.setAttribute(QStringLiteral("backgroundColor"), colorText(p.BackgroundColor()));
        if (p.Bold())
            e.setAttribute(QStringLiteral("bold"), QStringLiteral("true"));
        if (p.Italic())
            e.setAttribute(QStringLiteral("italic"), QStringLiteral("true"));
        if (p.Underline())
            e.setAttribute(QStringLiteral("underline"), QStringLiteral("true"));
        XmlNode::indentNode(e, 1, false);
    }

    XmlNode &contexts = root.appendElement(QStringLiteral("contexts"));
    contexts.setAttribute(QStringLiteral("defaultColor"), colorText(DefaultColor()));
    contexts.setAttribute(
        QStringLiteral("caseSensitive"), CaseSensitive() ? QStringLiteral("yes") : QStringLiteral("no"));
    // The placeholder context is in this list too but already has its own element above; written
    // here as well, it would load again as an ordinary context. The whitespace context is left out
    // by name, in any letter case.
    for (const ContextPtr &c : m_subContexts)
        if (c->Name().compare(HighlightContext::WhitespaceName, Qt::CaseInsensitive) != 0 && !c->isPlaceholder)
            c->appendToXMLNode(contexts, 2);
    XmlNode::indentNode(contexts, 1, true);
    XmlNode::indentNode(root, 0, true);
    return doc.toString();
}

bool HighlightDefinition::saveAsXml(const QFileInfo &file) const
{
    if (file.filePath().isEmpty())
        return false;
    try {
        // Made before the file is opened, so an exception from toXml() leaves an existing file as
        // it was.
        const QByteArray data = toXml().toUtf8();
        QSaveFile f(file.filePath());
        // QSaveFile normally fills a temporary file and renames it on commit(). Where the
        // directory doesn't allow creating one, this lets it write straight into the target
        // instead of failing to open, at the price of the all-or-nothing replacement.
        f.setDirectWriteFallback(true);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        if (f.write(data) != data.size())
            return false;
        // The target is replaced only here; an earlier return discards the temporary file.
        return f.commit();
    } catch (const std::exception &) {
        return false;
    }
}
