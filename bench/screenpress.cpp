// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
// Presses a window as a player does, from outside its process, and times
// what the player sees: the X server moves the pointer onto a point and
// presses a button (XTest), and the clock runs until the server reports that
// the window's pixels changed (XDamage). Nothing of Qt: the same measure for
// the game, its floor, a minimal Qt window and a plain Xlib one.
//
// usage: knives_screen_press <presses> [--compositor] <program> [arguments...]
//        knives_screen_press <presses> --xlib
//
// The program, or the plain Xlib window that --xlib opens, writes
//   window <id>    its top-level X window
//   at <x> <y>     points to press, on the root window, as many as it likes
//   ready          once it waits for presses
// and is ended once the presses are done. Writes "press <seconds>" for each
// press, and exits non-zero when the program did not come up or a press
// changed nothing within a second.
//
// With --compositor the program is a Wayland client of a compositor whose
// output is a window on this X server (weston's X11 backend), started
// without DISPLAY. The output window is what is watched: once the client
// commits its frame, the compositor paints it there, and the clock stops at
// the first repaint that changes the knife-sized rectangle at the point
// (the compositor repaints the window it raises at a press on its own
// account, from what the client last committed). The program cannot know
// where the compositor placed its window, so its points are in its window's
// own pixels, and it writes "pointer <x> <y>", in the same pixels, for every
// motion of the pointer it hears. The pointer is first moved onto the
// middle of what shows the window colour, and the point it is heard at gives
// where the window lies; each press point is then aimed at and checked by
// the motion the program hears there, as the compositor's pointer follows
// the X pointer's motions from wherever it was.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// What the window program wrote before it was ready.
struct Target {
    Window window = 0;
    std::vector<std::pair<int, int>> points;
};

// The window a plain Xlib program would open: the game's client size in the
// window's colour, filling a knife-sized rectangle where it is pressed.
int runXlibWindow() {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    const int screen = DefaultScreen(display);
    const unsigned long colour = 0xC0C0FF;
    const Window window =
        XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 367, 392, 0, 0, colour);
    XStoreName(display, window, "Form1");
    XSelectInput(display, window, ExposureMask | ButtonPressMask | StructureNotifyMask);
    XMapWindow(display, window);
    const GC gc = XCreateGC(display, window, 0, nullptr);
    XSetForeground(display, gc, 0x404040);
    bool told = false;
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == Expose && !told) {
            int x = 0, y = 0;
            Window child;
            XTranslateCoordinates(display, window, RootWindow(display, screen), 0, 0, &x, &y,
                                  &child);
            std::printf("window %lu\n", window);
            for (int i = 0; i < 9; ++i)
                std::printf("at %d %d\n", x + 340 - 30 * i, y + 363);
            std::printf("ready\n");
            std::fflush(stdout);
            told = true;
        } else if (event.type == ButtonPress) {
            XFillRectangle(display, window, gc, event.xbutton.x, event.xbutton.y, 20, 18);
            XFlush(display);
        }
    }
}

// The lines a program writes, each read with a time limit.
class Lines {
public:
    explicit Lines(int fd) : m_fd(fd) {}

    // Gives the next line, waiting up to the seconds given; false when none
    // came.
    bool next(double seconds, std::string& line) {
        const Clock::time_point start = Clock::now();
        for (;;) {
            const std::size_t end = m_text.find('\n');
            if (end != std::string::npos) {
                line = m_text.substr(0, end);
                m_text.erase(0, end + 1);
                return true;
            }
            const int left = static_cast<int>((seconds - secondsSince(start)) * 1000);
            if (left < 0 || m_ended)
                return false;
            pollfd readable{m_fd, POLLIN, 0};
            const int ready = poll(&readable, 1, left);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                return false;
            char buffer[256];
            const ssize_t n = read(m_fd, buffer, sizeof buffer);
            if (n <= 0) {
                m_ended = true;
                return false;
            }
            m_text.append(buffer, static_cast<std::size_t>(n));
        }
    }

private:
    int m_fd;
    std::string m_text;
    bool m_ended = false;
};

