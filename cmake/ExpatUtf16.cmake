# EXPAT::EXPATW: the UTF-16 build of Expat (its XML_Char a 2-byte unit), the
# library the XML reader parses with. It is found beside the library that
# find_package(EXPAT) finds. Only this build is linked: both builds export the
# same symbol names, so a program cannot hold the two at once. A build for
# Windows may have the UTF-16 build alone, as a static library (its users
# then define XML_STATIC), and its characters may be wchar_t (its users then
# define XML_UNICODE_WCHAR_T).
if(NOT TARGET EXPAT::EXPATW)
  find_package(EXPAT QUIET)
  set(_ef_expat_dir)
  if(EXPAT_FOUND)
    get_filename_component(_ef_expat_dir "${EXPAT_LIBRARY}" DIRECTORY)
  endif()
  find_path(EXPATW_INCLUDE_DIR expat.h HINTS ${EXPAT_INCLUDE_DIRS} REQUIRED)
  find_library(EXPATW_LIBRARY NAMES expatw HINTS "${_ef_expat_dir}" REQUIRED)
  set(_ef_expatw_definitions XML_UNICODE)
  if(WIN32 AND EXPATW_LIBRARY MATCHES "\\.a$" AND NOT EXPATW_LIBRARY MATCHES "\\.dll\\.a$")
    list(APPEND _ef_expatw_definitions XML_STATIC)
  endif()

  include(CheckCSourceRuns)
  set(CMAKE_REQUIRED_INCLUDES ${EXPATW_INCLUDE_DIR})
  set(CMAKE_REQUIRED_LIBRARIES ${EXPATW_LIBRARY})
  list(TRANSFORM _ef_expatw_definitions PREPEND -D OUTPUT_VARIABLE CMAKE_REQUIRED_DEFINITIONS)
  check_c_source_runs([=[
#include <expat.h>
int main(void)
{
    const XML_Feature* f = XML_GetFeatureList();
    for (; f->feature != XML_FEATURE_END; ++f)
    {
        if (f->feature == XML_FEATURE_SIZEOF_XML_CHAR)
        {
            return f->value == 2 && sizeof(XML_Char) == 2 ? 0 : 1;
        }
    }
    return 1;
}
]=] EF_EXPATW_HAS_UTF16_UNITS)
  # A build whose characters are wchar_t (as on Windows) also answers its
  # messages (XML_LChar) in wide characters: its users must say so too, or
  # the header declares them narrow.
  check_c_source_runs([=[
#include <expat.h>
int main(void)
{
    const XML_Feature* f = XML_GetFeatureList();
    for (; f->feature != XML_FEATURE_END; ++f)
    {
        if (f->feature == XML_FEATURE_UNICODE_WCHAR_T)
        {
            return 0;
        }
    }
    return 1;
}
]=] EF_EXPATW_HAS_WCHAR_UNITS)
  unset(CMAKE_REQUIRED_INCLUDES)
  unset(CMAKE_REQUIRED_LIBRARIES)
  unset(CMAKE_REQUIRED_DEFINITIONS)
  if(NOT EF_EXPATW_HAS_UTF16_UNITS)
    message(FATAL_ERROR "${EXPATW_LIBRARY} is not an Expat build with 2-byte UTF-16 characters")
  endif()
  if(EF_EXPATW_HAS_WCHAR_UNITS)
    list(APPEND _ef_expatw_definitions XML_UNICODE_WCHAR_T)
  endif()

  add_library(EXPAT::EXPATW UNKNOWN IMPORTED)
  set_target_properties(EXPAT::EXPATW PROPERTIES
    IMPORTED_LOCATION "${EXPATW_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${EXPATW_INCLUDE_DIR}"
    INTERFACE_COMPILE_DEFINITIONS "${_ef_expatw_definitions}")
endif()
