/*
 * Runs DisplayAnswers over a table of environments, each applied by a ScopedDisplay. Alongside
 * them are a listening file-system socket in a per-process temporary folder and an abstract socket
 * at the X11 name for display 58914. ScopedDisplay is built before the listeners in each
 * iteration, so the listeners close before the old variables are put back at the end of each case.
 */
#include "os/displayprobe.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

namespace {

// Sets the display variables for one case and puts the old values back.
class ScopedDisplay {
public:
    // A null value unsets the variable rather than setting it empty.
    ScopedDisplay(const char* x, const char* wayland, const char* platform, const char* runtime) {
        Set("DISPLAY", x);
        Set("WAYLAND_DISPLAY", wayland);
        Set("QT_QPA_PLATFORM", platform);
        Set("XDG_RUNTIME_DIR", runtime);
    }
    ~ScopedDisplay() {
        for (auto& [name, value] : m_saved) {
            if (value)
                setenv(name, value->c_str(), 1);
            else
                unsetenv(name);
        }
    }

private:
    void Set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        // An optional keeps an unset variable apart from an empty one, so the destructor restores
        // exactly the earlier state.
        m_saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    std::vector<std::pair<const char*, std::optional<std::string>>> m_saved;
};

// A socket that takes connections, as a compositor's or an X server's does;
// abstract: in the abstract namespace, where an X server listens too.
class Listener {
public:
    explicit Listener(const std::string& path, bool abstract = false)
        : m_path(abstract ? "" : path) {
        m_fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path + (abstract ? 1 : 0), path.c_str(),
                     sizeof address.sun_path - 2);
        // A file-system address counts its terminating NUL; an abstract one counts only the
        // leading NUL and the name, the same length DisplayAnswers connects with.
        const socklen_t length =
            static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + (abstract ? 1 : 0) +
                                   path.size() + (abstract ? 0 : 1));
        EXPECT_EQ(bind(m_fd, reinterpret_cast<sockaddr*>(&address), length), 0);
        EXPECT_EQ(listen(m_fd, 4), 0);
    }
    ~Listener() {
        close(m_fd);
        if (!m_path.empty()) unlink(m_path.c_str());
    }

private:
    std::string m_path;
    int m_fd = -1;
};

TEST(DisplayProbe, OnlyADisplayThatTakesAConnectionAnswers) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("displayprobe-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string socket = (folder / "wayland-7").string();
    // No X server listens on so high a display number.
    const char* noX = ":58913";
    struct Case {
        const char* name;
        const char* x;
        const char* wayland;
        const char* platform;
        bool listening;
        bool answers;
    };
    const Case cases[] = {
        {"nothing named", nullptr, nullptr, nullptr, true, false},
        {"an X display nobody serves", noX, nullptr, nullptr, true, false},
        {"an X display served", ":58914.0", nullptr, nullptr, true, true},
        {"a malformed X display", "nonsense", nullptr, nullptr, true, false},
        {"an X display on another machine", "far.example:0", nullptr, nullptr, true, true},
        {"a platform chosen by name", noX, nullptr, "offscreen", true, true},
        {"a compositor's socket", noX, socket.c_str(), nullptr, true, true},
        {"a compositor's socket that is gone", noX, socket.c_str(), nullptr, false, false},
        {"a compositor named in the runtime folder", nullptr, "wayland-7", nullptr, true, true},
    };
    for (const Case& c : cases) {
        // XDG_RUNTIME_DIR is the test folder in every case, so "wayland-7" resolves to the same
        // socket as the absolute path.
        ScopedDisplay display(c.x, c.wayland, c.platform, folder.c_str());
        std::optional<Listener> listener;
        // In the "gone" case no listener binds, and the previous case's listener unlinked the
        // socket file, so the Wayland connect fails.
        if (c.listening) listener.emplace(socket);
        // Bound anew in each iteration and closed at its end, serving display 58914 in the
        // abstract namespace only.
        const Listener x("/tmp/.X11-unix/X58914", true);
        EXPECT_EQ(os::DisplayAnswers(), c.answers) << c.name;
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
