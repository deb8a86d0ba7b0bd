# The web client (src/platform/net) and the tools' servers use Debian's cpp-httplib, which is a compiled
# library (libcpp-httplib.so) built with OpenSSL, zlib and Brotli support. Every file that includes
# httplib.h must see the same configuration macros as that build, or the classes' layouts disagree;
# the package's pkg-config file carries them. The platform links it privately (its headers do not
# include httplib.h); the programs that include httplib.h themselves link it too.
pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
target_link_libraries(linefuse_platform PRIVATE PkgConfig::CPP_HTTPLIB)
foreach(target linefuse-content linefuse_tests)
  if(TARGET ${target})
    target_link_libraries(${target} PRIVATE PkgConfig::CPP_HTTPLIB)
  endif()
endforeach()