// Reads the program's lines up to "ready", for at most the seconds given.
bool readTarget(Lines& lines, int seconds, Target& target) {
    const Clock::time_point start = Clock::now();
    std::string line;
    while (lines.next(seconds - secondsSince(start), line)) {
        unsigned long id = 0;
        int x = 0, y = 0;
        if (std::sscanf(line.c_str(), "window %lu", &id) == 1)
            target.window = id;
        else if (std::sscanf(line.c_str(), "at %d %d", &x, &y) == 2)
            target.points.emplace_back(x, y);
        else if (line == "ready")
            return target.window != 0 && !target.points.empty();
    }
    return false;
}

// Takes every event the server has sent; gives whether one of them told of
// new damage to the window.
bool takeEvents(Display* display, int damageEvent, Window window) {
    bool damaged = false;
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == damageEvent + XDamageNotify)
            damaged = damaged || reinterpret_cast<XDamageNotifyEvent&>(event).drawable == window;
    }
    return damaged;
}

// Waits up to the seconds given for new damage to the window.
bool waitForDamage(Display* display, int damageEvent, Window window, double seconds) {
    const Clock::time_point start = Clock::now();
    for (;;) {
        if (takeEvents(display, damageEvent, window))
            return true;
        const int left = static_cast<int>((seconds - secondsSince(start)) * 1000);
        if (left <= 0)
            return false;
        pollfd readable{ConnectionNumber(display), POLLIN, 0};
        poll(&readable, 1, left);
    }
}

// Lets the window settle: no damage is left to report, and none comes for a
// while. A window that does not settle within some 300 ms is left with its
// damage taken, so that the next damage is reported all the same.
void settle(Display* display, int damageEvent, Window window, Damage damage) {
    for (int i = 0; i < 10; ++i) {
        XDamageSubtract(display, damage, None, None);
        XSync(display, False);
        if (!waitForDamage(display, damageEvent, window, 0.03))
            return;
    }
    XDamageSubtract(display, damage, None, None);
    XSync(display, False);
    takeEvents(display, damageEvent, window);
}

// The compositor's output: the top-level window weston's X11 backend opens,
// of its class "Weston Compositor".
Window compositorOutput(Display* display) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XClassHint hint{nullptr, nullptr};
        if (XGetClassHint(display, children[i], &hint)) {
            if (hint.res_class && std::strcmp(hint.res_class, "Weston Compositor") == 0)
                found = children[i];
            XFree(hint.res_name);
            XFree(hint.res_class);
        }
    }
    if (children)
        XFree(children);
    return found;
}

