# Run by cpack after it has written the package (CPACK_POST_BUILD_SCRIPTS in
# packaging.cmake): cpack gives the three members of a .deb (debian-binary,
# control.tar, data.tar) the modes its umask left them, and so another umask
# another package. Each ar header's mode field (8 bytes from byte 40) becomes
# 100644, as dpkg-deb writes it.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "\\.deb$")
    execute_process(COMMAND perl -e [[
      open(my $f, '+<:raw', $ARGV[0]) or die "$ARGV[0]: $!\n";
      my $at = 8;  # past "!<arch>\n"
      while (seek($f, $at, 0) && read($f, my $header, 60) == 60) {
        seek($f, $at + 40, 0);
        print $f sprintf('%-8s', '100644');
        my $size = substr($header, 48, 10) + 0;
        $at += 60 + $size + $size % 2;
      }
      close($f) or die "$ARGV[0]: $!\n";
    ]] "${package}" COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
