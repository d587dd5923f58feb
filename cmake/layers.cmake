# m712_layer_includes(target folder): others see of `target` only its own folder, as
# "folder/header.h", so the build refuses a header of a layer the target does not link (one
# program's header in the other, a window header in the link). The folder is linked into an
# include root of its own in the build tree; where no link can be made (Windows without the right
# to make one) the whole source tree serves as the root and only the Linux build keeps watch.
function(m712_layer_includes target folder)
  # A folder below another (features/nameplate) has a root of its own beside its parent's.
  string(REPLACE "/" "-" rootName ${folder})
  set(root ${PROJECT_BINARY_DIR}/include/${rootName})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${root}/${folder} RESULT failed SYMBOLIC)
  if(failed)
    message(STATUS "No include root of its own for ${folder} (${failed}); the layers are not checked here")
    set(root ${PROJECT_SOURCE_DIR}/src)
  endif()
  target_include_directories(${target} PUBLIC ${root})
endfunction()
