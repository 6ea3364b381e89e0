#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

// The kernel's table of mounts as the helper sees it (/proc/self/mountinfo),
// read without touching any mounted file system.
class MountTable
{
public:
    struct Mount {
        std::string type; // "ext4", "fuse.sshfs", ...
        std::string superOptions; // the file system's own options
        // For FUSE: the user whose daemon answers for the mount, as the kernel
        // recorded it when the mount was made (user_id=).
        std::optional<uid_t> fuseOwner() const;
        bool isFuse() const;
    };

    // The mount with the id statx gives; nothing when it is not listed.
    static std::optional<Mount> byId(unsigned long long id);
    // The first mount of the device, where the kernel gives no mount ids.
    static std::optional<Mount> byDevice(dev_t device);
};
