#pragma once

#include <string>
#include <string_view>

// Text the helper says about what its caller gave it. A caller's name may
// hold anything but '/' and NUL: repeated raw, a line feed in it would make a
// second line the program reads as another message, and a long one would
// bury the reason. So control characters are escaped (\n, \t, \xNN) and a text
// longer than kLongest bytes keeps its start and end around "...".
class SafeText
{
public:
    static constexpr size_t kLongest = 160;

    static std::string shown(std::string_view text);
    // The cause of a failure with the errno `error`, in a few plain words
    // ("it does not exist", "permission denied").
    static std::string cause(int error);
};
