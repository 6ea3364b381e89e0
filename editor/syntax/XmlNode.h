#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <memory>
#include <stdexcept>

// Raised while reading a syntax-definition document: text that is not
// well-formed XML, or an element whose text is read but that has no child.
class XmlError : public std::runtime_error
{
public:
    explicit XmlError(const QString &message) : std::runtime_error(message.toStdString()) { }
};

// A small XML document tree: elements, texts, CDATA sections, comments and
// processing instructions with ordered children and attributes. The document
// itself is a node of kind Document. Whitespace-only texts are never made into
// nodes when reading, so indentation never reaches the readers' loops.
class XmlNode
{
public:
    enum Kind { Document, Element, Text, CData, Comment, ProcessingInstruction };

    explicit XmlNode(Kind kind, const QString &name = {}, const QString &value = {});

    // Parses `xml`; throws XmlError for text that is not well-formed. A
    // document type declaration is refused, so no entity is ever expanded.
    static std::unique_ptr<XmlNode> parse(const QString &xml);

    Kind kind() const { return m_kind; }
    const QString &name() const { return m_name; }
    const QString &value() const { return m_value; }
    bool nameIs(const QString &name) const; // ignoring case

    // The attribute's text, empty when absent (exact name).
    QString attribute(const QString &name) const;
    void setAttribute(const QString &name, const QString &value);

    // The value of the first child node; throws XmlError when there is none.
    QString text() const;

    int childCount() const { return int(m_children.size()); }
    XmlNode &child(int i) const { return *m_children[i]; }
    XmlNode *parent() const { return m_parent; }

    XmlNode &appendChild(std::unique_ptr<XmlNode> node);
    XmlNode &appendElement(const QString &name, const QString &text = {});
    void appendText(const QString &text);
    void insertBefore(std::unique_ptr<XmlNode> node, const XmlNode &before);

    // Puts the node on a line of its own, indented by one tab per level; with
    // `closing`, also its end tag (for elements that hold elements).
    static void indentNode(XmlNode &node, int level, bool closing);

    // The document (or element) written out as XML text.
    QString toString() const;

private:
    void write(QString &out) const;

    Kind m_kind;
    QString m_name;
    QString m_value;
    QList<QPair<QString, QString>> m_attributes;
    std::vector<std::unique_ptr<XmlNode>> m_children;
    XmlNode *m_parent = nullptr;
};
