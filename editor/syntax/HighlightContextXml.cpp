/*
 * Reads a highlight context, with the contexts nested in it, from an XML element and writes it
 * back as one. Both directions recurse over the same highlightContext element, so a changed
 * attribute or element name must change in both. Reading accepts the child elements in whatever
 * order they come; writing uses a fixed order and leaves out empty patterns, empty lists and flags
 * that are off.
 */
#include "HighlightContext.h"

#include "SyntaxXmlValues.h"
#include "XmlNode.h"

using namespace SyntaxXmlValues;

void HighlightContext::loadFromXmlNode(const XmlNode &node)
{
    setName(node.attribute(QStringLiteral("name")));
    setHighlightColor(parseColor(node.attribute(QStringLiteral("highlightColor"))));
    // With an empty value the setter is not called, so the background stays as it was before
    // loading.
    const QString background = node.attribute(QStringLiteral("backgroundColor"));
    if (!background.isEmpty())
        setBackgroundColor(parseColor(background));
    setBold(applyFlag(node.attribute(QStringLiteral("bold")), Bold()));
    setItalic(applyFlag(node.attribute(QStringLiteral("italic")), Italic()));
    setUnderline(applyFlag(node.attribute(QStringLiteral("underline")), Underline()));

    // Children are told apart by name alone; an element with an unknown name passes through the
    // branches without effect.
    for (int i = 0; i < node.childCount(); ++i) {
        const XmlNode &c = node.child(i);
        if (c.kind() != XmlNode::Element)
            continue;
        if (c.nameIs(QStringLiteral("startRegEx"))) {
            setStartRegEx(c.text());
        } else if (c.nameIs(QStringLiteral("endRegEx"))) {
            setEndRegEx(c.text());
        } else if (c.nameIs(QStringLiteral("entryRegEx"))) {
            setEntryRegEx(c.text());
        } else if (c.nameIs(QStringLiteral("keywords")) || c.nameIs(QStringLiteral("regExes"))) {
            const bool keywords = c.nameIs(QStringLiteral("keywords"));
            // The name of an item element is not checked, so whatever it is called, its text
            // becomes an entry.
            for (int j = 0; j < c.childCount(); ++j) {
                const XmlNode &item = c.child(j);
                if (item.kind() == XmlNode::Comment)
                    continue;
                // A bare text or CDATA child is its own text; an element's is its first child.
                const QString value = item.kind() == XmlNode::Element ? item.text() : item.value();
                if (keywords)
                    addKeyword(value);
                else
                    addRegEx(value);
            }
        } else if (c.nameIs(QStringLiteral("highlightContext"))) {
            // The nested context takes its case sensitivity from this one at construction, so the
            // flag must be right before loading starts. It is filled before addSubContext() gets
            // it, with its own nested contexts already inside.
            auto sub = std::make_shared<HighlightContext>(m_caseSensitive, true);
            sub->loadFromXmlNode(c);
            addSubContext(sub);
        }
    }
}

void HighlightContext::appendToXMLNode(XmlNode &parent, int level) const
{
    XmlNode &e = parent.appendElement(QStringLiteral("highlightContext"));
    e.setAttribute(QStringLiteral("name"), Name());
    e.setAttribute(QStringLiteral("highlightColor"), colorText(HighlightColor()));
    if (HasBackgroundColor())
        e.setAttribute(QStringLiteral("backgroundColor"), colorText(BackgroundColor()));
    if (Bold())
        e.setAttribute(QStringLiteral("bold"), QStringLiteral("true"));
    if (Italic())
        e.setAttribute(QStringLiteral("italic"), QStringLiteral("true"));
    if (Underline())
        e.setAttribute(QStringLiteral("underline"), QStringLiteral("true"));

    const QPair<QString, QString> patterns[] = {{QStringLiteral("startRegEx"), StartRegEx()},
        {QStringLiteral("endRegEx"), EndRegEx()}, {QStringLiteral("entryRegEx"), EntryRegEx()}};
    for (const auto &p : patterns)
        if (!p.second.isEmpty())
            XmlNode::indentNode(e.appendElement(p.first, p.second), level + 1, false);

    // Pointers to the member lists let one loop write both without copying them.
    const QPair<QString, const QStringList *> lists[]
        = {{QStringLiteral("keywords"), &m_keywords}, {QStringLiteral("regExes"), &m_regexes}};
    for (const auto &l : lists) {
        if (l.second->isEmpty())
            continue;
        XmlNode &list = e.appendElement(l.first);
        for (const QString &s : *l.second)
            XmlNode::indentNode(list.appendElement(QStringLiteral("string"), s), level + 2, false);
        // A container is indented after its entries are appended. For a context at level 0 the
        // strings get level 2, the list level 1 and the context itself level 0.
        XmlNode::indentNode(list, level + 1, true);
    }

    // Whitespace and placeholder contexts are not written, and neither is anything nested in them.
    for (const Ptr &sub : m_subContexts)
        if (sub->Name().compare(WhitespaceName, Qt::CaseInsensitive) != 0 && !sub->isPlaceholder)
            sub->appendToXMLNode(e, level + 1);
    XmlNode::indentNode(e, level, true);
}
