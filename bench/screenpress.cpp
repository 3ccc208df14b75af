// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
// Presses a window as a player does, from outside its process, and times
// what the player sees: the X server moves the pointer onto a point and
// presses a button (XTest), and the clock runs until the server reports that
// the window's pixels changed (XDamage). Nothing of Qt: the same measure for
// the game, its floor, a minimal Qt window and a plain Xlib one.
//
// usage: knives_screen_press <presses> <program> [arguments...]
//        knives_screen_press <presses> --xlib
//
// The program, or the plain Xlib window that --xlib opens, writes
//   window <id>    its top-level X window
//   at <x> <y>     points to press, on the root window, as many as it likes
//   ready          once it waits for presses
// and is ended once the presses are done. Writes "press <seconds>" for each
// press, and exits non-zero when the program did not come up or a press
// changed nothing within a second.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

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

// Reads the program's lines up to "ready", for at most the seconds given.
bool readTarget(int fd, int seconds, Target& target) {
    const Clock::time_point start = Clock::now();
    std::string text;
    for (;;) {
        const std::size_t end = text.find('\n');
        if (end != std::string::npos) {
            const std::string line = text.substr(0, end);
            text.erase(0, end + 1);
            unsigned long id = 0;
            int x = 0, y = 0;
            if (std::sscanf(line.c_str(), "window %lu", &id) == 1)
                target.window = id;
            else if (std::sscanf(line.c_str(), "at %d %d", &x, &y) == 2)
                target.points.emplace_back(x, y);
            else if (line == "ready")
                return target.window != 0 && !target.points.empty();
            continue;
        }
        const int left = seconds * 1000 - static_cast<int>(secondsSince(start) * 1000);
        if (left <= 0)
            return false;
        pollfd readable{fd, POLLIN, 0};
        const int ready = poll(&readable, 1, left);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        char buffer[256];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        text.append(buffer, static_cast<std::size_t>(n));
    }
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
// while.
void settle(Display* display, int damageEvent, Window window, Damage damage) {
    for (int i = 0; i < 10; ++i) {
        XDamageSubtract(display, damage, None, None);
        XSync(display, False);
        if (!waitForDamage(display, damageEvent, window, 0.03))
            return;
    }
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
        std::fprintf(stderr, "usage: %s <presses> <program> [arguments...] | --xlib\n", argv[0]);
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

    std::vector<char*> command;
    std::string self = "/proc/self/exe", xlibWindow = "--xlib-window";
    if (std::strcmp(argv[2], "--xlib") == 0) {
        command = {self.data(), xlibWindow.data()};
    } else {
        for (int i = 2; i < argc; ++i)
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
        execv(command[0], command.data());
        _exit(127);
    }
    close(out[1]);
    Target target;
    if (pid < 0 || !readTarget(out[0], 15, target)) {
        std::fprintf(stderr, "%s did not come up\n", command[0]);
        if (pid > 0)
            end(pid);
        return 1;
    }

    const Damage damage = XDamageCreate(display, target.window, XDamageReportNonEmpty);
    settle(display, damageEvent, target.window, damage);
    int status = 0;
    for (int i = 0; i < presses; ++i) {
        const auto [x, y] = target.points[static_cast<std::size_t>(i) % target.points.size()];
        XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
        XSync(display, False);
        settle(display, damageEvent, target.window, damage);
        const Clock::time_point pressed = Clock::now();
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XFlush(display);
        const bool seen = waitForDamage(display, damageEvent, target.window, 1.0);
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
