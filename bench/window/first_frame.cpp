// Starts the game (or its floor) and reports how long after exec its window first shows a
// complete frame.
//   first_frame GAME  ->  prints "MILLISECONDS PID"; the game is left running.
// Complete means the three parts of the window show their own colours at once:
// the blue left panel, the fuchsia right panel and the first piece on the playfield.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

struct Probe {
    int x;
    int y;
    unsigned long rgb;
};

// At the 1.25 layout: inside GroupBox1, inside GroupBox2, and the S piece's cell (row 1, column 4).
constexpr Probe Probes[] = {{100, 300}, {600, 320}, {231 + 4 * 20 + 10, 1 * 20 + 10}};
constexpr unsigned long Blue = 0x0000FF;
constexpr unsigned long Fuchsia = 0xFF00FF;

Window FindWindow(Display* display, Window parent, const char* title)
{
    Window root = 0;
    Window up = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree(display, parent, &root, &up, &children, &count) == 0) {
        return 0;
    }
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) != 0 && name != nullptr) {
            if (std::strcmp(name, title) == 0) {
                found = children[i];
            }
            XFree(name);
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

unsigned long PixelAt(Display* display, Window window, int x, int y)
{
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return 0xFFFFFFFF;
    }
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
}

int Ignore(Display*, XErrorEvent*)
{
    return 0; // the window may come and go between two requests
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: first_frame GAME\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "first_frame: no display\n");
        return 1;
    }
    XSetErrorHandler(Ignore);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execl(argv[1], argv[1], static_cast<char*>(nullptr));
        _exit(127);
    }
    const Window root = DefaultRootWindow(display);
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
        const Window window = FindWindow(display, root, "KOLVAIN");
        XWindowAttributes attributes;
        if (window != 0 && XGetWindowAttributes(display, window, &attributes) != 0 &&
            attributes.map_state == IsViewable) {
            const unsigned long left = PixelAt(display, window, Probes[0].x, Probes[0].y);
            const unsigned long right = PixelAt(display, window, Probes[1].x, Probes[1].y);
            const unsigned long piece = PixelAt(display, window, Probes[2].x, Probes[2].y);
            const bool pieceColoured = !((piece >> 16 & 0xFF) == (piece >> 8 & 0xFF) && (piece >> 8 & 0xFF) == (piece & 0xFF));
            if (left == Blue && right == Fuchsia && pieceColoured) {
                const auto elapsed = std::chrono::steady_clock::now() - start;
                std::printf("%.1f %d\n", std::chrono::duration<double, std::milli>(elapsed).count(), static_cast<int>(pid));
                XCloseDisplay(display);
                return 0;
            }
        }
        usleep(500);
    }
    std::fprintf(stderr, "first_frame: no complete frame within 10 s\n");
    kill(pid, SIGKILL);
    XCloseDisplay(display);
    return 1;
}
