# EXPAT::EXPATW: the UTF-16 build of Expat (its XML_Char a 2-byte unit), the
# library the XML reader parses with. It is found beside the library that
# find_package(EXPAT) finds. Only this build is linked: both builds export the
# same symbol names, so a program cannot hold the two at once.
find_package(EXPAT REQUIRED)
if(NOT TARGET EXPAT::EXPATW)
  get_filename_component(_ef_expat_dir "${EXPAT_LIBRARY}" DIRECTORY)
  find_library(EXPATW_LIBRARY NAMES expatw HINTS "${_ef_expat_dir}" REQUIRED)

  include(CheckCSourceRuns)
  set(CMAKE_REQUIRED_INCLUDES ${EXPAT_INCLUDE_DIRS})
  set(CMAKE_REQUIRED_LIBRARIES ${EXPATW_LIBRARY})
  set(CMAKE_REQUIRED_DEFINITIONS -DXML_UNICODE)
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
  unset(CMAKE_REQUIRED_INCLUDES)
  unset(CMAKE_REQUIRED_LIBRARIES)
  unset(CMAKE_REQUIRED_DEFINITIONS)
  if(NOT EF_EXPATW_HAS_UTF16_UNITS)
    message(FATAL_ERROR "${EXPATW_LIBRARY} is not an Expat build with 2-byte UTF-16 characters")
  endif()

  add_library(EXPAT::EXPATW UNKNOWN IMPORTED)
  set_target_properties(EXPAT::EXPATW PROPERTIES
    IMPORTED_LOCATION "${EXPATW_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${EXPAT_INCLUDE_DIRS}"
    INTERFACE_COMPILE_DEFINITIONS XML_UNICODE)
endif()
