# The test window of M712 and the program itself.
add_library(m712_window STATIC
  strings.cpp strings.h
  look.cpp look.h
  widthrules.cpp widthrules.h
  mainform.cpp mainform_run.cpp mainform_display.cpp mainform_menu.cpp mainform.h
  program.cpp program.h
)
target_include_directories(m712_window PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(m712_window PUBLIC m712_windowkit m712_files m712_data m712_link m712_shell Qt6::Widgets)

add_executable(M712 main.cpp)
target_link_libraries(M712 PRIVATE m712_window)
set_target_properties(M712 PROPERTIES WIN32_EXECUTABLE ON)
