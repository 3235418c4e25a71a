# Release builds hardened as Debian builds its packages (dpkg-buildflags with
# hardening=+all): a stack protector, fortified C library calls, a
# position-independent executable and relocations read-only from the start
# (full RELRO, immediate binding). The flags go to every target of those
# builds, since the programs are made of the project's own static libraries,
# and one built without them would bring unprotected functions in. Builds with
# sanitizers or for fuzzing are left as they are: the sanitizers take over the
# C library calls that fortification would check.
# Kept in this file of its own, apart from how the programs are linked.
option(QV_HARDEN "Harden Release and RelWithDebInfo builds as Debian's packages are" ON)

set(CMAKE_POSITION_INDEPENDENT_CODE ON)
include(CheckPIESupported)
check_pie_supported()

if(QV_HARDEN AND NOT QV_SANITIZE AND NOT QV_FUZZ)
  # DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags on Debian 12.
  set(QV_HARDENED_CONFIG "$<CONFIG:Release,RelWithDebInfo>")
  foreach(flag -fstack-protector-strong -Werror=format-security -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2)
    add_compile_options("$<${QV_HARDENED_CONFIG}:${flag}>")
  endforeach()
  add_link_options("$<${QV_HARDENED_CONFIG}:LINKER:-z,relro,-z,now>")
endif()
