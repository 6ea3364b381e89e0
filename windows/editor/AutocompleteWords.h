#pragma once

// The built-in completion words: 1,800 entries separated by single blanks
// (ASCII, no blank at either end). Eight dotted demonstration keys, 1,791
// common English words in alphabetical order (six of them twice), then one
// 45-letter word that stretches the suggestion list. 1,794 distinct entries.
extern const char kAutocompleteWords[];
