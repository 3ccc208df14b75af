// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "ui/app/session.h"

#include "ui/platform/platform.h"
#include "ui/platform/scaleenvironment.h"
#include "ui/platform/waylandframecallbacks.h"

#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <QScreen>
#include <QString>
#include <QStringList>
#include <QWindow>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#define KNIVES_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KNIVES_LEAK_CHECKED 1
#endif
#endif
#ifdef KNIVES_LEAK_CHECKED
#include <sanitizer/common_interface_defs.h>
#include <sanitizer/lsan_interface.h>
#endif

namespace ui {

namespace {

bool isSet(const char* name) { return !qEnvironmentVariableIsEmpty(name); }

// Qt's own first sentence of a message, without the advice that follows it.
QString firstSentence(const QString& text) {
    QString first = text.section(QLatin1Char('\n'), 0, 0);
    const qsizetype end = first.indexOf(QLatin1String(". "));
    if (end >= 0) {
        first.truncate(end + 1);
    }
    return first;
}

// One platform plugin Qt tried while it opened the platform: either it was not
// there at all, or it was there and could not start (no server, no compositor).
struct PlatformAttempt {
    QString plugin;
    bool found;
};

// Everything Qt says while the application object is being created. It is held
// back, so that a failed start shows one line of ours and nothing else, and
// passed on once the platform is open.
struct OpeningMessages {
    struct Held {
        QtMsgType type;
        QByteArray file, function, category;
        int line;
        QString text;
    };
    std::mutex mutex;
    QList<Held> held;
    QList<PlatformAttempt> attempts;
    // What the libraries below Qt write straight to stderr meanwhile (libxcb
    // the X server's reason for refusing the game, libwayland a missing
    // runtime folder) goes to a file of its own, kept open in heldStderr;
    // stderr itself is kept in realStderr.
    int heldStderr = -1;
    int realStderr = -1;
};

OpeningMessages& openingMessages() {
    static OpeningMessages messages;
    return messages;
}

void holdStderr(OpeningMessages& messages) {
    std::fflush(stderr);
    messages.heldStderr = memfd_create("knives-opening", MFD_CLOEXEC);
    messages.realStderr = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (messages.heldStderr < 0 || messages.realStderr < 0 ||
        dup2(messages.heldStderr, STDERR_FILENO) < 0) {
        for (int* fd : {&messages.heldStderr, &messages.realStderr}) {
            if (*fd >= 0)
                close(*fd);
            *fd = -1;
        }
        return;
    }
#ifdef KNIVES_LEAK_CHECKED
    // A sanitizer's report while the platform opens still reaches the tester.
    __sanitizer_set_report_fd(
        reinterpret_cast<void*>(static_cast<std::intptr_t>(messages.realStderr)));
#endif
}

// Puts stderr back and returns what was written to it while it was held.
QByteArray releaseStderr(OpeningMessages& messages) {
    if (messages.realStderr < 0)
        return {};
    std::fflush(stderr);
    dup2(messages.realStderr, STDERR_FILENO);
#ifdef KNIVES_LEAK_CHECKED
    __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<std::intptr_t>(STDERR_FILENO)));
#endif
    QByteArray said;
    char buffer[4096];
    for (off_t at = 0;;) {
        const ssize_t got = pread(messages.heldStderr, buffer, sizeof buffer, at);
        if (got <= 0)
            break;
        said.append(buffer, got);
        at += got;
    }
    close(messages.heldStderr);
    close(messages.realStderr);
    messages.heldStderr = messages.realStderr = -1;
    return said;
}

// The first line of what was written, without its surrounding blanks.
QString firstLine(const QByteArray& said) {
    for (const QByteArray& line : said.split('\n')) {
        if (const QString text = QString::fromLocal8Bit(line).trimmed(); !text.isEmpty())
            return text;
    }
    return {};
}

QString waylandSocket() {
    return isSet("WAYLAND_DISPLAY") ? qEnvironmentVariable("WAYLAND_DISPLAY")
                                    : QStringLiteral("wayland-0");
}

