/*
 * Builds a tree of nodes from XML text, lets callers look up, change and add nodes, and writes the
 * tree out again. A parent owns its children, and each child added points back at its parent;
 * parsing uses that link to climb at an end tag, and indentNode uses it to put text in front of a
 * node. Whitespace-only text outside CDATA is dropped on reading, so a tree that is written again
 * needs its layout added through indentNode.
 */
#include "XmlNode.h"

#include <QXmlStreamReader>

XmlNode::XmlNode(Kind kind, const QString &name, const QString &value) : m_kind(kind), m_name(name), m_value(value) { }

// Ignores case, unlike attribute(), which compares names exactly.
bool XmlNode::nameIs(const QString &name) const
{
    return m_name.compare(name, Qt::CaseInsensitive) == 0;
}

// A missing attribute and an empty one both give an empty string.
QString XmlNode::attribute(const QString &name) const
{
    for (const auto &a : m_attributes)
        if (a.first == name)
            return a.second;
    return {};
}

// Replaces a value in place, so the attributes keep the order in which they are written.
void XmlNode::setAttribute(const QString &name, const QString &value)
{
    for (auto &a : m_attributes)
        if (a.first == name) {
            a.second = value;
            return;
        }
    m_attributes.append({name, value});
}

// Looks at the first child only, whatever its kind; if that is an element, the result is that
// node's own value, not the text inside it.
QString XmlNode::text() const
{
    if (m_children.empty())
        throw XmlError("element <" + m_name + "> has no text");
    return m_children.front()->m_value;
}

XmlNode &XmlNode::appendChild(std::unique_ptr<XmlNode> node)
{
    // Must precede the move, which leaves `node` null.
    node->m_parent = this;
    m_children.push_back(std::move(node));
    return *m_children.back();
}

XmlNode &XmlNode::appendElement(const QString &name, const QString &text)
{
    XmlNode &e = appendChild(std::make_unique<XmlNode>(Element, name));
    // Without text the element stays childless: it is written as an empty-element tag, and text()
    // on it throws.
    if (!text.isEmpty())
        e.appendText(text);
    return e;
}

void XmlNode::appendText(const QString &text)
{
    appendChild(std::make_unique<XmlNode>(Text, QString(), text));
}

// Finds `before` by address, not by content; if it is no child of this node, the new node goes to
// the end.
void XmlNode::insertBefore(std::unique_ptr<XmlNode> node, const XmlNode &before)
{
    node->m_parent = this;
    for (auto it = m_children.begin(); it != m_children.end(); ++it)
        if (it->get() == &before) {
            m_children.insert(it, std::move(node));
            return;
        }
    m_children.push_back(std::move(node));
}

// Puts a line break and `level` tabs before the node and, with `closing`, the same after its last
// child, so that the end tag lines up with the start tag. The node must already be in its parent,
// or the leading indent is left out; with `closing`, its children must be complete.
void XmlNode::indentNode(XmlNode &node, int level, bool closing)
{
    const QString indent = QStringLiteral("\n") + QString(level, QLatin1Char('\t'));
    if (node.m_parent)
        node.m_parent->insertBefore(std::make_unique<XmlNode>(Text, QString(), indent), node);
    if (closing)
        node.appendText(indent);
}

