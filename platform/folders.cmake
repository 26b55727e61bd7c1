# Volumes, the current folder of each volume and folder listing: the services
# behind the folder selection window and the command-line tool. Qt Core gives
# the locale's collator.
find_package(Qt6 6.2 REQUIRED COMPONENTS Core)

add_library(razidediz_platform_folders STATIC
  FolderListing${RAZIDEDIZ_OS}.cpp
  NameCollation.cpp
  VolumeFolders${RAZIDEDIZ_OS}.cpp
  Volumes${RAZIDEDIZ_OS}.cpp
)
target_link_libraries(razidediz_platform_folders PUBLIC razidediz_platform Qt6::Core)
