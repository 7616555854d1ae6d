#pragma once

#include <csignal>
#include <sys/resource.h>

namespace test
{
/** Limits the size of every file this process writes while it lives
    (RLIMIT_FSIZE), as a full disk or a quota would: a write past the limit
    comes back short or fails with EFBIG instead of raising SIGXFSZ. */
class FileSizeLimit
{
public:
    explicit FileSizeLimit (rlim_t bytes)
    {
        ::getrlimit (RLIMIT_FSIZE, &previousLimit);
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        auto limit = previousLimit;
        limit.rlim_cur = bytes;
        applied = ::setrlimit (RLIMIT_FSIZE, &limit) == 0;
    }

    ~FileSizeLimit()
    {
        ::setrlimit (RLIMIT_FSIZE, &previousLimit);
        std::signal (SIGXFSZ, previousHandler);
    }

    bool isApplied() const { return applied; }

    FileSizeLimit (const FileSizeLimit&) = delete;
    FileSizeLimit& operator= (const FileSizeLimit&) = delete;

private:
    rlimit previousLimit {};
    void (*previousHandler) (int) = nullptr;
    bool applied = false;
};
} // namespace test
