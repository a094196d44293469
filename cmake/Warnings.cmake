# Our own code builds without warnings; third-party headers come in as system
# includes. Warnings are not errors here, since packagers and users build with
# other flags and compilers: CI makes them errors on the command line
# (CMAKE_COMPILE_WARNING_AS_ERROR, scripts/test.sh).
function(kt900_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align
    -Wunused -Woverloaded-virtual -Wformat=2
    # GCC 12 at -O2 reports std::string concatenations inside libstdc++ as
    # overlapping copies (a known false positive of that release).
    $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-restrict>)
endfunction()
