# Writes the desktop entry at install time, when the prefix is known. Needs `template` and `entry`.
get_filename_component(program "${CMAKE_INSTALL_PREFIX}/bin/Tovrin" ABSOLUTE)
# The path is quoted as an argument, and the result escaped as a value.
string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" program "${program}")
string(REPLACE "\\" "\\\\" program "${program}")
string(REPLACE "%" "%%" program "${program}")
configure_file("${template}" "${entry}" @ONLY)