QString refusalFor(const PlatformAttempt& attempt, const QByteArray& said) {
    const bool wayland = isWaylandPlugin(attempt.plugin);
    const bool x11 = attempt.plugin == QLatin1String("xcb");
    if (!attempt.found) {
        if (wayland) {
            return QStringLiteral("Qt's Wayland platform plugin is not installed; install the "
                                  "Debian package qt6-wayland");
        }
        if (x11) {
            return QStringLiteral("Qt's X11 platform plugin is not installed; install the "
                                  "Debian package libqt6gui6");
        }
        return QStringLiteral("Qt has no platform plugin \"%1\", which QT_QPA_PLATFORM names; "
                              "unset it or name an installed one")
            .arg(attempt.plugin);
    }
    if (wayland) {
        // A socket named without a path lies in the runtime folder.
        if (!waylandSocket().startsWith(QLatin1Char('/')) && !isSet("XDG_RUNTIME_DIR")) {
            return QStringLiteral("XDG_RUNTIME_DIR is not set, so the Wayland compositor's "
                                  "socket \"%1\" cannot be found; start the game inside a "
                                  "desktop session, which sets it")
                .arg(waylandSocket());
        }
        return QStringLiteral("no Wayland compositor answers at \"%1\"; start the game inside "
                              "a desktop session")
            .arg(waylandSocket());
    }
    if (x11) {
        if (!isSet("DISPLAY")) {
            return QStringLiteral("no X display: DISPLAY is not set; start the game inside a "
                                  "desktop session");
        }
        // An X server that refuses a client says why, and libxcb writes that
        // to stderr; one that does not answer says nothing.
        if (const QString reason = firstLine(said); !reason.isEmpty()) {
            return QStringLiteral("the X display \"%1\" refused the game: %2; start the game "
                                  "inside the desktop session that display belongs to")
                .arg(qEnvironmentVariable("DISPLAY"), reason);
        }
        return QStringLiteral("cannot open the X display \"%1\": no X server answers there; "
                              "start the game inside a desktop session")
            .arg(qEnvironmentVariable("DISPLAY"));
    }
    return QStringLiteral("Qt's platform plugin \"%1\" could not start").arg(attempt.plugin);
}

// The first platform Qt tried is the one the session asked for; later ones are
// its fallbacks, so the first failure is the one to name.
QString refusal(const OpeningMessages& messages, const QString& fatal, const QByteArray& said) {
    if (!messages.attempts.isEmpty()) {
        return refusalFor(messages.attempts.front(), said);
    }
    return QStringLiteral("Qt could not start: %1").arg(firstSentence(fatal));
}

void holdOpeningMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    OpeningMessages& messages = openingMessages();
    std::lock_guard lock(messages.mutex);
    if (type == QtFatalMsg) {
        // Qt would abort next, leaving a core and its advice to reinstall.
        const QByteArray said = releaseStderr(messages);
        std::fprintf(stderr, "knives: %s\n", qPrintable(refusal(messages, text, said)));
        std::_Exit(1);
    }
    static const QRegularExpression plugin(
        QStringLiteral("^Could not (find|load) the Qt platform plugin \"([^\"]*)\""));
    if (const QRegularExpressionMatch match = plugin.match(text); match.hasMatch()) {
        messages.attempts.append({match.captured(2), match.captured(1) == QLatin1String("load")});
    }
    messages.held.append({type, QByteArray(context.file), QByteArray(context.function),
                          QByteArray(context.category), context.line, text});
}

void passOnOpeningMessages() {
    OpeningMessages& messages = openingMessages();
    std::lock_guard lock(messages.mutex);
    for (const OpeningMessages::Held& held : messages.held) {
        const auto orNull = [](const QByteArray& bytes) {
            return bytes.isNull() ? nullptr : bytes.constData();
        };
        const QMessageLogContext context(orNull(held.file), held.line, orNull(held.function),
                                         orNull(held.category));
        qt_message_output(held.type, context, held.text);
    }
    messages.held.clear();
}

