#pragma once
// Who may use the content server's admin endpoint: loopback clients only (127.0.0.0/8, ::1 and
// IPv4-mapped 127.x addresses). Anything that is not a well-formed loopback address is refused.
#include <arpa/inet.h>
#include <netinet/in.h>

#include <string>

namespace content_server {

inline bool IsLoopback(const std::string& Address) {
    in_addr A4{};
    if (inet_pton(AF_INET, Address.c_str(), &A4) == 1) return (ntohl(A4.s_addr) >> 24) == 127;
    in6_addr A6{};
    if (inet_pton(AF_INET6, Address.c_str(), &A6) != 1) return false;
    if (IN6_IS_ADDR_LOOPBACK(&A6)) return true;
    // ::ffff:127.x.y.z
    return IN6_IS_ADDR_V4MAPPED(&A6) && A6.s6_addr[12] == 127;
}

}  // namespace content_server
