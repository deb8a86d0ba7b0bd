# The web client (src/platform/net) and the tools' servers use Debian's cpp-httplib, which is a compiled
# library (libcpp-httplib.so) built with OpenSSL, zlib and Brotli support. Every file that includes
# httplib.h must see the same configuration macros as that build, or the classes' layouts disagree;
# the package's pkg-config file carries them, and linking it PUBLIC hands them to every target.
pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
target_link_libraries(linefuse_platform PUBLIC PkgConfig::CPP_HTTPLIB)
