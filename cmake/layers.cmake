# Per-layer include roots.
#
# Sources name headers from the repository root ("tables/container.h"). Giving
# every target the root would let a lower layer include an upper one, so a
# library of one of the layers below gets, in the build tree, a folder that
# holds only its own layer: layers/<layer>/<layer>/<header>, each a one-line
# header that includes the real one. Linking brings the folders of the layers
# a library depends on (shell links tables, exchange links shell and tables,
# ...), so "shell/L_view.h" does not compile in tables/ and "exchange/csv.h"
# does not compile in shell/. Forwarding headers, not links, so that it works
# the same on every platform.
set(ORVANEL_LAYERS tables shell exchange platform cli)

function(orvanel_layer_include_root layer out)
  set(root ${PROJECT_BINARY_DIR}/layers/${layer})
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/${layer}
       ${PROJECT_SOURCE_DIR}/${layer}/*.h)
  # A header removed from the sources leaves no stale forwarder behind.
  file(GLOB_RECURSE old RELATIVE ${root}/${layer} ${root}/${layer}/*.h)
  foreach(header IN LISTS old)
    if(NOT header IN_LIST headers)
      file(REMOVE ${root}/${layer}/${header})
    endif()
  endforeach()
  foreach(header IN LISTS headers)
    # file(CONFIGURE) rewrites only on change, so builds stay incremental.
    file(CONFIGURE OUTPUT ${root}/${layer}/${header}
         CONTENT "#include \"${PROJECT_SOURCE_DIR}/${layer}/${header}\"\n" @ONLY)
  endforeach()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

foreach(layer IN LISTS ORVANEL_LAYERS)
  orvanel_layer_include_root(${layer} root)
  set(ORVANEL_LAYER_ROOT_${layer} ${root})
endforeach()

# The include root of a target: its layer's folder for a target defined in
# one of the layers, the repository root for the rest (app/, tests/, bench/).
function(orvanel_include_root target)
  get_target_property(dir ${target} SOURCE_DIR)
  file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${dir})
  string(REGEX REPLACE "/.*" "" layer "${relative}")
  if(layer IN_LIST ORVANEL_LAYERS)
    target_include_directories(${target} PUBLIC ${ORVANEL_LAYER_ROOT_${layer}})
  else()
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  endif()
endfunction()
