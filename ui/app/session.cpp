// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "ui/app/session.h"

#include "ui/app/scaleenvironment.h"

#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <QScreen>
#include <QString>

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
#include <sanitizer/lsan_interface.h>
#endif

namespace ui {

namespace {

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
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
};

OpeningMessages& openingMessages() {
    static OpeningMessages messages;
    return messages;
}

QString waylandSocket() {
    return isSet("WAYLAND_DISPLAY") ? qEnvironmentVariable("WAYLAND_DISPLAY")
                                    : QStringLiteral("wayland-0");
}

QString refusalFor(const PlatformAttempt& attempt) {
    const bool wayland = attempt.plugin.startsWith(QLatin1String("wayland"));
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
        return QStringLiteral("no Wayland compositor answers at \"%1\"; start the game inside "
                              "a desktop session")
            .arg(waylandSocket());
    }
    if (x11) {
        if (!isSet("DISPLAY")) {
            return QStringLiteral("no X display: DISPLAY is not set; start the game inside a "
                                  "desktop session");
        }
        return QStringLiteral("cannot open the X display \"%1\" (no X server runs there, or it "
                              "refused the game); start the game inside a desktop session")
            .arg(qEnvironmentVariable("DISPLAY"));
    }
    return QStringLiteral("Qt's platform plugin \"%1\" could not start").arg(attempt.plugin);
}

// The first platform Qt tried is the one the session asked for; later ones are
// its fallbacks, so the first failure is the one to name.
QString refusal(const OpeningMessages& messages, const QString& fatal) {
    if (!messages.attempts.isEmpty()) {
        return refusalFor(messages.attempts.front());
    }
    // Qt's own first sentence, without the advice that follows it.
    QString first = fatal.section(QLatin1Char('\n'), 0, 0);
    const qsizetype end = first.indexOf(QLatin1String(". "));
    if (end >= 0) {
        first.truncate(end + 1);
    }
    return QStringLiteral("Qt could not start: %1").arg(first);
}

void holdOpeningMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    OpeningMessages& messages = openingMessages();
    std::lock_guard lock(messages.mutex);
    if (type == QtFatalMsg) {
        // Qt would abort next, leaving a core and its advice to reinstall.
        std::fprintf(stderr, "knives: %s\n", qPrintable(refusal(messages, text)));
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
    avoidPixelRatiosBelowOne();
    const QtMessageHandler previous = qInstallMessageHandler(holdOpeningMessage);
    m_application = std::make_unique<QApplication>(m_argc, m_argv);
    qInstallMessageHandler(previous);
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
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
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
