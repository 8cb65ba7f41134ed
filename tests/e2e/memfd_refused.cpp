// Preloaded into the game: its own frame buffers' memfd_create fails, as shared memory refused
// (everyone else's still works).
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern "C" int memfd_create(const char* name, unsigned int flags)
{
    if (std::strcmp(name, "vorlapine-frame") == 0) {
        errno = ENOSYS;
        return -1;
    }
    return static_cast<int>(syscall(SYS_memfd_create, name, flags));
}
