// Shared-memory images: the segment is marked for removal as soon as the server holds it, so it
// goes when the last process detaches, also on a crash.
#include "x11/shm_image.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include "x11/error_trap.h"

namespace w32 {
namespace {

void destroyImage(XImage* image)
{
    image->data = nullptr;  // the shared memory is not Xlib's to free
    XDestroyImage(image);
}

}  // namespace

bool holdsOurRows(const XImage& image, int width)
{
    return image.bits_per_pixel == 32 && image.byte_order == LSBFirst && image.red_mask == 0xFF0000 &&
           image.green_mask == 0xFF00 && image.blue_mask == 0xFF && image.bytes_per_line == width * 4;
}

bool makeSharedImage(Display* display, Visual* visual, int depth, int width, int height, ImageFits fits,
                     X11SharedImage* made, X11LateErrors* late)
{
    made->image = nullptr;
    made->segment = {};
    if (XShmQueryExtension(display) == False) return false;
    XShmSegmentInfo& segment = made->segment;
    XImage* image = XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &segment,
                                    static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (image == nullptr) return false;
    if (!fits(*image, width)) {
        destroyImage(image);
        return false;
    }
    const std::size_t bytes = static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(height);
    segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    void* address = segment.shmid < 0 ? reinterpret_cast<void*>(-1) : shmat(segment.shmid, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
        if (segment.shmid >= 0) shmctl(segment.shmid, IPC_RMID, nullptr);
        destroyImage(image);
        segment = {};
        return false;
    }
    segment.shmaddr = image->data = static_cast<char*>(address);
    segment.readOnly = True;
    Bool attached = False;
    int error = 0;
    if (late != nullptr && roomForLateRequests(*late)) {
        const unsigned long first = NextRequest(display);
        attached = XShmAttach(display, &segment);
        noteLateRequests(*late, first);
    } else {
        error = trapX11Errors(display, [&] { attached = XShmAttach(display, &segment); });
    }
    // Linux lets the server attach a segment marked for removal while we hold it.
    shmctl(segment.shmid, IPC_RMID, nullptr);
    if (attached == False || error != 0) {
        shmdt(address);
        destroyImage(image);
        segment = {};
        return false;
    }
    made->image = image;
    return true;
}

void dropSharedImage(Display* display, X11SharedImage* shared)
{
    if (shared->image == nullptr) return;
    XShmDetach(display, &shared->segment);
    XSync(display, False);
    shmdt(shared->segment.shmaddr);
    destroyImage(shared->image);
    *shared = {};
}

}  // namespace w32
