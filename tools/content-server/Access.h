#pragma once
// Who may use what on the content server: the admin endpoint answers loopback clients only (127.0.0.0/8,
// ::1 and IPv4-mapped 127.x addresses; anything that is not a well-formed loopback address is refused),
// and only requests that come from a program rather than from a web page; files are served from inside
// the root only.
#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

#include <httplib.h>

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

// Whether Path (canonical) is Root (canonical) or lies under it.
inline bool IsInside(const std::filesystem::path& Path, const std::filesystem::path& Root) {
    auto P = Path.begin();
    for (auto R = Root.begin(); R != Root.end(); ++R, ++P) {
        if (R->empty()) continue;  // the empty last element of a root written with a trailing slash
        if (P == Path.end() || *P != *R) return false;
    }
    return true;
}

// The name a loopback client may use for this server in Host and Origin ("127.0.0.1:PORT" and the like,
// without the port too), lower case.
inline bool IsLoopbackAuthority(std::string Authority, int Port) {
    std::transform(Authority.begin(), Authority.end(), Authority.begin(),
                   [](unsigned char C) { return static_cast<char>(std::tolower(C)); });
    const std::string PortText = ":" + std::to_string(Port);
    for (const char* Name : {"127.0.0.1", "localhost", "[::1]"})
        if (Authority == Name || Authority == std::string(Name) + PortText) return true;
    return false;
}

// Why a request to the admin endpoint is refused as coming from a web page (empty: it is not). Port is
// the port the server listens on. A page of another site (a form posted to loopback) sends its Origin; a
// page under a name that was made to resolve to 127.0.0.1 sends that name as Host; and a page can send
// no header of its own without asking first, so a change needs X-Linefuse-Admin: 1.
inline std::string RefuseFromBrowser(const httplib::Request& Req, int Port) {
    if (Req.has_header("Host") && !IsLoopbackAuthority(Req.get_header_value("Host"), Port))
        return "the admin endpoint is reached by its loopback address only";
    if (Req.has_header("Origin")) {
        const std::string Origin = Req.get_header_value("Origin");
        const std::string Scheme = "http://";
        if (Origin.rfind(Scheme, 0) != 0 || !IsLoopbackAuthority(Origin.substr(Scheme.size()), Port))
            return "requests from web pages are refused";
    }
    if (Req.has_header("Sec-Fetch-Site")) {
        const std::string Site = Req.get_header_value("Sec-Fetch-Site");
        if (Site != "same-origin" && Site != "none") return "requests from web pages are refused";
    }
    if (Req.method != "GET" && Req.method != "HEAD" && Req.get_header_value("X-Linefuse-Admin") != "1")
        return "a change needs the header X-Linefuse-Admin: 1";
    return {};
}

}  // namespace content_server
