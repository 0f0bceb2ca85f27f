# The window icon's decoder, kept apart from the embedded data so that tests
# can feed it any bytes.
add_library(ico_codec STATIC ${CMAKE_CURRENT_LIST_DIR}/ico.cpp)
target_include_directories(ico_codec PUBLIC ${PROJECT_SOURCE_DIR})
