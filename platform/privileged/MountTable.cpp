/*
 * Finds a mount by id or by device number, reading the kernel's list afresh for each lookup and
 * parsing it line by line until one matches. Lines that do not parse are skipped, and a list that
 * cannot be opened looks like an empty one. An empty result therefore means only that no mount was
 * found, and the caller decides what follows from that.
 */
#include "platform/privileged/MountTable.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sstream>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace {

std::string readTable()
{
    std::string text;
    const int fd = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return text;
    char block[65536];
    // An interrupted read is tried again; any other error ends the loop and keeps what was read so
    // far.
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n > 0)
            text.append(block, static_cast<size_t>(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    ::close(fd);
    return text;
}

struct Line {
    unsigned long long id = 0;
    dev_t device = 0;
    MountTable::Mount mount;
};

// "36 35 98:0 /mnt1 /mnt2 rw,noatime master:1 - ext3 /dev/root rw,errors=continue"
std::optional<Line> parse(const std::string &text)
{
    std::istringstream fields(text);
    std::vector<std::string> words;
    for (std::string word; fields >> word;)
        words.push_back(word);
    // Six fixed fields come first, then any number of optional ones up to a lone "-". In the
    // example above the dash is word 7, so the type is word 8 (ext3) and the options are word 10.
    size_t dash = 6;
    while (dash < words.size() && words[dash] != "-")
        ++dash;
    if (words.size() < 6 || dash + 1 >= words.size())
        return std::nullopt;
    Line line;
    unsigned int major = 0;
    unsigned int minor = 0;
    if (std::sscanf(words[0].c_str(), "%llu", &line.id) != 1
        || std::sscanf(words[2].c_str(), "%u:%u", &major, &minor) != 2)
        return std::nullopt;
    line.device = makedev(major, minor);
    line.mount.type = words[dash + 1];
    line.mount.superOptions = dash + 3 < words.size() ? words[dash + 3] : std::string();
    return line;
}

// Returns the first match in the kernel's order, which matters for a device mounted in several
// places.
template <typename Match> std::optional<MountTable::Mount> find(Match matches)
{
    std::istringstream table(readTable());
    for (std::string text; std::getline(table, text);) {
        const std::optional<Line> line = parse(text);
        if (line && matches(*line))
            return line->mount;
    }
    return std::nullopt;
}

} // namespace

bool MountTable::Mount::isFuse() const
{
    // The dot keeps "fusectl", a file system of the kernel's own, from counting as FUSE.
    return type == "fuse" || type == "fuseblk" || type.compare(0, 5, "fuse.") == 0;
}

std::optional<uid_t> MountTable::Mount::fuseOwner() const
{
    // "rw,user_id=1000,group_id=1000" gives 1000; without a readable user_id the result is empty,
    // not 0, which would mean root.
    std::istringstream options(superOptions);
    for (std::string option; std::getline(options, option, ',');) {
        unsigned long owner = 0;
        if (option.compare(0, 8, "user_id=") == 0 && std::sscanf(option.c_str() + 8, "%lu", &owner) == 1)
            return static_cast<uid_t>(owner);
    }
    return std::nullopt;
}

std::optional<MountTable::Mount> MountTable::byId(unsigned long long id)
{
    return find([id](const Line &line) { return line.id == id; });
}

std::optional<MountTable::Mount> MountTable::byDevice(dev_t device)
{
    return find([device](const Line &line) { return line.device == device; });
}
