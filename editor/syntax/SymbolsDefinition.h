#pragma once

#include <QString>

class XmlNode;

// One kind of document symbol: its name and the pattern that matches one occurrence.
class SymbolsDefinition
{
public:
    QString Type() const { return mType; }
    void setType(const QString &v) { mType = v; }
    QString EntryRegex() const { return mRegex; }
    void setEntryRegex(const QString &v) { mRegex = v; }

    void loadFromXmlNode(const XmlNode &node);
    void appendToXMLNode(XmlNode &parent, int level) const;

private:
    QString mType;
    QString mRegex;
};
