# Writes the notices that ship beside soramine.exe (THIRD-PARTY.md lists them),
# from the licence files of the Debian packages the parts come from. Run by the
# Windows build:
#   cmake -DSOURCE_DIR=... -DOUTPUT_DIR=... -DPYTHON=/usr/bin/python3 -P cmake/windows-notices.cmake
set(notices ${SOURCE_DIR}/cmake/notices)

configure_file(${SOURCE_DIR}/LICENSE ${OUTPUT_DIR}/LICENSE.txt COPYONLY)

# mingw-w64's C runtime and winpthreads: the paragraphs of Debian's copyright file
# that cover them.
set(mingw_copyright /usr/share/doc/mingw-w64-x86-64-dev/copyright)
execute_process(
  COMMAND ${PYTHON} ${SOURCE_DIR}/tools/copyright_excerpt.py ${mingw_copyright} ${OUTPUT_DIR}/mingw-w64-LICENSE.txt
          ${notices}/mingw-w64.txt --keep mingw-w64-crt/ mingw-w64-libraries/winpthreads/
          --drop mingw-w64-libraries/winpthreads/tests_pthread/
  RESULT_VARIABLE excerpt_status)
if(NOT excerpt_status EQUAL 0)
  message(FATAL_ERROR "The notice of mingw-w64 needs ${mingw_copyright} (Debian's mingw-w64-x86-64-dev) "
                      "and python3-debian: ${excerpt_status}")
endif()

# GCC's runtime: the exception's text, as Debian's copyright file of the cross
# compiler has it.
set(gcc_copyright /usr/share/doc/gcc-mingw-w64-base/copyright)
file(READ ${gcc_copyright} gcc_text)
string(FIND "${gcc_text}" "GCC RUNTIME LIBRARY EXCEPTION\n" exception_start)
string(FIND "${gcc_text}" "requirements of the license of GCC.\n" exception_end)
if(exception_start LESS 0 OR exception_end LESS exception_start)
  message(FATAL_ERROR "${gcc_copyright} (Debian's gcc-mingw-w64-base) holds no GCC Runtime Library Exception")
endif()
math(EXPR exception_length "${exception_end} + 36 - ${exception_start}")  # through its last line
string(SUBSTRING "${gcc_text}" ${exception_start} ${exception_length} exception)
file(READ ${notices}/gcc-runtime.txt intro)
file(WRITE ${OUTPUT_DIR}/gcc-runtime-LICENSE.txt "${intro}\nFrom ${gcc_copyright}:\n\n${exception}")
