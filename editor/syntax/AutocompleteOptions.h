#pragma once

#include <QString>
#include <QStringList>

// One answer to a completion request, as it travels from the window that owns
// the words to the editor and on to the suggestion popup.
class AutocompleteOptions
{
public:
    QString Prefix;
    // At the level of the last path component, as the trie reports it.
    QString LongestCommonPrefix;
    QStringList Options;
    // The part of Prefix after its last "." (all of it when it holds none).
    QString CurrentPathComponent;
};

#include <QMetaType>
#include <memory>

// How an answer travels in a message entry (the popup's options request, key 3).
Q_DECLARE_METATYPE(std::shared_ptr<AutocompleteOptions>)
