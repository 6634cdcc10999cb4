# Run by cpack once it has made the package. cpack gives the members of the .deb (an ar archive) the
# modes of the files it wrote them from, so they would follow the umask of whoever builds; they get
# the mode dpkg-deb gives them. Each member's header is 60 bytes, its mode the 8 from the 40th.
foreach(package ${CPACK_PACKAGE_FILES})
  execute_process(COMMAND perl -e [[
    open(my $deb, "+<", $ARGV[0]) or die "$ARGV[0]: $!\n";
    binmode $deb;
    seek($deb, 8, 0);
    while (read($deb, my $header, 60) == 60) {
      my $size = substr($header, 48, 10) + 0;
      seek($deb, -20, 1);
      print $deb sprintf("%-8s", "100644");
      seek($deb, 12 + $size + $size % 2, 1);
    }
    close($deb) or die "$ARGV[0]: $!\n";
  ]] ${package} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
