/*
 * Reads a symbol's type and entry pattern from an XML element and writes them back as a child
 * element of a given parent.
 */
#include "SymbolsDefinition.h"

#include "XmlNode.h"

void SymbolsDefinition::loadFromXmlNode(const XmlNode &node)
{
    setType(node.attribute(QStringLiteral("type")));
    for (int i = 0; i < node.childCount(); ++i) {
        const XmlNode &c = node.child(i);
        // Of several such children the last one wins; one without content makes text() throw.
        if (c.kind() == XmlNode::Element && c.nameIs(QStringLiteral("entryRegEx")))
            setEntryRegex(c.text());
    }
}

void SymbolsDefinition::appendToXMLNode(XmlNode &parent, int level) const
{
    XmlNode &e = parent.appendElement(QStringLiteral("symbol"));
    e.setAttribute(QStringLiteral("type"), Type());
    if (!EntryRegex().isEmpty())
        XmlNode::indentNode(e.appendElement(QStringLiteral("entryRegEx"), EntryRegex()), level + 1, false);
    // Comes after the child is added, because the closing indent must be the last content.
    XmlNode::indentNode(e, level, true);
}
