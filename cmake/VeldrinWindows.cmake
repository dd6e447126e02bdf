# Windows deliverables: loadable DLLs that export only what their sources mark dllexport, and the
# After Effects builds' PiPL resource.

# Settings every Windows plug-in DLL shares. The toolchain links the C and C++ runtimes and
# winpthread statically, so the DLL imports only system DLLs; release builds are stripped.
function(veldrin_windows_module target)
    target_link_options(${target} PRIVATE -Wl,--no-undefined $<$<CONFIG:Release>:-s>)
endfunction()

# veldrin_add_windows_aex(<module target> <PiPL target>)
# Makes <module target> an After Effects plug-in "<OUTPUT_NAME>.aex" carrying, as resource type
# "PIPL" id 16000 (US English), the file named by the PIPL_FILE property of <PiPL target>, the
# custom target that writes it.
function(veldrin_add_windows_aex target pipl_target)
    get_target_property(pipl ${pipl_target} PIPL_FILE)
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_pipl.rc)
    file(CONFIGURE OUTPUT ${rc} @ONLY CONTENT [[
/* The PiPL of this build: After Effects looks it up as type "PIPL", id 16000. */
LANGUAGE 0x09, 0x01 /* 1033: English (United States) */
16000 PIPL "@pipl@"
]])
    target_sources(${target} PRIVATE ${rc})
    # windres reports no dependency on the file it embeds.
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${pipl})
    add_dependencies(${target} ${pipl_target})
    set_target_properties(${target} PROPERTIES SUFFIX ".aex")
    veldrin_windows_module(${target})
endfunction()
