// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT

// Prints the start-up notification messages that X11 clients send to the
// root window of DISPLAY (such as "remove: ID=..." once a launched program's
// window is up), one a line, for the seconds given. It prints "listening"
// first, once it receives them.
//
// usage: startupwatch <seconds>
#include <xcb/xcb.h>

#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t found = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return found;
}

} // namespace

int main(int argc, char* argv[]) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10;
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "startupwatch: cannot open the display\n");
        xcb_disconnect(connection);
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    // The messages are sent to the root window for those who watch its properties.
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    if (xcb_generic_error_t* error = xcb_request_check(
            connection, xcb_change_window_attributes_checked(connection, screens.data->root,
                                                             XCB_CW_EVENT_MASK, &mask))) {
        std::fprintf(stderr, "startupwatch: cannot watch the root window\n");
        std::free(error);
        xcb_disconnect(connection);
        return 1;
    }
    const xcb_atom_t begin = atom(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = atom(connection, "_NET_STARTUP_INFO");
    std::printf("listening\n");
    std::fflush(stdout);

    // A message comes in pieces of 20 bytes from one window, the last ending in a NUL.
    std::map<xcb_window_t, std::string> partial;
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
                if (message->format == 8 && (message->type == begin || message->type == more)) {
                    std::string& text = partial[message->window];
                    if (message->type == begin)
                        text.clear();
                    const char* bytes = reinterpret_cast<const char*>(message->data.data8);
                    const std::size_t length = strnlen(bytes, 20);
                    text.append(bytes, length);
                    if (length < 20) {
                        std::printf("%s\n", text.c_str());
                        std::fflush(stdout);
                        partial.erase(message->window);
                    }
                }
            }
            std::free(event);
        }
        // The server gone ends the watch as the deadline does.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (xcb_connection_has_error(connection) || left.count() <= 0) {
            const int status = xcb_connection_has_error(connection) ? 1 : 0;
            xcb_disconnect(connection);
            return status;
        }
        pollfd readable{xcb_get_file_descriptor(connection), POLLIN, 0};
        poll(&readable, 1, static_cast<int>(left.count()));
    }
}