std::unique_ptr<XmlNode> XmlNode::parse(const QString &xml)
{
    auto doc = std::make_unique<XmlNode>(Document);
    // The innermost open element: a start tag moves it down, an end tag back up.
    XmlNode *current = doc.get();
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            throw XmlError("document type declarations are not accepted");
        // As declarations are refused, only predefined entities and character references can be
        // resolved, and those arrive as Characters.
        case QXmlStreamReader::EntityReference:
            throw XmlError("unknown entity &" + reader.name().toString() + ";");
        case QXmlStreamReader::StartElement: {
            // Elements are stored under their local name, attributes with their prefix.
            auto e = std::make_unique<XmlNode>(Element, reader.name().toString());
            for (const QXmlStreamAttribute &a : reader.attributes())
                e->m_attributes.append({a.qualifiedName().toString(), a.value().toString()});
            current = &current->appendChild(std::move(e));
            break;
        }
        case QXmlStreamReader::EndElement:
            // The reader reports an unmatched end tag as an error, not as EndElement, so this
            // never climbs above the document node.
            current = current->m_parent;
            break;
        case QXmlStreamReader::Characters:
            // Tested before the whitespace check, so a CDATA section of blanks is kept.
            if (reader.isCDATA())
                current->appendChild(std::make_unique<XmlNode>(CData, QString(), reader.text().toString()));
            else if (!reader.isWhitespace()) {
                // The stream reader may hand one text over in pieces (around
                // entity references); the tree keeps it as one node.
                if (!current->m_children.empty() && current->m_children.back()->m_kind == Text)
                    current->m_children.back()->m_value += reader.text();
                else
                    current->appendChild(std::make_unique<XmlNode>(Text, QString(), reader.text().toString()));
            }
            break;
        case QXmlStreamReader::Comment:
            current->appendChild(std::make_unique<XmlNode>(Comment, QString(), reader.text().toString()));
            break;
        case QXmlStreamReader::ProcessingInstruction:
            current->appendChild(std::make_unique<XmlNode>(ProcessingInstruction,
                reader.processingInstructionTarget().toString(), reader.processingInstructionData().toString()));
            break;
        default:
            break;
        }
    }
    // An error also ends the loop, because atEnd() then turns true; the partly built tree is freed
    // when the exception leaves.
    if (reader.hasError())
        throw XmlError(reader.errorString() + " at line " + QString::number(reader.lineNumber()));
    return doc;
}

namespace {

// In attributes, tabs and line feeds become character references, because a parser would normalise
// them to spaces. A carriage return is escaped in text too, where a parser would otherwise turn it
// into a line feed.
QString escaped(const QString &s, bool attribute)
{
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += attribute ? QLatin1String("&quot;") : QLatin1String("\"");
            break;
        case '\t':
            out += attribute ? QLatin1String("&#9;") : QLatin1String("\t");
            break;
        case '\n':
            out += attribute ? QLatin1String("&#10;") : QLatin1String("\n");
            break;
        case '\r':
            out += QLatin1String("&#13;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

// Appends to `out` and recurses, so the whole tree is written into one string in document order.
void XmlNode::write(QString &out) const
{
    switch (m_kind) {
    case Document:
        out += QLatin1String("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
        for (const auto &c : m_children)
            c->write(out);
        out += QLatin1Char('\n');
        break;
    case Element:
        out += QLatin1Char('<') + m_name;
        for (const auto &a : m_attributes)
            out += QLatin1Char(' ') + a.first + QLatin1String("=\"") + escaped(a.second, true) + QLatin1Char('"');
        if (m_children.empty()) {
            out += QLatin1String("/>");
            break;
        }
        out += QLatin1Char('>');
        for (const auto &c : m_children)
            c->write(out);
        out += QLatin1String("</") + m_name + QLatin1Char('>');
        break;
    case Text:
        out += escaped(m_value, false);
        break;
    case CData:
        // The sequence "]]>" would end the section early, so it is split over two: "a]]>b" becomes
        // one section holding "a]]" and a second holding ">b".
        out += QLatin1String("<![CDATA[")
               + QString(m_value).replace(QLatin1String("]]>"), QLatin1String("]]]]><![CDATA[>"))
               + QLatin1String("]]>");
        break;
    case Comment:
        out += QLatin1String("<!--") + m_value + QLatin1String("-->");
        break;
    case ProcessingInstruction:
        out += QLatin1String("<?") + m_name + QLatin1Char(' ') + m_value + QLatin1String("?>");
        break;
    }
}

// Only a document node yields the XML declaration and the final line feed; any other node gives
// just its own markup.
QString XmlNode::toString() const
{
    QString out;
    write(out);
    return out;
}
