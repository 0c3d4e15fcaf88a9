// A network namespace of the test process's own, so that a server can listen on an address that
// is not loopback's, as a friend's machine would, with no traffic leaving the process: the
// namespace has only its loopback device, which carries the address too.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <fstream>
#include <string>

namespace Tazmerin::Testing {

namespace NetworkNamespaceDetail {

inline bool WriteProcFile(const char* path, const std::string& text)
{
    std::ofstream file(path);
    file << text;
    file.flush();
    return static_cast<bool>(file);
}

// A user namespace too, when the process may not make a network namespace alone: the user is
// mapped to itself, so the files its children write stay its own. False when neither can be made.
inline bool UnshareWithUserNamespace()
{
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) {
        return false;
    }
    // Made, so the process cannot go back: a namespace it cannot use is a failure.
    if (!WriteProcFile("/proc/self/setgroups", "deny") ||
        !WriteProcFile("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
        !WriteProcFile("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1")) {
        throw std::runtime_error("cannot map this user into the new user namespace");
    }
    return true;
}

inline bool SetFlags(int socket, const char* device, short flags)
{
    ifreq request{};
    std::strncpy(request.ifr_name, device, IFNAMSIZ - 1);
    if (ioctl(socket, SIOCGIFFLAGS, &request) != 0) {
        return false;
    }
    request.ifr_flags = static_cast<short>(request.ifr_flags | flags);
    return ioctl(socket, SIOCSIFFLAGS, &request) == 0;
}

inline bool SetAddress(int socket, const char* device, unsigned long what, const char* address)
{
    ifreq request{};
    std::strncpy(request.ifr_name, device, IFNAMSIZ - 1);
    sockaddr_in in{};
    in.sin_family = AF_INET;
    if (inet_pton(AF_INET, address, &in.sin_addr) != 1) {
        return false;
    }
    std::memcpy(&request.ifr_addr, &in, sizeof in);
    return ioctl(socket, what, &request) == 0;
}

} // namespace NetworkNamespaceDetail

// Moves this process (and the children it starts from now on) into a new network namespace
// whose loopback device is up and carries `address` besides 127.0.0.1. False, with the process
// left where it was, when the system allows no such namespace; throws when the namespace was
// made but its loopback device could not be set up.
inline bool EnterOwnNetworkNamespace(const char* address)
{
    using namespace NetworkNamespaceDetail;
    if (unshare(CLONE_NEWNET) != 0 && !UnshareWithUserNamespace()) {
        return false;
    }
    const int control = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (control < 0) {
        throw std::runtime_error(std::string("no socket in the new network namespace: ") + std::strerror(errno));
    }
    // The address as an alias of the loopback device, a host route of its own.
    const bool ready = SetFlags(control, "lo", IFF_UP) && SetAddress(control, "lo:1", SIOCSIFADDR, address) &&
                       SetAddress(control, "lo:1", SIOCSIFNETMASK, "255.255.255.255") &&
                       SetFlags(control, "lo:1", IFF_UP);
    const int error = errno;
    close(control);
    if (!ready) {
        throw std::runtime_error(std::string("cannot set up the new network namespace's loopback device with ") + address +
                                 ": " + std::strerror(error));
    }
    return true;
}

} // namespace Tazmerin::Testing