// The middle of what shows the window colour on the output, on the root
// window, waiting up to the seconds given for the compositor to show it.
bool windowColourMiddle(Display* display, Window output, double seconds, int& x, int& y) {
    constexpr unsigned long kWindowColour = 0xC0C0FF;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, output, &attributes))
        return false;
    const Clock::time_point start = Clock::now();
    do {
        XImage* image = XGetImage(display, output, 0, 0, static_cast<unsigned>(attributes.width),
                                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        int left = attributes.width, right = -1, top = attributes.height, bottom = -1;
        for (int row = 0; image && row < attributes.height; ++row) {
            for (int column = 0; column < attributes.width; ++column) {
                if ((XGetPixel(image, column, row) & 0xFFFFFF) != kWindowColour)
                    continue;
                left = std::min(left, column);
                right = std::max(right, column);
                top = std::min(top, row);
                bottom = std::max(bottom, row);
            }
        }
        if (image)
            XDestroyImage(image);
        if (right >= 0) {
            Window child = 0;
            return XTranslateCoordinates(display, output, DefaultRootWindow(display),
                                         (left + right) / 2, (top + bottom) / 2, &x, &y, &child);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (secondsSince(start) < seconds);
    return false;
}

// Moves the pointer to the point on the root window and gives where the
// program heard it, in its window's pixels: the last report once the first
// has come, within a second.
bool movePointer(Display* display, Lines& lines, int x, int y, std::pair<int, int>& heard) {
    std::string line;
    while (lines.next(0, line)) {
    }
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XSync(display, False);
    bool any = false;
    for (double wait = 1.0; lines.next(wait, line);) {
        int hx = 0, hy = 0;
        if (std::sscanf(line.c_str(), "pointer %d %d", &hx, &hy) == 2) {
            heard = {hx, hy};
            any = true;
            wait = 0.02;
        }
    }
    return any;
}

// Where the program's window lies: what to add to a point in its pixels to
// have the point on the root window where the pointer must go to be heard
// there.
struct Aim {
    int dx = 0, dy = 0;
};

// Puts the pointer on the program's point, checked by what the program
// hears, correcting the aim up to three times.
bool pointAt(Display* display, Lines& lines, Aim& aim, std::pair<int, int> at) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        std::pair<int, int> heard;
        if (!movePointer(display, lines, at.first + aim.dx, at.second + aim.dy, heard))
            return false;
        if (heard == at)
            return true;
        aim.dx += at.first - heard.first;
        aim.dy += at.second - heard.second;
    }
    return false;
}

// What the output shows in a knife-sized rectangle from the point, in the
// output's pixels: the knife's picture (20 x 18), as the programs draw it
// at a press.
bool knifeRectangle(Display* display, Window output, int x, int y, std::string& pixels) {
    XImage* image = XGetImage(display, output, x, y, 20, 18, AllPlanes, ZPixmap);
    if (!image)
        return false;
    pixels.assign(image->data, static_cast<std::size_t>(image->bytes_per_line) * 18);
    XDestroyImage(image);
    return true;
}

