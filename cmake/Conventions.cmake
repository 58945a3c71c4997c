# What every target shares: language, warnings, checks, static linking and the precompiled header.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_SHARED_MODULE_PREFIX "")
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)

add_compile_definitions(UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN)
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:-Wall;-Wextra;-Wshadow=local;-Werror;-Wno-missing-field-initializers>")
add_link_options(-static $<$<CONFIG:Release>:-s>)

if(KIV_CHECKED)
    add_compile_definitions(_GLIBCXX_ASSERTIONS)
    # Not the enumeration check: a host may pass any number, and must get a result code for it.
    add_compile_options(
        "$<$<COMPILE_LANGUAGE:CXX>:-Og;-fsanitize=undefined;-fno-sanitize=enum,vptr;-fsanitize-undefined-trap-on-error>")
endif()

set(KIV_COMMON_HEADERS
    <windows.h> <ole2.h> <wrl/client.h> <algorithm> <array> <atomic> <functional> <map> <memory> <optional> <ranges>
    <set> <span> <string> <string_view> <unordered_map> <unordered_set> <variant> <vector>)

# A static library of every source file in and below `folder`, which may use what the further arguments name.
function(kiv_add_library name folder)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC ${ARGN})
    target_precompile_headers(${name} REUSE_FROM kiv_api)
endfunction()
