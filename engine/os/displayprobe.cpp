/*
 * Decides whether the display named by the environment can be reached, by connecting to its local
 * socket and closing it at once. DisplayAnswers checks in order: any QT_QPA_PLATFORM value is
 * accepted unprobed, then DISPLAY through XDisplayAnswers, then WAYLAND_DISPLAY through
 * WaylandDisplayAnswers; both of these end in SocketAnswers.
 */
#include "os/displayprobe.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

namespace os {
namespace {

// An unset variable and an empty one both give the empty string, so callers test only empty().
std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// abstractName: in the abstract namespace (a leading NUL) rather than the
// file system, where X servers listen too.
bool SocketAnswers(const std::string& path, bool abstractName) {
    // The address is zeroed first and the size check keeps at least one byte free after the name,
    // so a file-system path stays NUL-terminated.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t offset = abstractName ? 1 : 0;
    if (path.empty() || path.size() + offset >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const socklen_t length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
    const bool answered = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
    ::close(fd);
    return answered;
}

// DISPLAY is [host]:number[.screen]; an empty host or "unix" is this machine.
bool XDisplayAnswers(const std::string& display) {
    const std::size_t colon = display.rfind(':');
    if (colon == std::string::npos) return false;
    const std::string host = display.substr(0, colon);
    // A remote host is not probed: "far.example:0" answers true at once, while ":58914.0" keeps
    // the number "58914" and probes /tmp/.X11-unix/X58914.
    if (!host.empty() && host != "unix") return true;
    std::string number = display.substr(colon + 1);
    number = number.substr(0, number.find('.'));
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return false;
    const std::string socket = "/tmp/.X11-unix/X" + number;
    return SocketAnswers(socket, false) || SocketAnswers(socket, true);
}

bool WaylandDisplayAnswers(const std::string& display) {
    // The caller passes a non-empty name; an absolute one is the socket itself, and any other is
    // taken relative to XDG_RUNTIME_DIR, failing when that is unset.
    if (display.front() == '/') return SocketAnswers(display, false);
    const std::string runtime = Variable("XDG_RUNTIME_DIR");
    return !runtime.empty() && SocketAnswers(runtime + "/" + display, false);
}

}  // namespace

bool DisplayAnswers() {
    if (!Variable("QT_QPA_PLATFORM").empty()) return true;
    const std::string x = Variable("DISPLAY");
    if (!x.empty() && XDisplayAnswers(x)) return true;
    const std::string wayland = Variable("WAYLAND_DISPLAY");
    return !wayland.empty() && WaylandDisplayAnswers(wayland);
}

}  // namespace os
