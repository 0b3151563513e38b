# JUCE from Debian's module sources, compiled once into one static library.
set(VARN_JUCE_MODULES_DIR "/usr/share/juce/modules" CACHE PATH "Folder holding the JUCE modules")
if(NOT EXISTS "${VARN_JUCE_MODULES_DIR}/juce_core/juce_core.h")
    message(FATAL_ERROR "JUCE modules not found in ${VARN_JUCE_MODULES_DIR}: run scripts/setup")
endif()

set(VARN_JUCE_MODULE_NAMES
    juce_core juce_events juce_data_structures juce_graphics
    juce_gui_basics juce_gui_extra juce_opengl juce_cryptography)

set(VARN_JUCE_SOURCES)
foreach(module IN LISTS VARN_JUCE_MODULE_NAMES)
    list(APPEND VARN_JUCE_SOURCES "${VARN_JUCE_MODULES_DIR}/${module}/${module}.cpp")
endforeach()

add_library(varn_juce STATIC ${VARN_JUCE_SOURCES})
target_include_directories(varn_juce SYSTEM PUBLIC "${VARN_JUCE_MODULES_DIR}")
target_compile_definitions(varn_juce PUBLIC
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    JUCE_STANDALONE_APPLICATION=1
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=1
    JUCE_LOAD_CURL_SYMBOLS_LAZILY=0
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_USE_XRANDR=1
    JUCE_USE_XINERAMA=1
    JUCE_USE_XCURSOR=1
    JUCE_USE_XSHM=1
    JUCE_USE_XRENDER=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    $<$<CONFIG:Debug>:DEBUG=1 _DEBUG=1>
    $<$<NOT:$<CONFIG:Debug>>:NDEBUG=1>)
foreach(module IN LISTS VARN_JUCE_MODULE_NAMES)
    target_compile_definitions(varn_juce PUBLIC JUCE_MODULE_AVAILABLE_${module}=1)
endforeach()
target_compile_options(varn_juce PRIVATE -w)
if(VARN_TSAN)
    # The race detector cannot follow the framework's X11 shared-memory window
    # images (memory shared with the display server, handed over through X
    # events): under it the framework paints its windows through plain X
    # images. The setting is read only inside the framework's own sources,
    # which these options (after the definitions above) alone change.
    target_compile_options(varn_juce PRIVATE -UJUCE_USE_XSHM -DJUCE_USE_XSHM=0)
endif()
target_link_libraries(varn_juce PUBLIC
    PkgConfig::FREETYPE PkgConfig::FONTCONFIG PkgConfig::CURL PkgConfig::X11 PkgConfig::GL
    PNG::PNG JPEG::JPEG ZLIB::ZLIB Threads::Threads ${CMAKE_DL_LIBS} rt)