QtMessageHandler& handlerAfterOpening() {
    static QtMessageHandler handler = nullptr;
    return handler;
}

// From the platform's opening on: Qt's messages go where they went before, but
// a fatal one (Qt gives up while it creates the window, say) ends in one line
// of ours and status 1, never in Qt's abort and a core.
void endOnFatal(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        if (const QtMessageHandler previous = handlerAfterOpening())
            previous(type, context, text);
        else
            std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
        return;
    }
    bool shown = false;
    for (const QWindow* window : QGuiApplication::topLevelWindows())
        shown = shown || window->isExposed();
    std::fprintf(stderr, "knives: Qt %s: %s\n", shown ? "gave up" : "could not start",
                 qPrintable(firstSentence(text)));
    std::_Exit(1);
}

} // namespace

Session::Session(char* programName) : m_argv{programName, nullptr} {}

Session::~Session() = default;

bool Session::open() {
    // Without a session Qt would not even know which platform to try.
    if (!isSet("QT_QPA_PLATFORM") && !isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "knives: no graphical session: neither DISPLAY nor "
                             "WAYLAND_DISPLAY is set\n");
        return false;
    }
    // What there is to say about the scale settings is said only once the
    // platform has opened, like everything else said meanwhile.
    const QStringList scaleNotes = prepareScaleEnvironment(m_argv[0]);
    answerEveryWaylandConfigure();
    OpeningMessages& messages = openingMessages();
    const QtMessageHandler previous = qInstallMessageHandler(holdOpeningMessage);
    holdStderr(messages);
    m_application = std::make_unique<QApplication>(m_argc, m_argv);
    const QByteArray said = releaseStderr(messages);
    if (QGuiApplication::screens().isEmpty()) {
        // The platform opened without a screen (linuxfb without a framebuffer,
        // say): Qt would give up as the window is created. Its own reason is
        // the first thing it said.
        const QString reason =
            messages.held.isEmpty()
                ? QString()
                : QStringLiteral(" (%1)").arg(firstSentence(messages.held.front().text));
        std::fprintf(stderr, "knives: Qt's platform plugin \"%s\" found no screen%s\n",
                     qPrintable(QGuiApplication::platformName()), qPrintable(reason));
        // Qt would abort here, and tears such a platform down only in part
        // (linuxfb leaves its input handlers), so the game leaves at once.
        std::fflush(stderr);
        std::_Exit(1);
    }
    handlerAfterOpening() = previous;
    qInstallMessageHandler(endOnFatal);
    for (const QString& note : scaleNotes)
        std::fprintf(stderr, "knives: %s\n", qPrintable(note));
    std::fwrite(said.constData(), 1, static_cast<std::size_t>(said.size()), stderr);
    passOnOpeningMessages();

    // Lets the desktop match the window to its entry and icon, on Wayland too.
    QGuiApplication::setDesktopFileName(QStringLiteral(KNIVES_APP_ID));
    // X11 takes the class of WM_CLASS from the application name, so it matches
    // the Wayland app id and the entry's StartupWMClass.
    QCoreApplication::setApplicationName(QGuiApplication::desktopFileName());

    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen && screen->depth() < 15) {
        // Qt's raster engine cannot paint on such a screen and would crash.
        std::fprintf(stderr, "knives: the screen has %d-bit colour; the game needs at least 15\n",
                     screen->depth());
        return false;
    }
    return true;
}

int Session::leave(int status) {
    if (onWayland()) {
        // Qt 6.4's Wayland client now and then hangs for good while it closes
        // its connection (the destructor waits on its event thread, stuck in
        // wl_display_read_events), leaving a process with no window behind.
        // The window is gone and nothing is kept between runs, so leave at once;
        // a sanitizer build first looks for leaks, as it would at a normal exit.
        std::fflush(nullptr);
#ifdef KNIVES_LEAK_CHECKED
        __lsan_do_leak_check();
#endif
        std::_Exit(status);
    }
    return status;
}

} // namespace ui