// Finds where the program's window lies on the output: the pointer comes in
// from outside onto the middle of what shows the window colour, and the
// program tells where it heard it. The compositor's pointer follows the X
// pointer's motions from wherever it was, but where the X pointer enters
// the output, the compositor's starts from there.
bool locate(Display* display, Lines& lines, Window output, Aim& aim) {
    XWindowAttributes attributes;
    int outsideX = 0, outsideY = 0;
    Window child = 0;
    if (!XGetWindowAttributes(display, output, &attributes) ||
        !XTranslateCoordinates(display, output, DefaultRootWindow(display), attributes.width,
                               attributes.height, &outsideX, &outsideY, &child))
        return false;
    for (int attempt = 0; attempt < 3; ++attempt) {
        XTestFakeMotionEvent(display, -1, outsideX, outsideY, CurrentTime);
        XSync(display, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        int x = 0, y = 0;
        std::pair<int, int> heard;
        if (!windowColourMiddle(display, output, 5, x, y))
            continue;
        // The program tells motions, not the pointer coming in (which Qt
        // may not even pass on when it left and entered at once): a second
        // motion, within the window, tells where it lies.
        movePointer(display, lines, x, y, heard);
        if (movePointer(display, lines, x + 1, y + 1, heard)) {
            aim = {x + 1 - heard.first, y + 1 - heard.second};
            return true;
        }
    }
    return false;
}

void end(pid_t pid) {
    kill(-pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(-pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc == 2 && std::strcmp(argv[1], "--xlib-window") == 0)
        return runXlibWindow();
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: %s <presses> [--compositor] <program> [arguments...] | --xlib\n",
                     argv[0]);
        return 2;
    }
    const int presses = std::atoi(argv[1]);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "cannot open the display\n");
        return 1;
    }
    int damageEvent = 0, damageError = 0, xtest[4];
    if (!XDamageQueryExtension(display, &damageEvent, &damageError) ||
        !XTestQueryExtension(display, &xtest[0], &xtest[1], &xtest[2], &xtest[3])) {
        std::fprintf(stderr, "the X server has no DAMAGE or XTEST\n");
        return 1;
    }

    int first = 2;
    const bool compositor = std::strcmp(argv[first], "--compositor") == 0;
    if (compositor && ++first == argc) {
        std::fprintf(stderr, "no program given\n");
        return 2;
    }
    const Window output = compositor ? compositorOutput(display) : 0;
    if (compositor && !output) {
        std::fprintf(stderr, "the X server shows no compositor's output\n");
        return 1;
    }

    std::vector<char*> command;
    std::string self = "/proc/self/exe", xlibWindow = "--xlib-window";
    if (std::strcmp(argv[first], "--xlib") == 0) {
        command = {self.data(), xlibWindow.data()};
    } else {
        for (int i = first; i < argc; ++i)
            command.push_back(argv[i]);
    }
    command.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0)
        return 1;
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        // A client of the compositor alone, as on a Wayland desktop.
        if (compositor)
            unsetenv("DISPLAY");
        execv(command[0], command.data());
        _exit(127);
    }
    close(out[1]);
    Lines lines(out[0]);
    Target target;
    if (pid < 0 || !readTarget(lines, 15, target)) {
        std::fprintf(stderr, "%s did not come up\n", command[0]);
        if (pid > 0)
            end(pid);
        return 1;
    }
    if (compositor)
        target.window = output;
    const Damage damage = XDamageCreate(display, target.window, XDamageReportNonEmpty);
    settle(display, damageEvent, target.window, damage);
    Aim aim;
    if (compositor && !locate(display, lines, output, aim)) {
        std::fprintf(stderr, "the program did not hear the pointer on its window\n");
        XCloseDisplay(display);
        end(pid);
        return 1;
    }
    int status = 0;
    for (int i = 0; i < presses; ++i) {
        const auto [x, y] = target.points[static_cast<std::size_t>(i) % target.points.size()];
        if (compositor) {
            if (!pointAt(display, lines, aim, {x, y})) {
                std::fprintf(stderr, "the pointer could not be put on %d,%d\n", x, y);
                status = 1;
                break;
            }
        } else {
            XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
            XSync(display, False);
        }
        settle(display, damageEvent, target.window, damage);
        // Under the compositor, what the output shows where the knife lands.
        int outputX = 0, outputY = 0;
        Window child = 0;
        std::string before;
        if (compositor &&
            (!XTranslateCoordinates(display, DefaultRootWindow(display), output, x + aim.dx,
                                    y + aim.dy, &outputX, &outputY, &child) ||
             !knifeRectangle(display, output, outputX, outputY, before))) {
            std::fprintf(stderr, "the output could not be read at %d,%d\n", x, y);
            status = 1;
            break;
        }
        const Clock::time_point pressed = Clock::now();
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XFlush(display);
        bool seen = waitForDamage(display, damageEvent, target.window, 1.0);
        // The compositor repaints the window it raises at the press from
        // what the client last committed, before the client's frame comes:
        // that frame is the first repaint that changes where the knife lands.
        for (std::string after; compositor && seen;) {
            XDamageSubtract(display, damage, None, None);
            if (!knifeRectangle(display, output, outputX, outputY, after) || after != before)
                break;
            seen = waitForDamage(display, damageEvent, target.window, 1.0 - secondsSince(pressed));
        }
        const double seconds = secondsSince(pressed);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XSync(display, False);
        if (!seen) {
            std::fprintf(stderr, "press %d at %d,%d changed nothing within a second\n", i, x, y);
            status = 1;
            break;
        }
        std::printf("press %.9f\n", seconds);
        settle(display, damageEvent, target.window, damage);
    }
    std::fflush(stdout);
    XDamageDestroy(display, damage);
    XCloseDisplay(display);
    close(out[0]);
    end(pid);
    return status;
}
