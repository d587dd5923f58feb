# The data file and the CSV export of M712R.
add_library(m712r_files STATIC
  datafile.cpp datafile.h
  report.cpp report.h
)
target_include_directories(m712r_files PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(m712r_files PUBLIC m712r_data m712_fileform)

# The resistance window and the M712R program; nothing of M712 joins.
add_library(m712r_window STATIC
  texts.h
  cellselection.cpp cellselection.h
  mainform.cpp mainform_run.cpp mainform_menu.cpp mainform.h
  program.cpp program.h
)
target_include_directories(m712r_window PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(m712r_window PUBLIC m712_windowkit m712r_files m712r_data m712_link m712_shell Qt6::Widgets)

add_executable(M712R main.cpp)
target_link_libraries(M712R PRIVATE m712r_window)
set_target_properties(M712R PROPERTIES WIN32_EXECUTABLE ON)
