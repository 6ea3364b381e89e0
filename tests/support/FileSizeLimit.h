#pragma once

#include <sys/resource.h>

namespace orvane::test {

// While it lives, no file this process writes may grow past `bytes`: a write
// past them fails with EFBIG, as on a full disk (the signal a write past the
// limit raises is ignored meanwhile).
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_before {};
    void (*m_handler)(int) = nullptr;
};

} // namespace orvane::test
